// A main for a fuzz target without libFuzzer: runs LLVMFuzzerInitialize (when
// the target has one), then LLVMFuzzerTestOneInput on the empty input and on
// every file named on the command line or found under a named folder (sorted,
// recursively). Each input is handed over in a heap block of exactly its size,
// as libFuzzer does, so the sanitizers see a read past its end. Exits 0 after
// the last input; a sanitizer report ends the program first, naming the input.
//
// Usage: fuzz_<name> PATH...
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <system_error>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
#define VELLICOR_REPLAY_SANITIZED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define VELLICOR_REPLAY_SANITIZED 1
#endif
#endif
#ifdef VELLICOR_REPLAY_SANITIZED
#include <sanitizer/common_interface_defs.h>
#endif

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);
extern "C" __attribute__((weak)) int LLVMFuzzerInitialize(int* argc, char*** argv);

namespace {

std::string current = "(empty input)";

void NameCurrentInput() { std::fprintf(stderr, "replay: the input was %s\n", current.c_str()); }

void Run(const std::vector<char>& bytes) {
  uint8_t* data = new uint8_t[bytes.size()];
  if (!bytes.empty()) std::memcpy(data, bytes.data(), bytes.size());
  LLVMFuzzerTestOneInput(data, bytes.size());
  delete[] data;
}

bool RunFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    std::fprintf(stderr, "replay: cannot read %s\n", path.c_str());
    return false;
  }
  std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  current = path.string();
  Run(bytes);
  return true;
}

}  // namespace

int main(int argc, char** argv) {
#ifdef VELLICOR_REPLAY_SANITIZED
  __sanitizer_set_death_callback(NameCurrentInput);
#endif
  if (LLVMFuzzerInitialize) LLVMFuzzerInitialize(&argc, &argv);

  std::vector<std::filesystem::path> files;
  for (int i = 1; i < argc; ++i) {
    std::filesystem::path path = argv[i];
    std::error_code error;
    if (std::filesystem::is_directory(path, error)) {
      for (const auto& entry : std::filesystem::recursive_directory_iterator(path, error)) {
        if (entry.is_regular_file()) files.push_back(entry.path());
      }
    } else if (std::filesystem::is_regular_file(path, error)) {
      files.push_back(path);
    } else {
      std::fprintf(stderr, "replay: no such file or folder: %s\n", argv[i]);
      return 2;
    }
    if (error) {
      std::fprintf(stderr, "replay: cannot list %s: %s\n", argv[i], error.message().c_str());
      return 2;
    }
  }
  std::sort(files.begin(), files.end());

  Run({});
  for (const auto& file : files) {
    if (!RunFile(file)) return 2;
  }
  std::printf("replay: %zu inputs\n", files.size() + 1);
  return 0;
}
