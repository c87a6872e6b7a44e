// Device files on POSIX: positioned reads, whole-file reads and atomic writes.
//
// Only regular files are opened, so a device name that points at a pipe or a
// device node can never block the reader. An atomic write goes to a new file
// beside the target, is flushed, and replaces the target by rename(2).
#include "platform/files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <map>
#include <random>

#include "platform/codepage.h"
#include "platform/device.h"

namespace {

int failCountdown = 0;  // FailNthDeviceRead: reads left before the failing one

AtomicWriteHook& WriteHook() {
  static AtomicWriteHook hook;
  return hook;
}

// False when the test hook makes this step fail (errno is then ENOSPC).
bool StepPasses(AtomicWriteStep step) {
  if (!WriteHook() || WriteHook()(step)) return true;
  errno = ENOSPC;
  return false;
}

// Makes a new file beside `target` that no one else has opened; -1 on failure.
int CreateTempBeside(const std::string& target, std::string* tempPath) {
  size_t slash = target.rfind('/');
  std::string dir = slash == std::string::npos ? "" : target.substr(0, slash + 1);
  std::string name = slash == std::string::npos ? target : target.substr(slash + 1);
  static std::minstd_rand random(static_cast<unsigned>(getpid()) ^ static_cast<unsigned>(time(nullptr)));
  for (int attempt = 0; attempt < 100; ++attempt) {
    *tempPath = dir + "." + name + ".tmp" + std::to_string(random() % 1000000);
    // 0666 less the umask, as any new file of the user's.
    int fd = open(tempPath->c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  return -1;
}

bool WriteAll(int fd, std::string_view data) {
  size_t done = 0;
  while (done < data.size()) {
    ssize_t n = write(fd, data.data() + done, data.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<size_t>(n);
  }
  return true;
}

// "<name>.pdb.tmpNNN": the temporary file of an import before it wrote as
// every other writer does (".<name>.tmpNNN").
bool IsImportTemporary(std::string_view name) {
  size_t tmp = name.rfind(".pdb.tmp");
  if (tmp == std::string_view::npos) return false;
  std::string_view number = name.substr(tmp + 8);
  return !number.empty() && number.size() < 10 && number.find_first_not_of("0123456789") == number.npos;
}

std::string FolderOf(const std::string& path) {
  size_t slash = path.rfind('/');
  return slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
}

std::string NameOf(const std::string& path) {
  size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The path with every link and ".." resolved; for a file not made yet, its
// folder resolved and its name kept.
std::string ResolvedPath(const std::string& path) {
  if (char* real = realpath(path.c_str(), nullptr)) {
    std::string out = real;
    free(real);
    return out;
  }
  if (char* real = realpath(FolderOf(path).c_str(), nullptr)) {
    std::string out = real;
    free(real);
    return (out == "/" ? "" : out) + "/" + NameOf(path);
  }
  std::error_code ec;
  return std::filesystem::absolute(path, ec).lexically_normal().string();
}

// Locks this process holds, by lock file: a lock taken again nests.
struct HeldLock {
  int fd = -1;
  int depth = 0;
};
std::map<std::string, HeldLock>& HeldLocks() {
  static std::map<std::string, HeldLock> held;
  return held;
}

constexpr int kWriteLockWaitMs = 5000;

// Case-insensitive order, bytes breaking ties, so the list is stable.
bool NameBefore(const std::string& a, const std::string& b) {
  size_t n = std::min(a.size(), b.size());
  for (size_t i = 0; i < n; ++i) {
    auto ca = static_cast<unsigned char>(a[i]), cb = static_cast<unsigned char>(b[i]);
    if (ca >= 'A' && ca <= 'Z') ca += 0x20;
    if (cb >= 'A' && cb <= 'Z') cb += 0x20;
    if (ca != cb) return ca < cb;
  }
  if (a.size() != b.size()) return a.size() < b.size();
  return a < b;
}

}  // namespace

DeviceFile::~DeviceFile() { Close(); }

bool DeviceFile::Open(const char* devicePath) {
  Close();
  std::string host;
  if (!devicePath || !MapDevicePath(devicePath, &host)) return false;
  int fd = open(host.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return false;
  struct stat st;
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    close(fd);
    return false;
  }
  fd_ = fd;
  return true;
}

int64_t DeviceFile::Size() const {
  struct stat st;
  if (fd_ < 0 || fstat(fd_, &st) != 0) return -1;
  return static_cast<int64_t>(st.st_size);
}

int64_t DeviceFile::ReadAt(uint64_t offset, void* buffer, size_t n) {
  if (failCountdown > 0 && --failCountdown == 0) return -1;
  if (fd_ < 0 || offset > static_cast<uint64_t>(INT64_MAX)) return -1;
  auto* out = static_cast<char*>(buffer);
  size_t done = 0;
  while (done < n) {
    uint64_t at = offset + done;
    if (at > static_cast<uint64_t>(INT64_MAX)) break;
    ssize_t got = pread(fd_, out + done, n - done, static_cast<off_t>(at));
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return -1;
    if (got == 0) break;  // end of file
    done += static_cast<size_t>(got);
  }
  return static_cast<int64_t>(done);
}

void DeviceFile::Close() {
  if (fd_ >= 0) close(fd_);
  fd_ = -1;
}

void FailNthDeviceRead(int n) { failCountdown = n > 0 ? n : 0; }

bool ReadDeviceFile(const char* devicePath, std::string* contents, size_t maxBytes) {
  contents->clear();
  DeviceFile file;
  if (!file.Open(devicePath)) return false;
  int64_t size = file.Size();
  if (size < 0 || static_cast<uint64_t>(size) > maxBytes) return false;
  // Read until the end even if the file grew since Size(), but never past
  // maxBytes.
  std::string data(static_cast<size_t>(size), '\0');
  size_t have = 0;
  for (;;) {
    if (have == data.size()) {
      if (data.size() > maxBytes) return false;
      data.resize(std::min(maxBytes + 1, data.size() + 4096));
    }
    int64_t got = file.ReadAt(have, data.data() + have, data.size() - have);
    if (got < 0) return false;
    if (got == 0) break;
    have += static_cast<size_t>(got);
  }
  if (have > maxBytes) return false;
  data.resize(have);
  *contents = std::move(data);
  return true;
}

bool WriteHostFileAtomic(const std::string& hostPath, std::string_view data, std::string* error) {
  auto fail = [&](const std::string& what, int err) {
    if (error) *error = "\"" + hostPath + "\" could not be written (" + what + ": " + strerror(err) + ")";
    return false;
  };
  if (hostPath.empty()) return fail("no file name", ENOENT);
  std::string temp;
  int fd = CreateTempBeside(hostPath, &temp);
  if (fd < 0) return fail("creating a temporary file", errno);
  // Keep the permissions of the file being replaced.
  struct stat old;
  if (stat(hostPath.c_str(), &old) == 0 && S_ISREG(old.st_mode)) fchmod(fd, old.st_mode & 07777);

  const char* step = nullptr;
  size_t half = data.size() / 2;
  if (!StepPasses(AtomicWriteStep::kCreated) || !WriteAll(fd, data.substr(0, half)) ||
      !StepPasses(AtomicWriteStep::kHalfWritten) || !WriteAll(fd, data.substr(half)) ||
      !StepPasses(AtomicWriteStep::kWritten)) {
    step = "writing";
  } else if (fsync(fd) != 0 || !StepPasses(AtomicWriteStep::kFlushed)) {
    step = "flushing";
  }
  int err = errno;
  if (close(fd) != 0 && !step) {
    step = "closing";
    err = errno;
  }
  if (!step && rename(temp.c_str(), hostPath.c_str()) != 0) {
    step = "replacing the old file";
    err = errno;
  }
  if (step) {
    unlink(temp.c_str());
    return fail(step, err);
  }
  StepPasses(AtomicWriteStep::kRenamed);
  // Make the rename itself durable; a failure here loses nothing already done.
  size_t slash = hostPath.rfind('/');
  std::string dir = slash == std::string::npos ? "." : slash == 0 ? "/" : hostPath.substr(0, slash);
  int dirFd = open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dirFd >= 0) {
    fsync(dirFd);
    close(dirFd);
  }
  return true;
}

std::string FinalLinkTarget(const std::string& hostPath) {
  std::string path = hostPath;
  for (int depth = 0; depth < 40; ++depth) {
    struct stat st;
    if (lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return path;
    std::string target(static_cast<size_t>(st.st_size > 0 ? st.st_size : 4096) + 1, '\0');
    ssize_t n = readlink(path.c_str(), target.data(), target.size());
    if (n < 0 || static_cast<size_t>(n) >= target.size()) return path;
    target.resize(static_cast<size_t>(n));
    if (target.empty()) return path;
    if (target[0] != '/') {
      size_t slash = path.rfind('/');
      if (slash != std::string::npos) target = path.substr(0, slash + 1) + target;
    }
    path = std::move(target);
  }
  return path;
}

void SetAtomicWriteHook(AtomicWriteHook hook) { WriteHook() = std::move(hook); }

bool LinkLeavesDevice(const std::string& hostPath) {
  if (!HasDeviceRoot()) return false;
  struct stat st;
  if (lstat(hostPath.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return false;
  return !ResolvesInsideDevice(FinalLinkTarget(hostPath));
}

bool ResolvesInsideDevice(const std::string& hostPath) {
  if (!HasDeviceRoot()) return true;
  std::string root = ResolvedPath(DeviceRoot());
  std::string target = ResolvedPath(hostPath);
  return root == "/" || target == root || target.compare(0, root.size() + 1, root + "/") == 0;
}

void RemoveStaleTemporaries(const std::string& hostTarget) {
  std::string folder = FolderOf(hostTarget);
  std::string prefix = "." + NameOf(hostTarget) + ".";
  DIR* d = opendir(folder.c_str());
  if (!d) return;
  std::vector<std::string> stale;
  auto digits = [](std::string_view t) { return !t.empty() && t.find_first_not_of("0123456789") == t.npos; };
  while (dirent* e = readdir(d)) {
    std::string_view name = e->d_name;
    if (name.substr(0, prefix.size()) != prefix) continue;
    std::string_view rest = name.substr(prefix.size());  // "tmpNNN" or "damaged[-N].tmpNNN"
    if (rest.substr(0, 7) == "damaged") {
      rest.remove_prefix(7);
      if (rest.substr(0, 1) == "-") rest.remove_prefix(std::min(rest.find('.'), rest.size()));
      if (rest.substr(0, 1) != ".") continue;
      rest.remove_prefix(1);
    }
    if (rest.substr(0, 3) == "tmp" && digits(rest.substr(3))) stale.emplace_back(name);
  }
  closedir(d);
  for (const std::string& name : stale) unlink((folder + "/" + name).c_str());
}

void RemoveStaleBibleFolderFiles() {
  std::string folder = BibleProjectFolder();
  if (folder.empty() || DeviceRootReadOnly()) return;
  DIR* d = opendir(folder.c_str());
  if (!d) return;
  auto digits = [](std::string_view t) { return !t.empty() && t.find_first_not_of("0123456789") == t.npos; };
  std::vector<std::string> targets, oldImports;
  while (dirent* e = readdir(d)) {
    std::string_view name = e->d_name;
    size_t tmp = name.rfind(".tmp");
    if (name.size() > 1 && name[0] == '.' && name != "..") {
      // ".<file>.tmpNNN", ".<file>.damaged[-N].tmpNNN" or ".<file>.lock": the file is <file>.
      std::string_view rest = name.substr(1);
      size_t cut = rest.size() > 5 && rest.substr(rest.size() - 5) == ".lock" ? rest.size() - 5
                   : tmp != std::string_view::npos && digits(name.substr(tmp + 4)) ? tmp - 1
                                                                                    : std::string_view::npos;
      if (cut == std::string_view::npos) continue;
      std::string_view file = rest.substr(0, cut);
      if (size_t damaged = file.find(".damaged"); damaged != std::string_view::npos) file = file.substr(0, damaged);
      if (!file.empty()) targets.emplace_back(file);
    } else if (IsImportTemporary(name)) {
      // What imports used to leave when stopped: its process is gone.
      pid_t pid = static_cast<pid_t>(std::atol(std::string(name.substr(tmp + 4)).c_str()));
      if (pid > 0 && kill(pid, 0) != 0 && errno == ESRCH) oldImports.emplace_back(name);
    }
  }
  closedir(d);
  std::sort(targets.begin(), targets.end());
  targets.erase(std::unique(targets.begin(), targets.end()), targets.end());
  for (const std::string& file : targets) {
    // A writer at work holds the lock: its files stay. Letting go of the lock
    // removes a lock file that a stopped writer left.
    HostFileLock lock;
    if (lock.Acquire(folder + "/" + file, 0)) RemoveStaleTemporaries(folder + "/" + file);
  }
  for (const std::string& name : oldImports) unlink((folder + "/" + name).c_str());
}

bool HostFileLock::Acquire(const std::string& hostTarget, int waitMs, std::string* why) {
  Release();
  std::string path = FolderOf(hostTarget) + "/." + NameOf(hostTarget) + ".lock";
  auto fail = [&](const std::string& text) {
    if (why) *why = text;
    return false;
  };
  auto& held = HeldLocks();
  if (auto it = held.find(path); it != held.end()) {
    ++it->second.depth;
    lockPath_ = path;
    return true;
  }
  auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(waitMs);
  for (;;) {
    int fd = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
    if (fd < 0) return fail("its lock file \"" + path + "\" cannot be made (" + strerror(errno) + ")");
    while (flock(fd, LOCK_EX | LOCK_NB) != 0) {
      int err = errno;
      if (err != EWOULDBLOCK && err != EINTR) {
        close(fd);
        return fail("it cannot be locked (" + std::string(strerror(err)) + ")");
      }
      if (std::chrono::steady_clock::now() >= deadline) {
        close(fd);
        return fail("another program keeps it locked");
      }
      usleep(5000);
    }
    // The holder before may have removed the lock file as it let go: a lock
    // on a file no longer there guards nothing, so take the one there now.
    struct stat mine, there;
    if (fstat(fd, &mine) == 0 && stat(path.c_str(), &there) == 0 && mine.st_ino == there.st_ino &&
        mine.st_dev == there.st_dev) {
      held[path] = {fd, 1};
      lockPath_ = path;
      return true;
    }
    close(fd);
  }
}

void HostFileLock::Release() {
  if (lockPath_.empty()) return;
  auto& held = HeldLocks();
  auto it = held.find(lockPath_);
  if (it != held.end() && --it->second.depth == 0) {
    // Removed while still locked, so no one takes a lock on a file that goes.
    unlink(lockPath_.c_str());
    close(it->second.fd);
    held.erase(it);
  }
  lockPath_.clear();
}

DeviceFileLock::DeviceFileLock(const char* devicePath, int waitMs) {
  std::string host;
  if (!devicePath || !MapDevicePath(devicePath, &host) || LinkLeavesDevice(host)) return;
  lock_.Acquire(FinalLinkTarget(host), waitMs);
}

void RemoveStaleDeviceTemporaries(const char* devicePath) {
  std::string host;
  if (!devicePath || !MapDevicePath(devicePath, &host) || LinkLeavesDevice(host)) return;
  host = FinalLinkTarget(host);
  HostFileLock lock;
  if (lock.Acquire(host, 200)) RemoveStaleTemporaries(host);
}

bool WriteDeviceFileAtomic(const char* devicePath, std::string_view data) {
  std::string host;
  if (!devicePath || !MapDevicePath(devicePath, &host)) return false;
  // The program's own files are only read.
  std::string_view programFiles = kProgramFilesFolder;
  if (std::strlen(devicePath) >= programFiles.size() &&
      SameNameIgnoringCase(std::string_view(devicePath, programFiles.size()), programFiles)) {
    errno = EROFS;
    return false;
  }
  // A link out of the device is only read: its target is someone else's file.
  if (LinkLeavesDevice(host)) {
    errno = EROFS;
    return false;
  }
  // Replace the file a link names, not the link; and leave a file that may
  // not be written (read-only, as the device's attribute) as it is, as
  // writing it in place would, even for a user who could rename over it.
  host = FinalLinkTarget(host);
  struct stat st;
  if (stat(host.c_str(), &st) == 0) {
    if (!S_ISREG(st.st_mode) || (st.st_mode & 0222) == 0 || access(host.c_str(), W_OK) != 0) return false;
  }
  HostFileLock lock;
  if (!lock.Acquire(host, kWriteLockWaitMs)) return false;
  RemoveStaleTemporaries(host);
  return WriteHostFileAtomic(host, data);
}

bool DeviceFileExists(const char* devicePath) {
  std::string host;
  struct stat st;
  return devicePath && MapDevicePath(devicePath, &host) && stat(host.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

std::vector<std::string> ListBibleProjectFiles() {
  std::vector<std::string> names;
  std::string folder = BibleProjectFolder();
  if (folder.empty()) return names;
  DIR* d = opendir(folder.c_str());
  if (!d) return names;
  while (dirent* e = readdir(d)) {
    std::string name = e->d_name;
    // Hidden files are the writers' own (".<name>.tmpNNN", ".<name>.lock"),
    // never a Bible; so are the temporary files of a stopped import.
    if (name[0] == '.' || IsImportTemporary(name)) continue;
    struct stat st;
    if (stat((folder + "/" + name).c_str(), &st) != 0 || !S_ISREG(st.st_mode)) continue;
    // A name the device's code page cannot spell would be mangled into one
    // that names no file, and a backslash would read as a folder; leave
    // such names out.
    bool lossless = false;
    std::string deviceName = Utf8ToCp1252(name, &lossless);
    if (!lossless || !IsValidUtf8(name) || name.find('\\') != std::string::npos) continue;
    names.push_back(std::move(deviceName));
  }
  closedir(d);
  std::sort(names.begin(), names.end(), NameBefore);
  for (std::string& name : names) name = "\\My Documents\\Bible\\" + name;
  return names;
}

bool DeviceFileStamp(const char* devicePath, FileStamp* stamp) {
  std::string host;
  if (!devicePath || !MapDevicePath(devicePath, &host)) return false;
  struct stat st;
  if (stat(host.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
  stamp->size = static_cast<int64_t>(st.st_size);
  stamp->modifiedNs = static_cast<int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
  stamp->inode = static_cast<uint64_t>(st.st_ino);
  return true;
}
