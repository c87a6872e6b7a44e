#include "reader/app/reading_context.h"

#include <algorithm>
#include <utility>

#include "platform/msgbox.h"
#include "reader/app/links.h"
#include "reader/app/reader_state.h"
#include "reader/db/companion.h"
#include "reader/db/discovery.h"
#include "reader/db/pdb_file.h"
#include "reader/db/record_cache.h"
#include "reader/db/text_db.h"
#include "reader/db/verse_window.h"
#include "reader/db/word_index_window.h"
#include "reader/lang/tagged_text.h"
#include "reader/search/search_db.h"
#include "reader/search/word_index.h"

namespace {

// The position and the window text of readerState: what a Bible's moves and
// composing change. A fresh one is the state at program load.
struct PositionState {
  int32_t ShownBook = 0, ShownChapter = 0, ShownVerse = 0;
  int32_t CurrBook = 1, CurrChapter = 1, CurrVerse = 1;
  int32_t refHasBook = 1, refHasChapter = 1, refHasVerse = 0;
  VerseRef RecentRefs[4] = {};
  char ChapterText[kTextBufferSize + 2] = {};
  int32_t HeaderLength = 0;
};

void SwapPositionState(ReadingStateSlot& slot) {
  PositionState& p = slot.Get<PositionState>();
  ReaderState& s = readerState;
  std::swap(s.ShownBook, p.ShownBook);
  std::swap(s.ShownChapter, p.ShownChapter);
  std::swap(s.ShownVerse, p.ShownVerse);
  std::swap(s.CurrBook, p.CurrBook);
  std::swap(s.CurrChapter, p.CurrChapter);
  std::swap(s.CurrVerse, p.CurrVerse);
  std::swap(s.refHasBook, p.refHasBook);
  std::swap(s.refHasChapter, p.refHasChapter);
  std::swap(s.refHasVerse, p.refHasVerse);
  std::swap(s.RecentRefs, p.RecentRefs);
  SwapText(s.ChapterText, p.ChapterText);
  std::swap(s.HeaderLength, p.HeaderLength);
}

}  // namespace

void SwapReadingContext(ReadingContext& c) {
  SwapPdbFileReadingState(c.pdbFile);
  SwapTextDbReadingState(c.textDb);
  SwapVerseWindowReadingState(c.verseWindow);
  SwapWordIndexWindowReadingState(c.wordIndexWindow);
  SwapSearchDbReadingState(c.searchDb);
  SwapWordIndexReadingState(c.wordIndex);
  SwapRecordCacheReadingState(c.recordCache);
  SwapCompanionReadingState(c.companion);
  SwapDiscoveryReadingState(c.discovery);
  SwapTagListReadingState(c.tagList);
  SwapPositionState(c.position);
}

namespace {
// The context swapped in now, if any: a scope inside another of the same
// context (a paint during a tap) finds its state already in place.
ReadingContext* contextInPlace = nullptr;
}  // namespace

struct ReadingContextScope::Saved {
  ReaderLinks links;
  MessageBoxHook boxHook;
  BeepHook beepHook;
  bool suppressErrors = false;
  ReadingContext* outer = nullptr;
};

ReadingContextScope::ReadingContextScope(ReadingContext& context) : m_context(context) {
  if (contextInPlace == &context) return;
  m_saved = std::make_unique<Saved>();
  m_saved->outer = contextInPlace;
  // The text measure and the view's width stay: a text is laid out for the
  // screen it is shown on.
  m_saved->links = Links();
  ReaderLinks quiet;
  quiet.measureScreenText = m_saved->links.measureScreenText;
  quiet.viewWidth = m_saved->links.viewWidth;
  Links() = quiet;
  m_saved->boxHook = SetMessageBoxHook([](const std::wstring&, const std::wstring&, unsigned type) {
    return (type & MB_BUTTONMASK) == MB_YESNO ? IDNO : IDOK;
  });
  m_saved->beepHook = SetBeepHook([](unsigned) {});
  m_saved->suppressErrors = suppressFileErrors;
  suppressFileErrors = true;
  if (contextInPlace) SwapReadingContext(*contextInPlace);  // back to the open Bible's first
  SwapReadingContext(m_context);
  contextInPlace = &m_context;
}

ReadingContextScope::~ReadingContextScope() {
  if (!m_saved) return;
  SwapReadingContext(m_context);
  contextInPlace = m_saved->outer;
  if (contextInPlace) SwapReadingContext(*contextInPlace);
  suppressFileErrors = m_saved->suppressErrors;
  SetMessageBoxHook(m_saved->boxHook);
  SetBeepHook(m_saved->beepHook);
  Links() = m_saved->links;
}

void ReadingContextScope::LetMessagesThrough() {
  if (!m_saved) return;
  SetMessageBoxHook(m_saved->boxHook);
  SetBeepHook(m_saved->beepHook);
}
