/*
 * Exercises TRegistry and TRegIniFile against a text store on disk, checking both what callers
 * read back and which bytes the file holds. The fixture tests open a key, write through it, then
 * read through the same instance, another instance or the raw file. Several replace the file
 * behind an open instance, with valid or malformed text, to show that the next call goes by the
 * file's present content. Refused writes must raise ERegistryException and leave the file as it
 * was. The hook AtomicWriteBeforeRename is shared by the whole program, so the test that sets it
 * must clear it again.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>

#include "platform/rtl/Registry.h"
#include "platform/rtl/Registry_internal.h"
#include "platform/rtl/Streams.h"
#include "platform/rtl/Streams_internal.h"
#include "platform/rtl/StringLists.h"
#include "tests/support/ConfigHomeScope.h"
#include "tests/support/TestSupport.h"

namespace {

// Copies the list into a vector, so that one comparison covers the count, the order and the
// spelling of the entries.
std::vector<AnsiString> Items(TStrings& S) {
  std::vector<AnsiString> v;
  for (int i = 0; i < S.Count(); ++i) v.push_back(S[i]);
  return v;
}

// Each test gets a store of its own: XDG_CONFIG_HOME points into a fresh directory.
class RegistryTest : public ::testing::Test {
protected:
  // Dir has to stay declared before Home: members are initialised in declaration order and Home's
  // initialiser calls Dir.File. Destruction runs the other way, so Home ends while Dir still
  // exists.
  TempDir Dir;
  ConfigHomeScope Home{Dir.File("config")};
  // The path is spelled out here instead of being asked of TRegistry, which lets the first test
  // check StoreFileName against it.
  std::string Store() { return Dir.File("config/test_rtl.registry"); }
};

// Catches E and types derived from it; an exception of another type passes through and fails the
// test. A call that raises nothing yields a marker text, which matches none of the expected
// messages.
template <class E> std::string MessageOf(const std::function<void()>& F) {
  try {
    F();
  } catch (const E& e) {
    return e.Message();
  }
  return "(no exception)";
}

} // namespace

TEST_F(RegistryTest, TypedValuesRoundTripThroughTheStoreFile) {
  {
    // The inner scope ends this instance before the file is read, so the checks below run on a
    // second one.
    TRegistry reg;
    EXPECT_EQ(reg.StoreFileName(), Store());
    ASSERT_TRUE(reg.OpenKey("\\Software\\Tavro\\Ayarlar"_a, true));
    reg.WriteString("Port", "COM1");
    reg.WriteExpandString("Dir", "%HOME%\\data");
    reg.WriteInteger("Baud", -2);
    reg.WriteBool("Ok", true);
    reg.WriteFloat("Scale", 0.1);
    // The length is passed separately because the data starts with a zero byte, where a C string
    // would end. The quote, backslash, newline and 0xFF are bytes that a quoted text format cannot
    // simply copy.
    reg.WriteBinaryData("Blob", "\x00\"\\\n\xFF", 5);
    reg.WriteString("Ad", "Sayaç \"1\"\\\x01"_a);
    TStringList multi;
    multi.SetCommaText("one,\"two words\"");
    reg.WriteMultiString("List", &multi);
  }
  // The file holds only complete stores: a fresh parse of it gives the same tree.
  std::string text = ReadFileBytes(Store());
  EXPECT_EQ(detail::SerializeRegistryStore(detail::ParseRegistryStore(text, "x")), text);

  TRegistry reg;
  ASSERT_TRUE(reg.OpenKeyReadOnly("Software\\TAVRO\\ayarlar"_a)) << "names ignore letter case";
  // Sizes count the stored bytes, terminators included: "COM1" is 4 + 1 = 5 and "%HOME%\data" is
  // 11 + 1 = 12. The list is "one" (4 with its zero), "two words" (10) and a closing zero, 15 in
  // all. A bool is stored as a 4-byte integer and a float as 8 binary bytes. A multi-string
  // reports rdUnknown but a real size, so it is the size of -1 that marks a missing value.
  struct Case {
    const char* Name;
    TRegDataType Type;
    Integer Size;
  } cases[] = {
      {"Port", rdString, 5},   {"Dir", rdExpandString, 12}, {"Baud", rdInteger, 4},
      {"Ok", rdInteger, 4},    {"Scale", rdBinary, 8},      {"Blob", rdBinary, 5},
      {"List", rdUnknown, 15}, {"Missing", rdUnknown, -1},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.Name);
    EXPECT_EQ(reg.GetDataType(c.Name), c.Type);
    EXPECT_EQ(reg.GetDataSize(c.Name), c.Size);
  }
  EXPECT_EQ(reg.ReadString("port"), "COM1");
  EXPECT_EQ(reg.ReadString("Dir"), "%HOME%\\data");
  EXPECT_EQ(reg.ReadInteger("Baud"), -2);
  EXPECT_TRUE(reg.ReadBool("Ok"));
  EXPECT_DOUBLE_EQ(reg.ReadFloat("Scale"), 0.1);
  EXPECT_EQ(reg.ReadString("Ad"), "Sayaç \"1\"\\\x01"_a);
  char buf[8];
  // The result is the number of bytes stored, 5, and not the size of the buffer, 8.
  EXPECT_EQ(reg.ReadBinaryData("Blob", buf, sizeof buf), 5);
  EXPECT_EQ(std::string(buf, 5), std::string("\x00\"\\\n\xFF", 5));
  TStringList back;
  reg.ReadMultiString("List", &back);
  EXPECT_EQ(Items(back), (std::vector<AnsiString>{"one", "two words"}));
  TStringList names;
  reg.GetValueNames(&names);
  EXPECT_EQ(Items(names),
            (std::vector<AnsiString>{"Port", "Dir", "Baud", "Ok", "Scale", "Blob", "Ad", "List"}));
}

TEST_F(RegistryTest, MissingAndMistypedValues) {
  TRegistry reg;
  ASSERT_TRUE(reg.OpenKey("Software\\Test", true));
  reg.WriteString("Text", "12");
  reg.WriteInteger("Number", 12);
  // Ten bytes serve two cases below: they do not fit the 8 bytes of a float, and they are too many
  // for a 4-byte buffer.
  reg.WriteBinaryData("Big", "0123456789", 10);
  EXPECT_EQ(reg.ReadString("Nothing"), "") << "a missing string reads empty";
  struct Case {
    const char* Name;
    std::function<void()> Call;
    const char* Message;
  } cases[] = {
      {"missing integer", [&] { reg.ReadInteger("Nothing"); }, "Failed to get data for 'Nothing'"},
      {"missing bool", [&] { reg.ReadBool("Nothing"); }, "Failed to get data for 'Nothing'"},
      {"string as integer", [&] { reg.ReadInteger("Text"); }, "Invalid data type for 'Text'"},
      {"string as bool", [&] { reg.ReadBool("Text"); }, "Invalid data type for 'Text'"},
      {"integer as string", [&] { reg.ReadString("Number"); }, "Invalid data type for 'Number'"},
      {"binary as float", [&] { reg.ReadFloat("Big"); }, "Invalid data type for 'Big'"},
      {"buffer too small",
       [&] {
         // Data larger than the buffer raises; it is not cut to the first 4 bytes.
         char b[4];
         reg.ReadBinaryData("Big", b, 4);
       },
       "Invalid data type for 'Big'"},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.Name);
    EXPECT_EQ(MessageOf<ERegistryException>(c.Call), c.Message);
  }
  char b[4];
  // A missing binary value gives 0 bytes, whereas a missing integer or bool raises.
  EXPECT_EQ(reg.ReadBinaryData("Nothing", b, 4), 0);
  reg.CloseKey();
  EXPECT_EQ(MessageOf<ERegistryException>([&] { reg.WriteString("X", "1"); }),
            "Failed to set data for 'X'")
      << "no key open";
}

TEST_F(RegistryTest, KeysOpenRelativeOrAbsoluteAndDeleteRecursively) {
  TRegistry reg;
  EXPECT_FALSE(reg.OpenKey("Software\\Absent", false));
  EXPECT_FALSE(reg.KeyExists("Software\\Absent"));
  ASSERT_TRUE(reg.OpenKey("Software", true));
  ASSERT_TRUE(reg.OpenKey("Vendor\\App", true)); // relative to Software
  EXPECT_EQ(reg.CurrentPath(), "Software\\Vendor\\App");
  reg.WriteInteger("V", 1);
  EXPECT_TRUE(reg.CreateKey("Sub\\Deeper"));
  // Finding Sub by a relative path also shows that CreateKey did not move the current key away
  // from App.
  EXPECT_TRUE(reg.KeyExists("Sub"));
  EXPECT_TRUE(reg.KeyExists("\\Software\\Vendor\\App\\Sub\\Deeper"));
  EXPECT_TRUE(reg.HasSubKeys());
  // Moves up to the parent, so that App can be listed and deleted by its relative name.
  ASSERT_TRUE(reg.OpenKey("\\Software\\Vendor", false));
  TStringList keys;
  reg.GetKeyNames(&keys);
  EXPECT_EQ(Items(keys), std::vector<AnsiString>{"App"});
  // App still holds a value and the chain Sub\Deeper, so the delete has to take the whole subtree.
  // Repeating it below returns false and does not raise.
  EXPECT_TRUE(reg.DeleteKey("App"));
  EXPECT_FALSE(reg.KeyExists("\\Software\\Vendor\\App\\Sub\\Deeper"));
  EXPECT_FALSE(reg.DeleteKey("App"));
  // The literal is bad\\name at run time: two backslashes in a row enclose an empty key name,
  // which is refused.
  EXPECT_THROW(reg.CreateKey("bad\\\\name"), ERegistryException);

  // Other root keys are separate trees.
  reg.SetRootKey(HKEY_LOCAL_MACHINE);
  EXPECT_EQ(reg.CurrentKey(), 0u) << "changing the root closes the key";
  EXPECT_FALSE(reg.KeyExists("Software\\Vendor"));
  ASSERT_TRUE(reg.OpenKey("Software\\Vendor", true));
  reg.WriteString("Where", "machine");
  reg.SetRootKey(HKEY_CURRENT_USER);
  // Opening without create succeeds because deleting App left its parent Vendor in place under
  // this root.
  ASSERT_TRUE(reg.OpenKey("Software\\Vendor", false));
  EXPECT_FALSE(reg.ValueExists("Where"));

  // Read-only keys refuse writes; deleting values works on writable ones.
  ASSERT_TRUE(reg.OpenKeyReadOnly("\\Software"));
  EXPECT_THROW(reg.WriteInteger("X", 1), ERegistryException);
  EXPECT_FALSE(reg.DeleteValue("X"));
}

TEST_F(RegistryTest, InstancesAndProgramsSeeEachOthersWrites) {
  TRegistry a, b;
  ASSERT_TRUE(a.OpenKey("Software\\Shared", true));
  // Opens without create, so it succeeds only if the key made through a is already visible to b.
  ASSERT_TRUE(b.OpenKey("Software\\Shared", false));
  a.WriteString("k", "from a");
  EXPECT_EQ(b.ReadString("k"), "from a");
  b.WriteInteger("n", 5);
  EXPECT_EQ(a.ReadInteger("n"), 5);
  EXPECT_TRUE(b.DeleteValue("k"));
  EXPECT_FALSE(a.ValueExists("k"));
  // Another program replaces the file.
  AtomicWriteFile(Store(),
                  "REGSTORE 1\nkey HKEY_CURRENT_USER \"Software\" \"Shared\"\n"
                  "value \"n\" dword 7\n");
  // The open key survives the replacement because the new file holds the same path; the value is
  // the file's 7, not the 5 written before.
  EXPECT_EQ(a.ReadInteger("n"), 7);
}

TEST_F(RegistryTest, AnInterruptedWriteKeepsThePreviousStore) {
  TRegistry reg;
  ASSERT_TRUE(reg.OpenKey("Software\\S", true));
  reg.WriteString("k", "old");
  std::string before = ReadFileBytes(Store());
  // Stops the save at the point where the new content would take the file's name. The EInOutError
  // raised here reaches the caller as an ERegistryException.
  detail::AtomicWriteBeforeRename = [](const std::string&) { throw EInOutError("power cut"); };
  EXPECT_THROW(reg.WriteString("k", "new"), ERegistryException);
  // Must be cleared before anything else writes, or later saves would fail too. EXPECT_THROW
  // carries on after a failure, so this line is reached either way.
  detail::AtomicWriteBeforeRename = nullptr;
  EXPECT_EQ(ReadFileBytes(Store()), before);
  EXPECT_EQ(reg.ReadString("k"), "old") << "the store went back to the file";
  TRegistry other;
  ASSERT_TRUE(other.OpenKey("Software\\S", false));
  EXPECT_EQ(other.ReadString("k"), "old");
}

TEST_F(RegistryTest, AMalformedStoreIsRefusedAndNothingChanges) {
  TRegistry reg;
  ASSERT_TRUE(reg.OpenKey("Software\\S", true));
  reg.WriteString("k", "good");
  std::string good = ReadFileBytes(Store());
  const std::string head = "REGSTORE 1\nkey HKEY_CURRENT_USER \"Software\" \"S\"\n";
  struct Case {
    const char* Name;
    std::string Text;
    const char* Where; // expected in the message
  } cases[] = {
      {"no header", "key HKEY_CURRENT_USER\n", "line 1"},
      {"unknown root", "REGSTORE 1\nkey HKEY_NOWHERE\n", "line 2, column 5: unknown root key"},
      {"value before key", "REGSTORE 1\nvalue \"k\" sz \"v\"\n", "line 2"},
      {"unterminated", head + "value \"k\" sz \"v\n", "line 3, column 16: unterminated string"},
      {"bad escape", head + "value \"k\" sz \"\\q\"\n", "line 3, column 15: invalid escape"},
      {"dword range", head + "value \"k\" dword 4294967296\n", "line 3"},
      {"dword junk", head + "value \"k\" dword 12x\n", "line 3"},
      {"odd hex", head + "value \"k\" binary \"abc\"\n", "line 3"},
      {"unknown type", head + "value \"k\" qword 1\n", "line 3, column 11: unknown value type"},
      {"duplicate value", head + "value \"k\" sz \"a\"\nvalue \"K\" sz \"b\"\n", "line 4"},
      {"trailing text", head + "value \"k\" sz \"a\" extra\n", "line 3, column 18"},
      {"control character", head + "value \"k\" sz \"a\tb\"\n", "line 3"},
      {"empty key name", "REGSTORE 1\nkey HKEY_CURRENT_USER \"\"\n", "line 2"},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.Name);
    WriteFileBytes(Store(), c.Text);
    // The key was opened while the file was good, so the write itself has to read the file again
    // and refuse it before saving.
    std::string m = MessageOf<ERegistryException>([&] { reg.WriteString("k", "overwrite"); });
    EXPECT_NE(m.find("Registry store " + Store()), std::string::npos) << m;
    EXPECT_NE(m.find(c.Where), std::string::npos) << m;
    EXPECT_EQ(ReadFileBytes(Store()), c.Text) << "a malformed store was overwritten";
    EXPECT_EQ(reg.CurrentPath(), "Software\\S");
  }
  // With a good file back in place the same instance works again, without reopening its key.
  WriteFileBytes(Store(), good);
  EXPECT_EQ(reg.ReadString("k"), "good");
}

TEST_F(RegistryTest, KeyPathsDeeperThanAKeyCanBeAreRefused) {
  // Builds Depth names joined by backslashes: path(3) is k\k\k.
  auto path = [](size_t Depth) {
    AnsiString p = "k";
    for (size_t i = 1; i < Depth; ++i) p += "\\k";
    return p;
  };
  const size_t max = detail::MaxKeyDepth;
  TRegistry reg;
  ASSERT_TRUE(reg.OpenKey(path(max), true));
  reg.WriteString("v", "deep");
  // One line for the whole chain of keys, not one line a level.
  EXPECT_LT(ReadFileBytes(Store()).size(), 4 * max + 100);
  // The first case passes a single name, yet goes too deep because the current key is already at
  // the limit: the depth counts from the root, not from the argument.
  struct Case {
    const char* Name;
    std::function<void()> Call;
  } cases[] = {
      {"one more level, relative", [&] { reg.OpenKey("k", true); }},
      {"open", [&] { reg.OpenKey("\\" + path(max + 1), false); }},
      {"open read-only", [&] { reg.OpenKeyReadOnly("\\" + path(max + 1)); }},
      {"create and open", [&] { reg.OpenKey("\\" + path(max + 1), true); }},
      {"create", [&] { reg.CreateKey("\\" + path(5000)); }},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.Name);
    EXPECT_THROW(c.Call(), ERegistryException);
    EXPECT_TRUE(reg.CurrentPath() == path(max)) << "a refused key was opened";
  }
  // Asking about or deleting a key past the limit returns false, unlike opening or creating one.
  EXPECT_FALSE(reg.KeyExists("\\" + path(max + 1)));
  EXPECT_FALSE(reg.DeleteKey("\\" + path(max + 1)));
  EXPECT_EQ(reg.ReadString("v"), "deep");

  // A store file with a deeper path is refused at the level past the limit, however deep the
  // path goes on: the reader neither builds it nor runs out of stack.
  std::string text = "REGSTORE 1\nkey HKEY_CURRENT_USER";
  for (int i = 0; i < 100000; ++i) text += " \"k\"";
  text += "\n";
  WriteFileBytes(Store(), text);
  // KeyExists raises here although it returned false above: this time the store itself cannot be
  // read, so there is no answer to give.
  std::string m = MessageOf<ERegistryException>([&] { TRegistry().KeyExists("k"); });
  // "key HKEY_CURRENT_USER" fills columns 1 to 21 and each ' "k"' four more.
  EXPECT_NE(m.find("line 2, column " + std::to_string(21 + 4 * max + 2) +
                   ": key path deeper than 512 levels"),
            std::string::npos)
      << m;
  EXPECT_EQ(ReadFileBytes(Store()), text);
}

TEST_F(RegistryTest, ValuesKeepTheirOrderAndNamesThroughDeletes) {
  TRegistry reg;
  ASSERT_TRUE(reg.OpenKey("Software\\Order", true));
  for (const char* n : {"a", "B", "c", "D", "e"}) reg.WriteString(n, n);
  EXPECT_TRUE(reg.DeleteValue("b"));
  EXPECT_FALSE(reg.DeleteValue("B"));
  reg.WriteString("A", "again"); // the same value: letter case aside
  reg.WriteString("b", "back");  // a new one, at the end
  TStringList names;
  reg.GetValueNames(&names);
  // "a" keeps its first spelling and its place although it was rewritten as "A". The deleted "B"
  // does not get its old place back: "b" comes last, in its new spelling.
  EXPECT_EQ(Items(names), (std::vector<AnsiString>{"a", "c", "D", "e", "b"}));
  struct Case {
    const char* Name;
    const char* Value;
  } cases[] = {{"A", "again"}, {"C", "c"}, {"d", "D"}, {"E", "e"}, {"B", "back"}};
  // Most lookups use the other letter case. Values after the deleted one have moved up a place, so
  // this also shows that names still lead to the right values.
  for (auto& c : cases) {
    SCOPED_TRACE(c.Name);
    EXPECT_EQ(reg.ReadString(c.Name), c.Value);
  }
}

TEST_F(RegistryTest, StoreLivesUnderHomeConfigWithoutXdg) {
  ::unsetenv("XDG_CONFIG_HOME");
  // Copied into a string because the pointer getenv returns may stop being valid once setenv
  // changes the variable.
  std::string oldHome = std::getenv("HOME") ? std::getenv("HOME") : "";
  ::setenv("HOME", Dir.Path().c_str(), 1);
  {
    TRegistry reg;
    EXPECT_EQ(reg.StoreFileName(), Dir.File(".config/test_rtl.registry"));
    ASSERT_TRUE(reg.OpenKey("Software", true));
    // Opening with create is enough to put the store on disk, along with the .config directory
    // that the fresh HOME lacks; no value has been written.
    EXPECT_TRUE(FileExists(Dir.File(".config/test_rtl.registry")));
  }
  ::setenv("HOME", oldHome.c_str(), 1);
}

TEST_F(RegistryTest, RegIniFileMapsSectionsToKeys) {
  {
    TRegIniFile ini("Software\\Tavro\\Serial");
    ini.WriteString("ComPort1", "Port", "COM3");
    ini.WriteInteger("ComPort1", "Buffer.InputSize", 2048);
    ini.WriteBool("ComPort1", "DiscardNull", true);
    ini.WriteString("Other", "x", "y");
  }
  TRegIniFile ini("Software\\Tavro\\Serial");
  EXPECT_EQ(ini.ReadString("comport1", "port", "COM1"), "COM3");
  EXPECT_EQ(ini.ReadString("ComPort1", "Missing", "dflt"), "dflt");
  // A missing section gives the default just as a missing value does.
  EXPECT_EQ(ini.ReadString("NoSection", "Port", "dflt"), "dflt");
  EXPECT_EQ(ini.ReadInteger("ComPort1", "Buffer.InputSize", 0), 2048);
  EXPECT_TRUE(ini.ReadBool("ComPort1", "DiscardNull", false));
  EXPECT_EQ(ini.CurrentPath(), "Software\\Tavro\\Serial") << "sections do not move the key";
  TStringList l;
  ini.ReadSections(&l);
  EXPECT_EQ(Items(l), (std::vector<AnsiString>{"ComPort1", "Other"}));
  // The list still holds the section names from ReadSections, and the check below shows that they
  // are replaced, not added to. Integers and bools come out as text, true as 1.
  ini.ReadSectionValues("ComPort1", &l);
  EXPECT_EQ(Items(l),
            (std::vector<AnsiString>{"Port=COM3", "Buffer.InputSize=2048", "DiscardNull=1"}));
  // With a section and a name, DeleteKey removes one value and leaves the section; EraseSection
  // removes the section's whole key.
  ini.DeleteKey("ComPort1", "Port");
  ini.EraseSection("Other");
  ini.ReadSections(&l);
  EXPECT_EQ(Items(l), std::vector<AnsiString>{"ComPort1"});
  ini.ReadSection("ComPort1", &l);
  EXPECT_EQ(Items(l), (std::vector<AnsiString>{"Buffer.InputSize", "DiscardNull"}));
}

TEST(RegistryNames, FoldAsTheRegistryDoes) {
  EXPECT_EQ(detail::FoldRegName("Settings"), detail::FoldRegName("SETTINGS"));
  EXPECT_EQ(detail::FoldRegName("ılık"_a), detail::FoldRegName("ILIK"));
  EXPECT_EQ(detail::FoldRegName("çğöşü"_a), detail::FoldRegName("ÇĞÖŞÜ"_a));
  EXPECT_NE(detail::FoldRegName("İ"_a), detail::FoldRegName("I"));
}
