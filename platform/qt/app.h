// The application object and the services around its message loop: idle
// processing, quitting, the wait cursor with its nesting count, timers without
// a window, the clipboard, starting programs, saving a window as an image.
//
// Run() is the message loop. Idle processing (OnIdle with a count) runs each
// time the loop is about to wait for the next message while no modal window is
// open. Tests drive the same loop step by step with PumpMessages().
#pragma once

#include <functional>
#include <string>

class CWnd;

class CWinApp {
 public:
  explicit CWinApp(const std::wstring& appName);
  virtual ~CWinApp();
  CWinApp(const CWinApp&) = delete;
  CWinApp& operator=(const CWinApp&) = delete;

  virtual bool InitInstance() { return true; }
  // Idle processing; true asks for another call. The base updates the command
  // enabling of the main window's bars and answers false.
  virtual bool OnIdle(long count);
  // Runs the message loop until the program is asked to end; the exit code.
  int Run();

  // The application's registry key (profile functions, platform/registry.h).
  void SetRegistryKey(const wchar_t* company);

  void BeginWaitCursor();
  void EndWaitCursor();  // never below zero
  int WaitCursorCount() const { return waitCount_; }

  // Delivers every posted message and then, when no modal window is open, the
  // idle processing, as the loop does before it waits (tests).
  void PumpMessages();
  // Number of idle passes run so far.
  long IdlePasses() const { return idlePasses_; }

  CWnd* m_pMainWnd = nullptr;

 private:
  void RunIdle();
  std::wstring appName_;
  int waitCount_ = 0;
  long idlePasses_ = 0;
  bool inIdle_ = false;
};

CWinApp* AfxGetApp();
const std::wstring& AfxGetAppName();

// Makes sure the windowing system is up (a QApplication exists); the program's
// main and the tests call it before the first window. Returns false when no
// display can be opened.
bool EnsureWindowSystem(int argc = 0, char** argv = nullptr);
// Installs the real message box and beep on screen (the program; tests keep
// their recorders). From then on a person can be asked (UserCanBeAsked).
void InstallScreenMessageBoxes();

// Whether a modal window is open: a sheet, a dialog run modally or a message
// box. A window command that would open another one is refused while so.
bool ModalWindowOpen();

// Ends the message loop with this exit code (also when it has not started yet:
// Run() then returns at once).
void PostQuitMessage(int exitCode);
bool QuitPosted(int* exitCode = nullptr);
void ClearQuitPosted();

// A timer without a window: callback(id) runs on the user-interface thread
// every milliseconds until killed. Setting an id again restarts it.
unsigned SetThreadTimer(unsigned id, unsigned milliseconds, std::function<void(unsigned id)> callback);
bool KillThreadTimer(unsigned id);

void SetClipboardText(const std::wstring& text);
std::wstring GetClipboardText();

// Starts a program of the device, by device path, with a command line as its
// one argument: a program inside the device folder or a bare name on the
// user's PATH (FindDeviceProgram, platform/process.h). The help viewer
// "PegHelp.exe" opens only our help page (FindHelpPage), in the reader's own
// help window (help_window.h), whatever else it is asked to open; when the
// page is missing it says so in a box. False with *error 2 when the program
// or the page is missing, 13 when the program may not be run from the
// device. A test hook answers instead of starting. Whether the user agreed to
// a script's program is the caller's question (ProgramStartAgreed, shell.h).
constexpr const wchar_t* kHelpPageName = L"Vellicor30.htm";
bool CreateProcess(const std::wstring& program, const std::wstring& commandLine, int* error = nullptr);
using ProgramStartHook = std::function<bool(const std::wstring& program, const std::wstring& commandLine)>;
ProgramStartHook SetProgramStartHook(ProgramStartHook hook);

// The host path of a help page shipped with the program, by file name (a
// folder in front of it is ignored): in "help" beside the program (the build
// tree; a test program looks one folder up) or in the installed
// "share/vellicor/help"; else the device's copy in its Windows folder (a
// plain file, not a link). "" when there is none.
std::string FindHelpPage(const std::wstring& name);
// Test hook: sees the page the help viewer would show in the help window (a
// host path), instead of showing it; its answer is the start's result.
using DocumentOpenHook = std::function<bool(const std::string& hostPath)>;
DocumentOpenHook SetDocumentOpenHook(DocumentOpenHook hook);

// Saves what the window shows (at the screen's scale) as a PNG file. False,
// with the reason in *error, when the file cannot be written.
bool SaveWindowImage(CWnd* wnd, const std::string& pngPath, std::string* error = nullptr);
