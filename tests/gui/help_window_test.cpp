// The reader's own help window: F1 and the Help command show the help page in
// it (no web browser), links are followed inside the help folder only, Back
// returns, and it is worked by keyboard and by mouse.
// (Qt's object headers come first here: they must not meet the reader's own.)
#include <QAbstractButton>
#include <QApplication>
#include <QScrollBar>
#include <QTest>
#include <QTextBrowser>
#include <QTextCursor>
#include <QTextDocument>
#include <QWidget>

#include <filesystem>

#include "gui_fixture.h"
#include "platform/qt/help_window.h"
#include "reader/nav/navigator_sheet.h"
#include "reader/res/resource_ids.h"

namespace {

QTextBrowser* Page() {
  QWidget* window = HelpWindowWidget();
  return window ? window->findChild<QTextBrowser*>(QStringLiteral("page")) : nullptr;
}

QAbstractButton* Button(const char* name) {
  QWidget* window = HelpWindowWidget();
  return window ? window->findChild<QAbstractButton*>(QString::fromLatin1(name)) : nullptr;
}

// A key pressed while the help window has the keys, as the window system
// gives it (shortcuts first, then the focus widget).
void Press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
  QWidget* window = HelpWindowWidget();
  ASSERT_NE(window, nullptr);
  QTest::keyClick(window->windowHandle(), key, modifiers);
  QApplication::processEvents();
}

// Where the text shows on the page, for a click.
QPoint WhereShown(const QString& text) {
  QTextBrowser* page = Page();
  QTextCursor found = page->document()->find(text);
  if (found.isNull()) return {};
  QTextCursor at(page->document());
  at.setPosition(found.selectionStart() + 1);
  return page->cursorRect(at).center();
}

class HelpWindowTest : public GuiTest {
 protected:
  void SetUp() override {
    GuiTest::SetUp();
    SetDocumentOpenHook(nullptr);
    SetDesktopOpenHook([this](const std::string& url) {
      handedOn.push_back(url);
      return true;
    });
  }
  void TearDown() override {
    CloseHelpWindow();
    SetDesktopOpenHook(nullptr);
    GuiTest::TearDown();
  }
  void StartReading() {
    AddChaptersBible("KjvBible.pdb", {{1, 1}});
    ASSERT_TRUE(Start());
  }
  // Shows a page and waits until its window has the keys.
  void Show(const std::string& page) {
    ASSERT_TRUE(ShowHelpWindow(page));
    ASSERT_TRUE(QTest::qWaitForWindowActive(HelpWindowWidget(), 2000));
  }
  // Takes the keyboard through the page's links: Tab n times, then Return.
  void FollowLink(int n) {
    Page()->setFocus();
    Page()->moveCursor(QTextCursor::Start);
    for (int i = 0; i < n; ++i) Press(Qt::Key_Tab);
    Press(Qt::Key_Return);
  }
  std::vector<std::string> handedOn;  // what reached the desktop's opener
};

}  // namespace

TEST_F(HelpWindowTest, F1ShowsTheHelpPageInTheReadersOwnWindow) {
  StartReading();
  const std::string helpPage = FindHelpPage(L"Vellicor30.htm");
  ASSERT_FALSE(helpPage.empty());
  Frame().Widget()->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(Frame().Widget(), 2000));
  QTest::keyClick(Frame().Widget()->windowHandle(), Qt::Key_F1);
  Pump();
  ASSERT_TRUE(HelpWindowShown()) << "F1 showed no help";
  EXPECT_EQ(std::filesystem::path(HelpWindowPage()), std::filesystem::canonical(helpPage));
  EXPECT_EQ(HelpWindowCaption(), L"Vellicor help");
  ASSERT_NE(Page(), nullptr);
  EXPECT_TRUE(Page()->toPlainText().contains(QStringLiteral("Where the Bibles are")));
  EXPECT_TRUE(handedOn.empty()) << "nothing goes to a web browser";
  EXPECT_TRUE(Boxes().empty());
  EXPECT_FALSE(HelpWindowWidget()->isModal()) << "the reader stays usable beside its help";

  // The Tools menu's Help shows the same window, not a second one.
  QWidget* window = HelpWindowWidget();
  Command(ID_HELP);
  EXPECT_EQ(HelpWindowWidget(), window);
  EXPECT_TRUE(HelpWindowShown());
}

TEST_F(HelpWindowTest, TheHelpPageIsWorkedByKeyboard) {
  StartReading();
  Command(ID_HELP);
  ASSERT_TRUE(HelpWindowShown());
  ASSERT_TRUE(QTest::qWaitForWindowActive(HelpWindowWidget(), 2000));
  const std::string start = HelpWindowPage();
  QAbstractButton* back = Button("back");
  ASSERT_NE(back, nullptr);
  EXPECT_FALSE(back->isEnabled()) << "nothing to go back to yet";

  // The contents' fifth link goes to the keys; the page scrolls there.
  FollowLink(5);
  EXPECT_EQ(HelpWindowPage(), start + "#keys");
  EXPECT_GT(Page()->verticalScrollBar()->value(), 0);
  EXPECT_TRUE(back->isEnabled());
  Press(Qt::Key_Left, Qt::AltModifier);
  EXPECT_EQ(HelpWindowPage(), start);

  FollowLink(2);
  EXPECT_EQ(HelpWindowPage(), start + "#screen");
  Press(Qt::Key_Backspace);
  EXPECT_EQ(HelpWindowPage(), start) << "Backspace goes back too";

  Press(Qt::Key_Escape);
  EXPECT_FALSE(HelpWindowShown()) << "Escape closes the window";
  EXPECT_TRUE(handedOn.empty());
}

TEST_F(HelpWindowTest, TheHelpPageIsWorkedByMouse) {
  StartReading();
  Command(ID_HELP);
  ASSERT_TRUE(HelpWindowShown());
  const std::string start = HelpWindowPage();
  QPoint link = WhereShown(QStringLiteral("Menus"));
  ASSERT_FALSE(link.isNull());
  QTest::mouseClick(Page()->viewport(), Qt::LeftButton, {}, link);
  Pump();
  EXPECT_EQ(HelpWindowPage(), start + "#menus");
  QTest::mouseClick(Button("back"), Qt::LeftButton);
  Pump();
  EXPECT_EQ(HelpWindowPage(), start);
  QTest::mouseClick(Button("close"), Qt::LeftButton);
  Pump();
  EXPECT_FALSE(HelpWindowShown());
  EXPECT_TRUE(handedOn.empty());
}

// Links of every kind on a page of our own: followed in the window inside
// the help folder, handed on when they go to the web, refused otherwise.
TEST_F(HelpWindowTest, LinksAreFollowedInsideTheHelpFolderOnly) {
  TempDir dir;
  std::filesystem::create_directories(dir.File("help"));
  WriteFileBytes(dir.File("outside.htm"), "<p>outside</p>");
  WriteFileBytes(dir.File("help/other.htm"), "<title>Other</title><p>the other page</p>");
  std::filesystem::create_symlink(dir.File("outside.htm"), dir.File("help/link.htm"));
  // Each link on a line of its own, in this order.
  WriteFileBytes(dir.File("help/start.htm"),
                 "<title>Start</title>"
                 "<p><a href=\"../outside.htm\">up</a></p>"
                 "<p><a href=\"link.htm\">linked</a></p>"
                 "<p><a href=\"file:///etc/passwd\">system</a></p>"
                 "<p><a href=\"javascript:alert(1)\">script</a></p>"
                 "<p><a href=\"missing.htm\">missing</a></p>"
                 "<p><a href=\"https://example.org/vellicor?a=1\">web</a></p>"
                 "<p><a href=\"other.htm\">other</a></p>"
                 "<p><img src=\"../outside.htm\"></p>");
  const std::string start = std::filesystem::canonical(dir.File("help/start.htm")).string();
  Show(start);
  EXPECT_EQ(HelpWindowCaption(), L"Start");

  struct Case {
    const char* name;
    int link;
  };
  const Case kRefused[] = {{"a file above the folder", 1}, {"a link leading out", 2}, {"a system file", 3},
                           {"a script", 4},                {"a missing page", 5}};
  for (const Case& c : kRefused) {
    int beeps = Beeps();
    FollowLink(c.link);
    EXPECT_EQ(HelpWindowPage(), start) << c.name;
    EXPECT_EQ(Beeps(), beeps + 1) << c.name;
  }
  EXPECT_TRUE(handedOn.empty());
  EXPECT_FALSE(Page()->toPlainText().contains(QStringLiteral("outside")));
  EXPECT_FALSE(Page()->loadResource(QTextDocument::ImageResource, QUrl(QStringLiteral("../outside.htm"))).isValid())
      << "the page read a file outside its folder";

  FollowLink(6);
  EXPECT_EQ(handedOn, (std::vector<std::string>{"https://example.org/vellicor?a=1"}));
  EXPECT_EQ(HelpWindowPage(), start) << "the web page is not shown in the window";

  FollowLink(7);
  EXPECT_EQ(HelpWindowPage(), std::filesystem::canonical(dir.File("help/other.htm")).string());
  EXPECT_EQ(HelpWindowCaption(), L"Other");
  Press(Qt::Key_Left, Qt::AltModifier);
  EXPECT_EQ(HelpWindowPage(), start);
}

TEST_F(HelpWindowTest, TheNavigatorsHelpShowsTheHelpWindow) {
  StartReading();
  bool shown = false;
  SetModalHook([&](CWnd& window) {
    if (auto* navigator = dynamic_cast<CNavigator*>(&window)) {
      EXPECT_TRUE(navigator->OnHelp());
      shown = HelpWindowShown();
    }
  });
  Command(ID_VERSE_PLUS);
  EXPECT_TRUE(shown);
  EXPECT_TRUE(handedOn.empty());
}

TEST_F(HelpWindowTest, TheMainWindowClosingClosesItsHelp) {
  StartReading();
  Command(ID_HELP);
  ASSERT_TRUE(HelpWindowShown());
  App().CloseMainWindow();
  EXPECT_FALSE(HelpWindowShown());
}
