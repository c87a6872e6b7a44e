// vellicor-db show and search, shared by the program and its builders' module.
#pragma once

#include <string>

// Prints the usage with the problem on standard error; returns the exit code.
using UsageFunction = int (*)(const std::string& problem);

// A whole number of the command line (decimal, 0x hex or 0 octal) within
// plus or minus a million; false for anything else.
bool ParseInt(const std::string& text, int* value);

// show FILE.pdb REFERENCE [--strongs] [--tags]
int ShowCommand(int argc, char** argv, UsageFunction usage);
// search FILE.pdb TEXT [--mode N] [--range A-B]
int SearchCommand(int argc, char** argv, UsageFunction usage);
