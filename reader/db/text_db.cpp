// The open Bible text database: its header converted to host order, one text
#include "reader/app/reading_context.h"
// record at a time decoded into textBuffer, the line stream read across record
// boundaries, and the chapter index and marker lines that tell where a book,
// chapter or verse begins, and the record decoders (PalmDoc, zlib, the
// character map).
#include "reader/db/text_db.h"

#include <zlib.h>
#ifdef VELLICOR_HAVE_LIBDEFLATE
#include <libdeflate.h>
#endif

#include <algorithm>
#include <cstring>
#include <vector>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "platform/msgbox.h"
#include "reader/app/links.h"
#include "reader/app/text_utils.h"
#include "reader/db/byte_reader.h"
#include "reader/db/companion.h"
#include "reader/db/pdb_file.h"
#include "reader/db/record_cache.h"

char textBuffer[16380 + 2];
int firstTextRecord = 1;
int currentFileNumber = 0;
int dbVersion = 0;
int dbCompression = 0;
int documentId = 0;
int documentVersion = 0;
int firstBook = 1;
int lastBook = 84;
char currentDbName[262];
char previousDbName[262];
bool verseTagStyle = false;

namespace {

constexpr int kTextSize = 16380;
constexpr int kWordIndexCompression = 5;
constexpr int kLastBook = 84;

TextDatabase database;
// The header the chapter index reads: the open database's, or none.
const TextDbHeader* chapterIndexHeader = nullptr;

void CopyPath(char* dst, size_t capacity, const char* src) {
  // src may be dst itself or overlap it (a re-open passes the database's path).
  size_t n = std::strlen(src);
  if (n > capacity - 1) n = capacity - 1;
  std::memmove(dst, src, n);
  dst[n] = 0;
}

// The 768-byte header record in host order. A short record reads as zeros past
// its end; the record text size is kept within 1..16380.
void ConvertHeader(const uint8_t* record, size_t length, TextDbHeader* h) {
  uint8_t raw[kHeaderCopySize] = {};
  std::memcpy(raw, record, length < sizeof raw ? length : sizeof raw);
  ByteReader r{raw, sizeof raw};
  *h = TextDbHeader{};
  SkipBytes(r, 3);
  h->documentVersion = ReadU8(r);
  h->dbVersion = ReadU16BE(r);
  h->compression = ReadU16BE(r);
  SkipBytes(r, 4);
  h->lastTextRecord = ReadU16BE(r);
  h->recordTextSize = ReadU16BE(r);
  SkipBytes(r, 2);
  h->documentId = ReadU16BE(r);
  h->firstBook = ReadU16BE(r);
  h->lastBook = ReadU16BE(r);
  SkipBytes(r, 4);
  for (uint16_t& location : h->chapterLocation) location = ReadU16BE(r);
  for (uint8_t& book : h->chapterBook) book = ReadU8(r);
  for (uint8_t& first : h->chapterFirst) first = ReadU8(r);
  h->charMapSize = ReadU16BE(r);
  SkipBytes(r, 2);
  for (uint8_t& replacement : h->charMapReplacement) replacement = ReadU8(r);
  for (uint8_t& code : h->charMapCode) code = ReadU8(r);
  if (h->recordTextSize < 1) h->recordTextSize = 1;
  if (h->recordTextSize > kTextSize) h->recordTextSize = kTextSize;
}

// Books outside 1..84, or a first book after the last, read as the whole range.
void SetBookRange(const TextDbHeader& h) {
  if (dbCompression == kWordIndexCompression) {
    firstBook = 1;
    lastBook = kLastBook;
    return;
  }
  firstBook = h.firstBook;
  lastBook = h.lastBook;
  if (firstBook < 1 || firstBook > kLastBook) firstBook = 1;
  if (lastBook < 1 || lastBook > kLastBook) lastBook = kLastBook;
  if (firstBook > lastBook) {
    firstBook = 1;
    lastBook = kLastBook;
  }
}

void ShowDecodeError(const TextDatabase* db) {
  MessageBox(L"Cannot read this database version (E1003) - (transfered in binary ?)", NarrowToWide(db->path), MB_OK);
}

bool IsDigitByte(char c) { return c >= '0' && c <= '9'; }

// Decimal digits from text[*i] on, stopping at the first non-digit; large
// values stop growing rather than overflow.
int ReadDigits(const char* text, size_t* i) {
  int value = 0;
  while (IsDigitByte(text[*i])) {
    if (value < 100000) value = value * 10 + (text[*i] - '0');
    ++*i;
  }
  return value;
}

// "bb 01001": after the first blank, two book digits and three chapter digits,
// four when the sixth character is a digit. A place without a digit adds 0.
void ParseChapterLine(VerseRef& ref, const char* line) {
  const char* blank = std::strchr(line, ' ');
  if (!blank) return;
  const char* p = blank + 1;
  char place[6] = {};
  for (int i = 0; i < 6 && (i == 0 || place[i - 1]); ++i) place[i] = p[i];
  auto digit = [&](int i) { return IsDigitByte(place[i]) ? place[i] - '0' : 0; };
  int book = digit(0) * 10 + digit(1);
  int chapter = digit(2) * 100 + digit(3) * 10 + digit(4);
  if (IsDigitByte(place[5])) chapter = chapter * 10 + digit(5);
  ref = VerseRef(book, chapter, 0);
}

// "<v1.2.3>": book, chapter and verse fields separated by "." and ended by "."
// or ">"; each number is read from the start of its field. A field that is
// missing reads as 0.
void ParseVerseTag(VerseRef& ref, const char* line) {
  int values[3] = {};
  size_t i = 2;
  for (int field = 0; field < 3; ++field) {
    values[field] = ReadDigits(line, &i);
    while (line[i] && line[i] != '.' && line[i] != '>') ++i;
    if (line[i] != '.') break;
    ++i;
  }
  ref = VerseRef(values[0], values[1], values[2]);
  verseTagStyle = true;
}

// An untagged verse line: the number within its first six characters.
void ParseVerseLine(VerseRef& ref, const char* line) {
  size_t n = 0;
  while (n < 6 && line[n]) {
    if (line[n] == '>') return;
    ++n;
  }
  size_t i = 0;
  while (i < n && !IsDigitByte(line[i])) ++i;
  int verse = 0;
  for (; i < n && IsDigitByte(line[i]); ++i) verse = verse * 10 + (line[i] - '0');
  ref.verse = static_cast<uint8_t>(verse);
}

// The first of run[0..length) that is a control byte other than CR (a line
// feed, a zero, a byte the line stream drops), or length. Sixteen bytes at a
// time where SSE2 is at hand.
int FirstControlByte(const char* run, int length) {
  int i = 0;
#if defined(__SSE2__)
  const __m128i highestControl = _mm_set1_epi8(31);
  const __m128i carriageReturn = _mm_set1_epi8('\r');
  for (; i + 16 <= length; i += 16) {
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(run + i));
    const __m128i control = _mm_cmpeq_epi8(_mm_min_epu8(bytes, highestControl), bytes);
    const int mask = _mm_movemask_epi8(_mm_andnot_si128(_mm_cmpeq_epi8(bytes, carriageReturn), control));
    if (mask != 0) return i + __builtin_ctz(static_cast<unsigned>(mask));
  }
#endif
  for (; i < length; ++i) {
    const unsigned char b = static_cast<unsigned char>(run[i]);
    if (b < 32 && b != '\r') return i;
  }
  return length;
}

// The next record of the stream is loaded at offset 0; at the end of the text
// the line ends in CR LF and nothing stays loaded.
bool AdvanceRecord(TextDatabase* db) {
  if (LoadTextRecord(db, db->fileNumber, db->recordNumber + 1)) {
    db->position = 0;
    db->loaded = true;
    return true;
  }
  db->loaded = false;
  return false;
}

}  // namespace

TextDatabase* OpenTextDb(const char* path, int fileNumber) {
  BeginTextOperation();
  TextDatabase* db = &database;
  chapterIndexHeader = nullptr;
  verseTagStyle = false;

  CopyPath(db->path, sizeof currentDbName, path ? path : "");
  if (std::strcmp(db->path, currentDbName) != 0) CopyPath(previousDbName, sizeof previousDbName, currentDbName);
  CopyPath(currentDbName, sizeof currentDbName, db->path);
  if (std::strlen(previousDbName) < 2) CopyPath(previousDbName, sizeof previousDbName, db->path);

  db->fileNumber = fileNumber;
  db->position = 0;
  db->loaded = false;
  db->recordNumber = static_cast<uint16_t>(firstTextRecord);

  size_t length = 0;
  const uint8_t* record = ReadPdbRecord(db->path, true, 0, &length);
  if (!record) return nullptr;
  db->rawLength = length;
  ConvertHeader(record, length, &db->header);
  dbVersion = db->header.dbVersion;
  documentId = db->header.documentId;
  documentVersion = db->header.documentVersion == 187 ? 0 : db->header.documentVersion;
  dbCompression = db->header.compression;

  firstTextRecord = dbVersion == 10 ? 5 : 1;
  db->recordNumber = static_cast<uint16_t>(firstTextRecord);

  SetUpCompanion(nullptr);
  if (!CheckTextDbVersion(db)) return nullptr;

  chapterIndexHeader = &db->header;
  SetBookRange(db->header);
  return db;
}

bool CheckTextDbVersion(TextDatabase* db) {
  if (dbCompression == kWordIndexCompression) return true;
  if ((dbVersion == 8 || dbVersion == 9 || dbVersion == 10) && (dbCompression == 2 || dbCompression == 4)) return true;
  MessageBox(L"You may need to upgrade your reader, Cannot read this database version (E1004)", L"", MB_OK);
  return false;
}

void InvalidateTextDb(TextDatabase* db) {
  if (!db) return;
  db->fileNumber = kTextDbInvalidFile;
  db->loaded = false;
}

bool LoadTextRecord(TextDatabase* db, int fileNumber, int recordNumber) {
  if (!db) return false;
  if (dbCompression == kWordIndexCompression) return true;

  if (fileNumber == kTextDbReopenFile) {
    // Moving back across the start of a part: the part is opened again and read
    // from its first text record, or from its last when the part changed.
    int oldFile = db->fileNumber;
    InvalidateTextDb(db);
    if (!OpenTextDb(db->path, currentFileNumber)) return false;
    fileNumber = currentFileNumber;
    db->fileNumber = fileNumber;
    recordNumber = fileNumber == oldFile ? firstTextRecord : db->header.lastTextRecord;
  } else if (fileNumber == 0 || fileNumber == db->fileNumber) {
    if (recordNumber > db->header.lastTextRecord) {
      InvalidateTextDb(db);
      return false;
    }
  } else {
    // The file number only labels a part of the text; every part is in this one file.
    InvalidateTextDb(db);
    if (!OpenTextDb(db->path, fileNumber)) return false;
  }

  if (recordNumber < firstTextRecord) recordNumber = firstTextRecord;
  db->recordNumber = static_cast<uint16_t>(recordNumber);
  db->fileNumber = fileNumber;
  currentFileNumber = fileNumber;
  db->loaded = false;

  if (RecordCacheLoad(db->path, recordNumber, textBuffer)) {
    // Callers may consult the header copy of the file read last.
    if (std::strcmp(PdbHeaderCopyPath(), db->path) != 0) {
      size_t headerLength = 0;
      ReadPdbRecord(db->path, true, 0, &headerLength);
    }
    db->position = 0;
    db->loaded = true;
    GiveLexiconDocumentId(documentId);
    return true;
  }

  size_t length = 0;
  const uint8_t* raw = ReadPdbRecord(db->path, true, recordNumber, &length);
  if (!raw) return false;
  db->rawLength = length;

  if (!DecodeTextRecord(dbCompression, db->header, raw, length, textBuffer)) {
    ShowDecodeError(db);
    return false;
  }
  RecordCacheStore(db->path, recordNumber, textBuffer);
  db->position = 0;
  db->loaded = true;
  GiveLexiconDocumentId(documentId);
  return true;
}

// REQUIRES: buffer has room for capacity + 3 bytes (the line, an end-of-text
// CR LF and the terminator).
int ReadTextLine(TextDatabase* db, char* buffer, int capacity) {
  if (!db || !db->loaded || dbCompression == kWordIndexCompression) return -1;
  int count = 0;
  auto endOfText = [&]() {
    buffer[count++] = '\r';
    buffer[count++] = '\n';
    buffer[count] = 0;
    return count;
  };
  if (db->position < 0 || db->position > kTextSize) db->position = kTextSize;
  // A line that ended exactly at the record's end leaves the position there.
  if (db->position >= db->header.recordTextSize && !AdvanceRecord(db)) return endOfText();

  // The position and record size live in locals while bytes are copied: the
  // output buffer may alias nothing the compiler can prove, and this loop runs
  // over every byte the reader shows or scans.
  int position = db->position;
  const int recordSize = db->header.recordTextSize;
  const int breakFrom = capacity - 25;
  for (int i = 0; i < capacity; ++i) {
    // Most bytes are plain text well before the break zone and the record's
    // end: find the line feed and copy up to it in one go. The byte before a
    // zero or the record's end is left to the step below, which moves on to
    // the next record.
    if (i < breakFrom && position + 1 < recordSize) {
      int span = std::min(breakFrom - i, recordSize - 1 - position);
      const char* run = textBuffer + position;
      int n = 0;
      const int stop = FirstControlByte(run, span);
      if (stop < span && run[stop] == '\n') {
        // A plain line up to its line feed, the usual case: copied whole.
        n = stop;
        std::memcpy(buffer + count, run, static_cast<size_t>(n));
        count += n;
      } else {
        int plain = static_cast<int>(strnlen(run, static_cast<size_t>(span) + 1));
        if (plain > span) plain = span;
        // The last byte of the run is handled singly: it is followed by a zero.
        if (plain < span + 1 && plain > 0 && run[plain] == 0) --plain;
        const char* feed = static_cast<const char*>(std::memchr(run, '\n', static_cast<size_t>(plain)));
        n = feed ? static_cast<int>(feed - run) : plain;
        for (int k = 0; k < n; ++k) {
          unsigned char b = static_cast<unsigned char>(run[k]);
          if (b >= 32 || b == '\r') buffer[count++] = static_cast<char>(b);
        }
      }
      position += n;
      i += n;
      if (i >= capacity) break;
    }
    unsigned char c = static_cast<unsigned char>(textBuffer[position]);
    if (c == '\n') {
      buffer[count++] = '\n';
      buffer[count] = 0;
      db->position = position + 1;
      return count;
    }
    // Long lines break before a word or a tag; the blank or "<" starts the next
    // line. Index 0 never breaks, so every call moves on.
    if ((c == ' ' || c == '<') && i > 0 && i >= breakFrom) break;
    if (c >= 32 || c == '\r') buffer[count++] = static_cast<char>(c);
    ++position;
    if (textBuffer[position] == 0 || position >= recordSize) {
      db->position = position;
      if (!AdvanceRecord(db)) return endOfText();
      position = db->position;
    }
  }
  db->position = position;
  buffer[count] = 0;
  return count;
}

bool SeekTextPosition(TextDatabase* db, int fileNumber, int recordNumber, int offset) {
  if (!db) return false;
  if (offset < 0) offset = 0;
  if (offset > kTextSize) offset = kTextSize;
  if (db->loaded && db->fileNumber == fileNumber && db->recordNumber == recordNumber) {
    db->position = offset;
    return true;
  }
  if (!LoadTextRecord(db, fileNumber, recordNumber)) {
    db->loaded = false;
    return false;
  }
  db->loaded = true;
  db->position = offset;
  return true;
}

bool GoToRecordStart(TextDatabase* db, int fileNumber, int recordNumber) {
  if (!db) return false;
  db->loaded = LoadTextRecord(db, fileNumber, recordNumber);
  db->position = 0;
  return db->loaded;
}

int LookupChapterIndex(int book, int chapter, int* fileNumber) {
  const TextDbHeader* h = chapterIndexHeader;
  if (!h || book < 1) return -1;
  auto covers = [chapter](int first) { return chapter < 10 || (chapter >= first && chapter <= first + 9); };
  auto result = [&](int location, int recordsAfter) {
    if (fileNumber) *fileNumber = location >> 12;
    int record = (location & 0xFFF) + recordsAfter;
    return chapter < 10 ? record : record - 1;
  };
  for (int i = 0; i < kChapterIndexEntries; ++i) {
    if (h->chapterBook[i] == book && covers(h->chapterFirst[i])) return result(h->chapterLocation[i], 0);
  }
  if (!catholicOrder) return -1;
  // A deuterocanonical-order Bible runs out of entries before the last books of
  // the New Testament; they follow the last entry at fixed distances.
  struct Continuation {
    int book, firstChapter, recordsAfter;
  };
  static constexpr Continuation kContinuation[] = {
      {55, 1, 3},   {56, 1, 6},  {57, 1, 7},  {58, 1, 8},  {58, 10, 14}, {59, 1, 18}, {60, 1, 22}, {61, 1, 25},
      {62, 1, 28},  {63, 1, 31}, {64, 1, 32}, {65, 1, 32}, {66, 1, 33},  {66, 10, 40}, {66, 20, 47},
  };
  for (const Continuation& row : kContinuation) {
    if (row.book == book && covers(row.firstChapter)) {
      return result(h->chapterLocation[kChapterIndexEntries - 1], row.recordsAfter);
    }
  }
  return -1;
}

void ParseMarkerLine(VerseRef& ref, const char* line) {
  if (!line) return;
  if (line[0] == 'b') {
    ParseChapterLine(ref, line);
  } else if (line[0] == '<') {
    if (line[1] == 'v' && IsDigitByte(line[2])) ParseVerseTag(ref, line);
  } else {
    ParseVerseLine(ref, line);
  }
}

bool PalmDocDecompress(const uint8_t* in, size_t inLength, char* out, size_t capacity, size_t* outLength) {
  size_t i = 0, o = 0;
  bool ok = true;
  while (i < inLength && o < capacity) {
    uint8_t c = in[i++];
    if (c >= 1 && c <= 8) {
      if (inLength - i < c) {
        ok = false;
        break;
      }
      for (size_t k = 0; k < c && o < capacity; ++k) out[o++] = static_cast<char>(in[i + k]);
      i += c;
    } else if (c < 0x80) {
      out[o++] = static_cast<char>(c);
    } else if (c >= 0xC0) {
      out[o++] = ' ';
      if (o < capacity) out[o++] = static_cast<char>(c & 0x7F);
    } else {
      if (i >= inLength) {
        ok = false;
        break;
      }
      unsigned value = (unsigned{c} << 8) | in[i++];
      size_t distance = (value >> 3) & 2047;
      size_t length = (value & 7) + 3;
      // A reference must point at bytes already written.
      if (distance == 0 || distance > o) {
        ok = false;
        break;
      }
      for (size_t k = 0; k < length && o < capacity; ++k, ++o) out[o] = out[o - distance];
    }
  }
  if (outLength) *outLength = o;
  return ok;
}

#ifdef VELLICOR_HAVE_LIBDEFLATE
namespace {

// One decompressor a thread (a search decodes on two), with room to inflate
// into: it may write past the text's end, and only the text is copied out.
struct Decompressor {
  libdeflate_decompressor* d = libdeflate_alloc_decompressor();
  std::vector<char> room;
  ~Decompressor() {
    if (d) libdeflate_free_decompressor(d);
  }
};

// The stream inflated by libdeflate: out gets the text only, as from zlib.
// False when it does not inflate here: zlib then reads it (and fails in its
// own way). A stream that asks for a window over 16 KB is left to zlib, which
// refuses it.
bool InflateFast(const uint8_t* in, size_t inLength, char* out, size_t capacity, size_t* outLength) {
  if (inLength < 2 || (in[0] >> 4) > 6) return false;
  thread_local Decompressor decompressor;
  if (!decompressor.d) return false;
  if (decompressor.room.size() < capacity) decompressor.room.resize(capacity);
  size_t used = 0, written = 0;
  if (libdeflate_zlib_decompress_ex(decompressor.d, in, inLength, decompressor.room.data(), capacity, &used,
                                    &written) != LIBDEFLATE_SUCCESS) {
    return false;
  }
  std::memcpy(out, decompressor.room.data(), written);
  *outLength = written;
  return true;
}

}  // namespace
#endif

bool InflateRecord(const uint8_t* in, size_t inLength, char* out, size_t capacity, size_t* outLength) {
  size_t written = 0;
  if (!outLength) outLength = &written;
#ifdef VELLICOR_HAVE_LIBDEFLATE
  if (InflateFast(in, inLength, out, capacity, outLength)) return true;
#endif
  z_stream s{};
  s.next_in = const_cast<Bytef*>(in);
  s.avail_in = static_cast<uInt>(inLength);
  s.next_out = reinterpret_cast<Bytef*>(out);
  s.avail_out = static_cast<uInt>(capacity);
  bool ok = false;
  // Window bits 14: the texts are compressed with a 16 KB window, and a stream
  // that asks for more is not one of them.
  if (inflateInit2(&s, 14) == Z_OK) {
    ok = inflate(&s, Z_FINISH) == Z_STREAM_END;
    inflateEnd(&s);
  }
  *outLength = capacity - s.avail_out;
  if (!ok && capacity > 0) CopyTextMax(out, "de-comp error", capacity - 1);
  return ok;
}

void ApplyCharMap(const TextDbHeader& header, char* text, size_t length) {
  size_t n = header.charMapSize > 32 ? 30 : header.charMapSize;
  for (size_t i = 0; i + 1 < length; ++i) {
    signed char c = static_cast<signed char>(text[i]);
    if (c == ' ' || c < 14 || c > 30) continue;
    for (size_t k = 0; k < n; ++k) {
      if (header.charMapCode[k] == static_cast<uint8_t>(c)) {
        text[i] = static_cast<char>(header.charMapReplacement[k]);
        break;
      }
    }
  }
}

const TextDbHeader* OpenTextDbHeader() { return chapterIndexHeader; }

void ResetTextDb() {
  database = TextDatabase{};
  database.fileNumber = kTextDbInvalidFile;
  chapterIndexHeader = nullptr;
  std::memset(textBuffer, 0, sizeof textBuffer);
  firstTextRecord = 1;
  currentFileNumber = 0;
  dbVersion = 0;
  dbCompression = 0;
  documentId = 0;
  documentVersion = 0;
  firstBook = 1;
  lastBook = kLastBook;
  currentDbName[0] = 0;
  previousDbName[0] = 0;
  verseTagStyle = false;
}

namespace {
struct TextDbState {
  TextDatabase database = [] {
    TextDatabase d{};
    d.fileNumber = kTextDbInvalidFile;
    return d;
  }();
  const TextDbHeader* chapterIndexHeader = nullptr;
  char textBuffer[16380 + 2] = {};
  int firstTextRecord = 1, currentFileNumber = 0, dbVersion = 0, dbCompression = 0, documentId = 0,
      documentVersion = 0, firstBook = 1, lastBook = kLastBook;
  char currentDbName[262] = {}, previousDbName[262] = {};
  bool verseTagStyle = false;
};
}  // namespace

void SwapTextDbReadingState(ReadingStateSlot& slot) {
  TextDbState& s = slot.Get<TextDbState>();
  SwapRaw(database, s.database);
  // The header is the one database record's, whichever Bible it holds.
  const bool mainHeader = chapterIndexHeader != nullptr, otherHeader = s.chapterIndexHeader != nullptr;
  chapterIndexHeader = otherHeader ? &database.header : nullptr;
  s.chapterIndexHeader = mainHeader ? &database.header : nullptr;
  // The record's text is read up to its first zero byte, never past it.
  SwapText(textBuffer, s.textBuffer);
  std::swap(firstTextRecord, s.firstTextRecord);
  std::swap(currentFileNumber, s.currentFileNumber);
  std::swap(dbVersion, s.dbVersion);
  std::swap(dbCompression, s.dbCompression);
  std::swap(documentId, s.documentId);
  std::swap(documentVersion, s.documentVersion);
  std::swap(firstBook, s.firstBook);
  std::swap(lastBook, s.lastBook);
  SwapText(currentDbName, s.currentDbName);
  SwapText(previousDbName, s.previousDbName);
  std::swap(verseTagStyle, s.verseTagStyle);
}
