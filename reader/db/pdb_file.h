// The database container: a Palm database file (fixed 78-byte header, a list
// of 8-byte record entries, the records), all numbers big-endian. The one
// place that opens such a file; it hands out one record at a time and keeps a
// copy of the start of record 0. Files are opened and closed per call, or
// held by a PdbRecordReader for a run of reads of one file.
#pragma once

class ReadingStateSlot;

#include <cstddef>
#include <cstdint>

#include <string>

#include "platform/files.h"

constexpr int kPdbHeaderSize = 78;
constexpr int kHeaderCopySize = 768;
// The largest record the reader takes; a longer one is refused as a failed read.
constexpr size_t kMaxRecordSize = 65536;

// Set while companion files are probed: silences the open and read messages.
extern bool suppressFileErrors;

// Record n of the file, in the shared record buffer (valid until the next
// read), with its length in bytes actually read; nullptr on failure.
const uint8_t* ReadPdbRecord(const char* path, bool showErrors, int n, size_t* length);
// One file read record after record with a single open (a search reads every
// book's record): the header and record list are checked once, at Open, and
// the header copy refreshed as ReadPdbRecord refreshes it. Each read is
// checked as ReadPdbRecord checks it and shows the same messages.
class PdbRecordReader {
 public:
  // False, after the message, when the file cannot be opened or its header
  // or record list cannot be read.
  bool Open(const char* path, bool showErrors);
  bool IsOpen() const { return file_.IsOpen(); }
  // Record n in the shared record buffer, as ReadPdbRecord gives it.
  const uint8_t* Read(int n, size_t* length);
  // As Read, without a message when the record cannot be read.
  const uint8_t* ReadQuietly(int n, size_t* length);
  void Close() { file_.Close(); }

 private:
  const uint8_t* Fail();
  DeviceFile file_;
  std::string path_;
  bool showErrors_ = false;
  int count_ = 0;
  int64_t fileSize_ = 0;
};

// Where record n lies in a whole file held in memory, checked as
// ReadPdbRecord checks it; false when ReadPdbRecord would refuse it.
bool PdbRecordInImage(const uint8_t* file, size_t fileSize, int n, size_t* start, size_t* length);
// Number of records in the file header; 0 when the file cannot be read.
int ReadPdbRecordCount(const char* path);

// The first 768 bytes of record 0 of the file read last (zero-filled past a
// short record 0).
const uint8_t* PdbHeaderCopy();

// The path of the file the header copy was taken from ("" when none).
const char* PdbHeaderCopyPath();

// The web address shown in the "Cannot open file" messages (a setting).
void SetMakerWebAddress(const char* address);
const char* MakerWebAddress();

void ResetPdbFile();

// Exchanges the header copy of the file read last with the slot's.
void SwapPdbFileReadingState(ReadingStateSlot& slot);
