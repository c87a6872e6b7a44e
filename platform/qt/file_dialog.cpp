#include "platform/qt/file_dialog.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>

#include "platform/codepage.h"
#include "platform/device.h"
#include "platform/msgbox.h"
#include "platform/qt/app.h"
#include "platform/qt/qt_private.h"
#include "platform/qt/wnd.h"

namespace {

FileDialogHook& TheFileHook() {
  static FileDialogHook hook;
  return hook;
}

// "Name (*.x)|*.x|Other (*.y)|*.y||" as Qt's name filters "Name (*.x)", ...
// A description without its pattern in brackets gets it.
QStringList NameFilters(const std::wstring& filter) {
  QStringList parts = ToQString(filter).split(QLatin1Char('|'), Qt::SkipEmptyParts);
  QStringList filters;
  for (int i = 0; i + 1 < parts.size(); i += 2) {
    QString name = parts[i];
    if (!name.contains(QLatin1Char('('))) name += QStringLiteral(" (") + parts[i + 1].replace(';', ' ') + ")";
    filters << name;
  }
  return filters;
}

void Refuse(const wchar_t* text) { MessageBox(text, AfxGetAppName(), MB_OK | MB_ICONEXCLAMATION); }

enum class Mapping { kInside, kOutside, kNotSpellable };

Mapping MapHostFile(const QString& hostPath, std::wstring* devicePath) {
  if (!HasDeviceRoot()) return Mapping::kOutside;
  QString root = QDir(QString::fromStdString(DeviceRoot())).canonicalPath();
  // The folder must exist; the file itself need not (a new file to save).
  QFileInfo file(hostPath);
  QString folder = file.absoluteDir().canonicalPath();
  if (root.isEmpty() || folder.isEmpty() || file.fileName().isEmpty()) return Mapping::kOutside;
  QString full = folder + QLatin1Char('/') + file.fileName();
  if (!full.startsWith(root + QLatin1Char('/'))) return Mapping::kOutside;
  QString relative = full.mid(root.size());
  // A backslash inside a host name would read as a folder on the device.
  if (relative.contains(QLatin1Char('\\'))) return Mapping::kNotSpellable;
  relative.replace(QLatin1Char('/'), QLatin1Char('\\'));
  std::wstring wide = ToWString(relative);
  bool lossless = false;
  WideToCp1252(wide, &lossless);
  if (!lossless) return Mapping::kNotSpellable;
  *devicePath = std::move(wide);
  return Mapping::kInside;
}

}  // namespace

FileDialogHook SetFileDialogHook(FileDialogHook hook) {
  FileDialogHook old = std::move(TheFileHook());
  TheFileHook() = std::move(hook);
  return old;
}

bool DevicePathOfHostFile(const std::string& hostPath, std::wstring* devicePath) {
  return MapHostFile(QString::fromStdString(hostPath), devicePath) == Mapping::kInside;
}

CFileDialog::CFileDialog(bool openDialog, const std::wstring& defaultExtension, const std::wstring& fileName,
                         unsigned flags, const std::wstring& filter, CWnd* parent)
    : open_(openDialog), defExt_(defaultExtension), fileName_(fileName), filter_(filter), flags_(flags),
      parent_(parent) {}

int CFileDialog::DoModal() {
  path_.clear();
  if (TheFileHook()) {
    path_ = TheFileHook()(*this);
    return path_.empty() ? IDCANCEL : IDOK;
  }
  if (!HasDeviceRoot()) return IDCANCEL;

  // A desktop dialog, never drawn inside the device screen: on the scaled
  // screen its owner is the desktop window itself. (Owned by a window drawn
  // in the screen, it would be embedded there as well as get a window of its
  // own, which nothing paints.)
  QWidget* owner = parent_ && parent_->Widget() ? parent_->Widget()->window() : QApplication::activeWindow();
  if (QWidget* screen = ScreenViewWidget()) owner = screen;
  QFileDialog dialog(owner, open_ ? QStringLiteral("Open") : QStringLiteral("Save As"));
  dialog.setAcceptMode(open_ ? QFileDialog::AcceptOpen : QFileDialog::AcceptSave);
  dialog.setFileMode(open_ && (flags_ & OFN_FILEMUSTEXIST) ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
  dialog.setNameFilters(NameFilters(filter_));
  // Qt adds the extension before it asks about overwriting, so the question
  // is about the file that will really be written.
  if (!defExt_.empty()) dialog.setDefaultSuffix(ToQString(defExt_));
  dialog.setOption(QFileDialog::DontConfirmOverwrite, !(flags_ & OFN_OVERWRITEPROMPT));

  std::string start;
  MapDevicePath("\\My Documents", &start);
  dialog.setDirectory(QString::fromStdString(start));
  std::string initial;
  if (!fileName_.empty() && MapDevicePath(WideToCp1252(fileName_), &initial)) {
    QFileInfo file(QString::fromStdString(initial));
    if (file.absoluteDir().exists()) dialog.setDirectory(file.absolutePath());
    dialog.selectFile(file.fileName());
  }

  for (;;) {
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return IDCANCEL;
    switch (MapHostFile(dialog.selectedFiles().constFirst(), &path_)) {
      case Mapping::kInside: return IDOK;
      case Mapping::kOutside: Refuse(L"Please choose a file inside the device folder."); break;
      case Mapping::kNotSpellable:
        Refuse(L"Please choose a file whose name the device can spell (Windows-1252 letters only).");
        break;
    }
  }
}
