// The installed Bibles: which files count, their display names and their
// copyright texts.
#include "reader/db/bible_list.h"

#include <gtest/gtest.h>

#include "platform/device.h"
#include "platform/registry.h"
#include "reader/res/strings.h"
#include "support/test_support.h"

class BibleListTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetProfile();
    ASSERT_TRUE(SetDeviceRoot(dir.path()));
  }
  void TearDown() override {
    ClearDeviceRoot();
    ResetProfile();
  }
  void Touch(const std::string& name) { WriteFileBytes(dir.File("My Documents/Bible/" + name), "x"); }
  TempDir dir;
};

TEST_F(BibleListTest, OnlyBiblesAreListed) {
  // The extension alone is not enough: the daily plan, the dictionary and the notes are .pdb files
  // too and must stay out.
  for (const char* name : {"KjvBible.pdb", "DailyBible.pdb", "NasbGreekDict.pdb", "NLT_Notes.pdb"}) Touch(name);
  DatabaseList list;
  ASSERT_TRUE(EnumerateBibles(list));
  ASSERT_EQ(list.GetCount(), 1);
  EXPECT_EQ(list.GetAt(0)->title, L"KjvBible");
  EXPECT_EQ(list.GetAt(0)->path, L"\\My Documents\\Bible\\KjvBible.pdb");
  EXPECT_EQ(list.GetAt(0)->flag, 1);
  // An index equal to the count, or below zero, gives null.
  EXPECT_EQ(list.GetAt(1), nullptr);
  EXPECT_EQ(list.GetAt(-1), nullptr);

  // Filled again, the list is emptied first.
  ASSERT_TRUE(EnumerateBibles(list));
  EXPECT_EQ(list.GetCount(), 1);
}

TEST_F(BibleListTest, EmptyFolderIsASuccessfulEmptyList) {
  DatabaseList list;
  EXPECT_TRUE(EnumerateBibles(list));
  EXPECT_EQ(list.GetCount(), 0);
}

TEST_F(BibleListTest, DisplayNames) {
  struct Case {
    const wchar_t* path;
    const wchar_t* display;
  };
  const Case kCases[] = {
      {L"\\My Documents\\Bible\\Young_ot.pdb", L"Young OT"},
      {L"\\My Documents\\Bible\\KJV_ce.pdb", L"KJV ce"},
      {L"\\My Documents\\Bible\\Nasb_ce_nt.pdb", L"Nasb NT"},
      {L"\\My Documents\\Bible\\Web_ap.pdb", L"Web AP"},
      {L"\\My Documents\\Bible\\KJV_NT.pdb", L"KJV NT"},
      {L"\\My Documents\\Bible\\Plain", L"Plain"},
      {L"NoFolder.pdb", L"NoFolder"},
  };
  // "_ce" disappears when a testament suffix follows it (Nasb_ce_nt gives "Nasb NT") but stays
  // when it comes last.
  for (const Case& c : kCases) EXPECT_EQ(GetDisplayName(c.path), c.display) << c.display;

  // The profile replaces the base name; the suffix is still added after it.
  WriteProfileString("Bible Names", "Nasb", "New American Standard");
  EXPECT_EQ(GetDisplayName(L"\\My Documents\\Bible\\Nasb_ce_nt.pdb"), L"New American Standard NT");
}

TEST_F(BibleListTest, CopyrightTextByTitle) {
  DatabaseEntry kjv(L"\\My Documents\\Bible\\KjvBible.pdb");
  EXPECT_EQ(GetCopyrightText(kjv), LoadString(3103));
  DatabaseEntry german(L"\\My Documents\\Bible\\GermanLUT1912.pdb");
  EXPECT_EQ(GetCopyrightText(german), LoadString(3117));
  // The comparison is case-sensitive: "NETBible" matches no row and gets all.
  DatabaseEntry net(L"\\My Documents\\Bible\\NETBible.pdb");
  std::wstring all = GetCopyrightText(net);
  // rfind with position 0 matches at the start alone, so this checks the order of the first two
  // rows.
  EXPECT_EQ(all.rfind(LoadString(3103) + L"\r\n" + LoadString(3104), 0), 0u);
  EXPECT_NE(all.find(LoadString(3119)), std::wstring::npos);
  for (int id = 3103; id <= 3119; ++id) EXPECT_FALSE(LoadString(id).empty()) << id;
}
