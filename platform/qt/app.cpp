// The application object on QApplication, and the services around the loop.
#include "platform/qt/app.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QKeyEvent>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFontMetrics>
#include <QGridLayout>
#include <QIcon>
#include <QLabel>
#include <QStyle>
#include <QPixmap>
#include <QProcess>
#include <QPushButton>
#include <QTimer>
#include <QWheelEvent>
#include <algorithm>
#include <map>
#include <memory>
#include <vector>

#include "platform/codepage.h"
#include "platform/device.h"
#include "platform/msgbox.h"
#include "platform/process.h"
#include "platform/qt/frame.h"
#include "platform/qt/help_window.h"
#include "platform/qt/qt_private.h"
#include "platform/qt/screen.h"
#include "platform/qt/shell.h"
#include "platform/registry.h"

namespace {

CWinApp* g_app = nullptr;
std::wstring& AppName() {
  static std::wstring name = L"Vellicor";
  return name;
}

bool g_quitPosted = false;
int g_quitCode = 0;
// Qt's exit outside a running loop would make every later modal loop return
// at once; it is called only while Run() is in its loop.
bool g_loopRunning = false;

ProgramStartHook& StartHook() {
  static ProgramStartHook hook;
  return hook;
}

std::map<unsigned, std::unique_ptr<QTimer>>& ThreadTimers() {
  static std::map<unsigned, std::unique_ptr<QTimer>> timers;
  return timers;
}

// F1 anywhere asks the active top-level window for help (WM_HELP); F10, or
// Alt pressed and released alone, opens its command bar's first menu; a
// wheel turn is offered to the reader's windows under the pointer first.
class InputFilter : public QObject {
 public:
  // The window the user works in: a modal one, else the active one (on the
  // scaled screen, what it shows on top), else the main window.
  static QWidget* ActiveTopWindow() {
    QWidget* window = QApplication::activeModalWidget();
    if (!window) window = QApplication::activeWindow();
    if (window && window == ScreenViewWidget()) window = TopDeviceWindow();
    if (!window && g_app && g_app->m_pMainWnd) window = g_app->m_pMainWnd->Widget();
    return window;
  }

  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Wheel) {
      if (!watched->isWidgetType()) return false;
      auto* e = static_cast<QWheelEvent*>(event);
      if (!DeliverWheel(static_cast<QWidget*>(watched), e->angleDelta().y())) return false;
      e->accept();
      return true;
    }
    if (event->type() == QEvent::MouseButtonPress) altAlone_ = false;
    // A chord taken by a shortcut (Alt+Left) comes as an override, never as a
    // key press: Alt was not alone.
    if (event->type() == QEvent::ShortcutOverride && static_cast<QKeyEvent*>(event)->key() != Qt::Key_Alt) {
      altAlone_ = false;
    }
    if (event->type() == QEvent::KeyRelease) {
      auto* e = static_cast<QKeyEvent*>(event);
      if (e->key() == Qt::Key_Alt && !e->isAutoRepeat() && altAlone_) {
        altAlone_ = false;
        if (!QApplication::activePopupWidget()) OpenMenuOfWindow(ActiveTopWindow());
      }
      return false;
    }
    if (event->type() != QEvent::KeyPress) return false;
    auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() == Qt::Key_Alt) {
      if (!key->isAutoRepeat()) altAlone_ = (key->modifiers() & ~Qt::AltModifier) == Qt::NoModifier;
      return false;
    }
    altAlone_ = false;
    // F10 opens the command bar's first menu, as Alt alone does.
    if (key->key() == Qt::Key_F10 && !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::ShiftModifier))) {
      if (QApplication::activePopupWidget()) return false;
      return OpenMenuOfWindow(ActiveTopWindow());
    }
    if (key->key() != Qt::Key_F1) return false;
    QWidget* window = ActiveTopWindow();
    if (!window) return false;
    if (CWnd* wnd = CWnd::FromWidget(window)) return wnd->OnHelp();
    return false;
  }

 private:
  bool altAlone_ = false;  // Alt is down and no other key or button came
};

DocumentOpenHook& OpenHook() {
  static DocumentOpenHook hook;
  return hook;
}

// The help viewer shows the page in the reader's own help window.
bool OpenDocument(const std::string& hostPath) {
  if (OpenHook()) return OpenHook()(hostPath);
  return ShowHelpWindow(hostPath);
}

QWidget* BoxParent() {
  if (QWidget* modal = QApplication::activeModalWidget()) return modal;
  if (QWidget* top = TopDeviceWindow()) return top;
  if (g_app && g_app->m_pMainWnd) return g_app->m_pMainWnd->Widget();
  return nullptr;
}

// The text of a box with a place to break after each path separator, so
// that a long path wraps within the box.
QString WrappableText(const std::wstring& text) {
  QString shown;
  for (QChar c : ToQString(text)) {
    shown += c;
    if (c == QLatin1Char('\\') || c == QLatin1Char('/')) shown += QChar(0x200B);
  }
  return shown;
}

// A message box of the device: its text wraps within the device screen it
// is shown on (a desktop message box sizes itself for the desktop, and one
// wider than the device screen would be drawn smaller than the screen).
int ScreenMessageBox(const std::wstring& text, const std::wstring& caption, unsigned type) {
  QDialog box(BoxParent());
  box.setWindowTitle(ToQString(caption));
  box.setModal(true);
  auto* layout = new QGridLayout(&box);
  layout->setSizeConstraint(QLayout::SetFixedSize);
  QStyle* style = box.style();
  int iconSize = style->pixelMetric(QStyle::PM_MessageBoxIconSize, nullptr, &box);
  QStyle::StandardPixmap icon = QStyle::SP_CustomBase;
  switch (type & 0xF0) {
    case MB_ICONHAND: icon = QStyle::SP_MessageBoxCritical; break;
    case MB_ICONQUESTION: icon = QStyle::SP_MessageBoxQuestion; break;
    case MB_ICONEXCLAMATION: icon = QStyle::SP_MessageBoxWarning; break;
    case MB_ICONASTERISK: icon = QStyle::SP_MessageBoxInformation; break;
    default: break;
  }
  int iconWidth = 0;
  if (icon != QStyle::SP_CustomBase) {
    auto* iconLabel = new QLabel(&box);
    iconLabel->setPixmap(style->standardIcon(icon, nullptr, &box).pixmap(iconSize, iconSize));
    iconLabel->setAlignment(Qt::AlignTop | Qt::AlignHCenter);
    layout->addWidget(iconLabel, 0, 0, Qt::AlignTop);
    iconWidth = iconSize + layout->horizontalSpacing();
  }
  auto* label = new QLabel(&box);
  label->setTextFormat(Qt::PlainText);
  label->setText(WrappableText(text));
  label->setWordWrap(true);
  label->setObjectName(QStringLiteral("boxText"));
  // As wide as the text needs, within the device screen (and a line length
  // that reads well on a large one).
  int screenWidth = 0, screenHeight = 0;
  if (!GetDeviceScreenSize(&screenWidth, &screenHeight)) screenWidth = 480;  // a box of the desktop's own
  QMargins margins = layout->contentsMargins();
  int room = std::min(screenWidth, 480) - margins.left() - margins.right() - iconWidth - 4;
  int natural = 0;
  QFontMetrics metrics(label->font());
  for (const QString& line : ToQString(text).split(QLatin1Char('\n'))) {
    natural = std::max(natural, metrics.horizontalAdvance(line.trimmed()) + 2);
  }
  label->setFixedWidth(std::max(40, std::min(natural, room)));
  layout->addWidget(label, 0, 1);

  auto* buttons = new QDialogButtonBox(&box);
  std::map<QAbstractButton*, int> answers;
  std::vector<QPushButton*> order;
  auto add = [&](QDialogButtonBox::StandardButton standard, int answer) {
    QPushButton* button = buttons->addButton(standard);
    // Buttons as narrow as their words, so that three fit across the
    // handheld's screen.
    button->setIcon(QIcon());
    button->setFixedWidth(std::max(56, QFontMetrics(button->font()).horizontalAdvance(button->text()) + 24));
    button->setProperty(kControlIdProperty, answer);  // what the focus names (--print-state)
    order.push_back(button);
    answers[static_cast<QAbstractButton*>(button)] = answer;
  };
  int escape = IDOK;
  switch (type & MB_BUTTONMASK) {
    case MB_OKCANCEL: add(QDialogButtonBox::Ok, IDOK); add(QDialogButtonBox::Cancel, IDCANCEL); escape = IDCANCEL; break;
    case MB_YESNOCANCEL:
      add(QDialogButtonBox::Yes, IDYES); add(QDialogButtonBox::No, IDNO); add(QDialogButtonBox::Cancel, IDCANCEL);
      escape = IDCANCEL;
      break;
    case MB_YESNO: add(QDialogButtonBox::Yes, IDYES); add(QDialogButtonBox::No, IDNO); escape = IDNO; break;
    default: add(QDialogButtonBox::Ok, IDOK); break;
  }
  buttons->setCenterButtons(true);
  layout->addWidget(buttons, 1, 0, 1, 2);
  int answer = escape;
  QObject::connect(buttons, &QDialogButtonBox::clicked, &box, [&](QAbstractButton* button) {
    auto it = answers.find(button);
    if (it != answers.end()) answer = it->second;
    box.accept();
  });
  QPushButton* chosen = (type & MB_DEFBUTTON2) && order.size() >= 2 ? order[1] : order[0];
  chosen->setDefault(true);
  chosen->setFocus();
  // A message box shows the normal cursor, whatever waits behind it.
  QApplication::setOverrideCursor(Qt::ArrowCursor);
  box.exec();
  QApplication::restoreOverrideCursor();
  return answer;
}

}  // namespace

CWinApp::CWinApp(const std::wstring& appName) : appName_(appName) {
  g_app = this;
  AppName() = appName;
}

CWinApp::~CWinApp() {
  while (waitCount_ > 0) EndWaitCursor();
  if (g_app == this) g_app = nullptr;
}

CWinApp* AfxGetApp() { return g_app; }
const std::wstring& AfxGetAppName() { return AppName(); }

void CWinApp::SetRegistryKey(const wchar_t* company) {
  ::SetRegistryKey(WideToCp1252(company ? company : L"").c_str());
  SetProfileApplication(WideToCp1252(appName_).c_str());
}

bool CWinApp::OnIdle(long count) {
  if (count == 0) {
    if (auto* frame = dynamic_cast<CFrameWnd*>(m_pMainWnd)) frame->UpdateControlBars();
  }
  return false;
}

bool ModalWindowOpen() {
  return QApplication::activeModalWidget() || DeviceModalOpen() || MessageBoxShowing();
}

void CWinApp::RunIdle() {
  if (inIdle_ || ModalWindowOpen()) return;
  inIdle_ = true;
  ++idlePasses_;
  for (long count = 0; count < 100 && OnIdle(count); ++count) {
  }
  inIdle_ = false;
}

int CWinApp::Run() {
  if (g_quitPosted) return g_quitCode;
  QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance();
  QMetaObject::Connection idle;
  if (dispatcher) {
    idle = QObject::connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, [this] {
      if (!g_quitPosted) RunIdle();
    });
  }
  // Idle processing may have posted the end before the loop started waiting.
  QTimer::singleShot(0, [] {
    if (g_quitPosted) QCoreApplication::exit(g_quitCode);
  });
  g_loopRunning = true;
  int code = QApplication::exec();
  g_loopRunning = false;
  QObject::disconnect(idle);
  return g_quitPosted ? g_quitCode : code;
}

void CWinApp::PumpMessages() {
  for (int round = 0; round < 10; ++round) {
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents(QEventLoop::AllEvents);
  }
  RunIdle();
  QCoreApplication::sendPostedEvents();
  QCoreApplication::processEvents(QEventLoop::AllEvents);
}

void CWinApp::BeginWaitCursor() {
  if (waitCount_++ == 0 && qApp) QApplication::setOverrideCursor(Qt::WaitCursor);
}

void CWinApp::EndWaitCursor() {
  if (waitCount_ <= 0) return;
  if (--waitCount_ == 0 && qApp) QApplication::restoreOverrideCursor();
}

bool EnsureWindowSystem(int argc, char** argv) {
  if (qApp) return true;
  static int storedArgc = 1;
  static char name[] = "vellicor";
  static char* defaultArgv[] = {name, nullptr};
  if (argc > 0 && argv) storedArgc = argc;
  static QApplication* app = new QApplication(storedArgc, argc > 0 && argv ? argv : defaultArgv);
  app->installEventFilter(new InputFilter);
  return true;
}

void InstallScreenMessageBoxes() {
  SetMessageBoxHook(ScreenMessageBox);
  SetUserCanBeAsked(true);
  SetBeepHook([](unsigned) { QApplication::beep(); });
}

void PostQuitMessage(int exitCode) {
  g_quitPosted = true;
  g_quitCode = exitCode;
  if (qApp && g_loopRunning) QCoreApplication::exit(exitCode);
}

bool QuitPosted(int* exitCode) {
  if (exitCode) *exitCode = g_quitCode;
  return g_quitPosted;
}

void ClearQuitPosted() {
  g_quitPosted = false;
  g_quitCode = 0;
}

unsigned SetThreadTimer(unsigned id, unsigned milliseconds, std::function<void(unsigned)> callback) {
  auto timer = std::make_unique<QTimer>();
  timer->setInterval(static_cast<int>(milliseconds));
  QObject::connect(timer.get(), &QTimer::timeout, [id, callback] {
    if (callback) callback(id);
  });
  timer->start();
  ThreadTimers()[id] = std::move(timer);
  return id;
}

bool KillThreadTimer(unsigned id) { return ThreadTimers().erase(id) != 0; }

void SetClipboardText(const std::wstring& text) {
  if (qApp) QGuiApplication::clipboard()->setText(ToQString(text));
}

std::wstring GetClipboardText() { return qApp ? ToWString(QGuiApplication::clipboard()->text()) : std::wstring(); }

ProgramStartHook SetProgramStartHook(ProgramStartHook hook) {
  ProgramStartHook old = std::move(StartHook());
  StartHook() = std::move(hook);
  return old;
}

bool CreateProcess(const std::wstring& program, const std::wstring& commandLine, int* error) {
  if (error) *error = 0;
  if (StartHook()) return StartHook()(program, commandLine);
  auto fail = [error](int code) {
    if (error) *error = code;
    return false;
  };
  std::wstring name = program;
  size_t slash = name.find_last_of(L"\\/");
  std::wstring base = slash == std::wstring::npos ? name : name.substr(slash + 1);
  if (SameNameIgnoringCase(WideToUtf8(base), "PegHelp.exe")) {
    // The help viewer opens our help page and nothing else: a device cannot
    // hand its own files to the desktop's opener through it.
    std::wstring page = commandLine.empty() ? std::wstring(kHelpPageName) : commandLine;
    size_t pageSlash = page.find_last_of(L"\\/");
    if (pageSlash != std::wstring::npos) page = page.substr(pageSlash + 1);
    if (!SameNameIgnoringCase(WideToUtf8(page), WideToUtf8(kHelpPageName))) return fail(2);
    std::string path = FindHelpPage(kHelpPageName);
    if (path.empty()) {
      // The viewer says so itself: its callers report no failure.
      QString folder = QDir::cleanPath(QCoreApplication::applicationDirPath() + "/../share/vellicor/help");
      MessageBox(L"The help page \"" + std::wstring(kHelpPageName) +
                     L"\" cannot be found.\r\nIt is installed with the program, in the folder\r\n" +
                     ToWString(folder),
                 L"Help", MB_OK | MB_ICONEXCLAMATION);
      return fail(2);
    }
    return OpenDocument(path);
  }
  std::string host;
  int found = 0;
  if (!FindDeviceProgram(WideToCp1252(program), &host, &found)) return fail(found);
  QStringList args;
  if (!commandLine.empty()) args << ToQString(commandLine);
  if (!QProcess::startDetached(QString::fromStdString(host), args)) return fail(8);
  return true;
}

std::string FindHelpPage(const std::wstring& name) {
  std::wstring file = name;
  size_t slash = file.find_last_of(L"\\/");
  if (slash != std::wstring::npos) file = file.substr(slash + 1);
  if (file.empty() || file == L"." || file == L".." || !qApp) return {};
  const QString dir = QCoreApplication::applicationDirPath();
  // Beside the program in the build tree (a test program sits one folder
  // further down), or in the installed data folder; else the device's own
  // copy in its Windows folder: a plain file, never a link that could hand
  // another file to the desktop's opener.
  const QString places[] = {dir + "/help", dir + "/../help", dir + "/../share/vellicor/help"};
  for (const QString& place : places) {
    QFileInfo page(QDir(place), ToQString(file));
    if (page.isFile()) return QDir::cleanPath(page.absoluteFilePath()).toStdString();
  }
  std::string onDevice;
  if (HasDeviceRoot() && MapDevicePath("\\Windows\\" + WideToCp1252(file), &onDevice)) {
    QFileInfo page(QString::fromStdString(onDevice));
    QString root = QFileInfo(QString::fromStdString(DeviceRoot())).canonicalFilePath();
    if (page.isFile() && !page.isSymLink() && !root.isEmpty() && page.canonicalFilePath().startsWith(root + "/")) {
      return onDevice;
    }
  }
  return {};
}

DocumentOpenHook SetDocumentOpenHook(DocumentOpenHook hook) {
  DocumentOpenHook old = std::move(OpenHook());
  OpenHook() = std::move(hook);
  return old;
}

bool SaveWindowImage(CWnd* wnd, const std::string& pngPath, std::string* error) {
  auto fail = [error](const std::string& why) {
    if (error) *error = why;
    return false;
  };
  if (!wnd || !wnd->Widget()) return fail("there is no window to save");
  // On the scaled screen: the device screen as it is shown, at its size.
  QPixmap image;
  if (!GrabDeviceScreen(wnd->Widget(), &image)) image = wnd->Widget()->grab();
  QFile file(QString::fromStdString(pngPath));
  if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) return fail(file.errorString().toStdString());
  if (!image.save(&file, "PNG")) {
    std::string why = file.errorString().toStdString();
    file.close();
    file.remove();
    return fail(why.empty() || why == "Unknown error" ? "the picture could not be written" : why);
  }
  file.close();
  if (file.error() != QFileDevice::NoError) return fail(file.errorString().toStdString());
  return true;
}
