// The companion database of the open Bible (notes or a dictionary) and the
// buffer every companion lookup writes into. The set-up decides, from the
// Bible's short name, which companion belongs to it and whether the Bible
// follows the deuterocanonical book order.
#pragma once

constexpr int kCompanionTextSize = 16382;

extern char companionText[kCompanionTextSize];
extern int companionKind;      // 0 none, 1 dictionary, 2 verse notes
extern bool dictionaryMode;
extern bool showCompanionLine;
extern char companionName[64];

// Works out the companion of the open Bible. With a key, looks it up and
// returns companionText; with none (nullptr), only the set-up is done.
const char* SetUpCompanion(const char* key);

void ResetCompanion();
