// The incremental search of a view and the controller's free-notification component.

#include "grid/data/cxCustomDataNotifier.h"
#include "grid/data/cxDataUtils.h"
#include "platform/rtl/ScopeExit.h"

// Drives the incremental search of a view: finds the next record whose text matches and moves the
// focus to it. Locate begins a search at the focused record, LocateNext steps on from there, and
// Cancel ends it. The search field, the text and the searching flag live in the data controller,
// so the search object reads its state back from there on each call. FocusPosition moves the focus
// with the search locked, and Cancel does nothing while that lock is held. The notifier at the end
// is a component the controller creates on first use to learn of removed components.
IMPLEMENT_CLASS(TcxDataControllerSearch, TObject)
IMPLEMENT_CLASS(TcxDataControllerNotifier, TComponent)

// ---------------------------------------------------------------------------------------------
// Search

int TcxDataControllerSearch::GetItemIndex() const {
  TcxCustomDataField* field = FDataController->SearchField();
  // Without a search field the answer is -1, which LocateNext takes as having nothing to continue.
  return field ? field->Index() : -1;
}

bool TcxDataControllerSearch::GetSearching() const { return FDataController->Searching(); }

AnsiString TcxDataControllerSearch::GetSearchText() const { return FDataController->SearchText(); }

void TcxDataControllerSearch::SetItemIndex(int AItemIndex) {
  FDataController->CheckItemIndex(AItemIndex);
  FDataController->SetSearchField(FDataController->FieldOfItemIndex(AItemIndex));
}

bool TcxDataControllerSearch::Matches(int Position, int ItemIndex, const AnsiString& Text) {
  // Position counts in the filtered list, while the text is read by record index, so it is
  // translated first.
  const int record = FDataController->GetFilteredRecordIndex(Position);
  return MatchTextCaseInsensitive(FDataController->GetIncrementalSearchText(record, ItemIndex),
                                  Text, true);
}

// Focuses the record at a record-list position without cancelling the search, the selection
// following the focus.
void TcxDataControllerSearch::FocusPosition(int Position) {
  // The focus change can lead to a call of Cancel. Locked() makes that call return at once,
  // otherwise moving to a match would end the search that found it.
  Lock();
  TScopeExit unlock([this] { Unlock(); });
  const int record = FDataController->GetFilteredRecordIndex(Position);
  FDataController->NoteSearchFocus(record);
  FDataController->ChangeFocusedRecordIndex(record);
  FDataController->ResetSelectionToFocusedRow();
}

// The field is set before the search starts and stays set when nothing matches. The text and the
// searching flag change only after a match, so a failed call leaves the earlier ones in place.
bool TcxDataControllerSearch::Locate(int AItemIndex, const AnsiString& AText) {
  if (AText.empty() || FDataController->GetFilteredRecordCount() == 0) return false;
  SetItemIndex(AItemIndex);
  bool found = false;
  if (FDataController->IsGridMode()) found = FDataController->GridModeSearch(AText, true, false);
  else {
    const int count = FDataController->GetFilteredRecordCount();
    const int focused = FDataController->GetFocusedRecordIndex();
    int start = focused >= 0 ? FDataController->GetFilteredIndexByRecordIndex(focused) : 0;
    // A focused record that the filter hides has no position in the list, and the search then
    // starts at the top.
    if (start < 0) start = 0;
    int match = -1;
    for (int position = start; position < count && match < 0; ++position)
      if (Matches(position, AItemIndex, AText)) match = position;
    // Wraps round to the records before the start. With five records and the focus at position 3
    // the order is 3, 4, 0, 1, 2, so the focused record itself is tried first.
    for (int position = 0; position < start && match < 0; ++position)
      if (Matches(position, AItemIndex, AText)) match = position;
    if (match >= 0) {
      FocusPosition(match);
      found = true;
    }
  }
  if (!found) return false;
  FDataController->SetSearchState(true, AText);
  if (FDataController->MultiSelect()) FDataController->SelectFocusedRowOnly();
  return true;
}

// Unlike Locate, this starts beside the focused record and does not wrap: at the last match it
// returns false and leaves the focus and the search state as they are.
bool TcxDataControllerSearch::LocateNext(bool AForward) {
  const int item = GetItemIndex();
  const AnsiString text = FDataController->SearchText();
  if (!FDataController->Searching() || text.empty() || item < 0 ||
      FDataController->GetFilteredRecordCount() == 0)
    return false;
  bool found = false;
  if (FDataController->IsGridMode()) found = FDataController->GridModeSearch(text, AForward, true);
  else {
    const int focused = FDataController->GetFocusedRecordIndex();
    const int current = focused >= 0 ? FDataController->GetFilteredIndexByRecordIndex(focused) : -1;
    // Without a focused record in the filtered list there is no place to step from.
    if (current < 0) return false;
    const int count = FDataController->GetFilteredRecordCount();
    int match = -1;
    if (AForward) {
      for (int position = current + 1; position < count && match < 0; ++position)
        if (Matches(position, item, text)) match = position;
    } else
      for (int position = current - 1; position >= 0 && match < 0; --position)
        if (Matches(position, item, text)) match = position;
    if (match >= 0) {
      FocusPosition(match);
      found = true;
    }
  }
  if (found && FDataController->MultiSelect()) FDataController->SelectFocusedRowOnly();
  return found;
}

void TcxDataControllerSearch::Cancel() {
  if (Locked() || !FDataController->Searching()) return;
  FDataController->SetSearchState(false, AnsiString());
}

// Notifies the controller on each call, even when the values are the same. The search field is not
// touched, so it outlives a cancelled search.
void TcxCustomDataController::SetSearchState(bool Searching, const AnsiString& Text) {
  FSearching = Searching;
  FSearchText = Text;
  Changed({dccSearch});
}

// ---------------------------------------------------------------------------------------------
// Notifier

TcxDataControllerNotifier* TcxCustomDataController::Notifier() {
  // Once destruction has begun no new notifier is made, so callers can get null.
  if (!FNotifier && !FDestroying) FNotifier = std::make_unique<TcxDataControllerNotifier>(this);
  return FNotifier.get();
}

void TcxDataControllerNotifier::Notification(TComponent* AComponent, TOperation Operation) {
  TComponent::Notification(AComponent, Operation);
  if (Operation != opRemove) return;
  // The notifier's own removal during its destruction is not passed on to the controller.
  if (AComponent == this && ComponentState().Contains(csDestroying)) return;
  if (FDataController) FDataController->ComponentRemoved(AComponent);
}
