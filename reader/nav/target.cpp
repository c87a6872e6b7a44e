#include "reader/nav/target.h"

#include <cstring>

#include "reader/app/reader_state.h"
#include "reader/app/text_utils.h"
#include "reader/db/text_db.h"
#include "reader/db/verse_window.h"
#include "reader/refs/verse_ref.h"

namespace {

bool targetClearedOnce = false;
VerseRef labelScratch;

// A number of one to three digits at text[*i], 1-255; false otherwise.
bool ReadLabelNumber(const char* text, size_t* i, int* value) {
  int n = 0, digits = 0;
  while (IsDigit(text[*i]) && digits < 4) {
    n = n * 10 + (text[*i] - '0');
    ++*i;
    ++digits;
  }
  *value = n;
  return digits >= 1 && digits <= 3 && n >= 1 && n <= 255;
}

// A word-index text labels the first verse of a chapter "C:1" (the others by
// their number alone): a line that begins with such a label names its chapter
// and verse.
bool ParseChapterVerseLabel(const char* label, int* chapter, int* verse) {
  size_t i = 0;
  if (!ReadLabelNumber(label, &i, chapter) || label[i] != ':') return false;
  ++i;
  if (!ReadLabelNumber(label, &i, verse)) return false;
  return label[i] == ' ' || label[i] == 0 || label[i] == '\r' || label[i] == '\n';
}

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

  WholeReference ref{1, 1, 1};
  if (!ParseReference(text, ref)) {
    // An unknown book name has been reported; the target stays at the
    // reference the parse started from rather than at book 0.
    ref = WholeReference{1, 1, 1};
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
  int chapter = 0, verse = 0;
  if (label && ParseChapterVerseLabel(label, &chapter, &verse)) {
    labelScratch.chapter = static_cast<uint8_t>(chapter);
    labelScratch.verse = static_cast<uint8_t>(verse);
  } else {
    ParseMarkerLine(labelScratch, label ? label : "");
  }
  // A chapter line or a heading at the top parses to verse 0; the shown verse
  // is never saved as 0.
  if (labelScratch.verse == 0) labelScratch.verse = verseBefore;
  s.ShownBook = labelScratch.book;
  s.ShownChapter = labelScratch.chapter;
  s.ShownVerse = labelScratch.verse;
}

VerseRef SlotReference(const VerseSlot& slot) {
  ReaderState& s = readerState;
  const int32_t book = s.ShownBook, chapter = s.ShownChapter, verse = s.ShownVerse;
  if (slot.book > 0) {
    s.ShownBook = slot.book;
    s.ShownChapter = slot.chapter;
    if (slot.verse > 0) s.ShownVerse = slot.verse;
  }
  ShownFromLabel(slot.text);
  VerseRef ref(s.ShownBook, s.ShownChapter, s.ShownVerse);
  s.ShownBook = book;
  s.ShownChapter = chapter;
  s.ShownVerse = verse;
  return ref;
}

void ResetTargetHelpers() {
  targetClearedOnce = false;
  labelScratch = VerseRef();
}
