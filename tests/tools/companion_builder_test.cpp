// The companion builder: notes, dictionaries and the daily plan, checked field
// by field with a decoder written here and read back through the reader's own
// lookup; tagged texts (Strong's, Greek, Hebrew) and the Strong's importer.
#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "platform/device.h"
#include "reader/app/text_utils.h"
#include "reader/db/companion.h"
#include "reader/db/verse_window.h"
#include "reader/refs/verse_ref.h"
#include "support/run_tool.h"
#include "support/test_support.h"
#include "tools/builder/companion_writer.h"
#include "tools/builder/source_import.h"
#include "tools/builder/strongs_import.h"
#include "tools/builder/tagged_text_writer.h"

namespace {

uint16_t U16(const std::string& b, size_t off) {
  return static_cast<uint16_t>((static_cast<uint8_t>(b[off]) << 8) | static_cast<uint8_t>(b[off + 1]));
}
// Low byte first, the order of the dictionary's table of first numbers: the bytes 03 00 are 3
// here, where U16 would read 768.
uint16_t U16LE(const std::string& b, size_t off) {
  return static_cast<uint16_t>(static_cast<uint8_t>(b[off]) | (static_cast<uint8_t>(b[off + 1]) << 8));
}
uint32_t U32(const std::string& b, size_t off) { return (uint32_t{U16(b, off)} << 16) | U16(b, off + 2); }

// An entry that points past the end of the file makes substr throw, so a damaged record list stops
// the test instead of giving empty records.
std::vector<std::string> Records(const std::string& file) {
  std::vector<std::string> records;
  uint16_t n = U16(file, 76);
  for (uint16_t i = 0; i < n; ++i) {
    uint32_t start = U32(file, 78 + 8 * i);
    uint32_t end = i + 1 < n ? U32(file, 78 + 8 * (i + 1)) : static_cast<uint32_t>(file.size());
    records.push_back(file.substr(start, end - start));
  }
  return records;
}

// A text record's text: inflated with a 16 KB window, or up to its zero byte.
std::string RecordText(const std::string& record, int compression) {
  // A plain record ends at its first zero byte. If it has none, find gives npos and substr keeps
  // the whole record.
  if (compression == 0) return record.substr(0, record.find('\0'));
  std::string out(16380, '\0');
  z_stream zs{};
  inflateInit2(&zs, 14);
  zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(record.data()));
  zs.avail_in = static_cast<uInt>(record.size());
  zs.next_out = reinterpret_cast<Bytef*>(out.data());
  zs.avail_out = static_cast<uInt>(out.size());
  int rc = inflate(&zs, Z_FINISH);
  out.resize(zs.total_out);
  inflateEnd(&zs);
  // The marker text makes the caller's comparison fail with a message that tells why.
  return rc == Z_STREAM_END ? out : "(not a zlib stream)";
}

// The reader's lookup works through process-wide variables such as companionKind, verseWindow and
// companionText, so SetUp resets the core before a test body runs. The folder and the recorder are
// members, and GoogleTest makes a new fixture object for each test, so neither files nor recorded
// boxes pass from one test to the next.
class CompanionBuilderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ClearDeviceRoot();
    ResetCore();
  }
  std::string Save(const std::string& name, const std::string& pdb) {
    std::string path = dir.File(name);
    WriteFileBytes(path, pdb);
    return path;
  }
  TempDir dir;
  MessageRecorder messages;
};

// ---- Notes -------------------------------------------------------------------

TEST(NotesSource, KeysFromReferencesNumbersAndWords) {
  std::vector<NoteSource> notes;
  std::vector<std::string> errors;
  ASSERT_TRUE(ReadNotesSource("# comment\nMatt 5:3\tfirst\nMatt 5:3\tsecond\\nline\n\nIntro\tword key\n"
                              "0.0.0.2\tpart two\r\n",
                              &notes, &errors));
  ASSERT_EQ(notes.size(), 4u);
  EXPECT_EQ(notes[0].key, "40.5.3.1");
  EXPECT_EQ(notes[1].key, "40.5.3.2");
  EXPECT_EQ(notes[1].text, "second\nline");
  EXPECT_EQ(notes[2].key, "Intro");
  EXPECT_EQ(notes[3].key, "0.0.0.2");
  EXPECT_EQ(notes[3].text, "part two");

  notes.clear();
  // Three lines are wrong in three ways: no tab, an unknown book and a verse that is not a number.
  // The expected count of three shows that reading goes on after an error, so one run lists them
  // all.
  EXPECT_FALSE(ReadNotesSource("Matt 5:3 no tab\nHezekiah 1:1\tx\nMatt 5:x\ty\n", &notes, &errors));
  EXPECT_EQ(errors.size(), 3u);
}

TEST(NotesBuilder, NoteIdsMatchTheReader) {
  for (const char* key : {"40.5.3.2", "0.0.0.2", "1.2", "17", "Intro", "ab", "x"}) {
    // Builder and reader compute the id separately. A note is found through the id table in the
    // header, so if the two functions drifted apart, the reader would look for ids that the table
    // does not hold.
    EXPECT_EQ(NoteIdOf(key), NoteIdFromText(key)) << key;
  }
}

TEST_F(CompanionBuilderTest, NotesLayoutAndRoundTrip) {
  std::vector<NoteSource> notes;
  for (int chapter = 1; chapter <= 20; ++chapter) {
    for (int n = 1; n <= 3; ++n) {
      notes.push_back({"43." + std::to_string(chapter) + ".16." + std::to_string(n),
                       "Note " + std::to_string(n) + " on John " + std::to_string(chapter) + ":16, with text\n"
                       "on two lines.",
                       ""});
    }
  }
  notes.push_back({"Intro", "An introduction.", ""});
  notes.push_back({"01.002.003.004", "Leading zeros.", ""});
  for (auto compression : {CompanionCompression::kZlib, CompanionCompression::kNone}) {
    NotesOptions options;
    options.compression = compression;
    // Small records spread the 62 notes over more than five records, so the id table has real work
    // to do.
    options.recordTextSize = 256;
    options.pdb.name = "Notes";
    std::string pdb;
    CompanionResult result;
    ASSERT_TRUE(BuildNotesDatabase(notes, options, &pdb, &result));
    // Twenty chapters with three notes each, plus the word key and the key with leading zeros,
    // make 62.
    EXPECT_EQ(result.entries, 62);

    auto records = Records(pdb);
    const std::string& h = records[0];
    int c = static_cast<int>(compression);
    EXPECT_EQ(U16(h, 6), c);
    EXPECT_EQ(U16(h, 18), 41);
    int n = U16(h, 26);
    EXPECT_EQ(n, result.textRecords);
    // Notes start at record 5, after the header and four other records.
    ASSERT_EQ(records.size(), size_t(5 + n));
    EXPECT_GT(n, 5);
    uint32_t previous = 0;
    for (int k = 0; k < n; ++k) {
      std::string text = RecordText(records[5 + k], c);
      // A record has to open with a note's start tag, which shows that no note runs over from the
      // record before.
      ASSERT_EQ(text.substr(0, 13), "<Note RefId=\"") << k;
      // Entry k of the id table is the id of the record's last note.
      size_t last = text.rfind("<Note RefId=\"");
      // The opening text is 13 characters long, so the key starts at last + 13 and runs to the
      // next quote.
      std::string key = text.substr(last + 13, text.find('"', last + 13) - last - 13);
      EXPECT_EQ(U32(h, 28 + 4 * k), NoteIdFromText(key.c_str())) << k;
      // Ids must rise strictly from record to record, because each one is the upper limit of its
      // record. Starting from 0 also rules out an id of 0 in the first slot.
      EXPECT_GT(U32(h, 28 + 4 * k), previous);
      previous = U32(h, 28 + 4 * k);
    }

    std::string path = Save("Notes.pdb", pdb);
    // With this kind a bare number is a note on the tapped verse. Slot 0 is set to John, the
    // chapter and verse 16, and tappedTagSlot points to it, so key "2" in round 7 must find the
    // note stored as 43.7.16.2.
    companionKind = 2;
    for (int chapter = 1; chapter <= 20; ++chapter) {
      verseWindow.slots[0] = {};
      verseWindow.slots[0].book = 43;
      verseWindow.slots[0].chapter = chapter;
      verseWindow.slots[0].verse = 16;
      tappedTagSlot = 0;
      for (int k = 1; k <= 3; ++k) {
        ASSERT_TRUE(LookupCompanion(path.c_str(), std::to_string(k).c_str())) << chapter << ":" << k;
        // The line feed inside the note comes back as a blank, and the reader adds the reference
        // and the key that was asked for.
        std::string want = "Note " + std::to_string(k) + " on John " + std::to_string(chapter) +
                           ":16, with text on two lines. (Jn " + std::to_string(chapter) + ":16 note " +
                           std::to_string(k) + ") ";
        EXPECT_EQ(std::string(companionText), want);
      }
    }
    // From here the key is taken as it stands, without help from the verse window, which still
    // holds John 20:16.
    companionKind = 0;
    EXPECT_TRUE(LookupCompanion(path.c_str(), "Intro"));
    EXPECT_EQ(std::string(companionText).substr(0, 17), "An introduction. ");
    EXPECT_TRUE(LookupCompanion(path.c_str(), "1.2.3.4"));
    EXPECT_EQ(std::string(companionText).substr(0, 14), "Leading zeros.");
  }
}

TEST(NotesBuilder, RefusesWhatTheReaderWouldMisread) {
  struct Case {
    const char* name;
    std::vector<NoteSource> notes;
  };
  const Case kCases[] = {
      {"end mark inside the text", {{"40.1.1.1", "see <i>this</i>", ""}}},
      {"key twice", {{"40.1.1.1", "a", ""}, {"40.01.1.1", "b", ""}}},
      {"three numbers", {{"40.1.1", "a", ""}}},
      {"number above 255", {{"40.1.300.1", "a", ""}}},
      {"quote in a word key", {{"say\"what", "a", ""}}},
      {"longer than a record", {{"40.1.1.1", std::string(300, 'x'), ""}}},
      {"no Windows-1252 character", {{"40.1.1.1", "\xCE\xBB", ""}}},
      {"nothing", {}},
  };
  for (const Case& c : kCases) {
    NotesOptions options;
    options.recordTextSize = 256;
    std::string pdb;
    CompanionResult result;
    EXPECT_FALSE(BuildNotesDatabase(c.notes, options, &pdb, &result)) << c.name;
    EXPECT_FALSE(result.errors.empty()) << c.name;
    // A refusal must leave the image empty, so a caller cannot save a half-built database.
    EXPECT_TRUE(pdb.empty()) << c.name;
  }
}

// ---- Dictionaries --------------------------------------------------------------

std::vector<DictionarySource> NumberedEntries(int count) {
  std::vector<DictionarySource> entries;
  for (int i = count; i >= 1; --i) {  // out of order on purpose
    entries.push_back({static_cast<uint32_t>(i * 3), "word" + std::to_string(i),
                       "Definition of entry " + std::to_string(i * 3) + ": lógos, a word."});
  }
  return entries;
}

TEST_F(CompanionBuilderTest, DictionaryLayoutAndRoundTrip) {
  for (auto compression : {CompanionCompression::kZlib, CompanionCompression::kNone}) {
    DictionaryOptions options;
    options.compression = compression;
    options.recordTextSize = 1024;
    options.documentId = 14;
    std::string pdb;
    CompanionResult result;
    ASSERT_TRUE(BuildDictionaryDatabase(NumberedEntries(300), options, &pdb, &result));
    auto records = Records(pdb);
    const std::string& h = records[0];
    int c = static_cast<int>(compression);
    EXPECT_EQ(U16(h, 4), 9);
    EXPECT_EQ(U16(h, 6), c);
    EXPECT_EQ(U16(h, 18), 14);
    int n = result.textRecords;
    // Version 9 has no extra records: the header is followed directly by the text, so record k is
    // also the k-th text record.
    ASSERT_EQ(records.size(), size_t(1 + n));
    EXPECT_GT(n, 10);
    for (int k = 1; k <= n; ++k) {
      // Entry k: the first number of record k, least significant byte first.
      std::string text = RecordText(records[k], c);
      ASSERT_EQ(text.substr(0, 15), "<Record RefId=\"");
      // Slot 0 at offset 28 is left out, and slot k stands for record k. The lowest number here is
      // 3, so slot 1 at offset 30 holds the bytes 03 00. stoul stops at the quote that closes the
      // number.
      EXPECT_EQ(U16LE(h, 28 + 2 * k), std::stoul(text.substr(15))) << k;
    }
    // Slots without a record hold 0xFFFF up to the last one, number 163.
    for (int k = n + 1; k < 164; ++k) EXPECT_EQ(U16LE(h, 28 + 2 * k), 0xFFFF) << k;

    std::string path = Save("Dict.pdb", pdb);
    for (int i = 1; i <= 300; ++i) {
      std::string key = std::to_string(i * 3);
      ASSERT_TRUE(LookupCompanion(path.c_str(), key.c_str())) << key << ": " << companionText;
      // The ó comes back as the single Windows-1252 byte 0xF3, and title and text are joined by
      // one blank.
      EXPECT_EQ(std::string(companionText),
                key + "   word" + std::to_string(i) + " Definition of entry " + key + ": l\xF3gos, a word. ");
      EXPECT_EQ(std::string(entryTitle), "word" + std::to_string(i));
    }
    // The numbers are the multiples of 3 up to 900, so 4 falls into a gap and 901 lies just past
    // the last entry. Both must be reported as missing and not answered with a neighbour.
    EXPECT_FALSE(LookupCompanion(path.c_str(), "4"));
    EXPECT_FALSE(LookupCompanion(path.c_str(), "901"));
  }
}

TEST_F(CompanionBuilderTest, VersionTenDictionaryKeepsRecordsFiveToNine) {
  DictionaryOptions options;
  options.dbVersion = 10;
  options.recordTextSize = 1024;
  options.copyright = "Strong's, public domain";
  std::string pdb;
  CompanionResult result;
  ASSERT_TRUE(BuildDictionaryDatabase(NumberedEntries(60), options, &pdb, &result));
  auto records = Records(pdb);
  EXPECT_EQ(result.textRecords, 5);
  ASSERT_EQ(records.size(), 10u);
  EXPECT_EQ(RecordText(records[1], 4), "<(c)>Strong's, public domain");
  std::string path = Save("Dict10.pdb", pdb);
  for (int i = 1; i <= 60; ++i) {
    EXPECT_TRUE(LookupCompanion(path.c_str(), std::to_string(i * 3).c_str())) << i;
  }
  copyrightMode = true;
  EXPECT_TRUE(LookupCompanion(path.c_str(), "<(c)>"));
  EXPECT_STREQ(companionText, "Strong's, public domain");
  copyrightMode = false;

  result = {};
  pdb.clear();
  // Sixty entries already take all five text records that version 10 has room for, so 200 cannot
  // fit and must be refused.
  EXPECT_FALSE(BuildDictionaryDatabase(NumberedEntries(200), options, &pdb, &result));
  EXPECT_TRUE(pdb.empty());
}

TEST_F(CompanionBuilderTest, DictionaryTextsTheReaderWouldCut) {
  std::vector<DictionarySource> entries = {
      {7, "3rd word", "12 tribes\n40 days"},
      {8, "eight", "after"},
  };
  std::string pdb;
  CompanionResult result;
  ASSERT_TRUE(BuildDictionaryDatabase(entries, DictionaryOptions{}, &pdb, &result));
  std::string path = Save("Dict.pdb", pdb);
  ASSERT_TRUE(LookupCompanion(path.c_str(), "7"));
  // A title or line that begins with a digit comes back with one extra blank before it. There are
  // four blanks after the number where an ordinary entry has three, and two between the lines
  // instead of one. The stored title shows the same blank.
  EXPECT_STREQ(companionText, "7    3rd word  12 tribes  40 days ");
  EXPECT_STREQ(entryTitle, " 3rd word");
}

TEST(DictionaryBuilder, Refusals) {
  struct Case {
    const char* name;
    std::vector<DictionarySource> entries;
    DictionaryOptions options;
    bool built;
    size_t warnings;
  };
  DictionaryOptions greekText;
  greekText.documentId = 16;
  DictionaryOptions small;
  small.recordTextSize = 64;
  // Trouble comes in two grades. An entry repeated word for word is dropped, and a title of 70
  // characters is accepted, each with a warning. What would make an entry ambiguous or unreachable
  // is refused: two texts for one number, tag text inside the content, or 70000, which is more
  // than a 16-bit slot can hold.
  const Case kCases[] = {
      {"same number, same text: kept once", {{5, "a", "b"}, {5, "a", "b"}}, {}, true, 1},
      {"same number, other text", {{5, "a", "b"}, {5, "a", "c"}}, {}, false, 0},
      {"end mark in the text", {{5, "a", "see </Record> here"}}, {}, false, 0},
      {"tag text in the title", {{5, "RefId=\"6\">", "b"}}, {}, false, 0},
      {"number above the table's range", {{70000, "a", "b"}}, {}, false, 0},
      {"DocumentId of a Greek text", {{5, "a", "b"}}, greekText, false, 0},
      {"entry longer than a record", {{5, "a", std::string(100, 'b')}}, small, false, 0},
      {"title above 64 characters", {{5, std::string(70, 't'), "b"}}, {}, true, 1},
      {"no entries", {}, {}, false, 0},
  };
  for (const Case& c : kCases) {
    std::string pdb;
    CompanionResult result;
    EXPECT_EQ(BuildDictionaryDatabase(c.entries, c.options, &pdb, &result), c.built) << c.name;
    // The exact count matters for the refused cases too: they must give errors and no warnings.
    EXPECT_EQ(result.warnings.size(), c.warnings) << c.name;
    EXPECT_EQ(pdb.empty(), !c.built) << c.name;
  }
  // 163 records would leave the reader's table scan no place to stop.
  std::vector<DictionarySource> many;
  // Forty letters and the tags around them fill more than half of the 80 bytes allowed, so two
  // entries never share a record and 163 entries need 163 records.
  for (uint32_t i = 1; i <= 163; ++i) many.push_back({i, "t", std::string(40, 'x')});
  DictionaryOptions oneEach;
  oneEach.recordTextSize = 80;
  std::string pdb;
  CompanionResult result;
  EXPECT_FALSE(BuildDictionaryDatabase(many, oneEach, &pdb, &result));
  // One entry fewer fills slots 1 to 162 and leaves slot 163 with the 0xFFFF that ends the scan,
  // so this is the largest dictionary that can be built.
  many.pop_back();
  CompanionResult fits;
  EXPECT_TRUE(BuildDictionaryDatabase(many, oneEach, &pdb, &fits));
  EXPECT_EQ(fits.textRecords, 162);
}

// ---- Daily plan ------------------------------------------------------------------

// The first book and chapter the reader goes to for a passage, as the daily
// reading page does: " 1" appended, cut at the first hyphen, parsed.
VerseRef PlanTarget(const std::string& passage) {
  // "Genesis 1-3" becomes "Genesis 1-3 1" and is cut to "Genesis 1". The added number gives a
  // chapter to a passage that is only a book name. Without a hyphen, find gives npos and the text
  // stays whole.
  std::string text = passage + " 1";
  text = text.substr(0, text.find('-'));
  VerseRef ref;
  ParseReference(text.c_str(), ref);
  return ref;
}

TEST_F(CompanionBuilderTest, WholeBiblePlanReadsEveryChapterOnce) {
  std::vector<PlanMonth> plan = WholeBiblePlan("Bible in a Year");
  ASSERT_EQ(plan.size(), 12u);
  // February has 28 days, so the plan covers 365 days and has no entry for February 29.
  const int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  std::vector<VerseRef> starts;
  for (int m = 0; m < 12; ++m) {
    EXPECT_EQ(int(plan[m].days.size()), kDays[m]) << m;
    EXPECT_LE(plan[m].subtitle.size(), 39u);
    for (const PlanDay& day : plan[m].days) {
      EXPECT_LE(day.date.size(), 9u) << day.date;
      EXPECT_LE(day.passage.size(), 39u) << day.passage;
      VerseRef target = PlanTarget(day.passage);
      ASSERT_GT(target.book, 0) << day.passage;
      starts.push_back(target);
    }
  }
  EXPECT_EQ(plan[0].days[0].date, "Jan 1");
  EXPECT_EQ(plan[0].days[0].passage, "Genesis 1-3");
  EXPECT_EQ(plan[11].days.back().passage, "Revelation 19-22");
  // Each day starts at the chapter after the previous day's last one: the
  // starts run through the canon without a gap or a step back, each day
  // reading three or four chapters.
  auto position = [](VerseRef r) {
    int p = 0;
    for (int b = 1; b < r.book; ++b) p += GetChapterCount(b);
    return p + r.chapter - 1;
  };
  for (size_t d = 1; d < starts.size(); ++d) {
    // The step between two starts is the number of chapters read on the earlier day. The 1189
    // chapters over 365 days work out as 94 days of four chapters and 271 of three.
    int step = position(starts[d]) - position(starts[d - 1]);
    EXPECT_TRUE(step == 3 || step == 4) << d << ": " << int(starts[d].book) << " " << int(starts[d].chapter);
  }
  // The steps say nothing about the last day, so its end is checked here: it starts at position
  // 1185 and its four chapters complete the 1189.
  EXPECT_EQ(position(starts.back()) + 4, 1189);
  // The reader's parser ran on 365 passages, and a message box would mean that it had complained
  // about one of them.
  EXPECT_TRUE(messages.boxes.empty());
}

TEST_F(CompanionBuilderTest, DailyPlanDatabaseHasOneMonthPerEntry) {
  DictionaryOptions options;
  options.documentId = kDailyPlanDocumentId;
  std::string pdb;
  CompanionResult result;
  ASSERT_TRUE(BuildDailyPlanDatabase(WholeBiblePlan("Plan"), options, &pdb, &result));
  EXPECT_EQ(result.textRecords, 12);
  // LookupDaily gets only the month, so it has to find the database through DbDir and this file
  // name. Both must be in place before the call.
  Save("DailyBible.pdb", pdb);
  CopyText(DbDir, dir.path().c_str());
  ASSERT_TRUE(LookupDaily("2"));
  std::string text = companionText;
  EXPECT_NE(text.find("<subtitle>Plan - February</subtitle>"), std::string::npos);
  size_t entries = 0;
  // The search restarts one character after the last match, so each opening tag counts once and
  // the total is the number of days in February.
  for (size_t at = text.find("<entry>"); at != std::string::npos; at = text.find("<entry>", at + 1)) ++entries;
  EXPECT_EQ(entries, 28u);
  EXPECT_NE(text.find("<entry><date>Feb 28</date>"), std::string::npos);

  std::vector<PlanMonth> eleven(11);
  EXPECT_FALSE(BuildDailyPlanDatabase(eleven, options, &pdb, &result));
  std::vector<PlanMonth> longDate = WholeBiblePlan("Plan");
  // The date has 13 characters, more than the 9 that the generated plans keep to, and has to be
  // refused instead of shortened.
  longDate[3].days[0].date = "April the 1st";
  EXPECT_FALSE(BuildDailyPlanDatabase(longDate, options, &pdb, &result));
}

// ---- Tagged texts ----------------------------------------------------------------

TEST(TaggedText, Transliteration) {
  struct Case {
    const char* name;
    const char* utf8;
    const char* want;
  };
  const Case kCases[] = {
      {"accents and final sigma", "λόγος", "logo\""},
      {"breathing, iota subscript, capital", "Ἐν ἀρχῇ", "En arch"},
      {"theta chi psi omega xi", "θεὸς χωρὶς ψυχῇ ὥρα ξένος", "qeo\" cwri\" yuch wra xeno\""},
      {"Hebrew with points", "בְּרֵאשִׁית בָּרָא", "BR)$YT BR)"},
      {"Hebrew finals, maqaf, sof pasuq", "עַל־פְּנֵי הָאָרֶץ׃", "(L-PNY H)RC:"},
      {"Latin letters keep their accents", "lógos café", "lógos café"},
  };
  // Accents, breathings, iota subscripts and vowel points vanish, while the letters map one to
  // one: chi is c and eta is h, so ἀρχῇ becomes "arch". A final sigma gets its own sign, the
  // double quote, but a Hebrew final form is written like its ordinary letter.
  for (const Case& c : kCases) EXPECT_EQ(TransliterateOriginal(c.utf8), c.want) << c.name;
  // With false as second argument, the final sigma becomes a plain s.
  EXPECT_EQ(TransliterateOriginal("λόγος", false), "logos");
}

TEST(TaggedText, StrongsNumbersSurviveTheImport) {
  std::string imp =
      "$$$Genesis 1:1\n"
      "In the <w lemma=\"strong:H7225\">beginning</w> <w lemma=\"strong:H0430\">God</w> "
      "<w lemma=\"strong:H0853 strong:H1254\">created</w> the <w>heaven</w>.\n"
      "$$$Genesis 1:2\n"
      "<w lemma=\"strong:H0001\">A</w> <divineName><w lemma=\"strong:H3068\">LORD</w></divineName>, "
      "<note>a <w lemma=\"strong:H1\">note</w></note>end\n";
  int marked = 0;
  std::string markedImp = MarkStrongsNumbers(imp, &marked);
  // Six elements carry a Strong's number: three in verse 1, where "created" has two numbers but
  // counts once, and three in verse 2, including the one inside the note. The element around
  // "heaven" has no lemma and is not marked.
  EXPECT_EQ(marked, 6);
  std::vector<SourceVerse> verses;
  ImportReport report;
  ASSERT_TRUE(ImportImp(markedImp, &verses, &report));
  std::vector<std::string> errors, warnings;
  TaggedReport tagged;
  ASSERT_TRUE(FinishTaggedVerses(&verses, TaggedKind::kStrongs, &errors, &warnings, &tagged));
  ASSERT_EQ(verses.size(), 2u);
  // The letter H and the leading zeros are dropped, and the two numbers on "created" share one tag
  // with a comma.
  EXPECT_EQ(verses[0].text, "In the beginning<7225> God<430> created<853,1254> the heaven.");
  // "2 A<1>" would hold a ">" among the line's first six characters.
  EXPECT_EQ(verses[1].text, " A<1> LORD<3068>, end");
  // One fewer than were marked, because the note in verse 2 is left out of the text and its tag
  // goes with it.
  EXPECT_EQ(tagged.tags, 5);
}

TEST(TaggedText, TagsAreChecked) {
  struct Case {
    const char* name;
    TaggedKind kind;
    const char* text;
    bool ok;
    const char* stored;
  };
  // What a tag may hold depends on the kind of text. Strong's and Hebrew texts take numbers, while
  // a Greek text needs a parse code in capitals, a comma and the word's base form. That form is
  // transliterated like the running text, so λόγος is written the same way inside the tag as
  // outside it.
  const Case kCases[] = {
      {"Strong's letters and zeros", TaggedKind::kStrongs, "word<H0430> two<G3056,g25>", true,
       "word<430> two<3056,25>"},
      {"Strong's not a number", TaggedKind::kStrongs, "word<abc>", false, ""},
      {"unclosed tag", TaggedKind::kStrongs, "word<430 more", false, ""},
      {"stray >", TaggedKind::kStrongs, "a > b", false, ""},
      {"parse tag", TaggedKind::kGreek, "λόγος<N-NSM,λόγος>", true, "logo\"<N-NSM,logo\">"},
      {"parse tag without form", TaggedKind::kGreek, "logos<N-NSM>", false, ""},
      {"parse code in lower case", TaggedKind::kGreek, "logos<n-nsm,logos>", false, ""},
      {"parse code too long", TaggedKind::kGreek, "x<V-ABCDEFGHIJKLMNOPQRSTU,x>", false, ""},
      {"Hebrew with numbers", TaggedKind::kHebrew, "אוֹר<216>", true, ")WR<216>"},
      {"Hebrew with a parse tag", TaggedKind::kHebrew, "אוֹר<N-NSM,x>", false, ""},
  };
  for (const Case& c : kCases) {
    std::vector<SourceVerse> verses(1);
    verses[0] = {1, 1, 10, c.text, "Gen 1:10"};
    std::vector<std::string> errors, warnings;
    TaggedReport report;
    EXPECT_EQ(FinishTaggedVerses(&verses, c.kind, &errors, &warnings, &report), c.ok) << c.name;
    if (c.ok) EXPECT_EQ(verses[0].text, c.stored) << c.name;
    else EXPECT_NE(errors.at(0).find("Gen 1:10"), std::string::npos) << c.name;
  }
}

TEST(TaggedText, SamplesThroughTheTool) {
  TempDir dir;
  struct Case {
    const char* sample;
    const char* kind;
    const char* reference;
    const char* documentId;
    const char* plain;
    const char* shownWith;
    const char* tagged;
  };
  const Case kCases[] = {
      {"greek_sample.txt", "greek", "John 1:1", "documentId=16",
       "1 En arch hn o logo\", kai o logo\" hn pro\" ton qeon, kai qeo\" hn o logo\".\n", "--tags",
       "1 En<P-D,en> arch<N-DSF,arch> hn<V-3SIAI,eimi> o<A-NSM,o> logo\"<N-NSM,logo\">,"},
      {"hebrew_sample.txt", "hebrew", "Gen 1:1", "documentId=22", "1 BR)$YT BR) )LHYM )T H$MYM W)T H)RC:\n", "",
       ""},
  };
  for (const Case& c : kCases) {
    std::string pdb = dir.File(std::string(c.kind) + ".pdb");
    std::string source = std::string(VELLICOR_TEST_FIXTURES) + "/" + c.sample;
    // The single quotes keep the shell from splitting paths that contain blanks.
    ToolRun build = RunTool("build-text '" + source + "' '" + pdb + "' --tagged " + c.kind);
    ASSERT_EQ(build.status, 0) << c.kind;
    EXPECT_NE(build.out.find("versesTransliterated=3"), std::string::npos) << build.out;
    EXPECT_NE(RunTool("info '" + pdb + "'").out.find(c.documentId), std::string::npos) << c.kind;
    ToolRun show = RunTool("show '" + pdb + "' '" + c.reference + "'");
    // Only the start of the output is compared, so whatever the tool prints after this line does
    // not matter here.
    EXPECT_EQ(show.out.substr(0, std::strlen(c.plain)), c.plain) << c.kind;
    // The Hebrew case leaves this empty, so only the Greek sample is also shown with its tags.
    if (*c.shownWith) {
      ToolRun tags = RunTool("show '" + pdb + "' '" + c.reference + "' " + c.shownWith);
      EXPECT_EQ(tags.out.substr(0, std::strlen(c.tagged)), c.tagged) << c.kind;
    }
  }
}

// ---- Strong's dictionaries ---------------------------------------------------------

TEST(StrongsImport, GreekAndHebrewEntries) {
  const char kGreek[] =
      "$$$03056\n"
      "<entryFree n=\"03056\">     <orth>\xCE\xBB\xCF\x8C\xCE\xB3\xCE\xBF\xCF\x82</orth> <orth type=\"writing\">"
      "LO/GOS</orth>   <orth rend=\"bold\" type=\"trans\">l\xC3\xB3gos</orth>    <pron rend=\"italic\">log'-os</pron>"
      "<lb/> <lb/> <def><orig>from <ref target=\"StrongsGreek:3004\">G3004</ref>;</orig><lb/> something said "
      "(compare <ref target=\"StrongsGreek:0175\">H0175</ref>):--word, work. </def> </entryFree>\n"
      "$$$02717\n"
      "<entryFree n=\"02717\">   <def>Not Used </def> </entryFree>\n"
      "$$$00025\n"
      "<entryFree n=\"00025\"> <orth>\xE1\xBC\x80\xCE\xB3\xCE\xB1\xCF\x80\xCE\xAC\xCF\x89</orth> "
      "<orth rend=\"bold\" type=\"trans\">agap\xC3\xA1\xC5\x8D</orth> <pron>ag-ap-ah'-o</pron><lb/> perhaps from "
      "<orth>\xE1\xBC\x84\xCE\xB3\xCE\xB1\xCE\xBD</orth> <orth type=\"writing\">A)/GAN</orth> "
      "<orth rend=\"bold\" type=\"trans\">\xC3\xA1gan</orth> (much);<lb/> <def>to love</def> </entryFree>\n";
  std::vector<DictionarySource> entries;
  StrongsImportReport report;
  ASSERT_TRUE(ImportStrongsDictionary(kGreek, &entries, &report));
  EXPECT_EQ(report.language, 'G');
  ASSERT_EQ(entries.size(), 3u);
  EXPECT_EQ(entries[0].number, 3056u);
  // The title is the Greek word transliterated with a plain final s, not with the quote sign that
  // Bible texts use.
  EXPECT_EQ(entries[0].title, "logos");
  // The reference to G3004 keeps its text and gains a tag that can be followed. The second one
  // reads H0175 but points at the Greek list, and it comes out as plain text without a tag. The
  // headword's "writing" spelling, LO/GOS, is left out.
  EXPECT_EQ(entries[0].text,
            "l\xC3\xB3gos (log'-os): from G3004<3004>; something said (compare H0175):--word, work.");
  // An unused number keeps its entry, so looking it up gives an answer, and it is counted
  // separately in the report.
  EXPECT_EQ(entries[1].text, "Not Used");
  EXPECT_EQ(report.notUsed, 1);
  EXPECT_EQ(entries[2].title, "agapaw");
  // The macron the code page lacks is dropped, the acute kept.
  EXPECT_EQ(entries[2].text, "agap\xC3\xA1o (ag-ap-ah'-o): perhaps from \xC3\xA1gan (much); to love");

  const char kHebrew[] =
      "$$$03478\n"
      "<entryFree n=\"3478\"> <orth>\xD7\x99\xD7\xA9\xD7\x82\xD7\xA8\xD7\x90\xD7\x9C</orth><lb/> "
      "<orth rend=\"bold\" type=\"trans\">yi\xCF\x8Er\xC3\xA2'\xC3\xAA" "l</orth> <pron>yis-raw-ale'</pron><lb/> "
      "<def>From <ref target=\"StrongsHebrew:8280\">H8280</ref>; he will rule as God</def></entryFree>\n";
  entries.clear();
  StrongsImportReport hebrew;
  ASSERT_TRUE(ImportStrongsDictionary(kHebrew, &entries, &hebrew));
  EXPECT_EQ(hebrew.language, 'H');
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_EQ(entries[0].title, "Y$R)L");
  // The source has U+03CE where the transliteration should have an s, and the importer writes
  // "yisr". The character is translated and not lost, so the dropped count below stays at 0.
  EXPECT_EQ(entries[0].text, "yisr\xC3\xA2'\xC3\xAAl (yis-raw-ale'): From H8280<8280>; he will rule as God");
  EXPECT_EQ(hebrew.droppedCharacters, 0);
}

TEST_F(CompanionBuilderTest, ToolBuildsAndLooksUp) {
  WriteFileBytes(dir.File("notes.txt"), "Matt 5:3\tPoor in spirit: humble.\nMatt 5:3\tSecond note.\n");
  std::string notes = dir.File("NLT_Notes.pdb");
  ASSERT_EQ(RunTool("build-notes '" + dir.File("notes.txt") + "' '" + notes + "' --compression none").status, 0);
  ToolRun at = RunTool("lookup '" + notes + "' 2 --at 'Matt 5:3'");
  EXPECT_EQ(at.status, 0);
  EXPECT_EQ(at.out, "Second note. (Mt 5:3 note 2) \n");
  // A full key needs no --at, and the closing reference repeats the key as it was given.
  EXPECT_EQ(RunTool("lookup '" + notes + "' 40.5.3.1").out, "Poor in spirit: humble. (Mt 5:3 note 40.5.3.1) \n");
  ToolRun missing = RunTool("lookup '" + notes + "' 3 --at 'Matt 5:3'");
  // A failed lookup still prints the reader's message on stdout, so a script has to go by the exit
  // status.
  EXPECT_EQ(missing.status, 1);
  EXPECT_EQ(missing.out, " Cannot find Mt 5:3 ref 3  " + notes + "\n");

  WriteFileBytes(dir.File("dict.txt"), "3056\tlogos\tsomething said; a word\n25\tagapao\tto love\n");
  std::string dict = dir.File("Dict.pdb");
  ASSERT_EQ(RunTool("build-dict '" + dir.File("dict.txt") + "' '" + dict + "' --version 10").status, 0);
  EXPECT_EQ(RunTool("lookup '" + dict + "' 3056").out, "3056   logos something said; a word \nentryTitle=logos\n");

  std::string daily = dir.File("DailyBible.pdb");
  ToolRun plan = RunTool("build-daily '" + daily + "' --title 'Whole Bible'");
  ASSERT_EQ(plan.status, 0);
  EXPECT_NE(plan.out.find("entries=12"), std::string::npos);
  EXPECT_NE(RunTool("lookup '" + daily + "' 12").out.find("<subtitle>Whole Bible - December</subtitle>"),
            std::string::npos);

  EXPECT_EQ(RunTool("lookup '" + dir.File("none.pdb") + "' 1").status, 1);
  // The notes source serves as bad input: its lines have two fields and begin with a reference,
  // where a dictionary needs number, title and text. Refused data ends with status 1, an unknown
  // option value, as in the next call, with 2.
  EXPECT_EQ(RunTool("build-dict '" + dir.File("notes.txt") + "' '" + dir.File("x.pdb") + "'").status, 1);
  EXPECT_EQ(RunTool("build-notes '" + dir.File("notes.txt") + "' '" + dir.File("x.pdb") + "' --compression x").status,
            2);
  // ReadFileBytes also gives an empty string for a missing file, so this holds whether x.pdb was
  // never created or was left empty.
  EXPECT_TRUE(ReadFileBytes(dir.File("x.pdb")).empty());
}

// The demo's Greek dictionary, made from Debian's Strong's Greek export.
TEST_F(CompanionBuilderTest, StrongsGreekFromSwordHasLogos) {
  // The first run only finds out whether the SWORD export tool and its module are installed.
  // Without them the test is skipped, so the suite still passes on machines that lack them.
  if (std::system("mod2imp StrongsGreek >/dev/null 2>&1") != 0) GTEST_SKIP() << "sword-dict-strongs-greek missing";
  std::string imp = dir.File("greek.imp");
  ASSERT_EQ(std::system(("mod2imp StrongsGreek >'" + imp + "' 2>/dev/null").c_str()), 0);
  std::string dict = dir.File("NasbGreekDict.pdb");
  ToolRun build = RunTool("build-dict '" + imp + "' '" + dict + "' --document-id 13");
  ASSERT_EQ(build.status, 0);
  // The real dictionary must come through without losing a character, which the short samples
  // above cannot show.
  EXPECT_NE(build.out.find("charactersDropped=0"), std::string::npos) << build.out;
  ToolRun logos = RunTool("lookup '" + dict + "' 3056");
  EXPECT_EQ(logos.status, 0);
  // Only the beginning, one later phrase and the title are compared, so the test does not depend
  // on the full wording of the installed module.
  EXPECT_TRUE(logos.out.starts_with("3056   logos l\xC3\xB3gos (log'-os): from G3004<3004>;")) << logos.out;
  EXPECT_NE(logos.out.find("utterance, word, work."), std::string::npos);
  EXPECT_NE(logos.out.find("entryTitle=logos"), std::string::npos);
}

}  // namespace
