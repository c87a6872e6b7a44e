// Resource templates as plain data: dialogs (controls with ids, kinds, texts
// and places in dialog units), menus, accelerators and toolbars. The program's
// resources (reader/res) are written in these types; the window layer builds
// widgets from them. Dialog units convert with base units 6 x 13 pixels:
// x px = x * 6 / 4, y px = y * 13 / 8 (a 160-unit page is 240 pixels wide).
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "platform/qt/win_types.h"

enum class CtlKind {
  Static,
  Button,
  CheckBox,
  RadioButton,
  GroupBox,
  Edit,
  ListBox,
  ComboBox,
};

struct DlgItemTemplate {
  DlgItemTemplate(int id, CtlKind kind, std::wstring text, int x, int y, int cx, int cy, unsigned style = 0,
                  std::vector<std::wstring> items = {})
      : id(id), kind(kind), text(std::move(text)), x(x), y(y), cx(cx), cy(cy), style(style), items(std::move(items)) {}

  int id;                           // -1 for a control nobody addresses
  CtlKind kind;
  std::wstring text;
  int x, y, cx, cy;                 // dialog units
  unsigned style;                   // WS_*, SS_*, ES_*, LBS_*, CBS_* bits
  std::vector<std::wstring> items;  // initial list of a combo box
};

struct DlgTemplate {
  int id;
  std::wstring caption;  // the tab title of a page
  int cx, cy;            // dialog units
  std::wstring font = L"Tahoma";
  int pointSize = 8;
  std::vector<DlgItemTemplate> items;
};

// Converts dialog units to pixels with the base units above.
constexpr int DialogUnitsToPixelsX(int du) { return du * kDialogBaseX / 4; }
constexpr int DialogUnitsToPixelsY(int du) { return du * kDialogBaseY / 8; }

// A menu: popups of items; an item with id 0 and no text is a separator.
struct MenuItemTemplate {
  std::wstring text;
  unsigned id = 0;
};
struct MenuPopupTemplate {
  std::wstring title;
  std::vector<MenuItemTemplate> items;
};
struct MenuTemplate {
  int id;
  std::vector<MenuPopupTemplate> popups;
};

// Keyboard accelerators: a key ("Ctrl+C", "F1" in Qt's portable key text)
// and the command it sends.
struct AccelTemplate {
  std::wstring key;
  unsigned id;
};

// A toolbar: one button per id, each with an image given as rows of
// characters, each character one pixel looked up in the palette
// ('.' or ' ' is transparent).
struct ToolBarImage {
  std::vector<const char*> rows;
};
struct ToolBarTemplate {
  int id;
  int imageWidth, imageHeight;
  std::vector<unsigned> buttons;
  std::vector<ToolBarImage> images;
  std::vector<std::pair<char, COLORREF>> palette;
  std::vector<std::wstring> tooltips;  // one per button
};
