#include "reader/db/record_cache.h"
#include "reader/app/reading_context.h"

#include <atomic>
#include <condition_variable>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>
#include <system_error>
#include <thread>
#include <unordered_map>
#include <vector>

#include "platform/files.h"
#include "reader/app/reader_state.h"
#include "reader/db/pdb_file.h"
#include "reader/db/text_db.h"

namespace {

// The whole text of a large Bible fits several times over.
constexpr size_t kCacheLimitBytes = 32u << 20;
// A file larger than this is not read whole for a read-ahead.
constexpr int64_t kReadAheadFileLimit = 64 << 20;

struct RecordCache {
  std::string path;
  FileStamp stamp;
  std::unordered_map<int, std::string> records;
  size_t bytes = 0;
  unsigned checkedInOperation = 0;  // the operation whose stamp check passed
};

unsigned operation = 1;

RecordCache cache;

// The length of a record's decoded text without the zeros that pad it to
// 16380 bytes.
size_t TrimmedLength(const char* text, size_t end = kTextBufferSize) {
  size_t length = end;
  // Sixty-four zero bytes at a time first: most of a record's 16380 bytes
  // are zeros.
  constexpr size_t kBlock = 64;
  while (length >= kBlock) {
    uint64_t any = 0;
    for (size_t k = 0; k < kBlock; k += sizeof(uint64_t)) {
      uint64_t word;
      std::memcpy(&word, text + length - kBlock + k, sizeof word);
      any |= word;
    }
    if (any != 0) break;
    length -= kBlock;
  }
  while (length > 0 && text[length - 1] == 0) --length;
  return length;
}

std::string TrimmedText(const char* text) { return std::string(text, TrimmedLength(text)); }

// One read-ahead: the file's bytes, and per record of first..last its state
// and, once decoded, its text. The reader and the worker each claim the next
// record through `next`; whoever claims a record decodes it. A reader that
// needs a record the worker is still decoding decodes further records
// meanwhile instead of waiting.
class ReadAhead {
 public:
  enum State : uint8_t { kWaiting, kReady, kFailed, kTaken };

  ReadAhead(std::string path, FileStamp stamp, std::string file, int compression, const TextDbHeader& header,
            int first, int last)
      : path_(std::move(path)), stamp_(stamp), file_(std::move(file)), compression_(compression), header_(header),
        first_(first), last_(last),
        texts_(size_t(last - first + 1)), states_(size_t(last - first + 1), kWaiting), next_(first) {
    // Room for each record's text is made here, so that the worker allocates
    // no memory per record (a second thread's allocations grow a heap of its
    // own, a system call at a time). A longer text gets more room as usual.
    const size_t room = header.recordTextSize > 0 && header.recordTextSize < kTextBufferSize
                            ? size_t(header.recordTextSize) : size_t(kTextBufferSize);
    if (room * texts_.size() <= kCacheLimitBytes) {
      for (std::string& text : texts_) text.reserve(room);
    }
    worker_ = std::thread([this] { Work(); });
  }
  ~ReadAhead() {
    stop_ = true;
    worker_.join();
  }

  bool Covers(const std::string& path, const FileStamp& stamp, int record) const {
    return path == path_ && stamp == stamp_ && record >= first_ && record <= last_;
  }

  // The record's text into *text; false when the read-ahead cannot give it
  // (not claimed by it, already handed out, or failed).
  bool Take(int record, std::string* text) {
    if (record < first_ || record > last_) return false;
    size_t k = size_t(record - first_);
    int expected = record;
    if (next_.compare_exchange_strong(expected, record + 1)) {
      // Nobody has it yet: the reader decodes it here.
      size_t length = 0;
      bool ok = Decode(record, readerScratch_.get(), &length);
      if (ok) text->assign(readerScratch_.get(), length);
      std::lock_guard<std::mutex> lock(mutex_);
      states_[k] = kTaken;
      return ok;
    }
    if (expected < record) return false;  // a jump ahead: read it as usual
    std::unique_lock<std::mutex> lock(mutex_);
    while (states_[k] == kWaiting) {
      // The worker has it in hand: rather than wait, the reader decodes the
      // next record nobody has claimed yet, if any.
      lock.unlock();
      int ahead = next_.load();
      while (ahead <= last_ && !next_.compare_exchange_weak(ahead, ahead + 1)) {
      }
      if (ahead <= last_) DecodeAhead(ahead, readerScratch_.get());
      lock.lock();
      if (ahead > last_) ready_.wait(lock, [&] { return states_[k] != kWaiting; });
    }
    if (states_[k] != kReady) return false;
    states_[k] = kTaken;
    *text = std::move(texts_[k]);
    texts_[k] = std::string();
    return true;
  }

 private:
  void Work() {
    std::unique_ptr<char[]> scratch(new char[kTextBufferSize + 2]);
    while (!stop_) {
      int record = next_.fetch_add(1);
      if (record > last_) return;
      DecodeAhead(record, scratch.get());
    }
  }

  // Decodes a record claimed ahead of the reader and marks it ready (or
  // failed). Only the thread that claimed it touches its text until then.
  void DecodeAhead(int record, char* scratch) {
    const size_t k = size_t(record - first_);
    size_t length = 0;
    const bool ok = Decode(record, scratch, &length);
    if (ok) texts_[k].assign(scratch, length);
    std::lock_guard<std::mutex> lock(mutex_);
    states_[k] = ok ? kReady : kFailed;
    ready_.notify_all();
  }

  // Decodes one record from the file's bytes, checked as the container
  // reader checks it, into scratch (kTextBufferSize + 2 bytes, one per
  // thread); *textLength gets the length of its text.
  bool Decode(int record, char* scratch, size_t* textLength) const {
    size_t start = 0, length = 0;
    const auto* bytes = reinterpret_cast<const uint8_t*>(file_.data());
    if (!PdbRecordInImage(bytes, file_.size(), record, &start, &length)) return false;
    size_t end = 0;
    if (!DecodeTextRecord(compression_, header_, bytes + start, length, scratch, &end)) return false;
    *textLength = TrimmedLength(scratch, end);
    return true;
  }

  const std::string path_;
  const FileStamp stamp_;
  const std::string file_;
  const int compression_;
  const TextDbHeader header_;
  const int first_, last_;
  std::vector<std::string> texts_;
  std::vector<uint8_t> states_;
  std::atomic<int> next_;
  std::atomic<bool> stop_{false};
  // The reader's own decoding buffer.
  const std::unique_ptr<char[]> readerScratch_{new char[kTextBufferSize + 2]};
  std::mutex mutex_;
  std::condition_variable ready_;
  std::thread worker_;
};

std::unique_ptr<ReadAhead> readAhead;

void Clear() {
  cache.records.clear();
  cache.bytes = 0;
}

// True when the entries kept are those of this file as it is now.
bool CurrentFor(const char* path) {
  if (cache.checkedInOperation == operation && cache.path == path) return true;
  FileStamp now;
  if (!DeviceFileStamp(path, &now)) {
    Clear();
    readAhead.reset();
    cache.path.clear();
    return false;
  }
  if (cache.path != path || !(cache.stamp == now)) {
    Clear();
    readAhead.reset();
    cache.path = path;
    cache.stamp = now;
  }
  cache.checkedInOperation = operation;
  return true;
}

void Keep(int record, std::string text) {
  if (cache.bytes + text.size() > kCacheLimitBytes) Clear();
  size_t length = text.size();
  auto [it, added] = cache.records.try_emplace(record, std::move(text));
  if (added) cache.bytes += length;
}

}  // namespace

bool RecordCacheLoad(const char* path, int record, char* text) {
  if (!path || !CurrentFor(path)) return false;
  auto it = cache.records.find(record);
  if (it == cache.records.end()) {
    std::string taken;
    if (!readAhead || !readAhead->Covers(cache.path, cache.stamp, record) || !readAhead->Take(record, &taken)) {
      return false;
    }
    Keep(record, std::move(taken));
    it = cache.records.find(record);
  }
  const std::string& kept = it->second;
  std::memcpy(text, kept.data(), kept.size());
  std::memset(text + kept.size(), 0, kTextBufferSize - kept.size());
  return true;
}

void RecordCacheStore(const char* path, int record, const char* text) {
  if (!path || !CurrentFor(path)) return;
  Keep(record, TrimmedText(text));
}

void BeginTextOperation() { ++operation; }

void ResetRecordCache() {
  ++operation;
  readAhead.reset();
  Clear();
  cache.path.clear();
  cache.stamp = FileStamp();
}

void SwapRecordCacheReadingState(ReadingStateSlot& slot) { std::swap(cache, slot.Get<RecordCache>()); }

void StartRecordReadAhead(const char* path, int compression, const TextDbHeader& header, int first, int last) {
  if (!path || first > last || !CurrentFor(path)) return;
  if (readAhead && readAhead->Covers(cache.path, cache.stamp, first)) return;
  // Records already kept need no read-ahead: it starts at the first one missing.
  while (first <= last && cache.records.count(first)) ++first;
  if (first > last || cache.bytes > kCacheLimitBytes / 2) return;
  readAhead.reset();
  DeviceFile file;
  if (!file.Open(path)) return;
  int64_t size = file.Size();
  if (size <= 0 || size > kReadAheadFileLimit) return;
  std::string bytes(size_t(size), '\0');
  if (file.ReadAt(0, bytes.data(), bytes.size()) != size) return;
  file.Close();
  // The stamp read now must still be the one the kept records belong to.
  FileStamp now;
  if (!DeviceFileStamp(path, &now) || !(now == cache.stamp)) return;
  try {
    readAhead = std::make_unique<ReadAhead>(cache.path, cache.stamp, std::move(bytes), compression, header, first, last);
  } catch (const std::system_error&) {
    // No thread to be had: the records are read one by one as before.
  }
}

bool DecodeTextRecord(int compression, const TextDbHeader& header, const uint8_t* raw, size_t length, char* text,
                      size_t* textEnd) {
  // Decoded first, then zeros after what was written: the buffer is written
  // once.
  size_t written = 0;
  bool decoded = false;
  if (compression == 2) {
    decoded = PalmDocDecompress(raw, length, text, kTextBufferSize, &written);
  } else if (compression == 4) {
    decoded = InflateRecord(raw, length, text, kTextBufferSize, &written);
  }
  if (!decoded || written > kTextBufferSize) {
    // What a failed decode leaves is what it writes over zeros.
    std::memset(text, 0, kTextBufferSize + 2);
    if (compression == 2) PalmDocDecompress(raw, length, text, kTextBufferSize, nullptr);
    else if (compression == 4) InflateRecord(raw, length, text, kTextBufferSize);
    return false;
  }
  std::memset(text + written, 0, kTextBufferSize + 2 - written);
  if (header.charMapSize != 0) {
    ApplyCharMap(header, text, kTextBufferSize);
    written = kTextBufferSize;
  }
  text[kTextBufferSize - 1] = 0;
  if (textEnd) *textEnd = written < kTextBufferSize ? written : kTextBufferSize;
  return true;
}
