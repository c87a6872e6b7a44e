/*
 * Writes a commentary into an existing Bible database and the notes database beside it.
 * AddCommentaryToBible unpacks the Bible into one decoded text stream, parses the export into
 * passages and assigns their comments to verses the Bible holds. It then puts a mark on those
 * verse lines, turns the comments into notes with keys ending in ".c", and builds both databases
 * in memory. The images are read back with the same readers and compared with the old content
 * before a file is replaced, notes first and Bible second. Both locks are held from the first read
 * to the last write.
 */
#include "tools/commentary_tool.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <ostream>
#include <set>
#include <tuple>

#include "platform/codepage.h"
#include "platform/files.h"
#include "reader/db/text_db.h"
#include "reader/refs/verse_ref.h"
#include "tools/builder/book_names.h"
#include "tools/builder/companion_writer.h"
#include "tools/builder/pdb_writer.h"
#include "tools/builder/record_compress.h"
#include "tools/builder/tagged_text_writer.h"
#include "tools/builder/text_db_writer.h"
#include "tools/builder/tool_files.h"

namespace {

constexpr char kCommentaryMark[] = "<ncc>";
// sizeof counts the terminating zero, so one is taken off: a mark adds 5 bytes to a verse line.
constexpr size_t kCommentaryMarkSize = sizeof kCommentaryMark - 1;
// A comment longer than this is cut at a blank: with the reference after it,
// a note has to fit the reader's 16382-byte panel text.
constexpr size_t kLongestComment = 12000;
// Limit for the comments joined on one verse. It lies above kLongestComment, so a comment cut to
// its own limit still leaves room for a short neighbour.
constexpr size_t kLongestJoinedComments = 14000;
constexpr int kNotesRecordTextSize = 16000;
// Room given to the unpackers for one record, in the Bible and in the notes. kNotesRecordTextSize
// stays below it, so rebuilt notes can be read back for the check.
constexpr size_t kRecordCapacity = 16380;

// Big-endian: bytes 0x12 0x34 give 0x1234. The casts to uint8_t matter where char is signed, since
// 0xFF would otherwise spread its sign over the high byte. The caller must know that both bytes
// exist; nothing is checked here.
uint16_t U16(std::string_view b, size_t at) {
  return static_cast<uint16_t>((static_cast<uint8_t>(b[at]) << 8) | static_cast<uint8_t>(b[at + 1]));
}
uint32_t U32(std::string_view b, size_t at) { return (static_cast<uint32_t>(U16(b, at)) << 16) | U16(b, at + 2); }

// The records of a database in the Palm layout, and its header fields.
struct PdbFile {
  PdbInfo info;
  std::vector<std::string> records;
};

// Fills *pdb from a whole file image. On failure *error holds a clause that callers put after the
// file's name, and *pdb may be partly filled.
bool ReadPdb(const std::string& bytes, PdbFile* pdb, std::string* error) {
  if (bytes.size() < kPdbHeaderSize) {
    *error = "it is shorter than a database header";
    return false;
  }
  size_t count = U16(bytes, 76);
  // The entry list has to fit before U32 reads the offsets out of it.
  if (kPdbHeaderSize + count * kPdbRecordEntrySize > bytes.size()) {
    *error = "its record list runs past the end of the file";
    return false;
  }
  // The name field is 32 bytes wide; it ends at its first zero, or takes the full width when there
  // is none.
  pdb->info.name = std::string(bytes.data(), strnlen(bytes.data(), 32));
  pdb->info.attributes = U16(bytes, 32);
  pdb->info.version = U16(bytes, 34);
  pdb->info.creationTime = U32(bytes, 36);
  pdb->info.modificationTime = U32(bytes, 40);
  pdb->info.type = bytes.substr(60, 4);
  pdb->info.creator = bytes.substr(64, 4);
  std::vector<size_t> offsets;
  for (size_t i = 0; i < count; ++i) offsets.push_back(U32(bytes, kPdbHeaderSize + i * kPdbRecordEntrySize));
  for (size_t i = 0; i < count; ++i) {
    // The list holds starts but no lengths, so a record ends where the next begins and the last
    // one at the end of the file. Offsets 100 and 150 in a file of 180 bytes give records of 50
    // and 30 bytes.
    size_t end = i + 1 < count ? offsets[i + 1] : bytes.size();
    // Equal offsets pass as an empty record. Descending ones fail here, which keeps the
    // subtraction below from wrapping around.
    if (offsets[i] > end || end > bytes.size()) {
      *error = "record " + std::to_string(i) + " lies outside the file";
      return false;
    }
    pdb->records.push_back(bytes.substr(offsets[i], end - offsets[i]));
  }
  return true;
}

// ---- The Bible's text -------------------------------------------------------

struct BibleText {
  PdbFile pdb;
  // With the defaults 1 and 0 the range of text records is empty until a header has been read.
  int firstTextRecord = 1;
  int lastTextRecord = 0;
  int compression = 0;
  int recordTextSize = 0;
  // The high four bits of a chapter-index location. RebuildBible hands it to the new index, so the
  // entries go on naming the same file.
  int fileNumber = 1;
  std::string stream;  // the character map undone
  // Kept in the order of the header; RebuildBible applies the pairs the other way round.
  std::vector<CharMapPair> charMap;
};

bool ReadBibleText(const std::string& bytes, BibleText* bible, std::string* error) {
  if (!ReadPdb(bytes, &bible->pdb, error)) return false;
  const std::vector<std::string>& records = bible->pdb.records;
  // The fixed offsets read from the header below rely on this size check.
  if (records.empty() || records[0].size() < static_cast<size_t>(kTextDbHeaderSize)) {
    *error = "it has no Bible header";
    return false;
  }
  const std::string& h = records[0];
  int dbVersion = U16(h, 4);
  bible->compression = U16(h, 6);
  bible->lastTextRecord = U16(h, 12);
  bible->recordTextSize = U16(h, 14);
  int documentId = U16(h, 18);
  if (dbVersion < 8 || dbVersion > 10 || (bible->compression != 2 && bible->compression != 4)) {
    *error = "it is not a line-format Bible text (DB version " + std::to_string(dbVersion) + ", compression " +
             std::to_string(bible->compression) + ")";
    return false;
  }
  if (documentId == 16 || documentId == 21 || documentId == 22) {
    *error = "it is a tagged or indexed text (DocumentId " + std::to_string(documentId) + "), not a plain one";
    return false;
  }
  // Version 10 keeps four more records between the header and the text; RebuildBible carries them
  // over untouched.
  bible->firstTextRecord = dbVersion == 10 ? 5 : 1;
  // The text has to be the tail of the database: RebuildBible keeps the records ahead of it and
  // appends new text records, so a record behind the text would be lost.
  if (bible->lastTextRecord < bible->firstTextRecord || bible->lastTextRecord + 1u != records.size() ||
      bible->recordTextSize < 32 || bible->recordTextSize > kMaxRecordTextSize) {
    *error = "its header does not match its records";
    return false;
  }
  // Every chapter-index entry names the same file.
  for (int i = 0; i < kChapterIndexCapacity; ++i) {
    uint16_t location = U16(h, 28 + 2 * static_cast<size_t>(i));
    if (location == 0) continue;
    // When the first entry is unused, the default file number 1 stands and the later entries are
    // held to it. A location of 0x1005 names file 1.
    if (i == 0) bible->fileNumber = location >> 12;
    if ((location >> 12) != bible->fileNumber) {
      *error = "its chapter index names more than one file";
      return false;
    }
  }
  std::vector<char> buffer(kRecordCapacity + 4);
  for (int r = bible->firstTextRecord; r <= bible->lastTextRecord; ++r) {
    const std::string& packed = records[static_cast<size_t>(r)];
    const auto* in = reinterpret_cast<const uint8_t*>(packed.data());
    size_t length = 0;
    if (bible->compression == 2) {
      if (!PalmDocDecompress(in, packed.size(), buffer.data(), kRecordCapacity, &length)) length = SIZE_MAX;
    } else {
      // The inflater reports no length, so the buffer is zeroed first and the text ends at the
      // first zero. Without this, the tail of a longer record before it would be taken as text.
      std::fill(buffer.begin(), buffer.end(), '\0');
      bool inflated = InflateRecord(in, packed.size(), buffer.data(), kRecordCapacity);
      length = inflated ? strnlen(buffer.data(), kRecordCapacity) : SIZE_MAX;
    }
    // SIZE_MAX stands for a failed unpacking in both branches. An empty record is refused as well.
    if (length == SIZE_MAX || length == 0) {
      *error = "its text record " + std::to_string(r) + " cannot be read";
      return false;
    }
    bible->stream.append(buffer.data(), length);
  }
  // The character map stores some bytes of the text as codes 14-30.
  size_t mapSize = std::min<size_t>(U16(h, 684), 32);
  // Starts as the identity, so bytes that the map does not name pass through unchanged.
  char fromCode[256];
  for (int i = 0; i < 256; ++i) fromCode[i] = static_cast<char>(i);
  // The count is capped at 32 because the codes at 688 and the texts at 720 lie 32 bytes apart; a
  // larger count would read texts as codes.
  for (size_t k = 0; k < mapSize; ++k) {
    CharMapPair pair{static_cast<uint8_t>(h[688 + k]), static_cast<uint8_t>(h[720 + k])};
    bible->charMap.push_back(pair);
    fromCode[pair.code] = static_cast<char>(pair.text);
  }
  // One byte becomes one byte, so offsets in the decoded stream are also offsets in the stored
  // one. RebuildBible depends on that.
  for (char& c : bible->stream) c = fromCode[static_cast<uint8_t>(c)];
  if (bible->stream.compare(0, 3, "bb ") != 0) {
    *error = "its text does not start with a chapter line: it is not a line-format Bible text";
    return false;
  }
  return true;
}

struct Line {
  size_t start, end;         // end: the line feed's position (or the stream's end)
  int book, chapter, verse;  // verse 0: no verse line
  bool chapterLine;
};

// Lines in stream order, without their line feeds. Verse lines carry no book or chapter of their
// own and inherit them from the last chapter line.
std::vector<Line> SplitLines(const std::string& stream) {
  std::vector<Line> lines;
  int book = 0, chapter = 0;
  for (size_t pos = 0; pos < stream.size();) {
    size_t end = std::min(stream.find('\n', pos), stream.size());
    Line line{pos, end, book, chapter, 0, false};
    // "bb 40 12" gives book 40 from the two characters at 3 and chapter 12 from the rest, as atoi
    // skips the blank. A shorter line is not taken for a chapter line.
    if (stream.compare(pos, 3, "bb ") == 0 && end - pos >= 8) {
      line.chapterLine = true;
      line.book = book = std::atoi(stream.substr(pos + 3, 2).c_str());
      line.chapter = chapter = std::atoi(stream.substr(pos + 5, end - pos - 5).c_str());
    } else {
      // "16 For God" gives verse 16. A line that does not start with a number gives 0, which
      // callers treat as no verse.
      line.verse = std::atoi(stream.substr(pos, std::min<size_t>(end - pos, 6)).c_str());
    }
    lines.push_back(line);
    pos = end + 1;
  }
  return lines;
}

std::string WithoutMarks(std::string text) {
  // The search restarts at the front after each removal, so a mark that forms when the one inside
  // it is taken out goes too.
  for (size_t at; (at = text.find(kCommentaryMark)) != std::string::npos;) text.erase(at, kCommentaryMarkSize);
  return text;
}

// The database again, its stream cut into records anew and its chapter
// index pointing at them; every other header field as it was.
bool RebuildBible(const BibleText& bible, const std::string& stream, std::string* pdb, std::string* error) {
  std::vector<size_t> starts;
  // The cuts are made on the decoded text, before the character map is applied.
  if (!CutIntoRecords(stream, static_cast<size_t>(bible.recordTextSize), &starts, error)) return false;
  std::vector<ChapterStart> chapters;
  for (const Line& l : SplitLines(stream)) {
    if (l.chapterLine) chapters.push_back({l.book, l.chapter, l.start});
  }
  std::string stored = stream;
  char toCode[256];
  for (int i = 0; i < 256; ++i) toCode[i] = static_cast<char>(i);
  // The inverse of the map in ReadBibleText. It must be applied before compression, as the reader
  // undoes it after unpacking.
  for (const CharMapPair& p : bible.charMap) toCode[p.text] = static_cast<char>(p.code);
  for (char& c : stored) c = toCode[static_cast<uint8_t>(c)];
  std::vector<ChapterIndexEntry> index;
  // Needs the record starts as well as the chapter starts: an entry has to lead to the new record,
  // and the marks have moved the text.
  if (!BuildChapterIndex(chapters, starts, bible.firstTextRecord, bible.fileNumber, &index, error)) return false;
  // Copies the header and, in version 10, the four records after it. The header is edited further
  // down, once the number of text records is known.
  std::vector<std::string> records(bible.pdb.records.begin(), bible.pdb.records.begin() + bible.firstTextRecord);
  for (size_t k = 0; k < starts.size(); ++k) {
    size_t end = k + 1 < starts.size() ? starts[k + 1] : stream.size();
    std::string_view part = std::string_view(stored).substr(starts[k], end - starts[k]);
    std::string packed;
    if (bible.compression == 2) {
      packed = PalmDocCompress(part);
    } else if (!ZlibCompressRecord(part, &packed)) {
      *error = "zlib failed";
      return false;
    }
    records.push_back(std::move(packed));
  }
  std::string& h = records[0];
  // The text length is one 32-bit number, high half first: 4,500,000 bytes are stored as 68 and
  // 43552. Applying the map does not change the length, so stream.size() holds for the stored text
  // too.
  SetU16BE(h, 8, static_cast<uint16_t>(stream.size() >> 16));
  SetU16BE(h, 10, static_cast<uint16_t>(stream.size() & 0xFFFF));
  SetU16BE(h, 12, static_cast<uint16_t>(records.size() - 1));
  // Runs over the full capacity and not just the new entries, so that nothing of a longer old
  // index stays behind. A location of 0 marks an entry as unused.
  for (size_t i = 0; i < static_cast<size_t>(kChapterIndexCapacity); ++i) {
    bool used = i < index.size();
    SetU16BE(h, 28 + 2 * i, used ? index[i].location : 0);
    h[356 + i] = static_cast<char>(used ? index[i].book : 0);
    h[520 + i] = static_cast<char>(used ? index[i].firstChapter : 0);
  }
  PdbInfo info = bible.pdb.info;
  // The rest of the database information, creation time included, stays as it was read.
  info.modificationTime = PalmTimeNow();
  return WritePdbImage(info, records, pdb, error);
}

// ---- The Bible's notes --------------------------------------------------------

bool ReadNotes(const std::string& bytes, std::vector<NoteSource>* notes, std::string* error) {
  PdbFile pdb;
  if (!ReadPdb(bytes, &pdb, error)) return false;
  if (pdb.records.empty() || pdb.records[0].size() < 28 || U16(pdb.records[0], 18) != kNotesDocumentId) {
    *error = "it is not a verse-notes database";
    return false;
  }
  int compression = U16(pdb.records[0], 6);
  size_t textRecords = U16(pdb.records[0], 26);
  // Five records come before the text, so the header's count has to fit behind them; more records
  // may follow.
  if (5 + textRecords > pdb.records.size() || (compression != 0 && compression != 4)) {
    *error = "its header does not match its records";
    return false;
  }
  std::vector<char> buffer(kRecordCapacity + 4);
  for (size_t r = 5; r < 5 + textRecords; ++r) {
    const std::string& packed = pdb.records[r];
    std::string text;
    if (compression == 4) {
      std::fill(buffer.begin(), buffer.end(), '\0');
      if (!InflateRecord(reinterpret_cast<const uint8_t*>(packed.data()), packed.size(), buffer.data(),
                         kRecordCapacity)) {
        *error = "its record " + std::to_string(r) + " cannot be read";
        return false;
      }
      text.assign(buffer.data(), strnlen(buffer.data(), kRecordCapacity));
    } else {
      text.assign(packed.data(), strnlen(packed.data(), packed.size()));
    }
    for (size_t at = 0; (at = text.find("<Note RefId=\"", at)) != std::string::npos;) {
      // 13 is the length of the opening up to its quote. Key and text are cut at the next closing
      // signs, so an entry has to end within the record it begins in.
      size_t keyStart = at + 13, keyEnd = text.find("\">", keyStart);
      size_t end = keyEnd == std::string::npos ? keyEnd : text.find("</Note>", keyEnd);
      if (end == std::string::npos) {
        *error = "an entry of its record " + std::to_string(r) + " has no end";
        return false;
      }
      // The stored entries give no separate label here, so the key fills the third field as well.
      notes->push_back({text.substr(keyStart, keyEnd - keyStart),
                        Cp1252ToUtf8(text.substr(keyEnd + 2, end - keyEnd - 2)),
                        text.substr(keyStart, keyEnd - keyStart)});
      // Resuming at the closing tag is enough, since it does not match the search for an opening
      // one.
      at = end;
    }
  }
  return true;
}

bool IsCommentaryKey(const std::string& key) { return key.size() > 2 && key.compare(key.size() - 2, 2, ".c") == 0; }

// ---- The commentary's text ------------------------------------------------------

void AppendCodePoint(uint32_t c, std::string* out) {
  // UTF-8 by size of the code point: 0x2019 takes three bytes, E2 80 99. Values from 0x110000 up
  // append nothing.
  if (c < 0x80) {
    *out += static_cast<char>(c);
  } else if (c < 0x800) {
    *out += static_cast<char>(0xC0 | (c >> 6));
    *out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    *out += static_cast<char>(0xE0 | (c >> 12));
    *out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    *out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x110000) {
    *out += static_cast<char>(0xF0 | (c >> 18));
    *out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    *out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    *out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

// The words of OSIS or ThML markup: tags out (those that break the text
// leave a blank), notes out, entities decoded, blanks collapsed.
std::string PlainText(std::string_view markup) {
  std::string text;
  for (size_t i = 0; i < markup.size();) {
    char c = markup[i];
    if (c == '<') {
      size_t end = markup.find('>', i);
      // A tag that is never closed ends the text; what follows it is dropped.
      if (end == std::string_view::npos) break;
      std::string_view tag = markup.substr(i + 1, end - i - 1);
      i = end + 1;
      if (tag.empty()) continue;
      // The check of the fifth character keeps longer names that begin with "note" out. A
      // self-closing note has no content to skip and is handled as an ordinary tag.
      if (tag.substr(0, 4) == "note" && (tag.size() == 4 || tag[4] == ' ') && tag.back() != '/') {
        // Skips to the first closing tag, or to the end of the markup when there is none.
        size_t close = markup.find("</note>", i);
        i = close == std::string_view::npos ? markup.size() : close + 7;
        continue;
      }
      // Elements that break the text leave a blank; words inside a line
      // (references, emphasis) run on.
      std::string_view element = tag.substr(tag[0] == '/' ? 1 : 0);
      // Reduces a tag to its bare name, so opening, closing and self-closing forms match the same
      // list entry: "/p", "p" and "lb/" become "p", "p" and "lb".
      element = element.substr(0, element.find_first_of(" /\t\r\n"));
      static const char* const kBreaking[] = {"div",     "p",     "lb",   "br",   "title", "l",     "lg",  "milestone",
                                              "chapter", "verse", "list", "item", "head",  "table", "row", "cell"};
      for (const char* b : kBreaking) {
        if (element == b) {
          text += ' ';
          break;
        }
      }
    } else if (c == '&') {
      // The semicolon must come within 10 bytes, or the ampersand is taken as plain text. This
      // keeps a lone "&" from swallowing words up to some later semicolon.
      size_t end = markup.find(';', i);
      std::string_view name =
          end == std::string_view::npos || end - i > 10 ? std::string_view() : markup.substr(i + 1, end - i - 1);
      uint32_t code = 0;
      if (name == "amp")
        code = '&';
      else if (name == "lt")
        code = '<';
      else if (name == "gt")
        code = '>';
      else if (name == "quot")
        code = '"';
      else if (name == "apos")
        code = '\'';
      else if (name == "nbsp")
        code = ' ';
      else if (name.size() > 1 && name[0] == '#') {
        // "#8217" is read as decimal and "#x2019" as hexadecimal; both give the same apostrophe.
        bool hex = name[1] == 'x' || name[1] == 'X';
        code =
            static_cast<uint32_t>(std::strtoul(std::string(name.substr(hex ? 2 : 1)).c_str(), nullptr, hex ? 16 : 10));
      }
      // 0 means not recognised: the "&" is kept as it stands and the scan goes on with the
      // character after it.
      if (code) {
        AppendCodePoint(code, &text);
        i = end + 1;
      } else {
        text += c;
        ++i;
      }
    } else {
      text += c == '\n' || c == '\r' || c == '\t' ? ' ' : c;
      ++i;
    }
  }
  // Collapsing is a second pass because blanks come from several sources: tags, line feeds,
  // entities and the text itself. Leading blanks fall to the empty check, a trailing one to the
  // loop below.
  std::string collapsed;
  for (char c : text) {
    if (c == ' ' && (collapsed.empty() || collapsed.back() == ' ')) continue;
    collapsed += c;
  }
  while (!collapsed.empty() && collapsed.back() == ' ') collapsed.pop_back();
  return collapsed;
}

// Gives the shortest form: "1:3" for one verse, "1:3-5" within a chapter and "1:31-2:3" across
// chapters, after the book's short name.
std::string RangeText(const CommentaryEntry& e) {
  std::string text =
      std::string(GetBookShortName(e.book)) + " " + std::to_string(e.chapter) + ":" + std::to_string(e.verse);
  if (e.lastChapter != e.chapter)
    text += "-" + std::to_string(e.lastChapter) + ":" + std::to_string(e.lastVerse);
  else if (e.lastVerse != e.verse)
    text += "-" + std::to_string(e.lastVerse);
  return text;
}

// Cuts at the last blank before `limit` bytes, never inside a character.
std::string Shortened(const std::string& text, size_t limit) {
  // Expects a text longer than `limit`, as the fallback reads the byte at that position. The
  // ellipsis comes on top, so the result can be 4 bytes over the limit.
  size_t cut = text.rfind(' ', limit);
  if (cut == std::string::npos || cut == 0) {
    // Without a usable blank it cuts at the limit, then steps back over UTF-8 continuation bytes
    // to the start of a character.
    cut = limit;
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;
  }
  return text.substr(0, cut) + " \xE2\x80\xA6";
}

}  // namespace

std::string NoteTextForCodePage(const std::string& utf8, bool* transliterated, int* dropped) {
  // The result is still UTF-8, limited to what the code page can encode. *transliterated is set
  // anew on each call, while *dropped is added to, so one counter can serve a whole import.
  std::string text = utf8;
  *transliterated = HasGreekLetters(text) || HasHebrewLetters(text);
  // Comes before the loop, which would otherwise drop the Greek and Hebrew letters one by one.
  if (*transliterated) text = TransliterateOriginal(text, false);
  std::string guarded;
  guarded.reserve(text.size());
  for (size_t i = 0; i < text.size();) {
    size_t length = 1;
    unsigned char lead = static_cast<unsigned char>(text[i]);
    if (lead < 0x80 && lead != '<' && lead != '>') {  // the code page's own
      guarded += static_cast<char>(lead);
      ++i;
      continue;
    }
    // The lead byte gives the length of the character, so it is tested and then kept or dropped as
    // a whole.
    if (lead >= 0xF0)
      length = 4;
    else if (lead >= 0xE0)
      length = 3;
    else if (lead >= 0xC0)
      length = 2;
    std::string one = text.substr(i, length), encoded, missing;
    int replaced = 0;
    i += length;
    // The notes are stored between tags that ReadNotes searches for. A real angle bracket in a
    // comment could be taken for one of them, so a similar quotation mark that the code page has
    // stands in.
    if (one == "<")
      guarded += "\xE2\x80\xB9";
    else if (one == ">")
      guarded += "\xE2\x80\xBA";
    else if (EncodeCp1252(one, &encoded, &replaced, &missing))
      guarded += one;
    else
      ++*dropped;
  }
  return guarded;
}

std::vector<CommentaryEntry> ReadCommentaryExport(std::string_view text, int* skipped) {
  std::vector<CommentaryEntry> entries;
  for (size_t at = text.find("$$$"); at != std::string_view::npos;) {
    // The key is the rest of its line. A last key without a line feed gets an empty body and is
    // then counted as skipped.
    size_t keyEnd = std::min(text.find('\n', at), text.size());
    size_t next = text.find("\n$$$", keyEnd);
    std::string key(text.substr(at + 3, keyEnd - at - 3));
    std::string_view body =
        keyEnd >= text.size()
            ? std::string_view()
            : text.substr(keyEnd + 1, (next == std::string_view::npos ? text.size() : next) - keyEnd - 1);
    at = next == std::string_view::npos ? next : next + 1;
    // "Book C:V", "Book C:V-V2" or "Book C:V-C2:V2"
    CommentaryEntry e;
    size_t blank = key.rfind(' ');
    int chapter = 0, verse = 0, lastChapter = 0, lastVerse = 0;
    if (blank != std::string::npos) {
      std::string where = key.substr(blank + 1);
      int n = 0;
      // The longest form is tried first. "1:3-5" fills three numbers here and fails; the next
      // pattern then reads 5 as the last verse. %n must equal the whole length, so "1:3a" matches
      // none of the forms.
      if (std::sscanf(where.c_str(), "%d:%d-%d:%d%n", &chapter, &verse, &lastChapter, &lastVerse, &n) == 4 &&
          n == static_cast<int>(where.size())) {
      } else if (std::sscanf(where.c_str(), "%d:%d-%d%n", &chapter, &verse, &lastVerse, &n) == 3 &&
                 n == static_cast<int>(where.size())) {
        lastChapter = chapter;
      } else if (std::sscanf(where.c_str(), "%d:%d%n", &chapter, &verse, &n) == 2 &&
                 n == static_cast<int>(where.size())) {
        lastChapter = chapter;
        lastVerse = verse;
      } else {
        // Clears what a failed pattern may have left, so that the entry is skipped below.
        chapter = 0;
      }
    }
    // Splitting at the last blank keeps numbered books whole: "1 John 3:16" gives "1 John" and
    // "3:16".
    e.book = blank == std::string::npos ? 0 : BookNumberFromName(key.substr(0, blank));
    e.chapter = chapter;
    e.verse = verse;
    e.lastChapter = lastChapter;
    e.lastVerse = lastVerse;
    e.text = PlainText(body);
    // The end is compared by chapter first and verse second: 1:31-2:3 is in order, 2:3-1:31 is
    // not.
    if (e.book < 1 || e.chapter < 1 || e.verse < 1 || e.text.empty() ||
        std::tie(e.lastChapter, e.lastVerse) < std::tie(e.chapter, e.verse)) {
      ++*skipped;
      continue;
    }
    entries.push_back(std::move(e));
  }
  return entries;
}

bool BibleHoldsStrongsNumbers(const std::string& bytes) {
  BibleText bible;
  std::string error;
  // A file that is no line-format Bible counts as having no numbers; the reason is not passed on.
  if (!ReadBibleText(bytes, &bible, &error)) return false;
  const std::string& s = bible.stream;
  for (size_t i = s.find('<'); i != std::string::npos && i + 1 < s.size(); i = s.find('<', i + 1)) {
    // One digit right after the bracket decides, so the commentary mark, which starts with a
    // letter, does not count.
    if (std::isdigit(static_cast<unsigned char>(s[i + 1]))) return true;
  }
  return false;
}

int AddCommentaryToBible(const std::string& biblePath, const std::string& module, const std::string& abbreviation,
                         const std::string& text, std::ostream& out, std::ostream& err) {
  auto fail = [&](const std::string& message) {
    err << "vellicor-db: " << message << "\n";
    return 1;
  };
  std::string name = std::filesystem::path(biblePath).filename().string();
  // Expects a path with a four-character extension: "Web.pdb" leads to "Web_Notes.pdb".
  std::string notesPath = biblePath.substr(0, biblePath.size() - 4) + "_Notes.pdb";
  // Both files stay locked from their reading to their replacing: no other
  // writer's change is lost in between.
  HostFileLock bibleLock, notesLock;
  std::string why;
  if (!bibleLock.Acquire(biblePath, 10000, &why) || !notesLock.Acquire(notesPath, 10000, &why)) {
    return fail("cannot lock " + name + " and its notes: " + why + "; nothing was changed");
  }
  std::string bibleBytes;
  if (!ReadWholeFile(biblePath, &bibleBytes)) return fail("cannot read the Bible " + biblePath);
  BibleText bible;
  std::string error;
  if (!ReadBibleText(bibleBytes, &bible, &error)) {
    return fail(name + " cannot take a commentary: " + error + "; nothing was changed");
  }
  std::string shortName = name.substr(0, name.size() - 4);
  for (const char* ruled : {"Nasb", "KjvLex", "NLT", "NAB", "GRAMCORD", "NetBible"}) {
    // Matches anywhere in the name, and case counts.
    if (shortName.find(ruled) != std::string::npos) {
      return fail(name + " cannot take a commentary: the reader gives a Bible whose name holds \"" +
                  std::string(ruled) + "\" companions of its own, never its notes; nothing was changed");
    }
  }
  std::string oldNotesBytes;
  std::vector<NoteSource> own;
  std::vector<std::pair<std::string, std::string>> oldEntries;  // with an earlier commentary's
  // Remembered for the undo at the end, which has to know whether to restore the old notes or
  // remove the new ones.
  bool hadNotes = std::filesystem::exists(notesPath);
  if (hadNotes) {
    std::vector<NoteSource> all;
    if (!ReadWholeFile(notesPath, &oldNotesBytes) || !ReadNotes(oldNotesBytes, &all, &error)) {
      return fail("the notes " + notesPath + " cannot be read" + (error.empty() ? "" : ": " + error) +
                  "; nothing was changed");
    }
    for (NoteSource& n : all) {
      // The copy has to come before the move below, which empties the entry. oldEntries keeps an
      // earlier commentary's notes too, for the comparison that detects a repeated import.
      oldEntries.push_back({n.key, n.text});
      if (!IsCommentaryKey(n.key)) own.push_back(std::move(n));
    }
  }

  int skipped = 0;
  std::vector<CommentaryEntry> entries = ReadCommentaryExport(text, &skipped);
  std::vector<Line> lines = SplitLines(bible.stream);
  std::set<std::tuple<int, int, int>> present;
  for (const Line& l : lines) {
    if (l.verse > 0) present.insert({l.book, l.chapter, l.verse});
  }
  // Each comment is marked on the first verse of its passage that the Bible
  // holds; comments on the same verse are joined.
  std::map<std::tuple<int, int, int>, std::string> comments;
  int notInBible = 0, shortened = 0, transliterated = 0, dropped = 0;
  for (const CommentaryEntry& e : entries) {
    std::tuple<int, int, int> at{e.book, e.chapter, e.verse};
    // For a passage 5:3-5 in a Bible without verse 3, this tries 4 and then 5. A passage that runs
    // into another chapter is tried at its first verse alone.
    for (int v = e.verse; !present.count(at) && e.lastChapter == e.chapter && v < e.lastVerse;) {
      at = {e.book, e.chapter, ++v};
    }
    if (!present.count(at)) {
      ++notInBible;
      continue;
    }
    std::string body = e.text;
    if (body.size() > kLongestComment) {
      body = Shortened(body, kLongestComment);
      ++shortened;
    }
    bool greek = false;
    // The passage is spelled out in the comment, because its mark may sit on a later verse and
    // other comments may share the note.
    std::string comment = NoteTextForCodePage(abbreviation + " on " + RangeText(e) + ": " + body, &greek, &dropped);
    transliterated += greek;
    std::string& slot = comments[at];
    // The 1 is the blank between them: beside 9000 bytes a comment of 4999 still fits, one of 5000
    // does not. The first comment on a verse is not tested, so a slot made here does not stay
    // empty.
    if (!slot.empty() && slot.size() + 1 + comment.size() > kLongestJoinedComments) {
      ++shortened;  // it would not fit the panel beside the one there
      continue;
    }
    slot += (slot.empty() ? "" : " ") + comment;
  }
  if (comments.empty()) return fail(module + " comments on no verse of " + name + "; nothing was changed");

  // The text with the commentary's marks, the marks of an earlier one gone.
  std::string stream;
  stream.reserve(bible.stream.size() + comments.size() * kCommentaryMarkSize);
  int tooLong = 0;
  for (const Line& l : lines) {
    std::string line = bible.stream.substr(l.start, l.end - l.start);
    if (l.verse > 0) {
      // Old marks go before the length is measured and the new mark added, so a repeated import
      // neither doubles a mark nor counts it twice.
      line = WithoutMarks(line);
      if (comments.count({l.book, l.chapter, l.verse})) {
        if (line.size() + kCommentaryMarkSize > kLongestVerseLine) {
          ++tooLong;
          // Dropping the comment together with its mark keeps the two in step: the notes are built
          // from what is left in `comments`.
          comments.erase({l.book, l.chapter, l.verse});
        } else {
          line += kCommentaryMark;
        }
      }
    }
    stream += line;
    // A last line that had no line feed gets none, so that the text differs from the old one in
    // its marks alone.
    if (l.end < bible.stream.size()) stream += '\n';
  }

  // A copy, since `own` is needed again to check that the rebuilt notes still hold the Bible's
  // own.
  std::vector<NoteSource> notes = own;
  for (const auto& [at, comment] : comments) {
    auto [b, c, v] = at;
    notes.push_back({std::to_string(b) + "." + std::to_string(c) + "." + std::to_string(v) + ".c", comment,
                     std::string(GetBookShortName(b)) + " " + std::to_string(c) + ":" + std::to_string(v)});
  }
  // The same commentary again: nothing to change.
  if (stream == bible.stream) {
    // Equal text only shows that the marks are the same; the comments may still differ, so the
    // entries are compared too.
    std::vector<std::pair<std::string, std::string>> newEntries;
    bool transliteratedToo = false;
    int droppedToo = 0;
    for (const NoteSource& n : notes) {
      // As read back: the text in the code page and out again.
      newEntries.push_back(
          {n.key, Cp1252ToUtf8(Utf8ToCp1252(NoteTextForCodePage(n.text, &transliteratedToo, &droppedToo)))});
    }
    // The stored order can differ from the order built here, so both lists are sorted before the
    // comparison.
    std::sort(newEntries.begin(), newEntries.end());
    std::sort(oldEntries.begin(), oldEntries.end());
    if (newEntries == oldEntries) {
      out << module << " is already in " << biblePath << ": nothing was changed\n";
      return 0;
    }
  }
  NotesOptions notesOptions;
  notesOptions.recordTextSize = kNotesRecordTextSize;
  notesOptions.pdb.name = Utf8ToCp1252(shortName + "_Notes");
  notesOptions.pdb.creationTime = notesOptions.pdb.modificationTime = PalmTimeNow();
  std::string notesBytes, newBible;
  CompanionResult built;
  if (!BuildNotesDatabase(notes, notesOptions, &notesBytes, &built)) {
    return fail("the notes could not be built: " + (built.errors.empty() ? std::string("?") : built.errors[0]) +
                "; nothing was changed");
  }
  // Both databases are complete in memory before the first write, so a failure up to here leaves
  // the files alone.
  if (!RebuildBible(bible, stream, &newBible, &error)) {
    return fail(name + " could not be rebuilt: " + error + "; nothing was changed");
  }

  // Nothing is replaced unless the new files read back as the old ones
  // with the commentary's marks and comments.
  BibleText check;
  std::vector<NoteSource> checkNotes;
  // The first comparison shows that cutting, mapping and packing can be undone; the second, that
  // the text differs from the old one in its marks alone.
  if (!ReadBibleText(newBible, &check, &why) || check.stream != stream ||
      WithoutMarks(check.stream) != WithoutMarks(bible.stream)) {
    return fail(name + " rebuilt does not read back as its text" + (why.empty() ? "" : " (" + why + ")") +
                "; nothing was changed");
  }
  if (!ReadNotes(notesBytes, &checkNotes, &why)) return fail("the notes rebuilt cannot be read: " + why);
  // Sorted lists instead of sets, so a lost duplicate would show as well. The commentary's own
  // entries are left out of both sides.
  std::vector<std::pair<std::string, std::string>> before, after;
  for (const NoteSource& n : own) before.push_back({n.key, n.text});
  for (const NoteSource& n : checkNotes) {
    if (!IsCommentaryKey(n.key)) after.push_back({n.key, n.text});
  }
  std::sort(before.begin(), before.end());
  std::sort(after.begin(), after.end());
  if (before != after) return fail("the notes rebuilt lost some of the Bible's own notes; nothing was changed");

  // The notes go first, so that on a first import the Bible gets its marks once the comments
  // behind them are in place.
  if (!WriteFileAtomically(notesPath, notesBytes, &error)) return fail(error + "; nothing was changed");
  if (!WriteFileAtomically(biblePath, newBible, &error)) {
    std::string undo;
    std::error_code ec;
    // With the Bible left as it was, the new notes would not match its marks. The old bytes are
    // written back, or the file is removed if there was none before.
    if (hadNotes)
      WriteFileAtomically(notesPath, oldNotesBytes, &undo);
    else
      std::filesystem::remove(notesPath, ec);
    return fail(error + "; nothing was changed");
  }
  // Counts verses, not comments: several comments joined on one verse count once, and verses too
  // long for a mark are already gone.
  out << module << " -> " << biblePath << "\n"
      << "  " << comments.size() << " verses marked with a comment (notes: " << notesPath << ")\n";
  if (!own.empty()) out << "  " << own.size() << " notes of the Bible's own kept\n";
  if (notInBible) out << "  " << notInBible << " comments on verses the Bible does not hold, left out\n";
  if (skipped) out << "  " << skipped << " entries of no verse or without text, left out\n";
  if (shortened) {
    out << "  " << shortened << " comments longer than " << kLongestComment
        << " bytes shortened, or left out beside another on the same verse\n";
  }
  if (tooLong) out << "  " << tooLong << " verses too long for a mark, their comments left out\n";
  if (transliterated)
    out << "  " << transliterated << " comments with Greek or Hebrew words, written in Latin letters\n";
  if (dropped) out << "  " << dropped << " characters of comments dropped (not in the code page)\n";
  return 0;
}
