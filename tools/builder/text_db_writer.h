// Builds a line-format Bible text database: record 0 is the 768-byte header
// with the chapter index and the character map; the text records hold one
// stream of lines in code page 1252 ("bb BBCCC" before each chapter, "V text"
// per verse), cut only at line starts and compressed with PalmDoc or zlib.
// Version 10 databases carry a zlib "<(c)>" copyright record at record 1 and
// their text from record 5 on.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "tools/builder/pdb_writer.h"
#include "tools/builder/source_import.h"

enum class TextCompression : uint16_t { kPalmDoc = 2, kZlib = 4 };

// The character map: every byte `text` of the stream is stored as `code`
// (14-30), and the reader puts `text` back.
struct CharMapPair {
  uint8_t text;
  uint8_t code;
};

struct TextDbOptions {
  TextCompression compression = TextCompression::kZlib;
  int dbVersion = 9;               // 8, 9 or 10
  int documentId = 1;
  int recordTextSize = 4096;       // decompressed bytes per record, at most 16379
  int fileNumber = 1;              // the file number in the chapter index (1-15)
  std::vector<CharMapPair> charMap;
  PdbInfo pdb;                     // name, type, creator, dates
  std::string copyright;           // UTF-8; version 10 only; empty: a public-domain notice
  // A tagged text: "<" and ">" open and close its tags. In a plain text they
  // are written as "‹" and "›".
  bool tagged = false;
  // The marks of kept notes (kNoteMark, kCrossReferenceMark) become note tags,
  // "<nf1>" and "<nx2>" by their number in the verse (at most
  // kMaxNotesInVerse); otherwise they are left out.
  bool noteMarks = false;
};

constexpr int kMaxNotesInVerse = 255;
// The note tag of note `number` of a verse.
std::string NoteMarkTag(int number, bool crossReference);

struct BuildResult {
  std::vector<std::string> errors;    // any error: nothing is written
  std::vector<std::string> warnings;  // characters replaced, with the verse
  int replacedCharacters = 0;
  int angleBrackets = 0;              // "<" and ">" of a plain text written as "‹" and "›"
  int verses = 0;
  int chapters = 0;
  int textRecords = 0;
  int indexEntries = 0;
  size_t textBytes = 0;
};

constexpr int kTextDbHeaderSize = 768;
constexpr int kChapterIndexCapacity = 164;
// The reader decodes a record into 16,380 bytes and zeroes the last of them:
// a record's text holds at most 16,379.
constexpr int kMaxRecordTextSize = 16379;

// The longest verse line (label, blank and text, before its line feed) that
// the reader always takes as one line: it reads lines with a capacity of
// 1,198 bytes and breaks a longer one at a blank or a tag from byte 1,174 on,
// labelling the rest from digits inside it. Every builder refuses a verse
// whose line would be longer (no real Bible verse comes near).
constexpr size_t kLongestVerseLine = 1173;

bool BuildTextDatabase(std::vector<SourceVerse> verses, const TextDbOptions& options, std::string* pdb,
                       BuildResult* result);

// ---- The steps, exposed for tests -------------------------------------------

// UTF-8 to code page 1252 after composing accents (NFC). A character the code
// page lacks is replaced by a close equivalent where there is one (a figure
// dash by "-", a thin space by a blank) and counted in *replaced; false when a
// character has none, with the characters in *missing.
bool EncodeCp1252(std::string_view utf8, std::string* out, int* replaced, std::string* missing);

// Sorts the verses into Bible order; verses with the same reference keep
// their order. The first step of every Bible builder.
void SortSourceVerses(std::vector<SourceVerse>* verses);

// A verse's name in messages: its own label, else "Genesis 1:1".
std::string SourceVerseLabel(const SourceVerse& v);

// Checks verse i of the sorted verses (reference in range, not the same as
// the verse before) and encodes its text with EncodeCp1252; false, with an
// error under `label` in *errors, when the verse cannot be written.
bool CheckAndEncodeVerse(const std::vector<SourceVerse>& verses, size_t i, const std::string& label,
                         std::string* text, int* replaced, std::vector<std::string>* errors);

// False, with an error naming the verse and its length under `label`, when a
// verse line of lineLength bytes (label and text) is longer than
// kLongestVerseLine.
bool CheckVerseLineLength(const std::string& label, size_t textLength, size_t lineLength,
                          std::vector<std::string>* errors);

// Adds `replaced` to *total and warns under `label` when characters were replaced.
void CountReplaced(const std::string& label, int replaced, int* total, std::vector<std::string>* warnings);

// In a plain text "<" and ">" would start or end a tag (the verse could not be
// found, or its words would vanish): each is written as "‹" or "›" (code page
// bytes 0x8B, 0x9B), added to *total and named under `label` in *warnings.
void GuardAngleBrackets(const std::string& label, std::string* cp1252, int* total,
                        std::vector<std::string>* warnings);

struct ChapterStart {
  int book;
  int chapter;
  size_t offset;  // of its "bb" line in the stream
};

struct EncodedVerse {
  int book, chapter, verse;
  std::string text;  // code page 1252
};

// The stream of lines for verses sorted by book, chapter and verse.
std::string MakeTextStream(const std::vector<EncodedVerse>& verses, std::vector<ChapterStart>* chapters);

// Record boundaries: the offset where each record begins. Every record starts
// at a line start and holds at most recordSize bytes; false when one line is
// longer than that.
bool CutIntoRecords(std::string_view stream, size_t recordSize, std::vector<size_t>* starts, std::string* error);

struct ChapterIndexEntry {
  uint16_t location;  // file << 12 | record
  uint8_t book;
  uint8_t firstChapter;
};

// One entry per group of ten chapters (1-10, 11-20, ...) of each book, in the
// stream's order. The group 1-10 stores the record of its first chapter; later
// groups store that record plus one, since the reader takes one off for
// chapters 10 and above. False when the entries do not fit.
bool BuildChapterIndex(const std::vector<ChapterStart>& chapters, const std::vector<size_t>& recordStarts,
                       int firstTextRecord, int fileNumber, std::vector<ChapterIndexEntry>* index,
                       std::string* error);

struct TextDbHeaderFields {
  uint8_t documentVersion = 1;
  uint16_t dbVersion = 9;
  uint16_t compression = 4;
  uint32_t textLength = 0;  // the whole stream, informative
  uint16_t lastTextRecord = 0;
  uint16_t recordTextSize = 4096;
  uint16_t documentId = 1;
  uint16_t firstBook = 1;
  uint16_t lastBook = 66;
  std::vector<ChapterIndexEntry> index;
  std::vector<CharMapPair> charMap;
};

std::string MakeTextDbHeader(const TextDbHeaderFields& fields);

// Checks a character map: codes 14-30, each used once, no byte mapped twice,
// no line feed, zero byte or code among the mapped bytes. False with *error.
bool CheckCharMap(const std::vector<CharMapPair>& map, std::string* error);
