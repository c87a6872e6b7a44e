// The navigator's "Verse-" page: three book lists (Old Testament, New
// Testament, Apocrypha), the chapter and verse typed in two edits, the
// testament buttons, a double tap that goes to chapter 1 verse 1 and the
// verse history drop-down.
#pragma once

#include <string>

#include "reader/nav/property_sheet.h"
#include "reader/refs/verse_ref.h"

class CVerseList;

// Control ids of dialog 1009.
enum : unsigned {
  IDC_VC_BOOKS_OT = 2042,
  IDC_VC_BOOKS_NT = 2043,
  IDC_VC_BOOKS_AP = 2044,
  IDC_VC_BOOK_NAME = 2047,
  IDC_VC_NEW_TESTAMENT = 2049,
  IDC_VC_APOCRYPHA = 2050,
  IDC_VC_HISTORY_LIST = 2051,
  IDC_VC_HISTORY = 2057,
  IDC_VC_OPTIONS = 2079,
  IDC_VC_VERSE = 3042,
  IDC_VC_CHAPTER = 3043,
  IDC_VC_OLD_TESTAMENT = 3054,
};

// The verse history both chooser pages offer ("VHist"): the list is read
// from the settings when it is still empty and shown newest first.
void FillVerseHistory(CVerseList& history, CComboBox* dropDown);
// The entry shown on line index of the drop-down, or nullptr.
const VerseRef* VerseHistoryLine(const CVerseList& history, int index);
// A verse committed: to the end of the list, and the list to the settings.
void RecordVerseHistory(CVerseList& history, int book, int chapter, int verse);
// A book's name as the pages show it.
std::wstring BookDisplayName(int book);

class CNavigatorVerseChooser : public CNavigatorPg {
 public:
  CNavigatorVerseChooser();
  ~CNavigatorVerseChooser() override;

  bool OnInitDialog() override;
  void DoDataExchange(CDataExchange* pDX) override;
  bool OnKillActive() override;
  void OnOK() override;
  bool OnCommand(unsigned id, unsigned code) override;

  CComboBox* m_history = nullptr;
  CListBox* m_apocrypha = nullptr;
  CListBox* m_newTestament = nullptr;
  CListBox* m_oldTestament = nullptr;
  int ChosenChapter;
  int ChosenVerse;
  int Testament = -1;  // 0 Old Testament, 1 New Testament, 2 Apocrypha
  std::wstring BookName;
  int ChosenBook;
  // Set by OnKillActive; the next data exchange then makes a chapter or
  // verse out of range 1.
  bool ValidatePending = false;

 private:
  // Shows the list that holds ChosenBook (and the Apocrypha button for its
  // books), selects the book there, sets Testament and BookName.
  void ShowBookList();
  void OnBookChosen(unsigned listId);
  void OnBookDoubleTap();
  void OnHistoryChosen();
};
