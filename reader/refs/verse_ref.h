// Verse references and the fixed book table: 84 books with their chapter
// counts and names, the KJV verse counts of books 1-66, the reference parser
// and the formatters. All tables are constant data; the only state is the
// parse flags kept in the reader state and the catholicOrder flag below.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

struct VerseRef {
  uint8_t book = 0, chapter = 0, verse = 0;

  constexpr VerseRef() = default;
  constexpr VerseRef(int b, int c, int v)
      : book(static_cast<uint8_t>(b)), chapter(static_cast<uint8_t>(c)), verse(static_cast<uint8_t>(v)) {}

  constexpr uint32_t Key() const { return (uint32_t{book} << 16) | (uint32_t{chapter} << 8) | verse; }
  friend constexpr bool operator==(const VerseRef& a, const VerseRef& b) { return a.Key() == b.Key(); }
  friend constexpr bool operator!=(const VerseRef& a, const VerseRef& b) { return a.Key() != b.Key(); }
  friend constexpr bool operator<(const VerseRef& a, const VerseRef& b) { return a.Key() < b.Key(); }
  friend constexpr bool operator<=(const VerseRef& a, const VerseRef& b) { return a.Key() <= b.Key(); }
  friend constexpr bool operator>(const VerseRef& a, const VerseRef& b) { return a.Key() > b.Key(); }
  friend constexpr bool operator>=(const VerseRef& a, const VerseRef& b) { return a.Key() >= b.Key(); }
};

// A reference followed by its printed form.
struct VerseRefText : VerseRef {
  static constexpr size_t kTextCapacity = 48;
  char text[kTextCapacity] = {};

  VerseRefText() = default;                   // all zero
  VerseRefText(int b, int c, int v);           // reference set, text empty
  explicit VerseRefText(const char* parse);    // zeroed, then ParseReference
};

// Set while the open Bible follows the deuterocanonical (NAB) book order.
extern bool catholicOrder;

int GetChapterCount(int book);                // 0 for an unknown book
int GetVerseCount(const VerseRef& ref);       // never below 1
const char* GetBookShortName(int book);       // " " for an unknown book
const char* GetBookLongName(int book);        // short name for books 67 and above
const char* GetBookDisplayName(int book);     // long name, else short name
int MatchBookName(const char* token);         // 1..84, or 0 for no match

// A parsed reference whose numbers are kept whole: "John 3:272" is verse 272,
// past the chapter's end, as the same numbers given as a target are.
struct WholeReference {
  int book = 0, chapter = 0, verse = 0;
};

// Parses typed text ("1 Cor 13:4") into ref and sets the reader state's
// refHasBook/refHasChapter/refHasVerse. True when a book was recognised.
// Fields the text does not give keep what the caller put there.
bool ParseReference(const char* text, WholeReference& ref);
// The same into bytes: a number above 255 is stored as 255, which lies past
// every chapter and every verse the book table knows, so it never reads as a
// small one.
bool ParseReference(const char* text, VerseRef& ref);

// "Genesis 1:1" into out (capacity bytes, always terminated); a chapter or
// verse of 0 in ref becomes 1. Returns out.
const char* FormatReference(VerseRef& ref, bool useShortName, char* out, size_t capacity);
const char* FormatReferenceText(VerseRefText& ref, bool useShortName);
const char* FormatReferenceCompact(VerseRefText& ref, int mode);
void FormatReferenceString(const VerseRef& ref, std::string& out);
int CatholicOrderBook(int position);
