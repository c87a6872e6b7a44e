// Runs the vellicor-db command line from a test and captures what it prints,
// so tool tests check the program's real output and exit status.
#pragma once

#include <string>

struct ToolRun {
  int status;       // the exit status; -1 when the tool did not run or exit
  std::string out;  // everything written to stdout
};

// Runs the built vellicor-db with `args` (already quoted for the shell);
// stderr is dropped.
ToolRun RunTool(const std::string& args);

// Runs a shell command line and keeps what it writes on stdout.
ToolRun RunCommand(const std::string& command);
