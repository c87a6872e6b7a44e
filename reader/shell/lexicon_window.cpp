#include "reader/shell/lexicon_window.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/codepage.h"
#include "reader/app/text_utils.h"
#include "reader/app/reader_state.h"
#include "reader/db/companion.h"
#include "reader/db/pdb_file.h"
#include "reader/db/text_db.h"
#include "reader/db/verse_window.h"
#include "reader/lang/lexicon.h"
#include "reader/lang/morphology.h"
#include "reader/lang/script_kind.h"
#include "reader/lang/tagged_text.h"

namespace {

constexpr char kPrompt[] = "Please tap a word...\r\n";
constexpr int kDragZone = 5;       // pixels either side of the top edge
constexpr int kLineWidth = 45;     // characters of a parse line
constexpr int kLeastTop = 10;      // the edge is never dragged out of reach
constexpr int kLeastHeight = 20;
constexpr int kEntryRenderLimit = 3000;
constexpr COLORREF kRed = RGB(0xFF, 0x00, 0x00);

// The entry as shown: rendered as the main text is (tags shown or hidden by
// the same switch), so the positions recorded for its tags are positions in
// the text the edit holds.
char renderedEntry[kCompanionTextSize + 2];

std::wstring ShownGreek(const std::string& text) {
  // With the internal mapping chosen, transliterated Greek is shown as Greek.
  return readerState.GreekCe20 ? GreekMapText(text.c_str()) : Cp1252ToWide(text);
}

}  // namespace

bool CLexParsePanel::CreatePanel(CWnd* parent, const CRect& rect) {
  if (!Create(parent, rect, 0, WS_CHILD | WS_VISIBLE | WS_BORDER)) return false;
  SetWantsInput(true, false);
  return true;
}

void CLexParsePanel::OnPaint(CDC& dc) {
  // The tag shown is that of the text tapped last, whichever pane it is in.
  if (m_owner->withTappedText) m_owner->withTappedText([&] { m_owner->PaintParsePanel(dc); });
  else m_owner->PaintParsePanel(dc);
}

void CLexParsePanel::OnLButtonDown(CPoint point) {
  if (m_owner->childTapped) m_owner->childTapped(CPoint(point.x, point.y + m_owner->Top()));
}

void CLexParsePanel::OnLButtonUp(CPoint point) { m_owner->ChildReleased(CPoint(point.x, point.y + m_owner->Top())); }

void CLexEntryEdit::OnLButtonDown(CPoint point) {
  if (m_owner->childTapped) m_owner->childTapped(CPoint(point.x, point.y + m_owner->Top()));
}

void CLexEntryEdit::OnLButtonUp(CPoint point) { m_owner->ChildReleased(CPoint(point.x, point.y + m_owner->Top())); }

CLexiconWindow::CLexiconWindow() : m_parse(this), m_entry(this) {}

CLexiconWindow::~CLexiconWindow() = default;

void CLexiconWindow::LexCreate(CWnd* parent, bool narrowView) {
  if (m_created || !parent || !parent->IsWindow()) return;
  m_parent = parent;
  m_created = true;
  CRect r = parent->GetClientRect();
  int& top = TopOfSplitWindow;
  if (narrowView) {
    if (top < 30 || top > 250) top = 160;
  } else if (top < 30 || top > 180) {
    top = 105;
  }
  // A parent shorter than the panel's place keeps the panel within it.
  if (top > r.bottom - kLeastHeight) top = std::max(kLeastTop, r.bottom - kLeastHeight);
  m_top = top;
  int height = std::max(0, r.bottom - top - r.top);
  int width = std::max(0, r.right - r.left - 3);
  m_parse.CreatePanel(parent, CRect(0, top, width, top + height));
  m_entry.Create(ES_MULTILINE | ES_AUTOVSCROLL | ES_READONLY | WS_CHILD | WS_VISIBLE | WS_BORDER,
                 CRect(0, top, width, top + height), parent, 0);
  m_entry.SetWindowText(L"Tap a word! ");
  LexShow();
  m_parse.SetWindowText(Cp1252ToWide(kPrompt));
  m_entry.SetWindowText(Cp1252ToWide(kPrompt));
}

void CLexiconWindow::LexSetParent(CWnd* parent, const CRect& area) {
  if (!m_created || !parent || !parent->IsWindow()) return;
  const bool sameArea = area.left == m_area.left && area.top == m_area.top && area.right == m_area.right &&
                        area.bottom == m_area.bottom;
  if (parent == m_parent && sameArea) return;
  m_area = area;
  if (parent != m_parent) {
    m_parent = parent;
    m_parse.SetParent(parent);
    m_entry.SetParent(parent);
  }
  // In a pane of another height the panel's top may leave it a sliver, or
  // hide the pane's text: outside the pane's middle third it goes halfway.
  const CRect r = m_area.Width() > 0 && m_area.Height() > 0 ? m_area : parent->GetClientRect();
  int top = m_top;
  if (top < r.top + r.Height() / 3 || top > r.bottom - r.Height() / 3) top = r.top + r.Height() / 2;
  Place(top);
  LexShow();
}

bool CLexiconWindow::BeginTap(int* selectionStart, int* selectionEnd) {
  m_dragging = false;
  lexiconState.selectionStart = lexiconState.selectionEnd = -1;
  lexiconState.currentTag = -1;
  if (selectionStart) *selectionStart = -1;
  if (selectionEnd) *selectionEnd = -1;
  return m_shown && std::strlen(readerState.ChapterText) >= 5;
}

int CLexiconWindow::LexTapAt(int position, int* selectionStart, int* selectionEnd) {
  if (!BeginTap(selectionStart, selectionEnd)) return 0;
  if (position < 0 || position >= 32001 || !TappedSlotAt(position)) return 0;
  if (lexiconState.dictionaryBrowse) ShowDictionaryEntry();
  else FindTaggedWord(1, position);
  if (selectionStart) *selectionStart = lexiconState.selectionStart;
  if (selectionEnd) *selectionEnd = lexiconState.selectionEnd;
  return 1;
}

void CLexiconWindow::LexShow() {
  if (!m_created) {
    m_shown = false;
    return;
  }
  int mode = lexiconState.dictionaryBrowse ? 12 : m_mode;
  bool visible = readerState.ShowLexWindow != 0;
  bool shown = false;
  if (mode == 12) {
    m_parse.ShowWindow(SW_HIDE);
    m_entry.ShowWindow(visible ? SW_SHOW : SW_HIDE);
    if (visible) m_entry.UpdateWindow();
    shown = visible;
  } else if (mode == 16) {
    m_entry.ShowWindow(SW_HIDE);
    m_parse.ShowWindow(visible ? SW_SHOW : SW_HIDE);
    if (visible) m_parse.UpdateWindow();
    shown = visible;
  } else {
    m_entry.ShowWindow(SW_HIDE);
    m_parse.ShowWindow(SW_HIDE);
  }
  m_shown = shown;
}

void CLexiconWindow::LexSetMode(int documentId) {
  m_mode = documentId;
  LexShow();
}

void CLexiconWindow::LexToggleVisible() {
  readerState.ShowLexWindow = readerState.ShowLexWindow ? 0 : 1;
  LexShow();
}

int CLexiconWindow::LexTap(int source, int x, int y, int* selectionStart, int* selectionEnd, CEdit* tapped) {
  if (!BeginTap(selectionStart, selectionEnd)) return 0;
  if ((!tapped || tapped == m_parent) && std::abs(y - m_top) <= kDragZone) {
    m_dragging = true;
    m_dragStartY = y;
    return 0;
  }
  int position;
  if (source == 2) {
    // Only the entry edit holds text to tap; the parse panel has none.
    if (!m_entry.IsWindowVisible()) return 0;
    int length = m_entry.GetWindowTextLength();
    if (length == 0) return 0;
    position = m_entry.CharFromPos(CPoint(x, y - m_top), nullptr);
    if (position < 0 || position >= length) return 0;
  } else {
    CEdit* edit = tapped ? tapped : dynamic_cast<CEdit*>(m_parent);
    if (!edit) return 0;
    position = edit->CharFromPos(CPoint(x, y), nullptr) - readerState.HeaderLength;
    if (position < 0 || position >= 32001) return 0;
    if (!TappedSlotAt(position)) return 0;
  }
  if (lexiconState.dictionaryBrowse) ShowDictionaryEntry();
  else FindTaggedWord(source, position);
  if (selectionStart) *selectionStart = lexiconState.selectionStart;
  if (selectionEnd) *selectionEnd = lexiconState.selectionEnd;
  return 1;
}

void CLexiconWindow::FindTaggedWord(int source, int position) {
  int start = 0, length = 0, slot = -1;
  int index = TagAt(source, position, &start, &length, &slot);
  lexiconState.currentTag = index;
  lexiconState.tappedWord[0] = 0;
  if (index >= 0) {
    tappedTagSlot = slot;
    if (m_mode == 16) start -= 1;
    if (source == 1) {
      int selStart = std::max(1, readerState.HeaderLength + start + 1);
      lexiconState.selectionStart = selStart;
      lexiconState.selectionEnd = selStart + length;
      TakeTappedWord(readerState.ChapterText, std::max(0, start + 1), length);
    }
  }
  if (m_mode == 16) {
    m_parse.Invalidate();
    m_parse.UpdateWindow();
  } else {
    ShowDictionaryEntry();
  }
}

void CLexiconWindow::ShowDictionaryEntry() {
  if (lexiconState.dictionaryBrowse) {
    SetUpCompanion("1");
    m_entry.SetWindowText(Cp1252ToWide(companionText));
    return;
  }
  int index = lexiconState.currentTag;
  if (index < 0) return;
  char key[kTagTextSlot];
  CopyTextMax(key, TagText(index), sizeof key - 1);
  if (!key[0]) return;
  SetUpCompanion(key, !TagIsNote(index));
  // The main text's tags are recorded again, then the entry's own after them.
  ComposeWindowText();
  TagListRestartPanel();
  renderedEntry[0] = 0;
  RenderTaggedLine(renderedEntry, companionText, 0, kEntryRenderLimit);
  TagListMarkPanelEnd();
  m_entry.SetWindowText(Cp1252ToWide(renderedEntry));
}

void CLexiconWindow::PaintParsePanel(CDC& dc) {
  CRect client = m_parse.GetClientRect();
  dc.FillSolidRect(client, RGB(0xFF, 0xFF, 0xFF));
  // The panel's frame: its top edge is the one the user drags.
  const COLORREF frame = RGB(0x80, 0x80, 0x80);
  dc.FillSolidRect(CRect(0, 0, client.right, 1), frame);
  dc.FillSolidRect(CRect(0, client.bottom - 1, client.right, client.bottom), frame);
  dc.FillSolidRect(CRect(0, 0, 1, client.bottom), frame);
  dc.FillSolidRect(CRect(client.right - 1, 0, client.right, client.bottom), frame);

  int index = lexiconState.currentTag;
  std::wstring line1, line2;
  if (index >= 0) {
    line1 = Cp1252ToWide(MorphDescriptionLine1(index, kLineWidth));
    line2 = Cp1252ToWide(MorphDescriptionLine2(index, kLineWidth));
  }
  // The system font; the desktop's is wider than the device's, so it is made
  // smaller where a parse line of 45 characters would not fit.
  CFont systemFont;
  for (int height = kDefaultFontHeight; height >= 8; --height) {
    systemFont.CreateFont(height, 0, 0, 0, FW_NORMAL, false, false, false, DEFAULT_CHARSET, 0, 0, 0, 0, L"System");
    int widest = std::max(MeasureTextWidth(&systemFont, line1), MeasureTextWidth(&systemFont, line2));
    if (8 + widest <= client.right - 2) break;
  }
  const CFont* previous = dc.SelectObject(&systemFont);
  TEXTMETRIC metrics;
  dc.GetTextMetrics(&metrics);
  const int h = metrics.tmHeight + 2;
  dc.SetBkColor(RGB(0xFF, 0xFF, 0xFF));
  dc.SetBkMode(OPAQUE);
  dc.SetTextColor(RGB(0, 0, 0));
  // Each line on its own: its box is as tall as the line's text.
  auto line = [&dc, &client](int x, int y, const std::wstring& text) {
    CRect box(x, y, client.right - 1, y + dc.GetTextExtent(text.empty() ? L" " : text).cy);
    dc.ExtTextOut(x, y, ETO_OPAQUE | ETO_CLIPPED, &box, text);
  };
  if (index >= 0) {
    dc.SetTextColor(kRed);
    line(8, 5, ShownGreek(lexiconState.tappedWord));
    dc.SetTextColor(RGB(0, 0, 0));
    if (!m_boldFont.IsCreated()) {
      m_boldFont.CreateFont(20, 0, 0, 0, FW_BOLD, false, false, false, DEFAULT_CHARSET, 0, 0, 0, 188,
                            Cp1252ToWide(readerState.GreekFontName[0] ? readerState.GreekFontName : "Greek"));
    }
    dc.SelectObject(&m_boldFont);
    std::wstring form = ShownGreek(MorphLexicalForm(index));
    line(8, h + 3, form);
    // The lines below start under the bold line, however tall its font is.
    int below = std::max(2 * h + 5, h + 3 + dc.GetTextExtent(form.empty() ? L" " : form).cy);
    dc.SelectObject(&systemFont);
    line(8, below, line1);
    line(8, below + h, line2);
    if (showCompanionLine) {
      bool quiet = suppressFileErrors;
      suppressFileErrors = true;
      std::string lexical = MorphLexicalForm(index);
      const char* gloss = SetUpCompanion(lexical.c_str());
      suppressFileErrors = quiet;
      line(8, below + 2 * h, Cp1252ToWide(gloss ? gloss : ""));
    }
  } else {
    dc.SetTextColor(kRed);
    line(5, 5, L"Please tap a word...");
  }
  dc.SelectObject(previous);
}

void CLexiconWindow::Place(int top) {
  if (!m_created || !m_parent) return;
  CRect r = m_parent->GetClientRect();
  if (m_area.Width() > 0 && m_area.Height() > 0) r = m_area;
  top = std::min(top, r.bottom - kLeastHeight);
  top = std::max(top, r.top + kLeastTop);
  m_top = top;
  TopOfSplitWindow = top;
  // As wide as when it was made: a panel one pixel wider than its parent
  // would lose its right edge.
  int width = std::max(0, r.right - r.left - 3);
  int height = std::max(0, r.bottom - top);
  m_parse.MoveWindow(r.left, top, width, height, true);
  m_entry.MoveWindow(r.left, top, width, height, true);
}

void CLexiconWindow::LexEndDrag(int y) {
  if (m_dragging && y != m_dragStartY) Place(m_top - (m_dragStartY - y));
  m_dragging = false;
}

void CLexiconWindow::FitToParent() {
  if (m_created) Place(m_top);
}
