// vellicor-install: starts the desktop's Windows CE Application Manager with
// the package description "Cedarfold.ini" of the current folder. Options:
//   --registry FILE   the desktop's registry (else
//                     $XDG_CONFIG_HOME/vellicor/desktop.reg, else
//                     ~/.config/vellicor/desktop.reg)
//   --version         prints the version information and ends
#include <cstdio>
#include <string>

#include "install/app_manager.h"
#include "install/install_app.h"
#include "install/install_res.h"
#include "platform/qt/app.h"

namespace {

int Usage(FILE* out) {
  std::fprintf(out, "usage: vellicor-install [--registry FILE] [--version]\n");
  return out == stdout ? 0 : 2;
}

}  // namespace

int main(int argc, char** argv) {
  const char* registry = nullptr;
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    if (arg == "--registry" && i + 1 < argc) {
      registry = argv[++i];
    } else if (arg == "--version") {
      std::fputs(VersionInfoText().c_str(), stdout);
      return 0;
    } else if (arg == "--help" || arg == "-h") {
      return Usage(stdout);
    } else {
      return Usage(stderr);
    }
  }
  if (!EnsureWindowSystem(argc, argv)) {
    std::fprintf(stderr, "vellicor-install: no display can be opened\n");
    return 1;
  }
  InstallScreenMessageBoxes();
  CInstallApp app(ResolveDesktopRegistry(registry));
  app.InitInstance();
  return 0;
}
