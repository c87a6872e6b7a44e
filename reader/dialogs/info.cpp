#include "reader/dialogs/info.h"

#include <cstring>

#include "platform/codepage.h"
#include "platform/device.h"
#include "platform/msgbox.h"
#include "reader/db/bible_list.h"
#include "reader/db/companion.h"
#include "reader/db/discovery.h"
#include "reader/db/pdb_file.h"
#include "reader/res/resource_ids.h"
#include "reader/res/strings.h"

namespace {

// The position in kParts is the PartIndex of a part: its line goes into the combo box and its key
// to SetUpCompanion.
struct NoticePart {
  const wchar_t* line;
  const char* key;
};
const NoticePart kParts[] = {
    {L"Copyright", "0.0.0.1"},
    {L"Intro - Pt 1", "0.0.0.2"},
    {L"Intro - Pt 2", "0.0.0.3"},
    {L"Translators Notes", "0.0.0.4"},
};

// Expects bare line feeds: a carriage return is put before each one, even where the text already
// has one there.
std::wstring WithCrLf(const std::wstring& text) {
  std::wstring out;
  for (wchar_t c : text) {
    if (c == L'\n') out += L"\r\n";
    else out.push_back(c);
  }
  return out;
}

}  // namespace

CInfoAbout::CInfoAbout() : CCaptionedPropertyPg(IDD_ABOUT) {}

void CInfoAbout::DoDataExchange(CDataExchange* pDX) {
  CCaptionedPropertyPg::DoDataExchange(pDX);
  std::wstring banner = VersionBanner();  // what is typed there is discarded
  DDX_Text(pDX, IDC_BANNER, banner);
}

CInfoCopyrights::CInfoCopyrights(DatabaseEntry* selected) : CCaptionedPropertyPg(IDD_COPYRIGHTS) {
  // Without a selected entry both texts start out empty.
  if (selected) {
    NoticeText = GetCopyrightText(*selected) + L"\r\n\r\nBible Path:\r\n" + selected->path;
    // Where the file is on this computer, for whoever copies or replaces it.
    std::string host;
    // If there is no device root or the path cannot be mapped, the notice simply ends with the
    // Bible path.
    if (HasDeviceRoot() && MapDevicePath(WideToCp1252(selected->path), &host)) {
      NoticeText += L"\r\n\r\nOn this computer:\r\n" + Utf8ToWide(host);
    }
  }
  ShownText = NoticeText;
}

void CInfoCopyrights::DoDataExchange(CDataExchange* pDX) {
  CCaptionedPropertyPg::DoDataExchange(pDX);
  DDX_Text(pDX, IDC_COPYRIGHT_TEXT, ShownText);
}

bool CInfoCopyrights::OnInitDialog() {
  CCaptionedPropertyPg::OnInitDialog();
  if (auto* edit = static_cast<CEdit*>(GetDlgItem(IDC_COPYRIGHT_TEXT))) edit->SetMargins(0, 4);
  PartIndex = 0;
  LoadPart();
  return true;
}

void CInfoCopyrights::LoadPart() {
  auto* combo = static_cast<CComboBox*>(GetDlgItem(IDC_COPYRIGHT_PARTS));
  // The test looks at the open Bible's path, not at the selected entry, and is case-sensitive.
  // Other Bibles keep the notice made in the constructor.
  if (!std::strstr(currentBiblePath, "NLT")) {
    if (combo) combo->ShowWindow(SW_HIDE);
    return;
  }
  if (PartIndex < 0 || PartIndex > 3) PartIndex = 0;
  // Both switches are on only for the companion calls below. A return added before they are
  // cleared would leave them on after the method ends.
  keepLineBreaks = true;
  suppressFileErrors = true;
  // Emptied first so that text left from an earlier lookup cannot pass the length test below.
  companionText[0] = 0;
  SetUpCompanion(kParts[PartIndex].key);
  if (std::strlen(companionText) >= 5) {
    if (combo) {
      // LoadPart runs again on each choice, so without the reset the four lines would pile up.
      combo->ResetContent();
      combo->ShowWindow(SW_SHOW);
      for (const NoticePart& part : kParts) combo->AddString(part.line);
      // In a sorted box this index is right only because kParts is itself in alphabetical order; a
      // new part must keep that order.
      combo->SetCurSel(PartIndex);
    }
  } else {
    if (combo) combo->ShowWindow(SW_HIDE);
    LoadBibleCopyright();
  }
  NoticeText = Cp1252ToWide(companionText);
  ShownText = WithCrLf(NoticeText);
  keepLineBreaks = false;
  suppressFileErrors = false;
}

bool CInfoCopyrights::OnCommand(unsigned id, unsigned code) {
  if (id == IDC_COPYRIGHT_PARTS && code == CBN_SELCHANGE) {
    auto* combo = static_cast<CComboBox*>(GetDlgItem(IDC_COPYRIGHT_PARTS));
    // The lines are sorted in the box; the part is the one the line names.
    std::wstring line = combo ? combo->GetLBText(combo->GetCurSel()) : std::wstring();
    // A line that matches no part falls back to the first one.
    PartIndex = 0;
    for (int i = 0; i < 4; ++i) {
      if (line == kParts[i].line) PartIndex = i;
    }
    LoadPart();
    if (CWnd* edit = GetDlgItem(IDC_COPYRIGHT_TEXT)) edit->SetWindowText(ShownText);
    return true;
  }
  if (id == IDC_COPYRIGHT_TEXT && code == EN_CHANGE) {
    // The notice cannot be edited: the text comes back and the stop beep sounds.
    ShownText = NoticeText;
    if (CWnd* edit = GetDlgItem(IDC_COPYRIGHT_TEXT)) edit->SetWindowText(ShownText);
    MessageBeep(MB_ICONHAND);
    return true;
  }
  return false;
}

CInfo::CInfo(int startPage, DatabaseEntry* selected) : CPropertySheetEx(startPage, false), m_copyrights(selected) {
  AddPage(&m_about);
  AddPage(&m_copyrights);
}
