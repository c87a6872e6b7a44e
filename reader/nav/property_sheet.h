// The base classes of every modal sheet of the reader: CPropertySheetEx (the
// full-screen sheet with a command bar of text buttons whose labels depend on
// the start page), CCaptionedPropertyPg (a page with a bold heading in control
// 2001 and the closing rules) and CNavigatorPg, the base of the navigator's
// pages, which tells whether it is the page in use (the navigator itself,
// CNavigator, is in navigator_sheet.h).
#pragma once

#include "platform/msgbox.h"  // IDOK, IDCANCEL: the results of a sheet
#include "platform/qt/frame.h"
#include "platform/qt/gdi.h"
#include "platform/qt/sheet.h"

class CPropertySheetEx : public CPropertySheet {
 public:
  CPropertySheetEx(int startPage, bool showCancel);
  ~CPropertySheetEx() override;

  int DoModal() override;
  bool OnInitDialog() override;
  // Closing a sheet without Cancel confirms it.
  int OnCloseResult() override { return ShowCancel ? 2 : 1; }

  CCeCommandBar m_commandBar;
  bool ShowCancel;
  int StartPage;
};

class CCaptionedPropertyPg : public CPropertyPage {
 public:
  explicit CCaptionedPropertyPg(int templateId);
  explicit CCaptionedPropertyPg(const DlgTemplate* tmpl) : CPropertyPage(tmpl) {}
  ~CCaptionedPropertyPg() override;

  void DoDataExchange(CDataExchange* pDX) override;
  bool OnInitDialog() override;
  void OnCancel() override;
  bool OnKillActive() override;
  void OnActivate() override;

  CFont CaptionFont;
  CStatic* m_caption = nullptr;
};

class CNavigator;

class CNavigatorPg : public CCaptionedPropertyPg {
 public:
  explicit CNavigatorPg(int templateId) : CCaptionedPropertyPg(templateId) {}
  explicit CNavigatorPg(const DlgTemplate* tmpl) : CCaptionedPropertyPg(tmpl) {}
  bool OnSetActive() override;
  bool OnKillActive() override;

  CNavigator* GetNavigator() const;
  bool IsActivePage() const;

  bool PageActive = false;
};
