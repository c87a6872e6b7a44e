// Reading verses of a word-index Bible: the dispatcher that loads the word
#include "reader/app/reading_context.h"
// dictionary, picks the book's token record through the BookIndex and keeps
// the reading cursor, and the verse builder that turns tokens into text. A
// book may be split over two records; reading runs on from its first record
// into its second before the next book, and back again.
#include "reader/search/search_db.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/files.h"
#include "platform/msgbox.h"
#include "reader/app/reader_state.h"
#include "reader/app/text_utils.h"
#include "reader/db/pdb_file.h"
#include "reader/nav/target.h"
#include "reader/search/search_engine.h"
#include "reader/search/word_index.h"

int searchResultCount = 0;

namespace {

constexpr size_t kMarkerScanLimit = 121;
constexpr int kTokenByteLimit = 1000;
constexpr int kBookWalkLimit = 200;
constexpr int kLastBookNumber = 255;
constexpr const char kAttachingSet[] = ".,;:\"()?'-![]\"<>`{}";

// The token records read, kept while their file is unchanged: reading on
// verse by verse, or coming back to a book, reads the file once per record,
// not once per verse.
struct KeptRecord {
  std::vector<uint8_t> bytes;
  // Where its verse markers stand, in record order: found when a verse is
  // first looked for in it (a search reads on without them).
  std::vector<uint32_t> markers;
  bool markersFound = false;
};
constexpr size_t kKeptBytesLimit = 16u << 20;
struct KeptFile {
  std::string path;
  FileStamp stamp;
  std::unordered_map<int, KeptRecord> records;
  size_t bytes = 0;
  // A search of the file has run: the searches after it keep what they read.
  bool searched = false;
};
KeptFile kept;
// The record ReadTokenRecord gave last (its bytes stay put while kept).
KeptRecord* lastKept = nullptr;

void DropKeptRecords() {
  kept = KeptFile{};
  lastKept = nullptr;
}

// Outside a marker's own three bytes a zero byte always opens a marker: a
// token's bytes are never zero, and the zero after a two-byte token's first
// byte opens the next marker. So the markers are the zero bytes, found
// without walking the tokens one by one. Calls visit(offset) for each verse
// marker; visit returns false to stop.
template <typename Visit>
void WalkMarkers(const uint8_t* record, size_t size, Visit visit) {
  for (size_t i = 0; i < size;) {
    const void* zero = std::memchr(record + i, 0, size - i);
    if (!zero) return;
    i = static_cast<size_t>(static_cast<const uint8_t*>(zero) - record);
    if (i + 3 >= size || !visit(i)) return;
    i += 4;
  }
}

// An empty record still needs a pointer that is not null.
const uint8_t kNothing = 0;

// The kept bytes of a token record of the file, or nullptr. What is kept of
// another file, or of this one before it changed, is dropped first.
const uint8_t* KeptTokenRecord(const char* path, int record, size_t* size, FileStamp* now, bool* stamped) {
  *stamped = WordIndexFileStamp(path, now);
  lastKept = nullptr;
  if (!*stamped || kept.path != path || !(*now == kept.stamp)) DropKeptRecords();
  auto it = kept.records.find(record);
  if (!*stamped || it == kept.records.end()) return nullptr;
  lastKept = &it->second;
  *size = it->second.bytes.size();
  return *size ? it->second.bytes.data() : &kNothing;
}

const uint8_t* ReadTokenRecord(const char* path, int record, size_t* size) {
  FileStamp now;
  bool stamped = false;
  if (const uint8_t* bytes = KeptTokenRecord(path, record, size, &now, &stamped)) return bytes;
  const uint8_t* bytes = ReadPdbRecord(path, true, record, size);
  if (!bytes || !stamped) return bytes;
  if (kept.bytes + *size > kKeptBytesLimit) DropKeptRecords();
  kept.path = path;
  kept.stamp = now;
  KeptRecord& added = kept.records[record];
  added.bytes.assign(bytes, bytes + *size);
  kept.bytes += *size;
  lastKept = &added;
  return *size ? added.bytes.data() : &kNothing;
}

// A search's token records: the kept ones where there are, the others read
// from the file, opened once for the whole search. The first search of a file
// keeps nothing it reads: it passes over each record once, and keeping the
// whole text would cost a new process (every vellicor-db search) more than
// reading it. A file searched a second time is searched by a program that
// stays (the reader's find page): from then on the records read are kept.
class SearchRecords {
 public:
  explicit SearchRecords(const char* path) : path_(path) {}
  ~SearchRecords() {
    if (!stamped_) return;
    if (kept.path != path_ || !(kept.stamp == stamp_)) {
      DropKeptRecords();
      kept.path = path_;
      kept.stamp = stamp_;
    }
    kept.searched = true;
  }
  SearchRecords(const SearchRecords&) = delete;
  SearchRecords& operator=(const SearchRecords&) = delete;

  // The record's bytes, valid until the next call (or the next read of the
  // file); nullptr, after the message, when it cannot be read.
  const uint8_t* Get(int record, size_t* size) {
    if (const uint8_t* bytes = KeptTokenRecord(path_, record, size, &stamp_, &stamped_)) return bytes;
    if (stamped_ && kept.searched) return ReadTokenRecord(path_, record, size);
    if (!file_.IsOpen() && !file_.Open(path_, true)) return nullptr;
    return file_.Read(record, size);
  }

 private:
  const char* path_;
  PdbRecordReader file_;
  FileStamp stamp_;
  bool stamped_ = false;
};

// The reading cursor inside the record last read.
size_t savedPosition = 0;
int lastRecord = -1;
bool endOfText = false;
// Set when the last verse read was cut (length or token limit): the next
// ReadNext continues with the word that did not fit.
bool midVerse = false;

VerseRef TargetRef() {
  const ReaderState& s = readerState;
  return VerseRef(s.CurrBook, s.CurrChapter, s.CurrVerse);
}

void SetTarget(int book, int chapter, int verse) {
  readerState.CurrBook = book;
  readerState.CurrChapter = chapter;
  readerState.CurrVerse = verse;
}

// Where the verse markers of a record stand relative to a target reference.
struct MarkerPlaces {
  bool found = false;       // the target's own marker
  size_t at = 0;
  bool hasPrevious = false;  // the marker just before the target's
  size_t previous = 0;
  bool hasAfter = false;     // the first marker beyond the target
  size_t after = 0;
  bool hasBefore = false;    // the last marker before the target
  size_t before = 0;
  bool any = false;
};

MarkerPlaces FindMarkers(const uint8_t* record, size_t size, VerseRef target) {
  MarkerPlaces m;
  bool hasLast = false;
  size_t last = 0;
  auto visit = [&](size_t i) {
    VerseRef ref(record[i + 1], record[i + 2], record[i + 3]);
    m.any = true;
    if (ref == target) {
      m.found = true;
      m.at = i;
      m.hasPrevious = hasLast;
      m.previous = last;
      return false;
    }
    if (ref > target) {
      m.hasAfter = true;
      m.after = i;
      return false;
    }
    m.hasBefore = true;
    m.before = i;
    hasLast = true;
    last = i;
    return true;
  };
  if (lastKept && record == lastKept->bytes.data() && size == lastKept->bytes.size()) {
    if (!lastKept->markersFound) {
      lastKept->markersFound = true;
      std::vector<uint32_t>& markers = lastKept->markers;
      WalkMarkers(record, size, [&](size_t at) { return markers.push_back(uint32_t(at)), true; });
    }
    for (size_t k = 0; k < lastKept->markers.size() && visit(lastKept->markers[k]); ++k) {
    }
  } else {
    WalkMarkers(record, size, visit);
  }
  return m;
}

// The first book after `book` that the BookIndex holds, or 0.
int NextPresentBook(int book) {
  for (int b = book + 1; b <= kLastBookNumber; ++b) {
    if (BookIndexRecord(b, 1) >= 0) return b;
  }
  return 0;
}

int PreviousPresentBook(int book) {
  for (int b = book - 1; b >= 1; --b) {
    if (BookIndexRecord(b, 1) >= 0) return b;
  }
  return 0;
}

// After the end of a record: the book's next record when it is split, else
// the next book the Bible holds. False when nothing follows: the end of the
// text (also after book 84, where a step on would wrap round to the first).
bool TargetFollowingRecord() {
  int book = readerState.CurrBook;
  int entry = BookIndexEntryOf(book, lastRecord);
  if (entry >= 0) {
    BookIndexEntry next = BookIndexAt(entry + 1);
    if (next.book == book && next.record != lastRecord) {
      SetTarget(book, next.firstChapter, 1);
      return true;
    }
  }
  int following = NextPresentBook(book);
  if (!following) return false;
  SetTarget(following, 1, 1);
  return true;
}

void WriteLoadError(const char* fileName) {
  if (suppressFileErrors) return;
  char* text = readerState.ChapterText;
  CopyText(text, "[e0011] Cannot read DB version ");
  AppendTextMax(text, "\n (e0012) ", kTextBufferSize);
  AppendTextMax(text, fileName, kTextBufferSize);
  AppendTextMax(text, "   ", kTextBufferSize);
}

bool IsSearchAction(SearchDbAction action) {
  return action == SearchDbAction::ListResults || action == SearchDbAction::FindFirst ||
         action == SearchDbAction::FindNext;
}

// The search actions: the search words prepared (listing and the first
// hit), then every token record of each book from the range's first book (or,
// for the next hit, from the shown book) to its last, in book order; a book
// the Bible lacks is passed over.
int RunSearch(const char* name, SearchDbAction action) {
  if (action == SearchDbAction::ListResults) ClearSearchResultLines();
  if (action != SearchDbAction::FindNext && !SearchPrepare()) return 0;
  int first = 1, last = 66;
  SearchRange(&first, &last);
  int from = action == SearchDbAction::FindNext ? readerState.ShownBook : first;
  if (from < 1) from = 1;
  const int entries = LoadedWordDictionary().bookIndexCount;
  SearchRecords records(name);
  for (int book = from; book <= last && book <= kBookWalkLimit; ++book) {
    for (int entry = 0; entry < entries; ++entry) {
      BookIndexEntry e = BookIndexAt(entry);
      if (e.book != book) continue;
      size_t size = 0;
      const uint8_t* bytes = records.Get(e.record, &size);
      if (!bytes) return 0;
      if (ScanTokenRecord(action, bytes, size)) return 1;
      if (searchResultCount >= kMaxSearchResults) return 1;
    }
  }
  return 1;
}

}  // namespace

bool IsAttachingCharacter(char c) { return c != 0 && std::strchr(kAttachingSet, c) != nullptr; }

int ReadVerseText(const uint8_t* record, size_t size, SearchDbAction action, char* textOut, int maxLength) {
  textOut[0] = 0;
  if (!record || maxLength < 1) return 0;
  const WordDictionary& d = LoadedWordDictionary();
  size_t p = savedPosition;
  int n = 0;
  bool continuing = false;

  switch (action) {
    case SearchDbAction::ReadVerse: {
      MarkerPlaces m = FindMarkers(record, size, TargetRef());
      p = m.found ? m.at : m.hasAfter ? m.after : 0;
      break;
    }
    case SearchDbAction::ReadPrevious: {
      MarkerPlaces m = FindMarkers(record, size, TargetRef());
      p = m.found ? (m.hasPrevious ? m.previous : 0) : (m.hasBefore ? m.before : 0);
      break;
    }
    case SearchDbAction::ReadLast:
      p = 0;
      for (size_t i = size >= 4 ? size - 4 + 1 : 0; i-- > 0;) {
        if (record[i] == 0) {
          p = i;
          break;
        }
      }
      break;
    case SearchDbAction::ReadNext:
      continuing = midVerse;
      break;
    default:
      return 0;
  }
  if (action != SearchDbAction::ReadNext) endOfText = false;
  midVerse = false;

  if (!continuing) {
    if (p > 1) p -= 2;
    if (p >= size) {
      endOfText = true;
      savedPosition = size;
      return 0;
    }
    size_t limit = p + kMarkerScanLimit < size ? p + kMarkerScanLimit : size;
    while (p < limit && record[p] != 0) ++p;
    // No marker within reach, or one cut off by the end of the record: the
    // end of the text.
    if (p >= limit || p + 3 >= size) {
      endOfText = true;
      savedPosition = size;
      return 0;
    }
    uint8_t book = record[p + 1], chapter = record[p + 2], verse = record[p + 3];
    if (book == 0 || chapter == 0 || verse == 0) {
      MessageBox(L"oops", L"book, ch, or verse id zero  searchdb.cpp", MB_OK);
    }
    p += 4;
    readerState.ShownBook = book;
    readerState.ShownChapter = chapter;
    readerState.ShownVerse = verse;
    if (d.noVerseLabels != 1) {
      char label[16];
      if (verse == 1) std::snprintf(label, sizeof label, "%d:%d ", chapter, 1);
      else std::snprintf(label, sizeof label, "%d  ", verse);
      for (int i = 0; label[i] && n < maxLength; ++i) textOut[n++] = label[i];
    }
  }

  char word[kMaxWordText + 1];
  int tokenBytes = 0;
  while (true) {
    if (p >= size) {
      endOfText = true;
      break;
    }
    if (record[p] == 0) break;  // the next verse's marker: the cursor stays on it
    unsigned id = record[p];
    int width = 1;
    if (id >= 0x80) {
      if (p + 1 >= size) {  // the text ends inside a token
        p = size;
        endOfText = true;
        break;
      }
      if (record[p + 1] == 0) {  // counts as nothing; the 0x00 opens a marker
        ++p;
        continue;
      }
      id = id * 256 + record[p + 1];
      width = 2;
    }
    int length = DictWordTextInto(id, word);
    if (n + length > maxLength) {
      if (n > 0) {
        midVerse = true;  // the word that did not fit comes first next time
        break;
      }
      length = maxLength;  // a word longer than the whole limit is cut
      word[length] = 0;
    }
    p += width;
    const char* w = word;
    if (length > 0 && IsAttachingCharacter(w[0])) {
      if (w[0] == '[') length = 1;
      else if (n > 0) --n;
    } else if (length > 0 && w[0] == ' ' && (n == 0 || textOut[n - 1] == ' ')) {
      // A word stored with a blank before it (" (" after a word) keeps one
      // blank, not two.
      ++w;
      --length;
    }
    std::memcpy(textOut + n, w, length);
    n += length;
    if (p < size && record[p] == 0) break;
    if (p >= size) {
      endOfText = true;
      break;
    }
    tokenBytes += width;
    if (tokenBytes >= kTokenByteLimit) {
      midVerse = true;
      break;
    }
  }
  textOut[n] = 0;
  savedPosition = p;
  return n;
}

int SearchDbRun(const char* fileName, SearchDbAction action, char* textOut, int* lengthOut, int maxLength) {
  WordIndexFileScope oneStamp;
  searchResultCount = 0;
  if (lengthOut) *lengthOut = 0;
  char name[262];
  CopyTextMax(name, fileName ? fileName : "", sizeof name - 1);
  if (!LoadWordDictionary(name, action != SearchDbAction::ListResults)) {
    WriteLoadError(name);
    return 0;
  }
  if (IsSearchAction(action)) return RunSearch(name, action);
  if (!textOut || maxLength < 1) return 0;
  textOut[0] = 0;

  ReaderState& s = readerState;
  switch (action) {
    case SearchDbAction::ReadPrevious:
      if (s.CurrChapter == 1 && s.CurrVerse == 1 && s.CurrBook != 1) {
        int previous = PreviousPresentBook(s.CurrBook);
        s.CurrBook = previous ? previous : s.CurrBook - 1;
        action = SearchDbAction::ReadLast;
      }
      [[fallthrough]];
    case SearchDbAction::ReadVerse:
    case SearchDbAction::ReadLast:
      NormalizeTarget();
      endOfText = false;
      break;
    case SearchDbAction::ReadNext:
      if (endOfText) {
        if (!TargetFollowingRecord()) return 0;  // the end of the text stays the end
        endOfText = false;
        NormalizeTarget();
        savedPosition = 0;
        midVerse = false;
      }
      break;
    default:
      return 0;
  }

  // A target past a record's last verse reads on in the following record (or
  // reads the record's last verse when nothing follows); one step back from
  // the first verse of a split book's second record reads the end of its first.
  int forcedRecord = -1;
  for (int attempt = 0; attempt < 3; ++attempt) {
    int book = s.CurrBook;
    if (book < 1 || book > kBookWalkLimit) return 0;
    int record = forcedRecord >= 0                        ? forcedRecord
                 : action == SearchDbAction::ReadLast ? BookIndexLastRecord(book)
                                                      : BookIndexRecord(book, s.CurrChapter);
    if (record < 0) return 0;
    size_t size = 0;
    const uint8_t* bytes = ReadTokenRecord(name, record, &size);
    if (!bytes) return 0;
    if (record != lastRecord && action == SearchDbAction::ReadNext) action = SearchDbAction::ReadVerse;

    if (action == SearchDbAction::ReadVerse || action == SearchDbAction::ReadPrevious) {
      MarkerPlaces m = FindMarkers(bytes, size, TargetRef());
      int entry = BookIndexEntryOf(book, record);
      BookIndexEntry next = BookIndexAt(entry + 1);
      BookIndexEntry previous = BookIndexAt(entry - 1);
      if (action == SearchDbAction::ReadVerse && m.any && !m.found && !m.hasAfter) {
        int following = NextPresentBook(book);
        if (entry >= 0 && next.book == book && next.record != record && attempt < 2) {
          SetTarget(book, next.firstChapter, 1);
          continue;
        }
        if (following && attempt < 2) {
          SetTarget(following, 1, 1);
          continue;
        }
        action = SearchDbAction::ReadLast;
      }
      bool atRecordStart = m.found ? !m.hasPrevious : !m.hasBefore;
      if (action == SearchDbAction::ReadPrevious && atRecordStart && attempt < 2) {
        if (entry > 0 && previous.book == book && previous.record != record) {
          forcedRecord = previous.record;
          action = SearchDbAction::ReadLast;
          continue;
        }
        // The book's first verse: the previous book's last (a Bible may
        // begin a book later than its chapter 1).
        if (int before = PreviousPresentBook(book)) {
          SetTarget(before, 1, 1);
          action = SearchDbAction::ReadLast;
          continue;
        }
      }
    }
    lastRecord = record;
    int length = ReadVerseText(bytes, size, action, textOut, maxLength);
    if (lengthOut) *lengthOut = length;
    return 1;
  }
  return 0;
}

int SearchDbDocumentId() { return LoadedWordDictionary().loaded ? LoadedWordDictionary().documentId : 0; }

bool SearchDbEndOfText() { return endOfText; }

void ResetSearchDb() {
  ResetWordIndex();
  DropKeptRecords();
  searchResultCount = 0;
  savedPosition = 0;
  lastRecord = -1;
  endOfText = false;
  midVerse = false;
}

namespace {
struct SearchDbState {
  KeptFile kept;
  KeptRecord* lastKept = nullptr;
  int searchResultCount = 0;
  size_t savedPosition = 0;
  int lastRecord = -1;
  bool endOfText = false, midVerse = false;
};
}  // namespace

void SwapSearchDbReadingState(ReadingStateSlot& slot) {
  SearchDbState& s = slot.Get<SearchDbState>();
  std::swap(kept, s.kept);
  std::swap(lastKept, s.lastKept);
  std::swap(searchResultCount, s.searchResultCount);
  std::swap(savedPosition, s.savedPosition);
  std::swap(lastRecord, s.lastRecord);
  std::swap(endOfText, s.endOfText);
  std::swap(midVerse, s.midVerse);
}
