/*
 * Carries word tags from an export's markup into the final verse text and checks them there.
 * MarkStrongsNumbers works on the raw export and puts each word's numbers, between two private-use
 * characters, before the word's end tag, so they can pass through the markup conversion as text.
 * FinishTaggedVerses runs on the verses that come out: it turns the markers into angle brackets,
 * transliterates Greek and Hebrew where the kind asks for it, and then validates and rewrites each
 * tag. The transliteration is also offered on its own to other importers.
 */
#include "tools/builder/tagged_text_writer.h"

#include <QList>
#include <QString>

#include <cctype>

namespace {

// The private-use characters that carry a Strong's tag through the import.
constexpr std::string_view kMarkOpen = "\xEE\x80\x80";   // U+E000
constexpr std::string_view kMarkClose = "\xEE\x80\x81";  // U+E001
// Longer tags are still written whole; FinishTaggedVerses only counts them and warns.
constexpr size_t kTagListTextLength = 33;
constexpr size_t kMaxMorphCodeLength = 22;  // what the bracketed code holds
constexpr size_t kVerseNumberField = 6;

// Lower-case Greek letters from alpha (U+03B1) to omega (U+03C9).
constexpr char kGreekSmall[] = "abgdezhqiklmnxoprJstufcyw";  // 'J': the final sigma, handled apart

char GreekLetter(char32_t c, bool finalSigmaQuote) {
  // Handled before the table, whose entry for this letter is only a placeholder that keeps the
  // later letters in step.
  if (c == 0x03C2) return finalSigmaQuote ? '"' : 's';
  // The offset from alpha is the index: lambda, U+03BB, is 10 places on and gives 'l'.
  if (c >= 0x03B1 && c <= 0x03C9) return kGreekSmall[c - 0x03B1];
  // U+03A2 is excluded because there is no capital final sigma; its place in the table holds the
  // placeholder.
  if (c >= 0x0391 && c <= 0x03A9 && c != 0x03A2) {
    return static_cast<char>(std::toupper(static_cast<unsigned char>(kGreekSmall[c - 0x0391])));
  }
  switch (c) {
    case 0x03D0: return 'b';  // beta symbol
    case 0x03D1: return 'q';  // theta symbol
    case 0x03D5: return 'f';  // phi symbol
    case 0x03D6: return 'p';  // pi symbol
    case 0x03F2: return 's';  // lunate sigma
    case 0x03F9: return 'S';
    default: return 0;
  }
}

// Consonants from alef (U+05D0) to tav (U+05EA), final forms included.
constexpr char kHebrewLetters[] = ")BGDHWZX+YKKLMMNNS(PPCCQR$T";

// The transliteration of one character, or nullptr when it stays as it is.
const char* HebrewSign(char32_t c) {
  switch (c) {
    case 0x05BE: return "-";   // maqaf
    case 0x05C0: return "|";   // paseq
    case 0x05C3: return ":";   // sof pasuq
    case 0x05F0: return "WW";
    case 0x05F1: return "WY";
    case 0x05F2: return "YY";
    case 0x05F3: return "'";   // geresh
    case 0x05F4: return "\"";  // gershayim
    default: return nullptr;
  }
}

// The second range holds the precomposed accented letters, so the test also works on text that has
// not been decomposed.
bool IsGreek(char32_t c) { return (c >= 0x0370 && c <= 0x03FF) || (c >= 0x1F00 && c <= 0x1FFF); }
bool IsHebrew(char32_t c) { return (c >= 0x0590 && c <= 0x05FF) || (c >= 0xFB1D && c <= 0xFB4F); }

bool HasLetters(std::string_view utf8, bool (*test)(char32_t)) {
  QString text = QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
  for (char32_t c : text.toUcs4()) {
    if (test(c)) return true;
  }
  return false;
}

// The Strong's numbers of a <w> start tag's lemma attribute, joined by commas.
std::string LemmaNumbers(std::string_view tag) {
  size_t at = tag.find("lemma=");
  // "lemma=" is six characters long, so this makes sure that the quote at offset 6 exists.
  if (at == std::string_view::npos || at + 7 > tag.size()) return "";
  char quote = tag[at + 6];
  if (quote != '"' && quote != '\'') return "";
  size_t end = tag.find(quote, at + 7);
  if (end == std::string_view::npos) return "";
  std::string_view value = tag.substr(at + 7, end - at - 7);
  std::string numbers;
  size_t start = 0;
  while (start < value.size()) {
    size_t blank = value.find(' ', start);
    std::string_view item = value.substr(start, blank == std::string_view::npos ? std::string_view::npos : blank - start);
    start = blank == std::string_view::npos ? value.size() : blank + 1;
    // The attribute may list words of other schemes; only "strong:" items give a number.
    if (item.substr(0, 7) != "strong:") continue;
    item.remove_prefix(7);
    while (!item.empty() && std::isalpha(static_cast<unsigned char>(item.front()))) item.remove_prefix(1);
    std::string digits;
    // Stops at the first character that is no digit, so "strong:G3588a" gives "3588". Leading
    // zeros stay until NormaliseStrongsNumber removes them.
    for (char c : item) {
      if (c < '0' || c > '9') break;
      digits.push_back(c);
    }
    if (digits.empty()) continue;
    if (!numbers.empty()) numbers.push_back(',');
    numbers += digits;
  }
  return numbers;
}

// "H07225", "G3056" or "7225" into "7225"; false when it is not a number.
bool NormaliseStrongsNumber(std::string_view item, std::string* out) {
  if (!item.empty() && (item.front() == 'H' || item.front() == 'G' || item.front() == 'h' || item.front() == 'g')) {
    item.remove_prefix(1);
  }
  // An empty item fails here, which also makes an empty tag or a doubled comma invalid.
  if (item.empty() || item.size() > 6) return false;
  for (char c : item) {
    if (c < '0' || c > '9') return false;
  }
  while (item.size() > 1 && item.front() == '0') item.remove_prefix(1);
  *out = std::string(item);
  return true;
}

// Checks and rewrites a whole list: "H07225,0853" becomes "7225,853". After false, *out may hold
// the numbers read so far and must not be used.
bool NormaliseStrongsTag(std::string_view content, std::string* out) {
  out->clear();
  size_t start = 0;
  while (true) {
    size_t comma = content.find(',', start);
    std::string number;
    if (!NormaliseStrongsNumber(content.substr(start, comma == std::string_view::npos ? std::string_view::npos
                                                                                      : comma - start),
                                &number)) {
      return false;
    }
    if (!out->empty()) out->push_back(',');
    *out += number;
    if (comma == std::string_view::npos) return true;
    start = comma + 1;
  }
}

// "N-NSM,logos": a code of capitals, digits and hyphens, a comma, a lexical
// form in 7-bit characters.
bool CheckMorphTag(std::string_view content, std::string* problem) {
  // The position of the first comma is also the length of the code; any further comma belongs to
  // the lexical form.
  size_t comma = content.find(',');
  if (comma == std::string_view::npos || comma == 0) {
    *problem = "a parse tag is a code, a comma and a lexical form";
    return false;
  }
  if (comma > kMaxMorphCodeLength) {
    *problem = "a parse code has at most 22 characters";
    return false;
  }
  for (char c : content.substr(0, comma)) {
    if (!((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-')) {
      *problem = "a parse code holds capitals, digits and hyphens";
      return false;
    }
  }
  std::string_view form = content.substr(comma + 1);
  if (form.empty()) {
    *problem = "the lexical form is missing";
    return false;
  }
  for (char c : form) {
    if (static_cast<unsigned char>(c) < 0x20 || static_cast<unsigned char>(c) >= 0x80) {
      *problem = "the lexical form is not 7-bit text";
      return false;
    }
  }
  return true;
}

// Markers to "<" and ">", without blanks between a word and its tag.
std::string ResolveMarkers(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size();) {
    // Dropping the blanks already written ties the tag to its word: "beginning ", marker, "7225",
    // marker becomes "beginning<7225>".
    if (text.substr(i, kMarkOpen.size()) == kMarkOpen) {
      while (!out.empty() && out.back() == ' ') out.pop_back();
      out.push_back('<');
      i += kMarkOpen.size();
    } else if (text.substr(i, kMarkClose.size()) == kMarkClose) {
      out.push_back('>');
      i += kMarkClose.size();
    } else {
      out.push_back(text[i++]);
    }
  }
  return out;
}

}  // namespace

int DefaultDocumentId(TaggedKind kind) {
  switch (kind) {
    case TaggedKind::kStrongs: return 12;
    case TaggedKind::kGreek: return 16;
    case TaggedKind::kHebrew: return 22;
  }
  // Reached only by a value outside the enumerators, which gets the same id as kStrongs.
  return 12;
}

bool HasGreekLetters(std::string_view utf8) { return HasLetters(utf8, IsGreek); }
bool HasHebrewLetters(std::string_view utf8) { return HasLetters(utf8, IsHebrew); }

std::string TransliterateOriginal(std::string_view utf8, bool finalSigmaQuote) {
  QString text = QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
  // Decomposing splits accented and pointed letters into a base letter and marks, so the tables
  // need only the base letters.
  QString decomposed = text.normalized(QString::NormalizationForm_D);
  QString out;
  out.reserve(decomposed.size());
  bool afterOriginal = false;  // the last base character was Greek or Hebrew
  for (char32_t c : decomposed.toUcs4()) {
    bool combining = c >= 0x0300 && c <= 0x036F;
    // The flag stays set across several marks in a row, so a breathing and an accent on one letter
    // both go.
    if (combining && afterOriginal) continue;  // accents and breathings of a Greek letter
    if (IsGreek(c)) {
      afterOriginal = true;
      // GreekLetter returns 0 for signs without a counterpart. For a final sigma the flag decides:
      // the Greek word "λόγος" gives "logos" when false and "logo" followed by a double quote when
      // true.
      if (char letter = GreekLetter(c, finalSigmaQuote)) out.append(QChar(letter));
      continue;  // the other Greek signs are left out
    }
    if (IsHebrew(c)) {
      afterOriginal = true;
      if (c >= 0x05D0 && c <= 0x05EA) {
        // Vowel points fall outside this range and HebrewSign has none of them, so a pointed word
        // gives its consonants only, as in "DBR".
        out.append(QChar(kHebrewLetters[c - 0x05D0]));
      } else if (const char* sign = HebrewSign(c)) {
        out.append(QString::fromLatin1(sign));
      }
      continue;  // points and cantillation
    }
    if (!combining) afterOriginal = false;
    out.append(QString::fromUcs4(&c, 1));
  }
  // Latin letters kept their marks in the loop; this joins them again, so that "é" leaves as one
  // character.
  return out.normalized(QString::NormalizationForm_C).toStdString();
}

std::string MarkStrongsNumbers(std::string_view text, int* marked) {
  std::string out;
  out.reserve(text.size() + text.size() / 8);
  std::vector<std::string> open;  // the markers of the <w> elements not yet ended
  size_t i = 0;
  while (i < text.size()) {
    size_t lt = text.find('<', i);
    std::string_view between = text.substr(i, lt == std::string_view::npos ? std::string_view::npos : lt - i);
    // A new key of the export ends whatever its entry left open.
    if (between.find("\n$$$") != std::string_view::npos) open.clear();
    out.append(between);
    if (lt == std::string_view::npos) break;
    size_t gt = text.find('>', lt);
    if (gt == std::string_view::npos) {
      // A "<" that never closes ends the scan; the rest is copied unchanged.
      out.append(text.substr(lt));
      break;
    }
    std::string_view tag = text.substr(lt, gt - lt + 1);
    if (tag.substr(0, 3) == "<w " || tag == "<w>") {
      // A self-closing element has no end tag to match, so pushing it would shift the numbers of
      // the words after it.
      if (tag[tag.size() - 2] != '/') {
        std::string numbers = LemmaNumbers(tag);
        // An element without numbers pushes an empty string, so that every end tag still pops its
        // own start tag.
        open.push_back(numbers.empty() ? std::string() : std::string(kMarkOpen) + numbers + std::string(kMarkClose));
        if (!numbers.empty() && marked) ++*marked;
      }
    } else if (tag == "</w>" && !open.empty()) {
      // Written before the end tag is copied, so the marker follows the word but stays inside its
      // element.
      out += open.back();
      open.pop_back();
    }
    out.append(tag);
    i = gt + 1;
  }
  return out;
}

bool FinishTaggedVerses(std::vector<SourceVerse>* verses, TaggedKind kind, std::vector<std::string>* errors,
                        std::vector<std::string>* warnings, TaggedReport* report) {
  // Remembered so that the result reflects this call only, even when the list already holds
  // errors.
  size_t errorsBefore = errors->size();
  for (SourceVerse& v : *verses) {
    std::string label = v.label.empty() ? std::to_string(v.book) + " " + std::to_string(v.chapter) + ":" +
                                              std::to_string(v.verse)
                                        : v.label;
    std::string text = ResolveMarkers(v.text);
    if (kind != TaggedKind::kStrongs && (HasGreekLetters(text) || HasHebrewLetters(text))) {
      // Done on the whole verse before the tags are read, so that a Greek lexical form inside a
      // parse tag is already 7-bit when CheckMorphTag sees it.
      text = TransliterateOriginal(text, true);
      ++report->transliterated;
    }

    std::string out;
    out.reserve(text.size());
    bool ok = true;
    for (size_t i = 0; i < text.size() && ok; ++i) {
      char c = text[i];
      if (c == '>') {
        errors->push_back(label + ": a \">\" outside a tag");
        ok = false;
        break;
      }
      if (c != '<') {
        out.push_back(c);
        continue;
      }
      // Looking for either bracket catches a second "<" inside an open tag, as in "<12<13>", and
      // not only a missing ">".
      size_t end = text.find_first_of("<>", i + 1);
      if (end == std::string::npos || text[end] != '>') {
        errors->push_back(label + ": a \"<\" without its \">\"");
        ok = false;
        break;
      }
      std::string_view content = std::string_view(text).substr(i + 1, end - i - 1);
      std::string stored;
      std::string problem;
      if (kind == TaggedKind::kGreek) {
        // The problem text stays empty on success, and the test below relies on that for all
        // kinds.
        if (CheckMorphTag(content, &problem)) stored = std::string(content);
      } else if (!NormaliseStrongsTag(content, &stored)) {
        problem = "a tag holds Strong's numbers separated by commas";
      }
      if (!problem.empty()) {
        errors->push_back(label + ": the tag <" + std::string(content) + "> is not valid: " + problem);
        ok = false;
        break;
      }
      // Measured on the normalised content, so a prefix or leading zeros that were removed do not
      // count.
      if (stored.size() > kTagListTextLength) ++report->longTags;
      ++report->tags;
      out += "<" + stored + ">";
      // Moves to the closing ">"; the loop's own step then passes it, so it is not taken for a
      // stray one.
      i = end;
    }
    // A verse with an error keeps its old text, and the loop goes on so that one call reports the
    // first error of each faulty verse.
    if (!ok) continue;

    // The reader takes the verse number from the line's first six characters
    // only when they hold no ">".
    std::string prefix = std::to_string(v.verse) + " ";
    while ((prefix + out).substr(0, kVerseNumberField).find('>') != std::string::npos) out.insert(0, " ");
    // Verse 1 with the text "<1>x" gets two blanks in front: "1 <1>x" has its ">" in fifth place,
    // and two more positions move it out of the first six.
    v.text = std::move(out);
  }
  // One warning sums up the report's count, instead of one for each tag.
  if (report->longTags > 0) {
    warnings->push_back(std::to_string(report->longTags) +
                        " tag(s) longer than 33 characters: the reader keeps the first 33");
  }
  return errors->size() == errorsBefore;
}
