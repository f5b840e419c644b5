// The main form's side of the reply dispatcher: what each server record does to the form. The
// record codec (TReplyParser) calls these in arrival order on the GUI thread.

#include <cmath>

#include "app/KVR418.h"
#include "app/UnitAna.h"
#include "app/Unitgiris.h"
#include "app/Unitmesaj.h"
#include "app/Unituyari.h"
#include "app/core/DeviceRegisterTable.h"
#include "app/core/EnergyRatio.h"
#include "app/core/MeterReadout.h"
#include "app/core/RequestKinds.h"
#include "controls/meters/VrScrollText.h"
#include "controls/panels/RzLabel.h"
#include "controls/panels/RzLstBox.h"
#include "controls/panels/RzPrgres.h"
#include "platform/forms/ComCtrls.h"
#include "platform/forms/ExtCtrls.h"
#include "platform/forms/StdCtrls.h"
#include "platform/gdi/Graphics.h"
#include "platform/rtl/StringLists.h"
#include "platform/rtl/SysUtils.h"

namespace {
// One control enabled by one bit of one "tblhaklar" field.
struct TRightBit {
  int Field; // 0..5
  // Counted from the least significant bit: a field of 5 (binary 101) enables the controls of bits
  // 0 and 2 and disables that of bit 1.
  int Bit;
  const char* Control;
};
// Rows may share a bit: bit 4 of field 4 drives Button12, Button14, Button15 and Button16.
// ButtonRights uses Field as an index into a six-element array without checking it, so a new row
// must stay within 0..5.
const TRightBit ButtonRightsTable[] = {
    {0, 0, "VrShadowButton4"},  {0, 0, "VrShadowButton10"}, {1, 0, "VrShadowButton8"},
    {1, 1, "VrShadowButton9"},  {2, 0, "VrShadowButton5"},  {2, 1, "VrShadowButton6"},
    {2, 2, "VrShadowButton7"},  {3, 0, "BitBtn1"},          {3, 1, "BitBtn2"},
    {4, 0, "Button17"},         {4, 0, "Button13"},         {4, 1, "Button9"},
    {4, 2, "Button10"},         {4, 3, "Button11"},         {4, 4, "Button12"},
    {4, 4, "Button14"},         {4, 4, "Button15"},         {4, 4, "Button16"},
    {4, 5, "konmodgonder"},     {4, 6, "btnreset"},         {4, 7, "sabitoku"},
    {5, 0, "VrShadowButton11"}, {5, 1, "VrShadowButton13"}, {5, 2, "VrShadowButton12"},
};

// The displays of the two energy answers: fields 4..9, the two ratios and their classes.
struct TEnergyTargets {
  // In record order: entry i shows the zero-based field 3 + i, and the values go to
  // ComputeEnergyRatios in the same order.
  const char* Values[6];
  const char* InductiveRatio;
  const char* CapacitiveRatio;
  const char* InductiveClass;
  const char* CapacitiveClass;
};
const TEnergyTargets AnalyserTargets = {
    {"ak1", "ak2", "in1", "in2", "kap1", "kap2"}, "indoran", "kaporan", "inddurum", "Kapdurum"};
const TEnergyTargets MeterTargets = {
    {"RzLEDak1", "RzLEDak2", "RzLEDin1", "RzLEDin2", "RzLEDkap1", "RzLEDkap2"},
    "RzLEDsycinoran",
    "RzLEDsyckaporan",
    "lblsycindurum",
    "lblsyckapdurum"};

// A record that is too short reads as empty text instead of running past the vector. Where a
// number is expected, that empty text then fails to convert, just as a malformed field does.
AnsiString Field(const TReplyFields& F, size_t I) { return I < F.size() ? F[I] : AnsiString(); }
} // namespace

void TFrmAna::Pong() {
  LblMesaj->SetCaption("Pong");
  if (FrmGiris) FrmGiris->ServerAnswered();
}

void TFrmAna::NewMessageNotice() {
  LblMesaj->SetCaption("Yeni Mesajınız Var..."_a);
  RzURLLabel1->SetVisible(true);
}

void TFrmAna::RelayCurrents(const TReplyFields& Fields) {
  // The position in this list is the index of the field shown. Apart from Sno, RefreshMode2 fills
  // the same read-outs from row 1 of the register table, so with Panel7 hidden these captions last
  // only until the next tick.
  static const char* const Targets[] = {"akim1", "akim2", "akim3", "akimt", "Sno", "Trh", "Saat"};
  for (size_t i = 0; i < std::size(Targets); ++i) SetCaptionOf(Targets[i], Field(Fields, i));
}

void TFrmAna::EnergyBetweenDates(bool MeterTab, const TReplyFields& Fields) {
  const TEnergyTargets& t = MeterTab ? MeterTargets : AnalyserTargets;
  LblMesaj->SetCaption(Field(Fields, 0) + " Cihazının "_a + Field(Fields, 1) + " ve " +
                       Field(Fields, 2) + " tarihleri arası Enerji bilgileri alınıyor. "_a);
  TFormatSettings fs = FormatSettings;
  fs.DecimalSeparator = DecimalSep;
  try {
    Edit4->SetText(TimeToStr(Time()));
    Edit222->SetText(Field(Fields, 1));
    Edit333->SetText(Field(Fields, 2));
    double v[6];
    for (int i = 0; i < 6; ++i) {
      v[i] = double(StrToFloat(Field(Fields, size_t(3 + i)), fs));
      SetCaptionOf(t.Values[i], FormatFloat("0.00", v[i], fs));
    }
    // The values used for the ratios are read again with "," taken as the decimal separator.
    for (int i = 0; i < 6; ++i)
      v[i] =
          double(StrToFloat(StringReplace(Field(Fields, size_t(3 + i)), ",",
                                          AnsiString(1, DecimalSep), TReplaceFlags{rfReplaceAll}),
                            fs));
    const TEnergyRatios r = ComputeEnergyRatios(v[0], v[1], v[2], v[3], v[4], v[5]);
    SetCaptionOf(t.InductiveRatio, FormatFloat("0.00", r.Inductive, fs));
    SetCaptionOf(t.CapacitiveRatio, FormatFloat("0.00", r.Capacitive, fs));
    // Both tabs classify the ratio itself, not its two-decimal caption; the meter tab uses the
    // Rounded variants, so the two tabs need not agree on the same ratio.
    const TRatioClass ci =
        MeterTab ? ClassifyInductiveRounded(r.Inductive) : ClassifyInductive(r.Inductive);
    const TRatioClass cc =
        MeterTab ? ClassifyCapacitiveRounded(r.Capacitive) : ClassifyCapacitive(r.Capacitive);
    auto* li = Control<TLabel>(t.InductiveClass);
    li->SetCaption(RatioClassText(ci));
    li->Font()->SetColor(TColor(RatioClassColor(ci)));
    auto* lc = Control<TLabel>(t.CapacitiveClass);
    lc->SetCaption(RatioClassText(cc));
    lc->Font()->SetColor(TColor(RatioClassColor(cc)));
  } catch (const EConvertError&) {
    // A field that is not a number ends the block: what was written before it stays.
  }
}

void TFrmAna::MessageReceived(const TReplyFields& Fields) {
  // MessageCount is the number received so far: the first message finds 0, is announced as 1 and
  // goes into slot 0.
  LblMesaj->SetCaption("Yeni mesajlarınız alınıyor...  Mesaj No: "_a + IntToStr(MessageCount + 1));
  const AnsiString text = Field(Fields, 1);
  // Texts past the table's 256 slots are listed but not kept.
  if (MessageCount >= 0 && MessageCount < NameTableSize) FMessageTexts[size_t(MessageCount)] = text;
  if (FrmMesajlar) FrmMesajlar->MessageArrived(Field(Fields, 0), text);
  // Raised last, because the status line and the slot above use the old count. It also rises for
  // texts that are not kept, so the numbering goes on past the table.
  ++MessageCount;
}

void TFrmAna::DeviceOffline(const AnsiString& Serial) {
  LblMesaj->SetCaption(Serial + " Seri Nolu cihaz hatta değil. Lütfen sonra tekrar deneyin..."_a);
}

void TFrmAna::PanelRights(const TReplyFields& Fields) {
  LoginAnswered();
  Integer r = 0;
  // If the field is not a number, the earlier rights stay and the panels are set from them again.
  if (TryStrToInt(Field(Fields, 0), r)) FPanelRights = r;
  Panel30->SetVisible((FPanelRights & 2) != 0);
  // This also picks the display mode: RefreshDisplay runs RefreshMode1 while Panel7 is visible and
  // RefreshMode2 while it is hidden.
  Panel7->SetVisible((FPanelRights & 1) != 0);
}

void TFrmAna::ButtonRights(const TReplyFields& Fields) {
  LoginAnswered();
  Integer r[6];
  for (size_t i = 0; i < 6; ++i)
    if (!TryStrToInt(Field(Fields, i), r[i])) return; // one bad field changes nothing
  // Controls are disabled as well as enabled: with 18 (binary 10010) in field 4, the rows of bits
  // 1 and 4 are enabled and that field's other rows disabled.
  for (const TRightBit& b : ButtonRightsTable)
    Control<TControl>(b.Control)->SetEnabled((r[b.Field] >> b.Bit & 1) != 0);
}

void TFrmAna::MeterReadout(std::string_view Readout) {
  LblMesaj->SetCaption(Edit111->Text() + " Seri Nolu sayaç değerleri alınıyor. "_a);
  Label2->SetCaption(Edit111->Text() + " Nolu Sayaç Değerleri"_a);
  // A readout may come in pieces. Each piece is appended and the whole text parsed again, so a
  // value cut between two pieces is found once its rest arrives. The text must be empty before
  // another meter is read, or the two readouts would run together.
  FReadoutText += AnsiString(Readout);
  Memo3->SetText(FReadoutText);
  Memo5->SetText(FReadoutText);
  for (const TReadoutDisplay& d : ReadMainReadout(FReadoutText)) SetCaptionOf(d.Display, d.Text);
  // Runs second, so its text wins wherever both readers name the same display.
  for (const TReadoutDisplay& d : ReadDetailReadout(FReadoutText)) SetCaptionOf(d.Display, d.Text);
  auto caption = [this](const char* Name) { return CaptionOf(Name); };
  if (caption("Rzsyckaptop") == "00000000") return;
  for (const char* n :
       {"Rzsycakttop", "Rzsycindtop", "Rzsyckaptop", "tplaktif", "tplinduktif", "tplkapasitif"})
    SetCaptionOf(n, ReadoutCommaCaption(caption(n)));
  double ind = 0, cap = 0;
  if (!ReadoutTotalRatios(caption("Rzsycakttop"), caption("Rzsycindtop"), caption("Rzsyckaptop"),
                          DecimalSep, ind, cap))
    return;
  TFormatSettings fs = FormatSettings;
  fs.DecimalSeparator = DecimalSep;
  SetCaptionOf("RzLEDinddurum", FormatFloat("0.00", ind, fs));
  SetCaptionOf("RzLEDkapdurum", FormatFloat("0.00", cap, fs));
  // These two copy the ratio captions that EnergyBetweenDates writes for the meter tab, not the
  // ind and cap computed above.
  SetCaptionOf("indyuzde", caption("RzLEDsycinoran"));
  SetCaptionOf("kapyuzde", caption("RzLEDsyckaporan"));
}

// The displays are the storage: RefreshMode1 reads the captions back as numbers. With Sayacind at
// 120.5 and register 50 at 3.25, Elh shows 123.750.
void TFrmAna::LastMeterValues(const TReplyFields& Fields) {
  SetCaptionOf("SayacAktif", Field(Fields, 0));
  SetCaptionOf("Sayacind", Field(Fields, 1));
  SetCaptionOf("SayacKap", Field(Fields, 2));
}

void TFrmAna::DeviceFrame(const TRequestKindInfo& Kind, std::string_view Frame) {
  LblMesaj->SetCaption(IntToStr(CurrentSerial) + Kind.Status);
  // No register read-out is written here; RefreshDisplay fills them from VD1KAL's table on its
  // tick.
  VD1KAL->DecodeRegisterFrame(AnsiString(Frame));
  Label2->SetCaption(IntToStr(CurrentSerial) + Kind.Heading);
}

void TFrmAna::Waveform(const TRequestKindInfo& Kind, const std::vector<double>& Samples) {
  LblMesaj->SetCaption(IntToStr(CurrentSerial) + Kind.Status);
  // Kind.Phase must be 1, 2 or 3: other values would draw into Image3 here, but then index outside
  // the analyses array below.
  TImage* image = Kind.Phase == 1 ? Image1 : Kind.Phase == 2 ? Image2 : Image3;
  TCanvas* c = image->Canvas();
  const int w = image->Width(), h = image->Height();
  c->Brush()->SetColor(TColor(0x400000));
  c->FillRect(TRect(0, 0, w / 2, h));
  c->Brush()->SetColor(TColor(0x000040));
  c->FillRect(TRect(w / 2, 0, w, h));
  c->Font()->SetStyle(TFontStyles{fsBold});
  c->Pen()->SetWidth(2);
  c->Pen()->SetColor(clYellow);
  for (size_t j = 0; j < Samples.size(); ++j) {
    // Canvas rows grow downwards from the zero line at 110, so a sample of 40 lands on row 150 and
    // one of -40 on row 70.
    const int y = int(Samples[j]) + 110;
    if (j == 0) c->MoveTo(0, y);
    else c->LineTo(int(2 * j), y);
    // Set after drawing, so the colour applies to the next segment: the line into sample 64 is
    // still yellow, the one from 64 to 65 is the first lime one.
    c->Pen()->SetColor(j < 64 ? clYellow : clLime);
  }
  // Must come before the analysis, whose handler is passed no samples, only a null Sender.
  FWaves.Store(Samples);
  // The phase's analysis: its two amplitude lists, charts and fundamentals.
  void (TFrmAna::*const analyses[3])(TObject*) = {&TFrmAna::Button2Click, &TFrmAna::Button3Click,
                                                  &TFrmAna::Button4Click};
  (this->*analyses[Kind.Phase - 1])(nullptr);
  Label2->SetCaption(IntToStr(CurrentSerial) + Kind.Heading);
}

void TFrmAna::InputAlarm(const AnsiString& Serial, const TReplyFields&, const AnsiString& State) {
  // The horn sounds only with the window that can silence it.
  if (frmuyari) frmuyari->InputAlarm(Serial, State, chkinpuuyari->Checked());
  // Shape2 is also the lamp of input bit 1, which RefreshMode1 recolours from register 35 on each
  // of its ticks.
  Shape2->Brush()->SetColor(clGreen);
}
