// Companion databases: which companion a Bible has, note ids, the notes search
// through the id table, the dictionary search through the record table, the
// copyright record, and every error text. Fixtures are written byte by byte
// here, so that the reader and the builder cannot share a misreading.
#include <gtest/gtest.h>
#include <zlib.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/device.h"
#include "reader/app/reader_state.h"
#include "reader/app/text_utils.h"
#include "reader/db/companion.h"
#include "reader/db/discovery.h"
#include "reader/db/pdb_file.h"
#include "reader/db/text_db.h"
#include "reader/db/verse_window.h"
#include "support/bible_fixture.h"
#include "support/test_support.h"

namespace {

// Builds small database files in memory, writes them to a temporary folder, looks keys up in them
// and compares the text left in companionText. The number helpers feed the header builders, which
// make record 0; Stored or Zlib makes the text records, and PdbOf joins the records into one file.
// Much of a lookup's input is global state, such as companionKind, dictionaryMode, DbDir,
// currentBiblePath and documentId, so a test sets what it needs before the call, and ResetCore
// runs before each test. A bare note number also needs TapVerse first, because the number means
// nothing without a verse.
std::string Be16(unsigned v) { return {char(v >> 8), char(v)}; }
std::string Be32(uint32_t v) { return {char(v >> 24), char(v >> 16), char(v >> 8), char(v)}; }
std::string Le16(unsigned v) { return {char(v), char(v >> 8)}; }

std::string PdbOf(const std::vector<std::string>& records) {
  std::string out(32, 'C');                              // database name
  out += std::string(44, '\0');                          // attributes .. next record list
  out += Be16(records.size());                           // number of records
  // The fixed header takes 32 + 44 + 2 = 78 bytes and each list entry 8, so with two records the
  // first one starts at 78 + 16 = 94. No record length is stored: a record ends where the next
  // begins, or at the end of the file.
  uint32_t offset = 78 + 8 * records.size();
  for (const std::string& r : records) {
    out += Be32(offset) + Be32(0);                       // record offset, attributes and id
    offset += r.size();
  }
  for (const std::string& r : records) out += r;
  return out;
}

// A zlib stream with a 16 KB window, as the reader inflates.
std::string Zlib(const std::string& text) {
  z_stream s{};
  // Window bits of 14 give 2^14 = 16384 bytes. The value goes into the stream's header, and zlib's
  // inflate refuses a stream that declares a larger window than its own, so the usual 15 would not
  // do here.
  deflateInit2(&s, 9, Z_DEFLATED, 14, 8, Z_DEFAULT_STRATEGY);
  // The room is at least deflateBound, so the single deflate call with Z_FINISH can complete the
  // stream.
  std::string out(deflateBound(&s, text.size()) + 16, '\0');
  s.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(text.data()));
  s.avail_in = static_cast<uInt>(text.size());
  s.next_out = reinterpret_cast<Bytef*>(out.data());
  s.avail_out = static_cast<uInt>(out.size());
  deflate(&s, Z_FINISH);
  // Cuts the spare room off, or the padding would become part of the record.
  out.resize(s.total_out);
  deflateEnd(&s);
  return out;
}

// A text record as the header's compression stores it.
std::string Stored(const std::string& text, int compression) {
  // Plain text ends in a zero byte, which marks the end of the text inside the record.
  return compression == 4 ? Zlib(text) : text + std::string(1, '\0');
}

// Record 0 of a notes database: version, compression, DocumentId 41, the id
// table (entry k: the last id of record 5 + k).
std::string NotesHeader(int compression, const std::vector<uint32_t>& ids, int countOverride = -1) {
  std::string h(4, '\0');                                // 0: not used
  h += Be16(10);                                         // 4: DB version
  h += Be16(compression);                                // 6: compression
  h += std::string(10, '\0');                            // 8: not used
  h += Be16(41);                                         // 18: DocumentId (notes)
  h += std::string(6, '\0');                             // 20: not used
  // A negative override means the true count. Any other value lets the header claim more entries
  // than follow it, as the damaged-file test does with 60000 for a table of one.
  h += Be16(countOverride >= 0 ? countOverride : ids.size());  // 26: id table entries
  for (uint32_t id : ids) h += Be32(id);                 // 28: id table
  return h;
}

// Record 0 of a dictionary: version, compression, DocumentId and the record
// table (entry k >= 1 the first number of record k, least significant byte
// first; entries not given are 0xFFFF).
std::string DictHeader(int version, int compression, int documentId, const std::vector<unsigned>& table) {
  std::string h(4, '\0');
  h += Be16(version);                                    // 4: DB version
  h += Be16(compression);                                // 6: compression
  h += std::string(10, '\0');
  h += Be16(documentId);                                 // 18: DocumentId
  h += std::string(8, '\0');                             // 20: not used
  h += Le16(0);                                          // 28: entry 0, not read
  // Entry k stands at byte 28 + 2k and takes table[k - 1], because entry 0 is written separately
  // above. With the table {1, 1000, 2000, 2500, 3000}, entry 5 is 3000, at byte 38. The filler
  // 0xFFFF is above the numbers looked up here, so an unused entry is not chosen for them.
  for (int k = 1; k < 164; ++k) h += Le16(k <= int(table.size()) ? table[k - 1] : 0xFFFF);
  return h;
}

// The title must be the first line after the opening mark, since that line is what the lookup puts
// into entryTitle. The line breaks come back as spaces in companionText.
std::string DictEntry(const std::string& key, const std::string& title, const std::string& text) {
  return "<Record RefId=\"" + key + "\">\n" + title + "\n" + text + "\n</Record>\n";
}

uint32_t Id(int b, int c, int v, int n) { return ((uint32_t(b) * 256 + c) * 256 + v) * 256 + n; }

// Keeps a folder for the files and a recorder for message boxes during the whole test. Tests that
// expect messages.boxes to be empty check that an error came back as text in companionText
// instead.
class CompanionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ClearDeviceRoot();
    ResetCore();
  }
  // Returns the full path, because the error texts quote it and the tests compare them whole.
  std::string Write(const std::string& name, const std::vector<std::string>& records) {
    std::string path = dir.File(name);
    WriteFileBytes(path, PdbOf(records));
    return path;
  }
  // The verse the notes search takes a bare note number for.
  void TapVerse(int book, int chapter, int verse) {
    verseWindow.slots[3].book = book;
    verseWindow.slots[3].chapter = chapter;
    verseWindow.slots[3].verse = verse;
    // Must name the slot filled above: the search reaches the tapped verse through this index.
    tappedTagSlot = 3;
  }
  TempDir dir;
  MessageRecorder messages;
};

TEST(NoteIdFromText, Forms) {
  struct Case {
    const char* name;
    const char* text;
    uint32_t id;
  };
  const Case kCases[] = {
      {"verse note", "40.5.3.2", 0x28050302},
      {"introduction part", "0.0.0.2", 2},
      {"short dotted key", "1.2", 0x01020000},
      {"number", "17", 17},
      {"number with tail", "17b", 17},
      {"word, lower-cased", "Intro", 0x696E7472},
      {"short word", "ab", 0x61620000},
      {"empty", "", 0},
  };
  // Dotted parts fill the number from the top byte, and parts not given are zero: "1.2" is
  // 0x01020000. Plain digits are taken as a number, so "17" is 17 and not 17 shifted up. A word
  // gives its first four letters in lower case, one byte each: "Intro" becomes i, n, t, r, or
  // 0x696E7472, and "ab" is padded with zeros.
  for (const Case& c : kCases) EXPECT_EQ(NoteIdFromText(c.text), c.id) << c.name;
}

TEST_F(CompanionTest, BuildDbPathJoinsFolderNameAndExtension) {
  struct Case {
    const char* name;
    const char* dbDir;
    const char* file;
    const char* path;
  };
  // The separator follows the folder's own style, so a host folder is joined with "/". A name that
  // already ends in .pdb does not get a second extension. An empty name still gives a path, the
  // folder's bare ".pdb", so the result alone does not tell that there is no companion.
  const Case kCases[] = {
      {"device folder", "\\My Documents\\Bible", "NasbGreekDict", "\\My Documents\\Bible\\NasbGreekDict.pdb"},
      {"folder with separator", "\\Storage\\", "DailyBible", "\\Storage\\DailyBible.pdb"},
      {"extension given", "\\Storage", "Notes.pdb", "\\Storage\\Notes.pdb"},
      {"no folder: the default", "", "DailyBible", "\\My Documents\\bible\\DailyBible.pdb"},
      {"host folder", "/tmp/device/Bible", "NLT_Notes", "/tmp/device/Bible/NLT_Notes.pdb"},
      {"no companion", "\\Storage", "", "\\Storage\\.pdb"},
  };
  for (const Case& c : kCases) {
    // The folder is not an argument: BuildDbPath reads it from DbDir, which has to be set first.
    CopyText(DbDir, c.dbDir);
    EXPECT_STREQ(BuildDbPath(c.file), c.path) << c.name;
  }
}

TEST_F(CompanionTest, SetUpChoosesTheCompanionFromTheBibleName) {
  struct Case {
    const char* name;
    const char* bible;
    int shownBook;
    const char* companion;
    int kind;
    bool dictionary;
    bool catholic;
    // Rows that end without a number get 1, so the name alone decides their companion.
    int documentId = 1;
  };
  // Kind 0 is no companion, 1 a dictionary and 2 notes. Dictionaries split between books 39 and
  // 40: Malachi gets the Hebrew one, Romans the Greek one. The NAB notes cannot split on 40 alone,
  // since book 70 belongs with the Old Testament file. NetBible picks a file by range of books,
  // and book 0 falls into the first. "Nasb without Lex" has kind 1 with an empty name, so the kind
  // does not prove that there is a file.
  const Case kCases[] = {
      {"KjvLex in Romans", "\\Bible\\KjvLex.pdb", 45, "NasbGreekDict", 1, true, false},
      {"KjvLex in Psalms", "\\Bible\\KjvLex.pdb", 19, "NasbHebrewDict", 1, true, false},
      {"NasbLex in Malachi", "\\Bible\\NasbLex.pdb", 39, "NasbHebrewDict", 1, true, false},
      {"Nasb without Lex", "\\Bible\\NasbBible.pdb", 43, "", 1, true, false},
      {"NLT", "\\Bible\\NLT.pdb", 5, "NLT_Notes", 2, false, false},
      {"NAB New Testament", "\\Bible\\NAB.pdb", 40, "NAB_Notes_nt", 2, false, true},
      {"NAB deuterocanon", "\\Bible\\NAB.pdb", 70, "NAB_Notes_ot", 2, false, true},
      {"NetBible in Ruth", "\\Bible\\NetBible.pdb", 8, "NetBibleNote03_Jos_2Sa", 2, false, false},
      {"NetBible in Revelation", "\\Bible\\NetBible.pdb", 66, "NetBibleNote12_Gal_Rev", 2, false, false},
      {"NetBible before book 1", "\\Bible\\NetBible.pdb", 0, "NetBibleNote01_Gen_Exo", 2, false, false},
      {"prefixed word-index name", "\\Bible\\Bible-KjvLex.pdb", 1, "NasbHebrewDict", 1, true, false},
      {"anything else", "\\Bible\\KjvBible.pdb", 43, "", 0, false, false},
      {"Strong's-tagged, any name, NT", "\\Bible\\MyKjv.pdb", 43, "NasbGreekDict", 1, true, false, 12},
      {"Strong's-tagged, any name, OT", "\\Bible\\Bible-odd name.pdb", 1, "NasbHebrewDict", 1, true, false, 12},
      {"Strong's-tagged NLT keeps its notes", "\\Bible\\NLT.pdb", 5, "NLT_Notes", 2, false, false, 12},
      {"parsed Greek text of another name", "\\Bible\\MyGreek.pdb", 43, "", 0, false, false, 16},
  };
  for (const Case& c : kCases) {
    CopyText(currentBiblePath, c.bible);
    readerState.ShownBook = c.shownBook;
    // Starts from the opposite of the expected value, so a SetUpCompanion that left the flag alone
    // would fail in both directions.
    catholicOrder = !c.catholic;
    documentId = c.documentId;
    // With a null key the call chooses the companion and returns null without looking anything up,
    // so no file has to exist.
    EXPECT_EQ(SetUpCompanion(nullptr), nullptr) << c.name;
    EXPECT_STREQ(companionName, c.companion) << c.name;
    EXPECT_EQ(companionKind, c.kind) << c.name;
    EXPECT_EQ(dictionaryMode, c.dictionary) << c.name;
    EXPECT_EQ(catholicOrder, c.catholic) << c.name;
  }
  // The last row ended with kind 0 and the line still shown. GRAMCORD gives kind 0 as well but
  // hides the line, so the two must be set separately.
  EXPECT_TRUE(showCompanionLine);
  documentId = 1;
  CopyText(currentBiblePath, "\\Bible\\GRAMCORD.pdb");
  SetUpCompanion(nullptr);
  EXPECT_EQ(companionKind, 0);
  EXPECT_FALSE(showCompanionLine);
  EXPECT_TRUE(messages.boxes.empty());
}

TEST_F(CompanionTest, MissingFileIsReportedAsTextOnly) {
  suppressFileErrors = true;
  std::string path = dir.File("NasbGreekDict.pdb");
  EXPECT_FALSE(LookupCompanion(path.c_str(), "3056"));
  EXPECT_EQ(std::string(companionText), "Cannot find: (E1000) \n (e0012) " + path + "   ");
  // The lookup leaves the flag cleared, so it does not carry over to a later file operation.
  EXPECT_FALSE(suppressFileErrors);
  EXPECT_TRUE(messages.boxes.empty());
}

// Records 5 and 6 of a notes database; entry 0 of the id table claims 40.5.4.1
// for record 5, though it stands in record 6.
std::vector<std::string> NotesRecords(int compression) {
  // Four empty records fill places 1 to 4, because entry 0 of the id table stands for record 5.
  // The last note has no </Note>, for the case that must read up to the end of the record.
  return {NotesHeader(compression, {Id(40, 5, 4, 1), Id(40, 6, 1, 1)}), "", "", "", "",
          Stored("<Note RefId=\"40.5.3.1\">Blessed: happy.</Note>\n"
                 "<Note RefId=\"40.5.3.2\">Poor in spirit:\nhumble.</Note>\n",
                 compression),
          Stored("<Note RefId=\"40.5.4.1\">Mourn.</Note>\n<Note RefId=\"40.6.1.1\">No end mark", compression)};
}

TEST_F(CompanionTest, NoteOfTheTappedVerse) {
  for (int compression : {0, 4}) {
    std::string path = Write("NLT_Notes.pdb", NotesRecords(compression));
    companionKind = 2;
    TapVerse(40, 5, 3);
    // The bare "2" is joined to the tapped verse 40.5.3 and so finds 40.5.3.2. The reference at
    // the end of the text comes from the same verse.
    EXPECT_TRUE(LookupCompanion(path.c_str(), "2")) << compression;
    EXPECT_STREQ(companionText, "Poor in spirit: humble. (Mt 5:3 note 2) ") << compression;

    // Without this flag the line break inside the note becomes a space, as the expectation above
    // shows.
    keepLineBreaks = true;
    EXPECT_TRUE(LookupCompanion(path.c_str(), "2"));
    EXPECT_STREQ(companionText, "Poor in spirit:\nhumble. (Mt 5:3 note 2) ");
    keepLineBreaks = false;

    // In this mode the key stands in front, followed by three spaces, and the closing reference
    // loses its "note 2".
    dictionaryMode = true;
    EXPECT_TRUE(LookupCompanion(path.c_str(), "2"));
    EXPECT_STREQ(companionText, "2   Poor in spirit: humble. (Mt 5:3) ");
    // Both flags are put back because the second pass of the loop starts with the plain form
    // again.
    dictionaryMode = false;
  }
}

TEST_F(CompanionTest, NotesSearchCases) {
  std::string path = Write("Notes.pdb", NotesRecords(4));
  struct Case {
    const char* name;
    int kind;
    VerseRef tapped;
    const char* key;
    bool found;
    std::string text;
  };
  const Case kCases[] = {
      {"dotted key names its verse", 0, {1, 1, 1}, "40.5.3.1", true, "Blessed: happy. (Mt 5:3 note 40.5.3.1) "},
      {"in the record after the one the table names", 2, {40, 5, 4}, "1", true, "Mourn. (Mt 5:4 note 1) "},
      {"entry without its end mark", 2, {40, 6, 1}, "1", true, "No end mark (Mt 6:1 note 1) "},
      {"not in either record", 2, {40, 5, 3}, "9", false, " Cannot find Mt 5:3 ref 9  " + path},
      {"id beyond the table", 2, {66, 1, 1}, "1", false, " Cannot find Rev 1:1 ref 1  " + path},
  };
  for (const Case& c : kCases) {
    companionKind = c.kind;
    TapVerse(c.tapped.book, c.tapped.chapter, c.tapped.verse);
    EXPECT_EQ(LookupCompanion(path.c_str(), c.key), c.found) << c.name;
    EXPECT_EQ(std::string(companionText), c.text) << c.name;
  }
}

TEST_F(CompanionTest, NoteTitleForADictionaryCompanion) {
  std::string path = Write("Notes.pdb", {NotesHeader(0, {Id(50, 1, 1, 1)}), "", "", "", "",
                                         Stored("<Note RefId=\"50.1.1.1\">\nPaul and Timothy\nservants</Note>", 0)});
  companionKind = 1;
  dictionaryMode = true;
  // The note begins with a line break, so the title is the line after it. That break also becomes
  // a space, which is why four spaces follow the key here and not three.
  EXPECT_TRUE(LookupCompanion(path.c_str(), "50.1.1.1"));
  EXPECT_STREQ(entryTitle, "Paul and Timothy");
  EXPECT_STREQ(companionText, "50.1.1.1    Paul and Timothy servants (Phil 1:1) ");
}

// Nine records; the record table sends 3056 to record 5.
std::vector<std::string> DictRecords(const std::vector<std::pair<int, std::string>>& placed, int version = 9) {
  // 3056 lies between entry 5 (3000) and entry 6 (3100), which gives record 5.
  std::vector<std::string> records = {DictHeader(version, 4, 13, {1, 1000, 2000, 2500, 3000, 3100, 3200, 4000})};
  for (int r = 1; r <= 8; ++r) {
    // The filler keys run from 10 to 80, so a record without a placed entry can be read but never
    // matches 3056.
    std::string text = DictEntry(std::to_string(r * 10), "filler", "entry of record " + std::to_string(r));
    for (const auto& [record, entry] : placed) {
      if (record == r) text += entry;
    }
    records.push_back(Zlib(text));
  }
  return records;
}

// The rows with two copies settle the order of reading pair by pair: whichever copy comes back was
// read first. The first and last rows fix the reach, two records to either side, since an entry in
// record 8 is not found.
TEST_F(CompanionTest, DictionaryTriesRecordsAroundTheTablesChoice) {
  // The text names its own record, so companionText tells which copy was used.
  auto entry = [](int r) { return DictEntry("3056", "logos", "the word, in record " + std::to_string(r)); };
  struct Case {
    const char* name;
    std::vector<std::pair<int, std::string>> placed;
    bool found;
    const char* from;
  };
  // The table gives record 5: the records tried are 5, 4, 6, 3 and 7.
  const Case kCases[] = {
      {"found on the fifth read", {{7, entry(7)}}, true, "record 7"},
      {"record 3 before record 7", {{7, entry(7)}, {3, entry(3)}}, true, "record 3"},
      {"record 6 before record 3", {{3, entry(3)}, {6, entry(6)}}, true, "record 6"},
      {"record 4 before record 6", {{6, entry(6)}, {4, entry(4)}}, true, "record 4"},
      {"record 8 is never tried", {{8, entry(8)}}, false, ""},
  };
  for (const Case& c : kCases) {
    std::string path = Write("NasbGreekDict.pdb", DictRecords(c.placed));
    EXPECT_EQ(LookupCompanion(path.c_str(), "3056"), c.found) << c.name;
    if (c.found) {
      EXPECT_EQ(std::string(companionText), std::string("3056   logos the word, in ") + c.from + " ") << c.name;
      EXPECT_STREQ(entryTitle, "logos") << c.name;
    } else {
      // The failure text keeps the key as well as the path, and the call returns false.
      EXPECT_EQ(std::string(companionText), "     Cannot find reference -- 3056\n (e0012) " + path + "   ") << c.name;
    }
  }
}

TEST_F(CompanionTest, VersionTenDictionaryStartsAtRecordSeven) {
  // The table puts 42 in entry 1, since 1 <= 42 < 1000, yet the copy in record 7 is expected
  // because the version is 10. If record 5 were read before record 7, its copy would come back
  // instead.
  std::string path = Write("Dict.pdb", DictRecords({{5, DictEntry("42", "t", "from record 5")},
                                                    {7, DictEntry("42", "t", "from record 7")}},
                                                   10));
  EXPECT_TRUE(LookupCompanion(path.c_str(), "42"));
  EXPECT_STREQ(companionText, "42   t from record 7 ");
}

TEST_F(CompanionTest, DictionaryEntryEndsAtRecordEndOrADigitLine) {
  // Entry 5 has no </Record> and stops at the line that begins with a digit; the break before that
  // line is dropped too. Entry 7 has CRLF breaks, and as both characters become spaces, two stand
  // between its lines. Its title stops before the carriage return, and "tail" after the end mark
  // is left out. Entry 8 has a title of 80 characters, of which entryTitle keeps 64.
  std::string text = "<Record RefId=\"5\">\nalpha\nfirst line\n6 the next entry\n"
                     "<Record RefId=\"7\">\ngamma\r\nline one\r\nline two</Record>tail"
                     "<Record RefId=\"8\">\n" + std::string(80, 't') + "\nbody</Record>";
  // The table's single entry 1 sends 5, 7 and 8 alike to record 1.
  std::string path = Write("Dict.pdb", {DictHeader(9, 0, 19, {1}), Stored(text, 0)});
  EXPECT_TRUE(LookupCompanion(path.c_str(), "5"));
  EXPECT_STREQ(companionText, "5   alpha first line");
  EXPECT_STREQ(entryTitle, "alpha");
  EXPECT_TRUE(LookupCompanion(path.c_str(), "7"));
  EXPECT_STREQ(companionText, "7   gamma  line one  line two");
  EXPECT_STREQ(entryTitle, "gamma");
  EXPECT_TRUE(LookupCompanion(path.c_str(), "8"));
  EXPECT_EQ(std::string(entryTitle), std::string(64, 't'));
}

TEST_F(CompanionTest, KindsAndCompressionsTheSearchDoesNotRead) {
  std::string entry = DictEntry("1", "one", "text");
  std::string parsedGreek = Write("Greek.pdb", {DictHeader(9, 4, 16, {1}), Zlib(entry)});
  // Returns true with an empty text although the entry is there, because DocumentId 16 is not
  // searched. A true result therefore does not prove that something was found.
  EXPECT_TRUE(LookupCompanion(parsedGreek.c_str(), "1"));
  EXPECT_STREQ(companionText, "");

  std::string palmDoc = Write("PalmDoc.pdb", {DictHeader(9, 2, 13, {1}), entry});
  // Compression 2 is refused with a text of its own, so the user can tell an unreadable file from
  // a missing key. The notes search below answers the same way.
  EXPECT_FALSE(LookupCompanion(palmDoc.c_str(), "1"));
  EXPECT_EQ(std::string(companionText), "Cannot read this database version (E1002)\n (e0012) " + palmDoc + "   ");

  std::string notes = Write("Notes.pdb", {NotesHeader(2, {Id(1, 1, 1, 1)}), "", "", "", "", "x"});
  EXPECT_FALSE(LookupCompanion(notes.c_str(), "1.1.1.1"));
  EXPECT_EQ(std::string(companionText), "Cannot read this database version (E1002)\n (e0012) " + notes + "   ");
  EXPECT_TRUE(messages.boxes.empty());
}

TEST_F(CompanionTest, DamagedFilesAreRefusedCleanly) {
  std::string entry = DictEntry("3", "three", "text");
  struct Case {
    const char* name;
    std::vector<std::string> records;
    const char* key;
    bool found;
  };
  // The entry lies behind a megabyte of filler that shrinks to a small record. Inflating stops at
  // the reader's own limit, so the entry is not reached and the key counts as not found.
  std::string bomb = Zlib(std::string(1 << 20, 'x') + entry);
  std::string longPlain = std::string(20000, 'x') + entry;  // no zero byte
  // Cutting the dictionary header to 31 bytes leaves entry 0 and half of entry 1, and the search
  // still falls back to record 1 and finds the key. In the table of ten ones, the last entry not
  // above 3 is entry 10, while the file ends with record 1.
  const Case kCases[] = {
      {"record 0 of ten bytes", {std::string(10, '\0'), Zlib(entry)}, "3", true},
      {"record table cut short: record 1", {DictHeader(9, 4, 13, {1}).substr(0, 31), Zlib(entry)}, "3", true},
      {"id table longer than record 0", {NotesHeader(4, {Id(1, 1, 1, 1)}, 60000), "", "", "", "", Zlib("")},
       "1.1.1.2", false},
      {"entry in a zlib bomb", {DictHeader(9, 4, 13, {1}), bomb}, "3", false},
      {"entry past a plain record's room", {DictHeader(9, 0, 13, {1}), longPlain}, "3", false},
      {"table pointing past the last record",
       {DictHeader(9, 4, 13, {1, 1, 1, 1, 1, 1, 1, 1, 1, 1}), Zlib(entry)}, "3", false},
      {"record list past the end of the file", {}, "3", false},
  };
  for (const Case& c : kCases) {
    std::string file = PdbOf(c.records);
    // The empty row stands for a file cut inside its record list. Two records need a list that
    // ends at byte 94, so 90 bytes stop within the second entry and hold no record data.
    if (c.records.empty()) file = PdbOf({DictHeader(9, 4, 13, {1}), Zlib(entry)}).substr(0, 90);
    std::string path = dir.File("Damaged.pdb");
    WriteFileBytes(path, file);
    bool found = LookupCompanion(path.c_str(), c.key);
    if (std::string(c.name) == "record 0 of ten bytes") {
      // DocumentId 0: a kind that is not searched.
      EXPECT_TRUE(found) << c.name;
      EXPECT_STREQ(companionText, "") << c.name;
      continue;
    }
    EXPECT_EQ(found, c.found) << c.name << ": " << companionText;
    // Whatever the file claims, the text must end inside its buffer, with its zero byte.
    EXPECT_LT(std::strlen(companionText), size_t(kCompanionTextSize)) << c.name;
  }
  EXPECT_TRUE(messages.boxes.empty());
}

TEST_F(CompanionTest, CopyrightOfAVersionTenBible) {
  std::string bible = dir.File("SpaRV.pdb");
  FixtureOptions options;
  options.dbVersion = 10;
  ASSERT_TRUE(WriteFixtureBible(bible, FixtureChapters({{43, 3}}), options));
  CopyText(currentBiblePath, bible.c_str());
  const char* text = LoadBibleCopyright();
  // The result is companionText itself and not a copy, so the next lookup overwrites it.
  EXPECT_EQ(text, companionText);
  EXPECT_NE(std::string(text).find("public domain"), std::string::npos) << text;
  // The marks around the notice are stripped before it is returned.
  EXPECT_EQ(std::string(text).find("<(c)>"), std::string::npos);
  EXPECT_FALSE(copyrightMode);

  // Record 1 of a version-9 Bible is text, not the zlib notice.
  std::string old = dir.File("Old.pdb");
  ASSERT_TRUE(WriteFixtureBible(old, FixtureChapters({{43, 3}}), FixtureOptions{false, 9}));
  CopyText(currentBiblePath, old.c_str());
  EXPECT_STREQ(LoadBibleCopyright(), "de-comp error");
}

TEST_F(CompanionTest, SetUpLooksTheKeyUpBesideTheBible) {
  Write("NasbGreekDict.pdb", {DictHeader(9, 4, 13, {1}), Zlib(DictEntry("3056", "logos", "word"))});
  CopyText(DbDir, dir.path().c_str());
  // No KjvLex.pdb is written: choosing the companion needs the Bible's name, not the file.
  CopyText(currentBiblePath, dir.File("KjvLex.pdb").c_str());
  readerState.ShownBook = 43;
  EXPECT_STREQ(SetUpCompanion("3056"), "3056   logos word ");
  // The companion is chosen again on each call from the book shown. Genesis asks for the Hebrew
  // dictionary, which is not in the folder, so the error names that path.
  readerState.ShownBook = 1;
  EXPECT_EQ(std::string(SetUpCompanion("7225")),
            "Cannot find: (E1000) \n (e0012) " + dir.File("NasbHebrewDict.pdb") + "   ");
}

// A Bible no name rule covers reads "NAME_Notes" beside it when that file is
// there, before the dictionaries of a Strong's-tagged text; a named rule still
// comes first.
TEST_F(CompanionTest, BibleOfAnyNameReadsItsOwnNotesBesideIt) {
  Write("MyWeb_Notes.pdb", NotesRecords(4));
  // Notes exist for KjvLex too, so its row shows the named rule winning over a notes file that is
  // really there.
  Write("KjvLex_Notes.pdb", NotesRecords(4));
  CopyText(DbDir, dir.path().c_str());
  struct Case {
    const char* bible;
    int documentId;
    const char* companion;
    int kind;
  };
  // MyWeb keeps its notes even with DocumentId 12. OtherWeb has no notes file, so it falls through
  // to the dictionary with 12 and to nothing with 1.
  const Case kCases[] = {
      {"MyWeb.pdb", 1, "MyWeb_Notes", 2},
      {"MyWeb.pdb", 12, "MyWeb_Notes", 2},
      {"OtherWeb.pdb", 1, "", 0},
      {"OtherWeb.pdb", 12, "NasbGreekDict", 1},
      {"KjvLex.pdb", 12, "NasbGreekDict", 1},
  };
  readerState.ShownBook = 40;
  for (const Case& c : kCases) {
    CopyText(currentBiblePath, dir.File(c.bible).c_str());
    documentId = c.documentId;
    SetUpCompanion(nullptr);
    EXPECT_STREQ(companionName, c.companion) << c.bible << " " << c.documentId;
    EXPECT_EQ(companionKind, c.kind) << c.bible << " " << c.documentId;
  }
  CopyText(currentBiblePath, dir.File("MyWeb.pdb").c_str());
  documentId = 12;
  TapVerse(40, 5, 3);
  EXPECT_STREQ(SetUpCompanion("2"), "Poor in spirit: humble. (Mt 5:3 note 2) ");
  // The "Bible-" prefix is kept, since the notes are named after the whole file name. Either kind
  // of slash ends the folder, and the extension may be absent.
  EXPECT_STREQ(NotesCompanionName("\\Bible\\Bible-KJV.pdb"), "Bible-KJV_Notes");
  EXPECT_STREQ(NotesCompanionName("/x/WEB"), "WEB_Notes");
}

// A lookup for a Bible that has no companion says so, naming the Bible, not
// the folder's ".pdb".
TEST_F(CompanionTest, LookupWithoutCompanionSaysSo) {
  CopyText(DbDir, "\\My Documents\\Bible");
  CopyText(currentBiblePath, "\\My Documents\\Bible\\MyGreek.pdb");
  documentId = 16;
  // The sentence stands where the missing file's path would be in the usual E1000 text.
  EXPECT_STREQ(SetUpCompanion("logos"), "Cannot find: (E1000) \n (e0012) no dictionary or notes belong to MyGreek   ");
  EXPECT_TRUE(messages.boxes.empty());
}

TEST_F(CompanionTest, OpenedStrongsBibleFindsItsDictionaryBesideIt) {
  Write("NasbGreekDict.pdb", {DictHeader(9, 4, 13, {1}), Zlib(DictEntry("3056", "logos", "word"))});
  FixtureOptions options;
  options.documentId = 12;
  std::string bible = dir.File("KjvLex.pdb");
  ASSERT_TRUE(WriteFixtureBible(bible, {{43, 1, 1, "In<1722> the beginning<746> was the Word<3056>."}}, options));
  readerState.CurrBook = 43;
  ASSERT_EQ(OpenBible(bible.c_str(), "KjvLex", 0, 0), 0);
  // The kind, the mode and DbDir were not set by this test: OpenBible derives them from the file
  // it opened, so a lookup can follow at once.
  EXPECT_EQ(companionKind, 1);
  EXPECT_TRUE(dictionaryMode);
  EXPECT_STREQ(DbDir, dir.path().c_str());
  readerState.ShownBook = 43;
  EXPECT_STREQ(SetUpCompanion("3056"), "3056   logos word ");
  EXPECT_TRUE(messages.boxes.empty());
}

TEST_F(CompanionTest, DailyPlanBesideTheBible) {
  std::string month = "<subtitle>Plan - March</subtitle>\n<entry><date>1</date><verse>Gen 1-2</verse></entry>\n";
  // The plan is a dictionary whose keys are month numbers, and the table {1, 2, 3} gives each
  // month its own record.
  Write("DailyBible.pdb", {DictHeader(9, 4, 19, {1, 2, 3}), Zlib(DictEntry("1", "January", "<subtitle>x</subtitle>")),
                           Zlib(DictEntry("2", "February", "")), Zlib(DictEntry("3", "Plan - March", month))});
  CopyText(DbDir, dir.path().c_str());
  EXPECT_TRUE(LookupDaily("3"));
  // The line break between the two tags has become a space, so a parser of this text must accept a
  // space there.
  EXPECT_NE(std::string(companionText).find("<subtitle>Plan - March</subtitle> <entry><date>1</date>"),
            std::string::npos)
      << companionText;
  // 13 is above the last entry given, which leads to record 3, and that record holds month 3
  // alone.
  EXPECT_FALSE(LookupDaily("13"));
}

}  // namespace
