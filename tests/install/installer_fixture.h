// The installer's dialog on Qt's offscreen platform: a temporary installer
// folder (with a blank in its name) as the current directory, a desktop
// registry file, message boxes recorded and answered, program starts
// recorded unless a test lets them really happen.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "install/install_dlg.h"
#include "platform/registry.h"
#include "support/test_support.h"

struct RecordedStart {
  std::string program;
  std::vector<std::string> args;
};

class InstallerTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Sets the default value of the Windows NT key (0) or the Windows 9x key (1).
  void SetAppPath(int key, const RegValue& value);
  void SetAppPath(int key, const std::string& path);
  void WriteDescriptionFile();
  // Message boxes are answered with this button from now on (0: the first).
  void AnswerBoxesWith(int answer);
  // Program starts really happen from now on.
  void StartForReal();

  std::string StaticText(CInstallDlg& dlg, unsigned id);
  std::string DescriptionPath() const { return folder_ + "/Cedarfold.ini"; }
  const std::vector<RecordedBox>& Boxes() const { return recorder_->boxes; }

  TempDir dir_;
  std::string folder_;    // the installer's folder (current directory)
  std::string registry_;  // the desktop's registry file
  std::vector<RecordedStart> starts;

 private:
  std::string oldCwd_;
  RegistryFile file_;
  std::unique_ptr<MessageRecorder> recorder_;
};
