// vellicor-db: show and search run here, on the reader's own code; every other
// command lives in a module (libvellicor_db_tools.so: the builders, on Qt)
// loaded only for those commands, so that a search or a look at a verse does
// not pay for loading Qt and ICU.
#include <dlfcn.h>
#include <limits.h>
#include <unistd.h>

#include <cstring>
#include <iostream>
#include <string>

#include "tools/bible_commands.h"

namespace {

const char kToolsModule[] = "libvellicor_db_tools.so";

int savedArgc = 0;
char** savedArgv = nullptr;

// The folder of the running program.
std::string ProgramFolder() {
  char path[PATH_MAX];
  ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1);
  if (length <= 0) return {};
  std::string program(path, static_cast<size_t>(length));
  return program.substr(0, program.rfind('/'));
}

// Runs the command in the module: beside the program (the build folder) or
// installed in ../lib/vellicor.
int RunInToolsModule(int argc, char** argv) {
  std::string folder = ProgramFolder();
  const std::string candidates[] = {folder + "/" + kToolsModule, folder + "/../lib/vellicor/" + kToolsModule};
  std::string errors;
  for (const std::string& file : candidates) {
    if (access(file.c_str(), F_OK) != 0) continue;
    void* handle = dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
      errors += std::string(dlerror()) + "; ";
      continue;
    }
    using Entry = int (*)(int, char**);
    auto entry = reinterpret_cast<Entry>(dlsym(handle, "VellicorDbMain"));
    if (!entry) {
      errors += file + " is of another version; ";
      dlclose(handle);
      continue;
    }
    return entry(argc, argv);
  }
  std::cerr << "vellicor-db: "
            << (errors.empty() ? std::string(kToolsModule) + " is not beside this program or in ../lib/vellicor"
                               : "cannot load " + std::string(kToolsModule) + ": " + errors.substr(0, errors.size() - 2))
            << "\n";
  return 1;
}

// Wrong arguments to show or search: the module finds the same mistake and
// prints it with the whole usage.
int UsageFromToolsModule(const std::string&) { return RunInToolsModule(savedArgc, savedArgv); }

}  // namespace

int main(int argc, char** argv) {
  savedArgc = argc;
  savedArgv = argv;
  if (argc >= 2 && std::strcmp(argv[1], "show") == 0) return ShowCommand(argc, argv, UsageFromToolsModule);
  if (argc >= 2 && std::strcmp(argv[1], "search") == 0) return SearchCommand(argc, argv, UsageFromToolsModule);
  return RunInToolsModule(argc, argv);
}
