/*
 * Turns a keyed export or a line-per-verse text into a list of verses and a report. ImportImp
 * gathers the lines under each "$$$" key and hands them to ImportImpEntry, while ImportLines
 * treats each line by itself; both check the reference, the book name and the encoding before
 * AddVerse stores the result. A bad entry adds an error and is skipped, and reading goes on,
 * except when an export has text before its first key. The return value looks at the whole error
 * list, so errors already in the report also count.
 */
#include "tools/builder/source_import.h"

#include <QString>
#include <QStringDecoder>

#include "tools/builder/book_names.h"
#include "tools/builder/osis_text.h"

namespace {

// The lines of a text without their line ends ("\n" or "\r\n").
std::vector<std::string_view> SplitLines(std::string_view text) {
  // The lines are views into the caller's text, which must outlive them. A final line end adds no
  // empty line: "a\r\n\nb\n" gives "a", "" and "b".
  std::vector<std::string_view> lines;
  while (!text.empty()) {
    size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    lines.push_back(line);
    if (end == std::string_view::npos) break;
    text.remove_prefix(end + 1);
  }
  return lines;
}

bool ParseNumber(std::string_view s, int* value) {
  // Four digits at most keep the value within 9999, so the sum below cannot overflow.
  if (s.empty() || s.size() > 4) return false;
  int v = 0;
  for (char c : s) {
    if (c < '0' || c > '9') return false;
    v = v * 10 + (c - '0');
  }
  *value = v;
  return true;
}

// "Book Name 12:34" into book name, chapter and verse.
bool SplitReference(std::string_view ref, std::string_view* book, int* chapter, int* verse) {
  while (!ref.empty() && (ref.back() == ' ' || ref.back() == '\t')) ref.remove_suffix(1);
  // The last blank is the divider because book names may hold blanks themselves: "1 John 3:16"
  // splits into "1 John" and "3:16".
  size_t blank = ref.find_last_of(' ');
  if (blank == std::string_view::npos) return false;
  std::string_view numbers = ref.substr(blank + 1);
  size_t colon = numbers.find(':');
  if (colon == std::string_view::npos) return false;
  // Both parts must be digits throughout, so a range such as "1:3-5" is refused. The chapter may
  // already be written when the verse fails, so callers must not use it after false.
  if (!ParseNumber(numbers.substr(0, colon), chapter) || !ParseNumber(numbers.substr(colon + 1), verse)) {
    return false;
  }
  *book = ref.substr(0, blank);
  return true;
}

bool IsValidUtf8(std::string_view text) {
  QStringDecoder decoder(QStringDecoder::Utf8);
  // The decoder does its work only when its result is converted to a QString; without this
  // variable hasError() would have nothing to tell.
  QString ignored = decoder(QByteArrayView(text.data(), static_cast<qsizetype>(text.size())));
  return !decoder.hasError();
}

void AddVerse(SourceVerse verse, std::vector<SourceVerse>* verses, ImportReport* report) {
  // The label is read here, before the verse is moved into the list.
  if (verse.text.empty()) report->emptyRefs.push_back(verse.label);
  ++report->verses;
  verses->push_back(std::move(verse));
}

void ImportImpEntry(std::string_view key, std::string_view body, std::vector<SourceVerse>* verses,
                    ImportReport* report, bool keepNotes) {
  ++report->entries;
  std::string label(key);
  // "[ Module Heading ]", "[ Testament 1 Heading ]".
  if (!key.empty() && key.front() == '[') {
    // Counted as an entry and as a heading, but not as an error, although the key is no reference.
    ++report->headingEntries;
    return;
  }
  std::string_view bookName;
  SourceVerse verse;
  if (!SplitReference(key, &bookName, &verse.chapter, &verse.verse)) {
    report->errors.push_back(label + ": the key is not a reference");
    return;
  }
  verse.book = BookNumberFromName(bookName);
  if (verse.book == 0) {
    report->errors.push_back(label + ": unknown book name \"" + std::string(bookName) + "\"");
    return;
  }
  if (!IsValidUtf8(body)) {
    report->errors.push_back(label + ": the text is not UTF-8");
    return;
  }
  OsisConversion converted = ConvertOsisFragment(body, keepNotes);
  // The tallies below this return cover verses only; notes dropped from an introduction are not
  // counted.
  if (verse.chapter == 0 || verse.verse == 0) {
    // Book and chapter introductions and headings: not verses of the text.
    ++report->headingEntries;
    if (!converted.text.empty()) ++report->headingEntriesWithText;
    return;
  }
  verse.label = label;
  verse.text = std::move(converted.text);
  report->notesDropped += converted.notesDropped;
  // The conditional yields one of the two counters itself, so the increment lands in the report.
  for (const OsisNote& n : converted.notes) ++(n.crossReference ? report->crossReferencesKept : report->notesKept);
  verse.notes = std::move(converted.notes);
  report->headingsDropped += converted.headingsDropped;
  report->usfmCodes += converted.usfmCodes;
  report->blanksInserted += converted.blanksInserted;
  if (!converted.wellFormed) report->fallbackRefs.push_back(label);
  if (converted.nonScriptureDropped) report->nonScriptureRefs.push_back(label);
  if (converted.truncatedTag) {
    report->warnings.push_back(label + ": a tag without its closing \">\" ends the fragment; it was dropped");
  }
  AddVerse(std::move(verse), verses, report);
}

}  // namespace

SourceFormat GuessSourceFormat(std::string_view text) {
  // Only this local view loses the byte order mark; the importers get the text afresh and strip it
  // again.
  if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
  return text.substr(0, 3) == "$$$" ? SourceFormat::kImp : SourceFormat::kLines;
}

bool ImportImp(std::string_view text, std::vector<SourceVerse>* verses, ImportReport* report, bool keepNotes) {
  if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
  std::string_view key;
  std::string body;
  bool inEntry = false;
  for (std::string_view line : SplitLines(text)) {
    if (line.substr(0, 3) == "$$$") {
      // An entry is complete only when the next key appears, so the previous one is imported
      // before key and body are reused.
      if (inEntry) ImportImpEntry(key, body, verses, report, keepNotes);
      key = line.substr(3);
      body.clear();
      inEntry = true;
    } else if (inEntry) {
      // Lines are joined with "\n"; blank lines right after the key vanish because the body is
      // still empty.
      if (!body.empty()) body.push_back('\n');
      body += line;
    } else if (!line.empty()) {
      report->errors.push_back("the export does not begin with a \"$$$\" key");
      return false;
    }
  }
  // No key follows the last entry, so it is imported here.
  if (inEntry) ImportImpEntry(key, body, verses, report, keepNotes);
  return report->errors.empty();
}

bool ImportLines(std::string_view text, std::vector<SourceVerse>* verses, ImportReport* report) {
  if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
  int lineNumber = 0;
  for (std::string_view line : SplitLines(text)) {
    // Blank and comment lines count too, so the number in a message matches the line in the
    // source.
    ++lineNumber;
    std::string_view trimmed = line;
    while (!trimmed.empty() && (trimmed.front() == ' ' || trimmed.front() == '\t')) trimmed.remove_prefix(1);
    if (trimmed.empty() || trimmed.front() == '#') continue;
    ++report->entries;
    std::string where = "line " + std::to_string(lineNumber);
    // Only the first tab divides; later ones belong to the text and become blanks in simplified().
    size_t tab = line.find('\t');
    if (tab == std::string_view::npos) {
      report->errors.push_back(where + ": no tab between the reference and the text");
      continue;
    }
    std::string_view bookName;
    SourceVerse verse;
    if (!SplitReference(line.substr(0, tab), &bookName, &verse.chapter, &verse.verse) || verse.chapter == 0 ||
        verse.verse == 0) {
      // Chapter 0 or verse 0 is an error here, whereas ImportImpEntry skips such entries as
      // headings.
      report->errors.push_back(where + ": \"" + std::string(line.substr(0, tab)) + "\" is not a reference");
      continue;
    }
    verse.book = BookNumberFromName(bookName);
    verse.label = std::string(line.substr(0, tab));
    if (verse.book == 0) {
      report->errors.push_back(where + ": unknown book name \"" + std::string(bookName) + "\"");
      continue;
    }
    std::string_view body = line.substr(tab + 1);
    if (!IsValidUtf8(body)) {
      report->errors.push_back(verse.label + ": the text is not UTF-8");
      continue;
    }
    verse.text = QString::fromUtf8(body.data(), static_cast<qsizetype>(body.size())).simplified().toStdString();
    AddVerse(std::move(verse), verses, report);
  }
  return report->errors.empty();
}
