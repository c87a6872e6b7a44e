// The display preferences: CPreferenceDisplay reads the six settings when it
// is made (defaults for missing ones, clamped to their ranges), edits them on
// dialog 1003 and writes them on OK. CPreference is its one-page sheet; the
// view also uses it, unshown, to load the settings at start-up.
#pragma once

#include "reader/nav/property_sheet.h"
#include "reader/shell/reader_view.h"

class CPreferenceDisplay : public CCaptionedPropertyPg {
 public:
  CPreferenceDisplay();
  void SetDefaults();
  DisplayPreferences Values() const;

  void DoDataExchange(CDataExchange* pDX) override;
  bool OnCommand(unsigned id, unsigned code) override;
  void OnOK() override;

  int TitleLoc, LocBar, Header, VFormat, FontSz, BorderSz;
};

class CPreference : public CPropertySheetEx {
 public:
  CPreference();
  CPreferenceDisplay m_display;
};
