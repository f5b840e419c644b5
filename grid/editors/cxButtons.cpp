// The look-and-feel push button, its colours, its glyph with the shared glyph lists.
//
// Sections: colours; glyph lists and the cache; the glyph (layout, state images, drawing); the
// button (construction and settings, painting, drop-down menu, input and hot tracking).
// Call flow of a paint: the platform's DrawButton -> PaintButton -> painter DrawButton ->
// TcxButtonGlyph::DrawGlyphAndCaption -> arrow part -> focus rectangle.

#include "grid/editors/cxButtons.h"

#include <algorithm>

#include "grid/foundation/cxControls.h"
#include "grid/foundation/cxLookAndFeels.h"
#include "grid/foundation/dxThemeManager.h"
#include "platform/forms/Forms.h"
#include "platform/forms/Menus.h"
#include "platform/gdi/GlyphLayout.h"
#include "platform/gdi/ImgList.h"
#include "platform/user/WinUser.h"

// Runs a push button that can carry a glyph, a colour per state and a drop-down menu. Mouse,
// keyboard and window messages change a few flags (hot, menu pending, menu shown, arrow held), and
// painting turns them into one state that picks the colour, the glyph image and the pressed shift.
// Glyph images are built on demand from a source strip and kept in image lists shared by glyphs of
// equal size, so a glyph gives its slots back when its source or image count changes or it is
// destroyed. Menus open and close through posted messages, with the pending flag held until the
// closing is handled.
BEGIN_PUBLISHED(TcxButtonColors, TPersistent)
  PUBLISH_PROPERTY_STORED_AS(Default, IsDefaultStored, ColorTypeInfo)
  PUBLISH_PROPERTY_STORED_AS(Normal, IsNormalStored, ColorTypeInfo)
  PUBLISH_PROPERTY_STORED_AS(Hot, IsHotStored, ColorTypeInfo)
  PUBLISH_PROPERTY_STORED_AS(Pressed, IsPressedStored, ColorTypeInfo)
  PUBLISH_PROPERTY_STORED_AS(Disabled, IsDisabledStored, ColorTypeInfo)
END_PUBLISHED(TcxButtonColors, TPersistent)
IMPLEMENT_CLASS(TcxGlyphList, TCustomImageList)
IMPLEMENT_CLASS(TcxGlyphCache, TObject)
IMPLEMENT_CLASS(TcxButtonGlyph, TObject)
IMPLEMENT_CLASS(TcxCustomButton, TButton)
BEGIN_PUBLISHED(TcxButton, TcxCustomButton)
  PUBLISH_PROPERTY_DEFAULT(DoubleBuffered, true)
  PUBLISH_PROPERTY_READONLY(Colors)
  PUBLISH_PROPERTY(DropDownMenu)
  PUBLISH_PROPERTY(Glyph)
  PUBLISH_PROPERTY_DEFAULT(Kind, cxbkStandard)
  PUBLISH_PROPERTY_DEFAULT(Layout, blGlyphLeft)
  PUBLISH_PROPERTY_READONLY(LookAndFeel)
  PUBLISH_PROPERTY_DEFAULT(Margin, -1)
  PUBLISH_PROPERTY_DEFAULT(NumGlyphs, 1)
  PUBLISH_PROPERTY_DEFAULT(Spacing, 4)
  PUBLISH_PROPERTY_DEFAULT(UseSystemPaint, true)
  PUBLISH_PROPERTY(OnGetDrawParams)
END_PUBLISHED(TcxButton, TcxCustomButton)

// ---------------------------------------------------------------------------------------------
// Colours

void TcxButtonColors::Assign(TPersistent* Source) {
  if (auto* c = dynamic_cast<TcxButtonColors*>(Source)) {
    // Colours and the assigned set are copied together, past SetColor, so they stay in step and
    // the button is invalidated once. FButton is not copied: each colour set stays with its own
    // button.
    FColors = c->FColors;
    FAssignedColors = c->FAssignedColors;
    if (FButton) FButton->Invalidate();
    return;
  }
  inherited::Assign(Source);
}

// Keeps a state in FAssignedColors only while its colour is something other than clDefault. Both
// clNone and clDefault clear the state, so clNone is never stored as a colour here.
void TcxButtonColors::SetColor(TcxButtonState AState, TColor Value) {
  if (Value == clNone || Value == clDefault) {
    FColors[AState] = clDefault;
    FAssignedColors.Exclude(AState);
  } else {
    if (FColors[AState] == Value) return;
    FColors[AState] = Value;
    FAssignedColors.Include(AState);
  }
  if (FButton) FButton->Invalidate();
}

// Works only for a button in design mode and can only take colours away. With just Hot coloured,
// passing Normal and Hot leaves Hot alone, because Normal has no colour to assign; passing an
// empty set resets Hot to clDefault.
void TcxButtonColors::SetAssignedColors(TcxButtonAssignedColors Value) {
  if (!FButton || !FButton->ComponentState().Contains(csDesigning)) return;
  for (TcxButtonState s : {cxbsDefault, cxbsNormal, cxbsHot, cxbsPressed, cxbsDisabled}) {
    if (!Value.Contains(s)) FColors[s] = clDefault;
    if (FColors[s] == clDefault) Value.Exclude(s);
  }
  FAssignedColors = Value;
  FButton->Invalidate();
}

// ---------------------------------------------------------------------------------------------
// Glyph lists and the cache

int TcxGlyphList::AllocateSlot(TBitmap* AImage, TColor AMaskColor) {
  // Takes the first free slot before growing the list. With slots used, free, used the image
  // replaces slot 1; with three slots all in use the search ends at 3, which equals Count(), so
  // the image is appended.
  auto it = std::find(FUsedSlots.begin(), FUsedSlots.end(), false);
  int slot = int(it - FUsedSlots.begin());
  if (slot < Count()) ReplaceMasked(slot, AImage, AMaskColor);
  else slot = AddMasked(AImage, AMaskColor);
  if (size_t(slot) >= FUsedSlots.size()) FUsedSlots.resize(size_t(slot) + 1, false);
  FUsedSlots[size_t(slot)] = true;
  ++FUsedCount;
  return slot;
}

// Only marks the slot as free; the image stays in the list, so the indexes held by other glyphs do
// not move. The check keeps FUsedCount from dropping twice for one slot.
void TcxGlyphList::FreeSlot(int ASlot) {
  if (!SlotUsed(ASlot)) return;
  FUsedSlots[size_t(ASlot)] = false;
  --FUsedCount;
}

namespace {
// One cache serves all glyph objects. It is created with the first of them and deleted with the
// last, provided no lists remain in it.
TcxGlyphCache* GCache = nullptr;
int GGlyphObjects = 0;
} // namespace

TcxGlyphCache* GlyphCache() { return GCache; }

TcxGlyphCache::~TcxGlyphCache() = default;

// Lists are matched by exact width and height and created on a miss. The cache owns them; the
// returned pointer stays valid when FLists grows, because the vector holds unique_ptr elements and
// not the lists themselves.
TcxGlyphList* TcxGlyphCache::GetList(int AWidth, int AHeight) {
  for (auto& l : FLists)
    if (l->Width() == AWidth && l->Height() == AHeight) return l.get();
  FLists.push_back(std::make_unique<TcxGlyphList>(AWidth, AHeight));
  return FLists.back().get();
}

// Destroys the list only when no slot is in use, since other glyphs of the same size may still
// draw from it. After this call the caller must treat its pointer as dead.
void TcxGlyphCache::ReturnList(TcxGlyphList* AList) {
  if (!AList || AList->UsedCount() > 0) return;
  FLists.erase(
      std::remove_if(FLists.begin(), FLists.end(),
                     [&](const std::unique_ptr<TcxGlyphList>& l) { return l.get() == AList; }),
      FLists.end());
}

// ---------------------------------------------------------------------------------------------
// The glyph

TcxButtonGlyph::TcxButtonGlyph() : FSourceBitmap(std::make_unique<TBitmap>()) {
  // The second test keeps a cache that outlived an earlier last glyph because it still held lists.
  if (GGlyphObjects++ == 0 && !GCache) GCache = new TcxGlyphCache;
  FSourceBitmap->SetOnChange(MakeEvent<&TcxButtonGlyph::SourceBitmapChanged>(this));
}

TcxButtonGlyph::~TcxButtonGlyph() {
  // The handler is detached first, so the bitmap cannot call back into a glyph that is being
  // destroyed.
  FSourceBitmap->SetOnChange(nullptr);
  ReleaseStateImages();
  // Counted down only after ReleaseStateImages, which still needs GCache to hand the list back and
  // so may be what empties the cache.
  if (--GGlyphObjects == 0 && GCache && GCache->Count() == 0) {
    delete GCache;
    GCache = nullptr;
  }
}

// The pixels are copied, so the caller keeps its bitmap. Dropping the old images and guessing the
// count are left to the bitmap's change event; null empties the glyph.
void TcxButtonGlyph::SetSourceBitmap(TBitmap* Value) {
  if (Value) FSourceBitmap->Assign(Value);
  else FSourceBitmap->SetSize(0, 0);
}

void TcxButtonGlyph::SourceBitmapChanged(TObject*) {
  // The cached images come from the old pixels, and the list was chosen for the old size, so both
  // go before anything is recalculated.
  ReleaseStateImages();
  const int w = FSourceBitmap->Width(), h = FSourceBitmap->Height();
  // Guesses the image count from a strip of square images: 64x16 gives 4 and 16x16 gives 1, while
  // 80x16 would give 5 and falls back to 1. If the width is no multiple of the height, as in
  // 24x16, the previous count stays.
  if (w > 0 && h > 0 && w % h == 0) {
    const int n = w / h;
    FGlyphCount = n < 5 ? n : 1;
  }
  if (FOnGlyphChange) FOnGlyphChange(this);
}

void TcxButtonGlyph::SetGlyphCount(int Value) {
  Value = std::clamp(Value, 1, 4);
  if (Value == FGlyphCount) return;
  // The count sets the image width, so the old slots lie in a list of the wrong size: a 32 pixel
  // wide strip is one image of 32 or two of 16.
  ReleaseStateImages();
  FGlyphCount = Value;
  if (FOnGlyphChange) FOnGlyphChange(this);
}

TSize TcxButtonGlyph::GlyphSize() const {
  if (FSourceBitmap->Empty()) return TSize{0, 0};
  // Integer division: a 33 pixel wide strip of two images gives 16 each, and the last column is
  // not drawn.
  return TSize{FSourceBitmap->Width() / FGlyphCount, FSourceBitmap->Height()};
}

// The strip order is up, disabled, pressed; a fourth image is not picked for any state. Pressed
// falls back to the up image when there are fewer than three. Disabled gives 1 even for a single
// image, a case MakeStateImage handles by embossing.
int TcxButtonGlyph::GlyphImageOfState(TcxButtonState AState) const {
  switch (AState) {
  case cxbsDisabled: return 1;
  case cxbsPressed: return FGlyphCount < 3 ? 0 : 2;
  default: return 0;
  }
}

// Index into FImageIndexes, not into the strip. Default, normal and hot look the same and share
// entry 0, so at most three images are kept per glyph.
int TcxButtonGlyph::ImageSlotOfState(TcxButtonState AState) {
  return AState == cxbsDisabled ? 1 : AState == cxbsPressed ? 2 : 0;
}

void TcxButtonGlyph::ReleaseStateImages() {
  // Slots are freed before the list is returned, because ReturnList destroys a list only once its
  // used count is zero. The pointer is then cleared, as the list may be gone; the next
  // MakeStateImage fetches a new one.
  for (int& i : FImageIndexes) {
    if (i >= 0 && FGlyphList) FGlyphList->FreeSlot(i);
    i = -1;
  }
  if (FGlyphList && GCache) GCache->ReturnList(FGlyphList);
  FGlyphList = nullptr;
}

// Returns the slot of the state's image in FGlyphList, building it on first use, or -1 for an
// empty glyph. The entry is held by reference, so the slot allocated at the end is remembered for
// later paints.
int TcxButtonGlyph::MakeStateImage(TcxButtonState AState) {
  const TSize size = GlyphSize();
  if (size.cx <= 0 || size.cy <= 0) return -1;
  int& index = FImageIndexes[size_t(ImageSlotOfState(AState))];
  // The strip image of the state, as drawn: for pressed with a two-image strip the up image.
  const int strip = GlyphImageOfState(AState);
  if (index >= 0) return index;
  // GCache cannot be null here: it exists as long as at least one glyph object does.
  if (!FGlyphList) FGlyphList = GCache->GetList(size.cx, size.cy);

  const COLORREF transparent = ColorToRGB(FTransparentColor);
  const COLORREF face = ColorToRGB(clBtnFace), highlight = ColorToRGB(clBtnHighlight),
                 shadow = ColorToRGB(clBtnShadow);
  TBitmap image;
  image.SetSize(size.cx, size.cy);
  TCanvas* out = image.Canvas();
  out->Brush()->SetColor(clBtnFace);
  out->FillRect(TRect(0, 0, size.cx, size.cy));
  TCanvas* in = FSourceBitmap->Canvas();
  // Reads one source pixel, with X counted from the left edge of the strip image. In a 48x16 strip
  // of three, image 2 at X 5 is column 37. An image beyond the count reads from image 0.
  auto source = [&](int Strip, int X, int Y) {
    return ColorToRGB(in->Pixels((Strip < FGlyphCount ? Strip : 0) * size.cx + X, Y));
  };
  if (AState == cxbsDisabled && FGlyphCount < 2) {
    // Embossed from the up image: its shape (neither transparent nor white) in the highlight
    // colour one pixel down and right, then in the shadow colour.
    auto inShape = [&](int X, int Y) {
      COLORREF c = source(0, X, Y);
      return c != transparent && c != RGB(255, 255, 255);
    };
    // The highlight pass has to finish before the shadow pass, so that shadow wins where the two
    // overlap. The bounds test drops highlight pixels that would fall outside the image.
    for (int y = 0; y < size.cy; ++y)
      for (int x = 0; x < size.cx; ++x)
        if (inShape(x, y) && x + 1 < size.cx && y + 1 < size.cy)
          out->SetPixels(x + 1, y + 1, TColor(highlight));
    for (int y = 0; y < size.cy; ++y)
      for (int x = 0; x < size.cx; ++x)
        if (inShape(x, y)) out->SetPixels(x, y, TColor(shadow));
  } else {
    const bool disabledStrip = AState == cxbsDisabled;
    for (int y = 0; y < size.cy; ++y)
      for (int x = 0; x < size.cx; ++x) {
        COLORREF c = source(strip, x, y);
        // Transparency is tested first, so a strip whose transparent colour is white turns to the
        // face colour and not to highlight. White and mid grey are mapped to system colours only
        // for a disabled image taken from the strip.
        if (c == transparent) c = face;
        else if (disabledStrip && c == RGB(255, 255, 255)) c = highlight;
        else if (disabledStrip && c == RGB(128, 128, 128)) c = shadow;
        out->SetPixels(x, y, TColor(c));
      }
  }
  TColor mask = FTransparentColor;
  if (FSourceBitmap->TransparentMode() != tmFixed) mask = image.TransparentColor();
  index = FGlyphList->AllocateSlot(&image, mask);
  return index;
}

TcxGlyphLayout TcxButtonGlyph::CalcGlyphLayout(TcxCanvas* ACanvas, const TRect& AClient,
                                               TPoint AOffset, const AnsiString& ACaption,
                                               TButtonLayout ALayout, int AMargin, int ASpacing,
                                               bool ARightToLeft) const {
  // Right-to-left reading mirrors the glyph side; top and bottom layouts are unaffected.
  if (ARightToLeft) {
    if (ALayout == blGlyphLeft) ALayout = blGlyphRight;
    else if (ALayout == blGlyphRight) ALayout = blGlyphLeft;
  }
  const TSize client{AClient.Width(), AClient.Height()};
  TSize text{0, 0};
  if (!ACaption.empty()) {
    // DT_CALCRECT only measures. It uses the font currently on the canvas, so the caller must set
    // the font first, as PaintButton does.
    TRect r(0, 0, client.cx, 0);
    ::DrawText(ACanvas->Handle(), ACaption.c_str(), int(ACaption.size()), &r,
               DT_CALCRECT | (ARightToLeft ? UINT(DT_RTLREADING) : 0u));
    text = TSize{r.Width(), r.Height()};
  }
  const TSize glyph = GlyphSize();
  const TGlyphPlacement place =
      PlaceGlyphAndText(client, glyph, text, ALayout == blGlyphLeft || ALayout == blGlyphRight,
                        ALayout == blGlyphLeft || ALayout == blGlyphTop, AMargin, ASpacing);
  const TPoint &glyphPos = place.Glyph, &textPos = place.Text;
  // The placement is worked out from sizes alone and so is relative to the client area. With the
  // client area at 10, 0 and a pressed offset of 1, 1, a glyph placed at 4, 3 ends up at 15, 4.
  const int dx = AClient.Left + AOffset.X, dy = AClient.Top + AOffset.Y;
  TcxGlyphLayout l;
  l.GlyphPos = TPoint(glyphPos.X + dx, glyphPos.Y + dy);
  l.TextBounds =
      TRect(textPos.X + dx, textPos.Y + dy, textPos.X + dx + text.cx, textPos.Y + dy + text.cy);
  return l;
}

void TcxButtonGlyph::DrawButtonCaption(TcxCanvas* ACanvas, const AnsiString& ACaption,
                                       const TRect& ABounds, TcxButtonState AState,
                                       bool ARightToLeft) {
  if (ACaption.empty()) return;
  // A clear brush lets the button face show between the letters.
  ACanvas->Brush()->SetStyle(bsClear);
  const UINT flags = DT_CENTER | DT_VCENTER | (ARightToLeft ? UINT(DT_RTLREADING) : 0u);
  TRect r = ABounds;
  // A disabled caption is drawn twice: in the highlight colour one pixel down and right, then in
  // the font's own colour at the real place. The rectangle and the font colour are restored in
  // between, so the shared last call draws the top layer.
  if (AState == cxbsDisabled) {
    const TColor current = ACanvas->Font()->Color();
    OffsetRect(r, 1, 1);
    ACanvas->Font()->SetColor(clBtnHighlight);
    ::DrawText(ACanvas->Handle(), ACaption.c_str(), int(ACaption.size()), &r, flags);
    OffsetRect(r, -1, -1);
    ACanvas->Font()->SetColor(current);
  }
  ::DrawText(ACanvas->Handle(), ACaption.c_str(), int(ACaption.size()), &r, flags);
}

void TcxButtonGlyph::DrawGlyphAndCaption(TcxCanvas* ACanvas, const TRect& AClient, TPoint AOffset,
                                         const AnsiString& ACaption, TButtonLayout ALayout,
                                         int AMargin, int ASpacing, TcxButtonState AState,
                                         bool ARightToLeft) {
  const TcxGlyphLayout l = CalcGlyphLayout(ACanvas, AClient, AOffset, ACaption, ALayout, AMargin,
                                           ASpacing, ARightToLeft);
  // Must run before FGlyphList is used, because it is what sets the list. An index of -1 means
  // there is no glyph and only the caption is drawn.
  const int index = MakeStateImage(AState);
  if (index >= 0) FGlyphList->Draw(ACanvas->Canvas(), l.GlyphPos.X, l.GlyphPos.Y, index, true);
  DrawButtonCaption(ACanvas, ACaption, l.TextBounds, AState, ARightToLeft);
}

// ---------------------------------------------------------------------------------------------
// The button: construction and settings

// Answers the mouse-tracking timer: the pointer left the button's screen rectangle.
class TcxButtonMouseTracker : public TInterfacedPersistent, public IcxMouseTrackingCaller {
public:
  explicit TcxButtonMouseTracker(TcxCustomButton* AButton) : FButton(AButton) {}
  // Goes through the normal leave message, so the timer and the platform end hot tracking along
  // the same path, DoMouseLeave.
  void MouseLeave() override { FButton->Perform(CM_MOUSELEAVE, 0, 0); }

private:
  // Not owned. The button's destructor ends the tracking before this pointer could go stale.
  TcxCustomButton* FButton;
};

TcxCustomButton::TcxCustomButton(TComponent* AOwner) : TButton(AOwner) {
  FGlyph = std::make_unique<TcxButtonGlyph>();
  FGlyph->SetOnGlyphChange(MakeEvent<&TcxCustomButton::GlyphChanged>(this));
  FColors = std::make_unique<TcxButtonColors>(this);
  FControlCanvas = std::make_unique<TControlCanvas>();
  // The control canvas is bound to the button before FCanvas wraps it; FCanvas returns to it after
  // each paint.
  FControlCanvas->SetControl(this);
  FCanvas = std::make_unique<TcxCanvas>(FControlCanvas.get());
  FLookAndFeel = std::make_unique<TcxLookAndFeel>(this);
  FLookAndFeel->SetOnChanged(MakeEvent<&TcxCustomButton::LookAndFeelChanged>(this));
  FThemeChangedNotificator = std::make_unique<TdxThemeChangedNotificator>();
  FThemeChangedNotificator->SetOnThemeChanged(MakeEvent<&TcxCustomButton::ThemeChanged>(this));
  FMouseTracker = std::make_unique<TcxButtonMouseTracker>(this);
  // Matches the published default, so the property is stored only when someone turns it off.
  SetDoubleBuffered(true);
}

TcxCustomButton::~TcxCustomButton() {
  // Tracking stops first, as the tracker calls the button through a plain pointer. The other
  // handlers are detached so that tearing down the members cannot invalidate or recreate a dying
  // window.
  EndMouseTracking(FMouseTracker.get());
  FThemeChangedNotificator.reset();
  FLookAndFeel->SetOnChanged(nullptr);
  FGlyph->SetOnGlyphChange(nullptr);
}

void TcxCustomButton::Notification(TComponent* AComponent, TOperation Operation) {
  TButton::Notification(AComponent, Operation);
  FDropDownMenu.Notification(AComponent, Operation);
}

void TcxCustomButton::SetDropDownMenu(TPopupMenu* Value) { FDropDownMenu.Set(Value); }

void TcxCustomButton::SetKind(TcxButtonKind Value) {
  // The kind and UseSystemPaint both feed PaintsWithSystem, so a change to either rebuilds the
  // window as well as repainting it.
  if (!SetIfChanged(FKind, Value)) return;
  RecreateWnd();
  Invalidate();
}

void TcxCustomButton::SetUseSystemPaint(bool Value) {
  if (!SetIfChanged(FUseSystemPaint, Value)) return;
  RecreateWnd();
  Invalidate();
}

void TcxCustomButton::SetLookAndFeel(TcxLookAndFeel* Value) { FLookAndFeel->Assign(Value); }

void TcxCustomButton::SetGlyph(TBitmap* Value) {
  FGlyph->SetSourceBitmap(Value);
  // The field is set directly, which avoids recreating the window. Clearing the glyph later does
  // not turn system painting back on.
  if (Value && !Value->Empty()) FUseSystemPaint = false; // the window style follows on paint
  Invalidate();
}

void TcxCustomButton::ActionChange(TObject* Sender, bool CheckDefaults) {
  inherited::ActionChange(Sender, CheckDefaults);
  const auto* action = dynamic_cast<TCustomAction*>(Sender);
  // The action's image is only a fallback: a glyph already present is kept.
  if (!action || !Glyph()->Empty() || !action->ActionList()) return;
  TCustomImageList* images = action->ActionList()->Images();
  const int index = action->ImageIndex();
  if (!images || index < 0 || index >= images->Count()) return;
  TBitmap glyph;
  glyph.SetSize(images->Width(), images->Height());
  // Pixels the list image leaves transparent keep this one known background colour. The bitmap is
  // local, which is fine because SetGlyph copies it.
  glyph.Canvas()->Brush()->SetColor(clFuchsia);
  glyph.Canvas()->FillRect(TRect(0, 0, images->Width(), images->Height()));
  images->Draw(glyph.Canvas(), 0, 0, index);
  SetGlyph(&glyph);
}

// Out-of-range values are corrected, not refused: 9 becomes 4 here, and 0 becomes 1 in
// SetGlyphCount.
void TcxCustomButton::SetNumGlyphs(int Value) { FGlyph->SetGlyphCount(std::min(Value, 4)); }

void TcxCustomButton::SetLayout(TButtonLayout Value) {
  if (SetIfChanged(FLayout, Value)) Invalidate();
}

void TcxCustomButton::SetMargin(int Value) {
  // Values below -1 are ignored and leave the margin as it was.
  if (Value >= -1 && SetIfChanged(FMargin, Value)) Invalidate();
}

void TcxCustomButton::SetSpacing(int Value) {
  if (SetIfChanged(FSpacing, Value)) Invalidate();
}

void TcxCustomButton::GlyphChanged(TObject*) { Invalidate(); }

void TcxCustomButton::LookAndFeelChanged(TcxLookAndFeel*, TcxLookAndFeelValues) {
  RecreateWnd();
  Invalidate();
}

void TcxCustomButton::ThemeChanged() {
  RecreateWnd();
  Invalidate();
}

void TcxCustomButton::CreateWnd() {
  TButton::CreateWnd();
  // The state image is made ahead of the first paint.
  FGlyph->MakeStateImage(Enabled() ? cxbsNormal : cxbsDisabled);
}

// The themed painter wins for native style, and also for the standard kind while system painting
// is on. Otherwise the look-and-feel kind decides. Painting and CanHotTrack both ask here, so they
// agree on the painter.
TcxCustomLookAndFeelPainterClass TcxCustomButton::ButtonPainterClass() const {
  if (AreThemesAvailable() &&
      (FLookAndFeel->NativeStyle() || (FUseSystemPaint && FLookAndFeel->Kind() == lfStandard)))
    return TcxWinXPLookAndFeelPainter::Instance();
  switch (FLookAndFeel->Kind()) {
  case lfFlat: return TcxFlatLookAndFeelPainter::Instance();
  case lfUltraFlat: return TcxUltraFlatLookAndFeelPainter::Instance();
  default: return FLookAndFeel->GetPainter();
  }
}

// One failed condition is enough to switch to custom painting: a drop-down kind, a glyph, or a
// flat look without native themes. It also turns hot tracking off, see CanHotTrack.
bool TcxCustomButton::PaintsWithSystem() const {
  return FKind == cxbkStandard && FUseSystemPaint && FGlyph->SourceBitmap()->Empty() &&
         ((FLookAndFeel->NativeStyle() && AreThemesAvailable()) ||
          FLookAndFeel->Kind() == lfStandard);
}

// ---------------------------------------------------------------------------------------------
// Painting

TRect TcxCustomButton::ArrowPartRect() const {
  const TRect r = ClientRect();
  return TRect(r.Right - cxDropDownButtonWidth, r.Top, r.Right, r.Bottom);
}

bool TcxCustomButton::InArrowPart(int X, int Y) const {
  return FKind == cxbkDropDownButton && PtInRect(ArrowPartRect(), Point(X, Y));
}

// The order is the priority: disabled beats pressed, pressed beats hot, and hot beats focused. It
// relies on FIsPressedLook, which the paint code refreshes just before asking.
TcxButtonState TcxCustomButton::CurrentState() const {
  if (!Enabled()) return cxbsDisabled;
  if (FIsPressedLook) return cxbsPressed;
  if (FIsHot) return cxbsHot;
  if (Focused() || IsActive()) return cxbsDefault;
  return cxbsNormal;
}

void TcxCustomButton::DrawButton(TCanvas* Canvas) {
  if (PaintsWithSystem()) {
    TButton::DrawButton(Canvas);
    return;
  }
  FCanvas->SetCanvas(Canvas);
  // A press that belongs to the menu, pending or on the arrow part, must not make the main part
  // look pressed.
  FIsPressedLook = FPressed && !FIsDropDownPending && !FArrowDown;
  PaintButton(FCanvas.get());
  // The canvas passed in serves this paint only, so FCanvas goes back to the control's own.
  FCanvas->SetCanvas(FControlCanvas.get());
}

void TcxCustomButton::PaintButton(TcxCanvas* ACanvas) {
  TRect r = ClientRect();
  TRect arrow;
  // A pure drop-down button looks pressed while its menu is shown, whatever the mouse does,
  // overriding the value from DrawButton.
  if (FKind == cxbkDropDown) FIsPressedLook = FIsDropDownMenuShown;
  if (FKind == cxbkDropDownButton) {
    arrow = ArrowPartRect();
    // The main part runs two pixels under the arrow part, which is drawn later and covers the
    // seam. If the arrow starts at 85, the main part ends at 87.
    r.Right = arrow.Left + 2;
    if (FIsDropDownPending) FIsPressedLook = false;
  }
  const TcxButtonState state = CurrentState();
  const TcxCustomLookAndFeelPainterClass painter = ButtonPainterClass();
  ACanvas->SetFont(Font());
  ACanvas->Font()->SetColor(painter->ButtonGlyphColor(state));
  TColor color = FColors->Color(state);
  // Called after the defaults are in place and before anything is drawn, so font changes made by
  // the handler reach the caption too.
  if (FOnGetDrawParams) FOnGetDrawParams(this, state, color, ACanvas->Font());
  // The painter leaves the canvas font in the text colour given: the caption is drawn in it.
  painter->DrawButton(ACanvas, r, "", state, true, color, ACanvas->Font()->Color());
  const int shift = painter->ButtonPressedShift();
  // Glyph and caption move together, and only when pressed: a painter shift of 1 moves both one
  // pixel right and down.
  const TPoint offset = state == cxbsPressed && shift != 0 ? TPoint(shift, shift) : TPoint(0, 0);
  FGlyph->DrawGlyphAndCaption(ACanvas, r, offset, Caption(), FLayout, FMargin, FSpacing, state,
                              UseRightToLeftReading());
  if (FKind == cxbkDropDownButton) {
    // The arrow looks pressed while the menu is shown and otherwise follows the main part.
    const TcxButtonState arrowState = FIsDropDownMenuShown ? cxbsPressed : state;
    painter->DrawButton(ACanvas, arrow, "", arrowState, true, color, clDefault);
    painter->DrawStateArrow(ACanvas, arrow, arrowState, apDown);
  }
  if (Focused() && !FIsDropDownMenuShown)
    ACanvas->DrawFocusRect(painter->ButtonFocusBounds(ACanvas, r));
}

// ---------------------------------------------------------------------------------------------
// Drop-down menu

void TcxCustomButton::PostDropDown() {
  FIsDropDownPending = true;
  PostMessage(Handle(), CM_DROPDOWNPOPUPMENU, 0, 0);
}

// Estimates the menu's height before it is shown, to decide whether it fits below the button. With
// a border of 1 and three items of 20 the result is 62. Owner-drawn items are measured on a
// throwaway 1x1 bitmap, and their width is ignored.
int TcxCustomButton::DropDownMenuHeight() const {
  const int border = GetSystemMetrics(SM_CXBORDER);
  int height = border > 0 ? 2 * border : 2;
  if (!FDropDownMenu) return height;
  TMenuItem* items = FDropDownMenu->Items();
  TBitmap measure;
  measure.SetSize(1, 1);
  for (int i = 0; i < items->Count(); ++i) {
    TMenuItem* item = items->Items(i);
    int h = GetSystemMetrics(SM_CYMENU);
    if (FDropDownMenu->OwnerDraw() && item->Visible()) {
      int w = 0;
      item->MeasureItem(measure.Canvas(), w, h);
    }
    height += h;
  }
  return height;
}

void TcxCustomButton::OpenDropDownMenu() {
  if (FKind == cxbkStandard || !FDropDownMenu) {
    // Without this reset, Click on a drop-down button with no menu would stay blocked by the
    // pending flag.
    FIsDropDownPending = false;
    return;
  }
  // Set before Repaint, so the button already looks pressed when the menu appears.
  FIsDropDownMenuShown = true;
  Repaint();
  TPoint p = ClientToScreen(Point(0, Height()));
  const int menuHeight = DropDownMenuHeight();
  // Opens upwards when the menu would pass the screen bottom. With the button 25 high, its bottom
  // at 1060, a menu of 62 and a screen of 1080, 1122 is too low, so the top becomes 971 and the
  // menu ends at 1033, two pixels above the button.
  if (GetSystemMetrics(SM_CYSCREEN) < p.Y + menuHeight) p.Y -= menuHeight + Height() + 2;
  p.X = std::max(p.X, 0);
  FDropDownMenu->SetPopupComponent(this);
  FDropDownMenu->Popup(p.X, p.Y);
  PostMessage(Handle(), CM_CLOSEUPPOPUPMENU, 0, 0);
}

void TcxCustomButton::DropDownMenuClosed() {
  TPoint cursor;
  GetCursorPos(&cursor);
  // Taken from the real cursor position, because the pointer may have moved anywhere while the
  // menu was open.
  FIsHot = CanHotTrack() && PtInRect(ClientRect(), ScreenToClient(cursor));
  FIsDropDownMenuShown = false;
  Repaint();
  // Cleared only after the repaint, which still needs it to keep the main part from being drawn as
  // pressed.
  FIsDropDownPending = false;
}

// ---------------------------------------------------------------------------------------------
// Input and hot tracking

bool TcxCustomButton::CanHotTrack() const {
  return !PaintsWithSystem() && ButtonPainterClass()->ButtonsHotTrack() && Enabled();
}

void TcxCustomButton::Click() {
  if (FKind == cxbkDropDown) {
    // Never OnClick: the click opens the menu.
    if (!FIsDropDownMenuShown && !FSwallowClick && !FIsDropDownPending) PostDropDown();
    FSwallowClick = false;
    return;
  }
  // A click that opened or dismissed the menu stops here; one on the main part goes on to
  // TButton::Click.
  if (FKind == cxbkDropDownButton &&
      (FSwallowClick || FIsDropDownPending || FIsDropDownMenuShown)) {
    FSwallowClick = false;
    return;
  }
  TButton::Click();
}

void TcxCustomButton::KeyDown(Word& Key, TShiftState Shift) {
  if (FKind == cxbkDropDownButton && (Key == VK_UP || Key == VK_DOWN) &&
      (Shift.Contains(ssShift) || Shift.Contains(ssAlt))) {
    if (!FIsDropDownMenuShown) PostDropDown();
    // Zeroing the key marks it as handled.
    Key = 0;
    return;
  }
  TButton::KeyDown(Key, Shift);
}

void TcxCustomButton::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TButton::MouseDown(Button, Shift, X, Y);
  if (Button != mbLeft || FKind == cxbkStandard) return;
  if (FIsDropDownMenuShown) {
    // A press while the menu still counts as shown is taken as closing it. The click that follows
    // is swallowed, so the menu does not open again at once.
    FSwallowClick = true;
    FIsDropDownMenuShown = false;
    FIsPressedLook = false;
    Invalidate();
  } else if (FKind == cxbkDropDownButton) {
    if (InArrowPart(X, Y)) {
      // Keeps the main part from looking pressed until WM_LBUTTONUP clears it.
      FArrowDown = true;
      PostDropDown();
    }
  } else {
    PostDropDown();
  }
}

void TcxCustomButton::MouseMove(TShiftState Shift, int X, int Y) {
  TButton::MouseMove(Shift, X, Y);
  // Restarts hot tracking when the pointer is already inside but the hot flag was dropped, for
  // instance after the button was disabled and enabled again.
  if (!FIsHot && !MouseCapture() && PtInRect(ClientRect(), Point(X, Y)))
    Perform(CM_MOUSEENTER, 0, 0);
}

void TcxCustomButton::DoMouseEnter() {
  if (ComponentState().Contains(csDesigning) || FIsHot || GetCapture() || !CanHotTrack()) return;
  // The tracker needs screen coordinates: a 75x25 button at screen position 200, 100 gives 200,
  // 100, 275, 125.
  TRect screen = ClientRect();
  const TPoint topLeft = ClientToScreen(Point(0, 0));
  OffsetRect(screen, topLeft.X, topLeft.Y);
  BeginMouseTracking(nullptr, screen, FMouseTracker.get());
  FIsHot = true;
  Invalidate();
}

void TcxCustomButton::DoMouseLeave() {
  // Runs even when the button is not hot, because other paths clear FIsHot without ending the
  // tracking.
  EndMouseTracking(FMouseTracker.get());
  if (!FIsHot) return;
  FIsHot = false;
  Invalidate();
}

void TcxCustomButton::UpdateHotFromCursor() {
  TPoint cursor;
  GetCursorPos(&cursor);
  const bool hot = CanHotTrack() && PtInRect(ClientRect(), ScreenToClient(cursor));
  if (hot == FIsHot) return;
  FIsHot = hot;
  Invalidate();
}

void TcxCustomButton::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
  case CM_DROPDOWNPOPUPMENU: OpenDropDownMenu(); return;
  case CM_CLOSEUPPOPUPMENU: DropDownMenuClosed(); return;
  case CM_WANTSPECIALKEY:
    // Shift or Alt with Up or Down opens the menu of the arrow part instead of moving the focus.
    if (FKind == cxbkDropDownButton &&
        (Message.WParam == WPARAM(VK_UP) || Message.WParam == WPARAM(VK_DOWN)) &&
        (GetKeyState(VK_SHIFT) < 0 || GetKeyState(VK_MENU) < 0)) {
      Message.Result = 1;
      return;
    }
    break;
  case CM_MOUSEENTER:
    TButton::Dispatch(Message);
    DoMouseEnter();
    return;
  case CM_MOUSELEAVE:
    TButton::Dispatch(Message);
    DoMouseLeave();
    return;
  case CM_ENABLEDCHANGED:
    // Cleared before the base handles the change, so a repaint it triggers cannot show a stale hot
    // state.
    FIsHot = false;
    TButton::Dispatch(Message);
    Invalidate();
    return;
  // Entering is ignored while the mouse is captured, so the hot state is worked out again once the
  // capture changes.
  case WM_CAPTURECHANGED:
    TButton::Dispatch(Message);
    UpdateHotFromCursor();
    return;
  case WM_LBUTTONDBLCLK:
  case WM_LBUTTONDOWN: TButton::Dispatch(Message); return;
  case WM_LBUTTONUP:
    FArrowDown = false;
    TButton::Dispatch(Message);
    return;
  default: break;
  }
  TButton::Dispatch(Message);
}

// Registering the class lets form streaming create the button by its class name.
void RegisterButtons() { RegisterClass(TcxButton::StaticClass()); }
