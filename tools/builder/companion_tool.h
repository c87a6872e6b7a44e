// The companion commands of vellicor-db: build-notes, build-dict and
// build-daily read their sources, build with companion_writer and write the
// database atomically, printing a report of name=value lines. Each takes the
// arguments after the command name and returns the process exit status.
#pragma once

#include <iosfwd>
#include <string>
#include <vector>

extern const char kCompanionToolUsage[];

int BuildNotesCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
int BuildDictionaryCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
// build-dict with the source's bytes given; args[0] names the source in messages.
int BuildDictionaryFromText(const std::vector<std::string>& args, const std::string& bytes, std::ostream& out,
                            std::ostream& err);
int BuildDailyCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
