/*
 * Reads the stored settings, forces most numbers into range and copies the results into
 * readerState. LoadStartSettings must run after ResetReaderState, which would zero what it loads.
 */
#include "reader/app/start_settings.h"

#include <algorithm>

#include "platform/registry.h"
#include "reader/app/reader_state.h"
#include "reader/app/text_utils.h"

namespace {

int ReadClamped(const char* name, int fallback, int high) {
  // An out-of-range value moves to the nearest bound, not to the fallback: with high 4, a stored 9
  // gives 4.
  return std::clamp(GetProfileInt("Settings", name, fallback), 0, high);
}

}  // namespace

DisplayPreferences ReadDisplayPreferences() {
  DisplayPreferences p;
  // The member still holds its default here, so it serves as the fallback for a missing value.
  p.TitleLoc = ReadClamped("TitleLoc", p.TitleLoc, 1);
  p.LocBar = ReadClamped("LocBar", p.LocBar, 1);
  p.Header = ReadClamped("Header", p.Header, 1);
  p.VFormat = ReadClamped("VFormat", p.VFormat, 1);
  p.FontSz = ReadClamped("FontSz", p.FontSz, 4);
  p.BorderSz = ReadClamped("BorderSz", p.BorderSz, 4);
  return p;
}

int TextFontSize(int fontSz) { return kTextFontSizes[std::clamp(fontSz, 0, 4)]; }

int GreekFontChoiceSetting() { return std::clamp(GetProfileInt("Settings", "GreekFontIdx", 3), 0, 4); }

int GreekFontHeightSetting() { return std::clamp(GetProfileInt("Settings", "GreekFontHt", 14), 8, 40); }

// Choices 0 and 3 both return "Greek"; only the flag tells them apart. internalMapping may be
// null.
std::string GreekFaceOfChoice(int choice, const std::string& otherFace, bool* internalMapping) {
  if (internalMapping) *internalMapping = false;
  switch (choice) {
    case 0: return "Greek";
    case 1: return "Graeca";
    case 2: return "Mounce";
    case 4: return otherFace;
    default:
      if (internalMapping) *internalMapping = true;
      return "Greek";
  }
}

void LoadStartSettings() {
  ReaderState& s = readerState;
  DisplayPreferences p = ReadDisplayPreferences();
  s.DisplayHeader = p.Header != 0;
  // The sense is inverted: the default VFormat of 1 gives Format 0.
  s.Format = p.VFormat == 0 ? 1 : 0;
  s.FontSize = TextFontSize(p.FontSz);
  s.ShowStrongs = GetProfileInt("Settings", "ShowStrongs", 0);
  s.ShowLexWindow = GetProfileInt("Settings", "ShowLexWindow", 0);
  bool internal = false;
  s.GreekFontType = GreekFontChoiceSetting();
  s.GreekFontSize = GreekFontHeightSetting();
  std::string face = GreekFaceOfChoice(s.GreekFontType, GetProfileString("Settings", "GreekFontUserDef", ""), &internal);
  // CopyTextMax writes its terminator after up to n bytes, so n is one less than the buffer: 119
  // of 120.
  CopyTextMax(s.GreekFontName, face.c_str(), sizeof s.GreekFontName - 1);
  s.GreekCe20 = internal ? 1 : 0;
  s.CurrBook = GetProfileInt("Settings", "Book", 1);
  s.CurrChapter = GetProfileInt("Settings", "Chapter", 1);
  s.CurrVerse = GetProfileInt("Settings", "Verse", 1);
}
