// Fuzz target: word-index Bibles. Bit 0 of the first input byte picks the
// shape: set, the rest is a whole database file; clear, the rest is cut into
// pieces (each after a two-byte length) that become record 0, the three
// dictionary records (3, 5, 6) and two token records (7, 8) of a file made
// here, so that the fuzzer works on the records rather than the container. The
// file is loaded with SearchDbLoad, read with every reading action (bit 1: with
// a short text limit, so that verses are cut and continued), decoded word by
// word, and (bit 2) shown through the verse window.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "fuzz/fuzz_support.h"
#include "platform/device.h"
#include "platform/msgbox.h"
#include "reader/app/core_reset.h"
#include "reader/app/reader_state.h"
#include "reader/db/verse_window.h"
#include "reader/search/search_db.h"
#include "reader/search/word_index.h"

namespace {

// Record 0 of a word-index Bible when the input gives none.
std::string DefaultHeader() {
  std::string h(768, '\0');
  h[5] = 9;
  h[7] = 5;
  return h;
}

std::string BuildFile(const uint8_t* data, size_t size) {
  std::vector<std::string> pieces;
  size_t i = 0;
  while (pieces.size() < 6 && i + 2 <= size) {
    size_t n = (size_t(data[i]) << 8) | data[i + 1];
    i += 2;
    if (n > size - i) n = size - i;
    pieces.emplace_back(reinterpret_cast<const char*>(data + i), n);
    i += n;
  }
  pieces.resize(6);
  std::string header = pieces[0].empty() ? DefaultHeader() : pieces[0];
  return PdbFileImage({header, {}, {}, pieces[1], {}, pieces[2], pieces[3], pieces[4], pieces[5]});
}

volatile unsigned sink;

unsigned Sum(const char* text) {
  unsigned s = 0;
  for (const char* p = text; *p; ++p) s += static_cast<uint8_t>(*p);
  return s;
}

void Target(int book, int chapter, int verse) {
  readerState.CurrBook = book;
  readerState.CurrChapter = chapter;
  readerState.CurrVerse = verse;
  readerState.refHasBook = 1;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  SetMessageBoxHook([](const std::wstring&, const std::wstring&, unsigned type) { return FirstButton(type); });
  ClearDeviceRoot();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::string path = InputPath("/tmp/vellicor-fuzz-words-XXXXXX", "Bible-Fuzz.pdb");
  if (size == 0) return 0;
  std::string file = data[0] & 1 ? std::string(reinterpret_cast<const char*>(data + 1), size - 1)
                                 : BuildFile(data + 1, size - 1);
  WriteInput(path, file.data(), file.size());
  ResetAllCoreState();

  if (!SearchDbLoad(path.c_str())) return 0;
  for (unsigned id : {0u, 1u, 2u, 50u, 126u, 127u, 128u, 255u, 0x8001u, 0x80FFu, 0x8101u, 0x9000u, 0xFFFFu}) {
    sink = sink + Sum(DictWordText(id));
  }
  char stored[100];
  for (const char* word : {"the", "beginning", "LORD", "a", "thee"}) {
    sink = sink + EncodeSearchWord(word, stored, sizeof stored);
  }
  sink = sink + BookIndexRecord(19, 80) + BookIndexLastRecord(19) + BookIndexRecord(1, 1);

  static char text[kVerseTextLimit + 1];
  int length = 0;
  const int kTargets[][3] = {{1, 1, 1}, {19, 2, 3}, {66, 22, 21}};
  const int limit = data[0] & 2 ? 24 : kVerseTextLimit;
  {
    for (const auto& t : kTargets) {
      Target(t[0], t[1], t[2]);
      if (!SearchDbRun(path.c_str(), SearchDbAction::ReadVerse, text, &length, limit)) continue;
      sink = sink + Sum(text);
      for (int i = 0; i < 6; ++i) {
        if (!SearchDbRun(path.c_str(), SearchDbAction::ReadNext, text, &length, limit)) break;
        sink = sink + Sum(text);
      }
      Target(t[0], t[1], t[2]);
      for (int i = 0; i < 3; ++i) {
        if (!SearchDbRun(path.c_str(), SearchDbAction::ReadPrevious, text, &length, limit)) break;
        sink = sink + Sum(text);
        Target(readerState.ShownBook, readerState.ShownChapter, readerState.ShownVerse);
      }
      if (SearchDbRun(path.c_str(), SearchDbAction::ReadLast, text, &length, limit)) sink = sink + Sum(text);
    }
  }

  // The verse window over the same file.
  if ((data[0] & 4) && OpenBible(path.c_str(), "bible", 0, 0) == 0) {
    Target(19, 1, 1);
    GoToTarget();
    ScrollVerses(3);
    ScrollVerses(-5);
    GoToChapterRelative(1);
    sink = sink + Sum(readerState.ChapterText);
  }
  return 0;
}
