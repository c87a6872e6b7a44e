#include "reader/db/verse_window.h"

#include <cstring>
#include <unordered_map>

#include "platform/msgbox.h"
#include "reader/app/links.h"
#include "reader/app/text_utils.h"
#include "reader/db/discovery.h"
#include "reader/db/record_cache.h"
#include "reader/db/word_index_window.h"
#include "reader/lang/tagged_text.h"
#include "reader/nav/target.h"

VerseWindow verseWindow;
TextDatabase* openTextDb;
bool showNotFound;
bool redrawRequested;
bool windowAtEndOfText;
char openKindName[64];
int defaultFileNumber = 1;
int tappedSlot;
int tappedOffset;
VerseRef currentRef;
char DbDir[262];

namespace {

constexpr int kScanLineLimit = 15000;
constexpr int kSlotReadTries = 20;
constexpr int kComposeSlotLimit = 16280;
constexpr int kComposeLengthLimit = 16370;
constexpr const char* kChooseVerseNotice = " Please choose a verse contained in this database. \n";

bool bibleOpenedBefore = false;
// The window shows the text's first record because the place asked for could
// not be reached; cleared by the next move that lands.
bool placeNotReached = false;
char scanLine[kVerseLineSize];


VerseRef SlotRef(const VerseSlot& slot) { return VerseRef(slot.book, slot.chapter, slot.verse); }

void SetSlotRef(VerseSlot& slot, const VerseRef& ref) {
  slot.book = ref.book;
  slot.chapter = ref.chapter;
  slot.verse = ref.verse;
}

// Where the text stream continues now.
void StoreStreamPosition(VerseSlot& slot) {
  slot.file = openTextDb->fileNumber;
  slot.record = openTextDb->recordNumber;
  slot.offset = openTextDb->position;
}

VerseRef TargetRef() {
  return VerseRef(readerState.CurrBook, readerState.CurrChapter, readerState.CurrVerse);
}

bool IsChapterLine(const char* line) { return line[0] == 'b'; }
bool IsVerseTagLine(const char* line) { return line[0] == '<' && line[1] == 'v'; }

// The line that decides a go-to becomes the top slot.
bool TakeLineAsTop(const char* line) {
  VerseSlot& top = verseWindow.slots[0];
  StoreStreamPosition(top);
  SetSlotRef(top, currentRef);
  CopyTextMax(top.text, line, kVerseLineSize - 1);
  FillFollowingSlots(top.text);
  return true;
}

// Where each chapter's first line (its "bb" line, or the "<v" line of its
// verse 1 in a tagged text) was seen in the open Bible. A go-to to a chapter
// seen before starts reading there instead of at the start of the index
// record, which holds up to ten chapters; what it then reads is the same.
// Only a line read from its beginning (the line before it ended in a line
// feed) is a chapter start: a record may begin inside a line, and a tagged
// line met in the middle of a chapter is no start at all.
struct StreamPosition {
  int32_t file, record, offset;
};
std::unordered_map<uint32_t, StreamPosition> chapterStarts;
// Set when the next scan starts at the beginning of a line.
bool scanFromLineStart = false;

uint32_t ChapterKey(int book, int chapter) { return (static_cast<uint32_t>(book) << 8) | (chapter & 0xFF); }

void RememberChapterStart(const VerseRef& ref, const StreamPosition& at, bool chapterLine) {
  if (ref.book == 0 || ref.chapter == 0) return;
  if (!chapterLine && ref.verse != 1) return;
  chapterStarts.try_emplace(ChapterKey(ref.book, ref.chapter), at);
}

// Positions the stream at the first line of the target chapter when it has
// been seen before in this file, at or after the record the index gives.
bool SeekKnownChapterStart(int book, int chapter, int indexFile, int indexRecord) {
  if (catholicOrder) return false;
  auto it = chapterStarts.find(ChapterKey(book, chapter));
  if (it == chapterStarts.end()) return false;
  const StreamPosition at = it->second;
  if (at.file != indexFile || at.record < indexRecord) return false;
  // The file may have been replaced since: the line there must still be the
  // chapter's first line.
  if (!SeekTextPosition(openTextDb, at.file, at.record, at.offset)) return false;
  bool still = false;
  if (ReadTextLine(openTextDb, scanLine, kVerseLineCapacity) >= 3 &&
      (IsChapterLine(scanLine) || IsVerseTagLine(scanLine))) {
    VerseRef ref;
    ParseMarkerLine(ref, scanLine);
    still = ref.book == book && ref.chapter == chapter;
  }
  if (!still) {
    chapterStarts.clear();
    return false;
  }
  return SeekTextPosition(openTextDb, at.file, at.record, at.offset);
}

// The target goes to the front of the recent places behind Back, unless it is
// already one of the two newest.
void RememberTarget() {
  VerseRef* recent = readerState.RecentRefs;
  const VerseRef target = TargetRef();
  if (target == recent[0] || target == recent[1]) return;
  std::memmove(recent + 1, recent, 3 * sizeof(VerseRef));
  recent[0] = target;
}

// A slot past the end of the text holds nothing but blanks and line breaks
// (" " or the CR LF of the end); an empty or one-word verse still has its
// label.
bool SlotPastEnd(const VerseSlot& slot) {
  for (const char* p = slot.text; *p; ++p) {
    if (*p != ' ' && *p != '\r' && *p != '\n') return false;
  }
  return true;
}

// Forward moves stop only at the real end of the text.
bool WindowAtEnd() { return SlotPastEnd(verseWindow.slots[1]); }

bool WindowFilled() { return verseWindow.slots[0].text[0] != 0 && openTextDb && !WordIndexBibleOpen(); }

// Reading on continues after the window's last line.
void ResumeAfterWindow() {
  const VerseSlot& last = verseWindow.slots[kWindowSlots - 1];
  SeekTextPosition(openTextDb, last.file, last.record, last.offset);
}

// After a go-to that found nothing the window still shows what it showed:
// relative moves start from its top line and reading on follows its last.
void KeepShownPlace(const VerseRef& shown) {
  if (!WindowFilled()) return;
  currentRef = shown;
  ResumeAfterWindow();
}

// The chapter line the text gives before the line that ends at `top`'s
// stream position, read backwards across earlier records of the same file.
// Texts in another book order, or with books missing, name their chapters
// only there.
bool ChapterLineBefore(const VerseSlot& top, VerseRef* found) {
  constexpr int kRecordsBack = 8;
  TextDatabase* db = openTextDb;
  if (!db || !LoadTextRecord(db, top.file, top.record)) return false;
  int record = top.record;
  int pos = top.offset - 1;
  for (int loaded = 0; loaded <= kRecordsBack;) {
    if (pos < 0) {
      if (record <= firstTextRecord || ++loaded > kRecordsBack) return false;
      --record;
      if (!LoadTextRecord(db, 0, record)) return false;
      pos = kTextBufferSize - 1;
      continue;
    }
    if (textBuffer[pos] == 'b' && textBuffer[pos + 1] == 'b' && (pos == 0 || textBuffer[pos - 1] == '\n')) {
      char line[24];
      int n = 0;
      while (n < 20 && pos + n < kTextBufferSize && textBuffer[pos + n] != 0 && textBuffer[pos + n] != '\n') {
        line[n] = textBuffer[pos + n];
        ++n;
      }
      line[n] = 0;
      VerseRef ref;
      ParseMarkerLine(ref, line);
      if (ref.book != 0 && ref.chapter != 0) {
        *found = ref;
        return true;
      }
    }
    --pos;
  }
  return false;
}

}  // namespace

void CloseBible() {
  if (openTextDb) InvalidateTextDb(openTextDb);
  openTextDb = nullptr;
  chapterStarts.clear();
}

int OpenBible(const char* path, const char* kindName, int fileNumber, int keepNames) {
  MessageOnceScope onceEach;
  char pathCopy[262];
  CopyTextMax(pathCopy, path ? path : "", sizeof pathCopy - 1);
  char kindCopy[64];
  CopyTextMax(kindCopy, kindName ? kindName : "", sizeof kindCopy - 1);

  CloseBible();
  BeginTextOperation();
  // The slots of the Bible shown before name places in another file.
  std::memset(&verseWindow, 0, sizeof verseWindow);
  CopyText(readerState.ChapterText, "  ");
  CopyText(openKindName, "  ");

  // The Bible's identity (companion, book order, file numbers) follows the
  // file actually opened.
  if (pathCopy[0]) CopyTextMax(currentBiblePath, pathCopy, sizeof currentBiblePath - 1);
  CoverageFromName(CurrentBibleShortName());

  TextDatabase* db = OpenTextDb(pathCopy, fileNumber);
  if (!db) return -1;
  openTextDb = db;

  if (bibleOpenedBefore) {
    readerState.CurrBook = currentRef.book;
    readerState.CurrChapter = currentRef.chapter;
    readerState.CurrVerse = currentRef.verse;
    readerState.refHasBook = 1;
  }
  bibleOpenedBefore = true;

  if (!keepNames) {
    CopyText(openKindName, kindCopy);
    CopyTextMax(currentDbName, pathCopy, sizeof currentDbName - 1);
  }

  bool newTestamentOnly = CoversCollection(2) && !CoversCollection(1) && !CoversCollection(3);
  bool apocryphaOnly = CoversCollection(3) && !CoversCollection(1) && !CoversCollection(2);
  defaultFileNumber = newTestamentOnly ? 2 : apocryphaOnly ? 3 : 1;
  if (newTestamentOnly) firstBook = 40;

  currentFileNumber = fileNumber;
  InvalidateTextDb(db);

  placeNotReached = false;
  if (WordIndexBibleOpen() || (pathCopy[0] == 0 && !keepNames)) {
    RefillWindow();
  } else if (!GoToTarget()) {
    placeNotReached = true;
    if (GoToRecordStart(db, fileNumber, firstTextRecord)) RefillWindow();
  }

  currentRef = SlotRef(verseWindow.slots[0]);
  redrawRequested = true;
  ShowBibleNameInFrame(kindCopy);

  // Companion databases live beside the Bible.
  int cut = -1;
  for (int i = 1; pathCopy[i]; ++i) {
    if (pathCopy[i] == '\\' || pathCopy[i] == '/') cut = i;
  }
  if (cut > 0) pathCopy[cut] = 0;
  CopyTextMax(DbDir, pathCopy, sizeof DbDir - 1);
  return 0;
}

int ReopenBible() {
  char path[262];
  CopyTextMax(path, currentDbName, sizeof path - 1);
  char kind[64];
  CopyTextMax(kind, openKindName, sizeof kind - 1);
  return OpenBible(path, kind, currentFileNumber, 0);
}

int ReadVerseIntoSlot(int slotIndex, bool forWordIndexNext) {
  if (!openTextDb || slotIndex < 0 || slotIndex >= kWindowSlots) return -1;
  if (WordIndexBibleOpen()) return ReadWordIndexVerseIntoSlot(slotIndex, forWordIndexNext);
  VerseSlot& slot = verseWindow.slots[slotIndex];
  for (int tries = 0; tries < kSlotReadTries; ++tries) {
    int n = ReadTextLine(openTextDb, slot.text, kVerseLineCapacity);
    if (n <= 0) {
      CopyText(slot.text, " ");
      break;
    }
    if (n >= 3) {
      ParseMarkerLine(currentRef, slot.text);
      if (!IsChapterLine(slot.text)) break;
    }
  }
  StoreStreamPosition(slot);
  SetSlotRef(slot, currentRef);
  return static_cast<int>(std::strlen(slot.text));
}

void FillFollowingSlots(const char* firstLine) {
  if (firstLine && firstLine != verseWindow.slots[0].text) {
    CopyTextMax(verseWindow.slots[0].text, firstLine, kVerseLineSize - 1);
  }
  for (int i = 1; i < kWindowSlots; ++i) {
    if (ReadVerseIntoSlot(i, false) < 0) break;
  }
  currentRef = SlotRef(verseWindow.slots[0]);
  ComposeWindowText();
}

void RefillWindow() {
  for (VerseSlot& slot : verseWindow.slots) std::memset(slot.text, 0, 100);
  if (ReadVerseIntoSlot(0, true) >= 0) FillFollowingSlots(nullptr);
}

bool ScanForTarget() {
  if (!openTextDb) return false;
  if (WordIndexBibleOpen()) {
    RefillWindow();
    showNotFound = true;
    return true;
  }
  currentRef = VerseRef();
  const VerseRef target = TargetRef();
  // The scan may start inside a line (at a record's start); later lines start
  // after the line feed that ended the line before.
  bool atLineStart = scanFromLineStart;
  scanFromLineStart = false;
  for (int lines = 0; lines < kScanLineLimit; ++lines) {
    StreamPosition lineStart{openTextDb->fileNumber, openTextDb->recordNumber, openTextDb->position};
    int n = ReadTextLine(openTextDb, scanLine, kVerseLineCapacity);
    if (n <= 0) return false;
    const bool readWhole = atLineStart;
    atLineStart = scanLine[n - 1] == '\n';
    if (n < 3) continue;
    bool chapterLine = IsChapterLine(scanLine);
    bool verseTag = IsVerseTagLine(scanLine);
    if (chapterLine || verseTag) {
      const VerseRef before = currentRef;
      ParseMarkerLine(currentRef, scanLine);
      if (readWhole && (currentRef.book != before.book || currentRef.chapter != before.chapter)) {
        RememberChapterStart(currentRef, lineStart, chapterLine);
      }
      bool sameChapter = currentRef.book == target.book && currentRef.chapter == target.chapter;
      bool targetBefore = target.book < currentRef.book ||
                          (target.book == currentRef.book && target.chapter < currentRef.chapter);
      if ((sameChapter && target.verse <= 1) || (targetBefore && !catholicOrder)) {
        if (chapterLine) {
          RefillWindow();
          return true;
        }
        return TakeLineAsTop(scanLine);
      }
      if (chapterLine) continue;
    }
    if (currentRef.book == target.book && currentRef.chapter == target.chapter && target.verse != 0) {
      if (!verseTag) {
        VerseRef parsed = currentRef;
        ParseMarkerLine(parsed, scanLine);
        if (parsed.book != 0) currentRef = parsed;
      }
      if (target.verse <= currentRef.verse) return TakeLineAsTop(scanLine);
    }
  }
  return false;
}

void TakeSearchHitAsTop(const char* line, const VerseRef& ref) {
  if (!openTextDb) return;
  currentRef = ref;
  TakeLineAsTop(line);
}

bool GoToTarget() {
  MessageOnceScope onceEach;
  BeginTextOperation();
  // A verse number too large for a verse is beyond every chapter's end, as a
  // chapter beyond the book is: it never wraps round to a small one.
  if (readerState.CurrVerse > 255) readerState.CurrVerse = 255;
  if (readerState.CurrChapter > 255) readerState.CurrChapter = 255;
  RememberTarget();
  const VerseRef shown = currentRef;
  bool moved = false;
  if ((openTextDb || WordIndexBibleOpen()) && readerState.refHasBook) {
    NormalizeTarget();
    if (readerState.CurrVerse < 1) readerState.CurrVerse = 1;
    redrawRequested = true;
    if (WordIndexBibleOpen()) {
      moved = GoToWordIndexTarget();
      if (moved) placeNotReached = false;
      showNotFound = true;
      return moved;
    }
    int file = 0;
    int record = LookupChapterIndex(readerState.CurrBook, readerState.CurrChapter, &file);
    if (file > 3) file = defaultFileNumber;
    if (record < 0) {
      if (!readerState.startingUp) StopScriptSequencer();
    } else {
      if (record < firstTextRecord) record = firstTextRecord;
      if (SeekKnownChapterStart(readerState.CurrBook, readerState.CurrChapter, file, record)) {
        scanFromLineStart = true;
        moved = ScanForTarget();
      } else if (!GoToRecordStart(openTextDb, file, record)) {
        if (showNotFound) {
          VerseRef target = TargetRef();
          char formatted[64];
          FormatReference(target, false, formatted, sizeof formatted);
          std::wstring text = L"  cannot find verse... ";
          text += NarrowToWide(formatted);
          MessageBox(text, L"Oops", MB_OK);
        }
        currentFileNumber = openTextDb->fileNumber;
      } else {
        moved = ScanForTarget();
      }
      if (!moved) KeepShownPlace(shown);
    }
  }
  if (moved) placeNotReached = false;
  showNotFound = true;
  return moved;
}

namespace {

// The start of the line after a line feed at pos, at most 20 characters. A line
// feed that ends a record stands before the first line of the next record,
// which the walk has just left: `following` holds that record's first bytes.
void LineAfter(int pos, int recordSize, const char* following, char* line) {
  int n = 0;
  int i = pos + 1;
  while (n < 20 && i < recordSize && textBuffer[i] != 0) {
    line[n++] = textBuffer[i];
    if (textBuffer[i++] == '\n') break;
  }
  bool cut = n == 0 || line[n - 1] != '\n';
  if (cut && n < 20 && (i >= recordSize || textBuffer[i] == 0)) {
    for (const char* f = following; *f && n < 20; ++f) line[n++] = *f;
  }
  line[n] = 0;
}

// The first bytes of the loaded record, up to its first line feed.
void RecordStart(char* out) {
  int n = 0;
  while (n < 20 && textBuffer[n] != 0) {
    out[n] = textBuffer[n];
    if (textBuffer[n++] == '\n') break;
  }
  out[n] = 0;
}

}  // namespace

void BackUpToPreviousVerse(int wantedVerse) {
  TextDatabase* db = openTextDb;
  if (!db || !db->loaded) return;
  const int startRecord = db->recordNumber;
  const int startFile = db->fileNumber;
  int recordSize = db->header.recordTextSize;
  if (recordSize < 1 || recordSize > kTextBufferSize) recordSize = kTextBufferSize;
  int pos = db->position;
  int lineStartsAllowed = 7;
  int lineStarts = 0;
  bool seenVerseOne = false;
  bool seenWanted = false;
  char following[24] = {0};
  char line[24];

  for (int budget = 0; budget < kTextBufferSize; ++budget) {
    --pos;
    if (pos < 0) {
      int record = db->recordNumber;
      int file = db->fileNumber;
      if (record <= firstTextRecord && file <= 1) {
        pos = 0;
        break;
      }
      RecordStart(following);
      bool loaded;
      if (record <= firstTextRecord) {
        loaded = LoadTextRecord(db, kTextDbReopenFile, 1);
        ++lineStartsAllowed;
      } else {
        loaded = LoadTextRecord(db, 0, record - 1);
      }
      if (!loaded) {
        LoadTextRecord(db, startFile, startRecord);
        pos = 0;
        break;
      }
      pos = recordSize - 1;
    }
    if (textBuffer[pos] != '\n') continue;
    ++lineStarts;
    LineAfter(pos, recordSize, following, line);
    VerseRef ref;
    ParseMarkerLine(ref, line);
    int verse = ref.verse;
    if (verse == 1) seenVerseOne = true;
    if (verse != 0) {
      if (wantedVerse == 1 && seenVerseOne && verse > 1) break;
      if (verse == wantedVerse) seenWanted = true;
      if (verse == wantedVerse - 1) break;
      if (seenWanted && verse < wantedVerse) break;
    }
    if (lineStarts >= lineStartsAllowed) break;
  }
  db->position = pos < 0 ? 0 : pos;
  db->loaded = true;
}

bool ScrollBackOne() {
  if (!openTextDb) return false;
  if (currentRef.book == 1 && currentRef.chapter == 1 && currentRef.verse == 1) return false;
  if (WordIndexBibleOpen()) return ScrollBackOneWordIndex();
  const VerseSlot& top = verseWindow.slots[0];
  int offset = top.offset;
  int before = offset;
  if (currentRef.verse == 1) {
    if (offset > 40) offset -= 40;
    else if (offset > 4) offset -= 4;
  } else if (offset > 5) {
    offset -= 5;
  }
  if (offset > 40) offset -= 40;
  // Never further back than the top line itself, so the backward walk sees it.
  int lineLength = static_cast<int>(std::strlen(top.text));
  int maxBack = lineLength > 1 ? lineLength - 1 : 0;
  if (before - offset > maxBack) offset = before - maxBack;
  if (!SeekTextPosition(openTextDb, top.file, top.record, offset)) return false;
  BackUpToPreviousVerse(top.verse);
  return true;
}

void ScrollVerses(int n) {
  MessageOnceScope onceEach;
  BeginTextOperation();
  if (n == 0) {
    ComposeWindowText();
    return;
  }
  // A person moving on from the first text shown has chosen that place.
  struct ChosenWhenMoved {
    VerseRef before = SlotRef(verseWindow.slots[0]);
    ~ChosenWhenMoved() {
      if (SlotRef(verseWindow.slots[0]) != before) placeNotReached = false;
    }
  } chosenWhenMoved;
  VerseSlot* slots = verseWindow.slots;
  if (n > 0) {
    if (WindowAtEnd()) return;
    for (int k = 0; k < n; ++k) {
      std::memmove(&slots[0], &slots[1], (kWindowSlots - 1) * sizeof(VerseSlot));
      currentRef = SlotRef(slots[10]);
      if (ReadVerseIntoSlot(11, true) < 0) return;
      currentRef = SlotRef(slots[0]);
    }
    ComposeWindowText();
    return;
  }
  for (int k = 0; k < -n; ++k) {
    currentRef = SlotRef(slots[0]);
    if (slots[0].verse < 1) {
      int verse = slots[1].verse - 1;
      currentRef.verse = static_cast<uint8_t>(verse < 1 ? 1 : verse);
    }
    if (!ScrollBackOne()) {
      if (WordIndexBibleOpen() && k > 0) ComposeWindowText();
      return;
    }
    if (WordIndexBibleOpen()) {
      // The slots have moved down by one.
      if (k + 1 == -n) ComposeWindowText();
      continue;
    }
    if (verseTagStyle && currentRef.verse > 1) {
      const VerseRef from = currentRef;
      readerState.CurrBook = from.book;
      readerState.CurrChapter = from.chapter;
      readerState.CurrVerse = from.verse - 1;
      readerState.refHasBook = 1;
      readerState.refHasChapter = 1;
      GoToTarget();
      if (slots[0].verse == from.verse && from.verse > 2) {
        readerState.CurrBook = from.book;
        readerState.CurrChapter = from.chapter;
        readerState.CurrVerse = from.verse - 2;
        GoToTarget();
      }
      return;
    }
    RefillWindow();
    if (!verseTagStyle && slots[1].verse == 1) {
      // The chapter line was crossed: the top line belongs to the chapter
      // before, which the text names in its own chapter line.
      VerseRef before;
      if (ChapterLineBefore(slots[0], &before)) {
        slots[0].book = before.book;
        slots[0].chapter = before.chapter;
      } else {
        int book = slots[0].book;
        int chapter = slots[0].chapter - 1;
        if (chapter < 1) {
          if (book - 1 >= firstBook) {
            book -= 1;
            chapter = GetChapterCount(book);
          } else {
            chapter = 1;
          }
        }
        slots[0].book = book;
        slots[0].chapter = chapter;
      }
      ResumeAfterWindow();
      currentRef = SlotRef(slots[0]);
    }
  }
}

bool GoToBook(int book) {
  readerState.CurrBook = book;
  readerState.CurrChapter = 1;
  readerState.CurrVerse = 1;
  readerState.refHasBook = 1;
  readerState.refHasChapter = 1;
  NormalizeTarget();
  return GoToTarget();
}

void GoToBookRelative(int n) {
  if (n > 0 && WindowAtEnd()) return;
  GoToBook(currentRef.book + n);
}

void GoToChapterRelative(int n) {
  MessageOnceScope onceEach;
  BeginTextOperation();
  if (!openTextDb) return;
  if (n > 0 && WindowAtEnd()) return;
  readerState.CurrBook = currentRef.book;
  readerState.CurrChapter = currentRef.chapter + n;
  readerState.CurrVerse = 1;
  NormalizeTarget();
  readerState.refHasBook = 1;
  readerState.refHasChapter = 1;
  const VerseRef target = TargetRef();
  for (const VerseSlot& slot : verseWindow.slots) {
    if (SlotRef(slot) == target) {
      GoToTarget();
      return;
    }
  }
  if (n > 0 && WindowFilled()) {
    // The chapter lies ahead: read on after the window instead of looking it
    // up. The move is a go-to like any other for Back.
    RememberTarget();
    const VerseRef shown = currentRef;
    ResumeAfterWindow();
    const char* lastLine = verseWindow.slots[kWindowSlots - 1].text;
    size_t lastLength = std::strlen(lastLine);
    scanFromLineStart = lastLength > 0 && lastLine[lastLength - 1] == '\n';
    if (ScanForTarget()) {
      showNotFound = true;
      placeNotReached = false;
      return;
    }
    KeepShownPlace(shown);
  }
  GoToTarget();  // backward, or past the end of the text where the target wrapped to the start
}

void ComposeWindowText() {
  TagListClear();
  char* text = readerState.ChapterText;
  text[0] = 0;
  int length = 0;
  const bool lineBreaks = readerState.Format == 0 && !verseTagStyle;
  windowAtEndOfText = false;

  for (int i = 0; i < kWindowSlots; ++i) {
    VerseSlot& slot = verseWindow.slots[i];
    slot.appendedLength = 0;
    slot.composedLength = 0;
    if (length >= kComposeSlotLimit) continue;

    const char* line = slot.text;
    if (IsVerseTagLine(line)) {
      const char* close = static_cast<const char*>(std::memchr(line, '>', 21));
      if (close && close - line < 20) line = close + 1;
    }
    composingSlot = i;
    composingVerse = slot.verse;
    int start = length;
    int n = RenderTaggedLine(text, line, 0, kComposeLengthLimit);
    length += n;
    if (i == 0 && n < 3) {
      length = start;
      text[length] = 0;
    }
    if (length > 2) {
      // A word-index verse has no line feed of its own.
      if (WordIndexBibleOpen() && readerState.Format == 0 && length > start && length + 1 < kTextBufferSize) {
        text[length++] = '\n';
        text[length] = 0;
      }
      // Only the line feed that ends this slot's own text is converted.
      if (length > start && text[length - 1] == '\n') {
        bool hasReturn = length - 1 > start && text[length - 2] == '\r';  // the end of the text
        if (lineBreaks) {
          if (!hasReturn && length + 1 < kTextBufferSize) {
            text[length - 1] = '\r';
            text[length++] = '\n';
            text[length] = 0;
          } else if (!hasReturn) {
            text[length - 1] = ' ';
          }
        } else {
          text[length - 1] = ' ';
          if (hasReturn) text[length - 2] = ' ';
        }
      }
    }
    slot.appendedLength = length - start;
    // The line as counted for taps: the text and one character of its break.
    slot.composedLength = slot.appendedLength > 0 ? slot.appendedLength - 1 : 0;

    if (i == 1 && (SlotPastEnd(verseWindow.slots[0]) || SlotPastEnd(verseWindow.slots[1]))) {
      AppendTextMax(text, kChooseVerseNotice, kTextBufferSize);
      length = static_cast<int>(std::strlen(text));
      windowAtEndOfText = true;
      SetViewEndOfText(true);
      break;
    }
  }
  if (!windowAtEndOfText) SetViewEndOfText(false);
  if (documentId == 12 || documentId == 16) TagListEndText();
  RepaintView();
}

bool SlotAtTextOffset(int offset, int* slot, int* offsetWithin) {
  int total = 0;
  for (int i = 0; i < kWindowSlots; ++i) {
    total += verseWindow.slots[i].appendedLength;
    if (total > offset) {
      if (slot) *slot = i;
      if (offsetWithin) *offsetWithin = verseWindow.slots[i].appendedLength - (total - offset);
      return true;
    }
  }
  if (slot) *slot = kWindowSlots;
  if (offsetWithin) *offsetWithin = offset - total;
  return false;
}

bool TappedSlotAt(int position) {
  // position is a character offset into ChapterText (the view takes its header
  // line off first); each slot counts its line and one character of its break.
  int p = position + 1;
  int total = 0;
  for (int i = 0; i < kWindowSlots; ++i) {
    if (verseWindow.slots[i].appendedLength == 0) continue;  // a dropped slot adds nothing
    p -= 1;
    total += verseWindow.slots[i].composedLength;
    if (total >= p) {
      tappedSlot = i;
      tappedOffset = verseWindow.slots[i].composedLength - (total - p);
      return true;
    }
  }
  tappedSlot = kWindowSlots;
  tappedOffset = p - total;
  return false;
}

bool WindowShowsVerse() {
  if ((!openTextDb && !WordIndexBibleOpen()) || placeNotReached) return false;
  const VerseSlot& top = verseWindow.slots[0];
  if (SlotPastEnd(top)) return false;
  constexpr int kLastBook = 84;
  return top.book >= 1 && top.book <= kLastBook && top.chapter >= 1 && top.chapter <= 255 && top.verse >= 1 &&
         top.verse <= 255;
}

void ForgetChapterStarts() { chapterStarts.clear(); }

void ResetVerseWindow() {
  std::memset(&verseWindow, 0, sizeof verseWindow);
  openTextDb = nullptr;
  showNotFound = false;
  redrawRequested = false;
  windowAtEndOfText = false;
  openKindName[0] = 0;
  defaultFileNumber = 1;
  tappedSlot = 0;
  tappedOffset = 0;
  currentRef = VerseRef();
  DbDir[0] = 0;
  bibleOpenedBefore = false;
  placeNotReached = false;
  chapterStarts.clear();
}
