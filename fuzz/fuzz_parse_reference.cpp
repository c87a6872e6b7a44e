// Fuzz target: the input as a typed reference ("1 Cor 13:4") and as a line of
// the text stream. The text is copied into a buffer of exactly its length and
// a terminator, so a read past the terminator is seen by the sanitizer.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "platform/msgbox.h"
#include "reader/app/reader_state.h"
#include "reader/db/text_db.h"
#include "reader/refs/verse_ref.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  SetMessageBoxHook([](const std::wstring&, const std::wstring&, unsigned type) { return FirstButton(type); });
  ResetReaderState();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 4096) return 0;
  char* text = static_cast<char*>(std::malloc(size + 1));
  std::memcpy(text, data, size);
  text[size] = 0;

  VerseRef ref;
  ParseReference(text, ref);
  char out[64];
  FormatReference(ref, true, out, sizeof out);
  FormatReference(ref, false, out, sizeof out);
  VerseRefText typed(text);
  FormatReferenceText(typed, false);

  VerseRef marker(1, 1, 1);
  verseTagStyle = false;
  ParseMarkerLine(marker, text);

  std::free(text);
  return 0;
}
