// A gallery of every painter's elements, one picture per look, checked against golden PNGs
// (UPDATE_GOLDEN=1 rewrites them): buttons by state, check boxes, radio buttons, expand boxes,
// a control border, filter buttons, headers with sort marks, indicator cells, footer cells,
// tabs, editor buttons and both kinds of scroll bar.

#include <gtest/gtest.h>

#include "grid/foundation/cxLookAndFeelPainters.h"
#include "tests/grid/foundation/FoundationTestSupport.h"
#include "tests/platform/forms/FormsTestSupport.h"
#include "tests/support/TestSupport.h"

namespace {

using P = TcxCustomLookAndFeelPainterClass;

// Has to hold every fixed position in DrawGallery: the disabled scroll bar ends at column 304 + 18
// + 16 = 338. A change of size also changes the golden pictures and the total tolerance.
constexpr int GalleryW = 344, GalleryH = 216;
// The order matters, as the gallery picks states by position: entries 1 to 3 serve as normal, hot
// and pressed for filter buttons, headers and editor buttons.
const TcxButtonState States[] = {cxbsDefault, cxbsNormal, cxbsHot, cxbsPressed, cxbsDisabled};

// Paints one fixed layout through the painter's methods, so that the pictures of different looks
// can be compared place by place. The steps share one canvas and some overlap on purpose, so the
// brush colour and the order of drawing are part of the result.
void DrawGallery(P p, TcxCanvas* c) {
  // Buttons by state.
  for (int i = 0; i < 5; ++i)
    p->DrawButton(c, TRect(4 + i * 52, 4, 52 + i * 52, 26), "&Tamam", States[i]);
  // Check boxes (unchecked, checked) and radio buttons by state.
  for (int i = 0; i < 5; ++i) {
    // Each state takes 36 columns, with the second box 18 further on. The last box ends at 22 +
    // 144 + 13 = 179, just before the radio buttons at 184.
    p->DrawCheckButton(c, Bounds(4 + i * 36, 32, 13, 13), States[i], false);
    p->DrawCheckButton(c, Bounds(22 + i * 36, 32, 13, 13), States[i], true);
    p->DrawRadioButton(c, 184 + i * 22, 32, States[i], true, false, clBtnFace);
    // The i == 2 flag is set for the hot state alone. The last button starts at 197 + 88 = 285,
    // which keeps it left of the scroll bars at 304.
    p->DrawRadioButton(c, 197 + i * 22, 32, States[i], false, i == 2, clBtnFace);
  }
  // Expand boxes, a control border, filter buttons.
  const int e = p->ExpandBoxSize() > 0 ? p->ExpandBoxSize() : 12;
  const int s = p->SmallExpandBoxSize();
  // Saves the clip region, draws, and puts the region back. roSet replaces whatever clip Draw left
  // behind instead of combining with it; a clip left narrowed would cut off everything drawn
  // later.
  auto boxed = [&](auto Draw) {
    std::unique_ptr<TcxRegion> clip = c->GetClipRegion();
    Draw();
    c->SetClipRegion(std::move(clip), roSet);
  };
  boxed([&] { p->DrawExpandBox(c, Bounds(4, 52, e, e), true); });
  boxed([&] { p->DrawExpandBox(c, Bounds(20, 52, e, e), false); });
  // Brush colour is canvas state that boxed does not restore, so this colour holds until the next
  // SetBrushColor.
  c->SetBrushColor(clBtnShadow);
  boxed([&] { p->DrawSmallExpandBox(c, Bounds(36, 52, s, s), false, clWindow); });
  c->SetBrushColor(clWindow);
  c->FillRect(Bounds(54, 50, 40, 20));
  p->DrawControlBorder(c, Bounds(54, 50, 40, 20));
  p->DrawFilterCheck(c, Bounds(100, 52, 13, 13), cxbsNormal, true);
  // The size comes from the painter, while the step is fixed at 20 columns; a button wider than
  // that would run into the next.
  const TPoint close = p->FilterCloseButtonExtent();
  for (int i = 1; i < 4; ++i)
    p->DrawFilterCloseButton(c, Bounds(118 + (i - 1) * 20, 52, close.X, close.Y), States[i]);
  p->DrawFilterDropDownButton(c, Bounds(180, 50, 15, 18), cxbsNormal, false);
  p->DrawFilterDropDownButton(c, Bounds(198, 50, 15, 18), cxbsPressed, true);
  p->DrawFilterDropDownButton(c, Bounds(216, 50, 15, 18), cxbsHot, false);
  // Headers side by side, with sort marks; an inset header.
  const char* titles[] = {"Ad", "Soyad", "Yaş"};
  for (int i = 0; i < 3; ++i) {
    // Sides on which another header adjoins: right for the first, both for the middle one, left
    // for the last.
    TcxBorders neighbours;
    if (i > 0) neighbours.Include(bLeft);
    if (i < 2) neighbours.Include(bRight);
    const TRect r = Bounds(4 + i * 70, 78, 70, 20);
    // The text area is worked out from the same sides that DrawHeader is given, so the text stays
    // clear of the borders drawn.
    TRect text = p->HeaderContentBounds(r, p->HeaderSides(neighbours));
    InflateRect(text, -2, 0);
    p->DrawHeader(c, r, text, neighbours, p->HeaderSides(neighbours), States[i + 1], taLeftJustify,
                  vaCenter, false, true, AnsiString(titles[i]) == "Yaş" ? "Yaş"_a : titles[i],
                  nullptr, clBtnText, clBtnFace);
    // The first two headers get marks of opposite direction, 12 wide and ending 4 columns before
    // the header's right edge.
    if (i < 2) p->DrawSortMark(c, Bounds(r.Right - 16, 78, 12, 20), i == 0);
  }
  p->DrawInsetHeader(c, Bounds(220, 78, 60, 20), Bounds(224, 78, 52, 20), {}, cxBordersAll,
                     cxbsNormal, taCenter, vaCenter, false, false, "Inset", nullptr, clBtnText,
                     clBtnFace);
  // Indicator cells and a footer with its cells.
  for (int g = igNone; g <= igMultiArrow; ++g)
    p->DrawIndicatorItem(c, Bounds(4, 104 + g * 18, 12, 18), TcxIndicatorGlyph(g), clBtnFace);
  const TRect footer = Bounds(24, 104, 180, 26);
  // Background first, then the frame, then the cells, as each is drawn over the one before.
  c->SetBrushColor(clBtnFace);
  c->FillRect(footer);
  p->DrawFooterFrame(c, footer);
  p->DrawFooterCell(c, Bounds(28, 108, 80, 18), taRightJustify, vaCenter, false, "1.234,50",
                    nullptr, clBtnText, clBtnFace);
  p->DrawFooterCell(c, Bounds(112, 108, 88, 18), taLeftJustify, vaCenter, false, "Toplam", nullptr,
                    clBtnText, clBtnFace);
  // Horizontal tabs over a frame.
  const TRect tabs = Bounds(24, 136, 180, 40);
  c->SetBrushColor(clBtnFace);
  c->FillRect(tabs);
  p->DrawTabsFrame(c, Bounds(24, 156, 180, 20), {bLeft, bTop, bRight}, false);
  for (int i = 0; i < 3; ++i) {
    const bool selected = i == 1;
    // The selected tab starts 2 rows higher and ends at 138 + 19 = 157, the others at 140 + 16 =
    // 156, where the frame begins. It covers one row of the frame, so the frame has to be drawn
    // first.
    const TRect t = Bounds(28 + i * 56, selected ? 138 : 140, 56, selected ? 19 : 16);
    // Some painters draw a whole tab in one call. For the others the tab is put together from
    // three strips one pixel thick and a separate text.
    if (p->PaintsTabItem(false)) {
      p->DrawTab(c, t, {bLeft, bTop, bRight}, "Sekme", selected ? cxbsPressed : cxbsNormal, false,
                 nullptr, clBtnText, clBtnFace);
    } else {
      p->DrawTabSide(c, TRect(t.Left, t.Top, t.Left + 1, t.Bottom), bLeft, {bTop}, false);
      p->DrawTabSide(c, TRect(t.Left, t.Top, t.Right, t.Top + 1), bTop, {bTop}, false);
      p->DrawTabSide(c, TRect(t.Right - 1, t.Top, t.Right, t.Bottom), bRight, {bTop}, false);
      // With a clear brush the text leaves the background behind it alone. The solid style is set
      // again afterwards for the steps that follow.
      c->Brush()->SetStyle(bsClear);
      c->DrawText("Sekme", t, cxAlignCenter | cxSingleLine);
      c->Brush()->SetStyle(bsSolid);
    }
  }
  // Editor buttons: three in a row, normal, hot, pressed.
  for (int i = 0; i < 3; ++i)
    p->DrawEditorButton(c, Bounds(212 + i * 17, 136, 17, 20), States[i + 1], 3, i, clBtnShadow);
  // A horizontal scroll bar: arrows, page areas, thumb; a vertical one with a hot arrow and a
  // pressed page area, and a disabled one.
  const int y = 186;
  // The parts join without gaps: 16 + 50 + 40 + 58 + 16 = 180 columns, from 24 to 204. Changing
  // one length means moving every part after it.
  p->DrawScrollBarPart(c, true, Bounds(24, y, 16, 16), sbpFirstArrow, cxbsNormal);
  p->DrawScrollBarPart(c, true, Bounds(40, y, 50, 16), sbpTrackBefore, cxbsNormal);
  p->DrawScrollBarPart(c, true, Bounds(90, y, 40, 16), sbpThumb, cxbsHot);
  p->DrawScrollBarPart(c, true, Bounds(130, y, 58, 16), sbpTrackAfter, cxbsPressed);
  p->DrawScrollBarPart(c, true, Bounds(188, y, 16, 16), sbpSecondArrow, cxbsPressed);
  const int x = 304;
  p->DrawScrollBarPart(c, false, Bounds(x, 4, 16, 16), sbpFirstArrow, cxbsHot);
  p->DrawScrollBarPart(c, false, Bounds(x, 20, 16, 30), sbpTrackBefore, cxbsPressed);
  p->DrawScrollBarPart(c, false, Bounds(x, 50, 16, 40), sbpThumb, cxbsNormal);
  p->DrawScrollBarPart(c, false, Bounds(x, 90, 16, 60), sbpTrackAfter, cxbsNormal);
  p->DrawScrollBarPart(c, false, Bounds(x, 150, 16, 16), sbpSecondArrow, cxbsNormal);
  p->DrawScrollBarPart(c, false, Bounds(x + 18, 4, 16, 16), sbpFirstArrow, cxbsDisabled);
  // The disabled bar has no thumb: one page area of 130 rows fills the space that 30 + 40 + 60
  // take in the bar beside it.
  p->DrawScrollBarPart(c, false, Bounds(x + 18, 20, 16, 130), sbpTrackBefore, cxbsDisabled);
  p->DrawScrollBarPart(c, false, Bounds(x + 18, 150, 16, 16), sbpSecondArrow, cxbsDisabled);
}

// Draws the gallery, saves it as a PNG and compares that file with the golden one. The tolerance
// is set per pixel and scaled to the whole picture, 344 x 216 = 74304 pixels.
void ExpectGallery(P p, const std::string& Golden) {
  TCxTestImage img(GalleryW, GalleryH, clBtnFace);
  DrawGallery(p, img.Canvas());
  // The picture is written inside this directory, so it has to stay in scope until the comparison
  // has read the file.
  TempDir dir;
  const std::string shot = dir.File("gallery.png");
  img.Bitmap()->SaveToPNGFile(shot);
  ExpectPictureMatchesGolden(shot, Golden, GalleryTolerance * GalleryW * GalleryH);
}

TEST(PainterGallery, Standard) {
  ExpectGallery(TcxStandardLookAndFeelPainter::Instance(), "painters_standard.png");
}
TEST(PainterGallery, Flat) {
  ExpectGallery(TcxFlatLookAndFeelPainter::Instance(), "painters_flat.png");
}
TEST(PainterGallery, UltraFlat) {
  ExpectGallery(TcxUltraFlatLookAndFeelPainter::Instance(), "painters_ultraflat.png");
}
TEST(PainterGallery, ThemedWithTheFakeTheme) {
  // The fake theme has to be in place and filled before the themed painter draws, and stays until
  // the comparison is done.
  TFakeThemeScope theme;
  AddPainterTheme(theme.Fake());
  ExpectGallery(TcxWinXPLookAndFeelPainter::Instance(), "painters_themed.png");
}

} // namespace
