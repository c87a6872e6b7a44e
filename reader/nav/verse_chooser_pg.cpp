/*
 * Lets the user choose a verse by book list, typed chapter and verse, or history, starting from
 * the verse shown. The book changes only through a list or history choice, while chapter and verse
 * pass through the edits, so handlers read the controls, change the members and then write them
 * back. Leaving the page arms a range check that the next successful exchange carries out, and OK
 * on the page in use records the verse in the history.
 */
#include "reader/nav/verse_chooser_pg.h"

#include <string>

#include "platform/codepage.h"
#include "platform/qt/controls.h"
#include "reader/app/reader_state.h"
#include "reader/db/verse_window.h"
#include "reader/nav/verse_list.h"
#include "reader/refs/verse_ref.h"
#include "reader/res/resource_ids.h"

namespace {

// The list boxes sit in the same place; the testament shown decides which
// one is visible. The group box comes before them so that they cover it.
const DlgTemplate kVerseChooserTemplate = {
    1009, L"Verse-", 160, 151, L"Tahoma", 8,
    {
        {-1, CtlKind::Static, L"", -1, -1, 170, 16, WS_BORDER},
        {IDC_CAPTION, CtlKind::Static, L"Go to a Verse", 7, 3, 146, 10},
        {-1, CtlKind::GroupBox, L"Static", 13, 111, 48, 40},
        {IDC_VC_BOOKS_OT, CtlKind::ListBox, L"", 10, 20, 70, 126, LBS_NOTIFY | WS_VSCROLL | WS_BORDER | WS_TABSTOP},
        {IDC_VC_BOOKS_NT, CtlKind::ListBox, L"", 10, 20, 70, 126, LBS_NOTIFY | WS_VSCROLL | WS_BORDER | WS_TABSTOP},
        {IDC_VC_BOOKS_AP, CtlKind::ListBox, L"", 10, 20, 70, 126, LBS_NOTIFY | WS_VSCROLL | WS_BORDER | WS_TABSTOP},
        {IDC_VC_HISTORY, CtlKind::Button, L"Verse History", 90, 20, 65, 13, WS_TABSTOP},
        {IDC_VC_HISTORY_LIST, CtlKind::ComboBox, L"", 90, 20, 65, 150, CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP},
        {IDC_VC_BOOK_NAME, CtlKind::Static, L"Book", 90, 40, 60, 8},
        {IDC_VC_CHAPTER, CtlKind::Edit, L"", 90, 49, 16, 12, ES_RIGHT | WS_BORDER | WS_TABSTOP},
        {IDC_VC_VERSE, CtlKind::Edit, L"", 114, 49, 16, 12, ES_CENTER | WS_BORDER | WS_TABSTOP},
        {-1, CtlKind::Static, L":", 90, 51, 40, 8, SS_CENTER},
        {IDC_VC_OLD_TESTAMENT, CtlKind::RadioButton, L"Old Testament", 90, 73, 63, 10, WS_GROUP | WS_TABSTOP},
        {IDC_VC_NEW_TESTAMENT, CtlKind::RadioButton, L"New Testament", 90, 84, 66, 10},
        {IDC_VC_APOCRYPHA, CtlKind::RadioButton, L"Apocrypha", 90, 95, 51, 10},
        {IDC_VC_OPTIONS, CtlKind::Button, L"Options", 97, 121, 50, 12, WS_TABSTOP},
    }};

// Books 1-39, 40-66 and 67-84 fill the three lists. A row is the book number less the first book
// of its list, so book 43 is row 3 of the New Testament list.
constexpr int kFirstNewTestamentBook = 40;
constexpr int kFirstApocryphaBook = 67;
constexpr int kLastApocryphaBook = 84;
// One bound for every chapter: a verse past the end of a shorter chapter is not caught by this
// check.
constexpr int kMostVerses = 200;

void Show(CWnd* control, bool show) {
  if (control) control->ShowWindow(show ? SW_SHOW : SW_HIDE);
}

}  // namespace

std::wstring BookDisplayName(int book) { return Cp1252ToWide(GetBookDisplayName(book)); }

// The settings are read only while the list in memory is empty. Lines are added from the end of
// the history, so its last entry is shown first. The drop-down is not cleared, so it should be
// filled once.
void FillVerseHistory(CVerseList& history, CComboBox* dropDown) {
  if (history.GetCount() == 0) history.LoadFromSettings("VHist");
  if (!dropDown) return;
  for (int i = history.GetCount() - 1; i >= 0; --i) {
    std::string text;
    FormatReferenceString(*history.GetAt(i), text);
    dropDown->AddString(Cp1252ToWide(text));
  }
}

const VerseRef* VerseHistoryLine(const CVerseList& history, int index) {
  if (index < 0) return nullptr;
  return history.GetAt(history.GetCount() - 1 - index);
}

void RecordVerseHistory(CVerseList& history, int book, int chapter, int verse) {
  history.AddOrMoveToEnd(VerseRef(book, chapter, verse));
  history.SaveToSettings("VHist");
}

CNavigatorVerseChooser::CNavigatorVerseChooser()
    : CNavigatorPg(&kVerseChooserTemplate),
      ChosenChapter(readerState.ShownChapter),
      ChosenVerse(readerState.ShownVerse),
      ChosenBook(readerState.ShownBook) {}

CNavigatorVerseChooser::~CNavigatorVerseChooser() = default;

bool CNavigatorVerseChooser::OnInitDialog() {
  // Must come first: the list members used below are bound by DDX_Control in the exchange it runs.
  CNavigatorPg::OnInitDialog();
  // The history list lies on top of the Verse History button, so it stays hidden until that button
  // is pressed.
  for (unsigned id : {IDC_VC_BOOKS_OT, IDC_VC_BOOKS_NT, IDC_VC_BOOKS_AP, IDC_VC_HISTORY_LIST, IDC_VC_APOCRYPHA}) {
    Show(GetDlgItem(id), false);
  }
  for (int book = 1; book < kFirstNewTestamentBook; ++book) {
    m_oldTestament->AddString(BookDisplayName(book));
  }
  for (int book = kFirstNewTestamentBook; book < kFirstApocryphaBook; ++book) {
    m_newTestament->AddString(BookDisplayName(book));
  }
  for (int book = kFirstApocryphaBook; book <= kLastApocryphaBook; ++book) {
    m_apocrypha->AddString(BookDisplayName(book));
  }

  FillVerseHistory(ChooserHistory, m_history);

  // Books 67-84 are offered whenever the open Bible holds any of them.
  if (BibleHoldsBooksAbove66()) Show(GetDlgItem(IDC_VC_APOCRYPHA), true);
  // Needs the filled lists to select a row, and sets the Testament and BookName that UpdateData
  // then shows.
  ShowBookList();
  UpdateData(false);
  return true;
}

// Derives the visible list, its row, Testament and BookName from ChosenBook: book 70 gives the
// Apocrypha list, row 3 and Testament 2. The radio buttons and the name change only when the
// caller runs UpdateData(false).
void CNavigatorVerseChooser::ShowBookList() {
  CListBox* shown = m_newTestament;
  int first = kFirstNewTestamentBook;
  Testament = 1;
  if (ChosenBook < kFirstNewTestamentBook) {
    shown = m_oldTestament;
    first = 1;
    Testament = 0;
  } else if (ChosenBook >= kFirstApocryphaBook) {
    // Shown whatever the Bible holds, or the checked radio button would be invisible.
    Show(GetDlgItem(IDC_VC_APOCRYPHA), true);
    shown = m_apocrypha;
    first = kFirstApocryphaBook;
    Testament = 2;
  }
  for (CListBox* list : {m_oldTestament, m_newTestament, m_apocrypha}) Show(list, list == shown);
  // Book 0 selects nothing.
  shown->SetCurSel(ChosenBook - first);
  BookName = BookDisplayName(ChosenBook);
}

void CNavigatorVerseChooser::DoDataExchange(CDataExchange* pDX) {
  CNavigatorPg::DoDataExchange(pDX);
  DDX_Text(pDX, IDC_VC_CHAPTER, ChosenChapter);
  DDX_Text(pDX, IDC_VC_VERSE, ChosenVerse);
  // Numbers out of range are not reported: leaving the page makes them 1.
  if (ValidatePending && !pDX->m_failed) {
    ValidatePending = false;
    bool corrected = false;
    // Chapter and verse are corrected separately: in a book of 50 chapters, 51:7 becomes 1:7.
    if (ChosenChapter < 1 || ChosenChapter > GetChapterCount(ChosenBook)) {
      ChosenChapter = 1;
      corrected = true;
    }
    if (ChosenVerse < 1 || ChosenVerse > kMostVerses) {
      ChosenVerse = 1;
      corrected = true;
    }
    // The edits show the numbers taken, so that reading them again (OnOK
    // does) gives the same.
    if (corrected && pDX->m_bSaveAndValidate) {
      // pDX is reading the controls here, so writing to the edits takes an exchange of its own.
      CDataExchange show(this, false);
      DDX_Text(&show, IDC_VC_CHAPTER, ChosenChapter);
      DDX_Text(&show, IDC_VC_VERSE, ChosenVerse);
    }
  }
  DDX_Control(pDX, IDC_VC_HISTORY_LIST, m_history);
  DDX_Control(pDX, IDC_VC_BOOKS_AP, m_apocrypha);
  DDX_Control(pDX, IDC_VC_BOOKS_NT, m_newTestament);
  DDX_Control(pDX, IDC_VC_BOOKS_OT, m_oldTestament);
  DDX_Radio(pDX, IDC_VC_OLD_TESTAMENT, Testament);
  DDX_Text(pDX, IDC_VC_BOOK_NAME, BookName);
}

bool CNavigatorVerseChooser::OnKillActive() {
  // Set before the base call because the exchange made there does the check.
  ValidatePending = true;
  return CNavigatorPg::OnKillActive();
}

void CNavigatorVerseChooser::OnOK() {
  // A page that is not in use adds nothing to the history.
  if (IsActivePage()) {
    UpdateData(true);
    RecordVerseHistory(ChooserHistory, ChosenBook, ChosenChapter, ChosenVerse);
  }
  CNavigatorPg::OnOK();
}

bool CNavigatorVerseChooser::OnCommand(unsigned id, unsigned code) {
  switch (id) {
    case IDC_VC_BOOKS_OT:
    case IDC_VC_BOOKS_NT:
    case IDC_VC_BOOKS_AP:
      // A double tap closes the sheet from the first two lists only; in the Apocrypha list it does
      // nothing more.
      if (code == LBN_SELCHANGE) OnBookChosen(id);
      else if (code == LBN_DBLCLK && id != IDC_VC_BOOKS_AP) OnBookDoubleTap();
      return true;
    case IDC_VC_OLD_TESTAMENT:
    case IDC_VC_NEW_TESTAMENT:
    case IDC_VC_APOCRYPHA:
      if (code == BN_CLICKED) {
        // Only the visible list changes. ChosenBook and the name stay until a row is chosen, so OK
        // after just switching lists keeps the former book.
        Show(m_oldTestament, id == IDC_VC_OLD_TESTAMENT);
        Show(m_newTestament, id == IDC_VC_NEW_TESTAMENT);
        Show(m_apocrypha, id == IDC_VC_APOCRYPHA);
      }
      return true;
    case IDC_VC_HISTORY:
      if (code == BN_CLICKED) {
        Show(m_history, true);
        m_history->ShowDropDown(true);
      }
      return true;
    case IDC_VC_HISTORY_LIST:
      // OnHistoryChosen hides the list too, so it goes away whichever notification comes first.
      if (code == CBN_CLOSEUP) Show(m_history, false);
      else if (code == CBN_SELCHANGE) OnHistoryChosen();
      return true;
    case IDC_VC_OPTIONS:
      // The options dialog has no template among the program's resources:
      // nothing opens and the page's data stays as it is.
      return true;
    default:
      return CNavigatorPg::OnCommand(id, code);
  }
}

void CNavigatorVerseChooser::OnBookChosen(unsigned listId) {
  CListBox* list = static_cast<CListBox*>(GetDlgItem(listId));
  int index = list ? list->GetCurSel() : -1;
  if (index < 0) return;
  for (CListBox* other : {m_oldTestament, m_newTestament, m_apocrypha}) {
    // Leaves a selection in one list only, the one ChosenBook is taken from.
    if (other != list) other->SetCurSel(-1);
  }
  int first = listId == IDC_VC_BOOKS_OT ? 1 : listId == IDC_VC_BOOKS_NT ? kFirstNewTestamentBook : kFirstApocryphaBook;
  ChosenBook = index + first;
  // Keeps the chapter and verse already typed, which UpdateData(false) would otherwise overwrite.
  // BookName is set after it, since this exchange reads the old name back from the control.
  UpdateData(true);
  BookName = BookDisplayName(ChosenBook);
  UpdateData(false);
}

void CNavigatorVerseChooser::OnBookDoubleTap() {
  UpdateData(true);
  ChosenChapter = 1;
  ChosenVerse = 1;
  // The edits must show 1:1 before the sheet gets OK, because OnOK reads them again.
  UpdateData(false);
  if (CPropertySheet* sheet = GetParentSheet()) sheet->SendCommand(IDOK);
}

void CNavigatorVerseChooser::OnHistoryChosen() {
  const VerseRef* entry = VerseHistoryLine(ChooserHistory, m_history->GetCurSel());
  Show(m_history, false);
  if (!entry) return;
  VerseRef ref = *entry;
  // Must precede the assignments: it reads the edits and the radio buttons, and would undo the
  // entry's chapter and verse and the new Testament.
  UpdateData(true);
  ChosenBook = ref.book;
  ShowBookList();
  ChosenChapter = ref.chapter;
  ChosenVerse = ref.verse;
  UpdateData(false);
}
