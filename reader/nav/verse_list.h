// Lists of verse references: the bookmarks and the verse histories of the
// verse choosers. A list stores itself in the settings as a blob
//   u16 n (little-endian) | n x (book, chapter, verse) | u8 modified
// and in a bookmark file (".bbkmk") as the same bytes without the last one.
// Reading either form takes (length - 2) / 3 entries, whatever n says.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "reader/refs/verse_ref.h"

class CVerseList {
 public:
  explicit CVerseList(int capacity = 0) : capacity(capacity) {}
  virtual ~CVerseList() = default;

  int GetCount() const { return static_cast<int>(entries_.size()); }
  // nullptr for an index outside 0 ... count - 1.
  const VerseRef* GetAt(int index) const;
  // Appends (dropping the oldest entry when a capacity is reached); the index.
  int Add(const VerseRef& ref);
  int AddOrMoveToEnd(const VerseRef& ref);
  bool RemoveAt(int index, int count = 1);
  bool MoveUp(int index);
  bool MoveDown(int index);
  void RemoveAll() { entries_.clear(); }

  std::vector<uint8_t> ToBlob() const;
  void FromBlob(const uint8_t* bytes, size_t length);
  void SaveToSettings(const char* key) const;
  void LoadFromSettings(const char* key);
  // Device paths. The file is written beside the target and renamed over it,
  // under the file's lock, so a failed save (also to a read-only file, or to a
  // link leading out of the device, which is only read) leaves the old file,
  // filePath and modified as they were.
  bool SaveToFile(const char* path);
  // Replaces the entries by the file's and clears modified. A failed load
  // (no file, an empty one, one not read whole) keeps the entries; filePath
  // follows a file that opened.
  bool LoadFromFile(const char* path);

  int capacity;
  bool modified = false;
  std::string filePath;  // code page 1252 device path

 private:
  std::vector<VerseRef> entries_;
};

extern CVerseList BookmarkList;    // "Bkmk", unlimited
extern CVerseList ChooserHistory;  // "VHist", 15
extern CVerseList GridHistory;     // "VHist", 15

// Loads BookmarkList from "Bkmk" the first time it is needed in a run.
void EnsureBookmarksLoaded();
// Adds a bookmark and writes the list back to "Bkmk" at once; its index.
int AddBookmark(const VerseRef& ref);

void ResetVerseLists();
