// The vellicor-db command line: build-text writes a database (or nothing and
// a named error), info prints the header it wrote, show prints the window the
// reader composes.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "support/run_tool.h"
#include "support/test_support.h"

namespace {

struct FullRun {
  int status = -1;
  std::string out, err;
};

// Runs vellicor-db keeping what it writes on stderr too; `before` runs in the
// same shell first (a memory limit). At most 20 seconds: a hang fails.
FullRun RunToolFully(const std::string& args, const std::string& before = "") {
  TempDir dir;
  std::string errPath = dir.File("stderr");
  std::string command = before + "timeout 20 '" + VELLICOR_DB_TOOL + "' " + args + " 2>'" + errPath + "'";
  ToolRun ran = RunCommand(command);
  FullRun run;
  run.status = ran.status;
  run.out = std::move(ran.out);
  run.err = ReadFileBytes(errPath);
  return run;
}

std::string Quote(const std::string& s) { return "'" + s + "'"; }

bool HasLine(const std::string& text, const std::string& line) {
  return ("\n" + text).find("\n" + line + "\n") != std::string::npos;
}

const char kSource[] =
    "Gen 1:1\tIn the beginning God created the heaven and the earth.\n"
    "Gen 1:2\tAnd the earth was without form, and void.\n"
    "Gen 1:3\tAnd God said, Let there be light: and there was light.\n"
    "Gen 2:1\tThus the heavens and the earth were finished.\n"
    "John 3:16\tFor God so loved the world, that he gave his only begotten Son.\n"
    "John 3:17\tFor God sent not his Son into the world to condemn the world.\n";

TEST(VellicorDbTool, BuildInfoAndShow) {
  TempDir dir;
  WriteFileBytes(dir.File("src.txt"), kSource);
  std::string pdb = dir.File("Small Bible.pdb");
  ToolRun build = RunTool("build-text '" + dir.File("src.txt") + "' '" + pdb +
                      "' --version 10 --compression palmdoc --document-id 7 --record-size 128");
  ASSERT_EQ(build.status, 0) << build.out;
  EXPECT_TRUE(HasLine(build.out, "versesWritten=6"));
  EXPECT_TRUE(HasLine(build.out, "chapters=3"));

  ToolRun info = RunTool("info '" + pdb + "'");
  ASSERT_EQ(info.status, 0);
  for (const char* line : {"name=Small Bible", "dbVersion=10", "compression=2", "documentId=7", "recordTextSize=128",
                           "firstBook=1", "lastBook=43", "index[0]=1:1@1:5", "indexEntries=2", "charMapSize=0"}) {
    EXPECT_TRUE(HasLine(info.out, line)) << line << "\n" << info.out;
  }

  ToolRun show = RunTool("show '" + pdb + "' 'Gen 1:2'");
  EXPECT_EQ(show.status, 0);
  EXPECT_EQ(show.out.substr(0, 44), "2 And the earth was without form, and void.\n");
  EXPECT_NE(show.out.find("\n1 Thus the heavens"), std::string::npos);
  EXPECT_EQ(show.out.find('\r'), std::string::npos);
}

// A verse longer than a verse line would be split by the reader and its rest
// labelled from digits inside it: every builder refuses it, naming the verse
// and its length, and writes nothing. A long verse that fits is shown whole.
TEST(VellicorDbTool, EveryBuilderRefusesAVerseLongerThanAVerseLine) {
  TempDir dir;
  std::string tooLong, fits;
  while (tooLong.size() < 1300) tooLong += "and 1234 more ";
  tooLong.resize(1300);
  while (fits.size() < 1100) fits += "and 1234 more ";
  fits.resize(1100);
  auto lines = [](const std::string& verse2) {
    return "Gen 1:1\tIn the beginning.\nGen 1:2\t" + verse2 + "\nGen 1:3\tAnd God said.\n";
  };
  auto imp = [](const std::string& verse2) {
    return "$$$Genesis 1:1\nIn the beginning.\n$$$Genesis 1:2\n" + verse2 + "\n$$$Genesis 1:3\nAnd God said.\n";
  };
  struct Case {
    const char* command;
    const char* options;
    bool impSource;
  };
  const Case kCases[] = {
      {"build-text", "", false},
      {"build-text", " --tagged strongs", false},
      {"build-words", "", false},
      {"build-text", " --format imp", true},
      {"build-words", " --format imp", true},
  };
  for (const Case& c : kCases) {
    std::string name = std::string(c.command) + c.options;
    std::string pdb = dir.File("out.pdb");
    std::remove(pdb.c_str());
    WriteFileBytes(dir.File("src.txt"), c.impSource ? imp(tooLong) : lines(tooLong));
    FullRun refused = RunToolFully(std::string(c.command) + " " + Quote(dir.File("src.txt")) + " " + Quote(pdb) + c.options);
    EXPECT_EQ(refused.status, 1) << name;
    EXPECT_TRUE(ReadFileBytes(pdb).empty()) << name;
    EXPECT_NE(refused.err.find("1:2"), std::string::npos) << name << ": " << refused.err;
    EXPECT_NE(refused.err.find("1300 bytes"), std::string::npos) << name << ": " << refused.err;

    WriteFileBytes(dir.File("src.txt"), c.impSource ? imp(fits) : lines(fits));
    FullRun built = RunToolFully(std::string(c.command) + " " + Quote(dir.File("src.txt")) + " " + Quote(pdb) + c.options);
    ASSERT_EQ(built.status, 0) << name << ": " << built.err;
    ToolRun show = RunTool("show " + Quote(pdb) + " 'Gen 1:2'");
    std::string first = show.out.substr(0, show.out.find('\n'));
    EXPECT_NE(first.find(fits.substr(0, fits.find_last_not_of(' ') + 1)), std::string::npos) << name << ": " << first;
    EXPECT_EQ(show.out.find("\n1234"), std::string::npos) << name << ": no line begins inside the verse";
  }
}

// info names each companion the reader would consult for a Bible, and what
// it finds beside it: a Strong's-tagged Bible of any name the two
// dictionaries, one of them missing, the other of a kind the reader does not
// search; an untagged Bible of no known name its own notes.
TEST(VellicorDbTool, InfoNamesTheCompanionsTheReaderConsults) {
  TempDir dir;
  WriteFileBytes(dir.File("src.txt"), "Gen 1:1\tIn the beginning<7225> God<430>.\nJohn 3:16\tFor<1063> God<2316>.\n");
  WriteFileBytes(dir.File("dict.txt"), "2316\ttheos\t2316 theos: God.\n");
  std::string tagged = dir.File("My odd Kjv.pdb"), plain = dir.File("Plain.pdb");
  ASSERT_EQ(RunTool("build-text " + Quote(dir.File("src.txt")) + " " + Quote(tagged) + " --tagged strongs").status, 0);
  ASSERT_EQ(RunTool("build-text " + Quote(dir.File("src.txt")) + " " + Quote(plain)).status, 0);
  ASSERT_EQ(RunTool("build-dict " + Quote(dir.File("dict.txt")) + " " + Quote(dir.File("nasbgreekdict.pdb"))).status, 0);

  ToolRun info = RunTool("info " + Quote(tagged));
  ASSERT_EQ(info.status, 0);
  EXPECT_TRUE(HasLine(info.out, "companion=NasbGreekDict dictionary present")) << info.out;
  EXPECT_TRUE(HasLine(info.out, "companion=NasbHebrewDict dictionary missing (looked for " +
                                    dir.File("NasbHebrewDict.pdb") + ")")) << info.out;

  ASSERT_EQ(RunTool("build-text " + Quote(dir.File("src.txt")) + " " + Quote(dir.File("NasbHebrewDict.pdb"))).status, 0);
  info = RunTool("info " + Quote(tagged));
  EXPECT_TRUE(HasLine(info.out, "companion=NasbHebrewDict dictionary present but not searched: DocumentId 1 "
                                "(a dictionary carries 13-15 or 17-19)")) << info.out;

  // Any other Bible: its own notes, "NAME_Notes"; a Strong's-tagged Bible
  // with notes reads both, the dictionaries for its numbers.
  info = RunTool("info " + Quote(plain));
  EXPECT_TRUE(HasLine(info.out, "companion=Plain_Notes notes missing (looked for " + dir.File("Plain_Notes.pdb") +
                                    ")")) << info.out;
  WriteFileBytes(dir.File("notes.txt"), "Gen 1:1\tA note.\n");
  for (const char* name : {"Plain_Notes.pdb", "My odd Kjv_Notes.pdb"}) {
    ASSERT_EQ(RunTool("build-notes " + Quote(dir.File("notes.txt")) + " " + Quote(dir.File(name))).status, 0);
  }
  EXPECT_TRUE(HasLine(RunTool("info " + Quote(plain)).out, "companion=Plain_Notes notes present"));
  info = RunTool("info " + Quote(tagged));
  EXPECT_TRUE(HasLine(info.out, "companion=My odd Kjv_Notes notes present")) << info.out;
  EXPECT_TRUE(HasLine(info.out, "companion=NasbGreekDict dictionary present (for the Strong's numbers)")) << info.out;
  info = RunTool("info " + Quote(dir.File("NasbHebrewDict.pdb")));
  EXPECT_EQ(info.out.find("companion="), std::string::npos) << "a companion has none of its own";
}

TEST(VellicorDbTool, FailedBuildWritesNothing) {
  TempDir dir;
  WriteFileBytes(dir.File("bad.txt"), "Gen 1:1\tfine\nHezekiah 1:1\tunknown book\n");
  std::string pdb = dir.File("out.pdb");
  EXPECT_EQ(RunTool("build-text '" + dir.File("bad.txt") + "' '" + pdb + "'").status, 1);
  EXPECT_TRUE(ReadFileBytes(pdb).empty());
  EXPECT_EQ(RunTool("build-text '" + dir.File("missing.txt") + "' '" + pdb + "'").status, 1);
  EXPECT_EQ(RunTool("build-text '" + dir.File("bad.txt") + "' '" + pdb + "' --version 7").status, 2);
  EXPECT_EQ(RunTool("info '" + dir.File("bad.txt") + "'").status, 1);
}

}  // namespace

namespace {

// ---- What the builders write: every character one the reader shows ---------

// An empty source verse is written as a visible placeholder, "—" unless
// another is chosen, and each one is named in the report.
TEST(VellicorDbTool, EmptySourceVersesGetAPlaceholder) {
  TempDir dir;
  WriteFileBytes(dir.File("src.txt"), "Gen 1:1\tIn the beginning.\nGen 1:2\t\nGen 1:3\tAnd God said.\n");
  struct Case {
    const char* command;
    const char* options;
    const char* shown;  // Genesis 1:2 as the reader shows it
    const char* reported;
  };
  const Case kCases[] = {
      {"build-text", "", "2 \xE2\x80\x94\n", "emptyVerseText=\xE2\x80\x94"},
      {"build-text", " --empty-verse '(not in the source)'", "2 (not in the source)\n",
       "emptyVerseText=(not in the source)"},
      {"build-words", "", "2  \xE2\x80\x94 \n", "emptyVerseText=\xE2\x80\x94"},
  };
  for (const Case& c : kCases) {
    std::string pdb = dir.File("out.pdb");
    FullRun build = RunToolFully(std::string(c.command) + " " + Quote(dir.File("src.txt")) + " " + Quote(pdb) + c.options);
    ASSERT_EQ(build.status, 0) << c.command << c.options << "\n" << build.err;
    EXPECT_TRUE(HasLine(build.out, "emptyVerses=1 (Gen 1:2)")) << build.out;
    EXPECT_TRUE(HasLine(build.out, c.reported)) << build.out;
    EXPECT_NE(build.err.find("Gen 1:2"), std::string::npos) << build.err;
    ToolRun show = RunTool("show " + Quote(pdb) + " 'Gen 1:2'");
    EXPECT_EQ(show.out.substr(0, show.out.find('\n') + 1), c.shown) << c.command << c.options;
  }
  // No placeholder that shows nothing, nor one a tagged text would read as a tag.
  EXPECT_EQ(RunTool("build-text " + Quote(dir.File("src.txt")) + " " + Quote(dir.File("x.pdb")) + " --empty-verse ''")
                .status,
            2);
  std::string greek = std::string(VELLICOR_TEST_FIXTURES) + "/greek_sample.txt";
  EXPECT_EQ(RunTool("build-text " + Quote(greek) + " " + Quote(dir.File("x.pdb")) + " --tagged greek --empty-verse '<x>'")
                .status,
            2);
}

// "<" and ">" in a plain text would open and close tags: they are written as
// "‹" and "›", counted, from either source format and for either builder.
TEST(VellicorDbTool, AngleBracketsInPlainTextAreKept) {
  TempDir dir;
  WriteFileBytes(dir.File("src.txt"), "Gen 1:1\tThe <beginning> of all.\nGen 1:2\t>> a>b\nGen 1:3\tAnd light.\n");
  WriteFileBytes(dir.File("src.imp"), "$$$Genesis 1:1\nThe &lt;beginning&gt; of all.\n$$$Genesis 1:2\n&gt;&gt; a&gt;b\n"
                                      "$$$Genesis 1:3\nAnd light.\n");
  for (const char* source : {"src.txt", "src.imp"}) {
    for (const char* command : {"build-text", "build-words"}) {
      std::string pdb = dir.File("out.pdb");
      FullRun build = RunToolFully(std::string(command) + " " + Quote(dir.File(source)) + " " + Quote(pdb));
      ASSERT_EQ(build.status, 0) << source << " " << command << "\n" << build.err;
      EXPECT_TRUE(HasLine(build.out, "angleBracketsReplaced=5")) << source << " " << command << "\n" << build.out;
      EXPECT_NE(build.err.find("Gen"), std::string::npos) << build.err;
      bool words = std::string(command) == "build-words";
      ToolRun show = RunTool("show " + Quote(pdb) + " 'Gen 1:1'");
      std::vector<std::string> want = {
          words ? "1:1 The \xE2\x80\xB9" "beginning\xE2\x80\xBA of all. " : "1 The \xE2\x80\xB9" "beginning\xE2\x80\xBA of all.",
          words ? "2  \xE2\x80\xBA\xE2\x80\xBA a\xE2\x80\xBA" "b " : "2 \xE2\x80\xBA\xE2\x80\xBA a\xE2\x80\xBA" "b",
          words ? "3  And light. " : "3 And light."};
      std::string lines;
      for (const std::string& w : want) lines += w + "\n";
      EXPECT_EQ(show.out.substr(0, lines.size()), lines) << source << " " << command;
    }
  }
}

// The reader keeps 16,379 bytes of a record's text: a larger record size is
// refused, and a record filled to the last byte it keeps reads back whole.
TEST(VellicorDbTool, RecordTextSizeStaysWithinWhatTheReaderKeeps) {
  TempDir dir;
  // "bb 01001\n", then verse lines of 100 bytes: 163 of them fill 16,309
  // bytes; a 70-byte line brings the record to exactly 16,379.
  std::string src;
  for (int v = 1; v <= 163; ++v) {
    std::string label = std::to_string(v) + " ";
    src += "Gen 1:" + std::to_string(v) + "\t" + std::string(99 - label.size(), 'a' + v % 26) + "\n";
  }
  src += "Gen 1:164\t" + std::string(69 - 4, 'z') + "\nGen 1:165\tThe next record.\nGen 1:166\tAnd more.\n";
  WriteFileBytes(dir.File("src.txt"), src);
  std::string pdb = dir.File("full.pdb");
  FullRun refused = RunToolFully("build-text " + Quote(dir.File("src.txt")) + " " + Quote(pdb) + " --record-size 16380");
  EXPECT_EQ(refused.status, 2);
  EXPECT_NE(refused.err.find("16379"), std::string::npos) << refused.err;
  FullRun build = RunToolFully("build-text " + Quote(dir.File("src.txt")) + " " + Quote(pdb) + " --record-size 16379");
  ASSERT_EQ(build.status, 0) << build.err;
  EXPECT_TRUE(HasLine(build.out, "textRecords=2")) << build.out;
  ToolRun show = RunTool("show " + Quote(pdb) + " 'Gen 1:164'");
  std::string want = "164 " + std::string(65, 'z') + "\n165 The next record.\n166 And more.\n";
  EXPECT_EQ(show.out.substr(0, want.size()), want) << show.out;
}

// ---- Reading damaged or strange files ---------------------------------------

// info reads the header, the record list and the records it describes, not
// the whole file: a 5 GB (sparse) file is described within a small memory limit.
// The memory limit: 1.5 GB of address space, or, under AddressSanitizer
// (which reserves terabytes of it), 1.5 GB for any one allocation.
#if defined(__SANITIZE_ADDRESS__)
#define VELLICOR_TEST_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define VELLICOR_TEST_ASAN 1
#endif
#endif
#ifdef VELLICOR_TEST_ASAN
constexpr char kMemoryLimit[] = "ASAN_OPTIONS=\"$ASAN_OPTIONS:max_allocation_size_mb=1500:allocator_may_return_null=0\" ";
#else
constexpr char kMemoryLimit[] = "ulimit -v 1500000; ";
#endif

TEST(VellicorDbTool, InfoReadsOnlyWhatItDescribes) {
  TempDir dir;
  WriteFileBytes(dir.File("src.txt"), kSource);
  std::string pdb = dir.File("huge.pdb");
  ASSERT_EQ(RunTool("build-text " + Quote(dir.File("src.txt")) + " " + Quote(pdb)).status, 0);
  ASSERT_EQ(truncate(pdb.c_str(), 5LL << 30), 0);
  FullRun info = RunToolFully("info " + Quote(pdb), kMemoryLimit);
  EXPECT_EQ(info.status, 0) << info.err;
  EXPECT_TRUE(HasLine(info.out, "fileSize=5368709120")) << info.out;
  EXPECT_TRUE(HasLine(info.out, "dbVersion=9")) << info.out;

  FullRun folder = RunToolFully("info " + Quote(dir.path()));
  EXPECT_EQ(folder.status, 1);
  EXPECT_NE(folder.err.find("folder"), std::string::npos) << folder.err;
}

// Every refusal of show says why: the reader's own message, or what is wrong
// with the file.
TEST(VellicorDbTool, ShowSaysWhyItRefuses) {
  TempDir dir;
  WriteFileBytes(dir.File("src.txt"), kSource);
  std::string good = dir.File("good.pdb");
  ASSERT_EQ(RunTool("build-text " + Quote(dir.File("src.txt")) + " " + Quote(good) + " --record-size 128").status, 0);
  const std::string bytes = ReadFileBytes(good);
  auto u32 = [&](size_t at) {
    return (uint32_t(uint8_t(bytes[at])) << 24) | (uint32_t(uint8_t(bytes[at + 1])) << 16) |
           (uint32_t(uint8_t(bytes[at + 2])) << 8) | uint8_t(bytes[at + 3]);
  };
  const size_t r0 = u32(78), r1 = u32(86);
  struct Case {
    const char* name;
    std::string file;
    const char* why;  // what the refusal names; "": the reader may still find the verse
  };
  std::vector<Case> cases;
  std::string size0 = bytes;
  size0[r0 + 14] = size0[r0 + 15] = 0;
  cases.push_back({"record text size 0", size0, "the header's record text size is 0"});
  // Record 0 cut to 10 bytes: the records after it move up.
  std::string short0 = bytes.substr(0, r0 + 10) + bytes.substr(r1);
  for (size_t e = 86; e < r0 && e + 4 <= 78 + 8 * size_t((uint8_t(bytes[76]) << 8) | uint8_t(bytes[77])); e += 8) {
    uint32_t v = u32(e) - uint32_t(r1 - r0 - 10);
    for (int k = 0; k < 4; ++k) short0[e + k] = char(v >> (24 - 8 * k));
  }
  cases.push_back({"a 10-byte record 0", short0, "record 0 holds 10 bytes"});
  std::string farIndex = bytes;
  for (int i = 0; i < 164; ++i) {
    farIndex[r0 + 28 + 2 * i] = '\x1F';
    farIndex[r0 + 29 + 2 * i] = '\xFF';
  }
  cases.push_back({"chapter index naming record 4095", farIndex, "names record 4095"});
  std::string garbage = bytes;
  for (int i = 28; i < 684; ++i) garbage[r0 + i] = char((i * 37 + 11) & 0xFF);
  cases.push_back({"chapter index of garbage", garbage, ""});

  for (const Case& c : cases) {
    std::string path = dir.File("damaged.pdb");
    WriteFileBytes(path, c.file);
    FullRun show = RunToolFully("show " + Quote(path) + " 'John 3:16'");
    if (*c.why) {
      EXPECT_EQ(show.status, 1) << c.name;
    }
    if (show.status == 0) continue;
    EXPECT_EQ(show.status, 1) << c.name;
    EXPECT_NE(show.err.find(path + ": cannot show John 3:16: "), std::string::npos) << c.name << ": " << show.err;
    EXPECT_NE(show.err.find(c.why), std::string::npos) << c.name << ": " << show.err;
  }

  std::string folder = dir.File("Folder.pdb"), pipe = dir.File("Pipe.pdb");
  ASSERT_EQ(mkdir(folder.c_str(), 0755), 0);
  ASSERT_EQ(mkfifo(pipe.c_str(), 0644), 0);
  FullRun show = RunToolFully("show " + Quote(folder) + " 'John 3:16'");
  EXPECT_EQ(show.status, 1);
  EXPECT_NE(show.err.find("folder"), std::string::npos) << show.err;
  show = RunToolFully("show " + Quote(pipe) + " 'John 3:16'");
  EXPECT_EQ(show.status, 1);
  EXPECT_NE(show.err.find("not a regular file"), std::string::npos) << show.err;
}

TEST(VellicorDbTool, MorphPrintsTheDescriptionLines) {
  ToolRun run = RunTool("morph 'V-3SPAI,lego'");
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.out, "verb:  third, singular, present, active,\n     indicative    <V-3SPAI>\n");
  EXPECT_NE(RunTool("morph").status, 0);
}

TEST(VellicorDbTool, BookmarksAddsAndListsAsThePageDoes) {
  TempDir dir;
  std::string file = dir.File("marks.bbkmk");
  for (const char* reference : {"Gen 1:1", "John 3:16", "Ps 23"}) {
    FullRun add = RunToolFully("bookmarks " + Quote(file) + " --add " + Quote(reference));
    ASSERT_EQ(add.status, 0) << reference << ": " << add.err;
  }
  EXPECT_EQ(ReadFileBytes(file), std::string("\x03\x00\x01\x01\x01\x2B\x03\x10\x13\x17\x01", 11));
  FullRun list = RunToolFully("bookmarks " + Quote(file));
  EXPECT_EQ(list.status, 0);
  EXPECT_EQ(list.out, "Genesis 1:1\nJohn 3:16\nPsalms 23:1\n3 bookmarks\n");
  EXPECT_EQ(list.err, "");

  // The count field is not believed and a byte after the last entry is not one.
  WriteFileBytes(file, std::string("\x05\x00\x28\x05\x03\x42\x16\x15\x00", 9));
  list = RunToolFully("bookmarks " + Quote(file));
  EXPECT_EQ(list.out, "Matt 5:3\nRev 22:21\n2 bookmarks\n");
  WriteFileBytes(file, std::string("\x00", 1));
  EXPECT_EQ(RunToolFully("bookmarks " + Quote(file)).out, "0 bookmarks\n");
  WriteFileBytes(dir.File("empty.bbkmk"), "");
  for (const char* name : {"empty.bbkmk", "missing.bbkmk"}) {
    list = RunToolFully("bookmarks " + Quote(dir.File(name)));
    EXPECT_EQ(list.status, 1) << name;
    EXPECT_EQ(list.err, "Vellicor | Unable to read bookmarks file.\n") << name;
  }
  // Adding to a file that cannot be read would lose what it holds: refused.
  FullRun add = RunToolFully("bookmarks " + Quote(dir.File("empty.bbkmk")) + " --add 'Gen 1:1'");
  EXPECT_EQ(add.status, 1);
  EXPECT_EQ(ReadFileBytes(dir.File("empty.bbkmk")), "");
}

// Twenty adds started at once on one file: each reads, changes and writes the
// file under its lock, so every bookmark is kept.
TEST(VellicorDbTool, BookmarksAddedAtOnceAreAllKept) {
  TempDir dir;
  std::string file = dir.File("marks.bbkmk");
  std::string command = "for c in $(seq 1 20); do ( timeout 60 '" + std::string(VELLICOR_DB_TOOL) + "' bookmarks " +
                        Quote(file) + " --add \"Gen $c:1\" >/dev/null 2>&1; echo $? >" + Quote(dir.File("status")) +
                        ".$c ) & done; wait";
  ASSERT_EQ(RunCommand(command).status, 0);
  for (int c = 1; c <= 20; ++c) EXPECT_EQ(ReadFileBytes(dir.File("status." + std::to_string(c))), "0\n") << c;
  std::string bytes = ReadFileBytes(file);
  ASSERT_EQ(bytes.size(), 2u + 3 * 20) << "every add is kept";
  std::vector<int> chapters;
  for (size_t at = 2; at < bytes.size(); at += 3) chapters.push_back(static_cast<unsigned char>(bytes[at + 1]));
  std::sort(chapters.begin(), chapters.end());
  for (int c = 1; c <= 20; ++c) EXPECT_EQ(chapters[static_cast<size_t>(c - 1)], c);
  std::vector<std::string> left;
  for (const auto& e : std::filesystem::directory_iterator(dir.path())) {
    std::string name = e.path().filename().string();
    if (name != "marks.bbkmk" && name.rfind("status.", 0) != 0) left.push_back(name);
  }
  EXPECT_EQ(left, std::vector<std::string>{}) << "no lock or temporary file stays";
}

TEST(VellicorDbTool, BookmarksAddRefusalsLeaveTheFile) {
  TempDir dir;
  std::string file = dir.File("marks.bbkmk");
  const std::string bytes("\x01\x00\x2B\x03\x10", 5);
  WriteFileBytes(file, bytes);
  FullRun add = RunToolFully("bookmarks " + Quote(file) + " --add 'Nowhere 3:1'");
  EXPECT_EQ(add.status, 1);
  EXPECT_NE(add.err.find("\"Nowhere 3:1\" is not a reference"), std::string::npos) << add.err;
  ASSERT_EQ(chmod(file.c_str(), 0444), 0);
  add = RunToolFully("bookmarks " + Quote(file) + " --add 'Gen 1:1'");
  EXPECT_EQ(add.status, 1);
  EXPECT_EQ(add.err, "Vellicor | Unable to write bookmarks file.\n");
  EXPECT_EQ(ReadFileBytes(file), bytes) << "a read-only file keeps its bookmarks";
  EXPECT_EQ(RunToolFully("bookmarks " + Quote(file) + " 'Gen 1:1'").status, 2) << "a reference needs --add";
}

}  // namespace

namespace {

// The references of `search` output lines ("REF\tTEXT" or "REF..TEXT").
std::vector<std::string> SearchRefs(const std::string& out) {
  std::vector<std::string> refs;
  size_t start = 0;
  while (start < out.size()) {
    size_t end = out.find('\n', start);
    std::string line = out.substr(start, end - start);
    start = end == std::string::npos ? out.size() : end + 1;
    if (line.rfind("found ", 0) == 0 || line.rfind("--", 0) == 0) continue;
    size_t cut = std::min(line.find('\t'), line.find(".."));
    refs.push_back(line.substr(0, cut));
  }
  return refs;
}

}  // namespace

TEST(VellicorDbTool, SearchPrintsHitsReferencesAndBoxes) {
  TempDir dir;
  WriteFileBytes(dir.File("src.txt"), kSource);
  std::string lines = dir.File("Small.pdb"), words = dir.File("Bible-Small.pdb");
  ASSERT_EQ(RunTool("build-text " + Quote(dir.File("src.txt")) + " " + Quote(lines)).status, 0);
  ASSERT_EQ(RunTool("build-words " + Quote(dir.File("src.txt")) + " " + Quote(words)).status, 0);

  FullRun run = RunToolFully("search " + Quote(lines) + " God");
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.out,
            "Gen 1:1\t1 In the beginning God created the heaven and the earth.\n"
            "Gen 1:3\t3 And God said, Let there be light: and there was light.\n"
            "Jn 3:16\t16 For God so loved the world, that he gave his only begotten Son.\n"
            "Jn 3:17\t17 For God sent not his Son into the world to condemn the world.\n"
            "found 4\n");
  EXPECT_EQ(run.err, "");

  run = RunToolFully("search " + Quote(lines) + " 'world god' --mode 3 --range 43-1");
  EXPECT_EQ(SearchRefs(run.out), (std::vector<std::string>{"Jn 3:16", "Jn 3:17"})) << run.out;
  run = RunToolFully("search " + Quote(lines) + " xyzzy");
  EXPECT_EQ(run.out, "found 0\n");
  EXPECT_EQ(run.err, "Vellicor | Requested text not found.\n");
  run = RunToolFully("search " + Quote(lines) + " 'John 3:16'");
  EXPECT_EQ(run.out, "goto Jn 3:16\nfound 0\n");
  EXPECT_EQ(run.err, "");

  run = RunToolFully("search " + Quote(words) + " God --mode 0");
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.out,
            // From the hit, 16 tokens, on into the next verse (the last verse
            // of a record ends its line).
            "Gen 1:1..God created the heaven and the earth. 2 ..And the earth was without form, and \n"
            "Gen 1:3..God said, Let there be light: and there was light. 2:1..Thus the heavens \n"
            "Jn 3:16..God so loved the world, that he gave his only begotten Son. 17 ..For God \n"
            "Jn 3:17..God sent not his Son into the world to condemn the world. \n"
            "found 4\n");
  run = RunToolFully("search " + Quote(words) + " 'God so' --mode 1");
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.out, "found 0\n");
  EXPECT_EQ(run.err, "Oops... | Multiple word searches require the All Words or Any Words option.\n");
  run = RunToolFully("search " + Quote(words) + " Godly");
  EXPECT_EQ(run.err, "Word(s) with this search criteria not in this Bible version: ' | Godly\n");

  for (const char* bad : {"--mode 5", "--range 1", "--colour red"}) {
    EXPECT_EQ(RunToolFully("search " + Quote(lines) + " God " + bad).status, 2) << bad;
  }

  // A search that cannot open its file says so as a search.
  const std::string missing = dir.File("Missing.pdb");
  run = RunToolFully("search " + Quote(missing) + " God");
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.err.find(missing + ": cannot search for God: no such file"), std::string::npos) << run.err;
}

// show and search load neither Qt nor ICU; the other commands come from the
// module the program loads for them, and a mistake in show's or search's
// arguments still prints the whole usage.
TEST(VellicorDbTool, ShowAndSearchLoadNoQt) {
  TempDir dir;
  WriteFileBytes(dir.File("src.txt"), kSource);
  std::string bible = dir.File("Small.pdb");
  ASSERT_EQ(RunTool("build-text " + Quote(dir.File("src.txt")) + " " + Quote(bible)).status, 0);
  for (const std::string& args : {"search " + Quote(bible) + " God", "show " + Quote(bible) + " 'Gen 1:1'"}) {
    FullRun run = RunToolFully(args, "LD_DEBUG=files ");
    EXPECT_EQ(run.status, 0) << args;
    EXPECT_NE(run.err.find("file=libz.so"), std::string::npos) << args << "\n" << run.err;
    EXPECT_EQ(run.err.find("file=libQt"), std::string::npos) << args << "\n" << run.err;
    EXPECT_EQ(run.err.find("file=libicu"), std::string::npos) << args << "\n" << run.err;
  }
  FullRun info = RunToolFully("info " + Quote(bible));
  EXPECT_EQ(info.status, 0);
  EXPECT_TRUE(HasLine(info.out, "compression=4")) << info.out;
  FullRun help = RunToolFully("--help");
  EXPECT_EQ(help.status, 0);
  EXPECT_NE(help.out.find("vellicor-db search FILE.pdb"), std::string::npos) << help.out;
  FullRun wrong = RunToolFully("search " + Quote(bible));
  EXPECT_EQ(wrong.status, 2);
  EXPECT_EQ(wrong.err.rfind("vellicor-db: search needs FILE.pdb and TEXT\nusage:\n", 0), 0u) << wrong.err;
  EXPECT_NE(wrong.err.find("vellicor-db build-text SOURCE"), std::string::npos) << wrong.err;
}

// The demo device's Bibles: every kind of line-format text finds the same
// verses of the KJV, and the word-index KJV lists them (whole words only).
TEST(VellicorDbTool, SearchDemoBibles) {
  const char* device = std::getenv("VELLICOR_DEMO_DEVICE");
  if (!device || !*device) GTEST_SKIP() << "VELLICOR_DEMO_DEVICE is not set";
  std::string folder = std::string(device) + "/My Documents/Bible/";
  if (!std::filesystem::exists(folder + "KjvBible.pdb")) GTEST_SKIP() << "no demo Bibles in " << folder;

  FullRun kjv = RunToolFully("search " + Quote(folder + "KjvBible.pdb") + " Melchisedec");
  std::vector<std::string> want = SearchRefs(kjv.out);
  ASSERT_EQ(want.size(), 9u) << kjv.out;
  EXPECT_EQ(want.front(), "Heb 5:6");
  EXPECT_EQ(want.back(), "Heb 7:21");
  EXPECT_TRUE(HasLine(kjv.out, "found 9"));
  FullRun lex = RunToolFully("search " + Quote(folder + "KjvLex.pdb") + " Melchisedec --mode 2");
  EXPECT_EQ(SearchRefs(lex.out), want) << lex.out;
  FullRun words = RunToolFully("search " + Quote(folder + "Bible-KJV.pdb") + " Melchisedec");
  EXPECT_EQ(SearchRefs(words.out), want) << words.out;

  // A common word: the word-index list stops at 200 lines.
  FullRun love = RunToolFully("search " + Quote(folder + "Bible-KJV.pdb") + " love --mode 1");
  EXPECT_TRUE(HasLine(love.out, "-- too many results -- not all shown --\nfound 200")) << love.out.substr(0, 300);
  FullRun all = RunToolFully("search " + Quote(folder + "KjvBible.pdb") + " love --mode 0 --range 62-62");
  EXPECT_EQ(SearchRefs(all.out).front(), "1Jn 2:5");
  EXPECT_EQ(SearchRefs(all.out).back(), "1Jn 5:3");

  FullRun web = RunToolFully("search " + Quote(folder + "WebBible.pdb") + " Melchizedek --range 40-66");
  EXPECT_EQ(SearchRefs(web.out).front(), "Heb 5:6") << web.out;
  FullRun spaJesus = RunToolFully("search " + Quote(folder + "SpaRV1909.pdb") + " 'Jesús' --range 43-43");
  std::vector<std::string> refs = SearchRefs(spaJesus.out);
  ASSERT_FALSE(refs.empty()) << spaJesus.out;
  EXPECT_EQ(refs.front().rfind("Jn 1:", 0), 0u) << refs.front();
}

// build-text --notes: a note quoting Hebrew is written in the reader's Hebrew
// letters, a character the code page lacks is left out, "<" and ">" cannot
// open a tag, and neither fails the build.
TEST(VellicorDbTool, NotesOfAnImpSourceAreWrittenBesideTheText) {
  TempDir dir;
  WriteFileBytes(dir.File("src.imp"),
                 "$$$Genesis 1:1\nIn the beginning, God<note>Heb. \xD7\x90\xD7\x9C <i>x</i> \xF0\x9F\x98\x80 "
                 "&lt;b&gt;</note> created.\n");
  std::string bible = dir.File("Mine.pdb"), notes = dir.File("Mine_Notes.pdb");
  ToolRun built = RunTool("build-text " + Quote(dir.File("src.imp")) + " " + Quote(bible) + " --notes " + Quote(notes));
  ASSERT_EQ(built.status, 0) << built.out;
  EXPECT_NE(built.out.find("notesKept=1\n"), std::string::npos) << built.out;
  EXPECT_NE(built.out.find("notesTransliterated=1\nnoteCharactersDropped=1\n"), std::string::npos) << built.out;
  EXPECT_NE(RunTool("show " + Quote(bible) + " 'Gen 1:1' --strongs").out.find("God*  created."), std::string::npos)
      << "the reader marks the note";
  EXPECT_EQ(RunTool("lookup " + Quote(notes) + " 1 --at 'Gen 1:1'").out,
            "Heb. )L x  \xE2\x80\xB9" "b\xE2\x80\xBA (Gen 1:1 note 1) \n");
  EXPECT_EQ(RunTool("build-text " + Quote(dir.File("src.imp")) + " " + Quote(bible) + " --notes " + Quote(notes) +
                    " --tagged greek").status, 2) << "a Greek text's tags are parse tags";
}
