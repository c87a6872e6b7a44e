// The reader's own help window: the help viewer "PegHelp.exe" shows our help
// page here, with no web browser. It is a separate, non-modal desktop window
// (one at a time) with Back and Close above the page. Links inside the help
// folder are followed in the window (and only files in that folder are ever
// read, images included); web and mail links are handed to the desktop's
// opener only when the user follows one; anything else is refused with a
// beep. Keys: Tab and Shift+Tab go through the links, Return follows the one
// with the focus; Back is Alt+Left or Backspace; Escape closes the window.
#pragma once

#include <functional>
#include <string>

// Shows the page (a host path, with an optional "#anchor") in the help
// window, opening it or bringing it to the front. The pages it may show are
// those in the page's folder. False when the page cannot be read.
bool ShowHelpWindow(const std::string& pagePath);
bool HelpWindowShown();
void CloseHelpWindow();
// The window's caption (the page's title), "" when it is not shown.
std::wstring HelpWindowCaption();
// What the window shows: the page's host path and "#anchor" when there is
// one (tests), "" when it is not shown.
std::string HelpWindowPage();

// Test hook: sees the address a followed link hands to the desktop's opener
// (a web browser, a mail program), instead of handing it on; its answer is
// whether it was opened.
using DesktopOpenHook = std::function<bool(const std::string& url)>;
DesktopOpenHook SetDesktopOpenHook(DesktopOpenHook hook);

// The window itself (tests drive it with real keys and clicks), or nullptr.
class QWidget;
QWidget* HelpWindowWidget();
