/*
 * Decodes a tag such as V-3SPAI,lego into English. SplitTag separates the code from the lexical
 * form, Describe picks a layout by the code's first letter, and a Description collects the words
 * that the letter tables give for fixed positions. The two line functions each build the full
 * description anew and share LineCut, so they must be called with the same tag and width for the
 * second to continue the first.
 */
#include "reader/lang/morphology.h"

#include <algorithm>
#include <cstring>
#include <string_view>

#include "reader/lang/tagged_text.h"

namespace {

struct Word {
  char letter;
  const char* text;
};

// Carries a table without its size in the type, so that one Description::Add serves tables of
// different lengths.
struct Vocabulary {
  const Word* words;
  int count;
};

// The length is deduced from the array, so a table can grow without a count to keep in step.
template <int N>
constexpr Vocabulary Vocab(const Word (&words)[N]) {
  return {words, N};
}

constexpr Word kGender[] = {{'F', "feminine"}, {'M', "masculine"}, {'N', "neuter"}};
constexpr Word kNumber[] = {{'P', "plural"}, {'S', "singular"}};
constexpr Word kCase[] = {
    {'A', "accusative"}, {'D', "dative"}, {'G', "genitive"}, {'N', "nominative"}, {'V', "vocative"}};
constexpr Word kDegree[] = {{'C', "comparative"}, {'S', "superlative"}, {'X', "none or positive"}};
constexpr Word kObjectCase[] = {{'A', "accusative"}, {'D', "dative"}, {'G', "genitive"}};
constexpr Word kPerson[] = {{'1', "first"}, {'2', "second"}, {'3', "third"}};
constexpr Word kTense[] = {{'A', "aorist"},     {'F', "future"},  {'I', "imperfect"},
                           {'L', "pluperfect"}, {'P', "present"}, {'R', "perfect"}};
constexpr Word kVoice[] = {{'A', "active"}, {'M', "middle"}, {'P', "passive"}};
constexpr Word kMood[] = {{'I', "indicative"}, {'M', "imperative"}, {'N', "infinitive"},
                          {'O', "optative"},   {'P', "participle"}, {'S', "subjunctive"}};
constexpr Word kParticle[] = {{'F', "indefinite"},  {'G', "interrogative"},       {'M', "emphatic"},
                              {'N', "negative"},    {'P', "comparative"},         {'S', "subjective"},
                              {'U', "modal(uncertainty)"}, {'X', "alternating"}};

struct Subclass {
  const char* key;
  const char* text;
};

// Searched in this order; the first key found anywhere in the code from
// position 2 wins.
constexpr Subclass kConjunctionSubclasses[] = {
    {"CB", "Coordinating, continuative"}, {"CC", "Coordinating, Correlative"},
    {"CD", "Coordinating, disjunctive"},  {"CG", "Coordinating, interrogative"},
    {"CK", "Coordinating, copulative"},   {"CQ", "Coordinating, inferential"},
    {"CX", "Coordinating, explanatory"},  {"CV", "Coordinating, adversative"},
    {"SC", "Subordinating, causal"},      {"SE", "Subordinating, conditional"},
    {"SG", "Subordinating, interrogative"}, {"SL", "Subordinating, locational"},
    {"SN", "Subordinating, nominal"},     {"SP", "Subordinating, comparative"},
    {"SR", "Subordinating, result"},      {"SS", "Subordinating, concessive"},
    {"ST", "Subordinating, temporal"},
};
// Searched like the conjunction table, so the order matters here too: a pair formed by the later
// case, number or gender letters could also match. O-P1NSM finds P1 and gives "Personal, first
// person".
constexpr Subclass kPronounSubclasses[] = {
    {"AI", "Adjectival intensive"},     {"AD", "Adjectival demonstrative"},
    {"AG", "Adjectival interrogative"}, {"AF", "Adjectival indeFinite"},
    {"P1", "Personal, first person"},   {"P2", "Personal, second person"},
    {"P3", "Personal, third person"},   {"PI", "Personal, Intensive"},
    {"RR", "Relative"},                 {"IR", "Indefinite relative"},
    {"CR", "Correlative"},              {"IF", "Indefinite"},
    {"DE", "Demonstrative"},            {"S1", "possessive first person"},
    {"S2", "possessive second person"}, {"X1", "reflexive first person"},
    {"X2", "reflexive second person"},  {"X3", "reflexive third person"},
    {"RC", "Reciprocal"},               {"IG", "Interrogative"},
};

// A tag split at its first comma. Both parts are views into the caller's
// text; `hasComma` tells an empty lexical form from a missing one.
struct Tag {
  // Valid only while the caller's text is unchanged; results are copied into strings before they
  // are returned.
  std::string_view code;
  std::string_view lexicalForm;
  bool hasComma = false;
};

Tag SplitTag(const char* tagText) {
  std::string_view text = tagText ? std::string_view(tagText) : std::string_view();
  Tag tag;
  size_t comma = text.find(',');
  if (comma == std::string_view::npos) {
    tag.code = text;
  } else {
    tag.code = text.substr(0, comma);
    tag.lexicalForm = text.substr(comma + 1);
    tag.hasComma = true;
  }
  return tag;
}

// The description under construction, held to the length of its buffer.
class Description {
 public:
  explicit Description(const char* name) {
    Append(name);
    Append(": ");
  }

  // A null text, as from a failed FindSubclass, adds nothing and leaves first_ set, so the next
  // attribute still gets the single blank instead of a comma.
  void AddText(const char* text) {
    if (!text) return;
    Append(first_ ? " " : ", ");
    Append(text);
    first_ = false;
  }
  // A letter that is not in the table is passed over silently, so placeholders such as "-" and
  // positions past the end leave no trace in the description.
  void Add(Vocabulary vocabulary, char letter) {
    for (int i = 0; i < vocabulary.count; ++i) {
      if (vocabulary.words[i].letter == letter) {
        AddText(vocabulary.words[i].text);
        return;
      }
    }
  }
  // Moves the text out, so it is the last call on a Description.
  std::string Take() { return std::move(text_); }

 private:
  void Append(const char* part) {
    // Cannot wrap below zero, because each append is cut to the room left. A text that does not
    // fit is cut even in mid-word.
    size_t room = kMorphDescriptionMax - text_.size();
    text_.append(part, std::min(room, std::strlen(part)));
  }
  std::string text_;
  bool first_ = true;
};

template <int N>
const char* FindSubclass(std::string_view code, const Subclass (&table)[N]) {
  // substr(2) throws on a view shorter than 2; with exactly 2 characters the rest is empty and
  // nothing matches.
  if (code.size() < 2) return nullptr;
  std::string_view from = code.substr(2);
  for (const Subclass& subclass : table) {
    if (from.find(subclass.key) != std::string_view::npos) return subclass.text;
  }
  return nullptr;
}

// Gender, number and case of a noun-like group whose letters stand in code
// order case, number, gender from `first`; described gender first.
void AddNominal(Description& d, std::string_view code, size_t first) {
  auto at = [&code](size_t i) { return i < code.size() ? code[i] : '\0'; };
  d.Add(Vocab(kGender), at(first + 2));
  d.Add(Vocab(kNumber), at(first + 1));
  d.Add(Vocab(kCase), at(first));
}

std::string Describe(std::string_view code) {
  auto at = [&code](size_t i) { return i < code.size() ? code[i] : '\0'; };
  switch (at(0)) {
    case 'A': {
      Description d("article");
      AddNominal(d, code, 2);
      // The article's case, number and gender fill positions 2 to 4, so its degree follows at 5.
      d.Add(Vocab(kDegree), at(5));
      return d.Take();
    }
    case 'B': {
      Description d("adverb");
      d.Add(Vocab(kDegree), at(2));
      return d.Take();
    }
    case 'C': {
      Description d("conjunction");
      d.AddText(FindSubclass(code, kConjunctionSubclasses));
      return d.Take();
    }
    case 'I':
      return Description("interjection").Take();
    case 'J': {
      Description d("adjective");
      AddNominal(d, code, 2);
      return d.Take();
    }
    case 'M': {
      Description d("improper preposition");
      d.Add(Vocab(kObjectCase), at(2));
      return d.Take();
    }
    case 'N': {
      Description d("noun");
      AddNominal(d, code, 2);
      return d.Take();
    }
    case 'O': {
      Description d("pronoun");
      d.AddText(FindSubclass(code, kPronounSubclasses));
      // The subclass pair takes positions 2 and 3, which moves the case to 4, the number to 5 and
      // the gender to 6.
      AddNominal(d, code, 4);
      return d.Take();
    }
    case 'P': {
      Description d("preposition");
      d.Add(Vocab(kObjectCase), at(2));
      return d.Take();
    }
    case 'T': {
      Description d("particle");
      d.Add(Vocab(kParticle), at(2));
      return d.Take();
    }
    case 'V': {
      Description d("verb");
      d.Add(Vocab(kPerson), at(2));
      d.Add(Vocab(kNumber), at(3));
      d.Add(Vocab(kTense), at(4));
      d.Add(Vocab(kVoice), at(5));
      d.Add(Vocab(kMood), at(6));
      // Adds something only when the code goes on after the mood, as for a participle: V---PAPNSM
      // gives "present, active, participle, masculine, singular, nominative". A finite form such
      // as V-3SPAI ends before position 7.
      AddNominal(d, code, 7);
      return d.Take();
    }
    default:
      // An empty code or an unknown first letter still yields ": ", so a description is never
      // empty.
      return Description("").Take();
  }
}

// Index of the blank line 1 is cut at, or npos when it is not cut.
size_t LineCut(const std::string& description, int width) {
  // The negative test must come before the cast, which would turn -1 into a huge width. The empty
  // test protects the size() - 1 below.
  if (width < 0 || description.empty() || description.size() < static_cast<size_t>(width)) {
    return std::string::npos;
  }
  // A description exactly as long as the width has no character at that index, hence the min. With
  // the 51 characters of V-3SPAI and width 30, the last blank at or before 30 is at 23. The result
  // is npos when there is no blank that early.
  return description.find_last_of(' ', std::min(static_cast<size_t>(width), description.size() - 1));
}

}  // namespace

std::string MorphDescribeText(const char* tagText) { return Describe(SplitTag(tagText).code); }

std::string MorphLexicalFormText(const char* tagText) {
  Tag tag = SplitTag(tagText);
  // V-3SPAI, with nothing after the comma gives an empty string, while a tag without a comma gives
  // one blank.
  return tag.hasComma ? std::string(tag.lexicalForm) : std::string(" ");
}

std::string MorphCodeBracketedText(const char* tagText) {
  Tag tag = SplitTag(tagText);
  if (!tag.hasComma) return std::string();
  std::string result = "<";
  result.append(tag.code.substr(0, kMorphBracketedCodeMax));
  result += '>';
  return result;
}

std::string MorphDescriptionLine1Text(const char* tagText, int width) {
  std::string description = MorphDescribeText(tagText);
  size_t cut = LineCut(description, width);
  // The blank itself goes too, but a comma before it stays: for V-3SPAI at width 30 the line is
  // "verb:  third, singular,".
  if (cut != std::string::npos) description.resize(cut);
  return description;
}

std::string MorphDescriptionLine2Text(const char* tagText, int width) {
  std::string description = MorphDescribeText(tagText);
  std::string line;
  // Must agree with LineCut about when a description is long enough to cut. A negative width is
  // let in here, though LineCut refuses it, so the whole description is repeated.
  if (width < 0 || description.size() >= static_cast<size_t>(width)) {
    line = "     ";
    size_t cut = LineCut(description, width);
    if (cut != std::string::npos) {
      // Going on after the cut blank rather than after the last comma keeps
      // the word before a comma that falls exactly at the width.
      line.append(description, cut + 1);
    } else {
      // Only for widths shorter than the part-of-speech name, before which no
      // comma stands: the whole description is shown again.
      line += description;
    }
  }
  line += "    ";
  line += MorphCodeBracketedText(tagText);
  return line;
}

// TagText returns one shared buffer that its next call overwrites. These forms are sound because
// each calls it once and the text functions copy what they need into their own strings.
std::string MorphDescribe(int tagIndex) { return MorphDescribeText(TagText(tagIndex)); }
std::string MorphLexicalForm(int tagIndex) { return MorphLexicalFormText(TagText(tagIndex)); }
std::string MorphCodeBracketed(int tagIndex) { return MorphCodeBracketedText(TagText(tagIndex)); }
std::string MorphDescriptionLine1(int tagIndex, int width) {
  return MorphDescriptionLine1Text(TagText(tagIndex), width);
}
std::string MorphDescriptionLine2(int tagIndex, int width) {
  return MorphDescriptionLine2Text(TagText(tagIndex), width);
}
