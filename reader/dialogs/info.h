// The information sheet: the About page (the version banner) and the Bible
// copyright page (the notice of the selected Bible and its path; for Bibles
// whose name contains "NLT", the parts of the Bible's own notices chosen in a
// combo box). The sheet has a single button.
#pragma once

#include <string>

#include "reader/nav/property_sheet.h"

class DatabaseEntry;

class CInfoAbout : public CCaptionedPropertyPg {
 public:
  CInfoAbout();
  void DoDataExchange(CDataExchange* pDX) override;
};

class CInfoCopyrights : public CCaptionedPropertyPg {
 public:
  explicit CInfoCopyrights(DatabaseEntry* selected);
  void DoDataExchange(CDataExchange* pDX) override;
  bool OnInitDialog() override;
  bool OnCommand(unsigned id, unsigned code) override;
  void LoadPart();

  std::wstring NoticeText;
  std::wstring ShownText;
  int PartIndex = 0;
};

class CInfo : public CPropertySheetEx {
 public:
  CInfo(int startPage, DatabaseEntry* selected);
  CInfoAbout m_about;
  CInfoCopyrights m_copyrights;
};
