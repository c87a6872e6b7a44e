// The installer's dialog: registry look-up, the start of the Application
// Manager and every message the installer shows.
#include "install/install_dlg.h"

#include <sys/stat.h>

#include <cstdio>
#include <filesystem>

#include "install/app_manager.h"
#include "install/install_res.h"
#include "install/resource.h"
#include "platform/codepage.h"
#include "platform/msgbox.h"
#include "platform/process.h"
#include "platform/registry.h"

namespace {

// The whole current directory: a path of any length is the folder it names.
std::string CurrentDirectory() {
  std::error_code ec;
  std::filesystem::path cwd = std::filesystem::current_path(ec);
  return ec ? std::string() : cwd.string();
}

bool IsFileThere(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 && !S_ISDIR(st.st_mode);
}

}  // namespace

CInstallDlg::CInstallDlg(std::string registryPath, CWnd* parent)
    : CDialog(&InstallDialogTemplate(), parent, &InstallImages()), registryPath_(std::move(registryPath)) {}

int CInstallDlg::OnCreate() {
  if (CDialog::OnCreate() == -1) return -1;
  std::string current = CurrentDirectory();
  RegistryFile registry;
  std::string problems;
  // A damaged file is read as far as it is sound; a missing one holds no key.
  if (!registry.Load(registryPath_, &problems) && !problems.empty()) {
    std::fprintf(stderr, "vellicor-install: %s", problems.c_str());
  }
  std::string found;
  if (!FindAppManager(registry, &found)) {
    MessageBox(L"The Windows CE services cannot be found or is not installed", L"Sorry...", MB_OK);
    EndDialog(IDCANCEL);  // the dialog goes, and with it the program
    return 0;
  }
  folder_ = current;
  appManager_ = found;
  m_installFolder = Utf8ToWide(folder_);
  m_appManagerPath = Utf8ToWide(appManager_);
  Invalidate();
  return 0;
}

bool CInstallDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  std::wstring about = LoadInstallString(IDS_ABOUTBOX);
  if (!about.empty()) {
    CMenu* menu = GetSystemMenu();
    menu->AppendMenu(MF_SEPARATOR);
    menu->AppendMenu(MF_STRING, IDM_ABOUTBOX, about);
  }
  SetIcon(IDR_MAINFRAME, true);
  SetIcon(IDR_MAINFRAME, false);
  return true;
}

void CInstallDlg::DoDataExchange(CDataExchange* pDX) {
  DDX_Text(pDX, IDC_INSTALL_FOLDER, m_installFolder);
  DDX_Text(pDX, IDC_APP_MANAGER_PATH, m_appManagerPath);
  DDX_Text(pDX, IDC_THIRD_LINE, m_thirdLine);
}

bool CInstallDlg::OnCommand(unsigned id, unsigned code) {
  switch (id) {
    case IDC_INSTALL_NOW: OnInstallNow(); return true;
    case IDC_DO_IT_LATER: OnDoItLater(); return true;
    default: return false;
  }
}

void CInstallDlg::OnSysCommand(unsigned id) {
  if ((id & 0xFFF0) == IDM_ABOUTBOX) OnAbout();
  else CDialog::OnSysCommand(id);
}

void CInstallDlg::OnInstallNow() {
  std::string description = DescriptionFilePath(folder_);
  std::string commandLine = AppManagerCommandLine(appManager_, description);
  // An unreadable current directory names no folder, so no file is there.
  if (folder_.empty() || !IsFileThere(description)) {
    MessageBox(L"Cannot locate the file:  " + Utf8ToWide(description), L"Oops...  ", MB_OK);
    return;
  }
  int error = 0;
  if (StartProgram(appManager_, {description}, &error)) {
    MessageBox(std::wstring(L"Please check for any things to be done on your HPC, We are all Done... \n") +
                   kMakerWebAddresses,
               L"Cedarfold Bible Software (tm)", MB_OK);
    EndDialog(IDOK);  // nobody waits for the Application Manager
    return;
  }
  std::wstring caption = error == 2 ? L"File not found" : L"error " + std::to_wstring(error);
  MessageBox(Utf8ToWide(commandLine), caption + L" ...Woops...", MB_OK);
}

void CInstallDlg::OnDoItLater() {
  if (MessageBox(L"Are you sure you want to exit the installation program", L"Install Later ?", MB_YESNO) == IDYES) {
    EndDialog(IDCANCEL);
  }
}

void CInstallDlg::OnAbout() {
  const VersionInfo& v = kVersionInfo;
  std::wstring text = Utf8ToWide(v.productName) + L"\nVersion " + Utf8ToWide(v.productVersionText) + L"\n" +
                      Utf8ToWide(v.companyName) + L"\n" + kMakerWebAddress;
  MessageBox(text, L"About install", MB_OK);
}
