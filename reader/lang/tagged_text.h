// Rendering of tagged verse lines into display text, and the tag list that
// remembers which word tag stands behind which span of the display text, so a
// tap can be turned back into a tag.
#pragma once

class ReadingStateSlot;

constexpr int kTagListEntries = 150;
constexpr int kTagTextSlot = 34;

struct TagList {
  int count;
  int textGroupEnd;
  int panelGroupEnd;
  bool trackStart, trackEnd;
  char textArea[12000];
  char* text[kTagListEntries];
  int length[kTagListEntries];
  int line[kTagListEntries];
  int position[kTagListEntries + 1];
  bool note[kTagListEntries];  // the entry is a note mark's tag ("<n...>")
  // Switches toggled by keys a and n; nothing reads them.
  int thirdSwitch, fourthSwitch;
};

extern TagList tagList;
extern int composingSlot;     // the verse-window slot being rendered
extern int composingVerse;    // that slot's verse (a heading in verse 1 gets two breaks)
extern bool rawDisplay;       // never set by the reader
extern bool doubleMark;       // never set by the reader
extern int greekSpacing;      // never set by the reader

void TagListClear();
void TagListAdd(const char* tagText, int spanLength, int displayPosition);
void TagListEndText();
void TagListMarkPanelEnd();
void TagListRestartPanel();
// Group 1: the main text's tags; group 2: the lexicon panel's.
int TagAt(int group, int displayPosition, int* spanStart, int* spanLength, int* slot);
const char* TagText(int index);
// True when the entry is a note mark's tag rather than a word's number or parse.
bool TagIsNote(int index);
// Appends the rendered line to out (or only counts when out is nullptr).
// REQUIRES: out has room for maxLength + 2 bytes (the text ends in two zeros).
int RenderTaggedLine(char* out, const char* line, int startOffset, int maxLength);
// True when tags of the open text are shown.
bool TagsShown();

void ResetTagList();

// Exchanges the tag list of the shown text (and the slot being composed)
// with the slot's; the key switches stay.
void SwapTagListReadingState(ReadingStateSlot& slot);
