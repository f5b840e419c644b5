// The paint panel's frame and events, the bitmap animator's steps and the warning pane.

#include "PSControlsTestSupport.h"
#include "platform/gdi/Graphics.h"
#include "platform/rtl/Beeps.h"
#include "printing/ui/dxExtCtrls.h"

namespace {

struct TPanelLog : public TObject {
  std::vector<std::string> Lines;
  void Painted(TObject* S) {
    Lines.push_back("paint");
    auto* p = static_cast<TdxPSPaintPanel*>(S);
    p->Canvas()->Brush()->SetColor(clLime);
    p->Canvas()->FillRect(p->ClientRect());
  }
  void Entered(TObject*) { Lines.push_back("enter"); }
  void Left(TObject*) { Lines.push_back("leave"); }
};

class dxPSPaintPanelTest : public PSControlsTest {
protected:
  TPanelLog Log;
  // The colour of a pixel of the form's picture, in RGB.
  uint32_t PixelAt(TControl* C, int X, int Y, bool Window = false) {
    int w = 0, h = 0;
    const std::vector<uint32_t> px = WindowPixels(Form->Handle(), &w, &h);
    TPoint p = Window ? Point(C->Left() + X, C->Top() + Y) : C->ClientToScreen(Point(X, Y));
    if (!Window) p = Point(p.X - Form->Left(), p.Y - Form->Top());
    const uint32_t argb = px[size_t(p.Y * w + p.X)];
    return ((argb & 0xFF) << 16) | (argb & 0xFF00) | ((argb >> 16) & 0xFF); // as a COLORREF
  }
};

TEST_F(dxPSPaintPanelTest, TheFrameTakesOnePixelPerEdgeOnTheChosenSides) {
  auto* panel = Add<TdxPSPaintPanel>("Paint", 10, 10, 100, 60);
  struct {
    const char* Name;
    TdxEdgeStyle Inner, Outer;
    TdxEdgeBorders Sides;
    bool Ctl3D;
    TRect Client; // in window coordinates
  } cases[] = {
      {"both edges",
       esRaised,
       esSunken,
       {ebLeft, ebTop, ebRight, ebBottom},
       true,
       TRect(2, 2, 98, 58)},
      {"one edge", esNone, esSunken, {ebLeft, ebTop, ebRight, ebBottom}, true, TRect(1, 1, 99, 59)},
      {"left and bottom only", esRaised, esRaised, {ebLeft, ebBottom}, true, TRect(2, 0, 100, 58)},
      {"flat: one pixel a side", esRaised, esSunken, {ebTop, ebRight}, false, TRect(0, 1, 99, 60)},
      {"no edges", esNone, esNone, {ebLeft, ebTop, ebRight, ebBottom}, true, TRect(0, 0, 100, 60)},
  };
  ShowForm();
  for (auto& c : cases) {
    SCOPED_TRACE(c.Name);
    panel->SetCtl3D(c.Ctl3D);
    panel->SetEdgeBorders(c.Sides);
    panel->SetEdgeInner(c.Inner);
    panel->SetEdgeOuter(c.Outer);
    Pump();
    const TPoint origin = panel->ClientOrigin();
    TRect window;
    GetWindowRect(panel->Handle(), &window);
    EXPECT_EQ(TRect(origin.X - window.Left, origin.Y - window.Top,
                    origin.X - window.Left + panel->ClientWidth(),
                    origin.Y - window.Top + panel->ClientHeight()),
              c.Client);
  }
}

TEST_F(dxPSPaintPanelTest, PaintsOnlyWhatOnPaintDrawsInsideASunkenRaisedFrame) {
  auto* panel = Add<TdxPSPaintPanel>("Paint", 10, 10, 100, 60);
  panel->SetCaption("never shown");
  panel->SetOnPaint(MakeEvent<&TPanelLog::Painted>(&Log));
  ShowForm();
  EXPECT_EQ(Log.Lines, std::vector<std::string>{"paint"});
  EXPECT_TRUE(panel->DoubleBuffered());
  // Sunken outside: shadow at the top-left corner; raised inside: the light one pixel in.
  EXPECT_EQ(PixelAt(panel, 0, 0, true), ColorToRGB(clBtnShadow));
  EXPECT_EQ(PixelAt(panel, 1, 1, true), ColorToRGB(clBtnHighlight));
  // The client area is what OnPaint drew, all of it: no caption over it.
  for (auto [x, y] : {std::pair{0, 0}, {48, 28}, {95, 55}})
    EXPECT_EQ(PixelAt(panel, x, y), ColorToRGB(clLime)) << x << "," << y;
  // The pointer coming and going.
  panel->SetOnMouseEnter(MakeEvent<&TPanelLog::Entered>(&Log));
  panel->SetOnMouseLeave(MakeEvent<&TPanelLog::Left>(&Log));
  Log.Lines.clear();
  const TPoint in = At(panel, 20, 20);
  InjectMouse(in.X, in.Y);
  Pump();
  InjectMouse(in.X + 200, in.Y + 100);
  Pump();
  Application->Idle();
  EXPECT_EQ(Log.Lines, (std::vector<std::string>{"enter", "leave"}));
}

TEST_F(dxPSPaintPanelTest, TheAnimatorSlidesItsBitmapInFromBelowAndOut) {
  auto* animator = Add<TdxPSBitmapAnimator>("Slide", 10, 100, 40, 20);
  ShowForm();
  // Without a bitmap nothing animates.
  animator->SetState(true);
  EXPECT_TRUE(animator->LastAnimation().empty());
  animator->SetState(false);
  TBitmap picture;
  picture.SetSize(10, 10);
  picture.Canvas()->Brush()->SetColor(clRed);
  picture.Canvas()->FillRect(TRect(0, 0, 10, 10));
  animator->SetBitmap(&picture);
  EXPECT_EQ(animator->Bitmap()->Width(), 40); // resized to the control
  EXPECT_EQ(animator->Bitmap()->Height(), 20);
  // Ten steps of 2 pixels: rising from the bottom edge, then sinking.
  animator->SetState(true);
  EXPECT_EQ(animator->LastAnimation(), (std::vector<int>{18, 16, 14, 12, 10, 8, 6, 4, 2, 0}));
  Pump();
  EXPECT_EQ(PixelAt(animator, 2, 2, true), ColorToRGB(clRed));
  animator->SetState(false);
  EXPECT_EQ(animator->LastAnimation(), (std::vector<int>{2, 4, 6, 8, 10, 12, 14, 16, 18, 20}));
  Pump();
  EXPECT_EQ(PixelAt(animator, 2, 2, true), ColorToRGB(clBtnFace)); // the form shows again
  // Steps that do not divide the height are rounded up and stop at the edges.
  animator->SetAnimationStepCount(3);
  animator->SetState(true);
  EXPECT_EQ(animator->LastAnimation(), (std::vector<int>{13, 6, 0}));
  animator->SetBounds(10, 100, 30, 15);
  EXPECT_EQ(animator->Bitmap()->Width(), 30);
}

TEST_F(dxPSPaintPanelTest, TheWarningPaneBeepsOncePerChangeOfState) {
  auto* pane = Add<TdxPSWarningPane>("Warning", 10, 100, 200, 24);
  pane->SetAnimationSpeed(0);
  ShowForm();
  ResetBeepLog();
  pane->SetStateAndText(true, "Margins outside the printable area");
  EXPECT_TRUE(pane->State());
  EXPECT_EQ(pane->Text(), "Margins outside the printable area");
  EXPECT_EQ(BeepLog().MessageBeeps, 1u);
  // Shown again with another text: only the text changes.
  pane->SetStateAndText(true, "Another warning");
  EXPECT_EQ(pane->Text(), "Another warning");
  EXPECT_EQ(BeepLog().MessageBeeps, 1u);
  // Hidden: the text stays.
  pane->SetStateAndText(false, "ignored");
  EXPECT_FALSE(pane->State());
  EXPECT_EQ(pane->Text(), "Another warning");
  EXPECT_EQ(BeepLog().MessageBeeps, 2u);
  // The picture: a shadow frame, the tooltip background, the glyph at the left.
  pane->SetState(true);
  Pump();
  EXPECT_EQ(PixelAt(pane, 0, 0, true), ColorToRGB(clBtnShadow));
  EXPECT_EQ(PixelAt(pane, 100, 2, true), ColorToRGB(clInfoBk));
  EXPECT_EQ(PixelAt(pane, 6, 15, true), ColorToRGB(clYellow));
  EXPECT_EQ(pane->Font()->Name(), "Tahoma");
  EXPECT_EQ(pane->Font()->Color(), clInfoText);
}

} // namespace
