// Finding the desktop's Windows CE Application Manager and the command line
// that starts it. The registry is the desktop's registry file; its
// "HKEY_LOCAL_MACHINE" is a section like any other. Paths are the desktop's
// (UTF-8), and the installer's folder joins its description file with "/".
#pragma once

#include <string>

class RegistryFile;

// The keys searched, in this order, each under HKEY_LOCAL_MACHINE and read
// for its default value.
extern const char* const kAppManagerKeys[2];
extern const char* const kDescriptionFileName;  // "Cedarfold.ini"

// The default value of HKEY_LOCAL_MACHINE\<key>, found only when it is a
// string (REG_SZ, REG_EXPAND_SZ or REG_LINK, taken as it stands, up to a NUL).
bool ReadRegistryString(const RegistryFile& registry, const std::string& key, std::string* value);
// The first key's string, else the second's; false when neither has one.
bool FindAppManager(const RegistryFile& registry, std::string* path);

// The description file of the installer's folder: folder, "/", "Cedarfold.ini".
std::string DescriptionFilePath(const std::string& folder);
// A double quote, the Application Manager's path, a double quote, two blanks
// and the description file's path unquoted: what the messages show.
std::string AppManagerCommandLine(const std::string& appManager, const std::string& descriptionFile);

// The desktop's registry file: the option's value, else
// $XDG_CONFIG_HOME/vellicor/desktop.reg (an absolute $XDG_CONFIG_HOME only),
// else $HOME/.config/vellicor/desktop.reg; "" when none can be named.
std::string ResolveDesktopRegistry(const char* optionValue);
