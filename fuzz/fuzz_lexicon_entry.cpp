// Fuzz target: the input is the text of a dictionary entry as a lookup puts it
// in companionText. It is rendered into the lexicon panel's group of the tag
// list as the entry edit shows it, then every position of it is tapped: the
// tag found, its text and the cleaned tapped word.
#include <cstdint>
#include <cstring>

#include "reader/app/reader_state.h"
#include "reader/db/companion.h"
#include "reader/db/text_db.h"
#include "reader/lang/lexicon.h"
#include "reader/lang/tagged_text.h"

namespace {

volatile unsigned sink;
char entry[kCompanionTextSize];
char rendered[kCompanionTextSize + 2];
char mainText[400];

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  ResetReaderState();
  ResetTagList();
  ResetLexicon();
  // The switches come from the first byte; the rest is the entry.
  int mode = size ? data[0] : 0;
  documentId = mode & 1 ? 16 : 12;
  companionKind = (mode >> 1) % 3;
  readerState.ShowStrongs = mode & 8 ? 1 : 0;
  readerState.ShowTags = mode & 16 ? 1 : 0;
  size_t n = size ? size - 1 : 0;
  if (n > sizeof entry - 1) n = sizeof entry - 1;
  if (n) std::memcpy(entry, data + 1, n);
  entry[n] = 0;

  TagListClear();
  mainText[0] = 0;
  RenderTaggedLine(mainText, "16 For<1063> God<2316> so<3779> loved<25,5368>", 0, sizeof mainText - 2);
  TagListEndText();
  TagListRestartPanel();
  rendered[0] = 0;
  int length = RenderTaggedLine(rendered, entry, 0, 3000);
  TagListMarkPanelEnd();
  for (int p = -1; p <= length + 1; ++p) {
    int start = 0, spanLength = 0, slot = 0;
    int index = TagAt(2, p, &start, &spanLength, &slot);
    const char* text = TagText(index);
    sink = sink + static_cast<unsigned>(std::strlen(text)) + static_cast<unsigned>(start + spanLength + slot);
    TakeTappedWord(rendered, start + 1, spanLength);
    sink = sink + static_cast<unsigned>(std::strlen(lexiconState.tappedWord));
  }
  return 0;
}
