// The reader program run with typed keys and a state report (--keys,
// --print-state), as a script or a test drives it: keys go to whatever has
// them (a sheet a command or a key opened, a box), the report says where the
// reader is, and the run ends without applying an open sheet.
#include <filesystem>
#include <map>
#include <sstream>

#include "gui_fixture.h"
#include "platform/registry.h"
#include "reader/nav/find_pg.h"
#include "reader/res/resource_ids.h"
#include "reader/shell/state_report.h"
#include "support/run_tool.h"

namespace {

class TypedRunTest : public GuiTest {
 protected:
  void SetUp() override {
    GuiTest::SetUp();
    AddChaptersBible("KjvBible.pdb", {{1, 1}, {1, 2}, {1, 3}});
    SetPlace(1, 1, 1);
  }

  // Runs the reader on the test's device; stdout in out, stderr in err.
  struct Run {
    int status = -1;
    std::string out, err;
    std::map<std::string, std::string> state;  // the report's lines
  };
  Run Reader(const std::string& args) {
    const std::string errFile = dir_->File("stderr.txt");
    ToolRun ran = RunCommand("QT_QPA_PLATFORM=offscreen XDG_CONFIG_HOME='" + dir_->File("config") + "' timeout 60 '" +
                             std::string(VELLICOR_READER_PROGRAM) + "' --device '" + dir_->path() + "' " + args +
                             " 2>'" + errFile + "'");
    Run run;
    run.status = ran.status;
    run.out = ran.out;
    run.err = ReadFileBytes(errFile);
    std::istringstream lines(run.out);
    for (std::string line; std::getline(lines, line);) {
      size_t equals = line.find('=');
      if (equals != std::string::npos) run.state[line.substr(0, equals)] = line.substr(equals + 1);
    }
    return run;
  }

};

}  // namespace

TEST_F(TypedRunTest, ReportOfAReaderAtRest) {
  Run run = Reader("--print-state");
  ASSERT_EQ(run.status, 0) << run.err;
  const std::vector<std::string> names = {"location", "bible", "second",  "second_first", "screen",   "zoom",
                                          "visible",  "focus", "sheet",   "selection",    "clipboard"};
  std::vector<std::string> order;
  std::istringstream lines(run.out);
  for (std::string line; std::getline(lines, line);) order.push_back(line.substr(0, line.find('=')));
  EXPECT_EQ(order, names) << run.out;
  EXPECT_EQ(run.state["location"], "KjvBible - Genesis 1:1");
  EXPECT_EQ(run.state["second"], "") << "no second pane";
  EXPECT_EQ(run.state["bible"], "KjvBible");
  EXPECT_EQ(run.state["screen"], "240x320");
  EXPECT_EQ(run.state["zoom"], "2");
  EXPECT_GT(std::stoi(run.state["visible"]), 1);
  EXPECT_EQ(run.state["focus"], "view");
  EXPECT_EQ(run.state["sheet"], "");
  EXPECT_EQ(run.state["selection"], "");
}

TEST_F(TypedRunTest, KeysMoveTheReader) {
  struct Case {
    const char* keys;
    const char* location;  // nullptr: past verse 2
  };
  const Case kCases[] = {
      {"Right", "KjvBible - Genesis 1:2"},
      {"Right Right Left Right", "KjvBible - Genesis 1:3"},
      {"Next", nullptr},
      {"Next Prior", "KjvBible - Genesis 1:1"},
  };
  for (const Case& c : kCases) {
    SetPlace(1, 1, 1);
    Run run = Reader(std::string("--keys '") + c.keys + "' --print-state");
    ASSERT_EQ(run.status, 0) << c.keys << ": " << run.err;
    if (c.location) {
      EXPECT_EQ(run.state["location"], c.location) << c.keys;
    } else {
      const std::string prefix = "KjvBible - Genesis 1:";
      ASSERT_EQ(run.state["location"].rfind(prefix, 0), 0u) << c.keys << ": " << run.state["location"];
      EXPECT_GT(std::stoi(run.state["location"].substr(prefix.size())), 2) << c.keys;
    }
    EXPECT_EQ(run.state["focus"], "view") << c.keys;
  }
}

// Keys after --command go into the sheet it opened; the report names the
// sheet and its focused control; the sheet is closed without applying it.
TEST_F(TypedRunTest, KeysAfterACommandGoIntoItsSheet) {
  const std::string find = "--command " + std::to_string(ID_FIND) + " ";
  Run run = Reader(find + "--keys 'f i x t u r e ctrl+a ctrl+c' --print-state");
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.state["sheet"], "Vellicor");
  EXPECT_EQ(run.state["focus"], "Vellicor:" + std::to_string(IDC_FIND_TEXT));
  EXPECT_EQ(run.state["clipboard"], "fixture") << "the typed words, selected and copied in the find page";
  EXPECT_EQ(run.state["location"], "KjvBible - Genesis 1:1");
  ResetProfile();
  SetProfileFile(dir_->path() + "/registry.reg");
  EXPECT_EQ(GetProfileString("Settings", "Srch", "none"), "none") << "the open find page was applied";

  // Return runs the search: the sheet is gone and the hit shown, selected.
  SetPlace(1, 2, 1);
  run = Reader(find + "--keys 'f i x t u r e Return' --print-state");
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.state["sheet"], "");
  EXPECT_EQ(run.state["location"], "KjvBible - Genesis 1:1") << "the first hit of the range";
  EXPECT_EQ(run.state["selection"], "fixture");
  EXPECT_EQ(run.state["focus"], "view");
  ResetProfile();
  SetProfileFile(dir_->path() + "/registry.reg");
  EXPECT_EQ(GetProfileString("Settings", "Srch", "none"), "fixture");

  // A box that a key brings up takes the following keys.
  run = Reader(find + "--keys 'a b s e n t Return' --print-state");
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.state["sheet"], "Vellicor") << "the not-found box";
  run = Reader(find + "--keys 'a b s e n t Return Return' --print-state");
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.state["sheet"], "") << "Return answered the box";
}

// A key that opens a sheet: the keys after it go into the sheet.
TEST_F(TypedRunTest, KeysFollowIntoASheetAKeyOpened) {
  Run run = Reader("--keys 'F10 Return' --print-state");
  ASSERT_EQ(run.status, 0) << run.err;
  ASSERT_NE(run.state["sheet"], "") << "the menu's first item opened no sheet";
  const std::string inSheet = run.state["focus"];
  run = Reader("--keys 'F10 Return Escape' --print-state");
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.state["sheet"], "") << "Escape went to the sheet: " << inSheet;
  EXPECT_EQ(run.state["focus"], "view");
}

// A menu closed by Escape, or by a command that opens no sheet, gives the
// keys back to the view: the next key moves the text.
TEST_F(TypedRunTest, KeysGoBackToTheViewAfterAMenu) {
  for (const char* keys : {"F10 Escape", "F10 Escape Escape", "F10 Down Down Down Down Down Return"}) {
    Run run = Reader(std::string("--keys '") + keys + " Next' --print-state");
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.state["sheet"], "") << keys;
    EXPECT_EQ(run.state["focus"], "view") << keys;
  }
}

TEST_F(TypedRunTest, F1ShowsTheHelpWindowAndTheScreenshotPicturesIt) {
  const std::string png = dir_->File("help.png");
  Run run = Reader("--keys F1 --print-state --screenshot '" + png + "'");
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.state["sheet"], "Vellicor help");
  EXPECT_EQ(run.state["focus"], "Vellicor help:page");
  ASSERT_TRUE(std::filesystem::exists(png));
  EXPECT_GT(std::filesystem::file_size(png), 0u);
  run = Reader("--keys 'F1 Escape' --print-state");
  EXPECT_EQ(run.state["sheet"], "");
  EXPECT_EQ(run.state["focus"], "view");
}

TEST_F(TypedRunTest, AnUnknownKeyNameIsAUsageError) {
  for (const char* keys : {"Right Nxt", "ctrl+", "hyper+a", "F0", "F36", "ab"}) {
    Run run = Reader(std::string("--keys '") + keys + "' --print-state");
    EXPECT_EQ(run.status, 2) << keys;
    EXPECT_EQ(run.out, "") << keys;
    std::string named = keys;
    named = named.substr(named.rfind(' ') == std::string::npos ? 0 : named.rfind(' ') + 1);
    EXPECT_NE(run.err.find("\"" + named + "\""), std::string::npos) << keys << ": " << run.err;
  }
}

TEST(StateReport, ValuesStayOnTheirLine) {
  struct Case {
    const char* name;
    std::wstring value;
    std::string written;
  };
  const Case kCases[] = {
      {"plain", L"John 3:16", "John 3:16"},
      {"CR LF", L"one\r\ntwo", "one\\ntwo"},
      {"LF", L"one\ntwo\n", "one\\ntwo\\n"},
      {"CR", L"one\rtwo", "one\\ntwo"},
      {"backslash", L"\\My Documents\\n", "\\\\My Documents\\\\n"},
      {"not ASCII", L"\u00b6 \u03bb\u03cc\u03b3\u03bf\u03c2", "\xc2\xb6 \xce\xbb\xcf\x8c\xce\xb3\xce\xbf\xcf\x82"},
  };
  for (const Case& c : kCases) EXPECT_EQ(EscapeStateValue(c.value), c.written) << c.name;
}
