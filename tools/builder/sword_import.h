// Reads the SWORD modules installed on the machine through libsword: which
// ones there are, and the entries of one as an import text ("$$$" key lines,
// each followed by the entry's raw markup), the text that ImportImp and
// ImportStrongsDictionary read. Bible keys are written with English book
// names ("$$$Genesis 1:1") whatever the user's locale.
#pragma once

#include <functional>
#include <string>
#include <vector>

enum class SwordModuleKind {
  kBible,             // a Bible text: build-text or build-words
  kGreekDictionary,   // Strong's-numbered Greek definitions: build-dict
  kHebrewDictionary,  // Strong's-numbered Hebrew definitions: build-dict
  kCommentary,        // verse-keyed comments: added to a Bible's notes (import --for)
  kOther,             // nothing here converts it
};

struct SwordModuleInfo {
  std::string name;
  std::string description;
  std::string abbreviation;   // the conf's Abbreviation, else the name
  std::string language;
  std::string versification;  // Bibles only
  SwordModuleKind kind = SwordModuleKind::kOther;
  std::string why;            // kOther: why it cannot be converted
  std::vector<std::string> booksWithoutText;  // books of its versification it holds no text for, left out
};

// False when the SWORD reader (libvellicor_sword.so, beside the program or in
// ../lib/vellicor) cannot be loaded; *why says why.
bool SwordAvailable(std::string* why = nullptr);

// Every module installed, sorted by name (any case).
std::vector<SwordModuleInfo> InstalledSwordModules();

// Called now and then while a module is read: done entries of about total
// (total 0 when unknown).
using SwordProgress = std::function<void(long done, long total)>;

// Reads module `name` (any case) into *text; *info describes it. False, with
// *error, when the module is not installed, is of a kind nothing converts, or
// holds no entries. A commentary gives each entry once, under the first verse
// it covers; an entry the module links to the verses after it names them
// ("$$$Genesis 1:3-5", "$$$Genesis 1:31-2:3"); empty entries and those of
// books and chapters (verse 0) are left out.
bool ExportSwordModule(const std::string& name, std::string* text, SwordModuleInfo* info, std::string* error,
                       const SwordProgress& progress = nullptr);

// What the SWORD reader module hands its loader; the version number changes
// whenever this table or the types above change.
constexpr int kSwordModuleInterface = 2;
struct SwordModuleFunctions {
  int interface;
  std::vector<SwordModuleInfo> (*installed)();
  bool (*exportModule)(const std::string& name, std::string* text, SwordModuleInfo* info, std::string* error,
                       const SwordProgress& progress);
};
