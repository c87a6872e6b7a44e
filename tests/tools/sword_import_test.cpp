// vellicor-db import: a SWORD module made here (a SWORD library of its own,
// found through $SWORD_PATH) into an empty device, read back the way the
// reader reads it; --list; and failures that leave nothing behind.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "support/run_tool.h"
#include "support/test_support.h"

#ifdef VELLICOR_HAVE_SWORD
#include <rawcom.h>
#include <rawtext.h>
#include <versekey.h>
#include <zlib.h>

namespace {

namespace fs = std::filesystem;

struct FullRun {
  int status = -1;
  std::string out, err;
};

std::string Quote(const std::string& s) { return "'" + s + "'"; }

// A commentary entry on the verses from `first` to `last` (linked to it).
struct Comment {
  std::string first, last, text;
};

const std::vector<Comment> kComments = {
    {"Gen 1:1", "Gen 1:1", "<hi type=\"bold\">Verse 1</hi> The <note type=\"x-n\">left out</note>beginning &amp; all."},
    {"Gen 1:3", "Gen 1:5", "<div type=\"x-p\"/>Light<lb/>first, &#8220;<hi type=\"italic\">then</hi>&#8221;\nday."},
    {"Exod 1:1", "Exod 1:1", "A verse the Bible lacks."},
    {"John 3:16", "John 3:16", "Love <reference osisRef=\"Rom.5.8\">Rom 5:8</reference>."},
};

// A SWORD library with a small Bible "Tiny" (its verses as given), a locked
// module and a commentary "Comm" (kComments).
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
                   "[Comm]\nDataPath=./modules/comments/rawcom/comm/\nModDrv=RawCom\nDescription=Notes\n"
                   "Abbreviation=CMT\n");
    std::string comm = root_.path() + "/modules/comments/rawcom/comm/";
    fs::create_directories(comm);
    sword::RawCom::createModule(comm.c_str());
    sword::RawCom commentary(comm.c_str());
    Fill(commentary);
    // "Mis": a compressed commentary whose conf names the driver of 4-byte
    // entry sizes (zCom4) while its index holds 2-byte ones (zCom), as
    // Debian's MHCC does.
    WriteFileBytes(root_.File("mods.d/mis.conf"),
                   "[Mis]\nDataPath=./modules/comments/zcom/mis/\nModDrv=zCom4\nBlockType=BOOK\n"
                   "CompressType=ZIP\nDescription=Misdriven\nAbbreviation=MIS\n");
    std::string mis = root_.path() + "/modules/comments/zcom/mis/";
    fs::create_directories(mis);
    WriteZComModule(mis);
    sword::RawText::createModule(data.c_str());
    sword::RawText module(data.c_str());
    sword::VerseKey key;
    for (const auto& [ref, text] : verses) {
      key.setText(ref.c_str());
      module.setKey(key);
      module.setEntry(text.c_str());
    }
  }

  // Writes kComments as a zCom module by hand (libsword writes none): per
  // testament an index of 10-byte entries (block, offset, 2-byte size; a
  // linked verse repeats its passage's entry), one zlib block and its entry.
  static void WriteZComModule(const std::string& dir) {
    auto put = [](std::string& bytes, size_t at, uint32_t value, int width) {
      for (int i = 0; i < width; ++i) bytes[at + i] = static_cast<char>((value >> (8 * i)) & 0xFF);
    };
    for (int testament : {1, 2}) {
      sword::VerseKey end(testament == 1 ? "Mal 4:6" : "Rev 22:21");
      std::string index((static_cast<size_t>(end.getTestamentIndex()) + 1) * 10, '\0'), block;
      for (const Comment& c : kComments) {
        sword::VerseKey first(c.first.c_str()), last(c.last.c_str());
        if (first.getTestament() != testament) continue;
        uint32_t offset = static_cast<uint32_t>(block.size());
        block += c.text;
        for (sword::VerseKey k(first);; k.increment()) {
          size_t at = static_cast<size_t>(k.getTestamentIndex()) * 10;
          put(index, at + 4, offset, 4);
          put(index, at + 8, static_cast<uint32_t>(c.text.size()), 2);
          if (!(k < last)) break;
        }
      }
      uLongf packedSize = compressBound(block.size());
      std::string packed(packedSize, '\0');
      compress(reinterpret_cast<Bytef*>(packed.data()), &packedSize, reinterpret_cast<const Bytef*>(block.data()),
               block.size());
      packed.resize(packedSize);
      std::string blocks(12, '\0');
      put(blocks, 4, static_cast<uint32_t>(packed.size()), 4);
      put(blocks, 8, static_cast<uint32_t>(block.size()), 4);
      std::string prefix = dir + (testament == 1 ? "ot" : "nt");
      WriteFileBytes(prefix + ".bzv", index);
      WriteFileBytes(prefix + ".bzs", blocks);
      WriteFileBytes(prefix + ".bzz", packed);
    }
  }

  static void Fill(sword::SWModule& commentary) {
    for (const Comment& c : kComments) {
      sword::VerseKey first(c.first.c_str()), last(c.last.c_str());
      commentary.setKey(first);
      commentary.setEntry(c.text.c_str());
      for (sword::VerseKey linked(first); linked < last;) {
        linked.increment();
        commentary.setKey(linked);
        commentary.linkEntry(&first);
      }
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

std::string Show(const std::string& bible, const std::string& ref) {
  return RunTool("show " + Quote(bible) + " " + Quote(ref) + " --strongs").out;
}

// A commentary added to a Bible: a mark on the first verse of each passage,
// the comment in the Bible's notes beside its own, found as the reader finds
// a note; a second import changes nothing.
TEST(SwordImport, AddsACommentaryToABibleAndItsNotes) {
  SwordLibrary library(kVerses);
  TempDir device;
  ASSERT_EQ(library.Run("import Tiny --device " + Quote(device.path())).status, 0);
  std::string bible = device.File("My Documents/Bible/Tiny.pdb");
  std::string notes = device.File("My Documents/Bible/Tiny_Notes.pdb");
  std::string before = Show(bible, "Gen 1:1") + Show(bible, "Gen 1:4") + Show(bible, "John 3:16");

  FullRun run = library.Run("import Comm --for Tiny --device " + Quote(device.path()));
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_NE(run.out.find("3 verses marked with a comment"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("2 notes of the Bible's own kept"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("1 comments on verses the Bible does not hold, left out"), std::string::npos) << run.out;

  // Marks: at the end of the first verse of each passage, never on the
  // verses it is linked to; the Bible's own note marks stay.
  EXPECT_NE(Show(bible, "Gen 1:1").find("the earth.<ncc>\n"), std::string::npos) << Show(bible, "Gen 1:1");
  EXPECT_NE(Show(bible, "Gen 1:2").find("without form<nf1>, and void.\n"), std::string::npos);
  EXPECT_NE(Show(bible, "Gen 1:3").find("<ncc>"), std::string::npos) << Show(bible, "Gen 1:3");
  for (const char* ref : {"Gen 1:2", "Gen 1:4", "Gen 1:5", "Gen 1:6"}) {
    std::string shown = Show(bible, ref);
    std::string verse = shown.substr(0, shown.find('\n'));
    EXPECT_EQ(verse.find("<ncc>"), std::string::npos) << ref << ": " << verse;
  }
  EXPECT_NE(Show(bible, "John 3:16").find("begotten Son.<nx1><ncc>"), std::string::npos);

  // The comments as the reader looks a note mark up: note "c" of the verse.
  struct Lookup {
    const char* key;
    const char* at;
    const char* result;
  };
  const Lookup lookups[] = {
      {"c", "Gen 1:1", "CMT on Gen 1:1: Verse 1 The beginning & all. (Gen 1:1 note c) \n"},
      {"c", "Gen 1:3", "CMT on Gen 1:3-5: Light first, \xE2\x80\x9Cthen\xE2\x80\x9D day. (Gen 1:3 note c) \n"},
      {"c", "John 3:16", "CMT on Jn 3:16: Love Rom 5:8. (Jn 3:16 note c) \n"},
      {"1", "Gen 1:2", "Or, a waste (Gen 1:2 note 1) \n"},
      {"1", "John 3:16", "Rom 5:8 (Jn 3:16 note 1) \n"},
  };
  for (const Lookup& l : lookups) {
    EXPECT_EQ(RunTool("lookup " + Quote(notes) + " " + l.key + " --at " + Quote(l.at)).out, l.result) << l.at;
  }
  EXPECT_EQ(RunTool("lookup " + Quote(notes) + " c --at 'Gen 1:4'").status, 1) << "the passage has one entry";

  // Again: nothing changes, nothing doubles.
  std::string bibleBytes = ReadFileBytes(bible), notesBytes = ReadFileBytes(notes);
  run = library.Run("import Comm --for Tiny --device " + Quote(device.path()));
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_NE(run.out.find("nothing was changed"), std::string::npos) << run.out;
  EXPECT_EQ(ReadFileBytes(bible), bibleBytes);
  EXPECT_EQ(ReadFileBytes(notes), notesBytes);

  // The Bible imported again loses the comments' marks and notes with its
  // own; added again, they come back once.
  ASSERT_EQ(library.Run("import Tiny --device " + Quote(device.path())).status, 0);
  EXPECT_EQ(Show(bible, "Gen 1:1") + Show(bible, "Gen 1:4") + Show(bible, "John 3:16"), before);
  ASSERT_EQ(library.Run("import Comm --for Tiny --device " + Quote(device.path())).status, 0);
  EXPECT_EQ(ReadFileBytes(notes).size(), notesBytes.size());
  EXPECT_EQ(RunTool("lookup " + Quote(notes) + " c --at 'Gen 1:3'").out, lookups[1].result);
}

// A module whose conf names the wrong zCom driver is read with the right one:
// each comment at its own verse; the empty entries around them (which start
// where a comment does) are not taken as linked to it.
TEST(SwordImport, ACommentaryWhoseConfNamesTheWrongDriverIsReadRight) {
  SwordLibrary library(kVerses);
  TempDir device;
  ASSERT_EQ(library.Run("import Tiny --device " + Quote(device.path())).status, 0);
  FullRun run = library.Run("import Mis --for Tiny --device " + Quote(device.path()));
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_NE(run.out.find("3 verses marked with a comment"), std::string::npos) << run.out;
  std::string notes = Quote(device.File("My Documents/Bible/Tiny_Notes.pdb"));
  EXPECT_EQ(RunTool("lookup " + notes + " c --at 'Gen 1:1'").out,
            "MIS on Gen 1:1: Verse 1 The beginning & all. (Gen 1:1 note c) \n");
  EXPECT_EQ(RunTool("lookup " + notes + " c --at 'Gen 1:3'").out,
            "MIS on Gen 1:3-5: Light first, \xE2\x80\x9Cthen\xE2\x80\x9D day. (Gen 1:3 note c) \n");
  EXPECT_EQ(RunTool("lookup " + notes + " c --at 'John 3:16'").out, "MIS on Jn 3:16: Love Rom 5:8. (Jn 3:16 note c) \n");
}

// Bibles compressed with PalmDoc, of version 10 (text from record 5 on) and
// cut into small records take a commentary too: their other header fields
// stay as they were.
TEST(SwordImport, ACommentaryGoesIntoBiblesOfEveryLineFormat) {
  SwordLibrary library(kVerses);
  TempDir device;
  const char* forms[] = {"--compression palmdoc", "--version 10", "--record-size 200",
                         "--charmap 'b=14,1=15,<=16,n=17,c=18'",  // the marks' own characters too
                         "--tagged strongs"};                      // Strong's numbers, notes and comments together
  for (const char* form : forms) {
    ASSERT_EQ(library.Run("import Tiny --as Form " + std::string(form) + " --device " + Quote(device.path())).status, 0)
        << form;
    std::string bible = device.File("My Documents/Bible/Form.pdb");
    std::string infoBefore = "\n" + RunTool("info " + Quote(bible)).out;
    FullRun run = library.Run("import Comm --for Form --device " + Quote(device.path()));
    ASSERT_EQ(run.status, 0) << form << "\n" << run.err;
    EXPECT_NE(Show(bible, "Gen 1:3").find("<ncc>"), std::string::npos) << form;
    EXPECT_NE(Show(bible, "John 3:16").find("begotten Son."), std::string::npos) << form;
    if (std::string(form) == "--tagged strongs") {
      EXPECT_NE(Show(bible, "Gen 1:1").find("beginning<7225>"), std::string::npos) << Show(bible, "Gen 1:1");
      EXPECT_EQ(RunTool("lookup " + Quote(device.File("My Documents/Bible/Form_Notes.pdb")) + " 1 --at 'Gen 1:2'").out,
                "Or, a waste (Gen 1:2 note 1) \n");
    }
    EXPECT_EQ(RunTool("lookup " + Quote(device.File("My Documents/Bible/Form_Notes.pdb")) + " c --at 'John 3:16'").out,
              "CMT on Jn 3:16: Love Rom 5:8. (Jn 3:16 note c) \n")
        << form;
    std::string infoAfter = "\n" + RunTool("info " + Quote(bible)).out;
    for (const char* field : {"compression=", "dbVersion=", "documentId=", "recordTextSize=", "name=", "firstBook=",
                              "lastBook=", "indexEntries=", "creationDate=", "type="}) {
      size_t at = infoBefore.find(std::string("\n") + field);
      ASSERT_NE(at, std::string::npos) << field << "\n" << infoBefore;
      std::string line = infoBefore.substr(at, infoBefore.find('\n', at + 1) - at + 1);
      EXPECT_NE(infoAfter.find(line), std::string::npos) << form << ": " << line;
    }
  }
}

// A Bible the commentary cannot go into is left as it was, and so are its notes.
TEST(SwordImport, ACommentaryIsRefusedByABibleItCannotGoInto) {
  SwordLibrary library(kVerses);
  TempDir device;
  std::string folder = device.File("My Documents/Bible");
  ASSERT_EQ(library.Run("import Tiny --device " + Quote(device.path())).status, 0);
  ASSERT_EQ(library.Run("import Tiny --word-index --as Bible-Small --device " + Quote(device.path())).status, 0);
  fs::copy_file(folder + "/Tiny.pdb", folder + "/MyNLT.pdb");
  TempDir elsewhere;
  fs::copy_file(folder + "/Tiny.pdb", elsewhere.File("Shared.pdb"));
  fs::create_symlink(elsewhere.File("Shared.pdb"), folder + "/Shared.pdb");
  WriteFileBytes(folder + "/Broken.pdb", "not a database at all");
  struct Case {
    std::string bible, message;
  };
  const Case cases[] = {
      {"Bible-Small", "Bible-Small.pdb cannot take a commentary: "},
      {"MyNLT", "MyNLT.pdb cannot take a commentary: the reader gives a Bible whose name holds \"NLT\""},
      {"Broken", "Broken.pdb cannot take a commentary: it is shorter than a database header"},
      {"Shared", "Shared.pdb is a link to " + elsewhere.File("Shared.pdb") + ", outside the device; it is not changed"},
  };
  for (const Case& c : cases) {
    std::map<std::string, std::string> files;
    for (const std::string& name : FilesUnder(folder)) files[name] = ReadFileBytes(folder + "/" + name);
    FullRun run = library.Run("import Comm --for " + c.bible + " --device " + Quote(device.path()));
    EXPECT_EQ(run.status, 1) << c.bible;
    EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
    std::map<std::string, std::string> after;
    for (const std::string& name : FilesUnder(folder)) after[name] = ReadFileBytes(folder + "/" + name);
    EXPECT_TRUE(after == files) << c.bible;
  }
}

TEST(SwordImport, ListsTheModulesItConverts) {
  SwordLibrary library(kVerses);
  FullRun run = library.Run("import --list");
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_NE(run.out.find("Tiny"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("Bible (KJV)"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("Tiny test Bible"), std::string::npos) << run.out;
  EXPECT_EQ(run.out.find("Locked"), std::string::npos) << "a locked module is not offered: " << run.out;
  EXPECT_NE(run.out.find("Comm             commentary (--for a Bible)"), std::string::npos) << run.out;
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
      {"import Comm", "Comm is a commentary: it is added to a Bible on the device (import Comm --for NAME)", 2},
      {"import Comm --for Tiny", "there is no Bible Tiny.pdb in", 1},
      {"import Tiny --for Tiny", "there is no Bible Tiny.pdb in", 1},
      {"import Comm --for Tiny --as Other", "--for adds a commentary to a Bible and takes no other option", 2},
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

// The modules Debian installs: the KJV with its Strong's numbers and its own
// notes under a name of the user's own, the Greek dictionary and MHCC for that
// Bible, each found as the reader finds it.
TEST(SwordImport, TheInstalledKjvTakesStrongsNotesAndACommentaryTogether) {
  ToolRun list = RunTool("import --list");
  for (const char* module : {"engKJV2006eb", "StrongsGreek", "MHCC"}) {
    if (list.out.find(std::string(module) + " ") == std::string::npos) GTEST_SKIP() << module << " is not installed";
  }
  TempDir device;
  std::string folder = device.File("My Documents/Bible");
  ToolRun kjv = RunTool("import engKJV2006eb --tagged strongs --as 'My KJV' --device " + Quote(device.path()));
  ASSERT_EQ(kjv.status, 0) << kjv.out;
  EXPECT_NE(kjv.out.find("6959 footnotes kept, marked in the text"), std::string::npos) << kjv.out;
  ASSERT_EQ(RunTool("import StrongsGreek --device " + Quote(device.path())).status, 0);
  ToolRun mhcc = RunTool("import MHCC --for 'My KJV' --device " + Quote(device.path()));
  ASSERT_EQ(mhcc.status, 0) << mhcc.out;
  EXPECT_NE(mhcc.out.find("6959 notes of the Bible's own kept"), std::string::npos) << mhcc.out;

  std::string bible = folder + "/My KJV.pdb", notes = folder + "/My KJV_Notes.pdb";
  std::string john = Show(bible, "John 3:1");
  EXPECT_NE(john.find("Jews<2453>:<ncc>"), std::string::npos) << john;
  EXPECT_NE(john.find("God<2316>"), std::string::npos) << john;
  EXPECT_EQ(RunTool("lookup " + Quote(notes) + " c --at 'John 3:1'").out.rfind("MHCC on Jn 3:1-8: ", 0), 0u);
  EXPECT_NE(RunTool("lookup " + Quote(folder + "/NasbGreekDict.pdb") + " 2316").out.find("qeos theós"), std::string::npos);
  ToolRun info = RunTool("info " + Quote(bible));
  EXPECT_NE(info.out.find("companion=My KJV_Notes notes present\n"), std::string::npos) << info.out;
  EXPECT_NE(info.out.find("companion=NasbGreekDict dictionary present (for the Strong's numbers)\n"), std::string::npos)
      << info.out;
}
