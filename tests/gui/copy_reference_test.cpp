// Copy with Reference: the selection (or the window's top verse) on the
// clipboard under a line naming its verses and the Bible, on every kind of
// text the view shows; plain Copy keeps copying the text alone.
#include <string>

#include "gui_fixture.h"
#include "platform/codepage.h"
#include "reader/app/reader_state.h"
#include "reader/res/resource_ids.h"

namespace {

const char kJohn3Tagged[] =
    "<v43.3.16>16 For<1063> God<2316> so<3779> loved<25> the world<2889>.\n"
    "<v43.3.17>17 For<1063> God<2316> sent<649> not<3756> his<846> Son<5207>.\n"
    "<v43.3.18>18 He that believeth<4100> on him<846> is not condemned<2919>.\n";

std::wstring WithLineFeeds(std::wstring text) {
  for (size_t at = text.find(L"\r\n"); at != std::wstring::npos; at = text.find(L"\r\n", at)) text.erase(at, 1);
  return text;
}

}  // namespace

class CopyReferenceTest : public GuiTest {
 protected:
  std::wstring Bible() { return Frame().LocationBar().m_displayName; }
  // Selects from the start of `from` to the end of `to` in the text shown.
  std::wstring Select(const std::wstring& from, const std::wstring& to) {
    std::wstring shown = ControlText();
    size_t start = shown.find(from);
    size_t end = shown.find(to, start == std::wstring::npos ? 0 : start);
    EXPECT_NE(start, std::wstring::npos) << WideToUtf8(from);
    EXPECT_NE(end, std::wstring::npos) << WideToUtf8(to);
    if (start == std::wstring::npos || end == std::wstring::npos) return {};
    end += to.size();
    View().TextControl().SetSel(static_cast<int>(start), static_cast<int>(end));
    return WithLineFeeds(shown.substr(start, end - start));
  }
  std::wstring CopyWithReference() {
    SetClipboardText(L"-");
    Command(ID_COPY_WITH_REFERENCE);
    return GetClipboardText();
  }
};

TEST_F(CopyReferenceTest, LineFormatTextNamesTheVersesSelected) {
  AddChaptersBible("KjvBible.pdb", {{43, 3}, {43, 4}});
  SetPlace(43, 3, 16);
  ASSERT_TRUE(Start());
  ASSERT_FALSE(Bible().empty());
  const std::wstring bible = L" (" + Bible() + L")\n";

  struct Case {
    const char* name;
    VerseRef top;
    const wchar_t* from;  // nullptr: nothing selected
    const wchar_t* to;
    std::wstring reference;
  };
  const Case kCases[] = {
      {"no selection: the top verse", {43, 3, 16}, nullptr, nullptr, L"John 3:16"},
      {"one verse", {43, 3, 16}, L"43.3.17", L"fixture", L"John 3:17"},
      {"a range", {43, 3, 16}, L"fixture text.", L"Verse 43.3.18", L"John 3:16-18"},
      {"across chapters", {43, 3, 35}, L"Verse 43.3.36", L"43.4.2", L"John 3:36-4:2"},
      {"the header line names the top verse", {43, 3, 16}, L"John 3:16", L"43.3.16", L"John 3:16"},
  };
  for (const Case& c : kCases) {
    readerState.DisplayHeader = c.from && std::wstring(c.from) == L"John 3:16";
    GoTo(c.top.book, c.top.chapter, c.top.verse);
    std::wstring text;
    if (c.from) {
      text = Select(c.from, c.to);
    } else {
      View().TextControl().SetSel(-1, -1);
      text = L"Verse 43.3.16 of the fixture text.";
    }
    EXPECT_EQ(CopyWithReference(), c.reference + bible + text) << c.name;
  }

  // Plain Copy still copies the text alone.
  GoTo(43, 3, 16);
  std::wstring selected = Select(L"Verse 43.3.17", L"fixture");
  SetClipboardText(L"-");
  Command(ID_EDIT_COPY);
  EXPECT_EQ(WithLineFeeds(GetClipboardText()), selected);
}

// A word-index text labels a chapter's first verse "C:1": the copy names that
// chapter, not verse C of the chapter before.
TEST_F(CopyReferenceTest, WordIndexChapterStartIsNamedByItsLabel) {
  AddWordIndexBible("Bible-KJV.pdb", {{43, 3, 35, "The Father loveth the Son"},
                                      {43, 3, 36, "He that believeth on the Son"},
                                      {43, 4, 1, "When therefore the Lord knew"},
                                      {43, 4, 2, "Though Jesus himself baptized not"}});
  SetPlace(43, 4, 1);
  ASSERT_TRUE(Start());
  ASSERT_TRUE(View().BibleOpen);
  const std::wstring bible = L" (" + Bible() + L")\n";
  ASSERT_NE(ControlText().find(L"4:1"), std::wstring::npos) << WideToUtf8(ControlText());
  EXPECT_EQ(CopyWithReference(), L"John 4:1" + bible + L"When therefore the Lord knew");

  GoTo(43, 3, 35);
  std::wstring text = Select(L"believeth", L"Lord");
  EXPECT_EQ(CopyWithReference(), L"John 3:36-4:1" + bible + text);
}

// With Strong's numbers shown the selection keeps them; the verses are
// still named by the window's slots.
TEST_F(CopyReferenceTest, StrongsNumbersShownStayInTheCopy) {
  FixtureOptions options;
  options.documentId = 12;
  AddStreamBible("KjvLex.pdb", kJohn3Tagged, options);
  SetSetting("ShowStrongs", 1);
  SetPlace(43, 3, 16);
  ASSERT_TRUE(Start());
  ASSERT_TRUE(View().BibleOpen);
  ASSERT_NE(ControlText().find(L"2316"), std::wstring::npos) << "Strong's numbers are not shown";
  const std::wstring bible = L" (" + Bible() + L")\n";
  std::wstring text = Select(L"loved", L"649");
  EXPECT_NE(text.find(L"2316"), std::wstring::npos);
  EXPECT_EQ(CopyWithReference(), L"John 3:16-17" + bible + text);
  text = Select(L"believeth", L"2919");
  EXPECT_EQ(CopyWithReference(), L"John 3:18" + bible + text);
}

// The drawn page has no selection: the copy is the top verse.
TEST_F(CopyReferenceTest, DrawnHebrewCopiesTheTopVerse) {
  FixtureOptions options;
  options.documentId = 22;
  AddStreamBible("HebrewSample.pdb", "<v1.1.1>1 bere'shit bara' 'elohim\n<v1.1.2>2 veha'arets hayetah tohu\n",
                 options);
  ASSERT_TRUE(Start());
  ASSERT_TRUE(View().DrawnPathShown());
  EXPECT_EQ(CopyWithReference(), L"Genesis 1:1 (" + Bible() + L")\nbere'shit bara' 'elohim");
  GoTo(1, 1, 2);
  EXPECT_EQ(CopyWithReference(), L"Genesis 1:2 (" + Bible() + L")\nveha'arets hayetah tohu");
}
