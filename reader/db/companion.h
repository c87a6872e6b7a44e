// The companion databases of the open Bible: verse notes (DocumentId 41, found
// through an id table), dictionaries keyed by number (found through a record
// table), the daily-reading plan and the copyright record of version-10
// Bibles. Every lookup writes its result, or its error as text, into
// companionText; nothing here shows a message box.
#pragma once

class ReadingStateSlot;

#include <cstdint>

constexpr int kCompanionTextSize = 16382;
constexpr int kEntryTitleSize = 64 + 1;

extern char companionText[kCompanionTextSize];
// The title line of the last dictionary or note entry found.
extern char entryTitle[kEntryTitleSize];
extern int companionKind;      // 0 none, 1 dictionary, 2 verse notes
extern bool dictionaryMode;    // results of a notes lookup begin with the key
extern bool copyrightMode;     // LookupCompanion fetches the copyright record
extern bool keepLineBreaks;    // line feeds in note texts stay
extern bool showCompanionLine;
// The companion file name SetUpCompanion chose ("" for none).
extern char companionName[64];
// The open Bible reads its own notes ("NAME_Notes") and, being a Strong's-
// tagged text (DocumentId 12) no name rule covers, opens a number tag's entry
// in the Strong's dictionaries: its note marks and its numbers live together.
extern bool strongsBesideNotes;
// The verse-window slot whose verse a notes lookup with a bare note number
// uses: the lexicon window sets it to the slot TagAt reported for the tag
// tapped last, or to tappedSlot in its verse-note mode. A value outside the
// window stands for the shown verse.
extern int tappedTagSlot;

// The companion the reader consults for a Bible: by its short name (the file
// name without ".pdb" and a leading "Bible-", CurrentBibleShortName), its
// DocumentId and the book shown. name is "" when there is none. A Bible no
// name rule covers reads its own verse notes, notesCompanion ("NAME_Notes",
// NotesCompanionName), when the caller found that file; nullptr or "" when
// there is none. Those notes come before the Strong's dictionaries a tagged
// Bible of any name would read.
struct CompanionChoice {
  const char* name;
  int kind;                  // as companionKind
  bool dictionaryMode;
  bool catholicOrder;
  bool hidesCompanionLine;   // a GRAMCORD text: showCompanionLine is cleared
};
CompanionChoice ChooseCompanion(const char* shortName, int bibleDocumentId, int book,
                                const char* notesCompanion = nullptr);
// "NAME_Notes" for the Bible at biblePath (NAME: its file name without a
// folder and ".pdb"). The result stays valid until the next call.
const char* NotesCompanionName(const char* biblePath);

// Every companion the reader may consult for a Bible holding books firstBook
// to lastBook, each once, in the order of the books that call for it.
struct CompanionUse {
  const char* name;
  int kind;
};
int ListCompanions(const char* shortName, int bibleDocumentId, int firstBook, int lastBook, CompanionUse* out,
                   int capacity, const char* notesCompanion = nullptr);

// Works out the companion of the open Bible from its short name and the shown
// book (ChooseCompanion). With a key, looks the key up and returns
// companionText; with none (nullptr), only the set-up is done and the result
// is nullptr. A Bible without a companion gets a text that says so.
// numberTag: the key is a tapped word's Strong's number rather than a note
// mark's; with strongsBesideNotes it is looked up in the dictionary of the
// shown book, and the Bible's notes stay its companion.
const char* SetUpCompanion(const char* key, bool numberTag = false);
// Looks key up in the companion database at path. True when the database was
// read and, for notes and dictionaries, the entry found.
bool LookupCompanion(const char* path, const char* key);
// The month entry ("1" to "12") of the plan "DailyBible" beside the Bible,
// else of the plan shipped with the program.
bool LookupDaily(const char* key);
// The "<(c)>" text of the current Bible (a version-10 Bible) into
// companionText, which is returned.
const char* LoadBibleCopyright();
// "40.5.3.1" -> bytes 40, 5, 3, 1; "17" -> 17; "Intro" -> bytes 'i','n','t','r'.
uint32_t NoteIdFromText(const char* text);
// DbDir, a separator, the name and ".pdb" (unless already there). The result
// stays valid until the next call.
const char* BuildDbPath(const char* name);

void ResetCompanion();

// Exchanges the open Bible's companions with the slot's; the display switch
// showCompanionLine and the last lookup's text stay.
void SwapCompanionReadingState(ReadingStateSlot& slot);
