// The navigator's "Verse+" page: a grid drawn on the page on which the user
// taps a book, then a chapter, then a verse. Long chapter and verse lists are
// paged by "More" and "Back"; the page shown and the last tap are kept for the
// whole run of the program.
#pragma once

#include <string>

#include "reader/nav/property_sheet.h"
#include "reader/refs/verse_ref.h"

// Control ids of dialog 7827.
enum : unsigned {
  IDC_VG_BOOK_NAME = 2047,
  IDC_VG_NT = 2049,
  IDC_VG_AP = 2050,
  IDC_VG_HISTORY_LIST = 2051,
  IDC_VG_HISTORY = 2057,
  IDC_VG_MORE = 2080,
  IDC_VG_BACK = 2081,
  IDC_VG_OT = 3054,
};

// The grid's last tap and its page flags: A, B, C page the chapter step
// (items 1-72, 73-144, 145 on), D, E, F the verse step.
struct GridPaging {
  VerseRef GridSelection;
  bool A = true, B = false, C = false;
  bool D = true, E = false, F = false;
};
extern GridPaging gridPaging;
// Back to the start-up state (tests).
void ResetGridPaging();

class CNavigatorVerseChooser05 : public CNavigatorPg {
 public:
  CNavigatorVerseChooser05();
  ~CNavigatorVerseChooser05() override;

  bool OnInitDialog() override;
  void DoDataExchange(CDataExchange* pDX) override;
  bool OnKillActive() override;
  void OnOK() override;
  bool OnCommand(unsigned id, unsigned code) override;
  void OnPaint(CDC& dc) override;
  void OnLButtonDown(CPoint point) override;

  int FirstBook = 1;
  int LastBook = 66;
  CComboBox* m_history = nullptr;
  int ChosenChapter;
  int ChosenVerse;
  int Testament = -1;
  std::wstring BookName;
  std::wstring Unused;
  int ChosenBook;
  bool ValidatePending = false;
  bool Restart = true;
  int GridStep = 1;  // 1 books, 2 chapters, 3 verses
};
