// vellicor: the reader. Options:
//   --device DIR         the device folder, which must exist (else
//                        $VELLICOR_DEVICE, else ~/.local/share/vellicor/device,
//                        created on first start); one reader runs per device
//   --scale N            the zoom, a decimal 0.5-8 such as 1.5: device pixels
//                        are drawn N desktop pixels large, and the device
//                        screen is the window's size divided by N (at least
//                        240 x 320). Without --size the window starts at
//                        240 x 320 device pixels. Else the zoom of last time,
//                        else 2; Ctrl++, Ctrl+- and Ctrl+0 change it
//   --size WxH           the window's starting size in desktop pixels, such
//                        as 1280x1000 (else the size of last time)
//   --handheld           the handheld's 240 x 320 screen drawn as large as the
//                        window allows (View > Handheld Screen); zoom, mode
//                        and window size are kept for the next start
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
               "usage: vellicor [--device DIR] [--scale N] [--size WxH] [--handheld] [--command ID]...\n"
               "                [--screenshot FILE.png]\n"
               "  --device DIR         the device folder (else $VELLICOR_DEVICE, else the default one)\n"
               "  --scale N            the zoom 0.5-8, decimals allowed (else the last one, else 2): the device\n"
               "                       screen is the window's size divided by N, at least 240 x 320; without\n"
               "                       --size the window starts 240 x 320 at that zoom. Ctrl++/Ctrl+-/Ctrl+0\n"
               "                       change it\n"
               "  --size WxH           the window's starting size in desktop pixels, such as 1280x1000\n"
               "                       (else the last size)\n"
               "  --handheld           the handheld's 240 x 320 screen, drawn to fit the window (the View\n"
               "                       menu's Handheld Screen)\n"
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

// A window size "WxH": whole numbers, 120-16384 wide and 160-16384 high.
bool ParseSize(const char* text, int* width, int* height) {
  int values[2] = {0, 0};
  const char* p = text;
  for (int part = 0; part < 2; ++part) {
    if (part == 1) {
      if (*p != 'x' && *p != 'X') return false;
      ++p;
    }
    const char* digits = p;
    while (*p >= '0' && *p <= '9' && p - digits < 6) values[part] = values[part] * 10 + (*p++ - '0');
    if (p == digits) return false;
  }
  if (*p != 0) return false;
  if (values[0] < 120 || values[1] < 160 || values[0] > 16384 || values[1] > 16384) return false;
  *width = values[0];
  *height = values[1];
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  const char* device = nullptr;
  const char* screenshot = nullptr;
  ScreenStart start;  // zero values: what the desktop settings remember
  std::vector<unsigned> commands;
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    bool hasValue = i + 1 < argc;
    unsigned command = 0;
    if (arg == "--device" && hasValue) device = argv[++i];
    else if (arg == "--scale" && hasValue) {
      if (!ParseScale(argv[++i], &start.zoom)) return Usage();
    }
    else if (arg == "--size" && hasValue) {
      if (!ParseSize(argv[++i], &start.width, &start.height)) return Usage();
    }
    else if (arg == "--handheld") start.handheld = 1;
    else if (arg == "--screenshot" && hasValue) screenshot = argv[++i];
    else if (arg == "--command" && hasValue && ParseCommand(argv[++i], &command)) commands.push_back(command);
    else if (arg == "--help" || arg == "-h") return Usage(true);
    else return Usage();
  }
  // A screenshot is taken at a known size and look and leaves the remembered
  // ones alone.
  if (screenshot) {
    if (start.zoom == 0) start.zoom = 2;
    if (start.handheld < 0) start.handheld = 0;
  }
  start.remember = !screenshot;
  UseScaledScreen(start);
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
