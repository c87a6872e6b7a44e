/*
 * Builds the menu, key, toolbar and dialog data of the reader's windows as constant objects and
 * hands out references or pointers to them. Each object is a function-local static: it is made on
 * the first call, shared by later calls and lives until the program ends, so callers neither free
 * nor change it. Command ids tie the tables together: ID_BACK, for instance, stands in the menu,
 * the key table and the toolbar and has to stay the same in each. Ids such as ID_EDIT_COPY and
 * ID_APP_EXIT are not in resource_ids.h and arrive through resources.h.
 */
#include "reader/res/resources.h"

#include "reader/res/resource_ids.h"

namespace {

// The bordered band behind a page's heading (control 2001).
DlgItemTemplate CaptionBand() { return {-1, CtlKind::Static, L"", -1, -1, 170, 16, WS_BORDER}; }

}  // namespace

// Entries with empty text and command 0 split a menu into groups. A letter in brackets, as in
// "Toggle Strongs (s)", is only part of the label: MainAccelerators has no entry for s or w, so
// editing the label binds no key.
const MenuTemplate& MainMenu() {
  // Commands whose sheets have not been built yet are not in the menu.
  static const MenuTemplate menu = {
      IDR_MAINFRAME,
      {
          {L"View",
           {
               {L"Verse-...", ID_VERSE_MINUS},
               {L"Verse+...", ID_VERSE_PLUS},
               {L"Go to Reference...", ID_GO_TO_REFERENCE},
               {L"Back", ID_BACK},
               {L"Bible...", ID_BIBLE},
               {L"Second Bible", ID_SECOND_BIBLE},
               {L"Find ...", ID_FIND},
               {L"Find Next", ID_FIND_NEXT},
               {L"", 0},
               {L"Add Bookmark", ID_ADD_BOOKMARK},
               {L"Bookmarks...", ID_BOOKMARKS},
               {L"Toggle Strongs (s)", ID_TOGGLE_STRONGS},
               {L"Parsing Window (w)", ID_PARSING_WINDOW},
               {L"", 0},
               {L"Copy", ID_EDIT_COPY},
               {L"Copy with Reference", ID_COPY_WITH_REFERENCE},
               {L"", 0},
               {L"Handheld Screen", ID_VIEW_HANDHELD},
           }},
          {L"Tools",
           {
               {L"Daily Reading...", ID_DAILY_READING},
               {L"Preferences...", ID_PREFERENCES},
               {L"Edit Greek Font...", ID_GREEK_FONT},
               {L"", 0},
               {L"Bible Copyrights...", ID_BIBLE_COPYRIGHTS},
               {L"About Vellicor...", ID_APP_ABOUT},
               {L"Help", ID_HELP},
               {L"", 0},
               {L"Exit", ID_APP_EXIT},
           }},
      }};
  return menu;
}

// ID_ZOOM_IN has two entries because plus is Shift and = on many keyboards; Ctrl+= zooms there
// without Shift. The zoom commands are in neither the menu nor the toolbar, so of these tables
// only this one reaches them.
const std::vector<AccelTemplate>& MainAccelerators() {
  // Every key here is a chord (Ctrl or Alt): a plain letter stays the
  // reader's or the script's. F3 is shown beside Find Next but taken by the
  // view, after the script's bindings (CMainFrame::OnCreate).
  static const std::vector<AccelTemplate> table = {
      {L"Ctrl+C", ID_EDIT_COPY},
      {L"Ctrl+Shift+C", ID_COPY_WITH_REFERENCE},
      {L"Ctrl+F", ID_FIND},
      {L"Ctrl+D", ID_ADD_BOOKMARK},
      {L"Ctrl+B", ID_BOOKMARKS},
      {L"Ctrl+L", ID_GO_TO_REFERENCE},
      {L"Alt+Left", ID_BACK},
      {L"Ctrl+Q", ID_APP_EXIT},
      {L"Ctrl++", ID_ZOOM_IN},
      {L"Ctrl+=", ID_ZOOM_IN},
      {L"Ctrl+-", ID_ZOOM_OUT},
      {L"Ctrl+0", ID_ZOOM_RESET},
  };
  return table;
}

const ToolBarTemplate& MainToolBar() {
  // The command, image and label lists run in parallel by position: the third command,
  // ID_PREV_VERSE, belongs to the third image and to "Previous verse", so a button added or moved
  // must change in all three. The 8 and 16 match the images, each 16 rows of 8 characters, whose
  // letters are the keys of the colour list; the dot has no colour there. The two find buttons
  // carry ids of their own, 2868 and 2869, not the menu's 2133 and 2134, so a handler for one pair
  // does not cover the other.
  static const ToolBarTemplate toolbar = {
      IDR_MAINFRAME,
      8,
      16,
      {ID_PREV_BOOK, ID_PREV_CHAPTER, ID_PREV_VERSE, ID_NEXT_VERSE, ID_NEXT_CHAPTER, ID_NEXT_BOOK, ID_BACK,
       ID_FIND_BUTTON, ID_FIND_NEXT_BUTTON},
      {
          // Six images draw one strip: back on the left, forward on the right.
          {{"........", "........", "dddddddd", "........", "k......k", "k....kkk", "k...kkkk", "k.kkkkkk",
            "k.kkkkkk", "k...kkkk", "k....kkk", "k......k", "........", "dddddddd", "........", "........"}},
          {{"........", "........", "dddddddd", "........", "...k...k", "..kk..kk", ".kkk.kkk", "kkkkkkkk",
            "kkkkkkkk", ".kkk.kkk", "..kk..kk", "...k...k", "........", "dddddddd", "........", "........"}},
          {{"........", "........", "dddddddd", "........", ".....k..", "....kk..", "...kkk..", "..kkkk..",
            "..kkkk..", "...kkk..", "....kk..", ".....k..", "........", "dddddddd", "........", "........"}},
          {{"........", "........", "dddddddd", "........", "..k.....", "..kk....", "..kkk...", "..kkkk..",
            "..kkkk..", "..kkk...", "..kk....", "..k.....", "........", "dddddddd", "........", "........"}},
          {{"........", "........", "dddddddd", "........", "k...k...", "kk..kk..", "kkk.kkk.", "kkkkkkkk",
            "kkkkkkkk", "kkk.kkk.", "kk..kk..", "k...k...", "........", "dddddddd", "........", "........"}},
          {{"........", "........", "dddddddd", "........", "k......k", "kkk....k", "kkkk...k", "kkkkkk.k",
            "kkkkkk.k", "kkkk...k", "kkk....k", "k......k", "........", "dddddddd", "........", "........"}},
          // Back (blue), Find (purple), Find Next (green).
          {{"........", "........", "........", "........", "bbbbbbbb", "bbbbbbbb", "bbbbbbbb", "bbbbbbbb",
            "bbbbbbbb", "bbbbbbbb", "bbbbbbbb", "bbbbbbbb", "........", "........", "........", "........"}},
          {{"........", "........", "........", "........", "pppppppp", "pppppppp", "pppppppp", "pppppppp",
            "pppppppp", "pppppppp", "pppppppp", "pppppppp", "........", "........", "........", "........"}},
          {{"........", "........", "........", "........", "gggggggg", "gggggggg", "gggggggg", "gggggggg",
            "gggggggg", "gggggggg", "gggggggg", "gggggggg", "........", "........", "........", "........"}},
      },
      {{'k', RGB(0x00, 0x00, 0x40)},
       {'d', RGB(0x80, 0x80, 0x80)},
       {'b', RGB(0x00, 0x00, 0xFF)},
       {'p', RGB(0x80, 0x00, 0x80)},
       {'g', RGB(0x00, 0x80, 0x00)}},
      {L"Previous book", L"Previous chapter", L"Previous verse", L"Next verse", L"Next chapter", L"Next book",
       L"Back", L"Find", L"Find next"},
  };
  return toolbar;
}

// All four templates are built on the first call, whichever id is asked for. A new page needs both
// a static here and a case in the switch.
const DlgTemplate* FindDialogTemplate(int id) {
  // The button is larger than the 160 by 9 bar: it runs from -2 to 162 across and from -2 to 11
  // down, which puts its edges outside the visible area. The edit fills the bar exactly.
  static const DlgTemplate kLocationBar = {
      IDD_LOCATION_BAR, L"", 160, 9, L"Tahoma", 8,
      {{static_cast<int>(ID_LOCATION_BUTTON), CtlKind::Button, L"", -2, -2, 164, 13},
       // Shown in the button's place while a reference is typed.
       {static_cast<int>(IDC_LOCATION_EDIT), CtlKind::Edit, L"", 0, 0, 160, 9, WS_TABSTOP}}};

  // The caption band runs from -1 to 169 on a page 160 wide, so only its bottom border shows, as a
  // rule under the heading. It shares id -1 with the "Text Display" line, so neither can be
  // singled out by id. The combo boxes' height of 98 counts the dropped list, as in Windows
  // templates; that is why 93 + 98 = 191 may exceed the page's 165. The two leading spaces belong
  // to the items' text and matter when comparing it.
  static const DlgTemplate kDisplay = {
      IDD_DISPLAY, L"Display", 160, 165, L"Tahoma", 8,
      {
          CaptionBand(),
          {IDC_CAPTION, CtlKind::Static, L"Bible Display Preferences", 7, 3, 146, 10},
          {IDC_TITLE_LOC, CtlKind::CheckBox, L"Display verse in title", 15, 22, 80, 10, WS_TABSTOP},
          {IDC_LOC_BAR, CtlKind::CheckBox, L"Display LocationBar", 15, 34, 78, 10, WS_TABSTOP},
          {IDC_HEADER, CtlKind::CheckBox, L"Display location header in text", 15, 46, 113, 10, WS_TABSTOP},
          {-1, CtlKind::Static, L"Text Display  \u2014\u2014\u2014\u2014\u2014\u2014\u2014\u2014\u2014\u2014\u2014\u2014\u2014\u2014\u2014\u2014\u2014",
           7, 65, 158, 8, SS_LEFTNOWORDWRAP},
          {IDC_VFORMAT, CtlKind::CheckBox, L"Each verse on new line", 15, 79, 89, 10, WS_TABSTOP},
          {IDC_FONT_SIZE, CtlKind::ComboBox, L"", 15, 93, 90, 98, CBS_DROPDOWNLIST | WS_TABSTOP,
           {L"  Tiny Fonts", L"  Small Fonts", L"  Normal Fonts", L"  Large Fonts", L"  Huge Fonts"}},
          {IDC_BORDER_SIZE, CtlKind::ComboBox, L"", 15, 109, 90, 98, CBS_DROPDOWNLIST | WS_TABSTOP,
           {L"  Very Narrow Borders", L"  Narrow Borders", L"  Normal Borders", L"  Wide Borders",
            L"  Very Wide Borders"}},
          {IDC_DEFAULTS, CtlKind::Button, L"Defaults", 107, 148, 50, 14, WS_TABSTOP},
      }};

  // The edit starts empty, so the text has to be set once the page exists. It is read-only but
  // keeps its tab stop, so the keyboard can reach and scroll it.
  static const DlgTemplate kAbout = {
      IDD_ABOUT, L"About", 160, 151, L"Tahoma", 8,
      {
          CaptionBand(),
          {IDC_CAPTION, CtlKind::Static, L"About Vellicor", 7, 3, 146, 10},
          {IDC_BANNER, CtlKind::Edit, L"", 7, 20, 152, 128, ES_MULTILINE | ES_READONLY | WS_VSCROLL | WS_BORDER | WS_TABSTOP},
      }};

  // The heading is cut to 73 units, ending at 80, to leave room for the combo box at 85 on the
  // same row. CBS_SORT orders the items by their text, so an item's position does not tell which
  // string number it came from.
  static const DlgTemplate kCopyrights = {
      IDD_COPYRIGHTS, L"Bible \u00A9", 160, 151, L"Tahoma", 8,
      {
          CaptionBand(),
          {IDC_CAPTION, CtlKind::Static, L"Bible Copyrights", 7, 3, 73, 10},
          {IDC_COPYRIGHT_PARTS, CtlKind::ComboBox, L"", 85, 3, 70, 70, CBS_DROPDOWN | CBS_SORT | WS_TABSTOP},
          {IDC_COPYRIGHT_TEXT, CtlKind::Edit, L"", 7, 20, 152, 130, ES_MULTILINE | ES_READONLY | WS_VSCROLL | WS_BORDER | WS_TABSTOP},
      }};

  switch (id) {
    case IDD_LOCATION_BAR: return &kLocationBar;
    case IDD_DISPLAY: return &kDisplay;
    case IDD_ABOUT: return &kAbout;
    case IDD_COPYRIGHTS: return &kCopyrights;
    // IDD_GREEK_FONT also ends here, so callers must test the result before using it.
    default: return nullptr;
  }
}
