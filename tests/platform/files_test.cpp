// Device files: positioned reads and their failures, whole-file reads, atomic
// writes that never leave a half-written or lost file, and the Bible project
// listing.
#include "platform/files.h"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>

#include "platform/device.h"
#include "support/test_support.h"

namespace fs = std::filesystem;

namespace {

class FilesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(SetDeviceRoot(dir.path()));
    root = DeviceRoot();
  }
  void TearDown() override {
    FailNthDeviceRead(0);
    ClearDeviceRoot();
  }
  // Names in the folder other than the given ones (left-over temporary files).
  std::vector<std::string> Others(const std::string& folder, const std::vector<std::string>& known) {
    std::vector<std::string> extra;
    for (const auto& e : fs::directory_iterator(folder)) {
      std::string name = e.path().filename().string();
      if (std::find(known.begin(), known.end(), name) == known.end()) extra.push_back(name);
    }
    return extra;
  }

  TempDir dir;
  std::string root;
};

TEST_F(FilesTest, ReadAtReportsWhatItGot) {
  WriteFileBytes(root + "/My Documents/Bible/KJV.pdb", "0123456789");
  DeviceFile f;
  EXPECT_EQ(f.ReadAt(0, nullptr, 0), -1) << "closed file";
  ASSERT_TRUE(f.Open("\\my documents\\bible\\kjv.PDB"));
  EXPECT_EQ(f.Size(), 10);
  char buffer[16] = {};
  EXPECT_EQ(f.ReadAt(2, buffer, 3), 3);
  EXPECT_EQ(std::string(buffer, 3), "234");
  EXPECT_EQ(f.ReadAt(8, buffer, 16), 2) << "short read at the end";
  EXPECT_EQ(std::string(buffer, 2), "89");
  EXPECT_EQ(f.ReadAt(10, buffer, 4), 0);
  EXPECT_EQ(f.ReadAt(1ull << 62, buffer, 4), 0);
  EXPECT_EQ(f.ReadAt(~0ull, buffer, 4), -1);
  f.Close();
  EXPECT_FALSE(f.IsOpen());
  EXPECT_EQ(f.Size(), -1);
}

TEST_F(FilesTest, FailNthDeviceReadFailsExactlyThatRead) {
  WriteFileBytes(root + "/a.pdb", "abc");
  DeviceFile f;
  ASSERT_TRUE(f.Open("a.pdb"));
  char c;
  FailNthDeviceRead(2);
  EXPECT_EQ(f.ReadAt(0, &c, 1), 1);
  EXPECT_EQ(f.ReadAt(0, &c, 1), -1);
  EXPECT_EQ(f.ReadAt(0, &c, 1), 1);
  std::string contents = "old";
  FailNthDeviceRead(1);
  EXPECT_FALSE(ReadDeviceFile("a.pdb", &contents));
  EXPECT_EQ(contents, "");
}

TEST_F(FilesTest, OnlyRegularFilesOpen) {
  // A pipe would block a reader forever; a folder has no bytes.
  ASSERT_EQ(mkfifo((root + "/pipe.pdb").c_str(), 0600), 0);
  DeviceFile f;
  EXPECT_FALSE(f.Open("pipe.pdb"));
  EXPECT_FALSE(f.Open("\\My Documents"));
  EXPECT_FALSE(f.Open("missing.pdb"));
  EXPECT_FALSE(f.Open("..\\escape"));
  std::string contents;
  EXPECT_FALSE(ReadDeviceFile("pipe.pdb", &contents));
  EXPECT_FALSE(DeviceFileExists("pipe.pdb"));
  EXPECT_FALSE(DeviceFileExists("\\My Documents"));
}

TEST_F(FilesTest, ReadDeviceFileHonoursItsLimit) {
  WriteFileBytes(root + "/bible.ini", "set x 1\n");
  std::string contents;
  ASSERT_TRUE(ReadDeviceFile("BIBLE.INI", &contents));
  EXPECT_EQ(contents, "set x 1\n");
  EXPECT_TRUE(ReadDeviceFile("bible.ini", &contents, 8));
  EXPECT_FALSE(ReadDeviceFile("bible.ini", &contents, 7));
  WriteFileBytes(root + "/empty", "");
  EXPECT_TRUE(ReadDeviceFile("empty", &contents, 0));
  EXPECT_EQ(contents, "");
}

TEST_F(FilesTest, AtomicWriteReplacesAndKeepsPermissions) {
  std::string host = root + "/My Documents/Bible/marks.bkm";
  WriteFileBytes(host, "old");
  chmod(host.c_str(), 0640);
  ASSERT_TRUE(WriteDeviceFileAtomic("\\My Documents\\bible\\MARKS.bkm", "new contents"));
  EXPECT_EQ(ReadFileBytes(host), "new contents");
  EXPECT_EQ(fs::status(host).permissions(), fs::perms(0640));
  EXPECT_TRUE(DeviceFileExists("\\my documents\\bible\\marks.BKM"));
  EXPECT_TRUE(Others(root + "/My Documents/Bible", {"marks.bkm"}).empty());
}

TEST_F(FilesTest, FailedAtomicWriteLeavesOldFileAndNoTemporary) {
  std::string error;
  // The target is a folder: the rename fails after the data was written.
  fs::create_directories(root + "/target/inside");
  EXPECT_FALSE(WriteHostFileAtomic(root + "/target", "data", &error));
  EXPECT_NE(error.find("replacing"), std::string::npos) << error;
  EXPECT_TRUE(fs::is_directory(root + "/target/inside"));
  EXPECT_TRUE(Others(root, {"My Documents", "Windows", "target"}).empty());
  // The folder is missing.
  EXPECT_FALSE(WriteDeviceFileAtomic("\\No Such Folder\\x.bkm", "data"));
  EXPECT_FALSE(WriteDeviceFileAtomic("..\\x.bkm", "data"));
}

TEST_F(FilesTest, AtomicWriteInLockedFolderLeavesOldFile) {
  if (geteuid() == 0) GTEST_SKIP() << "root ignores folder permissions";
  std::string error;
  std::string folder = root + "/locked";
  fs::create_directories(folder);
  WriteFileBytes(folder + "/keep.txt", "old");
  chmod(folder.c_str(), 0500);
  EXPECT_FALSE(WriteHostFileAtomic(folder + "/keep.txt", "new", &error));
  chmod(folder.c_str(), 0700);
  EXPECT_EQ(ReadFileBytes(folder + "/keep.txt"), "old");
  EXPECT_TRUE(Others(folder, {"keep.txt"}).empty());
}

TEST_F(FilesTest, BibleProjectListing) {
  std::string bible = root + "/My Documents/Bible/";
  for (const char* name : {"NasbBible.pdb", "kjvBible.pdb", "\xC3\x9C" "bersetzung.pdb", "\xE6\x97\xA5.pdb",
                           "bad\xFF.pdb", "back\\slash.pdb", ".Kjv.pdb.tmp123456", ".Kjv.pdb.lock",
                           "Web.pdb.tmp4242"}) {
    WriteFileBytes(bible + name, "x");
  }
  fs::create_directories(bible + "Folder.pdb");
  std::vector<std::string> want = {
      "\\My Documents\\Bible\\kjvBible.pdb",
      "\\My Documents\\Bible\\NasbBible.pdb",
      "\\My Documents\\Bible\\\xDC" "bersetzung.pdb",
  };
  EXPECT_EQ(ListBibleProjectFiles(), want);
  // Every listed path opens.
  for (const std::string& path : want) {
    DeviceFile f;
    EXPECT_TRUE(f.Open(path.c_str())) << path;
  }
  fs::remove_all(root + "/My Documents");
  EXPECT_TRUE(ListBibleProjectFiles().empty());
}

// What stopped writers left in the Bible folder goes when the reader claims
// the device; a file a writer is busy with (its lock held) stays, and so do a
// Bible and a damaged copy the user may still want.
TEST_F(FilesTest, ClaimingTheDeviceRemovesWhatStoppedWritersLeft) {
  std::string bible = root + "/My Documents/Bible/";
  const char* stale[] = {".Kjv.pdb.tmp123456", ".Kjv.pdb.lock", ".Web.pdb.damaged-2.tmp77", "Old.pdb.tmp999999999"};
  const char* kept[] = {"Kjv.pdb", ".Kjv.pdb.damaged", "Busy.pdb", ".Busy.pdb.tmp5", "Notes.tmp12"};
  for (const char* name : stale) WriteFileBytes(bible + name, "x");
  for (const char* name : kept) WriteFileBytes(bible + name, "x");
  // Another writer holds Busy.pdb's lock.
  int fd = open((bible + ".Busy.pdb.lock").c_str(), O_RDWR | O_CREAT, 0666);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(flock(fd, LOCK_EX), 0);
  std::string error;
  EXPECT_TRUE(ClaimDeviceRoot(&error)) << error;
  close(fd);
  for (const char* name : stale) EXPECT_FALSE(fs::exists(bible + name)) << name;
  for (const char* name : kept) EXPECT_TRUE(fs::exists(bible + name)) << name;
}

}  // namespace

namespace {

// A file of the device that is a link leading out of the device folder is read
// but never written through, renamed over or given a file beside its target;
// a link that stays inside the device is written through.
TEST_F(FilesTest, LinksOutOfTheDeviceAreReadButNeverWritten) {
  TempDir outside;
  WriteFileBytes(outside.File("notes.txt"), "my own notes\n");
  ASSERT_EQ(symlink(outside.File("notes.txt").c_str(), (root + "/bible.ini").c_str()), 0);
  ASSERT_EQ(symlink(outside.File("none.ini").c_str(), (root + "/dangling.ini").c_str()), 0);
  fs::create_directories(root + "/sub");
  std::string relative = fs::relative(outside.File("rel.txt"), root + "/sub").string();
  ASSERT_EQ(relative.rfind("../../", 0), 0u) << relative;
  ASSERT_EQ(symlink(relative.c_str(), (root + "/sub/relative.ini").c_str()), 0);

  std::string contents;
  ASSERT_TRUE(ReadDeviceFile("bible.ini", &contents));
  EXPECT_EQ(contents, "my own notes\n");
  for (const char* name : {"bible.ini", "dangling.ini", "\\sub\\relative.ini"}) {
    EXPECT_FALSE(WriteDeviceFileAtomic(name, "set x 1\n")) << name;
  }
  EXPECT_EQ(ReadFileBytes(outside.File("notes.txt")), "my own notes\n");
  EXPECT_TRUE(Others(outside.path(), {"notes.txt"}).empty()) << "nothing is made beside the target";
  EXPECT_TRUE(Others(root, {"My Documents", "Windows", "bible.ini", "dangling.ini", "sub"}).empty());
  EXPECT_TRUE(fs::is_symlink(root + "/bible.ini"));

  // Inside the device the link is the user's own arrangement: written through.
  WriteFileBytes(root + "/sub/real.ini", "old");
  ASSERT_EQ(symlink("sub/real.ini", (root + "/inside.ini").c_str()), 0);
  ASSERT_TRUE(WriteDeviceFileAtomic("inside.ini", "new"));
  EXPECT_EQ(ReadFileBytes(root + "/sub/real.ini"), "new");
  EXPECT_TRUE(fs::is_symlink(root + "/inside.ini"));
}

// What interrupted writes of any file leave behind (".NAME.tmpNNNNNN") goes at
// the file's next write; other files that merely look alike stay.
TEST_F(FilesTest, StaleTemporariesGoAtTheNextWrite) {
  std::string bible = root + "/My Documents/Bible";
  for (int k = 0; k < 5; ++k) {
    WriteFileBytes(root + "/.bible.ini.tmp" + std::to_string(100000 + k), "set x");
    WriteFileBytes(bible + "/.marks.bbkmk.tmp" + std::to_string(k), std::string(3 << 20, '\x01'));
  }
  for (int k = 0; k < 6; ++k) {
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      SetAtomicWriteHook([](AtomicWriteStep step) {
        if (step == AtomicWriteStep::kWritten) _exit(0);
        return true;
      });
      WriteDeviceFileAtomic(k % 2 ? "bible.ini" : "\\My Documents\\Bible\\marks.bbkmk", std::string(100000, 'x'));
      _exit(1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
  size_t temps = 0;
  for (const std::string& name : Others(root, {})) temps += name.rfind(".bible.ini.tmp", 0) == 0;
  EXPECT_EQ(temps, 1u) << "each save removes what earlier ones left; the last killed one's stays";
  // Opening the device (and a bookmark file) clears them too.
  ASSERT_TRUE(ClaimDeviceRoot());
  temps = 0;
  for (const std::string& name : Others(root, {})) temps += name.rfind(".bible.ini.tmp", 0) == 0;
  EXPECT_EQ(temps, 0u);
  WriteFileBytes(root + "/.bible.ini.tmp222", "x");
  WriteFileBytes(root + "/.bible.ini.tmpnotours", "x");
  WriteFileBytes(root + "/.other.ini.tmp123456", "x");

  ASSERT_TRUE(WriteDeviceFileAtomic("bible.ini", "set x 1\n"));
  EXPECT_EQ(Others(root, {"My Documents", "Windows", ".vellicor.lock", "bible.ini", ".bible.ini.tmpnotours",
                          ".other.ini.tmp123456"}),
            std::vector<std::string>{});
  ASSERT_TRUE(WriteDeviceFileAtomic("\\My Documents\\Bible\\marks.bbkmk", "\x00\x00"));
  EXPECT_EQ(Others(bible, {"marks.bbkmk"}), std::vector<std::string>{});
}

}  // namespace
