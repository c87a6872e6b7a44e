// The Greek font sheet: CEditGreekDisplay reads the choice from the registry
// when it is made ("GreekFontIdx" 0-4, "GreekFontHt" 8-40, clamped;
// "GreekFontUserDef" the other face), edits it on dialog 2863 and writes it on
// OK. CEditGreek is its one-page sheet.
#pragma once

#include <string>

#include "reader/app/start_settings.h"
#include "reader/nav/property_sheet.h"

class CEditGreekDisplay : public CCaptionedPropertyPg {
 public:
  CEditGreekDisplay();

  void DoDataExchange(CDataExchange* pDX) override;
  void OnOK() override;

  int m_choice;             // 0 Greek, 1 Graeca, 2 Mounce, 3 internal mapping, 4 other
  int m_height;             // 8-40
  std::wstring m_otherFace; // at most 30 characters
  std::wstring m_note;
};

class CEditGreek : public CPropertySheetEx {
 public:
  CEditGreek();
  CEditGreekDisplay m_display;
};

// The sheet's values as the registry holds them (GreekFontChoiceSetting,
// GreekFontHeightSetting) are the reader's start values: reader/app/start_settings.h.
