// vellicor-db script and plan, run as a script writer runs them.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "support/run_tool.h"
#include "support/test_support.h"

namespace {

TEST(ScriptToolTest, ListsWhatTheScriptDoesThenTheSettings) {
  TempDir dir;
  // The load line names menus.ini without a folder, and the test puts that file beside start.ini.
  // The closing bogus line must not make the run fail: status 0 is still expected.
  WriteFileBytes(dir.File("start.ini"),
                 "set FontSize=18\nshow VerseChooser\nkey F2 scroll verse 2\ndo run prog.exe -x\ndo save\n"
                 "load commands menus.ini\nbogus\n");
  WriteFileBytes(dir.File("menus.ini"), "menu popup Books\nmenu title Genesis,do findverse Gen 1:1\n");
  ToolRun run = RunTool("script '" + dir.File("start.ini") + "'");
  ASSERT_EQ(run.status, 0);
  // Events are expected in script order, with the loaded menu's lines where the load stands. The
  // key name comes back in lower case, and save is reported but not carried out.
  const std::string expectedEvents =
      "post 7813\npost 2149\nkey f2 scroll verse 2\nrun prog.exe -x\nsave (not written)\n"
      "menu popup Books\nmenu item Books / Genesis 5000\npost 2137\n";
  EXPECT_EQ(run.out.substr(0, expectedEvents.size()), expectedEvents);
  // The leading newline ties the match to the start of a line, and the three names in one string
  // also fix their order.
  EXPECT_NE(run.out.find("\nFormat=0\nScroll1=0\nScroll2=2\n"), std::string::npos);
  EXPECT_NE(run.out.find("\nFontSize=18\n"), std::string::npos);
  EXPECT_NE(run.out.find("\nFindText=Jesus\n"), std::string::npos);
  // The expected line is 19 bytes long with its newline, so this setting must be the last thing
  // printed.
  EXPECT_EQ(run.out.substr(run.out.size() - 19), "VerseChooserType=3\n");
  // Nothing was written.
  EXPECT_EQ(ReadFileBytes(dir.File("start.ini")).substr(0, 16), "set FontSize=18\n");
  EXPECT_NE(RunTool("script '" + dir.File("missing.ini") + "'").status, 0);
}

// The settings start where the reader's start on the device: its registry's
// preferences, Greek font and place; without a device, the reader's defaults.
TEST(ScriptToolTest, SettingsStartFromTheReadersOwnStartValues) {
  TempDir dir;
  WriteFileBytes(dir.File("bible.ini"), "; nothing set here\n");
  ToolRun plain = RunTool("script '" + dir.File("bible.ini") + "'");
  ASSERT_EQ(plain.status, 0);
  // Without the leading newline, GreekFontSize=14 would also satisfy the search for FontSize=14.
  for (const char* line : {"\nFormat=0\n", "\nDisplayHeader=0\n", "\nFontSize=14\n", "\nGreekFontType=3\n",
                           "\nGreekFontSize=14\n", "\nGreekFontName=Mounce\n", "\nGreekCe20=1\n"}) {
    EXPECT_NE(plain.out.find(line), std::string::npos) << line << plain.out;
  }

  std::filesystem::create_directories(dir.File("My Documents/Bible"));
  // The dwords are hexadecimal: Book 2b is CurrBook=43, Verse 10 is CurrVerse=16 and GreekFontHt
  // 14 is GreekFontSize=20. Others are translated, not copied: FontSz 4 gives FontSize=20 and
  // VFormat 0 gives Format=1.
  const std::string registry =
      "REGEDIT4\n\n[HKEY_CURRENT_USER\\Software\\Cedarfold Bible Software\\Vellicor\\Settings]\n"
      "\"FontSz\"=dword:00000004\n\"Header\"=dword:00000001\n\"VFormat\"=dword:00000000\n"
      "\"GreekFontIdx\"=dword:00000001\n\"GreekFontHt\"=dword:00000014\n\"ShowStrongs\"=dword:00000001\n"
      "\"ShowLexWindow\"=dword:00000001\n\"Book\"=dword:0000002b\n\"Chapter\"=dword:00000003\n"
      "\"Verse\"=dword:00000010\n";
  WriteFileBytes(dir.File("registry.reg"), registry);
  // The script is the same one that sets nothing, so the values that differ from the first run
  // come from the registry.
  ToolRun device = RunTool("script '" + dir.File("bible.ini") + "' --device '" + dir.path() + "'");
  ASSERT_EQ(device.status, 0);
  for (const char* line : {"\nFormat=1\n", "\nDisplayHeader=1\n", "\nFontSize=20\n", "\nGreekFontType=1\n",
                           "\nGreekFontSize=20\n", "\nShowStrongs=1\n", "\nShowLexWindow=1\n", "\nCurrBook=43\n",
                           "\nCurrChapter=3\n", "\nCurrVerse=16\n"}) {
    EXPECT_NE(device.out.find(line), std::string::npos) << line << device.out;
  }
  // Read, never written: no lock, no copy, the registry as it was.
  EXPECT_EQ(ReadFileBytes(dir.File("registry.reg")), registry);
  int files = 0;
  // The iterator does not descend, and a directory such as My Documents adds 0.
  for (const auto& entry : std::filesystem::directory_iterator(dir.path())) files += entry.is_regular_file();
  EXPECT_EQ(files, 2) << "bible.ini and registry.reg alone";
}

TEST(ScriptToolTest, PlanListsAMonthAsThePageDoes) {
  TempDir dir;
  std::string plan = dir.File("DailyBible.pdb");
  ASSERT_EQ(RunTool("build-daily '" + plan + "'").status, 0);
  ToolRun december = RunTool("plan '" + plan + "' 12");
  ASSERT_EQ(december.status, 0);
  // The inner find ends the title line and the outer one the first day, so exactly two lines are
  // compared.
  EXPECT_EQ(december.out.substr(0, december.out.find('\n', december.out.find('\n') + 1) + 1),
            "Bible in a Year - December\nDec 1\t2 Corinthians 11-13\n");
  int lines = 0;
  for (char c : december.out) lines += c == '\n';
  // One title line and December's 31 days.
  EXPECT_EQ(lines, 32);
  // Month numbers wrap around the year: 13 is January and 0 is December. A month given as a word
  // is an error.
  EXPECT_EQ(RunTool("plan '" + plan + "' 13").out.substr(0, 26), "Bible in a Year - January\n");
  EXPECT_EQ(RunTool("plan '" + plan + "' 0").out.substr(0, 27), "Bible in a Year - December\n");
  EXPECT_NE(RunTool("plan '" + plan + "' May").status, 0);
  EXPECT_NE(RunTool("plan '" + dir.File("none.pdb") + "' 1").status, 0);
}

}  // namespace
