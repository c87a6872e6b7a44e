// Searching through the real view: the find page's OK runs the search and
// shows the hit selected, Find Next moves on or beeps, a failed search from
// the find page says so, a word-index Bible lists its hits on the results
// sheet, from which Go takes the reader to a verse, and the find page's list
// button lists a line-format Bible's hits on the same sheet.
#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include <QEvent>
#include <QObject>
#include <QWidget>

#include "gui_fixture.h"
#include "platform/qt/controls.h"
#include "reader/app/reader_state.h"
#include "reader/nav/find_pg.h"
#include "reader/nav/navigator_sheet.h"
#include "reader/nav/search_results_pg.h"
#include "reader/res/resource_ids.h"
#include "tools/builder/word_index_writer.h"

namespace {

// Two chapters of John with "love" in 3:16 and 3:35 (and "LOVE" nowhere
// else), Genesis without it.
std::vector<FixtureVerse> LoveVerses() {
  std::vector<FixtureVerse> verses;
  for (const FixtureVerse& v : FixtureChapters({{1, 1}, {43, 3}})) verses.push_back(v);
  for (FixtureVerse& v : verses) {
    if (v.book == 43 && v.chapter == 3 && v.verse == 16) v.text = "For God so loved the world.";
    if (v.book == 43 && v.chapter == 3 && v.verse == 35) v.text = "The Father loveth the Son.";
  }
  return verses;
}

class FindFlowTest : public GuiTest {
 protected:
  // The find page closed with OK after typing text.
  void FindFromPage(const std::wstring& text) {
    SetModalHook([text](CWnd& window) {
      auto& sheet = dynamic_cast<CNavigator&>(window);
      static_cast<CEdit*>(sheet.m_find.GetDlgItem(IDC_FIND_TEXT))->SetWindowText(text);
      sheet.PressButton(IDOK);
    });
    Command(ID_FIND);
    SetModalHook(nullptr);
  }
  std::wstring Selected() {
    int start = 0, end = 0;
    View().TextControl().GetSel(start, end);
    return ControlText().substr(start, end - start);
  }
  int NotFoundBoxes() {
    return static_cast<int>(std::count_if(Boxes().begin(), Boxes().end(), [](const RecordedBox& b) {
      return b.text == "Requested text not found.";
    }));
  }
};

TEST_F(FindFlowTest, FindPageOkShowsTheHitSelectedAndFindNextMovesOn) {
  for (int header : {0, 1}) {
    SCOPED_TRACE(header ? "with the header line" : "without the header line");
    TearDown();
    SetUp();
    AddBible("KjvBible.pdb", LoveVerses());
    SetPlace(1, 1, 1);
    SetSetting("Header", header);
    ASSERT_TRUE(Start());
    FindFromPage(L"love");
    EXPECT_EQ(readerState.ShownBook, 43);
    EXPECT_EQ(readerState.ShownChapter, 3);
    EXPECT_EQ(readerState.ShownVerse, 16);
    EXPECT_EQ(Selected(), L"love");
    EXPECT_EQ(View().HeaderLengthShown() > 0, header == 1);
    EXPECT_TRUE(View().LastFindFound);

    const int beeps = Beeps();
    Command(ID_FIND_NEXT);
    EXPECT_EQ(readerState.ShownVerse, 35);
    EXPECT_EQ(Selected(), L"love");
    EXPECT_EQ(Beeps(), beeps);

    // No further hit: a beep, no box, and the reader stays at 3:35.
    Command(ID_FIND_NEXT_BUTTON);
    EXPECT_EQ(Beeps(), beeps + 1);
    EXPECT_EQ(NotFoundBoxes(), 0);
    EXPECT_FALSE(View().LastFindFound);
    EXPECT_EQ(readerState.ShownBook, 43);
    EXPECT_EQ(readerState.ShownVerse, 35);
  }
}

TEST_F(FindFlowTest, NothingFoundFromTheFindPageShowsTheBoxAndStays) {
  AddBible("KjvBible.pdb", LoveVerses());
  SetPlace(43, 3, 2);
  ASSERT_TRUE(Start());
  FindFromPage(L"charity");
  EXPECT_EQ(NotFoundBoxes(), 1);
  EXPECT_FALSE(View().LastFindFound);
  EXPECT_EQ(readerState.ShownBook, 43);
  EXPECT_EQ(readerState.ShownVerse, 2);
}

TEST_F(FindFlowTest, HitAfterTheRangeCountsAsNotFound) {
  AddBible("KjvBible.pdb", LoveVerses());
  SetPlace(1, 1, 1);
  ASSERT_TRUE(Start());
  FindFromPage(L"love");
  ASSERT_EQ(readerState.ShownVerse, 16);
  // The range now ends before John: the next hit lies beyond it.
  readerState.SearchLastBook = 42;
  const int beeps = Beeps();
  Command(ID_FIND_NEXT);
  EXPECT_EQ(Beeps(), beeps + 1);
  EXPECT_FALSE(View().LastFindFound);
  EXPECT_EQ(readerState.ShownVerse, 16);
}

class ResultsSheetTest : public FindFlowTest {
 protected:
  void StartWordIndexBible() {
    std::vector<SourceVerse> source;
    for (const FixtureVerse& v : LoveVerses()) source.push_back({v.book, v.chapter, v.verse, v.text, ""});
    std::string image;
    WordIndexResult built;
    ASSERT_TRUE(BuildWordIndexDatabase(source, WordIndexOptions{}, &image, &built));
    WriteFileBytes(BiblePath("Bible-Fixture.pdb"), image);
    SetSetting("BibleName", "Bible-Fixture");
    SetPlace(1, 1, 1);
    ASSERT_TRUE(Start());
    ASSERT_TRUE(View().BibleOpen);
  }
};

TEST_F(ResultsSheetTest, FoundCountAndGoToALine) {
  StartWordIndexBible();
  std::wstring title, tab;
  std::vector<std::wstring> lines;
  SetModalHook([&](CWnd& window) {
    if (auto* navigator = dynamic_cast<CNavigator*>(&window)) {
      static_cast<CEdit*>(navigator->m_find.GetDlgItem(IDC_FIND_TEXT))->SetWindowText(L"the");
      navigator->PressButton(IDOK);
      return;
    }
    auto& sheet = dynamic_cast<CSearchListBox&>(window);
    auto* list = static_cast<CListBox*>(sheet.m_results.GetDlgItem(IDC_RESULTS_LIST));
    title = sheet.m_results.GetWindowText();
    tab = sheet.GetTabText(0);
    for (int i = 0; i < list->GetCount(); ++i) lines.push_back(list->GetText(i));
    // The line of John 3:35 chosen with Go.
    for (int i = 0; i < list->GetCount(); ++i) {
      if (list->GetText(i).find(L" 3:35..") != std::wstring::npos) list->SetCurSel(i);
    }
    sheet.m_results.SendCommand(IDC_RESULTS_GO);
  });
  Command(ID_FIND);
  Pump();  // the posted 2141
  SetModalHook(nullptr);
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(title, L"Found " + std::to_wstring(lines.size()));
  EXPECT_EQ(tab, title) << "the count is shown on the page's tab";
  EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [](const std::wstring& l) {
    return l.find(L" 3:35..") != std::wstring::npos;
  }));
  EXPECT_EQ(readerState.ShownBook, 43);
  EXPECT_EQ(readerState.ShownChapter, 3);
  EXPECT_EQ(readerState.ShownVerse, 35);
  int start = 0, end = 0;
  View().TextControl().GetSel(start, end);
  // The first occurrence, found ignoring case, opens the verse.
  EXPECT_EQ(ControlText().substr(start, end - start), L"The");
}

TEST_F(ResultsSheetTest, AWordNotInTheBibleClosesTheSheetAndTheFindPageComesBack) {
  StartWordIndexBible();
  int navigators = 0, sheets = 0;
  SetModalHook([&](CWnd& window) {
    if (auto* navigator = dynamic_cast<CNavigator*>(&window)) {
      if (++navigators > 1) return;  // the second find page is left with Cancel
      static_cast<CEdit*>(navigator->m_find.GetDlgItem(IDC_FIND_TEXT))->SetWindowText(L"zebra");
      navigator->PressButton(IDOK);
      return;
    }
    ++sheets;
  });
  Command(ID_FIND);
  Pump();
  Pump();
  SetModalHook(nullptr);
  EXPECT_EQ(sheets, 1);
  EXPECT_EQ(navigators, 2);
  EXPECT_FALSE(Boxes().empty());
}

}  // namespace

TEST_F(ResultsSheetTest, PlusAndMinusListAgainAndADoubleTapGoesToTheVerse) {
  StartWordIndexBible();
  std::vector<std::wstring> first, plus, minus;
  bool stillOpenAfterRefill = false;
  SetModalHook([&](CWnd& window) {
    if (auto* navigator = dynamic_cast<CNavigator*>(&window)) {
      static_cast<CEdit*>(navigator->m_find.GetDlgItem(IDC_FIND_TEXT))->SetWindowText(L"loveth");
      navigator->PressButton(IDOK);
      return;
    }
    auto& sheet = dynamic_cast<CSearchListBox&>(window);
    auto* list = static_cast<CListBox*>(sheet.m_results.GetDlgItem(IDC_RESULTS_LIST));
    auto lines = [&] {
      std::vector<std::wstring> out;
      for (int i = 0; i < list->GetCount(); ++i) out.push_back(list->GetText(i));
      return out;
    };
    first = lines();
    sheet.m_results.SendCommand(IDC_RESULTS_NEXT);
    plus = lines();
    sheet.m_results.SendCommand(IDC_RESULTS_PREVIOUS);
    minus = lines();
    stillOpenAfterRefill = sheet.m_results.GetWindowText() == L"Found 1";
    list->ClickLine(0, true);
  });
  Command(ID_FIND);
  Pump();
  SetModalHook(nullptr);
  ASSERT_EQ(first.size(), 1u);
  // An exact search's line starts at the hit word and runs on into the next verse.
  EXPECT_EQ(first[0], L"Jn 3:35..loveth the Son. 36 ..Verse 43.3.36 of the fixture text. ");
  EXPECT_EQ(plus, first) << "\"+\" with nothing changed lists the same lines";
  EXPECT_EQ(minus, first) << "\"--\" with nothing changed lists the same lines";
  EXPECT_TRUE(stillOpenAfterRefill);
  EXPECT_EQ(readerState.ShownBook, 43);
  EXPECT_EQ(readerState.ShownChapter, 3);
  EXPECT_EQ(readerState.ShownVerse, 35);
  EXPECT_EQ(Selected(), L"loveth") << "the double tap shows the verse with the search text selected";
}

// A word-index Bible whose name lacks "Bible-" goes to the first hit on Find;
// a Find with no hit in the range says so, as on every other Bible, and a
// word the Bible lacks is named once.
TEST_F(FindFlowTest, WordIndexFindWithoutAHitSaysSo) {
  std::vector<FixtureVerse> verses = LoveVerses();
  verses[2].text = "Let there be light.";  // Genesis 1:3
  AddWordIndexBible("Words.pdb", verses);
  SetSetting("BibleName", "Words");
  SetSetting("SrchS", 40);
  SetSetting("SrchE", 66);
  SetPlace(43, 3, 2);
  ASSERT_TRUE(Start());
  ASSERT_TRUE(View().BibleOpen);
  FindFromPage(L"light");
  EXPECT_EQ(NotFoundBoxes(), 1);
  EXPECT_EQ(Boxes().size(), 1u);
  EXPECT_FALSE(View().LastFindFound);
  EXPECT_EQ(VerseRef(readerState.ShownBook, readerState.ShownChapter, readerState.ShownVerse), VerseRef(43, 3, 2));

  FindFromPage(L"zebra");
  EXPECT_EQ(NotFoundBoxes(), 1) << "the word the Bible lacks is named, and that is all";
  ASSERT_EQ(Boxes().size(), 2u);
  EXPECT_EQ(Boxes()[1].text, "zebra");

  FindFromPage(L"loveth");
  EXPECT_TRUE(View().LastFindFound);
  EXPECT_EQ(VerseRef(readerState.ShownBook, readerState.ShownChapter, readerState.ShownVerse), VerseRef(43, 3, 35));
  EXPECT_EQ(Selected(), L"loveth");
}

// At a chapter's start of a word-index Bible (labelled "C:1"), Find Next
// looks after verse 1, not after verse C.
TEST_F(FindFlowTest, WordIndexFindNextFromAChapterStart) {
  AddWordIndexBible("Words.pdb", FixtureChapters({{58, 10}, {58, 11}}));
  SetSetting("BibleName", "Words");
  SetPlace(58, 10, 1);
  ASSERT_TRUE(Start());
  FindFromPage(L"fixture");
  ASSERT_TRUE(View().LastFindFound);
  GoTo(58, 11, 1);
  ASSERT_EQ(readerState.ShownVerse, 1);
  Command(ID_FIND_NEXT);
  EXPECT_TRUE(View().LastFindFound);
  EXPECT_EQ(VerseRef(readerState.ShownBook, readerState.ShownChapter, readerState.ShownVerse), VerseRef(58, 11, 2));
  Command(ID_FIND_NEXT);
  EXPECT_EQ(VerseRef(readerState.ShownBook, readerState.ShownChapter, readerState.ShownVerse), VerseRef(58, 11, 3));
}

// "Find Next" stands in the View menu after "Find ...", enabled while a Bible
// is open and the last search found something.
TEST_F(FindFlowTest, FindNextIsInTheViewMenu) {
  AddBible("KjvBible.pdb", LoveVerses());
  SetPlace(1, 1, 1);
  ASSERT_TRUE(Start());
  CCeCommandBar& bar = Frame().CommandBar();
  ASSERT_TRUE(bar.HasMenuItem(ID_FIND_NEXT));
  std::vector<std::wstring> view = bar.MenuItemTexts(0);
  auto find = std::find(view.begin(), view.end(), L"Find ...\tCtrl+F");
  ASSERT_NE(find, view.end());
  ASSERT_NE(find + 1, view.end());
  EXPECT_EQ(*(find + 1), L"Find Next\tF3");

  const int beeps = Beeps();
  ASSERT_TRUE(bar.ChooseMenuItem(ID_FIND_NEXT));
  EXPECT_EQ(Beeps(), beeps) << "disabled before a search found something: nothing runs";
  EXPECT_EQ(readerState.ShownBook, 1);

  FindFromPage(L"love");
  ASSERT_EQ(readerState.ShownVerse, 16);
  ASSERT_TRUE(bar.ChooseMenuItem(ID_FIND_NEXT));
  EXPECT_EQ(readerState.ShownVerse, 35);
  EXPECT_EQ(Selected(), L"love");
  ASSERT_TRUE(bar.ChooseMenuItem(ID_FIND_NEXT));
  EXPECT_EQ(Beeps(), beeps + 1) << "no further hit";
  EXPECT_FALSE(View().LastFindFound);
  const int after = Beeps();
  ASSERT_TRUE(bar.ChooseMenuItem(ID_FIND_NEXT));
  EXPECT_EQ(Beeps(), after) << "disabled again after a Find Next that found nothing";
}

// ---- Lists on a line-format Bible ----------------------------------------------

class LineListTest : public FindFlowTest {
 protected:
  // The find page with text typed and its list button clicked; the results
  // sheet that follows is handed to onSheet.
  void ListFromPage(const std::wstring& text, const std::function<void(CSearchListBox&, CListBox&)>& onSheet) {
    SetModalHook([&](CWnd& window) {
      if (auto* navigator = dynamic_cast<CNavigator*>(&window)) {
        auto* button = static_cast<CButton*>(navigator->m_find.GetDlgItem(IDC_FIND_LIST));
        listButtonShown = button && button->IsWindowVisible();
        static_cast<CEdit*>(navigator->m_find.GetDlgItem(IDC_FIND_TEXT))->SetWindowText(text);
        if (button) button->Click();
        return;
      }
      auto& sheet = dynamic_cast<CSearchListBox&>(window);
      auto* list = static_cast<CListBox*>(sheet.m_results.GetDlgItem(IDC_RESULTS_LIST));
      title = sheet.m_results.GetWindowText();
      lines.clear();
      for (int i = 0; i < list->GetCount(); ++i) lines.push_back(list->GetText(i));
      onSheet(sheet, *list);
    });
    Command(ID_FIND);
    Pump();  // the posted 2141
    SetModalHook(nullptr);
  }
  VerseRef Shown() const { return VerseRef(readerState.ShownBook, readerState.ShownChapter, readerState.ShownVerse); }

  bool listButtonShown = false;
  std::wstring title;
  std::vector<std::wstring> lines;
};

TEST_F(LineListTest, ListButtonListsTheHitsAndADoubleTapGoesToOne) {
  AddBible("KjvBible.pdb", LoveVerses());
  SetPlace(1, 1, 1);
  ASSERT_TRUE(Start());
  const std::wstring textBefore = ControlText();
  std::wstring textWhileListed;
  VerseRef shownWhileListed;
  ListFromPage(L"love", [&](CSearchListBox&, CListBox& list) {
    textWhileListed = ControlText();
    shownWhileListed = Shown();
    list.ClickLine(1, true);
  });
  EXPECT_TRUE(listButtonShown);
  EXPECT_EQ(title, L"Found 2");
  EXPECT_EQ(lines, (std::vector<std::wstring>{
                       L"Jn 3:16..loved the world. 17 ..Verse 43.3.17 of the fixture text. 18 ..Verse 43.3.18 of "
                       L"the fixture text. 19 ..Verse ",
                       L"Jn 3:35..loveth the Son. 36 ..Verse 43.3.36 of the fixture text. ",
                   }));
  EXPECT_EQ(textWhileListed, textBefore) << "listing leaves the view where it was";
  EXPECT_EQ(shownWhileListed, VerseRef(1, 1, 1));
  EXPECT_EQ(Shown(), VerseRef(43, 3, 35));
  EXPECT_EQ(Selected(), L"love") << "the double tap shows the verse with the search text selected";
  EXPECT_EQ(std::string(readerState.FindText), "love");
}

TEST_F(LineListTest, ModeAndRangeOfThePageAndCancelStaysWhereTheReaderWas) {
  AddBible("KjvBible.pdb", LoveVerses());
  SetPlace(1, 1, 3);
  SetSetting("SrchM", 1);  // Exact, Ignore Case
  SetSetting("SrchS", 43);
  SetSetting("SrchE", 43);
  ASSERT_TRUE(Start());
  ListFromPage(L"FIXTURE TEXT", [](CSearchListBox&, CListBox&) {});
  EXPECT_EQ(title, L"Found 34") << "John 3 but its two verses about love; Genesis lies outside the range";
  EXPECT_TRUE(std::all_of(lines.begin(), lines.end(), [](const std::wstring& l) { return l.rfind(L"Jn 3:", 0) == 0; }));
  ListFromPage(L"THE SON", [](CSearchListBox&, CListBox&) {});
  EXPECT_EQ(title, L"Found 1");
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].rfind(L"Jn 3:35..The Father loveth the Son. 36 ..", 0), 0u) << lines[0];
  // Cancelled: the reader reads on from where it was.
  EXPECT_EQ(Shown(), VerseRef(1, 1, 3));
  Command(ID_NEXT_VERSE);
  EXPECT_EQ(Shown(), VerseRef(1, 1, 4));
  EXPECT_EQ(Beeps(), 0);
}

TEST_F(LineListTest, AReferenceGoesThere) {
  AddBible("KjvBible.pdb", LoveVerses());
  SetPlace(1, 1, 1);
  ASSERT_TRUE(Start());
  bool sheetShown = false;
  ListFromPage(L"John 3:16", [&](CSearchListBox&, CListBox&) { sheetShown = true; });
  Pump();
  EXPECT_EQ(Shown(), VerseRef(43, 3, 16));
  EXPECT_TRUE(Boxes().empty());
}

// On a word-index Bible the sheet's first button lists: the page has no
// list button of its own.
TEST_F(ResultsSheetTest, WordIndexPageHasNoListButtonOfItsOwn) {
  StartWordIndexBible();
  bool shown = true;
  SetModalHook([&](CWnd& window) {
    if (auto* navigator = dynamic_cast<CNavigator*>(&window)) {
      CWnd* button = navigator->m_find.GetDlgItem(IDC_FIND_LIST);
      shown = button && button->IsWindowVisible();
    }
  });
  Command(ID_FIND);
  SetModalHook(nullptr);
  EXPECT_FALSE(shown);
}

// The titles the frame's window takes, in order.
class TitleRecorder : public QObject {
 public:
  bool eventFilter(QObject* object, QEvent* event) override {
    if (event->type() == QEvent::WindowTitleChange) {
      titles.push_back(static_cast<QWidget*>(object)->windowTitle().toStdWString());
    }
    return false;
  }
  std::vector<std::wstring> titles;
};

// A Find Next long enough to be seen names the book it is looking in, in the
// title, and the title comes back afterwards; a quicker one leaves it alone.
TEST_F(FindFlowTest, LongFindNextShowsTheBookItLooksInInTheTitle) {
  std::vector<FixtureVerse> verses = FixtureChapters({{1, 1}, {43, 1}});
  for (FixtureVerse& v : verses) {
    if (v.book == 43 && v.verse == 5) v.text = "And the light shineth in darkness.";
  }
  AddBible("KjvBible.pdb", verses);
  SetPlace(1, 1, 1);
  ASSERT_TRUE(Start());
  ASSERT_TRUE(Frame().FirstIdleDone());
  const std::wstring title = Frame().GetWindowText();
  const int delay = CReaderView::SearchTitleDelayMs;
  struct Case {
    const char* name;
    int delayMs;
    bool shown;
  };
  const Case kCases[] = {{"long enough to be seen", 0, true}, {"too quick to be seen", 3600 * 1000, false}};
  for (const Case& c : kCases) {
    GoTo(1, 1, 1);
    CReaderView::SearchTitleDelayMs = c.delayMs;
    TitleRecorder recorder;
    Frame().Widget()->window()->installEventFilter(&recorder);
    FindFromPage(L"shineth");
    Frame().Widget()->window()->removeEventFilter(&recorder);
    EXPECT_EQ(VerseRef(readerState.ShownBook, readerState.ShownChapter, readerState.ShownVerse), VerseRef(43, 1, 5))
        << c.name;
    const bool shown = std::find(recorder.titles.begin(), recorder.titles.end(), L"looking in: John") !=
                       recorder.titles.end();
    EXPECT_EQ(shown, c.shown) << c.name;
    EXPECT_EQ(Frame().GetWindowText(), title) << c.name << ": the title afterwards";
  }
  CReaderView::SearchTitleDelayMs = delay;
}
