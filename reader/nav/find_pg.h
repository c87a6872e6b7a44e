// The navigator's Search page: the words to find, one of five search options
// and a range of books, kept in the settings "Srch", "SrchS", "SrchE" and
// "SrchM". The page only collects them; after the navigator closes with OK on
// this page the view reads SearchText, GetFindMode() and FromBook/ToBook and
// runs the search, or lists every hit when ListChosen is set (the page's
// "List" button, there for the Bibles whose sheet's first button finds).
#pragma once

#include <string>

#include "reader/nav/property_sheet.h"

class CComboBox;

// Dialog template and controls of the page.
enum : int { IDD_NAV_FIND = 1012 };
enum : unsigned {
  IDC_FIND_TEXT = 2004,
  IDC_FIND_FIRST_BOOK = 2012,
  IDC_FIND_LAST_BOOK = 2013,
  IDC_FIND_EXACT = 2019,
  IDC_FIND_EXACT_NOCASE = 2020,
  IDC_FIND_NO_PUNCTUATION = 2021,
  IDC_FIND_ALL_WORDS = 2022,
  IDC_FIND_ANY_WORDS = 2023,
  IDC_FIND_OT = 2058,
  IDC_FIND_NT = 2059,
  IDC_FIND_AP = 2060,
  IDC_FIND_ALL_BOOKS = 2061,
  IDC_FIND_PASTE = 2073,
  IDC_FIND_LIST = 2086,
};

class CNavigatorFind : public CNavigatorPg {
 public:
  // The longest find text the page takes.
  static constexpr int kMaxSearchText = 99;

  CNavigatorFind();

  // The search mode handed to the search for an option index (0 for an
  // index outside 0-4): the buttons' order on the page is not the modes'.
  static int FindModeForIndex(int modeIndex);
  int GetFindMode() const { return FindModeForIndex(ModeIndex); }

  bool OnInitDialog() override;
  void DoDataExchange(CDataExchange* pDX) override;
  bool OnCommand(unsigned id, unsigned code) override;
  void OnOK() override;

  // The book range, 1-84; FromBook is never after ToBook once the page has
  // read its lists.
  int FromBook;
  int ToBook;
  std::wstring SearchText;
  CComboBox* m_lastBook = nullptr;   // control 2013
  CComboBox* m_firstBook = nullptr;  // control 2012
  // The checked option (0 Exact Match, 1 Exact Ignore Case, 2 Ignoring
  // Punctuation, 3 Any Words, 4 All Words in Any Order).
  int ModeIndex;
  // The checked range button (0 OT, 1 NT, 2 Ap, 3 All Books), -1 for none.
  int RangeIndex = -1;
  // Book numbers of the first and last entries of both lists.
  int ListBase;
  int ListLast;
  // The sheet was closed with the page's "List" button.
  bool ListChosen = false;
  // The Bible searched (the open one unless the view says otherwise before
  // the sheet runs): a word-index Bible lists its hits on the results sheet,
  // so the page hides its List button; a name here is shown in the caption.
  bool WordIndexSearch;
  std::wstring SearchedBible;

 private:
  void FillBookLists();
  void SetRange(int first, int last);
  void ReadListRange();
};
