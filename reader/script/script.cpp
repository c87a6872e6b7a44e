/*
 * Interprets script lines that set options, load texts, move to verses, bind keys and build menus.
 * The script file, the keys and the sequencer all feed ExecuteScriptLine, which cuts a copy of the
 * line into a first word and an argument and picks the function for that word. Those functions
 * change readerState directly or pass command ids to the host. One settings table serves reading,
 * saving and listing. ResetScript has to come first, because it fills in the key names, then
 * SetScriptHost, because the reset drops the host, and then RunStartupScript.
 */
#include "reader/script/script.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <limits.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/codepage.h"
#include "platform/device.h"
#include "platform/files.h"
#include "platform/msgbox.h"
#include "reader/app/reader_state.h"
#include "reader/app/text_utils.h"
#include "reader/db/discovery.h"
#include "reader/db/text_db.h"
#include "reader/db/verse_window.h"
#include "reader/nav/target.h"
#include "reader/refs/verse_ref.h"
#include "reader/script/script_host.h"
#include "reader/script/script_menu.h"

// Set while RunScriptFile is reading, so that a "cccread" line inside the script cannot start it
// again.
bool scriptRunning = false;
// While this is set, ExecuteScriptLine accepts "menu" lines and refuses other commands without a
// message.
bool menuMode = false;
bool testMode = false;
// 1 to 6 for the tests in TestCommand's list, 0 when none has been chosen.
int testNumber = 0;

namespace {

// Not owned, and null until SetScriptHost is called; code that uses it has to cope with null.
ScriptHost* host = nullptr;
char scriptFileName[260] = "bible.ini";

// ---- Settings table ------------------------------------------------------------

enum class SettingType { kInteger, kByte, kString, kBookmarks };

// One name a "set" line can change. The variable is written through a cast chosen by type, so the
// two must agree: int32_t for kInteger, uint8_t for kByte, a char buffer for kString. Bookmarks
// have no single variable and leave it null.
struct ScriptSetting {
  const char* name;
  SettingType type;
  void* variable;
  size_t capacity;  // strings: the buffer's size, terminator included
  bool refresh;
};

// Builds the table once; its rows point at the live variables. SetCommand takes the first row
// whose name begins the argument, so a row whose name merely extends an earlier one would not be
// reached. Bookmark has to stay ahead of CurrBook, CurrChapter and CurrVerse: saving or reading a
// bookmark changes those three, and the later rows then save or restore their proper values.
const ScriptSetting* Settings(size_t* count) {
  ReaderState& s = readerState;
  static const ScriptSetting table[] = {
      {"Format", SettingType::kInteger, &s.Format, 0, true},
      {"Scroll1", SettingType::kInteger, &s.Scroll1, 0, false},
      {"Scroll2", SettingType::kInteger, &s.Scroll2, 0, false},
      {"DisplayHeader", SettingType::kInteger, &s.DisplayHeader, 0, true},
      {"Bookmark", SettingType::kBookmarks, nullptr, 0, false},
      {"FindText", SettingType::kString, s.FindText, 100, false},
      {"FindMode", SettingType::kInteger, &s.FindMode, 0, false},
      {"FindSearchRange", SettingType::kInteger, &s.FindSearchRange, 0, false},
      {"FindRangeStart1", SettingType::kInteger, &s.FindRangeStart[0], 0, false},
      {"FindRangeEnd1", SettingType::kInteger, &s.FindRangeEnd[0], 0, false},
      {"FindRangeStart2", SettingType::kInteger, &s.FindRangeStart[1], 0, false},
      {"FindRangeEnd2", SettingType::kInteger, &s.FindRangeEnd[1], 0, false},
      {"FindRangeStart3", SettingType::kInteger, &s.FindRangeStart[2], 0, false},
      {"FindRangeEnd3", SettingType::kInteger, &s.FindRangeEnd[2], 0, false},
      {"GreekFontType", SettingType::kInteger, &s.GreekFontType, 0, true},
      {"GreekFontName", SettingType::kString, s.GreekFontName, 120, true},
      {"GreekCe20", SettingType::kInteger, &s.GreekCe20, 0, true},
      {"GreekFontSize", SettingType::kInteger, &s.GreekFontSize, 0, true},
      {"FontSize", SettingType::kInteger, &s.FontSize, 0, true},
      {"Toolbar", SettingType::kInteger, &s.Toolbar, 0, true},
      {"DbDir", SettingType::kString, DbDir, 260, false},
      {"SaveOnExit", SettingType::kInteger, &s.SaveOnExit, 0, false},
      {"ShowStrongs", SettingType::kInteger, &s.ShowStrongs, 0, false},
      {"ShowTags", SettingType::kInteger, &s.ShowTags, 0, false},
      {"ShowLexWindow", SettingType::kInteger, &s.ShowLexWindow, 0, false},
      {"TopOfSplitWindow", SettingType::kInteger, &s.TopOfSplitWindow, 0, false},
      {"CurrBook", SettingType::kInteger, &s.CurrBook, 0, false},
      {"CurrChapter", SettingType::kInteger, &s.CurrChapter, 0, false},
      {"CurrVerse", SettingType::kInteger, &s.CurrVerse, 0, false},
      {"DrawFontMethod", SettingType::kByte, &s.DrawFontMethod, 0, false},
      {"NewFeature", SettingType::kInteger, &s.NewFeature, 0, false},
      {"VerseChooserType", SettingType::kInteger, &s.VerseChooserType, 0, false},
  };
  *count = sizeof table / sizeof table[0];
  return table;
}

int IntegerValue(const ScriptSetting& row) {
  // A byte setting is read through its own width, so that neighbouring memory does not get into
  // the number.
  if (row.type == SettingType::kByte) return *static_cast<uint8_t*>(row.variable);
  return *static_cast<int32_t*>(row.variable);
}

// The standard decimal conversion, kept inside the 32-bit range.
int32_t NumberFrom(const char* text) {
  // Text that does not start with a number gives 0, and a value out of range stops at the limit:
  // "4294967296" becomes 2147483647.
  long long value = std::strtoll(text, nullptr, 10);
  return static_cast<int32_t>(std::clamp<long long>(value, INT32_MIN, INT32_MAX));
}

// ---- Key bindings ----------------------------------------------------------------

struct KeyBinding {
  char name[10];
  unsigned code;
  char line[kKeyLineChars + 1];
};

// SetUpKeyNames fills 24 + 10 + 26 + 8 + 10 + 6 = 84 rows without checking the bound, so
// kKeyBindingCount must not be smaller, and a new key needs a larger count.
KeyBinding keyBindings[kKeyBindingCount];

void SetUpKeyNames() {
  int i = 0;
  // Takes the next row and empties its line, so running the set-up again also clears the bindings.
  auto add = [&i](const char* name, unsigned code) {
    KeyBinding& k = keyBindings[i++];
    CopyTextMax(k.name, name, sizeof k.name - 1);
    k.code = code;
    k.line[0] = 0;
  };
  char name[10];
  for (int n = 1; n <= 24; ++n) {
    std::snprintf(name, sizeof name, "f%d", n);
    // Virtual key codes of the function keys run on from 0x70: f1 is 0x6F + 1 = 0x70 and f24 is
    // 0x87.
    add(name, 0x6F + static_cast<unsigned>(n));
  }
  // For digits and capital letters the virtual key code equals the character code.
  for (char c = '0'; c <= '9'; ++c) add(std::string(1, c).c_str(), static_cast<unsigned>(c));
  for (char c = 'A'; c <= 'Z'; ++c) add(std::string(1, c).c_str(), static_cast<unsigned>(c));
  add("end", 0x23);
  add("home", 0x24);
  add("left", 0x25);
  add("up", 0x26);
  add("right", 0x27);
  add("down", 0x28);
  add("insert", 0x2D);
  add("delete", 0x2E);
  for (int n = 0; n <= 9; ++n) {
    std::snprintf(name, sizeof name, "NumPad%d", n);
    add(name, 0x60 + static_cast<unsigned>(n));
  }
  add("Mul", 0x6A);
  add("Add", 0x6B);
  add("Sep", 0x6C);
  add("Sub", 0x6D);
  add("Dec", 0x6E);
  add("Div", 0x6F);
}

// ---- Sequencer -------------------------------------------------------------------

struct ScriptSequencer {
  int interval = 1000;
  char file[260] = "";
  bool running = false;
  // Set for the length of a step, so that a step entered from within it returns at once.
  bool busy = false;
  // Number of the line last played, counted from 1 over the non-empty lines; 0 before the first.
  int line = 0;
};

ScriptSequencer sequencer;
// How often a waiting sequencer looks whether the open sheet or box has closed.
constexpr int kSequencerModalPollMs = 200;
int stepDepth = 0;  // a step is running its line

// ---- Helpers ---------------------------------------------------------------------

void Message(const std::string& text, const std::string& caption) {
  MessageBox(Cp1252ToWide(text), Cp1252ToWide(caption), MB_OK);
}

// Without a host the command is dropped silently, and callers still report success.
void Post(unsigned id) {
  if (host) host->PostCommand(id);
}

void Send(unsigned id) {
  if (host) host->SendCommand(id);
}

// A null first word matches nothing, so callers can pass SplitAt's result unchecked.
bool SameWord(const char* a, const char* b) { return a && CompareUpper(a, b) == 0; }

// Cuts text at the first c; the remainder starts at the first character after
// it that is not a space, or is nullptr when nothing but spaces follows.
char* SplitAt(char* text, char c) {
  // Works in place, so the text must be writable, and the result points into it. "findverse John
  // 3:16" split at the space leaves "findverse" and returns "John 3:16"; "save" has no space,
  // stays whole and returns nullptr.
  char* at = std::strchr(text, c);
  if (!at) return nullptr;
  *at++ = 0;
  while (*at == ' ') ++at;
  return *at ? at : nullptr;
}

// Up to kScriptFileBytes of a file; false when it does not exist or cannot
// be read (*missing tells which).
bool ReadScriptBytes(const char* name, std::string* bytes, bool* missing) {
  *missing = false;
  DeviceFile file;
  if (!file.Open(name)) {
    *missing = !DeviceFileExists(name);
    return false;
  }
  // The buffer starts at the full limit and is cut to what was read, so anything past
  // kScriptFileBytes is ignored.
  bytes->assign(kScriptFileBytes, '\0');
  int64_t got = file.ReadAt(0, bytes->data(), kScriptFileBytes);
  if (got < 0) return false;
  bytes->resize(static_cast<size_t>(got));
  return true;
}

// The lines of a file's text, CR and LF both ending a line, empty ones left out.
std::vector<std::string> NonEmptyLines(const std::string& bytes) {
  std::vector<std::string> lines;
  size_t start = 0;
  // Runs one step past the end so that a last line without a line break is kept too. In "a\r\nb"
  // the CR ends "a", the LF then closes an empty piece that is left out, and the end of the text
  // closes "b".
  for (size_t i = 0; i <= bytes.size(); ++i) {
    if (i == bytes.size() || bytes[i] == '\r' || bytes[i] == '\n') {
      if (i > start) lines.push_back(bytes.substr(start, i - start));
      start = i + 1;
    }
  }
  return lines;
}

// A line as the interpreter takes it: at most kScriptLineChars characters,
// ending at its first CR, LF or zero byte.
std::string ScriptLine(const std::string& raw) {
  std::string line = raw.substr(0, kScriptLineChars);
  // The explicit length 3 puts the zero byte into the search set; a plain literal would end before
  // it.
  size_t end = line.find_first_of(std::string("\r\n\0", 3));
  if (end != std::string::npos) line.resize(end);
  return line;
}

// ---- Commands --------------------------------------------------------------------

bool SetCommand(char* arg) {
  size_t count = 0;
  const ScriptSetting* table = Settings(&count);
  size_t argLength = std::strlen(arg);
  for (size_t i = 0; i < count; ++i) {
    const ScriptSetting& row = table[i];
    size_t keyLength = std::strlen(row.name);
    // The length test comes first so that the comparison stays inside the argument.
    if (argLength < keyLength || BytesDifferNoCase(arg, row.name, keyLength) != 0) continue;
    // Skips one separator of whatever kind, so "Format 3" and "Format=3" both give "3". A bare
    // "Format" leaves an empty value, which sets a number to 0 and empties a string.
    const char* value = arg + keyLength + (arg[keyLength] ? 1 : 0);
    switch (row.type) {
      case SettingType::kInteger: *static_cast<int32_t*>(row.variable) = NumberFrom(value); break;
      case SettingType::kByte: *static_cast<uint8_t*>(row.variable) = static_cast<uint8_t>(NumberFrom(value)); break;
      // One less than the buffer's size leaves room for the terminator.
      case SettingType::kString: CopyTextMax(static_cast<char*>(row.variable), value, row.capacity - 1); break;
      case SettingType::kBookmarks: AddLegacyBookmarkEntry(value); break;
    }
    if (row.refresh) {
      Send(kScriptRefreshView);
      if (host) host->PostPaint();
    }
    return true;
  }
  return false;
}

struct NamedCommand {
  const char* name;
  unsigned id;
};

const NamedCommand kBibleCommands[] = {
    {"ASV", 2121},     {"Darby", 2115},   {"KJV", 2112},         {"NKJV", 2113},     {"NASB", 2114},
    {"YOUNGS", 2116},  {"GNT_BYZ", 2143}, {"GRAMCORD_NT", 2802}, {"NetBible", 2144}, {"French", 2123},
    {"Spanish", 2124}, {"German", 2122},  {"MKJV", 3037},
};

const NamedCommand kShowCommands[] = {
    {"FindScreen", 2133},     {"FindNext", 2134},       {"PreferenceScreen", 2111}, {"GreekFontScreen", 2142},
    {"OpenFilescreen", 2101}, {"Help", 57670},          {"GENCopy", 2031},          {"NKJVCopy", 2032},
    {"NASBCopy", 2033},       {"NETCopy", 2034},        {"AboutScreen", 57664},     {"InfoScreen", 2103},
    {"ClipCopy", 57634},      {"debug", kScriptDebugInfo},
};

// 0 means the name is unknown, so no table row may carry the id 0.
template <size_t N>
unsigned LookUpCommand(const NamedCommand (&table)[N], const char* name) {
  for (const NamedCommand& row : table) {
    if (SameWord(name, row.name)) return row.id;
  }
  return 0;
}

bool LoadCommand(char* arg) {
  char* rest = SplitAt(arg, ' ');
  if (SameWord(arg, "file")) {
    if (!rest) return false;
    Send(kScriptRefreshView);
    TrimRight(rest);
    // The path is stored before the file is opened. It therefore stays after a failed open, and
    // SaveScriptFile writes it out all the same.
    CopyTextMax(currentBiblePath, rest, sizeof currentBiblePath - 1);
    bool ok = OpenBible(currentBiblePath, "bible", currentFileNumber, 0) == 0;
    if (host) host->BibleOpened(ok);
    return ok;
  }
  if (SameWord(arg, "bible")) {
    if (!rest) return false;
    unsigned id = LookUpCommand(kBibleCommands, rest);
    if (!id) return false;
    Send(kScriptRefreshView);
    // The order matters: the command that loads the text is posted ahead of the one that says
    // loading is done.
    Post(id);
    Post(kScriptLoadBibleDone);
    return true;
  }
  if (SameWord(arg, "commands")) {
    if (!rest || std::strlen(rest) < 4) return false;
    LoadMenuScript(rest);
    return true;
  }
  return false;
}

bool RunProgram(char* rest) {
  // The program's name ends at the first space: "prog.exe a b" starts "prog.exe" with the
  // arguments "a b". A path with a space in it is cut there.
  char* arguments = SplitAt(rest, ' ');
  int error = 0;
  bool started = host ? host->StartProgram(rest, arguments ? arguments : "", &error) : false;
  if (started) return true;
  if (!host || error == kProgramNotAgreed) return false;  // nothing was tried
  char caption[32];
  if (error == 2) std::snprintf(caption, sizeof caption, "File not found");
  else std::snprintf(caption, sizeof caption, "error %d", error);
  Message(rest, caption);
  return false;
}

bool DoCommand(char* arg) {
  char* rest = SplitAt(arg, ' ');
  // This one word is compared as written, by its first nine characters.
  if (std::strncmp(arg, "findverse", 9) == 0) {
    if (!SetTargetFromText(rest)) return false;
    // The reference is read now, but the move is left to a posted command; "find verse" calls
    // GoToTarget itself and returns its result.
    Post(kScriptGoToTarget);
    return true;
  }
  if (SameWord(arg, "exit")) {
    if (host) host->Quit(0);
    return true;
  }
  if (SameWord(arg, "run")) return rest && RunProgram(rest);
  // Goes through the host's virtual method so that a host can replace the save, as the recording
  // host does.
  if (SameWord(arg, "save")) return host ? host->SaveScript() : SaveScriptFile();
  if (SameWord(arg, "SeqStart")) {
    if (!rest) return false;
    SequencerStart(rest);
    return true;
  }
  if (SameWord(arg, "SeqStop")) {
    SequencerStop();
    return true;
  }
  if (SameWord(arg, "SeqReset")) {
    SequencerReset();
    return true;
  }
  if (SameWord(arg, "SeqTimer")) {
    if (!rest) return false;
    SequencerSetInterval(NumberFrom(rest));
    return true;
  }
  return false;
}

bool FindCommand(char* arg) {
  // Copied before SplitAt cuts the argument, because the message below shows it whole.
  std::string whole = std::string(arg).substr(0, 100);
  char* rest = SplitAt(arg, ' ');
  if (SameWord(arg, "verse")) {
    if (!SetTargetFromText(rest)) return false;
    return GoToTarget();
  }
  Message(whole, "Could not process scroll");
  return false;
}

// Stores the rest of the line unchecked; it is interpreted when the key is pressed. "home find
// verse Gen 1:1" binds "find verse Gen 1:1" to home, and "home" alone clears that binding.
bool KeyCommand(char* arg) {
  char* line = SplitAt(arg, ' ');
  for (KeyBinding& key : keyBindings) {
    if (!SameWord(arg, key.name)) continue;
    CopyTextMax(key.line, line ? line : "", kKeyLineChars);
    if (host) host->KeyBound(key.name, key.line);
    return true;
  }
  return false;
}

bool ScrollCommand(char* arg) {
  char* second = SplitAt(arg, ' ');
  if (!second) return false;
  int n = NumberFrom(second);
  // Zero, or a word that is not a number, counts as one step forward; "verse -500" is then held to
  // -100.
  if (n == 0) n = 1;
  n = std::clamp(n, -100, 100);
  if (SameWord(arg, "book")) GoToBookRelative(n);
  else if (SameWord(arg, "chapter")) GoToChapterRelative(n);
  else if (SameWord(arg, "verse")) ScrollVerses(n);
  else if (SameWord(arg, "screen")) Post(n < 1 ? 2131 : 2132);
  else return false;
  return true;
}

bool ShowCommand(const char* arg) {
  unsigned id = 0;
  // Matched by its first twelve characters, so text may follow the name; the names in the table
  // must match in full.
  if (std::strlen(arg) >= 12 && BytesDifferNoCase(arg, "VerseChooser", 12) == 0) id = kScriptVerseChooser;
  else id = LookUpCommand(kShowCommands, arg);
  if (!id) return false;
  Post(id);
  return true;
}

bool TestCommand(const char* arg) {
  static const char* const kTests[] = {"PerformAllTests", "TestBooks", "TestChapters", "TestVerses",
                                       "TestScrollVersesForward", "TestScrollVersesBackward"};
  for (int i = 0; i < 6; ++i) {
    if (!SameWord(arg, kTests[i])) continue;
    // The number is the place in the list counted from 1, so "TestVerses", at index 3, gives 4.
    testNumber = i + 1;
    testMode = true;
    SequencerStart("NotUsed");
    // Has to follow SequencerStart, which puts the interval back to 1000.
    SequencerSetInterval(10);
    return true;
  }
  // Accepted without doing anything, so the line raises no message.
  if (SameWord(arg, "PalmResourceDump")) return true;
  Message("Invalid Test Number", arg);
  return false;
}

// ---- Save ------------------------------------------------------------------------

// Whether the file at the device path could be created afresh: its folder
// may be written, and a file already there (through its links) is a plain
// file that may be written and lies inside the device. A read-only script,
// or one that leads out of the device, is kept as it is.
bool CanCreate(const char* name) {
  std::string hostPath;
  if (!MapDevicePath(name, &hostPath)) return false;
  // The checks below apply to the file at the end of any links, not to the link itself.
  std::string target = FinalLinkTarget(hostPath);
  // Compares fully resolved paths. The character after the root must be a slash or the end, so
  // with the root "/data/dev" the path "/data/device/x" is outside. A root of "/" is tested apart,
  // since the character after it is already part of a name. realpath needs a path that exists,
  // which is why a new file is judged by its folder alone.
  auto insideDevice = [](const std::string& path) {
    if (!HasDeviceRoot()) return true;
    char real[PATH_MAX], root[PATH_MAX];
    if (!realpath(path.c_str(), real) || !realpath(DeviceRoot().c_str(), root)) return false;
    size_t n = std::strlen(root);
    return std::strcmp(root, "/") == 0 || (std::strncmp(real, root, n) == 0 && (real[n] == '/' || real[n] == 0));
  };
  struct stat st;
  if (stat(target.c_str(), &st) == 0) {
    // The mode bits are tested besides access(), because access() lets the superuser write even to
    // a file marked read-only.
    if (!S_ISREG(st.st_mode) || (st.st_mode & 0222) == 0 || access(target.c_str(), W_OK) != 0) return false;
    if (!insideDevice(target)) return false;
  }
  size_t slash = target.find_last_of('/');
  // A target without a slash lies in the current folder; "/bible.ini" leaves an empty folder,
  // which the next line turns into "/".
  std::string folder = slash == std::string::npos ? "." : target.substr(0, slash);
  if (folder.empty()) folder = "/";
  // Creating a file needs both write and search permission on its folder.
  return access(folder.c_str(), W_OK | X_OK) == 0 && insideDevice(folder);
}

}  // namespace

bool ScriptHost::SaveScript() { return SaveScriptFile(); }

// The caller keeps ownership and must detach the host with null before destroying it.
void SetScriptHost(ScriptHost* newHost) { host = newHost; }
ScriptHost* GetScriptHost() { return host; }

void SetScriptFileName(const char* name) { CopyTextMax(scriptFileName, name ? name : "", sizeof scriptFileName - 1); }
const char* ScriptFileName() { return scriptFileName; }

// Runs one line and tells whether it was carried out. Comment lines count as done. A blank line or
// a lone word returns false without a message, so even "ddd" and "cccread" need some argument
// after them.
bool ExecuteScriptLine(const char* line) {
  if (!line) return false;
  // Kept for the error message, because SplitAt cuts the working copy.
  char saved[111];
  CopyTextMax(saved, line, 110);
  char buffer[256];
  const char* start = line;
  for (int i = 0; i < 200 && *start == ' '; ++i) ++start;
  CopyTextMax(buffer, start, sizeof buffer - 1);
  TrimRight(buffer);
  if (buffer[0] == ';' || buffer[0] == '/') return true;
  // A comment mark in second place also makes the line a comment. The first test keeps an empty
  // line from reading past its terminator.
  if (buffer[0] && (buffer[1] == ';' || buffer[1] == '/')) return true;
  char* arg = SplitAt(buffer, ' ');
  if (!arg) return false;
  const char* word = buffer;
  if (menuMode) return SameWord(word, "menu") && MenuCommand(arg);
  if (SameWord(word, "set")) return SetCommand(arg);
  if (SameWord(word, "load")) return LoadCommand(arg);
  if (SameWord(word, "do")) return DoCommand(arg);
  if (SameWord(word, "find")) return FindCommand(arg);
  if (SameWord(word, "menu")) return MenuCommand(arg);
  if (SameWord(word, "key")) return KeyCommand(arg);
  if (SameWord(word, "scroll")) return ScrollCommand(arg);
  if (SameWord(word, "show")) return ShowCommand(arg);
  if (SameWord(word, "test")) return TestCommand(arg);
  if (SameWord(word, "ddd")) {
    Post(kScriptDebugInfo);
    return true;
  }
  if (SameWord(word, "cccread")) return RunScriptFile();
  Message(saved, "Invalid Command");
  return false;
}

bool RunScriptFile() {
  if (scriptRunning) return false;
  scriptRunning = true;
  std::string bytes;
  bool missing = false;
  // A missing script is a normal case and passes silently; one that exists but cannot be read is
  // reported.
  if (!ReadScriptBytes(scriptFileName, &bytes, &missing)) {
    if (!missing) Message(std::string("[e0002]Cannot read file: '") + scriptFileName + "' ", "Amen...");
    scriptRunning = false;
    return false;
  }
  size_t start = 0;
  while (start < bytes.size()) {
    size_t end = bytes.find('\n', start);
    if (end == std::string::npos) end = bytes.size();
    // Lines are divided at LF here and ScriptLine drops the CR before it. A CR in the middle ends
    // the line, and the rest up to the LF is not run, whereas the sequencer plays that rest as a
    // line of its own.
    std::string line = ScriptLine(bytes.substr(start, end - start));
    // The result is ignored so that one bad line does not stop those after it.
    ExecuteScriptLine(line.c_str());
    start = end + 1;
  }
  ReaderState& s = readerState;
  // "set" stores numbers unchecked, so they are brought into range once the whole script has run
  // and before the host is told.
  s.FindMode = std::clamp<int32_t>(s.FindMode, 0, 4);
  s.FindSearchRange = std::clamp<int32_t>(s.FindSearchRange, 0, 3);
  // Clamps first and swaps afterwards: a range of 90 to 40 becomes 84 to 40 and then 40 to 84.
  auto order = [](int32_t& first, int32_t& last) {
    first = std::clamp<int32_t>(first, 1, 84);
    last = std::clamp<int32_t>(last, 1, 84);
    if (first > last) std::swap(first, last);
  };
  order(s.SearchFirstBook, s.SearchLastBook);
  for (int i = 0; i < 3; ++i) order(s.FindRangeStart[i], s.FindRangeEnd[i]);
  lastBook = 84;
  if (host) host->ScriptSettingsRead();
  scriptRunning = false;
  return true;
}

void SetScriptStartValues() {
  ReaderState& s = readerState;
  s.SearchFirstBook = 1;
  s.SearchLastBook = 66;
  s.FindMode = 0;
  s.FindSearchRange = 0;
  const int32_t kRanges[3][2] = {{1, 66}, {40, 66}, {45, 65}};
  for (int i = 0; i < 3; ++i) {
    s.FindRangeStart[i] = kRanges[i][0];
    s.FindRangeEnd[i] = kRanges[i][1];
  }
  CopyTextMax(DbDir, "\\My Documents\\bible", sizeof DbDir - 1);
  CopyTextMax(s.FindText, "Jesus", sizeof s.FindText - 1);
  CopyTextMax(s.GreekFontName, "Mounce", sizeof s.GreekFontName - 1);
  s.GreekCe20 = 1;
}

// The start values go in before the script so that its lines can override them. A script that
// could not be read, or that left no usable path, makes the reader ask for a Bible.
void RunStartupScript() {
  SetScriptStartValues();
  readerState.startingUp = true;
  bool read = RunScriptFile();
  readerState.startingUp = false;
  if (!read || std::strlen(currentBiblePath) < 2) Post(kScriptChooseBible);
}

// Writes lines that ExecuteScriptLine can read back: settings in table order, then the open file,
// then the verse shown. Nothing is written if CanCreate refuses the path.
bool SaveScriptFile() {
  if (!CanCreate(scriptFileName)) {
    Message(std::string("[e0003]Cannot open file: '") + scriptFileName + "' ", "Amen...");
    return false;
  }
  std::string text;
  auto line = [&text](const std::string& l) { text += l + "\r\n"; };
  line("; bible.ini, the start-up script of Vellicor, written by \"do save\"");
  line("; lines: set NAME VALUE, load file PATH, do findverse REFERENCE, key NAME LINE, menu ...");
  size_t count = 0;
  const ScriptSetting* table = Settings(&count);
  char buffer[400];
  for (size_t i = 0; i < count; ++i) {
    const ScriptSetting& row = table[i];
    switch (row.type) {
      case SettingType::kInteger:
      case SettingType::kByte:
        std::snprintf(buffer, sizeof buffer, "set  %s %d", row.name, IntegerValue(row));
        line(buffer);
        break;
      case SettingType::kString:
        std::snprintf(buffer, sizeof buffer, "set  %s %s", row.name, static_cast<const char*>(row.variable));
        line(buffer);
        break;
      case SettingType::kBookmarks:
        // Besides giving the text, LegacyBookmarkEntryText moves CurrBook, CurrChapter and
        // CurrVerse to the top verse of the window. Their rows come later in the table, so that
        // verse is what gets saved.
        for (int b = 0; b < 40; ++b) {
          std::string entry;
          if (!LegacyBookmarkEntryText(b, &entry)) continue;
          std::snprintf(buffer, sizeof buffer, "set  %s %s", row.name, entry.c_str());
          line(buffer);
        }
        break;
    }
  }
  if (std::strlen(currentBiblePath) >= 3) line(std::string("load file ") + currentBiblePath);
  if (readerState.ShownBook != 0) {
    // The word must stay in lower case, since DoCommand compares it as written. The line comes
    // after "load file" so that the text is open when the verse is looked up. The extra line end
    // leaves a blank line, which does nothing on reading.
    std::snprintf(buffer, sizeof buffer, "do   findverse %s %d:%d\r\n", GetBookLongName(readerState.ShownBook),
                  static_cast<int>(readerState.ShownChapter), static_cast<int>(readerState.ShownVerse));
    line(buffer);
  }
  text += "\n;;end\n ";
  // The old file stays whole until the new one is written out.
  if (!WriteDeviceFileAtomic(scriptFileName, text)) {
    Message(std::string("[e0009]Cannot write to file: ") + scriptFileName, "Amen...");
    return false;
  }
  return true;
}

// True means that the key had a line, not that the line succeeded. Stored lines shorter than two
// characters count as unbound.
bool ExecuteKeyBinding(unsigned virtualKey) {
  for (const KeyBinding& key : keyBindings) {
    if (key.code != virtualKey) continue;
    if (std::strlen(key.line) < 2) return false;
    // Runs from a copy, because a "key" line may overwrite the very row it came from.
    char line[kKeyLineChars + 1];
    CopyTextMax(line, key.line, kKeyLineChars);
    ExecuteScriptLine(line);
    return true;
  }
  return false;
}

// Turns a typed character into a key code, or 0 when it is no letter or digit. Small letters must
// be raised first: 'g' is 0x67, which as a key code is NumPad7.
unsigned KeyCodeOfCharacter(unsigned character) {
  if (character >= 'a' && character <= 'z') return character - 'a' + 'A';
  if ((character >= 'A' && character <= 'Z') || (character >= '0' && character <= '9')) return character;
  return 0;
}

// An unknown name gives nullptr, a known but unbound key "". The pointer leads into the table, so
// a later "key" line changes the text behind it.
const char* KeyBindingLine(const char* keyName) {
  for (const KeyBinding& key : keyBindings) {
    if (SameWord(keyName, key.name)) return key.line;
  }
  return nullptr;
}

void SequencerStart(const char* file) {
  // Each start returns to one second, so a "do SeqTimer" line belongs after the start, for
  // instance as the first line of the played file.
  sequencer.interval = 1000;
  CopyTextMax(sequencer.file, file ? file : "", sizeof sequencer.file - 1);
  sequencer.running = true;
  sequencer.busy = false;
  sequencer.line = 0;
  // Started by a line the sequencer itself plays: the first line comes with
  // the timer, so a file that starts itself cannot recurse without end.
  if (stepDepth > 0) {
    if (host) host->SetSequencerTimer(static_cast<unsigned>(sequencer.interval));
    return;
  }
  SequencerStep();
}

void SequencerStep() {
  // The timer is used for one shot at a time: each step stops it and sets it again if there is
  // more to play.
  if (host) host->KillSequencerTimer();
  if (sequencer.busy || !sequencer.running) return;
  // A sheet or box is open: the next line waits until it has closed.
  if (host && host->ModalWindowShown()) {
    // Polls at the shorter of the two times: an interval of 1000 waits 200, one of 50 waits 50.
    // The line number has not moved yet, so no line is lost.
    host->SetSequencerTimer(static_cast<unsigned>(std::min(sequencer.interval, kSequencerModalPollMs)));
    return;
  }
  ++sequencer.line;
  sequencer.busy = true;
  std::string bytes;
  bool missing = false;
  // The file is read afresh for each step, so a change to it while it plays can shift which line a
  // number means.
  if (!ReadScriptBytes(sequencer.file, &bytes, &missing)) {
    sequencer.running = false;
    sequencer.busy = false;
    Message(std::string("Cannot open file: '") + sequencer.file + "' ", "Amen...");
    return;
  }
  std::vector<std::string> lines = NonEmptyLines(bytes);
  if (sequencer.line >= 1 && static_cast<size_t>(sequencer.line) <= lines.size()) {
    std::string line = ScriptLine(lines[static_cast<size_t>(sequencer.line) - 1]);
    // Tells SequencerStart that it was called from a played line. The busy flag cannot serve for
    // this, because SequencerStart clears it.
    ++stepDepth;
    ExecuteScriptLine(line.c_str());
    --stepDepth;
    // Checked after the line has run, since the line may have stopped the sequencer; a new
    // interval set by the line applies from here.
    if (sequencer.running && host) host->SetSequencerTimer(static_cast<unsigned>(sequencer.interval));
  } else {
    sequencer.running = false;
  }
  sequencer.busy = false;
}

// Leaves the timer alone; if it still fires, SequencerStep stops it and returns.
void SequencerStop() { sequencer.running = false; }

void SequencerStopUnlessTestMode() {
  if (!testMode) sequencer.running = false;
}

void SequencerReset() { sequencer.line = 0; }

void SequencerSetInterval(int milliseconds) {
  // A timer of no time, or of a negative one, would fire without pause.
  sequencer.interval = std::clamp(milliseconds, 1, 24 * 60 * 60 * 1000);
}

bool SequencerRunning() { return sequencer.running; }
int SequencerInterval() { return sequencer.interval; }
int SequencerLine() { return sequencer.line; }

// Reading the reference goes through the shared target, so CurrBook, CurrChapter and CurrVerse
// change as a side effect. A verse already in the list is not added again, and when no slot is
// free the new one is dropped.
void AddLegacyBookmarkEntry(const char* text) {
  if (!SetTargetFromText(text)) return;
  VerseRef ref(readerState.CurrBook, readerState.CurrChapter, readerState.CurrVerse);
  for (const VerseRef& entry : readerState.LegacyBookmarks) {
    if (entry.book != 0 && entry == ref) return;
  }
  for (VerseRef& entry : readerState.LegacyBookmarks) {
    if (entry.book == 0) {
      entry = ref;
      return;
    }
  }
}

bool LegacyBookmarkEntryText(int index, std::string* text) {
  // The target moves to the window's top verse before the index is checked, so this happens even
  // when the result is false.
  const VerseSlot& top = verseWindow.slots[0];
  readerState.CurrBook = top.book;
  readerState.CurrChapter = top.chapter;
  readerState.CurrVerse = top.verse;
  NormalizeTarget();
  if (index < 0 || index >= 40) return false;
  const VerseRef& entry = readerState.LegacyBookmarks[index];
  if (entry.book == 0) return false;
  char name[21];
  CopyTextMax(name, GetBookShortName(entry.book), 20);
  // Large enough for a 20-character name and two 11-character numbers: 20 + 1 + 11 + 1 + 11 = 44,
  // plus the terminator.
  char out[48];
  std::snprintf(out, sizeof out, "%s %d:%d", name, entry.chapter, entry.verse);
  if (text) *text = out;
  return true;
}

std::string ScriptSettingsListing() {
  std::string out;
  size_t count = 0;
  const ScriptSetting* table = Settings(&count);
  for (size_t i = 0; i < count; ++i) {
    const ScriptSetting& row = table[i];
    switch (row.type) {
      case SettingType::kInteger:
      case SettingType::kByte: out += std::string(row.name) + "=" + std::to_string(IntegerValue(row)) + "\n"; break;
      case SettingType::kString:
        out += std::string(row.name) + "=" + static_cast<const char*>(row.variable) + "\n";
        break;
      case SettingType::kBookmarks: {
        bool any = false;
        // Reads the slots directly instead of calling LegacyBookmarkEntryText, so that a listing
        // does not move the target.
        for (const VerseRef& entry : readerState.LegacyBookmarks) {
          if (entry.book == 0) continue;
          char buffer[48];
          std::snprintf(buffer, sizeof buffer, "%s %d:%d", GetBookShortName(entry.book), entry.chapter,
                        entry.verse);
          out += std::string(row.name) + "=" + buffer + "\n";
          any = true;
        }
        if (!any) out += std::string(row.name) + "=\n";
        break;
      }
    }
  }
  return out;
}

// Returns the interpreter's own state to its beginning, key bindings and menus included. The
// values in readerState stay as they are; SetScriptStartValues sets some of those.
void ResetScript() {
  host = nullptr;
  CopyTextMax(scriptFileName, "bible.ini", sizeof scriptFileName - 1);
  scriptRunning = false;
  menuMode = false;
  testMode = false;
  testNumber = 0;
  sequencer = ScriptSequencer{};
  stepDepth = 0;
  SetUpKeyNames();
  ResetScriptMenus();
}
