// CDialog on a QDialog: template controls, keys, system menu, pictures.
#include "platform/qt/dialog.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QDialog>
#include <QIcon>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPixmap>
#include <QPushButton>
#include <QTimer>
#include <algorithm>
#include <cwchar>

#include "platform/msgbox.h"
#include "platform/qt/qt_private.h"

namespace {

// Each character of a row is looked up in the palette. One without an entry leaves its pixel
// transparent, and so do missing or null rows and the rest of a row that ends early.
QPixmap ImagePixmap(const ImageTemplate& image) {
  QImage pixels(image.width, image.height, QImage::Format_ARGB32);
  pixels.fill(Qt::transparent);
  for (int y = 0; y < image.height && y < static_cast<int>(image.rows.size()); ++y) {
    const char* row = image.rows[static_cast<size_t>(y)];
    for (int x = 0; row && x < image.width && row[x]; ++x) {
      for (const auto& [key, color] : image.palette) {
        if (key == row[x]) pixels.setPixelColor(x, y, ToQColor(color));
      }
    }
  }
  // Enlarges by whole steps without smoothing, so pixel edges stay hard: a 16 by 16 image at scale
  // 2 becomes 32 by 32. A scale of 0 or less counts as 1.
  int scale = std::max(1, image.scale);
  return QPixmap::fromImage(pixels.scaled(pixels.size() * scale, Qt::IgnoreAspectRatio, Qt::FastTransformation));
}

// Returns 0 for a key it has no match for, which makes SendKey do nothing.
int QtKeyFromVirtual(unsigned vk) {
  switch (vk) {
    case VK_RETURN: return Qt::Key_Return;
    case VK_ESCAPE: return Qt::Key_Escape;
    case VK_TAB: return Qt::Key_Tab;
    default: return 0;
  }
}

}  // namespace

// The widget behind a CDialog: its keys, closing and context menu go to the
// dialog's handlers.
class DialogWindow : public QDialog {
 public:
  DialogWindow(CDialog* owner, QWidget* parent) : QDialog(parent), owner_(owner) {}
  // Hides the window and ends a running exec() through the base class. It must not go through
  // reject(), which only sends another cancel command.
  void Finish(int result) { QDialog::done(result); }

  // Qt calls this when the user closes the window. It becomes a cancel command, so the window
  // stays open unless a handler ends the dialog.
  void reject() override { owner_->OnCmdMsg(IDCANCEL, BN_CLICKED, nullptr); }

 protected:
  void keyPressEvent(QKeyEvent* event) override {
    // Enter on the number pad carries the keypad modifier, which would otherwise fail the tests
    // for no modifier below.
    Qt::KeyboardModifiers mods = event->modifiers() & ~Qt::KeypadModifier;
    if (mods == Qt::NoModifier && (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)) {
      owner_->PressEnter();
      return;
    }
    if (mods == Qt::NoModifier && event->key() == Qt::Key_Escape) {
      owner_->OnCmdMsg(IDCANCEL, BN_CLICKED, nullptr);
      return;
    }
    if (mods == Qt::AltModifier && event->key() == Qt::Key_Space) {
      QPoint at = mapToGlobal(QPoint(0, 0));
      owner_->ShowSystemMenu(at.x(), at.y());
      return;
    }
    QDialog::keyPressEvent(event);
  }

  void contextMenuEvent(QContextMenuEvent* event) override {
    owner_->ShowSystemMenu(event->globalPos().x(), event->globalPos().y());
  }

 private:
  CDialog* owner_;
};

// A separator is kept as id 0, which HasItem never finds and ShowSystemMenu draws as a line, so a
// real item needs a nonzero id.
void CMenu::AppendMenu(unsigned flags, unsigned id, const std::wstring& text) {
  if (flags & MF_SEPARATOR) items_.push_back({0, L""});
  else items_.push_back({id, text});
}

bool CMenu::HasItem(unsigned id) const {
  for (const Item& item : items_) {
    if (item.id == id && id != 0) return true;
  }
  return false;
}

// The template and images are kept as pointers, so both must outlive the dialog.
CDialog::CDialog(const DlgTemplate* tmpl, CWnd* parent, const std::vector<ImageTemplate>* images)
    : template_(tmpl), parentWnd_(parent), images_(images) {
  systemMenu_.AppendMenu(MF_STRING, SC_CLOSE, L"&Close");
}

CDialog::~CDialog() {
  DestroyWindow();
  controls_.clear();
}

bool CDialog::Create() {
  if (IsWindow() || !template_) return false;
  // Clears the outcome of an earlier run, so the same object can be shown again.
  ended_ = false;
  result_ = -1;
  controls_.clear();
  QWidget* owner = parentWnd_ ? parentWnd_->Widget() : nullptr;
  window_ = new DialogWindow(this, owner);
  window_->setWindowTitle(ToQString(template_->caption));
  window_->setFixedSize(DialogUnitsToPixelsX(template_->cx), DialogUnitsToPixelsY(template_->cy));
  Attach(window_, nullptr, 0);
  // OnCreate runs before the template's controls exist. It can stop the dialog by returning -1 or
  // by calling EndDialog.
  if (OnCreate() == -1 || ended_) {
    DestroyWindow();
    window_ = nullptr;
    return false;
  }
  BuildTemplateControls(this, *template_, controls_);
  SetUpControls();
  OnInitDialog();
  // OnInitDialog may already have ended the dialog. The window is then never shown, and DoModal
  // returns the result that was set.
  if (ended_) return false;
  window_->show();
  return true;
}

// Pairs controls with template items by index, so controls_ must keep the template's order.
void CDialog::SetUpControls() {
  for (size_t i = 0; i < template_->items.size() && i < controls_.size(); ++i) {
    const DlgItemTemplate& item = template_->items[i];
    QWidget* widget = controls_[i]->Widget();
    if (auto* button = qobject_cast<QPushButton*>(widget)) {
      // Enter is the dialog's to decide (PressEnter), as on the desktop.
      button->setAutoDefault(false);
      if (item.kind == CtlKind::Button && (item.style & BS_DEFPUSHBUTTON)) {
        button->setDefault(true);
        defId_ = controls_[i]->GetDlgCtrlID();
      }
    }
    auto* label = qobject_cast<QLabel*>(widget);
    // The low four bits of a static's style hold its type as one value, so they are compared whole
    // and not tested as flags.
    unsigned picture = item.style & 0xF;
    if (label && item.kind == CtlKind::Static && (picture == SS_BITMAP || picture == SS_ICON)) {
      // A picture's item text is its image id in decimal: "130" looks up image 130. With no such
      // image the label is left blank.
      const ImageTemplate* image = FindImage(static_cast<int>(std::wcstol(item.text.c_str(), nullptr, 10)));
      label->setText(QString());
      if (image) {
        QPixmap pixmap = ImagePixmap(*image);
        label->setPixmap(pixmap);
        label->resize(pixmap.size());
      }
    }
  }
}

const ImageTemplate* CDialog::FindImage(int id) const {
  if (!images_) return nullptr;
  for (const ImageTemplate& image : *images_) {
    if (image.id == id) return &image;
  }
  return nullptr;
}

int CDialog::DoModal() {
  if (!Create()) {
    // Tells a dialog ended during its own start-up from one that could not be created:
    // EndDialog(IDOK) in OnInitDialog gives IDOK, a failure gives -1.
    int result = ended_ ? result_ : -1;
    DestroyWindow();
    window_ = nullptr;
    controls_.clear();
    return result;
  }
  if (ModalHook hook = CurrentModalHook()) {
    // Queued so that the hook runs once exec() is handling events. If the hook leaves the dialog
    // open, it is cancelled, or exec() would go on waiting.
    QTimer::singleShot(0, window_, [this, hook] {
      hook(*this);
      if (!ended_) EndDialog(IDCANCEL);
    });
  }
  if (!ended_) {
    looping_ = true;
    window_->exec();
    looping_ = false;
  }
  // Taken from EndDialog and not from exec(), so it is still -1 if the loop stops without
  // EndDialog.
  int result = result_;
  DestroyWindow();
  window_ = nullptr;
  controls_.clear();
  return result;
}

void CDialog::EndDialog(int result) {
  // The result and flag are set before the window closes, so code run by the closing already sees
  // the dialog as ended. The window is only hidden here; DoModal or the destructor destroys it.
  result_ = result;
  ended_ = true;
  if (window_ && IsWindow()) window_->Finish(result);
}

bool CDialog::OnInitDialog() {
  UpdateData(false);
  return true;
}

bool CDialog::UpdateData(bool saveAndValidate) {
  CDataExchange dx(this, saveAndValidate);
  DoDataExchange(&dx);
  return !dx.m_failed;
}

void CDialog::OnOK() {
  // When the data exchange fails, the dialog stays open.
  if (UpdateData(true)) EndDialog(IDOK);
}

void CDialog::OnCancel() { EndDialog(IDCANCEL); }

void CDialog::OnSysCommand(unsigned id) {
  // Sent as a command, not straight to OnCancel, so a handler for IDCANCEL gets it first.
  if (id == SC_CLOSE) OnCmdMsg(IDCANCEL, BN_CLICKED, nullptr);
}

bool CDialog::ChooseSystemMenuItem(unsigned id) {
  if (!IsWindow() || ended_ || !systemMenu_.HasItem(id)) return false;
  OnSysCommand(id);
  return true;
}

void CDialog::ShowSystemMenu(int globalX, int globalY) {
  if (!window_ || ended_) return;
  QMenu menu(window_);
  for (const CMenu::Item& item : systemMenu_.Items()) {
    if (item.id == 0) {
      menu.addSeparator();
    } else {
      QAction* action = menu.addAction(ToQString(item.text));
      action->setData(item.id);
    }
  }
  QAction* chosen = menu.exec(QPoint(globalX, globalY));
  // The menu runs its own event loop, in which the dialog may have ended, so the flag is tested
  // again. Nothing chosen gives null.
  if (chosen && !ended_) OnSysCommand(chosen->data().toUInt());
}

bool CDialog::SetIcon(int imageId, bool big) {
  const ImageTemplate* image = FindImage(imageId);
  if (!image || !window_ || !IsWindow()) return false;
  (big ? bigIcon_ : smallIcon_) = imageId;
  // Adds to the current icon instead of replacing it, so Qt can pick between the big and small
  // pictures by size.
  QIcon icon = window_->windowIcon();
  icon.addPixmap(ImagePixmap(*image));
  window_->setWindowIcon(icon);
  return true;
}

void CDialog::PressEnter() {
  unsigned id = defId_;
  QWidget* focus = window_ ? window_->focusWidget() : nullptr;
  // A focused push button wins over the default one: with focus on Cancel and OK as default, Enter
  // clicks Cancel.
  if (qobject_cast<QPushButton*>(focus)) {
    if (CWnd* control = CWnd::FromWidget(focus)) id = control->GetDlgCtrlID();
  }
  if (auto* button = dynamic_cast<CButton*>(GetDlgItem(id))) {
    button->Click();  // a disabled button does nothing
    return;
  }
  OnCmdMsg(id, BN_CLICKED, nullptr);
}

void CDialog::SendKey(unsigned virtualKey) {
  int key = QtKeyFromVirtual(virtualKey);
  if (!window_ || !IsWindow() || key == 0) return;
  // The focused control gets the key first; a press it ignores travels up to
  // DialogWindow::keyPressEvent.
  QWidget* target = window_->focusWidget() ? window_->focusWidget() : window_;
  QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
  QApplication::sendEvent(target, &press);
  // Handling the press may have destroyed the window, so the release is sent only if it still
  // exists.
  if (!IsWindow()) return;
  QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier);
  QApplication::sendEvent(target, &release);
}

bool CDialog::OnCmdMsg(unsigned id, unsigned code, CCmdUI* ui) {
  // Handlers found by CWnd come first; OnOK and OnCancel are the fallback. A call with ui set gets
  // no fallback, and an ended dialog is not ended twice.
  if (CWnd::OnCmdMsg(id, code, ui)) return true;
  if (ui || ended_) return false;
  if (id == IDOK) {
    OnOK();
    return true;
  }
  if (id == IDCANCEL) {
    OnCancel();
    return true;
  }
  return false;
}

bool CDialog::OnClose() {
  if (!ended_) OnCmdMsg(IDCANCEL, BN_CLICKED, nullptr);
  // True only once the dialog has ended, so a cancel handler can refuse the close.
  return ended_;
}
