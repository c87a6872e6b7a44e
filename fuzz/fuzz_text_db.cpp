// Fuzz target: the whole input is a database file. It is read through the
// container (record count, several records, the header copy) and then opened
// as a Bible text: records decoded, lines read until the end of the text,
// marker lines parsed and the chapter index consulted. The record decoders are
// also run on the raw input.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "fuzz/fuzz_support.h"
#include "platform/device.h"
#include "platform/msgbox.h"
#include "reader/app/reader_state.h"
#include "reader/db/companion.h"
#include "reader/db/pdb_file.h"
#include "reader/db/text_db.h"

namespace {

// Touches every byte handed out, so the sanitizer sees a read past the end.
unsigned Sum(const uint8_t* p, size_t n) {
  unsigned s = 0;
  for (size_t i = 0; i < n; ++i) s += p[i];
  return s;
}

volatile unsigned sink;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  SetMessageBoxHook([](const std::wstring&, const std::wstring&, unsigned type) { return FirstButton(type); });
  ClearDeviceRoot();
  ResetReaderState();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::string path = InputPath("/tmp/vellicor-fuzz-XXXXXX", "input.pdb");
  static char decoded[16380 + 2];
  WriteInput(path, data, size);
  ResetCompanion();
  ResetPdbFile();
  ResetTextDb();
  catholicOrder = false;

  size_t n = 0;
  PalmDocDecompress(data, size, decoded, 16380, &n);
  sink = Sum(reinterpret_cast<const uint8_t*>(decoded), n);
  InflateRecord(data, size, decoded, 16380);

  int count = ReadPdbRecordCount(path.c_str());
  for (int record : {0, 1, 2, 5, count - 1, count, -1}) {
    size_t length = 0;
    const uint8_t* r = ReadPdbRecord(path.c_str(), true, record, &length);
    if (r) sink = sink + Sum(r, length + 2);  // the record and its two terminators
    sink = sink + Sum(PdbHeaderCopy(), kHeaderCopySize);
  }

  TextDatabase* db = OpenTextDb(path.c_str(), 1);
  if (!db) return 0;
  for (bool order : {false, true}) {
    catholicOrder = order;
    int file = 0;
    for (int book : {1, 19, 40, 58, 66, 84})
      for (int chapter : {1, 9, 10, 11, 150}) sink = sink + LookupChapterIndex(book, chapter, &file);
  }

  char line[1198 + 3];
  VerseRef ref;
  if (GoToRecordStart(db, 1, firstTextRecord)) {
    for (int i = 0; i < 3000; ++i) {
      if (ReadTextLine(db, line, 1198) < 0) break;
      ParseMarkerLine(ref, line);
    }
  }
  // Short capacities break lines at other places.
  if (SeekTextPosition(db, 1, firstTextRecord + 1, 3)) {
    for (int i = 0; i < 200; ++i) {
      if (ReadTextLine(db, line, 30) < 0) break;
    }
  }
  LoadTextRecord(db, kTextDbReopenFile, 1);
  LoadTextRecord(db, 2, 1);
  if (SeekTextPosition(db, 0, 1, 16380)) ReadTextLine(db, line, 1198);
  return 0;
}
