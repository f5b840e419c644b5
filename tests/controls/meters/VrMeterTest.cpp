// The needle meter: colour bands and needle steps read from the pixels of a shown meter, the
// labels that are drawn and those that are not, the range rules of its setters and when it
// fires OnChange.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

#include "MetersTestSupport.h"
#include "controls/meters/VrMeter.h"
#include "platform/forms/Forms.h"
#include "platform/gdi/Graphics.h"
#include "platform/rtl/SysUtils.h"

namespace {

// The geometry the meter's paint follows (pivot below the control, angles clockwise from up).
struct TDial {
  int Left, Top; // the meter's position on the form
  int PivotX, PivotY, R;
  Extended Start, Step;
  TDial(TVrMeter* M)
      : Left(M->Left()), Top(M->Top()), PivotX(M->Width() / 2), PivotY(M->Height() + M->Spacing()),
        R(M->Height() - 10), Start(M->Angle() + 270),
        Step(Extended(180 - 2 * M->Angle()) / M->Scale()->Ticks()) {}
  // Form coordinates of the point at step H (fractional steps allowed) and radii Rx, Ry.
  TPoint At(Extended H, int Rx, int Ry) const {
    const Extended a = (Start + H * Step) * 3.14159265358979323846264338327950288L / 180.0L;
    return TPoint(Left + PivotX + int(std::trunc(std::sin(a) * Rx)),
                  Top + PivotY - int(std::trunc(std::cos(a) * Ry)));
  }
};

// Whether colour C lies within one pixel of P.
bool Near(const TShot& S, TPoint P, COLORREF C) {
  return S.Count(TRect(P.X - 1, P.Y - 1, P.X + 2, P.Y + 2), C) > 0;
}

class VrMeterTest : public MetersTest {
protected:
  // A meter as the main form shows it: 240 x 100, black, on a grey form.
  TVrMeter* MainFormMeter(TForm*& F) {
    F = MakePlainForm(260, 120, clGray);
    auto* m = Add<TVrMeter>(F, "Meter", Bounds(10, 10, 240, 100));
    m->SetCaption("");
    return m;
  }
  // The centre-zero meter of cos phi: -50 .. 50, Angle 30, 50 ticks, bands 49 and 11 percent,
  // two labels.
  TVrMeter* CentreZeroMeter(TForm*& F) {
    F = MakePlainForm(220, 120, clGray);
    auto* m = Add<TVrMeter>(F, "CosPhi", Bounds(10, 10, 200, 100));
    m->SetCaption("");
    m->SetMinValue(-50);
    m->SetMaxValue(50);
    m->SetAngle(30);
    m->Scale()->SetTicks(50);
    m->Scale()->SetPercent1(49);
    m->Scale()->SetPercent2(11);
    m->SetLabels(2);
    return m;
  }
};

TEST_F(VrMeterTest, TicksFallIntoThreeColourBands) {
  struct Case {
    const char* Name;
    bool CentreZero;
    int Green, Yellow, Red;
  };
  const Case cases[] = {{"main form: 61 ticks, 60 and 25 percent", false, 36, 15, 10},
                        {"centre zero: 50 ticks, 49 and 11 percent", true, 24, 5, 21}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    TForm* f = nullptr;
    TVrMeter* m = c.CentreZero ? CentreZeroMeter(f) : MainFormMeter(f);
    m->SetLabels(0);
    m->SetPosition(m->MaxValue()); // the needle one step past the last tick
    const TShot shot = Snap(f);
    const TDial dial(m);
    const int inner = dial.R - m->Scale()->HeightMin();
    // Each tick starts exactly on the inner radius (a line's first pixel is always drawn).
    std::string bands;
    for (int h = 0; h < m->Scale()->Ticks(); ++h) {
      const COLORREF p = shot.At(dial.At(h, inner, inner).X, dial.At(h, inner, inner).Y);
      bands += p == ColorToRGB(clGreen)    ? 'g'
               : p == ColorToRGB(clYellow) ? 'y'
               : p == ColorToRGB(clRed)    ? 'r'
                                           : '?';
    }
    EXPECT_EQ(bands, std::string(size_t(c.Green), 'g') + std::string(size_t(c.Yellow), 'y') +
                         std::string(size_t(c.Red), 'r'));
    Owned.pop_back();
    delete f;
  }
}

TEST_F(VrMeterTest, EveryEnlargeThTickIsLongStartingWithTheFirst) {
  TForm* f = nullptr;
  TVrMeter* m = MainFormMeter(f);
  m->SetLabels(0);
  m->SetNeedleColor(clBlack);
  const TShot shot = Snap(f);
  const TDial dial(m);
  // Long ticks reach HeightMax - HeightMin = 3 pixels beyond the radius.
  std::string lengths;
  for (int h = 0; h < 12; ++h)
    lengths += Near(shot, dial.At(h, dial.R + 2, dial.R + 2), ColorToRGB(clGreen)) ? 'L' : 's';
  EXPECT_EQ(lengths, "LssssLssssLs");
}

TEST_F(VrMeterTest, AnAngleOfNinetyFoldsTheArcAndAboveItReversesIt) {
  TForm* f = nullptr;
  TVrMeter* m = MainFormMeter(f);
  m->SetLabels(0);
  m->SetNeedleColor(clBlack);
  // Looked at beyond the needle's reach (R = 90), where the long first and last ticks lie.
  const int pivotX = 10 + 120, beyond = 90 + 1;
  m->SetAngle(90); // every tick at the top; the last one, red, drawn over the others
  TShot shot = Snap(f);
  EXPECT_EQ(shot.At(pivotX, 10 + 120 - beyond), ColorToRGB(clRed));
  EXPECT_EQ(shot.Count(TRect(0, 0, 260, 120), ColorToRGB(clGreen)), 0);
  EXPECT_EQ(shot.Count(TRect(0, 0, 260, 120), ColorToRGB(clYellow)), 0);

  m->SetAngle(120); // from 30 degrees right of the top to 30 degrees left of it
  shot = Snap(f);
  const TDial dial(m);
  const TPoint first = dial.At(0, beyond, beyond), last = dial.At(60, beyond, beyond);
  EXPECT_GT(first.X, pivotX);
  EXPECT_LT(last.X, pivotX);
  EXPECT_EQ(shot.At(first.X, first.Y), ColorToRGB(clGreen));
  EXPECT_EQ(shot.At(last.X, last.Y), ColorToRGB(clRed));
}

TEST_F(VrMeterTest, NeedleMovesInWholeStepsOfTheScale) {
  struct Case {
    const char* Name;
    bool CentreZero;
    int Position, Step;
  };
  const Case cases[] = {
      {"50 points at tick 30", false, 50, 30},
      {"99 points at the last tick", false, 99, 60},
      {"100 points one step beyond it", false, 100, 61},
      {"the minimum points at the start", false, 0, 0},
      {"centre zero: 2 gives step 26", true, 2, 26},
      {"centre zero: -50 gives step 0", true, -50, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    TForm* f = nullptr;
    TVrMeter* m = c.CentreZero ? CentreZeroMeter(f) : MainFormMeter(f);
    m->SetLabels(0);
    m->Scale()->SetVisible(false);
    m->SetNeedleColor(clLime);
    m->SetPosition(c.Position);
    EXPECT_EQ(m->NeedleStep(), c.Step);
    const TShot shot = Snap(f);
    const TDial dial(m);
    const int r = dial.R - 4; // beside the tip, where steps lie 2 pixels or more apart
    EXPECT_TRUE(Near(shot, dial.At(c.Step, r, r), ColorToRGB(clLime)));
    EXPECT_FALSE(Near(shot, dial.At(c.Step - 3, r, r), ColorToRGB(clLime)));
    EXPECT_FALSE(Near(shot, dial.At(c.Step + 3, r, r), ColorToRGB(clLime)));
    Owned.pop_back();
    delete f;
  }
}

// Pixels of the font's colour around where the label of tick H is centred.
int LabelPixels(const TShot& S, TVrMeter* M, int H) {
  const TDial dial(M);
  const int reach = M->Scale()->HeightMax() + dial.R - M->Scale()->HeightMin();
  const TPoint c = dial.At(H, reach + M->LabelOffsetX(), reach + M->LabelOffsetY());
  int n = 0;
  for (int y = c.Y - 6; y <= c.Y + 6; ++y)
    for (int x = c.X - 9; x <= c.X + 9; ++x) {
      const COLORREF p = S.At(x, y);
      // Text pixels: anything but the black face (the bevel lies farther out at the edges).
      n += p != ColorToRGB(clBlack) && p != COLORREF(clNone) && x < M->Left() + M->Width() - 5 &&
           x >= M->Left() + 5;
    }
  return n;
}

TEST_F(VrMeterTest, LabelsStandOnEveryQthTickBelowTheTickCount) {
  TForm* f = nullptr;
  TVrMeter* m = CentreZeroMeter(f);
  m->Scale()->SetVisible(false); // labels are drawn without the ticks
  m->SetNeedleColor(clBlack);
  const TShot shot = Snap(f);
  // q = 50 div 2 = 25: "-50" on tick 0 and "0" on tick 25; tick 50 is not drawn.
  EXPECT_GT(LabelPixels(shot, m, 0), 0);
  EXPECT_GT(LabelPixels(shot, m, 25), 0);
  EXPECT_EQ(LabelPixels(shot, m, 50), 0);
}

// Pixels around the label of tick H that differ from Text drawn alone, in the meter's font on
// its black face, centred where that label is centred: 0 when the label shows Text.
int LabelMismatches(const TShot& S, TVrMeter* M, int H, const char* Text) {
  const TDial dial(M);
  const int reach = M->Scale()->HeightMax() + dial.R - M->Scale()->HeightMin();
  const TPoint c = dial.At(H, reach + M->LabelOffsetX(), reach + M->LabelOffsetY());
  TBitmap ref;
  ref.SetSize(M->Left() + M->Width(), M->Top() + M->Height());
  TCanvas* rc = ref.Canvas();
  rc->Brush()->SetColor(clBlack);
  rc->FillRect(TRect(0, 0, ref.Width(), ref.Height()));
  rc->Font()->Assign(M->Font());
  rc->Brush()->SetStyle(bsClear);
  const TSize size = rc->TextExtent(Text);
  rc->TextOut(c.X - size.cx / 2, c.Y - size.cy / 2, Text);
  int n = 0;
  for (int y = c.Y - size.cy / 2 - 2; y < c.Y + size.cy / 2 + 3; ++y)
    for (int x = c.X - size.cx / 2 - 4; x < c.X + size.cx / 2 + 5; ++x)
      n += S.At(x, y) != ColorToRGB(rc->Pixels(x, y));
  return n;
}

TEST_F(VrMeterTest, LabelsShowTheNearestValueWithTiesToEven) {
  struct Label {
    int Tick;
    const char* Text;
  };
  struct Case {
    const char* Name;
    int Ticks, Labels, Min, Max;
    std::vector<Label> Want;
  };
  const Case cases[] = {
      {"eight labels: 12.5 gives 12 and 37.5 gives 38", 61, 8, 0, 100, {{7, "12"}, {21, "38"}}},
      {"centre zero, two labels", 50, 2, -50, 50, {{0, "-50"}, {25, "0"}}},
      {"a label on every tick passes the maximum", 15, 10, 0, 100, {{10, "100"}, {14, "140"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    // Large, so that labels on neighbouring ticks stand apart.
    TForm* f = MakePlainForm(620, 330, clGray);
    auto* m = Add<TVrMeter>(f, "Meter", Bounds(10, 10, 600, 300));
    m->SetCaption("");
    m->SetMinValue(c.Min);
    m->SetMaxValue(c.Max);
    m->Scale()->SetTicks(c.Ticks);
    m->Scale()->SetVisible(false);
    m->SetNeedleColor(clBlack);
    m->SetLabels(c.Labels);
    const TShot shot = Snap(f);
    for (const Label& l : c.Want) EXPECT_EQ(LabelMismatches(shot, m, l.Tick, l.Text), 0) << l.Text;
    // A wrong text is told apart.
    EXPECT_GT(LabelMismatches(shot, m, c.Want[0].Tick, "77"), 0);
    Owned.pop_back();
    delete f;
  }
}

TEST_F(VrMeterTest, MoreLabelsThanTicksDrawOnlyTheFirst) {
  TForm* f = nullptr;
  TVrMeter* m = MainFormMeter(f);
  m->Scale()->SetTicks(5);
  m->Scale()->SetVisible(false);
  m->SetNeedleColor(clBlack);
  m->SetLabels(10);
  const TShot shot = Snap(f);
  EXPECT_GT(LabelPixels(shot, m, 0), 0);
  for (int h = 1; h < 5; ++h) EXPECT_EQ(LabelPixels(shot, m, h), 0) << h;
}

TEST_F(VrMeterTest, ScalesWithoutStepsDrawNoTicksAndLeaveTheNeedleAtTheStart) {
  struct Case {
    const char* Name;
    int Ticks, Min, Max;
  };
  const Case cases[] = {{"no ticks", 0, 0, 100}, {"equal bounds", 61, 40, 40}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    TForm* f = nullptr;
    TVrMeter* m = MainFormMeter(f);
    m->SetMaxValue(c.Max);
    m->SetMinValue(c.Min);
    m->Scale()->SetTicks(c.Ticks);
    m->SetPosition(c.Max);
    m->SetNeedleColor(clLime);
    EXPECT_EQ(m->NeedleStep(), 0);
    const TShot shot = Snap(f);
    // The needle at the start of the arc: Angle - 90 degrees.
    const int pivotX = 10 + 120, pivotY = 10 + 120, r = 90 - 4;
    const Extended a = (40 + 270) * 3.14159265358979323846264338327950288L / 180.0L;
    const TPoint tip(pivotX + int(std::trunc(std::sin(a) * r)),
                     pivotY - int(std::trunc(std::cos(a) * r)));
    EXPECT_TRUE(Near(shot, tip, ColorToRGB(clLime)));
    if (c.Ticks == 0) {
      for (COLORREF band : {ColorToRGB(clGreen), ColorToRGB(clYellow), ColorToRGB(clRed)})
        EXPECT_EQ(shot.Count(TRect(0, 0, 260, 120), band), 0);
    }
    Owned.pop_back();
    delete f;
  }
}

TEST_F(VrMeterTest, BoundsOutOfOrderAreRefusedAndLeaveTheMeterAsItWas) {
  TVrMeter m(nullptr);
  m.SetPosition(30);
  try {
    m.SetMinValue(101);
    FAIL() << "no exception";
  } catch (const EVrException& e) {
    EXPECT_EQ(e.Message(), "Value out of range.");
  }
  EXPECT_THROW(m.SetMaxValue(-1), EVrException);
  EXPECT_EQ(m.MinValue(), 0);
  EXPECT_EQ(m.MaxValue(), 100);
  EXPECT_EQ(m.Position(), 30);
  // Equal bounds are accepted; Position follows a bound that passes it.
  m.SetMinValue(100);
  EXPECT_EQ(m.Position(), 100);
  m.SetMinValue(-10);
  m.SetMaxValue(-5);
  EXPECT_EQ(m.Position(), -5);
}

struct TChangeLog : TObject {
  int Changes = 0;
  int Seen = 0;
  void Changed(TObject* Sender) {
    ++Changes;
    Seen = static_cast<TVrMeter*>(Sender)->Position();
  }
};

TEST_F(VrMeterTest, OnChangeFiresOnlyForARealChangeOfPosition) {
  TVrMeter m(nullptr);
  TChangeLog log;
  m.SetOnChange(MakeEvent<&TChangeLog::Changed>(&log));
  struct Step {
    const char* Name;
    std::function<void()> Do;
    int Changes, Position;
  };
  const Step steps[] = {
      {"a new position", [&] { m.SetPosition(40); }, 1, 40},
      {"the same position", [&] { m.SetPosition(40); }, 1, 40},
      {"above the maximum: clamped", [&] { m.SetPosition(250); }, 2, 100},
      {"clamped to where it is", [&] { m.SetPosition(101); }, 2, 100},
      {"a lower maximum moves it silently", [&] { m.SetMaxValue(80); }, 2, 80},
      {"back inside", [&] { m.SetPosition(50); }, 3, 50},
      {"a higher minimum moves it silently", [&] { m.SetMinValue(60); }, 3, 60},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.Name);
    s.Do();
    EXPECT_EQ(log.Changes, s.Changes);
    EXPECT_EQ(m.Position(), s.Position);
  }
  EXPECT_EQ(log.Seen, 50); // the handler saw the new value
}

TEST_F(VrMeterTest, BandSharesNeverPassAHundredPercent) {
  TVrMeter m(nullptr);
  TVrMeterScale* s = m.Scale();
  s->SetPercent1(90); // cut to 100 - 25
  EXPECT_EQ(s->Percent1(), 75);
  s->SetPercent2(30); // would pass 100: ignored
  EXPECT_EQ(s->Percent2(), 25);
  s->SetPercent2(20);
  EXPECT_EQ(s->Percent2(), 20);
  s->SetPercent1(80);
  EXPECT_EQ(s->Percent1(), 80);
}

} // namespace

TEST_F(VrMeterTest, LabelsLieWholeInsideTheBevelAndApart) {
  // A label centred on its arc point may stand partly outside a narrow meter: "-40" lost its
  // minus and "40" touched the frame. Each is moved inwards just enough.
  struct Case {
    const char* Name;
    int Width, Min, Max, Angle, Ticks, Labels;
    bool Apart; // ten labels crowd the ends of a 240 pixel arc: "100" moved in meets "90"
  };
  const Case cases[] = {
      {"the main form's current meter", 240, 0, 100, 40, 61, 10, false},
      {"centre zero", 200, -50, 50, 30, 50, 2, true},
      {"the narrow cos phi meter", 88, -100, 100, 60, 61, 2, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    TForm* f = MakePlainForm(c.Width + 20, 120, clGray);
    auto* m = Add<TVrMeter>(f, "M", Bounds(10, 10, c.Width, 100));
    m->SetMinValue(c.Min);
    m->SetMaxValue(c.Max);
    m->SetAngle(c.Angle);
    m->Scale()->SetTicks(c.Ticks);
    m->SetLabels(c.Labels);
    TRect inner(0, 0, c.Width, 100);
    m->Bevel()->AdjustRect(inner);
    const auto labels = m->LabelLayout();
    ASSERT_FALSE(labels.empty());
    for (size_t i = 0; i < labels.size(); ++i) {
      const TRect& r = labels[i].Bounds;
      SCOPED_TRACE(labels[i].Text.c_str());
      EXPECT_GT(r.Left, inner.Left);
      EXPECT_LT(r.Right, inner.Right);
      EXPECT_GT(r.Top, inner.Top);
      if (c.Apart && i > 0) {
        EXPECT_LE(labels[i - 1].Bounds.Right, r.Left) << "labels overlap";
      }
    }
    EXPECT_EQ(labels.front().Text, IntToStr(c.Min));
  }
}
