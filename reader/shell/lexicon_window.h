// The lexicon window: a panel across the lower part of the text control that
// shows what the tag of a tapped word says. For a Bible with Strong's numbers
// (DocumentId 12) a read-only edit holds the dictionary entry of the tapped
// number (numbers inside it can be tapped in turn); for a parsed Greek text
// (DocumentId 16) a painted panel shows the tapped word, its lexical form and
// its parse in English. The top edge can be dragged.
#pragma once

#include <functional>

#include "platform/qt/controls.h"
#include "platform/qt/gdi.h"
#include "platform/qt/wnd.h"

class CLexiconWindow;

// The painted parse panel (the "Lex Window" class of the device).
class CLexParsePanel : public CWnd {
 public:
  explicit CLexParsePanel(CLexiconWindow* owner) : m_owner(owner) {}
  bool CreatePanel(CWnd* parent, const CRect& rect);
  void OnPaint(CDC& dc) override;
  void OnLButtonDown(CPoint point) override;
  void OnLButtonUp(CPoint point) override;

 private:
  CLexiconWindow* m_owner;
};

// The entry edit: taps on its text go to the panel as taps of source 2.
class CLexEntryEdit : public CEdit {
 public:
  explicit CLexEntryEdit(CLexiconWindow* owner) : m_owner(owner) {}
  void OnLButtonDown(CPoint point) override;
  void OnLButtonUp(CPoint point) override;

 private:
  CLexiconWindow* m_owner;
};

class CLexiconWindow {
 public:
  CLexiconWindow();
  ~CLexiconWindow();

  // Creates the panel once, in parent (the view's text control); later calls
  // do nothing. narrowView: the view is at most 400 pixels wide.
  void LexCreate(CWnd* parent, bool narrowView);
  // Moves the panel into another text control (the pane last tapped), at
  // the same top, fitted to it; area (in the parent's client coordinates,
  // empty for the whole client area): the part of the parent it keeps to
  // (the drawn page's pane).
  void LexSetParent(CWnd* parent, const CRect& area = CRect());
  CWnd* Parent() const { return m_parent; }
  // Shows or hides the two windows by mode and the user's switch.
  void LexShow();
  void LexSetMode(int documentId);
  // Toggles ShowLexWindow and shows or hides the panel.
  void LexToggleVisible();
  // A tap at (x, y) in the text control's client coordinates: source 1 a tap
  // on the text, 2 a tap inside the panel. Returns 1 when handled, with the
  // tapped word's range in the view (-1, -1 when none).
  // tapped: the text control tapped when it is not the parent (the second
  // pane's).
  int LexTap(int source, int x, int y, int* selectionStart, int* selectionEnd, CEdit* tapped = nullptr);
  // A tap on the text at a known offset of ChapterText (the drawn page knows
  // where it drew each word); returns as LexTap.
  int LexTapAt(int position, int* selectionStart, int* selectionEnd);
  // Ends a drag of the top edge at y (text control coordinates).
  void LexEndDrag(int y);
  // The parent changed its size: the panel keeps its top and fills the rest.
  void FitToParent();

  bool Created() const { return m_created; }
  bool Shown() const { return m_shown; }
  bool Dragging() const { return m_dragging; }
  int Mode() const { return m_mode; }
  int Top() const { return m_top; }
  CLexParsePanel& ParsePanel() { return m_parse; }
  CLexEntryEdit& EntryEdit() { return m_entry; }

  // Where taps inside the panel go (the view wires it): source 2 and the
  // point in the text control's coordinates. Releases end a drag.
  std::function<void(CPoint)> childTapped;
  // Runs the paint with the reading state of the text tapped last in place
  // (the view wires it; the second pane's text has a state of its own).
  std::function<void(const std::function<void()>&)> withTappedText;
  void ChildReleased(CPoint point) { LexEndDrag(point.y); }

  void PaintParsePanel(CDC& dc);

 private:
  // A tap's start: no drag, no tag, no selection; false when the panel is
  // hidden or the text too short to hold a word.
  bool BeginTap(int* selectionStart, int* selectionEnd);
  void ShowDictionaryEntry();
  void FindTaggedWord(int source, int position);
  void Place(int top);

  CLexParsePanel m_parse;
  CLexEntryEdit m_entry;
  CWnd* m_parent = nullptr;
  CRect m_area;  // the part of the parent kept to; empty: all of it
  CFont m_boldFont;
  bool m_created = false;
  bool m_shown = false;
  bool m_dragging = false;
  int m_dragStartY = 0;
  int m_mode = 0;
  int m_top = 0;
};
