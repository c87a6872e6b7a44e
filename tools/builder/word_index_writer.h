// Builds a word-index Bible (compression 5): record 0 is the 768-byte text
// header; records 3, 5 and 6 hold the word dictionary (dictionary 1 with the
// BookIndex, the biases and the digram table; 2 and 3 with their first word
// id); records 7 on hold each book's token text (verse markers 0x00 B C V and
// word ids), a book split over two records at a chapter when it is too long.
// Words are numbered most frequent first, so that the commonest take one-byte
// tokens; the digram table holds the pairs that carry characters above 0x7F
// and then the pairs that save the most dictionary bytes.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "tools/builder/pdb_writer.h"
#include "tools/builder/source_import.h"

struct WordIndexOptions {
  int documentId = 1;
  bool noVerseLabels = false;   // NoVerseLabels = 1: the reader shows the words alone
  size_t recordLimit = 65000;   // bytes of any dictionary or token record
  uint8_t digramBias = 0x80;    // B: the table's bytes are stored as value + B
  PdbInfo pdb;
};

struct WordIndexResult {
  std::vector<std::string> errors;    // any error: nothing is written
  std::vector<std::string> warnings;
  int verses = 0;
  int books = 0;
  int words = 0;                      // distinct words in the dictionary
  int oneByteWords = 0;
  long tokens = 0;
  int replacedCharacters = 0;
  int angleBrackets = 0;              // "<" and ">" written as "‹" and "›"
  int dictionaries = 0;
  int digrams = 0;
  int textRecords = 0;
  int bookIndexEntries = 0;
  size_t dictionaryBytes = 0;
  size_t tokenBytes = 0;
  // Verses the reader shows with other blanks than the source, and verses
  // shown otherwise (none of either expected).
  std::vector<std::string> otherSpacing;
  std::vector<std::string> notExact;
};

constexpr int kWordIndexFirstTokenRecord = 7;
constexpr int kWordIndexMaxDigrams = 31;  // codes 1..31: every printable ASCII character stays literal
constexpr uint8_t kWordIndexFirstLetterBias = 0x80;
constexpr size_t kVerseTokenByteLimit = 1000;  // token bytes the reader reads of a verse at a time
constexpr size_t kMaxStoredWordBytes = 61;  // the lead byte and 60 continuation bytes

bool BuildWordIndexDatabase(std::vector<SourceVerse> verses, const WordIndexOptions& options, std::string* pdb,
                            WordIndexResult* result);

// ---- The steps, exposed for tests -------------------------------------------

using DigramTable = std::vector<std::pair<char, char>>;

// A verse (code page 1252, single blanks) as the words the reader puts back
// together: punctuation as words of its own, attached to the word before.
std::vector<std::string> SplitVerseIntoWords(std::string_view text);
// The text the reader shows for these words (without a verse label): each
// word with a blank after it (none after "(" or "[", no second one after a
// word stored with its blank), a word of the attaching set taking the blank
// before it away, a word stored with a blank before it ("Bela (the") keeping
// only one.
std::string ShowWords(const std::vector<std::string>& words);

// The id after `counter`: add 1, skip a zero low byte, 128 becomes 0x8001.
uint32_t WordIdAfter(uint32_t counter);

// Codes of a word, left to right: a pair found in the table becomes its code
// (1-based), any other character stays. The first code is not yet biased.
std::string EncodeWordCodes(std::string_view word, const DigramTable& table);

// Pairs for the characters above 0x7F first, then the pairs that shorten the
// word list most, at most 31. False (with *error naming the word) when a word
// cannot be stored.
bool PickDigramTable(const std::map<std::string, long>& wordCounts, DigramTable* table, std::string* error);
