// The navigator's Verse- page: the book lists and testament buttons, typed
// chapter and verse numbers, the double tap, the verse history shared with
// the Verse+ page through "VHist", and the reader going where it was sent.
#include <functional>

#include "gui_fixture.h"
#include "platform/qt/controls.h"
#include "platform/registry.h"
#include "reader/app/reader_state.h"
#include "reader/nav/navigator_sheet.h"
#include "reader/nav/verse_chooser_pg.h"
#include "reader/nav/verse_list.h"
#include "reader/res/resource_ids.h"

namespace {

// Drives the navigator mostly without a reader: a test sets the shown place in readerState, a
// modal hook plays the user while DoModal runs, and the outcome is read from the page's members,
// from ChooserHistory or from the stored "VHist". The last two tests go through a started reader
// instead.
class VerseChooserTest : public GuiTest {
 protected:
  // Sets just the place the page opens on. No Bible is loaded, so the page must manage with the
  // book number alone.
  static void ShowAt(int book, int chapter, int verse) {
    readerState.ShownBook = book;
    readerState.ShownChapter = chapter;
    readerState.ShownVerse = verse;
  }

  // Opens a navigator on page with body running while it is up.
  int Run(CNavigator& navigator, const std::function<void(CPropertySheet&)>& body) {
    // The hook is called with the sheet while DoModal is running. The cast to a reference throws
    // if some other window comes up. A body may return without pressing a button, as several tests
    // do.
    SetModalHook([&](CWnd& window) { body(dynamic_cast<CPropertySheet&>(window)); });
    int result = navigator.DoModal();
    // The hook holds a reference to body, which is gone once Run returns, so it is cleared first.
    SetModalHook(nullptr);
    return result;
  }

  // refs go in oldest first: the last one is the newest and appears at the top of the page's
  // drop-down.
  static void StoreHistory(const std::vector<VerseRef>& refs) {
    CVerseList list(15);
    for (const VerseRef& ref : refs) list.Add(ref);
    list.modified = false;
    list.SaveToSettings("VHist");
  }

  // Reads the settings into a list of its own, so a test sees what was really stored and not what
  // ChooserHistory holds in memory. The order is oldest first, the reverse of the drop-down.
  static std::vector<VerseRef> StoredHistory() {
    CVerseList list(0);
    list.LoadFromSettings("VHist");
    std::vector<VerseRef> refs;
    for (int i = 0; i < list.GetCount(); ++i) refs.push_back(*list.GetAt(i));
    return refs;
  }

  static std::vector<VerseRef> Entries(const CVerseList& list) {
    std::vector<VerseRef> refs;
    for (int i = 0; i < list.GetCount(); ++i) refs.push_back(*list.GetAt(i));
    return refs;
  }
};

// The cast is unchecked, so T must be the class the control with this id really has.
template <class T>
T* Item(CPropertyPage& page, unsigned id) {
  return static_cast<T*>(page.GetDlgItem(id));
}

bool Visible(CPropertyPage& page, unsigned id) { return page.GetDlgItem(id)->IsWindowVisible(); }

std::vector<std::wstring> ComboLines(CComboBox* combo) {
  std::vector<std::wstring> lines;
  for (int i = 0; i < combo->GetCount(); ++i) lines.push_back(combo->GetLBText(i));
  return lines;
}

// Only puts text into the two fields. The page reads it when OK is pressed or the page is left,
// and that is where bad text is refused and numbers are corrected.
void TypeNumbers(CPropertyPage& page, const wchar_t* chapter, const wchar_t* verse) {
  Item<CEdit>(page, IDC_VC_CHAPTER)->SetWindowText(chapter);
  Item<CEdit>(page, IDC_VC_VERSE)->SetWindowText(verse);
}

}  // namespace

TEST_F(VerseChooserTest, OpensOnTheShownPlace) {
  struct Case {
    const char* name;
    VerseRef shown;
    unsigned list;
    // The line in that list, counted from 0. The lists start at books 1, 40 and 67, so Revelation
    // is 66 - 40 = 26, Malachi 39 - 1 = 38 and Tobit 67 - 67 = 0.
    int selected;
    unsigned radio;
    // With no Bible open the button depends on the shown book: Tobit brings it up, the books up to
    // 66 do not.
    bool apocryphaButton;
    const wchar_t* bookName;
  };
  const Case kCases[] = {
      {"Genesis 3:5", {1, 3, 5}, IDC_VC_BOOKS_OT, 0, IDC_VC_OLD_TESTAMENT, false, L"Genesis"},
      {"Tobit 1:1", {67, 1, 1}, IDC_VC_BOOKS_AP, 0, IDC_VC_APOCRYPHA, true, L"Tob"},
      {"Revelation 22:21", {66, 22, 21}, IDC_VC_BOOKS_NT, 26, IDC_VC_NEW_TESTAMENT, false, L"Rev"},
      {"Malachi 4:6", {39, 4, 6}, IDC_VC_BOOKS_OT, 38, IDC_VC_OLD_TESTAMENT, false, L"Malachi"},
  };
  for (const Case& c : kCases) {
    ShowAt(c.shown.book, c.shown.chapter, c.shown.verse);
    // The second argument is the page to open on: 1 is the Verse- page, 2 the Verse+ grid.
    CNavigator navigator(nullptr, 1);
    CNavigatorVerseChooser& page = navigator.m_verseChooser;
    // No testament is chosen until the page has been opened; the New Testament is 1, as a later
    // test checks.
    EXPECT_EQ(page.Testament, -1) << c.name;
    Run(navigator, [&](CPropertySheet& sheet) {
      // All three lists are checked in each case, so a second list left visible would fail as well
      // as a missing one.
      for (unsigned list : {IDC_VC_BOOKS_OT, IDC_VC_BOOKS_NT, IDC_VC_BOOKS_AP}) {
        EXPECT_EQ(Visible(page, list), list == c.list) << c.name << " list " << list;
      }
      EXPECT_EQ(Item<CListBox>(page, c.list)->GetCurSel(), c.selected) << c.name;
      for (unsigned radio : {IDC_VC_OLD_TESTAMENT, IDC_VC_NEW_TESTAMENT, IDC_VC_APOCRYPHA}) {
        EXPECT_EQ(Item<CButton>(page, radio)->GetCheck(), radio == c.radio ? 1 : 0) << c.name << " radio " << radio;
      }
      EXPECT_EQ(Visible(page, IDC_VC_APOCRYPHA), c.apocryphaButton) << c.name;
      EXPECT_EQ(Item<CEdit>(page, IDC_VC_CHAPTER)->GetWindowText(), std::to_wstring(c.shown.chapter)) << c.name;
      EXPECT_EQ(Item<CEdit>(page, IDC_VC_VERSE)->GetWindowText(), std::to_wstring(c.shown.verse)) << c.name;
      EXPECT_EQ(Item<CStatic>(page, IDC_VC_BOOK_NAME)->GetWindowText(), c.bookName) << c.name;
      EXPECT_EQ(Item<CStatic>(page, IDC_CAPTION)->GetWindowText(), L"Go to a Verse");
      EXPECT_FALSE(Visible(page, IDC_VC_HISTORY_LIST)) << c.name;
      sheet.PressButton(IDCANCEL);
    });
  }
  // The lists hold the books in order under their display names.
  ShowAt(1, 1, 1);
  CNavigator navigator(nullptr, 1);
  Run(navigator, [&](CPropertySheet&) {
    CPropertyPage& page = navigator.m_verseChooser;
    auto* ot = Item<CListBox>(page, IDC_VC_BOOKS_OT);
    auto* nt = Item<CListBox>(page, IDC_VC_BOOKS_NT);
    auto* ap = Item<CListBox>(page, IDC_VC_BOOKS_AP);
    ASSERT_EQ(ot->GetCount(), 39);
    ASSERT_EQ(nt->GetCount(), 27);
    ASSERT_EQ(ap->GetCount(), 18);
    EXPECT_EQ(ot->GetText(0), L"Genesis");
    EXPECT_EQ(ot->GetText(18), L"Psalms");
    EXPECT_EQ(nt->GetText(2), L"Luke");
    EXPECT_EQ(ap->GetText(0), L"Tob");
  });
  EXPECT_EQ(StoredHistory().size(), 0u) << "Cancel stores no history";
}

TEST_F(VerseChooserTest, NumbersOutOfRangeBecomeOneWhenConfirmed) {
  struct Case {
    const wchar_t* chapter;
    const wchar_t* verse;
    int book;
    int wantChapter, wantVerse;
  };
  // Too large a number becomes 1, not the largest allowed, and chapter and verse are corrected
  // separately: 151:5 in Psalms gives 1:5. The chapter limit depends on the book, but the verse
  // limit is 200 throughout, so Genesis 50:200 is kept although that chapter is much shorter.
  // Blanks round a number are accepted.
  const Case kCases[] = {
      {L"60", L"250", 1, 1, 1},     // Genesis has 50 chapters; no verse above 200
      {L"50", L"200", 1, 50, 200},  // the largest kept
      {L"51", L"201", 1, 1, 1},
      {L"0", L"0", 1, 1, 1},
      {L"-3", L"-3", 1, 1, 1},
      {L" 150 ", L"176", 19, 150, 176},
      {L"151", L"5", 19, 1, 5},
  };
  for (const Case& c : kCases) {
    // The history list outlives a navigator, so it is emptied to keep one case's verse out of the
    // next.
    ResetVerseLists();
    ShowAt(c.book, 1, 1);
    CNavigator navigator(nullptr, 1);
    int result = Run(navigator, [&](CPropertySheet& sheet) {
      TypeNumbers(navigator.m_verseChooser, c.chapter, c.verse);
      EXPECT_TRUE(sheet.PressButton(IDOK));
    });
    const CNavigatorVerseChooser& page = navigator.m_verseChooser;
    // Copying wide characters one by one into a narrow string works because the cases hold nothing
    // but ASCII.
    std::string name = "chapter '" + std::string(c.chapter, c.chapter + wcslen(c.chapter)) + "'";
    EXPECT_EQ(result, IDOK) << name;
    EXPECT_EQ(navigator.CurrentPage, 1) << name;
    EXPECT_EQ(page.ChosenBook, c.book) << name;
    EXPECT_EQ(page.ChosenChapter, c.wantChapter) << name;
    EXPECT_EQ(page.ChosenVerse, c.wantVerse) << name;
    ASSERT_FALSE(StoredHistory().empty()) << name;
    // The history gets the corrected numbers, not the typed ones: 60:250 is stored as Genesis 1:1.
    EXPECT_EQ(StoredHistory().back(), VerseRef(c.book, c.wantChapter, c.wantVerse)) << name;
  }
  EXPECT_TRUE(Boxes().empty()) << "numbers out of range are not reported";
}

TEST_F(VerseChooserTest, TextThatIsNotAnIntegerKeepsTheSheetOpen) {
  // In turn: too large and too small for an int, letters, an empty field, a digit followed by a
  // letter, and a fraction. Unlike 0 or 60, these are reported and not quietly turned into 1.
  for (const wchar_t* bad : {L"999999999999", L"-99999999999", L"abc", L"", L"3x", L"1.5"}) {
    ShowAt(1, 3, 5);
    // Boxes() goes on growing through the loop, so each pass counts from where it began.
    size_t boxesBefore = Boxes().size();
    CNavigator navigator(nullptr, 1);
    bool stayed = false;
    int result = Run(navigator, [&](CPropertySheet& sheet) {
      CPropertyPage& page = navigator.m_verseChooser;
      TypeNumbers(page, bad, L"5");
      EXPECT_FALSE(sheet.PressButton(IDOK));
      EXPECT_FALSE(sheet.SetActivePage(2)) << "nor can the page be left";
      // The sheet is still running and has no result yet, so the refused OK did not end it.
      stayed = sheet.IsModalRunning() && sheet.GetModalResult() == 0;
      // A chapter typed again is taken, and corrected as the sheet closes.
      TypeNumbers(page, L"4", bad);
      EXPECT_FALSE(sheet.PressButton(IDOK));
      // 70 is an integer, so no box appears, but Genesis has 50 chapters and the chapter becomes
      // 1. The verse 6 is in range and stays.
      TypeNumbers(page, L"70", L"6");
      EXPECT_TRUE(sheet.PressButton(IDOK));
    });
    std::string name(bad, bad + wcslen(bad));
    EXPECT_TRUE(stayed) << name;
    EXPECT_EQ(result, IDOK) << name;
    EXPECT_EQ(navigator.m_verseChooser.ChosenChapter, 1) << name;
    EXPECT_EQ(navigator.m_verseChooser.ChosenVerse, 6) << name;
    // One box each for the OK with the bad chapter, the attempt to change the page and the OK with
    // the bad verse. The last OK adds none.
    ASSERT_EQ(Boxes().size(), boxesBefore + 3) << name;
    EXPECT_EQ(Boxes().back().text, "Please enter an integer.") << name;
  }
}

TEST_F(VerseChooserTest, DoubleTapOnMatthewClosesOnChapterOneVerseOne) {
  ShowAt(1, 3, 5);
  CNavigator navigator(nullptr, 1);
  int result = Run(navigator, [&](CPropertySheet& sheet) {
    CPropertyPage& page = navigator.m_verseChooser;
    Item<CButton>(page, IDC_VC_NEW_TESTAMENT)->Click();
    EXPECT_TRUE(Visible(page, IDC_VC_BOOKS_NT));
    EXPECT_FALSE(Visible(page, IDC_VC_BOOKS_OT));
    Item<CListBox>(page, IDC_VC_BOOKS_NT)->ClickLine(0, true);
    EXPECT_FALSE(sheet.IsModalRunning());
  });
  const CNavigatorVerseChooser& page = navigator.m_verseChooser;
  EXPECT_EQ(result, IDOK);
  EXPECT_EQ(navigator.CurrentPage, 1);
  EXPECT_EQ(page.ChosenBook, 40);
  // A double tap drops the 3:5 the page opened with and goes to the start of the book, while a
  // single tap keeps the numbers.
  EXPECT_EQ(page.ChosenChapter, 1);
  EXPECT_EQ(page.ChosenVerse, 1);
  EXPECT_EQ(StoredHistory(), (std::vector<VerseRef>{VerseRef(40, 1, 1)}));

  // In the Apocrypha list a double tap only chooses the book.
  ShowAt(67, 2, 3);
  CNavigator second(nullptr, 1);
  Run(second, [&](CPropertySheet& sheet) {
    CPropertyPage& apPage = second.m_verseChooser;
    Item<CListBox>(apPage, IDC_VC_BOOKS_AP)->ClickLine(2, true);
    EXPECT_TRUE(sheet.IsModalRunning());
    EXPECT_EQ(second.m_verseChooser.ChosenBook, 69);
    EXPECT_EQ(Item<CEdit>(apPage, IDC_VC_CHAPTER)->GetWindowText(), L"2");
    EXPECT_EQ(Item<CStatic>(apPage, IDC_VC_BOOK_NAME)->GetWindowText(), L"Add");
    sheet.PressButton(IDCANCEL);
  });
}

TEST_F(VerseChooserTest, ChoosingABookKeepsTheNumbersTyped) {
  ShowAt(1, 3, 5);
  CNavigator navigator(nullptr, 1);
  CNavigatorVerseChooser& page = navigator.m_verseChooser;
  int result = Run(navigator, [&](CPropertySheet& sheet) {
    // The testament buttons change the list shown, nothing else.
    Item<CButton>(page, IDC_VC_NEW_TESTAMENT)->Click();
    // The button alone must not change the choice: Genesis stays chosen and selected in its hidden
    // list until a line in another list is tapped.
    EXPECT_EQ(page.ChosenBook, 1);
    EXPECT_EQ(Item<CListBox>(page, IDC_VC_BOOKS_OT)->GetCurSel(), 0);
    Item<CButton>(page, IDC_VC_OLD_TESTAMENT)->Click();
    EXPECT_TRUE(Visible(page, IDC_VC_BOOKS_OT));
    EXPECT_FALSE(Visible(page, IDC_VC_BOOKS_NT));
    Item<CButton>(page, IDC_VC_NEW_TESTAMENT)->Click();

    // Typed before the book is chosen, so that filling in the new book could overwrite it. John
    // has 21 chapters, so 7 also passes the correction when OK is pressed.
    Item<CEdit>(page, IDC_VC_CHAPTER)->SetWindowText(L"7");
    Item<CListBox>(page, IDC_VC_BOOKS_NT)->ClickLine(3);  // John
    EXPECT_TRUE(sheet.IsModalRunning());
    EXPECT_EQ(page.ChosenBook, 43);
    EXPECT_EQ(Item<CListBox>(page, IDC_VC_BOOKS_OT)->GetCurSel(), -1) << "the other lists lose their selection";
    EXPECT_EQ(Item<CStatic>(page, IDC_VC_BOOK_NAME)->GetWindowText(), L"John");
    EXPECT_EQ(Item<CEdit>(page, IDC_VC_CHAPTER)->GetWindowText(), L"7");
    EXPECT_EQ(Item<CEdit>(page, IDC_VC_VERSE)->GetWindowText(), L"5");
    sheet.PressButton(IDOK);
  });
  EXPECT_EQ(result, IDOK);
  EXPECT_EQ(page.ChosenBook, 43);
  EXPECT_EQ(page.ChosenChapter, 7);
  EXPECT_EQ(page.ChosenVerse, 5);
  EXPECT_EQ(page.Testament, 1);
}

TEST_F(VerseChooserTest, HistoryShowsNewestFirstAndAnEntryFillsThePage) {
  StoreHistory({{1, 1, 1}, {43, 3, 16}, {19, 23, 1}});
  ShowAt(1, 3, 5);
  CNavigator navigator(nullptr, 1);
  CNavigatorVerseChooser& page = navigator.m_verseChooser;
  int result = Run(navigator, [&](CPropertySheet& sheet) {
    auto* combo = Item<CComboBox>(page, IDC_VC_HISTORY_LIST);
    // Stored as Genesis, John, Psalms and shown in reverse, with the newest on top.
    EXPECT_EQ(ComboLines(combo), (std::vector<std::wstring>{L"Psalms 23:1", L"John 3:16", L"Genesis 1:1"}));
    EXPECT_FALSE(combo->IsWindowVisible());
    Item<CButton>(page, IDC_VC_HISTORY)->Click();
    EXPECT_TRUE(combo->IsWindowVisible());
    EXPECT_TRUE(combo->GetDroppedState());
    // Closes the list without choosing a line, so the book must still be Genesis afterwards.
    combo->ShowDropDown(false);
    EXPECT_FALSE(combo->IsWindowVisible()) << "closing the list hides the drop-down";
    EXPECT_EQ(page.ChosenBook, 1);

    Item<CButton>(page, IDC_VC_HISTORY)->Click();
    combo->ChooseLine(1);
    EXPECT_FALSE(combo->IsWindowVisible());
    EXPECT_TRUE(sheet.IsModalRunning());
    EXPECT_EQ(page.ChosenBook, 43);
    EXPECT_TRUE(Visible(page, IDC_VC_BOOKS_NT));
    EXPECT_EQ(Item<CListBox>(page, IDC_VC_BOOKS_NT)->GetCurSel(), 3);
    EXPECT_EQ(Item<CButton>(page, IDC_VC_NEW_TESTAMENT)->GetCheck(), 1);
    EXPECT_EQ(Item<CEdit>(page, IDC_VC_CHAPTER)->GetWindowText(), L"3");
    EXPECT_EQ(Item<CEdit>(page, IDC_VC_VERSE)->GetWindowText(), L"16");
    EXPECT_EQ(Item<CStatic>(page, IDC_VC_BOOK_NAME)->GetWindowText(), L"John");
    sheet.PressButton(IDOK);
  });
  EXPECT_EQ(result, IDOK);
  // John 3:16 was already in the middle of the list. It is taken out there and put at the end, so
  // the list keeps three entries and no duplicate.
  std::vector<VerseRef> moved = {{1, 1, 1}, {19, 23, 1}, {43, 3, 16}};
  EXPECT_EQ(Entries(ChooserHistory), moved) << "the verse chosen moves to the end";
  EXPECT_EQ(StoredHistory(), moved);
}

TEST_F(VerseChooserTest, HistoryKeepsTheFifteenNewest) {
  std::vector<VerseRef> stored;
  for (int v = 1; v <= 15; ++v) stored.push_back(VerseRef(1, 1, v));
  StoreHistory(stored);
  // OK is pressed without touching the page, so the place shown, Exodus 2:3, becomes the verse
  // chosen.
  ShowAt(2, 2, 3);
  CNavigator navigator(nullptr, 1);
  Run(navigator, [&](CPropertySheet& sheet) {
    EXPECT_EQ(Item<CComboBox>(navigator.m_verseChooser, IDC_VC_HISTORY_LIST)->GetCount(), 15);
    sheet.PressButton(IDOK);
  });
  // A sixteenth verse pushes out the oldest: Genesis 1:1 goes, 1:2 to 1:15 move up and Exodus 2:3
  // comes last, which makes fifteen again.
  std::vector<VerseRef> want(stored.begin() + 1, stored.end());
  want.push_back(VerseRef(2, 2, 3));
  EXPECT_EQ(StoredHistory(), want);

  CNavigator again(nullptr, 1);
  Run(again, [&](CPropertySheet&) {
    auto* combo = Item<CComboBox>(again.m_verseChooser, IDC_VC_HISTORY_LIST);
    ASSERT_EQ(combo->GetCount(), 15);
    EXPECT_EQ(combo->GetLBText(0), L"Exodus 2:3");
    EXPECT_EQ(combo->GetLBText(14), L"Genesis 1:2");
  });
}

TEST_F(VerseChooserTest, TheOtherPageHistoryLagsWithinARun) {
  StoreHistory({{1, 1, 1}});
  ShowAt(43, 3, 16);
  {
    // The grid's history is read from "VHist" now, before the choice below.
    CNavigator navigator(nullptr, 2);
    Run(navigator, [](CPropertySheet& sheet) { sheet.PressButton(IDCANCEL); });
  }
  {
    CNavigator navigator(nullptr, 1);
    // OK on the untouched page stores the shown John 3:16 in "VHist", after the grid has already
    // read its own copy.
    Run(navigator, [](CPropertySheet& sheet) { sheet.PressButton(IDOK); });
  }
  EXPECT_EQ(StoredHistory(), (std::vector<VerseRef>{{1, 1, 1}, {43, 3, 16}}));
  CNavigator navigator(nullptr, 2);
  Run(navigator, [&](CPropertySheet& sheet) {
    // "VHist" holds both verses by now, but the grid still shows the one it read first. Each page
    // keeps its own list in memory, and that list lasts from one navigator to the next.
    EXPECT_EQ(ComboLines(Item<CComboBox>(navigator.m_verseGrid, IDC_VG_HISTORY_LIST)),
              std::vector<std::wstring>{L"Genesis 1:1"});
    // Back on the Verse- page its own list has the verse.
    ASSERT_TRUE(sheet.SetActivePage(1));
    EXPECT_EQ(ComboLines(Item<CComboBox>(navigator.m_verseChooser, IDC_VC_HISTORY_LIST)),
              (std::vector<std::wstring>{L"John 3:16", L"Genesis 1:1"}));
  });
}

TEST_F(VerseChooserTest, OptionsLeavesThePageAsItWas) {
  ShowAt(1, 3, 5);
  CNavigator navigator(nullptr, 1);
  CNavigatorVerseChooser& page = navigator.m_verseChooser;
  int modals = 0;
  int result = Run(navigator, [&](CPropertySheet& sheet) {
    // Replaces the hook for the length of the click, so that any modal window the button opened
    // would be counted. SetModalHook returns the hook it replaces, which is put back straight
    // after.
    ModalHook outer = SetModalHook([&](CWnd&) { ++modals; });
    Item<CButton>(page, IDC_VC_OPTIONS)->Click();
    SetModalHook(outer);
    EXPECT_TRUE(sheet.IsModalRunning());
    EXPECT_EQ(Item<CEdit>(page, IDC_VC_CHAPTER)->GetWindowText(), L"3");
    sheet.PressButton(IDOK);
  });
  EXPECT_EQ(result, IDOK);
  EXPECT_EQ(modals, 0);
  EXPECT_TRUE(Boxes().empty());
  EXPECT_EQ(page.ChosenBook, 1);
  EXPECT_EQ(page.ChosenChapter, 3);
  EXPECT_EQ(page.ChosenVerse, 5);
}

TEST_F(VerseChooserTest, LeavingThePageOnlyCorrectsTheNumbers) {
  ShowAt(1, 3, 5);
  CNavigator navigator(nullptr, 1);
  CNavigatorVerseChooser& page = navigator.m_verseChooser;
  int result = Run(navigator, [&](CPropertySheet& sheet) {
    // Both are integers but out of range, so the page may be left, unlike with text that is no
    // number; the correction to 1:1 happens on the way out.
    TypeNumbers(page, L"60", L"250");
    ASSERT_TRUE(sheet.SetActivePage(3));
    ASSERT_TRUE(sheet.SetActivePage(1));
    EXPECT_EQ(page.ChosenChapter, 1);
    EXPECT_EQ(page.ChosenVerse, 1);
    EXPECT_EQ(Item<CEdit>(page, IDC_VC_CHAPTER)->GetWindowText(), L"1") << "the page shows what it took";
    EXPECT_EQ(Item<CEdit>(page, IDC_VC_VERSE)->GetWindowText(), L"1");
    // Another page is now in front when OK is pressed. The verse goes into the history only when
    // OK confirms the Verse- page itself.
    ASSERT_TRUE(sheet.SetActivePage(4));
    sheet.PressButton(IDOK);
  });
  EXPECT_EQ(result, IDOK);
  EXPECT_EQ(navigator.CurrentPage, 4);
  EXPECT_TRUE(StoredHistory().empty()) << "a page left before OK stores nothing";
}

// Through the reader: the Verse- command opens the page on the place shown
// and the view goes where the page was sent.
TEST_F(VerseChooserTest, ReaderGoesToTheChosenVerse) {
  AddChaptersBible("KjvBible.pdb", {{1, 1}, {1, 2}, {1, 3}, {40, 1}});
  ASSERT_TRUE(Start());
  GoTo(1, 3, 5);
  // The reader creates the navigator itself when the command runs, so the hook is set directly and
  // Run() cannot be used.
  SetModalHook([&](CWnd& window) {
    auto& sheet = dynamic_cast<CPropertySheet&>(window);
    auto* navigator = dynamic_cast<CNavigator*>(&sheet);
    ASSERT_NE(navigator, nullptr);
    EXPECT_EQ(sheet.GetActiveIndex(), 1);
    CPropertyPage& page = navigator->m_verseChooser;
    EXPECT_EQ(Item<CEdit>(page, IDC_VC_CHAPTER)->GetWindowText(), L"3");
    // Corrected to 1:1 as the sheet closes, so the view must leave Genesis 3:5 for 1:1 and not
    // look for a chapter 60.
    TypeNumbers(page, L"60", L"250");
    sheet.PressButton(IDOK);
  });
  Command(ID_VERSE_MINUS);
  EXPECT_EQ(readerState.ShownBook, 1);
  EXPECT_EQ(readerState.ShownChapter, 1);
  EXPECT_EQ(readerState.ShownVerse, 1);

  // Takes the place of the first hook. The double tap on Matthew closes the sheet, so no button is
  // pressed.
  SetModalHook([&](CWnd& window) {
    auto& navigator = dynamic_cast<CNavigator&>(window);
    Item<CButton>(navigator.m_verseChooser, IDC_VC_NEW_TESTAMENT)->Click();
    Item<CListBox>(navigator.m_verseChooser, IDC_VC_BOOKS_NT)->ClickLine(0, true);
  });
  Command(ID_VERSE_MINUS);
  SetModalHook(nullptr);
  EXPECT_EQ(readerState.ShownBook, 40);
  EXPECT_EQ(readerState.ShownChapter, 1);
  EXPECT_EQ(readerState.ShownVerse, 1);
  // Both commands used the same list in memory, so it holds the two places in the order they were
  // chosen.
  EXPECT_EQ(Entries(ChooserHistory), (std::vector<VerseRef>{{1, 1, 1}, {40, 1, 1}}));
}

// A Bible that holds books after Revelation offers the "Apocrypha" button
// whatever book is shown, and a book chosen there is reached.
TEST_F(VerseChooserTest, ApocryphaIsOfferedWheneverTheBibleHoldsIt) {
  AddChaptersBible("KjvBible.pdb", {{1, 1}, {43, 3}, {67, 1}, {67, 2}});
  // The place shown is in John, so the button checked below can only come from the Bible's
  // contents and not from the shown book.
  SetPlace(43, 3, 16);
  ASSERT_TRUE(Start());
  SetModalHook([&](CWnd& window) {
    auto& navigator = dynamic_cast<CNavigator&>(window);
    CPropertyPage& page = navigator.m_verseChooser;
    EXPECT_TRUE(Visible(page, IDC_VC_APOCRYPHA));
    EXPECT_TRUE(Visible(page, IDC_VC_BOOKS_NT));
    Item<CButton>(page, IDC_VC_APOCRYPHA)->Click();
    EXPECT_TRUE(Visible(page, IDC_VC_BOOKS_AP));
    // One tap chooses book 67. In this list a double tap would not close the sheet either, so the
    // numbers and OK have to follow.
    Item<CListBox>(page, IDC_VC_BOOKS_AP)->ClickLine(0);
    TypeNumbers(page, L"2", L"1");
    navigator.PressButton(IDOK);
  });
  Command(ID_VERSE_MINUS);
  SetModalHook(nullptr);
  EXPECT_EQ(readerState.ShownBook, 67);
  EXPECT_EQ(readerState.ShownChapter, 2);
  EXPECT_EQ(readerState.ShownVerse, 1);

  // The first reader is destroyed before the core is reset; then a Bible of the same name but
  // without book 67 takes the old one's place for the second start.
  app_.reset();
  ResetCore();
  AddChaptersBible("KjvBible.pdb", {{1, 1}, {43, 3}});
  ASSERT_TRUE(Start());
  SetModalHook([&](CWnd& window) {
    // This Bible ends with John, so the button is not offered. The hook presses nothing, since the
    // check is about the page as it opens.
    EXPECT_FALSE(Visible(dynamic_cast<CNavigator&>(window).m_verseChooser, IDC_VC_APOCRYPHA));
  });
  Command(ID_VERSE_MINUS);
  SetModalHook(nullptr);
}
