// Finding and opening a module the program loads only when a command needs
// it (the SWORD reader, the database tools): beside the program (the build
// folder) or installed in ../lib/vellicor.
#pragma once

#include <dlfcn.h>
#include <unistd.h>

#include <functional>
#include <string>

#include "platform/device.h"

// Opens the first copy of `file` that loads and whose `symbol` `accept`s, and
// returns that symbol's address; nullptr when none does, with *errors naming
// what failed ("" when no copy was found). alsoParent looks one folder up too
// (test programs in a folder of the build).
inline void* OpenProgramModule(const char* file, const char* symbol, bool alsoParent,
                               const std::function<bool(void*)>& accept, std::string* errors) {
  const std::string folder = ProgramFolder();
  const std::string candidates[] = {folder + "/" + file, folder + "/../lib/vellicor/" + file,
                                    alsoParent ? folder + "/../" + file : std::string()};
  errors->clear();
  for (const std::string& path : candidates) {
    if (path.empty() || access(path.c_str(), F_OK) != 0) continue;
    void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
      *errors += std::string(dlerror()) + "; ";
      continue;
    }
    void* entry = dlsym(handle, symbol);
    if (entry && accept(entry)) return entry;
    *errors += path + " is of another version; ";
    dlclose(handle);
  }
  if (!errors->empty()) errors->resize(errors->size() - 2);
  return nullptr;
}
