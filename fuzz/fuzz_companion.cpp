// Fuzz target: the input is a companion database file. It is looked up the
// ways the reader looks companions up: dictionary keys, note numbers of a
// tapped verse, dotted note keys, words, the copyright record, with the
// switches that change the result (dictionary mode, kept line breaks).
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "fuzz/fuzz_support.h"
#include "platform/device.h"
#include "platform/msgbox.h"
#include "reader/app/reader_state.h"
#include "reader/db/companion.h"
#include "reader/db/pdb_file.h"
#include "reader/db/verse_window.h"

namespace {

// Touches every byte of the results, so the sanitizer sees a missing terminator.
unsigned Sum(const char* text) {
  unsigned s = 0;
  for (size_t i = 0; text[i]; ++i) s += static_cast<unsigned char>(text[i]);
  return s;
}

volatile unsigned sink;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  SetMessageBoxHook([](const std::wstring&, const std::wstring&, unsigned) -> int { abort(); });
  ClearDeviceRoot();
  ResetReaderState();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::string path = InputPath("/tmp/vellicor-fuzz-companion-XXXXXX", "input.pdb");
  WriteInput(path, data, size);
  ResetPdbFile();
  ResetCompanion();
  VerseSlot& slot = verseWindow.slots[5];
  slot.book = 40;
  slot.chapter = 5;
  slot.verse = 3;

  // The switches come from the input's last byte, so that one input runs
  // one way of looking up and the fuzzer can vary it.
  int mode = size ? data[size - 1] : 0;
  companionKind = mode % 3;
  dictionaryMode = mode & 4;
  keepLineBreaks = mode & 8;
  tappedTagSlot = mode & 16 ? 5 : mode & 32 ? 99 : 0;
  const char* keys[] = {"3056", "1", "2", "40.5.3.1", "0.0.0.2", "Intro", "", "65535", "12",
                        "a-key-that-is-longer-than-the-entry-titles-and-the-tag-list-slots-of-the-reader"};
  for (const char* key : keys) {
    LookupCompanion(path.c_str(), key);
    sink = sink + Sum(companionText) + Sum(entryTitle);
  }
  copyrightMode = true;
  LookupCompanion(path.c_str(), "<(c)>");
  sink = sink + Sum(companionText);
  copyrightMode = false;
  return 0;
}
