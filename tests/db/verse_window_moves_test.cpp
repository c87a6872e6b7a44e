// Moves of the verse window that must land exactly where a person expects:
// remembered chapter starts, failed go-tos, short verses, chapter lines crossed
// backwards in texts of another book order.
#include <gtest/gtest.h>

#include <algorithm>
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

std::string MakeStream(const std::vector<std::pair<int, int>>& chapters, StreamKind kind) {
  std::string stream;
  for (const FixtureVerse& v : FixtureChapters(chapters)) {
    if (v.verse == 1 && kind != StreamKind::kTagsOnly) stream += BookChapter(v.book, v.chapter);
    if (kind == StreamKind::kPlain) {
      stream += std::to_string(v.verse) + " " + v.text + "\n";
    } else {
      stream += "<v" + std::to_string(v.book) + "." + std::to_string(v.chapter) + "." + std::to_string(v.verse) +
                ">" + v.text + "\n";
    }
  }
  return stream;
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

}  // namespace
