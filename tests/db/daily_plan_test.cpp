// The daily-reading plan: tags, a month's parsing, the passage as a target.
#include "reader/db/daily_plan.h"

#include <gtest/gtest.h>

#include <string>

#include "reader/app/reader_state.h"
#include "support/test_support.h"

namespace {

// Turns a month of tagged plan text into rows of dates and verses, and a verse row into the
// reader's position. ParsePlanMonth puts the subtitle in row 0 of verses, and the days follow from
// row 1. GoToPlanVerse writes its target into the global readerState, so ResetCore runs both
// before and after a test. Some tests parse several texts into the same plan, so a parse must not
// let rows of the one before show through.
class DailyPlanTest : public ::testing::Test {
 protected:
  void SetUp() override { ResetCore(); }
  void TearDown() override { ResetCore(); }
  DailyPlan plan;
};

TEST_F(DailyPlanTest, ExtractTagEndsAtTheClosingTagOrTheFirstMark) {
  struct Case {
    const char* name;
    const char* source;
    const char* tag;
    int size;
    const char* want;
    int position;
  };
  // A closing tag found whole within the kept text gives its own position: 12 in the first row.
  // Otherwise the result is one past the start of the text, so 6 + 1 = 7 after a leading "<date>".
  // The size counts the ending zero: 10 keeps nine characters, "December ".
  const Case kCases[] = {
      {"closed", "x<date>Dec 1</date>", "<date>", 20, "Dec 1", 12},
      {"closing tag not whole in the kept", "x<date>Dec 1</date>", "<date>", 10, "Dec 1", 8},
      {"no closing tag", "<date>Dec 1<verse>", "<date>", 10, "Dec 1", 7},
      {"no mark at all", "<date>Dec 1", "<date>", 10, "Dec 1", 7},
      {"cut to size", "<date>December 31</date>", "<date>", 10, "December ", 7},
      {"closing tag past the cut", "<verse>Gen 1</verse>", "<verse>", 6, "Gen 1", 8},
      {"missing", "<dat>x</dat>", "<date>", 10, "", -1},
      {"case matters", "<DATE>x</DATE>", "<date>", 10, "", -1},
  };
  for (const Case& c : kCases) {
    // The junk shows that a missing tag empties the output as well as returning -1.
    char out[64] = "junk";
    EXPECT_EQ(ExtractTag(c.source, out, c.size, c.tag), c.position) << c.name;
    EXPECT_STREQ(out, c.want) << c.name;
  }
}

TEST_F(DailyPlanTest, AMonthGivesItsSubtitleAndDays) {
  const char* text = "<subtitle>Plan - January</subtitle><entry><date>1</date><verse>Gen 1-2</verse></entry>";
  ParsePlanMonth(plan, text, 1);
  EXPECT_STREQ(plan.verses[0], "Plan - January");
  EXPECT_EQ(plan.entryCount, 1);
  EXPECT_STREQ(plan.dates[1], "1");
  EXPECT_STREQ(plan.verses[1], "Gen 1-2");
  EXPECT_EQ(plan.verses[2][0], 0);
  EXPECT_TRUE(GoToPlanVerse(plan.verses[1]));
  // The chapter's start: a go-to lands on Genesis 1:1.
  EXPECT_EQ(VerseRef(readerState.CurrBook, readerState.CurrChapter, readerState.CurrVerse), VerseRef(1, 1, 0));
  EXPECT_EQ(readerState.refHasBook, 1);
}

TEST_F(DailyPlanTest, TagsWithoutClosingMarksAndLongEntries) {
  std::string text = "<subtitle>Plan - May</subtitle>";
  text += "<entry><date>May 1<verse>Exodus 3</entry>";                                  // no closing marks
  text += "<entry><date>May 2</date><verse>Psalm 1</verse>" + std::string(100, ' ') + "</entry>";  // > 119
  text += "<entry><date>May 3</date><verse>Job 1</verse></entry>";
  ParsePlanMonth(plan, text.c_str(), 5);
  // Months are counted from 1 in the call and from 0 in the plan.
  EXPECT_EQ(plan.monthIndex, 4);
  // The second entry counts although it gives no passage, so the third day keeps row 3.
  EXPECT_EQ(plan.entryCount, 3);
  EXPECT_STREQ(plan.dates[1], "May 1");
  EXPECT_STREQ(plan.verses[1], "Exodus 3");
  EXPECT_STREQ(plan.verses[2], "");  // "</entry>" lies past the 119 characters kept
  EXPECT_STREQ(plan.verses[3], "Job 1");

  std::string longEntry = "<subtitle>S</subtitle><entry>" + std::string(120, 'x') +
                          "<date>1</date><verse>Gen 1</verse></entry><entry><date>2</date><verse>Gen 2</verse></entry>";
  ParsePlanMonth(plan, longEntry.c_str(), 6);
  EXPECT_STREQ(plan.verses[1], "");  // only what precedes its first "<" is kept
  EXPECT_STREQ(plan.verses[2], "Gen 2");
}

TEST_F(DailyPlanTest, MonthsOutsideTheYearAndFullMonths) {
  // Months outside 1 to 12 fall back to index 0, the same as January.
  for (int month : {0, 13, -5, 1}) {
    ParsePlanMonth(plan, "<subtitle>x</subtitle>", month);
    EXPECT_EQ(plan.monthIndex, 0) << month;
  }
  ParsePlanMonth(plan, "<subtitle>x</subtitle>", 12);
  EXPECT_EQ(plan.monthIndex, 11);
  ParsePlanMonth(plan, "<subtitle>x</subtitle><entry><date>1</date><verse>Gen 1</verse></entry><entry>", 4);
  // A bare "<entry>" at the end still counts as a day, with an empty row.
  EXPECT_EQ(plan.entryCount, 2);
  EXPECT_STREQ(plan.verses[1], "Gen 1");
  EXPECT_EQ(plan.verses[2][0], 0);
  ParsePlanMonth(plan, "<subtitle>", 4);
  EXPECT_EQ(plan.entryCount, 0);
  ParsePlanMonth(plan, "no subtitle <entry><date>1</date><verse>Gen 1</verse></entry>", 3);
  // Without a subtitle the entries are not read at all.
  EXPECT_EQ(plan.entryCount, 0);
  EXPECT_EQ(plan.verses[1][0], 0);

  std::string many = "<subtitle>Many</subtitle>";
  for (int i = 1; i <= 120; ++i) many += "<entry><date>" + std::to_string(i) + "</date><verse>Gen 1</verse></entry>";
  ParsePlanMonth(plan, many.c_str(), 2);
  EXPECT_EQ(plan.entryCount, 120);
  EXPECT_STREQ(plan.dates[99], "99");
}

TEST_F(DailyPlanTest, PassagesToTargets) {
  struct Case {
    const char* text;
    VerseRef want;
    bool ok;
  };
  // A chapter alone gives verse 1, but a range gives verse 0 of its first chapter, and what
  // follows the dash is ignored: "Genesis 50 - Exodus 2" goes to 1:50.
  const Case kCases[] = {
      {"Gen 1", {1, 1, 1}, true},
      {"Genesis 50 - Exodus 2", {1, 50, 0}, true},
      {"Ps 23:4", {19, 23, 4}, true},
      {"2 Corinthians 11-13", {47, 11, 0}, true},
  };
  for (const Case& c : kCases) {
    EXPECT_EQ(GoToPlanVerse(c.text), c.ok) << c.text;
    EXPECT_EQ(VerseRef(readerState.CurrBook, readerState.CurrChapter, readerState.CurrVerse), c.want) << c.text;
  }
  // Set up before the refused call, so that a message box raised by it is recorded.
  MessageRecorder boxes;
  EXPECT_FALSE(GoToPlanVerse("Plan - January"));
}

}  // namespace
