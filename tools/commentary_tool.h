// Adds a commentary to a Bible already on the device (vellicor-db import
// COMMENTARY --for NAME). Each passage the commentary comments on gets the
// mark "<ncc>" at the end of its first verse, and its comment goes into the
// Bible's notes, NAME_Notes, as note "c" (key "book.chapter.verse.c", id note
// 0), beside the notes the Bible came with (numbered from 1). The Bible's
// text stream is rewritten with the marks and cut into records again, its
// header kept apart from the record numbers and the text length; a second
// import replaces the first one's marks and comments.
#pragma once

#include <iosfwd>
#include <string>
#include <string_view>
#include <vector>

// One comment of a commentary, on the verses first to last.
struct CommentaryEntry {
  int book = 0;
  int chapter = 0;
  int verse = 0;
  int lastChapter = 0;
  int lastVerse = 0;
  std::string text;  // UTF-8 plain text, one line
};

// Reads an export of a commentary ("$$$Genesis 1:3-5", "$$$Genesis 1:31-2:3"
// keys, each followed by its OSIS markup) into plain-text comments; keys of
// no known book or verse are counted in *skipped.
std::vector<CommentaryEntry> ReadCommentaryExport(std::string_view text, int* skipped);

// The UTF-8 text of a note as the notes database can hold it: Greek and
// Hebrew words in Latin letters (*transliterated set), "<" and ">" as "‹" and
// "›", characters the code page lacks left out (counted in *dropped).
std::string NoteTextForCodePage(const std::string& utf8, bool* transliterated, int* dropped);

// True when a line-format Bible's text (the whole file's bytes) tags a word
// with a Strong's number ("<3056>").
bool BibleHoldsStrongsNumbers(const std::string& bytes);

// import COMMENTARY --for NAME: biblePath is NAME.pdb in the Bible folder.
int AddCommentaryToBible(const std::string& biblePath, const std::string& module, const std::string& abbreviation,
                         const std::string& text, std::ostream& out, std::ostream& err);
