// Frame windows and their bars. CFrameWnd is the top-level window of the
// device screen (240 x 320 logical pixels, or larger where the screen follows
// a larger desktop window, screen.h): bars at its top and bottom, and the
// pane (the child with id AFX_IDW_PANE_FIRST) in the space between.
// Commands from its bars and accelerators go through OnCmdMsg.
//
// CCeCommandBar is the Pocket PC command bar: menus shown as text buttons that
// open their popups, image buttons of a toolbar, or plain text buttons (the
// sheets' "-Amen-  " and "Cancel  "). It sits at the bottom of the screen, as
// on the device. CDialogBar is a bar built from a dialog template.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/qt/templates.h"
#include "platform/qt/wnd.h"

class CFrameWnd;
class QMenu;
class QToolButton;

// Bar alignment and border styles.
enum : unsigned {
  CBRS_ALIGN_TOP = 0x1000,
  CBRS_ALIGN_BOTTOM = 0x4000,
  CBRS_TOP = 0x2000 | CBRS_ALIGN_TOP,
  CBRS_BORDER_BOTTOM = 0x0800,
  CBRS_TOOLTIPS = 0x0010,
  CBRS_FLYBY = 0x8000,
  CBRS_SIZE_FIXED = 0x0002,
};

class CCeCommandBar : public CWnd {
 public:
  CCeCommandBar();
  ~CCeCommandBar() override;
  bool Create(CWnd* parent, unsigned style = WS_CHILD | WS_VISIBLE, unsigned id = AFX_IDW_TOOLBAR);
  bool InsertMenuBar(const MenuTemplate& menu);
  // The device's OK/close adornments: the window's own title bar has them.
  bool AddAdornments(unsigned flags = 0) { return IsWindow(); }
  bool LoadToolBar(const ToolBarTemplate& toolbar);
  // Text buttons, each sending its command to the bar's parent.
  int AddTextButton(const std::wstring& label, unsigned command);
  void SetButtonWidthLimits(int minWidth, int maxWidth);
  void SetImageSize(int width, int height) {}
  void SetBarStyle(unsigned style) { style_ = style; }
  unsigned GetBarStyle() const { return style_; }

  // The menu entries by position (menus, and commands placed on the bar
  // itself), as script-built menus read and change them. Item commands of a
  // removed menu are forgotten.
  int GetMenuEntryCount() const;
  std::wstring GetMenuEntryText(int pos) const;
  bool IsMenuEntryPopup(int pos) const;
  // The entry whose popup is menu, or -1.
  int MenuEntryOf(const QMenu* menu) const;
  bool RemoveMenuEntry(int pos);
  bool AppendMenuPopup(const std::wstring& title);
  // Into the menu at pos; false when that entry is no menu.
  bool AppendMenuItem(int pos, const std::wstring& text, unsigned command);
  bool AppendMenuSeparator(int pos);
  bool AppendMenuCommand(const std::wstring& text, unsigned command);
  // The item texts of the menu at pos ("" for a separator; tests).
  std::vector<std::wstring> MenuItemTexts(int pos) const;

  // Asks the target for the enabling of every button and menu item.
  void UpdateCommandUI(CWnd* target);

  // What the bar holds (tests and the frame's layout).
  int GetButtonCount() const;
  unsigned GetButtonCommand(int index) const;
  std::wstring GetButtonText(int index) const;
  bool IsButtonEnabled(unsigned command) const;
  bool HasMenuItem(unsigned command) const;
  std::vector<std::wstring> MenuTitles() const;
  // Taps a button or chooses a menu item as the user would (tests): a
  // disabled one does nothing. False when the bar has no such command.
  bool ClickButton(unsigned command);
  bool ChooseMenuItem(unsigned command);

  // Shows an accelerator's keys beside its menu item ("Copy" + "Ctrl+C").
  void SetAcceleratorText(unsigned command, const std::wstring& keys);
  // A menu item's text as shown, accelerator included ("" when none).
  std::wstring GetMenuItemText(unsigned command) const;
  // Opens a menu from the keyboard (its first enabled item chosen), after
  // the current message; false when there is no such menu.
  bool OpenMenuFromKeyboard(int index);
  // The menu open now (its index), or -1.
  int OpenMenuIndex() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
  unsigned style_ = 0;
  void Dispatch(unsigned command);
  QToolButton* MakeMenuButton(const std::wstring& title, int at);
};

// In a one-line edit of a dialog bar, Return sends the bar IDOK and Escape
// IDCANCEL (the dialog manager's keys); the edit losing the focus to another
// control of the program sends its id with EN_KILLFOCUS.
class CDialogBar : public CWnd {
 public:
  CDialogBar();
  ~CDialogBar() override;
  bool Create(CFrameWnd* parent, const DlgTemplate& tmpl, unsigned style, unsigned id);
  CFrameWnd* GetParentFrame() const { return frame_; }
  // Enabling of the bar's buttons, asked of the bar and then the frame; a
  // button nobody answers for is disabled, as the class library does.
  void UpdateCommandUI();

 protected:
  // A control that spans the template's whole width (the location bar's
  // button) stretches with the bar on a screen wider than the template.
  void OnSize(int width, int height) override;

 private:
  CFrameWnd* frame_ = nullptr;
  std::vector<std::unique_ptr<CWnd>> controls_;
  int templateWidth_ = 0;
  std::vector<std::pair<CWnd*, int>> stretched_;  // a control and its template width
};

class CFrameWnd : public CWnd {
 public:
  CFrameWnd();
  ~CFrameWnd() override;

  // Creates the top-level window (the device screen) with this title and
  // runs OnCreate; false (and no window) when OnCreate answers -1.
  virtual bool LoadFrame(const std::wstring& title);
  virtual bool PreCreateWindow() { return true; }
  virtual int OnCreate() { return 0; }
  // The frame's idle hook (the application's idle processing calls it).
  virtual int OnIdleHook(long count) { return 0; }

  // Bars register themselves; the layout puts top bars first, bottom bars
  // last and the pane in between. Hidden bars take no space.
  void AddControlBar(CWnd* bar, bool atBottom);
  void RecalcLayout();
  CWnd* GetPane() const;
  // Enabling of the bars' buttons (idle processing).
  void UpdateControlBars();
  void SetAccelerators(const std::vector<AccelTemplate>& accelerators);

  bool OnCmdMsg(unsigned id, unsigned code, CCmdUI* ui) override;
  void OnSize(int width, int height) override;
  bool OnClose() override;

 private:
  std::vector<std::pair<CWnd*, bool>> bars_;
  struct Accel;
  std::vector<std::unique_ptr<Accel>> accels_;
  void ShowAcceleratorTexts();
};
