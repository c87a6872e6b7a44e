/*
 * Gives every installer test its own folder, registry file and recorders, and puts the process
 * back afterwards. SetUp enters the package folder and hooks message boxes and program starts, so
 * whatever a dialog does can be read from Boxes and starts. A test writes the registry through
 * SetAppPath before it creates the dialog.
 */
#include "installer_fixture.h"

#include <filesystem>

#include "install/app_manager.h"
#include "platform/codepage.h"
#include "platform/process.h"
#include "platform/qt/app.h"
#include "platform/qt/sheet.h"

void InstallerTest::SetUp() {
  ASSERT_TRUE(EnsureWindowSystem());
  SetModalHook(nullptr);
  oldCwd_ = std::filesystem::current_path().string();
  folder_ = dir_.path() + "/package folder";
  std::filesystem::create_directories(folder_);
  std::filesystem::current_path(folder_);
  registry_ = dir_.File("desktop.reg");
  file_.SetPath(registry_);
  recorder_ = std::make_unique<MessageRecorder>();
  SetStartProgramHook([this](const std::string& program, const std::vector<std::string>& args, int*) {
    starts.push_back({program, args});
    return true;
  });
}

// The start hook holds a pointer to this fixture, so it must go before the fixture does. The old
// directory is entered again before the temporary folder is removed with dir_.
void InstallerTest::TearDown() {
  SetStartProgramHook(nullptr);
  SetModalHook(nullptr);
  recorder_.reset();
  std::filesystem::current_path(oldCwd_);
}

void InstallerTest::SetAppPath(int key, const RegValue& value) {
  ASSERT_TRUE(file_.Set(std::string("HKEY_LOCAL_MACHINE\\") + kAppManagerKeys[key], "", value));
  std::string error;
  ASSERT_TRUE(file_.Save(&error)) << error;
}

void InstallerTest::SetAppPath(int key, const std::string& path) {
  RegValue v;
  v.type = REG_SZ;
  v.text = path;
  SetAppPath(key, v);
}

void InstallerTest::WriteDescriptionFile() { WriteFileBytes(DescriptionPath(), "[CEAppManager]\nVersion = 1.0\n"); }

void InstallerTest::AnswerBoxesWith(int answer) {
  // The old recorder goes first: it puts back the hook it replaced.
  std::vector<RecordedBox> kept = recorder_->boxes;
  recorder_.reset();
  recorder_ = std::make_unique<MessageRecorder>(answer);
  recorder_->boxes = kept;
}

void InstallerTest::StartForReal() { SetStartProgramHook(nullptr); }

std::string InstallerTest::StaticText(CInstallDlg& dlg, unsigned id) {
  CWnd* control = dlg.GetDlgItem(id);
  return control ? WideToUtf8(control->GetWindowText()) : "<no control>";
}
