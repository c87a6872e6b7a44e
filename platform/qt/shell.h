// The Pocket PC shell calls the reader makes, as this desktop provides them:
// shell start-up (nothing to do), the navigation-bar title (the main window's
// title) and the full-screen dialog set-up of the property sheets (a Done
// button that confirms, the sheet over the whole screen). The project-file
// enumeration needs no window and lives in platform/project_files.h.
//
// And what a handheld never needed: the user's agreement before a device's
// script starts a program on this computer, asked once and kept in the
// desktop settings (~/.config/Vellicor) for that device and script.
#pragma once

#include <string>

class CWnd;

bool SHInitExtraControls();
bool SHSetNavBarText(CWnd* wnd, const std::wstring& title);

enum : unsigned { SHIDIM_FLAGS = 0x1 };
enum : unsigned {
  SHIDIF_DONEBUTTON = 0x1,
  SHIDIF_SIZEDLG = 0x2,
  SHIDIF_SIZEDLGFULLSCREEN = 0x4,
  SHIDIF_SIPDOWN = 0x8,
};

struct SHINITDLGINFO {
  unsigned dwMask = 0;
  CWnd* hDlg = nullptr;
  unsigned dwFlags = 0;
};

// Works on property sheets (platform/qt/sheet.h); false for other windows.
bool SHInitDialog(SHINITDLGINFO* info);

// Whether a person can be asked: true once the program shows real message
// boxes (InstallScreenMessageBoxes); false in screenshot runs, tests and tools.
bool UserCanBeAsked();
void SetUserCanBeAsked(bool can);

// Where the desktop settings live from now on (tests: a temporary folder);
// "" for the desktop's own place.
void SetDesktopSettingsFolder(const std::string& folder);

// A program a device's script asks to start.
struct ProgramStartRequest {
  std::string deviceFolder;  // host path of the device root
  std::string scriptFile;    // host path of the device's script ("bible.ini"); it may be missing
  std::string program;       // host path of the program (FindDeviceProgram)
  std::string arguments;     // its argument text, as the script gives it
};

// Whether the user agrees to start the program. Nobody to ask: false, and
// nothing is remembered. Otherwise a remembered answer for this device, its
// script as it is now, the program (as it is now, when it lies in the device)
// and the arguments stands; without one a box names the program and its
// arguments and asks, and the answer (Yes or No) is remembered. A script
// that changed forgets every answer given for the device.
bool ProgramStartAgreed(const ProgramStartRequest& request);
