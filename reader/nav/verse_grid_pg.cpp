/*
 * Runs a three-step picker of book, chapter and verse as a small state machine on GridStep.
 * GetGridRange turns the step and the page flags into a range of items, and GridCells lays that
 * range out. Painting, taps and arrow keys all take their cells from there, so what is drawn and
 * what is hit agree. A tap updates both the run-long gridPaging selection and the page's Chosen
 * members, and UpdateData(false) then leads through DoDataExchange to DrawGrid. A tapped verse
 * sends IDOK to the sheet, and OnOK records the place in the history.
 */
#include "reader/nav/verse_grid_pg.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "platform/codepage.h"
#include "platform/qt/controls.h"
#include "platform/qt/gdi.h"
#include "reader/app/reader_state.h"
#include "reader/db/verse_window.h"
#include "reader/nav/verse_chooser_pg.h"
#include "reader/nav/verse_list.h"
#include "reader/res/resource_ids.h"

namespace {

// WS_GROUP on "OT" starts the radio group, so DDX_Radio counts OT, NT and AP as 0, 1 and 2 in this
// order, the values Testament takes. The history list lies over the "History" button and stays
// hidden until that button is clicked.
const DlgTemplate kVerseGridTemplate = {
    7827, L"Verse+", 160, 151, L"Tahoma", 8,
    {
        {-1, CtlKind::Static, L"", -1, -1, 170, 16, WS_BORDER},
        {IDC_CAPTION, CtlKind::Static, L"Tap to a Verse", 1, 1, 66, 10},
        {IDC_VG_HISTORY, CtlKind::Button, L"History", 114, 2, 38, 12, WS_TABSTOP},
        {IDC_VG_HISTORY_LIST, CtlKind::ComboBox, L"", 115, 1, 37, 150, CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP},
        {IDC_VG_BOOK_NAME, CtlKind::Static, L"Book", 77, 3, 31, 8},
        {IDC_VG_OT, CtlKind::RadioButton, L"OT", 4, 137, 25, 10, WS_GROUP | WS_DISABLED},
        {IDC_VG_NT, CtlKind::RadioButton, L"NT", 34, 138, 25, 10, WS_DISABLED},
        {IDC_VG_AP, CtlKind::RadioButton, L"AP", 65, 138, 25, 10, WS_DISABLED},
        {IDC_VG_BACK, CtlKind::Button, L"Back", 101, 135, 25, 12, WS_TABSTOP},
        {IDC_VG_MORE, CtlKind::Button, L"More", 129, 135, 25, 12, WS_TABSTOP},
    }};

// Items per page of a long chapter or verse list (flags A/D, B/E, C/F).
constexpr int kPageItems = 72;

// A null control is passed over, so callers can hand in the result of GetDlgItem unchecked.
void Show(CWnd* control, bool show) {
  if (control) control->ShowWindow(show ? SW_SHOW : SW_HIDE);
}

// Makes exactly one of three page flags set: the next one after the set one.
void NextPage(bool& first, bool& second, bool& third) {
  // Both answers are worked out before any flag is overwritten. From the third page, or with no
  // flag set, neither holds and the first page comes up.
  bool toSecond = first, toThird = !first && second;
  first = !toSecond && !toThird;
  second = toSecond;
  third = toThird;
}

// One page back; false when the first page was already shown.
bool PreviousPage(bool& first, bool& second, bool& third) {
  if (third) {
    first = false;
    second = true;
    third = false;
    return true;
  }
  if (second) {
    first = true;
    second = false;
    third = false;
    return true;
  }
  return false;
}

}  // namespace

CNavigatorVerseChooser05::CNavigatorVerseChooser05()
    : CNavigatorPg(&kVerseGridTemplate),
      ChosenChapter(readerState.ShownChapter),
      ChosenVerse(readerState.ShownVerse),
      ChosenBook(readerState.ShownBook) {}

CNavigatorVerseChooser05::~CNavigatorVerseChooser05() = default;

// Array lookups and switches on the step rely on this range: 0 counts as 1 and anything above 3 as
// 3.
int CNavigatorVerseChooser05::Step() const { return std::clamp(GridStep, 1, 3); }

// For Psalms with its 150 chapters the pages are 1-72, 73-144 and 145-150, with "More" on the
// first two. A book unknown to the table has 0 chapters, which gives the range 1 to 0 and so an
// empty grid.
void CNavigatorVerseChooser05::GetGridRange(int* first, int* last, bool* more) const {
  *more = false;
  int step = Step();
  if (step == 1) {
    *first = FirstBook;
    *last = LastBook;
    return;
  }
  const VerseRef& at = gridPaging.GridSelection;
  int count = step == 2 ? GetChapterCount(at.book) : GetVerseCount(at);
  bool pageA = step == 2 ? gridPaging.A : gridPaging.D;
  bool pageB = step == 2 ? gridPaging.B : gridPaging.E;
  bool pageC = step == 2 ? gridPaging.C : gridPaging.F;
  *first = 1;
  *last = count;
  // A list of up to 72 items fits one page, so flags left from a longer list have no effect on it.
  if (count <= kPageItems) return;
  if (pageA) {
    *last = kPageItems;
    *more = true;
  } else if (pageB) {
    *first = kPageItems + 1;
    *last = std::min(count, 2 * kPageItems);
    *more = count > 2 * kPageItems;
  } else if (pageC) {
    *first = 2 * kPageItems + 1;
  }
}

std::vector<GridCell> CNavigatorVerseChooser05::GridCells() const {
  std::vector<GridCell> cells;
  int first = 0, last = 0;
  bool more = false;
  GetGridRange(&first, &last, &more);
  bool books = Step() == 1;
  int x = kGridLeft, y = kGridTop;
  for (int item = first; item <= last; ++item) {
    cells.push_back({item, CRect(x, y, x + kCellWidth, y + kCellHeight)});
    // Seven cells fit in a row: x starts at 8 and reaches 232, past kGridRowEnd, after the
    // seventh. Books 36-39 therefore fill only part of the sixth row before book 40 begins the
    // seventh.
    x += kCellWidth;
    // The New Testament starts a row of its own.
    if (x > kGridRowEnd || (books && item == 39 && last > 39)) {
      x = kGridLeft;
      y += kCellHeight;
    }
  }
  return cells;
}

std::wstring CNavigatorVerseChooser05::CellLabel(int item) const {
  char text[16];
  // The name is cut or padded to three characters between two blanks, so "1Sam" becomes " 1Sa "
  // and book labels are equally long.
  if (Step() == 1) std::snprintf(text, sizeof text, " %-3.3s ", GetBookShortName(item));
  else std::snprintf(text, sizeof text, "%d", item);
  return Cp1252ToWide(text);
}

void CNavigatorVerseChooser05::DrawGrid() {
  if (!IsWindow()) return;
  int step = Step();
  static const wchar_t* const kPrompts[] = {L"Tap a Book", L"Tap a Chapter", L"Tap a Verse"};
  if (step == 1) {
    // The bounds are set again on each draw of the book step, before GetGridRange reads them, so
    // ShowApocrypha alone decides which books appear.
    FirstBook = ShowApocrypha ? 67 : 1;
    LastBook = ShowApocrypha ? 84 : 66;
  }
  int first = 0, last = 0;
  bool more = false;
  GetGridRange(&first, &last, &more);
  // The prompt is set only when it differs from the one shown. Step's range keeps the index within
  // the three prompts.
  if (m_caption && m_caption->GetWindowText() != kPrompts[step - 1]) m_caption->SetWindowText(kPrompts[step - 1]);
  Show(GetDlgItem(IDC_VG_MORE), more);
  Show(GetDlgItem(IDC_VG_BACK), step != 1);
  Invalidate();
}

void CNavigatorVerseChooser05::OnPaint(CDC& dc) {
  if (Restart) {
    // The flag is cleared before DrawGrid, which asks for another paint; left set, it would send
    // that paint back to the books again. The cells are computed further down, so this paint
    // already shows the book step.
    Restart = false;
    GridStep = 1;
    DrawGrid();
  }
  dc.FillSolidRect(kGridArea, kLightGrey);
  dc.SetBkMode(OPAQUE);
  dc.SetBkColor(kCellBackground);
  bool books = Step() == 1;
  std::vector<GridCell> cells = GridCells();
  for (const GridCell& cell : cells) {
    // Books 67-84 are above 40 too and share the New Testament's colour.
    dc.SetTextColor(books && cell.item >= 40 ? kNewTestamentText : kCellText);
    dc.ExtTextOut(cell.rect.left, cell.rect.top, ETO_CLIPPED, &cell.rect, CellLabel(cell.item));
  }
  // KeyCell can lie past the end after a step with more cells, hence the range test. The frame
  // sits two pixels outside its cell and is drawn after the labels, so neighbouring cells do not
  // cover it.
  if (HasFocus() && KeyCell >= 0 && KeyCell < static_cast<int>(cells.size())) {
    CRect r = cells[static_cast<size_t>(KeyCell)].rect;
    const COLORREF black = RGB(0, 0, 0);
    dc.FillSolidRect(CRect(r.left - 2, r.top - 2, r.right + 2, r.top), black);
    dc.FillSolidRect(CRect(r.left - 2, r.bottom, r.right + 2, r.bottom + 2), black);
    dc.FillSolidRect(CRect(r.left - 2, r.top, r.left, r.bottom), black);
    dc.FillSolidRect(CRect(r.right, r.top, r.right + 2, r.bottom), black);
  }
}

void CNavigatorVerseChooser05::OnKeyDown(unsigned virtualKey) {
  std::vector<GridCell> cells = GridCells();
  if (cells.empty()) return;
  const int last = static_cast<int>(cells.size()) - 1;
  // The step or page may have changed since the last key, leaving fewer cells than KeyCell
  // expects.
  KeyCell = std::clamp(KeyCell, 0, last);
  const CRect at = cells[static_cast<size_t>(KeyCell)].rect;
  switch (virtualKey) {
    case VK_LEFT: KeyCell = std::max(0, KeyCell - 1); break;
    case VK_RIGHT: KeyCell = std::min(last, KeyCell + 1); break;
    case VK_UP:
    case VK_DOWN: {
      // The nearest cell of the row above or below.
      int best = -1, bestRow = 0, bestDx = 0;
      for (int i = 0; i <= last; ++i) {
        const CRect& r = cells[static_cast<size_t>(i)].rect;
        bool inDirection = virtualKey == VK_UP ? r.top < at.top : r.top > at.top;
        if (!inDirection) continue;
        int row = std::abs(r.top - at.top), dx = std::abs(r.left - at.left);
        // The closest row wins, then the least sideways distance, and a tie keeps the earlier
        // cell. Down from book 35, the last of its row, lands on book 39 because the next row ends
        // there. With no row in that direction the frame stays put.
        if (best < 0 || row < bestRow || (row == bestRow && dx < bestDx)) {
          best = i;
          bestRow = row;
          bestDx = dx;
        }
      }
      if (best >= 0) KeyCell = best;
      break;
    }
    case VK_RETURN: {
      const CRect& r = cells[static_cast<size_t>(KeyCell)].rect;
      KeyCell = 0;  // the next step starts at its first cell
      // The middle of the cell is used because a point on a shared edge would hit the earlier
      // neighbour.
      OnLButtonDown(CPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2));
      break;
    }
    default: return;
  }
  Invalidate();
}

bool CNavigatorVerseChooser05::OnInitDialog() {
  CNavigatorPg::OnInitDialog();
  Show(GetDlgItem(IDC_VG_HISTORY_LIST), false);
  // Books 67-84 are offered when the open Bible holds any of them: the
  // testament buttons then switch the book step between 1-66 and 67-84.
  const bool apocrypha = BibleHoldsBooksAbove66();
  Show(GetDlgItem(IDC_VG_AP), apocrypha);
  for (unsigned id : {IDC_VG_OT, IDC_VG_NT, IDC_VG_AP}) {
    if (CWnd* button = GetDlgItem(id)) button->EnableWindow(apocrypha);
  }
  // ShowApocrypha is settled before the UpdateData below, whose DrawGrid picks the book range from
  // it. Without such books it stays false and Testament stays -1, which selects none of the
  // buttons.
  if (apocrypha) {
    ShowApocrypha = ChosenBook > 66;
    Testament = ShowApocrypha ? 2 : ChosenBook < 40 ? 0 : 1;
  }
  // Taps and keys on the grid come here; Tab and Escape go on to the sheet.
  SetWantsInput(true);
  SetDialogKeysPass(true);
  FillVerseHistory(GridHistory, m_history);
  BookName = BookDisplayName(ChosenBook);
  UpdateData(false);
  return true;
}

bool CNavigatorVerseChooser05::OnSetActive() {
  bool result = CNavigatorPg::OnSetActive();
  // The page is painted as soon as it shows again; the grid then starts over.
  if (Restart) {
    // This is the same restart as in OnPaint; whichever runs first clears the flag, so it happens
    // once per return to the page.
    Restart = false;
    GridStep = 1;
    DrawGrid();
  }
  return result;
}

void CNavigatorVerseChooser05::DoDataExchange(CDataExchange* pDX) {
  CNavigatorPg::DoDataExchange(pDX);
  if (ValidatePending) {
    // The chapter is corrected first because the verse limit depends on it. With 119:105 chosen
    // and Ruth tapped, chapter 119 exceeds 4 and becomes 1, then verse 105 exceeds 22 and becomes
    // 1. A choice of 3:16 would stay, as Ruth 3 has 18 verses.
    ValidatePending = false;
    // A place taken whole is kept (the text may hold verses the table does
    // not know); a book or chapter tapped keeps the chapter and verse chosen
    // before only where that book and chapter have them.
    if (ChosenChapter < 1 || (!PlaceWhole && ChosenChapter > GetChapterCount(ChosenBook))) ChosenChapter = 1;
    if (ChosenVerse < 1 || (!PlaceWhole && ChosenVerse > GetVerseCount(VerseRef(ChosenBook, ChosenChapter, 1)))) {
      ChosenVerse = 1;
    }
  }
  DDX_Control(pDX, IDC_VG_HISTORY_LIST, m_history);
  DDX_Radio(pDX, IDC_VG_OT, Testament);
  DDX_Text(pDX, IDC_VG_BOOK_NAME, BookName);
  if (!pDX->m_bSaveAndValidate) DrawGrid();
}

bool CNavigatorVerseChooser05::OnKillActive() {
  // Both flags are set before the base class runs, so a data exchange made there already checks
  // the place.
  ValidatePending = true;
  Restart = true;
  return CNavigatorPg::OnKillActive();
}

void CNavigatorVerseChooser05::OnOK() {
  if (IsActivePage()) {
    // The exchange comes before the recording so that a pending check has corrected the chapter
    // and verse by then. Only the active page records, which keeps an OK reaching an inactive page
    // out of the history.
    UpdateData(true);
    RecordVerseHistory(GridHistory, ChosenBook, ChosenChapter, ChosenVerse);
  }
  CNavigatorPg::OnOK();
}

void CNavigatorVerseChooser05::OnLButtonDown(CPoint point) {
  int hit = 0;
  for (const GridCell& cell : GridCells()) {
    // Bounds included: a point on a shared edge belongs to the first cell.
    if (point.x >= cell.rect.left && point.x <= cell.rect.right && point.y >= cell.rect.top &&
        point.y <= cell.rect.bottom) {
      hit = cell.item;
      break;
    }
  }
  VerseRef& at = gridPaging.GridSelection;
  if (hit) {
    // Every tap names its place from the grid's own selection, so the page
    // never mixes one book's chapter with another's name.
    PlaceWhole = false;
    switch (Step()) {
      case 1:
        // The selection restarts at 1:1, while ChosenChapter and ChosenVerse keep their old values
        // until the pending check measures them against the new book.
        at = VerseRef(hit, 1, 1);
        ChosenBook = hit;
        GridStep = 2;
        break;
      case 2:
        GridStep = 3;
        at = VerseRef(at.book, hit, 1);
        ChosenBook = at.book;
        ChosenChapter = hit;
        // The new GridPaging copies the selection through the reference before the assignment
        // replaces it. The flags go back to A and D, so the verses open on their first page.
        gridPaging = GridPaging{at};
        break;
      default:
        at = VerseRef(at.book, at.chapter, hit);
        ChosenBook = at.book;
        ChosenChapter = at.chapter;
        ChosenVerse = hit;
        gridPaging = GridPaging{at};
        if (CPropertySheet* sheet = GetParentSheet()) {
          // The OK may close the sheet, so the handler returns without touching the controls
          // again.
          sheet->SendCommand(IDOK);
          return;
        }
        break;
    }
  }
  BookName = BookDisplayName(ChosenBook);
  UpdateData(false);
}

bool CNavigatorVerseChooser05::OnCommand(unsigned id, unsigned code) {
  switch (id) {
    case IDC_VG_MORE:
      if (code == BN_CLICKED) {
        if (Step() == 2) NextPage(gridPaging.A, gridPaging.B, gridPaging.C);
        else if (Step() == 3) NextPage(gridPaging.D, gridPaging.E, gridPaging.F);
        DrawGrid();
      }
      return true;
    case IDC_VG_BACK:
      if (code == BN_CLICKED) OnBack();
      return true;
    case IDC_VG_OT:
    case IDC_VG_NT:
    case IDC_VG_AP:
      // The buttons are disabled; the book step draws books 1-66 whatever
      // range they set.
      if (code == BN_CLICKED) {
        FirstBook = id == IDC_VG_OT ? 1 : id == IDC_VG_NT ? 40 : 67;
        LastBook = id == IDC_VG_OT ? 39 : id == IDC_VG_NT ? 66 : 84;
        ShowApocrypha = id == IDC_VG_AP;
        GridStep = 1;
        DrawGrid();
      }
      return true;
    case IDC_VG_HISTORY:
      if (code == BN_CLICKED) {
        // The list must be visible before it can drop down; CBN_CLOSEUP hides it again.
        Show(m_history, true);
        m_history->ShowDropDown(true);
      }
      return true;
    case IDC_VG_HISTORY_LIST:
      if (code == CBN_CLOSEUP) Show(m_history, false);
      else if (code == CBN_SELCHANGE) OnHistoryChosen();
      return true;
    default:
      return CNavigatorPg::OnCommand(id, code);
  }
}

void CNavigatorVerseChooser05::OnBack() {
  int step = Step();
  // PreviousPage turns the page as a side effect of the test, so the step changes only when the
  // first page was already shown.
  if (step == 2 && !PreviousPage(gridPaging.A, gridPaging.B, gridPaging.C)) {
    GridStep = 1;
  } else if (step == 3 && !PreviousPage(gridPaging.D, gridPaging.E, gridPaging.F)) {
    // Back to the chapter page that holds the chapter tapped.
    int chapter = gridPaging.GridSelection.chapter;
    // The chapter tap reset these flags, so they are derived again from the selection: chapter 100
    // sets B alone and shows 73-144.
    gridPaging.A = chapter <= kPageItems;
    gridPaging.B = chapter > kPageItems && chapter <= 2 * kPageItems;
    gridPaging.C = chapter > 2 * kPageItems;
    GridStep = 2;
  }
  DrawGrid();
}

void CNavigatorVerseChooser05::OnHistoryChosen() {
  const VerseRef* entry = VerseHistoryLine(GridHistory, m_history->GetCurSel());
  Show(m_history, false);
  if (!entry) return;
  // The entry is copied and the controls are read before the members are assigned, so that
  // UpdateData(true) cannot overwrite the place just picked.
  VerseRef ref = *entry;
  UpdateData(true);
  ChosenBook = ref.book;
  BookName = BookDisplayName(ChosenBook);
  ChosenChapter = ref.chapter;
  ChosenVerse = ref.verse;
  PlaceWhole = true;
  // This matters once "Back" reaches the book step, which then opens on the range holding this
  // book.
  ShowApocrypha = ref.book > 66 && BibleHoldsBooksAbove66();
  // The grid shows the entry's verses, on the page that holds its verse;
  // "Back" leads to its book's chapters.
  gridPaging.GridSelection = ref;
  gridPaging.A = ref.chapter <= kPageItems;
  gridPaging.B = ref.chapter > kPageItems && ref.chapter <= 2 * kPageItems;
  gridPaging.C = ref.chapter > 2 * kPageItems;
  gridPaging.D = ref.verse <= kPageItems;
  gridPaging.E = ref.verse > kPageItems && ref.verse <= 2 * kPageItems;
  gridPaging.F = ref.verse > 2 * kPageItems;
  GridStep = 3;
  UpdateData(false);
}
