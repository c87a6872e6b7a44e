// CInstallDlg: the installer's only window (dialog 102). When it is created
// it finds the Application Manager in the desktop's registry (or says it
// cannot and ends the program); "Install Now" starts the Application Manager
// with "Cedarfold.ini" of the installer's folder, "Do It Later !" asks before
// it ends the program, Escape ends it without asking.
#pragma once

#include <string>

#include "platform/qt/dialog.h"

class CInstallDlg : public CDialog {
 public:
  // registryPath: the desktop's registry file, read when the window is made.
  explicit CInstallDlg(std::string registryPath, CWnd* parent = nullptr);

  int OnCreate() override;
  bool OnInitDialog() override;
  void DoDataExchange(CDataExchange* pDX) override;
  bool OnCommand(unsigned id, unsigned code) override;
  void OnSysCommand(unsigned id) override;

  void OnInstallNow();
  void OnDoItLater();
  void OnAbout();

  // The three lines of statics 1002-1004.
  std::wstring m_installFolder;
  std::wstring m_appManagerPath;
  std::wstring m_thirdLine;

 private:
  std::string registryPath_;
  std::string folder_;      // the current directory when the window was made
  std::string appManager_;  // as the registry holds it
};
