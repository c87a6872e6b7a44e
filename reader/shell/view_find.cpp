// The view's side of searching: the search from the find page's OK, Find
// Next with the hit selected in the text, and the search results sheet of
// word-index Bibles.
#include <chrono>
#include <cstring>

#include "platform/codepage.h"
#include "platform/msgbox.h"
#include "platform/qt/app.h"
#include "platform/qt/shell.h"
#include "reader/app/reader_state.h"
#include "reader/app/text_utils.h"
#include "reader/db/second_bible.h"
#include "reader/db/verse_window.h"
#include "reader/nav/search_results_pg.h"
#include "reader/nav/target.h"
#include "reader/res/resource_ids.h"
#include "reader/res/strings.h"
#include "reader/search/search_engine.h"
#include "reader/shell/main_frame.h"
#include "reader/shell/reader_view.h"

int CReaderView::SearchTitleDelayMs = 200;

namespace {

// The frame whose title follows a running Find Next, and since when it runs.
CMainFrame* searchingFrame = nullptr;
std::chrono::steady_clock::time_point searchStarted;
bool searchTitleShown = false;

void ShowSearchProgress(const char* title) {
  if (!searchingFrame || !searchingFrame->FirstIdleDone()) return;
  const auto elapsed = std::chrono::steady_clock::now() - searchStarted;
  if (elapsed < std::chrono::milliseconds(CReaderView::SearchTitleDelayMs)) return;
  SHSetNavBarText(searchingFrame, Cp1252ToWide(title));
  searchTitleShown = true;
}

// Shows the book a long Find Next is looking in, in the title, while it runs.
class SearchProgressTitle {
 public:
  explicit SearchProgressTitle(CMainFrame* frame) {
    searchingFrame = frame;
    searchStarted = std::chrono::steady_clock::now();
    searchTitleShown = false;
    SetSearchProgressHook(ShowSearchProgress);
  }
  ~SearchProgressTitle() {
    SetSearchProgressHook(nullptr);
    if (searchTitleShown && searchingFrame) searchingFrame->UpdateTitle();
    searchingFrame = nullptr;
    searchTitleShown = false;
  }
  SearchProgressTitle(const SearchProgressTitle&) = delete;
  SearchProgressTitle& operator=(const SearchProgressTitle&) = delete;
};

void GoBackTo(const VerseRef& ref) {
  readerState.CurrBook = ref.book;
  readerState.CurrChapter = ref.chapter;
  readerState.CurrVerse = ref.verse;
  readerState.refHasBook = readerState.refHasChapter = readerState.refHasVerse = 1;
  GoToTarget();
}

// The target as a search left it, to be taken out of the reading state it
// was set in.
struct Target {
  VerseRef ref;
  int32_t hasBook = 0, hasChapter = 0, hasVerse = 0;
};

Target TargetNow() {
  const ReaderState& s = readerState;
  return {VerseRef(s.CurrBook, s.CurrChapter, s.CurrVerse), s.refHasBook, s.refHasChapter, s.refHasVerse};
}

// The open Bible's window goes to ref; true when it shows that verse at its
// top (false: the open Bible lacks it, the window stands where the go-to
// landed).
bool FirstPaneGoesTo(const VerseRef& ref) {
  GoBackTo(ref);
  return SlotReference(verseWindow.slots[0]) == ref;
}

}  // namespace

void CReaderView::SayNoIndexedHit() {
  readerState.InSearchFind = 0;
  readerState.HighlightFind = 0;
  LastFindFound = false;
  MessageBox(LoadString(IDS_TEXT_NOT_FOUND), LoadString(IDS_APP_TITLE), MB_OK | MB_ICONSTOP);
}

void CReaderView::RunFind() {
  if (SecondPaneActive()) {
    RunFindInSecondBible();
    return;
  }
  const VerseRef start(readerState.ShownBook, readerState.ShownChapter, readerState.ShownVerse);
  readerState.InSearchFind = 1;
  const FindOutcome outcome = Find();
  switch (outcome) {
    case FindOutcome::IndexedHit:
      // The first hit is the answer: a Find Next here would pass over it.
      readerState.InSearchFind = 0;
      LastFindFound = true;
      RefreshChapter();
      return;
    case FindOutcome::WentToReference:
      readerState.InSearchFind = 0;
      RefreshChapter();
      return;
    case FindOutcome::NoIndexedHit:
      // Nothing moved: the reader stays where the search was asked for.
      SayNoIndexedHit();
      return;
    case FindOutcome::None:
    case FindOutcome::Started:
      break;
  }
  if (!readerState.InSearchFind) return;
  FindNextCommand(true);
  if (!LastFindFound && start.book) {
    // Find left the window at the range's first book; nothing was found
    // there, so the reader stays where the search was asked for.
    readerState.HighlightFind = 0;
    GoBackTo(start);
    RefreshChapter();
  }
}

void CReaderView::FindNextCommand(bool report) {
  if (SecondPaneActive()) {
    SecondFindNextCommand(report, true);
    return;
  }
  const VerseRef before(readerState.ShownBook, readerState.ShownChapter, readerState.ShownVerse);
  CWinApp* app = AfxGetApp();
  if (app) app->BeginWaitCursor();
  {
    SearchProgressTitle progress(m_frame);
    LastFindFound = FindNext();
  }
  if (app) app->EndWaitCursor();
  if (!LastFindFound) {
    readerState.InSearchFind = 0;
    // The engine leaves the window at the range's start: the reader stays
    // where it was.
    readerState.HighlightFind = 0;
    if (before.book) GoBackTo(before);
    RefreshChapter();
    if (report) MessageBox(LoadString(IDS_TEXT_NOT_FOUND), LoadString(IDS_APP_TITLE), MB_OK | MB_ICONSTOP);
    else MessageBeep(MB_ICONHAND);
    return;
  }
  GoToTarget();
  int first = 1, last = 66;
  SearchRange(&first, &last);
  if (readerState.ShownBook > last) {
    // A hit past the range is no hit: back to where the search began.
    readerState.HighlightFind = 0;
    LastFindFound = false;
    GoBackTo(before);
  }
  // RefreshChapter selects the hit (HighlightFind) past the header line.
  RefreshChapter();
  if (!LastFindFound) {
    if (report) MessageBox(LoadString(IDS_TEXT_NOT_FOUND), LoadString(IDS_APP_TITLE), MB_OK | MB_ICONSTOP);
    else MessageBeep(MB_ICONHAND);
  }
}

void CReaderView::ShowSearchResults() {
  CSearchListBox sheet;
  const bool second = SecondPaneActive();
  if (second) {
    sheet.m_results.InSearchedBible = [](const std::function<void()>& work) {
      ReadingContextScope scope(SecondBibleContext());
      scope.LetMessagesThrough();
      work();
    };
  }
  if (sheet.DoModal() != IDOK || !BibleOpen) return;
  if (!second) {
    RefreshChapter();
    return;
  }
  // The line chosen took the open Bible to its verse; the second pane follows
  // and shows the hit.
  const bool highlight = readerState.HighlightFind != 0;
  readerState.HighlightFind = 0;
  RefreshChapter();
  if (highlight) SelectFindHitInSecondPane();
}

void CReaderView::RunFindInSecondBible() {
  FindOutcome outcome;
  Target target;
  {
    ReadingContextScope scope(SecondBibleContext());
    scope.LetMessagesThrough();
    PlaceSecondWindowAtPane();
    readerState.InSearchFind = 1;
    outcome = Find();
    target = TargetNow();
  }
  switch (outcome) {
    case FindOutcome::IndexedHit:
      readerState.InSearchFind = 0;
      readerState.HighlightFind = 0;
      if (FirstPaneGoesTo(target.ref)) {
        LastFindFound = true;
        RefreshChapter();
        SelectFindHitInSecondPane();
        return;
      }
      // The open Bible lacks the verse: on to the next hit it holds.
      SecondFindNextCommand(true, false);
      return;
    case FindOutcome::WentToReference:
      // The reference read from the find text: the open Bible goes there.
      readerState.InSearchFind = 0;
      readerState.CurrBook = target.ref.book;
      readerState.CurrChapter = target.ref.chapter;
      readerState.CurrVerse = target.ref.verse;
      readerState.refHasBook = target.hasBook;
      readerState.refHasChapter = target.hasChapter;
      readerState.refHasVerse = target.hasVerse;
      GoToTarget();
      RefreshChapter();
      return;
    case FindOutcome::NoIndexedHit:
      SayNoIndexedHit();
      return;
    case FindOutcome::None:
    case FindOutcome::Started:
      break;
  }
  if (!readerState.InSearchFind) return;
  // Find left the second Bible at the range's first book; the search reads
  // on from there.
  SecondFindNextCommand(true, false);
}

void CReaderView::SecondFindNextCommand(bool report, bool fromPane) {
  const VerseRef before(readerState.ShownBook, readerState.ShownChapter, readerState.ShownVerse);
  int first = 1, last = 66;
  SearchRange(&first, &last);
  CWinApp* app = AfxGetApp();
  if (app) app->BeginWaitCursor();
  bool found = false;
  {
    SearchProgressTitle progress(m_frame);
    // Both panes show the hit's verse, so a hit in a verse the open Bible
    // lacks is passed over; each hit must lie after the one before (a search
    // that came round to its start again ends).
    VerseRef previous;
    for (;;) {
      bool hit = false;
      VerseRef at;
      {
        ReadingContextScope scope(SecondBibleContext());
        scope.LetMessagesThrough();
        if (fromPane) PlaceSecondWindowAtPane();
        fromPane = false;
        hit = FindNext();
        at = TargetNow().ref;
        // The next search reads on after this hit.
        if (hit) {
          readerState.ShownBook = at.book;
          readerState.ShownChapter = at.chapter;
          readerState.ShownVerse = at.verse;
        }
      }
      if (!hit || at.book > last || (previous.book && !(previous < at))) break;
      previous = at;
      if (FirstPaneGoesTo(at)) {
        found = true;
        break;
      }
    }
  }
  if (app) app->EndWaitCursor();
  readerState.InSearchFind = 0;
  readerState.HighlightFind = 0;
  LastFindFound = found;
  if (!found) {
    // The reader stays where it was.
    if (before.book) GoBackTo(before);
    RefreshChapter();
    if (report) MessageBox(LoadString(IDS_TEXT_NOT_FOUND), LoadString(IDS_APP_TITLE), MB_OK | MB_ICONSTOP);
    else MessageBeep(MB_ICONHAND);
    return;
  }
  RefreshChapter();
  SelectFindHitInSecondPane();
}

void CReaderView::SelectFindHitInSecondPane() {
  if (m_drawnShown || !m_secondOn || !readerState.FindText[0]) return;
  // The hit's verse stands at the pane's top, as in the first pane.
  const std::string& text = SecondPaneText();
  const char* hit = FindSubNoCase(text.c_str(), readerState.FindText);
  if (!hit) return;
  const int start = m_secondHeaderLength + static_cast<int>(hit - text.c_str());
  m_secondControl.SetSel(start, start + static_cast<int>(std::strlen(readerState.FindText)));
  m_secondControl.ScrollCaret();
}
