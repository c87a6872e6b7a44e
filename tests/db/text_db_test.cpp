// The text database: opening and checking the header, decoding PalmDoc and
// zlib records, the character map, reading lines across records, the marker
// lines and the chapter index. Fixtures are written byte by byte here.
#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "db/pdb_fixture.h"
#include "platform/device.h"
#include "reader/app/links.h"
#include "reader/app/reader_state.h"
#include "reader/db/companion.h"
#include "reader/db/discovery.h"
#include "reader/db/pdb_file.h"
#include "reader/db/text_db.h"
#include "support/test_support.h"

namespace {

// One entry of the chapter index. In the header the file takes the top four bits and the record
// the low twelve, so file is limited to 15 and record to 4095: file 2, record 9 is stored as
// 0x2009.
struct IndexEntry {
  int file, record, book, firstChapter;
};

// The defaults describe a version 9 PalmDoc database that opens without a message, so a test sets
// only the fields it is about.
struct HeaderFields {
  int documentVersion = 1;
  int version = 9;
  int compression = 2;
  int lastTextRecord = -1;                              // -1: the last record written
  int recordTextSize = 4096;
  int documentId = 12;
  int firstBook = 1, lastBook = 66;
  std::vector<IndexEntry> index;
  // Written as it stands and not taken from charMap, so a test that fills the map has to set the
  // size as well.
  int charMapSize = 0;
  std::vector<std::pair<uint8_t, uint8_t>> charMap;      // code, replacement
};

// Record 0 of a text database: 768 bytes, numbers big-endian.
std::string TextHeader(const HeaderFields& h) {
  std::string out(3, '\0');                              // 0: not used
  out += char(h.documentVersion);                        // 3: DocumentVersion
  out += Be16(h.version);                                // 4: DB version
  out += Be16(h.compression);                            // 6: compression
  out += std::string(4, '\0');                           // 8: not used
  // WriteDb replaces the -1 before it calls this function. Written directly, it would become
  // 0xFFFF.
  out += Be16(h.lastTextRecord);                         // 12: last text record
  out += Be16(h.recordTextSize);                         // 14: record text size
  out += Be16(0);                                        // 16: not used
  out += Be16(h.documentId);                             // 18: DocumentId
  out += Be16(h.firstBook) + Be16(h.lastBook);           // 20, 22: first and last book
  out += Be16(0) + Be16(0);                              // 24, 26: not used
  // The index is stored as three columns, not entry by entry: all locations, then all books, then
  // all first chapters. The offsets 28, 356, 520 and 684 fit only with 164 entries, at two, one
  // and one bytes each.
  std::string locations, books, firsts;
  for (int i = 0; i < kChapterIndexEntries; ++i) {
    IndexEntry e = i < int(h.index.size()) ? h.index[i] : IndexEntry{0, 0, 0, 0};
    locations += Be16((e.file << 12) | e.record);
    books += char(e.book);
    firsts += char(e.firstChapter);
  }
  out += locations + books + firsts;                     // 28, 356, 520: chapter index
  out += Be16(h.charMapSize);                            // 684: character map size
  out += Be16(0);                                        // 686: not used
  std::string replacements(32, '\0'), codes(32, '\0');
  // Each column has room for 32 pairs, so charMap must not hold more. The replacements are written
  // before the codes, the reverse of the order within a pair.
  for (size_t k = 0; k < h.charMap.size(); ++k) {
    codes[k] = char(h.charMap[k].first);
    replacements[k] = char(h.charMap[k].second);
  }
  out += replacements + codes;                           // 688, 720: character map
  out += std::string(768 - out.size(), '\0');            // 752: resource and the rest
  return out;
}

// Packs the text as one zlib stream with its header and checksum. windowBits sets the window the
// stream declares: 14 is 16 KB, 15 is 32 KB. deflateBound gives enough room for a single call with
// Z_FINISH to complete, and the string is then cut to the bytes really written.
std::string Deflate(const std::string& text, int windowBits) {
  z_stream s{};
  EXPECT_EQ(deflateInit2(&s, 9, Z_DEFLATED, windowBits, 8, Z_DEFAULT_STRATEGY), Z_OK);
  std::string out(deflateBound(&s, text.size()), '\0');
  s.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(text.data()));
  s.avail_in = text.size();
  s.next_out = reinterpret_cast<Bytef*>(out.data());
  s.avail_out = out.size();
  EXPECT_EQ(deflate(&s, Z_FINISH), Z_STREAM_END);
  out.resize(s.total_out);
  deflateEnd(&s);
  return out;
}

// A PalmDoc back reference: distance bytes back, length bytes (3..10).
std::string BackRef(unsigned distance, unsigned length) {
  // The top bit marks a reference, eleven bits hold the distance and the low three the length less
  // 3. Distance 3 with length 3 gives 0x8018, distance 4 with length 10 gives 0x8027. Distances
  // above 2047 do not fit.
  unsigned value = 0x8000 | (distance << 3) | (length - 3);
  return {char(value >> 8), char(value)};
}

// The reader keeps its open database, text buffer and settings in globals, so each test starts by
// resetting them and works on files in its own folder.
class TextDbTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ClearDeviceRoot();
    ResetReaderState();
    ResetLinks();
    ResetDiscovery();
    ResetCompanion();
    ResetPdbFile();
    ResetTextDb();
    catholicOrder = false;
  }
  void TearDown() override {
    ResetTextDb();
    // The zlib test installs a callback that captures a local variable by reference, and it must
    // not be called once that test is over.
    ResetLinks();
    catholicOrder = false;
  }
  // A text database: the header, then the text records (version 10 puts four
  // other records before them).
  std::string WriteDb(const std::string& name, const HeaderFields& h, const std::vector<std::string>& text) {
    HeaderFields fields = h;
    int first = h.version == 10 ? 5 : 1;
    // Two text records in a version 10 file give 5 + 2 - 1 = 6. A value set by the test is kept,
    // even if it leaves written records outside the text.
    if (fields.lastTextRecord < 0) fields.lastTextRecord = first + int(text.size()) - 1;
    std::vector<std::string> records{TextHeader(fields)};
    if (h.version == 10) records.insert(records.end(), 4, "other");
    records.insert(records.end(), text.begin(), text.end());
    std::string path = dir.File(name);
    WriteFileBytes(path, PdbOf(records, 'T'));
    return path;
  }
  // Reads on from the present position, so a record has to be loaded first. Only a negative count
  // ends the loop; the limit of 100 keeps a reader that never reports the end from hanging the
  // test.
  std::vector<std::string> ReadAllLines(TextDatabase* db, int capacity = 1198) {
    MessageRecorder boxes;
    std::vector<std::string> lines;
    // Room for the capacity, the "\r\n" of the end of the text and the closing zero. The filler is
    // not zero, so a line that was not terminated gives a wrong length in the check below.
    std::vector<char> buffer(capacity + 3, '\x7f');
    for (int n = 0; n < 100; ++n) {
      int count = ReadTextLine(db, buffer.data(), capacity);
      if (count < 0) break;
      EXPECT_EQ(std::string(buffer.data()).size(), size_t(count));
      lines.emplace_back(buffer.data(), count);
    }
    EXPECT_TRUE(boxes.boxes.empty());
    return lines;
  }
  TempDir dir;
};

TEST_F(TextDbTest, OpenConvertsTheHeader) {
  HeaderFields h;
  h.documentVersion = 187;
  h.firstBook = 40;
  h.lastBook = 66;
  std::string path = WriteDb("Kjv.pdb", h, {"1 text\n", "2 more\n"});
  verseTagStyle = true;
  MessageRecorder boxes;
  TextDatabase* db = OpenTextDb(path.c_str(), 1);
  ASSERT_NE(db, nullptr);
  EXPECT_TRUE(boxes.boxes.empty());
  EXPECT_EQ(dbVersion, 9);
  EXPECT_EQ(dbCompression, 2);
  EXPECT_EQ(documentId, 12);
  EXPECT_EQ(documentVersion, 0);  // 187 counts as 0
  EXPECT_EQ(firstBook, 40);
  EXPECT_EQ(lastBook, 66);
  EXPECT_EQ(firstTextRecord, 1);
  EXPECT_FALSE(verseTagStyle);
  EXPECT_EQ(db->fileNumber, 1);
  EXPECT_EQ(db->recordNumber, 1);
  // Opening reads the header and points at the first text record, but loads no text. A record has
  // to be loaded before lines can be read.
  EXPECT_FALSE(db->loaded);
  EXPECT_EQ(db->header.lastTextRecord, 2);
  EXPECT_EQ(db->header.recordTextSize, 4096);
  EXPECT_EQ(OpenTextDbHeader(), &db->header);
  EXPECT_EQ(std::string(currentDbName), path);
  EXPECT_EQ(std::string(previousDbName), path);  // first open: both the same

  std::string other = WriteDb("Web.pdb", h, {"1 x\n"});
  ASSERT_NE(OpenTextDb(other.c_str(), 1), nullptr);
  EXPECT_EQ(std::string(currentDbName), other);
  EXPECT_EQ(std::string(previousDbName), path);
  ASSERT_NE(OpenTextDb(other.c_str(), 1), nullptr);  // the same again: previous kept
  EXPECT_EQ(std::string(previousDbName), path);
}

TEST_F(TextDbTest, VersionAndCompressionCheck) {
  struct Case {
    const char* name;
    int version, compression;
    bool accepted;
  };
  // Compression 5 is accepted even with version 0, while 7 and 11 are refused with compressions
  // that pass elsewhere in the table.
  const Case kCases[] = {
      {"8 PalmDoc", 8, 2, true},     {"9 zlib", 9, 4, true},          {"10 PalmDoc", 10, 2, true},
      {"7 refused", 7, 2, false},    {"11 refused", 11, 4, false},    {"compression 3", 9, 3, false},
      {"word index, any version", 0, 5, true},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    HeaderFields h;
    h.version = c.version;
    h.compression = c.compression;
    std::string path = WriteDb("v.pdb", h, {"1 x\n"});
    MessageRecorder boxes;
    TextDatabase* db = OpenTextDb(path.c_str(), 1);
    EXPECT_EQ(db != nullptr, c.accepted);
    if (c.accepted) {
      EXPECT_TRUE(boxes.boxes.empty());
      EXPECT_NE(OpenTextDbHeader(), nullptr);
    } else {
      ASSERT_EQ(boxes.boxes.size(), 1u);
      EXPECT_EQ(boxes.boxes[0].text, "You may need to upgrade your reader, Cannot read this database version (E1004)");
      EXPECT_EQ(boxes.boxes[0].caption, "");
      // The database accepted in an earlier case was still open, so a refused open also leaves no
      // header behind from the one before it.
      EXPECT_EQ(OpenTextDbHeader(), nullptr);
    }
  }
}

TEST_F(TextDbTest, WordIndexDatabaseIsOpenedButNotRead) {
  HeaderFields h;
  h.compression = 5;
  h.firstBook = 40;
  h.lastBook = 50;
  std::string path = WriteDb("Bible-Kjv.pdb", h, {"not a line stream"});
  TextDatabase* db = OpenTextDb(path.c_str(), 1);
  ASSERT_NE(db, nullptr);
  // The header says books 40 to 50, but a word index database gets the whole range.
  EXPECT_EQ(firstBook, 1);
  EXPECT_EQ(lastBook, 84);
  // A mark in the shared buffer. Both loads report success, even for record 999, which the file
  // does not have, and the mark shows that neither touched the buffer.
  textBuffer[0] = 'Q';
  EXPECT_TRUE(LoadTextRecord(db, 1, 1));
  EXPECT_TRUE(LoadTextRecord(db, 1, 999));
  EXPECT_EQ(textBuffer[0], 'Q');  // nothing was read
  char line[40];
  EXPECT_EQ(ReadTextLine(db, line, 30), -1);
}

TEST_F(TextDbTest, DamagedHeadersAreSafe) {
  // Binary garbage: no valid record list.
  std::string garbage;
  for (int i = 0; i < 300; ++i) garbage += char((i * 7919) ^ (i >> 3));
  std::string path = dir.File("garbage.pdb");
  WriteFileBytes(path, garbage);
  {
    MessageRecorder boxes;
    EXPECT_EQ(OpenTextDb(path.c_str(), 1), nullptr);
    EXPECT_EQ(boxes.boxes.size(), 1u);
  }
  // Record 0 of ten bytes (version 9, PalmDoc): the rest reads as zeros, so
  // the last text record is 0 and no text record can be loaded.
  WriteFileBytes(path, PdbOf({std::string("\0\0\0\0\0\x09\0\x02\0\0", 10), "1 a\n"}, 'T'));
  {
    MessageRecorder boxes;
    TextDatabase* db = OpenTextDb(path.c_str(), 1);
    ASSERT_NE(db, nullptr);
    EXPECT_EQ(db->header.lastTextRecord, 0);
    EXPECT_EQ(db->header.chapterBook[0], 0);
    // Record 1 lies above the last text record, 0, so the load is refused before any reading and
    // shows no message.
    EXPECT_FALSE(GoToRecordStart(db, 1, 1));
    EXPECT_TRUE(boxes.boxes.empty());
  }
  // Record text size and book range from a damaged header are kept in bounds.
  HeaderFields h;
  h.recordTextSize = 0;
  h.firstBook = 0;
  h.lastBook = 300;
  ASSERT_NE(OpenTextDb(WriteDb("z.pdb", h, {"1 a\n"}).c_str(), 1), nullptr);
  // A size of 0 is raised to 1 and one of 60000 is cut to 16380. A book range that is out of
  // bounds, like 0 to 300, or reversed, like 50 to 40, is replaced as a whole by 1 to 84.
  EXPECT_EQ(OpenTextDbHeader()->recordTextSize, 1);
  EXPECT_EQ(firstBook, 1);
  EXPECT_EQ(lastBook, 84);
  h.recordTextSize = 60000;
  h.firstBook = 50;
  h.lastBook = 40;
  ASSERT_NE(OpenTextDb(WriteDb("z.pdb", h, {"1 a\n"}).c_str(), 1), nullptr);
  EXPECT_EQ(OpenTextDbHeader()->recordTextSize, 16380);
  EXPECT_EQ(firstBook, 1);
  EXPECT_EQ(lastBook, 84);
}

TEST_F(TextDbTest, PalmDocDecoding) {
  struct Case {
    const char* name;
    std::string in;
    std::string want;
    bool ok;
  };
  // A byte of 3 copies the next three bytes raw. 0xC1 gives a blank and 0xC1 less its top bit,
  // 0x41 or A. In the overlapping case the copy reads bytes it has just written: "ab" and seven
  // more from two back give "ababababa". Failed input still reports what was decoded before the
  // fault, here "ab".
  const Case kCases[] = {
      {"literal bytes", "Gen 1\n", "Gen 1\n", true},
      {"byte 0 is copied", std::string("a\0b", 3), std::string("a\0b", 3), true},
      {"run of raw bytes", std::string("\x03\x01\xff\x0a") + "z", "\x01\xff\x0az", true},
      {"0xC1 is space and A", "\xc1", " A", true},
      {"0xFF is space and DEL", "x\xff", "x \x7f", true},
      {"back reference", "abc" + BackRef(3, 3), "abcabc", true},
      {"overlapping back reference", "ab" + BackRef(2, 7), "ababababa", true},
      {"back reference before the output start", "ab" + BackRef(3, 3), "ab", false},
      {"back reference of distance 0", "ab" + BackRef(0, 3), "ab", false},
      {"back reference cut short", "ab\x80", "ab", false},
      {"run past the input", "ab\x05xy", "ab", false},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    char out[64] = {};
    // A value no case produces, so the length has to be set on failure as well as on success.
    size_t length = 999;
    EXPECT_EQ(PalmDocDecompress(reinterpret_cast<const uint8_t*>(c.in.data()), c.in.size(), out, sizeof out, &length),
              c.ok);
    EXPECT_EQ(std::string(out, length), c.want);
  }
  // The output stops at its capacity, whatever the input asks for.
  std::string in = "abcd" + BackRef(4, 10) + BackRef(4, 10) + "\xc1\xc1";
  char out[12] = {};
  // Capacity is 11 and this byte lies just behind it. The first reference would bring the text
  // from 4 to 14 bytes, so it is cut in the middle after 7, which counts as success and not as
  // damage.
  out[11] = '#';
  size_t length = 0;
  EXPECT_TRUE(PalmDocDecompress(reinterpret_cast<const uint8_t*>(in.data()), in.size(), out, 11, &length));
  EXPECT_EQ(std::string(out, length), "abcdabcdabc");
  EXPECT_EQ(out[11], '#');
}

TEST_F(TextDbTest, PalmDocRecordWithByteC1ReadsAsSpaceAndA) {
  std::string path = WriteDb("p.pdb", HeaderFields{}, {"1 x\xc1\n"});
  TextDatabase* db = OpenTextDb(path.c_str(), 1);
  ASSERT_TRUE(GoToRecordStart(db, 1, 1));
  EXPECT_EQ(std::string(textBuffer), "1 x A\n");
}

TEST_F(TextDbTest, ZlibRecords) {
  HeaderFields h;
  h.compression = 4;
  std::string text = "bb 01001\n1 In the beginning\n";
  std::string path = WriteDb("z.pdb", h, {Deflate(text, 14), Deflate(text, 15), Deflate(std::string(20000, 'a'), 14),
                                          "garbage, not a zlib stream"});
  int lexiconId = -1;
  // Receives the header's document id, 12 by default. If it is still -1 after the load, the
  // callback was never called.
  Links().giveLexiconDocumentId = [&](int id) { lexiconId = id; };
  TextDatabase* db = OpenTextDb(path.c_str(), 1);
  ASSERT_NE(db, nullptr);
  {
    MessageRecorder boxes;
    ASSERT_TRUE(GoToRecordStart(db, 1, 1));
    EXPECT_EQ(std::string(textBuffer), text);
    EXPECT_EQ(lexiconId, 12);
    EXPECT_TRUE(boxes.boxes.empty());
  }
  // A 32 KB window, a text longer than the buffer, garbage: all refused.
  for (int record : {2, 3, 4}) {
    SCOPED_TRACE(record);
    MessageRecorder boxes;
    EXPECT_FALSE(GoToRecordStart(db, 1, record));
    // A failed record is not left loaded, so no lines can be read from the error text that now
    // stands in the buffer.
    EXPECT_FALSE(db->loaded);
    EXPECT_EQ(std::string(textBuffer), "de-comp error");
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].text, "Cannot read this database version (E1003) - (transfered in binary ?)");
    EXPECT_EQ(boxes.boxes[0].caption, path);
  }
  char out[20];
  const uint8_t none = 0;
  EXPECT_FALSE(InflateRecord(&none, 0, out, sizeof out));
  EXPECT_EQ(std::string(out), "de-comp error");

  // Only the text is written: the bytes after it stay as they were. Bytes
  // after the stream are no part of it; a wrong checksum is refused.
  const std::string stream = Deflate("In the beginning", 14);
  auto inflate = [](const std::string& in, char* room, size_t size) {
    return InflateRecord(reinterpret_cast<const uint8_t*>(in.data()), in.size(), room, size);
  };
  char room[40];
  std::memset(room, 'x', sizeof room);
  ASSERT_TRUE(inflate(stream, room, sizeof room));
  // The text is 16 bytes long and the byte after it is still x, so InflateRecord adds no closing
  // zero. A caller that wants a string has to terminate it.
  EXPECT_EQ(std::string(room, sizeof room), "In the beginning" + std::string(sizeof room - 16, 'x'));
  EXPECT_TRUE(inflate(stream + "more", room, sizeof room));
  std::string wrongSum = stream;
  // The last byte belongs to the checksum, so the packed text itself is intact and only the
  // comparison of the sums can fail.
  wrongSum.back() = static_cast<char>(wrongSum.back() ^ 1);
  EXPECT_FALSE(inflate(wrongSum, room, sizeof room));
  EXPECT_FALSE(inflate(stream, room, 15));  // no room for the whole text
}

TEST_F(TextDbTest, DamagedPalmDocRecordIsRefused) {
  // The reference reaches 40 bytes back when only two have been written.
  std::string path = WriteDb("p.pdb", HeaderFields{}, {"ab" + BackRef(40, 3)});
  TextDatabase* db = OpenTextDb(path.c_str(), 1);
  MessageRecorder boxes;
  EXPECT_FALSE(GoToRecordStart(db, 1, 1));
  ASSERT_EQ(boxes.boxes.size(), 1u);
  EXPECT_NE(boxes.boxes[0].text.find("(E1003)"), std::string::npos);
}

TEST_F(TextDbTest, CharacterMap) {
  TextDbHeader h{};
  h.charMapSize = 3;
  h.charMapCode[0] = 20, h.charMapReplacement[0] = char(0xE9);
  h.charMapCode[1] = 21, h.charMapReplacement[1] = 'x';
  h.charMapCode[2] = 20, h.charMapReplacement[2] = 'y';  // the first code wins
  h.charMapCode[3] = 22, h.charMapReplacement[3] = 'z';  // beyond the size
  // 20 and 21 are replaced, 22 is not because its pair lies beyond the size, and 13 and 31 have no
  // pair. 0x94 is 20 with the top bit set and must not be taken for it. The last 21 stays because
  // the final byte is left for the terminator.
  char text[] = {20, 21, 22, 13, 31, char(0x94), 21, 21};
  ApplyCharMap(h, text, sizeof text);
  EXPECT_EQ(std::string(text, sizeof text), std::string("\xe9x\x16\x0d\x1f\x94x\x15"));  // last byte untouched

  // Above 32 pairs only 30 are used.
  h = TextDbHeader{};
  h.charMapSize = 40;
  // A size of 40 falls back to 30 pairs, so index 29 is the last one used: 14 becomes r, and 15 at
  // index 30 stays as it is.
  for (int k = 0; k < 32; ++k) h.charMapCode[k] = 0, h.charMapReplacement[k] = 'r';
  h.charMapCode[29] = 14;
  h.charMapCode[30] = 15;
  char more[] = {14, 15, 0};
  ApplyCharMap(h, more, sizeof more);
  EXPECT_EQ(std::string(more, 2), "r\x0f");
}

TEST_F(TextDbTest, CharacterMapIsAppliedOnLoad) {
  HeaderFields h;
  h.charMapSize = 1;
  h.charMap = {{16, '&'}};
  // The literal is split because "\x10b" would be read as a single escape.
  std::string path = WriteDb("m.pdb", h, {"1 a\x10" "b\n"});
  TextDatabase* db = OpenTextDb(path.c_str(), 1);
  ASSERT_TRUE(GoToRecordStart(db, 1, 1));
  EXPECT_EQ(std::string(textBuffer), "1 a&b\n");
}

TEST_F(TextDbTest, LinesRunAcrossRecordsToTheEndOfTheText) {
  std::string path = WriteDb("l.pdb", HeaderFields{}, {"bb 01001\n1 In the begin", "ning\n2 And\tthe earth\r\n3 void"});
  TextDatabase* db = OpenTextDb(path.c_str(), 1);
  char line[40];
  EXPECT_EQ(ReadTextLine(db, line, 30), -1);  // nothing loaded yet
  ASSERT_TRUE(GoToRecordStart(db, 1, 1));
  // The second line is joined from both records, the tab in the third is dropped, and the last has
  // no newline of its own, so the end of the text adds "\r\n".
  std::vector<std::string> want = {"bb 01001\n", "1 In the beginning\n", "2 Andthe earth\r\n", "3 void\r\n"};
  EXPECT_EQ(ReadAllLines(db), want);
  EXPECT_FALSE(db->loaded);
  // After the end the record number still names the last record. Only the loaded flag tells that
  // there is nothing more to read.
  EXPECT_EQ(db->recordNumber, 2);
}

TEST_F(TextDbTest, RecordEndsAtItsTextSizeOrAtAZeroByte) {
  HeaderFields h;
  h.recordTextSize = 8;
  h.lastTextRecord = 3;
  // Record 1 holds more than 8 bytes: the rest is not part of the text.
  // Record 2 ends at its zero byte. The line in record 1 ends exactly at 8.
  std::string path = WriteDb("s.pdb", h, {"1 abcde\nIGNORED", std::string("2 fg\0junk", 9), "h\n"});
  TextDatabase* db = OpenTextDb(path.c_str(), 1);
  ASSERT_TRUE(GoToRecordStart(db, 1, 1));
  // The first line fills its record to the 8th byte, so reading goes straight on to record 2. The
  // last one stops before a zero byte instead, so one more read finds only the end of the text and
  // returns a bare "\r\n".
  std::vector<std::string> want = {"1 abcde\n", "2 fgh\n", "\r\n"};
  EXPECT_EQ(ReadAllLines(db), want);
}

TEST_F(TextDbTest, LongLinesBreakBeforeAWordOrATag) {
  std::string path = WriteDb("w.pdb", HeaderFields{}, {"1 abc<v2> def ghi\n" + std::string(40, 'x') + "\n"});
  TextDatabase* db = OpenTextDb(path.c_str(), 1);
  ASSERT_TRUE(GoToRecordStart(db, 1, 1));
  // Capacity 30: from index 5 on, a blank or "<" ends the line and starts the next.
  std::vector<std::string> want = {"1 abc", "<v2> def", " ghi\n", std::string(30, 'x'), std::string(10, 'x') + "\n",
                                   "\r\n"};
  // The first line stops at the < at index 5. In the second the blank at index 4 is too early to
  // break, so the one at index 8 does. A run without blanks is cut at 30 characters, and its last
  // 10 go to the next line.
  EXPECT_EQ(ReadAllLines(db, 30), want);

  // With the reader's capacity the break comes at index 1173 or later.
  std::string words;
  while (words.size() < 1300) words += "word ";
  path = WriteDb("w2.pdb", HeaderFields{}, {words + "\n"});
  db = OpenTextDb(path.c_str(), 1);
  ASSERT_TRUE(GoToRecordStart(db, 1, 1));
  char line[1201];
  EXPECT_EQ(ReadTextLine(db, line, 1198), 1174);  // the blank at index 1174 starts the next line
  EXPECT_EQ(line[1173], 'd');
}

TEST_F(TextDbTest, EndOfTextOnTheLastCharacterStaysInTheBuffer) {
  std::string path = WriteDb("e.pdb", HeaderFields{}, {std::string(10, 'y')});
  TextDatabase* db = OpenTextDb(path.c_str(), 1);
  ASSERT_TRUE(GoToRecordStart(db, 1, 1));
  // Ten characters, "\r\n" and the closing zero fill these 13 bytes exactly, so a caller has to
  // provide capacity + 3.
  std::vector<char> line(10 + 3, '#');
  EXPECT_EQ(ReadTextLine(db, line.data(), 10), 12);
  EXPECT_EQ(std::string(line.data()), std::string(10, 'y') + "\r\n");
}

TEST_F(TextDbTest, LoadingRecords) {
  HeaderFields h;
  // Four text records are written but only three count, so record 4 exists in the file and is
  // refused by its number alone.
  h.lastTextRecord = 3;
  std::string path = WriteDb("r.pdb", h, {"1 one\n", "2 two\n", "3 three\n", "beyond\n"});
  TextDatabase* db = OpenTextDb(path.c_str(), 1);
  ASSERT_NE(db, nullptr);

  // The database was opened as file 1. Loading with another number changes both the number kept in
  // db and the global one.
  ASSERT_TRUE(LoadTextRecord(db, 0, 2));
  EXPECT_EQ(std::string(textBuffer), "2 two\n");
  EXPECT_EQ(db->fileNumber, 0);
  EXPECT_EQ(currentFileNumber, 0);
  ASSERT_TRUE(LoadTextRecord(db, 0, 0));  // raised to the first text record
  EXPECT_EQ(db->recordNumber, 1);

  // Above the last text record: refused and invalidated, without a message.
  {
    MessageRecorder boxes;
    EXPECT_FALSE(LoadTextRecord(db, 0, 4));
    EXPECT_EQ(db->fileNumber, kTextDbInvalidFile);
    EXPECT_TRUE(boxes.boxes.empty());
  }

  // Another file number re-opens the same file.
  verseTagStyle = true;
  ASSERT_TRUE(LoadTextRecord(db, 2, 3));
  // The refused load had invalidated the file number, and this one recovers by opening the file
  // again, which also clears verseTagStyle as a plain open does.
  EXPECT_EQ(db->fileNumber, 2);
  EXPECT_EQ(currentFileNumber, 2);
  EXPECT_FALSE(verseTagStyle);
  EXPECT_EQ(std::string(textBuffer), "3 three\n");

  // File -3: the first text record while the file number stays, the last
  // text record once it has changed.
  ASSERT_TRUE(LoadTextRecord(db, kTextDbReopenFile, 1));
  EXPECT_EQ(db->recordNumber, 1);
  EXPECT_EQ(db->fileNumber, 2);
  // Now the global number differs from the 2 kept in db. The reopen takes that for a change of
  // file, ignores the record asked for and goes to the last one, 3.
  currentFileNumber = 3;
  ASSERT_TRUE(LoadTextRecord(db, kTextDbReopenFile, 1));
  EXPECT_EQ(db->recordNumber, 3);
  EXPECT_EQ(db->fileNumber, 3);
  EXPECT_EQ(std::string(textBuffer), "3 three\n");
}

TEST_F(TextDbTest, VersionTenStartsAtRecordFive) {
  HeaderFields h;
  h.version = 10;
  h.lastTextRecord = 6;
  std::string path = WriteDb("ten.pdb", h, {"1 first\n", "2 second\n"});
  TextDatabase* db = OpenTextDb(path.c_str(), 1);
  ASSERT_NE(db, nullptr);
  EXPECT_EQ(firstTextRecord, 5);
  EXPECT_EQ(db->recordNumber, 5);
  // Records 1 to 4 of a version 10 file are not text, so a request for 2 is raised to 5.
  ASSERT_TRUE(LoadTextRecord(db, 0, 2));
  EXPECT_EQ(db->recordNumber, 5);
  EXPECT_EQ(std::string(textBuffer), "1 first\n");

  h.version = 9;
  h.lastTextRecord = 2;
  path = WriteDb("nine.pdb", h, {"1 first\n", "2 second\n"});
  db = OpenTextDb(path.c_str(), 1);
  // firstTextRecord is a global that each open sets anew. If the 5 of the version 10 file stayed,
  // the request for record 0 below would be raised past the end of this text.
  EXPECT_EQ(firstTextRecord, 1);
  ASSERT_TRUE(LoadTextRecord(db, 0, 0));
  EXPECT_EQ(std::string(textBuffer), "1 first\n");
}

TEST_F(TextDbTest, SeekWithinTheLoadedRecordReadsNothing) {
  std::string path = WriteDb("k.pdb", HeaderFields{}, {"1 one\n2 two\n", "3 three\n"});
  TextDatabase* db = OpenTextDb(path.c_str(), 1);
  // Offset 6 is the start of "2 two", just behind the six bytes of "1 one\n".
  ASSERT_TRUE(SeekTextPosition(db, 1, 1, 6));
  EXPECT_TRUE(db->loaded);
  EXPECT_EQ(db->position, 6);
  // With the file gone, a seek that read it again would fail and show a message.
  std::remove(path.c_str());
  MessageRecorder boxes;
  ASSERT_TRUE(SeekTextPosition(db, 1, 1, 2));  // same record: only the position moves
  char line[40];
  EXPECT_EQ(ReadTextLine(db, line, 30), 4);
  EXPECT_EQ(std::string(line), "one\n");
  EXPECT_TRUE(boxes.boxes.empty());
  // The failed load drops the record that was in the buffer, so seeking back to record 1 would
  // need the file too.
  EXPECT_FALSE(SeekTextPosition(db, 1, 2, 0));  // another record needs the file
  EXPECT_FALSE(db->loaded);
  EXPECT_EQ(boxes.boxes.size(), 1u);
}

TEST_F(TextDbTest, MarkerLines) {
  struct Case {
    const char* name;
    const char* line;
    VerseRef want;
    bool tagged;
  };
  // Three different numbers, so a field that is kept, cleared or overwritten can be told apart in
  // each case.
  const VerseRef start(5, 6, 7);
  // In a chapter line two places give the book and the rest the chapter, each by its position:
  // "4x0a2" is 4 and x for book 40, then 0, a and 2 for chapter 2. A verse line looks at six
  // characters only and keeps the low byte of the number: 123456 gives verse 64. No digit among
  // them gives verse 0, but a > there leaves the reference alone.
  const Case kCases[] = {
      {"chapter line", "bb 01001\n", {1, 1, 0}, false},
      {"three chapter digits", "bb 19119\n", {19, 119, 0}, false},
      {"four chapter digits", "bb 190119\n", {19, 119, 0}, false},
      {"any line starting with b", "bX 40005", {40, 5, 0}, false},
      {"places without digits add 0", "bb 4x0a2", {40, 2, 0}, false},
      {"chapter line cut short", "bb 0", {0, 0, 0}, false},
      {"chapter line without a blank", "bb01001", start, false},
      {"verse tag", "<v1.1.1>In the beginning", {1, 1, 1}, true},
      {"verse tag ended by a dot", "<v43.3.16.For God", {43, 3, 16}, true},
      {"verse tag cut short", "<v2.", {2, 0, 0}, true},
      {"verse tag, fields read from their start", "<v1x.2y.3z>", {1, 2, 3}, true},
      {"other tag", "<p>text", start, false},
      {"<v without a digit", "<vx.1.1>", start, false},
      {"verse line", "12 And God said", {5, 6, 12}, false},
      {"leading non-digits skipped", "  (3) word", {5, 6, 3}, false},
      {"only six characters", "abcdef7 word", {5, 6, 0}, false},
      {"six digits", "1234567", {5, 6, 123456 % 256}, false},
      {"> within six characters", "ab>3 x", start, false},
      {"empty line", "", {5, 6, 0}, false},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    // The parser only ever has to set this flag in these cases, so it is cleared first or one
    // tagged case would carry over to the next.
    verseTagStyle = false;
    VerseRef ref = start;
    ParseMarkerLine(ref, c.line);
    EXPECT_EQ(ref, c.want) << int(ref.book) << ":" << int(ref.chapter) << ":" << int(ref.verse);
    EXPECT_EQ(verseTagStyle, c.tagged);
  }
}

TEST_F(TextDbTest, ChapterIndex) {
  HeaderFields h;
  h.index = {
      {1, 1, 1, 1},      // Genesis 1-10 at record 1
      {1, 4, 1, 11},     // Genesis 11-20: record 4 stands for 3 + 1
      {2, 9, 40, 1},     // Matthew 1-10 in file 2
      {1, 7, 19, 141},   // Psalms 141-150
  };
  // The unused entries are zeros, which must not match: a lookup of book 0 is expected to fail.
  h.index.resize(kChapterIndexEntries, {0, 0, 0, 0});
  h.index.back() = {1, 100, 54, 1};  // the last entry
  std::string path = WriteDb("i.pdb", h, {"1 a\n"});
  int file = -1;
  EXPECT_EQ(LookupChapterIndex(1, 1, &file), -1);  // no database open yet
  ASSERT_NE(OpenTextDb(path.c_str(), 1), nullptr);

  struct Case {
    int book, chapter, record, file;
  };
  // An entry covers ten chapters from its first. Up to chapter 9 the result is the entry's record
  // as it stands; from chapter 10 on it is one less, so 1:11 gives 4 - 1 = 3 and 19:150 gives 7 -
  // 1 = 6. A miss, like 1:21, returns -1 and leaves the file untouched.
  const Case kCases[] = {
      {1, 1, 1, 1},   {1, 9, 1, 1},   {1, 10, 0, 1},  // chapter 10: the entry starting at 1, record - 1
      {1, 11, 3, 1},  {1, 20, 3, 1},  {1, 21, -1, -1}, {40, 5, 9, 2}, {19, 150, 6, 1},
      {19, 140, -1, -1}, {2, 1, -1, -1}, {0, 1, -1, -1}, {58, 1, -1, -1},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(testing::Message() << c.book << ":" << c.chapter);
    file = -1;
    EXPECT_EQ(LookupChapterIndex(c.book, c.chapter, &file), c.record);
    EXPECT_EQ(file, c.file);
  }

  // Reading another file (a companion) leaves the open database's index alone.
  std::string other = dir.File("other.pdb");
  // A header of nothing but 1 bytes. Reading any record of this file replaces the shared header
  // copy, so a lookup that used the copy and not the open database would now give a wrong record.
  WriteFileBytes(other, PdbOf({std::string(768, '\x01'), "x"}, 'T'));
  ASSERT_NE(ReadPdbRecord(other.c_str(), true, 1, nullptr), nullptr);
  EXPECT_EQ(LookupChapterIndex(1, 11, &file), 3);

  // Deuterocanonical order: books 55-66 continue after the last entry.
  catholicOrder = true;
  struct Continued {
    int book, chapter, record;
  };
  // The records count on from the last entry, book 54 at record 100. Chapters from 10 on again
  // give one less: 58:5 is 108 and 58:10 is 107, while 58:11 falls in the next group of ten and
  // gives 113. 58 was a miss in the table above, with the other book order. 66:30 has no record in
  // either.
  const Continued kContinued[] = {
      {55, 1, 103}, {58, 5, 108}, {58, 10, 107}, {58, 11, 113}, {66, 10, 132}, {66, 22, 146}, {66, 30, -1},
      {54, 3, 100},  // found in the index itself
  };
  for (const Continued& c : kContinued) {
    SCOPED_TRACE(testing::Message() << c.book << ":" << c.chapter);
    file = -1;
    EXPECT_EQ(LookupChapterIndex(c.book, c.chapter, &file), c.record);
    // The file number is checked for hits only, and it is the one of the last entry, 1.
    if (c.record >= 0) {
      EXPECT_EQ(file, 1);
    }
  }
}

}  // namespace
