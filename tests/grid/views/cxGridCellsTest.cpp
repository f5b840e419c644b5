/*
 * Checks how a grid cell answers hit tests, lays itself out, paints and moves between its hot and
 * pressed states. A test sets the fields of TTestCell, its overrides hand those values to the base
 * class, and the base's Calculate, Paint and mouse methods are what is tested. Calculate has to
 * come first, since hit tests, border rectangles and painting go by the bounds it sets. The
 * painting tests work without a window, on a recording canvas whose calls are counted or compared.
 * The mouse tests read State and the click count, and the one that captures the mouse borrows the
 * control of a shown form.
 */
#include <gtest/gtest.h>

#include "grid/views/cxGridCustomView.h"
#include "tests/platform/forms/FormsTestSupport.h"
#include "tests/support/RecordingCanvas.h"

namespace {

class TCaptureControl : public TcxControl {
public:
  using TcxControl::TcxControl;
};

// Capturing the mouse needs a control with a window: one on a shown form.
class CellStateTest : public FormsTest {
protected:
  // Set anew by SetUp for each test, but shared by all the cases inside one test, so a case must
  // not leave its capture behind.
  TCaptureControl* Control = nullptr;
  void SetUp() override {
    FormsTest::SetUp();
    TForm* form = MakeForm(0, 0, 200, 200);
    Control = Add<TCaptureControl>(form, "Control", Bounds(0, 0, 150, 150));
    form->Show();
    Pump();
  }
};

// A cell whose answers the test sets.
class TTestCell : public TcxCustomGridCellViewInfo {
public:
  // Stays null unless a test paints; Calculate and the hit tests are used here without it.
  TcxCanvas* Canvas = nullptr;
  TcxControl* Control = nullptr;
  bool HotTrack = true;
  bool IsCheck = false;
  int Clicks = 0;
  TcxBorders CellBorders;
  int BorderWidth = 1;
  AnsiString CellText;
  // Custom draw: 0 none, 1 handler that leaves the drawing, 2 handler that draws itself.
  int CustomDrawKind = 0;

  // This height and the width of 30 below are what Calculate falls back on when it is given -1.
  int CalculateHeight() override { return 20; }
  int CalculateWidth() override { return 30; }
  // The side is used as the index, so the table must keep the order of the TcxBorder values; bLeft
  // gives red, which the custom draw test expects.
  TColor GetBorderColor(TcxBorder ASide) override {
    static const TColor colors[] = {clRed, clLime, clBlue, clYellow};
    return colors[ASide];
  }
  TcxBorders GetBorders() override { return CellBorders; }
  int GetBorderWidth(TcxBorder) override { return BorderWidth; }
  TcxCanvas* GetCanvas() override { return Canvas; }
  TcxControl* GetControl() override { return Control; }
  TcxCustomGridHitTestClass GetHitTestClass() override {
    return TcxCustomGridHitTestClass::Of<TcxGridNoneHitTest>();
  }
  bool GetHotTrack() override { return HotTrack; }
  bool GetIsCheck() override { return IsCheck; }
  AnsiString GetText() override { return CellText; }
  // White fills the content unless a custom draw handler changes the brush, and Params must hold
  // it again after Paint.
  void GetViewParams(TcxViewStyleParams& AParams) override {
    AParams.Color = clWhite;
    AParams.TextColor = clBlack;
  }
  void Click() override { ++Clicks; }
  bool HasCustomDraw() override { return CustomDrawKind != 0; }
  // The result tells Paint whether the content is already done: true for kind 2 skips the cell's
  // own fill, false for kind 1 lets it go on with the brush as left here.
  bool CustomDraw(TcxCanvas* ACanvas) override {
    // A handler that recolours the canvas: the change must not leak past the paint.
    ACanvas->SetBrushColor(clFuchsia);
    return CustomDrawKind == 2;
  }
};

TEST(HitTestCacheTest, OneInstancePerClassOverwrittenByTheNextRequest) {
  auto* first = GetHitTestInstance<TcxGridNoneHitTest>(TPoint(1, 2));
  auto* second = GetHitTestInstance<TcxGridNoneHitTest>(TPoint(5, 6));
  EXPECT_EQ(first, second);
  // The second request moved the shared object, so the pointer got first now reads (5, 6) as well.
  // A caller that needs the old position has to copy it before asking again.
  EXPECT_EQ(first->Pos, TPoint(5, 6));
  auto* view = GetHitTestInstance<TcxGridViewNoneHitTest>(TPoint(1, 1));
  EXPECT_NE(static_cast<void*>(view), static_cast<void*>(first));
  EXPECT_EQ(view->ClassType(), TcxGridViewNoneHitTest::StaticClass());
  // The code does not tell the classes apart: two different ones both answer 0.
  struct Code {
    TcxCustomGridHitTest* HitTest;
    int Expected;
  } codes[] = {{first, 0}, {view, 0}, {GetHitTestInstance<TcxGridNavigatorHitTest>(TPoint()), 104}};
  for (const Code& c : codes) EXPECT_EQ(c.HitTest->GetHitTestCode(), c.Expected);
  // A class that cannot be made (abstract) is refused, and leaves no empty entry behind.
  const auto abstract = TcxCustomGridHitTestClass::Of<TcxCustomGridViewHitTest>();
  EXPECT_THROW(GetHitTestInstance(abstract, TPoint()), EInvalidCast);
  // Asked twice on purpose: had the first failure left a null entry in the cache, this call would
  // find it and return null instead of throwing.
  EXPECT_THROW(GetHitTestInstance(abstract, TPoint()), EInvalidCast);
}

TEST(CellTest, CalculateTakesMinusOneAsCalculateAndBordersLieInside) {
  TTestCell cell;
  cell.CellBorders = {bLeft, bTop};
  cell.Calculate(10, 5, -1, 20);
  // The width of -1 becomes 30, so the right edge is 10 + 30 = 40; the height of 20 is taken as
  // given, 5 + 20 = 25.
  EXPECT_EQ(cell.Bounds, TRect(10, 5, 40, 25));
  cell.Calculate(10, 5, -2, -1);
  // Only -1 is the marker. A width of -2 is used as it is and puts the right edge at 10 - 2 = 8,
  // left of the left one.
  EXPECT_EQ(cell.Bounds, TRect(10, 5, 8, 25));
  cell.Calculate(10, 5);
  EXPECT_EQ(cell.GetBorderBounds(bLeft), TRect(10, 5, 11, 25));
  // The left border takes the full height and the top one starts beside it, at 11 and not 10, so
  // the corner pixel belongs to one border only.
  EXPECT_EQ(cell.GetBorderBounds(bTop), TRect(11, 5, 40, 6));
  EXPECT_EQ(cell.GetContentBounds(), TRect(11, 6, 40, 25));
  EXPECT_EQ(cell.GetTextFlags(true), cxAlignLeft | cxAlignTop | cxSingleLine);
}

TEST(CellTest, AHitTestOnlyInsideTheBoundsAndMarkedWithTheCell) {
  TTestCell cell;
  cell.Calculate(0, 0);
  EXPECT_EQ(cell.GetHitTest(TPoint(30, 5)), nullptr); // right edge is outside
  TcxCustomGridHitTest* hitTest = cell.GetHitTest(TPoint(29, 19));
  ASSERT_NE(hitTest, nullptr);
  EXPECT_EQ(hitTest->ViewInfo, &cell);
  EXPECT_TRUE(cell.IsHitTestMine(hitTest));
}

// Every pixel of a bordered cell is painted exactly once, whatever borders it has.
TEST(CellPaintTest, BordersAndContentCoverTheCellOnce) {
  // Each bit of the mask switches one side on, so 0 is a cell without borders and 15 one with all
  // four.
  for (int mask = 0; mask < 16; ++mask) {
    SCOPED_TRACE(mask);
    TRecordingCanvas canvas(60, 40);
    TcxCanvas cx(&canvas);
    TTestCell cell;
    cell.Canvas = &cx;
    cell.BorderWidth = 2;
    for (TcxBorder side : {bLeft, bTop, bRight, bBottom})
      if (mask & (1 << side)) cell.CellBorders.Include(side);
    cell.Calculate(3, 4);
    // Drops whatever was recorded before, so that only the fills made by Paint are counted.
    canvas.Recorder().Clear();
    cell.Paint();
    std::vector<int> hits(60 * 40, 0);
    for (const TGdiCall& call : canvas.CallsNamed("FillRect"))
      for (int y = call.Args[1]; y < call.Args[3]; ++y)
        for (int x = call.Args[0]; x < call.Args[2]; ++x) ++hits[y * 60 + x];
    // A gap shows as 0 inside the cell, an overlap as 2, and a fill that spills over as 1 outside.
    // The cell covers (3, 4) to (33, 24), which leaves canvas on every side to catch a spill.
    for (int y = 0; y < 40; ++y)
      for (int x = 0; x < 60; ++x) {
        const bool inside = PtInRect(cell.Bounds, TPoint(x, y));
        ASSERT_EQ(hits[y * 60 + x], inside ? 1 : 0) << x << "," << y;
      }
  }
}

TEST(CellPaintTest, ACustomDrawThatIsDoneLeavesOnlyTheBorders) {
  struct Case {
    int Kind;
    std::vector<std::string> Calls;
  } cases[] = {
      {0, {"FillRect(1,0,30,20) #FFFFFF", "FillRect(0,0,1,20) #FF0000"}},
      // The handler recoloured the brush and left the drawing: the content takes its colour.
      {1, {"FillRect(1,0,30,20) #FF00FF", "FillRect(0,0,1,20) #FF0000"}},
      {2, {"FillRect(0,0,1,20) #FF0000"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Kind);
    TRecordingCanvas canvas(40, 30);
    TcxCanvas cx(&canvas);
    TTestCell cell;
    cell.Canvas = &cx;
    cell.CellBorders = {bLeft};
    cell.CustomDrawKind = c.Kind;
    cell.Calculate(0, 0);
    canvas.Recorder().Clear();
    cell.Paint();
    std::vector<std::string> fills;
    for (const TGdiCall& call : canvas.CallsNamed("FillRect")) fills.push_back(call.ToString());
    // The order counts too: the content is filled before the border.
    EXPECT_EQ(fills, c.Calls);
    // The params are the cell's own again after painting.
    EXPECT_EQ(cell.Params.Color, clWhite);
  }
}

// The hot and pressed states: each step is an action and the state after it.
TEST_F(CellStateTest, HotAndPressedFollowTheMouse) {
  // Up always passes a point inside the cell, even after Out. Whether it clicks is therefore
  // decided by the state the earlier steps left: gcsPressed does, gcsHot does not.
  enum Action { In, Out, DownLeft, DownRight, Up, Capture, LoseCapture, Leave };
  struct Step {
    Action Do;
    TcxGridCellState State;
  };
  struct Case {
    const char* Name;
    bool IsCheck;
    std::vector<Step> Steps;
    int Clicks;
  } cases[] = {
      {"a click",
       false,
       {{In, gcsHot},
        {DownLeft, gcsPressed},
        {Capture, gcsPressed},
        {In, gcsPressed},
        {Up, gcsNone}},
       1},
      {"the right button never presses",
       false,
       {{In, gcsHot}, {DownRight, gcsHot}, {Up, gcsNone}},
       0},
      {"a release outside does not click",
       false,
       {{In, gcsHot}, {DownLeft, gcsPressed}, {Capture, gcsPressed}, {Out, gcsHot}, {Up, gcsNone}},
       0},
      {"coming back presses again",
       false,
       {{In, gcsHot},
        {DownLeft, gcsPressed},
        {Capture, gcsPressed},
        {Out, gcsHot},
        {In, gcsPressed},
        {Up, gcsNone}},
       1},
      {"a lost capture cancels",
       false,
       {{In, gcsHot}, {DownLeft, gcsPressed}, {Capture, gcsPressed}, {LoseCapture, gcsNone}},
       0},
      {"leaving while hot and not captured", false, {{In, gcsHot}, {Leave, gcsNone}}, 0},
      {"moving off without capture", false, {{In, gcsHot}, {Out, gcsNone}}, 0},
      {"a check-like cell toggles and never clicks",
       true,
       {{In, gcsHot},
        {DownLeft, gcsPressed},
        {In, gcsPressed},
        {Up, gcsPressed},
        {DownLeft, gcsHot},
        {Up, gcsHot}},
       0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    TCaptureControl& control = *Control;
    TTestCell cell;
    TTestCell other;
    // A second cell at (100, 100) to (130, 120), so that Out can hand over a real hit test that
    // belongs to another cell.
    other.Calculate(100, 100);
    cell.Control = &control;
    cell.IsCheck = c.IsCheck;
    cell.Calculate(0, 0);
    for (size_t i = 0; i < c.Steps.size(); ++i) {
      SCOPED_TRACE(i);
      switch (c.Steps[i].Do) {
      case In: cell.MouseMove(cell.GetHitTest(TPoint(5, 5)), {}); break;
      // With the capture held the pressed cell drops only to gcsHot, ready to be pressed again on
      // return; without it the cell goes to gcsNone.
      case Out: cell.MouseMove(other.GetHitTest(TPoint(105, 105)), {}); break;
      case DownLeft: EXPECT_TRUE(cell.MouseDown(cell.GetHitTest(TPoint(5, 5)), mbLeft, {})); break;
      case DownRight:
        EXPECT_FALSE(cell.MouseDown(cell.GetHitTest(TPoint(5, 5)), mbRight, {}));
        break;
      case Up: cell.MouseUp(cell.GetHitTest(TPoint(5, 5)), mbLeft, {}); break;
      case Capture: cell.SetMouseCapture(true); break;
      // Takes the capture away through the control rather than the cell, which must notice it and
      // give up its press without a click.
      case LoseCapture: control.SetMouseCaptureObject(nullptr); break;
      case Leave: cell.MouseLeave(); break;
      }
      EXPECT_EQ(cell.State, c.Steps[i].State);
    }
    EXPECT_EQ(cell.Clicks, c.Clicks);
    // The cell goes out of scope here while the control lives on into the next case, so the
    // capture must be let go first.
    cell.SetMouseCapture(false);
  }
}

// Even a left press inside the bounds is reported as not handled and leaves the state at gcsNone.
TEST_F(CellStateTest, WithoutHotTrackingTheMouseChangesNothing) {
  TTestCell cell;
  cell.HotTrack = false;
  cell.Calculate(0, 0);
  EXPECT_FALSE(cell.MouseMove(cell.GetHitTest(TPoint(1, 1)), {}));
  EXPECT_FALSE(cell.MouseDown(cell.GetHitTest(TPoint(1, 1)), mbLeft, {}));
  EXPECT_EQ(cell.State, gcsNone);
}

} // namespace
