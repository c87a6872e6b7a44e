// Pictures of the main window and the sheets, saved into the build folder for
// a person to look at (the other tests check the windows' state).
#include "gui_fixture.h"
#include "reader/res/resource_ids.h"

TEST_F(GuiTest, WindowsAreSavedAsPictures) {
  AddChaptersBible("KjvBible.pdb", {{43, 3}});
  SetSetting("Book", 43);
  SetSetting("Chapter", 3);
  SetSetting("Verse", 16);
  ASSERT_TRUE(Start());
  EXPECT_TRUE(SaveWindowImage(&Frame(), ScreenshotPath("screen_main.png")));
  bool saved = false;
  SetModalHook([&](CWnd& window) {
    saved = SaveWindowImage(&window, ScreenshotPath("screen_preferences.png"));
    dynamic_cast<CPropertySheet&>(window).PressButton(IDCANCEL);
  });
  Command(ID_PREFERENCES);
  EXPECT_TRUE(saved);
  saved = false;
  SetModalHook([&](CWnd& window) {
    saved = SaveWindowImage(&window, ScreenshotPath("screen_copyrights.png"));
    dynamic_cast<CPropertySheet&>(window).PressButton(IDOK);
  });
  Command(ID_BIBLE_COPYRIGHTS);
  EXPECT_TRUE(saved);
}
