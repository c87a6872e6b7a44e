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
//                        a sheet that is open, such as the Bible chooser, or
//                        the help window) once the reader waits for input,
//                        and exit
//   --keys "SEQ"         after start-up and the commands, type the keys SEQ
//                        (X11 key names separated by blanks, chords such as
//                        ctrl+l) one by one into whatever has the keys then
//   --print-state        once the reader waits for input after the commands
//                        and keys, print its state (name=value lines) and
//                        exit; an open sheet or box is closed unapplied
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
#include "platform/qt/shell.h"
#include "platform/qt/typed_input.h"
#include "reader/app/core_reset.h"
#include "reader/nav/verse_list.h"
#include "reader/shell/reader_app.h"

namespace {

// The usage text: on standard output when asked for (--help, status 0),
// on standard error after a wrong argument (status 2).
int Usage(bool asked = false) {
  std::fprintf(asked ? stdout : stderr,
               "usage: vellicor [--device DIR] [--scale N] [--size WxH] [--handheld] [--command ID]...\n"
               "                [--keys \"SEQ\"] [--print-state]\n"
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
               "  --command ID         after start-up, post the command ID (for example 2003, Verse+...;\n"
               "                       2890, Second Bible: the second pane on or off) as a menu choice\n"
               "                       would; repeatable\n"
               "  --keys \"SEQ\"         after start-up and the commands, type keys one by one into whatever\n"
               "                       has the keys then (a sheet or box a key opens included): X11 key\n"
               "                       names separated by blanks, such as Right Next Prior Return Escape\n"
               "                       Tab space colon F1 a 7, and chords such as ctrl+l ctrl+shift+c\n"
               "                       alt+Left ctrl+plus; example: --keys \"ctrl+l r o m space 8 colon 2 8 Return\"\n"
               "  --print-state        once the reader waits for input after the commands and keys, print\n"
               "                       name=value lines (location, bible, second, second_first, screen,\n"
               "                       zoom, visible, focus, sheet, selection, clipboard; a line break in a value is written \\n,\n"
               "                       a backslash \\\\), close an open sheet or box without applying it, end\n"
               "  --screenshot F.png   save the top-most window (an open sheet or the help window included)\n"
               "                       once the reader waits for input (after --keys), then end\n");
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

// --keys: every name must be a key; an unknown one is named.
bool ParseStartKeys(const char* text, std::vector<NamedKey>* keys) {
  std::vector<NamedKey> parsed;
  std::string unknown;
  if (!ParseKeyNames(text, &parsed, &unknown)) {
    std::fprintf(stderr, "vellicor: unknown key name \"%s\" in --keys\n", unknown.c_str());
    return false;
  }
  keys->insert(keys->end(), parsed.begin(), parsed.end());
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  const char* device = nullptr;
  const char* screenshot = nullptr;
  ScreenStart start;  // zero values: what the desktop settings remember
  std::vector<unsigned> commands;
  std::vector<NamedKey> keys;
  bool printState = false;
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
    else if (arg == "--keys" && hasValue) {
      if (!ParseStartKeys(argv[++i], &keys)) return Usage();
    }
    else if (arg == "--print-state") printState = true;
    else if (arg == "--help" || arg == "-h") return Usage(true);
    else return Usage();
  }
  // A screenshot or a report is taken at a known size and look and leaves
  // the remembered ones alone. (Keys alone leave the reader running
  // afterwards.)
  const bool ends = screenshot || printState;
  if (ends) {
    if (start.zoom == 0) start.zoom = 2;
    if (start.handheld < 0) start.handheld = 0;
  }
  start.remember = !ends;
  UseScaledScreen(start);
  if (!EnsureWindowSystem(argc, argv)) {
    std::fprintf(stderr, "vellicor: no display can be opened\n");
    return 1;
  }
  // A screenshot or report run asks nobody: its message boxes go to
  // standard error (typed keys may answer the reader's own boxes, below).
  if (!ends) InstallScreenMessageBoxes();

  // The reader state's static set-up, as at program load.
  ResetAllCoreState();
  ResetVerseLists();

  // The device folder, claimed for this reader, and its registry.
  if (!OpenReaderDevice(device)) return 1;
  RegisterDeviceFonts();

  CReaderApp app;
  if (screenshot) app.SetScreenshotPath(screenshot);
  for (unsigned id : commands) app.AddStartCommand(id);
  if (!keys.empty() && ends) {
    // The keys reach the reader's boxes; in a run that ends by itself no
    // script program starts.
    InstallScreenMessageBoxes();
    SetUserCanBeAsked(false);
  }
  app.SetStartKeys(std::move(keys));
  app.SetPrintState(printState);
  if (!app.InitInstance()) return 1;
  int code = app.Run();
  app.CloseMainWindow();
  return code;
}
