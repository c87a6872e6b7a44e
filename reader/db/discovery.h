// What the reader works out from a Bible's file name: its short name and which
// collections (Old Testament, New Testament, apocrypha) it covers.
#pragma once

class ReadingStateSlot;

// Narrow path of the Bible last chosen (choosers, the script's "load file").
extern char currentBiblePath[261];
// Set when the short name began "Bible-" (a word-index Bible).
extern bool biblePrefixed;
// 24 whole Bible, 21 OT, 22 NT, 23 apocrypha, 1..14 a numbered part.
extern int coverageCode;

// The file name of currentBiblePath between its last backslash (or slash) and
// its last ".", at most 59 characters; "Bible" when empty; "Bible-" dropped.
const char* CurrentBibleShortName();
void CoverageFromName(const char* name);
bool CoversCollection(int k);

void ResetDiscovery();

// Exchanges what the open Bible's file name says (its short name, prefix and
// coverage) with the slot's; the chooser's currentBiblePath stays.
void SwapDiscoveryReadingState(ReadingStateSlot& slot);
