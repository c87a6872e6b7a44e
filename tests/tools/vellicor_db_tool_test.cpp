// The vellicor-db command line: build-text writes a database (or nothing and
// a named error), info prints the header it wrote, show prints the window the
// reader composes.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "support/run_tool.h"
#include "support/test_support.h"

namespace {

bool HasLine(const std::string& text, const std::string& line) {
  return ("\n" + text).find("\n" + line + "\n") != std::string::npos;
}

const char kSource[] =
    "Gen 1:1\tIn the beginning God created the heaven and the earth.\n"
    "Gen 1:2\tAnd the earth was without form, and void.\n"
    "Gen 1:3\tAnd God said, Let there be light: and there was light.\n"
    "Gen 2:1\tThus the heavens and the earth were finished.\n"
    "John 3:16\tFor God so loved the world, that he gave his only begotten Son.\n"
    "John 3:17\tFor God sent not his Son into the world to condemn the world.\n";

TEST(VellicorDbTool, BuildInfoAndShow) {
  TempDir dir;
  WriteFileBytes(dir.File("src.txt"), kSource);
  std::string pdb = dir.File("Small Bible.pdb");
  ToolRun build = RunTool("build-text '" + dir.File("src.txt") + "' '" + pdb +
                      "' --version 10 --compression palmdoc --document-id 7 --record-size 128");
  ASSERT_EQ(build.status, 0) << build.out;
  EXPECT_TRUE(HasLine(build.out, "versesWritten=6"));
  EXPECT_TRUE(HasLine(build.out, "chapters=3"));

  ToolRun info = RunTool("info '" + pdb + "'");
  ASSERT_EQ(info.status, 0);
  for (const char* line : {"name=Small Bible", "dbVersion=10", "compression=2", "documentId=7", "recordTextSize=128",
                           "firstBook=1", "lastBook=43", "index[0]=1:1@1:5", "indexEntries=2", "charMapSize=0"}) {
    EXPECT_TRUE(HasLine(info.out, line)) << line << "\n" << info.out;
  }

  ToolRun show = RunTool("show '" + pdb + "' 'Gen 1:2'");
  EXPECT_EQ(show.status, 0);
  EXPECT_EQ(show.out.substr(0, 44), "2 And the earth was without form, and void.\n");
  EXPECT_NE(show.out.find("\n1 Thus the heavens"), std::string::npos);
  EXPECT_EQ(show.out.find('\r'), std::string::npos);
}

TEST(VellicorDbTool, FailedBuildWritesNothing) {
  TempDir dir;
  WriteFileBytes(dir.File("bad.txt"), "Gen 1:1\tfine\nHezekiah 1:1\tunknown book\n");
  std::string pdb = dir.File("out.pdb");
  EXPECT_EQ(RunTool("build-text '" + dir.File("bad.txt") + "' '" + pdb + "'").status, 1);
  EXPECT_TRUE(ReadFileBytes(pdb).empty());
  EXPECT_EQ(RunTool("build-text '" + dir.File("missing.txt") + "' '" + pdb + "'").status, 1);
  EXPECT_EQ(RunTool("build-text '" + dir.File("bad.txt") + "' '" + pdb + "' --version 7").status, 2);
  EXPECT_EQ(RunTool("info '" + dir.File("bad.txt") + "'").status, 1);
}

}  // namespace

namespace {

TEST(VellicorDbTool, MorphPrintsTheDescriptionLines) {
  ToolRun run = RunTool("morph 'V-3SPAI,lego'");
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.out, "verb:  third, singular, present, active,\n     indicative    <V-3SPAI>\n");
  EXPECT_NE(RunTool("morph").status, 0);
}

}  // namespace
