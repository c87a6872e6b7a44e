// Tagged Bible texts for the line-format builder. A word tag follows the word
// it belongs to: Strong's numbers ("beginning<7225>", several as "<853,1254>";
// DocumentId 12), Greek parse tags ("logos<N-NSM,logos>": code, comma,
// lexical form; DocumentId 16) and Hebrew texts with optional Strong's tags
// (DocumentIds 10 and 22). Greek and Hebrew letters are stored in the 7-bit
// transliteration that the reader's Greek and Hebrew fonts draw.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "tools/builder/source_import.h"

enum class TaggedKind { kStrongs, kGreek, kHebrew };

// 12, 16 and 22. A Hebrew text takes 22 (Hebrew in the Old Testament, Greek
// after it): the reader shows a text with 10 in the Greek font throughout.
int DefaultDocumentId(TaggedKind kind);

// Greek letters (accents and breathings dropped, capitals kept) become a b g
// d e z h q i k l m n x o p r s t u f c y w, a final sigma the double quote
// (or "s" when finalSigmaQuote is false); Hebrew consonants become ) B G D H W
// Z X + Y K L M N S ( P C Q R $ T, points and accents dropped, maqaf "-" and
// sof pasuq ":". Every other character stays as it is. UTF-8 in and out.
std::string TransliterateOriginal(std::string_view utf8, bool finalSigmaQuote = true);

// True when the text holds Greek or Hebrew letters.
bool HasGreekLetters(std::string_view utf8);
bool HasHebrewLetters(std::string_view utf8);

// Marks the Strong's numbers of an OSIS export (<w lemma="strong:H7225">) so
// that they pass the import as text: before the end of each such <w> element
// goes a marker holding its numbers, which FinishTaggedVerses turns into a
// tag. *marked counts the elements marked.
std::string MarkStrongsNumbers(std::string_view impText, int* marked);

struct TaggedReport {
  int tags = 0;
  int transliterated = 0;  // verses that held Greek or Hebrew letters
  int longTags = 0;        // tag texts above 33 characters (the reader keeps 33)
};

// Puts the tags of the imported verses in their stored form: markers become
// tags, Strong's numbers lose their letter and leading zeros, Greek and Hebrew
// letters are transliterated, and every tag is checked for its kind. A "<"
// that opens no valid tag, or a ">" outside one, is an error naming the verse.
// A verse whose line would hold a ">" in its first six characters (where the
// reader looks for a verse number) gets blanks before its text.
bool FinishTaggedVerses(std::vector<SourceVerse>* verses, TaggedKind kind, std::vector<std::string>* errors,
                        std::vector<std::string>* warnings, TaggedReport* report);
