// Turns the OSIS fragment of one verse (as SWORD's mod2imp exports it) into the
// verse's plain text: words, added words and the divine name are kept; notes,
// headings and structural markers are dropped. A fragment that is not
// well-formed XML is read by a tolerant scanner instead, and says so.
#pragma once

#include <string>
#include <string_view>
#include <vector>

// A note kept in place: its mark in the text is kNoteMark (a footnote) or
// kCrossReferenceMark, and the note's own words are here, in order.
constexpr char kNoteMark = '\x01';
constexpr char kCrossReferenceMark = '\x02';
struct OsisNote {
  std::string text;  // UTF-8, blanks collapsed
  bool crossReference = false;
};

struct OsisConversion {
  std::string text;            // UTF-8, blanks collapsed, trimmed
  bool wellFormed = true;      // false: the tolerant scanner read the fragment
  int notesDropped = 0;
  std::vector<OsisNote> notes;  // keepNotes: each note, its mark in text
  int headingsDropped = 0;     // titles that are not canonical text, speaker labels
  int usfmCodes = 0;           // stray backslash codes removed ("\+nd*")
  int blanksInserted = 0;      // blanks put where a dropped element stood between two words
  bool truncatedTag = false;   // a "<" without its ">": the rest of the fragment was dropped
  bool nonScriptureDropped = false;  // text after the end of the book, or in a glossary or introduction
};

// keepNotes: each note of a well-formed fragment is kept (a mark in the text
// where it stood, its words in notes) instead of being dropped.
OsisConversion ConvertOsisFragment(std::string_view fragment, bool keepNotes = false);
