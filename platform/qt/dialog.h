// CDialog: a top-level dialog window built from a dialog template, run
// modally (DoModal, the dialog-based program's whole life) or shown without a
// loop (Create, for tests). Enter sends the default button's command (the
// focused push button's, else the template's BS_DEFPUSHBUTTON, else IDOK);
// Escape and closing the window send IDCANCEL. IDOK and IDCANCEL not handled
// by OnCommand reach OnOK and OnCancel, which end the dialog.
//
// The system menu holds "Close" and what the program appends; it opens with a
// right-click in the dialog or Alt+Space (the desktop's own title-bar menu
// cannot take items). Statics with SS_BITMAP or SS_ICON show the image whose
// resource number is their template text ("130").
//
// DoModal runs the modal hook of platform/qt/sheet.h once the dialog is up; a
// dialog still open after the hook ends with IDCANCEL, so no test blocks.
#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/msgbox.h"
#include "platform/qt/controls.h"
#include "platform/qt/sheet.h"
#include "platform/qt/templates.h"
#include "platform/qt/wnd.h"

// Template styles of buttons and picture statics.
enum : unsigned {
  BS_DEFPUSHBUTTON = 0x1,
  SS_ICON = 0x3,
  SS_BITMAP = 0xE,
};

// System commands and menu flags.
enum : unsigned {
  SC_CLOSE = 0xF060,
  MF_STRING = 0x0,
  MF_SEPARATOR = 0x800,
};

// A bitmap or icon resource: rows of characters, each one pixel looked up in
// the palette ('.' or ' ' is transparent), enlarged scale times.
struct ImageTemplate {
  int id;
  int width, height;
  std::vector<const char*> rows;
  std::vector<std::pair<char, COLORREF>> palette;
  int scale = 1;
};

// A window's system menu: items in order; a separator has id 0.
class CMenu {
 public:
  struct Item {
    unsigned id;
    std::wstring text;
  };
  void AppendMenu(unsigned flags, unsigned id = 0, const std::wstring& text = L"");
  const std::vector<Item>& Items() const { return items_; }
  bool HasItem(unsigned id) const;

 private:
  std::vector<Item> items_;
};

class DialogWindow;

class CDialog : public CWnd {
 public:
  // The template and images must outlive the dialog.
  CDialog(const DlgTemplate* tmpl, CWnd* parent = nullptr, const std::vector<ImageTemplate>* images = nullptr);
  ~CDialog() override;

  // Makes the window: OnCreate first (-1, or EndDialog there, fails it and no
  // window is left), then the template's controls and OnInitDialog; shows it
  // unless OnInitDialog ended it. False when no dialog is up afterwards.
  bool Create();
  // Create and the modal loop until EndDialog; the window is destroyed on
  // return. The result given to EndDialog, or -1 when the window could not be
  // made.
  virtual int DoModal();
  // Ends the dialog with this result (also before the loop has started).
  void EndDialog(int result);
  bool IsEnded() const { return ended_; }
  int GetResult() const { return result_; }

  virtual int OnCreate() { return 0; }
  // Moves the data into the controls (UpdateData(false)).
  virtual bool OnInitDialog();
  virtual void DoDataExchange(CDataExchange* pDX) {}
  virtual void OnOK();      // UpdateData(true), then EndDialog(IDOK)
  virtual void OnCancel();  // EndDialog(IDCANCEL)
  // A system-menu command; SC_CLOSE closes the dialog as IDCANCEL does.
  virtual void OnSysCommand(unsigned id);
  bool UpdateData(bool saveAndValidate = true);

  CMenu* GetSystemMenu() { return &systemMenu_; }
  // Chooses a system-menu item as the user would (tests); false when the
  // menu has no such item.
  bool ChooseSystemMenuItem(unsigned id);
  // The big or small window icon, from the images by resource number.
  bool SetIcon(int imageId, bool big);
  bool HasIcon(bool big) const { return big ? bigIcon_ != 0 : smallIcon_ != 0; }
  // The command Enter sends when no push button has the focus.
  unsigned GetDefID() const { return defId_; }
  // Delivers a key as the user types it (VK_RETURN, VK_ESCAPE, VK_TAB) to the
  // control with the focus, which passes on what it does not take.
  void SendKey(unsigned virtualKey);

  bool OnCmdMsg(unsigned id, unsigned code, CCmdUI* ui) override;
  bool OnClose() override;

 private:
  friend class DialogWindow;
  void PressEnter();
  void ShowSystemMenu(int globalX, int globalY);
  const ImageTemplate* FindImage(int id) const;
  void SetUpControls();

  const DlgTemplate* template_;
  CWnd* parentWnd_;
  const std::vector<ImageTemplate>* images_;
  DialogWindow* window_ = nullptr;
  std::vector<std::unique_ptr<CWnd>> controls_;
  CMenu systemMenu_;
  unsigned defId_ = IDOK;
  int bigIcon_ = 0, smallIcon_ = 0;
  bool ended_ = false;
  bool looping_ = false;
  int result_ = -1;
};
