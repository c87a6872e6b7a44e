// The device screen at any window size (the factor follows the window, taps
// through the window land where they land at scale 1, pictures come out at
// the size shown) and the keyboard's way into the menus (F10, Alt, the
// arrows, the accelerators shown) and out of a sheet (Escape cancels).
// (Qt's object headers come first here: they must not meet the reader's own.)
#include <QApplication>
#include <QDialog>
#include <QGraphicsProxyWidget>
#include <QGraphicsView>
#include <QImage>
#include <QMenu>
#include <QPlainTextEdit>
#include <QScreen>
#include <QTest>
#include <QTimer>

#include <filesystem>
#include <functional>

#include "gui_fixture.h"
#include "support/run_tool.h"
#include "platform/qt/controls.h"
#include "platform/qt/frame.h"
#include "platform/qt/screen.h"
#include "reader/nav/navigator_sheet.h"
#include "reader/nav/property_sheet.h"
#include "reader/nav/verse_grid_pg.h"
#include "reader/res/resource_ids.h"

namespace {

class ScreenTest : public GuiTest {
 protected:
  void SetUp() override {
    GuiTest::SetUp();
    AddChaptersBible("KjvBible.pdb", {{1, 3}, {2, 2}});
  }
  void TearDown() override {
    GuiTest::TearDown();
    EndScaledScreen();
  }

  bool StartAt(double scale) {
    UseScaledScreen(scale, false);
    return Start();
  }

  static QGraphicsView* Window() { return qobject_cast<QGraphicsView*>(ScreenWindow()); }

  // Where a device pixel of a window is in the desktop window.
  static QPoint Shown(QWidget* widget, int x, int y) {
    QWidget* top = widget->window();
    QPointF inTop = QPointF(widget->mapTo(top, QPoint(x, y)));
    QGraphicsProxyWidget* proxy = top->graphicsProxyWidget();
    if (!proxy) return {};
    return Window()->mapFromScene(proxy->mapToScene(inTop));
  }

  static void TapShown(QPoint at) { QTest::mouseClick(Window()->viewport(), Qt::LeftButton, {}, at); }

  QSize SavedPictureSize() {
    std::string png = dir_->path() + "/screen.png";
    std::string error;
    if (!SaveWindowImage(&Frame(), png, &error)) return {};
    return QImage(QString::fromStdString(png)).size();
  }
};

TEST_F(ScreenTest, ResizingRescalesTheWholeScreenKeepingItsProportions) {
  ASSERT_TRUE(StartAt(1.5));
  int width = 0, height = 0;
  ASSERT_TRUE(GetScreenWindowSize(&width, &height));
  EXPECT_EQ(width, 360) << "a decimal --scale is the starting size";
  EXPECT_EQ(height, 480);
  EXPECT_DOUBLE_EQ(ScreenScale(), 1.5);
  EXPECT_EQ(SavedPictureSize(), QSize(360, 480));

  const struct {
    int width, height;
    double scale;
  } kSizes[] = {{600, 1000, 2.5}, {1000, 640, 2.0}, {300, 300, 0.9375}, {480, 640, 2.0}};
  for (const auto& c : kSizes) {
    ResizeScreenWindow(c.width, c.height);
    Pump();
    EXPECT_DOUBLE_EQ(ScreenScale(), c.scale) << c.width << "x" << c.height;
    EXPECT_EQ(SavedPictureSize(), QSize(qRound(240 * c.scale), qRound(320 * c.scale))) << c.width << "x" << c.height;
    // The device screen is centred; the reader's windows keep device pixels.
    QPoint corner = Window()->mapFromScene(QPointF(0, 0));
    EXPECT_NEAR(corner.x(), (c.width - 240 * c.scale) / 2, 1.0);
    EXPECT_NEAR(corner.y(), (c.height - 320 * c.scale) / 2, 1.0);
    CRect client = Frame().GetClientRect();
    EXPECT_EQ(client.Width(), 240);
    EXPECT_EQ(client.Height(), 320);
  }
}

TEST_F(ScreenTest, TooLargeAStartingScaleIsClampedToTheDesktop) {
  QRect area = QGuiApplication::primaryScreen()->availableGeometry();
  double tooLarge = 8;
  ASSERT_GT(320 * tooLarge, area.height());
  ASSERT_TRUE(StartAt(tooLarge));
  int width = 0, height = 0;
  ASSERT_TRUE(GetScreenWindowSize(&width, &height));
  EXPECT_LE(width, area.width());
  EXPECT_LE(height, area.height());
  EXPECT_LT(ScreenScale(), tooLarge);
  EXPECT_NEAR(static_cast<double>(width) / height, 0.75, 0.01) << "the screen's proportions";
}

TEST_F(ScreenTest, TapInTheTextLandsOnTheSameCharacterAsAtScaleOne) {
  ASSERT_TRUE(StartAt(1.5));
  ResizeScreenWindow(500, 700);  // factor 2.083...
  Pump();
  CEdit& text = View().TextControl();
  auto* edit = qobject_cast<QPlainTextEdit*>(text.Widget());
  ASSERT_NE(edit, nullptr);
  const CPoint kPoints[] = {{30, 20}, {120, 45}, {200, 70}};
  for (CPoint p : kPoints) {
    // At scale 1 the window hears the tap at the device pixel itself.
    QPoint inViewport = edit->viewport()->mapFrom(edit, QPoint(p.x, p.y));
    QTest::mouseClick(edit->viewport(), Qt::LeftButton, {}, inViewport);
    int expected = 0, end = 0;
    text.GetSel(expected, end);
    text.SetSel(0, 0);
    QTest::qWait(QApplication::doubleClickInterval() + 50);
    TapShown(Shown(edit->viewport(), inViewport.x(), inViewport.y()));
    int start = 0;
    text.GetSel(start, end);
    EXPECT_EQ(start, expected) << p.x << "," << p.y;
    QTest::qWait(QApplication::doubleClickInterval() + 50);
  }
}

TEST_F(ScreenTest, VersePlusGridTapMapsThroughTheFactor) {
  ASSERT_TRUE(StartAt(1.5));
  CNavigator navigator(&View(), 2);
  int chosen = 0;
  QSize picture;
  SetModalHook([&](CWnd& window) {
    auto& page = navigator.m_verseGrid;
    page.GridStep = 0;
    TapShown(Shown(page.Widget(), 140, 66));  // Psalms, the 19th book, at (136, 63)
    chosen = page.ChosenBook;
    picture = SavedPictureSize();
    dynamic_cast<CPropertySheet&>(window).PressButton(IDCANCEL);
  });
  navigator.DoModal();
  SetModalHook([](CWnd&) {});
  EXPECT_EQ(chosen, 19);
  EXPECT_EQ(picture, QSize(360, 480)) << "the sheet is drawn at the screen's factor";
}

TEST_F(ScreenTest, AWindowOverTheScreenIsScaledWithItAndKeptOnIt) {
  ASSERT_TRUE(StartAt(1.5));
  ResizeScreenWindow(720, 960);  // factor 3
  Pump();
  const struct {
    int width, height;
    bool fits;
  } kBoxes[] = {{160, 90, true}, {420, 120, false}, {200, 500, false}};
  for (const auto& c : kBoxes) {
    // As a message box is made: a dialog over the main window.
    QDialog box(Frame().Widget());
    box.setFixedSize(c.width, c.height);
    box.show();
    Pump();
    QGraphicsProxyWidget* proxy = box.graphicsProxyWidget();
    ASSERT_NE(proxy, nullptr) << c.width << "x" << c.height;
    QRectF shown = proxy->mapRectToScene(proxy->windowFrameRect());
    EXPECT_GE(shown.left(), -0.01) << c.width << "x" << c.height;
    EXPECT_GE(shown.top(), -0.01);
    EXPECT_LE(shown.right(), 240.01);
    EXPECT_LE(shown.bottom(), 320.01);
    EXPECT_NEAR(shown.center().x(), 120, 0.5) << "centred";
    EXPECT_NEAR(shown.center().y(), 160, 0.5);
    EXPECT_EQ(proxy->scale() == 1.0, c.fits) << "only one larger than the screen is drawn smaller";
    QRect onDesktop = Window()->mapFromScene(shown).boundingRect();
    EXPECT_NEAR(onDesktop.width(), shown.width() * 3, 2) << "drawn at the screen's factor";
    box.hide();
    Pump();
  }
}

TEST_F(ScreenTest, ClosingTheWindowEndsTheReaderAndCtrlCStillCopies) {
  ASSERT_TRUE(StartAt(1.5));
  CEdit& text = View().TextControl();
  text.SetSel(0, 5);
  SetClipboardText(L"");
  Window()->activateWindow();
  text.SetFocus();
  QTest::keyClick(Window(), Qt::Key_C, Qt::ControlModifier);
  Pump();
  EXPECT_EQ(GetClipboardText(), text.GetSelText()) << "the accelerator works through the window";
  EXPECT_FALSE(QuitPosted());
  Window()->close();
  Pump();
  EXPECT_TRUE(QuitPosted());
}

// The program's --scale: decimals, the range, and the size it remembers in
// the desktop's settings (never in the device's registry).
TEST_F(ScreenTest, ProgramScaleOptionAndRememberedSize) {
  const std::string config = dir_->path() + "/config";
  const std::string program = "QT_QPA_PLATFORM=offscreen XDG_CONFIG_HOME='" + config + "' timeout 60 '" +
                              std::string(VELLICOR_READER_PROGRAM) + "' --device '" + dir_->path() + "' ";
  for (const char* wrong : {"1.5x", "9", "0.25", "nan", ""}) {
    EXPECT_EQ(RunCommand(program + "--scale '" + wrong + "' 2>/dev/null").status, 2) << wrong;
  }
  const struct {
    const char* scale;
    QSize size;
  } kPictures[] = {{"1.5", QSize(360, 480)}, {"1.25", QSize(300, 400)}, {"", QSize(480, 640)}};
  for (const auto& c : kPictures) {
    std::string png = dir_->File("start.png");
    std::string scale = *c.scale ? std::string("--scale ") + c.scale + " " : std::string();
    ToolRun run = RunCommand(program + scale + "--screenshot '" + png + "' 2>&1");
    EXPECT_EQ(run.status, 0) << run.out;
    EXPECT_EQ(QImage(QString::fromStdString(png)).size(), c.size) << c.scale;
  }
  EXPECT_FALSE(std::filesystem::exists(config + "/Vellicor/vellicor.conf")) << "a screenshot run leaves the size alone";

  const std::string exitCommand = " --command " + std::to_string(ID_APP_EXIT) + " 2>&1";
  ToolRun first = RunCommand(program + "--scale 1.25" + exitCommand);
  EXPECT_EQ(first.status, 0) << first.out;
  std::string settings = ReadFileBytes(config + "/Vellicor/vellicor.conf");
  EXPECT_NE(settings.find("width=300"), std::string::npos) << settings;
  EXPECT_NE(settings.find("height=400"), std::string::npos) << settings;
  ToolRun second = RunCommand(program + exitCommand);  // no --scale: the size of last time
  EXPECT_EQ(second.status, 0) << second.out;
  EXPECT_EQ(ReadFileBytes(config + "/Vellicor/vellicor.conf"), settings);
  EXPECT_EQ(ReadFileBytes(dir_->path() + "/registry.reg").find("width"), std::string::npos);
}

// The menu open now (on the scaled screen it is drawn in the window, so
// Qt's own list of popups does not hold it).
QMenu* OpenMenu() {
  for (QWidget* w : QApplication::allWidgets()) {
    if (auto* menu = qobject_cast<QMenu*>(w); menu && menu->isVisible()) return menu;
  }
  return nullptr;
}

// Runs body once the event loop has opened what the keys asked for (a menu
// runs a loop of its own), and waits until it has.
void WhenOpen(const std::function<void()>& body) {
  bool done = false;
  QTimer::singleShot(50, [&] {
    body();
    done = true;
  });
  EXPECT_TRUE(QTest::qWaitFor([&] { return done; }, 5000)) << "the keys opened nothing in time";
}

TEST_F(ScreenTest, F10AndAltOpenTheFirstMenuAndTheArrowsWalkTheMenus) {
  ASSERT_TRUE(StartAt(2));
  CCeCommandBar& bar = Frame().CommandBar();
  ASSERT_EQ(bar.MenuTitles().size(), 2u);
  QWidget* window = Window();
  window->activateWindow();

  QTest::keyClick(window, Qt::Key_F10);
  int opened = -1, afterRight = -1, afterWrap = -1;
  QString active;
  WhenOpen([&] {
    opened = bar.OpenMenuIndex();
    QMenu* menu = OpenMenu();
    if (menu && menu->activeAction()) active = menu->activeAction()->text();
    if (menu) QTest::keyClick(menu, Qt::Key_Right);
    WhenOpen([&] {
      afterRight = bar.OpenMenuIndex();
      if (auto* next = OpenMenu()) QTest::keyClick(next, Qt::Key_Right);
      WhenOpen([&] {
        afterWrap = bar.OpenMenuIndex();
        if (auto* last = OpenMenu()) QTest::keyClick(last, Qt::Key_Escape);
      });
    });
  });
  EXPECT_EQ(opened, 0) << "F10 opens the first menu";
  EXPECT_EQ(active, "Verse-...") << "with its first item chosen";
  EXPECT_EQ(afterRight, 1) << "Right goes to the next menu";
  EXPECT_EQ(afterWrap, 0) << "and from the last back to the first";
  (void)QTest::qWaitFor([&] { return bar.OpenMenuIndex() < 0; }, 2000);  // checked just below
  EXPECT_EQ(bar.OpenMenuIndex(), -1) << "Escape closes it";

  QTest::keyPress(window, Qt::Key_Alt, Qt::AltModifier);
  QTest::keyRelease(window, Qt::Key_Alt);
  int byAlt = -1;
  WhenOpen([&] {
    byAlt = bar.OpenMenuIndex();
    if (auto* menu = OpenMenu()) menu->hide();
  });
  EXPECT_EQ(byAlt, 0) << "Alt alone opens it too";
}

TEST_F(ScreenTest, PreferencesAreReachedWithTheKeyboardOnly) {
  ASSERT_TRUE(StartAt(1.5));
  bool opened = false;
  SetModalHook([&](CWnd&) { opened = true; });
  QWidget* window = Window();
  window->activateWindow();
  QTest::keyClick(window, Qt::Key_F10);
  WhenOpen([&] {
    if (auto* menu = OpenMenu()) QTest::keyClick(menu, Qt::Key_Right);
    WhenOpen([&] {
      if (auto* tools = OpenMenu()) {
        QTest::keyClick(tools, Qt::Key_Return);  // its first item: Preferences...
      }
    });
  });
  (void)QTest::qWaitFor([&] { return opened; }, 3000);  // checked just below
  EXPECT_TRUE(opened);
  SetModalHook([](CWnd&) {});
}

TEST_F(ScreenTest, MenuItemsShowTheirAccelerators) {
  ASSERT_TRUE(Start());
  CCeCommandBar& bar = Frame().CommandBar();
  EXPECT_EQ(bar.GetMenuItemText(ID_EDIT_COPY), L"Copy\tCtrl+C");
  EXPECT_EQ(bar.GetMenuItemText(ID_HELP), L"Help\tF1");
  EXPECT_EQ(bar.GetMenuItemText(ID_PREFERENCES), L"Preferences...") << "no accelerator, nothing added";
  ASSERT_TRUE(bar.ChooseMenuItem(ID_EDIT_COPY)) << "the item still answers to its command";
}

TEST_F(ScreenTest, EscapeClosesASheetAsCancel) {
  ASSERT_TRUE(Start());
  // A sheet without Cancel confirms when its window is closed; Escape still
  // cancels it.
  CPropertySheetEx sheet(0, false);
  CCaptionedPropertyPg page(IDD_DISPLAY);
  sheet.AddPage(&page);
  bool closedByKey = false;
  SetModalHook([&](CWnd& window) {
    QTest::keyClick(window.Widget(), Qt::Key_Escape);
    closedByKey = !dynamic_cast<CPropertySheet&>(window).IsModalRunning();
  });
  EXPECT_EQ(sheet.DoModal(), IDCANCEL);
  EXPECT_TRUE(closedByKey);
  SetModalHook([](CWnd&) {});
}

TEST_F(ScreenTest, ClosingTheWindowOverASheetClosesTheSheet) {
  ASSERT_TRUE(StartAt(1.5));
  CNavigator navigator(&View(), 2);
  bool windowClosed = true;
  SetModalHook([&](CWnd&) { windowClosed = Window()->close(); });
  EXPECT_EQ(navigator.DoModal(), IDCANCEL);
  SetModalHook([](CWnd&) {});
  EXPECT_TRUE(navigator.ClosedByWindow) << "closed as its own window would be";
  EXPECT_FALSE(windowClosed) << "the reader's window stays";
  EXPECT_FALSE(QuitPosted());
}

}  // namespace
