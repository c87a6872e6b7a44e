// vellicor: the reader. Options:
//   --device DIR         the device folder, which must exist (else
//                        $VELLICOR_DEVICE, else ~/.local/share/vellicor/device,
//                        created on first start); one reader runs per device
//   --scale N            starting window scale, a decimal such as 1.5 (the
//                        screen is 240 x 320); else the size the window had
//                        last time, else 2. The window can be resized at will
//                        and the screen is drawn to fit it
//   --command ID         after start-up, post command ID (such as 2003,
//                        "Verse+...") as a menu choice would; repeatable, the
//                        commands are posted in the order given
//   --screenshot F.png   start, save the top-most window (the main window, or
//                        a sheet that is open, such as the Bible chooser) once
//                        the reader waits for input, and exit
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/msgbox.h"
#include "platform/qt/app.h"
#include "platform/qt/gdi.h"
#include "platform/qt/screen.h"
#include "reader/app/core_reset.h"
#include "reader/nav/verse_list.h"
#include "reader/shell/reader_app.h"

namespace {

// The usage text: on standard output when asked for (--help, status 0),
// on standard error after a wrong argument (status 2).
int Usage(bool asked = false) {
  std::fprintf(asked ? stdout : stderr,
               "usage: vellicor [--device DIR] [--scale N] [--command ID]... [--screenshot FILE.png]\n"
               "  --device DIR         the device folder (else $VELLICOR_DEVICE, else the default one)\n"
               "  --scale N            starting window scale 0.5-8, decimals allowed (the screen is 240 x 320);\n"
               "                       else the last window size, else 2\n"
               "  --command ID         after start-up, post the command ID (for example 2003, Verse+...)\n"
               "                       as a menu choice would; repeatable\n"
               "  --screenshot F.png   save the top-most window (an open sheet included) once the reader\n"
               "                       waits for input, then end\n");
  return asked ? 0 : 2;
}

// A command id: a whole number 1-65535.
bool ParseCommand(const char* text, unsigned* id) {
  char* end = nullptr;
  errno = 0;
  unsigned long value = std::strtoul(text, &end, 10);
  if (errno != 0 || end == text || *end != 0 || text[0] == '-' || value < 1 || value > 65535) return false;
  *id = static_cast<unsigned>(value);
  return true;
}

// A window scale: a decimal number 0.5-8.
bool ParseScale(const char* text, double* scale) {
  char* end = nullptr;
  errno = 0;
  double value = std::strtod(text, &end);
  if (errno != 0 || end == text || *end != 0 || !(value >= 0.5 && value <= 8)) return false;
  *scale = value;
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  const char* device = nullptr;
  const char* screenshot = nullptr;
  double scale = 0;  // 0: the remembered size
  std::vector<unsigned> commands;
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    bool hasValue = i + 1 < argc;
    unsigned command = 0;
    if (arg == "--device" && hasValue) device = argv[++i];
    else if (arg == "--scale" && hasValue) {
      if (!ParseScale(argv[++i], &scale)) return Usage();
    }
    else if (arg == "--screenshot" && hasValue) screenshot = argv[++i];
    else if (arg == "--command" && hasValue && ParseCommand(argv[++i], &command)) commands.push_back(command);
    else if (arg == "--help" || arg == "-h") return Usage(true);
    else return Usage();
  }
  // A screenshot is taken at a known size and leaves the remembered one alone.
  if (screenshot && scale == 0) scale = 2;
  UseScaledScreen(scale, !screenshot);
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
  for (unsigned id : commands) app.AddStartCommand(id);
  if (!app.InitInstance()) return 1;
  int code = app.Run();
  app.CloseMainWindow();
  return code;
}
