// CReaderApp: the application object. InitInstance brings the reader up (the
// frame with its bars, view and Bible list, then the last reading position);
// OnIdle gives the frame its idle hook. With a screenshot path set, the first
// idle after the first shown text saves the window as a PNG and ends the
// program.
#pragma once

#include <string>

#include "platform/qt/app.h"

class CMainFrame;

// Opens the device for the reader, before the application object starts: the
// folder of --device, else $VELLICOR_DEVICE, else the default one (the only
// folder created when missing); claims it, so that one reader runs per device;
// and opens its registry. What the person must know is shown in a message box
// (one each). False when the reader must end.
bool OpenReaderDevice(const char* deviceOption);

class CReaderApp : public CWinApp {
 public:
  CReaderApp();
  ~CReaderApp() override;

  bool InitInstance() override;
  bool OnIdle(long count) override;
  // Destroys the main window (end of the program, or a test's end).
  void CloseMainWindow();

  CMainFrame* Frame() const { return m_frame; }
  void SetScreenshotPath(const std::string& path) { m_screenshot = path; }
  bool ScreenshotSaved() const { return m_screenshotSaved; }

 private:
  CMainFrame* m_frame = nullptr;
  std::string m_screenshot;
  bool m_screenshotSaved = false;
};
