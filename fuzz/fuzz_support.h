// Set-up shared by the fuzz targets that read their input as a file: a fresh
// temporary folder holding the input file, removed when the fuzzer exits, and
// the writing of each input into it. Header-only; each target is one program.
#pragma once

#include <stdlib.h>
#include <unistd.h>

#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace fuzz_support {

inline std::string& InputFolder() {
  static std::string folder;
  return folder;
}

inline std::string& InputFile() {
  static std::string file;
  return file;
}

inline void RemoveInput() {
  std::remove(InputFile().c_str());
  rmdir(InputFolder().c_str());
}

}  // namespace fuzz_support

// Makes a folder from `folderTemplate` (ending in "XXXXXX") and returns the path
// of the file `name` in it; both are removed at exit. Call once per process.
inline std::string InputPath(const char* folderTemplate, const char* name) {
  std::string folder = folderTemplate;
  if (!mkdtemp(folder.data())) abort();
  fuzz_support::InputFolder() = folder;
  fuzz_support::InputFile() = folder + "/" + name;
  std::atexit(fuzz_support::RemoveInput);
  return fuzz_support::InputFile();
}

// Replaces the file at `path` with the input's bytes.
inline void WriteInput(const std::string& path, const void* data, size_t size) {
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) abort();
  if (size && std::fwrite(data, 1, size, f) != size) abort();
  std::fclose(f);
}
