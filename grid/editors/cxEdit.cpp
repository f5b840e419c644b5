// The editor framework. Sections: class factories; edit buttons; editor style; alignment and
// assigned values; default values provider; editor properties; edit repository.
#include "grid/editors/cxEdit.h"

#include <algorithm>
#include <memory>

#include "grid/data/cxFilterConsts.h"
#include "grid/editors/cxEditConsts.h"
#include "grid/foundation/cxControls.h"
#include "grid/foundation/cxGraphics.h"
#include "platform/classes/Filer.h"
#include "platform/forms/Controls.h"
#include "platform/gdi/Graphics.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/ScopeExit.h"
#include "platform/rtl/Variants.h"

// Provides what the editors have in common: buttons, styles, properties and a repository of
// properties that several users can share. A style value comes from the nearest style that assigns
// it, else from a default; a property such as ReadOnly comes from its own assignment, else from
// the default values provider. Changes to buttons, alignment or plain properties run into
// TcxCustomEditProperties::Changed, which holds them back between BeginUpdate and EndUpdate and
// then tells one handler. Process-wide objects live in TEditGlobals, whose member order fixes the
// order of their end.
BEGIN_PUBLISHED(TcxEditButton, TCollectionItem)
  PUBLISH_PROPERTY_DEFAULT(Default, false)
  PUBLISH_PROPERTY_STORED(Glyph, IsGlyphStored)
  PUBLISH_PROPERTY_DEFAULT(Kind, bkDown)
  PUBLISH_PROPERTY_DEFAULT(LeftAlignment, false)
  PUBLISH_PROPERTY_DEFAULT(Visible, true)
  PUBLISH_PROPERTY_DEFAULT(Width, 0)
END_PUBLISHED(TcxEditButton, TCollectionItem)
IMPLEMENT_CLASS(TcxEditButtons, TCollection)
// BorderStyle and StyleController under the editor's own types; the other container values come
// from the container style's table. Each value is stored only when assigned here and not left
// out by the owning editor class (GetNotPublishedStyleValues).
BEGIN_PUBLISHED(TcxCustomEditStyle, TcxContainerStyle)
  PUBLISH_PROPERTY_EX_NOT_STORED(AssignedValues, EditAssignedValues, SetEditAssignedValues)
  PUBLISH_PROPERTY_STORED(BorderStyle, IsBorderStyleStored)
  PUBLISH_PROPERTY_STORED(ButtonStyle, IsButtonStyleStored)
  PUBLISH_PROPERTY_STORED(ButtonTransparency, IsButtonTransparencyStored)
  PUBLISH_PROPERTY_STORED(PopupBorderStyle, IsPopupBorderStyleStored)
  PUBLISH_PROPERTY(StyleController)
END_PUBLISHED(TcxCustomEditStyle, TcxContainerStyle)
IMPLEMENT_CLASS_FACTORY(TcxEditStyle, TcxCustomEditStyle)
BEGIN_PUBLISHED(TcxEditStyleController, TcxStyleController)
  PUBLISH_PROPERTY(Style)
  PUBLISH_PROPERTY(OnStyleChanged)
END_PUBLISHED(TcxEditStyleController, TcxStyleController)
BEGIN_PUBLISHED(TcxEditAlignment, TPersistent)
  PUBLISH_PROPERTY_STORED(Horz, IsHorzStored)
  PUBLISH_PROPERTY_STORED(Vert, IsVertStored)
END_PUBLISHED(TcxEditAlignment, TPersistent)
IMPLEMENT_CLASS_FACTORY(TcxCustomEditPropertiesValues, TPersistent)
IMPLEMENT_CLASS_FACTORY(TcxCustomEditDefaultValuesProvider, TcxInterfacedPersistent)
IMPLEMENT_CLASS_FACTORY(TcxCustomEditProperties, TcxInterfacedPersistent)
BEGIN_PUBLISHED(TcxEditRepositoryItem, TComponent)
  PUBLISH_PROPERTY(Properties)
  PUBLISH_PROPERTY(PropertiesEvents)
END_PUBLISHED(TcxEditRepositoryItem, TComponent)
IMPLEMENT_CLASS_FACTORY(TcxEditRepository, TComponent)

namespace {
// The nearest component among the owners of APersistent (itself included); nil when none.
TComponent* OwningComponent(TPersistent* APersistent) {
  // The walk starts at the object itself, and a null argument falls straight through to the null
  // result.
  for (TPersistent* p = APersistent; p; p = p->GetOwner())
    if (auto* c = dynamic_cast<TComponent*>(p)) return c;
  return nullptr;
}
} // namespace

// ---------------------------------------------------------------------------------------------
// Edit buttons

TcxEditButton::TcxEditButton(TCollection* Collection) : TCollectionItem(Collection) {
  CheckFirstDesignedButton();
}

// Collections build their items outside and insert them afterwards: the check runs on
// insertion as well.
void TcxEditButton::SetCollection(TCollection* Value) {
  // The inherited call comes first, so that Count already includes this button when the check
  // runs.
  TCollectionItem::SetCollection(Value);
  CheckFirstDesignedButton();
}

// The first button added in the designer becomes the default one. While a form loads, the stored
// value decides instead. The flag is set directly, without a change notification.
void TcxEditButton::CheckFirstDesignedButton() {
  TCollection* coll = Collection();
  if (!coll || coll->Count() != 1) return;
  TComponent* c = OwningComponent(coll);
  if (c && c->ComponentState().Contains(csDesigning) && !c->ComponentState().Contains(csLoading))
    FDefault = true;
}

TcxEditButton::~TcxEditButton() { delete FGlyph; }

void TcxEditButton::Assign(TPersistent* Source) {
  auto* src = dynamic_cast<TcxEditButton*>(Source);
  if (!src) return TCollectionItem::Assign(Source);
  TCollection* coll = Collection();
  // Joins the changes made by the setters below into one update of the collection; the scope exit
  // ends it even if one of them throws. A button outside a collection has nothing to lock.
  if (coll) coll->BeginUpdate();
  TScopeExit end([coll] {
    if (coll) coll->EndUpdate();
  });
  SetDefault(src->FDefault);
  SetGlyph(src->FGlyph);
  SetKind(src->FKind);
  SetLeftAlignment(src->FLeftAlignment);
  SetVisible(src->FVisible);
  SetWidth(src->FWidth);
}

// Keeps at most one default button in a collection. The others are cleared through their fields,
// without a notification each, and Changed(true) then reports the collection as a whole. Setting
// false leaves the collection with no default.
void TcxEditButton::SetDefault(bool Value) {
  if (FDefault == Value) return;
  if (Value && Collection())
    for (int i = 0; i < Collection()->Count(); ++i)
      static_cast<TcxEditButton*>(Collection()->Items(i))->FDefault = false;
  FDefault = Value;
  Changed(true);
}

// The bitmap is made on first access, so even reading the glyph creates an empty one. Its change
// event is connected here, so that drawing on the returned bitmap also updates the button.
TBitmap* TcxEditButton::Glyph() {
  if (!FGlyph) {
    FGlyph = new TBitmap;
    FGlyph->SetOnChange(MakeEvent<&TcxEditButton::GlyphChanged>(this));
  }
  return FGlyph;
}

// Null frees the bitmap; otherwise the picture is copied into the button's own bitmap and the
// caller keeps Value.
void TcxEditButton::SetGlyph(TBitmap* Value) {
  if (!Value) FreeAndNil(FGlyph);
  else Glyph()->Assign(Value);
  Changed(false);
}

void TcxEditButton::GlyphChanged(TObject*) { Changed(false); }

// Tests the field rather than Glyph(), which would create a bitmap. One that was created by
// reading and stayed empty is not written.
bool TcxEditButton::IsGlyphStored() const { return FGlyph && !FGlyph->Empty(); }

void TcxEditButton::SetKind(TcxEditButtonKind Value) {
  if (SetIfChanged(FKind, Value)) Changed(false);
}
void TcxEditButton::SetLeftAlignment(bool Value) {
  if (SetIfChanged(FLeftAlignment, Value)) Changed(false);
}
void TcxEditButton::SetVisible(bool Value) {
  if (SetIfChanged(FVisible, Value)) Changed(false);
}
void TcxEditButton::SetWidth(Integer Value) {
  if (SetIfChanged(FWidth, Value)) Changed(false);
}

TcxEditButtons::TcxEditButtons(TPersistent* AOwner)
    : TCollection(TcxEditButton::StaticClass()), FOwner(AOwner) {}

int TcxEditButtons::VisibleCount() const {
  int n = 0;
  for (int i = 0; i < Count(); ++i)
    if (Items(i)->Visible()) ++n;
  return n;
}

// Passes collection changes on to the owner's handler; the editor properties connect it to
// ButtonsChanged.
void TcxEditButtons::Update(TCollectionItem*) {
  if (FOnChange) FOnChange(this);
}

IMPLEMENT_CLASS_FACTORY(TcxEditButtonViewInfo, TPersistent)

void TcxEditButtonViewInfo::Assign(TPersistent* Source) {
  auto* src = dynamic_cast<TcxEditButtonViewInfo*>(Source);
  if (!src) return TPersistent::Assign(Source);
  DropDownLook = src->DropDownLook;
  NativeState = src->NativeState;
  BackgroundColor = src->BackgroundColor;
  Bounds = src->Bounds;
  Style = src->Style;
  Glyph = src->Glyph;
  Index = src->Index;
  Kind = src->Kind;
  Native = src->Native;
  State = src->State;
  Transparent = src->Transparent;
}

// Compares the four values that count as a change of look. Bounds, Glyph and Kind take no part,
// and a missing previous state counts as different.
bool TcxEditButtonViewInfo::DiffersFrom(const TcxEditButtonViewInfo* APrevious) const {
  return !APrevious || Style != APrevious->Style || State != APrevious->State ||
         BackgroundColor != APrevious->BackgroundColor || NativeState != APrevious->NativeState;
}

std::unique_ptr<TcxRegion>
TcxEditButtonViewInfo::GetUpdateRegion(TcxEditButtonViewInfo* APrevious) {
  // No difference gives an empty region rather than null, so the caller can combine the result
  // without a check.
  if (!DiffersFrom(APrevious)) return std::make_unique<TcxRegion>();
  return std::make_unique<TcxRegion>(Bounds);
}

bool TcxEditButtonViewInfo::Repaint(TWinControl* AControl, TcxEditButtonViewInfo* APrevious,
                                    const TPoint& AOffset) {
  if (!DiffersFrom(APrevious)) return false;
  TRect r = Bounds;
  // Moves the button from the editor's coordinates to those of the control: bounds of (80, 0, 97,
  // 20) and an offset of (10, 30) give (90, 30, 107, 50).
  OffsetRect(&r, AOffset.X, AOffset.Y);
  if (AControl && AControl->HandleAllocated())
    InvalidateRectExcept(AControl->Handle(), r, TRect(), Erase);
  // Reports the difference even when there was no window handle to invalidate.
  return true;
}

// ---------------------------------------------------------------------------------------------
// Editor style

TcxCustomEditStyle::TcxCustomEditStyle(TPersistent* AOwner, bool ADirectAccess)
    : TcxContainerStyle(AOwner, ADirectAccess) {}

void TcxCustomEditStyle::Assign(TPersistent* Source) {
  auto* src = dynamic_cast<TcxCustomEditStyle*>(Source);
  if (!src) return TcxContainerStyle::Assign(Source);
  TUpdateGuard<TcxContainerStyle> update(this);
  // The fields are copied whether or not the source assigned them; the set copied by the inherited
  // call decides which of them count.
  FButtonStyle = src->FButtonStyle;
  FButtonTransparency = src->FButtonTransparency;
  FPopupBorderStyle = src->FPopupBorderStyle;
  // This one has no entry in the assigned-values set: it is not looked up in parent styles, and
  // its setter compares the field alone.
  FPopupCloseButton = src->FPopupCloseButton;
  TcxContainerStyle::Assign(Source); // copies the assigned-values set, ours included
  Changed();
}

bool TcxCustomEditStyle::IsOwnValueAssigned(int Index) const {
  // A style of direct access holds every value: asked per cell when a grid lays out its rows,
  // so the whole set is not built for each question.
  if (DirectAccess()) return Index >= 0 && Index < GetStyleValueCount();
  return AssignedValues().ContainsOrd(Index);
}

// Finds the style whose field supplies the value: this one, else the nearest parent that assigns
// it. If neither this style nor its parent assigns ButtonStyle but the grandparent does, the
// grandparent is returned. Null sends the getters to their defaults. A style of direct access does
// not ask its parents.
const TcxCustomEditStyle* TcxCustomEditStyle::AssignedIn(int Index) const {
  if (IsOwnValueAssigned(Index)) return this;
  if (DirectAccess()) return nullptr;
  // The static cast in the loop's step holds because the body has already returned for a parent
  // that is not an editor style.
  for (const TcxContainerStyle* s = ParentStyle(); s;
       s = static_cast<const TcxCustomEditStyle*>(s)->ParentStyle()) {
    auto* es = dynamic_cast<const TcxCustomEditStyle*>(s);
    if (!es) return nullptr;
    if (es->IsOwnValueAssigned(Index)) return es;
  }
  return nullptr;
}

bool TcxCustomEditStyle::IsValueAssigned(int Index) const {
  // The range test needs the editor's three values to stay next to each other in the enumeration.
  // A value assigned by a parent counts here, unlike in IsOwnValueAssigned.
  if (Index >= svButtonStyle && Index <= svPopupBorderStyle) return AssignedIn(Index) != nullptr;
  return TcxContainerStyle::IsValueAssigned(Index);
}

bool TcxCustomEditStyle::GetStyleValueName(int Index, AnsiString& Name) const {
  switch (Index) {
  case svButtonStyle: Name = "ButtonStyle"; return true;
  case svButtonTransparency: Name = "ButtonTransparency"; return true;
  case svPopupBorderStyle: Name = "PopupBorderStyle"; return true;
  default: return TcxContainerStyle::GetStyleValueName(Index, Name);
  }
}

TcxEditButtonStyle TcxCustomEditStyle::ButtonStyle() const {
  const TcxCustomEditStyle* s = AssignedIn(svButtonStyle);
  // The field is read from the style that was found, while the default is asked of this style, not
  // of a parent.
  return s ? s->FButtonStyle : DefaultButtonStyle();
}
TcxEditButtonTransparency TcxCustomEditStyle::ButtonTransparency() const {
  const TcxCustomEditStyle* s = AssignedIn(svButtonTransparency);
  return s ? s->FButtonTransparency : DefaultButtonTransparency();
}
TcxEditPopupBorderStyle TcxCustomEditStyle::PopupBorderStyle() const {
  const TcxCustomEditStyle* s = AssignedIn(svPopupBorderStyle);
  return s ? s->FPopupBorderStyle : DefaultPopupBorderStyle();
}

template <class T> void TcxCustomEditStyle::SetEditValue(T& Field, T Value, int Index) {
  // An equal value is skipped only if it is already assigned. Otherwise the setter goes on, so
  // setting a value that matches the field still marks it as this style's own and stops the
  // parent's from applying.
  if (IsOwnValueAssigned(Index) && Field == Value) return;
  TUpdateGuard<TcxContainerStyle> update(this); // one Changed for the value and its flag
  Field = Value;
  TcxContainerStyleValues assigned = AssignedValues();
  SetAssignedValues(assigned.IncludeOrd(Index)); // by ordinal: past the container's values
  Changed();
}

void TcxCustomEditStyle::SetButtonStyle(TcxEditButtonStyle Value) {
  SetEditValue(FButtonStyle, Value, svButtonStyle);
}
void TcxCustomEditStyle::SetButtonTransparency(TcxEditButtonTransparency Value) {
  SetEditValue(FButtonTransparency, Value, svButtonTransparency);
}
void TcxCustomEditStyle::SetPopupBorderStyle(TcxEditPopupBorderStyle Value) {
  SetEditValue(FPopupBorderStyle, Value, svPopupBorderStyle);
}
void TcxCustomEditStyle::SetPopupCloseButton(bool Value) {
  if (SetIfChanged(FPopupCloseButton, Value)) Changed();
}

TcxEditStyleController* TcxCustomEditStyle::StyleController() const {
  // A controller of another type, set through the container style, reads as null here.
  return dynamic_cast<TcxEditStyleController*>(TcxContainerStyle::StyleController());
}

void TcxCustomEditStyle::SetStyleController(TcxEditStyleController* Value) {
  TcxContainerStyle::SetStyleController(Value);
}

TcxEditStyleValues TcxCustomEditStyle::EditAssignedValues() const {
  // The two sets are converted by ordinal, so a value must have the same ordinal in both types;
  // SetEditAssignedValues goes back the same way.
  return TcxEditStyleValues::FromOrdinals(AssignedValues().Low64());
}

void TcxCustomEditStyle::SetEditAssignedValues(TcxEditStyleValues Value) {
  SetAssignedValues(TcxContainerStyleValues::FromOrdinals(Value.Low64()));
}

TcxEditStyleController::TcxEditStyleController(TComponent* AOwner) : TcxStyleController(AOwner) {
  InitStyle();
}

std::unique_ptr<TcxContainerStyle> TcxEditStyleController::CreateStyle() {
  return std::make_unique<TcxEditStyle>(this, false);
}

// ---------------------------------------------------------------------------------------------
// Alignment and assigned values

void TcxEditAlignment::Assign(TPersistent* Source) {
  auto* src = dynamic_cast<TcxEditAlignment*>(Source);
  if (!src) return TPersistent::Assign(Source);
  // The fields are written directly because SetHorz would mark Horz as assigned even where the
  // source left it to the default. One notification follows for the whole copy.
  FVert = src->FVert;
  FHorz = src->FHorz;
  FIsHorzAssigned = src->FIsHorzAssigned;
  DoChanged();
}

// There is no test for an equal value: setting the default alignment explicitly also has to mark
// it as assigned, which stops GetAlignment from replacing it.
void TcxEditAlignment::SetHorz(TAlignment Value) {
  FHorz = Value;
  FIsHorzAssigned = true;
  DoChanged();
}

void TcxEditAlignment::SetVert(TcxEditVertAlignment Value) {
  if (SetIfChanged(FVert, Value)) DoChanged();
}

void TcxEditAlignment::DoChanged() {
  if (FOnChanged) FOnChanged(this);
}

void TcxCustomEditPropertiesValues::Assign(TPersistent* Source) {
  auto* src = dynamic_cast<TcxCustomEditPropertiesValues*>(Source);
  if (!src) return TPersistent::Assign(Source);
  // Here FReadOnly says whether ReadOnly was assigned, not what its value is; the value itself is
  // kept in TcxCustomEditProperties.
  FReadOnly = src->FReadOnly;
}

// After this, GetReadOnly answers from the provider again, or false without one.
void TcxCustomEditPropertiesValues::RestoreDefaults() { FReadOnly = false; }

// ---------------------------------------------------------------------------------------------
// Default values provider

namespace {
// The unit's process-wide objects in one place, so that their end runs in a fixed order: the
// default repository frees its items' properties while the properties list still exists.
struct TEditGlobals {
  // Members end in reverse order of declaration, so this list goes last. Keep it first, because
  // the destructors of the properties erase themselves from it.
  std::vector<TcxCustomEditProperties*> PropertiesList;
  std::unique_ptr<TcxRegisteredClasses> RegisteredProperties;
  std::unique_ptr<TcxEditRepository> DefaultRepository;
};
TEditGlobals& Globals() {
  // Made on the first call, so it is ready even for objects built during start-up of other units.
  static TEditGlobals GGlobals;
  return GGlobals;
}
std::vector<TcxCustomEditProperties*>& PropertiesList() { return Globals().PropertiesList; }
} // namespace

const std::vector<TcxCustomEditProperties*>& GetEditPropertiesList() { return PropertiesList(); }

// Properties may still refer to this provider, so their references are removed before it is gone.
TcxCustomEditDefaultValuesProvider::~TcxCustomEditDefaultValuesProvider() {
  DetachFromProperties();
}

void TcxCustomEditDefaultValuesProvider::Changed() {
  if (FOnChanged) FOnChanged(this);
}

void TcxCustomEditDefaultValuesProvider::DetachFromProperties() {
  IcxEditDefaultValuesProvider* self = this;
  // Over a copy, touching only objects still alive: detaching runs Changed, whose handlers may
  // create or free properties.
  const std::vector<TcxCustomEditProperties*> all = PropertiesList();
  for (TcxCustomEditProperties* p : all) {
    const auto& live = PropertiesList();
    // A pointer from the copy is compared with the live list before it is dereferenced, as an
    // earlier step of the loop may have freed that object.
    if (std::find(live.begin(), live.end(), p) == live.end()) continue;
    if (p->GetIDefaultValuesProvider() == self) p->SetIDefaultValuesProvider(nullptr);
  }
}

// ---------------------------------------------------------------------------------------------
// Editor properties

TcxCustomEditProperties::TcxCustomEditProperties(TPersistent* AOwner)
    : TcxInterfacedPersistent(AOwner), FOwner(AOwner) {
  PropertiesList().push_back(this);
  // A constructor that throws does not run its own destructor, so this guard takes the object off
  // the list again. The parts stay in owning pointers for the same reason until the last of them
  // exists, and Dismiss then keeps the entry.
  TScopeExit leave([this] { std::erase(PropertiesList(), this); });
  auto notificator = std::make_unique<TcxFreeNotificator>(nullptr);
  notificator->SetOnFreeNotification(MakeEvent<&TcxCustomEditProperties::FreeNotification>(this));
  auto alignment = std::make_unique<TcxEditAlignment>(this);
  alignment->SetOnChanged(MakeEvent<&TcxCustomEditProperties::AlignmentChanged>(this));
  auto values = GetAssignedValuesClass().Create(this);
  auto buttons = std::make_unique<TcxEditButtons>(this);
  buttons->SetOnChange(MakeEvent<&TcxCustomEditProperties::ButtonsChanged>(this));
  // Holds what was really assigned. FAlignment is the copy handed out by GetAlignment, with
  // defaults filled in, so a default does not turn into an assigned value.
  auto stored = std::make_unique<TcxEditAlignment>(this);
  FUseLeftAlignmentOnEditing = DefaultUseLeftAlignmentOnEditing();
  FFreeNotificator = notificator.release();
  FAlignment = alignment.release();
  FAssignedValues = values.release();
  FButtons = buttons.release();
  FStoredAlignment = stored.release();
  leave.Dismiss();
}

// The new object is complete before the old one is deleted, so a failure leaves the old values in
// place. Assign carries the flags across.
void TcxCustomEditProperties::RecreateAssignedValues() {
  auto values = GetAssignedValuesClass().Create(this);
  values->Assign(FAssignedValues);
  delete FAssignedValues;
  FAssignedValues = values.release();
}

TcxCustomEditProperties::~TcxCustomEditProperties() {
  // The reference is dropped directly and not through SetIDefaultValuesProvider, which could run
  // Changed on an object that is already ending.
  FProvider.Reset();
  delete FButtons;
  delete FStoredAlignment;
  delete FAssignedValues;
  delete FAlignment;
  delete FFreeNotificator;
  std::erase(PropertiesList(), this);
}

void TcxCustomEditProperties::Assign(TPersistent* Source) {
  auto* src = dynamic_cast<TcxCustomEditProperties*>(Source);
  if (!src) return TcxInterfacedPersistent::Assign(Source);
  BeginUpdate();
  // Changed runs once when the lock ends, after the plain fields below are copied too, and even if
  // no value differed. It also ends the lock when a step throws.
  TScopeExit end([this] { EndUpdate(true); });
  SetAutoSelect(src->FAutoSelect);
  FButtons->Assign(src->FButtons);
  FBeepOnError = src->FBeepOnError;
  FClearKey = src->FClearKey;
  FClickKey = src->FClickKey;
  SetUseLeftAlignmentOnEditing(src->FUseLeftAlignmentOnEditing);
  SetIDefaultValuesProvider(src->GetIDefaultValuesProvider());
  // The source's alignment may carry a default in Horz, but its assigned flag comes along, so an
  // unassigned Horz stays unassigned here and gets this object's own default.
  SetAlignment(src->GetAlignment());
  // Cleared first, so that a source without its own ReadOnly leaves this object to its provider as
  // well. The value left in FReadOnly is then ignored by GetReadOnly.
  FAssignedValues->SetReadOnly(false);
  if (src->FAssignedValues->ReadOnly()) SetReadOnly(src->FReadOnly);
  FImmediatePost = src->FImmediatePost;
  FUseMouseWheel = src->FUseMouseWheel;
  FValidateOnEnter = src->FValidateOnEnter;
  FOnButtonClick = src->FOnButtonClick;
  FOnChange = src->FOnChange;
  FOnEditValueChanged = src->FOnEditValueChanged;
  FOnValidate = src->FOnValidate;
}

void TcxCustomEditProperties::Changed() {
  // Calls made under a lock are not counted; EndUpdate makes one call in their place.
  if (IsChangedLocked()) return;
  // An owner in its destruction is not told, since its handler would work with parts that may be
  // gone.
  if (auto* c = dynamic_cast<TComponent*>(FOwner))
    if (c->ComponentState().Contains(csDestroying)) return;
  if (FOnPropertiesChanged) FOnPropertiesChanged(this);
}

// Only the outermost call notifies: after two BeginUpdate calls the first EndUpdate(true) brings
// the count from 2 to 1 and does nothing, and the second reaches 0 and calls Changed. A call
// without a matching BeginUpdate is ignored. False at the outermost level ends the lock silently.
void TcxCustomEditProperties::EndUpdate(bool AInvokeChanged) {
  if (FUpdateCount <= 0) return;
  if (--FUpdateCount == 0 && AInvokeChanged) Changed();
}

// Runs when a caller changes the object it got from GetAlignment. The change is written back to
// the stored alignment, or the next GetAlignment would overwrite it.
void TcxCustomEditProperties::AlignmentChanged(TObject*) {
  FStoredAlignment->FVert = FAlignment->FVert;
  FStoredAlignment->FHorz = FAlignment->FHorz;
  FStoredAlignment->FIsHorzAssigned = FAlignment->FIsHorzAssigned;
  Changed();
}

void TcxCustomEditProperties::SetAlignment(TcxEditAlignment* Value) {
  // The stored alignment has no handler of its own, so Changed is called here. The copy handed out
  // catches up at the next GetAlignment.
  FStoredAlignment->Assign(Value);
  Changed();
}

void TcxCustomEditProperties::ButtonsChanged(TObject*) { Changed(); }

void TcxCustomEditProperties::FreeNotification(TComponent*) {}

TAlignment TcxCustomEditProperties::GetDefaultHorzAlignment() {
  // Without a provider the stored value is returned, even though it was not assigned.
  return FProvider ? FProvider->DefaultAlignment() : FStoredAlignment->Horz();
}

void TcxCustomEditProperties::GetValidationErrorText(int, TCaption& AText) {
  AText = GetResourceString(&cxSEditInvalidInputValue);
}

bool TcxCustomEditProperties::UsesDisplayFormat(bool AEditing) {
  int options = GetDisplayFormatOptions();
  // While editing, the format is not applied. A kind without the dfoSupports bit, or properties
  // without a provider, have no format to ask for.
  if (AEditing || !(options & dfoSupports) || !FProvider) return false;
  // The option is negative and the argument positive: with dfoNoCurrencyValue set, false is
  // passed.
  return FProvider->IsDisplayFormatDefined(!(options & dfoNoCurrencyValue));
}

void TcxCustomEditProperties::GetDisplayText(const Variant&, AnsiString& AText) { AText = ""; }

int TcxCustomEditProperties::GetSupportedOperations() {
  return FButtons->Count() > 0 ? esoShowingCaption : 0;
}

bool TcxCustomEditProperties::IsEditValueValid(Variant&, bool) { return true; }

void TcxCustomEditProperties::PrepareDisplayValue(const Variant& AEditValue, Variant& DisplayValue,
                                                  bool) {
  DisplayValue = AEditValue;
}

void TcxCustomEditProperties::TransferRuntimeData(TcxCustomEditProperties*) {}

void TcxCustomEditProperties::ValidateDisplayValue(Variant& ADisplayValue, TCaption& AErrorText,
                                                   bool& AError, TObject* AEdit) {
  if (!CanValidate()) return;
  // The standard text goes in before the event, so a handler finds it and may replace it; a text
  // given by the caller is kept. AError is not set here: without a handler it stays as the caller
  // passed it.
  if (AErrorText.empty()) GetValidationErrorText(0, AErrorText);
  if (AEdit && FOnValidate) FOnValidate(AEdit, ADisplayValue, AErrorText, AError);
}

int TcxCustomEditProperties::GetValueSource(bool) { return evsValue; }

bool TcxCustomEditProperties::IsValueFormattedByField() {
  int options = GetDisplayFormatOptions();
  // True for a kind that works with the value while editing and with text for display, provided
  // the provider defines a format. The two GetValueSource calls ask about these two modes.
  return (options & dfoSupports) && GetValueSource(true) == evsValue &&
         GetValueSource(false) == evsText && FProvider &&
         FProvider->IsDisplayFormatDefined(!(options & dfoNoCurrencyValue));
}

// Refills one shared object from the stored alignment and adds the default. The result belongs to
// these properties and the next call overwrites it, so a caller that needs it longer has to copy
// it.
TcxEditAlignment* TcxCustomEditProperties::GetAlignment() {
  // The handler is off while the object is refilled, so that reading is not taken for a change;
  // the scope exit connects it again however the method ends.
  FAlignment->FOnChanged = nullptr;
  FAlignment->FVert = FStoredAlignment->FVert;
  FAlignment->FHorz = FStoredAlignment->FHorz;
  FAlignment->FIsHorzAssigned = FStoredAlignment->FIsHorzAssigned;
  TScopeExit attach([this] {
    FAlignment->FOnChanged = MakeEvent<&TcxCustomEditProperties::AlignmentChanged>(this);
  });
  bool isDefault = !FStoredAlignment->FIsHorzAssigned && FStoredAlignment->FVert == taTopJustify;
  // The owning component is looked for only when its writing state decides (a cell's paint asks
  // for the alignment of its editor's properties every time).
  auto writing = [this] {
    TComponent* c = OwningComponent(FOwner);
    return c && c->ComponentState().Contains(csWriting);
  };
  // An unassigned Horz normally shows the default. While the owner is being written and Vert
  // differs from taTopJustify, the stored Horz stays instead, so the provider's default does not
  // get into the written form.
  if (!FAlignment->FIsHorzAssigned && (isDefault || !writing()))
    FAlignment->FHorz = GetDefaultHorzAlignment();
  return FAlignment;
}

void TcxCustomEditProperties::SetAutoSelect(bool Value) {
  if (SetIfChanged(FAutoSelect, Value)) Changed();
}

void TcxCustomEditProperties::SetUseLeftAlignmentOnEditing(bool Value) {
  if (SetIfChanged(FUseLeftAlignmentOnEditing, Value)) Changed();
}

bool TcxCustomEditProperties::IsUseLeftAlignmentOnEditingStored() const {
  // The kind's default is a question to the kind, which asks nothing of the state it changes.
  return FUseLeftAlignmentOnEditing !=
         const_cast<TcxCustomEditProperties*>(this)->DefaultUseLeftAlignmentOnEditing();
}

bool TcxCustomEditProperties::IsHorzAlignmentStored() const {
  return FStoredAlignment->IsHorzStored();
}

// An assignment made here wins over the provider, even if it is false; with neither, the answer is
// false.
bool TcxCustomEditProperties::GetReadOnly() {
  if (FAssignedValues->ReadOnly()) return FReadOnly;
  return FProvider ? FProvider->DefaultReadOnly() : false;
}

void TcxCustomEditProperties::SetReadOnly(bool Value) {
  // An equal value still goes on when it was not assigned before. Setting false on fresh
  // properties marks it as assigned and so overrides a provider that answers true.
  if (FAssignedValues->ReadOnly() && FReadOnly == Value) return;
  FReadOnly = Value;
  FAssignedValues->SetReadOnly(true);
  Changed();
}

bool TcxCustomEditProperties::IsReadOnlyStored() const { return FAssignedValues->ReadOnly(); }

// The order decides: ReadOnly assigned as false allows changes whatever the provider says, a
// ReadOnly of true from either source forbids them, and only then is the provider's
// DefaultCanModify asked.
bool TcxCustomEditProperties::CanModify() {
  if (FAssignedValues->ReadOnly() && !FReadOnly) return true;
  if (GetReadOnly()) return false;
  return FProvider ? FProvider->DefaultCanModify() : true;
}

void TcxCustomEditProperties::SetIDefaultValuesProvider(IcxEditDefaultValuesProvider* Value) {
  FProvider = Value ? TInterfaceRef<IcxEditDefaultValuesProvider>(Value->GetInstance())
                    : TInterfaceRef<IcxEditDefaultValuesProvider>();
  // Properties owned by an editor listen to the provider and report the switch at once. Others
  // just keep the reference and do not take over the provider's change handler.
  if (IsOwnedByEditor()) {
    if (Value) Value->SetOnChanged(MakeEvent<&TcxCustomEditProperties::ProviderChanged>(this));
    Changed();
  }
}

// ---------------------------------------------------------------------------------------------
// Edit repository

TcxEditRepositoryItem::TcxEditRepositoryItem(TComponent* AOwner)
    : TcxEditRepositoryItem(AOwner, TcxCustomEditPropertiesClass::Of<TcxCustomEditProperties>()) {}

TcxEditRepositoryItem::TcxEditRepositoryItem(TComponent* AOwner,
                                             TcxCustomEditPropertiesClass APropertiesClass)
    : TComponent(AOwner), FListeners(new TInterfaceList), FPropertiesClass(APropertiesClass) {
  // Created with this item as owner and held by a plain pointer, which the destructor frees.
  FProperties = APropertiesClass.Create(this).release();
  FProperties->SetOnPropertiesChanged(MakeEvent<&TcxEditRepositoryItem::PropertiesChanged>(this));
}

// From the last to the first; an observer may remove itself (or others) meanwhile.
template <class F> void TcxEditRepositoryItem::ForEachListenerFromLast(F Fn) {
  // The step clamps the index after each call, as the list may have shrunk. If the observer at 4
  // of 5 removes three, Count is 2 and the next index is min(4, 2) - 1 = 1; with no removal it is
  // 3. An observer added meanwhile at the end is not visited.
  for (int i = FListeners->Count() - 1; i >= 0; i = std::min(i, FListeners->Count()) - 1)
    if (auto* o = dynamic_cast<IcxRepositoryItemObserver*>(FListeners->Get(i))) Fn(o);
}

TcxEditRepositoryItem::~TcxEditRepositoryItem() {
  // Observers are told first, while the properties they may still use exist. Leaving the
  // repository comes next, and the properties go last.
  ForEachListenerFromLast([this](IcxRepositoryItemObserver* o) { o->ItemRemoved(this); });
  SetRepository(nullptr);
  FreeAndNil(FProperties);
}

void TcxEditRepositoryItem::NotifyListeners() {
  ForEachListenerFromLast([this](IcxRepositoryItemObserver* o) { o->ItemPropertiesChanged(this); });
}

void TcxEditRepositoryItem::AddListener(IcxRepositoryItemObserver* AListener) {
  // A listener added twice is kept once, so it hears of a change once and a single RemoveListener
  // is enough.
  if (FListeners->IndexOf(AListener) < 0) FListeners->Add(AListener);
}

void TcxEditRepositoryItem::RemoveListener(IcxRepositoryItemObserver* AListener) {
  FListeners->Remove(AListener);
}

int TcxEditRepositoryItem::ListenerCount() const { return FListeners->Count(); }

void TcxEditRepositoryItem::SetRepository(TcxEditRepository* Value) {
  if (FRepository == Value) return;
  // Taken off the old repository before joining the new one, so two repositories do not both hold,
  // and later delete, the same item.
  if (FRepository) std::erase(FRepository->FItems, this);
  FRepository = Value;
  if (Value && std::find(Value->FItems.begin(), Value->FItems.end(), this) == Value->FItems.end())
    Value->FItems.push_back(this);
}

TComponent* TcxEditRepositoryItem::GetParentComponent() const { return FRepository; }

void TcxEditRepositoryItem::SetParentComponent(TComponent* Value) {
  auto* repository = dynamic_cast<TcxEditRepository*>(Value);
  // Null is accepted and takes the item out of its repository; a parent of another type is an
  // error.
  if (Value && !repository) throw EInvalidCast("Invalid class typecast");
  // During loading the call changes nothing, as ReadState has already set the repository from the
  // reader's parent.
  if (!ComponentState().Contains(csLoading)) SetRepository(repository);
}

void TcxEditRepositoryItem::ReadState(TReader* Reader) {
  if (auto* repository = dynamic_cast<TcxEditRepository*>(Reader->Parent()))
    SetRepository(repository);
  TComponent::ReadState(Reader);
}

// An item's destructor takes it out of FItems, which is what ends this loop. Items owned by
// another component are deleted too.
TcxEditRepository::~TcxEditRepository() {
  while (!FItems.empty()) delete FItems.back();
}

TcxEditRepositoryItem*
TcxEditRepository::CreateItem(TcxEditRepositoryItemClass ARepositoryItemClass) {
  return CreateItemEx(ARepositoryItemClass, this);
}

// The owner may be another component than the repository, for example the form, or null; either
// way the item joins this repository and ends with it at the latest.
TcxEditRepositoryItem*
TcxEditRepository::CreateItemEx(TcxEditRepositoryItemClass ARepositoryItemClass,
                                TComponent* AOwner) {
  auto item = ARepositoryItemClass.Create(AOwner);
  item->SetRepository(this);
  return item.release();
}

// Offers just the items owned by Root, so items that belong to another component are not written
// along with it.
void TcxEditRepository::GetChildren(TGetChildProc Proc, TComponent* Root) {
  for (TcxEditRepositoryItem* item : FItems)
    if (item->Owner() == Root) Proc(item);
}

TcxEditRepositoryItem* TcxEditRepository::Items(int Index) const {
  if (Index < 0 || Index >= Count())
    throw EListError("List index out of bounds (" + std::to_string(Index) + ")");
  return FItems[size_t(Index)];
}

// The style controller and the repository, known to the form reader; and the data layer's filter
// texts read through the grid family's loader, as every other text of the editors is.
void RegisterEditClasses() {
  FilterTextHook = &GetResourceString;
  RegisterClasses({TcxEditStyleController::StaticClass(), TcxEditRepository::StaticClass()});
}

// Made on the first request and without an owner. TEditGlobals frees it at the end of the process,
// so callers must not delete it.
TcxEditRepository* GetDefaultEditRepository() {
  auto& g = Globals();
  if (!g.DefaultRepository) g.DefaultRepository = std::make_unique<TcxEditRepository>(nullptr);
  return g.DefaultRepository.get();
}

TcxRegisteredClasses* GetRegisteredEditProperties() {
  auto& g = Globals();
  if (!g.RegisteredProperties) g.RegisteredProperties = std::make_unique<TcxRegisteredClasses>();
  return g.RegisteredProperties.get();
}
