// The installer starting real programs: a stand-in Application Manager that
// records the arguments it received, programs that cannot be started, and
// the installer program's own options.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>

#include "install/app_manager.h"
#include "install/install_dlg.h"
#include "install/resource.h"
#include "installer_fixture.h"

namespace {

// Waits up to ten seconds for a file the started program writes.
std::string WaitForFile(const std::string& path) {
  // The started program runs on its own, so its file may appear only after the dialog has ended.
  // The steady clock keeps the limit right even if the system time is changed. When the time is up
  // the read goes ahead, and the caller's comparison decides.
  auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  struct stat st;
  while (stat(path.c_str(), &st) != 0 && std::chrono::steady_clock::now() < end) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return ReadFileBytes(path);
}

// Runs a shell command and returns all it prints. The status is that of pclose, where 0 means a
// normal exit with code 0; if the pipe cannot be opened it is left as the caller set it.
std::string RunAndRead(const std::string& command, int* status) {
  std::string out;
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return out;
  char buffer[512];
  size_t n;
  while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) out.append(buffer, n);
  *status = pclose(pipe);
  return out;
}

}  // namespace

TEST_F(InstallerTest, StartedProgramReceivesTheDescriptionFileWhole) {
  StartForReal();
  std::string record = dir_.File("received args");
  // The recorder program learns where to write from its environment, which it inherits at the
  // start, so this has to be set before the key is sent.
  setenv("VELLICOR_RECORD_ARGS", record.c_str(), 1);
  SetAppPath(0, VELLICOR_RECORD_ARGS_PROGRAM);
  WriteDescriptionFile();
  CInstallDlg dlg(registry_);
  ASSERT_TRUE(dlg.Create());
  dlg.SendKey(VK_RETURN);
  // The started program has its own copy of the environment by now, so removing the variable here
  // does not disturb it.
  unsetenv("VELLICOR_RECORD_ARGS");
  ASSERT_EQ(Boxes().size(), 1u);
  EXPECT_EQ(Boxes()[0].caption, "Cedarfold Bible Software (tm)");
  EXPECT_TRUE(dlg.IsEnded());
  // argv[0] and the description file's path (whose folder has a blank), each
  // followed by the NUL the recorder writes.
  std::string want = std::string(VELLICOR_RECORD_ARGS_PROGRAM) + '\0' + DescriptionPath() + '\0';
  // The comparison covers the NULs too, so a path split at its blank into two arguments would be
  // noticed.
  EXPECT_EQ(WaitForFile(record), want);
}

TEST_F(InstallerTest, ProgramThatCannotStartShowsTheCommandLine) {
  struct Case {
    const char* name;
    const char* file;      // made in the temporary folder; nullptr: nothing made
    const char* contents;
    mode_t mode;
    const char* caption;
  };
  // Each case fails for a different reason: no such file, no execute permission (0644, error 13)
  // and a file that may be run but has no known format (error 8). The last two are the system's
  // error numbers, which the caption shows as they are.
  const Case kCases[] = {
      {"no longer exists", nullptr, nullptr, 0, "File not found ...Woops..."},
      {"may not be run", "ceappmgr", "#!/bin/sh\n", 0644, "error 13 ...Woops..."},
      {"is no program", "ceappmgr.exe", "MZ not for this desktop", 0755, "error 8 ...Woops..."},
  };
  StartForReal();
  WriteDescriptionFile();
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    std::string program = dir_.File(c.file ? c.file : "gone/CEAPPMGR.EXE");
    if (c.file) {
      WriteFileBytes(program, c.contents);
      ASSERT_EQ(chmod(program.c_str(), c.mode), 0);
    }
    SetAppPath(1, program);
    size_t before = Boxes().size();
    CInstallDlg dlg(registry_);
    // The dialog opens even though the program cannot run, since the path in the registry is first
    // put to use when the button is pressed.
    ASSERT_TRUE(dlg.Create());
    static_cast<CButton*>(dlg.GetDlgItem(IDC_INSTALL_NOW))->Click();
    ASSERT_EQ(Boxes().size(), before + 1);
    EXPECT_EQ(Boxes().back().caption, c.caption);
    // The box shows the command line with quotes around the program only; the description file
    // follows after two blanks.
    EXPECT_EQ(Boxes().back().text, "\"" + program + "\"  " + DescriptionPath());
    EXPECT_EQ(Boxes().back().type, MB_OK);
    EXPECT_FALSE(dlg.IsEnded());  // the user may try again
  }
}

// A program path of any length in the desktop registry gives a box of a
// sensible size: the text is cut in the middle, keeping its start and its end.
TEST_F(InstallerTest, HugeProgramPathGivesABoxOfSensibleSize) {
  StartForReal();
  WriteDescriptionFile();
  // A single name of 100000 characters is far beyond what the file system accepts, so the start
  // fails with error 36, name too long, instead of the message for a missing file.
  std::string program = dir_.File("gone/" + std::string(100000, 'p') + "/CEAPPMGR.EXE");
  SetAppPath(0, program);
  CInstallDlg dlg(registry_);
  ASSERT_TRUE(dlg.Create());
  static_cast<CButton*>(dlg.GetDlgItem(IDC_INSTALL_NOW))->Click();
  ASSERT_EQ(Boxes().size(), 1u);
  const std::string& text = Boxes()[0].text;
  EXPECT_EQ(Boxes()[0].caption, "error 36 ...Woops...") << "the name is too long to be a file";
  EXPECT_LE(text.size(), 2100u);
  // The start of the text is the opening quote and the temporary folder, and its end is the full
  // description path, so the cut must have fallen inside the long name.
  EXPECT_EQ(text.substr(0, dir_.path().size() + 1), "\"" + dir_.path());
  EXPECT_EQ(text.substr(text.size() - DescriptionPath().size()), DescriptionPath());
}

TEST(InstallerProgram, VersionInformationKeepsItsNames) {
  int status = -1;
  // The single quotes keep the shell from splitting the program's path at a blank.
  std::string out = RunAndRead(std::string("'") + VELLICOR_INSTALL_PROGRAM + "' --version", &status);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(out,
            "CompanyName: Cedarfold Bible Software (tm)\n"
            "FileDescription: install MFC Application\n"
            "FileVersion: 1, 0, 0, 1\n"
            "InternalName: install\n"
            "OriginalFilename: install.EXE\n"
            "ProductName: install Application\n"
            "ProductVersion: 1, 0, 0, 1\n");
  RunAndRead(std::string("'") + VELLICOR_INSTALL_PROGRAM + "' --no-such-option 2>/dev/null", &status);
  // The run before left 0 in status, so any other value must come from this one.
  EXPECT_NE(status, 0);
}

TEST(InstallerProgram, DesktopRegistryFile) {
  struct Case {
    const char* name;
    const char* option;
    const char* config;  // $XDG_CONFIG_HOME, nullptr: unset
    const char* home;
    const char* want;
  };
  // The order is the option, then an absolute XDG_CONFIG_HOME, then .config under HOME. With none
  // of them the result is an empty path.
  const Case kCases[] = {
      {"option wins", "/tmp/r.reg", "/cfg", "/home/u", "/tmp/r.reg"},
      {"XDG_CONFIG_HOME", nullptr, "/cfg", "/home/u", "/cfg/vellicor/desktop.reg"},
      {"relative XDG_CONFIG_HOME ignored", nullptr, "cfg", "/home/u", "/home/u/.config/vellicor/desktop.reg"},
      {"HOME", nullptr, nullptr, "/home/u", "/home/u/.config/vellicor/desktop.reg"},
      {"nothing to go by", nullptr, nullptr, nullptr, ""},
  };
  // The values are copied into strings, because later changes to the environment may overwrite
  // what getenv pointed to. The two flags tell a variable that was unset from one that was empty.
  std::string oldConfig = getenv("XDG_CONFIG_HOME") ? getenv("XDG_CONFIG_HOME") : "";
  bool hadConfig = getenv("XDG_CONFIG_HOME") != nullptr;
  std::string oldHome = getenv("HOME") ? getenv("HOME") : "";
  bool hadHome = getenv("HOME") != nullptr;
  auto put = [](const char* name, const char* value) {
    if (value) setenv(name, value, 1);
    else unsetenv(name);
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    put("XDG_CONFIG_HOME", c.config);
    put("HOME", c.home);
    EXPECT_EQ(ResolveDesktopRegistry(c.option), c.want);
  }
  // The environment belongs to the whole process, so tests that run later need the old values
  // back.
  put("XDG_CONFIG_HOME", hadConfig ? oldConfig.c_str() : nullptr);
  put("HOME", hadHome ? oldHome.c_str() : nullptr);
}
