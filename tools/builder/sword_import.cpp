// Loads the SWORD reader module on first use. vellicor-db does not link
// libsword: only an import needs it, and loading it with every command would
// slow down every search and look-up the tool runs.
#include "tools/builder/sword_import.h"

#include "tools/program_module.h"

namespace {

const char kModuleFile[] = "libvellicor_sword.so";

struct Loaded {
  const SwordModuleFunctions* functions = nullptr;
  std::string why;
};

const Loaded& Load() {
  static const Loaded loaded = [] {
    Loaded result;
    using Entry = const SwordModuleFunctions* (*)();
    std::string errors;
    void* entry = OpenProgramModule(kModuleFile, "VellicorSwordModuleFunctions", true, [](void* found) {
      const SwordModuleFunctions* functions = reinterpret_cast<Entry>(found)();
      return functions && functions->interface == kSwordModuleInterface;
    }, &errors);
    if (entry) {
      result.functions = reinterpret_cast<Entry>(entry)();
      return result;
    }
    result.why = errors.empty() ? std::string("SWORD support is not installed: ") + kModuleFile +
                                      " is not beside this program (build it with libsword-dev installed)"
                                : "SWORD support cannot be loaded: " + errors;
    return result;
  }();
  return loaded;
}

}  // namespace

bool SwordAvailable(std::string* why) {
  if (why) *why = Load().why;
  return Load().functions != nullptr;
}

std::vector<SwordModuleInfo> InstalledSwordModules() {
  return Load().functions ? Load().functions->installed() : std::vector<SwordModuleInfo>{};
}

bool ExportSwordModule(const std::string& name, std::string* text, SwordModuleInfo* info, std::string* error,
                       const SwordProgress& progress) {
  if (!Load().functions) {
    *error = Load().why;
    return false;
  }
  return Load().functions->exportModule(name, text, info, error, progress);
}
