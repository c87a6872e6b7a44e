// Companion lookups. Record 0 of a companion names its kind (DocumentId), the
#include "reader/app/reading_context.h"
// compression of its text records and, for notes, an id table or, for
// dictionaries, a record table; the text records hold entries tagged
// RefId="key">. Every table is read only as far as record 0 really goes, and
// every record text is held in companionText, which always stays terminated.
#include "reader/db/companion.h"

#include <cstdio>
#include <cstring>

#include "platform/device.h"
#include "platform/files.h"
#include "reader/app/reader_state.h"
#include "reader/app/text_utils.h"
#include "reader/db/discovery.h"
#include "reader/db/pdb_file.h"
#include "reader/db/text_db.h"
#include "reader/db/verse_window.h"
#include "reader/refs/verse_ref.h"

char companionText[kCompanionTextSize];
char entryTitle[kEntryTitleSize];
int companionKind;
bool dictionaryMode;
bool copyrightMode;
bool keepLineBreaks;
bool showCompanionLine = true;
char companionName[64];
bool strongsBesideNotes;
int tappedTagSlot;

namespace {

// Two bytes less than companionText holds, so that the zeros set before inflating still end a text
// that fills the room.
constexpr size_t kInflateRoom = 16380;
constexpr int kNotesDocumentId = 41;
constexpr int kStrongsTaggedDocumentId = 12;
constexpr int kFirstNotesRecord = 5;
constexpr int kFixedDictionaryRecord = 7;  // DB version 10
constexpr int kRecordTableEntries = 164;
constexpr size_t kTableOffset = 28;
constexpr size_t kTitleScanLimit = 3000;
constexpr size_t kNoteTitleLength = 63;
constexpr size_t kPathSize = 300;
constexpr size_t kKeySize = 120;
constexpr size_t kNotesNameSize = 64;  // as companionName
constexpr const char* kDefaultDbDir = "\\My Documents\\bible";

struct NetPart {
  int firstBook;
  const char* file;
};

// Must stay sorted by first book: NetBiblePart takes the last row not above the book, so book 20
// gets the part that begins at 19. A book below 1 gets the first part.
constexpr NetPart kNetParts[] = {
    {1, "NetBibleNote01_Gen_Exo"},  {3, "NetBibleNote02_Lev_Deu"},  {6, "NetBibleNote03_Jos_2Sa"},
    {11, "NetBibleNote04_1Ki_2Ch"}, {15, "NetBibleNote05_Ezr_Job"}, {19, "NetBibleNote06_Psa_Son"},
    {23, "NetBibleNote07_Isa_Lam"}, {26, "NetBibleNote08_Eze_Mal"}, {40, "NetBibleNote09_Mat_Mar"},
    {42, "NetBibleNote10_Luk_Joh"}, {44, "NetBibleNote11_Act_2Co"}, {48, "NetBibleNote12_Gal_Rev"},
};

// The lookup in progress: the companion's record 0 is copied whole, since its
// tables may run past the 768 bytes of the container's header copy.
struct Lookup {
  char path[kPathSize];
  char key[kKeySize];
  int dbVersion;
  int compression;
  int documentId;
  int recordCount;
};

uint8_t header[kMaxRecordSize];
size_t headerLength;
char builtPath[kPathSize];
char work[kCompanionTextSize];

// After kMissing a search can go on to another record; kBadCompression ends it, with the error
// text already in companionText.
enum class RecordRead { kOk, kMissing, kBadCompression };

const char* NetBiblePart(int book) {
  const char* file = kNetParts[0].file;
  for (const NetPart& part : kNetParts) {
    if (part.firstBook <= book) file = part.file;
  }
  return file;
}

// Numbers of record 0; zero past its end (a short record 0 reads as zeros).
uint32_t HeaderBytes(size_t offset, size_t width, bool bigEndian) {
  if (offset > headerLength || width > headerLength - offset) return 0;
  uint32_t v = 0;
  for (size_t i = 0; i < width; ++i) {
    uint32_t byte = header[offset + (bigEndian ? i : width - 1 - i)];
    v = (v << 8) | byte;
  }
  return v;
}

// The table loops ask this first, because HeaderBytes gives 0 past the end, which would pass for a
// real entry.
bool HeaderHas(size_t offset, size_t width) { return offset <= headerLength && width <= headerLength - offset; }

// The copy takes the capacity less one and the appends take it whole, as the two helpers count the
// terminator differently. Neither argument may lie in companionText, which is overwritten first.
void SetError(const char* head, const char* path) {
  CopyTextMax(companionText, head, kCompanionTextSize - 1);
  AppendTextMax(companionText, "\n (e0012) ", kCompanionTextSize);
  AppendTextMax(companionText, path, kCompanionTextSize);
  AppendTextMax(companionText, "   ", kCompanionTextSize);
}

// Reads text record r into companionText: inflated (compression 4) or copied
// up to its zero byte (compression 0). A record that cannot be read leaves
// companionText empty.
RecordRead ReadCompanionRecord(const Lookup& l, int r) {
  companionText[0] = 0;
  size_t length = 0;
  const uint8_t* raw = ReadPdbRecord(l.path, false, r, &length);
  if (!raw) return RecordRead::kMissing;
  if (l.compression == 4) {
    std::memset(companionText, 0, sizeof companionText);
    InflateRecord(raw, length, companionText, kInflateRoom);  // a bad stream leaves "de-comp error"
    // Reported even when inflating failed: the tag is then not found, and the search goes on as
    // after any miss.
    return RecordRead::kOk;
  }
  if (l.compression == 0) {
    size_t n = length < kCompanionTextSize - 1 ? length : kCompanionTextSize - 1;
    size_t i = 0;
    for (; i < n && raw[i]; ++i) companionText[i] = static_cast<char>(raw[i]);
    companionText[i] = 0;
    return RecordRead::kOk;
  }
  SetError("Cannot read this database version (E1002)", l.path);
  return RecordRead::kBadCompression;
}

// The closing quote and bracket belong to the tag, so a search for 25 does not stop at 250.
void MakeTag(const char* key, char* tag, size_t capacity) { std::snprintf(tag, capacity, "RefId=\"%s\">", key); }

VerseRef TappedVerse() {
  if (tappedTagSlot >= 0 && tappedTagSlot < kWindowSlots) {
    const VerseSlot& s = verseWindow.slots[tappedTagSlot];
    return VerseRef(s.book, s.chapter, s.verse);
  }
  return VerseRef(readerState.ShownBook, readerState.ShownChapter, readerState.ShownVerse);
}

void FormatVerse(VerseRef verse, char* out, size_t capacity) { FormatReference(verse, true, out, capacity); }

// entryTitle := text[0, length), at most 64 characters, without trailing blanks.
void SetTitle(const char* text, size_t length) {
  if (length > kEntryTitleSize - 1) length = kEntryTitleSize - 1;
  std::memcpy(entryTitle, text, length);
  entryTitle[length] = 0;
  TrimRight(entryTitle);
}

// Turns the key into a 32-bit id, finds the first table entry not below it and searches that
// record's text for the tag. The id only picks the record; the tag, built from the key's text,
// picks the entry. The result is put together in work because the text found still lies in
// companionText.
bool NotesSearch(const Lookup& l) {
  const char* key = l.key;
  char tagKey[kKeySize + 40];
  uint32_t id;
  VerseRef verse;
  if (std::strchr(key, '.')) {
    // The key names its verse itself.
    id = NoteIdFromText(key);
    CopyTextMax(tagKey, key, sizeof tagKey - 1);
    verse = VerseRef(static_cast<int>(id >> 24), static_cast<int>((id >> 16) & 0xFF), static_cast<int>((id >> 8) & 0xFF));
  } else if (companionKind == 2) {
    // A bare number counts within its verse: key 7 at book 1, chapter 1, verse 3 becomes id
    // 16843527 (bytes 1, 1, 3, 7) and tag key 1.1.3.7.
    verse = TappedVerse();
    char number[kKeySize];
    CopyTextMax(number, key, sizeof number - 1);
    id = ((uint32_t{verse.book} * 256 + verse.chapter) * 256 + verse.verse) * 256 +
         static_cast<uint32_t>(FirstNumber(number));
    std::snprintf(tagKey, sizeof tagKey, "%d.%d.%d.%s", verse.book, verse.chapter, verse.verse, key);
  } else {
    id = NoteIdFromText(key);
    CopyTextMax(tagKey, key, sizeof tagKey - 1);
    verse = TappedVerse();
  }
  char tag[sizeof tagKey + 16];
  MakeTag(tagKey, tag, sizeof tag);
  char verseText[48];
  FormatVerse(verse, verseText, sizeof verseText);

  // The id table: entry k holds the last id of record 5 + k.
  uint32_t entries = HeaderBytes(26, 2, true);
  int record = -1;
  // Stops where record 0 ends, even if the count at offset 26 claims more entries. The ids must
  // ascend, since the first one not below id decides: with last ids 100, 200 and 300, id 150 leads
  // to record 6.
  for (uint32_t k = 0; k < entries && HeaderHas(kTableOffset + 4 * k, 4); ++k) {
    if (HeaderBytes(kTableOffset + 4 * k, 4, true) >= id) {
      record = kFirstNotesRecord + static_cast<int>(k);
      break;
    }
  }

  char* found = nullptr;
  if (record >= 0) {
    RecordRead read = ReadCompanionRecord(l, record);
    if (read == RecordRead::kBadCompression) return false;
    if (read == RecordRead::kOk) found = std::strstr(companionText, tag);
    // One more try, in the next record. Reading it replaces companionText, which is safe only
    // because nothing was found in the earlier text.
    if (!found && record < l.recordCount) {
      read = ReadCompanionRecord(l, record + 1);
      if (read == RecordRead::kBadCompression) return false;
      if (read == RecordRead::kOk) found = std::strstr(companionText, tag);
    }
  }
  if (!found) {
    std::snprintf(companionText, kCompanionTextSize, " Cannot find %s ref %s  %s", verseText, key, l.path);
    return false;
  }

  const char* text = found + std::strlen(tag);
  // The title is the entry's second line: what follows the first line feed, up to the next break
  // or 63 bytes.
  if (companionKind == 1) {
    const char* lineFeed = std::strchr(text, '\n');
    if (lineFeed) {
      const char* line = lineFeed + 1;
      size_t n = std::strcspn(line, "\r\n");
      SetTitle(line, n < kNoteTitleLength ? n : kNoteTitleLength);
    }
  }
  const char* end = std::strstr(text, "</");
  size_t length = end ? static_cast<size_t>(end - text) : std::strlen(text);

  size_t out = 0;
  work[0] = 0;
  // The result reads "key   text (verse) " in dictionary mode and "text (verse note key) "
  // otherwise.
  if (dictionaryMode) {
    AppendTextMax(work, key, sizeof work);
    AppendTextMax(work, "   ", sizeof work);
    out = std::strlen(work);
  }
  for (size_t i = 0; i < length && out + 1 < sizeof work; ++i) {
    char c = text[i];
    work[out++] = (c == '\n' && !keepLineBreaks) ? ' ' : c;
  }
  work[out] = 0;
  AppendTextMax(work, " (", sizeof work);
  AppendTextMax(work, verseText, sizeof work);
  if (dictionaryMode) {
    AppendTextMax(work, ") ", sizeof work);
  } else {
    AppendTextMax(work, " note ", sizeof work);
    AppendTextMax(work, key, sizeof work);
    AppendTextMax(work, ") ", sizeof work);
  }
  CopyTextMax(companionText, work, kCompanionTextSize - 1);
  return true;
}

// The record to try first: the last record whose first number is not above
// n, by the record table (entries 1-163, least significant byte first); 1
// when the table runs out, also where record 0 ends before it.
int DictionaryRecord(const Lookup& l, int n) {
  if (l.dbVersion == 10) return kFixedDictionaryRecord;
  int k = 1;
  for (; k < kRecordTableEntries; ++k) {
    size_t at = kTableOffset + 2 * static_cast<size_t>(k);
    if (!HeaderHas(at, 2)) return 1;
    if (static_cast<int>(HeaderBytes(at, 2, false)) > n) break;
  }
  if (k == kRecordTableEntries) return 1;
  // With first numbers 1, 40 and 90 in entries 1 to 3, n = 50 stops at k = 3 and gives record 2.
  // Stopping at k = 1 would give 0, which is the header, so 1 is the least.
  return k - 1 < 1 ? 1 : k - 1;
}

// Estimates the record from the key's number, then searches it and its neighbours for the exact
// tag. On success companionText is cut down in place to the one entry, and entryTitle is taken
// from it.
bool DictionarySearch(const Lookup& l) {
  char number[kKeySize];
  CopyTextMax(number, l.key, sizeof number - 1);
  int n = FirstNumber(number);
  int r = DictionaryRecord(l, n);
  char tag[kKeySize + 16];
  MakeTag(l.key, tag, sizeof tag);

  // Nearest records come first: r = 7 in a long file gives 7, 6, 8, 5, 9. The lower bounds keep
  // record 0, which holds no entries, out of the list.
  int tries[5];
  int count = 0;
  tries[count++] = r;
  if (r > 1) tries[count++] = r - 1;
  if (r < l.recordCount) tries[count++] = r + 1;
  if (r > 2) tries[count++] = r - 2;
  if (r < l.recordCount) tries[count++] = r + 2;

  char* found = nullptr;
  for (int i = 0; i < count && !found; ++i) {
    RecordRead read = ReadCompanionRecord(l, tries[i]);
    if (read == RecordRead::kBadCompression) return false;
    if (read == RecordRead::kOk) found = std::strstr(companionText, tag);
  }
  if (!found) {
    char head[kKeySize + 40];
    std::snprintf(head, sizeof head, "     Cannot find reference -- %s", l.key);
    SetError(head, l.path);
    return false;
  }

  // The closing mark becomes two blanks; the result starts with the key.
  char* keyStart = found + std::strlen("RefId=\"");
  size_t keyLength = std::strlen(l.key);
  // For key 25 the text now starts with 25 and two blanks. Both overwritten bytes are sure to
  // exist, because the tag that matched ends with them.
  keyStart[keyLength] = ' ';
  keyStart[keyLength + 1] = ' ';
  std::memmove(companionText, keyStart, std::strlen(keyStart) + 1);
  size_t length = std::strlen(companionText);
  if (char* end = std::strstr(companionText + (length > 9 ? 9 : length), "</Record>")) *end = 0;

  entryTitle[0] = 0;
  int lineFeeds = 0;
  size_t titleStart = 0;
  // A line break followed by a digit ends the text; other breaks become blanks. The title, the
  // line between the first and second line feed, is taken before that test, so it is kept even
  // when a digit follows it. Breaks beyond 3000 bytes stay as they are.
  for (size_t i = 0; i < kTitleScanLimit && companionText[i]; ++i) {
    char c = companionText[i];
    if (c != '\n' && c != '\r') continue;
    if (c == '\n') {
      ++lineFeeds;
      if (lineFeeds == 1) titleStart = i + 1;
      if (lineFeeds == 2) SetTitle(companionText + titleStart, i - titleStart);
    }
    if (IsDigit(companionText[i + 1])) {
      companionText[i] = 0;
      break;
    }
    companionText[i] = ' ';
  }
  return true;
}

// Inflates record 1 without consulting the compression field, then closes the gap over the first
// five-byte mark; the text before and after it stays.
bool CopyrightRecord(const Lookup& l) {
  size_t length = 0;
  const uint8_t* raw = ReadPdbRecord(l.path, false, 1, &length);
  if (!raw) return false;
  std::memset(companionText, 0, sizeof companionText);
  bool ok = InflateRecord(raw, length, companionText, kInflateRoom);
  if (char* mark = std::strstr(companionText, "<(c)>")) std::memmove(mark, mark + 5, std::strlen(mark + 5) + 1);
  return ok;
}

bool IsDictionaryId(int id) { return id >= 13 && id <= 19 && id != 16; }

}  // namespace

// The first name rule that matches wins, and case counts. The name returned may be the caller's
// notesCompanion itself rather than a copy, so the choice must not outlive that buffer.
CompanionChoice ChooseCompanion(const char* shortName, int bibleDocumentId, int book, const char* notesCompanion) {
  CompanionChoice c{"", 0, false, false, false};
  const char* name = shortName ? shortName : "";
  auto dictionaries = [&c, book] {
    c.name = book < 40 ? "NasbHebrewDict" : "NasbGreekDict";
    c.kind = 1;
    c.dictionaryMode = true;
  };
  if (std::strstr(name, "Nasb")) {
    dictionaries();
    // Such a Bible ends up with no file to open, though kind 1 and dictionary mode stay set.
    // Having taken this branch, it does not reach the rules for notes and tagged texts below.
    if (!std::strstr(name, "NasbLex")) c.name = "";
  } else if (std::strstr(name, "KjvLex")) {
    dictionaries();
  } else if (std::strstr(name, "NLT")) {
    c.name = "NLT_Notes";
    c.kind = 2;
  } else if (std::strstr(name, "NAB")) {
    c.name = book >= 40 && book <= 66 ? "NAB_Notes_nt" : "NAB_Notes_ot";
    c.kind = 2;
    c.catholicOrder = true;
  } else if (std::strstr(name, "GRAMCORD")) {
    c.hidesCompanionLine = true;
  } else if (std::strstr(name, "NetBible")) {
    c.name = NetBiblePart(book);
    c.kind = 2;
  } else if (notesCompanion && notesCompanion[0]) {
    // Any other Bible with notes of its own beside it.
    c.name = notesCompanion;
    c.kind = 2;
  } else if (bibleDocumentId == kStrongsTaggedDocumentId) {
    // A Strong's-tagged Bible of any other name reads the dictionaries as
    // "KjvLex" does.
    dictionaries();
  }
  return c;
}

const char* NotesCompanionName(const char* biblePath) {
  static char name[kNotesNameSize];
  const char* path = biblePath ? biblePath : "";
  const char* start = path;
  for (const char* p = path; *p; ++p) {
    if (*p == '\\' || *p == '/') start = p + 1;
  }
  size_t n = std::strlen(start);
  if (n >= 4 && std::strcmp(start + n - 4, ".pdb") == 0) n -= 4;
  // At most 57 bytes, since the suffix and its terminator take 7 of the 64.
  if (n > kNotesNameSize - 7) n = kNotesNameSize - 7;
  std::memcpy(name, start, n);
  std::memcpy(name + n, "_Notes", 7);
  return name;
}

// Asks ChooseCompanion for each book and keeps the names not seen yet: "NasbLex" over books 1 to
// 66 gives the Hebrew dictionary, then the Greek. Once out is full, further names are dropped. One
// of the names may be notesCompanion itself, which must then live as long as out is used.
int ListCompanions(const char* shortName, int bibleDocumentId, int firstBook, int lastBook, CompanionUse* out,
                   int capacity, const char* notesCompanion) {
  int count = 0;
  for (int book = firstBook; book <= lastBook; ++book) {
    CompanionChoice c = ChooseCompanion(shortName, bibleDocumentId, book, notesCompanion);
    if (!c.name[0]) continue;
    bool known = false;
    for (int i = 0; i < count; ++i) known = known || std::strcmp(out[i].name, c.name) == 0;
    if (known || count >= capacity) continue;
    out[count++] = {c.name, c.kind};
  }
  return count;
}

// The choice depends on the shown book, so it is worked out anew at each call, with or without a
// key. When a lookup fails, the returned companionText holds the error.
const char* SetUpCompanion(const char* key, bool numberTag) {
  companionKind = 0;
  dictionaryMode = false;
  catholicOrder = false;
  companionName[0] = 0;
  strongsBesideNotes = false;

  char notes[kNotesNameSize];
  // Copied out of the function's static buffer. choice.name may point at this local array, which
  // is why companionName takes a copy in turn.
  CopyTextMax(notes, NotesCompanionName(currentBiblePath), sizeof notes - 1);
  if (!DeviceFileExists(BuildDbPath(notes))) notes[0] = 0;
  CompanionChoice choice = ChooseCompanion(CurrentBibleShortName(), documentId, readerState.ShownBook, notes);
  CopyTextMax(companionName, choice.name, sizeof companionName - 1);
  companionKind = choice.kind;
  dictionaryMode = choice.dictionaryMode;
  catholicOrder = choice.catholicOrder;
  if (choice.hidesCompanionLine) showCompanionLine = false;
  strongsBesideNotes = notes[0] && std::strcmp(choice.name, notes) == 0 && documentId == kStrongsTaggedDocumentId;
  if (!key) return nullptr;
  if (strongsBesideNotes && numberTag) {
    // A number of a Strong's text with notes: its dictionary entry, looked
    // up as "KjvLex" looks it up; the notes stay the companion.
    CompanionChoice strongs = ChooseCompanion("KjvLex", documentId, readerState.ShownBook);
    char keyCopy[kKeySize];
    CopyTextMax(keyCopy, key, sizeof keyCopy - 1);
    CopyTextMax(companionName, strongs.name, sizeof companionName - 1);
    companionKind = strongs.kind;
    dictionaryMode = strongs.dictionaryMode;
    LookupCompanion(BuildDbPath(companionName), keyCopy);
    companionKind = choice.kind;
    dictionaryMode = choice.dictionaryMode;
    return companionText;
  }
  char keyCopy[kKeySize];
  CopyTextMax(keyCopy, key, sizeof keyCopy - 1);
  if (!companionName[0]) {
    // No file to look in: say so, rather than name the folder's ".pdb".
    CopyTextMax(companionText, "Cannot find: (E1000) \n (e0012) no dictionary or notes belong to ", kCompanionTextSize - 1);
    AppendTextMax(companionText, CurrentBibleShortName(), kCompanionTextSize);
    AppendTextMax(companionText, "   ", kCompanionTextSize);
    return companionText;
  }
  LookupCompanion(BuildDbPath(companionName), keyCopy);
  return companionText;
}

bool LookupCompanion(const char* path, const char* key) {
  Lookup l{};
  // Both arguments are copied before companionText is cleared, so either may point into it.
  CopyTextMax(l.path, path ? path : "", sizeof l.path - 1);
  CopyTextMax(l.key, key ? key : "", sizeof l.key - 1);
  companionText[0] = 0;

  // Set only while record 0 is read and cleared ahead of every return; a companion that cannot be
  // read is reported through the E1000 text instead.
  suppressFileErrors = true;
  size_t length = 0;
  const uint8_t* record0 = ReadPdbRecord(l.path, false, 0, &length);
  headerLength = 0;
  if (record0) {
    headerLength = length < sizeof header ? length : sizeof header;
    std::memcpy(header, record0, headerLength);
    l.recordCount = ReadPdbRecordCount(l.path);
  }
  suppressFileErrors = false;
  if (!record0) {
    SetError("Cannot find: (E1000) ", l.path);
    return false;
  }

  l.dbVersion = static_cast<int>(HeaderBytes(4, 2, true));
  l.compression = static_cast<int>(HeaderBytes(6, 2, true));
  l.documentId = static_cast<int>(HeaderBytes(18, 2, true));
  if (l.documentId == kNotesDocumentId) return NotesSearch(l);
  if (copyrightMode) return CopyrightRecord(l);
  if (IsDictionaryId(l.documentId)) return DictionarySearch(l);
  return true;
}

bool LookupDaily(const char* key) {
  // The device's own plan beside the Bible; else the one-year plan shipped
  // with the program.
  char path[kPathSize];
  CopyTextMax(path, BuildDbPath("DailyBible"), sizeof path - 1);
  // If neither file exists, path keeps the first name, and the lookup's error shows that one.
  if (!DeviceFileExists(path)) {
    char shipped[kPathSize];
    CopyTextMax(shipped, kProgramFilesFolder, sizeof shipped - 1);
    AppendTextMax(shipped, "DailyBible.pdb", sizeof shipped);
    if (DeviceFileExists(shipped)) CopyText(path, shipped);
  }
  return LookupCompanion(path, key);
}

const char* LoadBibleCopyright() {
  copyrightMode = true;
  LookupCompanion(currentBiblePath, "<(c)>");
  copyrightMode = false;
  return companionText;
}

// Missing parts count as zero: 40.5 gives bytes 40, 5, 0, 0, which is 671416320. Parts need to
// stay below 256, as a larger one carries into the byte before it. A word gives its first four
// characters in lower case, padded with zeros: "ab" is 61 62 00 00 in hex.
uint32_t NoteIdFromText(const char* text) {
  if (!text) return 0;
  if (std::strchr(text, '.')) {
    uint32_t id = 0;
    const char* p = text;
    for (int part = 0; part < 4; ++part) {
      uint32_t number = 0;
      if (p) {
        for (; *p >= '0' && *p <= '9'; ++p) number = number * 10 + static_cast<uint32_t>(*p - '0');
        p = std::strchr(p, '.');
        if (p) ++p;
      }
      id = id * 256 + number;
    }
    return id;
  }
  if (IsDigit(text[0])) {
    uint32_t number = 0;
    for (const char* p = text; *p >= '0' && *p <= '9'; ++p) number = number * 10 + static_cast<uint32_t>(*p - '0');
    return number;
  }
  uint32_t id = 0;
  bool ended = false;
  for (int i = 0; i < 4; ++i) {
    ended = ended || text[i] == 0;
    uint8_t byte = ended ? 0 : static_cast<uint8_t>(LowerAscii(text[i]));
    id = (id << 8) | byte;
  }
  return id;
}

// The shared buffer is overwritten before name is read, so name must not point into it. With DbDir
// empty, "Litv_Notes" gives "\My Documents\bible\Litv_Notes.pdb".
const char* BuildDbPath(const char* name) {
  CopyTextMax(builtPath, DbDir[0] ? DbDir : kDefaultDbDir, sizeof builtPath - 1);
  size_t length = std::strlen(builtPath);
  // A host folder (the command-line tools name files without a device root)
  // is joined with its own separator.
  bool hostStyle = std::strchr(builtPath, '/') && !std::strchr(builtPath, '\\');
  if (length == 0 || (builtPath[length - 1] != '\\' && builtPath[length - 1] != '/')) {
    AppendTextMax(builtPath, hostStyle ? "/" : "\\", sizeof builtPath);
  }
  AppendTextMax(builtPath, name ? name : "", sizeof builtPath);
  if (!std::strstr(builtPath, ".pdb")) AppendTextMax(builtPath, ".pdb", sizeof builtPath);
  return builtPath;
}

// A headerLength of 0 makes every field of record 0 read as zero until a companion is opened.
// tappedTagSlot goes to slot 0, not to a value that stands for the shown verse.
void ResetCompanion() {
  companionText[0] = 0;
  entryTitle[0] = 0;
  companionKind = 0;
  dictionaryMode = false;
  copyrightMode = false;
  keepLineBreaks = false;
  showCompanionLine = true;
  companionName[0] = 0;
  strongsBesideNotes = false;
  tappedTagSlot = 0;
  headerLength = 0;
  builtPath[0] = 0;
}

namespace {
// What an open Bible keeps of its companion choice. A global added to that state needs a field
// here and an exchange in SwapCompanionReadingState, or it would carry over from one Bible to the
// next.
struct CompanionState {
  char entryTitle[kEntryTitleSize] = {};
  int companionKind = 0;
  bool dictionaryMode = false, copyrightMode = false, keepLineBreaks = false;
  char companionName[64] = {};
  int tappedTagSlot = 0;
  bool catholicOrder = false;
  bool strongsBesideNotes = false;
};
}  // namespace

// An exchange, so a second call with the same slot brings the first state back. catholicOrder
// travels along because SetUpCompanion sets it together with the others.
void SwapCompanionReadingState(ReadingStateSlot& slot) {
  CompanionState& s = slot.Get<CompanionState>();
  // The lookup's own buffers (its text, the companion's header, the path
  // built) are filled anew by every lookup: they are no Bible's state.
  SwapText(entryTitle, s.entryTitle);
  std::swap(companionKind, s.companionKind);
  std::swap(dictionaryMode, s.dictionaryMode);
  std::swap(copyrightMode, s.copyrightMode);
  std::swap(keepLineBreaks, s.keepLineBreaks);
  SwapText(companionName, s.companionName);
  std::swap(tappedTagSlot, s.tappedTagSlot);
  std::swap(catholicOrder, s.catholicOrder);
  std::swap(strongsBesideNotes, s.strongsBesideNotes);
}
