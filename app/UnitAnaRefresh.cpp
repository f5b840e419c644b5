// The one-second display refresh: the selected device's registers copied from the register
// table into the read-outs of the tabs. With the analyser panel (Panel7) visible the analyser,
// consumption, capacitor and settings tabs are filled (mode 1); with it hidden, the overcurrent
// relay tab (mode 2).
//
// The controls are found by name once, on the first tick. The address edit is read once a
// tick, and the two stage pictures are read from disk once; what is shown is what reading
// them every time would show. Controls whose text does not change are not repainted.

#include <cmath>
#include <cstdio>

#include "app/KVR418.h"
#include "app/UnitAna.h"
#include "app/UnitAna_internal.h"
#include "app/core/DeviceRegisterTable.h"
#include "controls/meters/VrMeter.h"
#include "controls/panels/RzBorder.h"
#include "controls/skin/SUIButton.h"
#include "platform/forms/ExtCtrls.h"
#include "platform/forms/StdCtrls.h"
#include "platform/gdi/Graphics.h"
#include "platform/rtl/Streams.h"
#include "platform/rtl/SysUtils.h"

namespace {
const char* const PowerNames[24] = {"kW1",  "Kw2",  "kW3", "kr1", "kr2",  "kr3",  "Cos1", "Cos2",
                                    "Cos3", "Pf1",  "Pf2", "Pf3", "KVA1", "KVA2", "KVA3", "kW1n",
                                    "kw2n", "kw3n", "EW",  "EWP", "EWN",  "ERL",  "ERC",  "ER"};
const char* const EnergyNames[12] = {"kWh1",    "kwh2",    "kwh3",    nullptr,
                                     nullptr,   nullptr,   "kVArLh1", "kVArLh2",
                                     "kVArLh3", "kVArCh1", "kVArCh2", "kVArCh3"};
const char* const PhaseSuffix[4] = {"CHK_R", "CHK_S", "CHK_T", "CHK_RST"};

AnsiString EnergyText(double v, const TFormatSettings& Fs) {
  const char* f = v < 100000     ? "00000.000"
                  : v < 1000000  ? "000000.00"
                  : v < 10000000 ? "0000000.0"
                                 : "00000000";
  return FormatFloat(f, v, Fs);
}

void SetLed(TRzLEDDisplay* L, const AnsiString& Text) { L->SetCaption(Text); }
// An input lamp of a register never read: neither the red of an active input nor the green of
// a quiet one.
constexpr TColor NoInputColour = clSilver;
void SetLabel(TLabel* L, const AnsiString& Text) {
  if (L->Caption() != Text) L->SetCaption(Text);
}
} // namespace

void TFrmAna::RefreshDisplay() {
  if (!FReadouts) {
    auto r = std::make_unique<TReadouts>();
    const char* v[3] = {"V1", "V2", "V3"};
    const char* l[3] = {"L12", "L23", "L31"};
    const char* lu[3] = {"Lv12", "lv23", "lv31"};
    const char* a[3] = {"akm1", "akm2", "akm3"};
    for (int i = 0; i < 3; ++i) {
      r->V[i] = Control<TRzLEDDisplay>(v[i]);
      r->L[i] = Control<TRzLEDDisplay>(l[i]);
      r->LUnit[i] = Control<TLabel>(lu[i]);
      r->Akm[i] = Control<TRzLEDDisplay>(a[i]);
    }
    for (int i = 0; i < 24; ++i) r->Power[i] = Control<TRzLEDDisplay>(PowerNames[i]);
    r->CosE = Control<TLabel>("CosE");
    r->PFE = Control<TLabel>("PFE");
    r->Fr = Control<TLabel>("Fr");
    r->Label76 = Control<TLabel>("Label76");
    r->Elh = Control<TRzLEDDisplay>("Elh");
    r->ECh = Control<TRzLEDDisplay>("ECh");
    const char* inputs[8] = {"Shape9", "Shape2", "Shape3", "Shape4",
                             "Shape5", "Shape6", "Shape7", "Shape8"};
    for (int i = 0; i < 8; ++i) r->Inputs[i] = Control<TShape>(inputs[i]);
    for (int i = 0; i < 12; ++i)
      r->Energy[i] = EnergyNames[i] ? Control<TRzLEDDisplay>(EnergyNames[i]) : nullptr;
    r->Ewh = Control<TRzLEDDisplay>("Ewh");
    r->SayacAktif = Control<TRzLEDDisplay>("SayacAktif");
    r->Sayacind = Control<TRzLEDDisplay>("Sayacind");
    r->SayacKap = Control<TRzLEDDisplay>("SayacKap");
    r->Toplamindoran = Control<TLabel>("Toplamindoran");
    r->Toplamkaporan = Control<TLabel>("Toplamkaporan");
    const char letters[4] = {'A', 'B', 'C', 'E'};
    char name[32];
    for (int g = 0; g < 4; ++g)
      for (int s = 0; s < 6; ++s) {
        std::snprintf(name, sizeof name, "F%d%d", g + 1, s + 1);
        r->Stages[g][s] = Control<TImage>(name);
        std::snprintf(name, sizeof name, "C%c%d", letters[g], s + 1);
        r->StagePower[g * 6 + s] = Control<TRzLEDDisplay>(name);
      }
    for (int n = 0; n < 24; ++n)
      for (int k = 0; k < 4; ++k) {
        std::snprintf(name, sizeof name, "c%d%s", n + 1, PhaseSuffix[k]);
        r->Phase[n][k] = Control<TsuiCheckBox>(name);
      }
    r->CT1 = Control<TEdit>("CT1");
    r->LBLVT = Control<TLabel>("LBLVT");
    r->LBLCT = Control<TLabel>("LBLCT");
    const char* times[4] = {"LBLALMASURE1", "LBLCIKMASURE1", "LBLALMASURE2", "LBLCIKMASURE2"};
    const char* cos[4] = {"LBLCOSMIN1", "LBLCOSMAX1", "LBLCOSMIN3", "LBLCOSMAX3"};
    for (int i = 0; i < 4; ++i) {
      r->Times[i] = Control<TLabel>(times[i]);
      r->Cos[i] = Control<TLabel>(cos[i]);
    }
    r->Bank[0] = Control<TLabel>("LBLBANK1");
    r->Bank[1] = Control<TLabel>("LBLBANK2");
    r->Mod[0] = Control<TLabel>("LBLMOD1");
    r->Mod[1] = Control<TLabel>("LBLMOD2");
    r->Kva[0] = Control<TLabel>("LBLILKKVA1");
    r->Kva[1] = Control<TLabel>("LBLILKKVA3");
    r->Manual = Control<TLabel>("lblmanual");
    r->Oto = Control<TLabel>("lbloto");
    r->Saat = Control<TRzLEDDisplay>("Saat");
    r->Trh = Control<TRzLEDDisplay>("Trh");
    const char* akim[4] = {"akim1", "akim2", "akim3", "akimt"};
    for (int i = 0; i < 4; ++i) r->Akim[i] = Control<TRzLEDDisplay>(akim[i]);
    FReadouts = std::move(r);
  }
  TDeviceRegisterTable& table = VD1KAL->Table();
  if (Panel7->Visible()) RefreshMode1(table);
  else RefreshMode2(table);
}

void TFrmAna::RefreshMode1(TDeviceRegisterTable& Table) {
  TReadouts& r = *FReadouts;
  TFormatSettings fs = FormatSettings;
  fs.DecimalSeparator = DecimalSep;
  auto general = [&](double x) { return FloatToStr(x, fs); };
  auto number = [&](const AnsiString& s) { return double(StrToFloat(s, fs)); };
  SetLabel(Label17, IntToStr(CurrentSerial));
  // The shown address; an address no row has shows the empty values.
  const Integer a = StrToInt(Edit1->Text());
  const bool row = a >= TDeviceRegisterTable::MinAddress && a <= TDeviceRegisterTable::MaxAddress;
  auto value = [&](int reg) { return row ? Table.Value(a, reg) : -1.0; };
  // A register never read (a device just selected, or one that does not answer) shows blank
  // read-outs and neutral lamps: its -1.0 is no reading, and its bytes would read as alarms.
  auto read = [&](int reg) { return row && Table.HasValue(a, reg); };
  auto shown = [&](int reg, const char* Fmt) {
    return read(reg) ? FormatFloat(Fmt, value(reg), fs) : AnsiString();
  };
  Byte b[4];
  auto split = [&](int reg) { SplitRegisterBytes(value(reg), b[0], b[1], b[2], b[3]); };

  for (int i = 0; i < 3; ++i) {
    const double v = value(i);
    SetLed(r.V[i], !read(i)   ? AnsiString()
                   : v > 1000 ? general(v / 1000)
                              : FormatFloat("000.0", v, fs));
  }
  for (int i = 0; i < 3; ++i) {
    const double v = value(3 + i);
    SetLed(r.L[i], !read(3 + i) ? AnsiString()
                   : v > 1000   ? general(v / 1000)
                                : FormatFloat("000.0", v, fs));
    SetLabel(r.LUnit[i], read(3 + i) && v > 1000 ? "kV" : "V");
  }
  for (int i = 0; i < 3; ++i)
    SetLed(r.Akm[i], shown(6 + i, value(6 + i) > 999 ? "0000" : "00.000"));
  for (int i = 0; i < 24; ++i) SetLed(r.Power[i], shown(9 + i, "0.000"));
  if (read(33)) {
    const double v = value(33);
    SetLabel(r.CosE, FormatFloat("0.000", v, fs));
    try {
      const double p = v >= 0 ? (10 - 10 * v) * 10 : (10 * std::abs(v) - 10) * 10;
      if (std::isfinite(p) && std::abs(p) < 1e9) VrMeter2->SetPosition(Integer(Round(p)));
    } catch (const Exception&) {
      // The needle keeps its place when the value cannot be shown.
    }
  } else {
    SetLabel(r.CosE, ""); // the needle keeps its place
  }
  SetLabel(r.PFE, shown(34, "0.000"));
  split(35);
  SetLabel(r.Fr, read(35) ? FormatFloat("00.0", (b[0] * 256 + b[1]) / 10.0, fs) : AnsiString());
  for (int i = 0; i < 8; ++i)
    r.Inputs[i]->Brush()->SetColor(!read(35) ? NoInputColour : (b[2] >> i & 1) ? clRed : clGreen);

  for (int i = 0; i < 12; ++i) {
    if (!r.Energy[i]) continue;
    const double v = value(36 + i);
    SetLed(r.Energy[i], read(36 + i) ? EnergyText(v, fs) : AnsiString());
    if (i == 2) {
      double sum = 0;
      bool ok = true;
      for (TRzLEDDisplay* l : {r.Energy[0], r.Energy[1], r.Energy[2], r.SayacAktif}) {
        double x = 0;
        ok = ok && TryStrToFloat(l->Caption(), x, fs);
        sum += x;
      }
      if (ok) SetLed(r.Ewh, general(sum));
      else if (!read(36) && !read(37) && !read(38)) SetLed(r.Ewh, "");
    }
    if (i >= 9) r.Label76->SetVisible(read(36 + i) && v < 0);
  }
  // The meter's last readings are read back from their displays; one that is not a number
  // ends the tick, as the read-outs before it are already shown.
  auto ratio = [&](TRzLEDDisplay* Num, const char* Fmt, bool Abs) {
    double n = 0, d = 0;
    if (!TryStrToFloat(Num->Caption(), n, fs) || !TryStrToFloat(r.Ewh->Caption(), d, fs) || d == 0)
      return AnsiString("0");
    const double q = n / d * 100;
    return FormatFloat(Fmt, Abs ? std::abs(q) : q, fs);
  };
  // The meter's last reading plus the register, and its share of the total active energy.
  auto meterShare = [&](int reg, TRzLEDDisplay* Sum, TRzLEDDisplay* Meter, TLabel* Share,
                        const char* Fmt, bool Abs) {
    if (!read(reg)) {
      SetLed(Sum, "");
      SetLabel(Share, "");
      return;
    }
    SetLed(Sum, FormatFloat(Fmt, number(Meter->Caption()) + value(reg), fs));
    SetLabel(Share, ratio(Sum, Fmt, Abs));
  };
  meterShare(50, r.Elh, r.Sayacind, r.Toplamindoran, "0.000", false);
  meterShare(51, r.ECh, r.SayacKap, r.Toplamkaporan, "0.00", true);

  split(52);
  if (!read(52)) b[0] = b[1] = b[2] = b[3] = 0; // no stage shows as switched in
  RefreshStages(b);
  for (int i = 0; i < 24; ++i) SetLed(r.StagePower[i], shown(53 + i, "0.000"));
  try {
    for (int i = 0; i < 6; ++i) {
      split(77 + i);
      for (int k = 0; k < 4; ++k) {
        TsuiCheckBox* const* boxes = r.Phase[i * 4 + k];
        switch (b[k]) {
        case 0:
          for (int j = 0; j < 4; ++j) boxes[j]->SetChecked(false);
          break;
        case 1: boxes[0]->SetChecked(true); break;
        case 2: boxes[1]->SetChecked(true); break;
        case 4: boxes[2]->SetChecked(true); break;
        case 7: boxes[3]->SetChecked(true); break;
        default: break; // other values leave the stage's boxes as they are
        }
      }
    }
  } catch (const Exception&) {
    // The stage phases are one guarded block: a failure ends it for this tick.
  }

  {
    const AnsiString ct = read(100) ? general(value(100)) : AnsiString();
    if (r.CT1->Text() != ct) r.CT1->SetText(ct);
    split(100);
    SetLabel(r.LBLVT, read(100) ? IntToStr(b[0] * 256 + b[1]) : AnsiString());
    SetLabel(r.LBLCT, read(100) ? IntToStr(b[2] * 256 + b[3]) : AnsiString());
  }
  split(101);
  for (int i = 0; i < 4; ++i) SetLabel(r.Times[i], read(101) ? IntToStr(b[i]) : AnsiString());
  split(102);
  const auto bank = [&](Byte v) { return v == 255 ? AnsiString("0") : IntToStr(v + 1); };
  SetLabel(r.Bank[0], read(102) ? bank(b[0]) : AnsiString());
  SetLabel(r.Bank[1], read(102) ? bank(b[1]) : AnsiString());
  SetLabel(r.Mod[0], read(102) ? IntToStr(b[2]) : AnsiString());
  SetLabel(r.Mod[1], read(102) ? IntToStr(b[3]) : AnsiString());
  SetLabel(r.Kva[0], shown(103, "00.000"));
  SetLabel(r.Kva[1], shown(104, "00.000"));
  for (int i = 0; i < 4; ++i) SetLabel(r.Cos[i], shown(105 + i, "0.000"));
  split(109);
  if (b[2] == 0 || b[2] == 1) {
    TLabel* on = b[2] == 0 ? r.Manual : r.Oto;
    TLabel* off = b[2] == 0 ? r.Oto : r.Manual;
    SetLabel(on, "Aktif");
    on->Font()->SetColor(clLime);
    SetLabel(off, "Pasif");
    off->Font()->SetColor(clRed);
  }
}

void TFrmAna::RefreshStages(const Byte (&Bytes)[4]) {
  TReadouts& r = *FReadouts;
  // The two pictures are read once; while a file is missing each tick tries again and the
  // stages that need it keep their pictures.
  auto load = [](std::unique_ptr<TBitmap>& B, const char* File) {
    if (B) return;
    const AnsiString path = IncludeTrailingPathDelimiter(GetCurrentDir()) + File;
    if (!FileExists(path)) return;
    auto bmp = std::make_unique<TBitmap>();
    try {
      bmp->LoadFromFile(path);
      B = std::move(bmp);
    } catch (const Exception&) {
      // An unreadable picture is treated like a missing one.
    }
  };
  load(FStageActive, "kondaktif.bmp");
  load(FStagePassive, "kondpasif.bmp");
  for (int s = 0; s < 6; ++s)
    for (int g = 0; g < 4; ++g) {
      const TBitmap* want = (Bytes[g] >> s & 1) ? FStageActive.get() : FStagePassive.get();
      if (!want) break; // the rest of this stage's groups are skipped
      if (r.StageShown[g][s] == want) continue;
      r.Stages[g][s]->Picture()->SetBitmap(const_cast<TBitmap*>(want));
      r.StageShown[g][s] = want;
    }
}

void TFrmAna::RefreshMode2(TDeviceRegisterTable& Table) {
  TReadouts& r = *FReadouts;
  // Raw fields never read are blank read-outs, not the -1 they hold.
  auto read = [&](int reg) { return Table.RawByte(1, reg, 0) != -1; };
  const TRelayClock clock = RelayClockTexts(Table, 1);
  SetLed(r.Saat, read(0) ? clock.Time : AnsiString());
  try {
    SetLed(r.Trh, read(0) && read(1) ? clock.Date : AnsiString());
    TFormatSettings fs = FormatSettings;
    fs.DecimalSeparator = DecimalSep;
    for (int i = 0; i < 4; ++i) {
      Byte f[4];
      for (int k = 0; k < 4; ++k) f[k] = Byte(Table.RawByte(1, 2 + i, k) & 0xFF);
      SetLed(r.Akim[i], read(2 + i) ? FloatToStr(DecodeSingleBytes(f[0], f[1], f[2], f[3]), fs)
                                    : AnsiString());
    }
  } catch (const Exception&) {
    // The rest of the relay's read-outs keep their texts for this tick.
  }
}
