// The import command of vellicor-db: converts a SWORD module installed on the
// machine into a database in a device's Bible folder. A Bible text is built
// as build-text (or, with --word-index, build-words) builds it, a Strong's
// dictionary as build-dict does; the builder's report is written to a file
// and the command prints what was dropped or changed.
#pragma once

#include <functional>
#include <iosfwd>
#include <string>
#include <vector>

extern const char kImportToolUsage[];

// A Bible builder: the arguments of build-text or build-words (SOURCE OUT.pdb
// options...), SOURCE only naming `source`, the import text itself. It prints
// its report on std::cout and its warnings and errors on std::cerr, and
// returns the exit status.
using BibleBuilder = std::function<int(const std::vector<std::string>& args, const std::string& source)>;

// Adds a commentary (its import text) to the Bible at biblePath and its
// notes: the arguments name the module and its abbreviation. Prints what it
// did on out, why it failed on err, and returns the exit status.
using CommentaryAdder = std::function<int(const std::string& biblePath, const std::string& module,
                                          const std::string& abbreviation, const std::string& text,
                                          std::ostream& out, std::ostream& err)>;

struct ImportBuilders {
  BibleBuilder text;
  BibleBuilder words;
  CommentaryAdder commentary;
};

// args: those after "import". Returns the process exit status.
int ImportCommand(const std::vector<std::string>& args, const ImportBuilders& builders, std::ostream& out,
                  std::ostream& err);
