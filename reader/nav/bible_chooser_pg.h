// The navigator's Bible page (page 0, "Bible"): the installed Bibles of the
// main frame's list, sorted by display name, each line carrying its list
// index + 1. A tap on a line chooses that Bible and closes the navigator at
// once; the view reads ChosenBible after every run that was not cancelled.
#pragma once

#include "reader/nav/property_sheet.h"

class CListBox;
class CReaderView;

// Control ids of dialog 1013.
enum : unsigned {
  IDC_BIBLE_LIST = 2036,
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
};
