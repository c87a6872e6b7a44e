// The navigator's Bible page (page 0, "Bible"): the installed Bibles of the
// main frame's list, sorted by display name, each line carrying its list
// index + 1. A tap on a line chooses that Bible and closes the navigator at
// once; the view reads ChosenBible after every run that was not cancelled.
// Beside the list, a drop-down list chooses the second pane's Bible: the one
// open before (its first line), or any installed Bible.
#pragma once

#include "reader/nav/property_sheet.h"

#include <string>

class CComboBox;
class CListBox;
class CReaderView;

// Control ids of dialog 1013.
enum : unsigned {
  IDC_BIBLE_LIST = 2036,
  IDC_SECOND_BIBLE_LIST = 2037,
};

class CNavigatorBibleChooser : public CNavigatorPg {
 public:
  explicit CNavigatorBibleChooser(CReaderView* view);
  ~CNavigatorBibleChooser() override;

  void DoDataExchange(CDataExchange* pDX) override;
  bool OnInitDialog() override;
  bool OnKillActive() override;
  bool OnCommand(unsigned id, unsigned code) override;

  // A line was tapped: take its Bible and close the navigator.
  void OnSelectionChange();

  CReaderView* m_view;
  int ChosenBible;  // index into the frame's DatabaseList, -1 for none
  CListBox* m_list = nullptr;
  // The second Bible's title, empty for the Bible open before; SecondChanged
  // when the user chose on this page.
  std::wstring ChosenSecond;
  bool SecondChanged = false;
  CComboBox* m_secondList = nullptr;

 private:
  void OnSecondChosen();
};
