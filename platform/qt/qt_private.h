// What the window layer's sources share and nobody else sees: the bridge
// object that carries Qt's events to a CWnd, the plain widget behind
// CWnd::Create, the back buffer, and conversions between our types and Qt's.
#pragma once

#include <QColor>
#include <QEvent>
#include <QImage>
#include <QPicture>
#include <QObject>
#include <QRect>
#include <QString>
#include <QWidget>
#include <string>
#include <vector>

#include "platform/qt/wnd.h"

inline QString ToQString(const std::wstring& text) {
  return QString::fromWCharArray(text.data(), static_cast<qsizetype>(text.size()));
}
inline std::wstring ToWString(const QString& text) { return text.toStdWString(); }
inline QColor ToQColor(COLORREF c) { return QColor(GetRValue(c), GetGValue(c), GetBValue(c)); }
inline QRect ToQRect(const CRect& r) { return QRect(r.left, r.top, r.Width(), r.Height()); }
inline CRect ToCRect(const QRect& r) { return CRect(r.left(), r.top(), r.left() + r.width(), r.top() + r.height()); }

// A posted command. Each one counts as pending until Qt has delivered it, or
// dropped it with its window (PendingPostedCommands).
class CommandEvent : public QEvent {
 public:
  static QEvent::Type EventType();
  CommandEvent(unsigned id, unsigned code) : QEvent(EventType()), id(id), code(code) { ++Pending(); }
  ~CommandEvent() override { --Pending(); }
  static int& Pending();
  unsigned id, code;
};

// A widget that is no window of ours (a message box's button) may name
// itself as a control by this property: an int, such as the button's answer.
inline constexpr const char* kControlIdProperty = "vellicorControlId";

// Carries one widget's events to its CWnd; also owns the window's timers and
// receives its posted commands.
class WndBridge : public QObject {
 public:
  explicit WndBridge(CWnd* wnd) : wnd_(wnd) {}
  bool eventFilter(QObject* watched, QEvent* event) override;
  CWnd* Wnd() const { return wnd_; }

 protected:
  bool event(QEvent* event) override;
  void timerEvent(QTimerEvent* event) override;

 private:
  CWnd* wnd_;
};

// What CClientDCs drew, kept as drawing commands so that it is drawn again
// sharp at whatever size the screen is shown.
struct CWnd::BackBuffer {
  QSize size;
  std::vector<QPicture> drawings;
};

// The widget behind a plain CWnd: paints through OnPaint (or its back buffer).
class PlatformWindow : public QWidget {
 public:
  PlatformWindow(CWnd* wnd, QWidget* parent) : QWidget(parent), wnd_(wnd) {}

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  CWnd* wnd_;
};

// While positive, widget events are not passed to CWnd handlers (a window
// tree is being torn down).
extern int g_windowTeardown;

// A wheel turn over widget: its window and then that window's parents are
// asked (OnMouseWheel); true when one of them took it.
bool DeliverWheel(QWidget* widget, int delta);

// Qt key to virtual-key code (0: a key the reader has no code for).
unsigned VirtualKeyFromQt(int qtKey);
// A key of the numeric pad that types a digit or an operator to its own
// virtual-key code (VK_NUMPAD0..., VK_MULTIPLY...); 0 for any other key.
unsigned NumericPadKeyFromQt(int qtKey, Qt::KeyboardModifiers modifiers);

// The scaled screen (screen.h): puts the main frame's widget in the scaling
// window (false when the scaled screen is off); that window; the window shown
// on top of the device screen (a sheet, a message box, else the frame);
// whether a modal one is open over the frame; the device screen as shown now.
bool EmbedFrameWidget(QWidget* frame);
QWidget* ScreenViewWidget();
QWidget* TopDeviceWindow();
// Gives the keys to the top-most window shown over the screen (a sheet, else
// the frame), to the control in it that had them.
void GiveKeysToTopWindow();
bool DeviceModalOpen();
class QPixmap;
bool GrabDeviceScreen(QWidget* widget, QPixmap* image);

// F10 or Alt: opens the first menu of the command bar in this top-level
// window; false when it has none.
bool OpenMenuOfWindow(QWidget* window);
