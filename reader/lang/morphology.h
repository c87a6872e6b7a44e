// Decoder of the GRAMCORD parse codes carried by the word tags of a parsed
// Greek text: "V-3SPAI,lego" is a code, a comma and the word's lexical form.
// It turns a tag of the tag list into the texts the lexicon panel shows: the
// lexical form, an English description of the code over two lines, and the
// code in angle brackets. It keeps no state; every result is a fresh string.
#pragma once

#include <string>

// Longest description kept (its buffer holds 160 bytes with the terminator).
constexpr int kMorphDescriptionMax = 159;
// Longest code that fits between the angle brackets of MorphCodeBracketed.
constexpr int kMorphBracketedCodeMax = 22;

// The forms taking a tag index read the tag's text from the tag list
// (TagText); an index outside the list reads as an empty tag.

// "noun:  masculine, singular, nominative": the part of speech, ": ", then
// the attribute texts, the first after one blank, the others after ", ".
std::string MorphDescribe(int tagIndex);
// The text after the first comma, or " " when the tag has no comma.
std::string MorphLexicalForm(int tagIndex);
// "<" + code + ">" (at most kMorphBracketedCodeMax characters of the code)
// when the tag has a comma, else "".
std::string MorphCodeBracketed(int tagIndex);
// The description, cut at the last blank at or before index `width` once it
// is `width` characters or longer.
std::string MorphDescriptionLine1(int tagIndex, int width);
// Empty while the description is shorter than `width`; otherwise five blanks
// and the words line 1 left off (the text after its cut blank). Then, in both
// cases, four blanks and the bracketed code.
std::string MorphDescriptionLine2(int tagIndex, int width);

// The same, for a tag text given directly (nullptr reads as "").
std::string MorphDescribeText(const char* tagText);
std::string MorphLexicalFormText(const char* tagText);
std::string MorphCodeBracketedText(const char* tagText);
std::string MorphDescriptionLine1Text(const char* tagText, int width);
std::string MorphDescriptionLine2Text(const char* tagText, int width);
