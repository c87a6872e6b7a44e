// The word dictionary of a word-index Bible (compression 5): up to three
// dictionary records (3, 5, 6) of stored words, the digram table and biases
// that encode them, and the BookIndex that names each book's token record.
// One dictionary is loaded at a time; this unit owns its buffers.
//
// Stored word: a lead byte (bit 7 set) holding first code + F, then
// continuation bytes below 0x80. Code k in 1..N stands for digram pair k, any
// other code for the character itself. Word ids count through the word lists
// as 1..127, 0x8001..0x80FF, 0x8101.. (no id has a zero low byte).
#pragma once

class ReadingStateSlot;

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/files.h"

constexpr int kMaxDigrams = 124;
constexpr int kMaxWordContinuation = 60;
// The longest decoded word: two characters per stored byte and a blank.
constexpr int kMaxWordText = 2 * (1 + kMaxWordContinuation) + 1;

struct BookIndexEntry {
  uint8_t book;
  uint8_t firstChapter;
  uint16_t record;
};

struct WordDictionaryPart {
  uint8_t* buffer = nullptr;  // the record and 100 spare zero bytes
  size_t size = 0;            // the record's own length
  size_t wordsAt = 0;         // where its word list begins
  // Built on loading: each word's lead-byte offset, in list order (a record
  // is at most 64 KiB long). The ids: numbered on from the first word's place
  // (firstPlace) in the numbering; only a part whose first id lies outside
  // the numbering (a damaged file) lists them, in wordIds. See WordIdAt.
  uint16_t* wordOffsets = nullptr;
  uint32_t* wordIds = nullptr;
  int64_t firstPlace = 0;
  size_t wordCount = 0;
  // Filled as words are first shown: each word's text (as DictWordTextInto
  // gives it) in `texts`, where it starts (textAt, 0 until decoded; 1 + the
  // offset) and its length.
  std::vector<uint32_t> textAt;
  std::vector<uint8_t> textLength;
  std::string texts;
};

struct WordDictionary {
  bool loaded = false;
  bool failed = false;  // fileName could not be loaded: asked again, it fails quietly
  char fileName[262] = {};
  FileStamp stamp;  // the file as loaded: a file replaced since is loaded again
  int compression = 0, documentId = 0, documentVersion = 0;
  WordDictionaryPart parts[3];
  const uint8_t* bookIndex = nullptr;  // inside parts[0].buffer, 6 bytes an entry
  int bookIndexCount = 0;
  int numberOfDictionaries = 0;
  unsigned startDictionary02 = 0, startDictionary03 = 0;
  uint8_t digramBias = 0, firstLetterBias = 0;
  int digramCount = 0, digramEntrySize = 0;
  char digrams[kMaxDigrams][2] = {};
  uint8_t noVerseLabels = 0;
};

// The loaded dictionary (loaded is false when none is).
const WordDictionary& LoadedWordDictionary();

// Keeps the loaded dictionary when fileName is the one loaded (and the file has
// not been replaced since); otherwise frees it and loads from the file. applyHeader: the header's compression, DocumentId
// and DocumentVersion become the open database's (every action but listing).
bool SearchDbLoad(const char* fileName);
bool LoadWordDictionary(const char* fileName, bool applyHeader);
void SearchDbFree();

// The word's text with a trailing blank (none after "[" or "(", none when the
// word was cut at 60 stored bytes, and no second one when the word already
// ends in a blank, as a lone "¶" stored with its blank does); "" when nothing is loaded or the id is not
// in its dictionary. The text lives until the next call.
const char* DictWordText(unsigned id);
// As above into out; returns the length. REQUIRES: out has kMaxWordText + 1 bytes.
int DictWordTextInto(unsigned id, char* out);

// The stored form of a search word: digram pairs replaced by their codes, F
// added to the first byte. Returns the length written (at most capacity - 1).
int EncodeSearchWord(const char* word, char* out, size_t capacity, bool addFirstLetterBias = true);

// The record holding a book's token text from that chapter on, or -1.
int BookIndexRecord(int book, int chapter);
// The book's last record (the following entry of a book split in two), or -1.
int BookIndexLastRecord(int book);
// The entry holding record for book, or -1.
int BookIndexEntryOf(int book, int record);
BookIndexEntry BookIndexAt(int entry);

// The id of the part's word k (REQUIRES: k < part.wordCount).
uint32_t WordIdAt(const WordDictionaryPart& part, size_t k);

// The word-id numbering: the id after counter (add 1, skip a zero low byte,
// 128 becomes 0x8001).
uint32_t NextWordId(uint32_t counter);

// While one lives, a word-index file's stamp is taken from the disk once, at
// the first read, rather than at every read: a go-to reads twelve verses of
// one file in a row, a search every book's record.
class WordIndexFileScope {
 public:
  WordIndexFileScope();
  ~WordIndexFileScope();
  WordIndexFileScope(const WordIndexFileScope&) = delete;
  WordIndexFileScope& operator=(const WordIndexFileScope&) = delete;
};
// DeviceFileStamp, taken once for the file within a WordIndexFileScope.
bool WordIndexFileStamp(const char* path, FileStamp* stamp);

void ResetWordIndex();

// Exchanges the loaded word dictionary with the slot's.
void SwapWordIndexReadingState(ReadingStateSlot& slot);
