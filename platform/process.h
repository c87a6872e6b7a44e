// Starting a program of this desktop without waiting for it (the installer
// starts the Application Manager this way). The program receives its
// arguments exactly as given, each one whole: nothing splits or quotes them.
// It runs in the current folder with the current environment and inherits no
// open file but standard input, output and error.
//
// FindDeviceProgram says which program a device's script may name: one that
// lies inside the device folder once every link is resolved, or a bare name
// found on the user's own PATH. A folder handed over by someone else cannot
// reach a program of this computer through a link.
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

// The program a device names (a device path or a bare name), as the host path
// to start. A name that exists in the device folder must lie inside it after
// every link is resolved and be a file that may be run; a bare name the device
// lacks is looked up in the absolute folders of $PATH. False with *error 2
// when there is no such program, 13 when the device's file leads outside the
// device or may not be run.
bool FindDeviceProgram(const std::string& deviceProgram, std::string* hostPath, int* error = nullptr);

// Test hook: answers instead of starting, with StartProgram's result and
// error. Returns the hook it replaces; an empty hook starts programs again.
using StartProgramHook =
    std::function<bool(const std::string& program, const std::vector<std::string>& args, int* error)>;
StartProgramHook SetStartProgramHook(StartProgramHook hook);
