/*
 * Checks how a port's settings turn into text and back: single characters and flags first, then a
 * TComPort stored in an INI file and in the registry. The fixture gives each test a new port named
 * ComPort1 and a temporary directory; the name is also the INI section that the tests read and
 * write. Each save to a file sits in an inner block, so its TIniFile is gone before another one
 * opens the same path. The stored groups decide which settings travel, so a port that loads is
 * given the same groups as the one that saved.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/IniFiles.h"
#include "platform/rtl/Registry.h"
#include "platform/rtl/StringLists.h"
#include "serial/CPort.h"
#include "tests/support/TestSupport.h"

namespace {

// The registry store of this test program lives in one temporary directory for the whole run.
void UseTemporaryRegistry() {
  // Being static, the directory is made on the first call and stays until the program ends, so the
  // variable keeps naming an existing folder. The 1 passed to setenv replaces an inherited value;
  // with 0 the keys would land in the user's own configuration.
  static TempDir dir;
  setenv("XDG_CONFIG_HOME", dir.Path().c_str(), 1);
}

class Persistence : public ::testing::Test {
protected:
  void SetUp() override { Port.SetName("ComPort1"); }
  AnsiString IniPath() const { return Dir.File("port.ini"); }
  // The section as the file holds it, one "key=value" a line, in file order.
  std::vector<std::string> Section() {
    TIniFile ini(IniPath());
    TStringList values;
    ini.ReadSectionValues("ComPort1", &values);
    std::vector<std::string> out;
    for (int i = 0; i < values.Count(); ++i) out.push_back(values.Strings(i));
    return out;
  }
  void WriteIni(const std::string& Text) { WriteFileBytes(IniPath(), Text); }

  TempDir Dir;
  TComPort Port{nullptr};
};

} // namespace

TEST(ComSettingTexts, CharactersAndFlags) {
  struct Case {
    char C;
    // Codes 0, 17 and 32 are written as "#" and the decimal number, since they would be invisible
    // or lost in a text line. '#' itself stays bare, so a lone "#" has to be read as that
    // character and not as an unfinished number.
    const char* Text;
  } written[] = {{0, "#0"}, {17, "#17"}, {32, "#32"}, {'A', "A"}, {'#', "#"}};
  for (const auto& c : written) EXPECT_EQ(ComCharToText(c.C), c.Text) << int(c.C);
  struct Read {
    const char* Text;
    // After "#" a number that fits a character is taken as its code, so "#65" and "A" name the
    // same character. "#x" is no number and "#999" is too large, and both give 0. Longer text
    // without "#" yields its first character.
    char C;
  } read[] = {{"", 0}, {"#", '#'}, {"#17", 17}, {"#x", 0}, {"#999", 0}, {"AB", 'A'}, {"#65", 'A'}};
  for (const auto& r : read) EXPECT_EQ(ComTextToChar(r.Text), r.C) << r.Text;
  EXPECT_TRUE(ComTextToBool("yes"));
  EXPECT_TRUE(ComTextToBool("YES"));
  EXPECT_FALSE(ComTextToBool("1"));
  EXPECT_FALSE(ComTextToBool(""));
  EXPECT_EQ(ComBoolToText(true), "Yes");
}

TEST_F(Persistence, DefaultsSavedAsBasicGroup) {
  {
    TIniFile ini(IniPath());
    Port.SaveToIni(&ini);
  }
  // Comparing the whole list also checks the order and that nothing else was written: no other
  // group, and no CustomBaudRate key while the speed is a standard one.
  EXPECT_EQ(Section(), (std::vector<std::string>{"Port=COM1", "BaudRate=9600", "StopBits=1",
                                                 "DataBits=8", "Parity=None", "FlowControl=None"}));
}

TEST_F(Persistence, CustomSpeedAndEveryGroupRoundTrip) {
  Port.SetStoredGroups({sgBasic, sgFlowControl, sgBuffer, sgTimeouts, sgParity, sgOthers});
  Port.SetBaudRate(brCustom);
  Port.SetCustomBaudRate(115200);
  Port.SetPort("COM4");
  Port.SetStopBits(sbTwoStopBits);
  Port.SetDataBits(dbSeven);
  Port.Parity()->SetBits(prSpace);
  Port.Parity()->SetCheck(true);
  Port.Parity()->SetReplaceChar('?');
  Port.SetEventChar('A');
  Port.SetDiscardNull(true);
  Port.Buffer()->SetInputSize(2048);
  Port.Timeouts()->SetReadTotalConstant(250);
  Port.FlowControl()->SetFlowControl(fcHardware);
  Port.FlowControl()->SetControlDTR(dtrHandshake);
  Port.FlowControl()->SetOutDSRFlow(true);
  {
    TIniFile ini(IniPath());
    Port.SaveToIni(&ini);
  }
  auto section = Section();
  // Guards the fixed indexes below. With brCustom the speed takes two lines, so CustomBaudRate
  // stands at index 2, where StopBits stands for a standard speed.
  ASSERT_GE(section.size(), 4u);
  EXPECT_EQ(section[1], "BaudRate=Custom");
  EXPECT_EQ(section[2], "CustomBaudRate=115200");
  // XonChar was not set above, so this is its default, written in the "#" form because code 17 is
  // not printable.
  EXPECT_NE(std::find(section.begin(), section.end(), "FlowControl.XonChar=#17"), section.end());
  EXPECT_NE(std::find(section.begin(), section.end(), "EventChar=A"), section.end());

  // This port starts at its defaults, so reading COM4 where a new port has COM1 shows that the
  // value came from the file.
  TComPort back(nullptr);
  back.SetName("ComPort1");
  back.SetStoredGroups(Port.StoredGroups());
  TIniFile ini(IniPath());
  back.LoadFromIni(&ini);
  EXPECT_EQ(back.Port(), "COM4");
  EXPECT_EQ(back.BaudRate(), brCustom);
  EXPECT_EQ(back.CustomBaudRate(), 115200);
  EXPECT_EQ(back.StopBits(), sbTwoStopBits);
  EXPECT_EQ(back.DataBits(), dbSeven);
  EXPECT_EQ(back.Parity()->Bits(), prSpace);
  EXPECT_TRUE(back.Parity()->Check());
  EXPECT_EQ(back.Parity()->ReplaceChar(), '?');
  EXPECT_EQ(back.EventChar(), 'A');
  EXPECT_TRUE(back.DiscardNull());
  EXPECT_EQ(back.Buffer()->InputSize(), 2048);
  EXPECT_EQ(back.Timeouts()->ReadTotalConstant(), 250);
  EXPECT_EQ(back.FlowControl()->FlowControl(), fcHardware);
  EXPECT_EQ(back.FlowControl()->ControlDTR(), dtrHandshake);
  EXPECT_TRUE(back.FlowControl()->OutDSRFlow());
}

TEST_F(Persistence, LoadingReadsTextsLeniently) {
  Port.SetStoredGroups({sgBasic, sgOthers, sgFlowControl});
  // Set before loading, so that a missing key, which leaves true, can be told from one that reads
  // as false.
  Port.FlowControl()->SetOutDSRFlow(true);
  WriteIni(
      "[ComPort1]\nBaudRate=fast\nParity=EVEN\nDataBits=7\nDiscardNull=yes\n"
      "EventChar=#\nFlowControl=Hardware\nFlowControl.OutCTSFlow=Yes\n");
  TIniFile ini(IniPath());
  Port.LoadFromIni(&ini);
  EXPECT_EQ(Port.BaudRate(), br9600);
  EXPECT_EQ(Port.Parity()->Bits(), prEven);
  EXPECT_EQ(Port.DataBits(), dbSeven);
  EXPECT_TRUE(Port.DiscardNull());
  EXPECT_EQ(Port.EventChar(), '#');
  EXPECT_EQ(Port.Port(), "COM1") << "a missing key keeps the value";
  EXPECT_TRUE(Port.FlowControl()->OutDSRFlow()) << "missing OutDSRFlow kept";

  // DiscardNull is true from the first load, so the false below shows that "1" was read as a value
  // and not passed over like a missing key.
  WriteIni("[ComPort1]\nDiscardNull=1\n");
  TIniFile again(IniPath());
  Port.LoadFromIni(&again);
  EXPECT_FALSE(Port.DiscardNull());

  // A custom speed without its key reads as 9600, whatever the current speed is.
  Port.SetCustomBaudRate(115200);
  WriteIni("[ComPort1]\nBaudRate=custom\n");
  TIniFile custom(IniPath());
  Port.LoadFromIni(&custom);
  EXPECT_EQ(Port.BaudRate(), brCustom);
  EXPECT_EQ(Port.CustomBaudRate(), 9600);
}

TEST_F(Persistence, RegistryValuesAndAMissingInteger) {
  UseTemporaryRegistry();
  TRegistry reg;
  ASSERT_TRUE(reg.OpenKey("\\Software\\SerialTest\\Port", true));
  Port.SetStoredGroups({sgBasic, sgBuffer});
  Port.SetPort("COM3");
  Port.Buffer()->SetInputSize(512);
  Port.SaveToRegistry(&reg);
  EXPECT_EQ(reg.ReadString("Port"), "COM3");
  EXPECT_EQ(reg.ReadInteger("Buffer.InputSize"), 512);

  // This port gets no name and still finds its values: they lie directly under the open key, not
  // in a section named after the port as in an INI file.
  TComPort back(nullptr);
  back.SetStoredGroups({sgBasic, sgBuffer});
  back.LoadFromRegistry(&reg);
  EXPECT_EQ(back.Port(), "COM3");
  EXPECT_EQ(back.Buffer()->InputSize(), 512);

  // A key without values: texts read as "" (fallbacks), and the first integer raises after
  // the groups before it were applied.
  ASSERT_TRUE(reg.OpenKey("\\Software\\SerialTest\\Empty", true));
  TComPort empty(nullptr);
  empty.SetStoredGroups({sgBasic, sgBuffer});
  // A speed other than the default, so that br9600 afterwards can only come from the fallback for
  // an empty text. In an INI file a missing key would have kept the current value instead.
  empty.SetBaudRate(br115200);
  EXPECT_THROW(empty.LoadFromRegistry(&reg), ERegistryException);
  EXPECT_EQ(empty.Port(), "");
  EXPECT_EQ(empty.BaudRate(), br9600);
  EXPECT_EQ(empty.Buffer()->InputSize(), 1024);
  // Removes the parent of both keys, because the temporary store outlives this test.
  reg.DeleteKey("\\Software\\SerialTest");
}
