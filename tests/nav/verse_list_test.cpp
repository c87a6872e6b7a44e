// Verse lists: the settings blob and the bookmark file, capacities and moves.
#include "reader/nav/verse_list.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>

#include "platform/files.h"

#include "platform/device.h"
#include "platform/registry.h"
#include "support/test_support.h"

namespace {

class VerseListTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The lists and the profile are shared by the whole program, so they are cleared before and
    // after each test. The device root and the registry file both point into the temporary folder,
    // which as a member outlives TearDown.
    ResetVerseLists();
    ResetProfile();
    ASSERT_TRUE(SetDeviceRoot(dir.path()));
    SetProfileFile(dir.File("registry.reg"));
  }
  void TearDown() override {
    ClearDeviceRoot();
    ResetProfile();
    ResetVerseLists();
  }
  TempDir dir;
};

std::vector<uint8_t> Bytes(std::initializer_list<int> values) { return std::vector<uint8_t>(values.begin(), values.end()); }

// The entries are deliberately not in Bible order, so a list that sorted them would show up in the
// byte comparisons and the moves.
CVerseList ThreeBookmarks() {
  CVerseList list;
  list.Add(VerseRef(1, 1, 1));
  list.Add(VerseRef(43, 3, 16));
  list.Add(VerseRef(19, 23, 1));
  return list;
}

}  // namespace

TEST_F(VerseListTest, BlobAndFileBytes) {
  CVerseList list = ThreeBookmarks();
  // The blob is a two-byte count, low byte first, then book, chapter and verse in one byte each,
  // and at the end a byte for unsaved changes. Three entries take 2 + 9 + 1 = 12 bytes; 0x2B, 3,
  // 0x10 is 43:3:16.
  EXPECT_EQ(list.ToBlob(), Bytes({3, 0, 1, 1, 1, 0x2B, 3, 0x10, 0x13, 0x17, 1, 1})) << "unsaved changes";
  ASSERT_TRUE(list.SaveToFile("\\My Documents\\marks.bbkmk"));
  // The file has the same layout without the final byte, hence 11 bytes. The length is passed
  // explicitly because the count contains a NUL.
  EXPECT_EQ(ReadFileBytes(dir.File("My Documents/marks.bbkmk")),
            std::string("\x03\x00\x01\x01\x01\x2B\x03\x10\x13\x17\x01", 11));
  EXPECT_FALSE(list.modified);
  EXPECT_EQ(list.filePath, "\\My Documents\\marks.bbkmk");
  EXPECT_EQ(list.ToBlob().back(), 0);
}

TEST_F(VerseListTest, ReadingTakesTheEntriesThereAreNotTheCount) {
  struct Case {
    const char* name;
    std::vector<uint8_t> bytes;
    int entries;
    bool modified;
  };
  // The number of entries comes from the length: 8 bytes less the 2 of the count make two entries,
  // whatever the count says. The first byte left over after the whole entries is taken as the
  // modified flag, so in the partial entry the 4 reads as modified.
  const Case kCases[] = {
      {"count says 5, two entries", Bytes({5, 0, 1, 1, 1, 2, 1, 1}), 2, false},
      {"settings form, modified", Bytes({1, 0, 1, 2, 3, 1}), 1, true},
      {"settings form, saved", Bytes({1, 0, 1, 2, 3, 0}), 1, false},
      {"trailing partial entry", Bytes({1, 0, 1, 2, 3, 4, 5}), 1, true},
      {"one byte", Bytes({7}), 0, false},
  };
  for (const Case& c : kCases) {
    CVerseList list;
    list.FromBlob(c.bytes.data(), c.bytes.size());
    EXPECT_EQ(list.GetCount(), c.entries) << c.name;
    EXPECT_EQ(list.modified, c.modified) << c.name;
  }
  CVerseList untouched;
  untouched.modified = true;
  untouched.FromBlob(nullptr, 0);
  EXPECT_TRUE(untouched.modified) << "nothing read leaves the flag";
}

TEST_F(VerseListTest, CapacityDropsTheOldestAndMovingToTheEndKeepsTheCount) {
  CVerseList history(15);
  for (int v = 1; v <= 15; ++v) history.Add(VerseRef(1, 1, v));
  // The list is full at 15, so the sixteenth entry pushes out 1:1:1.
  history.Add(VerseRef(1, 1, 16));
  EXPECT_EQ(history.GetCount(), 15);
  EXPECT_EQ(*history.GetAt(0), VerseRef(1, 1, 2));
  // 1:1:5 stood at index 3. Taking it out moves 1:1:6 into its place, and adding it at the end
  // brings the count back to 15 without dropping anything.
  history.AddOrMoveToEnd(VerseRef(1, 1, 5));
  EXPECT_EQ(history.GetCount(), 15);
  EXPECT_EQ(*history.GetAt(14), VerseRef(1, 1, 5));
  EXPECT_EQ(*history.GetAt(3), VerseRef(1, 1, 6));
}

TEST_F(VerseListTest, MovesAndRemovalsRefuseTheEdges) {
  CVerseList list = ThreeBookmarks();
  EXPECT_FALSE(list.MoveUp(0));
  EXPECT_FALSE(list.MoveDown(2));
  EXPECT_FALSE(list.RemoveAt(3));
  EXPECT_FALSE(list.RemoveAt(-1));
  EXPECT_EQ(list.GetAt(3), nullptr);
  // Moving the first entry down gives 43:3:16, 1:1:1, 19:23:1; moving the last one up then gives
  // 43:3:16, 19:23:1, 1:1:1. The removal therefore takes out 1:1:1.
  ASSERT_TRUE(list.MoveDown(0));
  EXPECT_EQ(*list.GetAt(1), VerseRef(1, 1, 1));
  ASSERT_TRUE(list.MoveUp(2));
  EXPECT_EQ(*list.GetAt(1), VerseRef(19, 23, 1));
  ASSERT_TRUE(list.RemoveAt(2));
  EXPECT_EQ(list.GetCount(), 2);
}

TEST_F(VerseListTest, SettingsRoundTripAndBookmarksLoadOncePerRun) {
  CVerseList list = ThreeBookmarks();
  list.filePath = "\\My Documents\\marks.bbkmk";
  list.SaveToSettings("Bkmk");
  CVerseList back;
  back.LoadFromSettings("Bkmk");
  EXPECT_EQ(back.GetCount(), 3);
  // The list was never saved to a file, and the flag byte at the end of the blob carries that
  // through the settings.
  EXPECT_TRUE(back.modified);
  EXPECT_EQ(back.filePath, "\\My Documents\\marks.bbkmk");

  // The first Add Bookmark of a run loads the stored list before adding.
  EXPECT_EQ(AddBookmark(VerseRef(40, 5, 3)), 3);
  std::vector<uint8_t> blob;
  ASSERT_TRUE(GetProfileBinary("Settings", "Bkmk", &blob));
  // Four entries take 2 + 12 + 1 = 15 bytes, so the list was written back to the settings by
  // AddBookmark itself.
  EXPECT_EQ(blob.size(), 3u * 5);
  EXPECT_EQ(AddBookmark(VerseRef(40, 5, 3)), 4) << "duplicates are allowed";
}

TEST_F(VerseListTest, FailedFileOperationsKeepWhatWasThere) {
  CVerseList list = ThreeBookmarks();
  ASSERT_TRUE(list.SaveToFile("\\My Documents\\marks.bbkmk"));
  list.Add(VerseRef(2, 2, 2));
  // A folder in the way: the write fails and nothing changes.
  EXPECT_FALSE(list.SaveToFile("\\My Documents"));
  EXPECT_TRUE(list.modified);
  EXPECT_EQ(list.filePath, "\\My Documents\\marks.bbkmk");
  EXPECT_EQ(ReadFileBytes(dir.File("My Documents/marks.bbkmk")).size(), 11u) << "the old file stays whole";

  EXPECT_FALSE(list.LoadFromFile("\\My Documents\\missing.bbkmk"));
  EXPECT_EQ(list.filePath, "\\My Documents\\marks.bbkmk");
  // A file of no bytes is a failed load, not an empty list, so the four bookmarks must survive it.
  WriteFileBytes(dir.File("My Documents/empty.bbkmk"), "");
  EXPECT_FALSE(list.LoadFromFile("\\My Documents\\empty.bbkmk"));
  EXPECT_EQ(list.GetCount(), 4) << "a failed load keeps the bookmarks";

  // A successful load replaces the list instead of adding to it: the fourth entry, which was never
  // saved, is gone.
  ASSERT_TRUE(list.LoadFromFile("\\My Documents\\marks.bbkmk"));
  EXPECT_EQ(list.GetCount(), 3);
  EXPECT_FALSE(list.modified);
}

TEST_F(VerseListTest, StoredBlobsOfAnyLength) {
  // Bytes 2, 0, then entries 1:1:1, 1:1:2, ... and the modified byte 1 after
  // the last whole entry; every length from nothing to two entries and more.
  std::vector<uint8_t> full = Bytes({2, 0, 1, 1, 1, 1, 1, 2, 1, 9});
  for (size_t length = 0; length <= full.size(); ++length) {
    std::vector<uint8_t> stored(full.begin(), full.begin() + static_cast<long>(length));
    WriteProfileBinary("Settings", "VHist", stored);
    CVerseList list(15);
    list.LoadFromSettings("VHist");
    // A length of 8 gives two whole entries, and so do 9 and 10, where one or two bytes are left
    // over.
    int entries = length >= 2 ? static_cast<int>(length - 2) / 3 : 0;
    EXPECT_EQ(list.GetCount(), entries) << length << " bytes";
    for (int i = 0; i < entries; ++i) EXPECT_EQ(*list.GetAt(i), VerseRef(1, 1, i + 1)) << length << " bytes";
    size_t after = 2 + 3 * static_cast<size_t>(entries);
    // Each byte that can come first after the whole entries is nonzero in this data, so having any
    // bytes left over is the same as being modified. Lengths 0 and 1 have no entries and leave the
    // flag of the new list false.
    EXPECT_EQ(list.modified, length > after) << length << " bytes";
  }
}

TEST_F(VerseListTest, ShortAndDamagedFiles) {
  struct Case {
    const char* name;
    std::string bytes;
    bool loads;
    int entries;
  };
  // Unlike in the settings blob, bytes after the last whole entry mean nothing in a file: they are
  // ignored, and a loaded list is unmodified.
  const Case kCases[] = {
      {"0 bytes", "", false, 3},
      {"1 byte", std::string("\x01", 1), true, 0},
      {"2 bytes", std::string("\x01\x00", 2), true, 0},
      {"count says 0, one entry", std::string("\x00\x00\x2B\x03\x10", 5), true, 1},
      {"trailing bytes", std::string("\x01\x00\x2B\x03\x10\x01\x07", 7), true, 1},
  };
  for (const Case& c : kCases) {
    WriteFileBytes(dir.File("My Documents/in.bbkmk"), c.bytes);
    // Starting from three entries tells a refused load, which keeps 3, from one that loads an
    // empty list, which gives 0.
    CVerseList list = ThreeBookmarks();
    EXPECT_EQ(list.LoadFromFile("\\My Documents\\in.bbkmk"), c.loads) << c.name;
    EXPECT_EQ(list.GetCount(), c.entries) << c.name;
    EXPECT_EQ(list.modified, !c.loads) << c.name << ": a loaded file is the list as saved";
  }

  // A file that opens but cannot be read whole keeps the bookmarks.
  WriteFileBytes(dir.File("My Documents/in.bbkmk"), std::string("\x01\x00\x2B\x03\x10", 5));
  CVerseList list = ThreeBookmarks();
  // The first read from the device now fails, although the file is there and complete. The 0 below
  // switches this off again, so that later tests can read.
  FailNthDeviceRead(1);
  EXPECT_FALSE(list.LoadFromFile("\\My Documents\\in.bbkmk"));
  FailNthDeviceRead(0);
  EXPECT_EQ(list.GetCount(), 3);
  EXPECT_TRUE(list.modified);
}

TEST_F(VerseListTest, SavingRefusesAReadOnlyFileAndWritesThroughALink) {
  CVerseList list = ThreeBookmarks();
  std::string kept = dir.File("My Documents/kept.bbkmk");
  WriteFileBytes(kept, "old");
  ASSERT_EQ(chmod(kept.c_str(), 0444), 0);
  EXPECT_FALSE(list.SaveToFile("\\My Documents\\kept.bbkmk"));
  EXPECT_EQ(ReadFileBytes(kept), "old");
  EXPECT_TRUE(list.modified);
  // This list has never been saved, and a refused save must not give it the path it was refused
  // for.
  EXPECT_EQ(list.filePath, "");

  std::string target = dir.File("My Documents/target.bbkmk");
  WriteFileBytes(target, "");
  // The link target is relative, so the link leads to a file in the same folder and stays inside
  // the device.
  ASSERT_EQ(symlink("target.bbkmk", dir.File("My Documents/link.bbkmk").c_str()), 0);
  ASSERT_TRUE(list.SaveToFile("\\My Documents\\link.bbkmk"));
  EXPECT_EQ(ReadFileBytes(target).size(), 11u) << "the file the link names is written";
  struct stat st;
  // lstat looks at the link itself. Had the save put a new file in place of the name, this would
  // find a regular file.
  ASSERT_EQ(lstat(dir.File("My Documents/link.bbkmk").c_str(), &st), 0);
  EXPECT_TRUE(S_ISLNK(st.st_mode)) << "the link stays a link";
}

TEST_F(VerseListTest, OpeningABookmarkFileClearsWhatKilledSavesLeft) {
  std::string folder = dir.File("My Documents");
  ASSERT_TRUE(ThreeBookmarks().SaveToFile("\\My Documents\\marks.bbkmk"));
  // Leftovers carry the file's name between a leading dot and ".tmp" with digits. One is 2 MiB and
  // the other a single byte, as the size must not matter.
  WriteFileBytes(folder + "/.marks.bbkmk.tmp123456", std::string(2 << 20, '\x01'));
  WriteFileBytes(folder + "/.marks.bbkmk.tmp7", "\x01");
  CVerseList list;
  ASSERT_TRUE(list.LoadFromFile("\\My Documents\\marks.bbkmk"));
  EXPECT_EQ(list.GetCount(), 3);
  std::vector<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(folder)) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  // "Bible" is the standard folder made when the device root was set; nothing else may remain
  // beside the bookmark file.
  EXPECT_EQ(names, (std::vector<std::string>{"Bible", "marks.bbkmk"}));
}

TEST_F(VerseListTest, BookmarkFileLinkedOutOfTheDeviceIsOpenedButNotSaved) {
  TempDir outside;
  const std::string bytes("\x01\x00\x2B\x03\x10", 5);
  WriteFileBytes(outside.File("shared.bbkmk"), bytes);
  // The link is absolute and leads out of the device root. Reading through it works, but saving
  // must refuse and leave the file's bytes alone.
  ASSERT_EQ(symlink(outside.File("shared.bbkmk").c_str(), dir.File("My Documents/shared.bbkmk").c_str()), 0);
  CVerseList list;
  ASSERT_TRUE(list.LoadFromFile("\\My Documents\\shared.bbkmk"));
  EXPECT_EQ(list.GetCount(), 1);
  list.Add(VerseRef(1, 1, 1));
  EXPECT_FALSE(list.SaveToFile("\\My Documents\\shared.bbkmk"));
  EXPECT_TRUE(list.modified);
  EXPECT_EQ(ReadFileBytes(outside.File("shared.bbkmk")), bytes);
  // A single entry in the outside folder shows that the refused save left no temporary file there
  // either.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(outside.path()), std::filesystem::directory_iterator()), 1);
}
