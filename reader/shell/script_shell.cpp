/*
 * Puts the script interpreter's requests into effect in the reader's windows. The host registers
 * itself when it is built; from then on commands, timer calls and program starts go through it to
 * the main frame or the platform, and menu calls reach a lazily made bar through an adapter.
 * Script lines run from a timer step, a menu item or a key share one pattern: the place of the
 * window's top verse is noted first, the line runs, and the chapter is refreshed only when that
 * place has changed. After a Bible is opened, the refresh is posted as a command, which OnCommand
 * carries out later.
 */
#include "reader/shell/script_shell.h"

#include <limits.h>
#include <stdlib.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "platform/codepage.h"
#include "platform/device.h"
#include "platform/msgbox.h"
#include "platform/process.h"
#include "platform/qt/app.h"
#include "platform/qt/shell.h"
#include "reader/app/links.h"
#include "reader/app/reader_state.h"
#include "reader/db/discovery.h"
#include "reader/db/text_db.h"
#include "reader/db/verse_window.h"
#include "reader/dialogs/daily_reading.h"
#include "reader/res/resource_ids.h"
#include "reader/script/script.h"
#include "reader/script/script_menu.h"
#include "reader/shell/main_frame.h"

namespace {

constexpr unsigned kSequencerTimer = 2;
constexpr unsigned kScriptBarId = AFX_IDW_TOOLBAR + 1;

// Identifies the top verse by its reference and by its position in the text. The defaulted
// comparison needs all six numbers equal, so the same reference at another record or offset still
// counts as a move.
struct WindowPlace {
  int32_t book, chapter, verse, file, record, offset;
  bool operator==(const WindowPlace&) const = default;
};

WindowPlace PlaceOfWindow() {
  const VerseSlot& top = verseWindow.slots[0];
  return {top.book, top.chapter, top.verse, top.file, top.record, top.offset};
}

}  // namespace

// The script's view of the bar: positions, single-byte texts.
class CFrameScriptHost::BarAdapter : public ScriptMenuBar {
 public:
  explicit BarAdapter(CFrameScriptHost* host) : host_(host) {}
  int EntryCount() const override { return Bar().GetMenuEntryCount(); }
  // A position outside 0 to EntryCount() - 1 gives false and leaves *text as it was.
  bool EntryText(int pos, std::string* text) const override {
    if (pos < 0 || pos >= EntryCount()) return false;
    *text = WideToCp1252(Bar().GetMenuEntryText(pos));
    return true;
  }
  bool IsPopup(int pos) const override { return Bar().IsMenuEntryPopup(pos); }
  bool RemoveEntry(int pos) override { return Shown(Bar().RemoveMenuEntry(pos)); }
  bool AppendPopup(const std::string& title) override { return Shown(Bar().AppendMenuPopup(Cp1252ToWide(title))); }
  // Adding inside an existing popup leaves the number of top-level entries unchanged, so this and
  // AppendSeparator need no Shown call.
  bool AppendItem(int pos, const std::string& text, unsigned id) override {
    return Bar().AppendMenuItem(pos, Cp1252ToWide(text), id);
  }
  bool AppendSeparator(int pos) override { return Bar().AppendMenuSeparator(pos); }
  bool AppendCommand(const std::string& text, unsigned id) override {
    return Shown(Bar().AppendMenuCommand(Cp1252ToWide(text), id));
  }
  void Redraw() override { Shown(true); }

 private:
  CCeCommandBar& Bar() const { return host_->ScriptBar(); }
  // The bar shows while it holds more than its "&Help" menu.
  bool Shown(bool result) {
    CCeCommandBar& bar = Bar();
    bool show = bar.GetMenuEntryCount() > 1;
    if (bar.IsWindow() && show != shown_) {
      shown_ = show;
      bar.ShowWindow(show ? SW_SHOW : SW_HIDE);
      host_->m_frame->RecalcLayout();
    }
    return result;
  }
  CFrameScriptHost* host_;
  // Starts false to match the bar, which ScriptBar creates without WS_VISIBLE.
  bool shown_ = false;
};

CFrameScriptHost::CFrameScriptHost(CMainFrame* frame) : m_frame(frame), m_adapter(std::make_unique<BarAdapter>(this)) {
  Links().stopScriptSequencer = [] { SequencerStopUnlessTestMode(); };
  SetScriptHost(this);
}

CFrameScriptHost::~CFrameScriptHost() {
  // Unregisters only itself, so a host that has been set since then stays in place.
  if (GetScriptHost() == this) SetScriptHost(nullptr);
  Links().stopScriptSequencer = nullptr;
}

CCeCommandBar& CFrameScriptHost::ScriptBar() {
  // Needs the frame's window. Before that exists the bar is returned uncreated, and the next call
  // tries again; once it is created, later calls skip the block, so Help is added once.
  if (!m_bar.IsWindow() && m_frame->IsWindow()) {
    m_bar.Create(m_frame, WS_CHILD, kScriptBarId);
    m_bar.AppendMenuPopup(L"&Help");
    m_bar.AppendMenuItem(0, L"Help", ID_HELP);
    m_bar.AppendMenuItem(0, L"About Vellicor...", ID_APP_ABOUT);
    m_frame->AddControlBar(&m_bar, true);
  }
  return m_bar;
}

void CFrameScriptHost::PostCommand(unsigned id) { m_frame->PostCommand(id); }

void CFrameScriptHost::SendCommand(unsigned id) { m_frame->SendCommand(id); }

void CFrameScriptHost::PostPaint() { m_frame->View().Invalidate(); }

void CFrameScriptHost::Quit(int exitCode) { PostQuitMessage(exitCode); }

bool CFrameScriptHost::StartProgram(const std::string& program, const std::string& arguments, int* error) {
  std::wstring wideProgram = Cp1252ToWide(program);
  std::wstring wideArguments = Cp1252ToWide(arguments);
  size_t slash = program.find_last_of("\\/");
  // The help viewer opens our help page and nothing else: nothing to ask.
  if (SameNameIgnoringCase(program.substr(slash == std::string::npos ? 0 : slash + 1), "PegHelp.exe")) {
    return CreateProcess(wideProgram, wideArguments, error);
  }
  // Only a program of the device, or one of the user's own by a bare name,
  // and only when the user agreed to it for this device's script.
  ProgramStartRequest request;
  if (!FindDeviceProgram(program, &request.program, error)) return false;
  char root[PATH_MAX];
  // The folder is resolved to its real path for the request; when realpath fails, DeviceRoot() is
  // used as it stands.
  request.deviceFolder = realpath(DeviceRoot().c_str(), root) ? root : DeviceRoot();
  MapDevicePath(ScriptFileName(), &request.scriptFile);
  request.arguments = arguments;
  // Everything the request holds must be filled in before this call. A refusal is reported through
  // its own error code, apart from a program that was not found.
  if (!ProgramStartAgreed(request)) {
    if (error) *error = kProgramNotAgreed;
    return false;
  }
  return CreateProcess(wideProgram, wideArguments, error);
}

bool CFrameScriptHost::ModalWindowShown() const { return ModalWindowOpen(); }

void CFrameScriptHost::SetSequencerTimer(unsigned ms) { m_frame->SetTimer(kSequencerTimer, ms); }

void CFrameScriptHost::KillSequencerTimer() { m_frame->KillTimer(kSequencerTimer); }

// BibleOpen and BibleIndex are set before the entry is looked up, since the name for the location
// bar comes from that lookup. The refresh is posted rather than run here, so it happens after the
// current call has returned.
void CFrameScriptHost::BibleOpened(bool ok) {
  CReaderView& view = m_frame->View();
  view.BibleOpen = ok;
  // A file that did not open leaves no Bible chosen, so that any Bible, the
  // one open before included, can be chosen again.
  if (!ok) view.BibleIndex = -1;
  view.FindOpenBibleAgain();
  const DatabaseEntry* entry = view.GetSelectedBible();
  // Without a Bible the location bar's button offers the Bible chooser.
  std::wstring noName;
  // Three cases: a listed Bible passes its display name, one that opened but is not in the list
  // passes null, and a failed opening passes an empty name.
  m_frame->LocationBar().SetTexts(entry ? &entry->displayName : ok ? nullptr : &noName, nullptr);
  view.MarkFontDirty();
  m_frame->PostCommand(kScriptRefreshView);
}

void CFrameScriptHost::ScriptSettingsRead() { m_frame->View().ApplyScriptSettings(); }

ScriptMenuBar* CFrameScriptHost::MenuBar() {
  // Called for its side effect of creating the bar. The interpreter gets null while there is still
  // no window to hold menus.
  ScriptBar();
  return m_bar.IsWindow() ? m_adapter.get() : nullptr;
}

void CFrameScriptHost::OnSequencerTimer() {
  CReaderView& view = m_frame->View();
  // Must be read before the step, which may move the window. A step that leaves the top verse in
  // place causes no redraw.
  WindowPlace before = PlaceOfWindow();
  SequencerStep();
  if (view.BibleOpen && !(PlaceOfWindow() == before)) view.RefreshChapter();
}

bool CFrameScriptHost::OnCommand(unsigned id) {
  CReaderView& view = m_frame->View();
  // The upper bound is exclusive: with the first id 5000 and 20 items, 5019 runs a stored line and
  // 5020 falls through to the switch.
  if (id >= kFirstScriptMenuId && id < kFirstScriptMenuId + kScriptMenuItems) {
    WindowPlace before = PlaceOfWindow();
    ExecuteScriptMenuCommand(id);
    if (view.BibleOpen && !(PlaceOfWindow() == before)) view.RefreshChapter();
    return true;
  }
  switch (id) {
    case kScriptRefreshView:
      // Settings are taken over even with no Bible open, and before the refresh, so that the
      // chapter is laid out with the new font.
      view.ApplyScriptSettings();
      if (view.BibleOpen) view.RefreshChapter();
      return true;
    case kScriptGoToTarget:
      if (view.BibleOpen) {
        GoToTarget();
        view.RefreshChapter();
      }
      return true;
    case kScriptVerseChooser: m_frame->SendCommand(ID_VERSE_MINUS); return true;
    case kScriptChooseBible:
      if (!view.BibleOpen) m_frame->SendCommand(ID_BIBLE);
      return true;
    case kScriptDebugInfo: {
      char text[700];
      // snprintf cuts the text at 699 characters plus the terminator, so long paths shorten the
      // report instead of overrunning the buffer.
      std::snprintf(text, sizeof text,
                    "Bible: %s\r\nDocumentId %d, version %d, compression %d, books %d-%d\r\n"
                    "Shown %d:%d:%d, target %d:%d:%d\r\nScript: %s\r\nSequencer: %s, line %d, %d ms",
                    currentBiblePath, documentId, dbVersion, dbCompression, firstBook, lastBook,
                    static_cast<int>(readerState.ShownBook), static_cast<int>(readerState.ShownChapter),
                    static_cast<int>(readerState.ShownVerse), static_cast<int>(readerState.CurrBook),
                    static_cast<int>(readerState.CurrChapter), static_cast<int>(readerState.CurrVerse),
                    ScriptFileName(), SequencerRunning() ? "running" : "stopped", SequencerLine(),
                    SequencerInterval());
      MessageBox(Cp1252ToWide(text), L"debug", MB_OK);
      return true;
    }
    case ID_DAILY_READING: {
      CDailyReading sheet;
      if (sheet.DoModal() == IDOK && view.BibleOpen) view.RefreshChapter();
      return true;
    }
    default: return false;
  }
}

// Settings the script may have changed that the view keeps copies of: the
// text font's size and the Greek face.
void CReaderView::ApplyScriptSettings() {
  int size = readerState.FontSize;
  // Sizes outside 6 to 72 are ignored and the present size stays: 5 or 80 changes nothing, 14 is
  // taken when it differs.
  if (size >= 6 && size <= 72 && size != m_fontSize) SetTextFontSize(size);
  std::wstring face = Cp1252ToWide(readerState.GreekFontName);
  if (!face.empty() && face != m_greekFace) m_greekFace = face;
  MarkFontDirty();
}

bool CReaderView::RunKeyBinding(unsigned code) {
  WindowPlace before = PlaceOfWindow();
  // False means the script has no binding, leaving the key to the caller. A bound key returns true
  // even when its line moved nothing.
  if (!ExecuteKeyBinding(code)) return false;
  if (BibleOpen && !(PlaceOfWindow() == before)) RefreshChapter();
  return true;
}
