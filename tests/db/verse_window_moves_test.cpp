// Moves of the verse window that must land exactly where a person expects:
// remembered chapter starts, failed go-tos, short verses, chapter lines crossed
// backwards in texts of another book order.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "reader/app/reader_state.h"
#include "reader/db/text_db.h"
#include "reader/db/verse_window.h"
#include "reader/nav/target.h"
#include "reader/refs/verse_ref.h"
#include "support/bible_fixture.h"
#include "support/test_support.h"

// Failures name references as "book:chapter:verse".
void PrintTo(const VerseRef& ref, std::ostream* out) {
  *out << int{ref.book} << ":" << int{ref.chapter} << ":" << int{ref.verse};
}

namespace {

VerseRef Ref(const VerseSlot& slot) { return VerseRef(slot.book, slot.chapter, slot.verse); }

std::string FormatRef(const VerseRef& ref) {
  return std::to_string(ref.book) + ":" + std::to_string(ref.chapter) + ":" + std::to_string(ref.verse);
}

bool GoTo(const char* text) {
  EXPECT_TRUE(SetTargetFromText(text)) << text;
  return GoToTarget();
}

bool GoTo(const VerseRef& ref) {
  readerState.CurrBook = ref.book;
  readerState.CurrChapter = ref.chapter;
  readerState.CurrVerse = ref.verse;
  readerState.refHasBook = 1;
  readerState.refHasChapter = 1;
  return GoToTarget();
}

std::string BookChapter(int book, int chapter) {
  char line[16];
  std::snprintf(line, sizeof line, "bb %02d%03d\n", book, chapter);
  return line;
}

// A text stream of the given chapters: a chapter line, then either plain
// verse lines ("16 ...") or verse tags ("<v43.3.16>...").
enum class StreamKind { kPlain, kChapterLinesAndTags, kTagsOnly };

std::string MakeStream(const std::vector<FixtureVerse>& verses, StreamKind kind) {
  std::string stream;
  int book = 0, chapter = 0;
  for (const FixtureVerse& v : verses) {
    if ((v.book != book || v.chapter != chapter) && kind != StreamKind::kTagsOnly) {
      stream += BookChapter(v.book, v.chapter);
    }
    book = v.book;
    chapter = v.chapter;
    if (kind == StreamKind::kPlain) {
      stream += std::to_string(v.verse) + " " + v.text + "\n";
    } else {
      stream += "<v" + std::to_string(v.book) + "." + std::to_string(v.chapter) + "." + std::to_string(v.verse) +
                ">" + v.text + "\n";
    }
  }
  return stream;
}

std::string MakeStream(const std::vector<std::pair<int, int>>& chapters, StreamKind kind) {
  return MakeStream(FixtureChapters(chapters), kind);
}

struct Landing {
  VerseRef top;
  std::string text;
  bool moved;
};

Landing Land(bool moved) { return {Ref(verseWindow.slots[0]), verseWindow.slots[0].text, moved}; }

class VerseWindowMovesTest : public ::testing::Test {
 protected:
  void SetUp() override { ResetCore(); }
  TempDir dir;
};

// Every go-to lands exactly where the same go-to with nothing remembered
// lands, whatever earlier go-tos and chapter moves have been made, for each
// kind of text the builder writes.
TEST_F(VerseWindowMovesTest, RememberedChapterStartsNeverChangeWhereAGoToLands) {
  const std::vector<std::pair<int, int>> chapters = {{42, 1}, {42, 2}, {42, 3}, {42, 4}, {43, 1}, {43, 2}, {43, 3}};
  struct Kind {
    const char* name;
    StreamKind stream;
    bool zlib;
    int version;
  };
  const Kind kKinds[] = {
      {"plain palmdoc", StreamKind::kPlain, false, 9},
      {"plain zlib v10", StreamKind::kPlain, true, 10},
      {"chapter lines and tags", StreamKind::kChapterLinesAndTags, true, 9},
      {"tags only", StreamKind::kTagsOnly, false, 8},
  };
  std::vector<FixtureVerse> verses = FixtureChapters(chapters);
  for (const Kind& kind : kKinds) {
    SCOPED_TRACE(kind.name);
    ResetCore();
    FixtureOptions options;
    options.recordTextSize = 400;
    options.zlib = kind.zlib;
    options.dbVersion = kind.version;
    std::string path = dir.File(std::string("Moves") + std::to_string(&kind - kKinds) + ".pdb");
    ASSERT_TRUE(WriteFixtureStream(path, MakeStream(chapters, kind.stream), options));
    ASSERT_EQ(OpenBible(path.c_str(), "Moves", 0, 0), 0);

    std::vector<VerseRef> targets;
    for (const FixtureVerse& v : verses) targets.emplace_back(v.book, v.chapter, v.verse);
    std::mt19937 random(7);
    std::shuffle(targets.begin(), targets.end(), random);
    // The case the review met: John 1:1, then Luke 3:2.
    targets.insert(targets.begin(), {VerseRef(43, 1, 1), VerseRef(42, 3, 2)});

    for (const VerseRef& target : targets) {
      Landing remembered = Land(GoTo(target));
      ForgetChapterStarts();
      Landing fresh = Land(GoTo(target));
      ASSERT_EQ(remembered.top, fresh.top) << "go-to " << FormatRef(target);
      ASSERT_EQ(remembered.text, fresh.text) << "go-to " << FormatRef(target);
      ASSERT_EQ(remembered.moved, fresh.moved);
      EXPECT_EQ(fresh.top, target);

      // The chapter before, with and without what the go-tos remembered.
      GoToChapterRelative(-1);
      Landing back = Land(true);
      ForgetChapterStarts();
      GoTo(target);
      ForgetChapterStarts();
      GoToChapterRelative(-1);
      ASSERT_EQ(back.top, Ref(verseWindow.slots[0])) << "chapter back from " << FormatRef(target);
      ASSERT_EQ(back.text, verseWindow.slots[0].text);
    }
  }
}

// A go-to past the end of the text changes no position: the window, the
// place the relative moves start from and a Bible opened next keep the verse
// that was shown.
TEST_F(VerseWindowMovesTest, FailedGoToKeepsThePlaceShown) {
  const std::vector<std::pair<int, int>> chapters = {{43, 3}, {43, 4}, {66, 21}, {66, 22}};
  FixtureOptions options;
  options.recordTextSize = 500;
  std::string first = dir.File("Kjv.pdb");
  std::string second = dir.File("Web.pdb");
  ASSERT_TRUE(WriteFixtureBible(first, FixtureChapters(chapters), options));
  ASSERT_TRUE(WriteFixtureBible(second, FixtureChapters(chapters), options));
  ASSERT_EQ(OpenBible(first.c_str(), "KJV", 0, 0), 0);
  ASSERT_TRUE(GoTo("John 3:16"));

  EXPECT_FALSE(GoTo("Rev 22:30"));
  EXPECT_EQ(currentRef, VerseRef(43, 3, 16));
  EXPECT_EQ(Ref(verseWindow.slots[0]), VerseRef(43, 3, 16));
  EXPECT_EQ(Ref(verseWindow.slots[11]), VerseRef(43, 3, 27));

  ScrollVerses(1);
  EXPECT_EQ(currentRef, VerseRef(43, 3, 17));
  EXPECT_EQ(Ref(verseWindow.slots[11]), VerseRef(43, 3, 28)) << "reading goes on after the window";
  EXPECT_STREQ(verseWindow.slots[11].text, "28 Verse 43.3.28 of the fixture text.\n");

  EXPECT_FALSE(GoTo("Rev 22:30"));
  GoToChapterRelative(1);
  EXPECT_EQ(currentRef, VerseRef(43, 4, 1));

  EXPECT_FALSE(GoTo("Rev 22:30"));
  ASSERT_EQ(OpenBible(second.c_str(), "WEB", 0, 0), 0);
  EXPECT_EQ(currentRef, VerseRef(43, 4, 1));
}

// An empty or one-word verse is a verse: only the real end of the text stops
// forward moves and asks for another verse.
TEST_F(VerseWindowMovesTest, ShortVersesNeverEndTheText) {
  std::string stream = BookChapter(1, 1);
  for (int v = 1; v <= 31; ++v) {
    if (v == 7) stream += "7 \n";
    else if (v == 8) stream += "8 Amen.\n";
    else stream += std::to_string(v) + " Verse " + std::to_string(v) + " of the first chapter.\n";
  }
  stream += BookChapter(1, 2);
  for (int v = 1; v <= 25; ++v) stream += std::to_string(v) + " Verse " + std::to_string(v) + " of chapter two.\n";
  stream += BookChapter(2, 1);
  for (int v = 1; v <= 22; ++v) stream += std::to_string(v) + " Verse " + std::to_string(v) + " of Exodus.\n";
  std::string path = dir.File("Short.pdb");
  FixtureOptions options;
  options.recordTextSize = 600;
  ASSERT_TRUE(WriteFixtureStream(path, stream, options));
  ASSERT_EQ(OpenBible(path.c_str(), "Short", 0, 0), 0);

  for (int top : {6, 7}) {
    ASSERT_TRUE(GoTo(VerseRef(1, 1, top)));
    EXPECT_FALSE(windowAtEndOfText) << "top " << top;
    EXPECT_EQ(std::string(readerState.ChapterText).find("Please choose"), std::string::npos) << "top " << top;
    ScrollVerses(1);
    EXPECT_EQ(currentRef, VerseRef(1, 1, top + 1));
  }
  ASSERT_TRUE(GoTo(VerseRef(1, 1, 6)));
  ScrollVerses(3);
  EXPECT_EQ(currentRef, VerseRef(1, 1, 9));
  ASSERT_TRUE(GoTo(VerseRef(1, 1, 6)));
  GoToChapterRelative(1);
  EXPECT_EQ(currentRef, VerseRef(1, 2, 1));
  ASSERT_TRUE(GoTo(VerseRef(1, 1, 7)));
  GoToBookRelative(1);
  EXPECT_EQ(currentRef, VerseRef(2, 1, 1));

  // The real end still stops.
  ASSERT_TRUE(GoTo(VerseRef(2, 1, 22)));
  EXPECT_TRUE(windowAtEndOfText);
  ScrollVerses(1);
  GoToChapterRelative(1);
  GoToBookRelative(1);
  EXPECT_EQ(currentRef, VerseRef(2, 1, 22));
}

// Scrolling back across a chapter line labels the verse above it with the
// chapter the text itself gives, not with the book before in the canon.
TEST_F(VerseWindowMovesTest, ScrollingBackAcrossAChapterLineTakesTheTextsOwnChapter) {
  struct Case {
    const char* name;
    std::vector<std::pair<int, int>> chapters;
    VerseRef from, wanted;
  };
  const Case kCases[] = {
      {"Nehemiah then Tobit", {{16, 12}, {16, 13}, {67, 1}, {67, 2}}, {67, 1, 1}, {16, 13, 31}},
      {"books missing", {{40, 27}, {40, 28}, {45, 1}, {45, 2}}, {45, 1, 1}, {40, 28, 20}},
      {"a long chapter before", {{19, 118}, {19, 119}, {19, 120}}, {19, 120, 1}, {19, 119, 176}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    ResetCore();
    std::string path = dir.File(std::string("Order") + std::to_string(&c - kCases) + ".pdb");
    FixtureOptions options;
    options.recordTextSize = 700;
    ASSERT_TRUE(WriteFixtureBible(path, FixtureChapters(c.chapters), options));
    ASSERT_EQ(OpenBible(path.c_str(), "Order", 0, 0), 0);
    ASSERT_TRUE(GoTo(c.from));
    ASSERT_EQ(currentRef, c.from);
    ScrollVerses(-1);
    EXPECT_EQ(currentRef, c.wanted);
    EXPECT_EQ(Ref(verseWindow.slots[0]), c.wanted);
    EXPECT_EQ(Ref(verseWindow.slots[1]), c.from);
    ScrollVerses(-1);
    EXPECT_EQ(currentRef, VerseRef(c.wanted.book, c.wanted.chapter, c.wanted.verse - 1));
    ScrollVerses(2);
    EXPECT_EQ(currentRef, c.from);
  }
}

// The kinds of line text a partial Bible comes in.
struct TextKind {
  const char* name;
  StreamKind stream;
  bool zlib;
  int version;
};
const TextKind kTextKinds[] = {
    {"plain", StreamKind::kPlain, true, 9},
    {"chapter lines and tags", StreamKind::kChapterLinesAndTags, false, 10},
    {"tags only", StreamKind::kTagsOnly, true, 8},
};

// A Bible of the New Testament with some Psalms and Proverbs: chapter and book
// steps go to the nearest chapter or book the text holds, in both directions,
// also when the window already shows the next chapter's first line.
TEST_F(VerseWindowMovesTest, PartialTextsStepToTheNearestChapterAndBookHeld) {
  const std::vector<std::pair<int, int>> chapters = {{19, 1},  {19, 2},  {19, 119}, {19, 150}, {20, 30}, {20, 31},
                                                     {40, 1},  {40, 2},  {40, 3},   {41, 1},   {66, 22}};
  const int last = static_cast<int>(chapters.size()) - 1;
  auto start = [&](int i) { return VerseRef(chapters[i].first, chapters[i].second, 1); };
  // The first chapter held of the book after (or before) chapter i's book.
  auto bookStep = [&](int i, int n) {
    int j = i;
    if (n > 0) {
      while (j <= last && chapters[j].first == chapters[i].first) ++j;
      return j <= last ? j : -1;
    }
    while (j >= 0 && chapters[j].first == chapters[i].first) --j;
    if (j < 0) return 0;  // before the first book: the text's first verse
    while (j > 0 && chapters[j - 1].first == chapters[j].first) --j;
    return j;
  };
  for (const TextKind& kind : kTextKinds) {
    SCOPED_TRACE(kind.name);
    ResetCore();
    FixtureOptions options;
    options.recordTextSize = 900;
    options.zlib = kind.zlib;
    options.dbVersion = kind.version;
    std::string path = dir.File(std::string("Partial") + std::to_string(&kind - kTextKinds) + ".pdb");
    ASSERT_TRUE(WriteFixtureStream(path, MakeStream(chapters, kind.stream), options));
    ASSERT_EQ(OpenBible(path.c_str(), "Partial", 0, 0), 0);

    ASSERT_TRUE(GoTo("Ps 120:1"));
    EXPECT_EQ(currentRef, VerseRef(19, 150, 1)) << "the chapter that follows";

    for (int i = 0; i <= last; ++i) {
      const int count = GetVerseCount(start(i));
      for (int verse : {1, count / 2 + 1, count - 6, count}) {
        if (verse < 1) continue;
        const VerseRef from(chapters[i].first, chapters[i].second, verse);
        const bool textEnd = i == last && verse == count;
        struct Step {
          const char* name;
          bool (*move)(int);
          int n;
          VerseRef want;
        };
        int nextBook = bookStep(i, 1), previousBook = bookStep(i, -1);
        const Step steps[] = {
            {"next chapter", GoToChapterRelative, 1, textEnd ? from : i < last ? start(i + 1) : start(0)},
            {"previous chapter", GoToChapterRelative, -1, i > 0 ? start(i - 1) : start(0)},
            {"next book", GoToBookRelative, 1, textEnd ? from : nextBook >= 0 ? start(nextBook) : start(0)},
            {"previous book", GoToBookRelative, -1, start(previousBook)},
        };
        for (const Step& step : steps) {
          ASSERT_TRUE(GoTo(from));
          bool moved = step.move(step.n);
          EXPECT_EQ(currentRef, step.want) << step.name << " from " << FormatRef(from);
          EXPECT_EQ(Ref(verseWindow.slots[0]), step.want) << step.name << " from " << FormatRef(from);
          EXPECT_EQ(moved, step.want != from) << step.name << " from " << FormatRef(from);
        }
      }
    }
  }
}

// A text with gaps: a chapter that starts at verse 2, verses missing one and
// two at a time, a chapter missing. Every step back lands on the verse before
// with its own book and chapter, N steps back undo N steps forward, and the
// window always holds what reading forward from its top gives.
TEST_F(VerseWindowMovesTest, ScrollingBackCrossesGapsAndChaptersThatStartLate) {
  std::vector<FixtureVerse> verses;
  auto add = [&](int book, int chapter, int first, int lastVerse) {
    for (int v = first; v <= lastVerse; ++v) {
      verses.push_back({book, chapter, v,
                        "Verse " + std::to_string(book) + "." + std::to_string(chapter) + "." + std::to_string(v) +
                            " of the fixture text."});
    }
  };
  add(1, 1, 1, 5);
  add(1, 2, 2, 4);
  add(1, 3, 1, 5);
  add(1, 3, 8, 12);
  add(1, 3, 14, 20);
  add(1, 4, 3, 3);
  add(1, 6, 1, 4);
  add(2, 1, 2, 9);
  const int count = static_cast<int>(verses.size());
  auto want = [&](int k) { return VerseRef(verses[k].book, verses[k].chapter, verses[k].verse); };
  for (const TextKind& kind : kTextKinds) {
    SCOPED_TRACE(kind.name);
    ResetCore();
    FixtureOptions options;
    options.recordTextSize = 160;
    options.zlib = kind.zlib;
    options.dbVersion = kind.version;
    std::string path = dir.File(std::string("Gaps") + std::to_string(&kind - kTextKinds) + ".pdb");
    ASSERT_TRUE(WriteFixtureStream(path, MakeStream(verses, kind.stream), options));
    ASSERT_EQ(OpenBible(path.c_str(), "Gaps", 0, 0), 0);
    auto expectWindowAt = [&](int k, const std::string& what) {
      ASSERT_EQ(currentRef, want(k)) << what;
      for (int i = 0; i < kWindowSlots && k + i < count; ++i) {
        ASSERT_EQ(Ref(verseWindow.slots[i]), want(k + i)) << what << ", slot " << i;
        std::string text = verseWindow.slots[i].text;
        ASSERT_NE(text.find(verses[k + i].text), std::string::npos) << what << ", slot " << i;
      }
    };

    ASSERT_TRUE(GoTo(want(count - 1)));
    for (int k = count - 1; k > 0; --k) {
      ScrollVerses(-1);
      expectWindowAt(k - 1, "one back from " + FormatRef(want(k)));
    }
    ScrollVerses(-1);
    expectWindowAt(0, "nothing before the first verse");

    for (int k = 0; k < count; ++k) {
      for (int n : {2, 5, 12}) {
        ASSERT_TRUE(GoTo(want(k)));
        ScrollVerses(-n);
        expectWindowAt(std::max(0, k - n), std::to_string(n) + " back from " + FormatRef(want(k)));
        if (k + n < count) {
          ASSERT_TRUE(GoTo(want(k)));
          ScrollVerses(n);
          expectWindowAt(k + n, std::to_string(n) + " on from " + FormatRef(want(k)));
          ScrollVerses(-n);
          expectWindowAt(k, std::to_string(n) + " on and back from " + FormatRef(want(k)));
        }
      }
    }

    // Chapter steps over the chapter that starts at verse 2 and the one missing.
    ASSERT_TRUE(GoTo(VerseRef(1, 1, 3)));
    EXPECT_TRUE(GoToChapterRelative(1));
    EXPECT_EQ(currentRef, VerseRef(1, 2, 2));
    ASSERT_TRUE(GoTo(VerseRef(1, 6, 2)));
    EXPECT_TRUE(GoToChapterRelative(-1));
    EXPECT_EQ(currentRef, VerseRef(1, 4, 3));
    EXPECT_TRUE(GoToChapterRelative(1));
    EXPECT_EQ(currentRef, VerseRef(1, 6, 1));
  }
}

// The demo device's Bibles, whole: reading forward gives each text's verses
// in order; a go-to to every one of them lands on it, a step back from every
// one lands on the one before, and chapter steps land on the chapter's start
// as a go-to there does. (VELLICOR_DEMO_DEVICE names the device.)
TEST_F(VerseWindowMovesTest, DemoBiblesLandOnEveryVerse) {
  const char* device = std::getenv("VELLICOR_DEMO_DEVICE");
  if (!device || !*device) GTEST_SKIP() << "VELLICOR_DEMO_DEVICE is not set";
  const std::string folder = std::string(device) + "/My Documents/Bible/";
  if (!std::filesystem::exists(folder + "KjvBible.pdb")) GTEST_SKIP() << "no demo Bibles in " << folder;
  MessageRecorder messages;
  struct Demo {
    const char* file;
    int every;  // how many of the verses are gone to and stepped back from
  };
  const Demo kDemos[] = {{"KjvBible.pdb", 1}, {"WebBible.pdb", 1}, {"SpaRV1909.pdb", 1}, {"KjvLex.pdb", 1},
                         {"Bible-KJV.pdb", 37}};
  for (const Demo& demo : kDemos) {
    SCOPED_TRACE(demo.file);
    ResetCore();
    std::string path = folder + demo.file;
    ASSERT_EQ(OpenBible(path.c_str(), "demo", 0, 0), 0);
    ASSERT_TRUE(GoTo(VerseRef(1, 1, 1)));
    std::vector<Landing> verses;
    while (true) {
      verses.push_back(Land(true));
      VerseRef before = currentRef;
      ScrollVerses(1);
      if (currentRef == before) break;
    }
    ASSERT_GT(verses.size(), 31000u);
    EXPECT_TRUE(windowAtEndOfText);

    for (size_t k = 0; k < verses.size(); k += demo.every) {
      const VerseRef ref = verses[k].top;
      Landing landed = Land(GoTo(ref));
      ASSERT_EQ(landed.top, ref) << "go-to " << FormatRef(ref);
      ASSERT_EQ(landed.text, verses[k].text) << "go-to " << FormatRef(ref);
      if (k == 0) continue;
      ScrollVerses(-1);
      ASSERT_EQ(Ref(verseWindow.slots[0]), verses[k - 1].top) << "back from " << FormatRef(ref);
      ASSERT_EQ(verseWindow.slots[0].text, verses[k - 1].text) << "back from " << FormatRef(ref);
    }

    // Chapter steps, from each chapter's start and from its last verses (the
    // next chapter's line then lies inside the window).
    std::vector<size_t> starts;
    for (size_t k = 0; k < verses.size(); ++k) {
      if (k == 0 || verses[k].top.chapter != verses[k - 1].top.chapter || verses[k].top.book != verses[k - 1].top.book) {
        starts.push_back(k);
      }
    }
    for (size_t c = 0; c + 1 < starts.size(); c += demo.every) {
      const VerseRef start = verses[starts[c]].top, next = verses[starts[c + 1]].top;
      for (size_t from : {starts[c], starts[c + 1] - 1, std::max(starts[c], starts[c + 1] - 3)}) {
        ASSERT_TRUE(GoTo(verses[from].top));
        GoToChapterRelative(1);
        ASSERT_EQ(currentRef, next) << "next chapter from " << FormatRef(verses[from].top);
      }
      GoToChapterRelative(-1);
      ASSERT_EQ(currentRef, start) << "previous chapter from " << FormatRef(next);
    }
  }
  EXPECT_TRUE(messages.boxes.empty());
}

}  // namespace
