/*
 * Gives tests recorded message boxes and beeps, temporary folders, and whole-file reads and
 * writes. The recorder and the folder set up in their constructors and clean up in their
 * destructors, so scope alone controls both.
 */
#include "support/test_support.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "platform/codepage.h"

// The hooks hold this object's address, so it must stay in place while it lives. Nested recorders
// must end in reverse order, since each puts back the hooks it found.
MessageRecorder::MessageRecorder(int answer) {
  oldBox_ = SetMessageBoxHook([this, answer](const std::wstring& text, const std::wstring& caption, unsigned type) {
    boxes.push_back({WideToUtf8(caption), WideToUtf8(text), type});
    return answer ? answer : FirstButton(type);
  });
  oldBeep_ = SetBeepHook([this](unsigned type) { beeps.push_back(type); });
}

MessageRecorder::~MessageRecorder() {
  SetMessageBoxHook(oldBox_);
  SetBeepHook(oldBeep_);
}

TempDir::TempDir() {
  std::string tmpl = (std::filesystem::temp_directory_path() / "vellicor-test-XXXXXX").string();
  // mkdtemp writes the chosen name over the X's, so it needs the string's own writable buffer.
  char* made = mkdtemp(tmpl.data());
  path_ = made ? made : tmpl;
}

TempDir::~TempDir() {
  // With an error code remove_all reports a failure instead of throwing out of the destructor.
  std::error_code ec;
  std::filesystem::remove_all(path_, ec);
}

void WriteFileBytes(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string ReadFileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}
