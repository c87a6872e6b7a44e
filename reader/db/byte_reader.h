// A bounds-checked reader over bytes with a sticky ok flag: a run of reads
// needs one check at its end, and nothing is ever read past the end.
#pragma once

#include <cstddef>
#include <cstdint>

struct ByteReader {
  const uint8_t* p = nullptr;
  size_t len = 0;
  size_t off = 0;
  bool ok = true;
};

inline bool ByteReaderHas(const ByteReader& r, size_t n) { return r.ok && n <= r.len && r.off <= r.len - n; }

inline uint8_t ReadU8(ByteReader& r) {
  if (!ByteReaderHas(r, 1)) { r.ok = false; return 0; }
  return r.p[r.off++];
}

inline uint16_t ReadU16BE(ByteReader& r) {
  if (!ByteReaderHas(r, 2)) { r.ok = false; return 0; }
  uint16_t v = static_cast<uint16_t>((r.p[r.off] << 8) | r.p[r.off + 1]);
  r.off += 2;
  return v;
}

inline uint32_t ReadU32BE(ByteReader& r) {
  if (!ByteReaderHas(r, 4)) { r.ok = false; return 0; }
  uint32_t v = (uint32_t{r.p[r.off]} << 24) | (uint32_t{r.p[r.off + 1]} << 16) |
               (uint32_t{r.p[r.off + 2]} << 8) | r.p[r.off + 3];
  r.off += 4;
  return v;
}

inline void SkipBytes(ByteReader& r, size_t n) {
  if (!ByteReaderHas(r, n)) { r.ok = false; return; }
  r.off += n;
}
