// vellicor-db script and plan, run as a script writer runs them.
#include <gtest/gtest.h>

#include <string>

#include "support/run_tool.h"
#include "support/test_support.h"

namespace {

TEST(ScriptToolTest, ListsWhatTheScriptDoesThenTheSettings) {
  TempDir dir;
  WriteFileBytes(dir.File("start.ini"),
                 "set FontSize=18\nshow VerseChooser\nkey F2 scroll verse 2\ndo run prog.exe -x\ndo save\n"
                 "load commands menus.ini\nbogus\n");
  WriteFileBytes(dir.File("menus.ini"), "menu popup Books\nmenu title Genesis,do findverse Gen 1:1\n");
  ToolRun run = RunTool("script '" + dir.File("start.ini") + "'");
  ASSERT_EQ(run.status, 0);
  const std::string expectedEvents =
      "post 7813\npost 2149\nkey f2 scroll verse 2\nrun prog.exe -x\nsave (not written)\n"
      "menu popup Books\nmenu item Books / Genesis 5000\npost 2137\n";
  EXPECT_EQ(run.out.substr(0, expectedEvents.size()), expectedEvents);
  EXPECT_NE(run.out.find("\nFormat=0\nScroll1=0\nScroll2=2\n"), std::string::npos);
  EXPECT_NE(run.out.find("\nFontSize=18\n"), std::string::npos);
  EXPECT_NE(run.out.find("\nFindText=Jesus\n"), std::string::npos);
  EXPECT_EQ(run.out.substr(run.out.size() - 19), "VerseChooserType=3\n");
  // Nothing was written.
  EXPECT_EQ(ReadFileBytes(dir.File("start.ini")).substr(0, 16), "set FontSize=18\n");
  EXPECT_NE(RunTool("script '" + dir.File("missing.ini") + "'").status, 0);
}

TEST(ScriptToolTest, PlanListsAMonthAsThePageDoes) {
  TempDir dir;
  std::string plan = dir.File("DailyBible.pdb");
  ASSERT_EQ(RunTool("build-daily '" + plan + "'").status, 0);
  ToolRun december = RunTool("plan '" + plan + "' 12");
  ASSERT_EQ(december.status, 0);
  EXPECT_EQ(december.out.substr(0, december.out.find('\n', december.out.find('\n') + 1) + 1),
            "Bible in a Year - December\nDec 1\t2 Corinthians 11-13\n");
  int lines = 0;
  for (char c : december.out) lines += c == '\n';
  EXPECT_EQ(lines, 32);
  EXPECT_EQ(RunTool("plan '" + plan + "' 13").out.substr(0, 26), "Bible in a Year - January\n");
  EXPECT_EQ(RunTool("plan '" + plan + "' 0").out.substr(0, 27), "Bible in a Year - December\n");
  EXPECT_NE(RunTool("plan '" + plan + "' May").status, 0);
  EXPECT_NE(RunTool("plan '" + dir.File("none.pdb") + "' 1").status, 0);
}

}  // namespace
