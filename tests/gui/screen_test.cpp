// The device screen at any window size (the factor follows the window, taps
// through the window land where they land at scale 1, pictures come out at
// the size shown) and the keyboard's way into the menus (F10, Alt, the
// arrows, the accelerators shown) and out of a sheet (Escape cancels).
// (Qt's object headers come first here: they must not meet the reader's own.)
#include <QApplication>
#include <QDialog>
#include <QFileDialog>
#include <QGraphicsProxyWidget>
#include <QGraphicsView>
#include <QImage>
#include <QMenu>
#include <QPlainTextEdit>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include <cstdlib>
#include <filesystem>
#include <functional>

#include "gui_fixture.h"
#include "support/run_tool.h"
#include "platform/msgbox.h"
#include "platform/qt/app.h"
#include "platform/qt/controls.h"
#include "platform/qt/file_dialog.h"
#include "platform/qt/frame.h"
#include "platform/qt/screen.h"
#include "platform/qt/shell.h"
#include "reader/nav/navigator_sheet.h"
#include "reader/nav/property_sheet.h"
#include "reader/app/reader_state.h"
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
  bool StartWith(int width, int height, double zoom, int handheld = 0, bool remember = false) {
    ScreenStart start;
    start.width = width;
    start.height = height;
    start.zoom = zoom;
    start.handheld = handheld;
    start.remember = remember;
    UseScaledScreen(start);
    return Start();
  }
  // Ends the reader and starts it again, as a new run would.
  bool Restart(const ScreenStart& start) {
    app_.reset();
    Pump0();
    UseScaledScreen(start);
    return Start();
  }
  static void Pump0() { QApplication::processEvents(); }

  static QSize DeviceSize() {
    int width = 0, height = 0;
    if (!GetDeviceScreenSize(&width, &height)) return {};
    return QSize(width, height);
  }
  // A key as the window system gives it to the program's window.
  static void Press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QTest::keyClick(Window()->windowHandle(), key, modifiers);
    QApplication::processEvents();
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

TEST_F(ScreenTest, TheHandheldScreenIsRescaledToFitKeepingItsProportions) {
  ASSERT_TRUE(StartWith(0, 0, 1.5, 1));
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
  ASSERT_TRUE(StartWith(720, 960, 3));  // the 240 x 320 screen at factor 3
  ASSERT_EQ(DeviceSize(), QSize(240, 320));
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

// The screen follows the window: its size in device pixels is the window's
// divided by the zoom, never below 240 x 320 (a window too small for that is
// drawn smaller); the reader's windows lay out in it and a sheet keeps its
// own size, centred.
TEST_F(ScreenTest, TheDeviceScreenIsTheWindowDividedByTheZoom) {
  ASSERT_TRUE(StartWith(1280, 1000, 2));
  EXPECT_EQ(DeviceSize(), QSize(640, 500));
  EXPECT_DOUBLE_EQ(ScreenScale(), 2.0);
  EXPECT_EQ(SavedPictureSize(), QSize(1280, 1000)) << "the picture is the window's size";
  EXPECT_EQ(Frame().GetClientRect().Width(), 640);
  EXPECT_EQ(Frame().GetClientRect().Height(), 500);
  EXPECT_GT(View().TextControl().GetClientRect().Width(), 600) << "the text uses the whole width";
  EXPECT_GT(View().GetClientRect().Height(), 400);
  CWnd* location = Frame().LocationBar().GetDlgItem(ID_LOCATION_BUTTON);
  ASSERT_NE(location, nullptr);
  EXPECT_GE(location->Widget()->width(), 640) << "the location bar's button spans the screen";

  const struct {
    int width, height;
    QSize device;
    double scale;
  } kSizes[] = {{1000, 1000, {500, 500}, 2.0},
                {800, 600, {400, 320}, 1.875},  // too low for 320 at zoom 2
                {300, 300, {240, 320}, 0.9375},
                {481, 641, {240, 320}, 2.0},
                {1280, 1000, {640, 500}, 2.0}};
  for (const auto& c : kSizes) {
    ResizeScreenWindow(c.width, c.height);
    Pump();
    EXPECT_EQ(DeviceSize(), c.device) << c.width << "x" << c.height;
    EXPECT_DOUBLE_EQ(ScreenScale(), c.scale) << c.width << "x" << c.height;
    EXPECT_EQ(Frame().GetClientRect().Width(), c.device.width());
    EXPECT_GE(location->Widget()->width(), c.device.width()) << c.width << "x" << c.height;
    // The device screen is centred in the window.
    QPoint corner = Window()->mapFromScene(QPointF(0, 0));
    EXPECT_NEAR(corner.x(), (c.width - c.device.width() * c.scale) / 2, 1.0) << c.width << "x" << c.height;
    EXPECT_NEAR(corner.y(), (c.height - c.device.height() * c.scale) / 2, 1.0);
  }

  // A sheet keeps the handheld's size, drawn at the zoom, centred.
  CNavigator navigator(&View(), 2);
  QRectF sheetShown;
  QSize sheetSize;
  double sheetScale = 0;
  SetModalHook([&](CWnd& window) {
    QGraphicsProxyWidget* proxy = window.Widget()->graphicsProxyWidget();
    if (proxy) {
      sheetShown = proxy->mapRectToScene(proxy->windowFrameRect());
      sheetScale = proxy->scale();
    }
    sheetSize = window.Widget()->size();
    dynamic_cast<CPropertySheet&>(window).PressButton(IDCANCEL);
  });
  navigator.DoModal();
  SetModalHook([](CWnd&) {});
  EXPECT_EQ(sheetSize, QSize(240, 320));
  EXPECT_DOUBLE_EQ(sheetScale, 1.0);
  EXPECT_NEAR(sheetShown.center().x(), 320, 0.5) << "centred over the window";
  EXPECT_NEAR(sheetShown.center().y(), 250, 0.5);
}

// Verses of a KJV length (about 110 characters), so that a handheld's screen
// shows three or four of them.
std::vector<FixtureVerse> LongVerses(int book, int chapter, int count) {
  std::vector<FixtureVerse> verses;
  for (int v = 1; v <= count; ++v) {
    std::string text = "Verse " + std::to_string(book) + "." + std::to_string(chapter) + "." + std::to_string(v) +
                       " and the words run on as a verse of the King James Version does, over two lines of a "
                       "wide screen.";
    verses.push_back({book, chapter, v, text});
  }
  return verses;
}

TEST_F(ScreenTest, ALargeWindowShowsAllTwelveVersesAndPagesOnlyPastWhatWasShown) {
  std::vector<FixtureVerse> verses = LongVerses(43, 3, 36);
  std::vector<FixtureVerse> psalm = LongVerses(19, 119, 176);
  verses.insert(verses.begin(), psalm.begin(), psalm.end());
  AddBible("KjvBible.pdb", verses);
  SetPlace(43, 3, 16);
  ASSERT_TRUE(StartWith(1280, 1000, 2));
  ASSERT_TRUE(View().BibleOpen);
  EXPECT_GE(View().CountVisibleVerses(), 11) << "John 3:16-27 all show";
  ResizeScreenWindow(480, 640);
  Pump();
  int small = View().CountVisibleVerses();
  EXPECT_LE(small, 4) << "the handheld's screen shows a few";

  // Paging with the keys from a large window: the new top verse is never
  // past the first verse that was not wholly shown.
  ResizeScreenWindow(1280, 1000);
  Pump();
  GoTo(19, 119, 1);
  Window()->activateWindow();
  View().SetFocus();
  Pump();
  CEdit& text = View().TextControl();
  for (int page = 0; page < 6; ++page) {
    int top = readerState.ShownVerse;
    // The first character of the lowest line that shows (partly, or not at all).
    CRect client = text.GetClientRect();
    int line = 0;
    int hidden = text.CharFromPos(CPoint(1, client.Height() - 1), &line);
    while (hidden > 0 && text.LineFromChar(hidden - 1) == line) --hidden;
    std::wstring shown = text.GetWindowText().substr(0, static_cast<size_t>(hidden));
    // The verses whose whole text lies above that line.
    int whole = 0;
    for (int v = top; v <= 176; ++v) {
      std::wstring next = std::to_wstring(v + 1) + L" Verse 19.119." + std::to_wstring(v + 1) + L" ";
      if (shown.find(next) == std::wstring::npos) break;
      ++whole;
    }
    ASSERT_GE(whole, 10) << "page " << page;
    Press(Qt::Key_PageDown);
    Pump();
    int moved = readerState.ShownVerse - top;
    EXPECT_GE(moved, 10) << "page " << page << " from " << top;
    EXPECT_LE(moved, whole) << "page " << page << " from " << top << ": a verse not shown was skipped";
  }
}

// The demo's King James text at John 3:16: the whole window of twelve
// verses shows in a 1280 x 1000 window at zoom 2.
TEST_F(ScreenTest, TheDemoKjvShowsItsTwelveVersesInALargeWindow) {
  const char* demo = std::getenv("VELLICOR_DEMO_DEVICE");
  if (!demo || !*demo) GTEST_SKIP() << "VELLICOR_DEMO_DEVICE is not set";
  std::filesystem::copy_file(std::string(demo) + "/My Documents/Bible/KjvBible.pdb", BiblePath("KjvBible.pdb"),
                             std::filesystem::copy_options::overwrite_existing);
  SetSetting("BibleName", "KjvBible");
  SetPlace(43, 3, 16);
  ASSERT_TRUE(StartWith(1280, 1000, 2));
  ASSERT_TRUE(View().BibleOpen);
  ASSERT_EQ(readerState.ShownVerse, 16);
  EXPECT_GE(View().CountVisibleVerses(), 11);
  Press(Qt::Key_PageDown);
  Pump();
  EXPECT_GE(readerState.ShownVerse, 27);
  EXPECT_LE(readerState.ShownVerse, 28) << "never past the last verse shown";
}

// Ctrl++ and Ctrl+- step the zoom, Ctrl+0 sets it back to 2; the window
// keeps its size and the device screen follows. Zoom, mode and size are
// there again at the next start.
TEST_F(ScreenTest, ZoomKeysChangeTheDeviceScreenAndAreKept) {
  ASSERT_TRUE(StartWith(720, 500, 1, 0, true));
  EXPECT_EQ(DeviceSize(), QSize(720, 500));
  Window()->activateWindow();
  Pump();
  const struct {
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    double zoom;
    QSize device;
  } kSteps[] = {
      {Qt::Key_Plus, Qt::ControlModifier, 1.25, {576, 400}},
      {Qt::Key_Equal, Qt::ControlModifier, 1.5, {480, 333}},
      {Qt::Key_Minus, Qt::ControlModifier, 1.25, {576, 400}},
      {Qt::Key_Plus, Qt::ControlModifier, 1.5, {480, 333}},
      {Qt::Key_0, Qt::ControlModifier, 2, {360, 320}},  // 250 high is too low
      {Qt::Key_Minus, Qt::ControlModifier, 1.75, {411, 320}},
  };
  for (const auto& c : kSteps) {
    Press(c.key, c.modifiers);
    Pump();
    EXPECT_DOUBLE_EQ(ScreenZoom(), c.zoom) << c.key;
    EXPECT_EQ(DeviceSize(), c.device) << c.key;
  }
  int width = 0, height = 0;
  ASSERT_TRUE(GetScreenWindowSize(&width, &height));
  EXPECT_EQ(QSize(width, height), QSize(720, 500)) << "the window keeps its size";

  // At 2 the window is too low for a larger zoom to show anything larger.
  Press(Qt::Key_0, Qt::ControlModifier);
  int beeps = Beeps();
  Press(Qt::Key_Plus, Qt::ControlModifier);
  Pump();
  EXPECT_DOUBLE_EQ(ScreenZoom(), 2);
  EXPECT_EQ(Beeps(), beeps + 1);
  Press(Qt::Key_Minus, Qt::ControlModifier);
  Pump();

  ResizeScreenWindow(700, 520);
  Pump();
  ASSERT_TRUE(Restart(ScreenStart{0, 0, 0, -1, true}));
  EXPECT_DOUBLE_EQ(ScreenZoom(), 1.75);
  ASSERT_TRUE(GetScreenWindowSize(&width, &height));
  EXPECT_EQ(QSize(width, height), QSize(700, 520));
  EXPECT_EQ(DeviceSize(), QSize(400, 320));
}

// The handheld's screen (View > Handheld Screen, --handheld): 240 x 320
// drawn as large as the window allows; the choice is kept.
TEST_F(ScreenTest, HandheldScreenKeeps240x320AndIsKept) {
  ASSERT_TRUE(StartWith(720, 500, 1, 0, true));
  CCeCommandBar& bar = Frame().CommandBar();
  auto checked = [&] {
    bar.UpdateCommandUI(&Frame());
    for (QWidget* w : QApplication::allWidgets()) {
      auto* menu = qobject_cast<QMenu*>(w);
      if (!menu) continue;
      for (QAction* action : menu->actions()) {
        if (action->text() == "Handheld Screen") return action->isCheckable() && action->isChecked();
      }
    }
    return false;
  };
  EXPECT_FALSE(HandheldScreen());
  EXPECT_FALSE(checked());
  ASSERT_TRUE(bar.ChooseMenuItem(ID_VIEW_HANDHELD));
  Pump();
  EXPECT_TRUE(HandheldScreen());
  EXPECT_TRUE(checked());
  EXPECT_EQ(DeviceSize(), QSize(240, 320));
  EXPECT_DOUBLE_EQ(ScreenScale(), 500.0 / 320);
  EXPECT_EQ(Frame().GetClientRect().Width(), 240);
  ResizeScreenWindow(1280, 1000);
  Pump();
  EXPECT_EQ(DeviceSize(), QSize(240, 320)) << "whatever the window's size";
  EXPECT_DOUBLE_EQ(ScreenScale(), 1000.0 / 320);

  ASSERT_TRUE(Restart(ScreenStart{0, 0, 0, -1, true}));
  EXPECT_TRUE(HandheldScreen()) << "kept for the next start";
  EXPECT_EQ(DeviceSize(), QSize(240, 320));
  ASSERT_TRUE(Frame().CommandBar().ChooseMenuItem(ID_VIEW_HANDHELD));
  Pump();
  EXPECT_FALSE(HandheldScreen());
  EXPECT_GT(DeviceSize().width(), 240) << "following the window again";
}

// The desktop's open and save dialogs, asked for by a window in the screen,
// are desktop windows of their own: not drawn in the device screen, and no
// second, unpainted window of the same name beside them.
TEST_F(ScreenTest, FileDialogsAreOneDesktopWindow) {
  ASSERT_TRUE(StartAt(2));
  for (bool open : {false, true}) {
    CFileDialog dialog(open, L"bbkmk", L"", 0, L"Bookmark Files (*.bbkmk)|*.bbkmk||", &View());
    bool seen = false, embedded = true;
    int windowsNamed = 0;
    QString title = open ? "Open" : "Save As";
    QTimer::singleShot(200, [&] {
      for (QWidget* w : QApplication::topLevelWidgets()) {
        auto* files = qobject_cast<QFileDialog*>(w);
        if (!files || !files->isVisible()) continue;
        seen = true;
        embedded = files->graphicsProxyWidget() != nullptr;
      }
      for (QWindow* window : QGuiApplication::topLevelWindows()) {
        if (window->isVisible() && window->title() == title) ++windowsNamed;
      }
      for (QWidget* w : QApplication::topLevelWidgets()) {
        if (auto* files = qobject_cast<QFileDialog*>(w); files && files->isVisible()) files->reject();
      }
    });
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    EXPECT_TRUE(seen) << title.toStdString();
    EXPECT_FALSE(embedded) << title.toStdString() << " is drawn inside the device screen";
    EXPECT_EQ(windowsNamed, 1) << title.toStdString();
  }
}

// The program's own message boxes are drawn at the screen's factor, as the
// windows around them: their text wraps within the device screen instead of
// the box being drawn smaller to fit it.
TEST_F(ScreenTest, MessageBoxesAreDrawnAtTheScreensFactor) {
  MessageBoxHook recorded = SetMessageBoxHook(nullptr);
  BeepHook recordedBeep = SetBeepHook(nullptr);
  InstallScreenMessageBoxes();
  const struct {
    const wchar_t* text;
    unsigned type;
    int answer;
  } kBoxes[] = {
      {L"Do you first want to save your existing bookmarks?", MB_YESNOCANCEL | MB_ICONQUESTION, IDCANCEL},
      {L"[e0008] cannot read file: '\\My Documents\\Bible\\KjvBible.pdb'", MB_OK | MB_ICONHAND, IDOK},
      {L"The script of the device in\r\n/tmp/a-long-folder-name/and-another-long-folder-name/device\r\n"
       L"asks to start a program on this computer.",
       MB_YESNO | MB_ICONQUESTION, IDNO},
  };
  const QSize kWindows[] = {{480, 640}, {1280, 1000}};
  for (QSize window : kWindows) {
    ASSERT_TRUE(StartWith(window.width(), window.height(), 2));
    QSize device = DeviceSize();
    for (const auto& c : kBoxes) {
      double scale = 0;
      QRectF shown;
      QTimer::singleShot(100, [&] {
        for (QWidget* w : QApplication::topLevelWidgets()) {
          auto* box = qobject_cast<QDialog*>(w);
          if (!box || !box->isVisible()) continue;
          if (QGraphicsProxyWidget* proxy = box->graphicsProxyWidget()) {
            scale = proxy->scale();
            shown = proxy->mapRectToScene(proxy->windowFrameRect());
          }
          box->reject();  // Escape
        }
      });
      EXPECT_EQ(MessageBox(c.text, L"Vellicor", c.type), c.answer);
      std::string what = QString::fromWCharArray(c.text).left(20).toStdString() + " on " +
                         std::to_string(window.width());
      EXPECT_DOUBLE_EQ(scale, 1.0) << what << ": drawn smaller than the screen";
      EXPECT_GE(shown.left(), -0.01) << what;
      EXPECT_LE(shown.right(), device.width() + 0.01) << what;
      EXPECT_LE(shown.bottom(), device.height() + 0.01) << what;
      EXPECT_NEAR(shown.center().x(), device.width() / 2.0, 0.5) << what;
    }
    app_.reset();
    Pump0();
  }
  SetMessageBoxHook(recorded);
  SetBeepHook(recordedBeep);
  SetUserCanBeAsked(false);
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

// --size starts the window at a size (pictures too), --handheld in the
// handheld mode; zoom, mode and size are kept in the desktop settings.
TEST_F(ScreenTest, ProgramSizeAndHandheldOptions) {
  const std::string config = dir_->path() + "/config";
  const std::string program = "QT_QPA_PLATFORM=offscreen XDG_CONFIG_HOME='" + config + "' timeout 60 '" +
                              std::string(VELLICOR_READER_PROGRAM) + "' --device '" + dir_->path() + "' ";
  for (const char* wrong : {"1280", "1280x", "x1000", "100x1000", "1280x100", "1280x1000x", "+1280x1000",
                            "1280x 1000", "1280x-1000", "99999x1000", "1280*1000", ""}) {
    EXPECT_EQ(RunCommand(program + "--size '" + wrong + "' 2>/dev/null").status, 2) << wrong;
  }
  ToolRun help = RunCommand(program + "--help");
  EXPECT_NE(help.out.find("--size WxH"), std::string::npos) << help.out;
  EXPECT_NE(help.out.find("--handheld"), std::string::npos) << help.out;

  const struct {
    const char* options;
    QSize picture;
  } kPictures[] = {{"--size 1280x1000", QSize(1280, 1000)},
                   {"--size 800x600", QSize(750, 600)},  // 400 x 320 device pixels at 1.875
                   {"--size 800x600 --handheld", QSize(450, 600)},
                   {"--size 1000x1000 --scale 2.5", QSize(1000, 1000)},
                   {"--handheld", QSize(480, 640)}};
  for (const auto& c : kPictures) {
    std::string png = dir_->File("start.png");
    ToolRun run = RunCommand(program + c.options + " --screenshot '" + png + "' 2>&1");
    EXPECT_EQ(run.status, 0) << run.out;
    EXPECT_EQ(QImage(QString::fromStdString(png)).size(), c.picture) << c.options;
  }

  const std::string exitCommand = " --command " + std::to_string(ID_APP_EXIT) + " 2>&1";
  ToolRun first = RunCommand(program + "--size 700x500 --scale 1.5" + exitCommand);
  EXPECT_EQ(first.status, 0) << first.out;
  std::string settings = ReadFileBytes(config + "/Vellicor/vellicor.conf");
  for (const char* kept : {"width=700", "height=500", "zoom=1.5", "handheld=false"}) {
    EXPECT_NE(settings.find(kept), std::string::npos) << kept << " in " << settings;
  }
  ToolRun second = RunCommand(program + "--handheld" + exitCommand);
  EXPECT_EQ(second.status, 0) << second.out;
  settings = ReadFileBytes(config + "/Vellicor/vellicor.conf");
  for (const char* kept : {"width=700", "height=500", "zoom=1.5", "handheld=true"}) {
    EXPECT_NE(settings.find(kept), std::string::npos) << kept << " in " << settings;
  }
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
