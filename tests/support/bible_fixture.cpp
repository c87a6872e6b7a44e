/*
 * Builds small Bible databases for tests and writes them to disk, by two routes. One takes a list
 * of verses, which can be generated from chapter numbers, and hands it to the builder's top-level
 * call. The other starts from a finished text stream and drives the lower builder steps itself:
 * find the chapters, cut the stream into records, make the index and header, compress the records
 * and wrap them in the container. On both routes a refusal by the builder becomes a test failure
 * and a false result before the path is written.
 */
#include "support/bible_fixture.h"

#include <gtest/gtest.h>

#include <cstdio>

#include "reader/refs/verse_ref.h"
#include "support/test_support.h"
#include "tools/builder/pdb_writer.h"
#include "tools/builder/record_compress.h"
#include "tools/builder/source_import.h"
#include "tools/builder/text_db_writer.h"

std::vector<FixtureVerse> FixtureChapters(const std::vector<std::pair<int, int>>& bookChapters) {
  std::vector<FixtureVerse> verses;
  for (auto [book, chapter] : bookChapters) {
    int count = GetVerseCount(VerseRef(book, chapter, 1));
    for (int v = 1; v <= count; ++v) {
      verses.push_back({book, chapter, v,
                        "Verse " + std::to_string(book) + "." + std::to_string(chapter) + "." + std::to_string(v) +
                            " of the fixture text."});
    }
  }
  return verses;
}

bool WriteFixtureBible(const std::string& path, const std::vector<FixtureVerse>& verses,
                       const FixtureOptions& options) {
  std::vector<SourceVerse> source;
  for (const FixtureVerse& v : verses) {
    SourceVerse s;
    s.book = v.book;
    s.chapter = v.chapter;
    s.verse = v.verse;
    s.text = v.text;
    // Builder errors name a verse by its label, so a refusal points at, for example, "40 5:3".
    s.label = std::to_string(v.book) + " " + std::to_string(v.chapter) + ":" + std::to_string(v.verse);
    source.push_back(s);
  }
  TextDbOptions o;
  o.compression = options.zlib ? TextCompression::kZlib : TextCompression::kPalmDoc;
  o.dbVersion = options.dbVersion;
  o.recordTextSize = options.recordTextSize;
  o.documentId = options.documentId;
  o.pdb.name = "Fixture";
  std::string image;
  BuildResult result;
  if (!BuildTextDatabase(source, o, &image, &result)) {
    ADD_FAILURE() << "builder refused the fixture: " << (result.errors.empty() ? "" : result.errors[0]);
    return false;
  }
  WriteFileBytes(path, image);
  return true;
}

bool WriteFixtureStream(const std::string& path, const std::string& stream, const FixtureOptions& options) {
  std::vector<ChapterStart> chapters;
  int lastBook = 0, lastChapter = 0;
  // The positions kept are byte offsets into the uncompressed stream, the same scale as the record
  // starts, so the index step can match chapters to records.
  for (size_t pos = 0; pos < stream.size();) {
    size_t end = stream.find('\n', pos);
    if (end == std::string::npos) end = stream.size();
    std::string line = stream.substr(pos, end - pos);
    int book = 0, chapter = 0, verse = 0;
    if (std::sscanf(line.c_str(), "bb %2d%3d", &book, &chapter) == 2 ||
        std::sscanf(line.c_str(), "<v%d.%d.%d", &book, &chapter, &verse) == 3) {
      // A chapter is entered at its first line only: after "bb 01001" the tag "<v1.1.1>" gives the
      // same pair and adds nothing. The test looks just one chapter back, so a stream that returns
      // to an earlier chapter would enter it twice.
      if (book != lastBook || chapter != lastChapter) chapters.push_back({book, chapter, pos});
      lastBook = book;
      lastChapter = chapter;
    }
    pos = end + 1;
  }
  std::vector<size_t> starts;
  std::string error;
  if (!CutIntoRecords(stream, options.recordTextSize, &starts, &error)) {
    ADD_FAILURE() << error;
    return false;
  }
  int firstTextRecord = options.dbVersion == 10 ? 5 : 1;
  TextDbHeaderFields fields;
  fields.dbVersion = options.dbVersion;
  fields.compression = options.zlib ? 4 : 2;
  fields.recordTextSize = options.recordTextSize;
  fields.documentId = options.documentId;
  // The number is inclusive: three text records in version 10 are 5, 6 and 7, so 5 + 3 - 1 = 7.
  fields.lastTextRecord = static_cast<uint16_t>(firstTextRecord + starts.size() - 1);
  // First and last in the stream are the lowest and highest book only when the stream is in canon
  // order.
  fields.firstBook = chapters.empty() ? 1 : chapters.front().book;
  fields.lastBook = chapters.empty() ? 66 : chapters.back().book;
  if (!BuildChapterIndex(chapters, starts, firstTextRecord, 1, &fields.index, &error)) {
    ADD_FAILURE() << error;
    return false;
  }
  // The header is record 0. The loop below adds one-byte fillers until the text can start at
  // firstTextRecord: four for version 10, none for version 9.
  std::vector<std::string> records{MakeTextDbHeader(fields)};
  while (static_cast<int>(records.size()) < firstTextRecord) records.push_back(std::string(1, '\0'));
  for (size_t i = 0; i < starts.size(); ++i) {
    size_t end = i + 1 < starts.size() ? starts[i + 1] : stream.size();
    std::string_view text(stream.data() + starts[i], end - starts[i]);
    std::string record;
    if (options.zlib) {
      ZlibCompressRecord(text, &record);
    } else {
      record = PalmDocCompress(text);
    }
    records.push_back(record);
  }
  PdbInfo info;
  info.name = "Fixture";
  std::string image;
  if (!WritePdbImage(info, records, &image, &error)) {
    ADD_FAILURE() << error;
    return false;
  }
  WriteFileBytes(path, image);
  return true;
}
