/*
 * Packs one text record in either of two formats. The PalmDoc packer walks the input once and at
 * each position greedily takes the longest back reference its search finds, else a space pair, a
 * plain byte or a counted run. The zlib packer puts the whole record through a single deflate
 * call. Neither keeps state between calls.
 */
#include "tools/builder/record_compress.h"

#include <zlib.h>

#include <algorithm>
#include <cstdint>
#include <vector>

namespace {

// A back reference has 11 bits for the distance and 3 for the length less 3, hence 2047 and 3 to
// 10.
constexpr size_t kMaxDistance = 2047;
constexpr size_t kMinMatch = 3;
constexpr size_t kMaxMatch = 10;
constexpr int kMaxChain = 512;
constexpr size_t kHashSize = 1 << 12;

size_t Hash3(const uint8_t* p) { return ((p[0] << 8) ^ (p[1] << 4) ^ p[2]) & (kHashSize - 1); }

// A byte that the decompressor copies as it stands: 0 and 9-127.
bool IsPlainLiteral(uint8_t b) { return b == 0 || (b >= 9 && b <= 0x7F); }

}  // namespace

std::string PalmDocCompress(std::string_view text) {
  const auto* p = reinterpret_cast<const uint8_t*>(text.data());
  const size_t n = text.size();
  std::string out;
  out.reserve(n);
  // Hash chains over three-byte prefixes: head[h] is the latest position with
  // that hash, prev[i] the one before position i (SIZE_MAX: none).
  std::vector<size_t> head(kHashSize, SIZE_MAX), prev(n, SIZE_MAX);
  size_t inserted = 0;
  auto insertUpTo = [&](size_t end) {
    // Stops where fewer than three bytes remain, since Hash3 would read past the end.
    for (; inserted < end && inserted + kMinMatch <= n; ++inserted) {
      size_t h = Hash3(p + inserted);
      prev[inserted] = head[h];
      head[h] = inserted;
    }
  };

  size_t i = 0;
  while (i < n) {
    insertUpTo(i);
    size_t bestLen = 0, bestDist = 0;
    if (i + kMinMatch <= n) {
      size_t limit = std::min(kMaxMatch, n - i);
      int chain = 0;
      // Chains run from newest to oldest, so the first candidate too far back ends the search.
      for (size_t cand = head[Hash3(p + i)]; cand != SIZE_MAX && i - cand <= kMaxDistance && chain < kMaxChain;
           cand = prev[cand], ++chain) {
        size_t len = 0;
        while (len < limit && p[cand + len] == p[i + len]) ++len;
        if (len > bestLen) {
          bestLen = len;
          bestDist = i - cand;
          if (len == limit) break;
        }
      }
    }
    if (bestLen >= kMinMatch) {
      // Distance 5 and length 4 give 0x8000 | 40 | 1 = 0x8029; the first byte stays within
      // 0x80-0xBF.
      uint16_t v = static_cast<uint16_t>(0x8000 | (bestDist << 3) | (bestLen - kMinMatch));
      out.push_back(static_cast<char>(v >> 8));
      out.push_back(static_cast<char>(v & 0xFF));
      i += bestLen;
    } else if (p[i] == ' ' && i + 1 < n && p[i + 1] >= 0x40 && p[i + 1] <= 0x7F) {
      // A space and "a" (0x61) become 0xE1; pairs fall in 0xC0-0xFF, clear of back references.
      out.push_back(static_cast<char>(p[i + 1] ^ 0x80));
      i += 2;
    } else if (IsPlainLiteral(p[i])) {
      out.push_back(static_cast<char>(p[i]));
      ++i;
    } else {
      // A run of up to eight bytes that cannot stand alone (1-8, 128-255).
      size_t run = 1;
      while (run < 8 && i + run < n && !IsPlainLiteral(p[i + run])) ++run;
      out.push_back(static_cast<char>(run));
      out.append(text.substr(i, run));
      i += run;
    }
  }
  return out;
}

bool ZlibCompressRecord(std::string_view text, std::string* out) {
  z_stream zs{};
  if (deflateInit2(&zs, Z_BEST_COMPRESSION, Z_DEFLATED, 14, 8, Z_DEFAULT_STRATEGY) != Z_OK) return false;
  std::string buffer(deflateBound(&zs, static_cast<uLong>(text.size())), '\0');
  zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(text.data()));
  zs.avail_in = static_cast<uInt>(text.size());
  zs.next_out = reinterpret_cast<Bytef*>(buffer.data());
  zs.avail_out = static_cast<uInt>(buffer.size());
  // The buffer has deflateBound's size, so one Z_FINISH call can end the stream; *out is written
  // only then.
  int rc = deflate(&zs, Z_FINISH);
  size_t written = zs.total_out;
  deflateEnd(&zs);
  if (rc != Z_STREAM_END) return false;
  buffer.resize(written);
  *out = std::move(buffer);
  return true;
}
