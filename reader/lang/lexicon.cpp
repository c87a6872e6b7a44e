/*
 * Turns a tapped stretch of text into a bare word and keeps it in the shared lexiconState.
 * TakeTappedWord limits the range, copies it and has CleanTappedWord tidy it in place;
 * ResetLexicon puts the state back to "nothing tapped".
 */
#include "reader/lang/lexicon.h"

#include <cstring>

#include "reader/app/text_utils.h"
#include "reader/search/search_engine.h"

LexiconState lexiconState;
int TopOfSplitWindow;

void CleanTappedWord(char* word) {
  if (!word) return;
  size_t skip = 0;
  for (;; ++skip) {
    auto c = static_cast<unsigned char>(word[skip]);
    if (c == 0) break;
    bool drop = c == ' ' || c == '<' || c == '>' || c < 0x20 || c >= 0x7F || IsPunctuation(static_cast<char>(c)) ||
                IsDigit(static_cast<char>(c));
    if (!drop) break;
  }
  // The ranges overlap, so memcpy would not do; the extra 1 moves the terminator along.
  std::memmove(word, word + skip, std::strlen(word + skip) + 1);
  if (char* cut = std::strchr(word, '<')) *cut = 0;
  if (char* cut = std::strchr(word, ' ')) *cut = 0;
  char* out = word;
  for (const char* p = word; *p; ++p) {
    // For example, 12 <logo" en loses its start up to the "<", is cut at the blank and ends as
    // logos.
    if (*p == '"') *out++ = 's';
    else if (!IsGreekMarkCharacter(*p)) *out++ = *p;
  }
  *out = 0;
}

void TakeTappedWord(const char* text, int start, int length) {
  // Emptied first, so the early returns below leave no word from an earlier tap.
  lexiconState.tappedWord[0] = 0;
  if (!text || start < 0) return;
  // A length of exactly 100 is kept, as the buffer has one more byte for the terminator; 101
  // becomes 98.
  if (length > kTappedWordSize) length = kTappedWordSize - 2;
  int available = static_cast<int>(std::strlen(text));
  if (start >= available || length <= 0) return;
  if (length > available - start) length = available - start;
  std::memcpy(lexiconState.tappedWord, text + start, static_cast<size_t>(length));
  lexiconState.tappedWord[length] = 0;
  CleanTappedWord(lexiconState.tappedWord);
}

void ResetLexicon() {
  std::memset(&lexiconState, 0, sizeof lexiconState);
  // Zero is a valid tag index and text position, so the cleared fields need -1 to mean none.
  lexiconState.currentTag = -1;
  lexiconState.selectionStart = lexiconState.selectionEnd = -1;
  TopOfSplitWindow = 0;
}
