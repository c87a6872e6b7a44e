// The database container: opens a Palm database file, checks its header and
#include "reader/app/reading_context.h"
// record list against the file's real size, and reads one record into the
// shared record buffer, refreshing the copy of record 0's start on the way.
// Nothing stays open between calls but a PdbRecordReader's file, for the run
// of reads it serves; every failure closes the file.
#include "reader/db/pdb_file.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "platform/device.h"
#include "platform/files.h"
#include "platform/msgbox.h"
#include "reader/app/text_utils.h"

bool suppressFileErrors = false;

namespace {

constexpr const char* kDefaultMakerWebAddress = "https://vellicor.example.org/texts";
constexpr int kRecordCountOffset = 76;
constexpr int kEntrySize = 8;

// Two zero bytes after the data, so a record can be read as text.
uint8_t recordBuffer[kMaxRecordSize + 2];
uint8_t headerCopy[kHeaderCopySize];
std::string headerCopyPath;
wchar_t widePath[1200];
std::string makerWebAddress = kDefaultMakerWebAddress;

uint32_t BigEndian32(const uint8_t* p) {
  return (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | p[3];
}

void ShowFileError(const std::wstring& text) { MessageBox(text, L"Amen...", MB_OK); }

std::wstring WideAddress() { return NarrowToWide(makerWebAddress.c_str()); }

// Why a path that could not be opened is no database: a folder, a pipe or
// device (never opened, so that a pipe cannot hang the reader), a file that
// may not be read. Empty when the file is simply missing: new files may help.
std::wstring WhyNotOpened(const char* path) {
  std::string host;
  if (!path || !*path || !MapDevicePath(path, &host)) return L"";
  struct stat st;
  if (stat(host.c_str(), &st) != 0) return errno == EACCES ? L"It may not be read (permission denied)." : L"";
  if (S_ISDIR(st.st_mode)) return L"It is a folder, not a database file.";
  if (!S_ISREG(st.st_mode)) return L"It is not a regular file (a pipe, socket or device), so it is not read.";
  return access(host.c_str(), R_OK) != 0 ? L"It may not be read (permission denied)." : L"";
}

// The start and end offsets of record n: its entry's offset and the next
// entry's (the file size for the last record). False when they cannot be read,
// run backwards or lie past the end of the file.
bool RecordRange(DeviceFile& file, int n, int count, int64_t fileSize, uint64_t* start, uint64_t* end) {
  uint8_t entries[kEntrySize + 4];
  size_t want = n == count - 1 ? 4 : sizeof entries;
  if (file.ReadAt(kPdbHeaderSize + uint64_t(kEntrySize) * n, entries, want) != int64_t(want)) return false;
  *start = BigEndian32(entries);
  *end = n == count - 1 ? uint64_t(fileSize) : BigEndian32(entries + kEntrySize);
  return *start <= *end && *end <= uint64_t(fileSize);
}

// Refreshes the header copy from record 0: at most 768 bytes, never past
// record 0's end; the rest stays zero. False only on a failed read.
bool RefreshHeaderCopy(DeviceFile& file, int count, int64_t fileSize) {
  std::memset(headerCopy, 0, sizeof headerCopy);
  uint64_t start = 0, end = 0;
  if (count < 1 || !RecordRange(file, 0, count, fileSize, &start, &end)) return true;
  size_t want = end - start < kHeaderCopySize ? size_t(end - start) : size_t(kHeaderCopySize);
  if (want == 0) return true;
  int64_t got = file.ReadAt(start, headerCopy, want);
  if (got < 0) return false;
  return true;  // a short read leaves the rest of the copy zero
}

}  // namespace

bool PdbRecordReader::Open(const char* path, bool showErrors) {
  file_.Close();
  showErrors_ = showErrors;
  path_ = path ? path : "";
  NarrowToWide(path_.c_str(), widePath, sizeof widePath / sizeof widePath[0]);
  if (!path || !file_.Open(path)) {
    if (showErrors && !suppressFileErrors) {
      std::wstring why = WhyNotOpened(path);
      ShowFileError(L"[e0007] Cannot open file: '" + std::wstring(widePath) + L"' \n\n" +
                    (why.empty() ? L"Check for new files at: \n" + WideAddress() : why));
    }
    return false;
  }
  fileSize_ = file_.Size();
  uint8_t header[kPdbHeaderSize];
  if (fileSize_ < kPdbHeaderSize || file_.ReadAt(0, header, kPdbHeaderSize) != kPdbHeaderSize) return Fail() != nullptr;
  count_ = (header[kRecordCountOffset] << 8) | header[kRecordCountOffset + 1];
  // The whole record list must lie inside the file.
  if (uint64_t(kPdbHeaderSize) + uint64_t(kEntrySize) * count_ > uint64_t(fileSize_)) return Fail() != nullptr;
  headerCopyPath.clear();
  if (!RefreshHeaderCopy(file_, count_, fileSize_)) return Fail() != nullptr;
  headerCopyPath = path;
  return true;
}

// Closes the file and says it cannot be read; always nullptr.
const uint8_t* PdbRecordReader::Fail() {
  file_.Close();
  if (!showErrors_ || suppressFileErrors) return nullptr;
  NarrowToWide(path_.c_str(), widePath, sizeof widePath / sizeof widePath[0]);
  ShowFileError(L"[e0008] cannot read file: '" + std::wstring(widePath) + L"'");
  return nullptr;
}

const uint8_t* PdbRecordReader::Read(int n, size_t* length) {
  if (length) *length = 0;
  if (!file_.IsOpen()) return nullptr;
  if (n < 0 || n >= count_) return Fail();
  uint64_t start = 0, end = 0;
  if (!RecordRange(file_, n, count_, fileSize_, &start, &end)) return Fail();
  size_t size = size_t(end - start);
  if (size > kMaxRecordSize) return Fail();
  if (size > 0 && file_.ReadAt(start, recordBuffer, size) != int64_t(size)) return Fail();
  recordBuffer[size] = 0;
  recordBuffer[size + 1] = 0;
  if (length) *length = size;
  return recordBuffer;
}

const uint8_t* PdbRecordReader::ReadQuietly(int n, size_t* length) {
  bool showErrors = showErrors_;
  showErrors_ = false;
  const uint8_t* record = Read(n, length);
  showErrors_ = showErrors;
  return record;
}

const uint8_t* ReadPdbRecord(const char* path, bool showErrors, int n, size_t* length) {
  if (length) *length = 0;
  PdbRecordReader reader;
  if (!reader.Open(path, showErrors)) return nullptr;
  return reader.Read(n, length);
}

bool PdbRecordInImage(const uint8_t* file, size_t fileSize, int n, size_t* start, size_t* length) {
  if (!file || fileSize < size_t(kPdbHeaderSize)) return false;
  int count = (file[kRecordCountOffset] << 8) | file[kRecordCountOffset + 1];
  if (uint64_t(kPdbHeaderSize) + uint64_t(kEntrySize) * count > fileSize || n < 0 || n >= count) return false;
  uint64_t from = BigEndian32(file + kPdbHeaderSize + size_t(kEntrySize) * n);
  uint64_t to = n == count - 1 ? fileSize : BigEndian32(file + kPdbHeaderSize + size_t(kEntrySize) * (n + 1));
  if (from > to || to > fileSize || to - from > kMaxRecordSize) return false;
  *start = size_t(from);
  *length = size_t(to - from);
  return true;
}

int ReadPdbRecordCount(const char* path) {
  NarrowToWide(path ? path : "", widePath, sizeof widePath / sizeof widePath[0]);
  DeviceFile file;
  if (!path || !file.Open(path)) {
    if (!suppressFileErrors) {
      std::wstring why = WhyNotOpened(path);
      ShowFileError(L"[e0005] Cannot open file: " + std::wstring(widePath) + L" \n" +
                    (why.empty() ? L"Check for new files at: \n\n" + WideAddress() + L" " : why));
    }
    return 0;
  }
  uint8_t header[kPdbHeaderSize];
  int64_t got = file.ReadAt(0, header, kPdbHeaderSize);
  file.Close();
  if (got != kPdbHeaderSize) {
    if (!suppressFileErrors) ShowFileError(L"[e0006] Cannot read file: " + std::wstring(widePath));
    return 0;
  }
  return (header[kRecordCountOffset] << 8) | header[kRecordCountOffset + 1];
}

const uint8_t* PdbHeaderCopy() { return headerCopy; }

const char* PdbHeaderCopyPath() { return headerCopyPath.c_str(); }

void SetMakerWebAddress(const char* address) { makerWebAddress = address ? address : kDefaultMakerWebAddress; }

const char* MakerWebAddress() { return makerWebAddress.c_str(); }

void ResetPdbFile() {
  suppressFileErrors = false;
  std::memset(recordBuffer, 0, sizeof recordBuffer);
  std::memset(headerCopy, 0, sizeof headerCopy);
  headerCopyPath.clear();
  widePath[0] = 0;
  makerWebAddress = kDefaultMakerWebAddress;
}

void SwapPdbFileReadingState(ReadingStateSlot& slot) {
  struct PdbFileState {
    uint8_t headerCopy[kHeaderCopySize] = {};
    std::string headerCopyPath;
  };
  PdbFileState& s = slot.Get<PdbFileState>();
  SwapRaw(headerCopy, s.headerCopy);
  headerCopyPath.swap(s.headerCopyPath);
}
