#include "reader/db/record_cache.h"
#include "reader/app/reading_context.h"

#include <cstring>
#include <string>
#include <unordered_map>

#include "platform/files.h"
#include "reader/app/reader_state.h"

namespace {

// The whole text of a large Bible fits several times over.
constexpr size_t kCacheLimitBytes = 32u << 20;

struct RecordCache {
  std::string path;
  FileStamp stamp;
  std::unordered_map<int, std::string> records;
  size_t bytes = 0;
  unsigned checkedInOperation = 0;  // the operation whose stamp check passed
};

unsigned operation = 1;

RecordCache cache;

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
    cache.path.clear();
    return false;
  }
  if (cache.path != path || !(cache.stamp == now)) {
    Clear();
    cache.path = path;
    cache.stamp = now;
  }
  cache.checkedInOperation = operation;
  return true;
}

}  // namespace

bool RecordCacheLoad(const char* path, int record, char* text) {
  if (!path || !CurrentFor(path)) return false;
  auto it = cache.records.find(record);
  if (it == cache.records.end()) return false;
  const std::string& kept = it->second;
  std::memcpy(text, kept.data(), kept.size());
  std::memset(text + kept.size(), 0, kTextBufferSize - kept.size());
  return true;
}

void RecordCacheStore(const char* path, int record, const char* text) {
  if (!path || !CurrentFor(path)) return;
  size_t length = kTextBufferSize;
  while (length > 0 && text[length - 1] == 0) --length;
  if (cache.bytes + length > kCacheLimitBytes) Clear();
  auto [it, added] = cache.records.try_emplace(record, text, length);
  if (added) cache.bytes += length;
}

void BeginTextOperation() { ++operation; }

void ResetRecordCache() {
  ++operation;
  Clear();
  cache.path.clear();
  cache.stamp = FileStamp();
}

void SwapRecordCacheReadingState(ReadingStateSlot& slot) { std::swap(cache, slot.Get<RecordCache>()); }
