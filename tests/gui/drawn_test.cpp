// The drawn display: a Hebrew text (script kind 4) is painted right to left
// by the reader itself, words reversed except numbers.
#include <algorithm>

#include "gui_fixture.h"
#include "platform/qt/screen.h"
#include "platform/registry.h"
#include "reader/app/reader_state.h"
#include "reader/db/second_bible.h"
#include "reader/db/text_db.h"
#include "reader/res/resource_ids.h"
#include "reader/shell/drawn_display.h"
#include "tools/builder/word_index_writer.h"

namespace {

// Genesis 1:1-8 in a plain transliteration, tagged as a Hebrew text stores it.
std::string HebrewStream() {
  const char* verses[] = {
      "bere'shit bara' 'elohim 'et hashamayim ve'et ha'arets",
      "veha'arets hayetah tohu vavohu vechoshech 'al-penei tehom",
      "vayo'mer 'elohim yehi 'or vayehi-'or",
      "vayar' 'elohim 'et-ha'or ki-tov vayavdel 'elohim bein ha'or uvein hachoshech",
      "vayikra' 'elohim la'or yom velachoshech kara' layelah",
      "vayo'mer 'elohim yehi rakia' betoch hamayim",
      "vaya'as 'elohim 'et-harakia' vayavdel bein hamayim",
      "vayikra' 'elohim larakia' shamayim vayehi-'erev vayehi-voker yom sheni",
  };
  std::string stream;
  int v = 1;
  for (const char* text : verses) {
    stream += "<v1.1." + std::to_string(v) + ">" + std::to_string(v) + " " + text + "\n";
    ++v;
  }
  return stream;
}

}  // namespace

TEST_F(GuiTest, HebrewTextIsDrawnRightToLeft) {
  FixtureOptions options;
  options.documentId = 22;
  AddStreamBible("HebrewSample.pdb", HebrewStream(), options);
  ASSERT_TRUE(Start());
  ASSERT_TRUE(View().BibleOpen);
  EXPECT_EQ(View().ScriptKindApplied(), 4);
  EXPECT_TRUE(View().DrawnPathShown());
  EXPECT_FALSE(View().TextControl().IsWindowVisible()) << "the edit control steps aside";
  EXPECT_EQ(View().DrawnTitle(), L"Genesis 1:1 ") << "the drawn title ends with a blank";
  EXPECT_EQ(readerState.HeaderLength, 0);

  const std::vector<PlacedWord>& words = DrawnDisplay.placedWords;
  ASSERT_GE(words.size(), 10u);
  EXPECT_TRUE(DrawnDisplay.rightToLeft);
  EXPECT_EQ(words[0].text, L"1 ") << "a number is not reversed";
  EXPECT_EQ(words[1].text, L" tihs'ereb") << "a word is reversed, its blank with it";
  EXPECT_GT(words[0].x, words[1].x) << "the second word stands left of the first";
  EXPECT_GT(words[0].x, View().GetClientRect().Width() / 2);
  int right = DrawnDisplay.rightLimit;
  for (const PlacedWord& w : words) {
    EXPECT_GE(w.x, 0);
    EXPECT_LE(w.x, right);
    EXPECT_LE(w.y, DrawnDisplay.lastLineTop);
  }
  // A line break moves down and starts again at the right.
  bool wrapped = false;
  for (size_t i = 1; i < words.size(); ++i) wrapped |= words[i].y > words[i - 1].y && words[i].x > words[i - 1].x;
  EXPECT_TRUE(wrapped);
  EXPECT_TRUE(View().HasBackBuffer()) << "the page survives repaints";
  EXPECT_EQ(GetProfileInt("Settings", "Verse", -1), 1) << "the drawn path saves the position too";
  EXPECT_TRUE(SaveWindowImage(&Frame(), ScreenshotPath("hebrew_rtl.png")));

  Command(ID_NEXT_VERSE);
  EXPECT_EQ(Frame().GetWindowText(), L"Genesis 1:2 ");
  EXPECT_EQ(GetProfileInt("Settings", "Verse", -1), 2);
  EXPECT_EQ(DrawnDisplay.placedWords[0].text, L"2 ");

  // The wheel reads on in the drawn page as in the text control.
  SendMouseWheel(&View(), -120);
  EXPECT_EQ(Frame().GetWindowText(), L"Genesis 1:3 ");
  EXPECT_EQ(GetProfileInt("Settings", "Verse", -1), 3);
  EXPECT_EQ(DrawnDisplay.placedWords[0].text, L"3 ");
}

TEST_F(GuiTest, OrdinaryTextLeavesTheDrawnPath) {
  FixtureOptions options;
  options.documentId = 22;
  AddStreamBible("HebrewSample.pdb", HebrewStream(), options);
  ASSERT_TRUE(Start());
  ASSERT_TRUE(View().DrawnPathShown());
  // The same Bible's New Testament books are Greek, shown in the edit control.
  documentId = 1;
  View().RefreshChapter();
  EXPECT_FALSE(View().DrawnPathShown());
  EXPECT_TRUE(View().TextControl().IsWindowVisible());
  EXPECT_FALSE(View().HasBackBuffer());
  EXPECT_EQ(ControlText().rfind(L"1 bere'shit", 0), 0u);
}

// The lower pane is the second pane's drawn form: the window's verses, read
// from the Bible opened before, each under the upper pane's verse label.
TEST_F(GuiTest, TwoPanesShowTheSameVerseOfTheBibleOpenedBefore) {
  // A word-index Bible read first, then the Hebrew text.
  std::vector<SourceVerse> source;
  for (const FixtureVerse& v : FixtureChapters({{1, 1}})) source.push_back({v.book, v.chapter, v.verse, v.text, ""});
  std::string image;
  WordIndexResult built;
  ASSERT_TRUE(BuildWordIndexDatabase(source, WordIndexOptions{}, &image, &built));
  WriteFileBytes(BiblePath("Bible-Fixture.pdb"), image);
  FixtureOptions options;
  options.documentId = 22;
  AddStreamBible("HebrewSample.pdb", HebrewStream(), options);
  SetSetting("BibleName", "Bible-Fixture");
  ASSERT_TRUE(Start());
  ASSERT_TRUE(View().BibleOpen);
  ASSERT_GE(View().SelectBibleByName(L"HebrewSample"), 0);
  View().RefreshChapter();
  ASSERT_TRUE(View().DrawnPathShown());
  std::string mainText = readerState.ChapterText;

  readerState.NewFeature = 1;
  Key('m');
  View().RefreshChapter();
  const DrawnRegion& upper = DrawnDisplay.regions[1];
  const DrawnRegion& lower = DrawnDisplay.regions[2];
  ASSERT_TRUE(upper.enabled && lower.enabled);
  EXPECT_EQ(upper.text, mainText);
  EXPECT_EQ(lower.text.rfind("1 Verse 1.1.1 of the fixture text. \r\n2 Verse 1.1.2 of the fixture text. ", 0), 0u)
      << lower.text;
  EXPECT_NE(lower.text.find("8 Verse 1.1.8 of the fixture text. "), std::string::npos) << "as many verses as above";
  EXPECT_EQ(SecondPaneFirst(), VerseRef(1, 1, 1));
  // The lower pane is drawn in its own half, left to right as its text reads.
  const std::vector<PlacedWord>& words = DrawnDisplay.placedWords;
  ASSERT_GE(words.size(), 3u);
  EXPECT_EQ(words[0].text, L"1 ");
  EXPECT_EQ(words[1].text, L"Verse ");
  EXPECT_LT(words[0].x, words[1].x);
  EXPECT_GE(words[0].y, lower.top);
  EXPECT_EQ(lower.top, View().GetClientRect().Height() / 2);
  // Nothing of the main text changed.
  EXPECT_EQ(std::string(readerState.ChapterText), mainText);
  EXPECT_EQ(documentId, 22);
  EXPECT_EQ(dbCompression, 4);
  EXPECT_EQ(View().DrawnTitle(), L"Genesis 1:1 ");
  EXPECT_TRUE(DrawnDisplay.rightToLeft) << "the main text still reads right to left";

  Command(ID_NEXT_VERSE);
  EXPECT_EQ(View().DrawnTitle(), L"Genesis 1:2 ");
  EXPECT_EQ(DrawnDisplay.regions[2].text.rfind("2 Verse 1.1.2 of the fixture text. ", 0), 0u);
  EXPECT_EQ(DrawnDisplay.regions[1].text.rfind("2 vehaarets", 0), std::string::npos);
  EXPECT_EQ(std::string(readerState.ChapterText).rfind("2 veha'arets", 0), 0u);
  EXPECT_TRUE(SaveWindowImage(&Frame(), ScreenshotPath("hebrew_two_panes.png")));
}

// On a screen that follows a large window the drawn page, and each of the
// two panes, take the whole view, and follow it when the window changes.
TEST_F(GuiTest, TheDrawnPageAndItsPanesFillALargeScreen) {
  AddWordIndexBible("Bible-Fixture.pdb", FixtureChapters({{1, 1}}));
  FixtureOptions options;
  options.documentId = 22;
  AddStreamBible("HebrewSample.pdb", HebrewStream(), options);
  SetSetting("BibleName", "Bible-Fixture");
  ASSERT_TRUE(StartInWindow(1280, 1000));
  ASSERT_GE(View().SelectBibleByName(L"HebrewSample"), 0);
  View().RefreshChapter();
  ASSERT_TRUE(View().DrawnPathShown());
  CRect view = View().GetClientRect();
  ASSERT_GE(view.Width(), 600);
  EXPECT_EQ(DrawnDisplay.regions[0].width, view.Width());
  EXPECT_EQ(DrawnDisplay.regions[0].height, view.Height());
  int right = 0;
  for (const PlacedWord& w : DrawnDisplay.placedWords) right = std::max(right, w.x);
  EXPECT_GT(right, 400) << "the words are laid out across the wide page";
  EXPECT_TRUE(SaveWindowImage(&Frame(), ScreenshotPath("hebrew_large.png")));

  readerState.NewFeature = 1;
  Key('m');
  View().RefreshChapter();
  EXPECT_EQ(DrawnDisplay.regions[1].width, view.Width());
  EXPECT_EQ(DrawnDisplay.regions[2].top, view.Height() / 2);
  EXPECT_EQ(DrawnDisplay.regions[2].text.rfind("1 Verse 1.1.1 of the fixture text. ", 0), 0u);
  EXPECT_TRUE(SaveWindowImage(&Frame(), ScreenshotPath("hebrew_two_panes_large.png")));

  ResizeScreenWindow(800, 1000);
  Pump();
  CRect narrower = View().GetClientRect();
  EXPECT_EQ(narrower.Width(), 400);
  EXPECT_EQ(DrawnDisplay.regions[1].width, narrower.Width()) << "the page follows the window";
}
