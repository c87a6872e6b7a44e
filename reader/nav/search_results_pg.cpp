/*
 * Runs the search while the page is being set up, lists the hits and takes the reader to the line
 * chosen. Fill picks the engine by the kind of Bible open and ends in one of three ways: a filled
 * list, a go-to when the search text proves to be a reference, or a return to the find page on
 * failure. The last two post a command to the page, and OnCommand answers it by pressing the
 * sheet's OK.
 */
#include "reader/nav/search_results_pg.h"

#include <cstdio>
#include <string>

#include "platform/codepage.h"
#include "platform/qt/app.h"
#include "platform/qt/controls.h"
#include "platform/qt/sheet.h"
#include "reader/app/reader_state.h"
#include "reader/db/text_db.h"
#include "reader/db/verse_window.h"
#include "reader/db/word_index_window.h"
#include "reader/refs/verse_ref.h"
#include "reader/res/resource_ids.h"
#include "reader/search/search_db.h"
#include "reader/search/search_engine.h"

namespace {

constexpr int kResultsTemplateId = 2867;
// The OK of the page reads at most this many lines.
constexpr int kMaxOkLines = 1000;

const DlgTemplate kResultsTemplate = {
    kResultsTemplateId, L"Search Results", 161, 175, L"Tahoma", 8,
    {
        {IDC_RESULTS_LIST, CtlKind::ListBox, L"", 0, 0, 161, 175, LBS_NOTIFY | WS_VSCROLL | WS_BORDER | WS_TABSTOP},
    }};

void BeginWait() {
  if (CWinApp* app = AfxGetApp()) app->BeginWaitCursor();
}

void EndWait() {
  if (CWinApp* app = AfxGetApp()) app->EndWaitCursor();
}

}  // namespace

CFindResults::CFindResults() : CCaptionedPropertyPg(&kResultsTemplate), m_findText(readerState.FindText) {}

CFindResults::~CFindResults() = default;

void CFindResults::DoDataExchange(CDataExchange* pDX) {
  CCaptionedPropertyPg::DoDataExchange(pDX);
  DDX_Control(pDX, IDC_RESULTS_LIST, m_list);
  // A save exchange must not search again: Fill resets the list, and the selection that OnOK reads
  // would be lost.
  if (!pDX->m_bSaveAndValidate) Fill();
}

bool CFindResults::Fill() {
  if (!m_list) m_list = static_cast<CListBox*>(GetDlgItem(IDC_RESULTS_LIST));
  if (!m_list) return false;
  m_list->ResetContent();
  // The result lines are kept outside the page, so those of an earlier listing are dropped first.
  ClearSearchResultLines();
  BeginWait();
  int ok = 0;
  bool reference = false;
  VerseRef target;
  int32_t hasBook = 0, hasChapter = 0, hasVerse = 0;
  auto list = [&] {
    if (openTextDb && !WordIndexBibleOpen()) {
      // A line-format Bible is listed by the sequential engine.
      const LineListOutcome outcome = ListLineResults();
      ok = outcome == LineListOutcome::Listed;
      reference = outcome == LineListOutcome::Reference;
      // Copied while the searched Bible's state is in place; the values are written to the open
      // Bible's state further down, after InSearchedBible has returned.
      target = VerseRef(readerState.CurrBook, readerState.CurrChapter, readerState.CurrVerse);
      hasBook = readerState.refHasBook;
      hasChapter = readerState.refHasChapter;
      hasVerse = readerState.refHasVerse;
    } else {
      ok = SearchDbRun(currentDbName, SearchDbAction::ListResults, nullptr, nullptr, 0);
    }
    m_resultCount = searchResultCount;
  };
  if (InSearchedBible) InSearchedBible(list);
  else list();
  // Tested before ok, which is 0 for a reference too; in the other order a reference would count
  // as a failed search and bring the find page back.
  if (reference) {
    // A reference is a place to go, not words to list: the open Bible goes
    // there.
    EndWait();
    readerState.CurrBook = target.book;
    readerState.CurrChapter = target.chapter;
    readerState.CurrVerse = target.verse;
    readerState.refHasBook = hasBook;
    readerState.refHasChapter = hasChapter;
    readerState.refHasVerse = hasVerse;
    GoToTarget();
    // The list is still empty here, so GoToSelected finds no line and only closes the sheet.
    // Posting lets Fill return first, as it may be running inside the page's set-up.
    PostCommand(IDC_RESULTS_GO);
    return true;
  }
  EndWait();
  if (!ok) {
    // The engine has said why; the page ends as its OK would.
    PostCommand(IDC_RESULTS_FIND);
    return false;
  }
  for (const std::string& line : SearchResultLines()) m_list->AddString(Cp1252ToWide(line));
  wchar_t title[40];
  std::swprintf(title, sizeof title / sizeof title[0], L"Found %d", m_resultCount);
  SetWindowText(title);
  return true;
}

// The verse comes from the text of the line itself, turned back to code page 1252 for
// ParseReference, so list rows need no data of their own.
void CFindResults::GoToResultLine(const std::wstring& line) {
  const std::string text = WideToCp1252(line);
  VerseRef ref;
  // The message line that ends a long list names no verse.
  if (!ParseReference(text.c_str(), ref) || ref.book <= 0) return;
  readerState.CurrBook = ref.book;
  readerState.CurrChapter = ref.chapter;
  readerState.CurrVerse = ref.verse;
  readerState.refHasBook = readerState.refHasChapter = 1;
  GoToTarget();
  readerState.HighlightFind = 1;
}

void CFindResults::GoToSelected() {
  if (!m_list) return;
  const int count = m_list->GetCount();
  const int selected = m_list->GetCurSel();
  // With 3 hits only rows 0 to 2 can match. A message row after them, or -1 for no selection,
  // moves nothing, and the sheet still closes.
  for (int i = 0; i < m_resultCount && i < count; ++i) {
    if (i == selected && !m_list->GetText(i).empty()) {
      GoToResultLine(m_list->GetText(i));
      break;
    }
  }
  if (CPropertySheet* sheet = GetParentSheet()) sheet->PressButton(IDOK);
}

void CFindResults::OnOK() {
  if (m_list) {
    const int count = m_list->GetCount();
    const int selected = m_list->GetCurSel();
    // With nothing selected GetCurSel gives -1, which equals no i, so OK closes the sheet and the
    // reader stays where it was.
    for (int i = 0; i < kMaxOkLines && i < count; ++i) {
      if (i == selected && !m_list->GetText(i).empty()) GoToResultLine(m_list->GetText(i));
    }
  }
  CCaptionedPropertyPg::OnOK();
}

bool CFindResults::OnCommand(unsigned id, unsigned code) {
  switch (id) {
    case IDC_RESULTS_LIST:
      if (code == LBN_DBLCLK) GoToSelected();
      return true;
    case IDC_RESULTS_GO: GoToSelected(); return true;
    case IDC_RESULTS_NEXT:
    // Neither command pages through the hits; both run the whole listing again.
    case IDC_RESULTS_PREVIOUS: Fill(); return true;
    case IDC_RESULTS_FIND: {
      // The list failed or was given up: the find page comes back after it.
      if (CWinApp* app = AfxGetApp()) {
        if (app->m_pMainWnd) app->m_pMainWnd->PostCommand(ID_FIND);
      }
      if (CPropertySheet* sheet = GetParentSheet()) sheet->PressButton(IDOK);
      return true;
    }
    default: return false;
  }
}

// Start page 0 gives the command bar its plain OK and Cancel labels instead of the search ones.
CSearchListBox::CSearchListBox() : CPropertySheetEx(0, true) { AddPage(&m_results); }
