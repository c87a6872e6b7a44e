// The navigator's Verse+ page: the grid drawn on the page, taps at pixel
// positions through the book, chapter and verse steps, "More" and "Back",
// the page flags and last tap that outlive the sheet, the restart after the
// page was left, its history, and the reader going to the verse tapped.
// (Qt's object headers come first here: they must not meet the reader's own.)
#include <QImage>
#include <QTest>
#include <QWidget>

#include <functional>

#include "gui_fixture.h"
#include "platform/qt/controls.h"
#include "reader/app/reader_state.h"
#include "reader/nav/navigator_sheet.h"
#include "reader/nav/verse_grid_pg.h"
#include "reader/nav/verse_list.h"
#include "reader/res/resource_ids.h"

namespace {

class VerseGridTest : public GuiTest {
 protected:
  void SetUp() override {
    GuiTest::SetUp();
    ShowAt(1, 3, 5);
  }

  static void ShowAt(int book, int chapter, int verse) {
    readerState.ShownBook = book;
    readerState.ShownChapter = chapter;
    readerState.ShownVerse = verse;
  }

  int Run(CNavigator& navigator, const std::function<void(CPropertySheet&, CNavigatorVerseChooser05&)>& body) {
    SetModalHook([&](CWnd& window) { body(dynamic_cast<CPropertySheet&>(window), navigator.m_verseGrid); });
    int result = navigator.DoModal();
    SetModalHook(nullptr);
    return result;
  }
};

// A tap on the page at a pixel of its client area, as the pen makes it.
void Tap(CWnd& page, int x, int y) { QTest::mouseClick(page.Widget(), Qt::LeftButton, {}, QPoint(x, y)); }

std::wstring Caption(CWnd& page) { return page.GetDlgItem(IDC_CAPTION)->GetWindowText(); }
bool Visible(CWnd& page, unsigned id) { return page.GetDlgItem(id)->IsWindowVisible(); }
void Press(CWnd& page, unsigned id) { page.SendCommand(id, BN_CLICKED); }

// The first and last item of the step shown.
std::pair<int, int> Items(const CNavigatorVerseChooser05& page) {
  std::vector<GridCell> cells = page.GridCells();
  if (cells.empty()) return {0, 0};
  return {cells.front().item, cells.back().item};
}

QImage Picture(CWnd& page) {
  QImage image = page.Widget()->grab().toImage();
  double ratio = image.devicePixelRatio();
  if (ratio != 1.0) image = image.scaled(qRound(image.width() / ratio), qRound(image.height() / ratio));
  return image;
}

QColor At(const QImage& image, int x, int y) { return image.pixelColor(x, y); }
bool Is(const QColor& c, int r, int g, int b) { return c.red() == r && c.green() == g && c.blue() == b; }

// Counts the pixels of a cell drawn in a text colour (close to it, as the
// glyphs' edges are smoothed).
int TextPixels(const QImage& image, int left, int top, int r, int g, int b) {
  int count = 0;
  for (int y = top; y < top + kCellHeight && y < image.height(); ++y) {
    for (int x = left; x < left + kCellWidth && x < image.width(); ++x) {
      QColor c = image.pixelColor(x, y);
      if (std::abs(c.red() - r) < 40 && std::abs(c.green() - g) < 40 && std::abs(c.blue() - b) < 40) ++count;
    }
  }
  return count;
}

// Counts the pixels of a cell in the labels' ground colour.
int Ground(const QImage& image, int left, int top) {
  int count = 0;
  for (int y = top; y < top + kCellHeight && y < image.height(); ++y) {
    for (int x = left; x < left + kCellWidth && x < image.width(); ++x) count += Is(image.pixelColor(x, y), 0, 128, 64);
  }
  return count;
}

}  // namespace

TEST_F(VerseGridTest, BookStepIsDrawnAtItsPixels) {
  CNavigator navigator(nullptr, 2);
  Run(navigator, [&](CPropertySheet& sheet, CNavigatorVerseChooser05& page) {
    EXPECT_EQ(Caption(page), L"Tap a Book");
    EXPECT_FALSE(Visible(page, IDC_VG_MORE));
    EXPECT_FALSE(Visible(page, IDC_VG_BACK));
    EXPECT_FALSE(Visible(page, IDC_VG_HISTORY_LIST));
    EXPECT_FALSE(Visible(page, IDC_VG_AP));
    EXPECT_FALSE(page.GetDlgItem(IDC_VG_OT)->IsWindowEnabled());
    EXPECT_FALSE(page.GetDlgItem(IDC_VG_NT)->IsWindowEnabled());
    EXPECT_EQ(page.GetDlgItem(IDC_VG_BOOK_NAME)->GetWindowText(), L"Genesis");
    EXPECT_EQ(page.CellLabel(1), L" Gen ");
    EXPECT_EQ(page.CellLabel(40), L" Mt  ");
    EXPECT_EQ(Items(page), std::make_pair(1, 66));

    QImage image = Picture(page);
    image.save(QString::fromStdString(ScreenshotPath("verse_grid_books.png")));
    EXPECT_TRUE(Is(At(image, 2, 100), 192, 192, 192)) << "the grid's ground is light grey";
    EXPECT_TRUE(Is(At(image, 239, 219), 192, 192, 192));
    EXPECT_FALSE(Is(At(image, 100, 222), 192, 192, 192)) << "and ends at y 220";
    EXPECT_TRUE(Is(At(image, 9, 29), 0, 128, 64)) << "Genesis: its label's ground at the cell's corner";
    EXPECT_GT(TextPixels(image, 8, 27, 255, 255, 64), 5) << "Genesis in yellow";
    EXPECT_TRUE(Is(At(image, 201, 29), 0, 128, 64)) << "seven books a row: Judges at x 200";
    EXPECT_TRUE(Is(At(image, 9, 47), 0, 128, 64)) << "Ruth starts the second row";
    EXPECT_TRUE(Is(At(image, 105, 119), 0, 128, 64)) << "Malachi, the 39th, at (104, 117)";
    EXPECT_TRUE(Is(At(image, 140, 122), 192, 192, 192)) << "nothing after Malachi in its row";
    EXPECT_TRUE(Is(At(image, 9, 137), 0, 128, 64)) << "Matthew starts a row of its own";
    EXPECT_GT(TextPixels(image, 8, 135, 64, 255, 255), 5) << "the New Testament in cyan";
    EXPECT_EQ(TextPixels(image, 8, 135, 255, 255, 64), 0);
    EXPECT_TRUE(Is(At(image, 169, 191), 0, 128, 64)) << "Revelation, the last, at (168, 189)";
    EXPECT_TRUE(Is(At(image, 201, 191), 192, 192, 192));
    sheet.PressButton(IDCANCEL);
  });
}

TEST_F(VerseGridTest, TapsGoFromBookToChapterToVerseAndClose) {
  CNavigator navigator(nullptr, 2);
  int result = Run(navigator, [&](CPropertySheet& sheet, CNavigatorVerseChooser05& page) {
    Tap(page, 5, 30);  // left of the first cell
    Tap(page, 180, 120);  // in Malachi's row, past its end
    EXPECT_EQ(Caption(page), L"Tap a Book");
    EXPECT_EQ(page.GridStep, 1);

    Tap(page, 72, 45);  // the corner shared by Exodus, Leviticus, 1 Samuel and 2 Samuel
    EXPECT_EQ(page.ChosenBook, 2) << "a point on a shared edge belongs to the first cell";
    EXPECT_EQ(Caption(page), L"Tap a Chapter");
    EXPECT_EQ(gridPaging.GridSelection, VerseRef(2, 1, 1));
    Press(page, IDC_VG_BACK);

    Tap(page, 39, 44);  // Genesis, near its far corner
    EXPECT_EQ(page.ChosenBook, 1);
    EXPECT_EQ(page.ChosenChapter, 3) << "a book tap keeps chapter and verse";
    EXPECT_EQ(page.ChosenVerse, 5);
    EXPECT_EQ(Caption(page), L"Tap a Chapter");
    EXPECT_EQ(page.GetDlgItem(IDC_VG_BOOK_NAME)->GetWindowText(), L"Genesis");
    EXPECT_TRUE(Visible(page, IDC_VG_BACK));
    EXPECT_FALSE(Visible(page, IDC_VG_MORE));
    EXPECT_EQ(Items(page), std::make_pair(1, 50));
    QImage chapters = Picture(page);
    EXPECT_GT(Ground(chapters, 8, 153), 5) << "chapter 50 at (8, 153)";
    EXPECT_EQ(Ground(chapters, 40, 153), 0) << "and nothing after it";
    EXPECT_GT(TextPixels(chapters, 8, 153, 255, 255, 64), 3);

    Tap(page, 40, 171);  // chapter 50's far corner
    EXPECT_EQ(page.ChosenChapter, 50);
    EXPECT_EQ(gridPaging.GridSelection, VerseRef(1, 50, 1));
    EXPECT_EQ(Caption(page), L"Tap a Verse");
    EXPECT_EQ(Items(page), std::make_pair(1, 26));
    Tap(page, 220, 100);  // past the last verse
    EXPECT_TRUE(sheet.IsModalRunning());
    EXPECT_EQ(page.GridStep, 3);

    Tap(page, 150, 90);  // verse 26 at (136, 81)
    EXPECT_FALSE(sheet.IsModalRunning());
  });
  const CNavigatorVerseChooser05& page = navigator.m_verseGrid;
  EXPECT_EQ(result, IDOK);
  EXPECT_EQ(navigator.CurrentPage, 2);
  EXPECT_EQ(page.ChosenBook, 1);
  EXPECT_EQ(page.ChosenChapter, 50);
  EXPECT_EQ(page.ChosenVerse, 26);
  EXPECT_EQ(gridPaging.GridSelection, VerseRef(1, 50, 26));
  ASSERT_EQ(GridHistory.GetCount(), 1);
  EXPECT_EQ(*GridHistory.GetAt(0), VerseRef(1, 50, 26));
  CVerseList stored(0);
  stored.LoadFromSettings("VHist");
  ASSERT_EQ(stored.GetCount(), 1);
  EXPECT_EQ(*stored.GetAt(0), VerseRef(1, 50, 26));
}

TEST_F(VerseGridTest, PsalmsChaptersArePagedBySeventyTwo) {
  CNavigator navigator(nullptr, 2);
  Run(navigator, [&](CPropertySheet& sheet, CNavigatorVerseChooser05& page) {
    page.GridStep = 0;  // counts as the book step
    Tap(page, 140, 66);  // Psalms, the 19th book, at (136, 63)
    ASSERT_EQ(page.ChosenBook, 19);
    const struct {
      std::pair<int, int> items;
      bool more;
    } kPages[] = {{{1, 72}, true}, {{73, 144}, true}, {{145, 150}, false}, {{1, 72}, true}};
    for (const auto& p : kPages) {
      EXPECT_EQ(Items(page), p.items);
      EXPECT_EQ(Visible(page, IDC_VG_MORE), p.more) << p.items.first;
      Press(page, IDC_VG_MORE);
    }
    // Now on 73-144: "Back" pages back, then goes back to the books.
    EXPECT_EQ(Items(page), std::make_pair(73, 144));
    QImage image = Picture(page);
    image.save(QString::fromStdString(ScreenshotPath("verse_grid_psalms_73.png")));
    EXPECT_GT(Ground(image, 8, 207), 5) << "the 71st item starts the eleventh row at y 207";
    EXPECT_GT(Ground(image, 40, 207), 5);
    EXPECT_EQ(Ground(image, 72, 207), 0);
    Press(page, IDC_VG_BACK);
    EXPECT_EQ(Items(page), std::make_pair(1, 72));
    Press(page, IDC_VG_BACK);
    EXPECT_EQ(Caption(page), L"Tap a Book");
    EXPECT_FALSE(Visible(page, IDC_VG_BACK));

    Tap(page, 140, 66);
    Press(page, IDC_VG_MORE);
    Tap(page, 10, 30);  // the first cell of 73-144
    EXPECT_EQ(page.ChosenChapter, 73);
    EXPECT_TRUE(gridPaging.A && !gridPaging.B && !gridPaging.C) << "a chapter tap shows the first page again";
    sheet.PressButton(IDCANCEL);
  });
}

TEST_F(VerseGridTest, VersesArePagedAndBackReturnsToTheChapterPage) {
  struct Case {
    const char* name;
    int mores;         // "More" presses on the chapter step
    int x, y;          // the chapter's cell
    int chapter;
    std::vector<std::pair<int, int>> versePages;
    std::pair<int, int> chapterPage;  // shown by "Back" from the first verse page
  };
  const Case kCases[] = {
      {"Psalm 119", 1, 136, 135, 119, {{1, 72}, {73, 144}, {145, 176}}, {73, 144}},
      {"Psalm 150", 2, 168, 27, 150, {{1, 6}}, {145, 150}},
      {"Psalm 23", 0, 40, 81, 23, {{1, 6}}, {1, 72}},
  };
  for (const Case& c : kCases) {
    ResetGridPaging();
    CNavigator navigator(nullptr, 2);
    Run(navigator, [&](CPropertySheet& sheet, CNavigatorVerseChooser05& page) {
      Tap(page, 140, 66);
      for (int i = 0; i < c.mores; ++i) Press(page, IDC_VG_MORE);
      Tap(page, c.x + 2, c.y + 2);
      ASSERT_EQ(page.ChosenChapter, c.chapter) << c.name;
      EXPECT_EQ(Caption(page), L"Tap a Verse") << c.name;
      for (size_t i = 0; i < c.versePages.size(); ++i) {
        EXPECT_EQ(Items(page), c.versePages[i]) << c.name << " page " << i;
        EXPECT_EQ(Visible(page, IDC_VG_MORE), i + 1 < c.versePages.size()) << c.name << " page " << i;
        if (i + 1 < c.versePages.size()) Press(page, IDC_VG_MORE);
      }
      for (size_t i = c.versePages.size() - 1; i > 0; --i) {
        Press(page, IDC_VG_BACK);
        EXPECT_EQ(Items(page), c.versePages[i - 1]) << c.name << " back to page " << i - 1;
      }
      Press(page, IDC_VG_BACK);
      EXPECT_EQ(Caption(page), L"Tap a Chapter") << c.name;
      EXPECT_EQ(Items(page), c.chapterPage) << c.name;
      sheet.PressButton(IDCANCEL);
    });
  }
}

TEST_F(VerseGridTest, LukeOneShowsItsEightyVersesOnTwoPages) {
  CNavigator navigator(nullptr, 2);
  Run(navigator, [&](CPropertySheet& sheet, CNavigatorVerseChooser05& page) {
    Tap(page, 75, 138);  // Luke, the third New Testament book
    ASSERT_EQ(page.ChosenBook, 42);
    Tap(page, 10, 30);
    EXPECT_EQ(Items(page), std::make_pair(1, 72));
    EXPECT_TRUE(Visible(page, IDC_VG_MORE));
    Press(page, IDC_VG_MORE);
    EXPECT_EQ(Items(page), std::make_pair(73, 80));
    EXPECT_FALSE(Visible(page, IDC_VG_MORE));
    Tap(page, 205, 30);  // the seventh cell: verse 79
    EXPECT_FALSE(sheet.IsModalRunning());
  });
  EXPECT_EQ(navigator.m_verseGrid.ChosenVerse, 79);
  EXPECT_TRUE(gridPaging.D && !gridPaging.E && !gridPaging.F) << "a verse tap shows the first page next time";
}

TEST_F(VerseGridTest, PagesAndLastTapOutliveTheSheet) {
  {
    CNavigator navigator(nullptr, 2);
    Run(navigator, [&](CPropertySheet& sheet, CNavigatorVerseChooser05& page) {
      Tap(page, 140, 66);
      Press(page, IDC_VG_MORE);
      Press(page, IDC_VG_MORE);
      sheet.PressButton(IDCANCEL);
    });
  }
  EXPECT_TRUE(gridPaging.C);
  EXPECT_EQ(gridPaging.GridSelection, VerseRef(19, 1, 1));
  CNavigator navigator(nullptr, 2);
  Run(navigator, [&](CPropertySheet& sheet, CNavigatorVerseChooser05& page) {
    EXPECT_EQ(Caption(page), L"Tap a Book") << "a new sheet starts at the books";
    Tap(page, 140, 66);
    EXPECT_EQ(Items(page), std::make_pair(145, 150));
    Press(page, IDC_VG_BACK);
    Press(page, IDC_VG_BACK);
    Press(page, IDC_VG_BACK);
    Tap(page, 10, 30);  // Genesis: fewer than 73 chapters shows them all
    EXPECT_EQ(Items(page), std::make_pair(1, 50));
    sheet.PressButton(IDCANCEL);
  });
}

TEST_F(VerseGridTest, LeavingThePageStartsTheGridAgain) {
  CNavigator navigator(nullptr, 2);
  Run(navigator, [&](CPropertySheet& sheet, CNavigatorVerseChooser05& page) {
    Tap(page, 10, 30);
    Tap(page, 10, 30);
    EXPECT_EQ(Caption(page), L"Tap a Verse");
    Picture(page);  // painting again without leaving keeps the step
    EXPECT_EQ(Caption(page), L"Tap a Verse");
    ASSERT_TRUE(sheet.SetActivePage(1));
    ASSERT_TRUE(sheet.SetActivePage(2));
    QImage image = Picture(page);
    EXPECT_EQ(Caption(page), L"Tap a Book");
    EXPECT_FALSE(Visible(page, IDC_VG_BACK));
    EXPECT_GT(TextPixels(image, 8, 135, 64, 255, 255), 5) << "the books are drawn again";
    EXPECT_EQ(gridPaging.GridSelection, VerseRef(1, 1, 1)) << "the last tap stays";
    sheet.PressButton(IDCANCEL);
  });
}

// A history entry becomes the grid's place: its verses are shown, "Back"
// leads to its book's chapters, and the taps that follow stay in its book.
TEST_F(VerseGridTest, HistoryEntryShowsItsOwnGrid) {
  ShowAt(19, 23, 1);
  CVerseList stored(15);
  stored.Add(VerseRef(19, 119, 150));
  stored.Add(VerseRef(43, 1, 1));
  stored.SaveToSettings("VHist");
  CNavigator navigator(nullptr, 2);
  int result = Run(navigator, [&](CPropertySheet& sheet, CNavigatorVerseChooser05& page) {
    auto* combo = static_cast<CComboBox*>(page.GetDlgItem(IDC_VG_HISTORY_LIST));
    ASSERT_EQ(combo->GetCount(), 2);
    EXPECT_EQ(combo->GetLBText(0), L"John 1:1");
    EXPECT_EQ(combo->GetLBText(1), L"Psalms 119:150");
    Tap(page, 140, 66);  // Psalms
    ASSERT_EQ(Caption(page), L"Tap a Chapter");

    Press(page, IDC_VG_HISTORY);
    EXPECT_TRUE(combo->IsWindowVisible());
    combo->ChooseLine(0);
    EXPECT_FALSE(combo->IsWindowVisible());
    EXPECT_TRUE(sheet.IsModalRunning());
    EXPECT_EQ(page.ChosenBook, 43);
    EXPECT_EQ(page.ChosenChapter, 1);
    EXPECT_EQ(page.ChosenVerse, 1);
    EXPECT_EQ(page.GetDlgItem(IDC_VG_BOOK_NAME)->GetWindowText(), L"John");
    EXPECT_EQ(Caption(page), L"Tap a Verse");
    EXPECT_EQ(Items(page), std::make_pair(1, 51)) << "the verses of John 1";
    EXPECT_EQ(gridPaging.GridSelection, VerseRef(43, 1, 1));

    Press(page, IDC_VG_BACK);
    EXPECT_EQ(Caption(page), L"Tap a Chapter");
    EXPECT_EQ(Items(page), std::make_pair(1, 21)) << "the chapters of John";
    Tap(page, 80, 35);  // chapter 3 at (72, 27)
    EXPECT_EQ(page.ChosenBook, 43);
    EXPECT_EQ(page.ChosenChapter, 3);
    Tap(page, 48, 70);  // verse 16 at (40, 63)
  });
  EXPECT_EQ(result, IDOK);
  EXPECT_EQ(navigator.m_verseGrid.ChosenBook, 43);
  EXPECT_EQ(navigator.m_verseGrid.ChosenChapter, 3);
  EXPECT_EQ(navigator.m_verseGrid.ChosenVerse, 16);

  // An entry on the third page of its chapter's verses, confirmed as it is.
  CNavigator again(nullptr, 2);
  result = Run(again, [&](CPropertySheet& sheet, CNavigatorVerseChooser05& page) {
    auto* combo = static_cast<CComboBox*>(page.GetDlgItem(IDC_VG_HISTORY_LIST));
    ASSERT_EQ(combo->GetLBText(2), L"Psalms 119:150");
    combo->ChooseLine(2);
    EXPECT_EQ(Items(page), std::make_pair(145, 176));
    Press(page, IDC_VG_BACK);
    Press(page, IDC_VG_BACK);
    Press(page, IDC_VG_BACK);
    EXPECT_EQ(Caption(page), L"Tap a Chapter");
    EXPECT_EQ(Items(page), std::make_pair(73, 144)) << "the chapter page that holds 119";
    sheet.PressButton(IDOK);
  });
  EXPECT_EQ(result, IDOK);
  EXPECT_EQ(again.m_verseGrid.ChosenBook, 19);
  EXPECT_EQ(again.m_verseGrid.ChosenChapter, 119);
  EXPECT_EQ(again.m_verseGrid.ChosenVerse, 150);
}

// Confirmed without a tap the page keeps the verse shown, also one the
// verse-count table does not know (a text may hold it); a book tapped keeps
// the chapter and verse chosen before only where that book has them.
TEST_F(VerseGridTest, ConfirmingKeepsTheShownPlaceOrCorrectsIt) {
  struct Case {
    VerseRef shown;
    int book, chapter, verse;
  };
  const Case kCases[] = {
      {{43, 3, 16}, 43, 3, 16},
      {{64, 1, 15}, 64, 1, 15},  // 3 John 1:15 of the WEB
      {{66, 12, 18}, 66, 12, 18},
      {{67, 3, 5}, 67, 3, 5},    // Tobit: no verse counts in the table
      {{0, 0, 0}, 0, 1, 1},
  };
  for (const Case& c : kCases) {
    ShowAt(c.shown.book, c.shown.chapter, c.shown.verse);
    CNavigator navigator(nullptr, 2);
    int result = Run(navigator, [](CPropertySheet& sheet, CNavigatorVerseChooser05&) { sheet.PressButton(IDOK); });
    EXPECT_EQ(result, IDOK);
    const CNavigatorVerseChooser05& page = navigator.m_verseGrid;
    EXPECT_EQ(VerseRef(page.ChosenBook, page.ChosenChapter, page.ChosenVerse), VerseRef(c.book, c.chapter, c.verse))
        << int(c.shown.book) << ":" << int(c.shown.chapter) << ":" << int(c.shown.verse);
  }

  ShowAt(19, 119, 105);
  CNavigator navigator(nullptr, 2);
  Run(navigator, [](CPropertySheet& sheet, CNavigatorVerseChooser05& page) {
    Tap(page, 140, 192);  // Jude, one chapter of 25 verses
    ASSERT_EQ(page.ChosenBook, 65);
    sheet.PressButton(IDOK);
  });
  const CNavigatorVerseChooser05& page = navigator.m_verseGrid;
  EXPECT_EQ(VerseRef(page.ChosenBook, page.ChosenChapter, page.ChosenVerse), VerseRef(65, 1, 1));
}

// Through the reader: Verse+ opens the grid and the view goes to the verse
// tapped.
TEST_F(VerseGridTest, ReaderGoesToTheVerseTapped) {
  AddChaptersBible("KjvBible.pdb", {{19, 23}, {19, 119}});
  ASSERT_TRUE(Start());
  SetModalHook([&](CWnd& window) {
    auto& navigator = dynamic_cast<CNavigator&>(window);
    CNavigatorVerseChooser05& page = navigator.m_verseGrid;
    EXPECT_EQ(navigator.GetActiveIndex(), 2);
    Picture(page).save(QString::fromStdString(ScreenshotPath("verse_grid_in_reader.png")));
    Tap(page, 140, 66);
    Press(page, IDC_VG_MORE);
    Tap(page, 140, 140);  // 119
    Press(page, IDC_VG_MORE);
    Tap(page, 140, 102);  // 105 at (136, 99)
  });
  Command(ID_VERSE_PLUS);
  SetModalHook(nullptr);
  EXPECT_EQ(readerState.ShownBook, 19);
  EXPECT_EQ(readerState.ShownChapter, 119);
  EXPECT_EQ(readerState.ShownVerse, 105);
}

// A Bible holding books after Revelation offers them: "AP" switches the book
// step to books 67-84, "OT" back to 1-66, and a tap there goes to the book.
TEST_F(VerseGridTest, BooksAfterRevelationAreOfferedWhenTheBibleHoldsThem) {
  AddChaptersBible("KjvBible.pdb", {{1, 1}, {43, 3}, {67, 1}, {67, 2}});
  SetPlace(43, 3, 16);
  ASSERT_TRUE(Start());
  SetModalHook([&](CWnd& window) {
    CNavigatorVerseChooser05& page = dynamic_cast<CNavigator&>(window).m_verseGrid;
    EXPECT_TRUE(Visible(page, IDC_VG_AP));
    EXPECT_TRUE(page.GetDlgItem(IDC_VG_AP)->IsWindowEnabled());
    EXPECT_EQ(Items(page), std::make_pair(1, 66));
    Press(page, IDC_VG_AP);
    EXPECT_EQ(Caption(page), L"Tap a Book");
    EXPECT_EQ(Items(page), std::make_pair(67, 84));
    EXPECT_EQ(page.CellLabel(67), L" Tob ");
    Press(page, IDC_VG_OT);
    EXPECT_EQ(Items(page), std::make_pair(1, 66));
    Press(page, IDC_VG_AP);
    Tap(page, 12, 30);  // Tobit, the first cell
    EXPECT_EQ(page.ChosenBook, 67);
    EXPECT_EQ(Items(page), std::make_pair(1, 14));
    Tap(page, 44, 30);  // chapter 2
    Tap(page, 12, 30);  // verse 1
  });
  Command(ID_VERSE_PLUS);
  SetModalHook(nullptr);
  EXPECT_EQ(readerState.ShownBook, 67);
  EXPECT_EQ(readerState.ShownChapter, 2);
  EXPECT_EQ(readerState.ShownVerse, 1);

  // A Bible without them keeps the buttons hidden and disabled.
  app_.reset();
  ResetCore();
  AddChaptersBible("KjvBible.pdb", {{1, 1}, {43, 3}});
  ASSERT_TRUE(Start());
  SetModalHook([&](CWnd& window) {
    CNavigatorVerseChooser05& page = dynamic_cast<CNavigator&>(window).m_verseGrid;
    EXPECT_FALSE(Visible(page, IDC_VG_AP));
    EXPECT_FALSE(page.GetDlgItem(IDC_VG_OT)->IsWindowEnabled());
  });
  Command(ID_VERSE_PLUS);
  SetModalHook(nullptr);
}
