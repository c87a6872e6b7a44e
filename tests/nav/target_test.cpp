/*
 * Checks how the reader's target and shown position are set from text and kept within the open
 * books. SetTargetFromText parses a typed reference into the Curr fields and the refHas flags,
 * NormalizeTarget moves a target that lies outside firstBook to lastBook or past a book's
 * chapters, and ShownFromLabel updates the Shown fields from the start of a displayed line. They
 * all work on the global readerState and book bounds, so each case sets the fields it depends on
 * first.
 */
#include <gtest/gtest.h>

#include "reader/app/reader_state.h"
#include "reader/db/text_db.h"
#include "reader/nav/target.h"
#include "support/test_support.h"

namespace {

class TargetTest : public ::testing::Test {
 protected:
  void SetUp() override { ResetCore(); }
  ReaderState& s = readerState;
};

TEST_F(TargetTest, FirstResetClearsTargetOnce) {
  EXPECT_EQ(s.CurrBook, 1);
  ResetTargetFlags();
  EXPECT_EQ(s.CurrBook, 0);
  EXPECT_EQ(s.refHasBook, 0);
  s.CurrBook = 43;
  ResetTargetFlags();
  EXPECT_EQ(s.CurrBook, 43) << "only the first reset of a run clears the target";
}

TEST_F(TargetTest, SetTargetFromTextAcceptsReferences) {
  MessageRecorder messages;
  ASSERT_TRUE(SetTargetFromText("John 3:16"));
  EXPECT_EQ(s.CurrBook, 43);
  EXPECT_EQ(s.CurrChapter, 3);
  EXPECT_EQ(s.CurrVerse, 16);
  EXPECT_EQ(s.refHasBook + s.refHasChapter + s.refHasVerse, 3);
  EXPECT_TRUE(messages.boxes.empty());
}

TEST_F(TargetTest, SetTargetFromTextRefusals) {
  // A reference needs letters and a number, so "316" and "Genesis" both fail. A "<" or "("
  // anywhere also refuses the text, even where the rest would do, as in "a<b 1". Refusals raise no
  // message box.
  const char* kRefused[] = {"316", " 3 16 ", "", "<v43.3.16>", "(see 3:16)", "Genesis", "a<b 1", "a(b 1"};
  for (const char* text : kRefused) {
    MessageRecorder messages;
    s.CurrBook = 5;
    EXPECT_FALSE(SetTargetFromText(text)) << text;
    EXPECT_EQ(s.refHasBook, 0) << text;
    EXPECT_TRUE(messages.boxes.empty()) << text;
  }
}

TEST_F(TargetTest, UnknownBookReportsAndLandsOnGenesis) {
  MessageRecorder messages;
  s.CurrBook = 43;
  // An unknown name still counts as accepted: the call returns true, reports the name and drops
  // the 5:2 in favour of 1:1:1. The message shows the text with its blank removed.
  ASSERT_TRUE(SetTargetFromText("xyz 5:2"));
  EXPECT_EQ(s.CurrBook, 1);
  EXPECT_EQ(s.CurrChapter, 1);
  EXPECT_EQ(s.CurrVerse, 1);
  ASSERT_EQ(messages.boxes.size(), 1u);
  EXPECT_EQ(messages.boxes[0].caption, "Oops...");
  EXPECT_EQ(messages.boxes[0].text, "Cannot determine the book name from xyz5:2");
}

TEST_F(TargetTest, NormalizeTargetAcrossBookBoundaries) {
  struct Case {
    const char* name;
    int first, last;
    int book, chapter, verse;
    int wantBook, wantChapter, wantVerse;
  };
  // Book 43 has 21 chapters, so chapter 22 becomes chapter 1 of book 44. Chapter 0 goes to the
  // last chapter of the book before, 28 for book 40, except in the first book, where it becomes
  // chapter 1. Verses are not checked against the chapter, so 99 stays.
  const Case kCases[] = {
      {"past last chapter", 40, 66, 43, 22, 1, 44, 1, 1},
      {"past last book wraps", 40, 66, 66, 23, 1, 40, 1, 1},
      {"chapter 0 of first book", 40, 66, 40, 0, 5, 40, 1, 1},
      {"chapter 0 steps back", 40, 66, 41, 0, 5, 40, 28, 1},
      {"book beyond last", 40, 66, 67, 1, 1, 40, 1, 1},
      {"verse left alone", 1, 66, 43, 3, 99, 43, 3, 99},
      {"zero bounds repaired", 0, 0, 19, 151, 1, 20, 1, 1},
  };
  for (const Case& c : kCases) {
    firstBook = c.first;
    lastBook = c.last;
    s.CurrBook = c.book;
    s.CurrChapter = c.chapter;
    s.CurrVerse = c.verse;
    NormalizeTarget();
    EXPECT_EQ(s.CurrBook, c.wantBook) << c.name;
    EXPECT_EQ(s.CurrChapter, c.wantChapter) << c.name;
    EXPECT_EQ(s.CurrVerse, c.wantVerse) << c.name;
  }
  // The bounds still hold what the last row left: a last book of 0 was stored back as 84.
  EXPECT_EQ(firstBook, 40) << "a first book of 0 is stored back as 40";
  EXPECT_EQ(lastBook, 84);
}

TEST_F(TargetTest, ShownFromLabelKeepsUnspecifiedFields) {
  s.ShownBook = 43;
  s.ShownChapter = 3;
  s.ShownVerse = 16;
  ShownFromLabel("17 For God sent not his Son");
  EXPECT_EQ(s.ShownVerse, 17);
  EXPECT_EQ(s.ShownBook, 43);
  ShownFromLabel("<v45.8.28>And we know");
  EXPECT_EQ(s.ShownBook, 45);
  EXPECT_EQ(s.ShownChapter, 8);
  EXPECT_EQ(s.ShownVerse, 28);
  // The digits are two for the book and three for the chapter: 19 and 023. The verse 28 comes from
  // the call before.
  ShownFromLabel("bb 19023");
  EXPECT_EQ(s.ShownBook, 19);
  EXPECT_EQ(s.ShownChapter, 23);
  EXPECT_EQ(s.ShownVerse, 28) << "a chapter line never makes the shown verse 0";
}

// A word-index text labels a chapter's first verse "C:1" and the others by
// number; line-format lines begin with the verse number alone.
TEST_F(TargetTest, ShownFromLabelReadsChapterAndVerseLabels) {
  struct Case {
    const char* name;
    VerseRef before;
    const char* label;
    VerseRef want;
  };
  // A chapter label must end with a blank or the end of the text. In "3:1x" it does not, so just
  // the leading 3 is read, as a verse. "0:1 text" changes nothing at all.
  const Case kCases[] = {
      {"chapter start", {43, 2, 25}, "3:1 There was a man of the Pharisees", {43, 3, 1}},
      {"two-digit chapter", {58, 10, 39}, "11:1 Now faith is", {58, 11, 1}},
      {"three-digit chapter", {19, 118, 29}, "119:1 ALEPH. Blessed", {19, 119, 1}},
      {"label alone", {19, 118, 29}, "119:1", {19, 119, 1}},
      {"verse by number", {43, 3, 1}, "2  The same came to Jesus", {43, 3, 2}},
      {"line-format verse", {58, 11, 1}, "13 These all died in faith", {58, 11, 13}},
      {"a colon later in the text", {43, 3, 4}, "5 Jesus answered 3:5", {43, 3, 5}},
      {"no blank after the label", {43, 3, 4}, "3:1x", {43, 3, 3}},
      {"chapter 0 is no label", {43, 3, 4}, "0:1 text", {43, 3, 4}},
  };
  for (const Case& c : kCases) {
    // All three fields are set for each row, since a label that names only a verse leaves the
    // other two as they were.
    s.ShownBook = c.before.book;
    s.ShownChapter = c.before.chapter;
    s.ShownVerse = c.before.verse;
    ShownFromLabel(c.label);
    EXPECT_EQ(VerseRef(s.ShownBook, s.ShownChapter, s.ShownVerse), c.want) << c.name;
  }
}

}  // namespace
