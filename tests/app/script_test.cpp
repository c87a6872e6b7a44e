// The script interpreter on a temporary device, with a host that records:
// settings, comments, commands and their window commands, keys, scrolling,
// programs, tests, the sequencer, the 3000-byte cut and the save.
#include "reader/script/script.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>

#include "platform/device.h"
#include "platform/files.h"
#include "reader/app/reader_state.h"
#include "reader/app/text_utils.h"
#include "reader/db/discovery.h"
#include "reader/db/verse_window.h"
#include "reader/script/recording_host.h"
#include "support/bible_fixture.h"
#include "script_fixture.h"
#include "support/test_support.h"

namespace {

// The tests run script text on a temporary device, line by line or as a file, and compare what it
// leaves behind: settings in readerState, the verse window, requests logged by the host, and
// message boxes. Files written into the test's directory are what the script opens by device name.
// No real timer runs, so sequencer tests call SequencerStep themselves, one call for each tick.
// Tests that look at a position must open a fixture Bible first.
class ScriptTest : public RecordedScriptTest {
 protected:
  // The default name is the file RunScriptFile reads; sequences are written under names of their
  // own.
  void WriteScript(const std::string& text, const std::string& name = "bible.ini") {
    WriteFileBytes(dir.File(name), text);
  }
  // Looks through everything posted since the list was last cleared, so a test that reuses it must
  // clear host.posted between steps.
  bool Posted(unsigned id) const { return std::count(host.posted.begin(), host.posted.end(), id) > 0; }
  // A Bible of the given chapters, opened, at its first verse.
  void OpenFixture(const std::vector<std::pair<int, int>>& chapters) {
    // The same file under two names: the host path used to write it, and below it the device path
    // that OpenBible takes.
    std::string path = dir.path() + "/My Documents/Bible/Fixture.pdb";
    ASSERT_TRUE(WriteFixtureBible(path, FixtureChapters(chapters)));
    ASSERT_EQ(OpenBible("\\My Documents\\Bible\\Fixture.pdb", "bible", 0, 0), 0);
  }
  // Sets the target in the way a parsed reference would, with book, chapter and verse all marked
  // as given, then moves the window to it.
  void GoTo(int book, int chapter, int verse) {
    readerState.CurrBook = book;
    readerState.CurrChapter = chapter;
    readerState.CurrVerse = verse;
    readerState.refHasBook = readerState.refHasChapter = readerState.refHasVerse = 1;
    ASSERT_TRUE(GoToTarget());
  }
  // Reads the first slot of the verse window, so it tells where the window really moved and not
  // just what the target was set to.
  VerseRef Top() const {
    const VerseSlot& s = verseWindow.slots[0];
    return VerseRef(s.book, s.chapter, s.verse);
  }

  MessageRecorder boxes;
};

TEST_F(ScriptTest, SetTakesAnySeparatorAndAnyCase) {
  struct Case {
    const char* line;
    int fontSize;
  };
  // Every row has a size of its own; a line without effect would leave the size of the row before
  // and fail.
  const Case kCases[] = {
      {"set  FontSize 12", 12},
      {"set FontSize=13", 13},
      {"set Fontsize 14", 14},
      {"SET fontsize:15", 15},
      {"   set FontSize 16   ", 16},
  };
  for (const Case& c : kCases) {
    EXPECT_TRUE(ExecuteScriptLine(c.line)) << c.line;
    EXPECT_EQ(readerState.FontSize, c.fontSize) << c.line;
  }
  EXPECT_TRUE(ExecuteScriptLine("set FindText Jesus Christ"));
  EXPECT_STREQ(readerState.FindText, "Jesus Christ");
  EXPECT_TRUE(ExecuteScriptLine("set DrawFontMethod 1"));
  EXPECT_EQ(readerState.DrawFontMethod, 1);
  // An unknown setting and a bare "set" are refused by the result alone, without a message.
  EXPECT_FALSE(ExecuteScriptLine("set NoSuchSetting 3"));
  EXPECT_FALSE(ExecuteScriptLine("set"));
  EXPECT_TRUE(boxes.boxes.empty());
}

TEST_F(ScriptTest, OnlySettingsWithTheRefreshMarkRefreshTheView) {
  ExecuteScriptLine("set FindMode 2");
  EXPECT_TRUE(host.posted.empty());
  ExecuteScriptLine("set DisplayHeader 1");
  EXPECT_EQ(host.posted, std::vector<unsigned>{kScriptRefreshView});
}

TEST_F(ScriptTest, CommentsDoNothingAndUnknownWordsAreShown) {
  // "x;y" shows that the semicolon need not come first, and the last line that a single slash is
  // enough to turn a command off.
  for (const char* line : {"; comment", "// comment", "x;y", "/set FontSize 40"}) {
    EXPECT_TRUE(ExecuteScriptLine(line)) << line;
  }
  EXPECT_NE(readerState.FontSize, 40);
  EXPECT_TRUE(boxes.boxes.empty());
  EXPECT_FALSE(ExecuteScriptLine("  hello there"));
  ASSERT_EQ(boxes.boxes.size(), 1u);
  EXPECT_EQ(boxes.boxes[0].caption, "Invalid Command");
  // The box shows the line as it was given, leading blanks included.
  EXPECT_EQ(boxes.boxes[0].text, "  hello there");
}

TEST_F(ScriptTest, ShowAndDddPostTheirCommands) {
  struct Case {
    const char* line;
    unsigned id;  // 0: nothing posted
  };
  // "show verse" posts nothing although two longer words beginning with it post 2149, so a change
  // to the word matching can easily upset these rows.
  const Case kCases[] = {
      {"show verse", 0},           {"show VERSECHOOSER", 2149}, {"show VerseChooserType", 2149},
      {"show findscreen", 2133},   {"show Help", 57670},        {"show AboutScreen", 57664},
      {"show debug", 2800},        {"ddd x", 2800},             {"load bible kjv", 2112},
      {"load bible Nothing", 0},
  };
  for (const Case& c : kCases) {
    // Cleared for each row, or an id posted by an earlier row would satisfy Posted.
    host.posted.clear();
    ExecuteScriptLine(c.line);
    if (c.id == 0) EXPECT_TRUE(host.posted.empty()) << c.line;
    else EXPECT_TRUE(Posted(c.id)) << c.line;
  }
}

TEST_F(ScriptTest, FindVerseAsSavedSetsTheTarget) {
  // The three blanks match the line that SaveScriptFile writes, so a saved position can be read
  // back.
  EXPECT_TRUE(ExecuteScriptLine("do   findverse John 3:16"));
  EXPECT_EQ(VerseRef(readerState.CurrBook, readerState.CurrChapter, readerState.CurrVerse), VerseRef(43, 3, 16));
  EXPECT_TRUE(Posted(kScriptGoToTarget));

  host.posted.clear();
  ExecuteScriptLine("do   findverse Gen 1:1");
  // Had this line acted, the book would be 43 and a second command would have been posted.
  ExecuteScriptLine("do FindVerse John 3:16");  // the word is compared as written
  EXPECT_EQ(readerState.CurrBook, 1);
  EXPECT_EQ(host.posted, std::vector<unsigned>{kScriptGoToTarget});
}

TEST_F(ScriptTest, FindVerseGoesThereAndOtherFindsAreShown) {
  // "find verse" moves the window at once, so unlike "do findverse" it needs an open Bible that
  // contains the chapter.
  OpenFixture({{43, 1}, {43, 2}, {43, 3}});
  EXPECT_TRUE(ExecuteScriptLine("find verse John 3:16"));
  EXPECT_EQ(Top(), VerseRef(43, 3, 16));
  // Other kinds of find end in the scroll message, with the text after "find" in the box.
  EXPECT_FALSE(ExecuteScriptLine("find word love"));
  ASSERT_EQ(boxes.boxes.size(), 1u);
  EXPECT_EQ(boxes.boxes[0].caption, "Could not process scroll");
  EXPECT_EQ(boxes.boxes[0].text, "word love");
}

TEST_F(ScriptTest, ScrollNumbersAndLimits) {
  std::vector<std::pair<int, int>> psalms;
  for (int c = 1; c <= 150; ++c) psalms.emplace_back(19, c);
  OpenFixture(psalms);
  GoTo(19, 150, 1);
  // The count is limited to 100 chapters: from 150 the window goes back to 50, not to the first
  // psalm.
  EXPECT_TRUE(ExecuteScriptLine("scroll chapter -250"));
  EXPECT_EQ(Top(), VerseRef(19, 50, 1));
  // A missing number is refused and nothing moves, while 0 and a word without digits each count as
  // one verse: 1 to 2, then 2 to 3.
  EXPECT_FALSE(ExecuteScriptLine("scroll verse"));
  EXPECT_EQ(Top(), VerseRef(19, 50, 1));
  EXPECT_TRUE(ExecuteScriptLine("scroll verse 0"));
  EXPECT_EQ(Top(), VerseRef(19, 50, 2));
  EXPECT_TRUE(ExecuteScriptLine("scroll verse many"));
  EXPECT_EQ(Top(), VerseRef(19, 50, 3));
  // Only the sign matters for screens: -3 posts one 2131 and 2 posts one 2132, however large the
  // number.
  ExecuteScriptLine("scroll screen -3");
  ExecuteScriptLine("scroll screen 2");
  EXPECT_EQ(host.posted, (std::vector<unsigned>{2131, 2132}));
}

TEST_F(ScriptTest, KeysRunTheirLines) {
  OpenFixture({{19, 22}, {19, 23}});
  // Key names are matched without regard to case: bound as HOME, looked up as "home", and run by
  // its key code 0x24.
  EXPECT_TRUE(ExecuteScriptLine("key HOME find verse Ps 23:4"));
  EXPECT_STREQ(KeyBindingLine("home"), "find verse Ps 23:4");
  EXPECT_TRUE(ExecuteKeyBinding(0x24));
  EXPECT_EQ(Top(), VerseRef(19, 23, 4));
  EXPECT_FALSE(ExecuteScriptLine("key Hyper scroll verse 1"));  // no such key
  ExecuteScriptLine("key f1 x");                                // too short to run
  EXPECT_FALSE(ExecuteKeyBinding(0x70));
  EXPECT_FALSE(ExecuteKeyBinding(0x41));  // "A" is bound to nothing
  ExecuteScriptLine("key NumPad5 scroll verse 2");
  // Two verses on from Ps 23:4, where the HOME line left the window, gives 23:6.
  EXPECT_TRUE(ExecuteKeyBinding(0x65));
  EXPECT_EQ(Top(), VerseRef(19, 23, 6));
}

TEST_F(ScriptTest, RunStartsTheProgramWithItsArgumentsAsTheyStand) {
  // The double blank and the quotes must reach the program unchanged, so the arguments may not be
  // trimmed or split.
  EXPECT_TRUE(ExecuteScriptLine("do run \\Windows\\tool.exe a  \"b c\""));
  EXPECT_EQ(host.log.back(), "run \\Windows\\tool.exe a  \"b c\"");
  host.startResult = false;
  // Error 2 has a caption of its own, and its box names the program's path; other errors, such as
  // 13, are shown by number.
  host.startError = 2;
  EXPECT_FALSE(ExecuteScriptLine("do run \\Windows\\missing.exe"));
  host.startError = 13;
  EXPECT_FALSE(ExecuteScriptLine("do run \\Windows\\locked.exe x"));
  ASSERT_EQ(boxes.boxes.size(), 2u);
  EXPECT_EQ(boxes.boxes[0].caption, "File not found");
  EXPECT_EQ(boxes.boxes[0].text, "\\Windows\\missing.exe");
  EXPECT_EQ(boxes.boxes[1].caption, "error 13");
}

TEST_F(ScriptTest, AProgramTheUserDidNotAgreeToIsNotReported) {
  host.startResult = false;
  // This code marks a refusal by the user. The log shows that the host was asked, and the line
  // still fails, but no box follows since the user already knows.
  host.startError = kProgramNotAgreed;
  EXPECT_FALSE(ExecuteScriptLine("do run payload.sh -x"));
  EXPECT_EQ(host.log.back(), "run payload.sh -x");
  EXPECT_TRUE(boxes.boxes.empty());
}

TEST_F(ScriptTest, ExitAndTests) {
  ExecuteScriptLine("do exit");
  EXPECT_EQ(host.log.back(), "exit 0");
  EXPECT_FALSE(ExecuteScriptLine("test Nope"));
  ASSERT_EQ(boxes.boxes.size(), 1u);
  EXPECT_EQ(boxes.boxes[0].text, "Invalid Test Number");
  EXPECT_EQ(boxes.boxes[0].caption, "Nope");
  // Accepted as a test name, yet it leaves test mode off, unlike TestChapters below.
  EXPECT_TRUE(ExecuteScriptLine("test PalmResourceDump"));
  EXPECT_FALSE(testMode);
  EXPECT_TRUE(ExecuteScriptLine("test TestChapters"));
  EXPECT_TRUE(testMode);
  EXPECT_EQ(testNumber, 3);
  EXPECT_EQ(SequencerInterval(), 10);
  // The line itself returned true; the failure to open shows only in the last box.
  EXPECT_EQ(boxes.boxes.back().text, "Cannot open file: 'NotUsed' ");
}

TEST_F(ScriptTest, SequencerPlaysOneLineATick) {
  // Mixed line ends and an empty line are deliberate: the step after 11 gives 12, so the empty
  // line costs no tick.
  WriteScript("set FontSize 11\r\n\r\nset FontSize 12\nset FontSize 13\n", "seq.ini");
  // Starting plays the first line at once and arms the timer at its default of 1000 ms.
  EXPECT_TRUE(ExecuteScriptLine("do SeqStart seq.ini"));
  EXPECT_EQ(readerState.FontSize, 11);
  EXPECT_TRUE(host.timerArmed);
  EXPECT_EQ(host.timerMs, 1000u);
  ExecuteScriptLine("do SeqTimer 250");
  SequencerStep();
  EXPECT_EQ(readerState.FontSize, 12);
  EXPECT_EQ(host.timerMs, 250u);
  // A reset plays nothing by itself; the next step begins again at the first line.
  ExecuteScriptLine("do SeqReset");
  SequencerStep();
  EXPECT_EQ(readerState.FontSize, 11);
  SequencerStep();
  SequencerStep();
  EXPECT_EQ(readerState.FontSize, 13);
  // After the last line the sequence still counts as running. It takes one more step to find the
  // end and stop.
  EXPECT_TRUE(SequencerRunning());
  SequencerStep();
  EXPECT_FALSE(SequencerRunning());
  // A failed go-to stops it, except in test mode.
  ExecuteScriptLine("do SeqStart seq.ini");
  SequencerStopUnlessTestMode();
  EXPECT_FALSE(SequencerRunning());
}

TEST_F(ScriptTest, SequencerWaitsWhileASheetOrBoxIsOpen) {
  WriteScript("set FontSize 11\nset FontSize 12\n", "seq.ini");
  EXPECT_TRUE(ExecuteScriptLine("do SeqStart seq.ini"));
  EXPECT_EQ(readerState.FontSize, 11);
  // While this is set, a step must neither play a line nor move on, only arm the timer again.
  // SequencerLine stays at 1, the one line played by the start, and the second line follows once
  // the sheet is closed.
  host.modalShown = true;
  for (int i = 0; i < 5; ++i) SequencerStep();
  EXPECT_EQ(readerState.FontSize, 11) << "no line behind an open sheet";
  EXPECT_EQ(SequencerLine(), 1);
  EXPECT_TRUE(SequencerRunning());
  EXPECT_TRUE(host.timerArmed) << "it looks again later";
  EXPECT_LE(host.timerMs, 1000u);
  host.modalShown = false;
  SequencerStep();
  EXPECT_EQ(readerState.FontSize, 12);
}

TEST_F(ScriptTest, ASequenceThatStartsItselfWaitsForTheTimer) {
  WriteScript("do SeqStart loop.ini\n", "loop.ini");
  ExecuteScriptLine("do SeqStart loop.ini");
  EXPECT_TRUE(SequencerRunning());
  EXPECT_EQ(SequencerLine(), 0);
  // An interval of 0 is raised to 1.
  ExecuteScriptLine("do SeqTimer 0");
  EXPECT_EQ(SequencerInterval(), 1);
}

TEST_F(ScriptTest, CccreadInsideTheScriptDoesNothing) {
  // DisplayHeader posts the one refresh that is counted; a second would mean that cccread had
  // acted during the run.
  WriteScript("set DisplayHeader 1\ncccread x\n");
  EXPECT_TRUE(RunScriptFile());
  EXPECT_EQ(std::count(host.posted.begin(), host.posted.end(), kScriptRefreshView), 1);
  // The mark must be off again after the run, and the same word typed from outside then brings one
  // refresh.
  EXPECT_FALSE(scriptRunning);
  host.posted.clear();
  EXPECT_TRUE(ExecuteScriptLine("cccread now"));
  EXPECT_EQ(std::count(host.posted.begin(), host.posted.end(), kScriptRefreshView), 1);
}

TEST_F(ScriptTest, OnlyTheFirst3000BytesAreRead) {
  std::string text;
  while (text.size() < 2985) text += "; padding line of the script file\n";
  // Cut to an exact length so that the limit falls inside a number: the line break is byte 2986,
  // the first 9 is byte 3000 and the second 9 is lost.
  text.resize(2985);
  text += "\nset FontSize 99\n";  // bytes 2986-3001: "set FontSize 9" is read
  text += "set ShowTags 1\n";      // past the cut
  WriteScript(text);
  ASSERT_TRUE(RunScriptFile());
  EXPECT_EQ(readerState.FontSize, 9);
  EXPECT_EQ(readerState.ShowTags, 0);
}

TEST_F(ScriptTest, SearchSettingsArePutInRangeAfterARun) {
  // Values are brought into range after the whole file has run. Mode 9 becomes 4 and range -2
  // becomes 0; the pair 90 and 0 comes out as 1 and 84, and the reversed pair 50 and 10 as 10 and
  // 50. Script names count ranges from 1, the arrays from 0.
  WriteScript(
      "set FindMode 9\nset FindSearchRange -2\nset FindRangeStart1 90\nset FindRangeEnd1 0\n"
      "set FindRangeStart2 50\nset FindRangeEnd2 10\n");
  ASSERT_TRUE(RunScriptFile());
  EXPECT_EQ(readerState.FindMode, 4);
  EXPECT_EQ(readerState.FindSearchRange, 0);
  EXPECT_EQ(readerState.FindRangeStart[0], 1);
  EXPECT_EQ(readerState.FindRangeEnd[0], 84);
  EXPECT_EQ(readerState.FindRangeStart[1], 10);
  EXPECT_EQ(readerState.FindRangeEnd[1], 50);
}

TEST_F(ScriptTest, StartUpSetsStartValuesAndAsksForABible) {
  // Values other than the start values are set first, so the checks below prove that start-up
  // really replaces them.
  readerState.FindMode = 3;
  CopyText(readerState.GreekFontName, "Graeca");
  EXPECT_FALSE(RunScriptFile());  // no file: no message
  EXPECT_TRUE(boxes.boxes.empty());
  RunStartupScript();
  // No script has opened a Bible, so the user is asked to choose one.
  EXPECT_TRUE(Posted(kScriptChooseBible));
  EXPECT_EQ(readerState.FindMode, 0);
  EXPECT_STREQ(readerState.FindText, "Jesus");
  EXPECT_STREQ(DbDir, "\\My Documents\\bible");
  EXPECT_STREQ(readerState.GreekFontName, "Mounce");
  EXPECT_EQ(readerState.GreekCe20, 1);
  EXPECT_EQ(readerState.FindRangeStart[2], 45);
  EXPECT_EQ(readerState.FindRangeEnd[2], 65);
  EXPECT_FALSE(readerState.startingUp);

  // Without this the request from the first start would still be in the list and the Posted check
  // below would fail.
  host.posted.clear();
  WriteScript("load file \\My Documents\\Bible\\Fixture.pdb\n");
  std::string path = dir.path() + "/My Documents/Bible/Fixture.pdb";
  ASSERT_TRUE(WriteFixtureBible(path, FixtureChapters({{1, 1}})));
  RunStartupScript();
  EXPECT_STREQ(currentBiblePath, "\\My Documents\\Bible\\Fixture.pdb");
  EXPECT_FALSE(Posted(kScriptChooseBible));
  EXPECT_EQ(host.log.back(), "bible opened");
}

TEST_F(ScriptTest, SaveWritesTheLinesAndReadsBackTheSameSettings) {
  // Gives the settings a known base, as no start-up script has run in this test.
  SetScriptStartValues();
  OpenFixture({{43, 3}});
  GoTo(43, 3, 16);
  CopyText(currentBiblePath, "\\My Documents\\Bible\\Fixture.pdb");
  // The target and the shown reference both hold John 3:16, so the saved findverse line must name
  // that verse.
  readerState.ShownBook = 43;
  readerState.ShownChapter = 3;
  readerState.ShownVerse = 16;
  for (const char* line : {"set Format 1", "set FontSize 17", "set FindText love one another", "set FindMode 2",
                           "set GreekFontName Graeca", "set DbDir \\My Documents\\Bible", "set Bookmark Rom 8:28",
                           "set Bookmark Ps 23:1", "set NewFeature 1", "set VerseChooserType 1"}) {
    ExecuteScriptLine(line);
  }
  // Leaves out the lines beginning with "Curr", as the target is compared by itself at the end.
  // The loop needs a line break after every listing line, the last included: without one, end
  // would be npos and start would wrap to 0.
  auto withoutTarget = [] {
    std::string listing = ScriptSettingsListing(), out;
    size_t start = 0;
    while (start < listing.size()) {
      size_t end = listing.find('\n', start);
      std::string line = listing.substr(start, end - start);
      if (line.rfind("Curr", 0) != 0) out += line + "\n";
      start = end + 1;
    }
    return out;
  };
  std::string before = withoutTarget();
  ASSERT_TRUE(SaveScriptFile());
  std::string saved = ReadFileBytes(dir.File("bible.ini"));
  // Settings are written with two blanks after "set" and CRLF line ends.
  EXPECT_NE(saved.find("\r\nset  Format 1\r\nset  Scroll1 0\r\nset  Scroll2 2\r\n"), std::string::npos);
  EXPECT_NE(saved.find("set  FindText love one another\r\n"), std::string::npos);
  // Bookmark may occur more than once, and its lines keep the order in which they were set.
  EXPECT_NE(saved.find("set  Bookmark Rom 8:28\r\nset  Bookmark Ps 23:1\r\n"), std::string::npos);
  EXPECT_NE(saved.find("load file \\My Documents\\Bible\\Fixture.pdb\r\n"), std::string::npos);
  EXPECT_NE(saved.find("do   findverse John 3:16\r\n\r\n"), std::string::npos);
  // The file closes with these eight bytes: a line break, ";;end", a bare line break and one
  // blank.
  EXPECT_EQ(saved.substr(saved.size() - 8), "\n;;end\n ");

  // Drops the settings held in memory, so that equal listings can come only from the saved file.
  // Device and host are then installed again in the same order as in SetUp.
  ResetCore();
  ASSERT_TRUE(SetDeviceRoot(dir.path()));
  SetScriptHost(&host);
  ASSERT_TRUE(RunScriptFile());
  EXPECT_EQ(withoutTarget(), before);
  EXPECT_EQ(VerseRef(readerState.CurrBook, readerState.CurrChapter, readerState.CurrVerse), VerseRef(43, 3, 16));
}

TEST_F(ScriptTest, AFailedSaveKeepsTheOldFile) {
  WriteScript("set FontSize 9\n");
  // Returning false at the half-written step breaks the save off midway; the other steps go ahead.
  // The old script must survive with its bytes unchanged.
  SetAtomicWriteHook([](AtomicWriteStep step) { return step != AtomicWriteStep::kHalfWritten; });
  EXPECT_FALSE(ExecuteScriptLine("do save"));
  // Taken out before the first ASSERT, which could leave the test early with the hook still in
  // place.
  SetAtomicWriteHook(nullptr);
  EXPECT_EQ(ReadFileBytes(dir.File("bible.ini")), "set FontSize 9\n");
  ASSERT_EQ(boxes.boxes.size(), 1u);
  EXPECT_EQ(boxes.boxes[0].text, "[e0009]Cannot write to file: bible.ini");
  EXPECT_EQ(boxes.boxes[0].caption, "Amen...");

  // A missing folder fails when the file is opened, so the message is e0003 and not the write
  // error e0009.
  SetScriptFileName("\\No Such Folder\\bible.ini");
  EXPECT_FALSE(SaveScriptFile());
  EXPECT_EQ(boxes.boxes.back().text, "[e0003]Cannot open file: '\\No Such Folder\\bible.ini' ");
}

// A script that cannot be created afresh (read-only, or a link out of the
// device) is the open failure, and stays as it is.
TEST_F(ScriptTest, SavingOverAScriptThatCannotBeReplacedIsAnOpenFailure) {
  // A second temporary directory, separate from the one set as the device root, so the link leads
  // off the device.
  TempDir outside;
  WriteFileBytes(outside.File("theirs.ini"), "set FontSize 9\n");
  struct Case {
    const char* name;
    std::function<void()> make;
    std::string kept;  // the host file that must keep its bytes
  };
  const Case kCases[] = {
      {"read-only script",
       [this] {
         WriteScript("set FontSize 9\n");
         chmod(dir.File("bible.ini").c_str(), 0444);
       },
       dir.File("bible.ini")},
      {"link out of the device",
       [this, &outside] { std::filesystem::create_symlink(outside.File("theirs.ini"), dir.File("bible.ini")); },
       outside.File("theirs.ini")},
  };
  for (const Case& c : kCases) {
    // Removing goes by the directory's permissions, so the read-only script of the row before can
    // be deleted too. For a link it would remove the link and not the file it points to.
    std::filesystem::remove(dir.File("bible.ini"));
    c.make();
    boxes.boxes.clear();
    EXPECT_FALSE(ExecuteScriptLine("do save")) << c.name;
    ASSERT_EQ(boxes.boxes.size(), 1u) << c.name;
    EXPECT_EQ(boxes.boxes[0].text, "[e0003]Cannot open file: 'bible.ini' ") << c.name;
    EXPECT_EQ(boxes.boxes[0].caption, "Amen...");
    // For the link row this reads the file outside, proving that the save did not write through
    // the link.
    EXPECT_EQ(ReadFileBytes(c.kept), "set FontSize 9\n") << c.name;
  }
}

}  // namespace
