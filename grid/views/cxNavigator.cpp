/*
 * Keeps the buttons of a record navigator: their settings, default hints, enabled states and what
 * a click does. A button holds its own settings and turns to its collection, by index, for what it
 * does not decide itself. A click goes to the button's own handler, or else to the collection's
 * OnButtonClick and then, unless that handled it, to DoButtonClick, which the control's collection
 * passes to the bound IcxNavigator. Changed settings travel outward through LayoutChanged to the
 * navigator owner. The notifier at the end keeps a list of such owners and has them refresh their
 * buttons together.
 */
#include "grid/views/cxNavigator.h"

#include <algorithm>

#include "grid/foundation/cxClasses.h"
#include "platform/forms/Controls.h"
#include "platform/gdi/ImgList.h"
#include "platform/rtl/SysUtils.h"

BEGIN_PUBLISHED(TcxNavigatorButton, TPersistent)
  PUBLISH_PROPERTY_DEFAULT(Enabled, true)
  PUBLISH_PROPERTY_DEFAULT(Hint, "")
  PUBLISH_PROPERTY_DEFAULT(ImageIndex, -1)
  PUBLISH_PROPERTY_DEFAULT(Visible, true)
END_PUBLISHED(TcxNavigatorButton, TPersistent)
BEGIN_PUBLISHED(TcxCustomNavigatorButtons, TPersistent)
  PUBLISH_PROPERTY(OnButtonClick)
END_PUBLISHED(TcxCustomNavigatorButtons, TPersistent)
// The fifteen buttons are edited in place.
BEGIN_PUBLISHED(TcxNavigatorControlButtons, TcxCustomNavigatorButtons)
  PUBLISH_PROPERTY_READONLY(First)
  PUBLISH_PROPERTY_READONLY(PriorPage)
  PUBLISH_PROPERTY_READONLY(Prior)
  PUBLISH_PROPERTY_READONLY(Next)
  PUBLISH_PROPERTY_READONLY(NextPage)
  PUBLISH_PROPERTY_READONLY(Last)
  PUBLISH_PROPERTY_READONLY(Insert)
  PUBLISH_PROPERTY_READONLY(Delete)
  PUBLISH_PROPERTY_READONLY(Edit)
  PUBLISH_PROPERTY_READONLY(Post)
  PUBLISH_PROPERTY_READONLY(Cancel)
  PUBLISH_PROPERTY_READONLY(Refresh)
  PUBLISH_PROPERTY_READONLY(SaveBookmark)
  PUBLISH_PROPERTY_READONLY(GotoBookmark)
  PUBLISH_PROPERTY_READONLY(Filter)
  PUBLISH_PROPERTY(Images)
  PUBLISH_PROPERTY_STORED(ConfirmDelete, IsConfirmDeleteStored)
END_PUBLISHED(TcxNavigatorControlButtons, TcxCustomNavigatorButtons)
IMPLEMENT_CLASS(TcxNavigatorControlNotifier, TObject)

RESOURCESTRING(cxNavigatorHint_First, "First record")
RESOURCESTRING(cxNavigatorHint_PriorPage, "Prior page")
RESOURCESTRING(cxNavigatorHint_Prior, "Prior record")
RESOURCESTRING(cxNavigatorHint_Next, "Next record")
RESOURCESTRING(cxNavigatorHint_NextPage, "Next page")
RESOURCESTRING(cxNavigatorHint_Last, "Last record")
RESOURCESTRING(cxNavigatorHint_Insert, "Insert record")
RESOURCESTRING(cxNavigatorHint_Delete, "Delete record")
RESOURCESTRING(cxNavigatorHint_Edit, "Edit record")
RESOURCESTRING(cxNavigatorHint_Post, "Post edit")
RESOURCESTRING(cxNavigatorHint_Cancel, "Cancel edit")
RESOURCESTRING(cxNavigatorHint_Refresh, "Refresh data")
RESOURCESTRING(cxNavigatorHint_SaveBookmark, "Save Bookmark")
RESOURCESTRING(cxNavigatorHint_GotoBookmark, "Goto Bookmark")
RESOURCESTRING(cxNavigatorHint_Filter, "Filter data")
// Asked by a navigator that confirms its own deletions (a record view asks its own question).
RESOURCESTRING(cxNavigator_DeleteRecordQuestion, "Delete record?")

// ---------------------------------------------------------------------------------------------
// TcxNavigatorButton

void TcxNavigatorButton::Assign(TPersistent* Source) {
  auto* source = dynamic_cast<TcxNavigatorButton*>(Source);
  if (!source) {
    TPersistent::Assign(Source);
    return;
  }
  // The setters are used so that a changed value reaches LayoutChanged; the click handler has no
  // effect on the layout and is copied directly.
  SetEnabled(source->FEnabled);
  SetHint(source->FHint);
  SetImageIndex(source->FImageIndex);
  SetVisible(source->FVisible);
  FOnClick = source->FOnClick;
}

TPersistent* TcxNavigatorButton::GetOwner() { return FButtons; }

void TcxNavigatorButton::SetEnabled(bool Value) {
  if (SetIfChanged(FEnabled, Value)) FButtons->LayoutChanged();
}

void TcxNavigatorButton::SetImageIndex(int Value) {
  // The new index is stored even while the button is hidden, because SetIfChanged runs first. Only
  // the layout call is skipped, and SetVisible makes it when the button is shown.
  if (SetIfChanged(FImageIndex, Value) && FVisible) FButtons->LayoutChanged();
}

void TcxNavigatorButton::SetVisible(bool Value) {
  if (SetIfChanged(FVisible, Value)) FButtons->LayoutChanged();
}

bool TcxNavigatorButton::GetInternalEnabled() const {
  // Both must agree: a button switched off here stays off whatever the collection answers, and one
  // left on still follows the navigator's state.
  return FEnabled && FButtons->IsButtonEnabled(FIndex);
}

AnsiString TcxNavigatorButton::GetInternalHint() const {
  return FHint.empty() ? FButtons->GetButtonHint(FIndex) : FHint;
}

void TcxNavigatorButton::Click() {
  // The button's own handler replaces everything else: neither OnButtonClick nor the standard
  // action runs after it.
  if (FOnClick) FOnClick(this);
  else FButtons->ButtonClick(FIndex);
}

// ---------------------------------------------------------------------------------------------
// TcxCustomNavigatorButtons

TcxCustomNavigatorButtons::TcxCustomNavigatorButtons(TComponent* AHolder)
    : FHolder(AHolder), FImages(AHolder), FImageChangeLink(std::make_unique<TChangeLink>()) {
  if (!AHolder)
    throw EInvalidOperation("TcxCustomNavigatorButtons: no component holds the buttons");
  // Each button is given its array position, the index it later hands back for its hint, state and
  // click.
  for (int i = 0; i < NavigatorButtonCount; ++i)
    FButtons[size_t(i)] = std::make_unique<TcxNavigatorButton>(this, i);
  FImageChangeLink->SetOnChange(MakeEvent<&TcxCustomNavigatorButtons::ImageListChanged>(this));
}

TcxCustomNavigatorButtons::~TcxCustomNavigatorButtons() {
  // The link dies with this object, so a list that is still alive must let go of it first or it
  // would keep a dangling pointer.
  if (TCustomImageList* images = FImages.Get()) images->UnRegisterChanges(FImageChangeLink.get());
}

void TcxCustomNavigatorButtons::Assign(TPersistent* Source) {
  auto* source = dynamic_cast<TcxCustomNavigatorButtons*>(Source);
  if (!source) {
    TPersistent::Assign(Source);
    return;
  }
  for (int i = 0; i < NavigatorButtonCount; ++i) Buttons(i)->Assign(source->Buttons(i));
  // The image list is shared with the source, not duplicated. The navigator owner and the bound
  // navigator are not copied, so the target stays attached where it was.
  SetImages(source->Images());
  FConfirmDelete = source->FConfirmDelete;
  FOnButtonClick = source->FOnButtonClick;
}

void TcxCustomNavigatorButtons::Notification(TComponent* AComponent, TOperation Operation) {
  // The freed list unregisters its change links itself.
  if (FImages.Notification(AComponent, Operation)) LayoutChanged();
}

TcxNavigatorButton* TcxCustomNavigatorButtons::Buttons(int Index) const {
  if (Index < 0 || Index >= NavigatorButtonCount)
    throw EListError("Navigator button index out of bounds (" + IntToStr(Index) + ")");
  return FButtons[size_t(Index)].get();
}

void TcxCustomNavigatorButtons::SetImages(TCustomImageList* Value) {
  // Read before Set replaces the reference, since the link has to be taken off the old list.
  // Setting the same list again returns early and so does not register the link twice.
  TCustomImageList* old = FImages.Get();
  if (!FImages.Set(Value)) return;
  if (old) old->UnRegisterChanges(FImageChangeLink.get());
  if (Value) Value->RegisterChanges(FImageChangeLink.get());
  LayoutChanged();
}

void TcxCustomNavigatorButtons::ButtonClick(int AIndex) {
  // A handler that leaves this false lets the standard action follow it; setting it to true
  // suppresses that action.
  bool done = false;
  if (FOnButtonClick) FOnButtonClick(this, AIndex, done);
  if (!done) DoButtonClick(AIndex);
}

void TcxCustomNavigatorButtons::LayoutChanged() {
  // Without an owner nothing is told, so settings can be changed before one is attached.
  if (FNavigatorOwner) FNavigatorOwner->NavigatorLayoutChanged();
}

bool TcxCustomNavigatorButtons::IsButtonEnabled(int) const {
  // With no owner, or an owner without a control, the button counts as enabled; only a disabled
  // control turns it off.
  TWinControl* control = FNavigatorOwner ? FNavigatorOwner->GetNavigatorControl() : nullptr;
  return !control || control->Enabled();
}

AnsiString TcxCustomNavigatorButtons::GetButtonHint(int AIndex) const {
  // The order must match the button indexes: entry 0 is First and entry 14 is Filter. The text is
  // fetched on each call, and an index out of range gives an empty hint where Buttons would throw.
  static const TResStringRec* const Hints[NavigatorButtonCount] = {
      &cxNavigatorHint_First,        &cxNavigatorHint_PriorPage,    &cxNavigatorHint_Prior,
      &cxNavigatorHint_Next,         &cxNavigatorHint_NextPage,     &cxNavigatorHint_Last,
      &cxNavigatorHint_Insert,       &cxNavigatorHint_Delete,       &cxNavigatorHint_Edit,
      &cxNavigatorHint_Post,         &cxNavigatorHint_Cancel,       &cxNavigatorHint_Refresh,
      &cxNavigatorHint_SaveBookmark, &cxNavigatorHint_GotoBookmark, &cxNavigatorHint_Filter,
  };
  return AIndex >= 0 && AIndex < NavigatorButtonCount ? GetResourceString(Hints[AIndex])
                                                      : AnsiString();
}

// ---------------------------------------------------------------------------------------------
// TcxNavigatorControlButtons

void TcxNavigatorControlButtons::DoButtonClick(int AIndex) {
  if (!FNavigator) return;
  FNavigator->PerformButtonAction(AIndex);
  // The action may have moved the record or changed the edit mode, so the enabled states are asked
  // for again afterwards. Moving to the last record, for example, disables Next, NextPage and
  // Last.
  if (IcxNavigatorOwner* owner = NavigatorOwner()) owner->RefreshNavigatorButtons();
}

bool TcxNavigatorControlButtons::IsButtonEnabled(int AIndex) const {
  // Without a bound navigator every button is disabled, unlike in the base class.
  if (!FNavigator || !TcxCustomNavigatorButtons::IsButtonEnabled(AIndex)) return false;
  IcxNavigator* n = FNavigator;
  switch (AIndex) {
  case NBDI_FIRST:
  case NBDI_PRIORPAGE:
  case NBDI_PRIOR: return !n->AtFirstRecord();
  case NBDI_NEXT:
  case NBDI_NEXTPAGE:
  case NBDI_LAST: return !n->AtLastRecord();
  case NBDI_INSERT: return n->InsertAllowed();
  case NBDI_DELETE: return n->DeleteAllowed();
  // Edit and the Post/Cancel pair exclude each other: with editing allowed, only Edit is enabled
  // outside edit mode and only the pair inside it. With editing not allowed, all three are off.
  case NBDI_EDIT: return n->EditAllowed() && !n->InEditMode();
  case NBDI_POST:
  case NBDI_CANCEL: return n->EditAllowed() && n->InEditMode();
  case NBDI_GOTOBOOKMARK: return n->HasSavedBookmark();
  default: return true; // refresh, save bookmark, filter
  }
}

void TcxNavigatorControlButtons::ReleaseBookmark() {
  if (FNavigator && FNavigator->HasSavedBookmark()) FNavigator->DropSavedBookmark();
}

// ---------------------------------------------------------------------------------------------
// TcxNavigatorControlNotifier

void TcxNavigatorControlNotifier::AddNavigator(IcxNavigatorOwner* ANavigator) {
  // An owner is listed once however often it is added, so a pass refreshes it once. The list holds
  // plain pointers, so an owner must be removed before it is destroyed.
  if (std::find(FNavigators.begin(), FNavigators.end(), ANavigator) == FNavigators.end())
    FNavigators.push_back(ANavigator);
}

void TcxNavigatorControlNotifier::RemoveNavigator(IcxNavigatorOwner* ANavigator) {
  // Removing an owner that is not listed changes nothing.
  FNavigators.erase(std::remove(FNavigators.begin(), FNavigators.end(), ANavigator),
                    FNavigators.end());
}

// An owner that joins during the pass is first called in the next one.
void TcxNavigatorControlNotifier::RefreshNavigatorButtons() {
  // Over a copy: a host may leave the list while it refreshes.
  for (IcxNavigatorOwner* owner : std::vector<IcxNavigatorOwner*>(FNavigators))
    owner->RefreshNavigatorButtons();
}
