/*
 * Checks how a raw line with tags in angle brackets becomes display text while its tags are
 * collected for later taps. RenderTaggedLine appends the visible text to a buffer and stores each
 * tag with its display position in the global tagList; after TagListEndText, TagAt turns a tapped
 * position back into a tag index. What a tag becomes depends on globals such as documentId,
 * companionKind and readerState.ShowStrongs, which the tests set before rendering.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "reader/app/links.h"
#include "reader/app/reader_state.h"
#include "reader/db/companion.h"
#include "reader/db/text_db.h"
#include "reader/lang/tagged_text.h"
#include "support/test_support.h"

namespace {

class TaggedTextTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetCore();
    documentId = 12;
  }
  // The buffer is zeroed because RenderTaggedLine appends to what it holds. Only with an empty
  // start does its result, the number of characters added, equal the length of the whole text.
  std::string Render(const char* line, int start = 0, int max = 16370) {
    std::memset(out, 0, sizeof out);
    int n = RenderTaggedLine(out, line, start, max);
    EXPECT_EQ(n, static_cast<int>(std::strlen(out)));
    return out;
  }
  char out[16382];
};

TEST_F(TaggedTextTest, HiddenStrongsTagsRecordTheTextBeforeThem) {
  readerState.ShowStrongs = 0;
  EXPECT_EQ(Render("In the<1722> beginning"), "In the beginning");
  ASSERT_EQ(tagList.count, 1);
  EXPECT_STREQ(TagText(0), "1722");
  EXPECT_EQ(tagList.position[0], 0);
  // Tag i covers the text from position[i] to position[i + 1]. "In the" has 6 characters, so the
  // first tag runs from 0 to 6.
  EXPECT_EQ(tagList.position[1], 6);
  int start = -1, length = -1, slot = -1;
  TagListEndText();
  EXPECT_EQ(TagAt(1, 3, &start, &length, &slot), 0);
  EXPECT_EQ(start, 0);
  EXPECT_EQ(length, 5) << "span covers the text before the tag";
  // Position 12 lies in "beginning", which no tag follows, so no tag is found. The three result
  // pointers may be null.
  EXPECT_EQ(TagAt(1, 12, nullptr, nullptr, nullptr), -1);
}

TEST_F(TaggedTextTest, ShownStrongsTagsStayInTheText) {
  readerState.ShowStrongs = 1;
  EXPECT_EQ(Render("God<430> created<1254>"), "God<430> created<1254>");
  ASSERT_EQ(tagList.count, 2);
  EXPECT_EQ(tagList.position[1], 8) << "just after the shown tag";
  // Shown tags count as display text: "God<430>" takes 8 characters and " created<1254>" another
  // 14.
  EXPECT_EQ(tagList.position[2], 22);
}

TEST_F(TaggedTextTest, OtherDocumentsNeverShowTags) {
  documentId = 0;
  readerState.ShowStrongs = 1;
  EXPECT_EQ(Render("word<1234> next"), "word next");
}

TEST_F(TaggedTextTest, DictionaryTagsSplitAtCommas) {
  companionKind = 1;
  Render("loved<25,5368> them");
  ASSERT_EQ(tagList.count, 2);
  EXPECT_STREQ(TagText(0), "25");
  EXPECT_STREQ(TagText(1), "5368");
}

TEST_F(TaggedTextTest, NotesTagsBecomeAsterisks) {
  companionKind = 2;
  // The mark is an asterisk with a blank of its own, so the blank from the text makes two. The
  // stored text leaves out the leading "n1".
  EXPECT_EQ(Render("Blessed<n1abc> are"), "Blessed*  are");
  EXPECT_STREQ(TagText(0), "abc");
  EXPECT_EQ(tagList.length[0], 3) << "a note tag spans its own text length";
}

// A tap on a note's mark finds that note, and the span handed back covers the
// mark (not text further on).
TEST_F(TaggedTextTest, NoteSpanCoversItsMark) {
  companionKind = 2;
  std::string text = Render("Blessed<n1a> are the poor<n2b> in spirit, for theirs<n3c> is the kingdom");
  TagListEndText();
  for (const char* note : {"a", "b", "c"}) {
    // Note a has the first asterisk, b the second and c the last.
    size_t mark = text.find('*', note[0] == 'a' ? 0 : note[0] == 'b' ? text.find('*') + 1 : text.rfind('*'));
    ASSERT_NE(mark, std::string::npos);
    // The mark is two characters wide, and a tap on either of them must find the same note.
    for (size_t tap : {mark, mark + 1}) {
      int start = -1, length = -1;
      int index = TagAt(1, static_cast<int>(tap), &start, &length, nullptr);
      ASSERT_GE(index, 0) << note << " tap " << tap;
      EXPECT_STREQ(TagText(index), note) << "tap at " << tap;
      EXPECT_LE(start, static_cast<int>(mark));
      EXPECT_GT(start + length, static_cast<int>(mark)) << "the span covers the mark of " << note;
      EXPECT_LE(start + length, static_cast<int>(mark) + 3);
    }
  }
}

TEST_F(TaggedTextTest, LongTagKeeps33Characters) {
  std::string tag(40, '7');
  Render(("word<" + tag + ">").c_str());
  EXPECT_EQ(std::strlen(TagText(0)), 33u);
}

TEST_F(TaggedTextTest, FullListOverwritesTheLastEntry) {
  TagListClear();
  // Entries 0 to 148 keep their slots. From the 150th call on, each one writes slot 149 again, so
  // "159" is what remains there and count stays at 149.
  for (int i = 0; i < 160; ++i) TagListAdd(std::to_string(i).c_str(), -1, i * 2 + 2);
  EXPECT_EQ(tagList.count, 149);
  EXPECT_STREQ(TagText(148), "148");
  EXPECT_STREQ(TagText(149), "159");
  EXPECT_STREQ(TagText(150), "");
  EXPECT_STREQ(TagText(-1), "");
}

TEST_F(TaggedTextTest, LayoutTags) {
  documentId = 0;
  EXPECT_EQ(Render("<br>First line"), "First line") << "no empty line at the very start";
  EXPECT_EQ(Render("Some words<br>more"), "Some words\r\nmore");
  EXPECT_EQ(Render("Title</h>body"), "Title-\r\nbody");
  EXPECT_EQ(Render("abcd<p>next"), "abcd\r\n   next");
  EXPECT_EQ(Render("abcd<x>next"), "abcdnext");
}

TEST_F(TaggedTextTest, HeadingInVerseOneGetsTwoBreaksAndCentring) {
  documentId = 0;
  composingVerse = 1;
  // 240-pixel view, 6 pixels a character (the unwired measure): the heading
  // "Psalm" is 30 px; k blanks each side reach 220 px at k = 16.
  std::string text = Render("1 Text <h>Psalm</h>");
  // 15 blanks each side give 30 + 180 = 210 px and 16 give 222, the first to reach 220. Half of
  // those 16 columns stand before the word: here 7 blanks and the dash, below 8 blanks.
  EXPECT_EQ(text, "1 Text \r\n\r\n" + std::string(7, ' ') + "-Psalm-\r\n");
  composingVerse = 2;
  text = Render("2 More <c>Psalm");
  EXPECT_EQ(text, "2 More \r\n" + std::string(8, ' ') + "Psalm");
}

TEST_F(TaggedTextTest, RespectsTheLengthLimitAndAppends) {
  documentId = 0;
  std::strcpy(out, "abc");
  // The limit of 6 counts the "abc" already in the buffer, so 3 more characters fit, and those 3
  // are what is returned.
  int n = RenderTaggedLine(out, "defghij", 0, 6);
  EXPECT_EQ(n, 3);
  EXPECT_STREQ(out, "abcdef");
}

TEST_F(TaggedTextTest, CountsWithoutABuffer) {
  readerState.ShowStrongs = 0;
  EXPECT_EQ(RenderTaggedLine(nullptr, "In the<1722> beginning", 0, 3000), 16);
}

TEST_F(TaggedTextTest, StartOffsetSkipsToAWordBoundary) {
  documentId = 0;
  // Offset 5 falls inside "two", so the rest of that word is skipped too.
  EXPECT_EQ(Render("one two three four", 5), "three four");
}

TEST_F(TaggedTextTest, FindHitIsMappedToDisplayPositions) {
  readerState.ShowStrongs = 0;
  readerState.FindHitStart = 13;  // "beginning" in the raw line
  readerState.FindHitEnd = 22;
  tagList.trackStart = tagList.trackEnd = true;
  std::strcpy(out, "xx");
  RenderTaggedLine(out, "In the<1722> beginning", 0, 16370);
  // The six characters of "<1722>" vanish, which moves the hit from 13 to 7, and the "xx" already
  // in the buffer adds 2.
  EXPECT_EQ(readerState.FindHitStart, 2 + 7);
  EXPECT_FALSE(tagList.trackStart);
  EXPECT_TRUE(tagList.trackEnd) << "the end lies at the end of the line";
}

// Apart from the length check inside Render nothing is compared here: the point is that rendering
// ends with the count and the text in agreement.
TEST_F(TaggedTextTest, UnterminatedTagsAndGarbageStayInBounds) {
  readerState.ShowStrongs = 1;
  std::string line = "word<12345678901234567890123456789012345678901234567890123456789";
  Render(line.c_str());
  documentId = 16;
  Render("<<<<<<>>>>>,,,<n");
  Render("<n");
  Render("<");
}

}  // namespace
