// The view's commands with their enabling rules, the keys, Back and the
// legacy bookmark list of the script.
#include <cstdio>
#include <cstring>

#include "platform/msgbox.h"
#include "platform/qt/app.h"
#include "reader/app/reader_state.h"
#include "reader/app/text_utils.h"
#include "reader/db/bible_list.h"
#include "reader/db/companion.h"
#include "reader/db/text_db.h"
#include "reader/db/verse_window.h"
#include "reader/dialogs/preference.h"
#include "reader/lang/lexicon.h"
#include "reader/lang/tagged_text.h"
#include "reader/nav/navigator_sheet.h"
#include "reader/nav/target.h"
#include "reader/nav/verse_list.h"
#include "reader/res/resource_ids.h"
#include "reader/script/script.h"
#include "reader/shell/drawn_display.h"
#include "reader/shell/main_frame.h"
#include "reader/shell/reader_view.h"

namespace {

void Beep() { MessageBeep(MB_ICONHAND); }

// The top verse of the last chapter of each canon range.
constexpr int kLastTopVerseFirstRange = 20;
constexpr int kLastTopVerseSecondRange = 24;

}  // namespace

bool CReaderView::ParsingWindowEnabled() const {
  return documentId == 12 || documentId == 16 || companionKind == 1 || companionKind == 2 ||
         readerState.ShowLexWindow != 0;
}

bool CReaderView::CanMove(Move move) const {
  if (!BibleOpen) return false;
  const int book = readerState.ShownBook;
  const int chapter = readerState.ShownChapter;
  const int verse = readerState.ShownVerse;
  const bool first = book < 67;
  const int low = first ? 1 : 67;
  const int high = first ? 66 : 84;
  const int lastTop = first ? kLastTopVerseFirstRange : kLastTopVerseSecondRange;
  switch (move) {
    case Move::PrevBook: return book > low;
    case Move::PrevChapter: return book > low || chapter > 1;
    case Move::PrevVerse: return book > low || chapter > 1 || verse > 1;
    case Move::NextBook: return book < high;
    case Move::NextChapter: return book < high || chapter < GetChapterCount(book);
    case Move::NextVerse: return book < high || chapter < GetChapterCount(book) || verse < lastTop;
  }
  return false;
}

void CReaderView::MoveAndRefresh(Move move) {
  if (!CanMove(move)) {
    Beep();
    return;
  }
  const TopPlace before = WindowTopPlace();
  switch (move) {
    case Move::PrevBook: GoToBookRelative(-1); break;
    case Move::PrevChapter: GoToChapterRelative(-1); break;
    case Move::PrevVerse: ScrollVerses(-1); break;
    case Move::NextVerse: ScrollVerses(1); break;
    case Move::NextChapter: GoToChapterRelative(1); break;
    case Move::NextBook: GoToBookRelative(1); break;
  }
  if (WindowTopPlace() == before) Beep();
  RefreshChapter();
}

void CReaderView::PageBack() {
  if (!CanMove(Move::PrevVerse)) {
    Beep();
    return;
  }
  const TopPlace before = WindowTopPlace();
  int count = CountVisibleVerses();
  m_textControl.ShowWindow(SW_HIDE);
  ScrollVerses(-count);
  if (WindowTopPlace() == before) Beep();
  RefreshChapter();
  if (!m_drawnShown) m_textControl.ShowWindow(SW_SHOW);
}

void CReaderView::PageForward() {
  if (!CanMove(Move::NextVerse)) {
    Beep();
    return;
  }
  const TopPlace before = WindowTopPlace();
  ScrollVerses(CountVisibleVerses());
  if (WindowTopPlace() == before) Beep();
  RefreshChapter();
}

void CReaderView::ToggleAndRefresh(int32_t& setting) {
  setting = setting ? 0 : 1;
  RefreshChapter();
}

bool CReaderView::RequireBible() {
  if (BibleOpen) return true;
  Beep();
  return false;
}

void CReaderView::GoBack(unsigned keyCode) {
  int slot = keyCode == 100 ? 3 : keyCode == 99 ? 2 : 1;
  VerseRef target = readerState.RecentRefs[slot];
  // An empty entry is no place: nothing to go back to.
  if (!BibleOpen || target.book == 0) {
    Beep();
    return;
  }
  readerState.CurrBook = target.book;
  readerState.CurrChapter = target.chapter;
  readerState.CurrVerse = target.verse;
  readerState.RecentRefs[slot] = VerseRef(readerState.ShownBook, readerState.ShownChapter, readerState.ShownVerse);
  readerState.refHasBook = 1;
  readerState.refHasChapter = 1;
  NormalizeTarget();
  GoToTarget();
  RefreshChapter();
}

bool CReaderView::OnCommand(unsigned id, unsigned code) {
  switch (id) {
    case ID_PREV_BOOK: MoveAndRefresh(Move::PrevBook); return true;
    case ID_PREV_CHAPTER: MoveAndRefresh(Move::PrevChapter); return true;
    case ID_PREV_VERSE: MoveAndRefresh(Move::PrevVerse); return true;
    case ID_NEXT_VERSE: MoveAndRefresh(Move::NextVerse); return true;
    case ID_NEXT_CHAPTER: MoveAndRefresh(Move::NextChapter); return true;
    case ID_NEXT_BOOK: MoveAndRefresh(Move::NextBook); return true;
    case ID_PAGE_BACK: PageBack(); return true;
    case ID_PAGE_FORWARD: PageForward(); return true;
    case ID_BACK: GoBack(0); return true;
    case ID_ADD_BOOKMARK:
      if (RequireBible()) {
        AddBookmark(VerseRef(readerState.ShownBook, readerState.ShownChapter, readerState.ShownVerse));
      }
      return true;
    case ID_PREFERENCES: {
      CPreference sheet;
      if (sheet.DoModal() == IDOK) {
        ApplyPreferences(sheet.m_display.Values());
        if (BibleOpen) RefreshChapter();
      }
      return true;
    }
    case ID_TOGGLE_STRONGS: ToggleAndRefresh(readerState.ShowStrongs); return true;
    case ID_PARSING_WINDOW:
      if (!ParsingWindowEnabled()) {
        Beep();
        return true;
      }
      m_lexicon.LexToggleVisible();
      RefreshChapter();
      return true;
    case ID_GREEK_FONT: ShowGreekFontSheet(); return true;
    case ID_EDIT_COPY:
      if (!m_textControl.Copy()) Beep();
      return true;
    case ID_BIBLE:
      m_frame->RefreshBibleList();
      FindOpenBibleAgain();
      OpenNavigator(CNavigator::kBiblePage);
      return true;
    case ID_VERSE_MINUS:
      // A Bible in the deuterocanonical order is chosen from the grid.
      if (RequireBible()) OpenNavigator(catholicOrder ? CNavigator::kVerseGridPage : CNavigator::kVerseChooserPage);
      return true;
    case ID_VERSE_PLUS:
      if (RequireBible()) OpenNavigator(CNavigator::kVerseGridPage);
      return true;
    case ID_BOOKMARKS:
      if (RequireBible()) OpenNavigator(CNavigator::kBookmarksPage);
      return true;
    case ID_FIND:
    case ID_FIND_BUTTON:
      if (RequireBible()) OpenNavigator(CNavigator::kFindPage);
      return true;
    case ID_FIND_NEXT:
    case ID_FIND_NEXT_BUTTON:
      if (RequireBible()) FindNextCommand(false);
      return true;
    case ID_SEARCH_RESULTS: ShowSearchResults(); return true;
    default: return false;
  }
}

bool CReaderView::OnUpdateCommand(CCmdUI* ui) {
  switch (ui->m_nID) {
    case ID_PREV_BOOK: ui->Enable(CanMove(Move::PrevBook)); return true;
    case ID_PREV_CHAPTER: ui->Enable(CanMove(Move::PrevChapter)); return true;
    case ID_PREV_VERSE:
    case ID_PAGE_BACK: ui->Enable(CanMove(Move::PrevVerse)); return true;
    case ID_NEXT_VERSE:
    case ID_PAGE_FORWARD: ui->Enable(CanMove(Move::NextVerse)); return true;
    case ID_NEXT_CHAPTER: ui->Enable(CanMove(Move::NextChapter)); return true;
    case ID_NEXT_BOOK: ui->Enable(CanMove(Move::NextBook)); return true;
    case ID_FIND:
    case ID_VERSE_MINUS:
    case ID_ADD_BOOKMARK:
    case ID_BOOKMARKS: ui->Enable(BibleOpen); return true;
    case ID_FIND_NEXT: ui->Enable(BibleOpen && LastFindFound); return true;
    case ID_GREEK_FONT: ui->Enable(m_kind == 2 || m_kind == 3); return true;
    case ID_PARSING_WINDOW: ui->Enable(ParsingWindowEnabled()); return true;
    case ID_TOGGLE_STRONGS: ui->Enable(companionKind == 1 || readerState.ShowStrongs); return true;
    case ID_EDIT_COPY: {
      int start = 0, end = 0;
      m_textControl.GetSel(start, end);
      ui->Enable(end > start);
      return true;
    }
    case ID_VERSE_PLUS:
    case ID_BIBLE:
    case ID_DAILY_READING:
    case ID_PREFERENCES:
    case ID_BACK:
    case ID_FIND_BUTTON:
    case ID_FIND_NEXT_BUTTON: ui->Enable(true); return true;
    default: return false;
  }
}

namespace {

// Keys that move the reader or redraw its text; with no Bible open they beep
// and change nothing.
bool KeyNeedsBible(unsigned code) {
  switch (code) {
    case 33: case 34: case 37: case 38: case 39: case 40:
    case 'A': case 'a': case 'E': case 'e': case 'H': case 'h': case 'K': case 'k':
    case 'N': case 'n': case 'P': case 'p': case 'S': case 's': case 'V': case 'u': case 'v':
    case 'W': case 'w': case 'r': case 134:
      return true;
    default:
      return false;
  }
}

// Codes of the table that name keys without text: the arrows, the page keys
// and the action key.
bool IsKeyWithoutText(unsigned code) { return (code >= 33 && code <= 40) || code == 134; }

}  // namespace

bool CReaderView::DispatchKey(unsigned code, KeySource source) {
  // The script's key bindings come first; a typed character reaches them as
  // the key it names.
  unsigned bindingCode = source == KeySource::Character ? KeyCodeOfCharacter(code) : code;
  if (bindingCode != 0 && RunKeyBinding(bindingCode)) return true;
  // The reader's own table: a key-down acts only as a key without text (F9
  // is not "x"), a character only as a letter ("!" is not Page Up).
  unsigned action = code;
  if (source == KeySource::KeyDown && !IsKeyWithoutText(code)) action = 0;
  if (source == KeySource::Character && IsKeyWithoutText(code)) action = 0;
  if (!BibleOpen && KeyNeedsBible(action)) {
    Beep();
    return true;
  }
  ClearSelectionState();
  switch (action) {
    case 33:
    case 38: PageBack(); break;
    case 34:
    case 40: PageForward(); break;
    case 37:
      ScrollVerses(-1);
      RefreshChapter();
      break;
    case 39:
      ScrollVerses(1);
      RefreshChapter();
      break;
    case 'A':
    case 'a':
      tagList.thirdSwitch = tagList.thirdSwitch ? 0 : 1;
      MarkFontDirty();
      if (BibleOpen) ReopenBible();
      RefreshChapter();
      break;
    case 'E':
    case 'e': GoBack(code); break;
    case 'H':
    case 'h':
      readerState.DrawFontMethod = readerState.DrawFontMethod ? 0 : 1;
      if (readerState.NewFeature == 0) {
        readerState.DrawFontMethod = 0;
        DrawnDisplay.twoPanes = false;
      }
      RefreshChapter();
      Invalidate();
      break;
    case 'K':
    case 'k':
      lexiconState.dictionaryBrowse = !lexiconState.dictionaryBrowse;
      RefreshChapter();
      break;
    case 'M':
    case 'm':
      DrawnDisplay.twoPanes = !DrawnDisplay.twoPanes;
      if (readerState.NewFeature == 0) {
        DrawnDisplay.twoPanes = false;
        readerState.DrawFontMethod = 0;
      }
      break;
    case 'N':
    case 'n':
      tagList.fourthSwitch = tagList.fourthSwitch ? 0 : 1;
      RefreshChapter();
      break;
    case 'P':
    case 'p': ToggleAndRefresh(readerState.ShowTags); break;
    case 'S':
    case 's': ToggleAndRefresh(readerState.ShowStrongs); break;
    case 'V':
    case 'u':
    case 'v': ToggleAndRefresh(readerState.Format); break;
    case 'W':
    case 'w':
    case 'r':
    case 134:
      m_lexicon.LexToggleVisible();
      RefreshChapter();
      break;
    case 'X':
    case 'x': PostQuitMessage(0); break;
    default: break;
  }
  return true;
}

void CReaderView::AddLegacyBookmark(const char* text) { AddLegacyBookmarkEntry(text); }

bool CReaderView::LegacyBookmarkText(int index, std::string* text) { return LegacyBookmarkEntryText(index, text); }
