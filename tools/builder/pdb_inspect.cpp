/*
 * Walks a Palm database from its 78-byte header through the record list to record 0, turning what
 * it finds into name and value lines, then judges those same lines to say why a text database
 * could not be read. The walk sees its input only through a ReadBytesAt function, so a file on
 * disk and bytes in memory share one path. The judging step finds values by line name and parses
 * the printed numbers back, so the names and formats of the lines bind both halves. That step also
 * decompresses the first text record to measure it.
 */
#include "tools/builder/pdb_inspect.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <ctime>

#include "platform/codepage.h"

namespace {

// Seconds from 1904-01-01 to 1970-01-01, subtracted to turn a Palm time into a Unix time.
constexpr int64_t kPalmEpochOffset = 2082844800;

// Big-endian. The casts to uint8_t keep bytes from 0x80 up from being sign-extended where char is
// signed. The caller must make sure that off + 1 lies inside b.
uint16_t U16(std::string_view b, size_t off) {
  return static_cast<uint16_t>((static_cast<uint8_t>(b[off]) << 8) | static_cast<uint8_t>(b[off + 1]));
}

uint32_t U32(std::string_view b, size_t off) { return (static_cast<uint32_t>(U16(b, off)) << 16) | U16(b, off + 2); }

// The raw number always comes first, so a time that cannot be formatted still shows: 2082844800
// gives "2082844800 (1970-01-01T00:00:00Z)". Smaller values become negative Unix times.
std::string PalmDate(uint32_t palm) {
  if (palm == 0) return "0";
  std::time_t t = static_cast<std::time_t>(static_cast<int64_t>(palm) - kPalmEpochOffset);
  std::tm tm{};
  char text[32];
  if (gmtime_r(&t, &tm) == nullptr || std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &tm) == 0) {
    return std::to_string(palm);
  }
  return std::to_string(palm) + " (" + text + ")";
}

// Stops at the first NUL, the padding of fixed-width fields, or takes all the bytes when there is
// none. Line breaks are written as escapes so that a value stays on one line.
std::string Printable(std::string_view bytes) {
  std::string s(bytes.substr(0, bytes.find('\0')));
  std::string out;
  for (char c : Cp1252ToUtf8(s)) {
    if (c == '\n') out += "\\n";
    else if (c == '\r') out += "\\r";
    else out.push_back(c);
  }
  return out;
}

// The copyright record of a version-10 text: a zlib stream of "<(c)>" text.
std::string InflateForDisplay(std::string_view record) {
  // The output buffer is also the limit: a stream that inflates to more than 16380 bytes never
  // reaches Z_STREAM_END and is reported as not inflatable.
  std::string out(16380, '\0');
  z_stream zs{};
  if (inflateInit2(&zs, 15) != Z_OK) return "(cannot inflate)";
  zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(record.data()));
  zs.avail_in = static_cast<uInt>(record.size());
  zs.next_out = reinterpret_cast<Bytef*>(out.data());
  zs.avail_out = static_cast<uInt>(out.size());
  int rc = inflate(&zs, Z_FINISH);
  size_t n = zs.total_out;
  inflateEnd(&zs);
  if (rc != Z_STREAM_END) return "(cannot inflate)";
  out.resize(n);
  return Printable(out);
}

// Needs at least kTextHeaderSize bytes in h, since none of the reads checks a bound;
// DescribeDatabase makes sure of that.
void DescribeTextHeader(std::string_view h, InfoLines* lines) {
  auto add = [&](std::string name, std::string value) { lines->emplace_back(std::move(name), std::move(value)); };
  add("documentVersion", std::to_string(static_cast<uint8_t>(h[3])));
  add("dbVersion", std::to_string(U16(h, 4)));
  add("compression", std::to_string(U16(h, 6)));
  add("textLength", std::to_string(U32(h, 8)));
  add("lastTextRecord", std::to_string(U16(h, 12)));
  add("recordTextSize", std::to_string(U16(h, 14)));
  add("documentId", std::to_string(U16(h, 18)));
  add("firstBook", std::to_string(U16(h, 20)));
  add("lastBook", std::to_string(U16(h, 22)));
  int used = 0;
  // Three parallel arrays of 164 entries lie end to end: 16-bit locations from 28, book numbers
  // from 356 and first chapters from 520, ending at 684. Book 0 marks an unused slot, which is
  // skipped without ending the scan.
  for (int i = 0; i < 164; ++i) {
    uint8_t book = static_cast<uint8_t>(h[356 + i]);
    if (book == 0) continue;
    ++used;
    uint16_t location = U16(h, 28 + 2 * i);
    // A location packs the file into its top 4 bits and the record into the low 12: 0x1005 prints
    // as 1:5. TextDatabaseProblem parses this format.
    add("index[" + std::to_string(i) + "]", std::to_string(book) + ":" +
                                               std::to_string(static_cast<uint8_t>(h[520 + i])) + "@" +
                                               std::to_string(location >> 12) + ":" +
                                               std::to_string(location & 0x0FFF));
  }
  add("indexEntries", std::to_string(used));
  uint16_t mapSize = U16(h, 684);
  add("charMapSize", std::to_string(mapSize));
  // The two halves of the map are 32 bytes each, at 688 and 720, so a larger mapSize must not
  // carry the loop past them.
  for (int k = 0; k < mapSize && k < 32; ++k) {
    add("charMap[" + std::to_string(k) + "]", std::to_string(static_cast<uint8_t>(h[720 + k])) + "->" +
                                                  std::to_string(static_cast<uint8_t>(h[688 + k])));
  }
}

// Opens a file for reading a piece at a time: only a regular file, so that a
// pipe is never waited on.
class PieceReader {
 public:
  bool Open(const std::string& path, std::string* error) {
    struct stat st;
    if (stat(path.c_str(), &st) != 0) {
      *error = errno == ENOENT ? "no such file" : std::string("cannot read it: ") + std::strerror(errno);
      return false;
    }
    if (S_ISDIR(st.st_mode)) {
      *error = "it is a folder, not a database file";
      return false;
    }
    if (!S_ISREG(st.st_mode)) {
      *error = "it is not a regular file (a pipe, socket or device)";
      return false;
    }
    // The path may have come to name something else since stat. O_NONBLOCK keeps open from waiting
    // on a pipe, and fstat then checks the file really opened.
    fd_ = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd_ < 0 || fstat(fd_, &st) != 0 || !S_ISREG(st.st_mode)) {
      *error = std::string("cannot open it: ") + std::strerror(errno);
      return false;
    }
    size_ = static_cast<uint64_t>(st.st_size);
    return true;
  }
  ~PieceReader() {
    if (fd_ >= 0) close(fd_);
  }
  uint64_t size() const { return size_; }
  // The returned function uses this object's descriptor, so it must not outlive the PieceReader.
  // It loops because pread may return less than asked. Reaching the end of the file is no error:
  // out is just shorter, so callers check its size.
  ReadBytesAt Reader() {
    return [this](uint64_t offset, size_t n, std::string* out) {
      out->assign(n, '\0');
      size_t done = 0;
      while (done < n) {
        ssize_t got = pread(fd_, out->data() + done, n - done, static_cast<off_t>(offset + done));
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) return false;
        if (got == 0) break;
        done += static_cast<size_t>(got);
      }
      out->resize(done);
      return true;
    };
  }

 private:
  int fd_ = -1;
  uint64_t size_ = 0;
};

// The parts of a text database that the header check reads.
constexpr size_t kTextHeaderSize = 768;
// Bounds both the header's record text size and the output of the two decoders below.
// TextDatabaseProblem also spells the number out in a message.
constexpr size_t kMaxRecordText = 16380;
constexpr size_t kDescribedCopyrightBytes = 65536;

// PalmDoc decoding, stopping at `limit` bytes of output; false on a run or a
// back reference out of range.
bool PalmDocLength(std::string_view in, size_t limit, size_t* length) {
  std::string out;
  // The limit is tested between codes, so the output can end a few bytes above it. That still
  // returns true, and the caller sees the excess in length.
  for (size_t i = 0; i < in.size() && out.size() <= limit;) {
    auto c = static_cast<uint8_t>(in[i++]);
    // Codes 1 to 8 copy that many following bytes unchanged; 0 and 9 to 0x7F stand for themselves.
    if (c >= 1 && c <= 8) {
      if (i + c > in.size()) return false;
      out.append(in.substr(i, c));
      i += c;
    } else if (c < 0x80) {
      out.push_back(static_cast<char>(c));
    } else if (c >= 0xC0) {
      // One byte for a space and a character: 0xE1 gives a space and "a" (0x61).
      out.push_back(' ');
      out.push_back(static_cast<char>(c ^ 0x80));
    } else {
      if (i >= in.size()) return false;
      // Two bytes hold an 11-bit distance and a 3-bit length less 3; the mask drops the marker
      // bits. 0x80 0x29 gives distance 5 and length 4.
      unsigned v = (c << 8) | static_cast<uint8_t>(in[i++]);
      size_t distance = (v >> 3) & 2047, n = (v & 7) + 3;
      if (distance == 0 || distance > out.size()) return false;
      // Copied byte by byte because the source may overlap what is being written: after "ab",
      // distance 1 and length 3 give "abbbb".
      for (size_t k = 0; k < n; ++k) out.push_back(out[out.size() - distance]);
    }
  }
  *length = out.size();
  return true;
}

// The inflated length of a zlib record (window bits 14 as the reader uses),
// stopping past `limit`; false when it does not inflate.
bool InflatedLength(std::string_view in, size_t limit, size_t* length) {
  // The one spare byte tells a text of exactly limit bytes from a longer one.
  std::string out(limit + 1, '\0');
  z_stream zs{};
  if (inflateInit2(&zs, 14) != Z_OK) return false;
  zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(in.data()));
  zs.avail_in = static_cast<uInt>(in.size());
  zs.next_out = reinterpret_cast<Bytef*>(out.data());
  zs.avail_out = static_cast<uInt>(out.size());
  int rc = inflate(&zs, Z_FINISH);
  *length = zs.total_out;
  inflateEnd(&zs);
  // A full buffer stops inflate before Z_STREAM_END, yet counts as success so that the caller can
  // report the text as too long rather than as damaged.
  return rc == Z_STREAM_END || *length > limit;
}

}  // namespace

bool DescribeDatabase(uint64_t fileSize, const ReadBytesAt& read, InfoLines* lines, std::string* error) {
  auto add = [&](std::string name, std::string value) { lines->emplace_back(std::move(name), std::move(value)); };
  std::string head;
  if (!read(0, 78, &head)) {
    *error = "the header cannot be read";
    return false;
  }
  // A short read still returns true, so the size received is checked as well.
  if (fileSize < 78 || head.size() < 78) {
    *error = "the file is shorter than the 78-byte header (" + std::to_string(fileSize) + " bytes)";
    return false;
  }
  add("name", Printable(std::string_view(head).substr(0, 32)));
  add("attributes", std::to_string(U16(head, 32)));
  add("version", std::to_string(U16(head, 34)));
  add("creationDate", PalmDate(U32(head, 36)));
  add("modificationDate", PalmDate(U32(head, 40)));
  add("type", Printable(std::string_view(head).substr(60, 4)));
  add("creator", Printable(std::string_view(head).substr(64, 4)));
  uint16_t count = U16(head, 76);
  add("recordCount", std::to_string(count));
  add("fileSize", std::to_string(fileSize));
  std::string list;
  // The list is compared with the file size before it is read, so a false count cannot ask for
  // more than the file holds.
  if (78 + 8ull * count > fileSize || !read(78, 8ull * count, &list) || list.size() != 8ull * count) {
    *error = "the record list runs past the end of the file";
    return false;
  }
  std::vector<std::pair<uint64_t, uint64_t>> records;  // offset, length
  for (uint16_t n = 0; n < count; ++n) {
    uint64_t offset = U32(list, 8 * n);
    // The list stores no lengths: a record ends where the next begins, and the last ends with the
    // file. Offsets 96 and 864 make record 0 768 bytes long. Offsets may repeat, giving an empty
    // record, but must not go down.
    uint64_t end = n + 1 < count ? U32(list, 8 * (n + 1)) : fileSize;
    if (offset > fileSize || end > fileSize || end < offset) {
      *error = "record " + std::to_string(n) + " has a bad offset (" + std::to_string(offset) + ")";
      return false;
    }
    add("record[" + std::to_string(n) + "]", "offset " + std::to_string(offset) + " length " +
                                                 std::to_string(end - offset));
    records.emplace_back(offset, end - offset);
  }
  if (records.empty()) return true;
  // A database of another kind is still described successfully. The "header" line is what tells
  // TextDatabaseProblem that no text header fields follow.
  if (records[0].second < kTextHeaderSize) {
    add("header", "not a text database header (record 0 holds " + std::to_string(records[0].second) + " bytes)");
    return true;
  }
  std::string header;
  if (!read(records[0].first, kTextHeaderSize, &header) || header.size() != kTextHeaderSize) {
    *error = "record 0 cannot be read";
    return false;
  }
  DescribeTextHeader(header, lines);
  if (U16(header, 4) == 10 && records.size() > 1) {
    std::string copyright;
    if (records[1].second <= kDescribedCopyrightBytes && read(records[1].first, records[1].second, &copyright)) {
      add("copyright", InflateForDisplay(copyright));
    } else {
      add("copyright", "(record 1 holds " + std::to_string(records[1].second) + " bytes; not shown)");
    }
  }
  return true;
}

bool DescribeDatabase(std::string_view file, InfoLines* lines, std::string* error) {
  ReadBytesAt read = [file](uint64_t offset, size_t n, std::string* out) {
    // Mimics the file reader at the end of the data; the test is needed because substr throws when
    // offset is past the end.
    out->assign(offset < file.size() ? file.substr(offset, n) : std::string_view());
    return true;
  };
  return DescribeDatabase(file.size(), read, lines, error);
}

bool DescribeDatabaseFile(const std::string& path, InfoLines* lines, std::string* error) {
  PieceReader file;
  if (!file.Open(path, error)) return false;
  return DescribeDatabase(file.size(), file.Reader(), lines, error);
}

// Returns the first problem found. The order matters: each check relies on the earlier ones for
// the lines it looks up or the ranges it uses.
std::string TextDatabaseProblem(const std::string& path) {
  PieceReader file;
  std::string error;
  if (!file.Open(path, &error)) return error;
  InfoLines lines;
  if (!DescribeDatabase(file.size(), file.Reader(), &lines, &error)) return error;
  // Gives "" for a missing name, on which std::stoi would throw, so numbers are looked up only
  // once their lines must exist.
  auto value = [&](const std::string& name) -> std::string {
    for (const auto& [n, v] : lines) {
      if (n == name) return v;
    }
    return "";
  };
  int count = std::stoi(value("recordCount"));
  if (count == 0) return "the file holds no records";
  if (!value("header").empty()) {
    std::string record0 = value("record[0]");
    // The length is what follows the last blank of "offset 96 length 500".
    return "record 0 holds " + record0.substr(record0.rfind(' ') + 1) + " bytes; a Bible's header record holds 768";
  }
  int version = std::stoi(value("dbVersion")), compression = std::stoi(value("compression"));
  // Compression 5 is accepted here, before the version, index and text record checks.
  if (compression == 5) return "";
  if (version < 8 || version > 10 || (compression != 2 && compression != 4)) {
    return "DB version " + std::to_string(version) + " with compression " + std::to_string(compression) +
           " is not a kind the reader reads";
  }
  int size = std::stoi(value("recordTextSize")), last = std::stoi(value("lastTextRecord"));
  // Text records start at 5 in version 10 and at 1 in versions 8 and 9.
  int first = version == 10 ? 5 : 1;
  if (size == 0) return "the header's record text size is 0";
  if (size > int(kMaxRecordText)) return "the header's record text size is " + std::to_string(size) + ", above 16380";
  // Passing this also proves that first is below count, so its list entry exists when it is read
  // further down.
  if (last < first || last >= count) {
    return "the header names record " + std::to_string(last) + " as the last text record; the file's text records are " +
           std::to_string(first) + " to " + std::to_string(count - 1);
  }
  for (const auto& [name, v] : lines) {
    if (name.rfind("index[", 0) != 0) continue;
    // "book:firstChapter@file:record"
    int book = std::stoi(v), chapter = std::stoi(v.substr(v.find(':') + 1));
    int record = std::stoi(v.substr(v.rfind(':') + 1));
    // An entry that starts after chapter 1 is checked against the record before the one it names:
    // record 12 with chapter 5 tests 11.
    int used = chapter == 1 ? record : record - 1;
    std::string entry = "chapter index entry " + name.substr(6, name.size() - 7) + " (book " + std::to_string(book) + ", chapters from " +
                        std::to_string(chapter) + ")";
    if (book > 84) return entry + " names book " + std::to_string(book) + "; books run 1-84";
    if (used < first || used > last) {
      return entry + " names record " + std::to_string(used) + ", outside the text records " + std::to_string(first) +
             "-" + std::to_string(last);
    }
  }
  // The first text record: its text must fit the record text size.
  std::string raw;
  uint64_t at = 0, length = 0;
  {
    std::string entry;
    ReadBytesAt read = file.Reader();
    // Sixteen bytes cover this record's entry and the next one's, whose offset marks the end; the
    // last record runs to the end of the file.
    if (!read(78 + 8ull * first, 16, &entry) || entry.size() < 4) return "the record list cannot be read";
    at = U32(entry, 0);
    length = (first + 1 < count && entry.size() >= 12 ? U32(entry, 8) : file.size()) - at;
    if (length > 1u << 20) return "text record " + std::to_string(first) + " holds " + std::to_string(length) +
                                  " bytes, more than any record of text";
    if (!read(at, length, &raw)) return "text record " + std::to_string(first) + " cannot be read";
  }
  size_t text = 0;
  // Only compressions 2 and 4 get this far.
  bool ok = compression == 2 ? PalmDocLength(raw, kMaxRecordText, &text) : InflatedLength(raw, kMaxRecordText, &text);
  if (!ok) return "text record " + std::to_string(first) + " does not decompress";
  if (text > size_t(size)) {
    return "text record " + std::to_string(first) + " holds " + std::to_string(text) +
           " bytes of text, more than the header's record text size (" + std::to_string(size) + ")";
  }
  return "";
}
