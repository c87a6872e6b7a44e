// The navigator: its five pages and their order, the button labels, which
// page is in use, the Bible page, the commands that open the sheet, what the
// view does with each page's result, the start-up chooser, and the reader's
// --command and --screenshot options with a sheet open.
#include <QListWidget>
#include <QTest>
#include <QWidget>

#include <filesystem>
#include <functional>

#include "gui_fixture.h"
#include "platform/codepage.h"
#include "platform/qt/controls.h"
#include "platform/registry.h"
#include "reader/app/reader_state.h"
#include "reader/app/text_utils.h"
#include "reader/db/discovery.h"
#include "reader/nav/navigator_sheet.h"
#include "reader/nav/verse_list.h"
#include "reader/res/resource_ids.h"
#include "support/run_tool.h"

namespace {

// Labels come back exactly as stored, trailing spaces included, so the expected strings in the
// tests must carry the same padding.
std::vector<std::wstring> ButtonLabels(CPropertySheetEx& sheet) {
  std::vector<std::wstring> labels;
  for (int i = 0; i < sheet.m_commandBar.GetButtonCount(); ++i) labels.push_back(sheet.m_commandBar.GetButtonText(i));
  return labels;
}

// Looks only on the page that is active at the time of the call, so a test that switches pages has
// to fetch its controls again. The cast gives null when the id belongs to a control of another
// class.
template <class T>
T* Control(CPropertySheet& sheet, unsigned id) {
  return dynamic_cast<T*>(sheet.GetActivePage()->GetDlgItem(id));
}

// The lines of a list box, in the order shown.
std::vector<std::wstring> Lines(CListBox* list) {
  std::vector<std::wstring> lines;
  // The list test inside the loop condition makes a missing list box come back as no lines instead
  // of being dereferenced.
  for (int i = 0; list && i < list->GetCount(); ++i) lines.push_back(list->GetText(i));
  return lines;
}

// Matches the whole line with case respected and returns the first hit, counted from 0. A missing
// list and a text that is not there both give -1.
int LineOf(CListBox* list, const std::wstring& text) {
  for (int i = 0; list && i < list->GetCount(); ++i) {
    if (list->GetText(i) == text) return i;
  }
  return -1;
}

// Width and height from a PNG file's header.
std::pair<int, int> PngSize(const std::string& path) {
  std::string bytes = ReadFileBytes(path);
  // The width and height end at byte 24: 8 bytes of signature, 4 of chunk length, 4 of chunk type,
  // then two 4-byte numbers. A shorter file, or one without "PNG" at bytes 1 to 3, gives {0, 0},
  // so a picture that was never written cannot pass for a real size.
  if (bytes.size() < 24 || bytes.compare(1, 3, "PNG") != 0) return {0, 0};
  auto be32 = [&](size_t at) {
    int value = 0;
    // The most significant byte comes first. Bytes 0, 0, 1, 64 build up as 0, 0, 1, then 1 * 256 +
    // 64 = 320. Without the unsigned cast a byte such as 240 could count as negative where char is
    // signed.
    for (size_t i = 0; i < 4; ++i) value = value * 256 + static_cast<unsigned char>(bytes[at + i]);
    return value;
  };
  return {be32(16), be32(20)};
}

// Drives sheets through the modal hook: a test installs what shall happen on a sheet, then
// triggers the sheet, and the hook plays the user while it is up. The hook has to be in place
// before the command, RunNavigator or Start that opens the sheet.
class NavigatorTest : public GuiTest {
 protected:
  // The next sheets run body, each with its number (0 for the first).
  void OnSheets(std::function<void(CNavigator&, int)> body) {
    // Numbering restarts with each OnSheets call, so a later EXPECT_EQ(sheets, n) counts only the
    // sheets seen since the last one.
    sheets = 0;
    // The body is captured by copy because the hook goes on living after OnSheets has returned.
    // Whatever the body itself refers to must still exist whenever a sheet opens.
    SetModalHook([this, body](CWnd& window) {
      auto* navigator = dynamic_cast<CNavigator*>(&window);
      // A window that is not a navigator fails the test here, and the return leaves only the hook,
      // not the test. Tests that expect another kind of sheet must install their own hook.
      ASSERT_NE(navigator, nullptr) << "a navigator is up";
      // The body gets the count before it is raised, so the first sheet is number 0 while the
      // member already reads 1.
      body(*navigator, sheets++);
    });
  }
  // Runs a navigator on the reader's view, the way the commands do.
  void Run(CNavigator& navigator, std::function<void(CNavigator&)> body) {
    // The navigator belongs to the caller, so its pages and CurrentPage can still be examined
    // after the sheet has closed.
    OnSheets([body](CNavigator& sheet, int) { body(sheet); });
    View().RunNavigator(navigator);
  }
  // One Bible open at a place.
  void StartAt(int book, int chapter, int verse, const std::vector<std::pair<int, int>>& chapters,
               const std::string& fileName = "KjvBible.pdb") {
    // The database and the stored place have to be written before Start, which opens the Bible at
    // that place. A test with several Bibles also sets "BibleName" before calling here; otherwise
    // the chooser comes up during Start.
    AddChaptersBible(fileName, chapters);
    SetSetting("Book", book);
    SetSetting("Chapter", chapter);
    SetSetting("Verse", verse);
    ASSERT_TRUE(Start());
    ASSERT_TRUE(View().BibleOpen);
  }
  int sheets = 0;
};

}  // namespace

TEST_F(NavigatorTest, FivePagesInOrderWithTheirTemplatesAndHelp) {
  StartAt(43, 3, 16, {{43, 3}});
  std::vector<std::pair<int, std::wstring>> pages;
  int active = -1, current = -1;
  std::vector<std::pair<std::wstring, std::wstring>> started;
  SetProgramStartHook([&](const std::wstring& program, const std::wstring& commandLine) {
    started.emplace_back(program, commandLine);
    return false;  // a failure is ignored
  });
  OnSheets([&](CNavigator& sheet, int) {
    for (int i = 0; i < sheet.GetPageCount(); ++i) {
      const DlgTemplate* t = sheet.GetPage(i)->Template();
      pages.emplace_back(t->id, t->caption);
    }
    active = sheet.GetActiveIndex();
    current = sheet.CurrentPage;
    // Help counts as handled although the hook reports that the program did not start; the empty
    // Boxes() further down shows that the user is not told either.
    EXPECT_TRUE(sheet.OnHelp());
  });
  Command(ID_VERSE_PLUS);
  EXPECT_EQ(pages, (std::vector<std::pair<int, std::wstring>>{
                       {1013, L"Bible"}, {1009, L"Verse-"}, {7827, L"Verse+"}, {1011, L"Bookmarks"}, {1012, L"Search"}}));
  EXPECT_EQ(active, 2);
  EXPECT_EQ(current, 2);
  ASSERT_EQ(started.size(), 1u);
  EXPECT_EQ(started[0], std::make_pair(std::wstring(L"PegHelp.exe"), std::wstring(L"Vellicor30.htm")));
  EXPECT_TRUE(Boxes().empty());
  // A count of 0 means that each wait cursor put up along the way was taken down again.
  EXPECT_EQ(App().WaitCursorCount(), 0);
}

TEST_F(NavigatorTest, ButtonLabelsFollowTheStartPage) {
  StartAt(43, 3, 16, {{43, 3}});
  struct Case {
    const char* name;
    int start;
    const char* biblePath;
    std::vector<std::wstring> labels;
  };
  const Case kCases[] = {
      {"verse page", 1, "\\My Documents\\Bible\\KjvBible.pdb", {L"-Amen-  ", L"Cancel  "}},
      {"Bible page", 0, "\\My Documents\\Bible\\Bible-KJV.pdb", {L"-Amen-  ", L"Cancel  "}},
      {"search, word-index Bible", 4, "\\My Documents\\Bible\\Bible-KJV.pdb", {L"List ", L"Cancel   "}},
      {"search, other Bible", 4, "\\My Documents\\Bible\\KjvBible.pdb", {L"FindFirst  ", L"Cancel   "}},
  };
  for (const Case& c : kCases) {
    // Only the path changes; the Bible that is open stays KjvBible. The two search cases differ in
    // nothing else, so their "List " and "FindFirst  " labels hang on this path alone. It is set
    // before the navigator is built.
    CopyText(currentBiblePath, c.biblePath);
    CNavigator navigator(&View(), c.start);
    std::vector<std::wstring> labels, afterSwitch;
    bool done = false;
    Run(navigator, [&](CNavigator& sheet) {
      labels = ButtonLabels(sheet);
      done = sheet.HasDoneButton();
      // The switch crosses between the search page and the others in every case: from 4 to 1, and
      // from 0 or 1 to 4. A sheet that renewed its labels on a page change would show the other
      // pair here.
      sheet.SetActivePage(c.start == 4 ? 1 : 4);
      afterSwitch = ButtonLabels(sheet);
      sheet.PressButton(IDCANCEL);
    });
    EXPECT_EQ(labels, c.labels) << c.name;
    EXPECT_EQ(afterSwitch, c.labels) << c.name << ": the labels stay those of the start page";
    EXPECT_TRUE(done) << c.name << ": the full-screen sheet has a Done button";
  }
}

TEST_F(NavigatorTest, CurrentPageIsTheLastPageVisited) {
  StartAt(1, 1, 1, {{1, 1}});
  CNavigator navigator(&View(), 1);
  bool activeDuring = false, bookmarksCurrent = false;
  Run(navigator, [&](CNavigator& sheet) {
    EXPECT_EQ(sheet.CurrentPage, 1);
    activeDuring = sheet.m_verseChooser.IsActivePage();
    ASSERT_TRUE(sheet.SetActivePage(3));
    // The bookmarks page is asked while it is in use, which gives the true answer that the false
    // ones after the sheet has closed are set against.
    bookmarksCurrent = sheet.IsCurrentPage(&sheet.m_bookmarks);
    ASSERT_TRUE(sheet.SetActivePage(4));
    EXPECT_EQ(sheet.CurrentPage, 4);
    sheet.PressButton(IDOK);
  });
  EXPECT_TRUE(activeDuring);
  EXPECT_TRUE(bookmarksCurrent);
  EXPECT_EQ(navigator.CurrentPage, 4);
  EXPECT_FALSE(navigator.IsCurrentPage(&navigator.m_verseChooser));
  EXPECT_FALSE(navigator.IsCurrentPage(&navigator.m_find)) << "never true for the search page";
  EXPECT_FALSE(navigator.IsCurrentPage(&navigator.m_bibleChooser)) << "never true for the Bible page";
  EXPECT_FALSE(navigator.m_find.IsActivePage());
  EXPECT_FALSE(navigator.m_verseChooser.IsActivePage());
  // The body types nothing, so the word is what the page held when OK was pressed. It reaches the
  // reader's state because page 4 was the last one visited, although the sheet started on page 1.
  EXPECT_EQ(std::string(readerState.FindText), "Jesus") << "the search page's result was taken";
}

// The Bible page lists the display names sorted as the device sorts them
// (ignoring case), each line knowing its Bible; a tap opens that Bible at
// the place shown and closes the sheet.
TEST_F(NavigatorTest, BiblePageListsTheBiblesSortedAndATapOpensOne) {
  AddChaptersBible("WebBible.pdb", {{43, 3}});
  AddChaptersBible("asvBible.pdb", {{43, 3}});
  // Three Bibles will be present, so the stored name decides which one opens; it must be set
  // before StartAt starts the reader.
  SetSetting("BibleName", "WebBible");
  StartAt(43, 3, 16, {{43, 3}});
  std::vector<std::wstring> lines;
  std::vector<std::wstring> named;  // the display name of each line's Bible
  int selected = -1;
  bool closed = false;
  OnSheets([&](CNavigator& sheet, int) {
    EXPECT_EQ(sheet.CurrentPage, 0);
    auto* list = Control<CListBox>(sheet, IDC_BIBLE_LIST);
    ASSERT_NE(list, nullptr);
    lines = Lines(list);
    for (int i = 0; i < list->GetCount(); ++i) {
      // Item data holds the Bible's index plus one: a line with data 1 stands for GetBible(0). The
      // list is sorted, so a line number must not be used as a Bible index.
      const DatabaseEntry* entry = Frame().GetBible(static_cast<int>(list->GetItemData(i)) - 1);
      named.push_back(entry ? entry->displayName : L"?");
    }
    selected = list->GetCurSel();
    list->ClickLine(LineOf(list, L"KjvBible"));
    closed = !sheet.IsModalRunning();
  });
  Command(ID_BIBLE);
  // Byte order would put asvBible last, since 'K' is 75, 'W' is 87 and 'a' is 97. Coming first, it
  // proves that case is ignored.
  EXPECT_EQ(lines, (std::vector<std::wstring>{L"asvBible", L"KjvBible", L"WebBible"}));
  EXPECT_EQ(named, lines);
  EXPECT_EQ(selected, 2) << "the open Bible is selected";
  EXPECT_TRUE(closed) << "a tap closes the navigator at once";
  EXPECT_EQ(Frame().GetBible(View().BibleIndex)->title, L"KjvBible");
  EXPECT_EQ(LocationButtonText(), L"KjvBible - John 3:16") << "the new Bible opens at the same place";
  // rfind with position 0 can match only at the very start, so a result of 0 means "begins with".
  // The same form is used below wherever the verse at the top of the text is checked.
  EXPECT_EQ(ControlText().rfind(L"16 Verse 43.3.16 ", 0), 0u) << WideToUtf8(ControlText());
  EXPECT_EQ(GetProfileString("Settings", "BibleName", "?"), "KjvBible");
}

// As on the device, a tap on the line already selected is a choice too.
TEST_F(NavigatorTest, TapOnTheSelectedBibleClosesTheSheet) {
  AddChaptersBible("WebBible.pdb", {{43, 3}});
  SetSetting("BibleName", "KjvBible");
  StartAt(43, 3, 16, {{43, 3}});
  bool closed = false;
  OnSheets([&](CNavigator& sheet, int) {
    // Goes through the Qt widget with a real mouse click instead of ClickLine, because the case at
    // stake is a click that does not change the selection.
    auto* list = qobject_cast<QListWidget*>(Control<CListBox>(sheet, IDC_BIBLE_LIST)->Widget());
    ASSERT_NE(list, nullptr);
    // value(0) yields null for an empty selection, where indexing would be out of range; the
    // assertion below then reports it.
    QListWidgetItem* selected = list->selectedItems().value(0);
    ASSERT_NE(selected, nullptr);
    // A Qt item view takes its mouse events on the viewport, and visualItemRect is given in
    // viewport coordinates, so the click has to go there and not to the list widget.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, list->visualItemRect(selected).center());
    closed = !sheet.IsModalRunning();
  });
  Command(ID_BIBLE);
  EXPECT_TRUE(closed);
  EXPECT_EQ(LocationButtonText(), L"KjvBible - John 3:16");
  EXPECT_TRUE(Boxes().empty());
}

// A Bible chosen where it has no such verse opens at its first verse; that
// is what the window shows, and the next start opens it there again.
TEST_F(NavigatorTest, BibleChosenWithoutTheVerseShownIsSavedWithWhatItShows) {
  // Holds only John 1 and 2, so Psalms 119:105, the place shown when it is chosen, does not exist
  // in it.
  AddChaptersBible("JohnBible.pdb", {{43, 1}, {43, 2}});
  SetSetting("BibleName", "WebBible");
  StartAt(19, 119, 105, {{19, 118}, {19, 119}}, "WebBible.pdb");
  ASSERT_EQ(LocationButtonText(), L"WebBible - Psalms 119:105");
  OnSheets([&](CNavigator& sheet, int) {
    auto* list = Control<CListBox>(sheet, IDC_BIBLE_LIST);
    ASSERT_NE(list, nullptr);
    list->ClickLine(LineOf(list, L"JohnBible"));
  });
  Command(ID_BIBLE);
  EXPECT_EQ(LocationButtonText(), L"JohnBible - John 1:1");
  EXPECT_EQ(GetProfileString("Settings", "BibleName", "?"), "JohnBible");
  EXPECT_EQ(GetProfileInt("Settings", "Book", 0), 43);
  EXPECT_EQ(GetProfileInt("Settings", "Chapter", 0), 1);
  EXPECT_EQ(GetProfileInt("Settings", "Verse", 0), 1);

  // A restart: the old application goes first, then the core state is reset, and the new start has
  // only the stored settings and files to go by.
  app_.reset();
  ResetCore();
  ASSERT_TRUE(Start());
  EXPECT_EQ(LocationButtonText(), L"JohnBible - John 1:1");
  EXPECT_EQ(ControlText().rfind(L"1 Verse 43.1.1 ", 0), 0u) << WideToUtf8(ControlText());
}

TEST_F(NavigatorTest, BiblePageConfirmedWithoutATapKeepsThePlaceShown) {
  StartAt(43, 3, 16, {{43, 3}});
  // Moves from verse 16 to 18 so that the place shown differs from the one the reader started at.
  // Falling back to the start-up place would show 16 and fail.
  Command(ID_NEXT_VERSE);
  Command(ID_NEXT_VERSE);
  ASSERT_EQ(LocationButtonText(), L"KjvBible - John 3:18");
  OnSheets([&](CNavigator& sheet, int) { sheet.PressButton(IDOK); });
  Command(ID_BIBLE);
  EXPECT_EQ(sheets, 1);
  EXPECT_EQ(LocationButtonText(), L"KjvBible - John 3:18");
  EXPECT_EQ(ControlText().rfind(L"18 Verse 43.3.18 ", 0), 0u) << WideToUtf8(ControlText());
}

TEST_F(NavigatorTest, SingleBibleIsPreselectedEvenWithNoneOpen) {
  StartAt(1, 1, 1, {{1, 1}});
  // Makes the view look as if no Bible were chosen, so the selected line cannot come from the open
  // Bible and must come from there being just one.
  View().BibleIndex = -1;
  CNavigator navigator(&View(), 0);
  // Starts at -2 because GetCurSel uses -1 for "nothing selected"; a body that never ran is thus
  // told apart from an empty selection.
  int selected = -2;
  Run(navigator, [&](CNavigator& sheet) {
    selected = Control<CListBox>(sheet, IDC_BIBLE_LIST)->GetCurSel();
    sheet.PressButton(IDOK);
  });
  EXPECT_EQ(selected, 0);
  EXPECT_EQ(navigator.m_bibleChooser.ChosenBible, -1) << "only a tap chooses";
  EXPECT_TRUE(Boxes().empty());
}

// Start-up with several Bibles and no stored choice asks for one.
TEST_F(NavigatorTest, StartUpWithSeveralBiblesOpensTheChooser) {
  AddChaptersBible("KjvBible.pdb", {{43, 3}});
  AddChaptersBible("WebBible.pdb", {{43, 3}});
  SetSetting("Book", 43);
  SetSetting("Chapter", 3);
  SetSetting("Verse", 16);
  std::vector<std::wstring> lines;
  int selected = -2, page = -1;
  // Installed before Start because the chooser already runs inside it: the sheet has been counted
  // by the time Start returns.
  OnSheets([&](CNavigator& sheet, int) {
    page = sheet.GetActiveIndex();
    auto* list = Control<CListBox>(sheet, IDC_BIBLE_LIST);
    lines = Lines(list);
    selected = list->GetCurSel();
    list->ClickLine(1);
  });
  ASSERT_TRUE(Start());
  EXPECT_EQ(sheets, 1);
  EXPECT_EQ(page, 0);
  EXPECT_EQ(lines, (std::vector<std::wstring>{L"KjvBible", L"WebBible"}));
  EXPECT_EQ(selected, -1);
  ASSERT_TRUE(View().BibleOpen);
  EXPECT_EQ(LocationButtonText(), L"WebBible - John 3:16") << "the stored place";
  EXPECT_EQ(ControlText().rfind(L"16 Verse 43.3.16 ", 0), 0u) << WideToUtf8(ControlText());
  EXPECT_EQ(GetProfileString("Settings", "BibleName", "?"), "WebBible");
}

// Leaving the Bible page with nothing selected is refused with 35003; Cancel
// brings the chooser back while no Bible is open; closing its window ends
// the program.
TEST_F(NavigatorTest, WithoutABibleOnlyAChoiceOrClosingTheWindowLeavesTheChooser) {
  AddChaptersBible("KjvBible.pdb", {{1, 1}});
  AddChaptersBible("WebBible.pdb", {{1, 1}});
  bool stayed = false, pageKept = false;
  OnSheets([&](CNavigator& sheet, int number) {
    if (number == 0) {
      EXPECT_FALSE(sheet.PressButton(IDOK));
      stayed = sheet.IsModalRunning() && sheet.GetModalResult() == 0;
      // Changing the page is refused just like OK, and each refusal puts up its own message. That
      // makes the two boxes counted below.
      pageKept = !sheet.SetActivePage(1) && sheet.GetActiveIndex() == 0;
      sheet.PressButton(IDCANCEL);
    } else {
      sheet.Widget()->close();
    }
  });
  ASSERT_TRUE(Start());
  EXPECT_TRUE(stayed);
  EXPECT_TRUE(pageKept);
  ASSERT_EQ(Boxes().size(), 2u);
  EXPECT_EQ(Boxes()[0].text, "Please select a Bible.");
  // The low four bits of a message box type hold the button set; the mask leaves out icon and
  // other flags.
  EXPECT_EQ(Boxes()[0].type & 0xF, MB_OK);
  EXPECT_EQ(sheets, 2) << "Cancel brought the chooser back";
  // One post for the chooser at start-up and one after Cancel. Closing the second sheet adds no
  // third.
  EXPECT_EQ(std::count(posted.begin(), posted.end(), ID_BIBLE), 2);
  int code = -1;
  EXPECT_TRUE(QuitPosted(&code)) << "closing the chooser's window ends the program";
  EXPECT_EQ(code, 0);
  EXPECT_FALSE(View().BibleOpen);
  // "?" is the default handed in, so getting it back means that no name was ever stored.
  EXPECT_EQ(GetProfileString("Settings", "BibleName", "?"), "?");
}

TEST_F(NavigatorTest, EmptyBibleListOffersOnlyCancel) {
  StartAt(1, 1, 1, {{1, 1}});
  // The file goes away after its Bible has been opened. The list comes up empty, which shows that
  // the page does not rely on the Bibles found at start-up.
  std::filesystem::remove(BiblePath("KjvBible.pdb"));
  int lines = -1;
  bool refused = false;
  OnSheets([&](CNavigator& sheet, int) {
    lines = Control<CListBox>(sheet, IDC_BIBLE_LIST)->GetCount();
    refused = !sheet.PressButton(IDOK);
    sheet.PressButton(IDCANCEL);
  });
  Command(ID_BIBLE);
  // Lets a posted command run. Without it a chooser that had been asked for again would go unseen
  // and the count of one sheet would prove nothing.
  Pump();
  EXPECT_EQ(lines, 0);
  EXPECT_TRUE(refused);
  ASSERT_EQ(Boxes().size(), 1u);
  EXPECT_EQ(Boxes()[0].text, "Please select a Bible.");
  EXPECT_EQ(sheets, 1) << "the open Bible stays open: the chooser does not come back";
  EXPECT_TRUE(Frame().IsWindow());
}

// The commands that open the navigator, each on its page; with no Bible open
// all but "Bible..." beep and open nothing, and the location bar
// asks for the Bible chooser.
TEST_F(NavigatorTest, CommandsOpenTheirPagesAndNeedABible) {
  AddChaptersBible("KjvBible.pdb", {{1, 1}});
  AddChaptersBible("WebBible.pdb", {{1, 1}});
  // Closing the start-up chooser is how the test gets a running reader with no Bible open.
  OnSheets([&](CNavigator& sheet, int) { sheet.Widget()->close(); });
  ASSERT_TRUE(Start());
  ASSERT_FALSE(View().BibleOpen);
  // Closing the chooser posted a quit, which has to be cleared before the commands below are sent.
  ClearQuitPosted();
  std::vector<int> pagesOpened;
  OnSheets([&](CNavigator& sheet, int) { pagesOpened.push_back(sheet.CurrentPage); });
  int beeps = Beeps();
  for (unsigned id : {ID_VERSE_MINUS, ID_VERSE_PLUS, ID_BOOKMARKS, ID_FIND, ID_FIND_BUTTON}) Command(id);
  // Five commands, one beep each. The difference is compared, so beeps from start-up do not
  // matter.
  EXPECT_EQ(Beeps(), beeps + 5);
  EXPECT_TRUE(pagesOpened.empty());
  Frame().LocationBar().SendCommand(ID_LOCATION_BUTTON);
  EXPECT_EQ(pagesOpened, std::vector<int>{0}) << "no Bible shown yet: the Bible chooser";

  // With a stored name the second start opens KjvBible without a chooser. The hook set above stays
  // in force, which is why pagesOpened is emptied before the commands are sent.
  SetSetting("BibleName", "KjvBible");
  app_.reset();
  ResetCore();
  AddChaptersBible("NABBible.pdb", {{1, 1}});
  ASSERT_TRUE(Start());
  ASSERT_TRUE(View().BibleOpen);
  pagesOpened.clear();
  beeps = Beeps();
  const std::pair<unsigned, int> kCommands[] = {{ID_BIBLE, 0},     {ID_VERSE_MINUS, 1}, {ID_VERSE_PLUS, 2},
                                                {ID_BOOKMARKS, 3}, {ID_FIND, 4},        {ID_FIND_BUTTON, 4}};
  std::vector<int> wanted;
  for (auto [id, page] : kCommands) {
    Command(id);
    wanted.push_back(page);
  }
  // The same button that opened the Bible chooser above opens the verse page, page 1, now that a
  // Bible is shown.
  Frame().LocationBar().SendCommand(ID_LOCATION_BUTTON);
  wanted.push_back(1);
  EXPECT_EQ(pagesOpened, wanted);
  EXPECT_EQ(Beeps(), beeps);

  // A Bible in the deuterocanonical order is chosen on the grid.
  int nab = -1;
  // Found by title because the index depends on what other Bibles are present.
  for (int i = 0; i < Frame().Bibles().GetCount(); ++i) {
    if (Frame().GetBible(i)->title == L"NABBible") nab = i;
  }
  ASSERT_TRUE(View().SelectBible(nab));
  ASSERT_TRUE(catholicOrder);
  pagesOpened.clear();
  Command(ID_VERSE_MINUS);
  // ID_VERSE_MINUS opened page 1 for KjvBible; with catholicOrder set the same command goes to
  // page 2.
  EXPECT_EQ(pagesOpened, std::vector<int>{2});
}

TEST_F(NavigatorTest, VersePagesTakeTheViewToTheChosenVerse) {
  StartAt(1, 3, 5, {{1, 1}, {1, 2}, {1, 3}});
  OnSheets([&](CNavigator& sheet, int) {
    // The page comes up filled with the place shown, so a user who changes only one field keeps
    // the rest.
    EXPECT_EQ(Control<CEdit>(sheet, IDC_VC_CHAPTER)->GetWindowText(), L"3");
    EXPECT_EQ(Control<CEdit>(sheet, IDC_VC_VERSE)->GetWindowText(), L"5");
    Control<CEdit>(sheet, IDC_VC_CHAPTER)->SetWindowText(L"2");
    Control<CEdit>(sheet, IDC_VC_VERSE)->SetWindowText(L"4");
    sheet.PressButton(IDOK);
  });
  Command(ID_VERSE_MINUS);
  EXPECT_EQ(LocationButtonText(), L"KjvBible - Genesis 2:4");
  EXPECT_EQ(ControlText().rfind(L"4 Verse 1.2.4 ", 0), 0u) << WideToUtf8(ControlText());

  // The grid's choice: what the page leaves in its fields when it closes.
  CNavigator grid(&View(), 2);
  // Fills the page's result fields directly instead of tapping on the grid, so what is tested is
  // how the view takes the result.
  Run(grid, [&](CNavigator& sheet) {
    sheet.m_verseGrid.ChosenBook = 1;
    sheet.m_verseGrid.ChosenChapter = 1;
    sheet.m_verseGrid.ChosenVerse = 7;
    sheet.PressButton(IDOK);
  });
  ASSERT_EQ(grid.CurrentPage, 2);
  // Compared with the fields as they stand after closing, not with the 1, 1, 7 put in above,
  // because the view acts on what the page holds at the end.
  EXPECT_EQ(VerseRef(readerState.ShownBook, readerState.ShownChapter, readerState.ShownVerse),
            VerseRef(grid.m_verseGrid.ChosenBook, grid.m_verseGrid.ChosenChapter, grid.m_verseGrid.ChosenVerse));

  // Cancel moves nothing.
  OnSheets([&](CNavigator& sheet, int) {
    // Chapter 3 exists and differs from the chapter 2 shown, so the view would visibly move if
    // Cancel were treated like OK.
    Control<CEdit>(sheet, IDC_VC_CHAPTER)->SetWindowText(L"3");
    sheet.PressButton(IDCANCEL);
  });
  std::wstring before = LocationButtonText();
  Command(ID_VERSE_MINUS);
  EXPECT_EQ(LocationButtonText(), before);
}

TEST_F(NavigatorTest, BookmarksPageTakesTheViewToTheSelectedBookmark) {
  StartAt(43, 3, 16, {{19, 23}, {43, 3}});
  AddBookmark(VerseRef(43, 3, 16));
  AddBookmark(VerseRef(19, 23, 1));
  // OK with no line selected leaves the view where it is.
  OnSheets([&](CNavigator& sheet, int) { sheet.PressButton(IDOK); });
  Command(ID_BOOKMARKS);
  EXPECT_EQ(LocationButtonText(), L"KjvBible - John 3:16");

  OnSheets([&](CNavigator& sheet, int) {
    Control<CListBox>(sheet, IDC_BOOKMARK_LIST)->ClickLine(1);
    sheet.PressButton(IDOK);
  });
  Command(ID_BOOKMARKS);
  EXPECT_EQ(LocationButtonText(), L"KjvBible - Psalms 23:1");
  EXPECT_EQ(Beeps(), 0);
}

TEST_F(NavigatorTest, SearchPageHandsItsSettingsToTheView) {
  StartAt(43, 3, 16, {{43, 3}});
  // Text, highlight and hit range get values left over from an earlier search, so that the zeros
  // checked below can only come from a reset.
  CopyText(readerState.FindText, "earlier");
  readerState.HighlightFind = 1;
  readerState.FindHitStart = 5;
  readerState.FindHitEnd = 9;
  // Longer than the 99 characters that are kept, so the cut is exercised.
  const std::wstring typed(150, L'w');
  OnSheets([&](CNavigator& sheet, int) {
    EXPECT_EQ(ButtonLabels(sheet), (std::vector<std::wstring>{L"FindFirst  ", L"Cancel   "}));
    auto* edit = Control<CEdit>(sheet, IDC_FIND_TEXT);
    edit->SetWindowText(L"");
    edit->TypeText(typed);
    Control<CButton>(sheet, IDC_FIND_ANY_WORDS)->Click();
    Control<CButton>(sheet, IDC_FIND_NT)->Click();
    sheet.PressButton(IDOK);
  });
  Command(ID_FIND);
  EXPECT_EQ(std::string(readerState.FindText), std::string(99, 'w')) << "cut to 99";
  EXPECT_EQ(readerState.FindMode, 4) << "\"Any Words\" searches in mode 4";
  // Books 40 to 66 are the New Testament, the range picked with IDC_FIND_NT.
  EXPECT_EQ(readerState.SearchFirstBook, 40);
  EXPECT_EQ(readerState.SearchLastBook, 66);
  EXPECT_EQ(readerState.HighlightFind, 0);
  EXPECT_EQ(readerState.FindHitStart, 0);
  EXPECT_EQ(readerState.FindHitEnd, 0);
  EXPECT_EQ(std::count(posted.begin(), posted.end(), ID_SEARCH_RESULTS), 0) << "a line-format Bible is not listed";
  EXPECT_EQ(Beeps(), 0);

  // An empty text beeps and keeps the text searched before.
  OnSheets([&](CNavigator& sheet, int) {
    Control<CEdit>(sheet, IDC_FIND_TEXT)->SetWindowText(L"");
    Control<CButton>(sheet, IDC_FIND_EXACT)->Click();
    sheet.PressButton(IDOK);
  });
  Command(ID_FIND);
  EXPECT_EQ(Beeps(), 1);
  EXPECT_EQ(std::string(readerState.FindText), std::string(99, 'w'));
  // The mode still went from 4 to 0: an empty text is refused, but the other settings of the page
  // are taken over.
  EXPECT_EQ(readerState.FindMode, 0);
}

TEST_F(NavigatorTest, SearchOnAWordIndexBibleAsksForTheResultsList) {
  StartAt(43, 3, 16, {{43, 3}}, "Bible-Kjv.pdb");
  ASSERT_TRUE(biblePrefixed);
  std::vector<std::wstring> labels;
  OnSheets([&](CNavigator& sheet, int) {
    labels = ButtonLabels(sheet);
    Control<CEdit>(sheet, IDC_FIND_TEXT)->SetWindowText(L"love");
    sheet.PressButton(IDOK);
  });
  // Drops what start-up posted, so the count below belongs to this search alone.
  posted.clear();
  Command(ID_FIND_BUTTON);
  EXPECT_EQ(labels, (std::vector<std::wstring>{L"List ", L"Cancel   "}));
  EXPECT_EQ(std::string(readerState.FindText), "love");
  // Has to be checked before Pump, as the results list is only asked for by a posted command at
  // this point.
  EXPECT_EQ(std::count(posted.begin(), posted.end(), ID_SEARCH_RESULTS), 1);
  // The results sheet that 2141 opens (and what follows it) is left unanswered.
  SetModalHook([](CWnd&) {});
  Pump();
  Pump();

  // Cancel hands nothing over.
  OnSheets([&](CNavigator& sheet, int) {
    Control<CEdit>(sheet, IDC_FIND_TEXT)->SetWindowText(L"faith");
    sheet.PressButton(IDCANCEL);
  });
  posted.clear();
  Command(ID_FIND);
  EXPECT_EQ(std::string(readerState.FindText), "love");
  EXPECT_TRUE(posted.empty());
}

// --command posts after start-up; --screenshot then pictures the sheet that
// is up and ends the program without anyone answering it.
TEST_F(NavigatorTest, StartCommandOpensASheetThatTheScreenshotShows) {
  AddChaptersBible("KjvBible.pdb", {{43, 3}});
  SetSetting("Book", 43);
  SetSetting("Chapter", 3);
  SetSetting("Verse", 16);
  std::string sheetPng = dir_->File("sheet.png"), mainPng = dir_->File("main.png");
  // Start() is not used because the screenshot path and the command must be set between building
  // the application and InitInstance.
  app_ = std::make_unique<CReaderApp>();
  App().SetScreenshotPath(sheetPng);
  App().AddStartCommand(ID_VERSE_PLUS);
  ASSERT_TRUE(App().InitInstance());
  Pump();
  EXPECT_NE(std::find(posted.begin(), posted.end(), ID_VERSE_PLUS), posted.end());
  EXPECT_TRUE(App().ScreenshotSaved());
  int code = -1;
  EXPECT_TRUE(QuitPosted(&code));
  EXPECT_EQ(code, 0);
  ASSERT_TRUE(SaveWindowImage(&Frame(), mainPng));
  // Equal size and different bytes are checked together: the first shows that the sheet is as
  // large as the main window, the second that it was not the main window that got pictured.
  EXPECT_EQ(PngSize(sheetPng), PngSize(mainPng)) << "the sheet covers the screen";
  EXPECT_NE(ReadFileBytes(sheetPng), ReadFileBytes(mainPng)) << "the picture is of the sheet";
  EXPECT_EQ(LocationButtonText(), L"KjvBible - John 3:16") << "the sheet was cancelled";
}

TEST_F(NavigatorTest, ReaderProgramTakesCommandsAndPicturesTheStartUpChooser) {
  AddChaptersBible("KjvBible.pdb", {{1, 1}});
  AddChaptersBible("WebBible.pdb", {{1, 1}});
  // Runs the built program as a separate process. The offscreen platform needs no display, timeout
  // ends a run that hangs on an unanswered sheet after 60 seconds, and the quotes allow spaces in
  // the path.
  const std::string program = "QT_QPA_PLATFORM=offscreen timeout 60 '" + std::string(VELLICOR_READER_PROGRAM) + "' ";
  ToolRun help = RunCommand(program + "--help");
  EXPECT_EQ(help.status, 0);
  EXPECT_NE(help.out.find("--command ID"), std::string::npos) << help.out;

  // The command must be given as a number; a word ends the program with status 2. The error text
  // is thrown away to keep the test output short.
  ToolRun wrong = RunCommand(program + "--command verse 2>/dev/null");
  EXPECT_EQ(wrong.status, 2);

  std::string png = dir_->File("chooser.png");
  // Two Bibles and no stored name bring up the chooser, so that is what gets pictured. Scale 1
  // gives the 240 by 320 screen pixel for pixel.
  ToolRun run = RunCommand(program + "--device '" + dir_->path() + "' --scale 1 --screenshot '" + png + "' 2>&1");
  EXPECT_EQ(run.status, 0) << run.out;
  EXPECT_EQ(PngSize(png), std::make_pair(240, 320));

  std::string grid = dir_->File("grid.png");
  // Naming the Bible keeps the chooser from coming up, so the second picture shows the sheet
  // opened by the command and differs from the first.
  SetSetting("BibleName", "KjvBible");
  ToolRun second =
      RunCommand(program + "--device '" + dir_->path() + "' --scale 1 --command 2003 --screenshot '" + grid + "' 2>&1");
  EXPECT_EQ(second.status, 0) << second.out;
  EXPECT_EQ(PngSize(grid), std::make_pair(240, 320));
  EXPECT_NE(ReadFileBytes(grid), ReadFileBytes(png));
}

// A Bible that cannot be opened brings the chooser back; the reader keeps
// running and nothing is saved for it.
TEST_F(NavigatorTest, BibleThatCannotBeOpenedBringsTheChooserBack) {
  AddChaptersBible("KjvBible.pdb", {{1, 1}, {43, 3}});
  // A hundred bytes of 'x' are no database, yet the file is still listed, as the lines checked
  // below show; the failure comes only when it is opened.
  WriteFileBytes(BiblePath("BadBible.pdb"), std::string(100, 'x'));
  std::vector<std::wstring> lines;
  OnSheets([&](CNavigator& sheet, int number) {
    auto* list = Control<CListBox>(sheet, IDC_BIBLE_LIST);
    if (number == 0) {
      lines = Lines(list);
      list->ClickLine(LineOf(list, L"BadBible"));
    } else if (number == 1) {
      list->ClickLine(LineOf(list, L"KjvBible"));
    }
  });
  ASSERT_TRUE(Start());
  Pump();
  EXPECT_EQ(lines, (std::vector<std::wstring>{L"BadBible", L"KjvBible"}));
  EXPECT_EQ(sheets, 2) << "the chooser came back after the failed open";
  EXPECT_FALSE(Boxes().empty()) << "the failure is reported";
  ASSERT_TRUE(View().BibleOpen);
  // No place was stored in this test, so the reader opens at Genesis 1:1.
  EXPECT_EQ(LocationButtonText(), L"KjvBible - Genesis 1:1");
  EXPECT_EQ(GetProfileString("Settings", "BibleName", "?"), "KjvBible");

  // Chosen while another Bible is open: the chooser comes back, and the
  // place is kept for the Bible chosen then.
  GoTo(43, 3, 16);
  OnSheets([&](CNavigator& sheet, int number) {
    auto* list = Control<CListBox>(sheet, IDC_BIBLE_LIST);
    list->ClickLine(LineOf(list, number == 0 ? L"BadBible" : L"KjvBible"));
  });
  Command(ID_BIBLE);
  Pump();
  EXPECT_EQ(sheets, 2);
  ASSERT_TRUE(View().BibleOpen);
  // John 3:16 has outlived the failed open in between and is applied to the Bible chosen on the
  // second sheet.
  EXPECT_EQ(LocationButtonText(), L"KjvBible - John 3:16");
}
