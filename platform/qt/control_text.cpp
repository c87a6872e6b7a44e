// Template controls' texts fitted to their rectangles; see control_text.h.
#include "platform/qt/control_text.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFontMetrics>
#include <QListWidget>
#include <QPainter>
#include <QProxyStyle>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionComboBox>
#include <QVariant>
#include <algorithm>

#include "platform/qt/controls.h"
#include "platform/qt/qt_private.h"

namespace {

// Narrowest a control's text is drawn to fit its rectangle, in percent of
// its font's width; a text that needs more is cut as the device cuts it.
constexpr int kNarrowestStretch = 65;
// Smallest pixel size a face that cannot be condensed is brought down to.
constexpr int kSmallestPixelSize = 8;

int TextWidth(const QFont& font, const QString& text) { return QFontMetrics(font).horizontalAdvance(text); }

// The font, narrowed as little as needed for text to take at most room
// pixels: condensed first, and where the face cannot be condensed, smaller.
// A text that cannot be made to fit gets the narrowest font allowed, or,
// with keepWhenTooWide, the font as it was.
QFont FittedFont(const QFont& font, const QString& text, int room, bool keepWhenTooWide = false) {
  if (text.isEmpty() || TextWidth(font, text) <= room) return font;
  const int full = font.stretch() > 0 ? font.stretch() : 100;
  auto stretched = [&font](int stretch) {
    QFont f = font;
    f.setStretch(stretch);
    return f;
  };
  const int narrowest = full * kNarrowestStretch / 100;
  if (TextWidth(stretched(narrowest), text) < TextWidth(font, text)) {
    if (TextWidth(stretched(narrowest), text) > room) return keepWhenTooWide ? font : stretched(narrowest);
    // The widest stretch that fits: fits at low, does not at high.
    int low = narrowest, high = full;
    while (high - low > 1) {
      int middle = (low + high) / 2;
      (TextWidth(stretched(middle), text) <= room ? low : high) = middle;
    }
    return stretched(low);
  }
  // A face that does not condense.
  QFont smaller = font;
  for (int size = font.pixelSize() - 1; size >= kSmallestPixelSize; --size) {
    smaller.setPixelSize(size);
    if (TextWidth(smaller, text) <= room) return smaller;
  }
  return keepWhenTooWide ? font : smaller;
}

// The font a control was given (the dialog's, or one set on it), before
// any narrowing to fit its text, kept in a widget property. Only controls
// given one are fitted: a widget whose font its owner sets itself keeps it.
const char* const kDesignFont = "vellicorDesignFont";

bool HasDesignFont(QWidget* w) { return w->property(kDesignFont).isValid(); }
QFont DesignFont(QWidget* w) { return w->property(kDesignFont).value<QFont>(); }

// Check boxes and radio buttons as the device draws them: a 12-pixel mark
// and 4 pixels to the text, so that a button 8 dialog units high shows its
// whole mark and the texts have the room the templates give them.
class DeviceButtonStyle : public QProxyStyle {
 public:
  int pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const override {
    switch (metric) {
      case PM_IndicatorWidth:
      case PM_IndicatorHeight:
      case PM_ExclusiveIndicatorWidth:
      case PM_ExclusiveIndicatorHeight: return 12;
      case PM_CheckBoxLabelSpacing:
      case PM_RadioButtonLabelSpacing: return 4;
      default: return QProxyStyle::pixelMetric(metric, option, widget);
    }
  }
};

// Where a label's words end and the rule that follows them begins: a run of
// three or more dashes at the end of its text (as "Text Display ----").
qsizetype RuleStart(const QString& text) {
  qsizetype end = text.size();
  while (end > 0 && (text[end - 1] == QChar(0x2014) || text[end - 1] == u'-' || text[end - 1] == u'_')) --end;
  return text.size() - end >= 3 ? end : -1;
}

// The room a control has for its text, in pixels; -1 when it shows no one
// line of text that could be fitted.
int TextRoom(QWidget* w) {
  if (auto* label = qobject_cast<QLabel*>(w)) {
    return label->wordWrap() || !label->pixmap().isNull() ? -1 : label->contentsRect().width();
  }
  bool radio = qobject_cast<QRadioButton*>(w) != nullptr;
  if (radio || qobject_cast<QCheckBox*>(w) || qobject_cast<QPushButton*>(w)) {
    QStyleOptionButton option;
    option.initFrom(w);
    option.text = static_cast<QAbstractButton*>(w)->text();
    QStyle::SubElement contents = radio                      ? QStyle::SE_RadioButtonContents
                                  : qobject_cast<QCheckBox*>(w) ? QStyle::SE_CheckBoxContents
                                                              : QStyle::SE_PushButtonContents;
    return w->style()->subElementRect(contents, &option, w).width();
  }
  return -1;
}

QString ShownText(QWidget* w) {
  if (auto* label = qobject_cast<QLabel*>(w)) {
    qsizetype rule = RuleStart(label->text());
    return rule < 0 ? label->text() : label->text().left(rule);
  }
  if (auto* button = qobject_cast<QAbstractButton*>(w)) return button->text();
  return {};
}

// The room a list or combo box has for a line, in pixels.
int LineRoom(QWidget* w) {
  QStyle* style = w->style();
  if (auto* list = qobject_cast<QListWidget*>(w)) {
    // Beside the vertical scroll bar, which comes when the lines outgrow the
    // list, less the margins a line keeps at both ends.
    int bar = list->verticalScrollBarPolicy() == Qt::ScrollBarAlwaysOff ? 0 : list->verticalScrollBar()->sizeHint().width();
    // (A line is laid out in fractions of a pixel and may take one more
    // than its measure.)
    int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, list) + 1;
    return list->width() - 2 * list->frameWidth() - bar - 2 * margin - 2;
  }
  auto* combo = qobject_cast<QComboBox*>(w);
  if (!combo) return -1;
  QStyleOptionComboBox option;
  option.initFrom(combo);
  option.editable = combo->isEditable();
  return style->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, combo).width();
}

// The widest line a list or combo box holds, and its width in the control's
// own font, kept as lines come so that a long list is not measured again
// at every line.
const char* const kWidestLine = "vellicorWidestLine";
const char* const kWidestWidth = "vellicorWidestWidth";

// All of a list's or combo box's lines in the room it has for one, in a
// font narrowed for the widest; when that one would not fit even so, the
// font stays (a list then scrolls across to it).
void FitWidestLine(QWidget* w) {
  QFont fitted = FittedFont(DesignFont(w), w->property(kWidestLine).toString(), LineRoom(w), true);
  if (fitted != w->font()) w->setFont(fitted);
}

}  // namespace

// The font of template controls: Tahoma 8 point on the device's 96 dpi is
// 11 pixels high and its letters average the dialog base unit across; the
// desktop's face, at the same height, is narrowed to that width, so that
// texts take the room the templates give them.
QFont DialogFont() {
  static const QFont font = [] {
    QFont f;
    f.setPixelSize(11);
    const QString letters = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
    return FittedFont(f, letters, kDialogBaseX * static_cast<int>(letters.size()), true);
  }();
  return font;
}

void SetDesignFont(QWidget* w, const QFont& font) {
  w->setProperty(kDesignFont, font);
  w->setFont(font);
}

void UseDeviceButtonLook(QWidget* button) {
  static QStyle* style = [] {
    auto* s = new DeviceButtonStyle;
    s->setParent(qApp);
    return s;
  }();
  button->setStyle(style);
}

// The device's dashes join into one line; the desktop's have gaps and
// would end in a piece of a dash where the page cuts the label.
void DeviceLabel::paintEvent(QPaintEvent* event) {
  qsizetype rule = RuleStart(text());
  if (rule < 0 || wordWrap() || !(alignment() & Qt::AlignLeft)) {
    QLabel::paintEvent(event);
    return;
  }
  QFrame::paintEvent(event);  // the border, if any
  QPainter painter(this);
  QRect room = contentsRect();
  QString words = text().left(rule);
  style()->drawItemText(&painter, room, static_cast<int>(alignment()), palette(), isEnabled(), words,
                        foregroundRole());
  QFontMetrics metrics(font());
  QRect dash = metrics.boundingRect(text().at(rule));
  int top = room.top() + metrics.ascent() + dash.top();
  int thickness = std::max(1, dash.height());
  int left = room.left() + metrics.horizontalAdvance(words);
  if (left < room.right()) {
    painter.fillRect(QRect(left, top, room.right() - left + 1, thickness), palette().color(foregroundRole()));
  }
}

// A line was added.
void FitNewLine(QWidget* w, const QString& line) {
  if (!HasDesignFont(w)) return;
  int width = TextWidth(DesignFont(w), line);
  if (width <= w->property(kWidestWidth).toInt()) return;
  w->setProperty(kWidestWidth, width);
  w->setProperty(kWidestLine, line);
  FitWidestLine(w);
}

// Lines were removed: the widest is looked for again.
void FitAllLines(QWidget* w) {
  if (!HasDesignFont(w)) return;
  QStringList lines;
  if (auto* list = qobject_cast<QListWidget*>(w)) {
    for (int i = 0; i < list->count(); ++i) lines << list->item(i)->text();
  } else if (auto* combo = qobject_cast<QComboBox*>(w)) {
    for (int i = 0; i < combo->count(); ++i) lines << combo->itemText(i);
  }
  w->setProperty(kWidestWidth, 0);
  w->setProperty(kWidestLine, QString());
  for (const QString& line : lines) FitNewLine(w, line);
  FitWidestLine(w);
}

void FitTextWidth(CWnd* control) {
  QWidget* w = control ? control->Widget() : nullptr;
  if (!w || !HasDesignFont(w)) return;
  if (qobject_cast<QListWidget*>(w) || qobject_cast<QComboBox*>(w)) {
    FitAllLines(w);
    return;
  }
  const QFont design = DesignFont(w);
  if (w->font() != design) w->setFont(design);
  int room = TextRoom(w);
  if (room < 0) return;
  QFont fitted = FittedFont(design, ShownText(w), room);
  if (fitted != design) w->setFont(fitted);
}

