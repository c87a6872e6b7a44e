// What the lexicon panel knows of the last tap: the tag found, the tapped
// word, the dictionary-browse switch (key K) and the panel's top edge. The
// panel's windows are the shell's (reader/shell/lexicon_window.h); this is
// the part that needs no window.
#pragma once

constexpr int kTappedWordSize = 100;

struct LexiconState {
  int currentTag;                  // tag index of the last tap, -1 for none
  char tappedWord[kTappedWordSize + 1];
  bool dictionaryBrowse;           // key K: the entry edit shows the dictionary from key "1"
  int selectionStart, selectionEnd;  // the tapped word's range in the view, -1 for none
};

extern LexiconState lexiconState;
// The script setting: y of the panel's top edge in the text control.
extern int TopOfSplitWindow;

// Cleans a tapped word in place: drops leading blanks, "<", ">", control and
// non-ASCII characters, punctuation and digits; cuts it at the first "<" and
// the first blank; removes the Greek mark characters, except that a double
// quote becomes "s".
void CleanTappedWord(char* word);

// The tapped word: length characters of text from start (both clamped to the
// text; lengths above 100 become 98), cleaned.
void TakeTappedWord(const char* text, int start, int length);

void ResetLexicon();
