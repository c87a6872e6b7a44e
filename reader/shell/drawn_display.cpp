#include "reader/shell/drawn_display.h"

#include <algorithm>
#include <cstring>

#include "platform/codepage.h"
#include "reader/app/reader_state.h"
#include "reader/db/second_bible.h"
#include "reader/db/text_db.h"
#include "reader/lang/script_kind.h"
#include "reader/lang/tagged_text.h"

CDrawnDisplay DrawnDisplay;

namespace {
constexpr int kWordBuffer = 100;
constexpr int kTopMargin = 10;
constexpr int kDivider = 6;
}  // namespace

void CTextDrawer::SetBox(int boxLeft, int boxTop, int boxWidth, int boxHeight) {
  left = boxLeft;
  top = boxTop;
  width = boxWidth;
  height = boxHeight;
  rightLimit = left + width - 2;
  bottom = top + kTopMargin + height - 1;
  lastLineTop = top + kTopMargin + height - 21;
}

// Where a line starts: right to left at the box's right limit (for a page
// at the view's left edge that is the right limit less the left edge, 0), so
// a pane beside another starts inside its own box.
int CTextDrawer::RightToLeftStart() const { return rightToLeft ? rightLimit : left; }

void CTextDrawer::NewLine() {
  penX = RightToLeftStart();
  penY += extraLineGap + lineHeight;
  atLineStart = true;
}

bool CTextDrawer::PlaceWord(CDC& dc, const char* word, int length) {
  std::string bytes(word, static_cast<size_t>(length));
  // Blanks alone are no word: painted, they would show as empty boxes (the
  // separators of the empty slots after a text's last verse).
  if (bytes.find_first_not_of(' ') == std::string::npos) return true;
  // Right to left, a word is drawn with its letters reversed, unless it is a
  // number (a verse number reads left to right).
  if (rightToLeft && !bytes.empty() && !(bytes[0] >= '0' && bytes[0] <= '9')) std::reverse(bytes.begin(), bytes.end());
  std::wstring wide = Cp1252ToWide(bytes);
  CSize extent = dc.GetTextExtent(wide);
  wordWidth = extent.cx;
  wordHeight = extent.cy;
  wordLength = length;
  lineHeight = std::max(lineHeight, wordHeight);
  wordGap = rightToLeft ? 5 : 0;
  if (wordWidth < 2) return true;
  if (rightToLeft) {
    penX -= wordWidth;
    if (penX < left + 1) {
      NewLine();
      penX -= wordWidth;
    }
  } else if (penX + wordWidth >= rightLimit) {
    NewLine();
  }
  if (penY > lastLineTop) return false;  // the page is full
  dc.TextOut(penX, penY, wide);
  placedWords.push_back({penX, penY, wide, wordOffset, wordWidth, std::max(wordHeight, 1)});
  if (rightToLeft) penX -= wordGap;
  else penX += wordGap + wordWidth;
  return true;
}

bool CTextDrawer::DrawWords(CWnd* window, const char* text) {
  CClientDC dc(window);
  if (!dc.IsValid() || !text) return false;
  placedWords.clear();
  CRect fill(left > 0 ? left - 1 : left, top + kTopMargin > 0 ? top + kTopMargin - 1 : top + kTopMargin, left + width,
             top + kTopMargin + height);
  dc.FillSolidRect(fill, RGB(0xFF, 0xFF, 0xFF));
  dc.SetBkColor(RGB(0xC4, 0xFF, 0xFF));
  dc.SetTextColor(RGB(0x00, 0x00, 0x40));
  dc.SetBkMode(OPAQUE);
  CFont font;
  font.CreateFont(readerState.GreekFontSize, 0, 0, 0, FW_BOLD, false, false, false, DEFAULT_CHARSET, 0, 0, 0, 0xBC,
                  rightToLeft ? L"Hebrew" : L"System");
  const CFont* previous = dc.SelectObject(&font);
  TEXTMETRIC metrics;
  dc.GetTextMetrics(&metrics);

  penY = top + kTopMargin;
  penX = RightToLeftStart();
  lineHeight = 0;
  atLineStart = true;

  char word[kWordBuffer];
  int n = 0;
  bool ok = true;
  for (const char* p = text; *p && ok; ++p) {
    char c = *p;
    if (n == 0) wordOffset = static_cast<int>(p - text);
    if (c == ' ' || c == '\n' || c == '\r') {
      if (c == '\n' && readerState.Format == 0) NewLine();
      if (c == ' ') word[n++] = ' ';
      ok = PlaceWord(dc, word, n);
      n = 0;
      atLineStart = false;
      continue;
    }
    // A run longer than the word buffer is placed in pieces.
    if (n >= kWordBuffer - 2) {
      ok = PlaceWord(dc, word, n);
      n = 0;
      wordOffset = static_cast<int>(p - text);
      if (!ok) break;
    }
    word[n++] = c;
  }
  if (ok && n > 0) ok = PlaceWord(dc, word, n);
  dc.SelectObject(previous);
  return ok;
}

void CDrawnDisplay::SetDrawRect(int l, int t, int r, int b) {
  rect = CRect(l, t, r, b);
  hasRect = true;
}

void CDrawnDisplay::DrawRegion(int index, int position, int count, const char* text, CWnd* window) {
  DrawnRegion& region = regions[index];
  region.enabled = true;
  region.left = rect.left;
  region.top = rect.top + position * (rect.bottom / count);
  region.width = rect.right;
  region.height = rect.bottom / count;
  region.window = window;
  region.text = text ? text : "";
  SetBox(region.left, region.top, region.width, region.height);
  region.words.clear();
  if (!region.text.empty()) {
    DrawWords(window, region.text.c_str());
    region.words = placedWords;
  }
}

// The two panes: the halves as the M key's switch divides them, or the
// divider's share, beside each other or one above the other.
void CDrawnDisplay::PlaceRegion(int index, int position) {
  DrawnRegion& region = regions[index];
  if (!secondPane || (!sideBySide && share == 500)) {
    region.left = rect.left;
    region.top = rect.top + position * (rect.bottom / 2);
    region.width = rect.right;
    region.height = rect.bottom / 2;
    return;
  }
  const int extent = sideBySide ? rect.right : rect.bottom;
  const int room = std::max(0, extent - kDivider), first = room * share / 1000;
  const int start = position == 0 ? 0 : first + kDivider, size = position == 0 ? first : room - first;
  region.left = sideBySide ? rect.left + start : rect.left;
  region.top = sideBySide ? rect.top : rect.top + start;
  region.width = sideBySide ? size : rect.right;
  region.height = sideBySide ? rect.bottom : size;
}

void CDrawnDisplay::DrawChapter(CWnd* window) {
  if (!hasRect || !window) return;
  window->DiscardBackBuffer();  // a new page: nothing of the last one stays
  rightToLeft = ScriptKind() == 4;
  if (!twoPanes && !secondPane) {
    regions[1].enabled = regions[2].enabled = false;
    DrawRegion(0, 0, 1, readerState.ChapterText, window);
    return;
  }
  regions[0].enabled = false;
  for (int pane = 0; pane < 2; ++pane) {
    const int index = pane + 1;
    DrawnRegion& region = regions[index];
    PlaceRegion(index, pane);
    region.enabled = true;
    region.window = window;
    // The second pane: the same verses from the second Bible, in the
    // direction its own text reads.
    region.text = pane == 0 ? readerState.ChapterText : SecondPaneText();
    rightToLeft = pane == 0 ? ScriptKind() == 4 : SecondPaneScriptKind() == 4;
    SetBox(region.left, region.top, region.width, region.height);
    region.words.clear();
    if (!region.text.empty()) {
      DrawWords(window, region.text.c_str());
      region.words = placedWords;
    }
  }
  rightToLeft = ScriptKind() == 4;
}

bool CDrawnDisplay::WordAt(int x, int y, int* region, int* offset) const {
  for (int i = 0; i < 3; ++i) {
    if (!regions[i].enabled) continue;
    for (const PlacedWord& w : regions[i].words) {
      if (x >= w.x && x < w.x + w.width && y >= w.y && y < w.y + w.height) {
        *region = i;
        *offset = w.offset;
        return true;
      }
    }
  }
  return false;
}

void CDrawnDisplay::Reset() {
  rect = CRect();
  hasRect = false;
  twoPanes = false;
  secondPane = false;
  sideBySide = false;
  share = 500;
  for (DrawnRegion& r : regions) r = DrawnRegion();
}
