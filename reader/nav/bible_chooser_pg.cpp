/*
 * Lets the user pick the main Bible from a list box and the second pane's Bible from a drop-down.
 * OnInitDialog fills both from the frame's DatabaseList and preselects what the constructor took
 * from the view. Picking a main Bible stores its index in ChosenBible and sends the sheet IDOK,
 * while picking a second one only records its title and leaves the page open. OnKillActive refuses
 * to let go of the page until a main Bible is selected. Without a view or frame both lists stay
 * empty.
 */
#include "reader/nav/bible_chooser_pg.h"

#include "platform/msgbox.h"
#include "platform/qt/app.h"
#include "platform/qt/controls.h"
#include "reader/db/bible_list.h"
#include "reader/res/resource_ids.h"
#include "reader/res/strings.h"
#include "reader/shell/main_frame.h"
#include "reader/shell/reader_view.h"

namespace {

const DlgTemplate kBibleChooserTemplate = {
    1013, L"Bible", 160, 151, L"Tahoma", 8,
    {
        {-1, CtlKind::Static, L"", -1, -1, 170, 16, WS_BORDER},
        {IDC_CAPTION, CtlKind::Static, L"Select a Bible", 7, 3, 146, 10},
        {IDC_BIBLE_LIST, CtlKind::ListBox, L"", 10, 20, 95, 128, LBS_SORT | LBS_NOTIFY | WS_VSCROLL | WS_TABSTOP},
        {-1, CtlKind::Static, L"Second Bible", 108, 20, 50, 10},
        {IDC_SECOND_BIBLE_LIST, CtlKind::ComboBox, L"", 108, 32, 50, 100, CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP},
    }};

constexpr const wchar_t* kOpenBefore = L"Previous";

// The frame's Bible list, or none when the page runs without a reader.
DatabaseList* Bibles(CReaderView* view) {
  CMainFrame* frame = view ? view->Frame() : nullptr;
  return frame ? &frame->Bibles() : nullptr;
}

}  // namespace

CNavigatorBibleChooser::CNavigatorBibleChooser(CReaderView* view)
    : CNavigatorPg(&kBibleChooserTemplate),
      m_view(view),
      ChosenBible(view ? view->BibleIndex : -1),
      ChosenSecond(view ? view->SecondBibleChoice() : std::wstring()) {}

CNavigatorBibleChooser::~CNavigatorBibleChooser() = default;

void CNavigatorBibleChooser::DoDataExchange(CDataExchange* pDX) {
  CNavigatorPg::DoDataExchange(pDX);
  DDX_Control(pDX, IDC_BIBLE_LIST, m_list);
  DDX_Control(pDX, IDC_SECOND_BIBLE_LIST, m_secondList);
}

bool CNavigatorBibleChooser::OnInitDialog() {
  CNavigatorPg::OnInitDialog();
  DatabaseList* bibles = Bibles(m_view);
  if (!m_list || !bibles) return true;
  // A tap chooses at once; the keyboard walks the list and chooses with Return.
  m_list->SetChooseOnReturn(true);
  const int count = bibles->GetCount();
  for (int i = 0; i < count; ++i) {
    int line = m_list->AddString(bibles->GetAt(i)->displayName);
    if (line < 0) continue;
    // LBS_SORT can make the returned line differ from i, so the line carries its own way back to
    // the DatabaseList: entry 0 is stored as 1, and OnSelectionChange subtracts the 1 again.
    m_list->SetItemData(line, i + 1);
    if (i == ChosenBible || count == 1) m_list->SetCurSel(line);
  }
  if (m_secondList) {
    m_secondList->AddString(kOpenBefore);
    m_secondList->SetCurSel(0);
    for (int i = 0; i < count; ++i) {
      m_secondList->AddString(bibles->GetAt(i)->displayName);
      if (!ChosenSecond.empty() && bibles->GetAt(i)->title == ChosenSecond) m_secondList->SetCurSel(i + 1);
    }
  }
  return true;
}

void CNavigatorBibleChooser::OnSelectionChange() {
  int line = m_list ? m_list->GetCurSel() : -1;
  ChosenBible = line < 0 ? -1 : static_cast<int>(m_list->GetItemData(line)) - 1;
  UpdateData(false);
  if (CPropertySheet* sheet = GetParentSheet()) sheet->SendCommand(IDOK);
}

bool CNavigatorBibleChooser::OnKillActive() {
  if (!CNavigatorPg::OnKillActive()) return false;
  if (m_list && m_list->GetCurSel() >= 0) return true;
  MessageBox(LoadString(IDS_SELECT_BIBLE), AfxGetAppName(), MB_OK | MB_ICONEXCLAMATION);
  if (CPropertySheet* sheet = GetParentSheet()) sheet->SetModalResult(0);
  return false;
}

void CNavigatorBibleChooser::OnSecondChosen() {
  DatabaseList* bibles = Bibles(m_view);
  const int line = m_secondList ? m_secondList->GetCurSel() : -1;
  const DatabaseEntry* entry = bibles && line > 0 ? bibles->GetAt(line - 1) : nullptr;
  ChosenSecond = entry ? entry->title : std::wstring();
  // Set for the first line too, whose title is empty, so that choosing "Previous" can be told from
  // not choosing at all.
  SecondChanged = true;
}

bool CNavigatorBibleChooser::OnCommand(unsigned id, unsigned code) {
  if (id == IDC_SECOND_BIBLE_LIST && code == CBN_SELCHANGE) {
    OnSecondChosen();
    return true;
  }
  if (id == IDC_BIBLE_LIST && code == LBN_SELCHANGE) {
    OnSelectionChange();
    return true;
  }
  return CNavigatorPg::OnCommand(id, code);
}
