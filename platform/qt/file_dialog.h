// The open and save file dialogs. Callers name files by device path
// ("\My Documents\marks.bbkmk"); the desktop's file dialog shows the device
// folder on the host, starting in "My Documents" (or the folder of the
// initial name), and the chosen host file is mapped back to a device path.
// A file outside the device folder, or one whose name the device's code page
// cannot spell, is refused with a message and the dialog shows again.
//
// Tests answer the dialogs through SetFileDialogHook, so none blocks.
#pragma once

#include <functional>
#include <string>

class CWnd;

class CFileDialog {
 public:
  enum : unsigned {
    OFN_HIDEREADONLY = 0x4,
    OFN_OVERWRITEPROMPT = 0x2,
    OFN_FILEMUSTEXIST = 0x1000,
  };
  // filter: "Bookmark Files (*.bbkmk)|*.bbkmk||". A default extension is
  // added to a saved name that has none (before asking about overwriting).
  CFileDialog(bool openDialog, const std::wstring& defaultExtension, const std::wstring& fileName, unsigned flags,
              const std::wstring& filter, CWnd* parent = nullptr);
  int DoModal();  // IDOK or IDCANCEL
  const std::wstring& GetPathName() const { return path_; }
  bool IsOpenDialog() const { return open_; }
  const std::wstring& DefaultExtension() const { return defExt_; }
  const std::wstring& InitialName() const { return fileName_; }
  unsigned Flags() const { return flags_; }
  const std::wstring& Filter() const { return filter_; }

 private:
  bool open_;
  std::wstring defExt_, fileName_, filter_, path_;
  unsigned flags_;
  CWnd* parent_;
};

// Test hook: answers a file dialog with a device path, or "" for Cancel.
using FileDialogHook = std::function<std::wstring(const CFileDialog& dialog)>;
FileDialogHook SetFileDialogHook(FileDialogHook hook);

// The device path of a host file inside the device folder ("\My Documents\x"),
// or false when it lies outside or its name has no code page 1252 spelling.
// Links are resolved on both sides, so a root reached through a link matches.
bool DevicePathOfHostFile(const std::string& hostPath, std::wstring* devicePath);
