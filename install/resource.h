// Numbers of the installer's resources: the main dialog and its controls, the
// icon and bitmap, the About item of the system menu and its string.
#pragma once

constexpr int IDD_INSTALL_DIALOG = 102;
constexpr int IDR_MAINFRAME = 128;  // the program icon
constexpr int IDB_LOGO = 130;       // the bitmap of the main dialog

enum : unsigned {
  IDC_INSTALL_NOW = 1000,
  IDC_DO_IT_LATER = 1001,
  IDC_INSTALL_FOLDER = 1002,
  IDC_APP_MANAGER_PATH = 1003,
  IDC_THIRD_LINE = 1004,
};

// The system menu's About item: command 16 (the system menu takes commands
// 16 to 31 as the About box) and its text, string 101.
constexpr unsigned IDM_ABOUTBOX = 0x0010;
constexpr unsigned IDS_ABOUTBOX = 101;
