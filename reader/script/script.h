// The script interpreter: the file "bible.ini" with its settings ("set"),
// Bible and verse ("load", "do findverse", "find verse"), key bindings,
// scrolling, window commands ("show", "ddd"), tests, the timed sequencer and
// the save that writes the settings back. The same line interpreter runs the
// lines bound to keys and to script-built menu items (script_menu.h).
//
// State (one instance, reset by ResetScript): the key bindings, the sequencer,
// scriptRunning, menuMode and testMode. The settings themselves are the
// reader's own variables (ReaderState, DbDir, ...), reached through the
// settings table. Everything the interpreter does to windows goes through the
// ScriptHost given to SetScriptHost; without one those effects are dropped.
#pragma once

#include <string>

class ScriptHost;

constexpr int kScriptFileBytes = 3000;
constexpr int kScriptLineChars = 199;
constexpr int kKeyLineChars = 200;
constexpr int kKeyBindingCount = 84;

// Window commands the script posts that the reader answers itself.
enum : unsigned {
  kScriptRefreshView = 7813,      // the view shows the window again
  kScriptLoadBibleDone = 2027,    // no handler: silent
  kScriptGoToTarget = 2029,       // go to the target just set
  kScriptChooseBible = 2137,      // the Bible chooser, when no Bible is chosen
  kScriptVerseChooser = 2149,     // the verse chooser
  kScriptDebugInfo = 2800,        // a box of debug information
};

void SetScriptHost(ScriptHost* host);
ScriptHost* GetScriptHost();

// The file RunScriptFile reads and SaveScriptFile writes: "bible.ini" (a
// bare name, at the device's root). The checker names another file.
void SetScriptFileName(const char* name);
const char* ScriptFileName();

bool RunScriptFile();
bool ExecuteScriptLine(const char* line);
bool SaveScriptFile();
// Sets the start values of the settings, runs the script with the start-up
// mark set, and posts 2137 when it could not be read or no Bible is chosen.
void RunStartupScript();
// The start values alone (the first step of RunStartupScript).
void SetScriptStartValues();

// Runs the line bound to the first key whose code is virtualKey, when that
// line has at least 2 characters. True when a line ran.
bool ExecuteKeyBinding(unsigned virtualKey);
// The key a typed character names in the binding table: a letter its letter
// key whatever its case ('a' and 'A' are both "A", 0x41), a digit its digit
// key; any other character names no key (0), so that typed text never runs
// a function-key, numeric-pad or navigation-key binding ("s" is 0x73, F4).
unsigned KeyCodeOfCharacter(unsigned character);
const char* KeyBindingLine(const char* keyName);  // nullptr: no such key

// The sequencer (timer 2).
void SequencerStart(const char* file);
void SequencerStep();
void SequencerStop();
void SequencerStopUnlessTestMode();
void SequencerReset();
void SequencerSetInterval(int milliseconds);
bool SequencerRunning();
int SequencerInterval();
int SequencerLine();

// The legacy bookmark list behind the setting "Bookmark".
void AddLegacyBookmarkEntry(const char* text);
bool LegacyBookmarkEntryText(int index, std::string* text);

// The settings table in its order as "name=value" lines (the bookmark list
// one line per used entry, or "Bookmark=" when empty).
std::string ScriptSettingsListing();

extern bool scriptRunning;
extern bool menuMode;
extern bool testMode;
extern int testNumber;

void ResetScript();
