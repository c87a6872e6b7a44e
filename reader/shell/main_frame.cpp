/*
 * Builds the reader's main window around the text view and routes its commands, timer, title and
 * focus. OnCreate sets up the location bar, view, command bar and script host in that order, then
 * fills the list of Bibles and fails when it is empty. A command passes the open-sheet check and
 * the zoom commands, then goes to the view, and reaches the frame's own handling only if the view
 * declines it. The location bar swaps its button for an edit while a reference is typed, with
 * m_editing and m_going deciding when a loss of focus ends that.
 */
#include "reader/shell/main_frame.h"

#include <cctype>
#include <cstring>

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

// A path as one word of a shell command line.
std::string ShellQuoted(const std::string& path) {
  // An empty path counts as not plain and comes out as '' so that it still stands as one argument.
  bool plain = !path.empty();
  for (char c : path) {
    if (!std::isalnum(static_cast<unsigned char>(c)) && !std::strchr("/._-+~", c)) plain = false;
  }
  if (plain) return path;
  std::string quoted = "'";
  // A quote cannot be escaped inside single quotes, so each one closes the string, adds an escaped
  // quote and opens it again: it's becomes 'it'\''s'.
  for (char c : path) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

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
    case ID_GO_TO_REFERENCE:
    case kScriptChooseBible:
    case kScriptVerseChooser:
    case kScriptDebugInfo:
      return true;
    default:
      // The script menu's ids form a half-open range: the first id plus kScriptMenuItems is
      // already outside it.
      return id >= kFirstScriptMenuId && id < kFirstScriptMenuId + kScriptMenuItems;
  }
}

// The desktop window's own commands: the handheld's screen and the zoom
// (only where the screen is drawn in a desktop window).
bool ScreenCommand(unsigned id, CCmdUI* ui) {
  // False means the id is not one of these four and the caller must route it on. With ui set only
  // the menu state is filled in and nothing is carried out.
  if (id != ID_VIEW_HANDHELD && id != ID_ZOOM_IN && id != ID_ZOOM_OUT && id != ID_ZOOM_RESET) return false;
  bool scaled = GetDeviceScreenSize(nullptr, nullptr);
  if (ui) {
    ui->Enable(scaled);
    if (id == ID_VIEW_HANDHELD) ui->SetCheck(scaled && HandheldScreen());
    return true;
  }
  // Without a scaled window the command is still consumed, so it goes no further, but has no
  // effect.
  if (!scaled) return true;
  // Zoom in steps by 1, zoom out by -1, and reset passes 0. A step that returns false beeps,
  // except for reset.
  if (id == ID_VIEW_HANDHELD) SetHandheldScreen(!HandheldScreen());
  else if (!StepScreenZoom(id == ID_ZOOM_IN ? 1 : id == ID_ZOOM_OUT ? -1 : 0) && id != ID_ZOOM_RESET) MessageBeep(MB_ICONHAND);
  return true;
}

}  // namespace

// A null pointer leaves that half of the caption as it was. Both texts are stored before the
// window check, so texts set early are not lost: a later call with two nulls puts them on the
// button.
void CLocationBar::SetTexts(const std::wstring* displayName, const std::wstring* location) {
  if (displayName) m_displayName = *displayName;
  if (location) m_location = *location;
  if (!IsWindow()) return;
  if (CWnd* button = GetDlgItem(ID_LOCATION_BUTTON)) button->SetWindowText(m_displayName + L" - " + m_location);
}

bool CLocationBar::OnCommand(unsigned id, unsigned code) {
  switch (id) {
    case ID_LOCATION_BUTTON:
      // While no display name has been set, a tap on the button sends ID_BIBLE instead of
      // ID_VERSE_MINUS.
      if (CFrameWnd* frame = GetParentFrame()) frame->SendCommand(m_displayName.empty() ? ID_BIBLE : ID_VERSE_MINUS);
      return true;
    case IDOK:
      if (m_editing) GoToTyped();
      return true;
    case IDCANCEL:
      if (m_editing) EndEdit();
      return true;
    // While GoToTyped runs, m_going keeps a loss of focus from ending the edit. EndEdit(false)
    // leaves the focus where the user moved it.
    case IDC_LOCATION_EDIT:
      // Going elsewhere (a tap on the text, a menu command) gives the bar back.
      if (code == EN_KILLFOCUS && m_editing && !m_going) EndEdit(false);
      return true;
    default: return false;
  }
}

// When an edit is already under way, only the focus and the selection are renewed, so text typed
// so far survives. GoToTyped relies on this after a reference that was not understood.
void CLocationBar::BeginEdit() {
  CWnd* button = GetDlgItem(ID_LOCATION_BUTTON);
  auto* edit = static_cast<CEdit*>(GetDlgItem(IDC_LOCATION_EDIT));
  if (!button || !edit) return;
  if (!m_editing) {
    m_editing = true;
    // A bar hidden by preference is shown just for the edit, and EndEdit hides it again. This
    // comes before the edit is placed because ShowBar redoes the layout and the width is read
    // next: a client width of 240 gives an edit 238 wide at x = 1.
    if (!m_shownByPreference) ShowBar(true);
    edit->MoveWindow(1, 0, GetClientRect().Width() - 2, button->GetWindowRect().Height() - 2);
    edit->SetWindowText(m_location);
    button->ShowWindow(SW_HIDE);
    edit->ShowWindow(SW_SHOW);
  }
  edit->SetFocus();
  edit->SetSel(0, edit->GetWindowTextLength());
}

void CLocationBar::EndEdit(bool keysToView) {
  if (!m_editing) return;
  // Cleared before the edit is hidden, since hiding the focused edit can report EN_KILLFOCUS,
  // which would otherwise come back in here.
  m_editing = false;
  if (CWnd* edit = GetDlgItem(IDC_LOCATION_EDIT)) edit->ShowWindow(SW_HIDE);
  if (CWnd* button = GetDlgItem(ID_LOCATION_BUTTON)) button->ShowWindow(SW_SHOW);
  if (!m_shownByPreference) ShowBar(false);
  if (!keysToView) return;
  if (auto* frame = dynamic_cast<CMainFrame*>(GetParentFrame())) frame->View().SetFocus();
}

void CLocationBar::SetShownByPreference(bool show) {
  m_shownByPreference = show;
  // During an edit only the preference is recorded; EndEdit then hides the bar or leaves it
  // according to the new value.
  if (!m_editing) ShowBar(show);
}

void CLocationBar::ShowBar(bool show) {
  ShowWindow(show ? SW_SHOW : SW_HIDE);
  if (CFrameWnd* frame = GetParentFrame()) frame->RecalcLayout();
}

void CLocationBar::GoToTyped() {
  auto* frame = dynamic_cast<CMainFrame*>(GetParentFrame());
  auto* edit = static_cast<CEdit*>(GetDlgItem(IDC_LOCATION_EDIT));
  if (!frame || !edit) return;
  m_going = true;
  bool gone = frame->View().GoToTypedReference(edit->GetWindowText());
  m_going = false;
  // On success EndEdit also hands the keys back to the view. On failure m_editing is normally
  // still set, because m_going held off the focus handler.
  if (gone) {
    EndEdit();
    return;
  }
  // Not understood: the place is kept and the text stays to be corrected.
  if (m_editing) BeginEdit();
}

bool CLocationBar::OnUpdateCommand(CCmdUI* ui) {
  if (ui->m_nID != ID_LOCATION_BUTTON && ui->m_nID != IDC_LOCATION_EDIT) return false;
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
  // F3 is a key of the view (a script may bind it); the menu still shows it.
  m_commandBar.SetAcceleratorText(ID_FIND_NEXT, L"F3");
  // The edit stays hidden until BeginEdit swaps it in for the button.
  if (CWnd* edit = m_locationBar.GetDlgItem(IDC_LOCATION_EDIT)) edit->ShowWindow(SW_HIDE);
  RecalcLayout();
  m_locationBar.SetTexts(nullptr, nullptr);

  RefreshBibleList();
  if (m_bibles.GetCount() == 0) {
    // The message names the device's folder; the user acts on the host's.
    std::wstring text = LoadString(IDS_NO_BIBLES);
    // An empty folder name drops the paragraph about the host's folder from the message.
    std::string folder = BibleProjectFolder();
    if (!folder.empty()) text += L"\r\n\r\nOn this computer that folder is:\r\n" + Utf8ToWide(folder);
    // Bibles installed on this computer for other Bible programs (SWORD
    // modules) come over with the database tool.
    text += L"\r\n\r\nTo bring a Bible installed on this computer, run:\r\nvellicor-db import --list\r\n"
            L"vellicor-db import MODULE --device " + Utf8ToWide(ShellQuoted(DeviceRoot()));
    MessageBox(text, LoadString(IDS_APP_TITLE), MB_OK | MB_ICONSTOP);
    return -1;
  }
  return 0;
}

int CMainFrame::OnIdleHook(long count) {
  if (!m_firstIdleDone) {
    // Must be set before the call below, because UpdateTitle returns at once while it is false.
    m_firstIdleDone = true;
    UpdateTitle();
  }
  return 0;
}

// A non-null ui only asks for a command's state, so such queries pass the open-sheet check and
// menus can still be updated. A refused command beeps and counts as handled, so nothing further
// down sees it.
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
    case ID_GO_TO_REFERENCE:
      // A reference can be typed only while a Bible is open.
      if (m_view.BibleOpen) m_locationBar.BeginEdit();
      else MessageBeep(MB_ICONHAND);
      return true;
    case ID_APP_ABOUT:
    case ID_BIBLE_COPYRIGHTS: {
      CInfo info(id == ID_APP_ABOUT ? 0 : 1, m_view.GetSelectedBible());
      info.DoModal();
      return true;
    }
    // Remaining ids are offered to the script host; before OnCreate has made it, they count as not
    // handled.
    default: return m_scriptHost && m_scriptHost->OnCommand(id);
  }
}

void CMainFrame::OnTimer(unsigned id) {
  // Timer 2 drives the script sequencer; other timer ids are ignored here.
  if (id == 2 && m_scriptHost) m_scriptHost->OnSequencerTimer();
}

bool CMainFrame::OnHelp() {
  // Failing to start the help viewer is not reported.
  CreateProcess(L"PegHelp.exe", L"Vellicor30.htm");
  return true;
}

void CMainFrame::OnSetFocus() {
  // The frame passes the focus straight on, so that keys reach the text.
  if (m_view.IsWindow()) m_view.SetFocus();
}

DatabaseEntry* CMainFrame::GetBible(int index) { return m_bibles.GetAt(index); }

void CMainFrame::RefreshBibleList() { EnumerateBibles(m_bibles); }

void CMainFrame::SetLocationText(const std::wstring& text) {
  // Kept even while the title leaves it out, so SetTitleShowsVerse(true) can show the current
  // place at once.
  m_locationText = text;
  m_locationBar.SetTexts(nullptr, &text);
  if (m_titleShowsVerse) UpdateTitle();
}

void CMainFrame::SetTitleShowsVerse(bool on) {
  m_titleShowsVerse = on;
  UpdateTitle();
}

void CMainFrame::ShowLocationBar(bool show) { m_locationBar.SetShownByPreference(show); }

void CMainFrame::UpdateTitle() {
  if (!m_firstIdleDone) return;
  std::wstring title = LoadString(IDS_APP_TITLE);
  if (m_titleShowsVerse) title += L" " + m_locationText;
  SHSetNavBarText(this, title);
}
