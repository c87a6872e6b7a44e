// The registry file (REGEDIT4 text) and the application profile kept in it.
//
// The parser reads line by line and never gives up: a line it cannot read is
// reported with its number and skipped, and everything sound around it is
// kept. Values are written back in a form that reads as the same type:
// strings that the quoted form cannot hold (line breaks, other control
// characters) are written as hex(1).
#include "platform/registry.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "platform/codepage.h"
#include "platform/device.h"
#include "platform/files.h"
#include "platform/msgbox.h"

namespace {

// 64u << 20 is 67,108,864 bytes. ReadWholeFile checks it against the reported size and again while
// reading, and its two error texts spell the limit out as "64 MB", so they must change with it.
constexpr size_t kMaxFileBytes = 64u << 20;

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

std::string_view TrimBlanks(std::string_view s) {
  while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
  while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
  return s;
}

// Only s is folded to lower case, so the prefix must be given in lower case; a prefix with a
// capital letter would not match. Folding covers ASCII letters alone.
bool StartsWithNoCase(std::string_view s, std::string_view prefix) {
  if (s.size() < prefix.size()) return false;
  for (size_t i = 0; i < prefix.size(); ++i) {
    char c = s[i];
    if (c >= 'A' && c <= 'Z') c += 0x20;
    if (c != prefix[i]) return false;
  }
  return true;
}

// Returns the digit's value, or -1 for a character that is not a hex digit; callers must test for
// that before converting to unsigned.
int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// 1 to 8 hex digits, nothing else.
bool ParseHex32(std::string_view s, uint32_t* out) {
  // The limit of eight digits is what keeps the shift below from losing bits. An empty string is
  // refused, so an empty item between two commas counts as an error and not as zero.
  if (s.empty() || s.size() > 8) return false;
  uint32_t v = 0;
  for (char c : s) {
    int d = HexDigit(c);
    if (d < 0) return false;
    // Each digit moves the earlier ones up by four bits: "2b" gives 2, then 2 * 16 + 11 = 43.
    v = v << 4 | static_cast<uint32_t>(d);
  }
  *out = v;
  return true;
}

// Text from the file is UTF-8; a hand-edited line saved in the old 8-bit code
// page is taken as code page 1252 rather than kept as broken UTF-8.
std::string AsUtf8(std::string s) { return IsValidUtf8(s) ? s : Cp1252ToUtf8(s); }

// A quoted string starting at s[*pos] (the opening quote), with the escapes
// "\\" and "\"". On success *pos is just past the closing quote.
bool ParseQuoted(std::string_view s, size_t* pos, std::string* out, std::string* why) {
  out->clear();
  // Bytes are gathered raw and converted only at the closing quote, because whether the text is
  // UTF-8 can be judged only on the whole of it. On failure *pos keeps its old value, while *out
  // may hold the part read so far.
  for (size_t i = *pos + 1; i < s.size(); ++i) {
    if (s[i] == '"') {
      *pos = i + 1;
      *out = AsUtf8(*out);
      return true;
    }
    if (s[i] == '\\') {
      // A path typed with single backslashes is refused here, not guessed at. The test for i + 1
      // also catches a line that ends in a lone backslash.
      if (i + 1 >= s.size() || (s[i + 1] != '\\' && s[i + 1] != '"')) {
        *why = "a backslash in quotes must be doubled";
        return false;
      }
      // Steps onto the escaped character, so that the push below stores it and a \" is not taken
      // for the closing quote.
      ++i;
    }
    out->push_back(s[i]);
  }
  *why = "text not closed by a quote";
  return false;
}

// The inverse of ParseQuoted: C:\A is written as "C:\\A". Line breaks are not escaped, so values
// must pass QuotableText first and names must pass NameStorable.
std::string Quote(std::string_view s) {
  std::string out = "\"";
  for (char c : s) {
    if (c == '\\' || c == '"') out.push_back('\\');
    out.push_back(c);
  }
  return out + "\"";
}

// "xx,xx,..." with blanks allowed and a trailing comma tolerated.
bool ParseHexBytes(std::string_view s, std::vector<uint8_t>* out, std::string* why) {
  out->clear();
  s = TrimBlanks(s);
  while (!s.empty()) {
    size_t comma = s.find(',');
    std::string_view item = TrimBlanks(s.substr(0, comma));
    uint32_t v = 0;
    // ParseHex32 alone would accept up to eight digits, so the length is limited here to what fits
    // in one byte. A single digit is accepted, and an empty item, as in "41,,42", is an error.
    if (item.size() > 2 || !ParseHex32(item, &v)) {
      *why = "\"" + std::string(item) + "\" is not a hex byte";
      return false;
    }
    out->push_back(static_cast<uint8_t>(v));
    if (comma == std::string_view::npos) break;
    // After a trailing comma nothing is left and the loop ends without asking for another item, so
    // "41," gives one byte. Blank input gives no bytes and succeeds.
    s = TrimBlanks(s.substr(comma + 1));
  }
  return true;
}

// String types stored as hex: UTF-16LE in a version 5 file, 8-bit text in a
// REGEDIT4 file; one terminating NUL is dropped.
bool TextFromBytes(const std::vector<uint8_t>& b, bool utf16, std::string* out, std::string* why) {
  if (!utf16) {
    // Just one NUL is dropped, matching the one that Serialize adds. Further NULs belong to the
    // text and are kept.
    size_t n = !b.empty() && b.back() == 0 ? b.size() - 1 : b.size();
    *out = AsUtf8(std::string(b.begin(), b.begin() + static_cast<long>(n)));
    return true;
  }
  if (b.size() % 2) {
    *why = "UTF-16 text with an odd number of bytes";
    return false;
  }
  std::wstring w;
  for (size_t i = 0; i + 1 < b.size(); i += 2) {
    char32_t u = b[i] | b[i + 1] << 8;
    // A surrogate pair is joined into one code point, since wchar_t is taken to hold a whole one
    // here. The bytes 3d,d8,00,de give D83D and DE00, so u = 0x10000 + (0x3D << 10) + 0x200 =
    // 0x1F600. The check on i + 3 keeps the second unit inside the buffer.
    if (u >= 0xD800 && u <= 0xDBFF && i + 3 < b.size()) {
      char32_t lo = b[i + 2] | b[i + 3] << 8;
      if (lo >= 0xDC00 && lo <= 0xDFFF) {
        u = 0x10000 + ((u - 0xD800) << 10) + (lo - 0xDC00);
        i += 2;
      }
    }
    // What is still a surrogate at this point had no partner. It becomes the replacement character
    // U+FFFD, because a lone surrogate has no valid UTF-8 form.
    if (u >= 0xD800 && u <= 0xDFFF) u = 0xFFFD;
    w.push_back(static_cast<wchar_t>(u));
  }
  if (!w.empty() && w.back() == 0) w.pop_back();
  *out = WideToUtf8(w);
  return true;
}

// Whether the quoted form can hold the text unchanged.
bool QuotableText(std::string_view s) {
  for (char c : s) {
    auto u = static_cast<unsigned char>(c);
    if ((u < 0x20 && c != '\t') || u == 0x7F) return false;
  }
  return IsValidUtf8(s);
}

void AppendHex(std::string& out, const std::vector<uint8_t>& bytes) {
  // Starts from the width already used on the current line, by the value name and the "hex:"
  // prefix. If out holds no line feed, rfind gives npos, npos + 1 wraps to 0 and the whole length
  // counts.
  size_t column = out.size() - (out.rfind('\n') + 1);
  for (size_t i = 0; i < bytes.size(); ++i) {
    char item[4];
    snprintf(item, sizeof item, "%02x", bytes[i]);
    out += item;
    column += 2;
    if (i + 1 < bytes.size()) {
      out += ',';
      ++column;
      // Breaks come after a comma and never after the last byte, so the final line has no
      // backslash to promise a continuation. A continuation line starts at column 2 and each byte
      // with its comma adds 3, so it breaks after 25 bytes, at column 77.
      if (column > 75) {
        out += "\\\n  ";
        column = 2;
      }
    }
  }
}

// The length 3 is given explicitly because the set contains a NUL, at which a plain C string would
// end. Names have no hex form to fall back on as values do, so such characters must be refused.
bool NameStorable(const std::string& s) { return s.find_first_of(std::string("\r\n\0", 3)) == std::string::npos; }

// Reads a whole file: 1 read, 0 missing, -1 not readable (*why says why).
int ReadWholeFile(const std::string& path, std::string* data, std::string* why) {
  data->clear();
  // O_NONBLOCK keeps the open from hanging when the path names a pipe without a writer. The kind
  // of file is then checked on the open descriptor, so the check and the reading concern the same
  // file.
  int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) {
    if (errno == ENOENT) return 0;
    *why = strerror(errno);
    return -1;
  }
  struct stat st;
  int result = 1;
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    *why = "not a regular file";
    result = -1;
  } else if (static_cast<uint64_t>(st.st_size) > kMaxFileBytes) {
    *why = "larger than 64 MB";
    result = -1;
  } else {
    char buffer[65536];
    for (;;) {
      ssize_t n = read(fd, buffer, sizeof buffer);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) {
        *why = strerror(errno);
        result = -1;
        break;
      }
      if (n == 0) break;
      data->append(buffer, static_cast<size_t>(n));
      // The file may grow after fstat, so the limit is applied to what was really read as well. On
      // failure *data can hold a part of the file, and callers must go by the result.
      if (data->size() > kMaxFileBytes) {
        *why = "larger than 64 MB";
        result = -1;
        break;
      }
    }
  }
  close(fd);
  return result;
}

}  // namespace

// Compares the fields that do not belong to the type too, so code that fills a RegValue must leave
// those at their defaults. Otherwise equal values look different and cause a needless write of the
// file.
bool SameRegValue(const RegValue& a, const RegValue& b) {
  return a.type == b.type && a.text == b.text && a.number == b.number && a.bytes == b.bytes;
}

// The pointer leads into keys_ and is good only until a key is added or removed, since either can
// move the elements.
RegistryFile::Key* RegistryFile::FindKey(const std::string& key) {
  auto it = keyIndex_.find(FoldedName(key));
  return it == keyIndex_.end() ? nullptr : &keys_[it->second];
}

const RegistryFile::Key* RegistryFile::FindKey(const std::string& key) const {
  return const_cast<RegistryFile*>(this)->FindKey(key);
}

RegistryFile::Key& RegistryFile::AddKey(const std::string& key) {
  // The size before the push is the position the new key will get, so index and vector agree. For
  // a name already known, try_emplace leaves the entry alone and the key keeps the spelling it was
  // first given.
  auto [it, added] = keyIndex_.try_emplace(FoldedName(key), keys_.size());
  if (added) keys_.push_back({key, {}, {}});
  return keys_[it->second];
}

// A value that exists is replaced where it stands, which keeps its place in the file and the
// spelling of its name. A new one goes to the end of its section.
void RegistryFile::SetIn(Key& k, const std::string& name, const RegValue& value) {
  auto [it, added] = k.index.try_emplace(FoldedName(name), k.values.size());
  if (added) k.values.emplace_back(name, value);
  else k.values[it->second].second = value;
}

// Returns null when the key or the value is missing. The pointer leads into the registry's own
// storage, so it must be used before the next change to it.
const RegValue* RegistryFile::Find(const std::string& key, const std::string& name) const {
  const Key* k = FindKey(key);
  if (!k) return nullptr;
  auto it = k->index.find(FoldedName(name));
  return it == k->index.end() ? nullptr : &k->values[it->second].second;
}

bool RegistryFile::Set(const std::string& key, const std::string& name, const RegValue& value) {
  // A key beginning with "-" would be read back by Parse as a request to remove that key. The
  // check comes before AddKey, so a refused name leaves no empty section behind.
  if (key.empty() || key[0] == '-' || !NameStorable(key) || !NameStorable(name)) return false;
  SetIn(AddKey(key), name, value);
  return true;
}

bool RegistryFile::Remove(const std::string& key, const std::string& name) {
  Key* k = FindKey(key);
  if (!k) return false;
  auto it = k->index.find(FoldedName(name));
  if (it == k->index.end()) return false;
  size_t at = it->second;
  k->index.erase(it);
  k->values.erase(k->values.begin() + static_cast<long>(at));
  // The vector closed the gap, so positions behind it move down by one: with values at 0, 1 and 2,
  // removing 1 makes the old 2 the new 1. Without this, later lookups would find the wrong value.
  // This makes removal linear in the size of the section.
  for (auto& [folded, position] : k->index) {
    if (position > at) --position;
  }
  return true;
}

bool RegistryFile::RemoveKey(const std::string& key) {
  auto it = keyIndex_.find(FoldedName(key));
  if (it == keyIndex_.end()) return false;
  size_t at = it->second;
  keyIndex_.erase(it);
  keys_.erase(keys_.begin() + static_cast<long>(at));
  // The same repair as in Remove, for positions in keys_. The value indexes inside the other keys
  // are relative to their own key and need no change.
  for (auto& [folded, position] : keyIndex_) {
    if (position > at) --position;
  }
  return true;
}

std::vector<std::string> RegistryFile::Keys() const {
  std::vector<std::string> names;
  for (const Key& k : keys_) names.push_back(k.name);
  return names;
}

std::vector<std::pair<std::string, RegValue>> RegistryFile::Values(const std::string& key) const {
  const Key* k = FindKey(key);
  return k ? k->values : std::vector<std::pair<std::string, RegValue>>{};
}

// Parse must be able to read back what is written here. Sections and values come out in stored
// order, but comment lines and the layout of a file that was read are not kept, since Parse does
// not store them.
std::string RegistryFile::Serialize() const {
  std::string out = "REGEDIT4\n";
  for (const Key& k : keys_) {
    out += "\n[" + k.name + "]\n";
    for (const auto& [name, v] : k.values) {
      // An empty name stands for the section's default value and is written as @, which Parse
      // turns back into an empty name.
      out += name.empty() ? std::string("@") : Quote(name);
      out += '=';
      uint32_t type = v.type;
      if ((type == REG_SZ && QuotableText(v.text))) {
        out += Quote(v.text);
      } else if (type == REG_DWORD) {
        char number[16];
        snprintf(number, sizeof number, "dword:%08x", v.number);
        out += number;
      } else if (type == REG_BINARY) {
        out += "hex:";
        AppendHex(out, v.bytes);
      } else {
        char prefix[24];
        snprintf(prefix, sizeof prefix, "hex(%x):", type);
        out += prefix;
        // These types are held as text and not as bytes, so their bytes are made here with the
        // closing NUL that TextFromBytes drops. The text "%A" as type 2 becomes hex(2):25,41,00. A
        // REG_SZ gets here only when QuotableText refused it.
        if (type == REG_SZ || type == REG_EXPAND_SZ || type == REG_LINK) {
          std::vector<uint8_t> bytes(v.text.begin(), v.text.end());
          bytes.push_back(0);
          AppendHex(out, bytes);
        } else {
          AppendHex(out, v.bytes);
        }
      }
      out += '\n';
    }
  }
  return out;
}

// Replaces all keys and values but leaves the path alone. The lines are views into text, so no
// line is copied, and it must stay unchanged until the end. The result is false as soon as one
// line was reported, though everything readable is stored.
bool RegistryFile::Parse(const std::string& text, std::string* problems) {
  keys_.clear();
  keyIndex_.clear();
  skipped_ = 0;
  if (problems) problems->clear();
  std::vector<std::string_view> lines;
  std::string_view all = text;
  if (all.substr(0, 3) == "\xEF\xBB\xBF") all.remove_prefix(3);
  while (!all.empty()) {
    size_t nl = all.find('\n');
    std::string_view line = all.substr(0, nl);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    lines.push_back(line);
    all = nl == std::string_view::npos ? std::string_view() : all.substr(nl + 1);
  }

  bool ok = true;
  // Reports the value or line starting at `index`; the lines up to the one
  // being read count as skipped.
  size_t i = 0;
  auto report = [&](size_t index, const std::string& what) {
    ok = false;
    // Counts from the first line of the value to the one now being read: a value begun at index 4
    // and given up at index 6 adds 3. The lambda sees i by reference, so it must be called before
    // i moves on.
    skipped_ += i - index + 1;
    if (!problems) return;
    std::string shown(lines[index].substr(0, 60));
    *problems += "line " + std::to_string(index + 1) + ": " + what + ": " + shown +
                 (lines[index].size() > 60 ? "...\n" : "\n");
  };

  while (i < lines.size() && TrimBlanks(lines[i]).empty()) ++i;
  if (i == lines.size()) return true;  // an empty file is an empty registry
  bool utf16 = false;
  std::string_view header = TrimBlanks(lines[i]);
  if (header == "REGEDIT4") {
    ++i;
  } else if (header == "Windows Registry Editor Version 5.00") {
    // The header decides one thing only: whether string types written as hex are decoded as UTF-16
    // or as 8-bit text.
    utf16 = true;
    ++i;
  } else {
    // The line is reported but not passed over, so if it is a section heading, the loop below
    // still opens that section and the values under it are kept.
    report(i, "the file does not begin with \"REGEDIT4\"");
  }

  // An index and not a pointer, because adding a key can move the elements of keys_.
  long current = -1;  // index of the section being read
  for (; i < lines.size(); ++i) {
    std::string_view line = TrimBlanks(lines[i]);
    if (line.empty() || line[0] == ';') continue;
    if (line[0] == '[') {
      // Cleared before the heading is judged, so that values below a bad heading are reported as
      // outside any section and do not land in the previous one.
      current = -1;
      std::string name = line.size() >= 2 ? AsUtf8(std::string(line.substr(1, line.size() - 2))) : "";
      if (line.size() < 2 || line.back() != ']') {
        report(i, "section name not closed by \"]\"");
      } else if (name.empty()) {
        report(i, "empty section name");
      } else if (name[0] == '-') {
        report(i, "removing a key is not supported here");
      } else {
        // A heading that occurs twice leads back to the first section of that name, so the values
        // merge and the later of two equal names wins.
        current = static_cast<long>(&AddKey(name) - keys_.data());
      }
      continue;
    }

    // Reading continuation lines moves i, so the start is kept for the report to name the line
    // where the value begins.
    size_t first = i;
    std::string name, why;
    size_t pos = 0;
    if (line[0] == '@') {
      pos = 1;
    } else if (line[0] != '"') {
      report(i, "not a section, a value or a comment");
      continue;
    } else if (!ParseQuoted(line, &pos, &name, &why)) {
      report(i, "value name: " + why);
      continue;
    }
    while (pos < line.size() && IsBlank(line[pos])) ++pos;
    if (pos >= line.size() || line[pos] != '=') {
      report(i, "\"=\" missing after the value name");
      continue;
    }
    std::string_view data = TrimBlanks(line.substr(pos + 1));

    RegValue v;
    bool good = true;
    if (!data.empty() && data[0] == '"') {
      size_t end = 0;
      v.type = REG_SZ;
      good = ParseQuoted(data, &end, &v.text, &why);
      // The quoted text must reach the end of the line. Anything after the closing quote, even a
      // comment, makes the value bad.
      if (good && end != data.size()) {
        why = "more after the closing quote";
        good = false;
      }
    } else if (StartsWithNoCase(data, "dword:")) {
      v.type = REG_DWORD;
      good = ParseHex32(data.substr(6), &v.number);
      if (!good) why = "a dword needs 1 to 8 hex digits";
    } else if (StartsWithNoCase(data, "hex")) {
      // Gather the continuation lines first, so that a bad byte costs this
      // one value and never turns its remaining lines into stray junk.
      std::string bytes;
      v.type = REG_BINARY;
      size_t colon = data.find(':');
      if (colon == std::string_view::npos) {
        good = false;
        why = "\":\" missing after hex";
      } else if (colon > 3) {
        std::string_view kind = data.substr(3, colon - 3);
        good = kind.size() > 2 && kind.front() == '(' && kind.back() == ')' &&
               ParseHex32(kind.substr(1, kind.size() - 2), &v.type);
        if (!good) why = "type number must be hex, as in hex(2)";
      }
      std::string_view rest = colon == std::string_view::npos ? std::string_view() : data.substr(colon + 1);
      for (;;) {
        rest = TrimBlanks(rest);
        if (rest.empty() || rest.back() != '\\') {
          bytes += rest;
          break;
        }
        // The backslash is cut off and the pieces joined, so "2b,03,\" followed by "  10" gives
        // "2b,03,10".
        bytes += rest.substr(0, rest.size() - 1);
        if (i + 1 >= lines.size()) {
          good = false;
          why = "value continues past the end of the file";
          break;
        }
        // Moves the outer loop's counter, so the main loop does not meet this line again as a
        // statement of its own. This happens even if the value was already found bad.
        rest = lines[++i];
      }
      if (good) good = ParseHexBytes(bytes, &v.bytes, &why);
      if (good && (v.type == REG_SZ || v.type == REG_EXPAND_SZ || v.type == REG_LINK)) {
        good = TextFromBytes(v.bytes, utf16, &v.text, &why);
        // The text now holds the value. The raw bytes are cleared so that SameRegValue finds it
        // equal to the same text set by a program.
        v.bytes.clear();
      } else if (good && v.type == REG_DWORD) {
        good = v.bytes.size() == 4;
        // The lowest byte comes first: 2b,00,00,00 is 43. The top byte is made unsigned before the
        // shift, as a shift by 24 could otherwise reach the sign bit of an int.
        if (good) v.number = v.bytes[0] | v.bytes[1] << 8 | v.bytes[2] << 16 | static_cast<uint32_t>(v.bytes[3]) << 24;
        else why = "a dword needs 4 bytes";
        v.bytes.clear();
      }
    } else if (data == "-") {
      good = false;
      why = "removing a value is not supported here";
    } else {
      good = false;
      why = "value of unknown kind";
    }
    if (!good) {
      report(first, why);
    } else if (current < 0) {
      report(first, "value outside any section");
    } else {
      SetIn(keys_[static_cast<size_t>(current)], name, v);
    }
  }
  return ok;
}

// The path is set before reading, so it is known even when this fails. An unreadable file leaves
// the registry empty, while a damaged one leaves what could be read; both return false.
bool RegistryFile::Load(const std::string& hostPath, std::string* problems) {
  path_ = hostPath;
  keys_.clear();
  keyIndex_.clear();
  skipped_ = 0;
  if (problems) problems->clear();
  std::string text, why;
  int read = ReadWholeFile(hostPath, &text, &why);
  if (read < 0) {
    if (problems) *problems = "\"" + hostPath + "\" cannot be read: " + why + "\n";
    return false;
  }
  if (Parse(text, problems)) return true;
  if (problems) problems->insert(0, "\"" + hostPath + "\" is damaged; these lines were not read:\n");
  return false;
}

bool RegistryFile::Save(std::string* error) const {
  if (path_.empty()) {
    if (error) *error = "The registry has no file to be saved to.";
    return false;
  }
  if (LinkLeavesDevice(path_)) {
    if (error) *error = "\"" + path_ + "\" is a link out of the device folder and is never written.";
    return false;
  }
  // Writing to the link's target and not to path_ keeps the link itself, which a rename over its
  // own name would replace by a plain file.
  return WriteHostFileAtomic(FinalLinkTarget(path_), Serialize(), error);
}

// ---------------------------------------------------------------------------
// The application profile.

namespace {

constexpr const char* kDefaultCompany = "Cedarfold Bible Software";
constexpr const char* kDefaultApplication = "Vellicor";

// One change of this run, not yet in the file.
struct Change {
  // kRemoveKey uses only the key, and kRemoveValue the key and name. The value counts for kSet
  // alone.
  enum Kind { kSet, kRemoveValue, kRemoveKey } kind;
  std::string key;
  std::string name;
  RegValue value;
};

struct Profile {
  RegistryFile registry;  // the file as last read or saved, with this run's changes
  // This run's changes not yet saved, in the order made. A change replaces an
  // earlier one of the same value; removing a key drops earlier changes below it.
  std::vector<Change> pending;
  bool hasFile = false;
  bool readOnly = false;          // the file's folder cannot be written: no saves
  bool failureReported = false;   // the person has been told saves fail
  std::string keptDamagedText;    // damaged text already copied aside
  std::string problems;
  std::string company = kDefaultCompany;
  std::string application = kDefaultApplication;
  int batchDepth = 0;        // while above 0, writes are saved when the batch ends
  bool batchDirty = false;
};

// The one profile shared by the functions below. It is made at first use, so it does not depend on
// the order in which global objects are set up.
Profile& TheProfile() {
  static Profile profile;
  return profile;
}

// Built anew from the current company and application on each call, so changing either moves later
// reads and writes to another key. Values stored before stay under the old one.
std::string ProfileKey(const char* section) {
  const Profile& p = TheProfile();
  return "HKEY_CURRENT_USER\\Software\\" + p.company + "\\" + p.application + "\\" + Cp1252ToUtf8(section);
}

const RegValue* FindProfileValue(const char* section, const char* entry) {
  if (!section || !entry) return nullptr;
  return TheProfile().registry.Find(ProfileKey(section), Cp1252ToUtf8(entry));
}

std::string FolderOf(const std::string& path) {
  size_t slash = path.rfind('/');
  // A bare file name lies in "." and "/registry.reg" in "/", where cutting at the slash would
  // leave an empty path.
  return slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
}

// Longer than the 500 ms that SetProfileFile waits: giving up here means that a save fails, though
// its changes stay pending for the next one.
constexpr int kSaveLockWaitMs = 3000;

// Whether files can be made and renamed in `folder`. A folder that no one may
// write is taken as read-only even where the user could write it anyway (root).
bool FolderWritable(const std::string& folder, std::string* why) {
  struct stat st;
  if (stat(folder.c_str(), &st) != 0) return true;  // reported when a save fails
  if ((st.st_mode & 0222) == 0) {
    *why = "it is read-only";
    return false;
  }
  if (access(folder.c_str(), W_OK) != 0) {
    *why = strerror(errno);
    return false;
  }
  return true;
}

// Copies a damaged file's text to the first free "<file>.damaged" name; the
// name chosen is returned in *kept.
bool KeepDamagedCopy(const std::string& target, const std::string& text, std::string* kept, std::string* why) {
  std::string base = target + ".damaged";
  std::string name = base;
  struct stat st;
  // lstat also sees a link whose target is missing, so such a name counts as taken. The names
  // tried are ".damaged", then "-2" up to "-1000", so earlier copies are not overwritten.
  for (int n = 2; lstat(name.c_str(), &st) == 0; ++n) {
    if (n > 1000) {
      *why = "no free name for the copy";
      return false;
    }
    name = base + "-" + std::to_string(n);
  }
  if (!WriteHostFileAtomic(name, text, why)) return false;
  *kept = name;
  return true;
}

std::string LinesText(size_t n) { return std::to_string(n) + (n == 1 ? " line" : " lines"); }

// The one short text that tells of a damaged file and the lines skipped.
std::string DamagedNote(const std::string& path, size_t skipped) {
  return "\"" + path + "\" is damaged: " + LinesText(skipped) + " could not be read and " +
         (skipped == 1 ? "was" : "were") + " skipped.";
}

// Applies one change to `reg`; true when that changed anything.
bool ApplyChange(RegistryFile& reg, const Change& c) {
  switch (c.kind) {
    case Change::kSet: {
      const RegValue* old = reg.Find(c.key, c.name);
      // Setting what is already there is reported as no change, so MergeIntoFile can leave the
      // file untouched when there is nothing new.
      if (old && SameRegValue(*old, c.value)) return false;
      return reg.Set(c.key, c.name, c.value);
    }
    case Change::kRemoveValue:
      return reg.Remove(c.key, c.name);
    case Change::kRemoveKey:
      return reg.RemoveKey(c.key);
  }
  return false;
}

// Keeps pending short enough to replay: many writes of one value leave one entry, holding the
// last. The order between removing a section and setting values in it again must be kept, as the
// replay depends on it.
void RecordChange(Change change) {
  std::vector<Change>& pending = TheProfile().pending;
  if (change.kind == Change::kRemoveKey) {
    bool already = false;
    std::erase_if(pending, [&](const Change& c) {
      if (!SameNameIgnoringCase(c.key, change.key)) return false;
      if (c.kind == Change::kRemoveKey) already = true;
      // Changes to values of this very section are pointless once it is removed. An earlier
      // removal is kept in its place and serves for this one too, since whatever followed it in
      // the section has just been dropped.
      return c.kind != Change::kRemoveKey;
    });
    if (!already) pending.push_back(std::move(change));
    return;
  }
  for (Change& c : pending) {
    if (c.kind != Change::kRemoveKey && SameNameIgnoringCase(c.key, change.key) &&
        SameNameIgnoringCase(c.name, change.name)) {
      // Replacing in place is sound because a removal of the section drops the changes before it,
      // so an entry found here was made after any such removal.
      c = std::move(change);
      return;
    }
  }
  pending.push_back(std::move(change));
}

// Reads the file as it is now, applies this run's changes and writes it back,
// all under the lock. On success the profile holds the file as written. A
// file damaged since it was last read is copied aside first, and *notice
// then says so, as the opening would.
bool MergeIntoFile(Profile& p, std::string* why, std::string* notice) {
  // The lock, the checks, the copy and the write all use the link's final target, so programs that
  // reach the file by different links meet at one lock.
  std::string target = FinalLinkTarget(p.registry.Path());
  if (LinkLeavesDevice(p.registry.Path())) {
    *why = "it is a link to \"" + target + "\", outside the device folder, which is never written";
    return false;
  }
  HostFileLock lock;
  // Must come before the reading. If the file were read first, a change saved by another program
  // in between would be overwritten with the older content.
  if (!lock.Acquire(target, kSaveLockWaitMs, why)) return false;

  struct stat st;
  if (stat(target.c_str(), &st) == 0) {
    if (!S_ISREG(st.st_mode)) {
      *why = "it is not a regular file";
      return false;
    }
    // Replacing a file by rename needs permission on the folder only, so a file marked read-only
    // would be replaced without complaint if this were not checked.
    if ((st.st_mode & 0222) == 0 || access(target.c_str(), W_OK) != 0) {
      *why = "the file is read-only";
      return false;
    }
  }
  std::string text;
  if (ReadWholeFile(target, &text, why) < 0) {
    *why = "it cannot be read (" + *why + ")";
    return false;
  }
  RegistryFile disk;
  bool sound = disk.Parse(text);
  bool changed = false;
  // ApplyChange stands first so that it runs for each change. With changed in front, the short
  // circuit would skip all changes after the first that took effect.
  for (const Change& c : p.pending) changed = ApplyChange(disk, c) || changed;
  if (changed) {
    // The same damaged text is copied only once. If it was saved aside at opening, or by a merge
    // whose write then failed, a new attempt makes no second copy.
    if (!sound && text != p.keptDamagedText) {
      std::string kept;
      if (!KeepDamagedCopy(target, text, &kept, why)) {
        *why = "it is damaged and could not be copied aside first (" + *why + ")";
        return false;
      }
      p.keptDamagedText = text;
      *notice = DamagedNote(p.registry.Path(), disk.SkippedLines()) + " The damaged file was kept as \"" + kept + "\".";
    }
    if (!WriteHostFileAtomic(target, disk.Serialize(), why)) {
      // The error names the file; the message names it already.
      size_t reason = why->find(" could not be written (");
      if (reason != std::string::npos) *why = "it could not be written" + why->substr(reason + 22);
      return false;
    }
  }
  // The fresh registry has no path yet. It gets the one originally given, not the target, so that
  // messages keep naming the file as the person knows it.
  disk.SetPath(p.registry.Path());
  // Done only after the file is written or needed no write. From here on reads also see what other
  // programs put in the file; on the failing paths above, memory and pending stay as they were.
  p.registry = std::move(disk);
  p.pending.clear();
  return true;
}

// The order of the tests matters. A batch defers everything, even without a file; without a file
// there is nothing to merge into, so pending is emptied to keep it from growing.
bool SaveProfile() {
  Profile& p = TheProfile();
  if (p.batchDepth > 0) {
    p.batchDirty = true;
    return true;
  }
  if (!p.hasFile) {
    p.pending.clear();
    return true;
  }
  if (p.readOnly) return false;
  if (p.pending.empty()) return true;
  std::string why, notice;
  if (MergeIntoFile(p, &why, &notice)) {
    // A save can succeed and still have something to tell: the file was found damaged and a copy
    // was made.
    if (!notice.empty()) MessageBox(Utf8ToWide(notice), L"Vellicor", MB_OK | MB_ICONEXCLAMATION);
    return true;
  }
  if (!p.failureReported) {
    p.failureReported = true;
    std::string text = "Bookmarks and settings could not be saved in \"" + p.registry.Path() + "\": " + why +
                       ".\nUntil a save succeeds, what is changed now is lost when the reader ends.";
    MessageBox(Utf8ToWide(text), L"Vellicor", MB_OK | MB_ICONEXCLAMATION);
  }
  return false;
}

bool StoreProfileValue(const char* section, const char* entry, const RegValue& value) {
  if (!section || !entry) return false;
  std::string key = ProfileKey(section), name = Cp1252ToUtf8(entry);
  // Memory is changed first and stays changed if the save fails. A name that the file cannot hold
  // stops here, before it is recorded as pending.
  if (!TheProfile().registry.Set(key, name, value)) return false;
  RecordChange({Change::kSet, key, name, value});
  return SaveProfile();
}

// A whole decimal number in int's range, blanks around it allowed.
bool ParseDecimal(std::string_view s, int* out) {
  s = TrimBlanks(s);
  bool negative = !s.empty() && s[0] == '-';
  if (!s.empty() && (s[0] == '-' || s[0] == '+')) s.remove_prefix(1);
  // Ten digits are enough for an int and cannot overflow the 64-bit sum. The sign is already off,
  // so "-2147483648" passes; a longer number is refused even if it only has leading zeros.
  if (s.empty() || s.size() > 10) return false;
  int64_t v = 0;
  for (char c : s) {
    if (c < '0' || c > '9') return false;
    v = v * 10 + (c - '0');
  }
  if (negative) v = -v;
  if (v < INT32_MIN || v > INT32_MAX) return false;
  *out = static_cast<int>(v);
  return true;
}

}  // namespace

void SetProfileFile(const std::string& hostPath) {
  Profile& p = TheProfile();
  p.registry = RegistryFile();
  p.registry.SetPath(hostPath);
  // Changes not yet saved to the previous file are dropped here, not carried over. The company,
  // the application and an open batch stay as they are.
  p.pending.clear();
  p.hasFile = true;
  p.readOnly = p.failureReported = false;
  p.keptDamagedText.clear();
  p.problems.clear();

  std::string target = FinalLinkTarget(hostPath);
  std::string folder = FolderOf(target), why;
  bool linkOut = LinkLeavesDevice(hostPath);
  p.readOnly = linkOut || !FolderWritable(folder, &why);
  if (linkOut) {
    // Someone else's file: read, but never written, locked or copied beside.
    p.problems = "\"" + hostPath + "\" is a link to \"" + target + "\", outside the device folder, so it is " +
                 "only read: bookmarks and settings changed now are not saved.";
  } else if (p.readOnly) {
    p.problems = "The folder \"" + folder + "\" cannot be written (" + why + "), so \"" + hostPath +
                 "\" is opened read-only: bookmarks and settings changed now are not saved.";
  }
  // Held while the file is read and a damaged one copied aside, so that no
  // writer is half-way through; without it, nothing is removed or copied.
  HostFileLock lock;
  bool locked = !p.readOnly && lock.Acquire(target, 500, &why);
  // Needs the lock, because a temporary file may belong to a save that is still running in another
  // program.
  if (locked) RemoveStaleTemporaries(target);

  std::string text;
  if (ReadWholeFile(target, &text, &why) < 0) {
    // The opening text already tells of the failure, so SaveProfile is kept from showing a second
    // message. Saves are still tried and succeed once the file can be read.
    p.failureReported = true;
    p.problems = "\"" + hostPath + "\" cannot be read (" + why + "); bookmarks and settings are not saved.";
    return;
  }
  // A missing file arrives here as empty text, which parses as sound. The problems text may still
  // hold the read-only notice set above.
  if (p.registry.Parse(text)) return;
  std::string note = DamagedNote(hostPath, p.registry.SkippedLines());
  std::string kept;
  if (p.readOnly) {
    p.problems = note + " " + p.problems;
  } else if (locked && KeepDamagedCopy(target, text, &kept, &why)) {
    // Remembered so that the first save, finding the same damaged text on disk, can replace it
    // without making another copy.
    p.keptDamagedText = std::move(text);
    p.problems = note + " The damaged file was kept as \"" + kept + "\".";
  } else {
    if (!locked) why = "the file is locked by another program";
    p.problems = note + " It could not be copied aside (" + why + "), so it is not overwritten: bookmarks and " +
                 "settings are not saved while it stays so.";
    p.failureReported = true;
  }
}

void SetRegistryKey(const char* company) { TheProfile().company = company ? company : ""; }

void SetProfileApplication(const char* appName) { TheProfile().application = appName ? appName : ""; }

const std::string& ProfileLoadProblems() { return TheProfile().problems; }

bool ProfileReadOnly() { return TheProfile().readOnly; }

// A value of an unsuitable type, or text that is not a whole decimal number, gives the default
// just as a missing value does. Text such as " -12 " is accepted.
int GetProfileInt(const char* section, const char* entry, int defaultValue) {
  const RegValue* v = FindProfileValue(section, entry);
  if (!v) return defaultValue;
  if (v->type == REG_DWORD) return static_cast<int>(v->number);
  int number = 0;
  if (v->type == REG_SZ && ParseDecimal(v->text, &number)) return number;
  return defaultValue;
}

bool WriteProfileInt(const char* section, const char* entry, int value) {
  RegValue v;
  v.type = REG_DWORD;
  // Negative numbers are stored as their 32-bit pattern: -1 becomes ffffffff in the file, and the
  // cast in GetProfileInt turns it back into -1.
  v.number = static_cast<uint32_t>(value);
  return StoreProfileValue(section, entry, v);
}

// REG_EXPAND_SZ text is returned as stored, with its variables not expanded. An empty string that
// is stored is returned as such and does not give the default.
std::string GetProfileString(const char* section, const char* entry, const char* defaultValue) {
  const RegValue* v = FindProfileValue(section, entry);
  if (v && (v->type == REG_SZ || v->type == REG_EXPAND_SZ)) return Utf8ToCp1252(v->text);
  return defaultValue ? defaultValue : "";
}

bool WriteProfileString(const char* section, const char* entry, const char* value) {
  if (!section) return false;
  std::string key = ProfileKey(section);
  if (!entry) {
    TheProfile().registry.RemoveKey(key);
    // Recorded even when the section is not in memory, because another program may have added it
    // to the file since it was read.
    RecordChange({Change::kRemoveKey, key, "", {}});
    return SaveProfile();
  }
  if (!value) {
    std::string name = Cp1252ToUtf8(entry);
    TheProfile().registry.Remove(key, name);
    RecordChange({Change::kRemoveValue, key, name, {}});
    return SaveProfile();
  }
  RegValue v;
  v.type = REG_SZ;
  v.text = Cp1252ToUtf8(value);
  return StoreProfileValue(section, entry, v);
}

// *data is emptied first, so it does not keep old content when the result is false. An entry of
// another type counts as missing, whereas a stored empty value returns true.
bool GetProfileBinary(const char* section, const char* entry, std::vector<uint8_t>* data) {
  data->clear();
  const RegValue* v = FindProfileValue(section, entry);
  if (!v || v->type != REG_BINARY) return false;
  *data = v->bytes;
  return true;
}

bool WriteProfileBinary(const char* section, const char* entry, const std::vector<uint8_t>& data) {
  RegValue v;
  v.type = REG_BINARY;
  v.bytes = data;
  return StoreProfileValue(section, entry, v);
}

// Drops pending changes and an open batch too. An EndProfileBatch that comes later finds the depth
// at 0 and does nothing.
void ResetProfile() { TheProfile() = Profile(); }

void BeginProfileBatch() { ++TheProfile().batchDepth; }

bool EndProfileBatch() {
  Profile& p = TheProfile();
  // An End without a Begin is harmless; without this test the depth would fall below zero and
  // upset the batches that follow.
  if (p.batchDepth == 0) return true;
  // An inner End returns true though nothing is saved yet, so only the result of the outermost one
  // tells whether the writes reached the file.
  if (--p.batchDepth > 0 || !p.batchDirty) return true;
  p.batchDirty = false;
  return SaveProfile();
}
