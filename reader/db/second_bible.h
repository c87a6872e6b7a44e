// The second Bible: a Bible read beside the open one, for the second pane.
// It shows the verses of the open window's slots, verse by verse, each
// labelled as the open window labels it; a verse it lacks is the line
// "(not in NAME)". It is read through its own reading state (its own text
// database, window, word dictionary, record cache, companions and tag list),
// swapped in for the time it reads, with the same go-to the open Bible uses.
#pragma once

#include <string>

#include "reader/app/reading_context.h"
#include "reader/refs/verse_ref.h"

// Opens the Bible at path as the second Bible, shown as name. False (and no
// second Bible) when it cannot be opened.
bool OpenSecondBible(const char* path, const char* name);
void CloseSecondBible();
bool SecondBibleOpen();
const std::string& SecondBiblePath();
const std::string& SecondBibleName();

// Reads the verses of the open window's twelve slots from the second Bible
// and composes them: one slot each, in the slots' order.
void ReadSecondPane();
// The composed text of the second pane (single-byte, as ChapterText).
const std::string& SecondPaneText();
// The reference of the pane's first verse (0:0:0 with none).
VerseRef SecondPaneFirst();
// The script kind of the second Bible's text (4: drawn right to left).
int SecondPaneScriptKind();
int SecondBibleDocumentId();

// The second Bible's reading state, for taps on its pane (swap it in with a
// ReadingContextScope while the tap is looked up).
ReadingContext& SecondBibleContext();

// For a search in the second Bible, with its ReadingContextScope in place:
// its own window (not the pane's aligned copy) at the pane's first verse,
// where a search reads on from.
void PlaceSecondWindowAtPane();

// The line a verse the second Bible lacks shows.
std::string NotInBibleLine(const std::string& name);

void ResetSecondBible();
