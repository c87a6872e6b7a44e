// The scaled device screen: a graphics view holding the main frame's widget.
// Qt embeds every window opened over an embedded widget (sheets, message
// boxes, menus, lists) into the same scene, so one transform scales them all
// and maps the pointer back; the widgets themselves stay in device pixels.
#include "platform/qt/screen.h"

#include <QApplication>
#include <QCloseEvent>
#include <QGraphicsProxyWidget>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QPointer>
#include <QScreen>
#include <QSettings>
#include <QTimer>
#include <QToolButton>
#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/qt/qt_private.h"

namespace {

constexpr double kDefaultScale = 2.0;
// Room the desktop keeps around a window (title bar, borders).
constexpr int kFrameAllowanceX = 16;
constexpr int kFrameAllowanceY = 64;
const char* const kSettingsWidth = "window/width";
const char* const kSettingsHeight = "window/height";

QSettings& DesktopSettings() {
  static QSettings settings(QStringLiteral("Vellicor"), QStringLiteral("vellicor"));
  return settings;
}

class ScreenView;
void FocusTopWindow();

struct ScreenState {
  bool use = false;
  double startScale = 0;
  bool remember = false;
  QPointer<ScreenView> view;
  QPointer<QWidget> frame;
  // Windows shown over the frame, oldest first.
  std::vector<QPointer<QWidget>> windows;
  qreal nextZ = 1;
};

ScreenState& State() {
  static ScreenState state;
  return state;
}

class ScreenView : public QGraphicsView {
 public:
  explicit ScreenView(QGraphicsScene* scene) : QGraphicsView(scene) {
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setFrameShape(QFrame::NoFrame);
    setAlignment(Qt::AlignCenter);
    setBackgroundBrush(palette().color(QPalette::Window));
    setRenderHints(QPainter::TextAntialiasing | QPainter::SmoothPixmapTransform);
    setMinimumSize(kScreenWidth / 2, kScreenHeight / 2);
    setAttribute(Qt::WA_DeleteOnClose, false);
  }

  double Factor() const { return factor_; }

 protected:
  void resizeEvent(QResizeEvent* event) override {
    QGraphicsView::resizeEvent(event);
    factor_ = FitScreenScale(width(), height());
    setTransform(QTransform::fromScale(factor_, factor_));
    centerOn(kScreenWidth / 2.0, kScreenHeight / 2.0);
    if (State().remember) {
      DesktopSettings().setValue(kSettingsWidth, width());
      DesktopSettings().setValue(kSettingsHeight, height());
    }
  }

  // Closing the window closes what it shows on top: a sheet or a message
  // box by its own rules, else the frame, which ends the reader.
  void closeEvent(QCloseEvent* event) override;

  // The window coming to the front gives the keys to what it shows on top
  // (a sheet opened while the window was in the back has none yet).
  bool event(QEvent* event) override {
    bool result = QGraphicsView::event(event);
    if (event->type() == QEvent::WindowActivate) QTimer::singleShot(0, this, [] { FocusTopWindow(); });
    return result;
  }

 private:
  double factor_ = 1;
};

// The size the window starts at, within the desktop's available area.
QSize StartSize(QScreen* screen) {
  ScreenState& s = State();
  QRect area = screen ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
  int maxWidth = std::max(kScreenWidth / 2, area.width() - kFrameAllowanceX);
  int maxHeight = std::max(kScreenHeight / 2, area.height() - kFrameAllowanceY);
  QSize size;
  if (s.startScale > 0) {
    size = QSize(static_cast<int>(std::lround(kScreenWidth * s.startScale)),
                 static_cast<int>(std::lround(kScreenHeight * s.startScale)));
  } else {
    QVariant w = DesktopSettings().value(kSettingsWidth), h = DesktopSettings().value(kSettingsHeight);
    if (w.isValid() && h.isValid() && w.toInt() > 0 && h.toInt() > 0) size = QSize(w.toInt(), h.toInt());
    else size = QSize(static_cast<int>(kScreenWidth * kDefaultScale), static_cast<int>(kScreenHeight * kDefaultScale));
  }
  if (size.width() <= maxWidth && size.height() <= maxHeight) return size;
  if (s.startScale > 0) {
    // Too large a factor: the largest that fits, proportions kept.
    double fit = FitScreenScale(maxWidth, maxHeight);
    return QSize(static_cast<int>(std::floor(kScreenWidth * fit)), static_cast<int>(std::floor(kScreenHeight * fit)));
  }
  return size.boundedTo(QSize(maxWidth, maxHeight));
}

// Places a window shown over the frame: a full screen (a sheet) covers the
// device screen, anything smaller is centred on it, and one larger than the
// screen (a message box sizes itself for the desktop) is drawn smaller to
// fit; a modal one holds the input until it closes.
void PlaceEmbeddedWindow(QWidget* window) {
  QGraphicsProxyWidget* proxy = window->graphicsProxyWidget();
  if (!proxy) return;
  QRectF frame = proxy->windowFrameRect();  // with its title bar, if any
  if (frame.isEmpty()) return;
  double scale = std::min({1.0, kScreenWidth / frame.width(), kScreenHeight / frame.height()});
  if (proxy->scale() != scale) proxy->setScale(scale);
  QSizeF size = frame.size() * scale;
  QPointF target(std::max(0.0, (kScreenWidth - size.width()) / 2), std::max(0.0, (kScreenHeight - size.height()) / 2));
  QPointF scenePos = target - frame.topLeft() * scale;
  QPointF at = proxy->parentItem() ? proxy->parentItem()->mapFromScene(scenePos) : scenePos;
  if (proxy->pos() != at) proxy->setPos(at);
  proxy->setZValue(State().nextZ++);
  if (proxy->windowTitle() != window->windowTitle()) proxy->setWindowTitle(window->windowTitle());
  if (window->isModal() || window->testAttribute(Qt::WA_ShowModal)) {
    proxy->setFlag(QGraphicsItem::ItemIsPanel);
    proxy->setPanelModality(QGraphicsItem::SceneModal);
  }
  if (proxy->scene()) {
    proxy->scene()->setActivePanel(proxy);
    proxy->setFocus(Qt::ActiveWindowFocusReason);
  }
}

// Keeps a popup (a menu, a list) on the device screen: a command bar's menu
// that would run off the bottom opens above its button, as on the device;
// anything else is moved in from the edges; one taller or wider than the
// screen (a script's long menu) is drawn smaller to fit, so that every item
// can be reached.
void PlacePopup(QWidget* popup) {
  QGraphicsProxyWidget* proxy = popup->graphicsProxyWidget();
  if (!proxy) return;
  QSizeF size = proxy->size();
  if (!size.isEmpty()) {
    double fit = std::min({1.0, kScreenWidth / size.width(), kScreenHeight / size.height()});
    if (proxy->scale() != fit) proxy->setScale(fit);
  }
  QRectF shown = proxy->sceneBoundingRect();
  QPointF at = shown.topLeft();
  if (auto* button = qobject_cast<QToolButton*>(popup->parentWidget())) {
    QWidget* top = button->window();
    QGraphicsProxyWidget* topProxy = top->graphicsProxyWidget();
    if (topProxy && shown.bottom() > kScreenHeight) {
      at.setY(topProxy->mapToScene(QPointF(button->mapTo(top, QPoint(0, 0)))).y() - shown.height());
    }
  }
  at.setX(std::clamp(at.x(), 0.0, std::max(0.0, kScreenWidth - shown.width())));
  at.setY(std::clamp(at.y(), 0.0, std::max(0.0, kScreenHeight - shown.height())));
  if (at == shown.topLeft()) return;
  proxy->setPos(proxy->parentItem() ? proxy->parentItem()->mapFromScene(at) : at);
}

QWidget* TopShownWindow() {
  ScreenState& s = State();
  for (auto it = s.windows.rbegin(); it != s.windows.rend(); ++it) {
    if (*it && (*it)->isVisible()) return *it;
  }
  return s.frame;
}

void FocusTopWindow() {
  QWidget* top = TopShownWindow();
  if (!top || !top->isVisible()) return;
  QGraphicsProxyWidget* proxy = top->graphicsProxyWidget();
  if (!proxy || !proxy->scene()) return;
  if (proxy->isPanel()) proxy->scene()->setActivePanel(proxy);
  QWidget* inner = top->focusWidget();
  if (inner) inner->setFocus(Qt::ActiveWindowFocusReason);
  else proxy->setFocus(Qt::ActiveWindowFocusReason);
}

void ScreenView::closeEvent(QCloseEvent* event) {
  QWidget* top = TopShownWindow();
  if (!top) return;
  QCloseEvent close;
  QApplication::sendEvent(top, &close);
  if (top == State().frame && close.isAccepted()) event->accept();
  else event->ignore();
}

// Watches windows opened over the embedded frame.
class EmbedFilter : public QObject {
 public:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() != QEvent::Show && event->type() != QEvent::Hide) return false;
    if (!watched->isWidgetType()) return false;
    auto* w = static_cast<QWidget*>(watched);
    ScreenState& s = State();
    if (!w->isWindow() || w == s.frame || !s.frame) return false;
    Qt::WindowType type = w->windowType();
    if (type == Qt::ToolTip) return false;
    if (type == Qt::Popup) {
      if (event->type() == QEvent::Show) {
        PlacePopup(w);
        QPointer<QWidget> later(w);
        QTimer::singleShot(0, w, [later] {
          if (later && later->isVisible()) PlacePopup(later);
        });
      }
      return false;
    }
    auto& list = s.windows;
    list.erase(std::remove_if(list.begin(), list.end(), [w](const QPointer<QWidget>& p) { return !p || p == w; }),
               list.end());
    if (event->type() == QEvent::Hide) {
      // The window below takes the keys again.
      QTimer::singleShot(0, [] { FocusTopWindow(); });
      return false;
    }
    if (!w->graphicsProxyWidget() && !QWidgetInFrame(w)) return false;
    list.emplace_back(w);
    PlaceEmbeddedWindow(w);
    // Dialogs set their own place while showing: settle once they have.
    QPointer<QWidget> later(w);
    QTimer::singleShot(0, w, [later] {
      if (later && later->isVisible()) PlaceEmbeddedWindow(later);
    });
    return false;
  }

 private:
  static bool QWidgetInFrame(QWidget* w) {
    for (QWidget* p = w->parentWidget(); p; p = p->parentWidget()) {
      if (p == State().frame) return true;
    }
    return false;
  }
};

}  // namespace

void UseScaledScreen(double scale, bool rememberSize) {
  ScreenState& s = State();
  s.use = true;
  s.startScale = scale > 0 ? scale : 0;
  s.remember = rememberSize;
}

bool ScaledScreenInUse() { return State().use; }

void EndScaledScreen() {
  ScreenState& s = State();
  s.use = false;
  s.startScale = 0;
  s.remember = false;
}

QWidget* ScreenWindow() { return State().view; }

double ScreenScale() { return State().view ? State().view->Factor() : 1.0; }

double FitScreenScale(int width, int height) {
  double f = std::min(width / static_cast<double>(kScreenWidth), height / static_cast<double>(kScreenHeight));
  return f > 0 ? f : 1.0;
}

bool GetScreenWindowSize(int* width, int* height) {
  ScreenView* view = State().view;
  if (!view) return false;
  if (width) *width = view->width();
  if (height) *height = view->height();
  return true;
}

void ResizeScreenWindow(int width, int height) {
  if (ScreenView* view = State().view) view->resize(width, height);
}

bool EmbedFrameWidget(QWidget* frame) {
  ScreenState& s = State();
  if (!s.use || s.view || !frame) return false;
  static bool filterInstalled = false;
  if (!filterInstalled) {
    qApp->installEventFilter(new EmbedFilter);
    filterInstalled = true;
  }
  auto* scene = new QGraphicsScene;
  scene->setSceneRect(0, 0, kScreenWidth, kScreenHeight);
  auto* view = new ScreenView(scene);
  scene->setParent(view);
  QGraphicsProxyWidget* proxy = scene->addWidget(frame);
  proxy->setPos(0, 0);
  s.view = view;
  s.frame = frame;
  s.windows.clear();
  view->setWindowTitle(frame->windowTitle());
  view->resize(StartSize(QGuiApplication::primaryScreen()));
  // The view follows the frame: shown, hidden, titled and gone with it.
  QObject::connect(frame, &QWidget::windowTitleChanged, view, &QWidget::setWindowTitle);
  QObject::connect(frame, &QObject::destroyed, view, [view] { delete view; });
  QObject::connect(proxy, &QGraphicsObject::visibleChanged, view, [view, proxy] { view->setVisible(proxy->isVisible()); });
  if (frame->isVisible()) view->show();
  return true;
}

QWidget* ScreenViewWidget() { return State().view; }

QWidget* TopDeviceWindow() { return State().view ? TopShownWindow() : nullptr; }

bool DeviceModalOpen() {
  ScreenState& s = State();
  for (const auto& w : s.windows) {
    if (w && w->isVisible() && (w->isModal() || w->testAttribute(Qt::WA_ShowModal))) return true;
  }
  return false;
}

bool GrabDeviceScreen(QWidget* widget, QPixmap* image) {
  ScreenView* view = State().view;
  if (!view || !widget || !widget->window()->graphicsProxyWidget()) return false;
  double f = view->Factor();
  QRect area(view->mapFromScene(QPointF(0, 0)), QSize(static_cast<int>(std::lround(kScreenWidth * f)),
                                                      static_cast<int>(std::lround(kScreenHeight * f))));
  area = area.intersected(view->viewport()->rect());
  *image = view->viewport()->grab(area);
  return true;
}
