// Keys typed by a run (vellicor --keys) and what such a run looks at: keys
// named as X11 keysyms ("Right", "Next", "Return", "colon", "a", "F1",
// chords "ctrl+l", "ctrl+shift+c", "alt+Left") are pressed and released in
// whatever window has the keys, as a person's would be (shortcuts included);
// and the window on top (a sheet, a message box, a menu, the help window),
// where the keyboard focus is, closing what is open, picturing the top window.
#pragma once

#include <string>
#include <vector>

class CWnd;

struct NamedKey {
  int key = 0;              // Qt's key code
  unsigned modifiers = 0;   // Qt's modifier bits
  std::wstring text;        // what the key types ("" for keys that type nothing)
  std::string name;         // as given
};

// Splits a whitespace-separated sequence of key names. False, with the
// first name that is not a key in *unknown, when one is not.
bool ParseKeyNames(const std::string& sequence, std::vector<NamedKey>* keys, std::string* unknown);

// Queues the key's press and then its release, each to the window that has
// the keys when it is delivered: a press that opens a sheet has its release,
// and the keys after it, go into the sheet.
void TypeNamedKey(const NamedKey& key);

// Whether the window on top (a modal sheet or box just opened) has the keys
// yet; the main window, with nothing over it, always has them.
bool TopWindowHasKeys();

// The caption of the window on top: the help window when it has the keys,
// else an open sheet or box, else the help window when shown; "" when only
// the main window is up.
std::wstring TopWindowCaption();

// Where the keyboard focus is: the nearest window of ours that holds it
// (nullptr when none), the caption of the top-level window it lies in, and
// the focused control's name: its id (a box's button: its answer; the help
// window's "page", "back", "close").
struct FocusDescription {
  CWnd* wnd = nullptr;
  std::wstring caption;
  std::wstring control;
};
FocusDescription DescribeFocus();

// Closes the menu, sheet or box on top without applying anything (a sheet's
// Cancel); false when none is open.
bool CloseTopWindow();

// Saves the window on top (a sheet or box over the device screen, the help
// window, else the main window) as a PNG file.
bool SaveTopWindowImage(CWnd* mainWindow, const std::string& pngPath, std::string* error = nullptr);
