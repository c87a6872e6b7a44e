// CInstallApp: the installer's application object. It runs the main dialog
// once and ends; it keeps no state.
#pragma once

#include <string>

#include "platform/qt/app.h"

class CInstallApp : public CWinApp {
 public:
  explicit CInstallApp(std::string registryPath);
  // Shows the dialog until it closes, then answers false: the program ends
  // without a message loop of its own.
  bool InitInstance() override;
  // What the dialog ended with (-1 when it could not be made).
  int DialogResult() const { return dialogResult_; }

 private:
  std::string registryPath_;
  int dialogResult_ = -1;
};
