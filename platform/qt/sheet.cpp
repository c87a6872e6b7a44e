// Property sheets and pages, data exchange and file dialogs on Qt.
#include "platform/qt/sheet.h"

#include <QApplication>
#include <QAbstractItemView>
#include <QComboBox>
#include <QDialog>
#include <QGraphicsProxyWidget>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QToolButton>
#include <QLabel>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>
#include <QCloseEvent>
#include <cerrno>
#include <cstdint>
#include <cwctype>

#include "platform/msgbox.h"
#include "platform/qt/app.h"
#include "platform/qt/frame.h"
#include "platform/qt/qt_private.h"

const wchar_t* const kPleaseEnterInteger = L"Please enter an integer.";
const wchar_t* const kPleaseEnterMaxChars = L"Please enter no more than %1 characters.";

namespace {

ModalHook& TheModalHook() {
  static ModalHook hook;
  return hook;
}

void DataExchangeMessage(const std::wstring& text) { MessageBox(text, AfxGetAppName(), MB_OK | MB_ICONEXCLAMATION); }

// The sheet's window: Escape and closing go through the sheet's protocol.
class SheetDialog : public QDialog {
 public:
  SheetDialog(CPropertySheet* sheet, QWidget* parent)
      : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint), sheet_(sheet) {}
  // Escape: the sheet closes as Cancel; while a list of the sheet is
  // dropped down, Escape closes only that list.
  void reject() override {
    if (QWidget* popup = QApplication::activePopupWidget()) {
      popup->close();
      return;
    }
    if (sheet_->IsModalRunning()) sheet_->PressButton(IDCANCEL);
  }
  void ForceDone(int result) { QDialog::done(result); }

 protected:
  // Return confirms the sheet, as its first button does; a focused button
  // takes Return as a tap of its own.
  void keyPressEvent(QKeyEvent* event) override {
    bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if (!enter || (event->modifiers() & ~Qt::KeypadModifier)) {
      QDialog::keyPressEvent(event);
      return;
    }
    QWidget* focus = focusWidget();
    if (qobject_cast<QPushButton*>(focus) || qobject_cast<QToolButton*>(focus)) {
      auto* button = static_cast<QAbstractButton*>(focus);
      if (button->isEnabled()) button->click();
    } else if (sheet_->IsModalRunning()) {
      sheet_->PressButton(IDOK);
    }
    event->accept();
  }

  void closeEvent(QCloseEvent* event) override {
    if (sheet_->IsModalRunning()) sheet_->PressButton(sheet_->OnCloseResult());
    if (sheet_->IsModalRunning()) event->ignore();
  }

 private:
  CPropertySheet* sheet_;
};

// The keys go to the page shown, as a dialog's first tab stop takes them: to
// the page itself when it takes keys (a grid drawn on it), else to its first
// control, in template order, that Tab can reach; not when the focus is in
// the page already (a page may have put it on a control of its own).
void FocusPage(CPropertyPage* page) {
  QWidget* w = page->Widget();
  if (!w) return;
  QWidget* current = w->window()->focusWidget();
  if (current && current != w && w->isAncestorOf(current) && !current->isHidden() && current->isEnabled()) return;
  QWidget* target = nullptr;
  if (w->focusPolicy() & Qt::TabFocus) {
    target = w;
  } else {
    for (CWnd* child : page->GetChildren()) {
      QWidget* c = child->Widget();
      if (c && !c->isHidden() && c->isEnabled() && (c->focusPolicy() & Qt::TabFocus)) {
        target = c;
        break;
      }
    }
  }
  if (!target) return;
  target->setFocus(Qt::TabFocusReason);
  // An edit reached this way has its text selected, so typing replaces it.
  if (auto* line = qobject_cast<QLineEdit*>(target)) line->selectAll();
}

// Escape on a dropped-down list of the sheet closes that list and nothing
// else. The key comes as a shortcut check and then a press (both with the
// same time stamp); whichever finds the list open closes it, and the press
// of that same Escape is not passed on to cancel the sheet.
class ListEscapeFilter : public QObject {
 public:
  explicit ListEscapeFilter(QWidget* dialog) : QObject(dialog), dialog_(dialog) {}
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() != QEvent::ShortcutOverride && event->type() != QEvent::KeyPress) return false;
    auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() != Qt::Key_Escape) return false;
    if (event->type() == QEvent::KeyPress && closed_ && key->timestamp() == stamp_) return true;
    for (QComboBox* combo : dialog_->findChildren<QComboBox*>()) {
      if (!combo->view() || !combo->view()->isVisible()) continue;
      combo->hidePopup();
      closed_ = true;
      stamp_ = key->timestamp();
      event->accept();
      return true;
    }
    return false;
  }

 private:
  QWidget* dialog_;
  bool closed_ = false;
  unsigned long long stamp_ = 0;
};

}  // namespace

void CDataExchange::Fail(CWnd* control) {
  m_failed = true;
  if (control) control->SetFocus();
}

void DDX_Text(CDataExchange* pDX, unsigned id, int& value) {
  if (pDX->m_failed) return;
  CWnd* control = pDX->m_pDlgWnd->GetDlgItem(id);
  if (!control) return;
  if (!pDX->m_bSaveAndValidate) {
    control->SetWindowText(std::to_wstring(value));
    return;
  }
  std::wstring text = control->GetWindowText();
  size_t start = text.find_first_not_of(L" \t");
  size_t end = text.find_last_not_of(L" \t");
  bool ok = start != std::wstring::npos;
  long number = 0;
  if (ok) {
    std::wstring digits = text.substr(start, end - start + 1);
    wchar_t* stop = nullptr;
    errno = 0;
    number = std::wcstol(digits.c_str(), &stop, 10);
    ok = stop && *stop == 0 && stop != digits.c_str() && errno == 0 && number >= INT32_MIN && number <= INT32_MAX;
  }
  if (!ok) {
    DataExchangeMessage(kPleaseEnterInteger);
    pDX->Fail(control);
    return;
  }
  value = static_cast<int>(number);
}

void DDX_Text(CDataExchange* pDX, unsigned id, std::wstring& value) {
  if (pDX->m_failed) return;
  CWnd* control = pDX->m_pDlgWnd->GetDlgItem(id);
  if (!control) return;
  if (pDX->m_bSaveAndValidate) value = control->GetWindowText();
  else control->SetWindowText(value);
}

void DDV_MaxChars(CDataExchange* pDX, unsigned id, const std::wstring& value, int maxChars) {
  if (pDX->m_failed) return;
  CWnd* control = pDX->m_pDlgWnd->GetDlgItem(id);
  if (!pDX->m_bSaveAndValidate) {
    if (auto* edit = dynamic_cast<CEdit*>(control)) edit->LimitText(maxChars);
    return;
  }
  if (static_cast<int>(value.size()) > maxChars) {
    std::wstring text = kPleaseEnterMaxChars;
    text.replace(text.find(L"%1"), 2, std::to_wstring(maxChars));
    DataExchangeMessage(text);
    pDX->Fail(control);
  }
}

void DDX_Check(CDataExchange* pDX, unsigned id, int& value) {
  if (pDX->m_failed) return;
  auto* button = dynamic_cast<CButton*>(pDX->m_pDlgWnd->GetDlgItem(id));
  if (!button) return;
  if (pDX->m_bSaveAndValidate) value = button->GetCheck();
  else button->SetCheck(value);
}

void DDX_Radio(CDataExchange* pDX, unsigned id, int& value) {
  if (pDX->m_failed) return;
  CWnd* first = pDX->m_pDlgWnd->GetDlgItem(id);
  if (!first || !first->GetParent()) return;
  // The group: radio buttons in template order from the first one up to the
  // next button that starts a group of its own.
  std::vector<CButton*> group;
  bool inGroup = false;
  for (CWnd* child : first->GetParent()->GetChildren()) {
    if (child == first) inGroup = true;
    if (!inGroup) continue;
    auto* radio = dynamic_cast<CButton*>(child);
    if (!radio || radio->Kind() != CtlKind::RadioButton) break;
    if (!group.empty() && (radio->Style() & WS_GROUP)) break;
    group.push_back(radio);
  }
  if (pDX->m_bSaveAndValidate) {
    value = -1;
    for (size_t i = 0; i < group.size(); ++i) {
      if (group[i]->GetCheck()) value = static_cast<int>(i);
    }
  } else {
    for (size_t i = 0; i < group.size(); ++i) group[i]->SetCheck(static_cast<int>(i) == value);
  }
}

void DDX_CBIndex(CDataExchange* pDX, unsigned id, int& value) {
  if (pDX->m_failed) return;
  auto* combo = dynamic_cast<CComboBox*>(pDX->m_pDlgWnd->GetDlgItem(id));
  if (!combo) return;
  if (pDX->m_bSaveAndValidate) value = combo->GetCurSel();
  else combo->SetCurSel(value);
}

CPropertyPage::CPropertyPage(const DlgTemplate* tmpl) : template_(tmpl) {}
CPropertyPage::~CPropertyPage() = default;

bool CPropertyPage::OnInitDialog() {
  UpdateData(false);
  return true;
}

bool CPropertyPage::OnSetActive() {
  if (firstSetActive_) firstSetActive_ = false;
  else UpdateData(false);
  return true;
}

bool CPropertyPage::OnKillActive() { return UpdateData(true); }

void CPropertyPage::OnSetFocus() {
  QWidget* w = Widget();
  if (!w || (w->focusPolicy() & Qt::TabFocus)) return;
  QTimer::singleShot(0, w, [this] { FocusPage(this); });
}

bool CPropertyPage::UpdateData(bool saveAndValidate) {
  if (!IsWindow()) return false;
  CDataExchange dx(this, saveAndValidate);
  DoDataExchange(&dx);
  return !dx.m_failed;
}

void CPropertyPage::AttachPage(QWidget* widget, CPropertySheet* sheet) {
  // A sheet run again builds its pages anew.
  controls_.clear();
  initialized_ = false;
  firstSetActive_ = true;
  sheet_ = sheet;
  Attach(widget, sheet, 0);
  if (template_) BuildTemplateControls(this, *template_, controls_);
}

struct CPropertySheet::Impl {
  SheetDialog* dialog = nullptr;
  QTabWidget* tabs = nullptr;
  QPushButton* done = nullptr;
  QVBoxLayout* layout = nullptr;
  QHBoxLayout* bottom = nullptr;
  std::vector<QWidget*> containers;
  bool switching = false;
  bool ended = false;
};

CPropertySheet::CPropertySheet(const std::wstring& caption, CWnd* parent, int startPage)
    : impl_(std::make_unique<Impl>()), caption_(caption), parentWnd_(parent), start_(startPage) {}

CPropertySheet::~CPropertySheet() { DestroyWindow(); }

void CPropertySheet::AddPage(CPropertyPage* page) {
  page->sheet_ = this;
  pages_.push_back(page);
}

CPropertyPage* CPropertySheet::GetPage(int index) const {
  if (index < 0 || index >= GetPageCount()) return nullptr;
  return pages_[static_cast<size_t>(index)];
}

void CPropertySheet::ShowPage(int index) {
  CPropertyPage* page = GetPage(index);
  if (!page || !impl_->tabs) return;
  if (!page->IsWindow()) {
    QWidget* container = impl_->containers[static_cast<size_t>(index)];
    auto* w = new PlatformWindow(page, container);
    const DlgTemplate* t = page->Template();
    w->setGeometry(0, 0, t ? DialogUnitsToPixelsX(t->cx) : kScreenWidth, t ? DialogUnitsToPixelsY(t->cy) : 245);
    page->AttachPage(w, this);
    // A page that sets its own window text (a count of what it lists, say)
    // shows it on its tab, where the sheet's caption would be on the device.
    QTabWidget* tabs = impl_->tabs;
    QObject::connect(w, &QWidget::windowTitleChanged, tabs, [tabs, container](const QString& title) {
      int at = tabs->indexOf(container);
      if (at >= 0 && !title.isEmpty()) tabs->setTabText(at, title);
    });
    w->show();
    page->OnInitDialog();
    page->initialized_ = true;
  }
  impl_->switching = true;
  impl_->tabs->setCurrentIndex(index);
  impl_->switching = false;
  active_ = index;
  page->OnSetActive();
  page->OnActivate();
  FocusPage(page);
}

std::wstring CPropertySheet::GetTabText(int index) const {
  if (!impl_->tabs || index < 0 || index >= impl_->tabs->count()) return {};
  return ToWString(impl_->tabs->tabText(index));
}

bool CPropertySheet::SetActivePage(int index) {
  if (index < 0 || index >= GetPageCount()) return false;
  if (!running_ || !impl_->tabs) {
    start_ = index;
    return true;
  }
  if (index == active_) return true;
  CPropertyPage* old = GetActivePage();
  if (old && old->IsInitialized() && !old->OnKillActive()) {
    impl_->switching = true;
    impl_->tabs->setCurrentIndex(active_);
    impl_->switching = false;
    return false;
  }
  ShowPage(index);
  return true;
}

bool CPropertySheet::OnInitDialog() {
  int first = start_ >= 0 && start_ < GetPageCount() ? start_ : 0;
  ShowPage(first);
  return true;
}

int CPropertySheet::DoModal() {
  if (running_ || pages_.empty()) return -1;
  QWidget* owner = parentWnd_ ? parentWnd_->Widget() : nullptr;
  if (!owner && AfxGetApp() && AfxGetApp()->m_pMainWnd) owner = AfxGetApp()->m_pMainWnd->Widget();
  auto* dialog = new SheetDialog(this, owner);
  impl_->dialog = dialog;
  impl_->ended = false;
  dialog->setFixedSize(kScreenWidth, kScreenHeight);
  // Over the main window (the scaled screen places it itself).
  if (owner && !owner->window()->graphicsProxyWidget()) dialog->move(owner->window()->mapToGlobal(QPoint(0, 0)));
  dialog->setWindowTitle(ToQString(caption_.empty() ? AfxGetAppName() : caption_));
  Attach(dialog, nullptr, 0);

  impl_->layout = new QVBoxLayout(dialog);
  impl_->layout->setContentsMargins(0, 0, 0, 0);
  impl_->layout->setSpacing(0);
  impl_->tabs = new QTabWidget(dialog);
  impl_->tabs->setTabPosition(QTabWidget::South);
  impl_->tabs->setDocumentMode(true);
  QFont tabFont = impl_->tabs->font();
  tabFont.setPixelSize(10);
  impl_->tabs->tabBar()->setFont(tabFont);
  // Tabs as narrow as the device draws them, so that five fit across the
  // screen (the desktop style pads them for a mouse).
  impl_->tabs->tabBar()->setStyleSheet(QStringLiteral("QTabBar::tab { padding: 3px 4px; }"));
  impl_->containers.clear();
  for (CPropertyPage* page : pages_) {
    auto* container = new QWidget;
    container->setAutoFillBackground(true);
    impl_->containers.push_back(container);
    const DlgTemplate* t = page->Template();
    impl_->tabs->addTab(container, ToQString(t ? t->caption : std::wstring()));
  }
  QObject::connect(impl_->tabs, &QTabWidget::currentChanged, [this](int index) {
    if (!impl_->switching && running_) SetActivePage(index);
  });
  impl_->layout->addWidget(impl_->tabs, 1);
  // The bottom row: the sheet's command bar, and the Done button of the
  // full-screen look (on the device it sits in the title bar, which here is
  // the main window's).
  impl_->bottom = new QHBoxLayout;
  impl_->bottom->setContentsMargins(0, 0, 0, 0);
  impl_->bottom->setSpacing(0);
  impl_->done = new QPushButton(QStringLiteral("ok"), dialog);
  QFont doneFont = impl_->done->font();
  doneFont.setPixelSize(12);
  doneFont.setBold(true);
  impl_->done->setFont(doneFont);
  impl_->done->setFixedSize(30, 22);
  impl_->done->hide();
  QObject::connect(impl_->done, &QPushButton::clicked, [this] { PressButton(IDOK); });
  impl_->bottom->addWidget(impl_->done);
  impl_->layout->addLayout(impl_->bottom);

  running_ = true;
  pending_ = 0;
  result_ = IDCANCEL;
  OnInitDialog();
  if (TheModalHook()) {
    ModalHook hook = TheModalHook();
    QTimer::singleShot(0, dialog, [this, hook] {
      hook(*this);
      if (running_) PressButton(IDCANCEL);
    });
  }
  auto* escapeFilter = new ListEscapeFilter(dialog);
  qApp->installEventFilter(escapeFilter);
  if (!impl_->ended) dialog->exec();
  qApp->removeEventFilter(escapeFilter);
  running_ = false;
  int result = result_;
  DestroyWindow();
  impl_->dialog = nullptr;
  impl_->tabs = nullptr;
  impl_->containers.clear();
  return result;
}

bool CPropertySheet::PressButton(int button) {
  if (!running_) return false;
  if (button == IDOK) {
    CPropertyPage* page = GetActivePage();
    if (page && page->IsInitialized() && !page->OnKillActive()) {
      pending_ = 0;
      return false;
    }
    for (CPropertyPage* p : pages_) {
      if (p->IsInitialized()) p->OnOK();
    }
    EndDialog(IDOK);
    return true;
  }
  for (CPropertyPage* p : pages_) {
    if (p->IsInitialized()) p->OnCancel();
  }
  EndDialog(IDCANCEL);
  return true;
}

void CPropertySheet::EndDialog(int result) {
  result_ = result;
  pending_ = result;
  running_ = false;
  impl_->ended = true;
  if (impl_->dialog) impl_->dialog->ForceDone(result);
}

void CPropertySheet::SetFullScreen(bool doneButton) {
  doneButton_ = doneButton;
  if (impl_->done) impl_->done->setVisible(doneButton);
}

void CPropertySheet::AttachCommandBar(CCeCommandBar* bar) {
  if (impl_->bottom && bar && bar->Widget()) impl_->bottom->insertWidget(0, bar->Widget(), 1);
}

bool CPropertySheet::OnCmdMsg(unsigned id, unsigned code, CCmdUI* ui) {
  if (CWnd::OnCmdMsg(id, code, ui)) return true;
  if (id == IDOK || id == IDCANCEL) {
    if (ui) ui->Enable(true);
    else PressButton(static_cast<int>(id));
    return true;
  }
  return false;
}

bool CPropertySheet::OnClose() {
  if (running_) PressButton(OnCloseResult());
  return !running_;
}

ModalHook SetModalHook(ModalHook hook) {
  ModalHook old = std::move(TheModalHook());
  TheModalHook() = std::move(hook);
  return old;
}

ModalHook CurrentModalHook() { return TheModalHook(); }

