// vellicor-db script and plan: a script file run as the reader's start-up
// would run it, with nothing started and nothing written, and a month of the
// daily-reading plan as the daily-reading page lists it.
#pragma once

extern const char kScriptToolUsage[];

int ScriptCheckCommand(int argc, char** argv);
int PlanCommand(int argc, char** argv);
