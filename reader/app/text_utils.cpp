// Single-byte text helpers. Every helper treats a null text as empty and stops
// reading a text at its terminator, so no input reads outside its buffer; the
// only helper that looks past a terminator is ReplaceByte, which works on a
// counted span.
#include "reader/app/text_utils.h"

#include <climits>
#include <cstring>

#include "platform/codepage.h"

namespace {

constexpr size_t kConvertLimit = 1200;   // characters written, terminator included
constexpr size_t kTrimLeftLimit = 200;   // leading blanks TrimLeft removes at most
constexpr size_t kBlankScanLimit = 90;   // characters RemoveBlanksBeforeNumber examines
constexpr size_t kTokenCapacity = 119;   // characters NextToken keeps of its text

inline unsigned char Byte(char c) { return static_cast<unsigned char>(c); }
inline unsigned char Upper(char c) { return (c >= 'a' && c <= 'z') ? Byte(c) - 0x20 : Byte(c); }
inline const char* OrEmpty(const char* s) { return s ? s : ""; }

// Where part starts in text, comparing bytes through fold; text's terminator
// never matches, so a part is only found wholly inside the text.
template <typename Fold>
const char* Find(const char* text, const char* part, Fold fold) {
  if (!text || !*text) return nullptr;
  if (!part || !*part) return text;
  for (const char* start = text; *start; ++start) {
    size_t i = 0;
    while (part[i] && start[i] && fold(start[i]) == fold(part[i])) ++i;
    if (!part[i]) return start;
  }
  return nullptr;
}

}  // namespace

size_t NarrowToWide(const char* text, wchar_t* out, size_t capacity) {
  if (!out || capacity == 0) return 0;
  if (capacity > kConvertLimit) capacity = kConvertLimit;
  size_t n = 0;
  for (const char* p = OrEmpty(text); *p && n + 1 < capacity; ++p)
    out[n++] = static_cast<wchar_t>(Cp1252ToUnicode(Byte(*p)));
  out[n] = L'\0';
  return n;
}

size_t WideToNarrow(const wchar_t* text, char* out, size_t capacity) {
  if (!out || capacity == 0) return 0;
  if (capacity > kConvertLimit) capacity = kConvertLimit;
  size_t n = 0;
  for (const wchar_t* p = text ? text : L""; *p && n + 1 < capacity; ++p) {
    int b = UnicodeToCp1252(static_cast<char32_t>(*p));
    out[n++] = b < 0 ? '?' : static_cast<char>(b);
  }
  out[n] = '\0';
  return n;
}

std::wstring NarrowToWide(const char* text) {
  wchar_t buffer[kConvertLimit];
  size_t n = NarrowToWide(text, buffer, kConvertLimit);
  return std::wstring(buffer, n);
}

std::string WideToNarrow(const wchar_t* text) {
  char buffer[kConvertLimit];
  size_t n = WideToNarrow(text, buffer, kConvertLimit);
  return std::string(buffer, n);
}

char* CopyText(char* dst, const char* src) {
  if (!dst) return dst;
  return std::strcpy(dst, OrEmpty(src));
}

char* AppendText(char* dst, const char* src) {
  if (!dst) return dst;
  return std::strcat(dst, OrEmpty(src));
}

char* CopyTextMax(char* dst, const char* src, size_t n) {
  if (!dst) return dst;
  src = OrEmpty(src);
  size_t i = strnlen(src, n);
  std::memmove(dst, src, i);  // src may overlap dst
  dst[i] = '\0';
  return dst;
}

char* AppendTextMax(char* dst, const char* src, size_t n) {
  if (!dst || n == 0) return dst;
  size_t len = strnlen(dst, n);
  if (len >= n) return dst;  // already full: nothing may be written
  for (const char* p = OrEmpty(src); *p && len + 1 < n; ++p) dst[len++] = *p;
  dst[len] = '\0';
  return dst;
}

int TextDiffers(const char* a, const char* b) {
  return std::strcmp(OrEmpty(a), OrEmpty(b)) != 0 ? 1 : 0;
}

// Compares up to n bytes; a text that ends early counts as zero bytes from its
// terminator on, so neither side is read past its end.
int BytesDiffer(const char* a, const char* b, size_t n) {
  a = OrEmpty(a);
  b = OrEmpty(b);
  for (size_t i = 0; i < n; ++i) {
    if (a[i] != b[i]) return 1;
    if (a[i] == '\0') return 0;
  }
  return 0;
}

int BytesDifferNoCase(const char* a, const char* b, size_t n) {
  a = OrEmpty(a);
  b = OrEmpty(b);
  bool aEnded = false, bEnded = false;
  for (size_t i = 0; i < n; ++i) {
    unsigned char ca = aEnded ? 0 : Byte(a[i]);
    unsigned char cb = bEnded ? 0 : Byte(b[i]);
    if ((ca | 0x20) != (cb | 0x20)) return 1;
    aEnded = aEnded || ca == 0;
    bEnded = bEnded || cb == 0;
    if (aEnded && bEnded) return 0;
  }
  return 0;
}

int CompareUpper(const char* a, const char* b) {
  a = OrEmpty(a);
  b = OrEmpty(b);
  for (;; ++a, ++b) {
    int d = int{Upper(*a)} - int{Upper(*b)};
    if (d != 0 || *a == '\0') return d;
  }
}

const char* FindSub(const char* text, const char* part) {
  return Find(text, part, [](char c) { return Byte(c); });
}

const char* FindSubNoCase(const char* text, const char* part) {
  return Find(text, part, [](char c) { return Byte(c) | 0x20; });
}

char* TrimLeft(char* text) {
  if (!text) return text;
  size_t n = 0;
  while (n < kTrimLeftLimit && text[n] == ' ') ++n;
  if (n > 0) std::memmove(text, text + n, std::strlen(text + n) + 1);
  return text;
}

char* TrimRight(char* text) {
  if (!text) return text;
  size_t len = std::strlen(text);
  while (len > 0 && text[len - 1] == ' ') text[--len] = '\0';
  return text;
}

// A number too large for an int stays at INT_MAX rather than overflowing.
int FirstNumber(char* text) {
  if (!text) return 0;
  TrimLeft(TrimRight(text));
  long long number = 0;
  for (const char* p = text; *p; ++p) {
    if (*p >= '0' && *p <= '9') {
      number = number * 10 + (*p - '0');
      if (number > INT_MAX) number = INT_MAX;
    } else if (number > 0) {
      break;
    }
  }
  return static_cast<int>(number);
}

// Each search starts again where the last replacement was made, so a
// replacement can join with what follows it ("a   b", two blanks by one: two
// replacements). A new part longer than the old one is refused (0): it could
// overrun the text. The loop always ends: each replacement either shortens
// the text or, at equal length, leaves a non-match where the search resumes.
int ReplaceAll(char* text, const char* oldPart, const char* newPart) {
  if (!text || !oldPart || !*oldPart) return 0;
  newPart = OrEmpty(newPart);
  size_t oldLen = std::strlen(oldPart), newLen = std::strlen(newPart);
  if (newLen > oldLen || std::strcmp(oldPart, newPart) == 0) return 0;
  int count = 0;
  char* from = text;
  while (char* hit = const_cast<char*>(FindSub(from, oldPart))) {
    if (newLen < oldLen) std::memmove(hit + newLen, hit + oldLen, std::strlen(hit + oldLen) + 1);
    std::memcpy(hit, newPart, newLen);
    ++count;
    from = hit;
  }
  return count;
}

void ReplaceByte(char* text, size_t n, char from, char to) {
  if (!text) return;
  for (size_t i = 0; i < n; ++i)
    if (text[i] == from) text[i] = to;
}

// One pass over at most the first 90 characters; the digit that ends it is
// looked for at position 2 or later of the shortened text, where a parser
// looks for the end of a book name: "1 John 3:16" becomes "1John3:16",
// "Ps 23 4" becomes "Ps23 4".
char* RemoveBlanksBeforeNumber(char* text) {
  if (!text) return text;
  size_t in = 0, out = 0;
  for (; in < kBlankScanLimit && text[in]; ++in) {
    if (out > 1 && IsDigit(text[in])) break;
    if (text[in] != ' ') text[out++] = text[in];
  }
  if (out != in) std::memmove(text + out, text + in, std::strlen(text + in) + 1);
  return text;
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsDigit(const char* text) { return text && IsDigit(text[0]); }

bool HasDigit(const char* text) {
  for (const char* p = OrEmpty(text); *p; ++p)
    if (IsDigit(*p)) return true;
  return false;
}

bool IsDigitsAndBlanks(const char* text) {
  for (const char* p = OrEmpty(text); *p; ++p)
    if (!IsDigit(*p) && *p != ' ') return false;
  return true;
}

bool IsSeparator(char c) { return c != '\0' && std::strchr(" +,-.:;", c) != nullptr; }
bool IsPunctuation(char c) { return c != '\0' && std::strchr("+,-.:;[]", c) != nullptr; }

char* UpperAscii(char* text) {
  if (!text) return text;
  for (char* p = text; *p; ++p) *p = static_cast<char>(Upper(*p));
  return text;
}

char* UpperAsciiDropPunctuation(char* text) {
  if (!text) return text;
  char* out = text;
  for (const char* p = text; *p; ++p)
    if (!IsPunctuation(*p)) *out++ = static_cast<char>(Upper(*p));
  *out = '\0';
  return text;
}

char LowerAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 0x20) : c; }

// The remembered text lives in a static buffer: a returned token stays valid
// until the next call that passes a new text.
const char* NextToken(const char* text, const char* separator) {
  static char buffer[kTokenCapacity + 1];
  static char* next = nullptr;
  if (text) {
    CopyTextMax(buffer, text, kTokenCapacity);
    next = buffer;
  }
  if (!next) return nullptr;
  char* token = next;
  const char* hit = (separator && *separator) ? FindSub(token, separator) : nullptr;
  if (hit) {
    char* cut = token + (hit - token);
    *cut = '\0';
    next = cut + std::strlen(separator);
  } else {
    next = nullptr;
  }
  return token;
}
