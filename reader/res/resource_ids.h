// Numbers of the reader's resources: commands (menu 128, toolbar 128, the
// script's commands use the same), controls, dialog templates and strings.
#pragma once

// Resources of the main frame.
constexpr int IDR_MAINFRAME = 128;

// View commands (the reader's own).
enum : unsigned {
  ID_ADD_BOOKMARK = 3,
  ID_VERSE_PLUS = 2003,
  ID_VERSE_MINUS = 2039,
  ID_BIBLE = 2040,
  ID_BIBLE_COPYRIGHTS = 2041,
  ID_LOCATION_BUTTON = 2065,
  ID_PREFERENCES = 2111,
  ID_PREV_VERSE = 2125,
  ID_NEXT_VERSE = 2126,
  ID_PREV_CHAPTER = 2127,
  ID_NEXT_CHAPTER = 2128,
  ID_PREV_BOOK = 2129,
  ID_NEXT_BOOK = 2130,
  ID_PAGE_BACK = 2131,
  ID_PAGE_FORWARD = 2132,
  ID_FIND = 2133,
  ID_FIND_NEXT = 2134,
  ID_SEARCH_RESULTS = 2141,
  ID_GREEK_FONT = 2143,
  ID_BOOKMARKS = 2806,
  ID_PARSING_WINDOW = 2864,
  ID_DAILY_READING = 2866,
  ID_BACK = 2867,
  ID_FIND_BUTTON = 2868,
  ID_FIND_NEXT_BUTTON = 2869,
  ID_TOGGLE_STRONGS = 2870,
  // The desktop window: the handheld's screen, and the zoom keys.
  ID_VIEW_HANDHELD = 2895,
  ID_ZOOM_IN = 2896,
  ID_ZOOM_OUT = 2897,
  ID_ZOOM_RESET = 2898,
  // Desktop habits: the location bar as an edit, the copy that names its verses.
  ID_GO_TO_REFERENCE = 2880,
  ID_COPY_WITH_REFERENCE = 2881,
  // The second pane: the same verses from a second Bible.
  ID_SECOND_BIBLE = 2890,
};

// Controls.
enum : unsigned {
  IDC_TEXT_CONTROL = 2000,
  IDC_SECOND_TEXT_CONTROL = 2002,
  IDC_CAPTION = 2001,
  IDC_DEFAULTS = 2010,
  IDC_VFORMAT = 2011,
  IDC_BORDER_SIZE = 2045,
  IDC_BANNER = 2071,
  IDC_COPYRIGHT_PARTS = 2078,
  IDC_HEADER = 3039,
  IDC_TITLE_LOC = 3040,
  IDC_LOC_BAR = 3041,
  IDC_FONT_SIZE = 3053,
  IDC_COPYRIGHT_TEXT = 3055,
  IDC_LOCATION_EDIT = 2882,  // the location bar's edit (Go to Reference)
  // The Greek font page: the five choices, the other face, its note, the size.
  IDC_GREEK_FONT_GREEK = 3025,
  IDC_GREEK_FONT_GRAECA = 3026,
  IDC_GREEK_FONT_MOUNCE = 3027,
  IDC_GREEK_FONT_INTERNAL = 3028,
  IDC_GREEK_FONT_OTHER = 3029,
  IDC_GREEK_FONT_FACE = 3030,
  IDC_GREEK_FONT_NOTE = 3031,
  IDC_GREEK_FONT_SIZE = 3032,
};

// Dialog templates.
enum : int {
  IDD_ABOUT = 1001,
  IDD_DISPLAY = 1003,
  IDD_COPYRIGHTS = 1010,
  IDD_GREEK_FONT = 2863,
  IDD_LOCATION_BAR = 130,
};

// Strings.
enum : int {
  IDS_COPYRIGHT_FIRST = 3103,
  IDS_TEXT_NOT_FOUND = 35000,
  IDS_NO_BIBLES = 35002,
  IDS_SELECT_BIBLE = 35003,
  IDS_APP_TITLE = 57344,
};
