/*
 * Lists one month of plan passages and turns a chosen line into a move of the verse window.
 * FillList looks the month up, parses it into dailyPlan and notes in m_lineSlots which plan slot
 * each line came from. GoToSelected follows that note back to the passage. The month and the
 * parsed plan live outside the page, so the buttons only change PlanMonth and refill.
 */
#include "reader/dialogs/daily_reading.h"

#include <cstdio>
#include <cstring>

#include "platform/msgbox.h"
#include "platform/qt/controls.h"
#include "reader/app/reader_state.h"
#include "reader/app/text_utils.h"
#include "reader/db/companion.h"
#include "reader/db/daily_plan.h"
#include "reader/db/verse_window.h"

namespace {

constexpr unsigned kRepaintTimer = 1;
constexpr unsigned kRepaintDelayMs = 250;

const DlgTemplate kDailyReadingTemplate = {
    IDD_DAILY_READING, L"Daily Reading", 160, 151, L"Tahoma", 8,
    {
        {IDC_DAILY_LIST, CtlKind::ListBox, L"", 8, 9, 100, 130, LBS_NOTIFY | WS_VSCROLL | WS_BORDER | WS_TABSTOP},
        {IDC_DAILY_NEXT, CtlKind::Button, L"+", 114, 31, 33, 14, WS_TABSTOP},
        {IDC_DAILY_PREVIOUS, CtlKind::Button, L"--", 114, 60, 33, 14, WS_TABSTOP},
    }};

}  // namespace

CDailyReadingPg::CDailyReadingPg() : CCaptionedPropertyPg(&kDailyReadingTemplate) {
  Unused = readerState.FindText;
}

bool CDailyReadingPg::OnInitDialog() {
  CCaptionedPropertyPg::OnInitDialog();
  m_list = static_cast<CListBox*>(GetDlgItem(IDC_DAILY_LIST));
  if (CWnd* next = GetDlgItem(IDC_DAILY_NEXT)) next->SetWindowText(L">");
  if (CWnd* previous = GetDlgItem(IDC_DAILY_PREVIOUS)) previous->SetWindowText(L"<");
  FillList();
  m_repaintPending = true;
  SetTimer(kRepaintTimer, kRepaintDelayMs);
  return true;
}

void CDailyReadingPg::OnTimer(unsigned id) {
  if (id != kRepaintTimer) return;
  // A timer keeps firing until it is killed, so stopping it on the first tick makes the focus
  // change and the repaint happen once.
  KillTimer(kRepaintTimer);
  SetFocus();
  if (m_repaintPending) {
    m_repaintPending = false;
    Invalidate();
  }
}

void CDailyReadingPg::FillList() {
  // The buttons step PlanMonth unchecked and the wrap happens here, before the lookup: 13 becomes
  // 1 and 0 becomes 12.
  if (PlanMonth > 12) PlanMonth = 1;
  if (PlanMonth < 1) PlanMonth = 12;
  char key[16];
  std::snprintf(key, sizeof key, "%d", static_cast<int>(PlanMonth));
  LookupDaily(key);
  ParsePlanMonth(dailyPlan, companionText, PlanMonth);
  m_lineSlots.clear();
  if (!m_list) return;
  m_list->ResetContent();
  for (int i = 0; i < kPlanSlots; ++i) {
    if (std::strlen(dailyPlan.verses[i]) <= 3) continue;
    std::string line = i == 0 ? std::string(dailyPlan.verses[0])
                              : std::string(dailyPlan.dates[i]) + " - " + dailyPlan.verses[i];
    m_list->AddString(NarrowToWide(line.c_str()));
    m_lineSlots.push_back(i);
  }
}

int CDailyReadingPg::SlotOfLine(int line) const {
  // With no selection the list gives a negative line, which ends here as -1 like a line past the
  // end.
  if (line < 0 || line >= static_cast<int>(m_lineSlots.size())) return -1;
  return m_lineSlots[static_cast<size_t>(line)];
}

bool CDailyReadingPg::GoToSelected() {
  int slot = m_list ? SlotOfLine(m_list->GetCurSel()) : -1;
  if (slot < 0) return false;
  // The window moves only when the passage was accepted as a target, yet the result is true either
  // way because a line was selected.
  if (GoToPlanVerse(dailyPlan.verses[slot])) GoToTarget();
  return true;
}

bool CDailyReadingPg::OnCommand(unsigned id, unsigned code) {
  switch (id) {
    case IDC_DAILY_NEXT:
      ++PlanMonth;
      FillList();
      return true;
    case IDC_DAILY_PREVIOUS:
      --PlanMonth;
      FillList();
      return true;
    case IDC_DAILY_LIST:
      if (code != LBN_DBLCLK) return false;
      GoToSelected();
      // The sheet closes also when the line named no passage.
      if (CPropertySheet* sheet = GetParentSheet()) sheet->EndDialog(IDOK);
      return true;
    default: return CCaptionedPropertyPg::OnCommand(id, code);
  }
}

void CDailyReadingPg::OnOK() {
  GoToSelected();
  CCaptionedPropertyPg::OnOK();
}

CDailyReading::CDailyReading() : CPropertySheetEx(0, true) { AddPage(&m_page); }
