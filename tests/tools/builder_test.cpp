// The database builder: PalmDoc and zlib records, the container, the text
// database header, the chapter index and where records are cut. Records are
// read back with a decoder written here from the format, not with the reader.
#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdint>
#include <cstdio>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "tools/builder/pdb_writer.h"
#include "tools/builder/record_compress.h"
#include "tools/builder/text_db_writer.h"

namespace {

// PalmDoc decoding as the format defines it; false on anything out of range
// (a run or pair past the input, a distance before the output, a length
// outside 3-10 cannot occur by construction).
bool PalmDocDecode(std::string_view in, std::string* out) {
  out->clear();
  for (size_t i = 0; i < in.size();) {
    auto c = static_cast<uint8_t>(in[i++]);
    // Bytes 1 to 8 are a count: that many input bytes follow and are copied unchanged. This is how
    // bytes that would otherwise read as codes get through.
    if (c >= 1 && c <= 8) {
      if (i + c > in.size()) return false;
      out->append(in.substr(i, c));
      i += c;
    } else if (c < 0x80) {
      // Zero and 0x09 to 0x7F stand for themselves.
      out->push_back(static_cast<char>(c));
    } else if (c >= 0xC0) {
      out->push_back(' ');
      // One byte stands for a blank and a character: 0xC1 ^ 0x80 is 0x41, so it decodes to " A".
      out->push_back(static_cast<char>(c ^ 0x80));
    } else {
      if (i >= in.size()) return false;
      // The pair holds two marker bits, eleven bits of distance and three of length; the mask 2047
      // removes the marker. For 0x80 0x18 the distance is 3 and the length 0 + 3 = 3, which turns
      // "abc" into "abcabc".
      unsigned v = (c << 8) | static_cast<uint8_t>(in[i++]);
      size_t distance = (v >> 3) & 2047, length = (v & 7) + 3;
      if (distance == 0 || distance > out->size()) return false;
      // Copying one byte at a time lets the source overlap the output. After "a", distance 1 and
      // length 9 read back the byte just written nine times and give ten a's; a block copy would
      // find only one byte there.
      for (size_t k = 0; k < length; ++k) out->push_back((*out)[out->size() - distance]);
    }
  }
  return true;
}

// Decodes one zlib record with a 14-bit window, so zlib refuses a stream that declares a larger
// one. Only Z_STREAM_END counts as success: a stream that is cut short, or whose text does not fit
// in 16,380 bytes, gives false, and out then holds just what was decoded.
bool Inflate14(std::string_view in, std::string* out) {
  out->assign(16380, '\0');
  z_stream zs{};
  if (inflateInit2(&zs, 14) != Z_OK) return false;
  zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(in.data()));
  zs.avail_in = static_cast<uInt>(in.size());
  zs.next_out = reinterpret_cast<Bytef*>(out->data());
  zs.avail_out = static_cast<uInt>(out->size());
  int rc = inflate(&zs, Z_FINISH);
  out->resize(zs.total_out);
  inflateEnd(&zs);
  return rc == Z_STREAM_END;
}

// Numbers are stored high byte first. The casts to uint8_t keep bytes above 0x7F from turning
// negative where char is signed. The offset is not checked, so b must reach at least to off + 1.
uint16_t U16(const std::string& b, size_t off) {
  return static_cast<uint16_t>((static_cast<uint8_t>(b[off]) << 8) | static_cast<uint8_t>(b[off + 1]));
}
uint32_t U32(const std::string& b, size_t off) { return (uint32_t{U16(b, off)} << 16) | U16(b, off + 2); }

// Splits a Palm database into its records. The count stands at offset 76 and the list starts at 78
// with 8 bytes for each record, the first four being its offset. Lengths are not stored: a record
// ends where the next one starts, the last at the end of the file, so two equal offsets mean an
// empty record.
std::vector<std::string> Records(const std::string& file) {
  std::vector<std::string> records;
  uint16_t n = U16(file, 76);
  for (uint16_t i = 0; i < n; ++i) {
    uint32_t start = U32(file, 78 + 8 * i);
    uint32_t end = i + 1 < n ? U32(file, 78 + 8 * (i + 1)) : static_cast<uint32_t>(file.size());
    records.push_back(file.substr(start, end - start));
  }
  return records;
}

// The decompressed text of records first..last of a built database.
std::vector<std::string> TextRecords(const std::string& file) {
  auto records = Records(file);
  const std::string& h = records[0];
  // Version 10 has four records between the header and the text, so its text starts at 5 instead
  // of 1. The number at offset 12 is the last text record itself, hence the <= in the loop.
  int first = U16(h, 4) == 10 ? 5 : 1;
  std::vector<std::string> texts;
  for (int r = first; r <= U16(h, 12); ++r) {
    std::string text;
    bool ok = U16(h, 6) == 2 ? PalmDocDecode(records[r], &text) : Inflate14(records[r], &text);
    // An ASSERT macro needs a function that returns void, so a bad record is only reported here
    // and its partial text still goes into the result.
    EXPECT_TRUE(ok) << "record " << r;
    texts.push_back(text);
  }
  return texts;
}

// Makes repeatable test verses: the seed is fixed, and the raw mt19937 output taken modulo 10 is
// the same with every standard library. Words are added until textLength is reached and the last
// blank is then removed, so a text has at least textLength - 1 bytes and may run a little over.
// textLength must be 1 or more, since pop_back needs a character to remove.
std::vector<SourceVerse> MakeVerses(int books, int chapters, int verses, size_t textLength) {
  std::vector<SourceVerse> out;
  std::mt19937 rng(7);
  const char* words[] = {"and", "the", "LORD", "said", "unto", "Moses", "é", "light", "waters", "¶"};
  for (int b = 1; b <= books; ++b) {
    for (int c = 1; c <= chapters; ++c) {
      for (int v = 1; v <= verses; ++v) {
        std::string text;
        while (text.size() < textLength) text += std::string(words[rng() % 10]) + " ";
        text.pop_back();
        out.push_back({b, c, v, text, ""});
      }
    }
  }
  return out;
}

// The comparison is on exact bytes, so a compressor that chose another encoding, even one that
// decodes correctly, would fail here.
TEST(PalmDocCompress, KnownEncodings) {
  struct Case {
    const char* name;
    std::string text;
    std::string want;
  };
  const Case kCases[] = {
      {"plain literals", "abc", "abc"},
      {"space and letter as one byte", " A", "\xC1"},
      {"space before a byte outside 0x40-0x7F stays", " 1", " 1"},
      {"byte 1-8 travels in a run", std::string("\x01", 1), std::string("\x01\x01", 2)},
      {"code page byte travels in a run", "\xE9", std::string("\x01\xE9", 2)},
      {"nine high bytes: runs of 8 and 1", std::string(9, '\xE9'),
       "\x08" + std::string(8, '\xE9') + "\x01\xE9"},
      {"back reference distance 3 length 3", "abcabc", "abc\x80\x18"},
      {"overlapping reference distance 1 length 9", "aaaaaaaaaa", "a\x80\x0E"},
  };
  for (const auto& c : kCases) EXPECT_EQ(PalmDocCompress(c.text), c.want) << c.name;
}

TEST(PalmDocCompress, RoundTripsAndKeepsReferencesInRange) {
  std::mt19937 rng(11);
  std::string random(4096, '\0');
  for (auto& ch : random) ch = static_cast<char>(rng() & 0xFF);
  std::string prose;
  for (const auto& v : MakeVerses(1, 2, 30, 120)) prose += std::to_string(v.verse) + " " + v.text + "\n";
  // Sixty verses of about 120 bytes give over 7,000, so the resize cuts the text and never pads it
  // with zero bytes.
  prose.resize(4096);
  // The first needle stands at 2100 and the second at 2100 + 6 + 1500 = 3606. The distance of 1506
  // fits the 2047 that eleven bits can hold, while the whole string is longer than that reach.
  std::string farRepeat = std::string(2100, 'x') + "needle" + std::string(1500, 'y') + "needle";
  for (const std::string& text : {std::string(), random, prose, farRepeat, std::string(5000, ' ')}) {
    std::string packed = PalmDocCompress(text), back;
    ASSERT_TRUE(PalmDocDecode(packed, &back));
    EXPECT_EQ(back, text);
  }
  // A compressor that stored nothing but literals could pass the round trip. This bound, under
  // 3072 of 4096 bytes, asks for real savings on prose.
  EXPECT_LT(PalmDocCompress(prose).size(), prose.size() * 3 / 4);
}

TEST(ZlibRecord, UsesASixteenKilobyteWindow) {
  std::string text = std::string(3000, 'a') + "the end";
  std::string packed, back;
  ASSERT_TRUE(ZlibCompressRecord(text, &packed));
  // CMF byte: deflate (8) with CINFO 6, a 2^14-byte window.
  EXPECT_EQ(static_cast<uint8_t>(packed[0]), 0x68);
  ASSERT_TRUE(Inflate14(packed, &back));
  EXPECT_EQ(back, text);
}

// The header takes 78 bytes, three list entries 24 and the padding 2, so the first record stands
// at 104, which is 0x68. "AB" moves the next to 106, and the empty record 1 leaves record 2 at the
// same offset. Strings with zero bytes are given a length because the plain constructor would stop
// at the first zero.
TEST(PdbWriter, WritesHeaderAndRecordList) {
  PdbInfo info;
  info.name = "KjvBible";
  info.creationTime = 0x01020304;
  info.modificationTime = 0x05060708;
  std::string file, error;
  ASSERT_TRUE(WritePdbImage(info, {"AB", "", "CDE"}, &file, &error));
  std::string want = std::string("KjvBible") + std::string(24, '\0');  // name, 32 bytes
  want += std::string("\x00\x00", 2);                                  // attributes
  want += std::string("\x00\x00", 2);                                  // version
  want += "\x01\x02\x03\x04";                                          // creation date
  want += "\x05\x06\x07\x08";                                          // modification date
  want += std::string(16, '\0');            // backup date, modification number, app info, sort info
  want += "BIBLVLCR";                       // type, creator
  want += std::string(8, '\0');             // unique id seed, next record list
  want += std::string("\x00\x03", 2);       // number of records
  want += std::string("\x00\x00\x00\x68" "\x00\x00\x00\x00", 8);  // record 0 at 104
  want += std::string("\x00\x00\x00\x6A" "\x00\x00\x00\x01", 8);  // record 1 at 106 (empty)
  want += std::string("\x00\x00\x00\x6A" "\x00\x00\x00\x02", 8);  // record 2 at 106
  want += std::string("\x00\x00", 2);       // padding after the list
  want += "ABCDE";
  EXPECT_EQ(file, want);
}

TEST(PdbWriter, CutsLongNamesAndConvertsTimes) {
  PdbInfo info;
  info.name = std::string(40, 'n');
  std::string file, error;
  ASSERT_TRUE(WritePdbImage(info, {}, &file, &error));
  // The name field is 32 bytes and keeps a closing zero, so 31 of the 40 letters remain.
  EXPECT_EQ(file.substr(0, 32), std::string(31, 'n') + '\0');
  EXPECT_EQ(U16(file, 76), 0);
  // Palm times count seconds from the start of 1904. Up to 1970 that is 66 years with 17 leap
  // days: 24,107 days of 86,400 seconds, or 2,082,844,800.
  EXPECT_EQ(PalmTimeFromUnix(0), 2082844800u);
}

// Pins the layout of the 768-byte header. After 28 bytes of single fields come three parallel
// tables of 164 slots: two-byte locations at 28, books at 356 (28 + 328) and first chapters at 520
// (356 + 164). The character map follows at 684, with its count, its replacements at 688 and its
// codes at 720. Slot i of one table belongs with slot i of the others.
TEST(TextDbHeader, FieldsStandAtTheirOffsets) {
  TextDbHeaderFields f;
  f.documentVersion = 1;
  f.dbVersion = 10;
  f.compression = 2;
  f.textLength = 0x00012345;
  f.lastTextRecord = 0x0123;
  f.recordTextSize = 4096;
  f.documentId = 12;
  f.firstBook = 40;
  f.lastBook = 66;
  f.index = {{0x1005, 40, 1}, {0x1009, 40, 11}, {0x1FFF, 66, 21}};
  f.charMap = {{0xE9, 20}, {'x', 14}};
  std::string h = MakeTextDbHeader(f);
  ASSERT_EQ(h.size(), 768u);
  const std::string start = std::string("\x00\x00\x00", 3) +   // unused
                            "\x01" +                            // DocumentVersion
                            std::string("\x00\x0A", 2) +        // DB version 10
                            std::string("\x00\x02", 2) +        // compression 2
                            std::string("\x00\x01\x23\x45", 4) +  // text length
                            std::string("\x01\x23", 2) +        // last text record
                            std::string("\x10\x00", 2) +        // record text size 4096
                            std::string("\x00\x00", 2) +        // unused
                            std::string("\x00\x0C", 2) +        // DocumentId 12
                            std::string("\x00\x28", 2) +        // first book 40
                            std::string("\x00\x42", 2) +        // last book 66
                            std::string("\x00\x00\x00\x00", 4);  // unused
  EXPECT_EQ(h.substr(0, 28), start);
  EXPECT_EQ(h.substr(28, 6), std::string("\x10\x05\x10\x09\x1F\xFF", 6));  // locations
  EXPECT_EQ(U16(h, 34), 0);
  // Three entries are in use, and the zero book after them marks the end of the list.
  EXPECT_EQ(h.substr(356, 4), std::string("\x28\x28\x42\x00", 4));  // books
  EXPECT_EQ(h.substr(520, 4), std::string("\x01\x0B\x15\x00", 4));  // first chapters
  EXPECT_EQ(U16(h, 684), 2);                                          // character map size
  EXPECT_EQ(h.substr(688, 3), std::string("\xE9x\0", 3));            // replacements
  EXPECT_EQ(h.substr(720, 3), std::string("\x14\x0E\x00", 3));        // codes
}

// One entry covers up to ten chapters, so the 25 chapters of book 1 give entries at 1, 11 and 21.
// Chapter 11 lies at offset 1000, inside the record that starts at 900. That is the fourth record,
// and 5 is stored because the reader takes one off again for such chapters.
TEST(ChapterIndex, FirstGroupKeepsItsRecordLaterGroupsAddOne) {
  // Book 1 has 25 chapters, book 2 has 3; every chapter line sits at offset
  // 100 * n, and records start every 300 bytes.
  std::vector<ChapterStart> chapters;
  size_t offset = 0;
  for (int c = 1; c <= 25; ++c, offset += 100) chapters.push_back({1, c, offset});
  for (int c = 1; c <= 3; ++c, offset += 100) chapters.push_back({2, c, offset});
  std::vector<size_t> starts;
  for (size_t s = 0; s < offset; s += 300) starts.push_back(s);
  std::vector<ChapterIndexEntry> index;
  std::string error;
  ASSERT_TRUE(BuildChapterIndex(chapters, starts, 1, 1, &index, &error)) << error;
  struct Want {
    uint8_t book, first;
    int record;
  };
  // Chapter 1 at 0 (record 1); chapter 11 at 1000 (record 4, stored 5);
  // chapter 21 at 2000 (record 7, stored 8); book 2 chapter 1 at 2500 (record 9).
  const Want kWant[] = {{1, 1, 1}, {1, 11, 5}, {1, 21, 8}, {2, 1, 9}};
  ASSERT_EQ(index.size(), std::size(kWant));
  for (size_t i = 0; i < index.size(); ++i) {
    EXPECT_EQ(index[i].book, kWant[i].book) << i;
    EXPECT_EQ(index[i].firstChapter, kWant[i].first) << i;
    EXPECT_EQ(index[i].location, 0x1000 | kWant[i].record) << i;
  }
}

TEST(ChapterIndex, RefusesWhatDoesNotFit) {
  std::vector<ChapterIndexEntry> index;
  std::string error;
  // 165 books of one chapter each: one entry too many.
  std::vector<ChapterStart> many;
  // The first 84 rounds give chapter 1 of books 1 to 84, the other 81 give chapter 11 of books 1
  // to 81. No two share a group of ten chapters, so 165 entries are asked of a table with 164
  // slots.
  for (int b = 0; b < 165; ++b) many.push_back({b % 84 + 1, b / 84 * 10 + 1, static_cast<size_t>(b)});
  EXPECT_FALSE(BuildChapterIndex(many, {0}, 1, 1, &index, &error));
  EXPECT_NE(error.find("164"), std::string::npos);
  // A chapter in record 4096 cannot be named in 12 bits.
  std::vector<size_t> starts(4096);
  for (size_t i = 0; i < starts.size(); ++i) starts[i] = i * 10;
  // Offset 40950 is the start with index 4095. Text begins at record 1, so the chapter falls in
  // record 4096, one more than 0x0FFF can express.
  EXPECT_FALSE(BuildChapterIndex({{1, 1, 40950}}, starts, 1, 1, &index, &error));
  EXPECT_NE(error.find("4095"), std::string::npos);
}

// Verse 2 is empty and still gets its line, the number and a blank, so the verse stays in the
// stream.
TEST(TextStream, ChapterLinesAndVerseLines) {
  std::vector<ChapterStart> chapters;
  std::string stream = MakeTextStream({{1, 1, 1, "In the beginning"}, {1, 1, 2, ""}, {19, 119, 176, "I have gone"}},
                                      &chapters);
  EXPECT_EQ(stream, "bb 01001\n1 In the beginning\n2 \nbb 19119\n176 I have gone\n");
  ASSERT_EQ(chapters.size(), 2u);
  // The chapter line takes 9 bytes, verse 1 takes 19 and the empty verse 3, so the second chapter
  // line starts at 31.
  EXPECT_EQ(chapters[1].offset, 31u);
}

TEST(TextRecords, NoRecordStartsInsideALine) {
  for (auto compression : {TextCompression::kPalmDoc, TextCompression::kZlib}) {
    TextDbOptions options;
    options.compression = compression;
    // With room for only a few verses in a record, the builder has to choose a cutting point many
    // times over.
    options.recordTextSize = 300;
    std::string file;
    BuildResult result;
    ASSERT_TRUE(BuildTextDatabase(MakeVerses(2, 12, 9, 40), options, &file, &result));
    std::string joined;
    for (const auto& text : TextRecords(file)) {
      ASSERT_FALSE(text.empty());
      EXPECT_LE(text.size(), 300u);
      EXPECT_EQ(text.back(), '\n');  // so the next record starts a line
      joined += text;
    }
    // Comparing the joined length with the builder's own total shows that no bytes were lost or
    // doubled at the cuts.
    EXPECT_EQ(joined.size(), result.textBytes);
    EXPECT_EQ(joined.substr(0, 9), "bb 01001\n");
    EXPECT_GT(result.textRecords, 20);
  }
}

TEST(TextRecords, IndexLeadsToTheChapterLine) {
  TextDbOptions options;
  options.recordTextSize = 256;
  std::string file;
  BuildResult result;
  ASSERT_TRUE(BuildTextDatabase(MakeVerses(3, 24, 5, 30), options, &file, &result));
  auto records = Records(file);
  auto texts = TextRecords(file);
  const std::string& h = records[0];
  // Follows the index as the reader would: a zero book ends the list, the low 12 bits of the
  // location are the record, and the chapter line must really be in that record.
  for (int i = 0; i < 164 && h[356 + i] != 0; ++i) {
    int book = static_cast<uint8_t>(h[356 + i]), first = static_cast<uint8_t>(h[520 + i]);
    int record = U16(h, 28 + 2 * i) & 0x0FFF;
    EXPECT_EQ(U16(h, 28 + 2 * i) >> 12, 1);
    // The reader takes one off for chapters 10 and above.
    int used = first == 1 ? record : record - 1;
    char line[16];
    std::snprintf(line, sizeof line, "bb %02d%03d\n", book, first);
    // texts begins with record 1, so record number used is found at used - 1.
    EXPECT_NE(texts[used - 1].find(line), std::string::npos) << line << " not in record " << used;
  }
  // Three books of 24 chapters, each with groups starting at 1, 11 and 21, make nine entries.
  EXPECT_EQ(result.indexEntries, 9);
}

TEST(TextRecords, LineLongerThanARecordIsRefusedWithItsVerse) {
  TextDbOptions options;
  options.recordTextSize = 100;
  std::string file;
  BuildResult result;
  auto verses = MakeVerses(1, 1, 3, 20);
  // Records are cut only between lines, so a line of over 120 bytes has no place in records of
  // 100. The label is set so that the error can be matched to this verse and not to its
  // neighbours.
  verses[1].text = std::string(120, 'a');
  verses[1].label = "Gen 1:2";
  EXPECT_FALSE(BuildTextDatabase(verses, options, &file, &result));
  ASSERT_EQ(result.errors.size(), 1u);
  EXPECT_NE(result.errors[0].find("Gen 1:2"), std::string::npos);
  EXPECT_TRUE(file.empty());
}

// The reader zeroes the last of the 16,380 bytes it decodes a record into.
TEST(TextRecords, RecordTextSizeIsAtMostWhatTheReaderKeeps) {
  TextDbOptions options;
  std::string file;
  BuildResult result;
  options.recordTextSize = 16380;
  EXPECT_FALSE(BuildTextDatabase(MakeVerses(1, 1, 3, 20), options, &file, &result));
  ASSERT_EQ(result.errors.size(), 1u);
  EXPECT_NE(result.errors[0].find("16379"), std::string::npos) << result.errors[0];
  EXPECT_TRUE(file.empty());
  options.recordTextSize = 16379;
  // The assignment inside the call hands over a fresh result, so the error of the refused build is
  // not carried into this one.
  EXPECT_TRUE(BuildTextDatabase(MakeVerses(1, 1, 3, 20), options, &file, &(result = BuildResult{})));
}

TEST(TextDatabase, Version10PutsCopyrightAtRecord1AndTextAtRecord5) {
  TextDbOptions options;
  options.dbVersion = 10;
  options.pdb.name = "SpaRV1909";
  options.copyright = "Reina-Valera 1909\nDominio público.";
  std::string file;
  BuildResult result;
  ASSERT_TRUE(BuildTextDatabase(MakeVerses(1, 2, 3, 20), options, &file, &result));
  auto records = Records(file);
  ASSERT_EQ(records.size(), 6u);
  EXPECT_EQ(U16(records[0], 4), 10);
  EXPECT_EQ(U16(records[0], 12), 5);                    // last text record
  EXPECT_EQ(U16(records[0], 28), 0x1005);               // Genesis 1 in record 5
  std::string copyright, text;
  ASSERT_TRUE(Inflate14(records[1], &copyright));
  // The literal is split after \xFA because the b of "blico" is a hex digit and would be read as
  // part of the escape.
  EXPECT_EQ(copyright, "<(c)>Reina-Valera 1909\nDominio p\xFA" "blico.");
  for (int r = 2; r <= 4; ++r) {
    ASSERT_TRUE(Inflate14(records[r], &text)) << r;
    // The unused records 2 to 4 are not zero-length: they are complete zlib streams that decode to
    // nothing.
    EXPECT_EQ(text, "");
  }
  ASSERT_TRUE(Inflate14(records[5], &text));
  EXPECT_EQ(text.substr(0, 11), "bb 01001\n1 ");
}

TEST(TextDatabase, SortsVersesAndRefusesDuplicates) {
  TextDbOptions options;
  std::string file;
  BuildResult result;
  std::vector<SourceVerse> verses = {{40, 1, 2, "second", ""}, {1, 1, 1, "first", ""}, {40, 1, 1, "Matthew", ""}};
  ASSERT_TRUE(BuildTextDatabase(verses, options, &file, &result));
  // The input has Matthew 1:2 first and Matthew 1:1 last, so this text can only come from a
  // builder that sorts by book, chapter and verse.
  EXPECT_EQ(TextRecords(file)[0], "bb 01001\n1 first\nbb 40001\n1 Matthew\n2 second\n");
  EXPECT_EQ(U16(Records(file)[0], 20), 1);   // first book
  EXPECT_EQ(U16(Records(file)[0], 22), 40);  // last book

  // The same verse arrives with other words. It must be refused, and the error must carry the
  // label of the verse just added, the only one here that has a label.
  verses.push_back({1, 1, 1, "again", "Genesis 1:1"});
  BuildResult twice;
  EXPECT_FALSE(BuildTextDatabase(verses, options, &file, &twice));
  ASSERT_EQ(twice.errors.size(), 1u);
  EXPECT_NE(twice.errors[0].find("Genesis 1:1"), std::string::npos);
}

TEST(TextDatabase, CharacterMapStoresCodesThatTheMapRestores) {
  TextDbOptions options;
  options.charMap = {{0xE9, 20}};  // é stored as code 20
  std::string file;
  BuildResult result;
  ASSERT_TRUE(BuildTextDatabase({{1, 1, 1, "café", ""}}, options, &file, &result));
  // Code 20 is 0x14: the text holds the code, and the header keeps 0xE9 and 20 in matching slots
  // so that the letter can be put back.
  EXPECT_EQ(TextRecords(file)[0], "bb 01001\n1 caf\x14\n");
  const std::string h = Records(file)[0];
  EXPECT_EQ(U16(h, 684), 1);
  EXPECT_EQ(static_cast<uint8_t>(h[688]), 0xE9);
  EXPECT_EQ(static_cast<uint8_t>(h[720]), 20);

  std::string error;
  EXPECT_FALSE(CheckCharMap({{'a', 31}}, &error));                // code outside 14-30
  EXPECT_FALSE(CheckCharMap({{'a', 20}, {'b', 20}}, &error));     // code twice
  EXPECT_FALSE(CheckCharMap({{'\n', 20}}, &error));               // line feeds keep the lines
  EXPECT_FALSE(CheckCharMap({{15, 20}}, &error));                 // a code itself
}

// The replaced count rises only when another character takes the place of one the code page lacks,
// as with the non-breaking hyphen. Joining a letter with its combining accent, or turning a tab
// into a blank, leaves it at 0.
TEST(EncodeCp1252, ComposesReplacesOrRefuses) {
  struct Case {
    const char* name;
    const char* utf8;
    bool ok;
    std::string want;
    int replaced;
  };
  const Case kCases[] = {
      {"precomposed accent", "Jehov\xC3\xA1", true, "Jehov\xE1", 0},
      {"combining accent is composed", "Jehova\xCC\x81", true, "Jehov\xE1", 0},
      {"curly quotes are in the code page", "\xE2\x80\x9CYes\xE2\x80\x9D", true, "\x93Yes\x94", 0},
      {"non-breaking hyphen", "Beth\xE2\x80\x91" "el", true, "Beth-el", 1},
      {"tab is a blank", "a\tb", true, "a b", 0},
      {"Hebrew letter has no byte", "\xD7\x90 ALEPH", false, "", 0},
  };
  for (const auto& c : kCases) {
    std::string out, missing;
    int replaced = 0;
    EXPECT_EQ(EncodeCp1252(c.utf8, &out, &replaced, &missing), c.ok) << c.name;
    if (c.ok) {
      EXPECT_EQ(out, c.want) << c.name;
      EXPECT_EQ(replaced, c.replaced) << c.name;
    } else {
      // The one refused case holds the Hebrew letter alef, so its code point is written in here; a
      // new refused case with another character would need its own.
      EXPECT_NE(missing.find("U+05D0"), std::string::npos) << c.name;
    }
  }
}

TEST(TextDatabase, VerseWithoutCodePageCharacterIsNamed) {
  TextDbOptions options;
  std::string file;
  BuildResult result;
  EXPECT_FALSE(BuildTextDatabase({{19, 119, 1, "\xD7\x90 ALEPH", "Psalms 119:1"}}, options, &file, &result));
  ASSERT_EQ(result.errors.size(), 1u);
  EXPECT_NE(result.errors[0].find("Psalms 119:1"), std::string::npos);
}

}  // namespace
