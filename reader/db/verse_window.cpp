#include "reader/db/verse_window.h"
#include "reader/app/reading_context.h"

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
#include "reader/search/word_index.h"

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
// not be read; cleared by the next move that lands. A Bible that simply lacks
// the place (no chapter index entry for it) shows its first verse as a place
// of its own.
bool placeNotReached = false;
// The last go-to failed because the open Bible holds no such book or chapter
// group, not because its text could not be read.
bool targetNotHeld = false;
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

// The first chapter of the book's first chapter index entry (0: none).
int FirstIndexedChapter(int book) {
  const TextDbHeader* header = OpenTextDbHeader();
  if (!header) return 0;
  for (int i = 0; i < kChapterIndexEntries; ++i) {
    if (header->chapterBook[i] == book) return header->chapterFirst[i];
  }
  return 0;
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
    placeNotReached = !targetNotHeld;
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
  // A word-index Bible's reads move the target along (into the next book the
  // text holds, near a book's end): the target stays the place asked for.
  const ReaderState& s = readerState;
  const int book = s.CurrBook, chapter = s.CurrChapter, verse = s.CurrVerse;
  for (VerseSlot& slot : verseWindow.slots) std::memset(slot.text, 0, 100);
  if (ReadVerseIntoSlot(0, true) >= 0) FillFollowingSlots(nullptr);
  if (WordIndexBibleOpen()) {
    readerState.CurrBook = book;
    readerState.CurrChapter = chapter;
    readerState.CurrVerse = verse;
  }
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
  targetNotHeld = false;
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
    if (record > firstTextRecord && readerState.CurrChapter < 10 &&
        FirstIndexedChapter(readerState.CurrBook) > 10) {
      // The index stores, for every group of ten after the first, the record
      // of its first chapter plus one, which a chapter below 10 takes as it
      // is: in a book whose text starts at a later group that is one record
      // past the start of the first chapter the text holds.
      --record;
    }
    if (file > 3) file = defaultFileNumber;
    if (record < 0) {
      targetNotHeld = true;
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

// Reads the text stream backwards a line at a time, from a stream position
// across the earlier records of the file. A line starts after a line feed or
// at the start of the text; a record may begin inside a line.
class LineWalkBack {
 public:
  // The first Previous() gives the line that holds the character before `at`.
  bool Start(const StreamPosition& at) {
    db_ = openTextDb;
    if (!db_ || !SeekTextPosition(db_, at.file, at.record, at.offset)) return false;
    file_ = db_->fileNumber;
    record_ = db_->recordNumber;
    pos_ = db_->position;
    return true;
  }

  // Moves to the start of the line before; false at the start of the text.
  bool Previous() {
    length_ = 0;
    headCount_ = 0;
    char c = 0;
    while (StepBack(&c)) {
      if (c == '\n' && length_ > 0) {
        // The line starts after this line feed.
        ++pos_;
        start_ = {file_, record_, pos_};
        if (pos_ >= ContentEnd()) start_ = {file_, record_ + 1, 0};
        TakeHead();
        return true;
      }
      Count(c);
    }
    if (length_ == 0) return false;
    start_ = {file_, record_, 0};
    TakeHead();
    return true;
  }

  const StreamPosition& LineStart() const { return start_; }
  // The line's first characters (at most 20), terminated.
  const char* Head() const { return head_; }
  // The characters a line read gives for it, its line feed included.
  int Length() const { return length_; }

 private:
  static constexpr int kHead = 20;

  int ContentEnd() const {
    int size = db_->header.recordTextSize;
    if (size < 1 || size > kTextBufferSize) size = kTextBufferSize;
    const void* zero = std::memchr(textBuffer, 0, static_cast<size_t>(size));
    return zero ? static_cast<int>(static_cast<const char*>(zero) - textBuffer) : size;
  }

  bool StepBack(char* c) {
    while (pos_ <= 0) {
      if (record_ <= firstTextRecord) return false;
      if (!LoadTextRecord(db_, 0, record_ - 1)) return false;
      record_ = db_->recordNumber;
      pos_ = ContentEnd();
    }
    *c = textBuffer[--pos_];
    return true;
  }

  // Line reads drop control characters other than carriage return and line feed.
  void Count(char c) {
    unsigned char u = static_cast<unsigned char>(c);
    if (u < 32 && c != '\r' && c != '\n') return;
    ++length_;
    ring_[headCount_++ % kHead] = c;
  }

  // The last characters walked over are the line's first, in reverse.
  void TakeHead() {
    int n = headCount_ < kHead ? headCount_ : kHead;
    for (int i = 0; i < n; ++i) head_[i] = ring_[(headCount_ - 1 - i) % kHead];
    head_[n] = 0;
  }

  TextDatabase* db_ = nullptr;
  int32_t file_ = 0, record_ = 0, pos_ = 0;
  StreamPosition start_{};
  int length_ = 0;
  int headCount_ = 0;
  char ring_[kHead] = {};
  char head_[kHead + 1] = {};
};

// A line the forward read stores in a slot (shorter lines and chapter lines
// it skips).
bool IsSlotLine(const LineWalkBack& walk) { return walk.Length() >= 3 && !IsChapterLine(walk.Head()); }

// The chapter line before `at`, read backwards over at most a chapter's lines.
bool ChapterBefore(const StreamPosition& at, VerseRef* found) {
  LineWalkBack walk;
  if (!walk.Start(at)) return false;
  for (int lines = 0; lines < kScanLineLimit && walk.Previous(); ++lines) {
    if (walk.Length() < 3 || !IsChapterLine(walk.Head())) continue;
    VerseRef ref;
    ParseMarkerLine(ref, walk.Head());
    if (ref.book != 0 && ref.chapter != 0) {
      *found = ref;
      return true;
    }
  }
  return false;
}

// Positions the text stream at the start of the line `count` slot lines
// before slot 0's (or at the first one of the text when fewer lie before it),
// with the current reference in the book and chapter of that line: the
// window refilled from there shows exactly what reading forward from it shows.
// False when no line lies before slot 0.
bool SeekSlotLinesBack(int count) {
  const VerseSlot& top = verseWindow.slots[0];
  LineWalkBack walk;
  if (!walk.Start({top.file, top.record, top.offset}) || !walk.Previous()) return false;
  int found = 0;
  StreamPosition start{};
  // A slot holding a later part of a line too long to read at once: the
  // line's start holds the parts before it.
  if (walk.Length() > static_cast<int>(std::strlen(top.text)) + 1 && IsSlotLine(walk)) {
    found = 1;
    start = walk.LineStart();
  }
  bool chapterCrossed = false, crossedBeforeStart = false;
  while (found < count && walk.Previous()) {
    if (walk.Length() < 3) continue;
    if (IsChapterLine(walk.Head())) {
      chapterCrossed = true;
      continue;
    }
    ++found;
    start = walk.LineStart();
    crossedBeforeStart = chapterCrossed;
  }
  if (found == 0) return false;

  // Plain verse lines name only their verse: the book and chapter are those of
  // the chapter line before them.
  VerseRef ref(top.book, top.chapter, 0);
  if (crossedBeforeStart) {
    VerseRef chapter;
    if (ChapterBefore(start, &chapter)) {
      ref = VerseRef(chapter.book, chapter.chapter, 0);
    } else {
      int book = top.book;
      int previous = top.chapter - 1;
      if (previous < 1) {
        if (book - 1 >= firstBook) {
          book -= 1;
          previous = GetChapterCount(book);
        } else {
          previous = 1;
        }
      }
      ref = VerseRef(book, previous, 0);
    }
  }
  if (!SeekTextPosition(openTextDb, start.file, start.record, start.offset)) return false;
  currentRef = ref;
  return true;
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
  return SeekSlotLinesBack(1);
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
    if (n < kWindowSlots && openTextDb && !WordIndexBibleOpen()) {
      // The slots move up by n at once, and the n lines after the last one
      // are read in below them, each after the line before it.
      std::memmove(&slots[0], &slots[n], (kWindowSlots - n) * sizeof(VerseSlot));
      for (int j = kWindowSlots - n; j < kWindowSlots; ++j) {
        currentRef = SlotRef(slots[j - 1]);
        ReadVerseIntoSlot(j, true);
      }
      currentRef = SlotRef(slots[0]);
      ComposeWindowText();
      return;
    }
    for (int k = 0; k < n; ++k) {
      std::memmove(&slots[0], &slots[1], (kWindowSlots - 1) * sizeof(VerseSlot));
      currentRef = SlotRef(slots[10]);
      if (ReadVerseIntoSlot(11, true) < 0) return;
      currentRef = SlotRef(slots[0]);
    }
    ComposeWindowText();
    return;
  }
  if (!WordIndexBibleOpen()) {
    // Back over the lines themselves, across gaps, chapter lines and records:
    // as many verses as a move forward by the same number passes.
    currentRef = SlotRef(slots[0]);
    if (currentRef.book == 1 && currentRef.chapter == 1 && currentRef.verse == 1) return;
    if (!openTextDb || !SeekSlotLinesBack(-n)) return;
    RefillWindow();
    return;
  }
  for (int k = 0; k < -n; ++k) {
    currentRef = SlotRef(slots[0]);
    if (slots[0].verse < 1) {
      int verse = slots[1].verse - 1;
      currentRef.verse = static_cast<uint8_t>(verse < 1 ? 1 : verse);
    }
    if (!ScrollBackOne()) {
      if (k > 0) ComposeWindowText();
      return;
    }
    // The slots have moved down by one.
    if (k + 1 == -n) ComposeWindowText();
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

TopPlace WindowTopPlace() {
  const VerseSlot& top = verseWindow.slots[0];
  return {SlotRef(top), top.file, top.record, top.offset};
}

namespace {

bool LineTextOpen() { return openTextDb && !WordIndexBibleOpen(); }

// The open text knows which books it holds: a line text by its chapter index,
// a word-index Bible by its book index.
bool HeldBooksKnown() { return LineTextOpen() || WordIndexBibleOpen(); }

// The open text holds the book.
bool TextHoldsBook(int book) {
  if (book < 1 || book > 255) return false;
  if (WordIndexBibleOpen()) return BookIndexRecord(book, 1) >= 0;
  return LookupChapterIndex(book, 1, nullptr) >= 0;
}

// The nearest book from `book` on (step 1) or back (step -1) that the open
// text holds; 0 when there is none.
int NearestHeldBook(int book, int step) {
  constexpr int kLastBook = 84;
  for (int b = book; b >= 1 && b <= kLastBook; b += step) {
    if (TextHoldsBook(b)) return b;
  }
  return 0;
}

void SetTarget(int book, int chapter, int verse) {
  readerState.CurrBook = book;
  readerState.CurrChapter = chapter;
  readerState.CurrVerse = verse;
  readerState.refHasBook = 1;
  readerState.refHasChapter = 1;
}

// A go-to on the way to a place: the recent places behind Back keep only the
// place finally reached.
bool GoToOnTheWay(int book, int chapter, int verse) {
  VerseRef recent[4];
  std::memcpy(recent, readerState.RecentRefs, sizeof recent);
  SetTarget(book, chapter, verse);
  bool moved = GoToTarget();
  std::memcpy(readerState.RecentRefs, recent, sizeof recent);
  return moved;
}

bool ChapterBeforeRef(const VerseRef& a, const VerseRef& b) {
  return a.book < b.book || (a.book == b.book && a.chapter < b.chapter);
}

// The chapter the text holds before `from`'s, read from the text itself: the
// chapter of the line before the first line of `from`'s chapter. False when
// `from`'s chapter is the first of the text.
bool HeldChapterBefore(const VerseRef& from, VerseRef* before) {
  GoToOnTheWay(from.book, from.chapter, 1);
  if (WordIndexBibleOpen()) {
    if (!ScrollBackOneWordIndex()) return false;
  } else {
    if (!SeekSlotLinesBack(1)) return false;
    RefillWindow();
  }
  *before = SlotRef(verseWindow.slots[0]);
  return ChapterBeforeRef(*before, from);
}

}  // namespace

bool GoToBookRelative(int n) {
  if (n > 0 && WindowAtEnd()) return false;
  const TopPlace before = WindowTopPlace();
  int book = currentRef.book + n;
  if (HeldBooksKnown() && n != 0 && !TextHoldsBook(book)) {
    // The nearest book held in the direction of the move; past the last one
    // the text's first book, as a step past the last book is.
    int held = NearestHeldBook(book, n > 0 ? 1 : -1);
    book = held ? held : NearestHeldBook(1, 1);
  }
  GoToBook(book);
  return WindowTopPlace() != before;
}

bool GoToChapterRelative(int n) {
  MessageOnceScope onceEach;
  BeginTextOperation();
  if (!openTextDb) return false;
  if (n > 0 && WindowAtEnd()) return false;
  const TopPlace before = WindowTopPlace();
  const VerseRef from = currentRef;
  SetTarget(from.book, from.chapter + n, 1);
  NormalizeTarget();
  readerState.refHasBook = 1;
  readerState.refHasChapter = 1;
  if (HeldBooksKnown() && n != 0 && !TextHoldsBook(readerState.CurrBook)) {
    // A book the text lacks: the nearest one it holds, entered at its first
    // chapter going forward and at its last going back.
    int held = NearestHeldBook(readerState.CurrBook, n > 0 ? 1 : -1);
    if (held) SetTarget(held, n > 0 ? 1 : GetChapterCount(held), 1);
    else SetTarget(NearestHeldBook(1, 1), 1, 1);
  }
  const VerseRef target = TargetRef();
  bool inWindow = false;
  for (const VerseSlot& slot : verseWindow.slots) inWindow = inWindow || SlotRef(slot) == target;
  if (inWindow) {
    GoToTarget();
  } else if (n > 0 && LineTextOpen() && WindowFilled() && ChapterBeforeRef(from, target)) {
    // The chapter lies ahead: read on from the window's top line instead of
    // looking it up (the window may already show the chapter line). The move
    // is a go-to like any other for Back.
    RememberTarget();
    const VerseRef shown = currentRef;
    const VerseSlot& top = verseWindow.slots[0];
    size_t topLength = std::strlen(top.text);
    if (SeekTextPosition(openTextDb, top.file, top.record, top.offset)) {
      scanFromLineStart = topLength > 0 && top.text[topLength - 1] == '\n';
      if (ScanForTarget()) {
        showNotFound = true;
        placeNotReached = false;
        return WindowTopPlace() != before;
      }
    }
    KeepShownPlace(shown);
    GoToTarget();
  } else {
    VerseRef recent[4];
    std::memcpy(recent, readerState.RecentRefs, sizeof recent);
    GoToTarget();  // backward, or past the end of the text where the target wrapped to the start
    const VerseSlot& top = verseWindow.slots[0];
    bool landed = top.book == target.book && top.chapter == target.chapter;
    if (n < 0 && HeldBooksKnown() && (!landed || WindowTopPlace() == before)) {
      // Back leads only to places reached.
      std::memcpy(readerState.RecentRefs, recent, sizeof recent);
      // The text lacks the chapter asked for (it then shows the chapter that
      // follows it, or stays): step back chapter by chapter through what the
      // text holds.
      VerseRef chapter = from;
      for (int k = 0; k < -n; ++k) {
        VerseRef previous;
        if (!HeldChapterBefore(chapter, &previous)) break;
        chapter = previous;
      }
      if (ChapterBeforeRef(chapter, from)) {
        SetTarget(chapter.book, chapter.chapter, 1);
        GoToTarget();
      } else {
        GoToOnTheWay(before.ref.book, before.ref.chapter, before.ref.verse);
      }
    }
  }
  return WindowTopPlace() != before;
}

int windowTextDeferrals = 0;
bool windowTextWaiting = false;

WindowTextDeferral::WindowTextDeferral() { ++windowTextDeferrals; }

WindowTextDeferral::~WindowTextDeferral() {
  if (--windowTextDeferrals > 0 || !windowTextWaiting) return;
  windowTextWaiting = false;
  ComposeWindowText();
}

void ComposeWindowText() {
  if (windowTextDeferrals > 0) {
    windowTextWaiting = true;
    return;
  }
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

bool BibleHoldsBook(int book) {
  if (WordIndexBibleOpen()) return book >= 1 && LoadWordDictionary(currentDbName, false) && BookIndexRecord(book, 1) >= 0;
  return openTextDb && TextHoldsBook(book);
}

bool BibleHoldsBooksAbove66() {
  constexpr int kLastBook = 84;
  for (int book = 67; book <= kLastBook; ++book) {
    if (BibleHoldsBook(book)) return true;
  }
  return false;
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
  targetNotHeld = false;
  chapterStarts.clear();
}

namespace {
struct VerseWindowState {
  VerseWindow verseWindow{};
  TextDatabase* openTextDb = nullptr;
  bool showNotFound = false, redrawRequested = false, windowAtEndOfText = false;
  char openKindName[64] = {};
  int defaultFileNumber = 1, tappedSlot = 0, tappedOffset = 0;
  VerseRef currentRef;
  char DbDir[262] = {};
  bool bibleOpenedBefore = false, placeNotReached = false, targetNotHeld = false, scanFromLineStart = false;
  std::unordered_map<uint32_t, StreamPosition> chapterStarts;
};
}  // namespace

void SwapVerseWindowReadingState(ReadingStateSlot& slot) {
  VerseWindowState& s = slot.Get<VerseWindowState>();
  // Slot by slot: a slot's text is read up to its terminator only.
  for (int i = 0; i < kWindowSlots; ++i) {
    VerseSlot& a = verseWindow.slots[i];
    VerseSlot& b = s.verseWindow.slots[i];
    SwapText(a.text, b.text);
    std::swap(a.book, b.book);
    std::swap(a.chapter, b.chapter);
    std::swap(a.verse, b.verse);
    std::swap(a.file, b.file);
    std::swap(a.record, b.record);
    std::swap(a.offset, b.offset);
    std::swap(a.appendedLength, b.appendedLength);
    std::swap(a.composedLength, b.composedLength);
  }
  std::swap(openTextDb, s.openTextDb);
  std::swap(showNotFound, s.showNotFound);
  std::swap(redrawRequested, s.redrawRequested);
  std::swap(windowAtEndOfText, s.windowAtEndOfText);
  SwapText(openKindName, s.openKindName);
  std::swap(defaultFileNumber, s.defaultFileNumber);
  std::swap(tappedSlot, s.tappedSlot);
  std::swap(tappedOffset, s.tappedOffset);
  std::swap(currentRef, s.currentRef);
  SwapText(DbDir, s.DbDir);
  std::swap(bibleOpenedBefore, s.bibleOpenedBefore);
  std::swap(placeNotReached, s.placeNotReached);
  std::swap(targetNotHeld, s.targetNotHeld);
  std::swap(scanFromLineStart, s.scanFromLineStart);
  chapterStarts.swap(s.chapterStarts);
}
