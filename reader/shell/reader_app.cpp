#include "reader/shell/reader_app.h"

#include <cstdio>

#include "platform/codepage.h"
#include "platform/device.h"
#include "platform/msgbox.h"
#include "platform/qt/shell.h"
#include "platform/registry.h"
#include "reader/app/reader_state.h"
#include "reader/res/resource_ids.h"
#include "reader/res/strings.h"
#include "reader/shell/main_frame.h"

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

CReaderApp::CReaderApp() : CWinApp(L"Vellicor") {}

CReaderApp::~CReaderApp() {
  CloseMainWindow();
  if (m_ownsModalHook) SetModalHook(std::move(m_previousModalHook));
}

bool CReaderApp::InitInstance() {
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
  if (!m_screenshot.empty()) {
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
  if (!m_screenshot.empty() && !m_screenshotTaken && m_frame) {
    // After the first idle and the first shown text (with no Bible open
    // there is nothing more to wait for), once every posted command, the
    // start commands included, has been delivered.
    bool shown = !readerState.startingUp || !m_frame->View().BibleOpen;
    if (m_frame->FirstIdleDone() && shown && PendingPostedCommands() == 0) SaveScreenshot(m_frame);
  }
  return more;
}

void CReaderApp::SaveScreenshot(CWnd* window) {
  m_screenshotTaken = true;
  std::string error;
  m_screenshotSaved = SaveWindowImage(window, m_screenshot, &error);
  if (!m_screenshotSaved) {
    std::fprintf(stderr, "vellicor: cannot write the screenshot %s: %s\n", m_screenshot.c_str(), error.c_str());
  }
  PostQuitMessage(m_screenshotSaved ? 0 : 1);
}

void CReaderApp::CloseMainWindow() {
  if (!m_frame) return;
  delete m_frame;
  m_frame = nullptr;
  m_pMainWnd = nullptr;
}
