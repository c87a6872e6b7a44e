// vellicor-db show and search, shared by the program and its builders' module.
#pragma once

#include <string>

// Prints the usage with the problem on standard error; returns the exit code.
using UsageFunction = int (*)(const std::string& problem);

// show FILE.pdb REFERENCE [--strongs] [--tags]
int ShowCommand(int argc, char** argv, UsageFunction usage);
// search FILE.pdb TEXT [--mode N] [--range A-B]
int SearchCommand(int argc, char** argv, UsageFunction usage);
