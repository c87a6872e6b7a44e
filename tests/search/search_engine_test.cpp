// The search engines on small Bibles made by the builders: the sequential
// engine's modes, words, range and stop rules through Find and Find Next as
// the find page runs them, and the indexed engine's word ids, results list,
// first and next hits and its two message boxes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <iterator>
#include <string>
#include <vector>

#include "platform/files.h"
#include "reader/app/reader_state.h"
#include "reader/app/text_utils.h"
#include "reader/db/text_db.h"
#include "reader/db/verse_window.h"
#include "reader/refs/verse_ref.h"
#include "reader/search/search_db.h"
#include "reader/search/search_engine.h"
#include "reader/search/word_index.h"
#include "support/bible_fixture.h"
#include "support/test_support.h"
#include "tools/builder/word_index_writer.h"

namespace {

const std::vector<FixtureVerse> kVerses = {
    {1, 1, 1, "I love thee with all my heart."},
    {1, 1, 2, "He loved her, and she was glad."},
    {1, 1, 3, "A glove lay on the ground."},
    {1, 1, 4, "LOVE is strong; love is kind."},
    {1, 1, 5, "Light and darkness were divided."},
    {1, 2, 1, "The heart of the king is in the hand of the LORD."},
    {1, 2, 2, "Jesus is not named here at all."},
    {2, 1, 1, "Now these are the names of the children."},
    {2, 1, 2, "Reuben, Simeon, Levi, and Judah: the names."},
    {40, 1, 1, "The book of the generation of Jesus Christ."},
    {40, 1, 2, "Abraham begat Isaac; and Isaac begat Jacob."},
    {43, 1, 1, "In the beginning was the Word, and the Word was with God."},
};

std::string Ref(const VerseRef& r) {
  VerseRefText t(r.book, r.chapter, r.verse);
  return FormatReferenceCompact(t, 2);
}

void SetSearch(const char* text, int mode, int first = 1, int last = 66) {
  CopyTextMax(readerState.FindText, text, sizeof readerState.FindText - 1);
  readerState.FindMode = mode;
  readerState.SearchFirstBook = first;
  readerState.SearchLastBook = last;
}

class SequentialSearchTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetCore();
    ASSERT_TRUE(WriteFixtureBible(dir.File("Small.pdb"), kVerses));
  }
  void Open(const std::string& name = "Small.pdb") {
    ASSERT_EQ(OpenBible(dir.File(name).c_str(), "bible", 0, 0), 0);
  }

  // The find page's path, then Find Next until nothing, a wrap or the range's
  // end: the hits' references, "|" joined.
  std::string Hits(const char* text, int mode, int first = 1, int last = 66) {
    SetSearch(text, mode, first, last);
    readerState.InSearchFind = 1;
    if (Find() != FindOutcome::Started) return "(not started)";
    int rangeFirst = 0, rangeLast = 0;
    SearchRange(&rangeFirst, &rangeLast);
    std::string hits;
    VerseRef previous;
    for (int n = 0; n < 1000 && FindNext(); ++n) {
      VerseRef hit(verseWindow.slots[0].book, verseWindow.slots[0].chapter, verseWindow.slots[0].verse);
      EXPECT_EQ(VerseRef(readerState.CurrBook, readerState.CurrChapter, readerState.CurrVerse), hit);
      EXPECT_EQ(readerState.HighlightFind, 1);
      if (hit.book > rangeLast || (!hits.empty() && hit <= previous)) break;
      hits += (hits.empty() ? "" : "|") + Ref(hit);
      previous = hit;
      readerState.ShownBook = hit.book;
      readerState.ShownChapter = hit.chapter;
      readerState.ShownVerse = hit.verse;
    }
    EXPECT_EQ(readerState.InSearchFind, 0);
    return hits;
  }

  TempDir dir;
};

TEST_F(SequentialSearchTest, ModesAndWords) {
  struct Case {
    const char* name;
    const char* text;
    int mode;
    const char* want;
  };
  const Case kCases[] = {
      {"exact: substring, case kept", "love", 0, "Gen 1:1|Gen 1:2|Gen 1:3|Gen 1:4"},
      {"exact: upper case only", "LOVE", 0, "Gen 1:4"},
      {"ignore case: loved and glove too", "LoVe", 1, "Gen 1:1|Gen 1:2|Gen 1:3|Gen 1:4"},
      {"ignore case keeps punctuation", "her and", 1, ""},
      {"ignoring punctuation", "her and", 2, "Gen 1:2"},
      {"blanks collapse", "her    and", 2, "Gen 1:2"},
      {"all words, any order", "glad loved", 3, "Gen 1:2"},
      {"all words over two verses: none", "glad glove", 3, ""},
      {"any words", "glad glove", 4, "Gen 1:2|Gen 1:3"},
      {"ten words: the tenth is ignored", "qa qb qc qd qe qf qg qh qi abraham", 4, ""},
      {"nine words: the ninth counts", "qa qb qc qd qe qf qg qh abraham", 4, "Mt 1:2"},
      {"twice in one verse: one hit", "isaac", 1, "Mt 1:2"},
      {"one character, exact: Jesus", "x", 0, "Gen 2:2|Mt 1:1"},
      // Only Exact Match turns a one-character FindText into "Jesus"; the
      // other modes search for the character on every Find Next.
      {"one character, ignore case: itself every time", "k", 1, "Gen 1:4|Gen 1:5|Gen 2:1|Mt 1:1"},
      {"one character, any words", "y", 4, "Gen 1:1|Gen 1:3"},
      {"one character, ignoring punctuation", "K", 2, "Gen 1:4|Gen 1:5|Gen 2:1|Mt 1:1"},
      {"punctuation words are none: all matches", ";;", 3,
       "Gen 1:1|Gen 1:2|Gen 1:3|Gen 1:4|Gen 1:5|Gen 2:1|Gen 2:2|Ex 1:1|Ex 1:2|Mt 1:1|Mt 1:2|Jn 1:1"},
      {"nothing found", "xyzzy", 1, ""},
  };
  for (const Case& c : kCases) {
    ResetCore();
    Open();
    MessageRecorder messages;
    EXPECT_EQ(Hits(c.text, c.mode), c.want) << c.name;
  }
}

TEST_F(SequentialSearchTest, RangeKeepsToItsBooks) {
  Open();
  EXPECT_EQ(Hits("the", 1, 2, 2), "Ex 1:1|Ex 1:2");
  EXPECT_EQ(Hits("the", 1, 66, 40), "Mt 1:1|Jn 1:1");
  // A range that excludes every hit finds nothing, and the window goes back
  // to the range's first book.
  EXPECT_EQ(Hits("love", 0, 40, 66), "");
  EXPECT_EQ(verseWindow.slots[0].book, 40);
  // A book the Bible lacks starts the range at the next one it holds.
  EXPECT_EQ(Hits("begat", 0, 30, 41), "Mt 1:2");
}

std::vector<std::string> progressTitles;

TEST_F(SequentialSearchTest, TitleNamesTheBookBeingSearched) {
  std::vector<FixtureVerse> verses = FixtureChapters({{1, 1}, {40, 1}});
  for (FixtureVerse& v : verses) {
    if (v.book == 40 && v.verse == 20) v.text = "In a dream.";
  }
  ASSERT_TRUE(WriteFixtureBible(dir.File("Chapters.pdb"), verses));
  Open("Chapters.pdb");
  progressTitles.clear();
  SetSearchProgressHook([](const char* title) { progressTitles.push_back(title); });
  EXPECT_EQ(Hits("dream", 0), "Mt 1:20");
  ASSERT_FALSE(progressTitles.empty());
  EXPECT_EQ(progressTitles.back(), std::string("looking in: ") + GetBookLongName(40));
}

TEST_F(SequentialSearchTest, FindNextAtTheOnlyHitFindsNothingFurther) {
  Open();
  SetSearch("Reuben", 0);
  readerState.InSearchFind = 1;
  ASSERT_EQ(Find(), FindOutcome::Started);
  ASSERT_TRUE(FindNext());
  EXPECT_EQ(Ref(VerseRef(verseWindow.slots[0].book, verseWindow.slots[0].chapter, verseWindow.slots[0].verse)),
            "Ex 1:2");
  EXPECT_STREQ(readerState.FindText, "Reuben");
  EXPECT_FALSE(FindNext());
  EXPECT_EQ(searchFound, 0);
}

TEST_F(SequentialSearchTest, ReferenceTypedAsSearchGoesThere) {
  Open();
  SetSearch("Mt 1:2", 0);
  readerState.InSearchFind = 1;
  EXPECT_EQ(Find(), FindOutcome::WentToReference);
  EXPECT_EQ(readerState.InSearchFind, 0);  // no Find Next follows to report it missing
  EXPECT_EQ(verseWindow.slots[0].book, 40);
  EXPECT_EQ(verseWindow.slots[0].verse, 2);
}

TEST_F(SequentialSearchTest, ManyHitsAreAllFound) {
  std::vector<FixtureVerse> verses;
  for (int c = 1; c <= 10; ++c) {
    for (int v = 1; v <= 25; ++v) verses.push_back({19, c, v, "Praise ye the name " + std::to_string(v) + "."});
  }
  ASSERT_TRUE(WriteFixtureBible(dir.File("Many.pdb"), verses, {true, 9, 512, 1}));
  Open("Many.pdb");
  std::string hits = Hits("praise", 1);
  EXPECT_EQ(std::count(hits.begin(), hits.end(), '|') + 1, 250) << hits;
  EXPECT_EQ(hits.substr(hits.rfind('|') + 1), "Ps 10:25");
}

// ---- Lists of a line-format Bible --------------------------------------------

// The references of result lines, "|" joined.
std::string LineRefs(const std::vector<std::string>& lines) {
  std::string refs;
  for (const std::string& line : lines) {
    size_t dots = line.find("..");
    refs += (refs.empty() ? "" : "|") + line.substr(0, dots);
  }
  return refs;
}

TEST_F(SequentialSearchTest, ListHoldsTheVersesFindNextVisits) {
  struct Case {
    const char* name;
    const char* text;
    int mode, first, last;
  };
  const Case kCases[] = {
      {"exact", "love", 0, 1, 66},
      {"ignore case", "LoVe", 1, 1, 66},
      {"ignoring punctuation", "her and", 2, 1, 66},
      {"all words", "glad loved", 3, 1, 66},
      {"any words", "glad glove", 4, 1, 66},
      {"twice in one verse", "isaac", 1, 1, 66},
      {"one character, exact: Jesus", "x", 0, 1, 66},
      {"one character, ignore case", "k", 1, 1, 66},
      {"one book", "the", 1, 2, 2},
      {"range given backwards", "the", 1, 66, 40},
      {"range from a book the Bible lacks", "begat", 0, 30, 41},
      {"no hit in the range", "love", 0, 40, 66},
      {"nothing", "xyzzy", 1, 1, 66},
  };
  for (const Case& c : kCases) {
    ResetCore();
    Open();
    const std::string want = Hits(c.text, c.mode, c.first, c.last);
    ResetCore();
    Open();
    SetSearch(c.text, c.mode, c.first, c.last);
    ASSERT_EQ(ListLineResults(), LineListOutcome::Listed) << c.name;
    EXPECT_EQ(LineRefs(SearchResultLines()), want) << c.name;
    EXPECT_EQ(searchResultCount, static_cast<int>(SearchResultLines().size())) << c.name;
  }
}

TEST_F(SequentialSearchTest, ListLinesHaveTheResultListForm) {
  Open();
  SetSearch("Light", 0);
  ASSERT_EQ(ListLineResults(), LineListOutcome::Listed);
  // From the hit word; a short verse runs on into the next, after its
  // running reference, for sixteen words at most: the line a word-index
  // Bible of the same verses lists.
  EXPECT_EQ(SearchResultLines(), std::vector<std::string>{
      "Gen 1:5..Light and darkness were divided. 2:1..The heart of the king is in the hand of the "});
  SetSearch("divided", 1);
  ASSERT_EQ(ListLineResults(), LineListOutcome::Listed);
  EXPECT_EQ(SearchResultLines(), std::vector<std::string>{
      "Gen 1:5..Light and darkness were divided. 2:1..The heart of the king is in the hand of the "})
      << "other modes: from the verse's first word";
  // The last verse of a book does not run on into the next book.
  SetSearch("Judah", 0);
  ASSERT_EQ(ListLineResults(), LineListOutcome::Listed);
  EXPECT_EQ(SearchResultLines(), std::vector<std::string>{"Ex 1:2..Judah: the names. "});

  // A tagged text: the verse tags, labels and Strong's numbers are not shown.
  ASSERT_TRUE(WriteFixtureStream(dir.File("Tagged.pdb"),
                                 "<v43.3.16>16 For<1063> God<2316> so<3779> loved<25> the world<2889>.\n"
                                 "<v43.3.17>17 For<1063> God<2316> sent<649> not<3756> his<846> Son<5207>.\n",
                                 {true, 9, 4096, 12}));
  ResetCore();
  Open("Tagged.pdb");
  SetSearch("world", 1, 43, 43);
  ASSERT_EQ(ListLineResults(), LineListOutcome::Listed);
  EXPECT_EQ(SearchResultLines(), std::vector<std::string>{
      "Jn 3:16..For God so loved the world. 17 ..For God sent not his Son. "});

  // Long verses are cut after a whole word, under 120 characters.
  std::vector<FixtureVerse> verses = {{1, 1, 1, std::string(30, 'a') + " " + std::string(40, 'b') + " " +
                                                    std::string(60, 'c') + " tail"}};
  ASSERT_TRUE(WriteFixtureBible(dir.File("Long.pdb"), verses));
  ResetCore();
  Open("Long.pdb");
  SetSearch("tail", 0, 1, 1);
  readerState.FindMode = 1;
  ASSERT_EQ(ListLineResults(), LineListOutcome::Listed);
  ASSERT_EQ(SearchResultLines().size(), 1u);
  EXPECT_EQ(SearchResultLines()[0], "Gen 1:1.." + std::string(30, 'a') + " " + std::string(40, 'b') + " ");
}

TEST_F(SequentialSearchTest, ListingLeavesTheWindowAndTheReadingPlace) {
  Open();
  readerState.CurrBook = 1;
  readerState.CurrChapter = 2;
  readerState.CurrVerse = 1;
  readerState.refHasBook = readerState.refHasChapter = readerState.refHasVerse = 1;
  ASSERT_TRUE(GoToTarget());
  const VerseWindow before = verseWindow;
  const std::string chapterText = readerState.ChapterText;
  const TextDatabase stream = *openTextDb;
  VerseRef recent[4];
  std::copy(std::begin(readerState.RecentRefs), std::end(readerState.RecentRefs), recent);
  SetSearch("the", 1, 40, 43);
  ASSERT_EQ(ListLineResults(), LineListOutcome::Listed);
  EXPECT_EQ(LineRefs(SearchResultLines()), "Mt 1:1|Jn 1:1");
  EXPECT_EQ(std::memcmp(&before, &verseWindow, sizeof before), 0);
  EXPECT_EQ(readerState.ChapterText, chapterText);
  EXPECT_TRUE(std::equal(std::begin(recent), std::end(recent), readerState.RecentRefs)) << "Back's list";
  EXPECT_EQ(openTextDb->recordNumber, stream.recordNumber);
  EXPECT_EQ(openTextDb->position, stream.position);
  // Reading on goes on from the window, not from where the list ended.
  ScrollVerses(1);
  EXPECT_EQ(VerseRef(verseWindow.slots[0].book, verseWindow.slots[0].chapter, verseWindow.slots[0].verse),
            VerseRef(1, 2, 2));
}

TEST_F(SequentialSearchTest, ListStopsAtTwoHundredAndReferencesAreNotListed) {
  std::vector<FixtureVerse> verses;
  for (int c = 1; c <= 10; ++c) {
    for (int v = 1; v <= 25; ++v) verses.push_back({19, c, v, "Praise ye the name " + std::to_string(v) + "."});
  }
  ASSERT_TRUE(WriteFixtureBible(dir.File("Many.pdb"), verses, {true, 9, 512, 1}));
  Open("Many.pdb");
  SetSearch("praise", 1);
  ASSERT_EQ(ListLineResults(), LineListOutcome::Listed);
  const std::vector<std::string>& lines = SearchResultLines();
  ASSERT_EQ(lines.size(), 200u);
  EXPECT_EQ(searchResultCount, 200);
  EXPECT_EQ(lines[198].rfind("Ps 8:24..", 0), 0u) << lines[198];
  EXPECT_EQ(lines[199], "-- too many results -- not all shown --");

  SetSearch("Ps 3:4", 1);
  EXPECT_EQ(ListLineResults(), LineListOutcome::Reference);
  EXPECT_TRUE(SearchResultLines().empty());
  EXPECT_EQ(VerseRef(readerState.CurrBook, readerState.CurrChapter, readerState.CurrVerse), VerseRef(19, 3, 4));
}

// A search through many records decodes them ahead on a second thread: what
// it finds is what the file holds now, and a record that does not decode is
// reported as a plain read reports it.
TEST_F(SequentialSearchTest, RecordsDecodedAheadAreTheFilesOwn) {
  auto praiseWhere = [](auto praised) {
    std::vector<FixtureVerse> verses;
    for (int c = 1; c <= 10; ++c) {
      for (int v = 1; v <= 25; ++v) {
        verses.push_back({19, c, v, (praised(c, v) ? "Praise ye the name " : "Sing unto him ") + std::to_string(v) + "."});
      }
    }
    return verses;
  };
  const std::string path = dir.File("Many.pdb");
  ASSERT_TRUE(WriteFixtureBible(path, praiseWhere([](int c, int v) { return c == 1 && v == 20; }), {true, 9, 512, 1}));
  Open("Many.pdb");
  SetSearch("praise", 1);
  readerState.InSearchFind = 1;
  ASSERT_EQ(Find(), FindOutcome::Started);
  ASSERT_TRUE(FindNext());  // Ps 1:20, past the window: the records after it are being decoded ahead

  // Another edition under the same name: its own verses, not those decoded
  // for the last search.
  ASSERT_TRUE(WriteFixtureBible(path, praiseWhere([](int, int v) { return v % 5 == 0; }), {true, 9, 512, 1}));
  Open("Many.pdb");
  std::string hits = Hits("praise", 1);
  EXPECT_EQ(std::count(hits.begin(), hits.end(), '|') + 1, 50) << hits;
  EXPECT_EQ(hits.substr(0, 14), "Ps 1:5|Ps 1:10") << hits;

  // A record in the middle that does not inflate: the hits before it are
  // found, and the reader's own message names the file.
  std::string bytes = ReadFileBytes(path);
  const int records = (uint8_t(bytes[76]) << 8) | uint8_t(bytes[77]);
  ASSERT_GT(records, 10);
  auto recordStart = [&](int n) {
    const uint8_t* e = reinterpret_cast<const uint8_t*>(bytes.data()) + 78 + 8 * n;
    return (size_t(e[0]) << 24) | (size_t(e[1]) << 16) | (size_t(e[2]) << 8) | e[3];
  };
  const int damaged = records / 2;
  for (size_t i = recordStart(damaged) + 2; i < recordStart(damaged + 1); ++i) bytes[i] = char(0xFF);
  WriteFileBytes(path, bytes);
  Open("Many.pdb");
  MessageRecorder messages;
  hits = Hits("praise", 1);
  EXPECT_FALSE(hits.empty());
  ASSERT_FALSE(messages.boxes.empty());
  EXPECT_NE(messages.boxes[0].text.find("(E1003)"), std::string::npos) << messages.boxes[0].text;
}

TEST(SearchWords, CharacterClasses) {
  EXPECT_EQ(std::string("+,-.:;[]"), [] {
    std::string s;
    for (int c = 1; c < 256; ++c) {
      if (IsSearchPunctuation(static_cast<char>(c))) s += static_cast<char>(c);
    }
    return s;
  }());
  int marks = 0;
  for (int c = 1; c < 256; ++c) marks += IsGreekMarkCharacter(static_cast<char>(c));
  EXPECT_EQ(marks, 19);
  char text[] = "  a   b  ";
  CollapseBlanks(text);
  EXPECT_STREQ(text, " a b ");
}

// A line matches as the line cut to the engine's copy of 1203 characters
// holds the text: as it is (Exact Match); both upper-cased, a-z only (Ignore
// Case); also without punctuation (Ignore Punctuation); and word by word, all
// or any of them (All Words, Any Words). Checked at every place of lines long
// and short (both ends, across sixteen-byte blocks), for letters, for the
// bytes next to them that only look alike in case, and for words that
// punctuation splits.
TEST(SearchWords, MatchLineFindsTheTextAtEveryPlace) {
  ResetCore();
  auto upper = [](std::string t) {
    for (char& c : t) {
      if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
    }
    return t;
  };
  auto bare = [&](std::string t) {
    t = upper(t);
    t.erase(std::remove_if(t.begin(), t.end(), IsSearchPunctuation), t.end());
    return t;
  };
  auto wants = [&](int mode, const std::string& needle, const std::string& seen) {
    if (mode == 0) return seen.find(needle) != std::string::npos;
    if (mode == 1) return upper(seen).find(upper(needle)) != std::string::npos;
    if (mode == 2) return bare(seen).find(bare(needle)) != std::string::npos;
    std::vector<std::string> words;
    for (size_t p = 0, end = 0; p < bare(needle).size(); p = end + 1) {
      end = std::min(bare(needle).find(' ', p), bare(needle).size());
      if (end > p) words.push_back(bare(needle).substr(p, end - p));
    }
    const bool all = mode == 3;
    for (const std::string& w : words) {
      const bool has = bare(seen).find(w) != std::string::npos;
      if (has != all) return has;
    }
    return all;
  };
  const std::string fill = "the quick brown fox jumps over lazy dogs; ";
  // Each text of a family is searched for, and put into the lines, as each.
  const std::vector<std::vector<std::string>> families = {
      {"love", "LoVe", "LOVE", "lovE"}, {"l", "L"}, {"ove"},           {"@x", "`X", "@X", "`x"},
      {"[a]", "{A}", "[A]", "{a}"},     {"caf\xE9", "CAF\xC9", "CAF\xE9"}, {"lovelove", "LOVElove"},
      {"faith hope", "FAITH:", "ho,pe", "hope; and faith", "vex zeal"},
  };
  const size_t kLengths[] = {3, 15, 16, 17, 40, 1203, 1300};
  int checked = 0;
  for (int mode : {0, 1, 2, 3, 4}) {
    for (const auto& family : families) {
      for (const std::string& needle : family) {
        SetSearch(needle.c_str(), mode);
        PrepareSequentialSearch();
        for (const std::string& put : family) {
          for (size_t length : kLengths) {
            for (size_t at = 0; at < length; at += at < 40 ? 1 : 97) {
              std::string line;
              while (line.size() < length) line += fill;
              line.resize(length);
              line.replace(at, std::min(put.size(), length - at), put.substr(0, length - at));
              EXPECT_EQ(MatchLine(line.c_str()), wants(mode, needle, line.substr(0, 1203)))
                  << "mode " << mode << " '" << needle << "' in '" << put << "' at " << at << " of " << length;
              ++checked;
            }
          }
        }
      }
    }
  }
  EXPECT_GT(checked, 1000);
}

// ---- The indexed engine ------------------------------------------------------

class IndexedSearchTest : public ::testing::Test {
 protected:
  void SetUp() override { ResetCore(); }

  std::string Build(const std::vector<FixtureVerse>& verses, const std::string& name = "Bible-Small.pdb",
                    size_t recordLimit = 1024) {
    std::vector<SourceVerse> source;
    for (const FixtureVerse& v : verses) source.push_back({v.book, v.chapter, v.verse, v.text, ""});
    WordIndexOptions options;
    options.recordLimit = recordLimit;
    std::string image;
    WordIndexResult result;
    EXPECT_TRUE(BuildWordIndexDatabase(source, options, &image, &result));
    std::string path = dir.File(name);
    WriteFileBytes(path, image);
    return path;
  }

  // ListResults: the lines, or "FAIL".
  std::vector<std::string> List(const std::string& path, const char* text, int mode, int first = 1, int last = 66) {
    SetSearch(text, mode, first, last);
    if (!SearchDbRun(path.c_str(), SearchDbAction::ListResults, nullptr, nullptr, 0)) return {"FAIL"};
    return SearchResultLines();
  }

  static std::string Refs(const std::vector<std::string>& lines) {
    std::string refs;
    for (const std::string& line : lines) refs += (refs.empty() ? "" : "|") + line.substr(0, line.find(".."));
    return refs;
  }

  TempDir dir;
};

TEST_F(IndexedSearchTest, WholeWordsAndTwoSpellings) {
  std::vector<FixtureVerse> verses = kVerses;
  verses.push_back({1, 3, 1, "love love love is the first love."});
  verses.push_back({1, 3, 2, "Love once."});
  std::string path = Build(verses);
  MessageRecorder messages;
  struct Case {
    const char* name;
    const char* text;
    int mode;
    const char* want;
    int first = 1, last = 66;
  };
  const Case kCases[] = {
      {"exact: the stored word", "love", 0, "Gen 1:1|Gen 1:4|Gen 3:1"},
      {"exact: other case is another word", "LOVE", 0, "Gen 1:4"},
      // love is the commonest spelling, then LOVE, then Love: the first
      // spelling found and one further; never loved or glove.
      {"ignore case: two spellings", "LoVe", 1, "Gen 1:1|Gen 1:4|Gen 3:1"},
      {"ignore case across digram pairs", "THE", 1, "Gen 1:3|Gen 2:1|Gen 3:1|Ex 1:1|Ex 1:2|Mt 1:1|Jn 1:1"},
      {"ignoring punctuation", "heart.", 2, "Gen 1:1|Gen 2:1"},
      {"all words, any order", "glad loved", 3, "Gen 1:2"},
      {"all words over two verses: none", "glad glove", 3, ""},
      {"any words", "glad glove", 4, "Gen 1:2|Gen 1:3"},
      {"any words with an unknown word", "xyzzy glove", 4, "Gen 1:3"},
      {"all words: punctuation is no part of a word", "glad, loved.", 3, "Gen 1:2"},
      {"any words: punctuation is no part of a word", "glad; [glove]", 4, "Gen 1:2|Gen 1:3"},
      {"ten words: the tenth is ignored", "I I I I I I I I I Abraham", 4, "Gen 1:1"},
      {"a range without hits", "love", 0, "", 40, 66},
      {"the find page's 1-84 on a 66-book Bible", "begat", 0, "Mt 1:2", 1, 84},
  };
  for (const Case& c : kCases) {
    EXPECT_EQ(Refs(List(path, c.text, c.mode, c.first, c.last)), c.want) << c.name;
  }
  EXPECT_TRUE(messages.boxes.empty());
}

// Over 127 words: most ids take two bytes. Verses whose bytes hold none of
// the searched tokens are passed over; those that do are found in every
// record (each book split in two, the words over three dictionaries), first
// verse and last.
TEST_F(IndexedSearchTest, TwoByteWordIdsAreFoundInEveryRecord) {
  // Verse i: the i-th of chapters 1-3, twenty verses each, of five books.
  auto place = [](int i) {
    static constexpr int kBooks[] = {1, 2, 4, 5, 7};
    return VerseRef(kBooks[(i - 1) / 60], (i - 1) % 60 / 20 + 1, (i - 1) % 20 + 1);
  };
  std::vector<FixtureVerse> verses;
  for (int i = 1; i <= 300; ++i) {
    verses.push_back({place(i).book, place(i).chapter, place(i).verse,
                      "w" + std::to_string(i) + " sings x" + std::to_string(i % 5) + " y" + std::to_string(i % 60)});
  }
  std::string path = Build(verses, "Bible-Words.pdb", 512);
  auto refsOf = [&](std::initializer_list<int> numbers) {
    std::string refs;
    for (int i : numbers) refs += (refs.empty() ? "" : "|") + Ref(place(i));
    return refs;
  };
  auto refsWhere = [&](auto keep) {
    std::string refs;
    for (int i = 1; i <= 300; ++i) {
      if (keep(i)) refs += (refs.empty() ? "" : "|") + refsOf({i});
    }
    return refs;
  };
  EXPECT_EQ(Refs(List(path, "w250", 0)), refsOf({250}));
  EXPECT_EQ(Refs(List(path, "W7", 1)), refsOf({7}));
  EXPECT_EQ(Refs(List(path, "y59", 0)), refsWhere([](int i) { return i % 60 == 59; }));
  EXPECT_EQ(Refs(List(path, "w250 x0", 3)), refsOf({250}));
  EXPECT_EQ(Refs(List(path, "w251 x0", 3)), "");
  EXPECT_EQ(Refs(List(path, "w1 w300 y30", 4)), refsWhere([](int i) { return i == 1 || i == 300 || i % 60 == 30; }));
  EXPECT_EQ(Refs(List(path, "x3", 0)), refsWhere([](int i) { return i % 5 == 3; }));
}

TEST_F(IndexedSearchTest, ResultLines) {
  std::string path = Build(kVerses);
  // One word: from the hit; the next verse's reference runs on in the line.
  std::vector<std::string> lines = List(path, "Light", 0);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0], "Gen 1:5..Light and darkness were divided. 2:1..The heart of the king is in the hand of ");
  // Several words: from the verse's first word.
  lines = List(path, "glad", 1);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].rfind("Gen 1:2..He loved her, and she was glad. 3 ..", 0), 0u) << lines[0];
  for (const std::string& line : List(path, "the", 4)) EXPECT_LT(line.size(), 120u) << line;
}

TEST_F(IndexedSearchTest, MessageBoxes) {
  std::string path = Build(kVerses);
  struct Case {
    const char* name;
    const char* text;
    int mode;
    const char* caption;
    const char* boxText;
  };
  const Case kCases[] = {
      {"two words, exact", "love thee", 0, "Oops...", "Multiple word searches require the All Words or Any Words option."},
      {"two words, ignore case", "  love   thee ", 1, "Oops...",
       "Multiple word searches require the All Words or Any Words option."},
      {"unknown word", "loves", 1, "Word(s) with this search criteria not in this Bible version: '", "loves"},
      {"all words, one unknown", "love xyzzy heart", 3,
       "Word(s) with this search criteria not in this Bible version: '", "xyzzy"},
      {"any words, none known", "xyzzy plugh", 4, "Word(s) with this search criteria not in this Bible version: '",
       "plugh"},
  };
  for (const Case& c : kCases) {
    MessageRecorder messages;
    EXPECT_EQ(List(path, c.text, c.mode), std::vector<std::string>{"FAIL"}) << c.name;
    ASSERT_EQ(messages.boxes.size(), 1u) << c.name;
    EXPECT_EQ(messages.boxes[0].caption, c.caption) << c.name;
    EXPECT_EQ(messages.boxes[0].text, c.boxText) << c.name;
  }
  // Leading and trailing blanks are trimmed off the search text.
  MessageRecorder messages;
  EXPECT_EQ(Refs(List(path, "   glove ", 0)), "Gen 1:3");
  EXPECT_STREQ(readerState.FindText, "glove");
}

TEST_F(IndexedSearchTest, TwoHundredResultsAtMost) {
  std::vector<FixtureVerse> verses;
  for (int c = 1; c <= 10; ++c) {
    for (int v = 1; v <= 25; ++v) verses.push_back({19, c, v, "Praise ye the name " + std::to_string(v) + "."});
  }
  std::string path = Build(verses, "Bible-Many.pdb", 65000);
  std::vector<std::string> lines = List(path, "Praise", 0, 1, 84);
  ASSERT_EQ(lines.size(), 200u);
  EXPECT_EQ(searchResultCount, 200);
  EXPECT_EQ(lines[198].rfind("Ps 8:24..", 0), 0u) << lines[198];
  EXPECT_EQ(lines[199], "-- too many results -- not all shown --");
}

// A search reads the file's records with one open; the first search of a
// file keeps none of them, the second keeps them, so that the third reads
// nothing; a file replaced since is read afresh. A record that cannot be read
// ends the search with one message.
TEST_F(IndexedSearchTest, SearchesReadTheFileOnceOpenedAndKeepFromTheSecondOn) {
  std::vector<FixtureVerse> verses;
  for (int book : {1, 2, 19, 40, 43}) {
    for (int v = 1; v <= 30; ++v) verses.push_back({book, 1, v, "Praise ye the name " + std::to_string(v) + "."});
  }
  std::string path = Build(verses, "Bible-Books.pdb", 512);
  MessageRecorder messages;
  ASSERT_TRUE(SearchDbLoad(path.c_str()));
  // The file's header (3 reads), the first record (2), then the second's
  // bytes: read again for each record, the header would take that read.
  FailNthDeviceRead(7);
  EXPECT_EQ(List(path, "name", 0), std::vector<std::string>{"FAIL"});
  ASSERT_EQ(messages.boxes.size(), 1u);
  EXPECT_EQ(messages.boxes[0].text, "[e0008] cannot read file: '" + path + "'");
  FailNthDeviceRead(0);
  const std::vector<std::string> all = List(path, "name", 0);
  ASSERT_EQ(all.size(), 150u);
  FailNthDeviceRead(1);  // kept: nothing is read
  EXPECT_EQ(List(path, "name", 0), all);
  FailNthDeviceRead(0);
  EXPECT_EQ(messages.boxes.size(), 1u);

  verses.resize(40);
  verses.back().text = "Praise the new name.";
  ASSERT_EQ(Build(verses, "Bible-Books.pdb", 512), path);
  std::vector<std::string> fewer = List(path, "name", 0);
  ASSERT_EQ(fewer.size(), 40u);
  EXPECT_EQ(fewer.back(), "Ex 1:10..name. ");
  EXPECT_EQ(messages.boxes.size(), 1u);
  FailNthDeviceRead(1);  // the first search of the new file kept nothing
  EXPECT_EQ(List(path, "name", 0), std::vector<std::string>{"FAIL"});
  FailNthDeviceRead(0);
  EXPECT_EQ(messages.boxes.size(), 2u);
}

TEST_F(IndexedSearchTest, FindFirstAndFindNext) {
  std::string path = Build(kVerses, "Small.pdb");
  ASSERT_EQ(OpenBible(path.c_str(), "bible", 0, 0), 0);
  MessageRecorder messages;
  SetSearch("names", 0);
  ASSERT_EQ(Find(), FindOutcome::IndexedHit);
  EXPECT_EQ(readerState.HighlightFind, 1);
  EXPECT_EQ(Ref(VerseRef(verseWindow.slots[0].book, verseWindow.slots[0].chapter, verseWindow.slots[0].verse)),
            "Ex 1:1");
  readerState.ShownBook = 2, readerState.ShownChapter = 1, readerState.ShownVerse = 1;
  ASSERT_TRUE(FindNext());
  EXPECT_EQ(Ref(VerseRef(verseWindow.slots[0].book, verseWindow.slots[0].chapter, verseWindow.slots[0].verse)),
            "Ex 1:2");
  readerState.ShownBook = 2, readerState.ShownChapter = 1, readerState.ShownVerse = 2;
  EXPECT_FALSE(FindNext());  // the only further hit is the verse shown
  EXPECT_TRUE(messages.boxes.empty());
}

}  // namespace
