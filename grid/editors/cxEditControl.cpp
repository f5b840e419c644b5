// The editor framework: the edit control (value, modified flags, editing checks, validation and
// posting, keys, mouse and buttons, in-place activation), its data binding and per-host data,
// the repository listener and the in-place editor list; the properties' factories.
#include <algorithm>

#include "grid/data/cxVariants.h"
#include "grid/editors/cxEdit.h"
#include "grid/editors/cxEditConsts.h"
#include "grid/editors/cxEditUtils.h"
#include "grid/foundation/cxControls.h"
#include "grid/foundation/cxEditPaintUtils.h"
#include "grid/foundation/cxGraphics.h"
#include "platform/forms/ExtCtrls.h"
#include "platform/forms/Forms.h"
#include "platform/forms/Menus.h"
#include "platform/rtl/Beeps.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/ScopeExit.h"
#include "platform/rtl/Variants.h"
#include "platform/user/WinUser.h"

// The binding and the edit data are created through class references, in the editor's constructor
// and in Activate, so an editor kind can put its own descendant in their place.
IMPLEMENT_CLASS_FACTORY(TcxEditDataBinding, TPersistent)
IMPLEMENT_CLASS_FACTORY(TcxCustomEditData, TObject)
// What every editor control stores; the kinds add Text, EditValue or their value and the
// control properties they show. Caption is the text the kinds store under their own name; the
// colour and the font are the style's (Style.Color, Style.Font), which take an outside one.
BEGIN_PUBLISHED(TcxCustomEdit, TcxContainer)
  PUBLISH_PROPERTY_DEFAULT(AutoSize, true)
  PUBLISH_PROPERTY_DEFAULT(TabStop, true)
  PUBLISH_PROPERTY_DEFAULT(ParentColor, false)
  PUBLISH_PROPERTY_NOT_STORED(Caption)
  PUBLISH_PROPERTY_NOT_STORED_AS(Color, ColorTypeInfo)
  PUBLISH_PROPERTY_NOT_STORED(Font)
  PUBLISH_PROPERTY_NOT_STORED(DoubleBuffered) // the text kinds set it by how they paint
  PUBLISH_PROPERTY_EX(Properties, GetProperties, SetProperties)
  PUBLISH_PROPERTY(Style)
  PUBLISH_PROPERTY(RepositoryItem)
  PUBLISH_PROPERTY(PropertiesEvents)
  PUBLISH_PROPERTY(OnEditing)
  PUBLISH_PROPERTY(OnFocusChanged)
  PUBLISH_DRAG_PROPERTIES
END_PUBLISHED(TcxCustomEdit, TcxContainer)
IMPLEMENT_CLASS(TcxInplaceEditList, TObject)

// ---------------------------------------------------------------------------------------------
// The properties' factories

TcxCustomEditClass TcxCustomEditProperties::GetContainerClass() const {
  // CreateEdit asks this of a temporary properties object that has no owner, so an answer given
  // here must not depend on one.
  return TcxCustomEditClass::Of<TcxCustomEdit>();
}

TcxCustomEditViewDataClass TcxCustomEditProperties::GetViewDataClass() const {
  return TcxCustomEditViewDataClass::Of<TcxCustomEditViewData>();
}

// The class named here has to descend from TcxCustomEditViewInfo, because the editor's ViewInfo
// casts to it without a check. RefreshContainer also creates a second object of this class to hold
// the state before a mouse event.
TcxCustomEditViewInfoClass TcxCustomEditProperties::GetViewInfoClass() const {
  return TcxCustomEditViewInfoClass::Of<TcxCustomEditViewInfo>();
}

// The caller owns the result. Edit and WindowHandle are not filled here, since properties can be
// measured without an editor; TcxCustomEdit::CreateViewData adds them for a living control.
std::unique_ptr<TcxCustomEditViewData>
TcxCustomEditProperties::CreateViewData(TcxCustomEditStyle* AStyle, bool AIsInplace) {
  std::unique_ptr<TcxCustomEditViewData> vd = GetViewDataClass().Create(this);
  vd->Initialize(AStyle, AIsInplace);
  return vd;
}

// Measures a value without needing an editor. The view data is a temporary that is gone at the end
// of the statement, so only Size carries anything back.
void TcxCustomEditProperties::GetEditSize(TcxCanvas* ACanvas, TcxCustomEditStyle* AStyle,
                                          bool AIsInplace, const Variant& AEditValue,
                                          const TcxEditSizeLimits& ALimits, TSize& Size) {
  CreateViewData(AStyle, AIsInplace)->GetEditSize(ACanvas, AEditValue, Size, ALimits);
}

// The cast gives null both for a missing owner and for an owner of another kind, so properties
// without an owner, such as the probe in CreateEdit, answer false.
bool TcxCustomEditProperties::IsOwnedByEditor() const {
  return dynamic_cast<TcxCustomEdit*>(FOwner) != nullptr;
}

// ---------------------------------------------------------------------------------------------
// Unit functions

TShiftState ButtonToShift(TMouseButton Button) {
  TShiftState s;
  switch (Button) {
  case mbLeft: s.Include(ssLeft); break;
  case mbRight: s.Include(ssRight); break;
  case mbMiddle: s.Include(ssMiddle); break;
  default: break;
  }
  return s;
}

// Codes 1, 2 and 3 stand for left, right and middle, so 2 gives a set with ssRight alone. Another
// code gives an empty set, not an error.
TShiftState ButtonCodeToShift(int Code) {
  TShiftState s;
  if (Code == 1) s.Include(ssLeft);
  else if (Code == 2) s.Include(ssRight);
  else if (Code == 3) s.Include(ssMiddle);
  return s;
}

// Builds the key mask that mouse messages carry in their first parameter. Shift with the left
// button gives MK_SHIFT (4) | MK_LBUTTON (1) = 5. Alt has no bit in this mask and is dropped.
WPARAM ShiftStateToKeys(TShiftState Shift) {
  WPARAM k = 0;
  if (Shift.Contains(ssShift)) k |= MK_SHIFT;
  if (Shift.Contains(ssCtrl)) k |= MK_CONTROL;
  if (Shift.Contains(ssLeft)) k |= MK_LBUTTON;
  if (Shift.Contains(ssRight)) k |= MK_RBUTTON;
  if (Shift.Contains(ssMiddle)) k |= MK_MBUTTON;
  return k;
}

void SendKeyDown(TcxCustomEdit* AEdit, Word Key) {
  SendMessage(AEdit->Handle(), WM_KEYDOWN, Key, 0);
}

void SendChar(TcxCustomEdit* AEdit, char Ch) {
  // The character goes through Byte first because char may be signed: 0xE9 would otherwise be
  // widened as -23 with all high bits set, instead of arriving as 233.
  SendMessage(AEdit->Handle(), WM_CHAR, WPARAM(Byte(Ch)), 0);
}

// ---------------------------------------------------------------------------------------------
// Data binding and per-host data

TcxEditDataBinding::TcxEditDataBinding(TcxCustomEdit* AEdit) : FEdit(AEdit) {}

// The provider was released from its smart pointer when it was created, so the binding is its only
// owner and deletes it here.
TcxEditDataBinding::~TcxEditDataBinding() { delete FProvider; }

TPersistent* TcxEditDataBinding::GetOwner() { return FEdit; }

bool TcxEditDataBinding::IsDesigning() const {
  return FEdit->ComponentState().Contains(csDesigning);
}

// Creates the provider on the first request and returns the same object from then on. The
// const_cast lets this const getter fill its cache. The properties keep the returned pointer,
// which is why the editor unlinks it before it destroys the binding.
IcxEditDefaultValuesProvider* TcxEditDataBinding::GetDefaultValuesProvider() const {
  if (!FProvider) {
    auto* self = const_cast<TcxEditDataBinding*>(this);
    self->FProvider = GetDefaultValuesProviderClass().Create(nullptr).release();
  }
  return FProvider;
}

void TcxEditDataBinding::DefaultValuesChanged() { GetDefaultValuesProvider()->Changed(); }

void TcxEditDataBinding::GetDisplayValue(Variant& Value) {
  AnsiString text;
  FEdit->GetDisplayText(text);
  Value = Variant(text);
}

// DoEditing and CanPostEditValue both rest on this answer: a modified editor is not asked for
// permission again, and an unmodified one has nothing to post.
bool TcxEditDataBinding::IsModified() const { return FEdit->EditModified(); }

// In this binding the stored value is the editor's own edit value; PostEditValue reads it here
// before passing it to SetStoredValue.
void TcxEditDataBinding::GetStoredValue(Variant& Value) { Value = FEdit->EditValue(); }

void TcxEditDataBinding::Reset() { FEdit->Reset(); }

void TcxEditDataBinding::SetDisplayValue(const Variant& Value) {
  FEdit->SetInternalDisplayValue(Value);
}

void TcxEditDataBinding::UpdateDisplayValue() { FEdit->SynchronizeDisplayValue(); }

// The notificator watches the editor because a host can keep this data longer than the editor
// lives. When Activate creates the data, the editor does not point to it yet, so the Clear at the
// end only leaves FCleared true and Activate does the clearing afterwards.
TcxCustomEditData::TcxCustomEditData(TcxCustomEdit* AEdit) : FEdit(AEdit) {
  FNotificator = std::make_unique<TcxFreeNotificator>(nullptr);
  FNotificator->SetOnFreeNotification(MakeEvent<&TcxCustomEditData::EditFreed>(this));
  FNotificator->AddWatchedComponent(AEdit);
  Clear();
}

TcxCustomEditData::~TcxCustomEditData() {
  if (FEdit) FNotificator->RemoveWatchedComponent(FEdit);
}

// Data that is attached to its editor is cleared at once and the flag goes back to false. Detached
// data only keeps the flag, and the next Activate with it does the clearing.
void TcxCustomEditData::Clear() {
  FCleared = true;
  if (FEdit && FEdit->EditData() == this) {
    FEdit->ClearEditData();
    FCleared = false;
  }
}

// ---------------------------------------------------------------------------------------------
// Repository listener

class TcxEditRepositoryItemListenerEditHelper : public TInterfacedPersistent,
                                                public IcxRepositoryItemObserver {
public:
  explicit TcxEditRepositoryItemListenerEditHelper(TcxCustomEdit* AEdit) : FEdit(AEdit) {}
  // A notice from an item that is no longer the current one is ignored. The field is emptied
  // before the switch, so that GetProperties already answers with the editor's own properties when
  // the kind is told.
  void ItemRemoved(TcxEditRepositoryItem* Sender) override {
    if (FEdit->FRepositoryItem != Sender) return;
    Sender->RemoveListener(this);
    FEdit->FRepositoryItem = nullptr;
    // Back on its own properties as when the item is unset: their changes reach the editor
    // again, and the kind hears of the switch.
    FEdit->ReturnToOwnProperties();
  }
  // Changes during loading are skipped because Loaded applies the active properties once at its
  // end.
  void ItemPropertiesChanged(TcxEditRepositoryItem* Sender) override {
    if (FEdit->ComponentState().Contains(csLoading) || FEdit->IsInDestruction()) return;
    FEdit->ApplyPropertiesChange(Sender->Properties());
  }

private:
  TcxCustomEdit* FEdit;
};

// ---------------------------------------------------------------------------------------------
// Edit control: construction

namespace {
// The in-place flag a constructor being run by CreateInplace reads.
thread_local bool GCreatingInplace = false;
} // namespace

// The class reference can pass only an owner to the constructor, so the in-place choice travels in
// a per-thread flag. The restoring guard puts the former value back even when the constructor
// throws before it has read the flag.
std::unique_ptr<TcxCustomEdit> TcxCustomEdit::CreateInplace(TcxCustomEditClass AClass,
                                                            TComponent* AOwner, bool AIsInplace) {
  TRestoreOnExit<bool> restore(GCreatingInplace);
  GCreatingInplace = AIsInplace;
  return AClass.Create(AOwner);
}

TcxCustomEdit::TcxCustomEdit(TComponent* AOwner)
    : TcxCustomEdit(AOwner, TcxCustomEditPropertiesClass::Of<TcxCustomEditProperties>(),
                    TcxEditDataBindingClass::Of<TcxEditDataBinding>()) {}

TcxCustomEdit::TcxCustomEdit(TComponent* AOwner, TcxCustomEditPropertiesClass APropertiesClass,
                             TcxEditDataBindingClass ADataBindingClass, bool AOwnScrollBars)
    : TcxContainer(AOwner, AOwnScrollBars), FPropertiesClass(APropertiesClass),
      FDataBindingClass(ADataBindingClass) {
  // The flag is read and cleared at once, so another editor that gets created during the rest of
  // this construction does not become an in-place one by accident.
  FIsInplace = GCreatingInplace;
  GCreatingInplace = false;
  FEditValue = std::make_unique<Variant>();
  FValueAtEntering = std::make_unique<Variant>();
  // The style and view info classes come from the properties, so these must exist before the two
  // are made anew. Until then CreateStyle and CreateViewInfo give the plain container kinds, which
  // the casts in Style and ViewInfo could not handle.
  FProperties = GetPropertiesClass().Create(this);
  RecreateStyleAndViewInfo();
  FDataBinding = GetDataBindingClass().Create(this);
  TcxContainer::SetAutoSize(!FIsInplace);
  FProperties->SetOnPropertiesChanged(MakeEvent<&TcxCustomEdit::PropertiesChangedHandler>(this));
  if (FIsInplace) {
    TcxControlKeys keys = Keys();
    keys.Include(cxkAll);
    keys.Include(cxkArrows);
    keys.Include(cxkTab);
    SetKeys(keys);
  }
  FRepositoryListener = std::make_unique<TcxEditRepositoryItemListenerEditHelper>(this);
  FClickTimer = std::make_unique<TTimer>(nullptr);
  FClickTimer->SetEnabled(false);
  FClickTimer->SetInterval(GetDoubleClickTime());
  FClickTimer->SetOnTimer(MakeEvent<&TcxCustomEdit::ClickTimerHandler>(this));
  // Only a standalone editor takes its defaults from its own binding; the destructor undoes the
  // link under the same condition.
  if (!FIsInplace) {
    FProperties->SetIDefaultValuesProvider(FDataBinding->GetDefaultValuesProvider());
    FDataBinding->BindingLoaded();
  }
  ApplyPropertiesChange(FProperties.get());
  FDataBinding->UpdateDisplayValue();
}

// The order matters. The timer goes first so that no tick reaches a half-destroyed editor, and the
// listener is taken off the repository item before it is freed, or the item would later call a
// dead object. The properties lose the provider and the handler before the binding is reset,
// because the binding deletes that provider.
TcxCustomEdit::~TcxCustomEdit() {
  FClickTimer.reset();
  if (FRepositoryItem) FRepositoryItem->RemoveListener(FRepositoryListener.get());
  FRepositoryItem = nullptr;
  FRepositoryListener.reset();
  if (!FIsInplace) FProperties->SetIDefaultValuesProvider(nullptr);
  FProperties->SetOnPropertiesChanged({});
  FDataBinding.reset();
}

std::unique_ptr<TcxContainerStyle> TcxCustomEdit::CreateStyle() {
  if (!FProperties) return TcxContainer::CreateStyle();
  return FProperties->GetStyleClass().Create(this);
}

std::unique_ptr<TcxContainerViewInfo> TcxCustomEdit::CreateViewInfo() {
  if (!FProperties) return TcxContainer::CreateViewInfo();
  return FProperties->GetViewInfoClass().Create();
}

TcxCustomEditStyle* TcxCustomEdit::Style() const {
  return static_cast<TcxCustomEditStyle*>(TcxContainer::Style());
}

TcxCustomEditViewInfo* TcxCustomEdit::ViewInfo() const {
  return static_cast<TcxCustomEditViewInfo*>(TcxContainer::ViewInfo());
}

// A repository item's properties replace the editor's own, except while the editor is read from or
// written to its description. Then its own are returned, so that streaming neither stores the
// shared properties with the editor nor loads values into them.
TcxCustomEditProperties* TcxCustomEdit::GetProperties() const {
  const bool streaming =
      ComponentState().Contains(csReading) || ComponentState().Contains(csWriting);
  if (FRepositoryItem && !streaming) return FRepositoryItem->Properties();
  return FProperties.get();
}

bool TcxCustomEdit::IsLoadingOrDestroying() const {
  return ComponentState().Contains(csLoading) || IsInDestruction();
}

TcxContainerStyleValues TcxCustomEdit::GetNotPublishedStyleValues() const {
  TcxContainerStyleValues v;
  v.IncludeOrd(svButtonStyle).IncludeOrd(svButtonTransparency).IncludeOrd(svPopupBorderStyle);
  return v;
}

// The properties read from the description notify nobody meanwhile: Loaded applies them once.
void TcxCustomEdit::ReadState(TReader* Reader) {
  FProperties->SetOnPropertiesChanged({});
  TcxContainer::ReadState(Reader);
}

// ReadState took the change handler off, so it is put back here, but only without a repository
// item: with one, changes to the editor's own properties must not reach it. The single
// ApplyPropertiesChange at the end stands for all the changes made while reading.
void TcxCustomEdit::Loaded() {
  TcxContainer::Loaded();
  if (!FIsInplace) FDataBinding->BindingLoaded();
  AdjustInnerControlBounds();
  if (!FRepositoryItem)
    FProperties->SetOnPropertiesChanged(MakeEvent<&TcxCustomEdit::PropertiesChangedHandler>(this));
  ApplyPropertiesChange(GetProperties());
}

void TcxCustomEdit::Notification(TComponent* AComponent, TOperation Operation) {
  TcxContainer::Notification(AComponent, Operation);
  if (Operation == opRemove && AComponent == FRepositoryItem) FRepositoryItem = nullptr;
}

// ---------------------------------------------------------------------------------------------
// Repository item and properties changes

bool TcxCustomEdit::IsRepositoryItemAcceptable(TcxEditRepositoryItem* AItem) const {
  // No item is acceptable, since that means unsetting it. Otherwise its properties must be of the
  // editor's properties class or a descendant, because the editor works with them as if they were
  // its own.
  return !AItem || AItem->Properties()->InheritsFrom(GetPropertiesClass());
}

// The check comes before any change, so a refused item leaves the old one in force. The new item
// is stored before the listener is called, because applying the properties already reads them
// through GetProperties. The editor's own properties are then silenced until
// ReturnToOwnProperties.
void TcxCustomEdit::SetRepositoryItem(TcxEditRepositoryItem* Value) {
  if (Value == FRepositoryItem) return;
  if (!IsRepositoryItemAcceptable(Value))
    throw Exception(LoadResString(&cxSEditRepositoryItemNotAcceptable));
  RepositoryItemAssigning();
  if (FRepositoryItem) FRepositoryItem->RemoveListener(FRepositoryListener.get());
  FRepositoryItem = Value;
  if (Value) {
    Value->AddListener(FRepositoryListener.get());
    FRepositoryListener->ItemPropertiesChanged(Value);
    FProperties->SetOnPropertiesChanged({});
    RepositoryItemAssigned();
  } else {
    ReturnToOwnProperties();
  }
}

// Shared by unsetting the item and by its removal from the repository. During loading the handler
// stays off, since Loaded attaches it later.
void TcxCustomEdit::ReturnToOwnProperties() {
  if (!IsLoadingOrDestroying())
    FProperties->SetOnPropertiesChanged(MakeEvent<&TcxCustomEdit::PropertiesChangedHandler>(this));
  FProperties->SetIDefaultValuesProvider(FDataBinding->GetDefaultValuesProvider());
  RepositoryItemAssigned();
}

// An earlier successful validation followed the old rules, so it no longer counts and the next
// ValidateEdit of a modified editor checks again.
void TcxCustomEdit::ApplyPropertiesChange(TObject*) {
  FValidated = false;
  ShortRefreshContainer(false);
}

// ---------------------------------------------------------------------------------------------
// Value and modified flags

const Variant& TcxCustomEdit::EditValue() const { return *FEditValue; }

bool TcxCustomEdit::IsEditValueStored() const {
  // Unassigned is no value either: a new editor holds it until it is given one.
  return !FEditValue->IsNull() && !FEditValue->IsEmpty();
}

// Replaces the value alone: no events, no change of the modified flags and no update of the
// displayed text.
void TcxCustomEdit::StoreEditValue(const Variant& Value) { *FEditValue = Value; }

// An assignment made while DoEditing is asking for permission, for example from an OnEditing
// handler, is dropped, which keeps the check from running into itself. Only a change made by the
// user needs permission; one made by the program does not.
void TcxCustomEdit::SetEditValue(const Variant& Value) {
  if (FEditingCheckRunning) return;
  if (FUserChange && !DoEditing()) return;
  InternalSetEditValue(Value, true);
}

// The types are compared as well as the values, so replacing the string "1" by the integer 1
// counts as a change. A user change marks the editor modified, while a program change clears both
// flags. Events come last, so handlers see the new value and flags. For values that cannot be
// compared, changed stays false and nothing is raised here; DoChange raises the value event for
// those kinds.
void TcxCustomEdit::InternalSetEditValue(const Variant& Value, bool) {
  if (FUserChange && !DoEditing()) return;
  bool changed = false;
  if (GetProperties()->CanCompareEditValues())
    changed = VarType(*FEditValue) != VarType(Value) || !VariantsEqual(*FEditValue, Value);
  *FEditValue = Value;
  SynchronizeDisplayValue();
  if (FUserChange) SetEditModified(true);
  else SetModifiedAfterEnter(false);
  if (changed) {
    DoEditValueChanged();
    if (!GetProperties()->FiresOwnChangeEvent()) DoChange();
  }
}

// Setting the flag also sets the one for the whole stay and cancels an earlier validation.
// Clearing it leaves FModifiedAfterEnter alone, whereas clearing that one through
// SetModifiedAfterEnter takes FEditModified with it.
void TcxCustomEdit::SetEditModified(bool Value) {
  FEditModified = Value;
  if (Value) {
    FValidated = false;
    FModifiedAfterEnter = true;
  }
}

void TcxCustomEdit::SetModifiedAfterEnter(bool Value) {
  FModifiedAfterEnter = Value;
  if (!Value) FEditModified = false;
}

// The flags are kept on a stack, so saving may nest: DoExit saves them, and ApplyDisplayValue does
// so again during the validation. Each save needs exactly one restore, or an outer caller gets the
// wrong pair.
void TcxCustomEdit::SaveModified() {
  FSavedModified.emplace_back(FModifiedAfterEnter, FEditModified);
}

void TcxCustomEdit::RestoreModified() {
  if (FSavedModified.empty()) return;
  std::tie(FModifiedAfterEnter, FEditModified) = FSavedModified.back();
  FSavedModified.pop_back();
}

// Under a lock the event is only noted, so several changes end in one call when the lock is
// released.
void TcxCustomEdit::DoEditValueChanged() {
  if (IsLoadingOrDestroying()) return;
  if (FChangeEventsLock > 0) {
    FEditValueChangedPending = true;
    return;
  }
  if (TNotifyEvent e = GetProperties()->OnEditValueChanged()) e(this);
}

// Kinds whose values cannot be compared have no other sign of a new edit value, so for them each
// change also counts as a change of the value.
void TcxCustomEdit::DoChange() {
  if (IsLoadingOrDestroying()) return;
  if (FChangeEventsLock > 0) FChangeEventPending = true;
  else if (FOnChange) FOnChange(this);
  TcxCustomEditProperties* p = GetProperties();
  if (!p->FiresOwnChangeEvent() && !p->CanCompareEditValues()) DoEditValueChanged();
}

// Locks are counted. With two locks, three changes and two unlocks, OnChange runs once, at the
// second unlock. Only the first lock resets the pending marks, so an inner one does not lose what
// was noted before it. Each mark is cleared before its handler runs. An unlock without a lock does
// nothing.
void TcxCustomEdit::LockChangeEvents(bool ALock, bool AInvokeChangedOnUnlock) {
  if (ALock) {
    if (FChangeEventsLock++ == 0) FChangeEventPending = FEditValueChangedPending = false;
    return;
  }
  if (FChangeEventsLock == 0 || --FChangeEventsLock > 0) return;
  if (!AInvokeChangedOnUnlock || IsLoadingOrDestroying()) return;
  if (FChangeEventPending) {
    FChangeEventPending = false;
    if (FOnChange) FOnChange(this);
  }
  if (FEditValueChangedPending) {
    FEditValueChangedPending = false;
    if (TNotifyEvent e = GetProperties()->OnEditValueChanged()) e(this);
  }
}

// ---------------------------------------------------------------------------------------------
// Editing checks, validation and posting

bool TcxCustomEdit::CanModify() {
  TcxCustomEditProperties* p = GetProperties();
  if (FIsInplace) return p->CanModify();
  if (p->AssignedValues()->ReadOnly()) return !p->GetReadOnly();
  IcxEditDefaultValuesProvider* provider = FDataBinding->GetDefaultValuesProvider();
  return provider->DefaultCanModify() && FDataBinding->CanModify();
}

// Asks for permission before the first change. A modified editor already has it, so OnEditing is
// not raised for every further key. The handler can veto through allow, and only then is the
// binding of a standalone editor put into edit mode, so a veto leaves the binding untouched.
bool TcxCustomEdit::DoEditing() {
  if (!IsValueEditable()) return false;
  if (FDataBinding->IsModified()) return true;
  TRestoreOnExit<bool> guard(FEditingCheckRunning);
  FEditingCheckRunning = true;
  bool allow = CanModify();
  if (allow && FOnEditing) FOnEditing(this, allow);
  if (allow && !FIsInplace) allow = FDataBinding->SetEditMode();
  return allow;
}

// An unmodified or already validated editor passes at once. Otherwise the displayed text is
// checked, and since the check receives display by reference, what is applied afterwards can
// differ from what was typed. With ARaise false a failure is reported by the result alone.
bool TcxCustomEdit::ValidateEdit(bool ARaise) {
  if (!FEditModified || FValidated) return true;
  AnsiString text;
  GetDisplayText(text);
  Variant display(text);
  bool error = false;
  TCaption errorText;
  TcxCustomEditProperties* p = GetProperties();
  if (p->CanValidate()) p->ValidateDisplayValue(display, errorText, error, this);
  if (!error) {
    FValidated = true;
    if (!(FUserChange && !DoEditing())) ApplyDisplayValue(display);
    if (!FIsInplace && !IsFocused()) SetEditModified(false);
    return true;
  }
  if (ARaise) {
    // A non-empty text makes this call throw, so the lines after it run only for an error without
    // a text. Callers must therefore expect both an exception and a false result.
    HandleValidationError(errorText);
    if (errorText.empty()) Application->ProcessMessages();
  }
  return false;
}

// Here the displayed value serves as the edit value unchanged.
void TcxCustomEdit::DisplayValueToEditValue(const Variant& ADisplayValue, Variant& EditValue,
                                            bool) {
  EditValue = ADisplayValue;
}

// Turning the text into a value may pass through setters that change the modified flags. They are
// put back on every way out, so validating does not by itself mark or unmark the editor.
void TcxCustomEdit::ApplyDisplayValue(const Variant& Value) {
  SaveModified();
  TScopeExit restore([this] { RestoreModified(); });
  InternalSetDisplayValue(Value);
}

// While the focus is pulled back, FIsInErrorReaction makes DoEnter, DoExit and FocusChanged return
// at once; otherwise the move could start another validation inside this one. An empty text
// selects everything and returns without throwing, which PostEditValue relies on.
void TcxCustomEdit::HandleValidationError(const AnsiString& AErrorText) {
  if (!IsFocused() && Visible() && CanFocus()) {
    TRestoreOnExit<bool> inError(FIsInErrorReaction);
    FIsInErrorReaction = true;
    TWinControl* inner = InnerControl();
    if (inner && inner->CanFocus()) inner->SetFocus();
    else SetFocus();
  }
  SelectAll();
  if (GetProperties()->BeepOnError()) MessageBeep(0);
  if (!AErrorText.empty()) throw Exception(AErrorText);
}

bool TcxCustomEdit::CanPostEditValue() const {
  return FDataBinding->IsModified() && !ComponentState().Contains(csDesigning);
}

// AfterPosting runs on every way out, also when the error is thrown on. In place the host stores
// the value in its event and the modified flags are cleared only after that succeeded; standalone
// the value goes through the binding.
void TcxCustomEdit::PostEditValue() {
  BeforePosting();
  TScopeExit after([this] { AfterPosting(); });
  try {
    if (FIsInplace) {
      if (FOnPostEditValue) FOnPostEditValue(this);
      SetModifiedAfterEnter(false);
    } else {
      Variant v;
      FDataBinding->GetStoredValue(v);
      FDataBinding->SetStoredValue(v);
    }
  } catch (Exception&) {
    // The host or the binding refused the value: the edit value and the modified state stay
    // and the editor keeps the focus with everything selected. Standalone the error goes on to
    // the caller; in place the host's caller is the message loop, so the application reports
    // it (dropping it would lose the user's edit without a word).
    HandleValidationError("");
    if (!FIsInplace) throw;
    Application->HandleException(this);
  }
}

// Returns to the value that DoEnter remembered, with the events held back until the end.
// FModifiedAfterEnter is set again after the assignment has cleared it, so a second Escape still
// comes here, finds FEditModified false and returns, and the key is used up by the editor.
void TcxCustomEdit::Reset() {
  TcxCustomEditProperties* p = GetProperties();
  if (!FEditModified || !p->IsResetEditValueSupported()) return;
  LockChangeEvents(true);
  TScopeExit unlock([this] { LockChangeEvents(false); });
  SetEditModified(false);
  FEditModified = false;
  SetEditValue(*FValueAtEntering);
  FModifiedAfterEnter = true;
  SelectAll();
  if (p->ImmediatePost() && CanPostEditValue()) PostEditValue();
}

// A validation error with a text leaves by exception, one without by a false result. After success
// the text is rebuilt from the value, so it takes its formatted shape.
bool TcxCustomEdit::Deactivate() {
  const bool valid = ValidateEdit(true);
  if (valid) SynchronizeDisplayValue();
  return valid;
}

void TcxCustomEdit::PrepareDisplayValue(const Variant& AEditValue, Variant& DisplayValue,
                                        bool AEditFocused) {
  GetProperties()->PrepareDisplayValue(AEditValue, DisplayValue, AEditFocused);
}

void TcxCustomEdit::GetEditSizeLimits(TcxEditSizeLimits& Limits) {
  Limits.MaxLineCount = 1;
  Limits.Width = Width();
}

// Without a defaults provider there is nothing to restrict the input, so every character is
// accepted.
bool TcxCustomEdit::IsValidChar(char AChar) {
  IcxEditDefaultValuesProvider* p = GetProperties()->GetIDefaultValuesProvider();
  return !p || p->IsValidChar(AChar);
}

// The order of the tests keeps DoEditing, and with it the OnEditing event, for a key that would
// change the value of a still unmodified editor. Moving the caret asks for nothing.
bool TcxCustomEdit::CheckKeyDownEditing(Word& Key, TShiftState Shift) {
  return FDataBinding->IsModified() || !IsValueChangingKey(Key, Shift) || DoEditing();
}

// Codes below 32, such as Backspace (8), skip the character filter but still need permission when
// they change the value. A refused key is set to 0, which KeyPress and its callers take as
// handled.
bool TcxCustomEdit::CheckKeyPressEditing(char& Key) {
  const bool valid = Byte(Key) < 32 || IsValidChar(Key);
  if (valid && !(IsValueChangingChar(Key) && !FEditModified && !DoEditing())) return true;
  Key = 0;
  return false;
}

// In place the wheel normally belongs to the host, so the editor uses it only when the properties
// ask for it or Ctrl is held.
bool TcxCustomEdit::CanChangeByMouseWheel(TShiftState Shift) {
  return !FIsInplace || GetProperties()->UseMouseWheel() || Shift.Contains(ssCtrl);
}

void TcxCustomEdit::SetAutoSize(bool Value) {
  if (FIsInplace || AutoSize() == Value) return;
  TcxContainer::SetAutoSize(Value);
  if (Value) AdjustInnerControlBounds();
}

// ---------------------------------------------------------------------------------------------
// Focus

void TcxCustomEdit::DoEnter() {
  // The binding is refreshed before the value is remembered, so Reset returns to what was current
  // on entry. The refreshes may touch the modified flags, hence the save and restore around them;
  // afterwards FEditModified starts at false while FModifiedAfterEnter keeps its state.
  if (IsInDestruction() || FIsInErrorReaction) return;
  SaveModified();
  TcxContainer::DoEnter();
  FDataBinding->UpdateDisplayValue();
  if (GetProperties()->IsResetEditValueSupported()) *FValueAtEntering = *FEditValue;
  SynchronizeDisplayValue();
  RestoreModified();
  FEditModified = false;
  ShortRefreshContainer(false);
}

// Validation and posting may throw to keep the user in the editor. The scope exit then restores
// the flags, so the edit is still marked as modified, and the container's DoExit is not reached.
// On the normal path restored stops a second restore, which would take an entry from the stack
// that belongs to an outer save.
void TcxCustomEdit::DoExit() {
  if (IsInDestruction() || FIsInErrorReaction) return;
  SaveModified();
  bool restored = false;
  TScopeExit restore([&] {
    if (!restored) RestoreModified();
  });
  if (FEditModified) {
    LockChangeEvents(true);
    TScopeExit unlock([this] { LockChangeEvents(false); });
    if (ValidateEdit(true) && !FIsInplace && CanPostEditValue()) PostEditValue();
  }
  FDataBinding->UpdateDisplayValue();
  RefreshDisplayState();
  ShortRefreshContainer(false);
  restored = true;
  RestoreModified();
  TcxContainer::DoExit();
  FEditModified = false;
}

// While the focus is leaving, the window that receives it decides: the editor still counts as
// focused only if that window is its own inner control.
bool TcxCustomEdit::FocusedNow() const {
  if (!FLosingFocus) return IsFocused();
  TWinControl* inner = InnerControl();
  return inner && inner->HandleAllocated() && FFocusGoesTo == inner->Handle();
}

// A focus handler may free the editor, so the members are touched again only if the guard reports
// it alive. FLosingFocus must go back to false, or later questions about the focus would use the
// old target window.
void TcxCustomEdit::InnerControlFocusLost(HWND AGoesTo) {
  TcxControlDestroyGuard guard(this);
  FLosingFocus = true;
  FFocusGoesTo = AGoesTo;
  FocusChanged();
  if (guard.Alive()) FLosingFocus = false;
}

void TcxCustomEdit::WndProc(TMessage& Message) {
  if (Message.Msg != WM_KILLFOCUS) return TcxContainer::WndProc(Message);
  TcxControlDestroyGuard guard(this);
  FLosingFocus = true;
  // WM_KILLFOCUS carries the window that gets the focus in this parameter. It can be null, which
  // matches no inner control and so counts as leaving the editor.
  FFocusGoesTo = HWND(Message.WParam);
  TcxContainer::WndProc(Message);
  if (guard.Alive()) FLosingFocus = false;
}

// Compares with the last known state, so a move between the editor and its inner control, which
// leaves the answer unchanged, raises nothing.
void TcxCustomEdit::FocusChanged() {
  if (IsInDestruction() || FIsInErrorReaction) return;
  const bool focused = FLosingFocus ? InnerControl() && InnerControl()->HandleAllocated() &&
                                          FFocusGoesTo == InnerControl()->Handle()
                                    : IsFocused();
  if (focused == FLastFocusState) return;
  FLastFocusState = focused;
  TcxContainer::FocusChanged();
  RefreshDisplayState();
  // A modal form that is already hidden with a result other than none or cancel has been accepted.
  // The pending text is validated and applied here without raising, as the user can no longer
  // correct it.
  TCustomForm* form = GetParentForm(this);
  if (form && form->FormState().Contains(fsModal) && !form->Visible() &&
      form->ModalResult() != mrNone && form->ModalResult() != mrCancel)
    ValidateEdit(false);
}

// ---------------------------------------------------------------------------------------------
// Keys

bool TcxCustomEdit::IsClickKey(Word Key, TShiftState Shift) {
  TcxCustomEditProperties* p = GetProperties();
  return p->Buttons()->VisibleCount() > 0 &&
         ShortCut(Key, Shift.Contains(ssShift), Shift.Contains(ssCtrl), Shift.Contains(ssAlt)) ==
             p->ClickKey();
}

// The key that clicks a button is kept from the container's key handling and goes straight to
// DoEditKeyDown. For other keys the container comes first and may set Key to 0 to end the
// handling.
void TcxCustomEdit::KeyDown(Word& Key, TShiftState Shift) {
  if (!IsClickKey(Key, Shift)) TcxContainer::KeyDown(Key, Shift);
  if (Key != 0) DoEditKeyDown(Key, Shift);
}

void TcxCustomEdit::DoEditKeyDown(Word& Key, TShiftState Shift) {
  TcxCustomEditProperties* p = GetProperties();
  const TShortCut sc =
      ShortCut(Key, Shift.Contains(ssShift), Shift.Contains(ssCtrl), Shift.Contains(ssAlt));
  auto afterKeyDown = [&] {
    if (FOnAfterKeyDown) FOnAfterKeyDown(this, Key, Shift);
  };
  // A clear key of 0 means that none is set. Clearing counts as a user change, so SetEditValue
  // asks for permission and marks the editor modified. The key is used up even if permission is
  // refused.
  if (p->ClearKey() != 0 && sc == p->ClearKey()) {
    TRestoreOnExit<bool> user(FUserChange);
    FUserChange = true;
    SetEditValue(Variant::MakeNull());
    Key = 0;
    return;
  }
  if (p->Buttons()->VisibleCount() > 0 && sc == p->ClickKey()) {
    // The key press may already have queued a character, which would be typed into the editor
    // after the click, so it is removed. PeekMessage returns WM_QUIT whatever the filter says, and
    // since it is removed too it has to be posted again, or the application would not end.
    MSG m;
    if (HandleAllocated() && PeekMessage(&m, Handle(), WM_CHAR, WM_CHAR, PM_REMOVE) &&
        m.message == WM_QUIT)
      PostQuitMessage(int(m.wParam));
    ClickDefaultButton();
    Key = 0;
    return;
  }
  if (Key != 0 && !CheckKeyDownEditing(Key, Shift)) {
    afterKeyDown();
    Key = 0;
    return;
  }
  bool goOn = true;
  if (Key == VK_TAB && IsFocused() && !Shift.Contains(ssCtrl) && !Shift.Contains(ssAlt) &&
      !p->WantsTab()) {
    // The after-key handler runs before the focus moves and can stop the move by setting Key to 0.
    // Shift reverses the direction.
    afterKeyDown();
    if (Key == 0) return;
    Key = 0;
    if (FIsInplace || !HasPopupWindow()) {
      if (TCustomForm* form = GetParentForm(this))
        form->SelectNext(this, !Shift.Contains(ssShift), true);
      goOn = false;
    }
  } else if (Key == VK_RETURN && p->ValidateOnEnter()) {
    // The key is cleared first because ValidateEdit may throw. The lock gathers the change events
    // of validating and posting into one round after both are done.
    Key = 0;
    LockChangeEvents(true);
    TScopeExit unlock([this] { LockChangeEvents(false); });
    if (ValidateEdit(true) && CanPostEditValue()) PostEditValue();
    goOn = false;
  } else if (Key == VK_ESCAPE && FModifiedAfterEnter) {
    Reset();
    Key = 0;
    goOn = false;
  }
  // Key codes 33 to 40 are Page Up, Page Down, End, Home and the four arrows. Unless the
  // properties want them, they end here after the after-key handler has seen them.
  if (goOn && Key >= 33 && Key <= 40 && !p->WantsNavigationKeys()) {
    afterKeyDown();
    Key = 0;
  }
}

void TcxCustomEdit::KeyPress(char& Key) {
  TcxContainer::KeyPress(Key);
  if (Key != 0) DoEditKeyPress(Key);
}

void TcxCustomEdit::KeyUp(Word& Key, TShiftState Shift) {
  TcxContainer::KeyUp(Key, Shift);
  if (Key != 0) DoEditKeyUp(Key, Shift);
}

// Cutting and pasting run as user changes, so a new value has to pass DoEditing. In a read-only
// editor a cut only copies and a paste is ignored; copying changes nothing and needs no such mark.
void TcxCustomEdit::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
  case WM_CUT: {
    TRestoreOnExit<bool> user(FUserChange);
    FUserChange = true;
    if (GetProperties()->GetReadOnly()) CopyToClipboard();
    else CutToClipboard();
    return;
  }
  case WM_COPY: CopyToClipboard(); return;
  case WM_PASTE:
    if (!GetProperties()->GetReadOnly()) {
      TRestoreOnExit<bool> user(FUserChange);
      FUserChange = true;
      PasteFromClipboard();
    }
    return;
  default: TcxContainer::Dispatch(Message);
  }
}

// ---------------------------------------------------------------------------------------------
// Mouse and buttons

int TcxCustomEdit::ButtonAt(const TPoint& P) const {
  TcxCustomEditViewInfo* vi = ViewInfo();
  for (int i = 0; i < vi->ButtonCount(); ++i)
    if (PtInRect(vi->Button(i)->VisibleBounds, P)) return i;
  return -1;
}

void TcxCustomEdit::ClickTimerHandler(TObject*) { FClickTimer->SetEnabled(false); }

// ActivateByMouse starts the click timer for one double-click time. A left press within it is the
// second click of a pair whose first one activated the editor, and Windows may not report that
// pair as a double click to this window, so DblClick is called here.
void TcxCustomEdit::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  if (Button == mbLeft && FClickTimer->Enabled()) {
    FClickTimer->SetEnabled(false);
    if (ButtonAt(Point(X, Y)) < 0) DblClick();
  }
  // Mouse handlers may free the editor, which sets self to null through the guard; after that no
  // member may be touched, not even to remove the guard.
  TcxControl* self = this;
  AddDestroyGuard(&self);
  TcxContainer::MouseDown(Button, Shift, X, Y);
  if (!self) return;
  RemoveDestroyGuard(&self);
  // A pressed button is remembered only while the editor holds the mouse capture. RefreshContainer
  // forgets it again when the capture is gone.
  if (Button == mbLeft && HandleAllocated() && GetCapture() == Handle()) {
    const int b = ButtonAt(Point(X, Y));
    if (b >= 0 && ViewInfo()->Button(b)->State == ebsPressed) FPressedButton = b;
  }
}

// Only a button that is merely highlighted goes back to normal; a pressed one keeps its state,
// since its release is still to come. Just that button's area is marked for repainting.
void TcxCustomEdit::MouseLeaveControl(TControl* AControl) {
  TcxContainer::MouseLeaveControl(AControl);
  TcxCustomEditViewInfo* vi = ViewInfo();
  for (int i = 0; i < vi->ButtonCount(); ++i) {
    TcxEditButtonViewInfo* b = vi->Button(i);
    if (b->State != ebsSelected) continue;
    b->State = ebsNormal;
    vi->HotButton = -1;
    if (HandleAllocated()) ::InvalidateRect(Handle(), &b->Bounds, false);
  }
}

// On a button the second click of a fast pair counts as another press, so quick clicking works it
// each time. MouseDown calls DblClick only with the click timer running and stops it first, so the
// two cannot call each other endlessly.
void TcxCustomEdit::DblClick() {
  const TPoint p = ScreenToClient(GetMouseCursorPos());
  if (ButtonAt(p) < 0) return TcxContainer::DblClick();
  TShiftState s = GetCurrentShiftState();
  s.Include(ssLeft);
  MouseDown(mbLeft, s, p.X, p.Y);
  Click();
}

void TcxCustomEdit::Click() {
  if (IsInDestruction()) return;
  if (ComponentState().Contains(csLoading)) return;
  TcxContainer::Click();
}

void TcxCustomEdit::ClickDefaultButton() {
  TcxCustomEditViewInfo* vi = ViewInfo();
  for (int i = 0; i < vi->ButtonCount(); ++i)
    if (vi->Button(i)->Default) return DoButtonClick(i);
}

// The event receives the button's own Index, which can differ from its position among the buttons
// in the view info. A position out of range is ignored.
void TcxCustomEdit::DoButtonClick(int AButtonVisibleIndex) {
  TcxCustomEditViewInfo* vi = ViewInfo();
  if (AButtonVisibleIndex < 0 || AButtonVisibleIndex >= vi->ButtonCount()) return;
  if (TcxEditButtonClickEvent e = GetProperties()->OnButtonClick())
    e(this, vi->Button(AButtonVisibleIndex)->Index);
}

// Finds presses and clicks by comparing the states before and after a mouse event. If button 1 was
// pressed and now none is, it gets DoButtonUp, and also DoButtonClick if the mouse is still over
// it; releasing elsewhere gives no click.
void TcxCustomEdit::ProcessButtonStates(TcxCustomEditViewInfo* APrevious) {
  TcxCustomEditViewInfo* vi = ViewInfo();
  if (APrevious->PressedButton == vi->PressedButton && APrevious->HotButton == vi->HotButton)
    return;
  if (APrevious->PressedButton >= 0 && APrevious->PressedButton != vi->PressedButton) {
    const int b = APrevious->PressedButton;
    DoButtonUp(b);
    if (vi->HotButton == b) DoButtonClick(b);
  }
  if (vi->PressedButton >= 0 && vi->PressedButton != APrevious->PressedButton)
    DoButtonDown(vi->PressedButton);
}

// ---------------------------------------------------------------------------------------------
// Refresh and layout

std::unique_ptr<TcxCustomEditViewData> TcxCustomEdit::CreateViewData() {
  std::unique_ptr<TcxCustomEditViewData> vd = GetProperties()->CreateViewData(Style(), FIsInplace);
  vd->Edit = this;
  if (HandleAllocated()) vd->WindowHandle = Handle();
  return vd;
}

// FocusedNow is used instead of IsFocused, so a repaint during the loss of focus already shows the
// coming state.
void TcxCustomEdit::InitializeViewData(TcxCustomEditViewData* AViewData) {
  AViewData->Enabled = Enabled();
  AViewData->Focused = FocusedNow();
  AViewData->InnerEdit = InnerControl();
  AViewData->IsDesigning = ComponentState().Contains(csDesigning);
}

// Brings the view info up to date without painting. Before the window exists the point is (-1,
// -1), outside the editor, so no button is found under the mouse.
void TcxCustomEdit::CalculateViewInfoAtCursor() {
  std::unique_ptr<TcxCustomEditViewData> vd = CreateViewData();
  InitializeViewData(vd.get());
  const TPoint p = HandleAllocated() ? ScreenToClient(GetMouseCursorPos()) : TPoint(-1, -1);
  vd->Calculate(Canvas(), TRect(0, 0, Width(), Height()), false, ViewInfo(), GetCurrentShiftState(),
                0, p);
}

// Recalculates the view info, repaints what differs and then settles layout and window region. A
// mouse event that changes nothing visible stops early with false; any other refresh goes through
// all the steps.
bool TcxCustomEdit::RefreshContainer(const TPoint& P, int Button, TShiftState Shift,
                                     bool AIsMouseEvent) {
  if (!HandleAllocated() || IsInDestruction()) return false;
  if (FPressedButton >= 0 && GetCapture() != Handle()) FPressedButton = -1;
  std::unique_ptr<TcxCustomEditViewInfo> previous;
  // The state before the event is copied because Calculate overwrites the view info in place.
  // Repaint and ProcessButtonStates need both states to see what changed.
  if (AIsMouseEvent) {
    previous = GetProperties()->GetViewInfoClass().Create();
    previous->Assign(ViewInfo());
  }
  {
    std::unique_ptr<TcxCustomEditViewData> vd = CreateViewData();
    InitializeViewData(vd.get());
    vd->Calculate(Canvas(), TRect(0, 0, Width(), Height()), AIsMouseEvent, ViewInfo(), Shift,
                  Button, P);
  }
  TRect innerRect;
  const TRect* excluded = nullptr;
  if (ExcludesInnerEditFromRepaint() && InnerControl()) {
    innerRect = InnerControl()->BoundsRect();
    excluded = &innerRect;
  }
  const bool changed = ViewInfo()->Repaint(this, previous.get(), excluded);
  if (AIsMouseEvent && !changed) return false;
  AdjustInnerControlBounds();
  UpdateEditWindowRegion(ViewInfo(), Handle(), WindowRegionArea());
  // Button events come last, when layout and painting are finished, because their handlers may
  // change the editor.
  if (AIsMouseEvent && changed) ProcessButtonStates(previous.get());
  return true;
}

void TcxCustomEdit::GetVisibleBounds(TRect& R) {
  GetEditVisibleBounds(ViewInfo(), TRect(0, 0, Width(), Height()), R);
}

TSize TcxCustomEdit::MeasuredSize() {
  std::unique_ptr<TcxCustomEditViewData> vd = CreateViewData();
  InitializeViewData(vd.get());
  TcxEditSizeLimits limits;
  GetEditSizeLimits(limits);
  TSize size{Width(), Height()};
  vd->GetEditSize(Canvas(), *FEditValue, size, limits);
  return size;
}

// With automatic height the editor first takes the measured height and then places its inner
// control. The comparison with the current height ends the process when SetBounds leads back here,
// and a measured height of 0 or less is ignored.
void TcxCustomEdit::AdjustInnerControlBounds() {
  if (!HandleAllocated() || IsInDestruction()) return;
  if (AutoSize() && CanAutoHeight()) {
    const TSize size = MeasuredSize();
    if (size.cy > 0 && size.cy != Height())
      SetBounds(Left(), Top(), CanAutoWidth() ? size.cx : Width(), size.cy);
  }
  TcxContainer::AdjustInnerControlBounds();
}

bool TcxCustomEdit::CanResize(int& NewWidth, int& NewHeight) {
  // Measured with the window's canvas, as the layout does; before the window exists the
  // layout on its creation sizes the editor.
  if (AutoSize() && CanAutoHeight() && !ComponentState().Contains(csLoading) && FProperties &&
      HandleAllocated() && !IsInDestruction()) {
    const TSize size = MeasuredSize();
    if (size.cy > 0) NewHeight = size.cy;
    // The size limits still hold over the measured height.
    ConstrainedResize(NewWidth, NewHeight);
  }
  return TcxContainer::CanResize(NewWidth, NewHeight);
}

// Cached brushes may hold colours of the old theme, so they are dropped before the container
// reacts to the new one.
void TcxCustomEdit::ThemeChanged() {
  ClearSolidBrushCache();
  TcxContainer::ThemeChanged();
}

// ---------------------------------------------------------------------------------------------
// In-place activation

void TcxCustomEdit::Activate(TcxCustomEditData*& AEditData) {
  if (!AEditData && GetEditDataClass()) AEditData = GetEditDataClass().Create(this).release();
  FEditData = AEditData;
  if (FEditData && FEditData->Cleared()) {
    ClearEditData();
    FEditData->SetCleared(false);
  }
  SetVisible(true);
  if (HandleAllocated() && CanFocus()) {
    SetFocus();
    if (GetProperties()->AutoSelect()) SelectAll();
  }
  SynchronizeDisplayValue();
  SetModifiedAfterEnter(false);
}

// The key that opened the editor is sent on as its first character after activation. With
// AutoSelect everything is selected by then, so in a text editor the character replaces the old
// text.
void TcxCustomEdit::ActivateByKey(char AKey, TcxCustomEditData*& AEditData) {
  Activate(AEditData);
  if (AcceptsActivationKey(AKey) && HandleAllocated()) SendChar(this, AKey);
}

// X and Y are in the parent's client coordinates and are converted to the editor's before the
// click is repeated. The position is packed with Y in the high word: (10, 5) gives 5 * 65536 + 10
// = 327690, and the masks keep a negative X from spilling into Y. The timer starts after the
// message, or the repeated click itself would count as the second of a pair.
void TcxCustomEdit::ActivateByMouse(TShiftState AShift, int X, int Y,
                                    TcxCustomEditData*& AEditData) {
  Activate(AEditData);
  TPoint p(X, Y);
  if (Parent()) p = ScreenToClient(Parent()->ClientToScreen(p));
  if (HandleAllocated()) {
    const LPARAM pos = LPARAM((p.Y & 0xFFFF) << 16 | (p.X & 0xFFFF));
    SendMessage(Handle(), AShift.Contains(ssLeft) ? WM_LBUTTONDOWN : WM_LBUTTONUP,
                ShiftStateToKeys(AShift), pos);
  }
  FClickTimer->SetEnabled(true);
}

// ---------------------------------------------------------------------------------------------
// In-place editor list

TcxInplaceEditList::~TcxInplaceEditList() {
  while (!FItems.empty()) FItems.pop_back();
}

// The new editor has no owner component and starts hidden; the caller holds it, and Activate shows
// it later.
std::unique_ptr<TcxCustomEdit> TcxInplaceEditList::CreateEdit(TcxCustomEditPropertiesClass AClass) {
  // The container class is asked of a throw-away properties object of the class.
  std::unique_ptr<TcxCustomEditProperties> probe = AClass.Create(nullptr);
  std::unique_ptr<TcxCustomEdit> e =
      TcxCustomEdit::CreateInplace(probe->GetContainerClass(), nullptr, true);
  e->SetVisible(false);
  return e;
}

// Editors are kept per properties object, found by its address, so a host gets the same editor
// back for the same properties. The properties are assigned again on each call to pick up changes,
// except when the editor has a repository item, whose properties take precedence.
TcxCustomEdit* TcxInplaceEditList::GetEdit(TcxCustomEditProperties* AProperties) {
  auto it = std::find_if(FItems.begin(), FItems.end(),
                         [&](const TItem& I) { return I.Properties == AProperties; });
  TcxCustomEdit* e;
  if (it == FItems.end()) {
    FItems.push_back(
        {CreateEdit(TcxCustomEditPropertiesClass(AProperties->ClassType())), AProperties});
    e = FItems.back().Edit.get();
  } else e = it->Edit.get();
  if (!e->RepositoryItem()) e->SetProperties(AProperties);
  return e;
}

// The class has to match exactly, so an editor of a descendant class is not reused. A new entry is
// listed under the editor's own active properties, as there are no host properties; r stays valid
// after the move because only the ownership moves.
TcxCustomEdit* TcxInplaceEditList::GetEditByPropertiesClass(TcxCustomEditPropertiesClass AClass) {
  for (TItem& i : FItems)
    if (i.Edit->ActiveProperties()->ClassType() == AClass.Class()) return i.Edit.get();
  std::unique_ptr<TcxCustomEdit> e = CreateEdit(AClass);
  TcxCustomEdit* r = e.get();
  FItems.push_back({std::move(e), r->ActiveProperties()});
  return r;
}

// Hides the editors and takes them off their parents but keeps them in the list for later use. A
// host calls for this before its window goes away, as the editors belong to the list.
void TcxInplaceEditList::ReleaseParents() {
  for (TItem& i : FItems)
    if (i.Edit->Parent()) {
      i.Edit->SetVisible(false);
      i.Edit->SetParent(nullptr);
    }
}

// Erasing the entry destroys the editor too, so pointers obtained from GetEdit for these
// properties must no longer be used. Properties that are not in the list are ignored.
void TcxInplaceEditList::RemoveItem(TcxCustomEditProperties* AProperties) {
  auto it = std::find_if(FItems.begin(), FItems.end(),
                         [&](const TItem& I) { return I.Properties == AProperties; });
  if (it != FItems.end()) FItems.erase(it);
}
