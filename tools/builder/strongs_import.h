// Reads the Strong's dictionaries as SWORD's mod2imp exports them
// (StrongsGreek and StrongsHebrew: "$$$03056" keys, each followed by one
// <entryFree> fragment) into dictionary entries. The title is the word in the
// 7-bit transliteration; the text is its transliteration and pronunciation,
// then the definition, in code page 1252 characters (letters the code page
// lacks lose their macrons and such); cross references into the same
// dictionary become tags ("G3004<3004>") that the lexicon window follows.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "tools/builder/companion_writer.h"

struct StrongsImportReport {
  int entries = 0;
  int notUsed = 0;             // entries that say "Not Used"
  int crossReferences = 0;     // references made tags
  int foldedCharacters = 0;    // characters written without their marks
  int droppedCharacters = 0;   // characters the code page has nothing for
  std::string dropped;         // which ones ("U+05BC U+2E17")
  char language = 0;           // 'G' or 'H'
  std::vector<std::string> warnings;
  std::vector<std::string> errors;
};

// False when report->errors is not empty.
bool ImportStrongsDictionary(std::string_view impText, std::vector<DictionarySource>* entries,
                             StrongsImportReport* report);

// One entry: its fragment into title and text. language is 'G' or 'H'.
DictionarySource ConvertStrongsEntry(uint32_t number, std::string_view fragment, char language,
                                     StrongsImportReport* report);
