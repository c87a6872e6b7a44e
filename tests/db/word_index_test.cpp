// Word-index Bibles as the reader reads them: the word dictionary (ids across
// three dictionary records, digram pairs, biases), the BookIndex, verse text
// built from tokens with the reading actions, damaged files, and the verse
// window on such a Bible. The main fixture is written byte by byte here, so
// that reader and builder cannot share a misreading.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "platform/files.h"
#include "reader/app/reader_state.h"
#include "reader/db/text_db.h"
#include "reader/db/verse_window.h"
#include "reader/nav/target.h"
#include "reader/search/search_db.h"
#include "reader/search/word_index.h"
#include "support/bible_fixture.h"
#include "support/test_support.h"
#include "tools/builder/word_index_writer.h"

namespace {

using Bytes = std::vector<uint8_t>;

// A Palm database file: 78-byte header with the record count, 8-byte record
// entries (offset, attributes and id), the records.
std::string PdbFile(const std::vector<Bytes>& records) {
  std::string file(78, '\0');
  file[76] = static_cast<char>(records.size() >> 8);
  file[77] = static_cast<char>(records.size() & 0xFF);
  uint32_t offset = 78 + 8 * static_cast<uint32_t>(records.size());
  for (const Bytes& r : records) {
    for (int shift : {24, 16, 8, 0}) file.push_back(static_cast<char>((offset >> shift) & 0xFF));
    file.append(4, '\0');
    offset += static_cast<uint32_t>(r.size());
  }
  for (const Bytes& r : records) file.append(r.begin(), r.end());
  return file;
}

Bytes HeaderRecord() {
  Bytes h(768, 0);
  h[3] = 1;               // DocumentVersion
  h[4] = 0, h[5] = 9;     // DB version 9
  h[6] = 0, h[7] = 5;     // compression 5: word index
  h[18] = 0, h[19] = 7;   // DocumentId 7
  return h;
}

constexpr uint8_t B = 0x10;  // digram bias
constexpr uint8_t F = 0x80;  // first-letter bias

Bytes FirstDictionary() {
  return {
      0x03,                                // format version
      0x00,                                // must be 0
      0x00, 0x00,                          // not read
      0x03,                                // n: three BookIndex entries
      0x03,                                // NumberOfDictionaries
      0x01, 0x01, 0x00, 0x07, 0x00, 0x00,  // Genesis from chapter 1: record 7
      0x13, 0x01, 0x00, 0x08, 0x00, 0x00,  // Psalms from chapter 1: record 8
      0x13, 0x02, 0x00, 0x09, 0x00, 0x00,  // Psalms from chapter 2: record 9
      B,                                   // digram bias
      F,                                   // first-letter bias
      0x00,                                // NoVerseLabels: with labels
      0, 0, 0, 0, 0, 0, 0,                 // not read
      0x02,                                // N: two digram pairs
      0x02,                                // S: two bytes an entry
      't' + B, 'h' + B,                    // pair 1 "th"
      'i' + B, 'n' + B,                    // pair 2 "in"
      0x00, 0x00,                          // not read
      'o',                                 // marker
      0, 0, 0, 0,                          // not read
      // The word list; ids from 1.
      'I' + F, 'n',                        // 1 "In"
      0x01 + F, 'e',                       // 2 "the": pair 1, e
      'b' + F, 'e', 'g', 0x02, 'n', 0x02, 'g',  // 3 "beginning"
      'G' + F, 'o', 'd',                   // 4 "God"
      '.' + F,                             // 5 "."
      ',' + F,                             // 6 ","
      '[' + F,                             // 7 "["
      '(' + F,                             // 8 "("
      'B' + F, 'l', 'e', 's', 's', 'e', 'd',  // 9 "Blessed"
      'a' + F, 'n', 'd',                   // 10 "and"
  };
}

Bytes SecondDictionary() {
  return {
      'o', 'l',                            // header
      0, 0, 0, 0, 0, 0, 0,                 // not read
      0x80, 0x01,                          // first id 0x8001
      'm' + F, 'a', 'n',                   // 0x8001 "man"
      'h' + F, 'e', 'a', 'v', 'e', 'n',    // 0x8002 "heaven"
  };
}

Bytes ThirdDictionary() {
  return {
      'o', 'l',                            // header
      0, 0, 0, 0, 0, 0, 0,                 // not read
      0x80, 0xFF,                          // first id 0x80FF
      'e' + F, 'a', 'r', 0x01,             // 0x80FF "earth": e a r th
      'l' + F, 'i', 'g', 'h', 't',         // 0x8101 "light" (0x8100 is skipped)
  };
}

Bytes GenesisTokens() {
  return {
      0x00, 0x01, 0x01, 0x01,              // Genesis 1:1
      0x01, 0x02, 0x03, 0x04,              // In the beginning God
      0x07, 0x80, 0x02, 0x06,              // [ heaven ,
      0x0A, 0x80, 0xFF, 0x05,              // and earth .
      0x00, 0x01, 0x01, 0x02,              // Genesis 1:2
      0x08, 0x81, 0x01, 0x63, 0x05,        // ( light, id 99 (none), .
      0x00, 0x01, 0x01, 0x03,              // Genesis 1:3
      0x09, 0x85,                          // Blessed, a first byte followed by 0x00
      0x00, 0x01, 0x01, 0x04,              // Genesis 1:4
      0x01, 0x80,                          // In, then the text ends inside a token
  };
}

Bytes PsalmOneTokens() {
  return {
      0x00, 0x13, 0x01, 0x01, 0x09, 0x80, 0x01, 0x05,              // Psalm 1:1 Blessed man.
      0x00, 0x13, 0x01, 0x02, 0x0A, 0x02, 0x80, 0x01, 0x06,        // Psalm 1:2 and the man,
  };
}

Bytes PsalmTwoTokens() {
  return {
      0x00, 0x13, 0x02, 0x01, 0x04, 0x05,                          // Psalm 2:1 God.
      0x00, 0x13, 0x02, 0x02, 0x01, 0x02, 0x81, 0x01,              // Psalm 2:2 In the light
  };
}

struct Fixture {
  std::vector<Bytes> records{HeaderRecord(), {}, {}, FirstDictionary(), {}, SecondDictionary(),
                             ThirdDictionary(), GenesisTokens(), PsalmOneTokens(), PsalmTwoTokens()};
};

class WordIndexTest : public ::testing::Test {
 protected:
  void SetUp() override { ResetCore(); }

  std::string Write(const Fixture& f, const std::string& name = "Bible-Test.pdb") {
    std::string path = dir.File(name);
    WriteFileBytes(path, PdbFile(f.records));
    return path;
  }

  void Target(int book, int chapter, int verse) {
    readerState.CurrBook = book;
    readerState.CurrChapter = chapter;
    readerState.CurrVerse = verse;
  }

  // One reading action; the text, or "FAIL".
  std::string Read(const std::string& path, SearchDbAction action, int maxLength = kVerseTextLimit) {
    char text[kVerseTextLimit + 1];
    int length = -1;
    if (!SearchDbRun(path.c_str(), action, text, &length, maxLength)) return "FAIL";
    EXPECT_EQ(length, static_cast<int>(std::strlen(text)));
    return text;
  }

  VerseRef Shown() const { return VerseRef(readerState.ShownBook, readerState.ShownChapter, readerState.ShownVerse); }

  TempDir dir;
};

TEST_F(WordIndexTest, DecodesWordsAcrossTheThreeDictionaries) {
  std::string path = Write(Fixture{});
  ASSERT_TRUE(SearchDbLoad(path.c_str()));
  EXPECT_EQ(dbCompression, 5);
  EXPECT_EQ(documentId, 7);
  EXPECT_EQ(SearchDbDocumentId(), 7);
  struct Case {
    unsigned id;
    const char* text;
  };
  const Case kCases[] = {
      {1, "In "},          {2, "the "},          {3, "beginning "}, {5, ". "},
      {7, "["},            {8, "("},             {10, "and "},     {0x8001, "man "},
      {0x8002, "heaven "}, {0x80FF, "earth "},   {0x8101, "light "}, {0x8100, ""},
      {11, ""},            {0x8003, ""},         {0, ""},
  };
  for (const Case& c : kCases) EXPECT_STREQ(DictWordText(c.id), c.text) << std::hex << c.id;

  char stored[32];
  ASSERT_EQ(EncodeSearchWord("beginning", stored, sizeof stored), 7);
  EXPECT_EQ(std::string(stored, 7), std::string("\xE2" "eg\x02n\x02g", 7));
  ASSERT_EQ(EncodeSearchWord("earth", stored, sizeof stored), 4);
  EXPECT_EQ(std::string(stored, 4), std::string("\xE5" "ar\x01", 4));

  EXPECT_EQ(BookIndexRecord(1, 40), 7);
  EXPECT_EQ(BookIndexRecord(19, 1), 8);
  EXPECT_EQ(BookIndexRecord(19, 2), 9);
  EXPECT_EQ(BookIndexRecord(19, 150), 9);
  EXPECT_EQ(BookIndexRecord(2, 1), -1);
  EXPECT_EQ(BookIndexLastRecord(19), 9);
  EXPECT_EQ(BookIndexLastRecord(1), 7);
}

TEST_F(WordIndexTest, WordIdsSkipZeroLowBytes) {
  uint32_t id = 0;
  std::vector<uint32_t> ids;
  for (int i = 0; i < 400; ++i) ids.push_back(id = NextWordId(id));
  EXPECT_EQ(ids[0], 1u);
  EXPECT_EQ(ids[126], 127u);
  EXPECT_EQ(ids[127], 0x8001u);
  EXPECT_EQ(ids[127 + 254], 0x80FFu);
  EXPECT_EQ(ids[127 + 255], 0x8101u);
  for (uint32_t v : ids) EXPECT_NE(v & 0xFF, 0u);
}

// A dictionary whose first id lies outside the numbering (a damaged or odd
// file) still numbers its words on from it, skipping zero low bytes.
TEST_F(WordIndexTest, FirstIdsOutsideTheNumberingCountOnFromThere) {
  struct Case {
    uint8_t high, low;
    unsigned earth, light;
  };
  const Case kCases[] = {{0x02, 0x00, 0x0201, 0x0202}, {0x7F, 0xFF, 0x7FFF, 0x8001}, {0x00, 0x81, 0x81, 0x82}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(std::to_string(c.earth));
    ResetCore();
    Fixture f;
    f.records[6][9] = c.high;
    f.records[6][10] = c.low;
    ASSERT_TRUE(SearchDbLoad(Write(f).c_str()));
    EXPECT_STREQ(DictWordText(c.earth), "earth ");
    EXPECT_STREQ(DictWordText(c.light), "light ");
    EXPECT_STREQ(DictWordText(c.light + 1), "");
    EXPECT_STREQ(DictWordText(0x8101), "");  // past the third dictionary's two words
    EXPECT_STREQ(DictWordText(3), "beginning ");
  }
}

TEST_F(WordIndexTest, ReadsVersesForwardAcrossBooksAndSplitRecords) {
  std::string path = Write(Fixture{});
  Target(1, 1, 1);
  struct Step {
    SearchDbAction action;
    const char* text;
    VerseRef shown;
  };
  const Step kSteps[] = {
      {SearchDbAction::ReadVerse, "1:1 In the beginning God [heaven, and earth. ", {1, 1, 1}},
      {SearchDbAction::ReadNext, "2 (light. ", {1, 1, 2}},         // "(" joins, id 99 is empty
      {SearchDbAction::ReadNext, "3  Blessed ", {1, 1, 3}},        // 0x85 before a marker is nothing
      {SearchDbAction::ReadNext, "4  In ", {1, 1, 4}},             // the text ends inside a token
      {SearchDbAction::ReadNext, "1:1 Blessed man. ", {19, 1, 1}},  // on to the next book the Bible holds
      {SearchDbAction::ReadNext, "2  and the man, ", {19, 1, 2}},
      {SearchDbAction::ReadNext, "2:1 God. ", {19, 2, 1}},          // the book's second record
      {SearchDbAction::ReadNext, "2  In the light ", {19, 2, 2}},
      {SearchDbAction::ReadNext, "FAIL", {19, 2, 2}},              // nothing after the last book
  };
  for (const Step& s : kSteps) {
    EXPECT_EQ(Read(path, s.action), s.text);
    EXPECT_EQ(Shown(), s.shown) << s.text;
  }
  // The end of the text stays the end: reading on never wraps round.
  EXPECT_EQ(Read(path, SearchDbAction::ReadNext), "FAIL");
  EXPECT_TRUE(SearchDbEndOfText());
}

TEST_F(WordIndexTest, ReadsBackwardAcrossRecordsAndBooks) {
  std::string path = Write(Fixture{});
  struct Case {
    VerseRef target;
    SearchDbAction action;
    const char* text;
    VerseRef shown;
  };
  const Case kCases[] = {
      {{19, 2, 2}, SearchDbAction::ReadPrevious, "2:1 God. ", {19, 2, 1}},
      {{19, 2, 1}, SearchDbAction::ReadPrevious, "2  and the man, ", {19, 1, 2}},  // the split book's first record
      {{19, 1, 1}, SearchDbAction::ReadPrevious, "4  In ", {1, 1, 4}},             // the previous book's last verse
      {{1, 1, 2}, SearchDbAction::ReadPrevious, "1:1 In the beginning God [heaven, and earth. ", {1, 1, 1}},
      {{1, 1, 1}, SearchDbAction::ReadPrevious, "1:1 In the beginning God [heaven, and earth. ", {1, 1, 1}},
      {{19, 1, 1}, SearchDbAction::ReadLast, "2  In the light ", {19, 2, 2}},      // the book's last record
      {{1, 1, 9}, SearchDbAction::ReadVerse, "1:1 Blessed man. ", {19, 1, 1}},     // past the book: what follows
      {{19, 2, 9}, SearchDbAction::ReadVerse, "2  In the light ", {19, 2, 2}},     // past the text: its last verse
  };
  for (const Case& c : kCases) {
    Target(c.target.book, c.target.chapter, c.target.verse);
    EXPECT_EQ(Read(path, c.action), c.text);
    EXPECT_EQ(Shown(), c.shown) << c.text;
  }
}

TEST_F(WordIndexTest, LongVerseContinuesWithTheWordThatDidNotFit) {
  std::string path = Write(Fixture{});
  Target(1, 1, 1);
  EXPECT_EQ(Read(path, SearchDbAction::ReadVerse, 20), "1:1 In the ");
  EXPECT_EQ(Read(path, SearchDbAction::ReadNext, 20), "beginning God [");
  EXPECT_EQ(Read(path, SearchDbAction::ReadNext, 20), "heaven, and earth. ");
  EXPECT_EQ(Shown(), VerseRef(1, 1, 1));
  EXPECT_EQ(Read(path, SearchDbAction::ReadNext, 20), "2 (light. ");
  // A word longer than the whole limit is cut rather than never read.
  Target(1, 1, 1);
  EXPECT_EQ(Read(path, SearchDbAction::ReadVerse, 3), "1:1");
  EXPECT_EQ(Read(path, SearchDbAction::ReadNext, 3), "In ");
  EXPECT_EQ(Read(path, SearchDbAction::ReadNext, 3), "the");
}

TEST_F(WordIndexTest, WithoutVerseLabelsTheWordsStandAlone) {
  Fixture f;
  f.records[3][6 + 6 * 3 + 2] = 1;  // NoVerseLabels
  std::string path = Write(f);
  Target(1, 1, 1);
  EXPECT_EQ(Read(path, SearchDbAction::ReadVerse), "In the beginning God [heaven, and earth. ");
}

TEST_F(WordIndexTest, TheSameFileIsNotLoadedTwice) {
  std::string path = Write(Fixture{});
  ASSERT_TRUE(SearchDbLoad(path.c_str()));
  FailNthDeviceRead(1);  // a load would fail now
  ASSERT_TRUE(SearchDbLoad(path.c_str()));
  FailNthDeviceRead(0);
  EXPECT_STREQ(DictWordText(1), "In ");
  // A file replaced by another edition is loaded again.
  Fixture changed;
  changed.records[3][25 + 18 + 4 + 1] = 'N';  // "In" becomes "IN"
  changed.records[3].push_back('x' + F);      // and a word more
  Write(changed);
  ASSERT_TRUE(SearchDbLoad(path.c_str()));
  EXPECT_STREQ(DictWordText(1), "IN ");
  SearchDbFree();
  EXPECT_STREQ(DictWordText(1), "");
}

// Damaged files: each is refused with its own message, nothing stays loaded,
// and the reading action writes the load error into the chapter text.
TEST_F(WordIndexTest, DamagedDictionariesAreRefused) {
  constexpr size_t kMarkerAt = 20 + 18 + 4;  // the "o" after the table of dictionary 1
  struct Case {
    const char* name;
    std::function<void(Fixture&)> damage;
    const char* caption;
    const char* text;
  };
  const Case kCases[] = {
      {"version byte 2", [](Fixture& f) { f.records[3][0] = 2; }, "Must upgrade the reader and databases - SearchDB",
       "Sorry.."},
      {"second byte not 0", [](Fixture& f) { f.records[3][1] = 1; }, nullptr, nullptr},
      {"dictionary 1 under 5 bytes", [](Fixture& f) { f.records[3].resize(4); }, "", "dictionary1 is too small"},
      {"dictionary 1 shorter than its header", [](Fixture& f) { f.records[3].resize(30); }, "",
       "dictionary1 is too small"},
      {"BookIndex past the record", [](Fixture& f) { f.records[3][4] = 200; }, "", "dictionary1 is too small"},
      {"digram table past the record", [](Fixture& f) { f.records[3][6 + 18 + 10] = 120; }, "",
       "dictionary1 is too small"},
      {"more than 124 pairs", [](Fixture& f) { f.records[3][6 + 18 + 10] = 125; }, nullptr, nullptr},
      {"no marker", [](Fixture& f) { f.records[3][kMarkerAt] = 'x'; }, nullptr, nullptr},
      {"compression 4", [](Fixture& f) { f.records[0][7] = 4; }, nullptr, nullptr},
      {"dictionary 2 missing", [](Fixture& f) { f.records[5].clear(); }, "", "cannot find or dictionary2 is too small"},
      {"dictionary 2 without its first id", [](Fixture& f) { f.records[5].resize(10); }, "",
       "cannot find or dictionary2 is too small"},
      {"dictionary 2 header", [](Fixture& f) { f.records[5][1] = 'x'; }, "", "invalid header on dictionary2"},
      {"dictionary 3 short", [](Fixture& f) { f.records[6].resize(6); }, "", "cannot find or dictionary3 is too small"},
      {"dictionary 3 header", [](Fixture& f) { f.records[6][0] = 'O'; }, "", "invalid header on dictionary3"},
      {"no dictionary 3 record", [](Fixture& f) { f.records.resize(6); }, "", "cannot find or dictionary3 is too small"},
  };
  int n = 0;
  for (const Case& c : kCases) {
    ResetCore();
    Fixture f;
    c.damage(f);
    std::string path = Write(f, "Bible-Bad" + std::to_string(n++) + ".pdb");
    MessageRecorder messages;
    Target(1, 1, 1);
    EXPECT_EQ(Read(path, SearchDbAction::ReadVerse), "FAIL") << c.name;
    EXPECT_FALSE(LoadedWordDictionary().loaded) << c.name;
    EXPECT_STREQ(DictWordText(1), "") << c.name;
    EXPECT_EQ(std::string(readerState.ChapterText),
              "[e0011] Cannot read DB version \n (e0012) " + path + "   ") << c.name;
    if (c.text) {
      ASSERT_EQ(messages.boxes.size(), 1u) << c.name;
      EXPECT_EQ(messages.boxes[0].caption, c.caption) << c.name;
      EXPECT_EQ(messages.boxes[0].text, c.text) << c.name;
    } else {
      EXPECT_TRUE(messages.boxes.empty()) << c.name;
    }
  }
}

TEST_F(WordIndexTest, UpgradeMessageShowsAtMostTwice) {
  Fixture f;
  f.records[3][0] = 4;
  MessageRecorder messages;
  for (int i = 0; i < 4; ++i) {
    std::string path = Write(f, "Bible-Old" + std::to_string(i) + ".pdb");
    EXPECT_FALSE(SearchDbLoad(path.c_str()));
    EXPECT_FALSE(SearchDbLoad(path.c_str())) << "asked again, the same file fails quietly";
  }
  EXPECT_EQ(messages.boxes.size(), 2u);
}

TEST_F(WordIndexTest, DamagedTokenTextReadsSafely) {
  Fixture f;
  f.records[7] = {0x00, 0x01, 0x01, 0x01, 0x01,  // Genesis 1:1 In
                  0x00, 0x01, 0x00, 0x02, 0x01,  // a marker with chapter 0, then In
                  0x00, 0x01, 0x01};             // a marker cut off by the end of the record
  f.records[8].assign(200, 0x01);                // tokens and no marker
  std::string path = Write(f);
  MessageRecorder messages;
  Target(1, 1, 1);
  EXPECT_EQ(Read(path, SearchDbAction::ReadVerse), "1:1 In ");
  EXPECT_TRUE(messages.boxes.empty());
  EXPECT_EQ(Read(path, SearchDbAction::ReadNext), "2  In ");
  EXPECT_EQ(Shown(), VerseRef(1, 0, 2));
  ASSERT_EQ(messages.boxes.size(), 1u);
  EXPECT_EQ(messages.boxes[0].caption, "book, ch, or verse id zero  searchdb.cpp");
  EXPECT_EQ(messages.boxes[0].text, "oops");
  EXPECT_EQ(Read(path, SearchDbAction::ReadNext), "");
  EXPECT_TRUE(SearchDbEndOfText());
  // No marker within reach: the end of the text.
  Target(19, 1, 1);
  EXPECT_EQ(Read(path, SearchDbAction::ReadVerse), "");
  EXPECT_TRUE(SearchDbEndOfText());
}

// ---- The verse window on a word-index Bible ---------------------------------

std::vector<SourceVerse> SourceOf(const std::vector<FixtureVerse>& verses) {
  std::vector<SourceVerse> source;
  for (const FixtureVerse& v : verses) source.push_back({v.book, v.chapter, v.verse, v.text, ""});
  return source;
}

const std::vector<std::pair<int, int>> kChapters = {{1, 1},  {1, 2},  {1, 3},  {19, 22}, {19, 23},
                                                    {43, 3}, {43, 4}, {66, 21}, {66, 22}};

class WordIndexWindowTest : public WordIndexTest {
 protected:
  std::string MakeBible(size_t recordLimit = 65000) {
    WordIndexOptions options;
    options.recordLimit = recordLimit;
    std::string image;
    WordIndexResult result;
    EXPECT_TRUE(BuildWordIndexDatabase(SourceOf(FixtureChapters(kChapters)), options, &image, &result));
    splitBooks = result.textRecords - result.books;
    std::string path = dir.File("Bible-Fixture.pdb");
    WriteFileBytes(path, image);
    return path;
  }

  static std::string Shown(VerseRef r) {
    std::string label = r.verse == 1 ? std::to_string(r.chapter) + ":1 " : std::to_string(r.verse) + "  ";
    return label + "Verse " + std::to_string(r.book) + "." + std::to_string(r.chapter) + "." +
           std::to_string(r.verse) + " of the fixture text. ";
  }

  void ExpectWindowFrom(VerseRef first) {
    std::vector<FixtureVerse> all = FixtureChapters(kChapters);
    size_t k = 0;
    while (k < all.size() && VerseRef(all[k].book, all[k].chapter, all[k].verse) != first) ++k;
    ASSERT_LT(k, all.size());
    EXPECT_EQ(currentRef, first);
    for (int i = 0; i < kWindowSlots; ++i, ++k) {
      const VerseSlot& slot = verseWindow.slots[i];
      if (k >= all.size()) {
        EXPECT_STREQ(slot.text, " ") << "slot " << i << " after the end of the text";
        continue;
      }
      VerseRef want(all[k].book, all[k].chapter, all[k].verse);
      EXPECT_EQ(VerseRef(slot.book, slot.chapter, slot.verse), want) << "slot " << i;
      EXPECT_EQ(std::string(slot.text), Shown(want)) << "slot " << i;
    }
  }

  bool GoTo(const char* text) {
    EXPECT_TRUE(SetTargetFromText(text)) << text;
    return GoToTarget();
  }

  int splitBooks = 0;
};

TEST_F(WordIndexWindowTest, OpensAndGoesToTargets) {
  std::string path = MakeBible();
  ASSERT_EQ(OpenBible(path.c_str(), "bible", 0, 0), 0);
  ASSERT_NE(openTextDb, nullptr);
  ExpectWindowFrom(VerseRef(1, 1, 1));
  std::string text = readerState.ChapterText;
  EXPECT_EQ(text.rfind(Shown({1, 1, 1}) + "\r\n" + Shown({1, 1, 2}) + "\r\n", 0), 0u) << text;
  // A tap on the first or the last character of a slot maps to that slot.
  int start = 0;
  for (int i = 0; i < kWindowSlots; ++i) {
    int length = verseWindow.slots[i].appendedLength;
    for (int offset : {start, start + length - 1}) {
      ASSERT_TRUE(TappedSlotAt(offset)) << offset;
      EXPECT_EQ(tappedSlot, i) << offset;
      EXPECT_EQ(tappedOffset, offset - start);
    }
    start += length;
  }
  for (VerseRef target : {VerseRef(43, 3, 16), VerseRef(19, 22, 31), VerseRef(1, 3, 1), VerseRef(66, 22, 10)}) {
    readerState.CurrBook = target.book;
    readerState.CurrChapter = target.chapter;
    readerState.CurrVerse = target.verse;
    readerState.refHasBook = 1;
    ASSERT_TRUE(GoToTarget());
    ExpectWindowFrom(target);
  }
}

TEST_F(WordIndexWindowTest, ScrollsAcrossChaptersBooksAndSplitRecords) {
  // Small records: every book is cut in two at a chapter.
  std::string path = MakeBible(800);
  ASSERT_EQ(splitBooks, 2) << "Genesis and John";
  ASSERT_EQ(OpenBible(path.c_str(), "bible", 0, 0), 0);
  ASSERT_TRUE(GoTo("Gen 1:29"));
  ScrollVerses(1);
  ExpectWindowFrom(VerseRef(1, 1, 30));
  ScrollVerses(2);
  ExpectWindowFrom(VerseRef(1, 2, 1));
  ScrollVerses(-1);
  ExpectWindowFrom(VerseRef(1, 1, 31));
  ScrollVerses(-3);
  ExpectWindowFrom(VerseRef(1, 1, 28));

  ASSERT_TRUE(GoTo("Ps 23:1"));
  ScrollVerses(-1);
  ExpectWindowFrom(VerseRef(19, 22, 31));
  ASSERT_TRUE(GoTo("Ps 22:1"));
  ScrollVerses(-1);
  ExpectWindowFrom(VerseRef(1, 3, 24));  // the book's first verse here: back to the book before
  ScrollVerses(1);
  ExpectWindowFrom(VerseRef(19, 22, 1));
  ASSERT_TRUE(GoTo("Gen 1:1"));
  ScrollVerses(-1);
  ExpectWindowFrom(VerseRef(1, 1, 1));
}

TEST_F(WordIndexWindowTest, EndOfTextAndChapterSteps) {
  std::string path = MakeBible();
  ASSERT_EQ(OpenBible(path.c_str(), "bible", 0, 0), 0);
  ASSERT_TRUE(GoTo("Rev 22:21"));
  ExpectWindowFrom(VerseRef(66, 22, 21));
  EXPECT_TRUE(windowAtEndOfText);
  ScrollVerses(1);
  EXPECT_EQ(currentRef, VerseRef(66, 22, 21));
  ASSERT_TRUE(GoTo("John 3:5"));
  GoToChapterRelative(1);
  ExpectWindowFrom(VerseRef(43, 4, 1));
  GoToChapterRelative(-1);
  ExpectWindowFrom(VerseRef(43, 3, 1));
}

TEST_F(WordIndexWindowTest, RunOnFormatAndMissingBooks) {
  std::string path = MakeBible();
  readerState.Format = 1;
  ASSERT_EQ(OpenBible(path.c_str(), "bible", 0, 0), 0);
  std::string text = readerState.ChapterText;
  EXPECT_EQ(text.find('\r'), std::string::npos);
  EXPECT_EQ(text.rfind(Shown({1, 1, 1}) + Shown({1, 1, 2}), 0), 0u) << text;

  MessageRecorder messages;
  EXPECT_FALSE(GoTo("Exod 3:4")) << "a book the Bible does not hold is not reached";
  EXPECT_TRUE(messages.boxes.empty()) << "a book the Bible does not hold is not a damaged file";
  ExpectWindowFrom(VerseRef(1, 1, 1));
}

// A go-to the text cannot satisfy (past its last verse, a book it lacks)
// changes no position: the window, the place relative moves start from and
// the shown place stay; numbers past a byte never wrap round.
TEST_F(WordIndexWindowTest, FailedGoToChangesNoPosition) {
  std::string path = MakeBible();
  ASSERT_EQ(OpenBible(path.c_str(), "bible", 0, 0), 0);
  struct Case {
    const char* text;
    bool moves;
    VerseRef want;
  };
  const Case kCases[] = {
      {"Rev 22:30", false, {43, 3, 16}},
      {"Exod 3:4", false, {43, 3, 16}},
      {"John 259:1", false, {43, 3, 16}},  // past John: Acts, which this text lacks
      {"John 3:272", true, {43, 4, 1}},    // past the chapter's end, not 3:16
      {"Ps 22:287", true, {19, 23, 1}},    // not Psalm 22:31
      {"Rev 22:21", true, {66, 22, 21}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.text);
    ASSERT_TRUE(GoTo("John 3:16"));
    readerState.ShownBook = 43, readerState.ShownChapter = 3, readerState.ShownVerse = 16;
    EXPECT_EQ(GoTo(c.text), c.moves);
    ExpectWindowFrom(c.want);
    if (!c.moves) {
      EXPECT_EQ(VerseRef(readerState.ShownBook, readerState.ShownChapter, readerState.ShownVerse),
                VerseRef(43, 3, 16));
    }
  }
  ASSERT_TRUE(GoTo("John 3:16"));
  EXPECT_FALSE(GoTo("Rev 22:30"));
  GoToChapterRelative(1);
  ExpectWindowFrom(VerseRef(43, 4, 1));
}

// Reading on from the last verse of a text that ends with book 84 ends there.
TEST_F(WordIndexWindowTest, TextEndingWithBook84EndsThere) {
  WordIndexOptions options;
  std::string image;
  WordIndexResult result;
  ASSERT_TRUE(BuildWordIndexDatabase(SourceOf(FixtureChapters({{1, 1}, {84, 17}, {84, 18}})), options, &image,
                                     &result));
  std::string path = dir.File("Bible-Apocrypha.pdb");
  WriteFileBytes(path, image);
  ASSERT_EQ(OpenBible(path.c_str(), "bible", 0, 0), 0);
  ASSERT_TRUE(GoTo("4Mac 17:1"));
  EXPECT_EQ(VerseRef(verseWindow.slots[1].book, verseWindow.slots[1].chapter, verseWindow.slots[1].verse),
            VerseRef(84, 18, 1));
  EXPECT_STREQ(verseWindow.slots[2].text, " ") << "nothing follows the text's last verse";
  ScrollVerses(1);
  EXPECT_EQ(currentRef, VerseRef(84, 18, 1));
  EXPECT_TRUE(windowAtEndOfText);
  ScrollVerses(1);
  EXPECT_EQ(currentRef, VerseRef(84, 18, 1)) << "the end of the text is not Genesis 1:1";
  for (int i = 1; i < kWindowSlots; ++i) EXPECT_STREQ(verseWindow.slots[i].text, " ") << "slot " << i;
}

TEST_F(WordIndexWindowTest, DamagedFileIsReportedWhenFillingTheWindow) {
  Fixture f;
  f.records[5][0] = 'x';
  std::string path = Write(f);
  MessageRecorder messages;
  ASSERT_EQ(OpenBible(path.c_str(), "bible", 0, 0), 0);
  ASSERT_EQ(messages.boxes.size(), 2u);
  EXPECT_EQ(messages.boxes[0].text, "invalid header on dictionary2");
  EXPECT_EQ(messages.boxes[1].caption, " - invalid file (or need newer reader)");
  EXPECT_EQ(messages.boxes[1].text, path);
  EXPECT_TRUE(windowAtEndOfText);
}

}  // namespace

namespace {

// A damaged text record is reported once for each move, not once for each of
// the twelve slots that read from it.
TEST_F(WordIndexWindowTest, DamagedRecordIsReportedOncePerMove) {
  std::string path = MakeBible();
  ASSERT_EQ(OpenBible(path.c_str(), "bible", 0, 0), 0);
  ASSERT_TRUE(GoTo("John 3:16"));
  // Point the record list entry of the last text record past the end of the
  // file.
  std::string bytes = ReadFileBytes(path);
  int records = (static_cast<unsigned char>(bytes[76]) << 8) | static_cast<unsigned char>(bytes[77]);
  for (int r = 7; r < records; ++r) {
    size_t entry = 78 + 8 * static_cast<size_t>(r);
    bytes[entry] = 0x7F;
  }
  WriteFileBytes(path, bytes);
  MessageRecorder messages;
  GoTo("John 3:17");
  ASSERT_EQ(messages.boxes.size(), 1u);
  EXPECT_EQ(messages.boxes[0].caption, "Amen...");
  EXPECT_NE(messages.boxes[0].text.find("cannot read file"), std::string::npos) << messages.boxes[0].text;
  GoTo("John 3:18");
  EXPECT_EQ(messages.boxes.size(), 2u) << "the next move reports again, once";
}

}  // namespace
