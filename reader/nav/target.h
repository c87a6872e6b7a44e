// Helpers that prepare the target reference (readerState.CurrRef and its
// flags) before a go-to, and keep the shown position in step with the text.
#pragma once

#include "reader/refs/verse_ref.h"

struct VerseSlot;

void ResetTargetFlags();
bool SetTargetFromText(const char* text);
void NormalizeTarget();
void ShownFromLabel(const char* label);
// The reference of a window slot as the window labels it: its place in the
// text stream (book and chapter; a verse line's label names only its verse),
// then its own label ("C:V" at a word-index chapter's start, a verse tag, a
// verse number). The shown position is left as it was.
VerseRef SlotReference(const VerseSlot& slot);

void ResetTargetHelpers();
