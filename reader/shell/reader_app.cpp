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

CReaderApp::~CReaderApp() { CloseMainWindow(); }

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
  m_frame->View().RestoreLastReading(this);
  return true;
}

bool CReaderApp::OnIdle(long count) {
  if (m_frame) m_frame->OnIdleHook(count);
  bool more = CWinApp::OnIdle(count);
  if (!m_screenshot.empty() && !m_screenshotSaved && m_frame) {
    // After the first idle and the first shown text; with no Bible open
    // there is nothing more to wait for.
    bool shown = !readerState.startingUp || !m_frame->View().BibleOpen;
    if (m_frame->FirstIdleDone() && shown) {
      std::string error;
      m_screenshotSaved = SaveWindowImage(m_frame, m_screenshot, &error);
      if (!m_screenshotSaved) {
        std::fprintf(stderr, "vellicor: cannot write the screenshot %s: %s\n", m_screenshot.c_str(), error.c_str());
      }
      PostQuitMessage(m_screenshotSaved ? 0 : 1);
    }
  }
  return more;
}

void CReaderApp::CloseMainWindow() {
  if (!m_frame) return;
  delete m_frame;
  m_frame = nullptr;
  m_pMainWnd = nullptr;
}
