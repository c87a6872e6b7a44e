// Speed of the reading engine on the whole KJV of the demo device: a random
// go-to (index look-up, record load, scan and composing the twelve verses),
// one verse forward and back, reading every line of the Bible, and inflating
// every record as the floor for that read.
#include <benchmark/benchmark.h>

#include <zlib.h>

#include "bench/bench_common.h"
#include "platform/msgbox.h"
#include "reader/app/core_reset.h"
#include "reader/app/reader_state.h"
#include "reader/db/pdb_file.h"
#include "reader/db/second_bible.h"
#include "reader/db/text_db.h"
#include "reader/db/verse_window.h"

namespace {

bool OpenKjv(benchmark::State& state) {
  ResetAllCoreState();
  SetMessageBoxHook([](const std::wstring&, const std::wstring&, unsigned) { return IDOK; });
  std::string path = DemoBiblePath("KjvBible.pdb");
  if (OpenBible(path.c_str(), "bible", 0, 0) != 0) {
    state.SkipWithError(("cannot open " + path + " (run ./setup first)").c_str());
    return false;
  }
  return true;
}

void BM_RandomGoTo(benchmark::State& state) {
  if (!OpenKjv(state)) return;
  std::vector<VerseRef> refs = RandomReferences(4096);
  size_t i = 0;
  for (auto _ : state) {
    const VerseRef& ref = refs[i++ & 4095];
    readerState.CurrBook = ref.book;
    readerState.CurrChapter = ref.chapter;
    readerState.CurrVerse = ref.verse;
    readerState.refHasBook = 1;
    bool ok = GoToTarget();  // fills the window and composes ChapterText
    benchmark::DoNotOptimize(ok);
    benchmark::DoNotOptimize(readerState.ChapterText[0]);
  }
}
BENCHMARK(BM_RandomGoTo);

void BM_VerseForwardAndBack(benchmark::State& state) {
  if (!OpenKjv(state)) return;
  readerState.CurrBook = 19;
  readerState.CurrChapter = 119;
  readerState.CurrVerse = 80;
  readerState.refHasBook = 1;
  GoToTarget();
  for (auto _ : state) {
    ScrollVerses(1);
    ScrollVerses(-1);
    benchmark::DoNotOptimize(readerState.ChapterText[0]);
  }
}
BENCHMARK(BM_VerseForwardAndBack);

void BM_ReadWholeBible(benchmark::State& state) {
  if (!OpenKjv(state)) return;
  static char line[1202];
  for (auto _ : state) {
    GoToRecordStart(openTextDb, 0, firstTextRecord);
    size_t bytes = 0;
    int n;
    while ((n = ReadTextLine(openTextDb, line, 1198)) > 0) bytes += n;
    state.counters["bytes"] = static_cast<double>(bytes);
  }
}
BENCHMARK(BM_ReadWholeBible)->Unit(benchmark::kMillisecond);

void BM_InflateAllRecords(benchmark::State& state) {
  if (!OpenKjv(state)) return;
  std::string path = DemoBiblePath("KjvBible.pdb");
  int last = openTextDb->header.lastTextRecord;
  static char out[16382];
  for (auto _ : state) {
    for (int r = firstTextRecord; r <= last; ++r) {
      size_t length = 0;
      const uint8_t* raw = ReadPdbRecord(path.c_str(), false, r, &length);
      if (raw) InflateRecord(raw, length, out, 16380);
    }
    benchmark::DoNotOptimize(out[0]);
  }
}
BENCHMARK(BM_InflateAllRecords)->Unit(benchmark::kMillisecond);

// A move with the second pane: the same go-to and verse steps with a second
// Bible read beside the KJV for the window's twelve verses (argument 0: one
// pane; 1: WEB, a line text; 2: Bible-KJV, a word-index text). The second
// pane costs at most as much again as the first.
bool OpenSecond(benchmark::State& state) {
  const int kind = static_cast<int>(state.range(0));
  if (kind == 0) return true;
  std::string path = DemoBiblePath(kind == 1 ? "WebBible.pdb" : "Bible-KJV.pdb");
  if (!OpenSecondBible(path.c_str(), "second")) {
    state.SkipWithError(("cannot open " + path).c_str());
    return false;
  }
  return true;
}

void BM_GoToWithSecondPane(benchmark::State& state) {
  if (!OpenKjv(state) || !OpenSecond(state)) return;
  std::vector<VerseRef> refs = RandomReferences(4096);
  size_t i = 0;
  for (auto _ : state) {
    const VerseRef& ref = refs[i++ & 4095];
    readerState.CurrBook = ref.book;
    readerState.CurrChapter = ref.chapter;
    readerState.CurrVerse = ref.verse;
    readerState.refHasBook = 1;
    GoToTarget();
    ReadSecondPane();
    benchmark::DoNotOptimize(SecondPaneText().data());
  }
}
BENCHMARK(BM_GoToWithSecondPane)->Arg(0)->Arg(1)->Arg(2);

void BM_VerseStepsWithSecondPane(benchmark::State& state) {
  if (!OpenKjv(state) || !OpenSecond(state)) return;
  readerState.CurrBook = 19;
  readerState.CurrChapter = 119;
  readerState.CurrVerse = 80;
  readerState.refHasBook = 1;
  GoToTarget();
  for (auto _ : state) {
    ScrollVerses(1);
    ReadSecondPane();
    ScrollVerses(-1);
    ReadSecondPane();
    benchmark::DoNotOptimize(SecondPaneText().data());
  }
}
BENCHMARK(BM_VerseStepsWithSecondPane)->Arg(0)->Arg(1)->Arg(2);

}  // namespace
