// The command bar as the desktop draws it: menu buttons and their menus.
// (Qt's object headers come first here: they must not meet the reader's own.)
#include <QCursor>
#include <QImage>
#include <QMenu>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include "gui_fixture.h"

TEST_F(GuiTest, MenuButtonsAreDrawnAtRestOnceTheirMenuHasClosed) {
  AddChaptersBible("KjvBible.pdb", {{1, 1}});
  ASSERT_TRUE(Start());
  QWidget* frame = Frame().Widget();
  for (QString title : {QString("View"), QString("Tools")}) {
    QToolButton* button = nullptr;
    for (auto* b : Frame().CommandBar().Widget()->findChildren<QToolButton*>()) {
      if (b->text() == title) button = b;
    }
    ASSERT_NE(button, nullptr) << title.toStdString();
    QImage rest = button->grab().toImage();
    // The pointer was over the button when it was pressed; while the menu
    // is open it moves away to an item, and the menu, holding the mouse,
    // closes without the button hearing it leave (as an X server does).
    QCursor::setPos(frame->mapToGlobal(QPoint(10, 10)));
    Pump();
    button->setAttribute(Qt::WA_UnderMouse, true);
    QTimer::singleShot(50, [button] { button->menu()->close(); });
    button->showMenu();
    Pump();
    EXPECT_FALSE(button->isDown()) << title.toStdString();
    EXPECT_FALSE(button->underMouse()) << title.toStdString();
    EXPECT_TRUE(button->grab().toImage() == rest) << title.toStdString() << " is drawn as before its menu opened";
  }
}
