// CWnd on a Qt widget: the bridge that turns Qt's events into handlers.
#include "platform/qt/wnd.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QResizeEvent>
#include <QTimer>
#include <QTimerEvent>
#include <QVariant>
#include <QWheelEvent>
#include <algorithm>

#include "platform/codepage.h"
#include "platform/qt/control_text.h"
#include "platform/qt/controls.h"
#include "platform/qt/gdi.h"
#include "platform/qt/qt_private.h"

// Ties each CWnd object to one Qt widget through a bridge object, which filters the widget's
// events, receives posted commands and owns the timers. Attach makes the tie and Detach undoes it;
// once the widget is gone, m_widget is null and most calls here do nothing. Keys, taps, focus
// changes and closing reach the virtual handlers from eventFilter, while painting comes from
// PlatformWindow. Commands run either at once or through Qt's event queue, and both ways end in
// OnCmdMsg. The counter below is above zero while a widget is being deleted, which keeps handlers
// from running on half-destroyed windows.
int g_windowTeardown = 0;

namespace {
const char* const kWndProperty = "vellicor.cwnd";
int g_focusEventDepth = 0;  // inside a focus change, focus moves are posted
}

int& CommandEvent::Pending() {
  static int pending = 0;
  return pending;
}

int PendingPostedCommands() { return CommandEvent::Pending(); }

// The type is registered once, on the first call, so the sender and WndBridge::event compare the
// same number.
QEvent::Type CommandEvent::EventType() {
  static const QEvent::Type type = static_cast<QEvent::Type>(QEvent::registerEventType());
  return type;
}

// Gives 0 for a key with no code here. The function keys are consecutive in both numberings, so F3
// becomes 112 + 2 = 114.
unsigned VirtualKeyFromQt(int key) {
  switch (key) {
    case Qt::Key_Backspace: return VK_BACK;
    case Qt::Key_Tab: return VK_TAB;
    case Qt::Key_Return:
    case Qt::Key_Enter: return VK_RETURN;
    case Qt::Key_Escape: return VK_ESCAPE;
    case Qt::Key_PageUp: return VK_PRIOR;
    case Qt::Key_PageDown: return VK_NEXT;
    case Qt::Key_End: return VK_END;
    case Qt::Key_Home: return VK_HOME;
    case Qt::Key_Left: return VK_LEFT;
    case Qt::Key_Up: return VK_UP;
    case Qt::Key_Right: return VK_RIGHT;
    case Qt::Key_Down: return VK_DOWN;
    case Qt::Key_Insert: return VK_INSERT;
    case Qt::Key_Delete: return VK_DELETE;
    default: break;
  }
  if (key >= Qt::Key_F1 && key <= Qt::Key_F24) return VK_F1 + static_cast<unsigned>(key - Qt::Key_F1);
  return 0;
}

// Gives 0 unless Qt marks the key as a keypad key: keypad 5 becomes 0x60 + 5 = 0x65. Keypad arrows
// and Enter also give 0, and eventFilter then treats them as the ordinary keys.
unsigned NumericPadKeyFromQt(int key, Qt::KeyboardModifiers modifiers) {
  if (!(modifiers & Qt::KeypadModifier)) return 0;
  if (key >= Qt::Key_0 && key <= Qt::Key_9) return VK_NUMPAD0 + static_cast<unsigned>(key - Qt::Key_0);
  switch (key) {
    case Qt::Key_Asterisk: return VK_MULTIPLY;
    case Qt::Key_Plus: return VK_ADD;
    case Qt::Key_Minus: return VK_SUBTRACT;
    case Qt::Key_Period:
    case Qt::Key_Comma: return VK_DECIMAL;
    case Qt::Key_Slash: return VK_DIVIDE;
    default: return 0;
  }
}

// Returning true ends the event here; returning false lets the widget handle it as well.
bool WndBridge::eventFilter(QObject* watched, QEvent* event) {
  if (g_windowTeardown > 0 || watched != wnd_->m_widget) return false;
  switch (event->type()) {
    case QEvent::Resize: {
      auto* e = static_cast<QResizeEvent*>(event);
      // The kept drawings were made for the old size, so they go before OnSize runs. An event with
      // an unchanged size keeps them.
      if (wnd_->m_backBuffer && wnd_->m_backBuffer->size != e->size()) {
        wnd_->m_backBuffer.reset();
      }
      wnd_->OnSize(e->size().width(), e->size().height());
      return false;
    }
    case QEvent::KeyPress: {
      if (!wnd_->m_wantsKeys) return false;
      auto* e = static_cast<QKeyEvent*>(event);
      // Shift is not in this mask, so capitals and shifted signs still arrive as characters.
      // Chords with the other modifiers are left to Qt.
      if (e->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) return false;
      // A key reaches the window once: a text key as its character, any
      // other key as its virtual-key code. The numeric pad's keys are keys
      // of their own (NumPad1 is not "1"), as on the device.
      if (unsigned pad = NumericPadKeyFromQt(e->key(), e->modifiers())) {
        // The keypad is tested before the text because keypad 1 also carries the text "1" and
        // would otherwise end up in OnChar.
        wnd_->OnKeyDown(pad);
        return true;
      }
      QString text = e->text();
      if (!text.isEmpty() && text[0].isPrint()) {
        // A printable character that yields no positive byte is swallowed without a call. Return
        // and Backspace carry control characters, which are not printable, so they go on to the
        // virtual-key path below.
        int byte = UnicodeToCp1252(text[0].unicode());
        if (byte > 0) wnd_->OnChar(static_cast<unsigned>(byte));
        return true;
      }
      unsigned vk = VirtualKeyFromQt(e->key());
      if (vk == VK_F1) return false;  // help goes to the top-level window
      // Shift+Tab arrives as Key_Backtab, which has no virtual-key code here, so it is tested by
      // its Qt key.
      if (wnd_->m_dialogKeysPass && (vk == VK_TAB || vk == VK_ESCAPE || e->key() == Qt::Key_Backtab)) return false;
      if (vk) wnd_->OnKeyDown(vk);
      return true;
    }
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease: {
      if (!wnd_->m_wantsInput) return false;
      auto* e = static_cast<QMouseEvent*>(event);
      if (e->button() != Qt::LeftButton) return false;
      CPoint p(e->position().toPoint().x(), e->position().toPoint().y());
      if (event->type() == QEvent::MouseButtonPress) {
        wnd_->m_widget->setFocus(Qt::MouseFocusReason);
        wnd_->OnLButtonDown(p);
      } else {
        wnd_->OnLButtonUp(p);
      }
      return true;
    }
    case QEvent::FocusIn:
      // While the depth is above zero, a SetFocus call made by the handler is put off until Qt has
      // finished the current focus change.
      ++g_focusEventDepth;
      wnd_->OnSetFocus();
      --g_focusEventDepth;
      return false;
    case QEvent::FocusOut: {
      // Qt has already recorded the new focus widget by now. It is null when the focus leaves the
      // application, and the handler then gets nullptr.
      QWidget* next = QApplication::focusWidget();
      ++g_focusEventDepth;
      wnd_->OnKillFocus(next ? CWnd::FromWidget(next) : nullptr);
      --g_focusEventDepth;
      return false;
    }
    case QEvent::Close:
      // Both steps are needed: ignore() tells Qt to keep the window open, and returning true stops
      // the widget's own close handler from accepting the event again.
      if (!wnd_->OnClose()) {
        event->ignore();
        return true;
      }
      return false;
    default:
      return false;
  }
}

// A command that arrives during a teardown is dropped but still counts as handled.
bool WndBridge::event(QEvent* event) {
  if (event->type() == CommandEvent::EventType()) {
    auto* e = static_cast<CommandEvent*>(event);
    if (g_windowTeardown == 0) wnd_->OnCmdMsg(e->id, e->code, nullptr);
    return true;
  }
  return QObject::event(event);
}

// Looks up the window's own id from Qt's. The return straight after OnTimer matters: the handler
// may set or kill timers, which changes the map this loop walks.
void WndBridge::timerEvent(QTimerEvent* event) {
  if (g_windowTeardown > 0) return;
  for (const auto& [id, qtId] : wnd_->m_timers) {
    if (qtId == event->timerId()) {
      wnd_->OnTimer(id);
      return;
    }
  }
}

// Paints in layers: the base colour, then the kept drawings in the order they were recorded, then
// whatever OnPaint draws on top.
void PlatformWindow::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.fillRect(rect(), palette().color(QPalette::Base));
  if (wnd_->m_backBuffer) {
    for (const QPicture& drawing : wnd_->m_backBuffer->drawings) painter.drawPicture(0, 0, drawing);
  }
  if (g_windowTeardown == 0) {
    CPaintDC dc(&painter);
    wnd_->OnPaint(dc);
  }
}

CWnd::CWnd() : m_bridge(std::make_unique<WndBridge>(this)) {}

// Children lose their parent link first, since their objects may outlive this one. Detach comes
// before the delete so that the dying widget no longer calls back into this object. Qt deletes the
// child widgets along with it, and each child's destroyed handler then clears its own m_widget.
CWnd::~CWnd() {
  if (m_parent) m_parent->RemoveChild(this);
  for (CWnd* child : m_children) child->m_parent = nullptr;
  if (m_widget) {
    QWidget* w = m_widget;
    Detach();
    ++g_windowTeardown;
    delete w;
    --g_windowTeardown;
  }
}

// The property lets FromWidget find this object again. The destroyed handler covers a widget
// deleted by Qt, for example with its parent; the bridge is its context, so the connection ends
// with the bridge.
void CWnd::Attach(QWidget* widget, CWnd* parent, unsigned id) {
  m_widget = widget;
  m_id = id;
  widget->setProperty(kWndProperty, QVariant::fromValue(reinterpret_cast<quintptr>(this)));
  widget->installEventFilter(m_bridge.get());
  QObject::connect(widget, &QObject::destroyed, m_bridge.get(), [this] {
    m_widget = nullptr;
    m_timers.clear();
    m_backBuffer.reset();
  });
  if (parent) parent->AddChild(this);
}

// The timers belong to the bridge, which outlives the widget, so they must be stopped here by
// hand. Links to parent and children stay as they are.
void CWnd::Detach() {
  if (!m_widget) return;
  m_widget->removeEventFilter(m_bridge.get());
  m_widget->setProperty(kWndProperty, QVariant());
  QObject::disconnect(m_widget, nullptr, m_bridge.get(), nullptr);
  for (const auto& timer : m_timers) m_bridge->killTimer(timer.second);
  m_timers.clear();
  m_widget = nullptr;
}

// A child has one parent at a time and is listed once; adding it again keeps its place in the
// order.
void CWnd::AddChild(CWnd* child) {
  if (child->m_parent && child->m_parent != this) child->m_parent->RemoveChild(child);
  child->m_parent = this;
  if (std::find(m_children.begin(), m_children.end(), child) == m_children.end()) m_children.push_back(child);
}

void CWnd::RemoveChild(CWnd* child) {
  m_children.erase(std::remove(m_children.begin(), m_children.end(), child), m_children.end());
}

void CWnd::SetParent(CWnd* parent) {
  if (!m_widget || !parent || !parent->m_widget || parent == m_parent) return;
  // Qt hides a widget when its parent changes, so state and place are saved first. isHidden is the
  // widget's own state, whereas isVisible would also be false under a hidden parent.
  const bool hidden = m_widget->isHidden();
  const QRect place = m_widget->geometry();
  m_widget->setParent(parent->m_widget);
  m_widget->setGeometry(place);
  if (!hidden) m_widget->show();
  parent->AddChild(this);
}

// Climbs from the widget to the nearest ancestor tied to a CWnd, so a widget inside a composite
// control gives the control's window.
CWnd* CWnd::FromWidget(QWidget* widget) {
  for (QWidget* w = widget; w; w = w->parentWidget()) {
    QVariant v = w->property(kWndProperty);
    if (v.isValid()) return reinterpret_cast<CWnd*>(v.value<quintptr>());
  }
  return nullptr;
}

// Fails when this object already has a widget or the given parent has none; a null parent makes a
// top-level window. Of the style bits, only WS_VISIBLE is read here.
bool CWnd::Create(CWnd* parent, const CRect& rect, unsigned id, unsigned style) {
  if (m_widget) return false;
  QWidget* parentWidget = parent ? parent->m_widget : nullptr;
  if (parent && !parentWidget) return false;
  auto* w = new PlatformWindow(this, parentWidget);
  w->setFocusPolicy(Qt::StrongFocus);
  w->setAutoFillBackground(false);
  w->setGeometry(ToQRect(rect));
  Attach(w, parent, id);
  SetWantsInput(true);
  if (style & WS_VISIBLE) w->show();
  return true;
}

// The object keeps its id and its place in the parent's list, so GetDlgItem still finds it, and
// Create can give it a new widget.
void CWnd::DestroyWindow() {
  if (!m_widget) return;
  QWidget* w = m_widget;
  ++g_windowTeardown;
  Detach();
  delete w;
  --g_windowTeardown;
}

// Asking for keys without input turns both off. The focus policy is only raised from NoFocus and
// is not lowered again when input is no longer wanted.
void CWnd::SetWantsInput(bool wants, bool keys) {
  m_wantsInput = wants;
  m_wantsKeys = wants && keys;
  if (m_widget && m_wantsKeys && m_widget->focusPolicy() == Qt::NoFocus) m_widget->setFocusPolicy(Qt::StrongFocus);
}

// Direct children are tried before deeper ones, so a direct child wins over a grandchild with the
// same id.
CWnd* CWnd::GetDlgItem(unsigned id) const {
  for (CWnd* child : m_children) {
    if (child->m_id == id) return child;
  }
  for (CWnd* child : m_children) {
    if (CWnd* found = child->GetDlgItem(id)) return found;
  }
  return nullptr;
}

// An edit control comes first because it keeps its own copy of the text, which GetWindowText
// returns. A combo box that is not editable ignores the call.
void CWnd::SetWindowText(const std::wstring& text) {
  if (!m_widget) return;
  if (auto* edit = dynamic_cast<CEdit*>(this)) {
    edit->SetDeviceText(text);
    return;
  }
  QString q = ToQString(text);
  if (auto* b = qobject_cast<QAbstractButton*>(m_widget)) b->setText(q);
  else if (auto* l = qobject_cast<QLabel*>(m_widget)) l->setText(q);
  else if (auto* c = qobject_cast<QComboBox*>(m_widget)) {
    if (c->isEditable()) c->setEditText(q);
  } else m_widget->setWindowTitle(q);
  if (qobject_cast<QAbstractButton*>(m_widget) || qobject_cast<QLabel*>(m_widget)) FitTextWidth(this);
}

std::wstring CWnd::GetWindowText() const {
  if (!m_widget) return {};
  if (auto* edit = dynamic_cast<const CEdit*>(this)) return edit->text_;
  if (auto* b = qobject_cast<QAbstractButton*>(m_widget)) return ToWString(b->text());
  if (auto* l = qobject_cast<QLabel*>(m_widget)) return ToWString(l->text());
  if (auto* c = qobject_cast<QComboBox*>(m_widget)) return ToWString(c->currentText());
  return ToWString(m_widget->windowTitle());
}

void CWnd::ShowWindow(int command) {
  if (m_widget) m_widget->setVisible(command != SW_HIDE);
}

bool CWnd::IsWindowVisible() const { return m_widget && m_widget->isVisible(); }

void CWnd::EnableWindow(bool enable) {
  if (m_widget) m_widget->setEnabled(enable);
}

bool CWnd::IsWindowEnabled() const { return m_widget && m_widget->isEnabled(); }

void CWnd::MoveWindow(int x, int y, int width, int height, bool repaint) {
  if (!m_widget) return;
  m_widget->setGeometry(x, y, std::max(0, width), std::max(0, height));
  if (repaint) m_widget->update();
}

CRect CWnd::GetWindowRect() const { return m_widget ? ToCRect(m_widget->geometry()) : CRect(); }

CRect CWnd::GetClientRect() const {
  if (!m_widget) return {};
  return CRect(0, 0, m_widget->width(), m_widget->height());
}

void CWnd::SetFocus() {
  if (!m_widget) return;
  if (g_focusEventDepth > 0) {
    QWidget* w = m_widget;
    // The widget is the timer's context, so the call is dropped if the widget is deleted first.
    QTimer::singleShot(0, w, [w] { w->setFocus(Qt::OtherFocusReason); });
    return;
  }
  m_widget->setFocus(Qt::OtherFocusReason);
}

bool CWnd::HasFocus() const { return m_widget && m_widget->hasFocus(); }

void CWnd::Invalidate() {
  if (m_widget) m_widget->update();
}

void CWnd::UpdateWindow() {
  if (m_widget) m_widget->repaint();
}

void CWnd::SetFont(const CFont* font, bool redraw) {
  if (!m_widget || !font || !font->Font()) return;
  SetDesignFont(m_widget, *font->Font());
  FitTextWidth(this);
  if (redraw) m_widget->update();
}

// Returns the id, or 0 when there is no window or Qt cannot start the timer. The old timer is
// killed first, or it would go on running with no id leading to it.
unsigned CWnd::SetTimer(unsigned id, unsigned milliseconds) {
  if (!m_widget) return 0;
  KillTimer(id);
  int qtId = m_bridge->startTimer(static_cast<int>(milliseconds));
  if (qtId == 0) return 0;
  m_timers[id] = qtId;
  return id;
}

bool CWnd::KillTimer(unsigned id) {
  auto it = m_timers.find(id);
  if (it == m_timers.end()) return false;
  m_bridge->killTimer(it->second);
  m_timers.erase(it);
  return true;
}

namespace {
CommandObserver& Observer() {
  static CommandObserver observer;
  return observer;
}
}  // namespace

CommandObserver SetCommandObserver(CommandObserver observer) {
  CommandObserver old = std::move(Observer());
  Observer() = std::move(observer);
  return old;
}

// Qt owns the posted event and discards it if the bridge is deleted first. The bridge belongs to
// the object, not the widget, so a command posted before DestroyWindow can still arrive.
void CWnd::PostCommand(unsigned id, unsigned code) {
  if (Observer()) Observer()(this, id, true);
  QCoreApplication::postEvent(m_bridge.get(), new CommandEvent(id, code));
}

bool CWnd::SendCommand(unsigned id, unsigned code) {
  if (Observer()) Observer()(this, id, false);
  return OnCmdMsg(id, code, nullptr);
}

bool CWnd::OnCmdMsg(unsigned id, unsigned code, CCmdUI* ui) {
  if (ui) return OnUpdateCommand(ui);
  return OnCommand(id, code);
}

// Asks the window around the widget, then its parents, stopping at the first that takes the turn.
// A zero delta is not offered to them.
bool DeliverWheel(QWidget* widget, int delta) {
  if (g_windowTeardown > 0 || delta == 0) return false;
  for (CWnd* wnd = CWnd::FromWidget(widget); wnd; wnd = wnd->GetParent()) {
    if (wnd->OnMouseWheel(delta)) return true;
  }
  return false;
}

void SendMouseWheel(CWnd* wnd, int delta) {
  if (!wnd || !wnd->Widget()) return;
  QWidget* w = wnd->Widget();
  QPoint middle = w->rect().center();
  QWidget* target = w->childAt(middle);
  if (!target) target = w;
  // The event needs the point in the target's own coordinates. For a 240 by 320 window the middle
  // is (119, 159); a child placed at (100, 100) gets (19, 59).
  QPointF local = target->mapFrom(w, middle);
  QPointF global = w->mapToGlobal(QPointF(middle));
  QWheelEvent event(local, global, QPoint(), QPoint(0, delta), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase,
                    false);
  QApplication::sendEvent(target, &event);
}

void SendTap(CWnd* wnd, CPoint point, bool press) {
  if (!wnd || !wnd->Widget()) return;
  QWidget* w = wnd->Widget();
  QPoint at(point.x, point.y);
  QWidget* target = w->childAt(at);
  if (!target) target = w;
  QPointF local = target->mapFrom(w, QPointF(at));
  QPointF global = w->mapToGlobal(QPointF(at));
  // The last button argument is the state after the event: left held on a press, none on a
  // release.
  QMouseEvent event(press ? QEvent::MouseButtonPress : QEvent::MouseButtonRelease, local, global, Qt::LeftButton,
                    press ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
  QApplication::sendEvent(target, &event);
}

bool CWnd::HasBackBuffer() const { return m_backBuffer != nullptr; }

void CWnd::DiscardBackBuffer() {
  if (!m_backBuffer) return;
  m_backBuffer.reset();
  Invalidate();
}
