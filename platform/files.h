// File access for the reading core, by device path (see device.h).
//
// Files are opened and closed per request; nothing stays open. Every read says
// how many bytes it really got, so a caller can check what it was given.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

class DeviceFile {
 public:
  DeviceFile() = default;
  ~DeviceFile();
  DeviceFile(const DeviceFile&) = delete;
  DeviceFile& operator=(const DeviceFile&) = delete;

  // Opens an existing file for reading.
  bool Open(const char* devicePath);
  bool IsOpen() const { return fd_ >= 0; }
  // Size in bytes, or -1 when it cannot be told.
  int64_t Size() const;
  // Reads up to n bytes at offset; returns the count read, or -1 on an error.
  int64_t ReadAt(uint64_t offset, void* buffer, size_t n);
  void Close();

 private:
  int fd_ = -1;
};

// Whole-file helpers. ReadDeviceFile refuses files above maxBytes.
bool ReadDeviceFile(const char* devicePath, std::string* contents, size_t maxBytes = 64u << 20);
// Writes a temporary file beside the target, flushes it and renames it over
// the target, so the old file stays whole when anything fails. A link is
// followed to the file it names when that file lies in the device (the user's
// own arrangement); a link leading out of the device, a target that is not a
// regular file, or one that may not be written (read-only), is refused. The
// write holds the file's lock (DeviceFileLock) and first removes what
// interrupted writes of the file left behind.
bool WriteDeviceFileAtomic(const char* devicePath, std::string_view data);
bool DeviceFileExists(const char* devicePath);

// Host-path counterpart of the atomic write, for the registry file. The
// temporary file is ".<name>.tmpNNNNNN" beside the target; the target's
// permissions are kept.
bool WriteHostFileAtomic(const std::string& hostPath, std::string_view data, std::string* error = nullptr);
// The file a path finally names when symbolic links are followed (at most 40),
// even when the last link points at nothing yet; the path itself when it is
// not a link.
std::string FinalLinkTarget(const std::string& hostPath);

// Whether the host path is a symbolic link (of any depth) leading out of the
// device folder: such a file is read as usual but never written through,
// renamed over, or given a lock, damaged or temporary file beside its target.
// False while no device root is set, and for a path that is not a link.
bool LinkLeavesDevice(const std::string& hostPath);
// Whether the host path, every link and ".." resolved, lies in the device
// folder (the folder itself included). True while no device root is set.
bool ResolvesInsideDevice(const std::string& hostPath);

// Temporary files of a file's atomic writes (".<name>.tmpNNNNNN", also those of
// its damaged copies ".<name>.damaged[-N].tmpNNNNNN") that interrupted writes
// left beside it. Call it only while holding the file's lock, so that no live
// writer owns one.
void RemoveStaleTemporaries(const std::string& hostTarget);

// RemoveStaleTemporaries for a device file, under its lock (not waited for
// long: a file some writer is busy with is left for later). Nothing for a link
// leading out of the device. Called when a file we write is opened.
void RemoveStaleDeviceTemporaries(const char* devicePath);

// The exclusive advisory lock that every writer of a file holds while it
// reads, changes and writes it: flock on ".<name>.lock" beside the file (the
// file a link finally names). The lock file is removed when the lock is given
// up. Taking the lock of a file whose lock this process already holds nests.
class HostFileLock {
 public:
  HostFileLock() = default;
  ~HostFileLock() { Release(); }
  HostFileLock(const HostFileLock&) = delete;
  HostFileLock& operator=(const HostFileLock&) = delete;
  // Waits up to waitMs for the lock. False, with *why saying why, when the
  // lock file cannot be made or another program keeps the lock.
  bool Acquire(const std::string& hostTarget, int waitMs, std::string* why = nullptr);
  void Release();
  bool Held() const { return !lockPath_.empty(); }

 private:
  std::string lockPath_;
};

// What stopped writers left in the device's Bible folder: the temporary and
// lock files of atomic writes no writer holds the lock of, and the
// "<name>.pdb.tmpPID" files of imports whose process has ended. Called when
// the reader claims the device and when an import starts.
void RemoveStaleBibleFolderFiles();

// The lock of a device file, for a read-change-write of it (a bookmark file
// that another program may add to). Not taken (Held() false) for a path that
// names no file place, or a link leading out of the device.
class DeviceFileLock {
 public:
  explicit DeviceFileLock(const char* devicePath, int waitMs = 10000);
  bool Held() const { return lock_.Held(); }

 private:
  HostFileLock lock_;
};

// Test hook: called at each step of an atomic write. Returning false makes
// that step fail as a full disk would; a test may also end the process there
// to see what an interrupted write leaves.
enum class AtomicWriteStep { kCreated, kHalfWritten, kWritten, kFlushed, kRenamed };
using AtomicWriteHook = std::function<bool(AtomicWriteStep)>;
void SetAtomicWriteHook(AtomicWriteHook hook);

// The files of the "Bible" document project, as full device paths
// ("\My Documents\Bible\Kjv.pdb"), sorted by name. Empty when the folder is
// missing.
std::vector<std::string> ListBibleProjectFiles();

// What identifies one version of a file: a cache of its contents is good
// while the stamp stays the same.
struct FileStamp {
  int64_t size = -1;
  int64_t modifiedNs = 0;
  uint64_t inode = 0;
  friend bool operator==(const FileStamp&, const FileStamp&) = default;
};
// False when the file does not exist or is not a regular file.
bool DeviceFileStamp(const char* devicePath, FileStamp* stamp);

// Test hook: when set, the n-th ReadAt from now on (1 = the next one) fails.
void FailNthDeviceRead(int n);
