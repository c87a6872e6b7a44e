// Single-byte text helpers: the exact rules other units rely on (case folding
// by OR 0x20, trimming limits, the replace-all cascade, the tokeniser) and the
// bounds of every copy and conversion.
#include "reader/app/text_utils.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "platform/codepage.h"
#include "reader/app/reader_state.h"

namespace {

class TextUtilsTest : public ::testing::Test {
 protected:
  void SetUp() override { ResetReaderState(); }
};

TEST_F(TextUtilsTest, CodePageConversionIsCp1252AndBounded) {
  // 0x80 is the euro sign, 0xE9 e-acute, 0x81 an undefined byte kept as C1.
  const char narrow[] = "A\x80\xE9\x81";
  wchar_t wide[8];
  EXPECT_EQ(NarrowToWide(narrow, wide, 8), 4u);
  EXPECT_EQ(std::wstring(wide), std::wstring(L"A\u20AC\u00E9\u0081"));
  char back[8];
  EXPECT_EQ(WideToNarrow(wide, back, 8), 4u);
  EXPECT_STREQ(back, narrow);

  // A character the code page lacks becomes '?'.
  EXPECT_EQ(WideToNarrow(L"a\u4E2Db"), "a?b");

  // Small capacity: terminator always written inside it.
  wchar_t small[3] = {L'x', L'x', L'x'};
  EXPECT_EQ(NarrowToWide("abcdef", small, 3), 2u);
  EXPECT_EQ(std::wstring(small), L"ab");
  EXPECT_EQ(NarrowToWide("abc", small, 0), 0u);
  EXPECT_EQ(small[0], L'a');

  // At most 1200 characters written, terminator included.
  std::string longText(5000, 'z');
  std::wstring wideLong = NarrowToWide(longText.c_str());
  EXPECT_EQ(wideLong.size(), 1199u);
  EXPECT_EQ(WideToNarrow(std::wstring(5000, L'q').c_str()).size(), 1199u);
  static wchar_t big[4000];
  big[1200] = L'#';
  EXPECT_EQ(NarrowToWide(longText.c_str(), big, 4000), 1199u);
  EXPECT_EQ(big[1199], L'\0');
  EXPECT_EQ(big[1200], L'#');

  EXPECT_EQ(NarrowToWide(nullptr), L"");
  EXPECT_EQ(WideToNarrow(nullptr), "");
}

TEST_F(TextUtilsTest, Cp1252ToUtf8KeepsAsciiRunsAndEncodesEveryOtherByte) {
  EXPECT_EQ(Cp1252ToUtf8(""), "");
  EXPECT_EQ(Cp1252ToUtf8("plain"), "plain");
  EXPECT_EQ(Cp1252ToUtf8("\x80"), "\xE2\x82\xAC");
  EXPECT_EQ(Cp1252ToUtf8("caf\xE9 \x93ok\x94."), "caf\xC3\xA9 \xE2\x80\x9Cok\xE2\x80\x9D.");
  EXPECT_EQ(Cp1252ToUtf8(std::string_view("a\0b", 3)), std::string("a\0b", 3));
  // A whole text converts as its bytes one by one do.
  std::string all, joined;
  for (int b = 0; b < 256; ++b) {
    char c = static_cast<char>(b);
    all.push_back(c);
    all.append("xy");
    joined += Cp1252ToUtf8(std::string_view(&c, 1)) + "xy";
  }
  EXPECT_EQ(Cp1252ToUtf8(all), joined);
  EXPECT_EQ(Utf8ToCp1252(joined), all);
}

TEST_F(TextUtilsTest, BoundedCopyAndAppend) {
  char buf[8];
  std::memset(buf, '#', sizeof buf);
  CopyTextMax(buf, "abcdefghij", 5);
  EXPECT_STREQ(buf, "abcde");  // n characters plus the terminator
  EXPECT_EQ(buf[6], '#');
  CopyTextMax(buf, "ab", 5);
  EXPECT_STREQ(buf, "ab");
  CopyTextMax(buf, "abc", 0);
  EXPECT_STREQ(buf, "");

  // AppendTextMax keeps the total length below n.
  char app[8] = "abc";
  std::memset(app + 4, '#', 4);
  AppendTextMax(app, "defghijk", 6);
  EXPECT_STREQ(app, "abcde");
  EXPECT_EQ(app[6], '#');
  AppendTextMax(app, "z", 6);  // already full: unchanged
  EXPECT_STREQ(app, "abcde");
  char full[4] = {'a', 'b', 'c', 'd'};  // no terminator within n: nothing written
  AppendTextMax(full, "x", 4);
  EXPECT_EQ(std::string(full, 4), "abcd");

  // Null destinations do nothing; null sources are empty.
  EXPECT_EQ(CopyText(nullptr, "x"), nullptr);
  EXPECT_EQ(AppendText(nullptr, "x"), nullptr);
  EXPECT_EQ(CopyTextMax(nullptr, "x", 3), nullptr);
  char plain[16] = "ab";
  AppendText(plain, "cd");
  EXPECT_STREQ(plain, "abcd");
  CopyText(plain, nullptr);
  EXPECT_STREQ(plain, "");
}

TEST_F(TextUtilsTest, Comparisons) {
  EXPECT_EQ(TextDiffers("abc", "abc"), 0);
  EXPECT_EQ(TextDiffers("abc", "abd"), 1);
  EXPECT_EQ(TextDiffers("abc", "ab"), 1);

  EXPECT_EQ(BytesDiffer("abcX", "abcY", 3), 0);
  EXPECT_EQ(BytesDiffer("abcX", "abcY", 4), 1);
  EXPECT_EQ(BytesDiffer("ab", "abc", 3), 1);  // ends early: differs
  EXPECT_EQ(BytesDiffer("ab", "ab", 50), 0);  // nothing read past either end

  EXPECT_EQ(BytesDifferNoCase("HeLLo", "hello", 5), 0);
  // OR 0x20 folds more than letters: '@' (0x40) equals '`' (0x60), '[' equals '{'.
  EXPECT_EQ(BytesDifferNoCase("@[", "`{", 2), 0);
  EXPECT_EQ(BytesDifferNoCase("a!", "a?", 2), 1);
  EXPECT_EQ(BytesDifferNoCase("ab", "AB", 40), 0);
  // A terminator folds to a blank.
  EXPECT_EQ(BytesDifferNoCase("ab", "ab ", 3), 0);
  EXPECT_EQ(BytesDifferNoCase("ab", "abc", 3), 1);

  EXPECT_EQ(CompareUpper("genesis", "GENESIS"), 0);
  EXPECT_LT(CompareUpper("abc", "ABD"), 0);
  EXPECT_GT(CompareUpper("abd", "ABC"), 0);
  EXPECT_NE(CompareUpper("\xE9", "\xC9"), 0);  // bytes above 0x7F keep their case
}

TEST_F(TextUtilsTest, FindSub) {
  const char* text = "In the Beginning";
  EXPECT_EQ(FindSubNoCase(text, "BEGIN"), text + 7);
  EXPECT_EQ(FindSub(text, "BEGIN"), nullptr);
  EXPECT_EQ(FindSub(text, "Begin"), text + 7);
  EXPECT_EQ(FindSub("", "a"), nullptr);
  EXPECT_EQ(FindSub("", ""), nullptr);
  EXPECT_EQ(FindSub(text, ""), text);
  EXPECT_EQ(FindSubNoCase(text, ""), text);
  EXPECT_EQ(FindSub(nullptr, "a"), nullptr);
  // A part running past the end of the text is not found, even where the
  // terminator would fold to a blank.
  EXPECT_EQ(FindSubNoCase("abc", "c "), nullptr);
  EXPECT_EQ(FindSub("aab", "ab"), FindSub("aab", "a") + 1);
}

TEST_F(TextUtilsTest, Trims) {
  std::string blanks(250, ' ');
  char buf[300];
  std::strcpy(buf, (blanks + "x").c_str());
  TrimLeft(buf);
  EXPECT_EQ(std::string(buf), std::string(50, ' ') + "x");

  char both[] = "  a b  ";
  TrimRight(both);
  EXPECT_STREQ(both, "  a b");
  TrimLeft(both);
  EXPECT_STREQ(both, "a b");

  char onlyBlanks[] = "    ";
  TrimRight(onlyBlanks);
  EXPECT_STREQ(onlyBlanks, "");
}

TEST_F(TextUtilsTest, FirstNumber) {
  struct Case {
    const char* name;
    const char* text;
    int want;
    const char* trimmed;
  };
  const Case kCases[] = {
      {"word then number", "  chapter 12 ", 12, "chapter 12"},
      {"no digits", "none here", 0, "none here"},
      {"zero then number", "0 5", 5, "0 5"},
      {"first number only", "3:16", 3, "3:16"},
      {"empty", "", 0, ""},
      {"large saturates", "99999999999999999999", 2147483647, "99999999999999999999"},
  };
  for (const Case& c : kCases) {
    char buf[64];
    std::strcpy(buf, c.text);
    EXPECT_EQ(FirstNumber(buf), c.want) << c.name;
    EXPECT_STREQ(buf, c.trimmed) << c.name;
  }
}

TEST_F(TextUtilsTest, ReplaceAll) {
  struct Case {
    const char* name;
    const char* text;
    const char* oldPart;
    const char* newPart;
    int count;
    const char* want;
  };
  const Case kCases[] = {
      {"run of three blanks", "a   b", "  ", " ", 2, "a b"},
      {"two runs", "a  b    c", "  ", " ", 4, "a b c"},
      {"same length", "abab", "ab", "xy", 2, "xyxy"},
      {"to nothing", "a-b-c", "-", "", 2, "abc"},
      {"cascade at the same place", "abbb", "ab", "a", 3, "a"},
      {"equal parts", "aaaa", "a", "a", 0, "aaaa"},
      {"empty old", "abc", "", "", 0, "abc"},
      {"longer new refused", "abc", "b", "xyz", 0, "abc"},
      {"absent", "abc", "q", "", 0, "abc"},
  };
  for (const Case& c : kCases) {
    char buf[64];
    std::strcpy(buf, c.text);
    EXPECT_EQ(ReplaceAll(buf, c.oldPart, c.newPart), c.count) << c.name;
    EXPECT_STREQ(buf, c.want) << c.name;
  }

  // Long blank run collapses to one blank and does not run past the text.
  std::string longRun = "x" + std::string(5000, ' ') + "y";
  std::string copy = longRun;
  EXPECT_EQ(ReplaceAll(copy.data(), "  ", " "), 4999);
  EXPECT_STREQ(copy.c_str(), "x y");
}

TEST_F(TextUtilsTest, ReplaceByteWorksOnTheSpanGiven) {
  char buf[6] = {'a', '\0', 'a', '\0', 'a', '\0'};
  ReplaceByte(buf, 4, '\0', ' ');
  EXPECT_EQ(std::string(buf, 6), std::string("a a a\0", 6));
  char text[] = "a.b.c";
  ReplaceByte(text, 3, '.', ',');
  EXPECT_STREQ(text, "a,b.c");
}

TEST_F(TextUtilsTest, RemoveBlanksBeforeNumber) {
  struct Case {
    const char* text;
    const char* want;
  };
  const Case kCases[] = {
      {"1 John 3:16", "1John3:16"},
      {"Ps 23 4", "Ps23 4"},
      {"Gen 1:1", "Gen1:1"},
      {"Song of Songs", "SongofSongs"},  // no digit: every blank examined goes
      {"1 2 3", "123"},                  // the digit must stand at 2 or later once blanks are gone
      {"", ""},
  };
  for (const Case& c : kCases) {
    char buf[64];
    std::strcpy(buf, c.text);
    EXPECT_STREQ(RemoveBlanksBeforeNumber(buf), c.want) << c.text;
  }
  // Only the first 90 characters are examined.
  std::string text = std::string(95, 'a') + " b";
  text[10] = ' ';
  char buf[128];
  std::strcpy(buf, text.c_str());
  RemoveBlanksBeforeNumber(buf);
  EXPECT_EQ(std::strlen(buf), text.size() - 1);
  EXPECT_NE(std::strchr(buf, ' '), nullptr);

  // A very long run of blanks: 90 of them go, the rest stays.
  std::string blanks(100000, ' ');
  blanks += "x";
  RemoveBlanksBeforeNumber(blanks.data());
  EXPECT_EQ(std::strlen(blanks.c_str()), 100001u - 90u);
}

TEST_F(TextUtilsTest, CharacterClasses) {
  for (char c : std::string(" +,-.:;")) EXPECT_TRUE(IsSeparator(c)) << c;
  for (char c : std::string("[]!?a0/\0", 8)) EXPECT_FALSE(IsSeparator(c)) << c;
  for (char c : std::string("+,-.:;[]")) EXPECT_TRUE(IsPunctuation(c)) << c;
  for (char c : std::string(" !?a0\0", 6)) EXPECT_FALSE(IsPunctuation(c)) << c;

  EXPECT_TRUE(IsDigit("7a"));
  EXPECT_FALSE(IsDigit("a7"));
  EXPECT_FALSE(IsDigit(""));
  EXPECT_TRUE(HasDigit("a7"));
  EXPECT_FALSE(HasDigit("abc"));
  EXPECT_TRUE(IsDigitsAndBlanks("12 3 "));
  EXPECT_TRUE(IsDigitsAndBlanks(""));
  EXPECT_FALSE(IsDigitsAndBlanks("12:3"));
}

TEST_F(TextUtilsTest, CaseChangesOnlyAsciiLetters) {
  char text[] = "abz AZ {}@` \xE9\xC9 1";
  EXPECT_STREQ(UpperAscii(text), "ABZ AZ {}@` \xE9\xC9 1");
  char punct[] = "1 Cor. 13:4-7; [x]!";
  EXPECT_STREQ(UpperAsciiDropPunctuation(punct), "1 COR 1347 X!");
  EXPECT_EQ(LowerAscii('A'), 'a');
  EXPECT_EQ(LowerAscii('Z'), 'z');
  EXPECT_EQ(LowerAscii('['), '[');
  EXPECT_EQ(LowerAscii('\xC9'), '\xC9');
}

TEST_F(TextUtilsTest, NextTokenSplitsOnAWholeSeparator) {
  EXPECT_STREQ(NextToken("a, b,c, d", ", "), "a");
  EXPECT_STREQ(NextToken(nullptr, ", "), "b,c");
  EXPECT_STREQ(NextToken(nullptr, ", "), "d");
  EXPECT_EQ(NextToken(nullptr, ", "), nullptr);
  EXPECT_EQ(NextToken(nullptr, ", "), nullptr);

  // Empty fields between separators; a trailing separator leaves an empty remainder.
  EXPECT_STREQ(NextToken("x;;y;", ";"), "x");
  EXPECT_STREQ(NextToken(nullptr, ";"), "");
  EXPECT_STREQ(NextToken(nullptr, ";"), "y");
  EXPECT_STREQ(NextToken(nullptr, ";"), "");
  EXPECT_EQ(NextToken(nullptr, ";"), nullptr);

  // The text is copied, at most 119 characters.
  std::string longText(300, 'k');
  const char* token = NextToken(longText.c_str(), ",");
  EXPECT_EQ(std::strlen(token), 119u);
  EXPECT_EQ(NextToken(nullptr, ","), nullptr);

  char source[] = "p q";
  EXPECT_STREQ(NextToken(source, " "), "p");
  EXPECT_STREQ(source, "p q");  // the caller's text is untouched
}

TEST_F(TextUtilsTest, NextTokenBeforeAnyTextGivesNone) {
  // Run in a fresh sequence: once the previous text is used up, none again.
  while (NextToken(nullptr, ",") != nullptr) {
  }
  EXPECT_EQ(NextToken(nullptr, ","), nullptr);
  EXPECT_STREQ(NextToken("abc", ""), "abc");  // empty separator: the remainder
  EXPECT_EQ(NextToken(nullptr, ""), nullptr);
}

}  // namespace
