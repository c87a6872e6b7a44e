// The navigator's bookmarks page (page 3, "Bookmarks"): lists BookmarkList,
// adds the verse chosen on the Verse- page, reorders and deletes entries, and
// opens and saves bookmark files (".bbkmk"). When the navigator closes with
// OK on this page the view goes to SelectedRef, if HasSelection is set.
#pragma once

#include <string>

#include "reader/nav/property_sheet.h"
#include "reader/refs/verse_ref.h"

class CButton;
class CListBox;
class CStatic;

// Control ids of the page (dialog template 1011).
enum : unsigned {
  IDC_BOOKMARK_LIST = 2051,
  IDC_BOOKMARK_ADD = 2052,
  IDC_BOOKMARK_MOVE_UP = 2053,
  IDC_BOOKMARK_MOVE_DOWN = 2054,
  IDC_BOOKMARK_DELETE = 2055,
  IDC_BOOKMARK_CURRENT = 2056,
  IDC_BOOKMARK_OPEN_FILE = 2062,
  IDC_BOOKMARK_SAVE_FILE = 2063,
  IDC_BOOKMARK_FILE_NAME = 2067,
};

// The bookmark a person picked, as the view reads it.
struct BookmarkSelection {
  int book = 0;
  int chapter = 0;
  int verse = 0;
};

class CNavigatorBookmarks : public CNavigatorPg {
 public:
  CNavigatorBookmarks();
  ~CNavigatorBookmarks() override;

  void DoDataExchange(CDataExchange* pDX) override;
  bool OnInitDialog() override;
  bool OnSetActive() override;
  bool OnKillActive() override;
  void OnOK() override;
  bool OnCommand(unsigned id, unsigned code) override;

  // The button handlers, as the buttons run them.
  void OnAdd();
  void OnMoveUp();
  void OnMoveDown();
  void OnDelete();
  void OnOpenFile();
  // True when the list was written to a file.
  bool OnSaveFile();
  void OnSelectionChange();
  void OnDoubleTap();

  CButton* m_saveFile = nullptr;
  CButton* m_openFile = nullptr;
  CButton* m_add = nullptr;
  CStatic* m_current = nullptr;
  CButton* m_delete = nullptr;
  CButton* m_moveDown = nullptr;
  CButton* m_moveUp = nullptr;
  CListBox* m_list = nullptr;
  std::wstring m_fileName;  // shown in static 2067

  bool HasSelection = false;
  BookmarkSelection SelectedRef;
  VerseRef CurrentRef;

 private:
  void TakeCurrentRef();
  void FillList();
  void EnableButtons();
  void RefreshFileName();
};
