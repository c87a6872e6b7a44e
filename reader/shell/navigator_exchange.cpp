// The view's side of the navigator: it opens the sheet on a page and acts on
// what the sheet closed with (another Bible, a verse, a bookmark, the find
// settings).
#include <algorithm>
#include <string>

#include "platform/codepage.h"
#include "platform/msgbox.h"
#include "platform/registry.h"
#include "platform/qt/app.h"
#include "reader/app/reader_state.h"
#include "reader/app/text_utils.h"
#include "reader/db/discovery.h"
#include "reader/db/second_bible.h"
#include "reader/db/verse_window.h"
#include "reader/nav/navigator_sheet.h"
#include "reader/res/resource_ids.h"
#include "reader/search/search_engine.h"
#include "reader/shell/main_frame.h"
#include "reader/shell/reader_view.h"

namespace {

void SetTarget(int book, int chapter, int verse) {
  readerState.CurrBook = book;
  readerState.CurrChapter = chapter;
  readerState.CurrVerse = verse;
}

}  // namespace

void CReaderView::OpenNavigator(int page) {
  CNavigator navigator(this, page);
  if (SecondPaneActive()) {
    // The find page searches the second pane's Bible.
    ReadingContextScope scope(SecondBibleContext());
    navigator.m_find.WordIndexSearch = biblePrefixed;
    navigator.m_find.SearchedBible = Cp1252ToWide(SecondBibleName());
  }
  RunNavigator(navigator);
}

void CReaderView::RunNavigator(CNavigator& navigator) {
  const int result = navigator.DoModal();
  if (result != IDOK) {
    if (result == IDCANCEL && !BibleOpen) {
      // Without a Bible the chooser comes back; closing its window (rather
      // than pressing Cancel) ends the program, so nobody is kept in it.
      if (navigator.ClosedByWindow) PostQuitMessage(0);
      else if (!QuitPosted()) m_frame->PostCommand(ID_BIBLE);
    }
    return;
  }

  if (navigator.m_bibleChooser.SecondChanged) {
    m_secondChoice = navigator.m_bibleChooser.ChosenSecond;
    WriteProfileString("Settings", "SecondBible", WideToCp1252(m_secondChoice).c_str());
  }
  const bool openBefore = BibleOpen;
  const int chosen = navigator.m_bibleChooser.ChosenBible;
  const bool bibleChanged = chosen != BibleIndex;
  if (bibleChanged) {
    // The new Bible opens at the place shown now.
    if (BibleOpen) SetTarget(readerState.ShownBook, readerState.ShownChapter, readerState.ShownVerse);
    SelectBible(chosen);
  }
  if (!BibleOpen) m_frame->PostCommand(ID_BIBLE);

  switch (navigator.CurrentPage) {
    case CNavigator::kBiblePage:
      if (!openBefore) {
        // The Bible opened at the stored place; only the display is missing.
        if (BibleOpen) RefreshChapter();
        return;
      }
      if (!BibleOpen) return;
      // The same Bible confirmed stays where it is shown: the target of the
      // last go-to may lie behind the verses scrolled since.
      if (!bibleChanged) SetTarget(readerState.ShownBook, readerState.ShownChapter, readerState.ShownVerse);
      readerState.refHasBook = readerState.refHasChapter = readerState.refHasVerse = 1;
      GoToTarget();
      RefreshChapter();
      return;
    case CNavigator::kVerseChooserPage:
    case CNavigator::kVerseGridPage: {
      if (!BibleOpen) return;
      const bool list = navigator.CurrentPage == CNavigator::kVerseChooserPage;
      if (list) {
        SetTarget(navigator.m_verseChooser.ChosenBook, navigator.m_verseChooser.ChosenChapter,
                  navigator.m_verseChooser.ChosenVerse);
      } else {
        SetTarget(navigator.m_verseGrid.ChosenBook, navigator.m_verseGrid.ChosenChapter,
                  navigator.m_verseGrid.ChosenVerse);
      }
      readerState.refHasBook = readerState.refHasChapter = 1;
      GoToTarget();
      RefreshChapter();
      return;
    }
    case CNavigator::kBookmarksPage: {
      const CNavigatorBookmarks& page = navigator.m_bookmarks;
      if (!BibleOpen || !page.HasSelection) return;
      SetTarget(page.SelectedRef.book, page.SelectedRef.chapter, page.SelectedRef.verse);
      readerState.refHasBook = readerState.refHasChapter = readerState.refHasVerse = 1;
      GoToTarget();
      RefreshChapter();
      return;
    }
    case CNavigator::kFindPage: {
      const CNavigatorFind& page = navigator.m_find;
      std::wstring text = page.SearchText;
      if (text.size() >= sizeof readerState.FindText) text.resize(sizeof readerState.FindText - 1);
      if (!text.empty()) {
        CopyTextMax(readerState.FindText, WideToCp1252(text).c_str(), sizeof readerState.FindText - 1);
      }
      readerState.FindMode = page.GetFindMode();
      readerState.SearchFirstBook = std::min(page.FromBook, page.ToBook);
      readerState.SearchLastBook = std::max(page.FromBook, page.ToBook);
      readerState.FindHitStart = readerState.FindHitEnd = 0;
      readerState.HighlightFind = 0;
      if (text.empty()) {
        MessageBeep(MB_ICONHAND);
        return;
      }
      // A word-index Bible lists every hit on the results sheet; any other
      // lists them when the page's list button closed the sheet.
      if (page.WordIndexSearch || page.ListChosen) {
        m_frame->PostCommand(ID_SEARCH_RESULTS);
        return;
      }
      RunFind();
      return;
    }
    default:
      MessageBeep(MB_ICONHAND);
      return;
  }
}
