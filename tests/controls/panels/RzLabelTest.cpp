// Labels: angle and rotation rules, auto size with frames and shadows, the text styles, turned and
// arc text as pixels with a fixed-pitch font, the ellipsis, blinking on the shared timer, the
// fly-by colour; the URL label opening through a recording shell opener.

#include <gtest/gtest.h>

#include "FormsTestSupport.h"
#include "controls/panels/RzBorder.h"
#include "controls/panels/RzLabel.h"
#include "platform/gdi/Graphics.h"
#include "tests/support/ShellFakes.h"

namespace {

class LabelTest : public FormsTest {
protected:
  TForm* F = nullptr;
  void SetUp() override {
    FormsTest::SetUp();
    RegisterPanelsClasses();
    F = MakeForm(10, 10, 240, 160);
    F->SetColor(clWhite);
  }
  TRzLabel* MakeLabel(const char* Caption, TRect R) {
    auto* l = Add<TRzLabel>(F, "L", R);
    l->Font()->SetName("DejaVu Sans Mono");
    l->Font()->SetSize(10);
    l->Font()->SetColor(clBlack);
    l->SetCaption(Caption);
    return l;
  }
  void Tick(int Ms) {
    Clock.Advance(UInt64(Ms));
    Pump();
  }
  // The box around every pixel of the given colour inside R (form client coordinates); with
  // Dark, around every pixel darker than mid grey (turned text is smoothed).
  TRect InkBox(TRect R, TColor C, bool Dark = false) {
    int w = 0, h = 0;
    const std::vector<uint32_t> px = WindowPixels(F->Handle(), &w, &h);
    const COLORREF v = ColorToRGB(C);
    const uint32_t want =
        (uint32_t(GetRValue(v)) << 16) | (uint32_t(GetGValue(v)) << 8) | GetBValue(v);
    TRect box(INT32_MAX, INT32_MAX, INT32_MIN, INT32_MIN);
    for (int y = R.Top; y < R.Bottom; ++y)
      for (int x = R.Left; x < R.Right; ++x) {
        const uint32_t p = px[size_t(y) * size_t(w) + size_t(x)] & 0xFFFFFF;
        const bool dark =
            ((p >> 16) & 0xFF) < 0x80 && ((p >> 8) & 0xFF) < 0x80 && (p & 0xFF) < 0x80;
        if (Dark ? dark : p == want) {
          box.Left = std::min(box.Left, x);
          box.Top = std::min(box.Top, y);
          box.Right = std::max(box.Right, x + 1);
          box.Bottom = std::max(box.Bottom, y + 1);
        }
      }
    return box;
  }
};

TEST_F(LabelTest, AnglesAreNormalisedAndSwitchTheRotation) {
  struct Case {
    int Written, Stored;
  };
  // A true modulo: -400 lands on 320 (not -40).
  const Case cases[] = {{-30, 330}, {400, 40}, {360, 0}, {-400, 320}, {720, 0}, {-360, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Written);
    TRzLabel l(nullptr);
    l.SetAngle(c.Written);
    EXPECT_EQ(l.Angle(), c.Stored);
    EXPECT_EQ(NormalizeAngle(c.Written), c.Stored);
  }
  TRzLabel l(nullptr);
  l.SetAngle(45);
  EXPECT_EQ(l.Rotation(), roFlat);
  l.SetCenterPoint(cpLowerLeft);
  l.SetRotation(roCurve);
  l.SetRotation(roFlat);
  EXPECT_EQ(l.Angle(), 0);
  EXPECT_EQ(l.CenterPoint(), cpCenter);
  l.SetCondenseCaption(ccAtEnd);
  EXPECT_FALSE(l.AutoSize());
}

TEST_F(LabelTest, AutoSizeGrowsByFrameAndShadow) {
  TRzLabel* l = MakeLabel("Test", Bounds(10, 10, 10, 10));
  l->SetAutoSize(true);
  const int w0 = l->Width(), h0 = l->Height();
  ASSERT_GT(w0, 10);
  l->SetTextStyle(tsShadow);
  l->SetCaption("Test2");
  l->SetCaption("Test");
  EXPECT_EQ(l->Width(), w0 + 2);
  EXPECT_EQ(l->Height(), h0 + 2);
  l->SetTextStyle(tsNormal);
  l->SetBorderOuter(fsFlatBold);
  l->SetCaption("Test2");
  l->SetCaption("Test");
  EXPECT_EQ(l->Width(), w0 + 4);
  EXPECT_EQ(l->Height(), h0 + 4);
  // A right-aligned label keeps its right edge.
  const int right = l->Left() + l->Width();
  l->SetAlignment(taRightJustify);
  l->SetBorderOuter(fsNone);
  l->SetCaption("Test");
  l->SetCaption("Testing");
  EXPECT_EQ(l->Left() + l->Width(), right);
}

TEST_F(LabelTest, ShadowCopyIsOffsetByTheDepth) {
  TRzLabel* l = MakeLabel("H", Bounds(10, 10, 60, 30));
  l->SetAutoSize(false);
  l->SetBounds(10, 10, 60, 30);
  l->SetColor(clWhite);
  l->SetTextStyle(tsShadow);
  l->SetShadowColor(clRed);
  F->Show();
  Pump();
  const TRect text = InkBox(Bounds(10, 10, 60, 30), clBlack);
  const TRect shadow = InkBox(Bounds(10, 10, 60, 30), clRed);
  ASSERT_LT(text.Left, text.Right);
  // The shadow shows two pixels right and below the text's own ink.
  EXPECT_EQ(shadow.Right, text.Right + 2);
  EXPECT_EQ(shadow.Bottom, text.Bottom + 2);
}

TEST_F(LabelTest, TurnedAndArcTextAsPixels) {
  TRzLabel* l = MakeLabel("MMMMMM", Bounds(10, 10, 120, 120));
  l->SetAutoSize(false);
  l->SetBounds(10, 10, 120, 120);
  l->SetColor(clWhite);
  F->Show();
  Pump();
  const TRect flat = InkBox(Bounds(10, 10, 120, 120), clBlack);
  ASSERT_LT(flat.Left, flat.Right);
  EXPECT_GT(flat.Width(), flat.Height());
  // 90 degrees: the same text standing up, centred on the label.
  l->SetAlignment(taCenter);
  l->SetAngle(90);
  Pump();
  const TRect up = InkBox(Bounds(10, 10, 120, 120), clBlack);
  EXPECT_GT(up.Height(), up.Width());
  EXPECT_NEAR(up.Height(), flat.Width(), 3);
  EXPECT_NEAR((up.Top + up.Bottom) / 2, 10 + 60, 4);
  // On an arc round the centre: the characters spread over a wide and tall region above it.
  l->SetRotation(roCurve);
  l->SetAngle(60);
  l->SetCenterPoint(cpCenter);
  Pump();
  const TRect arc = InkBox(Bounds(10, 10, 120, 120), clBlack, true);
  ASSERT_LT(arc.Left, arc.Right);
  // Starting at 60 degrees left of the top on a radius of 60 less the text height, six
  // characters walk clockwise towards the top: the first low at the left, the last high.
  EXPECT_GT(arc.Width(), 30);
  EXPECT_GT(arc.Height(), 25);
  EXPECT_LT(arc.Left, 10 + 30);
  EXPECT_LT(arc.Top, 10 + 20);
  EXPECT_LT(arc.Bottom, 10 + 60);
}

TEST_F(LabelTest, CondensedCaptionShowsAnEllipsis) {
  TRzLabel* l = MakeLabel("A rather long caption here", Bounds(10, 10, 60, 20));
  l->SetColor(clWhite);
  l->SetCondenseCaption(ccAtEnd);
  l->SetBounds(10, 10, 60, 20);
  F->Show();
  Pump();
  // The text stays inside the label; the ellipsis dots end it.
  const TRect ink = InkBox(Bounds(0, 0, 240, 40), clBlack);
  EXPECT_LE(ink.Right, 70);
}

TEST_F(LabelTest, LabelsBlinkTogetherOnTheSharedTimer) {
  TRzLabel* a = MakeLabel("A", Bounds(10, 10, 30, 20));
  auto* b = Add<TRzLabel>(F, "B", Bounds(50, 10, 30, 20));
  b->SetCaption("B");
  a->SetBlinkColor(clRed);
  b->SetBlinkColor(clBlue);
  a->SetBlinking(true);
  b->SetBlinking(true);
  F->Show();
  Pump();
  const TColor aNormal = a->CurrentTextColor();
  Tick(500);
  EXPECT_EQ(a->CurrentTextColor(), clRed);
  EXPECT_EQ(b->CurrentTextColor(), clBlue);
  Tick(500);
  EXPECT_EQ(a->CurrentTextColor(), aNormal);
  Tick(500);
  EXPECT_EQ(a->CurrentTextColor(), clRed);
  a->SetBlinking(false);
  EXPECT_EQ(a->CurrentTextColor(), aNormal);
  EXPECT_EQ(b->CurrentTextColor(), clBlue);
}

TEST_F(LabelTest, FlyByColourBetweenEnterAndLeave) {
  TRzLabel* l = MakeLabel("Fly", Bounds(10, 10, 40, 20));
  l->SetFlyByEnabled(true);
  l->SetFlyByColor(clRed);
  Rec.Hook(l);
  F->Show();
  Pump();
  const TPoint in = At(l, 5, 5), out = At(l, 100, 100);
  InjectMouse(in.X, in.Y);
  Pump();
  EXPECT_EQ(l->Font()->Color(), clRed);
  InjectMouse(out.X, out.Y);
  Pump();
  EXPECT_EQ(l->Font()->Color(), clBlack);
  EXPECT_EQ(Rec.Log, (Lines{"L:MouseEnter", "L:MouseLeave"}));
  // Switching it off while inside restores the saved colour.
  InjectMouse(in.X, in.Y);
  Pump();
  l->SetFlyByEnabled(false);
  EXPECT_EQ(l->Font()->Color(), clBlack);
}

class URLLabelTest : public LabelTest {
protected:
  std::vector<TShellOpenRequest> Opened;
  std::unique_ptr<TShellOpener> Saved;
  void UseOpener(int Result) {
    std::unique_ptr<TShellOpener> old =
        SetShellOpener(std::make_unique<TRecordingShellOpener>(&Opened, Result));
    if (!Saved) Saved = std::move(old);
  }
  void TearDown() override {
    SetShellOpener(std::move(Saved));
    LabelTest::TearDown();
  }
};

TEST_F(URLLabelTest, OpensTheUrlOrTheCaptionAndTurnsVisited) {
  UseOpener(42);
  struct Case {
    const char* Url;
    const char* Caption;
    const char* Opened;
  };
  const Case cases[] = {{"http://example.org/a", "Click", "http://example.org/a"},
                        {"", "http://example.org/c", "http://example.org/c"},
                        {"   ", "http://example.org/d", "http://example.org/d"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Opened);
    Opened.clear();
    TRzURLLabel u(nullptr);
    u.SetURL(c.Url);
    u.SetCaption(c.Caption);
    EXPECT_EQ(u.Cursor(), crRzHandPoint);
    EXPECT_FALSE(u.Visited());
    u.Click();
    ASSERT_EQ(Opened.size(), 1u);
    EXPECT_EQ(Opened[0].Target, c.Opened);
    EXPECT_TRUE(Opened[0].IsUrl);
    EXPECT_TRUE(u.Visited());
    EXPECT_EQ(u.Font()->Color(), TColor(0x800080));
  }
}

TEST_F(URLLabelTest, FailedOpenStaysUnvisitedAndUnvisitedColourBlinksTheLink) {
  UseOpener(SE_ERR_NOASSOC);
  TRzURLLabel u(nullptr);
  u.SetURL("http://example.org/page.HtM");
  u.Click();
  EXPECT_FALSE(u.Visited());
  // The main form blinks the link by writing the unvisited colour.
  u.SetUnvisitedColor(clLime);
  EXPECT_EQ(u.Font()->Color(), clLime);
  u.SetUnvisitedColor(clBlack);
  EXPECT_EQ(u.Font()->Color(), clBlack);
  u.SetVisitedColor(clRed);
  u.SetVisited(true);
  u.SetUnvisitedColor(clLime);
  EXPECT_EQ(u.Font()->Color(), clRed);
  // A label without any target opens nothing.
  Opened.clear();
  TRzURLLabel empty(nullptr);
  empty.SetCaption("  ");
  empty.Click();
  EXPECT_TRUE(Opened.empty());
}

} // namespace
