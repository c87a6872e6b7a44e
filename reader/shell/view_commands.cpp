// The view's commands with their enabling rules, the keys, Back and the
// legacy bookmark list of the script.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <cwctype>

#include "platform/codepage.h"
#include "platform/msgbox.h"
#include "platform/qt/app.h"
#include "reader/app/reader_state.h"
#include "reader/app/text_utils.h"
#include "reader/db/bible_list.h"
#include "reader/db/companion.h"
#include "reader/db/second_bible.h"
#include "reader/db/text_db.h"
#include "reader/db/verse_window.h"
#include "reader/dialogs/preference.h"
#include "reader/lang/lexicon.h"
#include "reader/lang/tagged_text.h"
#include "reader/nav/navigator_sheet.h"
#include "reader/nav/target.h"
#include "reader/nav/verse_list.h"
#include "reader/refs/verse_ref.h"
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

// Both the menu state and the command itself ask this, so they refuse alike.
bool CReaderView::ParsingWindowEnabled() const {
  // A tagged second Bible has words to tap too.
  const int second = m_secondOn && SecondBibleOpen() ? SecondBibleDocumentId() : 0;
  // A nonzero ShowLexWindow is enough by itself, whatever Bible is open.
  return documentId == 12 || documentId == 16 || companionKind == 1 || companionKind == 2 ||
         readerState.ShowLexWindow != 0 || second == 12 || second == 16;
}

// Books fall into two closed ranges, 1 to 66 and 67 to 84, and no move is offered from one into
// the other. At book 67, chapter 1, verse 1, low is 67, so all three backward moves are refused
// although book 66 exists.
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
    // The last chapter of a range ends at its last top verse, not its last verse. In the last
    // chapter of book 66 the move is offered from verse 19 and refused from verse 20.
    case Move::NextVerse: return book < high || chapter < GetChapterCount(book) || verse < lastTop;
  }
  return false;
}

// Beeps in two cases: when CanMove refuses, and when the move was tried but left the top of the
// window where it was. CanMove judges by the numbers alone, so the second case shows only by
// comparing the place before and after.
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

// Scrolls back by as many verses as are in sight now. The text control is hidden while the window
// moves and is shown again only after the refresh; with the drawn page in use it stays hidden,
// since that page takes its place.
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
  // The count is that of the page being left: with 8 verses in sight and verse 5 at the top, verse
  // 13 comes to the top if the chapter is long enough.
  ScrollVerses(CountVisibleVerses());
  if (WindowTopPlace() == before) Beep();
  RefreshChapter();
}

// The setting is changed in place through the reference. Any nonzero value counts as on and
// becomes 0, so the result is 0 or 1.
void CReaderView::ToggleAndRefresh(int32_t& setting) {
  setting = setting ? 0 : 1;
  RefreshChapter();
}

// A guard for commands: on false the beep has been given and the caller has only to stop.
bool CReaderView::RequireBible() {
  if (BibleOpen) return true;
  Beep();
  return false;
}

void CReaderView::GoBack(unsigned keyCode) {
  // Code 100 picks slot 3 and 99 slot 2; everything else picks slot 1, including the 0 of the Back
  // command and the E key's 69 or 101.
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
  // The slot takes the place being left in exchange for the one taken out. This has to come before
  // GoToTarget, which changes the shown place.
  readerState.RecentRefs[slot] = VerseRef(readerState.ShownBook, readerState.ShownChapter, readerState.ShownVerse);
  readerState.refHasBook = 1;
  readerState.refHasChapter = 1;
  NormalizeTarget();
  GoToTarget();
  RefreshChapter();
}

// True means the id belongs to the view, even when the command was refused with a beep; false
// leaves it to others. Moves and most navigator pages check for an open Bible here as well,
// because some of their ids stay enabled in OnUpdateCommand.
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
      // Only OK applies the sheet's values; any other way out leaves the settings as they were.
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
      if (!ActiveControl().Copy()) Beep();
      return true;
    case ID_SECOND_BIBLE: SetSecondPane(!m_secondOn); return true;
    case ID_COPY_WITH_REFERENCE: {
      std::wstring text = TextWithReference();
      // Empty text means the request was refused, and the clipboard keeps what it had.
      if (text.empty()) Beep();
      else SetClipboardText(text);
      return true;
    }
    case ID_BIBLE:
      // No RequireBible here: this page is where a Bible is chosen, so it has to open without one.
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
      // With false a failed search only beeps; the box is kept for a search started from the find
      // page.
      if (RequireBible()) FindNextCommand(false);
      return true;
    case ID_SEARCH_RESULTS: ShowSearchResults(); return true;
    default: return false;
  }
}

// Sets the enabled state and returns true for the ids the view knows. Find and Find Next have two
// ids each: the plain one is greyed when it cannot work, while the button stays enabled and
// OnCommand answers it with a beep if no Bible is open.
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
    case ID_GO_TO_REFERENCE:
    case ID_COPY_WITH_REFERENCE:
    case ID_ADD_BOOKMARK:
    case ID_BOOKMARKS: ui->Enable(BibleOpen); return true;
    // Find Next is offered only after a search that found something. DispatchKey relies on this
    // state for F3.
    case ID_FIND_NEXT: ui->Enable(BibleOpen && LastFindFound); return true;
    case ID_GREEK_FONT: ui->Enable(m_kind == 2 || m_kind == 3); return true;
    case ID_PARSING_WINDOW: ui->Enable(ParsingWindowEnabled()); return true;
    // Stays enabled while the numbers are on, so they can be switched off even without a companion
    // of kind 1.
    case ID_TOGGLE_STRONGS: ui->Enable(companionKind == 1 || readerState.ShowStrongs); return true;
    case ID_EDIT_COPY: {
      int start = 0, end = 0;
      ActiveControl().GetSel(start, end);
      ui->Enable(end > start);
      return true;
    }
    case ID_SECOND_BIBLE:
      ui->Enable(true);
      ui->SetCheck(m_secondOn);
      return true;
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
  // Of the keys DispatchKey acts on, only M and X are left out: they work with no Bible open.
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

constexpr unsigned kFindNextKey = VK_F1 + 2;  // F3

// Codes of the table that name keys without text: the arrows, the page keys
// and the action key.
bool IsKeyWithoutText(unsigned code) { return (code >= 33 && code <= 40) || code == 134; }

}  // namespace

// Tries the script's bindings, then F3, then the reader's own table, and stops at the first that
// takes the key. It returns true on every path, so a key without any action is used up too.
bool CReaderView::DispatchKey(unsigned code, KeySource source) {
  // The script's key bindings come first; a typed character reaches them as
  // the key it names.
  unsigned bindingCode = source == KeySource::Character ? KeyCodeOfCharacter(code) : code;
  if (bindingCode != 0 && RunKeyBinding(bindingCode)) return true;
  // The reader's own table: a key-down acts only as a key without text (F9
  // is not "x"), a character only as a letter ("!" is not Page Up).
  if (source == KeySource::KeyDown && code == kFindNextKey) {
    // F3, the desktop's Find Next, when no binding took it; refused (a beep)
    // while Find Next is not offered.
    CCmdUI ui(ID_FIND_NEXT);
    m_frame->OnCmdMsg(ID_FIND_NEXT, 0, &ui);
    if (ui.m_handled && !ui.m_enabled) Beep();
    else m_frame->SendCommand(ID_FIND_NEXT);
    return true;
  }
  unsigned action = code;
  // Key codes and characters share numbers, so each source keeps only its own half of the table.
  // Pressing A gives key-down 65, which becomes 0 here; the character that follows does the work.
  // A typed "(" is 40, the down arrow's code, and is dropped by the next line.
  if (source == KeySource::KeyDown && !IsKeyWithoutText(code)) action = 0;
  if (source == KeySource::Character && IsKeyWithoutText(code)) action = 0;
  if (!BibleOpen && KeyNeedsBible(action)) {
    Beep();
    return true;
  }
  // Comes after the refusal above, so a key that only beeps leaves the selection alone.
  ClearSelectionState();
  switch (action) {
    case 33:
    case 38: PageBack(); break;
    case 34:
    case 40: PageForward(); break;
    case 37:
      // The side arrows move one verse without asking CanMove or comparing places, so no beep is
      // given here at either end.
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
      // This switch needs the font marked and the Bible reopened before the redraw; the one under
      // N needs the redraw alone.
      MarkFontDirty();
      if (BibleOpen) ReopenBible();
      RefreshChapter();
      break;
    case 'E':
    case 'e': GoBack(code); break;
    case 'H':
    case 'h':
      readerState.DrawFontMethod = readerState.DrawFontMethod ? 0 : 1;
      // With NewFeature at 0 both drawing switches are forced off, whatever the toggle above has
      // just set. The M key keeps the same rule.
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
      // Only the flag changes; nothing is redrawn here.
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

namespace {

// How the parse took a typed text: 1 a reference, 0 an unknown book name
// (the parse has shown its box), -1 no book name found at all (no box).
int ParseTyped(const std::string& text, WholeReference* ref) {
  *ref = WholeReference{1, 1, 1};
  // Set before the parse because it also carries the answer: if the parse fails and the flag still
  // stands, no book name was found; if it was cleared, the name was unknown.
  readerState.refHasBook = 1;
  if (ParseReference(text.c_str(), *ref)) return 1;
  return readerState.refHasBook ? -1 : 0;
}

}  // namespace

// Trims the text, parses it, tries a bare book name again with chapter 1, then sets the target and
// goes there. False means nothing was opened; blank input counts as success and moves nothing.
bool CReaderView::GoToTypedReference(const std::wstring& typed) {
  if (!RequireBible()) return false;
  std::string text = WideToCp1252(typed);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.pop_back();
  size_t lead = text.find_first_not_of(" \t");
  text.erase(0, lead == std::string::npos ? text.size() : lead);
  if (text.empty()) return true;  // nothing asked: the place stays

  // Parsing overwrites these flags, so they are kept and put back if the text turns out to be no
  // reference.
  const int32_t hadBook = readerState.refHasBook, hadChapter = readerState.refHasChapter,
                hadVerse = readerState.refHasVerse;
  WholeReference ref;
  int parsed = ParseTyped(text, &ref);
  if (parsed < 0) {
    // No number ends the name ("Romans", "1 John"): a book name alone opens
    // its first chapter; anything else names no book.
    std::string squeezed;
    // The name is matched without its spaces: "1 John" is looked up as "1John", and if that is a
    // book, "1 John 1" is parsed.
    for (char c : text) {
      if (c != ' ') squeezed += c;
    }
    if (MatchBookName(squeezed.c_str()) != 0) parsed = ParseTyped(text + " 1", &ref);
    // Only -1 gets a box here. At 0 the parse has shown its own, and a second would repeat it.
    if (parsed < 0) {
      MessageBox(Cp1252ToWide("Cannot determine the book name from " + text), L"Oops...", MB_OK);
      parsed = 0;
    }
  }
  if (parsed != 1) {
    readerState.refHasBook = hadBook;
    readerState.refHasChapter = hadChapter;
    readerState.refHasVerse = hadVerse;
    return false;
  }
  std::string asParsed = text;
  // text never received the " 1" of the second parse. "Romans" has no digit and becomes "Romans
  // 1"; "1 John" has one, stays as it is, and may be refused by SetTargetFromText, which leads to
  // the branch below.
  if (!HasDigit(text.c_str())) asParsed += " 1";
  if (!SetTargetFromText(asParsed.c_str())) {
    // Taken by the parse though not by the find page's rules ("1 John"):
    // the target is what the parse read, as SetTargetFromText sets it.
    ResetTargetFlags();
    readerState.refHasBook = readerState.refHasChapter = readerState.refHasVerse = 1;
    readerState.CurrBook = ref.book;
    readerState.CurrChapter = ref.chapter;
    readerState.CurrVerse = ref.verse;
  }
  ClearSelectionState();
  GoToTarget();
  RefreshChapter();
  return true;
}

namespace {

// The slot that shows the composed text's character at offset; past the
// window's verses (the end-of-text notice), the last verse shown.
int SlotAtOffset(int offset) {
  int slot = 0, within = 0;
  // A selection that begins in the header gives a negative offset, which counts as the start of
  // the first verse: start 5 under a header of 20 is -15, taken as 0.
  if (SlotAtTextOffset(std::max(0, offset), &slot, &within)) return slot;
  for (int i = kWindowSlots - 1; i >= 0; --i) {
    if (verseWindow.slots[i].appendedLength > 0) return i;
  }
  return 0;
}

std::string RangeText(const VerseRef& first, const VerseRef& last) {
  // The second half names only what differs from the first: "Romans 8:1-3" within a chapter,
  // "Romans 8:38-9:2" across chapters, and both book names across books. Equal ends give a single
  // reference.
  char text[160];
  const char* firstName = GetBookLongName(first.book);
  if (first == last) {
    std::snprintf(text, sizeof text, "%s %d:%d", firstName, first.chapter, first.verse);
  } else if (first.book != last.book) {
    std::snprintf(text, sizeof text, "%s %d:%d-%s %d:%d", firstName, first.chapter, first.verse,
                  GetBookLongName(last.book), last.chapter, last.verse);
  } else if (first.chapter != last.chapter) {
    std::snprintf(text, sizeof text, "%s %d:%d-%d:%d", firstName, first.chapter, first.verse, last.chapter,
                  last.verse);
  } else {
    std::snprintf(text, sizeof text, "%s %d:%d-%d", firstName, first.chapter, first.verse, last.verse);
  }
  return text;
}

bool IsBlank(wchar_t c) { return c == L' ' || c == L'\r' || c == L'\n' || c == L'\t'; }

}  // namespace

std::wstring CReaderView::TextWithReference() {
  // The empty result is the sign of refusal, given with no Bible open or while a search is on.
  if (!BibleOpen || readerState.InSearchFind) return {};
  if (m_activePane == 1 && m_secondOn && SecondBibleOpen() && !m_drawnShown) {
    // The second pane's verses, named by the second Bible.
    ReadingContextScope scope(SecondBibleContext());
    // The scope must last through this call, because the slots read there have to be the second
    // Bible's and not the open one's.
    return PaneTextWithReference(m_secondControl, m_secondHeaderLength, Cp1252ToWide(SecondBibleName()));
  }
  return PaneTextWithReference(m_textControl, m_headerLength, m_frame->LocationBar().m_displayName);
}

// Builds the reference line, the Bible's name in brackets and the text below it. Positions in the
// control count the header, while the slots count from the first verse, so paneHeader is added or
// taken off whenever one is turned into the other.
std::wstring CReaderView::PaneTextWithReference(CEdit& control, int paneHeader, const std::wstring& bible) {
  std::wstring shown;
  int start = 0, end = 0;
  if (m_drawnShown) {
    // The drawn page has no selection: its text is the composed text.
    shown = Cp1252ToWide(readerState.ChapterText);
  } else {
    shown = control.GetWindowText();
    control.GetSel(start, end);
  }
  const int header = m_drawnShown ? 0 : paneHeader;
  // end is held at or above start and both within the text, so the loops and the substr below
  // cannot run outside it.
  start = std::clamp(start, 0, static_cast<int>(shown.size()));
  end = std::clamp(end, start, static_cast<int>(shown.size()));
  while (start < end && IsBlank(shown[static_cast<size_t>(start)])) ++start;
  while (end > start && IsBlank(shown[static_cast<size_t>(end - 1)])) --end;

  int firstSlot = 0, lastSlot = 0;
  // Blanks were trimmed from both ends, so a selection of nothing but blanks is treated as no
  // selection.
  if (end > start) {
    firstSlot = SlotAtOffset(start - header);
    // end lies one past the last character. Using it directly would name the following verse when
    // the selection stops exactly at a verse's end.
    lastSlot = SlotAtOffset(end - 1 - header);
  } else {
    // Nothing selected: the verse at the top of the window, its label left
    // to the reference line.
    while (firstSlot < kWindowSlots - 1 && verseWindow.slots[firstSlot].appendedLength == 0) ++firstSlot;
    lastSlot = firstSlot;
    start = header;
    for (int i = 0; i < firstSlot; ++i) start += verseWindow.slots[i].appendedLength;
    // The slot lengths come from the composed text, so the end is held to what the control really
    // shows.
    end = std::min(start + verseWindow.slots[firstSlot].appendedLength, static_cast<int>(shown.size()));
    start = std::min(start, end);
    while (end > start && IsBlank(shown[static_cast<size_t>(end - 1)])) --end;
    int label = start;
    while (label < end && (std::iswdigit(shown[static_cast<size_t>(label)]) || shown[static_cast<size_t>(label)] == L':')) {
      ++label;
    }
    // The label is dropped only when digits or colons are followed by a space and more text: for
    // "3:16 For", label stops at 4 and start moves on by 5. A number that runs straight into other
    // characters stays.
    if (label > start && label < end && shown[static_cast<size_t>(label)] == L' ') start = label + 1;
  }
  std::wstring text = shown.substr(static_cast<size_t>(start), static_cast<size_t>(end - start));
  // The clipboard of this computer takes line feeds.
  for (size_t at = text.find(L"\r\n"); at != std::wstring::npos; at = text.find(L"\r\n", at)) text.erase(at, 1);

  // The reference comes from whole slots, so part of a verse is still named by its full verse
  // number.
  std::wstring reference = Cp1252ToWide(RangeText(SlotReference(verseWindow.slots[firstSlot]),
                                                   SlotReference(verseWindow.slots[lastSlot])));
  if (!bible.empty()) reference += L" (" + bible + L")";
  // The line feed is there even if the text is empty, so a result from here is never mistaken for
  // a refusal.
  return reference + L"\n" + text;
}

void CReaderView::AddLegacyBookmark(const char* text) { AddLegacyBookmarkEntry(text); }

bool CReaderView::LegacyBookmarkText(int index, std::string* text) { return LegacyBookmarkEntryText(index, text); }
