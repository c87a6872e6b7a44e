// The installed Bibles: the files of the device's "Bible" document project,
// each with its title (file name without folder and extension), path, display
// name (from the name, or the "Bible Names" registry section) and copyright
// text. The main frame owns one DatabaseList and fills it with
// EnumerateBibles.
#pragma once

#include <string>
#include <vector>

class DatabaseEntry {
 public:
  DatabaseEntry() = default;
  explicit DatabaseEntry(const std::wstring& path) { SetPath(path); }
  virtual ~DatabaseEntry() = default;

  // Sets the path; the title and display name follow from it.
  void SetPath(const std::wstring& path);

  std::wstring title;
  std::wstring path;
  std::wstring displayName;
  std::wstring copyrightText;  // filled on demand by GetCopyrightText
  int flag = 1;                // set when made; no meaning here
};

class DatabaseList {
 public:
  virtual ~DatabaseList() = default;
  int GetCount() const { return static_cast<int>(entries_.size()); }
  // nullptr for an index outside 0 ... count - 1.
  DatabaseEntry* GetAt(int index);
  const DatabaseEntry* GetAt(int index) const;
  int Add(const DatabaseEntry& entry);
  void RemoveAll() { entries_.clear(); }

 private:
  std::vector<DatabaseEntry> entries_;
};

// Empties the list and fills it from the "Bible" project, leaving out daily
// plans, dictionaries and notes. True when the enumeration succeeded.
bool EnumerateBibles(DatabaseList& list);

// The file name without folder and extension.
std::wstring TitleFromPath(const std::wstring& path);
// The display name of a Bible file ("...\Nasb_ce_nt.pdb" is "Nasb NT" unless
// "Bible Names" renames "Nasb").
std::wstring GetDisplayName(const std::wstring& path);

// The copyright text of an entry: a version-10 Bible's own notice, else the
// string resource of the translation its title names, else all of them.
std::wstring GetCopyrightText(DatabaseEntry& entry);
