// vellicor-db show and search: a window of verses and a search, run through
// the reader's own code. They need nothing of the builders, so that the
// program runs them without loading the libraries the builders use.
#include "tools/bible_commands.h"

#include <cstdlib>
#include <cstring>
#include <iostream>
#include <string>

#include "platform/codepage.h"
#include "platform/device.h"
#include "platform/msgbox.h"
#include "reader/app/core_reset.h"
#include "reader/app/reader_state.h"
#include "reader/app/text_utils.h"
#include "reader/db/text_db.h"
#include "reader/db/verse_window.h"
#include "reader/db/word_index_window.h"
#include "reader/nav/target.h"
#include "reader/res/resource_ids.h"
#include "reader/res/strings.h"
#include "reader/search/search_db.h"
#include "reader/search/search_engine.h"
#include "tools/builder/pdb_inspect.h"

bool ParseInt(const std::string& text, int* value) {
  if (text.empty()) return false;
  char* end = nullptr;
  long v = std::strtol(text.c_str(), &end, 0);
  if (*end != '\0' || v < -1000000 || v > 1000000) return false;
  *value = static_cast<int>(v);
  return true;
}

namespace {

// Why show gave up: the reader's own messages (printed as they came, one line
// "CAPTION | TEXT" each), then one line naming the file and what is wrong.
// Message boxes as one line each on standard error, "CAPTION | TEXT",
// counted in *boxes and answered with their first button.
void PrintBoxesOnStderr(int* boxes) {
  SetMessageBoxHook([boxes](const std::wstring& text, const std::wstring& caption, unsigned type) {
    ++*boxes;
    auto oneLine = [](const std::wstring& w) {
      std::string s = WideToUtf8(w);
      for (char& c : s) {
        if (c == '\r' || c == '\n') c = ' ';
      }
      return s;
    };
    std::cerr << oneLine(caption) << " | " << oneLine(text) << "\n";
    return FirstButton(type);
  });
}

// Why show or search (the command's name) gave up on file.
int Refuse(const char* command, const std::string& file, const std::string& subject, const std::string& what,
           int boxes) {
  std::string problem = TextDatabaseProblem(file);
  std::cerr << "vellicor-db: " << file << ": cannot " << command << " " << subject << ": "
            << (!problem.empty() ? problem : boxes > 0 ? what + " (see the message above)" : what) << "\n";
  return 1;
}

// show and search: the file (argv[2]) and the reference or search text
// (argv[3]) in the reader's code page, the core reset to work on host paths,
// not device paths, and message boxes printed on standard error. False, after
// saying so, when either is not Windows-1252 text.
bool PrepareBibleCommand(char** argv, const char* what, std::string* path, std::string* second, int* boxes) {
  bool pathOk = true, secondOk = true;
  *path = Utf8ToCp1252(argv[2], &pathOk);
  *second = Utf8ToCp1252(argv[3], &secondOk);
  if (!pathOk || !secondOk) {
    std::cerr << "vellicor-db: the path and " << what << " must be Windows-1252 text\n";
    return false;
  }
  ClearDeviceRoot();
  ResetAllCoreState();
  PrintBoxesOnStderr(boxes);
  return true;
}

}  // namespace

int ShowCommand(int argc, char** argv, UsageFunction usage) {
  if (argc < 4) return usage("show needs FILE.pdb and REFERENCE");
  bool strongs = false, tags = false;
  for (int i = 4; i < argc; ++i) {
    if (std::strcmp(argv[i], "--strongs") == 0) strongs = true;
    else if (std::strcmp(argv[i], "--tags") == 0) tags = true;
    else return usage(std::string("unknown option ") + argv[i]);
  }
  std::string path, reference;
  int boxes = 0;
  if (!PrepareBibleCommand(argv, "the reference", &path, &reference, &boxes)) return 1;
  readerState.ShowStrongs = strongs ? 1 : 0;
  readerState.ShowTags = tags ? 1 : 0;
  if (OpenBible(path.c_str(), "bible", 0, 0) != 0) {
    return Refuse("show", argv[2], argv[3], "the reader cannot open it as a Bible", boxes);
  }
  if (!SetTargetFromText(reference.c_str())) {
    std::cerr << "vellicor-db: " << argv[2] << ": \"" << argv[3] << "\" is not a reference the reader can go to\n";
    return 1;
  }
  if (!GoToTarget() || readerState.ChapterText[0] == '\0') {
    return Refuse("show", argv[2], argv[3], "the reader found no text there", boxes);
  }
  std::string text = Cp1252ToUtf8(readerState.ChapterText);
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;
    out.push_back(text[i]);
  }
  std::cout << out;
  if (!out.empty() && out.back() != '\n') std::cout << "\n";
  return 0;
}

// Searches a Bible as the find page does. A line-format Bible: Find, then
// Find Next until one finds nothing, comes back to or before the last hit
// (wrapped round), or lands after the range; a hit prints its reference, a
// tab and the top line. A word-index Bible prints the results list.
int SearchCommand(int argc, char** argv, UsageFunction usage) {
  if (argc < 4) return usage("search needs FILE.pdb and TEXT");
  int mode = 0, first = 1, last = 66;
  for (int i = 4; i < argc; ++i) {
    std::string opt = argv[i];
    if (i + 1 >= argc) return usage("option " + opt + " needs a value");
    std::string value = argv[++i];
    if (opt == "--mode") {
      if (!ParseInt(value, &mode) || mode < 0 || mode > 4) return usage("--mode is 0-4");
    } else if (opt == "--range") {
      size_t dash = value.find('-', 1);
      if (dash == std::string::npos || !ParseInt(value.substr(0, dash), &first) ||
          !ParseInt(value.substr(dash + 1), &last)) {
        return usage("--range is FIRST-LAST (book numbers)");
      }
    } else {
      return usage("unknown option " + opt);
    }
  }
  std::string path, text;
  int boxes = 0;
  if (!PrepareBibleCommand(argv, "the search text", &path, &text, &boxes)) return 1;
  if (OpenBible(path.c_str(), "bible", 0, 0) != 0) {
    return Refuse("search", argv[2], std::string("for ") + argv[3], "the reader cannot open it as a Bible", boxes);
  }
  ReaderState& s = readerState;
  CopyTextMax(s.FindText, text.c_str(), sizeof s.FindText - 1);
  s.FindMode = mode;
  s.SearchFirstBook = first;
  s.SearchLastBook = last;
  SearchRange(&first, &last);
  s.SearchFirstBook = first;
  s.SearchLastBook = last;

  int found = 0;
  if (WordIndexBibleOpen()) {
    SearchDbRun(currentDbName, SearchDbAction::ListResults, nullptr, nullptr, 0);
    // The list goes out in one write.
    std::string out;
    for (const std::string& line : SearchResultLines()) {
      out += Cp1252ToUtf8(line.c_str());
      out += '\n';
    }
    found = static_cast<int>(SearchResultLines().size());
    out += "found " + std::to_string(found) + "\n";
    std::cout << out;
    return 0;
  }

  // Only the hits' lines are printed: the window's text is composed once, at
  // the end.
  WindowTextDeferral deferral;
  s.InSearchFind = 1;
  FindOutcome outcome = Find();
  if (outcome == FindOutcome::WentToReference) {
    VerseRefText ref(s.CurrBook, s.CurrChapter, s.CurrVerse);
    std::cout << "goto " << FormatReferenceCompact(ref, 2) << "\n";
  }
  bool report = s.InSearchFind != 0;
  VerseRef previous;
  while (outcome == FindOutcome::Started) {
    if (!FindNext()) {
      if (report) MessageBox(LoadString(IDS_TEXT_NOT_FOUND), LoadString(IDS_APP_TITLE), MB_OK | MB_ICONSTOP);
      break;
    }
    report = false;
    const VerseSlot& top = verseWindow.slots[0];
    VerseRef hit(top.book, top.chapter, top.verse);
    if (hit.book > last || (found > 0 && hit <= previous)) break;
    std::string line = top.text;
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
    VerseRefText ref(hit.book, hit.chapter, hit.verse);
    std::cout << FormatReferenceCompact(ref, 2) << "\t" << Cp1252ToUtf8(line.c_str()) << "\n";
    previous = hit;
    ++found;
    // The view shows the hit: its place is the shown reference.
    s.ShownBook = hit.book;
    s.ShownChapter = hit.chapter;
    s.ShownVerse = hit.verse;
  }
  std::cout << "found " << found << "\n";
  return 0;
}
