/*
 * Builds the navigator from its member pages and remembers which of them was activated last. Pages
 * report in through SetCurrentPage and can ask IsCurrentPage later, when their own active flag has
 * already been cleared.
 */
#include "reader/nav/navigator_sheet.h"

#include "platform/qt/app.h"

// CurrentPage starts as the start page, so it names a page before the first activation.
CNavigator::CNavigator(CReaderView* view, int startPage)
    : CPropertySheetEx(startPage, true), m_view(view), m_bibleChooser(view), CurrentPage(startPage) {
  AddPage(&m_bibleChooser);
  AddPage(&m_verseChooser);
  AddPage(&m_verseGrid);
  AddPage(&m_bookmarks);
  AddPage(&m_find);
}

// The pages are members: the sheet's window goes before they do.
CNavigator::~CNavigator() { DestroyWindow(); }

void CNavigator::SetCurrentPage(const CPropertyPage* page) {
  CurrentPage = -1;
  for (int i = kBiblePage; i <= kFindPage; ++i) {
    if (GetPage(i) == page) CurrentPage = i;
  }
}

bool CNavigator::IsCurrentPage(const CPropertyPage* page) const {
  for (int i = kVerseChooserPage; i <= kBookmarksPage; ++i) {
    if (GetPage(i) == page) return CurrentPage == i;
  }
  return false;
}

bool CNavigator::OnHelp() {
  CreateProcess(L"PegHelp.exe", L"Vellicor30.htm");
  return true;
}

int CNavigator::OnCloseResult() {
  ClosedByWindow = true;
  return IDCANCEL;
}
