// The view's commands, their enabling rules, keys, Back, the header line with
// a search hit, bookmarks, copy and help, driven through the real windows.
#include <algorithm>

#include "gui_fixture.h"
#include "platform/codepage.h"
#include "platform/registry.h"
#include "reader/app/reader_state.h"
#include "reader/app/text_utils.h"
#include "reader/db/verse_window.h"
#include "reader/nav/verse_list.h"
#include "reader/res/resource_ids.h"

namespace {

using Move = CReaderView::Move;

// Asks the view for a command's enabling rule without running the command: handing over a CCmdUI
// makes OnCmdMsg fill in the state only. The expectation inside fails when nothing answers for the
// id, so a command that lost its rule is reported as that and not merely as a wrong state.
bool Enabled(CReaderView& view, unsigned id) {
  CCmdUI ui(id);
  EXPECT_TRUE(view.OnCmdMsg(id, 0, &ui)) << "no enabling rule for " << id;
  return ui.m_enabled;
}

}  // namespace

// Starts the program at a chosen place with one small Bible, so that each test begins from a known
// book, chapter and verse.
class ViewTest : public GuiTest {
 protected:
  // The chapters are pairs of book and chapter to put into the test Bible. The settings have to be
  // written before Start, which opens the Bible at the saved place. An ASSERT that fails in here
  // leaves only this helper, not the test that called it.
  void StartAt(int book, int chapter, int verse, const std::vector<std::pair<int, int>>& chapters) {
    AddChaptersBible("KjvBible.pdb", chapters);
    SetSetting("Book", book);
    SetSetting("Chapter", chapter);
    SetSetting("Verse", verse);
    ASSERT_TRUE(Start());
    ASSERT_TRUE(View().BibleOpen);
  }
};

// The books form two separate ranges, 1 to 66 and 67 to 84, and no movement crosses from one to
// the other: Revelation 22:20 has nothing after it although book 67 exists, and Tobit 1:1 has
// nothing before it. Only Genesis 1 is in the test Bible, so the answers for the other places rest
// on the shown place and not on loaded text.
TEST_F(ViewTest, MovementRulesAtTheEdgesOfBothCanonRanges) {
  StartAt(1, 1, 1, {{1, 1}});
  struct Case {
    const char* name;
    int book, chapter, verse;
    bool prevBook, prevChapter, prevVerse, nextVerse, nextChapter, nextBook;
  };
  // The previous and next rules differ by unit near an edge. At Genesis 2:1 there is a chapter and
  // a verse before, but no book; at Revelation 22:19 one verse is left, but no chapter or book.
  const Case kCases[] = {
      {"Genesis 1:1", 1, 1, 1, false, false, false, true, true, true},
      {"Genesis 1:2", 1, 1, 2, false, false, true, true, true, true},
      {"Genesis 2:1", 1, 2, 1, false, true, true, true, true, true},
      {"Exodus 1:1", 2, 1, 1, true, true, true, true, true, true},
      {"Revelation 22:19", 66, 22, 19, true, true, true, true, false, false},
      {"Revelation 22:20", 66, 22, 20, true, true, true, false, false, false},
      {"Revelation 21:20", 66, 21, 20, true, true, true, true, true, false},
      {"Tobit 1:1", 67, 1, 1, false, false, false, true, true, true},
      {"Tobit 1:2", 67, 1, 2, false, false, true, true, true, true},
      {"Judith 1:1", 68, 1, 1, true, true, true, true, true, true},
      {"4 Maccabees 18:23", 84, 18, 23, true, true, true, true, false, false},
      {"4 Maccabees 18:24", 84, 18, 24, true, true, true, false, false, false},
  };
  // The shown place is set directly, with no refresh between cases, because the rules read it anew
  // each time they are asked.
  for (const Case& c : kCases) {
    readerState.ShownBook = c.book;
    readerState.ShownChapter = c.chapter;
    readerState.ShownVerse = c.verse;
    EXPECT_EQ(Enabled(View(), ID_PREV_BOOK), c.prevBook) << c.name;
    EXPECT_EQ(Enabled(View(), ID_PREV_CHAPTER), c.prevChapter) << c.name;
    EXPECT_EQ(Enabled(View(), ID_PREV_VERSE), c.prevVerse) << c.name;
    // Paging shares the verse rule in both directions: a page can be turned exactly when a single
    // verse can be moved.
    EXPECT_EQ(Enabled(View(), ID_PAGE_BACK), c.prevVerse) << c.name;
    EXPECT_EQ(Enabled(View(), ID_NEXT_VERSE), c.nextVerse) << c.name;
    EXPECT_EQ(Enabled(View(), ID_PAGE_FORWARD), c.nextVerse) << c.name;
    EXPECT_EQ(Enabled(View(), ID_NEXT_CHAPTER), c.nextChapter) << c.name;
    EXPECT_EQ(Enabled(View(), ID_NEXT_BOOK), c.nextBook) << c.name;
  }
  // The last case left the place at 84 18:24, where the previous book and verse are enabled. Their
  // turning off here therefore comes from the closed Bible alone.
  View().BibleOpen = false;
  for (unsigned id : std::initializer_list<unsigned>{ID_PREV_BOOK, ID_PREV_VERSE, ID_NEXT_VERSE, ID_NEXT_BOOK}) EXPECT_FALSE(Enabled(View(), id));
}

// Follows a command from the bar to the shown place and back to the state of the buttons. The bar
// shows the state of the last idle, while the command itself asks its rule again when it runs.
TEST_F(ViewTest, ToolbarFollowsTheRulesAndARefusedMoveBeeps) {
  StartAt(1, 1, 1, {{1, 1}, {1, 2}});
  CCeCommandBar& bar = Frame().CommandBar();
  ASSERT_EQ(bar.GetButtonCount(), 9);
  // The numbers are written out instead of the ID names, so a changed ID value fails here as well
  // as a changed order.
  const unsigned kOrder[] = {2129, 2127, 2125, 2126, 2128, 2130, 2867, 2868, 2869};
  for (int i = 0; i < 9; ++i) EXPECT_EQ(bar.GetButtonCommand(i), kOrder[i]);
  EXPECT_FALSE(bar.IsButtonEnabled(ID_PREV_VERSE));
  EXPECT_FALSE(bar.IsButtonEnabled(ID_PREV_BOOK));
  EXPECT_TRUE(bar.IsButtonEnabled(ID_NEXT_VERSE));
  // Back is enabled from the start, before any move has been made.
  EXPECT_TRUE(bar.IsButtonEnabled(ID_BACK));

  Command(ID_PREV_VERSE);  // refused: the rule is tested again when it runs
  EXPECT_EQ(Beeps(), 1);
  EXPECT_EQ(readerState.ShownVerse, 1);

  ASSERT_TRUE(bar.ClickButton(ID_NEXT_VERSE));
  EXPECT_EQ(readerState.ShownVerse, 2);
  // The bar is brought up to date only at idle, so the previous-verse button could not yet be
  // expected to be on straight after the click.
  Pump();
  EXPECT_TRUE(bar.IsButtonEnabled(ID_PREV_VERSE));
  bar.ClickButton(ID_NEXT_CHAPTER);
  EXPECT_EQ(readerState.ShownChapter, 2);
  EXPECT_EQ(LocationButtonText(), L"KjvBible - Genesis 2:1");
  Pump();  // the buttons' enabling follows at the next idle
  bar.ClickButton(ID_PREV_CHAPTER);
  EXPECT_EQ(readerState.ShownChapter, 1);
  // The chapter before is entered at its first verse, not at verse 2, where the reader had been
  // when leaving it.
  EXPECT_EQ(readerState.ShownVerse, 1);
}

// Left and Right move by a verse; Up and Page Up turn back a page, and Page Down turns one on. The
// page size is whatever fits in the window, so the test measures it instead of assuming a number.
TEST_F(ViewTest, ArrowKeysScrollAndPageKeysPageByVisibleVerses) {
  StartAt(1, 1, 1, {{1, 1}, {1, 2}});
  Key(VK_RIGHT);
  EXPECT_EQ(readerState.ShownVerse, 2);
  Key(VK_LEFT);
  EXPECT_EQ(readerState.ShownVerse, 1);
  // Must be counted before the page is turned, since the count belongs to the text now in the
  // window. With 5 verses visible from verse 1, the next page would start at verse 6.
  int visible = View().CountVisibleVerses();
  EXPECT_GE(visible, 1);
  Key(VK_NEXT);
  EXPECT_EQ(readerState.ShownVerse, 1 + visible);
  Key(VK_UP);
  EXPECT_EQ(readerState.ShownVerse, 1);
  EXPECT_TRUE(View().TextControl().IsWindowVisible()) << "page back shows the control again";
  Key(VK_PRIOR);  // refused at Genesis 1:1
  EXPECT_EQ(Beeps(), 1);
}

// The wheel moves the shown verse instead of scrolling the edit control. Windows counts 120 for
// one notch, and a negative turn goes on through the text.
TEST_F(ViewTest, WheelMovesOneVerseANotchAndTheShownAndSavedPlaceFollow) {
  StartAt(1, 1, 30, {{1, 1}, {1, 2}});
  CEdit& text = View().TextControl();
  SendMouseWheel(&text, -120);  // turned toward the reader: on
  EXPECT_EQ(readerState.ShownVerse, 31);
  EXPECT_EQ(LocationButtonText(), L"KjvBible - Genesis 1:31");
  // The place is already saved after this one notch, with no need to close the program first.
  EXPECT_EQ(GetProfileInt("Settings", "Verse", -1), 31);
  // rfind with position 0 tests for a prefix: the control's text has to begin with verse 31, the
  // shown verse, which is why its first visible line can stay 0.
  EXPECT_EQ(ControlText().rfind(L"31 Verse 1.1.31 ", 0), 0u) << "what is seen starts at the shown verse";
  EXPECT_EQ(text.GetFirstVisibleLine(), 0) << "the text itself is not scrolled";
  SendMouseWheel(&text, -120);  // on into the next chapter
  EXPECT_EQ(LocationButtonText(), L"KjvBible - Genesis 2:1");
  EXPECT_EQ(GetProfileInt("Settings", "Chapter", -1), 2);

  // A fine wheel: turns short of a notch add up to one.
  SendMouseWheel(&text, 40);
  // 40 + 40 is 80, still short of 120, so the place stays in chapter 2; the third 40 completes the
  // notch and goes back one verse, to Genesis 1:31.
  SendMouseWheel(&text, 40);
  EXPECT_EQ(readerState.ShownChapter, 2);
  SendMouseWheel(&text, 40);
  EXPECT_EQ(LocationButtonText(), L"KjvBible - Genesis 1:31");
  // 240 is 2 * 120, so one message goes back from verse 31 to verse 29.
  SendMouseWheel(&text, 240);  // two notches in one turn
  EXPECT_EQ(readerState.ShownVerse, 29);
  SendMouseWheel(&View(), -120);  // over the view's margin as over its text
  EXPECT_EQ(readerState.ShownVerse, 30);

  // At the start of the text the wheel stops, quietly.
  GoTo(1, 1, 2);
  // Three notches back with only one verse to go. Unlike a refused command, the wheel makes no
  // sound at the edge.
  SendMouseWheel(&text, 360);
  EXPECT_EQ(LocationButtonText(), L"KjvBible - Genesis 1:1");
  EXPECT_EQ(Beeps(), 0);
  // If the two unused notches were kept as +240, this turn would only bring them down to +120 and
  // the place would remain at verse 1.
  SendMouseWheel(&text, -120);
  EXPECT_EQ(readerState.ShownVerse, 2) << "nothing of the turns past the start is kept";
}

// The button and the menu item are separate commands. The button can be pressed at any time and
// answers a search that leads nowhere with a beep, while the menu item is disabled in the same
// state.
TEST_F(ViewTest, FindNextButtonIsAlwaysEnabledAndActsAsFindNext) {
  StartAt(1, 1, 1, {{1, 1}});
  Pump();
  CCeCommandBar& bar = Frame().CommandBar();
  EXPECT_TRUE(bar.IsButtonEnabled(ID_FIND_NEXT_BUTTON));
  EXPECT_FALSE(Enabled(View(), ID_FIND_NEXT)) << "the menu's Find Next keeps its own rule";
  ASSERT_TRUE(bar.ClickButton(ID_FIND_NEXT_BUTTON));
  EXPECT_EQ(Beeps(), 1) << "nothing further found: the beep, no message";
  EXPECT_TRUE(Boxes().empty());
  EXPECT_EQ(readerState.ShownVerse, 1);
  View().BibleOpen = false;
  // Without an open Bible the button's command still gets through and gives one more beep.
  Command(ID_FIND_NEXT_BUTTON);
  EXPECT_EQ(Beeps(), 2);
}

// Page Down moves on by this count, so a count of zero would leave the reader on the same verse.
// Empty text and text without verse numbers are the two inputs that offer nothing to count.
TEST_F(ViewTest, CountVisibleVersesIsNeverBelowOne) {
  StartAt(1, 1, 1, {{1, 1}});
  View().TextControl().SetWindowText(L"");
  EXPECT_EQ(View().CountVisibleVerses(), 1);
  View().TextControl().SetWindowText(L"no digits at all here");
  EXPECT_EQ(View().CountVisibleVerses(), 1);
}

// Back swaps the shown place with the remembered one, so using it twice returns to the start. From
// 1:1 the jump goes to 3:5; the first Back shows 1:1 and remembers 3:5, the second shows 3:5
// again, and the third is back in chapter 1. The key works in either case.
TEST_F(ViewTest, BackCommandAndEKeyToggleBetweenTwoPlaces) {
  StartAt(1, 1, 1, {{1, 1}, {1, 2}, {1, 3}});
  GoTo(1, 3, 5);
  EXPECT_EQ(readerState.ShownChapter, 3);
  Key('e');
  EXPECT_EQ(readerState.ShownChapter, 1);
  EXPECT_EQ(readerState.ShownVerse, 1);
  Key('E');
  EXPECT_EQ(readerState.ShownChapter, 3);
  EXPECT_EQ(readerState.ShownVerse, 5);
  Command(ID_BACK);
  EXPECT_EQ(readerState.ShownChapter, 1);
}

TEST_F(ViewTest, SwitchKeysToggleTheirSettings) {
  StartAt(1, 1, 1, {{1, 1}});
  std::wstring lines = ControlText();
  // Makes sure that the verses begin on separate lines; otherwise the comparison with the run-on
  // text below would prove nothing.
  ASSERT_NE(lines.find(L"text.\r\n2 Verse 1.1.2"), std::wstring::npos);
  Key('v');
  EXPECT_EQ(readerState.Format, 1);
  std::wstring runOn = ControlText();
  EXPECT_NE(runOn.find(L"text. 2 Verse 1.1.2"), std::wstring::npos) << "line breaks become single blanks";
  EXPECT_EQ(runOn.find(L"\r\n"), std::wstring::npos);
  // U undoes V: the whole text has to equal the one taken at the start, line breaks included.
  Key('u');
  EXPECT_EQ(ControlText(), lines);

  struct Case {
    unsigned key;
    int32_t* setting;
  };
  // Several keys may share one setting, as S in both cases does, so the table pairs each key with
  // a pointer to the setting it has to change.
  const Case kCases[] = {{'s', &readerState.ShowStrongs}, {'S', &readerState.ShowStrongs},
                         {'p', &readerState.ShowTags},    {'w', &readerState.ShowLexWindow},
                         {'r', &readerState.ShowLexWindow}, {134, &readerState.ShowLexWindow}};
  // Each key is pressed twice and so leaves its setting as it was. The next key on the same
  // setting depends on that, and so does the single S further down, which has to save a 1.
  for (const Case& c : kCases) {
    int before = *c.setting;
    Key(c.key);
    EXPECT_NE(*c.setting, before) << c.key;
    Key(c.key);
    EXPECT_EQ(*c.setting, before) << c.key;
  }
  // The saved switches follow the refresh.
  Key('s');
  EXPECT_EQ(GetProfileInt("Settings", "ShowStrongs", -1), 1);

  // H and M stay off while the feature switch is off.
  Key('h');
  EXPECT_EQ(readerState.DrawFontMethod, 0);
  readerState.NewFeature = 1;
  Key('h');
  EXPECT_EQ(readerState.DrawFontMethod, 1);

  // X only posts the quit message with code 0; the windows still exist, so the posted code can be
  // read here.
  Key('x');
  int code = -1;
  EXPECT_TRUE(QuitPosted(&code));
  EXPECT_EQ(code, 0);
}

// The header setting comes before StartAt, because StartAt already starts the program and composes
// the first text.
TEST_F(ViewTest, HeaderLineAndSearchHitSelection) {
  SetSetting("Header", 1);
  StartAt(43, 3, 16, {{43, 3}});
  std::wstring text = ControlText();
  std::wstring header = L"     KjvBible -- John 3:16\r\n";
  ASSERT_EQ(text.rfind(header, 0), 0u);
  // The header counts with its line end: 5 blanks, 21 characters of text and the two of \r\n make
  // 28.
  EXPECT_EQ(View().HeaderLengthShown(), static_cast<int>(header.size()));
  EXPECT_EQ(readerState.HeaderLength, static_cast<int>(header.size()));

  // A search hit (case ignored) is selected exactly, after the header.
  CopyText(readerState.FindText, "VERSE 43.3.18");
  // Has to be set before the refresh, which selects the hit and clears the flag. A later refresh
  // then leaves the selection alone.
  readerState.HighlightFind = 1;
  View().RefreshChapter();
  int start = 0, end = 0;
  View().TextControl().GetSel(start, end);
  // ChapterText holds the chapter without the header, while the control shows the header first. A
  // position found in the one needs the header length added to be a position in the other.
  std::string composed = readerState.ChapterText;
  size_t offset = composed.find("Verse 43.3.18");
  ASSERT_NE(offset, std::string::npos);
  EXPECT_EQ(start, View().HeaderLengthShown() + static_cast<int>(offset));
  // "Verse 43.3.18" is 13 characters long, and the end of a selection lies one past its last
  // character.
  EXPECT_EQ(end, start + 13);
  EXPECT_EQ(View().TextControl().GetSelText(), L"Verse 43.3.18");
  EXPECT_EQ(readerState.HighlightFind, 0) << "the highlight is taken once";
}

// Both the list in memory and the saved value are looked at while the program is still running, so
// the bookmarks cannot depend on an orderly exit.
TEST_F(ViewTest, AddBookmarkStoresTheShownVerseAtOnce) {
  StartAt(43, 3, 16, {{43, 3}});
  Command(ID_ADD_BOOKMARK);
  Command(ID_NEXT_VERSE);
  Command(ID_ADD_BOOKMARK);
  ASSERT_EQ(BookmarkList.GetCount(), 2);
  // A new bookmark goes to the end of the list, so index 1 is the second one added.
  EXPECT_EQ(*BookmarkList.GetAt(1), VerseRef(43, 3, 17));
  std::vector<uint8_t> blob;
  ASSERT_TRUE(GetProfileBinary("Settings", "Bkmk", &blob));
  // The value starts with 2, 0 for the two entries, followed by book, chapter and verse as one
  // byte each: 43, 3, 16 and 43, 3, 17.
  EXPECT_EQ(blob, (std::vector<uint8_t>{2, 0, 43, 3, 16, 43, 3, 17, 1}));
  EXPECT_EQ(Beeps(), 0);
}

// With two Bibles and no saved choice, none is open after the start. StartAt cannot be used here,
// as it insists on an open Bible.
TEST_F(ViewTest, CommandsThatNeedABibleBeepWithoutOne) {
  AddChaptersBible("KjvBible.pdb", {{1, 1}});
  AddChaptersBible("WebBible.pdb", {{1, 1}});
  ASSERT_TRUE(Start());
  ASSERT_FALSE(View().BibleOpen);
  // Only the beeps after this point count, whatever the start itself may have caused.
  int before = Beeps();
  Command(ID_ADD_BOOKMARK);
  Command(ID_NEXT_VERSE);
  EXPECT_EQ(Beeps(), before + 2);
  EXPECT_EQ(BookmarkList.GetCount(), 0);
}

TEST_F(ViewTest, CopyNeedsASelection) {
  StartAt(1, 1, 1, {{1, 1}});
  EXPECT_FALSE(Enabled(View(), ID_EDIT_COPY));
  Command(ID_EDIT_COPY);
  EXPECT_EQ(Beeps(), 1);
  // The text begins "1 Verse 1.1.1", so the number and its blank take positions 0 and 1, and the
  // 11 characters from 2 up to 13 are the words to copy.
  View().TextControl().SetSel(2, 13);
  EXPECT_TRUE(Enabled(View(), ID_EDIT_COPY));
  Command(ID_EDIT_COPY);
  EXPECT_EQ(GetClipboardText(), L"Verse 1.1.1");
}

// The button chooses its chooser by the Bible name on the location bar: with a name it asks for a
// verse, with an empty name for a Bible.
TEST_F(ViewTest, LocationBarButtonAsksForTheVerseChooserOrTheBibleChooser) {
  StartAt(1, 1, 1, {{1, 1}});
  sent.clear();
  Frame().LocationBar().SendCommand(ID_LOCATION_BUTTON);
  // The command that the button leads to is the second one recorded, so two entries must exist
  // before index 1 is read.
  ASSERT_GE(sent.size(), 2u);
  EXPECT_EQ(sent[1], ID_VERSE_MINUS);
  Frame().LocationBar().m_displayName.clear();
  sent.clear();
  Frame().LocationBar().SendCommand(ID_LOCATION_BUTTON);
  EXPECT_EQ(sent[1], ID_BIBLE);
}

TEST_F(ViewTest, HidingTheLocationBarGivesItsSpaceToTheView) {
  StartAt(1, 1, 1, {{1, 1}});
  int height = View().GetClientRect().Height();
  Frame().ShowLocationBar(false);
  EXPECT_GT(View().GetClientRect().Height(), height);
  // Showing the bar again must take back exactly the space it gave, or the view would change size
  // with every switch.
  Frame().ShowLocationBar(true);
  EXPECT_EQ(View().GetClientRect().Height(), height);
}

// Help can be reached by the command and by the frame's OnHelp, and both have to start the viewer
// with the same page. The hook reports a failed start each time, yet no message box may appear.
TEST_F(ViewTest, HelpStartsTheHelpViewerWithOurPage) {
  StartAt(1, 1, 1, {{1, 1}});
  std::vector<std::pair<std::wstring, std::wstring>> started;
  SetProgramStartHook([&](const std::wstring& program, const std::wstring& commandLine) {
    started.emplace_back(program, commandLine);
    return false;  // a failure is not reported
  });
  Command(ID_HELP);
  EXPECT_TRUE(Frame().OnHelp());
  ASSERT_EQ(started.size(), 2u);
  EXPECT_EQ(started[0].first, L"PegHelp.exe");
  EXPECT_EQ(started[0].second, L"Vellicor30.htm");
  EXPECT_TRUE(Boxes().empty());
}

// Here the page is opened as a document, and the hook notes its full path. That path must lie
// outside the test's temporary folder, which plays the device.
TEST_F(ViewTest, HelpOpensThePageShippedWithTheProgramNotTheDevicesCopy) {
  StartAt(1, 1, 1, {{1, 1}});
  std::vector<std::string> opened;
  SetDocumentOpenHook([&](const std::string& path) {
    opened.push_back(path);
    return true;
  });
  Command(ID_HELP);
  // The hook refers to a local vector, so it is taken off before that vector goes out of scope.
  SetDocumentOpenHook(nullptr);
  ASSERT_EQ(opened.size(), 1u) << "the device has no help page; the program has";
  EXPECT_EQ(opened[0], FindHelpPage(L"Vellicor30.htm"));
  EXPECT_EQ(opened[0].find(dir_->path()), std::string::npos);
}

TEST_F(ViewTest, MenuHoldsOnlyCommandsThatCanRun) {
  StartAt(1, 1, 1, {{1, 1}});
  CCeCommandBar& bar = Frame().CommandBar();
  for (unsigned id : std::initializer_list<unsigned>{ID_VERSE_MINUS, ID_VERSE_PLUS, ID_BIBLE, ID_FIND, ID_ADD_BOOKMARK,
                                                     ID_BOOKMARKS, ID_PREFERENCES, ID_BIBLE_COPYRIGHTS, ID_APP_ABOUT,
                                                     ID_APP_EXIT, ID_EDIT_COPY, ID_GREEK_FONT,
                                                     ID_PARSING_WINDOW, ID_DAILY_READING}) {
    EXPECT_TRUE(bar.HasMenuItem(id)) << id;
  }
  // Choosing an item has to run its command, which the new bookmark proves. Exit comes last
  // because it posts the quit.
  ASSERT_TRUE(bar.ChooseMenuItem(ID_ADD_BOOKMARK));
  EXPECT_EQ(BookmarkList.GetCount(), 1);
  ASSERT_TRUE(bar.ChooseMenuItem(ID_APP_EXIT));
  EXPECT_TRUE(QuitPosted());
}
