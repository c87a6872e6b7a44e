// The verse window's reading of word-index Bibles (compression 5): each slot's
// line comes from the word-index reader (SearchDbRun) instead of the line
// stream, and a step back takes the previous verse from it and moves the
// slots down by one.
#pragma once

class ReadingStateSlot;

#include "reader/db/text_db.h"

// The open Bible is a word-index Bible.
inline bool WordIndexBibleOpen() { return dbCompression == 5; }

// ReadVerseIntoSlot for a word-index Bible: slot 0, or the forward scroll's
// slot 11 (forNext, read as the verse after slot 10's), or the next verse.
// Returns the length stored.
int ReadWordIndexVerseIntoSlot(int slot, bool forNext);

// GoToTarget for a word-index Bible (the target normalised): the window starts
// at the target's verse, or at the first verse after it. When the text holds
// neither (past its last verse, or in a book it lacks) nothing changes and
// the result is false.
bool GoToWordIndexTarget();

// ScrollBackOne for a word-index Bible: false when nothing lies before slot 0.
bool ScrollBackOneWordIndex();

// Exchanges the word-index window's reading state with the slot's.
void SwapWordIndexWindowReadingState(ReadingStateSlot& slot);
