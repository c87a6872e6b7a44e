// The reader's windows at work: one hundred movement commands sent to the main
// frame (each moves, composes the window, fills the text control and saves the
// position), and Find Next sent from Genesis 1:1 across the whole line-format
// KJV (to a word first met in Revelation, and to a word it lacks), on the demo
// device's KJV, on Qt's offscreen platform.
//   VELLICOR_DEMO_DEVICE=demo build/bench/gui_bench
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>

#include "bench_common.h"
#include "platform/device.h"
#include "platform/msgbox.h"
#include "platform/registry.h"
#include "reader/app/core_reset.h"
#include "reader/app/reader_state.h"
#include "reader/app/text_utils.h"
#include "reader/db/verse_window.h"
#include "reader/nav/verse_list.h"
#include "reader/res/resource_ids.h"
#include "reader/shell/main_frame.h"
#include "reader/shell/reader_view.h"
#include "reader/shell/reader_app.h"

namespace {

struct Reader {
  std::unique_ptr<CReaderApp> app;
  std::string registry;
  bool ok = false;

  Reader() {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    if (!EnsureWindowSystem()) return;
    const char* device = std::getenv("VELLICOR_DEMO_DEVICE");
    std::string root = device && *device ? device : "demo";
    ResetAllCoreState();
    ResetVerseLists();
    if (!SetDeviceRoot(root)) return;
    // The position is saved at every move: into a copy, not the demo's file.
    registry = (std::filesystem::temp_directory_path() / "vellicor-gui-bench.reg").string();
    std::error_code ec;
    std::filesystem::copy_file(root + "/registry.reg", registry, std::filesystem::copy_options::overwrite_existing, ec);
    SetProfileFile(registry);
    SetMessageBoxHook([](const std::wstring&, const std::wstring&, unsigned type) { return FirstButton(type); });
    app = std::make_unique<CReaderApp>();
    ok = app->InitInstance() && app->Frame()->View().BibleOpen;
    if (ok) app->PumpMessages();
  }
};

// The reader on the demo device, opened once for every benchmark; nullptr
// (and the benchmark skipped) when it cannot be.
CMainFrame* DemoFrame(benchmark::State& state) {
  static Reader reader;
  if (reader.ok) return reader.app->Frame();
  state.SkipWithError("the demo device's KJV could not be opened (make it with ./setup)");
  return nullptr;
}

void BM_HundredMovementCommands(benchmark::State& state) {
  CMainFrame* demo = DemoFrame(state);
  if (!demo) return;
  CMainFrame& frame = *demo;
  const unsigned kCommands[] = {ID_NEXT_VERSE, ID_NEXT_CHAPTER, ID_NEXT_VERSE, ID_PREV_VERSE,
                                ID_NEXT_BOOK,  ID_PREV_CHAPTER, ID_NEXT_VERSE, ID_PREV_BOOK,
                                ID_NEXT_CHAPTER, ID_PREV_VERSE};
  for (auto _ : state) {
    for (int i = 0; i < 100; ++i) frame.SendCommand(kCommands[i % 10]);
  }
  state.SetItemsProcessed(state.iterations() * 100);
}
BENCHMARK(BM_HundredMovementCommands)->Unit(benchmark::kMillisecond);

// One Find Next command from Genesis 1:1, as F3 sends it after a search.
void BM_FindNextAcrossTheBible(benchmark::State& state, const char* text) {
  CMainFrame* demo = DemoFrame(state);
  if (!demo) return;
  CMainFrame& frame = *demo;
  CReaderView& view = frame.View();
  VerseRef reached;
  for (auto _ : state) {
    state.PauseTiming();
    readerState.CurrBook = readerState.CurrChapter = readerState.CurrVerse = 1;
    readerState.refHasBook = readerState.refHasChapter = readerState.refHasVerse = 1;
    GoToTarget();
    view.RefreshChapter();
    CopyTextMax(readerState.FindText, text, sizeof readerState.FindText - 1);
    readerState.FindMode = 0;
    readerState.SearchFirstBook = 1;
    readerState.SearchLastBook = 66;
    view.LastFindFound = true;
    state.ResumeTiming();
    frame.SendCommand(ID_FIND_NEXT);
    reached = VerseRef(readerState.ShownBook, readerState.ShownChapter, readerState.ShownVerse);
  }
  state.counters["book"] = reached.book;
}
BENCHMARK_CAPTURE(BM_FindNextAcrossTheBible, PatmosInRevelation, "Patmos")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_FindNextAcrossTheBible, WordItLacks, "Xyzzy")->Unit(benchmark::kMillisecond);

// The same commands with the second pane beside the text (argument 1: WEB, a
// line text; 2: Bible-KJV, a word-index text) or without it (0): every move
// reads the window's verses from the second Bible too.
void BM_HundredMovesWithSecondPane(benchmark::State& state) {
  CMainFrame* demo = DemoFrame(state);
  if (!demo) return;
  CMainFrame& frame = *demo;
  CReaderView& view = frame.View();
  const int kind = static_cast<int>(state.range(0));
  view.SetSecondBibleChoice(kind == 2 ? L"Bible-KJV" : L"WebBible");
  view.SetSecondPane(kind != 0);
  if (kind != 0 && view.SecondBibleShown().empty()) {
    state.SkipWithError("the second Bible could not be opened");
    return;
  }
  const unsigned kCommands[] = {ID_NEXT_VERSE, ID_NEXT_CHAPTER, ID_NEXT_VERSE, ID_PREV_VERSE,
                                ID_NEXT_BOOK,  ID_PREV_CHAPTER, ID_NEXT_VERSE, ID_PREV_BOOK,
                                ID_NEXT_CHAPTER, ID_PREV_VERSE};
  for (auto _ : state) {
    for (int i = 0; i < 100; ++i) frame.SendCommand(kCommands[i % 10]);
  }
  state.SetItemsProcessed(state.iterations() * 100);
  view.SetSecondPane(false);
}
BENCHMARK(BM_HundredMovesWithSecondPane)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

}  // namespace
