// A script host that only records: window commands, program starts, timers,
// key bindings and menu changes become lines of a log ("post 2029",
// "run prog.exe args", "key home find verse Gen 1:1", "menu popup Books"),
// optionally echoed to a stream as they happen. Its menu bar lives in memory
// and starts, like the reader's script bar, with the one popup "&Help".
// The command-line checker, the tests and the fuzz target use it.
#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "reader/script/script_host.h"

class RecordingMenuBar : public ScriptMenuBar {
 public:
  struct Item {
    std::string text;  // "" for a separator
    unsigned id = 0;
  };
  struct Entry {
    std::string text;
    bool popup = true;
    unsigned id = 0;  // a command's id
    std::vector<Item> items;
  };

  explicit RecordingMenuBar(std::vector<std::string>* log = nullptr, std::ostream* echo = nullptr);
  int EntryCount() const override { return static_cast<int>(entries.size()); }
  bool EntryText(int pos, std::string* text) const override;
  bool IsPopup(int pos) const override;
  bool RemoveEntry(int pos) override;
  bool AppendPopup(const std::string& title) override;
  bool AppendItem(int popupPos, const std::string& text, unsigned id) override;
  bool AppendSeparator(int popupPos) override;
  bool AppendCommand(const std::string& text, unsigned id) override;

  std::vector<Entry> entries;

 private:
  void Note(const std::string& line);
  std::vector<std::string>* log_;
  std::ostream* echo_;
};

class RecordingScriptHost : public ScriptHost {
 public:
  explicit RecordingScriptHost(std::ostream* echo = nullptr);
  void PostCommand(unsigned id) override;
  void SendCommand(unsigned id) override;
  void Quit(int exitCode) override;
  bool StartProgram(const std::string& program, const std::string& arguments, int* error) override;
  void SetSequencerTimer(unsigned ms) override;
  void KillSequencerTimer() override { timerArmed = false; }
  bool ModalWindowShown() const override { return modalShown; }
  void BibleOpened(bool ok) override;
  void KeyBound(const char* name, const char* line) override;
  bool SaveScript() override;
  ScriptMenuBar* MenuBar() override { return &bar; }

  std::vector<std::string> log;
  std::vector<unsigned> posted;  // posted and sent commands, in order
  bool timerArmed = false;
  unsigned timerMs = 0;
  bool modalShown = false;  // what ModalWindowShown answers
  // What a program start answers (the checker starts nothing).
  bool startResult = true;
  int startError = 0;
  // Whether "do save" writes the file (the checker writes nothing).
  bool writeSaves = true;
  RecordingMenuBar bar;

 private:
  void Note(const std::string& line);
  std::ostream* echo_;
};
