// The LED display: dot metrics, the dot-matrix picture against the font drawn as ASCII art,
// repaint economy, scrolling on the manual clock, stored descriptions, and a form of displays
// rendered headless.

#include <gtest/gtest.h>

#include <limits>

#include "PanelTestSupport.h"
#include "controls/panels/RzBorder.h"
#include "controls/panels/RzGrafx.h"
#include "platform/classes/Filer.h"
#include "platform/forms/ExtCtrls.h"
#include "platform/forms/Forms.h"
#include "platform/forms/Forms_internal.h"
#include "platform/rtl/Clock.h"
#include "platform/user/UserBackend.h"
#include "tests/support/TestSupport.h"

TEST(LEDFont, MetricsForClientHeights) {
  struct Case {
    int Height, Dot, Gap, CellW, CellH;
  };
  const Case cases[] = {
      {8, 1, 0, 6, 7},    {18, 2, 0, 12, 14},  {28, 3, 0, 18, 21},          {36, 4, 0, 24, 28},
      {38, 5, 0, 30, 35}, {76, 10, 1, 66, 76}, {2000, 263, 26, 1734, 1997},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Height);
    const TRzLEDMetrics m = LEDMetricsForHeight(c.Height);
    EXPECT_EQ(m.DotSize, c.Dot);
    EXPECT_EQ(m.DotGap, c.Gap);
    EXPECT_EQ(m.CellWidth(), c.CellW);
    EXPECT_EQ(m.CellHeight(), c.CellH);
    EXPECT_EQ(m.DotSize, std::max(int(c.Height / 7.6), 1));
  }
  EXPECT_EQ(LEDMetricsForHeight(0).DotSize, 1);
  EXPECT_EQ(LEDMetricsForHeight(-5).DotSize, 1);
  EXPECT_EQ(LEDMetricsForHeight(std::numeric_limits<Integer>::max()).DotSize, MaxLEDDotSize);
  // Codes outside 32..126 share the block glyph, but for the Turkish letters.
  for (int code : {0, 0x0D, 31, 127, 0x80, 0xA0, 0xC6, 0xFF})
    EXPECT_EQ(LEDFontColumns(Byte(code)), LEDFontColumns(127)) << code;
  EXPECT_NE(LEDFontColumns('8'), LEDFontColumns(127));
  for (int code : {0xC7, 0xD0, 0xD6, 0xDC, 0xDD, 0xDE, 0xE7, 0xF0, 0xF6, 0xFC, 0xFD, 0xFE})
    EXPECT_NE(LEDFontColumns(Byte(code)), LEDFontColumns(127)) << code;
}

TEST(LEDFont, CaptionsMatchTheGlyphsDrawnAsArt) {
  const TColor on = clLime, off = TColor(0x003300), back = clBlack;
  struct Case {
    const char* Name;
    AnsiString Caption;
    std::string Art;
  };
  // clang-format off
  const Case cases[] = {
      {"8.88", "8.88",
       Rows({"o###ooooooooo###ooo###oo",
             "#ooo#ooooooo#ooo#o#ooo#o",
             "#ooo#ooooooo#ooo#o#ooo#o",
             "o###ooooooooo###ooo###oo",
             "#ooo#ooooooo#ooo#o#ooo#o",
             "#ooo#ooooooo#ooo#o#ooo#o",
             "o###oooo#oooo###ooo###oo"})},
      {"Turkish letter and a digit", "\xDE" "1",
       Rows({"o####ooo#ooo",
             "#oooooo##ooo",
             "o###oooo#ooo",
             "oooo#ooo#ooo",
             "#ooo#ooo#ooo",
             "o###oooo#ooo",
             "oo#oooo###oo"})},
      // The Turkish letters the read-outs show ("Çarşamba", "Salı", "BOŞ", ...), lower case
      // then capital: cedillas hang from the bottom row, dots and breves take the top one.
      {"ç ğ ı ö ş ü", "\xE7\xF0\xFD\xF6\xFE\xFC",
       Rows({"oooooo" "o###oo" "oooooo" "o#o#oo" "oooooo" "o#o#oo",
             "o###oo" "oooooo" "oooooo" "oooooo" "o####o" "oooooo",
             "#ooo#o" "o####o" "o##ooo" "o###oo" "#ooooo" "#ooo#o",
             "#ooooo" "#ooo#o" "oo#ooo" "#ooo#o" "o###oo" "#ooo#o",
             "#ooo#o" "o####o" "oo#ooo" "#ooo#o" "oooo#o" "#ooo#o",
             "o###oo" "oooo#o" "oo#ooo" "#ooo#o" "####oo" "#ooo#o",
             "oo#ooo" "o###oo" "o###oo" "o###oo" "oo#ooo" "o####o"})},
      {"Ç Ğ İ Ö Ş Ü", "\xC7\xD0\xDD\xD6\xDE\xDC",
       Rows({"o###oo" "#ooo#o" "oo#ooo" "#ooo#o" "o####o" "#ooo#o",
             "#ooo#o" "o###oo" "oooooo" "o###oo" "#ooooo" "oooooo",
             "#ooooo" "#ooooo" "#####o" "#ooo#o" "o###oo" "#ooo#o",
             "#ooooo" "#o###o" "oo#ooo" "#ooo#o" "oooo#o" "#ooo#o",
             "#ooo#o" "#ooo#o" "oo#ooo" "#ooo#o" "#ooo#o" "#ooo#o",
             "o###oo" "#ooo#o" "oo#ooo" "#ooo#o" "o###oo" "#ooo#o",
             "oo#ooo" "o###oo" "#####o" "o###oo" "oo#ooo" "o###oo"})},
  };
  for (const Case& c : cases) {
    // clang-format on
    SCOPED_TRACE(c.Name);
    // Dots of 3 pixels, no gap: a cell is 18 x 21; the picture is exactly the caption's cells.
    const TRzLEDMetrics m = LEDMetricsForHeight(28);
    const int cells = int(c.Caption.size());
    TTestImage img(18 * cells, 21, clFuchsia);
    PaintLEDText(img.Canvas(), 18 * cells, 21, c.Caption, 0, m, back, on, off);
    std::string art;
    for (int r = 0; r < 7; ++r) {
      for (int col = 0; col < 6 * cells; ++col) {
        // The centre of a dot; its outline is the background colour.
        const COLORREF p = img.Pixel(col * 3 + 1, r * 3 + 1);
        art += p == ColorToRGB(on) ? '#' : p == ColorToRGB(off) ? 'o' : '?';
        EXPECT_EQ(img.Pixel(col * 3, r * 3), ColorToRGB(back));
      }
      art += '\n';
    }
    EXPECT_EQ(art, c.Art);
  }
}

// ---------------------------------------------------------------------------------------------
// The controls on a form

namespace {

class TCountingLED : public TRzLEDDisplay {
public:
  using TRzLEDDisplay::TRzLEDDisplay;
  int Paints = 0;

protected:
  void Paint() override {
    ++Paints;
    TRzLEDDisplay::Paint();
  }
};

class LEDDisplayTest : public ::testing::Test {
protected:
  TManualClockScope Clock;
  std::vector<TForm*> Forms;
  void SetUp() override {
    detail::ResetApplication();
    RegisterPanelsClasses();
  }
  void TearDown() override {
    for (TForm* f : Forms) delete f;
    Pump();
    detail::ResetApplication();
  }
  TForm* MakeForm(int W, int H) {
    auto* f = new TForm(nullptr, 0);
    Forms.push_back(f);
    f->SetBorderStyle(bsNone);
    f->SetBounds(20, 20, W, H);
    return f;
  }
  template <class T> T* Add(TForm* F, TRect R) {
    auto* c = new T(F);
    c->SetParent(F);
    c->SetBounds(R.Left, R.Top, R.Width(), R.Height());
    return c;
  }
  void Pump() { Application->ProcessMessages(); }
  void Tick(int Ms) {
    Clock.Advance(UInt64(Ms));
    Pump();
  }
};

class TCompletions : public TObject {
public:
  int Count = 0;
  void Done(TObject*) { ++Count; }
};

} // namespace

TEST_F(LEDDisplayTest, DefaultsAndFrameChangesRecomputeTheDots) {
  TRzLEDDisplay led(nullptr);
  EXPECT_EQ(led.Width(), 100);
  EXPECT_EQ(led.Height(), 30);
  EXPECT_EQ(led.BorderOuter(), fsStatus);
  EXPECT_EQ(led.ClientRect(), TRect(1, 1, 99, 29));
  EXPECT_EQ(led.Metrics().DotSize, 3);
  EXPECT_EQ(led.ScrollSpan(), 100);
  EXPECT_FALSE(led.ScrollTimer()->Enabled());
  led.SetBorderOuter(fsNone);
  EXPECT_EQ(led.ClientRect().Height(), 30);
  EXPECT_EQ(led.Metrics().DotSize, 3);
  led.SetBorderOuter(fsStatus);
  led.SetBounds(0, 0, 100, 38);
  EXPECT_EQ(led.Metrics().DotSize, 4);
  led.SetBorderOuter(fsNone);
  EXPECT_EQ(led.Metrics().DotSize, 5);
  led.SetBorderSides(TSides());
  led.SetBorderOuter(fsStatus);
  // A huge stored size and a long caption keep the span in range.
  led.SetBounds(0, 0, 1000000, 2000000000);
  led.SetCaption(AnsiString(5000, '8'));
  EXPECT_GT(led.ScrollSpan(), 1000000);
  led.SetScrollType(stLeftToRight);
  led.SetScrolling(true);
  EXPECT_LT(led.TextOffset(), 0);
  led.SetScrolling(false);
  led.SetCaption("");
  led.SetBounds(0, 0, 100, 76);
  EXPECT_EQ(led.Metrics().Pitch(), 11);
  EXPECT_EQ(led.Metrics().CellWidth(), 66);
  EXPECT_EQ(led.Metrics().CellHeight(), 76);
  // A plain border's client area follows the same rule.
  TRzBorder b(nullptr);
  b.SetBorderWidth(2);
  b.SetBorderInner(fsFlat);
  EXPECT_EQ(b.ClientRect(), TRect(5, 5, 45, 45));
}

TEST_F(LEDDisplayTest, UnchangedCaptionDoesNotRepaint) {
  TForm* f = MakeForm(200, 60);
  auto* led = Add<TCountingLED>(f, Bounds(10, 10, 100, 30));
  f->Show();
  Pump();
  led->Paints = 0;
  led->SetCaption("000.00");
  EXPECT_EQ(led->Paints, 1); // painted at once, not on the next idle
  EXPECT_EQ(led->ScrollSpan(), 6 * 18 + 100);
  Pump();
  const int after = led->Paints;
  led->SetCaption("000.00");
  Pump();
  EXPECT_EQ(led->Paints, after);
  led->SetSegOnColor(clRed);
  EXPECT_EQ(led->Paints, after + 1);
  led->SetSegOnColor(clRed);
  EXPECT_EQ(led->Paints, after + 1);
}

TEST_F(LEDDisplayTest, ScrollingWrapsAtTheSpanOnTheClock) {
  TForm* f = MakeForm(200, 60);
  auto* led = Add<TRzLEDDisplay>(f, Bounds(10, 10, 100, 30));
  TCompletions done;
  led->SetOnScrollComplete(MakeEvent<&TCompletions::Done>(&done));
  led->SetCaption("ABC");
  f->Show();
  Pump();
  led->SetScrolling(true);
  EXPECT_TRUE(led->ScrollTimer()->Enabled());
  EXPECT_EQ(led->ScrollSpan(), 154);
  // Right to left: the text enters at the right edge on the dot grid.
  EXPECT_EQ(led->TextOffset(), 3 * (98 / 3));
  for (int i = 1; i <= 51; ++i) Tick(100);
  EXPECT_EQ(led->ScrollPosition(), 153);
  EXPECT_EQ(done.Count, 0);
  Tick(100);
  EXPECT_EQ(led->ScrollPosition(), 0);
  EXPECT_EQ(done.Count, 1);
  Tick(100);
  EXPECT_EQ(led->ScrollPosition(), 3);

  // Left to right starts just left of the client area.
  led->SetScrollType(stLeftToRight);
  EXPECT_EQ(led->TextOffset(), -54 + 3);
  // Turning scrolling off puts the text back at the left edge at once.
  led->SetScrolling(false);
  EXPECT_EQ(led->ScrollPosition(), 0);
  EXPECT_EQ(led->TextOffset(), 0);
  EXPECT_FALSE(led->ScrollTimer()->Enabled());
  // stNone stops the timer without resetting the position.
  led->SetScrolling(true);
  Tick(100);
  led->SetScrollType(stNone);
  EXPECT_FALSE(led->ScrollTimer()->Enabled());
  EXPECT_EQ(led->ScrollPosition(), 3);
  led->SetScrollDelay(250);
  EXPECT_EQ(led->ScrollTimer()->Interval(), 250u);
}

// A display that asks for its form to be released from its next paint, and says when it goes.
class TReleasingLED : public TRzLEDDisplay {
public:
  using TRzLEDDisplay::TRzLEDDisplay;
  bool Armed = false;
  bool* Gone = nullptr;
  ~TReleasingLED() override {
    if (Gone) *Gone = true;
  }

protected:
  void Paint() override {
    TRzLEDDisplay::Paint();
    if (!Armed) return;
    Armed = false;
    static_cast<TForm*>(Owner())->Release();
  }
};

TEST_F(LEDDisplayTest, AScrollTickThatFreesTheDisplayStopsThere) {
  // The tick paints, then lets pending messages run: among them the release of the form.
  auto* f = new TForm(nullptr, 0);
  f->SetBorderStyle(bsNone);
  f->SetBounds(20, 20, 200, 60);
  auto* led = Add<TReleasingLED>(f, Bounds(10, 10, 100, 30));
  bool gone = false;
  led->Gone = &gone;
  led->SetCaption("ABC");
  f->Show();
  Pump();
  led->SetScrolling(true);
  Pump();
  led->Armed = true;
  Tick(100);
  EXPECT_TRUE(gone);
}

TEST_F(LEDDisplayTest, StoredDescriptionAcceptsOldPropertiesAndFitsTheStoredSize) {
  TRzLEDDisplay led(nullptr);
  TReader r(
      ObjectTextToBinary("object L: TRzLEDDisplay\r\n"
                         "  Height = 38\r\n"
                         "  SegSpacing = 2\r\n"
                         "  DisplayCells = 8\r\n"
                         "  Caption = '8.88'\r\n"
                         "  BorderOuter = fsNone\r\n"
                         "  SegOffColor = 0\r\n"
                         "end\r\n"));
  r.ReadRootComponent(&led);
  EXPECT_EQ(led.Caption(), "8.88");
  EXPECT_EQ(led.Metrics().DotSize, 5);
  EXPECT_EQ(led.SegOffColor(), clBlack);
  // On a form: the class is found by name and the display is sized as stored.
  TForm* f = MakeForm(200, 100);
  TReader rf(
      ObjectTextToBinary("object F: TForm\r\n"
                         "  object L1: TRzLEDDisplay\r\n"
                         "    Left = 8\r\n"
                         "    Top = 8\r\n"
                         "    Width = 120\r\n"
                         "    Height = 41\r\n"
                         "    Caption = '00000000'\r\n"
                         "    SegOffColor = 0\r\n"
                         "  end\r\n"
                         "end\r\n"));
  rf.ReadRootComponent(f);
  auto* l1 = dynamic_cast<TRzLEDDisplay*>(f->FindComponent("L1"));
  ASSERT_NE(l1, nullptr);
  EXPECT_EQ(l1->Parent(), f);
  EXPECT_EQ(l1->Metrics().DotSize, 5); // client height 39
  EXPECT_EQ(l1->ScrollSpan(), 8 * 30 + 120);

  TRzLEDDisplay bad(nullptr);
  TReader r2(ObjectTextToBinary("object L: TRzLEDDisplay\r\n  SegSpacing = 'x'\r\nend\r\n"));
  EXPECT_THROW(r2.ReadRootComponent(&bad), EReadError);
}

TEST_F(LEDDisplayTest, FormOfDisplaysRendersHeadless) {
  TForm* f = MakeForm(140, 90);
  f->SetColor(clBtnFace);
  auto* a = Add<TRzLEDDisplay>(f, Bounds(0, 0, 100, 30));
  a->SetCaption("8.88");
  auto* b = Add<TRzLEDDisplay>(f, Bounds(0, 40, 140, 40));
  b->SetCaption("Saya\xE7");
  b->SetSegOffColor(clBlack);
  f->Show();
  Pump();
  TempDir dir;
  const std::string shot = dir.File("leds.png");
  ASSERT_TRUE(CaptureWindowToPng(f->Handle(), shot));
  EXPECT_FALSE(ReadFileBytes(shot).empty());
  int w = 0, h = 0;
  const std::vector<uint32_t> px = WindowPixels(f->Handle(), &w, &h);
  ASSERT_EQ(w, 140);
  ASSERT_EQ(h, 90);
  auto at = [&](int x, int y) { return px[size_t(y) * size_t(w) + size_t(x)] & 0xFFFFFFu; };
  auto rgb = [](TColor c) {
    const COLORREF v = ColorToRGB(c);
    return (uint32_t(GetRValue(v)) << 16) | (uint32_t(GetGValue(v)) << 8) | GetBValue(v);
  };
  // a: status frame, then 3-pixel dots from (1, 1 + 3): the top dot of the first '8' is lit at
  // column 1, its first column is unlit.
  EXPECT_EQ(at(0, 0), rgb(clBtnShadow));
  EXPECT_EQ(at(99, 29), rgb(clBtnHighlight));
  EXPECT_EQ(at(1 + 3 + 1, 4 + 1), rgb(clLime));
  EXPECT_EQ(at(1 + 1, 4 + 1), rgb(TColor(0x003300)));
  EXPECT_EQ(at(1, 4), rgb(clBlack));
  // b: client 138 x 38, dots of 5 (centre 2 pixels in), cell 30 x 35, top margin 1: the 'S' has
  // its top-left dot unlit and the dot right of it lit; the fifth cell (c cedilla), cut off at
  // the right edge, is the block glyph.
  const int top = 40 + 1 + 1 + 2;
  EXPECT_EQ(at(1 + 2, top), rgb(clBlack));
  EXPECT_EQ(at(1 + 5 + 2, top), rgb(clLime));
  EXPECT_EQ(at(1 + 4 * 30 + 5 + 2, top + 5), rgb(clLime));
  EXPECT_EQ(at(1 + 4 * 30 + 5 + 2, top), rgb(clBlack));
}

TEST(LEDFont, DotsWithGapsAndTheSkippedGridGiveTheFullPicture) {
  // Dots of 10 with a gap of 1 (outlines of 11 at a pitch of 11), and of 20 with a gap of 2,
  // where one pixel between the outlines keeps what lies beneath.
  const TRzLEDMetrics m = LEDMetricsForHeight(76);
  ASSERT_EQ(m.DotGap, 1);
  const TRzLEDMetrics wide = LEDMetricsForHeight(152);
  ASSERT_EQ(wide.DotGap, 2);
  TTestImage big(132, 152, clFuchsia);
  PaintLEDCharCell(big.Canvas(), TRect(0, 0, 132, 152), Byte('|'), wide, clBlack, clLime, clGreen);
  EXPECT_EQ(big.Pixel(21, 5), ColorToRGB(clFuchsia));
  EXPECT_EQ(big.Pixel(20, 5), ColorToRGB(clBlack));
  EXPECT_EQ(big.Pixel(2 * 22 + 10, 10), ColorToRGB(clLime));
  TTestImage cell(66, 76, clFuchsia);
  PaintLEDCharCell(cell.Canvas(), TRect(0, 0, 66, 76), Byte('|'), m, clBlack, clLime, clGreen);
  EXPECT_EQ(cell.Pixel(2 * 11 + 5, 5), ColorToRGB(clLime));  // column 2 of '|' is lit
  EXPECT_EQ(cell.Pixel(1 * 11 + 5, 5), ColorToRGB(clGreen)); // column 1 is not
  EXPECT_EQ(cell.Pixel(2 * 11, 0), ColorToRGB(clBlack));     // outline
  EXPECT_EQ(cell.Pixel(2 * 11 + 10, 5), ColorToRGB(clBlack));
  EXPECT_EQ(cell.Pixel(10 + 0, 5), ColorToRGB(clBlack));

  // The composed picture equals a full grid of unlit cells with the caption drawn over it,
  // on the grid and off it.
  const TRzLEDMetrics m3 = LEDMetricsForHeight(28);
  for (int offset : {0, 18, 7, -18, -5}) {
    SCOPED_TRACE(offset);
    TTestImage got(100, 28), want(100, 28);
    PaintLEDText(got.Canvas(), 100, 28, "12:5", offset, m3, clBlack, clLime, clGreen);
    want.Canvas()->Brush()->SetColor(clBlack);
    want.Canvas()->FillRect(TRect(0, 0, 100, 28));
    for (int x = 0; x < 100; x += 18)
      PaintLEDCharCell(want.Canvas(), TRect(x, 3, x + 18, 24), 32, m3, clBlack, clLime, clGreen);
    for (int i = 0; i < 4; ++i) {
      const int x = offset + 18 * i;
      PaintLEDCharCell(want.Canvas(), TRect(x, 3, x + 18, 24), Byte("12:5"[i]), m3, clBlack, clLime,
                       clGreen);
    }
    EXPECT_EQ(got.Art({{clBlack, '.'}, {clLime, '#'}, {clGreen, 'o'}}),
              want.Art({{clBlack, '.'}, {clLime, '#'}, {clGreen, 'o'}}));
  }
}

TEST_F(LEDDisplayTest, ParentBackgroundIsPaintedInTheControlsPlace) {
  TForm* f = MakeForm(60, 60);
  f->SetColor(clYellow);
  auto* border = Add<TRzBorder>(f, Bounds(10, 20, 30, 30));
  f->Show();
  Pump();
  TTestImage img(30, 30, clFuchsia);
  PaintParentBackground(border, img.Canvas()->Handle(), false);
  // The parent's background and its painted children, seen from the control's origin.
  EXPECT_EQ(img.Pixel(15, 15), ColorToRGB(clYellow));
  EXPECT_EQ(img.Pixel(0, 0),
            ColorToRGB(clBtnShadow)); // the border's own groove, drawn by the parent
  EXPECT_EQ(img.Pixel(29, 29), ColorToRGB(clBtnHighlight));
  // The DC's origin and clip are back as they were.
  img.Canvas()->SetPixels(0, 0, clRed);
  EXPECT_EQ(img.Pixel(0, 0), ColorToRGB(clRed));
  TRzBorder orphan(nullptr);
  PaintParentBackground(&orphan, img.Canvas()->Handle(), true);
  EXPECT_EQ(img.Pixel(15, 15), ColorToRGB(clYellow));
}
