// The peer: SWORD reading random verses of the same KJV module (Debian's
// engKJV2006eb), the references drawn as in reader_bench's random go-to.
#include <benchmark/benchmark.h>

#include <swmgr.h>
#include <swmodule.h>
#include <versekey.h>

#include "bench/bench_common.h"

namespace {

void BM_SwordRandomVerse(benchmark::State& state) {
  sword::SWMgr manager;
  sword::SWModule* module = manager.getModule("engKJV2006eb");
  if (!module) {
    state.SkipWithError("SWORD module engKJV2006eb is not installed");
    return;
  }
  std::vector<VerseRef> refs = RandomReferences(4096);
  sword::VerseKey key;
  size_t i = 0;
  for (auto _ : state) {
    const VerseRef& ref = refs[i++ & 4095];
    key.setTestament(ref.book <= 39 ? 1 : 2);
    key.setBook(ref.book <= 39 ? ref.book : ref.book - 39);
    key.setChapter(ref.chapter);
    key.setVerse(ref.verse);
    module->setKey(key);
    sword::SWBuf text = module->renderText();
    benchmark::DoNotOptimize(text.c_str());
  }
}
BENCHMARK(BM_SwordRandomVerse);

// Twelve verses from a random place, as the reader's window shows them.
void BM_SwordRandomWindow(benchmark::State& state) {
  sword::SWMgr manager;
  sword::SWModule* module = manager.getModule("engKJV2006eb");
  if (!module) {
    state.SkipWithError("SWORD module engKJV2006eb is not installed");
    return;
  }
  std::vector<VerseRef> refs = RandomReferences(4096);
  sword::VerseKey key;
  size_t i = 0;
  for (auto _ : state) {
    const VerseRef& ref = refs[i++ & 4095];
    key.setTestament(ref.book <= 39 ? 1 : 2);
    key.setBook(ref.book <= 39 ? ref.book : ref.book - 39);
    key.setChapter(ref.chapter);
    key.setVerse(ref.verse);
    module->setKey(key);
    for (int k = 0; k < 12; ++k) {
      sword::SWBuf text = module->renderText();
      benchmark::DoNotOptimize(text.c_str());
      module->increment();
    }
  }
}
BENCHMARK(BM_SwordRandomWindow);

}  // namespace
