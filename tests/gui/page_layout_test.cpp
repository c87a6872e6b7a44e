// The sheets' pages as a person sees and taps them: every control that takes
// input is reachable at its middle; every control stays in the place its
// template gives it, shows its text whole there, and draws nothing over its
// neighbours.
#include <QAbstractButton>
#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionComboBox>
#include <QWidget>
#include <sstream>

#include "gui_fixture.h"
#include "platform/qt/templates.h"
#include "reader/dialogs/greek_font.h"
#include "reader/nav/navigator_sheet.h"
#include "reader/nav/verse_chooser_pg.h"
#include "reader/nav/verse_list.h"
#include "reader/res/resource_ids.h"
#include "support/run_tool.h"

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

namespace {

QRect TemplateRect(const DlgItemTemplate& item) {
  return QRect(QPoint(DialogUnitsToPixelsX(item.x), DialogUnitsToPixelsY(item.y)),
               QPoint(DialogUnitsToPixelsX(item.x + item.cx) - 1, DialogUnitsToPixelsY(item.y + item.cy) - 1));
}

// A label's text without the rule that may follow it (a run of dashes drawn
// as a line to the label's end, as "Text Display ----").
QString LabelWords(const QString& text) {
  qsizetype end = text.size();
  while (end > 0 && (text[end - 1] == QChar(0x2014) || text[end - 1] == u'-' || text[end - 1] == u'_')) --end;
  return text.size() - end >= 3 ? text.left(end) : text;
}

bool IsRule(const QString& text) { return LabelWords(text) != text; }

// How a control fails to show its text whole in its own rectangle, or empty.
std::string TextFault(QWidget* control) {
  std::ostringstream fault;
  QFontMetrics metrics(control->font());
  QStyle* style = control->style();
  auto tooWide = [&](const QString& text, int room) {
    int wanted = metrics.horizontalAdvance(text);
    if (wanted > room) fault << "\"" << text.toStdString() << "\" needs " << wanted << " px, has " << room << "; ";
  };
  if (auto* label = qobject_cast<QLabel*>(control)) {
    if (label->text().isEmpty() || !label->pixmap().isNull()) return {};
    if (label->wordWrap()) {
      int wanted = label->heightForWidth(label->width());
      if (wanted > label->height()) fault << "wraps to " << wanted << " px, has " << label->height();
    } else {
      tooWide(LabelWords(label->text()), label->contentsRect().width());
    }
  } else if (qobject_cast<QRadioButton*>(control) || qobject_cast<QCheckBox*>(control)) {
    auto* button = static_cast<QAbstractButton*>(control);
    bool radio = qobject_cast<QRadioButton*>(control);
    QStyleOptionButton option;
    option.initFrom(button);
    option.text = button->text();
    QRect indicator = style->subElementRect(radio ? QStyle::SE_RadioButtonIndicator : QStyle::SE_CheckBoxIndicator,
                                            &option, button);
    QRect contents = style->subElementRect(radio ? QStyle::SE_RadioButtonContents : QStyle::SE_CheckBoxContents,
                                           &option, button);
    if (!button->rect().contains(indicator)) fault << "its mark is cut; ";
    tooWide(button->text(), contents.width());
  } else if (auto* push = qobject_cast<QPushButton*>(control)) {
    QStyleOptionButton option;
    option.initFrom(push);
    option.text = push->text();
    tooWide(push->text(), style->subElementRect(QStyle::SE_PushButtonContents, &option, push).width());
  } else if (auto* combo = qobject_cast<QComboBox*>(control)) {
    QStyleOptionComboBox option;
    option.initFrom(combo);
    option.editable = combo->isEditable();
    int room = style->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, combo).width();
    for (int i = 0; i < combo->count(); ++i) tooWide(combo->itemText(i), room);
  } else if (auto* edit = qobject_cast<QLineEdit*>(control)) {
    // Scrolled to its start and to its end, a text that fits stands still.
    if (edit->text().isEmpty()) return {};
    edit->setCursorPosition(0);
    int start = edit->inputMethodQuery(Qt::ImCursorRectangle).toRect().center().x();
    edit->setCursorPosition(static_cast<int>(edit->text().size()));
    int end = edit->inputMethodQuery(Qt::ImCursorRectangle).toRect().center().x();
    if (end - start < metrics.horizontalAdvance(edit->text()) || start < 0 || end >= edit->width()) {
      fault << "\"" << edit->text().toStdString() << "\" scrolls in " << edit->width() << " px";
    }
  } else if (auto* list = qobject_cast<QListWidget*>(control)) {
    int room = list->viewport()->width();
    for (int i = 0; i < list->count(); ++i) {
      QRect line = list->visualItemRect(list->item(i));
      int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, list) + 1;
      tooWide(list->item(i)->text(), std::min(line.width(), room) - 2 * margin);
    }
    if (list->horizontalScrollBar()->isVisible()) fault << "shows a horizontal scroll bar";
  }
  return fault.str();
}

// Where a control draws, in its page: the mark and the text of a check or
// radio button, the text of a label (and its rule), all of anything else;
// empty for a frame drawn behind other controls (a group box, a band).
QRect Ink(QWidget* control) {
  QRect ink;
  QFontMetrics metrics(control->font());
  if (qobject_cast<QGroupBox*>(control)) return {};
  if (auto* label = qobject_cast<QLabel*>(control)) {
    if (label->text().isEmpty() || !label->pixmap().isNull()) return {};
    QRect room = label->contentsRect();
    ink = label->style()->itemTextRect(metrics, room, static_cast<int>(label->alignment()) |
                                       (label->wordWrap() ? Qt::TextWordWrap : 0), true, LabelWords(label->text()));
    if (IsRule(label->text())) ink.setRight(room.right());
  } else if (qobject_cast<QRadioButton*>(control) || qobject_cast<QCheckBox*>(control)) {
    auto* button = static_cast<QAbstractButton*>(control);
    bool radio = qobject_cast<QRadioButton*>(control);
    QStyleOptionButton option;
    option.initFrom(button);
    QStyle* style = button->style();
    ink = style->subElementRect(radio ? QStyle::SE_RadioButtonIndicator : QStyle::SE_CheckBoxIndicator, &option, button);
    QRect contents = style->subElementRect(radio ? QStyle::SE_RadioButtonContents : QStyle::SE_CheckBoxContents,
                                           &option, button);
    ink |= style->itemTextRect(metrics, contents, Qt::AlignLeft | Qt::AlignVCenter, true, button->text());
  } else {
    ink = control->rect();
  }
  return ink.translated(control->pos());
}

std::string Text(const QRect& r) {
  std::ostringstream text;
  text << r.x() << "," << r.y() << " " << r.width() << "x" << r.height();
  return text.str();
}

std::string Name(const DlgItemTemplate& item) {
  std::ostringstream name;
  name << item.id << " \"" << QString::fromStdWString(item.text).toStdString() << "\"";
  return name.str();
}

// A sheet (opened by a command, or run here when the command needs a
// Greek text) and texts to try in its controls: the longest their pages put
// there.
struct SheetCase {
  const char* name;
  unsigned command;
  std::vector<std::pair<unsigned, std::wstring>> texts;
};

}  // namespace

// Every control of every page of these sheets shows its text whole in the
// rectangle its template gives it, at the size the device's font would have,
// and nothing a control draws runs into another one, unless the template
// puts the two in the same place.
TEST_F(GuiTest, EveryPageShowsItsControlsWholeAndApart) {
  AddChaptersBible("KjvBible.pdb", {{5, 1}, {43, 3}});
  ASSERT_EQ(RunTool("build-daily '" + BiblePath("DailyBible.pdb") + "'").status, 0);
  SetPlace(5, 1, 1);
  ASSERT_TRUE(Start());
  // Enough bookmarks that the list scrolls, the longest name first.
  AddBookmark(VerseRef(5, 1, 1));
  for (int chapter = 1; chapter <= 19; ++chapter) AddBookmark(VerseRef(43, chapter, 1));
  const SheetCase sheets[] = {
      {"navigator", ID_VERSE_MINUS, {{IDC_VC_CHAPTER, L"150"}, {IDC_VC_VERSE, L"200"}}},
      {"preferences", ID_PREFERENCES, {}},
      {"daily reading", ID_DAILY_READING, {}},
      {"Greek font", ID_GREEK_FONT, {{IDC_GREEK_FONT_SIZE, L"40"}}},
      {"information", ID_BIBLE_COPYRIGHTS, {}},
  };
  int pagesSeen = 0;
  for (const SheetCase& sheetCase : sheets) {
    SCOPED_TRACE(sheetCase.name);
    SetModalHook([&](CWnd& window) {
      auto& sheet = dynamic_cast<CPropertySheet&>(window);
      for (int index = 0; index < sheet.GetPageCount(); ++index) {
        ASSERT_TRUE(sheet.SetActivePage(index));
        CPropertyPage* page = sheet.GetPage(index);
        const DlgTemplate* tmpl = page->Template();
        ASSERT_TRUE(tmpl);
        SCOPED_TRACE(QString::fromStdWString(tmpl->caption).toStdString());
        ++pagesSeen;
        for (const auto& [id, text] : sheetCase.texts) {
          if (CWnd* control = page->GetDlgItem(id)) control->SetWindowText(text);
        }
        Pump();
        const std::vector<CWnd*>& children = page->GetChildren();
        ASSERT_GE(children.size(), tmpl->items.size());
        std::vector<std::pair<size_t, QRect>> inks;
        for (size_t i = 0; i < tmpl->items.size(); ++i) {
          const DlgItemTemplate& item = tmpl->items[i];
          QWidget* control = children[i]->Widget();
          if (!control || !control->isVisible()) continue;
          // In its template's place (a closed combo box is one line high).
          QRect want = TemplateRect(item);
          QRect has = control->geometry();
          if (qobject_cast<QComboBox*>(control)) want.setHeight(has.height());
          auto* label = qobject_cast<QLabel*>(control);
          if (!label || label->pixmap().isNull()) {
            EXPECT_EQ(Text(has), Text(want)) << Name(item) << " is not where its template puts it";
          }
          std::string fault = TextFault(control);
          EXPECT_EQ(fault, "") << Name(item);
          QRect ink = Ink(control);
          if (ink.isEmpty()) continue;
          QRect pageRect(0, 0, DialogUnitsToPixelsX(tmpl->cx), DialogUnitsToPixelsY(tmpl->cy));
          if (!(label && IsRule(label->text()))) {
            EXPECT_TRUE(pageRect.contains(ink)) << Name(item) << " draws outside its page";
          }
          inks.emplace_back(i, ink);
        }
        for (size_t a = 0; a < inks.size(); ++a) {
          for (size_t b = a + 1; b < inks.size(); ++b) {
            const DlgItemTemplate& first = tmpl->items[inks[a].first];
            const DlgItemTemplate& second = tmpl->items[inks[b].first];
            if (TemplateRect(first) == TemplateRect(second)) continue;  // stacked on purpose
            EXPECT_FALSE(inks[a].second.intersects(inks[b].second))
                << Name(first) << " and " << Name(second) << " draw over each other";
          }
        }
      }
      sheet.PressButton(IDCANCEL);
    });
    if (sheetCase.command == ID_GREEK_FONT) {
      CEditGreek greekFont;
      greekFont.DoModal();
    } else {
      Command(sheetCase.command);
      Pump();
    }
  }
  SetModalHook(nullptr);
  EXPECT_EQ(pagesSeen, 5 + 1 + 1 + 1 + 2);
}

// A label's rule (its text ends in a run of dashes) is one unbroken line from
// after its words to where the page ends, as the device draws it.
TEST_F(GuiTest, ALabelsRuleRunsUnbrokenToThePageEdge) {
  AddChaptersBible("KjvBible.pdb", {{43, 3}});
  ASSERT_TRUE(Start());
  bool found = false;
  SetModalHook([&](CWnd& window) {
    auto& sheet = dynamic_cast<CPropertySheet&>(window);
    QWidget* page = sheet.GetPage(0)->Widget();
    for (QLabel* label : page->findChildren<QLabel*>()) {
      if (!IsRule(label->text())) continue;
      found = true;
      QImage picture(label->size(), QImage::Format_RGB32);
      picture.fill(Qt::white);
      label->render(&picture);
      int words = QFontMetrics(label->font()).horizontalAdvance(LabelWords(label->text()));
      int last = std::min(label->width(), page->width() - label->x()) - 1;
      // The row darkest right of the words is the rule's.
      int bestRow = -1, bestDark = -1;
      for (int y = 0; y < picture.height(); ++y) {
        int dark = 0;
        for (int x = words; x <= last; ++x) dark += qGray(picture.pixel(x, y)) < 128;
        if (dark > bestDark) {
          bestDark = dark;
          bestRow = y;
        }
      }
      ASSERT_GE(bestRow, 0);
      int gaps = 0;
      for (int x = words + 2; x <= last; ++x) gaps += qGray(picture.pixel(x, bestRow)) >= 128;
      EXPECT_EQ(gaps, 0) << "the rule of \"" << label->text().toStdString() << "\" is broken (row " << bestRow
                         << ", " << words + 2 << " to " << last << ")";
    }
    sheet.PressButton(IDCANCEL);
  });
  Command(ID_PREFERENCES);
  Pump();
  SetModalHook(nullptr);
  EXPECT_TRUE(found);
}
