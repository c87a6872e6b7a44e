// Loading and decoding the word dictionary of a word-index Bible. Every field
#include "reader/app/reading_context.h"
// is checked against the bytes actually read: a header that runs past its
// record, a digram table past 124 entries or a missing "o" marker refuse the
// file, and decoding never reads past a dictionary's own record.
#include "reader/search/word_index.h"

#include <cstdlib>
#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "platform/msgbox.h"
#include "reader/app/text_utils.h"
#include "reader/db/byte_reader.h"
#include "reader/db/pdb_file.h"
#include "reader/db/text_db.h"

namespace {

constexpr int kWordIndexCompression = 5;
constexpr int kFormatVersion = 3;
constexpr int kSpareBytes = 100;
constexpr int kDictionaryRecords[3] = {3, 5, 6};
constexpr int kBookIndexEntrySize = 6;
constexpr uint8_t kDictionaryMarker = 'o';

WordDictionary dictionary;
// The stamp taken within the current WordIndexFileScope.
struct ScopedStamp {
  int depth = 0;
  bool taken = false;
  bool ok = false;
  std::string path;
  FileStamp stamp;
};
ScopedStamp scoped;
int upgradeWarningsLeft = 2;
char wordText[kMaxWordText + 1];

void ShowBox(const wchar_t* text, const wchar_t* caption) { MessageBox(text, caption, MB_OK); }

void FreePart(WordDictionaryPart& part) {
  std::free(part.buffer);
  std::free(part.wordOffsets);
  std::free(part.wordIds);
  part = WordDictionaryPart{};
}

// The place of an id in the numbering 1..127, 0x8001..0x80FF, 0x8101..: ids
// are handed out in list order without gaps, so a word's place in its part
// is its id's place less the part's first id's place.
int64_t IdPlace(uint32_t id) {
  if (id < 0x80) return int64_t(id) - 1;
  return 127 + int64_t((id >> 8) - 0x80) * 255 + int64_t(id & 0xFF) - 1;
}

// The id at a place (0 on) of the numbering.
uint32_t IdAtPlace(int64_t place) {
  if (place < 127) return static_cast<uint32_t>(place + 1);
  const int64_t q = place - 127;
  return static_cast<uint32_t>(((0x80 + q / 255) << 8) | (q % 255 + 1));
}

// Whether an id belongs to the numbering: the ids counted on from it are
// then those of the places after it.
bool InNumbering(uint32_t id) { return id >= 1 && (id < 0x80 || (id >= 0x8001 && (id & 0xFF) != 0)); }

// Copies record n into a new buffer of its size plus 100 zero bytes; false
// when the record cannot be read or is shorter than minimum.
bool CopyRecord(PdbRecordReader& file, int n, size_t minimum, WordDictionaryPart& part) {
  size_t length = 0;
  const uint8_t* record = file.ReadQuietly(n, &length);
  if (!record || length < minimum) return false;
  part.buffer = static_cast<uint8_t*>(std::calloc(length + kSpareBytes, 1));
  if (!part.buffer) return false;
  std::memcpy(part.buffer, record, length);
  part.size = length;
  return true;
}

// Numbers the words of a part from firstId on: the offset of each lead byte
// and its id, so that a decode finds a word without walking the list.
bool IndexWords(WordDictionaryPart& part, uint32_t firstId) {
  static_assert(kMaxRecordSize <= 65536, "a word's offset in its record takes 16 bits");
  // The lead bytes (bit 7 set) found sixteen at a time where SSE2 is at hand:
  // this runs over every byte of the dictionary. The list is allocated for
  // the most words there could be; only the pages written are touched.
  const size_t bytes = part.size > part.wordsAt ? part.size - part.wordsAt : 0;
  uint16_t* offsets = static_cast<uint16_t*>(std::malloc((bytes + 1) * sizeof(uint16_t)));
  if (!offsets) return false;
  size_t k = 0, i = part.wordsAt;
#if defined(__SSE2__)
  for (; i + 16 <= part.size; i += 16) {
    unsigned mask =
        static_cast<unsigned>(_mm_movemask_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(part.buffer + i))));
    for (; mask != 0; mask &= mask - 1) offsets[k++] = static_cast<uint16_t>(i + __builtin_ctz(mask));
  }
#endif
  for (; i < part.size; ++i) {
    if (part.buffer[i] >= 0x80) offsets[k++] = static_cast<uint16_t>(i);
  }
  part.wordCount = k;
  if (k == 0) {
    std::free(offsets);
    return true;
  }
  part.wordOffsets = static_cast<uint16_t*>(std::realloc(offsets, k * sizeof(uint16_t)));
  if (!part.wordOffsets) part.wordOffsets = offsets;
  const uint32_t first = NextWordId(firstId - 1);
  part.firstPlace = IdPlace(first);
  if (InNumbering(first)) return true;
  part.wordIds = static_cast<uint32_t*>(std::malloc(k * sizeof(uint32_t)));
  if (!part.wordIds) return false;
  uint32_t counter = firstId - 1;
  for (k = 0; k < part.wordCount; ++k) {
    counter = NextWordId(counter);
    part.wordIds[k] = counter;
  }
  return true;
}

// Dictionary 1: version, BookIndex, biases, digram table, marker, word list.
bool ParseFirstDictionary(WordDictionary& d) {
  WordDictionaryPart& part = d.parts[0];
  ByteReader r{part.buffer, part.size};
  uint8_t version = ReadU8(r);
  if (version != kFormatVersion) {
    if (upgradeWarningsLeft > 0) {
      --upgradeWarningsLeft;
      ShowBox(L"Sorry..", L"Must upgrade the reader and databases - SearchDB");
    }
    return false;
  }
  if (ReadU8(r) != 0) return false;
  SkipBytes(r, 2);
  d.bookIndexCount = ReadU8(r);
  d.numberOfDictionaries = ReadU8(r);
  size_t bookIndexAt = r.off;
  SkipBytes(r, size_t(kBookIndexEntrySize) * d.bookIndexCount);
  d.digramBias = ReadU8(r);
  d.firstLetterBias = ReadU8(r);
  d.noVerseLabels = ReadU8(r);
  SkipBytes(r, 7);
  d.digramCount = ReadU8(r);
  d.digramEntrySize = ReadU8(r);
  bool headerFits = r.ok;
  if (d.digramCount > kMaxDigrams || (d.digramCount > 0 && d.digramEntrySize < 2)) return false;
  size_t tableAt = r.off;
  SkipBytes(r, size_t(d.digramCount) * d.digramEntrySize);
  SkipBytes(r, 2);
  uint8_t marker = ReadU8(r);
  SkipBytes(r, 4);
  if (!headerFits || !r.ok) {
    ShowBox(L"dictionary1 is too small", L"");
    return false;
  }
  if (marker != kDictionaryMarker) return false;
  for (int k = 0; k < d.digramCount; ++k) {
    d.digrams[k][0] = static_cast<char>(part.buffer[tableAt + 2 * k] - d.digramBias);
    d.digrams[k][1] = static_cast<char>(part.buffer[tableAt + 2 * k + 1] - d.digramBias);
  }
  d.bookIndex = part.buffer + bookIndexAt;
  part.wordsAt = r.off;
  return IndexWords(part, 1);
}

// Dictionaries 2 and 3: "o" "l", 7 bytes, the first word id, the word list.
bool LoadFurtherDictionary(PdbRecordReader& file, WordDictionary& d, int which) {
  WordDictionaryPart& part = d.parts[which];
  // The first id stands at bytes 9-10: a shorter record is too small.
  if (!CopyRecord(file, kDictionaryRecords[which], 11, part)) {
    ShowBox(which == 1 ? L"cannot find or dictionary2 is too small" : L"cannot find or dictionary3 is too small", L"");
    return false;
  }
  if (part.buffer[0] != 'o' || part.buffer[1] != 'l') {
    ShowBox(which == 1 ? L"invalid header on dictionary2" : L"invalid header on dictionary3", L"");
    return false;
  }
  unsigned start = (unsigned{part.buffer[9]} << 8) | part.buffer[10];
  if (which == 1) d.startDictionary02 = start;
  else d.startDictionary03 = start;
  part.wordsAt = 11;
  return IndexWords(part, start);
}

void ApplyHeader(const WordDictionary& d) {
  dbCompression = d.compression;
  documentId = d.documentId;
  documentVersion = d.documentVersion;
}

bool LoadFromFile(const char* fileName, bool applyHeader) {
  WordDictionary& d = dictionary;
  // One open for the header and the dictionaries.
  PdbRecordReader file;
  if (!file.Open(fileName, true)) return false;
  size_t length = 0;
  const uint8_t* header = file.Read(0, &length);
  if (!header) return false;
  uint8_t raw[24] = {};
  std::memcpy(raw, header, length < sizeof raw ? length : sizeof raw);
  d.documentVersion = raw[3] == 187 ? 0 : raw[3];
  d.compression = (raw[6] << 8) | raw[7];
  d.documentId = (raw[18] << 8) | raw[19];
  if (applyHeader) ApplyHeader(d);
  if (d.compression != kWordIndexCompression) return false;

  if (!CopyRecord(file, kDictionaryRecords[0], 5, d.parts[0])) {
    ShowBox(L"dictionary1 is too small", L"");
    return false;
  }
  if (!ParseFirstDictionary(d)) return false;
  if (d.numberOfDictionaries >= 2 && !LoadFurtherDictionary(file, d, 1)) return false;
  if (d.numberOfDictionaries >= 3 && !LoadFurtherDictionary(file, d, 2)) return false;
  d.loaded = true;
  return true;
}

void ExpandCode(uint8_t code, char* out, int* n) {
  const WordDictionary& d = dictionary;
  auto put = [&](char c) {
    if (c != 0) out[(*n)++] = c;  // a zero byte would end the text early
  };
  if (d.digramCount > 0 && code >= 1 && code <= d.digramCount) {
    put(d.digrams[code - 1][0]);
    put(d.digrams[code - 1][1]);
  } else {
    put(static_cast<char>(code));
  }
}

// The word with that id in one part, as the offset of its lead byte; false
// when the part holds no such id.
bool FindWordIndex(const WordDictionaryPart& part, uint32_t id, size_t* index) {
  if (part.wordCount == 0) return false;
  int64_t k = IdPlace(id) - part.firstPlace;
  if (!part.wordIds) {
    // Numbered on from the first word: only an id of the numbering is there.
    if (k < 0 || size_t(k) >= part.wordCount || IdAtPlace(part.firstPlace + k) != id) return false;
    *index = size_t(k);
    return true;
  }
  if (k >= 0 && size_t(k) < part.wordCount && part.wordIds[k] == id) {
    *index = size_t(k);
    return true;
  }
  size_t lo = 0, hi = part.wordCount;
  while (lo < hi) {
    size_t mid = lo + (hi - lo) / 2;
    if (part.wordIds[mid] < id) lo = mid + 1;
    else hi = mid;
  }
  if (lo >= part.wordCount || part.wordIds[lo] != id) return false;
  *index = lo;
  return true;
}

}  // namespace

const WordDictionary& LoadedWordDictionary() { return dictionary; }

uint32_t WordIdAt(const WordDictionaryPart& part, size_t k) {
  return part.wordIds ? part.wordIds[k] : IdAtPlace(part.firstPlace + int64_t(k));
}

uint32_t NextWordId(uint32_t counter) {
  uint32_t id = counter + 1;
  if ((id & 0xFF) == 0) ++id;
  if (id == 128) id = 0x8001;
  return id;
}

WordIndexFileScope::WordIndexFileScope() {
  if (scoped.depth++ == 0) scoped.taken = false;
}

WordIndexFileScope::~WordIndexFileScope() {
  if (--scoped.depth == 0) scoped.taken = false;
}

bool WordIndexFileStamp(const char* path, FileStamp* stamp) {
  if (scoped.depth > 0 && scoped.taken && scoped.path == path) {
    *stamp = scoped.stamp;
    return scoped.ok;
  }
  bool ok = DeviceFileStamp(path, stamp);
  if (scoped.depth > 0) {
    scoped.taken = true;
    scoped.ok = ok;
    scoped.path = path;
    scoped.stamp = *stamp;
  }
  return ok;
}

bool LoadWordDictionary(const char* fileName, bool applyHeader) {
  const char* name = fileName ? fileName : "";
  FileStamp now;
  bool stamped = WordIndexFileStamp(name, &now);
  if ((dictionary.loaded || dictionary.failed) && std::strcmp(name, dictionary.fileName) == 0 &&
      (!stamped || now == dictionary.stamp)) {
    if (dictionary.loaded && applyHeader) ApplyHeader(dictionary);
    return dictionary.loaded;
  }
  SearchDbFree();
  CopyTextMax(dictionary.fileName, name, sizeof dictionary.fileName - 1);
  dictionary.stamp = now;
  if (LoadFromFile(dictionary.fileName, applyHeader)) return true;
  // Nothing half-loaded stays. The file is remembered as failed, so that the
  // reads that follow (a window of twelve verses) do not repeat its messages.
  SearchDbFree();
  CopyTextMax(dictionary.fileName, name, sizeof dictionary.fileName - 1);
  dictionary.stamp = now;
  dictionary.failed = true;
  return false;
}

bool SearchDbLoad(const char* fileName) { return LoadWordDictionary(fileName, true); }

void SearchDbFree() {
  for (WordDictionaryPart& part : dictionary.parts) FreePart(part);
  dictionary = WordDictionary{};
}

int DictWordTextInto(unsigned id, char* out) {
  const WordDictionary& d = dictionary;
  out[0] = 0;
  if (!d.loaded) return 0;
  int which = 0;
  if (d.numberOfDictionaries > 2 && id >= d.startDictionary03) which = 2;
  else if (d.numberOfDictionaries > 1 && id >= d.startDictionary02) which = 1;
  WordDictionaryPart& part = dictionary.parts[which];
  size_t index = 0;
  if (!FindWordIndex(part, id, &index)) return 0;
  if (part.textAt.size() == part.wordCount && part.textAt[index] != 0) {
    int length = part.textLength[index];
    std::memcpy(out, part.texts.data() + part.textAt[index] - 1, size_t(length));
    out[length] = 0;
    return length;
  }
  size_t at = part.wordOffsets[index];

  int n = 0;
  ExpandCode(static_cast<uint8_t>(part.buffer[at] - d.firstLetterBias), out, &n);
  size_t i = at + 1;
  int taken = 0;
  bool cut = false;
  for (; i < part.size && part.buffer[i] < 0x80; ++i, ++taken) {
    if (taken == kMaxWordContinuation) {
      cut = true;
      break;
    }
    ExpandCode(part.buffer[i], out, &n);
  }
  if (!cut && (n == 0 || (out[n - 1] != '[' && out[n - 1] != '(' && out[n - 1] != ' '))) out[n++] = ' ';
  out[n] = 0;
  // Kept for the next time: a window of verses shows the same words again
  // and again.
  if (part.textAt.size() != part.wordCount) {
    part.textAt.assign(part.wordCount, 0);
    part.textLength.assign(part.wordCount, 0);
  }
  if (n <= 255) {
    part.textAt[index] = static_cast<uint32_t>(part.texts.size() + 1);
    part.textLength[index] = static_cast<uint8_t>(n);
    part.texts.append(out, size_t(n));
  }
  return n;
}

const char* DictWordText(unsigned id) {
  DictWordTextInto(id, wordText);
  return wordText;
}

int EncodeSearchWord(const char* word, char* out, size_t capacity, bool addFirstLetterBias) {
  const WordDictionary& d = dictionary;
  if (capacity == 0) return 0;
  size_t n = 0;
  for (size_t i = 0; word[i] && n + 1 < capacity;) {
    int code = 0;
    if (word[i + 1]) {
      for (int k = 0; k < d.digramCount; ++k) {
        if (d.digrams[k][0] == word[i] && d.digrams[k][1] == word[i + 1]) {
          code = k + 1;
          break;
        }
      }
    }
    if (code) {
      out[n++] = static_cast<char>(code);
      i += 2;
    } else {
      out[n++] = word[i++];
    }
  }
  if (addFirstLetterBias && n > 0) out[0] = static_cast<char>(out[0] + d.firstLetterBias);
  out[n] = 0;
  return static_cast<int>(n);
}

BookIndexEntry BookIndexAt(int entry) {
  const WordDictionary& d = dictionary;
  if (!d.loaded || entry < 0 || entry >= d.bookIndexCount) return BookIndexEntry{};
  const uint8_t* e = d.bookIndex + size_t(kBookIndexEntrySize) * entry;
  return BookIndexEntry{e[0], e[1], static_cast<uint16_t>((e[2] << 8) | e[3])};
}

int BookIndexRecord(int book, int chapter) {
  const int count = dictionary.loaded ? dictionary.bookIndexCount : 0;
  for (int i = 0; i < count; ++i) {
    BookIndexEntry e = BookIndexAt(i);
    if (e.book != book) continue;
    BookIndexEntry next = BookIndexAt(i + 1);
    if (i + 1 < count && next.book == book && next.firstChapter <= chapter) return next.record;
    return e.record;
  }
  return -1;
}

int BookIndexLastRecord(int book) {
  const int count = dictionary.loaded ? dictionary.bookIndexCount : 0;
  for (int i = 0; i < count; ++i) {
    if (BookIndexAt(i).book != book) continue;
    if (i + 1 < count && BookIndexAt(i + 1).book == book) return BookIndexAt(i + 1).record;
    return BookIndexAt(i).record;
  }
  return -1;
}

int BookIndexEntryOf(int book, int record) {
  const int count = dictionary.loaded ? dictionary.bookIndexCount : 0;
  for (int i = 0; i < count; ++i) {
    BookIndexEntry e = BookIndexAt(i);
    if (e.book == book && e.record == record) return i;
  }
  return -1;
}

void ResetWordIndex() {
  SearchDbFree();
  scoped.taken = false;
  upgradeWarningsLeft = 2;
  wordText[0] = 0;
}

namespace {
struct WordIndexState {
  WordDictionary dictionary;
  int upgradeWarningsLeft = 2;
  WordIndexState() = default;
  WordIndexState(const WordIndexState&) = delete;
  WordIndexState& operator=(const WordIndexState&) = delete;
  // A Bible read beside the open one frees its dictionary with its state.
  ~WordIndexState() {
    for (WordDictionaryPart& part : dictionary.parts) FreePart(part);
  }
};
}  // namespace

void SwapWordIndexReadingState(ReadingStateSlot& slot) {
  WordIndexState& s = slot.Get<WordIndexState>();
  std::swap(dictionary, s.dictionary);
  std::swap(upgradeWarningsLeft, s.upgradeWarningsLeft);
}
