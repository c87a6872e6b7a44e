// A reader on a temporary device, for tests that drive the real windows on
// Qt's offscreen platform: Bibles made with the builder, a registry file,
// message boxes and beeps recorded, commands observed, modal sheets answered.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/qt/app.h"
#include "platform/qt/sheet.h"
#include "reader/shell/main_frame.h"
#include "reader/shell/reader_app.h"
#include "support/bible_fixture.h"
#include "support/test_support.h"

class GuiTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // A Bible in the device's "My Documents/Bible" folder.
  void AddBible(const std::string& fileName, const std::vector<FixtureVerse>& verses,
                const FixtureOptions& options = {});
  void AddStreamBible(const std::string& fileName, const std::string& stream, const FixtureOptions& options);
  // The verses of a few chapters (the "Verse B.C.V of the fixture text." kind).
  void AddChaptersBible(const std::string& fileName, const std::vector<std::pair<int, int>>& chapters);
  // A word-index Bible of these verses, made with the word-index builder.
  void AddWordIndexBible(const std::string& fileName, const std::vector<FixtureVerse>& verses);
  // Registry settings (section "Settings"), written before the start.
  void SetSetting(const char* name, int value);
  void SetSetting(const char* name, const char* value);
  // The reading place the next start opens at.
  void SetPlace(int book, int chapter, int verse);
  std::string BiblePath(const std::string& fileName) const;

  // InitInstance and one round of the message loop; false when it failed.
  bool Start();
  // Starts the reader in a desktop window of width x height at the zoom
  // (the screen follows the window), not in the handheld mode.
  bool StartInWindow(int width, int height, double zoom = 2);
  void Pump() { app_->PumpMessages(); }
  void Command(unsigned id) { Frame().SendCommand(id); }
  void Key(unsigned code) { View().DispatchKey(code); }
  // Goes to a reference as a chooser would, and refreshes.
  void GoTo(int book, int chapter, int verse);

  CReaderApp& App() { return *app_; }
  CMainFrame& Frame() { return *app_->Frame(); }
  CReaderView& View() { return Frame().View(); }
  std::wstring ControlText() { return View().TextControl().GetWindowText(); }
  std::wstring LocationButtonText();
  int Beeps() const { return static_cast<int>(recorder_->beeps.size()); }
  const std::vector<RecordedBox>& Boxes() const { return recorder_->boxes; }
  // Commands posted to any window since the start.
  std::vector<unsigned> posted;
  std::vector<unsigned> sent;

  std::unique_ptr<TempDir> dir_;
  std::unique_ptr<MessageRecorder> recorder_;
  std::unique_ptr<CReaderApp> app_;
};

// Where screenshots for a person to look at go (the build folder).
std::string ScreenshotPath(const std::string& name);
