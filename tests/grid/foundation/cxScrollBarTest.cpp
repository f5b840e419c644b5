// The painter-drawn scroll bar: part geometry and hit testing, the range and its error, the
// position clamped everywhere (also where the thumb fills the track or the page exceeds the
// range), repeats of held arrows and page areas on the manual clock, thumb tracking within its
// zone, the disabled look, the themed minimum thumb, hot parts and stored descriptions.

#include <gtest/gtest.h>

#include "grid/foundation/cxScrollBar.h"
#include "platform/classes/Filer.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Streams.h"
#include "tests/grid/foundation/FoundationTestSupport.h"
#include "tests/platform/forms/FormsTestSupport.h"

namespace {

// Counts its paints.
class TCountingScrollBar : public TcxScrollBar {
  DECLARE_CLASS(TCountingScrollBar, TcxScrollBar)
public:
  using TcxScrollBar::TcxScrollBar;
  int Paints = 0;

protected:
  void Paint() override {
    ++Paints;
    TcxScrollBar::Paint();
  }
};

const char* CodeName(TScrollCode C) {
  static const char* const Names[] = {"LineUp", "LineDown", "PageUp", "PageDown", "Position",
                                      "Track",  "Top",      "Bottom", "EndScroll"};
  return Names[C];
}

class ScrollBarTest : public FormsTest, public TObject {
protected:
  TForm* Form = nullptr;
  TCountingScrollBar* Bar = nullptr;
  std::vector<std::string> Events; // "Track 12", "Change 12"
  int ScrollOverride = INT32_MIN;  // a position OnScroll puts in place of the offered one

  void SetUp() override {
    FormsTest::SetUp();
    Form = MakeForm(100, 100, 400, 500);
    // 232 wide: two 16-pixel arrows around a 200-pixel track.
    Bar = Add<TCountingScrollBar>(Form, "Bar", Bounds(50, 200, 232, 16));
    Bar->SetOnScroll(MakeEvent<&ScrollBarTest::Scrolled>(this));
    Bar->SetOnChange(MakeEvent<&ScrollBarTest::Changed>(this));
    Form->Show();
    Pump();
  }
  void Scrolled(TObject*, TScrollCode Code, int& Pos) {
    Events.push_back(std::string(CodeName(Code)) + " " + std::to_string(Pos));
    if (ScrollOverride != INT32_MIN) Pos = ScrollOverride;
  }
  void Changed(TObject*) { Events.push_back("Change " + std::to_string(Bar->Position())); }
  void Mouse(int X, int Y, TInjectMouse Action = TInjectMouse::Move) {
    TPoint p = At(Bar, X, Y);
    InjectMouse(p.X, p.Y, Action);
    Pump();
  }
  void Wait(UInt64 Ms) {
    while (Ms > 0) {
      UInt64 step = std::min<UInt64>(Ms, 20);
      Clock.Advance(step);
      Pump();
      Ms -= step;
    }
  }
  using Lines = std::vector<std::string>;
};

TEST_F(ScrollBarTest, TheThumbIsPageSizedAndPlacedByPosition) {
  EXPECT_EQ(Bar->Kind(), sbHorizontal);
  EXPECT_EQ(Bar->FirstArrowRect(), TRect(0, 0, 16, 16));
  EXPECT_EQ(Bar->SecondArrowRect(), TRect(216, 0, 232, 16));
  Bar->SetScrollParams(0, 99, 0, 20);
  EXPECT_EQ(Bar->ThumbRect(), TRect(16, 0, 56, 16)) << "page 20 of 100 on a 200-pixel track";
  EXPECT_EQ(Bar->PageUpRect(), TRect(16, 0, 16, 16));
  EXPECT_EQ(Bar->PageDownRect(), TRect(56, 0, 216, 16));
  Bar->SetPosition(40);
  EXPECT_EQ(Bar->ThumbRect(), TRect(96, 0, 136, 16));
  for (int last : {80, 99}) {
    Bar->SetPosition(last);
    EXPECT_EQ(Bar->ThumbRect(), TRect(176, 0, 216, 16)) << "at the end from " << last;
  }
  // Without a page: the system thumb size, placed over Min..Max.
  Bar->SetScrollParams(0, 100, 50, 0);
  EXPECT_EQ(Bar->ThumbRect(), TRect(108, 0, 124, 16));
  // A tiny page: the minimum thumb length.
  Bar->SetScrollParams(0, 100000, 0, 1);
  EXPECT_EQ(Bar->ThumbRect().Width(), Bar->MinThumbLength());
  EXPECT_EQ(Bar->MinThumbLength(), 8);
  // Vertical: the same along the height.
  Bar->SetKind(sbVertical);
  Bar->SetBounds(50, 200, 16, 232);
  Bar->SetScrollParams(0, 99, 40, 20);
  EXPECT_EQ(Bar->FirstArrowRect(), TRect(0, 0, 16, 16));
  EXPECT_EQ(Bar->ThumbRect(), TRect(0, 96, 16, 136));
}

TEST_F(ScrollBarTest, NoThumbWithoutRoomOrRange) {
  Bar->SetScrollParams(5, 5, 5, 3);
  EXPECT_TRUE(Bar->ThumbRect().IsEmpty()) << "Min = Max";
  EXPECT_TRUE(Bar->PageUpRect().IsEmpty());
  EXPECT_TRUE(Bar->PageDownRect().IsEmpty());
  EXPECT_EQ(Bar->GetScrollBarPart(TPoint(100, 8)), sbpNone);
  // Without a page the thumb stays, at the start.
  Bar->SetScrollParams(5, 5, 5, 0);
  EXPECT_EQ(Bar->ThumbRect(), TRect(16, 0, 32, 16));
  // A bar too short for arrows and a thumb: the arrows share it.
  Bar->SetBounds(50, 200, 20, 16);
  EXPECT_EQ(Bar->FirstArrowRect(), TRect(0, 0, 10, 16));
  EXPECT_EQ(Bar->SecondArrowRect(), TRect(10, 0, 20, 16));
  EXPECT_TRUE(Bar->ThumbRect().IsEmpty());
}

TEST_F(ScrollBarTest, HitTest) {
  Bar->SetScrollParams(0, 99, 40, 20); // thumb 96..136
  const std::pair<TPoint, TcxScrollBarPart> cases[] = {
      {TPoint(0, 0), sbpFirstArrow},    {TPoint(15, 15), sbpFirstArrow},
      {TPoint(16, 8), sbpTrackBefore},  {TPoint(95, 8), sbpTrackBefore},
      {TPoint(96, 8), sbpThumb},        {TPoint(135, 0), sbpThumb},
      {TPoint(136, 8), sbpTrackAfter},  {TPoint(215, 8), sbpTrackAfter},
      {TPoint(216, 8), sbpSecondArrow}, {TPoint(231, 15), sbpSecondArrow},
      {TPoint(232, 8), sbpNone},        {TPoint(100, 16), sbpNone},
      {TPoint(-1, 8), sbpNone},
  };
  for (const auto& [p, part] : cases)
    EXPECT_EQ(Bar->GetScrollBarPart(p), part) << p.X << "," << p.Y;
}

TEST_F(ScrollBarTest, TheRangeErrorChangesNothingAndPositionsAreClamped) {
  Bar->SetScrollParams(0, 50, 10, 20);
  Events.clear();
  try {
    Bar->SetMax(19);
    FAIL() << "no range error";
  } catch (const EInvalidOperation& e) {
    EXPECT_EQ(e.Message(), "Scrollbar property out of range");
  }
  EXPECT_THROW(Bar->SetScrollParams(10, 5, 7, 0), EInvalidOperation);
  EXPECT_EQ(Bar->Max(), 50);
  EXPECT_EQ(Bar->Min(), 0);
  EXPECT_EQ(Bar->Position(), 10);
  Bar->SetPosition(500);
  EXPECT_EQ(Bar->Position(), 50);
  Bar->SetPosition(-3);
  EXPECT_EQ(Bar->Position(), 0);
  EXPECT_EQ(Events, (Lines{"Change 50", "Change 0"}));
  // The same values again: no change, no paint.
  Pump();
  const int paints = Bar->Paints;
  Bar->SetScrollParams(0, 50, 0, 20);
  Pump();
  EXPECT_EQ(Bar->Paints, paints);
  EXPECT_EQ(Events.size(), 2u);
  // A range change alone repaints without Change.
  Bar->SetMax(60);
  Pump();
  EXPECT_GT(Bar->Paints, paints);
  EXPECT_EQ(Events.size(), 2u);
}

TEST_F(ScrollBarTest, AHeldArrowRepeatsAfter400MsThenEvery60WhileThePointerStaysOnIt) {
  Bar->SetScrollParams(0, 1000, 0, 10);
  Mouse(224, 8, TInjectMouse::Down); // the second arrow
  EXPECT_EQ(Bar->Position(), 1) << "a step at once";
  EXPECT_EQ(Bar->PressedPart(), sbpSecondArrow);
  const std::pair<UInt64, int> ticks[] = {{399, 1}, {1, 2}, {59, 2}, {1, 3}, {60, 4}};
  for (auto [ms, pos] : ticks) {
    Wait(ms);
    EXPECT_EQ(Bar->Position(), pos) << "after " << ms << " ms more";
  }
  // Off the arrow: no steps; back on it: steps again every 60 ms.
  Mouse(150, 8);
  Wait(300);
  EXPECT_EQ(Bar->Position(), 4);
  Mouse(225, 9);
  Wait(59);
  EXPECT_EQ(Bar->Position(), 4);
  Wait(1);
  EXPECT_EQ(Bar->Position(), 5);
  Events.clear();
  Mouse(225, 9, TInjectMouse::Up);
  Wait(300);
  EXPECT_EQ(Bar->Position(), 5);
  EXPECT_EQ(Bar->PressedPart(), sbpNone);
  EXPECT_EQ(Events, Lines{"EndScroll 5"});
}

TEST_F(ScrollBarTest, AHeldPageAreaStopsWhenTheThumbReachesThePointer) {
  Bar->SetScrollParams(0, 99, 0, 20); // thumb 16..56
  Bar->SetLargeChange(20);
  Mouse(150, 8, TInjectMouse::Down);
  EXPECT_EQ(Bar->Position(), 20);
  Wait(400 + 60 * 10);
  // Pages of 20 move the thumb by 40 pixels: at 60 it covers the pointer (136..176).
  EXPECT_EQ(Bar->Position(), 60);
  EXPECT_EQ(Bar->ThumbRect(), TRect(136, 0, 176, 16));
  Mouse(150, 8, TInjectMouse::Up);
}

TEST_F(ScrollBarTest, DraggingTheThumbTracksWithinItsZone) {
  Bar->SetScrollParams(0, 100, 0, 0); // thumb 16..32, 184 pixels for 100 positions
  Mouse(20, 8, TInjectMouse::Down);
  EXPECT_EQ(Bar->PressedPart(), sbpThumb);
  EXPECT_EQ(Events, Lines{"Track 0"});
  Events.clear();
  Mouse(112, 8); // 92 pixels: half way
  EXPECT_EQ(Bar->Position(), 50);
  EXPECT_EQ(Bar->ThumbRect(), TRect(108, 0, 124, 16));
  EXPECT_EQ(Events, Lines{"Track 50"}) << "tracking does not call Change";
  // 136 pixels above the bar still tracks; 137 snaps back to the press position.
  Events.clear();
  Mouse(112, -136);
  EXPECT_EQ(Bar->Position(), 50);
  EXPECT_TRUE(Events.empty());
  Mouse(112, -137);
  EXPECT_EQ(Bar->Position(), 0);
  EXPECT_EQ(Bar->ThumbRect(), TRect(16, 0, 32, 16));
  EXPECT_EQ(Events, (Lines{"Change 0", "Track 0"}));
  // Along the bar the zone reaches 34 pixels beyond either end: the thumb stops at the end.
  Events.clear();
  Mouse(232 + 33, 8);
  EXPECT_EQ(Bar->Position(), 100);
  Mouse(232 + 34, 8);
  EXPECT_EQ(Bar->Position(), 0);
  Mouse(112, 8);
  EXPECT_EQ(Bar->Position(), 50);
  Events.clear();
  Mouse(112, 8, TInjectMouse::Up);
  EXPECT_EQ(Events, (Lines{"Position 50", "EndScroll 50"}));
  EXPECT_EQ(Bar->PressedPart(), sbpNone);
  // With unlimited tracking the zone has no end.
  Bar->SetUnlimitedTracking(true);
  Mouse(112, 8, TInjectMouse::Down);
  Mouse(150, -400);
  EXPECT_GT(Bar->Position(), 50);
  Mouse(150, -400, TInjectMouse::Up);
}

TEST_F(ScrollBarTest, OnScrollMayChangeThePositionButNotLeaveTheRange) {
  Bar->SetScrollParams(0, 100, 10, 0);
  ScrollOverride = 1000;
  Bar->Scroll(scLineDown);
  EXPECT_EQ(Bar->Position(), 100);
  ScrollOverride = -5;
  Bar->Perform(CN_HSCROLL, SB_PAGEDOWN, 0);
  EXPECT_EQ(Bar->Position(), 0);
  ScrollOverride = INT32_MIN;
  Bar->Perform(CN_HSCROLL, SB_BOTTOM, 0);
  EXPECT_EQ(Bar->Position(), 100);
  Bar->Scroll(scTop);
  EXPECT_EQ(Bar->Position(), 0);
}

TEST_F(ScrollBarTest, AThumbFillingTheTrackKeepsThePositionAtMin) {
  // Page 100 over 1..100: the thumb fills the track and has nowhere to go.
  Bar->SetScrollParams(1, 100, 1, 100);
  EXPECT_EQ(Bar->ThumbRect(), TRect(16, 0, 216, 16));
  Mouse(100, 8, TInjectMouse::Down);
  Mouse(150, 8);
  Mouse(150, 8, TInjectMouse::Up);
  EXPECT_EQ(Bar->Position(), 1);
  // A page beyond the range with Min above 0: the same, and a position set stays in range.
  Bar->SetScrollParams(50, 60, 55, 40);
  EXPECT_EQ(Bar->ThumbRect(), TRect(16, 0, 216, 16));
  Events.clear();
  Mouse(100, 8, TInjectMouse::Down);
  Mouse(180, 8);
  Mouse(180, 8, TInjectMouse::Up);
  EXPECT_EQ(Bar->Position(), 50);
  for (const std::string& e : Events) {
    const int pos = std::stoi(e.substr(e.find(' ') + 1));
    EXPECT_TRUE(pos >= 50 && pos <= 60) << e;
  }
}

TEST_F(ScrollBarTest, ADisabledBarDrawsEveryPartDisabledAndNoThumb) {
  Bar->SetScrollParams(0, 99, 40, 20);
  Bar->Paints = 0;
  Bar->SetEnabled(false);
  Pump();
  EXPECT_GT(Bar->Paints, 0);
  EXPECT_TRUE(Bar->ThumbRect().IsEmpty());
  int w = 0, h = 0;
  std::vector<uint32_t> pixels = WindowPixels(Bar->Handle(), &w, &h);
  ASSERT_EQ(w, 232);
  auto at = [&](int x, int y) { return pixels[size_t(y * w + x)] & 0xFFFFFF; };
  auto rgb = [](TColor c) {
    COLORREF v = ColorToRGB(c);
    return uint32_t(GetRValue(v)) << 16 | uint32_t(GetGValue(v)) << 8 | GetBValue(v);
  };
  // The ultra-flat look: disabled arrows framed in clHighlight, nothing in clBtnText (the
  // frame colour of an enabled thumb and the glyph colour of enabled arrows).
  EXPECT_EQ(at(0, 0), rgb(clHighlight));
  EXPECT_EQ(at(231, 15), rgb(clHighlight));
  for (uint32_t p : pixels) ASSERT_NE(p & 0xFFFFFF, rgb(clBtnText));
  Bar->SetEnabled(true);
  Pump();
  pixels = WindowPixels(Bar->Handle(), &w, &h);
  EXPECT_EQ(at(96, 0), rgb(clBtnText)) << "the thumb's frame";
  // Pressing a disabled bar does nothing.
  Bar->SetEnabled(false);
  Pump();
  Mouse(224, 8, TInjectMouse::Down);
  Mouse(224, 8, TInjectMouse::Up);
  EXPECT_EQ(Bar->Position(), 40);
}

TEST_F(ScrollBarTest, HotPartsFollowThePointer) {
  Bar->SetScrollParams(0, 99, 40, 20);
  Mouse(224, 8);
  EXPECT_EQ(Bar->HotPart(), sbpSecondArrow);
  Mouse(100, 8);
  EXPECT_EQ(Bar->HotPart(), sbpThumb);
  TPoint out = At(Form, 5, 5);
  InjectMouse(out.X, out.Y);
  Pump();
  EXPECT_EQ(Bar->HotPart(), sbpNone);
}

TEST_F(ScrollBarTest, TheThemedThumbIsAtLeastItsGripperLong) {
  TFakeThemeScope theme;
  AddPainterTheme(theme.Fake());
  // Made while the theme library is there, so that it hears theme changes.
  auto* bar = Add<TcxScrollBar>(Form, "Themed", Bounds(50, 300, 232, 16));
  Pump();
  bar->LookAndFeel()->SetNativeStyle(true);
  EXPECT_TRUE(bar->Painter()->IsThemePainter());
  EXPECT_EQ(bar->MinThumbLength(), 12) << "the gripper's true width and 4";
  bar->SetScrollParams(0, 100000, 0, 1);
  EXPECT_EQ(bar->ThumbRect().Width(), 12);
  theme->ClearLog();
  bar->Repaint();
  bool thumbDrawn = false;
  for (const AnsiString& e : theme->Log())
    thumbDrawn |= e.rfind("DrawBackground SCROLLBAR 2 1", 0) == 0;
  EXPECT_TRUE(thumbDrawn);
  // A theme change reaches the bar: with themes off the standard minimum.
  theme->SetActive(false);
  EXPECT_EQ(bar->MinThumbLength(), 8);
  EXPECT_EQ(bar->ThumbRect().Width(), 8);
  theme->SetActive(true);
  EXPECT_EQ(bar->MinThumbLength(), 12);
  bar->SetKind(sbVertical);
  bar->SetBounds(50, 300, 16, 232);
  bar->LookAndFeel()->SetNativeStyle(false);
  EXPECT_EQ(bar->MinThumbLength(), 8);
  bar->LookAndFeel()->SetNativeStyle(true);
  EXPECT_EQ(bar->MinThumbLength(), 20) << "vertical: the gripper's true height and 4";
  delete bar;
}

TEST_F(ScrollBarTest, StoredDescriptionsKeepTheRangeAndTheLook) {
  Bar->SetScrollParams(10, 90, 30, 5);
  Bar->SetKind(sbVertical);
  Bar->LookAndFeel()->SetKind(lfFlat);
  TMemoryStream stream;
  WriteComponent(&stream, Bar);
  const std::string text = ObjectBinaryToText(
      std::string(static_cast<const char*>(stream.Memory()), size_t(stream.Size())));
  for (const char* line : {"Kind = sbVertical", "Min = 10", "Max = 90", "Position = 30",
                           "PageSize = 5", "LookAndFeel.Kind = lfFlat"})
    EXPECT_NE(text.find(line), std::string::npos) << line << "\n" << text;
  EXPECT_EQ(text.find("LookAndFeel.NativeStyle"), std::string::npos) << text;
  auto* copy = Add<TcxScrollBar>(Form, "Copy", Bounds(0, 0, 100, 16));
  stream.SetPosition(0);
  ReadComponent(&stream, copy);
  EXPECT_EQ(copy->Kind(), sbVertical);
  EXPECT_EQ(copy->Min(), 10);
  EXPECT_EQ(copy->Max(), 90);
  EXPECT_EQ(copy->Position(), 30);
  EXPECT_EQ(copy->PageSize(), 5);
  EXPECT_EQ(copy->LookAndFeel()->Kind(), lfFlat);
  EXPECT_EQ(copy->LookAndFeel()->AssignedValues(), TcxLookAndFeelValues{lfvKind});
  // The default page size is stored too.
  Bar->SetPageSize(0);
  TMemoryStream zero;
  WriteComponent(&zero, Bar);
  EXPECT_NE(
      ObjectBinaryToText(std::string(static_cast<const char*>(zero.Memory()), size_t(zero.Size())))
          .find("PageSize = 0"),
      std::string::npos);
}

} // namespace

IMPLEMENT_CLASS_FACTORY(TCountingScrollBar, TcxScrollBar)

// A position change invalidates the parts that moved and paints at WM_PAINT: after the paint
// the bar looks as a full repaint draws it, with the thumb at the new place; a change that moves
// no part by a pixel paints nothing.
TEST_F(ScrollBarTest, APositionChangePaintsTheMovedThumbAtThePaintAsAFullRepaintDoes) {
  Bar->SetScrollParams(0, 99, 0, 20);
  Pump();
  int w = 0, h = 0;
  auto rgb = [](TColor c) {
    COLORREF v = ColorToRGB(c);
    return uint32_t(GetRValue(v)) << 16 | uint32_t(GetGValue(v)) << 8 | GetBValue(v);
  };
  for (int position : {10, 55, 80, 79, 3}) {
    SCOPED_TRACE(position);
    Bar->Paints = 0;
    Bar->SetPosition(position);
    EXPECT_EQ(Bar->Paints, 0) << "painted before WM_PAINT";
    Pump();
    EXPECT_EQ(Bar->Paints, 1);
    const std::vector<uint32_t> painted = WindowPixels(Bar->Handle(), &w, &h);
    ASSERT_EQ(w, 232);
    // A 40-pixel thumb two pixels a position after the 16-pixel arrow: its frame.
    EXPECT_EQ(painted[size_t(16 + 2 * position)] & 0xFFFFFF, rgb(clBtnText));
    Bar->Invalidate();
    Pump();
    EXPECT_EQ(WindowPixels(Bar->Handle(), &w, &h), painted) << "differs from a full repaint";
  }
  // A hundred thousand positions on a 200-pixel track: one step moves nothing on screen.
  Bar->SetScrollParams(0, 100000, 0, 10);
  Pump();
  Bar->Paints = 0;
  Bar->SetPosition(1);
  Pump();
  EXPECT_EQ(Bar->Paints, 0);
}
