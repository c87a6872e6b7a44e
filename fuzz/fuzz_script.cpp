// Fuzz target: the input is a start-up script ("bible.ini" at the root of a
// temporary device), run as the reader's start-up runs it, with a host that
// records instead of starting programs or showing windows. Then every key
// binding and every script menu item runs once, and the sequencer plays a few
// steps. After a run the search settings must be in their ranges and the menu
// ids below 5020; a script saved, the settings reset and the saved file read
// back must give the same settings (where the file format can hold them).
// Inputs whose length is a multiple of 3 make that round trip.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "fuzz/fuzz_support.h"
#include "platform/device.h"
#include "platform/msgbox.h"
#include "reader/app/core_reset.h"
#include "reader/app/reader_state.h"
#include "reader/db/discovery.h"
#include "reader/db/verse_window.h"
#include "reader/script/recording_host.h"
#include "reader/script/script.h"
#include "reader/script/script_menu.h"

namespace {

[[noreturn]] void Fail(const char* what) {
  std::fprintf(stderr, "script: %s\n", what);
  std::abort();
}

void CheckRanges() {
  const ReaderState& s = readerState;
  if (s.FindMode < 0 || s.FindMode > 4) Fail("FindMode outside 0-4");
  if (s.FindSearchRange < 0 || s.FindSearchRange > 3) Fail("FindSearchRange outside 0-3");
  auto ordered = [](int a, int b) { return a >= 1 && b <= 84 && a <= b; };
  if (!ordered(s.SearchFirstBook, s.SearchLastBook)) Fail("search range not ordered in 1-84");
  for (int i = 0; i < 3; ++i) {
    if (!ordered(s.FindRangeStart[i], s.FindRangeEnd[i])) Fail("find range not ordered in 1-84");
  }
}

// The settings a saved file can carry back: every row but the target (which
// the save and the bookmark rows move) and the bookmark list, strings without
// the trailing blanks a line loses.
std::string ComparableSettings() {
  std::string listing = ScriptSettingsListing(), out;
  size_t start = 0;
  while (start < listing.size()) {
    size_t end = listing.find('\n', start);
    std::string line = listing.substr(start, end - start);
    start = end + 1;
    if (line.rfind("Curr", 0) == 0 || line.rfind("Bookmark=", 0) == 0) continue;
    while (!line.empty() && line.back() == ' ') line.pop_back();
    out += line + "\n";
  }
  return out;
}

std::string root;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  SetMessageBoxHook([](const std::wstring&, const std::wstring&, unsigned) -> int { return IDOK; });
  std::string file = InputPath("/tmp/vellicor-fuzz-script-XXXXXX", "bible.ini");
  root = file.substr(0, file.size() - std::strlen("/bible.ini"));
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  ClearDeviceRoot();
  if (!SetDeviceRoot(root, nullptr, false)) Fail("no device root");
  ResetAllCoreState();
  WriteInput(root + "/bible.ini", data, size);
  RecordingScriptHost host;
  host.startResult = size % 2 == 0;
  host.startError = 2;
  SetScriptHost(&host);

  RunStartupScript();
  CheckRanges();
  if (scriptMenus.nextId > kFirstScriptMenuId + kScriptMenuItems) Fail("a menu id past 5019");
  for (unsigned code = 0; code < 256; ++code) ExecuteKeyBinding(code);
  for (unsigned id = kFirstScriptMenuId; id < kFirstScriptMenuId + kScriptMenuItems; ++id) {
    ExecuteScriptMenuCommand(id);
  }
  for (int step = 0; step < 8 && SequencerRunning(); ++step) SequencerStep();

  // Save, reset, read back: for a third of the inputs, as a save is slow
  // (the file is flushed to the disk).
  if (size % 3 != 0) {
    SetScriptHost(nullptr);
    return 0;
  }
  currentBiblePath[0] = 0;
  readerState.ShownBook = 0;
  std::string before = ComparableSettings();
  std::string beforeDbDir = DbDir;
  if (SaveScriptFile()) {
    std::string saved;
    FILE* f = std::fopen((root + "/bible.ini").c_str(), "rb");
    if (!f) Fail("saved file missing");
    char chunk[4096];
    size_t got = 0;
    while ((got = std::fread(chunk, 1, sizeof chunk, f)) > 0) saved.append(chunk, got);
    std::fclose(f);
    ResetAllCoreState();
    SetScriptHost(&host);
    if (!RunScriptFile()) Fail("saved script not read");
    // A file cut at 3000 bytes, or a DbDir line past 199 characters, cannot
    // carry everything back.
    if (saved.size() <= kScriptFileBytes && beforeDbDir.size() < 180 && ComparableSettings() != before) {
      std::fprintf(stderr, "before:\n%s\nafter:\n%s\n", before.c_str(), ComparableSettings().c_str());
      Fail("settings changed by save and read back");
    }
  }
  SetScriptHost(nullptr);
  return 0;
}
