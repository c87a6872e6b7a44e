// The navigator's "Verse+" page: a grid drawn on the page on which the user
// taps a book, then a chapter, then a verse. Long chapter and verse lists are
// paged by "More" and "Back"; the page shown and the last tap are kept for the
// whole run of the program.
#pragma once

#include <string>
#include <vector>

#include "reader/nav/property_sheet.h"
#include "reader/nav/verse_grid_state.h"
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

// The grid's geometry in page pixels (a 240-pixel-wide page) and colours.
constexpr CRect kGridArea(0, 25, 250, 220);  // filled light grey
constexpr int kGridLeft = 8, kGridTop = 27;
constexpr int kCellWidth = 32, kCellHeight = 18;
constexpr int kGridRowEnd = 230;  // a new row starts once x is past this
constexpr COLORREF kLightGrey = RGB(192, 192, 192);
constexpr COLORREF kCellBackground = RGB(0, 128, 64);
constexpr COLORREF kCellText = RGB(255, 255, 64);
constexpr COLORREF kNewTestamentText = RGB(64, 255, 255);  // books 40 on

// One item of the grid: a book, chapter or verse number and its cell (the
// label's top-left corner is the cell's; a tap hits it bounds included).
struct GridCell {
  int item;
  CRect rect;
};

class CNavigatorVerseChooser05 : public CNavigatorPg {
 public:
  CNavigatorVerseChooser05();
  ~CNavigatorVerseChooser05() override;

  bool OnInitDialog() override;
  void DoDataExchange(CDataExchange* pDX) override;
  bool OnSetActive() override;
  bool OnKillActive() override;
  void OnOK() override;
  bool OnCommand(unsigned id, unsigned code) override;
  void OnPaint(CDC& dc) override;
  void OnLButtonDown(CPoint point) override;
  // The keyboard's way through the grid: the arrows move a frame from cell
  // to cell, Return taps the framed cell.
  void OnKeyDown(unsigned virtualKey) override;
  void OnSetFocus() override { Invalidate(); }
  void OnKillFocus(CWnd*) override { Invalidate(); }

  // The items of the step shown, in drawing order; their labels.
  std::vector<GridCell> GridCells() const;
  std::wstring CellLabel(int item) const;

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
  // The book, chapter and verse chosen name one place as a whole (the verse
  // shown when the sheet opened, or a history entry): confirming keeps it,
  // even where the verse-count table knows no such verse.
  bool PlaceWhole = true;
  // The book step shows books 67-84 (the open Bible holds some of them and
  // "AP" was chosen) instead of 1-66.
  bool ShowApocrypha = false;
  // Set when the page is left: the next paint starts again at the books.
  bool Restart = true;
  int GridStep = 1;  // 1 books, 2 chapters, 3 verses; below 1 counts as 1
  int KeyCell = 0;   // the framed cell (index into GridCells) while the grid has the keys

 private:
  int Step() const;
  // The items of the step shown and whether "More" has a page after them.
  void GetGridRange(int* first, int* last, bool* more) const;
  // Prompt, "More" and "Back" for the step, then the grid is painted again.
  void DrawGrid();
  void OnBack();
  void OnHistoryChosen();
};
