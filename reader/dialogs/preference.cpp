/*
 * Edits six display settings on one property page. The constructor fills the members from defaults
 * and then from the "Settings" section of the profile; the dialog changes only the members, and
 * OnOK writes them back. Values hands the current members out as a DisplayPreferences, so a page
 * that is never shown can also serve as a loader.
 */
#include "reader/dialogs/preference.h"

#include <algorithm>

#include "platform/registry.h"
#include "reader/res/resource_ids.h"

namespace {

// Limits a stored value to 0..high: with high 4, a stored 9 reads as 4 and a stored -1 as 0.
int ReadClamped(const char* name, int fallback, int high) {
  return std::clamp(GetProfileInt("Settings", name, fallback), 0, high);
}

}  // namespace

CPreferenceDisplay::CPreferenceDisplay() : CCaptionedPropertyPg(IDD_DISPLAY) {
  // Must come before the reads: each member is passed as its own fallback and has no value until
  // this call.
  SetDefaults();
  TitleLoc = ReadClamped("TitleLoc", TitleLoc, 1);
  LocBar = ReadClamped("LocBar", LocBar, 1);
  Header = ReadClamped("Header", Header, 1);
  VFormat = ReadClamped("VFormat", VFormat, 1);
  FontSz = ReadClamped("FontSz", FontSz, 4);
  BorderSz = ReadClamped("BorderSz", BorderSz, 4);
}

void CPreferenceDisplay::SetDefaults() {
  DisplayPreferences defaults;
  TitleLoc = defaults.TitleLoc;
  LocBar = defaults.LocBar;
  Header = defaults.Header;
  VFormat = defaults.VFormat;
  FontSz = defaults.FontSz;
  BorderSz = defaults.BorderSz;
}

DisplayPreferences CPreferenceDisplay::Values() const {
  DisplayPreferences p;
  p.TitleLoc = TitleLoc;
  p.LocBar = LocBar;
  p.Header = Header;
  p.VFormat = VFormat;
  p.FontSz = FontSz;
  p.BorderSz = BorderSz;
  return p;
}

void CPreferenceDisplay::DoDataExchange(CDataExchange* pDX) {
  CCaptionedPropertyPg::DoDataExchange(pDX);
  DDX_Check(pDX, IDC_TITLE_LOC, TitleLoc);
  DDX_Check(pDX, IDC_LOC_BAR, LocBar);
  DDX_Check(pDX, IDC_HEADER, Header);
  DDX_Check(pDX, IDC_VFORMAT, VFormat);
  // The member is the zero-based line of the combo box, which is why the constructor clamps it to
  // 0-4.
  DDX_CBIndex(pDX, IDC_FONT_SIZE, FontSz);
  DDX_CBIndex(pDX, IDC_BORDER_SIZE, BorderSz);
}

bool CPreferenceDisplay::OnCommand(unsigned id, unsigned code) {
  // False tells the caller that the command was not handled here.
  if (id != IDC_DEFAULTS || code != BN_CLICKED) return false;
  // The settings themselves are not touched until OK.
  SetDefaults();
  // False copies the members to the controls; true would read the old control values back over the
  // defaults.
  UpdateData(false);
  return true;
}

void CPreferenceDisplay::OnOK() {
  WriteProfileInt("Settings", "TitleLoc", TitleLoc);
  WriteProfileInt("Settings", "LocBar", LocBar);
  WriteProfileInt("Settings", "Header", Header);
  WriteProfileInt("Settings", "VFormat", VFormat);
  WriteProfileInt("Settings", "FontSz", FontSz);
  WriteProfileInt("Settings", "BorderSz", BorderSz);
  CCaptionedPropertyPg::OnOK();
}

CPreference::CPreference() : CPropertySheetEx(0, true) { AddPage(&m_display); }
