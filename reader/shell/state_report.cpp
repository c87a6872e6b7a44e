/*
 * Takes a snapshot of what the reader shows and writes it as text, one named value after another
 * in a fixed order. ReaderStateReport first reads the frame, its view and the second Bible into
 * wide strings, then asks the local helpers for screen, zoom and focus. Free text goes through
 * EscapeStateValue, which also turns it into UTF-8; numbers are written as they are. A value that
 * cannot be had stays empty or zero, and its line is still written.
 */
#include "reader/shell/state_report.h"

#include <cstdio>

#include "platform/codepage.h"
#include "platform/qt/app.h"
#include "platform/qt/screen.h"
#include "platform/qt/typed_input.h"
#include "reader/db/bible_list.h"
#include "reader/db/second_bible.h"
#include "reader/refs/verse_ref.h"
#include "reader/res/resource_ids.h"
#include "reader/shell/main_frame.h"

namespace {

// The device screen's size in device pixels and the zoom chosen (what
// --scale and the zoom keys set; the handheld mode draws at the factor that
// fits the window whatever the zoom).
void ScreenState(CMainFrame* frame, std::string* screen, std::string* zoom) {
  int width = 0, height = 0;
  if (!GetDeviceScreenSize(&width, &height)) {
    // With no device screen set, the frame's own window gives the size.
    CRect r = frame ? frame->GetWindowRect() : CRect();
    width = r.Width();
    height = r.Height();
  }
  *screen = std::to_string(width) + "x" + std::to_string(height);
  char text[32];
  std::snprintf(text, sizeof text, "%.3f", ScaledScreenInUse() ? ScreenZoom() : ScreenScale());
  // Trailing zeros go first, then a bare point: 1.500 becomes 1.5 and 2.000 becomes 2. The zeros
  // stop at the point, so 10.000 gives 10 and not 1.
  std::string z = text;
  while (!z.empty() && z.back() == '0') z.pop_back();
  if (!z.empty() && z.back() == '.') z.pop_back();
  *zoom = z;
}

std::wstring FocusName(CMainFrame* frame) {
  FocusDescription focus = DescribeFocus();
  if (frame && frame->View().IsWindow()) {
    // The view and its text control are known by address and get fixed names, whatever caption
    // they carry.
    if (focus.wnd == &frame->View()) return L"view";
    if (focus.wnd == &frame->View().TextControl()) return L"text";
  }
  // Without this a focus with neither caption nor control would be reported as a lone colon.
  if (focus.caption.empty() && focus.control.empty()) return L"";
  return focus.caption + L":" + focus.control;
}

}  // namespace

std::string EscapeStateValue(const std::wstring& value) {
  std::wstring out;
  for (size_t i = 0; i < value.size(); ++i) {
    wchar_t c = value[i];
    if (c == L'\r') {
      out += L"\\n";
      // The LF of a CR LF pair is skipped here, or one break would be written as two.
      if (i + 1 < value.size() && value[i + 1] == L'\n') ++i;
    } else if (c == L'\n') {
      out += L"\\n";
    } else if (c == L'\\') {
      // Doubled so that a backslash followed by the letter n in the text cannot be read back as a
      // line break.
      out += L"\\\\";
    } else {
      out += c;
    }
  }
  return WideToUtf8(out);
}

std::string ReaderStateReport(CMainFrame* frame) {
  std::wstring location, bible, selection, second, secondFirst;
  int visible = 0;
  if (frame) {
    if (CWnd* button = frame->LocationBar().GetDlgItem(ID_LOCATION_BUTTON)) location = button->GetWindowText();
    CReaderView& view = frame->View();
    if (view.IsWindow()) {
      // An entry selected in the list is not enough: the name is reported only while a Bible is
      // open.
      if (const DatabaseEntry* entry = view.GetSelectedBible(); entry && view.BibleOpen) bible = entry->displayName;
      visible = view.BibleOpen ? view.CountVisibleVerses() : 0;
      selection = view.ActiveControl().GetSelText();
      second = view.SecondBibleShown();
      if (!second.empty()) {
        const VerseRef first = SecondPaneFirst();
        // Book 0 is no place, so second_first stays empty.
        if (first.book > 0) {
          char place[96];
          std::snprintf(place, sizeof place, "%s %d:%d", GetBookLongName(first.book), first.chapter, first.verse);
          secondFirst = Cp1252ToWide(place);
        }
      }
    }
  }
  std::string screen, zoom;
  ScreenState(frame, &screen, &zoom);
  std::string out;
  auto line = [&out](const char* name, const std::string& value) { out += std::string(name) + "=" + value + "\n"; };
  line("location", EscapeStateValue(location));
  line("bible", EscapeStateValue(bible));
  line("second", EscapeStateValue(second));
  line("second_first", EscapeStateValue(secondFirst));
  line("screen", screen);
  line("zoom", zoom);
  line("visible", std::to_string(visible));
  line("focus", EscapeStateValue(FocusName(frame)));
  line("sheet", EscapeStateValue(TopWindowCaption()));
  line("selection", EscapeStateValue(selection));
  line("clipboard", EscapeStateValue(GetClipboardText()));
  return out;
}
