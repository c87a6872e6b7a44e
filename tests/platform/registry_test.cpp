// The registry file: typed round trips, the export format's escapes and
// continuation lines, damaged files read as far as they are sound, and the
// profile functions on top (defaults, saving, keeping a damaged file aside).
#include "platform/registry.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "platform/files.h"
#include "support/test_support.h"

namespace fs = std::filesystem;

namespace {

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

void ExpectSame(const RegValue* got, const RegValue& want, const std::string& name) {
  ASSERT_NE(got, nullptr) << name;
  EXPECT_EQ(got->type, want.type) << name;
  EXPECT_EQ(got->text, want.text) << name;
  EXPECT_EQ(got->number, want.number) << name;
  EXPECT_EQ(got->bytes, want.bytes) << name;
}

TEST(RegistryFileTest, EveryTypeSurvivesARoundTrip) {
  std::vector<uint8_t> long_bytes;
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
  ASSERT_TRUE(reg.Set("HKEY_LOCAL_MACHINE\\Empty Key", "x", Number(1)));
  ASSERT_TRUE(reg.Remove("hkey_local_machine\\empty key", "X"));

  std::string text = reg.Serialize();
  EXPECT_EQ(text.rfind("REGEDIT4\n", 0), 0u);
  EXPECT_NE(text.find("\"Book\"=dword:0000002b\n"), std::string::npos) << text;
  EXPECT_NE(text.find(",\\\n  "), std::string::npos) << "long binary wraps onto continuation lines";

  RegistryFile back;
  std::string problems;
  ASSERT_TRUE(back.Parse(text, &problems)) << problems << text;
  for (const auto& [name, value] : values) ExpectSame(back.Find(kSettings, name), value, name);
  EXPECT_EQ(back.Keys(), (std::vector<std::string>{kSettings, "HKEY_LOCAL_MACHINE\\Empty Key"}));
  EXPECT_EQ(back.Values(kSettings).size(), std::size(values));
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
  ExpectSame(reg.Find(key, ""), Text(REG_SZ, "spaced default"), "default value");
  ExpectSame(reg.Find(key, "Small"), Number(0x2c), "later section of the same key wins");
  ExpectSame(reg.Find(key, "Wide"), Text(REG_EXPAND_SZ, "%A"), "UTF-16 in a version 5 file");
  ExpectSame(reg.Find(key, "Dw"), Number(43), "hex(4)");
  ExpectSame(reg.Find(key, "Bin"), Bytes(REG_BINARY, {1, 2, 3}), "continuation");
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
  EXPECT_FALSE(reg.Parse(text, &problems));
  ExpectSame(reg.Find("K", "A"), Text(REG_SZ, "good"), "before the damage");
  ExpectSame(reg.Find("K2", "J"), Text(REG_SZ, "after the damage"), "after the damage");
  for (const char* name : {"B", "C", "D", "E", "F", "G", "H"}) EXPECT_EQ(reg.Find("K", name), nullptr) << name;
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

TEST(RegistryFileTest, RefusesNamesTheFormatCannotHold) {
  RegistryFile reg;
  EXPECT_FALSE(reg.Set("", "a", Number(1)));
  EXPECT_FALSE(reg.Set("-Key", "a", Number(1)));
  EXPECT_FALSE(reg.Set("Key", "two\nlines", Number(1)));
  EXPECT_FALSE(reg.Set("Key\r", "a", Number(1)));
  EXPECT_TRUE(reg.Keys().empty());
}

TEST(RegistryFileTest, LoadAndSave) {
  TempDir dir;
  RegistryFile reg;
  std::string problems;
  EXPECT_TRUE(reg.Load(dir.File("missing.reg"), &problems)) << "a missing file is an empty registry";
  ASSERT_TRUE(reg.Set("K", "A", Number(7)));
  ASSERT_TRUE(reg.Save());
  RegistryFile back;
  ASSERT_TRUE(back.Load(dir.File("missing.reg")));
  ExpectSame(back.Find("k", "a"), Number(7), "saved");

  EXPECT_FALSE(back.Load(dir.path(), &problems)) << "a folder cannot be read";
  EXPECT_NE(problems.find("cannot be read"), std::string::npos) << problems;
  RegistryFile unnamed;
  std::string error;
  EXPECT_FALSE(unnamed.Save(&error));
}

class ProfileTest : public ::testing::Test {
 protected:
  void SetUp() override { ResetProfile(); }
  void TearDown() override { ResetProfile(); }
  TempDir dir;
};

TEST_F(ProfileTest, DefaultsAndValuesInMemory) {
  std::vector<uint8_t> data = {9};
  EXPECT_EQ(GetProfileInt("Settings", "Book", 1), 1);
  EXPECT_EQ(GetProfileString("Settings", "BibleName", "none"), "none");
  EXPECT_EQ(GetProfileString("Settings", "BibleName", nullptr), "");
  EXPECT_FALSE(GetProfileBinary("Settings", "Bkmk", &data));
  EXPECT_TRUE(data.empty());

  EXPECT_TRUE(WriteProfileInt("Settings", "Book", -5));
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
  SetRegistryKey("Cedarfold Bible Software");
  EXPECT_EQ(GetProfileInt("Settings", "Book", 1), 1) << "values live under the registry key";
}

TEST_F(ProfileTest, StringsHoldingNumbersReadAsInts) {
  WriteFileBytes(dir.File("registry.reg"),
                 "REGEDIT4\n[" + kSettings + "]\n\"A\"=\" 42 \"\n\"B\"=\"-7\"\n\"C\"=\"12abc\"\n\"D\"=\"99999999999\"\n");
  SetProfileFile(dir.File("registry.reg"));
  EXPECT_EQ(ProfileLoadProblems(), "");
  EXPECT_EQ(GetProfileInt("Settings", "A", 0), 42);
  EXPECT_EQ(GetProfileInt("Settings", "B", 0), -7);
  EXPECT_EQ(GetProfileInt("Settings", "C", 5), 5);
  EXPECT_EQ(GetProfileInt("Settings", "D", 5), 5);
}

TEST_F(ProfileTest, EveryWriteIsSavedAsUtf8) {
  std::string path = dir.File("registry.reg");
  SetProfileFile(path);
  ASSERT_TRUE(WriteProfileString("Bible Names", "Nasb", "\xC4ltere Bibel"));
  std::string saved = ReadFileBytes(path);
  EXPECT_NE(saved.find("\"Nasb\"=\"\xC3\x84ltere Bibel\""), std::string::npos) << saved;
  ASSERT_TRUE(WriteProfileInt("Settings", "Book", 43));

  ResetProfile();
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
  EXPECT_FALSE(WriteProfileInt("Settings", "Book", 9));
  EXPECT_EQ(GetProfileInt("Settings", "Book", 1), 9);
  EXPECT_TRUE(fs::is_directory(path));

  SetProfileFile(dir.File("no-folder/registry.reg"));
  EXPECT_EQ(ProfileLoadProblems(), "");
  EXPECT_FALSE(WriteProfileInt("Settings", "Book", 9));
  EXPECT_EQ(GetProfileInt("Settings", "Book", 1), 9);
}

TEST_F(ProfileTest, DamagedFileIsKeptAsideBeforeTheFirstWrite) {
  std::string path = dir.File("registry.reg");
  const std::string damaged = "REGEDIT4\n[" + kSettings + "]\n\"Book\"=dword:00000005\n\"Verse\"=hex:zz\n";
  WriteFileBytes(path, damaged);
  WriteFileBytes(path + ".damaged", "an older damaged copy");
  SetProfileFile(path);
  EXPECT_NE(ProfileLoadProblems().find("line 4: "), std::string::npos) << ProfileLoadProblems();
  EXPECT_EQ(GetProfileInt("Settings", "Book", 1), 5);
  EXPECT_FALSE(fs::exists(path + ".damaged-2")) << "nothing is copied before a write";

  ASSERT_TRUE(WriteProfileInt("Settings", "Chapter", 3));
  EXPECT_EQ(ReadFileBytes(path + ".damaged"), "an older damaged copy");
  EXPECT_EQ(ReadFileBytes(path + ".damaged-2"), damaged);
  EXPECT_NE(ProfileLoadProblems().find(".damaged-2"), std::string::npos) << ProfileLoadProblems();

  ASSERT_TRUE(WriteProfileInt("Settings", "Verse", 16));
  EXPECT_FALSE(fs::exists(path + ".damaged-3")) << "the copy is made once";
  RegistryFile now;
  EXPECT_TRUE(now.Load(path));
  ExpectSame(now.Find(kSettings, "Book"), Number(5), "sound value kept");
  ExpectSame(now.Find(kSettings, "Verse"), Number(16), "new value");
}

}  // namespace

namespace {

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
