// The preview control's model, page grid, scrolling, selection, painting and registry.
// Call flow: a property change -> UpdateLayout (fit zoom, scroll bars, scroll positions, the
// pages kept in view) -> invalidation -> Paint (PreparePagesBounds, then only the pages whose
// cells meet the clip box).

#include "printing/ui/dxPreVw.h"

#include <algorithm>

#include "platform/classes/Filer.h"
#include "platform/gdi/Gdi.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Locale.h"
#include "platform/rtl/Registry.h"
#include "platform/rtl/ScopeExit.h"
#include "platform/rtl/SysUtils.h"
#include "platform/user/FlatSB.h"
#include "platform/user/WinUser.h"
#include "printing/engine/dxPSPublishedEvents.h"
#include "printing/ui/dxPreVwRes.h"

// The constructor gives the control a colour of its own (clBtnShadow), so ParentColor starts false.
// In the fit modes the zoom factor follows the client size: it is stored in pzmNone only.
BEGIN_PUBLISHED(TCustomdxPreview, TCustomControl)
  PUBLISH_PROPERTY_DEFAULT(ParentColor, false)
  PUBLISH_PROPERTY_DEFAULT(BorderStyle, bsSingle)
  PUBLISH_PROPERTY_DEFAULT(LookAndFeel, plfStandard)
  PUBLISH_PROPERTY_DEFAULT_AS(MarginColor, TColor(clWindowText), ColorTypeInfo)
  PUBLISH_PROPERTY_DEFAULT(MaxZoomFactor, 500)
  PUBLISH_PROPERTY_DEFAULT(MinZoomFactor, 10)
  PUBLISH_PROPERTY_DEFAULT(MeasurementUnits, pmuDefault)
  PUBLISH_PROPERTY_DEFAULT(MinFooterSize, 127)
  PUBLISH_PROPERTY_DEFAULT(MinHeaderSize, 127)
  PUBLISH_PROPERTY_DEFAULT(OptionsBehavior,
                           (TdxPreviewOptionsBehavior{pobAllowDragMargins, pobKeyNavigation,
                                                      pobThumbTracking, pobAutoSwapMargins}))
  PUBLISH_PROPERTY_DEFAULT(
      OptionsHint, (TdxPreviewOptionsHint{pohShowForMargins, pohShowOnDrag, pohShowOnScroll}))
  PUBLISH_PROPERTY_DEFAULT(OptionsStore, (TdxPreviewOptionsStore{posZoom}))
  PUBLISH_PROPERTY_DEFAULT(
      OptionsView, (TdxPreviewOptionsView{povAutoHideScrollBars, povDefaultDrawPageBackground,
                                          povMargins, povPageSelection}))
  PUBLISH_PROPERTY_DEFAULT(OptionsZoom, (TdxPreviewOptionsZoom{pozZoomOnClick}))
  PUBLISH_PROPERTY_DEFAULT(Orientation, ppoPortrait)
  PUBLISH_PROPERTY_EX_STORED(OriginalPageSize, OriginalPageSizeObject, SetOriginalPageSizeObject,
                             IsOriginalPageSizeStored)
  PUBLISH_PROPERTY_DEFAULT(PageXCount, 1)
  PUBLISH_PROPERTY_DEFAULT(PageYCount, 1)
  PUBLISH_PROPERTY_DEFAULT(ScrollBars, ssBoth)
  PUBLISH_PROPERTY_STORED(ZoomFactor, IsZoomFactorStored)
  PUBLISH_PROPERTY_DEFAULT(ZoomMode, pzmNone)
  PUBLISH_PROPERTY_DEFAULT(ZoomStep, 10)
  PUBLISH_PROPERTY(PageBackground)
  PUBLISH_EVENT_FIELD(OnAfterDragMargin)
  PUBLISH_EVENT_FIELD(OnBeforeDragMargin)
  PUBLISH_EVENT_FIELD(OnDragMargin)
  PUBLISH_EVENT_FIELD(OnMarginChanged)
  PUBLISH_PROPERTY(OnCalcPageCount)
  PUBLISH_EVENT_FIELD(OnCanShowMarginHint)
  PUBLISH_EVENT_FIELD(OnDrawPageBackground)
  PUBLISH_EVENT_FIELD(OnDrawPageContent)
  PUBLISH_EVENT_FIELD(OnGetPageNumberHint)
  PUBLISH_EVENT_FIELD(OnSelectingPage)
  PUBLISH_EVENT_FIELD(OnSelectedPageChanging)
  PUBLISH_EVENT_FIELD(OnSelectedPageChanged)
  PUBLISH_EVENT_FIELD(OnZoomFactorChanged)
  PUBLISH_EVENT_FIELD(OnZoomModeChanged)
END_PUBLISHED(TCustomdxPreview, TCustomControl)

BEGIN_PUBLISHED(TdxPreview, TCustomdxPreview)
END_PUBLISHED(TdxPreview, TCustomdxPreview)

BEGIN_PUBLISHED(TdxPreviewPage, TObject)
END_PUBLISHED(TdxPreviewPage, TObject)

namespace {

// Reads one device capability of the screen (LOGPIXELSX or LOGPIXELSY) and falls back to 96 when
// the driver reports nothing usable, so the unit conversions never multiply by zero.
int ScreenResolution(int Index) {
  HDC dc = GetDC(nullptr);
  int v = GetDeviceCaps(dc, Index);
  ReleaseDC(nullptr, dc);
  return v > 0 ? v : 96;
}

int PixelsPerInchX() {
  // Measured on the first call and kept for the life of the process; a later change of screen
  // resolution is not noticed.
  static const int v = ScreenResolution(LOGPIXELSX);
  return v;
}

int PixelsPerInchY() {
  static const int v = ScreenResolution(LOGPIXELSY);
  return v;
}

// The light shadow of the ultra-flat look: each channel a third of the way to white.
TColor LightShadowColor() {
  // ColorToRGB comes first because clBtnShadow is a system colour index with no channels of its
  // own. A channel of 160 becomes 160 + 95 / 3 = 191, and 255 stays 255.
  COLORREF c = ColorToRGB(clBtnShadow);
  auto lift = [](int v) { return v + (255 - v) / 3; };
  return TColor(RGB(lift(GetRValue(c)), lift(GetGValue(c)), lift(GetBValue(c))));
}

void FillSolid(HDC DC, const TRect& R, TColor Color) {
  // DrawPageFrame relies on this test. At zoom 10 the page gap is only 4, so its strip right of
  // the shadow would run from b.Right + 3 to b.Right + 2 and must be skipped.
  if (R.IsEmpty()) return;
  HBRUSH b = CreateSolidBrush(ColorToRGB(Color));
  FillRect(DC, &R, b);
  DeleteObject(b);
}

bool Intersects(const TRect& A, const TRect& B) {
  TRect r;
  return IntersectRect(r, A, B);
}

// A / B (B > 0) rounded half away from zero, as MulDiv rounds, in 64 bits.
Int64 RoundedQuotient(Int64 A, Int64 B) {
  // Division truncates towards zero and the remainder takes the sign of A, so the step away from
  // zero follows that sign: 7 / 2 gives 3 and becomes 4, -7 / 2 gives -3 and becomes -4.
  const Int64 q = A / B, r = A % B;
  if (2 * (r < 0 ? -r : r) >= B) return A < 0 ? q - 1 : q + 1;
  return q;
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Construction

TCustomdxPreview::TCustomdxPreview(TComponent* AOwner) : TCustomControl(AOwner) {
  // csOpaque promises that the control covers its whole client area itself. Paint keeps that
  // promise by filling the desk between the pages as well as the pages.
  SetControlStyle(ControlStyle() + TControlStyle{csOpaque});
  SetBounds(0, 0, 320, 460);
  SetTabStop(false);
  SetParentColor(false);
  TControl::SetColor(clBtnShadow);
  FPageBackground = std::make_unique<TdxPreviewPageBackground>(this);
  FMargins = std::make_unique<TdxPreviewMargins>(this);
  FOriginalPageSizeObject =
      std::make_unique<TdxPointWrapper>(FOriginalPageSize.X, FOriginalPageSize.Y);
  FOriginalPageSizeObject->OnChange =
      MakeEvent<&TCustomdxPreview::OriginalPageSizeObjectChanged>(this);
  RecreateMarginPen();
  // There is no window yet, so the UpdateLayout calls behind the next two setters return at once;
  // the first real layout comes from CreateWnd.
  FPageSizePixels = Point(LoMetricToPixelsX(FPageSize.X), LoMetricToPixelsY(FPageSize.Y));
  SetZoomFactor(100);
  SetZoomMode(pzmNone);
  // One page gives the form designer something to show. No handler can refuse it yet, so
  // SetPageCount already selects page 0 and the second call changes nothing.
  if (ComponentState().Contains(csDesigning)) {
    SetPageCount(1);
    SetSelectedPageIndex(0);
  }
}

TCustomdxPreview::~TCustomdxPreview() {
  // SetPageCount tests this flag and then leaves selection and layout alone, so a late call does
  // not work on a control that is being taken apart.
  FDestroying = true;
  // Same condition as in Loaded, so what is written here is what the next start reads. It runs
  // first, while the fields it saves are still intact.
  if (FOptionsBehavior.Contains(pobStoreInRegistry) && !FRegistryPath.empty() &&
      !ComponentState().Contains(csDesigning)) {
    try {
      SaveToRegistry(FRegistryPath);
    } catch (...) { // NOLINT(bugprone-empty-catch)
      // A destructor may not throw, and a settings file that cannot be written must not stop
      // the window from closing: the layout is simply not kept this time.
    }
  }
  DestroyPageNumberHint();
  DestroyHint();
  if (FMarginPen) DeleteObject(FMarginPen);
  FMarginPen = nullptr;
  FPages.clear();
}

void TCustomdxPreview::CreateParams(TCreateParams& Params) {
  TCustomControl::CreateParams(Params);
  Params.Style |= WS_CLIPCHILDREN;
  if (FScrollBars == ssHorizontal || FScrollBars == ssBoth) Params.Style |= WS_HSCROLL;
  if (FScrollBars == ssVertical || FScrollBars == ssBoth) Params.Style |= WS_VSCROLL;
  // Only the standard look gets a window border: a sunken edge with Ctl3D, a plain line without.
  // The flat looks ignore FBorderStyle here.
  if (FBorderStyle == bsSingle && FLookAndFeel == plfStandard) {
    if (Ctl3D()) Params.ExStyle |= WS_EX_CLIENTEDGE;
    else Params.Style |= WS_BORDER;
  }
  // Without these two class styles Windows does not repaint the whole client area on each change
  // of size; the layout code invalidates for itself. CS_OWNDC gives the window a device context of
  // its own.
  Params.WindowClassStyle &= ~(CS_HREDRAW | CS_VREDRAW);
  Params.WindowClassStyle |= CS_OWNDC;
}

void TCustomdxPreview::CreateWnd() {
  TCustomControl::CreateWnd();
  // The flat scroll bars must be initialised before their style properties are set below. Systems
  // with Middle East support enabled go without that initialisation.
  if (!GetSystemMetrics(SM_MIDEASTENABLED)) InitializeFlatSB(FHandle);
  const int style = FLookAndFeel == plfFlat        ? FSB_ENCARTA_MODE
                    : FLookAndFeel == plfUltraFlat ? FSB_FLAT_MODE
                                                   : FSB_REGULAR_MODE;
  FlatSB_SetScrollProp(FHandle, WSB_PROP_VSTYLE, style, false);
  FlatSB_SetScrollProp(FHandle, WSB_PROP_HSTYLE, style, false);
  // A new or recreated window knows neither scroll ranges nor positions. The setters that call
  // RecreateWnd depend on this layout to put them back.
  UpdateLayout();
}

void TCustomdxPreview::Loaded() {
  TCustomControl::Loaded();
  // SetOnCalcPageCount and EndUpdate both skip the count while the description is being read, so
  // it is made up for here. The registry is read afterwards, so its values win over the ones just
  // streamed.
  DoCalcPageCount();
  if (FOptionsBehavior.Contains(pobStoreInRegistry) && !FRegistryPath.empty() &&
      !ComponentState().Contains(csDesigning))
    LoadFromRegistry(FRegistryPath);
}

void TCustomdxPreview::DefineProperties(TFiler* Filer) {
  TCustomControl::DefineProperties(Filer);
  // The margins travel as one binary block that they read and write themselves. The final true
  // means the block is written whatever its content.
  Filer->DefineBinaryProperty(
      "Margins", [this](TStream* S) { FMargins->ReadData(S); },
      [this](TStream* S) { FMargins->WriteData(S); }, true);
}

// ---------------------------------------------------------------------------------------------
// Units and texts

int TCustomdxPreview::LoMetricToPixelsX(int Value) { return MulDiv(Value, PixelsPerInchX(), 254); }
// Lengths are in tenths of a millimetre, 254 to the inch: a height of 2970 at 96 pixels per inch
// is 1122.5 and rounds to 1123.
int TCustomdxPreview::LoMetricToPixelsY(int Value) { return MulDiv(Value, PixelsPerInchY(), 254); }
// Both directions round, so a length does not survive the round trip exactly: at 96 pixels per
// inch 10 becomes 4 pixels, and 4 pixels become 11.
int TCustomdxPreview::PixelsToLoMetric(int Value) { return MulDiv(Value, 254, PixelsPerInchX()); }

// Scales in two steps, each rounded: 254 at 96 pixels per inch is 96 pixels, and 48 of them remain
// at zoom 50.
int TCustomdxPreview::ZoomedMarginPixels(int Value) const {
  return MulDiv(LoMetricToPixelsX(Value), FZoomFactor, 100);
}

// Resolves pmuDefault through the user's locale, where "0" stands for metric. A failed query
// counts as metric too, so callers get a concrete unit in every case.
TdxPreviewMeasurementUnits TCustomdxPreview::GetEffectiveMeasurementUnits() const {
  if (FMeasurementUnits != pmuDefault) return FMeasurementUnits;
  char buf[4] = "0";
  if (GetLocaleInfo(LOCALE_USER_DEFAULT, LOCALE_IMEASURE, buf, int(sizeof(buf))) <= 0)
    std::strcpy(buf, "0");
  return buf[0] == '0' ? pmuMillimeters : pmuInches;
}

namespace {
// A length ready for display: the number in the chosen unit, the FormatFloat mask that sets its
// decimals, and the unit's localised name.
struct TUnitText {
  long double Value;
  AnsiString Mask;
  AnsiString Unit;
};
// L is in tenths of a millimetre. A length of 254 gives 1 inch, 2.54 centimetres, 72 points, 6
// picas or 25.4 millimetres. The fine units show one decimal at most and the coarse ones two; the
// # places drop trailing zeros.
TUnitText ConvertLength(int L, TdxPreviewMeasurementUnits Units) {
  const AnsiString one = "########0.#", two = "########0.##";
  switch (Units) {
  case pmuInches: return {L / 254.0L, two, LoadResString(&sdxUnitsInches)};
  case pmuCentimeters: return {L / 100.0L, two, LoadResString(&sdxUnitsCentimeters)};
  case pmuPoints: return {L * 72.0L / 254.0L, one, LoadResString(&sdxUnitsPoints)};
  case pmuPicas: return {L * 6.0L / 254.0L, two, LoadResString(&sdxUnitsPicas)};
  default: return {L / 10.0L, one, LoadResString(&sdxUnitsMillimeters)};
  }
}
} // namespace

AnsiString TCustomdxPreview::MarginValueToText(int Value) const {
  TUnitText t = ConvertLength(Value, GetEffectiveMeasurementUnits());
  return FormatFloat(t.Mask, t.Value) + " " + t.Unit;
}

AnsiString TCustomdxPreview::GetPageSizeText() const {
  // The unit is resolved once, so width and height cannot end up in different units. A portrait
  // page of 2100 by 2970 reads 210 x 297 in millimetres.
  const TdxPreviewMeasurementUnits u = GetEffectiveMeasurementUnits();
  // The page as it lies: a page on its side is as wide as its paper is high.
  TPoint size = FOriginalPageSize;
  if (FOrientation == ppoLandscape) std::swap(size.X, size.Y);
  TUnitText w = ConvertLength(size.X, u), h = ConvertLength(size.Y, u);
  return FormatFloat(w.Mask, w.Value) + " " + w.Unit + " x " + FormatFloat(h.Mask, h.Value) + " " +
         h.Unit;
}

// ---------------------------------------------------------------------------------------------
// Properties

void TCustomdxPreview::SetBorderStyle(TFormBorderStyle Value) {
  if (!SetIfChanged(FBorderStyle, Value)) return;
  // The border is a window style that CreateParams sets, so an existing window has to be built
  // anew. Without a window the stored value is simply picked up later.
  if (HandleAllocated()) RecreateWnd();
}

// The colour follows a change of look, but not while a stored description is read: the Color it
// holds (read first) is the one the preview had with that look.
void TCustomdxPreview::SetLookAndFeel(TdxPreviewLookAndFeel Value) {
  if (!SetIfChanged(FLookAndFeel, Value)) return;
  if (!IsLoading()) {
    // Only the two stock desk colours are exchanged for one another; any other colour, such as one
    // chosen by the application, stays through a change of look.
    const TColor color = TControl::Color();
    if (Value == plfUltraFlat && color == clBtnShadow) TControl::SetColor(LightShadowColor());
    else if (Value != plfUltraFlat && color == LightShadowColor()) TControl::SetColor(clBtnShadow);
  }
  if (HandleAllocated()) RecreateWnd();
}

// The control owns this pen and frees it here and in the destructor. The width must stay at 1,
// since CreatePen draws a dotted line only at that width.
void TCustomdxPreview::RecreateMarginPen() {
  if (FMarginPen) DeleteObject(FMarginPen);
  FMarginPen = CreatePen(PS_DOT, 1, ColorToRGB(FMarginColor));
}

void TCustomdxPreview::SetMarginColor(TColor Value) {
  if (!SetIfChanged(FMarginColor, Value)) return;
  RecreateMarginPen();
  InvalidateMargins();
}

void TCustomdxPreview::SetMargins(TdxPreviewMargins* Value) {
  // The control keeps its own margins object and takes over the state of the one passed in, so
  // pointers handed out by Margins() stay valid.
  FMargins->Assign(Value);
  if (!IsUpdateLocked()) Invalidate();
}

void TCustomdxPreview::SetMinZoomFactor(int Value) {
  // Together with SetMaxZoomFactor this keeps 10 <= FMinZoomFactor <= FMaxZoomFactor. Every
  // std::clamp on the zoom needs that order, and divisions by the factor need it above zero.
  Value = std::min(std::max(Value, 10), FMaxZoomFactor);
  if (!SetIfChanged(FMinZoomFactor, Value)) return;
  // The new limit must be stored first, because SetZoomFactor clamps against it. Raising the
  // factor this way also ends a fit mode when it happens outside a layout.
  if (FZoomFactor < FMinZoomFactor) SetZoomFactor(FMinZoomFactor);
}

void TCustomdxPreview::SetMaxZoomFactor(int Value) {
  Value = std::max(Value, FMinZoomFactor);
  if (!SetIfChanged(FMaxZoomFactor, Value)) return;
  // The step may not exceed the maximum either, the same bound SetZoomStep applies.
  FZoomStep = std::min(FZoomStep, FMaxZoomFactor);
  if (FZoomFactor > FMaxZoomFactor) SetZoomFactor(FMaxZoomFactor);
}

void TCustomdxPreview::SetZoomStep(int Value) { FZoomStep = std::clamp(Value, 1, FMaxZoomFactor); }

// The sum in 64 bits, so that no step (a stored one included) can wrap the factor around.
void TCustomdxPreview::ZoomIn() {
  SetZoomFactor(int(std::min<Int64>(Int64(FZoomFactor) + FZoomStep, FMaxZoomFactor)));
}

// The counterpart of ZoomIn: from 100 a step of 500 gives -400 and stops at FMinZoomFactor. When
// either call changes the factor, SetZoomFactor also leaves a fit mode for pzmNone.
void TCustomdxPreview::ZoomOut() {
  SetZoomFactor(int(std::max<Int64>(Int64(FZoomFactor) - FZoomStep, FMinZoomFactor)));
}

// MinHeaderSize and MinFooterSize: each leaves the page room for the other, the header, the
// footer and the useful size, and pushes its margin (Top or Bottom) beyond its band.
void TCustomdxPreview::SetMinBandSize(int& Field, int Other, TdxPreviewMargin* Margin,
                                      TdxPreviewMargin* Band, int Value) {
  // Field is the caller's own member, passed by reference. With a page height of 2970, a useful
  // height of 500, 127 for the other band and 100 each for header and footer, the limit is 2970 -
  // 500 - 127 - 200 = 2143.
  Value = std::max(Value, 0);
  if (Value == Field) return;
  Field = std::min(Value, FPageSize.Y - FMinUsefulSize.Y - Other - Margins()->Footer()->Value() -
                              Margins()->Header()->Value());
  // The margin is only ever pushed outwards: a header at 100 with a minimum band of 300 moves Top
  // to 400 if it was less, and a larger Top stays.
  if (Margin->Value() < Field + Band->Value()) Margin->SetValue(Field + Band->Value());
}

void TCustomdxPreview::SetMinFooterSize(int Value) {
  SetMinBandSize(FMinFooterSize, FMinHeaderSize, Margins()->Bottom(), Margins()->Footer(), Value);
}

void TCustomdxPreview::SetMinHeaderSize(int Value) {
  SetMinBandSize(FMinHeaderSize, FMinFooterSize, Margins()->Top(), Margins()->Header(), Value);
}

void TCustomdxPreview::SetMinUsefulSize(TPoint Value) {
  const TdxPreviewMargins* m = Margins();
  // The useful size may not exceed what the present margins leave, with the gutter counted across.
  // The inner max(0, ...) keeps the upper bound from falling below the lower one, which std::clamp
  // requires.
  Value.X = std::clamp(
      Value.X, 0,
      std::max(0, FPageSize.X - m->Left()->Value() - m->Gutter()->Value() - m->Right()->Value()));
  Value.Y =
      std::clamp(Value.Y, 0, std::max(0, FPageSize.Y - m->Top()->Value() - m->Bottom()->Value()));
  FMinUsefulSize = Value;
}

// Sets one property on all margins. SetEnabled chooses which: when true, Enabled is applied and
// Visible ignored; when false, the other way round.
void TCustomdxPreview::SetAllMargins(bool Enabled, bool Visible, bool SetEnabled) {
  for (int i = 0; i < FMargins->Count(); ++i) {
    if (SetEnabled) FMargins->Items(i)->SetEnabled(Enabled);
    else FMargins->Items(i)->SetVisible(Visible);
  }
}

void TCustomdxPreview::SetOptionsBehavior(TdxPreviewOptionsBehavior Value) {
  // Compared before the new set is stored. The margins are touched only when dragging was
  // switched, so a margin enabled or disabled on its own keeps its state through other option
  // changes.
  const bool dragChanged =
      Value.Contains(pobAllowDragMargins) != FOptionsBehavior.Contains(pobAllowDragMargins);
  FOptionsBehavior = Value;
  if (dragChanged) SetAllMargins(Value.Contains(pobAllowDragMargins), false, true);
}

void TCustomdxPreview::SetOptionsView(TdxPreviewOptionsView Value) {
  const TdxPreviewOptionsView old = FOptionsView;
  if (old == Value) return;
  FOptionsView = Value;
  auto changed = [&](TdxPreviewOptionView O) { return old.Contains(O) != Value.Contains(O); };
  if (changed(povDefaultDrawPageBackground) || changed(povPageSelection)) {
    InvalidateVisiblePages();
    // The selection frame lies outside the sheet: its ring goes with it.
    if (changed(povPageSelection)) InvalidatePageFrame(FSelPageIndex);
  } else if (changed(povAutoHideScrollBars) && HandleAllocated()) {
    RecreateWnd();
  }
  if (changed(povMargins)) SetAllMargins(false, Value.Contains(povMargins), false);
}

void TCustomdxPreview::SetOrientation(TdxPreviewPaperOrientation Value) {
  if (FOrientation == Value) return;
  // The lock holds back OnCalcPageCount while margins and page size disagree; it is raised once,
  // when the lock ends.
  BeginUpdate();
  {
    TScopeExit unlock([&] { EndUpdate(); });
    if (FOptionsBehavior.Contains(pobAutoSwapMargins)) {
      TdxPreviewMargins* m = Margins();
      // All four values are read before one is written, because each setter overwrites a value
      // another one needs. The margins turn with the sheet.
      const int l = m->Left()->Value(), t = m->Top()->Value(), r = m->Right()->Value(),
                b = m->Bottom()->Value();
      // Left 10, top 20, right 30, bottom 40 become left 40, top 10, right 20, bottom 30. The
      // branch below is the exact reverse, so turning back restores the four values as long as no
      // setter limited them.
      if (Value == ppoLandscape) {
        m->Left()->SetValue(b);
        m->Top()->SetValue(l);
        m->Right()->SetValue(t);
        m->Bottom()->SetValue(r);
      } else {
        m->Bottom()->SetValue(l);
        m->Right()->SetValue(b);
        m->Top()->SetValue(r);
        m->Left()->SetValue(t);
      }
    }
    // The orientation must be stored before UpdatePageSize, which decides by it whether to swap
    // the two sides.
    FOrientation = Value;
    UpdatePageSize();
  }
  // Laid out once more after the lock is gone: a layout under the lock does not invalidate, and
  // the page count may have changed when it ended.
  UpdateLayout();
}

void TCustomdxPreview::SetOriginalPageSize(TPoint Value) {
  // FOriginalPageSize describes the paper upright, whatever the orientation; UpdatePageSize
  // derives FPageSize from it as the page lies.
  Value.X = std::max(Value.X, FMinUsefulSize.X);
  Value.Y = std::max(Value.Y, FMinUsefulSize.Y);
  if (Value == FOriginalPageSize) return;
  FOriginalPageSize = Value;
  // The object follows (its change comes back here with the same size and stops).
  FOriginalPageSizeObject->SetPoint(Value);
  UpdatePageSize();
}

// A change made to X or Y of the published wrapper object arrives here and takes the same path as
// a call of SetOriginalPageSize.
void TCustomdxPreview::OriginalPageSizeObjectChanged(TObject*, int) {
  SetOriginalPageSize(FOriginalPageSizeObject->Point());
  // A size raised to the least useful one shows as raised.
  if (FOriginalPageSizeObject->Point() != FOriginalPageSize)
    FOriginalPageSizeObject->SetPoint(FOriginalPageSize);
}

void TCustomdxPreview::UpdatePageSize() {
  FPageSize = FOriginalPageSize;
  if (FOrientation == ppoLandscape) std::swap(FPageSize.X, FPageSize.Y);
  FPageSizePixels = Point(LoMetricToPixelsX(FPageSize.X), LoMetricToPixelsY(FPageSize.Y));
  // Each margin is given its own value again, now that FPageSize and FPageSizePixels hold the new
  // page, so its setter runs against the new size.
  for (int i = 0; i < FMargins->Count(); ++i)
    FMargins->Items(i)->SetValue(FMargins->Items(i)->Value());
  UpdateLayout();
}

void TCustomdxPreview::SetPageBackground(TdxBackground* Value) { FPageBackground->Assign(Value); }

// A stored description carries the zoom mode itself (left out while it is pzmNone): a count
// read from it does not switch the mode, or a preview stored in pzmNone with counts of its own
// would come back in pzmPages.
void TCustomdxPreview::SetPageXCount(int Value) {
  // A count below 1 has no meaning for the grid. Setting the count already held returns early and
  // so leaves the zoom mode as it is.
  Value = std::max(Value, 1);
  if (!SetIfChanged(FPageXCount, Value) || IsLoading()) return;
  SetZoomMode(pzmPages);
}

void TCustomdxPreview::SetPageYCount(int Value) {
  Value = std::max(Value, 1);
  if (!SetIfChanged(FPageYCount, Value) || IsLoading()) return;
  SetZoomMode(pzmPages);
}

void TCustomdxPreview::SetPageXYCount(int X, int Y) {
  // The lock joins the repaint and the page count event of both changes into one. Layout and
  // OnZoomModeChanged are not held back, so they still run for each count that changes.
  BeginUpdate();
  TScopeExit unlock([&] { EndUpdate(); });
  SetPageXCount(X);
  SetPageYCount(Y);
}

void TCustomdxPreview::SetScrollBars(TScrollStyle Value) {
  if (!SetIfChanged(FScrollBars, Value)) return;
  if (HandleAllocated()) RecreateWnd();
}

// All zoom changes pass through here, from the user as well as from the fit modes.
// FCalculatingZoom tells them apart: it is set only while DoUpdateLayout works out a fitting
// factor.
void TCustomdxPreview::SetZoomFactor(int Value) {
  Value = std::clamp(Value, FMinZoomFactor, FMaxZoomFactor);
  if (Value == FZoomFactor) return;
  FZoomFactor = Value;
  // A factor set from outside a layout ends the fit mode, otherwise the next layout would
  // overwrite it.
  if (!FCalculatingZoom) FZoomMode = pzmNone;
  if (!FZoomSwitching) FZoomed = FZoomFactor >= 100;
  // The gap between pages grows with the zoom from a fixed part of 4 pixels: 4 at zoom 10, 13 at
  // 100, 49 at 500. The constants 13, 26, 9 and 4 in the grid and fit calculations come from this
  // formula and must change with it.
  FPageGap = FZoomFactor * 9 / 100 + 4;
  if (FZoomMode == pzmNone) {
    // While this flag is set ScrollBy moves no pixels: what is on the screen has the old scale,
    // and the layout repaints it anyway.
    TRestoreOnExit<bool> restore(FZoomFactorChanging);
    FZoomFactorChanging = true;
    UpdateLayout();
  } else if (!IsUpdateLocked()) {
    // A fit mode that is still set here means DoUpdateLayout is the caller, and it finishes the
    // layout itself.
    Invalidate();
  }
  // In a fit mode this event comes in the middle of a layout, before the scroll positions have
  // been adapted to the new factor.
  DoZoomFactorChanged();
}

bool TCustomdxPreview::IsZoomFactorStored() const {
  return FZoomMode == pzmNone && FZoomFactor != 100;
}

// There is no test for an equal value: setting the present mode again lays out and raises
// OnZoomModeChanged once more.
void TCustomdxPreview::SetZoomMode(TdxPreviewZoomMode Value) {
  FZoomMode = Value;
  UpdateLayout();
  DoZoomModeChanged();
}

void TCustomdxPreview::SetOnCalcPageCount(TNotifyEvent Value) {
  FOnCalcPageCount = Value;
  if (!IsLoading()) {
    DoCalcPageCount();
    Invalidate();
  }
}

void TCustomdxPreview::EndUpdate() {
  // A surplus EndUpdate is ignored. Only the outermost one asks for the page count and repaints,
  // after the counter has reached 0, since DoCalcPageCount does nothing while locked.
  if (FUpdateCount == 0) return;
  if (--FUpdateCount == 0 && !IsLoading()) {
    DoCalcPageCount();
    Invalidate();
  }
}

// ---------------------------------------------------------------------------------------------
// Pages and selection

void TCustomdxPreview::SetPageCount(int Value) {
  Value = std::max(Value, 0);
  if (Value == PageCount()) return;
  // Shrinking destroys the surplus pages. Growing needs the loop below, because resize would add
  // null pointers where the grid expects page objects.
  if (Value < PageCount()) FPages.resize(size_t(Value));
  while (PageCount() < Value) FPages.push_back(std::make_unique<TdxPreviewPage>(this));
  if (FDestroying) return;
  // The selection is put right before the layout, which uses FSelPageIndex to index the pages.
  RevalidateSelection();
  UpdateLayout();
}

void TCustomdxPreview::RevalidateSelection() {
  if (PageCount() == 0) {
    SetSelectedPageIndex(-1);
    return;
  }
  // Looks for the nearest permitted page at or before the old selection, then from the first page
  // on. With page 7 selected and 5 pages left it tries 4, 3, 2, 1, 0; with nothing selected the
  // first loop does not run. If every page is refused, the selection becomes -1.
  const int start = std::min(FSelPageIndex, PageCount() - 1);
  for (int i = start; i >= 0; --i)
    if (DoSelectingPage(i)) {
      SetSelectedPageIndex(i);
      return;
    }
  for (int i = 0; i < PageCount(); ++i)
    if (DoSelectingPage(i)) {
      SetSelectedPageIndex(i);
      return;
    }
  SetSelectedPageIndex(-1);
}

void TCustomdxPreview::SetSelectedPageIndex(int Value) {
  // The value -1 means no selection and is not put to OnSelectingPage. With no pages both bounds
  // are -1, so nothing else can be selected.
  Value = std::clamp(Value, -1, PageCount() - 1);
  if (Value == FSelPageIndex) return;
  if (Value >= 0 && !DoSelectingPage(Value)) return;
  DoSelectedPageChanging();
  // Frame and margins are invalidated on both sides of the assignment: first where the old
  // selection showed them, then where the new one will. Paint draws the margin lines on the
  // selected page only.
  InvalidatePageFrame(FSelPageIndex);
  InvalidateMargins();
  FSelPageIndex = Value;
  InvalidatePageFrame(FSelPageIndex);
  InvalidateMargins();
  MakePageVisible(FSelPageIndex);
  DoSelectedPageChanged();
}

// Tries page after page in the direction of Step until the selection moves; a page refused by
// OnSelectingPage leaves FSelPageIndex alone and the walk goes on. A From outside the page range
// does nothing, which is how SelectNextPage ends at the last page.
void TCustomdxPreview::SelectWhile(int From, int Step) {
  const int old = FSelPageIndex;
  for (int i = From; i >= 0 && i < PageCount(); i += Step) {
    SetSelectedPageIndex(i);
    if (FSelPageIndex != old) return;
  }
}

void TCustomdxPreview::SelectFirstPage() { SelectWhile(0, 1); }
void TCustomdxPreview::SelectLastPage() { SelectWhile(PageCount() - 1, -1); }
void TCustomdxPreview::SelectNextPage() { SelectWhile(FSelPageIndex + 1, 1); }
void TCustomdxPreview::SelectPrevPage() {
  if (FSelPageIndex > 0) SelectWhile(FSelPageIndex - 1, -1);
}

// Without a handler every page may be selected; a handler refuses by setting its last argument to
// false. It may be asked twice for one change, by RevalidateSelection and again by
// SetSelectedPageIndex.
bool TCustomdxPreview::DoSelectingPage(int Index) {
  bool can = true;
  if (OnSelectingPage) OnSelectingPage(this, Index, can);
  return can;
}
void TCustomdxPreview::DoSelectedPageChanging() {
  if (OnSelectedPageChanging) OnSelectedPageChanging(this, FSelPageIndex);
}
void TCustomdxPreview::DoSelectedPageChanged() {
  if (OnSelectedPageChanged) OnSelectedPageChanged(this, FSelPageIndex);
}
void TCustomdxPreview::DoAfterDragMargin(TdxPreviewMargin* Margin) {
  if (OnAfterDragMargin) OnAfterDragMargin(this, Margin);
}
void TCustomdxPreview::DoBeforeDragMargin(TdxPreviewMargin* Margin) {
  if (OnBeforeDragMargin) OnBeforeDragMargin(this, Margin);
}
void TCustomdxPreview::DoDragMargin(TdxPreviewMargin* Margin) {
  if (OnDragMargin) OnDragMargin(this, Margin);
}
void TCustomdxPreview::DoCalcPageCount() {
  // A request made under an update lock is dropped here, and the outermost EndUpdate makes it
  // again.
  if (FOnCalcPageCount && !IsUpdateLocked()) FOnCalcPageCount(this);
}
void TCustomdxPreview::DoMarginChanged(TdxPreviewMargin* Margin) {
  if (OnMarginChanged) OnMarginChanged(this, Margin);
}
void TCustomdxPreview::DoZoomFactorChanged() {
  if (OnZoomFactorChanged) OnZoomFactorChanged(this);
}
void TCustomdxPreview::DoZoomModeChanged() {
  if (OnZoomModeChanged) OnZoomModeChanged(this);
}
bool TCustomdxPreview::DoCanShowMarginHint() {
  bool can = true;
  if (OnCanShowMarginHint) OnCanShowMarginHint(this, can);
  return can;
}
void TCustomdxPreview::DrawPageContent(const TRect& R, int PageIndex) {
  if (OnDrawPageContent) OnDrawPageContent(this, Canvas(), R, PageIndex);
}

// ---------------------------------------------------------------------------------------------
// Grid of pages

TPoint TCustomdxPreview::GetZoomedPageSize() const {
  return Point(MulDiv(FPageSizePixels.X, FZoomFactor, 100),
               MulDiv(FPageSizePixels.Y, FZoomFactor, 100));
}

int TCustomdxPreview::GetColumnCount() const {
  int n;
  if (FZoomMode == pzmPageWidth) {
    n = 1;
  } else if (FZoomMode == pzmPages) {
    // Counted at the scale of zoom 100, where the gap is 13. A client width of 1000 at zoom 50
    // counts as 2000, and with pages 794 wide (2000 - 13) / 807 gives 2 columns.
    n = (MulDiv(ClientWidth(), 100, FZoomFactor) - 13) / (FPageSizePixels.X + 13);
  } else {
    const int w = GetZoomedPageSize().X;
    n = (ClientWidth() - FPageGap) / std::max(w + FPageGap, 1);
  }
  // At least one column, even when the page is wider than the window or there are no pages:
  // GetRowCount and CalculatePagesBounds divide by this number.
  n = std::max(std::min(n, PageCount()), 1);
  if (FZoomMode == pzmPages) n = std::min(n, FPageXCount);
  return n;
}

int TCustomdxPreview::GetVisibleRowCount() const {
  if (FZoomMode == pzmPageWidth) return 1;
  // The same calculation as for the columns, downwards. The result is how many rows fit the
  // window, not how many the pages fill.
  int n = (MulDiv(ClientHeight(), 100, FZoomFactor) - 13) / (FPageSizePixels.Y + 13);
  n = std::max(n, 1);
  if (FZoomMode == pzmPages) n = std::min(n, FPageYCount);
  return n;
}

int TCustomdxPreview::GetRowCount() const {
  const int c = GetColumnCount();
  // Rounded up, so a last row that is only partly filled counts: 7 pages in 3 columns make 3 rows.
  return PageCount() / c + (PageCount() % c ? 1 : 0);
}

int TCustomdxPreview::GetContentWidth() const {
  if (PageCount() == 0 || FZoomMode == pzmPageWidth) return ClientWidth();
  // A gap before each column and one after the last: two pages of 397 with a gap of 8 take 2 * 405
  // + 8 = 818. The early return makes the content exactly as wide as the window, which leaves
  // nothing to scroll sideways.
  return (GetZoomedPageSize().X + FPageGap) * GetColumnCount() + FPageGap;
}

int TCustomdxPreview::GetContentHeight() const {
  return (GetZoomedPageSize().Y + FPageGap) * GetRowCount() + FPageGap;
}

// Sets the Bounds of every page in client coordinates, scroll position included. Hit testing,
// invalidation and painting all read these rectangles, so they must be recalculated after a change
// of zoom, size, page count or position.
void TCustomdxPreview::CalculatePagesBounds(int Top, int ContentWidth, int ContentHeight) {
  const int g = FPageGap, cw = ClientWidth(), ch = ClientHeight();
  // Content wider than the window starts one gap in; narrower content is centred. With a window of
  // 1000, content of 818 and a gap of 8, x0 is (1016 - 818) / 2 = 99; the second page ends at 901
  // and leaves 99 on the right as well.
  int x0 = cw < ContentWidth ? g : (cw + 2 * g - ContentWidth) / 2;
  int y0 = ch < ContentHeight ? g : (ch + 2 * g - ContentHeight) / 2;
  if (FZoomFactor == FMinZoomFactor) {
    x0 = std::max(x0, g);
    y0 = std::max(y0, g);
  }
  const TPoint sz = GetZoomedPageSize();
  const int cols = GetColumnCount();
  for (int i = 0; i < PageCount(); ++i) {
    const int c = i % cols, r = i / cols;
    TRect& b = FPages[size_t(i)]->Bounds;
    b.Left = x0 + c * (sz.X + g) - FLeftPos;
    b.Top = y0 + r * (sz.Y + g) - Top;
    b.Right = b.Left + sz.X;
    b.Bottom = b.Top + sz.Y;
  }
}

void TCustomdxPreview::PreparePagesBounds() {
  const int w = GetContentWidth(), h = GetContentHeight();
  if (FOptionsView.Contains(povAutoHideScrollBars)) {
    CalculatePagesBounds(FTopPos, w + GetSystemMetrics(SM_CXVSCROLL),
                         h + GetSystemMetrics(SM_CXHSCROLL));
    // Content that fits both ways keeps the bounds just set, centred with room for the bars
    // counted in. Otherwise the call below replaces them.
    if (w <= ClientWidth() && h <= ClientHeight()) return;
  }
  CalculatePagesBounds(FTopPos, w, h);
}

// The page with its surroundings: 2 pixels left and above, the rest of the gap right and below.
// Neighbouring cells therefore meet without overlapping: with a gap of 8, a page from 99 to 496
// has a cell from 97 to 502, and the next page's cell starts at 502.
TRect TCustomdxPreview::PageCell(int Index) const {
  const TRect& b = FPages.at(size_t(Index))->Bounds;
  return TRect(b.Left - 2, b.Top - 2, b.Right + FPageGap - 2, b.Bottom + FPageGap - 2);
}

int TCustomdxPreview::GetPageAt(TPoint P) const {
  const TRect client = ClientRect();
  for (int i = 0; i < PageCount(); ++i) {
    TRect r;
    // The whole cell counts as the page, so a click on its frame or shadow hits it too; only the
    // part inside the client area does.
    if (IntersectRect(r, PageCell(i), client) && PtInRect(r, P)) return i;
  }
  return -1;
}

void TCustomdxPreview::GetVisiblePages(int& First, int& Last) const {
  // With no page in view First stays above Last, and loops from First to Last do not run. In a
  // grid scrolled sideways the range may include pages outside the window; InvalidateRectClipped
  // drops those.
  First = PageCount();
  Last = -1;
  const TRect client = ClientRect();
  for (int i = 0; i < PageCount(); ++i)
    if (Intersects(Pages(i)->Bounds, client)) {
      First = std::min(First, i);
      Last = i;
    }
}

void TCustomdxPreview::GetWhollyVisiblePages(int& First, int& Last) const {
  // Both stay -1 when no page fits entirely, an index MakePageVisible ignores.
  First = Last = -1;
  const TRect client = ClientRect();
  for (int i = 0; i < PageCount(); ++i) {
    const TRect& b = Pages(i)->Bounds;
    if (b.Left >= client.Left && b.Top >= client.Top && b.Right <= client.Right &&
        b.Bottom <= client.Bottom) {
      if (First < 0) First = i;
      Last = i;
    }
  }
}

int TCustomdxPreview::GetHitTest(int X, int Y) const {
  const TPoint p = Point(X, Y);
  if (!PtInRect(ClientRect(), p)) return phtOutside;
  if (GetPageAt(p) < 0) return phtDesk;
  int r = phtPage;
  // A margin adds its own bit to phtPage: kind 0 sets the value 4, kind 1 the value 8. Margins are
  // looked for only over a page's cell.
  if (TdxPreviewMargin* m = GetMarginAt(p)) r |= 1 << (2 + int(m->Kind()));
  return r;
}

void TCustomdxPreview::UpdateLayout() {
  if (!HandleAllocated()) return;
  // A scroll bar that appears or goes resizes the client area, which lays out again: that
  // nested request is run once the current one is done.
  if (FInLayout) {
    FLayoutAgain = true;
    return;
  }
  // Three passes at most: a scroll bar that appears may change the fit so that it goes again, and
  // without the limit the two states could alternate for ever.
  for (int pass = 0; pass < 3; ++pass) {
    TRestoreOnExit<bool> inLayout(FInLayout);
    FInLayout = true;
    FLayoutAgain = false;
    DoUpdateLayout();
    if (!FLayoutAgain) break;
  }
}

void TCustomdxPreview::DoUpdateLayout() {
  int first, last;
  // What is in view is noted from the old bounds, before a new zoom factor moves the pages. The
  // selected page is the preferred anchor if any part of it can be seen.
  GetWhollyVisiblePages(first, last);
  int anchor = first;
  if (FSelPageIndex >= 0 && Intersects(Pages(FSelPageIndex)->Bounds, ClientRect()))
    anchor = FSelPageIndex;
  {
    // Runs when the block ends, after the factor is settled. Setting each position to itself
    // clamps it to the new content size; the anchor is brought into view last, so it wins over the
    // first page when both do not fit.
    TScopeExit finish([&] {
      FCalculatingZoom = false;
      UpdateScrollBars();
      SetLeftPos(FLeftPos);
      SetTopPos(FTopPos);
      MakePageVisible(first);
      if (anchor != first) MakePageVisible(anchor);
      if (!IsUpdateLocked()) Invalidate();
    });
    // Keeps SetZoomFactor from switching the mode to pzmNone and from starting another layout.
    FCalculatingZoom = true;
    if (FZoomMode == pzmPageWidth) {
      // The 26 is a gap of 13 on each side at zoom 100. A client width of 1000 and a page of 794
      // give 100000 / 820, rounded 122; page and gaps then take 969 + 28 = 997 pixels.
      SetZoomFactor(MulDiv(ClientWidth(), 100, FPageSizePixels.X + 26));
    } else if (FZoomMode == pzmPages) {
      // Counts from Client / 4 pages up leave no room for any page (Client - 4n - 4 < 0), so
      // the search starts below them: a stored count of any size costs at most Client / 4 steps.
      auto fit = [&](int Count, int Client, int PagePixels) {
        Int64 z = FMinZoomFactor;
        for (Int64 n = std::min<Int64>(Count, std::max(Client / 4, 1)); n >= 1; --n) {
          // Solves n pages plus n + 1 gaps of 0.09 * z + 4 pixels for the factor z. Two pages of
          // 794 in 1000 pixels give 98800 / 1615, rounded 61; they then take 2 * 484 + 3 * 9 =
          // 995.
          z = RoundedQuotient((Client - 4 * n - 4) * 100, n * (Int64(PagePixels) + 9) + 9);
          // A count that would need less than the smallest zoom is lowered until the pages fit.
          // The stored FPageXCount and FPageYCount stay as they were set.
          if (z >= FMinZoomFactor) break;
        }
        return int(std::clamp<Int64>(z, FMinZoomFactor, FMaxZoomFactor));
      };
      const int zx = fit(FPageXCount, ClientWidth(), FPageSizePixels.X);
      const int zy = fit(FPageYCount, ClientHeight(), FPageSizePixels.Y);
      // The smaller factor satisfies both directions.
      SetZoomFactor(std::min(zx, zy));
    }
  }
}

void TCustomdxPreview::MakePageVisible(int Index) {
  if (Index < 0 || Index >= PageCount() || !HandleAllocated()) return;
  CalculatePagesBounds(FTopPos, GetContentWidth(), GetContentHeight());
  const TRect cell = PageCell(Index);
  const int dx = cell.Right > ClientWidth() ? cell.Right - ClientWidth() : 0;
  // Moves only as far as needed. In a window of 1000 a cell from 900 to 1400 scrolls by 400 and
  // one from -50 to 450 by -50. A cell from 300 to 1500 is too wide, so it scrolls by 300 and
  // shows its left edge.
  SetLeftPos(FLeftPos + (cell.Left - dx < 0 ? cell.Left : dx));
  const int dy = cell.Bottom > ClientHeight() ? cell.Bottom - ClientHeight() : 0;
  SetTopPos(FTopPos + (cell.Top - dy < 0 ? cell.Top : dy));
  // The position setters may have left the bounds in the form PreparePagesBounds gives them, or
  // unchanged; callers continue with bounds for the final position.
  CalculatePagesBounds(FTopPos, GetContentWidth(), GetContentHeight());
}

// ---------------------------------------------------------------------------------------------
// Scrolling

void TCustomdxPreview::ScrollBy(int DX, int DY) {
  if (!HandleAllocated() || FZoomFactorChanging || (DX == 0 && DY == 0)) return;
  // Moves the pixels already painted and invalidates just the strip that is uncovered, so a scroll
  // step does not repaint the whole window.
  ScrollWindowEx(FHandle, DX, DY, nullptr, nullptr, nullptr, nullptr, SW_INVALIDATE);
}

void TCustomdxPreview::SetLeftPos(int Value) {
  // Content smaller than the window makes the difference negative, and the outer max turns that
  // into 0. The order of min and max matters for this case.
  Value = std::max(std::min(Value, GetContentWidth() - ClientWidth()), 0);
  if (Value == FLeftPos) return;
  // The distance needs the old position, so the pixels move before FLeftPos changes; the bounds
  // and the bars follow the new one.
  ScrollBy(FLeftPos - Value, 0);
  FLeftPos = Value;
  PreparePagesBounds();
  UpdateScrollBars();
}

void TCustomdxPreview::SetTopPos(int Value) {
  Value = std::max(std::min(Value, GetContentHeight() - ClientHeight()), 0);
  if (Value == FTopPos) return;
  // Going from 100 to 140 moves the picture up by 40 pixels.
  ScrollBy(0, FTopPos - Value);
  FTopPos = Value;
  PreparePagesBounds();
  UpdateScrollBars();
}

void TCustomdxPreview::UpdateScrollBars() {
  if (!HandleAllocated()) return;
  const bool autoHide = FOptionsView.Contains(povAutoHideScrollBars);
  const bool horz = FScrollBars == ssHorizontal || FScrollBars == ssBoth;
  const bool vert = FScrollBars == ssVertical || FScrollBars == ssBoth;
  // In pzmPages the gap after the last page does not count, so pages fitted to the window do not
  // bring up a bar for empty desk alone. CanScrollVertically and CanScrollHorizontally use the
  // same rule and must agree with it.
  const int trailing = FZoomMode == pzmPages ? FPageGap : 0;
  auto set = [&] {
    SCROLLINFO si;
    si.fMask = SIF_RANGE | SIF_PAGE | SIF_POS | SIF_TRACKPOS;
    // With this flag Windows shows a bar that is not needed as disabled; without it the bar is
    // removed, which is the auto-hide behaviour.
    if (!autoHide) si.fMask |= SIF_DISABLENOSCROLL;
    si.nMin = 0;
    if (horz) {
      // The maximum is inclusive, hence the - 1: a bar is needed only when the content is larger
      // than nPage, the client size.
      si.nMax = GetContentWidth() - trailing - 1;
      si.nPage = UINT(std::max(ClientWidth(), 0));
      si.nPos = FLeftPos;
      FlatSB_SetScrollInfo(FHandle, SB_HORZ, &si, true);
    }
    if (vert) {
      si.nMax = GetContentHeight() - trailing - 1;
      si.nPage = UINT(std::max(ClientHeight(), 0));
      si.nPos = FTopPos;
      FlatSB_SetScrollInfo(FHandle, SB_VERT, &si, true);
    }
  };
  set();
  // Showing or hiding one bar changes the client size the other was calculated from, so both are
  // set again with the new size.
  if (autoHide && horz && vert) set();
}

bool TCustomdxPreview::CanScrollVertically() const {
  const int trailing = FZoomMode == pzmPages ? FPageGap : 0;
  return GetContentHeight() - trailing > ClientHeight();
}

bool TCustomdxPreview::CanScrollHorizontally() const {
  // In page width mode the content is defined as the client width, and a single page in pzmPages
  // is fitted to the window, so neither scrolls sideways.
  if (FZoomMode == pzmPageWidth || (FZoomMode == pzmPages && PageCount() == 1)) return false;
  const int trailing = FZoomMode == pzmPages ? FPageGap : 0;
  return GetContentWidth() - trailing > ClientWidth();
}

// ---------------------------------------------------------------------------------------------
// Invalidation

void TCustomdxPreview::InvalidateRectClipped(TRect R) {
  TRect r;
  // Rectangles that are empty or out of view end here. FHandle is used unchecked, so callers test
  // HandleAllocated first. The false below skips erasing, since Paint covers the area itself.
  if (!IntersectRect(r, R, ClientRect())) return;
  InvalidateRect(FHandle, &r, false);
}

void TCustomdxPreview::InvalidatePage(int Index) {
  if (!HandleAllocated() || Index < 0 || Index >= PageCount()) return;
  InvalidateRectClipped(Pages(Index)->Bounds);
}

void TCustomdxPreview::InvalidateVisiblePages() {
  if (!HandleAllocated() || PageCount() == 0) return;
  int first, last;
  GetVisiblePages(first, last);
  for (int i = first; i <= last; ++i) InvalidatePage(i);
}

void TCustomdxPreview::InvalidatePagesContent() {
  if (!HandleAllocated() || PageCount() == 0) return;
  const TdxPreviewMargins* m = Margins();
  int first, last;
  GetVisiblePages(first, last);
  for (int i = first; i <= last; ++i) {
    const TRect& b = Pages(i)->Bounds;
    // The area inside the four margins, taken from the page's edges at the current zoom; the
    // background around it is not invalidated.
    InvalidateRectClipped(TRect(b.Left + ZoomedMarginPixels(m->Left()->Value()),
                                b.Top + ZoomedMarginPixels(m->Top()->Value()),
                                b.Right - ZoomedMarginPixels(m->Right()->Value()),
                                b.Bottom - ZoomedMarginPixels(m->Bottom()->Value())));
  }
}

void TCustomdxPreview::InvalidatePagesHeader() {
  if (!HandleAllocated() || PageCount() == 0) return;
  const TdxPreviewMargins* m = Margins();
  int first, last;
  GetVisiblePages(first, last);
  for (int i = first; i <= last; ++i) {
    const TRect& b = Pages(i)->Bounds;
    // The header band runs from the header line down to the top margin, between the left and right
    // margins.
    InvalidateRectClipped(TRect(b.Left + ZoomedMarginPixels(m->Left()->Value()),
                                b.Top + ZoomedMarginPixels(m->Header()->Value()),
                                b.Right - ZoomedMarginPixels(m->Right()->Value()),
                                b.Top + ZoomedMarginPixels(m->Top()->Value())));
  }
}

void TCustomdxPreview::InvalidatePagesFooter() {
  if (!HandleAllocated() || PageCount() == 0) return;
  const TdxPreviewMargins* m = Margins();
  int first, last;
  GetVisiblePages(first, last);
  for (int i = first; i <= last; ++i) {
    const TRect& b = Pages(i)->Bounds;
    // Both edges of the footer band are measured up from the bottom of the page: the bottom margin
    // is its upper edge, the footer line its lower one.
    InvalidateRectClipped(TRect(b.Left + ZoomedMarginPixels(m->Left()->Value()),
                                b.Bottom - ZoomedMarginPixels(m->Bottom()->Value()),
                                b.Right - ZoomedMarginPixels(m->Right()->Value()),
                                b.Bottom - ZoomedMarginPixels(m->Footer()->Value())));
  }
}

void TCustomdxPreview::InvalidatePageFrame(int Index) {
  if (!HandleAllocated() || Index < 0 || Index >= PageCount()) return;
  // The selection frame reaches 2 pixels beyond the sheet, exactly the cell's border at the left
  // and top, so invalidating the ring updates it without repainting the page's content.
  const TRect cell = PageCell(Index), b = Pages(Index)->Bounds;
  // The ring: four strips around the sheet.
  InvalidateRectClipped(TRect(cell.Left, cell.Top, cell.Right, b.Top));
  InvalidateRectClipped(TRect(cell.Left, b.Bottom, cell.Right, cell.Bottom));
  InvalidateRectClipped(TRect(cell.Left, b.Top, b.Left, b.Bottom));
  InvalidateRectClipped(TRect(b.Right, b.Top, cell.Right, b.Bottom));
}

void TCustomdxPreview::InvalidateMargins() {
  if (!HandleAllocated() || PageCount() == 0 || !FOptionsView.Contains(povMargins)) return;
  for (int i = 0; i < FMargins->Count(); ++i) FMargins->Items(i)->Invalidate();
}

// ---------------------------------------------------------------------------------------------
// Painting

void TCustomdxPreview::DrawPageBackground(const TRect& R, int PageIndex) {
  // A handler replaces the default background entirely, whatever the options say.
  if (OnDrawPageBackground) {
    OnDrawPageBackground(this, Canvas(), R, PageIndex);
    return;
  }
  if (!FOptionsView.Contains(povDefaultDrawPageBackground)) return;
  TdxBackground* bk = FPageBackground.get();
  if (bk->Mode() == bmNone) {
    FillSolid(Canvas()->Handle(), R, clWindow);
    return;
  }
  // A centred or proportional picture may leave part of the sheet bare, so the window colour goes
  // underneath first.
  if (bk->Mode() == bmPicture &&
      (bk->PictureMode() == ppmCenter || bk->PictureMode() == ppmProportional))
    FillSolid(Canvas()->Handle(), R, clWindow);
  bk->Paint(Canvas(), R);
}

void TCustomdxPreview::DrawPageFrame(HDC DC, const TRect& R, int PageIndex) {
  const bool selected = FOptionsView.Contains(povPageSelection) && PageIndex == FSelPageIndex;
  const TRect cell = PageCell(PageIndex);
  const TColor desk = TControl::Color();
  TRect frame = R;
  InflateRect(&frame, 1, 1);
  HBRUSH b = CreateSolidBrush(ColorToRGB(selected ? clHighlight : clWindowText));
  FrameRect(DC, &frame, b);
  // The second line of the selection lies on the cell's outermost pixels at the left and top. The
  // shadow is drawn after it and covers most of its right and bottom sides.
  if (selected) {
    TRect outer = frame;
    InflateRect(&outer, 1, 1);
    FrameRect(DC, &outer, b);
  }
  DeleteObject(b);
  // The shadow: two pixels along the right and bottom, two pixels down and right.
  FillSolid(DC, TRect(frame.Right, frame.Top + 2, frame.Right + 2, frame.Bottom + 2), clWindowText);
  FillSolid(DC, TRect(frame.Left + 2, frame.Bottom, frame.Right, frame.Bottom + 2), clWindowText);
  // Where the shadow starts, and the strips above and left of the frame: the desk.
  FillSolid(DC, TRect(frame.Right, frame.Top, frame.Right + 2, frame.Top + 2), desk);
  FillSolid(DC, TRect(frame.Left, frame.Bottom, frame.Left + 2, frame.Bottom + 2), desk);
  // A page that is not selected has one frame line, which leaves a strip of one pixel at the top
  // and left of its cell; the second line fills that strip on the selected page.
  if (!selected) {
    FillSolid(DC, TRect(cell.Left, cell.Top, cell.Right, frame.Top), desk);
    FillSolid(DC, TRect(cell.Left, frame.Top, frame.Left, cell.Bottom), desk);
  }
  // Right of and below the shadow, up to the cell's end.
  FillSolid(DC, TRect(frame.Right + 2, cell.Top, cell.Right, cell.Bottom), desk);
  FillSolid(DC, TRect(cell.Left, frame.Bottom + 2, frame.Right + 2, cell.Bottom), desk);
}

void TCustomdxPreview::Paint() {
  FPaintedPages.clear();
  // The bounds are recalculated before anything reads them, so painting does not depend on which
  // setter ran last.
  PreparePagesBounds();
  HDC dc = Canvas()->Handle();
  const TRect client = ClientRect();
  if (PageCount() == 0) {
    FillSolid(dc, client, TControl::Color());
    const AnsiString text = LoadResString(&sdxNoPages);
    Canvas()->Font()->Assign(Font());
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, ColorToRGB(Font()->Color()));
    TRect r = client;
    DrawText(dc, text.c_str(), int(text.size()), &r,
             DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    return;
  }
  TRect clip;
  GetClipBox(dc, &clip);
  // Starts as the whole area to repaint and loses the cell of each page drawn. What is left is
  // filled in one go, so the desk is not painted under the pages first, which would flicker.
  HRGN desk = CreateRectRgnIndirect(&clip);
  // The handlers called below may throw; the region is released then as well.
  TScopeExit freeDesk([&] { DeleteObject(desk); });
  const int ch = ClientHeight();
  for (int i = 0; i < PageCount(); ++i) {
    const TRect cell = PageCell(i);
    if (cell.Bottom <= 0 || cell.Top >= ch) continue;
    if (!RectVisible(dc, &cell)) continue;
    HRGN c = CreateRectRgnIndirect(&cell);
    CombineRgn(desk, desk, c, RGN_DIFF);
    DeleteObject(c);
    const TRect& b = Pages(i)->Bounds;
    // When only the ring needs repainting, the sheet's background and content are left alone and
    // just the frame is drawn.
    if (RectVisible(dc, &b)) {
      FPaintedPages.push_back(i);
      DrawPageBackground(b, i);
    }
    DrawPageFrame(dc, b, i);
  }
  HBRUSH brush = CreateSolidBrush(ColorToRGB(TControl::Color()));
  FillRgn(dc, desk, brush);
  DeleteObject(brush);
  // Content comes after all backgrounds, frames and the desk, so none of them can cover it. The
  // margin lines go on top of the content.
  for (int i : FPaintedPages) {
    DrawPageContent(Pages(i)->Bounds, i);
    if (FOptionsView.Contains(povMargins) && i == FSelPageIndex)
      for (int k = 0; k < FMargins->Count(); ++k)
        if (FMargins->Items(k)->Visible()) FMargins->Items(k)->Draw(dc);
  }
}

// ---------------------------------------------------------------------------------------------
// Registry

namespace {
// A set is stored as a bit mask, one bit for each ordinal, which LoadFromRegistry turns back with
// FromOrdinals. Changing the order of an option enum changes the meaning of stored values.
template <class E> int SetBits(Set<E> S) { return int(S.Low64()); }
} // namespace

void TCustomdxPreview::SaveToRegistry(const AnsiString& Key) {
  if (Key.empty()) return; // an empty path stores nothing
  TRegistry reg;
  try {
    if (!reg.OpenKey(Key, true)) return;
    reg.WriteInteger("OptionHint", SetBits(FOptionsHint));
    reg.WriteInteger("OptionView", SetBits(FOptionsView));
    reg.WriteInteger("OptionZoom", SetBits(FOptionsZoom));
    reg.WriteInteger("ZoomStep", FZoomStep);
    reg.WriteInteger("MarginColor", int(FMarginColor));
    reg.WriteInteger("MeasurementUnits", int(FMeasurementUnits));
    reg.WriteInteger("Orientation", int(FOrientation));
    if (FOptionsStore.Contains(posZoom)) {
      reg.WriteInteger("ZoomFactor", FZoomFactor);
      reg.WriteInteger("ZoomMode", int(FZoomMode));
      // The page counts matter only in this mode, and LoadFromRegistry reads them only when the
      // mode it restored is pzmPages.
      if (FZoomMode == pzmPages) {
        reg.WriteInteger("PageXCount", FPageXCount);
        reg.WriteInteger("PageYCount", FPageYCount);
      }
    }
  } catch (const ERegistryException&) { // NOLINT(bugprone-empty-catch)
    // Settings are a convenience: a registry that cannot be written keeps the defaults.
  }
}

void TCustomdxPreview::LoadFromRegistry(const AnsiString& Key) {
  if (Key.empty()) return;
  TRegistry reg;
  try {
    if (!reg.OpenKey(Key, true)) return;
    auto read = [&](const char* Name, auto&& Apply) {
      // A value that is missing leaves its property untouched, so a new or partly filled key is no
      // error.
      if (reg.ValueExists(Name)) Apply(reg.ReadInteger(Name));
    };
    // The mask keeps the three low bits and drops others a stored number may hold; the two sets
    // below are cut to four and two bits in the same way.
    read("OptionHint",
         [&](int V) { SetOptionsHint(TdxPreviewOptionsHint::FromOrdinals(uint32_t(V) & 7u)); });
    read("OptionView",
         [&](int V) { SetOptionsView(TdxPreviewOptionsView::FromOrdinals(uint32_t(V) & 15u)); });
    read("OptionZoom",
         [&](int V) { SetOptionsZoom(TdxPreviewOptionsZoom::FromOrdinals(uint32_t(V) & 3u)); });
    read("ZoomStep", [&](int V) { SetZoomStep(V); });
    read("MarginColor", [&](int V) { SetMarginColor(TColor(V)); });
    read("MeasurementUnits", [&](int V) {
      // A number outside the enum is ignored rather than cast to a unit that does not exist;
      // orientation and zoom mode are tested likewise.
      if (V >= pmuDefault && V <= pmuPicas) FMeasurementUnits = TdxPreviewMeasurementUnits(V);
    });
    // Read before the zoom, because turning the page changes the size a fit mode works with.
    read("Orientation", [&](int V) {
      if (V == ppoPortrait || V == ppoLandscape) SetOrientation(TdxPreviewPaperOrientation(V));
    });
    if (FOptionsStore.Contains(posZoom)) {
      // The factor must come before the mode: SetZoomFactor switches to pzmNone when it changes
      // the factor and would undo a fit mode restored earlier.
      read("ZoomFactor", [&](int V) { SetZoomFactor(V); });
      read("ZoomMode", [&](int V) {
        if (V >= pzmNone && V <= pzmPages) SetZoomMode(TdxPreviewZoomMode(V));
      });
      // Changing a count switches the mode to pzmPages, so counts left in the key from an earlier
      // save are not read in another mode.
      if (FZoomMode == pzmPages) {
        read("PageXCount", [&](int V) { SetPageXCount(V); });
        read("PageYCount", [&](int V) { SetPageYCount(V); });
      }
    }
  } catch (const ERegistryException&) { // NOLINT(bugprone-empty-catch)
    // Settings are a convenience: unreadable ones leave the control as it is.
  }
}

void RegisterPreviewControls() {
  // Registration lets the streaming system find these classes by name when it reads a stored form.
  RegisterClasses({TdxPreview::StaticClass(), TdxPreviewHintWindow::StaticClass()});
}
