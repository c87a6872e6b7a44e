// Which program a device's script may name: one inside the device folder once
// every link is resolved, or a bare name on the user's own PATH; never a
// program of this computer reached through a link in the device.
#include "platform/process.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/device.h"
#include "support/test_support.h"

namespace fs = std::filesystem;

namespace {

class DeviceProgramTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(SetDeviceRoot(device.path()));
    root = fs::canonical(DeviceRoot()).string();
    const char* path = std::getenv("PATH");
    oldPath = path ? path : "";
    // The user's PATH: a folder outside the device, and relative entries that
    // must never count (they would name the current folder).
    setenv("PATH", (".:bin:" + outside.path() + "/bin:").c_str(), 1);
    fs::create_directories(outside.path() + "/bin");
    Program(outside.path() + "/bin/tool");
    Program(root + "/Windows/run.sh");
    Program(outside.path() + "/elsewhere.sh");
    WriteFileBytes(root + "/Windows/notes.txt", "not a program");
    fs::create_symlink(outside.path() + "/elsewhere.sh", root + "/e");
    fs::create_symlink(outside.path() + "/bin/tool", root + "/Windows/tool");
    fs::create_symlink("run.sh", root + "/Windows/alias.sh");
    fs::create_symlink(root + "/missing.sh", root + "/dangling");
    fs::create_directories(root + "/bin");
    Program(root + "/bin/mine");
  }
  void TearDown() override {
    setenv("PATH", oldPath.c_str(), 1);
    ClearDeviceRoot();
  }
  static void Program(const std::string& path) {
    WriteFileBytes(path, "#!/bin/sh\nexit 0\n");
    chmod(path.c_str(), 0755);
  }
  TempDir device, outside;
  std::string root, oldPath;
};

TEST_F(DeviceProgramTest, ProgramsInsideTheDeviceOrOnThePathOnly) {
  struct Case {
    const char* name;
    const char* program;  // as the script names it
    bool found;
    int error;
    const char* host;  // relative to the device ("d:") or the outside folder ("o:")
  };
  const Case kCases[] = {
      {"device path", "\\Windows\\run.sh", true, 0, "d:/Windows/run.sh"},
      {"case ignored", "\\WINDOWS\\Run.sh", true, 0, "d:/Windows/run.sh"},
      {"link inside the device", "\\Windows\\alias.sh", true, 0, "d:/Windows/run.sh"},
      {"bare name of the device's root", "dangling", false, 2, nullptr},
      {"link leading out, bare", "e", false, 13, nullptr},
      {"link leading out, device path", "\\Windows\\tool", false, 13, nullptr},
      {"not a program", "\\Windows\\notes.txt", false, 13, nullptr},
      {"missing device path", "\\Windows\\none.exe", false, 2, nullptr},
      {"bare name on PATH", "tool", true, 0, "o:/bin/tool"},
      {"bare name nowhere", "no-such-tool-here", false, 2, nullptr},
      {"relative PATH entries never count", "mine", false, 2, nullptr},
      {"a path is no bare name", "bin/tool", false, 2, nullptr},
      {"empty", "", false, 2, nullptr},
  };
  // The current folder is the device's, as a relative PATH entry would find it.
  std::string oldCwd = fs::current_path().string();
  ASSERT_EQ(chdir(root.c_str()), 0);
  for (const Case& c : kCases) {
    std::string host;
    int error = -5;
    EXPECT_EQ(FindDeviceProgram(c.program, &host, &error), c.found) << c.name;
    EXPECT_EQ(error, c.error) << c.name;
    if (c.host) {
      std::string want = c.host[0] == 'd' ? root + (c.host + 2) : outside.path() + (c.host + 2);
      EXPECT_EQ(host, want) << c.name;
    }
  }
  ASSERT_EQ(chdir(oldCwd.c_str()), 0);
}

}  // namespace
