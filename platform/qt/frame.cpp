// Frame window, command bar and dialog bar on Qt widgets.
#include "platform/qt/frame.h"

#include <QApplication>
#include <QCursor>
#include <QFocusEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QImage>
#include <QKeyEvent>
#include <QKeySequence>
#include <QPointer>
#include <QMenu>
#include <QPixmap>
#include <QShortcut>
#include <QTimer>
#include <QToolButton>
#include <algorithm>
#include <map>

#include "platform/msgbox.h"
#include "platform/qt/app.h"
#include "platform/qt/controls.h"
#include "platform/qt/qt_private.h"

namespace {

// Draws the frame's bars with Qt widgets and turns clicks, menu choices and shortcuts into
// commands. A command travels through OnCmdMsg, with a null CCmdUI to run it and with a CCmdUI to
// ask whether it is enabled or checked; the answers grey and tick buttons and menu items. Bars
// need a window before entries are added to them, and the frame needs one before its bars.
// AddControlBar hands a bar to the frame, which stacks the bars at top and bottom and gives the
// pane the space between. Bars filled by InsertMenuBar also stand in one shared list, through
// which a window's menu is opened from the keyboard.
constexpr int kCommandBarHeight = 26;

// Paints the character rows into a small image, then enlarges it. Missing or short rows and
// characters without a palette entry stay transparent; if a key occurs twice in the palette, the
// later colour wins.
QPixmap ToolbarPixmap(const ToolBarTemplate& tb, const ToolBarImage& image, qreal ratio) {
  QImage pixels(tb.imageWidth, tb.imageHeight, QImage::Format_ARGB32);
  pixels.fill(Qt::transparent);
  for (int y = 0; y < tb.imageHeight && y < static_cast<int>(image.rows.size()); ++y) {
    const char* row = image.rows[static_cast<size_t>(y)];
    for (int x = 0; x < tb.imageWidth && row[x]; ++x) {
      for (const auto& [key, color] : tb.palette) {
        if (key == row[x]) pixels.setPixelColor(x, y, ToQColor(color));
      }
    }
  }
  // Whole-pixel enlargement keeps the drawn images sharp at any scale (the
  // scaled screen draws them at up to four times their size).
  int factor = std::max(4, static_cast<int>(ratio + 0.99));
  QPixmap pixmap = QPixmap::fromImage(pixels.scaled(pixels.size() * factor, Qt::IgnoreAspectRatio, Qt::FastTransformation));
  // The ratio equals the enlargement, so the logical size does not change: a 16 by 16 image with
  // factor 4 has 64 by 64 pixels but is still laid out as 16 by 16.
  pixmap.setDevicePixelRatio(factor);
  return pixmap;
}

}  // namespace

// Every command bar with menus, for F10 and Alt.
std::vector<CCeCommandBar*>& MenuBars() {
  // Holds plain pointers that it does not own. InsertMenuBar adds a bar and the bar's destructor
  // takes it out, so no entry outlives its bar.
  static std::vector<CCeCommandBar*> bars;
  return bars;
}

// Left and Right in an open menu go to the next menu of its bar.
class MenuWalker : public QObject {
 public:
  // The menu is the filter's Qt parent, so the filter goes when the menu is deleted.
  MenuWalker(CCeCommandBar* bar, QMenu* menu) : QObject(menu), bar_(bar) {}
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() != QEvent::KeyPress) return false;
    auto* e = static_cast<QKeyEvent*>(event);
    // Shift is not in the list, so Shift+Left and Shift+Right also walk the bar.
    if (e->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) return false;
    auto* menu = static_cast<QMenu*>(watched);
    int step = 0;
    if (e->key() == Qt::Key_Right) {
      QAction* active = menu->activeAction();
      if (active && active->menu()) return false;  // into the submenu
      step = 1;
    } else if (e->key() == Qt::Key_Left) {
      step = -1;
    } else {
      return false;
    }
    // Entries are found now, not when the menu was made: a script may have
    // added or removed some since. Command entries (no menu) are passed over.
    int count = bar_->GetMenuEntryCount();
    int index = bar_->MenuEntryOf(menu);
    // The menu is still open but its entry has been removed from the bar, so there is no position
    // to step from; the key is swallowed.
    if (index < 0) return true;
    // Adding count keeps the remainder from going negative: with three entries, Left from entry 0
    // gives (0 - 1 + 3) % 3 = 2. The loop stops on coming round to index, so a lone popup stays
    // open.
    for (int next = (index + step + count) % count; next != index; next = (next + step + count) % count) {
      if (!bar_->IsMenuEntryPopup(next)) continue;
      // The current menu is hidden first; OpenMenuFromKeyboard only queues the next one, which
      // opens after this key event has been dealt with.
      menu->hide();
      bar_->OpenMenuFromKeyboard(next);
      break;
    }
    return true;
  }

 private:
  CCeCommandBar* bar_;
};

// The layout holds the menu entries first, then the toolbar and text buttons, then a stretch. An
// entry's index in menuButtons is therefore also its index in the layout, and code that inserts or
// removes entries must change both together.
struct CCeCommandBar::Impl {
  QHBoxLayout* layout = nullptr;
  struct Button {
    unsigned command;
    QToolButton* button;
    // True for buttons from AddTextButton, which SetButtonWidthLimits sizes; false for those from
    // LoadToolBar, which UpdateCommandUI enables and greys.
    bool text;
  };
  std::vector<Button> buttons;
  // Keyed by command, so a later item with the same command takes the earlier one's place here.
  // The actions belong to their menus, not to this map.
  std::map<unsigned, QAction*> actions;
  std::map<unsigned, QString> itemTexts;  // without the accelerator
  // Entries with a popup and plain command entries alike; the latter have a null menu().
  std::vector<QToolButton*> menuButtons;
  int minWidth = 0, maxWidth = 1000;
};

CCeCommandBar::CCeCommandBar() : impl_(std::make_unique<Impl>()) {}
// Without this, F10 or Alt could reach a bar that no longer exists. Erasing does nothing for a bar
// that was never listed.
CCeCommandBar::~CCeCommandBar() {
  auto& bars = MenuBars();
  bars.erase(std::remove(bars.begin(), bars.end(), this), bars.end());
}

// Fails if the bar already has a window or the parent has none yet.
bool CCeCommandBar::Create(CWnd* parent, unsigned style, unsigned id) {
  if (IsWindow() || !parent || !parent->Widget()) return false;
  auto* bar = new QFrame(parent->Widget());
  bar->setFrameShape(QFrame::NoFrame);
  bar->setAutoFillBackground(true);
  QPalette palette = bar->palette();
  palette.setColor(QPalette::Window, QColor(0xD6, 0xD3, 0xCE));
  bar->setPalette(palette);
  bar->setFixedHeight(kCommandBarHeight);
  impl_->layout = new QHBoxLayout(bar);
  impl_->layout->setContentsMargins(2, 1, 2, 1);
  impl_->layout->setSpacing(1);
  // The stretch stays the last layout item and pushes everything to the left; LoadToolBar and
  // AddTextButton insert at count() - 1 to stay in front of it.
  impl_->layout->addStretch(1);
  Attach(bar, parent, id);
  if (style & WS_VISIBLE) bar->show();
  return true;
}

namespace {

// A menu title or a command of the bar: bold text, no frame until pointed at.
QToolButton* MakeBarTextButton(QWidget* bar, const std::wstring& text) {
  auto* button = new QToolButton(bar);
  button->setText(ToQString(text));
  button->setToolButtonStyle(Qt::ToolButtonTextOnly);
  button->setAutoRaise(true);
  QFont font = button->font();
  font.setPixelSize(12);
  font.setBold(true);
  button->setFont(font);
  return button;
}

}  // namespace

// Puts the button at the same index in the layout and in menuButtons; at must lie between 0 and
// the present entry count.
QToolButton* CCeCommandBar::MakeMenuButton(const std::wstring& title, int at) {
  QToolButton* button = MakeBarTextButton(Widget(), title);
  button->setPopupMode(QToolButton::InstantPopup);
  auto* popupMenu = new QMenu(button);
  // States are asked for just before the menu appears, so items added or commands changed since
  // the last opening show correctly.
  QObject::connect(popupMenu, &QMenu::aboutToShow, [this] {
    if (GetParent()) UpdateCommandUI(GetParent());
  });
  // The menu holds the mouse while it is open, so the button never hears
  // the pointer leave: once the menu has closed it is drawn at rest again
  // unless the pointer really is over it.
  QObject::connect(popupMenu, &QMenu::aboutToHide, button, [button] {
    // aboutToHide comes before the menu is really hidden, so the work waits for the next turn of
    // the event loop. With the button as context, the timer is dropped if the button is deleted
    // first.
    QTimer::singleShot(0, button, [button] {
      button->setDown(false);
      if (!button->rect().contains(button->mapFromGlobal(QCursor::pos()))) {
        QEvent leave(QEvent::Leave);
        QApplication::sendEvent(button, &leave);
        button->setAttribute(Qt::WA_UnderMouse, false);
      }
      button->update();
      // The keys go back to the window the menu was opened over (or to the
      // sheet its command opened), not to the menu's button.
      GiveKeysToTopWindow();
    });
  });
  popupMenu->installEventFilter(new MenuWalker(this, popupMenu));
  button->setMenu(popupMenu);
  impl_->layout->insertWidget(at, button);
  button->show();
  impl_->menuButtons.insert(impl_->menuButtons.begin() + at, button);
  return button;
}

// Inserts the popups from position 0, so titles already on the bar move to the right. An item id
// of 0 stands for a separator.
bool CCeCommandBar::InsertMenuBar(const MenuTemplate& menu) {
  if (!IsWindow()) return false;
  int at = 0;
  for (const MenuPopupTemplate& popup : menu.popups) {
    // at moves on at once, so the popup just made is at - 1: the first is made at 0, at becomes 1,
    // and its items go to entry 0.
    QToolButton* button = MakeMenuButton(popup.title, at++);
    for (const MenuItemTemplate& item : popup.items) {
      if (item.id == 0) button->menu()->addSeparator();
      else AppendMenuItem(at - 1, item.text, item.id);
    }
  }
  // A second call on the same bar must not list it twice.
  if (std::find(MenuBars().begin(), MenuBars().end(), this) == MenuBars().end()) MenuBars().push_back(this);
  return true;
}

int CCeCommandBar::GetMenuEntryCount() const { return static_cast<int>(impl_->menuButtons.size()); }

std::wstring CCeCommandBar::GetMenuEntryText(int pos) const {
  if (pos < 0 || pos >= GetMenuEntryCount()) return {};
  return ToWString(impl_->menuButtons[static_cast<size_t>(pos)]->text());
}

// False for a position out of range as well as for a plain command entry; the item and separator
// methods rely on this one check before using menu().
bool CCeCommandBar::IsMenuEntryPopup(int pos) const {
  return pos >= 0 && pos < GetMenuEntryCount() && impl_->menuButtons[static_cast<size_t>(pos)]->menu();
}

// Later entries move down by one, so positions that callers have kept may no longer fit.
bool CCeCommandBar::RemoveMenuEntry(int pos) {
  if (pos < 0 || pos >= GetMenuEntryCount()) return false;
  QToolButton* button = impl_->menuButtons[static_cast<size_t>(pos)];
  for (auto it = impl_->actions.begin(); it != impl_->actions.end();) {
    // An action made by addAction on a menu has that menu as parent, which tells which actions go
    // with this entry. They must leave the map before the menu deletes them, or later lookups
    // would use dead pointers.
    if (button->menu() && it->second->parent() == button->menu()) it = impl_->actions.erase(it);
    else ++it;
  }
  impl_->menuButtons.erase(impl_->menuButtons.begin() + pos);
  impl_->layout->removeWidget(button);
  button->hide();
  // Deletion waits for the event loop because the removal may have been started by this very
  // button or by an item of its menu.
  button->deleteLater();
  return true;
}

bool CCeCommandBar::AppendMenuPopup(const std::wstring& title) {
  if (!IsWindow()) return false;
  MakeMenuButton(title, GetMenuEntryCount());
  return true;
}

bool CCeCommandBar::AppendMenuItem(int pos, const std::wstring& text, unsigned command) {
  if (!IsMenuEntryPopup(pos)) return false;
  QMenu* menu = impl_->menuButtons[static_cast<size_t>(pos)]->menu();
  QAction* action = menu->addAction(ToQString(text));
  // The bare text is kept so that SetAcceleratorText can build the label afresh instead of adding
  // to one that already has a key.
  impl_->itemTexts[command] = ToQString(text);
  QObject::connect(action, &QAction::triggered, [this, command] { Dispatch(command); });
  impl_->actions[command] = action;
  return true;
}

// Returns -1 for a menu that is not, or no longer, on this bar.
int CCeCommandBar::MenuEntryOf(const QMenu* menu) const {
  for (size_t i = 0; i < impl_->menuButtons.size(); ++i) {
    if (impl_->menuButtons[i]->menu() == menu) return static_cast<int>(i);
  }
  return -1;
}

bool CCeCommandBar::AppendMenuSeparator(int pos) {
  if (!IsMenuEntryPopup(pos)) return false;
  impl_->menuButtons[static_cast<size_t>(pos)]->menu()->addSeparator();
  return true;
}

// Adds an entry that sends its command when clicked and has no popup. It is in neither buttons nor
// actions, so UpdateCommandUI leaves it alone.
bool CCeCommandBar::AppendMenuCommand(const std::wstring& text, unsigned command) {
  if (!IsWindow()) return false;
  QToolButton* button = MakeBarTextButton(Widget(), text);
  // ChooseMenuItem finds a plain entry by this property.
  button->setProperty("command", command);
  QObject::connect(button, &QToolButton::clicked, [this, command] { Dispatch(command); });
  // Uses the count before the push_back below, which is the slot after the last entry and before
  // the toolbar buttons.
  impl_->layout->insertWidget(GetMenuEntryCount(), button);
  button->show();
  impl_->menuButtons.push_back(button);
  return true;
}

// A separator gives an empty string, and an item with an accelerator includes the tab and the key.
// An entry without a popup gives an empty list.
std::vector<std::wstring> CCeCommandBar::MenuItemTexts(int pos) const {
  std::vector<std::wstring> texts;
  if (!IsMenuEntryPopup(pos)) return texts;
  for (QAction* action : impl_->menuButtons[static_cast<size_t>(pos)]->menu()->actions()) {
    texts.push_back(action->isSeparator() ? std::wstring() : ToWString(action->text()));
  }
  return texts;
}

// Buttons, images and tooltips are matched by index; the last two lists may be shorter, which
// leaves a button without a picture or a tip.
bool CCeCommandBar::LoadToolBar(const ToolBarTemplate& toolbar) {
  if (!IsWindow()) return false;
  int at = impl_->layout->count() - 1;  // before the stretch
  qreal ratio = Widget()->devicePixelRatioF();
  for (size_t i = 0; i < toolbar.buttons.size(); ++i) {
    auto* button = new QToolButton(Widget());
    if (i < toolbar.images.size()) {
      QPixmap pixmap = ToolbarPixmap(toolbar, toolbar.images[i], ratio);
      button->setIcon(QIcon(pixmap));
      button->setIconSize(QSize(toolbar.imageWidth, toolbar.imageHeight));
    }
    if (i < toolbar.tooltips.size()) button->setToolTip(ToQString(toolbar.tooltips[i]));
    button->setAutoRaise(true);
    // A 16 by 16 image gives a 24 by 22 button, which fits the 24 pixels that the bar's height of
    // 26 leaves between its one-pixel margins.
    button->setFixedSize(toolbar.imageWidth + 8, toolbar.imageHeight + 6);
    unsigned command = toolbar.buttons[i];
    QObject::connect(button, &QToolButton::clicked, [this, command] { Dispatch(command); });
    impl_->layout->insertWidget(at++, button);
    button->show();
    impl_->buttons.push_back({command, button, false});
  }
  return true;
}

// Returns the index for GetButtonText and GetButtonCommand, which counts toolbar buttons too, or
// -1 without a window.
int CCeCommandBar::AddTextButton(const std::wstring& label, unsigned command) {
  if (!IsWindow()) return -1;
  auto* button = new QToolButton(Widget());
  button->setText(ToQString(label));
  button->setToolButtonStyle(Qt::ToolButtonTextOnly);
  QFont font = button->font();
  font.setPixelSize(12);
  font.setBold(true);
  button->setFont(font);
  button->setMinimumWidth(impl_->minWidth);
  // Takes the larger of the two limits so that the maximum never falls below the minimum.
  button->setMaximumWidth(std::max(impl_->minWidth, impl_->maxWidth));
  QObject::connect(button, &QToolButton::clicked, [this, command] { Dispatch(command); });
  impl_->layout->insertWidget(impl_->layout->count() - 1, button);
  button->show();
  impl_->buttons.push_back({command, button, true});
  return static_cast<int>(impl_->buttons.size()) - 1;
}

// Applies to the text buttons present now; the stored limits serve those added later.
void CCeCommandBar::SetButtonWidthLimits(int minWidth, int maxWidth) {
  impl_->minWidth = minWidth;
  impl_->maxWidth = maxWidth;
  for (auto& b : impl_->buttons) {
    if (!b.text) continue;
    // A label wider than the limit (the desktop's face is wider than the
    // device's) still shows whole.
    int whole = b.button->sizeHint().width();
    // With limits 30 and 60, a label needing 80 gets minimum and maximum 80. One needing 200 may
    // shrink to 120, twice the limit, but can grow to 200; one needing 40 ranges from 40 to 60.
    b.button->setMinimumWidth(std::max(minWidth, std::min(whole, 2 * maxWidth)));
    b.button->setMaximumWidth(std::max(maxWidth, whole));
  }
}

void CCeCommandBar::Dispatch(unsigned command) {
  if (CWnd* parent = GetParent()) parent->OnCmdMsg(command, 0, nullptr);
}

// Asks target about each toolbar button and menu item. A command that nobody answers for stays
// enabled, unlike on a CDialogBar, where it is greyed.
void CCeCommandBar::UpdateCommandUI(CWnd* target) {
  if (!target) return;
  auto enabled = [target](unsigned command) {
    CCmdUI ui(command);
    target->OnCmdMsg(command, 0, &ui);
    return ui.m_handled ? ui.m_enabled : true;
  };
  for (auto& b : impl_->buttons) {
    if (!b.text) b.button->setEnabled(enabled(b.command));
  }
  for (auto& [command, action] : impl_->actions) {
    CCmdUI ui(command);
    target->OnCmdMsg(command, 0, &ui);
    action->setEnabled(ui.m_handled ? ui.m_enabled : true);
    // A negative value means the handler said nothing about a check mark. The action must be
    // checkable before it can show one.
    if (ui.m_checked >= 0) {
      action->setCheckable(true);
      action->setChecked(ui.m_checked == 1);
    }
  }
}

int CCeCommandBar::GetButtonCount() const { return static_cast<int>(impl_->buttons.size()); }

unsigned CCeCommandBar::GetButtonCommand(int index) const {
  if (index < 0 || index >= GetButtonCount()) return 0;
  return impl_->buttons[static_cast<size_t>(index)].command;
}

std::wstring CCeCommandBar::GetButtonText(int index) const {
  if (index < 0 || index >= GetButtonCount()) return {};
  return ToWString(impl_->buttons[static_cast<size_t>(index)].button->text());
}

bool CCeCommandBar::IsButtonEnabled(unsigned command) const {
  for (const auto& b : impl_->buttons) {
    if (b.command == command) return b.button->isEnabled();
  }
  return false;
}

bool CCeCommandBar::HasMenuItem(unsigned command) const { return impl_->actions.count(command) != 0; }

std::vector<std::wstring> CCeCommandBar::MenuTitles() const {
  std::vector<std::wstring> titles;
  for (QToolButton* b : impl_->menuButtons) titles.push_back(ToWString(b->text()));
  return titles;
}

// True means that the button exists, not that the command ran: a greyed button is found but not
// clicked. The search ends at the first match.
bool CCeCommandBar::ClickButton(unsigned command) {
  for (const auto& b : impl_->buttons) {
    if (b.command != command) continue;
    if (b.button->isEnabled()) b.button->click();
    return true;
  }
  return false;
}

// Looks through the plain entries first, then the menu items. True means that the entry was found,
// even if it is greyed.
bool CCeCommandBar::ChooseMenuItem(unsigned command) {
  for (QToolButton* b : impl_->menuButtons) {
    if (!b->menu() && b->property("command").toUInt() == command) {
      b->click();
      return true;
    }
  }
  auto it = impl_->actions.find(command);
  if (it == impl_->actions.end()) return false;
  // No menu opens here, so aboutToShow does not refresh the states; without this call isEnabled
  // could be out of date.
  if (GetParent()) UpdateCommandUI(GetParent());
  if (it->second->isEnabled()) it->second->trigger();
  return true;
}

// Does nothing for a command without a menu item, so items must be added before their keys are
// shown. If Qt cannot read the key text, it is shown as given.
void CCeCommandBar::SetAcceleratorText(unsigned command, const std::wstring& keys) {
  auto it = impl_->actions.find(command);
  if (it == impl_->actions.end()) return;
  QString shown = QKeySequence(ToQString(keys)).toString(QKeySequence::NativeText);
  if (shown.isEmpty()) shown = ToQString(keys);
  // Text after a tab is the menu's accelerator column.
  it->second->setText(impl_->itemTexts[command] + QLatin1Char('\t') + shown);
}

std::wstring CCeCommandBar::GetMenuItemText(unsigned command) const {
  auto it = impl_->actions.find(command);
  return it == impl_->actions.end() ? std::wstring() : ToWString(it->second->text());
}

// True means that the opening is queued, not that the menu is already up. Plain entries and hidden
// or greyed buttons give false.
bool CCeCommandBar::OpenMenuFromKeyboard(int index) {
  if (index < 0 || index >= static_cast<int>(impl_->menuButtons.size())) return false;
  QToolButton* button = impl_->menuButtons[static_cast<size_t>(index)];
  if (!button->menu() || !button->isVisible() || !button->isEnabled()) return false;
  QPointer<QToolButton> guard(button);
  QTimer::singleShot(0, button, [guard] {
    if (!guard) return;
    QMenu* menu = guard->menu();
    // Runs once the menu is up: the first item that can be chosen is chosen.
    QTimer::singleShot(0, menu, [menu] {
      for (QAction* action : menu->actions()) {
        if (!action->isSeparator() && action->isEnabled() && action->isVisible()) {
          menu->setActiveAction(action);
          break;
        }
      }
    });
    // showMenu does not return until the menu closes, so the selection of the first item has to be
    // queued before this call; it then runs in the menu's own event loop.
    guard->showMenu();
  });
  return true;
}

int CCeCommandBar::OpenMenuIndex() const {
  for (size_t i = 0; i < impl_->menuButtons.size(); ++i) {
    QMenu* menu = impl_->menuButtons[i]->menu();
    if (menu && menu->isVisible()) return static_cast<int>(i);
  }
  return -1;
}

// Uses the first visible listed bar whose top-level window is the given one. If one of its menus
// is already open, that counts as success and nothing more is opened.
bool OpenMenuOfWindow(QWidget* window) {
  if (!window) return false;
  for (CCeCommandBar* bar : MenuBars()) {
    QWidget* w = bar->Widget();
    if (!w || !w->isVisible() || w->window() != window) continue;
    if (bar->OpenMenuIndex() >= 0) return true;
    return bar->OpenMenuFromKeyboard(0);
  }
  return false;
}

namespace {

// Turns keys in a bar's single-line edit into commands for the bar and reports the loss of focus
// as EN_KILLFOCUS under the edit's id. It is a child of the edit's widget and goes with it.
class BarEditKeys : public QObject {
 public:
  BarEditKeys(CDialogBar* bar, CWnd* edit) : QObject(edit->Widget()), bar_(bar), edit_(edit) {}
  bool eventFilter(QObject* watched, QEvent* event) override {
    // Gives 0 for any other key and for combinations with Ctrl, Alt or Meta; Shift is not looked
    // at, so Shift+Return counts as Return.
    auto command = [](QEvent* e) -> unsigned {
      auto* key = static_cast<QKeyEvent*>(e);
      if (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) return 0;
      if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) return IDOK;
      if (key->key() == Qt::Key_Escape) return IDCANCEL;
      return 0;
    };
    switch (event->type()) {
      // Qt asks this before it tries shortcuts; accepting makes the key arrive as an ordinary
      // KeyPress, which the next case handles.
      case QEvent::ShortcutOverride:
        // Return and Escape are the edit's, before any shortcut of the window.
        if (command(event)) event->accept();
        return false;
      case QEvent::KeyPress:
        if (unsigned id = command(event)) {
          bar_->OnCmdMsg(id, 0, nullptr);
          // The key is consumed whether or not the bar handled the command, and no member is
          // touched after OnCmdMsg.
          return true;
        }
        return false;
      case QEvent::FocusOut: {
        // The window going to the back, or a menu opening, is no leaving.
        Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason) {
          // The command may destroy the edit, and this filter with it. If so, returning true keeps
          // Qt from passing the event on to the deleted widget.
          QPointer<QObject> alive(this);
          bar_->OnCmdMsg(edit_->GetDlgCtrlID(), EN_KILLFOCUS, nullptr);
          if (!alive) return true;
        }
        return false;
      }
      default: return false;
    }
  }

 private:
  CDialogBar* bar_;
  CWnd* edit_;
};

}  // namespace

CDialogBar::CDialogBar() = default;
CDialogBar::~CDialogBar() = default;

// Fails if the bar already has a window or the frame has none. The controls are built and measured
// before the frame gets the bar, while it still has its template width.
bool CDialogBar::Create(CFrameWnd* parent, const DlgTemplate& tmpl, unsigned style, unsigned id) {
  if (IsWindow() || !parent || !parent->Widget()) return false;
  auto* bar = new QFrame(parent->Widget());
  bar->setFrameShape(QFrame::NoFrame);
  // A bottom border adds one pixel row, which the line below fills without covering any control.
  bar->setFixedHeight(DialogUnitsToPixelsY(tmpl.cy) + ((style & CBRS_BORDER_BOTTOM) ? 1 : 0));
  bar->resize(DialogUnitsToPixelsX(tmpl.cx), bar->height());
  Attach(bar, parent, id);
  frame_ = parent;
  BuildTemplateControls(this, tmpl, controls_);
  templateWidth_ = bar->width();
  for (const auto& control : controls_) {
    QWidget* w = control->Widget();
    // right() is the last pixel inside, hence the + 1: in a bar 240 wide, a control at x 100 with
    // width 140 ends at 239 + 1 = 240 and is stretched along with the bar.
    if (w && w->geometry().right() + 1 >= templateWidth_) stretched_.emplace_back(control.get(), w->width());
    auto* edit = dynamic_cast<CEdit*>(control.get());
    // Multi-line edits get no filter and so keep Return for line breaks.
    if (edit && !edit->IsMultiLine()) edit->Widget()->installEventFilter(new BarEditKeys(this, edit));
  }
  if (style & CBRS_BORDER_BOTTOM) {
    auto* line = new QFrame(bar);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Plain);
    // Much wider than the frame's fixed width would need; the bar clips what sticks out, so OnSize
    // need not touch the line.
    line->setGeometry(0, bar->height() - 1, 2000, 1);
    line->show();
  }
  parent->AddControlBar(this, (style & CBRS_ALIGN_BOTTOM) != 0);
  bar->show();
  return true;
}

// Works from the template widths, not the present ones, so repeated resizing does not add up
// errors. With template width 240 and a control of 140, a bar of 300 gives 200, and a bar of 200
// keeps 140.
void CDialogBar::OnSize(int width, int height) {
  for (auto& [control, baseWidth] : stretched_) {
    QWidget* w = control->Widget();
    if (!w) continue;
    w->resize(std::max(baseWidth, baseWidth + width - templateWidth_), w->height());
  }
}

// Asks the bar itself first, then the frame. A button that neither answers for is greyed; controls
// other than buttons are left as they are.
void CDialogBar::UpdateCommandUI() {
  for (const auto& control : controls_) {
    if (!dynamic_cast<CButton*>(control.get())) continue;
    CCmdUI ui(control->GetDlgCtrlID());
    bool answered = OnCmdMsg(ui.m_nID, 0, &ui) && ui.m_handled;
    if (!answered && frame_) answered = frame_->OnCmdMsg(ui.m_nID, 0, &ui) && ui.m_handled;
    control->EnableWindow(answered && ui.m_enabled);
  }
}

// The shortcut belongs to the frame's widget as its Qt child; this record keeps the command and
// key text for labelling menu items.
struct CFrameWnd::Accel {
  QShortcut* shortcut;
  unsigned command;
  std::wstring keys;
};

CFrameWnd::CFrameWnd() = default;
// Defined after Accel because accels_ holds unique_ptrs to it, and deleting them needs the
// complete type.
CFrameWnd::~CFrameWnd() = default;

// Returns false if there is already a window, if PreCreateWindow refuses, or if OnCreate returns
// -1, in which case the new window is destroyed again.
bool CFrameWnd::LoadFrame(const std::wstring& title) {
  if (IsWindow() || !PreCreateWindow()) return false;
  auto* w = new PlatformWindow(this, nullptr);
  w->setFixedSize(kScreenWidth, kScreenHeight);
  w->setWindowTitle(ToQString(title));
  w->setAttribute(Qt::WA_DeleteOnClose, false);
  // Must come before OnCreate, since bars created there need a parent that already has a widget.
  Attach(w, nullptr, 0);
  EmbedFrameWidget(w);
  if (OnCreate() == -1) {
    DestroyWindow();
    return false;
  }
  // Lays out what OnCreate has made, such as a pane added after the last bar.
  RecalcLayout();
  return true;
}

// Keeps a plain pointer, so the bar must live as long as the frame uses it. Labels are refreshed
// here because the accelerators may have been set before this bar came.
void CFrameWnd::AddControlBar(CWnd* bar, bool atBottom) {
  bars_.emplace_back(bar, atBottom);
  ShowAcceleratorTexts();
  RecalcLayout();
}

// Called both when a bar is added and when accelerators are set, so either may come first. If a
// command has several keys, the last one listed is shown.
void CFrameWnd::ShowAcceleratorTexts() {
  for (auto& [bar, atBottom] : bars_) {
    auto* commandBar = dynamic_cast<CCeCommandBar*>(bar);
    if (!commandBar) continue;
    for (const auto& accel : accels_) commandBar->SetAcceleratorText(accel->command, accel->keys);
    // F1 asks for help wherever the user is.
    commandBar->SetAcceleratorText(ID_HELP, L"F1");
  }
}

CWnd* CFrameWnd::GetPane() const { return GetDlgItem(AFX_IDW_PANE_FIRST); }

// Bars are placed from the edges inwards in the order they were added; hidden ones take no room.
// In a client area 320 high with a 26-pixel bar at top and at bottom, the pane starts at 26 and is
// 268 high.
void CFrameWnd::RecalcLayout() {
  if (!IsWindow()) return;
  CRect client = GetClientRect();
  int top = client.top, bottom = client.bottom;
  for (auto& [bar, atBottom] : bars_) {
    if (!bar->IsWindow() || bar->Widget()->isHidden()) continue;
    int h = bar->Widget()->height();
    if (atBottom) {
      bottom -= h;
      bar->MoveWindow(0, bottom, client.Width(), h);
    } else {
      bar->MoveWindow(0, top, client.Width(), h);
      top += h;
    }
  }
  // The height is held at 0 when the bars need more than the client area has.
  if (CWnd* pane = GetPane()) pane->MoveWindow(0, top, client.Width(), std::max(0, bottom - top));
}

void CFrameWnd::UpdateControlBars() {
  for (auto& [bar, atBottom] : bars_) {
    if (!bar->IsWindow()) continue;
    if (auto* commandBar = dynamic_cast<CCeCommandBar*>(bar)) commandBar->UpdateCommandUI(this);
    else if (auto* dialogBar = dynamic_cast<CDialogBar*>(bar)) dialogBar->UpdateCommandUI();
  }
}

// Needs the frame's window, which owns the shortcuts. A further call adds to the earlier
// accelerators and does not replace them.
void CFrameWnd::SetAccelerators(const std::vector<AccelTemplate>& accelerators) {
  if (!IsWindow()) return;
  for (const AccelTemplate& a : accelerators) {
    auto* shortcut = new QShortcut(QKeySequence(ToQString(a.key)), Widget());
    // The keys work while the frame's window is active, whichever of its children has the focus.
    shortcut->setContext(Qt::WindowShortcut);
    unsigned command = a.id;
    QObject::connect(shortcut, &QShortcut::activated, [this, command] {
      // As a greyed menu item, a command that is not offered now is refused.
      CCmdUI ui(command);
      // This call only asks. A command is refused with a beep if a handler answers that it is
      // disabled; one without an answer is still sent.
      OnCmdMsg(command, 0, &ui);
      if (ui.m_handled && !ui.m_enabled) MessageBeep(MB_ICONHAND);
      else OnCmdMsg(command, 0, nullptr);
    });
    accels_.push_back(std::make_unique<Accel>(Accel{shortcut, command, a.key}));
  }
  ShowAcceleratorTexts();
}

// CWnd's handling comes first, so a handler found there takes precedence over the exit and help
// defaults. With a ui the two defaults return true but run nothing.
bool CFrameWnd::OnCmdMsg(unsigned id, unsigned code, CCmdUI* ui) {
  if (CWnd::OnCmdMsg(id, code, ui)) return true;
  if (id == ID_APP_EXIT) {
    if (!ui) PostQuitMessage(0);
    return true;
  }
  if (id == ID_HELP) {
    if (!ui) OnHelp();
    return true;
  }
  return false;
}

void CFrameWnd::OnSize(int width, int height) { RecalcLayout(); }

// Ends the message loop with exit code 0; the window itself is not destroyed here.
bool CFrameWnd::OnClose() {
  PostQuitMessage(0);
  return true;
}
