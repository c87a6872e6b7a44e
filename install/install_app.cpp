// The installer's application object.
#include "install/install_app.h"

#include "install/install_dlg.h"

CInstallApp::CInstallApp(std::string registryPath) : CWinApp(L"install"), registryPath_(std::move(registryPath)) {}

bool CInstallApp::InitInstance() {
  // The 3-D look of the controls is the desktop's own here.
  CInstallDlg dlg(registryPath_);
  m_pMainWnd = &dlg;
  dialogResult_ = dlg.DoModal();
  m_pMainWnd = nullptr;
  return false;
}
