// Fuzz target: the input as a registry file. It is parsed, written out and
// parsed again: the second reading must hold exactly the sections and values
// of the first, in the same order and of the same types, and must be sound
// (what the reader writes it can read); writing it again gives the same text.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/registry.h"

namespace {

void Fail(const char* what, const std::string& first, const std::string& second) {
  std::fprintf(stderr, "registry round trip: %s\n--- first writing ---\n%s\n--- second ---\n%s\n", what, first.c_str(),
               second.c_str());
  std::abort();
}

bool Same(const RegValue& a, const RegValue& b) {
  return a.type == b.type && a.text == b.text && a.number == b.number && a.bytes == b.bytes;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > (1u << 20)) return 0;
  std::string text(reinterpret_cast<const char*>(data), size);
  RegistryFile first;
  first.Parse(text);
  std::string written = first.Serialize();

  RegistryFile second;
  std::string problems;
  if (!second.Parse(written, &problems)) Fail(("the written file is damaged: " + problems).c_str(), written, "");
  std::string again = second.Serialize();
  if (again != written) Fail("writing twice differs", written, again);

  std::vector<std::string> keys = first.Keys();
  if (keys != second.Keys()) Fail("the sections differ", written, again);
  for (const std::string& key : keys) {
    auto a = first.Values(key), b = second.Values(key);
    if (a.size() != b.size()) Fail("the number of values differs", written, again);
    for (size_t i = 0; i < a.size(); ++i) {
      if (a[i].first != b[i].first) Fail("a value name differs", written, again);
      if (!Same(a[i].second, b[i].second)) Fail(("the value of \"" + a[i].first + "\" differs").c_str(), written, again);
      // Every value is found by its name, in any case.
      const RegValue* found = second.Find(key, a[i].first);
      if (!found || !Same(*found, a[i].second)) Fail("a value is not found by its name", written, again);
    }
  }
  return 0;
}
