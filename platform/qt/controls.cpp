// Standard controls on Qt widgets, and controls built from templates.
#include "platform/qt/controls.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QProxyStyle>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QStyleOptionSlider>
#include <QTextBlock>
#include <QTextLayout>
#include <algorithm>
#include <functional>

#include "platform/qt/control_text.h"
#include "platform/qt/qt_private.h"

namespace {

QWidget* ParentWidget(CWnd* parent) { return parent ? parent->Widget() : nullptr; }

void Notify(CWnd* control, unsigned code) {
  if (g_windowTeardown > 0) return;
  if (CWnd* parent = control->GetParent()) parent->OnCmdMsg(control->GetDlgCtrlID(), code, nullptr);
}

// Scroll bars as the device draws them: a dark thumb on a light track, with
// arrow buttons at the ends, so where the thumb stands reads at a glance. (A
// desktop style may draw the thumb lighter than its track, which reads as a
// thumb at the other end.)
class DeviceScrollBarStyle : public QProxyStyle {
 public:
  void drawComplexControl(ComplexControl control, const QStyleOptionComplex* option, QPainter* painter,
                          const QWidget* widget) const override {
    const auto* bar = qstyleoption_cast<const QStyleOptionSlider*>(option);
    if (control != CC_ScrollBar || !bar) {
      QProxyStyle::drawComplexControl(control, option, painter, widget);
      return;
    }
    const bool enabled = (bar->state & State_Enabled) != 0;
    const bool horizontal = bar->orientation == Qt::Horizontal;
    auto pressed = [bar](SubControl part) {
      return (bar->activeSubControls & part) && (bar->state & State_Sunken);
    };
    painter->save();
    painter->fillRect(bar->rect, kTrack);
    for (SubControl part : {SC_ScrollBarSubLine, SC_ScrollBarAddLine}) {
      if (!(bar->subControls & part)) continue;
      QRect r = proxy()->subControlRect(CC_ScrollBar, bar, part, widget);
      painter->fillRect(r, pressed(part) ? kButtonDown : kButton);
      painter->setPen(kEdge);
      painter->drawRect(r.adjusted(0, 0, -1, -1));
      QStyleOption arrow = *bar;
      arrow.rect = r.adjusted(2, 2, -2, -2);
      arrow.state &= ~(State_Sunken | State_MouseOver);
      PrimitiveElement element = horizontal ? (part == SC_ScrollBarSubLine ? PE_IndicatorArrowLeft : PE_IndicatorArrowRight)
                                            : (part == SC_ScrollBarSubLine ? PE_IndicatorArrowUp : PE_IndicatorArrowDown);
      proxy()->drawPrimitive(element, &arrow, painter, widget);
    }
    if ((bar->subControls & SC_ScrollBarSlider) && bar->maximum > bar->minimum) {
      QRect thumb = proxy()->subControlRect(CC_ScrollBar, bar, SC_ScrollBarSlider, widget);
      painter->fillRect(thumb, !enabled ? kButton : pressed(SC_ScrollBarSlider) ? kThumbDown : kThumb);
      painter->setPen(kEdge);
      painter->drawRect(thumb.adjusted(0, 0, -1, -1));
    }
    painter->restore();
  }

 private:
  static inline const QColor kTrack{0xE8, 0xE8, 0xE8};
  static inline const QColor kButton{0xD4, 0xD4, 0xD4};
  static inline const QColor kButtonDown{0xA8, 0xA8, 0xA8};
  static inline const QColor kThumb{0x84, 0x84, 0x84};
  static inline const QColor kThumbDown{0x60, 0x60, 0x60};
  static inline const QColor kEdge{0x50, 0x50, 0x50};
};

void UseDeviceScrollBars(QAbstractScrollArea* area) {
  static QStyle* style = [] {
    auto* s = new DeviceScrollBarStyle;
    s->setParent(qApp);
    return s;
  }();
  area->verticalScrollBar()->setStyle(style);
  area->horizontalScrollBar()->setStyle(style);
}

// The multi-line edit, with the block geometry the plain-text edit keeps to
// itself made reachable.
//
// Pasting takes the clipboard's plain text in one read. The plain-text edit's
// own paste reads the clipboard's data object several times, and on X11 that
// object can be freed between the reads when the program that owned the
// clipboard has quit, which crashes the reader; the keys, the context menu
// and the middle button all paste through PastePlainText instead.
class DeviceEdit : public QPlainTextEdit {
 public:
  using QPlainTextEdit::QPlainTextEdit;
  using QPlainTextEdit::blockBoundingGeometry;
  using QPlainTextEdit::contentOffset;
  using QPlainTextEdit::firstVisibleBlock;
  using QPlainTextEdit::setViewportMargins;

  void PastePlainText(QClipboard::Mode mode = QClipboard::Clipboard) {
    if (isReadOnly()) return;
    QString text = QGuiApplication::clipboard()->text(mode);
    if (!text.isEmpty()) insertPlainText(text);
  }

 protected:
  void keyPressEvent(QKeyEvent* event) override {
    if (event->matches(QKeySequence::Paste)) {
      PastePlainText();
      event->accept();
      return;
    }
    QPlainTextEdit::keyPressEvent(event);
  }
  void mouseReleaseEvent(QMouseEvent* event) override {
    if (event->button() == Qt::MiddleButton) {
      if (!isReadOnly() && QGuiApplication::clipboard()->supportsSelection()) {
        setTextCursor(cursorForPosition(event->position().toPoint()));
        PastePlainText(QClipboard::Selection);
      }
      event->accept();
      return;
    }
    QPlainTextEdit::mouseReleaseEvent(event);
  }
  void contextMenuEvent(QContextMenuEvent* event) override {
    QMenu* menu = createStandardContextMenu(event->pos());
    for (QAction* action : menu->actions()) {
      if (action->objectName() != QLatin1String("edit-paste")) continue;
      QObject::disconnect(action, &QAction::triggered, nullptr, nullptr);
      QObject::connect(action, &QAction::triggered, this, [this] { PastePlainText(); });
    }
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(event->globalPos());
  }
};

QPlainTextEdit* PlainEdit(QWidget* w) { return qobject_cast<QPlainTextEdit*>(w); }
QLineEdit* LineEdit(QWidget* w) { return qobject_cast<QLineEdit*>(w); }

// Lays a block out (the plain-text layout does so lazily) and gives its lines.
int BlockLines(QPlainTextEdit* edit, const QTextBlock& block) {
  edit->document()->documentLayout()->blockBoundingRect(block);
  return std::max(1, block.layout()->lineCount());
}

}  // namespace

// Private access for the window layer's own sources.
class EditAccess {
 public:
  static void Connect(CEdit* edit);
};

bool CStatic::Create(const std::wstring& text, unsigned style, const CRect& rect, CWnd* parent, unsigned id) {
  if (IsWindow()) return false;
  auto* label = new DeviceLabel(ToQString(text), ParentWidget(parent));
  label->setGeometry(ToQRect(rect));
  SetDesignFont(label, DialogFont());
  label->setTextFormat(Qt::PlainText);
  if ((style & 0xF) == SS_RIGHT) label->setAlignment(Qt::AlignRight | Qt::AlignTop);
  else if ((style & 0xF) == SS_CENTER) label->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
  else label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  // One line of text does not wrap (the desktop's face is wider than the
  // device's); taller statics wrap as the template lays them out.
  label->setWordWrap((style & 0xF) != SS_LEFTNOWORDWRAP && rect.Height() > DialogUnitsToPixelsY(12));
  if (style & (WS_BORDER | SS_SUNKEN)) label->setFrameStyle(QFrame::Box | QFrame::Plain);
  // A static control takes no taps: they reach whatever lies under it (a
  // heading's band or a label may overlap the controls beside it).
  label->setAttribute(Qt::WA_TransparentForMouseEvents);
  Attach(label, parent, id);
  if (style & WS_VISIBLE) label->show();
  return true;
}

bool CButton::Create(CtlKind kind, const std::wstring& text, unsigned style, const CRect& rect, CWnd* parent,
                     unsigned id) {
  if (IsWindow()) return false;
  kind_ = kind;
  style_ = style;
  QWidget* w = nullptr;
  QString q = ToQString(text);
  switch (kind) {
    case CtlKind::CheckBox: w = new QCheckBox(q, ParentWidget(parent)); break;
    case CtlKind::RadioButton: w = new QRadioButton(q, ParentWidget(parent)); break;
    case CtlKind::GroupBox:
      // A frame around other controls, as transparent to taps as a static.
      w = new QGroupBox(q, ParentWidget(parent));
      w->setAttribute(Qt::WA_TransparentForMouseEvents);
      break;
    default: w = new QPushButton(q, ParentWidget(parent)); break;
  }
  w->setGeometry(ToQRect(rect));
  SetDesignFont(w, DialogFont());
  if (kind == CtlKind::CheckBox || kind == CtlKind::RadioButton) UseDeviceButtonLook(w);
  if (auto* b = qobject_cast<QAbstractButton*>(w)) {
    b->setFocusPolicy(Qt::TabFocus);
    QObject::connect(b, &QAbstractButton::clicked, [this] { Notify(this, BN_CLICKED); });
  }
  Attach(w, parent, id);
  if (style & WS_DISABLED) w->setEnabled(false);
  if (style & WS_VISIBLE) w->show();
  return true;
}

int CButton::GetCheck() const {
  auto* b = qobject_cast<QAbstractButton*>(Widget());
  return b && b->isChecked() ? 1 : 0;
}

void CButton::SetCheck(int check) {
  auto* b = qobject_cast<QAbstractButton*>(Widget());
  if (!b) return;
  // A radio group may be left with no button checked, as on the device; an
  // exclusive group would refuse to uncheck its checked button.
  QButtonGroup* group = b->group();
  bool exclusive = group && group->exclusive();
  if (exclusive && check == 0) group->setExclusive(false);
  b->setChecked(check != 0);
  if (exclusive && check == 0) group->setExclusive(true);
}

void CButton::Click() {
  if (auto* b = qobject_cast<QAbstractButton*>(Widget())) {
    if (b->isEnabled()) b->click();
  }
}

namespace {

// A tap on a multi-line edit's text reaches the CEdit's OnLButtonDown and
// OnLButtonUp (points in the control's client coordinates) before the
// control's own handling, which it does not replace.
class EditTapWatcher : public QObject {
 public:
  EditTapWatcher(CEdit* edit, QPlainTextEdit* p) : QObject(p), edit_(edit), p_(p) {}
  bool eventFilter(QObject* watched, QEvent* event) override {
    bool press = event->type() == QEvent::MouseButtonPress;
    if ((press || event->type() == QEvent::MouseButtonRelease) &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
      QPoint at = p_->viewport()->mapTo(p_, static_cast<QMouseEvent*>(event)->position().toPoint());
      if (press) edit_->OnLButtonDown(CPoint(at.x(), at.y()));
      else edit_->OnLButtonUp(CPoint(at.x(), at.y()));
    }
    return QObject::eventFilter(watched, event);
  }

 private:
  CEdit* edit_;
  QPlainTextEdit* p_;
};

}  // namespace

void EditAccess::Connect(CEdit* edit) {
  QWidget* w = edit->Widget();
  if (auto* p = PlainEdit(w)) p->viewport()->installEventFilter(new EditTapWatcher(edit, p));
  auto changed = [edit] {
    if (edit->settingText_) return;
    edit->RefreshFromWidget();
    Notify(edit, EN_CHANGE);
  };
  if (auto* p = PlainEdit(w)) QObject::connect(p, &QPlainTextEdit::textChanged, changed);
  if (auto* l = LineEdit(w)) QObject::connect(l, &QLineEdit::textChanged, changed);
}

bool CEdit::Create(unsigned style, const CRect& rect, CWnd* parent, unsigned id) {
  if (IsWindow()) return false;
  multiLine_ = (style & ES_MULTILINE) != 0;
  QWidget* w;
  if (multiLine_) {
    auto* p = new DeviceEdit(ParentWidget(parent));
    p->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    p->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    p->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    p->setVerticalScrollBarPolicy((style & WS_VSCROLL) ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
    p->setFrameShape((style & WS_BORDER) ? QFrame::Box : QFrame::NoFrame);
    // An edit placed over other text (the lexicon panel over the verses)
    // paints all of its rectangle, frame and margins included.
    p->setAutoFillBackground(true);
    p->setTabChangesFocus(true);
    p->document()->setDocumentMargin(1);
    p->setReadOnly((style & ES_READONLY) != 0);
    if (style & ES_READONLY) p->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    UseDeviceScrollBars(p);
    w = p;
  } else {
    auto* l = new QLineEdit(ParentWidget(parent));
    l->setReadOnly((style & ES_READONLY) != 0);
    if ((style & 0x3) == ES_RIGHT) l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    else if ((style & 0x3) == ES_CENTER) l->setAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
    l->setFont(DialogFont());
    // The device's edit keeps about one pixel between its border and its
    // text; the desktop's keeps three, which in an edit 16 units wide would
    // scroll a verse number such as 200 out of sight.
    l->setTextMargins(-1, 0, -1, 0);
    w = l;
  }
  // The selection stays visible while another window has the focus.
  QPalette palette = w->palette();
  palette.setColor(QPalette::Inactive, QPalette::Highlight, palette.color(QPalette::Active, QPalette::Highlight));
  palette.setColor(QPalette::Inactive, QPalette::HighlightedText,
                   palette.color(QPalette::Active, QPalette::HighlightedText));
  w->setPalette(palette);
  w->setGeometry(ToQRect(rect));
  Attach(w, parent, id);
  EditAccess::Connect(this);
  if (style & WS_VISIBLE) w->show();
  return true;
}

void CEdit::SetDeviceText(const std::wstring& text) {
  text_ = text;
  pairsAt_.clear();
  std::wstring shown;
  shown.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == L'\r' && i + 1 < text.size() && text[i + 1] == L'\n') {
      pairsAt_.push_back(static_cast<int>(shown.size()));
      shown.push_back(L'\n');
      ++i;
    } else {
      shown.push_back(text[i] == L'\r' ? L'\n' : text[i]);
    }
  }
  settingText_ = true;
  if (auto* p = PlainEdit(Widget())) p->setPlainText(ToQString(shown));
  else if (auto* l = LineEdit(Widget())) l->setText(ToQString(shown));
  settingText_ = false;
}

void CEdit::RefreshFromWidget() {
  QString shown;
  if (auto* p = PlainEdit(Widget())) shown = p->toPlainText();
  else if (auto* l = LineEdit(Widget())) shown = l->text();
  text_.clear();
  pairsAt_.clear();
  std::wstring wide = ToWString(shown);
  for (size_t i = 0; i < wide.size(); ++i) {
    if (wide[i] == L'\n' && multiLine_) {
      pairsAt_.push_back(static_cast<int>(i));
      text_ += L"\r\n";
    } else {
      text_.push_back(wide[i]);
    }
  }
}

int CEdit::ToWidget(int offset) const {
  int d = std::clamp(offset, 0, static_cast<int>(text_.size()));
  int before = 0;
  for (size_t k = 0; k < pairsAt_.size(); ++k) {
    int deviceStart = pairsAt_[k] + static_cast<int>(k);
    if (deviceStart < d) ++before;
    else break;
  }
  return d - before;
}

int CEdit::FromWidget(int position) const {
  int before = 0;
  for (int p : pairsAt_) {
    if (p < position) ++before;
    else break;
  }
  return position + before;
}

int CEdit::GetWindowTextLength() const { return static_cast<int>(text_.size()); }

void CEdit::SetSel(int start, int end, bool noScroll) {
  if (auto* p = PlainEdit(Widget())) {
    int scroll = p->verticalScrollBar()->value();
    QTextCursor cursor = p->textCursor();
    if (start < 0) {
      cursor.clearSelection();
    } else {
      int length = GetWindowTextLength();
      if (end < 0 || end > length) end = length;
      cursor.setPosition(ToWidget(start));
      cursor.setPosition(ToWidget(end), QTextCursor::KeepAnchor);
    }
    p->setTextCursor(cursor);
    if (noScroll) p->verticalScrollBar()->setValue(scroll);
  } else if (auto* l = LineEdit(Widget())) {
    if (start < 0) l->deselect();
    else l->setSelection(start, (end < 0 ? GetWindowTextLength() : end) - start);
  }
}

void CEdit::GetSel(int& start, int& end) const {
  start = end = 0;
  if (auto* p = PlainEdit(Widget())) {
    QTextCursor cursor = p->textCursor();
    start = FromWidget(cursor.selectionStart());
    end = FromWidget(cursor.selectionEnd());
  } else if (auto* l = LineEdit(Widget())) {
    start = l->hasSelectedText() ? l->selectionStart() : l->cursorPosition();
    end = l->hasSelectedText() ? l->selectionEnd() : start;
  }
}

std::wstring CEdit::GetSelText() const {
  int start, end;
  GetSel(start, end);
  if (end <= start) return {};
  return text_.substr(static_cast<size_t>(start), static_cast<size_t>(end - start));
}

void CEdit::ScrollCaret() {
  if (auto* p = PlainEdit(Widget())) p->ensureCursorVisible();
}

int CEdit::CharFromPos(CPoint point, int* line) const {
  if (line) *line = 0;
  auto* p = static_cast<DeviceEdit*>(PlainEdit(Widget()));
  if (!p || text_.empty()) return 0;
  QPoint vp = p->viewport()->mapFrom(p, QPoint(point.x, point.y));
  QPointF offset = p->contentOffset();
  // The block under the point: the last one whose top is not below it.
  QTextBlock found = p->firstVisibleBlock();
  for (QTextBlock b = found; b.isValid(); b = b.next()) {
    if (p->blockBoundingGeometry(b).translated(offset).top() > vp.y()) break;
    found = b;
  }
  BlockLines(p, found);
  QRectF box = p->blockBoundingGeometry(found).translated(offset);
  QTextLayout* layout = found.layout();
  qreal y = vp.y() - box.top() - layout->position().y();
  qreal x = vp.x() - box.left() - layout->position().x();
  int lineIndex = layout->lineCount() - 1;
  for (int i = 0; i < layout->lineCount(); ++i) {
    QTextLine l = layout->lineAt(i);
    if (y < l.y() + l.height()) {
      lineIndex = i;
      break;
    }
  }
  int position = found.position();
  if (lineIndex >= 0) {
    QTextLine l = layout->lineAt(lineIndex);
    int inBlock = l.xToCursor(x, QTextLine::CursorOnCharacter);
    int lineEnd = l.textStart() + l.textLength();
    if (inBlock >= lineEnd && l.textLength() > 0) inBlock = lineEnd - 1;
    position += inBlock;
  }
  int last = p->document()->characterCount() - 2;  // the document ends in a separator
  position = std::clamp(position, 0, std::max(0, last));
  int index = FromWidget(position);
  if (line) *line = LineFromChar(index);
  return index;
}

int CEdit::LineFromChar(int index) const {
  auto* p = PlainEdit(Widget());
  if (!p) return 0;
  int q = ToWidget(index);
  QTextDocument* doc = p->document();
  QTextBlock target = doc->findBlock(q);
  if (!target.isValid()) target = doc->lastBlock();
  int lines = 0;
  for (QTextBlock b = doc->firstBlock(); b.isValid() && b != target; b = b.next()) lines += BlockLines(p, b);
  BlockLines(p, target);
  QTextLine l = target.layout()->lineForTextPosition(std::max(0, q - target.position()));
  return lines + (l.isValid() ? l.lineNumber() : 0);
}

int CEdit::GetLineCount() const {
  auto* p = PlainEdit(Widget());
  if (!p) return 1;
  int lines = 0;
  for (QTextBlock b = p->document()->firstBlock(); b.isValid(); b = b.next()) lines += BlockLines(p, b);
  return lines;
}

int CEdit::GetFirstVisibleLine() const {
  int line = 0;
  CharFromPos(CPoint(1, 1), &line);
  return line;
}

void CEdit::SetMargins(int left, int right) {
  if (auto* p = PlainEdit(Widget())) static_cast<DeviceEdit*>(p)->setViewportMargins(left, 0, right, 0);
  else if (auto* l = LineEdit(Widget())) l->setTextMargins(left, 0, right, 0);
}

void CEdit::SetReadOnly(bool readOnly) {
  if (auto* p = PlainEdit(Widget())) p->setReadOnly(readOnly);
  else if (auto* l = LineEdit(Widget())) l->setReadOnly(readOnly);
}

void CEdit::LimitText(int maxChars) {
  if (auto* l = LineEdit(Widget())) l->setMaxLength(maxChars > 0 ? maxChars : 32767);
}

bool CEdit::Copy() {
  if (auto* p = PlainEdit(Widget())) {
    if (!p->textCursor().hasSelection()) return false;
    p->copy();
    return true;
  }
  if (auto* l = LineEdit(Widget())) {
    if (!l->hasSelectedText()) return false;
    l->copy();
    return true;
  }
  return false;
}

void CEdit::Paste() {
  if (auto* p = PlainEdit(Widget())) {
    static_cast<DeviceEdit*>(p)->PastePlainText();
  } else if (auto* l = LineEdit(Widget())) {
    if (l->isReadOnly()) return;
    QString text = QGuiApplication::clipboard()->text();
    for (qsizetype i = 0; i < text.size(); ++i) {
      if (text[i] == u'\r' || text[i] == u'\n') {
        text.truncate(i);
        break;
      }
    }
    l->insert(text);
  }
}

void CEdit::TypeText(const std::wstring& text) {
  if (auto* p = PlainEdit(Widget())) {
    bool readOnly = p->isReadOnly();
    p->setReadOnly(false);
    p->insertPlainText(ToQString(text));
    p->setReadOnly(readOnly);
  } else if (auto* l = LineEdit(Widget())) {
    l->insert(ToQString(text));
  }
}

namespace {

// Remembers the line selected when a press begins: the device's list box
// tells its parent of every tap (LBN_SELCHANGE), also one on the line that
// was already selected, which changes no selection here.
class PressWatcher : public QObject {
 public:
  explicit PressWatcher(QListWidget* list) : QObject(list), list_(list) {}
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::MouseButtonPress) {
      QList<QListWidgetItem*> selected = list_->selectedItems();
      rowBefore = selected.isEmpty() ? -1 : list_->row(selected.first());
    }
    return QObject::eventFilter(watched, event);
  }
  int rowBefore = -1;

 private:
  QListWidget* list_;
};

// The device's list: remembers while a key is being handled, so that a list
// that chooses at every selection change can let the keyboard walk first.
class DeviceListWidget : public QListWidget {
 public:
  explicit DeviceListWidget(QWidget* parent, std::function<bool(QKeyEvent*)> onKey)
      : QListWidget(parent), onKey_(std::move(onKey)) {}
  bool inKey = false;

 protected:
  void keyPressEvent(QKeyEvent* event) override {
    if (onKey_ && onKey_(event)) return;
    inKey = true;
    QListWidget::keyPressEvent(event);
    inKey = false;
  }

 private:
  std::function<bool(QKeyEvent*)> onKey_;
};

}  // namespace

bool CListBox::Create(unsigned style, const CRect& rect, CWnd* parent, unsigned id) {
  if (IsWindow()) return false;
  auto* list = new DeviceListWidget(ParentWidget(parent), [this](QKeyEvent* event) {
    // Return on a list that chooses on Return is a tap on its selected line.
    bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if (!chooseOnReturn_ || !enter || (event->modifiers() & ~Qt::KeypadModifier) || GetCurSel() < 0) return false;
    event->accept();
    Notify(this, LBN_SELCHANGE);
    return true;
  });
  list->setGeometry(ToQRect(rect));
  SetDesignFont(list, DialogFont());
  sorted_ = (style & LBS_SORT) != 0;
  list->setSelectionMode(QAbstractItemView::SingleSelection);
  UseDeviceScrollBars(list);
  Attach(list, parent, id);
  QObject::connect(list, &QListWidget::itemSelectionChanged, [this, list] {
    if (settingText()) return;
    // The arrows and typed letters only move the selection of a list that
    // chooses on Return.
    if (chooseOnReturn_ && list->inKey) return;
    Notify(this, LBN_SELCHANGE);
  });
  QObject::connect(list, &QListWidget::itemDoubleClicked, [this] { Notify(this, LBN_DBLCLK); });
  auto* watcher = new PressWatcher(list);
  list->viewport()->installEventFilter(watcher);
  QObject::connect(list, &QListWidget::itemClicked, [this, list, watcher](QListWidgetItem* item) {
    if (item && list->row(item) == watcher->rowBefore) Notify(this, LBN_SELCHANGE);
  });
  if (style & WS_VISIBLE) list->show();
  return true;
}

namespace {
QListWidget* List(QWidget* w) { return qobject_cast<QListWidget*>(w); }
QComboBox* Combo(QWidget* w) { return qobject_cast<QComboBox*>(w); }
int g_listQuiet = 0;  // programmatic selection changes send no notification
}  // namespace

bool CListBox::settingText() const { return g_listQuiet > 0; }

int CListBox::AddString(const std::wstring& text) {
  QListWidget* list = List(Widget());
  if (!list) return -1;
  QString q = ToQString(text);
  int index = list->count();
  if (sorted_) {
    index = 0;
    while (index < list->count() && QString::compare(list->item(index)->text(), q, Qt::CaseInsensitive) <= 0) ++index;
  }
  ++g_listQuiet;
  list->insertItem(index, q);
  --g_listQuiet;
  FitNewLine(list, q);
  return index;
}

int CListBox::InsertString(int index, const std::wstring& text) {
  QListWidget* list = List(Widget());
  if (!list) return -1;
  if (index < 0 || index > list->count()) index = list->count();
  QString q = ToQString(text);
  ++g_listQuiet;
  list->insertItem(index, q);
  --g_listQuiet;
  FitNewLine(list, q);
  return index;
}

int CListBox::DeleteString(int index) {
  QListWidget* list = List(Widget());
  if (!list || index < 0 || index >= list->count()) return -1;
  ++g_listQuiet;
  delete list->takeItem(index);
  list->setCurrentRow(-1);
  list->clearSelection();
  --g_listQuiet;
  FitAllLines(list);
  return list->count();
}

void CListBox::ResetContent() {
  if (QListWidget* list = List(Widget())) {
    ++g_listQuiet;
    list->clear();
    // The scroll position would outlive the lines until the list is laid
    // out again, and lines added before that would open scrolled.
    list->verticalScrollBar()->setValue(0);
    --g_listQuiet;
    FitAllLines(list);
  }
}

int CListBox::GetTopIndex() const {
  QListWidget* list = List(Widget());
  if (!list || list->count() == 0) return 0;
  list->doItemsLayout();
  QModelIndex top = list->indexAt(QPoint(1, 1));
  return top.isValid() ? top.row() : 0;
}

void CListBox::SetTopIndex(int index) {
  QListWidget* list = List(Widget());
  if (!list || index < 0 || index >= list->count()) return;
  list->doItemsLayout();
  list->scrollToItem(list->item(index), QAbstractItemView::PositionAtTop);
}

int CListBox::GetCount() const {
  QListWidget* list = List(Widget());
  return list ? list->count() : 0;
}

int CListBox::GetCurSel() const {
  QListWidget* list = List(Widget());
  if (!list) return -1;
  QList<QListWidgetItem*> selected = list->selectedItems();
  return selected.isEmpty() ? -1 : list->row(selected.first());
}

int CListBox::SetCurSel(int index) {
  QListWidget* list = List(Widget());
  if (!list) return -1;
  ++g_listQuiet;
  if (index < 0 || index >= list->count()) {
    list->clearSelection();
    list->setCurrentRow(-1);
    index = -1;
  } else {
    list->setCurrentRow(index, QItemSelectionModel::ClearAndSelect);
  }
  --g_listQuiet;
  return index;
}

std::wstring CListBox::GetText(int index) const {
  QListWidget* list = List(Widget());
  if (!list || index < 0 || index >= list->count()) return {};
  return ToWString(list->item(index)->text());
}

bool CListBox::SetItemData(int index, long data) {
  QListWidget* list = List(Widget());
  if (!list || index < 0 || index >= list->count()) return false;
  list->item(index)->setData(Qt::UserRole, QVariant::fromValue(static_cast<qlonglong>(data)));
  return true;
}

long CListBox::GetItemData(int index) const {
  QListWidget* list = List(Widget());
  if (!list || index < 0 || index >= list->count()) return -1;
  return static_cast<long>(list->item(index)->data(Qt::UserRole).toLongLong());
}

void CListBox::ClickLine(int index, bool doubleClick) {
  SetCurSel(index);
  Notify(this, LBN_SELCHANGE);
  if (doubleClick) Notify(this, LBN_DBLCLK);
}

namespace {
// Tells a combo box's parent when its list closes (CBN_CLOSEUP), however it
// closes: a line chosen, Escape, a tap outside, ShowDropDown(false).
class CloseUpWatcher : public QObject {
 public:
  CloseUpWatcher(CComboBox* owner, QObject* parent) : QObject(parent), owner_(owner) {}
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Hide) Notify(owner_, CBN_CLOSEUP);
    return QObject::eventFilter(watched, event);
  }

 private:
  CComboBox* owner_;
};
}  // namespace

bool CComboBox::Create(unsigned style, const CRect& rect, CWnd* parent, unsigned id) {
  if (IsWindow()) return false;
  auto* combo = new QComboBox(ParentWidget(parent));
  combo->setEditable((style & 0x3) == CBS_DROPDOWN);
  SetDesignFont(combo, DialogFont());
  // The template's height includes the dropped-down list; the closed box is
  // one line high.
  QRect r = ToQRect(rect);
  r.setHeight(std::min(r.height(), 22));
  combo->setGeometry(r);
  sorted_ = (style & CBS_SORT) != 0;
  Attach(combo, parent, id);
  QObject::connect(combo, QOverload<int>::of(&QComboBox::activated), [this](int) { Notify(this, CBN_SELCHANGE); });
  if (QWidget* popup = combo->view()->parentWidget()) popup->installEventFilter(new CloseUpWatcher(this, combo));
  if (style & WS_VISIBLE) combo->show();
  return true;
}

int CComboBox::AddString(const std::wstring& text) {
  QComboBox* combo = Combo(Widget());
  if (!combo) return -1;
  QString q = ToQString(text);
  int index = combo->count();
  if (sorted_) {
    index = 0;
    while (index < combo->count() && QString::compare(combo->itemText(index), q, Qt::CaseInsensitive) <= 0) ++index;
  }
  combo->insertItem(index, q);
  if (!combo->isEditable() && combo->count() == 1) combo->setCurrentIndex(-1);
  FitNewLine(combo, q);
  return index;
}

void CComboBox::ResetContent() {
  if (QComboBox* combo = Combo(Widget())) {
    combo->clear();
    FitAllLines(combo);
  }
}

int CComboBox::GetCount() const {
  QComboBox* combo = Combo(Widget());
  return combo ? combo->count() : 0;
}

int CComboBox::GetCurSel() const {
  QComboBox* combo = Combo(Widget());
  return combo ? combo->currentIndex() : -1;
}

int CComboBox::SetCurSel(int index) {
  QComboBox* combo = Combo(Widget());
  if (!combo) return -1;
  if (index < 0 || index >= combo->count()) index = -1;
  combo->setCurrentIndex(index);
  return index;
}

std::wstring CComboBox::GetLBText(int index) const {
  QComboBox* combo = Combo(Widget());
  if (!combo || index < 0 || index >= combo->count()) return {};
  return ToWString(combo->itemText(index));
}

void CComboBox::ShowDropDown(bool show) {
  QComboBox* combo = Combo(Widget());
  if (!combo) return;
  if (show) combo->showPopup();
  else combo->hidePopup();
}

bool CComboBox::GetDroppedState() const {
  QComboBox* combo = Combo(Widget());
  return combo && combo->view() && combo->view()->isVisible();
}

void CComboBox::ChooseLine(int index) {
  if (SetCurSel(index) >= 0) Notify(this, CBN_SELCHANGE);
}

void BuildTemplateControls(CWnd* host, const DlgTemplate& tmpl, std::vector<std::unique_ptr<CWnd>>& controls) {
  QButtonGroup* group = nullptr;
  for (const DlgItemTemplate& item : tmpl.items) {
    CRect rect(DialogUnitsToPixelsX(item.x), DialogUnitsToPixelsY(item.y), DialogUnitsToPixelsX(item.x + item.cx),
               DialogUnitsToPixelsY(item.y + item.cy));
    unsigned style = item.style | WS_CHILD | WS_VISIBLE;
    unsigned id = item.id < 0 ? 0xFFFF : static_cast<unsigned>(item.id);
    std::unique_ptr<CWnd> control;
    switch (item.kind) {
      case CtlKind::Static: {
        auto c = std::make_unique<CStatic>();
        c->Create(item.text, style, rect, host, id);
        control = std::move(c);
        break;
      }
      case CtlKind::Edit: {
        auto c = std::make_unique<CEdit>();
        c->Create(style, rect, host, id);
        c->SetWindowText(item.text);
        control = std::move(c);
        break;
      }
      case CtlKind::ListBox: {
        auto c = std::make_unique<CListBox>();
        c->Create(style, rect, host, id);
        control = std::move(c);
        break;
      }
      case CtlKind::ComboBox: {
        auto c = std::make_unique<CComboBox>();
        c->Create(style, rect, host, id);
        for (const std::wstring& line : item.items) c->AddString(line);
        control = std::move(c);
        break;
      }
      default: {
        auto c = std::make_unique<CButton>();
        c->Create(item.kind, item.text, style, rect, host, id);
        if (item.kind == CtlKind::RadioButton) {
          // A radio group starts at a WS_GROUP button and runs to the next.
          if (!group || (item.style & WS_GROUP)) group = new QButtonGroup(host->Widget());
          group->addButton(static_cast<QAbstractButton*>(c->Widget()));
        }
        control = std::move(c);
        break;
      }
    }
    if (item.kind != CtlKind::RadioButton) group = nullptr;
    FitTextWidth(control.get());
    controls.push_back(std::move(control));
  }
}

bool GetScrollBarLook(CWnd* control, ScrollBarLook* look) {
  auto* area = control ? qobject_cast<QAbstractScrollArea*>(control->Widget()) : nullptr;
  QScrollBar* bar = area ? area->verticalScrollBar() : nullptr;
  if (!bar || !bar->isVisible() || !look) return false;
  QStyleOptionSlider option;
  option.initFrom(bar);
  option.orientation = Qt::Vertical;
  option.minimum = bar->minimum();
  option.maximum = bar->maximum();
  option.sliderPosition = bar->sliderPosition();
  option.sliderValue = bar->value();
  option.pageStep = bar->pageStep();
  option.singleStep = bar->singleStep();
  option.upsideDown = bar->invertedAppearance();
  option.subControls = QStyle::SC_All;
  QStyle* style = bar->style();
  QRect groove = style->subControlRect(QStyle::CC_ScrollBar, &option, QStyle::SC_ScrollBarGroove, bar);
  QRect thumb = style->subControlRect(QStyle::CC_ScrollBar, &option, QStyle::SC_ScrollBarSlider, bar);
  QImage picture(bar->size(), QImage::Format_RGB32);
  picture.fill(Qt::black);
  bar->render(&picture);
  // Down the middle of the bar, inside the thumb's edges and outside them.
  int x = bar->width() / 2;
  long thumbSum = 0, trackSum = 0;
  int thumbCount = 0, trackCount = 0;
  for (int y = groove.top(); y <= groove.bottom(); ++y) {
    int grey = qGray(picture.pixel(x, y));
    if (y > thumb.top() + 1 && y < thumb.bottom() - 1) {
      thumbSum += grey;
      ++thumbCount;
    } else if (y < thumb.top() - 1 || y > thumb.bottom() + 1) {
      trackSum += grey;
      ++trackCount;
    }
  }
  look->trackTop = groove.top() - groove.top();
  look->trackBottom = groove.bottom() - groove.top();
  look->thumbTop = thumb.top() - groove.top();
  look->thumbBottom = thumb.bottom() - groove.top();
  look->thumbBrightness = thumbCount ? static_cast<int>(thumbSum / thumbCount) : -1;
  look->trackBrightness = trackCount ? static_cast<int>(trackSum / trackCount) : -1;
  return true;
}
