#include "reader/db/companion.h"

#include <cstring>

#include "reader/app/reader_state.h"
#include "reader/app/text_utils.h"
#include "reader/db/discovery.h"
#include "reader/refs/verse_ref.h"

char companionText[kCompanionTextSize];
int companionKind;
bool dictionaryMode;
bool showCompanionLine = true;
char companionName[64];

namespace {

struct NetPart {
  int firstBook;
  const char* file;
};

constexpr NetPart kNetParts[] = {
    {1, "NetBibleNote01_Gen_Exo"},  {3, "NetBibleNote02_Lev_Deu"},  {6, "NetBibleNote03_Jos_2Sa"},
    {11, "NetBibleNote04_1Ki_2Ch"}, {15, "NetBibleNote05_Ezr_Job"}, {19, "NetBibleNote06_Psa_Son"},
    {23, "NetBibleNote07_Isa_Lam"}, {26, "NetBibleNote08_Eze_Mal"}, {40, "NetBibleNote09_Mat_Mar"},
    {42, "NetBibleNote10_Luk_Joh"}, {44, "NetBibleNote11_Act_2Co"}, {48, "NetBibleNote12_Gal_Rev"},
};

const char* NetBiblePart(int book) {
  const char* file = kNetParts[0].file;
  for (const NetPart& part : kNetParts) {
    if (part.firstBook <= book) file = part.file;
  }
  return file;
}

}  // namespace

// Only the set-up is built so far; looking a key up in the companion file is
// not, and a lookup answers that plainly instead of pretending.
const char* SetUpCompanion(const char* key) {
  companionKind = 0;
  dictionaryMode = false;
  catholicOrder = false;
  companionName[0] = 0;

  const char* name = CurrentBibleShortName();
  int book = readerState.ShownBook;
  if (std::strstr(name, "Nasb")) {
    if (std::strstr(name, "NasbLex")) CopyText(companionName, book < 40 ? "NasbHebrewDict" : "NasbGreekDict");
    companionKind = 1;
    dictionaryMode = true;
  } else if (std::strstr(name, "KjvLex")) {
    CopyText(companionName, book < 40 ? "NasbHebrewDict" : "NasbGreekDict");
    companionKind = 1;
    dictionaryMode = true;
  } else if (std::strstr(name, "NLT")) {
    CopyText(companionName, "NLT_Notes");
    companionKind = 2;
  } else if (std::strstr(name, "NAB")) {
    CopyText(companionName, book >= 40 && book <= 66 ? "NAB_Notes_nt" : "NAB_Notes_ot");
    companionKind = 2;
    catholicOrder = true;
  } else if (std::strstr(name, "GRAMCORD")) {
    showCompanionLine = false;
  } else if (std::strstr(name, "NetBible")) {
    CopyText(companionName, NetBiblePart(book));
    companionKind = 2;
  }
  if (!key) return nullptr;
  CopyTextMax(companionText, "Companion lookups are not available in this build.", kCompanionTextSize - 1);
  return companionText;
}

void ResetCompanion() {
  companionText[0] = 0;
  companionKind = 0;
  dictionaryMode = false;
  showCompanionLine = true;
  companionName[0] = 0;
}
