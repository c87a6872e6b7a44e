// The Pocket PC shell calls the reader makes, as this desktop provides them:
// shell start-up (nothing to do), the navigation-bar title (the main window's
// title) and the full-screen dialog set-up of the property sheets (a Done
// button that confirms, the sheet over the whole screen). The project-file
// enumeration needs no window and lives in platform/project_files.h.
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
