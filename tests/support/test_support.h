// Shared test helpers: a clean reader for each test, recorded message boxes
// and beeps, temporary folders.
#pragma once

#include <string>
#include <vector>

#include "platform/msgbox.h"

struct RecordedBox {
  std::string caption;  // UTF-8
  std::string text;     // UTF-8
  unsigned type;
};

// Records every message box and beep while it lives, answering each box with
// `answer` (0: the box's first button).
class MessageRecorder {
 public:
  explicit MessageRecorder(int answer = 0);
  ~MessageRecorder();
  std::vector<RecordedBox> boxes;
  std::vector<unsigned> beeps;

 private:
  MessageBoxHook oldBox_;
  BeepHook oldBeep_;
};

// A fresh folder under the system's temporary folder, removed with the object.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  const std::string& path() const { return path_; }
  std::string File(const std::string& name) const { return path_ + "/" + name; }

 private:
  std::string path_;
};

// Puts every process-wide record of the core back to its start-up state.
void ResetCore();

void WriteFileBytes(const std::string& path, const std::string& bytes);
std::string ReadFileBytes(const std::string& path);
