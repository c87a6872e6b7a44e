// The registry file: typed round trips, the export format's escapes and
// continuation lines, damaged files read as far as they are sound, and the
// profile functions on top (defaults, saving merged into the file on disk,
// keeping a damaged file aside, failed and interrupted saves).
#include "platform/registry.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>

#include "platform/device.h"
#include "platform/files.h"
#include "support/test_support.h"

namespace fs = std::filesystem;

namespace {

// Exercises the registry text format and the profile functions built on it. The first group drives
// RegistryFile directly: values are set, serialized, parsed back and compared. The second goes
// through SetProfileFile, the typed getters and setters and ProfileLoadProblems, then opens the
// same file with a separate RegistryFile to see what reached the disk. Profile state, the atomic
// write hook and the device root are shared by the whole process, so tests reset what they change.
// Interrupted saves are played out in forked children, which keeps the parent alive to inspect the
// files.
const std::string kSettings = "HKEY_CURRENT_USER\\Software\\Cedarfold Bible Software\\Vellicor\\Settings";

RegValue Text(uint32_t type, const std::string& text) {
  RegValue v;
  v.type = type;
  v.text = text;
  return v;
}
RegValue Number(uint32_t n) {
  RegValue v;
  v.type = REG_DWORD;
  v.number = n;
  return v;
}
RegValue Bytes(uint32_t type, std::vector<uint8_t> bytes) {
  RegValue v;
  v.type = type;
  v.bytes = std::move(bytes);
  return v;
}

// The ASSERT leaves only this helper when the value is missing, which avoids the null dereference
// below; the calling test carries on. All four fields are compared, so a value must also leave the
// fields its type does not use at their defaults.
void ExpectSame(const RegValue* got, const RegValue& want, const std::string& name) {
  ASSERT_NE(got, nullptr) << name;
  EXPECT_EQ(got->type, want.type) << name;
  EXPECT_EQ(got->text, want.text) << name;
  EXPECT_EQ(got->number, want.number) << name;
  EXPECT_EQ(got->bytes, want.bytes) << name;
}

TEST(RegistryFileTest, EveryTypeSurvivesARoundTrip) {
  std::vector<uint8_t> long_bytes;
  // The cast keeps the low byte: k = 37 gives 259, stored as 3. Since 7 and 256 share no factor,
  // the 200 bytes are all different, and a lost or swapped byte shows up.
  for (int k = 0; k < 200; ++k) long_bytes.push_back(static_cast<uint8_t>(k * 7));
  const std::pair<std::string, RegValue> values[] = {
      {"", Text(REG_SZ, "default value")},
      {"Quotes \"and\" \\slashes\\", Text(REG_SZ, "C:\\dir\\ \"quoted\" \\\\")},
      {"Unicode", Text(REG_SZ, "\xC3\x9C" "bersetzung \xE2\x80\x94 \xCE\xBB\xCF\x8C\xCE\xB3\xCE\xBF\xCF\x82")},
      {"Empty", Text(REG_SZ, "")},
      {"Lines", Text(REG_SZ, "line one\r\nline two\x01")},
      {"Expand", Text(REG_EXPAND_SZ, "%HOME%\\x")},
      {"Link", Text(REG_LINK, "target")},
      {"Zero", Number(0)},
      {"Max", Number(0xFFFFFFFF)},
      {"Book", Number(43)},
      {"NoBytes", Bytes(REG_BINARY, {})},
      {"Bkmk", Bytes(REG_BINARY, long_bytes)},
      {"Multi", Bytes(REG_MULTI_SZ, {'a', 0, 'b', 0, 0})},
      {"None", Bytes(REG_NONE, {1, 2})},
      {"Qword", Bytes(11, {1, 2, 3, 4, 5, 6, 7, 8})},
  };
  RegistryFile reg;
  for (const auto& [name, value] : values) ASSERT_TRUE(reg.Set(kSettings, name, value)) << name;
  // A key is made by its first value and must outlive its last one. The removal spells both names
  // in another case, so it also checks that lookups ignore case.
  ASSERT_TRUE(reg.Set("HKEY_LOCAL_MACHINE\\Empty Key", "x", Number(1)));
  ASSERT_TRUE(reg.Remove("hkey_local_machine\\empty key", "X"));

  std::string text = reg.Serialize();
  EXPECT_EQ(text.rfind("REGEDIT4\n", 0), 0u);
  // 43 is 0x2b, written as eight lowercase hex digits.
  EXPECT_NE(text.find("\"Book\"=dword:0000002b\n"), std::string::npos) << text;
  EXPECT_NE(text.find(",\\\n  "), std::string::npos) << "long binary wraps onto continuation lines";

  RegistryFile back;
  std::string problems;
  ASSERT_TRUE(back.Parse(text, &problems)) << problems << text;
  for (const auto& [name, value] : values) ExpectSame(back.Find(kSettings, name), value, name);
  // Keys come back in the order they were made, with the spelling first used, and the key without
  // values is still listed.
  EXPECT_EQ(back.Keys(), (std::vector<std::string>{kSettings, "HKEY_LOCAL_MACHINE\\Empty Key"}));
  EXPECT_EQ(back.Values(kSettings).size(), std::size(values));
  // Writing what was read gives the same text byte for byte, so repeated load and save cycles do
  // not make the file drift.
  EXPECT_EQ(back.Serialize(), text);
}

TEST(RegistryFileTest, ReadsHandWrittenFiles) {
  const std::string text =
      "\xEF\xBB\xBFWindows Registry Editor Version 5.00\r\n"
      "\r\n"
      "; a comment\r\n"
      "[HKEY_CURRENT_USER\\Software\\A]\r\n"
      "\"Path\"=\"C:\\\\Program Files\\\\\"\r\n"
      "  @ = \"spaced default\"  \r\n"
      "\"Small\"=dword:2B\r\n"
      "\"Wide\"=hex(2):25,00,41,00,\\\r\n"
      "    00,00\r\n"
      "\"Dw\"=hex(4):2b,00,00,00\r\n"
      "\"Bin\"=hex:01,02,\\\r\n"
      "  03,\r\n"
      "[hkey_current_user\\software\\a]\r\n"
      "\"small\"=dword:0000002c\r\n"
      "\"Latin\"=\"\xE4\"\r\n";  // saved by an 8-bit editor
  RegistryFile reg;
  std::string problems;
  ASSERT_TRUE(reg.Parse(text, &problems)) << problems;
  const std::string key = "HKEY_CURRENT_USER\\SOFTWARE\\A";
  ExpectSame(reg.Find(key, "path"), Text(REG_SZ, "C:\\Program Files\\"), "escapes");
  // The name @ stands for the key's unnamed value, which is looked up with an empty name; blanks
  // around the name, the equals sign and the text are ignored.
  ExpectSame(reg.Find(key, ""), Text(REG_SZ, "spaced default"), "default value");
  // The first section gives 2B, short and in capitals; the second, whose header differs only in
  // case, replaces it with 2c.
  ExpectSame(reg.Find(key, "Small"), Number(0x2c), "later section of the same key wins");
  // Under the version 5 header the bytes 25 00 41 00 00 00 are little-endian 16-bit units: %, A
  // and a terminator that is not part of the text.
  ExpectSame(reg.Find(key, "Wide"), Text(REG_EXPAND_SZ, "%A"), "UTF-16 in a version 5 file");
  // hex(4) is a number given as bytes, lowest first: 2b 00 00 00 is 43.
  ExpectSame(reg.Find(key, "Dw"), Number(43), "hex(4)");
  // The list is joined across the backslash, and the comma after 03 adds no further byte.
  ExpectSame(reg.Find(key, "Bin"), Bytes(REG_BINARY, {1, 2, 3}), "continuation");
  // A lone E4 is not valid UTF-8, so the line is taken as code page 1252 and stored as the UTF-8
  // pair C3 A4.
  ExpectSame(reg.Find(key, "Latin"), Text(REG_SZ, "\xC3\xA4"), "code page 1252 line");
  EXPECT_EQ(reg.Keys().size(), 1u);
}

TEST(RegistryFileTest, DamagedTextIsReadAsFarAsItIsSound) {
  const std::string text =
      "REGEDIT4\n"                         // 1
      "\"Early\"=dword:1\n"                // 2  before any section
      "[K]\n"                              // 3
      "\"A\"=\"good\"\n"                   // 4
      "garbage ~~~ \x01\xFF\n"             // 5
      "\"B\"=\"unterminated\n"             // 6
      "\"C\"=hex:01,zz,03\n"               // 7
      "\"D\"=dword:123456789\n"            // 8
      "\"E\"=hex:01,\\\n"                  // 9  bad byte on a continuation line
      "  0g,02\n"                          // 10
      "\"F\"=\"bad \\escape\"\n"           // 11
      "\"G\" \"no equals\"\n"              // 12
      "\"H\"=hex(4):01,02\n"               // 13
      "[Broken\n"                          // 14
      "\"I\"=dword:2\n"                    // 15 belongs to no readable section
      "[K2]\n"                             // 16
      "\"J\"=\"after the damage\"\n"       // 17
      "\"K\"=\"text\" trailing\n"          // 18
      "\"L\"=hex(zz):01\n"                 // 19
      "\"M\"=-\n"                          // 20
      "[K3]\n"                             // 21
      "\"N\"=hex:01,\\\n";                 // 22 continues past the end
  RegistryFile reg;
  std::string problems;
  // False means that something was skipped, not that nothing was read: the sound entries are there
  // to be found afterwards.
  EXPECT_FALSE(reg.Parse(text, &problems));
  ExpectSame(reg.Find("K", "A"), Text(REG_SZ, "good"), "before the damage");
  ExpectSame(reg.Find("K2", "J"), Text(REG_SZ, "after the damage"), "after the damage");
  for (const char* name : {"B", "C", "D", "E", "F", "G", "H"}) EXPECT_EQ(reg.Find("K", name), nullptr) << name;
  // K3 is listed although its one value was bad, while the unclosed [Broken header makes no key.
  EXPECT_EQ(reg.Keys(), (std::vector<std::string>{"K", "K2", "K3"}));
  for (int line : {2, 5, 6, 7, 8, 9, 11, 12, 13, 14, 15, 18, 19, 20, 22}) {
    EXPECT_NE(problems.find("line " + std::to_string(line) + ": "), std::string::npos) << line << "\n" << problems;
  }
  for (int line : {1, 3, 4, 10, 16, 17, 21}) {
    EXPECT_EQ(problems.find("line " + std::to_string(line) + ": "), std::string::npos) << line << "\n" << problems;
  }

  RegistryFile headerless;
  EXPECT_FALSE(headerless.Parse("[K]\n\"A\"=dword:1\n", &problems));
  EXPECT_NE(problems.find("line 1: "), std::string::npos);
  EXPECT_NE(headerless.Find("K", "A"), nullptr);
  EXPECT_TRUE(headerless.Parse(" \n\n", &problems)) << "an empty file is an empty registry";
}

TEST(RegistryFileTest, RemovalsKeepTheRestFindableAndInOrder) {
  RegistryFile reg;
  for (const char* key : {"K1", "K2", "K3", "K4"}) {
    for (const char* name : {"a", "b", "c", "d"}) ASSERT_TRUE(reg.Set(key, name, Text(REG_SZ, std::string(key) + name)));
  }
  EXPECT_TRUE(reg.Remove("k2", "B"));
  // The same name in another case: already gone, so there is nothing to remove.
  EXPECT_FALSE(reg.Remove("k2", "b"));
  EXPECT_TRUE(reg.RemoveKey("K1"));
  EXPECT_FALSE(reg.RemoveKey("k1"));
  EXPECT_TRUE(reg.Set("k1", "z", Number(1))) << "a removed key can be made again, at the end";
  // k1 is a new key, so it takes the last place and the new spelling instead of the old K1's
  // position.
  EXPECT_EQ(reg.Keys(), (std::vector<std::string>{"K2", "K3", "K4", "k1"}));
  std::vector<std::string> names;
  for (const auto& [name, value] : reg.Values("K2")) names.push_back(name);
  EXPECT_EQ(names, (std::vector<std::string>{"a", "c", "d"}));
  // Removing b moved d from fourth to third place in K2, and removing K1 moved K4 forward as well.
  // A lookup that kept the old positions would return a neighbour's value or none.
  ExpectSame(reg.Find("K2", "D"), Text(REG_SZ, "K2d"), "after a removal before it");
  ExpectSame(reg.Find("k4", "C"), Text(REG_SZ, "K4c"), "after a key removal before it");
  EXPECT_EQ(reg.Find("K1", "a"), nullptr);
}

TEST(RegistryFileTest, RefusesNamesTheFormatCannotHold) {
  RegistryFile reg;
  EXPECT_FALSE(reg.Set("", "a", Number(1)));
  // In this format a section header that begins with a minus asks for the key to be deleted, so
  // such a name could not be read back as a key.
  EXPECT_FALSE(reg.Set("-Key", "a", Number(1)));
  // Names are written on a single line; a line break inside one would split the entry or the
  // header in two.
  EXPECT_FALSE(reg.Set("Key", "two\nlines", Number(1)));
  EXPECT_FALSE(reg.Set("Key\r", "a", Number(1)));
  // A refused Set leaves no trace, not even an empty key named Key.
  EXPECT_TRUE(reg.Keys().empty());
}

TEST(RegistryFileTest, LoadAndSave) {
  TempDir dir;
  RegistryFile reg;
  std::string problems;
  EXPECT_TRUE(reg.Load(dir.File("missing.reg"), &problems)) << "a missing file is an empty registry";
  ASSERT_TRUE(reg.Set("K", "A", Number(7)));
  // Save is given no path: Load has remembered the name even though the file did not exist, and
  // the save creates it there.
  ASSERT_TRUE(reg.Save());
  RegistryFile back;
  ASSERT_TRUE(back.Load(dir.File("missing.reg")));
  ExpectSame(back.Find("k", "a"), Number(7), "saved");

  EXPECT_FALSE(back.Load(dir.path(), &problems)) << "a folder cannot be read";
  EXPECT_NE(problems.find("cannot be read"), std::string::npos) << problems;
  RegistryFile unnamed;
  std::string error;
  // Without an earlier Load there is no file name to save to, so Save fails.
  EXPECT_FALSE(unnamed.Save(&error));
}

// The profile functions keep their values and file name outside the fixture, so they are reset on
// both sides of each test; otherwise one test's settings would show up as the next one's defaults.
class ProfileTest : public ::testing::Test {
 protected:
  void SetUp() override { ResetProfile(); }
  void TearDown() override { ResetProfile(); }
  TempDir dir;
};

TEST_F(ProfileTest, DefaultsAndValuesInMemory) {
  // Starts non-empty so that the failed read below is seen to clear it; a caller cannot mistake
  // old bytes for a stored value.
  std::vector<uint8_t> data = {9};
  EXPECT_EQ(GetProfileInt("Settings", "Book", 1), 1);
  EXPECT_EQ(GetProfileString("Settings", "BibleName", "none"), "none");
  EXPECT_EQ(GetProfileString("Settings", "BibleName", nullptr), "");
  EXPECT_FALSE(GetProfileBinary("Settings", "Bkmk", &data));
  EXPECT_TRUE(data.empty());

  EXPECT_TRUE(WriteProfileInt("Settings", "Book", -5));
  // The profile functions take and return 8-bit text: E9, 93 and 94 are an accented e and curly
  // quotes in code page 1252 and must come back as the same single bytes.
  EXPECT_TRUE(WriteProfileString("Settings", "Name", "caf\xE9 \x93quoted\x94"));
  EXPECT_TRUE(WriteProfileBinary("Settings", "Bkmk", {0x2b, 0, 3}));
  EXPECT_EQ(GetProfileInt("settings", "BOOK", 1), -5);
  EXPECT_EQ(GetProfileString("Settings", "Name", ""), "caf\xE9 \x93quoted\x94");
  EXPECT_TRUE(GetProfileBinary("Settings", "Bkmk", &data));
  EXPECT_EQ(data, (std::vector<uint8_t>{0x2b, 0, 3}));

  // A value of another type reads as the default.
  EXPECT_EQ(GetProfileString("Settings", "Book", "dflt"), "dflt");
  EXPECT_FALSE(GetProfileBinary("Settings", "Name", &data));
  EXPECT_EQ(GetProfileInt("Settings", "Bkmk", 4), 4);

  // Null value removes the entry, null entry the section.
  EXPECT_TRUE(WriteProfileString("Settings", "Name", nullptr));
  EXPECT_EQ(GetProfileString("Settings", "Name", "gone"), "gone");
  EXPECT_TRUE(WriteProfileString("Settings", nullptr, nullptr));
  EXPECT_EQ(GetProfileInt("Settings", "Book", 1), 1);

  SetRegistryKey("Other Company");
  EXPECT_TRUE(WriteProfileInt("Settings", "Book", 2));
  // The 2 was written under the other key, and this key's Settings section was removed above, so
  // the default 1 is what a read finds.
  SetRegistryKey("Cedarfold Bible Software");
  EXPECT_EQ(GetProfileInt("Settings", "Book", 1), 1) << "values live under the registry key";
}

TEST_F(ProfileTest, StringsHoldingNumbersReadAsInts) {
  WriteFileBytes(dir.File("registry.reg"),
                 "REGEDIT4\n[" + kSettings + "]\n\"A\"=\" 42 \"\n\"B\"=\"-7\"\n\"C\"=\"12abc\"\n\"D\"=\"99999999999\"\n");
  SetProfileFile(dir.File("registry.reg"));
  EXPECT_EQ(ProfileLoadProblems(), "");
  // Blanks around a number are ignored, so " 42 " reads as 42.
  EXPECT_EQ(GetProfileInt("Settings", "A", 0), 42);
  EXPECT_EQ(GetProfileInt("Settings", "B", 0), -7);
  // The whole text has to be a number: 12abc gives the default, not 12.
  EXPECT_EQ(GetProfileInt("Settings", "C", 5), 5);
  // 99999999999 does not fit an int, so the default is returned instead of a wrapped or clamped
  // number.
  EXPECT_EQ(GetProfileInt("Settings", "D", 5), 5);
}

TEST_F(ProfileTest, EveryWriteIsSavedAsUtf8) {
  std::string path = dir.File("registry.reg");
  SetProfileFile(path);
  ASSERT_TRUE(WriteProfileString("Bible Names", "Nasb", "\xC4ltere Bibel"));
  std::string saved = ReadFileBytes(path);
  // The single byte C4 given by the caller is C3 84 in the file: the conversion to UTF-8 happens
  // on saving and is undone on reading.
  EXPECT_NE(saved.find("\"Nasb\"=\"\xC3\x84ltere Bibel\""), std::string::npos) << saved;
  ASSERT_TRUE(WriteProfileInt("Settings", "Book", 43));

  ResetProfile();
  // The reset empties the memory but leaves the file as it was, which is why 43 is back once the
  // file is opened again.
  EXPECT_EQ(GetProfileInt("Settings", "Book", 1), 1) << "reset forgets the values";
  SetProfileFile(path);
  EXPECT_EQ(GetProfileInt("Settings", "Book", 1), 43);
  EXPECT_EQ(GetProfileString("Bible Names", "Nasb", ""), "\xC4ltere Bibel");
}

TEST_F(ProfileTest, FailedSaveReportsFailureAndKeepsValueInMemory) {
  std::string path = dir.File("registry.reg");
  fs::create_directories(path);  // a folder in the file's place
  SetProfileFile(path);
  EXPECT_NE(ProfileLoadProblems().find("cannot be read"), std::string::npos);
  // The return value tells whether the file was saved, not whether the value was taken: the read
  // that follows still gets 9.
  EXPECT_FALSE(WriteProfileInt("Settings", "Book", 9));
  EXPECT_EQ(GetProfileInt("Settings", "Book", 1), 9);
  EXPECT_TRUE(fs::is_directory(path));

  SetProfileFile(dir.File("no-folder/registry.reg"));
  // A missing file is an empty registry, even when its folder is missing too, so opening reports
  // nothing. The trouble shows only at the save, which does not create the folder.
  EXPECT_EQ(ProfileLoadProblems(), "");
  EXPECT_FALSE(WriteProfileInt("Settings", "Book", 9));
  EXPECT_EQ(GetProfileInt("Settings", "Book", 1), 9);
}

TEST_F(ProfileTest, DamagedFileIsKeptAsideAtOnceAndReportedInOneShortText) {
  std::string path = dir.File("registry.reg");
  std::string damaged = "REGEDIT4\n[" + kSettings + "]\n\"Book\"=dword:00000005\n\"Verse\"=hex:zz\n";
  for (int k = 0; k < 500; ++k) damaged += "garbage line " + std::to_string(k) + "\n";
  WriteFileBytes(path, damaged);
  // The plain name for the copy is taken, so the new one must move on to .damaged-2 and leave the
  // older copy alone.
  WriteFileBytes(path + ".damaged", "an older damaged copy");
  SetProfileFile(path);
  const std::string& told = ProfileLoadProblems();
  // The 500 garbage lines and the bad hex value of Verse make 501. They are counted rather than
  // listed, which keeps the text short enough for one message.
  EXPECT_NE(told.find("501 lines could not be read"), std::string::npos) << told;
  EXPECT_NE(told.find("\"" + path + ".damaged-2\""), std::string::npos) << told;
  EXPECT_LT(told.size(), 300u) << told;
  EXPECT_EQ(std::count(told.begin(), told.end(), '\n'), 0) << told;
  EXPECT_EQ(ReadFileBytes(path + ".damaged"), "an older damaged copy");
  EXPECT_EQ(ReadFileBytes(path + ".damaged-2"), damaged) << "copied before anything is written";
  EXPECT_EQ(GetProfileInt("Settings", "Book", 1), 5);

  // This save rewrites the file from the sound values, so the bad lines are gone from it and the
  // next save finds nothing to copy aside.
  ASSERT_TRUE(WriteProfileInt("Settings", "Chapter", 3));
  ASSERT_TRUE(WriteProfileInt("Settings", "Verse", 16));
  EXPECT_FALSE(fs::exists(path + ".damaged-3")) << "the copy is made once";
  RegistryFile now;
  EXPECT_TRUE(now.Load(path));
  ExpectSame(now.Find(kSettings, "Book"), Number(5), "sound value kept");
  ExpectSame(now.Find(kSettings, "Verse"), Number(16), "new value");

  // Damage made by hand while the reader runs is copied aside at the next save.
  WriteFileBytes(path, ReadFileBytes(path) + "more garbage\n");
  // .damaged and .damaged-2 both exist by now, so this copy becomes .damaged-3.
  ASSERT_TRUE(WriteProfileInt("Settings", "Verse", 17));
  EXPECT_TRUE(fs::exists(path + ".damaged-3"));

  WriteFileBytes(path, "REGEDIT4\n[K]\n\"A\"=dword:zz\n");
  SetProfileFile(path);
  // One line takes the singular wording.
  EXPECT_NE(ProfileLoadProblems().find(": 1 line could not be read and was skipped."), std::string::npos)
      << ProfileLoadProblems();
}

// What another program or the user's editor writes while the reader runs
// survives the reader's next save; what this run removed stays removed.
TEST_F(ProfileTest, SavesMergeThisRunsChangesIntoTheFileOnDisk) {
  std::string path = dir.File("registry.reg");
  WriteFileBytes(path, "REGEDIT4\n[" + kSettings + "]\n\"Book\"=dword:00000001\n\"Bkmk\"=hex:01,02\n\"Old\"=\"x\"\n"
                       "[" + kSettings + "\\Gone]\n\"G\"=dword:1\n");
  SetProfileFile(path);
  ASSERT_TRUE(WriteProfileInt("Settings", "Book", 43));
  ASSERT_TRUE(WriteProfileString("Settings", "Bkmk", nullptr));
  ASSERT_TRUE(WriteProfileString("Settings\\Gone", nullptr, nullptr));

  // A second program's save: it knows nothing of this run's changes.
  RegistryFile other;
  // This load comes after the three writes above, so the other program starts from a file that has
  // Book at 43 and no Bkmk. Its own save then adds Chapter and a foreign section and drops Old.
  ASSERT_TRUE(other.Load(path));
  ASSERT_TRUE(other.Set(kSettings, "Chapter", Number(7)));
  ASSERT_TRUE(other.Set("HKEY_CURRENT_USER\\Software\\Another", "Z", Text(REG_SZ, "theirs")));
  ASSERT_TRUE(other.Remove(kSettings, "Old"));
  ASSERT_TRUE(other.Save());

  // The save that has to merge: this run opened the file with Old in it and without Chapter.
  // Writing out its memory alone would bring Old back and lose both of the other program's
  // additions.
  ASSERT_TRUE(WriteProfileInt("Settings", "Verse", 16));
  RegistryFile now;
  ASSERT_TRUE(now.Load(path));
  ExpectSame(now.Find(kSettings, "Book"), Number(43), "this run's value");
  ExpectSame(now.Find(kSettings, "Verse"), Number(16), "this run's value");
  ExpectSame(now.Find(kSettings, "Chapter"), Number(7), "the other program's value");
  ExpectSame(now.Find("HKEY_CURRENT_USER\\Software\\Another", "Z"), Text(REG_SZ, "theirs"), "the other's section");
  EXPECT_EQ(now.Find(kSettings, "Old"), nullptr) << "removed by the other program";
  EXPECT_EQ(now.Find(kSettings, "Bkmk"), nullptr) << "removed by this run";
  EXPECT_EQ(now.Values(kSettings + "\\Gone").size(), 0u) << "section removed by this run";
  EXPECT_EQ(GetProfileInt("Settings", "Chapter", 1), 7) << "after a save, reads see the file";

  // A value this run set again after removing its section is written.
  ASSERT_TRUE(WriteProfileString("Settings", nullptr, nullptr));
  // The recorded removal of the section must apply before this value, not after it. Book, Chapter
  // and Verse are in the file at this point; afterwards Book is the only value left, now 2.
  ASSERT_TRUE(WriteProfileInt("Settings", "Book", 2));
  ASSERT_TRUE(now.Load(path));
  EXPECT_EQ(now.Values(kSettings).size(), 1u);
  ExpectSame(now.Find(kSettings, "Book"), Number(2), "set after the removal");
}

TEST_F(ProfileTest, FailedSavesAreToldOnceNamingTheFileAndRetried) {
  MessageRecorder recorder;
  std::string path = dir.File("registry.reg");
  WriteFileBytes(path, "REGEDIT4\n");
  // The folder stays writable, so a rename could still replace the file. The save has to look at
  // the file's own permissions to respect that it is read-only.
  fs::permissions(path, fs::perms::owner_read | fs::perms::group_read);
  SetProfileFile(path);
  EXPECT_EQ(ProfileLoadProblems(), "");
  EXPECT_FALSE(WriteProfileInt("Settings", "Book", 43));
  EXPECT_FALSE(WriteProfileInt("Settings", "Chapter", 3));
  EXPECT_EQ(ReadFileBytes(path), "REGEDIT4\n") << "a read-only file is not replaced";
  // Two saves failed, but the user is told once.
  ASSERT_EQ(recorder.boxes.size(), 1u);
  EXPECT_NE(recorder.boxes[0].text.find("\"" + path + "\""), std::string::npos) << recorder.boxes[0].text;
  EXPECT_NE(recorder.boxes[0].text.find("read-only"), std::string::npos) << recorder.boxes[0].text;

  // A full disk: the later failures say nothing more; the first save that
  // succeeds writes everything of the run.
  fs::permissions(path, fs::perms::owner_read | fs::perms::owner_write);
  // A hook that returns false makes the write fail at that step. Here the failure comes with half
  // of the data written, as on a disk that fills up.
  SetAtomicWriteHook([](AtomicWriteStep step) { return step != AtomicWriteStep::kHalfWritten; });
  EXPECT_FALSE(WriteProfileInt("Settings", "Verse", 16));
  // The hook holds for every atomic write in the process until it is cleared; left in place it
  // would fail the save below as well.
  SetAtomicWriteHook(nullptr);
  EXPECT_EQ(recorder.boxes.size(), 1u);
  EXPECT_EQ(ReadFileBytes(path), "REGEDIT4\n");
  EXPECT_TRUE(WriteProfileString("Settings", "BibleName", "KjvBible"));
  RegistryFile now;
  ASSERT_TRUE(now.Load(path));
  // Book, Chapter and Verse from the three failed saves, and BibleName. Changes that could not be
  // saved are kept and go out with the first save that works.
  EXPECT_EQ(now.Values(kSettings).size(), 4u);
  EXPECT_EQ(fs::status(path).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);
}

TEST_F(ProfileTest, SymbolicLinkIsWrittenThroughAndPermissionsKept) {
  fs::create_directories(dir.File("elsewhere"));
  std::string real = dir.File("elsewhere/real.reg"), link = dir.File("registry.reg");
  WriteFileBytes(real, "REGEDIT4\n");
  fs::permissions(real, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  // A relative target counts from the link's own folder, not from the current folder, and the save
  // has to resolve it that way.
  fs::create_symlink("elsewhere/real.reg", link);
  SetProfileFile(link);
  ASSERT_TRUE(WriteProfileInt("Settings", "Book", 43));
  // The rename must land on the link's target; aimed at the link's own name, it would put a plain
  // file in the link's place and leave real.reg with the old contents.
  EXPECT_TRUE(fs::is_symlink(link));
  EXPECT_NE(ReadFileBytes(real).find("\"Book\"=dword:0000002b"), std::string::npos);
  EXPECT_EQ(fs::status(real).permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);

  // A link to a file not made yet makes the file.
  fs::remove(link);
  // The target does not exist yet, so the path has to be worked out from the link itself rather
  // than from an existing file.
  fs::create_symlink(dir.File("elsewhere/new.reg"), link);
  SetProfileFile(link);
  ASSERT_TRUE(WriteProfileInt("Settings", "Book", 44));
  EXPECT_TRUE(fs::is_symlink(link));
  EXPECT_NE(ReadFileBytes(dir.File("elsewhere/new.reg")).find("dword:0000002c"), std::string::npos);
}

TEST_F(ProfileTest, ReadOnlyFolderIsOpenedReadOnlyWithOneText) {
  MessageRecorder recorder;
  std::string path = dir.File("ro/registry.reg");
  fs::create_directories(dir.File("ro"));
  WriteFileBytes(path, "REGEDIT4\n[" + kSettings + "]\n\"Book\"=dword:00000005\n");
  // Replacing a file atomically needs a new file beside it, so a folder without write permission
  // rules out saving whatever the file's own permissions say.
  fs::permissions(dir.File("ro"), fs::perms::owner_read | fs::perms::owner_exec);
  SetProfileFile(path);
  EXPECT_TRUE(ProfileReadOnly());
  EXPECT_NE(ProfileLoadProblems().find("\"" + dir.File("ro") + "\""), std::string::npos) << ProfileLoadProblems();
  EXPECT_EQ(GetProfileInt("Settings", "Book", 1), 5);
  for (int verse = 1; verse <= 3; ++verse) EXPECT_FALSE(WriteProfileInt("Settings", "Verse", verse));
  // Each refused write still changes the value in memory, so the last of the three is what reads
  // see.
  EXPECT_EQ(GetProfileInt("Settings", "Verse", 1), 3);
  EXPECT_TRUE(recorder.boxes.empty()) << "the opening text says it all; saves are not attempted";
  // Only registry.reg is in the folder: no lock, temporary file or copy was made.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir.File("ro")), fs::directory_iterator()), 1);
  // Gives the folder its write permission back; without it the file inside could not be deleted.
  fs::permissions(dir.File("ro"), fs::perms::owner_all);
}

// A save interrupted at any step leaves registry.reg whole (old or new), and
// what it left behind is removed when the file is next opened; a temporary
// file of a writer that still holds the lock is left alone.
TEST_F(ProfileTest, InterruptedSaveNeverLeavesAHalfWrittenFile) {
  std::string path = dir.File("registry.reg");
  std::string before = "REGEDIT4\n\n[" + kSettings + "]\n\"Book\"=dword:00000001\n";
  const AtomicWriteStep steps[] = {AtomicWriteStep::kCreated, AtomicWriteStep::kHalfWritten,
                                   AtomicWriteStep::kWritten, AtomicWriteStep::kFlushed, AtomicWriteStep::kRenamed};
  for (AtomicWriteStep stop : steps) {
    WriteFileBytes(path, before);
    // Opening the file also clears the temporary left by the previous round, which is why the
    // count at the end of the loop can be exact.
    SetProfileFile(path);
    // The child stands in for a reader killed in the middle of a save. It inherits the opened
    // profile, and the hook ends it at the chosen step.
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      SetAtomicWriteHook([stop](AtomicWriteStep step) {
        // _exit ends the process without running destructors or exit handlers, so nothing gets
        // tidied up, and the child does not clean up objects that it shares with the parent's
        // test.
        if (step == stop) _exit(0);
        return true;
      });
      WriteProfileBinary("Settings", "Bkmk", std::vector<uint8_t>(5000, 0x2b));
      // Reached only if the chosen step never came; the status check in the parent then fails the
      // test.
      _exit(1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << static_cast<int>(stop);

    RegistryFile now;
    std::string problems;
    EXPECT_TRUE(now.Load(path, &problems)) << static_cast<int>(stop) << problems;
    bool renamed = stop == AtomicWriteStep::kRenamed;
    // The rename is the turning point: stopped before it, the file is the old one byte for byte;
    // stopped after it, the new value is there.
    EXPECT_EQ(now.Find(kSettings, "Bkmk") != nullptr, renamed) << static_cast<int>(stop);
    if (!renamed) {
      EXPECT_EQ(ReadFileBytes(path), before);
    }
    size_t temps = 0;
    for (const auto& entry : fs::directory_iterator(dir.path())) {
      temps += entry.path().filename().string().rfind(".registry.reg.tmp", 0) == 0;
    }
    // Renaming turns the temporary file into registry.reg, so nothing is left over then; a stop at
    // any earlier step leaves exactly one.
    EXPECT_EQ(temps, renamed ? 0u : 1u) << static_cast<int>(stop);
  }

  // The leftovers of many interrupted saves, and one of a live writer.
  for (int k = 0; k < 5; ++k) WriteFileBytes(dir.File(".registry.reg.tmp" + std::to_string(100000 + k)), "REGEDIT4\n[");
  WriteFileBytes(dir.File(".registry.reg.damaged-2.tmp123"), "x");
  WriteFileBytes(dir.File(".registry.reg.tmpnotours"), "x");
  WriteFileBytes(dir.File("other.reg.tmp123456"), "x");
  {
    int lock = open(dir.File(".registry.reg.lock").c_str(), O_RDWR | O_CREAT, 0666);
    // A flock belongs to the opened file, not to the process, so this lock also holds off the
    // SetProfileFile call below, although both run in the same process.
    ASSERT_EQ(flock(lock, LOCK_EX), 0);
    SetProfileFile(path);
    // Closing the descriptor releases the lock, so the next opening is free to clean up.
    close(lock);
  }
  EXPECT_TRUE(fs::exists(dir.File(".registry.reg.tmp100000"))) << "a writer holds the lock";
  SetProfileFile(path);
  for (int k = 0; k < 5; ++k) EXPECT_FALSE(fs::exists(dir.File(".registry.reg.tmp" + std::to_string(100000 + k))));
  // Temporaries of the .damaged copies belong to the same file and go too.
  EXPECT_FALSE(fs::exists(dir.File(".registry.reg.damaged-2.tmp123")));
  // Only digits after .tmp mark a leftover, and only for this file's name: notours and other.reg
  // stay.
  EXPECT_TRUE(fs::exists(dir.File(".registry.reg.tmpnotours")));
  EXPECT_TRUE(fs::exists(dir.File("other.reg.tmp123456")));
}

}  // namespace

namespace {

// A hand edit with a bad line made while the reader runs: the save copies the
// file aside before writing it without that line, and says so once, as the
// opening does.
TEST_F(ProfileTest, DamageMadeWhileRunningIsToldOnceAtTheSave) {
  MessageRecorder recorder;
  std::string path = dir.File("registry.reg");
  WriteFileBytes(path, "REGEDIT4\n\n[" + kSettings + "]\n\"Book\"=dword:00000001\n");
  SetProfileFile(path);
  EXPECT_EQ(ProfileLoadProblems(), "");
  ASSERT_TRUE(WriteProfileInt("Settings", "Book", 2));
  // The added value has no closing quote, so it is the one line that cannot be read.
  std::string edited = ReadFileBytes(path) + "\"MyNote\"=\"remember Romans 8\n";
  WriteFileBytes(path, edited);
  ASSERT_TRUE(WriteProfileInt("Settings", "Book", 3));
  ASSERT_EQ(recorder.boxes.size(), 1u);
  const std::string& told = recorder.boxes[0].text;
  EXPECT_NE(told.find("1 line could not be read and was skipped"), std::string::npos) << told;
  EXPECT_NE(told.find("\"" + path + ".damaged\""), std::string::npos) << told;
  EXPECT_EQ(ReadFileBytes(path + ".damaged"), edited) << "the user's line is kept";
  // The previous save wrote the file without the bad line, so this one finds it sound and has
  // nothing to tell.
  ASSERT_TRUE(WriteProfileInt("Settings", "Book", 4));
  EXPECT_EQ(recorder.boxes.size(), 1u) << "told once";
}

// In a device, a registry.reg that is a link leading out of the device folder
// is read but never written, and nothing is made beside its target, however
// often the reader starts; a link that stays inside is written through.
TEST_F(ProfileTest, LinkOutOfTheDeviceIsOnlyRead) {
  MessageRecorder recorder;
  TempDir device, outside;
  ASSERT_TRUE(SetDeviceRoot(device.path()));
  std::string link = DeviceRoot() + "/registry.reg";
  // Two targets: a text that is no registry at all, which would normally be copied aside as
  // damaged, and a sound registry whose value must still be read.
  for (const std::string& notes : {std::string("my notes\nnot a registry\n"),
                                  "REGEDIT4\n[" + kSettings + "]\n\"Book\"=dword:00000007\n"}) {
    WriteFileBytes(outside.File("notes.txt"), notes);
    // Removes the link, not its target. The link has to go first because create_symlink fails when
    // the name is taken.
    fs::remove(link);
    fs::create_symlink(outside.File("notes.txt"), link);
    for (int start = 0; start < 3; ++start) {
      SetProfileFile(link);
      EXPECT_TRUE(ProfileReadOnly());
      EXPECT_NE(ProfileLoadProblems().find("outside the device folder"), std::string::npos) << ProfileLoadProblems();
      EXPECT_FALSE(WriteProfileInt("Settings", "Verse", 16));
      // The refused write stays in memory for this run.
      EXPECT_EQ(GetProfileInt("Settings", "Verse", 1), 16);
    }
    // The text beginning with R is the registry, which gives 7; the plain notes hold no Book, so
    // the default 1 comes back.
    EXPECT_EQ(GetProfileInt("Settings", "Book", 1), notes[0] == 'R' ? 7 : 1);
    EXPECT_EQ(ReadFileBytes(outside.File("notes.txt")), notes);
    // notes.txt is still alone in its folder: three openings made no lock, temporary file or
    // damaged copy there.
    EXPECT_EQ(std::distance(fs::directory_iterator(outside.path()), fs::directory_iterator()), 1);
  }
  EXPECT_TRUE(recorder.boxes.empty()) << "the opening text says it";

  // A link made while the reader runs: the save refuses, once told.
  WriteFileBytes(DeviceRoot() + "/real.reg", "REGEDIT4\n");
  fs::remove(link);
  fs::create_symlink("real.reg", link);
  // Opened while the link stays inside the device, so the profile is writable.
  SetProfileFile(link);
  EXPECT_FALSE(ProfileReadOnly());
  ASSERT_TRUE(WriteProfileInt("Settings", "Book", 43));
  EXPECT_NE(ReadFileBytes(DeviceRoot() + "/real.reg").find("dword:0000002b"), std::string::npos);
  fs::remove(link);
  // The link now leads outside, but the profile is not opened again. The save therefore has to
  // check where the link goes each time instead of relying on what the opening found.
  fs::create_symlink(outside.File("notes.txt"), link);
  EXPECT_FALSE(WriteProfileInt("Settings", "Book", 44));
  EXPECT_FALSE(WriteProfileInt("Settings", "Book", 45));
  ASSERT_EQ(recorder.boxes.size(), 1u);
  EXPECT_NE(recorder.boxes[0].text.find("outside the device folder"), std::string::npos) << recorder.boxes[0].text;
  EXPECT_EQ(std::distance(fs::directory_iterator(outside.path()), fs::directory_iterator()), 1);
  // The fixture resets only the profile, so the device root has to be cleared here or later tests
  // would run with it.
  ClearDeviceRoot();
}

}  // namespace

namespace {

// A ProfileBatch holds back saving while it is in scope: writes change the values in memory at
// once and report success, and the end of the scope saves them together. The test uses no fixture,
// so it resets the profile itself before and after. The file may be read only once the inner block
// has closed, since the save happens when the batch is destroyed.
TEST(ProfileBatchTest, WritesReachTheFileOnceAtTheEnd) {
  TempDir dir;
  std::string path = dir.File("registry.reg");
  ResetProfile();
  SetProfileFile(path);
  {
    ProfileBatch batch;
    EXPECT_TRUE(WriteProfileInt("Settings", "Book", 43));
    EXPECT_TRUE(WriteProfileInt("Settings", "Chapter", 3));
    EXPECT_FALSE(std::filesystem::exists(path)) << "nothing is saved inside the batch";
    EXPECT_EQ(GetProfileInt("Settings", "Book", 1), 43) << "reads see the new values";
  }
  std::string text = ReadFileBytes(path);
  EXPECT_NE(text.find("\"Book\"=dword:0000002b"), std::string::npos) << text;
  EXPECT_NE(text.find("\"Chapter\"=dword:00000003"), std::string::npos) << text;
  ResetProfile();
}

}  // namespace
