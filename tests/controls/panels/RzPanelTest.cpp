// The framed panel: frame insets for its children, the enabled state handed down and back, the
// grid, transparency, bottom-aligned growth, the caption, stored descriptions, and its dock
// manager's grabbers.

#include <gtest/gtest.h>

#include "FormsTestSupport.h"
#include "controls/panels/RzBorder.h"
#include "controls/panels/RzPanel.h"
#include "platform/classes/Filer.h"
#include "platform/gdi/Graphics.h"
#include "platform/rtl/Streams.h"

namespace {

// Builds framed panels on one white form per test and checks them in two ways: by the bounds and
// properties they report, and by pixels read back from the form's window. The pixel tests show the
// form first and call Pump after each change before reading, so that what they compare is the
// repainted window. Panels sit directly on the form, so their bounds double as window coordinates.
// Two tests differ: one reads a second form from text, and one docks a panel into another and
// checks the manager that the site created.
class PanelTest : public FormsTest {
protected:
  TForm* F = nullptr;
  void SetUp() override {
    FormsTest::SetUp();
    RegisterPanelsClasses();
    F = MakeForm(10, 10, 240, 180);
    F->SetColor(clWhite);
  }
  // Reads the whole window anew on each call, so a value kept from before a change stays valid for
  // comparison. Pixels lie row by row, hence Y * w + X. at() catches an index past the buffer, but
  // an X beyond the width lands silently in a following row. The mask drops the top byte so that
  // results compare equal to Rgb().
  uint32_t PixelAt(int X, int Y) {
    int w = 0, h = 0;
    const std::vector<uint32_t> px = WindowPixels(F->Handle(), &w, &h);
    return px.at(size_t(Y) * size_t(w) + size_t(X)) & 0xFFFFFFu;
  }
  // A COLORREF keeps red in its low byte while window pixels keep it in the high one, so the
  // channels are swapped: pure red 0x0000FF becomes 0xFF0000.
  static uint32_t Rgb(TColor C) {
    const COLORREF v = ColorToRGB(C);
    return (uint32_t(GetRValue(v)) << 16) | (uint32_t(GetGValue(v)) << 8) | GetBValue(v);
  }
};

TEST_F(PanelTest, ChildrenAlignInsideTheFrames) {
  struct Case {
    TFrameStyleEx Outer;
    int BevelWidth, BorderWidth, Inset;
  };
  // The inset follows the frame style: fsPopup and fsStatus take the bevel width, while fsRaised
  // gives 2 with a bevel of 1. A raised frame thus leaves (2, 2, 98, 78) of 100 x 80. The last
  // case repeats it with a BorderWidth of 9, which must not move the children.
  const Case cases[] = {{fsPopup, 5, 0, 5}, {fsRaised, 1, 0, 2}, {fsFlat, 1, 0, 1},
                        {fsNone, 1, 0, 0},  {fsStatus, 3, 0, 3}, {fsRaised, 1, 9, 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(int(c.Outer));
    auto* p = Add<TRzPanel>(F, "P", Bounds(0, 0, 100, 80));
    p->SetBorderOuter(c.Outer);
    p->SetBevelWidth(c.BevelWidth);
    p->SetBorderWidth(c.BorderWidth);
    auto* child = Add<TPanel>(p, "C", Bounds(0, 0, 10, 10));
    child->SetAlign(alClient);
    EXPECT_EQ(child->BoundsRect(), TRect(c.Inset, c.Inset, 100 - c.Inset, 80 - c.Inset));
    delete p;
  }
  // Only the framed sides move.
  auto* p = Add<TRzPanel>(F, "P", Bounds(0, 0, 100, 80));
  // The untouched outer frame is 2 pixels wide: the left edge moves to 2 and the bottom to 80 - 2
  // = 78, while top and right stay at 0 and 100.
  p->SetBorderSides(TSides{sdLeft, sdBottom});
  auto* child = Add<TPanel>(p, "C", Bounds(0, 0, 10, 10));
  child->SetAlign(alClient);
  EXPECT_EQ(child->BoundsRect(), TRect(2, 0, 100, 78));
}

TEST_F(PanelTest, DisablingHandsDownAndReenablingGivesEachChildItsOwnState) {
  auto* p = Add<TRzPanel>(F, "P", Bounds(0, 0, 100, 80));
  auto* a = Add<TPanel>(p, "A", Bounds(0, 0, 10, 10));
  auto* b = Add<TPanel>(p, "B", Bounds(20, 0, 10, 10));
  // Disabled before the panel is, so this is the state the panel must remember and give back.
  b->SetEnabled(false);
  p->SetEnabled(false);
  EXPECT_FALSE(a->Enabled());
  EXPECT_FALSE(b->Enabled());
  // A child put on the disabled panel was never recorded, and comes back enabled.
  auto* late = Add<TPanel>(p, "L", Bounds(40, 0, 10, 10));
  late->SetEnabled(false);
  p->SetEnabled(true);
  EXPECT_TRUE(a->Enabled());
  EXPECT_FALSE(b->Enabled());
  EXPECT_TRUE(late->Enabled());
}

TEST_F(PanelTest, GridDotsAndLines) {
  auto* p = Add<TRzPanel>(F, "P", Bounds(0, 0, 40, 40));
  p->SetBorderOuter(fsNone);
  p->SetColor(clWhite);
  p->SetGridColor(clRed);
  p->SetShowGrid(true);
  F->Show();
  Pump();
  // Dots every 8 pixels, one pixel before each multiple.
  EXPECT_EQ(PixelAt(7, 7), Rgb(clRed));
  EXPECT_EQ(PixelAt(15, 7), Rgb(clRed));
  EXPECT_EQ(PixelAt(8, 7), Rgb(clWhite));
  // On the column of the dots but between two rows of them; the same pixel turns red once solid
  // lines are chosen.
  EXPECT_EQ(PixelAt(7, 3), Rgb(clWhite));
  p->SetGridStyle(gsSolidLines);
  Pump();
  EXPECT_EQ(PixelAt(7, 3), Rgb(clRed));
  EXPECT_EQ(PixelAt(3, 15), Rgb(clRed));
  // Dotted lines: every second pixel, starting one after the line's start.
  p->SetGridStyle(gsDottedLines);
  Pump();
  EXPECT_EQ(PixelAt(7, 1), Rgb(clRed));
  EXPECT_EQ(PixelAt(7, 2), Rgb(clWhite));
  EXPECT_EQ(PixelAt(7, 0), Rgb(clWhite));
  // No horizontal size: no vertical lines and no dots; horizontal lines stay.
  p->SetGridXSize(0);
  Pump();
  EXPECT_EQ(PixelAt(7, 1), Rgb(clWhite));
  // Row 7 still carries a dotted line, whose first lit pixel is at x = 1.
  EXPECT_EQ(PixelAt(1, 7), Rgb(clRed));
  p->SetGridStyle(gsDots);
  Pump();
  EXPECT_EQ(PixelAt(7, 7), Rgb(clWhite));
}

TEST_F(PanelTest, TransparentPanelShowsItsParentAndGradientsOtherwise) {
  // Lime occurs in neither the panel's colour nor its gradient, so a lime pixel can only come from
  // the parent.
  F->SetColor(clLime);
  auto* p = Add<TRzPanel>(F, "P", Bounds(10, 10, 60, 40));
  p->SetColor(clRed);
  p->SetUseGradients(true);
  p->SetGradientColorStart(clWhite);
  p->SetGradientColorStop(clBlue);
  F->Show();
  Pump();
  // Horizontal-end gradient: the start colour on the top row, the stop colour at the bottom.
  EXPECT_EQ(PixelAt(30, 12), Rgb(clWhite));
  // The panel covers rows 10 to 49; its 2-pixel frame leaves 12 to 47, so these are the first and
  // last gradient rows.
  EXPECT_EQ(PixelAt(30, 47), Rgb(clBlue));
  // One sample from each ring of the frame, taken while opaque, as the reference for the
  // transparent state.
  const uint32_t frame = PixelAt(10, 10), inner = PixelAt(11, 11);
  p->SetTransparent(true);
  Pump();
  EXPECT_EQ(PixelAt(30, 30), Rgb(clLime));
  EXPECT_EQ(PixelAt(30, 12), Rgb(clLime));
  // The raised frame is still drawn.
  EXPECT_EQ(PixelAt(10, 10), frame);
  EXPECT_EQ(PixelAt(11, 11), inner);
}

TEST_F(PanelTest, BottomAlignedPanelGrowsUpwards) {
  auto* p = Add<TRzPanel>(F, "P", Bounds(0, 100, 240, 40));
  p->SetAlign(alBottom);
  // Growing from 40 to 60 has to move Top up by 20 to keep this edge.
  const int bottom = p->Top() + p->Height();
  p->SetHeight(60);
  EXPECT_EQ(p->Top() + p->Height(), bottom);
  EXPECT_EQ(p->Height(), 60);
  auto* r = Add<TRzPanel>(F, "R", Bounds(200, 0, 40, 40));
  r->SetAlign(alRight);
  const int right = r->Left() + r->Width();
  r->SetWidth(30);
  EXPECT_EQ(r->Left() + r->Width(), right);
}

TEST_F(PanelTest, FrameControllerRestylesLinkedControls) {
  auto* fc = new TRzFrameController(F);
  fc->SetFrameVisible(true);
  fc->SetFrameStyle(fsFlat);
  fc->SetColor(clYellow);
  auto* p = Add<TRzPanel>(F, "P", Bounds(0, 0, 100, 60));
  p->SetFrameController(fc);
  EXPECT_EQ(p->BorderOuter(), fsFlat);
  EXPECT_EQ(p->Color(), clYellow);
  EXPECT_EQ(p->FlatColorAdjustment(), 0);
  // The link is live: a later change to the controller reaches the panel without linking again.
  fc->SetFrameStyle(fsGroove);
  EXPECT_EQ(p->BorderOuter(), fsGroove);
  // The controller going away clears the link.
  delete fc;
  EXPECT_EQ(p->FrameController(), nullptr);
}

TEST_F(PanelTest, CaptionPlacedVerticallyAndEngravedWhenDisabled) {
  auto* p = Add<TRzPanel>(F, "P", Bounds(0, 0, 120, 60));
  p->SetBorderOuter(fsNone);
  p->SetColor(clWhite);
  p->Font()->SetColor(clBlack);
  p->Font()->SetName("DejaVu Sans Mono");
  p->SetCaption("Hi");
  p->SetAlignmentVertical(avTop);
  F->Show();
  Pump();
  // The first and last rows holding a pixel near Colour (text is smoothed).
  auto rowsWithInk = [&](uint32_t Colour) {
    int w = 0, h = 0;
    const std::vector<uint32_t> px = WindowPixels(F->Handle(), &w, &h);
    // Each 8-bit channel may differ by at most 0x30.
    auto near = [&](uint32_t P) {
      for (int shift : {0, 8, 16})
        if (std::abs(int((P >> shift) & 0xFF) - int((Colour >> shift) & 0xFF)) > 0x30) return false;
      return true;
    };
    // Both stay -1 when no row matches, which is how the disabled case proves that no black text
    // is left.
    int first = -1, last = -1;
    for (int y = 0; y < 60; ++y)
      for (int x = 0; x < 120; ++x)
        if (near(px[size_t(y) * size_t(w) + size_t(x)] & 0xFFFFFF)) {
          if (first < 0) first = y;
          last = y;
          break;
        }
    return std::make_pair(first, last);
  };
  auto top = rowsWithInk(0);
  ASSERT_GE(top.first, 0);
  EXPECT_LT(top.first, 10);
  p->SetAlignmentVertical(avBottom);
  Pump();
  auto bottom = rowsWithInk(0);
  EXPECT_GT(bottom.second, 45);
  p->SetEnabled(false);
  Pump();
  EXPECT_EQ(rowsWithInk(0).first, -1);
  EXPECT_GE(rowsWithInk(Rgb(clBtnShadow)).first, 0);
}

TEST_F(PanelTest, LoginPanelFromItsStoredDescription) {
  const char* text =
      "object F: TForm\r\n"
      "  Width = 200\r\n  Height = 120\r\n"
      "  object RzPanel1: TRzPanel\r\n"
      "    Align = alClient\r\n    BorderOuter = fsLowered\r\n"
      "    BorderInner = fsPopup\r\n    BevelWidth = 5\r\n    BorderWidth = 9\r\n"
      "    BorderColor = 6697728\r\n    BorderHighlight = 16764057\r\n"
      "    BorderShadow = clSilver\r\n    Color = 16777164\r\n"
      "    FrameSides = [sdLeft]\r\n"
      "  end\r\nend\r\n";
  auto* g = new TForm(nullptr, 0);
  Owned.push_back(g);
  TStringStream in(text);
  ReadComponentText(&in, g);
  auto* p = static_cast<TRzPanel*>(g->FindComponent("RzPanel1"));
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p->BorderInner(), fsPopup);
  EXPECT_EQ(p->BevelWidth(), 5);
  EXPECT_EQ(p->BorderWidth(), 9);
  // FrameSides = [sdLeft] in the text is accepted but has no effect on BorderSides, and it is not
  // written out again.
  EXPECT_EQ(p->BorderSides(), sdAllSides());
  TStringStream out("");
  WriteComponentText(&out, g);
  EXPECT_NE(out.DataString().find("BorderWidth = 9"), AnsiString::npos);
  EXPECT_EQ(out.DataString().find("FrameSides"), AnsiString::npos);
}

TEST_F(PanelTest, DockManagerDrawsCaptionedGrabbers) {
  auto* site = Add<TRzPanel>(F, "S", Bounds(0, 0, 120, 120));
  site->SetBorderOuter(fsNone);
  site->SetDockSite(true);
  // Gives null if the site carries some other dock manager, so the assertion below checks its type
  // as well.
  auto* m = dynamic_cast<TRzPanelDockManager*>(site->DockManager());
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(m->GrabberSize(), 14);
  EXPECT_TRUE(site->DoubleBuffered());
  auto* client = Add<TRzPanel>(F, "C", Bounds(150, 0, 40, 40));
  client->SetCaption("Tool");
  F->Show();
  Pump();
  ASSERT_TRUE(client->ManualDock(site));
  // The client fills the 120 x 120 site except for the 14-pixel grabber above it, rows 0 to 13.
  EXPECT_EQ(client->BoundsRect(), TRect(0, 14, 120, 120));
  Pump();
  // The client is not focused: the inactive caption colour fills the grabber.
  EXPECT_EQ(PixelAt(60, 13), Rgb(clInactiveCaption));
  // Only framed panels carry this manager.
  TPanel plain(nullptr);
  EXPECT_THROW(TRzPanelDockManager bad(&plain), EInvalidCast);
  // A site aligned to the top has its grabbers at the left.
  site->SetAlign(alTop);
  // Lays the docked client out again after the change of alignment; the 14 pixels now come off its
  // left side.
  m->ResetBounds(true);
  EXPECT_EQ(client->Left(), 14);
}

} // namespace
