/*
 * Gives each GUI test a fresh reader environment and the helpers to fill and drive it. SetUp
 * resets the process-wide state, points the device root, registry file and desktop settings into a
 * temporary folder, and installs hooks and recorders. Tests then add Bibles and settings before
 * Start creates the application, since it reads them while starting. TearDown takes this apart
 * with the application first and the folder last.
 */
#include "gui_fixture.h"

#include <filesystem>

#include "platform/device.h"
#include "platform/qt/screen.h"
#include "platform/qt/shell.h"
#include "platform/registry.h"
#include "reader/app/reader_state.h"
#include "reader/db/verse_window.h"
#include "reader/nav/verse_list.h"
#include "reader/res/resource_ids.h"
#include "reader/shell/drawn_display.h"
#include "tools/builder/word_index_writer.h"

void GuiTest::SetUp() {
  ASSERT_TRUE(EnsureWindowSystem());
  ResetCore();
  ResetVerseLists();
  ResetProfile();
  DrawnDisplay.Reset();
  ClearQuitPosted();
  // A sheet that a test does not answer is cancelled, so that none waits for
  // a person (the start-up Bible chooser, the location bar's navigator).
  SetModalHook([](CWnd&) {});
  SetFileDialogHook(nullptr);
  SetProgramStartHook(nullptr);
  // The observer captures this fixture, so TearDown has to remove it before the object dies.
  SetCommandObserver([this](CWnd*, unsigned id, bool isPosted) { (isPosted ? posted : sent).push_back(id); });
  dir_ = std::make_unique<TempDir>();
  std::string error;
  ASSERT_TRUE(SetDeviceRoot(dir_->path(), &error)) << error;
  SetProfileFile(dir_->path() + "/registry.reg");
  // The desktop settings of this test, never the user's; nobody to ask.
  SetDesktopSettingsFolder(dir_->path() + "/desktop-settings");
  SetUserCanBeAsked(false);
  recorder_ = std::make_unique<MessageRecorder>();
}

void GuiTest::TearDown() {
  // The application goes first, while the folder, the device root and the recorder it may use
  // still exist.
  app_.reset();
  SetCommandObserver(nullptr);
  SetModalHook(nullptr);
  SetProgramStartHook(nullptr);
  recorder_.reset();
  ClearDeviceRoot();
  ResetProfile();
  ClearQuitPosted();
  // Last, because the device root and the profile file lie inside this folder.
  dir_.reset();
}

std::string GuiTest::BiblePath(const std::string& fileName) const {
  return dir_->path() + "/My Documents/Bible/" + fileName;
}

void GuiTest::AddBible(const std::string& fileName, const std::vector<FixtureVerse>& verses,
                       const FixtureOptions& options) {
  // A failed ASSERT in these helpers returns from the helper only; the test body itself runs on.
  ASSERT_TRUE(WriteFixtureBible(BiblePath(fileName), verses, options));
}

void GuiTest::AddStreamBible(const std::string& fileName, const std::string& stream, const FixtureOptions& options) {
  ASSERT_TRUE(WriteFixtureStream(BiblePath(fileName), stream, options));
}

void GuiTest::AddChaptersBible(const std::string& fileName, const std::vector<std::pair<int, int>>& chapters) {
  AddBible(fileName, FixtureChapters(chapters));
}

void GuiTest::AddWordIndexBible(const std::string& fileName, const std::vector<FixtureVerse>& verses) {
  std::vector<SourceVerse> source;
  for (const FixtureVerse& v : verses) source.push_back({v.book, v.chapter, v.verse, v.text, ""});
  std::string image;
  WordIndexResult built;
  // On failure this returns before the write below, so no incomplete Bible file is left.
  ASSERT_TRUE(BuildWordIndexDatabase(source, WordIndexOptions{}, &image, &built));
  WriteFileBytes(BiblePath(fileName), image);
}

void GuiTest::SetSetting(const char* name, int value) { WriteProfileInt("Settings", name, value); }
void GuiTest::SetSetting(const char* name, const char* value) { WriteProfileString("Settings", name, value); }
void GuiTest::SetPlace(int book, int chapter, int verse) {
  SetSetting("Book", book);
  SetSetting("Chapter", chapter);
  SetSetting("Verse", verse);
}

bool GuiTest::StartInWindow(int width, int height, double zoom) {
  ScreenStart start;
  start.width = width;
  start.height = height;
  start.zoom = zoom;
  start.handheld = 0;
  UseScaledScreen(start);
  // The result is kept so that the scaled screen is ended whether or not the start succeeded.
  bool started = Start();
  EndScaledScreen();
  return started;
}

bool GuiTest::Start() {
  app_ = std::make_unique<CReaderApp>();
  // After a failure app_ stays set, and TearDown releases it.
  if (!app_->InitInstance()) return false;
  app_->PumpMessages();
  return true;
}

void GuiTest::GoTo(int book, int chapter, int verse) {
  readerState.CurrBook = book;
  readerState.CurrChapter = chapter;
  readerState.CurrVerse = verse;
  // GoToTarget takes no arguments and works from the shared readerState, so the numbers and the
  // flags marking all three as given must be set before the call.
  readerState.refHasBook = readerState.refHasChapter = readerState.refHasVerse = 1;
  GoToTarget();
  View().RefreshChapter();
}

std::wstring GuiTest::LocationButtonText() {
  CWnd* button = Frame().LocationBar().GetDlgItem(ID_LOCATION_BUTTON);
  return button ? button->GetWindowText() : std::wstring();
}

std::string ScreenshotPath(const std::string& name) { return std::string(VELLICOR_BINARY_DIR) + "/" + name; }
