// Registry look-up of the Application Manager and its command line.
#include "install/app_manager.h"

#include <cstdlib>

#include "platform/registry.h"

const char* const kAppManagerKeys[2] = {
    "SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion\\App Paths\\CEAPPMGR.EXE",
    "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\App Paths\\CEAPPMGR.EXE",
};
const char* const kDescriptionFileName = "Cedarfold.ini";

bool ReadRegistryString(const RegistryFile& registry, const std::string& key, std::string* value) {
  const RegValue* found = registry.Find("HKEY_LOCAL_MACHINE\\" + key, "");
  if (!found) return false;
  // A value of another type counts as not found, and *value is written only after this check, so
  // the caller's string is unchanged on failure.
  if (found->type != REG_SZ && found->type != REG_EXPAND_SZ && found->type != REG_LINK) return false;
  *value = found->text.substr(0, found->text.find('\0'));
  return true;
}

bool FindAppManager(const RegistryFile& registry, std::string* path) {
  // The first key that yields a string ends the search, even if that string is empty; a missing
  // key or one of the wrong type passes on to the next.
  for (const char* key : kAppManagerKeys) {
    if (ReadRegistryString(registry, key, path)) return true;
  }
  return false;
}

std::string DescriptionFilePath(const std::string& folder) { return folder + "/" + kDescriptionFileName; }

std::string AppManagerCommandLine(const std::string& appManager, const std::string& descriptionFile) {
  // Only the message box uses this line: OnInstallNow gives StartProgram the description file as a
  // separate argument, so this quoting does not affect the start.
  return "\"" + appManager + "\"  " + descriptionFile;
}

std::string ResolveDesktopRegistry(const char* optionValue) {
  if (optionValue && *optionValue) return optionValue;
  const char* config = std::getenv("XDG_CONFIG_HOME");
  // A relative value such as "conf" is skipped and the search goes on to $HOME.
  if (config && config[0] == '/') return std::string(config) + "/vellicor/desktop.reg";
  const char* home = std::getenv("HOME");
  if (home && *home) return std::string(home) + "/.config/vellicor/desktop.reg";
  return "";
}
