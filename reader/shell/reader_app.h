// CReaderApp: the application object. InitInstance brings the reader up (the
// frame with its bars, view and Bible list, then the last reading position)
// and posts the start commands (--command) to the frame, as menu choices;
// OnIdle gives the frame its idle hook. With a screenshot path set, the
// picture is taken once the reader waits for input after the first shown
// text: of the main window at an idle with no command left to deliver, or of
// a modal sheet as soon as it is up (also one that start-up or a start
// command opens). The program then ends; an open sheet is cancelled.
//
// A run with start keys or a state report (--keys, --print-state) works the
// sheets for real instead: once the reader waits for input it types the keys
// one by one, each after the last one's work is done (from a timer, so that
// keys go on flowing inside a sheet's or box's own loop); then it prints the
// report, takes the screenshot if one is asked for, closes what is open
// without applying anything and ends.
#pragma once

#include <string>
#include <vector>

#include "platform/qt/app.h"
#include "platform/qt/sheet.h"
#include "platform/qt/typed_input.h"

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
  void SetStartKeys(std::vector<NamedKey> keys) { m_startKeys = std::move(keys); }
  void SetPrintState(bool on) { m_printState = on; }
  bool ScreenshotSaved() const { return m_screenshotSaved; }

 private:
  void SaveScreenshot(CWnd* window);
  bool TypedRun() const { return m_printState || !m_startKeys.empty(); }
  // The typed run's timer: the next key, the report, or closing down.
  void TypedRunTick();
  bool WaitsForInput();

  CMainFrame* m_frame = nullptr;
  std::string m_screenshot;
  std::vector<unsigned> m_startCommands;
  bool m_screenshotTaken = false;  // saved, or tried and failed
  bool m_screenshotSaved = false;
  bool m_ownsModalHook = false;
  std::vector<NamedKey> m_startKeys;
  size_t m_nextKey = 0;
  bool m_printState = false;
  enum class RunPhase { Typing, Closing, Done };
  RunPhase m_runPhase = RunPhase::Typing;
  int m_readyTicks = 0;        // ticks in a row that found the reader waiting
  int m_waitedTicks = 0;       // ticks spent on a window that has not taken the keys, or closing
  long m_idleAtKey = -1;       // idle passes when the last key was typed
  int m_runExitCode = 0;
  ModalHook m_previousModalHook;  // put back when the application ends
};
