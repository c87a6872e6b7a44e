// vellicor-db: show and search run here, on the reader's own code; every other
// command lives in a module (libvellicor_db_tools.so: the builders, on Qt)
// loaded only for those commands, so that a search or a look at a verse does
// not pay for loading Qt and ICU.
#include <cstring>
#include <iostream>
#include <string>

#include "tools/bible_commands.h"
#include "tools/program_module.h"

namespace {

const char kToolsModule[] = "libvellicor_db_tools.so";

int savedArgc = 0;
char** savedArgv = nullptr;

// Runs the command in the module: beside the program (the build folder) or
// installed in ../lib/vellicor.
int RunInToolsModule(int argc, char** argv) {
  using Entry = int (*)(int, char**);
  std::string errors;
  void* entry = OpenProgramModule(kToolsModule, "VellicorDbMain", false, [](void*) { return true; }, &errors);
  if (entry) return reinterpret_cast<Entry>(entry)(argc, argv);
  std::cerr << "vellicor-db: "
            << (errors.empty() ? std::string(kToolsModule) + " is not beside this program or in ../lib/vellicor"
                               : "cannot load " + std::string(kToolsModule) + ": " + errors)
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
