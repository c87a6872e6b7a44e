// Builds the companion databases the reader consults beside a Bible. Record 0
// holds the DB version (offset 4), the compression of the text records (6: 0
// none, each text ending in a zero byte; 4 zlib) and the DocumentId (18):
// - verse notes, DocumentId 41: the number of text records (26) and an id
//   table (28, one 32-bit id per text record: the last id of record 5 + k);
//   entries <Note RefId="40.5.3.1">text</Note> from record 5 on;
// - dictionaries keyed by number, DocumentId 13-15 or 17-19: a record table
//   (28, 164 16-bit entries stored least significant byte first; entry k the
//   first number of record k); entries <Record RefId="3056">, a title line,
//   the text, </Record>. DB version 10 keeps its entries in records 5-9,
//   where the reader looks around record 7;
// - the daily-reading plan "DailyBible": a dictionary keyed by month, one
//   month of <subtitle>/<entry><date><verse> text per record.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "tools/builder/pdb_writer.h"

enum class CompanionCompression : uint16_t { kNone = 0, kZlib = 4 };

constexpr int kNotesDocumentId = 41;
constexpr int kDailyPlanDocumentId = 19;
// The reader inflates a record into 16380 bytes and copies a plain one into
// a buffer of the same size.
constexpr int kMaxCompanionRecordText = 16380;
// Record table entries 1-163; one is left at the filler so that the reader's
// scan always stops inside the table.
constexpr int kMaxDictionaryTextRecords = 162;

struct CompanionResult {
  std::vector<std::string> errors;    // any error: nothing is written
  std::vector<std::string> warnings;
  int entries = 0;
  int textRecords = 0;
  size_t textBytes = 0;
};

// ---- Verse notes -------------------------------------------------------------

struct NoteSource {
  std::string key;    // "40.5.3.1" (book, chapter, verse, note) or a word
  std::string text;   // UTF-8; line feeds stay line feeds
  std::string label;  // where the note came from, for messages
};

struct NotesOptions {
  CompanionCompression compression = CompanionCompression::kZlib;
  int recordTextSize = 8192;
  PdbInfo pdb;
};

// The id the reader finds a key by: dotted keys byte by byte (book, chapter,
// verse, note), a leading number as itself, else the first four characters,
// lower-cased, from the most significant byte down.
uint32_t NoteIdOf(std::string_view key);

// Reads "KEY<TAB>text" lines: KEY is "40.5.3.1", a reference ("Matt 5:3", the
// notes of a verse numbered 1, 2, ... in the order they come) or a word; "\n"
// in the text is a line break. Blank lines and lines starting "#" are skipped.
bool ReadNotesSource(std::string_view text, std::vector<NoteSource>* notes, std::vector<std::string>* errors);

bool BuildNotesDatabase(std::vector<NoteSource> notes, const NotesOptions& options, std::string* pdb,
                        CompanionResult* result);

// ---- Dictionaries ------------------------------------------------------------

struct DictionarySource {
  uint32_t number = 0;
  std::string title;  // UTF-8, one line (the reader keeps 64 characters)
  std::string text;   // UTF-8
};

struct DictionaryOptions {
  CompanionCompression compression = CompanionCompression::kZlib;
  int dbVersion = 9;
  int documentId = 13;
  // 0: 8192 bytes, or more where the entries would need more records than a
  // dictionary holds (a version-10 dictionary: 16380). Smaller records are
  // quicker to look up; larger ones compress a little better.
  int recordTextSize = 0;
  PdbInfo pdb;
  std::string copyright;  // UTF-8; the "<(c)>" record of a version-10 file
};

// Reads "NUMBER<TAB>title<TAB>text" lines.
bool ReadDictionarySource(std::string_view text, std::vector<DictionarySource>* entries,
                          std::vector<std::string>* errors);

// Entries are sorted by number; a number given twice with the same text is
// kept once (with a warning), with different texts it is an error.
bool BuildDictionaryDatabase(std::vector<DictionarySource> entries, const DictionaryOptions& options,
                             std::string* pdb, CompanionResult* result);

// ---- Daily-reading plan --------------------------------------------------------

struct PlanDay {
  std::string date;     // at most 9 characters ("Jan 31")
  std::string passage;  // at most 39 characters ("Genesis 1-3", "Genesis 50 - Exodus 2")
};

struct PlanMonth {
  std::string subtitle;  // at most 39 characters
  std::vector<PlanDay> days;
};

// The 1,189 chapters of the 66 books over the 365 days of a year, about
// three and a quarter a day; subtitles "<title> - January" and so on.
std::vector<PlanMonth> WholeBiblePlan(const std::string& title);

// "<subtitle>...</subtitle>" and one "<entry><date>...</date><verse>...</verse></entry>"
// line per day.
std::string PlanMonthText(const PlanMonth& month);

// The twelve months as dictionary entries 1-12 (DocumentId 19 unless the
// options say otherwise), one record each.
bool BuildDailyPlanDatabase(const std::vector<PlanMonth>& months, DictionaryOptions options, std::string* pdb,
                            CompanionResult* result);
