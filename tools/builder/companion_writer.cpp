/*
 * Builds the record images of companion databases: verse notes, numbered dictionaries and a
 * twelve-month reading plan. Source lines become keyed entries; the builders encode them to code
 * page 1252, wrap them in tags, sort them and let PackEntries fill the records. Record 0 is a
 * header with a table over the text records: for notes it holds the last id of each record, for
 * dictionaries the first number. A plan is stored as a dictionary whose entries 1 to 12 are the
 * months. Entry errors are collected in CompanionResult, so one run can report several, and
 * packing starts only when there are none.
 */
#include "tools/builder/companion_writer.h"

#include <algorithm>
#include <map>
#include <tuple>

#include "tools/builder/book_names.h"
#include "tools/builder/record_compress.h"
#include "tools/builder/text_db_writer.h"

namespace {

// Size of a dictionary's record 0 and the least size of a notes record 0. Bytes that are not set
// stay zero.
constexpr size_t kHeaderSize = 768;
constexpr size_t kTableOffset = 28;
constexpr int kRecordTableEntries = 164;
// Marks a table slot without a text record. kMaxNumber stops one below it, so that no entry number
// looks like an unused slot.
constexpr uint16_t kTableFiller = 0xFFFF;
constexpr uint32_t kMaxNumber = 0xFFFE;
constexpr int kFirstNotesRecord = 5;
constexpr int kV10FirstRecord = 5;
constexpr int kV10LastRecord = 9;  // the reader tries records 7, 6, 8, 5 and 9
constexpr size_t kMaxRecordZero = 65536;  // the reader's largest record
constexpr size_t kTitleLength = 64;
constexpr size_t kAutoRecordSize = 8192;
// The plan limits are compared with byte lengths of the text before encoding. The messages in
// BuildDailyPlanDatabase spell the numbers out, so change both together.
constexpr size_t kPlanSubtitleLength = 39;
constexpr size_t kPlanDateLength = 9;
constexpr size_t kPlanPassageLength = 39;

// Chapters of books 1-66.
constexpr int kChapterCounts[66] = {50, 40, 27, 36, 34, 24, 21, 4,  31, 24, 22, 25, 29, 36, 10, 13, 10,
                                    42, 150, 31, 12, 8, 66, 52, 5,  48, 12, 14, 3,  9,  1,  4,  7,  3,
                                    3,  3,  2,  14, 4,  28, 16, 24, 21, 28, 16, 16, 13, 6,  6,  4,  4,
                                    5,  3,  6,  4,  3,  1,  13, 5,  5,  3,  5,  1,  1,  1,  22};
// February has 28 days: the sum must be the 365 that WholeBiblePlan divides by.
constexpr int kMonthDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
constexpr const char* kMonthNames[12] = {"January", "February", "March",     "April",   "May",      "June",
                                         "July",    "August",   "September", "October", "November", "December"};

// Only the dictionary's number table is little-endian; the other header fields go through the
// big-endian setters. The string must already reach past offset + 1.
void SetU16LE(std::string& out, size_t offset, uint16_t v) {
  out[offset] = static_cast<char>(v & 0xFF);
  out[offset + 1] = static_cast<char>(v >> 8);
}

// High half first: 0x28050301 becomes the bytes 28 05 03 01.
void SetU32BE(std::string& out, size_t offset, uint32_t v) {
  SetU16BE(out, offset, static_cast<uint16_t>(v >> 16));
  SetU16BE(out, offset + 2, static_cast<uint16_t>(v & 0xFFFF));
}

// Uncompressed text gets a closing zero byte, so even an empty text gives a record of one byte.
// Only the zlib path can fail.
bool PackRecord(std::string_view text, CompanionCompression compression, std::string* out) {
  if (compression == CompanionCompression::kZlib) return ZlibCompressRecord(text, out);
  *out = std::string(text);
  out->push_back('\0');
  return true;
}

// UTF-8 to code page 1252 line by line, so that line feeds stay.
bool Encode(std::string_view utf8, const std::string& what, std::string* out, CompanionResult* result) {
  out->clear();
  int replaced = 0;
  std::string missing;
  bool ok = true;
  // The bound is <= so that an empty text, or the empty piece after a last line feed, still gets
  // its round. On the last line find gives npos, which std::min turns into the end of the text.
  for (size_t start = 0; start <= utf8.size();) {
    size_t end = std::min(utf8.find('\n', start), utf8.size());
    std::string line;
    // The call stands left of && so that it still runs for the lines after a failed one, and one
    // message can cover the whole text.
    ok = EncodeCp1252(utf8.substr(start, end - start), &line, &replaced, &missing) && ok;
    *out += line;
    if (end < utf8.size()) out->push_back('\n');
    start = end + 1;
  }
  if (!ok) result->errors.push_back(what + ": no Windows-1252 character for" + missing);
  return ok;
}

bool IsDigitChar(char c) { return c >= '0' && c <= '9'; }

// A line that begins with a digit would end a dictionary entry in the
// reader: such lines get a blank in front.
std::string GuardDigitLines(const std::string& text) {
  std::string out;
  out.reserve(text.size() + 8);
  bool lineStart = true;
  for (char c : text) {
    // "see\n3 loaves" becomes "see\n 3 loaves". The first character of the text counts as a line
    // start too.
    if (lineStart && IsDigitChar(c)) out.push_back(' ');
    out.push_back(c);
    lineStart = c == '\n';
  }
  return out;
}

std::string CanonicalDottedKey(std::string_view key, bool* ok) {
  std::string out;
  int parts = 0;
  size_t start = 0;
  *ok = true;
  while (true) {
    size_t dot = key.find('.', start);
    std::string_view part = key.substr(start, dot == std::string_view::npos ? std::string_view::npos : dot - start);
    // The last part may be a letter: the tag "<ncc>" calls for note "c", whose
    // id counts it as note 0.
    if (parts == 3 && dot == std::string_view::npos && part.size() == 1 && part[0] >= 'a' && part[0] <= 'z') {
      out += '.';
      out += part;
      ++parts;
      break;
    }
    // The digit and length tests must come before std::stoi, which throws on a part without digits
    // or on a number too large for int.
    if (part.empty() || part.size() > 3 || !std::all_of(part.begin(), part.end(), IsDigitChar) ||
        std::stoi(std::string(part)) > 255) {
      *ok = false;
      return "";
    }
    if (!out.empty()) out.push_back('.');
    out += std::to_string(std::stoi(std::string(part)));
    ++parts;
    if (dot == std::string_view::npos) break;
    start = dot + 1;
  }
  if (parts != 4) *ok = false;
  return out;
}

// texts[k] and members[k] describe the same record. The indexes refer to the entries given to
// PackEntries; the builders use them to look up the id or number for the table in record 0.
struct Packed {
  std::vector<std::string> texts;           // record texts, in order
  std::vector<std::vector<size_t>> members;  // entry indexes per record
};

// Entries in order into records of at most `size` bytes; entries of one group
// (equal group keys) stay in one record.
template <typename GroupKey>
bool PackEntries(const std::vector<std::string>& entries, const std::vector<GroupKey>& groups, size_t size,
                 bool onePerRecord, Packed* packed, std::string* error) {
  for (size_t i = 0; i < entries.size();) {
    // [i, j) is a run of neighbours with equal keys, so the entries must arrive with equal keys
    // side by side. With size 100, groups of 60, 30 and 20 bytes give records of 90 and 20 bytes.
    size_t j = i + 1;
    while (j < entries.size() && groups[j] == groups[i]) ++j;
    std::string group;
    for (size_t k = i; k < j; ++k) group += entries[k];
    // A group is not split, so one that is larger than a record fails the whole build. The message
    // shows the start of its first entry.
    if (group.size() > size) {
      *error = "an entry of " + std::to_string(group.size()) + " bytes is longer than the record text size (" +
               std::to_string(size) + "): " + entries[i].substr(0, 60);
      return false;
    }
    // empty() is tested first because back() needs an element.
    if (packed->texts.empty() || onePerRecord || packed->texts.back().size() + group.size() > size) {
      packed->texts.emplace_back();
      packed->members.emplace_back();
    }
    packed->texts.back() += group;
    for (size_t k = i; k < j; ++k) packed->members.back().push_back(k);
    i = j;
  }
  return true;
}

bool CheckRecordSize(int size, CompanionResult* result) {
  // The message gives the upper bound as a number, so it has to follow kMaxCompanionRecordText.
  if (size < 64 || size > kMaxCompanionRecordText) {
    result->errors.push_back("the record text size must lie between 64 and 16380");
    return false;
  }
  return true;
}

// Gives one of three forms, with A and B for book names: "A 3 - B 2" across books, "A 3" for a
// single chapter, "A 3-5" within one book.
std::string Passage(int book, int chapter, int lastBook, int lastChapter) {
  std::string first = std::string(BookEnglishName(book)) + " " + std::to_string(chapter);
  if (book != lastBook) return first + " - " + BookEnglishName(lastBook) + " " + std::to_string(lastChapter);
  if (chapter == lastChapter) return first;
  return first + "-" + std::to_string(lastChapter);
}

// Shared by dictionaries and plans. It checks and encodes the entries, packs them, and stores
// record 0 last, because the table and the record count are known only after packing. *result must
// arrive without errors: one left from earlier makes the build fail. onePerRecord gives each entry
// a record of its own.
bool BuildDictionaryImpl(std::vector<DictionarySource> entries, const DictionaryOptions& options, bool onePerRecord,
                         std::string* pdb, CompanionResult* result) {
  auto fail = [&](std::string message) {
    result->errors.push_back(std::move(message));
    return false;
  };
  if (options.dbVersion < 8 || options.dbVersion > 10) return fail("the DB version must be 8, 9 or 10");
  int id = options.documentId;
  if (id < 13 || id > 19 || id == 16) return fail("a dictionary's DocumentId is 13, 14, 15, 17, 18 or 19");
  if (options.recordTextSize != 0 && !CheckRecordSize(options.recordTextSize, result)) return false;
  if (entries.empty()) return fail("the source holds no entries");

  // Puts equal numbers side by side for the duplicate test and makes the first numbers of the
  // records ascend in the table.
  std::stable_sort(entries.begin(), entries.end(),
                   [](const DictionarySource& a, const DictionarySource& b) { return a.number < b.number; });
  std::vector<std::string> texts;
  std::vector<uint32_t> numbers;
  for (size_t i = 0; i < entries.size(); ++i) {
    const DictionarySource& e = entries[i];
    std::string what = "entry " + std::to_string(e.number);
    if (e.number > kMaxNumber) {
      result->errors.push_back(what + ": numbers go up to " + std::to_string(kMaxNumber));
      continue;
    }
    // Compares with the neighbour in the sorted source, not with the last entry kept. The same
    // number with the same title and text is kept once with a warning; a different title or text
    // is an error, since nothing says which one to keep.
    if (i > 0 && entries[i - 1].number == e.number) {
      if (entries[i - 1].title == e.title && entries[i - 1].text == e.text) {
        result->warnings.push_back(what + " occurs twice with the same text: kept once");
      } else {
        result->errors.push_back(what + " occurs twice with different texts");
      }
      continue;
    }
    std::string title, text;
    std::string oneLineTitle = e.title;
    // The title takes one line of the record and the text starts on the next, so line breaks in
    // the title become blanks.
    std::replace(oneLineTitle.begin(), oneLineTitle.end(), '\n', ' ');
    std::replace(oneLineTitle.begin(), oneLineTitle.end(), '\r', ' ');
    if (!Encode(oneLineTitle, what + " (title)", &title, result) || !Encode(e.text, what, &text, result)) continue;
    // These strings frame an entry in its record, so a text that holds them could be mistaken for
    // the end or the start of an entry.
    if (text.find("</Record>") != std::string::npos || text.find("RefId=\"") != std::string::npos ||
        title.find("RefId=\"") != std::string::npos) {
      result->errors.push_back(what + ": the text holds \"</Record>\" or \"RefId=\\\"\"");
      continue;
    }
    // A warning only: the title is still written in full. The length is taken after encoding,
    // where a character is one byte.
    if (title.size() > kTitleLength) result->warnings.push_back(what + ": the reader keeps 64 characters of the title");
    std::string key = std::to_string(e.number);
    texts.push_back("<Record RefId=\"" + key + "\">\n" + GuardDigitLines(title) + "\n" + GuardDigitLines(text) +
                    "\n</Record>\n");
    // Pushed together with the text, so texts[i] and numbers[i] stay a pair, which the packing and
    // the table rely on.
    numbers.push_back(e.number);
  }
  if (!result->errors.empty()) return false;

  const bool v10 = options.dbVersion == 10;
  size_t recordSize = static_cast<size_t>(options.recordTextSize);
  if (recordSize == 0) {
    size_t total = 0;
    for (const std::string& t : texts) total += t.size();
    // A tenth to spare for the entries that do not fill their record.
    size_t needed = (total + total / 10) / kMaxDictionaryTextRecords;
    // Versions 8 and 9 round the estimate up to a multiple of 1024 and keep it between 8192 and
    // kMaxCompanionRecordText: 9000 gives 10023 / 1024 * 1024 = 9216, and 3000 gives 8192. Version
    // 10 has only five text records, so it takes the largest size at once.
    recordSize = v10 ? kMaxCompanionRecordText
                     : std::min<size_t>(kMaxCompanionRecordText, std::max<size_t>(kAutoRecordSize, (needed + 1023) / 1024 * 1024));
  }
  Packed packed;
  std::string error;
  // The numbers are unique by now, so each group is a single entry.
  if (!PackEntries(texts, numbers, recordSize, onePerRecord, &packed, &error)) return fail(error);
  const int firstText = v10 ? kV10FirstRecord : 1;
  const int limit = v10 ? kV10LastRecord - kV10FirstRecord + 1 : kMaxDictionaryTextRecords;
  if (static_cast<int>(packed.texts.size()) > limit) {
    return fail("the entries need " + std::to_string(packed.texts.size()) + " records; " +
                (v10 ? std::string("a version-10 dictionary holds 5 (records 5-9)")
                     : "a dictionary holds " + std::to_string(kMaxDictionaryTextRecords)) +
                " (use a larger record text size)");
  }

  // Slot 0 stays empty until the header is complete. Version 10 also fills slots 1 to 4 here: the
  // notice goes into record 1 and empty texts into records 2 to 4, so that the first push_back
  // lands on record 5.
  std::vector<std::string> records(static_cast<size_t>(firstText));
  if (v10) {
    std::string notice = options.copyright.empty() ? options.pdb.name : options.copyright;
    std::string encoded;
    if (!Encode(notice, "copyright notice", &encoded, result)) return false;
    // The notice is compressed whatever options.compression says.
    if (!ZlibCompressRecord("<(c)>" + encoded, &records[1])) return fail("zlib failed");
    for (int r = 2; r < firstText; ++r) {
      if (!PackRecord("", options.compression, &records[r])) return fail("zlib failed");
    }
  }
  std::string h(kHeaderSize, '\0');
  // Slot 0 stands for the header and is 0. The rest start as fillers, and the loop below
  // overwrites those of the text records; in version 10 slots 1 to 4 therefore stay fillers.
  for (int k = 0; k < kRecordTableEntries; ++k) SetU16LE(h, kTableOffset + 2 * k, k == 0 ? 0 : kTableFiller);
  for (size_t k = 0; k < packed.texts.size(); ++k) {
    std::string packedText;
    if (!PackRecord(packed.texts[k], options.compression, &packedText)) return fail("zlib failed");
    int record = firstText + static_cast<int>(k);
    // The slot is the record's own number and the value is the first entry number in it. If
    // records start at 1, 120 and 250, entry 130 belongs to the second.
    SetU16LE(h, kTableOffset + 2 * record, static_cast<uint16_t>(numbers[packed.members[k].front()]));
    records.push_back(std::move(packedText));
    result->textBytes += packed.texts[k].size();
  }
  SetU16BE(h, 4, static_cast<uint16_t>(options.dbVersion));
  SetU16BE(h, 6, static_cast<uint16_t>(options.compression));
  // The number of the last record, not the count: three text records give 3 in versions 8 and 9,
  // and 7 in version 10.
  SetU16BE(h, 12, static_cast<uint16_t>(records.size() - 1));
  SetU16BE(h, 14, static_cast<uint16_t>(recordSize));
  SetU16BE(h, 18, static_cast<uint16_t>(options.documentId));
  records[0] = std::move(h);

  if (!WritePdbImage(options.pdb, records, pdb, &error)) return fail(error);
  // Counts the entries kept, without the duplicates dropped above.
  result->entries = static_cast<int>(texts.size());
  result->textRecords = static_cast<int>(packed.texts.size());
  return true;
}

}  // namespace

// ---- Verse notes -------------------------------------------------------------

uint32_t NoteIdOf(std::string_view key) {
  if (key.find('.') != std::string_view::npos) {
    uint32_t id = 0;
    size_t start = 0;
    for (int part = 0; part < 4; ++part) {
      uint32_t number = 0;
      if (start != std::string_view::npos) {
        size_t i = start;
        for (; i < key.size() && IsDigitChar(key[i]); ++i) number = number * 10 + static_cast<uint32_t>(key[i] - '0');
        size_t dot = key.find('.', i);
        // Once no dot is left, start stays npos and the missing parts add zero bytes.
        start = dot == std::string_view::npos ? dot : dot + 1;
      }
      id = id * 256 + number;
    }
    return id;
  }
  if (!key.empty() && IsDigitChar(key[0])) {
    uint32_t number = 0;
    for (size_t i = 0; i < key.size() && IsDigitChar(key[i]); ++i) number = number * 10 + static_cast<uint32_t>(key[i] - '0');
    return number;
  }
  uint32_t id = 0;
  // Short words are padded with zero bytes and ASCII capitals are made small: "Ab" gives
  // 0x61620000. Words with the same first four letters share an id, as "grace" and "gracious" do
  // with 0x67726163.
  for (size_t i = 0; i < 4; ++i) {
    unsigned char c = i < key.size() ? static_cast<unsigned char>(key[i]) : 0;
    if (c >= 'A' && c <= 'Z') c = static_cast<unsigned char>(c | 0x20);
    id = (id << 8) | c;
  }
  return id;
}

// Calls visit(line, "line N") for every line of a source text that is neither
// empty nor a "#" comment; a byte-order mark and CR line ends are dropped.
template <typename Visit>
void ForEachSourceLine(std::string_view text, Visit visit) {
  if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
  int lineNumber = 0;
  while (!text.empty()) {
    size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    // Counted before the skip below, so messages give the line's place in the file, with blank and
    // comment lines included.
    ++lineNumber;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (line.empty() || line.front() == '#') continue;
    visit(line, "line " + std::to_string(lineNumber));
  }
}

bool ReadNotesSource(std::string_view text, std::vector<NoteSource>* notes, std::vector<std::string>* errors) {
  // Counts the notes per verse, so that repeated references are numbered in source order: the
  // second "Matt 5:3" becomes note 2. Dotted keys are not counted here; a clash with one shows up
  // as a duplicate in BuildNotesDatabase.
  std::map<std::tuple<int, int, int>, int> counts;
  // The caller's vector may already hold errors; only new ones decide the result.
  size_t errorsBefore = errors->size();
  ForEachSourceLine(text, [&](std::string_view line, const std::string& where) {
    size_t tab = line.find('\t');
    if (tab == std::string_view::npos || tab == 0) {
      errors->push_back(where + ": no key and tab before the text");
      // Leaves the lambda only, so the following lines are still read and one pass can report
      // several errors.
      return;
    }
    std::string_view key = line.substr(0, tab);
    NoteSource note;
    note.label = where + " (" + std::string(key) + ")";
    // Searching from the right lets a book name hold a blank itself, as in "1 John 3:16". Without
    // a blank before the last colon the key is kept as it is, as a dotted key or a word.
    size_t colon = key.rfind(':');
    size_t blank = key.rfind(' ');
    if (colon != std::string_view::npos && blank != std::string_view::npos && blank < colon) {
      int book = BookNumberFromName(key.substr(0, blank));
      std::string_view c = key.substr(blank + 1, colon - blank - 1), v = key.substr(colon + 1);
      bool numbers = !c.empty() && !v.empty() && c.size() <= 3 && v.size() <= 3 &&
                     std::all_of(c.begin(), c.end(), IsDigitChar) && std::all_of(v.begin(), v.end(), IsDigitChar);
      if (book == 0 || !numbers || std::stoi(std::string(c)) > 255 || std::stoi(std::string(v)) > 255) {
        errors->push_back(where + ": \"" + std::string(key) + "\" is not a reference");
        return;
      }
      int chapter = std::stoi(std::string(c)), verse = std::stoi(std::string(v));
      int number = ++counts[{book, chapter, verse}];
      note.key = std::to_string(book) + "." + std::to_string(chapter) + "." + std::to_string(verse) + "." +
                 std::to_string(number);
    } else {
      note.key = std::string(key);
    }
    std::string body(line.substr(tab + 1));
    // A note has to fit on one source line, so a backslash followed by n stands for a line break.
    // The search goes on behind the inserted break.
    for (size_t at = body.find("\\n"); at != std::string::npos; at = body.find("\\n", at + 1)) body.replace(at, 2, "\n");
    note.text = std::move(body);
    notes->push_back(std::move(note));
  });
  return errors->size() == errorsBefore;
}

// Checks and encodes the notes, sorts them by id, packs them and builds record 0 around the table
// of last ids. As in BuildDictionaryImpl, *result must arrive without errors.
bool BuildNotesDatabase(std::vector<NoteSource> notes, const NotesOptions& options, std::string* pdb,
                        CompanionResult* result) {
  auto fail = [&](std::string message) {
    result->errors.push_back(std::move(message));
    return false;
  };
  if (!CheckRecordSize(options.recordTextSize, result)) return false;
  if (notes.empty()) return fail("the source holds no notes");

  struct Keyed {
    uint32_t id;
    std::string key;
    std::string entry;
  };
  std::vector<Keyed> keyed;
  for (NoteSource& n : notes) {
    std::string what = n.label.empty() ? "note " + n.key : n.label;
    std::string key = n.key;
    // Dotted keys are rewritten to one spelling. Other keys go into the quoted RefId attribute
    // unchanged, so characters that would end the attribute, the tag or the line are refused.
    if (key.find('.') != std::string::npos) {
      bool ok = false;
      key = CanonicalDottedKey(n.key, &ok);
      if (!ok) {
        result->errors.push_back(what + ": a dotted key is four numbers 0-255 (book.chapter.verse.note; the note may be a letter)");
        continue;
      }
    } else if (key.empty() || key.find_first_of("\"<>\r\n") != std::string::npos || key.size() > 100) {
      result->errors.push_back(what + ": a key holds no quote, \"<\", \">\" or line break (at most 100 characters)");
      continue;
    }
    std::string text;
    if (!Encode(n.text, what, &text, result)) continue;
    if (text.find("</") != std::string::npos || text.find("RefId=\"") != std::string::npos) {
      result->errors.push_back(what + ": a note's text holds no \"</\" (it ends the note) and no \"RefId=\\\"\"");
      continue;
    }
    // The id comes from the rewritten key, the same string that stands in RefId.
    keyed.push_back({NoteIdOf(key), key, "<Note RefId=\"" + key + "\">" + text + "</Note>\n"});
  }
  if (!result->errors.empty()) return false;
  // Equal keys have equal ids, so duplicates become neighbours for the test below. Different words
  // with one id also come to lie together, as PackEntries needs.
  std::stable_sort(keyed.begin(), keyed.end(),
                   [](const Keyed& a, const Keyed& b) { return std::tie(a.id, a.key) < std::tie(b.id, b.key); });
  for (size_t i = 1; i < keyed.size(); ++i) {
    if (keyed[i].key == keyed[i - 1].key) result->errors.push_back("note " + keyed[i].key + " occurs twice");
  }
  if (!result->errors.empty()) return false;

  std::vector<std::string> entries;
  std::vector<uint32_t> ids;
  for (const Keyed& k : keyed) {
    entries.push_back(k.entry);
    ids.push_back(k.id);
  }
  Packed packed;
  std::string error;
  // The ids serve as group keys, so notes that share an id stay in one record and an id leads to a
  // single record.
  if (!PackEntries(entries, ids, static_cast<size_t>(options.recordTextSize), false, &packed, &error)) {
    return fail(error);
  }
  // The table takes 4 bytes per record from offset 28: 185 records just fill the 768 bytes, and
  // more make record 0 grow. 65536 bytes have room for 16377 records.
  size_t headerSize = std::max(kHeaderSize, kTableOffset + 4 * packed.texts.size());
  if (headerSize > kMaxRecordZero || packed.texts.size() > 0xFFFF - kFirstNotesRecord) {
    return fail("the id table of " + std::to_string(packed.texts.size()) +
                " records does not fit record 0 (use a larger record text size)");
  }

  // Slot 0 waits for the header. Records 1 to 4 hold empty texts, so that the notes start at
  // record 5.
  std::vector<std::string> records(kFirstNotesRecord);
  for (int r = 1; r < kFirstNotesRecord; ++r) {
    if (!PackRecord("", options.compression, &records[r])) return fail("zlib failed");
  }
  std::string h(headerSize, '\0');
  for (size_t k = 0; k < packed.texts.size(); ++k) {
    std::string packedText;
    if (!PackRecord(packed.texts[k], options.compression, &packedText)) return fail("zlib failed");
    // back(), where the dictionary uses front(): slot k holds the highest id of record 5 + k. If
    // two records end at ids 100 and 200, id 150 belongs to the second.
    SetU32BE(h, kTableOffset + 4 * k, ids[packed.members[k].back()]);
    records.push_back(std::move(packedText));
    result->textBytes += packed.texts[k].size();
  }
  SetU16BE(h, 4, 10);
  SetU16BE(h, 6, static_cast<uint16_t>(options.compression));
  SetU16BE(h, 12, static_cast<uint16_t>(records.size() - 1));
  SetU16BE(h, 14, static_cast<uint16_t>(options.recordTextSize));
  SetU16BE(h, 18, kNotesDocumentId);
  // The number of table slots in use; this table has no filler value to mark its end.
  SetU16BE(h, 26, static_cast<uint16_t>(packed.texts.size()));
  records[0] = std::move(h);

  if (!WritePdbImage(options.pdb, records, pdb, &error)) return fail(error);
  result->entries = static_cast<int>(entries.size());
  result->textRecords = static_cast<int>(packed.texts.size());
  return true;
}

// ---- Dictionaries ------------------------------------------------------------

bool ReadDictionarySource(std::string_view text, std::vector<DictionarySource>* entries,
                          std::vector<std::string>* errors) {
  size_t errorsBefore = errors->size();
  ForEachSourceLine(text, [&](std::string_view line, const std::string& where) {
    size_t tab1 = line.find('\t');
    // Without a first tab tab2 is npos as well, so one test covers both. Tabs after the second
    // belong to the text.
    size_t tab2 = tab1 == std::string_view::npos ? tab1 : line.find('\t', tab1 + 1);
    if (tab2 == std::string_view::npos) {
      errors->push_back(where + ": expected NUMBER<TAB>title<TAB>text");
      return;
    }
    std::string_view number = line.substr(0, tab1);
    // Five digits at most keep std::stoul in range. Numbers from 65535 to 99999 pass here and are
    // refused by BuildDictionaryImpl.
    if (number.empty() || number.size() > 5 || !std::all_of(number.begin(), number.end(), IsDigitChar)) {
      errors->push_back(where + ": \"" + std::string(number) + "\" is not a number");
      return;
    }
    DictionarySource e;
    e.number = static_cast<uint32_t>(std::stoul(std::string(number)));
    e.title = std::string(line.substr(tab1 + 1, tab2 - tab1 - 1));
    e.text = std::string(line.substr(tab2 + 1));
    entries->push_back(std::move(e));
  });
  return errors->size() == errorsBefore;
}

bool BuildDictionaryDatabase(std::vector<DictionarySource> entries, const DictionaryOptions& options,
                             std::string* pdb, CompanionResult* result) {
  // false lets several entries share a record.
  return BuildDictionaryImpl(std::move(entries), options, false, pdb, result);
}

// ---- Daily-reading plan --------------------------------------------------------

std::vector<PlanMonth> WholeBiblePlan(const std::string& title) {
  // All 1189 chapters in one list, so that a day's share can run across a book's end.
  std::vector<std::pair<int, int>> chapters;
  for (int book = 1; book <= 66; ++book) {
    for (int c = 1; c <= kChapterCounts[book - 1]; ++c) chapters.emplace_back(book, c);
  }
  const size_t total = chapters.size();
  const size_t days = 365;
  std::vector<PlanMonth> months(12);
  size_t day = 0;
  for (int m = 0; m < 12; ++m) {
    months[m].subtitle = title + " - " + kMonthNames[m];
    for (int d = 1; d <= kMonthDays[m]; ++d, ++day) {
      // A day ends just before the next day's first chapter, so nothing is skipped or read twice.
      // Day 0 gets indexes 0 to 2, day 3 gets 9 to 12, and day 364 ends at 1188; a day holds three
      // or four chapters.
      size_t first = day * total / days, last = (day + 1) * total / days - 1;
      // Three letters of the month and the day, as in "Sep 30": six characters at most, within
      // kPlanDateLength.
      std::string date = std::string(kMonthNames[m]).substr(0, 3) + " " + std::to_string(d);
      months[m].days.push_back({date, Passage(chapters[first].first, chapters[first].second, chapters[last].first,
                                              chapters[last].second)});
    }
  }
  return months;
}

// The lines begin with "<", so GuardDigitLines later leaves them as they are.
std::string PlanMonthText(const PlanMonth& month) {
  std::string text = "<subtitle>" + month.subtitle + "</subtitle>\n";
  for (const PlanDay& day : month.days) {
    text += "<entry><date>" + day.date + "</date><verse>" + day.passage + "</verse></entry>\n";
  }
  return text;
}

// Checks the fields against the plan limits and turns the months into dictionary entries 1 to 12.
// One entry per record makes twelve text records, more than the five of version 10, so
// options.dbVersion must be 8 or 9.
bool BuildDailyPlanDatabase(const std::vector<PlanMonth>& months, DictionaryOptions options, std::string* pdb,
                            CompanionResult* result) {
  if (months.size() != 12) {
    result->errors.push_back("a plan has twelve months");
    return false;
  }
  std::vector<DictionarySource> entries;
  for (size_t m = 0; m < months.size(); ++m) {
    std::string what = std::string(kMonthNames[m]);
    // WholeBiblePlan adds " - " and the month name, up to 12 characters for September, so a title
    // of at most 27 bytes fits every month.
    if (months[m].subtitle.size() > kPlanSubtitleLength) {
      result->errors.push_back(what + ": the subtitle is longer than 39 characters");
    }
    for (const PlanDay& day : months[m].days) {
      if (day.date.size() > kPlanDateLength || day.passage.size() > kPlanPassageLength ||
          day.date.find('<') != std::string::npos || day.passage.find('<') != std::string::npos) {
        result->errors.push_back(what + " \"" + day.date + "\": a date has at most 9 characters and a passage 39, "
                                 "neither with \"<\"");
      }
    }
    // The subtitle serves as the entry's title and also stands inside its text.
    entries.push_back({static_cast<uint32_t>(m + 1), months[m].subtitle, PlanMonthText(months[m])});
  }
  if (!result->errors.empty()) return false;
  // true gives each month its own record, so a month's whole text must fit the record text size.
  return BuildDictionaryImpl(std::move(entries), options, true, pdb, result);
}
