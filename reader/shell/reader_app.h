// CReaderApp: the application object. InitInstance brings the reader up (the
// frame with its bars, view and Bible list, then the last reading position)
// and posts the start commands (--command) to the frame, as menu choices;
// OnIdle gives the frame its idle hook. With a screenshot path set, the
// picture is taken once the reader waits for input after the first shown
// text: of the main window at an idle with no command left to deliver, or of
// a modal sheet as soon as it is up (also one that start-up or a start
// command opens). The program then ends; an open sheet is cancelled.
#pragma once

#include <string>
#include <vector>

#include "platform/qt/app.h"
#include "platform/qt/sheet.h"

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
  // Set before InitInstance.
  void SetScreenshotPath(const std::string& path) { m_screenshot = path; }
  void AddStartCommand(unsigned id) { m_startCommands.push_back(id); }
  bool ScreenshotSaved() const { return m_screenshotSaved; }

 private:
  void SaveScreenshot(CWnd* window);

  CMainFrame* m_frame = nullptr;
  std::string m_screenshot;
  std::vector<unsigned> m_startCommands;
  bool m_screenshotTaken = false;  // saved, or tried and failed
  bool m_screenshotSaved = false;
  bool m_ownsModalHook = false;
  ModalHook m_previousModalHook;  // put back when the application ends
};
