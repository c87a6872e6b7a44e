/*
 * Checks how a morphology tag of the form "code,form" is turned into an English description, a
 * lexical form, a bracketed code and a description split over two lines. Tables of cases feed the
 * functions that take the tag as text. The last test goes through the functions that take an index
 * instead, which read the tag from the shared tag list and must give the same results. That list
 * has to be filled before those calls and is reset afterwards.
 */
#include <gtest/gtest.h>

#include <string>

#include "reader/lang/morphology.h"
#include "reader/lang/tagged_text.h"

namespace {

struct DescribeCase {
  const char* name;
  const char* tag;
  const char* want;
};

// Nouns, adjectives, articles, pronouns and participles carry their letters
// in code order case, number, gender and are described gender first.
const DescribeCase kDescribeCases[] = {
    {"noun example", "N-NSM,logos", "noun:  masculine, singular, nominative"},
    {"verb example", "V-3SPAI,lego", "verb:  third, singular, present, active, indicative"},
    {"unknown part of speech", "X-NSM,foo", ": "},
    {"empty tag", "", ": "},
    {"lower-case letters are unknown", "n-nsm,logos", ": "},
    {"blank number on a noun", "N-N M,logos", "noun:  masculine, nominative"},
    {"blank number on a verb", "V-3 PAI,lego", "verb:  third, present, active, indicative"},
    {"letters outside every vocabulary", "N-QQQ,x", "noun: "},
    {"code shorter than its positions", "N-G,x", "noun:  genitive"},
    {"participle", "V---PAPNSM,lwn", "verb:  present, active, participle, masculine, singular, nominative"},
    {"participle of a finite verb code", "V-3SAAPGPF,x",
     "verb:  third, singular, aorist, active, participle, feminine, plural, genitive"},
    {"article with degree", "A-NSMX,o", "article:  masculine, singular, nominative, none or positive"},
    {"adjective", "J-GPF,agaqos", "adjective:  feminine, plural, genitive"},
    {"adverb", "B-C,mallon", "adverb:  comparative"},
    {"interjection has no attributes", "I-NSM,idou", "interjection: "},
    {"improper preposition", "M-G,eneka", "improper preposition:  genitive"},
    {"preposition", "P-D,en", "preposition:  dative"},
    {"particle", "T-U,an", "particle:  modal(uncertainty)"},
    {"conjunction", "C-CK,kai", "conjunction:  Coordinating, copulative"},
    {"conjunction without a listed key", "C-ZZ,kai", "conjunction: "},
    {"conjunction key order wins over position", "C-SCCK,x", "conjunction:  Coordinating, Correlative"},
    {"conjunction key only from position 2", "CB,x", "conjunction: "},
    {"pronoun", "O-DEASM,outos", "pronoun:  Demonstrative, masculine, singular, accusative"},
    {"pronoun without subclass", "O-ZZGPF,x", "pronoun:  feminine, plural, genitive"},
    {"pronoun subclass found past position 3", "O--RRNSN,os", "pronoun:  Relative"},
    {"only the code before the first comma is read", "N-,NSM", "noun: "},
};

// For "N-NSM,logos" the N picks "noun: ", then nominative, singular and masculine are read from N,
// S and M and written in reverse. Each attribute brings its own leading blank, so two blanks
// follow the colon when there is one and a single blank when there is none. A letter that is not
// known drops its attribute together with the comma: "N-N M" gives "noun:  masculine, nominative".
// An unknown part of speech leaves just ": ".
TEST(MorphologyTest, DescribesCodes) {
  for (const DescribeCase& c : kDescribeCases) {
    EXPECT_EQ(MorphDescribeText(c.tag), c.want) << c.name;
  }
}

struct PartsCase {
  const char* name;
  const char* tag;
  const char* lexicalForm;
  const char* bracketed;
};

// The first comma divides the tag, so "A,b,c" has the form "b,c". A tag without a comma gives a
// single blank as its form and no brackets, while a comma with nothing after it gives an empty
// form and a bracketed code. The limit of 22 characters applies to the code alone: the 23rd, a 3,
// is lost and the form after it is still found.
const PartsCase kPartsCases[] = {
    {"code and form", "V-3SPAI,lego", "lego", "<V-3SPAI>"},
    {"no comma", "V-3SPAI", " ", ""},
    {"empty form", "N-NSM,", "", "<N-NSM>"},
    {"form keeps later commas", "A,b,c", "b,c", "<A>"},
    {"empty code", ",logos", "logos", "<>"},
    {"code of 22 fits", "V-34567890123456789012,x", "x", "<V-34567890123456789012>"},
    {"code of 23 is cut to 22", "V-345678901234567890123,x", "x", "<V-34567890123456789012>"},
};

TEST(MorphologyTest, SplitsLexicalFormAndBracketsCode) {
  for (const PartsCase& c : kPartsCases) {
    EXPECT_EQ(MorphLexicalFormText(c.tag), c.lexicalForm) << c.name;
    EXPECT_EQ(MorphCodeBracketedText(c.tag), c.bracketed) << c.name;
  }
}

struct LinesCase {
  const char* name;
  const char* tag;
  int width;
  const char* line1;
  const char* line2;
};

const LinesCase kLinesCases[] = {
    {"short description fills line 1", "N-NSM,logos", 45, "noun:  masculine, singular, nominative",
     "    <N-NSM>"},
    {"cut after the last comma that fits", "V-3SPAI,lego", 45, "verb:  third, singular, present, active,",
     "     indicative    <V-3SPAI>"},
    // The comma after "masculine" stands exactly at index 45: line 1 ends
    // before "masculine", so line 2 must start with it.
    {"comma exactly at the width", "O-ADNSM,outos", 45, "pronoun:  Adjectival demonstrative,",
     "     masculine, singular, nominative    <O-ADNSM>"},
    {"blank inside a text at the width", "A-NSMX,o", 47, "article:  masculine, singular, nominative, none",
     "     or positive    <A-NSMX>"},
    {"description exactly as long as the width", "N-NSM,logos", 38, "noun:  masculine, singular,",
     "     nominative    <N-NSM>"},
    {"description one shorter than the width", "N-NSM,logos", 39, "noun:  masculine, singular, nominative",
     "    <N-NSM>"},
    {"no blank before the width", "N-NSM,logos", 3, "noun:  masculine, singular, nominative",
     "     noun:  masculine, singular, nominative    <N-NSM>"},
    {"negative width", "N-NSM,logos", -1, "noun:  masculine, singular, nominative",
     "     noun:  masculine, singular, nominative    <N-NSM>"},
    {"tag without comma", "N-NSM", 45, "noun:  masculine, singular, nominative", "    "},
    {"unknown part of speech", "Z,x", 45, ": ", "    <Z>"},
};

TEST(MorphologyTest, SplitsDescriptionOverTwoLines) {
  for (const LinesCase& c : kLinesCases) {
    EXPECT_EQ(MorphDescriptionLine1Text(c.tag, c.width), c.line1) << c.name;
    EXPECT_EQ(MorphDescriptionLine2Text(c.tag, c.width), c.line2) << c.name;
  }
}

TEST(MorphologyTest, ReadsTagsFromTheTagList) {
  // The tag list is shared by the whole program, so it is reset here and again at the end to keep
  // these entries out of other tests.
  ResetTagList();
  TagListClear();
  TagListAdd("V-3SPAI,lego", -1, 5);
  TagListAdd("N-NSM", -1, 10);
  EXPECT_EQ(MorphDescribe(0), "verb:  third, singular, present, active, indicative");
  EXPECT_EQ(MorphLexicalForm(0), "lego");
  EXPECT_EQ(MorphCodeBracketed(0), "<V-3SPAI>");
  EXPECT_EQ(MorphDescriptionLine1(0, 45), "verb:  third, singular, present, active,");
  EXPECT_EQ(MorphDescriptionLine2(0, 45), "     indicative    <V-3SPAI>");
  EXPECT_EQ(MorphLexicalForm(1), " ");
  EXPECT_EQ(MorphCodeBracketed(1), "");
  for (int index : {-1, kTagListEntries, 1 << 30}) {
    EXPECT_EQ(MorphDescribe(index), ": ") << index;
    EXPECT_EQ(MorphLexicalForm(index), " ") << index;
    EXPECT_EQ(MorphDescriptionLine2(index, 45), "    ") << index;
  }
  ResetTagList();
}

}  // namespace
