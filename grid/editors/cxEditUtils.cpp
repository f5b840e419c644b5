// Editor painting. Sections: geometry; frame calculation; frame and button painting; arrows and
// glyphs; popup frame and size grip; text area.
#include "grid/editors/cxEditUtils.h"

#include <algorithm>
#include <iterator>

#include "grid/editors/cxEditTextUtils.h"
#include "grid/editors/cxTextEdit.h"
#include "grid/foundation/cxContainer.h"
#include "grid/foundation/cxControls.h"
#include "grid/foundation/cxGraphics.h"
#include "grid/foundation/cxLookAndFeels.h"
#include "grid/foundation/dxThemeManager.h"
#include "grid/foundation/dxUxTheme.h"
#include "platform/gdi/Graphics.h"
#include "platform/gdi/ImgList.h"
#include "platform/rtl/ScopeExit.h"
#include "platform/theme/UxTheme.h"
#include "platform/user/WinUser.h"

namespace {
// Rectangles are half-open here: Right and Bottom lie just outside. An inverted rectangle counts
// as empty too, which matters because Deflate can turn a very small one inside out.
bool IsEmpty(const TRect& R) { return R.Right <= R.Left || R.Bottom <= R.Top; }

// The emptiness test comes before the brush change, so a skipped fill leaves the canvas brush as
// it was.
void Fill(TcxCanvas* ACanvas, const TRect& R, TColor AColor) {
  if (IsEmpty(R)) return;
  ACanvas->SetBrushColor(AColor);
  ACanvas->FillRect(R);
}

// There is no lower limit: a column from 0 to 1 deflated by 1 runs from 1 to 0. Fill and
// DrawButtonContent skip such a result, so painting code may deflate without testing first.
void Deflate(TRect& R, int D) { InflateRect(R, -D, -D); }

} // namespace

// ---------------------------------------------------------------------------------------------
// Geometry

bool IsNativeThemePaintingUsed(bool ANativeStyle, int AThemeObjectKind) {
  // The style flag is a wish; painting is native when a theme handle for this kind can also be
  // opened. Test here rather than the flag alone before calling theme drawing functions.
  return ANativeStyle && OpenTheme(TdxThemeObjectKind(AThemeObjectKind)) != 0;
}

int GetEditBorderWidth(TcxContainerBorderStyle AStyle) { return ContainerBorderWidth(AStyle); }

// Answers margins, not a rectangle in window coordinates. A transparent border, hot tracking or
// native style fixes the width at 2 whatever the border style gives, so the extent does not follow
// the edit's state. With a shadow the right and bottom grow by 3: a width of 2 gives (2, 2, 5, 5).
TRect GetEditBorderExtent(TcxCustomEditViewData* AViewData) {
  if (AViewData->IsInplace()) return AViewData->ContentOffset;
  TcxCustomEditStyle* style = AViewData->GetStyle();
  TRect r;
  int w;
  if (style->TransparentBorder() || style->HotTrack() || AViewData->NativeStyle) w = 2;
  else w = GetEditBorderWidth(AViewData->GetContainerBorderStyle(0));
  r = TRect(w, w, w, w);
  if (!AViewData->NativeStyle && style->Shadow()) {
    r.Right += 3;
    r.Bottom += 3;
  }
  return r;
}

// The theme answers a content rectangle, not margins, so a 100 by 100 box is passed in and the
// differences are taken: content (3, 3, 97, 97) gives 3 on all four sides. The content starts
// equal to the box, so a call that leaves it untouched yields zero margins.
TRect GetEditContentOffsets(TcxCanvas* ACanvas, TcxCustomEditViewData* AViewData) {
  if (AViewData->IsInplace()) return AViewData->ContentOffset;
  if (AViewData->NativeStyle) {
    const TRect box(0, 0, 100, 100);
    TRect content = box;
    GetThemeBackgroundContentRect(OpenTheme(totEdit), ACanvas ? ACanvas->Handle() : nullptr, 1,
                                  GetEditNativeState(AViewData), &box, &content);
    return TRect(content.Left, content.Top, box.Right - content.Right, box.Bottom - content.Bottom);
  }
  return GetEditBorderExtent(AViewData);
}

// The order of the tests is the priority: disabled wins over read-only, read-only over focused,
// focused over hot. A focused read-only edit therefore answers 6, not 5.
int GetEditNativeState(TcxCustomEditViewData* AViewData) {
  if (!AViewData->Enabled) return 4;
  if (AViewData->GetProperties()->GetReadOnly()) return 6;
  if (AViewData->EditState & evsFocused) return 5;
  if (AViewData->EditState & evsHot) return 2;
  return 1;
}

// Native style takes effect when themes are available; otherwise the look-and-feel kind decides.
// Kinds not named in the switch end up with the ultra-flat painter.
TcxCustomLookAndFeelPainterClass GetEditPainterClass(bool ANativeStyle, TcxLookAndFeelKind AKind) {
  if (ANativeStyle && AreThemesAvailable()) return TcxWinXPLookAndFeelPainter::Instance();
  switch (AKind) {
  case lfFlat: return TcxFlatLookAndFeelPainter::Instance();
  case lfStandard: return TcxStandardLookAndFeelPainter::Instance();
  default: return TcxUltraFlatLookAndFeelPainter::Instance();
  }
}

// Insets R by the whole border extent, then gives back the border's own width on the sides that
// have an edge, so a missing edge does not count as visible. With extent 2, width 1 and no right
// edge, (0, 0, 100, 20) becomes (2, 2, 98, 18) and then (1, 1, 98, 19). A native edit that is not
// in place keeps R unchanged.
void GetEditVisibleBounds(TcxCustomEditViewInfo* AViewInfo, const TRect& R, TRect& Result) {
  Result = R;
  if (AViewInfo->IsInplace || !AViewInfo->NativeStyle) {
    DeflateRectByMargins(Result, AViewInfo->BorderExtent);
    if (!AViewInfo->NativeStyle) {
      const int w = GetEditBorderWidth(AViewInfo->BorderStyle);
      const TcxBorders e = AViewInfo->Edges;
      if (e.Contains(bLeft)) Result.Left -= w;
      if (e.Contains(bTop)) Result.Top -= w;
      if (e.Contains(bRight)) Result.Right += w;
      if (e.Contains(bBottom)) Result.Bottom += w;
    }
  }
}

// The pixels that border and padding take from the button's width. The style's value is the index,
// so the table follows the enum's order; a new style needs an entry here and in
// GetEditButtonVertChrome.
int GetEditButtonHorzChrome(TcxEditButtonStyle AStyle) {
  static const int Chrome[] = {2, 4, 3, 3, 2, 2};
  return Chrome[AStyle];
}

int GetEditButtonVertChrome(TcxEditButtonStyle AStyle) {
  static const int Chrome[] = {0, 4, 2, 2, 2, 2};
  return Chrome[AStyle];
}

namespace {
// Measuring and the availability test in GetEditButtonWidth share this choice, so the margins come
// from the same theme the test was made for. DrawButtonBorder makes the same distinction when
// painting.
int ButtonThemeKind(const TcxEditButtonViewInfo* AButton) {
  return AButton->DropDownLook ? totComboBox : totButton;
}

// The theme's margins around the content of a 100 by 100 button.
TRect ThemedButtonMargins(TcxCanvas* ACanvas, const TcxEditButtonViewInfo* AButton) {
  const TRect box(0, 0, 100, 100);
  TRect content = box;
  GetThemeBackgroundContentRect(OpenTheme(TdxThemeObjectKind(ButtonThemeKind(AButton))),
                                ACanvas ? ACanvas->Handle() : nullptr, 1, 1, &box, &content);
  return TRect(content.Left, content.Top, box.Right - content.Right, box.Bottom - content.Bottom);
}
} // namespace

// Also settles AButton->Native: on entry it says whether native painting is wanted, on return
// whether it is possible. GetEditButtonContentExtent reads the flag as it stands, so call this
// first.
int GetEditButtonWidth(TcxCanvas* ACanvas, TcxEditButtonViewInfo* AButton) {
  AButton->Native = IsNativeThemePaintingUsed(AButton->Native, ButtonThemeKind(AButton));
  int chrome;
  if (AButton->Native) {
    const TRect m = ThemedButtonMargins(ACanvas, AButton);
    chrome = m.Left + m.Right;
  } else chrome = GetEditButtonHorzChrome(AButton->Style);
  // An explicit width wins over the glyph but never falls below the chrome: a width of 2 with a
  // chrome of 4 gives 4.
  if (AButton->Width > 0) return std::max(AButton->Width, chrome);
  if (AButton->Kind == bkGlyph && IsGlyphAssigned(AButton->Glyph))
    return AButton->Glyph->Width() + chrome;
  return GetSystemMetrics(SM_CYHSCROLL);
}

// The first button stands for the whole row, so buttons of different styles in one edit are
// measured by the style of button 0. No buttons means no extra height.
int GetEditButtonContentExtent(TcxCanvas* ACanvas, TcxCustomEditViewInfo* AViewInfo) {
  if (AViewInfo->ButtonCount() == 0) return 0;
  TcxEditButtonViewInfo* b = AViewInfo->Button(0);
  if (b->Native) {
    const TRect m = ThemedButtonMargins(ACanvas, b);
    return m.Top + m.Bottom;
  }
  return GetEditButtonVertChrome(b->Style);
}

// Callers divide by or copy these sizes, so a bitmap without area is treated like none at all. The
// null test must stay first.
bool IsGlyphAssigned(TBitmap* AGlyph) {
  return AGlyph && !AGlyph->Empty() && AGlyph->Width() > 0 && AGlyph->Height() > 0;
}

// An odd leftover cannot be split evenly; the division puts the spare pixel on the far side, the
// correction moves it to the near side. For a size of 7 in a width of 10 the leftover is 3 and the
// offset 1, or 2 with the correction. Button painting passes its pressed state here, so pressed
// content moves by a pixel just where the leftover is odd.
TPoint CenterInRect(const TRect& R, const TSize& ASize, bool AOddCorrection) {
  const int fw = R.Width() - ASize.cx, fh = R.Height() - ASize.cy;
  TPoint p(R.Left + fw / 2, R.Top + fh / 2);
  if (AOddCorrection) {
    if (fw % 2) ++p.X;
    if (fh % 2) ++p.Y;
  }
  return p;
}

// ---------------------------------------------------------------------------------------------
// Frame calculation

void CalculateEditFrame(TcxCustomEditViewData* AViewData, TcxCustomEditViewInfo* AViewInfo) {
  TcxCustomEditStyle* style = AViewData->GetStyle();
  AViewInfo->NativeStyle = AViewData->NativeStyle;
  // Zero marks an edit that is not painted by the theme; the states from GetEditNativeState start
  // at 1.
  AViewInfo->NativeState = AViewData->NativeStyle ? GetEditNativeState(AViewData) : 0;
  TRect extent;
  AViewData->GetBorderExtent(extent);
  AViewInfo->BorderExtent = extent;
  AViewInfo->BorderRect = AViewInfo->Bounds;
  // BorderRect follows the extent the view data itself answers, while TextAreaRect below uses the
  // common GetEditBorderExtent. The two rectangles differ as soon as the view data answers another
  // extent, so one cannot replace the other.
  DeflateRectByMargins(AViewInfo->BorderRect, extent);
  AViewInfo->TextAreaRect = AViewInfo->Bounds;
  DeflateRectByMargins(AViewInfo->TextAreaRect, GetEditBorderExtent(AViewData));
  AViewInfo->TextRect = AViewInfo->TextAreaRect;
  if (!AViewData->IsInplace()) {
    // The ultra-flat border shows the state by colour alone: it is highlighted when focused, when
    // hot with hot tracking on, or at design time while enabled. Other styles use the style's
    // fixed border colour.
    if (AViewData->BorderStyle == ebsUltraFlat) {
      const bool lit = (AViewData->EditState & evsFocused) ||
                       ((AViewData->EditState & evsHot) && style->HotTrack()) ||
                       (AViewData->IsDesigning && AViewData->Enabled);
      AViewInfo->BorderColor = lit ? clHighlight : clBtnShadow;
    } else AViewInfo->BorderColor = style->BorderColor();
  }
  if (!AViewData->Enabled) AViewInfo->TextColor = clBtnShadow;
  else AViewInfo->TextColor = style->Font()->Color();
  if (!AViewData->Enabled) {
    if (AViewData->NativeStyle) {
      // NativeState is 4 here, because the disabled test comes first in GetEditNativeState; the
      // fill colour asked for is that of the disabled edit.
      COLORREF c = 0;
      GetThemeColor(OpenTheme(totEdit), 1, AViewInfo->NativeState, TMT_FILLCOLOR, &c);
      AViewInfo->SetBackgroundColor(TColor(c));
    } else AViewInfo->SetBackgroundColor(clBtnFace);
  } else AViewInfo->SetBackgroundColor(style->Color());
  const TRect& co = AViewData->ContentOffset;
  // DrawEditBorderAndButtons uses this to decide whether an in-place edit has a margin to fill
  // around its border rectangle.
  AViewInfo->HasContentOffsets = co.Left || co.Top || co.Right || co.Bottom;
}

// ---------------------------------------------------------------------------------------------
// Frame and button painting

void DrawLinesAsFills(TcxCanvas* ACanvas, const TPoint* Points, int Count, TColor AColor) {
  if (Count <= 0) return;
  // Each segment is filled as the bounding box of its two points, so segments must be horizontal
  // or vertical; a slanted one would become a block. The added 1 includes both end points: (2, 5)
  // to (6, 5) fills five pixels, x from 2 to 6.
  for (int i = 0; i + 1 < Count; ++i) {
    const TPoint a = Points[i], b = Points[i + 1];
    Fill(ACanvas,
         TRect(std::min(a.X, b.X), std::min(a.Y, b.Y), std::max(a.X, b.X) + 1,
               std::max(a.Y, b.Y) + 1),
         AColor);
  }
  // With a single point the loop does not run, and this fill is what draws it. For longer lines
  // the pixel is already covered.
  const TPoint l = Points[Count - 1];
  Fill(ACanvas, TRect(l.X, l.Y, l.X + 1, l.Y + 1), AColor);
}

namespace {
// BorderRect is the area inside the border, so the frame is built outwards from it: (2, 2, 98, 18)
// with width 2 gives (0, 0, 100, 20). The shadow is drawn while r still lacks any missing right or
// bottom side, so it hugs the visible edit; those sides are then added and the frame calls get a
// rectangle of full size.
void DrawClassicFrame(TcxCanvas* ACanvas, TcxCustomEditViewInfo* AViewInfo) {
  const int w = GetEditBorderWidth(AViewInfo->BorderStyle);
  const TcxBorders e = AViewInfo->Edges;
  TRect r = AViewInfo->BorderRect;
  r.Left -= w;
  r.Top -= w;
  if (e.Contains(bRight)) r.Right += w;
  if (e.Contains(bBottom)) r.Bottom += w;
  if (AViewInfo->Shadow) DrawContainerShadow(ACanvas, r);
  if (!e.Contains(bRight)) r.Right += w;
  if (!e.Contains(bBottom)) r.Bottom += w;
  switch (AViewInfo->BorderStyle) {
  case cbsSingle:
  case cbsThick: ACanvas->FrameRect(r, AViewInfo->BorderColor, w); break;
  case cbsFlat:
    ACanvas->DrawEdge(r, true, true, e);
    Deflate(r, 1);
    ACanvas->FrameRect(r, clBtnFace);
    break;
  case cbs3D:
    ACanvas->DrawEdge(r, true, true, e);
    Deflate(r, 1);
    ACanvas->DrawTwoColorFrame(r, cl3DDkShadow, cl3DLight, e);
    break;
  case cbsUltraFlat: ACanvas->FrameRect(r, AViewInfo->BorderColor, 1); break;
  default: break;
  }
}
} // namespace

// Paints in two passes: first frame and background with the buttons cut out of the clip, then the
// buttons themselves. ADrawBackground is false when the caller colours the inside itself, as
// DrawTextEdit does for a wholly selected edit. AInteriorMode matters for native edits that are
// not in place: it picks the part the theme's frame must leave alone.
void DrawEditBorderAndButtons(TcxCanvas* ACanvas, TcxCustomEditViewInfo* AViewInfo,
                              bool ADrawBackground, int AInteriorMode) {
  TcxCustomEditViewInfo& vi = *AViewInfo;
  const TColor back = vi.FillColor;
  std::unique_ptr<TcxRegion> saved;
  // The first button decides for all of them. If its theme part is partly transparent, nothing is
  // cut out, because the background has to show through the buttons.
  if (vi.ButtonCount() > 0 && !vi.Button(0)->NativePartTransparent) {
    saved = ACanvas->GetClipRegion();
    for (int i = 0; i < vi.ButtonCount(); ++i)
      ACanvas->ExcludeClipRect(vi.Button(i)->VisibleBounds);
  }
  if (vi.NativeStyle && !vi.IsInplace) {
    TRect interior;
    switch (AInteriorMode) {
    case 0:
      interior = vi.Bounds;
      GetThemeBackgroundContentRect(OpenTheme(totEdit), ACanvas->Handle(), 1, vi.NativeState,
                                    &vi.Bounds, &interior);
      break;
    // Starts 3 pixels inside the bounds but ends relative to ClientRect on the right, so the
    // interior stops before the buttons of a combo box instead of running under them.
    case 1:
      interior = vi.Bounds;
      Deflate(interior, 3);
      interior.Right = vi.ClientRect.Right - 1;
      break;
    default: interior = vi.ClientRect;
    }
    {
      // Cutting out the interior makes the theme paint its frame without its own background. The
      // clip saved here already lacks the buttons, so restoring it before the fills keeps the
      // buttons protected.
      std::unique_ptr<TcxRegion> clip = ACanvas->GetClipRegion();
      ACanvas->ExcludeClipRect(interior);
      DrawThemeBackground(OpenTheme(totEdit), ACanvas->Handle(), 1, vi.NativeState, &vi.Bounds,
                          nullptr);
      ACanvas->SetClipRegion(std::move(clip), roSet);
    }
    if (!vi.Transparent) {
      if (ADrawBackground && AInteriorMode != 2) {
        // The ring between interior and border rectangle is filled first, then the border
        // rectangle, so the two fills do not overlap.
        FillRectExcept(ACanvas, interior, vi.BorderRect, back);
        interior = vi.BorderRect;
      }
      Fill(ACanvas, interior, back);
    }
  } else if (vi.NativeStyle) {
    if (!vi.Transparent) Fill(ACanvas, vi.Bounds, back);
  } else {
    DrawClassicFrame(ACanvas, AViewInfo);
    if (vi.IsInplace) {
      // If the caller paints the inside itself, the margin made by the content offsets is still
      // filled here, since the caller's own fill does not have to reach it.
      if (!vi.Transparent) {
        if (ADrawBackground) Fill(ACanvas, vi.Bounds, back);
        else if (vi.HasContentOffsets) FillRectExcept(ACanvas, vi.Bounds, vi.BorderRect, back);
      }
    } else if (ADrawBackground && !vi.Transparent) Fill(ACanvas, vi.BorderRect, back);
  }
  // Must come before the button loop: the clip in force until now excludes the very rectangles the
  // buttons are drawn in.
  if (saved) ACanvas->SetClipRegion(std::move(saved), roSet);
  for (int i = 0; i < vi.ButtonCount(); ++i) {
    TcxEditButtonViewInfo* b = vi.Button(i);
    // DrawButtonBorder reads this for transparent and simple buttons, so it has to be set before
    // DrawButton runs; a button without a visible part gets it as well.
    b->BackgroundColor = back;
    if (IsEmpty(b->VisibleBounds)) continue;
    TRect in;
    // A button lies wholly inside when its intersection with BorderRect equals its own bounds.
    // Otherwise drawing is clipped to VisibleBounds, and the guard below puts the clip back at the
    // end of this round, so the next button starts with the full one.
    const bool sticksOut = !(IntersectRect(in, b->Bounds, vi.BorderRect) && in == b->Bounds);
    std::unique_ptr<TcxRegion> clip;
    if (sticksOut) {
      clip = ACanvas->GetClipRegion();
      ACanvas->IntersectClipRect(b->VisibleBounds);
    }
    TScopeExit restore([&] {
      if (clip) ACanvas->SetClipRegion(std::move(clip), roSet);
    });
    vi.DrawButton(ACanvas, i);
  }
}

// A simple button has no frame of its own to show a state with, so while pressed or hot it borrows
// the flat one. The stored style stays unchanged; content painting still sees the original.
void TcxCustomEditViewInfo::DrawButton(TcxCanvas* ACanvas, int AButtonVisibleIndex) {
  TcxEditButtonViewInfo* b = Button(AButtonVisibleIndex);
  TcxEditButtonStyle style = b->Style;
  if (!b->Native && style == btsSimple && (b->State == ebsPressed || b->State == ebsSelected))
    style = btsFlat;
  DrawButtonBorder(ACanvas, AButtonVisibleIndex, b->Bounds, style);
}

// A nonzero NativeState hands the border to the theme. Otherwise the style draws its outer rings,
// shrinks r past them and picks the face and text colours; DrawButtonContent then fills what is
// left of r. A style that draws a ring must therefore also deflate r, or the fill will paint over
// the ring.
void TcxCustomEditViewInfo::DrawButtonBorder(TcxCanvas* ACanvas, int AButtonVisibleIndex,
                                             const TRect& ARect, TcxEditButtonStyle AStyle) {
  TcxEditButtonViewInfo* b = Button(AButtonVisibleIndex);
  TRect r = ARect;
  if (b->NativeState != 0) {
    // The combo box theme part already contains the arrow, so no content is drawn on top of it.
    if (b->DropDownLook) {
      DrawThemeBackground(OpenTheme(totComboBox), ACanvas->Handle(), 1, b->NativeState, &r,
                          nullptr);
      return;
    }
    HTHEME t = OpenTheme(totButton);
    DrawThemeBackground(t, ACanvas->Handle(), 1, b->NativeState, &r, nullptr);
    TRect content = r;
    GetThemeBackgroundContentRect(t, ACanvas->Handle(), 1, b->NativeState, &r, &content);
    DrawButtonContent(ACanvas, AButtonVisibleIndex, b->BackgroundColor, clBtnText, content);
    return;
  }
  const bool disabled = b->State == ebsDisabled, pressed = b->State == ebsPressed,
             hot = b->State == ebsSelected;
  // A transparent button takes on the edit's background, except when disabled: then it falls back
  // to the button face.
  TColor face = b->Transparent && !disabled ? b->BackgroundColor : clBtnFace;
  TColor text = clBtnText;
  switch (AStyle) {
  case bts3D:
    // Pressed or not, two rings are used up, so the content area stays the same size when the
    // state changes: 20 by 20 leaves 16 by 16.
    if (pressed) {
      ACanvas->FrameRect(r, clBtnShadow);
      Deflate(r, 1);
      ACanvas->FrameRect(r, face);
    } else {
      ACanvas->DrawTwoColorFrame(r, cl3DLight, cl3DDkShadow);
      Deflate(r, 1);
      ACanvas->DrawTwoColorFrame(r, clBtnHighlight, clBtnShadow);
    }
    Deflate(r, 1);
    break;
  case btsFlat:
    // One column in the face colour separates the button from what lies to its left, and the
    // one-pixel frame follows. Together they take 3 pixels of width and 2 of height.
    Fill(ACanvas, TRect(r.Left, r.Top, r.Left + 1, r.Bottom), face);
    ++r.Left;
    if (pressed) ACanvas->DrawTwoColorFrame(r, clBtnShadow, clBtnHighlight);
    else ACanvas->DrawTwoColorFrame(r, clBtnHighlight, clBtnShadow);
    Deflate(r, 1);
    break;
  case btsSimple: {
    face = disabled ? clBtnFace : b->BackgroundColor;
    // Two different flags meet here: Transparent belongs to the edit, b->Transparent to the
    // button. In a transparent edit an opaque button keeps the button face inside, and its outer
    // ring is left unpainted so that whatever lies behind stays visible.
    const TColor inner = Transparent && !b->Transparent ? clBtnFace : face;
    if (!Transparent) ACanvas->FrameRect(r, face);
    Deflate(r, 1);
    Fill(ACanvas, TRect(r.Left, r.Top, r.Left + 1, r.Bottom), inner);
    ++r.Left;
    face = inner;
    break;
  }
  case btsHotFlat: {
    // The innermost button of a group is the last one on the left side of the text and the first
    // one on the right side.
    const bool nextToText =
        (b->LeftAlignment && b->LastInGroup) || (!b->LeftAlignment && b->FirstInGroup);
    if (nextToText) {
      ACanvas->FrameRect(r, clBtnShadow);
      Deflate(r, 1);
    } else {
      // Buttons further out leave off the line towards the text, because the neighbour's frame
      // already supplies it; lines between buttons thus stay one pixel wide. In a group on the
      // right, the first button gets four sides and the others top, bottom and right.
      TcxBorders sides{bTop, bBottom};
      sides.Include(b->LeftAlignment ? bLeft : bRight);
      ACanvas->FrameRect(r, clBtnShadow, 1, sides);
      ++r.Top;
      --r.Bottom;
      if (b->LeftAlignment) ++r.Left;
      else --r.Right;
    }
    if (disabled || b->State == ebsNormal) face = clBtnFace;
    else if (pressed) face = clBtnText;
    else face = clBtnShadow;
    // Overrides the state colours just chosen, so this has to stay behind them. The text colour
    // below follows: the window colour suits the dark pressed and hot faces, while a hot
    // transparent button needs the shadow colour against the edit's background.
    if (b->Transparent && !disabled) face = b->BackgroundColor;
    if (pressed || hot) text = b->Transparent && hot ? clBtnShadow : clWindow;
    break;
  }
  case btsUltraFlat: {
    if (pressed) face = GetPressedHighlightColor();
    else if (hot) face = GetHotHighlightColor();
    else face = clBtnFace;
    if (b->Transparent && !disabled) face = b->BackgroundColor;
    // Buttons at rest and in-place buttons get a plain ring on all four sides: highlighted when
    // active, otherwise in the background colour, or none in a transparent edit. Both branches
    // deflate r by 1, so the content does not jump when the mouse enters.
    if (!(pressed || hot) || b->InPlace) {
      if (pressed || hot) ACanvas->FrameRect(r, clHighlight);
      else if (!Transparent) ACanvas->FrameRect(r, b->BackgroundColor);
      Deflate(r, 1);
    } else {
      // The side away from the text is a highlight line; the side towards it continues the
      // face for the innermost button.
      const bool innermost =
          (b->LeftAlignment && b->LastInGroup) || (!b->LeftAlignment && b->FirstInGroup);
      const TColor inner = innermost ? face : clHighlight;
      const TRect leftLine(r.Left, r.Top, r.Left + 1, r.Bottom),
          rightLine(r.Right - 1, r.Top, r.Right, r.Bottom);
      Fill(ACanvas, b->LeftAlignment ? leftLine : rightLine, clHighlight);
      Fill(ACanvas, b->LeftAlignment ? rightLine : leftLine, inner);
      // Top and bottom rows between the two side lines are filled in the face colour, because the
      // content fill starts one pixel further in and would leave them unpainted.
      Fill(ACanvas, TRect(r.Left + 1, r.Top, r.Right - 1, r.Top + 1), face);
      Fill(ACanvas, TRect(r.Left + 1, r.Bottom - 1, r.Right - 1, r.Bottom), face);
      Deflate(r, 1);
    }
    break;
  }
  default: break;
  }
  DrawButtonContent(ACanvas, AButtonVisibleIndex, face, text, r);
}

void TcxCustomEditViewInfo::DrawButtonContent(TcxCanvas* ACanvas, int AButtonVisibleIndex,
                                              TColor ABackgroundColor, TColor ATextColor,
                                              const TRect& R) {
  if (IsEmpty(R)) return;
  TcxEditButtonViewInfo* b = Button(AButtonVisibleIndex);
  const bool themed = b->NativeState != 0;
  const bool pressed = b->State == ebsPressed, disabled = b->State == ebsDisabled;
  const bool hasGlyph = b->Kind == bkGlyph && IsGlyphAssigned(b->Glyph);
  // A glyph button fills its surroundings later, around the glyph, and a themed one keeps the
  // background the theme has painted. The remaining kinds get their background here.
  if (!themed && !hasGlyph) Fill(ACanvas, R, ABackgroundColor);
  switch (b->Kind) {
  case bkEllipsis: {
    // Three dots of size s with gaps of 2 make a width of 3s + 4: 10 pixels in a wide button, 7 in
    // one up to 11 pixels wide.
    const int s = R.Width() > 11 ? 2 : 1;
    const TPoint p = CenterInRect(R, TSize{3 * s + 4, s}, pressed);
    auto dots = [&](int DX, int DY, TColor C) {
      for (int i = 0; i < 3; ++i) {
        const int x = p.X + DX + i * (s + 2);
        Fill(ACanvas, TRect(x, p.Y + DY, x + s, p.Y + DY + s), C);
      }
    };
    // The light copy, one pixel down and right, goes first so that the dark one covers the
    // overlap; the other order would lose the engraved look.
    if (disabled) {
      dots(1, 1, clBtnHighlight);
      dots(0, 0, clBtnShadow);
    } else dots(0, 0, ATextColor);
    break;
  }
  case bkDown: {
    TRect ar = R;
    // The arrow is centred in the button's full bounds, not in R, whose sides may have been
    // trimmed unevenly by the border. In-place buttons do the same vertically.
    ar.Left = b->Bounds.Left;
    ar.Right = b->Bounds.Right;
    if (b->Style == btsHotFlat) {
      // One less at each side shared with a neighbour: the side towards the text (where the
      // innermost button's bounds grew by one) and the side of a button further out.
      if (b->LeftAlignment) {
        --ar.Right;
        if (!b->FirstInGroup) ++ar.Left;
      } else {
        ++ar.Left;
        if (!b->LastInGroup) --ar.Right;
      }
    }
    if (b->InPlace) {
      ar.Top = b->Bounds.Top;
      ar.Bottom = b->Bounds.Bottom;
    }
    if (pressed) OffsetRect(ar, 1, 1);
    // The painters' triangle, filled row by row so that it is pixel-exact on every backend.
    const int size = GetEditArrowSize(TSize{ar.Width(), ar.Height()}, apDown).cy;
    if (disabled) {
      TRect emb = ar;
      OffsetRect(emb, 1, 1);
      DrawEditArrow(ACanvas, size, emb, clBtnHighlight, false, 0, apDown);
      DrawEditArrow(ACanvas, size, ar, clBtnShadow, false, 0, apDown);
    } else DrawEditArrow(ACanvas, size, ar, ATextColor, false, 0, apDown);
    break;
  }
  case bkGlyph: {
    if (!hasGlyph) break;
    // A glyph larger than the content area is cut to it, not scaled.
    TSize size{std::min(b->Glyph->Width(), R.Width()), std::min(b->Glyph->Height(), R.Height())};
    const TPoint p = CenterInRect(R, size, pressed);
    const TRect gr(p.X, p.Y, p.X + size.cx, p.Y + size.cy);
    // Filling around the glyph instead of beneath it paints the background once and avoids a
    // flash; the glyph call gets the same colour for its own transparent pixels. Themed buttons
    // pass clNone, since no single colour matches their background.
    if (!themed) FillRectExcept(ACanvas, R, gr, ABackgroundColor);
    std::unique_ptr<TcxRegion> clip = ACanvas->GetClipRegion();
    // DrawGlyphTransparent takes a position but no size, so the clip is what holds an oversized
    // glyph inside gr.
    ACanvas->IntersectClipRect(gr);
    DrawGlyphTransparent(ACanvas, p.X, p.Y, b->Glyph, themed ? clNone : ABackgroundColor,
                         !disabled);
    ACanvas->SetClipRegion(std::move(clip), roSet);
    break;
  }
  }
}

// ---------------------------------------------------------------------------------------------
// Arrows and glyphs

TSize GetEditArrowSize(const TSize& ABoxSize, TcxArrowPointing ADirection) {
  // The smaller side of the box sets the size, so the arrow fits either way round. An even base is
  // raised by one to let the tip end in a single pixel: a side of 18 gives 8, then 9, and 5 rows.
  // Very small boxes still get an arrow of one pixel.
  const int s = std::min(ABoxSize.cx, ABoxSize.cy);
  int a = (s - 1) / 2;
  if (a % 2 == 0) ++a;
  TSize r{a, a / 2 + 1};
  if (ADirection == apLeft || ADirection == apRight) std::swap(r.cx, r.cy);
  return r;
}

// ASize is the triangle's height in rows and ACount the number of additional triangles behind the
// first, so 0 draws one and 1 draws two. Each row is 2 pixels shorter than the one before: a size
// of 4 gives 7, 5, 3 and 1. The whole block is centred in R, and a pressed arrow moves down and
// right by 1.
void DrawEditArrow(TcxCanvas* ACanvas, int ASize, const TRect& R, TColor AColor, bool APressed,
                   int ACount, TcxArrowPointing ADirection) {
  if (ASize <= 0) return;
  const int n = std::max(ACount, 0) + 1;
  const bool vertical = ADirection == apUp || ADirection == apDown;
  const int base = 2 * ASize - 1;
  // The block: along the arrow's axis n heights, across it the base.
  const TSize block = vertical ? TSize{base, n * ASize} : TSize{n * ASize, base};
  TPoint o = CenterInRect(R, block, false);
  if (APressed) {
    ++o.X;
    ++o.Y;
  }
  ACanvas->SetBrushColor(AColor);
  for (int t = 0; t < n; ++t)
    for (int row = 0; row < ASize; ++row) {
      // Row 0 is the wide end; the tip is one pixel.
      const int inset = row;
      int along;
      // Rows are counted from the wide end. Down and right arrows put that end first along the
      // axis; up and left arrows run the count backwards, which turns the same triangle round.
      switch (ADirection) {
      case apDown:
      case apRight: along = t * ASize + row; break;
      default: along = t * ASize + (ASize - 1 - row); break;
      }
      TRect line = vertical ? TRect(o.X + inset, o.Y + along, o.X + base - inset, o.Y + along + 1)
                            : TRect(o.X + along, o.Y + inset, o.X + along + 1, o.Y + base - inset);
      ACanvas->FillRect(line);
    }
}

void DrawGlyphTransparent(TcxCanvas* ACanvas, int X, int Y, TBitmap* AGlyph,
                          TColor ABackgroundColor, bool AEnabled) {
  if (!IsGlyphAssigned(AGlyph)) return;
  ACanvas->DrawGlyph(X, Y, AGlyph, AEnabled, ABackgroundColor);
}

// Composes the image in a bitmap and copies that to R's top left corner; R's size is not used.
// Without ABuffer a bitmap of the list's size is made and filled with ABackgroundColor. A bitmap
// passed in is not filled here, so it must already hold the background the image is to appear on.
void DrawImageListGlyph(TcxCanvas* ACanvas, TCustomImageList* AImages, int AIndex, const TRect& R,
                        TColor ABackgroundColor, bool AEnabled, TBitmap* ABuffer) {
  if (!AImages || AIndex < 0 || AIndex >= AImages->Count()) return;
  TBitmap own;
  TBitmap* buffer = ABuffer;
  if (!buffer) {
    own.SetSize(AImages->Width(), AImages->Height());
    own.Canvas()->Brush()->SetColor(ABackgroundColor);
    own.Canvas()->FillRect(TRect(0, 0, AImages->Width(), AImages->Height()));
    buffer = &own;
  }
  AImages->Draw(buffer->Canvas(), 0, 0, AIndex, AEnabled);
  ACanvas->Draw(R.Left, R.Top, buffer);
}

// After an opaque draw AClip stays excluded from the canvas clip on return, so that the caller can
// fill the background afterwards without painting over the glyph. A transparent draw leaves the
// clip as it was.
void DrawClippedImageListGlyph(TcxCanvas* ACanvas, TCustomImageList* AImages, int AIndex,
                               const TRect& R, const TRect& AClip, bool ATransparent,
                               TColor ABackgroundColor, bool AEnabled) {
  if (!AImages || AIndex < 0 || AIndex >= AImages->Count()) return;
  std::unique_ptr<TcxRegion> saved = ACanvas->GetClipRegion();
  ACanvas->IntersectClipRect(AClip);
  if (ATransparent) AImages->Draw(ACanvas->Canvas(), R.Left, R.Top, AIndex, AEnabled);
  else DrawImageListGlyph(ACanvas, AImages, AIndex, R, ABackgroundColor, AEnabled);
  // Restoring first matters: excluding AClip while the clip is still narrowed to it would leave
  // nothing to paint in.
  ACanvas->SetClipRegion(std::move(saved), roSet);
  if (!ATransparent) ACanvas->ExcludeClipRect(AClip);
}

// ---------------------------------------------------------------------------------------------
// Check box glyph

namespace {
// Measured once: the system's check-box bitmap holds four columns by three rows of marks.
TSize ClassicCheckBoxGlyphSize() {
  static const TSize Size = [] {
    TSize s{13, 13};
    // If the bitmap cannot be loaded, 13 by 13 stands. A bitmap of 52 by 39 also gives 13 by 13.
    // The loaded bitmap belongs to this function and is deleted after measuring.
    if (HBITMAP bm = LoadBitmap(0, OBM_CHECKBOXES)) {
      BITMAP info{};
      if (GetObject(bm, sizeof info, &info)) s = TSize{info.bmWidth / 4, info.bmHeight / 3};
      DeleteObject(bm);
    }
    return s;
  }();
  return Size;
}
} // namespace

// Sources in order: the custom glyph, the theme, the system bitmap. A custom strip holds its
// images side by side, so 78 pixels with 6 images give a width of 13. A theme that fails to answer
// a size falls through to the system one.
TSize CalculateCheckBoxGlyphSize(TBitmap* AGlyph, int AGlyphCount, bool AThemed) {
  if (AGlyphCount > 0 && IsGlyphAssigned(AGlyph))
    return TSize{AGlyph->Width() / AGlyphCount, AGlyph->Height()};
  if (AThemed)
    if (HTHEME t = OpenTheme(totButton)) {
      SIZE s{};
      if (GetThemePartSize(t, nullptr, 3, 5, nullptr, TS_TRUE, &s) == S_OK)
        return TSize{s.cx, s.cy};
    }
  return ClassicCheckBoxGlyphSize();
}

// The states lie in blocks of four, one per view state: unchecked starts at 1, checked at 5, the
// null value at 9 if shown grayed. Checked with view state 2 gives 5 + 2 = 7. ANullStyle 1 shows
// null as 4, the last unchecked state, whatever the view state is.
int GetCheckBoxNativeState(TcxCheckBoxState ACheckState, int AViewState,
                           TcxCheckBoxNullValueShowingStyle ANullStyle) {
  const int v = std::clamp(AViewState, 0, 3);
  switch (ACheckState) {
  case 1: return 5 + v;
  case 2:
    if (ANullStyle == 1) return 4;
    return ANullStyle == 2 ? 9 + v : 1 + v;
  default: return 1 + v;
  }
}

// Images 0 to 2 are the check states and 3 to 5 the same ones pressed. A strip without pressed
// images falls back to the normal ones: checked and pressed is 4, which with three images wraps to
// 1.
int GetCheckBoxGlyphIndex(TcxCheckBoxState ACheckState, bool APressed, int AGlyphCount) {
  int i = std::clamp(int(ACheckState), 0, 2) + (APressed ? 3 : 0);
  while (i >= AGlyphCount && i > 2) i %= 3;
  return i;
}

// ---------------------------------------------------------------------------------------------
// Popup frame and size grip

int GetPopupClientEdgeWidth(const TcxPopupFrameInfo& AInfo) {
  if (AInfo.Native) return 2;
  // Indexed by the border style's value, like the table in GetPopupBorderWidth; the two must be
  // extended together.
  static const int Widths[] = {0, 2, 2, 1};
  return Widths[AInfo.BorderStyle];
}

// Native popups count as 1 regardless of the border style. AWithClientEdge is true for the
// distance to the client area and false for the distance to the panel, which lies outside the
// client edge.
int GetPopupBorderWidth(const TcxPopupFrameInfo& AInfo, bool AWithClientEdge) {
  static const int Widths[] = {0, 1, 4, 2};
  int w = AInfo.Native ? 1 : Widths[AInfo.BorderStyle];
  if (AWithClientEdge && AInfo.ClientEdge) w += GetPopupClientEdgeWidth(AInfo);
  return w;
}

int GetPopupSysPanelItemSize() {
  return std::max(GetSystemMetrics(SM_CYHSCROLL), GetSystemMetrics(SM_CYSIZE));
}

// Besides answering the margins this stores SysPanelHeight and SizingOffset in AInfo.
// DrawPopupWindow takes the panel height from there, so the extent must be calculated before the
// popup is painted.
TRect GetPopupBorderExtent(TcxPopupFrameInfo& AInfo) {
  const int w = GetPopupBorderWidth(AInfo, true);
  TRect r(w, w, w, w);
  if (AInfo.Shadow) {
    r.Right += 3;
    r.Bottom += 3;
  }
  AInfo.SysPanelHeight = 0;
  if (AInfo.SysPanel) {
    AInfo.SysPanelHeight = std::max(GetPopupSysPanelItemSize(), AInfo.MinSysPanelHeight);
    // The extra pixel is the separator line that DrawPopupWindow draws between panel and client
    // area for the same two cases; change both conditions together.
    const int h = AInfo.SysPanelHeight + (AInfo.Native || AInfo.BorderStyle == epbsSingle ? 1 : 0);
    // The panel is on the side of the grip: corners 2 and 3 are at the bottom, 0 and 1 at the top.
    if (AInfo.SizeGripCorner >= 2) r.Bottom += h;
    else r.Top += h;
  }
  AInfo.SizingOffset = GetPopupSysPanelItemSize();
  return r;
}

// Turns the popup's bounds into rectangles relative to its own top left corner, the coordinates
// DrawPopupWindow paints in. Run it again after a change of bounds, border, panel or grip corner.
void CalculatePopupFrameInfo(TcxPopupFrameInfo& AInfo) {
  TRect r = AInfo.Bounds;
  OffsetRect(r, -r.Left, -r.Top);
  AInfo.ClientRect = r;
  const int w = GetPopupBorderWidth(AInfo, false);
  TRect region = r;
  Deflate(region, w);
  if (AInfo.Shadow) {
    region.Right -= 3;
    region.Bottom -= 3;
  }
  AInfo.SizingRegionBounds = region;
  DeflateRectByMargins(AInfo.ClientRect, GetPopupBorderExtent(AInfo));
  // Cleared before the early exit, so that a popup that loses its panel keeps no old rectangles;
  // DrawPopupWindow treats an empty CloseButtonRect as no button.
  AInfo.SizeGripSizingRect = AInfo.SizeGripRect = AInfo.CloseButtonRect = TRect();
  if (!AInfo.SysPanel) return;
  const int item = GetPopupSysPanelItemSize();
  // Corners are numbered 0 top left, 1 top right, 2 bottom left, 3 bottom right.
  const bool right = AInfo.SizeGripCorner == 1 || AInfo.SizeGripCorner == 3;
  const bool bottom = AInfo.SizeGripCorner >= 2;
  if (AInfo.Sizeable) {
    const int size = item - 2;
    TRect s;
    s.Left = right ? region.Right - size : region.Left;
    s.Right = s.Left + size;
    s.Top = bottom ? region.Bottom - size : region.Top;
    s.Bottom = s.Top + size;
    AInfo.SizeGripSizingRect = s;
    // The painted grip is 2 pixels smaller than the sizing area on the two outer sides, so the
    // mouse catches it slightly outside the drawing. With an item size of 18 the sizing square is
    // 16 and the grip 14.
    TRect g = s;
    if (right) g.Right -= 2;
    else g.Left += 2;
    if (bottom) g.Bottom -= 2;
    else g.Top += 2;
    AInfo.SizeGripRect = g;
  }
  if (AInfo.CloseButton) {
    const int size = item - 4;
    TRect c;
    // Opposite the grip, 2 pixels from the panel's outer edge.
    if (right) c.Left = region.Left + 1;
    else c.Left = region.Right - size - 1;
    c.Right = c.Left + size;
    c.Top = bottom ? region.Bottom - 2 - size : region.Top + 2;
    c.Bottom = c.Top + size;
    AInfo.CloseButtonRect = c;
  }
}

// Answers the rectangle left inside the border. The rings drawn, one for single or native, two for
// flat and four for the 3D frame, have to match GetPopupBorderWidth, which the layout was made
// with. Other styles draw nothing and answer R itself.
TRect DrawPopupBorder(TcxCanvas* ACanvas, const TRect& R, const TcxPopupFrameInfo& AInfo) {
  TRect r = R;
  if (AInfo.Native || AInfo.BorderStyle == epbsSingle) {
    ACanvas->FrameRect(r, clBtnText);
    Deflate(r, 1);
    return r;
  }
  if (AInfo.BorderStyle == epbsFrame3D || AInfo.BorderStyle == epbsFlat) {
    ACanvas->DrawEdge(r, false, true);
    Deflate(r, 1);
    ACanvas->DrawEdge(r, false, false);
    Deflate(r, 1);
    if (AInfo.BorderStyle == epbsFrame3D) {
      ACanvas->FrameRect(r, AInfo.ClientEdge ? clInactiveBorder : clBtnFace);
      Deflate(r, 1);
      if (AInfo.ClientEdge) ACanvas->FrameRect(r, clBtnFace);
      else ACanvas->DrawEdge(r, true, true);
      Deflate(r, 1);
    }
  }
  return r;
}

// The grip is anchored to the outer corner of R but sized by the system's scroll bars, so R
// decides its place, not its size. The opaque version copies the system's grip; the transparent
// one draws ribs and leaves the pixels between them untouched.
void DrawSizeGrip(TcxCanvas* ACanvas, const TRect& R, int ACorner, bool ATransparent) {
  if (!ATransparent) Fill(ACanvas, R, clBtnFace);
  const int gw = GetSystemMetrics(SM_CXVSCROLL), gh = GetSystemMetrics(SM_CYHSCROLL);
  const bool right = ACorner == 1 || ACorner == 3, bottom = ACorner >= 2;
  TRect g;
  g.Left = right ? R.Right - gw : R.Left;
  g.Right = g.Left + gw;
  g.Top = bottom ? R.Bottom - gh : R.Top;
  g.Bottom = g.Top + gh;
  // The two inner sides move in by 2.
  if (right) g.Left += 2;
  else g.Right -= 2;
  if (bottom) g.Top += 2;
  else g.Bottom -= 2;
  if (!ATransparent) {
    // The system grip faces the bottom-right corner: drawn off screen, then copied back
    // mirrored, column by column and row by row, so that it faces its own corner.
    TBitmap bmp;
    bmp.SetSize(g.Width(), g.Height());
    bmp.Canvas()->Brush()->SetColor(clBtnFace);
    bmp.Canvas()->FillRect(TRect(0, 0, g.Width(), g.Height()));
    TRect all(0, 0, g.Width(), g.Height());
    DrawFrameControl(bmp.Canvas()->Handle(), &all, DFC_SCROLL, DFCS_SCROLLSIZEGRIP);
    HDC dc = ACanvas->Handle(), src = bmp.Canvas()->Handle();
    const bool mirrorX = !right, mirrorY = !bottom;
    for (int y = 0; y < g.Height(); ++y)
      for (int x = 0; x < g.Width(); ++x) {
        // A mirrored axis reads from the far end: in a grip 15 wide, target column 0 takes source
        // column 14.
        const int sx = mirrorX ? g.Width() - 1 - x : x, sy = mirrorY ? g.Height() - 1 - y : y;
        SetPixel(dc, g.Left + x, g.Top + y, GetPixel(src, sx, sy));
      }
    return;
  }
  // Ribs: line i joins the points i pixels from the grip's corner on its two outer edges.
  const int n = (g.Height() - 2) / 12;
  const int cx = right ? g.Right - 1 : g.Left, cy = bottom ? g.Bottom - 1 : g.Top;
  const int sx = right ? -1 : 1, sy = bottom ? -1 : 1;
  int i = 0;
  for (int group = 0; group < 3; ++group) {
    i += n;
    for (int k = 0; k < 3 * n; ++k, ++i) {
      const TColor c = k < 2 * n ? clBtnShadow : clBtnHighlight;
      ACanvas->SetBrushColor(c);
      // Line i has i + 1 pixels; the distances from the corner in x and y add up to i, which makes
      // the diagonal. The signs in sx and sy point it into the grip from any corner.
      for (int t = 0; t <= i; ++t) {
        const int x = cx + sx * (i - t), y = cy + sy * t;
        ACanvas->FillRect(TRect(x, y, x + 1, y + 1));
      }
    }
  }
}

// Answers the edit's visible outline, without its shadow. Outside a container the border line sits
// within a 2-pixel margin, hence the inset of 2 - w. With w = 1 and no right edge, (0, 0, 100, 20)
// becomes (1, 1, 99, 19) and then (1, 1, 98, 19). Native edits use their full bounds.
TRect GetPopupOwnerRect(TcxCustomEditViewInfo* AViewInfo) {
  TRect r = AViewInfo->Bounds;
  if (AViewInfo->NativeStyle) return r;
  if (AViewInfo->Shadow) r.Bottom -= 3;
  if (!AViewInfo->IsInplace) {
    const int w = GetEditBorderWidth(AViewInfo->BorderStyle);
    InflateRect(r, w - 2, w - 2);
    const TcxBorders e = AViewInfo->Edges;
    if (!e.Contains(bLeft)) r.Left += w;
    if (!e.Contains(bTop)) r.Top += w;
    if (!e.Contains(bRight)) r.Right -= w;
    if (!e.Contains(bBottom)) r.Bottom -= w;
  }
  return r;
}

// Paints from the outside inwards: shadow, border, separator, client edge, then grip and close
// button, and last the plain fills. CalculatePopupFrameInfo must have filled AInfo. The exclusions
// for grip and button are still in the canvas clip on return.
void DrawPopupWindow(TcxCanvas* ACanvas, const TcxPopupFrameInfo& AInfo,
                     TEvent<void(TcxCanvas*, const TRect&)> ADrawCloseButton,
                     TEvent<TRect(TcxCanvas*, const TRect&)> ADrawBorder) {
  TRect r = AInfo.Bounds;
  OffsetRect(r, -r.Left, -r.Top);
  if (AInfo.Shadow) {
    r.Right -= 3;
    r.Bottom -= 3;
    DrawContainerShadow(ACanvas, r);
  }
  // A handler replaces the standard border and must answer the rectangle inside what it drew,
  // because panel and client edge are placed from it.
  TRect interior = ADrawBorder ? ADrawBorder(ACanvas, r) : DrawPopupBorder(ACanvas, r, AInfo);
  const bool bottomPanel = AInfo.SizeGripCorner >= 2;
  const bool separator = AInfo.SysPanel && (AInfo.BorderStyle == epbsSingle || AInfo.Native);
  TRect panel;
  if (AInfo.SysPanel) {
    panel = interior;
    if (bottomPanel) panel.Top = panel.Bottom - AInfo.SysPanelHeight;
    else panel.Bottom = panel.Top + AInfo.SysPanelHeight;
    if (separator) {
      // ClientRect lies inside the client edge, so the line is lengthened by the edge's width to
      // reach the border on both sides.
      const int edge = AInfo.ClientEdge ? GetPopupClientEdgeWidth(AInfo) : 0;
      const int y = bottomPanel ? panel.Top - 1 : panel.Bottom;
      Fill(ACanvas, TRect(AInfo.ClientRect.Left - edge, y, AInfo.ClientRect.Right + edge, y + 1),
           clBtnText);
    }
  }
  if (AInfo.ClientEdge) {
    TRect e = interior;
    // The client edge surrounds what the panel and its separator leave over.
    const int cut = AInfo.SysPanel ? AInfo.SysPanelHeight + (separator ? 1 : 0) : 0;
    if (bottomPanel) e.Bottom -= cut;
    else e.Top += cut;
    ACanvas->DrawEdge(e, true, true);
    // A flat popup without native style has a client edge of one line, the others two, in step
    // with GetPopupClientEdgeWidth.
    if (!(AInfo.BorderStyle == epbsFlat && !AInfo.Native)) {
      Deflate(e, 1);
      ACanvas->DrawEdge(e, true, false);
    }
  }
  if (AInfo.SysPanel) {
    if (AInfo.Sizeable) {
      DrawSizeGrip(ACanvas, AInfo.SizeGripRect, AInfo.SizeGripCorner, false);
      // Taking the finished grip out of the clip lets the panel fill below cover the rest without
      // erasing it. The close button is treated the same way.
      ACanvas->ExcludeClipRect(AInfo.SizeGripRect);
    }
    if (!AInfo.CloseButtonRect.IsEmpty()) {
      if (ADrawCloseButton) ADrawCloseButton(ACanvas, AInfo.CloseButtonRect);
      ACanvas->ExcludeClipRect(AInfo.CloseButtonRect);
    }
    Fill(ACanvas, panel, clBtnFace);
  }
  Fill(ACanvas, AInfo.ClientRect, clBtnFace);
}

// The window region takes in the border on the sides that have an edge, so AArea, like the default
// TextAreaRect, must be the area inside the border.
void UpdateEditWindowRegion(TcxCustomEditViewInfo* AViewInfo, HWND AWindow, const TRect* AArea) {
  TRect r = AArea ? *AArea : AViewInfo->TextAreaRect;
  const int w = GetEditBorderWidth(AViewInfo->BorderStyle);
  const TcxBorders e = AViewInfo->Edges;
  if (e.Contains(bLeft)) r.Left -= w;
  if (e.Contains(bTop)) r.Top -= w;
  if (e.Contains(bRight)) r.Right += w;
  if (e.Contains(bBottom)) r.Bottom += w;
  UpdateWindowRegion(AWindow, r, AViewInfo->Shadow, AViewInfo->NativeStyle, TRect());
}

// ---------------------------------------------------------------------------------------------
// Spin buttons

TcxArrowPointing GetSpinArrowDirection(int AIndex, int AArrangement) {
  // Indexes 0 and 1 are the ordinary pair, 2 and 3 the pair drawn with double arrows. Arrangement
  // 2 points the ordinary pair down and up; otherwise they point left and right. The mask keeps
  // the index within the table.
  static const TcxArrowPointing Row1[] = {apLeft, apRight, apLeft, apRight};
  static const TcxArrowPointing Row2[] = {apDown, apUp, apLeft, apRight};
  return (AArrangement == 2 ? Row2 : Row1)[AIndex & 3];
}

// Rows are arrangements and columns the button within its pair. AFourButtons affects the first
// pair alone: arrangement 2, index 1 gives 4 with four buttons and 6 with two, while index 3 gives
// 2 in both cases. AIndex must be from 0 to 3.
int GetSpinHotFlatPartType(bool AFourButtons, int AArrangement, int AIndex) {
  static const int Two[3][2] = {{1, 3}, {3, 2}, {7, 6}};
  static const int Four[3][2] = {{1, 3}, {2, 2}, {5, 4}};
  static const int Fast[3][2] = {{0, 2}, {3, 2}, {3, 2}};
  const int a = std::clamp(AArrangement, 0, 2);
  if (AIndex >= 2) return Fast[a][AIndex - 2];
  return (AFourButtons ? Four : Two)[a][AIndex];
}

void DrawSpinButtonContent(TcxCanvas* ACanvas, const TRect& R, int AIndex, int AArrangement,
                           int AArrowSize, int AState, TColor ABackgroundColor,
                           TColor AArrowColor) {
  Fill(ACanvas, R, ABackgroundColor);
  const TcxArrowPointing dir = GetSpinArrowDirection(AIndex, AArrangement);
  // One extra triangle, which makes the double arrow of the second pair.
  const int count = AIndex >= 2 ? 1 : 0;
  const bool pressed = AState == ebsPressed;
  if (AState == ebsDisabled) {
    TRect emb = R;
    OffsetRect(emb, 1, 1);
    DrawEditArrow(ACanvas, AArrowSize, emb, clBtnHighlight, false, count, dir);
    DrawEditArrow(ACanvas, AArrowSize, R, clBtnShadow, false, count, dir);
  } else DrawEditArrow(ACanvas, AArrowSize, R, AArrowColor, pressed, count, dir);
}

// ---------------------------------------------------------------------------------------------
// Text area

TRect GetTextEditContentOffsets(TAlignment AAlignment, bool AIsInplace, bool AFixedOrNoEdit,
                                bool ATopAligned) {
  // The result holds margins. Right alignment takes one pixel more on the right, and an edit that
  // is not in place two more at the bottom. Outside a container, right-aligned, fixed and not
  // top-aligned gives (1, 1, 2, 3) and then (2, 2, 2, 4).
  TRect r(1, 1, AAlignment == taRightJustify ? 2 : 1, AIsInplace ? 1 : 3);
  if (AFixedOrNoEdit) {
    ++r.Left;
    if (!ATopAligned) {
      ++r.Top;
      ++r.Bottom;
    }
  }
  return r;
}

TRect GetMemoContentOffsets(TAlignment AAlignment) {
  return AAlignment == taRightJustify ? TRect(0, 1, 2, 1) : TRect(1, 1, 1, 1);
}

TSize GetTextEditContentSizeCorrection(bool AIsInplace, bool ANativeFrame) {
  return TSize{3, !AIsInplace ? 4 : (ANativeFrame ? 3 : 2)};
}

// CalculateTextEditMinSize and TcxTextEditLineMeter both take their extra width from here, so a
// width from the meter agrees with the full calculation. Adding a term in just one of them would
// break that.
int GetTextEditMinWidthExtra(TcxCustomEditViewData* AViewData, bool AAddCorrection,
                             bool AFixedOrNoEdit, bool AThemedComboFrame) {
  const bool inplace = AViewData->IsInplace();
  const int oneMore = !inplace && AFixedOrNoEdit && !AThemedComboFrame ? 1 : 0;
  return oneMore + (AAddCorrection
                        ? GetTextEditContentSizeCorrection(inplace, AViewData->NativeStyle).cx
                        : 0);
}

void TcxTextEditLineMeter::Prepare(TcxCanvas* ACanvas, TcxCustomEditViewData* AViewData,
                                   bool AAddCorrection, bool AFixedOrNoEdit,
                                   bool AThemedComboFrame) {
  // The font as CalculateTextEditMinSize selects it; DrawText measures a single line without
  // prefixes or tabs as the sum of these advances.
  ACanvas->Font()->Assign(AViewData->GetStyle()->Font());
  // One advance for each of the 256 single-byte characters. If the call fails, the table is zeroed
  // so that no widths of an earlier font remain. The values hold for the font selected now;
  // another font needs another Prepare.
  if (!GetCharWidth32(ACanvas->Handle(), 0, 255, FAdvances))
    std::fill(std::begin(FAdvances), std::end(FAdvances), 0);
  FExtra = GetTextEditMinWidthExtra(AViewData, AAddCorrection, AFixedOrNoEdit, AThemedComboFrame);
}

// Works in two modes. A negative ALimits.Width asks for the natural width, with the height of one
// row; otherwise the width is given and the height follows from the rows the text wraps into. The
// canvas font is replaced by the style's font and not put back.
void CalculateTextEditMinSize(TcxCanvas* ACanvas, TcxCustomEditViewData* AViewData,
                              const AnsiString& AText, TSize& Size, bool AAddCorrection,
                              const TcxEditSizeLimits& ALimits, int AFlags, bool AFixedOrNoEdit,
                              bool AThemedComboFrame) {
  ACanvas->Font()->Assign(AViewData->GetStyle()->Font());
  HDC dc = ACanvas->Handle();
  const bool inplace = AViewData->IsInplace();
  const int oneMore = !inplace && AFixedOrNoEdit && !AThemedComboFrame ? 1 : 0;
  const TSize corr = GetTextEditContentSizeCorrection(inplace, AViewData->NativeStyle);
  const int rowHeight = ACanvas->TextHeight("Zg");
  const bool noHeightWhenEmpty = AViewData->HostOptions & ehoEmptyTextHasNoHeight;
  // A limit of 0 or less means no limit: 5 rows stay 5, while a limit of 3 makes them 3.
  auto cut = [&](int Rows) {
    return ALimits.MaxLineCount > 0 ? std::min(Rows, ALimits.MaxLineCount) : Rows;
  };
  if (ALimits.Width < 0) {
    if (AFlags & cxtoSingleLine) {
      TRect r(0, 0, 0x3FFFFFFF, 0x3FFFFFFF);
      if (AText.empty()) Size.cx = 0;
      else {
        ACanvas->CalculateTextRect(AText, r, LayoutFlagsToTextFlags(AFlags));
        Size.cx = r.Width();
      }
    } else {
      // The huge rectangle keeps the width from forcing a wrap, so rows come from the text's own
      // line breaks. Rows beyond the line limit do not count towards the widest one, as they will
      // not be shown.
      TcxTextLayoutParams params;
      PrepareTextParams(dc, AFlags | cxtoCalcRect, params);
      TcxTextRows rows;
      int count = 0;
      MakeTextRows(dc, AText.data(), Length(AText), TRect(0, 0, 0x3FFFFFFF, 0x3FFFFFFF), params,
                   rows, count);
      Size.cx = count > 0 ? GetMaxRowWidth(rows, cut(count)) : 0;
    }
    Size.cy = rowHeight;
    Size.cx +=
        GetTextEditMinWidthExtra(AViewData, AAddCorrection, AFixedOrNoEdit, AThemedComboFrame);
  } else {
    Size.cx = ALimits.Width;
    // Wrapping must use the width the text really gets, or the row count would be too low. An
    // in-place width of 100 wraps at 98.
    const int layoutWidth = ALimits.Width - (inplace ? 2 : 0) - oneMore;
    // With no room for text the engine is not asked at all; the width becomes 0 and the height one
    // row, or 0 for an empty text if the host wants that.
    if (layoutWidth <= 0) {
      Size.cx = 0;
      Size.cy = AText.empty() && noHeightWhenEmpty ? 0 : rowHeight;
    } else if (AText.empty()) Size.cy = noHeightWhenEmpty ? 0 : rowHeight;
    else {
      int flags = (AFlags | cxtoCalcRowCount | cxtoWordBreak | cxtoEditControl) & ~cxtoSingleLine;
      // The distribution mask covers both vertical alignment bits, so centring and bottom
      // alignment are cleared as well and the rows are counted from the top.
      flags &= ~cxtoDistributeVertically;
      TRect r(0, 0, layoutWidth, 0x3FFFFFFF);
      // With cxtoCalcRowCount the engine answers rows instead of pixels, so the line limit can be
      // applied before multiplying by the row height.
      Size.cy = cut(LayoutAndDrawText(dc, AText, r, flags | cxtoCalcRect)) * rowHeight;
    }
  }
  // The correction is for text that is there; a height of 0 for an empty text has to stay 0.
  if (Size.cy > 0) Size.cy += corr.cy;
}

// Bits are tested singly, so the combined values set two flags: horizontal justification (3) gives
// centre and right, vertical distribution (0x30) gives centre and bottom. cxtoJustifyAll sets
// neither horizontal flag. Word break, ellipsis and the other layout flags have no counterpart
// here and are lost.
TcxTextFlags LayoutFlagsToTextFlags(int AFlags) {
  TcxTextFlags r = 0;
  if (AFlags & 0x1) r |= cxAlignHCenter;
  if (AFlags & 0x2) r |= cxAlignRight;
  if (AFlags & cxtoCenterVertically) r |= cxAlignVCenter;
  if (AFlags & cxtoBottom) r |= cxAlignBottom;
  if (AFlags & cxtoSingleLine) r |= cxSingleLine;
  return r;
}

int TextFlagsToLayoutFlags(TcxTextFlags AFlags) {
  int r = 0;
  if (AFlags & cxAlignHCenter) r |= 0x1;
  if (AFlags & cxAlignRight) r |= 0x2;
  if (AFlags & cxAlignVCenter) r |= cxtoCenterVertically;
  if (AFlags & cxAlignBottom) r |= cxtoBottom;
  if (AFlags & cxSingleLine) r |= cxtoSingleLine;
  return r;
}

// An ampersand is dropped and the character after it kept as it is, so a doubled one leaves one.
// At the very end there is no next character to read, and an underscore is put instead: "Save &&
// &Exit&" becomes "Save & Exit_".
AnsiString RemoveAccelPrefixes(const AnsiString& ACaption) {
  AnsiString r;
  const int n = Length(ACaption);
  for (int i = 0; i < n; ++i) {
    if (ACaption[i] != '&') {
      r += ACaption[i];
      continue;
    }
    if (i == n - 1) r += '_';
    else r += ACaption[++i];
  }
  return r;
}

// ---------------------------------------------------------------------------------------------
// Text content painting

void AdjustTextCellFlags(TcxCanvas* ACanvas, TcxCustomEditViewData* AViewData,
                         TcxCustomTextEditViewInfo* AViewInfo) {
  TcxCustomTextEditViewInfo& vi = *AViewInfo;
  // Applies to hosts with multi-line cells. The text is measured first, and word wrap is switched
  // on just when it needs more than one row; a text that fits on one row keeps its flags.
  if (!(AViewData->HostOptions & ehoMultiLineCells) || vi.Text.empty()) return;
  const bool fixed = vi.EditingStyle == cxesFixedList || vi.EditingStyle == cxesNoEdit;
  const TRect offsets = GetTextEditContentOffsets(AViewData->HorzAlignment, AViewData->IsInplace(),
                                                  fixed, AViewData->VertAlignment == taTopJustify);
  const TSize corr = GetTextEditContentSizeCorrection(AViewData->IsInplace(), vi.NativeStyle);
  int width = vi.TextRect.Width() - offsets.Left - offsets.Right - corr.cx;
  if (AViewData->HorzAlignment == taRightJustify) --width;
  if (width <= 0) return;
  // The rows are measured with the canvas font, so the view's font has to be selected before the
  // layout call.
  if (vi.Font) ACanvas->Font()->Assign(vi.Font);
  const int flags =
      (vi.TextFlags | cxtoWordBreak | cxtoEditControl | cxtoCalcRect | cxtoCalcRowCount) &
      ~cxtoSingleLine;
  TRect r(0, 0, width, 0x3FFFFFFF);
  const int rows = LayoutAndDrawText(ACanvas->Handle(), vi.Text, r, flags);
  if (rows <= 1) return;
  vi.TextFlags = (vi.TextFlags & ~cxtoSingleLine) | cxtoWordBreak;
  // If the rows are higher than the cell, the vertical alignment is cleared to top; centred or
  // bottom-aligned, the first rows would be the ones cut off. Four rows of 13 in a height of 40
  // are such a case.
  if (rows * ACanvas->TextHeight("Zg") > vi.TextRect.Height())
    vi.TextFlags &= ~cxtoDistributeVertically;
}

// Lays the text out once and keeps the result for repeated painting. The rows point into vi.Text,
// so after a change of text, font, rectangle or flags this must run again before DrawPreparedText.
void PrepareTextRows(TcxCanvas* ACanvas, TcxCustomTextEditViewInfo* AViewInfo) {
  TcxCustomTextEditViewInfo& vi = *AViewInfo;
  vi.RowsLaidOut = false;
  vi.Rows.clear();
  vi.RowCount = 0;
  vi.AllRowsShown = true;
  vi.RowsRect = vi.TextRect;
  const int length = Length(vi.Text);
  // The length is settled while SelStart still has its original value: a start beyond the text
  // must select nothing, and after clamping it could no longer be recognised. For 10 characters,
  // start 8 with length 5 is cut to 2, and start 12 becomes start 10 with length 0.
  if (vi.SelStart < 0 || vi.SelStart >= length) vi.SelLength = 0;
  else vi.SelLength = std::clamp(vi.SelLength, 0, length - vi.SelStart);
  vi.SelStart = std::clamp(vi.SelStart, 0, length);
  HDC dc = ACanvas->Handle();
  // The measure-only flag is taken out, because these rows are meant to be drawn.
  PrepareTextParams(dc, vi.TextFlags & ~cxtoCalcRect, vi.TextParams);
  if (length > 0 && vi.RowsRect.Width() > 0 && vi.RowsRect.Height() > 0) {
    vi.AllRowsShown = MakeTextRows(dc, vi.Text.data(), length, vi.RowsRect, vi.TextParams, vi.Rows,
                                   vi.RowCount, vi.MaxLineCount);
    // Top-aligned rows are laid out as far as the rectangle holds: the limit cuts them here, and
    // the rows it cuts off are not shown.
    if (vi.MaxLineCount > 0 && vi.RowCount > vi.MaxLineCount) {
      vi.RowCount = vi.MaxLineCount;
      vi.AllRowsShown = false;
    }
    PositionTextRows(dc, vi.RowsRect, vi.TextParams, vi.Rows, vi.RowCount);
  }
  // Set even when no rows were made, so that an empty text or rectangle is not laid out again at
  // each paint.
  vi.RowsLaidOut = true;
}

void DrawPreparedText(TcxCanvas* ACanvas, TcxCustomTextEditViewInfo* AViewInfo) {
  TcxCustomTextEditViewInfo& vi = *AViewInfo;
  // Lays out on first use. The font must already be selected and stay the same until drawing, as
  // the stored positions depend on its widths.
  if (!vi.RowsLaidOut) PrepareTextRows(ACanvas, AViewInfo);
  if (vi.RowCount <= 0) return;
  const TcxTextLayoutParams& p = vi.TextParams;
  // Rows left out below (whole rows only, or cut by the line limit): the last one shown ends in
  // the ellipsis.
  const bool force =
      !vi.AllRowsShown && p.EndEllipsis && (p.EditControl || vi.MaxLineCount > 0) && !p.SingleLine;
  DrawTextRows(ACanvas->Handle(), vi.RowsRect, p, vi.Rows, vi.RowCount, vi.SelStart, vi.SelLength,
               vi.SelBackgroundColor, vi.SelTextColor, force);
}

namespace {
void DrawViewInfoText(TcxCanvas* ACanvas, TcxCustomTextEditViewInfo* AViewInfo) {
  TcxCustomTextEditViewInfo& vi = *AViewInfo;
  if (vi.Text.empty()) return;
  if (vi.Font) ACanvas->Font()->Assign(vi.Font);
  // The colour comes after the assignment, which would overwrite it, and PrepareTextFont comes
  // last so that its changes are in place before the rows are measured.
  ACanvas->Font()->SetColor(vi.DrawSelectedWhole ? clHighlightText : vi.TextColor);
  vi.PrepareTextFont(ACanvas->Font());
  // A clear brush keeps the text output from painting a background over the fill or highlight
  // beneath it.
  ACanvas->Brush()->SetStyle(bsClear);
  DrawPreparedText(ACanvas, AViewInfo);
}
} // namespace

void DrawTextEditText(TcxCanvas* ACanvas, TcxCustomTextEditViewInfo* AViewInfo) {
  DrawViewInfoText(ACanvas, AViewInfo);
}

void DrawMemoText(TcxCanvas* ACanvas, TcxCustomTextEditViewInfo* AViewInfo) {
  DrawViewInfoText(ACanvas, AViewInfo);
}

void DrawTextEdit(TcxCanvas* ACanvas, TcxCustomTextEditViewInfo* AViewInfo) {
  TcxCustomTextEditViewInfo& vi = *AViewInfo;
  const bool listStyle = vi.EditingStyle == cxesFixedList || vi.EditingStyle == cxesNoEdit;
  // Picks the interior the theme's frame leaves alone: 0 for a plain edit, 1 for a combo box with
  // a text part, 2 for one that works as a list and uses the client rectangle as it is.
  const int interior = !vi.ComboBoxStyle ? 0 : (listStyle ? 2 : 1);
  DrawEditBorderAndButtons(ACanvas, AViewInfo, !vi.Transparent && !vi.DrawSelectedWhole, interior);
  TRect client = vi.ClientRect;
  // One ring in the fill colour stays between the border and the content. Shrinking client
  // afterwards keeps both the highlight and the focus rectangle off that ring.
  if (!vi.IsInplace && !vi.NativeStyle && !vi.Transparent && vi.EditingStyle != cxesNoEdit) {
    ACanvas->FrameRect(client, vi.FillColor);
    Deflate(client, 1);
  }
  if (vi.DrawSelectedWhole) Fill(ACanvas, client, clHighlight);
  // While the inner edit is shown it displays the text itself, so neither text nor focus rectangle
  // is drawn here.
  if (!vi.InnerEditShown) vi.DrawText(ACanvas);
  if (vi.Focused && !vi.IsInplace && !vi.InnerEditShown && !vi.NoFocusRect) {
    // Drawing the text has left its own font colour and a clear brush on the canvas, so both are
    // set again to match the area under the focus rectangle.
    ACanvas->Font()->SetColor(vi.DrawSelectedWhole ? clHighlightText : clBtnText);
    ACanvas->Brush()->SetColor(vi.DrawSelectedWhole ? clHighlight : vi.FillColor);
    ACanvas->DrawFocusRect(client);
  }
}
