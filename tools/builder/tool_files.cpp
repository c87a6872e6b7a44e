// Whole-file reading and atomic writing for the vellicor-db commands.
#include "tools/builder/tool_files.h"

#include <cstdio>
#include <filesystem>

#include "platform/files.h"

bool ReadWholeFile(const std::string& path, std::string* bytes) {
  std::error_code ec;
  if (!std::filesystem::is_regular_file(path, ec)) return false;
  FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return false;
  bytes->clear();
  char buffer[65536];
  size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) bytes->append(buffer, n);
  bool ok = !std::ferror(f);
  std::fclose(f);
  return ok;
}

bool WriteFileAtomically(const std::string& path, const std::string& bytes, std::string* error) {
  // The temporary file is ".<name>.tmpNNNNNN": hidden, so the reader never
  // lists it, and removed by the next writer of the file or the next start
  // of the reader when a stopped build left it.
  HostFileLock lock;
  std::string why;
  if (!lock.Acquire(path, 10000, &why)) {
    *error = "cannot write " + path + ": " + why;
    return false;
  }
  RemoveStaleTemporaries(path);
  return WriteHostFileAtomic(path, bytes, error);
}

bool RemoveFileIfPresent(const std::string& path, std::string* error) {
  HostFileLock lock;
  std::string why;
  if (!lock.Acquire(path, 10000, &why)) {
    *error = "cannot remove " + path + ": " + why;
    return false;
  }
  std::error_code ec;
  std::filesystem::remove(path, ec);
  if (ec) {
    *error = "cannot remove " + path + ": " + ec.message();
    return false;
  }
  return true;
}
