// The line reader against a byte-at-a-time model of its rules, on texts full of
// long lines, control bytes and record boundaries.
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "reader/db/text_db.h"
#include "support/bible_fixture.h"
#include "support/test_support.h"

namespace {

// Reads lines the plain way: one byte at a time over the decoded records.
std::vector<std::string> ModelLines(const std::vector<std::string>& records, int recordSize, int capacity) {
  std::vector<std::string> lines;
  size_t record = 0;
  int position = 0;
  bool loaded = !records.empty();
  auto byte = [&](int at) { return static_cast<unsigned char>(records[record][at]); };
  while (loaded) {
    std::string line;
    bool ended = false;
    // A newline leaves the inner loop before the end-of-record check, so a line that ends exactly
    // at recordSize leaves position there. The next record is opened here, and if there is none
    // the text ends without a further line.
    if (position >= recordSize) {
      if (++record >= records.size()) break;
      position = 0;
    }
    for (int i = 0; i < capacity; ++i) {
      unsigned char c = byte(position);
      if (c == '\n') {
        line += '\n';
        ++position;
        ended = true;
        break;
      }
      // A blank or < in the last 25 places ends the line without being consumed, so it starts the
      // next one. With capacity 30 that holds from i = 5. i counts bytes taken, not characters
      // kept, so dropped control bytes use up capacity too.
      if ((c == ' ' || c == '<') && i > 0 && i >= capacity - 25) break;
      if (c >= 32 || c == '\r') line += static_cast<char>(c);
      ++position;
      if (byte(position) == 0 || position >= recordSize) {
        if (++record >= records.size()) {
          // The end of the text is marked even on a line that is already full, so a line can be
          // capacity + 2 bytes long.
          line += "\r\n";
          loaded = false;
          ended = true;
          break;
        }
        position = 0;
      }
    }
    (void)ended;
    lines.push_back(line);
  }
  return lines;
}

TEST(LineReaderTest, MatchesTheByteModel) {
  std::mt19937 random(7);
  const char kAlphabet[] = "abc <v>\x01\x09\r  bbxyz0123456789";
  for (int round = 0; round < 6; ++round) {
    ResetCore();
    std::string stream = "bb 01001\n";
    for (int line = 0; line < 400; ++line) {
      // Odd rounds give lines of up to 1499 random bytes, past the largest capacity of 1198; even
      // rounds stay below 120, which still exceeds 30 and 100.
      int length = random() % (round % 2 ? 1500 : 120);
      std::string text = std::to_string(line % 50 + 1) + " ";
      for (int k = 0; k < length; ++k) text += kAlphabet[random() % (sizeof kAlphabet - 1)];
      stream += text + "\n";
    }
    TempDir dir;
    std::string path = dir.File("Lines.pdb");
    FixtureOptions options;
    options.recordTextSize = 2000 + 500 * round;
    options.zlib = round % 3 != 0;
    ASSERT_TRUE(WriteFixtureStream(path, stream, options));
    TextDatabase* db = OpenTextDb(path.c_str(), 0);
    ASSERT_NE(db, nullptr);

    std::vector<std::string> records;
    for (int r = firstTextRecord; r <= db->header.lastTextRecord; ++r) {
      ASSERT_TRUE(LoadTextRecord(db, 0, r));
      // The model takes its records from the same loader, so the test compares how lines are
      // split, not how records are decoded.
      records.emplace_back(textBuffer, sizeof textBuffer);
    }
    for (int capacity : {30, 100, 1198}) {
      std::vector<std::string> want = ModelLines(records, db->header.recordTextSize, capacity);
      ASSERT_TRUE(GoToRecordStart(db, 0, firstTextRecord));
      char line[1202];
      size_t k = 0;
      int n;
      while ((n = ReadTextLine(db, line, capacity)) > 0) {
        ASSERT_LT(k, want.size());
        ASSERT_EQ(std::string(line, n), want[k]) << "round " << round << " capacity " << capacity << " line " << k;
        ++k;
      }
      EXPECT_EQ(k, want.size()) << "round " << round << " capacity " << capacity;
    }
  }
}

}  // namespace
