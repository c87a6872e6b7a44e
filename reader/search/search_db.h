// The one entry into word-index Bibles (SearchDbRun) and the verse reader over
// their token text. Token text: a verse marker 0x00 book chapter verse, then
// word tokens (0x01-0x7F one byte; a first byte 0x80-0xFF and a second byte
// 0x01-0xFF: first * 256 + second). This unit owns the reading cursor: the
// saved token position, the record last read and the end-of-text flag.
#pragma once

class ReadingStateSlot;

#include <cstddef>
#include <cstdint>

enum class SearchDbAction {
  ListResults = 1,
  FindFirst = 2,
  FindNext = 3,
  ReadVerse = 4,
  ReadNext = 5,
  ReadPrevious = 6,
  ReadLast = 7,
};

// The text limit the verse window passes.
constexpr int kVerseTextLimit = 1199;

// Reading actions: the verse's text into textOut (REQUIRES: maxLength + 1
// bytes), its length into *lengthOut; non-zero on success. ShownRef becomes
// the verse read. A dictionary that cannot be loaded puts "[e0011] ..." into
// the chapter text (unless file errors are suppressed) and fails.
// The search actions (ListResults, FindFirst, FindNext) run the search
// engine (search_engine.h) over the books of the search range.
int SearchDbRun(const char* fileName, SearchDbAction action, char* textOut, int* lengthOut, int maxLength);

// One verse of a token record from the cursor, as the action says; returns
// the length written (0 at the end of the record). REQUIRES: textOut has
// maxLength + 1 bytes.
int ReadVerseText(const uint8_t* record, size_t size, SearchDbAction action, char* textOut, int maxLength);

// The attaching set: a word starting with one of these joins the word before.
bool IsAttachingCharacter(char c);

// The DocumentId kept with the loaded word dictionary (0 when none).
int SearchDbDocumentId();
bool SearchDbEndOfText();
// The result count of the search engine; every SearchDbRun resets it.
extern int searchResultCount;

void ResetSearchDb();

// Exchanges the word-index reader's cursor and kept record with the slot's.
void SwapSearchDbReadingState(ReadingStateSlot& slot);
