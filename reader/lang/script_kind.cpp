/*
 * Decides how the open document is drawn and converts transliterated Greek to Unicode. ScriptKind
 * works from the document number, the end-of-text flag and the reader's settings, with the special
 * cases tested before the general Greek one. GreekMapText converts byte by byte and keeps no
 * state.
 */
#include "reader/lang/script_kind.h"

#include "platform/codepage.h"
#include "reader/app/reader_state.h"
#include "reader/db/text_db.h"
#include "reader/db/verse_window.h"

namespace {

// Greek small letter of a transliteration letter a-z, or 0 for none.
char16_t GreekLetter(char c) {
  // The letters j and v have no Greek counterpart and come back as 0.
  switch (c) {
    case 'a': return 0x03B1; case 'b': return 0x03B2; case 'g': return 0x03B3; case 'd': return 0x03B4;
    case 'e': return 0x03B5; case 'z': return 0x03B6; case 'h': return 0x03B7; case 'q': return 0x03B8;
    case 'i': return 0x03B9; case 'k': return 0x03BA; case 'l': return 0x03BB; case 'm': return 0x03BC;
    case 'n': return 0x03BD; case 'x': return 0x03BE; case 'o': return 0x03BF; case 'p': return 0x03C0;
    case 'r': return 0x03C1; case 's': return 0x03C3; case 't': return 0x03C4; case 'u': return 0x03C5;
    case 'f': return 0x03C6; case 'c': return 0x03C7; case 'y': return 0x03C8; case 'w': return 0x03C9;
    default: return 0;
  }
}

}  // namespace

int ScriptKind() {
  if (windowAtEndOfText) return 1;  // the "choose a verse" notice is shown
  // Must stand before the Greek test below, which also takes document 16; with tags shown the text
  // is plain.
  if (documentId == 16 && readerState.ShowTags) return 1;
  if (documentId == 21) return 3;
  if (documentId == 10 || documentId == 16 || documentId == 22) {
    // Only document 22 changes script by book: 39 and below give 4, from 40 on it follows the
    // Greek setting.
    if (documentId == 22 && readerState.ShownBook < 40) return 4;
    return readerState.GreekCe20 ? 2 : 3;
  }
  return 1;
}

// For example, logo" becomes λογος, the closing quote giving the final sigma. A null text gives an
// empty string.
std::wstring GreekMapText(const char* text) {
  std::wstring out;
  if (!text) return out;
  for (const char* p = text; *p; ++p) {
    char c = *p;
    if (c == '"') {
      out.push_back(L'\u03C2');
    } else if (c >= 'a' && c <= 'z') {
      char16_t g = GreekLetter(c);
      // Letters without a Greek counterpart stay Latin.
      out.push_back(g ? static_cast<wchar_t>(g) : static_cast<wchar_t>(c));
    } else if (c >= 'A' && c <= 'Z') {
      char16_t g = GreekLetter(static_cast<char>(c + 0x20));
      // Greek capitals lie 0x20 below their small letters in Unicode, as in ASCII: A is looked up
      // as a, 0x03B1, and becomes 0x0391.
      out.push_back(g ? static_cast<wchar_t>(g - 0x20) : static_cast<wchar_t>(c));
    } else {
      // The cast to uint8_t keeps bytes from 0x80 up from turning negative where char is signed.
      out.push_back(static_cast<wchar_t>(Cp1252ToUnicode(static_cast<uint8_t>(c))));
    }
  }
  return out;
}
