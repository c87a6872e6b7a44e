// Verse references: the 84-row book table, the KJV verse counts of books 1-66,
// the reference parser and the formatters. The tables are constant data; the
// parser's only side effects are the three parse flags in readerState and, for
// an unknown book name, the "Oops..." message box.
#include "reader/refs/verse_ref.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "platform/msgbox.h"
#include "reader/app/reader_state.h"
#include "reader/app/text_utils.h"

bool catholicOrder = false;

namespace {

struct BookEntry {
  uint8_t book;
  uint8_t chapters;
  const char* shortName;
  const char* longName;
  const char* alternate1;
  const char* alternate2;
};

// Row order is MatchBookName's search order: Philemon (57) stands between
// Ephesians and Philippians so that "Philem..." is not taken for Philippians.
constexpr BookEntry kBookTable[] = {
    {1, 50, "Gen", "Genesis", "Ge", "Gn"},
    {2, 40, "Ex", "Exodus", "Ex", ""},
    {3, 27, "Lev", "Leviticus", "Le", ""},
    {4, 36, "Num", "Numbers", "Nu", ""},
    {5, 34, "Deut", "Deuteronomy", "De", "Du"},
    {6, 24, "Jos", "Joshua", "Jos", ""},
    {7, 21, "Judg", "Judges", "Judg", "Jdg"},
    {8, 4, "Ruth", "Ruth", "Ru", ""},
    {9, 31, "1Sam", "1 Samuel", "1Sa", "iSam"},
    {10, 24, "2Sam", "2 Samuel", "2Sa", "iiSam"},
    {11, 22, "1Kgs", "1 Kings", "1Ki", "iKi"},
    {12, 25, "2Kgs", "2 Kings", "2Ki", "iiKi"},
    {13, 29, "1Chr", "1 Chron", "1Ch", "iCh"},
    {14, 36, "2Chr", "2 Chron", "2Ch", "iiCh"},
    {15, 10, "Ezra", "Ezra", "Ezr", ""},
    {16, 13, "Neh", "Nehemiah", "Ne", ""},
    {17, 10, "Esth", "Esther", "Es", ""},
    {18, 42, "Job", "Job", "Job", ""},
    {19, 150, "Ps", "Psalms", "Ps", ""},
    {20, 31, "Prov", "Proverbs", "Pr", ""},
    {21, 12, "Eccl", "Ecclesiast", "Ec", ""},
    {22, 8, "Song", "SongSongs", "SS", "So"},
    {23, 66, "Isa", "Isaiah", "Isa", "Isi"},
    {24, 52, "Jer", "Jeremiah", "Jer", ""},
    {25, 5, "Lam", "Lamentat.", "La", ""},
    {26, 48, "Ezek", "Ezekiel", "Eze", "Ezk"},
    {27, 12, "Dan", "Daniel", "Da", ""},
    {28, 14, "Hos", "Hosea", "Ho", ""},
    {29, 3, "Joel", "Joel", "Joe", ""},
    {30, 9, "Am", "Amos", "Am", ""},
    {31, 1, "Ob", "Obadiah", "Ob", ""},
    {32, 4, "Jon", "Jonah", "Jon", ""},
    {33, 7, "Mic", "Micah", "Mic", ""},
    {34, 3, "Nah", "Nahum", "Na", ""},
    {35, 3, "Hab", "Habakkuk", "Hab", ""},
    {36, 3, "Zeph", "Zephaniah", "Zep", ""},
    {37, 2, "Hag", "Haggai", "Hag", ""},
    {38, 14, "Zech", "Zechariah", "Zec", ""},
    {39, 4, "Mal", "Malachi", "Mal", ""},
    {40, 28, "Mt", "Matt", "Mat", "Mt"},
    {41, 16, "Mk", "Mark", "Mar", "Mk"},
    {42, 24, "Lk", "Luke", "Lu", "Lk"},
    {43, 21, "Jn", "John", "Jo", "Jn"},
    {44, 28, "Acts", "Acts", "Ac", ""},
    {45, 16, "Rom", "Rom", "Ro", ""},
    {46, 16, "1Cor", "1 Cor", "1C", "iC"},
    {47, 13, "2Cor", "2 Cor", "2C", "iiC"},
    {48, 6, "Gal", "Gal", "Ga", ""},
    {49, 6, "Eph", "Eph", "Ep", ""},
    {57, 1, "Phm", "Philem", "Philem", "Phm"},
    {50, 4, "Phil", "Phil", "Phil", "Php"},
    {51, 4, "Col", "Col", "Co", ""},
    {52, 5, "1Th", "1 Thess", "1Th", "iTh"},
    {53, 3, "2Th", "2 Thess", "2Th", "iiTh"},
    {54, 6, "1Tim", "1 Tim", "1Ti", "iTi"},
    {55, 4, "2Tim", "2 Tim", "2Ti", "iiTi"},
    {56, 3, "Tit", "Titus", "Ti", ""},
    {58, 13, "Heb", "Heb", "He", ""},
    {59, 5, "Jas", "James", "Ja", ""},
    {60, 5, "1Pet", "1 Peter", "1P", "iP"},
    {61, 3, "2Pet", "2 Peter", "2P", "iiP"},
    {62, 5, "1Jn", "1 John", "1J", "iJ"},
    {63, 1, "2Jn", "2 John", "2J", "iiJ"},
    {64, 1, "3Jn", "3 John", "3J", "iiiJ"},
    {65, 1, "Jud", "Jude", "Jude", "Ju"},
    {66, 22, "Rev", "Rev", "Re", ""},
    {67, 14, "Tob", "", "", ""},
    {68, 16, "Jdt", "", "", ""},
    {69, 15, "Add", "", "", ""},
    {70, 19, "Wis", "", "", ""},
    {71, 51, "Sir", "", "", ""},
    {72, 5, "Bar", "", "", ""},
    {73, 1, "Let", "", "", ""},
    {74, 1, "Azar", "", "", ""},
    {75, 1, "Suz", "", "", ""},
    {76, 1, "Bel", "", "", ""},
    {77, 16, "1Mac", "", "", ""},
    {78, 15, "2Mac", "", "", ""},
    {79, 9, "1Esd", "", "", ""},
    {80, 1, "Man", "", "", ""},
    {81, 1, "p151", "", "", ""},
    {82, 7, "3Mac", "", "", ""},
    {83, 16, "2Esd", "", "", ""},
    {84, 18, "4Mac", "", "", ""},
};
static_assert(sizeof kBookTable / sizeof kBookTable[0] == 84);

// Verses per chapter of books 1-66 (KJV versification, 1189 chapters): per
// book a marker byte 1, the book number, then one byte per chapter holding the
// verse count plus 10, so that no count byte can be taken for a marker.
constexpr uint8_t kMarker = 1;
constexpr uint8_t kCountBias = 10;
constexpr uint8_t kVerseCountTable[] = {
    // Genesis
    1, 1, 41, 35, 34, 36, 42, 32, 34, 32, 39, 42, 42, 30, 28, 34, 31, 26, 37, 43, 48, 28, 44,
    34, 30, 77, 44, 45, 56, 32, 45, 53, 65, 42, 30, 41, 39, 53, 46, 40, 33, 33, 67, 48, 44, 44,
    38, 44, 41, 32, 43, 36,
    // Exodus
    1, 2, 32, 35, 32, 41, 33, 40, 35, 42, 45, 39, 20, 61, 32, 41, 37, 46, 26, 37, 35, 36, 46,
    41, 43, 28, 50, 47, 31, 53, 56, 48, 28, 45, 33, 45, 45, 48, 39, 41, 53, 48,
    // Leviticus
    1, 3, 27, 26, 27, 45, 29, 40, 48, 46, 34, 30, 57, 18, 69, 67, 43, 44, 26, 40, 47, 37, 34,
    43, 54, 33, 65, 56, 44,
    // Numbers
    1, 4, 64, 44, 61, 59, 41, 37, 99, 36, 33, 46, 45, 26, 43, 55, 51, 60, 23, 42, 32, 39, 45,
    51, 40, 35, 28, 75, 33, 41, 50, 26, 64, 52, 66, 39, 44, 23,
    // Deuteronomy
    1, 5, 56, 47, 39, 59, 43, 35, 36, 30, 39, 32, 42, 42, 28, 39, 33, 32, 30, 32, 31, 30, 33,
    40, 35, 32, 29, 29, 36, 78, 39, 30, 40, 62, 39, 22,
    // Joshua
    1, 6, 28, 34, 27, 34, 25, 37, 36, 45, 37, 53, 33, 34, 43, 25, 73, 20, 28, 38, 61, 19, 55,
    44, 26, 43,
    // Judges
    1, 7, 46, 33, 41, 34, 41, 50, 35, 45, 67, 28, 50, 25, 35, 30, 30, 41, 23, 41, 40, 58, 35,
    // Ruth
    1, 8, 32, 33, 28, 32,
    // I Samuel
    1, 9, 38, 46, 31, 32, 22, 31, 27, 32, 37, 37, 25, 35, 33, 62, 45, 33, 68, 40, 34, 52, 25,
    33, 39, 32, 54, 35, 22, 35, 21, 41, 23,
    // II Samuel
    1, 10, 37, 42, 49, 22, 35, 33, 39, 28, 23, 29, 37, 41, 49, 43, 47, 33, 39, 43, 53, 36, 32,
    61, 49, 35,
    // I Kings
    1, 11, 63, 56, 38, 44, 28, 48, 61, 76, 38, 39, 53, 43, 44, 41, 44, 44, 34, 56, 31, 53, 39,
    63,
    // II Kings
    1, 12, 28, 35, 37, 54, 37, 43, 30, 39, 47, 46, 31, 31, 35, 39, 48, 30, 51, 47, 47, 31, 36,
    30, 47, 30, 40,
    // I Chronicles
    1, 13, 64, 65, 34, 53, 36, 91, 50, 50, 54, 24, 57, 50, 24, 27, 39, 53, 37, 27, 29, 18, 40,
    29, 42, 41, 41, 42, 44, 31, 40,
    // II Chronicles
    1, 14, 27, 28, 27, 32, 24, 52, 32, 28, 41, 29, 33, 26, 32, 25, 29, 24, 29, 44, 21, 47, 30,
    22, 31, 37, 38, 33, 19, 37, 46, 37, 31, 43, 35, 43, 37, 33,
    // Ezra
    1, 15, 21, 80, 23, 34, 27, 32, 38, 46, 25, 54,
    // Nehemiah
    1, 16, 21, 30, 42, 33, 29, 29, 83, 28, 48, 49, 46, 57, 41,
    // Esther
    1, 17, 32, 33, 25, 27, 24, 24, 20, 27, 42, 13,
    // Job
    1, 18, 32, 23, 36, 31, 37, 40, 31, 32, 45, 32, 30, 35, 38, 32, 45, 32, 26, 31, 39, 39, 44,
    40, 27, 35, 16, 24, 33, 38, 35, 41, 50, 32, 43, 47, 26, 43, 34, 51, 40, 34, 44, 27,
    // Psalms
    1, 19, 16, 22, 18, 18, 22, 20, 27, 19, 30, 28, 17, 18, 16, 17, 15, 21, 25, 60, 24, 19, 23,
    41, 16, 20, 32, 22, 24, 19, 21, 22, 34, 21, 32, 32, 38, 22, 50, 32, 23, 27, 23, 21, 15, 36,
    27, 21, 19, 24, 30, 33, 29, 19, 16, 17, 33, 23, 21, 21, 27, 22, 18, 22, 21, 20, 23, 30, 17,
    45, 46, 15, 34, 30, 38, 33, 20, 22, 30, 82, 23, 29, 26, 18, 28, 22, 23, 27, 17, 28, 62, 27,
    26, 25, 15, 33, 21, 23, 22, 19, 19, 15, 18, 38, 32, 45, 55, 58, 53, 23, 41, 17, 20, 20, 19,
    18, 28, 29, 12, 39, 186, 17, 18, 19, 14, 18, 15, 16, 15, 16, 18, 18, 13, 28, 13, 13, 31, 36,
    19, 18, 34, 23, 20, 17, 22, 25, 31, 20, 30, 24, 19, 16,
    // Proverbs
    1, 20, 43, 32, 45, 37, 33, 45, 37, 46, 28, 42, 41, 38, 35, 45, 43, 43, 38, 34, 39, 40, 41,
    39, 45, 44, 38, 38, 37, 38, 37, 43, 41,
    // Ecclesiastes
    1, 21, 28, 36, 32, 26, 30, 22, 39, 27, 28, 30, 20, 24,
    // Song of Solomon
    1, 22, 27, 27, 21, 26, 26, 23, 23, 24,
    // Isaiah
    1, 23, 41, 32, 36, 16, 40, 23, 35, 32, 31, 44, 26, 16, 32, 42, 19, 24, 24, 17, 35, 16, 27,
    35, 28, 33, 22, 31, 23, 39, 34, 43, 19, 30, 34, 27, 20, 32, 48, 32, 18, 41, 39, 35, 38, 38,
    35, 23, 25, 32, 36, 21, 33, 25, 22, 27, 23, 22, 31, 24, 31, 32, 21, 22, 29, 22, 35, 34,
    // Jeremiah
    1, 24, 29, 47, 35, 41, 41, 40, 44, 32, 36, 35, 33, 27, 37, 32, 31, 31, 37, 33, 25, 28, 24,
    40, 50, 20, 48, 34, 32, 27, 42, 34, 50, 54, 36, 32, 29, 42, 31, 38, 28, 26, 28, 32, 23, 40,
    15, 38, 17, 57, 49, 56, 74, 44,
    // Lamentations
    1, 25, 32, 32, 76, 32, 32,
    // Ezekiel
    1, 26, 38, 20, 37, 27, 27, 24, 37, 28, 21, 32, 35, 38, 33, 33, 18, 73, 34, 42, 24, 59, 42,
    41, 59, 37, 27, 31, 46, 36, 31, 36, 28, 42, 43, 41, 25, 48, 38, 33, 39, 59, 36, 30, 37, 41,
    35, 34, 33, 45,
    // Daniel
    1, 27, 31, 59, 40, 47, 41, 38, 38, 37, 37, 31, 55, 23,
    // Hosea
    1, 28, 21, 33, 15, 29, 25, 21, 26, 24, 27, 25, 22, 24, 26, 19,
    // Joel
    1, 29, 30, 42, 31,
    // Amos
    1, 30, 25, 26, 25, 23, 37, 24, 27, 24, 25,
    // Obadiah
    1, 31, 31,
    // Jonah
    1, 32, 27, 20, 20, 21,
    // Micah
    1, 33, 26, 23, 22, 23, 25, 26, 30,
    // Nahum
    1, 34, 25, 23, 29,
    // Habakkuk
    1, 35, 27, 30, 29,
    // Zephaniah
    1, 36, 28, 25, 30,
    // Haggai
    1, 37, 25, 33,
    // Zechariah
    1, 38, 31, 23, 20, 24, 21, 25, 24, 33, 27, 22, 27, 24, 19, 31,
    // Malachi
    1, 39, 24, 27, 28, 16,
    // Matthew
    1, 40, 35, 33, 27, 35, 58, 44, 39, 44, 48, 52, 40, 60, 68, 46, 49, 38, 37, 45, 40, 44, 56,
    56, 49, 61, 56, 85, 76, 30,
    // Mark
    1, 41, 55, 38, 45, 51, 53, 66, 47, 48, 60, 62, 43, 54, 47, 82, 57, 30,
    // Luke
    1, 42, 90, 62, 48, 54, 49, 59, 60, 66, 72, 52, 64, 69, 45, 45, 42, 41, 47, 53, 58, 57, 48,
    81, 66, 63,
    // John
    1, 43, 61, 35, 46, 64, 57, 81, 63, 69, 51, 52, 67, 60, 48, 41, 37, 43, 36, 50, 52, 41, 35,
    // Acts
    1, 44, 36, 57, 36, 47, 52, 25, 70, 50, 53, 58, 40, 35, 62, 38, 51, 50, 44, 38, 51, 48, 50,
    40, 45, 37, 37, 42, 54, 41,
    // Romans
    1, 45, 42, 39, 41, 35, 31, 33, 35, 49, 43, 31, 46, 31, 24, 33, 43, 37,
    // I Corinthians
    1, 46, 41, 26, 33, 31, 23, 30, 50, 23, 37, 43, 44, 41, 23, 50, 68, 34,
    // II Corinthians
    1, 47, 34, 27, 28, 28, 31, 28, 26, 34, 25, 28, 43, 31, 24,
    // Galatians
    1, 48, 34, 31, 39, 41, 36, 28,
    // Ephesians
    1, 49, 33, 32, 31, 42, 43, 34,
    // Philippians
    1, 50, 40, 40, 31, 33,
    // Colossians
    1, 51, 39, 33, 35, 28,
    // I Thessalonians
    1, 52, 20, 30, 23, 28, 38,
    // II Thessalonians
    1, 53, 22, 27, 28,
    // I Timothy
    1, 54, 30, 25, 26, 26, 35, 31,
    // II Timothy
    1, 55, 28, 36, 27, 32,
    // Titus
    1, 56, 26, 25, 25,
    // Philemon
    1, 57, 35,
    // Hebrews
    1, 58, 24, 28, 29, 26, 24, 30, 38, 23, 38, 49, 50, 39, 35,
    // James
    1, 59, 37, 36, 28, 27, 30,
    // I Peter
    1, 60, 35, 35, 32, 29, 24,
    // II Peter
    1, 61, 31, 32, 28,
    // I John
    1, 62, 20, 39, 34, 31, 31,
    // II John
    1, 63, 23,
    // III John
    1, 64, 24,
    // Jude
    1, 65, 35,
    // Revelation of John
    1, 66, 30, 39, 32, 21, 24, 27, 27, 23, 31, 21, 29, 27, 28, 30, 18, 31, 28, 34, 31, 25, 37,
    31,
};
static_assert(sizeof kVerseCountTable == 66 * 2 + 1189);

// Tokens a row with all four names did not match are tried against these
// beginnings before the next row.
struct SpecialName {
  const char* prefix;
  uint8_t book;
};
constexpr SpecialName kSpecialNames[] = {
    {"SAM", 9}, {"KI", 11},   {"2KG", 12}, {"CH", 13},   {"CAN", 22},
    {"COR", 46}, {"PHL", 57}, {"TH", 52},  {"TIM", 54}, {"PET", 60},
};

constexpr size_t kParseCopyLimit = 100;  // characters ParseReference keeps
constexpr size_t kParseScanLimit = 90;   // positions the parser walks at most

const BookEntry* FindBook(int book) {
  for (const BookEntry& row : kBookTable)
    if (row.book == book) return &row;
  return nullptr;
}

inline char UpperChar(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 0x20) : c; }

// True when the upper-cased token begins with the upper-cased name; a token
// shorter than the name does not match. An empty name never matches.
bool TokenBeginsWith(const char* token, const char* name) {
  if (!*name) return false;
  for (size_t i = 0; name[i]; ++i)
    if (token[i] == '\0' || UpperChar(token[i]) != UpperChar(name[i])) return false;
  return true;
}

// Reads a number starting at text: non-digits before it are skipped, digits
// are read up to the first non-digit. The number is kept whole (a verse 272
// stays past every chapter's end, never verse 16); beyond kLargestNumber it
// stays at that.
constexpr int kLargestNumber = 999999;

int ReadWholeNumber(const char* text) {
  while (*text && !IsDigit(*text)) ++text;
  int value = 0;
  for (; IsDigit(*text); ++text) {
    value = value * 10 + (*text - '0');
    if (value > kLargestNumber) value = kLargestNumber;
  }
  return value;
}

uint8_t SaturatedByte(int value) { return static_cast<uint8_t>(value > 255 ? 255 : value); }

// The printed form "Name chapter:verse"; Esther's chapters above 100 are the
// lettered chapters of the Greek additions (101 prints as "A").
void FormatInto(VerseRef& ref, const char* name, char* out, size_t capacity) {
  if (!out || capacity == 0) return;
  if (ref.chapter == 0) ref.chapter = 1;
  if (ref.verse == 0) ref.verse = 1;
  if (ref.book == 17 && ref.chapter > 100)
    std::snprintf(out, capacity, "%s %c:%d", name, static_cast<char>(ref.chapter - 36), ref.verse);
  else
    std::snprintf(out, capacity, "%s %d:%d", name, ref.chapter, ref.verse);
}

}  // namespace

VerseRefText::VerseRefText(int b, int c, int v) : VerseRef(b, c, v) {}

VerseRefText::VerseRefText(const char* parse) { ParseReference(parse, *this); }

int GetChapterCount(int book) {
  const BookEntry* row = FindBook(book);
  return row ? row->chapters : 0;
}

int GetVerseCount(const VerseRef& ref) {
  // Chapter 0 names no chapter; without this the book byte would be read as a count.
  if (ref.chapter == 0 || ref.chapter > GetChapterCount(ref.book)) return 1;
  constexpr size_t kSize = sizeof kVerseCountTable;
  size_t i = 0;
  while (i + 1 < kSize && !(kVerseCountTable[i] == kMarker && kVerseCountTable[i + 1] == ref.book))
    i += kVerseCountTable[i] == kMarker ? 2 : 1;
  size_t at = i + 1 + ref.chapter;
  if (i + 1 >= kSize || at >= kSize || kVerseCountTable[at] == kMarker) return 1;
  int count = kVerseCountTable[at] - kCountBias;
  return count < 1 ? 1 : count;
}

const char* GetBookShortName(int book) {
  const BookEntry* row = FindBook(book);
  return row ? row->shortName : " ";
}

const char* GetBookLongName(int book) {
  const BookEntry* row = FindBook(book);
  if (!row) return " ";
  return book >= 67 ? row->shortName : row->longName;
}

const char* GetBookDisplayName(int book) {
  const BookEntry* row = FindBook(book);
  if (!row) return " ";
  return *row->longName ? row->longName : row->shortName;
}

int MatchBookName(const char* token) {
  if (!token) return 0;
  for (const BookEntry& row : kBookTable) {
    const char* names[] = {row.shortName, row.longName, row.alternate1, row.alternate2};
    bool allNames = true;
    for (const char* name : names) {
      if (!*name) {
        allNames = false;
        break;
      }
      if (TokenBeginsWith(token, name)) return row.book;
    }
    if (!allNames) continue;
    for (const SpecialName& special : kSpecialNames)
      if (TokenBeginsWith(token, special.prefix)) return special.book;
  }
  return 0;
}

bool ParseReference(const char* text, WholeReference& ref) {
  char clean[kParseCopyLimit + 1];
  CopyTextMax(clean, text ? text : "", kParseCopyLimit);
  TrimLeft(clean);
  TrimRight(clean);
  ReplaceAll(clean, "  ", " ");
  RemoveBlanksBeforeNumber(clean);

  // The book name ends at the first digit or separator from position 2 on.
  size_t p = 0;
  for (;; ++p) {
    if (p >= kParseScanLimit || clean[p] == '\0') return false;
    if (p >= 2 && (IsDigit(clean[p]) || IsSeparator(clean[p]))) break;
  }
  char token[kParseScanLimit + 1];
  CopyTextMax(token, clean, p);
  ref.book = MatchBookName(token);
  if (ref.book == 0) {
    readerState.refHasBook = 0;
    std::string message = std::string("Cannot determine the book name from ") + clean;
    MessageBox(NarrowToWide(message.c_str()), L"Oops...", MB_OK);
    return false;
  }
  readerState.refHasBook = 1;

  size_t at = IsSeparator(clean[p]) ? p + 1 : p;
  int chapter = ReadWholeNumber(clean + at);
  ref.chapter = chapter == 0 ? 1 : chapter;
  readerState.refHasChapter = 1;

  // The verse is the first non-zero number after a later separator.
  for (size_t i = p + 1, steps = 0; clean[i] != '\0' && steps < kParseScanLimit; ++i, ++steps) {
    if (!IsSeparator(clean[i])) continue;
    int verse = ReadWholeNumber(clean + i + 1);
    if (verse != 0) {
      ref.verse = verse;
      readerState.refHasVerse = 1;
      break;
    }
  }
  return true;
}

bool ParseReference(const char* text, VerseRef& ref) {
  WholeReference whole{ref.book, ref.chapter, ref.verse};
  bool ok = ParseReference(text, whole);
  ref.book = SaturatedByte(whole.book);
  ref.chapter = SaturatedByte(whole.chapter);
  ref.verse = SaturatedByte(whole.verse);
  return ok;
}

const char* FormatReference(VerseRef& ref, bool useShortName, char* out, size_t capacity) {
  FormatInto(ref, useShortName ? GetBookShortName(ref.book) : GetBookLongName(ref.book), out, capacity);
  return out;
}

const char* FormatReferenceText(VerseRefText& ref, bool useShortName) {
  const char* name = useShortName ? GetBookShortName(ref.book) : GetBookDisplayName(ref.book);
  FormatInto(ref, name, ref.text, sizeof ref.text);
  return ref.text;
}

namespace {

// Appends text to a reference's text, cut as snprintf cuts it.
class RefTextWriter {
 public:
  explicit RefTextWriter(VerseRefText& ref) : m_text(ref.text) { m_text[0] = 0; }
  RefTextWriter& operator<<(const char* text) {
    while (*text && m_length + 1 < VerseRefText::kTextCapacity) m_text[m_length++] = *text++;
    m_text[m_length] = 0;
    return *this;
  }
  RefTextWriter& operator<<(int number) {
    char digits[16];
    int n = 0;
    unsigned value = number < 0 ? 0u - static_cast<unsigned>(number) : static_cast<unsigned>(number);
    do {
      digits[n++] = static_cast<char>('0' + value % 10);
      value /= 10;
    } while (value);
    if (number < 0) digits[n++] = '-';
    char text[16];
    for (int i = 0; i < n; ++i) text[i] = digits[n - 1 - i];
    text[n] = 0;
    return *this << static_cast<const char*>(text);
  }

 private:
  char* m_text;
  size_t m_length = 0;
};

}  // namespace

// Written by hand: search lists format a reference for every line.
const char* FormatReferenceCompact(VerseRefText& ref, int mode) {
  if (ref.chapter == 0) ref.chapter = 1;
  if (ref.verse == 0) ref.verse = 1;
  bool full = mode == 2 || (mode != 3 && ref.chapter == 1 && ref.verse == 1);
  RefTextWriter out(ref);
  if (full)
    out << GetBookShortName(ref.book) << " " << ref.chapter << ":" << ref.verse;
  else if (ref.verse == 1)
    out << ref.chapter << ":1";
  else
    out << ref.verse << " ";
  return ref.text;
}

void FormatReferenceString(const VerseRef& ref, std::string& out) {
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%s %d:%d", GetBookLongName(ref.book), ref.chapter, ref.verse);
  out = buffer;
}

int CatholicOrderBook(int position) {
  if (!catholicOrder || position < 17) return position;
  switch (position) {
    case 17: return 67;
    case 18: return 68;
    case 19: return 17;
    case 20: return 77;
    case 21: return 78;
    case 27: return 70;
    case 28: return 71;
    case 32: return 72;
    default: break;
  }
  if (position >= 22 && position <= 26) return position - 4;
  if (position >= 29 && position <= 31) return position - 6;
  return position - 7;
}
