// Flat scroll bars: the scroll-information calls on an initialised window, the style properties
// of each bar, and the thumb drawn in each style.

#include "UserTestSupport.h"
#include "platform/user/FlatSB.h"

namespace {

// Makes a window with a vertical bar whose thumb can be worked out. Arrows of 16 rows at both ends
// leave 116 - 32 = 84 rows of track; a page of 25 out of 100 positions takes a quarter of that, 21
// rows, so at position 0 the thumb covers rows 16 to 36.
HWND MakeBarWindow(TTrace& Trace) {
  HWND a = CreateWindowEx(0, "Trace", "", WS_POPUP | WS_VISIBLE | WS_VSCROLL, 0, 0, 100, 116,
                          nullptr, nullptr, nullptr, nullptr);
  // Windows and Names are filled in step, so the same index finds the window and its name.
  Trace.Windows.push_back(a);
  Trace.Names.push_back("A");
  SCROLLINFO si;
  si.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
  si.nMin = 0;
  si.nMax = 99;
  si.nPage = 25;
  si.nPos = 0;
  FlatSB_SetScrollInfo(a, SB_VERT, &si, true);
  return a;
}

// 0xRRGGBB of a pixel of the window, non-client area included.
uint32_t WindowPixel(HWND W, int X, int Y) {
  // The pixels are stored row by row, so the index is Y * w + X. The mask drops the top byte,
  // which is not part of the colour; at() throws for an index past the end.
  int w = 0, h = 0;
  std::vector<uint32_t> px = WindowPixels(W, &w, &h);
  return px.at(size_t(Y) * size_t(w) + size_t(X)) & 0xFFFFFFu;
}

uint32_t Rgb(int SysColorIndex) {
  // A COLORREF has red in its lowest byte, so the channels are put in reverse order to match
  // WindowPixel.
  const COLORREF c = GetSysColor(SysColorIndex);
  return (GetRValue(c) << 16) | (GetGValue(c) << 8) | GetBValue(c);
}

TEST_F(UserTest, FlatScrollBarsWorkAsTheSystemBarsAndKeepAStylePerBar) {
  HWND a = MakeBarWindow(Trace);
  // Not initialised: the information calls fall back to the system bar, properties fail.
  SCROLLINFO si;
  si.fMask = SIF_ALL;
  ASSERT_TRUE(FlatSB_GetScrollInfo(a, SB_VERT, &si));
  EXPECT_EQ(si.nMax, 99);
  EXPECT_EQ(si.nPage, 25u);
  int style = -1;
  EXPECT_FALSE(FlatSB_SetScrollProp(a, WSB_PROP_VSTYLE, FSB_FLAT_MODE, true));
  EXPECT_FALSE(FlatSB_GetScrollProp(a, WSB_PROP_VSTYLE, &style));
  // Undoing a setup that was never made is reported as a failure.
  EXPECT_FALSE(UninitializeFlatSB(a));
  EXPECT_FALSE(InitializeFlatSB(nullptr));

  ASSERT_TRUE(InitializeFlatSB(a));
  ASSERT_TRUE(FlatSB_GetScrollProp(a, WSB_PROP_VSTYLE, &style));
  EXPECT_EQ(style, FSB_REGULAR_MODE);
  struct Case {
    const char* Name;
    UINT Index;
    int Value;
    bool Accepted;
    int V, H; // the styles afterwards
  } const cases[] = {
      {"vertical flat", WSB_PROP_VSTYLE, FSB_FLAT_MODE, true, FSB_FLAT_MODE, FSB_REGULAR_MODE},
      {"horizontal encarta", WSB_PROP_HSTYLE, FSB_ENCARTA_MODE, true, FSB_FLAT_MODE,
       FSB_ENCARTA_MODE},
      {"both at once", WSB_PROP_VSTYLE | WSB_PROP_HSTYLE, FSB_REGULAR_MODE, true, FSB_REGULAR_MODE,
       FSB_REGULAR_MODE},
      {"an unknown style", WSB_PROP_VSTYLE, 3, false, FSB_REGULAR_MODE, FSB_REGULAR_MODE},
      {"an unknown property", 0x0400, FSB_FLAT_MODE, false, FSB_REGULAR_MODE, FSB_REGULAR_MODE},
  };
  // The cases share one window and are not reset, so their order matters: the second row expects
  // the vertical bar still flat from the first, and the two rejected rows expect the styles left
  // by the third.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    EXPECT_EQ(FlatSB_SetScrollProp(a, c.Index, c.Value, true), c.Accepted);
    int v = -1, h = -1;
    ASSERT_TRUE(FlatSB_GetScrollProp(a, WSB_PROP_VSTYLE, &v));
    ASSERT_TRUE(FlatSB_GetScrollProp(a, WSB_PROP_HSTYLE, &h));
    EXPECT_EQ(v, c.V);
    EXPECT_EQ(h, c.H);
  }
  // The record still holds the values read earlier, but the mask limits the call to the position.
  si.fMask = SIF_POS;
  si.nPos = 40;
  EXPECT_EQ(FlatSB_SetScrollInfo(a, SB_VERT, &si, true), 40);
  // The plain call sees the new position, so both families work on the same bar.
  EXPECT_EQ(GetScrollPos(a, SB_VERT), 40);
  EXPECT_TRUE(UninitializeFlatSB(a));
  EXPECT_FALSE(FlatSB_GetScrollProp(a, WSB_PROP_VSTYLE, &style));
}

TEST_F(UserTest, EachFlatStyleDrawsItsThumb) {
  HWND a = MakeBarWindow(Trace);
  ASSERT_TRUE(InitializeFlatSB(a));
  // The bar is x 84..99; at position 0 the thumb is rows 16..36.
  struct Case {
    int Style;
    uint32_t TopLeft, BottomRight;
  } const cases[] = {
      {FSB_REGULAR_MODE, Rgb(COLOR_3DLIGHT), Rgb(COLOR_3DDKSHADOW)},
      {FSB_ENCARTA_MODE, Rgb(COLOR_BTNHIGHLIGHT), Rgb(COLOR_BTNSHADOW)},
      {FSB_FLAT_MODE, Rgb(COLOR_BTNSHADOW), Rgb(COLOR_BTNSHADOW)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Style);
    ASSERT_TRUE(FlatSB_SetScrollProp(a, WSB_PROP_VSTYLE, c.Style, true));
    // Lets the repaint asked for by the style change happen before pixels are read.
    Pump();
    // The corners tell the styles apart: the flat one has the same colour in both, the others a
    // light top left and a dark bottom right.
    EXPECT_EQ(WindowPixel(a, 84, 16), c.TopLeft);
    EXPECT_EQ(WindowPixel(a, 99, 36), c.BottomRight);
    EXPECT_EQ(WindowPixel(a, 90, 26), Rgb(COLOR_BTNFACE));
  }
}

} // namespace
