// The reading place a person sees, the place Back returns to and the place
// saved for the next start agree: paging reads on without skipping, Back goes
// only to places visited, a Bible that cannot be read never overwrites the
// saved place, and with no Bible open the keys change nothing.
#include <filesystem>
#include <functional>

#include "gui_fixture.h"
#include "platform/codepage.h"
#include "platform/registry.h"
#include "reader/app/reader_state.h"
#include "reader/db/verse_window.h"
#include "reader/nav/verse_list.h"
#include "reader/res/resource_ids.h"

namespace {

int Setting(const char* name) { return GetProfileInt("Settings", name, -999); }

}  // namespace

class ReadingPlaceTest : public GuiTest {
 protected:
  void StoreAt(int book, int chapter, int verse) {
    SetSetting("Book", book);
    SetSetting("Chapter", chapter);
    SetSetting("Verse", verse);
  }
  int Shown() const { return readerState.ShownVerse; }
};

// Digits inside verses (Strong's numbers, numbers of the text) are not verses:
// a page moves exactly as far over a text full of numbers as over the same
// text with letters in their place.
TEST_F(ReadingPlaceTest, PagingCountsVersesNotNumbers) {
  std::vector<FixtureVerse> plain = FixtureChapters({{43, 3}, {43, 4}});
  std::vector<FixtureVerse> numbered = plain;
  for (FixtureVerse& v : plain) {
    for (char& c : v.text) {
      if (c >= '0' && c <= '9') c = static_cast<char>('a' + (c - '0'));
    }
  }
  for (FixtureVerse& v : numbered) v.text += " G2316 G3056 1 2 3";
  for (FixtureVerse& v : plain) v.text += " Gcdbf Gdaef b c d";
  AddBible("KjvBible.pdb", plain);
  AddBible("NumBible.pdb", numbered);
  SetSetting("BibleName", "KjvBible");
  StoreAt(43, 3, 1);
  ASSERT_TRUE(Start());
  Key(VK_NEXT);
  int plainTop = Shown();
  ASSERT_GT(plainTop, 2) << "a page moves past the verses read";
  Key(VK_NEXT);
  int plainSecond = Shown();

  app_.reset();
  ResetCore();
  SetSetting("BibleName", "NumBible");
  StoreAt(43, 3, 1);
  ASSERT_TRUE(Start());
  Key(VK_NEXT);
  EXPECT_EQ(Shown(), plainTop);
  Key(VK_NEXT);
  EXPECT_EQ(Shown(), plainSecond);
}

// Back goes only to places the reader has been; with nothing to go back to
// it beeps and stays.
TEST_F(ReadingPlaceTest, BackGoesOnlyToPlacesVisited) {
  AddChaptersBible("KjvBible.pdb", {{1, 1}, {1, 2}, {1, 3}});
  StoreAt(1, 1, 5);
  ASSERT_TRUE(Start());
  ASSERT_EQ(Shown(), 5);
  int beeps = Beeps();
  Key('e');
  EXPECT_EQ(Beeps(), beeps + 1) << "a fresh start has nowhere to go back to";
  EXPECT_EQ(readerState.ShownChapter, 1);
  EXPECT_EQ(Shown(), 5);

  Command(ID_NEXT_CHAPTER);
  Command(ID_NEXT_CHAPTER);
  ASSERT_EQ(readerState.ShownChapter, 3);
  Command(ID_BACK);
  EXPECT_EQ(readerState.ShownChapter, 2);
  EXPECT_EQ(Shown(), 1);
  Command(ID_BACK);
  EXPECT_EQ(readerState.ShownChapter, 3);
}

// A Bible that cannot be read leaves the saved place as it was: put the good
// file back and the reader opens where the person left off.
TEST_F(ReadingPlaceTest, UnreadableBibleNeverOverwritesTheSavedPlace) {
  struct Case {
    const char* name;
    std::function<void(std::string&)> damage;
  };
  auto recordOffset = [](const std::string& bytes, int record) {
    size_t entry = 78 + 8 * static_cast<size_t>(record);
    return (static_cast<size_t>(static_cast<unsigned char>(bytes[entry])) << 24) |
           (static_cast<size_t>(static_cast<unsigned char>(bytes[entry + 1])) << 16) |
           (static_cast<size_t>(static_cast<unsigned char>(bytes[entry + 2])) << 8) |
           static_cast<size_t>(static_cast<unsigned char>(bytes[entry + 3]));
  };
  const Case kCases[] = {
      {"half a file", [](std::string& bytes) { bytes.resize(bytes.size() / 2); }},
      {"scrambled chapter index",
       [&](std::string& bytes) {
         size_t header = recordOffset(bytes, 0);
         for (size_t i = header + 28; i < header + 28 + 2 * 164; ++i) bytes[i] = static_cast<char>(0x0F);
       }},
      {"garbage text records",
       [&](std::string& bytes) {
         size_t first = recordOffset(bytes, 1);
         for (size_t i = first; i < bytes.size(); ++i) bytes[i] = static_cast<char>((i * 131) & 0xFF);
       }},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    AddChaptersBible("KjvBible.pdb", {{1, 1}, {1, 2}, {19, 119}, {43, 3}, {43, 4}});
    std::string path = BiblePath("KjvBible.pdb");
    std::string good = ReadFileBytes(path);
    std::string bad = good;
    c.damage(bad);
    WriteFileBytes(path, bad);
    StoreAt(43, 3, 16);
    ASSERT_TRUE(Start());
    Pump();
    EXPECT_EQ(Setting("Book"), 43);
    EXPECT_EQ(Setting("Chapter"), 3);
    EXPECT_EQ(Setting("Verse"), 16);
    app_.reset();
    ResetCore();

    WriteFileBytes(path, good);
    ASSERT_TRUE(Start());
    EXPECT_EQ(readerState.ShownBook, 43);
    EXPECT_EQ(readerState.ShownChapter, 3);
    EXPECT_EQ(Shown(), 16);
    app_.reset();
    ResetCore();
  }
}

// A stored verse too large for a verse number is out of range like a chapter
// beyond the book: it never wraps round to a verse nobody read.
TEST_F(ReadingPlaceTest, StoredVerseAboveTheRangeDoesNotWrap) {
  AddChaptersBible("KjvBible.pdb", {{1, 1}, {1, 2}, {43, 3}, {43, 4}});
  struct Case {
    int book, chapter, verse;
    int wantChapter, wantVerse;
  };
  const Case kCases[] = {{43, 3, 272, 4, 1}, {1, 1, 9999, 2, 1}, {1, 1, 256, 2, 1}};
  for (const Case& c : kCases) {
    StoreAt(c.book, c.chapter, c.verse);
    ASSERT_TRUE(Start());
    EXPECT_EQ(readerState.ShownChapter, c.wantChapter) << c.verse;
    EXPECT_EQ(Shown(), c.wantVerse) << c.verse;
    EXPECT_EQ(Setting("Verse"), c.wantVerse) << c.verse;
    app_.reset();
    ResetCore();
  }
}

// With no Bible open the keys that move or redraw beep and leave the view
// and the location bar as they were.
TEST_F(ReadingPlaceTest, KeysWithoutABibleBeepAndChangeNothing) {
  AddChaptersBible("KjvBible.pdb", {{1, 1}});
  AddChaptersBible("WebBible.pdb", {{1, 1}});
  ASSERT_TRUE(Start());
  ASSERT_FALSE(View().BibleOpen);
  std::wstring text = ControlText();
  std::wstring location = LocationButtonText();
  const unsigned kKeys[] = {VK_LEFT, VK_RIGHT, 'E', 'e', 'A', 'V', 'S', 'P', 'N', 'K', 'H'};
  for (unsigned key : kKeys) {
    int beeps = Beeps();
    Key(key);
    EXPECT_EQ(Beeps(), beeps + 1) << "key " << key;
    EXPECT_EQ(ControlText(), text) << "key " << key;
    EXPECT_EQ(LocationButtonText(), location) << "key " << key;
  }
  Command(ID_BACK);
  EXPECT_EQ(ControlText(), text);
  EXPECT_EQ(Setting("Book"), -999);
}

// After the Bibles are listed again (files added or removed) the open Bible
// is found again by its path: the header, the saved name and the next start
// stay with it.
TEST_F(ReadingPlaceTest, ListingTheBiblesAgainKeepsTheOpenBible) {
  AddChaptersBible("KjvBible.pdb", {{43, 3}});
  AddChaptersBible("WebBible.pdb", {{43, 3}});
  SetSetting("BibleName", "WebBible");
  StoreAt(43, 3, 16);
  ASSERT_TRUE(Start());
  ASSERT_EQ(LocationButtonText(), L"WebBible - John 3:16");

  AddChaptersBible("AsvBible.pdb", {{43, 3}});
  Command(ID_BIBLE);
  Pump();
  GoTo(43, 3, 17);
  EXPECT_EQ(LocationButtonText(), L"WebBible - John 3:17");
  EXPECT_EQ(GetProfileString("Settings", "BibleName", "?"), "WebBible");

  std::filesystem::remove(BiblePath("KjvBible.pdb"));
  Command(ID_BIBLE);
  Pump();
  GoTo(43, 3, 18);
  EXPECT_EQ(GetProfileString("Settings", "BibleName", "?"), "WebBible");
}

// A Bible that lacks books and chapters: the movement commands go to the
// nearest chapter or book it holds and beep only where it ends; a step back
// across a chapter that starts late is labelled with its own chapter; a page
// back over verse tags undoes a page forward.
TEST_F(ReadingPlaceTest, PartialBibleMovesToWhatItHoldsAndBeepsAtItsEnds) {
  AddChaptersBible("KjvBible.pdb", {{19, 150}, {20, 31}, {40, 1}, {40, 2}});
  StoreAt(20, 31, 25);
  ASSERT_TRUE(Start());
  ASSERT_EQ(LocationButtonText(), L"KjvBible - Proverbs 31:25");
  const int beeps = Beeps();
  struct Step {
    unsigned command;
    const wchar_t* location;
  };
  const Step kSteps[] = {
      {ID_NEXT_CHAPTER, L"KjvBible - Matt 1:1"}, {ID_PREV_CHAPTER, L"KjvBible - Proverbs 31:1"},
      {ID_NEXT_BOOK, L"KjvBible - Matt 1:1"},    {ID_PREV_BOOK, L"KjvBible - Proverbs 31:1"},
      {ID_PREV_BOOK, L"KjvBible - Psalms 150:1"},
  };
  for (const Step& step : kSteps) {
    Command(step.command);
    EXPECT_EQ(LocationButtonText(), step.location) << step.command;
  }
  EXPECT_EQ(Beeps(), beeps);
  for (unsigned command : {ID_PREV_BOOK, ID_PREV_CHAPTER, ID_PREV_VERSE}) {
    int before = Beeps();
    Command(command);
    EXPECT_EQ(Beeps(), before + 1) << "the text's first verse: " << command;
    EXPECT_EQ(LocationButtonText(), L"KjvBible - Psalms 150:1") << command;
    Pump();
  }
  app_.reset();
  ResetCore();

  std::string stream = "bb 01001\n";
  for (int v = 1; v <= 5; ++v) stream += std::to_string(v) + " Verse " + std::to_string(v) + " of chapter one.\n";
  stream += "bb 01002\n";
  for (int v = 2; v <= 4; ++v) stream += std::to_string(v) + " Verse " + std::to_string(v) + " of chapter two.\n";
  for (int v = 1; v <= 60; ++v) stream += "<v1.3." + std::to_string(v) + ">Verse " + std::to_string(v) + " tagged.\n";
  FixtureOptions options;
  options.recordTextSize = 200;
  AddStreamBible("KjvBible.pdb", stream, options);
  StoreAt(1, 2, 2);
  ASSERT_TRUE(Start());
  Command(ID_PREV_VERSE);
  EXPECT_EQ(LocationButtonText(), L"KjvBible - Genesis 1:5");
  EXPECT_EQ(readerState.ShownChapter, 1);
  EXPECT_EQ(Shown(), 5);

  GoTo(1, 3, 10);
  Command(ID_PAGE_FORWARD);
  int paged = Shown();
  ASSERT_GT(paged, 11) << "a page moves past the verses read";
  Command(ID_PAGE_BACK);
  EXPECT_EQ(LocationButtonText(), L"KjvBible - Genesis 3:10") << "back as far as forward, from " << paged;
}

// A word-index Bible that lacks books and chapters opens at the verse saved
// near a book's end and moves to the nearest chapter or book it holds.
TEST_F(ReadingPlaceTest, PartialWordIndexBibleMovesToWhatItHolds) {
  AddWordIndexBible("Bible-Part.pdb", FixtureChapters({{19, 119}, {19, 150}, {20, 1}, {20, 31}, {40, 1}, {40, 2}}));
  SetSetting("BibleName", "Bible-Part");
  StoreAt(20, 31, 25);
  ASSERT_TRUE(Start());
  ASSERT_EQ(LocationButtonText(), L"Bible-Part - Proverbs 31:25");
  EXPECT_EQ(Setting("Book"), 20);
  EXPECT_EQ(Setting("Verse"), 25);
  const int beeps = Beeps();
  struct Step {
    unsigned command;
    const wchar_t* location;
  };
  const Step kSteps[] = {
      {ID_NEXT_CHAPTER, L"Bible-Part - Matt 1:1"},    {ID_PREV_CHAPTER, L"Bible-Part - Proverbs 31:1"},
      {ID_PREV_CHAPTER, L"Bible-Part - Proverbs 1:1"}, {ID_PREV_CHAPTER, L"Bible-Part - Psalms 150:1"},
      {ID_PREV_CHAPTER, L"Bible-Part - Psalms 119:1"}, {ID_NEXT_CHAPTER, L"Bible-Part - Psalms 150:1"},
      {ID_NEXT_BOOK, L"Bible-Part - Proverbs 1:1"},    {ID_NEXT_BOOK, L"Bible-Part - Matt 1:1"},
      {ID_PREV_BOOK, L"Bible-Part - Proverbs 1:1"},    {ID_PREV_BOOK, L"Bible-Part - Psalms 119:1"},
  };
  for (const Step& step : kSteps) {
    Command(step.command);
    EXPECT_EQ(LocationButtonText(), step.location) << step.command;
  }
  EXPECT_EQ(Beeps(), beeps);
  for (unsigned command : {ID_PREV_BOOK, ID_PREV_CHAPTER}) {
    int before = Beeps();
    Command(command);
    EXPECT_EQ(Beeps(), before + 1) << "the text's first verse: " << command;
    EXPECT_EQ(LocationButtonText(), L"Bible-Part - Psalms 119:1") << command;
    Pump();
  }
  GoTo(40, 2, 23);
  for (unsigned command : {ID_NEXT_BOOK, ID_NEXT_CHAPTER}) {
    int before = Beeps();
    Command(command);
    EXPECT_EQ(Beeps(), before + 1) << "the text's last verse: " << command;
    EXPECT_EQ(LocationButtonText(), L"Bible-Part - Matt 2:23") << command;
    Pump();
  }
}

// A word-index text labels a chapter's first verse "C:1" and the others by
// number: at a chapter's start the place shown, saved, bookmarked and opened
// again is verse 1 of that chapter, never verse C.
TEST_F(ReadingPlaceTest, WordIndexChapterStartIsThePlaceEverywhere) {
  AddWordIndexBible("Bible-Fixture.pdb", FixtureChapters({{43, 2}, {43, 3}, {58, 10}, {58, 11}}));
  SetSetting("BibleName", "Bible-Fixture");
  struct Case {
    int book, chapter;
    const wchar_t* location;
  };
  for (const Case& c : {Case{43, 3, L"Bible-Fixture - John 3:1"}, Case{58, 11, L"Bible-Fixture - Heb 11:1"}}) {
    SCOPED_TRACE(c.location);
    app_.reset();
    ResetCore();
    ResetVerseLists();
    StoreAt(c.book, c.chapter, 1);
    ASSERT_TRUE(Start());
    ASSERT_EQ(verseWindow.slots[0].verse, 1);
    EXPECT_EQ(readerState.ShownChapter, c.chapter);
    EXPECT_EQ(Shown(), 1);
    EXPECT_EQ(LocationButtonText(), c.location);
    EXPECT_EQ(Setting("Chapter"), c.chapter);
    EXPECT_EQ(Setting("Verse"), 1);
    Command(ID_ADD_BOOKMARK);
    ASSERT_GT(BookmarkList.GetCount(), 0);
    EXPECT_EQ(*BookmarkList.GetAt(BookmarkList.GetCount() - 1), VerseRef(c.book, c.chapter, 1));

    // Reading on from the chapter's start names each verse by its number.
    Command(ID_NEXT_VERSE);
    EXPECT_EQ(Shown(), 2);
    Command(ID_PREV_VERSE);
    EXPECT_EQ(Shown(), 1);

    // The next start opens where this one stopped.
    app_.reset();
    ResetCore();
    ASSERT_TRUE(Start());
    EXPECT_EQ(verseWindow.slots[0].chapter, c.chapter);
    EXPECT_EQ(verseWindow.slots[0].verse, 1);
  }
}
