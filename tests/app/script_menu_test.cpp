// Script-built menus on a recorded bar that starts with "&Help": the two
// passes of a commands file, the item limit, the messages and the delete.
#include "reader/script/script_menu.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/device.h"
#include "reader/app/reader_state.h"
#include "reader/script/recording_host.h"
#include "reader/script/script.h"
#include "script_fixture.h"
#include "support/test_support.h"

namespace {

// Each test runs script lines through ExecuteScriptLine and reads the menu bar that the host from
// the base fixture has recorded. The bar holds "&Help" from the start, so the script's own entries
// are looked for from index 1. An item's id ties the two halves together: building a menu assigns
// it, and ExecuteScriptMenuCommand takes it to run the item's line. Refusals show up as a false
// result, sometimes with a message in boxes as well.
class ScriptMenuTest : public RecordedScriptTest {
 protected:
  std::vector<std::string> Titles() const {
    std::vector<std::string> titles;
    for (const auto& e : host.bar.entries) titles.push_back(e.text);
    return titles;
  }
  MessageRecorder boxes;
};

TEST_F(ScriptMenuTest, CommandsFileBuildsPopupsFirstAndBarCommandsAfter) {
  // "Go" stands before "Books" in the file but ends up after it on the bar, because commands wait
  // for the second pass. Genesis therefore takes id 5000 in the first pass and Go takes 5001; the
  // separator between them uses up no id.
  WriteFileBytes(dir.File("cmds.ini"),
                 "menu delete\r\nmenu command Go,scroll verse 1\r\nmenu popup Books\r\n"
                 "menu title Genesis,do findverse Gen 1:1\r\nmenu separator\r\nset FontSize 15\r\n");
  EXPECT_TRUE(ExecuteScriptLine("load commands cmds.ini"));
  ASSERT_EQ(Titles(), (std::vector<std::string>{"&Help", "Books", "Go"}));
  const auto& books = host.bar.entries[1];
  ASSERT_EQ(books.items.size(), 2u);
  EXPECT_EQ(books.items[0].text, "Genesis");
  EXPECT_EQ(books.items[0].id, 5000u);
  EXPECT_EQ(books.items[1].text, "");  // the separator
  EXPECT_FALSE(host.bar.entries[2].popup);
  EXPECT_EQ(host.bar.entries[2].id, 5001u);
  EXPECT_EQ(readerState.FontSize, 15);  // other lines act in the first pass
  EXPECT_FALSE(menuMode);

  // Emptied so that the check below sees only what the chosen item posts.
  host.posted.clear();
  EXPECT_TRUE(ExecuteScriptMenuCommand(5000));
  EXPECT_EQ(VerseRef(readerState.CurrBook, readerState.CurrChapter, readerState.CurrVerse), VerseRef(1, 1, 1));
  EXPECT_EQ(host.posted, std::vector<unsigned>{kScriptGoToTarget});
  // The two ids lie just outside the range of twenty items, 5000 to 5019.
  EXPECT_FALSE(ExecuteScriptMenuCommand(4999));
  EXPECT_FALSE(ExecuteScriptMenuCommand(5020));

  // Loading it again replaces the script's menus instead of adding copies.
  EXPECT_TRUE(ExecuteScriptLine("load commands cmds.ini"));
  EXPECT_EQ(Titles(), (std::vector<std::string>{"&Help", "Books", "Go"}));
  // Numbering starts over as well, so Genesis is 5000 again and not 5002.
  EXPECT_EQ(host.bar.entries[1].items[0].id, 5000u);
}

TEST_F(ScriptMenuTest, MissingCommaAndShortLines) {
  EXPECT_TRUE(ExecuteScriptLine("menu popup Books"));
  EXPECT_FALSE(ExecuteScriptLine("menu title Genesis"));
  ASSERT_EQ(boxes.boxes.size(), 1u);
  EXPECT_EQ(boxes.boxes[0].caption, "Could not process menu, missing comma or no command string");
  EXPECT_EQ(boxes.boxes[0].text, "Genesis");
  // A comma is present, but the two-character command is too short. This refusal and the two after
  // it stay silent, which is why the box count is still 1 at the end.
  EXPECT_FALSE(ExecuteScriptLine("menu title X,ab"));
  EXPECT_FALSE(ExecuteScriptLine("menu title"));
  EXPECT_TRUE(host.bar.entries[1].items.empty());
  // "command" acts only in a commands file's second pass.
  EXPECT_FALSE(ExecuteScriptLine("menu command Go,scroll verse 1"));
  EXPECT_EQ(host.bar.EntryCount(), 2);
  EXPECT_EQ(boxes.boxes.size(), 1u);
}

TEST_F(ScriptMenuTest, TheTwentyFirstItemIsRefused) {
  std::string file = "menu popup Many\n";
  // Item n carries "scroll verse n", so the refused item can be told by its command, which is what
  // the box shows instead of the title.
  for (int i = 1; i <= 21; ++i) file += "menu title Item " + std::to_string(i) + ",scroll verse " + std::to_string(i) + "\n";
  WriteFileBytes(dir.File("many.ini"), file);
  ExecuteScriptLine("load commands many.ini");
  EXPECT_EQ(host.bar.entries[1].items.size(), 20u);
  EXPECT_EQ(host.bar.entries[1].items.back().id, 5019u);
  ASSERT_EQ(boxes.boxes.size(), 1u);
  EXPECT_EQ(boxes.boxes[0].caption, "too many menu items");
  EXPECT_EQ(boxes.boxes[0].text, "scroll verse 21");
}

TEST_F(ScriptMenuTest, DeleteKeepsHelp) {
  EXPECT_TRUE(ExecuteScriptLine("menu delete"));
  EXPECT_EQ(Titles(), std::vector<std::string>{"&Help"});
  // The bar becomes View, Tools, &Help: the delete must also take entries that stand before Help,
  // not just those after it.
  host.bar.entries.insert(host.bar.entries.begin(), {"View", true, 0, {}});
  host.bar.entries.insert(host.bar.entries.begin() + 1, {"Tools", true, 0, {}});
  ExecuteScriptLine("menu delete");
  EXPECT_EQ(Titles(), std::vector<std::string>{"&Help"});
  ExecuteScriptLine("menu popup Books");
  ExecuteScriptLine("menu title Genesis,do findverse Gen 1:1");
  // A title typed after the delete lands in the new popup at index 1.
  EXPECT_EQ(host.bar.entries[1].items.size(), 1u);
}

TEST_F(ScriptMenuTest, ACommandsFileThatLoadsItselfIsReadOnce) {
  // Obeying the inner load would read the file again without end. It is passed over and the next
  // line still runs, so "Once" appears a single time.
  WriteFileBytes(dir.File("self.ini"), "load commands self.ini\nmenu popup Once\n");
  ExecuteScriptLine("load commands self.ini");
  EXPECT_EQ(Titles(), (std::vector<std::string>{"&Help", "Once"}));
  EXPECT_FALSE(ExecuteScriptLine("load commands abc"));  // a name shorter than 4
}

}  // namespace
