// Speed of the registry file: parsing a registry.reg of many sections (a file
// that grew by hand or by other programs) and looking values up in it, and a
// profile save, which reads the file, merges this run's change and writes it.
// Each runs at 5,000, 10,000 and 20,000 sections, so the growth is seen.
#include <benchmark/benchmark.h>

#include <stdlib.h>

#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "platform/msgbox.h"
#include "platform/registry.h"

namespace {

std::string SectionName(int n) { return "HKEY_CURRENT_USER\\Software\\Maker " + std::to_string(n) + "\\Settings"; }

// About 50 bytes a section, as in a 1 MB file of 20,000 sections.
std::string ManySections(int sections) {
  std::string text = "REGEDIT4\n";
  for (int n = 0; n < sections; ++n) {
    char value[16];
    std::snprintf(value, sizeof value, "%08x", n);
    text += "\n[" + SectionName(n) + "]\n\"V\"=dword:" + value + "\n";
  }
  return text;
}

void Parse(benchmark::State& state) {
  std::string text = ManySections(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    RegistryFile reg;
    benchmark::DoNotOptimize(reg.Parse(text));
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
  state.SetComplexityN(state.range(0));
}
BENCHMARK(Parse)->Arg(5000)->Arg(10000)->Arg(20000)->Unit(benchmark::kMillisecond)->Complexity();

// Looks up random values, written in another case than the file's.
void Lookup(benchmark::State& state) {
  int sections = static_cast<int>(state.range(0));
  RegistryFile reg;
  reg.Parse(ManySections(sections));
  std::mt19937 random(20261215);
  std::uniform_int_distribution<int> pick(0, sections - 1);
  std::vector<std::string> keys;
  for (int k = 0; k < 1024; ++k) keys.push_back("hkey_current_user\\SOFTWARE\\maker " + std::to_string(pick(random)) + "\\settings");
  size_t i = 0, found = 0;
  for (auto _ : state) {
    found += reg.Find(keys[i++ % keys.size()], "v") != nullptr;
  }
  if (found != static_cast<size_t>(state.iterations())) state.SkipWithError("a value was not found");
  state.SetComplexityN(state.range(0));
}
BENCHMARK(Lookup)->Arg(5000)->Arg(10000)->Arg(20000)->Complexity();

// One setting written to a registry.reg of many sections: read, merge, write.
void ProfileSave(benchmark::State& state) {
  std::string folder = "/tmp/vellicor-registry-bench-XXXXXX";
  if (!mkdtemp(folder.data())) {
    state.SkipWithError("no temporary folder");
    return;
  }
  std::string path = folder + "/registry.reg";
  RegistryFile seed;
  seed.Parse(ManySections(static_cast<int>(state.range(0))));
  seed.SetPath(path);
  seed.Save();
  SetMessageBoxHook([](const std::wstring&, const std::wstring&, unsigned type) { return FirstButton(type); });
  ResetProfile();
  SetProfileFile(path);
  int verse = 0;
  for (auto _ : state) {
    if (!WriteProfileInt("Settings", "Verse", ++verse)) state.SkipWithError("the save failed");
  }
  ResetProfile();
  SetMessageBoxHook(nullptr);
  std::remove(path.c_str());
  std::remove((folder + "/.registry.reg.lock").c_str());
  std::remove(folder.c_str());
  state.SetComplexityN(state.range(0));
}
BENCHMARK(ProfileSave)->Arg(5000)->Arg(20000)->Unit(benchmark::kMillisecond);

}  // namespace
