#include "tools/builder/pdb_inspect.h"

#include <zlib.h>

#include <cstdint>
#include <ctime>

#include "platform/codepage.h"

namespace {

constexpr int64_t kPalmEpochOffset = 2082844800;

uint16_t U16(std::string_view b, size_t off) {
  return static_cast<uint16_t>((static_cast<uint8_t>(b[off]) << 8) | static_cast<uint8_t>(b[off + 1]));
}

uint32_t U32(std::string_view b, size_t off) { return (static_cast<uint32_t>(U16(b, off)) << 16) | U16(b, off + 2); }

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
  for (int i = 0; i < 164; ++i) {
    uint8_t book = static_cast<uint8_t>(h[356 + i]);
    if (book == 0) continue;
    ++used;
    uint16_t location = U16(h, 28 + 2 * i);
    add("index[" + std::to_string(i) + "]", std::to_string(book) + ":" +
                                               std::to_string(static_cast<uint8_t>(h[520 + i])) + "@" +
                                               std::to_string(location >> 12) + ":" +
                                               std::to_string(location & 0x0FFF));
  }
  add("indexEntries", std::to_string(used));
  uint16_t mapSize = U16(h, 684);
  add("charMapSize", std::to_string(mapSize));
  for (int k = 0; k < mapSize && k < 32; ++k) {
    add("charMap[" + std::to_string(k) + "]", std::to_string(static_cast<uint8_t>(h[720 + k])) + "->" +
                                                  std::to_string(static_cast<uint8_t>(h[688 + k])));
  }
}

}  // namespace

bool DescribeDatabase(std::string_view file, InfoLines* lines, std::string* error) {
  auto add = [&](std::string name, std::string value) { lines->emplace_back(std::move(name), std::move(value)); };
  if (file.size() < 78) {
    *error = "the file is shorter than the 78-byte header (" + std::to_string(file.size()) + " bytes)";
    return false;
  }
  add("name", Printable(file.substr(0, 32)));
  add("attributes", std::to_string(U16(file, 32)));
  add("version", std::to_string(U16(file, 34)));
  add("creationDate", PalmDate(U32(file, 36)));
  add("modificationDate", PalmDate(U32(file, 40)));
  add("type", Printable(file.substr(60, 4)));
  add("creator", Printable(file.substr(64, 4)));
  uint16_t count = U16(file, 76);
  add("recordCount", std::to_string(count));
  add("fileSize", std::to_string(file.size()));
  if (78 + 8ull * count > file.size()) {
    *error = "the record list runs past the end of the file";
    return false;
  }
  std::vector<std::string_view> records;
  for (uint16_t n = 0; n < count; ++n) {
    uint32_t offset = U32(file, 78 + 8 * n);
    uint32_t end = n + 1 < count ? U32(file, 78 + 8 * (n + 1)) : static_cast<uint32_t>(file.size());
    if (offset > file.size() || end > file.size() || end < offset) {
      *error = "record " + std::to_string(n) + " has a bad offset (" + std::to_string(offset) + ")";
      return false;
    }
    add("record[" + std::to_string(n) + "]", "offset " + std::to_string(offset) + " length " +
                                                 std::to_string(end - offset));
    records.push_back(file.substr(offset, end - offset));
  }
  if (records.empty()) return true;
  if (records[0].size() < 768) {
    add("header", "not a text database header (record 0 holds " + std::to_string(records[0].size()) + " bytes)");
    return true;
  }
  DescribeTextHeader(records[0], lines);
  if (U16(records[0], 4) == 10 && records.size() > 1) add("copyright", InflateForDisplay(records[1]));
  return true;
}
