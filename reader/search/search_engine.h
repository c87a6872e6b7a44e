// The search engine: the sequential engine that reads a line-format Bible line
// by line from the reading position and matches each line against FindText,
// and the indexed engine that turns the search words into word ids and scans
// the token text of a word-index Bible for them. It owns the working copy, the
// search words, the word ids and the list of result lines; the search settings
// themselves (FindText, FindMode, the range) live in readerState.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "reader/search/search_db.h"

enum FindModeValue {
  kFindExact = 0,
  kFindExactIgnoreCase = 1,
  kFindIgnorePunctuation = 2,
  kFindAllWords = 3,
  kFindAnyWords = 4,
};

constexpr int kWorkingCopyLength = 99;
constexpr int kMaxSearchWords = 9;
constexpr int kSearchWordLength = 29;
constexpr int kMaxSearchResults = 200;
constexpr int kSequentialLineLimit = 34996;
constexpr int kResultLineSize = 120;

// Set by a successful Find or Find Next (MatchLine sets it).
extern uint8_t searchFound;
// Set by Find so that the following Find Next also examines the top line and
// keeps to the search range.
extern uint8_t searchRangeStarted;

enum class FindOutcome {
  None,             // nothing searched: no Bible, no book of the range, the feature switch
  WentToReference,  // FindText read as a reference: the view went there
  Started,          // the window is at the range's first book; Find Next follows
  IndexedHit,       // a word-index Bible: the first hit is shown
  NoIndexedHit,     // a word-index Bible holds the words, but no verse of the range does
};

// Find: the start of a search from the find page.
FindOutcome Find();
// Find Next; returns the found flag. After a hit the verse is the window's top
// slot, CurrRef names it and HighlightFind is set.
bool FindNext();

// Every run of blanks becomes one blank.
void CollapseBlanks(char* text);
bool IsSearchPunctuation(char c);
bool IsGreekMarkCharacter(char c);
// The working copy and search words for the sequential engine.
void PrepareSequentialSearch();
// Matches one line (up to 1198 characters) as FindMode says; sets searchFound.
bool MatchLine(const char* line);

// The indexed engine: the word ids of the search words in the loaded word
// dictionary; non-zero when the search can run. Shows its message boxes.
int SearchPrepare();
// Scans one token record; true when a FindFirst or FindNext hit was taken (the
// record must not be touched afterwards: the window has moved).
bool ScanTokenRecord(SearchDbAction action, const uint8_t* record, size_t size);
// The result lines of the last ListResults, as the results list shows them.
const std::vector<std::string>& SearchResultLines();
void ClearSearchResultLines();

// Lists the hits of a line-format Bible in the form of the results list: one
// line per verse of the search range that the sequential engine matches (the
// reference, "..", the verse text; the text from the hit in Exact Match), at
// most kMaxSearchResults with the too-many line last, into SearchResultLines()
// and searchResultCount. The window and the reading position stay as they
// were. A FindText that reads as a reference lists nothing: the target is set
// to it (Reference) for the caller to go there.
enum class LineListOutcome { Listed, Reference, NotPossible };
LineListOutcome ListLineResults();

// The clamped, ordered search range.
void SearchRange(int* first, int* last);
// The title shown while a sequential search runs ("looking in: " and the book
// name); called back at chapters 1, 10, 20 ... when a hook is set.
using SearchProgressHook = void (*)(const char* title);
void SetSearchProgressHook(SearchProgressHook hook);

void ResetSearchEngine();
