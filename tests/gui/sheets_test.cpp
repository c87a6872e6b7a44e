// The sheets: the framework's closing rules, the preferences and the
// information sheet (the navigator is tested in navigator_test.cpp).
#include "gui_fixture.h"
#include "platform/codepage.h"
#include "platform/qt/controls.h"
#include "platform/registry.h"
#include "reader/app/reader_state.h"
#include "reader/app/text_utils.h"
#include "reader/db/discovery.h"
#include "reader/dialogs/info.h"
#include "reader/nav/property_sheet.h"
#include "reader/res/resource_ids.h"
#include "reader/res/strings.h"

namespace {

// Control 100 is the edit that NumberPage exchanges with its number, so the id here and the one in
// DoDataExchange must stay the same.
const DlgTemplate kNumberPage = {9001, L"Number", 160, 151, L"Tahoma", 8,
                                 {{2001, CtlKind::Static, L"A Number", 7, 3, 146, 10},
                                  {100, CtlKind::Edit, L"", 10, 30, 60, 12}}};

// A page with one integer field that counts how often the sheet confirms it. The tests read number
// and oks after DoModal returns, to see what the closing of the sheet did to each page.
class NumberPage : public CNavigatorPg {
 public:
  NumberPage() : CNavigatorPg(&kNumberPage) {}
  void DoDataExchange(CDataExchange* pDX) override {
    CNavigatorPg::DoDataExchange(pDX);
    // One call serves both directions: it puts 7 into the edit when the page is shown and reads
    // the edit back on OK or a page change. Text that is no integer brings up a message box, and
    // the sheet stays on the page.
    DDX_Text(pDX, 100, number);
  }
  // The base OnOK isn't called, so counting is all that confirming this page does.
  void OnOK() override { ++oks; }
  int number = 7;
  int oks = 0;
};

// A plain sheet of five number pages: the framework without the navigator.
class NumberSheet : public CPropertySheetEx {
 public:
  // The pages are members and thus already constructed when the loop hands their addresses to
  // AddPage. They live as long as the sheet, so their counters can still be read once it has
  // closed.
  explicit NumberSheet(int start) : CPropertySheetEx(start, true) {
    for (NumberPage& page : pages) AddPage(&page);
  }
  NumberPage pages[5];
};

// Returns the command bar's labels from left to right. A sheet without such a bar gives an empty
// list, which makes a comparison with expected labels fail instead of crashing the test.
std::vector<std::wstring> ButtonLabels(CPropertySheet& sheet) {
  std::vector<std::wstring> labels;
  auto* ex = dynamic_cast<CPropertySheetEx*>(&sheet);
  if (!ex) return labels;
  for (int i = 0; i < ex->m_commandBar.GetButtonCount(); ++i) labels.push_back(ex->m_commandBar.GetButtonText(i));
  return labels;
}

// Looks only in the active page, so a test must be on the right page first. The cast is unchecked:
// T has to match the kind of control the id stands for.
template <class T>
T* Control(CPropertySheet& sheet, unsigned id) {
  return static_cast<T*>(sheet.GetActivePage()->GetDlgItem(id));
}

}  // namespace

// The sheet starts on page 1 and moves to page 4, so just these two are built. OK is pressed on
// page 4 and must still reach page 1, while page 2 stays at zero.
TEST_F(GuiTest, OkReachesEveryPageThatWasBuilt) {
  NumberSheet sheet(1);
  SetModalHook([&](CWnd& window) {
    auto& s = dynamic_cast<CPropertySheet&>(window);
    // A failed ASSERT leaves only the lambda, not the test, and would skip the button press below
    // that closes the sheet.
    ASSERT_TRUE(s.SetActivePage(4));
    s.PressButton(IDOK);
  });
  EXPECT_EQ(sheet.DoModal(), IDOK);
  EXPECT_EQ(sheet.pages[1].oks, 1);
  EXPECT_EQ(sheet.pages[4].oks, 1);
  EXPECT_EQ(sheet.pages[2].oks, 0) << "a page never shown gets no OnOK";
}

TEST_F(GuiTest, RefusedDataExchangeKeepsTheSheetAndCancelStillCancels) {
  NumberSheet numbers(2);
  bool stayed = false;
  SetModalHook([&](CWnd& window) {
    auto& sheet = dynamic_cast<CPropertySheet&>(window);
    auto* edit = Control<CEdit>(sheet, 100);
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(edit->GetWindowText(), L"7");
    edit->SetWindowText(L"twelve");
    EXPECT_FALSE(sheet.PressButton(IDOK));
    // Read before Cancel is pressed, because Cancel ends the modal loop and sets the result. Zero
    // means that no button has closed the sheet yet.
    stayed = sheet.IsModalRunning() && sheet.GetModalResult() == 0;
    EXPECT_FALSE(sheet.SetActivePage(3)) << "the page cannot be left either";
    sheet.PressButton(IDCANCEL);
  });
  EXPECT_EQ(numbers.DoModal(), IDCANCEL);
  EXPECT_TRUE(stayed);
  // One box comes from the refused OK and one from the refused change to page 3. Cancel adds none,
  // since it closes the sheet without reading the edit.
  ASSERT_EQ(Boxes().size(), 2u);
  EXPECT_EQ(Boxes()[0].text, "Please enter an integer.");
  EXPECT_EQ(numbers.pages[2].oks, 0);
  EXPECT_EQ(numbers.pages[2].number, 7);
}

TEST_F(GuiTest, PageOutsideANavigatorHasNoNavigator) {
  // Declared before the sheet, so the page is destroyed after the sheet that points to it.
  NumberPage page;
  CPropertySheetEx sheet(0, false);
  sheet.AddPage(&page);
  std::vector<std::wstring> labels;
  SetModalHook([&](CWnd& window) {
    labels = ButtonLabels(dynamic_cast<CPropertySheet&>(window));
    EXPECT_TRUE(page.IsActivePage());
    dynamic_cast<CPropertySheet&>(window).PressButton(IDOK);
  });
  EXPECT_EQ(sheet.DoModal(), IDOK);
  EXPECT_EQ(page.GetNavigator(), nullptr);
  // The page was active inside the hook; once the sheet has closed it no longer counts as active.
  EXPECT_FALSE(page.IsActivePage());
  EXPECT_EQ(labels, std::vector<std::wstring>{L"-Amen-  "});
}

class SheetTest : public GuiTest {
 protected:
  // Settings a test wants read at startup must be stored before this call. A failed ASSERT in here
  // returns to the test, which then goes on.
  void StartReader() {
    AddChaptersBible("KjvBible.pdb", {{1, 1}});
    ASSERT_TRUE(Start());
  }
  // Opens the preference sheet, runs body on it while it is up.
  void WithPreferences(const std::function<void(CPropertySheet&)>& body) {
    // The body has to press a button that closes the sheet, since Command returns only after that.
    // The earlier hook is put back so that later windows don't reach this body.
    ModalHook before = SetModalHook([&](CWnd& window) { body(dynamic_cast<CPropertySheet&>(window)); });
    Command(ID_PREFERENCES);
    SetModalHook(before);
  }
};

TEST_F(SheetTest, PreferencesShowTheDefaultsOnFirstStart) {
  StartReader();
  WithPreferences([&](CPropertySheet& sheet) {
    EXPECT_EQ(ButtonLabels(sheet), (std::vector<std::wstring>{L"-Amen-  ", L"Cancel  "}));
    EXPECT_EQ(Control<CButton>(sheet, IDC_TITLE_LOC)->GetCheck(), 0);
    EXPECT_EQ(Control<CButton>(sheet, IDC_LOC_BAR)->GetCheck(), 1);
    EXPECT_EQ(Control<CButton>(sheet, IDC_HEADER)->GetCheck(), 0);
    // The check box and readerState.Format run opposite ways: checked goes with Format 0, as the
    // end of this test shows, and unchecked with Format 1.
    EXPECT_EQ(Control<CButton>(sheet, IDC_VFORMAT)->GetCheck(), 1);
    auto* fonts = Control<CComboBox>(sheet, IDC_FONT_SIZE);
    EXPECT_EQ(fonts->GetLBText(fonts->GetCurSel()), L"  Normal Fonts");
    auto* borders = Control<CComboBox>(sheet, IDC_BORDER_SIZE);
    EXPECT_EQ(borders->GetLBText(borders->GetCurSel()), L"  Normal Borders");
    EXPECT_EQ(Control<CStatic>(sheet, IDC_CAPTION)->GetWindowText(), L"Bible Display Preferences");
    sheet.PressButton(IDCANCEL);
  });
  EXPECT_EQ(App().WaitCursorCount(), 0);
  EXPECT_EQ(readerState.FontSize, 14);
  EXPECT_EQ(View().TextMargin, 6);
  EXPECT_EQ(readerState.Format, 0);
}

// Each value lies outside its range and falls to the nearest end: font 7 becomes Huge Fonts,
// location bar -3 becomes off, and border -1 becomes the narrowest margin, 2.
TEST_F(SheetTest, StoredValuesOutOfRangeAreClamped) {
  SetSetting("FontSz", 7);
  SetSetting("LocBar", -3);
  SetSetting("BorderSz", -1);
  StartReader();
  EXPECT_FALSE(Frame().LocationBar().IsWindowVisible());
  EXPECT_EQ(View().TextMargin, 2);
  WithPreferences([&](CPropertySheet& sheet) {
    auto* fonts = Control<CComboBox>(sheet, IDC_FONT_SIZE);
    EXPECT_EQ(fonts->GetLBText(fonts->GetCurSel()), L"  Huge Fonts");
    EXPECT_EQ(Control<CButton>(sheet, IDC_LOC_BAR)->GetCheck(), 0);
    sheet.PressButton(IDCANCEL);
  });
}

TEST_F(SheetTest, DefaultsThenCancelLeavesTheSettings) {
  SetSetting("FontSz", 0);
  StartReader();
  WithPreferences([&](CPropertySheet& sheet) {
    Control<CButton>(sheet, IDC_DEFAULTS)->Click();
    EXPECT_EQ(Control<CComboBox>(sheet, IDC_FONT_SIZE)->GetCurSel(), 2);
    sheet.PressButton(IDCANCEL);
  });
  // The fallback of -1 tells a stored 0 from a missing setting.
  EXPECT_EQ(GetProfileInt("Settings", "FontSz", -1), 0);
  EXPECT_EQ(readerState.FontSize, 12);
}

TEST_F(SheetTest, OkStoresAndAppliesTheChoices) {
  StartReader();
  WithPreferences([&](CPropertySheet& sheet) {
    // Each click flips a box from its first-start state: the header goes on, the location bar and
    // the verse format go off.
    Control<CButton>(sheet, IDC_HEADER)->Click();
    Control<CButton>(sheet, IDC_LOC_BAR)->Click();
    Control<CButton>(sheet, IDC_VFORMAT)->Click();
    Control<CComboBox>(sheet, IDC_FONT_SIZE)->ChooseLine(4);
    Control<CComboBox>(sheet, IDC_BORDER_SIZE)->ChooseLine(0);
    sheet.PressButton(IDOK);
  });
  EXPECT_EQ(GetProfileInt("Settings", "Header", -1), 1);
  EXPECT_EQ(GetProfileInt("Settings", "LocBar", -1), 0);
  EXPECT_EQ(GetProfileInt("Settings", "VFormat", -1), 0);
  EXPECT_EQ(GetProfileInt("Settings", "FontSz", -1), 4);
  EXPECT_EQ(GetProfileInt("Settings", "BorderSz", -1), 0);
  EXPECT_EQ(readerState.FontSize, 20);
  EXPECT_EQ(View().TextMargin, 2);
  EXPECT_EQ(readerState.Format, 1);
  EXPECT_FALSE(Frame().LocationBar().IsWindowVisible());
  // Finding the text at position 0 makes this a prefix check. The heading line comes first, and
  // verse 2 follows verse 1 on the same line.
  EXPECT_EQ(ControlText().rfind(L"     KjvBible -- Genesis 1:1\r\n1 Verse 1.1.1 of the fixture text. 2 Verse", 0), 0u);
}

TEST_F(SheetTest, InformationSheetHasOneButtonAndAFixedCopyrightText) {
  StartReader();
  std::vector<std::wstring> labels;
  // Starts at a value no page has, so a hook that never ran can't pass for page 0.
  int page = -1;
  std::wstring banner;
  SetModalHook([&](CWnd& window) {
    auto& sheet = dynamic_cast<CPropertySheet&>(window);
    labels = ButtonLabels(sheet);
    page = sheet.GetActiveIndex();
    banner = Control<CEdit>(sheet, IDC_BANNER)->GetWindowText();
    sheet.PressButton(IDOK);
  });
  Command(ID_APP_ABOUT);
  EXPECT_EQ(labels, std::vector<std::wstring>{L"-Amen-  "});
  EXPECT_EQ(page, 0);
  EXPECT_EQ(banner, VersionBanner());

  std::wstring shown, afterTyping;
  // Starts as the opposite of what is expected, so the hook must have run for the check to pass.
  bool comboVisible = true;
  SetModalHook([&](CWnd& window) {
    auto& sheet = dynamic_cast<CPropertySheet&>(window);
    page = sheet.GetActiveIndex();
    auto* edit = Control<CEdit>(sheet, IDC_COPYRIGHT_TEXT);
    shown = edit->GetWindowText();
    comboVisible = Control<CComboBox>(sheet, IDC_COPYRIGHT_PARTS)->IsWindowVisible();
    edit->TypeText(L"scribble");
    afterTyping = edit->GetWindowText();
    // Closing the window of a sheet without Cancel confirms it.
    sheet.PressButton(sheet.OnCloseResult());
  });
  // Counted just before the command, so the difference is what the typing caused: one beep for the
  // whole word, with the text unchanged.
  int beeps = Beeps();
  Command(ID_BIBLE_COPYRIGHTS);
  EXPECT_EQ(page, 1);
  EXPECT_EQ(shown, LoadString(3103) + L"\r\n\r\nBible Path:\r\n\\My Documents\\Bible\\KjvBible.pdb" +
                       L"\r\n\r\nOn this computer:\r\n" + Utf8ToWide(BiblePath("KjvBible.pdb")));
  EXPECT_FALSE(comboVisible);
  EXPECT_EQ(afterTyping, shown);
  EXPECT_EQ(Beeps(), beeps + 1);
}

TEST_F(SheetTest, AboutScrollBarThumbStandsWhereTheTextIs) {
  StartReader();
  ScrollBarLook top, end;
  bool shown = false;
  SetModalHook([&](CWnd& window) {
    auto& sheet = dynamic_cast<CPropertySheet&>(window);
    auto* edit = Control<CEdit>(sheet, IDC_BANNER);
    shown = GetScrollBarLook(edit, &top);
    // An empty selection at the end of the text moves the caret there; ScrollCaret then brings it
    // into view, which moves the thumb.
    edit->SetSel(edit->GetWindowTextLength(), -1);
    edit->ScrollCaret();
    GetScrollBarLook(edit, &end);
    sheet.PressButton(IDOK);
  });
  Command(ID_APP_ABOUT);
  // Asserted after the sheet has closed, since a failure inside the hook would skip the press of
  // OK.
  ASSERT_TRUE(shown) << "the banner is longer than its box";
  EXPECT_EQ(top.thumbTop, top.trackTop) << "the text at the top, the thumb at the top";
  EXPECT_LT(top.thumbBottom, top.trackBottom);
  EXPECT_LT(top.thumbBrightness + 60, top.trackBrightness) << "the thumb stands out darker than its track";
  EXPECT_EQ(end.thumbBottom, end.trackBottom) << "the text at its end, the thumb at the bottom";
  EXPECT_GT(end.thumbTop, end.trackTop);
  EXPECT_LT(end.thumbBrightness + 60, end.trackBrightness);
}

TEST_F(SheetTest, VersionTenBibleShowsItsOwnNotice) {
  FixtureOptions options;
  options.dbVersion = 10;
  AddBible("SpaRV1909.pdb", FixtureChapters({{1, 1}}), options);
  ASSERT_TRUE(Start());
  std::wstring shown;
  SetModalHook([&](CWnd& window) {
    auto& sheet = dynamic_cast<CPropertySheet&>(window);
    shown = Control<CEdit>(sheet, IDC_COPYRIGHT_TEXT)->GetWindowText();
    sheet.PressButton(IDOK);
  });
  Command(ID_BIBLE_COPYRIGHTS);
  size_t path = shown.find(L"\r\n\r\nBible Path:\r\n\\My Documents\\Bible\\SpaRV1909.pdb");
  ASSERT_NE(path, std::wstring::npos);
  // Without a notice the path section would start at position 0, so a later position shows that
  // text stands before it.
  EXPECT_GT(path, 5u) << "the Bible's own notice comes first";
  EXPECT_EQ(shown.find(LoadString(3103)), std::wstring::npos);
}

namespace {

const DlgTemplate kNamePage = {9002, L"Name", 160, 151, L"Tahoma", 8, {{101, CtlKind::Edit, L"", 10, 30, 60, 12}}};

class NamePage : public CCaptionedPropertyPg {
 public:
  NamePage() : CCaptionedPropertyPg(&kNamePage) {}
  void DoDataExchange(CDataExchange* pDX) override {
    DDX_Text(pDX, 101, name);
    // Must follow DDX_Text, which fills name from the edit; the length check works on that value.
    DDV_MaxChars(pDX, 101, name, 5);
  }
  std::wstring name = L"abc";
};

}  // namespace

// Eight characters are refused with one box and the sheet stays open. Exactly five, the limit
// itself, are accepted and reach name.
TEST_F(GuiTest, TextLongerThanAllowedIsRefused) {
  NamePage page;
  CPropertySheetEx sheet(0, true);
  sheet.AddPage(&page);
  SetModalHook([&](CWnd& window) {
    auto& s = dynamic_cast<CPropertySheet&>(window);
    auto* edit = static_cast<CEdit*>(page.GetDlgItem(101));
    edit->SetWindowText(L"abcdefgh");  // pasted past the typing limit
    EXPECT_FALSE(s.PressButton(IDOK));
    edit->SetWindowText(L"abcde");
    EXPECT_TRUE(s.PressButton(IDOK));
  });
  EXPECT_EQ(sheet.DoModal(), IDOK);
  ASSERT_EQ(Boxes().size(), 1u);
  EXPECT_EQ(Boxes()[0].text, "Please enter no more than 5 characters.");
  EXPECT_EQ(page.name, L"abcde");
}
