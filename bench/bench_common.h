// Shared set-up for the benchmarks: the demo device's KJV and a fixed list of
// random references over the whole Protestant canon.
#pragma once

#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "reader/refs/verse_ref.h"

inline std::string DemoBiblePath(const char* fileName) {
  const char* device = std::getenv("VELLICOR_DEMO_DEVICE");
  std::string root = device && *device ? device : "demo";
  return root + "/My Documents/Bible/" + fileName;
}

// References drawn uniformly over the verses of books 1-66 (same seed every run).
inline std::vector<VerseRef> RandomReferences(size_t count) {
  std::vector<VerseRef> all;
  for (int book = 1; book <= 66; ++book) {
    for (int chapter = 1; chapter <= GetChapterCount(book); ++chapter) {
      int verses = GetVerseCount(VerseRef(book, chapter, 1));
      for (int verse = 1; verse <= verses; ++verse) all.emplace_back(book, chapter, verse);
    }
  }
  std::mt19937 random(20261215);
  std::uniform_int_distribution<size_t> pick(0, all.size() - 1);
  std::vector<VerseRef> refs;
  refs.reserve(count);
  for (size_t i = 0; i < count; ++i) refs.push_back(all[pick(random)]);
  return refs;
}
