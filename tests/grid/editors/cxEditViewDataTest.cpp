// View data and view info without a control, as a host paints cells: the painted border by
// style and hot-track state, button placement and widths, the press state machine, button
// transparency, edit sizes; the shared painting routines: geometry tables, frames and buttons
// as pixel pictures, the themed paths against the fake theme provider.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "grid/editors/cxEdit.h"
#include "grid/editors/cxEditTextUtils.h"
#include "grid/editors/cxEditUtils.h"
#include "grid/foundation/cxGraphics.h"
#include "grid/foundation/cxLookAndFeels.h"
#include "platform/gdi/GdiTestHooks.h"
#include "platform/gdi/Graphics.h"
#include "platform/gdi/ImgList.h"
#include "platform/rtl/Variants.h"
#include "platform/user/WinUser.h"
#include "tests/grid/foundation/FoundationTestSupport.h"
#include "tests/support/RecordingCanvas.h"

namespace {

// One properties object, one style and one canvas: what a host keeps to paint its cells.
class TCellHost {
public:
  explicit TCellHost(int W = 40, int H = 16) : Image(W, H), Style(nullptr, false) {}
  TcxEditButton* AddButton(TcxEditButtonKind Kind, bool Left = false, int Width = 0) {
    TcxEditButton* b = Properties.Buttons()->Add();
    b->SetKind(Kind);
    b->SetLeftAlignment(Left);
    b->SetWidth(Width);
    return b;
  }
  // A layout pass over R (the whole image by default).
  TcxCustomEditViewInfo& Calculate(bool AInplace = false, TPoint P = TPoint(-1, -1),
                                   TShiftState Shift = {}, int Button = 0, bool Focused = false,
                                   bool Enabled = true, const TRect* R = nullptr) {
    std::unique_ptr<TcxCustomEditViewData> vd = Properties.CreateViewData(&Style, AInplace);
    vd->Focused = Focused;
    vd->Enabled = Enabled;
    const TRect bounds = R ? *R : TRect(0, 0, Image.Bitmap()->Width(), Image.Bitmap()->Height());
    vd->Calculate(Image.Canvas(), bounds, Button != 0 || !Shift.Empty(), ViewInfo.get(), Shift,
                  Button, P);
    return *ViewInfo;
  }
  std::string Paint(bool AInplace = false, bool Focused = false, bool Enabled = true) {
    Calculate(AInplace, TPoint(-1, -1), {}, 0, Focused, Enabled);
    ViewInfo->Paint(Image.Canvas());
    return Image.Art(PainterLegend(TColor(RGB(1, 2, 3))));
  }
  TCxTestImage Image;
  TcxCustomEditProperties Properties{nullptr};
  TcxEditStyle Style;
  std::unique_ptr<TcxCustomEditViewInfo> ViewInfo = Properties.GetViewInfoClass().Create();
};

TShiftState Left() {
  TShiftState s;
  s.Include(ssLeft);
  return s;
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Layout

TEST(EditViewData, ThePaintedBorderFollowsTheStyleAndTheHotTrackState) {
  struct Case {
    TcxEditBorderStyle Style;
    TcxContainerBorderStyle Idle, Lit;
  } cases[] = {{ebsNone, cbsNone, cbsFlat},    {ebsSingle, cbsSingle, cbsThick},
               {ebsThick, cbsThick, cbsThick}, {ebsFlat, cbsFlat, cbs3D},
               {ebs3D, cbs3D, cbs3D},          {ebsUltraFlat, cbsSingle, cbsSingle}};
  for (const Case& c : cases) {
    TCellHost h;
    h.Style.SetBorderStyle(c.Style);
    h.Style.SetHotTrack(true);
    EXPECT_EQ(h.Calculate().BorderStyle, c.Idle) << int(c.Style);
    EXPECT_EQ(h.ViewInfo->HotTrackState, 1);
    EXPECT_EQ(h.Calculate(false, TPoint(5, 5)).BorderStyle, c.Lit) << "hot " << int(c.Style);
    EXPECT_EQ(h.Calculate(false, TPoint(-1, -1), {}, 0, true).BorderStyle, c.Lit)
        << "focused " << int(c.Style);
    // Without hot tracking the idle style stays; in place there is never a border.
    h.Style.SetHotTrack(false);
    EXPECT_EQ(h.Calculate(false, TPoint(5, 5), {}, 0, true).BorderStyle, c.Idle);
    EXPECT_EQ(h.Calculate(true, TPoint(5, 5), {}, 0, true).BorderStyle, cbsNone);
  }
}

TEST(EditViewData, PopupsTakeTheBorderOfTheLookAndFeelInPlaceAndOfTheFrameStandalone) {
  TCellHost h;
  struct KindCase {
    TcxLookAndFeelKind Kind;
    TcxEditPopupBorderStyle Popup;
  } kinds[] = {{lfFlat, epbsFlat}, {lfStandard, epbsFrame3D}, {lfUltraFlat, epbsSingle}};
  for (const KindCase& k : kinds) {
    h.Style.LookAndFeel()->SetKind(k.Kind);
    EXPECT_EQ(h.Calculate(true).PopupBorderStyle, k.Popup);
  }
  h.Style.SetHotTrack(false);
  h.Style.SetBorderStyle(ebsFlat);
  EXPECT_EQ(h.Calculate().PopupBorderStyle, epbsFlat);
  h.Style.SetBorderStyle(ebs3D);
  EXPECT_EQ(h.Calculate().PopupBorderStyle, epbsSingle);
  h.Style.SetPopupBorderStyle(epbsFrame3D);
  EXPECT_EQ(h.Calculate().PopupBorderStyle, epbsFrame3D);
}

TEST(EditViewData, ButtonsArePlacedFromTheOutsideInAndClippedToTheRoomLeft) {
  TCellHost h(60, 16);
  h.Style.SetButtonStyle(bts3D);
  h.AddButton(bkEllipsis, false, 15);
  h.AddButton(bkDown, true, 12);
  h.AddButton(bkGlyph, false, 10)->SetVisible(false);
  h.AddButton(bkDown, false, 14);
  TcxCustomEditViewInfo& vi = h.Calculate(true);
  ASSERT_EQ(vi.ButtonCount(), 3);
  // In place the content offsets are zero: the buttons span the height.
  EXPECT_EQ(vi.Button(0)->Bounds, TRect(31, 0, 46, 16)); // the inner right button
  EXPECT_EQ(vi.Button(1)->Bounds, TRect(0, 0, 12, 16));
  EXPECT_EQ(vi.Button(2)->Bounds, TRect(46, 0, 60, 16)); // the outer right button
  EXPECT_EQ(vi.Button(2)->Index, 3);
  EXPECT_TRUE(vi.Button(0)->LastInGroup);  // the first right button
  EXPECT_TRUE(vi.Button(2)->FirstInGroup); // the last right one
  EXPECT_TRUE(vi.Button(1)->FirstInGroup && vi.Button(1)->LastInGroup);
  // The client area lies between the buttons.
  EXPECT_EQ(vi.ClientRect, TRect(12, 0, 31, 16));

  // Too narrow for all: buttons are placed from the last to the first, and the last one placed
  // (the first button) keeps its full bounds but shows only the room that is left.
  TRect narrow(0, 0, 30, 16);
  TcxCustomEditViewInfo& n = h.Calculate(true, TPoint(-1, -1), {}, 0, false, true, &narrow);
  EXPECT_EQ(n.Button(2)->VisibleBounds, TRect(16, 0, 30, 16));
  EXPECT_EQ(n.Button(1)->VisibleBounds, TRect(0, 0, 12, 16));
  EXPECT_EQ(n.Button(0)->Bounds, TRect(1, 0, 16, 16));
  EXPECT_EQ(n.Button(0)->VisibleBounds, TRect(12, 0, 16, 16));
  EXPECT_EQ(n.ClientRect, TRect(12, 0, 12, 16));
}

TEST(EditViewData, ButtonWidthsByStyleGlyphAndSetting) {
  const int scroll = GetSystemMetrics(SM_CYHSCROLL);
  TBitmap glyph;
  glyph.SetSize(9, 7);
  struct Case {
    TcxEditButtonStyle Style;
    int Chrome, VertChrome;
  } cases[] = {{btsDefault, 2, 0}, {bts3D, 4, 4},      {btsFlat, 3, 2},
               {btsSimple, 3, 2},  {btsHotFlat, 2, 2}, {btsUltraFlat, 2, 2}};
  for (const Case& c : cases) {
    TcxEditButtonViewInfo b;
    b.Style = c.Style;
    EXPECT_EQ(GetEditButtonWidth(nullptr, &b), scroll) << "automatic " << int(c.Style);
    b.Width = 1;
    EXPECT_EQ(GetEditButtonWidth(nullptr, &b), c.Chrome) << "at least the chrome";
    b.Width = 20;
    EXPECT_EQ(GetEditButtonWidth(nullptr, &b), 20);
    b.Width = 0;
    b.Kind = bkGlyph;
    b.Glyph = &glyph;
    EXPECT_EQ(GetEditButtonWidth(nullptr, &b), 9 + c.Chrome) << "glyph " << int(c.Style);
    EXPECT_EQ(GetEditButtonVertChrome(c.Style), c.VertChrome);
  }
}

TEST(EditViewData, ButtonsHideByTransparencyUnlessFocusedOrHot) {
  struct Case {
    TcxEditButtonTransparency T;
    bool Idle, Hot, Focused;
  } cases[] = {{ebtNone, true, true, true},
               {ebtHideInactive, false, false, true},
               {ebtHideUnselected, false, true, true}};
  for (const Case& c : cases) {
    TCellHost h;
    h.AddButton(bkEllipsis);
    h.Style.SetButtonTransparency(c.T);
    EXPECT_EQ(h.Calculate().ButtonCount() == 1, c.Idle) << int(c.T);
    EXPECT_EQ(h.Calculate(false, TPoint(3, 3)).ButtonCount() == 1, c.Hot) << int(c.T);
    EXPECT_EQ(h.Calculate(false, TPoint(-1, -1), {}, 0, true).ButtonCount() == 1, c.Focused);
  }
  TCellHost h;
  h.AddButton(bkEllipsis);
  h.Style.SetButtonTransparency(ebtInactive);
  EXPECT_TRUE(h.Calculate().Button(0)->Transparent);
  EXPECT_FALSE(h.Calculate(false, TPoint(-1, -1), {}, 0, true).Button(0)->Transparent);
}

TEST(EditViewData, APressMoveOffAndBackFollowTheHeldButton) {
  TCellHost h(40, 16);
  h.Style.SetButtonStyle(bts3D);
  h.AddButton(bkEllipsis, false, 12);
  const TPoint on(34, 8), off(5, 8);
  // Hot under the pointer with no button held.
  EXPECT_EQ(h.Calculate(true, on).Button(0)->State, ebsSelected);
  EXPECT_EQ(h.ViewInfo->HotButton, 0);
  // A left press on it: pressed.
  EXPECT_EQ(h.Calculate(true, on, Left(), 1).Button(0)->State, ebsPressed);
  EXPECT_EQ(h.ViewInfo->PressedButton, 0);
  // Held and moved within it: still pressed; moved off: normal.
  EXPECT_EQ(h.Calculate(true, TPoint(33, 9), Left()).Button(0)->State, ebsPressed);
  EXPECT_EQ(h.Calculate(true, off, Left()).Button(0)->State, ebsNormal);
  EXPECT_EQ(h.ViewInfo->PressedButton, -1);
  // Without an editor that remembers the press, coming back is not a press.
  EXPECT_EQ(h.Calculate(true, on, Left()).Button(0)->State, ebsNormal);
  // Disabled: never pressed nor hot.
  EXPECT_EQ(h.Calculate(true, on, Left(), 1, false, false).Button(0)->State, ebsDisabled);
}

TEST(EditViewData, EditSizeIsTheFramePlusTheContent) {
  TCellHost h;
  h.Style.SetButtonStyle(bts3D);
  h.Style.SetHotTrack(false);
  h.Style.SetTransparentBorder(false);
  h.Style.SetBorderStyle(ebsSingle);
  h.AddButton(bkEllipsis, false, 15);
  std::unique_ptr<TcxCustomEditViewData> vd = h.Properties.CreateViewData(&h.Style, false);
  TSize size{};
  TcxEditSizeLimits limits;
  vd->GetEditSize(h.Image.Canvas(), Variant(), size, limits);
  // One-pixel single frame on each side, and the button.
  EXPECT_EQ(size.cx, 2 + 15);
  EXPECT_EQ(size.cy, 2);
  // A requested width smaller than the frame and buttons is answered exactly.
  limits.Width = 10;
  vd->GetEditSize(h.Image.Canvas(), Variant(), size, limits);
  EXPECT_EQ(size.cx, 10);

  // A glyph taller than the content raises the minimum height in place.
  TBitmap glyph;
  glyph.SetSize(8, 20);
  TcxEditButton* g = h.AddButton(bkGlyph);
  g->SetGlyph(&glyph);
  std::unique_ptr<TcxCustomEditViewData> inplace = h.Properties.CreateViewData(&h.Style, true);
  limits.Width = -1;
  inplace->GetEditSize(h.Image.Canvas(), Variant(), size, limits);
  EXPECT_EQ(size.cy, 20 + GetEditButtonVertChrome(bts3D));
  TSize viaProperties{};
  h.Properties.GetEditSize(h.Image.Canvas(), &h.Style, true, Variant(), limits, viaProperties);
  EXPECT_EQ(viaProperties.cy, size.cy);
}

TEST(EditViewInfo, AssignCopiesButtonsAndRepaintSeesOnlyRealChanges) {
  TCellHost h;
  h.AddButton(bkEllipsis, false, 12);
  h.Calculate(true);
  std::unique_ptr<TcxCustomEditViewInfo> copy = h.Properties.GetViewInfoClass().Create();
  copy->Assign(h.ViewInfo.get());
  ASSERT_EQ(copy->ButtonCount(), 1);
  EXPECT_EQ(copy->Button(0)->Bounds, h.ViewInfo->Button(0)->Bounds);
  EXPECT_FALSE(h.ViewInfo->EditFrameChanged(copy.get()));
  EXPECT_TRUE(h.ViewInfo->GetUpdateRegion(copy.get())->IsEmpty());
  // The button turns hot: only its rectangle is to be repainted.
  h.Calculate(true, TPoint(35, 5));
  std::unique_ptr<TcxRegion> r = h.ViewInfo->GetUpdateRegion(copy.get());
  EXPECT_FALSE(r->IsEmpty());
  EXPECT_FALSE(h.ViewInfo->EditFrameChanged(copy.get()));
  // Offsetting moves every rectangle.
  const TRect before = h.ViewInfo->Button(0)->VisibleBounds;
  h.ViewInfo->Offset(3, 4);
  TRect moved = before;
  OffsetRect(moved, 3, 4);
  EXPECT_EQ(h.ViewInfo->Button(0)->VisibleBounds, moved);
}

// ---------------------------------------------------------------------------------------------
// Geometry tables

TEST(EditPaintGeometry, BorderWidthsArrowSizesAndCentring) {
  const int widths[] = {0, 1, 2, 2, 2, 1};
  for (int s = 0; s <= cbsUltraFlat; ++s)
    EXPECT_EQ(GetEditBorderWidth(TcxContainerBorderStyle(s)), widths[s]);
  struct ArrowCase {
    TSize Box;
    TcxArrowPointing Dir;
    TSize Size;
  } arrows[] = {{{16, 16}, apDown, {7, 4}},
                {{17, 30}, apUp, {9, 5}},
                {{10, 12}, apLeft, {3, 5}},
                {{3, 3}, apRight, {1, 1}},
                {{12, 11}, apDown, {5, 3}}};
  for (const ArrowCase& a : arrows) {
    const TSize s = GetEditArrowSize(a.Box, a.Dir);
    EXPECT_EQ(s.cx, a.Size.cx) << a.Box.cx << "x" << a.Box.cy;
    EXPECT_EQ(s.cy, a.Size.cy) << a.Box.cx << "x" << a.Box.cy;
  }
  EXPECT_EQ(CenterInRect(TRect(0, 0, 11, 10), TSize{4, 4}, false), TPoint(3, 3));
  EXPECT_EQ(CenterInRect(TRect(0, 0, 11, 10), TSize{4, 4}, true), TPoint(4, 3));
}

TEST(EditPaintGeometry, TextContentMarginsCorrectionsAndFlagConversions) {
  struct Case {
    TAlignment A;
    TRect Standalone, Inplace, Memo;
  } cases[] = {
      {taLeftJustify, TRect(1, 1, 1, 3), TRect(1, 1, 1, 1), TRect(1, 1, 1, 1)},
      {taRightJustify, TRect(1, 1, 2, 3), TRect(1, 1, 2, 1), TRect(0, 1, 2, 1)},
      {taCenter, TRect(1, 1, 1, 3), TRect(1, 1, 1, 1), TRect(1, 1, 1, 1)},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(GetTextEditContentOffsets(c.A, false), c.Standalone) << int(c.A);
    EXPECT_EQ(GetTextEditContentOffsets(c.A, true), c.Inplace) << int(c.A);
    EXPECT_EQ(GetMemoContentOffsets(c.A), c.Memo) << int(c.A);
  }
  EXPECT_EQ(GetTextEditContentOffsets(taLeftJustify, true, true, false), TRect(2, 2, 1, 2));
  EXPECT_EQ(GetTextEditContentOffsets(taLeftJustify, true, true, true), TRect(2, 1, 1, 1));
  EXPECT_EQ(GetTextEditContentSizeCorrection(false, false).cy, 4);
  EXPECT_EQ(GetTextEditContentSizeCorrection(true, false).cy, 2);
  EXPECT_EQ(GetTextEditContentSizeCorrection(true, true).cy, 3);
  EXPECT_EQ(GetTextEditContentSizeCorrection(true, true).cx, 3);
  struct FlagCase {
    int Layout;
    TcxTextFlags Text;
  } flags[] = {{0x1, cxAlignHCenter}, {0x2, cxAlignRight},   {0x10, cxAlignVCenter},
               {0x20, cxAlignBottom}, {0x200, cxSingleLine}, {0, 0}};
  for (const FlagCase& f : flags) {
    EXPECT_EQ(LayoutFlagsToTextFlags(f.Layout), f.Text);
    EXPECT_EQ(TextFlagsToLayoutFlags(f.Text), f.Layout);
  }
  // Word wrap and the ellipsis are dropped both ways.
  EXPECT_EQ(LayoutFlagsToTextFlags(0x100 | 0x800), 0);
  EXPECT_EQ(TextFlagsToLayoutFlags(cxShowEndEllipsis), 0);
  struct Caption {
    const char* In;
    const char* Out;
  } captions[] = {{"&Kaydet", "Kaydet"}, {"A&&B", "A&B"}, {"Son&", "Son_"}, {"", ""}};
  for (const Caption& c : captions) EXPECT_EQ(RemoveAccelPrefixes(c.In), AnsiString(c.Out));
}

TEST(EditPaintGeometry, PopupFrameExtentsGripCornerAndCloseButton) {
  struct WidthCase {
    TcxEditPopupBorderStyle S;
    int Border, Edge;
  } widths[] = {{epbsDefault, 0, 0}, {epbsSingle, 1, 2}, {epbsFrame3D, 4, 2}, {epbsFlat, 2, 1}};
  for (const WidthCase& w : widths) {
    TcxPopupFrameInfo p;
    p.BorderStyle = w.S;
    EXPECT_EQ(GetPopupBorderWidth(p, true), w.Border);
    p.ClientEdge = true;
    EXPECT_EQ(GetPopupBorderWidth(p, true), w.Border + w.Edge);
    EXPECT_EQ(GetPopupBorderWidth(p, false), w.Border);
  }
  const int item = GetPopupSysPanelItemSize();
  struct CornerCase {
    int Corner;
    bool PanelAtBottom, GripRight;
  } corners[] = {{0, false, false}, {1, false, true}, {2, true, false}, {3, true, true}};
  for (const CornerCase& c : corners) {
    TcxPopupFrameInfo p;
    p.Bounds = TRect(100, 50, 300, 200);
    p.BorderStyle = epbsSingle;
    p.Shadow = true;
    p.SysPanel = p.Sizeable = p.CloseButton = true;
    p.SizeGripCorner = c.Corner;
    CalculatePopupFrameInfo(p);
    // Border 1 on every side, the shadow's 3 at the right and bottom, and the panel (one more
    // for a single border) at the grip's side.
    const TRect expectClient(1, c.PanelAtBottom ? 1 : 1 + item + 1, 200 - 1 - 3,
                             150 - 1 - 3 - (c.PanelAtBottom ? item + 1 : 0));
    EXPECT_EQ(p.ClientRect, expectClient) << c.Corner;
    EXPECT_EQ(p.SizingRegionBounds, TRect(1, 1, 196, 146));
    const TRect& g = p.SizeGripSizingRect;
    EXPECT_EQ(g.Width(), item - 2);
    EXPECT_EQ(c.GripRight ? g.Right : g.Left, c.GripRight ? 196 : 1) << c.Corner;
    EXPECT_EQ(c.PanelAtBottom ? g.Bottom : g.Top, c.PanelAtBottom ? 146 : 1) << c.Corner;
    // The grip proper is moved in by 2 from its outer sides; the close button at the other end.
    EXPECT_EQ(p.SizeGripRect.Width(), item - 4);
    EXPECT_EQ(p.CloseButtonRect.Width(), item - 4);
    EXPECT_EQ(c.GripRight, p.CloseButtonRect.Right < 100) << c.Corner;
  }
  TcxPopupFrameInfo none;
  none.Bounds = TRect(0, 0, 50, 40);
  none.BorderStyle = epbsFlat;
  CalculatePopupFrameInfo(none);
  EXPECT_TRUE(none.SizeGripRect.IsEmpty() && none.CloseButtonRect.IsEmpty());
  EXPECT_EQ(none.ClientRect, TRect(2, 2, 48, 38));
}

// ---------------------------------------------------------------------------------------------
// Pictures

TEST(EditPaint, FramesInEveryBorderStyle) {
  TDistinctSysColors colors;
  struct Case {
    TcxEditBorderStyle Style;
    const char* Row0; // the top row
    const char* Row1;
  } cases[] = {
      {ebsNone, "WWWWWWWW", "WWWWWWWW"},  {ebsSingle, "pppppppp", "pWWWWWWp"},
      {ebsThick, "pppppppp", "pppppppp"}, {ebsFlat, "SSSSSSSH", "SFFFFFFH"},
      {ebs3D, "SSSSSSSH", "SDDDDDLH"},    {ebsUltraFlat, "SSSSSSSS", "SWWWWWWS"},
  };
  for (const Case& c : cases) {
    TCellHost h(8, 6);
    h.Style.SetHotTrack(false);
    h.Style.SetTransparentBorder(false);
    h.Style.SetBorderColor(TColor(RGB(1, 2, 3)));
    h.Style.SetBorderStyle(c.Style);
    const std::string art = h.Paint();
    EXPECT_EQ(art.substr(0, 8), c.Row0) << int(c.Style) << "\n" << art;
    EXPECT_EQ(art.substr(9, 8), c.Row1) << int(c.Style) << "\n" << art;
  }
}

TEST(EditPaint, ButtonsInEveryStyle) {
  TDistinctSysColors colors;
  // A 9 by 7 button at the right of an in-place cell (no frame), normal state: the first three
  // rows of the button.
  struct Case {
    TcxEditButtonStyle Style;
    std::string Rows;
  } cases[] = {
      {bts3D, Rows({"LLLLLLLLD", "LHHHHHHSD", "LHFFFFFSD"})},
      {btsFlat, Rows({"FHHHHHHHS", "FHFFFFFFS", "FHFFFFFFS"})},
      {btsSimple, Rows({"WWWWWWWWW", "WWWWWWWWW", "WWWWWWWWW"})},
      // The only right button is next to the text: framed, and its face reaches one pixel
      // further left (out of the cell here).
      {btsHotFlat, Rows({"SSSSSSSSS", "FFFFFFFFS", "FFFFFFFFS"})},
      {btsUltraFlat, Rows({"WWWWWWWWW", "WFFFFFFFW", "WFFFFFFFW"})},
  };
  for (const Case& c : cases) {
    TCellHost h(9, 7);
    h.Style.SetButtonStyle(c.Style);
    h.AddButton(bkGlyph, false, 9);
    const std::string art = h.Paint(true);
    EXPECT_EQ(art.substr(0, 30), c.Rows) << int(c.Style) << "\n" << art;
  }
}

TEST(EditPaint, EllipsisDotsAndArrowsByWidthAndState) {
  TDistinctSysColors colors;
  struct Case {
    int Width;
    int Dot;
  } cases[] = {{12, 2}, {11, 1}};
  for (const Case& c : cases) {
    // A simple button's content is three pixels narrower (its frame and left line).
    TCellHost h(c.Width + 3, 10);
    h.Style.SetButtonStyle(btsSimple);
    h.AddButton(bkEllipsis, false, c.Width + 3);
    h.Paint(true);
    const TRect dots = h.Image.BoundsOf(clBtnText);
    EXPECT_EQ(dots.Height(), c.Dot) << c.Width;
    EXPECT_EQ(dots.Width(), 3 * c.Dot + 4) << c.Width;
  }
  // A disabled drop-down arrow is embossed: highlight one pixel right and down of the shadow.
  TCellHost h(16, 16);
  h.Style.SetButtonStyle(btsSimple);
  h.AddButton(bkDown, false, 16);
  h.Paint(true, false, false);
  const TRect shadow = h.Image.BoundsOf(clBtnShadow), light = h.Image.BoundsOf(clBtnHighlight);
  ASSERT_FALSE((shadow).IsEmpty());
  EXPECT_EQ(light.Right, shadow.Right + 1);
  EXPECT_EQ(light.Bottom, shadow.Bottom + 1);
  EXPECT_TRUE((h.Image.BoundsOf(clBtnText)).IsEmpty());
}

TEST(EditPaint, ASimpleButtonLooksFlatWhileHotAndSimpleOtherwise) {
  TDistinctSysColors colors;
  TCellHost h(9, 7);
  h.Style.SetButtonStyle(btsSimple);
  h.AddButton(bkGlyph, false, 9);
  h.Calculate(true);
  h.ViewInfo->Paint(h.Image.Canvas());
  EXPECT_TRUE((h.Image.BoundsOf(clBtnShadow)).IsEmpty());
  h.Calculate(true, TPoint(4, 3));
  ASSERT_EQ(h.ViewInfo->Button(0)->State, ebsSelected);
  h.ViewInfo->Paint(h.Image.Canvas());
  EXPECT_FALSE((h.Image.BoundsOf(clBtnShadow)).IsEmpty());
}

TEST(EditPaint, ADrawnArrowIsCentredAndShiftsWhenPressed) {
  TDistinctSysColors colors;
  for (bool pressed : {false, true}) {
    TCxTestImage img(11, 11);
    DrawEditArrow(img.Canvas(), 3, TRect(0, 0, 11, 11), clBtnText, pressed, 0, apDown);
    const TRect b = img.BoundsOf(clBtnText);
    EXPECT_EQ(b, pressed ? TRect(4, 5, 9, 8) : TRect(3, 4, 8, 7)) << pressed;
    // The tip is one pixel.
    EXPECT_EQ(img.Pixel(b.Left + 2, b.Bottom - 1), ColorToRGB(clBtnText));
    EXPECT_NE(img.Pixel(b.Left + 1, b.Bottom - 1), ColorToRGB(clBtnText));
  }
  TCxTestImage img(20, 11);
  DrawEditArrow(img.Canvas(), 3, TRect(0, 0, 20, 11), clBtnText, false, 1, apRight);
  EXPECT_EQ(img.BoundsOf(clBtnText).Width(), 6); // two triangles in a row
}

TEST(EditPaint, ATransparentClassicGripDrawsRibsInThreeGroups) {
  TDistinctSysColors colors;
  const int g = GetSystemMetrics(SM_CYHSCROLL);
  if (g < 14 || g > 25) GTEST_SKIP() << "the rib pattern below is for grips of 14 to 25 pixels";
  TCxTestImage img(30, 30);
  DrawSizeGrip(img.Canvas(), TRect(0, 0, 30, 30), 3, true);
  // Along the bottom edge from the corner: skip, shadow, shadow, highlight; three times.
  const int w = GetSystemMetrics(SM_CXVSCROLL);
  std::string row;
  for (int i = 0; i < 12; ++i) {
    const COLORREF p = img.Pixel(29 - i, 29);
    row += p == ColorToRGB(clBtnShadow) ? 'S' : p == ColorToRGB(clBtnHighlight) ? 'H' : '.';
  }
  EXPECT_EQ(row, ".SSH.SSH.SSH") << w;
}

TEST(EditPaint, ThemedFrameAndButtonsAskTheTheme) {
  TFakeThemeScope theme;
  theme->AddClass("EDIT");
  theme->AddClass("BUTTON");
  theme->AddClass("COMBOBOX");
  MARGINS m;
  m.cxLeftWidth = m.cxRightWidth = m.cyTopHeight = m.cyBottomHeight = 2;
  theme->SetMargins("EDIT", 1, 5, TMT_CONTENTMARGINS, m);
  TCellHost h(40, 16);
  h.Style.LookAndFeel()->SetNativeStyle(true);
  h.AddButton(bkEllipsis, false, 14);
  h.AddButton(bkDown, false, 14);
  theme->ClearLog();
  TcxCustomEditViewInfo& vi = h.Calculate(false, TPoint(-1, -1), {}, 0, true);
  EXPECT_TRUE(vi.NativeStyle);
  EXPECT_EQ(vi.NativeState, 5); // focused
  EXPECT_EQ(vi.Button(0)->NativeState, 1);
  vi.Paint(h.Image.Canvas());
  bool frame = false, button = false;
  for (const AnsiString& l : theme->Log()) {
    frame |= l.rfind("DrawBackground EDIT 1 5", 0) == 0;
    button |= l.rfind("DrawBackground BUTTON 1 1", 0) == 0;
  }
  EXPECT_TRUE(frame);
  EXPECT_TRUE(button);
  // The frame's theme fill shows where the theme drew it.
  EXPECT_EQ(h.Image.Pixel(0, 0), TFakeThemeProvider::FillColor("EDIT", 1, 5));
}

TEST(EditPaint, APopupWithABottomPanelHasItsSeparatorGripAndCloseButton) {
  TDistinctSysColors colors;
  TcxPopupFrameInfo p;
  p.Bounds = TRect(0, 0, 120, 90);
  p.BorderStyle = epbsSingle;
  p.SysPanel = p.Sizeable = p.CloseButton = true;
  p.SizeGripCorner = 3;
  CalculatePopupFrameInfo(p);
  TCxTestImage img(120, 90);
  struct TClose : TObject {
    TRect Drawn;
    void Draw(TcxCanvas*, const TRect& R) { Drawn = R; }
  } close;
  DrawPopupWindow(img.Canvas(), p, MakeEvent<&TClose::Draw>(&close));
  EXPECT_EQ(close.Drawn, p.CloseButtonRect);
  EXPECT_EQ(img.Pixel(0, 0), ColorToRGB(clBtnText));   // the single border
  EXPECT_EQ(img.Pixel(60, 30), ColorToRGB(clBtnFace)); // the client area
  // The separator runs along the panel's top, across the client width.
  const int y = p.ClientRect.Bottom;
  EXPECT_EQ(img.Pixel(60, y), ColorToRGB(clBtnText)) << y;
  EXPECT_EQ(img.Pixel(60, y + 1), ColorToRGB(clBtnFace));
  // The grip shows in the bottom-right corner.
  EXPECT_FALSE(img.BoundsOf(clBtnShadow).IsEmpty());
  EXPECT_GE(img.BoundsOf(clBtnShadow).Left, p.SizeGripRect.Left);
}

TEST(EditPaintGeometry, SpinArrowsAndHotFlatOutlinesByArrangement) {
  const TcxArrowPointing row1[] = {apLeft, apRight, apLeft, apRight};
  const TcxArrowPointing row2[] = {apDown, apUp, apLeft, apRight};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(GetSpinArrowDirection(i, 0), row1[i]);
    EXPECT_EQ(GetSpinArrowDirection(i, 1), row1[i]);
    EXPECT_EQ(GetSpinArrowDirection(i, 2), row2[i]);
  }
  struct Case {
    bool Four;
    int Arrangement, Index, Type;
  } cases[] = {{false, 0, 0, 1}, {false, 0, 1, 3}, {false, 1, 0, 3}, {false, 1, 1, 2},
               {false, 2, 0, 7}, {false, 2, 1, 6}, {true, 0, 1, 3},  {true, 1, 0, 2},
               {true, 2, 0, 5},  {true, 2, 1, 4},  {true, 0, 2, 0},  {true, 0, 3, 2},
               {true, 1, 2, 3},  {true, 2, 3, 2}};
  for (const Case& c : cases)
    EXPECT_EQ(GetSpinHotFlatPartType(c.Four, c.Arrangement, c.Index), c.Type)
        << c.Four << " " << c.Arrangement << " " << c.Index;
}

TEST(EditPaint, AnInplaceCellIsTheBackgroundThenTheButtonFrameFaceAndDots) {
  TDistinctSysColors colors;
  TRecordingCanvas rc(30, 12);
  TcxCanvas canvas(&rc);
  TcxCustomEditProperties properties(nullptr);
  TcxEditButton* b = properties.Buttons()->Add();
  b->SetKind(bkEllipsis);
  b->SetWidth(12);
  TcxEditStyle style(nullptr, false);
  style.SetButtonStyle(btsUltraFlat);
  style.SetColor(TColor(RGB(1, 2, 3)));
  std::unique_ptr<TcxCustomEditViewData> vd = properties.CreateViewData(&style, true);
  std::unique_ptr<TcxCustomEditViewInfo> vi = properties.GetViewInfoClass().Create();
  vd->Calculate(&canvas, TRect(0, 0, 30, 12), false, vi.get(), {}, 0, TPoint(-1, -1));
  rc.Recorder().Clear();
  vi->Paint(&canvas);
  std::vector<std::string> fills;
  for (const TGdiCall& c : rc.CallsNamed("FillRect")) fills.push_back(c.ToString());
  // The cell's background (the button is clipped out of it), the ultra-flat frame in the
  // background colour (left, right, top, bottom, no corner filled twice), the face, and three
  // one-pixel dots centred in the 10-pixel face.
  EXPECT_EQ(fills, (std::vector<std::string>{
                       "FillRect(0,0,30,12) #010203", "FillRect(18,1,19,11) #010203",
                       "FillRect(29,0,30,11) #010203", "FillRect(18,0,29,1) #010203",
                       "FillRect(18,11,30,12) #010203", "FillRect(19,1,29,11) #C8BEB4",
                       "FillRect(20,5,21,6) #0A141E", "FillRect(23,5,24,6) #0A141E",
                       "FillRect(26,5,27,6) #0A141E"}));
}

TEST(EditPaintGeometry, CheckBoxGlyphSizesStatesAndStripImages) {
  // The classic size: a quarter and a third of the system's check-box bitmap.
  HBITMAP bm = LoadBitmap(0, OBM_CHECKBOXES);
  BITMAP info{};
  ASSERT_TRUE(GetObject(bm, sizeof info, &info));
  DeleteObject(bm);
  const TSize classic = CalculateCheckBoxGlyphSize(nullptr, 0, false);
  EXPECT_EQ(classic.cx, info.bmWidth / 4);
  EXPECT_EQ(classic.cy, info.bmHeight / 3);
  TBitmap strip;
  strip.SetSize(60, 14);
  EXPECT_EQ(CalculateCheckBoxGlyphSize(&strip, 6, false).cx, 10);
  EXPECT_EQ(CalculateCheckBoxGlyphSize(&strip, 0, false).cx, classic.cx) << "no count, no strip";
  {
    TFakeThemeScope theme;
    theme->AddClass("BUTTON");
    theme->SetPartSize("BUTTON", 3, 5, TS_TRUE, TSize{15, 16});
    EXPECT_EQ(CalculateCheckBoxGlyphSize(nullptr, 0, true).cy, 16);
    EXPECT_EQ(CalculateCheckBoxGlyphSize(nullptr, 0, false).cy, classic.cy);
  }
  struct StateCase {
    int Check, NullStyle;
    int States[4]; // normal, hot, pressed, disabled
  } states[] = {{0, 0, {1, 2, 3, 4}},
                {1, 0, {5, 6, 7, 8}},
                {2, 0, {1, 2, 3, 4}},
                {2, 1, {4, 4, 4, 4}},
                {2, 2, {9, 10, 11, 12}}};
  for (const StateCase& c : states)
    for (int v = 0; v < 4; ++v)
      EXPECT_EQ(GetCheckBoxNativeState(TcxCheckBoxState(c.Check), v,
                                       TcxCheckBoxNullValueShowingStyle(c.NullStyle)),
                c.States[v])
          << c.Check << " " << c.NullStyle << " " << v;
  struct IndexCase {
    int Check;
    bool Pressed;
    int Count, Index;
  } images[] = {{0, false, 6, 0}, {1, true, 6, 4}, {2, true, 6, 5}, {1, true, 3, 1},
                {2, true, 3, 2},  {0, true, 4, 3}, {2, true, 4, 2}};
  for (const IndexCase& c : images)
    EXPECT_EQ(GetCheckBoxGlyphIndex(TcxCheckBoxState(c.Check), c.Pressed, c.Count), c.Index)
        << c.Check << " " << c.Pressed << " " << c.Count;
}

TEST(EditPaint, SpinFacesPointByArrangementAndDoubleForFastSteps) {
  TDistinctSysColors colors;
  struct Case {
    int Index, Arrangement, State;
    TRect Arrow; // clBtnText's bounds, or clBtnShadow's when disabled
  } cases[] = {
      {0, 0, ebsNormal, TRect(6, 4, 9, 9)},    // left: 3 wide, 5 high
      {3, 0, ebsNormal, TRect(5, 4, 11, 9)},   // fast right: two in a row
      {0, 2, ebsNormal, TRect(5, 5, 10, 8)},   // down
      {1, 2, ebsPressed, TRect(6, 6, 11, 9)},  // up, pressed: one right and down
      {1, 2, ebsDisabled, TRect(5, 5, 10, 8)}, // embossed: the shadow in place
  };
  for (const Case& c : cases) {
    TCxTestImage img(16, 14);
    DrawSpinButtonContent(img.Canvas(), TRect(0, 0, 16, 14), c.Index, c.Arrangement, 3, c.State,
                          clBtnFace, clBtnText);
    const TColor drawn = c.State == ebsDisabled ? clBtnShadow : clBtnText;
    EXPECT_EQ(img.BoundsOf(drawn), c.Arrow) << c.Index << " " << c.Arrangement << " " << c.State;
    EXPECT_EQ(img.Pixel(0, 0), ColorToRGB(clBtnFace));
    if (c.State == ebsDisabled) {
      EXPECT_FALSE(img.BoundsOf(clBtnHighlight).IsEmpty());
    }
  }
}

// Text measurement on the fixed-metric test font: most bytes 4 pixels wide, rows 8 high.
class TextEditMinSize : public ::testing::Test {
protected:
  void SetUp() override {
    UseFixedMetricTestFont(true);
    Host.Style.Font()->SetHeight(-8);
    Host.Image.Canvas()->Font()->Assign(Host.Style.Font());
    Row = Host.Image.Canvas()->TextHeight("Zg");
  }
  void TearDown() override { UseFixedMetricTestFont(false); }
  TSize Measure(const AnsiString& Text, int Width, int Flags, bool Inplace = false,
                int MaxLines = 0, bool AddCorrection = false, int HostOptions = 0) {
    std::unique_ptr<TcxCustomEditViewData> vd =
        Host.Properties.CreateViewData(&Host.Style, Inplace);
    vd->HostOptions = HostOptions;
    TcxEditSizeLimits limits;
    limits.Width = Width;
    limits.MaxLineCount = MaxLines;
    TSize size{};
    CalculateTextEditMinSize(Host.Image.Canvas(), vd.get(), Text, size, AddCorrection, limits,
                             Flags);
    return size;
  }
  TCellHost Host;
  int Row = 0;
};

TEST_F(TextEditMinSize, WidthsAndRowCountsByLimitAndFlags) {
  ASSERT_EQ(Row, 8);
  struct Case {
    const char* Text;
    int Width, Flags;
    bool Inplace;
    int MaxLines;
    TSize Size;
  } cases[] = {
      // No width limit: the extent, one row; standalone rows grow by 4, in place by 2.
      {"abcd", -1, cxtoSingleLine, false, 0, {16, 8 + 4}},
      {"abcd", -1, cxtoSingleLine, true, 0, {16, 8 + 2}},
      {"", -1, cxtoSingleLine, false, 0, {0, 8 + 4}},
      // Several lines: the widest row (of those kept), still one row high.
      {"ab\r\nabcdef", -1, 0, false, 0, {24, 8 + 4}},
      {"abcdef\r\nab", -1, 0, false, 1, {24, 8 + 4}},
      {"ab\r\nabcdef", -1, 0, false, 1, {8, 8 + 4}},
      // A width limit: that width, as many rows as the words wrap into.
      {"aaa bbb ccc", 20, cxtoSingleLine, false, 0, {20, 3 * 8 + 4}},
      {"aaa bbb ccc", 20, cxtoSingleLine, false, 2, {20, 2 * 8 + 4}},
      {"aaa bbb ccc", 30, cxtoSingleLine, false, 0, {30, 2 * 8 + 4}},
      // In place two pixels less room: "aaa bbb" (28) fits in 30 standalone, not in place.
      {"aaa bbb ccc", 29, cxtoSingleLine, false, 0, {29, 2 * 8 + 4}},
      {"aaa bbb ccc", 29, cxtoSingleLine, true, 0, {29, 3 * 8 + 2}},
      {"", 50, 0, false, 0, {50, 8 + 4}},
      // No room for any text: no width.
      {"aaa", 2, 0, true, 0, {0, 8 + 2}},
  };
  for (const Case& c : cases) {
    const TSize s = Measure(c.Text, c.Width, c.Flags, c.Inplace, c.MaxLines);
    EXPECT_EQ(s.cx, c.Size.cx) << c.Text << " " << c.Width;
    EXPECT_EQ(s.cy, c.Size.cy) << c.Text << " " << c.Width;
  }
  // The correction width when asked; an empty text without height when the host says so.
  EXPECT_EQ(Measure("abcd", -1, cxtoSingleLine, false, 0, true).cx, 16 + 3);
  EXPECT_EQ(Measure("", 50, 0, true, 0, false, ehoEmptyTextHasNoHeight).cy, 0);
}

TEST(EditPaint, AThemedSingleDropDownIsAComboPartAndDisabledFillsComeFromTheTheme) {
  TFakeThemeScope theme;
  for (const char* c : {"EDIT", "BUTTON", "COMBOBOX"}) theme->AddClass(c);
  theme->SetColor("EDIT", 1, 4, TMT_FILLCOLOR, RGB(9, 8, 7));
  TCellHost h(40, 16);
  h.Style.LookAndFeel()->SetNativeStyle(true);
  h.AddButton(bkDown, false, 14);
  TcxCustomEditViewInfo& vi = h.Calculate(false, TPoint(-1, -1), {}, 0, false, false);
  ASSERT_EQ(vi.ButtonCount(), 1);
  EXPECT_TRUE(vi.Button(0)->DropDownLook);
  EXPECT_EQ(vi.Button(0)->NativeState, 4); // disabled
  EXPECT_EQ(vi.NativeState, 4);
  EXPECT_EQ(vi.FillColor, TColor(RGB(9, 8, 7)));
  theme->ClearLog();
  vi.Paint(h.Image.Canvas());
  bool combo = false, button = false;
  for (const AnsiString& l : theme->Log()) {
    combo |= l.rfind("DrawBackground COMBOBOX 1 4", 0) == 0;
    button |= l.rfind("DrawBackground BUTTON", 0) == 0;
  }
  EXPECT_TRUE(combo);
  EXPECT_FALSE(button);
}

TEST(EditPaint, AnImageListGlyphSitsOnItsBackgroundAtTheCorner) {
  TDistinctSysColors colors;
  TCustomImageList images(nullptr);
  images.SetWidth(4);
  images.SetHeight(4);
  TBitmap img;
  img.SetSize(4, 4);
  img.Canvas()->Brush()->SetColor(clFuchsia);
  img.Canvas()->FillRect(TRect(0, 0, 4, 4));
  img.Canvas()->Brush()->SetColor(clBtnText);
  img.Canvas()->FillRect(TRect(1, 1, 3, 3));
  ASSERT_EQ(images.AddMasked(&img, clFuchsia), 0);
  TCxTestImage out(10, 10);
  DrawImageListGlyph(out.Canvas(), &images, 0, TRect(3, 2, 10, 10), clBtnFace, true);
  EXPECT_EQ(out.BoundsOf(clBtnText), TRect(4, 3, 6, 5));
  EXPECT_EQ(out.BoundsOf(clBtnFace), TRect(3, 2, 7, 6)); // the transparent part shows the fill
  // An index out of range draws nothing.
  TCxTestImage none(10, 10);
  DrawImageListGlyph(none.Canvas(), &images, 3, TRect(0, 0, 10, 10), clBtnFace, true);
  EXPECT_TRUE(none.BoundsOf(clBtnFace).IsEmpty());
}
