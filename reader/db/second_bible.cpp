#include "reader/db/second_bible.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "reader/app/reader_state.h"
#include "reader/app/text_utils.h"
#include "reader/db/verse_window.h"
#include "reader/lang/script_kind.h"
#include "reader/nav/target.h"
#include "reader/search/search_db.h"

namespace {

struct SecondBible {
  std::unique_ptr<ReadingContext> context = std::make_unique<ReadingContext>();
  bool open = false;
  std::string path, name;
  std::string text;
  VerseRef first;
  int scriptKind = 1;
  int documentId = 0;
  // The pane shows a window aligned to the open one; the second Bible's own
  // window (where its reading stands) is kept here meanwhile.
  bool showsAligned = false;
  VerseWindow ownWindow{};
};

SecondBible& Second() {
  static SecondBible second;
  return second;
}

// What the open window asks for: each slot's reference, and whether the slot
// holds a verse (the slots after the text's end hold a blank).
struct WantedSlot {
  VerseRef ref;
  bool verse = false;
  std::string label;  // the slot's leading verse label ("16", "3:1"), maybe empty
};

// A leading verse label: digits, optionally ":" and digits, then a blank.
size_t LabelLength(const char* line) {
  size_t i = 0;
  while (line[i] >= '0' && line[i] <= '9') ++i;
  if (i == 0) return 0;
  if (line[i] == ':' && line[i + 1] >= '0' && line[i + 1] <= '9') {
    ++i;
    while (line[i] >= '0' && line[i] <= '9') ++i;
  }
  return line[i] == ' ' ? i : 0;
}

// A tagged line starts with its verse tag ("<v43.3.16>"); the label follows it.
size_t VerseTagLength(const char* line) {
  if (line[0] != '<' || line[1] != 'v') return 0;
  const char* end = std::strchr(line, '>');
  return end ? static_cast<size_t>(end - line) + 1 : 0;
}

// The second window holds the last verse of its text.
bool WindowAtEndOfSecond() { return std::strlen(verseWindow.slots[1].text) < 4; }

bool SlotHoldsVerse(const VerseSlot& slot) { return std::strlen(slot.text) >= 3 && slot.book > 0; }

void SetTarget(const VerseRef& ref) {
  ReaderState& s = readerState;
  s.CurrBook = ref.book;
  s.CurrChapter = ref.chapter;
  s.CurrVerse = ref.verse;
  s.refHasBook = s.refHasChapter = s.refHasVerse = 1;
}

// The slot of the second window that holds ref, from `from` on; -1 when none.
int FindSlot(const VerseRef& ref, int from) {
  for (int j = from; j < kWindowSlots; ++j) {
    if (SlotHoldsVerse(verseWindow.slots[j]) && SlotReference(verseWindow.slots[j]) == ref) return j;
  }
  return -1;
}

// The second Bible's line under the open window's label.
void Relabel(VerseSlot& slot, const std::string& label) {
  if (label.empty()) return;
  char line[kVerseLineSize];
  const size_t tag = VerseTagLength(slot.text);
  const size_t own = LabelLength(slot.text + tag);
  const char* rest = slot.text + tag + own;
  while (own > 0 && *rest == ' ') ++rest;
  std::snprintf(line, sizeof line, "%.*s%s %s", static_cast<int>(tag), slot.text, label.c_str(), rest);
  CopyTextMax(slot.text, line, kVerseLineSize - 1);
}

}  // namespace

std::string NotInBibleLine(const std::string& name) { return "(not in " + name + ")"; }

bool OpenSecondBible(const char* path, const char* name) {
  SecondBible& second = Second();
  second.open = false;
  second.text.clear();
  second.first = VerseRef();
  if (!path || !path[0]) return false;
  const VerseRef at(readerState.ShownBook, readerState.ShownChapter, readerState.ShownVerse);
  ReadingContextScope scope(*second.context);
  if (at.book > 0) SetTarget(at);
  if (OpenBible(path, name ? name : "", 0, 0) != 0) {
    CloseBible();
    return false;
  }
  second.open = true;
  second.path = path;
  second.name = name ? name : "";
  second.scriptKind = ScriptKind();
  second.documentId = documentId;
  return true;
}

void CloseSecondBible() {
  SecondBible& second = Second();
  if (second.open) {
    ReadingContextScope scope(*second.context);
    CloseBible();
  }
  second.open = false;
  second.path.clear();
  second.name.clear();
  second.text.clear();
  second.first = VerseRef();
}

bool SecondBibleOpen() { return Second().open; }
const std::string& SecondBiblePath() { return Second().path; }
const std::string& SecondBibleName() { return Second().name; }
const std::string& SecondPaneText() { return Second().text; }
VerseRef SecondPaneFirst() { return Second().first; }
int SecondPaneScriptKind() { return Second().scriptKind; }
int SecondBibleDocumentId() { return Second().documentId; }
ReadingContext& SecondBibleContext() { return *Second().context; }

void ReadSecondPane() {
  SecondBible& second = Second();
  second.text.clear();
  second.first = VerseRef();
  if (!second.open) return;
  WantedSlot wanted[kWindowSlots];
  for (int i = 0; i < kWindowSlots; ++i) {
    const VerseSlot& slot = verseWindow.slots[i];
    wanted[i].verse = SlotHoldsVerse(slot);
    if (!wanted[i].verse) continue;
    wanted[i].ref = SlotReference(slot);
    const size_t tag = VerseTagLength(slot.text);
    wanted[i].label.assign(slot.text + tag, LabelLength(slot.text + tag));
  }

  ReadingContextScope scope(*second.context);
  // The second Bible's own window, as its reading left it (the pane may show
  // a copy of it aligned to the open window's verses).
  static VerseWindow aligned;
  if (second.showsAligned) {
    std::memcpy(&verseWindow, &second.ownWindow, sizeof verseWindow);
    second.showsAligned = false;
  }
  // Where each wanted verse stands in the second window (-1: not there);
  // the verses found are copied out before the window moves on.
  int found[kWindowSlots];
  bool copied[kWindowSlots] = {};
  bool ownLabel[kWindowSlots] = {};
  bool anyCopied = false;
  bool moved = false;  // the window was filled anew (and composed) here
  // Copies out the verses found so far that stand in the window's first
  // `below` slots (those a move loses).
  auto copyFound = [&](int upTo, int below) {
    for (int k = 0; k < upTo; ++k) {
      if (found[k] >= 0 && found[k] < below && !copied[k]) {
        aligned.slots[k] = verseWindow.slots[found[k]];
        copied[k] = anyCopied = true;
      }
    }
  };
  int cursor = 0;
  for (int i = 0; i < kWindowSlots; ++i) {
    found[i] = -1;
    if (!wanted[i].verse) continue;
    // Verses in step follow one another: the second window moves as the
    // first did (on by the verses still wanted, back by one), and a verse
    // it does not reach that way is looked for with a go-to.
    int j = FindSlot(wanted[i].ref, cursor);
    if (j < 0 && cursor >= kWindowSlots && i > 0 && !WindowAtEndOfSecond()) {
      const int n = kWindowSlots - i;
      copyFound(i, n);
      for (int k = 0; k < i; ++k) found[k] = found[k] >= n ? found[k] - n : -1;
      ScrollVerses(n);
      moved = true;
      cursor = kWindowSlots - n;
      j = FindSlot(wanted[i].ref, cursor);
    }
    if (j < 0 && i == 0 && i + 1 < kWindowSlots && wanted[1].verse && FindSlot(wanted[1].ref, 0) == 0) {
      ScrollVerses(-1);
      moved = true;
      j = FindSlot(wanted[0].ref, 0) == 0 ? 0 : -1;
    }
    if (j < 0) {
      copyFound(i, kWindowSlots);
      for (int k = 0; k < i; ++k) found[k] = -1 - (found[k] < 0);  // copied, or missing
      SetTarget(wanted[i].ref);
      showNotFound = false;
      GoToTarget();
      moved = true;
      j = FindSlot(wanted[i].ref, 0) == 0 ? 0 : -1;  // landed elsewhere: the text lacks the verse
    }
    found[i] = j;
    if (j >= 0) {
      cursor = j + 1;
      const VerseSlot& slot = verseWindow.slots[j];
      const size_t tag = VerseTagLength(slot.text);
      ownLabel[i] = wanted[i].label.empty() ||
                    (LabelLength(slot.text + tag) == wanted[i].label.size() &&
                     std::strncmp(slot.text + tag, wanted[i].label.c_str(), wanted[i].label.size()) == 0);
    }
  }
  // The window itself is the pane when each verse stands in its own slot
  // under its own label, and the slots after the text's end match.
  bool same = !anyCopied;
  for (int i = 0; i < kWindowSlots && same; ++i) {
    same = wanted[i].verse ? found[i] == i && ownLabel[i] : !SlotHoldsVerse(verseWindow.slots[i]);
  }

  if (!same) {
    const std::string missing = NotInBibleLine(second.name);
    for (int i = 0; i < kWindowSlots; ++i) {
      VerseSlot& out = aligned.slots[i];
      if (!wanted[i].verse) {
        CopyTextMax(out.text, " ", kVerseLineSize - 1);
        out.book = out.chapter = out.verse = 0;
        continue;
      }
      if (found[i] >= 0 && !copied[i]) out = verseWindow.slots[found[i]];
      if (found[i] >= 0 || copied[i]) {
        Relabel(out, wanted[i].label);
      } else {
        // Ended as the second Bible's own lines end.
        const bool ownLine = dbCompression != 5;
        std::snprintf(out.text, sizeof out.text, "%s%s%s%s", wanted[i].label.c_str(),
                      wanted[i].label.empty() ? "" : " ", missing.c_str(), ownLine ? "\n" : "");
        out.file = out.record = out.offset = 0;
      }
      // The line keeps the open window's reference: the panes stay in step.
      out.book = wanted[i].ref.book;
      out.chapter = wanted[i].ref.chapter;
      out.verse = wanted[i].ref.verse;
    }
    std::memcpy(&second.ownWindow, &verseWindow, sizeof verseWindow);
    std::memcpy(&verseWindow, &aligned, sizeof verseWindow);
    second.showsAligned = true;
    ComposeWindowText();
  } else if (!moved) {
    // The same window: composed again with today's display switches.
    ComposeWindowText();
  }
  second.text = readerState.ChapterText;
  for (const WantedSlot& w : wanted) {
    if (w.verse) {
      second.first = w.ref;
      break;
    }
  }
  readerState.ShownBook = second.first.book;
  readerState.ShownChapter = second.first.chapter;
  readerState.ShownVerse = second.first.verse;
  second.scriptKind = ScriptKind();
  second.documentId = documentId;
}

void PlaceSecondWindowAtPane() {
  SecondBible& second = Second();
  if (!second.open) return;
  if (second.showsAligned) {
    std::memcpy(&verseWindow, &second.ownWindow, sizeof verseWindow);
    second.showsAligned = false;
  }
  if (second.first.book == 0) return;
  readerState.ShownBook = second.first.book;
  readerState.ShownChapter = second.first.chapter;
  readerState.ShownVerse = second.first.verse;
  if (SlotHoldsVerse(verseWindow.slots[0]) && SlotReference(verseWindow.slots[0]) == second.first) return;
  SetTarget(second.first);
  showNotFound = false;
  GoToTarget();
}

void ResetSecondBible() {
  SecondBible& second = Second();
  {
    // The word dictionary and the kept token record are freed by their
    // module; the rest goes with the context.
    ReadingContextScope scope(*second.context);
    CloseBible();
    ResetSearchDb();
  }
  second = SecondBible{};
}
