#include "reader/shell/reader_app.h"

#include <cstdio>

#include "platform/codepage.h"
#include "platform/device.h"
#include "platform/msgbox.h"
#include "platform/qt/help_window.h"
#include "platform/qt/shell.h"
#include "platform/registry.h"
#include "reader/app/reader_state.h"
#include "reader/res/resource_ids.h"
#include "reader/res/strings.h"
#include "reader/shell/main_frame.h"
#include "reader/shell/state_report.h"

bool OpenReaderDevice(const char* deviceOption) {
  bool isDefault = false;
  std::string root = ResolveDeviceRoot(deviceOption, &isDefault);
  std::string error;
  if (!SetDeviceRoot(root, &error, isDefault) || !ClaimDeviceRoot(&error)) {
    ClearDeviceRoot();
    MessageBox(Utf8ToWide(error), L"Vellicor", MB_OK | MB_ICONSTOP);
    return false;
  }
  SetProfileFile(DeviceRoot() + "/registry.reg");
  if (!ProfileLoadProblems().empty()) {
    MessageBox(Utf8ToWide(ProfileLoadProblems()), L"Vellicor", MB_OK | MB_ICONEXCLAMATION);
  }
  return true;
}

namespace {

constexpr unsigned kTypedRunTimer = 0x7E11;
constexpr unsigned kTypedRunTickMs = 10;
// Ticks after which a typed run goes on although a window did not take the
// keys, or did not close: the run must end whatever the desktop does.
constexpr int kTypedRunPatience = 300;

}  // namespace

CReaderApp::CReaderApp() : CWinApp(L"Vellicor") {}

CReaderApp::~CReaderApp() {
  if (TypedRun()) KillThreadTimer(kTypedRunTimer);
  CloseMainWindow();
  if (m_ownsModalHook) SetModalHook(std::move(m_previousModalHook));
}

bool CReaderApp::InitInstance() {
  // Started first: a box that start-up shows takes keys too.
  if (TypedRun()) SetThreadTimer(kTypedRunTimer, kTypedRunTickMs, [this](unsigned) { TypedRunTick(); });
  BeginWaitCursor();
  SHInitExtraControls();
  SetRegistryKey(L"Cedarfold Bible Software");
  m_frame = new CMainFrame;
  m_pMainWnd = m_frame;
  if (!m_frame->LoadFrame(LoadString(IDS_APP_TITLE))) {
    // Nothing of the frame may be used after its creation failed.
    delete m_frame;
    m_frame = nullptr;
    m_pMainWnd = nullptr;
    EndWaitCursor();
    return false;
  }
  m_frame->UpdateWindow();
  EndWaitCursor();
  if (!m_screenshot.empty() && !TypedRun()) {
    // A sheet is pictured once it is up; nobody answers it, so the platform
    // cancels it after the hook.
    m_previousModalHook = SetModalHook([this](CWnd& window) {
      if (!m_screenshotTaken) SaveScreenshot(&window);
    });
    m_ownsModalHook = true;
  }
  m_frame->View().RestoreLastReading(this);
  for (unsigned id : m_startCommands) m_frame->PostCommand(id);
  return true;
}

bool CReaderApp::OnIdle(long count) {
  if (m_frame) m_frame->OnIdleHook(count);
  bool more = CWinApp::OnIdle(count);
  if (!m_screenshot.empty() && !m_screenshotTaken && m_frame && !TypedRun()) {
    // After the first idle and the first shown text (with no Bible open
    // there is nothing more to wait for), once every posted command, the
    // start commands included, has been delivered.
    bool shown = !readerState.startingUp || !m_frame->View().BibleOpen;
    if (m_frame->FirstIdleDone() && shown && PendingPostedCommands() == 0) SaveScreenshot(nullptr);
  }
  return more;
}

// window: a sheet the modal hook shows; nullptr for what is on top at an
// idle (the main window, or the help window in front of it).
void CReaderApp::SaveScreenshot(CWnd* window) {
  m_screenshotTaken = true;
  std::string error;
  m_screenshotSaved = window ? SaveWindowImage(window, m_screenshot, &error)
                             : SaveTopWindowImage(m_frame, m_screenshot, &error);
  if (!m_screenshotSaved) {
    std::fprintf(stderr, "vellicor: cannot write the screenshot %s: %s\n", m_screenshot.c_str(), error.c_str());
  }
  if (!TypedRun()) PostQuitMessage(m_screenshotSaved ? 0 : 1);
}

// The reader waits for input: a sheet or box is open and has the keys (the
// command that opened it counts as pending until it closes), or, over the
// main window, every posted command is delivered, the first text shown and
// the loop has been idle since the last key.
bool CReaderApp::WaitsForInput() {
  if (ModalWindowOpen()) return TopWindowHasKeys() || ++m_waitedTicks > kTypedRunPatience;
  if (PendingPostedCommands() != 0) return false;
  if (!m_frame || !m_frame->FirstIdleDone()) return false;
  if (readerState.startingUp && m_frame->View().BibleOpen) return false;
  return IdlePasses() != m_idleAtKey;
}

void CReaderApp::TypedRunTick() {
  switch (m_runPhase) {
    case RunPhase::Done: return;
    case RunPhase::Closing:
      // One window a tick: closing a sheet returns to the code that opened
      // it, which may show another.
      if (++m_waitedTicks <= kTypedRunPatience && CloseTopWindow()) return;
      CloseHelpWindow();
      m_runPhase = RunPhase::Done;
      KillThreadTimer(kTypedRunTimer);
      PostQuitMessage(m_runExitCode);
      return;
    case RunPhase::Typing: break;
  }
  // Two ticks in a row waiting, so that what a key set going has settled.
  if (!WaitsForInput()) {
    m_readyTicks = 0;
    return;
  }
  if (++m_readyTicks < 2) return;
  m_readyTicks = 0;
  m_waitedTicks = 0;
  if (m_nextKey < m_startKeys.size()) {
    m_idleAtKey = IdlePasses();
    TypeNamedKey(m_startKeys[m_nextKey++]);
    return;
  }
  if (!m_printState && m_screenshot.empty()) {
    // Keys alone: the reader stays, for the person at it.
    m_runPhase = RunPhase::Done;
    KillThreadTimer(kTypedRunTimer);
    return;
  }
  if (m_printState) {
    std::fputs(ReaderStateReport(m_frame).c_str(), stdout);
    std::fflush(stdout);
  }
  if (!m_screenshot.empty() && !m_screenshotTaken) {
    SaveScreenshot(nullptr);
    if (!m_screenshotSaved) m_runExitCode = 1;
  }
  m_runPhase = RunPhase::Closing;
}

void CReaderApp::CloseMainWindow() {
  if (!m_frame) return;
  // The help window goes with the reader.
  CloseHelpWindow();
  delete m_frame;
  m_frame = nullptr;
  m_pMainWnd = nullptr;
}
