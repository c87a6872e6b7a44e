// The tapped word's cleaning, the Greek mapping and the script kind of the
// open text.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "reader/app/reader_state.h"
#include "reader/db/text_db.h"
#include "reader/lang/lexicon.h"
#include "reader/lang/script_kind.h"
#include "support/test_support.h"

namespace {

class LexiconTest : public ::testing::Test {
 protected:
  void SetUp() override { ResetCore(); }
};

// CleanTappedWord edits its argument in place, so the literal is first copied into a writable
// buffer. strncpy writes no terminator when the source fills the space, hence the NUL set by hand;
// words over 399 characters are cut.
std::string Cleaned(const char* word) {
  char buffer[400];
  std::strncpy(buffer, word, sizeof buffer - 1);
  buffer[sizeof buffer - 1] = 0;
  CleanTappedWord(buffer);
  return buffer;
}

TEST_F(LexiconTest, TappedWordsKeepOnlyTheirLetters) {
  struct Case {
    const char* tapped;
    const char* kept;
  };
  // In the second row each of the two double quotes turns into an s around "logo", which gives
  // "slogos"; the tag in angle brackets is dropped with its contents.
  const Case kCases[] = {
      {" God<2316> so", "God"},
      {"\"logo\"<N-NSM,logo\">", "slogos"},  // a double quote is a final sigma
      {"16 \xB6 For<1063>", "For"},          // verse number, pilcrow and blank go
      {"[,.-:;+]word", "word"},
      {"<>>word>", "word>"},
      {"di'<P-G,dia>", "di"},                // Greek marks are removed
      {"", ""},
      {"  123 ", ""},
  };
  for (const Case& c : kCases) EXPECT_EQ(Cleaned(c.tapped), c.kept) << c.tapped;
}

TEST_F(LexiconTest, TakeTappedWordStaysInsideTheText) {
  const char* text = "16 For God so loved";
  TakeTappedWord(text, 7, 3);
  EXPECT_STREQ(lexiconState.tappedWord, "God");
  // The text has 19 characters, so from index 17 only "ed" is left of the 50 asked for.
  TakeTappedWord(text, 17, 50);
  EXPECT_STREQ(lexiconState.tappedWord, "ed") << "a length past the end stops at the end";
  // A start past the end or below zero must empty tappedWord; otherwise the "ed" of the call
  // before would still stand there.
  TakeTappedWord(text, 400, 3);
  EXPECT_STREQ(lexiconState.tappedWord, "");
  TakeTappedWord(text, -1, 3);
  EXPECT_STREQ(lexiconState.tappedWord, "");
  // A word of 300 characters: 98 of them are taken.
  std::string longWord(300, 'w');
  TakeTappedWord(longWord.c_str(), 0, 300);
  EXPECT_EQ(std::strlen(lexiconState.tappedWord), 98u);
}

TEST_F(LexiconTest, GreekMapping) {
  EXPECT_EQ(GreekMapText("logos"), std::wstring(L"\u03BB\u03BF\u03B3\u03BF\u03C3"));
  // The s in "logos" maps to the ordinary sigma even at the end of the word. Only the double quote
  // yields the final form.
  EXPECT_EQ(GreekMapText("logo\""), std::wstring(L"\u03BB\u03BF\u03B3\u03BF\u03C2")) << "final sigma";
  EXPECT_EQ(GreekMapText("Qeos"), std::wstring(L"\u0398\u03B5\u03BF\u03C3")) << "a capital maps to a capital";
  EXPECT_EQ(GreekMapText("j v, 1."), std::wstring(L"j v, 1.")) << "letters outside the table stay";
  EXPECT_EQ(GreekMapText("J"), std::wstring(L"J"));
  EXPECT_EQ(GreekMapText(nullptr), std::wstring());
}

TEST_F(LexiconTest, ScriptKindOfTheOpenText) {
  struct Case {
    int documentId, book, showTags, greekCe20, kind;
  };
  // Document 22 changes between books 39 and 40: up to there the kind is 4 whatever greekCe20
  // says, after it greekCe20 picks 2 or 3. For document 16, showTags overrides greekCe20 and gives
  // 1.
  const Case kCases[] = {
      {1, 43, 0, 1, 1},  {12, 43, 0, 1, 1}, {21, 43, 0, 1, 3}, {16, 43, 0, 1, 2}, {16, 43, 0, 0, 3},
      {16, 43, 1, 1, 1}, {10, 1, 0, 1, 2},  {22, 1, 0, 1, 4},  {22, 39, 0, 0, 4}, {22, 40, 0, 1, 2},
      {22, 40, 0, 0, 3},
  };
  for (const Case& c : kCases) {
    documentId = c.documentId;
    readerState.ShownBook = c.book;
    readerState.ShowTags = c.showTags;
    readerState.GreekCe20 = c.greekCe20;
    EXPECT_EQ(ScriptKind(), c.kind) << "documentId " << c.documentId << " book " << c.book;
  }
}

}  // namespace
