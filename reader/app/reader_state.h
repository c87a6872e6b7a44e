// The reader's process-wide state: position, target, text buffers, display
// switches and the search state the view reads.
//
// It exists once (readerState), is zero-filled at load and set up by
// ResetReaderState, which the program calls before anything else and every test
// calls to start clean. Fields named like script settings are those settings.
#pragma once

#include <cstdint>

#include "reader/refs/verse_ref.h"

constexpr int kTextBufferSize = 16380;       // text bytes of one record / the view text
constexpr int kVerseLineSize = 1202;         // one verse-window slot
constexpr int kVerseLineCapacity = 1198;     // lines are read with this capacity
constexpr int kWindowSlots = 12;

struct ReaderState {
  // Position: the first displayed verse.
  int32_t ShownBook, ShownChapter, ShownVerse;
  // Target of the next GoToTarget, with the parse flags.
  int32_t CurrBook, CurrChapter, CurrVerse;
  int32_t refHasBook, refHasChapter, refHasVerse;
  VerseRef RecentRefs[4];
  VerseRef LegacyBookmarks[40];

  // Text buffers.
  char ChapterText[kTextBufferSize + 2];
  wchar_t ChapterTextWide[kTextBufferSize + 2];
  char WorkBuffer[kTextBufferSize + 2];
  char DecompressBuffer[kTextBufferSize + 2];

  // Display settings.
  int32_t Format;
  int32_t DisplayHeader;
  int32_t FontSize;
  int32_t ShowStrongs;
  int32_t ShowTags;
  int32_t ShowLexWindow;
  int32_t GreekFontType;
  char GreekFontName[120];
  int32_t GreekFontSize;
  int32_t GreekCe20;
  uint8_t DrawFontMethod;
  int32_t NewFeature;
  int32_t HeaderLength;

  // Search state used by the view.
  char FindText[100];
  int32_t FindMode;
  int32_t FindSearchRange;
  // The books searched, first and last (the find page's range, ordered).
  int32_t SearchFirstBook, SearchLastBook;
  int32_t InSearchFind;
  uint8_t HighlightFind;
  int32_t FindHitStart, FindHitEnd;

  // Settings the script keeps (set, saved and listed by it): scroll steps,
  // toolbar, save switch, the lexicon panel's top, the chooser kind, and the
  // three stored find ranges.
  int32_t Scroll1, Scroll2;
  int32_t Toolbar;
  int32_t SaveOnExit;
  int32_t TopOfSplitWindow;
  int32_t VerseChooserType;
  int32_t FindRangeStart[3], FindRangeEnd[3];

  // Set while the reader is starting up (before the first refresh); a failed
  // go-to then leaves the script sequencer alone.
  bool startingUp;
};

extern ReaderState readerState;

// The static set-up done at program load: buffers zeroed, target 1:1:1 with
// refHasBook and refHasChapter set, ShownRef 0:0:0, recent lists cleared.
void ResetReaderState();
