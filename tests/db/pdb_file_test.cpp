// The database container: record ranges, the header copy, the messages of a
// missing or unreadable file, and damaged files refused as failed reads.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "db/pdb_fixture.h"
#include "platform/device.h"
#include "platform/files.h"
#include "reader/db/pdb_file.h"
#include "support/test_support.h"

namespace {

// The three-record file, written byte by byte.
std::string ThreeRecordFile() {
  std::string f;
  f += "ThreeRecords";                                   // database name ...
  f += std::string(32 - f.size(), '\0');                 // ... padded to 32 bytes
  f += Be16(0) + Be16(1);                                // attributes, version
  f += Be32(0) + Be32(0) + Be32(0) + Be32(0);            // created, modified, backed up, modification number
  f += Be32(0) + Be32(0);                                // application info, sort info
  f += "TEXT" "Test";                                    // type, creator
  f += Be32(0) + Be32(0);                                // unique id seed, next record list
  f += Be16(3);                                          // number of records
  f += Be32(104) + Be32(0);                              // record 0 at 104
  f += Be32(110) + Be32(0x00000001);                     // record 1 at 110
  f += Be32(114) + Be32(0x00000002);                     // record 2 at 114
  f += Be16(0);                                          // padding: records begin at 104
  f += "HEADER";                                         // record 0 (6 bytes)
  f += "one\n";                                          // record 1 (4 bytes)
  f += "two and the rest";                               // record 2, to the end of the file
  return f;
}

class PdbFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ClearDeviceRoot();
    ResetPdbFile();
    FailNthDeviceRead(0);
  }
  void TearDown() override {
    FailNthDeviceRead(0);
    ResetPdbFile();
  }
  std::string Write(const std::string& name, const std::string& bytes) {
    std::string path = dir.File(name);
    WriteFileBytes(path, bytes);
    return path;
  }
  std::string Record(const std::string& path, int n) {
    size_t length = 0;
    const uint8_t* r = ReadPdbRecord(path.c_str(), true, n, &length);
    return r ? std::string(reinterpret_cast<const char*>(r), length) : std::string("<null>");
  }
  TempDir dir;
};

TEST_F(PdbFileTest, RecordsRunToTheNextOffsetAndTheLastToTheEnd) {
  MessageRecorder boxes;
  std::string path = Write("three.pdb", ThreeRecordFile());
  EXPECT_EQ(ReadPdbRecordCount(path.c_str()), 3);
  EXPECT_EQ(Record(path, 0), "HEADER");
  EXPECT_EQ(Record(path, 1), "one\n");
  EXPECT_EQ(Record(path, 2), "two and the rest");
  EXPECT_TRUE(boxes.boxes.empty());

  // The record buffer is terminated, so a record can be read as text.
  size_t length = 0;
  const uint8_t* r = ReadPdbRecord(path.c_str(), true, 1, &length);
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(r[length], 0);
}

// A search reads every book's record of one file: opened once, the file is
// read whole even when it is replaced or removed meanwhile, and each record is
// checked and refused as ReadPdbRecord would.
TEST_F(PdbFileTest, ReaderReadsRecordAfterRecordOfTheFileItOpened) {
  MessageRecorder boxes;
  std::string path = Write("three.pdb", ThreeRecordFile());
  std::string other = Write("other.pdb", PdbOf({"OTHER"}));
  ASSERT_EQ(Record(other, 0), "OTHER");
  PdbRecordReader reader;
  ASSERT_TRUE(reader.Open(path.c_str(), true));
  EXPECT_EQ(std::string(PdbHeaderCopyPath()), path);
  EXPECT_EQ(std::memcmp(PdbHeaderCopy(), "HEADER", 7), 0);
  ASSERT_EQ(std::rename(other.c_str(), path.c_str()), 0);  // replaced by a one-record file
  auto read = [&](int n) {
    size_t length = 0;
    const uint8_t* r = reader.Read(n, &length);
    return r ? std::string(reinterpret_cast<const char*>(r), length) : std::string("<null>");
  };
  EXPECT_EQ(read(2), "two and the rest");
  EXPECT_EQ(read(1), "one\n");
  EXPECT_TRUE(boxes.boxes.empty());
  EXPECT_EQ(read(3), "<null>");  // past the record count: refused, and the file closed
  ASSERT_EQ(boxes.boxes.size(), 1u);
  EXPECT_EQ(boxes.boxes[0].text, "[e0008] cannot read file: '" + path + "'");
  EXPECT_FALSE(reader.IsOpen());
  EXPECT_EQ(read(1), "<null>");
  EXPECT_EQ(boxes.boxes.size(), 1u);

  // Quiet: the same refusals without messages.
  PdbRecordReader quiet;
  EXPECT_FALSE(quiet.Open(dir.File("missing.pdb").c_str(), false));
  ASSERT_TRUE(quiet.Open(path.c_str(), false));
  EXPECT_EQ(quiet.Read(-1, nullptr), nullptr);
  EXPECT_EQ(boxes.boxes.size(), 1u);
}

TEST_F(PdbFileTest, MissingFileMessages) {
  std::string path = dir.File("missing.pdb");
  {
    MessageRecorder boxes;
    size_t length = 99;
    EXPECT_EQ(ReadPdbRecord(path.c_str(), true, 0, &length), nullptr);
    EXPECT_EQ(length, 0u);
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].caption, "Amen...");
    EXPECT_EQ(boxes.boxes[0].text, "[e0007] Cannot open file: '" + path +
                                       "' \n\nCheck for new files at: \nhttps://vellicor.example.org/texts");
    EXPECT_EQ(boxes.boxes[0].type, unsigned{MB_OK});
  }
  {
    MessageRecorder boxes;
    SetMakerWebAddress("http://texts.example.net/");
    EXPECT_EQ(ReadPdbRecordCount(path.c_str()), 0);
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].caption, "Amen...");
    EXPECT_EQ(boxes.boxes[0].text,
              "[e0005] Cannot open file: " + path + " \nCheck for new files at: \n\nhttp://texts.example.net/ ");
  }
  {
    MessageRecorder boxes;
    EXPECT_EQ(ReadPdbRecord(path.c_str(), false, 0, nullptr), nullptr);
    suppressFileErrors = true;
    EXPECT_EQ(ReadPdbRecord(path.c_str(), true, 0, nullptr), nullptr);
    EXPECT_EQ(ReadPdbRecordCount(path.c_str()), 0);
    EXPECT_TRUE(boxes.boxes.empty());
  }
}

// A name that is a folder or a pipe is refused with the reason, at once: a
// pipe with no writer is never waited on.
TEST_F(PdbFileTest, FoldersAndPipesAreRefusedWithTheReason) {
  std::string folder = dir.File("Folder.pdb"), pipe = dir.File("Pipe.pdb");
  ASSERT_EQ(mkdir(folder.c_str(), 0755), 0);
  ASSERT_EQ(mkfifo(pipe.c_str(), 0644), 0);
  struct Case {
    std::string path;
    const char* why;
  };
  for (const Case& c : {Case{folder, "It is a folder, not a database file."},
                        Case{pipe, "It is not a regular file (a pipe, socket or device), so it is not read."}}) {
    MessageRecorder boxes;
    EXPECT_EQ(ReadPdbRecord(c.path.c_str(), true, 0, nullptr), nullptr);
    EXPECT_EQ(ReadPdbRecordCount(c.path.c_str()), 0);
    ASSERT_EQ(boxes.boxes.size(), 2u) << c.path;
    EXPECT_EQ(boxes.boxes[0].text, "[e0007] Cannot open file: '" + c.path + "' \n\n" + c.why);
    EXPECT_EQ(boxes.boxes[1].text, "[e0005] Cannot open file: " + c.path + " \n" + c.why);
  }
}

TEST_F(PdbFileTest, ReadFailureMessages) {
  std::string path = Write("three.pdb", ThreeRecordFile());
  MessageRecorder boxes;
  FailNthDeviceRead(1);  // the file header
  EXPECT_EQ(ReadPdbRecordCount(path.c_str()), 0);
  FailNthDeviceRead(4);  // the record list entry of record 2
  EXPECT_EQ(ReadPdbRecord(path.c_str(), true, 2, nullptr), nullptr);
  FailNthDeviceRead(5);  // the record itself
  EXPECT_EQ(ReadPdbRecord(path.c_str(), true, 2, nullptr), nullptr);
  ASSERT_EQ(boxes.boxes.size(), 3u);
  EXPECT_EQ(boxes.boxes[0].text, "[e0006] Cannot read file: " + path);
  EXPECT_EQ(boxes.boxes[1].text, "[e0008] cannot read file: '" + path + "'");
  EXPECT_EQ(boxes.boxes[2].text, "[e0008] cannot read file: '" + path + "'");
  EXPECT_EQ(boxes.boxes[2].caption, "Amen...");
  // Nothing was left behind by the failures.
  EXPECT_EQ(Record(path, 2), "two and the rest");
}

TEST_F(PdbFileTest, DamagedFilesAreRefusedAsFailedReads) {
  std::string good = PdbOf({"HEAD", "abc", "defg"});
  auto withEntry = [&](int n, uint32_t offset) {
    std::string f = good;
    f.replace(78 + 8 * n, 4, Be32(offset));
    return f;
  };
  auto withCount = [&](unsigned count) {
    std::string f = good;
    f.replace(76, 2, Be16(count));
    return f;
  };
  struct Case {
    const char* name;
    std::string bytes;
    int record;
  };
  const Case kCases[] = {
      {"empty file", "", 0},
      {"header cut short", good.substr(0, 77), 0},
      {"record list cut short", good.substr(0, 78 + 12), 0},
      {"record number at the count", good, 3},
      {"negative record number", good, -1},
      {"zero records", PdbOf({}), 0},
      {"count larger than the record list", withCount(200), 1},
      {"offsets running backwards", withEntry(2, 100), 1},
      {"offset past the end of the file", withEntry(2, 5000), 2},
      {"next offset past the end of the file", withEntry(2, 5000), 1},
      {"record larger than the buffer", PdbOf({"H", std::string(kMaxRecordSize + 1, 'x')}), 1},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    std::string path = Write("bad.pdb", c.bytes);
    MessageRecorder boxes;
    size_t length = 7;
    EXPECT_EQ(ReadPdbRecord(path.c_str(), true, c.record, &length), nullptr);
    EXPECT_EQ(length, 0u);
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].text, "[e0008] cannot read file: '" + path + "'");
  }
}

TEST_F(PdbFileTest, LargestRecordAndEmptyRecordAreRead) {
  std::string path = Write("big.pdb", PdbOf({"H", "", std::string(kMaxRecordSize, 'x')}));
  EXPECT_EQ(Record(path, 1), "");
  EXPECT_EQ(Record(path, 2).size(), kMaxRecordSize);
}

TEST_F(PdbFileTest, HeaderCopyFollowsTheFileReadLast) {
  std::string first = Write("first.pdb", PdbOf({std::string(800, 'A'), "r1", "r2", "r3", "r4", "r5"}));
  std::string second = Write("second.pdb", PdbOf({"BBBB", "next record"}));
  ASSERT_EQ(Record(first, 5), "r5");
  const uint8_t* copy = PdbHeaderCopy();
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(copy), kHeaderCopySize), std::string(kHeaderCopySize, 'A'));

  // Record 0 of the second file is four bytes: the copy holds them, then zeros
  // (never the start of record 1).
  ASSERT_EQ(Record(second, 0), "BBBB");
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(copy), 4), "BBBB");
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(copy) + 4, kHeaderCopySize - 4),
            std::string(kHeaderCopySize - 4, '\0'));

  // Any record read refreshes it.
  ASSERT_EQ(Record(first, 3), "r3");
  EXPECT_EQ(copy[0], 'A');
  EXPECT_EQ(copy[kHeaderCopySize - 1], 'A');
}

TEST_F(PdbFileTest, ShortRecordZeroAtTheEndOfTheFileIsZeroFilled) {
  std::string path = Write("one.pdb", PdbOf({"only"}));
  ASSERT_EQ(Record(path, 0), "only");
  const uint8_t* copy = PdbHeaderCopy();
  EXPECT_EQ(std::memcmp(copy, "only", 4), 0);
  EXPECT_EQ(copy[4], 0);
  EXPECT_EQ(copy[kHeaderCopySize - 1], 0);
}

}  // namespace
