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
#include <iterator>
#include <memory>
#include <vector>

#include "platform/qt/qt_private.h"

namespace {

constexpr double kDefaultZoom = 2.0;
constexpr double kMinZoom = 0.5;
constexpr double kMaxZoom = 8.0;
// The zoom keys' steps.
constexpr double kZoomSteps[] = {0.5, 0.75, 1, 1.25, 1.5, 1.75, 2, 2.5, 3, 3.5, 4, 5, 6, 7, 8};
// Room the desktop keeps around a window (title bar, borders).
constexpr int kFrameAllowanceX = 16;
constexpr int kFrameAllowanceY = 64;
const char* const kSettingsWidth = "window/width";
const char* const kSettingsHeight = "window/height";
const char* const kSettingsZoom = "window/zoom";
const char* const kSettingsHandheld = "window/handheld";

class ScreenView;
void FocusTopWindow();

struct ScreenState {
  bool use = false;
  ScreenStart start;
  double zoom = kDefaultZoom;
  bool handheld = false;
  QPointer<ScreenView> view;
  QPointer<QWidget> frame;
  // The desktop settings of this window (made with it: tests choose their
  // folder before).
  std::unique_ptr<QSettings> settings;
  // Windows shown over the frame, oldest first.
  std::vector<QPointer<QWidget>> windows;
  qreal nextZ = 1;
};

ScreenState& State() {
  static ScreenState state;
  return state;
}

bool ValidZoom(double zoom) { return zoom >= kMinZoom && zoom <= kMaxZoom; }

// The device screen for a window of width x height at the zoom: its size in
// device pixels and the factor it is drawn at.
struct ScreenLayout {
  int width = kScreenWidth, height = kScreenHeight;
  double factor = 1;
};

ScreenLayout LayoutFor(int width, int height, double zoom, bool handheld) {
  ScreenLayout layout;
  if (handheld || width <= 0 || height <= 0) {
    layout.factor = FitScreenScale(width, height);
    return layout;
  }
  // A small tolerance keeps 1000 / 2.5 at 400, not 399.
  layout.width = std::max(kScreenWidth, static_cast<int>(std::floor(width / zoom + 1e-6)));
  layout.height = std::max(kScreenHeight, static_cast<int>(std::floor(height / zoom + 1e-6)));
  layout.factor = std::min({zoom, width / static_cast<double>(layout.width), height / static_cast<double>(layout.height)});
  return layout;
}

// The device screen's size now.
QSize DeviceSize() {
  ScreenState& s = State();
  if (s.frame) return s.frame->size();
  return QSize(kScreenWidth, kScreenHeight);
}

void RelayoutScreen();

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
  void SetFactor(double factor) { factor_ = factor; }

 protected:
  void resizeEvent(QResizeEvent* event) override {
    QGraphicsView::resizeEvent(event);
    RelayoutScreen();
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

void SaveSettings() {
  ScreenState& s = State();
  if (!s.start.remember || !s.settings || !s.view) return;
  s.settings->setValue(kSettingsWidth, s.view->width());
  s.settings->setValue(kSettingsHeight, s.view->height());
  s.settings->setValue(kSettingsZoom, s.zoom);
  s.settings->setValue(kSettingsHandheld, s.handheld);
}

// The desktop's available area, less the room a window's frame takes.
QSize RoomOnDesktop() {
  QScreen* screen = QGuiApplication::primaryScreen();
  QRect area = screen ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
  return QSize(std::max(kScreenWidth / 2, area.width() - kFrameAllowanceX),
               std::max(kScreenHeight / 2, area.height() - kFrameAllowanceY));
}

// The handheld's screen at the zoom, or at the largest factor that fits the
// room when the zoom is too large for it.
QSize HandheldWindowSize(double zoom, QSize room) {
  QSize size(static_cast<int>(std::lround(kScreenWidth * zoom)), static_cast<int>(std::lround(kScreenHeight * zoom)));
  if (size.width() <= room.width() && size.height() <= room.height()) return size;
  double fit = FitScreenScale(room.width(), room.height());
  return QSize(static_cast<int>(std::floor(kScreenWidth * fit)), static_cast<int>(std::floor(kScreenHeight * fit)));
}

// Zoom, mode and window size the window starts with: what was asked for,
// else what the settings remember, else the defaults.
QSize ResolveStart() {
  ScreenState& s = State();
  QSettings& settings = *s.settings;
  s.zoom = kDefaultZoom;
  if (s.start.zoom > 0) {
    s.zoom = std::clamp(s.start.zoom, kMinZoom, kMaxZoom);
  } else {
    bool ok = false;
    double remembered = settings.value(kSettingsZoom).toDouble(&ok);
    if (ok && ValidZoom(remembered)) s.zoom = remembered;
  }
  if (s.start.handheld >= 0) s.handheld = s.start.handheld != 0;
  else s.handheld = settings.value(kSettingsHandheld, false).toBool();

  QSize room = RoomOnDesktop();
  if (s.start.width > 0 && s.start.height > 0) return QSize(s.start.width, s.start.height);
  if (s.start.zoom > 0) return HandheldWindowSize(s.zoom, room);
  QVariant w = settings.value(kSettingsWidth), h = settings.value(kSettingsHeight);
  if (w.isValid() && h.isValid() && w.toInt() > 0 && h.toInt() > 0) {
    return QSize(w.toInt(), h.toInt()).boundedTo(room);
  }
  return HandheldWindowSize(s.zoom, room);
}

// Places a window shown over the frame: a full screen (a sheet) keeps its
// own size and is centred on the device screen, as is anything smaller; one
// larger than the device screen is drawn smaller to fit.
void PositionEmbeddedWindow(QWidget* window) {
  QGraphicsProxyWidget* proxy = window->graphicsProxyWidget();
  if (!proxy) return;
  QRectF frame = proxy->windowFrameRect();  // with its title bar, if any
  if (frame.isEmpty()) return;
  QSizeF screen = DeviceSize();
  double scale = std::min({1.0, screen.width() / frame.width(), screen.height() / frame.height()});
  if (proxy->scale() != scale) proxy->setScale(scale);
  QSizeF size = frame.size() * scale;
  QPointF target(std::max(0.0, (screen.width() - size.width()) / 2), std::max(0.0, (screen.height() - size.height()) / 2));
  QPointF scenePos = target - frame.topLeft() * scale;
  QPointF at = proxy->parentItem() ? proxy->parentItem()->mapFromScene(scenePos) : scenePos;
  if (proxy->pos() != at) proxy->setPos(at);
}

// Places a window shown over the frame and puts it on top; a modal one
// holds the input until it closes.
void PlaceEmbeddedWindow(QWidget* window) {
  QGraphicsProxyWidget* proxy = window->graphicsProxyWidget();
  if (!proxy) return;
  PositionEmbeddedWindow(window);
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
  QSizeF screen = DeviceSize();
  QSizeF size = proxy->size();
  if (!size.isEmpty()) {
    double fit = std::min({1.0, screen.width() / size.width(), screen.height() / size.height()});
    if (proxy->scale() != fit) proxy->setScale(fit);
  }
  QRectF shown = proxy->sceneBoundingRect();
  QPointF at = shown.topLeft();
  if (auto* button = qobject_cast<QToolButton*>(popup->parentWidget())) {
    QWidget* top = button->window();
    QGraphicsProxyWidget* topProxy = top->graphicsProxyWidget();
    if (topProxy && shown.bottom() > screen.height()) {
      at.setY(topProxy->mapToScene(QPointF(button->mapTo(top, QPoint(0, 0)))).y() - shown.height());
    }
  }
  at.setX(std::clamp(at.x(), 0.0, std::max(0.0, screen.width() - shown.width())));
  at.setY(std::clamp(at.y(), 0.0, std::max(0.0, screen.height() - shown.height())));
  if (at == shown.topLeft()) return;
  proxy->setPos(proxy->parentItem() ? proxy->parentItem()->mapFromScene(at) : at);
}

// The device screen follows the window: the frame takes the device size
// for the window's size, the view draws it at the factor, and what is open
// over it is placed again.
void RelayoutScreen() {
  ScreenState& s = State();
  ScreenView* view = s.view;
  if (!view) return;
  ScreenLayout layout = LayoutFor(view->width(), view->height(), s.zoom, s.handheld);
  QSize device(layout.width, layout.height);
  if (s.frame && s.frame->size() != device) {
    s.frame->setFixedSize(device);
    // The proxy took the frame's size limits when it was made.
    if (QGraphicsProxyWidget* proxy = s.frame->graphicsProxyWidget()) {
      proxy->setMinimumSize(QSizeF(device));
      proxy->setMaximumSize(QSizeF(device));
      proxy->resize(QSizeF(device));
    }
  }
  if (view->scene() && view->scene()->sceneRect() != QRectF(QPointF(0, 0), QSizeF(device))) {
    view->scene()->setSceneRect(0, 0, device.width(), device.height());
  }
  view->SetFactor(layout.factor);
  view->setTransform(QTransform::fromScale(layout.factor, layout.factor));
  view->centerOn(device.width() / 2.0, device.height() / 2.0);
  for (const QPointer<QWidget>& w : s.windows) {
    if (w && w->isVisible()) PositionEmbeddedWindow(w);
  }
  if (QWidget* popup = QApplication::activePopupWidget(); popup && popup->graphicsProxyWidget()) PlacePopup(popup);
  SaveSettings();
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

void UseScaledScreen(const ScreenStart& start) {
  ScreenState& s = State();
  s.use = true;
  s.start = start;
}

void UseScaledScreen(double zoom, bool rememberSize) {
  ScreenStart start;
  start.zoom = zoom > 0 ? zoom : 0;
  start.remember = rememberSize;
  UseScaledScreen(start);
}

bool ScaledScreenInUse() { return State().use; }

void EndScaledScreen() {
  ScreenState& s = State();
  s.use = false;
  s.start = ScreenStart();
}

QWidget* ScreenWindow() { return State().view; }

double ScreenScale() { return State().view ? State().view->Factor() : 1.0; }

double ScreenZoom() { return State().zoom; }

bool GetDeviceScreenSize(int* width, int* height) {
  ScreenState& s = State();
  if (!s.view || !s.frame) return false;
  if (width) *width = s.frame->width();
  if (height) *height = s.frame->height();
  return true;
}

double FitScreenScale(int width, int height) {
  double f = std::min(width / static_cast<double>(kScreenWidth), height / static_cast<double>(kScreenHeight));
  return f > 0 ? f : 1.0;
}

bool StepScreenZoom(int direction) {
  ScreenState& s = State();
  double zoom = kDefaultZoom;
  if (direction > 0) {
    auto next = std::find_if(std::begin(kZoomSteps), std::end(kZoomSteps), [&](double z) { return z > s.zoom + 1e-9; });
    if (next == std::end(kZoomSteps)) return false;
    zoom = *next;
  } else if (direction < 0) {
    auto below = std::find_if(std::rbegin(kZoomSteps), std::rend(kZoomSteps), [&](double z) { return z < s.zoom - 1e-9; });
    if (below == std::rend(kZoomSteps)) return false;
    zoom = *below;
  }
  if (zoom == s.zoom) return false;
  ScreenView* view = s.view;
  if (!view) {
    s.zoom = zoom;
    return true;
  }
  if (s.handheld) {
    // The handheld's screen at the new zoom: the window takes that size
    // where it can (a maximised window keeps its size and only the zoom to
    // come back to changes).
    QSize room = RoomOnDesktop();
    QSize size(static_cast<int>(std::lround(kScreenWidth * zoom)), static_cast<int>(std::lround(kScreenHeight * zoom)));
    if (direction > 0 && (size.width() > room.width() || size.height() > room.height())) return false;
    s.zoom = zoom;
    if (!(view->windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen))) view->resize(HandheldWindowSize(zoom, room));
    SaveSettings();
    return true;
  }
  // A larger zoom that would show nothing larger (the window is already too
  // small for 240 x 320 at the zoom) is refused.
  double now = LayoutFor(view->width(), view->height(), s.zoom, false).factor;
  double then = LayoutFor(view->width(), view->height(), zoom, false).factor;
  if (direction > 0 && then <= now + 1e-9) return false;
  s.zoom = zoom;
  RelayoutScreen();
  return true;
}

void SetHandheldScreen(bool on) {
  ScreenState& s = State();
  if (s.handheld == on) return;
  s.handheld = on;
  RelayoutScreen();
}

bool HandheldScreen() { return State().handheld; }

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
  s.settings = std::make_unique<QSettings>(QStringLiteral("Vellicor"), QStringLiteral("vellicor"));
  QSize start = ResolveStart();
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
  // The frame takes its device size now, before its bars and view are made.
  view->resize(start);
  RelayoutScreen();
  // The view follows the frame: shown, hidden, titled and gone with it.
  QObject::connect(frame, &QWidget::windowTitleChanged, view, &QWidget::setWindowTitle);
  QObject::connect(frame, &QObject::destroyed, view, [view] {
    SaveSettings();
    State().settings.reset();
    delete view;
  });
  QObject::connect(proxy, &QGraphicsObject::visibleChanged, view, [view, proxy] { view->setVisible(proxy->isVisible()); });
  if (frame->isVisible()) view->show();
  return true;
}

QWidget* ScreenViewWidget() { return State().view; }

QWidget* TopDeviceWindow() { return State().view ? TopShownWindow() : nullptr; }

void GiveKeysToTopWindow() { FocusTopWindow(); }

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
  QSize device = DeviceSize();
  QRect area(view->mapFromScene(QPointF(0, 0)), QSize(static_cast<int>(std::lround(device.width() * f)),
                                                      static_cast<int>(std::lround(device.height() * f))));
  area = area.intersected(view->viewport()->rect());
  *image = view->viewport()->grab(area);
  return true;
}
