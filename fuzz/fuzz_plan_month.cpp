// Fuzz target: the input is the text of one month of the daily-reading plan,
// as it arrives in the companion buffer (at most 16,381 bytes). It is parsed
// for a month taken from its first byte; every slot must stay terminated
// within its size, and the days' passages are made the target. ExtractTag is
// also run alone with destination sizes from 1 to 130.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/msgbox.h"
#include "reader/app/reader_state.h"
#include "reader/db/daily_plan.h"

namespace {

void Check(bool ok) {
  if (!ok) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  SetMessageBoxHook([](const std::wstring&, const std::wstring&, unsigned) -> int { return IDOK; });
  ResetReaderState();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string text(reinterpret_cast<const char*>(data), std::min<size_t>(size, 16381));
  int month = size ? static_cast<int8_t>(data[0]) : 1;
  DailyPlan plan;
  ParsePlanMonth(plan, text.c_str(), month);
  Check(plan.monthIndex >= 0 && plan.monthIndex <= 11);
  Check(plan.entryCount >= 0);
  Check(plan.dates[0][0] == 0);
  for (int i = 0; i < kPlanSlots; ++i) {
    Check(std::memchr(plan.dates[i], 0, kPlanDateSize) != nullptr);
    Check(std::memchr(plan.verses[i], 0, kPlanVerseSize) != nullptr);
    if (i > 0 && plan.verses[i][0]) GoToPlanVerse(plan.verses[i]);
  }
  static const char* const kTags[] = {"<subtitle>", "<entry>", "<date>", "<verse>"};
  char out[130];
  for (int n = 1; n <= 130; n += 7) {
    for (const char* tag : kTags) {
      std::memset(out, 'x', sizeof out);
      int at = ExtractTag(text.c_str(), out, n, tag);
      Check(std::memchr(out, 0, static_cast<size_t>(n)) != nullptr);
      // One past the text when an unclosed tag ends it.
      Check(at >= -1 && at <= static_cast<int>(std::strlen(text.c_str())) + 1);
    }
  }
  return 0;
}
