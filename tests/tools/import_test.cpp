// The importer: OSIS fragments of SWORD exports to plain verse text, the
// mod2imp export with SWORD's book names, verse-per-line sources, and the book
// name table. The fragments are taken from the Debian KJV, WEB and RV 1909.
#include <gtest/gtest.h>

#include <iterator>
#include <string>
#include <vector>

#include "tools/builder/book_names.h"
#include "tools/builder/osis_text.h"
#include "tools/builder/source_import.h"

namespace {

TEST(OsisFragment, ConvertsToPlainText) {
  struct Case {
    const char* name;
    const char* fragment;
    const char* want;
    // False marks rows whose tags don't balance, such as a closing q with no opening one. Even
    // then the expected text is the cleaned verse, so bad markup may change the flag but must not
    // cost any words.
    bool wellFormed;
  };
  // The blank rules pull against each other, so rows come in opposing sets. A note between "born"
  // and "Son" must become a blank, while one after the final full stop adds nothing and the blank
  // before "?" disappears. Added "le" joins the verb before it as "díjole" but is set off from
  // "Dios", whereas added "quisieres que" gets a blank on both sides. Neither always joining nor
  // always spacing passes.
  const Case kCases[] = {
      {"words keep their text, lemmas go",
       "In the <w lemma=\"strong:H7225\">beginning</w> <w lemma=\"strong:H0430\">God</w> created.",
       "In the beginning God created.", true},
      {"note between two words leaves a blank",
       "<q marker=\"\" who=\"Jesus\">his <w lemma=\"strong:G3439\">only</w> born</q><note placement=\"foot\">"
       "<reference type=\"annotateRef\">3:16 </reference>The phrase \xE2\x80\x9Conly born\xE2\x80\x9D is from the "
       "Greek.</note><q marker=\"\" who=\"Jesus\"><w lemma=\"strong:G5207\">Son</w>, that</q>",
       "his only born Son, that", true},
      {"note after a full stop adds nothing",
       "the darkness.<note placement=\"foot\"><reference>1.4 </reference>Heb. between</note>",
       "the darkness.", true},
      {"blank before a note does not stay before the question mark",
       "for two assaria coins</q> <note placement=\"foot\">An assarion was a coin.</note>? Not one",
       "for two assaria coins? Not one", false},
      {"added words are kept", "darkness <transChange type=\"added\">was</transChange> upon the deep",
       "darkness was upon the deep", true},
      {"added enclitic stays on its verb, the next word is set off",
       "<w lemma=\"strong:H0559\">y d\xC3\xADjo</w><transChange type=\"added\">le</transChange><w "
       "lemma=\"strong:H0430\">Dios</w>: Pide",
       "y d\xC3\xADjole Dios: Pide", true},
      {"added words between words get blanks",
       "<w lemma=\"x\">lo que</w><transChange type=\"added\">quisieres que</transChange><w lemma=\"y\">yo te "
       "d\xC3\xA9</w>.",
       "lo que quisieres que yo te d\xC3\xA9.", true},
      {"divine name keeps its text", "I am the <divineName><w lemma=\"strong:H3068\">LORD</w></divineName>:",
       "I am the LORD:", true},
      {"milestones, chapters and paragraph markers go",
       "<div type=\"x-milestone\" subType=\"x-preverse\" sID=\"pv1\"/><div sID=\"gen4\" type=\"x-p\"/> <div "
       "type=\"x-milestone\" subType=\"x-preverse\" eID=\"pv1\"/>And God said  <chapter eID=\"Gen.1\"/>",
       "And God said", true},
      {"poetry lines are separate words",
       "<l level=\"1\" sID=\"a\"/>The stone<l eID=\"a\" level=\"1\"/><l level=\"2\" sID=\"b\"/>has become",
       "The stone has become", true},
      {"psalm title is scripture",
       "<title canonical=\"true\" type=\"psalm\">A <w lemma=\"strong:H4210\">Psalm</w> of David.</title> <lg "
       "sID=\"g1\"/>LORD, how",
       "A Psalm of David. LORD, how", true},
      {"other headings go",
       "<title><foreign>\xD7\x90 ALEPH.</foreign></title> <lg sID=\"g\"/>Blessed <speaker>Beloved</speaker>are",
       "Blessed are", true},
      {"entities", "bread &amp; wine &#233;", "bread & wine \xC3\xA9", true},
      {"empty verse", "<div type=\"x-milestone\" subType=\"x-preverse\" sID=\"pv9\"/>", "", true},
      {"stray USFM codes (not well-formed)",
       "but by my name \\nd <w lemma=\"strong:H3068\">JEHOVAH</w></divineName> was I not known",
       "but by my name JEHOVAH was I not known", false},
      {"malformed note is still dropped",
       "the <divineName>LORD</divineName>:<note placement=\"foot\">the <divineName>LORD\\+nd*: or, "
       "<seg><divineName>JEHOVAH</divineName></seg></note>",
       "the LORD:", false},
      {"glossary after the end of the book goes",
       "saints. Amen. <chapter eID=\"Rev.22\"/><div canonical=\"true\" eID=\"g1\" osisID=\"Rev\" type=\"book\"/> "
       "<div sID=\"g2\" type=\"glossary\"/> <list><item>Abba is a word.</item></list>",
       "saints. Amen.", true},
  };
  for (const auto& c : kCases) {
    // Without a second argument notes are left out altogether, so no expected text here holds a
    // note mark.
    OsisConversion r = ConvertOsisFragment(c.fragment);
    EXPECT_EQ(r.text, c.want) << c.name;
    EXPECT_EQ(r.wellFormed, c.wellFormed) << c.name;
  }
}

TEST(OsisFragment, CountsWhatItLeavesOutOrRepairs) {
  // The first note is followed by a blank already, so removing it is enough. The second stands
  // directly between "b" and "c", which would run together as "bc", so a blank is put in. That
  // gives two dropped notes but one inserted blank.
  OsisConversion notes = ConvertOsisFragment("a<note>x</note> b<note>y</note>c");
  EXPECT_EQ(notes.notesDropped, 2);
  EXPECT_EQ(notes.blanksInserted, 1);
  EXPECT_EQ(notes.text, "a b c");

  // The opening and the closing code count separately, hence 2. The blanks on either side of the
  // opening code must end up as one, giving "the LORD" with a single blank.
  OsisConversion usfm = ConvertOsisFragment("the \\nd LORD\\+nd* hath");
  EXPECT_EQ(usfm.usfmCodes, 2);
  EXPECT_EQ(usfm.text, "the LORD hath");

  // The fragment breaks off inside a tag. The leftover "<d" must not reach the text, and the cut
  // has its own flag besides wellFormed, so a caller can tell it from tags that merely don't
  // balance.
  OsisConversion truncated = ConvertOsisFragment("<w>word</w> text. <div eID=\"x\"/><d");
  EXPECT_FALSE(truncated.wellFormed);
  EXPECT_TRUE(truncated.truncatedTag);
  EXPECT_EQ(truncated.text, "word text.");

  // The closing book div marks the end of scripture, and words after it set the flag. The next
  // check has just a blank after the same div, which is no loss and must leave the flag unset.
  OsisConversion glossary = ConvertOsisFragment("Amen.<div eID=\"b\" type=\"book\"/>Glossary");
  EXPECT_TRUE(glossary.nonScriptureDropped);
  EXPECT_FALSE(ConvertOsisFragment("Amen.<div eID=\"b\" type=\"book\"/> ").nonScriptureDropped);

  // This title lacks canonical="true", so it counts as a heading and goes. The psalm title in the
  // table above carries that attribute and stays in the verse.
  OsisConversion headings = ConvertOsisFragment("<title type=\"main\">Genesis</title>In the");
  EXPECT_EQ(headings.headingsDropped, 1);
}

// Kept notes leave a mark right after the word they follow, well-formed or
// not; a note with no words, or one the fragment's end cuts off, is dropped.
TEST(OsisFragment, KeptNotesLeaveMarksWhereTheyStood) {
  struct Case {
    const char* name;
    const char* fragment;
    // A std::string rather than a literal, because the expected text is joined at run time from
    // words and mark characters.
    std::string text;
    std::vector<std::string> notes;
    // Runs parallel to notes: entry i says whether note i is a cross-reference. The loop below
    // takes its bound from notes, so a row must give both lists the same length.
    std::vector<bool> crossReferences;
    int dropped;
  };
  // One-character strings, so the marks can be joined to literals with +. Adding a bare char to a
  // literal would do pointer arithmetic instead.
  const std::string f(1, kNoteMark), x(1, kCrossReferenceMark);
  // A blank before a kept note goes, so the mark sits right after "coins", but a blank after the
  // note stays, as in the "world" row. In the last row the literal is split after \x01 because "b"
  // is a hex digit and would otherwise become part of the escape.
  const Case kCases[] = {
      {"footnote before a comma", "without form<note type=\"study\">Or, a <hi>waste</hi></note>, and void.",
       "without form" + f + ", and void.", {"Or, a waste"}, {false}, 0},
      {"blank before the note belongs to it", "two coins</q> <note>An assarion.</note>? Not one",
       "two coins" + f + "? Not one", {"An assarion."}, {false}, 0},
      {"cross-reference then text", "world<note type=\"crossReference\"><reference>Rom 5:8</reference></note> that",
       "world" + x + " that", {"Rom 5:8"}, {true}, 0},
      {"empty note", "a<note> </note> b", "a b", {}, {}, 1},
      {"not well-formed", "a <i>b<note type=\"crossReference\">Gen\n 1:1</note> c",
       "a b" + x + " c", {"Gen 1:1"}, {true}, 0},
      {"cut off by the end", "a <i>b<note>never ends", "a b", {}, {}, 1},
      {"marks in the source are no marks", "a\x01" "b", "ab", {}, {}, 0},
  };
  for (const Case& c : kCases) {
    OsisConversion r = ConvertOsisFragment(c.fragment, true);
    EXPECT_EQ(r.text, c.text) << c.name;
    // ASSERT rather than EXPECT, since the loop below indexes r.notes by the expected count and
    // would read past the end if notes were missing. A failure here ends the test, so later rows
    // don't run.
    ASSERT_EQ(r.notes.size(), c.notes.size()) << c.name;
    for (size_t i = 0; i < c.notes.size(); ++i) {
      EXPECT_EQ(r.notes[i].text, c.notes[i]) << c.name;
      EXPECT_EQ(r.notes[i].crossReference, c.crossReferences[i]) << c.name;
    }
    EXPECT_EQ(r.notesDropped, c.dropped) << c.name;
    // A blank is put in just to part words that a dropped note held together. Here a mark does the
    // parting, and the two rows with a dropped note have a blank after it or nothing at all.
    EXPECT_EQ(r.blanksInserted, 0) << c.name;
  }
}

TEST(ImpImport, ReadsSwordKeysAndSkipsHeadings) {
  // An entry's text runs from its $$$ line to the next one. Genesis 1:1 spans two lines, and its
  // line break must turn into one blank while the carriage return goes. Keys with chapter 0 or
  // verse 0, and those in square brackets, are headings rather than verses.
  const char* kExport =
      "$$$[ Module Heading ]\n"
      "\n"
      "$$$[ Testament 1 Heading ]\n"
      "<milestone type=\"x-importer\"/>\n"
      "$$$Genesis 0:0\n"
      "<title type=\"main\">The First Book of Moses</title> An introduction.\n"
      "$$$Genesis 1:0\n"
      "<chapter n=\"1\" osisID=\"Gen.1\" sID=\"Gen.1\"/>\n"
      "$$$Genesis 1:1\n"
      "In the <w lemma=\"strong:H7225\">beginning</w>\n"
      "God created.\r\n"
      "$$$I Samuel 2:3\n"
      "Talk no more\n"
      "$$$Song of Solomon 1:1\n"
      "The song of songs\n"
      "$$$III John 1:14\n"
      "\n"
      "$$$Revelation of John 22:21\n"
      "The grace <w>of</w\n";  // not well-formed
  std::vector<SourceVerse> verses;
  ImportReport report;
  // Success is expected although one verse is empty and the last has a broken tag. Both are listed
  // in the report instead of failing the import.
  ASSERT_TRUE(ImportImp(kExport, &verses, &report));
  struct Want {
    int book, chapter, verse;
    const char* text;
  };
  // Book names become numbers, for example I Samuel to 9 and III John to 64. The empty III John
  // 1:14 still yields a verse, with empty text, so its place isn't lost.
  const Want kWant[] = {{1, 1, 1, "In the beginning God created."},
                        {9, 2, 3, "Talk no more"},
                        {22, 1, 1, "The song of songs"},
                        {64, 1, 14, ""},
                        {66, 22, 21, "The grace of"}};
  // Must stop the test on a mismatch, because the loop runs to verses.size() and indexes kWant
  // with it.
  ASSERT_EQ(verses.size(), std::size(kWant));
  for (size_t i = 0; i < verses.size(); ++i) {
    EXPECT_EQ(verses[i].book, kWant[i].book) << i;
    EXPECT_EQ(verses[i].chapter, kWant[i].chapter) << i;
    EXPECT_EQ(verses[i].verse, kWant[i].verse) << i;
    EXPECT_EQ(verses[i].text, kWant[i].text) << i;
  }
  // Nine keys in all: four headings plus the five verses in kWant.
  EXPECT_EQ(report.entries, 9);
  EXPECT_EQ(report.headingEntries, 4);
  // Genesis 0:0 is the one heading entry with words in it. The other three are empty or hold
  // nothing but markup.
  EXPECT_EQ(report.headingEntriesWithText, 1);
  EXPECT_EQ(report.emptyRefs, std::vector<std::string>{"III John 1:14"});
  EXPECT_EQ(report.fallbackRefs, std::vector<std::string>{"Revelation of John 22:21"});
}

TEST(ImpImport, NamesWhatItCannotRead) {
  std::vector<SourceVerse> verses;
  ImportReport report;
  // Three different faults in one call: an unknown book, a key without chapter:verse, and a byte
  // that isn't valid UTF-8. Expecting three errors also proves that the importer goes on after the
  // first.
  EXPECT_FALSE(ImportImp("$$$Hezekiah 1:1\ntext\n$$$Genesis one\ntext\n$$$Exodus 1:1\nbad \xFF byte\n", &verses,
                         &report));
  ASSERT_EQ(report.errors.size(), 3u);
  EXPECT_NE(report.errors[0].find("Hezekiah"), std::string::npos);
  EXPECT_NE(report.errors[1].find("Genesis one"), std::string::npos);
  EXPECT_NE(report.errors[2].find("Exodus 1:1"), std::string::npos);

  // Text without any $$$ key has to fail, not pass as an export with no verses.
  ImportReport notExport;
  EXPECT_FALSE(ImportImp("Genesis 1:1 text\n", &verses, &notExport));
}

TEST(LinesImport, ReadsReferenceTabText) {
  // Six lines give four verses. The byte order mark must not hide the # of the comment behind it,
  // and the empty line is skipped. Since book names may hold blanks, as in "Song of Solomon 2:1",
  // the tab is what parts the reference from the text.
  const char* kText =
      "\xEF\xBB\xBF# a comment\n"
      "Gen 1:1\tIn the  beginning\n"
      "\n"
      "1 John 3:16\tHereby perceive we\n"
      "Song of Solomon 2:1\tI am the rose\r\n"
      "Ps 119:176\tI have gone astray\n";
  std::vector<SourceVerse> verses;
  ImportReport report;
  ASSERT_TRUE(ImportLines(kText, &verses, &report));
  ASSERT_EQ(verses.size(), 4u);
  EXPECT_EQ(verses[0].text, "In the beginning");
  EXPECT_EQ(verses[1].book, 62);
  EXPECT_EQ(verses[2].book, 22);
  EXPECT_EQ(verses[2].text, "I am the rose");
  EXPECT_EQ(verses[3].chapter, 119);
  EXPECT_EQ(verses[3].verse, 176);
  EXPECT_EQ(GuessSourceFormat(kText), SourceFormat::kLines);
  EXPECT_EQ(GuessSourceFormat("$$$Genesis 1:1\n"), SourceFormat::kImp);

  // A fresh report, so the count of three belongs to this call alone. The faults are a missing
  // tab, an unknown book and a reference with no verse.
  ImportReport bad;
  EXPECT_FALSE(ImportLines("Gen 1:1 no tab\nXyz 1:1\ttext\nGen 1\ttext\n", &verses, &bad));
  ASSERT_EQ(bad.errors.size(), 3u);
  EXPECT_NE(bad.errors[0].find("line 1"), std::string::npos);
  EXPECT_NE(bad.errors[1].find("Xyz"), std::string::npos);
  EXPECT_NE(bad.errors[2].find("line 3"), std::string::npos);
}

TEST(BookNames, SwordNamesAbbreviationsAndEveryFullName) {
  struct Case {
    const char* name;
    int book;
  };
  // Numerals may be Roman or Arabic, with or without a blank, as in "1jn". Close abbreviations
  // must stay apart: "Phil" is 50 and "Phlm" 57, and "Is" is Isaiah, not a numeral. A numeral with
  // no book, like "I", gives 0, the result for an unknown name.
  const Case kCases[] = {
      {"Genesis", 1},         {"I Samuel", 9},         {"II Kings", 12},          {"1 Chr", 13},
      {"Song of Solomon", 22}, {"Isaiah", 23},         {"Is", 23},                {"Revelation of John", 66},
      {"III John", 64},        {"1jn", 62},            {"Phil", 50},              {"Phlm", 57},
      {"Esther (Greek)", 69},  {"Prayer of Manasses", 80}, {"Additional Psalm", 81}, {"IV Maccabees", 84},
      {"  gen. ", 1},          {"Hezekiah", 0},        {"", 0},                   {"I", 0},
  };
  for (const auto& c : kCases) EXPECT_EQ(BookNumberFromName(c.name), c.book) << c.name;
  // A round trip over the whole table: each full name must lead back to its own number, so no two
  // books can share a name and none can be taken for another's abbreviation.
  for (int b = 1; b <= 84; ++b) EXPECT_EQ(BookNumberFromName(BookEnglishName(b)), b) << BookEnglishName(b);
  // EXPECT_STREQ compares characters rather than pointers and fails on a null pointer, so book 0
  // must still give a real string.
  EXPECT_STREQ(BookEnglishName(0), "");
}

}  // namespace
