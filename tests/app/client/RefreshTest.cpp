// The one-second refresh against the main form's own controls: one table of register values and
// the read-outs they give, the relay tab's mode, and the pictures of the capacitor stages.

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <functional>

#include "ClientFixture.h"
#include "app/core/DeviceRegisterTable.h"
#include "controls/meters/VrMeter.h"
#include "controls/panels/RzBorder.h"
#include "controls/skin/SUIButton.h"
#include "platform/forms/ExtCtrls.h"
#include "platform/forms/StdCtrls.h"
#include "platform/gdi/Graphics.h"
#include "tests/support/TestSupport.h"

namespace {
double Bytes(int b0, int b1, int b2, int b3) {
  return b0 + b1 * 256.0 + b2 * 65536.0 + b3 * 16777216.0;
}

// Colours at a pixel of the tile background of the two stage pictures.
const TColor ActiveTile = TColor(RGB(0, 176, 80));
const TColor PassiveTile = TColor(RGB(160, 160, 160));
} // namespace

class Refresh : public ClientFixture {
protected:
  void SetUp() override {
    ClientFixture::SetUp();
    FrmAna->Panel7->SetVisible(true);
  }
  TDeviceRegisterTable& Table() { return VD1KAL->Table(); }
  AnsiString Text(const char* Name) { return FrmAna->CaptionOf(Name); }
  TColor Brush(const char* Name) { return FrmAna->Control<TShape>(Name)->Brush()->Color(); }
  bool Checked(int Stage, const char* Phase) {
    return FrmAna->Control<TsuiCheckBox>(("C" + std::to_string(Stage) + "CHK_" + Phase).c_str())
        ->Checked();
  }
  TColor Tile(int Group, int Stage) {
    auto* img =
        FrmAna->Control<TImage>(("F" + std::to_string(Group) + std::to_string(Stage)).c_str());
    TGraphic* g = img->Picture()->Graphic();
    return g ? img->Picture()->Bitmap()->Canvas()->Pixels(4, 4) : clNone;
  }
};

TEST_F(Refresh, RegistersShowInTheirFormats) {
  struct Case {
    const char* Name;
    std::vector<std::pair<int, double>> Values;
    std::vector<std::pair<const char*, const char*>> Shown; // control, caption (UTF-8)
  };
  const Case cases[] = {
      {"phase voltage", {{0, 230.4}}, {{"V1", "230,4"}}},
      {"phase voltage in kV", {{0, 1500}}, {{"V1", "1,5"}}},
      {"1000 V is still volts", {{0, 1000}}, {{"V1", "1000,0"}}},
      {"line voltage", {{3, 400}}, {{"L12", "400,0"}, {"Lv12", "V"}}},
      {"line voltage in kV", {{3, 10500}}, {{"L12", "10,5"}, {"Lv12", "kV"}}},
      {"current", {{6, 999}}, {{"akm1", "999,000"}}},
      {"large current", {{6, 1000}}, {{"akm1", "1000"}}},
      {"energy formats",
       {{36, 99999.5}, {37, 123456.789}, {38, 1234567.89}, {42, 12345678.9}},
       {{"kWh1", "99999,500"},
        {"kwh2", "123456,79"},
        {"kwh3", "1234567,9"},
        {"kVArLh1", "12345679"}}},
      {"total active energy",
       {{36, 1}, {37, 2}, {38, 3.5}},
       {{"Ewh", "6,5"}}}, // SayacAktif starts at 0
      {"frequency and inputs", {{35, Bytes(1, 244, 3, 0)}}, {{"Fr", "50,0"}}},
      {"bank counts and modes",
       {{102, Bytes(255, 2, 1, 0)}},
       {{"LBLBANK1", "0"}, {"LBLBANK2", "3"}, {"LBLMOD1", "1"}, {"LBLMOD2", "0"}}},
      {"transformer ratios and times",
       {{100, Bytes(1, 44, 0, 100)}, {101, Bytes(5, 6, 7, 8)}},
       {{"LBLVT", "300"},
        {"LBLCT", "100"},
        {"LBLALMASURE1", "5"},
        {"LBLCIKMASURE1", "6"},
        {"LBLALMASURE2", "7"},
        {"LBLCIKMASURE2", "8"}}},
      {"settings", {{103, 1.5}, {105, 0.95}}, {{"LBLILKKVA1", "01,500"}, {"LBLCOSMIN1", "0,950"}}},
      {"no active energy gives no ratio",
       {{36, 0}, {37, 0}, {38, 0}, {50, 5}},
       {{"Ewh", "0"}, {"Toplamindoran", "0"}, {"Elh", "5,000"}}},
      {"ratios",
       {{36, 100}, {37, 0}, {38, 0}, {50, 15}, {51, -8}},
       {{"Toplamindoran", "15,000"}, {"Toplamkaporan", "8,00"}}},
      {"manual mode", {{109, Bytes(0, 0, 0, 0)}}, {{"lblmanual", "Aktif"}, {"lbloto", "Pasif"}}},
      {"automatic mode", {{109, Bytes(0, 0, 1, 0)}}, {{"lblmanual", "Pasif"}, {"lbloto", "Aktif"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    Table().Clear();
    for (auto [reg, v] : c.Values) Table().SetValue(1, reg, v);
    FrmAna->Timer1Timer(nullptr);
    for (auto [name, text] : c.Shown) EXPECT_EQ(Text(name), Utf8ToCp1254(text)) << name;
  }
  // Mode 2 of register 109 with b2 = 2 keeps what the last tick showed.
  Table().SetValue(1, 109, Bytes(0, 0, 2, 0));
  FrmAna->Timer1Timer(nullptr);
  EXPECT_EQ(Text("lblmanual"), "Pasif");
  EXPECT_EQ(FrmAna->Control<TLabel>("lblmanual")->Font()->Color(), clRed);
}

TEST_F(Refresh, MeterNeedleInputLampsAndStagePhases) {
  const std::pair<double, int> needle[] = {{0.95, 5}, {-0.95, -5}, {1.0, 0}};
  for (auto [v, pos] : needle) {
    Table().SetValue(1, 33, v);
    FrmAna->Timer1Timer(nullptr);
    EXPECT_EQ(FrmAna->VrMeter2->Position(), pos) << v;
  }
  Table().SetValue(1, 35, Bytes(1, 244, 3, 0));
  FrmAna->Timer1Timer(nullptr);
  EXPECT_EQ(Brush("Shape9"), clRed);
  EXPECT_EQ(Brush("Shape2"), clRed);
  for (const char* s : {"Shape3", "Shape4", "Shape5", "Shape6", "Shape7", "Shape8"})
    EXPECT_EQ(Brush(s), clGreen) << s;

  // Stage 1 starts fully checked so that byte 0 shows its clearing; stage 5 gets a 3.
  for (const char* p : {"R", "S", "T", "RST"}) {
    FrmAna->Control<TsuiCheckBox>((std::string("C1CHK_") + p).c_str())->SetChecked(true);
    FrmAna->Control<TsuiCheckBox>((std::string("C5CHK_") + p).c_str())->SetChecked(p[0] == 'S');
  }
  Table().SetValue(1, 77, Bytes(0, 1, 2, 7));
  Table().SetValue(1, 78, Bytes(3, 0, 0, 0));
  FrmAna->Timer1Timer(nullptr);
  for (const char* p : {"R", "S", "T", "RST"}) EXPECT_FALSE(Checked(1, p)) << p;
  EXPECT_TRUE(Checked(2, "R"));
  EXPECT_FALSE(Checked(2, "S"));
  EXPECT_TRUE(Checked(3, "S"));
  EXPECT_TRUE(Checked(4, "RST"));
  EXPECT_FALSE(Checked(4, "R"));
  EXPECT_TRUE(Checked(5, "S")); // 3 changes nothing
  EXPECT_FALSE(Checked(5, "R"));
}

TEST_F(Refresh, StagePicturesAreReadOnceAndFollowTheRegister) {
  // The pictures come from the current directory: a copy that disappears after the first tick.
  TempDir dir;
  for (const char* f : {"kondaktif.bmp", "kondpasif.bmp"})
    std::filesystem::copy_file(std::string(CLIENT_RES_DIR) + "/" + f, dir.File(f));
  ASSERT_EQ(chdir(dir.Path().c_str()), 0);
  Table().SetValue(1, 52, Bytes(63, 0, 1, 0));
  FrmAna->Timer1Timer(nullptr);
  for (const char* f : {"kondaktif.bmp", "kondpasif.bmp"}) std::remove(dir.File(f).c_str());
  for (int s = 1; s <= 6; ++s) {
    SCOPED_TRACE(s);
    EXPECT_EQ(Tile(1, s), ActiveTile);
    EXPECT_EQ(Tile(2, s), PassiveTile);
    EXPECT_EQ(Tile(3, s), s == 1 ? ActiveTile : PassiveTile);
    EXPECT_EQ(Tile(4, s), PassiveTile);
  }
  // The next ticks show the register's new bits from the pictures read before.
  Table().SetValue(1, 52, Bytes(0, 32, 0, 2));
  FrmAna->Timer1Timer(nullptr);
  EXPECT_EQ(Tile(1, 1), PassiveTile);
  EXPECT_EQ(Tile(2, 6), ActiveTile);
  EXPECT_EQ(Tile(4, 2), ActiveTile);
  EXPECT_EQ(Tile(4, 1), PassiveTile);
  ASSERT_EQ(chdir(CLIENT_RES_DIR), 0);
}

TEST_F(Refresh, TheRelayTabShowsTheRawFieldsWhenTheAnalyserPanelIsHidden) {
  FrmAna->Panel7->SetVisible(false);
  const Integer clock0[4] = {5, 30, 14, 9}, clock1[4] = {0, 0, 3, 8};
  Table().SetRawBytes(1, 0, clock0);
  Table().SetRawBytes(1, 1, clock1);
  const Integer current[4] = {0x42, 0x48, 0, 0}; // 50.0 as a single, most significant first
  Table().SetRawBytes(1, 2, current);
  FrmAna->Timer1Timer(nullptr);
  EXPECT_EQ(Text("Saat"), "14:30:5");
  EXPECT_EQ(Text("Trh"), "9.3.2008");
  EXPECT_EQ(Text("akim1"), "50");
  EXPECT_EQ(Text("V1"), ""); // the analyser tab is left alone
}

TEST_F(Refresh, AnAddressWithoutARowShowsTheEmptyValues) {
  Table().SetValue(1, 0, 230.4);
  FrmAna->Edit1->SetText("0");
  FrmAna->Timer1Timer(nullptr);
  EXPECT_EQ(Text("V1"), "");
  FrmAna->Edit1->SetText("1");
  FrmAna->Timer1Timer(nullptr);
  EXPECT_EQ(Text("V1"), "230,4");
}

TEST_F(Refresh, TheSerialAndTheNegativeCapacitiveEnergyWarning) {
  // Each of the three capacitive registers decides the warning again: the last one wins.
  struct Case {
    double R45, R46, R47;
    bool Warning;
  };
  const Case cases[] = {
      {-1, -1, -1, false}, // an empty table: nothing was read, nothing is negative
      {-5, 1, 2, false},
      {1, 2, -0.5, true},
      {0, 0, 0, false},
  };
  CurrentSerial = 12345;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.R47);
    Table().SetValue(1, 45, c.R45);
    Table().SetValue(1, 46, c.R46);
    Table().SetValue(1, 47, c.R47);
    FrmAna->Timer1Timer(nullptr);
    EXPECT_EQ(FrmAna->Control<TLabel>("Label76")->Visible(), c.Warning);
  }
  EXPECT_EQ(FrmAna->Label17->Caption(), "12345");
}

TEST_F(Refresh, RegistersNeverReadShowBlankReadoutsAndNeutralLamps) {
  // A device just clicked (or one that does not answer) has every register at the -1.0 of the
  // reset and no raw fields. Decoded like readings, its bytes would say 6553,5 Hz, all eight
  // inputs active and negative voltages.
  struct Case {
    const char* Control;
    const char* Text; // what a register never read shows
  };
  const Case blanks[] = {
      {"V1", ""},         {"L12", ""},   {"Lv12", "V"},    {"akm1", ""},    {"kW1", ""},
      {"Cos1", ""},       {"CosE", ""},  {"PFE", ""},      {"Fr", ""},      {"kWh1", ""},
      {"kVArCh3", ""},    {"Ewh", ""},   {"Elh", ""},      {"ECh", ""},     {"Toplamindoran", ""},
      {"CA1", ""},        {"LBLVT", ""}, {"LBLBANK1", ""}, {"LBLMOD2", ""}, {"LBLILKKVA1", ""},
      {"LBLCOSMAX3", ""},
  };
  // Values shown before the device was clicked must go as well.
  for (int reg : {0, 3, 6, 9, 15, 33, 34, 36, 47, 50, 53, 100, 102, 103, 108})
    Table().SetValue(1, reg, 2);
  Table().SetValue(1, 35, Bytes(1, 244, 3, 0));
  FrmAna->Timer1Timer(nullptr);
  ASSERT_EQ(Text("V1"), "002,0");
  ASSERT_EQ(Brush("Shape9"), clRed);
  Table().ResetAddress(1);
  FrmAna->Timer1Timer(nullptr);
  for (const Case& c : blanks) EXPECT_EQ(Text(c.Control), c.Text) << c.Control;
  for (const char* s : {"Shape9", "Shape2", "Shape5", "Shape8"}) EXPECT_EQ(Brush(s), clSilver) << s;
  EXPECT_FALSE(FrmAna->Control<TLabel>("Label76")->Visible());
  for (int s = 1; s <= 6; ++s) EXPECT_EQ(Tile(1, s), PassiveTile) << s;

  // A register that a frame filled shows, whatever its value: -1 read from the device included.
  const Integer raw[4] = {191, 128, 0, 0};
  Table().SetRawBytes(1, 9, raw);
  Table().SetValue(1, 9, -1.0);
  Table().SetValue(1, 35, Bytes(1, 244, 3, 0));
  FrmAna->Timer1Timer(nullptr);
  EXPECT_EQ(Text("kW1"), "-1,000");
  EXPECT_EQ(Text("Fr"), "50,0");
  EXPECT_EQ(Brush("Shape9"), clRed);
  EXPECT_EQ(Brush("Shape3"), clGreen);

  // The relay tab: raw fields never read are blank too.
  FrmAna->Panel7->SetVisible(false);
  FrmAna->Timer1Timer(nullptr);
  EXPECT_EQ(Text("Saat"), "");
  EXPECT_EQ(Text("Trh"), "");
  EXPECT_EQ(Text("akim1"), "");
}
