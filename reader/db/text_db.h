// The one open Bible text database: its converted header, the text record
// loaded into textBuffer (PalmDoc or zlib, then the character map), reading the
// text stream line by line across records, the chapter index and the marker
// lines that carry books, chapters and verses. A database with compression 5
// is a word-index Bible; it is opened and checked here and read elsewhere.
#pragma once

class ReadingStateSlot;

#include <cstddef>
#include <cstdint>

#include "reader/refs/verse_ref.h"

constexpr int kChapterIndexEntries = 164;

struct TextDbHeader {
  uint8_t documentVersion;
  uint16_t dbVersion;
  uint16_t compression;
  uint16_t lastTextRecord;
  uint16_t recordTextSize;
  uint16_t documentId;
  uint16_t firstBook;
  uint16_t lastBook;
  uint16_t chapterLocation[kChapterIndexEntries];  // file << 12 | record
  uint8_t chapterBook[kChapterIndexEntries];
  uint8_t chapterFirst[kChapterIndexEntries];
  uint16_t charMapSize;
  uint8_t charMapReplacement[32];
  uint8_t charMapCode[32];
};

struct TextDatabase {
  char path[263];
  uint16_t recordNumber;
  int32_t fileNumber;  // -2: nothing loaded
  int32_t position;    // offset of the next character in textBuffer
  bool loaded;
  size_t rawLength;
  TextDbHeader header;
};

constexpr int kTextDbInvalidFile = -2;
constexpr int kTextDbReopenFile = -3;

extern char textBuffer[16380 + 2];
extern int firstTextRecord;
extern int currentFileNumber;
extern int dbVersion;
extern int dbCompression;
extern int documentId;
extern int documentVersion;
extern int firstBook;
extern int lastBook;
extern char currentDbName[262];
extern char previousDbName[262];
extern bool verseTagStyle;

TextDatabase* OpenTextDb(const char* path, int fileNumber);
bool CheckTextDbVersion(TextDatabase* db);
void InvalidateTextDb(TextDatabase* db);
bool LoadTextRecord(TextDatabase* db, int fileNumber, int recordNumber);
// REQUIRES: buffer has room for capacity + 3 bytes (at the end of the text the
// line gets CR LF after its capacity characters, then the terminator).
int ReadTextLine(TextDatabase* db, char* buffer, int capacity);
bool SeekTextPosition(TextDatabase* db, int fileNumber, int recordNumber, int offset);
bool GoToRecordStart(TextDatabase* db, int fileNumber, int recordNumber);
int LookupChapterIndex(int book, int chapter, int* fileNumber);
void ParseMarkerLine(VerseRef& ref, const char* line);

// Record decoders, exposed for tests and fuzzing. Each writes at most capacity
// bytes; PalmDocDecompress returns false on a run or back reference that
// reaches past the input or before the output.
bool PalmDocDecompress(const uint8_t* in, size_t inLength, char* out, size_t capacity, size_t* outLength);
// InflateRecord gives the number of bytes it wrote in *outLength when asked.
bool InflateRecord(const uint8_t* in, size_t inLength, char* out, size_t capacity, size_t* outLength = nullptr);
void ApplyCharMap(const TextDbHeader& header, char* text, size_t length);

// The open database's header, or nullptr while none is open.
const TextDbHeader* OpenTextDbHeader();
// Closed state: no database, every value above back to its start-up value.
void ResetTextDb();

// Exchanges the open database and everything read from its header with the
// slot's (a second Bible's; see reader/app/reading_context.h).
void SwapTextDbReadingState(ReadingStateSlot& slot);
