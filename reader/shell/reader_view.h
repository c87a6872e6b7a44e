// CReaderView: the text view of the main frame. It opens the chosen Bible,
// shows the verse window (in its edit control, or drawn right to left for
// Hebrew), saves the reading position at every refresh, and runs the view's
// commands, keys and taps.
#pragma once

#include <string>

#include "platform/qt/controls.h"
#include "reader/app/start_settings.h"
#include "reader/refs/verse_ref.h"
#include "reader/shell/font_edit_view.h"
#include "reader/shell/lexicon_window.h"

class CMainFrame;
class CNavigator;
class CWinApp;
class DatabaseEntry;

class CReaderView;

// The view's text control: a tap on a tagged word goes to the lexicon window
// and, when a word was found, the word is selected 150 ms later (timer 1);
// the press itself gets the control's own handling.
class CReaderTextControl : public CEdit {
 public:
  // pane: 0 the open Bible's text, 1 the second Bible's.
  explicit CReaderTextControl(CReaderView* view, int pane = 0) : m_view(view), m_pane(pane) {}
  void OnLButtonDown(CPoint point) override;
  void OnLButtonUp(CPoint point) override;
  void OnTimer(unsigned id) override;
  // Keys always reach the view: whatever gives this control the focus (a
  // tap, a window coming back to the front, a sheet closing), the view takes
  // it back. A drag still selects text for copying.
  void OnSetFocus() override;

 private:
  CReaderView* m_view;
  int m_pane;
  int m_selStart = -1, m_selEnd = -1;
};

class CReaderView : public CFontEditView {
 public:
  CReaderView();
  ~CReaderView() override;

  // Creates the view window in the frame, its text control (id 2000), applies
  // the display preferences and the Greek font choice, and wires the core's
  // calls into the windows.
  bool CreateView(CMainFrame* frame, const CRect& rect, unsigned id);

  // Start-up and Bible selection.
  void RestoreLastReading(CWinApp* app);
  void SaveReadingSettings(CWinApp* app);
  bool SelectBible(int index);
  int SelectBibleByName(const std::wstring& title);
  void OpenBibleEntry(const DatabaseEntry& entry);
  DatabaseEntry* GetSelectedBible() const;
  bool HasSelectedBible() const;
  // After the Bibles are listed again, BibleIndex names the open Bible's
  // entry (found by its path), or none when its file is gone.
  void FindOpenBibleAgain();
  void ApplyPreferences(const DisplayPreferences& preferences);

  // Chapter display.
  int RefreshChapter();
  std::wstring GetChapterText();
  void LayoutTextControl();
  int CountVisibleVerses();

  // Commands and keys.
  bool OnCommand(unsigned id, unsigned code) override;
  bool OnUpdateCommand(CCmdUI* ui) override;
  // Where a key's code comes from. A key-down names a key, a character
  // message a typed character, and the same number stands for different
  // keys in the two (F9 and "x" are both 120, Page Up and "!" both 33): a
  // key-down acts only as a key without text (arrows, pages, the action key,
  // function keys for the script), a character only as a typed letter. Any
  // takes the code in both senses.
  enum class KeySource { Any, KeyDown, Character };
  bool DispatchKey(unsigned code, KeySource source = KeySource::Any);
  // The script's binding for the key, when it has one; the view shows where
  // the line took it.
  bool RunKeyBinding(unsigned code);
  // Takes the script's font settings into the view's own copies.
  void ApplyScriptSettings();
  void GoBack(unsigned keyCode);
  // Shows the navigator and acts on the page it closed on (and on the Bible
  // chosen on its Bible page, whichever page that was).
  void RunNavigator(CNavigator& navigator);
  // Find Next as the view runs it: shows the hit selected in the text, or,
  // when nothing (or nothing inside the search range) is found, stays where
  // it was and beeps, or with report shows "Requested text not found.".
  void FindNextCommand(bool report);
  // How long a Find Next runs before the title shows the book it is looking
  // in ("looking in: Psalms"); a quicker one leaves the title alone.
  static int SearchTitleDelayMs;
  // The search results sheet (command 2141).
  void ShowSearchResults();
  // Goes to a reference typed in the location bar ("rom 8:28"; a book name
  // alone is its first chapter), through the reader's parse and go-to. False
  // when the text names no book: the parse's "Oops..." box has been shown
  // and the window stays where it was.
  bool GoToTypedReference(const std::wstring& text);
  // "John 3:16-18 (KJV)", a line break, then the selected text, or the
  // window's top verse when nothing is selected; "" with no Bible open.
  std::wstring TextWithReference();
  void AddLegacyBookmark(const char* text);
  // Entry index formatted "Gen 1:1"; false for an empty or unknown entry.
  bool LegacyBookmarkText(int index, std::string* text);

  // Movement rules of the six movement commands (Part of the toolbar).
  enum class Move { PrevBook, PrevChapter, PrevVerse, NextVerse, NextChapter, NextBook };
  bool CanMove(Move move) const;
  // "Parsing Window (w)": a tagged Bible, a companion, or the panel shown.
  bool ParsingWindowEnabled() const;

  CEdit& TextControl() { return m_textControl; }
  CMainFrame* Frame() const { return m_frame; }
  int HeaderLengthShown() const { return m_headerLength; }
  bool DictionaryBrowse() const;
  CLexiconWindow& Lexicon() { return m_lexicon; }
  // Taps: on the text (source 1, text control coordinates), inside the
  // lexicon panel (source 2); a release ends a drag of the panel's edge.
  int TapText(CPoint point, int* selStart, int* selEnd, int pane = 0);
  void TapInPanel(CPoint point);
  void ShowGreekFontSheet();
  bool DrawnPathShown() const { return m_drawnShown; }

  // The second pane: the same verses read from a second Bible, beside the
  // text when the view is wider than tall, under it otherwise. The switch
  // ("SecondPane") and the choice ("SecondBible", empty for the Bible open
  // before) are kept in the settings.
  bool SecondPaneOn() const { return m_secondOn; }
  void SetSecondPane(bool on);
  // The chosen second Bible's title; empty: the Bible open before.
  const std::wstring& SecondBibleChoice() const { return m_secondChoice; }
  void SetSecondBibleChoice(const std::wstring& title);
  // The second Bible's display name while the pane shows it, else empty.
  std::wstring SecondBibleShown() const;
  CEdit& SecondControl() { return m_secondControl; }
  // The pane the user works in: 0 the first, 1 the second (after a click in it).
  int ActivePane() const { return m_activePane; }
  // The second pane (or the drawn page's lower pane) is the one worked in:
  // taps, the lexicon, copy and Find act on the second Bible.
  bool SecondPaneActive() const;
  CEdit& ActiveControl() { return m_activePane == 1 && m_secondOn ? m_secondControl : m_textControl; }
  bool PanesSideBySide() const;
  // The divider's place: thousandths of the room given to the first pane.
  int DividerShare() const { return m_dividerShare; }
  void SetDividerShare(int share);
  CRect DividerRect() const;
  const std::wstring& DrawnTitle() const { return m_drawnTitle; }

  int BibleIndex = -1;
  bool BibleOpen = false;
  bool LastFindFound = false;
  int TextMargin = 6;
  bool ViewAtEndOfText = false;

 protected:
  void OnSize(int width, int height) override;
  void OnKeyDown(unsigned virtualKey) override { DispatchKey(virtualKey, KeySource::KeyDown); }
  void OnChar(unsigned character) override { DispatchKey(character, KeySource::Character); }
  void OnLButtonDown(CPoint point) override;
  void OnLButtonUp(CPoint point) override;
  void OnKillFocus(CWnd* newFocus) override;
  void OnTimer(unsigned id) override;
  // One notch of the wheel moves one verse, as the verse commands do.
  bool OnMouseWheel(int delta) override;

 private:
  void ClearSelectionState();
  void MoveAndRefresh(Move move);
  void PageBack();
  void PageForward();
  void ToggleAndRefresh(int32_t& setting);
  bool RequireBible();
  void OpenNavigator(int page);
  // The search from the find page's OK on a Bible read line by line.
  void RunFind();
  // A word-index search found nothing: said so, nothing moved.
  void SayNoIndexedHit();
  // Find and Find Next in the second pane's Bible: both panes go to the hit,
  // which is selected in the second pane. fromPane: the search reads on from
  // the pane's first verse (not from where Find left the second Bible).
  void RunFindInSecondBible();
  void SecondFindNextCommand(bool report, bool fromPane);
  void SelectFindHitInSecondPane();
  int RefreshDrawnPath();
  // Opens the second Bible the choice names (or the one open before) when it
  // is not the one open as second; false when there is none to show.
  bool EnsureSecondBible();
  void ShowSecondPane();
  void LoadSecondPaneSettings();
  std::wstring PaneTextWithReference(CEdit& control, int header, const std::wstring& bible);
  std::wstring BuildDrawnTitle();
  // A tap on the drawn page: the word drawn there, in the pane it stands in;
  // 1 when the lexicon took it.
  int TapDrawnPage(CPoint point);
  void PlacePanelOnDrawnPage();

  CMainFrame* m_frame = nullptr;
  CReaderTextControl m_textControl{this};
  CLexiconWindow m_lexicon;
  int m_headerLength = 0;
  int m_tapSelStart = -1, m_tapSelEnd = -1;
  bool m_drawnShown = false;
  bool m_drawnTitleBuilt = false;
  bool m_narrowView = false;
  std::wstring m_drawnTitle;
  bool m_refreshing = false;
  // The open Bible's title and display name, kept when its entry is gone
  // from a new listing of the Bibles.
  std::wstring m_openTitle;
  std::wstring m_openDisplayName;
  int m_wheelDelta = 0;  // wheel turns short of a notch, added up
  CReaderTextControl m_secondControl{this, 1};
  bool m_secondOn = false;
  std::wstring m_secondChoice;
  int m_activePane = 0;
  int m_dividerShare = 500;
  bool m_draggingDivider = false;
  CFont m_secondFont;
  int m_secondHeaderLength = 0;  // the second pane's heading line, before its verses
};
