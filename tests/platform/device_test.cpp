// The device root: choosing it, creating it, and mapping device paths onto it
// without case and without ever leaving it.
#include "platform/device.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include "support/test_support.h"

namespace fs = std::filesystem;

namespace {

class DeviceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(SetDeviceRoot(dir.path()));
    root = DeviceRoot();
  }
  void TearDown() override { ClearDeviceRoot(); }

  // Creates the file straight on the host with exactly this spelling, so the mapping under test
  // plays no part in preparing its own input.
  void Make(const std::string& relative) {
    fs::create_directories(fs::path(root + "/" + relative).parent_path());
    WriteFileBytes(root + "/" + relative, "x");
  }
  // A refusal becomes a string no host path can equal, so results and refusals can be compared in
  // the same way.
  std::string Map(const std::string& devicePath) {
    std::string host;
    return MapDevicePath(devicePath, &host) ? host : "(refused)";
  }

  TempDir dir;
  std::string root;
};

TEST_F(DeviceTest, RootIsCreatedWithStandardFolders) {
  EXPECT_TRUE(HasDeviceRoot());
  EXPECT_TRUE(fs::is_directory(root + "/My Documents/Bible"));
  EXPECT_TRUE(fs::is_directory(root + "/Windows/Fonts"));
  EXPECT_EQ(BibleProjectFolder(), root + "/My Documents/Bible");
}

TEST(DeviceRootTest, ExistingFoldersInOtherCaseAreReused) {
  TempDir dir;
  fs::create_directories(dir.path() + "/my documents/BIBLE");
  ASSERT_TRUE(SetDeviceRoot(dir.path()));
  // Creating a second folder that differs only in case would make later lookups ambiguous. The
  // check needs a file system that tells case apart.
  EXPECT_FALSE(fs::exists(dir.path() + "/My Documents"));
  EXPECT_EQ(BibleProjectFolder(), DeviceRoot() + "/my documents/BIBLE");
  ClearDeviceRoot();
}

TEST(DeviceRootTest, RootThatCannotBeCreatedIsReportedAndOldRootKept) {
  TempDir dir;
  WriteFileBytes(dir.File("plain-file"), "x");
  // A working root is set first, so that the last check can show that none of the three failures
  // replaced it.
  ASSERT_TRUE(SetDeviceRoot(dir.File("good")));
  std::string error;
  EXPECT_FALSE(SetDeviceRoot(dir.File("plain-file"), &error));
  EXPECT_NE(error.find("plain-file"), std::string::npos) << error;
  EXPECT_FALSE(SetDeviceRoot(dir.File("plain-file/below"), &error));
  EXPECT_NE(error.find("cannot be created"), std::string::npos) << error;
  // A root whose "Windows" is a file cannot hold the fonts folder.
  fs::create_directories(dir.File("blocked"));
  WriteFileBytes(dir.File("blocked/Windows"), "x");
  EXPECT_FALSE(SetDeviceRoot(dir.File("blocked"), &error));
  EXPECT_NE(error.find("Fonts"), std::string::npos) << error;
  EXPECT_EQ(DeviceRoot(), dir.File("good"));
  ClearDeviceRoot();
}

// Without createMissing a mistyped folder is reported instead of silently becoming a new, empty
// device, and no root is set.
TEST(DeviceRootTest, MissingFolderIsCreatedOnlyWhenAsked) {
  TempDir dir;
  std::string error;
  EXPECT_FALSE(SetDeviceRoot(dir.File("typo"), &error, /*createMissing=*/false));
  EXPECT_EQ(error, "The device folder \"" + dir.File("typo") + "\" does not exist.");
  EXPECT_FALSE(fs::exists(dir.File("typo")));
  EXPECT_FALSE(HasDeviceRoot());
  ASSERT_TRUE(SetDeviceRoot(dir.File("default"), &error, /*createMissing=*/true)) << error;
  EXPECT_TRUE(fs::is_directory(dir.File("default/My Documents/Bible")));
  ClearDeviceRoot();
}

TEST(DeviceRootTest, ReadOnlyFolderIsUsedReadOnly) {
  TempDir dir;
  fs::create_directories(dir.File("ro"));
  fs::permissions(dir.File("ro"), fs::perms::owner_read | fs::perms::owner_exec);
  std::string error;
  EXPECT_TRUE(SetDeviceRoot(dir.File("ro"), &error)) << error;
  EXPECT_TRUE(DeviceRootReadOnly());
  // Claiming succeeds although no lock file can be made in the folder, which is still empty
  // afterwards.
  EXPECT_TRUE(ClaimDeviceRoot(&error)) << error;
  EXPECT_TRUE(fs::is_empty(dir.File("ro"))) << "nothing is made in it";
  ASSERT_TRUE(SetDeviceRoot(dir.path()));
  EXPECT_FALSE(DeviceRootReadOnly());
  fs::permissions(dir.File("ro"), fs::perms::owner_all);
  ClearDeviceRoot();
}

// One reader per device: a second claim, by any program, is refused naming the
// folder, until the first gives it up (or ends).
TEST(DeviceRootTest, OnlyOneProgramClaimsADevice) {
  TempDir dir;
  ASSERT_TRUE(SetDeviceRoot(dir.path()));
  // A flock lock belongs to the open file, not to the process, so a second open within this test
  // can stand for another program. LOCK_NB makes a held lock fail at once instead of waiting, and
  // closing the descriptor gives the lock up.
  int other = open(dir.File(".vellicor.lock").c_str(), O_RDWR | O_CREAT, 0666);
  ASSERT_EQ(flock(other, LOCK_EX | LOCK_NB), 0);
  std::string error;
  EXPECT_FALSE(ClaimDeviceRoot(&error));
  EXPECT_EQ(error, "Another Vellicor is already using the device folder \"" + DeviceRoot() + "\".");
  close(other);
  EXPECT_TRUE(ClaimDeviceRoot(&error)) << error;
  other = open(dir.File(".vellicor.lock").c_str(), O_RDWR);
  EXPECT_NE(flock(other, LOCK_EX | LOCK_NB), 0) << "held while the root is set";
  ClearDeviceRoot();
  EXPECT_EQ(flock(other, LOCK_EX | LOCK_NB), 0) << "given up with the root";
  close(other);
}

TEST(DeviceRootTest, ResolveOrder) {
  struct Env {
    const char* name;
    const char* old;
  } env[] = {{"VELLICOR_DEVICE", nullptr}, {"XDG_DATA_HOME", nullptr}, {"HOME", nullptr}};
  // The environment belongs to the whole process, so the three variables are put back at the end.
  // The had flags keep a variable that was unset apart from one that was empty.
  std::string saved[3];
  bool had[3];
  for (int k = 0; k < 3; ++k) {
    const char* v = getenv(env[k].name);
    had[k] = v != nullptr;
    if (v) saved[k] = v;
  }
  setenv("HOME", "/home/u", 1);
  unsetenv("VELLICOR_DEVICE");
  unsetenv("XDG_DATA_HOME");
  bool isDefault = false;
  EXPECT_EQ(ResolveDeviceRoot(nullptr, &isDefault), "/home/u/.local/share/vellicor/device");
  EXPECT_TRUE(isDefault);
  setenv("XDG_DATA_HOME", "relative/ignored", 1);
  // A relative XDG_DATA_HOME is ignored and the path falls back to HOME. An empty option counts as
  // none.
  EXPECT_EQ(ResolveDeviceRoot(""), "/home/u/.local/share/vellicor/device");
  setenv("XDG_DATA_HOME", "/data", 1);
  EXPECT_EQ(ResolveDeviceRoot(nullptr), "/data/vellicor/device");
  setenv("VELLICOR_DEVICE", "/dev-env", 1);
  // The order is the option, VELLICOR_DEVICE, XDG_DATA_HOME, then HOME. A root named by either of
  // the first two is not the default, and isDefault was true before, so the call must have written
  // it.
  EXPECT_EQ(ResolveDeviceRoot(nullptr, &isDefault), "/dev-env");
  EXPECT_FALSE(isDefault);
  EXPECT_EQ(ResolveDeviceRoot("/option", &isDefault), "/option");
  EXPECT_FALSE(isDefault);
  for (int k = 0; k < 3; ++k) {
    if (had[k]) setenv(env[k].name, saved[k].c_str(), 1);
    else unsetenv(env[k].name);
  }
}

TEST_F(DeviceTest, MapsWithoutCaseAndPrefersExactNames) {
  // The two files in "Both" differ only in case, so the host's file system must tell case apart
  // for the rows on exact names.
  Make("My Documents/Bible/KJVBIBLE.pdb");
  Make("Both/a.txt");
  Make("Both/A.txt");
  Make("\xC3\xA4pfel.txt");  // "äpfel.txt"
  struct Case {
    const char* name;
    std::string device;
    // The text expected after the root. "\both\a.TXT" fits both files and neither exactly, so the
    // lower byte value decides: A (0x41) comes before a (0x61). The byte C4 is read as code page
    // 1252 and finds the name stored in UTF-8. A leading separator means the device root, so
    // "/etc/passwd" ends up below it.
    std::string want;  // below the root
  } cases[] = {
      {"every part without case", "\\my documents\\bible\\KjvBible.pdb", "/My Documents/Bible/KJVBIBLE.pdb"},
      {"forward slashes", "/My Documents/BIBLE/kjvbible.PDB", "/My Documents/Bible/KJVBIBLE.pdb"},
      {"exact lower", "\\Both\\a.txt", "/Both/a.txt"},
      {"exact upper", "\\Both\\A.txt", "/Both/A.txt"},
      {"neither: first by bytes", "\\both\\a.TXT", "/Both/A.txt"},
      {"bare name", "bible.ini", "/bible.ini"},
      {"relative folders", "Windows\\Fonts\\x.ttf", "/Windows/Fonts/x.ttf"},
      {"missing parts keep spelling", "\\My Documents\\New\\Sub\\x.BKM", "/My Documents/New/Sub/x.BKM"},
      {"code page 1252 without case", "\\\xC4PFEL.TXT", "/\xC3\xA4pfel.txt"},
      {"doubled separators", "\\\\My Documents\\\\Bible", "/My Documents/Bible"},
      {"dot parts", ".\\Both\\.\\a.txt", "/Both/a.txt"},
      {"dot-dot inside the root", "\\Both\\..\\Windows\\Fonts", "/Windows/Fonts"},
      {"host absolute stays inside", "/etc/passwd", "/etc/passwd"},
      {"drive letter is a name", "C:\\Windows", "/C:/Windows"},
  };
  for (const Case& c : cases) EXPECT_EQ(Map(c.device), root + c.want) << c.name;
}

TEST_F(DeviceTest, RefusesPathsThatLeaveTheRootOrNameNothing) {
  // Steps up are counted against steps down: "a/b/../../.." goes down two and up three. The
  // separators alone and "." stay inside but name only the root itself. The last string needs its
  // length, or it would end at the NUL.
  const std::string refused[] = {
      "", "\\", "/", "..", "\\..", "..\\etc\\passwd", "\\My Documents\\..\\..\\x",
      "a/b/../../..", ".", std::string("a\0b", 3),
  };
  for (const std::string& path : refused) EXPECT_EQ(Map(path), "(refused)") << "[" << path << "]";
}

TEST(DeviceNoRootTest, HostPathsPassThroughByteForByte) {
  ClearDeviceRoot();
  std::string host;
  ASSERT_TRUE(MapDevicePath("/tmp/x\xC4\\y.pdb", &host));
  // With no root set nothing is translated: the backslash stays part of the file name and the byte
  // C4 is not converted. An empty path is still refused.
  EXPECT_EQ(host, "/tmp/x\xC4\\y.pdb");
  EXPECT_FALSE(MapDevicePath("", &host));
  EXPECT_EQ(BibleProjectFolder(), "");
}

TEST(DeviceNamesTest, CompareWithoutCase) {
  EXPECT_TRUE(SameNameIgnoringCase("KjvBible.PDB", "kjvbible.pdb"));
  EXPECT_TRUE(SameNameIgnoringCase("\xC3\x9C" "ber", "\xC3\xBC" "BER"));  // Über
  EXPECT_TRUE(SameNameIgnoringCase("\xCE\x9B\xCF\x8C\xCE\xB3\xCE\xBF\xCF\x82", "\xCE\xBB\xCF\x8C\xCE\xB3\xCE\xBF\xCF\x82"));
  EXPECT_FALSE(SameNameIgnoringCase("a", "ab"));
  // Bytes that are not UTF-8 must keep their own values in the comparison; replacing both with one
  // substitute character would make different names equal.
  EXPECT_FALSE(SameNameIgnoringCase("\xFF", "\xFE"));  // two different bad bytes
  // These two signs lie 0x20 apart, just like the upper and lower case letters around them, so
  // folding case by that offset would wrongly match them.
  EXPECT_FALSE(SameNameIgnoringCase("\xC3\x97", "\xC3\xB7"));  // × is not ÷
  EXPECT_TRUE(IsValidUtf8("plain \xC3\xA4"));
  EXPECT_FALSE(IsValidUtf8("\xC0\x80"));          // overlong NUL
  EXPECT_FALSE(IsValidUtf8("\xED\xA0\x80"));      // surrogate
  EXPECT_FALSE(IsValidUtf8("\xE2\x82"));          // cut short
}

}  // namespace
