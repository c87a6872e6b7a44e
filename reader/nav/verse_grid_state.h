// What the Verse+ grid keeps for the whole run of the program, between
// navigator sheets: the last book, chapter and verse tapped, and which page
// of a long chapter or verse list is shown.
#pragma once

#include "reader/refs/verse_ref.h"

// Page flags: A, B, C page the chapter step (items 1-72, 73-144, 145 on),
// D, E, F the verse step. At start-up A and D are set.
struct GridPaging {
  VerseRef GridSelection;
  bool A = true, B = false, C = false;
  bool D = true, E = false, F = false;
};
extern GridPaging gridPaging;

// Back to the start-up state.
void ResetGridPaging();
