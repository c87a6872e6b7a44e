// vellicor-db's commands but show and search (tools/bible_commands.cpp), built
// as the module the program loads for them: builds Bible text databases from
// public-domain sources, prints a database's header fields, looks words up,
// for scripts, tests and benchmarks.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "platform/codepage.h"
#include "platform/device.h"
#include "platform/files.h"
#include "platform/msgbox.h"
#include "reader/lang/morphology.h"
#include "reader/app/core_reset.h"
#include "reader/app/reader_state.h"
#include "reader/app/text_utils.h"
#include "reader/db/companion.h"
#include "reader/db/discovery.h"
#include "reader/db/text_db.h"
#include "reader/db/verse_window.h"
#include "reader/db/word_index_window.h"
#include "reader/nav/target.h"
#include "reader/nav/verse_list.h"
#include "reader/res/resource_ids.h"
#include "reader/res/strings.h"
#include "reader/search/search_db.h"
#include "reader/search/search_engine.h"
#include "tools/builder/book_names.h"
#include "tools/builder/companion_tool.h"
#include "tools/builder/companion_writer.h"
#include "tools/builder/import_tool.h"
#include "tools/builder/pdb_inspect.h"
#include "tools/builder/source_import.h"
#include "tools/builder/tagged_text_writer.h"
#include "tools/builder/text_db_writer.h"
#include "tools/builder/tool_files.h"
#include "tools/builder/word_index_writer.h"
#include "tools/bible_commands.h"
#include "tools/commentary_tool.h"
#include "tools/script_tool.h"

namespace {

const char kUsage[] =
    "usage:\n"
    "  vellicor-db build-text SOURCE OUT.pdb [--compression palmdoc|zlib] [--version 8|9|10]\n"
    "      [--document-id N] [--record-size 32-16379] [--charmap FROM=TO,...] [--format imp|lines]\n"
    "      [--name NAME] [--books FIRST-LAST] [--copyright TEXT] [--empty-verse TEXT]\n"
    "      [--tagged strongs|greek|hebrew]  (Strong's tags DocumentId 12, Greek parse tags 16, Hebrew 22)\n"
    "      An empty source verse is written as \"\xE2\x80\x94\" (or the --empty-verse TEXT); \"<\" and \">\" of an\n"
    "      untagged source as \"\xE2\x80\xB9\" and \"\xE2\x80\xBA\". Both are counted in the report.\n"
    "      [--notes NOTES.pdb]  the notes of an imp source are kept: marks in the text, which the reader\n"
    "      shows as \"*\" and opens in its lower panel, and the notes in NOTES.pdb (name it OUT_Notes.pdb).\n"
    "  vellicor-db lookup COMPANION.pdb KEY [--at REFERENCE]\n"
    "  vellicor-db build-words SOURCE OUT.pdb [--no-labels] [--document-id N] [--record-size N]\n"
    "      [--format imp|lines] [--name NAME] [--books FIRST-LAST] [--empty-verse TEXT]\n"
    "  vellicor-db info FILE.pdb\n"
    "      The container and header fields; for a Bible also each companion the reader consults for it\n"
    "      (\"companion=NasbGreekDict dictionary present\", \"... missing (looked for PATH)\"), or \"companion=none\";\n"
    "      a Bible of no known name its own notes (\"companion=NAME_Notes notes present\").\n"
    "  vellicor-db morph TAG                     (a Greek parse tag, e.g. \"V-3SPAI,lego\")\n"
    "  vellicor-db show FILE.pdb REFERENCE [--strongs] [--tags]\n"
    "  vellicor-db search FILE.pdb \"TEXT\" [--mode N] [--range A-B]\n"
    "      Searches as the find page does (mode 0 Exact Match, 1 Exact Ignore Case, 2 Exact Ignoring\n"
    "      Punctuation, 3 All Words in Any Order, 4 Any Words; books A-B, default 1-66): one line a hit,\n"
    "      the reference, a tab and the verse (a word-index Bible: the results list), then \"found N\".\n"
    "  vellicor-db bookmarks FILE.bbkmk [--add REFERENCE]\n"
    "      Lists a bookmark file as the bookmarks page does, then \"N bookmarks\"; --add appends the\n"
    "      reference (creating the file) and writes it as the page's Save File does, under the file's\n"
    "      lock: adds made at the same time are all kept.\n";

int Usage(const std::string& problem) {
  if (!problem.empty()) std::cerr << "vellicor-db: " << problem << "\n";
  std::cerr << kUsage << kCompanionToolUsage << kScriptToolUsage << kImportToolUsage;
  return 2;
}

// "FROM=TO,...": FROM one character (UTF-8) or a byte number, TO a code 14-30.
bool ParseCharMap(const std::string& text, std::vector<CharMapPair>* map, std::string* error) {
  size_t start = 0;
  while (start <= text.size()) {
    size_t comma = text.find(',', start + 1);
    std::string item = text.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
    size_t eq = item.rfind('=');
    int code = 0, from = 0;
    if (eq == std::string::npos || eq == 0 || !ParseInt(item.substr(eq + 1), &code)) {
      *error = "bad character map entry \"" + item + "\"";
      return false;
    }
    std::string fromText = item.substr(0, eq);
    bool lossless = true;
    std::string cp = Utf8ToCp1252(fromText, &lossless);
    if (cp.size() == 1 && lossless && !(fromText.size() > 1 && ParseInt(fromText, &from))) {
      from = static_cast<uint8_t>(cp[0]);
    } else if (!ParseInt(fromText, &from) || from < 0 || from > 255) {
      *error = "bad character map entry \"" + item + "\": FROM is one character or a byte number";
      return false;
    }
    if (code < 0 || code > 255) {
      *error = "bad character map code in \"" + item + "\"";
      return false;
    }
    map->push_back({static_cast<uint8_t>(from), static_cast<uint8_t>(code)});
    if (comma == std::string::npos) break;
    start = comma + 1;
  }
  return true;
}

std::string JoinList(const std::vector<std::string>& items) {
  std::string out;
  for (const auto& s : items) {
    if (!out.empty()) out += ", ";
    out += s;
  }
  return out;
}

std::string CountAndList(const std::vector<std::string>& items) {
  return std::to_string(items.size()) + (items.empty() ? "" : " (" + JoinList(items) + ")");
}

void PrintEach(const char* prefix, const std::vector<std::string>& lines) {
  for (const auto& line : lines) std::cerr << prefix << line << "\n";
}

// The options build-text and build-words share: where the verses come from,
// which books are kept, and the database's name and DocumentId.
struct SourceOptions {
  std::string format, name;
  std::string emptyVerseText = "\xE2\x80\x94";  // an em dash: the verse stays visible
  std::string books;  // as given; empty when --books was not given
  int firstBook = 1, lastBook = 84;
  int documentId = -1;  // -1: not given
};

// Takes `opt` if it is one of the shared options: true when it was (with
// *problem set if its value is bad), false when the command must look at it.
bool TakeSourceOption(const std::string& opt, const std::string& value, SourceOptions* o, std::string* problem) {
  int n = 0;
  if (opt == "--document-id") {
    if (!ParseInt(value, &n) || n < 0 || n > 0xFFFF) *problem = "--document-id is 0-65535";
    else o->documentId = n;
  } else if (opt == "--format") {
    if (value != "imp" && value != "lines") *problem = "--format is imp or lines";
    else o->format = value;
  } else if (opt == "--name") {
    o->name = value;
  } else if (opt == "--empty-verse") {
    if (value.find_first_not_of(" \t") == std::string::npos) *problem = "--empty-verse needs a visible TEXT";
    else o->emptyVerseText = value;
  } else if (opt == "--books") {
    size_t dash = value.find('-');
    if (dash == std::string::npos || !ParseInt(value.substr(0, dash), &o->firstBook) ||
        !ParseInt(value.substr(dash + 1), &o->lastBook) || o->firstBook < 1 || o->lastBook > 84 ||
        o->firstBook > o->lastBook) {
      *problem = "--books is FIRST-LAST, book numbers 1-84";
    } else {
      o->books = value;
    }
  } else {
    return false;
  }
  return true;
}

// A source's verses, the import's report and the format it was read in.
struct ImportedSource {
  std::vector<SourceVerse> verses;
  ImportReport report;
  SourceFormat kind = SourceFormat::kImp;
};

// Reads and imports SOURCE in the given (or guessed) format, printing the
// import's warnings; false, after printing why, when it cannot. With
// `markStrongs`, Strong's numbers of an imp export are marked first. Given
// `given`, those are the source's bytes and `source` only names it.
bool ImportSource(const std::string& source, const std::string& format, bool markStrongs, ImportedSource* in,
                  const std::string* given = nullptr, bool keepNotes = false) {
  std::string bytes;
  if (given) {
    bytes = *given;
  } else if (!ReadWholeFile(source, &bytes)) {
    std::cerr << "vellicor-db: cannot read " << source << "\n";
    return false;
  }
  in->kind = format == "imp"     ? SourceFormat::kImp
             : format == "lines" ? SourceFormat::kLines
                                 : GuessSourceFormat(bytes);
  int strongsMarked = 0;
  if (markStrongs && in->kind == SourceFormat::kImp) bytes = MarkStrongsNumbers(bytes, &strongsMarked);
  bool imported = in->kind == SourceFormat::kImp ? ImportImp(bytes, &in->verses, &in->report, keepNotes)
                                                 : ImportLines(bytes, &in->verses, &in->report);
  PrintEach("warning: ", in->report.warnings);
  if (!imported) {
    PrintEach("error: ", in->report.errors);
    std::cerr << "vellicor-db: " << source << " could not be imported (" << in->report.errors.size() << " errors)\n";
  }
  return imported;
}

// The verses of the chosen books, an empty one given the placeholder text
// ("—" or --empty-verse), so that every verse has something to show; each
// one is named in a warning and in the report.
struct KeptVerses {
  std::vector<SourceVerse> verses;
  std::vector<std::string> emptyRefs;
  std::vector<std::string> warnings;
  std::vector<std::string> leftOutBooks;
  int leftOut = 0;
};

KeptVerses KeepBooks(std::vector<SourceVerse> verses, const SourceOptions& o) {
  KeptVerses kept;
  for (auto& v : verses) {
    if (v.book >= o.firstBook && v.book <= o.lastBook) {
      if (v.text.empty()) {
        kept.emptyRefs.push_back(v.label);
        kept.warnings.push_back(v.label + ": empty in the source; written as \"" + o.emptyVerseText + "\"");
        v.text = o.emptyVerseText;
      }
      kept.verses.push_back(std::move(v));
      continue;
    }
    ++kept.leftOut;
    std::string book = BookEnglishName(v.book);
    if (kept.leftOutBooks.empty() || kept.leftOutBooks.back() != book) kept.leftOutBooks.push_back(book);
  }
  return kept;
}

// The database's name (--name, else the output file's stem) and dates.
void NamePdb(const std::string& name, const std::string& outPath, PdbInfo* pdb) {
  bool lossless = true;
  pdb->name = Utf8ToCp1252(name.empty() ? std::filesystem::path(outPath).stem().string() : name, &lossless);
  pdb->creationTime = pdb->modificationTime = PalmTimeNow();
}

// A text whose tags are note marks reads its notes as the NLT does.
constexpr int kNotesBibleDocumentId = 12;

struct NotesKept {
  int notes = 0;
  int crossReferences = 0;
  int leftOut = 0;  // past the 255 a verse can number
  int transliterated = 0;     // notes with Greek or Hebrew words
  int charactersDropped = 0;  // characters the code page lacks
};

// The kept notes of the verses as a notes database, keyed
// "book.chapter.verse.number" as the marks number them; *pdb stays empty
// when there are none.
bool BuildVerseNotes(const std::vector<SourceVerse>& verses, const std::string& notesPath, std::string* pdb,
                     NotesKept* kept, std::vector<std::string>* errors) {
  std::vector<NoteSource> notes;
  for (const SourceVerse& v : verses) {
    int number = 0;
    for (const OsisNote& n : v.notes) {
      if (++number > kMaxNotesInVerse) {
        ++kept->leftOut;
        continue;
      }
      ++(n.crossReference ? kept->crossReferences : kept->notes);
      // Greek and Hebrew words are written in the letters the reader's Greek
      // and Hebrew texts use; what the code page still lacks is left out.
      bool transliterated = false;
      std::string guarded = NoteTextForCodePage(n.text, &transliterated, &kept->charactersDropped);
      kept->transliterated += transliterated;
      notes.push_back({std::to_string(v.book) + "." + std::to_string(v.chapter) + "." + std::to_string(v.verse) +
                           "." + std::to_string(number),
                       guarded, v.label});
    }
  }
  if (notes.empty()) return true;
  NotesOptions options;
  NamePdb("", notesPath, &options.pdb);
  CompanionResult result;
  if (!BuildNotesDatabase(std::move(notes), options, pdb, &result)) {
    *errors = result.errors;
    pdb->clear();
    return false;
  }
  return true;
}

int BuildText(int argc, char** argv, const std::string* sourceBytes = nullptr) {
  if (argc < 4) return Usage("build-text needs SOURCE and OUT.pdb");
  std::string source = argv[2], outPath = argv[3];
  TextDbOptions options;
  SourceOptions so;
  bool tagged = false;
  TaggedKind taggedKind = TaggedKind::kStrongs;
  std::string notesPath;
  for (int i = 4; i < argc; ++i) {
    std::string opt = argv[i];
    if (i + 1 >= argc) return Usage("option " + opt + " needs a value");
    std::string value = argv[++i];
    int n = 0;
    std::string error;
    if (TakeSourceOption(opt, value, &so, &error)) {
      if (!error.empty()) return Usage(error);
    } else if (opt == "--compression") {
      if (value == "palmdoc") options.compression = TextCompression::kPalmDoc;
      else if (value == "zlib") options.compression = TextCompression::kZlib;
      else return Usage("--compression is palmdoc or zlib");
    } else if (opt == "--version") {
      if (!ParseInt(value, &n) || n < 8 || n > 10) return Usage("--version is 8, 9 or 10");
      options.dbVersion = n;
    } else if (opt == "--tagged") {
      if (value == "strongs") taggedKind = TaggedKind::kStrongs;
      else if (value == "greek") taggedKind = TaggedKind::kGreek;
      else if (value == "hebrew") taggedKind = TaggedKind::kHebrew;
      else return Usage("--tagged is strongs, greek or hebrew");
      tagged = true;
    } else if (opt == "--record-size") {
      if (!ParseInt(value, &n) || n < 32 || n > kMaxRecordTextSize) {
        return Usage("--record-size is 32-16379: the reader keeps 16379 bytes of a record's text");
      }
      options.recordTextSize = n;
    } else if (opt == "--charmap") {
      if (!ParseCharMap(value, &options.charMap, &error)) return Usage(error);
    } else if (opt == "--copyright") {
      options.copyright = value;
    } else if (opt == "--notes") {
      notesPath = value;
    } else {
      return Usage("unknown option " + opt);
    }
  }
  if (so.documentId >= 0) options.documentId = so.documentId;
  options.tagged = tagged;
  if (!notesPath.empty() && tagged && taggedKind != TaggedKind::kStrongs) {
    return Usage("--notes goes with a plain or a Strong's text: a Greek or Hebrew text's tags are parse tags");
  }
  if (tagged && so.emptyVerseText.find_first_of("<>") != std::string::npos) {
    return Usage("--empty-verse of a tagged text may not hold \"<\" or \">\": they would be read as a tag");
  }

  ImportedSource in;
  if (!ImportSource(source, so.format, tagged, &in, sourceBytes, !notesPath.empty())) return 1;
  std::vector<SourceVerse>& verses = in.verses;
  const ImportReport& report = in.report;
  TaggedReport taggedReport;
  if (tagged) {
    std::vector<std::string> errors, warnings;
    bool ok = FinishTaggedVerses(&verses, taggedKind, &errors, &warnings, &taggedReport);
    PrintEach("warning: ", warnings);
    if (!ok) {
      PrintEach("error: ", errors);
      std::cerr << "vellicor-db: " << source << ": tags not valid (" << errors.size() << " errors)\n";
      return 1;
    }
    if (so.documentId < 0) options.documentId = DefaultDocumentId(taggedKind);
  }

  KeptVerses kept = KeepBooks(std::move(verses), so);
  PrintEach("warning: ", kept.warnings);
  NamePdb(so.name, outPath, &options.pdb);

  // Kept notes: the text carries their marks (note tags, read as a notes
  // Bible reads them) and the notes go into their own database.
  std::string notesPdb;
  NotesKept notesKept;
  if (!notesPath.empty()) {
    std::vector<std::string> errors;
    if (!BuildVerseNotes(kept.verses, notesPath, &notesPdb, &notesKept, &errors)) {
      PrintEach("error: ", errors);
      std::cerr << "vellicor-db: " << outPath << " was not written\n";
      return 1;
    }
    options.noteMarks = true;
    if (notesKept.notes + notesKept.crossReferences > 0 && so.documentId < 0) options.documentId = kNotesBibleDocumentId;
  }

  std::string pdb;
  BuildResult result;
  bool built = BuildTextDatabase(std::move(kept.verses), options, &pdb, &result);
  PrintEach("warning: ", result.warnings);
  if (!built) {
    PrintEach("error: ", result.errors);
    std::cerr << "vellicor-db: " << outPath << " was not written\n";
    return 1;
  }
  std::string error;
  if (!notesPath.empty()) {
    // No notes: a notes file of an earlier build would lend its notes to
    // this text, so it goes.
    bool written = notesPdb.empty() ? RemoveFileIfPresent(notesPath, &error)
                                    : WriteFileAtomically(notesPath, notesPdb, &error);
    if (!written) {
      std::cerr << "vellicor-db: " << error << "\n";
      return 1;
    }
  }
  if (!WriteFileAtomically(outPath, pdb, &error)) {
    std::cerr << "vellicor-db: " << error << "\n";
    return 1;
  }

  std::cout << "source=" << source << "\n"
            << "format=" << (in.kind == SourceFormat::kImp ? "imp" : "lines") << "\n"
            << "entries=" << report.entries << "\n"
            << "versesRead=" << report.verses << "\n"
            << "versesWritten=" << result.verses << "\n"
            << "emptyVerses=" << CountAndList(kept.emptyRefs) << "\n"
            << "emptyVerseText=" << so.emptyVerseText << "\n"
            << "headingEntriesSkipped=" << report.headingEntries << " (with text: " << report.headingEntriesWithText
            << ")\n"
            << "notesDropped=" << report.notesDropped + notesKept.leftOut << "\n"
            << "headingsDropped=" << report.headingsDropped << "\n"
            << "usfmCodesRemoved=" << report.usfmCodes << "\n"
            << "blanksInserted=" << report.blanksInserted << "\n"
            << "malformedFragments=" << CountAndList(report.fallbackRefs) << "\n"
            << "nonScriptureTextDropped=" << CountAndList(report.nonScriptureRefs) << "\n"
            << "repairWarnings=" << report.warnings.size() << "\n"
            << "charactersReplaced=" << result.replacedCharacters << "\n";
  if (!notesPath.empty()) {
    std::cout << "notesKept=" << notesKept.notes << "\n"
              << "crossReferencesKept=" << notesKept.crossReferences << "\n"
              << "notesTransliterated=" << notesKept.transliterated << "\n"
              << "noteCharactersDropped=" << notesKept.charactersDropped << "\n"
              << "notesFile=" << (notesPdb.empty() ? "none" : notesPath) << "\n";
  }
  if (!tagged) std::cout << "angleBracketsReplaced=" << result.angleBrackets << "\n";
  if (tagged) {
    std::cout << "tags=" << taggedReport.tags << "\n"
              << "versesTransliterated=" << taggedReport.transliterated << "\n";
  }
  if (!so.books.empty()) {
    std::cout << "versesLeftOut=" << kept.leftOut
              << (kept.leftOutBooks.empty() ? "" : " (" + JoinList(kept.leftOutBooks) + ")") << "\n";
  }
  std::cout << "chapters=" << result.chapters << "\n"
            << "textBytes=" << result.textBytes << "\n"
            << "textRecords=" << result.textRecords << "\n"
            << "indexEntries=" << result.indexEntries << "\n"
            << "fileSize=" << pdb.size() << "\n";
  return 0;
}

// A word-index Bible (compression 5) from the same sources as build-text.
int BuildWords(int argc, char** argv, const std::string* sourceBytes = nullptr) {
  if (argc < 4) return Usage("build-words needs SOURCE and OUT.pdb");
  std::string source = argv[2], outPath = argv[3];
  WordIndexOptions options;
  SourceOptions so;
  for (int i = 4; i < argc; ++i) {
    std::string opt = argv[i];
    if (opt == "--no-labels") {
      options.noVerseLabels = true;
      continue;
    }
    if (i + 1 >= argc) return Usage("option " + opt + " needs a value");
    std::string value = argv[++i];
    int n = 0;
    std::string error;
    if (TakeSourceOption(opt, value, &so, &error)) {
      if (!error.empty()) return Usage(error);
    } else if (opt == "--record-size") {
      if (!ParseInt(value, &n) || n < 1024 || n > 65000) return Usage("--record-size is 1024-65000");
      options.recordLimit = static_cast<size_t>(n);
    } else {
      return Usage("unknown option " + opt);
    }
  }
  if (so.documentId >= 0) options.documentId = so.documentId;
  ImportedSource in;
  if (!ImportSource(source, so.format, false, &in, sourceBytes)) return 1;
  KeptVerses kept = KeepBooks(std::move(in.verses), so);
  PrintEach("warning: ", kept.warnings);
  NamePdb(so.name, outPath, &options.pdb);

  std::string pdb;
  WordIndexResult result;
  bool built = BuildWordIndexDatabase(std::move(kept.verses), options, &pdb, &result);
  PrintEach("warning: ", result.warnings);
  std::string error;
  if (!built || !WriteFileAtomically(outPath, pdb, &error)) {
    PrintEach("error: ", result.errors);
    if (!error.empty()) std::cerr << "vellicor-db: " << error << "\n";
    std::cerr << "vellicor-db: " << outPath << " was not written\n";
    return 1;
  }
  auto first = [](const std::vector<std::string>& refs) {
    std::vector<std::string> some(refs.begin(), refs.begin() + std::min<size_t>(refs.size(), 5));
    return std::to_string(refs.size()) + (some.empty() ? "" : " (" + JoinList(some) + (refs.size() > 5 ? ", ..." : "") + ")");
  };
  std::cout << "source=" << source << "\n"
            << "versesWritten=" << result.verses << "\n"
            << "emptyVerses=" << CountAndList(kept.emptyRefs) << "\n"
            << "emptyVerseText=" << so.emptyVerseText << "\n"
            << "books=" << result.books << "\n"
            << "words=" << result.words << "\n"
            << "tokens=" << result.tokens << "\n"
            << "digrams=" << result.digrams << "\n"
            << "dictionaries=" << result.dictionaries << "\n"
            << "dictionaryBytes=" << result.dictionaryBytes << "\n"
            << "tokenBytes=" << result.tokenBytes << "\n"
            << "textRecords=" << result.textRecords << "\n"
            << "charactersReplaced=" << result.replacedCharacters << "\n"
            << "angleBracketsReplaced=" << result.angleBrackets << "\n"
            << "versesWithOtherSpacing=" << first(result.otherSpacing) << "\n"
            << "versesNotExact=" << first(result.notExact) << "\n"
            << "fileSize=" << pdb.size() << "\n";
  return 0;
}

std::string InfoValue(const InfoLines& lines, const std::string& name) {
  for (const auto& [key, value] : lines) {
    if (key == name) return value;
  }
  return "";
}

// The file of `folder` whose name is `name` ignoring case, as the device
// matches it; "" when there is none.
std::string FileIgnoringCase(const std::string& folder, const std::string& name) {
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(folder.empty() ? "." : folder, ec)) {
    std::string found = entry.path().filename().string();
    if (SameNameIgnoringCase(found, name)) return entry.path().string();
  }
  return "";
}

// Whether a companion the reader would consult is there and is a database it
// searches: "present", "missing (looked for PATH)" or why it is not read.
std::string CompanionStatus(const std::string& folder, const char* name, int kind) {
  std::string file = std::string(name) + ".pdb";
  std::string path = FileIgnoringCase(folder, file);
  if (path.empty()) return "missing (looked for " + (folder.empty() ? file : folder + "/" + file) + ")";
  // Record 0's DocumentId: the record list's first offset, then 20 bytes there.
  std::ifstream in(path, std::ios::binary);
  unsigned char head[86] = {}, record0[20] = {};
  in.read(reinterpret_cast<char*>(head), sizeof head);
  bool readable = in.gcount() == sizeof head && ((head[76] << 8) | head[77]) > 0;
  if (readable) {
    uint32_t offset = (uint32_t(head[78]) << 24) | (uint32_t(head[79]) << 16) | (uint32_t(head[80]) << 8) | head[81];
    in.seekg(offset);
    in.read(reinterpret_cast<char*>(record0), sizeof record0);
    readable = in.gcount() == sizeof record0;
  }
  if (!readable) return "present but not readable as a database (" + path + ")";
  int id = (record0[18] << 8) | record0[19];
  bool fits = kind == 2 ? id == 41 : id >= 13 && id <= 19 && id != 16;
  if (!fits) {
    return "present but not searched: DocumentId " + std::to_string(id) +
           (kind == 2 ? " (notes carry 41)" : " (a dictionary carries 13-15 or 17-19)");
  }
  return "present";
}

// The companions the reader consults for a Bible it lists, by the reader's
// own choice (its name, DocumentId and books), each with its state.
void PrintCompanions(const std::string& path, const InfoLines& lines) {
  std::string documentIdText = InfoValue(lines, "documentId");
  if (documentIdText.empty()) return;
  std::string fileName = std::filesystem::path(path).filename().string();
  if (fileName.find("Daily") != std::string::npos || fileName.find("Dict") != std::string::npos ||
      fileName.find("Note") != std::string::npos) {
    return;  // a companion itself: the reader does not list it as a Bible
  }
  ResetAllCoreState();
  CopyTextMax(currentBiblePath, Utf8ToCp1252(fileName).c_str(), sizeof currentBiblePath - 1);
  int firstBook = std::atoi(InfoValue(lines, "firstBook").c_str());
  int lastBook = std::atoi(InfoValue(lines, "lastBook").c_str());
  if (firstBook < 1 || firstBook > 84) firstBook = 1;
  if (lastBook < firstBook || lastBook > 84) lastBook = 84;
  std::string folder = std::filesystem::path(path).parent_path().string();
  int bibleDocumentId = std::atoi(documentIdText.c_str());
  // Its own notes, "NAME_Notes": named whether present or not, except that
  // a Strong's-tagged Bible without them reads the dictionaries.
  std::string notes = NotesCompanionName(fileName.c_str());
  bool notesPresent = !FileIgnoringCase(folder, notes + ".pdb").empty();
  if (!notesPresent && bibleDocumentId == 12) notes.clear();
  CompanionUse uses[84];
  int count = ListCompanions(CurrentBibleShortName(), bibleDocumentId, firstBook, lastBook, uses, 84, notes.c_str());
  if (count == 0) std::cout << "companion=none\n";
  for (int i = 0; i < count; ++i) {
    std::cout << "companion=" << uses[i].name << " " << (uses[i].kind == 2 ? "notes" : "dictionary") << " "
              << CompanionStatus(folder, uses[i].name, uses[i].kind) << "\n";
  }
  // A Strong's-tagged Bible with its own notes opens a word's number in the
  // dictionaries it would read without them.
  std::string bytes;
  if (notesPresent && bibleDocumentId == 12 && count > 0 && uses[0].kind == 2 && notes == uses[0].name &&
      ReadWholeFile(path, &bytes) && BibleHoldsStrongsNumbers(bytes)) {
    CompanionUse numbers[84];
    int more = ListCompanions(CurrentBibleShortName(), bibleDocumentId, firstBook, lastBook, numbers, 84, "");
    for (int i = 0; i < more; ++i) {
      if (numbers[i].kind != 1) continue;
      std::cout << "companion=" << numbers[i].name << " dictionary "
                << CompanionStatus(folder, numbers[i].name, numbers[i].kind) << " (for the Strong's numbers)\n";
    }
  }
}

int Info(int argc, char** argv) {
  if (argc != 3) return Usage("info needs FILE.pdb");
  InfoLines lines;
  std::string error;
  bool ok = DescribeDatabaseFile(argv[2], &lines, &error);
  for (const auto& [name, value] : lines) std::cout << name << "=" << value << "\n";
  if (!ok) {
    std::cerr << "vellicor-db: " << argv[2] << ": " << error << "\n";
    return 1;
  }
  PrintCompanions(argv[2], lines);
  return 0;
}

// Looks KEY up in a companion database through the reader's own lookup and
// prints companionText (and the entry's title line). With --at, a bare note
// number is taken for a note of that verse.
int Lookup(int argc, char** argv) {
  if (argc < 4) return Usage("lookup needs COMPANION.pdb and KEY");
  std::string at;
  for (int i = 4; i < argc; ++i) {
    if (std::strcmp(argv[i], "--at") == 0 && i + 1 < argc) at = argv[++i];
    else return Usage(std::string("unknown option ") + argv[i]);
  }
  bool pathOk = true, keyOk = true, atOk = true;
  std::string path = Utf8ToCp1252(argv[2], &pathOk);
  std::string key = Utf8ToCp1252(argv[3], &keyOk);
  std::string reference = Utf8ToCp1252(at, &atOk);
  if (!pathOk || !keyOk || !atOk) {
    std::cerr << "vellicor-db: the path, the key and the reference must be Windows-1252 text\n";
    return 1;
  }
  ClearDeviceRoot();
  ResetAllCoreState();
  if (!reference.empty()) {
    VerseRef ref;
    if (!ParseReference(reference.c_str(), ref)) return 1;
    VerseSlot& slot = verseWindow.slots[0];
    slot.book = ref.book;
    slot.chapter = ref.chapter;
    slot.verse = ref.verse;
    tappedTagSlot = 0;
    companionKind = 2;
  }
  bool found = LookupCompanion(path.c_str(), key.c_str());
  std::cout << Cp1252ToUtf8(companionText) << "\n";
  if (entryTitle[0]) std::cout << "entryTitle=" << Cp1252ToUtf8(entryTitle) << "\n";
  return found ? 0 : 1;
}

// The bookmarks page's messages, as it shows them.
int BookmarkFileMessage(int id) {
  MessageBox(LoadString(id), LoadString(IDS_APP_TITLE), MB_OK | MB_ICONSTOP);
  return 1;
}

// Lists a bookmark file the way the bookmarks page lists it; with --add, first
// appends a reference and writes the file back (a new file when there is none).
int Bookmarks(int argc, char** argv) {
  if (argc != 3 && !(argc == 5 && std::strcmp(argv[3], "--add") == 0)) {
    return Usage(argc >= 4 ? std::string("bookmarks takes FILE.bbkmk and --add REFERENCE only")
                           : std::string("bookmarks needs FILE.bbkmk"));
  }
  // Host paths, not device paths; messages on standard error.
  ClearDeviceRoot();
  ResetAllCoreState();
  SetMessageBoxHook(nullptr);
  const char* path = argv[2];
  bool adding = argc == 5;
  VerseRef ref(1, 1, 1);
  if (adding) {
    bool refOk = true;
    std::string reference = Utf8ToCp1252(argv[4], &refOk);
    if (!refOk || !ParseReference(reference.c_str(), ref)) {
      std::cerr << "vellicor-db: \"" << argv[4] << "\" is not a reference the reader can go to\n";
      return 1;
    }
  }
  // An add reads, changes and writes the file under its lock, so that adds
  // made at the same time by other programs are all kept.
  std::optional<DeviceFileLock> lock;
  if (adding) {
    lock.emplace(path);
    if (!lock->Held()) return BookmarkFileMessage(35006);
  }
  CVerseList list;
  std::error_code error;
  bool exists = std::filesystem::exists(std::filesystem::path(path), error);
  if ((!adding || exists) && !list.LoadFromFile(path)) return BookmarkFileMessage(35005);
  if (adding) {
    list.Add(ref);
    if (!list.SaveToFile(path)) return BookmarkFileMessage(35006);
  }
  for (int i = 0; i < list.GetCount(); ++i) {
    std::string text;
    FormatReferenceString(*list.GetAt(i), text);
    std::cout << Cp1252ToUtf8(text) << "\n";
  }
  std::cout << list.GetCount() << " bookmarks\n";
  return 0;
}

std::vector<std::string> ArgsAfterCommand(int argc, char** argv) { return std::vector<std::string>(argv + 2, argv + argc); }

// build-text and build-words run on a source already in memory (import).
int BuildFrom(int (*build)(int, char**, const std::string*), const std::vector<std::string>& args,
              const std::string& source) {
  std::vector<std::string> all = {"vellicor-db", "build"};
  all.insert(all.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (std::string& a : all) argv.push_back(a.data());
  argv.push_back(nullptr);
  return build(static_cast<int>(all.size()), argv.data(), &source);
}
int BuildTextFrom(const std::vector<std::string>& args, const std::string& source) {
  return BuildFrom(BuildText, args, source);
}
int BuildWordsFrom(const std::vector<std::string>& args, const std::string& source) {
  return BuildFrom(BuildWords, args, source);
}

}  // namespace

// The two description lines of a Greek parse tag ("V-3SPAI,lego"), as the
// lexicon panel shows them, at its width of 45 characters.
int Morph(int argc, char** argv) {
  if (argc < 3) return Usage("morph needs a TAG");
  std::string tag = Utf8ToCp1252(argv[2]);
  std::cout << Cp1252ToUtf8(MorphDescriptionLine1Text(tag.c_str(), 45)) << "\n"
            << Cp1252ToUtf8(MorphDescriptionLine2Text(tag.c_str(), 45)) << "\n";
  return 0;
}

// vellicor-db runs show and search itself and every other command here, in
// the module it loads for them (tools/vellicor_db_front.cpp).
extern "C" __attribute__((visibility("default"))) int VellicorDbMain(int argc, char** argv) {
  if (argc < 2) return Usage("");
  std::string command = argv[1];
  if (command == "build-text") return BuildText(argc, argv);
  if (command == "build-words") return BuildWords(argc, argv);
  if (command == "info") return Info(argc, argv);
  if (command == "show") return ShowCommand(argc, argv, Usage);
  if (command == "search") return SearchCommand(argc, argv, Usage);
  if (command == "lookup") return Lookup(argc, argv);
  if (command == "morph") return Morph(argc, argv);
  if (command == "bookmarks") return Bookmarks(argc, argv);
  if (command == "build-notes") return BuildNotesCommand(ArgsAfterCommand(argc, argv), std::cout, std::cerr);
  if (command == "build-dict") return BuildDictionaryCommand(ArgsAfterCommand(argc, argv), std::cout, std::cerr);
  if (command == "import") {
    return ImportCommand(ArgsAfterCommand(argc, argv), {BuildTextFrom, BuildWordsFrom, AddCommentaryToBible}, std::cout, std::cerr);
  }
  if (command == "build-daily") return BuildDailyCommand(ArgsAfterCommand(argc, argv), std::cout, std::cerr);
  if (command == "script") return ScriptCheckCommand(argc, argv);
  if (command == "plan") return PlanCommand(argc, argv);
  if (command == "--help" || command == "-h" || command == "help") {
    std::cout << kUsage << kCompanionToolUsage << kScriptToolUsage << kImportToolUsage;
    return 0;
  }
  return Usage("unknown command " + command);
}
