// The help window on QTextBrowser: the browser never opens a link by itself;
// every link followed, and every file the page asks for, is checked here.
#include "platform/qt/help_window.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QShortcut>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>

#include "platform/msgbox.h"
#include "platform/qt/app.h"
#include "platform/qt/qt_private.h"

namespace {

// Empty unless SetDesktopOpenHook has filled it; Follow then uses the desktop's own opener.
DesktopOpenHook& OpenHook() {
  static DesktopOpenHook hook;
  return hook;
}

// A browser that reads files of its help folder only (pages, images, style
// sheets): a page cannot show, nor hand on, a file from anywhere else.
class HelpBrowser : public QTextBrowser {
 public:
  explicit HelpBrowser(QWidget* parent) : QTextBrowser(parent) {}

  // Must be a canonical path, because InsideFolder compares it as text with canonical file paths.
  void SetFolder(const QString& canonicalFolder) { folder_ = canonicalFolder; }

  // The canonical path of a local file inside the help folder, else "".
  QString InsideFolder(const QUrl& url) const {
    if (!url.isLocalFile() || folder_.isEmpty()) return {};
    QFileInfo file(url.toLocalFile());
    QString path = file.canonicalFilePath();
    // Canonical paths have links and ".." resolved, so the text comparison sees the real place.
    // The added "/" keeps "/a/help2/x.html" from passing for the folder "/a/help". A missing file
    // has an empty canonical path and is refused.
    if (path.isEmpty() || !QFileInfo(path).isFile() || !path.startsWith(folder_ + "/")) return {};
    return path;
  }

  QVariant loadResource(int type, const QUrl& name) override {
    // A relative name, such as an image beside the page, is resolved against the page shown. A
    // refused one returns an invalid QVariant, so nothing is loaded.
    QUrl url = name.isRelative() && source().isValid() ? source().resolved(name) : name;
    QString path = InsideFolder(url);
    if (path.isEmpty()) return {};
    return QTextBrowser::loadResource(type, QUrl::fromLocalFile(path));
  }

 private:
  QString folder_;
};

class HelpWindow : public QWidget {
 public:
  HelpWindow() {
    setObjectName(QStringLiteral("help"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    auto* bar = new QHBoxLayout;
    back_ = new QPushButton(QStringLiteral("Back"), this);
    back_->setObjectName(QStringLiteral("back"));
    back_->setToolTip(QStringLiteral("Back (Alt+Left, Backspace)"));
    back_->setEnabled(false);
    auto* close = new QPushButton(QStringLiteral("Close"), this);
    close->setObjectName(QStringLiteral("close"));
    close->setToolTip(QStringLiteral("Close (Escape)"));
    for (QPushButton* button : {back_, close}) button->setAutoDefault(false);
    bar->addWidget(back_);
    bar->addStretch(1);
    bar->addWidget(close);
    layout->addLayout(bar);
    browser_ = new HelpBrowser(this);
    browser_->setObjectName(QStringLiteral("page"));
    // With this off a click or Return on a link only emits anchorClicked, which leaves the
    // decision to Follow.
    browser_->setOpenLinks(false);
    browser_->setOpenExternalLinks(false);
    layout->addWidget(browser_, 1);
    setTabOrder(browser_, back_);
    setTabOrder(back_, close);

    connect(back_, &QPushButton::clicked, browser_, &QTextBrowser::backward);
    connect(close, &QPushButton::clicked, this, &QWidget::close);
    connect(browser_, &QTextBrowser::backwardAvailable, back_, &QWidget::setEnabled);
    connect(browser_, &QTextBrowser::anchorClicked, this, [this](const QUrl& url) { Follow(url); });
    connect(browser_, &QTextBrowser::sourceChanged, this, [this] { UpdateTitle(); });
    for (QKeySequence keys : {QKeySequence(Qt::ALT | Qt::Key_Left), QKeySequence(Qt::Key_Backspace),
                              QKeySequence(Qt::Key_Back)}) {
      auto* shortcut = new QShortcut(keys, this);
      connect(shortcut, &QShortcut::activated, browser_, &QTextBrowser::backward);
    }
    auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    connect(escape, &QShortcut::activated, this, &QWidget::close);

    QSize size(560, 680);
    if (QScreen* screen = QGuiApplication::primaryScreen()) {
      // Leaves a margin of 16 by 64 pixels on a small screen: 480 x 640 available gives 464 x 576.
      // The minimum of 240 x 200 is applied last and wins over the margin.
      size = size.boundedTo(screen->availableGeometry().size() - QSize(16, 64));
    }
    resize(size.expandedTo(QSize(240, 200)));
  }

  // Shows the page: a new start page sets the folder the window may read.
  void Open(const QUrl& page, const QString& folder) {
    // The folder comes before setSource, since loading the page already goes through its check. A
    // page already shown, anchor included, is not set again and adds no step to the history.
    browser_->SetFolder(folder);
    if (browser_->source() != page) browser_->setSource(page);
    UpdateTitle();
  }

  QTextBrowser* Browser() const { return browser_; }

 protected:
  // The reader's window takes the keys back (a desktop without a window
  // manager leaves them nowhere).
  void closeEvent(QCloseEvent* event) override {
    QWidget::closeEvent(event);
    // Keys are handed over only if this window had them; otherwise closing it would pull the focus
    // from another window.
    if (!event->isAccepted() || !isActiveWindow()) return;
    QWidget* reader = ScreenViewWidget();
    if (!reader && AfxGetApp() && AfxGetApp()->m_pMainWnd) reader = AfxGetApp()->m_pMainWnd->Widget();
    if (reader && reader->isVisible()) reader->window()->activateWindow();
  }

 public:
  QString Page() const {
    QUrl source = browser_->source();
    QString page = source.toLocalFile();
    // toLocalFile leaves the fragment out, so it is put back here.
    if (source.hasFragment()) page += "#" + source.fragment();
    return page;
  }

 private:
  void Follow(const QUrl& link) {
    // Relative links and bare "#anchor" links become full addresses here, so the tests below see
    // the scheme and path really meant.
    QUrl target = browser_->source().resolved(link);
    const QString scheme = target.scheme().toLower();
    if (scheme == QLatin1String("http") || scheme == QLatin1String("https") || scheme == QLatin1String("mailto")) {
      // The hook, when set, replaces the desktop's opener and gets the address percent-encoded. A
      // false answer from either one beeps.
      std::string url = target.toString(QUrl::FullyEncoded).toStdString();
      bool opened = OpenHook() ? OpenHook()(url) : QDesktopServices::openUrl(target);
      if (!opened) MessageBeep(MB_ICONHAND);
      return;
    }
    if (browser_->InsideFolder(target).isEmpty()) {
      // A file outside the help folder, a missing one, or an address of any
      // other kind: nothing is read and nothing handed on.
      MessageBeep(MB_ICONHAND);
      return;
    }
    // The target keeps its fragment, which the folder check ignores, so the browser also scrolls
    // to the anchor.
    browser_->setSource(target);
  }

  void UpdateTitle() {
    QString title = browser_->documentTitle().trimmed();
    setWindowTitle(title.isEmpty() ? QStringLiteral("Help") : title);
  }

  QPushButton* back_ = nullptr;
  HelpBrowser* browser_ = nullptr;
};

// The QPointer turns null when the window is deleted, so callers need only test it.
QPointer<HelpWindow>& Window() {
  static QPointer<HelpWindow> window;
  return window;
}

}  // namespace

bool ShowHelpWindow(const std::string& pagePath) {
  // No widget can be made before the application object exists.
  if (!qApp) return false;
  QString path = QString::fromStdString(pagePath);
  QString fragment;
  // The whole path is tried as a file first, so a file with "#" in its name still opens. Otherwise
  // it is cut at the first "#": "/help/index.html#keys" gives the page and the anchor "keys".
  if (int hash = path.indexOf('#'); hash >= 0 && !QFileInfo(path).isFile()) {
    fragment = path.mid(hash + 1);
    path.truncate(hash);
  }
  QFileInfo file(path);
  if (!file.isFile() || !file.isReadable()) return false;
  QUrl page = QUrl::fromLocalFile(file.canonicalFilePath());
  if (!fragment.isEmpty()) page.setFragment(fragment);
  HelpWindow* window = Window();
  if (window && !window->isVisible()) {
    // Closed before: a fresh window, with no history of the last reading.
    delete window;
    window = nullptr;
  }
  if (!window) Window() = window = new HelpWindow;
  // Page and folder are both canonical, as InsideFolder needs. A window still visible is reused
  // and keeps its history.
  window->Open(page, file.canonicalPath());
  window->show();
  window->raise();
  window->activateWindow();
  // Focus goes to the page rather than a button, so that Tab and Return work on its links at once.
  window->Browser()->setFocus(Qt::OtherFocusReason);
  return true;
}

bool HelpWindowShown() { return Window() && Window()->isVisible(); }

// Closing only hides the window. The object stays, and HelpWindowWidget still returns it, until
// the next ShowHelpWindow replaces it.
void CloseHelpWindow() {
  if (Window()) Window()->close();
}

std::wstring HelpWindowCaption() {
  return HelpWindowShown() ? Window()->windowTitle().toStdWString() : std::wstring();
}

std::string HelpWindowPage() { return HelpWindowShown() ? Window()->Page().toStdString() : std::string(); }

// Returns the hook set before, so a test can put it back; setting an empty one brings back the
// desktop's opener.
DesktopOpenHook SetDesktopOpenHook(DesktopOpenHook hook) {
  DesktopOpenHook old = std::move(OpenHook());
  OpenHook() = std::move(hook);
  return old;
}

QWidget* HelpWindowWidget() { return Window(); }
