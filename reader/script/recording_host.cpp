/*
 * Stands in for the reader's window when a script runs: requests end as log lines and a few fields
 * instead of real actions, apart from a save, which can still reach the disk. The host and its
 * menu bar have separate Note methods, but both append to the host's one log, so commands and menu
 * changes stay in the order they happened.
 */
#include "reader/script/recording_host.h"

RecordingMenuBar::RecordingMenuBar(std::vector<std::string>* log, std::ostream* echo) : log_(log), echo_(echo) {
  entries.push_back({"&Help", true, 0, {}});
}

void RecordingMenuBar::Note(const std::string& line) {
  if (log_) log_->push_back(line);
  if (echo_) *echo_ << line << "\n";
}

bool RecordingMenuBar::EntryText(int pos, std::string* text) const {
  if (pos < 0 || pos >= EntryCount()) return false;
  *text = entries[static_cast<size_t>(pos)].text;
  return true;
}

bool RecordingMenuBar::IsPopup(int pos) const {
  return pos >= 0 && pos < EntryCount() && entries[static_cast<size_t>(pos)].popup;
}

bool RecordingMenuBar::RemoveEntry(int pos) {
  if (pos < 0 || pos >= EntryCount()) return false;
  // Noted before the erase, since the title is gone after it.
  Note("menu remove " + entries[static_cast<size_t>(pos)].text);
  entries.erase(entries.begin() + pos);
  return true;
}

bool RecordingMenuBar::AppendPopup(const std::string& title) {
  entries.push_back({title, true, 0, {}});
  Note("menu popup " + title);
  return true;
}

bool RecordingMenuBar::AppendItem(int popupPos, const std::string& text, unsigned id) {
  // A position that is out of range or holds a plain command fails with nothing logged.
  if (!IsPopup(popupPos)) return false;
  Entry& popup = entries[static_cast<size_t>(popupPos)];
  popup.items.push_back({text, id});
  Note("menu item " + popup.text + " / " + text + " " + std::to_string(id));
  return true;
}

bool RecordingMenuBar::AppendSeparator(int popupPos) {
  if (!IsPopup(popupPos)) return false;
  Entry& popup = entries[static_cast<size_t>(popupPos)];
  popup.items.push_back({"", 0});
  Note("menu separator " + popup.text);
  return true;
}

bool RecordingMenuBar::AppendCommand(const std::string& text, unsigned id) {
  entries.push_back({text, false, id, {}});
  Note("menu command " + text + " " + std::to_string(id));
  return true;
}

// The bar gets a pointer to this object's own log, which is declared before it and so outlives it.
RecordingScriptHost::RecordingScriptHost(std::ostream* echo) : bar(&log, echo), echo_(echo) {}

void RecordingScriptHost::Note(const std::string& line) {
  log.push_back(line);
  if (echo_) *echo_ << line << "\n";
}

void RecordingScriptHost::PostCommand(unsigned id) {
  posted.push_back(id);
  Note("post " + std::to_string(id));
}

// Recorded exactly like a posted command, so neither the log nor posted tells the two apart.
void RecordingScriptHost::SendCommand(unsigned id) {
  posted.push_back(id);
  Note("post " + std::to_string(id));
}

void RecordingScriptHost::Quit(int exitCode) { Note("exit " + std::to_string(exitCode)); }

bool RecordingScriptHost::StartProgram(const std::string& program, const std::string& arguments, int* error) {
  Note("run " + program + (arguments.empty() ? "" : " " + arguments));
  // On success the error is 0, whatever startError holds.
  if (error) *error = startResult ? 0 : startError;
  return startResult;
}

void RecordingScriptHost::SetSequencerTimer(unsigned ms) {
  timerArmed = true;
  timerMs = ms;
  Note("timer 2 " + std::to_string(ms));
}

bool RecordingScriptHost::SaveScript() {
  // This path goes on to SaveScriptFile and adds no line to the log.
  if (writeSaves) return ScriptHost::SaveScript();
  Note("save (not written)");
  return true;
}

void RecordingScriptHost::BibleOpened(bool ok) { Note(ok ? "bible opened" : "bible not opened"); }

void RecordingScriptHost::KeyBound(const char* name, const char* line) {
  Note(std::string("key ") + name + " " + line);
}
