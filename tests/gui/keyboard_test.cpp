// The reader by keyboard, through real key and mouse events given to the
// program's own window (the scaled device screen), as a person's keys are:
// keys reach the view whatever took the focus, letters and function keys are
// different keys for the reader and for the script's bindings, and the
// sheets can be worked with Tab, the arrows, typing, Return and Escape.
// (Qt's object headers come first here: they must not meet the reader's own.)
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QGraphicsProxyWidget>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <functional>

#include "gui_fixture.h"
#include "platform/codepage.h"
#include "platform/qt/controls.h"
#include "platform/qt/screen.h"
#include "platform/registry.h"
#include "reader/app/reader_state.h"
#include "reader/dialogs/daily_reading.h"
#include "reader/dialogs/info.h"
#include "reader/dialogs/preference.h"
#include "reader/nav/bible_chooser_pg.h"
#include "reader/nav/find_pg.h"
#include "reader/nav/navigator_sheet.h"
#include "reader/nav/search_results_pg.h"
#include "reader/nav/verse_chooser_pg.h"
#include "reader/res/resource_ids.h"
#include "reader/script/script.h"
#include "support/run_tool.h"

namespace {

QGraphicsView* Screen() { return qobject_cast<QGraphicsView*>(ScreenWindow()); }

// The widget that has the keys inside the device screen: the focus widget of
// the window shown on top (the frame, a sheet, a dropped-down list).
QWidget* DeviceFocus() {
  QGraphicsView* view = Screen();
  if (!view || !view->scene()) return nullptr;
  auto* proxy = dynamic_cast<QGraphicsProxyWidget*>(view->scene()->focusItem());
  if (!proxy || !proxy->widget()) return nullptr;
  QWidget* focus = proxy->widget()->focusWidget();
  return focus ? focus : proxy->widget();
}

// The id of the control (or window) that has the keys; 0 for none of ours.
unsigned FocusId() {
  CWnd* wnd = CWnd::FromWidget(DeviceFocus());
  return wnd ? wnd->GetDlgCtrlID() : 0;
}

// A key pressed on the keyboard: to the program's window as the window
// system gives it, so that Qt hands it on as it does a person's key (to an
// open popup first, else to the focus widget).
void Press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
  QTest::keyClick(Screen()->windowHandle(), key, modifiers);
  QApplication::processEvents();
}

void Type(const char* text) {
  for (const char* c = text; *c; ++c) {
    Qt::Key key = *c == ' '   ? Qt::Key_Space
                  : *c == ':' ? Qt::Key_Colon
                  : (*c >= '0' && *c <= '9') ? static_cast<Qt::Key>(Qt::Key_0 + (*c - '0'))
                              : static_cast<Qt::Key>(Qt::Key_A + (*c | 0x20) - 'a');
    Press(key);
  }
}

// Where a pixel of a widget shows in the program's window.
QPoint Shown(QWidget* widget, QPoint at) {
  QWidget* top = widget->window();
  QGraphicsProxyWidget* proxy = top->graphicsProxyWidget();
  if (!proxy) return {};
  return Screen()->mapFromScene(proxy->mapToScene(QPointF(widget->mapTo(top, at))));
}

// Runs body once a modal window's own loop is running, and waits for it.
void Soon(const std::function<void()>& body) {
  bool done = false;
  QTimer::singleShot(50, [&] {
    body();
    done = true;
  });
  EXPECT_TRUE(QTest::qWaitFor([&] { return done; }, 5000));
}

}  // namespace

class KeyboardTest : public GuiTest {
 protected:
  void TearDown() override {
    GuiTest::TearDown();
    EndScaledScreen();
  }
  bool StartShown() {
    UseScaledScreen(2, false);
    if (!Start()) return false;
    Screen()->activateWindow();
    (void)QTest::qWaitForWindowActive(Screen(), 2000);  // the focus checks below tell
    Pump();
    return true;
  }
  void StartReading() {
    AddChaptersBible("KjvBible.pdb", {{1, 1}, {1, 2}, {1, 3}, {1, 4}, {2, 1}});
    SetPlace(1, 1, 1);
    ASSERT_TRUE(StartShown());
    ASSERT_TRUE(View().BibleOpen);
    View().SetFocus();
    Pump();
  }
  void PressAndPump(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    Press(key, modifiers);
    Pump();
  }
  static int Verse() { return readerState.ShownVerse; }
  static VerseRef ShownRef() {
    return VerseRef(readerState.ShownBook, readerState.ShownChapter, readerState.ShownVerse);
  }
};

TEST_F(KeyboardTest, KeysReachTheViewAfterATapOrADragInTheText) {
  StartReading();
  ASSERT_EQ(DeviceFocus(), View().Widget());
  auto* edit = qobject_cast<QPlainTextEdit*>(View().TextControl().Widget());
  ASSERT_NE(edit, nullptr);
  QWidget* area = edit->viewport();
  QTest::mouseClick(Screen()->viewport(), Qt::LeftButton, {}, Shown(area, QPoint(30, 20)));
  Pump();
  EXPECT_EQ(DeviceFocus(), View().Widget()) << "the text control kept the focus";
  PressAndPump(Qt::Key_Right);
  EXPECT_EQ(Verse(), 2) << "Right moves one verse";
  PressAndPump(Qt::Key_PageDown);
  EXPECT_GT(Verse(), 2) << "Page Down pages the reader, not the control";

  // A drag still selects text for copying, and the keys stay with the view.
  QTest::mousePress(Screen()->viewport(), Qt::LeftButton, {}, Shown(area, QPoint(5, 5)));
  Pump();
  QTest::mouseMove(Screen()->viewport(), Shown(area, QPoint(60, 25)));
  QTest::mouseMove(Screen()->viewport(), Shown(area, QPoint(120, 40)));
  QTest::mouseRelease(Screen()->viewport(), Qt::LeftButton, {}, Shown(area, QPoint(120, 40)));
  Pump();
  int start = 0, end = 0;
  View().TextControl().GetSel(start, end);
  EXPECT_GT(end, start) << "no text selected by the drag";
  EXPECT_EQ(DeviceFocus(), View().Widget());
}

TEST_F(KeyboardTest, KeysReachTheViewWhenTheTextControlIsGivenTheFocus) {
  StartReading();
  // As the window coming back, Add Bookmark or a sheet closing may do.
  View().TextControl().Widget()->setFocus(Qt::ActiveWindowFocusReason);
  Pump();
  EXPECT_EQ(DeviceFocus(), View().Widget());
  PressAndPump(Qt::Key_Right);
  EXPECT_EQ(Verse(), 2);
  Command(ID_ADD_BOOKMARK);
  Pump();
  PressAndPump(Qt::Key_Right);
  EXPECT_EQ(Verse(), 3);
}

TEST_F(KeyboardTest, FunctionKeysAreNotTheLettersThatShareTheirCodes) {
  StartReading();
  const int format = readerState.Format, strongs = readerState.ShowStrongs, lex = readerState.ShowLexWindow;
  for (Qt::Key key : {Qt::Key_F3, Qt::Key_F4, Qt::Key_F7, Qt::Key_F8, Qt::Key_F9}) PressAndPump(key);
  EXPECT_FALSE(QuitPosted()) << "F9 acted as x";
  EXPECT_EQ(readerState.Format, format) << "F7 acted as v";
  EXPECT_EQ(readerState.ShowStrongs, strongs) << "F4 acted as s";
  EXPECT_EQ(readerState.ShowLexWindow, lex) << "F3 or F8 acted as r or w";
  // Also with a button of the command bar holding the focus.
  for (QWidget* button : Frame().CommandBar().Widget()->findChildren<QWidget*>()) {
    if (button->focusPolicy() & Qt::TabFocus) {
      button->setFocus(Qt::TabFocusReason);
      break;
    }
  }
  PressAndPump(Qt::Key_F9);
  EXPECT_FALSE(QuitPosted()) << "F9 quit with a button focused";
  // The letters themselves still work.
  View().SetFocus();
  Pump();
  PressAndPump(Qt::Key_V);
  EXPECT_NE(readerState.Format, format);
  PressAndPump(Qt::Key_X);
  EXPECT_TRUE(QuitPosted());
}

TEST_F(KeyboardTest, TypedCharactersAreNotNavigationKeys) {
  StartReading();
  PressAndPump(Qt::Key_ParenLeft, Qt::ShiftModifier);  // "(" is 40 (Down) as a character
  PressAndPump(Qt::Key_Apostrophe);                    // "'" is 39 (Right)
  EXPECT_EQ(Verse(), 1);
}

TEST_F(KeyboardTest, ScriptBindingsFireOnTheKeysTheyName) {
  StartReading();
  ASSERT_TRUE(ExecuteScriptLine("key F4 scroll verse 1"));
  ASSERT_TRUE(ExecuteScriptLine("key Q scroll verse 2"));
  ASSERT_TRUE(ExecuteScriptLine("key 7 scroll verse 3"));
  ASSERT_TRUE(ExecuteScriptLine("key NumPad1 scroll verse 4"));
  struct Case {
    const char* name;
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    int moves;
  };
  const Case kCases[] = {
      {"plain s is not F4", Qt::Key_S, Qt::NoModifier, 0},
      {"F4", Qt::Key_F4, Qt::NoModifier, 1},
      {"q without Shift is Q", Qt::Key_Q, Qt::NoModifier, 2},
      {"Q with Shift", Qt::Key_Q, Qt::ShiftModifier, 2},
      {"F2 is not q", Qt::Key_F2, Qt::NoModifier, 0},
      {"the digit 7", Qt::Key_7, Qt::NoModifier, 3},
      {"the pad's 1", Qt::Key_1, Qt::KeypadModifier, 4},
      {"a (NumPad1's code) is not the pad", Qt::Key_A, Qt::NoModifier, 0},
  };
  for (const Case& c : kCases) {
    GoTo(1, 1, 1);
    View().SetFocus();
    Pump();
    PressAndPump(c.key, c.modifiers);
    EXPECT_EQ(Verse(), 1 + c.moves) << c.name;
  }
}

// A first start with several Bibles and none stored opens the Bible chooser:
// the keys start in its list, the arrows choose, Return opens the Bible.
TEST_F(KeyboardTest, TheFirstStartsBibleChooserIsLeftWithTheKeys) {
  AddChaptersBible("KjvBible.pdb", {{1, 1}});
  AddChaptersBible("WebBible.pdb", {{1, 1}});
  unsigned first = 0;
  int opened = 0;
  SetModalHook([&](CWnd&) {
    ++opened;
    first = FocusId();
    Press(Qt::Key_Down);
    Press(Qt::Key_Return);
  });
  ASSERT_TRUE(StartShown());
  Pump();
  EXPECT_EQ(opened, 1);
  EXPECT_EQ(first, IDC_BIBLE_LIST) << "the keys did not start in the list of Bibles";
  EXPECT_TRUE(View().BibleOpen);
}

// The arrows walk the list of Bibles without choosing; Return chooses the
// line they reached (a tap still chooses at once).
TEST_F(KeyboardTest, TheArrowsWalkTheBiblesAndReturnChooses) {
  for (const char* name : {"AlphaBible.pdb", "BetaBible.pdb", "GammaBible.pdb"}) AddChaptersBible(name, {{1, 1}});
  int opened = 0, chosenBeforeReturn = -1;
  SetModalHook([&](CWnd& window) {
    ++opened;
    Press(Qt::Key_Down);
    Press(Qt::Key_Down);
    Press(Qt::Key_Down);
    Press(Qt::Key_Up);
    chosenBeforeReturn = dynamic_cast<CPropertySheet&>(window).GetModalResult();
    Press(Qt::Key_Return);
  });
  ASSERT_TRUE(StartShown());
  Pump();
  EXPECT_EQ(opened, 1);
  EXPECT_NE(chosenBeforeReturn, IDOK) << "an arrow closed the sheet";
  ASSERT_TRUE(View().BibleOpen);
  EXPECT_EQ(GetProfileString("Settings", "BibleName", "?"), "BetaBible");
}

// Each navigator page starts with the keys on its first control, and Tab
// goes on to its next one.
TEST_F(KeyboardTest, EveryNavigatorPageStartsOnItsFirstControl) {
  StartReading();
  struct Case {
    const char* name;
    unsigned command;
    unsigned first;  // 0: the page itself (the grid)
  };
  const Case kCases[] = {
      {"Bible", ID_BIBLE, IDC_BIBLE_LIST},
      {"Verse-", ID_VERSE_MINUS, IDC_VC_BOOKS_OT},
      {"Verse+", ID_VERSE_PLUS, 0},
      {"Bookmarks", ID_BOOKMARKS, IDC_BOOKMARK_LIST},
      {"Find", ID_FIND, IDC_FIND_TEXT},
  };
  for (const Case& c : kCases) {
    unsigned first = 1, afterTab = 1;
    bool inPage = false;
    SetModalHook([&](CWnd& window) {
      auto& sheet = dynamic_cast<CPropertySheet&>(window);
      first = FocusId();
      inPage = sheet.GetActivePage()->Widget()->isAncestorOf(DeviceFocus()) ||
               DeviceFocus() == sheet.GetActivePage()->Widget();
      Press(Qt::Key_Tab);
      afterTab = FocusId();
      Press(Qt::Key_Escape);
    });
    Command(c.command);
    Pump();
    EXPECT_TRUE(inPage) << c.name;
    EXPECT_EQ(first, c.first) << c.name;
    EXPECT_NE(afterTab, first) << c.name << ": Tab did not move";
  }
  SetModalHook([](CWnd&) {});
}

TEST_F(KeyboardTest, FindIsTypedAndStartedWithReturn) {
  AddBible("KjvBible.pdb", {{1, 1, 1, "In the beginning"}, {1, 1, 2, "And the earth"}, {1, 1, 3, "And God said light"}});
  SetPlace(1, 1, 1);
  ASSERT_TRUE(StartShown());
  SetModalHook([&](CWnd&) {
    Type("light");  // over the text the page starts with, which is selected
    Press(Qt::Key_Return);
  });
  Command(ID_FIND);
  Pump();
  SetModalHook([](CWnd&) {});
  EXPECT_EQ(std::string(readerState.FindText), "light");
  EXPECT_EQ(ShownRef(), VerseRef(1, 1, 3));
}

// On a line-format Bible the find page's List button is reached with Tab
// and pressed with Return: the hits are listed, not searched for.
TEST_F(KeyboardTest, FindPagesListButtonIsTabbedToAndPressedWithReturn) {
  AddBible("KjvBible.pdb", {{1, 1, 1, "In the beginning"}, {1, 1, 2, "And the earth"}, {1, 1, 3, "And God said light"}});
  SetPlace(1, 1, 1);
  ASSERT_TRUE(StartShown());
  bool reached = false;
  std::wstring found;
  SetModalHook([&](CWnd& window) {
    if (auto* results = dynamic_cast<CSearchListBox*>(&window)) {
      found = results->m_results.GetWindowText();
      return;
    }
    Type("the");
    for (int i = 0; i < 20 && FocusId() != IDC_FIND_LIST; ++i) Press(Qt::Key_Tab);
    reached = FocusId() == IDC_FIND_LIST;
    Press(Qt::Key_Return);
  });
  Command(ID_FIND);
  Pump();
  SetModalHook([](CWnd&) {});
  EXPECT_TRUE(reached);
  EXPECT_EQ(found, L"Found 2");
  EXPECT_EQ(ShownRef(), VerseRef(1, 1, 1)) << "the list was left: the reader stays";
}

TEST_F(KeyboardTest, TheVersePlusGridIsWalkedWithTheArrows) {
  StartReading();
  SetModalHook([&](CWnd&) {
    Press(Qt::Key_Right);   // Exodus
    Press(Qt::Key_Return);  // its chapters
    Press(Qt::Key_Return);  // chapter 1: its verses
    Press(Qt::Key_Right);
    Press(Qt::Key_Return);  // verse 2: the sheet closes
  });
  Command(ID_VERSE_PLUS);
  Pump();
  SetModalHook([](CWnd&) {});
  EXPECT_EQ(ShownRef(), VerseRef(2, 1, 2));
}

// Escape on a dropped-down list closes the list, not the sheet.
TEST_F(KeyboardTest, EscapeOnAnOpenListClosesOnlyTheList) {
  StartReading();
  bool openAfterEscape = false, listShut = false, dropped = false;
  int result = -1;
  SetModalHook([&](CWnd& window) {
    auto& sheet = dynamic_cast<CPropertySheet&>(window);
    auto* combo = dynamic_cast<CComboBox*>(sheet.GetActivePage()->GetDlgItem(IDC_FONT_SIZE));
    ASSERT_NE(combo, nullptr);
    QWidget* box = combo->Widget();
    QTest::mouseClick(Screen()->viewport(), Qt::LeftButton, {}, Shown(box, box->rect().center()));
    Soon([&] {
      dropped = combo->GetDroppedState();
      Press(Qt::Key_Escape);
      Soon([&] {
        openAfterEscape = sheet.IsModalRunning();
        listShut = !combo->GetDroppedState();
        Press(Qt::Key_Escape);
      });
    });
  });
  CPreference sheet;
  result = sheet.DoModal();
  SetModalHook([](CWnd&) {});
  EXPECT_TRUE(dropped) << "the tap opened no list";
  EXPECT_TRUE(openAfterEscape) << "Escape closed the whole sheet";
  EXPECT_TRUE(listShut);
  EXPECT_EQ(result, IDCANCEL);

  // As an X server delivers it: the open list takes the Escape and closes,
  // then the same key press (same time stamp) reaches the sheet's window.
  bool stillOpen = false, closedList = false;
  SetModalHook([&](CWnd& window) {
    auto& sheet = dynamic_cast<CPropertySheet&>(window);
    auto* combo = dynamic_cast<CComboBox*>(sheet.GetActivePage()->GetDlgItem(IDC_FONT_SIZE));
    ASSERT_NE(combo, nullptr);
    combo->ShowDropDown(true);
    auto* qcombo = qobject_cast<QComboBox*>(combo->Widget());
    ASSERT_NE(qcombo, nullptr);
    QKeyEvent toList(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    toList.setTimestamp(4242);
    QApplication::sendEvent(qcombo->view(), &toList);
    QApplication::processEvents();
    closedList = !combo->GetDroppedState();
    QKeyEvent toSheet(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    toSheet.setTimestamp(4242);
    QApplication::sendEvent(qcombo->window(), &toSheet);
    QApplication::processEvents();
    stillOpen = sheet.IsModalRunning() && sheet.GetModalResult() != IDCANCEL;
    Press(Qt::Key_Escape);
  });
  CPreference again;
  result = again.DoModal();
  SetModalHook([](CWnd&) {});
  EXPECT_TRUE(closedList);
  EXPECT_TRUE(stillOpen) << "the list's Escape went on to cancel the sheet";
  EXPECT_EQ(result, IDCANCEL);
}

// Texts the user cannot change take no paste.
TEST_F(KeyboardTest, TheInformationTextsTakeNoPaste) {
  StartReading();
  QApplication::clipboard()->setText(QStringLiteral("PASTED"));
  for (int page : {0, 1}) {
    std::wstring before, after;
    int beeps = -1;
    SetModalHook([&](CWnd& window) {
      auto& sheet = dynamic_cast<CPropertySheet&>(window);
      CWnd* text = sheet.GetActivePage()->GetDlgItem(page == 0 ? IDC_BANNER : IDC_COPYRIGHT_TEXT);
      ASSERT_NE(text, nullptr);
      text->SetFocus();
      before = text->GetWindowText();
      int beepsBefore = Beeps();
      Press(Qt::Key_V, Qt::ControlModifier);
      Press(Qt::Key_Insert, Qt::ShiftModifier);
      after = text->GetWindowText();
      beeps = Beeps() - beepsBefore;
    });
    CInfo info(page, View().GetSelectedBible());
    info.DoModal();
    SetModalHook([](CWnd&) {});
    EXPECT_EQ(after, before) << "page " << page;
    EXPECT_EQ(beeps, 0) << "page " << page << ": a paste went in and was undone";
  }
}

// A script's menu longer than the screen is drawn to fit it: its last item
// can be reached.
TEST_F(KeyboardTest, ALongScriptMenuFitsOnTheScreen) {
  StartReading();
  ASSERT_TRUE(ExecuteScriptLine("menu popup Long"));
  for (int i = 1; i <= 20; ++i) {
    std::string line = "menu title Item " + std::to_string(i) + ",scroll verse " + std::to_string(i);
    ASSERT_TRUE(ExecuteScriptLine(line.c_str())) << i;
  }
  CCeCommandBar& bar = Frame().ScriptHost().ScriptBar();
  ASSERT_EQ(bar.GetMenuEntryCount(), 2);
  ASSERT_TRUE(bar.OpenMenuFromKeyboard(1));
  QRectF menuShown, lastShown;
  Soon([&] {
    for (QWidget* w : QApplication::allWidgets()) {
      auto* menu = qobject_cast<QMenu*>(w);
      if (!menu || !menu->isVisible() || !menu->graphicsProxyWidget()) continue;
      QGraphicsProxyWidget* proxy = menu->graphicsProxyWidget();
      menuShown = proxy->sceneBoundingRect();
      lastShown = proxy->mapRectToScene(QRectF(menu->actionGeometry(menu->actions().last())));
      menu->hide();
    }
  });
  ASSERT_FALSE(menuShown.isEmpty()) << "no menu opened";
  const QRectF screen(0, 0, kScreenWidth, kScreenHeight);
  EXPECT_TRUE(screen.contains(menuShown)) << "the menu runs off the screen";
  EXPECT_TRUE(screen.contains(lastShown)) << "its last item cannot be reached";
}

// The daily-reading page gives itself the focus a moment after it opens: the
// keys then go to its list, and a day is chosen with the arrows and Return.
TEST_F(KeyboardTest, ADailyReadingIsChosenWithTheKeys) {
  ASSERT_EQ(RunTool("build-daily '" + BiblePath("DailyBible.pdb") + "'").status, 0);
  StartReading();
  unsigned focus = 0;
  SetModalHook([&](CWnd&) {
    QTest::qWait(400);  // past the page's focus timer
    focus = FocusId();
    // The list starts on its first line (the month's heading).
    Press(Qt::Key_Down);  // "Jan 1 - Genesis 1-3"
    Press(Qt::Key_Down);  // "Jan 2 - Genesis 4-6"
    Press(Qt::Key_Return);
  });
  GoTo(1, 3, 1);
  Command(ID_DAILY_READING);
  Pump();
  SetModalHook([](CWnd&) {});
  EXPECT_EQ(focus, IDC_DAILY_LIST);
  EXPECT_EQ(ShownRef(), VerseRef(1, 4, 1)) << "Jan 2 - Genesis 4-6";
}

// Ctrl+L turns the location bar into an edit holding the place shown: a typed
// reference and Return go there as any go-to does (Back returns), a name the
// parse does not know gets its "Oops..." box and the place stays, Escape gives
// the bar and the keys back.
TEST_F(KeyboardTest, CtrlLGoesToATypedReference) {
  StartReading();
  CWnd* button = Frame().LocationBar().GetDlgItem(ID_LOCATION_BUTTON);
  PressAndPump(Qt::Key_L, Qt::ControlModifier);
  ASSERT_EQ(FocusId(), IDC_LOCATION_EDIT) << "the keys are not in the location bar";
  auto* edit = qobject_cast<QLineEdit*>(DeviceFocus());
  ASSERT_NE(edit, nullptr);
  EXPECT_EQ(edit->text(), QString("Genesis 1:1"));
  EXPECT_EQ(edit->selectedText(), edit->text()) << "typing replaces the place shown";
  EXPECT_FALSE(button->IsWindowVisible());
  const int format = readerState.Format;
  Type("gen 3:2");
  EXPECT_EQ(readerState.Format, format) << "a letter typed went to the view";
  EXPECT_EQ(Verse(), 1);
  PressAndPump(Qt::Key_Return);
  EXPECT_EQ(ShownRef(), VerseRef(1, 3, 2));
  EXPECT_TRUE(button->IsWindowVisible());
  EXPECT_EQ(DeviceFocus(), View().Widget()) << "the keys did not go back to the view";
  EXPECT_NE(LocationButtonText().find(L" - Genesis 3:2"), std::wstring::npos);
  PressAndPump(Qt::Key_Left, Qt::AltModifier);
  EXPECT_EQ(ShownRef(), VerseRef(1, 1, 1)) << "Back (Alt+Left) does not return from the typed place";

  struct Case {
    const char* typed;
    VerseRef want;
  };
  const Case kCases[] = {
      {"exodus", {2, 1, 1}},      // a book name alone: its first chapter
      {"ge 4", {1, 4, 1}},        // no verse: the chapter's first
      {"gen 2 3", {1, 2, 3}},     // blanks separate as in the find page
  };
  for (const Case& c : kCases) {
    PressAndPump(Qt::Key_L, Qt::ControlModifier);
    Type(c.typed);
    PressAndPump(Qt::Key_Return);
    EXPECT_EQ(ShownRef(), c.want) << c.typed;
  }

  const size_t boxes = Boxes().size();
  PressAndPump(Qt::Key_L, Qt::ControlModifier);
  Type("xyz 2");
  PressAndPump(Qt::Key_Return);
  ASSERT_EQ(Boxes().size(), boxes + 1);
  EXPECT_EQ(Boxes().back().caption, "Oops...");
  EXPECT_EQ(Boxes().back().text, "Cannot determine the book name from xyz2");
  EXPECT_EQ(ShownRef(), VerseRef(1, 2, 3)) << "the place is kept";
  EXPECT_EQ(FocusId(), IDC_LOCATION_EDIT) << "the text stays to be corrected";
  PressAndPump(Qt::Key_Escape);
  EXPECT_EQ(ShownRef(), VerseRef(1, 2, 3));
  EXPECT_TRUE(button->IsWindowVisible());
  EXPECT_EQ(DeviceFocus(), View().Widget());
  PressAndPump(Qt::Key_V);
  EXPECT_NE(readerState.Format, format) << "the letters are the view's again";
}

// With the bar hidden by the preferences it shows while a reference is
// typed, then hides again; a tap on it still opens the verse chooser.
TEST_F(KeyboardTest, AHiddenLocationBarShowsWhileAReferenceIsTyped) {
  AddChaptersBible("KjvBible.pdb", {{1, 1}, {1, 2}, {1, 3}});
  SetPlace(1, 1, 1);
  SetSetting("LocBar", 0);
  ASSERT_TRUE(StartShown());
  CLocationBar& bar = Frame().LocationBar();
  ASSERT_FALSE(bar.IsWindowVisible());
  ASSERT_TRUE(Frame().CommandBar().ChooseMenuItem(ID_GO_TO_REFERENCE));
  Pump();
  EXPECT_TRUE(bar.IsWindowVisible());
  EXPECT_EQ(FocusId(), IDC_LOCATION_EDIT);
  PressAndPump(Qt::Key_Escape);
  EXPECT_FALSE(bar.IsWindowVisible());
  PressAndPump(Qt::Key_L, Qt::ControlModifier);
  Type("gen 3");
  PressAndPump(Qt::Key_Return);
  EXPECT_EQ(ShownRef(), VerseRef(1, 3, 1));
  EXPECT_FALSE(bar.IsWindowVisible());

  // Shown again by the preference: a tap on the bar opens the verse chooser,
  // and going elsewhere while typing gives the bar back.
  Frame().ShowLocationBar(true);
  Pump();
  int sheets = 0;
  SetModalHook([&](CWnd&) { ++sheets; });
  QWidget* button = bar.GetDlgItem(ID_LOCATION_BUTTON)->Widget();
  QTest::mouseClick(Screen()->viewport(), Qt::LeftButton, {}, Shown(button, QPoint(20, 5)));
  Pump();
  EXPECT_EQ(sheets, 1);
  PressAndPump(Qt::Key_L, Qt::ControlModifier);
  ASSERT_EQ(FocusId(), IDC_LOCATION_EDIT);
  QWidget* text = qobject_cast<QPlainTextEdit*>(View().TextControl().Widget())->viewport();
  QTest::mouseClick(Screen()->viewport(), Qt::LeftButton, {}, Shown(text, QPoint(30, 20)));
  Pump();
  EXPECT_FALSE(bar.Editing());
  EXPECT_TRUE(button->isVisible());
  SetModalHook([](CWnd&) {});
}

// The shortcuts are chords: a Ctrl chord never reaches the reader's letters
// or a script's binding on that letter, and the plain letter never fires the
// shortcut. F3 is Find Next unless the script binds it.
TEST_F(KeyboardTest, ShortcutsAreChordsApartFromLettersAndBindings) {
  StartReading();
  const int beeps = Beeps();
  PressAndPump(Qt::Key_F3);
  EXPECT_EQ(Beeps(), beeps + 1) << "F3 before any find is refused, as its greyed item";
  View().LastFindFound = true;
  PressAndPump(Qt::Key_F3);
  EXPECT_NE(std::find(sent.begin(), sent.end(), ID_FIND_NEXT), sent.end()) << "F3 is not Find Next";
  ASSERT_TRUE(ExecuteScriptLine("key L scroll verse 1"));
  ASSERT_TRUE(ExecuteScriptLine("key B scroll verse 2"));
  ASSERT_TRUE(ExecuteScriptLine("key S scroll verse 3"));
  ASSERT_TRUE(ExecuteScriptLine("key F3 scroll verse 4"));
  int sheets = 0;
  SetModalHook([&](CWnd&) { ++sheets; });
  struct Case {
    const char* name;
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    int moves;
    int sheets;
    bool editing;
  };
  const Case kCases[] = {
      {"Ctrl+L edits the place, not the binding on L", Qt::Key_L, Qt::ControlModifier, 0, 0, true},
      {"plain l is the binding", Qt::Key_L, Qt::NoModifier, 1, 0, false},
      {"Ctrl+B opens the bookmarks", Qt::Key_B, Qt::ControlModifier, 0, 1, false},
      {"plain b is the binding", Qt::Key_B, Qt::NoModifier, 2, 0, false},
      {"Ctrl+S is no s", Qt::Key_S, Qt::ControlModifier, 0, 0, false},
      {"Ctrl+F opens the find page", Qt::Key_F, Qt::ControlModifier, 0, 1, false},
      {"plain f is nothing", Qt::Key_F, Qt::NoModifier, 0, 0, false},
      {"F3 bound by the script", Qt::Key_F3, Qt::NoModifier, 4, 0, false},
  };
  for (const Case& c : kCases) {
    GoTo(1, 1, 1);
    View().SetFocus();
    Pump();
    sheets = 0;
    const int strongs = readerState.ShowStrongs;
    PressAndPump(c.key, c.modifiers);
    EXPECT_EQ(Verse(), 1 + c.moves) << c.name;
    EXPECT_EQ(sheets, c.sheets) << c.name;
    EXPECT_EQ(Frame().LocationBar().Editing(), c.editing) << c.name;
    EXPECT_EQ(readerState.ShowStrongs, strongs) << c.name;
    if (c.editing) PressAndPump(Qt::Key_Escape);
  }
  SetModalHook([](CWnd&) {});
}

// One sheet at a time holds for the shortcuts: over an open sheet they open
// nothing and do not start typing a reference.
TEST_F(KeyboardTest, ShortcutsOpenNothingOverAnOpenSheet) {
  StartReading();
  int depth = 0, deepest = 0;
  bool editing = false;
  SetModalHook([&](CWnd&) {
    deepest = std::max(deepest, ++depth);
    for (Qt::Key key : {Qt::Key_F, Qt::Key_B, Qt::Key_L, Qt::Key_D}) Press(key, Qt::ControlModifier);
    editing = editing || Frame().LocationBar().Editing();
    --depth;
  });
  PressAndPump(Qt::Key_B, Qt::ControlModifier);
  SetModalHook([](CWnd&) {});
  EXPECT_EQ(deepest, 1);
  EXPECT_FALSE(editing);
  // Sent over a sheet, as a script would, Go to Reference is refused.
  SetModalHook([&](CWnd&) { editing = Frame().OnCmdMsg(ID_GO_TO_REFERENCE, 0, nullptr) && Frame().LocationBar().Editing(); });
  Command(ID_FIND);
  Pump();
  SetModalHook([](CWnd&) {});
  EXPECT_FALSE(editing);
}

TEST_F(KeyboardTest, MenusShowTheShortcuts) {
  StartReading();
  CCeCommandBar& bar = Frame().CommandBar();
  const std::pair<unsigned, const wchar_t*> kItems[] = {
      {ID_FIND, L"Find ...\tCtrl+F"},
      {ID_FIND_NEXT, L"Find Next\tF3"},
      {ID_ADD_BOOKMARK, L"Add Bookmark\tCtrl+D"},
      {ID_BOOKMARKS, L"Bookmarks...\tCtrl+B"},
      {ID_GO_TO_REFERENCE, L"Go to Reference...\tCtrl+L"},
      {ID_BACK, L"Back\tAlt+Left"},
      {ID_EDIT_COPY, L"Copy\tCtrl+C"},
      {ID_COPY_WITH_REFERENCE, L"Copy with Reference\tCtrl+Shift+C"},
      {ID_APP_EXIT, L"Exit\tCtrl+Q"},
  };
  for (const auto& [command, text] : kItems) EXPECT_EQ(bar.GetMenuItemText(command), text) << WideToUtf8(text);
  PressAndPump(Qt::Key_Q, Qt::ControlModifier);
  EXPECT_TRUE(QuitPosted());
}
