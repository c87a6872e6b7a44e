// The installer's dialog: finding the Application Manager, the checks before
// it is started, every message with its caption, the keys and the system
// menu. Program starts are recorded here; installer_start_test.cpp starts
// real programs.
#include <gtest/gtest.h>

#include <filesystem>

#include "install/app_manager.h"
#include "install/install_app.h"
#include "install/install_dlg.h"
#include "install/resource.h"
#include "installer_fixture.h"
#include "platform/codepage.h"
#include "platform/qt/app.h"
#include "platform/qt/sheet.h"

namespace {

const char* const kSorry = "The Windows CE services cannot be found or is not installed";

// Builds a registry value of any type: strings use the text, REG_DWORD the number, and binary and
// multi-string values the raw bytes. The parts a type does not use keep their defaults.
RegValue Value(uint32_t type, const std::string& text, uint32_t number = 0, std::vector<uint8_t> bytes = {}) {
  RegValue v;
  v.type = type;
  v.text = text;
  v.number = number;
  v.bytes = std::move(bytes);
  return v;
}

}  // namespace

// Which key and which value types count: the dialog shows the path found, or
// says the services are missing and ends.
TEST_F(InstallerTest, FindsTheApplicationManagerInTheRegistry) {
  struct Case {
    const char* name;
    bool hasNt, has9x;
    RegValue nt, win9x;
    const char* want;  // nullptr: not found
  };
  const RegValue sz9x = Value(REG_SZ, "/opt/9x/ceappmgr");
  // The Windows NT key is tried first, and the 9x key is used when the first is absent or holds
  // something other than a single string. A number, binary data or a multi-string is passed over;
  // an expandable string is taken as it stands, so %HOME% is shown unreplaced.
  const Case kCases[] = {
      {"only the Windows 9x key", false, true, {}, sz9x, "/opt/9x/ceappmgr"},
      {"both keys: Windows NT wins", true, true, Value(REG_SZ, "/opt/nt/ceappmgr"), sz9x, "/opt/nt/ceappmgr"},
      {"only the Windows NT key", true, false, Value(REG_SZ, "/opt/nt/ceappmgr"), {}, "/opt/nt/ceappmgr"},
      {"NT number: 9x used", true, true, Value(REG_DWORD, "", 1), sz9x, "/opt/9x/ceappmgr"},
      {"a number only", true, false, Value(REG_DWORD, "", 0x2F), {}, nullptr},
      {"NT binary: 9x used", true, true, Value(REG_BINARY, "", 0, {'/', 'x', 0}), sz9x, "/opt/9x/ceappmgr"},
      {"NT multi-string: 9x used", true, true, Value(REG_MULTI_SZ, "", 0, {'/', 'x', 0, 0}), sz9x, "/opt/9x/ceappmgr"},
      {"expandable string counts", true, true, Value(REG_EXPAND_SZ, "%HOME%/ceappmgr"), sz9x, "%HOME%/ceappmgr"},
      {"link counts", false, true, {}, Value(REG_LINK, "/opt/link/ceappmgr"), "/opt/link/ceappmgr"},
      {"no key", false, false, {}, {}, nullptr},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    // Saving this new object to the same path replaces the file of the case before, so a key left
    // from there cannot decide this one.
    RegistryFile file;  // this case's keys only
    file.SetPath(registry_);
    if (c.hasNt) {
      // Index 0 is the Windows NT key and index 1 the 9x key. The empty value name stands for the
      // key's default value, the only one that the search looks at.
      ASSERT_TRUE(file.Set(std::string("HKEY_LOCAL_MACHINE\\") + kAppManagerKeys[0], "", c.nt));
    }
    if (c.has9x) {
      ASSERT_TRUE(file.Set(std::string("HKEY_LOCAL_MACHINE\\") + kAppManagerKeys[1], "", c.win9x));
    }
    // The file must be on disk before the dialog is created, since the dialog is given the path
    // and not this object.
    ASSERT_TRUE(file.Save());
    // The recorder keeps the boxes of all cases, so each case compares with the number it started
    // from.
    size_t boxesBefore = Boxes().size();

    CInstallDlg dlg(registry_);
    bool made = dlg.Create();
    if (c.want) {
      ASSERT_TRUE(made);
      EXPECT_EQ(StaticText(dlg, IDC_INSTALL_FOLDER), folder_);
      EXPECT_EQ(StaticText(dlg, IDC_APP_MANAGER_PATH), c.want);
      EXPECT_EQ(StaticText(dlg, IDC_THIRD_LINE), "");
      EXPECT_EQ(Boxes().size(), boxesBefore);
    } else {
      // With no Application Manager there is nothing to offer: Create returns false, no window is
      // left, and a single box gives the reason.
      EXPECT_FALSE(made);
      EXPECT_FALSE(dlg.IsWindow());
      ASSERT_EQ(Boxes().size(), boxesBefore + 1);
      EXPECT_EQ(Boxes().back().caption, "Sorry...");
      EXPECT_EQ(Boxes().back().text, kSorry);
      EXPECT_EQ(Boxes().back().type, MB_OK);
    }
  }
  EXPECT_TRUE(starts.empty());
}

TEST_F(InstallerTest, DefaultValueOnlyAndKeysWithoutCaseFromTheFile) {
  // A named value is not the default value; key names ignore case.
  WriteFileBytes(registry_,
                 "REGEDIT4\n\n"
                 "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion\\App Paths\\CEAPPMGR.EXE]\n"
                 "\"Path\"=\"/opt/named\"\n\n"
                 "[hkey_local_machine\\software\\microsoft\\windows\\currentversion\\app paths\\ceappmgr.exe]\n"
                 "@=\"/opt/lower/ceappmgr\"\n");
  // The Windows NT key exists here but has only the named value "Path", so the search has to go on
  // to the 9x key, written in small letters.
  CInstallDlg dlg(registry_);
  ASSERT_TRUE(dlg.Create());
  EXPECT_EQ(StaticText(dlg, IDC_APP_MANAGER_PATH), "/opt/lower/ceappmgr");
}

// A registry file that does not exist is treated like one without the two keys: the same message,
// and no dialog.
TEST_F(InstallerTest, MissingRegistryFileMeansNoServices) {
  CInstallDlg dlg(dir_.File("no-such.reg"));
  EXPECT_FALSE(dlg.Create());
  ASSERT_EQ(Boxes().size(), 1u);
  EXPECT_EQ(Boxes()[0].caption, "Sorry...");
}

TEST_F(InstallerTest, DialogShowsTemplate102) {
  SetAppPath(1, "/opt/9x/ceappmgr");
  CInstallDlg dlg(registry_);
  ASSERT_TRUE(dlg.Create());
  EXPECT_EQ(WideToUtf8(dlg.GetWindowText()), "www.vellicor.example.org  software");
  EXPECT_EQ(StaticText(dlg, IDC_INSTALL_NOW), "Install Now");
  EXPECT_EQ(StaticText(dlg, IDC_DO_IT_LATER), "Do It Later !");
  // The default button is the one Enter presses while no other button has the focus.
  EXPECT_EQ(dlg.GetDefID(), IDC_INSTALL_NOW);
  EXPECT_TRUE(dlg.HasIcon(true));
  EXPECT_TRUE(dlg.HasIcon(false));
  CRect frame = dlg.GetClientRect();
  // Dialog units are quarters of the font's base width and eighths of its base height. With a base
  // of 6 by 13 pixels, 280 * 6 / 4 is 420 and 170 * 13 / 8 is 276.25, shown as 276.
  EXPECT_EQ(frame.Width(), 420);   // 280 dialog units
  EXPECT_EQ(frame.Height(), 276);  // 170 dialog units
  const auto& items = dlg.GetSystemMenu()->Items();
  // The added entries are looked up from the end, because the menu's standard items come before
  // them. The check keeps size - 2 from going below zero.
  ASSERT_GE(items.size(), 2u);
  EXPECT_EQ(items[items.size() - 2].id, 0u);  // the separator
  EXPECT_EQ(items.back().id, IDM_ABOUTBOX);
  EXPECT_EQ(WideToUtf8(items.back().text), "&About install...");
  // For a person to look at.
  EXPECT_TRUE(SaveWindowImage(&dlg, std::string(VELLICOR_BINARY_DIR) + "/install-dialog.png"));
}

// The description file is looked for when the button is pressed, not when the dialog opens. A
// missing file leaves the dialog open, so the user can put it in place and press again.
TEST_F(InstallerTest, MissingDescriptionFileStartsNothing) {
  SetAppPath(1, "/opt/9x/ceappmgr");
  CInstallDlg dlg(registry_);
  ASSERT_TRUE(dlg.Create());
  for (int press = 0; press < 2; ++press) {  // may be pressed again
    static_cast<CButton*>(dlg.GetDlgItem(IDC_INSTALL_NOW))->Click();
    ASSERT_EQ(Boxes().size(), static_cast<size_t>(press + 1));
    EXPECT_EQ(Boxes().back().caption, "Oops...  ");
    EXPECT_EQ(Boxes().back().text, "Cannot locate the file:  " + DescriptionPath());
    EXPECT_EQ(Boxes().back().type, MB_OK);
  }
  // A folder of that name is no description file either.
  std::filesystem::create_directory(DescriptionPath());
  // Something with the right name now exists, so a plain test for existence would pass; the dialog
  // has to insist on a file.
  static_cast<CButton*>(dlg.GetDlgItem(IDC_INSTALL_NOW))->Click();
  EXPECT_EQ(Boxes().back().caption, "Oops...  ");
  EXPECT_TRUE(starts.empty());
  EXPECT_FALSE(dlg.IsEnded());
}

// Covers the whole successful path: the description file is found, the program start is reported
// as done by the fixture's hook, the closing message appears, and the dialog ends with IDOK.
TEST_F(InstallerTest, InstallNowStartsTheApplicationManagerAndEnds) {
  SetAppPath(0, "/opt/nt/ceappmgr");
  WriteDescriptionFile();
  CInstallDlg dlg(registry_);
  ASSERT_TRUE(dlg.Create());
  static_cast<CButton*>(dlg.GetDlgItem(IDC_INSTALL_NOW))->Click();
  ASSERT_EQ(starts.size(), 1u);
  EXPECT_EQ(starts[0].program, "/opt/nt/ceappmgr");
  // The path travels as a single argument without added quotes, although its folder has a blank in
  // its name.
  EXPECT_EQ(starts[0].args, std::vector<std::string>{DescriptionPath()});
  ASSERT_EQ(Boxes().size(), 1u);
  EXPECT_EQ(Boxes()[0].caption, "Cedarfold Bible Software (tm)");
  EXPECT_EQ(Boxes()[0].text,
            "Please check for any things to be done on your HPC, We are all Done... \n"
            "www.vellicor.example.org\nhttps://vellicor.example.org/texts");
  EXPECT_TRUE(dlg.IsEnded());
  EXPECT_EQ(dlg.GetResult(), IDOK);
}

TEST_F(InstallerTest, DoItLaterAsksFirst) {
  struct Case {
    const char* name;
    int answer;
    bool ends;
  };
  const Case kCases[] = {{"Yes ends", IDYES, true}, {"No stays", IDNO, false}};
  SetAppPath(1, "/opt/9x/ceappmgr");
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    // The answer has to be in place before the click, as the box is answered while Click is still
    // running. Boxes recorded earlier are kept, so the count goes on from one case to the next.
    AnswerBoxesWith(c.answer);
    size_t before = Boxes().size();
    CInstallDlg dlg(registry_);
    ASSERT_TRUE(dlg.Create());
    static_cast<CButton*>(dlg.GetDlgItem(IDC_DO_IT_LATER))->Click();
    ASSERT_EQ(Boxes().size(), before + 1);
    EXPECT_EQ(Boxes().back().caption, "Install Later ?");
    EXPECT_EQ(Boxes().back().text, "Are you sure you want to exit the installation program");
    EXPECT_EQ(Boxes().back().type, MB_YESNO);
    // Only Yes ends the dialog; after No it stays open for another choice.
    EXPECT_EQ(dlg.IsEnded(), c.ends);
  }
  EXPECT_TRUE(starts.empty());
}

// The focus goes before the default: with the focus on "Do It Later" Enter asks the question of
// that button, and only without such a change does it press "Install Now".
TEST_F(InstallerTest, EnterPressesTheDefaultOrFocusedButton) {
  SetAppPath(1, "/opt/9x/ceappmgr");
  WriteDescriptionFile();
  // No keeps the question from ending the first dialog.
  AnswerBoxesWith(IDNO);
  {
    CInstallDlg dlg(registry_);
    ASSERT_TRUE(dlg.Create());
    dlg.GetDlgItem(IDC_DO_IT_LATER)->SetFocus();
    dlg.SendKey(VK_RETURN);
    ASSERT_EQ(Boxes().size(), 1u);
    EXPECT_EQ(Boxes()[0].caption, "Install Later ?");
    EXPECT_TRUE(starts.empty());
  }
  CInstallDlg dlg(registry_);
  ASSERT_TRUE(dlg.Create());
  dlg.SendKey(VK_RETURN);
  EXPECT_EQ(starts.size(), 1u);  // "Install Now"
  EXPECT_TRUE(dlg.IsEnded());
}

// Runs the dialog through the application class, as the real program does. Everything is in place
// for an installation, so the empty list of starts shows that Escape avoids it.
TEST_F(InstallerTest, EscapeEndsTheProgramWithoutAsking) {
  SetAppPath(1, "/opt/9x/ceappmgr");
  WriteDescriptionFile();
  CInstallApp app(registry_);
  bool sawDialog = false;
  // The hook is called in place of waiting for a user and has to end the dialog itself. An ASSERT
  // in here leaves only the hook, which is why sawDialog is checked again outside.
  SetModalHook([&](CWnd& window) {
    auto* dlg = dynamic_cast<CInstallDlg*>(&window);
    ASSERT_NE(dlg, nullptr);
    sawDialog = !dlg->IsEnded();
    dlg->SendKey(VK_ESCAPE);
    EXPECT_TRUE(dlg->IsEnded());
  });
  // False is the result MFC expects from a program that is finished with its dialog and needs no
  // message loop.
  EXPECT_FALSE(app.InitInstance());
  EXPECT_TRUE(sawDialog);
  EXPECT_EQ(app.DialogResult(), IDCANCEL);
  EXPECT_TRUE(Boxes().empty());
  EXPECT_TRUE(starts.empty());
}

TEST_F(InstallerTest, ClosingTheWindowEndsLikeEscape) {
  SetAppPath(1, "/opt/9x/ceappmgr");
  CInstallDlg dlg(registry_);
  ASSERT_TRUE(dlg.Create());
  // Closing from the system menu gives IDCANCEL and asks nothing, in contrast to the "Do It Later"
  // button.
  EXPECT_TRUE(dlg.ChooseSystemMenuItem(SC_CLOSE));
  EXPECT_TRUE(dlg.IsEnded());
  EXPECT_EQ(dlg.GetResult(), IDCANCEL);
  EXPECT_TRUE(Boxes().empty());
}

TEST_F(InstallerTest, SystemMenuOpensTheAboutBox) {
  SetAppPath(1, "/opt/9x/ceappmgr");
  CInstallDlg dlg(registry_);
  ASSERT_TRUE(dlg.Create());
  EXPECT_TRUE(dlg.ChooseSystemMenuItem(IDM_ABOUTBOX));
  ASSERT_EQ(Boxes().size(), 1u);
  EXPECT_EQ(Boxes()[0].caption, "About install");
  EXPECT_NE(Boxes()[0].text.find("install Application"), std::string::npos);
  // Every command from 16 to 31 is the About box; the dialog stays.
  dlg.OnSysCommand(31);
  EXPECT_EQ(Boxes().size(), 2u);
  // Windows keeps the low four bits of a system command for itself. Without them 31 becomes 16,
  // the About box, while 32 stays 32 and opens nothing, so the count remains at 2.
  dlg.OnSysCommand(32);
  EXPECT_EQ(Boxes().size(), 2u);
  EXPECT_FALSE(dlg.IsEnded());
}
