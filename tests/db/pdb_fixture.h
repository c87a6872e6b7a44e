// Byte fixtures for the database tests: big-endian fields and a Palm database
// whose records follow its record list. Header-only, shared by the container
// and text database tests.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

inline std::string Be16(unsigned v) { return {char(v >> 8), char(v)}; }
inline std::string Be32(uint32_t v) { return {char(v >> 24), char(v >> 16), char(v >> 8), char(v)}; }

// A Palm database with the given records, laid out one after another behind
// the record list; its name is 32 bytes of `nameFill`.
inline std::string PdbOf(const std::vector<std::string>& records, char nameFill = 'N') {
  std::string out(32, nameFill);                         // database name
  out += std::string(44, '\0');                          // attributes .. next record list
  out += Be16(records.size());                           // number of records
  uint32_t offset = 78 + 8 * records.size() + 2;
  for (const std::string& r : records) {
    out += Be32(offset) + Be32(0);                       // record offset, attributes and id
    offset += r.size();
  }
  out += Be16(0);                                        // padding
  for (const std::string& r : records) out += r;
  return out;
}
