// The Pocket PC shell calls on the desktop.
#include "platform/qt/shell.h"

#include <QCryptographicHash>
#include <QFile>
#include <QSettings>
#include <QWidget>

#include "platform/codepage.h"
#include "platform/msgbox.h"
#include "platform/qt/qt_private.h"
#include "platform/qt/sheet.h"

namespace {

// Stays false until SetUserCanBeAsked(true); while false, ProgramStartAgreed refuses before it
// even opens the settings.
bool canAsk = false;

// SHA-256 of a file's bytes in hex; "" for a file that cannot be read.
QByteArray FileDigest(const std::string& hostPath) {
  QFile file(QString::fromStdString(hostPath));
  if (!file.open(QIODevice::ReadOnly)) return {};
  QCryptographicHash hash(QCryptographicHash::Sha256);
  // The hash reads the open file as a stream, so a read that fails gives "" just as a failed open
  // does.
  if (!hash.addData(&file)) return {};
  return hash.result().toHex();
}

// Gives 64 hex digits; both callers keep the first 32, which makes short settings names of fixed
// length free of slashes from the paths.
QString Digest(const QByteArray& bytes) {
  return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex());
}

}  // namespace

bool SHInitExtraControls() { return true; }

// The title goes to the top-level window around wnd, so a child window may be passed as well.
bool SHSetNavBarText(CWnd* wnd, const std::wstring& title) {
  if (!wnd || !wnd->Widget()) return false;
  wnd->Widget()->window()->setWindowTitle(ToQString(title));
  return true;
}

bool SHInitDialog(SHINITDLGINFO* info) {
  if (!info || !(info->dwMask & SHIDIM_FLAGS)) return false;
  auto* sheet = dynamic_cast<CPropertySheet*>(info->hDlg);
  if (!sheet || !sheet->IsWindow()) return false;
  // Either flag gives the full-screen look, and only SHIDIF_DONEBUTTON adds the button: 0x5 calls
  // SetFullScreen(true), 0x4 SetFullScreen(false). Other flags, such as SHIDIF_SIPDOWN alone,
  // change nothing and still return true.
  if (info->dwFlags & (SHIDIF_SIZEDLGFULLSCREEN | SHIDIF_DONEBUTTON)) {
    sheet->SetFullScreen((info->dwFlags & SHIDIF_DONEBUTTON) != 0);
  }
  return true;
}

bool UserCanBeAsked() { return canAsk; }
void SetUserCanBeAsked(bool can) { canAsk = can; }

void SetDesktopSettingsFolder(const std::string& folder) {
  // The settings objects made from now on read and write there.
  QString place = folder.empty() ? QString() : QString::fromStdString(folder);
  // Qt keeps a path for each format, so both are redirected; settings objects that already exist
  // keep their old place.
  for (QSettings::Format format : {QSettings::NativeFormat, QSettings::IniFormat}) {
    QSettings::setPath(format, QSettings::UserScope, place);
  }
}

bool ProgramStartAgreed(const ProgramStartRequest& r) {
  if (!canAsk) return false;
  QSettings settings(QStringLiteral("Vellicor"), QStringLiteral("vellicor"));
  // One group per device folder; its answers hold while its script is the
  // script they were given for.
  const QString group = QStringLiteral("ProgramStarts/") + Digest(QByteArray::fromStdString(r.deviceFolder)).left(32);
  // A script that cannot be read has the digest "", which is compared like any other, so a script
  // that appears or vanishes also counts as changed.
  const QString script = QString::fromLatin1(FileDigest(r.scriptFile));
  settings.beginGroup(group);
  // A new group reads "" for both values. With a missing script the digests would then match, and
  // it is the folder comparison that still gets the group set up.
  if (settings.value(QStringLiteral("script")).toString() != script ||
      settings.value(QStringLiteral("device")).toString() != QString::fromStdString(r.deviceFolder)) {
    // An empty key removes everything in the current group, the old answers included, so the two
    // identifying values must be written after it.
    settings.remove(QString());
    settings.setValue(QStringLiteral("device"), QString::fromStdString(r.deviceFolder));
    settings.setValue(QStringLiteral("script"), script);
  }
  // A program of the device counts as changed when its bytes do.
  QByteArray what = QByteArray::fromStdString(r.program) + '\0' + QByteArray::fromStdString(r.arguments) + '\0';
  // The zero bytes keep program and arguments apart: "ab" with "c" and "a" with "bc" get different
  // keys. A program outside the device folder is known by its path and arguments alone.
  if (r.program.compare(0, r.deviceFolder.size(), r.deviceFolder) == 0) what += FileDigest(r.program);
  const QString key = QStringLiteral("answers/") + Digest(what).left(32);
  const QString known = settings.value(key).toString();
  // Anything but the two stored words, such as the "" of a missing key, leads to the question.
  if (known == QLatin1String("yes") || known == QLatin1String("no")) return known == QLatin1String("yes");

  std::wstring text = L"The script of the device in\r\n" + Utf8ToWide(r.deviceFolder) +
                      L"\r\nasks to start a program on this computer:\r\n\r\n" + Utf8ToWide(r.program) +
                      L"\r\n\r\n" +
                      (r.arguments.empty() ? std::wstring(L"with no arguments")
                                           : L"with the arguments:\r\n" + Cp1252ToWide(r.arguments)) +
                      L"\r\n\r\nStart it? The answer is kept for this device until its script changes.";
  // No is the default button, and every result other than IDYES is remembered as "no".
  bool yes = MessageBox(text, L"Start a program?", MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2) == IDYES;
  settings.setValue(key, yes ? QStringLiteral("yes") : QStringLiteral("no"));
  settings.endGroup();
  // Writes the answer out now instead of leaving it to Qt's later, delayed write.
  settings.sync();
  return yes;
}
