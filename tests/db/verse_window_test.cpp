/*
 * Tests the verse window: which verses its slots hold, and in what order, after opening, jumping
 * and scrolling. A test writes a Bible file into a temporary folder, opens it with OpenBible,
 * moves with GoTo, ScrollVerses or the chapter and book steps, then checks the result. The reader
 * keeps its position, window and chapter text in globals such as currentRef, verseWindow and
 * readerState, so SetUp resets them before a test builds its file. Expected verses are computed
 * from the same chapter list the file was built from.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "reader/app/reader_state.h"
#include "reader/db/text_db.h"
#include "reader/db/verse_window.h"
#include "reader/nav/target.h"
#include "support/bible_fixture.h"
#include "support/test_support.h"

namespace {

VerseRef Ref(const VerseSlot& slot) { return VerseRef(slot.book, slot.chapter, slot.verse); }

// The text names its own book, chapter and verse, so a slot showing the wrong verse cannot match
// by chance. For 43, 3, 16 it gives "16 Verse 43.3.16 of the fixture text."
std::string VerseText(int b, int c, int v) {
  return std::to_string(v) + " Verse " + std::to_string(b) + "." + std::to_string(c) + "." + std::to_string(v) +
         " of the fixture text.";
}

// The gaps matter as much as the entries: Exodus, Acts and John 1-2 are absent, and tests below
// rely on that. Adding a chapter here changes what several of them expect.
const std::vector<std::pair<int, int>> kChapters = {{1, 1},   {1, 2},  {1, 3},   {19, 22}, {19, 23},
                                                    {43, 3},  {43, 4}, {66, 21}, {66, 22}};

class VerseWindowTest : public ::testing::Test {
 protected:
  void SetUp() override { ResetCore(); }

  // Genesis 1-3, Psalms 22-23, John 3-4, Revelation 21-22; small records so
  // that chapters and verses cross record boundaries.
  std::string MakeBible(const std::string& name, FixtureOptions options = {}) {
    // The value 4096 is taken to mean that the caller chose no size. Other sizes, such as the 300
    // used further down, pass through unchanged.
    if (options.recordTextSize == 4096) options.recordTextSize = 700;
    std::string path = dir.File(name);
    WriteFixtureBible(path, FixtureChapters(kChapters), options);
    return path;
  }

  bool GoTo(const char* text) {
    // A failed parse is recorded but does not stop the helper, so GoToTarget still runs. The
    // return value tells only whether the move succeeded.
    EXPECT_TRUE(SetTargetFromText(text)) << text;
    return GoToTarget();
  }

  // The window shows the text's verses in order from `first`.
  void ExpectWindowFrom(VerseRef first) {
    std::vector<FixtureVerse> all = FixtureChapters(kChapters);
    size_t k = 0;
    while (k < all.size() && VerseRef(all[k].book, all[k].chapter, all[k].verse) != first) ++k;
    // A start verse that the fixture lacks ends this helper at once, before all[k] could be read
    // past the end. The calling test itself carries on.
    ASSERT_LT(k, all.size());
    for (int i = 0; i < kWindowSlots; ++i, ++k) {
      const VerseSlot& slot = verseWindow.slots[i];
      // Once the verses run out, the remaining slots must hold a single blank. From Revelation
      // 22:15, verses 15 to 21 fill slots 0 to 6 and the slots after them are blank.
      if (k >= all.size()) {
        EXPECT_STREQ(slot.text, " ") << "slot " << i << " after the end of the text";
        continue;
      }
      VerseRef want(all[k].book, all[k].chapter, all[k].verse);
      EXPECT_EQ(Ref(slot), want) << "slot " << i;
      std::string text = slot.text;
      EXPECT_EQ(text, VerseText(want.book, want.chapter, want.verse) + "\n") << "slot " << i;
    }
  }

  TempDir dir;
};

TEST_F(VerseWindowTest, OpensAtGenesisOneOne) {
  std::string path = MakeBible("Kjv.pdb");
  ASSERT_EQ(OpenBible(path.c_str(), "KJV", 0, 0), 0);
  ExpectWindowFrom(VerseRef(1, 1, 1));
  EXPECT_EQ(Ref(verseWindow.slots[0]), currentRef);
  std::string text = readerState.ChapterText;
  // Searching backwards from position 0 can match only at the start, so this is a prefix test. The
  // chapter text separates verses with a carriage return and line feed, while the slots end in a
  // line feed alone.
  EXPECT_EQ(text.rfind(VerseText(1, 1, 1) + "\r\n" + VerseText(1, 1, 2) + "\r\n", 0), 0u) << text;
}

TEST_F(VerseWindowTest, GoToTargetLandsOnTheVerse) {
  std::string path = MakeBible("Kjv.pdb");
  ASSERT_EQ(OpenBible(path.c_str(), "KJV", 0, 0), 0);
  struct Case {
    const char* target;
    VerseRef top;
  };
  const Case kCases[] = {
      {"John 3:16", {43, 3, 16}},
      {"Gen 1:31", {1, 1, 31}},
      {"Gen 2:1", {1, 2, 1}},
      {"Ps 23:1", {19, 23, 1}},
      {"Gen 1:40", {1, 2, 1}},     // beyond the chapter's last verse: the next chapter
      {"Rev 22:15", {66, 22, 15}},
      {"Ps 22:31", {19, 22, 31}},  // the last verse before a chapter line
  };
  // The Bible stays open between cases, so a jump starts where the previous one landed. The table
  // therefore covers moves backwards as well as forwards.
  for (const Case& c : kCases) {
    ASSERT_TRUE(GoTo(c.target)) << c.target;
    ExpectWindowFrom(c.top);
    EXPECT_EQ(currentRef, c.top) << c.target;
  }
}

TEST_F(VerseWindowTest, TargetMissingFromTheTextShowsWhatFollows) {
  std::string path = MakeBible("Kjv.pdb");
  ASSERT_EQ(OpenBible(path.c_str(), "KJV", 0, 0), 0);
  EXPECT_FALSE(GoTo("Exod 3:4")) << "no chapter index entry: no move";
  ExpectWindowFrom(VerseRef(1, 1, 1));
}

// Typed numbers past a byte are past every chapter's end or every book's
// last chapter: they never wrap round to a small number.
TEST_F(VerseWindowTest, TypedNumbersPastAByteNeverWrap) {
  std::string path = MakeBible("Kjv.pdb");
  ASSERT_EQ(OpenBible(path.c_str(), "KJV", 0, 0), 0);
  struct Case {
    const char* text;
    bool moves;
    VerseRef want;
  };
  // The numbers are picked so that dropping multiples of 256 would give a verse or chapter that
  // exists: 272 would become 16, 287 would become 31, 259 would become 3 and 258 would become 2.
  const Case kCases[] = {
      {"John 3:272", true, {43, 4, 1}},    // not John 3:16
      {"Ps 22:287", true, {19, 23, 1}},    // not Psalm 22:31
      {"John 259:1", false, {1, 1, 5}},    // past John: Acts, which this text lacks; not John 3:1
      {"Gen 258:1", false, {1, 1, 5}},     // Exodus, lacking; not Genesis 2:1
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.text);
    // Starting again from Genesis 1:5 gives a refused move a known place to stay at. It differs
    // from the opening verse 1:1, so falling back to the start of the text would also be noticed.
    ASSERT_TRUE(GoTo("Gen 1:5"));
    EXPECT_EQ(GoTo(c.text), c.moves) << c.text;
    ExpectWindowFrom(c.want);
  }
}

TEST_F(VerseWindowTest, ScrollingForwardAndBack) {
  std::string path = MakeBible("Kjv.pdb");
  ASSERT_EQ(OpenBible(path.c_str(), "KJV", 0, 0), 0);
  ASSERT_TRUE(GoTo("Gen 1:29"));
  ScrollVerses(1);
  ExpectWindowFrom(VerseRef(1, 1, 30));
  ScrollVerses(2);
  ExpectWindowFrom(VerseRef(1, 2, 1)) ;
  ScrollVerses(-1);
  ExpectWindowFrom(VerseRef(1, 1, 31));  // back across the chapter line, labelled chapter 1
  ScrollVerses(-1);
  ExpectWindowFrom(VerseRef(1, 1, 30));
  // A step of several verses back in one call must land where the same number of single steps
  // would: 30 less 3 is 27.
  ScrollVerses(-3);
  ExpectWindowFrom(VerseRef(1, 1, 27));
}

TEST_F(VerseWindowTest, ScrollingBackWalksEveryVerseAcrossRecords) {
  FixtureOptions options;
  options.recordTextSize = 300;
  options.zlib = false;
  std::string path = MakeBible("Small.pdb", options);
  ASSERT_EQ(OpenBible(path.c_str(), "KJV", 0, 0), 0);
  ASSERT_TRUE(GoTo("Gen 3:24"));
  VerseRef want(1, 3, 24);
  // Genesis 1 to 3 have 31, 25 and 24 verses, so 3:24 is the 80th verse and 79 steps back reach
  // 1:1.
  for (int step = 0; step < 79; ++step) {
    ASSERT_EQ(currentRef, want) << "step " << step;
    ScrollVerses(-1);
    if (want.verse > 1) {
      want.verse--;
    } else {
      want.chapter--;
      // The count must be read after the chapter has gone down, since it is the earlier chapter's
      // last verse that is wanted: from 3:1 the next expected verse is 2:25.
      want.verse = static_cast<uint8_t>(GetVerseCount(want));
    }
  }
  EXPECT_EQ(currentRef, VerseRef(1, 1, 1));
  ScrollVerses(-1);
  EXPECT_EQ(currentRef, VerseRef(1, 1, 1)) << "nothing before Genesis 1:1";
  ExpectWindowFrom(VerseRef(1, 1, 1));
}

TEST_F(VerseWindowTest, ScrollingBackFromPsalmTwentyThree) {
  std::string path = MakeBible("Kjv.pdb");
  ASSERT_EQ(OpenBible(path.c_str(), "KJV", 0, 0), 0);
  ASSERT_TRUE(GoTo("Ps 23:1"));
  ScrollVerses(-1);

  EXPECT_EQ(currentRef, VerseRef(19, 22, 31));
  ExpectWindowFrom(VerseRef(19, 22, 31));
}

TEST_F(VerseWindowTest, EndOfTextStopsForwardMoves) {
  std::string path = MakeBible("Kjv.pdb");
  ASSERT_EQ(OpenBible(path.c_str(), "KJV", 0, 0), 0);
  ASSERT_TRUE(GoTo("Rev 22:21"));
  EXPECT_EQ(currentRef, VerseRef(66, 22, 21));
  EXPECT_TRUE(windowAtEndOfText);
  std::string text = readerState.ChapterText;
  EXPECT_NE(text.find(" Please choose a verse contained in this database. \n"), std::string::npos) << text;
  // Slot 1 lies past the last verse and holds only filler, so its composed length stays tiny.
  EXPECT_LT(verseWindow.slots[1].composedLength, 4);
  ScrollVerses(1);
  EXPECT_EQ(currentRef, VerseRef(66, 22, 21));
  GoToChapterRelative(1);
  EXPECT_EQ(currentRef, VerseRef(66, 22, 21));
  ASSERT_TRUE(GoTo("Rev 22:15"));
  ScrollVerses(1);
  ExpectWindowFrom(VerseRef(66, 22, 16));
  // Verses 16 to 21 fill six slots and the rest are blank, yet the flag is false. Blank slots
  // alone do not mean the window is at the end; it was set above with the last verse in the top
  // slot.
  EXPECT_FALSE(windowAtEndOfText);
}

TEST_F(VerseWindowTest, ChapterAndBookSteps) {
  std::string path = MakeBible("Kjv.pdb");
  ASSERT_EQ(OpenBible(path.c_str(), "KJV", 0, 0), 0);
  GoToChapterRelative(1);
  EXPECT_EQ(currentRef, VerseRef(1, 2, 1));
  GoToChapterRelative(1);
  EXPECT_EQ(currentRef, VerseRef(1, 3, 1));
  GoToChapterRelative(-2);
  EXPECT_EQ(currentRef, VerseRef(1, 1, 1));
  ASSERT_TRUE(GoTo("John 3:5"));
  GoToChapterRelative(1);
  EXPECT_EQ(currentRef, VerseRef(43, 4, 1));
  // The position is John 4:1 here, so going to the book already shown still moves, back to its
  // first verse in the text.
  GoToBook(43);
  EXPECT_EQ(currentRef, VerseRef(43, 3, 1)) << "John 1 is not in the text: what follows";
  // Book 43 less 42 is book 1. The step counts book numbers, not the books this text happens to
  // hold.
  GoToBookRelative(-42);
  EXPECT_EQ(currentRef, VerseRef(1, 1, 1));
}

TEST_F(VerseWindowTest, SecondBibleOpensAtTheSameVerse) {
  std::string first = MakeBible("Kjv.pdb");
  FixtureOptions options;
  options.zlib = false;
  options.dbVersion = 10;
  std::string second = MakeBible("Web.pdb", options);
  ASSERT_EQ(OpenBible(first.c_str(), "KJV", 0, 0), 0);
  ASSERT_TRUE(GoTo("John 3:16"));
  // No target is set between the two calls, so the verse must carry over from the first Bible
  // although the second file is stored differently.
  ASSERT_EQ(OpenBible(second.c_str(), "WEB", 0, 0), 0);
  EXPECT_EQ(firstTextRecord, 5);
  ExpectWindowFrom(VerseRef(43, 3, 16));
  EXPECT_STREQ(currentDbName, second.c_str());
  std::string folder = dir.path();
  EXPECT_STREQ(DbDir, folder.c_str());
}

TEST_F(VerseWindowTest, MissingFileIsRefused) {
  // The recorder has to exist before the call whose message box it is to catch.
  MessageRecorder messages;
  EXPECT_EQ(OpenBible(dir.File("none.pdb").c_str(), "X", 0, 0), -1);
  ASSERT_EQ(messages.boxes.size(), 1u);
  EXPECT_EQ(messages.boxes[0].caption, "Amen...");
  EXPECT_EQ(openTextDb, nullptr);
}

TEST_F(VerseWindowTest, RunOnFormatJoinsVersesWithBlanks) {
  std::string path = MakeBible("Kjv.pdb");
  // The format must be set before opening, because OpenBible already composes the chapter text
  // that is checked below.
  readerState.Format = 1;
  ASSERT_EQ(OpenBible(path.c_str(), "KJV", 0, 0), 0);
  std::string text = readerState.ChapterText;
  EXPECT_EQ(text.find('\r'), std::string::npos);
  EXPECT_EQ(text.rfind(VerseText(1, 1, 1) + " " + VerseText(1, 1, 2) + " ", 0), 0u);
}

TEST_F(VerseWindowTest, TapsAndOffsetsMapToTheirSlot) {
  std::string path = MakeBible("Kjv.pdb");
  for (int format = 0; format <= 1; ++format) {
    // The second format starts from a clean state, so nothing composed in the first pass can
    // satisfy its checks.
    ResetCore();
    readerState.Format = format;
    ASSERT_EQ(OpenBible(path.c_str(), "KJV", 0, 0), 0);
    // Running start of the current slot in the chapter text; the slots follow one another without
    // gaps. If slot 0 adds 36 characters, it is probed at 0 and 35, and slot 1 begins at 36.
    int start = 0;
    for (int i = 0; i < kWindowSlots; ++i) {
      int length = verseWindow.slots[i].appendedLength;
      ASSERT_GT(length, 2);
      for (int offset : {start, start + length - 1}) {
        ASSERT_TRUE(TappedSlotAt(offset)) << offset;
        EXPECT_EQ(tappedSlot, i) << "format " << format << " offset " << offset;
        EXPECT_EQ(tappedOffset, offset - start);
        // Neither result can be -1, so a lookup that returns true without filling them in fails
        // the comparisons.
        int slot = -1, within = -1;
        ASSERT_TRUE(SlotAtTextOffset(offset, &slot, &within));
        EXPECT_EQ(slot, i);
        EXPECT_EQ(within, offset - start);
      }
      start += length;
    }
    // After the loop start equals the total length, so this offset lies beyond the last slot. The
    // refused tap leaves tappedSlot at 12, one past the last index, 11.
    EXPECT_FALSE(TappedSlotAt(start + 5));
    EXPECT_EQ(tappedSlot, 12);
  }
}

TEST_F(VerseWindowTest, TaggedTextScrollsBackThroughAGoTo) {
  // Verses are marked only by tags, with no chapter lines. Chapter 2 comes first so that John 3:1
  // has text before it.
  std::string stream;
  for (int c = 2; c <= 3; ++c) {
    for (int v = 1; v <= 20; ++v) {
      stream += "<v43." + std::to_string(c) + "." + std::to_string(v) + ">Tagged verse " + std::to_string(v) +
                " of chapter " + std::to_string(c) + "\n";
    }
  }
  std::string path = dir.File("Tagged.pdb");
  FixtureOptions options;
  options.recordTextSize = 400;
  ASSERT_TRUE(WriteFixtureStream(path, stream, options));
  ASSERT_EQ(OpenBible(path.c_str(), "Tagged", 0, 0), 0);
  ASSERT_TRUE(GoTo("John 3:16"));
  EXPECT_TRUE(verseTagStyle);
  EXPECT_EQ(currentRef, VerseRef(43, 3, 16));
  // The slot keeps the tag, while the chapter text checked next leaves it out. There the verses
  // are joined by a blank even though the run-on format was not chosen.
  EXPECT_STREQ(verseWindow.slots[0].text, "<v43.3.16>Tagged verse 16 of chapter 3\n");
  std::string text = readerState.ChapterText;
  EXPECT_EQ(text.rfind("Tagged verse 16 of chapter 3 Tagged verse 17", 0), 0u) << "the verse tag is skipped";
  ScrollVerses(-1);
  EXPECT_EQ(currentRef, VerseRef(43, 3, 15));
  ASSERT_TRUE(GoTo("John 3:1"));
  EXPECT_EQ(currentRef, VerseRef(43, 3, 1)) << "verse 1 of a text without chapter lines";
}

TEST_F(VerseWindowTest, UnreadableRecordReportsOnlyAfterTheFirstGoTo) {
  std::string path = MakeBible("Kjv.pdb");
  ASSERT_EQ(OpenBible(path.c_str(), "KJV", 0, 0), 0);
  // Cut the file short: the records of later books are gone.
  std::string bytes = ReadFileBytes(path);
  // The Bible is still open, so the damage meets a reader that has already loaded from the file.
  WriteFileBytes(path, bytes.substr(0, bytes.size() / 2));
  MessageRecorder messages;
  EXPECT_FALSE(GoTo("Rev 22:1"));
  bool sawNotFound = false;
  // Other boxes may appear as well, so the list is searched by caption instead of relying on a
  // position or count.
  for (const RecordedBox& box : messages.boxes) {
    if (box.caption == "Oops") {
      sawNotFound = true;
      EXPECT_EQ(box.text, "  cannot find verse... Rev 22:1");
    }
  }
  EXPECT_TRUE(sawNotFound);
}

}  // namespace

namespace {

TEST_F(VerseWindowTest, ReplacedFileIsReadAfresh) {
  std::string path = MakeBible("Kjv.pdb");
  ASSERT_EQ(OpenBible(path.c_str(), "KJV", 0, 0), 0);
  ASSERT_TRUE(GoTo("John 3:16"));
  // Moving away makes the later jump to John a real move back to text that was read before the
  // file changed.
  ASSERT_TRUE(GoTo("Gen 2:3"));
  // The same file replaced by another edition while it is open: earlier reads
  // of it must not be shown again.
  std::vector<FixtureVerse> verses = FixtureChapters(kChapters);
  for (FixtureVerse& v : verses) v.text = "Revised " + v.text;
  FixtureOptions options;
  // A size other than the usual 700 also shifts the record boundaries, so remembered positions
  // would be as wrong as remembered text.
  options.recordTextSize = 500;
  ASSERT_TRUE(WriteFixtureBible(path, verses, options));
  ASSERT_TRUE(GoTo("John 3:16"));
  EXPECT_EQ(currentRef, VerseRef(43, 3, 16));
  EXPECT_STREQ(verseWindow.slots[0].text, "16 Revised Verse 43.3.16 of the fixture text.\n");
}

}  // namespace
