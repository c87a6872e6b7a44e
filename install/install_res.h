// The installer's resources as data: dialog 102, the icon and the bitmap, the
// string table, the version information, and the maker's web addresses that
// the caption and the success message show.
#pragma once

#include <string>
#include <vector>

#include "platform/qt/dialog.h"
#include "platform/qt/templates.h"

extern const wchar_t* const kMakerWebAddress;    // the dialog caption's
extern const wchar_t* const kMakerWebAddresses;  // the success message's, one a line

const DlgTemplate& InstallDialogTemplate();
// The icon (IDR_MAINFRAME) and the bitmap (IDB_LOGO).
const std::vector<ImageTemplate>& InstallImages();
// A string of the string table; "" for a number it does not hold.
std::wstring LoadInstallString(unsigned id);

// The version resource.
struct VersionInfo {
  unsigned fileVersion[4];
  unsigned productVersion[4];
  const char* companyName;
  const char* fileDescription;
  const char* fileVersionText;
  const char* internalName;
  const char* originalFilename;
  const char* productName;
  const char* productVersionText;
};
extern const VersionInfo kVersionInfo;
// The string values one a line, "Name: value", in the resource's order.
std::string VersionInfoText();
