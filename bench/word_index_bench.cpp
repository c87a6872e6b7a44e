// Speed of reading the word-index KJV of the demo device: one verse read at a
// random reference (BookIndex look-up, token record read, words decoded), a
// random go-to that fills and composes the twelve verses, one verse forward
// and back, and loading the word dictionary.
#include <benchmark/benchmark.h>

#include "bench/bench_common.h"
#include "platform/msgbox.h"
#include "reader/app/core_reset.h"
#include "reader/app/reader_state.h"
#include "reader/db/verse_window.h"
#include "reader/search/search_db.h"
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

}  // namespace
