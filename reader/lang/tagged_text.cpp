#include "reader/lang/tagged_text.h"
#include "reader/app/reading_context.h"

#include <algorithm>

#include <cstring>

#include "reader/app/links.h"
#include "reader/app/reader_state.h"
#include "reader/app/text_utils.h"
#include "reader/db/companion.h"
#include "reader/db/text_db.h"

TagList tagList;
int composingSlot;
int composingVerse;
bool rawDisplay;
bool doubleMark;
int greekSpacing;

namespace {

constexpr int kMaxTagText = 50;
constexpr int kMaxTagsPerWord = 6;
char tagTextCopy[kTagTextSlot];

int GroupFirst(int group) { return group == 2 ? tagList.textGroupEnd : 0; }

// One past the last position index a group's scan may look at.
int GroupLimit(int group) {
  int limit = group == 2 ? tagList.panelGroupEnd + 1 : tagList.textGroupEnd;
  return limit > kTagListEntries + 1 ? kTagListEntries + 1 : limit;
}

// A hidden verse-note tag is shown as its mark, an asterisk (two with the
// double-mark flag) and a blank, written at the tag's position.
int NoteMarkWidth() { return doubleMark ? 3 : 2; }

// With verse notes a position is looked up as the end of its mark, so a tap
// on the mark or the blank after it finds that note.
// In a Strong's text with notes a word's number ends with the word, so a tap
// on a note mark right after it finds the note.
int PositionForLookup(int index) {
  int p = tagList.position[index];
  if (companionKind != 2 || p < 1) return p;
  if (!strongsBesideNotes || (index >= 1 && tagList.note[index - 1])) return p + NoteMarkWidth() - 1;
  return p - 1;
}

}  // namespace

bool TagsShown() {
  if (documentId == 12) return readerState.ShowStrongs != 0 && (companionKind != 2 || rawDisplay);
  if (documentId == 16) return readerState.ShowTags != 0;
  return false;
}

void TagListClear() {
  std::memset(tagList.textArea, 0, sizeof tagList.textArea);
  for (int i = 0; i < kTagListEntries; ++i) {
    tagList.text[i] = tagList.textArea + i * kTagTextSlot;
    tagList.length[i] = 0;
    tagList.note[i] = false;
    tagList.line[i] = 0;
    tagList.position[i] = -1;
  }
  tagList.position[kTagListEntries] = -1;
  tagList.count = 0;
  tagList.textGroupEnd = 0;
  tagList.panelGroupEnd = 0;
}

void TagListAdd(const char* tagText, int spanLength, int displayPosition) {
  int i = tagList.count;
  int length = spanLength;
  if (length == -1) {
    length = tagList.position[i] != -1 ? displayPosition - tagList.position[i] : displayPosition - 1;
  }
  if (length < 1) length = 1;
  if (length > 120) length = 120;
  tagList.line[i] = composingSlot;
  CopyTextMax(tagList.text[i], tagText ? tagText : "", kTagTextSlot - 1);
  tagList.length[i] = length;
  tagList.note[i] = spanLength >= 0;
  if (tagList.position[i] == -1) tagList.position[i] = 0;
  if (tagList.count < kTagListEntries - 1) ++tagList.count;
  tagList.position[tagList.count] = displayPosition;
}

void TagListEndText() {
  int end = tagList.count + 1;
  if (end > 145) end = 145;
  tagList.textGroupEnd = end;
  tagList.panelGroupEnd = end;
  for (int i = end; i < kTagListEntries; ++i) {
    tagList.position[i] = -1;
    tagList.length[i] = 0;
    tagList.note[i] = false;
    tagList.line[i] = 0;
    tagList.text[i][0] = 0;
  }
  tagList.position[kTagListEntries] = -1;
}

void TagListMarkPanelEnd() { tagList.panelGroupEnd = tagList.count; }

void TagListRestartPanel() {
  tagList.count = tagList.textGroupEnd;
  tagList.panelGroupEnd = tagList.textGroupEnd;
}

int TagAt(int group, int x, int* spanStart, int* spanLength, int* slot) {
  int first = GroupFirst(group);
  int limit = GroupLimit(group);
  int a = 0;
  int found = -1;
  for (int i = first; i < limit; ++i) {
    int b = PositionForLookup(i);
    if (tagList.position[i] == -1) return -1;
    if ((a <= x && x <= b) || b < a) {
      // The entry before b, in either group: the lexicon panel maps taps on
      // the rendered entry, whose positions are the ones recorded.
      found = i - 1;
      break;
    }
    a = b;
  }
  if (found < first || found < 0) return -1;
  int start, length;
  if (companionKind == 2 && (!strongsBesideNotes || tagList.note[found])) {
    // The span covers the note's mark: from the character before it, 3 long.
    start = tagList.position[found + 1] - 1;
    if (start < 0) start = 0;
    length = 3;
  } else {
    start = tagList.position[found];
    length = tagList.length[found];
  }
  if (length <= 0) length = 1;
  if (spanStart) *spanStart = start;
  if (spanLength) *spanLength = length;
  if (slot) *slot = tagList.line[found];
  return found;
}

bool TagIsNote(int index) { return index >= 0 && index < kTagListEntries && tagList.note[index]; }

const char* TagText(int index) {
  if (index < 0 || index >= kTagListEntries) {
    tagTextCopy[0] = 0;
    return tagTextCopy;
  }
  CopyTextMax(tagTextCopy, tagList.text[index], kTagTextSlot - 1);
  return tagTextCopy;
}

namespace {

// Writes into the caller's text with the length limit of one render call.
struct Output {
  char* out;       // nullptr: count only
  int base;        // characters already in the buffer
  int written = 0;
  int max;
  char last = 0;  // the character written last

  bool Room() const { return base + written < max; }
  void Put(char c) {
    if (!Room()) return;
    if (out) out[base + written] = c;
    ++written;
    last = c;
  }
  void PutBreak() {
    Put('\r');
    Put('\n');
  }
  int Total() const { return base + written; }
};

// Blanks that centre the heading text after a "<c>" or "<h>" tag.
int CenteringBlanks(const char* after, int headingAdjust) {
  char text[200];
  int n = 0;
  while (n < 199 && after[n] && after[n] != '\n' && after[n] != '<' && after[n] != '>') {
    text[n] = after[n];
    ++n;
  }
  text[n] = 0;
  int target = ViewWidth() - 20;
  char padded[200 + 2 * 100 + 1];
  int k = 0;
  for (; k < 100; ++k) {
    int len = 0;
    for (int j = 0; j < k; ++j) padded[len++] = ' ';
    std::memcpy(padded + len, text, n);
    len += n;
    for (int j = 0; j < k; ++j) padded[len++] = ' ';
    padded[len] = 0;
    if (MeasureScreenText(padded, len) >= target) break;
  }
  int blanks = (k - headingAdjust) / 2;
  return blanks < 0 ? 0 : blanks;
}

// Records the tags of one word tag starting just after its "<"; returns
// nothing, the caller decides what is shown.
void RecordWordTag(const char* tag, const Output& o, bool shown) {
  const char* p = tag;
  bool nTag = false;
  if (*p == 'n') {
    nTag = true;
    p += p[1] ? 2 : 1;
  } else if (*p == ',') {
    ++p;
  }
  for (int k = 0; k < kMaxTagsPerWord; ++k) {
    char text[kMaxTagText + 1];
    int n = 0;
    while (n < kMaxTagText && p[n] && p[n] != '>' && !(companionKind == 1 && p[n] == ',')) {
      text[n] = p[n];
      ++n;
    }
    text[n] = 0;
    int position = o.Total();
    if (shown) position += n + 2 + (nTag ? 2 : 0) + 5 * k;
    TagListAdd(text, nTag ? n : -1, position);
    p += n;
    if (!(companionKind == 1 && *p == ',')) break;
    ++p;  // a comma starts the next number of the same tag
  }
}

}  // namespace

int RenderTaggedLine(char* out, const char* line, int startOffset, int maxLength) {
  if (!line) line = "";
  int inputLength = static_cast<int>(std::strlen(line));
  int base = out ? static_cast<int>(std::strlen(out)) : 0;
  Output o{out, base, 0, maxLength};

  if (documentId == 21 || rawDisplay) {
    int s = startOffset < 0 ? 0 : (startOffset > inputLength ? inputLength : startOffset);
    for (const char* p = line + s; *p && o.Room(); ++p) o.Put(*p);
    if (out) {
      out[o.Total()] = 0;
      out[o.Total() + 1] = 0;
    }
    return o.written;
  }

  int s = startOffset < 0 ? 0 : (startOffset > inputLength ? inputLength : startOffset);
  bool skipMode = s > 0;
  bool skippingTag = false;   // inside a tag whose characters are dropped
  bool inShownWordTag = false;
  bool shown = TagsShown();
  bool greek = documentId == 16;
  auto moreThanThree = [&o]() { return o.Total() > 3; };

  for (int i = 0; i < inputLength && o.Room(); ++i) {
    if (tagList.trackStart && i >= readerState.FindHitStart) {
      readerState.FindHitStart = o.Total();
      tagList.trackStart = false;
    }
    if (tagList.trackEnd && i >= readerState.FindHitEnd) {
      readerState.FindHitEnd = o.Total();
      tagList.trackEnd = false;
    }
    char c = line[i];
    const char* rest = line + i;
    if (c == '<') {
      char next = rest[1];
      if (IsDigit(next) || next == 'n' || greek) {
        RecordWordTag(rest + 1, o, shown);
        if (shown) {
          o.Put('<');
          inShownWordTag = true;
        } else {
          skippingTag = true;
          // A Strong's text with notes marks only its notes.
          if (companionKind == 2 && (!strongsBesideNotes || next == 'n')) {
            o.Put('*');
            if (doubleMark) o.Put('*');
            o.Put(' ');
          }
        }
        continue;
      }
      skippingTag = true;
      if (std::strncmp(rest, "<br", 3) == 0) {
        if (moreThanThree()) o.PutBreak();
      } else if (std::strncmp(rest, "</h", 3) == 0) {
        o.Put('-');
        o.PutBreak();
      } else if (std::strncmp(rest, "<c>", 3) == 0 || std::strncmp(rest, "<h>", 3) == 0) {
        bool heading = rest[1] == 'h';
        if (moreThanThree()) {
          o.PutBreak();
          if (composingVerse == 1) o.PutBreak();
        }
        int blanks = CenteringBlanks(rest + 3, heading ? 1 : 0);
        for (int b = 0; b < blanks; ++b) o.Put(' ');
        if (heading) o.Put('-');
      } else if (std::strncmp(rest, "<p>", 3) == 0) {
        if (moreThanThree()) o.PutBreak();
        o.Put(' ');
        o.Put(' ');
        o.Put(' ');
      }
      continue;
    }
    if (c == '>') {
      if (inShownWordTag) o.Put('>');
      inShownWordTag = false;
      skippingTag = false;
      continue;
    }
    if (skippingTag) continue;

    if (greek && !readerState.ShowTags && o.Total() >= 3 && (IsPunctuation(c) || c == ' ') && o.written > 0 && o.last == ' ') {
      --o.written;  // the mark replaces the blank written before it
      o.Put(c);
      for (int b = 0; b < greekSpacing; ++b) o.Put(' ');
    } else {
      o.Put(c);
    }
    if (skipMode && o.written >= s && (greek || c == ' ')) {
      o.written = 0;  // the output starts at the word boundary after S characters
      skipMode = false;
    }
  }
  if (out) {
    out[o.Total()] = 0;
    out[o.Total() + 1] = 0;
  }
  return o.written;
}

void ResetTagList() {
  TagListClear();
  tagList.trackStart = false;
  tagList.trackEnd = false;
  tagList.thirdSwitch = 1;
  tagList.fourthSwitch = 0;
  composingSlot = 0;
  composingVerse = 0;
  rawDisplay = false;
  doubleMark = false;
  greekSpacing = 0;
}

namespace {
struct TagListState {
  TagList tagList{};
  int composingSlot = 0, composingVerse = 0;
};

// The entries point into their own list's text area.
void MoveTagTexts(TagList& list, const TagList& from) {
  for (int i = 0; i < kTagListEntries; ++i) {
    if (list.text[i]) list.text[i] = list.textArea + (list.text[i] - from.textArea);
  }
}
}  // namespace

void SwapTagListReadingState(ReadingStateSlot& slot) {
  TagListState& s = slot.Get<TagListState>();
  const int third = tagList.thirdSwitch, fourth = tagList.fourthSwitch;
  const bool trackStart = tagList.trackStart, trackEnd = tagList.trackEnd;
  // The entries' texts stand in fixed places of the text area, one for each
  // entry in use; the rest of the area is never read.
  const int used = std::min(kTagListEntries, std::max(tagList.count, s.tagList.count) + 1);
  SwapBytes(tagList.textArea, s.tagList.textArea, static_cast<size_t>(used) * kTagTextSlot);
  std::swap(tagList.count, s.tagList.count);
  std::swap(tagList.textGroupEnd, s.tagList.textGroupEnd);
  std::swap(tagList.panelGroupEnd, s.tagList.panelGroupEnd);
  SwapRaw(tagList.text, s.tagList.text);
  SwapRaw(tagList.length, s.tagList.length);
  SwapRaw(tagList.line, s.tagList.line);
  SwapRaw(tagList.position, s.tagList.position);
  SwapRaw(tagList.note, s.tagList.note);
  MoveTagTexts(tagList, s.tagList);
  MoveTagTexts(s.tagList, tagList);
  tagList.thirdSwitch = third;
  tagList.fourthSwitch = fourth;
  tagList.trackStart = trackStart;
  tagList.trackEnd = trackEnd;
  std::swap(composingSlot, s.composingSlot);
  std::swap(composingVerse, s.composingVerse);
}
