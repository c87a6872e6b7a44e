// Modal property sheets and their pages and dialog data exchange (the file
// dialogs, which pages open, are in file_dialog.h).
//
// A page is built from its dialog template when it is first shown. A sheet
// runs modally over the main window with its pages as tabs (at the bottom, as
// on the device); what ends it is decided by the protocol below, which the
// reader's sheets extend:
//   OK (PressButton(IDOK), a button with command IDOK, the Done button):
//     the active page's OnKillActive; when it refuses the sheet stays open and
//     no OnOK runs; otherwise OnOK on every page whose OnInitDialog has run,
//     and the sheet ends with IDOK.
//   Cancel (IDCANCEL, Escape): OnCancel on every initialised page; ends with
//     IDCANCEL.
//   Closing the window: the result OnCloseResult() names (Cancel by default).
//   Changing pages: OnKillActive of the old page (which may refuse), then the
//     new page is built (OnInitDialog the first time) and gets OnSetActive.
// Data exchange failures show the platform's messages ("Please enter an
// integer.") and keep the page.
//
// Tests answer modal windows through SetModalHook: the hook runs once the
// sheet is up and may set controls and press buttons; a sheet still open
// after the hook ends with Cancel, so no test blocks.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/qt/controls.h"
#include "platform/qt/file_dialog.h"
#include "platform/qt/templates.h"
#include "platform/qt/wnd.h"

class CPropertySheet;

class CDataExchange {
 public:
  CDataExchange(CWnd* dialog, bool saveAndValidate) : m_pDlgWnd(dialog), m_bSaveAndValidate(saveAndValidate) {}
  CWnd* m_pDlgWnd;
  bool m_bSaveAndValidate;
  bool m_failed = false;
  // Marks the exchange failed and puts the focus on the control.
  void Fail(CWnd* control);
};

void DDX_Text(CDataExchange* pDX, unsigned id, int& value);
void DDX_Text(CDataExchange* pDX, unsigned id, std::wstring& value);
void DDV_MaxChars(CDataExchange* pDX, unsigned id, const std::wstring& value, int maxChars);
void DDX_Check(CDataExchange* pDX, unsigned id, int& value);
// value: index of the checked button in the group that starts at id.
void DDX_Radio(CDataExchange* pDX, unsigned id, int& value);
void DDX_CBIndex(CDataExchange* pDX, unsigned id, int& value);
// Binds a member pointer to the control the template made.
template <class T>
void DDX_Control(CDataExchange* pDX, unsigned id, T*& control) {
  if (!control) control = static_cast<T*>(pDX->m_pDlgWnd->GetDlgItem(id));
}

class CPropertyPage : public CWnd {
 public:
  explicit CPropertyPage(const DlgTemplate* tmpl);
  ~CPropertyPage() override;

  virtual bool OnInitDialog();
  virtual void DoDataExchange(CDataExchange* pDX) {}
  // The first activation only marks the page active; later ones refresh the
  // controls from the data.
  virtual bool OnSetActive();
  // Reads the controls back; false keeps the page.
  virtual bool OnKillActive();
  virtual void OnOK() {}
  virtual void OnCancel() {}
  // The page is shown in an active sheet (WM_ACTIVATE on the device).
  virtual void OnActivate() {}
  // A page given the focus hands it to its first control, as a dialog does
  // (unless the page takes keys itself).
  void OnSetFocus() override;

  bool UpdateData(bool saveAndValidate = true);
  void SetModified(bool changed = true) { modified_ = changed; }
  bool IsInitialized() const { return initialized_; }
  const DlgTemplate* Template() const { return template_; }
  CPropertySheet* GetParentSheet() const { return sheet_; }

 private:
  friend class CPropertySheet;
  void AttachPage(QWidget* widget, CPropertySheet* sheet);
  const DlgTemplate* template_;
  CPropertySheet* sheet_ = nullptr;
  bool initialized_ = false;
  bool firstSetActive_ = true;
  bool modified_ = false;
  std::vector<std::unique_ptr<CWnd>> controls_;
};

class CCeCommandBar;

class CPropertySheet : public CWnd {
 public:
  CPropertySheet(const std::wstring& caption, CWnd* parent, int startPage);
  ~CPropertySheet() override;

  void AddPage(CPropertyPage* page);
  int GetPageCount() const { return static_cast<int>(pages_.size()); }
  CPropertyPage* GetPage(int index) const;
  int GetActiveIndex() const { return active_; }
  CPropertyPage* GetActivePage() const { return GetPage(active_); }
  // Runs the page-change protocol; false when the old page refused.
  bool SetActivePage(int index);
  // What the tab of a page shows ("" outside a running sheet).
  std::wstring GetTabText(int index) const;

  virtual int DoModal();
  virtual bool OnInitDialog();
  // Result of closing the sheet's window.
  virtual int OnCloseResult() { return 2; }

  // OK and Cancel as the user presses them (the protocol above).
  bool PressButton(int button);
  void EndDialog(int result);
  bool IsModalRunning() const { return running_; }
  // The sheet's pending result (0 while a page keeps it open).
  void SetModalResult(int result) { pending_ = result; }
  int GetModalResult() const { return pending_; }

  // The full-screen look with a Done button that confirms (SHInitDialog).
  void SetFullScreen(bool doneButton);
  bool HasDoneButton() const { return doneButton_; }
  // Places a command bar made by the sheet at its bottom.
  void AttachCommandBar(CCeCommandBar* bar);

  bool OnCmdMsg(unsigned id, unsigned code, CCmdUI* ui) override;
  bool OnClose() override;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
  std::wstring caption_;
  CWnd* parentWnd_;
  std::vector<CPropertyPage*> pages_;
  int start_;
  int active_ = -1;
  bool running_ = false;
  bool doneButton_ = false;
  int pending_ = 0;
  int result_ = 2;
  void ShowPage(int index);
};

// Test hook for every modal window the platform runs (sheets).
using ModalHook = std::function<void(CWnd& window)>;
ModalHook SetModalHook(ModalHook hook);
// The hook in place (the platform's other modal windows answer to it too).
ModalHook CurrentModalHook();

// The platform's data-exchange messages.
extern const wchar_t* const kPleaseEnterInteger;   // "Please enter an integer."
extern const wchar_t* const kPleaseEnterMaxChars;  // "Please enter no more than %1 characters."
