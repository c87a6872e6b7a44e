#include "reader/shell/main_frame.h"

#include "platform/codepage.h"
#include "platform/device.h"
#include "platform/msgbox.h"
#include "platform/qt/app.h"
#include "platform/qt/screen.h"
#include "platform/qt/shell.h"
#include "reader/dialogs/info.h"
#include "reader/res/resource_ids.h"
#include "reader/res/resources.h"
#include "reader/res/strings.h"
#include "reader/script/script.h"
#include "reader/script/script_menu.h"

namespace {

// Commands that open a sheet or a message box of their own (or run a script
// line, which may).
bool OpensWindow(unsigned id) {
  switch (id) {
    case ID_ADD_BOOKMARK:
    case ID_VERSE_PLUS:
    case ID_VERSE_MINUS:
    case ID_BIBLE:
    case ID_BIBLE_COPYRIGHTS:
    case ID_PREFERENCES:
    case ID_FIND:
    case ID_FIND_NEXT:
    case ID_SEARCH_RESULTS:
    case ID_GREEK_FONT:
    case ID_BOOKMARKS:
    case ID_DAILY_READING:
    case ID_FIND_BUTTON:
    case ID_FIND_NEXT_BUTTON:
    case ID_APP_ABOUT:
    case kScriptChooseBible:
    case kScriptVerseChooser:
    case kScriptDebugInfo:
      return true;
    default:
      return id >= kFirstScriptMenuId && id < kFirstScriptMenuId + kScriptMenuItems;
  }
}

// The desktop window's own commands: the handheld's screen and the zoom
// (only where the screen is drawn in a desktop window).
bool ScreenCommand(unsigned id, CCmdUI* ui) {
  if (id != ID_VIEW_HANDHELD && id != ID_ZOOM_IN && id != ID_ZOOM_OUT && id != ID_ZOOM_RESET) return false;
  bool scaled = GetDeviceScreenSize(nullptr, nullptr);
  if (ui) {
    ui->Enable(scaled);
    if (id == ID_VIEW_HANDHELD) ui->SetCheck(scaled && HandheldScreen());
    return true;
  }
  if (!scaled) return true;
  if (id == ID_VIEW_HANDHELD) SetHandheldScreen(!HandheldScreen());
  else if (!StepScreenZoom(id == ID_ZOOM_IN ? 1 : id == ID_ZOOM_OUT ? -1 : 0) && id != ID_ZOOM_RESET) MessageBeep(MB_ICONHAND);
  return true;
}

}  // namespace

void CLocationBar::SetTexts(const std::wstring* displayName, const std::wstring* location) {
  if (displayName) m_displayName = *displayName;
  if (location) m_location = *location;
  if (!IsWindow()) return;
  if (CWnd* button = GetDlgItem(ID_LOCATION_BUTTON)) button->SetWindowText(m_displayName + L" - " + m_location);
}

bool CLocationBar::OnCommand(unsigned id, unsigned code) {
  if (id != ID_LOCATION_BUTTON) return false;
  if (CFrameWnd* frame = GetParentFrame()) frame->SendCommand(m_displayName.empty() ? ID_BIBLE : ID_VERSE_MINUS);
  return true;
}

bool CLocationBar::OnUpdateCommand(CCmdUI* ui) {
  if (ui->m_nID != ID_LOCATION_BUTTON) return false;
  ui->Enable(true);
  return true;
}

CMainFrame::CMainFrame() = default;
CMainFrame::~CMainFrame() = default;

bool CMainFrame::LoadFrame(const std::wstring& title) {
  if (!CFrameWnd::LoadFrame(title)) return false;
  UpdateTitle();
  return true;
}

int CMainFrame::OnCreate() {
  ShowWindow(SW_SHOW);
  const DlgTemplate* bar = FindDialogTemplate(IDD_LOCATION_BAR);
  if (!bar || !m_locationBar.Create(this, *bar, CBRS_TOP | CBRS_BORDER_BOTTOM, IDD_LOCATION_BAR)) return -1;

  if (!m_view.CreateView(this, GetClientRect(), AFX_IDW_PANE_FIRST) || !m_view.IsWindow()) return -1;
  m_view.SetFocus();
  m_view.UpdateWindow();

  if (!m_commandBar.Create(this, WS_CHILD | WS_VISIBLE, AFX_IDW_TOOLBAR)) return -1;
  if (!m_commandBar.InsertMenuBar(MainMenu()) || !m_commandBar.AddAdornments(0) ||
      !m_commandBar.LoadToolBar(MainToolBar())) {
    return -1;
  }
  m_commandBar.SetBarStyle(m_commandBar.GetBarStyle() | CBRS_TOOLTIPS | CBRS_FLYBY | CBRS_SIZE_FIXED);
  AddControlBar(&m_commandBar, true);
  m_scriptHost = std::make_unique<CFrameScriptHost>(this);
  SetAccelerators(MainAccelerators());
  RecalcLayout();
  m_locationBar.SetTexts(nullptr, nullptr);

  RefreshBibleList();
  if (m_bibles.GetCount() == 0) {
    // The message names the device's folder; the user acts on the host's.
    std::wstring text = LoadString(IDS_NO_BIBLES);
    std::string folder = BibleProjectFolder();
    if (!folder.empty()) text += L"\r\n\r\nOn this computer that folder is:\r\n" + Utf8ToWide(folder);
    MessageBox(text, LoadString(IDS_APP_TITLE), MB_OK | MB_ICONSTOP);
    return -1;
  }
  return 0;
}

int CMainFrame::OnIdleHook(long count) {
  if (!m_firstIdleDone) {
    m_firstIdleDone = true;
    UpdateTitle();
  }
  return 0;
}

bool CMainFrame::OnCmdMsg(unsigned id, unsigned code, CCmdUI* ui) {
  // One sheet at a time: a command (posted by a script, say) that would open
  // a window over an open sheet or box is refused.
  if (!ui && OpensWindow(id) && ModalWindowOpen()) {
    MessageBeep(MB_ICONHAND);
    return true;
  }
  if (ScreenCommand(id, ui)) return true;
  // Commands go to the view first.
  if (m_view.IsWindow() && m_view.OnCmdMsg(id, code, ui)) return true;
  return CFrameWnd::OnCmdMsg(id, code, ui);
}

bool CMainFrame::OnCommand(unsigned id, unsigned code) {
  switch (id) {
    case ID_APP_ABOUT:
    case ID_BIBLE_COPYRIGHTS: {
      CInfo info(id == ID_APP_ABOUT ? 0 : 1, m_view.GetSelectedBible());
      info.DoModal();
      return true;
    }
    default: return m_scriptHost && m_scriptHost->OnCommand(id);
  }
}

void CMainFrame::OnTimer(unsigned id) {
  if (id == 2 && m_scriptHost) m_scriptHost->OnSequencerTimer();
}

bool CMainFrame::OnHelp() {
  // Failing to start the help viewer is not reported.
  CreateProcess(L"PegHelp.exe", L"Vellicor30.htm");
  return true;
}

void CMainFrame::OnSetFocus() {
  if (m_view.IsWindow()) m_view.SetFocus();
}

DatabaseEntry* CMainFrame::GetBible(int index) { return m_bibles.GetAt(index); }

void CMainFrame::RefreshBibleList() { EnumerateBibles(m_bibles); }

void CMainFrame::SetLocationText(const std::wstring& text) {
  m_locationText = text;
  m_locationBar.SetTexts(nullptr, &text);
  if (m_titleShowsVerse) UpdateTitle();
}

void CMainFrame::SetTitleShowsVerse(bool on) {
  m_titleShowsVerse = on;
  UpdateTitle();
}

void CMainFrame::ShowLocationBar(bool show) {
  m_locationBar.ShowWindow(show ? SW_SHOW : SW_HIDE);
  RecalcLayout();
}

void CMainFrame::UpdateTitle() {
  if (!m_firstIdleDone) return;
  std::wstring title = LoadString(IDS_APP_TITLE);
  if (m_titleShowsVerse) title += L" " + m_locationText;
  SHSetNavBarText(this, title);
}
