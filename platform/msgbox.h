// Message boxes and beeps as the reading core sees them.
//
// The core calls MessageBox/MessageBeep and never knows what shows them. By
// default (command-line programs) a box is printed on standard error as one
// line "CAPTION | TEXT" in UTF-8 and answered with its first button, and a beep
// rings nothing. The GUI installs a hook that shows a real box; tests install a
// hook that records and answers.
#pragma once

#include <functional>
#include <string>

enum : unsigned {
  MB_OK = 0x0,
  MB_OKCANCEL = 0x1,
  MB_YESNOCANCEL = 0x3,
  MB_YESNO = 0x4,
  MB_ICONHAND = 0x10,
  MB_ICONERROR = 0x10,
  MB_ICONSTOP = 0x10,
  MB_ICONQUESTION = 0x20,
  MB_ICONEXCLAMATION = 0x30,
  MB_ICONWARNING = 0x30,
  MB_ICONASTERISK = 0x40,
  MB_ICONINFORMATION = 0x40,
  MB_BUTTONMASK = 0xF,
  MB_DEFBUTTON2 = 0x100,  // the second button is the default (Enter)
};

enum { IDOK = 1, IDCANCEL = 2, IDYES = 6, IDNO = 7 };

// Shows a box and returns the button pressed (IDOK, IDYES, ...). A text of
// more than 2,000 characters or 40 lines, and a caption of more than 200
// characters, is cut in the middle (marked "…") before anything shows
// it, hooks included: every box fits the screen.
int MessageBox(const std::wstring& text, const std::wstring& caption, unsigned type);
void MessageBeep(unsigned type);

using MessageBoxHook = std::function<int(const std::wstring& text, const std::wstring& caption, unsigned type)>;
using BeepHook = std::function<void(unsigned type)>;

// Whether a box is being shown now (a window command must not open another
// window over it).
bool MessageBoxShowing();

// Each returns the hook it replaces; an empty hook restores the default.
MessageBoxHook SetMessageBoxHook(MessageBoxHook hook);
BeepHook SetBeepHook(BeepHook hook);

// While one lives, a box that repeats one already shown in its time, word for
// word, is not shown again (it answers with its first button): one failure
// met by many reads of the same operation gives one message. Scopes nest; the
// outermost one decides.
class MessageOnceScope {
 public:
  MessageOnceScope();
  ~MessageOnceScope();
  MessageOnceScope(const MessageOnceScope&) = delete;
  MessageOnceScope& operator=(const MessageOnceScope&) = delete;
};

// The first button of a box of this type (what the default answers).
int FirstButton(unsigned type);
