// Start-up: the Bible list, the restored and saved reading position, the
// title, and what the reader does with bad settings or missing files.
#include <cstdio>
#include <filesystem>

#include "gui_fixture.h"
#include "platform/codepage.h"
#include "platform/device.h"
#include "platform/registry.h"
#include "reader/app/reader_state.h"
#include "reader/res/resource_ids.h"
#include "support/run_tool.h"

namespace {

// An absent value reads as -999, a number these tests do not store, so a setting that was never
// written can be told from a stored 0 or 1.
int Setting(const char* name) { return GetProfileInt("Settings", name, -999); }

struct ReaderRun {
  int status = -1;     // exit status, -1 when it did not exit
  std::string output;  // stdout and stderr
};

// Runs the real reader program on the offscreen platform (its message boxes
// then go to standard error).
ReaderRun RunReader(const std::string& args) {
  // The final redirect folds standard error into the output RunCommand returns, because the
  // message boxes are looked for there. args reaches the shell as it stands, so callers put single
  // quotes round the paths in it.
  std::string command = "QT_QPA_PLATFORM=offscreen '" + std::string(VELLICOR_READER_PROGRAM) + "' " + args + " 2>&1";
  ToolRun ran = RunCommand(command);
  ReaderRun run;
  run.status = ran.status;
  run.output = std::move(ran.out);
  return run;
}

}  // namespace

TEST_F(GuiTest, NoBibleShowsTheMessageAndEnds) {
  EXPECT_FALSE(Start());
  ASSERT_EQ(Boxes().size(), 1u);
  // The device's words, then the folder on this computer where the Bibles go.
  EXPECT_EQ(Boxes()[0].text, "No Bible texts found.\r\nPlease copy Bible text(s) (e.g. KjvBible.pdb) into\r\n"
                             "\"\\My Documents\\Bible\" on your PocketPC.\r\n\r\nOn this computer that folder is:\r\n" +
                                 dir_->path() + "/My Documents/Bible" +
                                 "\r\n\r\nTo bring a Bible installed on this computer, run:\r\n"
                                 "vellicor-db import --list\r\nvellicor-db import MODULE --device " + dir_->path());
  // The mask keeps the icon bits of the box type and leaves out the button bits below them, so the
  // check holds whichever buttons the box has.
  EXPECT_EQ(Boxes()[0].type & 0xF0, MB_ICONSTOP);
  EXPECT_EQ(App().m_pMainWnd, nullptr) << "nothing of the frame is kept";
}

// A device folder the shell would split is quoted in the import command.
TEST_F(GuiTest, NoBibleMessageQuotesTheDeviceFolder) {
  // The name has both a space, which makes quoting necessary, and an apostrophe, which would end a
  // plain single-quoted string too early.
  const std::string root = dir_->path() + "/it's mine";
  std::filesystem::create_directories(root);
  std::string error;
  ASSERT_TRUE(SetDeviceRoot(root, &error)) << error;
  EXPECT_FALSE(Start());
  ASSERT_EQ(Boxes().size(), 1u);
  // Inside single quotes an apostrophe is written by closing the quotes, adding an escaped
  // apostrophe and opening them again. The folder it's mine therefore ends the message as it'\''s
  // mine'.
  const std::string tail = "vellicor-db import MODULE --device '" + dir_->path() + "/it'\\''s mine'";
  // Compares only the end of the text. std::min keeps the start position at 0 when the text is
  // shorter than tail; a plain subtraction would wrap round and make substr throw instead of
  // letting the comparison fail.
  EXPECT_EQ(Boxes()[0].text.substr(Boxes()[0].text.size() - std::min(Boxes()[0].text.size(), tail.size())), tail);
}

TEST_F(GuiTest, DailyPlansDictionariesAndNotesAreNotBibles) {
  // These files get the same kind of content as the Bibles in the other tests, so it can only be
  // their names that keep them out of the list. The start then ends as it does with an empty
  // folder: one box and no frame.
  AddChaptersBible("DailyBible.pdb", {{1, 1}});
  AddChaptersBible("NasbGreekDict.pdb", {{1, 1}});
  AddChaptersBible("NLT_Notes.pdb", {{1, 1}});
  EXPECT_FALSE(Start());
  ASSERT_EQ(Boxes().size(), 1u);
}

TEST_F(GuiTest, OneBibleOpensAtGenesisOneOne) {
  // No position is stored, so the place comes from the defaults. The second chapter is there so
  // that the text goes on past the first one.
  AddChaptersBible("KjvBible.pdb", {{1, 1}, {1, 2}});
  ASSERT_TRUE(Start());
  EXPECT_TRUE(View().BibleOpen);
  EXPECT_EQ(View().BibleIndex, 0);
  EXPECT_EQ(readerState.ShownBook, 1);
  EXPECT_EQ(readerState.ShownChapter, 1);
  EXPECT_EQ(readerState.ShownVerse, 1);
  EXPECT_EQ(LocationButtonText(), L"KjvBible - Genesis 1:1");
  // rfind with position 0 can match only at the very start, which makes it a prefix test. The
  // fixture writes book, chapter and verse into each verse, so 1.1.1 proves that the text shown is
  // Genesis 1:1.
  EXPECT_EQ(ControlText().rfind(L"1 Verse 1.1.1 of the fixture text.\r\n2 Verse", 0), 0u) << WideToUtf8(ControlText());
  EXPECT_FALSE(readerState.startingUp);
  // The position is saved by the refresh.
  EXPECT_EQ(GetProfileString("Settings", "BibleName", "?"), "KjvBible");
  EXPECT_EQ(Setting("Book"), 1);
  EXPECT_EQ(Setting("Verse"), 1);
  // A single Bible is opened directly. With two and no stored name the reader posts ID_BIBLE
  // instead, as the next test shows.
  EXPECT_TRUE(posted.empty());
}

TEST_F(GuiTest, TwoBiblesWithoutAStoredNameAskForTheChooser) {
  AddChaptersBible("KjvBible.pdb", {{1, 1}});
  AddChaptersBible("WebBible.pdb", {{1, 1}});
  ASSERT_TRUE(Start());
  EXPECT_FALSE(View().BibleOpen);
  EXPECT_EQ(Frame().Bibles().GetCount(), 2);
  // An assertion that stops the test, since posted[0] is read next and must exist.
  ASSERT_FALSE(posted.empty());
  EXPECT_EQ(posted[0], ID_BIBLE);
  EXPECT_EQ(Setting("Book"), -999) << "nothing is saved while no Bible is open";
}

TEST_F(GuiTest, StoredNameAndPositionAreRestoredIgnoringCase) {
  AddChaptersBible("KjvBible.pdb", {{43, 3}, {43, 4}});
  // The second Bible makes the stored name matter: with just one file the reader would open it
  // without any name.
  AddChaptersBible("WebBible.pdb", {{43, 3}});
  // Stored in capitals on purpose. The match ignores case, and the save after a move writes the
  // file's own spelling back, which the last check of this test looks at.
  SetSetting("BibleName", "KJVBIBLE");
  SetSetting("Book", 43);
  SetSetting("Chapter", 3);
  SetSetting("Verse", 16);
  ASSERT_TRUE(Start());
  EXPECT_EQ(View().BibleIndex, 0);
  EXPECT_EQ(LocationButtonText(), L"KjvBible - John 3:16");
  EXPECT_EQ(ControlText().rfind(L"16 Verse 43.3.16 ", 0), 0u) << WideToUtf8(ControlText());

  // Every refresh saves the first shown verse, not the target asked for.
  Command(ID_NEXT_CHAPTER);
  EXPECT_EQ(Setting("Chapter"), 4);
  EXPECT_EQ(Setting("Verse"), 1);
  Command(ID_NEXT_VERSE);
  EXPECT_EQ(Setting("Verse"), 2);
  EXPECT_EQ(GetProfileString("Settings", "BibleName", "?"), "KjvBible");
}

TEST_F(GuiTest, StoredVerseZeroOrNegativeStartsAtVerseOne) {
  AddChaptersBible("KjvBible.pdb", {{43, 3}});
  for (int verse : {0, -5}) {
    // All three values are stored again in each pass, because the reader's own save has meanwhile
    // replaced Verse by 1.
    SetSetting("Book", 43);
    SetSetting("Chapter", 3);
    SetSetting("Verse", verse);
    ASSERT_TRUE(Start());
    EXPECT_EQ(readerState.ShownVerse, 1) << verse;
    EXPECT_EQ(Setting("Verse"), 1) << verse;
    // The reader is destroyed before the core is reset, so the second pass with -5 begins with a
    // new start and not with the state left by the pass with 0.
    app_.reset();
    ResetCore();
  }
}

TEST_F(GuiTest, RegistryEditedIntoNonsenseStartsWithDefaults) {
  AddChaptersBible("KjvBible.pdb", {{1, 1}});
  // Three kinds of bad line: text where a number belongs, a dword whose digits are not
  // hexadecimal, and a line of no known form. FontSz is well formed but out of range: hexadecimal
  // 63 is index 99. The bad lines must not stop FontSz after them from being read.
  WriteFileBytes(dir_->path() + "/registry.reg",
                 "REGEDIT4\n\n[HKEY_CURRENT_USER\\Software\\Cedarfold Bible Software\\Vellicor\\Settings]\n"
                 "\"Book\"=\"forty-three\"\n\"Chapter\"=dword:zz\ngarbage line\n\"FontSz\"=dword:00000063\n");
  // Comes after the write, so that the settings are taken from the edited file.
  SetProfileFile(dir_->path() + "/registry.reg");
  ASSERT_TRUE(Start());
  EXPECT_TRUE(View().BibleOpen);
  EXPECT_EQ(readerState.ShownBook, 1);
  EXPECT_EQ(readerState.FontSize, 20) << "a font size index past the end counts as the largest";
  // The text "forty-three" gave the default book 1, and the first refresh has saved that number in
  // its place.
  EXPECT_EQ(Setting("Book"), 1);
}

TEST_F(GuiTest, BibleFileThatDisappearsWhileOpenKeepsTheReaderRunning) {
  FixtureOptions options;
  // Small records spread the five chapters over several of them, so going to chapter 5 needs text
  // that opening at Genesis 1:1 did not.
  options.recordTextSize = 1000;
  AddBible("KjvBible.pdb", FixtureChapters({{1, 1}, {1, 2}, {1, 3}, {1, 4}, {1, 5}}), options);
  ASSERT_TRUE(Start());
  // Removed after the start, so the Bible is already open and listed when its file goes away. The
  // jump to chapter 5 then has to read from a missing file.
  std::filesystem::remove(BiblePath("KjvBible.pdb"));
  GoTo(1, 5, 1);
  Command(ID_NEXT_VERSE);
  Pump();
  ASSERT_FALSE(Boxes().empty()) << "the file error is reported";
  EXPECT_EQ(Boxes().front().caption, "Amen...");
  EXPECT_TRUE(Frame().IsWindow());
  EXPECT_EQ(GetProfileString("Settings", "BibleName", "?"), "KjvBible") << "the saved Bible is not lost";
}

TEST_F(GuiTest, TitleIsSetAtTheFirstIdleAndFollowsMovesWhenAsked) {
  AddChaptersBible("KjvBible.pdb", {{43, 3}});
  SetSetting("Book", 43);
  SetSetting("Chapter", 3);
  SetSetting("Verse", 16);
  SetSetting("TitleLoc", 1);
  // The reader is built and initialised by hand and not through Start(), so the frame can be
  // examined before Pump() lets it go idle for the first time.
  app_ = std::make_unique<CReaderApp>();
  ASSERT_TRUE(App().InitInstance());
  EXPECT_FALSE(Frame().FirstIdleDone());
  EXPECT_EQ(Frame().GetWindowText(), L"Vellicor") << "before the first idle the title stays as created";
  Pump();
  EXPECT_TRUE(Frame().FirstIdleDone());
  EXPECT_EQ(Frame().GetWindowText(), L"Vellicor John 3:16");
  Command(ID_NEXT_VERSE);
  EXPECT_EQ(Frame().GetWindowText(), L"Vellicor John 3:17");
  // Switching the option off restores the bare title at once, with no move or idle in between.
  Frame().SetTitleShowsVerse(false);
  EXPECT_EQ(Frame().GetWindowText(), L"Vellicor");
}

TEST_F(GuiTest, ScreenshotOptionSavesTheWindowAfterTheFirstText) {
  AddChaptersBible("KjvBible.pdb", {{43, 3}});
  SetSetting("Book", 43);
  SetSetting("Chapter", 3);
  SetSetting("Verse", 16);
  std::string png = dir_->File("shot.png");
  app_ = std::make_unique<CReaderApp>();
  // The path is set before InitInstance; the picture itself is taken while Pump() runs, once there
  // is text to show.
  App().SetScreenshotPath(png);
  ASSERT_TRUE(App().InitInstance());
  Pump();
  EXPECT_TRUE(App().ScreenshotSaved());
  // Starts at -1 so that the 0 checked below must have come from the posted quit.
  int code = -1;
  EXPECT_TRUE(QuitPosted(&code));
  EXPECT_EQ(code, 0);
  EXPECT_GT(std::filesystem::file_size(png), 1000u);
}

TEST_F(GuiTest, ScreenshotThatCannotBeWrittenSaysWhyAndEnds) {
  AddChaptersBible("KjvBible.pdb", {{1, 1}});
  // The parent folder is missing, so the file cannot be created and the system's reason is "No
  // such file or directory". InitInstance still succeeds, because the failure comes only when the
  // picture is saved.
  std::string path = dir_->path() + "/no such folder/shot.png";
  app_ = std::make_unique<CReaderApp>();
  app_->SetScreenshotPath(path);
  ASSERT_TRUE(app_->InitInstance());
  testing::internal::CaptureStderr();
  Pump();
  std::string said = testing::internal::GetCapturedStderr();
  // Starts at 0, the opposite of the expected 1, so a code that was not filled in would fail the
  // check.
  int code = 0;
  ASSERT_TRUE(QuitPosted(&code));
  EXPECT_EQ(code, 1);
  EXPECT_FALSE(App().ScreenshotSaved());
  EXPECT_NE(said.find("cannot write the screenshot " + path + ": No such file or directory"), std::string::npos)
      << said;
}

TEST_F(GuiTest, SecondReaderOnTheSameDeviceIsToldAndEnds) {
  AddChaptersBible("KjvBible.pdb", {{1, 1}});
  // Storing a setting puts a registry.reg in the folder, whose bytes can then be compared after
  // the second reader has been refused.
  SetSetting("Book", 1);
  std::string registry = ReadFileBytes(dir_->File("registry.reg"));
  // The test process itself plays the first reader: it holds the device folder from this call
  // until ClearDeviceRoot(). The second reader is a separate process, started on the same folder.
  ASSERT_TRUE(OpenReaderDevice(dir_->path().c_str()));
  EXPECT_TRUE(Boxes().empty());

  ReaderRun second = RunReader("--device '" + dir_->path() + "' --screenshot '" + dir_->File("shot.png") + "'");
  EXPECT_EQ(second.status, 1) << second.output;
  EXPECT_NE(second.output.find("Another Vellicor is already using the device folder \"" + dir_->path() + "\"."),
            std::string::npos)
      << second.output;
  EXPECT_FALSE(std::filesystem::exists(dir_->File("shot.png")));
  EXPECT_EQ(ReadFileBytes(dir_->File("registry.reg")), registry);

  ClearDeviceRoot();  // the first reader ends
  // The same command as before now succeeds, which shows that the refusal came from the folder
  // being in use and not from the arguments.
  ReaderRun third = RunReader("--device '" + dir_->path() + "' --screenshot '" + dir_->File("shot.png") + "'");
  EXPECT_EQ(third.status, 0) << third.output;
  EXPECT_TRUE(std::filesystem::exists(dir_->File("shot.png")));
}

TEST_F(GuiTest, DeviceFolderThatDoesNotExistIsAnErrorNamingIt) {
  std::string missing = dir_->File("no such device");
  EXPECT_FALSE(OpenReaderDevice(missing.c_str()));
  ASSERT_EQ(Boxes().size(), 1u);
  EXPECT_EQ(Boxes()[0].text, "The device folder \"" + missing + "\" does not exist.");
  EXPECT_FALSE(std::filesystem::exists(missing)) << "only the default device is created";

  // With a null argument OpenReaderDevice takes the folder from this variable. It is unset
  // straight after the call so that the reader program started below does not inherit it.
  setenv("VELLICOR_DEVICE", missing.c_str(), 1);
  EXPECT_FALSE(OpenReaderDevice(nullptr));
  unsetenv("VELLICOR_DEVICE");
  EXPECT_FALSE(std::filesystem::exists(missing));

  ReaderRun run = RunReader("--device '" + missing + "' --screenshot '" + dir_->File("shot.png") + "'");
  EXPECT_EQ(run.status, 1) << run.output;
  EXPECT_NE(run.output.find("\"" + missing + "\" does not exist."), std::string::npos) << run.output;
  EXPECT_FALSE(std::filesystem::exists(missing));
}

TEST_F(GuiTest, DamagedRegistryIsToldInOneShortBox) {
  std::string damaged = "REGEDIT4\n[HKEY_CURRENT_USER\\Software\\Cedarfold Bible Software\\Vellicor\\Settings]\n";
  // The two heading lines are valid, so exactly 2000 lines are bad. The box must give their number
  // and not list them, or it would grow with the damage.
  for (int k = 0; k < 2000; ++k) damaged += "\"Line" + std::to_string(k) + "\"=dword:zz\n";
  WriteFileBytes(dir_->File("registry.reg"), damaged);
  ASSERT_TRUE(OpenReaderDevice(dir_->path().c_str()));
  ASSERT_EQ(Boxes().size(), 1u);
  EXPECT_EQ(Boxes()[0].text, "\"" + dir_->File("registry.reg") +
                                 "\" is damaged: 2000 lines could not be read and were skipped. The damaged file was kept "
                                 "as \"" + dir_->File("registry.reg.damaged") + "\".");
  EXPECT_EQ(ReadFileBytes(dir_->File("registry.reg.damaged")), damaged);
}

TEST_F(GuiTest, ReadOnlyDeviceRunsWithOneMessage) {
  AddChaptersBible("KjvBible.pdb", {{1, 1}, {1, 2}});
  SetSetting("Book", 1);
  std::string registry = ReadFileBytes(dir_->File("registry.reg"));
  namespace fs = std::filesystem;
  // Without the write bit no file can be created or replaced in the folder. The execute bit has to
  // stay, since it is needed to reach the Bible and the registry inside.
  fs::permissions(dir_->path(), fs::perms::owner_read | fs::perms::owner_exec);
  ASSERT_TRUE(OpenReaderDevice(dir_->path().c_str()));
  ASSERT_TRUE(Start());
  Command(ID_NEXT_CHAPTER);
  Command(ID_NEXT_VERSE);
  // Opening the device, the start and two moves have passed by now, and each refresh would save
  // the position. One box in all means that the failure is not reported again at each save.
  ASSERT_EQ(Boxes().size(), 1u);
  EXPECT_NE(Boxes()[0].text.find("\"" + dir_->path() + "\""), std::string::npos) << Boxes()[0].text;
  EXPECT_NE(Boxes()[0].text.find("read-only"), std::string::npos) << Boxes()[0].text;
  EXPECT_EQ(readerState.ShownChapter, 2);
  EXPECT_EQ(ReadFileBytes(dir_->File("registry.reg")), registry);
  // Write permission is given back so that the temporary folder can be removed afterwards.
  fs::permissions(dir_->path(), fs::perms::owner_all);
}
