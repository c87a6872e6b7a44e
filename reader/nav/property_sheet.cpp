/*
 * Gives the reader's sheets a wait cursor, a full-screen layout and a command bar, and gives their
 * pages a bold caption and shared closing rules. A navigator page also notes its own activation
 * and reports it to the sheet, so that it can still tell after deactivation whether it was the
 * page in use.
 */
#include "reader/nav/property_sheet.h"

#include <cstring>

#include "platform/codepage.h"
#include "platform/msgbox.h"
#include "platform/qt/app.h"
#include "platform/qt/shell.h"
#include "reader/db/bible_list.h"
#include "reader/db/discovery.h"
#include "reader/nav/navigator_sheet.h"
#include "reader/res/resource_ids.h"
#include "reader/res/resources.h"

CPropertySheetEx::CPropertySheetEx(int startPage, bool showCancel)
    : CPropertySheet(L"", nullptr, startPage), ShowCancel(showCancel), StartPage(startPage) {}

CPropertySheetEx::~CPropertySheetEx() = default;

int CPropertySheetEx::DoModal() {
  CWinApp* app = AfxGetApp();
  if (app) app->BeginWaitCursor();
  int result = CPropertySheet::DoModal();
  if (app) app->EndWaitCursor();
  return result;
}

bool CPropertySheetEx::OnInitDialog() {
  CPropertySheet::OnInitDialog();
  SHINITDLGINFO info;
  info.dwMask = SHIDIM_FLAGS;
  info.hDlg = this;
  info.dwFlags = SHIDIF_DONEBUTTON | SHIDIF_SIZEDLGFULLSCREEN | SHIDIF_SIPDOWN;
  SHInitDialog(&info);

  m_commandBar.Create(this, WS_CHILD | WS_VISIBLE, AFX_IDW_TOOLBAR);
  m_commandBar.SetImageSize(0, 0);
  const wchar_t* ok = L"-Amen-  ";
  const wchar_t* cancel = L"Cancel  ";
  int buttons = ShowCancel ? 2 : 1;
  // Start page 4 is the navigator's Search page, where the first button starts the search, so its
  // label follows the title of the open Bible.
  if (StartPage == 4) {
    std::wstring path = Cp1252ToWide(currentBiblePath);
    for (wchar_t& c : path) {
      if (c == L'/') c = L'\\';
    }
    std::wstring title = TitleFromPath(path);
    cancel = L"Cancel   ";
    if (title.compare(0, 6, L"Bible-") == 0) {
      ok = L"List ";
      // Cancel is added here even when ShowCancel is false; the other branch keeps the count
      // ShowCancel gave.
      buttons = 2;
    } else {
      ok = L"FindFirst  ";
    }
  }
  m_commandBar.AddTextButton(ok, IDOK);
  if (buttons == 2) m_commandBar.AddTextButton(cancel, IDCANCEL);
  m_commandBar.SetButtonWidthLimits(24, 48);
  AttachCommandBar(&m_commandBar);
  return true;
}

CCaptionedPropertyPg::CCaptionedPropertyPg(int templateId) : CPropertyPage(FindDialogTemplate(templateId)) {}

CCaptionedPropertyPg::~CCaptionedPropertyPg() = default;

void CCaptionedPropertyPg::DoDataExchange(CDataExchange* pDX) { DDX_Control(pDX, IDC_CAPTION, m_caption); }

bool CCaptionedPropertyPg::OnInitDialog() {
  CPropertyPage::OnInitDialog();
  if (GetDlgItem(IDC_CAPTION)) {
    if (!m_caption) m_caption = static_cast<CStatic*>(GetDlgItem(IDC_CAPTION));
    CClientDC dc(nullptr);
    // A negative height asks for a character height, and an eighth of an inch is 9 points: at 96
    // dots per inch this gives -12.
    int height = -(dc.GetDeviceCaps(LOGPIXELSY) / 8);
    if (!CaptionFont.IsCreated()) {
      CaptionFont.CreateFont(height, 0, 0, 0, FW_BOLD, false, false, false, DEFAULT_CHARSET, 0, 0, 0, 0, L"Tahoma");
    }
    m_caption->SetFont(&CaptionFont, true);
  }
  return true;
}

void CCaptionedPropertyPg::OnCancel() {
  if (CPropertySheet* sheet = GetParentSheet()) sheet->SetModalResult(IDCANCEL);
}

bool CCaptionedPropertyPg::OnKillActive() {
  if (!CPropertyPage::OnKillActive()) {
    // A page that refuses to be left resets the result to 0, which is neither IDOK nor IDCANCEL.
    if (CPropertySheet* sheet = GetParentSheet()) sheet->SetModalResult(0);
    return false;
  }
  return true;
}

void CCaptionedPropertyPg::OnActivate() {
  // The wait cursor of the sheet's start ends as soon as a page shows.
  if (CWinApp* app = AfxGetApp()) app->EndWaitCursor();
}

bool CNavigatorPg::OnSetActive() {
  PageActive = true;
  if (CNavigator* navigator = GetNavigator()) navigator->SetCurrentPage(this);
  return true;
}

bool CNavigatorPg::OnKillActive() {
  PageActive = false;
  return CCaptionedPropertyPg::OnKillActive();
}

// Null when the parent sheet is of another kind or there is none, so callers test the result.
CNavigator* CNavigatorPg::GetNavigator() const { return dynamic_cast<CNavigator*>(GetParentSheet()); }

bool CNavigatorPg::IsActivePage() const {
  if (PageActive) return true;
  // After OnKillActive PageActive is false, but CurrentPage still names the page until another one
  // is activated.
  if (CNavigator* navigator = GetNavigator()) return navigator->IsCurrentPage(this);
  return false;
}
