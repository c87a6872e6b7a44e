/*
 * Shows the shared BookmarkList in a list box and edits the two side by side. Line i of the box
 * stands for entry i of BookmarkList and the handlers rely on this, so a change to one must be
 * made at the same place in the other. Moves, deletions and leaving the page save the list under
 * the name "Bkmk". CurrentRef, the verse that Add uses, is read from the navigator's verse page
 * when this page is set up and again when it is activated. OnOK turns the selected line into
 * SelectedRef.
 */
#include "reader/nav/bookmarks_pg.h"

#include <string>

#include "platform/codepage.h"
#include "platform/msgbox.h"
#include "platform/qt/app.h"
#include "platform/qt/controls.h"
#include "platform/qt/sheet.h"
#include "reader/nav/verse_chooser_pg.h"
#include "reader/nav/verse_list.h"
#include "reader/res/resource_ids.h"
#include "reader/res/strings.h"

namespace {

constexpr int kBookmarksTemplateId = 1011;
// Messages of the string table.
constexpr int kIdsSaveBookmarksFirst = 35004;  // "Do you first want to save your existing bookmarks?"
constexpr int kIdsReadFailed = 35005;          // "Unable to read bookmarks file."
constexpr int kIdsWriteFailed = 35006;         // "Unable to write bookmarks file."
const wchar_t* const kBookmarkFilter = L"Bookmark Files (*.bbkmk)|*.bbkmk||";

// The list box must stay without LBS_SORT: sorted lines would no longer match the entry order of
// BookmarkList.
const DlgTemplate kBookmarksTemplate = {
    kBookmarksTemplateId, L"Bookmarks", 160, 151, L"Tahoma", 8,
    {
        {-1, CtlKind::Static, L"", -1, -1, 170, 16, WS_BORDER},
        {IDC_CAPTION, CtlKind::Static, L"Bookmarks", 7, 3, 50, 10},
        {IDC_BOOKMARK_FILE_NAME, CtlKind::Static, L"file path", 7, 4, 151, 8, SS_RIGHT},
        {IDC_BOOKMARK_LIST, CtlKind::ListBox, L"", 10, 20, 75, 130, LBS_NOTIFY | WS_VSCROLL | WS_BORDER | WS_TABSTOP},
        {IDC_BOOKMARK_CURRENT, CtlKind::Static, L"Static", 100, 20, 58, 8},
        {IDC_BOOKMARK_ADD, CtlKind::Button, L"Add", 100, 32, 50, 14, WS_TABSTOP},
        {IDC_BOOKMARK_MOVE_UP, CtlKind::Button, L"Move Up", 100, 52, 50, 14, WS_TABSTOP},
        {IDC_BOOKMARK_MOVE_DOWN, CtlKind::Button, L"Move Down", 100, 72, 50, 14, WS_TABSTOP},
        {IDC_BOOKMARK_DELETE, CtlKind::Button, L"Delete", 100, 92, 50, 14, WS_TABSTOP},
        {IDC_BOOKMARK_OPEN_FILE, CtlKind::Button, L"Open File", 100, 112, 50, 14, WS_TABSTOP},
        {IDC_BOOKMARK_SAVE_FILE, CtlKind::Button, L"Save File", 100, 132, 50, 14, WS_TABSTOP},
    }};

std::wstring ReferenceText(const VerseRef& ref) {
  std::string text;
  FormatReferenceString(ref, text);
  return Cp1252ToWide(text);
}

// The part of a path after its last folder separator.
std::wstring FileNameOf(const std::string& path) {
  size_t slash = path.find_last_of("\\/");
  return Cp1252ToWide(slash == std::string::npos ? path : path.substr(slash + 1));
}

void ShowMessage(int id, unsigned type) { MessageBox(LoadString(id), LoadString(IDS_APP_TITLE), type); }

void BeginWait() {
  if (CWinApp* app = AfxGetApp()) app->BeginWaitCursor();
}

void EndWait() {
  if (CWinApp* app = AfxGetApp()) app->EndWaitCursor();
}

}  // namespace

CNavigatorBookmarks::CNavigatorBookmarks() : CNavigatorPg(&kBookmarksTemplate) {}

CNavigatorBookmarks::~CNavigatorBookmarks() = default;

void CNavigatorBookmarks::DoDataExchange(CDataExchange* pDX) {
  CNavigatorPg::DoDataExchange(pDX);
  DDX_Control(pDX, IDC_BOOKMARK_SAVE_FILE, m_saveFile);
  DDX_Control(pDX, IDC_BOOKMARK_OPEN_FILE, m_openFile);
  DDX_Control(pDX, IDC_BOOKMARK_ADD, m_add);
  DDX_Control(pDX, IDC_BOOKMARK_CURRENT, m_current);
  DDX_Control(pDX, IDC_BOOKMARK_DELETE, m_delete);
  DDX_Control(pDX, IDC_BOOKMARK_MOVE_DOWN, m_moveDown);
  DDX_Control(pDX, IDC_BOOKMARK_MOVE_UP, m_moveUp);
  DDX_Control(pDX, IDC_BOOKMARK_LIST, m_list);
  DDX_Text(pDX, IDC_BOOKMARK_FILE_NAME, m_fileName);
}

bool CNavigatorBookmarks::OnInitDialog() {
  CNavigatorPg::OnInitDialog();
  // The bookmarks must be loaded before FillList and RefreshFileName read them, and
  // UpdateData(false) has to follow RefreshFileName to carry m_fileName into its static.
  EnsureBookmarksLoaded();
  FillList();
  TakeCurrentRef();
  RefreshFileName();
  UpdateData(false);
  EnableButtons();
  return true;
}

bool CNavigatorBookmarks::OnSetActive() {
  TakeCurrentRef();
  EnableButtons();
  return CNavigatorPg::OnSetActive();
}

bool CNavigatorBookmarks::OnKillActive() {
  BookmarkList.SaveToSettings("Bkmk");
  return CNavigatorPg::OnKillActive();
}

void CNavigatorBookmarks::OnOK() {
  int s = m_list ? m_list->GetCurSel() : -1;
  // With no line selected s is -1 and no entry is expected back; SelectedRef is then cleared along
  // with HasSelection, so an earlier pick can't linger.
  if (const VerseRef* ref = BookmarkList.GetAt(s)) {
    HasSelection = true;
    SelectedRef = {ref->book, ref->chapter, ref->verse};
  } else {
    HasSelection = false;
    SelectedRef = {};
  }
  CNavigatorPg::OnOK();
}

bool CNavigatorBookmarks::OnCommand(unsigned id, unsigned code) {
  switch (id) {
    case IDC_BOOKMARK_ADD: if (code == BN_CLICKED) OnAdd(); return true;
    case IDC_BOOKMARK_MOVE_UP: if (code == BN_CLICKED) OnMoveUp(); return true;
    case IDC_BOOKMARK_MOVE_DOWN: if (code == BN_CLICKED) OnMoveDown(); return true;
    case IDC_BOOKMARK_DELETE: if (code == BN_CLICKED) OnDelete(); return true;
    case IDC_BOOKMARK_OPEN_FILE: if (code == BN_CLICKED) OnOpenFile(); return true;
    case IDC_BOOKMARK_SAVE_FILE: if (code == BN_CLICKED) OnSaveFile(); return true;
    case IDC_BOOKMARK_LIST:
      if (code == LBN_SELCHANGE) OnSelectionChange();
      else if (code == LBN_DBLCLK) OnDoubleTap();
      return true;
    default: return CNavigatorPg::OnCommand(id, code);
  }
}

void CNavigatorBookmarks::OnAdd() {
  SetModified();
  AddBookmark(CurrentRef);
  int line = m_list->AddString(ReferenceText(CurrentRef));
  m_list->SetCurSel(line);
  EnableButtons();
}

void CNavigatorBookmarks::OnMoveUp() {
  int s = m_list->GetCurSel();
  if (s < 1 || s >= m_list->GetCount()) return;
  SetModified();
  BookmarkList.MoveUp(s);
  BookmarkList.SaveToSettings("Bkmk");
  std::wstring text = m_list->GetText(s);
  m_list->DeleteString(s);
  m_list->InsertString(s - 1, text);
  m_list->SetCurSel(s - 1);
  EnableButtons();
}

void CNavigatorBookmarks::OnMoveDown() {
  int s = m_list->GetCurSel();
  if (s < 0 || s + 1 >= m_list->GetCount()) return;
  SetModified();
  BookmarkList.MoveDown(s);
  BookmarkList.SaveToSettings("Bkmk");
  std::wstring text = m_list->GetText(s);
  m_list->DeleteString(s);
  // Deleting line s pulled the lines below it up by one, so s + 1 lands just past the old
  // neighbour. With A B C D and s = 1, the removal leaves A C D and inserting at 2 gives A C B D.
  m_list->InsertString(s + 1, text);
  m_list->SetCurSel(s + 1);
  EnableButtons();
}

void CNavigatorBookmarks::OnDelete() {
  int s = m_list->GetCurSel();
  if (s < 0) return;
  SetModified();
  BookmarkList.RemoveAt(s, 1);
  BookmarkList.SaveToSettings("Bkmk");
  m_list->DeleteString(s);
  // The entry that slid into the gap is selected, so repeated deletes work down the list. Deleting
  // the last of three lines has s = 2 and a count of 2, so the selection is cleared.
  m_list->SetCurSel(s < m_list->GetCount() ? s : -1);
  EnableButtons();
}

void CNavigatorBookmarks::OnOpenFile() {
  if (BookmarkList.modified) {
    int answer = MessageBox(LoadString(kIdsSaveBookmarksFirst), LoadString(IDS_APP_TITLE),
                            MB_YESNOCANCEL | MB_ICONQUESTION);
    if (answer == IDCANCEL) return;
    // The bookmarks are only replaced once they are safe in a file.
    if (answer == IDYES && !OnSaveFile()) return;
  }
  BeginWait();
  CFileDialog dialog(true, L"", L"", CFileDialog::OFN_FILEMUSTEXIST, kBookmarkFilter, this);
  int result = dialog.DoModal();
  EndWait();
  if (result == IDOK) {
    if (!BookmarkList.LoadFromFile(WideToCp1252(dialog.GetPathName()).c_str())) {
      ShowMessage(kIdsReadFailed, MB_OK | MB_ICONSTOP);
    }
    // Runs after a failed read as well, so the stored copy and the box both follow whatever
    // BookmarkList holds by then. FillList empties the box first, so the buttons have to be set
    // again afterwards.
    BookmarkList.SaveToSettings("Bkmk");
    FillList();
  }
  RefreshFileName();
  UpdateData(false);
  EnableButtons();
  EndWait();
}

bool CNavigatorBookmarks::OnSaveFile() {
  BeginWait();
  CFileDialog dialog(false, L"bbkmk", Cp1252ToWide(BookmarkList.filePath),
                     CFileDialog::OFN_HIDEREADONLY | CFileDialog::OFN_OVERWRITEPROMPT, kBookmarkFilter, this);
  int result = dialog.DoModal();
  EndWait();
  // Stays false when the dialog is cancelled as well as when writing fails; OnOpenFile takes
  // either as a reason to stop.
  bool saved = false;
  if (result == IDOK) {
    saved = BookmarkList.SaveToFile(WideToCp1252(dialog.GetPathName()).c_str());
    if (saved) BookmarkList.SaveToSettings("Bkmk");
    else ShowMessage(kIdsWriteFailed, MB_OK | MB_ICONSTOP);
  }
  RefreshFileName();
  UpdateData(false);
  EndWait();
  return saved;
}

void CNavigatorBookmarks::OnSelectionChange() { EnableButtons(); }

void CNavigatorBookmarks::OnDoubleTap() {
  // OnOK runs first so that SelectedRef holds the tapped line before the sheet is told to close.
  OnOK();
  if (CPropertySheet* sheet = GetParentSheet()) sheet->PressButton(IDOK);
}

// Starts from a default reference, which remains if the page runs outside the navigator or page 1
// is not a verse chooser. Outside the navigator the label is blanked too.
void CNavigatorBookmarks::TakeCurrentRef() {
  CurrentRef = VerseRef();
  bool inNavigator = GetNavigator() != nullptr;
  // The verse the navigator's Verse- page holds: it starts as the shown
  // place and follows what the user chose there.
  if (inNavigator) {
    if (auto* chooser = dynamic_cast<CNavigatorVerseChooser*>(GetParentSheet()->GetPage(1))) {
      CurrentRef = VerseRef(chooser->ChosenBook, chooser->ChosenChapter, chooser->ChosenVerse);
    }
  }
  if (!m_current) return;
  m_current->SetWindowText(inNavigator ? ReferenceText(CurrentRef) : std::wstring());
}

void CNavigatorBookmarks::FillList() {
  if (!m_list) return;
  m_list->ResetContent();
  for (int i = 0; i < BookmarkList.GetCount(); ++i) m_list->AddString(ReferenceText(*BookmarkList.GetAt(i)));
}

// The conditions match the guards in OnMoveUp, OnMoveDown and OnDelete, so those buttons are
// enabled only when their handlers would act. With three lines and s = 2, Move Up and Delete are
// on and Move Down is off, since 3 < 3 fails. Call this after a change of selection or of the
// number of lines.
void CNavigatorBookmarks::EnableButtons() {
  if (!m_list) return;
  int s = m_list->GetCurSel();
  int n = m_list->GetCount();
  m_add->EnableWindow(true);
  m_moveUp->EnableWindow(s >= 1);
  m_moveDown->EnableWindow(s >= 0 && s + 1 < n);
  m_delete->EnableWindow(s >= 0);
}

void CNavigatorBookmarks::RefreshFileName() { m_fileName = FileNameOf(BookmarkList.filePath); }
