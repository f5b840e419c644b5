// The radio group editor: items and their value mapping, the cell layout and painting, and the
// control with one child radio button per item.

#include <algorithm>

#include "grid/data/cxVariants.h"
#include "grid/editors-advanced/cxRadioGroup.h"
#include "grid/editors/cxEditPublished.h"
#include "grid/editors/cxEditUtils.h"
#include "grid/foundation/cxControls.h"
#include "grid/foundation/cxGraphics.h"
#include "grid/foundation/cxLookAndFeelPainters.h"
#include "grid/foundation/dxThemeManager.h"
#include "grid/foundation/dxUxTheme.h"
#include "platform/classes/Filer.h"
#include "platform/classes/ResStrings.h"
#include "platform/rtl/ScopeExit.h"
#include "platform/rtl/Variants.h"
#include "platform/user/WinUser.h"

// Lets one item be picked from a list, in a standalone control or in place in a host's cell. The
// properties object maps an edit value to an item index and back; the view data lays the items out
// column by column into a view info, which paints frame, caption and glyphs. The control keeps a
// child button per item in FButtons, places them from the view info after a container refresh and
// holds the choice in FItemIndex. UpdateButtons must have created the buttons before an index is
// applied, because indexes are clamped to the button count.
BEGIN_PUBLISHED(TcxRadioGroupItem, TCollectionItem)
  PUBLISH_PROPERTY_DEFAULT(Caption, "")
  PUBLISH_PROPERTY_STORED(Value, IsValueStored)
END_PUBLISHED(TcxRadioGroupItem, TCollectionItem)
IMPLEMENT_CLASS(TcxRadioGroupItems, TOwnedCollection)
IMPLEMENT_CLASS_FACTORY(TcxCustomRadioGroupProperties, TcxCustomEditProperties)
BEGIN_PUBLISHED(TcxRadioGroupProperties, TcxCustomRadioGroupProperties)
  PUBLISH_PROPERTY_DEFAULT(Columns, 1)
  PUBLISH_PROPERTY_STORED(DefaultCaption, IsDefaultCaptionStored)
  PUBLISH_PROPERTY_STORED(DefaultValue, IsDefaultValueStored)
  PUBLISH_EDIT_IMMEDIATEPOST
  PUBLISH_PROPERTY(Items)
  PUBLISH_EDIT_READONLY
  PUBLISH_PROPERTY_DEFAULT(WordWrap, false)
  PUBLISH_EDIT_ONCHANGE
  PUBLISH_EDIT_ONEDITVALUECHANGED
END_PUBLISHED(TcxRadioGroupProperties, TcxCustomRadioGroupProperties)
IMPLEMENT_CLASS_FACTORY(TcxRadioGroupStyle, TcxCustomEditStyle)
IMPLEMENT_CLASS_FACTORY(TcxRadioGroupButtonViewInfo, TcxEditButtonViewInfo)
IMPLEMENT_CLASS_FACTORY(TcxCustomRadioGroupViewInfo, TcxCustomEditViewInfo)
IMPLEMENT_CLASS_FACTORY(TcxCustomRadioGroupViewData, TcxCustomEditViewData)
IMPLEMENT_CLASS(TcxCustomRadioGroupButton, TcxRadioButton)
IMPLEMENT_CLASS_FACTORY(TcxCustomRadioGroupData, TcxCustomEditData)
// A new group takes its parent's colour and is no tab stop itself (its buttons are).
BEGIN_PUBLISHED(TcxCustomRadioGroup, TcxCustomEdit)
  PUBLISH_PROPERTY_DEFAULT(ParentColor, true)
  PUBLISH_PROPERTY_DEFAULT(TabStop, false)
END_PUBLISHED(TcxCustomRadioGroup, TcxCustomEdit)
// Caption is written through its defined property (only once set); read by either name. The
// group shows no AutoSize in a description.
BEGIN_PUBLISHED(TcxRadioGroup, TcxCustomRadioGroup)
  PUBLISH_PROPERTY_NOT_STORED(AutoSize)
  PUBLISH_PROPERTY_DEFAULT(ParentBackground, true)
  PUBLISH_PROPERTY_DEFAULT(ParentColor, true)
  PUBLISH_PROPERTY_DEFAULT(ItemIndex, -1)
  PUBLISH_PROPERTY_DEFAULT(TabStop, false)
END_PUBLISHED(TcxRadioGroup, TcxCustomRadioGroup)

RESOURCESTRING(cxSRadioGroupDefaultCaption, "")

// The radio group: its properties class in the editors' registry, its control class and the radio
// button with the form reader.
void RegisterRadioGroup() {
  GetRegisteredEditProperties()->Register(&TcxRadioGroupProperties::ClassInfoData,
                                          "RadioGroup|Represents a group of radio buttons");
  RegisterClasses({TcxRadioGroup::StaticClass(), TcxRadioButton::StaticClass()});
}

namespace {

// Part numbers of the theme's button class, as the Windows theme functions expect them.
constexpr int BP_RADIOBUTTON = 2, BP_GROUPBOX = 4;

// The themed radio part's state: unchecked disabled 4, normal 1, pressed 3, hot 2; checked +4.
int ThemedRadioState(int AButtonState, bool AChecked) {
  static const int Unchecked[] = {4, 1, 3, 2}; // disabled, normal, pressed, hot
  // The clamp keeps an odd state inside the four-entry table. A pressed button (index 2) gives 3
  // unchecked and 3 + 4 = 7 checked.
  return Unchecked[std::clamp(AButtonState, 0, 3)] + (AChecked ? 4 : 0);
}

// The glyph drawing takes its own state type, so the edit button states are translated here;
// anything other than disabled, pressed or selected is drawn as normal.
TcxButtonState EditButtonStateToButtonState(int AState) {
  switch (AState) {
  case ebsDisabled: return cxbsDisabled;
  case ebsPressed: return cxbsPressed;
  case ebsSelected: return cxbsHot;
  default: return cxbsNormal;
  }
}

TcxPainterKind PainterKindOfButtonStyle(TcxEditButtonStyle AStyle) {
  switch (AStyle) {
  case btsFlat: return pkFlat;
  case btsUltraFlat: return pkUltraFlat;
  default: return pkStandard;
  }
}

// Measures on the shared screen canvas, so no window or paint canvas of the editor is needed. The
// font stays selected there afterwards, which is why each call sets its own first.
int TextHeightOf(TFont* AFont, const AnsiString& AText) {
  TcxCanvas* c = GetSharedScreenCanvas();
  c->SetFont(AFont);
  return c->TextHeight(AText);
}
} // namespace

// ---------------------------------------------------------------------------------------------
// Items

TcxRadioGroupItem::TcxRadioGroupItem(TCollection* Collection)
    : TCollectionItem(Collection), FValue(std::make_unique<Variant>(Null())) {}

TcxRadioGroupItem::~TcxRadioGroupItem() = default;

// Copies through the setters, so the collection is notified only for a caption or value that
// really differs. A source of another class is left to the base class.
void TcxRadioGroupItem::Assign(TPersistent* Source) {
  if (auto* src = dynamic_cast<TcxRadioGroupItem*>(Source)) {
    SetCaption(src->Caption());
    SetValue(src->Value());
    return;
  }
  TCollectionItem::Assign(Source);
}

void TcxRadioGroupItem::SetCaption(const TCaption& Value) {
  if (FCaption == Value) return;
  FCaption = Value;
  Changed(true);
}

void TcxRadioGroupItem::SetValue(const Variant& Value) {
  // An equal value returns before Changed, which spares the properties object a needless
  // notification and the control a rebuild.
  if (VarEqualsExact(*FValue, Value)) return;
  *FValue = Value;
  Changed(true);
}

// Null is the starting value and means that the caption stands in for the value, so it needs no
// storing.
bool TcxRadioGroupItem::IsValueStored() const { return !FValue->IsNull(); }

TcxRadioGroupItems::TcxRadioGroupItems(TcxCustomRadioGroupProperties* AOwner)
    : TOwnedCollection(AOwner, TcxRadioGroupItem::StaticClass()), FProperties(AOwner) {}

// Any change of the collection, an item added, removed or edited, arrives here and is passed on as
// a change of the properties object, which is how the control learns that its buttons are out of
// date.
void TcxRadioGroupItems::Update(TCollectionItem* Item) {
  TOwnedCollection::Update(Item);
  FProperties->Changed();
}

// ---------------------------------------------------------------------------------------------
// Properties

TcxCustomRadioGroupProperties::TcxCustomRadioGroupProperties(TPersistent* AOwner)
    : TcxCustomEditProperties(AOwner), FDefaultCaption(LoadResString(&cxSRadioGroupDefaultCaption)),
      FDefaultValue(std::make_unique<Variant>(Null())),
      FItems(std::make_unique<TcxRadioGroupItems>(this)) {}

TcxCustomRadioGroupProperties::~TcxCustomRadioGroupProperties() = default;

void TcxCustomRadioGroupProperties::Assign(TPersistent* Source) {
  auto* src = dynamic_cast<TcxCustomRadioGroupProperties*>(Source);
  if (!src) {
    TcxCustomEditProperties::Assign(Source);
    return;
  }
  // The setters below each report a change; the update lock holds these together until the scope
  // exit ends it, also when one of them throws.
  BeginUpdate();
  TScopeExit end([this] { EndUpdate(true); });
  TcxCustomEditProperties::Assign(Source);
  // Only two alignments are kept: a right-justified source stays right, and everything else,
  // centred included, becomes left.
  GetAlignment()->SetHorz(src->GetAlignment()->Horz() == taRightJustify ? taRightJustify
                                                                        : taLeftJustify);
  SetColumns(src->Columns());
  SetDefaultValue(src->DefaultValue());
  FItems->Assign(src->Items());
  SetWordWrap(src->WordWrap());
}

TcxCustomEditClass TcxCustomRadioGroupProperties::GetContainerClass() const {
  return TcxCustomEditClass::Of<TcxRadioGroup>();
}
TcxCustomEditStyleClass TcxCustomRadioGroupProperties::GetStyleClass() const {
  return TcxCustomEditStyleClass::Of<TcxRadioGroupStyle>();
}
TcxCustomEditViewDataClass TcxCustomRadioGroupProperties::GetViewDataClass() const {
  return TcxCustomEditViewDataClass::Of<TcxCustomRadioGroupViewData>();
}
TcxCustomEditViewInfoClass TcxCustomRadioGroupProperties::GetViewInfoClass() const {
  return TcxCustomEditViewInfoClass::Of<TcxCustomRadioGroupViewInfo>();
}

int TcxCustomRadioGroupProperties::GetSupportedOperations() {
  int ops = esoHotTrack | esoAutoHeight | esoFiltering | esoEditing | esoSorting |
            esoSortingByDisplayText;
  // Without items there is no caption to show, so the operation is offered only once the list has
  // an entry.
  if (FItems->Count() > 0) ops |= esoShowingCaption;
  return ops;
}

// Walks the items in order, so the first match wins when two share a value. An item with a Null
// value is matched by its caption, any other by its value. With items "A" (Null) and "B" (value
// 2), the edit value "A" gives 0, 2 gives 1, and "B" gives -1, since the caption of an item with a
// value is not looked at.
int TcxCustomRadioGroupProperties::IndexOfValue(const Variant& AEditValue) const {
  for (int i = 0; i < FItems->Count(); ++i) {
    const TcxRadioGroupItem* item = FItems->Items(i);
    try {
      if (item->Value().IsNull()) {
        // A Null or empty edit value must not match a caption: as text it could equal an item
        // whose caption is blank, and an unset value would then look like a choice.
        if (!AEditValue.IsNull() && !AEditValue.IsEmpty() &&
            VarToStr(AEditValue) == item->Caption())
          return i;
      } else if (VariantsEqual(AEditValue, item->Value())) {
        return i;
      }
    } catch (const EVariantError&) {
      // A value that cannot be compared with this item's (an array against a caption or a
      // number) is not this item's: the group shows the default rather than failing while it
      // paints.
    }
  }
  // -1 stands for no item throughout: GetDisplayText turns it into the default caption and the
  // control leaves every button unchecked.
  return -1;
}

void TcxCustomRadioGroupProperties::PrepareDisplayValue(const Variant& AEditValue,
                                                        Variant& DisplayValue, bool) {
  // The display value of this editor is the item index, not text; CalculateDisplayValue and
  // InternalSetEditValue both convert it back to int. The text form comes from GetDisplayText.
  DisplayValue = Variant(IndexOfValue(AEditValue));
}

void TcxCustomRadioGroupProperties::GetDisplayText(const Variant& AEditValue, AnsiString& AText) {
  const int i = IndexOfValue(AEditValue);
  AText = i < 0 ? FDefaultCaption : FItems->Items(i)->Caption();
}

// The inverse of IndexOfValue: an item without a value yields its caption, which IndexOfValue
// finds again by the same rule. An index out of range, -1 included, yields the default value, so
// clearing the choice writes that value.
Variant TcxCustomRadioGroupProperties::EditValueOfIndex(int AIndex) const {
  if (AIndex < 0 || AIndex >= FItems->Count()) return *FDefaultValue;
  const TcxRadioGroupItem* item = FItems->Items(AIndex);
  return item->Value().IsNull() ? Variant(item->Caption()) : item->Value();
}

int TcxCustomRadioGroupProperties::GetColumnCount() const {
  // There are never more columns than items, so Columns = 5 with 3 items gives 3. With no items
  // the inner minimum is 0 and the outer maximum lifts it to 1, which keeps the divisions by this
  // count valid.
  return std::max(1, std::min(FColumns, FItems->Count()));
}

int TcxCustomRadioGroupProperties::GetRowCount() const {
  const int c = GetColumnCount();
  // Rounds up so that a partly filled last column still gets its rows: 7 items in 3 columns give
  // (7 + 2) / 3 = 3 rows. An empty list counts as one row, so layout code can divide by the
  // result.
  return std::max(1, (FItems->Count() + c - 1) / c);
}

void TcxCustomRadioGroupProperties::SetColumns(int Value) {
  // Zero and negative counts are raised to 1 before the comparison, so setting 0 on a one-column
  // group counts as no change.
  if (!SetIfChanged(FColumns, std::max(1, Value))) return;
  Changed();
}

void TcxCustomRadioGroupProperties::SetDefaultCaption(const AnsiString& Value) {
  if (!SetIfChanged(FDefaultCaption, Value)) return;
  Changed();
}

bool TcxCustomRadioGroupProperties::IsDefaultCaptionStored() const {
  // Compares with the resource text rather than a flag, so a caption set back to the default is no
  // longer stored.
  return FDefaultCaption != LoadResString(&cxSRadioGroupDefaultCaption);
}

void TcxCustomRadioGroupProperties::SetDefaultValue(const Variant& Value) {
  if (VarEqualsExact(*FDefaultValue, Value)) return;
  *FDefaultValue = Value;
  Changed();
}

bool TcxCustomRadioGroupProperties::IsDefaultValueStored() const {
  return !FDefaultValue->IsNull();
}

void TcxCustomRadioGroupProperties::SetWordWrap(bool Value) {
  if (!SetIfChanged(FWordWrap, Value)) return;
  Changed();
}

// ---------------------------------------------------------------------------------------------
// Style

void TcxRadioGroupStyle::RestoreDefaults() {
  TcxCustomEditStyle::RestoreDefaults();
  // The owner is an edit only for a style that belongs to a control; for other owners the cast
  // gives null and there is no parent colour to restore.
  if (auto* edit = dynamic_cast<TcxCustomEdit*>(Owner())) edit->SetParentColor(true);
}

// A standalone control that follows its parent's colour uses its own current Color as the style
// default, so the group blends into the form. In place, or with ParentColor off, the inherited
// default applies.
TColor TcxRadioGroupStyle::DefaultColor() const {
  auto* edit = dynamic_cast<TcxCustomEdit*>(Owner());
  if (edit && edit->ParentColor() && !edit->IsInplace()) return edit->Color();
  return TcxCustomEditStyle::DefaultColor();
}

// ---------------------------------------------------------------------------------------------
// View info

void TcxRadioGroupButtonViewInfo::Assign(TPersistent* Source) {
  TcxEditButtonViewInfo::Assign(Source);
  // The base part is copied from any source, while caption, column and row come along only when
  // the source is a radio button view info too.
  if (auto* src = dynamic_cast<TcxRadioGroupButtonViewInfo*>(Source)) {
    Caption = src->Caption;
    Column = src->Column;
    Row = src->Row;
  }
}

void TcxCustomRadioGroupViewInfo::Assign(TcxContainerViewInfo* Source) {
  TcxCustomEditViewInfo::Assign(Source);
  if (auto* src = dynamic_cast<TcxCustomRadioGroupViewInfo*>(Source)) {
    Caption = src->Caption;
    CaptionTextFlags = src->CaptionTextFlags;
    IsDesigning = src->IsDesigning;
    ItemIndex = src->ItemIndex;
    PaintedBorderStyle = src->PaintedBorderStyle;
  }
}

// Paints one item: glyph at the left, vertically centred, then the caption in the rest of the row.
// The themed and the image list paths differ in how the background is filled around the glyph.
void TcxCustomRadioGroupViewInfo::DrawButton(TcxCanvas* ACanvas, int AButtonVisibleIndex) {
  TcxRadioGroupButtonViewInfo* b = RadioButton(AButtonVisibleIndex);
  const TRect& r = b->Bounds;
  // A group squeezed too small gives rows without width or height; there is nothing to paint then.
  if (r.Right <= r.Left || r.Bottom <= r.Top) return;
  const bool checked = AButtonVisibleIndex == ItemIndex;
  const HTHEME theme = b->Native ? OpenTheme(totButton) : HTHEME();
  // This size serves the unthemed glyph and is also the fallback when the theme does not report
  // one.
  TSize glyph{RadioButtonGeometry().Width, RadioButtonGeometry().Height};
  const int themedState = ThemedRadioState(b->State, checked);
  if (theme) {
    SIZE s{};
    if (GetThemePartSize(theme, ACanvas->Handle(), BP_RADIOBUTTON, themedState, nullptr, TS_TRUE,
                         &s) == S_OK)
      glyph = TSize{int(s.cx), int(s.cy)};
  }
  // With a row 20 high and a glyph 13 high the glyph starts (20 - 13) / 2 = 3 below the row's top.
  // A glyph taller than the row gets a negative offset, which the clipping below takes care of.
  const int y = r.Top + (r.Height() - glyph.cy) / 2;
  const TRect glyphRect(r.Left, y, r.Left + glyph.cx, y + glyph.cy);
  // A glyph taller than its row is clipped to the row.
  std::unique_ptr<TcxRegion> saved;
  if (glyph.cy > r.Height()) {
    saved = ACanvas->GetClipRegion();
    ACanvas->IntersectClipRect(r);
  }
  if (theme) {
    // The fill has to come before the themed glyph, which is drawn on top of it; the other order
    // would wipe the glyph out.
    if (!b->Transparent) {
      ACanvas->SetBrushColor(b->BackgroundColor);
      ACanvas->FillRect(r);
    }
    DrawThemeBackground(theme, ACanvas->Handle(), BP_RADIOBUTTON, themedState, &glyphRect, nullptr);
  } else {
    RadioButtonImageList()->DrawGlyph(
        ACanvas, glyphRect.Left, glyphRect.Top, b->Transparent, b->BackgroundColor, IsDesigning,
        false, checked, EditButtonStateToButtonState(b->State), PainterKindOfButtonStyle(b->Style));
    // Here the glyph is already on the canvas with its own background, so its rectangle is cut out
    // of the clip region and the fill covers only the rest of the row.
    if (!b->Transparent) {
      std::unique_ptr<TcxRegion> beforeFill = ACanvas->GetClipRegion();
      ACanvas->ExcludeClipRect(glyphRect);
      ACanvas->SetBrushColor(b->BackgroundColor);
      ACanvas->FillRect(r);
      // Puts back the clip that held before the fill, which may itself be the narrowed row clip
      // set above.
      ACanvas->SetClipRegion(beforeFill.get(), roSet);
    }
  }
  // The row clip applies to the glyph and its background only. It ends here, before the caption,
  // whose rectangle may reach a pixel above and below the row.
  if (saved) ACanvas->SetClipRegion(saved.get(), roSet);

  TRect text(glyphRect.Right, r.Top, r.Right, r.Bottom);
  if (theme) {
    text.Left += 3;
    text.Top -= 1;
    text.Bottom += 1;
  } else {
    text.Left += 5;
    text.Right -= 1;
  }
  if (Font) ACanvas->SetFont(Font);
  ACanvas->Font()->SetColor(TextColor);
  // A clear brush lets the text be drawn over the background already there; the solid style is
  // restored afterwards, as later fills rely on it.
  ACanvas->Brush()->SetStyle(bsClear);
  ACanvas->DrawText(b->Caption, text, CaptionTextFlags, Enabled);
  ACanvas->Brush()->SetStyle(bsSolid);
  // The focus rectangle hugs the measured caption rather than the row, so an empty caption gets
  // none. In place no rectangle is drawn.
  if (Focused && !IsInplace && !b->Caption.empty()) {
    TRect f = text;
    ACanvas->CalculateTextRect(b->Caption, f, CaptionTextFlags);
    InflateRect(f, 1, 1);
    ++f.Bottom;
    ACanvas->DrawFocusRect(f);
  }
}

// Paints from back to front: background, then the frame and the caption for a standalone group,
// then the items. In place there is neither frame nor caption.
void TcxCustomRadioGroupViewInfo::InternalPaint(TcxCanvas* ACanvas) {
  ACanvas->SetBrushColor(FillColor);
  ACanvas->FillRect(Bounds);
  if (!IsInplace) {
    // The frame runs through the middle of the caption line.
    TRect frame = BorderRect;
    const int w = GetEditBorderWidth(TcxContainerBorderStyle(PaintedBorderStyle));
    // BorderRect lies inside the border, so it is grown by the border width to put the frame lines
    // around it. Its top comes from GetBorderExtent, about half a text line down.
    InflateRect(frame, w, w);
    switch (PaintedBorderStyle) {
    case ebsNone: break;
    case ebsSingle: ACanvas->FrameRect(frame, BorderColor, 1, Edges); break;
    case ebsThick: ACanvas->FrameRect(frame, BorderColor, 2, Edges); break;
    case ebsFlat:
      // Two nested one-pixel frames, shadow outside and highlight inside.
      ACanvas->FrameRect(frame, clBtnShadow, 1, Edges);
      InflateRect(frame, -1, -1);
      ACanvas->FrameRect(frame, clBtnHighlight, 1, Edges);
      break;
    case ebs3D: {
      // An etched look from two frames one pixel apart: the light one is shifted down and right,
      // and the dark one is drawn last so that it wins where they cross.
      TRect light = frame;
      OffsetRect(light, 1, 1);
      ACanvas->FrameRect(light, clBtnHighlight, 1, Edges);
      TRect dark = frame;
      --dark.Right;
      --dark.Bottom;
      ACanvas->FrameRect(dark, clBtnShadow, 1, Edges);
      break;
    }
    case ebsUltraFlat: ACanvas->FrameRect(frame, BorderColor, 1, Edges); break;
    }
    if (!Caption.empty()) {
      if (Font) ACanvas->SetFont(Font);
      ACanvas->Font()->SetColor(TextColor);
      // Starts with no height and 8 pixels in from either side; CalculateTextRect then sets the
      // height and width from the text, and the next line holds a long caption within the right
      // margin.
      TRect t(Bounds.Left + 8, Bounds.Top, Bounds.Right - 8, Bounds.Top);
      const int flags = cxAlignLeft | cxAlignTop | cxSingleLine | cxShowPrefix;
      ACanvas->CalculateTextRect(Caption, t, flags);
      t.Right = std::min(t.Right, Bounds.Right - 8);
      // Filling the caption's rectangle breaks the frame line that runs behind it; the text is
      // then drawn into the gap with a clear brush.
      ACanvas->SetBrushColor(FillColor);
      ACanvas->FillRect(t);
      ACanvas->Brush()->SetStyle(bsClear);
      ACanvas->DrawText(Caption, t, flags, Enabled);
      ACanvas->Brush()->SetStyle(bsSolid);
    }
  }
  for (int i = 0; i < ButtonCount(); ++i) DrawButton(ACanvas, i);
}

// ---------------------------------------------------------------------------------------------
// View data

TcxCustomRadioGroupProperties* TcxCustomRadioGroupViewData::Props() const {
  return static_cast<TcxCustomRadioGroupProperties*>(GetProperties());
}

int TcxCustomRadioGroupViewData::FontHeight() const {
  // The sample text has both a capital and a descender, so the height covers a full line.
  return TextHeightOf(GetStyle()->Font(), "Qq");
}

int TcxCustomRadioGroupViewData::GetCaptionTextFlags() const {
  int f = cxAlignLeft | cxAlignVCenter | cxShowPrefix;
  // Captions may break over lines only when both WordWrap and the multi-line measuring mode are
  // on. GetEditConstantPartSize switches that mode on before it asks for these flags.
  if (MultiLineMeasuring && Props()->WordWrap()) f |= cxDontClip | cxWordBreak;
  else f |= cxSingleLine;
  return f;
}

// Fills the view info around the base calculation. Caption, flags and design state are set before
// it; fonts and colours after it, since BorderStyle and the button list are read back from its
// result.
void TcxCustomRadioGroupViewData::Calculate(TcxCanvas* ACanvas, const TRect& ABounds,
                                            bool AIsMouseEvent, TcxCustomEditViewInfo* AViewInfo,
                                            TShiftState AShift, int AButton, const TPoint& P) {
  auto& vi = static_cast<TcxCustomRadioGroupViewInfo&>(*AViewInfo);
  vi.IsDesigning = IsDesigning;
  if (auto* group = dynamic_cast<TcxCustomRadioGroup*>(Edit)) vi.Caption = group->Caption();
  vi.CaptionTextFlags = GetCaptionTextFlags();
  TcxCustomEditViewData::Calculate(ACanvas, ABounds, AIsMouseEvent, AViewInfo, AShift, AButton, P);
  vi.Font = GetStyle()->Font();
  vi.TextColor = GetStyle()->Font()->Color();
  vi.PaintedBorderStyle = TcxEditBorderStyle(vi.BorderStyle);
  vi.SetBackgroundColor(GetStyle()->Color());
  // The buttons copy the final fill colour, so this must follow SetBackgroundColor; otherwise
  // opaque buttons would keep the colour of an earlier pass.
  for (int i = 0; i < vi.ButtonCount(); ++i) vi.Button(i)->BackgroundColor = vi.FillColor;
  // For a live control its own index is final and replaces the one derived from a value. Without a
  // control the cast gives null and the index from CalculateDisplayValue stands.
  if (auto* group = dynamic_cast<TcxCustomRadioGroup*>(Edit)) vi.ItemIndex = group->ItemIndex();
}

// Lays out one button record per item and works out its look and mouse state. Items run down the
// columns first, and the control later moves its child buttons to the bounds computed here.
void TcxCustomRadioGroupViewData::CalculateButtonsViewInfo(TcxCanvas*, const TRect& ABounds, bool,
                                                           TcxCustomEditViewInfo* AViewInfo,
                                                           TShiftState AShift, int AButton,
                                                           const TPoint& P) {
  auto& vi = static_cast<TcxCustomRadioGroupViewInfo&>(*AViewInfo);
  TcxCustomRadioGroupProperties* p = Props();
  const int count = p->Items()->Count();
  // The pressed button of the pass before, kept while the left button stays down.
  const int previousPressed = vi.PressedButton;
  // The previous pressed index has to be read before this point, because the fields are reset just
  // below. They are reset before the empty check, so a group that lost its items keeps no stale
  // hot or pressed button.
  vi.SetButtonViewInfoCount(count);
  vi.PressedButton = -1;
  vi.HotButton = -1;
  vi.HasPressedButton = false;
  if (count == 0) return;
  const int inplace = IsInplace() ? 1 : 0;
  const int columns = p->GetColumnCount(), rows = p->GetRowCount();
  TRect m;
  GetClientExtent(AViewInfo, m);
  // Standalone, 6 pixels are kept free before the first column. With a width of 185, side margins
  // of 2 and two columns, each is (185 - 4 - 6) / 2 = 87 wide. In place, the extra 4 pixels win
  // back room in a cell.
  const int columnWidth = (ABounds.Width() + 4 * inplace - m.Left - m.Right - 6) / columns;
  const int available = ABounds.Height() - m.Top - m.Bottom;
  const int rowHeight = available / rows;
  // The division into rows can leave pixels over: 80 pixels for 3 rows give 26 each with 2 left.
  // Standalone, half of that rest goes above the first row, less 2 pixels; in place the whole rest
  // stays at the bottom.
  const int firstTop =
      IsInplace() ? ABounds.Top + m.Top : ABounds.Top + m.Top + (available % rows) / 2 - 2;

  TcxEditButtonStyle style;
  if (IsInplace()) {
    // Indexed directly by the look and feel's kind, so the entries must stay in the order of that
    // enumeration.
    static const TcxEditButtonStyle ByKind[] = {btsFlat, bts3D, btsUltraFlat};
    style = ByKind[GetStyle()->LookAndFeel()->Kind()];
  } else {
    // Indexed by the border style: the first and the fifth entry give 3D buttons, the last ultra
    // flat, the others flat. A new border style needs an entry here and in the tables of
    // GetContainerBorderStyle.
    static const TcxEditButtonStyle ByBorder[] = {bts3D,   btsFlat, btsFlat,
                                                  btsFlat, bts3D,   btsUltraFlat};
    style = ByBorder[vi.BorderStyle];
  }
  // An ultra flat border overrides the choice made above, in place as well, where the look and
  // feel would otherwise decide.
  if (GetStyle()->BorderStyle() == ebsUltraFlat) style = btsUltraFlat;

  const bool native = NativeStyle && AreThemesAvailable();
  const TcxEditButtonTransparency transparency = GetStyle()->ButtonTransparency();
  // With the inactive setting a button is transparent only while the editor has no focus; gaining
  // focus makes it opaque.
  const bool transparent = transparency == ebtAlways || (transparency == ebtInactive && !Focused);
  TShiftState left;
  left.Include(ssLeft);
  const int dataPressed = GetPressedButton();
  for (int i = 0; i < count; ++i) {
    auto* b = vi.RadioButton(i);
    b->Index = i;
    // Column-major order: with 3 rows, item 4 lands in column 4 / 3 = 1 and row 4 % 3 = 1.
    // DoEditKeyDown relies on the same order for its arrow key arithmetic.
    b->Column = i / rows;
    b->Row = i % rows;
    b->Bounds.Left = ABounds.Left + columnWidth * b->Column + m.Left - 5 * inplace + 6;
    b->Bounds.Top = firstTop + b->Row * rowHeight;
    b->Bounds.Right = b->Bounds.Left + columnWidth;
    b->Bounds.Bottom = b->Bounds.Top + rowHeight;
    b->VisibleBounds = b->Bounds;
    b->Caption = p->Items()->Items(i)->Caption();
    b->Style = style;
    b->Native = native;
    b->Transparent = transparent;
    b->InPlace = IsInplace();
    int state = ebsNormal;
    // The order of the tests is the priority: disabled beats everything, then the button the view
    // data itself reports as pressed, and only then the mouse position.
    if (!Enabled) state = ebsDisabled;
    else if (i == dataPressed) {
      state = ebsPressed;
    } else if (!IsDesigning && PtInRect(b->Bounds, P)) {
      // A press counts when it starts on this button or when the button was already pressed in the
      // pass before. Dragging onto a neighbour with the left button held therefore leaves that
      // neighbour normal. Hot needs an empty shift state, so a held Ctrl key suppresses it.
      if (AShift == left && (AButton == 1 || previousPressed == i)) state = ebsPressed;
      else if (AShift.Empty()) state = ebsSelected;
    }
    b->State = state;
    if (state == ebsPressed) {
      vi.PressedButton = i;
      vi.HasPressedButton = true;
    } else if (state == ebsSelected) vi.HotButton = i;
    if (native) {
      b->NativePart = BP_RADIOBUTTON;
      b->NativeState = ThemedRadioState(state, i == vi.ItemIndex);
    }
  }
}

void TcxCustomRadioGroupViewData::CalculateDisplayValue(TcxCanvas*, const Variant& AValue,
                                                        TcxCustomEditViewInfo* AViewInfo) {
  // A cell hands the edit value itself; the checked item is the one it maps to.
  auto& vi = static_cast<TcxCustomRadioGroupViewInfo&>(*AViewInfo);
  Variant index;
  Props()->PrepareDisplayValue(AValue, index, Edit && Edit->IsEditing());
  vi.ItemIndex = int(index);
  if (MultiLineMeasuring) vi.HostOptions = ehoMultiLineCells;
}

TcxContainerBorderStyle
TcxCustomRadioGroupViewData::GetContainerBorderStyle(int AHotTrackState) const {
  if (IsInplace()) return cbsNone;
  static const TcxContainerBorderStyle Idle[] = {cbsNone, cbsSingle, cbsThick,
                                                 cbsFlat, cbs3D,     cbsSingle};
  static const TcxContainerBorderStyle Hot[] = {cbsFlat, cbsThick, cbsThick,
                                                cbsFlat, cbs3D,    cbsSingle};
  // The clamp protects both six-entry tables below from an out-of-range style. Hot tracking state
  // 2 picks the stronger border: none becomes flat and single becomes thick.
  const int bs = std::clamp(int(GetStyle()->BorderStyle()), 0, 5);
  return AHotTrackState == 2 ? Hot[bs] : Idle[bs];
}

void TcxCustomRadioGroupViewData::GetBorderExtent(TRect& Margins) {
  TcxCustomEditViewData::GetBorderExtent(Margins);
  // The frame starts half a text line down so that it meets the middle of the caption: a font
  // height of 13 gives 13 / 2 + 1 = 7.
  if (!IsInplace()) Margins.Top = FontHeight() / 2 + 1;
}

void TcxCustomRadioGroupViewData::GetClientExtent(TcxCustomEditViewInfo* AViewInfo,
                                                  TRect& Margins) {
  TcxCustomEditViewData::GetBorderExtent(Margins);
  (void)AViewInfo;
  // The items have to clear the whole caption line, not half of it as the frame does: a font
  // height of 13 gives a top margin of 16.
  if (!IsInplace()) Margins.Top = FontHeight() + 3;
}

// Answers two different questions. Without a width limit it returns the natural size with each
// caption on one line; with a limit it keeps that width and returns the height the captions need
// in it.
void TcxCustomRadioGroupViewData::GetEditConstantPartSize(TcxCanvas* ACanvas,
                                                          const TcxEditSizeLimits& ALimits,
                                                          TSize& Size, TSize& MinContentSize,
                                                          TcxCustomEditViewInfo*) {
  MinContentSize = TSize{0, 0};
  TcxCustomRadioGroupProperties* p = Props();
  ACanvas->SetFont(GetStyle()->Font());
  const int lineHeight =
      ACanvas->TextHeight("Zg") + GetTextEditContentSizeCorrection(IsInplace(), false).cy;
  const bool native = IsNativeThemePaintingUsed(NativeStyle, totButton);
  const int glyphWidth = RadioButtonGeometry().Width;
  const int inplace = IsInplace() ? 1 : 0;
  const int count = p->Items()->Count();
  const int columns = p->GetColumnCount(), rows = p->GetRowCount();
  if (count == 0) {
    // An empty group is still one line tall, so a row that holds it does not collapse.
    Size = TSize{0, lineHeight};
    return;
  }
  if (ALimits.Width < 0) {
    int widest = 0;
    for (int i = 0; i < count; ++i)
      widest = std::max(widest,
                        ACanvas->TextWidth(RemoveAccelPrefixes(p->Items()->Items(i)->Caption())));
    const int gap = native ? 1 : 3;
    // For 2 columns, a widest caption of 40, a glyph of 13 and the unthemed gap of 3, a standalone
    // group needs 2 * (3 + 40 + 13) + 6 = 118 pixels.
    Size.cx = columns * (gap + widest + glyphWidth) - 5 * inplace + 6;
    Size.cy = lineHeight * rows;
    return;
  }
  TRect m;
  GetClientExtent(nullptr, m);
  // Takes the margins and the glyph with its gap off each column's share. At least one pixel
  // remains, so a very narrow limit never hands a zero or negative width to the text measuring.
  const int captionWidth = std::max(1, (ALimits.Width + inplace - m.Left - m.Right - 6) / columns -
                                           glyphWidth - (native ? 5 : 7));
  // Must be set before GetCaptionTextFlags is called below, or wrapped captions would be measured
  // as single lines. It stays set on this view data, and CalculateDisplayValue then marks the view
  // info for multi-line cells.
  MultiLineMeasuring = true;
  int tallest = 0;
  for (int c = 0; c < columns; ++c) {
    int h = 0;
    // The last column can be short: with 7 items in 3 rows, column 2 covers item 6 alone. The
    // group is as tall as its tallest column, not the sum of them.
    for (int i = c * rows; i < std::min(count, (c + 1) * rows); ++i) {
      const TCaption& caption = p->Items()->Items(i)->Caption();
      if (p->WordWrap() && !caption.empty()) {
        TRect r(0, 0, captionWidth, 0);
        // The rectangle starts with no height, so vertical centring has nothing to refer to; the
        // text is measured from the top instead.
        const int flags = (GetCaptionTextFlags() & ~cxAlignVCenter) | cxAlignTop;
        ACanvas->CalculateTextRect(caption, r, flags);
        h += r.Height() + GetTextEditContentSizeCorrection(IsInplace(), false).cy;
      } else h += lineHeight;
    }
    tallest = std::max(tallest, h);
  }
  Size = TSize{ALimits.Width, tallest};
}

// ---------------------------------------------------------------------------------------------
// The group's buttons

TcxCustomRadioGroupButton::TcxCustomRadioGroupButton(TcxCustomRadioGroup* AGroup)
    : TcxRadioButton(AGroup), FGroup(AGroup) {
  // The button enters itself into the list, and its place there is its item index. UpdateButtons
  // therefore only has to create it.
  FGroup->FButtons.push_back(this);
  SetEnabled(FGroup->Enabled());
  SetVisible(FGroup->Visible());
  SetParentShowHint(false);
  SetOnClick(MakeEvent<&TcxCustomRadioGroup::ButtonClick>(FGroup));
  SetParent(FGroup);
  LookAndFeel()->SetMasterLookAndFeel(FGroup->Style()->LookAndFeel());
  SetParentColor(true);
}

// Taking itself off the list keeps the group from holding a dead pointer. The loops that delete
// FButtons.back() also depend on it, as they would not end if the list did not shrink.
TcxCustomRadioGroupButton::~TcxCustomRadioGroupButton() {
  auto& list = FGroup->FButtons;
  list.erase(std::remove(list.begin(), list.end(), this), list.end());
}

int TcxCustomRadioGroupButton::ButtonIndex() const {
  const auto& list = FGroup->FButtons;
  // The position is searched on each call, so it stays right after other buttons are deleted. A
  // button that is not in the list would get the list's size.
  return int(std::find(list.begin(), list.end(), this) - list.begin());
}

bool TcxCustomRadioGroupButton::IsInplace() const { return FGroup->IsInplace(); }

bool TcxCustomRadioGroupButton::CanFocus() const { return FGroup->CanFocusInForm(); }

void TcxCustomRadioGroupButton::Click() {
  // The check itself; the group's Click follows from the value it changed.
  TcxRadioButton::Click();
}

void TcxCustomRadioGroupButton::Toggle() {
  // The check may change only if the group can be modified and agrees to start editing; otherwise
  // the button keeps its state.
  if (FGroup->CanModify() && FGroup->DoEditing()) TcxRadioButton::Toggle();
}

void TcxCustomRadioGroupButton::DoEnter() {
  // The plain radio button's entry (OnEnter) without its own check: the group checks the
  // button through its ItemIndex, which the editing check may refuse.
  TRadioButton::DoEnter();
  // Change events are held back until this method returns, by whichever path, so selecting and
  // posting below run under one lock.
  FGroup->LockChangeEvents(true);
  TScopeExit unlock([this] { FGroup->LockChangeEvents(false); });
  FGroup->ShortRefreshContainer(false);
  // While UpdateButtons sets the checks, a button that receives focus must not turn that into a
  // choice of its own.
  if (FGroup->FUpdatingButtons) return;
  if (Focused() && !FGroup->DoEditing()) return;
  {
    TRestoreOnExit<bool> entry(FGroup->FInButtonEntry);
    // Tells ApplyItemIndex that the call comes from a button gaining focus. Entering the already
    // selected item then leaves the modified-after-enter mark alone instead of clearing it.
    FGroup->FInButtonEntry = true;
    FGroup->SetItemIndex(ButtonIndex());
  }
  // With ImmediatePost the choice is written at once, but only if the button still has the focus
  // after the selection and the value passes validation.
  if (Focused() && FGroup->Properties()->ImmediatePost() && FGroup->CanPostEditValue() &&
      FGroup->ValidateEdit(true))
    FGroup->PostEditValue();
}

void TcxCustomRadioGroupButton::DoExit() {
  TcxRadioButton::DoExit();
  FGroup->ShortRefreshContainer(false);
  if (FGroup->IsInplace())
    if (TcxCustomRadioGroupData* d = FGroup->RadioData()) d->ButtonIndex = ButtonIndex();
}

void TcxCustomRadioGroupButton::KeyDown(Word& Key, TShiftState Shift) {
  // The group sees the key first and can consume it by setting it to 0. Space and Backspace are
  // dropped when the group cannot be modified, so they never reach the button's own handling;
  // KeyPress and KeyUp follow the same rule.
  FGroup->KeyDown(Key, Shift);
  if ((Key == VK_BACK || Key == VK_SPACE) && !FGroup->CanModify()) Key = 0;
  if (Key != 0) TcxRadioButton::KeyDown(Key, Shift);
}

void TcxCustomRadioGroupButton::KeyPress(char& Key) {
  FGroup->KeyPress(Key);
  if ((Key == '\b' || Key == ' ') && !FGroup->CanModify()) Key = 0;
  if (Key != 0) TcxRadioButton::KeyPress(Key);
}

void TcxCustomRadioGroupButton::KeyUp(Word& Key, TShiftState Shift) {
  FGroup->KeyUp(Key, Shift);
  if ((Key == VK_BACK || Key == VK_SPACE) && !FGroup->CanModify()) Key = 0;
  if (Key != 0) TcxRadioButton::KeyUp(Key, Shift);
}

void TcxCustomRadioGroupButton::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TcxRadioButton::MouseDown(Button, Shift, X, Y);
  TRestoreOnExit<bool> forwarding(FGroup->FForwardingMouseDown);
  // While this flag is set CanFocusOnClick answers false, so the group's own mouse handling does
  // not pull the focus away from the button just clicked.
  FGroup->FForwardingMouseDown = true;
  // The group expects its own client coordinates: a click at 5 in a button whose Left is 90 is
  // passed on as 95.
  FGroup->MouseDown(Button, Shift, X + Left(), Y + Top());
}

void TcxCustomRadioGroupButton::MouseMove(TShiftState Shift, int X, int Y) {
  TcxRadioButton::MouseMove(Shift, X, Y);
  FGroup->MouseMove(Shift, X + Left(), Y + Top());
}

void TcxCustomRadioGroupButton::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TcxRadioButton::MouseUp(Button, Shift, X, Y);
  FGroup->MouseUp(Button, Shift, X + Left(), Y + Top());
}

void TcxCustomRadioGroupButton::Dispatch(TMessage& Message) {
  if (Message.Msg == WM_GETDLGCODE) {
    TcxRadioButton::Dispatch(Message);
    // In a cell the arrow keys must arrive as key messages for DoEditKeyDown; without this code a
    // dialog would use them to move between controls. The flag is added to the button's own
    // answer, not put in its place.
    if (FGroup->IsInplace()) Message.Result |= DLGC_WANTARROWS;
    return;
  }
  if (Message.Msg == WM_MOUSEWHEEL) {
    // The button does not scroll: the wheel goes to the group.
    FGroup->Perform(Message.Msg, Message.WParam, Message.LParam);
    return;
  }
  TcxRadioButton::Dispatch(Message);
}

// ---------------------------------------------------------------------------------------------
// The control

TcxCustomRadioGroup::TcxCustomRadioGroup(TComponent* AOwner)
    : TcxCustomEdit(AOwner, TcxCustomEditPropertiesClass::Of<TcxRadioGroupProperties>(),
                    TcxEditDataBindingClass::Of<TcxEditDataBinding>()) {
  // The caption is the group's own (from its Name until set, stored as "Caption" when set): the
  // control's published text is never stored besides it.
  SetControlStyle(ControlStyle() - csSetCaption + csParentBackground);
  SetParentColor(true);
  SetTabStop(false);
  SetBounds(Left(), Top(), 185, 105);
  UpdateButtons();
}

TcxCustomRadioGroup::~TcxCustomRadioGroup() {
  // The buttons go first, while the group they call back is whole.
  while (!FButtons.empty()) delete FButtons.back();
}

TcxCustomRadioGroupProperties* TcxCustomRadioGroup::Properties() const {
  return static_cast<TcxCustomRadioGroupProperties*>(ActiveProperties());
}

TcxCustomRadioGroupViewInfo* TcxCustomRadioGroup::RadioGroupViewInfo() const {
  return static_cast<TcxCustomRadioGroupViewInfo*>(ViewInfo());
}

// Null when there is no edit data or it is of another class, so callers test the result before
// using it.
TcxCustomRadioGroupData* TcxCustomRadioGroup::RadioData() const {
  return dynamic_cast<TcxCustomRadioGroupData*>(EditData());
}

TcxCustomEditDataClass TcxCustomRadioGroup::GetEditDataClass() const {
  return TcxCustomEditDataClass::Of<TcxCustomRadioGroupData>();
}

void TcxCustomRadioGroup::ClearEditData() {
  // Cleared edit data points at the first button, which is where the next activation puts the
  // focus.
  if (TcxCustomRadioGroupData* d = RadioData()) d->ButtonIndex = 0;
}

// The keyboard focus normally sits on a child button, so the group counts as focused when any of
// them is.
bool TcxCustomRadioGroup::IsFocused() const {
  if (TcxCustomEdit::IsFocused()) return true;
  return std::any_of(FButtons.begin(), FButtons.end(),
                     [](TcxCustomRadioGroupButton* B) { return B->Focused(); });
}

bool TcxCustomRadioGroup::IsInternalControl(TControl* AControl) const {
  return std::find(FButtons.begin(), FButtons.end(), AControl) != FButtons.end() ||
         TcxCustomEdit::IsInternalControl(AControl);
}

void TcxCustomRadioGroup::CheckButton(int Index, bool AChecked) {
  // Ignoring an index out of range lets callers pass -1 for "no item" without testing first.
  if (Index < 0 || Index >= ButtonCount()) return;
  // A check by the group is no click of the button.
  FButtons[size_t(Index)]->Perform(BM_SETCHECK, AChecked ? BST_CHECKED : BST_UNCHECKED, 0);
}

void TcxCustomRadioGroup::SetItemIndex(int Value) {
  if (ComponentState().Contains(csReading)) {
    // During form loading the items may not have been read and the buttons do not exist yet, so
    // clamping now would lose the index. Loaded applies it later.
    FStreamedItemIndex = Value;
    return;
  }
  ApplyItemIndex(Value, true);
}

// Moves the choice to another item, with the edit value following. For three buttons 7 is cut to 2
// and -5 to -1. AUserChange tells whether the change needs the group's consent to edit.
void TcxCustomRadioGroup::ApplyItemIndex(int Value, bool AUserChange) {
  Value = std::clamp(Value, -1, ButtonCount() - 1);
  if (Value == FItemIndex) {
    if (!FInButtonEntry) SetModifiedAfterEnter(false);
    return;
  }
  const bool wasUserChange = IsUserChange();
  SetUserChange(AUserChange);
  TScopeExit restore([&] { SetUserChange(wasUserChange); });
  // A refused edit leaves the index, the value and the checked button as they were.
  if (AUserChange && !DoEditing()) {
    // A click may already have moved the visible check, so it is taken off the refused button and
    // given back to the current one.
    CheckButton(Value, false);
    CheckButton(FItemIndex, true);
    return;
  }
  CheckButton(FItemIndex, false);
  // FItemIndex must still hold the old index here: InternalSetEditValue compares against it to
  // decide whether Click and DoChange are due, and assigning it first would make the change look
  // like none.
  SetEditValue(Properties()->EditValueOfIndex(Value));
  FItemIndex = Value;
  RadioGroupViewInfo()->ItemIndex = Value;
  CheckButton(FItemIndex, true);
}

void TcxCustomRadioGroup::InternalSetEditValue(const Variant& Value, bool AValidateEditValue) {
  TcxCustomEdit::InternalSetEditValue(Value, AValidateEditValue);
  Variant display;
  Properties()->PrepareDisplayValue(Value, display, IsEditing());
  // The index comes from the items, but it is used on the buttons, and there can be fewer of those
  // until UpdateButtons has run. With no buttons the result is -1.
  const int index = std::clamp(int(display), -1, ButtonCount() - 1);
  if (index != FItemIndex) {
    const int old = FItemIndex;
    FItemIndex = index;
    CheckButton(old, false);
    CheckButton(index, true);
    RadioGroupViewInfo()->ItemIndex = index;
    // Click is raised only when an item ends up selected, DoChange for any move of the index.
    // Going from one unmatched value to another keeps -1 and raises neither.
    if (index != -1) Click();
    DoChange();
  }
  ShortRefreshContainer(false);
}

void TcxCustomRadioGroup::SetCaption(const TCaption& Value) {
  // Set before the comparison on purpose of effect: assigning the text it already shows still
  // makes the caption explicit, so it is stored and no longer follows Name.
  FCaptionSet = true;
  if (FCaption == Value) return;
  FCaption = Value;
  // The control's text follows, without coming back here.
  TcxCustomEdit::SetTextBuf(Value);
  ApplyPropertiesChange(nullptr);
}

void TcxCustomRadioGroup::SetTextBuf(const AnsiString& Value) {
  TcxCustomEdit::SetTextBuf(Value);
  // Text set through the general control interface becomes the group's caption and counts as set
  // explicitly.
  SetCaption(Value);
}

void TcxCustomRadioGroup::DefineProperties(TFiler* Filer) {
  TcxCustomEdit::DefineProperties(Filer);
  // The last argument makes the writer store the caption only once it has been set. Reading goes
  // through SetCaption, so a loaded caption is marked as set as well.
  Filer->DefineProperty(
      "Caption", [this](TReader* Reader) { SetCaption(Reader->ReadString()); },
      [this](TWriter* Writer) { Writer->WriteString(FCaption); }, FCaptionSet);
}

void TcxCustomRadioGroup::SetName(const AnsiString& NewName) {
  TcxCustomEdit::SetName(NewName);
  // Until a caption is set it mirrors the component's name. The field is written directly, because
  // SetCaption would mark it as set and end the mirroring at the first rename.
  if (!FCaptionSet) {
    FCaption = NewName;
    TcxCustomEdit::SetTextBuf(NewName);
    ApplyPropertiesChange(nullptr);
  }
}

// Brings the child buttons in line with the items: count first, then captions and look, then the
// check marks. Surplus buttons are removed from the end, so the remaining ones keep their index.
void TcxCustomRadioGroup::UpdateButtons() {
  const int count = Properties()->Items()->Count();
  while (ButtonCount() < count) {
    auto* b = new TcxCustomRadioGroupButton(this);
    (void)b;
  }
  while (ButtonCount() > count) delete FButtons.back();
  // The layout is refreshed before the style of its first button is read below, since that style
  // decides the look and feel of the real buttons.
  ShortRefreshContainer(false);
  TcxCustomRadioGroupViewInfo* vi = RadioGroupViewInfo();
  TcxLookAndFeelKind kind = lfStandard;
  if (vi && vi->ButtonCount() > 0) {
    switch (vi->Button(0)->Style) {
    case btsFlat: kind = lfFlat; break;
    case btsUltraFlat: kind = lfUltraFlat; break;
    default: break;
    }
  }
  for (int i = 0; i < ButtonCount(); ++i) {
    TcxCustomRadioGroupButton* b = FButtons[size_t(i)];
    b->SetCaption(Properties()->Items()->Items(i)->Caption());
    b->LookAndFeel()->SetKind(kind);
    b->SetWordWrap(Properties()->WordWrap());
  }
  TRestoreOnExit<bool> updating(FUpdatingButtons);
  // Makes DoEnter return early while the check marks are set, so that a focus change during this
  // loop does not select an item.
  FUpdatingButtons = true;
  // Shrinking the list can leave the index past the end: with index 4 and three buttons left it
  // becomes 2.
  FItemIndex = std::clamp(FItemIndex, -1, ButtonCount() - 1);
  for (int i = 0; i < ButtonCount(); ++i) CheckButton(i, i == FItemIndex);
}

void TcxCustomRadioGroup::ArrangeButtons() {
  TcxCustomRadioGroupViewInfo* vi = RadioGroupViewInfo();
  if (!vi) return;
  // Both counts are tested because the view info may have been computed for a different number of
  // items than there are buttons at this moment.
  for (int i = 0; i < ButtonCount() && i < vi->ButtonCount(); ++i) {
    TcxCustomRadioGroupButton* b = FButtons[size_t(i)];
    TcxRadioGroupButtonViewInfo* bvi = vi->RadioButton(i);
    b->SetBiDiMode(BiDiMode());
    b->SetParentBackground(ParentBackground());
    // The grid position is copied to the button because DoEditKeyDown works out the neighbouring
    // items from it.
    b->Column = bvi->Column;
    b->Row = bvi->Row;
    b->SetBoundsRect(bvi->Bounds);
    b->SetColor(vi->FillColor);
    b->SetCursor(Cursor());
    b->SetVisible(true);
  }
}

bool TcxCustomRadioGroup::RefreshContainer(const TPoint& P, int Button, TShiftState Shift,
                                           bool AIsMouseEvent) {
  const bool result = TcxCustomEdit::RefreshContainer(P, Button, Shift, AIsMouseEvent);
  // The base call recomputes the view info; the child windows must follow it, or they would stay
  // at their old places.
  ArrangeButtons();
  return result;
}

void TcxCustomRadioGroup::ApplyPropertiesChange(TObject* Sender) {
  TcxCustomEdit::ApplyPropertiesChange(Sender);
  // While the form is being read the items arrive one by one; the rebuild waits for Loaded.
  if (!ComponentState().Contains(csReading)) UpdateButtons();
}

void TcxCustomRadioGroup::CreateWnd() {
  TcxCustomEdit::CreateWnd();
  UpdateButtons();
}

void TcxCustomRadioGroup::Loaded() {
  TcxCustomEdit::Loaded();
  UpdateButtons();
  // The stored index is the group's state, not a user's choice: a read-only group takes it too.
  if (FStreamedItemIndex != -1) ApplyItemIndex(FStreamedItemIndex, false);
}

void TcxCustomRadioGroup::EnabledChanged() {
  TcxCustomEdit::EnabledChanged();
  for (TcxCustomRadioGroupButton* b : FButtons) b->SetEnabled(Enabled());
}

bool TcxCustomRadioGroup::CanFocusOnClick() const {
  return !FForwardingMouseDown && TcxCustomEdit::CanFocusOnClick();
}

void TcxCustomRadioGroup::Activate(TcxCustomEditData*& AEditData) {
  TcxCustomEdit::Activate(AEditData);
  if (TcxCustomRadioGroupData* d = RadioData())
    if (d->ButtonIndex >= 0 && d->ButtonIndex < ButtonCount() &&
        FButtons[size_t(d->ButtonIndex)]->CanFocus())
      FButtons[size_t(d->ButtonIndex)]->SetFocus();
}

void TcxCustomRadioGroup::ActivateByMouse(TShiftState AShift, int X, int Y,
                                          TcxCustomEditData*& AEditData) {
  Activate(AEditData);
  TPoint p(X, Y);
  // The point arrives in the parent's coordinates and is carried over screen coordinates into the
  // group's own, in which the button bounds are kept.
  if (Parent()) p = ScreenToClient(Parent()->ClientToScreen(p));
  TcxCustomRadioGroupViewInfo* vi = RadioGroupViewInfo();
  for (int i = 0; vi && i < vi->ButtonCount() && i < ButtonCount(); ++i) {
    const TRect& r = vi->Button(i)->Bounds;
    if (!PtInRect(r, p)) continue;
    TcxCustomRadioGroupButton* b = FButtons[size_t(i)];
    // The click is replayed at the middle of the button rather than at the original point. For a
    // button of 80 by 20 the parameter holds 10 in the high word and 40 in the low word.
    const int cx = b->Width() / 2, cy = b->Height() / 2;
    b->Perform(AShift.Contains(ssLeft) ? WM_LBUTTONDOWN : WM_LBUTTONUP, ShiftStateToKeys(AShift),
               LPARAM((cy & 0xFFFF) << 16 | (cx & 0xFFFF)));
    return;
  }
}

void TcxCustomRadioGroup::DoEditKeyDown(Word& Key, TShiftState Shift) {
  auto focused = std::find_if(FButtons.begin(), FButtons.end(),
                              [](TcxCustomRadioGroupButton* B) { return B->Focused(); });
  // Arrow navigation starts from the focused button; when none has the focus the key is left
  // alone.
  if (focused == FButtons.end()) return;
  TcxCustomRadioGroupButton* b = *focused;
  const int count = ButtonCount();
  const int rows = Properties()->GetRowCount();
  const int a = b->ButtonIndex(), col = b->Column, r = b->Row;
  const int first = a - r;
  // Number of items in the current column, which is smaller in a short last one. With 7 items in 3
  // rows, item 6 has first = 6, and 6 + 2 > 6 gives 7 - 6 = 1.
  const int m = first + rows - 1 > count - 1 ? count - first : rows;
  auto focus = [&](int Index) {
    FButtons[size_t(Index)]->SetFocus();
    Key = 0;
  };
  // Wrapping posts a message instead of moving the focus at once, so the move happens after this
  // key has been handled. Key is not cleared here, unlike in a direct move. In place the target is
  // also noted for the next activation.
  auto wrapTo = [&](int Index) {
    if (HandleAllocated()) PostMessage(Handle(), CM_FOCUSRADIOBUTTON, WPARAM(Index), 0);
    if (IsInplace())
      if (TcxCustomRadioGroupData* d = RadioData()) d->ButtonIndex = Index;
  };
  switch (Key) {
  case VK_LEFT:
    if (col > 0) focus(a - rows);
    break;
  case VK_RIGHT:
    // The column to the right may have no item in this row: from item 4 of 7 with 3 rows the
    // target would be 7, so the focus stays.
    if (col < Properties()->GetColumnCount() - 1 && a + rows < count) focus(a + rows);
    break;
  case VK_UP:
    if (r > 0) focus(a - 1);
    else wrapTo(first + m - 1);
    break;
  case VK_DOWN:
    if (r < m - 1) focus(a + 1);
    else wrapTo(first);
    break;
  default: break;
  }
  TcxCustomEdit::DoEditKeyDown(Key, Shift);
}

void TcxCustomRadioGroup::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
  // Paint fills the background itself, so erasing first would only add flicker.
  case WM_ERASEBKGND: Message.Result = 1; return;
  case CM_FOCUSRADIOBUTTON: {
    const int i = int(Message.WParam);
    // The message was posted earlier, and the button it names may be gone or unable to take the
    // focus by now.
    if (i >= 0 && i < ButtonCount() && FButtons[size_t(i)]->CanFocus())
      FButtons[size_t(i)]->SetFocus();
    return;
  }
  case CM_DIALOGCHAR:
    // The accelerator in the group's caption moves the focus to the first button, since the group
    // itself is no tab stop.
    if (!FButtons.empty() && IsAccel(Word(Message.WParam), FCaption) && CanFocusInForm()) {
      FButtons.front()->SetFocus();
      Message.Result = 1;
      return;
    }
    break;
  default: break;
  }
  TcxCustomEdit::Dispatch(Message);
}

void TcxCustomRadioGroup::Paint() {
  // In place the buttons paint themselves over the background; standalone the view info
  // draws the frame and the caption (its own button drawing lies under the child buttons).
  TcxCustomRadioGroupViewInfo* vi = RadioGroupViewInfo();
  if (IsInplace()) {
    Canvas()->SetBrushColor(vi->FillColor);
    Canvas()->FillRect(ClientRect());
    return;
  }
  vi->Paint(Canvas());
}
