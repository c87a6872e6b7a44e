// CNavigator: the sheet of the view's navigation commands. It owns its five
// pages, added in this order, which fixes their indices: 0 Bible, 1 Verse-,
// 2 Verse+, 3 Bookmarks, 4 Search. CurrentPage follows every page the user
// activates and keeps the last one after the sheet has closed; the view then
// reads the result fields of that page (and always the chosen Bible).
#pragma once

#include "reader/nav/bible_chooser_pg.h"
#include "reader/nav/bookmarks_pg.h"
#include "reader/nav/find_pg.h"
#include "reader/nav/property_sheet.h"
#include "reader/nav/verse_chooser_pg.h"
#include "reader/nav/verse_grid_pg.h"

class CReaderView;

class CNavigator : public CPropertySheetEx {
 public:
  enum Page { kBiblePage = 0, kVerseChooserPage = 1, kVerseGridPage = 2, kBookmarksPage = 3, kFindPage = 4 };

  // view: the reader's text view, handed to the Bible page (none in a test
  // without a reader); startPage 0-4.
  CNavigator(CReaderView* view, int startPage);
  ~CNavigator() override;

  // CurrentPage = the page's index, -1 for a page that is not one of the five.
  void SetCurrentPage(const CPropertyPage* page);
  // True only for the Verse-, Verse+ and Bookmarks pages while CurrentPage
  // is theirs; never for the Bible and Search pages.
  bool IsCurrentPage(const CPropertyPage* page) const;
  // WM_HELP: the help viewer with the reader's page; a failure is ignored.
  bool OnHelp() override;
  // Closing the sheet's window is Cancel, remembered in ClosedByWindow.
  int OnCloseResult() override;

  CReaderView* m_view;
  CNavigatorBibleChooser m_bibleChooser;
  CNavigatorVerseChooser m_verseChooser;
  CNavigatorVerseChooser05 m_verseGrid;
  CNavigatorBookmarks m_bookmarks;
  CNavigatorFind m_find;
  int CurrentPage;
  // The sheet ended because its window was closed (not by its buttons).
  bool ClosedByWindow = false;
};
