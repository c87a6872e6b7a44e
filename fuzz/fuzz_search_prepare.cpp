// Fuzz target: the indexed search engine. A word dictionary made here (digram
// pairs, a first-letter bias, a few hundred words so that ids run into the
// two-byte range, spellings that differ only in case) is loaded once. Each
// input is: one byte whose low three bits pick FindMode (0-4, larger values
// clamped) and whose next bits pick the action; the search text up to the
// first zero byte (cut to 99 characters); then the token record, any bytes.
// SearchPrepare runs on the text and, when it succeeds, ScanTokenRecord scans
// the record, twice for listing (the second scan starts at the count left).
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "fuzz/fuzz_support.h"
#include "platform/device.h"
#include "platform/msgbox.h"
#include "reader/app/core_reset.h"
#include "reader/app/reader_state.h"
#include "reader/app/text_utils.h"
#include "reader/search/search_db.h"
#include "reader/search/search_engine.h"
#include "reader/search/word_index.h"

namespace {

constexpr uint8_t kDigramBias = 0x10;
constexpr uint8_t kFirstLetterBias = 0x80;

// Dictionary 1: one BookIndex entry, the pairs "th" and "lo", the words.
std::string Dictionary() {
  std::string d = {3, 0, 0, 0, 1, 1, 1, 1, 0, 7, 0, 0};
  d += static_cast<char>(kDigramBias);
  d += static_cast<char>(kFirstLetterBias);
  d += std::string(8, '\0');
  d += {2, 2};
  for (char c : std::string("thlo")) d += static_cast<char>(c + kDigramBias);
  d += std::string(2, '\0');
  d += 'o';
  d += std::string(4, '\0');
  std::vector<std::string> words = {"the", "The", "THE", "love", "LOVE", "Love", "loved", ",", ".", "(", "[", "<a>"};
  for (int i = 0; i < 300; ++i) words.push_back("w" + std::to_string(i));
  for (const std::string& w : words) {
    std::string codes;
    for (size_t i = 0; i < w.size();) {
      if (i + 1 < w.size() && w[i] == 't' && w[i + 1] == 'h') codes += '\x01', i += 2;
      else if (i + 1 < w.size() && w[i] == 'l' && w[i + 1] == 'o') codes += '\x02', i += 2;
      else codes += w[i++];
    }
    codes[0] = static_cast<char>(codes[0] + kFirstLetterBias);
    d += codes;
  }
  return d;
}

std::string path;
volatile size_t sink;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  SetMessageBoxHook([](const std::wstring&, const std::wstring&, unsigned type) { return FirstButton(type); });
  ClearDeviceRoot();
  path = InputPath("/tmp/vellicor-fuzz-search-XXXXXX", "Bible-Fuzz.pdb");
  std::string header(768, '\0');
  header[5] = 9;
  header[7] = 5;
  std::string file = PdbFileImage({header, {}, {}, Dictionary(), {}, {}, {}, std::string("\0\1\1\1\1", 5)});
  WriteInput(path, file.data(), file.size());
  ResetAllCoreState();
  if (!SearchDbLoad(path.c_str())) abort();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const uint8_t control = data[0];
  size_t i = 1;
  std::string text;
  while (i < size && data[i] != 0) text += static_cast<char>(data[i++]);
  if (i < size) ++i;
  const uint8_t* record = data + i;
  const size_t recordSize = size - i;

  readerState.FindMode = control & 7;
  CopyTextMax(readerState.FindText, text.c_str(), sizeof readerState.FindText - 1);
  readerState.ShownBook = 1;
  readerState.ShownChapter = 1;
  readerState.ShownVerse = (control >> 5) + 1;
  searchResultCount = 0;
  ClearSearchResultLines();
  if (!SearchPrepare()) return 0;
  // FindFirst would move the window; listing and the next hit keep to the
  // record.
  SearchDbAction action = control & 8 ? SearchDbAction::FindNext : SearchDbAction::ListResults;
  if (action == SearchDbAction::FindNext) readerState.ShownBook = 255;  // no hit is after: nothing moves
  ScanTokenRecord(action, record, recordSize);
  ScanTokenRecord(action, record, recordSize);
  for (const std::string& line : SearchResultLines()) {
    if (line.size() >= 120) abort();
    sink = sink + line.size();
  }
  return 0;
}
