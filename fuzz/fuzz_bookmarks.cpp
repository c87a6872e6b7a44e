// Fuzz target: the input as a bookmark file (".bbkmk") and as the settings
// blob of the bookmark list ("Bkmk", unlimited) and of a verse history
// ("VHist", 15 entries). Each reading must take (length - 2) / 3 entries,
// whatever the count field says, byte for byte; a failed file reading must
// keep the list it was read into; what is written (file and settings) must
// read back as the same list. The list is then edited by the input's bytes,
// and must keep its capacity.
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "fuzz/fuzz_support.h"
#include "platform/device.h"
#include "platform/files.h"
#include "platform/msgbox.h"
#include "platform/registry.h"
#include "reader/nav/verse_list.h"

namespace {

[[noreturn]] void Fail(const char* what) {
  std::fprintf(stderr, "bookmarks: %s\n", what);
  std::abort();
}

bool SameEntries(const CVerseList& a, const CVerseList& b) {
  if (a.GetCount() != b.GetCount()) return false;
  for (int i = 0; i < a.GetCount(); ++i) {
    if (*a.GetAt(i) != *b.GetAt(i)) return false;
  }
  return true;
}

// The entries the bytes hold, the last `capacity` of them (0: all).
std::vector<VerseRef> EntriesOf(const uint8_t* data, size_t size, int capacity) {
  std::vector<VerseRef> entries;
  size_t n = size >= 2 ? (size - 2) / 3 : 0;
  size_t first = capacity > 0 && n > static_cast<size_t>(capacity) ? n - static_cast<size_t>(capacity) : 0;
  for (size_t i = first; i < n; ++i) entries.emplace_back(data[2 + 3 * i], data[3 + 3 * i], data[4 + 3 * i]);
  return entries;
}

void CheckEntries(const CVerseList& list, const std::vector<VerseRef>& want, const char* what) {
  if (list.GetCount() != static_cast<int>(want.size())) Fail(what);
  for (size_t i = 0; i < want.size(); ++i) {
    if (*list.GetAt(static_cast<int>(i)) != want[i]) Fail(what);
  }
  if (list.GetAt(list.GetCount()) || list.GetAt(-1)) Fail("an index outside the list gives an entry");
}

void CheckFile(const uint8_t* data, size_t size, const std::string& input, const std::string& output) {
  WriteInput(input, data, size);
  CVerseList list;
  const VerseRef kept(9, 9, 9);
  list.Add(kept);
  bool loaded = list.LoadFromFile(input.c_str());
  if (loaded != (size > 0)) Fail("a file with bytes does not load, or an empty one does");
  if (!loaded) {
    if (list.GetCount() != 1 || *list.GetAt(0) != kept || !list.modified) Fail("a failed load changed the list");
    return;
  }
  CheckEntries(list, EntriesOf(data, size, 0), "the file's entries are not what its bytes hold");
  if (list.modified) Fail("a loaded file leaves the list modified");
  if (list.filePath != input) Fail("filePath does not follow the loaded file");

  if (!list.SaveToFile(output.c_str())) Fail("saving the list failed");
  std::string written;
  if (!ReadDeviceFile(output.c_str(), &written)) Fail("the saved file cannot be read");
  std::vector<uint8_t> blob = list.ToBlob();
  if (written.size() + 1 != blob.size() ||
      !std::equal(written.begin(), written.end(), blob.begin(),
                  [](char a, uint8_t b) { return static_cast<uint8_t>(a) == b; })) {
    Fail("the file is not the blob without its last byte");
  }
  CVerseList again;
  if (!again.LoadFromFile(output.c_str()) || !SameEntries(list, again)) Fail("the saved file reads differently");
}

void CheckSettings(const uint8_t* data, size_t size, const char* key, int capacity) {
  std::vector<uint8_t> stored(data, data + size);
  WriteProfileBinary("Settings", key, stored);
  CVerseList list(capacity);
  list.LoadFromSettings(key);
  CheckEntries(list, EntriesOf(data, size, capacity), "the settings blob's entries are not what its bytes hold");
  size_t after = size >= 2 ? 2 + 3 * ((size - 2) / 3) : size;
  bool modified = after < size && data[after] != 0;
  if (list.modified != modified) Fail("the modified byte is read wrongly");

  // Edits driven by the input, then the list saved and read back.
  for (size_t i = 0; i < size && i < 64; ++i) {
    int index = data[i] % 20 - 2;
    switch (data[i] / 20 % 6) {
      case 0: list.Add(VerseRef(data[i], index & 0xFF, 1)); break;
      case 1: list.AddOrMoveToEnd(list.GetAt(index) ? *list.GetAt(index) : VerseRef(1, 1, 1)); break;
      case 2: list.RemoveAt(index, data[i] % 3); break;
      case 3: list.MoveUp(index); break;
      case 4: list.MoveDown(index); break;
      default: list.modified = !list.modified; break;
    }
    if (capacity > 0 && list.GetCount() > capacity) Fail("a history holds more than its capacity");
  }
  std::vector<uint8_t> blob = list.ToBlob();
  if (blob.size() != 3 * (static_cast<size_t>(list.GetCount()) + 1)) Fail("the blob's length is not 3 x (n + 1)");
  if ((blob[0] | blob[1] << 8) != (list.GetCount() & 0xFFFF)) Fail("the blob's count is not the list's");
  list.filePath = std::string(reinterpret_cast<const char*>(data), std::min<size_t>(size, 40));
  list.filePath.erase(std::find(list.filePath.begin(), list.filePath.end(), '\0'), list.filePath.end());
  list.SaveToSettings(key);
  CVerseList back(capacity);
  back.LoadFromSettings(key);
  if (!SameEntries(list, back) || back.modified != list.modified || back.filePath != list.filePath) {
    Fail("the settings read back differently");
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  SetMessageBoxHook([](const std::wstring&, const std::wstring&, unsigned) -> int { abort(); });
  ClearDeviceRoot();  // paths are host paths
  ResetProfile();     // no profile file: the settings live in memory
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > (1u << 20)) return 0;
  // Files are written with a flush each time: a memory-backed folder keeps
  // that quick where there is one.
  static const std::string input = InputPath(
      access("/dev/shm", W_OK) == 0 ? "/dev/shm/vellicor-fuzz-bookmarks-XXXXXX" : "/tmp/vellicor-fuzz-bookmarks-XXXXXX",
      "input.bbkmk");
  static const std::string output = input.substr(0, input.rfind('/')) + "/output.bbkmk";
  CheckFile(data, size, input, output);
  std::remove(output.c_str());
  CheckSettings(data, size, "Bkmk", 0);
  CheckSettings(data, size, "VHist", 15);
  return 0;
}
