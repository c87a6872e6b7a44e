// Typed keys travel the way the windowing system's own do (through Qt's
// window-system interface: shortcuts first, then the focus widget), so that
// a run sees what a person at the keyboard would.
#include "platform/qt/typed_input.h"

#include <QApplication>
#include <QDialog>
#include <QFile>
#include <QGraphicsProxyWidget>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QPixmap>
#include <QTimer>
#include <QWindow>
#include <cctype>
#include <cwctype>
#include <sstream>

#include "platform/qt/app.h"
#include "platform/qt/dialog.h"
#include "platform/qt/help_window.h"
#include "platform/qt/qt_private.h"
#include "platform/qt/sheet.h"

// Qt's own entry for a key from the windowing system (QtTest uses it too).
QT_BEGIN_NAMESPACE
Q_GUI_EXPORT void qt_handleKeyEvent(QWindow* w, QEvent::Type t, int k, Qt::KeyboardModifiers mods,
                                    const QString& text = QString(), bool autorep = false, ushort count = 1);
QT_END_NAMESPACE

namespace {

// One table row. ParseKey adds the row's modifiers to the key and widens the text byte by byte, so
// the text must be plain ASCII; "" marks a key that types nothing.
struct KeyName {
  const char* name;
  int key;
  const char* text;
  unsigned modifiers;
};

// Keys by their X11 keysym names; the printable ones as a US keyboard types
// them (Shift for the upper row).
const KeyName kKeyNames[] = {
    {"space", Qt::Key_Space, " ", 0},
    {"exclam", Qt::Key_Exclam, "!", Qt::ShiftModifier},
    {"quotedbl", Qt::Key_QuoteDbl, "\"", Qt::ShiftModifier},
    {"numbersign", Qt::Key_NumberSign, "#", Qt::ShiftModifier},
    {"dollar", Qt::Key_Dollar, "$", Qt::ShiftModifier},
    {"percent", Qt::Key_Percent, "%", Qt::ShiftModifier},
    {"ampersand", Qt::Key_Ampersand, "&", Qt::ShiftModifier},
    {"apostrophe", Qt::Key_Apostrophe, "'", 0},
    {"quoteright", Qt::Key_Apostrophe, "'", 0},
    {"parenleft", Qt::Key_ParenLeft, "(", Qt::ShiftModifier},
    {"parenright", Qt::Key_ParenRight, ")", Qt::ShiftModifier},
    {"asterisk", Qt::Key_Asterisk, "*", Qt::ShiftModifier},
    {"plus", Qt::Key_Plus, "+", Qt::ShiftModifier},
    {"comma", Qt::Key_Comma, ",", 0},
    {"minus", Qt::Key_Minus, "-", 0},
    {"period", Qt::Key_Period, ".", 0},
    {"slash", Qt::Key_Slash, "/", 0},
    {"colon", Qt::Key_Colon, ":", Qt::ShiftModifier},
    {"semicolon", Qt::Key_Semicolon, ";", 0},
    {"less", Qt::Key_Less, "<", Qt::ShiftModifier},
    {"equal", Qt::Key_Equal, "=", 0},
    {"greater", Qt::Key_Greater, ">", Qt::ShiftModifier},
    {"question", Qt::Key_Question, "?", Qt::ShiftModifier},
    {"at", Qt::Key_At, "@", Qt::ShiftModifier},
    {"bracketleft", Qt::Key_BracketLeft, "[", 0},
    {"backslash", Qt::Key_Backslash, "\\", 0},
    {"bracketright", Qt::Key_BracketRight, "]", 0},
    {"asciicircum", Qt::Key_AsciiCircum, "^", Qt::ShiftModifier},
    {"underscore", Qt::Key_Underscore, "_", Qt::ShiftModifier},
    {"grave", Qt::Key_QuoteLeft, "`", 0},
    {"quoteleft", Qt::Key_QuoteLeft, "`", 0},
    {"braceleft", Qt::Key_BraceLeft, "{", Qt::ShiftModifier},
    {"bar", Qt::Key_Bar, "|", Qt::ShiftModifier},
    {"braceright", Qt::Key_BraceRight, "}", Qt::ShiftModifier},
    {"asciitilde", Qt::Key_AsciiTilde, "~", Qt::ShiftModifier},
    {"Return", Qt::Key_Return, "\r", 0},
    {"KP_Enter", Qt::Key_Enter, "\r", Qt::KeypadModifier},
    {"Tab", Qt::Key_Tab, "\t", 0},
    {"ISO_Left_Tab", Qt::Key_Backtab, "", Qt::ShiftModifier},
    {"BackSpace", Qt::Key_Backspace, "\b", 0},
    {"Escape", Qt::Key_Escape, "\x1b", 0},
    {"Delete", Qt::Key_Delete, "\x7f", 0},
    {"Insert", Qt::Key_Insert, "", 0},
    {"Home", Qt::Key_Home, "", 0},
    {"End", Qt::Key_End, "", 0},
    {"Left", Qt::Key_Left, "", 0},
    {"Right", Qt::Key_Right, "", 0},
    {"Up", Qt::Key_Up, "", 0},
    {"Down", Qt::Key_Down, "", 0},
    {"Prior", Qt::Key_PageUp, "", 0},
    {"Page_Up", Qt::Key_PageUp, "", 0},
    {"Next", Qt::Key_PageDown, "", 0},
    {"Page_Down", Qt::Key_PageDown, "", 0},
    {"Menu", Qt::Key_Menu, "", 0},
    {"Pause", Qt::Key_Pause, "", 0},
    {"Print", Qt::Key_Print, "", 0},
    {"KP_Add", Qt::Key_Plus, "+", Qt::KeypadModifier},
    {"KP_Subtract", Qt::Key_Minus, "-", Qt::KeypadModifier},
    {"KP_Multiply", Qt::Key_Asterisk, "*", Qt::KeypadModifier},
    {"KP_Divide", Qt::Key_Slash, "/", Qt::KeypadModifier},
    {"KP_Decimal", Qt::Key_Period, ".", Qt::KeypadModifier},
};

// The casts matter because tolower is undefined for negative char values. Both strings must end
// together, so "ctr" does not match "ctrl".
bool SameIgnoringCase(const std::string& a, const char* b) {
  size_t i = 0;
  for (; i < a.size() && b[i]; ++i) {
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
  }
  return i == a.size() && !b[i];
}

// One key name without modifiers.
bool ParseKey(const std::string& name, NamedKey* key) {
  // Single letters and digits are computed instead of listed in the table. A capital brings its
  // own Shift: "C" gives Key_C, text "C" and ShiftModifier, while "c" gives the same key with text
  // "c" and no modifier.
  if (name.size() == 1) {
    unsigned char c = static_cast<unsigned char>(name[0]);
    if (std::isalpha(c)) {
      key->key = Qt::Key_A + (std::toupper(c) - 'A');
      key->text = std::wstring(1, static_cast<wchar_t>(c));
      if (std::isupper(c)) key->modifiers |= Qt::ShiftModifier;
      return true;
    }
    if (std::isdigit(c)) {
      key->key = Qt::Key_0 + (c - '0');
      key->text = std::wstring(1, static_cast<wchar_t>(c));
      return true;
    }
  }
  // F1-F35.
  if (name.size() >= 2 && (name[0] == 'F' || name[0] == 'f') && std::isdigit(static_cast<unsigned char>(name[1]))) {
    int n = 0;
    for (size_t i = 1; i < name.size(); ++i) {
      // Testing n before each further digit keeps it small however long the name is: "F350"
      // reaches 350 and is refused below, "F3500" is refused here. A non-digit, as in "F1x",
      // refuses the whole name.
      if (!std::isdigit(static_cast<unsigned char>(name[i])) || n > 35) return false;
      n = n * 10 + (name[i] - '0');
    }
    if (n < 1 || n > 35) return false;
    // Relies on Qt numbering F1 to F35 consecutively: "F5" is Key_F1 + 4. The text stays empty,
    // since function keys type nothing.
    key->key = Qt::Key_F1 + (n - 1);
    return true;
  }
  // KP_0-KP_9.
  if (name.size() == 4 && SameIgnoringCase(name.substr(0, 3), "KP_") && std::isdigit(static_cast<unsigned char>(name[3]))) {
    // Keypad digits share the key codes of the upper row, and only KeypadModifier tells them
    // apart: "KP_5" is Key_5 with text "5" and that modifier.
    key->key = Qt::Key_0 + (name[3] - '0');
    key->text = std::wstring(1, static_cast<wchar_t>(name[3]));
    key->modifiers |= Qt::KeypadModifier;
    return true;
  }
  // An exact spelling wins. Only when there is none does the second pass ignore case and take the
  // first row that matches, so "return" and "ESCAPE" are understood too.
  const KeyName* found = nullptr;
  for (const KeyName& k : kKeyNames) {
    if (name == k.name) found = &k;
  }
  if (!found) {
    for (const KeyName& k : kKeyNames) {
      if (!found && SameIgnoringCase(name, k.name)) found = &k;
    }
  }
  if (!found) return false;
  key->key = found->key;
  key->modifiers |= found->modifiers;
  // Text is appended and modifiers are or-ed in, so the caller must pass a key that has neither
  // yet, as ParseChord gets from ParseKeyNames.
  for (const char* t = found->text; *t; ++t) key->text += static_cast<wchar_t>(*t);
  return true;
}

// "ctrl+shift+c": modifiers before the last "+", then one key name.
bool ParseChord(const std::string& word, NamedKey* key) {
  // The name keeps the whole word as written, modifiers included.
  key->name = word;
  unsigned modifiers = 0;
  size_t start = 0;
  for (;;) {
    size_t plus = word.find('+', start);
    // A "+" that ends the word is not taken as a separator. "ctrl+" therefore stays whole as the
    // base name, which no key has, and is refused.
    if (plus == std::string::npos || plus + 1 == word.size()) break;
    std::string part = word.substr(start, plus - start);
    // Each part before the last separator must be a known modifier; an empty part, as in "+c",
    // matches none and refuses the word.
    if (SameIgnoringCase(part, "ctrl") || SameIgnoringCase(part, "control")) modifiers |= Qt::ControlModifier;
    else if (SameIgnoringCase(part, "shift")) modifiers |= Qt::ShiftModifier;
    else if (SameIgnoringCase(part, "alt")) modifiers |= Qt::AltModifier;
    else if (SameIgnoringCase(part, "meta") || SameIgnoringCase(part, "super")) modifiers |= Qt::MetaModifier;
    else return false;
    start = plus + 1;
  }
  std::string base = word.substr(start);
  if (base.empty() || !ParseKey(base, key)) return false;
  // Modifiers given for a key that carries its own Shift replace it.
  if (modifiers) key->modifiers = (key->modifiers & Qt::KeypadModifier) | modifiers;
  // ParseKey has seen only the base name, so "shift+c" arrives with text "c" and becomes "C" here.
  if ((modifiers & Qt::ShiftModifier) && key->text.size() == 1 && std::iswlower(key->text[0])) {
    key->text[0] = static_cast<wchar_t>(std::towupper(key->text[0]));
  }
  // Control with a letter types the letter's control character, as X does.
  if ((modifiers & Qt::ControlModifier) && key->key >= Qt::Key_A && key->key <= Qt::Key_Z) {
    // "ctrl+c" gives Key_C - Key_A + 1 = 3. This comes after the change to capitals and overrides
    // it, so "ctrl+shift+c" also types character 3.
    key->text = std::wstring(1, static_cast<wchar_t>(key->key - Qt::Key_A + 1));
  }
  return true;
}

// The window a key from the windowing system goes to now: the focus window,
// unless a modal window (which blocks the others) or a menu is up.
QWindow* KeyWindow() {
  // Popups come before modal windows because a menu can be open over a dialog. A widget whose
  // window has no native handle yet is passed over and the search goes on.
  if (QWidget* popup = QApplication::activePopupWidget()) {
    if (QWindow* handle = popup->window()->windowHandle()) return handle;
  }
  if (QWidget* modal = QApplication::activeModalWidget()) {
    if (QWindow* handle = modal->window()->windowHandle()) return handle;
  }
  QWindow* focus = QGuiApplication::focusWindow();
  if (focus && focus->isVisible()) return focus;
  // With no visible focus window the active window is tried, then the scaled screen, then the
  // application's main window. The result can still be null, and DeliverKey then drops the key.
  QWidget* top = QApplication::activeWindow();
  if (!top) top = ScreenViewWidget();
  if (!top && AfxGetApp() && AfxGetApp()->m_pMainWnd && AfxGetApp()->m_pMainWnd->Widget()) {
    top = AfxGetApp()->m_pMainWnd->Widget()->window();
  }
  return top ? top->windowHandle() : nullptr;
}

void DeliverKey(const NamedKey& key, QEvent::Type type) {
  // The target is looked up at delivery, not when the key was queued, so a press and its release
  // can reach different windows.
  QWindow* window = KeyWindow();
  if (!window) return;
  qt_handleKeyEvent(window, type, key.key, Qt::KeyboardModifiers(key.modifiers), ToQString(key.text));
}

// The widget with the keyboard focus, inside the scaled screen too.
QWidget* FocusWidget() {
  QWidget* focus = QApplication::focusWidget();
  // Inside the scaled screen Qt reports the graphics view itself as focused. The real widget is
  // found through the scene's focused proxy; without such a proxy the view is the answer.
  if (auto* view = qobject_cast<QGraphicsView*>(focus); view && view == ScreenViewWidget() && view->scene()) {
    if (auto* proxy = dynamic_cast<QGraphicsProxyWidget*>(view->scene()->focusItem())) {
      if (QWidget* inner = proxy->widget()) return inner->focusWidget() ? inner->focusWidget() : inner;
    }
  }
  return focus;
}

// A sheet or box open over the main window: an application-modal window, or
// one shown over the scaled device screen.
QWidget* OpenModalWindow() {
  if (QWidget* modal = QApplication::activeModalWidget()) return modal;
  QWidget* top = TopDeviceWindow();
  // The topmost device window counts only if it is a visible window of its own and neither the
  // scaled screen nor the main window, since those two are what a modal window lies over.
  if (top && top->isVisible() && top->isWindow() && top != ScreenViewWidget() &&
      (!AfxGetApp() || !AfxGetApp()->m_pMainWnd || top != AfxGetApp()->m_pMainWnd->Widget())) {
    return top;
  }
  return nullptr;
}

}  // namespace

// All or nothing: words are split at white space, and the first one that cannot be parsed goes to
// unknown while keys stays untouched. An empty sequence succeeds with an empty list.
bool ParseKeyNames(const std::string& sequence, std::vector<NamedKey>* keys, std::string* unknown) {
  std::istringstream words(sequence);
  std::string word;
  std::vector<NamedKey> parsed;
  while (words >> word) {
    NamedKey key;
    if (!ParseChord(word, &key)) {
      if (unknown) *unknown = word;
      return false;
    }
    parsed.push_back(std::move(key));
  }
  if (keys) *keys = std::move(parsed);
  return true;
}

// Returns before anything is typed, since both timers fire only once the event loop runs. Each
// lambda holds its own copy of the key, so the caller's may be gone by then.
void TypeNamedKey(const NamedKey& key) {
  // Two separate deliveries: when the press opens a modal window, the
  // release is delivered inside its loop, as the windowing system's would.
  QTimer::singleShot(0, [key] { DeliverKey(key, QEvent::KeyPress); });
  QTimer::singleShot(0, [key] { DeliverKey(key, QEvent::KeyRelease); });
}

// Tells whether keys would already reach the modal window: a dialog that has just opened may not
// have the focus yet. With no application-modal window, or one without a native handle, there is
// nothing to wait for and the answer is true.
bool TopWindowHasKeys() {
  QWidget* modal = QApplication::activeModalWidget();
  if (!modal || !modal->window()->windowHandle()) return true;
  return QGuiApplication::focusWindow() == modal->window()->windowHandle();
}

std::wstring TopWindowCaption() {
  QWidget* modal = OpenModalWindow();
  QWidget* help = HelpWindowWidget();
  // The help window can be open beside a modal one, so the keyboard focus decides which caption
  // counts. Without a modal window the help caption is returned in any case.
  bool helpHasKeys = HelpWindowShown() && help && QGuiApplication::focusWindow() &&
                     QGuiApplication::focusWindow() == help->windowHandle();
  if (modal && !helpHasKeys) return ToWString(modal->windowTitle());
  return HelpWindowCaption();
}

FocusDescription DescribeFocus() {
  FocusDescription d;
  QWidget* focus = FocusWidget();
  if (!focus) return d;
  d.caption = ToWString(focus->window()->windowTitle());
  // Climbs from the focused widget to the nearest ancestor that belongs to a CWnd, since the focus
  // may sit on an inner part of a control.
  for (QWidget* w = focus; w && !d.wnd; w = w->parentWidget()) d.wnd = CWnd::FromWidget(w);
  // The climb can leave the focused window, because a box's parent widget may lie in the window
  // behind it. A CWnd found there does not describe the focus, so it is dropped and the widget's
  // own id property, or else its object name, is used.
  if (d.wnd && d.wnd->Widget() && d.wnd->Widget()->window() == focus->window()) {
    d.control = std::to_wstring(d.wnd->GetDlgCtrlID());
  } else {
    d.wnd = nullptr;
    QVariant id = focus->property(kControlIdProperty);
    d.control = id.isValid() ? std::to_wstring(id.toInt()) : ToWString(focus->objectName());
  }
  return d;
}

bool CloseTopWindow() {
  // An open menu is closed alone; the dialog under it needs another call.
  if (QWidget* popup = QApplication::activePopupWidget()) {
    popup->close();
    return true;
  }
  QWidget* modal = OpenModalWindow();
  if (!modal) return false;
  CWnd* wnd = CWnd::FromWidget(modal);
  // Each kind ends by its own way of cancelling. PressButton runs the sheet's Cancel protocol, so
  // its pages get OnCancel, which ending the sheet directly would skip. The casts accept a null
  // wnd, so a plain Qt box falls through to reject().
  if (auto* sheet = dynamic_cast<CPropertySheet*>(wnd)) {
    sheet->PressButton(IDCANCEL);
  } else if (auto* dialog = dynamic_cast<CDialog*>(wnd)) {
    dialog->EndDialog(IDCANCEL);
  } else if (auto* box = qobject_cast<QDialog*>(modal)) {
    box->reject();
  } else {
    modal->close();
  }
  // Means that a window was found and asked to close; the result of PressButton is not looked at.
  return true;
}

bool SaveTopWindowImage(CWnd* mainWindow, const std::string& pngPath, std::string* error) {
  QWidget* top = OpenModalWindow();
  QWidget* help = HelpWindowWidget();
  // Help is the picture's subject when no modal window is open or when it holds the focus over
  // one; otherwise the modal window is.
  if (HelpWindowShown() && help && (!top || QGuiApplication::focusWindow() == help->windowHandle())) top = help;
  if (!top) return SaveWindowImage(mainWindow, pngPath, error);
  // Windows with a CWnd, and the main window when nothing lies over it, go through
  // SaveWindowImage; the code below serves plain Qt windows only.
  if (CWnd* wnd = CWnd::FromWidget(top)) return SaveWindowImage(wnd, pngPath, error);
  QPixmap image;
  // The widget draws itself only when the device screen cannot be grabbed for it.
  if (!GrabDeviceScreen(top, &image)) image = top->grab();
  QFile file(QString::fromStdString(pngPath));
  // The file is opened first, so the image is encoded only when there is somewhere to write it; an
  // existing file at the path is replaced.
  if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || !image.save(&file, "PNG")) {
    if (error) *error = file.errorString().toStdString();
    return false;
  }
  return true;
}
