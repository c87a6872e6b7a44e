/*
 * Turns one month's tagged reading plan into fixed tables of dates and passages, and makes a
 * passage the reader's target reference. ParsePlanMonth walks the text with ExtractTag, using the
 * returned offset to step from one entry to the next. GoToPlanVerse takes a passage string and
 * writes the parsed book, chapter and verse into readerState.
 */
#include "reader/db/daily_plan.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "platform/msgbox.h"
#include "reader/app/reader_state.h"
#include "reader/app/text_utils.h"
#include "reader/refs/verse_ref.h"

DailyPlan dailyPlan;
int32_t PlanMonth = 1;

int ExtractTag(const char* source, char* destination, int size, const char* tag) {
  if (size > 0) destination[0] = 0;
  if (!source || !tag || size <= 0) return -1;
  const char* found = std::strstr(source, tag);
  if (!found) return -1;
  const char* content = found + std::strlen(tag);
  // The closing tag: "/" after the tag's "<".
  std::string closing = std::string(1, tag[0]) + "/" + (tag[0] ? tag + 1 : "");
  size_t kept = std::strlen(content);
  // The search for the closing tag sees only these size - 1 characters. With size 10, "Jan
  // 1</date>" is cut to "Jan 1</da", so no closing tag is found and the "<" at 5 ends the copy:
  // still "Jan 1".
  if (kept > static_cast<size_t>(size - 1)) kept = static_cast<size_t>(size - 1);
  std::string window(content, kept);
  size_t end = window.find(closing);
  if (end != std::string::npos) {
    std::memcpy(destination, content, end);
    destination[end] = 0;
    return static_cast<int>(content - source + end);
  }
  end = window.find('<');
  if (end == std::string::npos) end = kept;
  std::memcpy(destination, content, end);
  destination[end] = 0;
  return static_cast<int>(content - source + 1);
}

void ParsePlanMonth(DailyPlan& plan, const char* text, int month) {
  plan.capacity = kPlanSlots;
  plan.text = text;
  plan.monthIndex = month >= 2 && month <= 12 ? month - 1 : 0;
  plan.entryCount = 0;
  std::memset(plan.dates, 0, sizeof plan.dates);
  std::memset(plan.verses, 0, sizeof plan.verses);
  if (!text) return;
  int at = ExtractTag(text, plan.verses[0], kPlanVerseSize, "<subtitle>");
  // Without a subtitle the plan stays empty, even if entries follow.
  if (at < 0) return;
  // An unclosed subtitle at the very end gives a position one past the text.
  const char* rest = text + std::min(static_cast<size_t>(at), std::strlen(text));
  for (const char* p = std::strstr(rest, "<entry>"); p; p = std::strstr(p + 1, "<entry>")) ++plan.entryCount;
  char work[120];
  for (int i = 1; i < kPlanSlots; ++i) {
    int close = ExtractTag(rest, work, sizeof work, "<entry>");
    if (close < 0) break;
    ExtractTag(work, plan.dates[i], kPlanDateSize, "<date>");
    ExtractTag(work, plan.verses[i], kPlanVerseSize, "<verse>");
    // An entry without a closing tag at the very end gives a position one
    // past the text: nothing follows.
    if (static_cast<size_t>(close) >= std::strlen(rest)) break;
    // Lands on the "/" of "</entry>", so the next search starts behind this entry.
    rest += close + 1;
  }
}

bool GoToPlanVerse(const char* verseText) {
  char text[kPlanVerseSize + 4];
  CopyTextMax(text, verseText ? verseText : "", kPlanVerseSize - 1);
  // Appended before the hyphen cut, so a range loses it again: "Gen 1-2" becomes "Gen 1-2 1", then
  // "Gen 1".
  AppendText(text, " 1");
  if (char* hyphen = std::strchr(text, '-')) *hyphen = 0;
  VerseRef ref(0, 0, 0);
  ParseReference(text, ref);
  readerState.CurrBook = ref.book;
  readerState.CurrChapter = ref.chapter;
  readerState.CurrVerse = ref.verse;
  readerState.refHasBook = 1;
  readerState.refHasChapter = 1;
  return ref.book >= 1;
}

void ShowMessage(const char* text, const char* caption) {
  std::string t = std::string(text ? text : "").substr(0, 299);
  std::string c = std::string(caption ? caption : "").substr(0, 99);
  MessageBox(NarrowToWide(t.c_str()), NarrowToWide(c.c_str()), MB_OK);
}

void ShowNotice(const wchar_t* text) { MessageBox(text ? text : L"", L"Amen...", MB_OK); }

void ResetDailyPlan() {
  // The empty braces also zero dates and verses, which have no initialisers of their own.
  dailyPlan = DailyPlan{};
  PlanMonth = 1;
}
