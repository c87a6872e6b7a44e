// Builds word-index Bibles: verses split into words, the digram table, the
// dictionary records with the BookIndex, and the token records.
#include "tools/builder/word_index_writer.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <memory>
#include <tuple>
#include <unordered_map>

#include "platform/codepage.h"
#include "tools/builder/book_names.h"
#include "tools/builder/text_db_writer.h"

namespace {

// Characters that, at the start of a word, remove the blank shown before it. SplitVerseIntoWords
// and ShowWords must both read this one set, or the words would no longer join up into the verse
// they came from.
constexpr const char kAttachingSet[] = ".,;:\"()?'-![]<>`{}";
constexpr uint16_t kWordIndexCompression = 5;
// Record numbers of dictionaries 1 to 3, in order. They are not consecutive: record 4 is left
// empty.
constexpr int kDictionaryRecords[3] = {3, 5, 6};
constexpr size_t kFurtherDictionaryHeader = 11;
constexpr uint32_t kMaxWordId = 0xFFFF;

// The test for zero is needed because strchr also finds the terminator of the set, so a zero byte
// would count as attaching.
bool IsAttaching(char c) { return c != 0 && std::strchr(kAttachingSet, c) != nullptr; }
// The cast matters where char is signed: there 0xE9 is negative and a plain comparison with 0x80
// would be false.
bool IsWide(char c) { return static_cast<uint8_t>(c) >= 0x80; }

// Words are held in code page 1252, so they are converted before they go into a message.
std::string Quoted(const std::string& cp1252) { return "\"" + Cp1252ToUtf8(cp1252) + "\""; }

// A word after which another word may follow its blank: punctuation only,
// not ending in an opening bracket.
bool IsPunctuationWord(const std::string& w) {
  if (w.empty() || w.back() == '(' || w.back() == '[') return false;
  return std::all_of(w.begin(), w.end(), [](char c) { return c == ' ' || IsAttaching(c); });
}

// Code of each table pair, 0 for none: a 64 K lookup by the two bytes.
class PairCodes {
 public:
  // The k-th pair, counted from 1, gets code k, which leaves 0 free to mean that no pair matches.
  // The 64 K array lives on the heap to keep it off the stack.
  explicit PairCodes(const DigramTable& table) : codes_(std::make_unique<std::array<uint8_t, 65536>>()) {
    codes_->fill(0);
    for (size_t k = 0; k < table.size(); ++k) {
      uint8_t& code = (*codes_)[Key(table[k].first, table[k].second)];
      // When a pair stands in the table twice, the first entry keeps its code.
      if (code == 0) code = static_cast<uint8_t>(k + 1);
    }
  }
  uint8_t Code(char a, char b) const { return (*codes_)[Key(a, b)]; }

 private:
  // Both bytes go through uint8_t first; a sign-extended character above 0x7F would index outside
  // the array.
  static size_t Key(char a, char b) { return (size_t(uint8_t(a)) << 8) | uint8_t(b); }
  std::unique_ptr<std::array<uint8_t, 65536>> codes_;
};

// Greedy from left to right: a matched pair uses up both characters, so a pair overlapping it is
// not considered. With the pairs "th" and "he", "the" becomes code 1 followed by a literal "e".
std::string EncodeWith(std::string_view word, const PairCodes& codes) {
  std::string out;
  for (size_t i = 0; i < word.size();) {
    uint8_t code = i + 1 < word.size() ? codes.Code(word[i], word[i + 1]) : 0;
    if (code) {
      out.push_back(static_cast<char>(code));
      i += 2;
    } else {
      out.push_back(word[i++]);
    }
  }
  return out;
}

// The index of the first character above 0x7F that no pair carries, or -1.
int FirstUnpairedWide(std::string_view word, const PairCodes& codes) {
  // Steps through the word exactly as EncodeWith does, so the answer holds for the real encoding.
  // The two loops must change together.
  for (size_t i = 0; i < word.size();) {
    if (i + 1 < word.size() && codes.Code(word[i], word[i + 1])) {
      i += 2;
      continue;
    }
    if (IsWide(word[i])) return static_cast<int>(i);
    ++i;
  }
  return -1;
}

bool AllPaired(const std::vector<std::string>& words, const DigramTable& table) {
  PairCodes codes(table);
  return std::all_of(words.begin(), words.end(), [&](const std::string& w) { return FirstUnpairedWide(w, codes) < 0; });
}

struct EncodedVerseText {
  int book, chapter, verse;
  std::string text;
  std::string label;
};

// Cuts a book's verses into at most two records at a chapter start, as even
// as fits. Returns the verse index where the second record begins (0: none),
// or -1 when the book does not fit in two records.
long SplitBook(const std::vector<size_t>& verseSizes, const std::vector<bool>& chapterStart, size_t limit) {
  // Example with a limit of 100 and chapters of 40, 30 and 50 bytes: the total of 120 needs a cut.
  // Before chapter 2 the larger part is 80, before chapter 3 it is 70, so the cut goes before
  // chapter 3. On a tie the earlier chapter wins.
  size_t total = 0;
  for (size_t s : verseSizes) total += s;
  if (total <= limit) return 0;
  long best = -1;
  size_t bestLarger = 0, first = 0;
  for (size_t i = 0; i < verseSizes.size(); ++i) {
    // Index 0 is left out because a cut there would leave the first record empty, and because 0 is
    // the return value for no cut.
    if (i > 0 && chapterStart[i] && first <= limit && total - first <= limit) {
      size_t larger = std::max(first, total - first);
      if (best < 0 || larger < bestLarger) {
        best = static_cast<long>(i);
        bestLarger = larger;
      }
    }
    // Added after the test, so that at verse i the sum covers only the verses before it.
    first += verseSizes[i];
  }
  return best;
}

// The characters above 0x7F of the words, each once, in code order.
std::string WideCharacters(const std::vector<std::string>& words) {
  std::vector<bool> seen(256, false);
  for (const std::string& w : words) {
    for (char c : w) seen[uint8_t(c)] = seen[uint8_t(c)] || IsWide(c);
  }
  std::string out;
  for (int c = 0x80; c < 256; ++c) {
    if (seen[c]) out += static_cast<char>(c);
  }
  return out;
}

// About how many pairs the characters above 0x7F of these words need: each
// such character after the first of its word is carried by a pair with its
// neighbour; the pairs that carry most of them are counted first.
size_t PairsNeeded(const std::vector<std::string>& wide) {
  // A greedy cover: pick the pair that carries the most remaining characters, mark those as
  // carried, repeat. It ignores that pairs can compete for a neighbour inside a word, so the
  // result is an estimate, used only in the error text.
  std::vector<std::vector<uint16_t>> needs;  // per character: the pairs that would carry it
  for (const std::string& w : wide) {
    for (size_t i = 0; i < w.size(); ++i) {
      if (!IsWide(w[i])) continue;
      std::vector<uint16_t> pairs;
      if (i > 0) pairs.push_back(static_cast<uint16_t>((uint8_t(w[i - 1]) << 8) | uint8_t(w[i])));
      if (i + 1 < w.size()) pairs.push_back(static_cast<uint16_t>((uint8_t(w[i]) << 8) | uint8_t(w[i + 1])));
      if (!pairs.empty()) needs.push_back(std::move(pairs));
    }
  }
  // The same character between the same neighbours is one need however many words contain it.
  std::sort(needs.begin(), needs.end());
  needs.erase(std::unique(needs.begin(), needs.end()), needs.end());
  size_t chosen = 0;
  std::vector<bool> carried(needs.size(), false);
  std::vector<long> counts(65536);
  for (;;) {
    std::fill(counts.begin(), counts.end(), 0);
    bool any = false;
    for (size_t k = 0; k < needs.size(); ++k) {
      if (carried[k]) continue;
      any = true;
      for (uint16_t p : needs[k]) ++counts[p];
    }
    if (!any) return chosen;
    // Each entry in needs has at least one pair, so the best count is at least 1 while anything is
    // left. Every pass therefore carries something and the loop ends.
    uint16_t best = static_cast<uint16_t>(std::max_element(counts.begin(), counts.end()) - counts.begin());
    for (size_t k = 0; k < needs.size(); ++k) {
      if (std::find(needs[k].begin(), needs[k].end(), best) != needs[k].end()) carried[k] = true;
    }
    ++chosen;
  }
}

}  // namespace

// Keeps a zero byte out of the tokens, since zero opens a verse marker. Ids run 1 to 127, then
// 0x8001 to 0x80FF, 0x8101 and so on; the high bit of the first byte tells a two-byte token from a
// one-byte one.
uint32_t WordIdAfter(uint32_t counter) {
  uint32_t id = counter + 1;
  if ((id & 0xFF) == 0) ++id;
  if (id == 128) id = 0x8001;
  return id;
}

// Cuts at blanks, then takes punctuation off both ends of each piece. The verse he, "Go (now).
// becomes the words he / , "Go / blank and ( / now / ) / . and ShowWords turns these back into the
// same text. Punctuation inside a piece stays, so "don't" is one word.
std::vector<std::string> SplitVerseIntoWords(std::string_view text) {
  std::vector<std::string> words;
  // A word that stands after a blank but begins with a character that would
  // join it to the word before: it joins a punctuation word before it ("; (")
  // or keeps a blank of its own. A lone "[" keeps the blank by itself.
  auto addAfterBlank = [&](const std::string& w) {
    // A lone "[" needs no stored blank because ShowWords does not remove the blank before it.
    bool joins = IsAttaching(w[0]) && w != "[";
    if (!joins) words.push_back(w);
    else if (!words.empty() && IsPunctuationWord(words.back())) words.back() += " " + w;
    else words.push_back(" " + w);
  };
  size_t pos = 0;
  while (pos < text.size()) {
    size_t end = text.find(' ', pos);
    if (end == std::string_view::npos) end = text.size();
    std::string chunk(text.substr(pos, end - pos));
    pos = end + 1;
    // Leading or doubled blanks give empty pieces, which are dropped; the later code can rely on
    // words having at least one character.
    if (chunk.empty()) continue;
    size_t a = 0;
    while (a < chunk.size() && IsAttaching(chunk[a])) ++a;
    // A piece made of punctuation alone, such as "--", is kept whole instead of being cut into
    // single characters.
    if (a == chunk.size()) {
      addAfterBlank(chunk);
      continue;
    }
    size_t b = chunk.size();
    while (b > a && IsAttaching(chunk[b - 1])) --b;
    std::string lead = chunk.substr(0, a), core = chunk.substr(a, b - a);
    if (lead.empty()) {
      words.push_back(core);
    } else if (lead.back() == '(' || lead.back() == '[') {
      addAfterBlank(lead);  // it has no blank after it: the word follows directly
      words.push_back(core);
    } else {
      // Leading punctuation other than an opening bracket stays with its word, because as a word
      // of its own it would be shown with a blank after it.
      addAfterBlank(lead + core);
    }
    // Closing marks become words of one character. Each removes the blank after the word before
    // it, so they close up again, and "Lord" is stored once whether or not a comma follows.
    for (size_t i = b; i < chunk.size(); ++i) words.emplace_back(1, chunk[i]);
  }
  // A character above 0x7F travels only inside a pair: alone it takes a blank.
  for (std::string& w : words) {
    // The added blank gives the character a neighbour to pair with: "à" is stored as the pair 0xE0
    // 0x20. ShowWords adds no second blank after it.
    if (w.size() == 1 && IsWide(w[0])) w += ' ';
  }
  return words;
}

// Rebuilds the text the way the reader does. The result normally ends in a blank, which
// BuildWordIndexDatabase allows for when it compares it with the source.
std::string ShowWords(const std::vector<std::string>& words) {
  std::string out;
  for (const std::string& w : words) {
    if (w.empty()) continue;
    std::string shown = w;
    if (w.back() != '[' && w.back() != '(' && w.back() != ' ') shown += ' ';
    if (IsAttaching(w[0])) {
      // The blank before "[" stays, and none is added after it.
      if (w[0] == '[') shown = "[";
      else if (!out.empty()) out.pop_back();
    } else if (w[0] == ' ' && (out.empty() || out.back() == ' ')) {
      // The text so far already ends in a blank, or is empty, so the word's own leading blank is
      // dropped.
      shown.erase(0, 1);
    }
    out += shown;
  }
  return out;
}

// Builds the whole pair lookup on every call. Code that encodes many words should make one
// PairCodes and use EncodeWith.
std::string EncodeWordCodes(std::string_view word, const DigramTable& table) {
  return EncodeWith(word, PairCodes(table));
}

// Works in two stages. The first adds pairs until no character above 0x7F is left alone; the
// second fills the remaining places with pairs that save space, keeping one only if the first
// stage's result still holds.
bool PickDigramTable(const std::map<std::string, long>& wordCounts, DigramTable* table, std::string* error) {
  table->clear();
  std::vector<std::string> wide;
  for (const auto& [word, count] : wordCounts) {
    if (std::any_of(word.begin(), word.end(), IsWide)) wide.push_back(word);
  }
  // Pairs for every character above 0x7F, each found where the encoding of a
  // word leaves one alone.
  for (int round = 0; round < 4 * kWordIndexMaxDigrams; ++round) {
    // Rebuilt in each round because one new pair can change how other words are cut up. A round
    // ends the loop, fails or adds one pair, so the table's size limits the rounds well before the
    // loop's own bound.
    PairCodes codes(*table);
    const std::string* failing = nullptr;
    int at = -1;
    for (const std::string& w : wide) {
      at = FirstUnpairedWide(w, codes);
      if (at >= 0) {
        failing = &w;
        break;
      }
    }
    if (!failing) break;
    const std::string& w = *failing;
    std::pair<char, char> pair;
    // The following neighbour is preferred; the last character of a word has to use the one before
    // it. A word of one such character has no neighbour and is refused through the pair of zeros.
    if (size_t(at) + 1 < w.size()) pair = {w[at], w[at + 1]};
    else if (at > 0) pair = {w[at - 1], w[at]};
    else pair = {0, 0};
    // A pair can be in the table and still not help, because an earlier pair took its first
    // character. In "éaè" the pair "éa" uses up the "a", so "aè" cannot match; adding it again
    // would change nothing.
    bool known = std::find(table->begin(), table->end(), pair) != table->end();
    if (pair.first == 0 || known || int(table->size()) >= kWordIndexMaxDigrams) {
      *error = "the word " + Quoted(w) +
               " cannot be stored: its characters above 0x7F need more digram pairs than the table holds (31); "
               "the text's characters above 0x7F (" + Quoted(WideCharacters(wide)) + ") need about " +
               std::to_string(PairsNeeded(wide)) +
               " pairs. A word-index Bible suits texts with few such characters: build this one without "
               "the word index";
      return false;
    }
    table->push_back(pair);
  }
  if (!AllPaired(wide, *table)) {
    *error = "the words with characters above 0x7F need more digram pairs than the table holds (31)";
    return false;
  }

  // Then the pairs that shorten the word list most: each distinct word is
  // stored once, so a pair counts once per word it would shorten.
  std::vector<bool> rejected(65536, false);
  while (int(table->size()) < kWordIndexMaxDigrams) {
    PairCodes codes(*table);
    // Counted afresh after each added pair, since characters that now belong to a code are no
    // longer free. How often a word occurs in the text plays no part: "banana" adds two each to
    // "an" and "na" and one to "ba".
    std::vector<long> counts(65536, 0);
    for (const auto& [word, count] : wordCounts) {
      for (size_t i = 0; i + 1 < word.size();) {
        if (codes.Code(word[i], word[i + 1])) {
          i += 2;
          continue;
        }
        if (word[i] && word[i + 1]) ++counts[(size_t(uint8_t(word[i])) << 8) | uint8_t(word[i + 1])];
        ++i;
      }
    }
    std::vector<size_t> order;
    for (size_t k = 0; k < counts.size(); ++k) {
      // A pair takes two bytes in dictionary 1 and saves one byte at each place it is used, so a
      // pair found only once would cost more than it saves.
      if (counts[k] >= 2 && !rejected[k]) order.push_back(k);
    }
    // Highest count first, then lowest byte values, so that the same text gives the same table.
    std::sort(order.begin(), order.end(), [&](size_t x, size_t y) { return std::tie(counts[y], x) < std::tie(counts[x], y); });
    bool added = false;
    for (size_t k : order) {
      table->push_back({static_cast<char>(k >> 8), static_cast<char>(k & 0xFF)});
      // A new pair can take the neighbour a character above 0x7F depends on. If "né" carries the
      // "é" of "finé", adding "in" would leave it alone. Such a pair is taken out again and not
      // tried in later rounds.
      if (AllPaired(wide, *table)) {
        added = true;
        break;
      }
      table->pop_back();
      rejected[k] = true;
    }
    if (!added) break;
  }
  return true;
}

// Checks and encodes the verses, splits and counts words, picks the digram table, numbers the
// words, writes tokens per book, then dictionaries and header. The order is fixed: ids need the
// final counts, tokens need the ids, and the header needs the token total. Errors found verse by
// verse are collected and end the build at the next check, so one run can report several.
bool BuildWordIndexDatabase(std::vector<SourceVerse> verses, const WordIndexOptions& options, std::string* pdb,
                            WordIndexResult* result) {
  auto fail = [&](std::string message) {
    result->errors.push_back(std::move(message));
    return false;
  };
  if (options.documentId < 0 || options.documentId > 0xFFFF) return fail("the DocumentId must lie between 0 and 65535");
  if (options.recordLimit < 256 || options.recordLimit > 65000) {
    return fail("the record size must lie between 256 and 65000 bytes");
  }
  if (verses.empty()) return fail("the source holds no verses");

  // The steps below need the verses of a book side by side, and take the first and last verse for
  // the book range in the header.
  SortSourceVerses(&verses);
  std::vector<EncodedVerseText> encoded;
  encoded.reserve(verses.size());
  for (size_t i = 0; i < verses.size(); ++i) {
    const SourceVerse& v = verses[i];
    std::string label = SourceVerseLabel(v);
    EncodedVerseText e{v.book, v.chapter, v.verse, {}, label};
    int replaced = 0;
    if (!CheckAndEncodeVerse(verses, i, label, &e.text, &replaced, &result->errors)) continue;
    // The reader's display takes "<" for the start of a tag here too.
    GuardAngleBrackets(label, &e.text, &result->angleBrackets, &result->warnings);
    CountReplaced(label, replaced, &result->replacedCharacters, &result->warnings);
    encoded.push_back(std::move(e));
  }
  if (!result->errors.empty()) return false;

  // Words, counted; their order of first appearance breaks ties.
  std::vector<std::vector<std::string>> verseWords(encoded.size());
  std::map<std::string, long> counts;
  std::unordered_map<std::string, size_t> firstSeen;
  for (size_t i = 0; i < encoded.size(); ++i) {
    verseWords[i] = SplitVerseIntoWords(encoded[i].text);
    for (const std::string& w : verseWords[i]) {
      ++counts[w];
      // The size is read before the insertion, so words are numbered 0, 1, 2 as they appear; a
      // repeated word keeps its first number.
      firstSeen.try_emplace(w, firstSeen.size());
      ++result->tokens;
    }
    std::string shown = ShowWords(verseWords[i]);
    // The verse as the reader shows it: its label, then the words.
    const EncodedVerseText& e = encoded[i];
    // Width of the label in front of the verse: verse 1 shows the chapter number and three more
    // characters, other verses their own number and two. Chapter 12 verse 1 gives 5, verse 12
    // gives 4.
    size_t labelLength = options.noVerseLabels ? 0
                         : e.verse == 1       ? std::to_string(e.chapter).size() + 3
                                              : std::to_string(e.verse).size() + 2;
    size_t shownLength = shown.size();
    while (shownLength > 0 && shown[shownLength - 1] == ' ') --shownLength;
    CheckVerseLineLength(e.label, e.text.size(), labelLength + shownLength, &result->errors);
    std::string want = encoded[i].text + " ";
    if (shown != want) {
      // Reduces runs of blanks to one and trims the ends. If the two texts then agree, only the
      // spacing differs. Either kind of difference is listed in the result and does not stop the
      // build.
      auto squeeze = [](const std::string& s) {
        std::string out;
        for (char c : s) {
          if (c == ' ' && (out.empty() || out.back() == ' ')) continue;
          out.push_back(c);
        }
        while (!out.empty() && out.back() == ' ') out.pop_back();
        return out;
      };
      (squeeze(shown) == squeeze(want) ? result->otherSpacing : result->notExact).push_back(encoded[i].label);
    }
  }

  if (!result->errors.empty()) return false;

  for (const auto& [word, count] : counts) {
    for (char c : word) {
      uint8_t b = static_cast<uint8_t>(c);
      // Bytes 1 to 31 serve as digram codes in a stored word, so a literal control character would
      // be read as a pair.
      if (b < 0x20 || b == 0x7F) return fail("the word " + Quoted(word) + " holds a control character");
    }
  }
  DigramTable table;
  std::string error;
  if (!PickDigramTable(counts, &table, &error)) return fail(error);
  PairCodes codes(table);

  // Most frequent first: ids 1-127 are one-byte tokens.
  std::vector<const std::string*> order;
  order.reserve(counts.size());
  // Points at the keys of counts, which stay in place as long as no entry is erased. The
  // comparison below looks up existing words only, so it inserts nothing.
  for (const auto& entry : counts) order.push_back(&entry.first);
  std::sort(order.begin(), order.end(), [&](const std::string* x, const std::string* y) {
    long cx = counts[*x], cy = counts[*y];
    if (cx != cy) return cx > cy;
    return firstSeen[*x] < firstSeen[*y];
  });
  std::unordered_map<std::string, uint32_t> ids;
  std::vector<std::string> stored;
  std::vector<uint32_t> wordIds;
  uint32_t counter = 0;
  for (const std::string* w : order) {
    counter = WordIdAfter(counter);
    // 127 one-byte ids and 128 times 255 two-byte ids make 32767. The next id would be 0x10001,
    // which no longer fits in two bytes.
    if (counter > kMaxWordId) {
      return fail("the text has " + std::to_string(order.size()) + " different words; a word-index Bible holds 32767");
    }
    std::string s = EncodeWith(*w, codes);
    if (s.size() > kMaxStoredWordBytes) {
      return fail("the word " + Quoted(*w) + " is too long to store (" + std::to_string(s.size()) +
                  " bytes after encoding, at most 61)");
    }
    // After encoding, all bytes are below 0x80, because characters above 0x7F are hidden in pairs.
    // Adding 0x80 to the first byte therefore marks where a word starts, and no separator is
    // needed: "T", 0x54, is stored as 0xD4.
    s[0] = static_cast<char>(static_cast<uint8_t>(s[0]) + kWordIndexFirstLetterBias);
    ids.emplace(*w, counter);
    stored.push_back(std::move(s));
    wordIds.push_back(counter);
  }
  result->words = static_cast<int>(stored.size());
  result->oneByteWords = static_cast<int>(std::min<size_t>(stored.size(), 127));

  // Token text, book by book; a book too long for one record is cut in two.
  struct BookRecord {
    int book, firstChapter;
    std::string tokens;
  };
  std::vector<BookRecord> bookRecords;
  for (size_t i = 0; i < encoded.size();) {
    size_t j = i;
    while (j < encoded.size() && encoded[j].book == encoded[i].book) ++j;
    std::vector<std::string> verseTokens;
    std::vector<size_t> sizes;
    std::vector<bool> chapterStart;
    for (size_t k = i; k < j; ++k) {
      std::string t;
      // Book 1, chapter 2, verse 3 with the word ids 5 and 0x8001 becomes 00 01 02 03 05 80 01.
      t += '\0';
      t += static_cast<char>(encoded[k].book);
      t += static_cast<char>(encoded[k].chapter);
      t += static_cast<char>(encoded[k].verse);
      for (const std::string& w : verseWords[k]) {
        uint32_t id = ids[w];
        if (id < 0x80) {
          t += static_cast<char>(id);
        } else {
          t += static_cast<char>(id >> 8);
          t += static_cast<char>(id & 0xFF);
        }
      }
      // The reader reads at most 1,000 token bytes of a verse at a time.
      if (t.size() - 4 >= kVerseTokenByteLimit) {
        // The four marker bytes are not counted. A verse of exactly 1,000 token bytes is already
        // refused.
        result->errors.push_back(encoded[k].label + ": the verse is " + std::to_string(encoded[k].text.size()) +
                                 " bytes long in " + std::to_string(t.size() - 4) +
                                 " token bytes; the reader reads a verse of fewer than " +
                                 std::to_string(kVerseTokenByteLimit) + " at a time and would split it");
      }
      // Includes the marker, so that SplitBook works with the true size of the record.
      sizes.push_back(t.size());
      chapterStart.push_back(k == i || encoded[k].chapter != encoded[k - 1].chapter);
      verseTokens.push_back(std::move(t));
    }
    long cut = SplitBook(sizes, chapterStart, options.recordLimit);
    if (cut < 0) {
      return fail(std::string(BookEnglishName(encoded[i].book)) + " is too long for two records of " +
                  std::to_string(options.recordLimit) + " bytes");
    }
    BookRecord first{encoded[i].book, encoded[i].chapter, {}};
    // The cut is an index within this book, hence i + cut below for the second record's first
    // chapter. A cut of 0 puts all verses in the first record.
    for (long k = 0; k < (cut ? cut : long(verseTokens.size())); ++k) first.tokens += verseTokens[k];
    bookRecords.push_back(std::move(first));
    if (cut) {
      BookRecord second{encoded[i].book, encoded[i + cut].chapter, {}};
      for (size_t k = cut; k < verseTokens.size(); ++k) second.tokens += verseTokens[k];
      bookRecords.push_back(std::move(second));
    }
    ++result->books;
    i = j;
  }
  if (!result->errors.empty()) return false;
  // The number of entries is stored in a single byte.
  if (bookRecords.size() > 255) return fail("the BookIndex holds 255 entries; this text needs " +
                                            std::to_string(bookRecords.size()));

  // Dictionary 1: version 3, BookIndex, biases, digram table, "o", words.
  std::string dict1;
  dict1 += static_cast<char>(3);
  dict1 += '\0';
  dict1 += std::string(2, '\0');
  dict1 += static_cast<char>(bookRecords.size());
  // The number of dictionaries is known only once the words are placed, so its position is kept
  // and the byte filled in afterwards.
  const size_t dictionaryCountAt = dict1.size();
  dict1 += '\0';
  for (size_t k = 0; k < bookRecords.size(); ++k) {
    dict1 += static_cast<char>(bookRecords[k].book);
    dict1 += static_cast<char>(bookRecords[k].firstChapter);
    // Entry k names record 7 + k. This holds only because the token records are appended further
    // down in the same order, straight after the first seven.
    PutU16BE(dict1, static_cast<uint16_t>(kWordIndexFirstTokenRecord + k));
    dict1 += std::string(2, '\0');
  }
  dict1 += static_cast<char>(options.digramBias);
  dict1 += static_cast<char>(kWordIndexFirstLetterBias);
  dict1 += static_cast<char>(options.noVerseLabels ? 1 : 0);
  dict1 += std::string(7, '\0');
  dict1 += static_cast<char>(table.size());
  dict1 += static_cast<char>(2);
  for (const auto& [a, b] : table) {
    // The sum is cut to one byte: with the bias 0x80, "é" (0xE9) is stored as 0x69 and "a" (0x61)
    // as 0xE1. The bias itself is stored above so that the reader can undo this.
    dict1 += static_cast<char>(static_cast<uint8_t>(a) + options.digramBias);
    dict1 += static_cast<char>(static_cast<uint8_t>(b) + options.digramBias);
  }
  dict1 += std::string(2, '\0');
  dict1 += 'o';
  dict1 += std::string(4, '\0');

  std::string dictionaries[3] = {std::move(dict1), {}, {}};
  int part = 0;
  for (size_t k = 0; k < stored.size(); ++k) {
    // A word is not divided between records; one that does not fit moves whole to the next
    // dictionary.
    if (dictionaries[part].size() + stored[k].size() > options.recordLimit) {
      if (++part == 3) return fail("the word list does not fit in three dictionary records");
      std::string& d = dictionaries[part];
      d = "ol";
      d += std::string(7, '\0');
      // Words are stored without their ids, which follow from their position by the rule of
      // WordIdAfter. A further dictionary must therefore state the id of its first word.
      PutU16BE(d, static_cast<uint16_t>(wordIds[k]));
    }
    dictionaries[part] += stored[k];
  }
  const int dictionaryCount = part + 1;
  dictionaries[0][dictionaryCountAt] = static_cast<char>(dictionaryCount);

  // Creates records 0 to 6 empty. Those not filled below stay in place with no content, which
  // keeps the token records starting at 7.
  std::vector<std::string> records(kWordIndexFirstTokenRecord);
  for (int d = 0; d < dictionaryCount; ++d) {
    // The size must be added before the move on the next line, which gives the string away.
    result->dictionaryBytes += dictionaries[d].size();
    records[kDictionaryRecords[d]] = std::move(dictionaries[d]);
  }
  for (BookRecord& r : bookRecords) {
    result->tokenBytes += r.tokens.size();
    records.push_back(std::move(r.tokens));
  }

  TextDbHeaderFields fields;
  fields.dbVersion = 9;
  fields.compression = kWordIndexCompression;
  fields.textLength = static_cast<uint32_t>(result->tokenBytes);
  fields.lastTextRecord = static_cast<uint16_t>(records.size() - 1);
  fields.recordTextSize = 4096;
  fields.documentId = static_cast<uint16_t>(options.documentId);
  fields.firstBook = static_cast<uint16_t>(encoded.front().book);
  fields.lastBook = static_cast<uint16_t>(encoded.back().book);
  // Made last, since it holds the token total and the number of the last record.
  records[0] = MakeTextDbHeader(fields);

  if (!WritePdbImage(options.pdb, records, pdb, &error)) return fail(error);
  result->verses = static_cast<int>(encoded.size());
  result->dictionaries = dictionaryCount;
  result->digrams = static_cast<int>(table.size());
  result->textRecords = static_cast<int>(bookRecords.size());
  result->bookIndexEntries = static_cast<int>(bookRecords.size());
  return true;
}
