// The Pocket PC shell calls on the desktop.
#include "platform/qt/shell.h"

#include <QWidget>

#include "platform/qt/qt_private.h"
#include "platform/qt/sheet.h"

bool SHInitExtraControls() { return true; }

bool SHSetNavBarText(CWnd* wnd, const std::wstring& title) {
  if (!wnd || !wnd->Widget()) return false;
  wnd->Widget()->window()->setWindowTitle(ToQString(title));
  return true;
}

bool SHInitDialog(SHINITDLGINFO* info) {
  if (!info || !(info->dwMask & SHIDIM_FLAGS)) return false;
  auto* sheet = dynamic_cast<CPropertySheet*>(info->hDlg);
  if (!sheet || !sheet->IsWindow()) return false;
  if (info->dwFlags & (SHIDIF_SIZEDLGFULLSCREEN | SHIDIF_DONEBUTTON)) {
    sheet->SetFullScreen((info->dwFlags & SHIDIF_DONEBUTTON) != 0);
  }
  return true;
}
