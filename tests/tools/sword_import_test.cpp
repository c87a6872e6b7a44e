// vellicor-db import: a SWORD module made here (a SWORD library of its own,
// found through $SWORD_PATH) into an empty device, read back the way the
// reader reads it; --list; and failures that leave nothing behind.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "support/run_tool.h"
#include "support/test_support.h"

#ifdef VELLICOR_HAVE_SWORD
#include <rawtext.h>
#include <versekey.h>

namespace {

namespace fs = std::filesystem;

struct FullRun {
  int status = -1;
  std::string out, err;
};

std::string Quote(const std::string& s) { return "'" + s + "'"; }

// A SWORD library with a small Bible "Tiny" (its verses as given), a locked
// module and a commentary that import cannot convert.
class SwordLibrary {
 public:
  explicit SwordLibrary(const std::vector<std::pair<std::string, std::string>>& verses) {
    fs::create_directories(root_.path() + "/mods.d");
    std::string data = root_.path() + "/modules/texts/rawtext/tiny/";
    fs::create_directories(data);
    WriteFileBytes(root_.File("mods.d/tiny.conf"),
                   "[Tiny]\nDataPath=./modules/texts/rawtext/tiny/\nModDrv=RawText\nSourceType=OSIS\n"
                   "Encoding=UTF-8\nDescription=Tiny test Bible\nAbbreviation=TNY\n");
    WriteFileBytes(root_.File("mods.d/locked.conf"),
                   "[Locked]\nDataPath=./modules/texts/rawtext/tiny/\nModDrv=RawText\nCipherKey=\n"
                   "Description=Locked Bible\n");
    WriteFileBytes(root_.File("mods.d/comm.conf"),
                   "[Comm]\nDataPath=./modules/comments/rawcom/comm/\nModDrv=RawCom\nDescription=Notes\n");
    sword::RawText::createModule(data.c_str());
    sword::RawText module(data.c_str());
    sword::VerseKey key;
    for (const auto& [ref, text] : verses) {
      key.setText(ref.c_str());
      module.setKey(key);
      module.setEntry(text.c_str());
    }
  }

  // vellicor-db with this library only (HOME too, so that ~/.sword is not read).
  FullRun Run(const std::string& args) const {
    std::string errPath = root_.File("stderr");
    ToolRun ran = RunCommand("SWORD_PATH=" + Quote(root_.path()) + " HOME=" + Quote(root_.path()) + " timeout 60 " +
                             Quote(VELLICOR_DB_TOOL) + " " + args + " 2>" + Quote(errPath));
    return {ran.status, ran.out, ReadFileBytes(errPath)};
  }

 private:
  TempDir root_;
};

std::vector<std::string> FilesUnder(const std::string& dir) {
  std::vector<std::string> names;
  for (const auto& e : fs::recursive_directory_iterator(dir)) {
    if (e.is_regular_file()) names.push_back(fs::relative(e.path(), dir).string());
  }
  return names;
}

const std::vector<std::pair<std::string, std::string>> kVerses = {
    {"Gen 1:1", "In the <w lemma=\"strong:H7225\">beginning</w> <w lemma=\"strong:H0430\">God</w> created the heaven "
                "and the earth."},
    {"Gen 1:2", "And the earth was without form<note type=\"study\">Or, a waste</note>, and void."},
    {"John 3:16", "For God so loved the world, that he gave his only begotten Son.<note type=\"crossReference\">"
                  "<reference osisRef=\"Rom.5.8\">Rom 5:8</reference></note>"},
};

TEST(SwordImport, ConvertsAModuleIntoAnEmptyDeviceAndTheReaderReadsIt) {
  SwordLibrary library(kVerses);
  TempDir device;
  FullRun run = library.Run("import tiny --device " + Quote(device.path()) + " --compression palmdoc");
  ASSERT_EQ(run.status, 0) << run.err;
  std::string bible = device.File("My Documents/Bible/Tiny.pdb");
  ASSERT_TRUE(fs::is_regular_file(bible)) << run.out;
  // Genesis and John, not the 64 books the module has nothing of.
  EXPECT_NE(run.out.find("2412 verses written"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("64 books the module holds no text for, left out (Exodus, Leviticus,"), std::string::npos)
      << run.out;
  EXPECT_NE(run.out.find("1 footnotes kept, marked in the text"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("1 cross-references kept, marked in the text"), std::string::npos) << run.out;
  EXPECT_EQ(run.out.find("notes dropped"), std::string::npos) << run.out;
  EXPECT_TRUE(run.err.empty()) << "no progress bar when standard error is not a terminal: " << run.err;

  ToolRun shown = RunTool("show " + Quote(bible) + " 'John 3:16'");
  EXPECT_EQ(shown.status, 0);
  EXPECT_NE(shown.out.find("16 For God so loved the world, that he gave his only begotten Son."), std::string::npos)
      << shown.out;
  ToolRun info = RunTool("info " + Quote(bible));
  EXPECT_NE(info.out.find("compression=2"), std::string::npos) << info.out;
  EXPECT_NE(info.out.find("name=TNY"), std::string::npos) << "the module's abbreviation names it: " << info.out;

  std::string report = ReadFileBytes(device.File("My Documents/Bible/Import reports/Tiny.txt"));
  EXPECT_NE(report.find("module=Tiny"), std::string::npos) << report;
  EXPECT_NE(report.find("notesKept=1\ncrossReferencesKept=1\n"), std::string::npos) << report;

  // The notes: marks in the text where they stood, their words beside it in
  // Tiny_Notes, which the reader consults for Tiny.
  std::string notes = device.File("My Documents/Bible/Tiny_Notes.pdb");
  EXPECT_NE(RunTool("show " + Quote(bible) + " 'Gen 1:2' --strongs").out.find("without form<nf1>, and void."),
            std::string::npos);
  EXPECT_NE(RunTool("show " + Quote(bible) + " 'John 3:16' --strongs").out.find("begotten Son.<nx1>"),
            std::string::npos);
  EXPECT_EQ(RunTool("lookup " + Quote(notes) + " 1 --at 'Gen 1:2'").out, "Or, a waste (Gen 1:2 note 1) \n");
  EXPECT_EQ(RunTool("lookup " + Quote(notes) + " 1 --at 'John 3:16'").out, "Rom 5:8 (Jn 3:16 note 1) \n");
  EXPECT_NE(info.out.find("documentId=12"), std::string::npos) << "read as the NLT is read: " << info.out;
  EXPECT_NE(info.out.find("companion=Tiny_Notes notes present"), std::string::npos) << info.out;

  // --no-notes: none kept, and the notes of the import before are gone.
  run = library.Run("import tiny --no-notes --device " + Quote(device.path()));
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_NE(run.out.find("2 notes dropped"), std::string::npos) << run.out;
  EXPECT_EQ(run.out.find("kept"), std::string::npos) << run.out;
  EXPECT_FALSE(fs::exists(notes));
  EXPECT_EQ(RunTool("show " + Quote(bible) + " 'Gen 1:2' --strongs").out.find("<n"), std::string::npos);
  EXPECT_NE(RunTool("info " + Quote(bible)).out.find("companion=Tiny_Notes notes missing"), std::string::npos);

  // The same module as a word-index Bible, named as one, under a name of its own.
  run = library.Run("import Tiny --word-index --as Bible-Small --device " + Quote(device.path()));
  ASSERT_EQ(run.status, 0) << run.err;
  shown = RunTool("show " + Quote(device.File("My Documents/Bible/Bible-Small.pdb")) + " 'Gen 1:2'");
  EXPECT_NE(shown.out.find("And the earth was without form, and void."), std::string::npos) << shown.out;
}

// The summary says when the module's Strong's numbers were left out, and how
// to keep them; kept, the Bible under any name reads the dictionaries.
TEST(SwordImport, SaysWhenStrongsNumbersWereLeftOut) {
  SwordLibrary library(kVerses);
  TempDir device;
  FullRun run = library.Run("import Tiny --device " + Quote(device.path()));
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_NE(run.out.find("2 words of the module carry Strong's numbers; they were left out (import with --tagged "
                         "strongs to keep them)"),
            std::string::npos)
      << run.out;
  run = library.Run("import Tiny --tagged strongs --as MyKjv --device " + Quote(device.path()));
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out.find("Strong's"), std::string::npos) << run.out;
  ToolRun shown = RunTool("show " + Quote(device.File("My Documents/Bible/MyKjv.pdb")) + " 'Gen 1:1' --strongs");
  EXPECT_NE(shown.out.find("beginning<7225>"), std::string::npos) << shown.out;
  ToolRun info = RunTool("info " + Quote(device.File("My Documents/Bible/MyKjv.pdb")));
  EXPECT_NE(info.out.find("companion=NasbHebrewDict dictionary missing"), std::string::npos) << info.out;
}

// A stopped import leaves nothing the reader lists: its temporary file is
// hidden, and the next import removes it, as it removes what imports stopped
// before this one left ("NAME.pdb.tmpPID" of a process that has ended).
TEST(SwordImport, WhatAStoppedImportLeftIsHiddenAndRemoved) {
  SwordLibrary library(kVerses);
  TempDir device;
  std::string folder = device.File("My Documents/Bible");
  fs::create_directories(folder);
  WriteFileBytes(folder + "/.Tiny.pdb.tmp123456", "half a database");
  WriteFileBytes(folder + "/.Other.pdb.lock", "");
  WriteFileBytes(folder + "/Old.pdb.tmp999999999", "half a database");  // no such process
  FullRun run = library.Run("import Tiny --device " + Quote(device.path()));
  ASSERT_EQ(run.status, 0) << run.err;
  std::vector<std::string> files;
  for (const auto& e : fs::directory_iterator(folder)) files.push_back(e.path().filename().string());
  std::sort(files.begin(), files.end());
  EXPECT_EQ(files, (std::vector<std::string>{"Import reports", "Tiny.pdb", "Tiny_Notes.pdb"}));
}

TEST(SwordImport, ListsTheModulesItConverts) {
  SwordLibrary library(kVerses);
  FullRun run = library.Run("import --list");
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_NE(run.out.find("Tiny"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("Bible (KJV)"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("Tiny test Bible"), std::string::npos) << run.out;
  EXPECT_EQ(run.out.find("Locked"), std::string::npos) << "a locked module is not offered: " << run.out;
  EXPECT_EQ(run.out.find("Comm"), std::string::npos) << "a commentary is not offered: " << run.out;
}

TEST(SwordImport, FailuresSayWhyAndLeaveNothingBehind) {
  // A verse with a character the device's code page has nothing for.
  SwordLibrary library({{"Gen 1:1", "In the beginning \xE4\xB8\xAD."}, {"Gen 1:2", "And the earth."}});
  struct Case {
    std::string args, message;
    int status;
  };
  const Case cases[] = {
      {"import NoSuchModule", "no SWORD module \"NoSuchModule\" is installed", 1},
      {"import Locked", "cannot be converted: it is encrypted", 1},
      {"import Comm", "cannot be converted", 1},
      {"import Tiny", "Genesis 1:1: no Windows-1252 character", 1},
      {"import Tiny --as ../Tiny", "is not a file name", 2},
      {"import Tiny --as TinyDict", "does not list a Bible whose name holds", 2},
      {"import Tiny --as DailyBible", "does not list a Bible whose name holds", 2},  // never the user's plan
      {"import Tiny --word-index --compression zlib", "--compression does not apply", 2},
      {"import", "import needs a MODULE", 2},
      {"import Tiny --version 12", "--version is 8, 9 or 10", 2},
  };
  for (const Case& c : cases) {
    TempDir device;
    FullRun run = library.Run(c.args + " --device " + Quote(device.path()));
    EXPECT_EQ(run.status, c.status) << c.args << "\n" << run.err;
    EXPECT_NE(run.err.find(c.message), std::string::npos) << c.args << "\n" << run.err;
    EXPECT_TRUE(run.out.empty()) << c.args << "\n" << run.out;
    std::vector<std::string> files = FilesUnder(device.path());
    EXPECT_TRUE(files.empty()) << c.args << ": left " << files.front();
  }
}

}  // namespace

#endif  // VELLICOR_HAVE_SWORD
