// StartProgram on posix_spawn: glibc reports a failed exec as the call's own
// result, so the error is exact and nothing is left half-started.
#include "platform/process.h"

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <thread>

extern char** environ;

namespace {

StartProgramHook& Hook() {
  static StartProgramHook hook;
  return hook;
}

}  // namespace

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
