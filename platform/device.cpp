// The device root and the mapping of device paths onto it.
//
// A device path is split into parts, and each part is looked up in the host
// folder reached so far: an entry of exactly that name wins, else the first (by
// byte order) whose name equals it without case. Parts below a folder that
// does not exist keep their own spelling. ".." is resolved on the parts, so a
// path can never climb above the root.
#include "platform/device.h"

#include <dirent.h>
#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <vector>

#include "platform/codepage.h"
#include "platform/files.h"

namespace fs = std::filesystem;

namespace {

std::string& Root() {
  static std::string root;
  return root;
}

bool rootReadOnly = false;
int claimFd = -1;  // the lock file held by ClaimDeviceRoot

void GiveUpClaim() {
  if (claimFd >= 0) close(claimFd);
  claimFd = -1;
}

// Decodes one UTF-8 character at text[i] and advances i. A byte that does not
// start a valid sequence decodes to a value above U+10FFFF made from the byte,
// so that two different bad bytes never compare equal.
char32_t DecodeStrict(std::string_view text, size_t& i) {
  auto b = static_cast<unsigned char>(text[i]);
  if (b < 0x80) {
    ++i;
    return b;
  }
  int extra = (b >> 5) == 0x6 ? 1 : (b >> 4) == 0xE ? 2 : (b >> 3) == 0x1E ? 3 : -1;
  char32_t bad = 0x110000 + b;
  if (extra < 0 || text.size() - i <= static_cast<size_t>(extra)) {
    ++i;
    return bad;
  }
  char32_t c = b & (0x3F >> extra);
  for (int k = 1; k <= extra; ++k) {
    auto cb = static_cast<unsigned char>(text[i + k]);
    if ((cb & 0xC0) != 0x80) {
      ++i;
      return bad;
    }
    c = (c << 6) | (cb & 0x3F);
  }
  static constexpr char32_t kMin[4] = {0, 0x80, 0x800, 0x10000};
  if (c < kMin[extra] || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) {
    ++i;
    return bad;
  }
  i += extra + 1;
  return c;
}

// Simple lower-case folding for the scripts a Bible reader meets in file
// names: Latin-1, Latin Extended-A, Greek and Cyrillic.
char32_t Fold(char32_t c) {
  if (c >= 'A' && c <= 'Z') return c + 0x20;
  if (c < 0xC0) return c;
  if (c <= 0xDE) return c == 0xD7 ? c : c + 0x20;
  if (c == 0x178) return 0xFF;
  if (c >= 0x100 && c <= 0x137) return c | 1;
  if (c >= 0x139 && c <= 0x148) return (c & 1) ? c + 1 : c;
  if (c >= 0x14A && c <= 0x177) return c | 1;
  if (c >= 0x179 && c <= 0x17E) return (c & 1) ? c + 1 : c;
  if (c >= 0x391 && c <= 0x3AB && c != 0x3A2) return c + 0x20;
  if (c >= 0x410 && c <= 0x42F) return c + 0x20;
  if (c >= 0x400 && c <= 0x40F) return c + 0x50;
  return c;
}

bool EntryExists(const std::string& path) {
  struct stat st;
  return lstat(path.c_str(), &st) == 0;
}

// The name of the entry of `dir` that `part` names, as described above; the
// part itself when nothing matches.
std::string MatchPart(const std::string& dir, const std::string& part) {
  if (EntryExists(dir + "/" + part)) return part;
  DIR* d = opendir(dir.c_str());
  if (!d) return part;
  std::string best;
  bool found = false;
  while (dirent* e = readdir(d)) {
    std::string_view name = e->d_name;
    if (name == "." || name == "..") continue;
    if (SameNameIgnoringCase(name, part) && (!found || name < best)) {
      best = name;
      found = true;
    }
  }
  closedir(d);
  return found ? best : part;
}

std::string HomeFolder() {
  const char* home = getenv("HOME");
  if (home && *home) return home;
  if (passwd* pw = getpwuid(getuid()); pw && pw->pw_dir) return pw->pw_dir;
  return "";
}

// Checks that files can be made in dir by making and removing one. A folder
// that no one may write counts as read-only even for a user who could write it
// anyway (root).
bool CanWriteIn(const std::string& dir, std::string* why) {
  struct stat st;
  if (stat(dir.c_str(), &st) == 0 && (st.st_mode & 0222) == 0) {
    *why = "it is read-only";
    return false;
  }
  std::string probe = dir + "/.vellicor-write-test-XXXXXX";
  int fd = mkstemp(probe.data());
  if (fd < 0) {
    *why = strerror(errno);
    return false;
  }
  close(fd);
  unlink(probe.c_str());
  return true;
}

}  // namespace

bool SameNameIgnoringCase(std::string_view a, std::string_view b) {
  size_t i = 0, j = 0;
  while (i < a.size() && j < b.size()) {
    if (Fold(DecodeStrict(a, i)) != Fold(DecodeStrict(b, j))) return false;
  }
  return i == a.size() && j == b.size();
}

std::u32string FoldedName(std::string_view name) {
  std::u32string folded;
  folded.reserve(name.size());
  for (size_t i = 0; i < name.size();) folded.push_back(Fold(DecodeStrict(name, i)));
  return folded;
}

bool IsValidUtf8(std::string_view text) {
  for (size_t i = 0; i < text.size();) {
    if (DecodeStrict(text, i) > 0x10FFFF) return false;
  }
  return true;
}

std::string ResolveDeviceRoot(const char* optionValue, bool* isDefault) {
  if (isDefault) *isDefault = false;
  if (optionValue && *optionValue) return optionValue;
  if (const char* env = getenv("VELLICOR_DEVICE"); env && *env) return env;
  if (isDefault) *isDefault = true;
  // A relative $XDG_DATA_HOME is invalid and ignored, as the XDG rules say.
  if (const char* xdg = getenv("XDG_DATA_HOME"); xdg && xdg[0] == '/') {
    return std::string(xdg) + "/vellicor/device";
  }
  std::string home = HomeFolder();
  if (home.empty()) return "";
  return home + "/.local/share/vellicor/device";
}

bool SetDeviceRoot(const std::string& hostDir, std::string* error, bool createMissing) {
  std::string why;
  auto fail = [&](const std::string& text) {
    if (error) *error = text;
    return false;
  };
  if (hostDir.empty()) return fail("No device folder was given.");
  std::error_code ec;
  fs::path root = fs::absolute(hostDir, ec).lexically_normal();
  if (ec) return fail("The device folder \"" + hostDir + "\" cannot be used: " + ec.message());
  std::string rootText = root.string();
  while (rootText.size() > 1 && rootText.back() == '/') rootText.pop_back();

  if (!createMissing && !fs::exists(rootText, ec)) {
    return fail("The device folder \"" + rootText + "\" does not exist.");
  }
  fs::create_directories(rootText, ec);
  if (ec || !fs::is_directory(rootText)) {
    return fail("The device folder \"" + rootText + "\" cannot be created: " +
                (ec ? ec.message() : std::string("a file of that name is in the way")));
  }
  if (rootText != Root()) GiveUpClaim();
  if (!CanWriteIn(rootText, &why)) {
    // Read what is there; nothing can be made in it.
    Root() = rootText;
    rootReadOnly = true;
    return true;
  }

  // Make the standard folders through the mapping, so that an existing
  // "my documents/bible" is used rather than doubled.
  std::string previous = Root();
  Root() = rootText;
  for (const char* folder : {"\\My Documents\\Bible", "\\Windows\\Fonts"}) {
    std::string host;
    MapDevicePath(folder, &host);
    fs::create_directories(host, ec);
    if (ec || !fs::is_directory(host)) {
      Root() = previous;
      return fail("The folder \"" + host + "\" cannot be created: " +
                  (ec ? ec.message() : std::string("a file of that name is in the way")));
    }
  }
  rootReadOnly = false;
  return true;
}

bool DeviceRootReadOnly() { return HasDeviceRoot() && rootReadOnly; }

bool ClaimDeviceRoot(std::string* error) {
  if (!HasDeviceRoot()) return false;
  if (claimFd >= 0) return true;
  std::string path = Root() + "/.vellicor.lock";
  int fd = rootReadOnly ? open(path.c_str(), O_RDONLY | O_CLOEXEC)
                        : open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
  if (fd < 0) {
    if (rootReadOnly) return true;
    if (error) *error = "The device folder \"" + Root() + "\" cannot be locked: " + strerror(errno);
    return false;
  }
  if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
    int err = errno;
    close(fd);
    if (error) {
      *error = err == EWOULDBLOCK
                   ? "Another Vellicor is already using the device folder \"" + Root() + "\"."
                   : "The device folder \"" + Root() + "\" cannot be locked: " + strerror(err);
    }
    return false;
  }
  claimFd = fd;
  // The device is ours now: clear what killed saves of its script left.
  RemoveStaleDeviceTemporaries("bible.ini");
  RemoveStaleBibleFolderFiles();
  return true;
}

void ClearDeviceRoot() {
  GiveUpClaim();
  Root().clear();
  rootReadOnly = false;
}

bool HasDeviceRoot() { return !Root().empty(); }

const std::string& DeviceRoot() { return Root(); }

std::string ProgramFolder() {
  char exe[PATH_MAX];
  ssize_t n = readlink("/proc/self/exe", exe, sizeof exe - 1);
  if (n <= 0) return "";
  exe[n] = 0;
  return fs::path(exe).parent_path().string();
}

std::string FindProgramDataFile(std::string_view name) {
  if (name.empty() || name == "." || name == ".." || name.find_first_of("/\\") != std::string_view::npos) return "";
  std::string dir = ProgramFolder();
  if (dir.empty()) return "";
  std::string file = Cp1252ToUtf8(name);
  for (const char* place : {"/data", "/../data", "/../share/vellicor"}) {
    std::string path = dir + place + "/" + file;
    struct stat st;
    if (stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode)) return fs::path(path).lexically_normal().string();
  }
  return "";
}

bool MapDevicePath(std::string_view devicePath, std::string* hostPath) {
  if (devicePath.empty() || devicePath.find('\0') != std::string_view::npos) return false;
  // A shipped file, by its name in the program's own folder.
  const std::string_view programFiles = kProgramFilesFolder;
  if (devicePath.size() > programFiles.size() &&
      SameNameIgnoringCase(devicePath.substr(0, programFiles.size()), programFiles)) {
    std::string shipped = FindProgramDataFile(devicePath.substr(programFiles.size()));
    if (!shipped.empty()) {
      *hostPath = std::move(shipped);
      return true;
    }
  }
  if (!HasDeviceRoot()) {
    *hostPath = std::string(devicePath);
    return true;
  }
  std::string utf8 = Cp1252ToUtf8(devicePath);
  std::vector<std::string> parts;  // host names below the root
  size_t start = 0;
  while (start <= utf8.size()) {
    size_t end = utf8.find_first_of("\\/", start);
    if (end == std::string::npos) end = utf8.size();
    std::string part = utf8.substr(start, end - start);
    start = end + 1;
    if (part.empty() || part == ".") continue;
    if (part == "..") {
      if (parts.empty()) return false;
      parts.pop_back();
      continue;
    }
    parts.push_back(std::move(part));
  }
  if (parts.empty()) return false;

  std::string host = Root();
  bool exists = true;  // the folder reached so far exists
  for (const std::string& part : parts) {
    std::string name = exists ? MatchPart(host, part) : part;
    host += "/" + name;
    exists = exists && EntryExists(host);
  }
  *hostPath = std::move(host);
  return true;
}

std::string BibleProjectFolder() {
  std::string host;
  if (!HasDeviceRoot() || !MapDevicePath("\\My Documents\\Bible", &host)) return "";
  return host;
}
