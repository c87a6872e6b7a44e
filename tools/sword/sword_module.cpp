// The part of the importer that reads SWORD modules through libsword, built
// as a module of its own that vellicor-db loads only for an import: linking
// libsword (and the dozens of libraries it brings) into vellicor-db would add
// their loading to every command it runs.
#include "tools/builder/sword_import.h"

#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <memory>
#include <string_view>

#include <localemgr.h>
#include <swmgr.h>
#include <swmodule.h>
#include <versekey.h>

namespace {

std::string Lower(std::string text) {
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

std::string ConfigEntry(const sword::SWModule& module, const char* key) {
  const char* value = module.getConfigEntry(key);
  return value ? value : "";
}

// Whether the conf names `feature` among its Feature= lines.
bool HasFeature(sword::SWModule& module, const char* feature) {
  const sword::ConfigEntMap& config = module.getConfig();
  auto range = config.equal_range("Feature");
  for (auto it = range.first; it != range.second; ++it) {
    if (it->second == feature) return true;
  }
  return false;
}

SwordModuleInfo Describe(sword::SWModule& module) {
  SwordModuleInfo info;
  info.name = module.getName();
  info.description = module.getDescription() ? module.getDescription() : "";
  info.abbreviation = ConfigEntry(module, "Abbreviation");
  if (info.abbreviation.empty()) info.abbreviation = info.name;
  info.language = module.getLanguage() ? module.getLanguage() : "";
  std::string type = module.getType() ? module.getType() : "";
  if (type == sword::SWMgr::MODTYPE_BIBLES) {
    info.kind = SwordModuleKind::kBible;
    info.versification = ConfigEntry(module, "Versification");
    if (info.versification.empty()) info.versification = "KJV";
  } else if (type == sword::SWMgr::MODTYPE_COMMENTARIES && dynamic_cast<sword::VerseKey*>(module.getKey())) {
    info.kind = SwordModuleKind::kCommentary;
    info.versification = ConfigEntry(module, "Versification");
    if (info.versification.empty()) info.versification = "KJV";
  } else if (type == sword::SWMgr::MODTYPE_LEXDICTS && HasFeature(module, "GreekDef")) {
    info.kind = SwordModuleKind::kGreekDictionary;
  } else if (type == sword::SWMgr::MODTYPE_LEXDICTS && HasFeature(module, "HebrewDef")) {
    info.kind = SwordModuleKind::kHebrewDictionary;
  } else {
    info.why = type == sword::SWMgr::MODTYPE_LEXDICTS ? "a dictionary not keyed by Strong's numbers"
               : type.empty()                        ? "of no known kind"
                                                     : "a " + Lower(type) + " module";
  }
  // A CipherKey line left empty: the module is locked until the user enters a key.
  if (const char* cipher = module.getConfigEntry("CipherKey"); cipher && !*cipher) {
    info.kind = SwordModuleKind::kOther;
    info.why = "encrypted (it needs an unlock key)";
  }
  return info;
}

long FileSize(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 ? static_cast<long>(st.st_size) : -1;
}

// Some installed modules name the wrong driver in their conf: Debian's MHCC
// says zCom4 (12-byte index entries) while its index holds 10-byte ones,
// and read that way every verse gets another verse's text, or a whole
// book's. The driver whose entry size divides both index files is used.
class Library : public sword::SWMgr {
 public:
  Library() : sword::SWMgr(nullptr, nullptr, false) { load(); }

 protected:
  sword::SWModule* createModule(const char* name, const char* driver, sword::ConfigEntMap& section) override {
    std::string d = Lower(driver ? driver : "");
    bool wide = d == "zcom4" || d == "ztext4";
    if (d == "zcom" || d == "zcom4" || d == "ztext" || d == "ztext4") {
      std::string path;
      auto absolute = section.find("AbsoluteDataPath");
      if (absolute != section.end()) path = absolute->second.c_str();
      else if (auto data = section.find("DataPath"); data != section.end()) {
        path = std::string(prefixPath ? prefixPath : "") + "/" + data->second.c_str();
      }
      if (!path.empty() && path.back() != '/') path += '/';
      long ot = FileSize(path + "ot.bzv"), nt = FileSize(path + "nt.bzv");
      auto fits = [&](long width) {
        return (ot > 0 || nt > 0) && (ot <= 0 || ot % width == 0) && (nt <= 0 || nt % width == 0);
      };
      if (wide && !fits(12) && fits(10)) {
        return sword::SWMgr::createModule(name, d == "zcom4" ? "zCom" : "zText", section);
      }
      if (!wide && !fits(10) && fits(12)) {
        return sword::SWMgr::createModule(name, d == "zcom" ? "zCom4" : "zText4", section);
      }
    }
    return sword::SWMgr::createModule(name, driver, section);
  }
};

// Module names as SWORD knows them are matched ignoring case.
sword::SWModule* FindModule(sword::SWMgr& manager, const std::string& name) {
  if (sword::SWModule* exact = manager.getModule(name.c_str())) return exact;
  for (auto& [key, module] : manager.getModules()) {
    if (Lower(key.c_str()) == Lower(name)) return module;
  }
  return nullptr;
}

// Book names in keys are English, as the importers read them.
void UseEnglishNames() {
  static bool set = false;
  if (set) return;
  sword::LocaleMgr::getSystemLocaleMgr()->setDefaultLocaleName("en_US");
  set = true;
}

// The English name of book `id` (testament * 1000 + book).
std::string BookName(const sword::VerseKey& like, int id) {
  sword::VerseKey key(like);
  key.setIntros(true);
  key.setAutoNormalize(false);
  key.setTestament(static_cast<char>(id / 1000));
  key.setBook(static_cast<char>(id % 1000));
  return key.getBookName();
}

std::vector<SwordModuleInfo> ListModules() {
  UseEnglishNames();
  Library manager;
  std::vector<SwordModuleInfo> list;
  for (auto& [key, module] : manager.getModules()) list.push_back(Describe(*module));
  std::sort(list.begin(), list.end(),
            [](const SwordModuleInfo& a, const SwordModuleInfo& b) { return Lower(a.name) < Lower(b.name); });
  return list;
}

// Each entry once, under the first verse it covers, naming the verses it is
// linked to after that one.
bool ExportCommentary(sword::SWModule* module, std::string* text, SwordModuleInfo* info, std::string* error,
                      const SwordProgress& progress) {
  auto* verseKey = dynamic_cast<sword::VerseKey*>(module->getKey());
  // Every verse is visited, linked ones too, so that a passage's last verse
  // is known; headings are skipped below.
  verseKey->setIntros(true);
  module->setSkipConsecutiveLinks(false);
  *module = sword::BOTTOM;
  long total = verseKey->getIndex() + 1, done = 0;
  int entries = 0;
  // The passage open: its first verse's name, its last verse, its entry.
  std::string firstName, raw;
  int firstTestament = 0, firstBook = 0, firstChapter = 0, lastChapter = 0, lastVerse = 0;
  std::unique_ptr<sword::VerseKey> last;
  auto close = [&] {
    if (!last) return;
    if (raw.find_first_not_of(" \t\r\n") == std::string::npos) return;
    *text += "$$$" + firstName;
    if (lastChapter != firstChapter) *text += "-" + std::to_string(lastChapter) + ":" + std::to_string(lastVerse);
    else if (firstName.compare(firstName.rfind(':') + 1, std::string::npos, std::to_string(lastVerse)) != 0) {
      *text += "-" + std::to_string(lastVerse);
    }
    *text += '\n';
    *text += raw;
    *text += '\n';
    ++entries;
  };
  for (*module = sword::TOP; !module->popError(); (*module)++) {
    if (verseKey->getChapter() < 1 || verseKey->getVerse() < 1) continue;
    // An empty entry starts where its neighbour does, and counts as linked
    // to it: only entries with text are.
    std::string entry = module->getRawEntry();
    bool linked = last && !entry.empty() && entry == raw && firstTestament == verseKey->getTestament() &&
                  firstBook == verseKey->getBook() && module->isLinked(last.get(), verseKey);
    if (!linked) {
      close();
      firstName = verseKey->getText();
      firstTestament = verseKey->getTestament();
      firstBook = verseKey->getBook();
      firstChapter = verseKey->getChapter();
      raw = std::move(entry);
    }
    last = std::make_unique<sword::VerseKey>(*verseKey);
    lastChapter = verseKey->getChapter();
    lastVerse = verseKey->getVerse();
    ++done;
    if (progress && (done & 1023) == 0) progress(verseKey->getIndex(), total);
  }
  close();
  if (progress) progress(total, total);
  if (entries == 0) {
    *error = "the SWORD module " + info->name + " holds no entries";
    return false;
  }
  return true;
}

bool ExportModule(const std::string& name, std::string* text, SwordModuleInfo* info, std::string* error,
                  const SwordProgress& progress) {
  UseEnglishNames();
  Library manager;
  sword::SWModule* module = FindModule(manager, name);
  if (!module) {
    *error = "no SWORD module \"" + name + "\" is installed (vellicor-db import --list shows those that are)";
    return false;
  }
  *info = Describe(*module);
  if (info->kind == SwordModuleKind::kOther) {
    *error = "the SWORD module " + info->name + " cannot be converted: it is " + info->why;
    return false;
  }
  text->clear();
  if (info->kind == SwordModuleKind::kCommentary) return ExportCommentary(module, text, info, error, progress);
  long total = 0;
  sword::VerseKey* verseKey = nullptr;
  if (info->kind == SwordModuleKind::kBible) {
    verseKey = dynamic_cast<sword::VerseKey*>(module->getKey());
    if (!verseKey) {
      *error = "the SWORD module " + info->name + " is a Bible without verse keys";
      return false;
    }
    // Book and chapter introductions come too: the importer counts and skips them.
    verseKey->setIntros(true);
    *module = sword::BOTTOM;
    total = verseKey->getIndex() + 1;
    text->reserve(static_cast<size_t>(total) * 640);  // the KJV's entries average 545 bytes
  }
  // A book with no verse text at all (the Old Testament of a New Testament,
  // books a versification has and the module lacks) is left out, not
  // filled with empty verses.
  size_t bookStart = 0;
  bool bookHasText = false;
  int bookId = -1;
  auto endBook = [&] {
    if (bookHasText) return;
    text->resize(bookStart);
    if (bookId > 0) info->booksWithoutText.push_back(BookName(*verseKey, bookId));
  };
  long done = 0;
  for (*module = sword::TOP; !module->popError(); (*module)++) {
    const char* raw = module->getRawEntry();
    int id = verseKey && verseKey->getBook() > 0 ? verseKey->getTestament() * 1000 + verseKey->getBook() : 0;
    if (id != bookId) {
      endBook();
      bookStart = text->size();
      bookId = id;
      bookHasText = id == 0;  // module and testament headings: always
    }
    *text += "$$$";
    *text += module->getKeyText();
    *text += '\n';
    *text += raw;
    *text += '\n';
    if (!bookHasText && verseKey->getChapter() > 0 && verseKey->getVerse() > 0) {
      bookHasText = std::string_view(raw).find_first_not_of(" \t\r\n") != std::string_view::npos;
    }
    ++done;
    if (progress && (done & 1023) == 0) progress(verseKey ? verseKey->getIndex() : done, total);
  }
  endBook();
  if (progress) progress(total ? total : done, total);
  if (done == 0) {
    *error = "the SWORD module " + info->name + " holds no entries";
    return false;
  }
  return true;
}

}  // namespace

extern "C" const SwordModuleFunctions* VellicorSwordModuleFunctions() {
  static const SwordModuleFunctions functions{kSwordModuleInterface, ListModules, ExportModule};
  return &functions;
}
