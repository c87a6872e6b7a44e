// The drawn display: texts that the edit control cannot show the right way
// (Hebrew, script kind 4) are laid out word by word and painted by the reader
// itself, right to left, into the view's back buffer, so the page stays on
// screen until the next refresh. One page (region 0) or, with the two-pane
// switch or the second pane, two (regions 1 and 2): the open Bible's verses
// and the same verses from the second Bible, each in its own direction.
#pragma once

#include <string>
#include <vector>

#include "platform/qt/gdi.h"
#include "platform/qt/wnd.h"

struct PlacedWord {
  int x, y;
  std::wstring text;  // as drawn (reversed when right to left)
  int offset = 0;     // where the word starts in the text drawn
  int width = 0, height = 0;
};

class CTextDrawer {
 public:
  virtual ~CTextDrawer() = default;
  // Lays out and paints a single-byte text into window within the box last
  // set by SetBox. False when the page filled up before the text ended.
  bool DrawWords(CWnd* window, const char* text);
  void SetBox(int left, int top, int width, int height);

  bool rightToLeft = false;
  bool atLineStart = true;
  int left = 0, top = 0, width = 0, height = 0;
  int rightLimit = 0, bottom = 0, lastLineTop = 0;
  int penX = 0, penY = 0;
  int lineHeight = 0;
  int extraLineGap = 0;
  int wordWidth = 0, wordHeight = 0, wordLength = 0;
  int wordGap = 0;
  int wordOffset = 0;  // where the word being placed starts in the text
  std::vector<PlacedWord> placedWords;  // what the last DrawWords painted

 private:
  bool PlaceWord(CDC& dc, const char* word, int length);
  int RightToLeftStart() const;
  void NewLine();
};

struct DrawnRegion {
  CWnd* window = nullptr;
  int left = 0, top = 0, width = 0, height = 0;
  bool enabled = false;
  std::string text;
  std::vector<PlacedWord> words;  // where each word of text was drawn
};

class CDrawnDisplay : public CTextDrawer {
 public:
  void SetDrawRect(int left, int top, int right, int bottom);
  // Nothing happens until SetDrawRect has been called.
  void DrawChapter(CWnd* window);
  void Reset();
  // The region (0 the page, 1 and 2 the panes) and the offset in its text of
  // the word drawn at (x, y); false when no word is drawn there.
  bool WordAt(int x, int y, int* region, int* offset) const;

  CRect rect;
  bool hasRect = false;
  bool twoPanes = false;  // the M key's switch
  bool secondPane = false;  // the view's second pane is on
  bool sideBySide = false;  // the second pane stands beside the first
  int share = 500;          // thousandths of the room for the first pane
  DrawnRegion regions[4];

 private:
  void DrawRegion(int index, int position, int count, const char* text, CWnd* window);
  void PlaceRegion(int index, int position);
};

extern CDrawnDisplay DrawnDisplay;
