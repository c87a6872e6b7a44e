// Services of the window layer that the reader relies on: timers with and
// without a window, the wait cursor's count, posted commands, program starts
// and the file dialogs' test hook.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>

#include "platform/device.h"
#include "platform/qt/app.h"
#include "platform/qt/gdi.h"
#include "platform/qt/sheet.h"
#include "platform/qt/wnd.h"
#include "support/test_support.h"

namespace {

// Exercises the window layer through a message loop that the tests pump themselves. Recorder
// overrides the timer and command handlers to append each id to a list, so a test triggers a
// service, pumps the CWinApp held by the fixture and then reads what was delivered. Nothing
// arrives from a timer or a posted command until that pump runs. Hooks and the device root are set
// through free functions rather than on the fixture, so the tests that set them also clear them at
// their end.
class Recorder : public CWnd {
 public:
  void OnTimer(unsigned id) override { timers.push_back(id); }
  bool OnCommand(unsigned id, unsigned code) override {
    commands.push_back(id);
    return true;
  }
  std::vector<unsigned> timers, commands;
};

// Runs the message loop until done() or a second has passed.
template <class Done>
void PumpUntil(CWinApp& app, Done done) {
  // The deadline turns an event that never comes into a failed check instead of a hang. The caller
  // isn't told which of the two ended the loop, so it must test its condition again.
  auto end = std::chrono::steady_clock::now() + std::chrono::seconds(1);
  while (!done() && std::chrono::steady_clock::now() < end) app.PumpMessages();
}

class PlatformWindowTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(EnsureWindowSystem()); }
  // Built anew for each test, and before SetUp runs.
  CWinApp app{L"Test"};
};

}  // namespace

TEST_F(PlatformWindowTest, TimersByIdWithAndWithoutAWindow) {
  Recorder wnd;
  ASSERT_TRUE(wnd.Create(nullptr, CRect(0, 0, 50, 50), 7));
  EXPECT_EQ(wnd.SetTimer(1, 5), 1u);
  PumpUntil(app, [&] { return !wnd.timers.empty(); });
  ASSERT_FALSE(wnd.timers.empty());
  EXPECT_EQ(wnd.timers[0], 1u);
  EXPECT_TRUE(wnd.KillTimer(1));
  // The first call removed the timer, so the same id is now unknown.
  EXPECT_FALSE(wnd.KillTimer(1));

  std::vector<unsigned> fired;
  SetThreadTimer(2, 5, [&](unsigned id) { fired.push_back(id); });
  // Waiting for two firings shows that the timer repeats.
  PumpUntil(app, [&] { return fired.size() >= 2; });
  // Stopped before the assertion below, which can leave the test early: the callback holds a
  // reference to the local list.
  EXPECT_TRUE(KillThreadTimer(2));
  ASSERT_GE(fired.size(), 2u);
  EXPECT_EQ(fired[0], 2u);
}

TEST_F(PlatformWindowTest, PostedCommandsArriveAfterTheCurrentMessage) {
  Recorder wnd;
  ASSERT_TRUE(wnd.Create(nullptr, CRect(0, 0, 50, 50), 7));
  wnd.PostCommand(2040);
  EXPECT_TRUE(wnd.commands.empty());
  app.PumpMessages();
  EXPECT_EQ(wnd.commands, std::vector<unsigned>{2040});
  // No pump follows, so the id checked next must have been delivered during the call itself.
  EXPECT_TRUE(wnd.SendCommand(3));
  EXPECT_EQ(wnd.commands.back(), 3u);
}

TEST_F(PlatformWindowTest, WaitCursorCountNeverDropsBelowZero) {
  app.BeginWaitCursor();
  app.BeginWaitCursor();
  EXPECT_EQ(app.WaitCursorCount(), 2);
  app.EndWaitCursor();
  app.EndWaitCursor();
  // One call more than was begun: the count goes 2, 1, 0 and stays 0. Had it reached -1, the next
  // begin would give 0, not 1.
  app.EndWaitCursor();
  EXPECT_EQ(app.WaitCursorCount(), 0);
  app.BeginWaitCursor();
  EXPECT_EQ(app.WaitCursorCount(), 1);
  app.EndWaitCursor();
}

TEST_F(PlatformWindowTest, HelpViewerOpensThePageShippedWithTheProgram) {
  TempDir dir;  // a device without a help page of its own
  ASSERT_TRUE(SetDeviceRoot(dir.path()));
  std::vector<std::string> opened;
  SetDocumentOpenHook([&](const std::string& path) {
    opened.push_back(path);
    return true;
  });
  int error = 0;
  EXPECT_FALSE(CreateProcess(L"\\Windows\\nothing.exe", L"", &error));
  EXPECT_EQ(error, 2);
  // Clears the 2 left by the failed start, so the check for 0 below is about this call.
  error = 0;
  EXPECT_TRUE(CreateProcess(L"PegHelp.exe", L"Vellicor30.htm", &error));
  EXPECT_EQ(error, 0);
  ASSERT_EQ(opened.size(), 1u);
  EXPECT_EQ(std::filesystem::path(opened[0]),
            std::filesystem::canonical(std::string(VELLICOR_BINARY_DIR) + "/help/Vellicor30.htm"))
      << "the page beside the program in the build tree";
  EXPECT_FALSE(CreateProcess(L"PegHelp.exe", L"Nothing.htm", &error));
  EXPECT_EQ(error, 2);
  // The failed start never reached the hook.
  EXPECT_EQ(opened.size(), 1u);
  SetDocumentOpenHook(nullptr);
  ClearDeviceRoot();
}

TEST_F(PlatformWindowTest, FileDialogsAreAnsweredByTheHook) {
  CFileDialog save(false, L"bbkmk", L"\\My Documents\\old.bbkmk", CFileDialog::OFN_OVERWRITEPROMPT,
                   L"Bookmark Files (*.bbkmk)|*.bbkmk||");
  std::wstring seenExtension;
  SetFileDialogHook([&](const CFileDialog& dialog) {
    seenExtension = dialog.DefaultExtension();
    return std::wstring(L"\\My Documents\\new.bbkmk");
  });
  EXPECT_EQ(save.DoModal(), IDOK);
  EXPECT_EQ(save.GetPathName(), L"\\My Documents\\new.bbkmk");
  EXPECT_EQ(seenExtension, L"bbkmk");
  // An empty path from the hook counts as cancelling.
  SetFileDialogHook([](const CFileDialog&) { return std::wstring(); });
  CFileDialog open(true, L"", L"", CFileDialog::OFN_FILEMUSTEXIST, L"Bookmark Files (*.bbkmk)|*.bbkmk||");
  EXPECT_EQ(open.DoModal(), IDCANCEL);
  SetFileDialogHook(nullptr);
}

TEST_F(PlatformWindowTest, FontFileThatCannotBeLoadedFallsBackToTheDesktopFace) {
  TempDir dir;
  ASSERT_TRUE(SetDeviceRoot(dir.path()));
  WriteFileBytes(dir.File("Windows/Fonts/Hebrew.ttf"), "not a font at all");
  EXPECT_EQ(RegisterDeviceFonts(), 0);
  EXPECT_EQ(AddFontResource(L"\\Windows\\Fonts\\Missing.ttf"), 0);
  EXPECT_FALSE(IsFontFaceRegistered(L"Hebrew"));
  CFont font;
  // Creation succeeds although the face isn't registered; only the family is replaced, and the
  // height asked for is kept.
  ASSERT_TRUE(font.CreateFont(14, 0, 0, 0, FW_BOLD, false, false, false, DEFAULT_CHARSET, 0, 0, 0, 0xBC, L"Hebrew"));
  EXPECT_NE(font.FamilyUsed(), L"Hebrew");
  EXPECT_EQ(font.PixelHeight(), 14);
  CFont standard;
  ASSERT_TRUE(standard.CreateFont(0, 0, 0, 0, FW_NORMAL, false, false, false, DEFAULT_CHARSET, 0, 0, 0, 34, L"Arial"));
  EXPECT_EQ(standard.PixelHeight(), kDefaultFontHeight) << "height 0 is the default height";
  ClearDeviceRoot();
}
