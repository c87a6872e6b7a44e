// The second pane: the window's verses read from a second Bible, beside the
// text in a wide view and under it in a tall one, moved with every move,
// chosen on the Bible page and kept between runs.
#include <functional>

#include <QTest>
#include <QWindow>
#undef slots  // Qt's keyword; the verse window has slots of its own

#include "gui_fixture.h"
#include "platform/codepage.h"
#include "platform/registry.h"
#include "reader/app/reader_state.h"
#include "reader/db/second_bible.h"
#include "reader/db/text_db.h"
#include "reader/db/verse_window.h"
#include "platform/qt/controls.h"
#include "reader/nav/bible_chooser_pg.h"
#include "reader/nav/find_pg.h"
#include "reader/nav/search_results_pg.h"
#include "reader/nav/navigator_sheet.h"
#include "reader/res/resource_ids.h"
#include "reader/shell/drawn_display.h"
#include "reader/shell/state_report.h"

namespace {

// John 3-4 as "Web 43.C.V", without John 3:17.
std::vector<FixtureVerse> WebVerses() {
  std::vector<FixtureVerse> out;
  for (FixtureVerse v : FixtureChapters({{43, 3}, {43, 4}})) {
    if (v.chapter == 3 && v.verse == 17) continue;
    v.text = "Web 43." + std::to_string(v.chapter) + "." + std::to_string(v.verse);
    out.push_back(v);
  }
  return out;
}

class SecondPaneTest : public GuiTest {
 protected:
  void AddBibles() {
    AddChaptersBible("KjvBible.pdb", {{43, 3}, {43, 4}});
    AddBible("WebBible.pdb", WebVerses());
    SetSetting("BibleName", "KjvBible");
    SetPlace(43, 3, 16);
  }
  std::wstring SecondText() { return View().SecondControl().GetWindowText(); }
  VerseRef Shown() { return VerseRef(readerState.ShownBook, readerState.ShownChapter, readerState.ShownVerse); }
  // Each verse of the first pane stands in the second under the same label.
  void ExpectInStep() {
    EXPECT_EQ(SecondPaneFirst(), Shown());
    const std::wstring second = SecondText();
    size_t at = 0;
    for (const VerseSlot& slot : verseWindow.slots) {
      if (slot.book == 0) continue;
      std::wstring label = std::to_wstring(slot.verse) + L" ";
      std::wstring line = slot.chapter == 3 && slot.verse == 17 ? label + L"(not in WebBible)"
                                                                 : label + L"Web 43." + std::to_wstring(slot.chapter) +
                                                                       L"." + std::to_wstring(slot.verse);
      size_t found = second.find(L"\n" + line, at);
      ASSERT_NE(found, std::wstring::npos) << WideToUtf8(line) << " in " << WideToUtf8(second);
      at = found + 1;
    }
  }
};

}  // namespace

TEST_F(SecondPaneTest, TheViewMenuCommandShowsTheSameVersesUnderTheText) {
  AddBibles();
  SetSetting("SecondBible", "WebBible");
  ASSERT_TRUE(Start());
  EXPECT_FALSE(View().SecondControl().IsWindowVisible());
  EXPECT_NE(ReaderStateReport(&Frame()).find("second=\nsecond_first=\n"), std::string::npos);

  Command(ID_SECOND_BIBLE);
  ASSERT_TRUE(View().SecondControl().IsWindowVisible());
  EXPECT_EQ(GetProfileInt("Settings", "SecondPane", 0), 1);
  // A tall view: the second pane under the first, the room shared evenly.
  CRect first = View().TextControl().GetWindowRect(), second = View().SecondControl().GetWindowRect();
  EXPECT_GT(second.top, first.bottom);
  EXPECT_EQ(second.left, first.left);
  EXPECT_NEAR(first.Height(), second.Height(), 1);
  EXPECT_EQ(SecondText().rfind(L"     WebBible -- John 3:16\r\n16 Web 43.3.16", 0), 0u) << WideToUtf8(SecondText());
  ExpectInStep();
  EXPECT_NE(ReaderStateReport(&Frame()).find("second=WebBible\nsecond_first=John 3:16\n"), std::string::npos);
  EXPECT_TRUE(SaveWindowImage(&Frame(), ScreenshotPath("second_pane_tall.png")));

  // Moves by key, command and go-to move both panes.
  QTest::keyClick(Frame().Widget()->windowHandle(), Qt::Key_PageDown);
  EXPECT_NE(Shown(), VerseRef(43, 3, 16));
  ExpectInStep();
  Command(ID_NEXT_CHAPTER);
  EXPECT_EQ(Shown(), VerseRef(43, 4, 1));
  ExpectInStep();
  GoTo(43, 3, 10);
  ExpectInStep();
  Command(ID_PREV_VERSE);
  EXPECT_EQ(Shown(), VerseRef(43, 3, 9));
  ExpectInStep();
  EXPECT_EQ(std::string(currentDbName).find("KjvBible"), std::string(currentDbName).size() - 12)
      << "the open Bible stays the first";

  Command(ID_SECOND_BIBLE);
  EXPECT_FALSE(View().SecondControl().IsWindowVisible());
  EXPECT_EQ(GetProfileInt("Settings", "SecondPane", 1), 0);
  EXPECT_EQ(View().TextControl().GetWindowRect().Height(), View().GetClientRect().Height() - View().TextMargin - 2)
      << "the text takes the whole view again";
}

TEST_F(SecondPaneTest, AWideViewShowsThePanesSideBySideAndTheDividerCanBeDragged) {
  AddBibles();
  SetSetting("SecondPane", 1);  // kept from the last run
  ASSERT_TRUE(StartInWindow(1200, 700));
  ASSERT_TRUE(View().SecondControl().IsWindowVisible());
  CRect first = View().TextControl().GetWindowRect(), second = View().SecondControl().GetWindowRect();
  EXPECT_GT(second.left, first.right);
  EXPECT_EQ(second.top, first.top);
  EXPECT_NEAR(first.Width(), second.Width(), 1);
  // Never chosen: the other Bible of the device.
  EXPECT_EQ(View().SecondBibleShown(), L"WebBible");
  ExpectInStep();
  EXPECT_TRUE(SaveWindowImage(&Frame(), ScreenshotPath("second_pane_wide.png")));

  CRect divider = View().DividerRect();
  ASSERT_GT(divider.Width(), 0);
  CPoint at((divider.left + divider.right) / 2, (divider.top + divider.bottom) / 2);
  SendTap(&View(), at, true);
  // The release goes to the view that took the press, as Qt's grab does.
  QTest::mouseRelease(View().Widget(), Qt::LeftButton, Qt::NoModifier, QPoint(at.x - 100, at.y));
  first = View().TextControl().GetWindowRect();
  second = View().SecondControl().GetWindowRect();
  EXPECT_NEAR(first.Width(), second.Width() - 200, 4) << "the divider moved 100 pixels left";
  const int share = GetProfileInt("Settings", "SecondDivider", 500);
  EXPECT_LT(share, 450);
  EXPECT_EQ(share, View().DividerShare());
}

TEST_F(SecondPaneTest, TheBiblePageChoosesTheSecondBibleAndTheChoiceIsKept) {
  AddBibles();
  AddChaptersBible("AsvBible.pdb", {{43, 3}});
  SetSetting("SecondPane", 1);
  ASSERT_TRUE(Start());
  std::vector<std::wstring> lines;
  SetModalHook([&](CWnd& window) {
    auto* navigator = dynamic_cast<CNavigator*>(&window);
    ASSERT_NE(navigator, nullptr);
    auto* combo = dynamic_cast<CComboBox*>(navigator->GetActivePage()->GetDlgItem(IDC_SECOND_BIBLE_LIST));
    ASSERT_NE(combo, nullptr);
    for (int i = 0; i < combo->GetCount(); ++i) lines.push_back(combo->GetLBText(i));
    EXPECT_EQ(combo->GetCurSel(), 0) << "the Bible open before, until one is chosen";
    for (int i = 0; i < combo->GetCount(); ++i) {
      if (combo->GetLBText(i) == L"WebBible") combo->ChooseLine(i);
    }
    navigator->PressButton(IDOK);
  });
  Command(ID_BIBLE);
  ASSERT_GE(lines.size(), 4u);
  EXPECT_EQ(lines[0], L"Previous");
  EXPECT_EQ(GetProfileString("Settings", "SecondBible", "?"), "WebBible");
  EXPECT_EQ(View().SecondBibleShown(), L"WebBible");
  ExpectInStep();
}

// A second Bible that reads right to left is drawn, both panes with it, each
// in its own box and its own direction.
TEST_F(SecondPaneTest, AHebrewSecondBibleIsDrawnRightToLeftInItsOwnPane) {
  AddChaptersBible("KjvBible.pdb", {{1, 1}});
  FixtureOptions options;
  options.documentId = 22;
  AddStreamBible("HebrewSample.pdb",
                 "<v1.1.1>1 bere'shit bara' 'elohim\n<v1.1.2>2 veha'arets hayetah tohu\n<v1.1.3>3 vayo'mer 'elohim\n",
                 options);
  SetSetting("BibleName", "KjvBible");
  SetSetting("SecondBible", "HebrewSample");
  SetSetting("SecondPane", 1);
  SetPlace(1, 1, 1);
  ASSERT_TRUE(StartInWindow(1200, 700));
  ASSERT_TRUE(View().DrawnPathShown());
  const DrawnRegion& first = DrawnDisplay.regions[1];
  const DrawnRegion& second = DrawnDisplay.regions[2];
  ASSERT_TRUE(first.enabled && second.enabled);
  EXPECT_GT(second.left, first.left + first.width) << "side by side";
  EXPECT_EQ(first.text.rfind("1 Verse 1.1.1 of the fixture text.", 0), 0u);
  EXPECT_EQ(second.text.rfind("1 bere'shit", 0), 0u) << second.text;
  EXPECT_NE(second.text.find("4 (not in HebrewSample)"), std::string::npos);
  // The last pane drawn is the second: every word inside its box, the first
  // at its right edge.
  const std::vector<PlacedWord>& words = DrawnDisplay.placedWords;
  ASSERT_GE(words.size(), 3u);
  for (const PlacedWord& w : words) {
    EXPECT_GE(w.x, second.left);
    EXPECT_LE(w.x, second.left + second.width);
  }
  EXPECT_EQ(words[0].text, L"1 ");
  EXPECT_GT(words[0].x, second.left + second.width / 2);
  EXPECT_TRUE(SaveWindowImage(&Frame(), ScreenshotPath("second_pane_hebrew.png")));
}

// Copy and Copy with Reference take what is selected in the pane clicked.
TEST_F(SecondPaneTest, CopyTakesTheSelectionOfThePaneClicked) {
  AddBibles();
  SetSetting("SecondBible", "WebBible");
  SetSetting("SecondPane", 1);
  ASSERT_TRUE(Start());
  CEdit& second = View().SecondControl();
  SendTap(&second, CPoint(20, 30), true);
  SendTap(&second, CPoint(20, 30), false);
  EXPECT_EQ(View().ActivePane(), 1);
  const std::wstring text = second.GetWindowText();
  const size_t at = text.find(L"Web 43.3.18");
  ASSERT_NE(at, std::wstring::npos);
  second.SetSel(static_cast<int>(at), static_cast<int>(at + 11));
  Command(ID_COPY_WITH_REFERENCE);
  EXPECT_EQ(GetClipboardText(), L"John 3:18 (WebBible)\nWeb 43.3.18");
  Command(ID_EDIT_COPY);
  EXPECT_EQ(GetClipboardText(), L"Web 43.3.18");
  // A click in the first pane makes it the one copied from again.
  SendTap(&View().TextControl(), CPoint(20, 10), true);
  SendTap(&View().TextControl(), CPoint(20, 10), false);
  EXPECT_EQ(View().ActivePane(), 0);
  Command(ID_COPY_WITH_REFERENCE);
  EXPECT_EQ(GetClipboardText().rfind(L"John 3:16 (KjvBible)\n", 0), 0u) << WideToUtf8(GetClipboardText());
}

// Find, Find Next and the results list search the Bible of the pane clicked:
// both panes go to the hit, which is selected in the second pane.
class SecondPaneFindTest : public SecondPaneTest {
 protected:
  // A click into the second pane, as the user makes it.
  void ClickSecondPane() {
    SendTap(&View().SecondControl(), CPoint(20, 30), true);
    SendTap(&View().SecondControl(), CPoint(20, 30), false);
    ASSERT_EQ(View().ActivePane(), 1);
  }
  // The find page with text typed, closed with OK (list: with its List
  // button); the results sheet that follows is handed to onSheet.
  void FindFromPage(const std::wstring& text, bool list = false,
                    const std::function<void(CListBox&)>& onSheet = nullptr) {
    SetModalHook([&](CWnd& window) {
      if (auto* navigator = dynamic_cast<CNavigator*>(&window)) {
        caption = navigator->m_find.GetDlgItem(IDC_CAPTION)->GetWindowText();
        static_cast<CEdit*>(navigator->m_find.GetDlgItem(IDC_FIND_TEXT))->SetWindowText(text);
        if (list) static_cast<CButton*>(navigator->m_find.GetDlgItem(IDC_FIND_LIST))->Click();
        else navigator->PressButton(IDOK);
        return;
      }
      auto& sheet = dynamic_cast<CSearchListBox&>(window);
      auto* box = static_cast<CListBox*>(sheet.m_results.GetDlgItem(IDC_RESULTS_LIST));
      lines.clear();
      for (int i = 0; i < box->GetCount(); ++i) lines.push_back(box->GetText(i));
      if (onSheet) onSheet(*box);
    });
    Command(ID_FIND);
    Pump();  // the results sheet, when posted
    SetModalHook(nullptr);
  }
  void FindNextKey() { QTest::keyClick(Frame().Widget()->windowHandle(), Qt::Key_F3); }
  std::wstring SelectedIn(CEdit& control) {
    int start = 0, end = 0;
    control.GetSel(start, end);
    return control.GetWindowText().substr(start, end - start);
  }
  int NotFoundBoxes() {
    int n = 0;
    for (const RecordedBox& b : Boxes()) n += b.text == "Requested text not found.";
    return n;
  }
  std::wstring caption;
  std::vector<std::wstring> lines;
};

// John 3-4 with "world" in the verses given, the others as the fixture's.
std::vector<FixtureVerse> WorldVerses(std::vector<FixtureVerse> verses, const std::vector<VerseRef>& world) {
  for (FixtureVerse& v : verses) {
    for (const VerseRef& w : world) {
      if (VerseRef(v.book, v.chapter, v.verse) == w) v.text = "Into the world " + std::to_string(v.verse);
    }
  }
  return verses;
}

TEST_F(SecondPaneFindTest, FindFindNextAndTheListSearchTheSecondBibleWhenItsPaneWasClicked) {
  AddChaptersBible("KjvBible.pdb", {{43, 3}, {43, 4}});
  AddBible("WebBible.pdb", WorldVerses(WebVerses(), {{43, 3, 18}, {43, 4, 10}, {43, 4, 22}}));
  SetSetting("BibleName", "KjvBible");
  SetSetting("SecondBible", "WebBible");
  SetSetting("SecondPane", 1);
  SetPlace(43, 3, 16);
  ASSERT_TRUE(Start());
  ClickSecondPane();

  // Words only the second Bible holds.
  FindFromPage(L"world");
  EXPECT_EQ(caption, L"Find Words in WebBible");
  EXPECT_EQ(NotFoundBoxes(), 0);
  EXPECT_TRUE(View().LastFindFound);
  EXPECT_EQ(Shown(), VerseRef(43, 3, 18));
  EXPECT_EQ(SecondPaneFirst(), Shown());
  EXPECT_EQ(SelectedIn(View().SecondControl()), L"world");
  EXPECT_EQ(View().ActivePane(), 1);
  EXPECT_NE(std::string(currentDbName).find("KjvBible"), std::string::npos) << "the open Bible stays the first";

  FindNextKey();
  EXPECT_EQ(Shown(), VerseRef(43, 4, 10));
  EXPECT_EQ(SecondPaneFirst(), Shown());
  EXPECT_EQ(SelectedIn(View().SecondControl()), L"world");
  EXPECT_TRUE(SecondText().find(L"10 Into the world 10") != std::wstring::npos) << WideToUtf8(SecondText());
  FindNextKey();
  EXPECT_EQ(Shown(), VerseRef(43, 4, 22));
  const int beeps = Beeps();
  FindNextKey();
  EXPECT_EQ(Beeps(), beeps + 1) << "no further hit";
  EXPECT_EQ(Shown(), VerseRef(43, 4, 22));

  // The list names the second Bible's verses; a double tap goes to one.
  GoTo(43, 3, 1);
  FindFromPage(L"world", true, [](CListBox& box) { box.ClickLine(1, true); });
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[1].rfind(L"Jn 4:10..world 10", 0), 0u) << WideToUtf8(lines[1]);
  EXPECT_EQ(Shown(), VerseRef(43, 4, 10));
  EXPECT_EQ(SecondPaneFirst(), Shown());
  EXPECT_EQ(SelectedIn(View().SecondControl()), L"world");

  // Back in the first pane the open Bible is searched, as before.
  SendTap(&View().TextControl(), CPoint(20, 10), true);
  SendTap(&View().TextControl(), CPoint(20, 10), false);
  ASSERT_EQ(View().ActivePane(), 0);
  FindFromPage(L"world");
  EXPECT_EQ(caption, L"Find Words");
  EXPECT_EQ(NotFoundBoxes(), 1);
  EXPECT_EQ(Shown(), VerseRef(43, 4, 10));
}

// The second Bible's hits in verses the open Bible lacks are passed over:
// the panes never show different verses.
TEST_F(SecondPaneFindTest, AHitTheOpenBibleLacksIsPassedOver) {
  AddBible("KjvBible.pdb", WorldVerses(FixtureChapters({{43, 3}, {43, 4}}), {{43, 3, 17}, {43, 3, 19}}));
  AddBible("WebBible.pdb", WebVerses());  // lacks John 3:17
  SetSetting("BibleName", "WebBible");
  SetSetting("SecondBible", "KjvBible");
  SetSetting("SecondPane", 1);
  SetSetting("SrchS", 43);
  SetSetting("SrchE", 43);
  SetPlace(43, 3, 16);
  ASSERT_TRUE(Start());
  ClickSecondPane();
  FindFromPage(L"world");
  EXPECT_EQ(Shown(), VerseRef(43, 3, 19)) << "3:17 is not in the open Bible";
  EXPECT_EQ(SecondPaneFirst(), Shown());
  EXPECT_EQ(SelectedIn(View().SecondControl()), L"world");
  const int beeps = Beeps();
  FindNextKey();
  EXPECT_EQ(Beeps(), beeps + 1) << "no further hit";
  EXPECT_EQ(Shown(), VerseRef(43, 3, 19));
  EXPECT_EQ(SecondPaneFirst(), Shown());
}
