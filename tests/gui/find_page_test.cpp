// The navigator's Search page driven by control id: what it shows from the
// settings, the narrowing book lists, the range buttons, the options and
// their search modes, Paste, and what OK and Cancel leave in the settings.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "gui_fixture.h"
#include "platform/codepage.h"
#include "platform/qt/controls.h"
#include "platform/registry.h"
#include "reader/nav/find_pg.h"
#include "reader/nav/navigator_sheet.h"
#include "reader/refs/verse_ref.h"

namespace {

// The fallback returned for a missing number. It lies outside the values these tests store, the
// lowest of which is -5, so an absent setting can't be mistaken for a stored 0 or negative.
constexpr int kAbsent = -999;

int Setting(const char* name) { return GetProfileInt("Settings", name, kAbsent); }
// The marker text keeps a missing setting apart from one stored as an empty string, which
// LongAndEmptyTexts relies on.
std::string TextSetting(const char* name) { return GetProfileString("Settings", name, "<absent>"); }

// The page's controls while the sheet is up.
struct FindControls {
  CPropertySheet& sheet;
  CNavigatorFind& page;

  // The static_cast in these accessors checks nothing, so each id must name a control of that
  // class, and they work only while the page has its controls, inside the modal hook.
  CEdit& Edit() { return *static_cast<CEdit*>(page.GetDlgItem(IDC_FIND_TEXT)); }
  CComboBox& First() { return *static_cast<CComboBox*>(page.GetDlgItem(IDC_FIND_FIRST_BOOK)); }
  CComboBox& Last() { return *static_cast<CComboBox*>(page.GetDlgItem(IDC_FIND_LAST_BOOK)); }
  CButton& Button(unsigned id) { return *static_cast<CButton*>(page.GetDlgItem(id)); }
  // The ids of the checked radio buttons among these.
  std::vector<unsigned> Checked(const std::vector<unsigned>& ids) {
    // The result keeps the order of ids, so comparing it with a one-element vector also proves
    // that no other button of the group is checked.
    std::vector<unsigned> checked;
    for (unsigned id : ids) {
      if (Button(id).GetCheck()) checked.push_back(id);
    }
    return checked;
  }
};

// The ranges behind these are books 1 to 39, 40 to 66, 67 to 84 and 1 to 84. Any other range
// leaves all four unchecked.
const std::vector<unsigned> kRangeButtons = {IDC_FIND_OT, IDC_FIND_NT, IDC_FIND_AP, IDC_FIND_ALL_BOOKS};
// Listed in the order of the stored SrchM index, 0 to 4.
const std::vector<unsigned> kOptionButtons = {IDC_FIND_EXACT, IDC_FIND_EXACT_NOCASE, IDC_FIND_NO_PUNCTUATION,
                                              IDC_FIND_ANY_WORDS, IDC_FIND_ALL_WORDS};

std::vector<std::wstring> Lines(CComboBox& combo) {
  std::vector<std::wstring> lines;
  for (int i = 0; i < combo.GetCount(); ++i) lines.push_back(combo.GetLBText(i));
  return lines;
}

// The display names of the books first to last, as both lists should hold.
std::vector<std::wstring> Books(int first, int last) {
  std::vector<std::wstring> names;
  // The book names are code page 1252 bytes and the list lines are wide strings, so they are
  // converted before comparing.
  for (int book = first; book <= last; ++book) names.push_back(Cp1252ToWide(GetBookDisplayName(book)));
  return names;
}

// Both lists hold exactly the books first to last, the first list showing
// the first book and the last list the last one.
void ExpectLists(FindControls& c, int first, int last, const std::string& when) {
  EXPECT_EQ(Lines(c.First()), Books(first, last)) << when;
  EXPECT_EQ(Lines(c.Last()), Books(first, last)) << when;
  EXPECT_EQ(c.First().GetCurSel(), 0) << when;
  EXPECT_EQ(c.Last().GetCurSel(), last - first) << when;
  EXPECT_EQ(c.page.ListBase, first) << when;
  EXPECT_EQ(c.page.ListLast, last) << when;
}

class FindPageTest : public GuiTest {
 protected:
  // Runs the page (made now, so it reads the settings as they stand) in a
  // sheet started on it; act works the controls, then button closes it.
  int Run(const std::function<void(FindControls&)>& act, int button = IDOK) {
    // The new page replaces the one from the previous Run and outlives the sheet, so a test can
    // still read its ModeIndex, SearchText or GetFindMode after Run returns.
    page_ = std::make_unique<CNavigatorFind>();
    CPropertySheetEx sheet(4, true);
    sheet.AddPage(page_.get());
    // The hook runs inside DoModal, so capturing the locals and parameters by reference is sound
    // only until Run returns.
    SetModalHook([&](CWnd& window) {
      // Casting to a reference throws std::bad_cast if the window is not a property sheet, so act
      // never works on a wrong window.
      FindControls c{dynamic_cast<CPropertySheet&>(window), *page_};
      act(c);
      c.sheet.PressButton(button);
    });
    int result = sheet.DoModal();
    // Drops the hook before the locals it refers to go out of scope.
    SetModalHook(nullptr);
    return result;
  }
  std::unique_ptr<CNavigatorFind> page_;
};

}  // namespace

// SetUp has reset the profile, so the page falls back on its defaults, and OK then writes those
// defaults out.
TEST_F(FindPageTest, FirstUseShowsJesusAllBooksAndExactMatch) {
  int result = Run([](FindControls& c) {
    EXPECT_EQ(c.Edit().GetWindowText(), L"Jesus");
    ExpectLists(c, 1, 84, "first use");
    EXPECT_EQ(c.First().GetLBText(0), L"Genesis");
    EXPECT_EQ(c.Checked(kRangeButtons), std::vector<unsigned>{IDC_FIND_ALL_BOOKS});
    EXPECT_EQ(c.Checked(kOptionButtons), std::vector<unsigned>{IDC_FIND_EXACT});
  });
  EXPECT_EQ(result, IDOK);
  EXPECT_EQ(TextSetting("Srch"), "Jesus");
  EXPECT_EQ(Setting("SrchS"), 1);
  EXPECT_EQ(Setting("SrchE"), 84);
  EXPECT_EQ(Setting("SrchM"), 0);
  EXPECT_EQ(page_->GetFindMode(), 0);
}

TEST_F(FindPageTest, StoredSettingsAreShownClampedAndOrdered) {
  struct Case {
    const char* name;
    int from, to, mode;
    int first, last;
    std::vector<unsigned> range;
    unsigned option;
  };
  // Each row gives the stored from, to and mode, then the expected range and buttons. Numbers are
  // clamped before use: 0 and 200 become 1 and 84, and mode 9 becomes index 4, the last option.
  // With -5 and -1 both ends become 1, a single book, and mode -2 becomes 0. The reversed 66 and
  // 40 are swapped.
  const Case kCases[] = {
      {"New Testament", 40, 66, 1, 40, 66, {IDC_FIND_NT}, IDC_FIND_EXACT_NOCASE},
      {"Old Testament", 1, 39, 2, 1, 39, {IDC_FIND_OT}, IDC_FIND_NO_PUNCTUATION},
      {"Apocrypha", 67, 84, 3, 67, 84, {IDC_FIND_AP}, IDC_FIND_ANY_WORDS},
      {"no range button", 5, 10, 4, 5, 10, {}, IDC_FIND_ALL_WORDS},
      {"one book", 19, 19, 0, 19, 19, {}, IDC_FIND_EXACT},
      {"out of range", 0, 200, 9, 1, 84, {IDC_FIND_ALL_BOOKS}, IDC_FIND_ALL_WORDS},
      {"negative", -5, -1, -2, 1, 1, {}, IDC_FIND_EXACT},
      {"reversed", 66, 40, 1, 40, 66, {IDC_FIND_NT}, IDC_FIND_EXACT_NOCASE},
  };
  for (const Case& k : kCases) {
    // All four settings are rewritten on each pass, so no case depends on the one before.
    SetSetting("Srch", "grace");
    SetSetting("SrchS", k.from);
    SetSetting("SrchE", k.to);
    SetSetting("SrchM", k.mode);
    Run(
        [&](FindControls& c) {
          EXPECT_EQ(c.Edit().GetWindowText(), L"grace") << k.name;
          ExpectLists(c, k.first, k.last, k.name);
          EXPECT_EQ(c.Checked(kRangeButtons), k.range) << k.name;
          EXPECT_EQ(c.Checked(kOptionButtons), std::vector<unsigned>{k.option}) << k.name;
        },
        IDCANCEL);
  }
}

TEST_F(FindPageTest, BookListsNarrowAndRangeButtonsWidenAgain) {
  SetSetting("SrchS", 40);
  SetSetting("SrchE", 66);
  Run([](FindControls& c) {
    c.Last().ChooseLine(45 - 40);  // Romans as the last book
    ExpectLists(c, 40, 45, "Romans chosen last");
    EXPECT_TRUE(c.Checked(kRangeButtons).empty()) << "no range button fits Matthew to Romans";
    c.First().ChooseLine(43 - 40);  // John as the first book
    ExpectLists(c, 43, 45, "John chosen first");
    EXPECT_EQ(c.page.FromBook, 43);
    EXPECT_EQ(c.page.ToBook, 45);

    struct Step {
      unsigned button;
      int first, last;
    };
    // The order matters: the lists hold only 43 to 45 at the start, and each later button asks for
    // books the previous range lacks. A button must therefore set the range itself and not pick
    // within the narrowed lists.
    for (Step step : {Step{IDC_FIND_ALL_BOOKS, 1, 84}, Step{IDC_FIND_OT, 1, 39}, Step{IDC_FIND_AP, 67, 84},
                      Step{IDC_FIND_NT, 40, 66}}) {
      c.Button(step.button).Click();
      ExpectLists(c, step.first, step.last, "range button " + std::to_string(step.button));
      EXPECT_EQ(c.Checked(kRangeButtons), std::vector<unsigned>{step.button});
    }
    c.Last().ChooseLine(0);  // Matthew alone
    ExpectLists(c, 40, 40, "one book");
    // With a single line left, choosing it again must neither empty the lists nor move the range.
    c.Last().ChooseLine(0);
    ExpectLists(c, 40, 40, "choosing the only book again");
  });
  EXPECT_EQ(Setting("SrchS"), 40);
  EXPECT_EQ(Setting("SrchE"), 40);
}

TEST_F(FindPageTest, FirstBookAfterLastBookSwapsInsteadOfEmptyingTheLists) {
  SetSetting("SrchS", 40);
  SetSetting("SrchE", 66);
  Run([](FindControls& c) {
    // The last list shows Romans while the first list is set to Revelation.
    c.Last().SetCurSel(45 - 40);
    // The page takes both lists' selections at this point, 66 as first and 45 as last, and puts
    // them in order as 45 to 66.
    c.First().ChooseLine(66 - 40);
    ExpectLists(c, 45, 66, "Revelation chosen first after Romans as last");
    // The same through OK without a selection change in between.
    c.First().SetCurSel(60 - 45);
    c.Last().SetCurSel(50 - 45);
  });
  EXPECT_EQ(Setting("SrchS"), 50);
  EXPECT_EQ(Setting("SrchE"), 60);
}

TEST_F(FindPageTest, OptionsStoreTheirIndexAndHandTheirSearchMode) {
  struct Case {
    unsigned button;
    int stored, findMode;
  };
  // The stored index and the search mode differ for the last two options: index 3 gives mode 4 and
  // index 4 gives mode 3. Saved settings hold the index, so the two must not be interchanged.
  const Case kCases[] = {
      {IDC_FIND_EXACT, 0, 0},
      {IDC_FIND_EXACT_NOCASE, 1, 1},
      {IDC_FIND_NO_PUNCTUATION, 2, 2},
      {IDC_FIND_ANY_WORDS, 3, 4},
      {IDC_FIND_ALL_WORDS, 4, 3},
  };
  for (const Case& k : kCases) {
    // The page must open on a different option, or the case would pass without the click doing
    // anything.
    SetSetting("SrchM", k.stored == 0 ? 4 : 0);  // start from another option
    Run([&](FindControls& c) { c.Button(k.button).Click(); });
    EXPECT_EQ(Setting("SrchM"), k.stored) << k.button;
    EXPECT_EQ(page_->ModeIndex, k.stored) << k.button;
    EXPECT_EQ(page_->GetFindMode(), k.findMode) << k.button;
  }
  // An index outside 0 to 4 gives mode 0 here. This differs from a stored SrchM, where 9 is
  // clamped to the last option.
  EXPECT_EQ(CNavigatorFind::FindModeForIndex(-1), 0);
  EXPECT_EQ(CNavigatorFind::FindModeForIndex(5), 0);
}

TEST_F(FindPageTest, RangeButtonKeepsTypedTextAndOption) {
  Run([](FindControls& c) {
    // First use fills in "Jesus", so the field is emptied before typing.
    c.Edit().SetWindowText(L"");
    c.Edit().TypeText(L"charity");
    c.Button(IDC_FIND_ANY_WORDS).Click();
    c.Button(IDC_FIND_NT).Click();
    EXPECT_EQ(c.Edit().GetWindowText(), L"charity");
    EXPECT_EQ(c.Checked(kOptionButtons), std::vector<unsigned>{IDC_FIND_ANY_WORDS});
    c.First().ChooseLine(1);
    EXPECT_EQ(c.Edit().GetWindowText(), L"charity") << "a book choice keeps the text too";
  });
  EXPECT_EQ(TextSetting("Srch"), "charity");
  EXPECT_EQ(Setting("SrchS"), 41);
  EXPECT_EQ(Setting("SrchE"), 66);
  EXPECT_EQ(Setting("SrchM"), 3);
}

TEST_F(FindPageTest, PasteReplacesTheSelectionWithTheClipboardsFirstLine) {
  struct Case {
    const char* name;
    std::wstring clipboard;
    std::wstring want;
  };
  const std::wstring longText(150, L'x');
  const Case kCases[] = {
      {"words", L"love one another", L"love one another"},
      {"first line only", L"faith\r\nhope and charity", L"faith"},
      {"longer than the page takes", longText, std::wstring(99, L'x')},
      {"non-ASCII", L"Caf\u00E9 na\u00EFve", L"Caf\u00E9 na\u00EFve"},
  };
  for (const Case& k : kCases) {
    SetClipboardText(k.clipboard);
    std::wstring shown;
    Run([&](FindControls& c) {
      // The end lies past any text the field takes, so everything is selected, including what the
      // previous case stored through OK.
      c.Edit().SetSel(0, 1000);
      c.Button(IDC_FIND_PASTE).Click();
      shown = c.Edit().GetWindowText();
    });
    EXPECT_EQ(shown, k.want) << k.name;
    EXPECT_EQ(page_->SearchText, k.want) << k.name;
    // The setting is kept as code page 1252 bytes, so it is widened again to compare the accented
    // letters.
    EXPECT_EQ(Cp1252ToWide(TextSetting("Srch")), k.want) << k.name;
  }
  // Without a selection the clipboard goes in at the caret.
  SetSetting("Srch", "Jesus");
  SetClipboardText(L" wept");
  Run([](FindControls& c) {
    // An empty selection at 5 puts the caret right behind the five letters of "Jesus".
    c.Edit().SetSel(5, 5);
    c.Button(IDC_FIND_PASTE).Click();
    EXPECT_EQ(c.Edit().GetWindowText(), L"Jesus wept");
  });
}

TEST_F(FindPageTest, CancelStoresNothing) {
  Run(
      [](FindControls& c) {
        c.Edit().SetWindowText(L"mercy");
        c.Button(IDC_FIND_ALL_WORDS).Click();
        c.Button(IDC_FIND_OT).Click();
      },
      IDCANCEL);
  // Not even the defaults the page showed are written on Cancel.
  for (const char* name : {"SrchS", "SrchE", "SrchM"}) EXPECT_EQ(Setting(name), kAbsent) << name;
  EXPECT_EQ(TextSetting("Srch"), "<absent>");

  // Each stored value differs from what the actions below set, so a stray write of any of the four
  // would show.
  SetSetting("Srch", "peace");
  SetSetting("SrchS", 40);
  SetSetting("SrchE", 43);
  SetSetting("SrchM", 2);
  EXPECT_EQ(Run([](FindControls& c) {
              c.Edit().SetWindowText(L"mercy");
              c.Button(IDC_FIND_EXACT).Click();
              c.Button(IDC_FIND_ALL_BOOKS).Click();
            },
            IDCANCEL),
            IDCANCEL);
  EXPECT_EQ(TextSetting("Srch"), "peace");
  EXPECT_EQ(Setting("SrchS"), 40);
  EXPECT_EQ(Setting("SrchE"), 43);
  EXPECT_EQ(Setting("SrchM"), 2);
}

TEST_F(FindPageTest, LongAndEmptyTexts) {
  // Written straight to the settings, past the edit field's own limit of 99 characters.
  const std::string stored(150, 'a');
  SetSetting("Srch", stored.c_str());
  EXPECT_EQ(Run([](FindControls& c) { EXPECT_EQ(c.Edit().GetWindowText(), std::wstring(99, L'a')); }), IDOK)
      << "a stored text longer than the page takes does not keep the sheet open";
  EXPECT_EQ(TextSetting("Srch"), stored.substr(0, 99));
  EXPECT_TRUE(Boxes().empty());

  Run([](FindControls& c) {
    c.Edit().SetWindowText(L"");
    c.Edit().TypeText(std::wstring(150, L'b'));
    EXPECT_EQ(c.Edit().GetWindowText(), std::wstring(99, L'b')) << "typing stops at 99 characters";
  });
  EXPECT_EQ(TextSetting("Srch"), std::string(99, 'b'));

  Run([](FindControls& c) { c.Edit().SetWindowText(L""); });
  EXPECT_EQ(TextSetting("Srch"), "");
  EXPECT_EQ(page_->SearchText, L"");
  // The default "Jesus" stands in only for a missing setting, not for an empty one.
  Run([](FindControls& c) { EXPECT_EQ(c.Edit().GetWindowText(), L"") << "an empty stored text stays empty"; },
      IDCANCEL);
}

// In the navigator the page stores its settings whenever the sheet is
// confirmed after the page was shown, also from another page; a navigator
// that never showed it leaves them alone.
TEST_F(FindPageTest, NavigatorStoresTheSettingsOnlyOnceThePageWasShown) {
  AddChaptersBible("KjvBible.pdb", {{43, 3}});
  SetSetting("Book", 43);
  SetSetting("Chapter", 3);
  ASSERT_TRUE(Start());

  {
    CNavigator navigator(&View(), CNavigator::kFindPage);
    SetModalHook([&](CWnd&) {
      // The navigator holds its own Search page as a member, so page_ and Run are not used here.
      FindControls c{navigator, navigator.m_find};
      c.Edit().SetWindowText(L"born again");
      c.Button(IDC_FIND_EXACT_NOCASE).Click();
      c.Last().ChooseLine(45 - 1);
      // A failed ASSERT leaves only this lambda, so OK is not pressed and the DoModal check below
      // fails too.
      ASSERT_TRUE(navigator.SetActivePage(CNavigator::kVerseChooserPage));
      navigator.PressButton(IDOK);
    });
    EXPECT_EQ(navigator.DoModal(), IDOK);
    EXPECT_EQ(navigator.CurrentPage, CNavigator::kVerseChooserPage);
  }
  EXPECT_EQ(TextSetting("Srch"), "born again");
  EXPECT_EQ(Setting("SrchS"), 1);
  EXPECT_EQ(Setting("SrchE"), 45);
  EXPECT_EQ(Setting("SrchM"), 1);

  // A null key removes the whole section, so values from the first navigator can't pass for ones
  // stored by the second.
  WriteProfileString("Settings", nullptr, nullptr);
  {
    CNavigator navigator(&View(), CNavigator::kVerseChooserPage);
    // Put directly into the member, so the text would turn up in Srch if OK stored a page that was
    // not shown.
    navigator.m_find.SearchText = L"never shown";
    SetModalHook([&](CWnd&) { navigator.PressButton(IDOK); });
    EXPECT_EQ(navigator.DoModal(), IDOK);
  }
  EXPECT_EQ(TextSetting("Srch"), "<absent>");
  EXPECT_EQ(Setting("SrchS"), kAbsent);
  SetModalHook(nullptr);
}
