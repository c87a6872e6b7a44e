// The navigator's Bookmarks page: the list read from "Bkmk", the verse of the
// Verse- page, the buttons and their states, bookmark files opened and saved
// through the file dialogs, and what the page hands to the view.
#include <sys/stat.h>

#include <functional>

#include "gui_fixture.h"
#include "platform/qt/controls.h"
#include "platform/qt/file_dialog.h"
#include "platform/registry.h"
#include "reader/app/reader_state.h"
#include "reader/nav/bookmarks_pg.h"
#include "reader/nav/navigator_sheet.h"
#include "reader/nav/verse_list.h"
#include "reader/res/resource_ids.h"

namespace {

// The length is given because the second byte is zero: built from the literal alone, the string
// would end after one byte. The tests expect these 11 bytes when kThree is saved to a file, and
// the same bytes plus one trailing flag byte in "Bkmk".
const std::string kThreeBookmarksFile("\x03\x00\x01\x01\x01\x2B\x03\x10\x13\x17\x01", 11);

// Seeds the settings through StoreBookmarks, queues dialog answers with AnswerFileDialogs, then
// lets Run show the navigator. Checks on the page's controls belong in the body given to Run,
// while the window is up; checks on BookmarkList, the stored bytes and the written files can
// follow it.
class BookmarksTest : public GuiTest {
 protected:
  void SetUp() override {
    GuiTest::SetUp();
    // This place is what the page shows as its current verse, so "John 3:16" is what "Add" adds
    // unless a test changes the Verse- page first.
    readerState.ShownBook = 43;
    readerState.ShownChapter = 3;
    readerState.ShownVerse = 16;
  }

  // Runs a navigator opened on the bookmarks page with body while it is up.
  int Run(CNavigator& navigator, const std::function<void(CPropertySheet&, CNavigatorBookmarks&)>& body) {
    // DoModal calls the hook with the window it shows. The cast is to a reference, so a window
    // that is not a property sheet throws instead of handing body a null. The body has to end the
    // sheet itself, by a button or a double tap.
    SetModalHook([&](CWnd& window) { body(dynamic_cast<CPropertySheet&>(window), navigator.m_bookmarks); });
    int result = navigator.DoModal();
    // The hook above holds references to body and navigator, which end with the caller's scope, so
    // it is replaced before returning.
    SetModalHook([](CWnd&) {});
    return result;
  }

  // The bookmarks a run starts with, as an earlier run stored them.
  static void StoreBookmarks(const std::vector<VerseRef>& refs, const char* filePath, bool modified) {
    CVerseList list;
    for (const VerseRef& ref : refs) list.Add(ref);
    // Set after the adds, so that what is stored is the caller's flag whatever adding does to it.
    list.modified = modified;
    list.filePath = filePath;
    list.SaveToSettings("Bkmk");
  }

  static std::vector<uint8_t> StoredBlob() {
    std::vector<uint8_t> blob;
    // The result is not checked here, so a caller should test the size before it looks at single
    // bytes.
    GetProfileBinary("Settings", "Bkmk", &blob);
    return blob;
  }

  // Turns a name under the device's "\My Documents\" into the path of the same file on the host,
  // for writing and reading it directly.
  std::string DeviceFile(const std::string& name) { return dir_->path() + "/My Documents/" + name; }

  // Answers the file dialogs in order with these device paths ("" cancels),
  // remembering what each was asked with.
  void AnswerFileDialogs(std::vector<std::wstring> answers) {
    fileAnswers_ = std::move(answers);
    SetFileDialogHook([this](const CFileDialog& dialog) {
      // Recorded before an answer is picked, so a dialog nobody expected still counts in
      // asked.size(). Once the answers run out, each further dialog is cancelled.
      asked.push_back({dialog.IsOpenDialog(), dialog.DefaultExtension(), dialog.InitialName(), dialog.Flags(),
                       dialog.Filter()});
      if (fileAnswers_.empty()) return std::wstring();
      std::wstring answer = fileAnswers_.front();
      fileAnswers_.erase(fileAnswers_.begin());
      return answer;
    });
  }
  void TearDown() override {
    // The hook captures this fixture, so it is removed before the base class tears down.
    SetFileDialogHook(nullptr);
    GuiTest::TearDown();
  }

  struct Asked {
    bool open;
    std::wstring defaultExtension, initialName;
    unsigned flags;
    std::wstring filter;
  };
  std::vector<Asked> asked;

 private:
  std::vector<std::wstring> fileAnswers_;
};

template <class T>
T* Item(CPropertyPage& page, unsigned id) {
  // The cast is unchecked: T has to be the class the control with this id really has.
  return static_cast<T*>(page.GetDlgItem(id));
}

std::vector<std::wstring> Lines(CPropertyPage& page) {
  auto* list = Item<CListBox>(page, IDC_BOOKMARK_LIST);
  std::vector<std::wstring> lines;
  for (int i = 0; i < list->GetCount(); ++i) lines.push_back(list->GetText(i));
  return lines;
}

std::vector<VerseRef> Entries(const CVerseList& list) {
  std::vector<VerseRef> refs;
  for (int i = 0; i < list.GetCount(); ++i) refs.push_back(*list.GetAt(i));
  return refs;
}

// "Move Up", "Move Down", "Delete" enabled, in that order ("Add" always is).
std::string ButtonStates(CPropertyPage& page) {
  // With the first of three lines selected the result is "011": it cannot move up, but can move
  // down or be deleted.
  std::string states;
  for (unsigned id : {IDC_BOOKMARK_MOVE_UP, IDC_BOOKMARK_MOVE_DOWN, IDC_BOOKMARK_DELETE}) {
    states += page.GetDlgItem(id)->IsWindowEnabled() ? '1' : '0';
  }
  EXPECT_TRUE(page.GetDlgItem(IDC_BOOKMARK_ADD)->IsWindowEnabled());
  return states;
}

void Press(CPropertyPage& page, unsigned id) { Item<CButton>(page, id)->Click(); }

// Deliberately not in Bible order, Psalms (19) standing after John (43), so a list that sorted its
// entries would fail the comparisons.
const std::vector<VerseRef> kThree = {{1, 1, 1}, {43, 3, 16}, {19, 23, 1}};

}  // namespace

TEST_F(BookmarksTest, OpensOnTheStoredListAndTheVerseOfTheVersePage) {
  // The path mixes both separators: cutting at the last backslash alone would leave
  // "Study/marks.bbkmk" as the name shown.
  StoreBookmarks(kThree, "\\My Documents\\Study/marks.bbkmk", false);
  CNavigator navigator(nullptr, 3);
  Run(navigator, [&](CPropertySheet& sheet, CNavigatorBookmarks& page) {
    EXPECT_EQ(Item<CStatic>(page, IDC_CAPTION)->GetWindowText(), L"Bookmarks");
    EXPECT_EQ(Lines(page), (std::vector<std::wstring>{L"Genesis 1:1", L"John 3:16", L"Psalms 23:1"}));
    EXPECT_EQ(Item<CListBox>(page, IDC_BOOKMARK_LIST)->GetCurSel(), -1);
    EXPECT_EQ(Item<CStatic>(page, IDC_BOOKMARK_CURRENT)->GetWindowText(), L"John 3:16");
    EXPECT_EQ(Item<CStatic>(page, IDC_BOOKMARK_FILE_NAME)->GetWindowText(), L"marks.bbkmk")
        << "the part after the last \"/\" or \"\\\"";
    EXPECT_EQ(ButtonStates(page), "000");

    // The verse typed on the Verse- page is the one "Add" adds.
    ASSERT_TRUE(sheet.SetActivePage(1));
    // Only chapter and verse are typed; the book stays John from SetUp, which gives John 4:24.
    Item<CEdit>(navigator.m_verseChooser, IDC_VC_CHAPTER)->SetWindowText(L"4");
    Item<CEdit>(navigator.m_verseChooser, IDC_VC_VERSE)->SetWindowText(L"24");
    ASSERT_TRUE(sheet.SetActivePage(3));
    EXPECT_EQ(Item<CStatic>(page, IDC_BOOKMARK_CURRENT)->GetWindowText(), L"John 4:24");
    Press(page, IDC_BOOKMARK_ADD);
    EXPECT_EQ(Lines(page).back(), L"John 4:24");
    // The new bookmark goes to the end, index 3 after the three stored ones, and becomes the
    // selection.
    EXPECT_EQ(Item<CListBox>(page, IDC_BOOKMARK_LIST)->GetCurSel(), 3);
    sheet.PressButton(IDCANCEL);
  });
  // Cancel undoes nothing: the list and "Bkmk" keep the new bookmark.
  EXPECT_EQ(Entries(BookmarkList).back(), VerseRef(43, 4, 24));
  std::vector<uint8_t> blob = StoredBlob();
  // A bookmark takes three bytes: the 11 bytes for three become 14 for four, and the changed flag
  // makes 15. The assertion also guards the indexing below.
  ASSERT_EQ(blob.size(), 15u);
  EXPECT_EQ(blob[0], 4);
  EXPECT_EQ(blob.back(), 1) << "changed since the file was saved";
}

TEST_F(BookmarksTest, ButtonsFollowTheSelectionAndEveryChangeIsStored) {
  StoreBookmarks(kThree, "", false);
  CNavigator navigator(nullptr, 3);
  Run(navigator, [&](CPropertySheet& sheet, CNavigatorBookmarks& page) {
    auto* list = Item<CListBox>(page, IDC_BOOKMARK_LIST);
    struct Step {
      const char* name;
      std::function<void()> act;
      std::vector<VerseRef> want;
      int selected;
      const char* buttons;
    };
    const VerseRef gen(1, 1, 1), john(43, 3, 16), ps(19, 23, 1);
    // The steps run in order on one open page, each starting from the list and selection the one
    // before left. Deleting the last line clears the selection, while deleting the first of two
    // leaves index 0 selected, now the line that moved up. The duplicate is John 3:16, the current
    // verse from SetUp, added beside the one already there.
    const Step kSteps[] = {
        {"first line", [&] { list->ClickLine(0); }, {gen, john, ps}, 0, "011"},
        {"middle line", [&] { list->ClickLine(1); }, {gen, john, ps}, 1, "111"},
        {"last line", [&] { list->ClickLine(2); }, {gen, john, ps}, 2, "101"},
        {"move up", [&] { Press(page, IDC_BOOKMARK_MOVE_UP); }, {gen, ps, john}, 1, "111"},
        {"move up to the top", [&] { Press(page, IDC_BOOKMARK_MOVE_UP); }, {ps, gen, john}, 0, "011"},
        {"move down", [&] { Press(page, IDC_BOOKMARK_MOVE_DOWN); }, {gen, ps, john}, 1, "111"},
        {"move down to the end", [&] { Press(page, IDC_BOOKMARK_MOVE_DOWN); }, {gen, john, ps}, 2, "101"},
        {"delete the last line", [&] { Press(page, IDC_BOOKMARK_DELETE); }, {gen, john}, -1, "000"},
        {"delete the first line", [&] { list->ClickLine(0); Press(page, IDC_BOOKMARK_DELETE); }, {john}, 0, "001"},
        {"add a duplicate", [&] { Press(page, IDC_BOOKMARK_ADD); }, {john, john}, 1, "101"},
    };
    for (const Step& step : kSteps) {
      step.act();
      EXPECT_EQ(Entries(BookmarkList), step.want) << step.name;
      EXPECT_EQ(list->GetCurSel(), step.selected) << step.name;
      EXPECT_EQ(ButtonStates(page), step.buttons) << step.name;
      std::vector<std::wstring> lines;
      for (const VerseRef& ref : step.want) {
        std::string text;
        FormatReferenceString(ref, text);
        lines.emplace_back(text.begin(), text.end());
      }
      EXPECT_EQ(Lines(page), lines) << step.name;
      // Loaded into a fresh list while the navigator is still open, so a page that stored its
      // changes only on closing would fail here.
      CVerseList stored;
      stored.LoadFromSettings("Bkmk");
      EXPECT_EQ(Entries(stored), step.want) << step.name << ": stored at once";
    }
    sheet.PressButton(IDCANCEL);
  });
}

TEST_F(BookmarksTest, OkAndDoubleTapHandTheSelectedBookmarkToTheView) {
  StoreBookmarks(kThree, "", false);
  CNavigator navigator(nullptr, 3);
  int result = Run(navigator, [&](CPropertySheet&, CNavigatorBookmarks& page) {
    // The true makes it a double tap, which must close the sheet by itself: no button is pressed
    // here, yet DoModal returns IDOK.
    Item<CListBox>(page, IDC_BOOKMARK_LIST)->ClickLine(2, true);
  });
  EXPECT_EQ(result, IDOK);
  EXPECT_EQ(navigator.CurrentPage, 3);
  EXPECT_TRUE(navigator.m_bookmarks.HasSelection);
  EXPECT_EQ(navigator.m_bookmarks.SelectedRef.book, 19);
  EXPECT_EQ(navigator.m_bookmarks.SelectedRef.chapter, 23);
  EXPECT_EQ(navigator.m_bookmarks.SelectedRef.verse, 1);

  // A second navigator over the same stored list shows that the earlier choice is not carried
  // over: OK without a selection leaves SelectedRef at book 0.
  CNavigator again(nullptr, 3);
  result = Run(again, [&](CPropertySheet& sheet, CNavigatorBookmarks&) { sheet.PressButton(IDOK); });
  EXPECT_EQ(result, IDOK);
  EXPECT_FALSE(again.m_bookmarks.HasSelection) << "nothing selected";
  EXPECT_EQ(again.m_bookmarks.SelectedRef.book, 0);
}

TEST_F(BookmarksTest, SaveFileWritesTheFileAndShowsItsName) {
  // Stored as modified, so that the save has a flag to clear and an old name to replace.
  StoreBookmarks(kThree, "\\My Documents\\old.bbkmk", true);
  AnswerFileDialogs({L"\\My Documents\\marks.bbkmk"});
  CNavigator navigator(nullptr, 3);
  Run(navigator, [&](CPropertySheet& sheet, CNavigatorBookmarks& page) {
    Press(page, IDC_BOOKMARK_SAVE_FILE);
    EXPECT_EQ(Item<CStatic>(page, IDC_BOOKMARK_FILE_NAME)->GetWindowText(), L"marks.bbkmk");
    sheet.PressButton(IDCANCEL);
  });
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_FALSE(asked[0].open);
  EXPECT_EQ(asked[0].defaultExtension, L"bbkmk");
  EXPECT_EQ(asked[0].initialName, L"\\My Documents\\old.bbkmk");
  EXPECT_EQ(asked[0].flags, unsigned{CFileDialog::OFN_HIDEREADONLY | CFileDialog::OFN_OVERWRITEPROMPT});
  EXPECT_EQ(asked[0].filter, L"Bookmark Files (*.bbkmk)|*.bbkmk||");
  EXPECT_EQ(ReadFileBytes(DeviceFile("marks.bbkmk")), kThreeBookmarksFile);
  EXPECT_FALSE(BookmarkList.modified);
  // The setting is the file's bytes followed by the flag, here zero; the path is kept apart, in
  // "Bkmk.fp".
  const std::string stored = kThreeBookmarksFile + '\0';  // saved: no changes since
  EXPECT_EQ(StoredBlob(), std::vector<uint8_t>(stored.begin(), stored.end()));
  EXPECT_EQ(GetProfileString("Settings", "Bkmk.fp", ""), "\\My Documents\\marks.bbkmk");
  EXPECT_TRUE(Boxes().empty());
}

TEST_F(BookmarksTest, AFailedSaveLeavesTheOldFileAndSaysSo) {
  StoreBookmarks(kThree, "\\My Documents\\kept.bbkmk", true);
  // Differs from what saving kThree would write, so even a partial overwrite shows in the
  // comparison at the end.
  const std::string kept("\x01\x00\x01\x01\x01", 5);
  WriteFileBytes(DeviceFile("kept.bbkmk"), kept);
  ASSERT_EQ(chmod(DeviceFile("kept.bbkmk").c_str(), 0444), 0);
  // Three ways not to save: a read-only file, a folder that does not exist, and a cancelled
  // dialog. The first two each bring a message box, the third none.
  AnswerFileDialogs({L"\\My Documents\\kept.bbkmk", L"\\My Documents\\No Folder\\new.bbkmk", L""});
  CNavigator navigator(nullptr, 3);
  Run(navigator, [&](CPropertySheet& sheet, CNavigatorBookmarks& page) {
    for (int i = 0; i < 3; ++i) {
      Press(page, IDC_BOOKMARK_SAVE_FILE);
      EXPECT_EQ(Item<CStatic>(page, IDC_BOOKMARK_FILE_NAME)->GetWindowText(), L"kept.bbkmk") << i;
    }
    sheet.PressButton(IDCANCEL);
  });
  EXPECT_EQ(ReadFileBytes(DeviceFile("kept.bbkmk")), kept);
  EXPECT_TRUE(BookmarkList.modified);
  EXPECT_EQ(BookmarkList.filePath, "\\My Documents\\kept.bbkmk");
  ASSERT_EQ(Boxes().size(), 2u) << "a cancelled dialog says nothing";
  for (const RecordedBox& box : Boxes()) {
    EXPECT_EQ(box.caption, "Vellicor");
    EXPECT_EQ(box.text, "Unable to write bookmarks file.");
    EXPECT_EQ(box.type, unsigned{MB_OK | MB_ICONSTOP});
  }
}

TEST_F(BookmarksTest, OpenFileAsksAboutUnsavedBookmarksFirst) {
  // The first byte is 5 although only two bookmarks are expected, so the reader must not take the
  // count from that byte alone.
  WriteFileBytes(DeviceFile("other.bbkmk"), std::string("\x05\x00\x28\x05\x03\x42\x16\x15", 8));
  const std::vector<VerseRef> kOther = {{40, 5, 3}, {66, 22, 21}};
  struct Case {
    const char* name;
    int answer;                        // to 35004
    std::vector<std::wstring> dialogs;  // answers to the save and open dialogs
    std::vector<VerseRef> want;
    const wchar_t* fileName;
    size_t dialogsShown;
  };
  // After "Yes" the save dialog comes first, and the open dialog follows only if the save
  // succeeded. A cancelled or failed save therefore shows one dialog and keeps the old list and
  // name.
  const Case kCases[] = {
      {"Cancel", IDCANCEL, {}, kThree, L"old.bbkmk", 0},
      {"No", IDNO, {L"\\My Documents\\other.bbkmk"}, kOther, L"other.bbkmk", 1},
      {"Yes, saved", IDYES, {L"\\My Documents\\saved.bbkmk", L"\\My Documents\\other.bbkmk"}, kOther,
       L"other.bbkmk", 2},
      {"Yes, save cancelled", IDYES, {L""}, kThree, L"old.bbkmk", 1},
      {"Yes, save failed", IDYES, {L"\\My Documents\\No Folder\\x.bbkmk"}, kThree, L"old.bbkmk", 1},
  };
  for (const Case& c : kCases) {
    // BookmarkList is global and asked grows with each dialog, so both are cleared before the next
    // case.
    ResetVerseLists();
    asked.clear();
    StoreBookmarks(kThree, "\\My Documents\\old.bbkmk", true);
    AnswerFileDialogs(c.dialogs);
    MessageRecorder answers(c.answer);
    CNavigator navigator(nullptr, 3);
    Run(navigator, [&](CPropertySheet& sheet, CNavigatorBookmarks& page) {
      Press(page, IDC_BOOKMARK_OPEN_FILE);
      EXPECT_EQ(Item<CStatic>(page, IDC_BOOKMARK_FILE_NAME)->GetWindowText(), c.fileName) << c.name;
      std::vector<std::wstring> lines = Lines(page);
      EXPECT_EQ(lines.size(), c.want.size()) << c.name;
      sheet.PressButton(IDCANCEL);
    });
    // At least one, not exactly one: a failed save adds its own message after the question.
    ASSERT_GE(answers.boxes.size(), 1u) << c.name;
    EXPECT_EQ(answers.boxes[0].text, "Do you first want to save your existing bookmarks?") << c.name;
    EXPECT_EQ(answers.boxes[0].type, unsigned{MB_YESNOCANCEL | MB_ICONQUESTION}) << c.name;
    EXPECT_EQ(Entries(BookmarkList), c.want) << c.name;
    EXPECT_EQ(asked.size(), c.dialogsShown) << c.name;
    // Only "Yes, saved" gets this far, with the save dialog in asked[0] and the open dialog in
    // asked[1].
    if (c.dialogsShown == 2) {
      EXPECT_EQ(ReadFileBytes(DeviceFile("saved.bbkmk")), kThreeBookmarksFile) << c.name;
      EXPECT_TRUE(asked[1].open);
      EXPECT_EQ(asked[1].defaultExtension, L"");
      EXPECT_EQ(asked[1].initialName, L"");
      EXPECT_EQ(asked[1].flags, unsigned{CFileDialog::OFN_FILEMUSTEXIST});
    }
    // Here want being kThree means that nothing was opened, so the list is still unsaved; a list
    // just read from a file counts as unchanged.
    EXPECT_EQ(BookmarkList.modified, c.want == kThree) << c.name;
  }
}

TEST_F(BookmarksTest, AFileThatCannotBeReadKeepsTheBookmarks) {
  WriteFileBytes(DeviceFile("empty.bbkmk"), "");
  WriteFileBytes(DeviceFile("one.bbkmk"), "\x01");
  // Stored as unmodified, so opening a file does not first ask about saving and the two boxes
  // counted below are both read errors.
  StoreBookmarks(kThree, "\\My Documents\\old.bbkmk", false);
  AnswerFileDialogs({L"\\My Documents\\empty.bbkmk", L"\\My Documents\\missing.bbkmk", L"\\My Documents\\one.bbkmk"});
  CNavigator navigator(nullptr, 3);
  Run(navigator, [&](CPropertySheet& sheet, CNavigatorBookmarks& page) {
    Press(page, IDC_BOOKMARK_OPEN_FILE);
    EXPECT_EQ(Lines(page).size(), 3u);
    Press(page, IDC_BOOKMARK_OPEN_FILE);
    EXPECT_EQ(Lines(page).size(), 3u);
    // The empty file opened and gave the page its name though the bookmarks stayed; the missing
    // one never opened, so it changes neither.
    EXPECT_EQ(Item<CStatic>(page, IDC_BOOKMARK_FILE_NAME)->GetWindowText(), L"empty.bbkmk")
        << "the file that opened, if not read";
    // A file of one byte is an empty list, read.
    Press(page, IDC_BOOKMARK_OPEN_FILE);
    EXPECT_TRUE(Lines(page).empty());
    EXPECT_EQ(ButtonStates(page), "000");
    sheet.PressButton(IDCANCEL);
  });
  ASSERT_EQ(Boxes().size(), 2u);
  EXPECT_EQ(Boxes()[0].text, "Unable to read bookmarks file.");
  EXPECT_EQ(Boxes()[0].type, unsigned{MB_OK | MB_ICONSTOP});
  EXPECT_EQ(Boxes()[1].text, "Unable to read bookmarks file.");
  EXPECT_EQ(BookmarkList.GetCount(), 0);
}

TEST_F(BookmarksTest, OutsideANavigatorThereIsNoCurrentVerse) {
  StoreBookmarks(kThree, "", false);
  CNavigatorBookmarks page;
  // A plain property sheet instead of a CNavigator, so there is no Verse- page to take a current
  // verse from. The stored list and the double tap still have to work.
  CPropertySheet sheet(L"", nullptr, 0);
  sheet.AddPage(&page);
  SetModalHook([&](CWnd&) {
    EXPECT_EQ(Item<CStatic>(page, IDC_BOOKMARK_CURRENT)->GetWindowText(), L"");
    EXPECT_EQ(Lines(page).size(), 3u);
    Item<CListBox>(page, IDC_BOOKMARK_LIST)->ClickLine(1, true);
  });
  EXPECT_EQ(sheet.DoModal(), IDOK);
  // Stays at its default value, while SelectedRef below comes from the line tapped, John 3:16.
  EXPECT_EQ(page.CurrentRef, VerseRef());
  EXPECT_TRUE(page.HasSelection);
  EXPECT_EQ(page.SelectedRef.book, 43);
}
