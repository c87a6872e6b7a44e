// The Search Results sheet: CSearchListBox holds one
// CFindResults page, whose list (control 2077) shows one line per verse of
// the search range that matches the search settings ("Genesis 1:1.." and the
// verse text), and takes the reader to the line chosen. A word-index Bible is
// listed by word id, a line-format Bible by the sequential engine.
#pragma once

#include <functional>
#include <string>

#include "reader/nav/property_sheet.h"

class CListBox;

// Control ids of the page (dialog template 2867) and the commands it takes
// (the daily-reading dialog carries buttons with the same numbers).
enum : unsigned {
  IDC_RESULTS_PREVIOUS = 2074,  // "--"
  IDC_RESULTS_NEXT = 2075,      // "+"
  IDC_RESULTS_GO = 2076,        // "Go"
  IDC_RESULTS_LIST = 2077,
  IDC_RESULTS_FIND = 3059,      // "Find"
};

class CFindResults : public CCaptionedPropertyPg {
 public:
  CFindResults();
  ~CFindResults() override;

  // Fills the list when data goes to the controls (the page's set-up).
  void DoDataExchange(CDataExchange* pDX) override;
  // The sheet's OK: goes to the selected line, if any.
  void OnOK() override;
  bool OnCommand(unsigned id, unsigned code) override;

  // Lists every hit; false (and command 3059 posted to the page) when the
  // search could not run.
  bool Fill();
  // Goes to the selected line and closes the sheet with OK.
  void GoToSelected();
  // Makes the reference at the start of line the target, goes there and asks
  // the next refresh to select the search text.
  static void GoToResultLine(const std::wstring& line);

  CListBox* m_list = nullptr;
  std::string m_findText;  // the search text when the page was made
  int m_resultCount = 0;   // the hits of the last listing
  // Runs the listing with the searched Bible's reading state in place (the
  // view sets it when the second pane's Bible is searched); unset: the open
  // Bible.
  std::function<void(const std::function<void()>&)> InSearchedBible;
};

class CSearchListBox : public CPropertySheetEx {
 public:
  CSearchListBox();
  CFindResults m_results;
};
