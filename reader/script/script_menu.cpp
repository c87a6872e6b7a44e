/*
 * Turns the "menu" lines of a commands file into entries on the host's menu bar, and later runs
 * the script line behind a chosen entry. LoadMenuScript sends the file through the line
 * interpreter twice, and menuMode decides which words MenuCommand accepts in each pass. The Add
 * functions append to the bar first, then store the line at index id - 5000, where
 * ExecuteScriptMenuCommand looks it up. popupCount doubles as the bar position of the newest
 * popup, which holds only while exactly one other entry stands before the script's popups.
 */
#include "reader/script/script_menu.h"

#include <cstring>
#include <string>
#include <vector>

#include "platform/codepage.h"
#include "platform/files.h"
#include "platform/msgbox.h"
#include "reader/app/text_utils.h"
#include "reader/script/script.h"
#include "reader/script/script_host.h"

ScriptMenuState scriptMenus;

namespace {

constexpr const char* kMissingComma = "Could not process menu, missing comma or no command string";
bool loadingMenus = false;

ScriptMenuBar* Bar() {
  ScriptHost* host = GetScriptHost();
  return host ? host->MenuBar() : nullptr;
}

void Message(const std::string& text, const char* caption) {
  MessageBox(Cp1252ToWide(text), Cp1252ToWide(caption), MB_OK);
}

// Cuts text at the first c; the remainder starts after the spaces that
// follow it, nullptr when nothing else follows.
char* SplitAt(char* text, char c) {
  char* at = std::strchr(text, c);
  if (!at) return nullptr;
  *at++ = 0;
  while (*at == ' ') ++at;
  // "Go," and "Go" both give nullptr, so a caller that must tell a missing separator from an empty
  // remainder has to look for the separator itself.
  return *at ? at : nullptr;
}

char* Trim(char* text) {
  while (*text == ' ') ++text;
  return TrimRight(text);
}

bool HasRoomOrSay(const char* line) {
  if (scriptMenus.nextId < kFirstScriptMenuId + kScriptMenuItems) return true;
  Message(line, "too many menu items");
  return false;
}

// Every line of a commands file (up to 3000 bytes) through the interpreter.
void RunLines(const char* file) {
  std::string bytes;
  DeviceFile f;
  if (!f.Open(file)) return;
  bytes.assign(kScriptFileBytes, '\0');
  int64_t got = f.ReadAt(0, bytes.data(), kScriptFileBytes);
  if (got <= 0) return;
  bytes.resize(static_cast<size_t>(got));
  size_t start = 0;
  // i runs one past the last byte so that a final line without a line break still runs. In
  // "ab\r\ncd" the '\r' ends "ab", the '\n' finds i == start and runs nothing, and i == 6 ends
  // "cd".
  for (size_t i = 0; i <= bytes.size(); ++i) {
    if (i < bytes.size() && bytes[i] != '\r' && bytes[i] != '\n') continue;
    if (i > start) {
      std::string line = bytes.substr(start, std::min<size_t>(i - start, kScriptLineChars));
      ExecuteScriptLine(line.c_str());
    }
    start = i + 1;
  }
}

}  // namespace

void LoadMenuScript(const char* file) {
  // A commands file that loads itself (or another that loads it back) is
  // read once.
  if (loadingMenus || !file) return;
  loadingMenus = true;
  std::string name = file;
  menuMode = false;
  RunLines(name.c_str());
  // Bar commands wait for this second pass because they take positions on the bar too: one
  // appended between two popups would put popupCount out of step with the newest popup's position.
  menuMode = true;
  RunLines(name.c_str());
  menuMode = false;
  if (ScriptMenuBar* bar = Bar()) bar->Redraw();
  loadingMenus = false;
}

bool MenuCommand(char* arg) {
  char* rest = SplitAt(arg, ' ');
  if (menuMode) {
    if (CompareUpper(arg, "command") != 0 || !rest) return false;
    rest = Trim(rest);
    // Copied before SplitAt writes a zero over the comma, so the message can show the entire text.
    std::string whole = rest;
    char* line = SplitAt(rest, ',');
    if (!std::strchr(whole.c_str(), ',')) {
      Message(whole, kMissingComma);
      return false;
    }
    if (!line || std::strlen(line) <= 2) return false;
    AddScriptBarCommand(rest, line);
    return true;
  }
  if (CompareUpper(arg, "delete") == 0) {
    DeleteScriptMenus();
    return true;
  }
  if (CompareUpper(arg, "separator") == 0) {
    AddScriptSeparator();
    return true;
  }
  if (!rest) return false;
  if (CompareUpper(arg, "title") == 0) {
    rest = Trim(rest);
    std::string whole = rest;
    if (!std::strchr(rest, ',')) {
      Message(whole, kMissingComma);
      return false;
    }
    char* line = SplitAt(rest, ',');
    if (!line || std::strlen(line) < 3) return false;
    AddScriptMenuItem(rest, line);
    return true;
  }
  if (CompareUpper(arg, "popup") == 0) {
    AddScriptPopup(Trim(rest));
    return true;
  }
  return false;
}

void AddScriptPopup(const char* title) {
  ScriptMenuBar* bar = Bar();
  if (!bar || !bar->AppendPopup(title)) return;
  ++scriptMenus.popupCount;
}

void AddScriptMenuItem(const char* text, const char* line) {
  if (!HasRoomOrSay(line)) return;
  ScriptMenuBar* bar = Bar();
  if (!bar || !bar->IsPopup(scriptMenus.popupCount)) return;
  unsigned id = scriptMenus.nextId;
  // The id is used up only once the entry is on the bar, so a failed append leaves no gap in the
  // twenty ids.
  if (!bar->AppendItem(scriptMenus.popupCount, text, id)) return;
  scriptMenus.lines[id - kFirstScriptMenuId] = std::string(line).substr(0, kKeyLineChars);
  ++scriptMenus.nextId;
}

void AddScriptBarCommand(const char* text, const char* line) {
  if (!HasRoomOrSay(line)) return;
  ScriptMenuBar* bar = Bar();
  unsigned id = scriptMenus.nextId;
  if (!bar || !bar->AppendCommand(text, id)) return;
  scriptMenus.lines[id - kFirstScriptMenuId] = std::string(line).substr(0, kKeyLineChars);
  ++scriptMenus.nextId;
}

void AddScriptSeparator() {
  ScriptMenuBar* bar = Bar();
  if (bar && bar->IsPopup(scriptMenus.popupCount)) bar->AppendSeparator(scriptMenus.popupCount);
}

void DeleteScriptMenus() {
  // Every entry but "&Help" goes, so that "&Help" is left at position 0 and
  // the next popup added is at position 1 (also when a delete runs again
  // after script popups were added behind "&Help").
  if (ScriptMenuBar* bar = Bar()) {
    // pos advances only past "&Help", since a removal moves the next entry into the same place.
    // With File, &Help, View: File goes from 0, &Help is passed at 0, View goes from 1.
    int pos = 0;
    for (int i = 0; i < kScriptMenuItems; ++i) {
      std::string text;
      if (!bar->EntryText(pos, &text)) break;
      if (CompareUpper(text.substr(0, 256).c_str(), "&Help") == 0) {
        ++pos;
        continue;
      }
      if (!bar->RemoveEntry(pos)) break;
    }
  }
  scriptMenus.popupCount = 0;
  scriptMenus.nextId = kFirstScriptMenuId;
}

bool ExecuteScriptMenuCommand(unsigned id) {
  if (id < kFirstScriptMenuId || id >= kFirstScriptMenuId + kScriptMenuItems) return false;
  // The line runs from a local copy because it may itself rebuild the menus and overwrite the
  // stored string.
  char line[kKeyLineChars + 1];
  CopyTextMax(line, scriptMenus.lines[id - kFirstScriptMenuId].c_str(), kKeyLineChars);
  ExecuteScriptLine(line);
  return true;
}

// Clears only the stored state; entries already on the bar stay, unlike with DeleteScriptMenus.
void ResetScriptMenus() {
  scriptMenus = ScriptMenuState{};
  loadingMenus = false;
}
