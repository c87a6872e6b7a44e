/*
 * Keeps ordered verse lists in memory and converts them to and from one byte form. ToBlob and
 * FromBlob serve both the settings and the bookmark files, so a change of format must be made in
 * the two together. Edits set modified, and a successful file save or load clears it.
 */
#include "reader/nav/verse_list.h"

#include <algorithm>

#include "platform/files.h"
#include "platform/registry.h"

CVerseList BookmarkList(0);
CVerseList ChooserHistory(15);
CVerseList GridHistory(15);

namespace {
bool bookmarksLoaded = false;
// Far more than anyone keeps (over five million entries), little enough to
// read at once.
constexpr int64_t kMaxFileBytes = 16 << 20;
}  // namespace

// The pointer leads into the vector, so it holds only until the list next changes.
const VerseRef* CVerseList::GetAt(int index) const {
  if (index < 0 || index >= GetCount()) return nullptr;
  return &entries_[static_cast<size_t>(index)];
}

int CVerseList::Add(const VerseRef& ref) {
  // With capacity 15, the sixteenth entry pushes out index 0 and gets index 14, and the others
  // move down by one. Capacity 0 means no limit.
  if (capacity != 0 && GetCount() >= capacity) entries_.erase(entries_.begin());
  entries_.push_back(ref);
  modified = true;
  return GetCount() - 1;
}

int CVerseList::AddOrMoveToEnd(const VerseRef& ref) {
  auto it = std::find(entries_.begin(), entries_.end(), ref);
  // The old copy goes before Add checks the capacity, so repeating an entry of a full list does
  // not cost the oldest one.
  if (it != entries_.end()) entries_.erase(it);
  return Add(ref);
}

bool CVerseList::RemoveAt(int index, int count) {
  if (index < 0 || index > GetCount() - 1) return false;
  // The end is cut to the list: index 3 with count 10 in a list of five removes two entries. A
  // count of 0 or less removes nothing but still reports true and sets modified.
  int end = std::min(GetCount(), index + std::max(0, count));
  entries_.erase(entries_.begin() + index, entries_.begin() + end);
  entries_.shrink_to_fit();
  modified = true;
  return true;
}

bool CVerseList::MoveUp(int index) {
  if (index < 1 || index >= GetCount()) return false;
  std::swap(entries_[static_cast<size_t>(index) - 1], entries_[static_cast<size_t>(index)]);
  modified = true;
  return true;
}

bool CVerseList::MoveDown(int index) {
  if (index < 0 || index >= GetCount() - 1) return false;
  std::swap(entries_[static_cast<size_t>(index)], entries_[static_cast<size_t>(index) + 1]);
  modified = true;
  return true;
}

std::vector<uint8_t> CVerseList::ToBlob() const {
  size_t n = entries_.size();
  std::vector<uint8_t> blob;
  blob.reserve(3 * (n + 1));
  // Only the low 16 bits of the count are stored, so 70000 entries write 4464; FromBlob goes by
  // the length and still reads them all.
  blob.push_back(static_cast<uint8_t>(n & 0xFF));
  blob.push_back(static_cast<uint8_t>((n >> 8) & 0xFF));
  for (const VerseRef& ref : entries_) {
    blob.push_back(ref.book);
    blob.push_back(ref.chapter);
    blob.push_back(ref.verse);
  }
  blob.push_back(modified ? 1 : 0);
  return blob;
}

// Entries are appended, so callers that want a replacement clear the list first. Nine bytes give
// (9 - 2) / 3 = 2 entries and leave byte 8 as the flag.
void CVerseList::FromBlob(const uint8_t* bytes, size_t length) {
  if (!bytes || length == 0) return;
  size_t count = length >= 2 ? (length - 2) / 3 : 0;
  for (size_t i = 0; i < count; ++i) {
    const uint8_t* e = bytes + 2 + 3 * i;
    Add(VerseRef(e[0], e[1], e[2]));
  }
  size_t after = 2 + 3 * count;
  // Set after the loop because each Add turns modified on.
  modified = length >= 2 && after < length && bytes[after] != 0;
}

void CVerseList::SaveToSettings(const char* key) const {
  ProfileBatch batch;  // the list and its file name saved together
  std::vector<uint8_t> blob = ToBlob();
  WriteProfileBinary("Settings", key, blob);
  std::string pathKey = std::string(key) + ".fp";
  WriteProfileString("Settings", pathKey.c_str(), filePath.c_str());
}

void CVerseList::LoadFromSettings(const char* key) {
  RemoveAll();
  std::vector<uint8_t> blob;
  if (GetProfileBinary("Settings", key, &blob) && !blob.empty()) FromBlob(blob.data(), blob.size());
  std::string pathKey = std::string(key) + ".fp";
  filePath = GetProfileString("Settings", pathKey.c_str(), "");
}

bool CVerseList::SaveToFile(const char* path) {
  if (!path || !*path) return false;
  std::vector<uint8_t> blob = ToBlob();
  blob.pop_back();  // the file form has no modified byte
  std::string data(blob.begin(), blob.end());
  if (!WriteDeviceFileAtomic(path, data)) return false;
  filePath = path;
  modified = false;
  return true;
}

bool CVerseList::LoadFromFile(const char* path) {
  if (!path || !*path) return false;
  DeviceFile file;
  if (!file.Open(path)) return false;
  filePath = path;
  int64_t size = file.Size();
  if (size <= 0 || size > kMaxFileBytes) return false;
  std::vector<uint8_t> bytes(static_cast<size_t>(size));
  int64_t read = file.ReadAt(0, bytes.data(), bytes.size());
  if (read != size) return false;
  // The entries are untouched up to here, so a short read cannot lose them.
  RemoveAll();
  FromBlob(bytes.data(), bytes.size());
  // The list is now what the file holds, whatever a stray last byte says.
  modified = false;
  RemoveStaleDeviceTemporaries(path);
  return true;
}

void EnsureBookmarksLoaded() {
  if (bookmarksLoaded) return;
  bookmarksLoaded = true;
  BookmarkList.LoadFromSettings("Bkmk");
}

int AddBookmark(const VerseRef& ref) {
  // Loading comes first, or the save below would replace the stored bookmarks with this one alone.
  EnsureBookmarksLoaded();
  int index = BookmarkList.Add(ref);
  BookmarkList.SaveToSettings("Bkmk");
  return index;
}

void ResetVerseLists() {
  for (CVerseList* list : {&BookmarkList, &ChooserHistory, &GridHistory}) {
    list->RemoveAll();
    list->modified = false;
    list->filePath.clear();
  }
  // Clearing the flag makes the next EnsureBookmarksLoaded read the settings again.
  bookmarksLoaded = false;
}
