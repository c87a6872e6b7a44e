/*
 * Turns a list of Bible verses into the bytes of a Palm database, running as a pipeline inside
 * BuildTextDatabase. Verses are sorted, checked and encoded one by one, joined into a single
 * stream of lines, passed through the character map, cut into records and compressed. Byte offsets
 * tie the later steps together: the chapter starts noted while the stream is built are matched
 * against the record starts to make the chapter index, so nothing may change the stream's length
 * in between. The header comes last because it needs the record count and the index. Bad settings
 * stop the build at once, while faults in verses are collected so that one run reports them
 * together.
 */
#include "tools/builder/text_db_writer.h"

#include <QList>
#include <QString>

#include <algorithm>
#include <cstdio>
#include <tuple>

#include "platform/codepage.h"
#include "tools/builder/book_names.h"
#include "tools/builder/record_compress.h"

namespace {

constexpr int kFirstTextRecordV10 = 5;
// The index keeps the record number in the low 12 bits of a 16-bit location, below the four bits
// of the file number, so 4095 is the largest that fits.
constexpr int kMaxIndexedRecord = 0x0FFF;

// A stand-in for a character the code page lacks: the replacement (possibly
// empty: the character is left out), or nullptr when there is none.
const char* CloseEquivalent(char32_t c) {
  // The strings returned are already code page 1252 bytes, since the caller appends them to its
  // output without further conversion.
  switch (c) {
    case 0x2010: case 0x2011: case 0x2012: case 0x2043: case 0x2212: return "-";
    case 0x2015: return "\x97";  // em dash
    case 0x2002: case 0x2003: case 0x2004: case 0x2005: case 0x2006: case 0x2007: case 0x2008:
    case 0x2009: case 0x200A: case 0x202F: case 0x205F: case 0x3000: return " ";
    case 0x200B: case 0x200C: case 0x200D: case 0x2060: case 0xFEFF: return "";
    case 0x2032: case 0x02B9: case 0x02BC: return "\x92";  // right single quotation mark
    case 0x2033: case 0x02BA: return "\x94";
    case 0x2044: case 0x2215: return "/";
    case 0x2027: case 0x22C5: return "\xB7";
    default: return nullptr;
  }
}

std::string BookLabel(int book, int chapter, int verse) {
  return std::string(BookEnglishName(book)) + " " + std::to_string(chapter) + ":" + std::to_string(verse);
}

// "bb 01001" for Genesis 1; four chapter digits from chapter 1000 on.
std::string ChapterLine(int book, int chapter) {
  char line[24];
  std::snprintf(line, sizeof line, "bb %02d%03d\n", book, chapter);
  return line;
}

bool CompressRecord(std::string_view text, TextCompression compression, std::string* out) {
  // Any value other than kPalmDoc is compressed with zlib; only that branch can report a failure.
  if (compression == TextCompression::kPalmDoc) {
    *out = PalmDocCompress(text);
    return true;
  }
  return ZlibCompressRecord(text, out);
}

}  // namespace

bool EncodeCp1252(std::string_view utf8, std::string* out, int* replaced, std::string* missing) {
  // Composing first lets a letter with a separate accent find its single byte: "e" followed by
  // U+0301 becomes U+00E9, stored as 0xE9. Left apart, the accent would be looked up by itself.
  QString text = QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()))
                     .normalized(QString::NormalizationForm_C);
  // Only *out starts afresh. *replaced and *missing are added to, so a caller can gather them over
  // several calls and has to initialise them itself.
  out->clear();
  bool ok = true;
  // Going by whole code points keeps a character beyond U+FFFF in one piece instead of two
  // surrogates.
  for (char32_t c : text.toUcs4()) {
    // This test has to come before the one for control characters, which would turn the marks into
    // blanks and count them as replaced.
    if (c == static_cast<char32_t>(kNoteMark) || c == static_cast<char32_t>(kCrossReferenceMark)) {
      out->push_back(static_cast<char>(c));  // a kept note's mark, made a tag later
      continue;
    }
    if (c < 0x20) {
      // Tabs and line ends are blanks in a verse; other control bytes would be
      // read as the character map's codes or dropped by the reader.
      out->push_back(' ');
      if (c != '\t' && c != '\n' && c != '\r') ++*replaced;
      continue;
    }
    int b = c == 0x7F ? -1 : UnicodeToCp1252(c);
    // The bytes the code page leaves undefined are not text either.
    if (b == 0x81 || b == 0x8D || b == 0x8F || b == 0x90 || b == 0x9D) b = -1;
    if (b >= 0) {
      out->push_back(static_cast<char>(b));
    } else if (const char* stand = CloseEquivalent(c)) {
      *out += stand;
      ++*replaced;
    } else {
      char32_t one[1] = {c};
      char code[16];
      std::snprintf(code, sizeof code, " (U+%04X)", static_cast<unsigned>(c));
      *missing += QString::fromUcs4(one, 1).toStdString() + code;
      // The loop goes on after a failure, so *missing names each character without an equivalent
      // and not just the first.
      ok = false;
    }
  }
  return ok;
}

// Expects verses sorted by book and chapter; a chapter whose verses were scattered would get
// several "bb" lines and several entries in *chapters. Genesis 1:1 gives "bb 01001", then "1 " and
// the text, each on its own line.
std::string MakeTextStream(const std::vector<EncodedVerse>& verses, std::vector<ChapterStart>* chapters) {
  std::string stream;
  int book = -1, chapter = -1;
  for (const auto& v : verses) {
    // The book is compared as well because a one-chapter book can be followed by chapter 1 of the
    // next.
    if (v.book != book || v.chapter != chapter) {
      book = v.book;
      chapter = v.chapter;
      // The offset is taken before the "bb" line is appended, so it points at that line and not at
      // the first verse.
      chapters->push_back({book, chapter, stream.size()});
      stream += ChapterLine(book, chapter);
    }
    stream += std::to_string(v.verse);
    stream += ' ';
    stream += v.text;
    stream += '\n';
  }
  return stream;
}

// Fills records greedily: a line joins the current record while it fits, else it opens the next.
// With recordSize 32 and lines of 9, 20 and 10 bytes, the ends are 9, 29 and 39; 39 is over 32, so
// the second record starts at 29. Chapter limits play no part, so a "bb" line may close one record
// and its first verse open the next.
bool CutIntoRecords(std::string_view stream, size_t recordSize, std::vector<size_t>* starts, std::string* error) {
  starts->clear();
  size_t recordStart = 0, pos = 0;
  // An empty stream yields no records at all.
  if (!stream.empty()) starts->push_back(0);
  while (pos < stream.size()) {
    size_t end = stream.find('\n', pos);
    end = end == std::string_view::npos ? stream.size() : end + 1;
    // Checked before the record is considered, so a line that passes is sure to fit into a fresh
    // record. The length includes the line feed.
    if (end - pos > recordSize) {
      *error = "a line of " + std::to_string(end - pos) + " bytes is longer than the record text size (" +
               std::to_string(recordSize) + "): \"" + std::string(stream.substr(pos, 40)) + "...\"";
      return false;
    }
    if (end - recordStart > recordSize) {
      recordStart = pos;
      starts->push_back(pos);
    }
    pos = end;
  }
  return true;
}

bool BuildChapterIndex(const std::vector<ChapterStart>& chapters, const std::vector<size_t>& recordStarts,
                       int firstTextRecord, int fileNumber, std::vector<ChapterIndexEntry>* index,
                       std::string* error) {
  index->clear();
  // Finds the record holding an offset: upper_bound gives the first record that starts after it,
  // and the one before is wanted. With starts 0, 4000 and 8000 and firstTextRecord 1, offset 4000
  // gives 1 + 2 - 1 = record 2.
  auto recordOf = [&](size_t offset) {
    auto after = std::upper_bound(recordStarts.begin(), recordStarts.end(), offset);
    return firstTextRecord + static_cast<int>(after - recordStarts.begin()) - 1;
  };
  int book = -1, group = -1;
  for (const auto& c : chapters) {
    // Chapters 1-10 fall in group 0 and 11-20 in group 1; the subtraction keeps chapter 10 with
    // the first group.
    int g = (c.chapter - 1) / 10;
    // Only the first chapter present in a group makes an entry. If a text lacks chapter 11, the
    // group is located by chapter 12 but still labelled 11 below.
    if (c.book == book && g == group) continue;
    book = c.book;
    group = g;
    int record = recordOf(c.offset) + (g > 0 ? 1 : 0);
    // Tested after the one is added, since it is the stored number that must not spill into the
    // file number's bits.
    if (record > kMaxIndexedRecord) {
      *error = "the chapter index can name records up to 4095; " + BookLabel(c.book, c.chapter, 1) +
               " would need record " + std::to_string(record) + " (use a larger record size)";
      return false;
    }
    // File 1 and record 5 give 0x1005. The caller must keep fileNumber within 1-15 for the shift
    // to fit 16 bits.
    index->push_back({static_cast<uint16_t>((fileNumber << 12) | record), static_cast<uint8_t>(c.book),
                      static_cast<uint8_t>(g * 10 + 1)});
  }
  // Counted after the loop so that the message can say how many groups the text needs.
  if (index->size() > kChapterIndexCapacity) {
    *error = "the chapter index holds " + std::to_string(kChapterIndexCapacity) +
             " groups of ten chapters; this text needs " + std::to_string(index->size()) +
             " (leave books out, e.g. --books 1-66)";
    return false;
  }
  return true;
}

std::string MakeTextDbHeader(const TextDbHeaderFields& f) {
  // Bytes not set below stay zero, including unused index and character map slots.
  std::string h(kTextDbHeaderSize, '\0');
  h[3] = static_cast<char>(f.documentVersion);
  SetU16BE(h, 4, f.dbVersion);
  SetU16BE(h, 6, f.compression);
  // The 32-bit length is stored as two 16-bit halves, high half first: 0x00012345 becomes 0x0001
  // and 0x2345.
  SetU16BE(h, 8, static_cast<uint16_t>(f.textLength >> 16));
  SetU16BE(h, 10, static_cast<uint16_t>(f.textLength & 0xFFFF));
  SetU16BE(h, 12, f.lastTextRecord);
  SetU16BE(h, 14, f.recordTextSize);
  SetU16BE(h, 18, f.documentId);
  SetU16BE(h, 20, f.firstBook);
  SetU16BE(h, 22, f.lastBook);
  // The index is three parallel arrays of 164 slots that touch each other: locations from 28 to
  // 355, books from 356, first chapters from 520 to 683. Changing the capacity would shift
  // everything after them.
  for (size_t i = 0; i < f.index.size() && i < kChapterIndexCapacity; ++i) {
    SetU16BE(h, 28 + 2 * i, f.index[i].location);
    h[356 + i] = static_cast<char>(f.index[i].book);
    h[520 + i] = static_cast<char>(f.index[i].firstChapter);
  }
  SetU16BE(h, 684, static_cast<uint16_t>(f.charMap.size()));
  // Two arrays of 32 bytes, mapped bytes at 688 and codes at 720. A map that passed CheckCharMap
  // has at most 17 pairs, one for each code from 14 to 30.
  for (size_t k = 0; k < f.charMap.size() && k < 32; ++k) {
    h[688 + k] = static_cast<char>(f.charMap[k].text);
    h[720 + k] = static_cast<char>(f.charMap[k].code);
  }
  return h;
}

bool CheckCharMap(const std::vector<CharMapPair>& map, std::string* error) {
  for (size_t i = 0; i < map.size(); ++i) {
    const auto& p = map[i];
    if (p.code < 14 || p.code > 30) {
      *error = "character map code " + std::to_string(p.code) + " is outside 14-30";
      return false;
    }
    // The line feed must stay itself because the map is applied before CutIntoRecords looks for
    // line ends. A mapped byte that was also a code could not be told apart when the reader
    // reverses the map.
    if (p.text == 0 || p.text == '\n' || (p.text >= 14 && p.text <= 30)) {
      *error = "character map: byte " + std::to_string(p.text) + " cannot be mapped";
      return false;
    }
    for (size_t j = 0; j < i; ++j) {
      if (map[j].code == p.code || map[j].text == p.text) {
        *error = "character map: code " + std::to_string(p.code) + " or byte " + std::to_string(p.text) +
                 " is used twice";
        return false;
      }
    }
  }
  return true;
}

// Sorting also brings equal references next to each other, which the duplicate check in
// CheckAndEncodeVerse depends on.
void SortSourceVerses(std::vector<SourceVerse>* verses) {
  std::stable_sort(verses->begin(), verses->end(), [](const SourceVerse& a, const SourceVerse& b) {
    return std::tie(a.book, a.chapter, a.verse) < std::tie(b.book, b.chapter, b.verse);
  });
}

std::string SourceVerseLabel(const SourceVerse& v) {
  return v.label.empty() ? BookLabel(v.book, v.chapter, v.verse) : v.label;
}

bool CheckAndEncodeVerse(const std::vector<SourceVerse>& verses, size_t i, const std::string& label,
                         std::string* text, int* replaced, std::vector<std::string>* errors) {
  const SourceVerse& v = verses[i];
  // These limits keep the later narrow fields valid: the book fits two digits and a byte, and
  // chapter 255 lies in the group starting at 251, which fits a byte as well.
  if (v.book < 1 || v.book > 84 || v.chapter < 1 || v.chapter > 255 || v.verse < 1 || v.verse > 255) {
    errors->push_back(label + ": book, chapter or verse out of range");
    return false;
  }
  // Only the neighbour before is compared, so the first of several equal verses passes and each
  // later one is an error.
  if (i > 0 && v.book == verses[i - 1].book && v.chapter == verses[i - 1].chapter &&
      v.verse == verses[i - 1].verse) {
    errors->push_back(label + ": the verse occurs twice");
    return false;
  }
  std::string missing;
  if (!EncodeCp1252(v.text, text, replaced, &missing)) {
    errors->push_back(label + ": no Windows-1252 character for" + missing);
    return false;
  }
  return true;
}

bool CheckVerseLineLength(const std::string& label, size_t textLength, size_t lineLength,
                          std::vector<std::string>* errors) {
  if (lineLength <= kLongestVerseLine) return true;
  errors->push_back(label + ": the verse is " + std::to_string(textLength) + " bytes long; its line of " +
                    std::to_string(lineLength) + " bytes is longer than a verse line (at most " +
                    std::to_string(kLongestVerseLine) + " bytes), which the reader would split");
  return false;
}

void CountReplaced(const std::string& label, int replaced, int* total, std::vector<std::string>* warnings) {
  if (replaced <= 0) return;
  *total += replaced;
  warnings->push_back(label + ": " + std::to_string(replaced) +
                      " character(s) replaced by a close Windows-1252 equivalent");
}

void GuardAngleBrackets(const std::string& label, std::string* cp1252, int* total,
                        std::vector<std::string>* warnings) {
  int n = 0;
  // Works on encoded bytes and swaps one for one, so the text keeps its length.
  for (char& c : *cp1252) {
    if (c == '<') c = '\x8B';
    else if (c == '>') c = '\x9B';
    else continue;
    ++n;
  }
  if (n == 0) return;
  *total += n;
  // Messages are UTF-8, so the two marks are spelled here in three bytes each, unlike the single
  // bytes put into the verse.
  warnings->push_back(label + ": " + std::to_string(n) + " \"<\" or \">\" written as \"\xE2\x80\xB9\" or \"\xE2\x80\xBA\"");
}

std::string NoteMarkTag(int number, bool crossReference) {
  return std::string(crossReference ? "<nx" : "<nf") + std::to_string(number) + ">";
}

// Rewrites the marks that EncodeCp1252 let through. Notes and cross-references share one count, so
// a note mark followed by a cross-reference mark becomes "<nf1>" and "<nx2>".
static void WriteNoteMarks(bool asTags, std::string* text) {
  if (text->find_first_of("\x01\x02") == std::string::npos) return;
  std::string out;
  int number = 0;
  for (char c : *text) {
    if (c != kNoteMark && c != kCrossReferenceMark) {
      out += c;
      continue;
    }
    // Without asTags the marks simply vanish. With it, marks after the 255th are dropped while the
    // text around them stays.
    if (asTags && ++number <= kMaxNotesInVerse) out += NoteMarkTag(number, c == kCrossReferenceMark);
  }
  *text = std::move(out);
}

bool BuildTextDatabase(std::vector<SourceVerse> verses, const TextDbOptions& options, std::string* pdb,
                       BuildResult* result) {
  auto fail = [&](std::string message) {
    result->errors.push_back(std::move(message));
    return false;
  };
  if (options.dbVersion < 8 || options.dbVersion > 10) return fail("the DB version must be 8, 9 or 10");
  if (options.recordTextSize < 32 || options.recordTextSize > kMaxRecordTextSize) {
    return fail("the record text size must lie between 32 and " + std::to_string(kMaxRecordTextSize) +
                " (the reader keeps 16379 bytes of a record's text)");
  }
  if (options.fileNumber < 1 || options.fileNumber > 15) return fail("the file number must lie between 1 and 15");
  if (options.documentId < 0 || options.documentId > 0xFFFF) {
    return fail("the DocumentId must lie between 0 and 65535");
  }
  std::string error;
  if (!CheckCharMap(options.charMap, &error)) return fail(error);
  // The first and last book are read from the encoded list further down, which therefore must not
  // be empty.
  if (verses.empty()) return fail("the source holds no verses");

  SortSourceVerses(&verses);
  std::vector<EncodedVerse> encoded;
  encoded.reserve(verses.size());
  for (size_t i = 0; i < verses.size(); ++i) {
    const auto& v = verses[i];
    std::string label = SourceVerseLabel(v);
    EncodedVerse e{v.book, v.chapter, v.verse, {}};
    int replaced = 0;
    if (!CheckAndEncodeVerse(verses, i, label, &e.text, &replaced, &result->errors)) continue;
    // Must run before the note marks become tags, or the brackets of those tags would be replaced
    // too.
    if (!options.tagged) GuardAngleBrackets(label, &e.text, &result->angleBrackets, &result->warnings);
    // Done before the lengths are measured because note tags make the line longer.
    WriteNoteMarks(options.noteMarks, &e.text);
    // Label digits, blank, text and line feed: verse 12 with 100 bytes of text gives 2 + 1 + 100 +
    // 1 = 104. The check below wants the length without the line feed, here 103.
    size_t lineLength = std::to_string(v.verse).size() + 1 + e.text.size() + 1;
    if (!CheckVerseLineLength(label, e.text.size(), lineLength - 1, &result->errors)) continue;
    // Needed besides the check above because the record size may be as small as 32.
    if (lineLength > static_cast<size_t>(options.recordTextSize)) {
      result->errors.push_back(label + ": its line of " + std::to_string(lineLength) +
                               " bytes is longer than the record text size (" +
                               std::to_string(options.recordTextSize) + ")");
      continue;
    }
    CountReplaced(label, replaced, &result->replacedCharacters, &result->warnings);
    encoded.push_back(std::move(e));
  }
  // Past this point no verse was skipped, so the encoded list is complete and not empty.
  if (!result->errors.empty()) return false;

  std::vector<ChapterStart> chapters;
  std::string stream = MakeTextStream(encoded, &chapters);
  // The map covers the whole stream, "bb" lines and verse numbers included. Each byte is replaced
  // by one byte, so the chapter offsets stay right.
  for (auto& c : stream) {
    for (const auto& p : options.charMap) {
      if (static_cast<uint8_t>(c) == p.text) {
        c = static_cast<char>(p.code);
        break;
      }
    }
  }

  std::vector<size_t> starts;
  if (!CutIntoRecords(stream, static_cast<size_t>(options.recordTextSize), &starts, &error)) return fail(error);
  const int firstTextRecord = options.dbVersion == 10 ? kFirstTextRecordV10 : 1;
  std::vector<ChapterIndexEntry> index;
  if (!BuildChapterIndex(chapters, starts, firstTextRecord, options.fileNumber, &index, &error)) return fail(error);

  // Holds places for the records before the text, so that push_back below gives the first text
  // record its proper number. Place 0 is filled with the header at the end.
  std::vector<std::string> records(static_cast<size_t>(firstTextRecord));
  if (options.dbVersion == 10) {
    std::string notice = options.copyright;
    if (notice.empty()) notice = options.pdb.name + "\nThis Bible text is in the public domain.";
    // Line by line: the notice keeps its line breaks.
    std::string cpNotice, missing;
    int replaced = 0;
    // The "<=" lets an empty last line through after a closing line feed; start then moves to size
    // + 1 and ends the loop. EncodeCp1252 would turn line feeds into blanks, so they are added
    // back here.
    for (size_t start = 0; start <= notice.size();) {
      size_t end = std::min(notice.find('\n', start), notice.size());
      std::string line;
      if (!EncodeCp1252(std::string_view(notice).substr(start, end - start), &line, &replaced, &missing)) {
        return fail("copyright notice: no Windows-1252 character for" + missing);
      }
      cpNotice += line;
      if (end < notice.size()) cpNotice += '\n';
      start = end + 1;
    }
    if (!ZlibCompressRecord("<(c)>" + cpNotice, &records[1])) return fail("zlib failed on the copyright record");
    // Records 2 to 4 are compressed empty texts that fill the gap up to the first text record.
    for (int r = 2; r < kFirstTextRecordV10; ++r) {
      if (!ZlibCompressRecord("", &records[r])) return fail("zlib failed");
    }
  }
  for (size_t k = 0; k < starts.size(); ++k) {
    size_t end = k + 1 < starts.size() ? starts[k + 1] : stream.size();
    std::string packed;
    if (!CompressRecord(std::string_view(stream).substr(starts[k], end - starts[k]), options.compression, &packed)) {
      return fail("zlib failed on text record " + std::to_string(firstTextRecord + k));
    }
    records.push_back(std::move(packed));
  }

  TextDbHeaderFields fields;
  fields.dbVersion = static_cast<uint16_t>(options.dbVersion);
  fields.compression = static_cast<uint16_t>(options.compression);
  fields.textLength = static_cast<uint32_t>(stream.size());
  // The text records are the last ones added, so the final index is also the last text record.
  fields.lastTextRecord = static_cast<uint16_t>(records.size() - 1);
  fields.recordTextSize = static_cast<uint16_t>(options.recordTextSize);
  fields.documentId = static_cast<uint16_t>(options.documentId);
  fields.firstBook = static_cast<uint16_t>(encoded.front().book);
  fields.lastBook = static_cast<uint16_t>(encoded.back().book);
  fields.index = index;
  fields.charMap = options.charMap;
  records[0] = MakeTextDbHeader(fields);

  if (!WritePdbImage(options.pdb, records, pdb, &error)) return fail(error);
  // These counts are set only on success; errors, warnings and replacement totals are filled in
  // along the way and remain after a failure.
  result->verses = static_cast<int>(encoded.size());
  result->chapters = static_cast<int>(chapters.size());
  result->textRecords = static_cast<int>(starts.size());
  result->indexEntries = static_cast<int>(index.size());
  result->textBytes = stream.size();
  return true;
}
