// CWnd: a window with an id, the base of every window and control of the
// reader. It wraps one Qt widget and turns Qt's events into the handlers the
// reader's classes override: commands (by numeric id, posted or sent), command
// enabling (CCmdUI), timers by id, size changes, painting through a device
// context, keys (a virtual-key code or a character, never both), taps and
// focus changes. Widgets stay hidden behind this class: nothing outside
// platform/ includes a Qt header.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/qt/win_types.h"

class QWidget;
class CDC;
class CFont;
class WndBridge;

// Enabling of one command: the update handler calls Enable.
class CCmdUI {
 public:
  explicit CCmdUI(unsigned id) : m_nID(id) {}
  void Enable(bool on = true) {
    m_enabled = on;
    m_handled = true;
  }
  // A menu item shown with a check mark (on) or without (off).
  void SetCheck(bool on = true) {
    m_checked = on ? 1 : 0;
    m_handled = true;
  }
  unsigned m_nID;
  bool m_enabled = true;
  int m_checked = -1;  // -1: not a checked item
  bool m_handled = false;  // some update handler answered
};

class CWnd {
 public:
  CWnd();
  virtual ~CWnd();
  CWnd(const CWnd&) = delete;
  CWnd& operator=(const CWnd&) = delete;

  // A plain child window with its own painting, keys, taps and timers.
  bool Create(CWnd* parent, const CRect& rect, unsigned id, unsigned style = WS_CHILD | WS_VISIBLE);
  bool IsWindow() const { return m_widget != nullptr; }
  // Destroys the window and its children (their CWnd objects stay, windowless).
  void DestroyWindow();

  unsigned GetDlgCtrlID() const { return m_id; }
  // The child (at any depth) with this id, or nullptr.
  CWnd* GetDlgItem(unsigned id) const;
  CWnd* GetParent() const { return m_parent; }
  // Moves the window into another parent, at the same place in its client
  // area, shown or hidden as it was.
  void SetParent(CWnd* parent);
  // Child windows in the order they were made.
  const std::vector<CWnd*>& GetChildren() const { return m_children; }

  void SetWindowText(const std::wstring& text);
  std::wstring GetWindowText() const;
  void ShowWindow(int command);
  bool IsWindowVisible() const;
  void EnableWindow(bool enable);
  bool IsWindowEnabled() const;
  // Position in the parent's client coordinates.
  void MoveWindow(int x, int y, int width, int height, bool repaint = true);
  CRect GetWindowRect() const;  // in the parent's client coordinates
  CRect GetClientRect() const;
  void SetFocus();
  bool HasFocus() const;
  void Invalidate();
  void UpdateWindow();
  void SetFont(const CFont* font, bool redraw = true);

  // Timers by id; OnTimer receives them. Setting an id again restarts it.
  unsigned SetTimer(unsigned id, unsigned milliseconds);
  bool KillTimer(unsigned id);
  bool HasTimer(unsigned id) const { return m_timers.count(id) != 0; }

  // Commands: posted ones arrive after the current message; sent ones at once.
  void PostCommand(unsigned id, unsigned code = 0);
  bool SendCommand(unsigned id, unsigned code = 0);

  // Routing of a command (ui == nullptr) or of its enabling (ui set). The
  // default asks this window's own handlers.
  virtual bool OnCmdMsg(unsigned id, unsigned code, CCmdUI* ui);
  virtual bool OnCommand(unsigned id, unsigned code) { return false; }
  virtual bool OnUpdateCommand(CCmdUI* ui) { return false; }

  virtual void OnTimer(unsigned id) {}
  virtual void OnSize(int width, int height) {}
  virtual void OnPaint(CDC& dc) {}
  virtual void OnKeyDown(unsigned virtualKey) {}
  virtual void OnChar(unsigned character) {}
  virtual void OnLButtonDown(CPoint point) {}
  virtual void OnLButtonUp(CPoint point) {}
  virtual void OnSetFocus() {}
  virtual void OnKillFocus(CWnd* newFocus) {}
  // WM_MOUSEWHEEL: delta in 120ths of a notch, positive when the wheel turns
  // away from the user. The window under the pointer asks itself and then its
  // parents; true when one of them took it (otherwise the window under the
  // pointer scrolls as it would).
  virtual bool OnMouseWheel(int delta) { return false; }
  // WM_HELP (F1, or the Help command); true when handled.
  virtual bool OnHelp() { return false; }
  // The window is being closed by the user; false keeps it open.
  virtual bool OnClose() { return true; }

  // Back buffer: what a CClientDC draws stays on screen until discarded.
  bool HasBackBuffer() const;
  void DiscardBackBuffer();

  // For the platform: the widget behind this window.
  QWidget* Widget() const { return m_widget; }
  static CWnd* FromWidget(QWidget* widget);

 protected:
  // Takes a widget as this window's own (deleted with it), under parent.
  void Attach(QWidget* widget, CWnd* parent, unsigned id);
  // Key and tap events reach OnKeyDown/OnChar/OnLButton* only when wanted;
  // a window that wants taps but not keys leaves keys to its parents. A
  // window that wants keys can take the focus by Tab and by a tap.
  void SetWantsInput(bool wants, bool keys = true);
  // Tab, Shift+Tab and Escape go on to the dialog the window lies in (to move
  // between its controls and to close it), not to OnKeyDown.
  void SetDialogKeysPass(bool pass) { m_dialogKeysPass = pass; }

 private:
  friend class WndBridge;
  friend class CClientDC;
  friend class PlatformWindow;
  void Detach();
  void AddChild(CWnd* child);
  void RemoveChild(CWnd* child);

  QWidget* m_widget = nullptr;
  CWnd* m_parent = nullptr;
  unsigned m_id = 0;
  bool m_wantsInput = false;
  bool m_wantsKeys = false;
  bool m_dialogKeysPass = false;
  std::vector<CWnd*> m_children;
  std::map<unsigned, int> m_timers;  // our id -> Qt timer id
  std::unique_ptr<WndBridge> m_bridge;
  struct BackBuffer;
  std::unique_ptr<BackBuffer> m_backBuffer;
};

// Commands posted to any window and not yet delivered: 0 once the reader has
// worked through everything asked of it.
int PendingPostedCommands();

// Test hook: sees every command posted or sent to a window (before it is
// delivered). Returns the observer it replaces.
using CommandObserver = std::function<void(CWnd* target, unsigned id, bool posted)>;
CommandObserver SetCommandObserver(CommandObserver observer);

// Test hook: turns the mouse wheel by delta (120 a notch) over the middle of
// the window, delivered as a real turn is: to the widget under that point.
void SendMouseWheel(CWnd* wnd, int delta);
// Test hook: presses (or releases) the left button at point (client
// coordinates of wnd), delivered as a real tap is: to the widget under it.
void SendTap(CWnd* wnd, CPoint point, bool press);

// Virtual-key codes the reader's keys use.
enum : unsigned {
  VK_BACK = 8,
  VK_TAB = 9,
  VK_RETURN = 13,
  VK_ESCAPE = 27,
  VK_PRIOR = 33,
  VK_NEXT = 34,
  VK_END = 35,
  VK_HOME = 36,
  VK_LEFT = 37,
  VK_UP = 38,
  VK_RIGHT = 39,
  VK_DOWN = 40,
  VK_INSERT = 45,
  VK_DELETE = 46,
  VK_NUMPAD0 = 0x60,
  VK_MULTIPLY = 0x6A,
  VK_ADD = 0x6B,
  VK_SUBTRACT = 0x6D,
  VK_DECIMAL = 0x6E,
  VK_DIVIDE = 0x6F,
  VK_F1 = 112,
  VK_F23 = 134,  // the action key
};
