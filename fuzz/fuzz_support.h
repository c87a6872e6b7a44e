// Set-up shared by the fuzz targets that read their input as a file: a fresh
// temporary folder holding the input file, removed when the fuzzer exits, and
// the writing of each input into it. Header-only; each target is one program.
#pragma once

#include <stdlib.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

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

// A Palm database file holding `records`: the 78-byte header with the record
// count, 8-byte record entries (offset, attributes and id), the records.
inline std::string PdbFileImage(const std::vector<std::string>& records) {
  std::string file(78, '\0');
  file[76] = static_cast<char>(records.size() >> 8);
  file[77] = static_cast<char>(records.size() & 0xFF);
  uint32_t offset = 78 + 8 * static_cast<uint32_t>(records.size());
  for (const std::string& r : records) {
    for (int shift : {24, 16, 8, 0}) file.push_back(static_cast<char>((offset >> shift) & 0xFF));
    file.append(4, '\0');
    offset += static_cast<uint32_t>(r.size());
  }
  for (const std::string& r : records) file += r;
  return file;
}
