// The navigator's pages as a person taps them: every control that takes
// input is reachable at its middle, not covered by a label, a heading's band
// or a frame laid over it.
#include <QAbstractButton>
#include <QAbstractItemView>
#include <QComboBox>
#include <QLineEdit>
#include <QWidget>

#include "gui_fixture.h"
#include "reader/nav/navigator_sheet.h"

TEST_F(GuiTest, EveryNavigatorControlCanBeTapped) {
  AddChaptersBible("KjvBible.pdb", {{43, 3}});
  ASSERT_TRUE(Start());
  CNavigator navigator(&View(), 1);
  int checked = 0;
  SetModalHook([&](CWnd& window) {
    auto& sheet = dynamic_cast<CPropertySheet&>(window);
    for (int i : {1, 2, 3, 4, 0}) {  // the Bible page closes the sheet on a tap: last
      EXPECT_TRUE(sheet.SetActivePage(i)) << "page " << i;
      QWidget* page = sheet.GetPage(i)->Widget();
      QWidget* top = page->window();
      for (QWidget* control : page->findChildren<QWidget*>()) {
        bool takesInput = qobject_cast<QLineEdit*>(control) || qobject_cast<QComboBox*>(control) ||
                          qobject_cast<QAbstractItemView*>(control) || qobject_cast<QAbstractButton*>(control);
        if (!takesInput || !control->isVisible() || !control->isEnabled()) continue;
        if (qobject_cast<QComboBox*>(control->parentWidget())) continue;  // a part of a combo box
        QPoint middle = control->mapTo(top, control->rect().center());
        QWidget* at = top->childAt(middle);
        ++checked;
        EXPECT_TRUE(at == control || control->isAncestorOf(at))
            << "page " << i << ": " << control->metaObject()->className() << " at " << middle.x() << ","
            << middle.y() << " is covered by " << (at ? at->metaObject()->className() : "nothing");
      }
    }
    sheet.PressButton(IDCANCEL);
  });
  navigator.DoModal();
  SetModalHook(nullptr);
  EXPECT_GT(checked, 20);
}
