/*
 * Builds a whole Palm database in memory from its header fields and finished records. Sizes are
 * added up first, so that the limits are checked before any output is made and each record's
 * offset is known when the list is written. Fields are appended strictly in file order, so adding,
 * dropping or resizing one shifts all that follows and breaks the offsets.
 */
#include "tools/builder/pdb_writer.h"

#include <cstdlib>
#include <ctime>

namespace {

// Seconds from 1904-01-01 to 1970-01-01.
constexpr int64_t kPalmEpochOffset = 2082844800;

// Cuts longer text and pads shorter text with NULs, so exactly width bytes are added.
void PutFixed(std::string& out, std::string_view text, size_t width) {
  std::string field(text.substr(0, width));
  field.resize(width, '\0');
  out += field;
}

}  // namespace

void PutU16BE(std::string& out, uint16_t v) {
  out.push_back(static_cast<char>(v >> 8));
  out.push_back(static_cast<char>(v & 0xFF));
}

void PutU32BE(std::string& out, uint32_t v) {
  PutU16BE(out, static_cast<uint16_t>(v >> 16));
  PutU16BE(out, static_cast<uint16_t>(v & 0xFFFF));
}

void SetU16BE(std::string& out, size_t offset, uint16_t v) {
  out[offset] = static_cast<char>(v >> 8);
  out[offset + 1] = static_cast<char>(v & 0xFF);
}

// Times outside the unsigned 32-bit range are clamped, not wrapped: before 1904 gives 0.
uint32_t PalmTimeFromUnix(int64_t unixSeconds) {
  int64_t palm = unixSeconds + kPalmEpochOffset;
  if (palm < 0) return 0;
  if (palm > 0xFFFFFFFFLL) return 0xFFFFFFFFu;
  return static_cast<uint32_t>(palm);
}

uint32_t PalmTimeNow() {
  if (const char* fixed = std::getenv("SOURCE_DATE_EPOCH")) {
    char* end = nullptr;
    long long v = std::strtoll(fixed, &end, 10);
    // A value that is not wholly a number is ignored and the clock is used.
    if (end != fixed && *end == '\0') return PalmTimeFromUnix(v);
  }
  return PalmTimeFromUnix(static_cast<int64_t>(std::time(nullptr)));
}

bool WritePdbImage(const PdbInfo& info, const std::vector<std::string>& records, std::string* out,
                   std::string* error) {
  if (records.size() > 0xFFFF) {
    *error = "too many records (" + std::to_string(records.size()) + "; at most 65535)";
    return false;
  }
  // The record list is followed by the customary two bytes of padding.
  uint64_t offset = kPdbHeaderSize + kPdbRecordEntrySize * records.size() + 2;
  // Summed in 64 bits, so a total past 32 bits is seen rather than wrapped.
  uint64_t total = offset;
  for (const auto& r : records) total += r.size();
  if (total > 0xFFFFFFFFull) {
    *error = "the file would be larger than 4 GB";
    return false;
  }

  std::string file;
  file.reserve(static_cast<size_t>(total));
  // With the NUL below, the name fills its 32 bytes.
  PutFixed(file, info.name, 31);
  file.push_back('\0');  // the name is always terminated
  PutU16BE(file, info.attributes);
  PutU16BE(file, info.version);
  PutU32BE(file, info.creationTime);
  PutU32BE(file, info.modificationTime);
  PutU32BE(file, 0);  // last backup
  PutU32BE(file, 0);  // modification number
  PutU32BE(file, 0);  // application info
  PutU32BE(file, 0);  // sort info
  PutFixed(file, info.type, 4);
  PutFixed(file, info.creator, 4);
  PutU32BE(file, 0);  // unique id seed
  PutU32BE(file, 0);  // next record list
  PutU16BE(file, static_cast<uint16_t>(records.size()));
  for (size_t i = 0; i < records.size(); ++i) {
    PutU32BE(file, static_cast<uint32_t>(offset));
    // Attributes 0, then a 24-bit unique id: the record's own number.
    PutU32BE(file, static_cast<uint32_t>(i) & 0x00FFFFFF);
    offset += records[i].size();
  }
  // The two padding bytes already counted in the first offset.
  PutU16BE(file, 0);
  for (const auto& r : records) file += r;
  *out = std::move(file);
  return true;
}
