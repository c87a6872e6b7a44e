// The daily-reading sheet: one page listing a month of the reading plan (the
// subtitle, then "date - passage" per day), with ">" and "<" to step through
// the months; a double tap or OK on a day makes its passage the target and
// goes there. The month shown is PlanMonth (daily_plan.h), kept for the run.
#pragma once

#include <string>
#include <vector>

#include "reader/nav/property_sheet.h"

class CListBox;

class CDailyReadingPg : public CCaptionedPropertyPg {
 public:
  CDailyReadingPg();
  bool OnInitDialog() override;
  bool OnCommand(unsigned id, unsigned code) override;
  void OnOK() override;
  void OnTimer(unsigned id) override;

  // Empties the list and fills it with the month PlanMonth (brought into
  // 1-12 first).
  void FillList();
  // The plan slot the list line shows, or -1.
  int SlotOfLine(int line) const;

  std::string Unused;  // copied from the reader state at construction
  int Day = 1;

 private:
  // Goes to the passage of the selected line; true when there was one.
  bool GoToSelected();
  CListBox* m_list = nullptr;
  std::vector<int> m_lineSlots;
  bool m_repaintPending = false;
};

class CDailyReading : public CPropertySheetEx {
 public:
  CDailyReading();
  CDailyReadingPg m_page;
};

enum : unsigned {
  IDD_DAILY_READING = 2865,
  IDC_DAILY_LIST = 2072,
  IDC_DAILY_NEXT = 3,
  IDC_DAILY_PREVIOUS = 4,
};
