#include "platform/msgbox.h"

#include <cstdio>
#include <set>
#include <utility>
#include <vector>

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

// What a box shows at most: a longer text is cut in the middle, so that its
// start and its end (a path's file name, say) stay; a text of very many lines
// keeps its first and last lines. A box then always fits the screen and is
// laid out at once, whatever a file or a setting held.
constexpr size_t kMaxBoxChars = 2000;
constexpr size_t kMaxBoxLines = 40;
constexpr size_t kMaxCaptionChars = 200;
constexpr wchar_t kCut[] = L"\u2026";

std::wstring CutMiddle(const std::wstring& text, size_t maxChars) {
  if (text.size() <= maxChars) return text;
  size_t tail = maxChars / 4, head = maxChars - tail - 1;
  return text.substr(0, head) + kCut + text.substr(text.size() - tail);
}

std::wstring FitBoxText(const std::wstring& text) {
  std::vector<size_t> starts = {0};
  for (size_t i = 0; i < text.size() && starts.size() <= kMaxBoxLines; ++i) {
    if (text[i] == L'\n') starts.push_back(i + 1);
  }
  std::wstring fitted = text;
  if (starts.size() > kMaxBoxLines) {
    // The first lines, a cut, and the last few lines.
    size_t keepTail = 5, tailStart = fitted.size();
    for (size_t found = 0; found < keepTail && tailStart > 0;) {
      size_t at = fitted.rfind(L'\n', tailStart - 1);
      if (at == std::wstring::npos) break;
      tailStart = at;
      ++found;
    }
    size_t headEnd = starts[kMaxBoxLines - keepTail - 1];
    if (tailStart > headEnd) fitted = fitted.substr(0, headEnd) + kCut + fitted.substr(tailStart);
  }
  return CutMiddle(fitted, kMaxBoxChars);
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

int MessageBox(const std::wstring& fullText, const std::wstring& fullCaption, unsigned type) {
  std::wstring text = FitBoxText(fullText), caption = CutMiddle(fullCaption, kMaxCaptionChars);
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
