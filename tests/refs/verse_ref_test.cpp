// Verse references: book-name matching and its search order, the parser's
// cleaning, flags and limits, the KJV verse-count table, the formatters and
// the deuterocanonical list order.
#include "reader/refs/verse_ref.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "reader/app/reader_state.h"
#include "support/test_support.h"

namespace {

// readerState and catholicOrder are globals shared by the whole test program, so both are set
// before each test. TearDown clears catholicOrder again because CatholicOrderBook turns it on, and
// a later test would otherwise get the other book order.
class VerseRefTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetReaderState();
    catholicOrder = false;
  }
  void TearDown() override { catholicOrder = false; }
};

// Plain numbers rather than book names, so the comparison doesn't depend on the formatters under
// test. One string check covers all three fields and prints them on failure.
std::string Show(const VerseRef& r) {
  return std::to_string(r.book) + ":" + std::to_string(r.chapter) + ":" + std::to_string(r.verse);
}

TEST_F(VerseRefTest, ParsesReferences) {
  struct Case {
    const char* name;
    const char* text;
    VerseRef want;  // parsed from 1:1:1
    // Expected refHasVerse. The book and chapter flags need no column, since both must be 1 after
    // every successful parse here.
    bool hasVerse;
  };
  // The last four rows pin the limit of 255 that applies when parsing into a VerseRef. Cut to one
  // byte, 256 would become 0 and then count as a missing chapter, and 272 would become 272 - 256 =
  // 16, a real verse of John 3. Stopping at 255 keeps such numbers beyond the end of the book or
  // chapter.
  const Case kCases[] = {
      {"short name", "Gen 1:1", {1, 1, 1}, true},
      {"lower case, no blank", "gen1:1", {1, 1, 1}, true},
      {"long name, blank separator", "GENESIS 1 1", {1, 1, 1}, true},
      {"alternate with dot", "Ge 1.1", {1, 1, 1}, true},
      {"alternate 2 with comma", "Gn 1,1", {1, 1, 1}, true},
      {"chapter only keeps verse", "Jude 5", {65, 5, 1}, false},
      {"Judges not Jude", "Judg 5:2", {7, 5, 2}, true},
      {"Jn", "Jn 3:16", {43, 3, 16}, true},
      {"John", "John 3:16", {43, 3, 16}, true},
      {"numbered book with blank", "1 John 1:9", {62, 1, 9}, true},
      {"numbered book", "1Jn 1:9", {62, 1, 9}, true},
      {"Philemon before Philippians", "Philem 1:4", {57, 1, 4}, true},
      {"Philippians", "Phil 4:13", {50, 4, 13}, true},
      {"special list PHL", "Phlm 1", {57, 1, 1}, false},
      {"special list SAM", "Sam 3:4", {9, 3, 4}, true},
      {"special list KI", "Kings 2:1", {11, 2, 1}, true},
      {"special list COR", "Cor 13:4", {46, 13, 4}, true},
      {"special list CAN", "Canticles 2:1", {22, 2, 1}, true},
      {"Isaiah not iSam", "Isaiah 53:5", {23, 53, 5}, true},
      {"Psalm 119", "Ps 119:176", {19, 119, 176}, true},
      {"blank before verse", "Ps 23 4", {19, 23, 4}, true},
      {"blanks around", "   1 Cor   13 :  4   ", {46, 13, 4}, true},
      {"separator after name", "Lamentat.3:22", {25, 3, 22}, true},
      {"deuterocanonical", "1Mac 2:3", {77, 2, 3}, true},
      {"chapter 0 becomes 1", "Rev 0:5", {66, 1, 5}, true},
      {"verse 0 skipped for the next", "Rev 2:0:7", {66, 2, 7}, true},
      {"chapter past a byte stays past the book", "Gen 300:2", {1, 255, 2}, true},
      {"chapter 256 is not chapter 0", "Gen 256:2", {1, 255, 2}, true},
      {"verse 256 is a verse", "Gen 2:256", {1, 2, 255}, true},
      {"verse 272 is not verse 16", "John 3:272", {43, 3, 255}, true},
  };
  for (const Case& c : kCases) {
    // The flags live in the shared readerState, so each row starts from a reset and can't pass on
    // what the row before it left there.
    ResetReaderState();
    MessageRecorder recorder;
    VerseRef ref(1, 1, 1);
    EXPECT_TRUE(ParseReference(c.text, ref)) << c.name;
    EXPECT_EQ(Show(ref), Show(c.want)) << c.name;
    EXPECT_EQ(readerState.refHasBook, 1) << c.name;
    EXPECT_EQ(readerState.refHasChapter, 1) << c.name;
    EXPECT_EQ(readerState.refHasVerse, c.hasVerse ? 1 : 0) << c.name;
    EXPECT_TRUE(recorder.boxes.empty()) << c.name;
  }
}

// Numbers are kept whole: past what a chapter or a book holds they stay past
// it (a go-to then behaves as for the same numbers given as a target).
TEST_F(VerseRefTest, NumbersAreKeptWhole) {
  // WholeReference is the other type ParseReference can fill. The same "John 3:272" that gives
  // verse 255 in a VerseRef gives 272 here. The 14-digit verse comes back as 999999, which still
  // fits an int.
  struct Case {
    const char* text;
    int book, chapter, verse;
  };
  const Case kCases[] = {
      {"John 3:272", 43, 3, 272},
      {"Ps 119:432", 19, 119, 432},
      {"John 259:1", 43, 259, 1},
      {"Gen 256:256", 1, 256, 256},
      {"Gen 1:99999999999999", 1, 1, 999999},
      {"Ps 119:176", 19, 119, 176},
  };
  for (const Case& c : kCases) {
    WholeReference ref{1, 1, 1};
    ASSERT_TRUE(ParseReference(c.text, ref)) << c.text;
    EXPECT_EQ(ref.book, c.book) << c.text;
    EXPECT_EQ(ref.chapter, c.chapter) << c.text;
    EXPECT_EQ(ref.verse, c.verse) << c.text;
  }
}

// A reference without a verse sets book and chapter and leaves the verse field alone. Two start
// values, 0 and 7, show that the parser doesn't store a default of its own. Callers that want
// verse 1 must put it there first.
TEST_F(VerseRefTest, VerseKeepsWhatTheCallerPutThere) {
  VerseRef fromZero;
  ASSERT_TRUE(ParseReference("Jude 5", fromZero));
  EXPECT_EQ(Show(fromZero), "65:5:0");
  VerseRef fromSeven(1, 1, 7);
  ASSERT_TRUE(ParseReference("Jude 5", fromSeven));
  EXPECT_EQ(Show(fromSeven), "65:5:7");
}

TEST_F(VerseRefTest, UnknownBookShowsMessageAndFails) {
  MessageRecorder recorder;
  VerseRef ref(5, 6, 7);
  EXPECT_FALSE(ParseReference("xyz 1:1", ref));
  ASSERT_EQ(recorder.boxes.size(), 1u);
  // The message quotes the text after cleaning, so the blank of "xyz 1:1" is gone.
  EXPECT_EQ(recorder.boxes[0].text, "Cannot determine the book name from xyz1:1");
  EXPECT_EQ(recorder.boxes[0].caption, "Oops...");
  EXPECT_EQ(recorder.boxes[0].type, unsigned{MB_OK});
  // This failure does change the reference: book becomes 0, the value for no match. Only a failure
  // for lack of a chapter leaves the reference as it was.
  EXPECT_EQ(ref.book, 0);
  EXPECT_EQ(readerState.refHasBook, 0);
}

// The missing chapter is decided before the name is judged: "xyzabc" is no book, yet it brings up
// no message. The last text has 95 + 4 = 99 characters, so it stays inside the parser's limit of
// 100 and fails for another reason than being cut.
TEST_F(VerseRefTest, TextWithoutChapterFailsSilently) {
  const std::string kTexts[] = {"Genesis", "Ge", "G", "", "   ", "xyzabc", std::string(95, 'a') + " 1:1"};
  for (const std::string& s : kTexts) {
    const char* text = s.c_str();
    ResetReaderState();
    // Set by hand so that the check below can tell a flag left alone from one that was cleared.
    readerState.refHasVerse = 1;
    MessageRecorder recorder;
    VerseRef ref(2, 3, 4);
    EXPECT_FALSE(ParseReference(text, ref)) << text;
    EXPECT_EQ(Show(ref), "2:3:4") << text;
    EXPECT_TRUE(recorder.boxes.empty()) << text;
    // The flags read 1 although the parse failed, so they mean something only together with the
    // return value.
    EXPECT_EQ(readerState.refHasBook, 1) << text;
    EXPECT_EQ(readerState.refHasChapter, 1) << text;
    EXPECT_EQ(readerState.refHasVerse, 1) << text;
  }
  VerseRef ref(2, 3, 4);
  EXPECT_FALSE(ParseReference(nullptr, ref));
}

TEST_F(VerseRefTest, ParserKeepsOnlyTheFirst100Characters) {
  // "Gen 2:" and 93 zeros and "5" is 100 characters: the 5 is read.
  std::string text = "Gen 2:" + std::string(93, '0') + "5";
  VerseRef ref(1, 1, 1);
  ASSERT_TRUE(ParseReference(text.c_str(), ref));
  EXPECT_EQ(Show(ref), "1:2:5");
  // One zero more and the 5 is cut off: no verse.
  text = "Gen 2:" + std::string(94, '0') + "5";
  // Back to verse 1, because the parser would keep the 5 of the first parse when it finds no
  // verse. The text is now 6 + 94 = 100 characters before the 5, and a verse made of zeros alone
  // counts as none.
  ref = VerseRef(1, 1, 1);
  ResetReaderState();
  ASSERT_TRUE(ParseReference(text.c_str(), ref));
  EXPECT_EQ(Show(ref), "1:2:1");
  EXPECT_EQ(readerState.refHasVerse, 0);

  // The message shows at most what was kept.
  MessageRecorder recorder;
  // Shows that the cut comes before the blanks are removed: "Qq 1:" is 5 characters, which leaves
  // room for 95 nines. Removing the blank first would have let a 96th nine in.
  std::string unknown = "Qq 1:" + std::string(300, '9');
  EXPECT_FALSE(ParseReference(unknown.c_str(), ref));
  ASSERT_EQ(recorder.boxes.size(), 1u);
  EXPECT_EQ(recorder.boxes[0].text, "Cannot determine the book name from Qq1:" + std::string(95, '9'));
}

// Arbitrary bytes never crash the parser, and whatever it accepts is a known
// book with a chapter of at least 1.
TEST_F(VerseRefTest, ArbitraryInputIsSafe) {
  // Random names are often unknown, and the recorder catches the message boxes they cause.
  MessageRecorder recorder;
  // The fixed seed gives the same inputs on every run, so a failure can be repeated.
  std::mt19937 rng(1234);
  const std::string kAlphabet = "0123456789 +,-.:;abcGENJOHNphlm\x80\xFF\t";
  // Odd rounds draw from digits, separators and letters of book names, so that more texts get
  // beyond the name. Even rounds use byte values 1 to 255; 0 is left out because it would end the
  // C string early. Lengths run from 0 to 299, on both sides of the limit of 100.
  for (int i = 0; i < 20000; ++i) {
    size_t len = rng() % 300;
    std::string text;
    for (size_t k = 0; k < len; ++k)
      text.push_back(i % 2 ? kAlphabet[rng() % kAlphabet.size()] : static_cast<char>(1 + rng() % 255));
    VerseRef ref(1, 1, 1);
    if (ParseReference(text.c_str(), ref)) {
      EXPECT_GE(ref.book, 1);
      EXPECT_LE(ref.book, 84);
      EXPECT_GE(ref.chapter, 1);
    }
  }
}

// 0 means no match. A numbered book given without its number yields the first of its group: "TH"
// is 52 and "PETER" is 60. Leading Roman numerals count as numbers, so "ISAM" is 9 while "ISAI" is
// 23. The "\xC9X" row has a byte that is negative where char is signed.
TEST_F(VerseRefTest, MatchBookName) {
  struct Case {
    const char* token;
    int want;
  };
  const Case kCases[] = {
      {"GEN", 1},    {"gen", 1},   {"G", 0},       {"", 0},      {"PHILEM", 57}, {"PHIL", 50},
      {"PHLM", 57},  {"ISAI", 23}, {"ISAM", 9},    {"IIIJ", 64}, {"3JOHN", 64},  {"MAT", 40},
      {"TOBIT", 67}, {"P151", 81}, {"4MAC", 84},   {"CH", 13},   {"TH", 52},     {"TIMOTHY", 54},
      {"PETER", 60}, {"2KGS", 12}, {"2KINGS", 12}, {"SO", 22},   {"XYZ", 0},     {"\xC9X", 0},
  };
  for (const Case& c : kCases) EXPECT_EQ(MatchBookName(c.token), c.want) << c.token;
  EXPECT_EQ(MatchBookName(nullptr), 0);
}

// Every book's printed form reads back as the same reference, but two: the
// Letter of Jeremiah's "Let" begins with Leviticus's alternate "Le", which is
// tried first; Psalm 151's "p151" holds digits from position 2 on, so the
// parser ends the name after "p1".
TEST_F(VerseRefTest, FormattedReferencesParseBack) {
  for (int book = 1; book <= 84; ++book) {
    if (book == 73 || book == 81) continue;
    for (bool useShort : {true, false}) {
      // Chapter 2 is used even for books with a single chapter, such as 57. The parser doesn't
      // check numbers against the chapter count, so these forms must read back too.
      VerseRef ref(book, 2, 3);
      char text[64];
      FormatReference(ref, useShort, text, sizeof text);
      VerseRef back;
      EXPECT_TRUE(ParseReference(text, back)) << text;
      EXPECT_EQ(Show(back), Show(ref)) << text;
    }
  }
  MessageRecorder recorder;
  VerseRef letter;
  EXPECT_TRUE(ParseReference("Let 1:1", letter));
  EXPECT_EQ(letter.book, 3);
  VerseRef psalm151;
  EXPECT_FALSE(ParseReference("p151 1:1", psalm151));
}

TEST_F(VerseRefTest, BookNames) {
  EXPECT_STREQ(GetBookShortName(57), "Phm");
  EXPECT_STREQ(GetBookLongName(50), "Phil");
  EXPECT_STREQ(GetBookLongName(21), "Ecclesiast");
  EXPECT_STREQ(GetBookLongName(70), "Wis");
  EXPECT_STREQ(GetBookDisplayName(22), "SongSongs");
  EXPECT_STREQ(GetBookDisplayName(84), "4Mac");
  // Values just outside 1 to 84 and far from it. The name functions return one blank, never null,
  // so the result can go straight into a format string.
  for (int unknown : {0, 85, 255, -1}) {
    EXPECT_STREQ(GetBookShortName(unknown), " ") << unknown;
    EXPECT_STREQ(GetBookLongName(unknown), " ") << unknown;
    EXPECT_STREQ(GetBookDisplayName(unknown), " ") << unknown;
    EXPECT_EQ(GetChapterCount(unknown), 0) << unknown;
  }
  EXPECT_EQ(GetChapterCount(19), 150);
  EXPECT_EQ(GetChapterCount(57), 1);
  EXPECT_EQ(GetChapterCount(71), 51);
}

// The verse field plays no part and is 0 throughout. Whatever the table doesn't cover gives 1
// rather than 0: chapter 0, Psalm 151, the deuterocanonical books 67 and 84, and unknown books.
TEST_F(VerseRefTest, VerseCounts) {
  struct Case {
    VerseRef ref;
    int want;
  };
  const Case kCases[] = {
      {{1, 1, 0}, 31},   {{1, 50, 0}, 26},  {{2, 11, 0}, 10},  {{19, 119, 0}, 176}, {{19, 117, 0}, 2},
      {{19, 150, 0}, 6}, {{19, 151, 0}, 1}, {{64, 1, 0}, 14},  {{66, 12, 0}, 17},   {{66, 22, 0}, 21},
      {{57, 1, 0}, 25},  {{50, 4, 0}, 23},  {{67, 1, 0}, 1},   {{84, 18, 0}, 1},    {{1, 0, 0}, 1},
      {{19, 0, 0}, 1},   {{0, 1, 0}, 1},    {{85, 1, 0}, 1},   {{255, 255, 0}, 1},
  };
  for (const Case& c : kCases) EXPECT_EQ(GetVerseCount(c.ref), c.want) << Show(c.ref);
}

TEST_F(VerseRefTest, VerseCountTableCoversTheKjv) {
  int chapters = 0, verses = 0;
  for (int book = 1; book <= 66; ++book) {
    chapters += GetChapterCount(book);
    for (int chapter = 1; chapter <= GetChapterCount(book); ++chapter) verses += GetVerseCount(VerseRef(book, chapter, 0));
  }
  EXPECT_EQ(chapters, 1189);
  EXPECT_EQ(verses, 31102);
}

// Compares every chapter with a KJV export of SWORD's mod2imp ("$$$Genesis 1:1"
// keys, books in canonical order), named by VELLICOR_KJV_IMP.
TEST_F(VerseRefTest, VerseCountsMatchKjvExport) {
  const char* path = std::getenv("VELLICOR_KJV_IMP");
  if (!path || !*path) GTEST_SKIP() << "VELLICOR_KJV_IMP not set";
  std::ifstream in(path);
  ASSERT_TRUE(in) << path;
  std::vector<std::string> books;
  // Highest verse number seen for each chapter, by book name. The map sorts by name, so the
  // separate list keeps the order of first appearance, which gives the book number.
  std::map<std::string, std::map<int, int>> counts;
  std::string line;
  while (std::getline(in, line)) {
    // With a CR left at the end, the %c below would read it, sscanf would return 3 and every key
    // would be skipped.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    // The last blank, because book names can contain blanks themselves.
    size_t blank = line.rfind(' ');
    int chapter = 0, verse = 0;
    char rest = 0;
    if (line.rfind("$$$", 0) != 0 || blank == std::string::npos ||
        std::sscanf(line.c_str() + blank + 1, "%d:%d%c", &chapter, &verse, &rest) != 2)
      continue;  // headings ("$$$[ Module Heading ]") and verse text
    // Chapter 0 must not get an entry, as the number of entries is compared with GetChapterCount.
    if (chapter <= 0 || verse <= 0) continue;
    std::string name = line.substr(3, blank - 3);
    // Must come before counts[name], which creates the entry and would make every name look known.
    if (!counts.count(name)) books.push_back(name);
    int& most = counts[name][chapter];
    most = std::max(most, verse);
  }
  // Stops the test here, since the loop below indexes books up to 65.
  ASSERT_EQ(books.size(), 66u);
  int chapters = 0;
  for (int book = 1; book <= 66; ++book) {
    const auto& byChapter = counts[books[book - 1]];
    EXPECT_EQ(GetChapterCount(book), static_cast<int>(byChapter.size())) << books[book - 1];
    for (const auto& [chapter, verses] : byChapter) {
      EXPECT_EQ(GetVerseCount(VerseRef(book, chapter, 0)), verses) << books[book - 1] << " " << chapter;
      ++chapters;
    }
  }
  EXPECT_EQ(chapters, 1189);
}

TEST_F(VerseRefTest, FormatReference) {
  char out[64];
  VerseRef ref(1, 0, 0);
  EXPECT_STREQ(FormatReference(ref, false, out, sizeof out), "Genesis 1:1");
  // Formatting writes back to the caller's reference: chapter 0 and verse 0 become 1.
  EXPECT_EQ(Show(ref), "1:1:1");
  EXPECT_STREQ(FormatReference(ref, true, out, sizeof out), "Gen 1:1");
  VerseRef wisdom(70, 3, 1);
  EXPECT_STREQ(FormatReference(wisdom, false, out, sizeof out), "Wis 3:1");
  VerseRef john(43, 3, 16);
  EXPECT_STREQ(FormatReference(john, false, out, sizeof out), "John 3:16");

  // Lettered chapters belong to Esther itself, whatever book is shown.
  readerState.ShownBook = 1;
  // Chapters from 101 on print as letters for book 17: 101 is A and 106 is F. Chapter 100 stays a
  // number, and so does 101 in Genesis even while Esther is shown.
  VerseRef esther(17, 101, 2);
  EXPECT_STREQ(FormatReference(esther, false, out, sizeof out), "Esther A:2");
  VerseRef estherF(17, 106, 1);
  EXPECT_STREQ(FormatReference(estherF, true, out, sizeof out), "Esth F:1");
  readerState.ShownBook = 17;
  VerseRef genesis(1, 101, 2);
  EXPECT_STREQ(FormatReference(genesis, false, out, sizeof out), "Genesis 101:2");
  VerseRef esther100(17, 100, 2);
  EXPECT_STREQ(FormatReference(esther100, false, out, sizeof out), "Esther 100:2");

  // The caller's capacity is kept.
  char small[6] = "#####";
  // The capacity includes the closing zero: 5 leaves room for the four letters of "John". With
  // capacity 0 nothing is written, not even the zero.
  EXPECT_STREQ(FormatReference(john, false, small, 5), "John");
  EXPECT_EQ(small[5], '\0');
  char untouched[2] = "#";
  FormatReference(john, false, untouched, 0);
  EXPECT_STREQ(untouched, "#");
}

TEST_F(VerseRefTest, FormatReferenceTextAndString) {
  VerseRefText song(22, 0, 4);
  EXPECT_STREQ(FormatReferenceText(song, false), "SongSongs 1:4");
  EXPECT_EQ(Show(song), "22:1:4");
  EXPECT_STREQ(FormatReferenceText(song, true), "Song 1:4");
  VerseRefText tobit(67, 2, 3);
  EXPECT_STREQ(FormatReferenceText(tobit, false), "Tob 2:3");
  VerseRefText longest(21, 255, 255);
  EXPECT_STREQ(FormatReferenceText(longest, false), "Ecclesiast 255:255");

  std::string text;
  FormatReferenceString(VerseRef(43, 3, 16), text);
  EXPECT_EQ(text, "John 3:16");
  // The string still holds "John 3:16" here, so this also shows that the old content is replaced,
  // not appended to.
  FormatReferenceString(VerseRef(81, 1, 1), text);
  EXPECT_EQ(text, "p151 1:1");
}

// Mode 2 always prints book, chapter and verse, and mode 3 never prints the book. The other modes
// print the book only at 1:1. Without the book, verse 1 gives "5:1" and a later verse only its
// number and a blank, as "3 ". Zeros are raised to 1 first, so 40:0:0 in mode 1 prints "Mt 1:1".
TEST_F(VerseRefTest, FormatReferenceCompact) {
  struct Case {
    VerseRef ref;
    int mode;
    const char* want;
  };
  const Case kCases[] = {
      {{40, 5, 1}, 0, "5:1"},    {{40, 5, 3}, 0, "3 "},     {{40, 1, 1}, 0, "Mt 1:1"},
      {{40, 5, 3}, 2, "Mt 5:3"}, {{40, 1, 1}, 3, "1:1"},    {{40, 1, 2}, 3, "2 "},
      {{40, 0, 0}, 1, "Mt 1:1"}, {{40, 7, 0}, 0, "7:1"},    {{57, 1, 1}, 5, "Phm 1:1"},
  };
  for (const Case& c : kCases) {
    VerseRefText ref(c.ref.book, c.ref.chapter, c.ref.verse);
    EXPECT_STREQ(FormatReferenceCompact(ref, c.mode), c.want) << Show(c.ref) << " mode " << c.mode;
    EXPECT_GE(ref.chapter, 1);
    EXPECT_GE(ref.verse, 1);
  }
  // Any numbers a damaged file may hold come out as printf writes them.
  const VerseRef kOdd[] = {{40, 150, 176}, {99, 3, 4}, {19, -5, 2147483647}, {19, -2147483647 - 1, 1}};
  for (const VerseRef& r : kOdd) {
    for (int mode : {0, 2, 3}) {
      VerseRefText ref(r.book, r.chapter, r.verse);
      std::string got = FormatReferenceCompact(ref, mode);
      char want[VerseRefText::kTextCapacity];
      // Read after the call on purpose, because formatting may have changed chapter and verse.
      // Book 99 has the name " ", so in mode 2 its text starts with two blanks: "  3:4".
      bool full = mode == 2 || (mode != 3 && ref.chapter == 1 && ref.verse == 1);
      if (full)
        std::snprintf(want, sizeof want, "%s %d:%d", GetBookShortName(ref.book), ref.chapter, ref.verse);
      else if (ref.verse == 1)
        std::snprintf(want, sizeof want, "%d:1", ref.chapter);
      else
        std::snprintf(want, sizeof want, "%d ", ref.verse);
      EXPECT_EQ(got, want) << Show(r) << " mode " << mode;
    }
  }
}

// No constructor fills the text; it starts empty even when the reference was parsed from a string.
// Parsing starts from 0:0:0, so "Jude 5" keeps verse 0.
TEST_F(VerseRefTest, VerseRefTextConstruction) {
  VerseRefText empty;
  EXPECT_EQ(Show(empty), "0:0:0");
  EXPECT_STREQ(empty.text, "");
  VerseRefText set(43, 3, 16);
  EXPECT_EQ(Show(set), "43:3:16");
  EXPECT_STREQ(set.text, "");
  VerseRefText parsed("Jn 3:16");
  EXPECT_EQ(Show(parsed), "43:3:16");
  EXPECT_STREQ(parsed.text, "");
  VerseRefText chapterOnly("Jude 5");
  EXPECT_EQ(Show(chapterOnly), "65:5:0");
}

TEST_F(VerseRefTest, CatholicOrderBook) {
  // With catholicOrder off, a position is the book number itself.
  for (int position = 1; position <= 84; ++position) EXPECT_EQ(CatholicOrderBook(position), position);
  catholicOrder = true;
  // The points where the order shifts. Books 67 and 68 take positions 17 and 18, so Esther (17)
  // moves to 19; 77 and 78 follow it and push Job (18) to 22. The shift grows from 2 to 4, then 6
  // at position 29 and 7 from position 33, which puts book 66 at 73.
  const std::map<int, int> kExpected = {
      {1, 1},   {16, 16}, {17, 67}, {18, 68}, {19, 17}, {20, 77}, {21, 78}, {22, 18}, {26, 22},
      {27, 70}, {28, 71}, {29, 23}, {31, 25}, {32, 72}, {33, 26}, {46, 39}, {47, 40}, {73, 66},
  };
  for (const auto& [position, book] : kExpected) EXPECT_EQ(CatholicOrderBook(position), book) << position;
  // Positions 1..73 in this order list each of the 66 canonical books and
  // seven deuterocanonical ones exactly once.
  std::map<int, int> seen;
  for (int position = 1; position <= 73; ++position) ++seen[CatholicOrderBook(position)];
  // 73 positions giving 73 different keys leave no room for a repeated book.
  EXPECT_EQ(seen.size(), 73u);
}

}  // namespace
