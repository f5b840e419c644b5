// The lookup editor base.

#include "grid/editors-advanced/cxLookupEdit.h"

#include <algorithm>

#include "grid/data/cxCustomData.h"
#include "grid/data/cxDataUtils.h"
#include "grid/data/cxVariants.h"
#include "platform/rtl/ScopeExit.h"

// Keeps an editor's current key, its text and the focused record of a drop-down list in agreement.
// The lookup data object does the matching, filtering and navigation, the properties own access to
// the list and its data controller, and the editor converts between keys and shown text. In this
// base a key is a record index of the list, with Null for no record. Opening the popup runs
// Initialize and then ShowList, which holds a change-notification lock until HideList releases it.
// List changes reach the editor through ListDataChanged, which stays silent while lookup data or
// notifications are locked.
IMPLEMENT_CLASS_FACTORY(TcxCustomLookupEditLookupData, TcxComboBoxLookupData)
IMPLEMENT_CLASS_FACTORY(TcxCustomLookupEditProperties, TcxCustomComboBoxProperties)
IMPLEMENT_CLASS_FACTORY(TcxCustomLookupEdit, TcxCustomComboBox)

// ---------------------------------------------------------------------------------------------
// Lookup data

TcxCustomLookupEditLookupData::TcxCustomLookupEditLookupData(TPersistent* AOwner)
    : TcxComboBoxLookupData(AOwner), FCurrentKey(Null()) {}

TcxCustomLookupEdit* TcxCustomLookupEditLookupData::GetLookupEdit() const {
  return dynamic_cast<TcxCustomLookupEdit*>(GetEdit());
}

TcxCustomLookupEditProperties* TcxCustomLookupEditLookupData::GetLookupProperties() const {
  return dynamic_cast<TcxCustomLookupEditProperties*>(GetProperties());
}

TcxCustomDataController* TcxCustomLookupEditLookupData::GetDataController() const {
  TcxCustomLookupEditProperties* p = GetLookupProperties();
  return p ? p->GetListDataController() : nullptr;
}

AnsiString TcxCustomLookupEditLookupData::EditorText() const {
  AnsiString text;
  if (TcxCustomEdit* edit = GetEdit()) edit->GetDisplayText(text);
  return text;
}

// ARecordIndex is the record that AKey stands for, or negative when there is none; in that case
// the item index stays at -1 although the key itself is kept.
void TcxCustomLookupEditLookupData::StoreKey(const Variant& AKey, int ARecordIndex) {
  FCurrentKey = AKey;
  // The text editor's item index mirrors the record of the key: its change tests (Click, the
  // modified flag) then see a key change as an item change.
  SetItemIndex(-1);
  if (ARecordIndex >= 0) SetItemIndex(ARecordIndex);
}

void TcxCustomLookupEditLookupData::DoCurrentKeyChanged() {
  if (TNotifyEvent e = GetOnCurrentKeyChanged()) e(this);
}

// AIndex counts records, not displayed rows, so a filter on the list does not shift it. An index
// out of range or a missing list column gives an empty text.
void TcxCustomLookupEditLookupData::GetItem(int AIndex, AnsiString& AText) {
  AText.clear();
  TcxCustomLookupEditProperties* p = GetLookupProperties();
  TcxCustomDataController* dc = GetDataController();
  if (!p || !dc) return;
  const int c = p->GetListFieldIndex();
  if (c >= 0 && AIndex >= 0 && AIndex < dc->GetRecordCount()) AText = dc->GetDisplayText(AIndex, c);
}

int TcxCustomLookupEditLookupData::GetItemCount() {
  TcxCustomDataController* dc = GetDataController();
  return dc ? dc->GetRecordCount() : 0;
}

bool TcxCustomLookupEditLookupData::CanResizeVisualArea(TSize& NewSize) {
  TcxCustomLookupEditProperties* p = GetLookupProperties();
  if (p && p->CanRoundListHeight()) NewSize.cy = p->RoundListHeight(NewSize.cy);
  return true;
}

bool TcxCustomLookupEditLookupData::ItemExists(const AnsiString& AText) {
  TcxCustomLookupEditProperties* p = GetLookupProperties();
  return p && p->FindLookupText(AText);
}

// The value behind the selected item is the key, not its position in the list.
Variant TcxCustomLookupEditLookupData::GetItemIndexValue() { return FCurrentKey; }

void TcxCustomLookupEditLookupData::GetDisplayText(const Variant& AKey, AnsiString& AText) {
  AText.clear();
  if (TcxCustomLookupEditProperties* p = GetLookupProperties()) p->GetKeyDisplayText(AKey, AText);
}

void TcxCustomLookupEditLookupData::GetListPreferredSize(int, int, TSize& Size) {
  Size = TSize{0, 0};
  TcxCustomLookupEditProperties* p = GetLookupProperties();
  if (!p) return;
  int rows = p->DropDownRows();
  // The height fits the rows present, up to DropDownRows, with room for at least one. With
  // DropDownRows at 8, 3 rows give 3, 20 give 8 and an empty list gives 1.
  if (TcxCustomDataController* dc = GetDataController()) rows = std::min(rows, dc->GetRowCount());
  rows = std::max(rows, 1);
  Size.cx = p->GetListPreferredWidth();
  Size.cy = p->GetListHeightForRows(rows);
}

// A list without a usable column counts as empty even if it has records, since there is no text to
// show for them.
bool TcxCustomLookupEditLookupData::IsEmpty() {
  TcxCustomLookupEditProperties* p = GetLookupProperties();
  TcxCustomDataController* dc = GetDataController();
  return !(p && p->GetListFieldIndex() != -1 && dc && dc->GetRecordCount() != 0);
}

TWinControl* TcxCustomLookupEditLookupData::GetListControl() {
  TcxCustomLookupEditProperties* p = GetLookupProperties();
  return p ? p->GetListControl() : nullptr;
}

void TcxCustomLookupEditLookupData::Initialize(TWinControl* AParent) {
  if (TWinControl* list = GetListControl()) list->SetParent(AParent);
}

void TcxCustomLookupEditLookupData::PlaceListArea(const TRect& R) {
  TWinControl* list = GetListControl();
  if (!list) return;
  list->SetBounds(R.Left, R.Top, R.Width(), R.Height());
  // The window must exist at its final size before the focused row is scrolled into view, because
  // the height decides which rows fit.
  list->HandleNeeded();
  if (TcxCustomLookupEditProperties* p = GetLookupProperties()) p->MakeFocusedListRowVisible();
}

bool TcxCustomLookupEditLookupData::IsMouseOverListRow(const TPoint& AScreenPoint) {
  TWinControl* list = GetListControl();
  TcxCustomLookupEditProperties* p = GetLookupProperties();
  // Converting a screen point needs the list's window; before it is created no row can be under
  // the mouse.
  if (!list || !p || !list->HandleAllocated()) return false;
  return p->IsPointOnListRow(list->ScreenToClient(AScreenPoint));
}

void TcxCustomLookupEditLookupData::DetachListFromPopup() {
  if (TcxCustomLookupEditProperties* p = GetLookupProperties()) p->DetachLookupGrid();
}

// The caller must check ListVisible first, as InitializePopupWindow does: a second call would take
// another notification lock, while HideList gives back one.
void TcxCustomLookupEditLookupData::ShowList() {
  TcxCustomLookupEditProperties* p = GetLookupProperties();
  if (!p) return;
  // This lock ends with the method. It keeps ListDataChanged quiet while the focus and filter are
  // being set up, unlike the next lock, which lasts as long as the list is open.
  TcxLookupDataLock lock(p);
  p->LockListDataChanges(); // released by HideList
  p->ListOpeningHook();
  p->SetListEvents(MakeEvent<&TcxCustomLookupEditLookupData::ListClickHandler>(this),
                   MakeEvent<&TcxCustomLookupEditLookupData::ListFocusHandler>(this),
                   MakeEvent<&TcxCustomLookupEditLookupData::ListCloseUpHandler>(this));
  if (TcxCustomEdit* edit = GetEdit())
    p->InitListAppearance(edit->Style()->LookAndFeel(), edit->Style()->Color(),
                          edit->Style()->Font());
  p->ListShowing();
  // The flag must be set before FilterByText, which applies the incremental filter to a visible
  // list alone.
  FListVisible = true;
  SyncListWithKey();
  FilterByText();
}

// Does nothing when the list is not visible, so the destructor and PopupWindowClosed may both call
// it and the notification lock is still released once per ShowList.
void TcxCustomLookupEditLookupData::HideList() {
  TcxCustomLookupEditProperties* p = GetLookupProperties();
  if (!p || !FListVisible) return;
  TcxLookupDataLock lock(p);
  // The filter is removed while both locks are held, so the returning rows do not come through as
  // a list change. The events are cleared before the hooks run, so those cannot call back into the
  // handlers.
  ResetListFilter();
  FListVisible = false;
  p->SetListEvents(nullptr, nullptr, nullptr);
  p->ListHidden();
  p->ListClosedHook();
  p->UnlockListDataChanges();
}

void TcxCustomLookupEditLookupData::ListClickHandler(TObject*) { SelectItem(); }

void TcxCustomLookupEditLookupData::ListCloseUpHandler(TObject*, bool AAccept) {
  if (auto* edit = dynamic_cast<TcxCustomDropDownEdit*>(GetEdit())) edit->CloseUp(AAccept);
}

void TcxCustomLookupEditLookupData::ListFocusHandler(TObject*) {}

// True when exactly one row is selected and it is the focused one. It is false without a data
// controller, which SelectItem relies on before using the controller.
bool TcxCustomLookupEditLookupData::IsFocusedItemSelected() {
  TcxCustomDataController* dc = GetDataController();
  return dc && dc->GetSelectedCount() == 1 &&
         dc->GetSelectedRowIndex(0) == dc->GetFocusedRowIndex();
}

// Turns a record index into this base's key: record 4 gives key 4, and -1 gives Null.
void TcxCustomLookupEditLookupData::SetKeyFromRecord(int ARecordIndex) {
  StoreKey(ARecordIndex < 0 ? Null() : Variant(ARecordIndex), ARecordIndex);
}

void TcxCustomLookupEditLookupData::FocusRecordOfKey() {
  TcxCustomDataController* dc = GetDataController();
  if (!dc) return;
  int record = -1;
  if (VarIsNumeric(FCurrentKey)) {
    const Int64 key = FCurrentKey.AsInt64();
    // The range is tested on the 64-bit value before narrowing, so a huge key cannot wrap to a
    // valid record. With 3 records, key 2 focuses the last one, while key 3, a Null or a text key
    // clears the focus.
    if (key >= 0 && key < dc->GetRecordCount()) record = int(key);
  }
  if (record < 0) dc->ChangeFocusedRowIndex(-1);
  else dc->ChangeFocusedRecordIndex(record);
}

void TcxCustomLookupEditLookupData::SelectItem() {
  TcxCustomDataController* dc = GetDataController();
  if (!IsFocusedItemSelected()) return;
  SetKeyFromRecord(dc->GetFocusedRecordIndex());
  DoSelectItem();
}

// The key is set first because SyncListWithKey focuses the record by reading it; the record
// focused as a result then supplies the item index. A key without a record is kept, with item
// index -1. Listeners hear of this through the current-key event and not through DoSelectItem.
void TcxCustomLookupEditLookupData::ChangeCurrentKey(const Variant& AKey) {
  FCurrentKey = AKey;
  SyncListWithKey();
  TcxCustomDataController* dc = GetDataController();
  StoreKey(AKey, dc ? dc->GetFocusedRecordIndex() : -1);
  DoCurrentKeyChanged();
}

// Looks for the text with partial matching off. On failure the row selection is cleared but the
// current key is left as it was, so callers must go by the result and not by CurrentKey.
bool TcxCustomLookupEditLookupData::SelectByText(const AnsiString& AText) {
  TcxCustomLookupEditProperties* p = GetLookupProperties();
  TcxCustomDataController* dc = GetDataController();
  if (!p || !dc) return false;
  const int c = p->GetListFieldIndex();
  const int r = c == -1 ? -1 : p->FindRecordByText(c, AText, false);
  if (r == -1) {
    dc->SetFocusedSelected(false);
    return false;
  }
  dc->ChangeFocusedRecordIndex(r);
  SetKeyFromRecord(r);
  dc->SetFocusedSelected(true);
  return true;
}

void TcxCustomLookupEditLookupData::ResetListFilter() {
  if (TcxCustomDataController* dc = GetDataController()) dc->ResetIncrementalFilter();
}

void TcxCustomLookupEditLookupData::SyncListWithKey() {
  FocusRecordOfKey();
  if (TcxCustomLookupEditProperties* p = GetLookupProperties()) p->MakeFocusedListRowVisible();
}

void TcxCustomLookupEditLookupData::SyncWithEditText() {
  TcxCustomLookupEditProperties* p = GetLookupProperties();
  if (!p) return;
  TcxLookupDataLock lock(p);
  FilterByText();
}

void TcxCustomLookupEditLookupData::FilterByText() {
  TcxCustomLookupEditProperties* p = GetLookupProperties();
  TcxCustomDataController* dc = GetDataController();
  // While ListDataChanged is passing a change on, the guard is set, and filtering here would
  // change the list again in the middle of that.
  if (!p || p->DataChangeGuard()) return;
  const AnsiString text = EditorText();
  if (FListVisible && p->GetIncrementalFiltering() && dc)
    if (dc->ChangeIncrementalFilterText(text)) FitListHeightToRows();
  const int c = p->GetListFieldIndex();
  if (!dc || c == -1) return;
  bool found = false;
  const int focused = dc->GetFocusedRecordIndex();
  // The focused record is tried first. In an open list where two records share the text, this
  // keeps the one the user is on instead of jumping to the first match.
  if (focused >= 0) found = MatchTextCaseInsensitive(dc->GetDisplayText(focused, c), text, false);
  // With the list closed the search runs even after a match, so the key is taken from the text
  // afresh. If nothing is found, the key stays and just the selection is cleared.
  if (!found || !FListVisible) {
    const int r = p->FindRecordByText(c, text, false);
    if (r != -1) {
      dc->ChangeFocusedRecordIndex(r);
      SetKeyFromRecord(r);
      found = true;
    }
  }
  dc->SetFocusedSelected(found);
}

void TcxCustomLookupEditLookupData::FitListHeightToRows() {
  TcxCustomLookupEditProperties* p = GetLookupProperties();
  TcxCustomDataController* dc = GetDataController();
  TcxCustomLookupEdit* edit = GetLookupEdit();
  if (!FListVisible || !p || !dc || !edit || !edit->HasPopupWindow()) return;
  // At least one row is kept, so a filter that hides everything does not collapse the popup. With
  // DropDownRows at 8, 20 rows give 8 and none give 1.
  const int rows = std::max(1, std::min(dc->GetRowCount(), p->DropDownRows()));
  const int h = p->GetListHeightForRows(rows);
  TWinControl* grid = p->GetLookupGrid();
  if (!grid || h == grid->ClientHeight()) return;
  // A height the user chose by resizing the popup is kept; otherwise the old height is dropped so
  // that RefitPopup can work out a new one.
  if (!edit->PopupResized()) edit->ResetPopupHeight();
  edit->RefitPopup();
}

// Moves the focus and then takes the key from the record reached. The inner block ends both locks
// before the key is stored and the selection reported, so handlers of DoSelectItem run without
// them.
void TcxCustomLookupEditLookupData::Navigate(TcxEditLookupDataGoDirection ADirection, bool ACycle) {
  TcxCustomLookupEditProperties* p = GetLookupProperties();
  TcxCustomDataController* dc = GetDataController();
  if (!p || !dc || dc->GetRecordCount() == 0) return;
  {
    TcxLookupDataLock lock(p);
    // The filter goes first so that the move covers the whole list and not just the rows matching
    // the typed text.
    ResetListFilter();
    FitListHeightToRows();
    TcxListDataChangesLock listLock(p);
    switch (ADirection) {
    case egdBegin: dc->GotoFirst(); break;
    case egdEnd: dc->GotoLast(); break;
    case egdNext:
      // Moves start from the current key's record, as the list focus may have drifted from it.
      // With cycling on, a step down from the last row goes to the first; with it off, GotoNext is
      // left to deal with the end.
      SyncListWithKey();
      if (ACycle && dc->IsEOF()) dc->GotoFirst();
      else dc->GotoNext();
      break;
    case egdPrev:
      SyncListWithKey();
      if (ACycle && dc->IsBOF()) dc->GotoLast();
      else dc->GotoPrev();
      break;
    case egdPageUp:
      SyncListWithKey();
      if (ACycle && dc->IsBOF()) dc->GotoLast();
      else dc->MoveBy(-p->DropDownRows());
      break;
    case egdPageDown:
      SyncListWithKey();
      if (ACycle && dc->IsEOF()) dc->GotoFirst();
      else dc->MoveBy(p->DropDownRows());
      break;
    }
  }
  const int focused = dc->GetFocusedRecordIndex();
  SetKeyFromRecord(focused);
  dc->SetFocusedSelected(focused != -1);
  DoSelectItem();
}

// Completes typed text from the list. On success AText becomes the matching start of the item and
// ATail the rest; on failure both are left alone, the key stays and the selection is cleared.
bool TcxCustomLookupEditLookupData::Locate(AnsiString& AText, AnsiString& ATail, bool, bool) {
  TcxCustomLookupEditProperties* p = GetLookupProperties();
  TcxCustomDataController* dc = GetDataController();
  if (!p || !dc) return false;
  TcxLookupDataLock lock(p);
  const int c = p->GetListFieldIndex();
  if (c == -1) return false;
  int r = -1;
  if (FListVisible && p->GetIncrementalFiltering()) {
    if (!AText.empty()) {
      // The earlier filter text is saved because a filter matching nothing may have to be undone
      // after it has been applied.
      const AnsiString previous = dc->GetIncrementalFilterText();
      r = dc->SetIncrementalFilter(c, AText);
      if (dc->GetFilteredRecordCount() == 0) {
        // Nothing matches: the list keeps its rows unless free text may stand in the editor.
        if (p->DropDownListStyle() != lsEditList) dc->SetIncrementalFilter(c, previous);
        r = -1;
      }
    } else {
      // Empty text means no filter, so the full list comes back before the search.
      ResetListFilter();
      r = p->FindRecordByText(c, AText, true);
    }
    FitListHeightToRows();
  } else {
    r = p->FindRecordByText(c, AText, true);
  }
  if (r == -1) {
    dc->SetFocusedSelected(false);
    return false;
  }
  dc->ChangeFocusedRecordIndex(r);
  SetKeyFromRecord(r);
  const AnsiString item = dc->GetDisplayText(r, c);
  // Typing "be" against the item "Berlin" gives AText "Be" and ATail "rlin", so the typed part
  // takes on the item's letter case. The smaller length keeps both substr calls in range when the
  // item is shorter than the text.
  const size_t n = std::min(AText.size(), item.size());
  AText = item.substr(0, n);
  ATail = item.substr(n);
  dc->SetFocusedSelected(true);
  return true;
}

// ---------------------------------------------------------------------------------------------
// Properties

TcxCustomLookupEditProperties::TcxCustomLookupEditProperties(TPersistent* AOwner)
    : TcxCustomComboBoxProperties(AOwner) {
  // Change notices are held back until all the defaults are in place, and the scope guard lifts
  // the lock even if a setter throws.
  SetChangedLocked(true);
  TScopeExit unlock([this] { SetChangedLocked(false); });
  SetPopupHeight(0);
  SetPopupWidth(0);
  SetDropDownListStyle(lsEditFixedList);
  SetPopupAutoSize(false);
  SetPopupSizeable(false);
  SetFixedListIncrementalSearch(true);
}

void TcxCustomLookupEditProperties::Assign(TPersistent* Source) {
  auto* src = dynamic_cast<TcxCustomLookupEditProperties*>(Source);
  if (!src) {
    TcxCustomComboBoxProperties::Assign(Source);
    return;
  }
  BeginUpdate();
  TScopeExit end([this] { EndUpdate(true); });
  TcxCustomComboBoxProperties::Assign(Source);
  // The raw index is copied, not the limited one, and SetListFieldIndex then fits it to this
  // object's own columns. Properties bound to a lookup field keep their own index.
  if (!IsBoundToLookupField()) SetListFieldIndex(src->GetRawListFieldIndex());
  SetIncrementalFiltering(src->IncrementalFiltering());
}

TcxCustomEditClass TcxCustomLookupEditProperties::GetContainerClass() const {
  return TcxCustomEditClass::Of<TcxCustomLookupEdit>();
}

TcxCustomTextEditLookupDataClass TcxCustomLookupEditProperties::GetLookupDataClass() const {
  return TcxCustomTextEditLookupDataClass::Of<TcxCustomLookupEditLookupData>();
}

// When the value is a key, its order need not be the order of the shown text, so sorting by
// display text is offered as well.
int TcxCustomLookupEditProperties::GetSupportedOperations() {
  int result = TcxCustomComboBoxProperties::GetSupportedOperations();
  if (GetValueSource(false) == evsValue) result |= esoSortingByDisplayText;
  return result;
}

int TcxCustomLookupEditProperties::GetValueSource(bool) {
  return IsKeyTheListField() ? evsText : evsValue;
}

void TcxCustomLookupEditProperties::PrepareDisplayValue(const Variant& AEditValue,
                                                        Variant& DisplayValue, bool AEditFocused) {
  // The base conversion serves when the value already is the text, or when a bound lookup field is
  // shown without focus. In the remaining cases the value is a key and its text is read from the
  // list.
  if (IsKeyTheListField() || (IsBoundToLookupField() && !AEditFocused)) {
    TcxCustomComboBoxProperties::PrepareDisplayValue(AEditValue, DisplayValue, AEditFocused);
    return;
  }
  AnsiString text;
  GetKeyDisplayText(AEditValue, text);
  DisplayValue = Variant(text);
}

bool TcxCustomLookupEditProperties::FindLookupText(const AnsiString& AText) {
  const int c = GetListFieldIndex();
  return c != -1 && GetListDataController() && FindRecordByText(c, AText, false) != -1;
}

// Alt with an arrow or page key is not a list key. Home and End count with Ctrl held; pressed
// alone they stay with the text.
bool TcxCustomLookupEditProperties::IsPopupListKey(Word Key, TShiftState Shift) {
  switch (Key) {
  case VK_UP:
  case VK_DOWN:
  case VK_PRIOR:
  case VK_NEXT: return !Shift.Contains(ssAlt);
  case VK_HOME:
  case VK_END: return Shift.Contains(ssCtrl);
  default: return false;
  }
}

TWinControl* TcxCustomLookupEditProperties::GetListControl() { return GetLookupGrid(); }

// Must run while GetListDataController still returns the controller the listener was added to;
// after a switch to another list the old registration would remain.
void TcxCustomLookupEditProperties::RemoveListDataListener() {
  if (TcxCustomDataController* dc = GetListDataController())
    dc->RemoveDataChangedListener(MakeEvent<&TcxCustomLookupEditProperties::ListDataChanged>(this));
}

void TcxCustomLookupEditProperties::AddListDataListener() {
  if (TcxCustomDataController* dc = GetListDataController())
    dc->AddDataChangedListener(MakeEvent<&TcxCustomLookupEditProperties::ListDataChanged>(this));
}

// Returns -1 for a missing list or a column out of range, so callers need not check the upper
// bound themselves.
int TcxCustomLookupEditProperties::FindRecordByText(int AColumnIndex, const AnsiString& AText,
                                                    bool APartial) {
  TcxCustomDataController* dc = GetListDataController();
  if (!dc || AColumnIndex < 0 || AColumnIndex >= dc->GetItemCount()) return -1;
  return dc->FindRecordIndexByText(0, AColumnIndex, AText, APartial, false, true);
}

void TcxCustomLookupEditProperties::GetKeyDisplayText(const Variant& AKey, AnsiString& AText) {
  // The base key is a record index of the list.
  AText.clear();
  TcxCustomDataController* dc = GetListDataController();
  const int c = GetListFieldIndex();
  // A Null, a text key or an index past the end leaves the text empty.
  if (!dc || c == -1 || !VarIsNumeric(AKey)) return;
  const Int64 key = AKey.AsInt64();
  if (key >= 0 && key < dc->GetRecordCount()) AText = dc->GetDisplayText(int(key), c);
}

void TcxCustomLookupEditProperties::GetEmptyKey(Variant& AKey) { AKey = Null(); }

// The stored index is limited on reading because the list's columns can change after it was set. A
// stored 2 gives 1 with two columns and -1 with none, and callers take -1 to mean no list column.
int TcxCustomLookupEditProperties::GetListFieldIndex() {
  const int raw = GetRawListFieldIndex(), count = GetListColumnCount();
  return raw < count ? raw : count - 1;
}

bool TcxCustomLookupEditProperties::IsListChangeNotifyLocked() {
  TcxCustomDataController* dc = GetListDataController();
  return dc && dc->IsChangeNotifyLocked();
}

void TcxCustomLookupEditProperties::LockListDataChanges() {
  if (TcxCustomDataController* dc = GetListDataController()) dc->LockChangeNotify();
}

void TcxCustomLookupEditProperties::UnlockListDataChanges() {
  if (TcxCustomDataController* dc = GetListDataController()) dc->UnlockChangeNotify();
}

void TcxCustomLookupEditProperties::SetListFieldIndex(int Value) {
  // With three columns, 5 becomes 2 and -1 becomes 0. With no columns the stored value is 0, while
  // GetListFieldIndex still reports -1.
  Value = std::max(0, std::min(Value, GetListColumnCount() - 1));
  if (!SetIfChanged(FListFieldIndex, Value)) return;
  Changed();
}

void TcxCustomLookupEditProperties::SetIncrementalFiltering(bool Value) {
  if (!SetIfChanged(FIncrementalFiltering, Value)) return;
  Changed();
}

void TcxCustomLookupEditProperties::DetachLookupGrid() {
  if (TWinControl* grid = GetLookupGrid()) grid->SetParent(nullptr);
}

void TcxCustomLookupEditProperties::ListDataChanged(TObject*) {
  // The guard stops a change raised by Changed itself from coming back here. The two locks cover
  // work done by the lookup data and the time the list is open.
  if (FDataChangeGuard || IsLookupDataLocked() || IsListChangeNotifyLocked()) return;
  // The guard object takes the old value before the flag is set, so the flag is restored even if
  // Changed throws.
  TRestoreOnExit<bool> guard(FDataChangeGuard);
  FDataChangeGuard = true;
  Changed();
}

// ---------------------------------------------------------------------------------------------
// Editor

TcxCustomLookupEdit::TcxCustomLookupEdit(TComponent* AOwner)
    : TcxCustomLookupEdit(AOwner,
                          TcxCustomEditPropertiesClass::Of<TcxCustomLookupEditProperties>()) {}

TcxCustomLookupEdit::TcxCustomLookupEdit(TComponent* AOwner,
                                         TcxCustomEditPropertiesClass APropertiesClass)
    : TcxCustomComboBox(AOwner, APropertiesClass) {
  Init();
}

void TcxCustomLookupEdit::Init() { SetWidth(145); }

TcxCustomLookupEdit::~TcxCustomLookupEdit() {
  // The list is hidden while the lookup data and properties still exist: this clears the events
  // pointing at the lookup data and releases the notification lock.
  if (TcxCustomLookupEditLookupData* data = GetLookupEditData())
    if (data->ListVisible()) data->HideList();
  // The list belongs to the properties: it leaves this editor's popup before the popup frees
  // its children.
  if (!PopupWindow()) return;
  TWinControl* list = GetProperties()->GetListControl();
  if (list && list->Parent() == PopupWindow()) list->SetParent(nullptr);
}

TcxCustomLookupEditProperties* TcxCustomLookupEdit::GetProperties() const {
  return static_cast<TcxCustomLookupEditProperties*>(TcxCustomEdit::GetProperties());
}

TcxCustomLookupEditLookupData* TcxCustomLookupEdit::GetLookupEditData() const {
  return dynamic_cast<TcxCustomLookupEditLookupData*>(LookupData());
}

// When the key is the list field, the text is the value and no lookup is needed. Otherwise the
// text must be traced back to a key, and a text not in the list gives the empty key. The lookup
// may move the list's focus and change the current key.
void TcxCustomLookupEdit::DisplayValueToEditValue(const Variant& ADisplayValue, Variant& EditValue,
                                                  bool) {
  TcxCustomLookupEditProperties* p = GetProperties();
  if (p->IsKeyTheListField()) {
    EditValue = ADisplayValue;
    return;
  }
  TcxCustomLookupEditLookupData* data = GetLookupEditData();
  if (!data) {
    p->GetEmptyKey(EditValue);
    return;
  }
  AnsiString shown;
  data->GetDisplayText(data->CurrentKey(), shown);
  const AnsiString typed = VarToStr(ADisplayValue);
  // If the current key already shows this text, it is kept. With the same name at records 3 and 7
  // and key 7 current, a search by text could return 3 and silently change the value.
  if (shown == typed && !VarIsNull(data->CurrentKey())) {
    EditValue = data->CurrentKey();
    return;
  }
  TcxLookupDataLock lock(p);
  if (data->SelectByText(typed)) EditValue = data->CurrentKey();
  else p->GetEmptyKey(EditValue);
}

void TcxCustomLookupEdit::SynchronizeDisplayValue() {
  TcxCustomComboBox::SynchronizeDisplayValue();
  TcxCustomLookupEditLookupData* data = GetLookupEditData();
  if (!data) return;
  // While a popup window exists, its list must follow the edit value too, so the key is changed
  // through ChangeCurrentKey, which also moves the focus.
  if (HasPopupWindow()) data->ChangeCurrentKey(EditValue());
  if (GetProperties()->IsKeyTheListField()) return;
  AnsiString text;
  data->GetDisplayText(EditValue(), text);
  // The text found for the key is written after the base has run, so it replaces whatever display
  // value the base set.
  DataBinding()->SetDisplayValue(Variant(text));
}

// The key is applied after the base has opened the popup, so the edit value outranks any record
// that matching by text picked in ShowList.
void TcxCustomLookupEdit::DropDown() {
  TcxCustomComboBox::DropDown();
  if (TcxCustomLookupEditLookupData* data = GetLookupEditData())
    data->ChangeCurrentKey(EditValue());
}

void TcxCustomLookupEdit::ApplyPropertiesChange(TObject* Sender) {
  // Text the user is still typing is left alone; refreshing it from the edit value here would
  // discard it.
  if (!(IsFocused() && EditModified())) SynchronizeDisplayValue();
  TcxCustomComboBox::ApplyPropertiesChange(Sender);
}

// Takes the lookup data lock before the base prepares the post, and AfterPosting releases it after
// the base has finished. The two must be called in pairs, or list changes stay ignored.
void TcxCustomLookupEdit::BeforePosting() {
  GetProperties()->LockLookupData();
  TcxCustomComboBox::BeforePosting();
}

void TcxCustomLookupEdit::AfterPosting() {
  TcxCustomComboBox::AfterPosting();
  GetProperties()->UnlockLookupData();
}

void TcxCustomLookupEdit::RepositoryItemAssigning() {
  // The list is detached while GetProperties still returns the outgoing properties, which own it;
  // later the call would reach the new ones and leave the old list in the popup.
  GetProperties()->DetachLookupGrid();
  TcxCustomComboBox::RepositoryItemAssigning();
}

void TcxCustomLookupEdit::LookupKeyToEditValue(const Variant& AKey, Variant& Value) {
  if (GetProperties()->IsKeyTheListField()) TcxCustomComboBox::LookupKeyToEditValue(AKey, Value);
  else Value = AKey;
}

// The list is parented and shown before the base runs, so the popup is set up with its contents in
// place. When RefitPopup calls this for an open list, that part is skipped and just the base step
// is repeated.
void TcxCustomLookupEdit::InitializePopupWindow() {
  TcxCustomLookupEditLookupData* data = GetLookupEditData();
  if (data && !data->ListVisible() && PopupWindow()) {
    data->Initialize(PopupWindow());
    data->ShowList();
  }
  TcxCustomComboBox::InitializePopupWindow();
}

void TcxCustomLookupEdit::RefitPopup() {
  if (HasPopupWindow()) InitializePopupWindow();
}

void TcxCustomLookupEdit::PopupWindowClosed(TObject* Sender) {
  // The base handler can run user code that destroys this editor, so no member may be touched
  // afterwards until the guard confirms it is alive.
  TcxControlDestroyGuard guard(this);
  TcxCustomComboBox::PopupWindowClosed(Sender);
  if (!guard.Alive()) return;
  if (TcxCustomLookupEditLookupData* data = GetLookupEditData()) data->HideList();
}
