// The reply dispatcher's effects on the main form: records as the server sends them, handed to
// the form as one received chunk each.

#include "ClientFixture.h"
#include "app/core/DeviceRegisterTable.h"
#include "app/core/ServerRecords.h"
#include "controls/panels/RzBorder.h"
#include "controls/panels/RzGroupBar.h"
#include "controls/panels/RzLabel.h"
#include "controls/panels/RzLstBox.h"
#include "platform/forms/ComCtrls.h"
#include "platform/forms/ExtCtrls.h"
#include "platform/forms/StdCtrls.h"
#include "platform/gdi/Graphics.h"
#include "platform/rtl/StringLists.h"
#include "platform/rtl/SysUtils.h"

#include <cmath>

namespace {
AnsiString Record(TServerRecord R, const TReplyFields& F) { return BuildServerRecord(R, F); }
} // namespace

class Dispatcher : public ClientFixture {
protected:
  std::string Text(const char* Name) { return Cp1254ToUtf8(FrmAna->CaptionOf(Name)); }
  bool Enabled(const char* Name) { return FrmAna->Control<TControl>(Name)->Enabled(); }
};

TEST_F(Dispatcher, StatusRecordsWriteTheirTexts) {
  struct Case {
    AnsiString Chunk;
    const char* Control;
    const char* Text;
  };
  const Case cases[] = {
      {Record(TServerRecord::HattaYok, {"0000012001"}), "LblMesaj",
       "0000012001 Seri Nolu cihaz hatta değil. Lütfen sonra tekrar deneyin..."},
      {Record(TServerRecord::AkimDegerleri,
              {"1,5", "2", "3", "6,5", "0000012001", "9.3.2008", "14:30:05"}),
       "akimt", "6,5"},
      {Record(TServerRecord::SycDegerleri, {"123", "45", "6"}), "Sayacind", "45"},
      {Record(TServerRecord::YeniMesaj, {}), "LblMesaj", "Yeni Mesajınız Var..."},
      {Record(TServerRecord::Cihazlar, {"merkez", "KVR418", Utf8ToCp1254("Röle"), "0000012001"}),
       "LblMesaj", "Cihaz listesi alınıyor. "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Control);
    FrmAna->ParseReply(c.Chunk);
    EXPECT_EQ(Text(c.Control), c.Text);
  }
  EXPECT_EQ(Text("Trh"), "9.3.2008");
  EXPECT_TRUE(FrmAna->RzURLLabel1->Visible());
}

TEST_F(Dispatcher, PanelAndButtonRights) {
  FrmAna->ParseReply(Record(TServerRecord::Haklar, {"3", "0"}));
  EXPECT_TRUE(FrmAna->Panel7->Visible());
  EXPECT_TRUE(FrmAna->Panel30->Visible());
  FrmAna->ParseReply(Record(TServerRecord::Haklar, {"0", "0"}));
  EXPECT_FALSE(FrmAna->Panel7->Visible());
  EXPECT_FALSE(FrmAna->Panel30->Visible());
  // A first field that is no number takes the chunk's previous value (2: the relay panel only).
  FrmAna->ParseReply(Record(TServerRecord::Haklar, {"2", "0"}) +
                     Record(TServerRecord::Haklar, {"x", "0"}));
  EXPECT_TRUE(FrmAna->Panel30->Visible());
  EXPECT_FALSE(FrmAna->Panel7->Visible());

  FrmAna->ParseReply(Record(TServerRecord::TblHaklar, {"0", "0", "0", "0", "255", "0"}));
  for (const char* b : {"Button17", "Button13", "Button9", "Button10", "Button11", "Button12",
                        "Button14", "Button15", "Button16", "konmodgonder", "btnreset", "sabitoku"})
    EXPECT_TRUE(Enabled(b)) << b;
  for (const char* b : {"VrShadowButton4", "VrShadowButton10", "VrShadowButton8", "VrShadowButton5",
                        "BitBtn1", "BitBtn2", "VrShadowButton11"})
    EXPECT_FALSE(Enabled(b)) << b;
  EXPECT_TRUE(Enabled("Button6")); // not governed by the rights
  FrmAna->ParseReply(Record(TServerRecord::TblHaklar, {"1", "3", "5", "2", "0", "6"}));
  EXPECT_TRUE(Enabled("VrShadowButton10"));
  EXPECT_TRUE(Enabled("VrShadowButton9"));
  EXPECT_TRUE(Enabled("VrShadowButton7"));
  EXPECT_FALSE(Enabled("VrShadowButton6"));
  EXPECT_FALSE(Enabled("BitBtn1"));
  EXPECT_TRUE(Enabled("BitBtn2"));
  EXPECT_FALSE(Enabled("sabitoku"));
  EXPECT_FALSE(Enabled("VrShadowButton11"));
  EXPECT_TRUE(Enabled("VrShadowButton12"));
  // One field that is no number changes nothing.
  FrmAna->ParseReply(Record(TServerRecord::TblHaklar, {"0", "0", "0", "0", "0", "y"}));
  EXPECT_TRUE(Enabled("VrShadowButton10"));
}

TEST_F(Dispatcher, EnergyRatiosAreClassified) {
  struct Case {
    TServerRecord Record;
    const char* Active2; // active at the second date; active at the first is 100
    const char* Inductive2;
    const char* Capacitive2;
    const char *Ratio, *Class, *CapRatio, *CapClass;
    const char *RatioDisplay, *ClassLabel, *CapDisplay, *CapLabel;
  };
  const Case cases[] = {
      {TServerRecord::ReaktifEnerji, "200", "14,5", "0", "14,50", "NORMAL", "0,00", "NORMAL",
       "indoran", "inddurum", "kaporan", "Kapdurum"},
      {TServerRecord::ReaktifEnerji, "200", "16,5", "15", "16,50", "KRİTİK", "15,00", "CEZA",
       "indoran", "inddurum", "kaporan", "Kapdurum"},
      {TServerRecord::TedasSycAl, "200", "16,5", "12", "16,50", "KRİTİK", "12,00", "ALARM",
       "RzLEDsycinoran", "lblsycindurum", "RzLEDsyckaporan", "lblsyckapdurum"},
      {TServerRecord::TedasSycAl, "200", "20", "0", "20,00", "CEZA", "0,00", "NORMAL",
       "RzLEDsycinoran", "lblsycindurum", "RzLEDsyckaporan", "lblsyckapdurum"},
      {TServerRecord::TedasSycAl, "100", "50", "0", "0,00", "NORMAL", "0,00", "NORMAL",
       "RzLEDsycinoran", "lblsycindurum", "RzLEDsyckaporan", "lblsyckapdurum"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.RatioDisplay) + " " + c.Inductive2);
    FrmAna->ParseReply(Record(c.Record, {"0000012001", "01.12.2026", "17.12.2026", "100", c.Active2,
                                         "0", c.Inductive2, "0", c.Capacitive2}));
    EXPECT_EQ(Text(c.RatioDisplay), c.Ratio);
    EXPECT_EQ(Text(c.ClassLabel), c.Class);
    EXPECT_EQ(Text(c.CapDisplay), c.CapRatio);
    EXPECT_EQ(Text(c.CapLabel), c.CapClass);
  }
  EXPECT_EQ(FrmAna->Edit222->Text(), "01.12.2026");
  EXPECT_EQ(Text("RzLEDak2"), "100,00");
  // A field that is no number ends the block: the displays before it keep the new values.
  FrmAna->ParseReply(
      Record(TServerRecord::ReaktifEnerji, {"1", "a", "b", "7", "x", "0", "0", "0", "0"}));
  EXPECT_EQ(Text("ak1"), "7,00");
  EXPECT_EQ(Text("ak2"), "200,00");
  EXPECT_EQ(Text("inddurum"), "KRİTİK"); // the last analyser answer's class stays
}

TEST_F(Dispatcher, MessagesAreKeptAndListed) {
  FrmAna->ParseReply(Record(TServerRecord::MesajVar, {"1", "Merhaba"}) +
                     Record(TServerRecord::MesajVar, {"2", Utf8ToCp1254("Bakım")}));
  EXPECT_EQ(MessageCount, 2);
  EXPECT_EQ(FrmAna->FMessageTexts[1], Utf8ToCp1254("Bakım"));
  EXPECT_EQ(FrmMesajlar->RichEdit1->Text(), "Merhaba"); // the first one without a click
  EXPECT_EQ(FrmMesajlar->RzListBox1->Items()->Count(), 2);
  EXPECT_EQ(FrmMesajlar->RzListBox1->Items()->Strings(1), "//2");
  EXPECT_EQ(Text("LblMesaj"), "Yeni mesajlarınız alınıyor...  Mesaj No: 2");
}

TEST_F(Dispatcher, AMeterReadoutFillsBothTabs) {
  const AnsiString lines =
      "0.0.0(12345678)\r\n1.8.0(000100.00*kWh)\r\n5.8.0(000010.00*kvarh)\r\n"
      "8.8.0(000002.00*kvarh)\r\n0.9.5(3)\r\n96.6.1(0)\r\n";
  FrmAna->Edit111->SetText("0000012009");
  // The same readout split over three records (at line ends) ends where one record ends.
  const size_t cut1 = lines.find("1.8.0"), cut2 = lines.find("8.8.0");
  FrmAna->ParseReply(BuildReadoutRecord(lines.substr(0, cut1)));
  FrmAna->ParseReply(BuildReadoutRecord(lines.substr(cut1, cut2 - cut1)));
  FrmAna->ParseReply(BuildReadoutRecord(lines.substr(cut2)));
  EXPECT_EQ(Text("Sayacserino"), "12345678");
  EXPECT_EQ(Text("Rzsycakttop"), "000100,00");
  EXPECT_EQ(Text("RzLEDinddurum"), "10,00");
  EXPECT_EQ(Text("RzLEDkapdurum"), "2,00");
  EXPECT_EQ(Text("sycgun"), "Çarşamba");
  EXPECT_EQ(Text("pildurumu"), "BOŞ");
  EXPECT_EQ(Text("Label2"), "0000012009 Nolu Sayaç Değerleri");
}

TEST_F(Dispatcher, DeviceListBeyondTheTableIsNotKept) {
  AnsiString chunk;
  for (int i = 1; i <= 300; ++i)
    chunk += Record(TServerRecord::Cihazlar, {"G", "KVR418", "D", IntToStr(100000 + i)});
  FrmAna->ParseReply(chunk);
  EXPECT_EQ(NameCount, NameTableSize); // slots 1..255 filled, the rest ignored
  EXPECT_EQ(FrmAna->FNameTable[255], "100255");
  // The device poll goes round the slots it has.
  PollIndex = 255;
  FrmAna->Timer4Timer(nullptr);
  EXPECT_EQ(CurrentSerial, 100255);
  FrmAna->Timer4Timer(nullptr);
  EXPECT_EQ(PollIndex, 1);
}

// A server repeating one device record: the bar shows at most the devices a run can hold and
// the status line says that the rest is not shown; a list below that is shown whole, and the
// next login's list is shown again.
TEST_F(Dispatcher, AFloodOfDeviceRecordsStopsAtTheDevicesARunCanHold) {
  const AnsiString copy =
      Record(TServerRecord::Cihazlar, {"FABRIKA", "KVR418", Utf8ToCp1254("Sayaç"), "0000012009"});
  const std::string full = "Cihaz listesi dolu: 255 cihazdan fazlası gösterilmiyor.";
  struct {
    int Copies, Items;
    std::string Said;
  } cases[] = {{1, 1, "Cihaz listesi alınıyor. "},
               {MaxDevices - 1, MaxDevices - 1, "Cihaz listesi alınıyor. "},
               {MaxDevices, MaxDevices, "Cihaz listesi alınıyor. "},
               {MaxDevices + 1, MaxDevices, full},
               {5000, MaxDevices, full}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Copies);
    FrmAna->ClearDeviceItems(); // as each login does
    AnsiString chunk;
    for (int i = 0; i < c.Copies; ++i) chunk += copy;
    FrmAna->ParseReply(chunk);
    ASSERT_EQ(FrmAna->RzGroupBar1->GetGroupCount(), 1);
    TRzGroup* group = FrmAna->RzGroupBar1->GetGroup(0);
    EXPECT_EQ(group->Caption(), "FABRIKA");
    EXPECT_EQ(group->Items()->Count(), c.Items);
    EXPECT_EQ(Cp1254ToUtf8(group->Items()->Items(0)->Caption()), "Sayaç No: 0000012009");
    EXPECT_EQ(Text("LblMesaj"), c.Said);
  }
  // Another customer's device past the end gets neither a group nor an item.
  FrmAna->ParseReply(Record(TServerRecord::Cihazlar, {"Other", "KVR526", "D", "7"}));
  EXPECT_EQ(FrmAna->RzGroupBar1->GetGroupCount(), 1);
  EXPECT_EQ(Text("LblMesaj"), full);
}

TEST_F(Dispatcher, HarmonicSelectorsWaitForTheirPhasesAnalysis) {
  auto* edit = FrmAna->Control<TEdit>("EditH22");
  auto* spin = FrmAna->Control<TSpinEdit>("SpinEdit2");
  edit->SetText("unchanged");
  spin->SetValue(3);
  EXPECT_EQ(edit->Text(), "unchanged"); // no analysis of phase 1 yet
  // A phase-1 waveform: a pure fundamental on the voltage.
  std::vector<int> samples(128, 0);
  for (int j = 0; j < 64; ++j)
    samples[size_t(j)] = int(std::lround(100 * std::sin(j * 3.1415 / 32)));
  FrmAna->FRequestKind = "harmonikb";
  CurrentSerial = 12001;
  FrmAna->ParseReply(BuildFrameRecord(BuildWaveformFrame(1, samples)));
  ASSERT_NE(FrmAna->HarmonicList(1, false), nullptr);
  EXPECT_EQ(FrmAna->HarmonicList(2, false), nullptr);
  spin->SetValue(1);
  EXPECT_EQ(edit->Text(), (*FrmAna->HarmonicList(1, false))[0]);
  EXPECT_GT(StrToFloat(edit->Text()), 90);
  EXPECT_EQ(Text("Label2"), "12001 nolu cihaz harmonik verileri");
  // The waveform is drawn on the phase's picture: dark blue at the left, dark red at the right.
  TBitmap* pic = FrmAna->Image1->Picture()->Bitmap();
  EXPECT_EQ(pic->Canvas()->Pixels(2, 2), TColor(0x400000));
  EXPECT_EQ(pic->Canvas()->Pixels(pic->Width() - 2, 2), TColor(0x000040));
}

TEST_F(Dispatcher, DeviceFramesShowTheSerialWithTheTextsOfTheRequestKind) {
  struct Case {
    const char* Kind;
    const char* Status;  // after the serial in LblMesaj (UTF-8); null: the record is skipped
    const char* Heading; // after the serial in Label2
  };
  const Case cases[] = {
      {"anideger", " Seri Nolu Cihazın ölçüm değerleri alınıyor. ", " Nolu Cihaz Verileri"},
      {"tuketim", " Seri Nolu Cihazın tüketim değerleri alınıyor. ",
       " Nolu Cihaz Tüketim Verileri"},
      {"sabitler", " Seri Nolu Cihazın sabit değerleri alınıyor. ", " Nolu Cihaz Tüketim Verileri"},
      {"kondasatordurum", " Seri Nolu Cihazın kondansatör durum ve güç değerleri alınıyor. ",
       " nolu cihaz kondansatör bilgileri"},
      {"harmonikb", " Seri Nolu Cihazın harmonik değerleri alınıyor. ",
       " nolu cihaz harmonik verileri"},
      {"harmoniki", " Seri Nolu Cihazın harmonik değerleri alınıyor. ",
       " nolu cihaz harmonik verileri"},
      {"harmoniku", " Seri Nolu Cihazın harmonik değerleri alınıyor. ",
       " nolu cihaz harmonik verileri"},
      {"sayac", nullptr, nullptr},
      {"", nullptr, nullptr},
  };
  double registers[256] = {};
  registers[0] = 230.5;
  const AnsiString registerFrame = BuildFrameRecord(BuildRegisterFrame(1, 0, 1, registers));
  const AnsiString waveFrame = BuildFrameRecord(BuildWaveformFrame(1, std::vector<int>(128, 5)));
  // No device has been selected: the texts name the serial the program starts with.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Kind[0] ? c.Kind : "no request");
    FrmAna->FRequestKind = c.Kind;
    FrmAna->LblMesaj->SetCaption("before");
    FrmAna->Label2->SetCaption("before");
    VD1KAL->Table().ResetAddress(1);
    VD1KAL->Table().SetCurrentRegister(0);
    const bool wave = std::string(c.Kind).starts_with("harmonik");
    FrmAna->ParseReply(wave ? waveFrame : registerFrame);
    EXPECT_EQ(Text("LblMesaj"), c.Status ? "12001" + std::string(c.Status) : "before");
    EXPECT_EQ(Text("Label2"), c.Heading ? "12001" + std::string(c.Heading) : "before");
    // A register frame reaches the table only for the kinds that route it.
    if (!wave) {
      EXPECT_EQ(VD1KAL->Table().Value(1, 0), c.Status ? 230.5 : -1.0);
    }
  }
}

TEST_F(Dispatcher, TheDeviceListGroupsDevicesByCustomerWhateverTheLetterCase) {
  FrmAna->ParseReply(
      Record(TServerRecord::Cihazlar, {"merkez", "KVR418", Utf8ToCp1254("Röle"), "0000012001"}) +
      Record(TServerRecord::Cihazlar, {"fabrika", "XYZ1", Utf8ToCp1254("Diğer"), "0000012002"}) +
      Record(TServerRecord::Cihazlar, {"Merkez", "MTN734", Utf8ToCp1254("Sayaç"), "0000012009"}));
  TRzGroupBar* bar = FrmAna->RzGroupBar1;
  ASSERT_EQ(bar->GetGroupCount(), 2);
  EXPECT_EQ(bar->GetGroup(0)->Caption(), "MERKEZ");
  EXPECT_EQ(Cp1254ToUtf8(bar->GetGroup(1)->Caption()), "FABRİKA"); // the Turkish capital İ
  for (Integer g = 0; g < 2; ++g) {
    EXPECT_EQ(bar->GetGroup(g)->Color(), clCream);
    EXPECT_EQ(bar->GetGroup(g)->CaptionColor(), clSilver);
  }
  TRzGroupItems* merkez = bar->GetGroup(0)->Items();
  ASSERT_EQ(merkez->Count(), 2);
  EXPECT_EQ(Cp1254ToUtf8(merkez->Items(0)->Caption()), "Sayaç No: 0000012009"); // newest on top
  EXPECT_EQ(merkez->Items(0)->ImageIndex(), 4);
  EXPECT_EQ(merkez->Items(1)->ImageIndex(), 0);
  TRzGroupItem* other = bar->GetGroup(1)->Items()->Items(0);
  EXPECT_EQ(other->ImageIndex(), -1); // a model without a picture
  EXPECT_TRUE(other->OnClick());
  EXPECT_EQ(other->FontColor(), clNone);
  EXPECT_EQ(NameCount, 4);
  EXPECT_EQ(FrmAna->FNameTable[2], "0000012002");

  // An energy record marks the items of its serial in the group it names, whatever the case.
  std::vector<double> values(45, 1.0);
  FrmAna->ParseReply(
      Record(TServerRecord::CihazEnerji, {"0000012001", "MerKez", BuildEnergyItems(7, values)}));
  EXPECT_EQ(Text("LblMesaj"), "0000012001 Enerji bilgileri alınıyor. ");
  EXPECT_EQ(merkez->Items(1)->FontColor(), clBlue);
  EXPECT_EQ(merkez->Items(0)->FontColor(), clNone);
  EXPECT_EQ(VD1KAL->Table().Value(7, 44), 1.0);
}

TEST_F(Dispatcher, AFrameLeavesOneDiagnosticLinePerGroupAndAMalformedOneEndsTheChunk) {
  TStrings* memo = VD1KAL->Memo3->Lines();
  const int before = memo->Count();
  FrmAna->FRequestKind = "anideger";
  VD1KAL->Table().SetCurrentRegister(0);
  FrmAna->ParseReply(BuildFrameRecord("7$3$8$65$32$0$0$66$200$0$0$"));
  ASSERT_EQ(memo->Count(), before + 2);
  EXPECT_EQ(memo->Strings(before), "toplam:10=10");
  EXPECT_EQ(memo->Strings(before + 1), "toplam:100=100");
  EXPECT_EQ(VD1KAL->Table().CurrentRegister(), 2);

  // A field that is not a number: the group before it is stored and has its line, the heading
  // stays, and neither the rest of the chunk nor the lamp's lime follows.
  FrmAna->Label2->SetCaption("before");
  FrmAna->Shape1->Brush()->SetColor(clBlack); // eleven flickers from white would end lime
  VD1KAL->Table().SetCurrentRegister(0);
  EXPECT_THROW(FrmAna->ParseReply(BuildFrameRecord("1$3$8$64$0$0$0$x$0$0$0$0$0$") +
                                  Record(TServerRecord::HattaYok, {"0000012001"})),
               EAbort);
  ASSERT_EQ(memo->Count(), before + 3);
  EXPECT_EQ(memo->Strings(before + 2), "toplam:2=2");
  EXPECT_EQ(VD1KAL->Table().Value(1, 0), 2.0);
  EXPECT_EQ(Text("LblMesaj"), "12001 Seri Nolu Cihazın ölçüm değerleri alınıyor. ");
  EXPECT_EQ(Text("Label2"), "before");
  EXPECT_NE(FrmAna->Shape1->Brush()->Color(), clLime);
}

// Frame after frame, the diagnostic memo keeps its last lines: the newest at the end, the oldest
// gone, and the texts whole.
TEST_F(Dispatcher, TheDiagnosticLinesOfManyFramesKeepTheLastOnes) {
  FrmAna->FRequestKind = "anideger";
  const int kept = TVD1KAL::MaxDiagnosticLines;
  constexpr int PerFrame = 60;
  const int frames = kept / PerFrame + 3;
  for (int f = 0; f < frames; ++f) {
    double registers[256] = {};
    for (int r = 0; r < PerFrame; ++r) registers[r] = f * 100 + r;
    VD1KAL->Table().SetCurrentRegister(0);
    FrmAna->ParseReply(BuildFrameRecord(BuildRegisterFrame(1, 0, PerFrame, registers)));
  }
  TStrings* memo = VD1KAL->Memo3->Lines();
  ASSERT_EQ(memo->Count(), kept);
  const auto line = [](int F, int R) { return "toplam:" + IntToStr(F * 100 + R); };
  EXPECT_EQ(memo->Strings(kept - 1).rfind(line(frames - 1, PerFrame - 1) + "=", 0), 0u)
      << memo->Strings(kept - 1);
  // The first line kept: as many lines before the end as the memo keeps.
  const int first = frames * PerFrame - kept;
  EXPECT_EQ(memo->Strings(0).rfind(line(first / PerFrame, first % PerFrame) + "=", 0), 0u)
      << memo->Strings(0);
}
