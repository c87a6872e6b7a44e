// The view: start-up and Bible selection, and the chapter display.
#include "reader/shell/reader_view.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/codepage.h"
#include "platform/device.h"
#include "platform/msgbox.h"
#include "platform/qt/app.h"
#include "platform/registry.h"
#include "reader/app/links.h"
#include "reader/app/reader_state.h"
#include "reader/app/text_utils.h"
#include "reader/db/bible_list.h"
#include "reader/db/discovery.h"
#include "reader/db/second_bible.h"
#include "reader/db/text_db.h"
#include "reader/db/verse_window.h"
#include "reader/dialogs/greek_font.h"
#include "reader/dialogs/preference.h"
#include "reader/lang/lexicon.h"
#include "reader/lang/script_kind.h"
#include "reader/nav/target.h"
#include "reader/res/resource_ids.h"
#include "reader/script/script.h"
#include "reader/shell/drawn_display.h"
#include "reader/shell/main_frame.h"

namespace {

int Clamp(int value, int low, int high) { return std::max(low, std::min(high, value)); }

// ShownRef follows the window's top line.
void ShownFromTopSlot() {
  const VerseRef top = SlotReference(verseWindow.slots[0]);
  readerState.ShownBook = top.book;
  readerState.ShownChapter = top.chapter;
  readerState.ShownVerse = top.verse;
}

std::wstring LocationText() {
  char location[96];
  std::snprintf(location, sizeof location, "%s %d:%d", GetBookLongName(readerState.ShownBook),
                static_cast<int>(readerState.ShownChapter), static_cast<int>(readerState.ShownVerse));
  return Cp1252ToWide(location);
}

}  // namespace

CReaderView::CReaderView() = default;

CReaderView::~CReaderView() {
  if (m_frame) ResetLinks();
}

bool CReaderView::CreateView(CMainFrame* frame, const CRect& rect, unsigned id) {
  m_frame = frame;
  if (!Create(frame, rect, id, WS_CHILD | WS_VISIBLE | WS_BORDER)) return false;
  if (!m_textControl.Create(WS_CHILD | WS_VISIBLE | WS_TABSTOP | ES_MULTILINE | ES_NOHIDESEL | ES_READONLY, CRect(),
                            this, IDC_TEXT_CONTROL)) {
    return false;
  }
  if (!m_secondControl.Create(WS_CHILD | WS_TABSTOP | ES_MULTILINE | ES_NOHIDESEL | ES_READONLY, CRect(), this,
                              IDC_SECOND_TEXT_CONTROL)) {
    return false;
  }
  LoadSecondPaneSettings();

  ReaderLinks& links = Links();
  links.repaintView = [this] { Invalidate(); };
  links.showBibleNameInFrame = [this](const char* name) {
    std::wstring wide = Cp1252ToWide(name ? name : "");
    m_frame->LocationBar().SetTexts(&wide, nullptr);
  };
  links.setViewEndOfText = [this](bool atEnd) { ViewAtEndOfText = atEnd; };
  links.measureScreenText = [this](const char* text, int length) {
    if (!text || length <= 0) return 0;
    return MeasureTextWidth(&m_textFont, Cp1252ToWide(std::string_view(text, static_cast<size_t>(length))));
  };
  links.viewWidth = [this] { return GetClientRect().Width(); };
  links.postFrameCommand = [this](int command) { m_frame->PostCommand(static_cast<unsigned>(command)); };
  links.giveLexiconDocumentId = [this](int id) { m_lexicon.LexSetMode(id); };
  m_lexicon.childTapped = [this](CPoint point) { TapInPanel(point); };
  m_lexicon.withTappedText = [this](const std::function<void()>& paint) {
    if (SecondPaneActive()) {
      ReadingContextScope scope(SecondBibleContext());
      paint();
    } else {
      paint();
    }
  };

  CPreference preferences;
  ApplyPreferences(preferences.m_display.Values());

  int type = GreekFontChoiceSetting();
  int height = GreekFontHeightSetting();
  std::wstring face = Cp1252ToWide(GetProfileString("Settings", "GreekFontUserDef", ""));
  SetGreekFont(type, height, face);
  return true;
}

void CReaderView::RestoreLastReading(CWinApp* app) {
  readerState.CurrBook = GetProfileInt("Settings", "Book", 1);
  readerState.CurrChapter = GetProfileInt("Settings", "Chapter", 1);
  readerState.CurrVerse = GetProfileInt("Settings", "Verse", 1);
  std::wstring title = Cp1252ToWide(GetProfileString("Settings", "BibleName", ""));
  BibleIndex = -1;
  if (!title.empty()) BibleIndex = SelectBibleByName(title);
  if (!HasSelectedBible() && m_frame->Bibles().GetCount() == 1) SelectBible(0);
  if (HasSelectedBible() && BibleOpen) {
    readerState.refHasBook = 1;
    readerState.refHasChapter = 1;
    GoToTarget();
    RefreshChapter();
  }
  if (!BibleOpen) m_frame->PostCommand(ID_BIBLE);
}

void CReaderView::SaveReadingSettings(CWinApp* app) {
  if (!BibleOpen || !app) return;
  // The place is saved only while the window shows a verse of this Bible
  // reached as asked: a Bible that cannot be read, or one that could not go
  // to the stored place, leaves the saved place for the next start.
  if (!WindowShowsVerse()) return;
  // The values reach the registry file in one save; a value that already
  // holds what would be written is left alone.
  ProfileBatch batch;
  auto writeInt = [](const char* name, int value) {
    const int kAbsent = INT32_MIN;
    if (GetProfileInt("Settings", name, kAbsent) != value || value == kAbsent) WriteProfileInt("Settings", name, value);
  };
  const DatabaseEntry* entry = GetSelectedBible();
  std::string title = WideToCp1252(entry ? entry->title : m_openTitle);
  if (std::string before = GetProfileString("Settings", "BibleName", "\x01"); before != title) {
    // The Bible read before is the second pane's first choice, also in the
    // next run.
    if (before != "\x01" && !before.empty()) WriteProfileString("Settings", "PreviousBible", before.c_str());
    WriteProfileString("Settings", "BibleName", title.c_str());
  }
  writeInt("Book", readerState.ShownBook);
  writeInt("Chapter", readerState.ShownChapter);
  writeInt("Verse", readerState.ShownVerse);
  writeInt("ShowStrongs", readerState.ShowStrongs);
  writeInt("ShowLexWindow", readerState.ShowLexWindow);
}

bool CReaderView::SelectBible(int index) {
  DatabaseEntry* entry = m_frame->GetBible(index);
  if (!entry) return false;
  BibleIndex = index;
  m_openTitle = entry->title;
  m_openDisplayName = entry->displayName;
  OpenBibleEntry(*entry);
  return true;
}

void CReaderView::FindOpenBibleAgain() {
  if (!BibleOpen) return;
  BibleIndex = -1;
  for (int i = 0; i < m_frame->Bibles().GetCount(); ++i) {
    const DatabaseEntry* entry = m_frame->Bibles().GetAt(i);
    if (WideToCp1252(entry->path) == currentDbName) {
      BibleIndex = i;
      m_openTitle = entry->title;
      m_openDisplayName = entry->displayName;
      return;
    }
  }
}

int CReaderView::SelectBibleByName(const std::wstring& title) {
  if (title.empty()) return -1;
  std::string wanted = WideToUtf8(title);
  for (int i = 0; i < m_frame->Bibles().GetCount(); ++i) {
    const DatabaseEntry* entry = m_frame->Bibles().GetAt(i);
    if (SameNameIgnoringCase(WideToUtf8(entry->title), wanted) && SelectBible(i)) return i;
  }
  return -1;
}

void CReaderView::OpenBibleEntry(const DatabaseEntry& entry) {
  m_frame->LocationBar().SetTexts(&entry.displayName, nullptr);
  std::string path = WideToCp1252(entry.path);
  std::string name = WideToCp1252(entry.displayName);
  CopyTextMax(currentBiblePath, path.c_str(), sizeof currentBiblePath - 1);
  BibleOpen = OpenBible(path.c_str(), name.c_str(), 0, 0) == 0;
  readerState.ShownBook = std::max(1, static_cast<int>(readerState.ShownBook));
  readerState.ShownChapter = std::max(1, static_cast<int>(readerState.ShownChapter));
  readerState.ShownVerse = std::max(1, static_cast<int>(readerState.ShownVerse));
  MarkFontDirty();
}

DatabaseEntry* CReaderView::GetSelectedBible() const { return m_frame ? m_frame->GetBible(BibleIndex) : nullptr; }

bool CReaderView::HasSelectedBible() const {
  return m_frame && BibleIndex >= 0 && BibleIndex < m_frame->Bibles().GetCount();
}

void CReaderView::ApplyPreferences(const DisplayPreferences& p) {
  m_frame->SetTitleShowsVerse(p.TitleLoc != 0);
  m_frame->ShowLocationBar(p.LocBar != 0);
  readerState.DisplayHeader = p.Header != 0;
  readerState.Format = p.VFormat == 0 ? 1 : 0;
  TextMargin = (Clamp(p.BorderSz, 0, 4) + 1) * 2;
  SetTextFontSize(TextFontSize(p.FontSz));
  ApplyTextFont(&m_textControl, true);
  readerState.ShowStrongs = GetProfileInt("Settings", "ShowStrongs", 0);
  readerState.ShowLexWindow = GetProfileInt("Settings", "ShowLexWindow", 0);
  LayoutTextControl();
}

void CReaderView::ClearSelectionState() {
  m_tapSelStart = m_tapSelEnd = -1;
  lexiconState.selectionStart = lexiconState.selectionEnd = -1;
  readerState.FindHitStart = 0;
  readerState.FindHitEnd = 0;
  readerState.HighlightFind = 0;
}

int CReaderView::RefreshChapter() {
  if (m_refreshing) return m_headerLength;  // a repaint asked for while refreshing
  m_refreshing = true;
  LayoutTextControl();
  bool highlight = readerState.HighlightFind != 0;
  ClearSelectionState();
  ComposeWindowText();
  // The second pane reads the same verses from its Bible (the drawn two
  // panes of the M key show them too).
  const bool secondWanted = m_secondOn || DrawnDisplay.twoPanes;
  if (secondWanted && EnsureSecondBible()) ReadSecondPane();
  m_lexicon.LexCreate(&m_textControl, GetClientRect().Width() <= 400);
  m_lexicon.LexSetMode(m_activePane == 1 && m_secondOn && SecondBibleOpen() ? SecondBibleDocumentId() : documentId);
  // The location is that of the text now in the window (its top line).
  ShownFromTopSlot();
  std::wstring location = LocationText();
  m_frame->SetLocationText(location);

  m_headerLength = 0;
  readerState.HeaderLength = 0;
  ApplyTextFont(&m_textControl, true);
  int kind = ApplyTextFont(nullptr, false);
  // A right-to-left text in either pane is drawn, both panes with it.
  if (kind == 4 || (m_secondOn && SecondBibleOpen() && SecondPaneScriptKind() == 4)) {
    RefreshDrawnPath();
    readerState.startingUp = false;
    m_refreshing = false;
    return 0;
  }

  if (m_drawnShown) {
    m_drawnShown = false;
    DiscardBackBuffer();
    m_textControl.ShowWindow(SW_SHOW);
    // The panel goes back into the pane worked in.
    m_lexicon.LexSetParent(m_activePane == 1 && m_secondOn ? static_cast<CWnd*>(&m_secondControl) : &m_textControl);
    LayoutTextControl();
  }
  if (readerState.InSearchFind) {
    m_textControl.SetWindowText(L"InSearchFind");
  } else if (readerState.DisplayHeader) {
    const DatabaseEntry* entry = GetSelectedBible();
    std::wstring header = L"     " + (entry ? entry->displayName : m_openDisplayName) + L" -- " + location + L"\r\n";
    m_headerLength = static_cast<int>(header.size());
    m_textControl.SetWindowText(header + GetChapterText());
  } else {
    m_textControl.SetWindowText(GetChapterText());
  }
  readerState.HeaderLength = m_headerLength;
  m_textControl.UpdateWindow();
  ShowSecondPane();
  SaveReadingSettings(AfxGetApp());
  if (m_lexicon.Shown()) {
    m_textControl.SetSel(m_tapSelStart, m_tapSelEnd);
    m_textControl.ScrollCaret();
  }

  if (highlight && readerState.FindText[0]) {
    const char* hit = FindSubNoCase(readerState.ChapterText, readerState.FindText);
    if (hit) {
      readerState.FindHitStart = m_headerLength + static_cast<int>(hit - readerState.ChapterText);
      readerState.FindHitEnd = readerState.FindHitStart + static_cast<int>(std::strlen(readerState.FindText));
    }
    m_textControl.SetSel(readerState.FindHitStart, readerState.FindHitEnd);
    m_textControl.ScrollCaret();
  }
  readerState.startingUp = false;
  m_refreshing = false;
  return m_headerLength;
}

std::wstring CReaderView::GetChapterText() {
  ShownFromTopSlot();
  std::wstring wide = m_kind == 2 ? GreekMapText(readerState.ChapterText) : Cp1252ToWide(readerState.ChapterText);
  if (wide.size() > static_cast<size_t>(kTextBufferSize)) wide.resize(kTextBufferSize);
  std::copy(wide.begin(), wide.end(), readerState.ChapterTextWide);
  readerState.ChapterTextWide[wide.size()] = 0;
  return wide;
}

void CReaderView::LayoutTextControl() {
  if (!m_textControl.IsWindow() || m_drawnShown) return;
  CRect r = GetClientRect();
  int m = TextMargin;
  const int x = 2 * m + 1, y = m + 1;
  const int width = r.right - 2 * (2 * m + 1) - r.left, height = (r.bottom - r.top) - (m + 1) - 1;
  if (!m_secondOn || !m_secondControl.IsWindow()) {
    m_textControl.MoveWindow(x, y, width, height, true);
    if (m_secondControl.IsWindow()) m_secondControl.ShowWindow(SW_HIDE);
    m_lexicon.FitToParent();
    return;
  }
  // Two panes share the room by the divider's place, side by side in a wide
  // view and one above the other in a tall one.
  constexpr int kDivider = 6;
  if (PanesSideBySide()) {
    const int room = std::max(0, width - kDivider), first = room * m_dividerShare / 1000;
    m_textControl.MoveWindow(x, y, first, height, true);
    m_secondControl.MoveWindow(x + first + kDivider, y, room - first, height, true);
  } else {
    const int room = std::max(0, height - kDivider), first = room * m_dividerShare / 1000;
    m_textControl.MoveWindow(x, y, width, first, true);
    m_secondControl.MoveWindow(x, y + first + kDivider, width, room - first, true);
  }
  m_secondControl.ShowWindow(SW_SHOW);
  m_lexicon.FitToParent();
}

int CReaderView::CountVisibleVerses() {
  int line = 0;
  CRect r = m_textControl.GetClientRect();
  int index = m_textControl.CharFromPos(CPoint(1, r.Height() - 1), &line);
  // Back to the first character of that (partly hidden) line.
  while (index > 0 && m_textControl.LineFromChar(index - 1) == line) --index;
  // Verses, not numbers: each verse of the window whose label (its first
  // character) lies before that line counts once; Strong's numbers, tag
  // numbers and the header's reference do not.
  int count = 0;
  int start = m_headerLength;
  for (const VerseSlot& slot : verseWindow.slots) {
    if (start >= index) break;
    if (slot.appendedLength > 0) ++count;
    start += slot.appendedLength;
  }
  return std::max(1, count - 1);
}

std::wstring CReaderView::BuildDrawnTitle() {
  if (!m_drawnTitleBuilt) {
    // The first build of this title runs the start-up script, once a run.
    m_drawnTitleBuilt = true;
    RunStartupScript();
    m_frame->PostCommand(kScriptRefreshView);
  }
  m_narrowView = GetClientRect().Width() < 300;
  char title[128];
  if (readerState.InSearchFind) {
    std::snprintf(title, sizeof title, "looking in: %s", GetBookLongName(readerState.ShownBook));
    return Cp1252ToWide(title);
  }
  ShownFromTopSlot();
  if (readerState.ShownVerse < 1) readerState.ShownVerse = 1;
  if (testMode) {
    std::snprintf(title, sizeof title, " In Test Mode  book:%d  chapter:%d ", static_cast<int>(readerState.CurrBook),
                  static_cast<int>(readerState.CurrChapter));
  } else if (readerState.ShownBook < 1 || readerState.ShownBook > lastBook) {
    std::snprintf(title, sizeof title, "Oops...please load a database (%d)", static_cast<int>(readerState.ShownBook));
  } else {
    std::snprintf(title, sizeof title, "%s %d:%d %s", GetBookLongName(readerState.ShownBook),
                  static_cast<int>(readerState.ShownChapter), static_cast<int>(readerState.ShownVerse), "");
  }
  return Cp1252ToWide(title);
}

int CReaderView::RefreshDrawnPath() {
  m_drawnTitle = BuildDrawnTitle();
  m_frame->SetWindowText(m_drawnTitle);
  // The edit control steps aside; the page is painted over the whole view.
  m_textControl.MoveWindow(15, 10, 4, 4, false);
  m_textControl.ShowWindow(SW_HIDE);
  m_drawnShown = true;
  if (m_secondControl.IsWindow()) m_secondControl.ShowWindow(SW_HIDE);
  CRect r = GetClientRect();
  DrawnDisplay.SetDrawRect(0, 0, r.right, r.bottom);
  DrawnDisplay.secondPane = m_secondOn;
  DrawnDisplay.sideBySide = m_secondOn && PanesSideBySide();
  DrawnDisplay.share = m_dividerShare;
  DrawnDisplay.DrawChapter(this);
  if (m_lexicon.Parent() == this) PlacePanelOnDrawnPage();
  redrawRequested = true;
  SaveReadingSettings(AfxGetApp());
  return 0;
}

void CReaderView::OnSize(int width, int height) {
  if (m_drawnShown && BibleOpen) RefreshChapter();
  else LayoutTextControl();
}

bool CReaderView::DictionaryBrowse() const { return lexiconState.dictionaryBrowse; }

int CReaderView::TapText(CPoint point, int* selStart, int* selEnd, int pane) {
  readerState.HighlightFind = 0;
  if (pane == 1 && m_secondOn && SecondBibleOpen()) {
    // A tap on the second pane works in the second Bible: its tags, its
    // companions; the lexicon panel shows what they say, in that pane.
    m_activePane = 1;
    m_lexicon.LexSetParent(&m_secondControl);
    ReadingContextScope scope(SecondBibleContext());
    readerState.HeaderLength = m_secondHeaderLength;
    m_lexicon.LexSetMode(documentId);
    return m_lexicon.LexTap(1, point.x, point.y, selStart, selEnd, &m_secondControl);
  }
  m_lexicon.LexSetParent(&m_textControl);
  if (m_activePane != 0) {
    m_activePane = 0;
    m_lexicon.LexSetMode(documentId);
  }
  return m_lexicon.LexTap(1, point.x, point.y, selStart, selEnd);
}

void CReaderView::TapInPanel(CPoint point) {
  readerState.HighlightFind = 0;
  // A number tapped inside the entry shows its entry (from the dictionary of
  // the pane's Bible); the text keeps no selection of its own.
  // The panel stands in the pane worked in (the text's or the drawn page's).
  const bool second = SecondPaneActive();
  int found = 0;
  if (second) {
    ReadingContextScope scope(SecondBibleContext());
    found = m_lexicon.LexTap(2, point.x, point.y, nullptr, nullptr);
  } else {
    found = m_lexicon.LexTap(2, point.x, point.y, nullptr, nullptr);
  }
  if (found) (second ? m_secondControl : m_textControl).SetSel(-1, -1);
  SetTimer(1, 50);  // keys go to the view again, not to the panel
}

void CReaderView::PlacePanelOnDrawnPage() {
  // Over the drawn page the panel keeps to the pane whose word was tapped.
  const int index = DrawnDisplay.regions[0].enabled ? 0 : SecondPaneActive() ? 2 : 1;
  const DrawnRegion& region = DrawnDisplay.regions[index];
  CRect area;
  if (index != 0) area = CRect(region.left, region.top, region.left + region.width, region.top + region.height);
  m_lexicon.LexSetParent(this, area);
}

int CReaderView::TapDrawnPage(CPoint point) {
  int region = -1, offset = -1;
  if (!DrawnDisplay.WordAt(point.x, point.y, &region, &offset)) return 0;
  readerState.HighlightFind = 0;
  if (region == 2 && SecondBibleOpen()) {
    // The lower (or right) pane: a word of the second Bible.
    m_activePane = 1;
    PlacePanelOnDrawnPage();
    ReadingContextScope scope(SecondBibleContext());
    m_lexicon.LexSetMode(documentId);
    return m_lexicon.LexTapAt(offset, nullptr, nullptr);
  }
  if (m_activePane != 0) {
    m_activePane = 0;
    m_lexicon.LexSetMode(documentId);
  }
  PlacePanelOnDrawnPage();
  return m_lexicon.LexTapAt(offset, nullptr, nullptr);
}

void CReaderView::OnLButtonDown(CPoint point) {
  if (DividerRect().PtInRect(point)) {
    m_draggingDivider = true;
    return;
  }
  if (m_drawnShown) {
    // The drawn page knows where each word stands.
    if (TapDrawnPage(point)) SetTimer(1, 50);
    return;
  }
  // A tap beside the text (the margins, or anywhere while the page is drawn)
  // is a tap on the text at that place.
  CRect control = m_textControl.GetWindowRect();
  int start = -1, end = -1;
  if (!TapText(CPoint(point.x - control.left, point.y - control.top), &start, &end)) return;
  if (m_lexicon.Shown()) {
    m_textControl.SetSel(start, end);
    m_textControl.ScrollCaret();
  }
  SetTimer(1, 50);
}

void CReaderView::OnLButtonUp(CPoint point) {
  if (m_draggingDivider) {
    // The divider goes where it was let go.
    m_draggingDivider = false;
    CRect first = m_textControl.GetWindowRect();
    CRect second = m_secondControl.GetWindowRect();
    if (PanesSideBySide()) {
      const int room = second.right - first.left;
      if (room > 0) SetDividerShare((point.x - first.left) * 1000 / room);
    } else {
      const int room = second.bottom - first.top;
      if (room > 0) SetDividerShare((point.y - first.top) * 1000 / room);
    }
    return;
  }
  CWnd* holder = m_lexicon.Parent();
  const int top = holder == this ? 0 : (holder == &m_secondControl ? m_secondControl : m_textControl).GetWindowRect().top;
  m_lexicon.LexEndDrag(point.y - top);
}

void CReaderTextControl::OnLButtonDown(CPoint point) {
  m_selStart = m_selEnd = -1;
  if (m_view->TapText(point, &m_selStart, &m_selEnd, m_pane) && m_selStart >= 0 && m_selEnd >= 0) SetTimer(1, 150);
}

void CReaderTextControl::OnLButtonUp(CPoint point) { m_view->Lexicon().LexEndDrag(point.y); }

void CReaderTextControl::OnSetFocus() {
  if (GetParent()) GetParent()->SetFocus();
}

void CReaderTextControl::OnTimer(unsigned id) {
  if (id != 1) return;
  KillTimer(1);
  SetSel(m_selStart, m_selEnd);
  if (GetParent()) GetParent()->SetFocus();
}

void CReaderView::ShowGreekFontSheet() {
  if (m_kind != 2 && m_kind != 3) {
    MessageBeep(MB_ICONHAND);
    return;
  }
  CEditGreek sheet;
  std::wstring note;
  if (m_kind == 3 && GreekFontRegister(GreekFace(), &note) == 0 && !note.empty()) sheet.m_display.m_note = note;
  if (sheet.DoModal() != IDOK) return;
  SetGreekFont(sheet.m_display.m_choice, sheet.m_display.m_height, sheet.m_display.m_otherFace);
  if (BibleOpen) RefreshChapter();
}

void CReaderView::OnKillFocus(CWnd* newFocus) {
  // Keys always reach the view: it takes the focus back from its text control.
  if (newFocus == &m_textControl) SetFocus();
}

bool CReaderView::OnMouseWheel(int delta) {
  // A notch is 120; finer wheels add up to one. Turning away from the reader
  // goes back, as scrolling up does; each notch runs the verse command, so
  // the location bar and the saved place follow the text.
  constexpr int kNotch = 120;
  constexpr int kMostNotches = 24;  // one turn of the wheel is never more than two windows
  m_wheelDelta += std::clamp(delta, -kNotch * kMostNotches, kNotch * kMostNotches);
  int notches = m_wheelDelta / kNotch;
  m_wheelDelta -= notches * kNotch;
  if (!BibleOpen) {
    m_wheelDelta = 0;
    return true;
  }
  Move move = notches > 0 ? Move::PrevVerse : Move::NextVerse;
  for (int i = 0; i < std::abs(notches); ++i) {
    // At either end of the text the wheel stops quietly.
    if (!CanMove(move)) {
      m_wheelDelta = 0;
      break;
    }
    SendCommand(move == Move::PrevVerse ? ID_PREV_VERSE : ID_NEXT_VERSE);
  }
  return true;
}

void CReaderView::OnTimer(unsigned id) {
  if (id != 1) return;
  KillTimer(1);
  SetFocus();
}
