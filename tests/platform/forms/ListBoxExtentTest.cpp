// List boxes: LB_FINDSTRING, the caret item, the horizontal extent and its scroll bar; speed
// button glyph strips.

#include <gtest/gtest.h>

#include "FormsTestSupport.h"
#include "platform/forms/Buttons.h"
#include "platform/forms/StdCtrls.h"
#include "platform/gdi/Graphics.h"
#include "platform/rtl/StringLists.h"
#include "platform/rtl/SysUtils.h"

namespace {

class ListBoxExtentTest : public FormsTest {
protected:
  // A list box whose window has the horizontal scroll-bar style.
  class THorzListBox : public TListBox {
  public:
    using TListBox::TListBox;

  protected:
    // The base fills in Params first and the style bit is added to its result. It has to be there
    // when the window is created for the list to have a horizontal bar.
    void CreateParams(TCreateParams& Params) override {
      TListBox::CreateParams(Params);
      Params.Style |= WS_HSCROLL;
    }
  };
};

TEST_F(ListBoxExtentTest, FindStringMatchesTheStartIgnoringCaseAndWraps) {
  TForm* f = MakeForm(10, 10, 200, 100);
  auto* lb = Add<TListBox>(f, "LB", Bounds(0, 0, 120, 90));
  // The literal is split after \xC7 because the a that follows is a hex digit and would be read as
  // part of the escape.
  for (const char* s : {"Alpha", "alpine", "Beta",
                        "\xC7"
                        "ay",
                        "al"})
    lb->Items()->Add(s);
  struct Case {
    int Start;
    const char* Text;
    LRESULT Expected;
  };
  // The search starts after item Start and wraps round, with -1 meaning from the top. From 1,
  // "alp" passes items 2 to 4 without a match and comes back to item 0; from 3, "al" finds item 4,
  // and from 4 it wraps to 0. The byte E7 is the small letter of C7, so case is ignored beyond
  // ASCII too. A start past the end, 99, still finds "Beta".
  const Case cases[] = {
      {-1, "a", 0},    {-1, "ALP", 0}, {0, "alp", 1},     {1, "alp", 0},
      {-1, "alpi", 1}, {-1, "b", 2},   {-1, "z", LB_ERR}, {-1, "\xE7", 3},
      {3, "al", 4},    {4, "al", 0},   {-1, "", 0},       {99, "beta", 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.Text) + " from " + std::to_string(c.Start));
    // Going through intptr_t keeps the sign, so -1 arrives as the all-ones value that the message
    // expects.
    EXPECT_EQ(lb->Perform(LB_FINDSTRING, WPARAM(intptr_t(c.Start)), LPARAM(c.Text)), c.Expected);
  }
  lb->Items()->Clear();
  EXPECT_EQ(lb->Perform(LB_FINDSTRING, WPARAM(-1), LPARAM("a")), LB_ERR);
}

TEST_F(ListBoxExtentTest, CaretIndexMovesTheFocusItemWithoutSelecting) {
  TForm* f = MakeForm(10, 10, 200, 100);
  auto* lb = Add<TListBox>(f, "LB", Bounds(0, 0, 120, 50));
  // Twenty rows don't fit in a box 50 pixels high, so moving the caret to row 15 has to scroll.
  for (int i = 0; i < 20; ++i) lb->Items()->Add("Item " + IntToStr(i));
  lb->SetMultiSelect(true);
  lb->SetSelected(2, true);
  EXPECT_EQ(lb->Perform(LB_SETCARETINDEX, 15, 0), 0);
  EXPECT_EQ(lb->Perform(LB_GETCARETINDEX, 0, 0), 15);
  EXPECT_FALSE(lb->Selected(15));
  EXPECT_TRUE(lb->Selected(2));
  EXPECT_GT(lb->TopIndex(), 0); // brought into view
  // Valid indexes run from 0 to 19, so 20 is the first one refused.
  EXPECT_EQ(lb->Perform(LB_SETCARETINDEX, 20, 0), LB_ERR);
}

TEST_F(ListBoxExtentTest, HorizontalExtentShowsTheBarAndScrollsTheItems) {
  TForm* f = MakeForm(10, 10, 200, 100);
  auto* lb = new THorzListBox(f);
  lb->SetParent(f);
  lb->SetBounds(0, 0, 100, 80);
  lb->Items()->Add("Alpha");
  f->Show();
  Pump();
  const int client = lb->ClientWidth();
  EXPECT_EQ(lb->Perform(LB_GETHORIZONTALEXTENT, 0, 0), 0);
  // Within the client width: no bar.
  lb->Perform(LB_SETHORIZONTALEXTENT, WPARAM(client), 0);
  EXPECT_EQ(GetScrollPos(lb->Handle(), SB_HORZ), 0);
  // Only the 2-pixel edges at top and bottom are taken off, which shows that no bar is there.
  EXPECT_EQ(lb->ClientHeight(), 80 - 4);
  lb->Perform(LB_SETHORIZONTALEXTENT, 300, 0);
  EXPECT_EQ(lb->HorzExtent(), 300);
  EXPECT_LT(lb->ClientHeight(), 80 - 4); // the bar took its room
  // A page is one client width. With 96 pixels inside the edges, the position becomes 96 and item
  // 0 spans -96 to 204, still 300 wide.
  lb->Perform(WM_HSCROLL, SB_PAGERIGHT, 0);
  EXPECT_EQ(lb->HorzPosition(), lb->ClientWidth());
  EXPECT_EQ(lb->ItemRect(0).Left, -lb->ClientWidth());
  EXPECT_EQ(lb->ItemRect(0).Right, 300 - lb->ClientWidth());
  lb->Perform(WM_HSCROLL, SB_RIGHT, 0);
  // The last position puts the right end of the extent at the client's right edge: 300 - 96 = 204.
  EXPECT_EQ(lb->HorzPosition(), 300 - lb->ClientWidth());
  EXPECT_EQ(GetScrollPos(lb->Handle(), SB_HORZ), lb->HorzPosition());
  // Narrowing the extent below the width scrolls back and hides the bar.
  lb->Perform(LB_SETHORIZONTALEXTENT, 10, 0);
  EXPECT_EQ(lb->HorzPosition(), 0);
  EXPECT_EQ(lb->ClientHeight(), 80 - 4);
  EXPECT_EQ(lb->ItemRect(0).Left, 0);
}

TEST_F(ListBoxExtentTest, SpeedButtonGlyphCellsFollowTheState) {
  TForm* f = MakeForm(10, 10, 100, 60);
  f->SetColor(clBtnFace);
  auto* b = Add<TSpeedButton>(f, "B", Bounds(0, 0, 24, 24));
  TBitmap strip;
  // Four square cells of 8 pixels side by side; SetGlyph takes the number of cells from width over
  // height, 32 / 8 = 4.
  strip.SetSize(32, 8);
  // In cell order: red for up, blue for disabled, yellow for stuck down. Lime is the pressed cell,
  // which must not show in the states checked here.
  const TColor cells[] = {clRed, clBlue, clLime, clYellow};
  for (int i = 0; i < 4; ++i) {
    strip.Canvas()->Brush()->SetColor(cells[i]);
    strip.Canvas()->FillRect(Bounds(i * 8, 0, 8, 8));
    strip.Canvas()->SetPixels(i * 8, 7, clWhite); // each cell's transparent colour
  }
  b->SetGlyph(&strip);
  EXPECT_EQ(b->NumGlyphs(), 4);
  f->Show();
  Pump();
  int w = 0, h = 0;
  // The middle of the 24x24 button, which lies inside the glyph even when the pressed offset moves
  // it. The mask drops the top byte and leaves 0xRRGGBB.
  auto centre = [&] {
    const std::vector<uint32_t> px = WindowPixels(f->Handle(), &w, &h);
    return px[size_t(12) * size_t(w) + 12] & 0xFFFFFFu;
  };
  auto face = [&](int x, int y) {
    const std::vector<uint32_t> px = WindowPixels(f->Handle(), &w, &h);
    return px[size_t(y) * size_t(w) + size_t(x)] & 0xFFFFFFu;
  };
  EXPECT_EQ(centre(), 0xFF0000u);
  // The transparent bottom-left pixel of the up cell shows the face (glyph at 8..16).
  EXPECT_EQ(face(8, 15), face(5, 5));
  b->SetEnabled(false);
  Pump();
  EXPECT_EQ(centre(), 0x0000FFu);
  b->SetEnabled(true);
  // The group comes before SetDown, since a speed button outside a group doesn't stay down.
  b->SetGroupIndex(1);
  b->SetAllowAllUp(true);
  b->SetDown(true);
  Pump();
  // Down: the stuck cell, moved by the pressed offset.
  EXPECT_EQ(centre(), 0xFFFF00u);
  // Two cells: states without their own cell show the first.
  TBitmap two;
  two.SetSize(16, 8);
  b->SetGlyph(&two);
  EXPECT_EQ(b->NumGlyphs(), 2);
  TBitmap six;
  // 48 / 8 gives 6, more cells than a button has states, so the strip counts as one picture.
  six.SetSize(48, 8);
  b->SetGlyph(&six);
  EXPECT_EQ(b->NumGlyphs(), 1);
}

} // namespace
