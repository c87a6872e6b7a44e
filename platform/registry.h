// The registry: one text file in the Windows registry export format.
//
//   REGEDIT4
//
//   [HKEY_CURRENT_USER\Software\Cedarfold Bible Software\Vellicor\Settings]
//   "BibleName"="KjvBible"
//   "Book"=dword:0000002b
//   "Bkmk"=hex:2b,03,10
//   "Path"=hex(2):25,41,00          (any other type keeps its number)
//
// Values keep the type they were written with. The file is UTF-8; string data
// is held as UTF-8 text. Every change is saved at once, atomically. A damaged
// file is read as far as it is sound; what could not be read is reported,
// never silently dropped from a file we later overwrite without saying so.
//
// Sections and values are found through hash tables of their case-folded
// names and kept in file order for writing, so reading and looking up take
// time in proportion to the file's size.
#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

enum RegType : uint32_t {
  REG_NONE = 0,
  REG_SZ = 1,
  REG_EXPAND_SZ = 2,
  REG_BINARY = 3,
  REG_DWORD = 4,
  REG_LINK = 6,
  REG_MULTI_SZ = 7,
};

struct RegValue {
  uint32_t type = REG_SZ;
  std::string text;            // REG_SZ, REG_EXPAND_SZ, REG_LINK: the text (UTF-8)
  uint32_t number = 0;         // REG_DWORD
  std::vector<uint8_t> bytes;  // REG_BINARY and every other type: the raw data
};

class RegistryFile {
 public:
  // Reads the file. A missing file is an empty registry (true). A damaged one
  // keeps every section and value read before and after the damage, returns
  // false and describes each bad line in *problems.
  bool Load(const std::string& hostPath, std::string* problems = nullptr);
  // Writes the whole registry atomically to the path given to Load (or SetPath);
  // a path that is a symbolic link is written through to its target, unless
  // it leads out of the device folder (then nothing is written).
  bool Save(std::string* error = nullptr) const;
  void SetPath(const std::string& hostPath) { path_ = hostPath; }
  const std::string& Path() const { return path_; }

  // Keys are full paths ("HKEY_CURRENT_USER\Software\..."), compared without case.
  const RegValue* Find(const std::string& key, const std::string& name) const;
  // False (nothing stored) for a name the file format cannot hold: an empty
  // key, a key beginning with "-", or a line break or NUL in either name.
  bool Set(const std::string& key, const std::string& name, const RegValue& value);
  bool Remove(const std::string& key, const std::string& name);
  // Removes a key with its values (keys below it stay).
  bool RemoveKey(const std::string& key);
  std::vector<std::string> Keys() const;
  std::vector<std::pair<std::string, RegValue>> Values(const std::string& key) const;

  std::string Serialize() const;
  // Parses text as Load does (without touching the disk).
  bool Parse(const std::string& text, std::string* problems = nullptr);
  // How many lines the last Parse or Load could not read (a value spread over
  // continuation lines counts each of its lines).
  size_t SkippedLines() const { return skipped_; }

 private:
  struct Key {
    std::string name;  // as first written
    std::vector<std::pair<std::string, RegValue>> values;
    std::unordered_map<std::u32string, size_t> index;  // folded value name -> position in values
  };
  std::string path_;
  std::vector<Key> keys_;
  std::unordered_map<std::u32string, size_t> keyIndex_;  // folded key name -> position in keys_
  size_t skipped_ = 0;
  Key* FindKey(const std::string& key);
  const Key* FindKey(const std::string& key) const;
  Key& AddKey(const std::string& key);
  static void SetIn(Key& k, const std::string& name, const RegValue& value);
};

bool SameRegValue(const RegValue& a, const RegValue& b);

// The application profile, as the class library offers it: values live under
// HKEY_CURRENT_USER\Software\<registry key>\<application>\<section>.
// The store is the device's registry.reg (or any file given to SetProfileFile).
//
// The file is shared, not owned: other programs and the user's editor may
// change it while the reader runs. A save therefore writes only what this run
// changed (values set, values and sections removed), merged into the file as
// it is on disk at that moment: under an advisory lock (flock on
// ".<file>.lock" beside it) the file is read, the changes are applied, and the
// result is written to a temporary file ".<file>.tmpNNNNNN" that is renamed
// over it. A file that is a symbolic link is written through to its target,
// and the file's permissions are kept; a link leading out of the device folder
// is only read (the file opens read-only, and its text says so). Temporary
// files left by an interrupted save are removed when the file is opened. A
// save that finds the file damaged by someone else copies it aside first and
// tells the person once, as the opening does.
void SetProfileFile(const std::string& hostPath);
void SetRegistryKey(const char* company);       // "Cedarfold Bible Software"
void SetProfileApplication(const char* appName);  // "Vellicor"
// What the person must be told about the file once it is opened ("" when
// nothing): one short text. A damaged file is copied at once to
// "<file>.damaged" (or "<file>.damaged-2", ... when that exists), and the text
// says how many lines were skipped and where the copy is. A file that exists
// but cannot be read, or a damaged one that could not be copied, is never
// overwritten. A file whose folder cannot be written is opened read-only: no
// save is attempted, and the text says so.
const std::string& ProfileLoadProblems();
// True when the profile file is opened read-only (see above).
bool ProfileReadOnly();

int GetProfileInt(const char* section, const char* entry, int defaultValue);
bool WriteProfileInt(const char* section, const char* entry, int value);
// Strings in code page 1252, as the reader holds them.
std::string GetProfileString(const char* section, const char* entry, const char* defaultValue);
bool WriteProfileString(const char* section, const char* entry, const char* value);
bool GetProfileBinary(const char* section, const char* entry, std::vector<uint8_t>* data);
bool WriteProfileBinary(const char* section, const char* entry, const std::vector<uint8_t>& data);
// Each Write* saves the file at once and returns false when that failed; the
// new value is kept in memory all the same (reads see it, and the next
// successful save writes it). The first failed save of a run tells the person
// in a message box that names the file; later failures say nothing more.
// Without a profile file, values live in memory.
// A null entry to WriteProfileString removes the section, a null value the
// entry, as the class library's profile functions do.
//
// Several writes saved as one: between Begin and End (which nest) every write
// changes the profile in memory, and End saves the file once when anything
// changed, returning whether that save succeeded.
void BeginProfileBatch();
bool EndProfileBatch();
class ProfileBatch {
 public:
  ProfileBatch() { BeginProfileBatch(); }
  ~ProfileBatch() { EndProfileBatch(); }
  ProfileBatch(const ProfileBatch&) = delete;
  ProfileBatch& operator=(const ProfileBatch&) = delete;
};

// Forgets the profile in memory and which file it came from (the file itself
// stays); the registry key and application name return to the reader's own,
// "Cedarfold Bible Software" and "Vellicor". For tests.
void ResetProfile();
