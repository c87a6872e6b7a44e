#include "reader/nav/find_pg.h"

#include <algorithm>
#include <utility>

#include "platform/codepage.h"
#include "platform/qt/controls.h"
#include "platform/qt/sheet.h"
#include "platform/registry.h"
#include "reader/db/discovery.h"
#include "reader/refs/verse_ref.h"
#include "reader/res/resource_ids.h"

namespace {

constexpr int kFirstBook = 1;
constexpr int kLastBook = 84;

// The four range buttons in their order, with the books each one sets.
struct RangeButton {
  unsigned id;
  int first, last;
};
constexpr RangeButton kRanges[] = {
    {IDC_FIND_OT, 1, 39},
    {IDC_FIND_NT, 40, 66},
    {IDC_FIND_AP, 67, 84},
    {IDC_FIND_ALL_BOOKS, 1, 84},
};

const DlgTemplate kFindTemplate = {
    IDD_NAV_FIND, L"Search", 160, 151, L"Tahoma", 8,
    {
        {-1, CtlKind::Static, L"", -1, -1, 170, 16, WS_BORDER},
        {IDC_CAPTION, CtlKind::Static, L"Find Words", 7, 3, 146, 10},
        {IDC_FIND_TEXT, CtlKind::Edit, L"", 2, 18, 132, 12, WS_BORDER | WS_TABSTOP},
        {IDC_FIND_PASTE, CtlKind::Button, L"Paste", 135, 18, 25, 11, WS_TABSTOP},
        {IDC_FIND_FIRST_BOOK, CtlKind::ComboBox, L"", 6, 36, 70, 125, CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP},
        {IDC_FIND_LAST_BOOK, CtlKind::ComboBox, L"", 82, 36, 70, 125, CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP},
        {IDC_FIND_OT, CtlKind::RadioButton, L"OT", 8, 52, 25, 10, WS_GROUP | WS_TABSTOP},
        {IDC_FIND_NT, CtlKind::RadioButton, L"NT", 38, 52, 25, 10},
        {IDC_FIND_AP, CtlKind::RadioButton, L"Ap", 68, 52, 25, 10},
        {IDC_FIND_ALL_BOOKS, CtlKind::RadioButton, L"All Books", 109, 52, 44, 10},
        // The options in the order that numbers ModeIndex 0-4.
        {IDC_FIND_EXACT, CtlKind::RadioButton, L"Exact Match", 8, 67, 58, 10, WS_GROUP | WS_TABSTOP},
        {IDC_FIND_EXACT_NOCASE, CtlKind::RadioButton, L"Exact, Ignore Case", 69, 67, 78, 10},
        {IDC_FIND_NO_PUNCTUATION, CtlKind::RadioButton, L"Exact Match Ignoring Punctuation", 8, 88, 149, 8},
        {IDC_FIND_ANY_WORDS, CtlKind::RadioButton, L"Any Words", 95, 77, 54, 10},
        {IDC_FIND_ALL_WORDS, CtlKind::RadioButton, L"All Words in Any Order", 8, 77, 88, 10},
        // Every hit in the results list; a word-index Bible's sheet lists
        // with its first button instead.
        {IDC_FIND_LIST, CtlKind::Button, L"List", 8, 102, 36, 12, WS_TABSTOP},
    }};

}  // namespace

CNavigatorFind::CNavigatorFind() : CNavigatorPg(&kFindTemplate) {
  SearchText = Cp1252ToWide(GetProfileString("Settings", "Srch", "Jesus"));
  // The page never holds more than it can show and store; a longer stored
  // text (the file edited by hand) would otherwise keep the sheet from
  // closing until the person shortened it.
  if (SearchText.size() > static_cast<size_t>(kMaxSearchText)) SearchText.resize(kMaxSearchText);
  FromBook = std::clamp(GetProfileInt("Settings", "SrchS", kFirstBook), kFirstBook, kLastBook);
  ToBook = std::clamp(GetProfileInt("Settings", "SrchE", kLastBook), kFirstBook, kLastBook);
  // A stored range the wrong way round would leave the lists empty.
  if (FromBook > ToBook) std::swap(FromBook, ToBook);
  ModeIndex = std::clamp(GetProfileInt("Settings", "SrchM", 0), 0, 4);
  ListBase = FromBook;
  ListLast = ToBook;
  WordIndexSearch = biblePrefixed;
}

int CNavigatorFind::FindModeForIndex(int modeIndex) {
  // Any Words and All Words in Any Order stand on the page in the opposite
  // order to their search modes.
  static constexpr int kModes[] = {0, 1, 2, 4, 3};
  if (modeIndex < 0 || modeIndex > 4) return 0;
  return kModes[modeIndex];
}

bool CNavigatorFind::OnInitDialog() {
  CNavigatorPg::OnInitDialog();
  if (WordIndexSearch) {
    if (CWnd* list = GetDlgItem(IDC_FIND_LIST)) list->ShowWindow(SW_HIDE);
  }
  if (!SearchedBible.empty()) {
    if (CWnd* caption = GetDlgItem(IDC_CAPTION)) caption->SetWindowText(L"Find Words in " + SearchedBible);
  }
  FillBookLists();
  UpdateData(false);
  return true;
}

void CNavigatorFind::DoDataExchange(CDataExchange* pDX) {
  CNavigatorPg::DoDataExchange(pDX);
  DDX_Text(pDX, IDC_FIND_TEXT, SearchText);
  DDV_MaxChars(pDX, IDC_FIND_TEXT, SearchText, kMaxSearchText);
  DDX_Control(pDX, IDC_FIND_LAST_BOOK, m_lastBook);
  DDX_Control(pDX, IDC_FIND_FIRST_BOOK, m_firstBook);
  DDX_Radio(pDX, IDC_FIND_EXACT, ModeIndex);
  DDX_Radio(pDX, IDC_FIND_OT, RangeIndex);
}

bool CNavigatorFind::OnCommand(unsigned id, unsigned code) {
  if (id == IDC_FIND_LIST && code == BN_CLICKED) {
    ListChosen = true;
    CPropertySheet* sheet = GetParentSheet();
    // The sheet closes as its OK closes it; a text it refuses keeps it open.
    if (!sheet || !sheet->PressButton(IDOK)) ListChosen = false;
    return true;
  }
  if (id == IDC_FIND_PASTE && code == BN_CLICKED) {
    if (auto* edit = dynamic_cast<CEdit*>(GetDlgItem(IDC_FIND_TEXT))) edit->Paste();
    return true;
  }
  for (const RangeButton& range : kRanges) {
    if (id != range.id || code != BN_CLICKED) continue;
    // What was typed and the option chosen stay as they are.
    if (!UpdateData(true)) return true;
    SetRange(range.first, range.last);
    return true;
  }
  if ((id == IDC_FIND_FIRST_BOOK || id == IDC_FIND_LAST_BOOK) && code == CBN_SELCHANGE) {
    if (!UpdateData(true)) return true;
    ReadListRange();
    SetRange(FromBook, ToBook);
    return true;
  }
  return CNavigatorPg::OnCommand(id, code);
}

void CNavigatorFind::OnOK() {
  if (UpdateData(true)) {
    ReadListRange();
    ProfileBatch batch;
    WriteProfileString("Settings", "Srch", WideToCp1252(SearchText).c_str());
    WriteProfileInt("Settings", "SrchS", FromBook);
    WriteProfileInt("Settings", "SrchE", ToBook);
    WriteProfileInt("Settings", "SrchM", ModeIndex);
  }
  CNavigatorPg::OnOK();
}

void CNavigatorFind::SetRange(int first, int last) {
  FromBook = first;
  ToBook = last;
  FillBookLists();
  UpdateData(false);
}

void CNavigatorFind::FillBookLists() {
  RangeIndex = -1;
  for (size_t i = 0; i < std::size(kRanges); ++i) {
    if (kRanges[i].first == FromBook && kRanges[i].last == ToBook) RangeIndex = static_cast<int>(i);
  }
  if (!m_firstBook || !m_lastBook) return;
  m_firstBook->ResetContent();
  m_lastBook->ResetContent();
  for (int book = FromBook; book <= ToBook; ++book) {
    std::wstring name = Cp1252ToWide(GetBookDisplayName(book));
    m_firstBook->AddString(name);
    m_lastBook->AddString(name);
  }
  m_firstBook->SetCurSel(0);
  m_lastBook->SetCurSel(ToBook - FromBook);
  ListBase = FromBook;
  ListLast = ToBook;
}

// The range the two lists show selected. A first book chosen after the last
// one is taken as the last, and that last as the first, so the range never
// runs backwards and the lists never empty.
void CNavigatorFind::ReadListRange() {
  int first = m_firstBook ? m_firstBook->GetCurSel() : -1;
  int last = m_lastBook ? m_lastBook->GetCurSel() : -1;
  if (first < 0) first = 0;
  if (last < 0) last = ListLast - ListBase;
  FromBook = ListBase + first;
  ToBook = ListBase + last;
  if (FromBook > ToBook) std::swap(FromBook, ToBook);
}
