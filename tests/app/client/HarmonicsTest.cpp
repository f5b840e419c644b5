// The harmonics tab: a phase's waveform reply through the dispatcher drawn as the two spectra's
// bar charts, the fundamentals in their edits and every harmonic behind its number selector.

#include "ClientFixture.h"
#include "app/core/ServerRecords.h"
#include "controls/skin/SUIPageControl.h"
#include "platform/forms/ComCtrls.h"
#include "platform/forms/ExtCtrls.h"
#include "platform/forms/StdCtrls.h"
#include "platform/gdi/Graphics.h"
#include "platform/rtl/SysUtils.h"

#include <cmath>

namespace {
// Sum of sines: {harmonic, amplitude} pairs over one 64-sample period, rounded to whole samples.
std::vector<int> Tones(std::initializer_list<std::pair<int, double>> Parts) {
  std::vector<int> samples(64, 0);
  for (int i = 0; i < 64; ++i) {
    double v = 0;
    for (auto [k, a] : Parts) v += a * std::sin(2 * M_PI * k * i / 64);
    samples[size_t(i)] = int(std::lround(v));
  }
  return samples;
}

std::vector<int> Reply(const std::vector<int>& Voltage, const std::vector<int>& Current) {
  std::vector<int> s = Voltage;
  s.insert(s.end(), Current.begin(), Current.end());
  return s;
}
} // namespace

class Harmonics : public ClientFixture {
protected:
  // One harmonic reply of Phase (1..3) as the server sends it.
  void Receive(int Phase, const std::vector<int>& Samples) {
    const char* kinds[] = {"harmonikb", "harmoniki", "harmoniku"};
    FrmAna->FRequestKind = kinds[Phase - 1];
    CurrentSerial = 12001;
    FrmAna->ParseReply(BuildFrameRecord(BuildWaveformFrame(1, Samples)));
  }
  TCanvas* Chart(const char* Name) {
    return FrmAna->Control<TImage>(Name)->Picture()->Bitmap()->Canvas();
  }
  int ChartHeight(const char* Name) { return FrmAna->Control<TImage>(Name)->Height(); }
  // Pixels of Colour inside the rectangle [X1, X2) x [Y1, Y2) of a chart.
  int Count(const char* Name, TColor Colour, int X1, int Y1, int X2, int Y2) {
    TCanvas* c = Chart(Name);
    int n = 0;
    for (int y = Y1; y < Y2; ++y)
      for (int x = X1; x < X2; ++x) n += c->Pixels(x, y) == Colour;
    return n;
  }
  double EditValue(const char* Name) { return StrToFloat(FrmAna->Control<TEdit>(Name)->Text()); }
  // The amplitude behind a number selector set to Harmonic.
  double Selected(const char* Spin, const char* Edit, int Harmonic) {
    FrmAna->Control<TSpinEdit>(Spin)->SetValue(Harmonic);
    return EditValue(Edit);
  }
};

TEST_F(Harmonics, ATwoToneReplyDrawsBarsOnItsPhasesCharts) {
  // Phase 2: voltage 16 (fundamental) + 8 (third), current 12 (fundamental) + 6 (fifth).
  Receive(2, Reply(Tones({{1, 16}, {3, 8}}), Tones({{1, 12}, {5, 6}})));
  // The fundamental edits and the selectors show the amplitudes.
  EXPECT_NEAR(EditValue("EditH11"), 16, 0.3);
  EXPECT_NEAR(EditValue("EditH12"), 12, 0.3);
  EXPECT_NEAR(Selected("SpinEdit3", "EditH11", 3), 8, 0.3);
  EXPECT_NEAR(Selected("SpinEdit3", "EditH11", 2), 0, 0.3);
  EXPECT_NEAR(Selected("SpinEdit4", "EditH12", 5), 6, 0.3);
  EXPECT_NEAR(Selected("SpinEdit4", "EditH12", 3), 0, 0.3);
  EXPECT_EQ(FrmAna->Control<TEdit>("EditH12")->Text(), (*FrmAna->HarmonicList(2, true))[2]);

  // Bar c of harmonic c + 1 spans x = 7c + 5 .. 7c + 10 and stands a x A_1 / 4 tall on the
  // bottom edge: voltage 64 and 32 pixels, current 36 and 18 pixels.
  struct Case {
    const char* Image;
    int Bar;
    int Height; // 0: no bar (at most a stub)
  } cases[] = {
      {"Image6", 0, 64}, {"Image6", 1, 0}, {"Image6", 2, 32}, {"Image6", 4, 0},
      {"Image7", 0, 36}, {"Image7", 2, 0}, {"Image7", 4, 18}, {"Image7", 30, 0},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(std::string(k.Image) + " bar " + std::to_string(k.Bar));
    const int h = ChartHeight(k.Image), x = 7 * k.Bar + 7;
    TCanvas* c = Chart(k.Image);
    if (k.Height == 0) {
      // Rounding noise may leave a stub of a pixel or two, never a bar.
      EXPECT_EQ(Count(k.Image, clYellow, x - 1, h - 8, x + 2, h - 3), 0);
      continue;
    }
    // Rounded samples move the amplitudes a little: allow two pixels at the top.
    EXPECT_EQ(c->Pixels(x, h - 1), clYellow);
    EXPECT_EQ(c->Pixels(x, h - k.Height + 3), clYellow);
    EXPECT_EQ(c->Pixels(x, h - k.Height - 4), clBlack);
    // Between bars the chart stays black.
    EXPECT_EQ(c->Pixels(7 * k.Bar + 11, h - 1), clBlack);
  }
  // Captions in red, corner labels in lime for phase 2.
  for (const char* name : {"Image6", "Image7"}) {
    SCOPED_TRACE(name);
    EXPECT_GT(Count(name, clRed, 20, 8, 200, 26), 20);
    EXPECT_GT(Count(name, clLime, 206, 0, 256, 18), 2);
  }
  // The other phases' charts and lists are not touched.
  for (const char* name : {"Image4", "Image5", "Image8", "Image9"})
    EXPECT_EQ(Count(name, clYellow, 0, 0, 256, 100), 0) << name;
  EXPECT_EQ(FrmAna->HarmonicList(1, false), nullptr);
  EXPECT_EQ(FrmAna->HarmonicList(3, true), nullptr);
}

TEST_F(Harmonics, EachPhaseHasItsOwnChartsAndASecondReplyReplacesThem) {
  Receive(1, Reply(Tones({{1, 20}}), Tones({{1, 10}, {2, 5}})));
  Receive(3, Reply(Tones({{1, 14}}), Tones({{1, 8}})));
  EXPECT_NEAR(EditValue("EditH22"), 20, 0.3);
  EXPECT_NEAR(EditValue("EditH2"), 10, 0.3);
  EXPECT_NEAR(EditValue("EditH31"), 14, 0.3);
  EXPECT_NEAR(EditValue("EditH32"), 8, 0.3);
  // Phase 1 has no corner label; phase 3 has one.
  EXPECT_EQ(Count("Image4", clLime, 206, 0, 256, 18), 0);
  EXPECT_GT(Count("Image8", clLime, 206, 0, 256, 18), 2);
  // Fundamental bars: 20 x 20 / 4 = 100 fills the voltage chart; 8 x 8 / 4 = 16.
  EXPECT_EQ(Chart("Image4")->Pixels(7, 2), clYellow);
  EXPECT_EQ(Chart("Image9")->Pixels(7, ChartHeight("Image9") - 14), clYellow);
  EXPECT_EQ(Chart("Image9")->Pixels(7, ChartHeight("Image9") - 20), clBlack);

  // A flat reply for phase 1 empties its charts, its edits read 0; phase 3 keeps its own.
  Receive(1, std::vector<int>(128, 0));
  EXPECT_EQ(Count("Image4", clYellow, 0, 30, 256, 100), 0);
  EXPECT_EQ(Count("Image5", clYellow, 0, 30, 256, 100), 0);
  EXPECT_EQ(EditValue("EditH22"), 0);
  EXPECT_EQ(Selected("SpinEdit1", "EditH2", 2), 0);
  EXPECT_NEAR(EditValue("EditH31"), 14, 0.3);
  EXPECT_GT(Count("Image9", clYellow, 0, 30, 256, 100), 0);
}

TEST_F(Harmonics, TheHiddenButtonsRunThePhasesAnalysis) {
  Receive(2, Reply(Tones({{1, 16}}), Tones({{1, 12}})));
  for (const char* name : {"Button2", "Button3", "Button4"})
    EXPECT_FALSE(FrmAna->Control<TButton>(name)->Visible()) << name;
  // Button4 analyses phase 3 on the waveforms the last reply left.
  FrmAna->Control<TButton>("Button4")->Click();
  EXPECT_EQ(FrmAna->Control<TEdit>("EditH31")->Text(), FrmAna->Control<TEdit>("EditH11")->Text());
  EXPECT_EQ(Chart("Image8")->Pixels(7, ChartHeight("Image8") - 60), clYellow);
}

TEST_F(Harmonics, TheTabWithAllThreePhasesMatchesItsGoldenPicture) {
  Receive(1, Reply(Tones({{1, 16}, {3, 8}}), Tones({{1, 12}, {5, 6}})));
  Receive(2, Reply(Tones({{1, 14}, {2, 5}}), Tones({{1, 10}, {7, 4}})));
  Receive(3, Reply(Tones({{1, 18}, {5, 6}}), Tones({{1, 9}, {3, 5}})));
  FrmAna->Control<TSpinEdit>("SpinEdit3")->SetValue(2);
  auto* tab = FrmAna->Control<TsuiTabSheet>("suiTabSheet4");
  tab->SetTabVisible(true);
  FrmAna->SetOnShow(TNotifyEvent()); // the picture without the login dialog
  FrmAna->Show();
  FrmAna->suiPageControl1->SetActivePage(tab);
  Pump();
  LeaveResourceDir();
  ExpectWindowMatchesGolden(FrmAna->Handle(), "harmonics_tab.png", 0.002);
  FrmAna->Hide();
  Pump();
}
