/*
 * Turns the arguments of the import command into a finished database in the device's Bible folder.
 * ImportCommand checks the options, finds the folder, exports the module to one text in memory and
 * then takes one of two paths: a commentary goes to the adder, a Bible or dictionary to a builder
 * along with an argument list put together here. The builder's output is caught in string buffers,
 * because the "key=value" lines of its report are read back for the summary and saved as the
 * report file. The kind of a module is known only after the export, so the checks that depend on
 * it come after that step. Progress is drawn on standard error and wiped before messages are
 * printed.
 */
#include "tools/builder/import_tool.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <sstream>

#include "platform/codepage.h"
#include "platform/device.h"
#include "platform/files.h"
#include "tools/builder/companion_tool.h"
#include "tools/builder/sword_import.h"
#include "tools/builder/tagged_text_writer.h"
#include "tools/builder/tool_files.h"

// Problem prints this text after its message, so it appears for a command line that cannot be
// followed but not for the failures that go through Fail.
const char kImportToolUsage[] =
    "  vellicor-db import MODULE [--device DIR] [--as NAME] [--compression zlib|palmdoc] [--word-index] [--no-notes]\n"
    "      [--report FILE] [build-text, build-words or build-dict options]\n"
    "      Converts an installed SWORD module (a Bible text, or a Strong's Greek or Hebrew dictionary) into\n"
    "      NAME.pdb in the device's Bible folder (--device DIR, else $VELLICOR_DEVICE, else the reader's\n"
    "      own). NAME is the module's name (\"Bible-\" before it with --word-index; NasbGreekDict and\n"
    "      NasbHebrewDict for the dictionaries). The report goes to FILE, else to \"Import reports/NAME.txt\"\n"
    "      in the Bible folder; what was kept, dropped or changed is summed up. A Bible's footnotes and\n"
    "      cross-references are kept (not with --word-index, --tagged greek or hebrew): marks that open them in\n"
    "      the reader's lower panel, and the notes in NAME_Notes.pdb beside it. --no-notes leaves them out.\n"
    "  vellicor-db import COMMENTARY --for NAME [--device DIR]\n"
    "      Adds an installed SWORD commentary to the Bible NAME.pdb already in the device's Bible folder: a mark\n"
    "      on the first verse of each passage it comments on, and its comment in NAME_Notes.pdb beside the\n"
    "      Bible's own notes. Importing a commentary again replaces the one added before.\n"
    "  vellicor-db import --list\n"
    "      The installed SWORD modules that import converts.\n";

namespace {

// Status 1 means the request was understood but could not be carried out, so the usage text would
// not help and is left out.
int Fail(std::ostream& err, const std::string& message) {
  err << "vellicor-db: " << message << "\n";
  return 1;
}

// Status 2 means the command line itself is wrong. The message comes first and the usage follows
// it.
int Problem(std::ostream& err, const std::string& message) {
  err << "vellicor-db: " << message << "\n" << kImportToolUsage;
  return 2;
}

const char* KindText(SwordModuleKind kind) {
  switch (kind) {
    case SwordModuleKind::kBible: return "Bible";
    case SwordModuleKind::kGreekDictionary: return "Strong's Greek dictionary";
    case SwordModuleKind::kHebrewDictionary: return "Strong's Hebrew dictionary";
    case SwordModuleKind::kCommentary: return "commentary (--for a Bible)";
    case SwordModuleKind::kOther: break;
  }
  return "other";
}

int List(std::ostream& out, std::ostream& err) {
  std::string why;
  if (!SwordAvailable(&why)) return Fail(err, why);
  // Counts the lines printed, not the modules found: a machine holding only modules of kind kOther
  // gets the hint below as well.
  int shown = 0;
  for (const SwordModuleInfo& m : InstalledSwordModules()) {
    if (m.kind == SwordModuleKind::kOther) continue;
    std::string kind = KindText(m.kind);
    if (m.kind == SwordModuleKind::kBible) kind += " (" + m.versification + ")";
    char line[512];
    // The widths are minimums: a longer name pushes the next column to the right and is not cut.
    // What goes past the 511 characters that fit in the buffer is dropped by snprintf, so a long
    // description cannot overrun it.
    std::snprintf(line, sizeof line, "%-16s %-28s %s", m.name.c_str(), kind.c_str(), m.description.c_str());
    out << line << "\n";
    ++shown;
  }
  if (shown == 0) {
    // The hint goes to err, which leaves the listing on out empty, and the status stays 0: having
    // nothing to list is not a failure.
    err << "vellicor-db: no SWORD module that import converts is installed (Debian packages sword-text-*,"
           " sword-dict-strongs-greek and sword-dict-strongs-hebrew hold some)\n";
  }
  return 0;
}

// The bar on standard error, drawn only when that is a terminal.
class ProgressBar {
 public:
  // The terminal check is made once, here. With on_ false Show and Say return at once, so drawn_
  // stays false and Clear writes nothing either.
  explicit ProgressBar(std::string label) : label_(std::move(label)), on_(isatty(STDERR_FILENO) == 1) {}
  // Wipes the line on every way out of the bar's scope, so later output does not begin behind a
  // half-drawn bar.
  ~ProgressBar() { Clear(); }

  void Show(long done, long total) {
    if (!on_) return;
    // A total of 0 or less means the length is not known; the -1 then selects the plain count of
    // entries. The cap at 100 keeps the fill below inside the 30 characters of the bar.
    int percent = total > 0 ? static_cast<int>(std::min(100L, done * 100 / total)) : -1;
    // With a known total the bar is redrawn only when the whole percentage changes, however often
    // the caller reports. The plain count has no percentage to compare and is redrawn on each
    // call.
    if (percent == shown_ && percent >= 0) return;
    shown_ = percent;
    const int width = 30;
    std::string bar(width, ' ');
    // At 50 of 200 entries percent is 25, and 25 * 30 / 100 gives 7 marks followed by 23 blanks.
    if (percent >= 0) std::fill(bar.begin(), bar.begin() + percent * width / 100, '#');
    if (percent >= 0) std::fprintf(stderr, "\r%s [%s] %3d%%", label_.c_str(), bar.c_str(), percent);
    else std::fprintf(stderr, "\r%s: %ld entries", label_.c_str(), done);
    std::fflush(stderr);
    drawn_ = true;
  }
  void Say(const std::string& text) {
    if (!on_) return;
    // The carriage return goes back to the start of the line and the escape sequence erases to its
    // end, so a shorter text leaves nothing of a longer one behind.
    std::fprintf(stderr, "\r\033[K%s", text.c_str());
    std::fflush(stderr);
    drawn_ = true;
  }
  void Clear() {
    // Makes a second call do nothing, so an explicit Clear before a message and the one in the
    // destructor can both run.
    if (!drawn_) return;
    std::fprintf(stderr, "\r\033[K");
    std::fflush(stderr);
    drawn_ = false;
  }

 private:
  std::string label_;
  bool on_;
  bool drawn_ = false;
  // Starts outside 0 to 100, so that the first Show at 0 percent differs from it and is drawn.
  int shown_ = -2;
};

// A file name the reader can list: no folder in it, every character one the
// device's code page has.
bool CheckFileName(const std::string& name, std::string* error) {
  bool lossless = true;
  Utf8ToCp1252(name, &lossless);
  if (name.empty() || name[0] == '.' || name.find_first_of("/\\:*?\"<>|") != std::string::npos) {
    *error = "--as NAME: \"" + name + "\" is not a file name (no folder, none of / \\ : * ? \" < > |)";
    return false;
  }
  // The bytes are read as unsigned: where char is signed, the bytes of a UTF-8 letter such as "é"
  // would be negative and pass for control characters.
  for (unsigned char c : name) {
    if (c < 0x20) {
      *error = "--as NAME may not hold control characters";
      return false;
    }
  }
  if (!lossless || !IsValidUtf8(name)) {
    *error = "--as NAME: \"" + name + "\" has characters the device's code page (Windows-1252) lacks";
    return false;
  }
  return true;
}

// A report's value "3 (Gen 1:1, ...)": its leading count.
long LeadingCount(const std::string& value) {
  char* end = nullptr;
  long n = std::strtol(value.c_str(), &end, 10);
  // When no digit was read, end still points at the start. The count is then 0, as it is for the
  // empty value of a missing key, and PrintSummary leaves the line out.
  return end == value.c_str() ? 0 : n;
}

// Ties a key of the builder's report to the words printed after its count. The order of the table
// below is the order of the printed summary.
struct SummaryLine {
  const char* key;
  const char* what;
};

// What a report names as kept, dropped or changed, in the order it is told.
const SummaryLine kKeptDroppedOrChanged[] = {
    {"booksWithoutText", "books the module holds no text for, left out"},
    {"versesLeftOut", "verses left out"},
    {"headingEntriesSkipped", "introductions and headings of the module, books and chapters skipped"},
    {"nonScriptureTextDropped", "verses of glossary or introduction text left out"},
    {"notesKept", "footnotes kept, marked in the text"},
    {"crossReferencesKept", "cross-references kept, marked in the text"},
    {"notesTransliterated", "notes with Greek or Hebrew words, written in Latin letters"},
    {"noteCharactersDropped", "characters of notes dropped (not in the code page)"},
    {"notesDropped", "notes dropped"},
    {"headingsDropped", "titles and speaker labels inside verses dropped"},
    {"emptyVerses", "verses empty in the module, written as the placeholder"},
    {"malformedFragments", "verses with broken markup, read as plain text"},
    {"usfmCodesRemoved", "USFM codes removed"},
    {"blanksInserted", "blanks put between words the markup had joined"},
    {"charactersReplaced", "characters the code page lacks, replaced by a close one"},
    {"angleBracketsReplaced", "\"<\" and \">\" written as \"\xE2\x80\xB9\" and \"\xE2\x80\xBA\""},
    {"versesWithOtherSpacing", "verses shown with other blanks"},
    {"versesNotExact", "verses not shown exactly"},
    {"notUsedEntries", "entries marked \"Not Used\""},
    {"charactersFolded", "characters written without their marks"},
    {"charactersDropped", "characters dropped (not in the code page)"},
};

// Returns the value of the first line that starts with the key and "=". The "=" belongs to the
// comparison, so "entries" does not match a longer key that begins the same way. A missing key and
// an empty value both give "", and callers treat them alike.
std::string ReportValue(const std::string& report, const std::string& key) {
  std::istringstream lines(report);
  std::string line;
  while (std::getline(lines, line)) {
    if (line.compare(0, key.size() + 1, key + "=") == 0) return line.substr(key.size() + 1);
  }
  return "";
}

void PrintSummary(const std::string& report, std::ostream& out) {
  // A report with "versesWritten" is a Bible's; without it the count of "entries" is tried, which
  // is what a dictionary has.
  std::string written = ReportValue(report, "versesWritten");
  if (!written.empty()) out << "  " << written << " verses written";
  else if (!(written = ReportValue(report, "entries")).empty()) out << "  " << written << " entries written";
  out << ", " << ReportValue(report, "fileSize") << " bytes\n";
  for (const SummaryLine& s : kKeptDroppedOrChanged) {
    std::string value = ReportValue(report, s.key);
    long n = LeadingCount(value);
    if (n <= 0) continue;
    // The bracket after the count is moved behind the words: "3 (Gen 1:1)" under "versesLeftOut"
    // is printed as "3 verses left out (Gen 1:1)".
    size_t open = value.find(" (");
    std::string detail = open == std::string::npos ? "" : value.substr(open);
    // A detail longer than 90 bytes keeps its first 86, and the bracket that the cut removed is
    // closed again.
    if (detail.size() > 90) detail = detail.substr(0, 86) + " ...)";
    out << "  " << n << " " << s.what << detail << "\n";
  }
}

// The lines of a builder's messages that are errors, at most 20 of them.
void PrintErrors(const std::string& messages, std::ostream& err) {
  std::istringstream lines(messages);
  std::string line;
  int shown = 0, more = 0;
  while (std::getline(lines, line)) {
    // Only a line that begins with "warning: " is passed over. Any other line counts as an error,
    // so a message without a prefix is still shown.
    if (line.compare(0, 9, "warning: ") == 0) continue;
    if (shown < 20) {
      err << line << "\n";
      ++shown;
    } else {
      ++more;
    }
  }
  // With 25 error lines, 20 are printed and this one tells of the other 5.
  if (more) err << "... and " << more << " lines more\n";
}

}  // namespace

// Returns 2 when the command line cannot be followed, 1 when a valid request fails and 0 on
// success; a commentary import returns the adder's own status. Checks that need no module come
// before the export, so that a mistyped option is told without waiting for it.
int ImportCommand(const std::vector<std::string>& args, const ImportBuilders& builders, std::ostream& out,
                  std::ostream& err) {
  std::string module, device, as, compression, reportPath, forBible;
  bool list = false, wordIndex = false, noNotes = false, deviceGiven = false, nameGiven = false, booksGiven = false,
       documentIdGiven = false, taggedGiven = false, strongsGiven = false;
  std::vector<std::string> passOn;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (arg == "--list") {
      list = true;
    } else if (arg == "--word-index") {
      wordIndex = true;
    } else if (arg == "--no-notes") {
      noNotes = true;
    } else if (arg == "--no-labels") {
      // This option takes no value and has to be named here: the branch below would take the
      // argument after it as its value.
      passOn.push_back(arg);
    } else if (arg.compare(0, 2, "--") == 0) {
      if (i + 1 >= args.size()) return Problem(err, "option " + arg + " needs a value");
      const std::string& value = args[++i];
      // deviceGiven is kept apart from the text, so that an empty value given on the command line
      // is not mistaken for a missing option.
      if (arg == "--device") device = value, deviceGiven = true;
      else if (arg == "--as") as = value;
      else if (arg == "--compression") compression = value;
      else if (arg == "--report") reportPath = value;
      else if (arg == "--for") forBible = value;
      else {
        // Options not known here go to the builder unchecked, each with its value. The flags
        // remember which of them the caller gave, because each one turns off a default or a second
        // try further down: "--books 1-39" is passed on and also stops the retry with "1-66". They
        // are set with |= so that a later option does not clear them.
        nameGiven |= arg == "--name";
        booksGiven |= arg == "--books";
        documentIdGiven |= arg == "--document-id";
        taggedGiven |= arg == "--tagged";
        strongsGiven |= arg == "--tagged" && value == "strongs";
        passOn.push_back(arg);
        passOn.push_back(value);
      }
    } else if (module.empty()) {
      module = arg;
    } else {
      return Problem(err, "import takes one MODULE (\"" + module + "\" and \"" + arg + "\" were given)");
    }
  }
  if (list) return module.empty() ? List(out, err) : Problem(err, "import --list takes no MODULE");
  if (module.empty()) return Problem(err, "import needs a MODULE (vellicor-db import --list shows them)");
  if (!compression.empty() && compression != "zlib" && compression != "palmdoc") {
    return Problem(err, "--compression is zlib or palmdoc");
  }
  if (wordIndex && !compression.empty()) {
    return Problem(err, "--compression does not apply to a --word-index Bible (its words are numbered)");
  }
  // "KJV.pdb" becomes "KJV", as the ending is added again when the path is made. The name ".pdb"
  // alone is too short to be cut and is then refused for its leading dot.
  if (as.size() > 4 && as.compare(as.size() - 4, 4, ".pdb") == 0) as.resize(as.size() - 4);
  std::string error;
  if (!as.empty() && !CheckFileName(as, &error)) return Problem(err, error);
  if (forBible.size() > 4 && forBible.compare(forBible.size() - 4, 4, ".pdb") == 0) forBible.resize(forBible.size() - 4);
  if (!forBible.empty() && !CheckFileName(forBible, &error)) return Problem(err, error);
  if (!forBible.empty() && (wordIndex || !as.empty() || !compression.empty() || !reportPath.empty() ||
                            !passOn.empty())) {
    return Problem(err, "--for adds a commentary to a Bible and takes no other option but --device");
  }

  // The device's Bible folder, made when missing.
  bool isDefault = false;
  std::string root = ResolveDeviceRoot(deviceGiven ? device.c_str() : nullptr, &isDefault);
  // The folder functions below take no path and work on the root set here, so they have to run
  // between this call and ClearDeviceRoot. Their answers are kept in local variables because they
  // are needed afterwards.
  if (!SetDeviceRoot(root, &error, true)) return Fail(err, error);
  bool readOnly = DeviceRootReadOnly();
  std::string bibleFolder = BibleProjectFolder();
  // What stopped imports and writes left there goes first.
  if (!readOnly) RemoveStaleBibleFolderFiles();
  ClearDeviceRoot();
  if (readOnly) return Fail(err, "the device folder \"" + root + "\" cannot be written");

  // Checked before the module is read, so that a wrong Bible name is told at once and not after
  // the whole export.
  if (!forBible.empty() && !std::filesystem::is_regular_file(bibleFolder + "/" + forBible + ".pdb")) {
    return Fail(err, "there is no Bible " + forBible + ".pdb in " + bibleFolder + " to add a commentary to");
  }
  std::string text;
  SwordModuleInfo info;
  {
    // The bar lives in a block of its own, so its line is gone before any of the messages that
    // follow the export.
    ProgressBar bar("Reading " + module);
    if (!ExportSwordModule(module, &text, &info, &error, [&bar](long done, long total) { bar.Show(done, total); })) {
      // The bar is still in scope when Fail writes, so it has to be wiped by hand first.
      bar.Clear();
      return Fail(err, error);
    }
  }

  // Both halves are needed: a commentary without --for and --for with another kind of module each
  // get their own message, and only a commentary with a Bible goes on to the adder.
  if (info.kind == SwordModuleKind::kCommentary || !forBible.empty()) {
    if (info.kind != SwordModuleKind::kCommentary) {
      return Problem(err, "--for adds a commentary to a Bible; " + info.name + " is not a commentary");
    }
    if (forBible.empty()) {
      return Problem(err, info.name + " is a commentary: it is added to a Bible on the device (import " + info.name +
                              " --for NAME)");
    }
    // A Bible (or its notes) linked in from outside the device is read there,
    // never written through.
    std::error_code ec;
    // The closing "/" makes the prefix test stop at a folder boundary: with the root "/media/dev"
    // a target in "/media/dev2" does not match. weakly_canonical follows links and accepts a path
    // whose last part does not exist, so a notes file not yet made passes.
    std::string inside = std::filesystem::weakly_canonical(root, ec).string() + "/";
    for (const std::string& file : {forBible + ".pdb", forBible + "_Notes.pdb"}) {
      std::string target = std::filesystem::weakly_canonical(bibleFolder + "/" + file, ec).string();
      if (ec || target.compare(0, inside.size(), inside) != 0) {
        return Fail(err, file + " is a link to " + target + ", outside the device; it is not changed");
      }
    }
    return builders.commentary(bibleFolder + "/" + forBible + ".pdb", info.name, info.abbreviation, text, out, err);
  }
  bool bible = info.kind == SwordModuleKind::kBible;
  if (!bible && wordIndex) return Problem(err, "--word-index makes a Bible; " + info.name + " is a dictionary");
  if (!bible && compression == "palmdoc") return Problem(err, "a dictionary is compressed with zlib or not at all");
  if (as.empty()) {
    if (info.kind == SwordModuleKind::kGreekDictionary) as = "NasbGreekDict";
    else if (info.kind == SwordModuleKind::kHebrewDictionary) as = "NasbHebrewDict";
    else as = (wordIndex ? "Bible-" : "") + info.name;
    // The module's own name gets the same check as a name given with --as, since it becomes a file
    // name too.
    if (!CheckFileName(as, &error)) return Problem(err, error + "; choose one with --as NAME");
  }
  // The reader lists every file of its Bible folder as a Bible, except those
  // whose names hold "Daily", "Dict" or "Note".
  bool companionName = as.find("Dict") != std::string::npos || as.find("Daily") != std::string::npos ||
                       as.find("Note") != std::string::npos;
  // The name may be the module's own here, so a Bible can be turned down without --as having been
  // given; choosing another name with --as gets past this.
  if (bible && companionName) {
    return Problem(err, "--as " + as + ": the reader does not list a Bible whose name holds \"Daily\", \"Dict\" or "
                        "\"Note\"");
  }
  if (!bible && as.find("Dict") == std::string::npos) {
    return Problem(err, "--as " + as + ": a dictionary's name holds \"Dict\", or the reader would list it as a Bible");
  }
  std::string outPath = bibleFolder + "/" + as + ".pdb";

  // The first argument only names the source for the builder. The text itself is handed over
  // separately in build, and no file of that name is opened here.
  std::vector<std::string> buildArgs = {info.name, outPath};
  if (!compression.empty()) buildArgs.insert(buildArgs.end(), {"--compression", compression});
  if (!nameGiven) buildArgs.insert(buildArgs.end(), {"--name", info.abbreviation});
  // A plain or Strong's Bible keeps the module's footnotes and
  // cross-references: marks in its text and the notes in "NAME_Notes" beside
  // it, which the reader consults for a Bible of any name (a Strong's number
  // still opens its dictionary entry).
  std::string notesPath;
  // notesPath has a second use: left empty for a Bible, it tells the step after the build to
  // remove the notes file of an earlier import.
  if (bible && !wordIndex && (!taggedGiven || strongsGiven) && !noNotes) {
    notesPath = bibleFolder + "/" + as + "_Notes.pdb";
    buildArgs.insert(buildArgs.end(), {"--notes", notesPath});
  }
  if (!bible && !documentIdGiven) {
    buildArgs.insert(buildArgs.end(),
                     {"--document-id", info.kind == SwordModuleKind::kGreekDictionary ? "13" : "14"});
  }
  // The caller's options go last, behind the defaults. For --name and --document-id the flags
  // above have already kept the default out, so neither is given twice from here.
  buildArgs.insert(buildArgs.end(), passOn.begin(), passOn.end());

  // The builders print on the standard streams: their report and messages are
  // caught here.
  std::ostringstream report, messages;
  // Runs the builder once and leaves its report and messages in the two buffers. They are emptied
  // first, so after a second try they hold nothing of the first. The Bible builders print on
  // std::cout and std::cerr, which are pointed at the buffers meanwhile; the old ones have to be
  // put back before returning, since report and messages end with ImportCommand.
  auto build = [&](const std::vector<std::string>& a) {
    report.str("");
    messages.str("");
    std::streambuf* oldOut = std::cout.rdbuf(report.rdbuf());
    std::streambuf* oldErr = std::cerr.rdbuf(messages.rdbuf());
    int status = 0;
    if (!bible) status = BuildDictionaryFromText(a, text, report, messages);
    else status = (wordIndex ? builders.words : builders.text)(a, text);
    std::cout.rdbuf(oldOut);
    std::cerr.rdbuf(oldErr);
    return status;
  };
  // The bar writes through stdio, so its line reaches the terminal and does not end up in messages
  // while std::cerr is redirected.
  ProgressBar bar("");
  bar.Say("Building " + as + ".pdb from " + info.name + " ...");
  int status = build(buildArgs);
  if (status == 2) {  // an option the builder refuses: its first line says which
    bar.Clear();
    std::string why = messages.str();
    err << why.substr(0, why.find('\n')) << "\n";
    return Problem(err, "an option passed on to the builder was refused; nothing was written");
  }
  // The books after Revelation (the WEB's deuterocanonical books) may need
  // more chapter-index entries than the header has, or hold verses longer
  // than a record: when the whole module cannot be built, its 66 books are.
  std::string only66;
  // A word the word index cannot store is in the 66 books as well: no second try.
  if (status == 1 && bible && !booksGiven && messages.str().find("cannot be stored") == std::string::npos) {
    // The reason has to be copied now, because the second build empties messages.
    std::string why = messages.str();
    size_t at = why.find("error: ");
    // Takes the rest of the line after "error: ", which is 7 characters long. For "error: X too
    // long" with at = 0 the line ends at 17, and 17 - 0 - 7 = 10 characters are kept: "X too
    // long". Without a line end the count is huge and substr stops at the end of the text.
    why = at == std::string::npos ? "" : why.substr(at + 7, why.find('\n', at) - at - 7);
    std::vector<std::string> again = buildArgs;
    // booksGiven is false here, so this is the only --books in the list.
    again.insert(again.end(), {"--books", "1-66"});
    status = build(again);
    if (status == 0) only66 = "the books after Revelation were left out: the whole module could not be built (" + why + ")";
  }
  bar.Clear();
  if (status != 0) {
    // After a second try these are the messages of that try, for the 66 books alone.
    PrintErrors(messages.str(), err);
    return Fail(err, info.name + " could not be converted; nothing was written to " + outPath);
  }

  // A Bible built without its notes: notes of an earlier import of it would
  // belong to another text.
  if (bible && notesPath.empty() && !RemoveFileIfPresent(bibleFolder + "/" + as + "_Notes.pdb", &error)) {
    err << "vellicor-db: " << error << "\n";
  }
  // The order matters to ReportValue, which takes the first match: the lines about the module come
  // first, then the builder's report, then the lines added here, and last, after a blank line, the
  // builder's messages.
  std::string reportText = "module=" + info.name + "\n" + "description=" + info.description + "\n";
  if (bible) {
    std::string books;
    for (const std::string& b : info.booksWithoutText) books += (books.empty() ? "" : ", ") + b;
    reportText += "booksWithoutText=" + std::to_string(info.booksWithoutText.size()) +
                  (books.empty() ? "" : " (" + books + ")") + "\n";
  }
  reportText += report.str();
  // Strong's numbers of the module that an untagged text leaves out.
  int strongsLeftOut = 0;
  if (bible && !taggedGiven) {
    // Called for its count alone. A Bible built with --tagged skips this, and strongsLeftOut stays
    // 0, so the hint at the end is not printed.
    MarkStrongsNumbers(text, &strongsLeftOut);
    reportText += "strongsNumbersLeftOut=" + std::to_string(strongsLeftOut) + "\n";
  }
  if (!only66.empty()) reportText += "note=" + only66 + "\n";
  if (!messages.str().empty()) reportText += "\n" + messages.str();
  if (reportPath.empty()) {
    std::filesystem::path folder = std::filesystem::path(bibleFolder) / "Import reports";
    std::error_code ec;
    // A failure to make the folder is not looked at here; it is left to the writing of the report
    // to tell.
    std::filesystem::create_directories(folder, ec);
    reportPath = (folder / (as + ".txt")).string();
  }
  out << info.name << " (" << info.description << ") -> " << outPath << "\n";
  PrintSummary(reportText, out);
  if (!only66.empty()) out << "  " << only66 << "\n";
  // The builder may name no notes file or write "none"; the line is printed only when there is a
  // file to point to.
  if (std::string notesFile = ReportValue(reportText, "notesFile"); !notesFile.empty() && notesFile != "none") {
    out << "  notes: " << notesFile << "\n";
  }
  if (strongsLeftOut > 0) {
    // The advice depends on how the Bible was built: a word-index import has to be repeated
    // without --word-index, any other just with the added option.
    out << "  " << strongsLeftOut << " words of the module carry Strong's numbers; they were left out (import with "
        << (wordIndex ? "--tagged strongs, without --word-index," : "--tagged strongs") << " to keep them)\n";
  }
  // The database is in place and the summary printed by now, so a failure here loses only the
  // report file, yet the status is still 1.
  if (!WriteFileAtomically(reportPath, reportText, &error)) {
    err << "vellicor-db: the report could not be written: " << error << "\n";
    return 1;
  }
  out << "  report: " << reportPath << "\n";
  return 0;
}
