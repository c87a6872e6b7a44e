// Searching the open Bible. A line-format Bible is read on from the reading
// position, one line at a time, up to 34,996 lines a Find Next; a hit becomes
// the window's top line. A word-index Bible is searched by word id: the search
// words are looked up in the word dictionary once, then each book's token
// records are scanned for those ids.
#include "reader/search/search_engine.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#include <iterator>
#include <memory>
#include <utility>

#include "platform/msgbox.h"
#include "reader/app/reader_state.h"
#include "reader/app/text_utils.h"
#include "reader/db/record_cache.h"
#include "reader/db/text_db.h"
#include "reader/db/verse_window.h"
#include "reader/db/word_index_window.h"
#include "reader/lang/script_kind.h"
#include "reader/nav/target.h"
#include "reader/refs/verse_ref.h"
#include "reader/search/word_index.h"

uint8_t searchFound = 0;
uint8_t searchRangeStarted = 0;

namespace {

constexpr int kLineCopySize = kVerseLineSize + 2;

// MatchLine for a line of known length (at most kLineCopySize - 1 counts).
bool MatchLineOfLength(const char* line, size_t length);
constexpr int kIndexedWordSlots = 10;
constexpr int kResultTokenBytes = 16;
constexpr int kLeadingBlankLimit = 200;
constexpr const char kTooManyResults[] = "-- too many results -- not all shown --";

// The working copy and, for the word modes, its words.
char workingCopy[kWorkingCopyLength + 1];
char searchWords[kMaxSearchWords][kSearchWordLength + 1];
int searchWordCount = 0;
bool removeGreekMarks = false;
// For Ignore Punctuation and the word modes: the bytes a line must hold (in
// either case where they are letters) to match, the rarest of each search
// word (of the working copy in Ignore Punctuation), for the mode they were
// prepared for. Matching only drops bytes and upper-cases letters, so a
// line without them cannot match.
struct LineGuides {
  int mode = -1;
  int count = 0;
  unsigned char bytes[kMaxSearchWords] = {};
};
LineGuides lineGuides;
// The range's first book as it was at the last Find: a search that ends
// without a hit goes back there.
int findFirstBook = 1;

// Indexed-engine state: per word a found flag and up to two ids (the first
// spelling found and the last further one).
struct IndexedWord {
  bool found = false;
  uint32_t firstId = 0, secondId = 0;
  int length = 0;
  char text[kWorkingCopyLength + 1] = {};
};
IndexedWord indexedWords[kIndexedWordSlots];
int indexedWordCount = 0;
bool singleId = false;

std::vector<std::string> resultLines;
SearchProgressHook progressHook = nullptr;

char UpperAscii(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

void UpperCase(char* text) {
  for (; *text; ++text) *text = UpperAscii(*text);
}

template <typename Drop>
void RemoveWhere(char* text, Drop drop) {
  char* out = text;
  for (const char* in = text; *in; ++in) {
    if (!drop(*in)) *out++ = *in;
  }
  *out = 0;
}

void RemovePunctuation(char* text) { RemoveWhere(text, IsSearchPunctuation); }
void RemoveGreekMarks(char* text) { RemoveWhere(text, IsGreekMarkCharacter); }

// Splits text at blanks into `words` (at most kMaxSearchWords, each cut to
// kSearchWordLength); empty pieces are no words.
template <size_t N>
int SplitWords(const char* text, char (&words)[N][kSearchWordLength + 1]) {
  int count = 0;
  const char* p = text;
  while (*p && count < static_cast<int>(N)) {
    while (*p == ' ') ++p;
    if (!*p) break;
    int n = 0;
    while (p[n] && p[n] != ' ') ++n;
    int keep = n < kSearchWordLength ? n : kSearchWordLength;
    std::memcpy(words[count], p, keep);
    words[count][keep] = 0;
    ++count;
    p += n;
  }
  return count;
}

bool HeldBook(int book) { return LookupChapterIndex(book, 1, nullptr) >= 0; }

// The first book of first..last that the open Bible holds, or 0.
int FirstHeldBook(int first, int last) {
  for (int book = first; book <= last; ++book) {
    if (HeldBook(book)) return book;
  }
  return 0;
}

void SetTargetToHit(VerseRef hit) {
  readerState.CurrBook = hit.book;
  readerState.CurrChapter = hit.chapter;
  readerState.CurrVerse = hit.verse;
  readerState.refHasBook = 1;
  readerState.refHasChapter = 1;
  readerState.HighlightFind = 1;
}

void SetShown(VerseRef ref) {
  readerState.ShownBook = ref.book;
  readerState.ShownChapter = ref.chapter;
  readerState.ShownVerse = ref.verse;
}

void ReportProgress(int book) {
  if (!progressHook) return;
  char title[80];
  CopyText(title, "looking in: ");
  AppendTextMax(title, GetBookLongName(book), sizeof title - 1);
  progressHook(title);
}

// ---- The sequential engine ---------------------------------------------------

// The scan reads on record after record: they are decoded ahead, on the
// second core, up to the start of the book after the range's last.
// Where the range's reading ends: the index record of the first book after
// it that the Bible holds (-1: none). Every Find Next asks; it is looked up
// once per Bible and range. (Were it stale, only the read-ahead's reach
// would differ, not what is read.)
struct RangeEnd {
  std::string path;
  int lastBook = 0;
  int lastTextRecord = 0;
  int record = -1;
};
RangeEnd rangeEnd;

int RangeEndRecord(const TextDatabase* db, int lastBook) {
  if (rangeEnd.lastBook != lastBook || rangeEnd.lastTextRecord != db->header.lastTextRecord ||
      rangeEnd.path != db->path) {
    rangeEnd = RangeEnd{db->path, lastBook, db->header.lastTextRecord, -1};
    for (int book = lastBook + 1; book <= 84; ++book) {
      int record = LookupChapterIndex(book, 1, nullptr);
      if (record < 0) continue;
      rangeEnd.record = record;
      break;
    }
  }
  return rangeEnd.record;
}

void StartReadingAhead(int lastBook) {
  const TextDatabase* db = openTextDb;
  if (!db || !db->loaded) return;
  int lastRecord = db->header.lastTextRecord;
  const int record = RangeEndRecord(db, lastBook);
  if (record >= 0 && record >= db->recordNumber && record < lastRecord) lastRecord = record;
  StartRecordReadAhead(db->path, dbCompression, db->header, db->recordNumber + 1, lastRecord);
}

// An Exact Match for one character (and an empty text) searches for
// "Jesus"; the other modes search for the character itself, on this and every
// later Find Next.
void TakeTextFindNextLooksFor() {
  ReaderState& s = readerState;
  const size_t textLength = std::strlen(s.FindText);
  if (textLength == 0 || (textLength < 2 && s.FindMode == kFindExact)) CopyText(s.FindText, "Jesus");
}

bool FindNextSequential() {
  ReaderState& s = readerState;
  searchFound = 0;
  if (!openTextDb) {
    s.InSearchFind = 0;
    return false;
  }
  if (SetTargetFromText(s.FindText)) {
    s.InSearchFind = 0;
    searchFound = GoToTarget() ? 1 : 0;
    return searchFound != 0;
  }
  PrepareSequentialSearch();
  TakeTextFindNextLooksFor();

  // The lines on display first: the top line only right after Find.
  char line[kLineCopySize];
  for (int i = searchRangeStarted ? 0 : 1; i < kWindowSlots; ++i) {
    const VerseSlot& slot = verseWindow.slots[i];
    if (slot.book == 0 || std::strlen(slot.text) < 3) continue;
    CopyTextMax(line, slot.text, sizeof line - 1);
    if (!MatchLine(line)) continue;
    VerseRef hit(slot.book, slot.chapter, slot.verse);
    ScrollVerses(i);
    searchRangeStarted = 0;
    s.InSearchFind = 0;  // the search is over, whichever way it found the hit
    SetTargetToHit(hit);
    SetShown(hit);
    return true;
  }

  int first = 1, last = 66;
  SearchRange(&first, &last);
  StartReadingAhead(last);
  const VerseSlot& lastSlot = verseWindow.slots[kWindowSlots - 1];
  VerseRef shown(lastSlot.book, lastSlot.chapter, lastSlot.verse);
  s.InSearchFind = 1;
  VerseRef start;
  bool startSeen = false, away = false, lastBookSeen = false;
  for (int lines = 0; lines < kSequentialLineLimit; ++lines) {
    int n = ReadTextLine(openTextDb, line, kVerseLineCapacity);
    if (n <= 0) break;
    if (n < 3) continue;
    bool chapterLine = line[0] == 'b' && line[1] == 'b';
    bool verseTag = line[0] == '<' && line[1] == 'v';
    if (chapterLine || verseTag) {
      VerseRef before = shown;
      ParseMarkerLine(shown, line);
      SetShown(shown);
      if ((shown.book != before.book || shown.chapter != before.chapter) &&
          (shown.chapter == 1 || shown.chapter % 10 == 0)) {
        ReportProgress(shown.book);
      }
      if (!startSeen) {
        start = shown;
        startSeen = true;
      } else if (shown.book != start.book || shown.chapter != start.chapter) {
        away = true;
      }
      if (searchRangeStarted && lastBookSeen && shown.book != last) break;
      if (shown.book == last) lastBookSeen = true;
      if (away && shown.book == start.book && shown.chapter == start.chapter) break;  // wrapped round
      if (chapterLine) continue;
    }
    if (searchRangeStarted) {
      if (shown.book < first) continue;
      if (shown.book > last) break;
    }
    if (!MatchLineOfLength(line, std::min<size_t>(static_cast<size_t>(n), kLineCopySize - 1))) continue;
    if (!verseTag) {
      VerseRef parsed = shown;
      ParseMarkerLine(parsed, line);
      if (parsed.book != 0) shown = parsed;
    }
    TakeSearchHitAsTop(line, shown);
    s.InSearchFind = 0;
    searchRangeStarted = 0;
    SetTargetToHit(shown);
    SetShown(shown);
    return true;
  }
  s.InSearchFind = 0;
  if (int book = FirstHeldBook(findFirstBook, 255)) GoToBook(book);
  searchRangeStarted = 0;
  return false;
}

// ---- Listing a line-format Bible ---------------------------------------------

// The verse text of a line as the results list shows it: tags and the verse
// label dropped, line ends removed, runs of blanks made one.
std::string ListedVerseText(const char* line) {
  std::string text;
  for (const char* p = line; *p; ++p) {
    if (*p == '<') {
      const char* close = std::strchr(p, '>');
      if (close) {
        // A tag between two words leaves them apart.
        const bool wordBefore = !text.empty() && text.back() != ' ';
        if (wordBefore && std::isalnum(static_cast<unsigned char>(close[1]))) text += ' ';
        p = close;
        continue;
      }
    }
    char c = *p == '\t' ? ' ' : *p;
    if (c == '\r' || c == '\n') continue;
    if (c == ' ' && (text.empty() || text.back() == ' ')) continue;
    text += c;
  }
  // The label: "16 " or "3:1 ".
  size_t i = 0;
  while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i]))) ++i;
  if (i > 0 && i < text.size() && text[i] == ':') {
    ++i;
    while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i]))) ++i;
  }
  if (i > 0 && (i == text.size() || text[i] == ' ')) text.erase(0, i < text.size() ? i + 1 : i);
  while (!text.empty() && text.back() == ' ') text.pop_back();
  return text;
}

// The result line of a line-format hit, built as a word-index list builds
// its lines: the reference in full form and "..", then the words of the
// verse (from the word the hit is in, in Exact Match), each with a blank
// after it, for at most kResultWords words; a verse that ends before that
// goes on into the verses after it, each after its running reference and
// "..". A word that would make the line kResultLineSize characters long
// ends it.
class LineResult {
 public:
  LineResult(const VerseRef& hit, const char* line) {
    VerseRefText ref(hit.book, hit.chapter, hit.verse);
    text_ = FormatReferenceCompact(ref, 2);
    text_ += "..";
    std::string verse = ListedVerseText(line);
    if (readerState.FindMode == kFindExact && readerState.FindText[0]) {
      size_t at = verse.find(readerState.FindText);
      if (at != std::string::npos) {
        while (at > 0 && verse[at - 1] != ' ') --at;
        verse.erase(0, at);
      }
    }
    AddWords(verse);
  }

  // The verse after the last one taken, while the line has room for it.
  void Continue(const VerseRef& next, const char* line) {
    if (!Open()) return;
    VerseRefText ref(next.book, next.chapter, next.verse);
    const char* label = FormatReferenceCompact(ref, 1);
    if (text_.size() + std::strlen(label) + 2 >= kResultLineSize) {
      full_ = true;
      return;
    }
    text_ += label;
    text_ += "..";
    AddWords(ListedVerseText(line));
  }

  bool Open() const { return !full_ && words_ < kResultWords; }
  const std::string& Text() const { return text_; }

 private:
  static constexpr int kResultWords = 16;

  void AddWords(const std::string& verse) {
    size_t p = 0;
    while (Open() && p < verse.size()) {
      size_t end = verse.find(' ', p);
      if (end == std::string::npos) end = verse.size();
      const size_t length = end - p;
      if (length > 0) {
        if (text_.size() + length + 1 >= kResultLineSize) {
          full_ = true;
          return;
        }
        text_.append(verse, p, length);
        text_ += ' ';
        ++words_;
      }
      p = end + 1;
    }
  }

  std::string text_;
  int words_ = 0;
  bool full_ = false;
};

// Keeps what a listing moves: the window, the reading position and the
// reader's place and target, put back as they were when it ends.
class WindowKeeper {
 public:
  WindowKeeper() : window_(std::make_unique<VerseWindow>(verseWindow)) {
    const ReaderState& s = readerState;
    ref_ = currentRef;
    shown_ = VerseRef(s.ShownBook, s.ShownChapter, s.ShownVerse);
    target_ = VerseRef(s.CurrBook, s.CurrChapter, s.CurrVerse);
    flags_[0] = s.refHasBook;
    flags_[1] = s.refHasChapter;
    flags_[2] = s.refHasVerse;
    std::memcpy(recent_, s.RecentRefs, sizeof recent_);
    inSearchFind_ = s.InSearchFind;
    highlight_ = s.HighlightFind;
    atEnd_ = windowAtEndOfText;
    if (openTextDb) {
      loaded_ = openTextDb->loaded;
      file_ = openTextDb->fileNumber;
      record_ = openTextDb->recordNumber;
      position_ = openTextDb->position;
    }
  }
  ~WindowKeeper() {
    ReaderState& s = readerState;
    verseWindow = *window_;
    currentRef = ref_;
    s.ShownBook = shown_.book;
    s.ShownChapter = shown_.chapter;
    s.ShownVerse = shown_.verse;
    s.CurrBook = target_.book;
    s.CurrChapter = target_.chapter;
    s.CurrVerse = target_.verse;
    s.refHasBook = flags_[0];
    s.refHasChapter = flags_[1];
    s.refHasVerse = flags_[2];
    std::memcpy(s.RecentRefs, recent_, sizeof recent_);
    s.InSearchFind = inSearchFind_;
    s.HighlightFind = highlight_;
    windowAtEndOfText = atEnd_;
    if (openTextDb) {
      if (loaded_) SeekTextPosition(openTextDb, file_, record_, position_);
      else openTextDb->loaded = false;
    }
    // The view text and its tags as they were.
    ComposeWindowText();
  }
  WindowKeeper(const WindowKeeper&) = delete;
  WindowKeeper& operator=(const WindowKeeper&) = delete;

 private:
  std::unique_ptr<VerseWindow> window_;
  VerseRef ref_, shown_, target_;
  int32_t flags_[3] = {};
  VerseRef recent_[4];
  int32_t inSearchFind_ = 0;
  uint8_t highlight_ = 0;
  bool atEnd_ = false;
  bool loaded_ = false;
  int32_t file_ = 0, record_ = 0, position_ = 0;
};

// ---- The indexed engine ------------------------------------------------------

// Folds the letters of code page 1252 for a comparison that ignores case.
unsigned char FoldCase(unsigned char c) {
  if (c >= 'a' && c <= 'z') return static_cast<unsigned char>(c - 32);
  if (c >= 0xE0 && c <= 0xFE && c != 0xF7) return static_cast<unsigned char>(c - 32);
  return c;
}

bool SameText(const char* a, int aLength, const char* b, int bLength, bool ignoreCase) {
  if (aLength != bLength) return false;
  for (int i = 0; i < aLength; ++i) {
    unsigned char x = static_cast<unsigned char>(a[i]), y = static_cast<unsigned char>(b[i]);
    if (ignoreCase ? FoldCase(x) != FoldCase(y) : x != y) return false;
  }
  return true;
}

void ExpandInto(const WordDictionary& d, uint8_t code, char* out, int* n) {
  auto put = [&](char c) {
    if (c != 0) out[(*n)++] = c;
  };
  if (d.digramCount > 0 && code >= 1 && code <= d.digramCount) {
    put(d.digrams[code - 1][0]);
    put(d.digrams[code - 1][1]);
  } else {
    put(static_cast<char>(code));
  }
}

// The stored word at offset, decoded, without the blank a shown word gets.
int StoredWord(const WordDictionary& d, const WordDictionaryPart& part, size_t at, char* out) {
  int n = 0;
  ExpandInto(d, static_cast<uint8_t>(part.buffer[at] - d.firstLetterBias), out, &n);
  for (size_t i = at + 1, taken = 0; i < part.size && part.buffer[i] < 0x80 && taken < kMaxWordContinuation;
       ++i, ++taken) {
    ExpandInto(d, part.buffer[i], out, &n);
  }
  out[n] = 0;
  return n;
}

// The first character the stored word at offset decodes to (0 when its
// first code gives none).
char FirstStoredCharacter(const WordDictionary& d, const WordDictionaryPart& part, size_t at) {
  uint8_t code = static_cast<uint8_t>(part.buffer[at] - d.firstLetterBias);
  if (d.digramCount > 0 && code >= 1 && code <= d.digramCount) return d.digrams[code - 1][0];
  return static_cast<char>(code);
}

void ShowNotInBible(const char* word) {
  MessageBox(NarrowToWide(word), L"Word(s) with this search criteria not in this Bible version: '", MB_OK);
}

void TakeId(IndexedWord& w, uint32_t id) {
  w.found = true;
  if (w.firstId == 0) w.firstId = id;
  else w.secondId = id;
}

// Whether a token is a hit; updates the seen flags of the All Words mode.
bool TokenHits(uint32_t id, bool* seen) {
  if (singleId) return id == indexedWords[0].firstId;
  bool any = false;
  for (int i = 0; i < indexedWordCount; ++i) {
    const IndexedWord& w = indexedWords[i];
    if (!w.found) continue;
    if (id == w.firstId || (w.secondId != 0 && id == w.secondId)) {
      seen[i] = true;
      any = true;
    }
  }
  if (readerState.FindMode != kFindAllWords) return any;
  if (!any) return false;
  for (int i = 0; i < indexedWordCount; ++i) {
    if (!seen[i]) return false;
  }
  return true;
}

// Reads one token at p; false at the end of the record. A first byte 0x80 or
// more followed by 0x00 counts as nothing (id 0).
bool ReadToken(const uint8_t* record, size_t size, size_t* p, uint32_t* id) {
  if (*p >= size) return false;
  uint8_t b = record[*p];
  if (b < 0x80) {
    *id = b;
    ++*p;
    return true;
  }
  if (*p + 1 >= size) return false;
  if (record[*p + 1] == 0) {
    *id = 0;
    ++*p;
    return true;
  }
  *id = b * 256u + record[*p + 1];
  *p += 2;
  return true;
}

// The ids a search looks for. As bytes, a one-byte id is its own byte, a
// two-byte id its high byte (0x80 or more) then its low byte.
struct HitBytes {
  uint32_t ids[2 * kIndexedWordSlots] = {};
  int count = 0;
};

HitBytes SearchedTokenBytes() {
  HitBytes hits;
  auto add = [&](uint32_t id) {
    if (id == 0 || hits.count == static_cast<int>(std::size(hits.ids))) return;
    for (int i = 0; i < hits.count; ++i) {
      if (hits.ids[i] == id) return;
    }
    hits.ids[hits.count++] = id;
  };
  if (singleId) {
    add(indexedWords[0].firstId);
  } else {
    for (int i = 0; i < indexedWordCount; ++i) {
      if (!indexedWords[i].found) continue;
      add(indexedWords[i].firstId);
      add(indexedWords[i].secondId);
    }
  }
  return hits;
}

// Where the verse whose tokens start at p ends: the next zero byte, which
// opens the next marker (a token has no zero byte, and the zero after a
// two-byte token's first byte opens a marker too), or the record's end.
size_t VerseEnd(const uint8_t* record, size_t size, size_t p) {
  if (p >= size) return size;
  const void* zero = std::memchr(record + p, 0, size - p);
  return zero ? static_cast<size_t>(static_cast<const uint8_t*>(zero) - record) : size;
}

// The first place from p on where the bytes high, low stand side by side, or
// size. Sixteen places at a time where SSE2 is at hand.
size_t NextPairAt(const uint8_t* record, size_t size, size_t p, uint8_t high, uint8_t low) {
  size_t i = p;
#if defined(__SSE2__)
  const __m128i highs = _mm_set1_epi8(static_cast<char>(high));
  const __m128i lows = _mm_set1_epi8(static_cast<char>(low));
  for (; i + 17 <= size; i += 16) {
    __m128i here = _mm_loadu_si128(reinterpret_cast<const __m128i*>(record + i));
    __m128i next = _mm_loadu_si128(reinterpret_cast<const __m128i*>(record + i + 1));
    int mask = _mm_movemask_epi8(_mm_and_si128(_mm_cmpeq_epi8(here, highs), _mm_cmpeq_epi8(next, lows)));
    if (mask != 0) return i + static_cast<size_t>(__builtin_ctz(static_cast<unsigned>(mask)));
  }
#endif
  for (; i + 1 < size; ++i) {
    if (record[i] == high && record[i + 1] == low) return i;
  }
  return size;
}

// The first place from p on where the bytes of the token of id stand (also
// where no token starts: such a verse is read token by token to be sure), or
// size when there is none.
size_t NextPlaceOf(uint32_t id, const uint8_t* record, size_t size, size_t p) {
  if (p >= size) return size;
  const void* found = nullptr;
  if (id < 0x80) {
    found = std::memchr(record + p, static_cast<int>(id), size - p);
  } else {
    return NextPairAt(record, size, p, static_cast<uint8_t>(id >> 8), static_cast<uint8_t>(id & 0xFF));
  }
  return found ? static_cast<size_t>(static_cast<const uint8_t*>(found) - record) : size;
}

// At most this many searched tokens are looked for in one pass over a record
// (a word in two spellings, two to four words); more, each on its own.
constexpr int kTokensInOnePass = 4;

#if defined(__SSE2__)
// NextPlaceOfAny's pass over sixteen places at a time, for N tokens (N known
// when compiled, so that their bytes stay in registers; fewer tokens repeat
// the first). Returns the place found, or where it stopped (*found false):
// the last places are left to the caller.
template <int N>
size_t NextPlaceOfAnyBlocks(const uint32_t* ids, int count, const uint8_t* record, size_t size, size_t i,
                            bool* found) {
  // A one-byte id takes any byte after it: its "low" comparison is all ones.
  __m128i highs[N], lows[N], anyLow[N];
  for (int k = 0; k < N; ++k) {
    const uint32_t id = ids[k < count ? k : 0];
    highs[k] = _mm_set1_epi8(static_cast<char>(id < 0x80 ? id : id >> 8));
    lows[k] = _mm_set1_epi8(static_cast<char>(id & 0xFF));
    anyLow[k] = id < 0x80 ? _mm_set1_epi8(-1) : _mm_setzero_si128();
  }
  for (; i + 17 <= size; i += 16) {
    __m128i here = _mm_loadu_si128(reinterpret_cast<const __m128i*>(record + i));
    __m128i next = _mm_loadu_si128(reinterpret_cast<const __m128i*>(record + i + 1));
    __m128i any = _mm_setzero_si128();
    for (int k = 0; k < N; ++k) {
      __m128i low = _mm_or_si128(_mm_cmpeq_epi8(next, lows[k]), anyLow[k]);
      any = _mm_or_si128(any, _mm_and_si128(_mm_cmpeq_epi8(here, highs[k]), low));
    }
    int mask = _mm_movemask_epi8(any);
    if (mask != 0) {
      *found = true;
      return i + static_cast<size_t>(__builtin_ctz(static_cast<unsigned>(mask)));
    }
  }
  *found = false;
  return i;
}
#endif

// The first place from p on where the bytes of any of the searched tokens
// stand (at most kTokensInOnePass of them), or size when there is none: one
// pass over the record for all of them.
size_t NextPlaceOfAny(const HitBytes& hits, const uint8_t* record, size_t size, size_t p) {
  if (hits.count == 0 || p >= size) return size;
  if (hits.count == 1) return NextPlaceOf(hits.ids[0], record, size, p);
  size_t i = p;
#if defined(__SSE2__)
  bool found = false;
  i = hits.count == 2 ? NextPlaceOfAnyBlocks<2>(hits.ids, hits.count, record, size, p, &found)
                      : NextPlaceOfAnyBlocks<kTokensInOnePass>(hits.ids, hits.count, record, size, p, &found);
  if (found) return i;
#endif
  for (; i < size; ++i) {
    for (int k = 0; k < hits.count; ++k) {
      const uint32_t id = hits.ids[k];
      if (id < 0x80 ? record[i] == id
                    : i + 1 < size && record[i] == (id >> 8) && record[i + 1] == (id & 0xFF)) {
        return i;
      }
    }
  }
  return size;
}

// Where each searched token's bytes stand next in a record, looked for
// again once reading has passed them; up to kTokensInOnePass tokens are
// looked for together, as one (the first place of any of them).
struct PossibleHits {
  size_t next[2 * kIndexedWordSlots] = {};
  bool looked[2 * kIndexedWordSlots] = {};
};

// Verses whose tokens hold no searched token's bytes are passed over. p is
// where a verse's tokens start; returns where reading goes on: p itself when
// the next possible hit lies in this verse, else the marker of the verse that
// holds it (the last zero byte before it, when no zero stands in the three
// bytes before that one, which could make it part of a marker), or the end
// of the record when none follows. In doubt, one verse at a time.
size_t SkipVersesWithoutHit(const HitBytes& hits, PossibleHits& possible, const uint8_t* record, size_t size,
                            size_t p) {
  size_t next = size;
  if (hits.count <= kTokensInOnePass) {
    if (!possible.looked[0] || possible.next[0] < p) {
      possible.next[0] = NextPlaceOfAny(hits, record, size, p);
      possible.looked[0] = true;
    }
    next = possible.next[0];
  } else {
    for (int i = 0; i < hits.count; ++i) {
      if (!possible.looked[i] || possible.next[i] < p) {
        possible.next[i] = NextPlaceOf(hits.ids[i], record, size, p);
        possible.looked[i] = true;
      }
      if (possible.next[i] < next) next = possible.next[i];
    }
  }
  if (next >= size) return size;
  if (next <= p) return p;
  const void* zero = memrchr(record + p, 0, next - p);
  if (!zero) return p;
  const size_t marker = static_cast<size_t>(static_cast<const uint8_t*>(zero) - record);
  for (size_t i = marker >= p + 3 ? marker - 3 : p; i < marker; ++i) {
    if (record[i] == 0) return VerseEnd(record, size, p);
  }
  return marker;
}

void AppendWord(char* line, int* n, const char* word) {
  int length = static_cast<int>(std::strlen(word));
  char cut[2] = {};
  if (length > 0 && word[0] == '<') {
    word = " ";
    length = 1;
  } else if (length > 0 && IsAttachingCharacter(word[0])) {
    if (word[0] == '[') {
      cut[0] = '[';
      word = cut;
      length = 1;
    } else if (*n > 0 && line[*n - 1] == ' ') {
      --*n;
    }
  }
  if (*n + length >= kResultLineSize) return;
  std::memcpy(line + *n, word, length);
  *n += length;
  line[*n] = 0;
}

// The result line of a hit: the reference, "..", and the words from the hit
// (one-word search) or the verse's first token, for at most 16 token bytes.
std::string ResultLine(const uint8_t* record, size_t size, size_t markerAt, size_t hitAt) {
  char line[kResultLineSize + kMaxWordText + 2];
  VerseRefText ref(record[markerAt + 1], record[markerAt + 2], record[markerAt + 3]);
  CopyTextMax(line, FormatReferenceCompact(ref, 2), kResultLineSize - 1);
  AppendTextMax(line, "..", kResultLineSize - 1);
  int n = static_cast<int>(std::strlen(line));
  size_t p = singleId ? hitAt : markerAt + 4;
  int tokenBytes = 0;
  bool full = false;
  while (tokenBytes < kResultTokenBytes && p < size && !full) {
    if (record[p] == 0) {
      if (p + 3 >= size) break;
      VerseRefText next(record[p + 1], record[p + 2], record[p + 3]);
      const char* label = FormatReferenceCompact(next, 1);
      int length = static_cast<int>(std::strlen(label));
      if (n + length + 2 >= kResultLineSize) break;
      AppendTextMax(line, label, kResultLineSize - 1);
      AppendTextMax(line, "..", kResultLineSize - 1);
      n = static_cast<int>(std::strlen(line));
      p += 4;
      continue;
    }
    size_t at = p;
    uint32_t id = 0;
    if (!ReadToken(record, size, &p, &id)) break;
    if (id == 0) continue;
    tokenBytes += static_cast<int>(p - at);
    char word[kMaxWordText + 1];
    int length = DictWordTextInto(id, word);
    if (n + length >= kResultLineSize) {
      full = true;
      break;
    }
    AppendWord(line, &n, word);
  }
  return line;
}

// A text to look for in lines, with the two of its bytes a line is first
// checked for: the rarest in English text and the next rarest (a blank and
// the common letters are poor guides, a V or a digit a good one).
struct LineNeedle {
  char text[kWorkingCopyLength + 1] = {};
  size_t length = 0;
  bool ignoreCase = false;
  // A line byte b matches text byte c when (b | fold) == (c | fold): fold is
  // 0x20 for a letter A-Z looked for ignoring case (it pairs only c and
  // c + 32), else 0.
  unsigned char folds[kWorkingCopyLength + 1] = {};
  size_t at[2] = {};  // the two bytes' places in text
};

// How common a byte is in the texts, 0 the rarest.
int Commonness(unsigned char c) {
  static constexpr char kLettersByUse[] = "ZQJXKVBPYGFWMUCLDRHSNIOATE";
  if (c == ' ') return 40;
  const unsigned char upper = c >= 'a' && c <= 'z' ? static_cast<unsigned char>(c - 32) : c;
  const char* p = upper != 0 ? std::strchr(kLettersByUse, upper) : nullptr;
  if (p) return 10 + static_cast<int>(p - kLettersByUse);
  return 0;
}

const LineNeedle& PreparedNeedle(const char* text, bool ignoreCase) {
  static LineNeedle needle;
  const size_t n = strnlen(text, kWorkingCopyLength);
  if (needle.ignoreCase == ignoreCase && needle.length == n && std::memcmp(needle.text, text, n) == 0) return needle;
  needle = LineNeedle{};
  std::memcpy(needle.text, text, n);
  needle.length = n;
  needle.ignoreCase = ignoreCase;
  for (size_t k = 0; k < n; ++k) needle.folds[k] = ignoreCase && text[k] >= 'A' && text[k] <= 'Z' ? 0x20 : 0;
  if (n > 1) {
    size_t best = 0, second = 1;
    auto commonness = [&](size_t k) { return Commonness(static_cast<unsigned char>(text[k])); };
    if (commonness(second) < commonness(best)) std::swap(best, second);
    for (size_t k = 2; k < n; ++k) {
      if (commonness(k) < commonness(best)) {
        second = best;
        best = k;
      } else if (commonness(k) < commonness(second)) {
        second = k;
      }
    }
    needle.at[0] = best;
    needle.at[1] = second;
  }
  return needle;
}

// Whether line[0..length) holds the needle's text. Searching ignoring case
// the text is upper case and a line byte matches when its upper-case form
// (a-z only) equals the text's byte: the same as searching an upper-cased
// copy. Candidates are the places where the needle's two guide bytes both
// match, sixteen places at a time where SSE2 is at hand; each is then
// compared whole.
bool ContainsText(const char* line, size_t length, const LineNeedle& needle) {
  const size_t n = needle.length;
  if (n == 0) return true;
  if (n > length) return false;
  const auto* text = reinterpret_cast<const unsigned char*>(needle.text);
  const auto* bytes = reinterpret_cast<const unsigned char*>(line);
  auto same = [&](size_t i) {
    for (size_t k = 0; k < n; ++k) {
      if ((bytes[i + k] | needle.folds[k]) != (text[k] | needle.folds[k])) return false;
    }
    return true;
  };
  const size_t a = needle.at[0], b = needle.at[1];
  const unsigned char aFold = needle.folds[a], bFold = needle.folds[b];
  const unsigned char aByte = text[a] | aFold, bByte = text[b] | bFold;
  const size_t places = length - n + 1;  // where the text may start
  size_t i = 0;
#if defined(__SSE2__)
  const __m128i aBytes = _mm_set1_epi8(static_cast<char>(aByte));
  const __m128i bBytes = _mm_set1_epi8(static_cast<char>(bByte));
  const __m128i aFolds = _mm_set1_epi8(static_cast<char>(aFold));
  const __m128i bFolds = _mm_set1_epi8(static_cast<char>(bFold));
  for (; i + 16 <= places; i += 16) {
    const __m128i atA = _mm_loadu_si128(reinterpret_cast<const __m128i*>(line + i + a));
    const __m128i atB = _mm_loadu_si128(reinterpret_cast<const __m128i*>(line + i + b));
    const __m128i both = _mm_and_si128(_mm_cmpeq_epi8(_mm_or_si128(atA, aFolds), aBytes),
                                       _mm_cmpeq_epi8(_mm_or_si128(atB, bFolds), bBytes));
    for (unsigned mask = static_cast<unsigned>(_mm_movemask_epi8(both)); mask != 0; mask &= mask - 1) {
      if (same(i + static_cast<size_t>(__builtin_ctz(mask)))) return true;
    }
  }
#endif
  for (; i < places; ++i) {
    if ((bytes[i + a] | aFold) == aByte && (bytes[i + b] | bFold) == bByte && same(i)) return true;
  }
  return false;
}

// The byte of an upper-case text that is rarest in English text.
unsigned char RarestByte(const char* text) {
  unsigned char rarest = static_cast<unsigned char>(text[0]);
  for (const char* p = text + 1; *p; ++p) {
    if (Commonness(static_cast<unsigned char>(*p)) < Commonness(rarest)) rarest = static_cast<unsigned char>(*p);
  }
  return rarest;
}

// Whether line[0..length) holds every guide byte (All Words, Ignore
// Punctuation) or any of them (Any Words), a letter in either case.
bool LineHoldsGuides(const char* line, size_t length, int mode) {
  const bool any = mode == kFindAnyWords;
  for (int i = 0; i < lineGuides.count; ++i) {
    const unsigned char c = lineGuides.bytes[i];
    const bool held = std::memchr(line, c, length) != nullptr ||
                      (c >= 'A' && c <= 'Z' && std::memchr(line, c + 32, length) != nullptr);
    if (held && any) return true;
    if (!held && !any) return false;
  }
  return !any;
}

}  // namespace

// ---- Shared ------------------------------------------------------------------

void CollapseBlanks(char* text) {
  if (!text) return;
  char* out = text;
  for (const char* in = text; *in; ++in) {
    if (*in == ' ' && out > text && out[-1] == ' ') continue;
    *out++ = *in;
  }
  *out = 0;
}

bool IsSearchPunctuation(char c) {
  unsigned char b = static_cast<unsigned char>(c);
  return (b >= 0x2B && b <= 0x2E) || b == 0x3A || b == 0x3B || b == 0x5B || b == 0x5D;
}

bool IsGreekMarkCharacter(char c) {
  unsigned char b = static_cast<unsigned char>(c);
  return b == 0x21 || (b >= 0x23 && b <= 0x27) || b == 0x2A || b == 0x40 || b == 0x4A || b == 0x56 ||
         (b >= 0x5B && b <= 0x5E) || b == 0x6A || b == 0x76 || (b >= 0x7B && b <= 0x7D);
}

void SearchRange(int* first, int* last) {
  auto clamp = [](int book) { return book < 1 ? 1 : book > 84 ? 84 : book; };
  int a = clamp(readerState.SearchFirstBook), b = clamp(readerState.SearchLastBook);
  if (b < a) std::swap(a, b);
  *first = a;
  *last = b;
}

void SetSearchProgressHook(SearchProgressHook hook) { progressHook = hook; }

// ---- Sequential matching -----------------------------------------------------

void PrepareSequentialSearch() {
  ReaderState& s = readerState;
  if (s.FindMode < kFindExact) s.FindMode = kFindExact;
  if (s.FindMode > kFindAnyWords) s.FindMode = kFindAnyWords;
  s.FindText[sizeof s.FindText - 1] = 0;
  CollapseBlanks(s.FindText);
  removeGreekMarks = ScriptKind() == 3;
  if (removeGreekMarks) RemoveGreekMarks(s.FindText);
  CopyTextMax(workingCopy, s.FindText, kWorkingCopyLength);
  searchWordCount = 0;
  switch (s.FindMode) {
    case kFindExactIgnoreCase:
      UpperCase(workingCopy);
      break;
    case kFindIgnorePunctuation:
      UpperCase(workingCopy);
      RemovePunctuation(workingCopy);
      break;
    case kFindAllWords:
    case kFindAnyWords:
      UpperCase(workingCopy);
      RemovePunctuation(workingCopy);
      searchWordCount = SplitWords(workingCopy, searchWords);
      break;
    default:
      break;
  }
  lineGuides = LineGuides{};
  lineGuides.mode = s.FindMode;
  if (s.FindMode == kFindIgnorePunctuation && workingCopy[0]) {
    lineGuides.bytes[lineGuides.count++] = RarestByte(workingCopy);
  } else if (s.FindMode == kFindAllWords || s.FindMode == kFindAnyWords) {
    for (int i = 0; i < searchWordCount; ++i) lineGuides.bytes[lineGuides.count++] = RarestByte(searchWords[i]);
  }
}

bool MatchLine(const char* line) {
  if (!line) line = "";
  return MatchLineOfLength(line, strnlen(line, kLineCopySize - 1));
}

namespace {

bool MatchLineOfLength(const char* line, size_t length) {
  const int mode = readerState.FindMode;
  // The line is matched as cut to the copy's size.
  char copy[kLineCopySize];
  bool match = false;
  if (!removeGreekMarks && (mode == kFindExact || mode == kFindExactIgnoreCase)) {
    // Nothing changes but the case: matched in place, letter case folded as
    // the comparison goes.
    const char* text = mode == kFindExact ? readerState.FindText : workingCopy;
    match = ContainsText(line, length, PreparedNeedle(text, mode == kFindExactIgnoreCase));
  } else if (lineGuides.mode == mode && lineGuides.count > 0 && !LineHoldsGuides(line, length, mode)) {
    match = false;
  } else {
    CopyTextMax(copy, line, sizeof copy - 1);
    if (removeGreekMarks) RemoveGreekMarks(copy);
    switch (mode) {
      case kFindExact:
        match = std::strstr(copy, readerState.FindText) != nullptr;
        break;
      case kFindExactIgnoreCase:
        UpperCase(copy);
        match = std::strstr(copy, workingCopy) != nullptr;
        break;
      case kFindIgnorePunctuation:
        UpperCase(copy);
        RemovePunctuation(copy);
        match = std::strstr(copy, workingCopy) != nullptr;
        break;
      case kFindAllWords:
      case kFindAnyWords: {
        UpperCase(copy);
        RemovePunctuation(copy);
        bool all = mode == kFindAllWords;
        match = all;
        for (int i = 0; i < searchWordCount; ++i) {
          bool has = std::strstr(copy, searchWords[i]) != nullptr;
          if (all && !has) {
            match = false;
            break;
          }
          if (!all && has) {
            match = true;
            break;
          }
        }
        break;
      }
      default:
        break;
    }
  }
  if (match) searchFound = 1;
  return match;
}

}  // namespace

// ---- Find and Find Next ------------------------------------------------------

FindOutcome Find() {
  ReaderState& s = readerState;
  s.FindText[sizeof s.FindText - 1] = 0;
  if (FindSub(s.FindText, "zqz")) {
    if (s.FindText[0] && s.FindText[1] && s.FindText[2]) {
      if (s.FindText[3] == '0') s.NewFeature = 0;
      else if (s.FindText[3] == '1') s.NewFeature = 1;
    }
    MessageBox(L"Feature set to", NarrowToWide(s.FindText), MB_OK);
    s.InSearchFind = 0;
    return FindOutcome::None;
  }
  int first = 1, last = 66;
  SearchRange(&first, &last);
  findFirstBook = first;
  if (WordIndexBibleOpen()) {
    searchFound = 0;
    s.InSearchFind = 0;
    if (!SearchDbRun(currentDbName, SearchDbAction::FindFirst, nullptr, nullptr, 0)) return FindOutcome::None;
    if (searchResultCount == 0) return FindOutcome::NoIndexedHit;
    searchFound = 1;
    return FindOutcome::IndexedHit;
  }
  if (SetTargetFromText(s.FindText)) {
    // A reference is a go-to, not a search: no Find Next follows to report it
    // as not found.
    s.InSearchFind = 0;
    GoToTarget();
    return FindOutcome::WentToReference;
  }
  if (!openTextDb) {
    s.InSearchFind = 0;
    return FindOutcome::None;
  }
  PrepareSequentialSearch();
  for (VerseSlot& slot : verseWindow.slots) std::memset(slot.text, 0, 100);
  // The range starts at its first book that this Bible holds.
  int book = FirstHeldBook(first, last);
  if (book && GoToBook(book)) {
    searchRangeStarted = 1;
    return FindOutcome::Started;
  }
  searchRangeStarted = 0;
  s.InSearchFind = 0;
  return FindOutcome::None;
}

LineListOutcome ListLineResults() {
  ReaderState& s = readerState;
  resultLines.clear();
  searchResultCount = 0;
  if (!openTextDb || WordIndexBibleOpen()) return LineListOutcome::NotPossible;
  s.FindText[sizeof s.FindText - 1] = 0;
  if (SetTargetFromText(s.FindText)) return LineListOutcome::Reference;
  PrepareSequentialSearch();
  TakeTextFindNextLooksFor();
  int first = 1, last = 66;
  SearchRange(&first, &last);
  const int book = FirstHeldBook(first, last);
  if (!book) return LineListOutcome::Listed;

  WindowKeeper keeper;
  const uint8_t foundBefore = searchFound;
  if (!GoToBook(book)) return LineListOutcome::Listed;
  VerseRef previous, continued;
  // The last hit's line while it can take the verses after it.
  std::unique_ptr<LineResult> open;
  auto close = [&] {
    if (open) resultLines.push_back(open->Text());
    open.reset();
  };
  // Every verse line read: it continues the open line.
  auto verseRead = [&](const VerseRef& ref, const char* line) {
    if (!open) return;
    // A verse read in two parts is one verse; another book ends the line.
    if (ref == previous || ref == continued) return;
    if (ref.book != previous.book) {
      close();
      return;
    }
    continued = ref;
    open->Continue(ref, line);
    if (!open->Open()) close();
  };
  // Adds a hit; false once the list is full.
  auto add = [&](const VerseRef& hit, const char* line) {
    if (searchResultCount > 0 && hit == previous) return true;
    close();
    previous = hit;
    ++searchResultCount;
    if (searchResultCount >= kMaxSearchResults) {
      resultLines.emplace_back(kTooManyResults);
      return false;
    }
    open = std::make_unique<LineResult>(hit, line);
    if (!open->Open()) close();
    return true;
  };

  // The window's lines, from its top: the range's first verses.
  char line[kLineCopySize];
  bool full = false;
  for (int i = 0; i < kWindowSlots && !full; ++i) {
    const VerseSlot& slot = verseWindow.slots[i];
    if (slot.book == 0 || std::strlen(slot.text) < 3) continue;
    const VerseRef ref(slot.book, slot.chapter, slot.verse);
    if (ref.book < first) continue;
    if (ref.book > last) {
      full = true;
      break;
    }
    CopyTextMax(line, slot.text, sizeof line - 1);
    if (MatchLine(line)) full = !add(ref, line);
    else verseRead(ref, line);
  }

  // Then the text read on after them, as Find Next reads it, until the range
  // ends; each stretch without a hit is at most as long as one Find Next.
  const VerseSlot& lastSlot = verseWindow.slots[kWindowSlots - 1];
  VerseRef shown(lastSlot.book, lastSlot.chapter, lastSlot.verse);
  bool lastBookSeen = shown.book == last;
  for (int lines = 0; !full && lines < kSequentialLineLimit; ++lines) {
    int n = ReadTextLine(openTextDb, line, kVerseLineCapacity);
    if (n <= 0) break;
    if (n < 3) continue;
    const bool chapterLine = line[0] == 'b' && line[1] == 'b';
    const bool verseTag = line[0] == '<' && line[1] == 'v';
    if (chapterLine || verseTag) {
      ParseMarkerLine(shown, line);
      if (lastBookSeen && shown.book != last) break;
      if (shown.book == last) lastBookSeen = true;
      if (chapterLine) continue;
    }
    if (shown.book < first) continue;
    if (shown.book > last) break;
    VerseRef ref = shown;
    if (!verseTag) {
      VerseRef parsed = shown;
      ParseMarkerLine(parsed, line);
      if (parsed.book != 0) ref = parsed;
    }
    if (!MatchLineOfLength(line, std::min<size_t>(static_cast<size_t>(n), kLineCopySize - 1))) {
      verseRead(ref, line);
      continue;
    }
    full = !add(ref, line);
    lines = 0;
  }
  close();
  searchFound = foundBefore;
  searchRangeStarted = 0;
  return LineListOutcome::Listed;
}

bool FindNext() {
  if (WordIndexBibleOpen()) {
    searchFound = 0;
    if (SearchDbRun(currentDbName, SearchDbAction::FindNext, nullptr, nullptr, 0) && searchResultCount > 0) {
      searchFound = 1;
    }
    return searchFound != 0;
  }
  return FindNextSequential();
}

// ---- The indexed engine ------------------------------------------------------

int SearchPrepare() {
  ReaderState& s = readerState;
  for (IndexedWord& w : indexedWords) w = IndexedWord{};
  indexedWordCount = 0;
  singleId = false;
  if (s.FindMode < kFindExact) s.FindMode = kFindExact;
  if (s.FindMode > kFindAnyWords) s.FindMode = kFindAnyWords;
  const int mode = s.FindMode;
  s.FindText[sizeof s.FindText - 1] = 0;
  CollapseBlanks(s.FindText);
  int leading = 0;
  while (leading < kLeadingBlankLimit && s.FindText[leading] == ' ') ++leading;
  if (leading) std::memmove(s.FindText, s.FindText + leading, std::strlen(s.FindText + leading) + 1);
  TrimRight(s.FindText);
  if (std::strchr(s.FindText, ' ') && mode != kFindAllWords && mode != kFindAnyWords) {
    MessageBox(L"Multiple word searches require the All Words or Any Words option.", L"Oops...", MB_OK);
    return 0;
  }

  // Words are compared decoded, so that a spelling whose letters pair
  // differently in the digram table still matches.
  CopyTextMax(workingCopy, s.FindText, kWorkingCopyLength);
  singleId = mode == kFindExact;
  if (mode == kFindAllWords || mode == kFindAnyWords) {
    // Stored words hold no punctuation: "faith, hope" searches faith and hope.
    RemovePunctuation(workingCopy);
    char words[kMaxSearchWords][kSearchWordLength + 1];
    indexedWordCount = SplitWords(workingCopy, words);
    for (int i = 0; i < indexedWordCount; ++i) {
      CopyText(indexedWords[i].text, words[i]);
      indexedWords[i].length = static_cast<int>(std::strlen(words[i]));
    }
  } else {
    if (mode == kFindIgnorePunctuation) {
      UpperCase(workingCopy);
      RemovePunctuation(workingCopy);
    }
    indexedWordCount = 1;
    CopyText(indexedWords[0].text, workingCopy);
    indexedWords[0].length = static_cast<int>(std::strlen(workingCopy));
  }

  const WordDictionary& d = LoadedWordDictionary();
  if (!d.loaded) return 0;
  // The first letters a stored word may start with to be one of the search
  // words: the others are passed over without decoding them whole.
  bool mayStartWith[256] = {};
  for (int i = 0; i < indexedWordCount; ++i) {
    const IndexedWord& w = indexedWords[i];
    if (w.length == 0) continue;
    unsigned char first = static_cast<unsigned char>(w.text[0]);
    for (int c = 1; c < 256; ++c) {
      unsigned char letter = static_cast<unsigned char>(c);
      if (mode == kFindExact ? letter == first : FoldCase(letter) == FoldCase(first)) mayStartWith[c] = true;
    }
  }
  char stored[kMaxWordText + 1];
  for (int which = 0; which < d.numberOfDictionaries && which < 3; ++which) {
    const WordDictionaryPart& part = d.parts[which];
    bool secondTaken = false;
    for (size_t k = 0; k < part.wordCount && !secondTaken; ++k) {
      uint32_t id = WordIdAt(part, k);
      char first = FirstStoredCharacter(d, part, part.wordOffsets[k]);
      if (first != 0 && !mayStartWith[static_cast<unsigned char>(first)]) continue;
      int length = StoredWord(d, part, part.wordOffsets[k], stored);
      if (mode == kFindExact) {
        IndexedWord& w = indexedWords[0];
        if (SameText(stored, length, w.text, w.length, false)) {
          w.firstId = id;
          w.found = true;
          break;
        }
      } else if (mode == kFindExactIgnoreCase || mode == kFindIgnorePunctuation) {
        IndexedWord& w = indexedWords[0];
        if (!SameText(stored, length, w.text, w.length, true)) continue;
        secondTaken = w.firstId != 0;
        TakeId(w, id);
      } else {
        for (int i = 0; i < indexedWordCount; ++i) {
          IndexedWord& w = indexedWords[i];
          if (SameText(stored, length, w.text, w.length, true)) TakeId(w, id);
        }
      }
    }
  }

  const char* missing = s.FindText;
  bool found = false;
  if (mode == kFindAllWords) {
    found = indexedWordCount > 0;
    for (int i = 0; i < indexedWordCount; ++i) {
      if (!indexedWords[i].found) {
        found = false;
        missing = indexedWords[i].text;
      }
    }
  } else if (mode == kFindAnyWords) {
    // Any Words searches the words the Bible has; it fails only when it has none.
    for (int i = 0; i < indexedWordCount; ++i) {
      if (indexedWords[i].found) found = true;
      else missing = indexedWords[i].text;
    }
  } else {
    found = indexedWords[0].found;
  }
  if (!found) {
    ShowNotInBible(missing);
    return 0;
  }
  return 1;
}

bool ScanTokenRecord(SearchDbAction action, const uint8_t* record, size_t size) {
  if (searchResultCount >= kMaxSearchResults || !record) return false;
  const HitBytes hits = SearchedTokenBytes();
  PossibleHits possible;
  bool seen[kIndexedWordSlots] = {};
  bool reported = false;
  bool inVerse = false;
  size_t markerAt = 0;
  size_t p = 0;
  const VerseRef shownRef(readerState.ShownBook, readerState.ShownChapter, readerState.ShownVerse);
  while (p < size) {
    if (record[p] == 0) {
      if (p + 3 >= size) break;
      markerAt = p;
      inVerse = true;
      reported = false;
      std::memset(seen, 0, sizeof seen);
      p += 4;
      p = SkipVersesWithoutHit(hits, possible, record, size, p);
      continue;
    }
    size_t hitAt = p;
    uint32_t id = 0;
    if (!ReadToken(record, size, &p, &id)) break;
    if (id == 0 || !inVerse) continue;
    if (reported) {
      // The verse is listed: on to its end.
      p = VerseEnd(record, size, p);
      continue;
    }
    if (!TokenHits(id, seen)) continue;
    ++searchResultCount;
    reported = true;
    VerseRef hit(record[markerAt + 1], record[markerAt + 2], record[markerAt + 3]);
    if (action == SearchDbAction::ListResults) {
      if (searchResultCount >= kMaxSearchResults) {
        resultLines.emplace_back(kTooManyResults);
        return false;
      }
      resultLines.push_back(ResultLine(record, size, markerAt, hitAt));
      continue;
    }
    if (action == SearchDbAction::FindNext && hit <= shownRef) {
      searchResultCount = 0;
      continue;
    }
    // The answer. The go-to may read other records: nothing here touches
    // the record after it.
    SetTargetToHit(hit);
    GoToTarget();
    searchResultCount = 1;
    return true;
  }
  return false;
}

const std::vector<std::string>& SearchResultLines() { return resultLines; }

void ClearSearchResultLines() { resultLines.clear(); }

void ResetSearchEngine() {
  rangeEnd = RangeEnd{};
  lineGuides = LineGuides{};
  searchFound = 0;
  searchRangeStarted = 0;
  workingCopy[0] = 0;
  searchWordCount = 0;
  removeGreekMarks = false;
  findFirstBook = 1;
  for (IndexedWord& w : indexedWords) w = IndexedWord{};
  indexedWordCount = 0;
  singleId = false;
  resultLines.clear();
  progressHook = nullptr;
}
