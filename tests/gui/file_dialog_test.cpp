// The desktop's open and save dialogs as the reader uses them: they start in
// the device's "My Documents", give device paths back, add the default
// extension, and refuse files the device cannot name.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QTimer>

#include <filesystem>
#include <functional>

#include "platform/device.h"
#include "platform/msgbox.h"
#include "platform/qt/app.h"
#include "platform/qt/file_dialog.h"
#include "support/test_support.h"

namespace {

const wchar_t kFilter[] = L"Bookmark Files (*.bbkmk)|*.bbkmk||";

// An answer to a modal window: the file dialog, or a question it asks.
using Answer = std::function<void(QWidget* modal)>;

class FileDialogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(EnsureWindowSystem());
    ASSERT_TRUE(SetDeviceRoot(dir.path()));
  }
  void TearDown() override { ClearDeviceRoot(); }

  // Answers the modal windows that come up, in order, each once it has been
  // up a moment. A window still up 5 seconds after the last answer is closed
  // as a failure, so no test hangs.
  void Answer(std::vector<::Answer> answers) {
    answers_ = std::move(answers);
    QObject::connect(&timer_, &QTimer::timeout, [this] { Poll(); });
    timer_.start(10);
  }

  TempDir dir;
  CWinApp app{L"Test"};
  MessageRecorder boxes{IDOK};

 private:
  void Poll() {
    QWidget* modal = QApplication::activeModalWidget();
    if (!modal) return;
    ++up_;
    if (!answers_.empty() && up_ >= 3) {
      ::Answer answer = std::move(answers_.front());
      answers_.erase(answers_.begin());
      up_ = 0;
      // Answered from the loop, not from this timer, so that a window the
      // answer opens is seen by the next polls.
      QTimer::singleShot(0, modal, [answer, modal] { answer(modal); });
    } else if (answers_.empty() && up_ > 500) {
      ADD_FAILURE() << "a window is still up: " << modal->metaObject()->className();
      modal->close();
      up_ = 0;
    }
  }
  QTimer timer_;
  int up_ = 0;
  std::vector<::Answer> answers_;
};

// Types a name into the file dialog's name field (a full path goes to its
// folder first) and presses its button. Typing, not selectFile: the folder's
// list fills in the background and selecting in it may come too early.
::Answer Choose(const QString& name) {
  return [name](QWidget* modal) {
    auto* dialog = qobject_cast<QFileDialog*>(modal);
    ASSERT_NE(dialog, nullptr) << modal->metaObject()->className();
    QFileInfo file(name);
    if (file.isAbsolute()) dialog->setDirectory(file.absolutePath());
    auto* edit = dialog->findChild<QLineEdit*>("fileNameEdit");
    ASSERT_NE(edit, nullptr);
    edit->setText(file.fileName());
    static_cast<QDialog*>(dialog)->accept();  // QFileDialog's own accept checks the name
  };
}

void Close(QWidget* modal) { modal->close(); }

}  // namespace

TEST_F(FileDialogTest, SaveStartsInMyDocumentsAndAddsTheExtension) {
  QString seenFolder;
  QStringList seenFilters;
  Answer({[&](QWidget* modal) {
            auto* dialog = qobject_cast<QFileDialog*>(modal);
            ASSERT_NE(dialog, nullptr);
            seenFolder = dialog->directory().canonicalPath();
            seenFilters = dialog->nameFilters();
          },
          Choose("marks")});
  CFileDialog save(false, L"bbkmk", L"", CFileDialog::OFN_HIDEREADONLY | CFileDialog::OFN_OVERWRITEPROMPT, kFilter);
  ASSERT_EQ(save.DoModal(), IDOK);
  EXPECT_EQ(save.GetPathName(), L"\\My Documents\\marks.bbkmk");
  EXPECT_EQ(seenFolder, QDir(QString::fromStdString(dir.File("My Documents"))).canonicalPath());
  EXPECT_EQ(seenFilters, QStringList{"Bookmark Files (*.bbkmk)"});
}

TEST_F(FileDialogTest, OverwritingIsAskedAboutTheNameWithItsExtension) {
  WriteFileBytes(dir.File("My Documents/marks.bbkmk"), "\x01");
  QString question;
  Answer({Choose("marks"),
          [&](QWidget* modal) {
            question = modal->findChild<QLabel*>("qt_msgbox_label") ? modal->findChild<QLabel*>("qt_msgbox_label")->text()
                                                                    : QString(modal->metaObject()->className());
            Close(modal);  // No: back to the dialog
          },
          Close});
  CFileDialog save(false, L"bbkmk", L"\\My Documents\\marks.bbkmk", CFileDialog::OFN_OVERWRITEPROMPT, kFilter);
  EXPECT_EQ(save.DoModal(), IDCANCEL);
  EXPECT_TRUE(question.contains("marks.bbkmk")) << question.toStdString();
}

TEST_F(FileDialogTest, OpenGivesTheDevicePathOfAFileInASubfolder) {
  std::filesystem::create_directories(dir.File("My Documents/Old"));
  WriteFileBytes(dir.File("My Documents/Old/kept.bbkmk"), "\x01");
  Answer({Choose(QString::fromStdString(dir.File("My Documents/Old/kept.bbkmk")))});
  CFileDialog open(true, L"", L"", CFileDialog::OFN_FILEMUSTEXIST, kFilter);
  ASSERT_EQ(open.DoModal(), IDOK);
  EXPECT_EQ(open.GetPathName(), L"\\My Documents\\Old\\kept.bbkmk");
}

TEST_F(FileDialogTest, FilesTheDeviceCannotNameAreRefusedAndTheDialogShowsAgain) {
  TempDir elsewhere;
  // Greek letters have no Windows-1252 spelling.
  Answer({Choose(QString::fromStdString(elsewhere.File("outside.bbkmk"))),
          Choose(QString::fromStdString(dir.File("My Documents/\xCE\xB1\xCE\xB2.bbkmk"))), Close});
  CFileDialog save(false, L"bbkmk", L"\\My Documents\\marks.bbkmk", CFileDialog::OFN_OVERWRITEPROMPT, kFilter);
  EXPECT_EQ(save.DoModal(), IDCANCEL);
  EXPECT_EQ(save.GetPathName(), L"");
  ASSERT_EQ(boxes.boxes.size(), 2u);
  EXPECT_EQ(boxes.boxes[0].text, "Please choose a file inside the device folder.");
  EXPECT_NE(boxes.boxes[1].text.find("Windows-1252"), std::string::npos);
}
