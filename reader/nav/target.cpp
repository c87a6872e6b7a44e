#include "reader/nav/target.h"

#include <cstring>

#include "reader/app/reader_state.h"
#include "reader/app/text_utils.h"
#include "reader/db/text_db.h"
#include "reader/refs/verse_ref.h"

namespace {

bool targetClearedOnce = false;
VerseRef labelScratch;

}  // namespace

void ResetTargetFlags() {
  readerState.refHasBook = 0;
  readerState.refHasChapter = 0;
  readerState.refHasVerse = 0;
  if (!targetClearedOnce) {
    readerState.CurrBook = 0;
    readerState.CurrChapter = 0;
    readerState.CurrVerse = 0;
    targetClearedOnce = true;
  }
}

bool SetTargetFromText(const char* text) {
  ResetTargetFlags();
  if (!text || IsDigitsAndBlanks(text)) return false;
  if (text[0] == '<' || text[0] == '(') return false;
  if (text[1] == '<' || text[1] == '(') return false;
  if (!HasDigit(text)) return false;

  VerseRef ref(1, 1, 1);
  if (!ParseReference(text, ref)) {
    // An unknown book name has been reported; the target stays at the
    // reference the parse started from rather than at book 0.
    ref = VerseRef(1, 1, 1);
  }
  readerState.refHasBook = 1;
  readerState.refHasChapter = 1;
  readerState.refHasVerse = 1;
  readerState.CurrBook = ref.book;
  readerState.CurrChapter = ref.chapter;
  readerState.CurrVerse = ref.verse;
  return true;
}

void NormalizeTarget() {
  if (lastBook == 0 || lastBook > 84) lastBook = 84;
  if (firstBook == 0 || firstBook > 84) firstBook = 40;

  ReaderState& s = readerState;
  auto set = [&s](int book, int chapter) {
    s.CurrBook = book;
    s.CurrChapter = chapter;
    s.CurrVerse = 1;
  };
  if (s.CurrBook > lastBook) {
    set(firstBook, 1);
    return;
  }
  if (s.CurrChapter >= 1) {
    if (s.CurrChapter <= GetChapterCount(s.CurrBook)) return;
    int next = s.CurrBook + 1;
    set(next > lastBook ? firstBook : next, 1);
    return;
  }
  if (s.CurrBook - 1 >= firstBook) {
    set(s.CurrBook - 1, GetChapterCount(s.CurrBook - 1));
  } else {
    set(firstBook, 1);
  }
}

void ShownFromLabel(const char* label) {
  ReaderState& s = readerState;
  labelScratch = VerseRef(s.ShownBook, s.ShownChapter, s.ShownVerse);
  uint8_t verseBefore = labelScratch.verse;
  ParseMarkerLine(labelScratch, label ? label : "");
  // A chapter line or a heading at the top parses to verse 0; the shown verse
  // is never saved as 0.
  if (labelScratch.verse == 0) labelScratch.verse = verseBefore;
  s.ShownBook = labelScratch.book;
  s.ShownChapter = labelScratch.chapter;
  s.ShownVerse = labelScratch.verse;
}

void ResetTargetHelpers() {
  targetClearedOnce = false;
  labelScratch = VerseRef();
}
