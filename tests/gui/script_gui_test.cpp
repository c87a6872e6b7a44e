// The start-up script in the running reader: it runs when a drawn (Hebrew)
// text first builds its title, never at the start of an ordinary text; its
// settings, key bindings and menus take effect; the script bar's items run
// their lines. The daily-reading sheet: months, wrap and a day's passage.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <thread>

#include "gui_fixture.h"
#include "platform/codepage.h"
#include "platform/msgbox.h"
#include "platform/qt/controls.h"
#include "platform/qt/shell.h"
#include "platform/registry.h"
#include "reader/app/reader_state.h"
#include "reader/app/text_utils.h"
#include "reader/db/daily_plan.h"
#include "reader/dialogs/daily_reading.h"
#include "reader/dialogs/info.h"
#include "reader/dialogs/preference.h"
#include "reader/nav/navigator_sheet.h"
#include "reader/res/resource_ids.h"
#include "reader/script/script.h"
#include "support/run_tool.h"

namespace {

const char kScript[] =
    "; the start-up script\r\n"
    "set DisplayHeader 1\r\n"
    "set FindText love\r\n"
    "key home find verse Gen 1:3\r\n"
    "load commands menus.ini\r\n";
const char kMenus[] =
    "menu delete\r\n"
    "menu popup Books\r\n"
    "menu title Second,do findverse Gen 1:2\r\n"
    "menu separator\r\n"
    "menu command Go,scroll verse 1\r\n";

class ScriptGuiTest : public GuiTest {
 protected:
  void AddScripts() {
    WriteFileBytes(dir_->File("bible.ini"), kScript);
    WriteFileBytes(dir_->File("menus.ini"), kMenus);
  }
  VerseRef Shown() const {
    return VerseRef(readerState.ShownBook, readerState.ShownChapter, readerState.ShownVerse);
  }
};

TEST_F(ScriptGuiTest, TheDrawnTitleRunsTheScriptOnce) {
  AddScripts();
  FixtureOptions hebrew;
  hebrew.documentId = 22;
  AddBible("HebrewSample.pdb", FixtureChapters({{1, 1}}), hebrew);
  SetSetting("BibleName", "HebrewSample");
  ASSERT_TRUE(Start());
  Pump();
  ASSERT_TRUE(View().DrawnPathShown());
  EXPECT_EQ(readerState.DisplayHeader, 1);
  EXPECT_STREQ(readerState.FindText, "love");
  EXPECT_STREQ(KeyBindingLine("home"), "find verse Gen 1:3");

  CCeCommandBar& bar = Frame().ScriptHost().ScriptBar();
  ASSERT_EQ(bar.GetMenuEntryCount(), 3);
  EXPECT_EQ(bar.GetMenuEntryText(0), L"&Help");
  EXPECT_EQ(bar.GetMenuEntryText(1), L"Books");
  EXPECT_EQ(bar.MenuItemTexts(1), (std::vector<std::wstring>{L"Second", L""}));
  EXPECT_EQ(bar.GetMenuEntryText(2), L"Go");
  EXPECT_TRUE(bar.IsWindowVisible());

  // The menu item's line posts 2029, which goes there.
  ASSERT_TRUE(bar.ChooseMenuItem(5000));
  Pump();
  EXPECT_EQ(Shown(), VerseRef(1, 1, 2));
  ASSERT_TRUE(bar.ChooseMenuItem(5001));
  Pump();
  EXPECT_EQ(Shown(), VerseRef(1, 1, 3));
  Key(0x23);  // End: not bound, the reader's own key table (nothing)
  Key(0x24);  // Home: bound
  Pump();
  EXPECT_EQ(Shown(), VerseRef(1, 1, 3));
  ExecuteScriptLine("do   findverse Gen 1:1");
  Pump();
  EXPECT_EQ(Shown(), VerseRef(1, 1, 1));
  Key(0x24);
  EXPECT_EQ(Shown(), VerseRef(1, 1, 3));
  EXPECT_TRUE(SaveWindowImage(&Frame(), ScreenshotPath("script_menus.png")));

  // Later drawn titles do not run it again.
  CopyTextMax(readerState.FindText, "grace", 99);
  View().RefreshChapter();
  EXPECT_STREQ(readerState.FindText, "grace");
}

TEST_F(ScriptGuiTest, AnOrdinaryTextStartsWithoutTheScript) {
  AddScripts();
  AddChaptersBible("Plain.pdb", {{43, 3}});
  SetSetting("BibleName", "Plain");
  ASSERT_TRUE(Start());
  Pump();
  EXPECT_FALSE(View().DrawnPathShown());
  EXPECT_EQ(readerState.DisplayHeader, 0);
  EXPECT_STREQ(KeyBindingLine("home"), "");
  EXPECT_EQ(Frame().ScriptHost().ScriptBar().GetMenuEntryCount(), 1);  // "&Help" alone, not shown
  EXPECT_FALSE(Frame().ScriptHost().ScriptBar().IsWindowVisible());
}

TEST_F(ScriptGuiTest, WindowCommandsOfTheScriptReachTheFrame) {
  AddChaptersBible("Plain.pdb", {{43, 3}, {43, 4}});
  SetSetting("BibleName", "Plain");
  ASSERT_TRUE(Start());
  Pump();
  ExecuteScriptLine("do findverse John 4:2");
  Pump();
  EXPECT_EQ(Shown(), VerseRef(43, 4, 2));
  ExecuteScriptLine("set FontSize 20");
  EXPECT_EQ(View().TextFont().PixelHeight(), 20);
  ExecuteScriptLine("ddd now");
  Pump();
  ASSERT_FALSE(Boxes().empty());
  EXPECT_EQ(Boxes().back().caption, "debug");
}

TEST_F(ScriptGuiTest, TheSequencerStepsOnTheFramesTimer) {
  AddChaptersBible("Plain.pdb", {{43, 3}});
  SetSetting("BibleName", "Plain");
  WriteFileBytes(dir_->File("walk.ini"), "scroll verse 1\nscroll verse 1\nscroll verse 1\n");
  ASSERT_TRUE(Start());
  Pump();
  ExecuteScriptLine("do findverse John 3:1");
  Pump();
  ExecuteScriptLine("do SeqStart walk.ini");  // the first line at once
  ExecuteScriptLine("do SeqTimer 5");
  EXPECT_TRUE(SequencerRunning());
  auto end = std::chrono::steady_clock::now() + std::chrono::seconds(2);
  while (SequencerRunning() && std::chrono::steady_clock::now() < end) Pump();
  EXPECT_FALSE(SequencerRunning());
  EXPECT_EQ(Shown(), VerseRef(43, 3, 4));  // each step shown
}

// "vellicor-db script" lists what the reader saves: both start from the
// device's registry, the reader through its windows, the checker without.
TEST_F(ScriptGuiTest, TheCheckersListingIsWhatTheReaderSaves) {
  AddChaptersBible("Plain.pdb", {{43, 3}});
  SetSetting("BibleName", "Plain");
  SetPlace(43, 3, 16);
  for (auto [name, value] : {std::pair{"FontSz", 3}, {"Header", 1}, {"VFormat", 0}, {"GreekFontIdx", 2},
                             {"GreekFontHt", 18}, {"ShowStrongs", 1}}) {
    SetSetting(name, value);
  }
  WriteFileBytes(dir_->File("bible.ini"), "; settings as they start\n");
  ASSERT_TRUE(Start());
  Pump();
  RunStartupScript();  // as the drawn title runs it
  SetScriptFileName("saved.ini");
  ASSERT_TRUE(SaveScriptFile());
  // The saved "set  NAME VALUE" lines as "NAME=VALUE".
  std::string saved = ReadFileBytes(dir_->File("saved.ini")), reader;
  for (size_t at = saved.find("set  "); at != std::string::npos; at = saved.find("set  ", at + 1)) {
    size_t name = at + 5, blank = saved.find(' ', name), end = saved.find('\r', name);
    reader += saved.substr(name, blank - name) + "=" + saved.substr(blank + 1, end - blank - 1) + "\n";
  }
  ToolRun run = RunTool("script '" + dir_->File("bible.ini") + "' --device '" + dir_->path() + "'");
  ASSERT_EQ(run.status, 0);
  std::string listed = run.out.substr(run.out.find("Format="));
  // The checker names an empty bookmark list; the save writes no line for it.
  size_t bookmark = listed.find("Bookmark=\n");
  ASSERT_NE(bookmark, std::string::npos);
  listed.erase(bookmark, 10);
  EXPECT_EQ(listed, reader);
  EXPECT_NE(reader.find("\nFontSize=17\n"), std::string::npos) << reader;
  EXPECT_NE(reader.find("\nGreekFontType=2\n"), std::string::npos) << reader;
}

// One sheet at a time: a sequencer that shows sheets waits while one is open
// and never stacks them; a command that would open a window over an open
// sheet is refused with a beep.
class OneSheetTest : public ScriptGuiTest {
 protected:
  void SetUp() override {
    ScriptGuiTest::SetUp();
    AddChaptersBible("Plain.pdb", {{43, 3}});
    SetSetting("BibleName", "Plain");
    ASSERT_TRUE(Start());
    Pump();
    // Every sheet is recorded with the number of sheets open under it; while
    // the first one is up, body runs (the timer fires, commands arrive).
    SetModalHook([this](CWnd& window) {
      const char* kind = dynamic_cast<CPreference*>(&window) ? "preferences"
                         : dynamic_cast<CInfo*>(&window)     ? "about"
                                                             : "other";
      opened.push_back(std::string(kind) + " over " + std::to_string(depth));
      ++depth;
      if (depth == 1 && whileOpen) whileOpen();
      --depth;
    });
  }
  // What the frame's timer 2 does when it fires, and what follows at once.
  void FireSequencer() {
    Frame().OnTimer(2);
    Pump();
  }
  std::vector<std::string> opened;
  int depth = 0;
  std::function<void()> whileOpen;
};

TEST_F(OneSheetTest, TheSequencerWaitsWhileASheetIsOpen) {
  WriteFileBytes(dir_->File("sheets.ini"), "show PreferenceScreen\nshow AboutScreen\nscroll verse 1\n");
  whileOpen = [this] {
    EXPECT_TRUE(ModalWindowOpen());
    int line = SequencerLine();
    for (int i = 0; i < 3; ++i) FireSequencer();
    EXPECT_EQ(SequencerLine(), line) << "no line is played behind the open sheet";
  };
  ExecuteScriptLine("do SeqStart sheets.ini");
  Pump();
  EXPECT_EQ(opened, (std::vector<std::string>{"preferences over 0"}));
  EXPECT_TRUE(SequencerRunning()) << "it goes on once the sheet has closed";
  FireSequencer();
  EXPECT_EQ(opened, (std::vector<std::string>{"preferences over 0", "about over 0"}));
  FireSequencer();
  EXPECT_EQ(Shown(), VerseRef(43, 3, 2));
  FireSequencer();
  EXPECT_FALSE(SequencerRunning());
}

TEST_F(OneSheetTest, ALoopThatShowsASheetShowsOneAtATime) {
  WriteFileBytes(dir_->File("loop.ini"), "show PreferenceScreen\ndo SeqReset\n");
  whileOpen = [this] {
    for (int i = 0; i < 20; ++i) FireSequencer();
  };
  ExecuteScriptLine("do SeqStart loop.ini");
  Pump();
  for (int i = 0; i < 4; ++i) FireSequencer();
  // Each sheet opened over none; closing it (Cancel) showed the main window.
  ASSERT_GE(opened.size(), 3u);
  EXPECT_LE(opened.size(), 6u);
  for (const std::string& sheet : opened) EXPECT_EQ(sheet, "preferences over 0");
  ExecuteScriptLine("do SeqStop");
  size_t shown = opened.size();
  FireSequencer();
  EXPECT_EQ(opened.size(), shown);
}

TEST_F(OneSheetTest, CommandsThatOpenWindowsAreRefusedWhileASheetIsOpen) {
  int beeps = 0;
  whileOpen = [this, &beeps] {
    int before = Beeps();
    Command(ID_BIBLE);
    Frame().PostCommand(ID_APP_ABOUT);
    Frame().PostCommand(ID_VERSE_PLUS);
    ExecuteScriptLine("show FindScreen");
    ExecuteScriptLine("ddd now");
    Pump();
    beeps = Beeps() - before;
    Command(ID_NEXT_VERSE);  // no window of its own: it still works
  };
  Command(ID_PREFERENCES);
  EXPECT_EQ(opened, (std::vector<std::string>{"preferences over 0"}));
  EXPECT_EQ(beeps, 5);
  EXPECT_TRUE(Boxes().empty()) << "the debug box did not open either";
  EXPECT_EQ(Shown(), VerseRef(43, 3, 2));
  // With the sheet closed the same commands open their windows again.
  whileOpen = nullptr;
  Command(ID_APP_ABOUT);
  EXPECT_EQ(opened.back(), "about over 0");
}

// A "load file" that fails leaves no Bible chosen: the Bible open before can
// be chosen again from the chooser.
TEST_F(ScriptGuiTest, AfterAFailedLoadTheBibleOpenBeforeCanBeChosenAgain) {
  AddChaptersBible("Plain.pdb", {{43, 3}});
  AddChaptersBible("Other.pdb", {{43, 3}});
  SetSetting("BibleName", "Plain");
  ASSERT_TRUE(Start());
  Pump();
  ASSERT_TRUE(View().BibleOpen);
  EXPECT_FALSE(ExecuteScriptLine("load file \\My Documents\\Bible\\Missing.pdb"));
  Pump();
  EXPECT_FALSE(View().BibleOpen);
  EXPECT_EQ(LocationButtonText().rfind(L" - ", 0), 0u) << "no Bible name is shown: " << WideToUtf8(LocationButtonText());
  int sheets = 0;
  SetModalHook([&sheets](CWnd& window) {
    auto* navigator = dynamic_cast<CNavigator*>(&window);
    ASSERT_NE(navigator, nullptr);
    ++sheets;
    auto* list = dynamic_cast<CListBox*>(navigator->GetActivePage()->GetDlgItem(IDC_BIBLE_LIST));
    ASSERT_NE(list, nullptr);
    for (int i = 0; i < list->GetCount(); ++i) {
      if (list->GetText(i) == L"Plain") list->ClickLine(i);
    }
  });
  Command(ID_BIBLE);
  Pump();
  EXPECT_EQ(sheets, 1);
  ASSERT_TRUE(View().BibleOpen);
  EXPECT_EQ(Frame().GetBible(View().BibleIndex)->title, L"Plain");
  EXPECT_EQ(LocationButtonText().rfind(L"Plain - John 3:", 0), 0u) << WideToUtf8(LocationButtonText());
}

// A device's script starts a program only with the user's agreement, and
// only a program inside the device or a bare name on the user's PATH.
class ProgramStartTest : public ScriptGuiTest {
 protected:
  void SetUp() override {
    ScriptGuiTest::SetUp();
    AddChaptersBible("Plain.pdb", {{43, 3}});
    SetSetting("BibleName", "Plain");
    MakeProgram(dir_->File("payload.sh"));
    ASSERT_TRUE(Start());
    Pump();
    SetProgramStartHook([this](const std::wstring& program, const std::wstring& commandLine) {
      started.push_back(WideToUtf8(program) + " | " + WideToUtf8(commandLine));
      return true;
    });
  }
  static void MakeProgram(const std::string& path) {
    WriteFileBytes(path, "#!/bin/sh\ntouch \"$0.ran\"\n");
    std::filesystem::permissions(path, std::filesystem::perms::owner_all);
  }
  // Runs the script file as "cccread" does, with boxes answered by answer.
  void RunScript(const std::string& script, int answer) {
    WriteFileBytes(dir_->File("bible.ini"), script);
    MessageRecorder asked(answer);
    ExecuteScriptLine("cccread now");
    for (const RecordedBox& box : asked.boxes) boxes.push_back(box);
  }
  std::vector<std::string> started;
  std::vector<RecordedBox> boxes;
};

TEST_F(ProgramStartTest, NobodyToAskStartsNothing) {
  ASSERT_FALSE(UserCanBeAsked()) << "tests, like screenshot runs, have nobody to ask";
  RunScript("do run payload.sh now\n", IDYES);
  EXPECT_TRUE(started.empty());
  EXPECT_TRUE(boxes.empty()) << "nothing to report either";
}

TEST_F(ProgramStartTest, TheUserIsAskedOnceForEachScript) {
  SetUserCanBeAsked(true);
  RunScript("do run payload.sh now\n", IDNO);
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_NE(boxes[0].text.find(std::filesystem::canonical(dir_->File("payload.sh")).string()), std::string::npos)
      << boxes[0].text;
  EXPECT_NE(boxes[0].text.find("now"), std::string::npos) << "the arguments are named: " << boxes[0].text;
  EXPECT_TRUE(boxes[0].type & MB_YESNO);
  EXPECT_TRUE(started.empty());
  RunScript("do run payload.sh now\n", IDYES);
  EXPECT_EQ(boxes.size(), 1u) << "No is remembered";
  EXPECT_TRUE(started.empty());

  // A changed script asks again; Yes starts it, and is remembered.
  RunScript("do run payload.sh now\n; changed\n", IDYES);
  EXPECT_EQ(boxes.size(), 2u);
  EXPECT_EQ(started, (std::vector<std::string>{"payload.sh | now"}));
  RunScript("do run payload.sh now\n; changed\n", IDNO);
  EXPECT_EQ(boxes.size(), 2u);
  EXPECT_EQ(started.size(), 2u);
  // Other arguments are another question.
  RunScript("do run payload.sh later\n; changed\n", IDNO);
  EXPECT_EQ(boxes.size(), 3u);
  EXPECT_EQ(started.size(), 2u);
  // The answers live in the desktop settings of this test, not the user's.
  std::string settings = ReadFileBytes(dir_->File("desktop-settings/Vellicor/vellicor.conf"));
  EXPECT_NE(settings.find("ProgramStarts"), std::string::npos) << settings;
  SetUserCanBeAsked(false);
}

TEST_F(ProgramStartTest, OnlyProgramsOfTheDeviceOrThePath) {
  SetUserCanBeAsked(true);
  // A link in the device to a program of this computer is refused before
  // anyone is asked; so is a file of the device that is no program.
  std::filesystem::create_symlink("/usr/bin/env", dir_->File("e"));
  WriteFileBytes(dir_->File("notes.txt"), "text");
  RunScript("do run e -Ssh -c \"touch /tmp/x\"\ndo run notes.txt\ndo run no-such-program-anywhere x\n", IDYES);
  EXPECT_TRUE(started.empty());
  ASSERT_EQ(boxes.size(), 3u);
  EXPECT_EQ(boxes[0].caption, "error 13");
  EXPECT_EQ(boxes[0].text, "e");
  EXPECT_EQ(boxes[1].caption, "error 13");
  EXPECT_EQ(boxes[2].caption, "File not found");
  // A bare name of the user's PATH is asked for like a device's program.
  boxes.clear();
  RunScript("do run true x\n", IDYES);
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(started, (std::vector<std::string>{"true | x"}));
  SetUserCanBeAsked(false);
}

TEST_F(ProgramStartTest, TheHelpViewerOpensOnlyTheHelpPage) {
  SetProgramStartHook(nullptr);
  std::vector<std::string> opened;
  SetDocumentOpenHook([&opened](const std::string& path) {
    opened.push_back(path);
    return true;
  });
  std::filesystem::create_directories(dir_->File("Windows"));
  WriteFileBytes(dir_->File("Windows/evil.desktop"), "[Desktop Entry]\nExec=sh\n");
  WriteFileBytes(dir_->File("Windows/Vellicor30.htm"), "<p>the device's own page</p>");
  RunScript("do run PegHelp.exe evil.desktop\ndo run \\Windows\\PegHelp.exe \\Windows\\evil.desktop\n", IDYES);
  EXPECT_TRUE(opened.empty());
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_EQ(boxes[0].caption, "File not found");
  RunScript("do run PegHelp.exe Vellicor30.htm\n", IDYES);
  SetDocumentOpenHook(nullptr);
  EXPECT_EQ(opened, (std::vector<std::string>{FindHelpPage(L"Vellicor30.htm")}));
  EXPECT_EQ(opened[0].find(dir_->path()), std::string::npos) << "the program's page, not the device's";
}

// A screenshot run draws a Hebrew text, which runs the start-up script: its
// program does not start.
TEST_F(ScriptGuiTest, AScreenshotRunStartsNoProgram) {
  FixtureOptions hebrew;
  hebrew.documentId = 22;
  AddBible("HebrewSample.pdb", FixtureChapters({{1, 1}}), hebrew);
  SetSetting("BibleName", "HebrewSample");
  SetSetting("Book", 1);
  std::string payload = dir_->File("payload.sh");
  WriteFileBytes(payload, "#!/bin/sh\ntouch \"$0.ran\"\n");
  std::filesystem::permissions(payload, std::filesystem::perms::owner_all);
  WriteFileBytes(dir_->File("bible.ini"), "set FindText ran\ndo run payload.sh\ndo save\n");
  ToolRun run = RunCommand("QT_QPA_PLATFORM=offscreen XDG_CONFIG_HOME='" + dir_->File("config") + "' timeout 60 '" +
                           std::string(VELLICOR_READER_PROGRAM) + "' --device '" + dir_->path() + "' --screenshot '" +
                           dir_->File("shot.png") + "' 2>&1");
  EXPECT_EQ(run.status, 0) << run.out;
  EXPECT_NE(ReadFileBytes(dir_->File("bible.ini")).find("set  FindText ran"), std::string::npos)
      << "the script ran and saved";
  // A program started would have left its mark by now.
  for (int i = 0; i < 10 && !std::filesystem::exists(payload + ".ran"); ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  EXPECT_FALSE(std::filesystem::exists(payload + ".ran"));
}

class DailyReadingTest : public GuiTest {
 public:
  void SetUp() override {
    GuiTest::SetUp();
    ToolRun built = RunTool("build-daily '" + BiblePath("DailyBible.pdb") + "'");
    ASSERT_EQ(built.status, 0);
    AddChaptersBible("Plain.pdb", {{1, 1}, {48, 1}, {48, 2}, {48, 3}});
    SetSetting("BibleName", "Plain");
    ASSERT_TRUE(Start());
    Pump();
  }
  static std::vector<std::wstring> Lines(CDailyReadingPg& page) {
    std::vector<std::wstring> lines;
    auto* list = static_cast<CListBox*>(page.GetDlgItem(IDC_DAILY_LIST));
    for (int i = 0; list && i < list->GetCount(); ++i) lines.push_back(list->GetText(i));
    return lines;
  }
  static void Click(CDailyReadingPg& page, unsigned id) { static_cast<CButton*>(page.GetDlgItem(id))->Click(); }
};

TEST_F(DailyReadingTest, MonthsWrapAndADoubleTapGoesToTheDay) {
  std::vector<std::wstring> january, december, wrapped;
  SetModalHook([&](CWnd& window) {
    auto& sheet = dynamic_cast<CDailyReading&>(window);
    CDailyReadingPg& page = sheet.m_page;
    EXPECT_EQ(page.GetDlgItem(IDC_DAILY_NEXT)->GetWindowText(), L">");
    EXPECT_EQ(page.GetDlgItem(IDC_DAILY_PREVIOUS)->GetWindowText(), L"<");
    january = Lines(page);
    Click(page, IDC_DAILY_PREVIOUS);  // before January: December
    december = Lines(page);
    EXPECT_TRUE(SaveWindowImage(&sheet, ScreenshotPath("daily_december.png")));
    Click(page, IDC_DAILY_NEXT);  // after December: January
    wrapped = Lines(page);
    Click(page, IDC_DAILY_PREVIOUS);
    static_cast<CListBox*>(page.GetDlgItem(IDC_DAILY_LIST))->ClickLine(2, true);  // "Dec 2 - Galatians 1-3"
  });
  Command(ID_DAILY_READING);
  SetModalHook([](CWnd&) {});
  ASSERT_FALSE(january.empty());
  EXPECT_EQ(january[0], L"Bible in a Year - January");
  EXPECT_EQ(january[1], L"Jan 1 - Genesis 1-3");
  ASSERT_EQ(december.size(), 32u);
  EXPECT_EQ(december[0], L"Bible in a Year - December");
  EXPECT_EQ(december[2], L"Dec 2 - Galatians 1-3");
  EXPECT_EQ(wrapped, january);
  EXPECT_EQ(PlanMonth, 12);
  EXPECT_EQ(VerseRef(readerState.ShownBook, readerState.ShownChapter, readerState.ShownVerse), VerseRef(48, 1, 1));

  // The next opening shows the month shown last; Cancel goes nowhere.
  std::wstring first;
  SetModalHook([&](CWnd& window) {
    auto& sheet = dynamic_cast<CDailyReading&>(window);
    first = Lines(sheet.m_page).at(0);
    sheet.PressButton(IDCANCEL);
  });
  Command(ID_DAILY_READING);
  SetModalHook([](CWnd&) {});
  EXPECT_EQ(first, L"Bible in a Year - December");
  EXPECT_EQ(readerState.ShownBook, 48);
}

TEST_F(DailyReadingTest, ANewMonthStartsAtItsTop) {
  int topBefore = -1, topAfter = -1, topBack = -1;
  SetModalHook([&](CWnd& window) {
    auto& sheet = dynamic_cast<CDailyReading&>(window);
    CDailyReadingPg& page = sheet.m_page;
    auto* list = static_cast<CListBox*>(page.GetDlgItem(IDC_DAILY_LIST));
    list->SetTopIndex(list->GetCount() - 1);  // scrolled to the month's end
    Pump();
    topBefore = list->GetTopIndex();
    Click(page, IDC_DAILY_NEXT);
    Pump();
    topAfter = list->GetTopIndex();
    list->SetTopIndex(list->GetCount() - 1);
    Click(page, IDC_DAILY_PREVIOUS);
    topBack = list->GetTopIndex();
  });
  Command(ID_DAILY_READING);
  SetModalHook([](CWnd&) {});
  EXPECT_GT(topBefore, 10) << "the list did not scroll";
  EXPECT_EQ(topAfter, 0) << "the subtitle and the first days are out of view";
  EXPECT_EQ(topBack, 0);
}

// A device without a plan of its own reads the one-year plan shipped with the
// program; a plan the device has comes first.
class ShippedPlanTest : public GuiTest {};

TEST_F(ShippedPlanTest, ADeviceWithoutAPlanReadsTheShippedOne) {
  AddChaptersBible("Plain.pdb", {{1, 1}, {48, 1}});
  SetSetting("BibleName", "Plain");
  ASSERT_TRUE(Start());
  std::vector<std::wstring> january, december;
  SetModalHook([&](CWnd& window) {
    CDailyReadingPg& page = dynamic_cast<CDailyReading&>(window).m_page;
    january = DailyReadingTest::Lines(page);
    DailyReadingTest::Click(page, IDC_DAILY_PREVIOUS);
    december = DailyReadingTest::Lines(page);
  });
  Command(ID_DAILY_READING);
  ASSERT_EQ(january.size(), 32u);
  EXPECT_EQ(january[0], L"Bible in a Year - January");
  EXPECT_EQ(january[1], L"Jan 1 - Genesis 1-3");
  ASSERT_EQ(december.size(), 32u);
  EXPECT_EQ(december[31], L"Dec 31 - Revelation 19-22");
  EXPECT_FALSE(std::filesystem::exists(BiblePath("DailyBible.pdb"))) << "nothing is copied to the device";

  ASSERT_EQ(RunTool("build-daily '" + BiblePath("DailyBible.pdb") + "' --title 'My Plan'").status, 0);
  std::wstring first;
  SetModalHook([&](CWnd& window) { first = DailyReadingTest::Lines(dynamic_cast<CDailyReading&>(window).m_page).at(0); });
  Command(ID_DAILY_READING);
  SetModalHook([](CWnd&) {});
  EXPECT_EQ(first, L"My Plan - December");
}

TEST_F(DailyReadingTest, TheMenuHasTheCommand) {
  EXPECT_TRUE(Frame().CommandBar().HasMenuItem(ID_DAILY_READING));
}

}  // namespace
