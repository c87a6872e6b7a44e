// The daily-reading plan: the text of one month (the entry "1" to "12" of the
// companion database "DailyBible") parsed into its subtitle and its days, and
// the passage of a day made the target reference. Also the two message
// helpers the reader shows its plain boxes with.
//
// A month's text: "<subtitle>...</subtitle>" then per day
// "<entry><date>...</date><verse>...</verse></entry>"; tags match exactly.
#pragma once

#include <cstdint>

constexpr int kPlanSlots = 100;
constexpr int kPlanDateSize = 10;
constexpr int kPlanVerseSize = 40;

struct DailyPlan {
  int32_t capacity = kPlanSlots;
  int32_t entryCount = 0;    // "<entry>" tags after the subtitle
  int32_t monthIndex = 0;    // month - 1 (0 also for months outside 2-12)
  const char* text = nullptr;  // the month's text, not owned
  char dates[kPlanSlots][kPlanDateSize];    // slot 0 stays empty
  char verses[kPlanSlots][kPlanVerseSize];  // slot 0: the subtitle
};

extern DailyPlan dailyPlan;
// The month shown; 1 at start, kept between openings of the page.
extern int32_t PlanMonth;

// Copies the content of tag (at most size - 1 characters, ending at the
// closing tag, else at the first "<" within them, else all of them) into
// destination, which is emptied first. Returns the offset in source of the
// closing tag, or of the character after the content's start when it has
// none; -1 when the tag does not occur.
int ExtractTag(const char* source, char* destination, int size, const char* tag);
void ParsePlanMonth(DailyPlan& plan, const char* text, int month);
// Makes the target the passage's book and chapter: "Gen 1" reads as Genesis
// 1:1, a range "Gen 1-2" as Genesis 1 verse 0 (the chapter's start). True
// when a book was recognised.
bool GoToPlanVerse(const char* verseText);

// Plain message boxes with an OK button: narrow text and caption (at most 299
// and 99 characters), and a wide text with the caption "Amen...".
void ShowMessage(const char* text, const char* caption);
void ShowNotice(const wchar_t* text);

void ResetDailyPlan();
