/*
 * Builds the list of Bibles on the device and derives what is shown about each. EnumerateBibles
 * empties the list, then hands Collect to the platform's file enumeration with the list as its
 * parameter; a file that passes the name tests becomes a DatabaseEntry, whose SetPath works out
 * title and display name from the path. GetCopyrightText matches the title against a table of
 * prefixes and keeps the result in the entry. While a version-10 Bible is open, it reads that
 * Bible's notice through the companion lookup instead and leaves the entry's text alone.
 */
#include "reader/db/bible_list.h"

#include <cstring>

#include "platform/codepage.h"
#include "platform/project_files.h"
#include "platform/registry.h"
#include "reader/db/companion.h"
#include "reader/db/text_db.h"
#include "reader/res/strings.h"

namespace {

bool Collect(const ProjectFileInfo* info, void* param) {
  auto* list = static_cast<DatabaseList*>(param);
  // Object-store ids (type 0) name no file on this device.
  if (!info || info->type != 1 || !info->path || !info->path[0]) return true;
  const char* name = info->path;
  if (std::strstr(name, "Daily") || std::strstr(name, "Dict")) return true;
  if (std::strstr(name, "Note")) return true;
  list->Add(DatabaseEntry(Cp1252ToWide(name)));
  return true;
}

bool EndsWith(const std::wstring& text, const wchar_t* tail) {
  size_t n = std::wcslen(tail);
  return text.size() >= n && text.compare(text.size() - n, n, tail) == 0;
}

}  // namespace

void DatabaseEntry::SetPath(const std::wstring& newPath) {
  path = newPath;
  title = TitleFromPath(newPath);
  displayName = GetDisplayName(newPath);
  // The text kept here was chosen by the old title, so it must be worked out again.
  copyrightText.clear();
}

// The pointer goes into the vector's storage, so a later Add or RemoveAll can leave it dangling.
DatabaseEntry* DatabaseList::GetAt(int index) {
  if (index < 0 || index >= GetCount()) return nullptr;
  return &entries_[static_cast<size_t>(index)];
}

const DatabaseEntry* DatabaseList::GetAt(int index) const {
  if (index < 0 || index >= GetCount()) return nullptr;
  return &entries_[static_cast<size_t>(index)];
}

int DatabaseList::Add(const DatabaseEntry& entry) {
  entries_.push_back(entry);
  entries_.back().flag = 1;
  return GetCount() - 1;
}

bool EnumerateBibles(DatabaseList& list) {
  list.RemoveAll();
  return EnumProjectsFiles(Collect, 0, 4, "Bible", "*.*", &list) > 0;
}

std::wstring TitleFromPath(const std::wstring& path) {
  std::wstring title = path;
  size_t dot = title.rfind(L'.');
  if (dot != std::wstring::npos && dot != 0) title.resize(dot);
  size_t slash = title.rfind(L'\\');
  if (slash != std::wstring::npos) title = title.substr(slash + 1);
  return title;
}

std::wstring GetDisplayName(const std::wstring& path) {
  std::wstring display = TitleFromPath(path);
  for (wchar_t& c : display) {
    if (c == L'_') c = L' ';
  }
  // "Nasb_ce_nt" is "Nasb ce nt" by now; erasing three characters after the first blank leaves
  // "Nasb nt", and the suffix step leaves "Nasb" to look up.
  size_t ce = display.size() > 1 ? display.find(L" ce ", 1) : std::wstring::npos;
  if (ce != std::wstring::npos) display.erase(ce + 1, 3);  // "ce" and one blank
  const wchar_t* suffix = L"";
  if (EndsWith(display, L" nt")) suffix = L" NT";
  else if (EndsWith(display, L" ot")) suffix = L" OT";
  else if (EndsWith(display, L" ap")) suffix = L" AP";
  if (*suffix) display.resize(display.size() - 3);
  std::string key = WideToCp1252(display);
  // The key is its own default, so a name without a registry entry comes back unchanged.
  if (!key.empty()) display = Cp1252ToWide(GetProfileString("Bible Names", key.c_str(), key.c_str()));
  return display + suffix;
}

std::wstring GetCopyrightText(DatabaseEntry& entry) {
  if (dbVersion == 10) {
    // The Bible carries its own notice.
    std::string text;
    for (const char* p = LoadBibleCopyright(); p && *p; ++p) {
      if (*p == '\n') text += "\r\n";
      else text.push_back(*p);
    }
    return Cp1252ToWide(text);
  }
  if (!entry.copyrightText.empty()) return entry.copyrightText;
  static const struct {
    const wchar_t* prefix;
    int id;
  } kRows[] = {
      {L"German1912Lut", 3117}, {L"GermanLUT", 3117}, {L"gnt byz", 3118},  {L"KjvBible", 3103},
      {L"Litv", 3109},          {L"MkjvBible", 3108}, {L"NasbBible", 3105}, {L"NetBible", 3107},
      {L"NkjvBible", 3104},     {L"NRSV", 3113},      {L"RSV", 3112},       {L"SpanishRV", 3111},
  };
  for (const auto& row : kRows) {
    if (entry.title.compare(0, std::wcslen(row.prefix), row.prefix) == 0) return entry.copyrightText = LoadString(row.id);
  }
  std::wstring all;
  // Gaps up to 3118 are passed over; above it, the first missing id ends the loop.
  for (int id = 3103;; ++id) {
    std::wstring text;
    bool found = LoadString(id, &text);
    if (!found && id > 3118) break;
    if (!found) continue;
    if (!all.empty()) all += L"\r\n";
    all += text;
  }
  return entry.copyrightText = all;
}
