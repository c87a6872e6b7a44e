// The peer: SWORD reading random verses of the same KJV module (Debian's
// engKJV2006eb), the references drawn as in reader_bench's random go-to.
#include <benchmark/benchmark.h>

#include <swmgr.h>
#include <swmodule.h>
#include <versekey.h>

#include "bench/bench_common.h"

namespace {

// The KJV module and a fixed run of random references, walked one per call
// of Next().
struct RandomWalk {
  sword::SWMgr manager;
  sword::SWModule* module = nullptr;
  std::vector<VerseRef> refs;
  sword::VerseKey key;
  size_t i = 0;

  // Moves the module to the next reference.
  void Next() {
    const VerseRef& ref = refs[i++ & 4095];
    key.setTestament(ref.book <= 39 ? 1 : 2);
    key.setBook(ref.book <= 39 ? ref.book : ref.book - 39);
    key.setChapter(ref.chapter);
    key.setVerse(ref.verse);
    module->setKey(key);
  }
};

// Opens the module and draws the references; false, with the benchmark
// marked skipped, when the module is not installed.
bool StartWalk(RandomWalk& walk, benchmark::State& state) {
  walk.module = walk.manager.getModule("engKJV2006eb");
  if (!walk.module) {
    state.SkipWithError("SWORD module engKJV2006eb is not installed");
    return false;
  }
  walk.refs = RandomReferences(4096);
  return true;
}

void BM_SwordRandomVerse(benchmark::State& state) {
  RandomWalk walk;
  if (!StartWalk(walk, state)) return;
  for (auto _ : state) {
    walk.Next();
    sword::SWBuf text = walk.module->renderText();
    benchmark::DoNotOptimize(text.c_str());
  }
}
BENCHMARK(BM_SwordRandomVerse);

// Twelve verses from a random place, as the reader's window shows them.
void BM_SwordRandomWindow(benchmark::State& state) {
  RandomWalk walk;
  if (!StartWalk(walk, state)) return;
  for (auto _ : state) {
    walk.Next();
    for (int k = 0; k < 12; ++k) {
      sword::SWBuf text = walk.module->renderText();
      benchmark::DoNotOptimize(text.c_str());
      walk.module->increment();
    }
  }
}
BENCHMARK(BM_SwordRandomWindow);

}  // namespace
