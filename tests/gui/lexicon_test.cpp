// The lexicon window through the real view: taps on tagged words, the entry
// of a Strong's dictionary and the numbers inside it, the parse panel of a
// parsed Greek text, the drag of the panel's edge, the Greek font sheet and a
// Hebrew text that turns Greek at Matthew.
#include <QTest>
#include <QWindow>
#undef slots  // Qt's keyword; the verse window has slots of its own

#include <cstring>
#include <filesystem>
#include <string>

#include "gui_fixture.h"
#include "platform/codepage.h"
#include "platform/registry.h"
#include "reader/app/reader_state.h"
#include "reader/db/text_db.h"
#include "reader/dialogs/greek_font.h"
#include "reader/lang/lexicon.h"
#include "reader/lang/morphology.h"
#include "reader/lang/tagged_text.h"
#include "reader/res/resource_ids.h"
#include "reader/shell/drawn_display.h"
#include "tools/builder/companion_writer.h"

namespace {

const char kJohn3[] =
    "<v43.3.16>16 For<1063> God<2316> so<3779> loved<25> the world<2889>, that<5620> he gave<1325> his<846> "
    "only begotten<3439> Son<5207>.\n"
    "<v43.3.17>17 For<1063> God<2316> sent<649> not<3756> his<846> Son<5207> into<1519> the world<2889>.\n";

const char kJohn1Greek[] =
    "<v43.1.1>1 En<P-D,en> arch<N-DSF,arch> hn<V-3SIAI,eimi> o<A-NSM,o> logo\"<N-NSM,logo\">, kai<C-CK,kai> "
    "o<A-NSM,o> logo\"<N-NSM,logo\"> hn<V-3SIAI,eimi> pro\"<P-A,pro\"> ton<A-ASM,o> qeon<N-ASM,qeo\">.\n"
    "<v43.1.2>2 outo\"<O-DENSM,outo\"> hn<V-3SIAI,eimi> en<P-D,en> arch<N-DSF,arch>.\n";

// The point of a character of an edit control (its client coordinates).
bool PointOfChar(CEdit& edit, int index, CPoint* point) {
  CRect r = edit.GetClientRect();
  for (int y = 2; y < r.bottom; y += 3) {
    for (int x = 2; x < r.right; x += 2) {
      if (edit.CharFromPos(CPoint(x, y), nullptr) == index) {
        *point = CPoint(x, y);
        return true;
      }
    }
  }
  return false;
}

void Tap(CWnd& window, CPoint point) {
  SendTap(&window, point, true);
  SendTap(&window, point, false);
}

}  // namespace

class LexiconTest : public GuiTest {
 protected:
  void AddKjvLex(const std::string& fileName = "KjvLex.pdb", const char* stream = kJohn3) {
    FixtureOptions options;
    options.documentId = 12;
    AddStreamBible(fileName, stream, options);
    std::vector<DictionarySource> entries = {
        {1063, "gar", "1063  gar: for."},
        {2316, "theos", "2316  theos: a deity, especially (with G3588<3588>) the supreme Divinity; God."},
        {3588, "ho", "3588  ho: the definite article; the, this, that."},
        {3779, "houto", "3779  houto: in this way; so."},
    };
    DictionaryOptions dictionary;
    std::string pdb;
    CompanionResult result;
    ASSERT_TRUE(BuildDictionaryDatabase(entries, dictionary, &pdb, &result));
    WriteFileBytes(BiblePath("NasbGreekDict.pdb"), pdb);
  }
  void AddNotes(const char* fileName, const std::vector<NoteSource>& notes) {
    std::string pdb;
    CompanionResult result;
    ASSERT_TRUE(BuildNotesDatabase(notes, NotesOptions{}, &pdb, &result));
    WriteFileBytes(BiblePath(fileName), pdb);
  }
  void StartAt(const char* bible, int book, int chapter, int verse) {
    SetSetting("BibleName", bible);
    SetSetting("Book", book);
    SetSetting("Chapter", chapter);
    SetSetting("Verse", verse);
    ASSERT_TRUE(Start());
    ASSERT_TRUE(View().BibleOpen);
  }
  // Taps the first character of the first place of word (after `skip` more
  // of them) in the text control.
  bool TapWord(const char* word, int skip = 0) {
    const char* at = std::strstr(readerState.ChapterText, word);
    for (; at && skip > 0; --skip) at = std::strstr(at + 1, word);
    if (!at) return false;
    CPoint point;
    int index = readerState.HeaderLength + static_cast<int>(at - readerState.ChapterText);
    if (!PointOfChar(View().TextControl(), index, &point)) return false;
    Tap(View().TextControl(), point);
    return true;
  }
  std::wstring SelectedText() {
    int start = 0, end = 0;
    View().TextControl().GetSel(start, end);
    return end > start ? View().TextControl().GetWindowText().substr(start, end - start) : L"";
  }
};

TEST_F(LexiconTest, TappedWordShowsItsEntryAndANumberInsideTheEntryShowsThatOne) {
  AddKjvLex();
  SetSetting("ShowLexWindow", 1);
  StartAt("KjvLex", 43, 3, 16);
  CLexiconWindow& lex = View().Lexicon();
  ASSERT_TRUE(lex.Created());
  EXPECT_EQ(lex.Mode(), 12);
  ASSERT_TRUE(lex.Shown());
  EXPECT_TRUE(lex.EntryEdit().IsWindowVisible());
  EXPECT_FALSE(lex.ParsePanel().IsWindowVisible());
  EXPECT_EQ(lex.EntryEdit().GetWindowText(), L"Please tap a word...\r\n");

  ASSERT_TRUE(TapWord("God"));
  ASSERT_GE(lexiconState.currentTag, 0);
  EXPECT_STREQ(TagText(lexiconState.currentTag), "2316");
  EXPECT_STREQ(lexiconState.tappedWord, "God");
  std::wstring entry = lex.EntryEdit().GetWindowText();
  EXPECT_NE(entry.find(L"theos: a deity"), std::wstring::npos) << WideToUtf8(entry);
  // The word is selected 150 ms after the tap.
  ASSERT_TRUE(View().TextControl().HasTimer(1));
  View().TextControl().OnTimer(1);
  EXPECT_FALSE(View().TextControl().HasTimer(1));
  EXPECT_EQ(SelectedText().substr(0, 3), L"God");
  EXPECT_TRUE(SaveWindowImage(&Frame(), ScreenshotPath("lexicon_entry.png")));

  // A number inside the entry: its entry follows, and the text has no selection.
  size_t number = entry.find(L"G3588");
  ASSERT_NE(number, std::wstring::npos);
  CPoint point;
  ASSERT_TRUE(PointOfChar(lex.EntryEdit(), static_cast<int>(number) + 1, &point));
  Tap(lex.EntryEdit(), point);
  EXPECT_GE(lexiconState.currentTag, 0);
  EXPECT_NE(lex.EntryEdit().GetWindowText().find(L"ho: the definite article"), std::wstring::npos)
      << WideToUtf8(lex.EntryEdit().GetWindowText());
  EXPECT_EQ(SelectedText(), L"");
  EXPECT_FALSE(View().TextControl().HasTimer(1));

  // Strong's numbers on and off: the text shows them, the tags still tap.
  Key('s');
  EXPECT_NE(ControlText().find(L"God<2316>"), std::wstring::npos);
  ASSERT_TRUE(TapWord("so"));
  EXPECT_STREQ(TagText(lexiconState.currentTag), "3779");
  Command(ID_TOGGLE_STRONGS);
  EXPECT_EQ(ControlText().find(L"<2316>"), std::wstring::npos);
  EXPECT_EQ(GetProfileInt("Settings", "ShowStrongs", -1), 0);
}

// Every number of an entry opens its own entry, the last as well as the first,
// with the numbers hidden and shown.
TEST_F(LexiconTest, EachNumberInsideAnEntryOpensThatNumbersEntry) {
  FixtureOptions options;
  options.documentId = 12;
  AddStreamBible("KjvLex.pdb", kJohn3, options);
  std::vector<DictionarySource> entries = {
      {1063, "gar", "1063  gar: for."},
      {2316, "theos", "2316  theos: a deity; see G1063<1063>, G3588<3588> and G3779<3779>, then G25<25>."},
      {25, "agapao", "25  agapao: to love."},
      {3588, "ho", "3588  ho: the definite article; the, this, that."},
      {3779, "houto", "3779  houto: in this way; so."},
  };
  std::string pdb;
  CompanionResult result;
  ASSERT_TRUE(BuildDictionaryDatabase(entries, DictionaryOptions{}, &pdb, &result));
  WriteFileBytes(BiblePath("NasbGreekDict.pdb"), pdb);
  SetSetting("ShowLexWindow", 1);
  StartAt("KjvLex", 43, 3, 16);
  CLexiconWindow& lex = View().Lexicon();

  struct Case {
    const wchar_t* number;  // as the entry shows it before its tag
    const wchar_t* entry;   // what that number's entry says
  };
  const Case kCases[] = {
      {L"G1063", L"gar: for."},
      {L"G3588", L"ho: the definite article"},
      {L"G3779", L"houto: in this way"},
      {L"G25", L"agapao: to love."},
  };
  for (bool shown : {false, true}) {
    if (shown) Key('s');
    for (const Case& c : kCases) {
      ASSERT_TRUE(TapWord("God"));
      std::wstring god = lex.EntryEdit().GetWindowText();
      ASSERT_NE(god.find(L"theos: a deity"), std::wstring::npos) << WideToUtf8(god);
      size_t at = god.find(c.number);
      ASSERT_NE(at, std::wstring::npos) << WideToUtf8(c.number);
      CPoint point;
      ASSERT_TRUE(PointOfChar(lex.EntryEdit(), static_cast<int>(at) + 2, &point));
      Tap(lex.EntryEdit(), point);
      ASSERT_GE(lexiconState.currentTag, 0) << WideToUtf8(c.number);
      EXPECT_NE(lex.EntryEdit().GetWindowText().find(c.entry), std::wstring::npos)
          << WideToUtf8(c.number) << " shown " << shown << ": " << WideToUtf8(lex.EntryEdit().GetWindowText());
    }
  }
}

// A Strong's-tagged Bible (DocumentId 12) of any name reads the two
// dictionaries; a missing one is named in the panel by the file looked for.
TEST_F(LexiconTest, AStrongsBibleOfAnyNameShowsTheDictionaryEntries) {
  const std::string stream = std::string("<v1.1.1>1 In the beginning<7225> God<430> created<1254>.\n") + kJohn3;
  for (const char* name : {"MyKjv", "Bible-odd name 2"}) {
    SCOPED_TRACE(name);
    TearDown();
    SetUp();
    AddKjvLex(std::string(name) + ".pdb", stream.c_str());
    SetSetting("ShowLexWindow", 1);
    StartAt(name[0] == 'B' ? name + 6 : name, 43, 3, 16);
    CLexiconWindow& lex = View().Lexicon();
    ASSERT_TRUE(TapWord("God"));
    EXPECT_NE(lex.EntryEdit().GetWindowText().find(L"2316  theos: a deity"), std::wstring::npos)
        << WideToUtf8(lex.EntryEdit().GetWindowText());

    // Genesis asks the Hebrew dictionary: missing, it is named.
    GoTo(1, 1, 1);
    ASSERT_TRUE(TapWord("God"));
    EXPECT_EQ(lex.EntryEdit().GetWindowText(),
              L"Cannot find: (E1000) \n (e0012) \\My Documents\\Bible\\NasbHebrewDict.pdb   ");
    std::vector<DictionarySource> hebrew = {{430, "elohiym", "430  elohiym: gods; God."}};
    std::string pdb;
    CompanionResult result;
    ASSERT_TRUE(BuildDictionaryDatabase(hebrew, DictionaryOptions{}, &pdb, &result));
    WriteFileBytes(BiblePath("NasbHebrewDict.pdb"), pdb);
    ASSERT_TRUE(TapWord("God"));
    EXPECT_NE(lex.EntryEdit().GetWindowText().find(L"430  elohiym: gods"), std::wstring::npos)
        << WideToUtf8(lex.EntryEdit().GetWindowText());
  }
}

// A Bible of any name with its notes beside it ("NAME_Notes", as the importer
// writes them): its note marks are asterisks, and a tap on one shows that
// note of that verse in the lower panel; "<ncc>" marks a commentary's entry,
// note "c" of its verse.
TEST_F(LexiconTest, NoteMarksOfABibleOfAnyNameOpenItsNotes) {
  FixtureOptions options;
  options.documentId = 12;
  AddStreamBible("MyWeb.pdb",
                 "<v40.5.2>2 And he opened his mouth, and taught them, saying,<ncc>\n"
                 "<v40.5.3>3 Blessed<nf1> are the poor in spirit<nx2>: for theirs is the kingdom of heaven.\n"
                 "<v40.5.4>4 Blessed are they that mourn<nf1>: for they shall be comforted.\n",
                 options);
  std::vector<NoteSource> notes = {{"40.5.2.c", "MHCC on Mt 5:2-3: Christ taught them.", ""},
                                   {"40.5.3.1", "Or, Happy.", ""},
                                   {"40.5.3.2", "Isa 57:15", ""},
                                   {"40.5.4.1", "Isa 61:2-3", ""}};
  AddNotes("MyWeb_Notes.pdb", notes);
  SetSetting("ShowLexWindow", 1);
  StartAt("MyWeb", 40, 5, 2);
  EXPECT_NE(std::strstr(readerState.ChapterText, "Blessed*  are the poor in spirit* : for"), nullptr)
      << readerState.ChapterText;
  CLexiconWindow& lex = View().Lexicon();
  ASSERT_TRUE(lex.EntryEdit().IsWindowVisible());
  const struct {
    int mark;
    const wchar_t* note;
  } kTaps[] = {{2, L"Isa 57:15 (Mt 5:3 note 2) "},
               {1, L"Or, Happy. (Mt 5:3 note 1) "},
               {0, L"MHCC on Mt 5:2-3: Christ taught them. (Mt 5:2 note c) "},
               {3, L"Isa 61:2-3 (Mt 5:4 note 1) "}};
  for (const auto& tap : kTaps) {
    ASSERT_TRUE(TapWord("*", tap.mark)) << tap.mark;
    EXPECT_EQ(lex.EntryEdit().GetWindowText(), tap.note) << tap.mark;
  }
  EXPECT_TRUE(Boxes().empty());
}

// A Strong's Bible with notes of its own (an import keeps both): a word's
// number opens its dictionary entry, a note mark or a commentary mark its note.
TEST_F(LexiconTest, AStrongsBibleWithNotesOpensNumbersAndNotesAlike) {
  AddKjvLex("MyKjv.pdb",
            "<v43.3.16>16 For<1063> God<2316> so<3779> loved<25> the world<2889>.<nf1><ncc>\n"
            "<v43.3.17>17 For<1063> God<2316> sent<649> not<3756> his<846> Son<5207><nx2>.\n");
  std::vector<NoteSource> notes = {{"43.3.16.1", "Or, in this manner.", ""},
                                   {"43.3.16.c", "MHCC on Jn 3:16: God's love.", ""},
                                   {"43.3.17.2", "1 Jn 4:9", ""}};
  AddNotes("MyKjv_Notes.pdb", notes);
  SetSetting("ShowLexWindow", 1);
  StartAt("MyKjv", 43, 3, 16);
  CLexiconWindow& lex = View().Lexicon();
  ASSERT_TRUE(lex.EntryEdit().IsWindowVisible());
  const struct {
    const char* word;
    int skip;
    const wchar_t* shown;
  } kTaps[] = {{"God", 0, L"2316  theos: a deity"},
               {"*", 0, L"Or, in this manner. (Jn 3:16 note 1) "},
               {"so", 0, L"3779  houto: in this way; so."},
               {"*", 1, L"MHCC on Jn 3:16: God's love. (Jn 3:16 note c) "},
               {"*", 2, L"1 Jn 4:9 (Jn 3:17 note 2) "},
               {"God", 1, L"2316  theos: a deity"}};
  for (const auto& tap : kTaps) {
    SCOPED_TRACE(std::string(tap.word) + " " + std::to_string(tap.skip));
    ASSERT_TRUE(TapWord(tap.word, tap.skip)) << readerState.ChapterText;
    EXPECT_NE(lex.EntryEdit().GetWindowText().find(tap.shown), std::wstring::npos)
        << WideToUtf8(lex.EntryEdit().GetWindowText()) << "\n" << readerState.ChapterText;
  }
  EXPECT_TRUE(Boxes().empty());
}

TEST_F(LexiconTest, NumbersTheDictionaryLacksShowTheLookupsOwnWords) {
  AddKjvLex();
  SetSetting("ShowLexWindow", 1);
  StartAt("KjvLex", 43, 3, 16);
  ASSERT_TRUE(TapWord("God"));
  std::wstring god = View().Lexicon().EntryEdit().GetWindowText();
  for (const char* word : {"sent", "world"}) {  // 649 and 2889: not in the dictionary
    ASSERT_TRUE(TapWord(word)) << word;
    std::wstring entry = View().Lexicon().EntryEdit().GetWindowText();
    EXPECT_NE(entry, god) << word;
    EXPECT_FALSE(entry.empty()) << word;
  }
  EXPECT_TRUE(Boxes().empty()) << "a lookup never shows a box";
}

TEST_F(LexiconTest, DictionaryBrowseShowsTheFirstEntry) {
  AddKjvLex();
  SetSetting("ShowLexWindow", 1);
  StartAt("KjvLex", 43, 3, 16);
  Key('k');
  ASSERT_TRUE(View().DictionaryBrowse());
  ASSERT_TRUE(TapWord("loved"));
  // The dictionary has no entry 1: the lookup's own words show, never a box.
  EXPECT_NE(View().Lexicon().EntryEdit().GetWindowText(), L"Please tap a word...\r\n");
  EXPECT_TRUE(Boxes().empty());
}

TEST_F(LexiconTest, TapsThePanelDoesNotTake) {
  // An untagged Bible has no panel: the tap is the view's.
  AddChaptersBible("KjvBible.pdb", {{43, 3}});
  SetSetting("ShowLexWindow", 1);
  StartAt("KjvBible", 43, 3, 16);
  EXPECT_FALSE(View().Lexicon().Shown());
  EXPECT_EQ(View().TapText(CPoint(20, 10), nullptr, nullptr), 0);
  Command(ID_PARSING_WINDOW);
  EXPECT_EQ(Beeps(), 0) << "the switch is on, so the command may turn it off";
  EXPECT_EQ(readerState.ShowLexWindow, 0);
  Command(ID_PARSING_WINDOW);
  EXPECT_EQ(Beeps(), 1) << "nothing to show on an untagged Bible";
  EXPECT_EQ(readerState.ShowLexWindow, 0);
}

TEST_F(LexiconTest, SwitchedOffPanelLeavesTapsToTheView) {
  AddKjvLex();
  SetSetting("ShowLexWindow", 0);
  StartAt("KjvLex", 43, 3, 16);
  EXPECT_FALSE(View().Lexicon().Shown());
  ASSERT_TRUE(TapWord("God"));
  EXPECT_EQ(lexiconState.currentTag, -1);
  EXPECT_FALSE(View().TextControl().HasTimer(1));
  Key('w');
  EXPECT_TRUE(View().Lexicon().Shown());
  EXPECT_EQ(GetProfileInt("Settings", "ShowLexWindow", -1), 1);
  Command(ID_PARSING_WINDOW);
  EXPECT_FALSE(View().Lexicon().Shown());
  Key(134);  // the action key
  EXPECT_TRUE(View().Lexicon().Shown());
}

TEST_F(LexiconTest, DraggingTheTopEdgeMovesThePanel) {
  AddKjvLex();
  SetSetting("ShowLexWindow", 1);
  StartAt("KjvLex", 43, 3, 16);
  CLexiconWindow& lex = View().Lexicon();
  int top = lex.Top();
  ASSERT_GT(top, 40);
  EXPECT_EQ(lex.EntryEdit().GetWindowRect().top, top);
  SendTap(&View().TextControl(), CPoint(60, top - 3), true);
  EXPECT_TRUE(lex.Dragging()) << "a press within 5 pixels of the edge";
  EXPECT_EQ(lexiconState.currentTag, -1);
  SendTap(&View().TextControl(), CPoint(60, top - 23), false);
  EXPECT_FALSE(lex.Dragging());
  EXPECT_EQ(lex.Top(), top - 20);
  EXPECT_EQ(lex.EntryEdit().GetWindowRect().top, top - 20);
  EXPECT_EQ(lex.EntryEdit().GetWindowRect().bottom, View().TextControl().GetClientRect().bottom);

  // A press on the panel just below its edge drags too; the edge stays in reach.
  SendTap(&lex.EntryEdit(), CPoint(60, 2), true);
  EXPECT_TRUE(lex.Dragging());
  SendTap(&lex.EntryEdit(), CPoint(60, -1000), false);
  EXPECT_GE(lex.Top(), 0);
  EXPECT_LT(lex.Top(), top - 20);
}

TEST_F(LexiconTest, ParsePanelShowsTheParseOfAVerbAndANoun) {
  FixtureOptions options;
  options.documentId = 16;
  AddStreamBible("GRAMCORD_John.pdb", kJohn1Greek, options);
  SetSetting("ShowLexWindow", 1);
  StartAt("GRAMCORD_John", 43, 1, 1);
  CLexiconWindow& lex = View().Lexicon();
  EXPECT_EQ(lex.Mode(), 16);
  ASSERT_TRUE(lex.Shown());
  EXPECT_TRUE(lex.ParsePanel().IsWindowVisible());
  EXPECT_EQ(View().ScriptKindApplied(), 2) << "shown through the internal mapping";

  struct Case {
    const char* word;
    const char* tag;
    const char* line1;
    const char* line2;
  };
  const Case kCases[] = {
      {"hn", "V-3SIAI,eimi", "verb:  third, singular, imperfect, active,", "     indicative    <V-3SIAI>"},
      {"arch", "N-DSF,arch", "noun:  feminine, singular, dative", "    <N-DSF>"},
  };
  for (const Case& c : kCases) {
    ASSERT_TRUE(TapWord(c.word)) << c.word;
    int tag = lexiconState.currentTag;
    ASSERT_GE(tag, 0) << c.word;
    EXPECT_STREQ(TagText(tag), c.tag);
    EXPECT_STREQ(lexiconState.tappedWord, c.word);
    EXPECT_EQ(MorphDescriptionLine1(tag, 45), c.line1);
    EXPECT_EQ(MorphDescriptionLine2(tag, 45), c.line2);
  }
  EXPECT_TRUE(SaveWindowImage(&Frame(), ScreenshotPath("lexicon_parse.png")));

  // With the tags shown the text is plain (kind 1) and shows them.
  Key('p');
  EXPECT_EQ(View().ScriptKindApplied(), 1);
  EXPECT_NE(ControlText().find(L"hn<V-3SIAI,eimi>"), std::wstring::npos);
}

TEST_F(LexiconTest, GreekFontSheetClampsItsSettingsAndChoosesTheFont) {
  FixtureOptions options;
  options.documentId = 16;
  AddStreamBible("GRAMCORD_John.pdb", kJohn1Greek, options);
  SetSetting("GreekFontIdx", 7);
  SetSetting("GreekFontHt", 60);
  StartAt("GRAMCORD_John", 43, 1, 1);
  EXPECT_EQ(readerState.GreekFontSize, 40);
  EXPECT_EQ(readerState.GreekFontType, 4) << "7 is read as Other";
  EXPECT_EQ(View().ScriptKindApplied(), 3);

  bool shown = false;
  SetModalHook([&](CWnd& window) {
    auto& sheet = dynamic_cast<CPropertySheet&>(window);
    CWnd* page = sheet.GetActivePage();
    shown = true;
    EXPECT_EQ(static_cast<CButton*>(page->GetDlgItem(IDC_GREEK_FONT_OTHER))->GetCheck(), 1);
    EXPECT_EQ(page->GetDlgItem(IDC_GREEK_FONT_SIZE)->GetWindowText(), L"40");
    EXPECT_EQ(page->GetDlgItem(IDC_CAPTION)->GetWindowText(), L"Bible Greek Font Preferences");
    EXPECT_EQ(page->GetDlgItem(IDC_GREEK_FONT_NOTE)->GetWindowText(), L"Greek Fonts must be in the /Windows/Font folder");
    EXPECT_TRUE(SaveWindowImage(&window, ScreenshotPath("greek_font_sheet.png")));
    static_cast<CButton*>(page->GetDlgItem(IDC_GREEK_FONT_INTERNAL))->Click();
    page->GetDlgItem(IDC_GREEK_FONT_SIZE)->SetWindowText(L"20");
    sheet.PressButton(IDOK);
  });
  Command(ID_GREEK_FONT);
  ASSERT_TRUE(shown);
  EXPECT_EQ(GetProfileInt("Settings", "GreekFontIdx", -1), 3);
  EXPECT_EQ(GetProfileInt("Settings", "GreekFontHt", -1), 20);
  EXPECT_EQ(readerState.GreekCe20, 1);
  EXPECT_EQ(readerState.GreekFontSize, 20);
  EXPECT_EQ(View().ScriptKindApplied(), 2);
  EXPECT_NE(ControlText().find(L"\u03B7\u03BD"), std::wstring::npos) << "hn shown as Greek";

  // Values out of range below: the page opens with the first choice and 8.
  WriteProfileInt("Settings", "GreekFontIdx", -5);
  WriteProfileInt("Settings", "GreekFontHt", 2);
  CEditGreekDisplay page;
  EXPECT_EQ(page.m_choice, 0);
  EXPECT_EQ(page.m_height, 8);
}

TEST_F(LexiconTest, GreekFontSheetIsOnlyForGreek) {
  AddKjvLex();
  StartAt("KjvLex", 43, 3, 16);
  bool shown = false;
  SetModalHook([&](CWnd&) { shown = true; });
  Command(ID_GREEK_FONT);
  EXPECT_FALSE(shown);
  EXPECT_EQ(Beeps(), 1);
}

TEST_F(LexiconTest, DamagedFontFilesAreSkipped) {
  std::string fonts = dir_->path() + "/Windows/Fonts";
  std::filesystem::create_directories(fonts);
  WriteFileBytes(fonts + "/Mounce.ttf", "not a font at all");
  WriteFileBytes(fonts + "/Mounce.fnt", std::string(64, '\0'));
  WriteFileBytes(fonts + "/Broken.otf", "OTTO\x00\x05");
  std::wstring note;
  EXPECT_EQ(GreekFontRegister(L"Mounce", &note), 0);
  EXPECT_NE(note.find(L"Mounce.ttf"), std::wstring::npos);
  EXPECT_EQ(GreekFontRegister(L"Broken", &note), 0);
  EXPECT_EQ(GreekFontRegister(L"..\\registry", &note), 0) << "a face is never a path";
  EXPECT_EQ(RegisterDeviceFonts(), 0);
}

TEST_F(LexiconTest, HebrewTextTurnsGreekAtMatthew) {
  const char* stream =
      "<v1.1.1>1 BR)$YT BR) )LHYM )T H$MYM W)T H)RC:\n"
      "<v1.1.2>2 WH)RC HYTH THW WBHW:\n"
      "<v40.1.1>1 bibloc genesewc Ihsou Cristou\n"
      "<v40.1.2>2 Abraam egennhsen ton Isaak\n";
  FixtureOptions options;
  options.documentId = 22;
  AddStreamBible("HebrewGreek.pdb", stream, options);
  StartAt("HebrewGreek", 1, 1, 1);
  EXPECT_EQ(View().ScriptKindApplied(), 4);
  EXPECT_TRUE(View().DrawnPathShown());
  // The slots after the last verse paint nothing: no empty boxes.
  for (const PlacedWord& word : DrawnDisplay.placedWords) {
    EXPECT_NE(word.text.find_first_not_of(L' '), std::wstring::npos) << "a box of blanks at " << word.x;
  }
  EXPECT_TRUE(SaveWindowImage(&Frame(), ScreenshotPath("hebrew_chapter.png")));
  GoTo(40, 1, 1);
  EXPECT_EQ(View().ScriptKindApplied(), 2);
  EXPECT_FALSE(View().DrawnPathShown());
  EXPECT_TRUE(View().TextControl().IsWindowVisible());
  EXPECT_NE(ControlText().find(L"\u03B2\u03B9\u03B2\u03BB\u03BF"), std::wstring::npos) << "bibloc as Greek";
}

// A tap on the second pane works in the second Bible: its tags and its
// dictionary, while the open Bible stays as it was.
TEST_F(LexiconTest, ATapInTheSecondPaneShowsTheSecondBiblesEntry) {
  AddKjvLex();
  AddChaptersBible("RvBible.pdb", {{43, 3}});
  SetSetting("SecondPane", 1);
  SetSetting("SecondBible", "KjvLex");
  StartAt("RvBible", 43, 3, 16);
  ASSERT_TRUE(View().SecondControl().IsWindowVisible());
  // The panel can be shown: the second Bible has words to tap.
  QTest::keyClick(Frame().Widget()->windowHandle(), Qt::Key_W);
  EXPECT_EQ(readerState.ShowLexWindow, 1);
  EXPECT_EQ(documentId, 1);
  const std::wstring second = View().SecondControl().GetWindowText();
  size_t god = second.find(L"God");
  ASSERT_NE(god, std::wstring::npos) << WideToUtf8(second);
  CPoint point;
  ASSERT_TRUE(PointOfChar(View().SecondControl(), static_cast<int>(god), &point));
  Tap(View().SecondControl(), point);
  EXPECT_EQ(View().ActivePane(), 1);
  CLexiconWindow& lex = View().Lexicon();
  EXPECT_EQ(lex.Mode(), 12);
  std::wstring entry = lex.EntryEdit().GetWindowText();
  EXPECT_NE(entry.find(L"theos: a deity"), std::wstring::npos) << WideToUtf8(entry);
  // The word is selected in the pane it was tapped in.
  ASSERT_TRUE(View().SecondControl().HasTimer(1));
  View().SecondControl().OnTimer(1);
  int start = 0, end = 0;
  View().SecondControl().GetSel(start, end);
  EXPECT_EQ(second.substr(static_cast<size_t>(start), 3), L"God");
  // The open Bible's state is its own.
  EXPECT_EQ(documentId, 1);
  EXPECT_NE(std::string(currentDbName).find("RvBible"), std::string::npos);
  EXPECT_EQ(std::string(readerState.ChapterText).rfind("16 Verse 43.3.16", 0), 0u);
}

// The panel shows in the pane whose word was tapped, in each layout: beside
// the text on a wide desktop window, under it on a tall one and on the
// handheld's screen; a tap in the first pane brings it back there.
TEST_F(LexiconTest, ThePanelShowsInThePaneTapped) {
  struct Layout {
    const char* name;
    int width, height;  // 0: the handheld's screen
  };
  const Layout kLayouts[] = {{"side by side", 1200, 700}, {"stacked", 700, 1000}, {"handheld", 0, 0}};
  for (const Layout& layout : kLayouts) {
    SCOPED_TRACE(layout.name);
    TearDown();
    SetUp();
    AddKjvLex();
    AddKjvLex("KjvStrongs.pdb");
    SetSetting("SecondPane", 1);
    SetSetting("SecondBible", "KjvStrongs");
    SetSetting("ShowLexWindow", 1);
    SetSetting("BibleName", "KjvLex");
    SetPlace(43, 3, 16);
    ASSERT_TRUE(layout.width ? StartInWindow(layout.width, layout.height) : Start());
    CEdit& second = View().SecondControl();
    ASSERT_TRUE(second.IsWindowVisible());
    const std::wstring text = second.GetWindowText();
    const size_t god = text.find(L"God");
    ASSERT_NE(god, std::wstring::npos);
    CPoint point;
    ASSERT_TRUE(PointOfChar(second, static_cast<int>(god), &point));
    Tap(second, point);
    CLexiconWindow& lex = View().Lexicon();
    ASSERT_TRUE(lex.Shown());
    EXPECT_EQ(lex.EntryEdit().GetParent(), &second);
    EXPECT_TRUE(lex.EntryEdit().IsWindowVisible());
    const CRect panel = lex.EntryEdit().GetWindowRect(), pane = second.GetClientRect();
    EXPECT_GE(panel.top, 0);
    EXPECT_LE(panel.bottom, pane.bottom);
    EXPECT_LE(panel.right, pane.right);
    EXPECT_GT(panel.Height(), 10);
    EXPECT_NE(lex.EntryEdit().GetWindowText().find(L"theos: a deity"), std::wstring::npos);
    EXPECT_TRUE(SaveWindowImage(&Frame(), ScreenshotPath("lexicon_second_pane_" + std::to_string(layout.width) + ".png")));

    ASSERT_TRUE(TapWord("God"));
    EXPECT_EQ(View().ActivePane(), 0);
    EXPECT_EQ(lex.EntryEdit().GetParent(), &View().TextControl());
    EXPECT_TRUE(lex.EntryEdit().IsWindowVisible());
  }
}

// On the drawn page (a Hebrew text beside a Strong's Bible) a tap on a word
// of the second pane looks it up in the second Bible, and the panel shows
// over that pane.
TEST_F(LexiconTest, ATapOnTheDrawnPagesSecondPaneShowsTheSecondBiblesEntry) {
  FixtureOptions hebrew;
  hebrew.documentId = 22;
  AddStreamBible("HebrewSample.pdb", "<v1.1.1>1 bere'shit bara' 'elohim\n<v1.1.2>2 veha'arets hayetah tohu\n", hebrew);
  FixtureOptions strongs;
  strongs.documentId = 12;
  AddStreamBible("KjvStrongs.pdb",
                 "<v1.1.1>1 In the beginning<7225> God<430> created<1254> the heaven.\n"
                 "<v1.1.2>2 And the earth<776> was without form.\n",
                 strongs);
  std::vector<DictionarySource> entries = {
      {430, "elohim", "430  elohim: gods, the supreme God."},
      {7225, "reshiyth", "7225  reshiyth: the first, beginning."},
  };
  std::string pdb;
  CompanionResult result;
  ASSERT_TRUE(BuildDictionaryDatabase(entries, DictionaryOptions{}, &pdb, &result));
  WriteFileBytes(BiblePath("NasbHebrewDict.pdb"), pdb);
  SetSetting("SecondPane", 1);
  SetSetting("SecondBible", "KjvStrongs");
  SetSetting("ShowLexWindow", 1);
  SetSetting("BibleName", "HebrewSample");
  SetPlace(1, 1, 1);
  ASSERT_TRUE(StartInWindow(1200, 700));
  ASSERT_TRUE(View().DrawnPathShown());
  const DrawnRegion& second = DrawnDisplay.regions[2];
  ASSERT_TRUE(second.enabled);
  const PlacedWord* god = nullptr;
  for (const PlacedWord& w : second.words) {
    if (w.text.rfind(L"God", 0) == 0) god = &w;
  }
  ASSERT_NE(god, nullptr) << second.text;
  Tap(View(), CPoint(god->x + 3, god->y + god->height / 2));
  EXPECT_EQ(View().ActivePane(), 1);
  CLexiconWindow& lex = View().Lexicon();
  EXPECT_NE(lex.EntryEdit().GetWindowText().find(L"elohim: gods"), std::wstring::npos)
      << WideToUtf8(lex.EntryEdit().GetWindowText());
  EXPECT_TRUE(lex.EntryEdit().IsWindowVisible());
  const CRect panel = lex.EntryEdit().GetWindowRect();
  EXPECT_GE(panel.left, second.left) << "over the second pane";
  EXPECT_LE(panel.right, second.left + second.width);
  EXPECT_EQ(documentId, 22) << "the open Bible's state is its own";
  EXPECT_TRUE(SaveWindowImage(&Frame(), ScreenshotPath("lexicon_drawn_second_pane.png")));

  // A tap beside every word looks nothing up.
  Tap(View(), CPoint(second.left + 2, second.top + second.height - 3));
  EXPECT_EQ(lexiconState.currentTag, -1);
}
