// Speed of the companion lookups: a dictionary entry for a random Strong's
// number (the demo device's Greek and Hebrew dictionaries, as a tap on a
// tagged word of KjvLex asks for), and a verse note for a random verse in a
// notes database made here by the builder (the demo device has none): one or
// two notes on every third verse of the Bible, zlib records of 8 KB.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "bench/bench_common.h"
#include "platform/msgbox.h"
#include "reader/app/core_reset.h"
#include "reader/db/companion.h"
#include "reader/db/verse_window.h"
#include "tools/builder/companion_writer.h"

namespace {

std::vector<std::string> RandomNumbers(int highest, size_t count) {
  std::mt19937 random(20261215);
  std::uniform_int_distribution<int> pick(1, highest);
  std::vector<std::string> keys;
  for (size_t i = 0; i < count; ++i) keys.push_back(std::to_string(pick(random)));
  return keys;
}

void DictionaryLookup(benchmark::State& state, const char* file, int highest) {
  ResetAllCoreState();
  std::string path = DemoBiblePath(file);
  if (!LookupCompanion(path.c_str(), "1")) {
    state.SkipWithError(("cannot read " + path + " (run ./setup first)").c_str());
    return;
  }
  std::vector<std::string> keys = RandomNumbers(highest, 4096);
  size_t i = 0, found = 0;
  for (auto _ : state) {
    found += LookupCompanion(path.c_str(), keys[i++ & 4095].c_str());
    benchmark::DoNotOptimize(companionText[0]);
  }
  state.counters["found"] = benchmark::Counter(static_cast<double>(found), benchmark::Counter::kAvgIterations);
}

void BM_GreekDictionaryLookup(benchmark::State& state) { DictionaryLookup(state, "NasbGreekDict.pdb", 5624); }
BENCHMARK(BM_GreekDictionaryLookup);

void BM_HebrewDictionaryLookup(benchmark::State& state) { DictionaryLookup(state, "NasbHebrewDict.pdb", 8674); }
BENCHMARK(BM_HebrewDictionaryLookup);

// Notes on every third verse of books 1-66 (two on every ninth), written once.
const std::string& NotesFile() {
  static std::string path;
  if (!path.empty()) return path;
  std::vector<NoteSource> notes;
  int n = 0;
  for (int book = 1; book <= 66; ++book) {
    for (int chapter = 1; chapter <= GetChapterCount(book); ++chapter) {
      for (int verse = 1; verse <= GetVerseCount(VerseRef(book, chapter, 1)); ++verse) {
        if (++n % 3 != 0) continue;
        std::string key = std::to_string(book) + "." + std::to_string(chapter) + "." + std::to_string(verse);
        for (int k = 1; k <= (n % 9 == 0 ? 2 : 1); ++k) {
          notes.push_back({key + "." + std::to_string(k),
                           "A translator's note on this verse: the word rendered here has a wider sense in the "
                           "original, as the margin of several editions shows.",
                           ""});
        }
      }
    }
  }
  NotesOptions options;
  options.pdb.name = "Bench notes";
  std::string pdb;
  CompanionResult result;
  if (!BuildNotesDatabase(notes, options, &pdb, &result)) return path;
  std::string file = (std::filesystem::temp_directory_path() / "vellicor-bench-notes.pdb").string();
  std::ofstream(file, std::ios::binary).write(pdb.data(), static_cast<std::streamsize>(pdb.size()));
  path = file;
  return path;
}

void BM_RandomNoteLookup(benchmark::State& state) {
  ResetAllCoreState();
  const std::string& path = NotesFile();
  if (path.empty()) {
    state.SkipWithError("the builder refused the notes");
    return;
  }
  std::vector<VerseRef> refs = RandomReferences(4096);
  companionKind = 2;
  tappedTagSlot = 0;
  size_t i = 0, found = 0;
  for (auto _ : state) {
    const VerseRef& ref = refs[i++ & 4095];
    verseWindow.slots[0].book = ref.book;
    verseWindow.slots[0].chapter = ref.chapter;
    verseWindow.slots[0].verse = ref.verse;
    found += LookupCompanion(path.c_str(), "1");
    benchmark::DoNotOptimize(companionText[0]);
  }
  // About a third of the verses have a note; the others are looked for in
  // vain, which costs the same two record reads at most.
  state.counters["found"] = benchmark::Counter(static_cast<double>(found), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_RandomNoteLookup);

}  // namespace
