// The start-up script in the running reader: it runs when a drawn (Hebrew)
// text first builds its title, never at the start of an ordinary text; its
// settings, key bindings and menus take effect; the script bar's items run
// their lines. The daily-reading sheet: months, wrap and a day's passage.
#include <gtest/gtest.h>

#include <chrono>

#include "gui_fixture.h"
#include "platform/qt/controls.h"
#include "reader/app/reader_state.h"
#include "reader/app/text_utils.h"
#include "reader/db/daily_plan.h"
#include "reader/dialogs/daily_reading.h"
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

class DailyReadingTest : public GuiTest {
 protected:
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

TEST_F(DailyReadingTest, TheMenuHasTheCommand) {
  EXPECT_TRUE(Frame().CommandBar().HasMenuItem(ID_DAILY_READING));
}

}  // namespace
