// StartProgram on posix_spawn: glibc reports a failed exec as the call's own
// result, so the error is exact and nothing is left half-started.
#include "platform/process.h"

#include <limits.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <thread>

#include "platform/device.h"
#include "platform/files.h"

extern char** environ;

namespace {

StartProgramHook& Hook() {
  static StartProgramHook hook;
  return hook;
}

// The path with every link and "." or ".." resolved; "" when it does not exist.
std::string RealPath(const std::string& path) {
  char resolved[PATH_MAX];
  if (!realpath(path.c_str(), resolved)) return {};
  return resolved;
}

bool Runnable(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && access(path.c_str(), X_OK) == 0;
}

}  // namespace

bool FindDeviceProgram(const std::string& deviceProgram, std::string* hostPath, int* error) {
  int ignored = 0;
  int& e = error ? *error : ignored;
  e = ENOENT;
  if (deviceProgram.empty() || deviceProgram.find('\0') != std::string::npos) return false;
  const bool bare = deviceProgram.find_first_of("\\/") == std::string::npos && deviceProgram != "." &&
                    deviceProgram != "..";
  std::string mapped;
  struct stat st;
  if (HasDeviceRoot() && MapDevicePath(deviceProgram, &mapped) && lstat(mapped.c_str(), &st) == 0) {
    // The device holds this name: it runs from the device or not at all.
    std::string real = RealPath(mapped);
    if (real.empty()) return false;  // a link to nothing
    if (!ResolvesInsideDevice(real) || !Runnable(real)) {
      e = EACCES;
      return false;
    }
    if (hostPath) *hostPath = real;
    e = 0;
    return true;
  }
  if (!bare) return false;
  const char* path = std::getenv("PATH");
  std::string folders = path ? path : "";
  size_t start = 0;
  while (start <= folders.size()) {
    size_t end = folders.find(':', start);
    if (end == std::string::npos) end = folders.size();
    std::string folder = folders.substr(start, end - start);
    start = end + 1;
    // An empty or relative entry would name the current folder, which may be
    // the device's.
    if (folder.empty() || folder[0] != '/') continue;
    std::string candidate = folder + (folder.back() == '/' ? "" : "/") + deviceProgram;
    if (!Runnable(candidate)) continue;
    if (hostPath) *hostPath = candidate;
    e = 0;
    return true;
  }
  return false;
}

StartProgramHook SetStartProgramHook(StartProgramHook hook) {
  StartProgramHook old = std::move(Hook());
  Hook() = std::move(hook);
  return old;
}

bool StartProgram(const std::string& program, const std::vector<std::string>& args, int* error) {
  int ignored = 0;
  int& e = error ? *error : ignored;
  e = 0;
  if (Hook()) return Hook()(program, args, &e);
  if (program.empty() || program.find('\0') != std::string::npos) {
    e = ENOENT;
    return false;
  }
  std::vector<char*> argv;
  argv.push_back(const_cast<char*>(program.c_str()));
  for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
  argv.push_back(nullptr);

  posix_spawn_file_actions_t files;
  posix_spawnattr_t attributes;
  posix_spawn_file_actions_init(&files);
  posix_spawnattr_init(&attributes);
  // No inherited handles but the standard three; no blocked or ignored
  // signals carried over from this program.
  posix_spawn_file_actions_addclosefrom_np(&files, 3);
  sigset_t none, all;
  sigemptyset(&none);
  sigfillset(&all);
  posix_spawnattr_setsigmask(&attributes, &none);
  posix_spawnattr_setsigdefault(&attributes, &all);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);

  pid_t pid = 0;
  int result = posix_spawnp(&pid, program.c_str(), &files, &attributes, argv.data(), environ);
  posix_spawn_file_actions_destroy(&files);
  posix_spawnattr_destroy(&attributes);
  if (result != 0) {
    e = result;
    return false;
  }
  std::thread([pid] {
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
  }).detach();
  return true;
}
