// What the script interpreter needs of the program around it: the main
// frame's window commands, ending the program, starting a program, the
// sequencer's timer and a menu bar whose entries are reached by position.
// The reader's frame implements it on its windows; the command-line checker,
// the tests and the fuzz target use RecordingScriptHost, which only records.
#pragma once

#include <string>

// StartProgram's error when the program was not started because the user did
// not agree, or nobody could be asked: nothing to report.
constexpr int kProgramNotAgreed = -1;

// A menu bar as the script-built menus see it: entries (popups or commands)
// in order, reached by position. Texts are single-byte (code page 1252).
class ScriptMenuBar {
 public:
  virtual ~ScriptMenuBar() = default;
  virtual int EntryCount() const = 0;
  // False when there is no entry at pos.
  virtual bool EntryText(int pos, std::string* text) const = 0;
  virtual bool IsPopup(int pos) const = 0;
  virtual bool RemoveEntry(int pos) = 0;
  virtual bool AppendPopup(const std::string& title) = 0;
  // Items and separators go into the popup at popupPos; false when that
  // entry is no popup.
  virtual bool AppendItem(int popupPos, const std::string& text, unsigned id) = 0;
  virtual bool AppendSeparator(int popupPos) = 0;
  // A command placed on the bar itself.
  virtual bool AppendCommand(const std::string& text, unsigned id) = 0;
  virtual void Redraw() {}
};

class ScriptHost {
 public:
  virtual ~ScriptHost() = default;
  // Window commands for the main frame: posted (run later) or sent (now).
  virtual void PostCommand(unsigned id) = 0;
  virtual void SendCommand(unsigned id) = 0;
  virtual void PostPaint() {}
  virtual void Quit(int exitCode) = 0;
  // Starts a program of the device with its argument text as it stands,
  // once the user agreed to it. False with *error the system error (2: no
  // such file) when it cannot, or kProgramNotAgreed.
  virtual bool StartProgram(const std::string& program, const std::string& arguments, int* error) = 0;
  // Whether a sheet or a message box is open: the sequencer waits meanwhile.
  virtual bool ModalWindowShown() const { return false; }
  // The sequencer's timer (id 2): fires SequencerStep once after ms.
  virtual void SetSequencerTimer(unsigned ms) = 0;
  virtual void KillSequencerTimer() = 0;
  // A Bible was opened by "load file" (ok: it opened).
  virtual void BibleOpened(bool ok) {}
  // A script file has run: settings that windows keep a copy of (the Greek
  // face) are taken again.
  virtual void ScriptSettingsRead() {}
  // A key binding was set (the checker lists it); nothing else to do.
  virtual void KeyBound(const char* name, const char* line) {}
  // "do save": the reader writes the script file; a checker may decline.
  virtual bool SaveScript();
  // The bar the script's menus change, or none.
  virtual ScriptMenuBar* MenuBar() = 0;
};
