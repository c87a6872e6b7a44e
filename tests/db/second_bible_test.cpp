// The second Bible: the open window's verses read from another Bible through
// its own reading state, verse by verse, each under the open window's label.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "reader/app/reader_state.h"
#include "reader/db/second_bible.h"
#include "reader/db/text_db.h"
#include "reader/db/verse_window.h"
#include "reader/nav/target.h"
#include "support/bible_fixture.h"
#include "support/test_support.h"
#include "tools/builder/word_index_writer.h"

namespace {

// Book and chapter pairs, in the order the verses are written. The order matters to the tests:
// Psalm 23 is directly followed by John 3, so a window that starts in the psalm runs on into
// 43.3.1.
const std::vector<std::pair<int, int>> kChapters = {{1, 1}, {19, 23}, {43, 3}, {43, 4}, {66, 22}};

// The fixture's verses with their text made the second Bible's own, less
// the verses named in `lacking`.
std::vector<FixtureVerse> SecondVerses(const std::vector<VerseRef>& lacking) {
  std::vector<FixtureVerse> out;
  for (FixtureVerse v : FixtureChapters(kChapters)) {
    bool skip = false;
    for (const VerseRef& r : lacking) skip |= VerseRef(v.book, v.chapter, v.verse) == r;
    if (skip) continue;
    // The text repeats the verse's own reference, so a line of the pane shows which verse was
    // really read, whatever label stands before it.
    v.text = "Other " + std::to_string(v.book) + "." + std::to_string(v.chapter) + "." + std::to_string(v.verse);
    out.push_back(v);
  }
  return out;
}

// One line of the composed second pane per verse.
std::vector<std::string> PaneLines() {
  std::vector<std::string> lines;
  std::string text = SecondPaneText();
  size_t at = 0;
  while (at < text.size()) {
    size_t end = text.find('\n', at);
    // The last line may lack a newline. Trailing blanks and carriage returns are cut and empty
    // lines dropped, so the result counts verses and not the layout between them.
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(at, end - at);
    while (!line.empty() && (line.back() == '\r' || line.back() == ' ')) line.pop_back();
    if (!line.empty()) lines.push_back(line);
    at = end + 1;
  }
  return lines;
}

class SecondBibleTest : public ::testing::Test {
 protected:
  void SetUp() override { ResetCore(); }

  std::string MakeFirst() {
    std::string path = dir.File("First.pdb");
    FixtureOptions options;
    // The line-stream second Bible uses 500 here, so the two files are cut into records at
    // different places and a position in one does not fit the other.
    options.recordTextSize = 700;
    WriteFixtureBible(path, FixtureChapters(kChapters), options);
    return path;
  }

  // Writes the second Bible in one of three forms: "words" is a word index database, "tagged" a
  // stream of verse tags without chapter lines, and any other kind the plain line fixture. The
  // kind is part of the file name, so the forms do not overwrite each other.
  std::string MakeSecond(const char* kind, const std::vector<VerseRef>& lacking) {
    std::string path = dir.File(std::string("Second") + kind + ".pdb");
    std::vector<FixtureVerse> verses = SecondVerses(lacking);
    if (std::string(kind) == "words") {
      std::vector<SourceVerse> source;
      for (const FixtureVerse& v : verses) source.push_back({v.book, v.chapter, v.verse, v.text, ""});
      std::string image;
      WordIndexResult built;
      EXPECT_TRUE(BuildWordIndexDatabase(source, WordIndexOptions{}, &image, &built));
      WriteFileBytes(path, image);
    } else if (std::string(kind) == "tagged") {
      std::string stream;
      for (const FixtureVerse& v : verses) {
        // Verse 14 of John 3 becomes "<v43.3.14>14 Other 43.3.14", so each line carries its whole
        // reference.
        stream += "<v" + std::to_string(v.book) + "." + std::to_string(v.chapter) + "." + std::to_string(v.verse) +
                  ">" + std::to_string(v.verse) + " " + v.text + "\n";
      }
      FixtureOptions options;
      options.documentId = 12;
      EXPECT_TRUE(WriteFixtureStream(path, stream, options));
    } else {
      FixtureOptions options;
      options.recordTextSize = 500;
      EXPECT_TRUE(WriteFixtureBible(path, verses, options));
    }
    return path;
  }

  // The target has to be set before GoToTarget moves to it. A failed ASSERT here returns from this
  // helper only; the calling test runs on with the failure recorded.
  void GoTo(const char* text) {
    ASSERT_TRUE(SetTargetFromText(text)) << text;
    GoToTarget();
  }

  TempDir dir;
};

TEST_F(SecondBibleTest, ShowsTheWindowsVersesUnderItsLabelsForEveryKind) {
  for (const char* kind : {"lines", "words", "tagged"}) {
    SCOPED_TRACE(kind);
    // SetUp runs once for the whole test, so the state left by the previous kind has to be cleared
    // before each further one.
    ResetCore();
    ASSERT_EQ(OpenBible(MakeFirst().c_str(), "bible", 0, 0), 0);
    GoTo("John 3:14");
    ASSERT_TRUE(OpenSecondBible(MakeSecond(kind, {VerseRef(43, 3, 17)}).c_str(), "WEB"));
    ReadSecondPane();
    // Slot by slot: the open window's label, then the second Bible's words
    // (a tagged text runs its verses on as one paragraph).
    std::string want;
    // The wanted text is built from the slots the window really holds. A slot for 43.3.14 gives
    // "14 Other 43.3.14 ", the lacking verse gives "17 (not in WEB) ". The book is fixed at 43, so
    // the window must stay within John.
    for (int i = 0; i < kWindowSlots; ++i) {
      const VerseSlot& slot = verseWindow.slots[i];
      const std::string label = std::to_string(slot.verse) + " ";
      if (VerseRef(slot.book, slot.chapter, slot.verse) == VerseRef(43, 3, 17)) want += "17 (not in WEB) ";
      else want += label + "Other 43." + std::to_string(slot.chapter) + "." + std::to_string(slot.verse) + " ";
    }
    std::string seen;
    // Joining the lines with blanks makes a pane of one line a verse and a pane of one running
    // paragraph compare equal to the same string.
    for (const std::string& line : PaneLines()) seen += line + " ";
    EXPECT_EQ(seen, want);
    if (std::string(kind) != "tagged") {
      EXPECT_EQ(PaneLines().size(), 12u) << "one line a verse";
    }
    EXPECT_EQ(SecondPaneFirst(), VerseRef(43, 3, 14));
  }
}

TEST_F(SecondBibleTest, ReadingItLeavesTheOpenBibleAsItWas) {
  // The same moves with and without a second Bible read between them give
  // the same window, text, database and position.
  const std::string first = MakeFirst();
  const std::string second = MakeSecond("words", {});
  struct Seen {
    std::string text;
    VerseRef top;
    int compression, documentId;
    std::string dbName;
  };
  // Each run starts from a reset core and makes the same moves. The pane is read before the open
  // Bible's globals are recorded, so a compression, document id or name left over from the word
  // index file would show up in that step, and a disturbed position in the moves after it.
  auto run = [&](bool withSecond) {
    ResetCore();
    EXPECT_EQ(OpenBible(first.c_str(), "bible", 0, 0), 0);
    if (withSecond) {
      EXPECT_TRUE(OpenSecondBible(second.c_str(), "WEB"));
    }
    std::vector<Seen> seen;
    auto step = [&] {
      if (withSecond) ReadSecondPane();
      seen.push_back({readerState.ChapterText, VerseRef(verseWindow.slots[0].book, verseWindow.slots[0].chapter,
                                                         verseWindow.slots[0].verse),
                      dbCompression, documentId, currentDbName});
    };
    GoTo("John 3:30");
    step();
    ScrollVerses(12);
    step();
    ScrollVerses(-5);
    step();
    GoToChapterRelative(-1);
    step();
    GoTo("Psalm 23:2");
    step();
    return seen;
  };
  // The run with the second Bible comes last, so its pane is still there for the checks at the end
  // of the test.
  std::vector<Seen> alone = run(false), beside = run(true);
  ASSERT_EQ(alone.size(), beside.size());
  for (size_t i = 0; i < alone.size(); ++i) {
    EXPECT_EQ(alone[i].text, beside[i].text) << "step " << i;
    EXPECT_EQ(alone[i].top, beside[i].top) << "step " << i;
    EXPECT_EQ(alone[i].compression, beside[i].compression);
    EXPECT_EQ(alone[i].documentId, beside[i].documentId);
    EXPECT_EQ(alone[i].dbName, beside[i].dbName);
  }
  // And the second pane followed: it starts where the window starts.
  EXPECT_EQ(SecondPaneFirst(), VerseRef(19, 23, 2));
  EXPECT_EQ(PaneLines().front(), "2 Other 19.23.2");
}

TEST_F(SecondBibleTest, ABookTheSecondBibleLacksShowsEveryVerseAsMissing) {
  ASSERT_EQ(OpenBible(MakeFirst().c_str(), "bible", 0, 0), 0);
  std::vector<VerseRef> psalm;
  for (int v = 1; v <= 6; ++v) psalm.push_back(VerseRef(19, 23, v));
  ASSERT_TRUE(OpenSecondBible(MakeSecond("lines", psalm).c_str(), "NT"));
  GoTo("Psalm 23:1");
  ReadSecondPane();
  std::vector<std::string> lines = PaneLines();
  // The six missing verses and the first one after them are indexed below, so fewer lines must
  // stop the test here.
  ASSERT_GE(lines.size(), 7u);
  for (int v = 1; v <= 6; ++v) EXPECT_EQ(lines[v - 1], std::to_string(v) + " (not in NT)");
  EXPECT_EQ(lines[6], "1 Other 43.3.1") << "the panes stay in step after the gap";
}

TEST_F(SecondBibleTest, ABibleThatCannotBeOpenedIsNoSecondBible) {
  ASSERT_EQ(OpenBible(MakeFirst().c_str(), "bible", 0, 0), 0);
  WriteFileBytes(dir.File("Broken.pdb"), "not a database");
  EXPECT_FALSE(OpenSecondBible(dir.File("Broken.pdb").c_str(), "Broken"));
  EXPECT_FALSE(SecondBibleOpen());
  // Reading the pane with no second Bible open is allowed and leaves its text empty.
  ReadSecondPane();
  EXPECT_EQ(SecondPaneText(), "");
  EXPECT_STREQ(currentDbName, MakeFirst().c_str());
}

}  // namespace

namespace {

// A scope inside another of the same context (a repaint during a tap) keeps
// the second Bible's state in place; the open Bible's comes back after both.
TEST_F(SecondBibleTest, ANestedScopeOfTheSameContextKeepsItsState) {
  const std::string first = MakeFirst();
  ASSERT_EQ(OpenBible(first.c_str(), "bible", 0, 0), 0);
  const std::string second = MakeSecond("lines", {});
  ASSERT_TRUE(OpenSecondBible(second.c_str(), "WEB"));
  {
    ReadingContextScope outer(SecondBibleContext());
    EXPECT_STREQ(currentDbName, second.c_str());
    {
      ReadingContextScope inner(SecondBibleContext());
      EXPECT_STREQ(currentDbName, second.c_str());
    }
    // Leaving the inner scope must not bring the open Bible back, because the outer one is still
    // in force. Only the end of the outer scope does that.
    EXPECT_STREQ(currentDbName, second.c_str());
  }
  EXPECT_STREQ(currentDbName, first.c_str());
}

}  // namespace
