// Speed of reading the word-index KJV of the demo device: one verse read at a
// random reference (BookIndex look-up, token record read, words decoded), a
// random go-to that fills and composes the twelve verses, one verse forward
// and back, loading the word dictionary, and listing the verses of a word as
// the first search of the file (every vellicor-db search) lists them.
#include <benchmark/benchmark.h>

#include "bench/bench_common.h"
#include "platform/msgbox.h"
#include "reader/app/core_reset.h"
#include "reader/app/reader_state.h"
#include "reader/app/text_utils.h"
#include "reader/db/verse_window.h"
#include "reader/search/search_db.h"
#include "reader/search/search_engine.h"
#include "reader/search/word_index.h"

namespace {

const std::string& KjvPath() {
  static const std::string path = DemoBiblePath("Bible-KJV.pdb");
  return path;
}

bool Prepare(benchmark::State& state) {
  ResetAllCoreState();
  SetMessageBoxHook([](const std::wstring&, const std::wstring&, unsigned) { return IDOK; });
  if (!SearchDbLoad(KjvPath().c_str())) {
    state.SkipWithError(("cannot load " + KjvPath() + " (run ./setup first)").c_str());
    return false;
  }
  return true;
}

void Target(const VerseRef& ref) {
  readerState.CurrBook = ref.book;
  readerState.CurrChapter = ref.chapter;
  readerState.CurrVerse = ref.verse;
  readerState.refHasBook = 1;
}

void BM_WordIndexRandomVerse(benchmark::State& state) {
  if (!Prepare(state)) return;
  std::vector<VerseRef> refs = RandomReferences(4096);
  static char text[kVerseTextLimit + 1];
  size_t i = 0;
  for (auto _ : state) {
    Target(refs[i++ & 4095]);
    int length = 0;
    bool ok = SearchDbRun(KjvPath().c_str(), SearchDbAction::ReadVerse, text, &length, kVerseTextLimit);
    benchmark::DoNotOptimize(ok);
    benchmark::DoNotOptimize(text[0]);
  }
}
BENCHMARK(BM_WordIndexRandomVerse);

void BM_WordIndexRandomGoTo(benchmark::State& state) {
  if (!Prepare(state)) return;
  if (OpenBible(KjvPath().c_str(), "bible", 0, 0) != 0) {
    state.SkipWithError("cannot open the word-index KJV");
    return;
  }
  std::vector<VerseRef> refs = RandomReferences(4096);
  size_t i = 0;
  for (auto _ : state) {
    Target(refs[i++ & 4095]);
    bool ok = GoToTarget();  // twelve verses read and composed into ChapterText
    benchmark::DoNotOptimize(ok);
    benchmark::DoNotOptimize(readerState.ChapterText[0]);
  }
}
BENCHMARK(BM_WordIndexRandomGoTo);

void BM_WordIndexVerseForwardAndBack(benchmark::State& state) {
  if (!Prepare(state)) return;
  if (OpenBible(KjvPath().c_str(), "bible", 0, 0) != 0) {
    state.SkipWithError("cannot open the word-index KJV");
    return;
  }
  Target(VerseRef(19, 119, 80));
  GoToTarget();
  for (auto _ : state) {
    ScrollVerses(1);
    ScrollVerses(-1);
    benchmark::DoNotOptimize(readerState.ChapterText[0]);
  }
}
BENCHMARK(BM_WordIndexVerseForwardAndBack);

void BM_WordIndexLoadDictionary(benchmark::State& state) {
  if (!Prepare(state)) return;
  for (auto _ : state) {
    SearchDbFree();
    bool ok = SearchDbLoad(KjvPath().c_str());
    benchmark::DoNotOptimize(ok);
  }
}
BENCHMARK(BM_WordIndexLoadDictionary);

// The results list of a word, ignoring case, as the first search of the file
// makes it: the word dictionary loaded afresh, no word decoded, no record
// kept, every book's record read from the file up to the 200th verse.
void BM_WordIndexListFirstSearch(benchmark::State& state, const char* text) {
  if (!Prepare(state)) return;
  size_t lines = 0;
  for (auto _ : state) {
    ResetSearchDb();
    CopyTextMax(readerState.FindText, text, sizeof readerState.FindText - 1);
    readerState.FindMode = 1;
    readerState.SearchFirstBook = 1;
    readerState.SearchLastBook = 66;
    SearchDbRun(KjvPath().c_str(), SearchDbAction::ListResults, nullptr, nullptr, 0);
    lines = SearchResultLines().size();
    benchmark::DoNotOptimize(lines);
  }
  state.counters["lines"] = static_cast<double>(lines);
}
BENCHMARK_CAPTURE(BM_WordIndexListFirstSearch, CommonWordLove, "love")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_WordIndexListFirstSearch, RareWordMelchisedec, "Melchisedec")->Unit(benchmark::kMillisecond);

}  // namespace
