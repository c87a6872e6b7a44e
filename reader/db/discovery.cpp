/*
 * Derives the short name and the coverage of a Bible from file names. CurrentBibleShortName works
 * on currentBiblePath and sets biblePrefixed as it goes, so that flag follows a new path only once
 * it has been called. CoverageFromName sets coverageCode, which CoversCollection then tests.
 */
#include "reader/db/discovery.h"
#include "reader/app/reading_context.h"

#include <cstring>

#include "reader/app/text_utils.h"

char currentBiblePath[261];
bool biblePrefixed;
int coverageCode = 24;

namespace {
char shortName[64];
}

const char* CurrentBibleShortName() {
  const char* path = currentBiblePath;
  const char* start = path;
  for (const char* p = path; *p; ++p) {
    if (*p == '\\' || *p == '/') start = p + 1;
  }
  // Searched from the file name on, so a dot in a folder name does not count: "/a.b/Web" gives
  // "Web".
  const char* dot = std::strrchr(start, '.');
  size_t n = dot ? static_cast<size_t>(dot - start) : std::strlen(start);
  if (n > 59) n = 59;
  std::memcpy(shortName, start, n);
  shortName[n] = 0;
  if (shortName[0] == 0) CopyText(shortName, "Bible");
  biblePrefixed = std::strncmp(shortName, "Bible-", 6) == 0;
  // The ranges overlap, hence memmove; the + 1 brings the closing zero along.
  if (biblePrefixed) std::memmove(shortName, shortName + 6, std::strlen(shortName + 6) + 1);
  return shortName;
}

void CoverageFromName(const char* name) {
  char upper[262];
  CopyTextMax(upper, name ? name : "", sizeof upper - 1);
  UpperAscii(upper);
  if (!std::strchr(upper, '_')) {
    coverageCode = 24;
    return;
  }
  if (std::strstr(upper, "_OT")) { coverageCode = 21; return; }
  if (std::strstr(upper, "_NT")) { coverageCode = 22; return; }
  if (std::strstr(upper, "_AP")) { coverageCode = 23; return; }
  // The two-digit forms "01" to "14" are sought anywhere in the name and the lowest wins:
  // "X_12_03" gives 3.
  for (int k = 1; k <= 14; ++k) {
    char digits[3] = {static_cast<char>('0' + k / 10), static_cast<char>('0' + k % 10), 0};
    if (std::strstr(upper, digits)) {
      coverageCode = k;
      return;
    }
  }
}

bool CoversCollection(int k) {
  int c = coverageCode;
  switch (k) {
    case 1: return c == 21 || c == 24 || (c >= 1 && c <= 8);
    case 2: return c == 22 || c == 24 || (c >= 9 && c <= 12);
    // A whole Bible, 24, does not count as covering the apocrypha.
    case 3: return c == 23 || c == 13 || c == 14;
    default: return false;
  }
}

void ResetDiscovery() {
  currentBiblePath[0] = 0;
  biblePrefixed = false;
  coverageCode = 24;
  shortName[0] = 0;
}

namespace {
struct DiscoveryState {
  // These defaults match what ResetDiscovery sets.
  bool biblePrefixed = false;
  int coverageCode = 24;
  char shortName[64] = {};
};
}  // namespace

void SwapDiscoveryReadingState(ReadingStateSlot& slot) {
  DiscoveryState& s = slot.Get<DiscoveryState>();
  std::swap(biblePrefixed, s.biblePrefixed);
  std::swap(coverageCode, s.coverageCode);
  SwapText(shortName, s.shortName);
}
