// A window control's bevel and border: the room they take from the client area (with and
// without a window), the frame recalculated when they change, and the non-client pixels they
// draw, headless and on a private X server.

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "FormsTestSupport.h"
#include "platform/gdi/Graphics.h"
#include "tests/support/PrivateDisplay.h"

namespace {

// A window control that publishes its bevel and border, as a descendant does, and paints its
// client area red.
class TBevelled : public TCustomControl {
public:
  using TCustomControl::TCustomControl;
  using TWinControl::BevelEdges;
  using TWinControl::BevelInner;
  using TWinControl::BevelKind;
  using TWinControl::BevelOuter;
  using TWinControl::BevelWidth;
  using TWinControl::BorderWidth;
  using TWinControl::SetBevelEdges;
  using TWinControl::SetBevelInner;
  using TWinControl::SetBevelKind;
  using TWinControl::SetBevelOuter;
  using TWinControl::SetBevelWidth;
  using TWinControl::SetBorderWidth;
  int Resizes = 0;

protected:
  void Paint() override {
    // Only the client rectangle is filled, so in a capture of the whole window a pixel of another
    // colour is one the non-client painting drew.
    Canvas()->Brush()->SetColor(clRed);
    Canvas()->FillRect(ClientRect());
  }
  void Resize() override {
    ++Resizes;
    TCustomControl::Resize();
  }
};

// The colour (0xRRGGBB) of a system colour, of the control's yellow and of its red client area.
constexpr int Own = -1, Client = -2;
uint32_t Rgb(int Colour) {
  // Own and Client are negative because the system colour indices start at 0, so one int can name
  // either sort.
  const COLORREF c = Colour == Own      ? ColorToRGB(clYellow)
                     : Colour == Client ? ColorToRGB(clRed)
                                        : GetSysColor(Colour);
  // A COLORREF holds red in its low byte and the captured pixels hold it in bits 16 to 23, so the
  // outer bytes change places: clRed 0x0000FF becomes 0xFF0000 and clYellow 0x00FFFF becomes
  // 0xFFFF00.
  return ((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF);
}

// The case tables fill this by position, so the order of the fields matters. An empty {} takes no
// room at all, since bkNone overrules the two cuts.
struct TBevelSettings {
  TBevelKind Kind = bkNone;
  TBevelCut Inner = bvRaised, Outer = bvLowered;
  TBevelEdges Edges = {beLeft, beTop, beRight, beBottom};
  int Width = 1, Border = 0;
};

void Apply(TBevelled* C, const TBevelSettings& S) {
  C->SetBevelKind(S.Kind);
  C->SetBevelInner(S.Inner);
  C->SetBevelOuter(S.Outer);
  C->SetBevelEdges(S.Edges);
  C->SetBevelWidth(S.Width);
  C->SetBorderWidth(S.Border);
}

class BevelBorderTest : public FormsTest {
protected:
  // A 100 x 60 control at (10, 10) of a shown form, with a client-aligned child.
  TBevelled* MakeShown(const TBevelSettings& S, TControl** Child = nullptr) {
    TForm* f = MakeForm(20, 20, 200, 120);
    f->SetColor(clBtnFace);
    auto* c = Add<TBevelled>(f, "C", Bounds(10, 10, 100, 60));
    c->SetColor(clYellow);
    Apply(c, S);
    if (Child) {
      auto* p = Add<TBevelled>(c, "Child", Bounds(0, 0, 10, 10));
      p->SetAlign(alClient);
      *Child = p;
    }
    f->Show();
    Pump();
    return c;
  }
};

// Each edge in the set loses the bevel width once for each cut other than bvNone, and every side
// loses the border. Flat with width 3 takes 2 * 3 = 6 on each side, giving (6, 6, 94, 54); soft on
// the left and top takes 2 * 2 + 1 = 5 there and 1 on the right and bottom, giving (5, 5, 99, 59).
TEST_F(BevelBorderTest, TheClientAreaLosesTheBevelOnItsEdgesAndTheBorderOnEverySide) {
  const TBevelEdges all = {beLeft, beTop, beRight, beBottom};
  struct TCase {
    const char* Name;
    TBevelSettings S;
    TRect Client; // in window coordinates of a 100 x 60 control
  } cases[] = {
      {"defaults: no bevel, no border", {}, TRect(0, 0, 100, 60)},
      {"border only; the bevel's settings without a kind take nothing",
       {bkNone, bvRaised, bvRaised, all, 5, 3},
       TRect(3, 3, 97, 57)},
      {"tile, one ring of each cut", {bkTile, bvRaised, bvLowered, all, 1, 0}, TRect(2, 2, 98, 58)},
      {"flat, width 3", {bkFlat, bvRaised, bvLowered, all, 3, 0}, TRect(6, 6, 94, 54)},
      {"soft on the left and top, border 1",
       {bkSoft, bvLowered, bvRaised, {beLeft, beTop}, 2, 1},
       TRect(5, 5, 99, 59)},
      {"one outer ring on the bottom",
       {bkTile, bvNone, bvRaised, {beBottom}, 2, 0},
       TRect(0, 0, 100, 58)},
      {"a space cut takes its room", {bkTile, bvSpace, bvNone, all, 1, 0}, TRect(1, 1, 99, 59)},
      {"no ring at all", {bkTile, bvNone, bvNone, all, 4, 0}, TRect(0, 0, 100, 60)},
      {"bevel and border wider than the control",
       {bkTile, bvRaised, bvLowered, all, 10, 30},
       TRect(50, 50, 50, 50)},
      {"widths as large as an int holds",
       {bkTile, bvRaised, bvLowered, all, INT_MAX, INT_MAX},
       TRect(100, 60, 100, 60)},
  };
  // A frame too large for the control empties the client area instead of inverting it: 2 * 10 + 30
  // = 50 a side uses up the width of 100 and more than the height of 60, which leaves (50, 50, 50,
  // 50). With INT_MAX the sum must not overflow, and the corner stops at (100, 60).
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    const int w = c.Client.Width(), h = c.Client.Height();
    // Before the window exists: the extent less the room.
    auto* loose = new TBevelled(nullptr);
    loose->SetBounds(0, 0, 100, 60);
    Apply(loose, c.S);
    EXPECT_EQ(loose->ClientRect(), TRect(0, 0, w, h));
    delete loose;
    // With the window: the client area where the window layer puts it, a child aligned in it.
    TControl* child = nullptr;
    TBevelled* shown = MakeShown(c.S, &child);
    ASSERT_TRUE(shown->HandleAllocated());
    EXPECT_EQ(shown->ClientRect(), TRect(0, 0, w, h));
    EXPECT_EQ(shown->ClientWidth(), w);
    EXPECT_EQ(shown->ClientHeight(), h);
    TRect window;
    GetWindowRect(shown->Handle(), &window);
    const TPoint origin = shown->ClientOrigin();
    // Both points are in screen coordinates; their difference is the room taken on the left and
    // top, 5 and 5 in the soft case.
    EXPECT_EQ(TPoint(origin.X - window.Left, origin.Y - window.Top), c.Client.TopLeft());
    EXPECT_EQ(child->BoundsRect(), TRect(0, 0, w, h));
  }
}

TEST_F(BevelBorderTest, AChangeRecalculatesTheFrameRealignsAndRepaints) {
  TControl* child = nullptr;
  TBevelled* c = MakeShown({}, &child);
  // Creating and showing the control may already have called Resize, so counting starts anew here.
  c->Resizes = 0;
  auto columnAt = [&](int X) {
    int w = 0, h = 0;
    const std::vector<uint32_t> px = WindowPixels(c->Handle(), &w, &h);
    // Row 30 is the middle of the 60 pixel height, clear of the top and bottom edges; the mask
    // drops the byte above the colour.
    return px[size_t(30 * w + X)] & 0xFFFFFF;
  };
  EXPECT_EQ(columnAt(0), Rgb(Client));

  c->SetBorderWidth(4);
  // The border goes on both sides, 100 - 8 by 60 - 8. The new size, the child's bounds and the
  // Resize call are all expected before messages are pumped; only the pixel checks wait for Pump.
  EXPECT_EQ(c->ClientRect(), TRect(0, 0, 92, 52));
  EXPECT_EQ(child->BoundsRect(), TRect(0, 0, 92, 52));
  EXPECT_EQ(c->Resizes, 1);
  Pump();
  EXPECT_EQ(columnAt(0), Rgb(Own)) << "the border in the control's colour";
  EXPECT_EQ(columnAt(4), Rgb(Client));
  c->SetColor(clBlue);
  Pump();
  EXPECT_EQ(columnAt(0), 0x0000FFu) << "the border follows the colour";
  c->SetColor(clYellow);
  Pump();

  c->SetBevelKind(bkTile);
  // The default cuts give two rings of width 1, so each side now takes 4 + 2 and 100 - 12 = 88
  // remain.
  EXPECT_EQ(c->ClientWidth(), 88);
  EXPECT_EQ(c->Resizes, 2);
  Pump();
  EXPECT_EQ(columnAt(1), Rgb(COLOR_BTNHIGHLIGHT)) << "the raised inner ring";

  // The same room with another cut: no resize, the frame painted again.
  c->SetBevelInner(bvLowered);
  EXPECT_EQ(c->ClientWidth(), 88);
  EXPECT_EQ(c->Resizes, 2);
  Pump();
  EXPECT_EQ(columnAt(1), Rgb(COLOR_3DDKSHADOW)) << "the lowered inner ring";
  EXPECT_EQ(columnAt(0), Rgb(COLOR_BTNSHADOW));

  // Out-of-range widths are brought into range; an unchanged value changes nothing.
  c->SetBevelWidth(0);
  EXPECT_EQ(c->BevelWidth(), 1);
  c->SetBorderWidth(-3);
  EXPECT_EQ(c->BorderWidth(), 0);
  // With the border gone only the two rings of width 1 are left, 100 - 2 * 2 = 96; a width of 0
  // taken as it came would have given 100.
  EXPECT_EQ(c->ClientWidth(), 96);
  const int resizes = c->Resizes;
  c->SetBevelKind(bkTile);
  EXPECT_EQ(c->Resizes, resizes);
}

// The lists give the expected colours by depth. Ending each with Client also pins the thickness of
// the frame, since a frame one pixel too thick would put another colour there.
struct TPixelCase {
  const char* Name;
  TBevelSettings S;
  bool Ctl3D;
  // From the outside in, across the middle of each side: the left and top, then the right and
  // bottom pixels.
  std::vector<int> LeftTop, RightBottom;
};

const TBevelEdges AllEdges = {beLeft, beTop, beRight, beBottom};
// The bevel width sets the room, not the thickness of a ring: with width 2 and border 1 the frame
// is 2 * 2 + 1 = 5 pixels deep, of which two are rings and three show the control's colour. A
// space cut takes room too, but lets the other ring move outwards.
const std::vector<TPixelCase>& PixelCases() {
  // Built on the first call, which comes from a running test, so AllEdges is already initialised
  // by then.
  static const std::vector<TPixelCase> cases = {
      {"tile: lowered outer, raised inner, border 2",
       {bkTile, bvRaised, bvLowered, AllEdges, 1, 2},
       true,
       {COLOR_BTNSHADOW, COLOR_BTNHIGHLIGHT, Own, Own, Client},
       {COLOR_BTNHIGHLIGHT, COLOR_BTNSHADOW, Own, Own, Client}},
      {"soft",
       {bkSoft, bvRaised, bvLowered, AllEdges, 1, 2},
       true,
       {COLOR_3DDKSHADOW, COLOR_3DLIGHT, Own, Own, Client},
       {COLOR_BTNHIGHLIGHT, COLOR_BTNSHADOW, Own, Own, Client}},
      {"flat",
       {bkFlat, bvRaised, bvLowered, AllEdges, 1, 2},
       true,
       {COLOR_BTNSHADOW, COLOR_BTNFACE, Own, Own, Client},
       {COLOR_BTNSHADOW, COLOR_BTNFACE, Own, Own, Client}},
      {"tile without the 3-D look",
       {bkTile, bvRaised, bvLowered, AllEdges, 1, 0},
       false,
       {COLOR_WINDOWFRAME, COLOR_WINDOW, Client},
       {COLOR_WINDOWFRAME, COLOR_WINDOW, Client}},
      {"raised outer, lowered inner, width 2: the rings, then the control's colour",
       {bkTile, bvLowered, bvRaised, AllEdges, 2, 1},
       true,
       {COLOR_3DLIGHT, COLOR_3DDKSHADOW, Own, Own, Own, Client},
       {COLOR_3DDKSHADOW, COLOR_3DLIGHT, Own, Own, Own, Client}},
      {"a space outer cut: the inner ring outermost",
       {bkTile, bvRaised, bvSpace, AllEdges, 1, 0},
       true,
       {COLOR_BTNHIGHLIGHT, Own, Client},
       {COLOR_BTNSHADOW, Own, Client}},
  };
  return cases;
}

TBevelled* AddPixelCase(TForm* F, const TPixelCase& P, int Index) {
  auto* c = new TBevelled(F);
  c->SetName(("C" + std::to_string(Index)).c_str());
  c->SetParent(F);
  // Three to a row with gaps of 10 pixels: index 4 is column 1, row 1, at (80, 60).
  c->SetBounds(10 + (Index % 3) * 70, 10 + (Index / 3) * 50, 60, 40);
  c->SetColor(clYellow);
  c->SetCtl3D(P.Ctl3D);
  Apply(c, P.S);
  return c;
}

void ExpectPixels(TBevelled* C, const TPixelCase& P) {
  SCOPED_TRACE(P.Name);
  int w = 0, h = 0;
  const std::vector<uint32_t> px = WindowPixels(C->Handle(), &w, &h);
  // The reads below index the capture unchecked, so a wrong size must stop here. The assertion
  // leaves this helper only; the caller goes on with the next control.
  ASSERT_EQ(w, 60);
  ASSERT_EQ(h, 40);
  auto at = [&](int X, int Y) { return px[size_t(Y * w + X)] & 0xFFFFFF; };
  for (size_t i = 0; i < P.LeftTop.size(); ++i) {
    const int n = int(i);
    EXPECT_EQ(at(n, h / 2), Rgb(P.LeftTop[i])) << "left, pixel " << n;
    EXPECT_EQ(at(w / 2, n), Rgb(P.LeftTop[i])) << "top, pixel " << n;
  }
  for (size_t i = 0; i < P.RightBottom.size(); ++i) {
    const int n = int(i);
    // n counts inwards from the far edge: with w = 60, n = 0 reads column 59 and n = 1 column 58.
    EXPECT_EQ(at(w - 1 - n, h / 2), Rgb(P.RightBottom[i])) << "right, pixel " << n;
    EXPECT_EQ(at(w / 2, h - 1 - n), Rgb(P.RightBottom[i])) << "bottom, pixel " << n;
  }
}

TEST_F(BevelBorderTest, TheBevelIsDrawnInItsKindsLookAndTheBorderInTheControlsColour) {
  TForm* f = MakeForm(20, 20, 230, 120);
  std::vector<TBevelled*> controls;
  for (size_t i = 0; i < PixelCases().size(); ++i)
    controls.push_back(AddPixelCase(f, PixelCases()[i], int(i)));
  f->Show();
  Pump();
  for (size_t i = 0; i < controls.size(); ++i) ExpectPixels(controls[i], PixelCases()[i]);
}

TEST_F(BevelBorderTest, TheBorderAndTheBevelRunAroundTheScrollBars) {
  const struct {
    const char* Name;
    TBevelSettings S;
    std::vector<int> Right; // from the window's right (and bottom) edge in, outside the bar
  } cases[] = {
      {"border only", {bkNone, bvRaised, bvLowered, AllEdges, 1, 2}, {Own, Own}},
      {"bevel and border",
       {bkTile, bvRaised, bvLowered, AllEdges, 1, 2},
       {COLOR_BTNHIGHLIGHT, COLOR_BTNSHADOW, Own, Own}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    TBevelled* b = MakeShown(c.S);
    ShowScrollBar(b->Handle(), SB_BOTH, true);
    // Whatever the window showed before is wiped; all of it is painted afresh.
    HDC dc = GetWindowDC(b->Handle());
    TRect all(0, 0, 100, 60);
    FillRect(dc, &all, HBRUSH(GetStockObject(BLACK_BRUSH)));
    ReleaseDC(b->Handle(), dc);
    // RDW_FRAME asks for the non-client area too, and RDW_UPDATENOW paints before the call
    // returns, so no Pump is needed before the capture.
    RedrawWindow(b->Handle(), nullptr, nullptr,
                 RDW_FRAME | RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
    const int n = int(c.Right.size());
    const int bar = GetSystemMetrics(SM_CXVSCROLL), low = GetSystemMetrics(SM_CYHSCROLL);
    // The frame counts twice in each direction but a bar only once: the second case loses 2 * 4
    // pixels and the bar's thickness.
    EXPECT_EQ(b->ClientRect(), TRect(0, 0, 100 - 2 * n - bar, 60 - 2 * n - low));
    int w = 0, h = 0;
    const std::vector<uint32_t> px = WindowPixels(b->Handle(), &w, &h);
    auto at = [&](int X, int Y) { return px[size_t(Y * w + X)] & 0xFFFFFF; };
    for (int i = 0; i < n; ++i) {
      EXPECT_EQ(at(w - 1 - i, 20), Rgb(c.Right[size_t(i)])) << "right " << i;
      EXPECT_EQ(at(20, h - 1 - i), Rgb(c.Right[size_t(i)])) << "bottom " << i;
    }
    // Only the absence of the border's colour is asked, because the bar's own colours are not at
    // issue: the first pixel within the frame must no longer be border.
    EXPECT_NE(at(w - 1 - n, 20), Rgb(Own)) << "the vertical bar inside the border";
    EXPECT_NE(at(20, h - 1 - n), Rgb(Own)) << "the horizontal bar inside the border";
  }
}

TEST_F(BevelBorderTest, TheBevelsOnTheDisplayAreWhereTheCaptureHasThem) {
  TPrivateDisplay screen;
  if (!screen.Start("; no bevel is shown on a display", {"compare"})) return;
  TForm* f = MakeForm(30, 30, 230, 120);
  f->SetColor(clBtnFace);
  std::vector<TBevelled*> controls;
  for (size_t i = 0; i < PixelCases().size(); ++i)
    controls.push_back(AddPixelCase(f, PixelCases()[i], int(i)));
  f->Show();
  Pump();
  for (size_t i = 0; i < controls.size(); ++i) ExpectPixels(controls[i], PixelCases()[i]);
  // The capture has just been checked against the table, so a display that matches it is right by
  // the same table.
  screen.ExpectShowsCapture(f->Handle(), "bevels shown", [&] { Pump(); });
}

} // namespace
