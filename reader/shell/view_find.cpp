// The view's side of searching: the search from the find page's OK, Find
// Next with the hit selected in the text, and the search results sheet of
// word-index Bibles.
#include <chrono>

#include "platform/codepage.h"
#include "platform/msgbox.h"
#include "platform/qt/app.h"
#include "platform/qt/shell.h"
#include "reader/app/reader_state.h"
#include "reader/db/verse_window.h"
#include "reader/nav/search_results_pg.h"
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

}  // namespace

void CReaderView::RunFind() {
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
      readerState.InSearchFind = 0;
      readerState.HighlightFind = 0;
      LastFindFound = false;
      MessageBox(LoadString(IDS_TEXT_NOT_FOUND), LoadString(IDS_APP_TITLE), MB_OK | MB_ICONSTOP);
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
  if (sheet.DoModal() == IDOK && BibleOpen) RefreshChapter();
}
