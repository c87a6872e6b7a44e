// Writes a database file in the Palm OS database layout: the 78-byte header,
// the record list and the records, all numbers big-endian. The writer knows
// nothing of what the records hold.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

struct PdbInfo {
  std::string name;            // code page 1252; at most 31 bytes are stored
  std::string type = "BIBL";   // four characters
  std::string creator = "VLCR";
  uint16_t attributes = 0;
  uint16_t version = 0;
  uint32_t creationTime = 0;   // seconds since 1904-01-01 (the Palm epoch)
  uint32_t modificationTime = 0;
};

constexpr size_t kPdbHeaderSize = 78;
constexpr size_t kPdbRecordEntrySize = 8;

// Seconds since 1904-01-01 of a Unix time; $SOURCE_DATE_EPOCH, when set, stands
// for "now" so that builds can be repeated byte for byte.
uint32_t PalmTimeFromUnix(int64_t unixSeconds);
uint32_t PalmTimeNow();

// The whole file. False (with *error) when there are more records than the
// record count can hold or the file would pass 4 GB.
bool WritePdbImage(const PdbInfo& info, const std::vector<std::string>& records, std::string* out,
                   std::string* error);

void PutU16BE(std::string& out, uint16_t v);
void PutU32BE(std::string& out, uint32_t v);
// Overwrites two bytes at offset (which must lie inside out).
void SetU16BE(std::string& out, size_t offset, uint16_t v);
