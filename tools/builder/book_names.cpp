/*
 * Turns a book name as written in a source text into a number from 1 to 84, and a number back into
 * its full English name. Both directions read one table, where the row gives the number and the
 * first spelling in the row is the full name. For a lookup, the name asked for and each spelling
 * tried go through the same normalizing step and must then match exactly. Rows must therefore keep
 * their order, and a new spelling needs only a further "|" part in its row.
 */
#include "tools/builder/book_names.h"

#include <array>
#include <cctype>

namespace {

// Row b-1 is book b: its full name first, then every other accepted spelling.
// SWORD's export names are among them.
constexpr std::array<const char*, 84> kBookNames = {
    "Genesis|Gen|Ge|Gn",
    "Exodus|Exod|Exo|Ex",
    "Leviticus|Lev|Le|Lv",
    "Numbers|Num|Nu|Nm|Nb",
    "Deuteronomy|Deut|Deu|Dt",
    "Joshua|Josh|Jos|Jsh",
    "Judges|Judg|Jdg|Jg|Jdgs",
    "Ruth|Rth|Ru",
    "1 Samuel|1Sam|1Sa|1Sm",
    "2 Samuel|2Sam|2Sa|2Sm",
    "1 Kings|1Kgs|1Ki|1Kin|1Kg",
    "2 Kings|2Kgs|2Ki|2Kin|2Kg",
    "1 Chronicles|1Chr|1Ch|1Chron",
    "2 Chronicles|2Chr|2Ch|2Chron",
    "Ezra|Ezr",
    "Nehemiah|Neh|Ne",
    "Esther|Esth|Est|Es",
    "Job|Jb",
    "Psalms|Psalm|Ps|Psa|Pss",
    "Proverbs|Prov|Pro|Prv|Pr",
    "Ecclesiastes|Eccl|Ecc|Eccles|Qoh",
    "Song of Solomon|Song|Song of Songs|Canticles|SOS|Sng",
    "Isaiah|Isa|Is",
    "Jeremiah|Jer|Je|Jr",
    "Lamentations|Lam|La",
    "Ezekiel|Ezek|Eze|Ezk",
    "Daniel|Dan|Da|Dn",
    "Hosea|Hos|Ho",
    "Joel|Joe|Jl",
    "Amos|Amo|Am",
    "Obadiah|Obad|Oba|Ob",
    "Jonah|Jon|Jnh",
    "Micah|Mic|Mi",
    "Nahum|Nah|Na",
    "Habakkuk|Hab|Hb",
    "Zephaniah|Zeph|Zep|Zp",
    "Haggai|Hag|Hg",
    "Zechariah|Zech|Zec|Zc",
    "Malachi|Mal|Ml",
    "Matthew|Matt|Mat|Mt",
    "Mark|Mrk|Mar|Mk|Mr",
    "Luke|Luk|Lk",
    "John|Joh|Jhn|Jn",
    "Acts|Act|Ac",
    "Romans|Rom|Ro|Rm",
    "1 Corinthians|1Cor|1Co",
    "2 Corinthians|2Cor|2Co",
    "Galatians|Gal|Ga",
    "Ephesians|Eph|Ephes",
    "Philippians|Phil|Php|Pp",
    "Colossians|Col|Co",
    "1 Thessalonians|1Thess|1Th|1Thes",
    "2 Thessalonians|2Thess|2Th|2Thes",
    "1 Timothy|1Tim|1Ti",
    "2 Timothy|2Tim|2Ti",
    "Titus|Tit|Ti",
    "Philemon|Phlm|Philem|Phm",
    "Hebrews|Heb",
    "James|Jas|Jm",
    "1 Peter|1Pet|1Pe|1Pt",
    "2 Peter|2Pet|2Pe|2Pt",
    "1 John|1Jn|1Jo|1Joh|1Jhn",
    "2 John|2Jn|2Jo|2Joh|2Jhn",
    "3 John|3Jn|3Jo|3Joh|3Jhn",
    "Jude|Jud|Jd",
    "Revelation|Rev|Re|Rv|Revelation of John|Apocalypse",
    "Tobit|Tob|Tb",
    "Judith|Jdt|Jdth",
    "Additions to Esther|AddEsth|EsthGr|Esther (Greek)|Greek Esther|Add Esth",
    "Wisdom|Wis|Wisd|Wisdom of Solomon",
    "Sirach|Sir|Ecclesiasticus|Ecclus",
    "Baruch|Bar",
    "Letter of Jeremiah|EpJer|Epistle of Jeremiah|Let Jer",
    "Prayer of Azariah|PrAzar|Azariah|Song of the Three Children",
    "Susanna|Sus",
    "Bel and the Dragon|Bel",
    "1 Maccabees|1Macc|1Ma|1Mac",
    "2 Maccabees|2Macc|2Ma|2Mac",
    "1 Esdras|1Esd|1Es",
    "Prayer of Manasseh|PrMan|Prayer of Manasses|Manasseh",
    "Psalm 151|Ps151|AddPs|Additional Psalm",
    "3 Maccabees|3Macc|3Ma|3Mac",
    "2 Esdras|2Esd|2Es",
    "4 Maccabees|4Macc|4Ma|4Mac",
};

// Lower case without blanks, full stops and brackets; a leading roman numeral
// standing as a word becomes its digit.
std::string Normalize(std::string_view name) {
  while (!name.empty() && std::isspace(static_cast<unsigned char>(name.front()))) name.remove_prefix(1);
  // The blank after each numeral makes it match only as a whole word, so "Isaiah" keeps its "i"
  // and "iii " is not taken for "ii ".
  static constexpr std::array<std::pair<const char*, char>, 4> kRoman = {
      {{"iii ", '3'}, {"ii ", '2'}, {"iv ", '4'}, {"i ", '1'}}};
  std::string lower;
  for (char c : name) lower.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(c))));
  for (const auto& [numeral, digit] : kRoman) {
    std::string_view n(numeral);
    if (lower.compare(0, n.size(), n) == 0) {
      // The numeral's blank goes with it: "II Kings" becomes "2kings", which is also what the
      // table's "2 Kings" comes to.
      lower = digit + lower.substr(n.size());
      break;
    }
  }
  std::string out;
  for (char c : lower) {
    if (c != ' ' && c != '.' && c != '(' && c != ')' && c != '\t') out.push_back(c);
  }
  return out;
}

}  // namespace

int BookNumberFromName(std::string_view name) {
  std::string want = Normalize(name);
  // A name of only blanks, full stops or brackets normalizes to nothing and is unknown.
  if (want.empty()) return 0;
  for (size_t b = 0; b < kBookNames.size(); ++b) {
    std::string_view row(kBookNames[b]);
    while (!row.empty()) {
      size_t bar = row.find('|');
      std::string_view one = row.substr(0, bar);
      // Whole spellings are compared, not beginnings, so "Jud" finds Jude (65) and not Judges. If
      // two rows shared a spelling, the lower book number would win.
      if (Normalize(one) == want) return static_cast<int>(b + 1);
      // Needed to end the loop: npos + 1 wraps to 0, so the last spelling would never be removed
      // from the row.
      if (bar == std::string_view::npos) break;
      row.remove_prefix(bar + 1);
    }
  }
  return 0;
}

const char* BookEnglishName(int book) {
  // The names are copied once, on the first call, because a table row runs on after the "|" and
  // cannot serve as a C string of the name alone. Being static, they keep the returned pointer
  // valid for callers.
  static std::array<std::string, 84> names = [] {
    std::array<std::string, 84> n;
    for (size_t b = 0; b < kBookNames.size(); ++b) {
      std::string_view row(kBookNames[b]);
      n[b] = std::string(row.substr(0, row.find('|')));
    }
    return n;
  }();
  if (book < 1 || book > 84) return "";
  return names[book - 1].c_str();
}
