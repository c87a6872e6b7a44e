// Runs the vellicor-db program built with the tests (its path comes from the
// build as VELLICOR_DB_TOOL) and captures its output.
#include "support/run_tool.h"

#include <sys/wait.h>

#include <cstdio>

ToolRun RunCommand(const std::string& command) {
  ToolRun run{-1, {}};
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return run;
  char buffer[4096];
  size_t n;
  while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) run.out.append(buffer, n);
  int status = pclose(pipe);
  run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return run;
}

ToolRun RunTool(const std::string& args) {
  return RunCommand(std::string("'") + VELLICOR_DB_TOOL + "' " + args + " 2>/dev/null");
}
