// The view's second pane: the second Bible chosen, opened and shown beside
// (or under) the open Bible's text, the switch and the divider.
#include <algorithm>
#include <cstdio>

#include "platform/codepage.h"
#include "platform/device.h"
#include "platform/registry.h"
#include "reader/app/reader_state.h"
#include "reader/app/text_utils.h"
#include "reader/db/bible_list.h"
#include "reader/db/second_bible.h"
#include "reader/db/text_db.h"
#include "reader/lang/script_kind.h"
#include "reader/refs/verse_ref.h"
#include "reader/shell/drawn_display.h"
#include "reader/shell/main_frame.h"
#include "reader/shell/reader_view.h"

namespace {

constexpr int kDividerWidth = 6;
constexpr int kLeastShare = 150;  // neither pane is dragged below this share (thousandths)

// The first entry whose title matches, ignoring case, wins. An empty title gives null, which
// EnsureSecondBible takes as no choice made.
const DatabaseEntry* EntryByTitle(DatabaseList& bibles, const std::wstring& title) {
  if (title.empty()) return nullptr;
  const std::string wanted = WideToUtf8(title);
  for (int i = 0; i < bibles.GetCount(); ++i) {
    const DatabaseEntry* entry = bibles.GetAt(i);
    if (SameNameIgnoringCase(WideToUtf8(entry->title), wanted)) return entry;
  }
  return nullptr;
}

// Paths are compared exactly, in the single-byte form in which the database names are kept. A null
// or empty path matches nothing.
const DatabaseEntry* EntryByPath(DatabaseList& bibles, const char* path) {
  if (!path || !path[0]) return nullptr;
  for (int i = 0; i < bibles.GetCount(); ++i) {
    const DatabaseEntry* entry = bibles.GetAt(i);
    if (WideToCp1252(entry->path) == path) return entry;
  }
  return nullptr;
}

}  // namespace

void CReaderView::LoadSecondPaneSettings() {
  m_secondOn = GetProfileInt("Settings", "SecondPane", 0) != 0;
  m_secondChoice = Cp1252ToWide(GetProfileString("Settings", "SecondBible", ""));
  // Clamped on reading too, so a stored 50 becomes 150 and 950 becomes 850; without a stored value
  // the room is halved.
  m_dividerShare = std::clamp(GetProfileInt("Settings", "SecondDivider", 500), kLeastShare, 1000 - kLeastShare);
}

void CReaderView::SetSecondPane(bool on) {
  m_secondOn = on;
  // The first pane becomes the active one, or taps and copying would still be meant for a pane
  // that is gone.
  if (!on) m_activePane = 0;
  WriteProfileInt("Settings", "SecondPane", on ? 1 : 0);
  if (!on) {
    // The lexicon goes back to the first control before the second is hidden, so that it does not
    // stay attached to a hidden window.
    m_lexicon.LexSetParent(&m_textControl);
    m_secondControl.ShowWindow(SW_HIDE);
    m_secondControl.SetWindowText(L"");
  }
  LayoutTextControl();
  if (BibleOpen) RefreshChapter();
}

// Only stores the title; EnsureSecondBible does the opening. The refresh is skipped when neither
// the pane nor a two-pane drawn page could show the change.
void CReaderView::SetSecondBibleChoice(const std::wstring& title) {
  m_secondChoice = title;
  WriteProfileString("Settings", "SecondBible", WideToCp1252(title).c_str());
  if (BibleOpen && (m_secondOn || DrawnDisplay.twoPanes)) RefreshChapter();
}

// Tries the chosen title, then the Bible open before in this run, then the one kept in the
// settings, then the first other Bible listed. A title chosen by name is taken even if it is the
// open Bible; the fallbacks must differ from currentDbName.
bool CReaderView::EnsureSecondBible() {
  DatabaseList& bibles = m_frame->Bibles();
  const DatabaseEntry* entry = EntryByTitle(bibles, m_secondChoice);
  if (!entry) {
    // The Bible open before this one: in this run, else in the last one.
    entry = EntryByPath(bibles, previousDbName);
    if (!entry || WideToCp1252(entry->path) == currentDbName) {
      entry = EntryByTitle(bibles, Cp1252ToWide(GetProfileString("Settings", "PreviousBible", "")));
    }
    // The settings may name the very Bible that is open now; dropping it lets the loop look for
    // another.
    if (entry && WideToCp1252(entry->path) == currentDbName) entry = nullptr;
    // Never read before: any other Bible.
    for (int i = 0; !entry && i < bibles.GetCount(); ++i) {
      if (WideToCp1252(bibles.GetAt(i)->path) != currentDbName) entry = bibles.GetAt(i);
    }
  }
  if (!entry) {
    // Closing here keeps SecondBibleOpen() from reporting a Bible that is no longer wanted.
    CloseSecondBible();
    return false;
  }
  const std::string path = WideToCp1252(entry->path);
  // The same file already open is kept, so repeated calls do not reopen it.
  if (SecondBibleOpen() && SecondBiblePath() == path) return true;
  return OpenSecondBible(path.c_str(), WideToCp1252(entry->displayName).c_str());
}

std::wstring CReaderView::SecondBibleShown() const {
  // twoPanes counts only while the drawn page is shown; otherwise m_secondOn decides.
  if (!BibleOpen || !(m_secondOn || (m_drawnShown && DrawnDisplay.twoPanes)) || !SecondBibleOpen()) return L"";
  return Cp1252ToWide(SecondBibleName());
}

bool CReaderView::SecondPaneActive() const {
  return m_activePane == 1 && SecondBibleOpen() && (m_secondOn || (m_drawnShown && DrawnDisplay.twoPanes));
}

bool CReaderView::PanesSideBySide() const {
  CRect r = GetClientRect();
  // 640 by 480 puts the panes side by side, 480 by 640 one under the other; a square view also
  // stacks them.
  return r.Width() > r.Height();
}

void CReaderView::SetDividerShare(int share) {
  m_dividerShare = std::clamp(share, kLeastShare, 1000 - kLeastShare);
  WriteProfileInt("Settings", "SecondDivider", m_dividerShare);
  // The drawn page has to be built again for the new share, while the two controls only need new
  // places.
  if (m_drawnShown && BibleOpen) RefreshChapter();
  else LayoutTextControl();
}

CRect CReaderView::DividerRect() const {
  if (!m_secondOn || m_drawnShown) return CRect();
  CRect first = m_textControl.GetWindowRect();
  CRect second = m_secondControl.GetWindowRect();
  // The divider is the gap between the two controls: a first pane ending at 300 and a second
  // starting at 306 give a strip 6 wide. With one pane or the drawn page the rectangle is empty.
  if (PanesSideBySide()) return CRect(first.right, first.top, second.left, first.bottom);
  return CRect(first.left, first.bottom, first.right, second.top);
}

void CReaderView::ShowSecondPane() {
  if (!m_secondOn || m_drawnShown) return;
  std::wstring text;
  if (SecondBibleOpen()) {
    // A line naming the second Bible and the place, as the first pane's
    // header does; taps on the pane count from after it.
    std::wstring location;
    const VerseRef first = SecondPaneFirst();
    if (first.book > 0) {
      char place[96];
      std::snprintf(place, sizeof place, "%s %d:%d", GetBookLongName(first.book), first.chapter, first.verse);
      location = L" -- " + Cp1252ToWide(place);
    }
    std::wstring header = L"     " + Cp1252ToWide(SecondBibleName()) + location + L"\r\n";
    // For "KJV" at John 3:16 this is 5 spaces + 3 + 4 for the dashes + 9 + 2 for the line break =
    // 23. It must follow each change to the header's form, or taps would land on the wrong word.
    m_secondHeaderLength = static_cast<int>(header.size());
    const std::string& body = SecondPaneText();
    // Only the body goes through the Greek mapping, and only for kind 2; the header is always
    // plain text.
    text = header + (SecondPaneScriptKind() == 2 ? GreekMapText(body.c_str()) : Cp1252ToWide(body));
  } else {
    text = L"     (no second Bible)";
  }
  // The pane's font follows its own text's script, as the first pane's does.
  const int kind = SecondBibleOpen() ? SecondPaneScriptKind() : 1;
  std::wstring face = L"Arial";
  int height = m_fontSize;
  if (kind == 3) {
    face = m_greekFace;
    GreekFontRegister(face);
  }
  // Kinds 2 and above use the Greek size, but only kind 3 changes the face, so kind 2 stays in
  // Arial.
  if (kind >= 2) height = readerState.GreekFontSize;
  CFont fresh;
  // A trial font is made first: if that fails, the control keeps the font it has, since
  // m_secondFont is deleted only after a success.
  if (fresh.CreateFont(height, 0, 0, 0, FW_NORMAL, false, false, false, DEFAULT_CHARSET, 0, 0, 0, 34, face)) {
    m_secondFont.DeleteObject();
    m_secondFont.CreateFont(height, 0, 0, 0, FW_NORMAL, false, false, false, DEFAULT_CHARSET, 0, 0, 0, 34, face);
    m_secondControl.SetFont(&m_secondFont, true);
  }
  m_secondControl.SetWindowText(text);
  m_secondControl.UpdateWindow();
}
