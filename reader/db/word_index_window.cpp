// The verse window's reading of word-index Bibles: each slot's line comes from
#include "reader/app/reading_context.h"
// SearchDbRun, and scrolling reads relative to the slot it continues from.
#include "reader/db/word_index_window.h"

#include <cstring>

#include "platform/msgbox.h"
#include "reader/app/links.h"
#include "reader/app/reader_state.h"
#include "reader/app/text_utils.h"
#include "reader/db/verse_window.h"
#include "reader/search/search_db.h"
#include "reader/search/word_index.h"

namespace {

VerseRef ShownRef() {
  const ReaderState& s = readerState;
  return VerseRef(s.ShownBook, s.ShownChapter, s.ShownVerse);
}

void SetSlotRef(VerseSlot& slot, const VerseRef& ref) {
  slot.book = ref.book;
  slot.chapter = ref.chapter;
  slot.verse = ref.verse;
}

// Scrolling reads relative to the slot it continues from.
void TargetFromSlot(const VerseSlot& slot) {
  readerState.CurrBook = slot.book;
  readerState.CurrChapter = slot.chapter;
  readerState.CurrVerse = slot.verse;
}

// A word-index slot has no place in a line stream.
void ClearStreamPosition(VerseSlot& slot) {
  slot.file = 0;
  slot.record = 0;
  slot.offset = 0;
}

char previousVerse[kVerseLineSize];

void SetShownRef(const VerseRef& ref) {
  readerState.ShownBook = ref.book;
  readerState.ShownChapter = ref.chapter;
  readerState.ShownVerse = ref.verse;
}

}  // namespace

bool GoToWordIndexTarget() {
  // The window's verses all come from the one file: its stamp is taken once.
  WordIndexFileScope oneStamp;
  ReaderState& s = readerState;
  const int book = s.CurrBook, chapter = s.CurrChapter, verse = s.CurrVerse;
  const VerseRef target(book, chapter, verse);
  const VerseRef shownBefore = ShownRef();
  // The reader gives the target's verse, else the first verse after it, else
  // (past the text's last verse) the last verse before it; a book the text
  // lacks gives nothing.
  int length = 0;
  SetShownRef(VerseRef());  // a read that reaches no verse leaves it at 0:0:0
  bool read = SearchDbRun(currentDbName, SearchDbAction::ReadVerse, previousVerse, &length, kVerseTextLimit) != 0;
  const VerseRef reached = ShownRef();
  SetShownRef(shownBefore);
  s.CurrBook = book;
  s.CurrChapter = chapter;
  s.CurrVerse = verse;
  if (!read || reached < target) return false;
  RefillWindow();
  return true;
}

int ReadWordIndexVerseIntoSlot(int slotIndex, bool forNext) {
  WordIndexFileScope oneStamp;
  VerseSlot& slot = verseWindow.slots[slotIndex];
  // The line-stream side of the database is not used for these reads.
  if (openTextDb) InvalidateTextDb(openTextDb);
  bool next = forNext && slotIndex > 0;
  if (next) TargetFromSlot(verseWindow.slots[slotIndex - 1]);
  SearchDbAction action = slotIndex == 0 || next ? SearchDbAction::ReadVerse : SearchDbAction::ReadNext;
  int length = 0;
  int ok = SearchDbRun(currentDbName, action, slot.text, &length, kVerseTextLimit);
  if (ok && next) ok = SearchDbRun(currentDbName, SearchDbAction::ReadNext, slot.text, &length, kVerseTextLimit);
  if (ok) {
    currentRef = ShownRef();
  } else {
    CopyText(slot.text, " ");
    // A reference the Bible does not hold leaves an empty window, which asks
    // for another verse; only a file that cannot be read is reported.
    if (slotIndex == 0 && !LoadedWordDictionary().loaded) {
      MessageBox(NarrowToWide(currentDbName), L" - invalid file (or need newer reader)", MB_OK);
    }
  }
  ClearStreamPosition(slot);
  SetSlotRef(slot, currentRef);
  GiveLexiconDocumentId(documentId);
  return static_cast<int>(std::strlen(slot.text));
}

bool ScrollBackOneWordIndex() {
  VerseSlot* slots = verseWindow.slots;
  const VerseRef top(slots[0].book, slots[0].chapter, slots[0].verse);
  if (top == VerseRef(1, 1, 1)) return false;
  TargetFromSlot(slots[0]);
  int length = 0;
  if (!SearchDbRun(currentDbName, SearchDbAction::ReadPrevious, previousVerse, &length, kVerseTextLimit)) return false;
  // Reading back from the Bible's first verse gives that verse again.
  if (ShownRef() == top) return false;
  std::memmove(&slots[1], &slots[0], (kWindowSlots - 1) * sizeof(VerseSlot));
  CopyTextMax(slots[0].text, previousVerse, kVerseLineSize - 1);
  ClearStreamPosition(slots[0]);
  currentRef = ShownRef();
  SetSlotRef(slots[0], currentRef);
  return true;
}

namespace {
struct WordIndexWindowState {
  char previousVerse[kVerseLineSize] = {};
};
}  // namespace

void SwapWordIndexWindowReadingState(ReadingStateSlot& slot) {
  SwapText(previousVerse, slot.Get<WordIndexWindowState>().previousVerse);
}
