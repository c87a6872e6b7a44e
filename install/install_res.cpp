// The installer's resources: what the resource script of the program holds.
#include "install/install_res.h"

#include "install/resource.h"

// OnAbout shows this address too, so a change here alters the About box as well as the caption.
const wchar_t* const kMakerWebAddress = L"www.vellicor.example.org";
const wchar_t* const kMakerWebAddresses = L"www.vellicor.example.org\nhttps://vellicor.example.org/texts";

// The template is built on the first call and lives until the program ends, which matters because
// CInstallDlg hands its address to CDialog. The SS_BITMAP static names its picture by the text
// "130", the number of IDB_LOGO, so the two must change together. The last three statics start
// empty; DoDataExchange ties them to the dialog's strings by their ids.
const DlgTemplate& InstallDialogTemplate() {
  static const DlgTemplate dialog = {
      IDD_INSTALL_DIALOG,
      std::wstring(kMakerWebAddress) + L"  software",
      280,
      170,
      L"MS Sans Serif",
      8,
      {
          {IDC_INSTALL_NOW, CtlKind::Button, L"Install Now", 53, 68, 75, 25, BS_DEFPUSHBUTTON},
          {IDC_DO_IT_LATER, CtlKind::Button, L"Do It Later !", 165, 68, 75, 25},
          {-1, CtlKind::Static, L"  Install Cedarfold Bible Software\n  on your PocketPC ", 127, 22, 121, 22,
           SS_LEFTNOWORDWRAP | WS_BORDER},
          {-1, CtlKind::Static, L"130", 16, 14, 64, 40, SS_BITMAP},
          {IDC_INSTALL_FOLDER, CtlKind::Static, L"", 50, 113, 200, 8, SS_LEFTNOWORDWRAP},
          {IDC_APP_MANAGER_PATH, CtlKind::Static, L"", 50, 130, 200, 8, SS_LEFTNOWORDWRAP},
          {IDC_THIRD_LINE, CtlKind::Static, L"", 50, 146, 200, 8, SS_LEFTNOWORDWRAP},
      },
  };
  return dialog;
}

// Each picture is drawn as text, one character a pixel: the icon is 16 rows of 16 characters, the
// bitmap 16 rows of 24. A row must keep its picture's width when edited. The letters are looked up
// in the palette; "." has no entry there.
const std::vector<ImageTemplate>& InstallImages() {
  // Both pictures use this palette, so a changed colour shows in each. It has to stand before the
  // images, whose initialiser reads it.
  static const std::vector<std::pair<char, COLORREF>> palette = {
      {'k', RGB(60, 30, 10)},    {'c', RGB(130, 40, 30)},   {'y', RGB(230, 190, 60)},
      {'w', RGB(255, 255, 255)}, {'g', RGB(150, 150, 150)}, {'r', RGB(200, 20, 20)},
  };
  static const std::vector<ImageTemplate> images = {
      // The program icon: a closed Bible with a gold cross.
      {IDR_MAINFRAME, 16, 16,
       {
           "................",
           "..kkkkkkkkkkk...",
           "..kccccccccckw..",
           "..kcccccyccckw..",
           "..kcccccyccckw..",
           "..kcccyyyyyckw..",
           "..kcccccyccckw..",
           "..kcccccyccckw..",
           "..kcccccyccckw..",
           "..kcccccyccckw..",
           "..kccccccccckw..",
           "..kccccccccckw..",
           "..kccccccccckw..",
           "..kkkkkkkkkkkw..",
           "...wwwwwwwwwww..",
           "................",
       },
       palette, 2},
      // The dialog's bitmap: an open Bible with a ribbon.
      {IDB_LOGO, 24, 16,
       {
           "........................",
           "........................",
           "..wwwwwwwww..wwwwwwwww..",
           ".kwgggggggwkkwgggggggwk.",
           ".kwwwwwwwwwkkwwwwwwwwwk.",
           ".kwggggggwwkkwgggggggwk.",
           ".kwwwwwwwwwkkwwwwwwwwwk.",
           ".kwgggggggwkkwggggggwwk.",
           ".kwwwwwwwwwkkwwwwwwwwwk.",
           ".kwgggggggwkkwgggggggwk.",
           ".kwwwwwwwwwkkwwwwwwwwwk.",
           ".kwggggwwwwkkwgggggggwk.",
           ".kwwwwwwwwwkrwwwwwwwwwk.",
           ".kkkkkkkkkkkrkkkkkkkkkk.",
           "..cccccccccrrccccccccc..",
           "........................",
       },
       palette, 4},
  };
  return images;
}

// OnInitDialog takes an empty result to mean that there is no About item and then adds neither the
// separator nor the command.
std::wstring LoadInstallString(unsigned id) {
  if (id == IDS_ABOUTBOX) return L"&About install...";
  return L"";
}

// The values are matched to the fields of VersionInfo by position alone, and swapped strings would
// still compile. The numbers and the version texts are separate copies, so a new version has to be
// entered in both.
const VersionInfo kVersionInfo = {
    {1, 0, 0, 1},
    {1, 0, 0, 1},
    "Cedarfold Bible Software (tm)",
    "install MFC Application",
    "1, 0, 0, 1",
    "install",
    "install.EXE",
    "install Application",
    "1, 0, 0, 1",
};

// Prints the version texts, not the number arrays. main writes the result with fputs, which adds
// no line end, so the last "\n" is needed.
std::string VersionInfoText() {
  const VersionInfo& v = kVersionInfo;
  return std::string("CompanyName: ") + v.companyName + "\nFileDescription: " + v.fileDescription +
         "\nFileVersion: " + v.fileVersionText + "\nInternalName: " + v.internalName +
         "\nOriginalFilename: " + v.originalFilename + "\nProductName: " + v.productName +
         "\nProductVersion: " + v.productVersionText + "\n";
}
