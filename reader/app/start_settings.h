// The values the reader's settings start with on a device: the display
// preferences, the Greek font and the reading place, read from the device's
// registry. The view applies them to its windows when it is made; the script
// checker ("vellicor-db script") starts from them too, so that what it lists
// is what the reader would save.
#pragma once

#include <string>

// The six display preferences as the preference page holds them.
struct DisplayPreferences {
  int TitleLoc = 0, LocBar = 1, Header = 0, VFormat = 1, FontSz = 2, BorderSz = 2;
};

// Text heights in pixels for the font choices tiny, small, normal, large, huge.
constexpr int kTextFontSizes[] = {12, 13, 14, 17, 20};

// The preferences as the registry holds them ("TitleLoc" ... "BorderSz",
// each kept in its range), the defaults above where a value is missing.
DisplayPreferences ReadDisplayPreferences();
// FontSz as a height in pixels (an index above 4 counts as 4).
int TextFontSize(int fontSz);

// The Greek font choice as the registry holds it: "GreekFontIdx" 0-4 (default
// 3, the internal mapping) and "GreekFontHt" 8-40 (default 14).
int GreekFontChoiceSetting();
int GreekFontHeightSetting();
// The face of a Greek font choice: 0 "Greek", 1 "Graeca", 2 "Mounce", 4 the
// user's face; 3 (the internal mapping) "Greek" with *internalMapping set.
std::string GreekFaceOfChoice(int choice, const std::string& otherFace, bool* internalMapping);

// Sets the settings the reader takes from the registry at start-up, as its
// view does: Format and DisplayHeader from the preferences, FontSize, the
// Greek font (GreekFontType, GreekFontSize, GreekFontName, GreekCe20),
// ShowStrongs, ShowLexWindow and the target CurrBook, CurrChapter, CurrVerse.
void LoadStartSettings();
