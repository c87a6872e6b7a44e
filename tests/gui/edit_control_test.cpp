// The platform's multi-line edit control: offsets count CR LF as two
// characters, and the character under a point is the one drawn there.
#include <gtest/gtest.h>

#include "platform/qt/app.h"
#include "platform/qt/controls.h"
#include "platform/qt/gdi.h"

class EditControlTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(EnsureWindowSystem());
    ASSERT_TRUE(host.Create(nullptr, CRect(0, 0, 200, 200), 1));
    ASSERT_TRUE(edit.Create(WS_CHILD | WS_VISIBLE | ES_MULTILINE | ES_NOHIDESEL, CRect(0, 0, 200, 200), &host, 2000));
    font.CreateFont(14, 0, 0, 0, FW_NORMAL, false, false, false, DEFAULT_CHARSET, 0, 0, 0, 34, L"Arial");
    edit.SetFont(&font);
  }
  CWnd host;
  CEdit edit;
  CFont font;
};

TEST_F(EditControlTest, OffsetsCountCarriageReturnAndLineFeedAsTwo) {
  edit.SetWindowText(L"ab\r\ncd\r\nef");
  EXPECT_EQ(edit.GetWindowTextLength(), 10);
  EXPECT_EQ(edit.GetWindowText(), L"ab\r\ncd\r\nef");
  edit.SetSel(4, 6);
  int start = -1, end = -1;
  edit.GetSel(start, end);
  EXPECT_EQ(start, 4);
  EXPECT_EQ(end, 6);
  EXPECT_EQ(edit.GetSelText(), L"cd");
  edit.SetSel(8, -1);
  EXPECT_EQ(edit.GetSelText(), L"ef");
  edit.SetSel(-1, 0);
  EXPECT_EQ(edit.GetSelText(), L"");
  EXPECT_EQ(edit.LineFromChar(4), 1);
  EXPECT_EQ(edit.LineFromChar(9), 2);
  EXPECT_EQ(edit.GetLineCount(), 3);
}

TEST_F(EditControlTest, CharacterUnderAPoint) {
  edit.SetWindowText(L"ab\r\ncd\r\nef");
  int line = -1;
  // A tap on the second line's first letter.
  int lineHeight = 14 + 4;
  int y = 1 + lineHeight + lineHeight / 2;
  EXPECT_EQ(edit.CharFromPos(CPoint(2, y), &line), 4);
  EXPECT_EQ(line, 1);
  // Right of the line's text: its last character, not the line break.
  EXPECT_EQ(edit.CharFromPos(CPoint(190, y), &line), 5);
  // Below the text: a character of the last line.
  EXPECT_EQ(edit.CharFromPos(CPoint(2, 190), &line), 8);
  EXPECT_EQ(line, 2);
  EXPECT_EQ(edit.CharFromPos(CPoint(190, 190), &line), 9);
  edit.SetWindowText(L"");
  EXPECT_EQ(edit.CharFromPos(CPoint(2, 2), &line), 0);
  EXPECT_EQ(line, 0);
}

TEST_F(EditControlTest, SoftLineBreaksMakeVisualLines) {
  std::wstring words;
  for (int i = 0; i < 40; ++i) words += L"word ";
  edit.SetWindowText(words);
  EXPECT_GT(edit.GetLineCount(), 3);
  EXPECT_GT(edit.LineFromChar(edit.GetWindowTextLength() - 1), 2);
  int line = -1;
  int index = edit.CharFromPos(CPoint(1, 30), &line);
  EXPECT_EQ(edit.LineFromChar(index), line);
  EXPECT_GT(line, 0);
}
