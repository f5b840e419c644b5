// The image combo box.

#include "grid/editors-advanced/cxImageComboBox.h"

#include <algorithm>

#include "grid/data/cxVariants.h"
#include "grid/editors/cxEditPublished.h"
#include "grid/editors/cxEditUtils.h"
#include "grid/foundation/cxContainer.h"
#include "grid/foundation/cxControls.h"
#include "grid/foundation/cxGraphics.h"
#include "platform/gdi/ImgList.h"
#include "platform/rtl/ScopeExit.h"
#include "platform/rtl/SysUtils.h"
#include "platform/rtl/Variants.h"
#include "platform/user/WinUser.h"

// Implements a combo box whose items pair a value with a description and an image index. The
// properties object owns the items and refers to image lists it does not own; a lookup by value,
// backed by a cached index, turns an edit value into an item. View data uses that item to lay out
// and fill the view info, which paints the picture beside the text. Lookup data exposes the same
// items by position to the drop-down list, which measures and draws its own rows, and the editor
// converts the selected position back into a value. Item changes must reach the properties so that
// the index and the display follow.
BEGIN_PUBLISHED(TcxImageComboBoxItem, TCollectionItem)
  PUBLISH_PROPERTY_DEFAULT(Description, "")
  PUBLISH_PROPERTY_DEFAULT(ImageIndex, -1)
  PUBLISH_PROPERTY_STORED(Value, IsValueStored)
END_PUBLISHED(TcxImageComboBoxItem, TCollectionItem)
IMPLEMENT_CLASS(TcxImageComboBoxItems, TOwnedCollection)
IMPLEMENT_CLASS_FACTORY(TcxCustomImageComboBoxProperties, TcxCustomComboBoxProperties)
BEGIN_PUBLISHED(TcxImageComboBoxProperties, TcxCustomImageComboBoxProperties)
  PUBLISH_EDIT_ALIGNMENT
  PUBLISH_DROPDOWN_BUTTONGLYPH
  PUBLISH_PROPERTY_DEFAULT(DefaultDescription, "")
  PUBLISH_PROPERTY_DEFAULT(DefaultImageIndex, -1)
  PUBLISH_PROPERTY_DEFAULT(DropDownRows, 8)
  PUBLISH_PROPERTY_DEFAULT(ImageAlign, iaLeft)
  PUBLISH_PROPERTY(Images)
  PUBLISH_DROPDOWN_IMMEDIATEDROPDOWN(true)
  PUBLISH_EDIT_IMMEDIATEPOST
  PUBLISH_TEXT_IMMEDIATEUPDATETEXT
  PUBLISH_PROPERTY(Items)
  PUBLISH_PROPERTY(LargeImages)
  PUBLISH_PROPERTY_DEFAULT(MultiLineText, false)
  PUBLISH_EDIT_READONLY
  PUBLISH_COMBO_REVERTABLE
  PUBLISH_PROPERTY_DEFAULT(ShowDescriptions, true)
  PUBLISH_EDIT_ONBUTTONCLICK
  PUBLISH_EDIT_ONCHANGE
  PUBLISH_DROPDOWN_EVENTS
  PUBLISH_EDIT_ONEDITVALUECHANGED
  PUBLISH_EDIT_ONVALIDATE
END_PUBLISHED(TcxImageComboBoxProperties, TcxCustomImageComboBoxProperties)
IMPLEMENT_CLASS_FACTORY(TcxImageComboBoxViewInfo, TcxCustomDropDownEditViewInfo)
IMPLEMENT_CLASS_FACTORY(TcxImageComboBoxViewData, TcxCustomComboBoxViewData)
IMPLEMENT_CLASS_FACTORY(TcxImageComboBoxLookupData, TcxComboBoxLookupData)
IMPLEMENT_CLASS_FACTORY(TcxImageComboBoxListBox, TcxComboBoxListBox)
IMPLEMENT_CLASS_FACTORY(TcxCustomImageComboBox, TcxCustomComboBox)
BEGIN_PUBLISHED(TcxImageComboBox, TcxCustomImageComboBox)
  PUBLISH_PROPERTY_DEFAULT(BeepOnEnter, true)
  PUBLISH_EDIT_EDITVALUE
END_PUBLISHED(TcxImageComboBox, TcxCustomImageComboBox)

// The image combo box: its properties class in the editors' registry, its control class with the
// form reader.
void RegisterImageComboBox() {
  GetRegisteredEditProperties()->Register(
      &TcxImageComboBoxProperties::ClassInfoData,
      "ImageComboBox|Represents an editor displaying the list of images and text strings within "
      "the dropdown window");
  RegisterClass(TcxImageComboBox::StaticClass());
}

namespace {

// An item value that cannot be compared with the looked-up one (a text that is no number
// against a number) is simply not that value: the comparison answers "not equal" and never
// raises, which a lookup made while painting a cell relies on.
bool SameValue(const Variant& AItemValue, const Variant& AValue) {
  return VariantsEqual(AItemValue, AValue);
}
} // namespace

// ---------------------------------------------------------------------------------------------
// Items

TcxImageComboBoxItem::TcxImageComboBoxItem(TCollection* Collection)
    : TCollectionItem(Collection), FValue(std::make_unique<Variant>(Null())) {}

// Both the collection being left and the one being joined are told that their values changed,
// since a move alters what a lookup may find in either. A null Value, meaning removal, fails the
// cast and is skipped.
void TcxImageComboBoxItem::SetCollection(TCollection* Value) {
  const bool added = !Collection() && Value;
  for (TCollection* c : {Collection(), Value})
    if (auto* items = dynamic_cast<TcxImageComboBoxItems*>(c))
      items->Properties()->ItemValuesChanged();
  TCollectionItem::SetCollection(Value);
  // A move from one collection to another is not an addition, so the image index the item already
  // carries survives it.
  if (!added) return;
  // Items are made outside the collection and then added: the image follows the position.
  auto* items = dynamic_cast<TcxImageComboBoxItems*>(Value);
  TCustomImageList* images = items ? items->Properties()->Images() : nullptr;
  // The item is already counted here, so its position is Count - 1: the third item added takes
  // image 2, provided the list holds at least three images. With fewer images the index is left
  // alone. The field is written directly, without the change notice that SetImageIndex sends.
  if (images && images->Count() >= Value->Count()) FImageIndex = Value->Count() - 1;
}

// The notice is given here because, once the base destructor runs, virtual calls no longer reach
// this class's SetCollection.
TcxImageComboBoxItem::~TcxImageComboBoxItem() {
  if (auto* items = dynamic_cast<TcxImageComboBoxItems*>(Collection()))
    items->Properties()->ItemValuesChanged();
}

// Copying goes through the setters, so properties that are equal already cause no notice. Other
// source types are left to the base class.
void TcxImageComboBoxItem::Assign(TPersistent* Source) {
  if (auto* src = dynamic_cast<TcxImageComboBoxItem*>(Source)) {
    SetDescription(src->Description());
    SetImageIndex(src->ImageIndex());
    SetValue(src->Value());
    return;
  }
  TCollectionItem::Assign(Source);
}

void TcxImageComboBoxItem::SetDescription(const TCaption& Value) {
  if (FDescription == Value) return;
  FDescription = Value;
  Changed(true);
}

void TcxImageComboBoxItem::SetImageIndex(int Value) {
  if (FImageIndex == Value) return;
  FImageIndex = Value;
  Changed(true);
}

void TcxImageComboBoxItem::SetValue(const Variant& Value) {
  // The test here is a separate, exact comparison, not the VariantsEqual used by lookups.
  if (VarEqualsExact(*FValue, Value)) return;
  *FValue = Value;
  // The values are reported before Changed, because Changed may be held back while the collection
  // is in an update block, and a lookup made inside that block must already see the new value.
  if (auto* items = dynamic_cast<TcxImageComboBoxItems*>(Collection()))
    items->Properties()->ItemValuesChanged();
  Changed(true);
}

// Null is what the constructor sets, so a null value need not be written to the form.
bool TcxImageComboBoxItem::IsValueStored() const { return !FValue->IsNull(); }

TcxImageComboBoxItems::TcxImageComboBoxItems(TcxCustomImageComboBoxProperties* AOwner)
    : TOwnedCollection(AOwner, TcxImageComboBoxItem::StaticClass()), FProperties(AOwner) {}

// The value notice comes first, so that whatever Changed triggers looks items up by their current
// values. The final Changed passes the edit on to the users of the properties.
void TcxImageComboBoxItems::Update(TCollectionItem* Item) {
  FProperties->ItemValuesChanged();
  TOwnedCollection::Update(Item);
  FProperties->Changed();
}

// ---------------------------------------------------------------------------------------------
// Properties

TcxCustomImageComboBoxProperties::TcxCustomImageComboBoxProperties(TPersistent* AOwner)
    : TcxCustomComboBoxProperties(AOwner), FImagesLink(std::make_unique<TChangeLink>()),
      FLargeImagesLink(std::make_unique<TChangeLink>()),
      FItems(std::make_unique<TcxImageComboBoxItems>(this)) {
  SetDropDownListStyle(lsFixedList);
  SetFixedListIncrementalSearch(true);
  // One handler serves both links, so a change inside either image list is treated alike.
  const TNotifyEvent changed = MakeEvent<&TcxCustomImageComboBoxProperties::ImageListChanged>(this);
  FImagesLink->SetOnChange(changed);
  FLargeImagesLink->SetOnChange(changed);
}

TcxCustomImageComboBoxProperties::~TcxCustomImageComboBoxProperties() {
  for (TCustomImageList* list : {FImages, FLargeImages})
    if (list) FreeNotificator()->RemoveWatchedComponent(list);
  // The lists were given raw pointers to the links, and the links die with this object right after
  // this body. Without unregistering, a list that lives longer would call a destroyed link.
  if (FImages) FImages->UnRegisterChanges(FImagesLink.get());
  if (FLargeImages) FLargeImages->UnRegisterChanges(FLargeImagesLink.get());
}

void TcxCustomImageComboBoxProperties::Assign(TPersistent* Source) {
  auto* src = dynamic_cast<TcxCustomImageComboBoxProperties*>(Source);
  if (!src) return TcxCustomComboBoxProperties::Assign(Source);
  // The setters below can each report a change. The update block groups them, and the scope guard
  // closes it even if one of them throws.
  BeginUpdate();
  TScopeExit end([this] { EndUpdate(true); });
  TcxCustomComboBoxProperties::Assign(Source);
  SetDefaultDescription(src->FDefaultDescription);
  SetDefaultImageIndex(src->FDefaultImageIndex);
  SetImageAlign(src->FImageAlign);
  // Image lists are shared by pointer and stay owned elsewhere, while the items are copied into
  // this object's own collection.
  SetImages(src->FImages);
  SetItems(src->FItems.get());
  SetLargeImages(src->FLargeImages);
  SetMultiLineText(src->FMultiLineText);
  SetShowDescriptions(src->FShowDescriptions);
}

void TcxCustomImageComboBoxProperties::FreeNotification(TComponent* Sender) {
  TcxCustomComboBoxProperties::FreeNotification(Sender);
  if (!Sender) return;
  // The list is being destroyed: it has let go of its change links already.
  bool forgotten = false;
  // Both slots are tested without stopping at the first match, because one list may fill both.
  // Clearing the two still ends in a single Changed.
  for (TCustomImageList** field : {&FImages, &FLargeImages})
    if (Sender == *field) {
      *field = nullptr;
      forgotten = true;
    }
  if (forgotten) Changed();
}

TcxCustomEditClass TcxCustomImageComboBoxProperties::GetContainerClass() const {
  return TcxCustomEditClass::Of<TcxCustomImageComboBox>();
}

TcxCustomEditViewDataClass TcxCustomImageComboBoxProperties::GetViewDataClass() const {
  return TcxCustomEditViewDataClass::Of<TcxImageComboBoxViewData>();
}

TcxCustomEditViewInfoClass TcxCustomImageComboBoxProperties::GetViewInfoClass() const {
  return TcxCustomEditViewInfoClass::Of<TcxImageComboBoxViewInfo>();
}

TcxCustomTextEditLookupDataClass TcxCustomImageComboBoxProperties::GetLookupDataClass() const {
  return TcxCustomTextEditLookupDataClass::Of<TcxImageComboBoxLookupData>();
}

void TcxCustomImageComboBoxProperties::GetDisplayText(const Variant& AEditValue,
                                                      AnsiString& AText) {
  Variant v;
  PrepareDisplayValue(AEditValue, v, false);
  AText = v.AsString();
}

void TcxCustomImageComboBoxProperties::PrepareDisplayValue(const Variant& AEditValue,
                                                           Variant& DisplayValue, bool) {
  // The first item with an equal value supplies the text; without one, the default description
  // does. ShowDescriptions is not consulted here, unlike in GetShownItem, so the display text
  // exists even when the editor shows pictures alone.
  const TcxImageComboBoxItem* item = FindItemByValue(AEditValue);
  DisplayValue = Variant(item ? AnsiString(item->Description()) : FDefaultDescription);
}

int TcxCustomImageComboBoxProperties::GetSupportedOperations() {
  int result = esoFiltering | esoEditing | esoSorting | esoSortingByDisplayText;
  if (Buttons()->Count() > 0) result |= esoShowingCaption;
  // Incremental search goes by description, and FindItemByText finds nothing while descriptions
  // are hidden, so the operation is offered just when they are shown.
  if (FShowDescriptions) result |= esoIncSearch;
  return result;
}

int TcxCustomImageComboBoxProperties::GetValueSource(bool) {
  IcxEditDefaultValuesProvider* provider = GetIDefaultValuesProvider();
  // Without a provider the edit value itself is the source; text is used when the provider reports
  // a display format.
  return provider && provider->IsDisplayFormatDefined(false) ? evsText : evsValue;
}

bool TcxCustomImageComboBoxProperties::FindLookupText(const AnsiString& AText) {
  return FindItemByText(AText) != nullptr;
}

namespace {
// The number a value stands for in the index, when it is a number that compares as exactly that
// double: the integer and floating types (NaN and integers beyond 2^53 excluded).
bool IndexKeyOf(const Variant& AValue, double& AKey) {
  switch (VarType(AValue)) {
  case varSmallint:
  case varInteger:
  case varShortInt:
  case varByte:
  case varWord:
  case varLongWord:
  case varInt64: {
    const Int64 v = AValue.AsInt64();
    constexpr Int64 exact = Int64(1) << 53;
    // Beyond 2^53 a double cannot hold every integer: 9007199254740993 would round to
    // 9007199254740992, and two different values would share one key.
    if (v > exact || v < -exact) return false;
    AKey = double(v);
    return true;
  }
  case varSingle:
  case varDouble:
    AKey = AValue.AsDouble();
    // NaN is unequal even to itself, so it could never be found again as a key.
    if (AKey != AKey) return false;
    if (AKey == 0) AKey = 0; // -0 and 0 are one key
    return true;
  // Types outside the list above, such as strings, get no key; the callers then fall back to
  // comparing variants.
  default: return false;
  }
}
} // namespace

// Rebuilds the cache that FindItemByValue reads. It records the first position of each numeric
// value and of null, so that duplicates resolve to the earliest item, as a scan from the top
// would. Values 1, Null, 1, 2 give FirstOf {1: 0, 2: 3} and FirstNull 1.
void TcxCustomImageComboBoxProperties::BuildValueIndex() const {
  TValueIndex& x = FValueIndex;
  x.FirstOf.clear();
  x.FirstNull = -1;
  x.Usable = true;
  x.Count = FItems->Count();
  // Valid is set before the loop so that the early return below also counts as built. Otherwise a
  // list that cannot be indexed would be examined again on each lookup.
  x.Valid = true;
  for (int i = 0; i < x.Count; ++i) {
    const Variant& v = FItems->Items(i)->Value();
    double key;
    if (v.IsNull()) {
      if (x.FirstNull < 0) x.FirstNull = i;
    } else if (IndexKeyOf(v, key)) x.FirstOf.emplace(key, i); // the first stays
    else {
      // One value without a key rules out the whole index: it might compare equal to a number
      // under VariantsEqual, and a map miss would then be a wrong answer. Lookups scan the items
      // instead.
      x.Usable = false;
      x.FirstOf.clear();
      return;
    }
  }
}

// Returns the first item whose value equals AValue, or null. The result belongs to the collection
// and must not be kept past a change to it. Nulls and plain numbers are answered from the index
// when it is usable; other cases go through the scan.
TcxImageComboBoxItem*
TcxCustomImageComboBoxProperties::FindItemByValue(const Variant& AValue) const {
  // The count check is a second guard beside Valid: an index built for another number of items
  // could hold positions that no longer exist.
  if (!FValueIndex.Valid || FValueIndex.Count != FItems->Count()) BuildValueIndex();
  double key;
  if (FValueIndex.Usable) {
    if (AValue.IsNull())
      return FValueIndex.FirstNull < 0 ? nullptr : FItems->Items(FValueIndex.FirstNull);
    // A value without a key, such as a text looked up among numeric items, is not reported missing
    // here but falls through to the scan, where variant comparison decides.
    if (IndexKeyOf(AValue, key)) {
      auto it = FValueIndex.FirstOf.find(key);
      return it == FValueIndex.FirstOf.end() ? nullptr : FItems->Items(it->second);
    }
  }
  for (int i = 0; i < FItems->Count(); ++i) {
    TcxImageComboBoxItem* item = FItems->Items(i);
    if (SameValue(item->Value(), AValue)) return item;
  }
  return nullptr;
}

TcxImageComboBoxItem*
TcxCustomImageComboBoxProperties::FindItemByText(const AnsiString& AText) const {
  // With descriptions hidden there is no visible text to match, so a search by text finds nothing.
  if (!FShowDescriptions) return nullptr;
  for (int i = 0; i < FItems->Count(); ++i) {
    TcxImageComboBoxItem* item = FItems->Items(i);
    if (IsSameString(item->Description(), AText, false)) return item;
  }
  return nullptr;
}

void TcxCustomImageComboBoxProperties::GetShownItem(const TcxImageComboBoxItem* AItem,
                                                    int& AImageIndex, AnsiString& AText) const {
  // A null item stands for a value without a match and yields the defaults. Hiding descriptions
  // empties the text but leaves the image index untouched.
  AImageIndex = AItem ? AItem->ImageIndex() : FDefaultImageIndex;
  AText = !FShowDescriptions ? AnsiString() : AItem ? AItem->Description() : FDefaultDescription;
}

void TcxCustomImageComboBoxProperties::SetDefaultDescription(const AnsiString& Value) {
  if (SetIfChanged(FDefaultDescription, Value)) Changed();
}

void TcxCustomImageComboBoxProperties::SetDefaultImageIndex(int Value) {
  if (SetIfChanged(FDefaultImageIndex, Value)) Changed();
}

void TcxCustomImageComboBoxProperties::SetImageAlign(TcxImageAlign Value) {
  if (SetIfChanged(FImageAlign, Value)) Changed();
}

// AField is a reference to one of the two slots, and ALink must be the link of that same slot. The
// sharing test has to run before the slot is overwritten.
void TcxCustomImageComboBoxProperties::SetImageList(TCustomImageList*& AField, TChangeLink* ALink,
                                                    TCustomImageList* Value) {
  if (AField == Value) return;
  // The other slot may hold the same list: its watch stays.
  const bool shared = AField && (AField == FImages) + (AField == FLargeImages) > 1;
  if (AField) {
    AField->UnRegisterChanges(ALink);
    // If one list fills both slots and this one is being changed, its link is dropped but the
    // watch remains. Removing it would leave the other slot with a dangling pointer once the list
    // is destroyed.
    if (!shared) FreeNotificator()->RemoveWatchedComponent(AField);
  }
  AField = Value;
  if (Value) {
    Value->RegisterChanges(ALink);
    FreeNotificator()->AddWatchedComponent(Value);
  }
  Changed();
}

void TcxCustomImageComboBoxProperties::SetImages(TCustomImageList* Value) {
  SetImageList(FImages, FImagesLink.get(), Value);
}

void TcxCustomImageComboBoxProperties::SetLargeImages(TCustomImageList* Value) {
  SetImageList(FLargeImages, FLargeImagesLink.get(), Value);
}

void TcxCustomImageComboBoxProperties::SetItems(TcxImageComboBoxItems* Value) {
  // The contents are copied, so the caller keeps its collection and pointers to this one stay
  // valid.
  FItems->Assign(Value);
  Changed();
}

void TcxCustomImageComboBoxProperties::SetMultiLineText(bool Value) {
  if (SetIfChanged(FMultiLineText, Value)) Changed();
}

void TcxCustomImageComboBoxProperties::SetShowDescriptions(bool Value) {
  if (SetIfChanged(FShowDescriptions, Value)) Changed();
}

// ---------------------------------------------------------------------------------------------
// Layout and painting

void TcxImageComboBoxViewInfo::Offset(int DX, int DY) {
  TcxCustomDropDownEditViewInfo::Offset(DX, DY);
  // The picture's rectangle belongs to this class, so the base cannot move it; left behind, the
  // picture would part from its text.
  OffsetRect(ImageRect, DX, DY);
}

void TcxImageComboBoxViewInfo::InternalPaint(TcxCanvas* ACanvas) {
  if (!ACanvas->RectVisible(Bounds)) return;
  // An index outside the list (or no list) draws no picture; the text stays where it was laid.
  // A cell without a frame of its own clips to its bounds.
  TRect clip;
  IntersectRect(clip, ImageRect, IsRectEmpty(&BorderRect) ? Bounds : BorderRect);
  DrawClippedImageListGlyph(ACanvas, Images, ImageIndex, ImageRect, clip, Transparent, FillColor,
                            Enabled);
  TcxCustomDropDownEditViewInfo::InternalPaint(ACanvas);
}

namespace {
// What the view info shows for an item (the defaults without one).
void ShowItem(TcxCustomImageComboBoxProperties* P, const TcxImageComboBoxItem* AItem,
              TcxImageComboBoxViewInfo* AViewInfo) {
  P->GetShownItem(AItem, AViewInfo->ImageIndex, AViewInfo->Text);
}
} // namespace

// Lays out the picture and the text, then picks the item to show. The base call comes first
// because the client rectangle and the inner edit's rectangle it leaves are adjusted below.
void TcxImageComboBoxViewData::Calculate(TcxCanvas* ACanvas, const TRect& ABounds,
                                         bool AIsMouseEvent, TcxCustomEditViewInfo* AViewInfo,
                                         TShiftState AShift, int AButton, const TPoint& P) {
  TcxCustomComboBoxViewData::Calculate(ACanvas, ABounds, AIsMouseEvent, AViewInfo, AShift, AButton,
                                       P);
  auto* vi = static_cast<TcxImageComboBoxViewInfo*>(AViewInfo);
  auto* p = static_cast<TcxCustomImageComboBoxProperties*>(GetProperties());
  vi->ImageAlign = p->ImageAlign();
  vi->Images = p->Images();
  vi->ShowDescriptions = p->ShowDescriptions();
  const TRect client = vi->ClientRect;
  TRect text = client;
  vi->ImageRect = TRect{};
  if (TCustomImageList* images = vi->Images) {
    const int w = images->Width(), h = images->Height();
    TRect r;
    // With a client area 100 by 20 and 16 by 16 images, a left-aligned picture spans 2 to 18 and
    // the text starts at 20. Right-aligned, it spans 82 to 98 and the text ends at 80. Without
    // descriptions it is centred, starting at 42. The top is 2 in all three cases.
    if (!vi->ShowDescriptions) r.Left = client.Left + (client.Width() - w) / 2;
    else if (vi->ImageAlign == iaLeft) r.Left = client.Left + 2;
    else r.Left = client.Right - 2 - w;
    r.Top = client.Top + (client.Height() - h) / 2;
    r.Right = r.Left + w;
    r.Bottom = r.Top + h;
    vi->ImageRect = r;
    if (vi->ShowDescriptions) {
      if (vi->ImageAlign == iaLeft) text.Left = r.Right + 2;
      else text.Right = r.Left - 2;
    }
  }
  // A standalone editor's native edit sits beside the picture.
  if (!IsInplace() && Edit) {
    vi->ClientRect = text;
    if (vi->HasInnerEdit) {
      // The inner edit is only ever narrowed: max and min keep bounds the base had already drawn
      // tighter than the text area.
      vi->InnerEditRect.Left = std::max(vi->InnerEditRect.Left, text.Left);
      vi->InnerEditRect.Right = std::min(vi->InnerEditRect.Right, text.Right);
    }
  }
  vi->TextRect = TRect{text.Left + 2, text.Top + 1, text.Right - 2, text.Bottom - 1};
  if (!vi->ShowDescriptions) {
    // This matters when there is no Edit; with one, ShowItem below sets the text again and also
    // leaves it empty while descriptions are hidden.
    vi->Text.clear();
    if (!IsInplace()) vi->WholeTextSelected = false;
  }
  if (Edit) {
    // The editor shows its current item, else the item of its value.
    auto* data = dynamic_cast<TcxCustomTextEdit*>(Edit);
    TcxCustomTextEditLookupData* lookup = data ? data->LookupData() : nullptr;
    // The lookup's position can be -1 or lie past the end of the items, so it is range-checked
    // below before use, and the edit value decides otherwise.
    const int index = lookup ? lookup->ItemIndex() : -1;
    ShowItem(p,
             index >= 0 && index < p->Items()->Count() ? p->Items()->Items(index)
                                                       : p->FindItemByValue(Edit->EditValue()),
             vi);
  }
}

void TcxImageComboBoxViewData::CalculateDisplayValue(TcxCanvas* ACanvas, const Variant& AValue,
                                                     TcxCustomEditViewInfo* AViewInfo) {
  TcxCustomComboBoxViewData::CalculateDisplayValue(ACanvas, AValue, AViewInfo);
  auto* p = static_cast<TcxCustomImageComboBoxProperties*>(GetProperties());
  // Overwrites the text set by the base with that of the matching item and adds its image index,
  // so a value can be shown without an editor's lookup data.
  ShowItem(p, p->FindItemByValue(AValue), static_cast<TcxImageComboBoxViewInfo*>(AViewInfo));
}

void TcxImageComboBoxViewData::GetEditContentSize(TcxCanvas* ACanvas, const Variant& AEditValue,
                                                  TSize& Size, const TcxEditSizeLimits& ALimits) {
  auto* p = static_cast<TcxCustomImageComboBoxProperties*>(GetProperties());
  AnsiString text;
  // With descriptions hidden the text stays empty, so the base measures no description and the
  // picture accounts for the extra width.
  if (p->ShowDescriptions()) p->GetDisplayText(AEditValue, text);
  TcxCustomComboBoxViewData::GetEditContentSize(ACanvas, Variant(text), Size, ALimits);
  // A list of 16-pixel images adds 21 pixels to the width; without a list one pixel is added.
  // Height is left as the base computed it.
  Size.cx += p->Images() ? p->Images()->Width() + 5 : 1;
}

// ---------------------------------------------------------------------------------------------
// Lookup data

TcxCustomImageComboBoxProperties* TcxImageComboBoxLookupData::Properties() const {
  TcxCustomEdit* edit = GetEdit();
  // The result is null without an editor or when its active properties are of another kind. The
  // methods below then act as if the list were empty.
  return edit ? dynamic_cast<TcxCustomImageComboBoxProperties*>(edit->ActiveProperties()) : nullptr;
}

void TcxImageComboBoxLookupData::GetItem(int AIndex, AnsiString& AText) {
  TcxCustomImageComboBoxProperties* p = Properties();
  AText = p && AIndex >= 0 && AIndex < p->Items()->Count()
              ? AnsiString(p->Items()->Items(AIndex)->Description())
              : AnsiString();
}

int TcxImageComboBoxLookupData::GetItemCount() {
  TcxCustomImageComboBoxProperties* p = Properties();
  return p ? p->Items()->Count() : 0;
}

TcxCustomEditListBoxClass TcxImageComboBoxLookupData::GetListBoxClass() const {
  return TcxCustomEditListBoxClass::Of<TcxImageComboBoxListBox>();
}

void TcxImageComboBoxLookupData::SyncWithEditText() {
  TcxCustomImageComboBoxProperties* p = Properties();
  // The position is found from the edit value, not the text, because two items may share a
  // description. GetEdit is safe to dereference here, since non-null properties imply an editor.
  // No match selects -1.
  const TcxImageComboBoxItem* item = p ? p->FindItemByValue(GetEdit()->EditValue()) : nullptr;
  SetItemIndex(item ? item->Index() : -1);
}

// ---------------------------------------------------------------------------------------------
// The drop-down list

TcxImageComboBoxListBox::TcxImageComboBoxListBox(TComponent* AOwner) : TcxComboBoxListBox(AOwner) {
  // The inner list has no border of its own: the popup window draws the frame.
  SetStyle(lbOwnerDrawVariable);
}

TcxCustomImageComboBoxProperties* TcxImageComboBoxListBox::Properties() const {
  TcxCustomComboBox* edit = GetEdit();
  return edit ? dynamic_cast<TcxCustomImageComboBoxProperties*>(edit->ActiveProperties()) : nullptr;
}

TCustomImageList* TcxImageComboBoxListBox::ListImages() const {
  TcxCustomImageComboBoxProperties* p = Properties();
  if (!p) return nullptr;
  // Large images take precedence in the list, while the closed editor uses Images alone.
  return p->LargeImages() ? p->LargeImages() : p->Images();
}

// Gives the full-height column reserved for the picture: the image width plus 4. In a row from 0
// to 120 with 32-pixel images, that is 0 to 36 on the left or 84 to 120 on the right. Properties
// needs no null test, as a non-null image list implies it.
TRect TcxImageComboBoxListBox::GetImageRect(const TRect& R) const {
  TCustomImageList* images = ListImages();
  if (!images) return TRect{};
  TRect result = R;
  if (Properties()->ImageAlign() == iaLeft) result.Right = result.Left + images->Width() + 4;
  else result.Left = result.Right - images->Width() - 4;
  return result;
}

void TcxImageComboBoxListBox::MeasureItem(int Index, int& Height) {
  TcxCustomImageComboBoxProperties* p = Properties();
  TCustomImageList* images = ListImages();
  // FTextWidth comes from GetHeight, which must run first for wrapping to work. A width of 150
  // with 16-pixel images leaves 150 - 2 - 20 = 128 for text. When FTextWidth is 0 the result is
  // negative, and the single-line height below is used.
  int textWidth = FTextWidth - 2;
  if (images) textWidth -= images->Width() + 4;
  const int minimum = images ? images->Height() + 2 : 0;
  TCanvas* canvas = Canvas();
  canvas->SetFont(Font());
  if (p && p->MultiLineText() && textWidth > 0 && Index >= 0 && Index < p->Items()->Count()) {
    TRect r{0, 0, textWidth, 0};
    const AnsiString text = p->Items()->Items(Index)->Description();
    // DT_CALCRECT draws nothing and extends the rectangle's bottom to fit the wrapped text. The
    // wrapping flags must match those in DrawItemHook, or rows would be measured for other line
    // breaks than those drawn.
    DrawText(canvas->Handle(), text.c_str(), -1, &r,
             DT_CALCRECT | DT_WORDBREAK | DT_EXPANDTABS | DT_NOPREFIX);
    Height = std::max(minimum, r.Bottom - r.Top + 2);
  } else {
    Height = std::max(canvas->TextHeight("Wg") + 2, minimum);
  }
}

int TcxImageComboBoxListBox::GetItemHeight(int AIndex) {
  if (AIndex < 0) return TcxComboBoxListBox::GetItemHeight(AIndex);
  int h = 0;
  MeasureItem(AIndex, h);
  return h;
}

// Adds up the heights of the first ARowCount rows. In multi-line mode it also fixes the wrap width
// from the popup owner's bounds less the popup's borders, and leaves it in FTextWidth for later
// MeasureItem calls.
int TcxImageComboBoxListBox::GetHeight(int ARowCount, int AMaxHeight) {
  TcxCustomImageComboBoxProperties* p = Properties();
  TcxCustomComboBox* edit = GetEdit();
  const bool multiLine = p && p->MultiLineText() && edit;
  FTextWidth = 0;
  if (multiLine) {
    TRect owner;
    edit->GetPopupWindowOwnerBounds(owner);
    FTextWidth = owner.Right - owner.Left;
    if (TcxCustomEditPopupWindow* popup = edit->PopupWindow()) {
      const TRect borders = popup->GetViewInfo()->GetBorderExtent();
      FTextWidth -= borders.Left + borders.Right;
    }
  }
  auto sum = [&] {
    int h = 0;
    for (int i = 0; i < ARowCount; ++i) h += GetItemHeight(i);
    return h;
  };
  int h = sum();
  // A scroll bar takes width from the text, which can wrap it into more lines, so the rows are
  // measured a second time. With a 17-pixel bar a width of 200 becomes 183.
  if (multiLine && (h > AMaxHeight || (p && p->Items()->Count() > ARowCount))) {
    FTextWidth -= GetSystemMetrics(SM_CXVSCROLL);
    h = sum();
  }
  return h;
}

int TcxImageComboBoxListBox::GetMaxItemWidth() {
  TcxCustomImageComboBoxProperties* p = Properties();
  TCustomImageList* images = ListImages();
  // With 16-pixel images, 24 pixels are allowed besides the text; without images, 4.
  const int start = images ? images->Width() + 8 : 4;
  int result = start;
  if (!p) return result;
  TCanvas* canvas = Canvas();
  canvas->SetFont(Font());
  for (int i = 0; i < p->Items()->Count(); ++i)
    result = std::max(result, start + canvas->TextWidth(p->Items()->Items(i)->Description()));
  // More items than DropDownRows means a vertical scroll bar, whose width must not be taken from
  // the longest description.
  if (p->Items()->Count() > p->DropDownRows()) result += GetSystemMetrics(SM_CXVSCROLL);
  return result;
}

void TcxImageComboBoxListBox::AfterInitialize() {
  TcxComboBoxListBox::AfterInitialize();
  // The rows are measured when the window is made: a new window measures them again.
  RecreateWnd();
}

// Returns true when the row has been drawn here, and false to leave it to the caller, as when an
// OnDrawItem handler is assigned or the properties are not available.
bool TcxImageComboBoxListBox::DrawItemHook(int AIndex, const TRect& R, TOwnerDrawState) {
  if (OnDrawItem()) return false;
  TcxCustomImageComboBoxProperties* p = Properties();
  if (!p) return false;
  TCanvas* canvas = Canvas();
  canvas->FillRect(R);
  // The background is already filled, so an index outside the items still gives a clean blank row.
  if (AIndex < 0 || AIndex >= p->Items()->Count()) return true;
  const TcxImageComboBoxItem* item = p->Items()->Items(AIndex);
  UINT flags = p->MultiLineText() ? DT_NOPREFIX | DT_WORDBREAK | DT_EXPANDTABS
                                  : DT_NOPREFIX | DT_SINGLELINE | DT_VCENTER;
  flags |= DrawTextBiDiModeFlagsReadingOnly();
  TRect text = R;
  if (UseRightToLeftAlignment()) {
    flags |= DT_RIGHT;
    text.Right -= 2;
  } else {
    text.Left += 2;
  }
  if (TCustomImageList* images = ListImages()) {
    const TRect column = GetImageRect(R);
    // An index outside the list leaves the column blank but still reserved, so the descriptions of
    // all rows stay aligned.
    if (item->ImageIndex() >= 0 && item->ImageIndex() < images->Count())
      images->Draw(canvas, column.Left + 1,
                   column.Top + (column.Bottom - column.Top - images->Height()) / 2,
                   item->ImageIndex(), Enabled());
    if (p->ImageAlign() == iaRight) text.Right = column.Left;
    else text.Left = column.Right;
  }
  if (text.Right > text.Left && text.Bottom > text.Top) {
    const AnsiString s = item->Description();
    DrawText(canvas->Handle(), s.c_str(), -1, &text, flags);
  }
  return true;
}

// ---------------------------------------------------------------------------------------------
// The editor

TcxCustomImageComboBox::TcxCustomImageComboBox(TComponent* AOwner)
    : TcxCustomComboBox(AOwner, TcxCustomEditPropertiesClass::Of<TcxImageComboBoxProperties>()) {}

TcxCustomImageComboBoxProperties* TcxCustomImageComboBox::Properties() const {
  // The cast is unchecked: it relies on the active properties being of the image combo kind, as
  // the class passed to the constructor is.
  return static_cast<TcxCustomImageComboBoxProperties*>(ActiveProperties());
}

bool TcxCustomImageComboBox::IsValidChar(char AChar) {
  // Control characters, below 32, are refused. The unsigned cast keeps characters above 127 from
  // turning negative where char is signed and being refused too.
  return static_cast<unsigned char>(AChar) >= 32;
}

// The key is an item position, not an item value. With values 10 and 20, key 1 gives 20, while key
// 5 or a null key gives Null.
void TcxCustomImageComboBox::LookupKeyToEditValue(const Variant& AKey, Variant& Value) {
  TcxImageComboBoxItems* items = Properties()->Items();
  const int index = AKey.IsNull() ? -1 : int(AKey.AsInteger());
  Value = index >= 0 && index < items->Count() ? items->Items(index)->Value() : Null();
}

void TcxCustomImageComboBox::DisplayValueToEditValue(const Variant&, Variant& EditValue, bool) {
  // The display text is ignored, since descriptions need not be unique; the selected position
  // identifies the item exactly.
  LookupKeyToEditValue(GetILookupData()->GetItemIndexValue(), EditValue);
}

void TcxCustomImageComboBox::GetPopupWindowClientPreferredSize(TSize& Size) {
  TcxCustomComboBox::GetPopupWindowClientPreferredSize(Size);
  if (Properties()->MultiLineText()) {
    // Multi-line rows wrap to the width of the popup's owner, as GetHeight computes it, so no
    // width is requested for long descriptions.
    Size.cx = 0;
    return;
  }
  if (auto* list = dynamic_cast<TcxImageComboBoxListBox*>(GetLookupData()->GetListBox()))
    Size.cx = std::max<int>(Size.cx, list->GetMaxItemWidth());
}

// Selects the item of the current edit value and refreshes the display. The modified state is
// saved first and restored at the end, so that following the value does not itself mark the editor
// as changed.
void TcxCustomImageComboBox::SynchronizeDisplayValue() {
  TcxCustomTextEditLookupData* lookup = LookupData();
  if (!lookup) return TcxCustomComboBox::SynchronizeDisplayValue();
  SaveModified();
  const Variant before = lookup->GetItemIndexValue();
  {
    // Clicks are locked while the position moves, and the inner block releases the lock before
    // SetModifiedAndClick, which then reports the change once, and only if the position differs.
    LockClick(true);
    TScopeExit unlock([this] { LockClick(false); });
    lookup->SyncWithEditText();
  }
  TcxControlDestroyGuard guard(this);
  if (!VariantsEqual(lookup->GetItemIndexValue(), before)) SetModifiedAndClick();
  // A click handler may destroy the editor; from there on no member may be touched.
  if (!guard.Alive()) return;
  RestoreModified();
  ResetLookupPrefix();
  RefreshDisplayState();
}

void TcxCustomImageComboBox::RefreshDisplayState() {
  TcxCustomComboBox::RefreshDisplayState();
  // Setting the inner text below can lead back here, and the flag stops that recursion. Without a
  // window handle or an inner edit there is no native text to update.
  if (FRefreshingDisplay || !HandleAllocated() || !InnerEditControl()) return;
  // The guard must be created before the flag is set, so that it restores the earlier value on
  // leaving.
  TRestoreOnExit<bool> refreshing(FRefreshingDisplay);
  FRefreshingDisplay = true;
  const AnsiString& text = static_cast<TcxCustomTextEditViewInfo*>(ViewInfo())->Text;
  // The text is written just when it differs, which spares the native edit a needless reset.
  if (InnerEditControl()->Text() != text) SetInternalDisplayValue(Variant(text));
}
