// The word-index builder: how verses become words, the digram table, the word
// numbering and the dictionary layout, refusals named by word, and a round
// trip through the reader (every verse read back as the builder means it to
// show). With VELLICOR_DEMO_DEVICE set, the demo's word-index KJV is compared
// with its zlib KJV verse by verse, every verse of it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <random>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "platform/codepage.h"
#include "reader/app/reader_state.h"
#include "reader/db/text_db.h"
#include "reader/db/verse_window.h"
#include "reader/search/search_db.h"
#include "reader/search/word_index.h"
#include "support/run_tool.h"
#include "support/test_support.h"
#include "tools/builder/word_index_writer.h"

namespace {

std::string Cp(const char* utf8) { return Utf8ToCp1252(utf8); }

TEST(WordIndexWords, PunctuationIsAWordOfItsOwn) {
  struct Case {
    const char* name;
    const char* text;  // UTF-8
    // The expected split, in order. It is converted to the reader's code page before comparing, so
    // a mark such as ¶ is one byte, not two.
    std::vector<const char*> words;
  };
  // The lists fix where blanks belong. A plain word carries none of its own, while ", (" and "¶ "
  // hold theirs. A verse that opens with "(" still yields " (", yet ShowWords must give back "(For
  // the law " without a blank in front.
  const Case kCases[] = {
      {"plain", "In the beginning God created the heaven.", {"In", "the", "beginning", "God", "created", "the", "heaven", "."}},
      {"parenthesis after a comma", "Casluhim, (out of whom came Philistim,) and",
       {"Casluhim", ", (", "out", "of", "whom", "came", "Philistim", ",", ")", "and"}},
      {"parenthesis after a word", "Bela (the same is Zoar;)", {"Bela", " (", "the", "same", "is", "Zoar", ";", ")"}},
      {"pilcrow", "¶ For God", {"¶ ", "For", "God"}},
      {"verse opening with a parenthesis", "(For the law", {" (", "For", "the", "law"}},
      {"dash alone at the end", "and the rest —", {"and", "the", "rest", "— "}},
      {"square brackets", "the [word] here", {"the", "[", "word", "]", "here"}},
      {"apostrophe inside", "my brother’s keeper?", {"my", "brother’s", "keeper", "?"}},
      {"hyphenated name", "Tubal-cain, an instructer", {"Tubal-cain", ",", "an", "instructer"}},
      {"quotation", "said, \"Hello\" now", {"said", ", \"Hello", "\"", "now"}},
      {"dash inside", "their sin—; and", {"their", "sin—", ";", "and"}},
  };
  for (const Case& c : kCases) {
    std::string text = Cp(c.text);
    std::vector<std::string> want;
    for (const char* w : c.words) want.push_back(Cp(w));
    std::vector<std::string> words = SplitVerseIntoWords(text);
    EXPECT_EQ(words, want) << c.name;
    std::string shown = ShowWords(words);
    // The reader shows every verse with the source's own blanks.
    EXPECT_EQ(shown, text + " ") << c.name;
  }
}

TEST(WordIndexWords, DigramTableCarriesEveryCharacterAboveAscii) {
  std::map<std::string, long> counts = {
      {Cp("¶ "), 30},       {Cp("sons’"), 2},    {Cp("brother’s"), 5}, {Cp("Judæa"), 3},  {Cp("Ænon"), 1},
      {Cp("sin—"), 1},      {"the", 900},        {"that", 300},        {"then", 50},      {"there", 40},
      {"other", 9},         {"and", 800},        {"hand", 20},         {"land", 30},      {"stand", 4},
  };
  // A code below 0x80 cannot stand for a character above ASCII by itself, so each such character
  // has to be covered by a pair in the table. The rare words with a count of 1 to 5 test that
  // these pairs are not crowded out by frequent ones.
  DigramTable table;
  std::string error;
  ASSERT_TRUE(PickDigramTable(counts, &table, &error)) << error;
  EXPECT_LE(table.size(), 31u);
  for (const auto& [word, count] : counts) {
    std::string codes = EncodeWordCodes(word, table);
    for (char c : codes) EXPECT_LT(static_cast<uint8_t>(c), 0x80) << Cp1252ToUtf8(word);
  }
  // Weighted by the word counts, "th" occurs 900 + 300 + 50 + 40 + 9 + 5 = 1304 times, ahead of
  // "he" with 1004, so it must keep its place beside the pairs that the accented letters force in.
  std::pair<char, char> th{'t', 'h'};
  EXPECT_NE(std::find(table.begin(), table.end(), th), table.end()) << "the commonest pair";
}

TEST(WordIndexWords, WordsThatCannotBeStoredAreNamed) {
  // Forty words, each with its own accented letter at its end: more pairs than
  // the table holds.
  std::map<std::string, long> counts;
  // The last letters run from 0xC0 to 0xE7, all different, so no two words can share a pair: 40
  // are needed where the table takes at most 31.
  for (int i = 0; i < 40; ++i) counts[std::string("x") + static_cast<char>(0xC0 + i)] = 1;
  DigramTable table;
  std::string error;
  EXPECT_FALSE(PickDigramTable(counts, &table, &error));
  EXPECT_NE(error.find("the word \"x"), std::string::npos) << error;
  // How far the text is from fitting, so that the user knows to build it without the word index.
  EXPECT_NE(error.find("need about 40 pairs"), std::string::npos) << error;
  EXPECT_NE(error.find("without the word index"), std::string::npos) << error;

  std::string longWord;
  // Only plain letters a to z are used, so the digram table cannot be the cause of the refusal;
  // the length of 150 is.
  for (int i = 0; i < 150; ++i) longWord += static_cast<char>('a' + i % 26);
  std::vector<SourceVerse> verses = {{1, 1, 1, "A " + longWord + " word.", ""}};
  std::string image;
  WordIndexResult result;
  EXPECT_FALSE(BuildWordIndexDatabase(verses, WordIndexOptions{}, &image, &result));
  ASSERT_EQ(result.errors.size(), 1u);
  EXPECT_NE(result.errors[0].find("\"" + longWord + "\" is too long"), std::string::npos)
      << result.errors[0];
  // A refused build must leave the image empty, so that a caller has no partial database to write
  // out.
  EXPECT_TRUE(image.empty());

  // Two separate faults, a repeated reference and a book number out of range, must both be
  // reported by one call instead of stopping at the first.
  verses = {{1, 1, 1, "fine", ""}, {1, 1, 1, "twice", ""}, {90, 1, 1, "no such book", ""}};
  // Start from a fresh result, so that the count of two below cannot include the error of the
  // build before.
  result = WordIndexResult{};
  EXPECT_FALSE(BuildWordIndexDatabase(verses, WordIndexOptions{}, &image, &result));
  EXPECT_EQ(result.errors.size(), 2u);
}

// A text with more than 127 words, punctuation, characters above 0x7F, long
// words and a long book, so that tokens take two bytes, the dictionary takes
// three records and a book is cut in two.
std::vector<SourceVerse> RichText() {
  const char* kLines[] = {
      "\xC2\xB6 In the beginning God created the heaven and the earth.",
      "And his brother\xE2\x80\x99s name was Jubal: he was the father of all such as handle the harp (and organ).",
      "Then came Jesus from Galilee to Jordan unto John, [to be] baptized of him?",
      "And Jud\xC3\xA6" "a, and \xC3\x86non near to Salim; and Tubal-cain, their sin\xE2\x80\x94; and if not!",
  };
  // The fixed seed makes the text the same on every call. The layout test depends on this: it
  // builds from one RichText() and counts the words of another. The standard fixes the numbers
  // mt19937 yields, so platforms agree too.
  std::mt19937 random(7);
  std::vector<SourceVerse> verses;
  int n = 0;
  // This gives 12 + 120 + 12 = 144 verses. With one random 40-letter word in each, the vocabulary
  // passes 127 words, and the 30 chapters of book 19 make it the one that outgrows a small record.
  for (int book : {1, 19, 43}) {
    for (int c = 1; c <= (book == 19 ? 30 : 3); ++c) {
      for (int v = 1; v <= 4; ++v, ++n) {
        std::string word;
        for (int k = 0; k < 40; ++k) word += static_cast<char>('a' + random() % 26);
        // As chapters have four verses, n % 4 equals v - 1, and verse 1 of any chapter takes the
        // first line.
        verses.push_back({book, c, v, std::string(kLines[n % 4]) + " " + word + ".", ""});
      }
    }
  }
  return verses;
}

struct Built {
  std::string image;
  WordIndexResult result;
};

// Uses EXPECT because ASSERT needs a function returning void. After a failed build the test
// therefore goes on with whatever image came back, with the builder's first error in the log.
Built Build(const std::vector<SourceVerse>& verses, WordIndexOptions options) {
  Built b;
  EXPECT_TRUE(BuildWordIndexDatabase(verses, options, &b.image, &b.result))
      << (b.result.errors.empty() ? "" : b.result.errors[0]);
  return b;
}

// Reads a big-endian number, the byte order of Palm databases. The casts to uint8_t stop a byte
// such as 0xF0 from being sign-extended and spoiling the higher bits. The bytes 00 00 0A 10 give
// 2576.
uint32_t U32(const std::string& s, size_t at) {
  return (uint32_t(uint8_t(s[at])) << 24) | (uint32_t(uint8_t(s[at + 1])) << 16) | (uint32_t(uint8_t(s[at + 2])) << 8) |
         uint8_t(s[at + 3]);
}

// Record n of a Palm database image.
std::string Record(const std::string& image, int n) {
  // The record count is at byte 76 and the record list starts at byte 78 with 8 bytes an entry,
  // the offset first; entry 3 is at 78 + 24 = 102. A record ends where the next starts, and the
  // last one ends with the image. The caller must pass an n below the count.
  int count = (uint8_t(image[76]) << 8) | uint8_t(image[77]);
  uint32_t start = U32(image, 78 + 8 * n);
  uint32_t end = n + 1 < count ? U32(image, 78 + 8 * (n + 1)) : uint32_t(image.size());
  return image.substr(start, end - start);
}

TEST(WordIndexBuilder, DictionaryLayoutAndWordOrder) {
  WordIndexOptions options;
  // The small limit forces the splits checked below: several dictionaries, and more text records
  // than books.
  options.recordLimit = 2500;
  Built b = Build(RichText(), options);
  EXPECT_EQ(b.result.dictionaries, 3);
  EXPECT_GT(b.result.textRecords, b.result.books) << "Psalms is cut in two";

  std::string header = Record(b.image, 0);
  EXPECT_EQ(header.size(), 768u);
  EXPECT_EQ(header[7], 5) << "compression 5";
  std::string d1 = Record(b.image, 3);
  // n is the number of 6-byte book index entries that start at byte 6: book, first chapter, then
  // the record number in two bytes. What follows the index moves with n, hence the 6 * n in the
  // offsets below. With n = 4 the bias is at byte 30, the pair count at 40 and the pairs from 42.
  int n = uint8_t(d1[4]);
  EXPECT_EQ(d1[0], 3);
  EXPECT_EQ(d1[1], 0);
  EXPECT_EQ(n, b.result.bookIndexEntries);
  EXPECT_EQ(d1[5], 3) << "NumberOfDictionaries";
  // BookIndex: Genesis at record 7, then Psalms twice (the second from a later chapter).
  EXPECT_EQ(d1[6], 1);
  EXPECT_EQ((uint8_t(d1[8]) << 8) | uint8_t(d1[9]), 7);
  EXPECT_EQ(d1[12], 19);
  EXPECT_EQ(d1[18], 19);
  EXPECT_GT(uint8_t(d1[19]), 1);
  uint8_t bias = uint8_t(d1[6 + 6 * n]);
  EXPECT_EQ(uint8_t(d1[7 + 6 * n]), 0x80) << "F";
  int pairs = uint8_t(d1[16 + 6 * n]);
  EXPECT_EQ(d1[17 + 6 * n], 2);
  EXPECT_EQ(pairs, b.result.digrams);
  EXPECT_EQ(d1[20 + 6 * n + 2 * pairs], 'o');
  // The pair bytes are stored shifted by the bias. Taking it off modulo 256 must not leave 0, so
  // no stored byte may equal the bias.
  for (int k = 0; k < 2 * pairs; ++k) EXPECT_NE(uint8_t(d1[18 + 6 * n + k] - bias), 0);
  // The first dictionary starts at word id 1, so the later ones must start above it, and each
  // above the one before.
  unsigned previousFirst = 1;
  for (int d : {5, 6}) {
    std::string dn = Record(b.image, d);
    EXPECT_EQ(dn.substr(0, 2), "ol");
    unsigned first = (uint8_t(dn[9]) << 8) | uint8_t(dn[10]);
    // Ids below 128 take one byte and those above 0x8000 take two. A dictionary may not start on
    // an id whose low byte is zero, which also rules out 0x8000 itself.
    EXPECT_NE(first & 0xFF, 0u);
    EXPECT_TRUE(first < 128 || first > 0x8000) << first;
    EXPECT_GT(first, previousFirst);
    previousFirst = first;
  }
  // The commonest word takes id 1 (ties: the first seen).
  std::map<std::string, int> counts;
  // The words are counted again here, apart from the builder's own count. The order of first
  // appearance is kept because the map sorts by spelling and could not settle a tie.
  std::vector<std::string> order;
  for (const SourceVerse& v : RichText()) {
    for (const std::string& w : SplitVerseIntoWords(Utf8ToCp1252(v.text))) {
      if (counts[w]++ == 0) order.push_back(w);
    }
  }
  std::string commonest = order[0];
  for (const std::string& w : order) {
    // The strict comparison leaves the earlier word in place when two counts are equal.
    if (counts[w] > counts[commonest]) commonest = w;
  }
  // The reader keeps its state in globals, so it is cleared before loading; otherwise an earlier
  // test could affect this one.
  ResetCore();
  TempDir dir;
  std::string path = dir.File("Bible-Rich.pdb");
  WriteFileBytes(path, b.image);
  ASSERT_TRUE(SearchDbLoad(path.c_str()));
  EXPECT_EQ(std::string(DictWordText(1)), commonest + " ");
  // Ids 1 to 127 are all used before any word gets a two-byte id.
  EXPECT_EQ(b.result.oneByteWords, 127);
}

// Every verse read back through the reader, forward with ReadNext from the
// first, shows the source's text.
void ExpectRoundTrip(const std::vector<SourceVerse>& verses, const WordIndexOptions& options) {
  Built b = Build(verses, options);
  TempDir dir;
  std::string path = dir.File("Bible-Round.pdb");
  WriteFileBytes(path, b.image);
  ResetCore();
  // ReadVerse starts from the current reference, so it is set to the first source verse. The
  // ReadNext calls after it move on by themselves, also over the gaps in the text, as from Genesis
  // 3:4 to Psalms 1:1.
  readerState.CurrBook = verses[0].book;
  readerState.CurrChapter = verses[0].chapter;
  readerState.CurrVerse = verses[0].verse;
  char text[kVerseTextLimit + 1];
  int length = 0;
  SearchDbAction action = SearchDbAction::ReadVerse;
  for (const SourceVerse& v : verses) {
    ASSERT_TRUE(SearchDbRun(path.c_str(), action, text, &length, kVerseTextLimit)) << v.book << " " << v.chapter;
    action = SearchDbAction::ReadNext;
    std::string label;
    if (!options.noVerseLabels) {
      // A chapter's first verse is labelled with chapter, colon and one blank ("3:1 "), the others
      // with the verse number and two blanks ("2  ").
      label = v.verse == 1 ? std::to_string(v.chapter) + ":1 " : std::to_string(v.verse) + "  ";
    }
    // The source's own text, blank for blank, with one blank at the end.
    std::string want = label + Utf8ToCp1252(v.text) + " ";
    ASSERT_EQ(std::string(text), want) << v.book << ":" << v.chapter << ":" << v.verse;
    EXPECT_EQ(VerseRef(readerState.ShownBook, readerState.ShownChapter, readerState.ShownVerse),
              VerseRef(v.book, v.chapter, v.verse));
  }
  // After the last verse ReadNext must report the end, not repeat a verse or wrap round to the
  // start.
  EXPECT_FALSE(SearchDbRun(path.c_str(), SearchDbAction::ReadNext, text, &length, kVerseTextLimit));
}

TEST(WordIndexBuilder, RoundTripThroughTheReader) {
  WordIndexOptions options;
  options.recordLimit = 2500;
  ExpectRoundTrip(RichText(), options);
  // The same options are reused, so this run keeps the small records and changes only the labels.
  // The third run goes back to the default record limit.
  options.noVerseLabels = true;
  ExpectRoundTrip(RichText(), options);
  ExpectRoundTrip(RichText(), WordIndexOptions{});
}

// ---- The command line and the demo device -----------------------------------

TEST(WordIndexBuilder, CommandLineBuildsAndShows) {
  TempDir dir;
  WriteFileBytes(dir.File("src.txt"),
                 "Gen 1:1\tIn the beginning God created the heaven and the earth.\n"
                 "Gen 1:2\tAnd the earth was without form, and void.\n"
                 "Gen 14:2\tand the king of Bela (the same is Zoar).\n"
                 "John 3:16\t\xC2\xB6 For God so loved the world.\n");
  std::string pdb = dir.File("Bible-Small.pdb");
  // The quotes keep a path or reference with blanks in it together as one argument.
  ToolRun build = RunTool("build-words '" + dir.File("src.txt") + "' '" + pdb + "'");
  // The show commands below read the file built here, so there is no point in going on without it.
  ASSERT_EQ(build.status, 0) << build.out;
  EXPECT_NE(build.out.find("versesWritten=4\n"), std::string::npos) << build.out;
  EXPECT_NE(build.out.find("versesWithOtherSpacing=0\n"), std::string::npos) << build.out;
  EXPECT_NE(build.out.find("versesNotExact=0\n"), std::string::npos) << build.out;
  ToolRun show = RunTool("show '" + pdb + "' 'Gen 1:2'");
  EXPECT_EQ(show.status, 0);
  // The window goes on with later verses, so only the first 44 characters, the length of the
  // expected line, are compared.
  EXPECT_EQ(show.out.substr(0, 44), "2  And the earth was without form, and void.") << show.out;
  show = RunTool("show '" + pdb + "' 'John 3:16'");
  // rfind with position 0 can match only at the very start, which makes it a prefix test. The
  // blank before the line end is the one the reader leaves after a verse.
  EXPECT_EQ(show.out.rfind("16  \xC2\xB6 For God so loved the world. \n", 0), 0u) << show.out;
  show = RunTool("show '" + pdb + "' 'Gen 14:2'");
  EXPECT_EQ(show.out.rfind("2  and the king of Bela (the same is Zoar). \n", 0), 0u) << show.out;
  EXPECT_EQ(RunTool("build-words '" + dir.File("src.txt") + "' '" + pdb + "' --record-size 10").status, 2);
}

// A verse's text without its label ("16 ", "16  ", "3:1 ") and without the
// blanks and line end after it: what both kinds of Bible must agree on.
std::string TextAfterLabel(std::string_view text) {
  // One run of digits and colons is taken off, with the blanks round it: "16  3 men " becomes "3
  // men". A text without a label that began with a number would lose that number.
  size_t i = 0;
  while (i < text.size() && text[i] == ' ') ++i;
  while (i < text.size() && ((text[i] >= '0' && text[i] <= '9') || text[i] == ':')) ++i;
  while (i < text.size() && text[i] == ' ') ++i;
  // The end stops at i, so a text of nothing but blanks or a bare label gives an empty string.
  size_t end = text.size();
  while (end > i && (text[end - 1] == ' ' || text[end - 1] == '\r' || text[end - 1] == '\n')) --end;
  return std::string(text.substr(i, end - i));
}

using VerseTexts = std::map<std::tuple<int, int, int>, std::string>;

// Every verse of a line-format Bible, read line by line through the reader.
VerseTexts LineFormatVerses(const std::string& path) {
  ResetCore();
  VerseTexts verses;
  TextDatabase* db = OpenTextDb(path.c_str(), 0);
  // A file that will not open gives an empty map, which the caller notices by its verse count.
  if (!db || !GoToRecordStart(db, 0, firstTextRecord)) return verses;
  VerseRef ref;
  char line[4000 + 3];
  while (db->loaded && ReadTextLine(db, line, 4000) > 0) {
    // The reference is carried from line to line, so the line is parsed before it may be skipped:
    // a line starting with "b" can still change ref though its text is not kept.
    ParseMarkerLine(ref, line);
    if (line[0] == 'b' || ref.verse == 0) continue;
    verses[{ref.book, ref.chapter, ref.verse}] = TextAfterLabel(line);
  }
  return verses;
}

// Every verse of a word-index Bible, read forward from Genesis 1:1.
VerseTexts WordIndexVerses(const std::string& path) {
  ResetCore();
  VerseTexts verses;
  readerState.CurrBook = readerState.CurrChapter = readerState.CurrVerse = 1;
  char text[kVerseTextLimit + 1];
  int length = 0;
  SearchDbAction action = SearchDbAction::ReadVerse;
  // The cap lies well above the 31102 verses expected, so a reader that failed to stop at the end
  // would not hang the test.
  for (int n = 0; n < 40000 && SearchDbRun(path.c_str(), action, text, &length, kVerseTextLimit); ++n) {
    action = SearchDbAction::ReadNext;
    if (length > 0) {
      // The key is the reference the reader says it shows, so a verse shown under a wrong
      // reference turns up as a difference.
      verses[{readerState.ShownBook, readerState.ShownChapter, readerState.ShownVerse}] = TextAfterLabel(text);
    }
  }
  return verses;
}

// The top verse of the window at each reference.
std::vector<std::string> TopVerses(const std::string& path, const std::vector<VerseRef>& refs) {
  ResetCore();
  std::vector<std::string> verses;
  // The empty list makes the caller's size checks fail before it indexes the results.
  if (OpenBible(path.c_str(), "bible", 0, 0) != 0) return verses;
  for (VerseRef r : refs) {
    readerState.CurrBook = r.book;
    readerState.CurrChapter = r.chapter;
    readerState.CurrVerse = r.verse;
    readerState.refHasBook = 1;
    GoToTarget();
    EXPECT_EQ(currentRef, r) << path;
    verses.push_back(TextAfterLabel(verseWindow.slots[0].text));
  }
  return verses;
}

// The word-index KJV shows every verse as the zlib KJV does, blank for blank
// (a lone "¶", a "(" after a word), read in order and through the window.
TEST(WordIndexDemo, WordIndexKjvShowsTheTextOfTheZlibKjv) {
  const char* device = std::getenv("VELLICOR_DEMO_DEVICE");
  if (!device || !*device) GTEST_SKIP() << "VELLICOR_DEMO_DEVICE is not set";
  std::string folder = std::string(device) + "/My Documents/Bible/";
  std::string zlib = folder + "KjvBible.pdb", words = folder + "Bible-KJV.pdb";
  if (!std::filesystem::exists(zlib) || !std::filesystem::exists(words)) GTEST_SKIP() << "no demo KJV in " << folder;
  MessageRecorder messages;

  VerseTexts want = LineFormatVerses(zlib);
  VerseTexts got = WordIndexVerses(words);
  // The number of verses in the King James Bible. Checking it first keeps two equally short
  // readings from passing as equal.
  EXPECT_EQ(want.size(), 31102u);
  EXPECT_EQ(got.size(), want.size());
  int differing = 0;
  for (const auto& [ref, text] : want) {
    auto it = got.find(ref);
    std::string shown = it == got.end() ? "(missing)" : it->second;
    if (shown == text) continue;
    // All differences are counted but only five are printed, so that a general fault does not
    // flood the log.
    if (++differing <= 5) {
      ADD_FAILURE() << std::get<0>(ref) << " " << std::get<1>(ref) << ":" << std::get<2>(ref) << "\n  zlib:  "
                    << Cp1252ToUtf8(text) << "\n  words: " << Cp1252ToUtf8(shown);
    }
  }
  EXPECT_EQ(differing, 0);

  // Chosen places come first, among them Genesis 10:14 with its "Philistim,)", the very long
  // Esther 8:9 and the last verse of the Bible. Then 400 random ones follow from a fixed seed, so
  // a failure can be repeated.
  std::vector<VerseRef> refs = {{43, 3, 16}, {1, 1, 1}, {1, 10, 14}, {17, 8, 9}, {19, 119, 176}, {66, 22, 21}};
  std::mt19937 random(31102);
  for (int i = 0; i < 400; ++i) {
    int book = 1 + static_cast<int>(random() % 66);
    int chapter = 1 + static_cast<int>(random() % GetChapterCount(book));
    int verse = 1 + static_cast<int>(random() % GetVerseCount(VerseRef(book, chapter, 1)));
    refs.emplace_back(book, chapter, verse);
  }
  auto windowWant = TopVerses(zlib, refs);
  auto windowGot = TopVerses(words, refs);
  ASSERT_EQ(windowWant.size(), refs.size());
  ASSERT_EQ(windowGot.size(), refs.size());
  for (size_t i = 0; i < refs.size(); ++i) {
    EXPECT_EQ(windowGot[i], windowWant[i]) << int(refs[i].book) << " " << int(refs[i].chapter) << ":"
                                           << int(refs[i].verse);
  }
  EXPECT_TRUE(messages.boxes.empty());
}

}  // namespace
