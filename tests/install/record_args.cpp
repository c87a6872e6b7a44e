// A stand-in Application Manager for the installer's tests: writes the
// arguments it received, each followed by a NUL byte, to the file named by
// $VELLICOR_RECORD_ARGS (written beside it and renamed, so a reader never
// sees half of it).
#include <cstdio>
#include <cstdlib>
#include <string>

int main(int argc, char** argv) {
  const char* out = std::getenv("VELLICOR_RECORD_ARGS");
  if (!out || !*out) return 2;
  std::string bytes;
  for (int i = 0; i < argc; ++i) {
    bytes += argv[i];
    bytes += '\0';
  }
  std::string partial = std::string(out) + ".partial";
  FILE* f = std::fopen(partial.c_str(), "wb");
  if (!f) return 1;
  bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  ok = std::fclose(f) == 0 && ok;
  return ok && std::rename(partial.c_str(), out) == 0 ? 0 : 1;
}
