/*
 * Converts text between code page 1252, wide strings and UTF-8, one character at a time, with the
 * Unicode code point as the common form between them. The code-page side rests on one table read
 * in both directions; the UTF-8 side on one encoder and one decoder. No conversion stops at bad
 * input: a malformed UTF-8 byte becomes U+FFFD, and a character the code page lacks becomes "?"
 * and clears the lossless flag. Nothing is kept between calls.
 */
#include "platform/codepage.h"

namespace {

// Bytes 0x80-0x9F; the rest of the code page equals Latin-1.
constexpr char16_t kHigh[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,  // 80-87
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,  // 88-8F
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  // 90-97
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,  // 98-9F
};

// The size of c picks one to four bytes; U+20AC, for instance, takes three: E2 82 AC.
void AppendUtf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out.push_back(static_cast<char>(c));
  } else if (c < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (c >> 6)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else if (c < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (c >> 12)));
    out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (c >> 18)));
    out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  }
}

// Decodes one UTF-8 sequence at text[i]; a malformed byte decodes as U+FFFD and
// advances by one.
char32_t NextUtf8(std::string_view text, size_t& i) {
  auto b = static_cast<unsigned char>(text[i]);
  // The lead byte's top bits give the number of bytes that follow; -1 marks a byte that cannot
  // start a sequence.
  int extra = b < 0x80 ? 0 : (b >> 5) == 6 ? 1 : (b >> 4) == 14 ? 2 : (b >> 3) == 30 ? 3 : -1;
  // A sequence cut off by the end of the text is malformed: with only E2 82 left, 0 + 2 >= 2
  // holds, so each of the two bytes gives its own U+FFFD.
  if (extra < 0 || i + extra >= text.size() + (extra == 0 ? 1 : 0)) {
    ++i;
    return extra == 0 ? b : 0xFFFD;
  }
  // The mask drops the length bits: for E2, extra is 2 and 0x3F >> 2 is 0x0F, which leaves 2.
  char32_t c = extra == 0 ? b : b & (0x3F >> extra);
  for (int k = 1; k <= extra; ++k) {
    auto cb = static_cast<unsigned char>(text[i + k]);
    if ((cb & 0xC0) != 0x80) {
      // Only the lead byte is skipped, so the byte that broke the sequence is decoded afresh: C3
      // 41 gives U+FFFD, then "A".
      ++i;
      return 0xFFFD;
    }
    c = (c << 6) | (cb & 0x3F);
  }
  i += extra + 1;
  return c;
}

}  // namespace

char32_t Cp1252ToUnicode(uint8_t byte) {
  if (byte >= 0x80 && byte < 0xA0) return kHigh[byte - 0x80];
  return byte;
}

int UnicodeToCp1252(char32_t c) {
  if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) return static_cast<int>(c);
  // U+20AC is found at k = 0 and gives 0x80. U+0081 is in the table and keeps its value, but
  // U+0080 is not and gives -1.
  for (int k = 0; k < 32; ++k) {
    if (kHigh[k] == c) return 0x80 + k;
  }
  return -1;
}

std::wstring Cp1252ToWide(std::string_view text) {
  std::wstring out;
  out.reserve(text.size());
  // Where char is signed, bytes from 0x80 up are negative, so the cast to uint8_t must come before
  // any widening.
  for (char ch : text) out.push_back(static_cast<wchar_t>(Cp1252ToUnicode(static_cast<uint8_t>(ch))));
  return out;
}

std::string WideToCp1252(std::wstring_view text, bool* lossless) {
  std::string out;
  out.reserve(text.size());
  bool ok = true;
  for (wchar_t wc : text) {
    int b = UnicodeToCp1252(static_cast<char32_t>(wc));
    if (b < 0) {
      ok = false;
      b = '?';
    }
    out.push_back(static_cast<char>(b));
  }
  if (lossless) *lossless = ok;
  return out;
}

std::string Cp1252ToUtf8(std::string_view text) {
  std::string out;
  out.reserve(text.size() + text.size() / 8);
  // Runs of ASCII, most of any text, are the same bytes in both.
  const char* p = text.data();
  const char* end = p + text.size();
  while (p < end) {
    const char* run = p;
    while (run < end && static_cast<uint8_t>(*run) < 0x80) ++run;
    out.append(p, run);
    // The text ended in ASCII, so there is no high byte at run to read.
    if (run == end) break;
    AppendUtf8(out, Cp1252ToUnicode(static_cast<uint8_t>(*run)));
    p = run + 1;
  }
  return out;
}

std::string Utf8ToCp1252(std::string_view text, bool* lossless) {
  std::string out;
  out.reserve(text.size());
  bool ok = true;
  for (size_t i = 0; i < text.size();) {
    int b = UnicodeToCp1252(NextUtf8(text, i));
    if (b < 0) {
      ok = false;
      b = '?';
    }
    out.push_back(static_cast<char>(b));
  }
  if (lossless) *lossless = ok;
  return out;
}

std::string WideToUtf8(std::wstring_view text) {
  std::string out;
  out.reserve(text.size());
  for (wchar_t wc : text) AppendUtf8(out, static_cast<char32_t>(wc));
  return out;
}

std::wstring Utf8ToWide(std::string_view text) {
  std::wstring out;
  out.reserve(text.size());
  // NextUtf8 moves i on by at least one byte, even on malformed input, so the loop ends.
  for (size_t i = 0; i < text.size();) out.push_back(static_cast<wchar_t>(NextUtf8(text, i)));
  return out;
}
