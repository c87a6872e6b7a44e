#include "platform/msgbox.h"

#include <cstdio>
#include <set>
#include <utility>

#include "platform/codepage.h"

namespace {

MessageBoxHook& BoxHook() {
  static MessageBoxHook hook;
  return hook;
}

BeepHook& BeepHookRef() {
  static BeepHook hook;
  return hook;
}

// One line per box: line breaks inside the text become blanks.
std::string OneLine(const std::wstring& text) {
  std::wstring flat;
  flat.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    wchar_t c = text[i];
    if (c == L'\r' && i + 1 < text.size() && text[i + 1] == L'\n') continue;
    flat.push_back(c == L'\r' || c == L'\n' ? L' ' : c);
  }
  return WideToUtf8(flat);
}

int onceDepth = 0;
int showingDepth = 0;  // boxes open now
std::set<std::pair<std::wstring, std::wstring>>& ShownOnce() {
  static std::set<std::pair<std::wstring, std::wstring>> shown;
  return shown;
}

}  // namespace

MessageOnceScope::MessageOnceScope() {
  if (onceDepth++ == 0) ShownOnce().clear();
}

MessageOnceScope::~MessageOnceScope() {
  if (--onceDepth == 0) ShownOnce().clear();
}

int FirstButton(unsigned type) {
  switch (type & MB_BUTTONMASK) {
    case MB_YESNO:
    case MB_YESNOCANCEL:
      return IDYES;
    default:
      return IDOK;
  }
}

int MessageBox(const std::wstring& text, const std::wstring& caption, unsigned type) {
  if (onceDepth > 0 && !ShownOnce().emplace(text, caption).second) return FirstButton(type);
  struct Showing {
    Showing() { ++showingDepth; }
    ~Showing() { --showingDepth; }
  } showing;
  if (BoxHook()) return BoxHook()(text, caption, type);
  std::fprintf(stderr, "%s | %s\n", OneLine(caption).c_str(), OneLine(text).c_str());
  return FirstButton(type);
}

bool MessageBoxShowing() { return showingDepth > 0; }

void MessageBeep(unsigned type) {
  if (BeepHookRef()) BeepHookRef()(type);
}

MessageBoxHook SetMessageBoxHook(MessageBoxHook hook) {
  MessageBoxHook old = std::move(BoxHook());
  BoxHook() = std::move(hook);
  return old;
}

BeepHook SetBeepHook(BeepHook hook) {
  BeepHook old = std::move(BeepHookRef());
  BeepHookRef() = std::move(hook);
  return old;
}
