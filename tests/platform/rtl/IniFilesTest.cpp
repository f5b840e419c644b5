/*
 * Runs the two INI classes through one parameterized suite by way of their common base, then tests
 * them apart where they differ. TIniFile reaches the disk on each write, while TMemIniFile holds
 * its changes until UpdateFile. The shared tests therefore call UpdateFile before they look at the
 * file's bytes, and one expected text serves both classes. Input is often written with bare line
 * feeds, while the saved files are expected with CR LF.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <functional>
#include <memory>

#include "platform/rtl/IniFiles.h"
#include "platform/rtl/Streams.h"
#include "platform/rtl/Streams_internal.h"
#include "platform/rtl/StringLists.h"
#include "tests/support/TestSupport.h"

namespace {

std::vector<AnsiString> Items(TStrings& S) {
  std::vector<AnsiString> v;
  for (int i = 0; i < S.Count(); ++i) v.push_back(S[i]);
  return v;
}

// Both INI classes behave alike for everything but when they touch the disk.
struct IniKind {
  const char* Name;
  // Builds a new object over the given path, so a second call starts from what the disk holds.
  std::function<std::unique_ptr<TCustomIniFile>(const AnsiString&)> Open;
};

class IniBothKinds : public ::testing::TestWithParam<IniKind> {
protected:
  // Must stay declared before File, whose initializer uses it: members are initialized in order of
  // declaration.
  TempDir Dir;
  AnsiString File = Dir.File("settings.ini");
  std::unique_ptr<TCustomIniFile> Open() { return GetParam().Open(File); }
};

const IniKind Kinds[] = {
    {"TIniFile", [](const AnsiString& F) { return std::make_unique<TIniFile>(F); }},
    {"TMemIniFile", [](const AnsiString& F) { return std::make_unique<TMemIniFile>(F); }},
};

} // namespace

// The class name becomes the end of each test's name, so a failure shows which kind broke.
INSTANTIATE_TEST_SUITE_P(Kinds, IniBothKinds, ::testing::ValuesIn(Kinds),
                         [](const auto& Info) { return std::string(Info.param.Name); });

TEST_P(IniBothKinds, TypedValuesRoundTripThroughTheFile) {
  {
    // The inner block destroys this object before the file is opened again, so the values read
    // below can only have come from the disk.
    auto ini = Open();
    ini->WriteString("ComPort1", "Port", "COM1");
    ini->WriteInteger("ComPort1", "Buffer.InputSize", -1024);
    ini->WriteBool("ComPort1", "DiscardNull", true);
    ini->WriteFloat("Meter", "Scale", 1.25);
    ini->WriteString("Meter", "Name", "Sayaç 1"_a);
    ini->WriteDate("Meter", "Installed", 46000.0);
    // Dates are day numbers and the fraction is the time of day: 0.75 is 18:00, and 46001.5 is
    // noon of day 46001.
    ini->WriteTime("Meter", "Reading", 0.75);
    ini->WriteDateTime("Meter", "Checked", 46001.5);
    TMemoryStream bytes;
    bytes.WriteBuffer("\x00\x7F\xFF", 3);
    // Writing left the position at 3, the end of the stream. Going back to 0 puts all three bytes
    // ahead of it.
    bytes.SetPosition(0);
    ini->WriteBinaryStream("Meter", "Blob", &bytes);
    ini->UpdateFile();
  }
  auto ini = Open();
  EXPECT_EQ(ini->ReadString("comport1", "PORT", "x"), "COM1") << "names ignore letter case";
  EXPECT_EQ(ini->ReadInteger("ComPort1", "Buffer.InputSize", 0), -1024);
  EXPECT_TRUE(ini->ReadBool("ComPort1", "DISCARDNULL", false)) << "i and I match in any locale";
  EXPECT_TRUE(ini->ValueExists("COMPORT1", "DISCARDNULL"));
  EXPECT_DOUBLE_EQ(ini->ReadFloat("Meter", "Scale", 0), 1.25);
  EXPECT_EQ(ini->ReadString("Meter", "Name", ""), "Sayaç 1"_a);
  EXPECT_DOUBLE_EQ(ini->ReadDate("Meter", "Installed", 0), 46000.0);
  EXPECT_DOUBLE_EQ(ini->ReadTime("Meter", "Reading", 0), 0.75);
  EXPECT_DOUBLE_EQ(ini->ReadDateTime("Meter", "Checked", 0), 46001.5);
  EXPECT_DOUBLE_EQ(ini->ReadDate("Meter", "Name", -1), -1) << "not a date: the default";
  TMemoryStream back;
  EXPECT_EQ(ini->ReadBinaryStream("Meter", "Blob", &back), 3);
  // The length is given because the first byte is zero and would end a plain C string at once. In
  // the file the same bytes stand as two hex digits each, 007FFF.
  EXPECT_EQ(std::string(static_cast<char*>(back.Memory()), 3), std::string("\x00\x7F\xFF", 3));
  EXPECT_EQ(ini->ReadString("Meter", "Blob", ""), "007FFF");
  // Missing keys and sections give the defaults.
  EXPECT_EQ(ini->ReadString("ComPort1", "Parity", "None"), "None");
  EXPECT_EQ(ini->ReadInteger("Nowhere", "X", 7), 7);
  EXPECT_FALSE(ini->ReadBool("Nowhere", "X", false));
  EXPECT_DOUBLE_EQ(ini->ReadFloat("Nowhere", "X", 2.5), 2.5);
}

TEST_P(IniBothKinds, TextsThatDoNotConvertGiveTheDefault) {
  WriteFileBytes(File,
                 "[S]\nhex=0x1F\ndollar=$10\njunk=12abc\nempty=\nbool=yes\nbool0=0\n"
                 "float=abc\n");
  auto ini = Open();
  EXPECT_EQ(ini->ReadInteger("S", "hex", 0), 31);
  EXPECT_EQ(ini->ReadInteger("S", "dollar", 0), 16);
  // The whole text must convert: "12abc" gives the default and not 12. Each default differs from
  // what a partial reading would give.
  EXPECT_EQ(ini->ReadInteger("S", "junk", -5), -5);
  EXPECT_EQ(ini->ReadInteger("S", "empty", -6), -6);
  EXPECT_TRUE(ini->ReadBool("S", "bool", true)) << "not an integer: the default";
  // The default is true, so false proves that the 0 was read.
  EXPECT_FALSE(ini->ReadBool("S", "bool0", true));
  EXPECT_DOUBLE_EQ(ini->ReadFloat("S", "float", 9.5), 9.5);
  EXPECT_EQ(ini->ReadString("S", "empty", "dflt"), "") << "an empty value is a value";
}

TEST_P(IniBothKinds, SectionsKeysAndErasure) {
  // The text holds the awkward cases: blanks around the equals sign, a second equals sign that
  // belongs to the value, a line with no equals sign, a section without keys, and [a] repeating
  // [A] in another case.
  WriteFileBytes(File,
                 "; comment\r\n[A]\r\nk1 = v1\r\nk2=v=2\r\n; note\r\nbare line\r\n\r\n"
                 "[B]\r\n[a]\r\nk3=v3\r\n");
  auto ini = Open();
  TStringList l;
  ini->ReadSections(&l);
  EXPECT_EQ(Items(l), (std::vector<AnsiString>{"A", "B"})) << "a repeated section merges";
  ini->ReadSection("a", &l);
  EXPECT_EQ(Items(l), (std::vector<AnsiString>{"k1", "k2", "k3"}));
  ini->ReadSectionValues("A", &l);
  EXPECT_EQ(Items(l), (std::vector<AnsiString>{"k1=v1", "k2=v=2", "k3=v3"}));
  EXPECT_TRUE(ini->SectionExists("A"));
  EXPECT_FALSE(ini->SectionExists("B")) << "a section without keys does not count";
  EXPECT_TRUE(ini->ValueExists("A", "K2"));
  EXPECT_TRUE(ini->ValueExists("A", "K3")) << "the merged repeat of the section counts";
  EXPECT_FALSE(ini->ValueExists("A", "bare line"));
  ini->DeleteKey("A", "k1");
  ini->EraseSection("b");
  ini->UpdateFile();
  // Only one [A] header is left, and k3 from the repeated section follows the lines of the first.
  // Comments, the bare line and the blank line outlive both removals.
  EXPECT_EQ(ReadFileBytes(File),
            "; comment\r\n[A]\r\nk2=v=2\r\n; note\r\nbare line\r\n\r\nk3=v3\r\n");
}

TEST_P(IniBothKinds, WritesKeepCommentsAndLayout) {
  WriteFileBytes(File, "; settings\n[Port]\nBaud=9600\n\n; trailing note\n[Other]\nx=1\n");
  auto ini = Open();
  ini->WriteString("Port", "Baud", "19200");
  // A new key goes right after the section's last key, ahead of the blank line and the comment
  // that follow. A new section goes to the end of the file, set off by a blank line.
  ini->WriteString("Port", "Parity", "Even");
  ini->WriteString("New", "k", "v");
  ini->UpdateFile();
  EXPECT_EQ(ReadFileBytes(File),
            "; settings\r\n[Port]\r\nBaud=19200\r\nParity=Even\r\n\r\n"
            "; trailing note\r\n[Other]\r\nx=1\r\n\r\n[New]\r\nk=v\r\n");
}

TEST_P(IniBothKinds, SectionsAreFoundAfterOthersAreErased) {
  WriteFileBytes(File, "[One]\nk=1\n[Two]\nk=2\n[Three]\nk=3\n[two]\nk2=22\n");
  auto ini = Open();
  // Removing the first section shifts those behind it, so the lookups below fail if remembered
  // positions are not brought up to date.
  ini->EraseSection("ONE");
  EXPECT_EQ(ini->ReadString("three", "K", ""), "3");
  EXPECT_EQ(ini->ReadString("TWO", "k2", ""), "22") << "the repeat of a section merges";
  ini->WriteString("Three", "k", "33");
  ini->WriteString("Four", "k", "4");
  // Both parts of the section must go, or k2 from the repeat would still make it exist.
  ini->EraseSection("two");
  EXPECT_FALSE(ini->SectionExists("Two"));
  EXPECT_EQ(ini->ReadString("four", "k", ""), "4");
  // Writing to an erased section creates it anew at the end, after Four, and not in its old place.
  ini->WriteString("Two", "k", "new");
  ini->UpdateFile();
  EXPECT_EQ(ReadFileBytes(File), "[Three]\r\nk=33\r\n\r\n[Four]\r\nk=4\r\n\r\n[Two]\r\nk=new\r\n");
}

TEST_P(IniBothKinds, WritesThatWouldBreakTheFileAreRefused) {
  auto ini = Open();
  // One good key is written first, so the final comparison shows that the refused writes neither
  // added anything nor damaged what was there.
  ini->WriteString("S", "ok", "1");
  // Each text would read back as something else. Key "a=b" with value 1 gives the line a=b=1,
  // which is key a with value b=1. A key starting with a semicolon turns into a comment, and a
  // line break in a value could start a new section.
  struct Case {
    const char* Name;
    AnsiString Section, Key, Value;
  } cases[] = {
      {"line break in value", "S", "k", "a\r\n[Injected]\r\nx=1"},
      {"equals in key", "S", "a=b", "1"},
      {"bracket key", "S", "[x]", "1"},
      {"comment key", "S", ";x", "1"},
      {"empty key", "S", " ", "1"},
      {"bracket in section", "S]x", "k", "1"},
      {"empty section", "", "k", "1"},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.Name);
    EXPECT_THROW(ini->WriteString(c.Section, c.Key, c.Value), EIniFileException);
  }
  ini->UpdateFile();
  EXPECT_EQ(ReadFileBytes(File), "[S]\r\nok=1\r\n");
}

TEST(IniFile, EveryCallSeesTheFileAsItIsNow) {
  TempDir dir;
  // Both objects are open on one file at once, so each must pick up what the other wrote since its
  // own last call.
  TIniFile a(dir.File("shared.ini")), b(dir.File("shared.ini"));
  a.WriteString("S", "k", "from a");
  EXPECT_EQ(b.ReadString("S", "k", ""), "from a");
  b.WriteString("S", "k2", "from b");
  EXPECT_EQ(a.ReadString("S", "k2", ""), "from b");
  EXPECT_EQ(a.ReadString("S", "k", ""), "from a") << "b's write kept a's key";
  // Quotes around a value are dropped by the profile reader, not by the memory one.
  WriteFileBytes(dir.File("q.ini"), "[S]\nq=\"quoted text\"\n");
  EXPECT_EQ(TIniFile(dir.File("q.ini")).ReadString("S", "q", ""), "quoted text");
  EXPECT_EQ(TMemIniFile(dir.File("q.ini")).ReadString("S", "q", ""), "\"quoted text\"");
}

TEST(IniFile, AnInterruptedWriteLeavesTheOldFile) {
  TempDir dir;
  TIniFile ini(dir.File("s.ini"));
  ini.WriteString("S", "k", "old");
  std::string before = ReadFileBytes(dir.File("s.ini"));
  // The hook throws in the middle of the write to stand for a full disk. The caller must see the
  // INI class's own exception, not the file error from beneath.
  detail::AtomicWriteBeforeRename = [](const std::string&) {
    throw EFCreateError("Cannot create file: disk full");
  };
  EXPECT_THROW(ini.WriteString("S", "k", "new"), EIniFileException);
  // The hook is shared by the whole program, so it has to be cleared or later writes would throw
  // too.
  detail::AtomicWriteBeforeRename = nullptr;
  EXPECT_EQ(ReadFileBytes(dir.File("s.ini")), before);
  EXPECT_EQ(ini.ReadString("S", "k", ""), "old") << "the object went back to the file";
  ::chmod(dir.Path().c_str(), 0500);                      // the directory refuses new files
  bool refused = ::access(dir.Path().c_str(), W_OK) != 0; // root ignores the mode
  if (refused) {
    // Mode 0500 still lets the directory be listed and entered, so the old file can be read, but
    // no file can be created in it.
    EXPECT_THROW(ini.WriteString("S", "k", "again"), EIniFileException);
  }
  ::chmod(dir.Path().c_str(), 0700);
  EXPECT_EQ(ReadFileBytes(dir.File("s.ini")), before);
}

TEST(MemIniFile, WritesReachTheDiskOnlyOnUpdateFile) {
  TempDir dir;
  TMemIniFile ini(dir.File("m.ini"));
  ini.WriteString("S", "k", "v");
  EXPECT_FALSE(FileExists(dir.File("m.ini")));
  ini.UpdateFile();
  EXPECT_EQ(ReadFileBytes(dir.File("m.ini")), "[S]\r\nk=v\r\n");
  TStringList lines;
  ini.GetStrings(&lines);
  lines.Add("k2=v2");
  ini.SetStrings(&lines);
  // The added line is now in memory only, since UpdateFile has not been called after SetStrings.
  EXPECT_EQ(ini.ReadString("S", "k2", ""), "v2");
  // The name is the same, but passing true loads the file again. That drops k2, which never
  // reached the disk.
  ini.Rename(dir.File("m.ini"), true);
  EXPECT_EQ(ini.ReadString("S", "k2", "gone"), "gone");
}
