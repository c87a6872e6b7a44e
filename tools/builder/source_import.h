// Reads the sources a text database is built from: a SWORD mod2imp export
// ("$$$Genesis 1:1" keys, each followed by the verse's OSIS fragment) or a
// verse-per-line text ("Gen 1:1<TAB>text"), into verses of plain UTF-8 text.
// Everything left out or repaired is counted, and named where a reader of the
// report needs the reference.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "tools/builder/osis_text.h"

struct SourceVerse {
  int book = 0;
  int chapter = 0;
  int verse = 0;
  std::string text;   // UTF-8, one line, blanks collapsed
  std::string label;  // the reference as the source wrote it, for reports
  std::vector<OsisNote> notes = {};  // notes kept: their marks are in text, in this order
};

struct ImportReport {
  int entries = 0;              // keyed entries or lines read
  int verses = 0;               // verses kept
  int headingEntries = 0;       // module and testament headings, chapter 0 and verse 0 entries skipped
  int headingEntriesWithText = 0;
  int notesDropped = 0;
  int notesKept = 0;            // footnotes kept as marks and notes
  int crossReferencesKept = 0;
  int headingsDropped = 0;      // non-canonical titles and speaker labels inside verses
  int usfmCodes = 0;
  int blanksInserted = 0;
  std::vector<std::string> emptyRefs;     // verses without text (kept, empty)
  std::vector<std::string> fallbackRefs;  // fragments that were not well-formed XML
  std::vector<std::string> nonScriptureRefs;  // verses carrying a glossary or introduction, left out
  std::vector<std::string> warnings;      // repaired, with the reference
  std::vector<std::string> errors;        // each one fails the import
};

enum class SourceFormat { kImp, kLines };

// An export begins with "$$$"; anything else is read as lines.
SourceFormat GuessSourceFormat(std::string_view text);

// Both return false when report->errors is not empty; the verses read are
// still returned so that every error can be shown at once.
// keepNotes: an export's notes are kept (OsisConversion::notes), not dropped.
bool ImportImp(std::string_view text, std::vector<SourceVerse>* verses, ImportReport* report, bool keepNotes = false);
bool ImportLines(std::string_view text, std::vector<SourceVerse>* verses, ImportReport* report);
