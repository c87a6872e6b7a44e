// Small value types and constants of the window layer: rectangles, points,
// colours, show commands, notification codes and the class library's standard
// command and window ids. No Qt here, so the reader's windows can use them.
#pragma once

#include <cstdint>

using COLORREF = uint32_t;
constexpr COLORREF RGB(int r, int g, int b) {
  return static_cast<COLORREF>((r & 0xFF) | ((g & 0xFF) << 8) | ((b & 0xFF) << 16));
}
constexpr int GetRValue(COLORREF c) { return c & 0xFF; }
constexpr int GetGValue(COLORREF c) { return (c >> 8) & 0xFF; }
constexpr int GetBValue(COLORREF c) { return (c >> 16) & 0xFF; }

struct CPoint {
  int x = 0, y = 0;
  constexpr CPoint() = default;
  constexpr CPoint(int px, int py) : x(px), y(py) {}
};

struct CSize {
  int cx = 0, cy = 0;
  constexpr CSize() = default;
  constexpr CSize(int w, int h) : cx(w), cy(h) {}
};

struct CRect {
  int left = 0, top = 0, right = 0, bottom = 0;
  constexpr CRect() = default;
  constexpr CRect(int l, int t, int r, int b) : left(l), top(t), right(r), bottom(b) {}
  constexpr int Width() const { return right - left; }
  constexpr int Height() const { return bottom - top; }
  constexpr bool IsRectEmpty() const { return right <= left || bottom <= top; }
  constexpr bool PtInRect(CPoint p) const { return p.x >= left && p.x < right && p.y >= top && p.y < bottom; }
};

// ShowWindow commands.
enum { SW_HIDE = 0, SW_SHOW = 5 };

// Notification codes carried with a control's command (the high word of
// WM_COMMAND on the device).
enum : unsigned {
  BN_CLICKED = 0,
  LBN_SELCHANGE = 1,
  LBN_DBLCLK = 2,
  CBN_SELCHANGE = 1,
  CBN_CLOSEUP = 8,
  EN_CHANGE = 0x300,
  EN_KILLFOCUS = 0x200,
};

// Window styles the templates and the windows use.
enum : unsigned {
  WS_CHILD = 0x40000000,
  WS_VISIBLE = 0x10000000,
  WS_BORDER = 0x00800000,
  WS_VSCROLL = 0x00200000,
  WS_TABSTOP = 0x00010000,
  WS_GROUP = 0x00020000,
  WS_DISABLED = 0x08000000,
  SS_LEFT = 0x0,
  SS_CENTER = 0x1,
  SS_RIGHT = 0x2,
  SS_LEFTNOWORDWRAP = 0xC,
  SS_SUNKEN = 0x1000,
  ES_CENTER = 0x1,
  ES_RIGHT = 0x2,
  ES_MULTILINE = 0x4,
  ES_AUTOVSCROLL = 0x40,
  ES_NOHIDESEL = 0x100,
  ES_READONLY = 0x800,
  LBS_NOTIFY = 0x1,
  LBS_SORT = 0x2,
  CBS_DROPDOWN = 0x2,
  CBS_DROPDOWNLIST = 0x3,
  CBS_SORT = 0x100,
};

// Standard ids of the class library.
enum : unsigned {
  ID_EDIT_COPY = 57634,
  ID_APP_ABOUT = 57664,
  ID_APP_EXIT = 57665,
  ID_HELP = 57670,
  AFX_IDW_TOOLBAR = 0xE800,
  AFX_IDW_PANE_FIRST = 0xE900,
};

// Device-context constants.
enum { TRANSPARENT = 1, OPAQUE = 2 };
// ExtTextOut options.
enum : unsigned { ETO_OPAQUE = 0x2, ETO_CLIPPED = 0x4 };
enum { LOGPIXELSX = 88, LOGPIXELSY = 90 };
enum { FW_NORMAL = 400, FW_BOLD = 700 };
enum { DEFAULT_CHARSET = 1 };

// The device screen in logical pixels, and the dialog base units.
constexpr int kScreenWidth = 240;
constexpr int kScreenHeight = 320;
constexpr int kDialogBaseX = 6;
constexpr int kDialogBaseY = 13;
