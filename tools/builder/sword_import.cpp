// Loads the SWORD reader module on first use. vellicor-db does not link
// libsword: only an import needs it, and loading it with every command would
// slow down every search and look-up the tool runs.
#include "tools/builder/sword_import.h"

#include <dlfcn.h>
#include <limits.h>
#include <unistd.h>

namespace {

const char kModuleFile[] = "libvellicor_sword.so";

// The folder of the running program.
std::string ProgramFolder() {
  char path[PATH_MAX];
  ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1);
  if (length <= 0) return {};
  std::string program(path, static_cast<size_t>(length));
  return program.substr(0, program.rfind('/'));
}

struct Loaded {
  const SwordModuleFunctions* functions = nullptr;
  std::string why;
};

const Loaded& Load() {
  static const Loaded loaded = [] {
    Loaded result;
    std::string folder = ProgramFolder();
    // Beside the program (the build folder), installed in ../lib/vellicor,
    // or one folder up (test programs in a folder of the build).
    const std::string candidates[] = {folder + "/" + kModuleFile, folder + "/../lib/vellicor/" + kModuleFile,
                                      folder + "/../" + kModuleFile};
    std::string errors;
    for (const std::string& file : candidates) {
      if (access(file.c_str(), F_OK) != 0) continue;
      void* handle = dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
      if (!handle) {
        errors += std::string(dlerror()) + "; ";
        continue;
      }
      using Entry = const SwordModuleFunctions* (*)();
      auto entry = reinterpret_cast<Entry>(dlsym(handle, "VellicorSwordModuleFunctions"));
      const SwordModuleFunctions* functions = entry ? entry() : nullptr;
      if (!functions || functions->interface != kSwordModuleInterface) {
        errors += file + " is of another version; ";
        dlclose(handle);
        continue;
      }
      result.functions = functions;
      return result;
    }
    result.why = errors.empty() ? std::string("SWORD support is not installed: ") + kModuleFile +
                                      " is not beside this program (build it with libsword-dev installed)"
                                : "SWORD support cannot be loaded: " + errors.substr(0, errors.size() - 2);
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
