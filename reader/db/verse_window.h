// The twelve-verse window the view shows: opening a Bible, filling the slots
// from the text stream, moving by verse, chapter and book or straight to the
// target, and composing the slots into the view text (readerState.ChapterText).
#pragma once

class ReadingStateSlot;

#include <cstdint>

#include "reader/app/reader_state.h"
#include "reader/db/text_db.h"

struct VerseSlot {
  char text[kVerseLineSize];
  int32_t book, chapter, verse;
  int32_t file, record, offset;  // where the stream continues after this line
  int32_t appendedLength;        // characters this slot added to ChapterText
  int32_t composedLength;        // the slot's line length as last composed
};

struct VerseWindow {
  VerseSlot slots[kWindowSlots];
};

extern VerseWindow verseWindow;
extern TextDatabase* openTextDb;   // the open Bible, or nullptr
extern bool showNotFound;
extern bool redrawRequested;
extern bool windowAtEndOfText;     // the view's end-of-text flag
extern char openKindName[64];
extern int defaultFileNumber;
extern int tappedSlot;
extern int tappedOffset;
// The current reference of the window code (slot 0's after every move).
extern VerseRef currentRef;
// The folder of the companion databases ("DbDir"), without a trailing separator.
extern char DbDir[262];

int OpenBible(const char* path, const char* kindName, int fileNumber, int keepNames);
void CloseBible();
int ReopenBible();
int ReadVerseIntoSlot(int slot, bool forWordIndexNext);
void FillFollowingSlots(const char* firstLine);
void RefillWindow();
void ScrollVerses(int n);
bool ScrollBackOne();
void BackUpToPreviousVerse(int wantedVerse);
// Goes to chapter 1, verse 1 of book; false when that place cannot be reached.
bool GoToBook(int book);
// The relative moves go to the nearest book or chapter the text holds; they
// return false when the window did not move (the text's first or last verse).
bool GoToBookRelative(int n);
bool GoToChapterRelative(int n);
bool GoToTarget();
bool ScanForTarget();
// A search hit read from the stream becomes the top slot, the window filled
// on after it.
void TakeSearchHitAsTop(const char* line, const VerseRef& ref);
void ComposeWindowText();
// While one lives, composing the window's text waits until the last one ends,
// which composes it once if anything asked for it: a run of moves that shows
// nothing on the way (a search printing each hit's line) composes no text it
// does not show.
class WindowTextDeferral {
 public:
  WindowTextDeferral();
  ~WindowTextDeferral();
  WindowTextDeferral(const WindowTextDeferral&) = delete;
  WindowTextDeferral& operator=(const WindowTextDeferral&) = delete;
};
bool SlotAtTextOffset(int offset, int* slot, int* offsetWithin);
bool TappedSlotAt(int position);

// True while the window's top line is a verse of the open Bible that the
// reader reached as asked (not the first text shown because the place asked
// for could not be read): only then is the place worth saving.
bool WindowShowsVerse();

// The open Bible holds the book (a line text's chapter index, a word-index
// Bible's book index names it); any of the books after Revelation.
// Where the window's top line is in the text: a move that leaves it as it
// was has not moved (a Bible that lacks books or chapters reaches its first
// or last verse before the canon's).
struct TopPlace {
  VerseRef ref;
  int32_t file, record, offset;
  bool operator==(const TopPlace&) const = default;
};
TopPlace WindowTopPlace();
bool BibleHoldsBook(int book);
bool BibleHoldsBooksAbove66();

// Drops the remembered chapter starts of the open Bible (the next go-to reads
// from the chapter index's record, as the first go-to of a run does).
void ForgetChapterStarts();

void ResetVerseWindow();

// Exchanges the window, its position in the text and what it remembers of the
// open Bible with the slot's (see reader/app/reading_context.h).
void SwapVerseWindowReadingState(ReadingStateSlot& slot);
