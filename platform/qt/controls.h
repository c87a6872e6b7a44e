// The standard controls the reader's windows and pages use: static texts,
// buttons (push, check box, radio), edit controls, list boxes and combo boxes.
// A control tells its parent about user actions with a command carrying its id
// and a notification code (BN_CLICKED, EN_CHANGE, LBN_SELCHANGE, LBN_DBLCLK,
// CBN_SELCHANGE, CBN_CLOSEUP); EN_CHANGE comes only from the user's own edits.
//
// Text offsets of the edit control count a carriage return and line feed as
// two characters, as the device's edit control does, however the widget keeps
// them, so offsets agree with the text that was put in.
#pragma once

#include <string>
#include <vector>

#include "platform/qt/templates.h"
#include "platform/qt/wnd.h"

class CStatic : public CWnd {
 public:
  bool Create(const std::wstring& text, unsigned style, const CRect& rect, CWnd* parent, unsigned id);
};

class CButton : public CWnd {
 public:
  // kind: Button, CheckBox, RadioButton or GroupBox.
  bool Create(CtlKind kind, const std::wstring& text, unsigned style, const CRect& rect, CWnd* parent, unsigned id);
  int GetCheck() const;  // 1 checked, 0 not
  void SetCheck(int check);
  // What a tap does: checks a check box or radio button, then tells the parent.
  void Click();
  CtlKind Kind() const { return kind_; }
  unsigned Style() const { return style_; }

 private:
  CtlKind kind_ = CtlKind::Button;
  unsigned style_ = 0;
};

class CEdit : public CWnd {
 public:
  // ES_MULTILINE makes a multi-line control with soft line breaks.
  bool Create(unsigned style, const CRect& rect, CWnd* parent, unsigned id);
  bool IsMultiLine() const { return multiLine_; }

  int GetWindowTextLength() const;
  // A start of -1 removes the selection. Offsets past the end mean the end.
  void SetSel(int start, int end, bool noScroll = false);
  void GetSel(int& start, int& end) const;
  std::wstring GetSelText() const;
  void ScrollCaret();
  // The character under the point (client coordinates) and its visual line,
  // as the device's EM_CHARFROMPOS: a point below the text gives a character
  // of the last line, one right of a line's end that line's last character;
  // an empty control gives 0 and line 0.
  int CharFromPos(CPoint point, int* line) const;
  // The visual (wrapped) line that holds the character at index.
  int LineFromChar(int index) const;
  int GetLineCount() const;
  // The first visible visual line.
  int GetFirstVisibleLine() const;
  void SetMargins(int left, int right);
  void SetReadOnly(bool readOnly);
  // Most characters the user may type (single-line controls).
  void LimitText(int maxChars);
  // Puts the selection on the clipboard; false when nothing is selected.
  bool Copy();
  // Replaces the selection with the clipboard's text, as the user's paste: a
  // single-line control takes the text up to its first line break, and no
  // more of it than its limit; the parent gets EN_CHANGE.
  void Paste();
  // Types text into the control as the user would (tests), replacing the
  // selection; the parent gets EN_CHANGE.
  void TypeText(const std::wstring& text);

 private:
  friend class CWnd;
  friend class EditAccess;
  bool multiLine_ = false;
  bool settingText_ = false;
  std::wstring text_;         // the text as put in, with CR LF pairs
  std::vector<int> pairsAt_;  // widget positions that stand for a CR LF pair
  void SetDeviceText(const std::wstring& text);
  void RefreshFromWidget();
  int ToWidget(int offset) const;
  int FromWidget(int position) const;
};

class CListBox : public CWnd {
 public:
  bool Create(unsigned style, const CRect& rect, CWnd* parent, unsigned id);
  int AddString(const std::wstring& text);
  int InsertString(int index, const std::wstring& text);
  int DeleteString(int index);
  void ResetContent();
  int GetCount() const;
  int GetCurSel() const;  // -1 for none
  int SetCurSel(int index);
  std::wstring GetText(int index) const;
  // A number kept with a line; false (LB_ERR on the device) for an index
  // outside the list, and -1 when reading one.
  bool SetItemData(int index, long data);
  long GetItemData(int index) const;
  // What a tap on a line does (tests): selects it and tells the parent.
  void ClickLine(int index, bool doubleClick = false);
  // The first line shown; SetTopIndex scrolls the list so that index is.
  // An emptied list (ResetContent) starts again at its top.
  int GetTopIndex() const;
  void SetTopIndex(int index);
  // For a list whose selection change acts at once (closes its sheet): the
  // arrows and typed letters only move the selection, and Return then tells
  // the parent as a tap on the selected line would. Taps act as before.
  void SetChooseOnReturn(bool on) { chooseOnReturn_ = on; }

 private:
  bool settingText() const;
  bool chooseOnReturn_ = false;
  // LBS_SORT: AddString puts each line in its place, ignoring case.
  bool sorted_ = false;
};

class CComboBox : public CWnd {
 public:
  bool Create(unsigned style, const CRect& rect, CWnd* parent, unsigned id);
  int AddString(const std::wstring& text);
  void ResetContent();
  int GetCount() const;
  int GetCurSel() const;
  int SetCurSel(int index);
  std::wstring GetLBText(int index) const;
  // Opens or closes the list; closing it tells the parent CBN_CLOSEUP.
  void ShowDropDown(bool show = true);
  bool GetDroppedState() const;
  // What choosing a line does (tests): selects it and tells the parent.
  void ChooseLine(int index);

 private:
  bool sorted_ = false;
};

// Fits a control's text to the rectangle its template gives it: a one-line
// static, a button, a check box or a radio button whose text would not fit
// (the desktop's face is wider than the device's) draws it in a narrower
// font; a list or combo box narrows its font for its widest line. The
// control itself never grows over its neighbours.
void FitTextWidth(CWnd* control);

// Test hook: how a control's vertical scroll bar looks now. Places are pixels
// down the track (0 is its top, next to the up arrow); brightness is the mean
// grey (0-255) down the middle of the thumb and of the track beside it (-1
// when none of it shows). False when the control shows no scroll bar.
struct ScrollBarLook {
  int trackTop = 0, trackBottom = 0, thumbTop = 0, thumbBottom = 0;
  int thumbBrightness = -1, trackBrightness = -1;
};
bool GetScrollBarLook(CWnd* control, ScrollBarLook* look);

// Builds the controls of a template inside host, scaled from dialog units,
// and keeps them in controls (owned). Control kinds map to the classes above.
void BuildTemplateControls(CWnd* host, const DlgTemplate& tmpl, std::vector<std::unique_ptr<CWnd>>& controls);
