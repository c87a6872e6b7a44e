// Starting a program of this desktop without waiting for it (the installer
// starts the Application Manager this way). The program receives its
// arguments exactly as given, each one whole: nothing splits or quotes them.
// It runs in the current folder with the current environment and inherits no
// open file but standard input, output and error.
#pragma once

#include <functional>
#include <string>
#include <vector>

// Starts program (a path; a bare name is looked up on PATH) with argv[0] =
// program and args after it. Returns once the program runs or has failed to
// start: false with *error the system error (errno: 2 when the program does
// not exist, 13 when it may not be run, 8 when it is no program). A started
// program is reaped when it ends; nobody waits for it.
bool StartProgram(const std::string& program, const std::vector<std::string>& args, int* error = nullptr);

// Test hook: answers instead of starting, with StartProgram's result and
// error. Returns the hook it replaces; an empty hook starts programs again.
using StartProgramHook =
    std::function<bool(const std::string& program, const std::vector<std::string>& args, int* error)>;
StartProgramHook SetStartProgramHook(StartProgramHook hook);
