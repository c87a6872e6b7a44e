// vellicor: the reader. Options:
//   --device DIR         the device folder, which must exist (else
//                        $VELLICOR_DEVICE, else ~/.local/share/vellicor/device,
//                        created on first start); one reader runs per device
//   --scale N            window scale, default 2 (the screen is 240 x 320)
//   --screenshot F.png   start, save the window after the first shown text, exit
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/msgbox.h"
#include "platform/qt/app.h"
#include "platform/qt/gdi.h"
#include "reader/app/core_reset.h"
#include "reader/nav/verse_list.h"
#include "reader/shell/reader_app.h"

namespace {

int Usage() {
  std::fprintf(stderr, "usage: vellicor [--device DIR] [--scale N] [--screenshot FILE.png]\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  const char* device = nullptr;
  const char* screenshot = nullptr;
  int scale = 2;
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    bool hasValue = i + 1 < argc;
    if (arg == "--device" && hasValue) device = argv[++i];
    else if (arg == "--scale" && hasValue) scale = std::atoi(argv[++i]);
    else if (arg == "--screenshot" && hasValue) screenshot = argv[++i];
    else if (arg == "--help" || arg == "-h") return Usage() - 2;
    else return Usage();
  }
  if (scale < 1 || scale > 8) return Usage();
  setenv("QT_SCALE_FACTOR", std::to_string(scale).c_str(), 1);
  if (!EnsureWindowSystem(argc, argv)) {
    std::fprintf(stderr, "vellicor: no display can be opened\n");
    return 1;
  }
  // A screenshot run asks nobody: its message boxes go to standard error.
  if (!screenshot) InstallScreenMessageBoxes();

  // The reader state's static set-up, as at program load.
  ResetAllCoreState();
  ResetVerseLists();

  // The device folder, claimed for this reader, and its registry.
  if (!OpenReaderDevice(device)) return 1;
  RegisterDeviceFonts();

  CReaderApp app;
  if (screenshot) app.SetScreenshotPath(screenshot);
  if (!app.InitInstance()) return 1;
  int code = app.Run();
  app.CloseMainWindow();
  return code;
}
