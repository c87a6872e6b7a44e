/*
 * Turns command-line arguments into companion databases for verse notes, dictionaries and a
 * daily-reading plan. A command checks its positional arguments, has ParseOptions fill a
 * CommonOptions, copies the fields it needs into the writer's options, builds the whole image in
 * memory and hands it to Finish. Only Finish writes the output, and only after a successful build,
 * so a source or build error leaves an existing file as it was. The exit status is 0 for success,
 * 1 for a failed read, import, build or write, and 2 for wrong usage.
 */
#include "tools/builder/companion_tool.h"

#include <filesystem>
#include <iostream>

#include "platform/codepage.h"
#include "tools/builder/companion_writer.h"
#include "tools/builder/strongs_import.h"
#include "tools/builder/tool_files.h"

const char kCompanionToolUsage[] =
    "  vellicor-db build-notes SOURCE OUT.pdb [--compression zlib|none] [--record-size N] [--name NAME]\n"
    "      SOURCE: KEY<TAB>text lines; KEY \"40.5.3.1\", a reference (\"Matt 5:3\") or a word\n"
    "  vellicor-db build-dict SOURCE OUT.pdb [--format strongs|lines] [--document-id 13-15|17-19]\n"
    "      [--version 9|10] [--compression zlib|none] [--record-size N] [--name NAME] [--copyright TEXT]\n"
    "      SOURCE: a mod2imp export of StrongsGreek/StrongsHebrew, or NUMBER<TAB>title<TAB>text lines\n"
    "  vellicor-db build-daily OUT.pdb [--title TEXT] [--compression zlib|none] [--name NAME]\n"
    "      a plan that reads the whole Bible in a year\n";

namespace {

// Parsed option values, before any range check. Zero or an empty string means "not given", so the
// commands can leave the writer's own default in place; typing 0 for a number has the same effect.
struct CommonOptions {
  CompanionCompression compression = CompanionCompression::kZlib;
  int recordSize = 0;  // 0: the kind's default
  int documentId = 0;
  int dbVersion = 0;
  std::string name, format, title, copyright;
};

// Takes decimal digits only, so a sign or a blank fails. At most six digits keep std::stoi at
// 999999 or below, where it cannot overflow and throw. On failure *value is untouched.
bool ParseNumber(const std::string& text, int* value) {
  if (text.empty() || text.size() > 6 || text.find_first_not_of("0123456789") != std::string::npos) return false;
  *value = std::stoi(text);
  return true;
}

// Options from args[first] on; false (with *error) on an unknown or bad one.
bool ParseOptions(const std::vector<std::string>& args, size_t first, CommonOptions* o, std::string* error) {
  // Options come in pairs: i moves once in the loop header and once where the value is fetched.
  // The value is taken as it stands, so "--name --title" sets the name to "--title".
  for (size_t i = first; i < args.size(); ++i) {
    const std::string& opt = args[i];
    if (i + 1 >= args.size()) {
      *error = "option " + opt + " needs a value";
      return false;
    }
    const std::string& value = args[++i];
    int n = 0;
    if (opt == "--compression") {
      // The last branch uses the comma operator: it sets *error first and then returns false.
      if (value == "zlib") o->compression = CompanionCompression::kZlib;
      else if (value == "none") o->compression = CompanionCompression::kNone;
      else return *error = "--compression is zlib or none", false;
    } else if (opt == "--record-size") {
      if (!ParseNumber(value, &n)) return *error = "--record-size is a number", false;
      o->recordSize = n;
    } else if (opt == "--document-id") {
      if (!ParseNumber(value, &n)) return *error = "--document-id is a number", false;
      o->documentId = n;
    } else if (opt == "--version") {
      if (!ParseNumber(value, &n)) return *error = "--version is 8, 9 or 10", false;
      o->dbVersion = n;
    } else if (opt == "--name") {
      o->name = value;
    } else if (opt == "--format") {
      o->format = value;
    } else if (opt == "--title") {
      o->title = value;
    } else if (opt == "--copyright") {
      o->copyright = value;
    } else {
      *error = "unknown option " + opt;
      return false;
    }
  }
  return true;
}

// Without a name the database is called after the output file's stem: "out/notes.pdb" gives
// "notes". Both times come from one clock reading, so they are equal.
PdbInfo MakePdbInfo(const std::string& name, const std::string& outPath) {
  PdbInfo info;
  bool lossless = true;
  info.name = Utf8ToCp1252(name.empty() ? std::filesystem::path(outPath).stem().string() : name, &lossless);
  info.type = "DATA";
  info.creationTime = info.modificationTime = PalmTimeNow();
  return info;
}

// For failures of the work itself: status 1, without the usage text.
int Fail(std::ostream& err, const std::string& message) {
  err << "vellicor-db: " << message << "\n";
  return 1;
}

// For wrong arguments: adds the usage text and returns 2.
int Problem(std::ostream& err, const std::string& message) {
  err << "vellicor-db: " << message << "\n" << kCompanionToolUsage;
  return 2;
}

// Writes the database and its report; errors and warnings go to err.
int Finish(bool built, const std::string& outPath, const std::string& pdb, const CompanionResult& result,
           std::ostream& out, std::ostream& err) {
  // Warnings are printed whether or not the build worked; errors follow only when it failed.
  for (const auto& w : result.warnings) err << "warning: " << w << "\n";
  if (!built) {
    for (const auto& e : result.errors) err << "error: " << e << "\n";
    return Fail(err, outPath + " was not written");
  }
  std::string error;
  // The report comes after the write, so its lines on out mean that the file is in place.
  if (!WriteFileAtomically(outPath, pdb, &error)) return Fail(err, error);
  out << "entries=" << result.entries << "\n"
      << "textRecords=" << result.textRecords << "\n"
      << "textBytes=" << result.textBytes << "\n"
      << "fileSize=" << pdb.size() << "\n";
  return 0;
}

}  // namespace

int BuildNotesCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  if (args.size() < 2) return Problem(err, "build-notes needs SOURCE and OUT.pdb");
  CommonOptions o;
  std::string error;
  if (!ParseOptions(args, 2, &o, &error)) return Problem(err, error);
  std::string bytes;
  if (!ReadWholeFile(args[0], &bytes)) return Fail(err, "cannot read " + args[0]);

  std::vector<NoteSource> notes;
  std::vector<std::string> errors;
  if (!ReadNotesSource(bytes, &notes, &errors)) {
    for (const auto& e : errors) err << "error: " << e << "\n";
    return Fail(err, args[0] + " could not be read (" + std::to_string(errors.size()) + " errors)");
  }
  NotesOptions options;
  options.compression = o.compression;
  // Zero keeps the default of NotesOptions; BuildNotesDatabase does the range check.
  if (o.recordSize) options.recordTextSize = o.recordSize;
  options.pdb = MakePdbInfo(o.name, args[1]);
  std::string pdb;
  CompanionResult result;
  bool built = BuildNotesDatabase(std::move(notes), options, &pdb, &result);
  return Finish(built, args[1], pdb, result, out, err);
}

// Reads the source before the options are parsed, so an unreadable file is reported ahead of a bad
// option.
int BuildDictionaryCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  if (args.size() < 2) return Problem(err, "build-dict needs SOURCE and OUT.pdb");
  std::string bytes;
  if (!ReadWholeFile(args[0], &bytes)) return Fail(err, "cannot read " + args[0]);
  return BuildDictionaryFromText(args, bytes, out, err);
}

int BuildDictionaryFromText(const std::vector<std::string>& args, const std::string& bytes, std::ostream& out,
                            std::ostream& err) {
  // Tested again because this function can be called without BuildDictionaryCommand, and args[1]
  // is used below.
  if (args.size() < 2) return Problem(err, "build-dict needs SOURCE and OUT.pdb");
  CommonOptions o;
  std::string error;
  if (!ParseOptions(args, 2, &o, &error)) return Problem(err, error);
  if (!o.format.empty() && o.format != "strongs" && o.format != "lines") {
    return Problem(err, "--format is strongs or lines");
  }
  // The first three bytes after an optional UTF-8 byte-order mark. Offset 3 is used only when the
  // mark matched, so it cannot lie past the end; a shorter source just gives a shorter view.
  std::string_view start = std::string_view(bytes).substr(bytes.compare(0, 3, "\xEF\xBB\xBF") == 0 ? 3 : 0, 3);
  // An explicit --format wins. Otherwise a source that begins with "$$$" is imported as strongs,
  // and anything else is read as tab-separated lines.
  bool strongs = o.format.empty() ? start == "$$$" : o.format == "strongs";

  std::vector<DictionarySource> entries;
  if (strongs) {
    StrongsImportReport report;
    bool ok = ImportStrongsDictionary(bytes, &entries, &report);
    for (const auto& w : report.warnings) err << "warning: " << w << "\n";
    if (!ok) {
      for (const auto& e : report.errors) err << "error: " << e << "\n";
      return Fail(err, args[0] + " could not be imported");
    }
    // Printed before the database is built, so these counts stay on out even if the build fails
    // later.
    out << "language=" << report.language << "\n"
        << "entriesRead=" << report.entries << "\n"
        << "notUsedEntries=" << report.notUsed << "\n"
        << "crossReferences=" << report.crossReferences << "\n"
        << "charactersFolded=" << report.foldedCharacters << "\n"
        << "charactersDropped=" << report.droppedCharacters
        << (report.dropped.empty() ? "" : " (" + report.dropped + ")") << "\n";
  } else {
    std::vector<std::string> errors;
    if (!ReadDictionarySource(bytes, &entries, &errors)) {
      for (const auto& e : errors) err << "error: " << e << "\n";
      return Fail(err, args[0] + " could not be read (" + std::to_string(errors.size()) + " errors)");
    }
  }
  DictionaryOptions options;
  options.compression = o.compression;
  if (o.recordSize) options.recordTextSize = o.recordSize;
  if (o.documentId) options.documentId = o.documentId;
  if (o.dbVersion) options.dbVersion = o.dbVersion;
  options.copyright = o.copyright;
  options.pdb = MakePdbInfo(o.name, args[1]);
  std::string pdb;
  CompanionResult result;
  bool built = BuildDictionaryDatabase(std::move(entries), options, &pdb, &result);
  return Finish(built, args[1], pdb, result, out, err);
}

// There is no source to read: the plan is computed, so OUT.pdb is args[0] and the options start at
// index 1. The DocumentId is fixed.
int BuildDailyCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  if (args.empty()) return Problem(err, "build-daily needs OUT.pdb");
  CommonOptions o;
  std::string error;
  if (!ParseOptions(args, 1, &o, &error)) return Problem(err, error);
  DictionaryOptions options;
  options.documentId = kDailyPlanDocumentId;
  options.compression = o.compression;
  options.pdb = MakePdbInfo(o.name.empty() ? "DailyBible" : o.name, args[0]);
  std::string pdb;
  CompanionResult result;
  bool built = BuildDailyPlanDatabase(WholeBiblePlan(o.title.empty() ? "Bible in a Year" : o.title), options, &pdb,
                                      &result);
  return Finish(built, args[0], pdb, result, out, err);
}
