// Speed of searching the demo device's KJV: the sequential engine over the
// whole line-format KJV (zlib) for a common word, a rare word and two words in
// any order, run as the find page runs it (Find, then Find Next to the end),
// the results list of the line-format KJV, and the indexed engine listing a
// common and a rare word from the word-index KJV. The cold searches start with
// nothing decoded, each record read from the file on the way, as the first
// search after opening a Bible (and every vellicor-db search) runs;
// reader_bench's BM_InflateAllRecords is their floor. BM_SearchCommandCold
// runs it as vellicor-db search does, composing the window's text once at the
// end; a search without a hit shows what the hits cost.
#include <benchmark/benchmark.h>

#include "bench/bench_common.h"
#include "platform/msgbox.h"
#include "reader/app/core_reset.h"
#include "reader/app/reader_state.h"
#include "reader/app/text_utils.h"
#include "reader/db/record_cache.h"
#include "reader/db/verse_window.h"
#include "reader/search/search_db.h"
#include "reader/search/search_engine.h"

namespace {

void SetSearch(const char* text, int mode) {
  CopyTextMax(readerState.FindText, text, sizeof readerState.FindText - 1);
  readerState.FindMode = mode;
  readerState.SearchFirstBook = 1;
  readerState.SearchLastBook = 66;
}

bool Open(benchmark::State& state, const char* file) {
  ResetAllCoreState();
  SetMessageBoxHook([](const std::wstring&, const std::wstring&, unsigned) { return IDOK; });
  std::string path = DemoBiblePath(file);
  if (OpenBible(path.c_str(), "bible", 0, 0) != 0) {
    state.SkipWithError(("cannot open " + path + " (run ./setup first)").c_str());
    return false;
  }
  return true;
}

// Find, then Find Next until it finds nothing or comes back: the whole text.
int SearchWholeText() {
  readerState.InSearchFind = 1;
  if (Find() != FindOutcome::Started) return 0;
  int hits = 0;
  VerseRef previous;
  while (FindNext()) {
    const VerseSlot& top = verseWindow.slots[0];
    VerseRef hit(top.book, top.chapter, top.verse);
    if (hits > 0 && hit <= previous) break;
    previous = hit;
    readerState.ShownBook = hit.book;
    readerState.ShownChapter = hit.chapter;
    readerState.ShownVerse = hit.verse;
    ++hits;
  }
  return hits;
}

void BM_SequentialSearch(benchmark::State& state, const char* text, int mode) {
  if (!Open(state, "KjvBible.pdb")) return;
  int hits = 0;
  for (auto _ : state) {
    SetSearch(text, mode);
    hits = SearchWholeText();
    benchmark::DoNotOptimize(hits);
  }
  state.counters["hits"] = hits;
}
BENCHMARK_CAPTURE(BM_SequentialSearch, CommonWordLord, "LORD", 0)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_SequentialSearch, RareWordMelchisedec, "Melchisedec", 1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_SequentialSearch, AllWordsFaithHope, "faith hope", 3)->Unit(benchmark::kMillisecond);

void BM_SequentialSearchCold(benchmark::State& state, const char* text, int mode) {
  if (!Open(state, "KjvBible.pdb")) return;
  int hits = 0;
  for (auto _ : state) {
    ResetRecordCache();
    SetSearch(text, mode);
    hits = SearchWholeText();
    benchmark::DoNotOptimize(hits);
  }
  state.counters["hits"] = hits;
}
BENCHMARK_CAPTURE(BM_SequentialSearchCold, RareWordMelchisedec, "Melchisedec", 1)
    ->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_SequentialSearchCold, IgnoreCaseLove, "love", 1)->Unit(benchmark::kMillisecond)->UseRealTime();

// As vellicor-db search runs it: cold, and the window's text composed once,
// at the end, since only the hits' lines are printed.
void BM_SearchCommandCold(benchmark::State& state, const char* text, int mode) {
  if (!Open(state, "KjvBible.pdb")) return;
  int hits = 0;
  for (auto _ : state) {
    ResetRecordCache();
    SetSearch(text, mode);
    WindowTextDeferral deferral;
    hits = SearchWholeText();
    benchmark::DoNotOptimize(hits);
  }
  state.counters["hits"] = hits;
}
BENCHMARK_CAPTURE(BM_SearchCommandCold, IgnoreCaseLove, "love", 1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_SearchCommandCold, IgnoreCaseNoHit, "zzzqq", 1)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_WordIndexList(benchmark::State& state, const char* text) {
  if (!Open(state, "Bible-KJV.pdb")) return;
  std::string path = DemoBiblePath("Bible-KJV.pdb");
  size_t lines = 0;
  for (auto _ : state) {
    SetSearch(text, 1);
    SearchDbRun(path.c_str(), SearchDbAction::ListResults, nullptr, nullptr, 0);
    lines = SearchResultLines().size();
    benchmark::DoNotOptimize(lines);
  }
  state.counters["lines"] = static_cast<double>(lines);
}
BENCHMARK_CAPTURE(BM_WordIndexList, CommonWordLove, "love")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_WordIndexList, RareWordMelchisedec, "Melchisedec")->Unit(benchmark::kMillisecond);

// The results list of the line-format KJV: a common word stops at 200 lines,
// a rare one reads the whole text.
void BM_LineFormatList(benchmark::State& state, const char* text) {
  if (!Open(state, "KjvBible.pdb")) return;
  size_t lines = 0;
  for (auto _ : state) {
    SetSearch(text, 1);
    ListLineResults();
    lines = SearchResultLines().size();
    benchmark::DoNotOptimize(lines);
  }
  state.counters["lines"] = static_cast<double>(lines);
}
BENCHMARK_CAPTURE(BM_LineFormatList, CommonWordLove, "love")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_LineFormatList, RareWordMelchisedec, "Melchisedec")->Unit(benchmark::kMillisecond);

}  // namespace
