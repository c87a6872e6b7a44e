/*
 * Defines the one shared reader state and gives it its start values.
 */
#include "reader/app/reader_state.h"

#include <cstring>

ReaderState readerState;

void ResetReaderState() {
  // Must come first: it would wipe the non-zero values set below.
  std::memset(static_cast<void*>(&readerState), 0, sizeof readerState);
  readerState.refHasBook = 1;
  readerState.refHasChapter = 1;
  readerState.refHasVerse = 0;
  readerState.CurrBook = 1;
  readerState.CurrChapter = 1;
  readerState.CurrVerse = 1;
  readerState.SearchFirstBook = 1;
  readerState.SearchLastBook = 66;
  readerState.Scroll2 = 2;
  readerState.VerseChooserType = 3;
  readerState.startingUp = true;
}
