// Message boxes: texts of any size reach the screen (and the hooks) at a
// size a box can show.
#include "platform/msgbox.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "platform/codepage.h"
#include "support/test_support.h"

namespace {

// Sends three texts through MessageBox while a recorder collects what would be shown, and checks
// that an oversized text or caption is shortened while the start and end of the text, the parts
// that say what happened, survive around an ellipsis.
TEST(MessageBoxTest, LongTextsAreCutInTheMiddle) {
  MessageRecorder recorder;
  std::wstring path = L"/home/" + std::wstring(100000, L'd') + L"/CEAPPMGR.EXE";
  std::wstring lines;
  for (int k = 1; k <= 5000; ++k) lines += L"line " + std::to_wstring(k) + L"\n";
  MessageBox(L"Cannot locate the file:  " + path, std::wstring(5000, L'c'), MB_OK);
  MessageBox(lines + L"the end", L"Vellicor", MB_OK);
  MessageBox(L"short\ntext", L"Vellicor", MB_OK);
  ASSERT_EQ(recorder.boxes.size(), 3u);

  // Sizes are compared after converting back to wide characters: in the recorded UTF-8 the
  // ellipsis alone takes three bytes.
  std::wstring first = Utf8ToWide(recorder.boxes[0].text);
  EXPECT_LE(first.size(), 2000u);
  EXPECT_EQ(first.substr(0, 31), L"Cannot locate the file:  /home/");
  EXPECT_EQ(first.substr(first.size() - 13), L"/CEAPPMGR.EXE");
  EXPECT_NE(first.find(L"\u2026"), std::wstring::npos);
  EXPECT_LE(Utf8ToWide(recorder.boxes[0].caption).size(), 200u);

  const std::string& second = recorder.boxes[1].text;
  // 5001 lines go in; the cut must limit line breaks as well as characters.
  EXPECT_LE(std::count(second.begin(), second.end(), '\n'), 40);
  EXPECT_EQ(second.substr(0, 14), "line 1\nline 2\n");
  EXPECT_EQ(second.substr(second.size() - 17), "line 5000\nthe end");

  EXPECT_EQ(recorder.boxes[2].text, "short\ntext") << "a text that fits is left as it is";
}

}  // namespace
