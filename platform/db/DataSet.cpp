// TDataSet, TDataSource and TDataLink.
//
// Sections: opening and closing; fields; the record window and navigation; bookmarks; editing;
// filtering; searching; controls and events; data source; data link.
//
// While a filter is in force, the rows addressed below are those of the view: FVisible maps
// them to the stored rows (StoreRow), and the row store is called with stored rows.
//
// Rows are addressed as "virtual rows": the stored rows plus, during an insert, the pending
// record at FInsertRow (stored rows at and after it shift down by one). The window the links see
// is BufferCount virtual rows from FFirstRow; the cursor is FCurrentRow, in slot FCurrentRecord.

#include <algorithm>
#include <cstring>

#include "platform/classes/Actions.h"
#include "platform/classes/ResStrings.h"
#include "platform/db/DB.h"
#include "platform/db/DBFilter.h"
#include "platform/rtl/ScopeExit.h"
#include "platform/rtl/SysUtils.h"

IMPLEMENT_CLASS(TDataSet, TComponent)
BEGIN_PUBLISHED(TDataSource, TComponent)
  PUBLISH_PROPERTY_DEFAULT(AutoEdit, true)
  PUBLISH_PROPERTY(DataSet)
  PUBLISH_PROPERTY_DEFAULT(Enabled, true)
END_PUBLISHED(TDataSource, TComponent)
IMPLEMENT_CLASS(TDataLink, TPersistent)

namespace {
bool InEditModes(TDataSetState S) { return S == dsEdit || S == dsInsert || S == dsSetKey; }

// A bookmark is the row's id copied byte for byte. It names the row, not its position, so it still
// finds the row after others are inserted or deleted before it.
TBookmark BookmarkOfId(Int64 Id) {
  TBookmark b(sizeof Id, '\0');
  std::memcpy(b.data(), &Id, sizeof Id);
  return b;
}
// Fails on a bookmark of another length, an empty one included, and then leaves Id untouched, so a
// caller must test the result or set Id beforehand.
bool IdOfBookmark(const TBookmark& B, Int64& Id) {
  if (B.size() != sizeof Id) return false;
  std::memcpy(&Id, B.data(), sizeof Id);
  return true;
}
bool IsTextType(TFieldType T) {
  return T == ftString || T == ftWideString || T == ftFixedChar || T == ftMemo || T == ftFmtMemo;
}
} // namespace

// ---------------------------------------------------------------------------------------------
// Opening and closing

TDataSet::TDataSet(TComponent* AOwner)
    : TComponent(AOwner), FFieldDefs(std::make_unique<TFieldDefs>(this)) {}

TDataSet::~TDataSet() {
  // Descendants close in their own destructors (InternalClose is theirs); what remains here is
  // to let the sources and the persistent fields forget this dataset.
  FState = dsInactive;
  // The row store is gone already, so the window is not refitted: the sources just let go.
  std::vector<TDataSource*> sources;
  std::swap(sources, FDataSources);
  for (TDataSource* s : sources) {
    // own link: the dataset clears each source's back-reference itself as it goes
    RemoveFreeNotification(s);
    s->FDataSet = nullptr;
    s->UpdateState();
  }
  DestroyFields();
  // Fields still listed here were not deleted by DestroyFields and can outlive the dataset, so
  // their pointer back is cleared.
  for (TField* f : FFields) f->FDataSet = nullptr;
  FFields.clear();
}

void TDataSet::CheckActive() const {
  if (FState == dsInactive)
    DatabaseError(LoadResString(&SDataSetClosed), const_cast<TDataSet*>(this));
}
void TDataSet::CheckInactive() const {
  if (FState != dsInactive)
    DatabaseError(LoadResString(&SDataSetOpen), const_cast<TDataSet*>(this));
}

// Opening sets up the store, fields, field numbers, filter and cursor, and only then calls
// SetState(dsBrowse), because that call makes the links active. Closing goes the other way: the
// links are told first, while the store is still open, and the store, view and fields go after.
// Closing does not post: values of a pending edit or insert are dropped.
void TDataSet::SetActive(bool Value) {
  if (Value == Active()) return;
  if (Value) {
    Fire(BeforeOpen);
    {
      // A failure leaves the dataset closed as it was, then reaches the caller.
      TScopeExit closed([this] {
        FFilterExpr.reset();
        FFiltering = false;
        FVisible.clear();
        // Runs even when InternalOpen itself failed, so a descendant's InternalClose must cope
        // with a store that was opened only in part.
        InternalClose();
        DestroyFields();
      });
      InternalOpen();
      if (FFields.empty()) CreateFields();
      for (TField* f : FFields) {
        if (f->FFieldKind != fkData) continue;
        int i = FFieldDefs->IndexOf(f->FFieldName);
        if (i < 0) DatabaseError(Format(LoadResString(&SFieldNotFound), {f->FFieldName}), this);
        // FFieldNo counts from 1; ValueAt and FEditValues use FFieldNo - 1 as the column. Binding
        // by name lets the fields stand in another order than the definitions.
        f->FFieldNo = i + 1;
      }
      // Needs the fields, since the parsed expression holds pointers to them; RebuildView in turn
      // reads their values and needs the numbers set above.
      ParseFilter(FFilterText);
      RebuildView();
      closed.Dismiss();
    }
    FInsertRow = -1;
    FFirstRow = 0;
    FCurrentRecord = FActiveRecord = 0;
    FCurrentRow = ViewCount() > 0 ? 0 : -1;
    FBof = true;
    FEof = ViewCount() == 0;
    UpdateBufferCount();
    if (FDisableCount) FEnableEvent = deLayoutChange;
    SetState(dsBrowse);
    Fire(AfterOpen);
    if (!IsEmpty()) Fire(AfterScroll);
  } else {
    Fire(BeforeClose);
    FInsertRow = -1;
    FEditValues.clear();
    SetState(dsInactive);
    InternalClose();
    FFilterExpr.reset(); // it points at the fields
    FFiltering = false;
    FVisible.clear();
    DestroyFields();
    FCurrentRow = -1;
    FBof = FEof = true;
    Fire(AfterClose);
  }
}

void TDataSet::SetState(TDataSetState Value) {
  // Each real change of state also clears FModified, so a flag left from an earlier edit cannot
  // make the next one look changed.
  if (FState == Value) return;
  FState = Value;
  FModified = false;
  DataEvent(deUpdateState, 0);
}

// ---------------------------------------------------------------------------------------------
// Fields

void TDataSet::CreateFields() {
  for (int i = 0; i < FFieldDefs->Count(); ++i) {
    TField* f = FFieldDefs->Items(i)->CreateField(this);
    f->FFieldNo = i + 1;
  }
  FDefaultFields = true;
}

void TDataSet::DestroyFields() {
  if (!FDefaultFields) return;
  FDefaultFields = false;
  // Gathered first because each deletion takes the field out of FFields, which would upset a loop
  // over it.
  std::vector<TField*> owned;
  for (TField* f : FFields)
    if (f->Owner() == this) owned.push_back(f);
  for (TField* f : owned) delete f; // removes itself from FFields
}

void TDataSet::AddField(TField* Field) {
  if (FindField(Field->FieldName()) && !Field->FieldName().empty())
    DatabaseError(Format(LoadResString(&SDuplicateFieldName), {Field->FieldName()}), this);
  FFields.push_back(Field);
}

void TDataSet::RemoveField(TField* Field) {
  FFields.erase(std::remove(FFields.begin(), FFields.end(), Field), FFields.end());
}

TField* TDataSet::Fields(int Index) const {
  if (Index < 0 || Index >= FieldCount())
    DatabaseError(LoadResString(&SFieldIndexError), const_cast<TDataSet*>(this));
  return FFields[size_t(Index)];
}

TField* TDataSet::FindField(const AnsiString& Name) const {
  for (TField* f : FFields)
    if (AnsiSameText(f->FieldName(), Name)) return f;
  return nullptr;
}

TField* TDataSet::FieldByName(const AnsiString& Name) const {
  TField* f = FindField(Name);
  if (!f)
    DatabaseError(Format(LoadResString(&SFieldNotFound), {Name}), const_cast<TDataSet*>(this));
  return f;
}

std::vector<TField*> TDataSet::GetFieldList(const AnsiString& FieldNames) const {
  std::vector<TField*> r;
  for (const AnsiString& n : SplitFieldNames(FieldNames)) r.push_back(FieldByName(n));
  return r;
}

Variant TDataSet::FieldValues(const AnsiString& FieldName) const {
  std::vector<TField*> fs = GetFieldList(FieldName);
  if (fs.size() == 1) return fs[0]->Value();
  std::vector<Variant> v;
  for (TField* f : fs) v.push_back(f->Value());
  return VarArrayOf(v);
}

void TDataSet::SetFieldValues(const AnsiString& FieldName, const Variant& Value) {
  std::vector<TField*> fs = GetFieldList(FieldName);
  if (fs.size() == 1) fs[0]->SetValue(Value);
  else
    for (size_t i = 0; i < fs.size(); ++i) fs[i]->SetValue(Value[int(i)]);
}

int TDataSet::VirtualCount() const { return ViewCount() + (FInsertRow >= 0 ? 1 : 0); }

// Resolves a virtual row to its values. With a pending insert at row 2, row 2 reads FEditValues,
// row 3 reads view row 2 and row 1 is not shifted. In dsEdit just the current row reads the edit
// buffer. FFilterRow comes first and is a stored row already, so it does not pass through
// StoreRow.
Variant TDataSet::ValueAt(int VRow, int Column) const {
  if (FFilterRow >= 0) return RowValue(FFilterRow, Column); // a row being filtered
  if (FInsertRow >= 0) {
    if (VRow == FInsertRow) return FEditValues[size_t(Column)];
    if (VRow > FInsertRow) return RowValue(StoreRow(VRow - 1), Column);
  } else if (FState == dsEdit && VRow == FCurrentRow) {
    return FEditValues[size_t(Column)];
  }
  return RowValue(StoreRow(VRow), Column);
}

int TDataSet::ActiveRow() const { return FFirstRow + FActiveRecord; }

Variant TDataSet::FieldValueAt(const TField* Field, int VRow) const {
  if (FFilterRow < 0 && (VRow < 0 || VRow >= VirtualCount())) return Null();
  switch (Field->FieldKind()) {
  case fkData: return ValueAt(VRow, Field->FFieldNo - 1);
  case fkLookup: {
    TDataSet* ld = Field->LookupDataSet();
    if (!ld || !ld->Active()) return Null();
    std::vector<Variant> keys;
    // Keys are read for the same row through this method, so a key field may itself be looked up
    // or calculated. A NULL key gives NULL at once instead of matching rows whose key is NULL.
    for (TField* k : GetFieldList(Field->KeyFields())) keys.push_back(FieldValueAt(k, VRow));
    for (const Variant& k : keys)
      if (k.IsNull()) return Null();
    return ld->Lookup(Field->LookupKeyFields(), keys.size() == 1 ? keys[0] : VarArrayOf(keys),
                      Field->LookupResultField());
  }
  default:
    // The handler reads back what it has written so far for this row instead of starting the
    // calculation again.
    if (FCalculating && FCalcRow == VRow) return FCalcValues[size_t(Field->Index())];
    if (!OnCalcFields) return Null();
    // OnCalcFields reads the row's data fields and writes the calculated ones into
    // FCalcValues; the row it reads is held in FCalcRow.
    struct Guard {
      const TDataSet* D;
      int SavedActive;
      ~Guard() {
        D->FCalculating = false;
        D->FCalcRow = -1;
        const_cast<TDataSet*>(D)->FActiveRecord = SavedActive;
      }
    } g{this, FActiveRecord};
    FCalculating = true;
    FCalcRow = VRow;
    // Indexed by the field's Index(), not by FFieldNo, and set to NULL for each calculation, so a
    // field the handler leaves alone reads as NULL.
    FCalcValues.assign(FFields.size(), Null());
    const_cast<TDataSet*>(this)->FActiveRecord = VRow - FFirstRow;
    OnCalcFields(const_cast<TDataSet*>(this));
    return FCalcValues[size_t(Field->Index())];
  }
}

Variant TDataSet::GetFieldValue(const TField* Field) const {
  if (FState == dsInactive) return Null();
  if (FCalculating) return FieldValueAt(Field, FCalcRow);
  // Browsing a data field (the common read, as a grid loads): no edit buffer, pending insert
  // or filtered row to consider, so straight to the stored row.
  if (FState == dsBrowse && Field->FFieldKind == fkData) {
    int vrow = ActiveRow();
    if (vrow < 0 || vrow >= ViewCount()) return Null();
    return RowValue(StoreRow(vrow), Field->FFieldNo - 1);
  }
  return FieldValueAt(Field, ActiveRow());
}

TFieldData TDataSet::GetFieldData(const TField* Field) const {
  TFieldData d;
  if (FState == dsBrowse && !FCalculating && Field->FFieldKind == fkData) {
    int vrow = ActiveRow();
    if (vrow < 0 || vrow >= ViewCount()) {
      d.Kind = TFieldData::fdNull;
      return d;
    }
    if (RowData(StoreRow(vrow), Field->FFieldNo - 1, d)) return d;
  }
  // From the Variant: the kinds whose value it holds whole.
  Variant v = GetFieldValue(Field);
  // Currency goes as its scaled integer, a Boolean as 0 or 1. Both are tested ahead of the general
  // ordinal and float tests, which therefore cannot claim them. For other kinds, texts among them,
  // d keeps the Kind it was created with, and the value is to be had from the Variant.
  TVarType t = VarType(v) & varTypeMask;
  if (v.IsNull() || v.IsEmpty()) d.Kind = TFieldData::fdNull;
  else if (t == varCurrency) d.Kind = TFieldData::fdInteger, d.Integer = v.AsCurrency().Value;
  else if (t == varBoolean) d.Kind = TFieldData::fdInteger, d.Integer = v.AsBoolean();
  else if (VarIsOrdinal(v)) d.Kind = TFieldData::fdInteger, d.Integer = v.AsInt64();
  else if (t == varDate) d.Kind = TFieldData::fdFloat, d.Float = v.AsDateTime();
  else if (VarIsFloat(v)) d.Kind = TFieldData::fdFloat, d.Float = v.AsDouble();
  return d;
}

// Writes into the edit buffer, not into the store, which changes in Post. In OnCalcFields a
// calculated field goes to FCalcValues instead, with no edit state, validation or event.
void TDataSet::SetFieldValue(TField* Field, const Variant& Value) {
  if (FCalculating && Field->Calculated()) {
    FCalcValues[size_t(Field->Index())] = Field->Coerce(Value);
    return;
  }
  if (!InEditModes(FState)) DatabaseError(LoadResString(&SNotEditing), this);
  if (Field->FieldKind() != fkData || Field->ReadOnly())
    DatabaseError(Format(LoadResString(&SFieldReadOnly), {Field->DisplayName()}), this);
  Variant v = Value.IsEmpty() ? Null() : Field->Coerce(Value);
  Variant& slot = FEditValues[size_t(Field->FFieldNo - 1)];
  Variant old = slot;
  // Stored before Validate, so that a check which reads the field sees the new value.
  slot = v;
  {
    // A refused value leaves the record as it was before the write.
    TScopeExit refused([&slot, &old] { slot = old; });
    Field->Validate();
    refused.Dismiss();
  }
  FModified = true;
  DataEvent(deFieldChange, reinterpret_cast<intptr_t>(Field));
  if (Field->OnChange) Field->OnChange(Field);
}

// ---------------------------------------------------------------------------------------------
// The record window and navigation

int TDataSet::WindowCount() const {
  if (FState == dsInactive) return 0;
  return std::max(0, std::min(FBufferCount, VirtualCount() - FFirstRow));
}

void TDataSet::SetActiveRecord(int Value) {
  // Slot 0 is allowed even without rows, hence the max with 1. Only the active slot moves: field
  // reads in browse follow it while FCurrentRow stays, and the next FitWindow puts the slot back
  // on the cursor.
  if (Value < 0 || Value >= std::max(1, WindowCount()))
    DatabaseError("SetActiveRecord: slot out of range", this);
  FActiveRecord = Value;
}

// Restores the window's rules after a change of cursor, row count or size: the cursor lies in the
// window, and the window leaves no slot empty while there are rows to fill it. With 20 rows, 5
// slots, the window at 0 and the cursor moved to 7, the window starts at 3 and the cursor has slot
// 4. With fewer rows than slots it starts at 0.
void TDataSet::FitWindow() {
  int vc = VirtualCount();
  if (FCurrentRow >= vc) FCurrentRow = vc - 1;
  if (FCurrentRow < 0) {
    FFirstRow = 0;
    FCurrentRecord = FActiveRecord = 0;
    return;
  }
  FFirstRow = std::min(FFirstRow, FCurrentRow);
  FFirstRow = std::max(FFirstRow, FCurrentRow - FBufferCount + 1);
  FFirstRow = std::max(0, std::min(FFirstRow, vc - FBufferCount));
  FCurrentRecord = FActiveRecord = FCurrentRow - FFirstRow;
}

void TDataSet::UpdateBufferCount() {
  // The dataset keeps one window, as large as the largest link asks for; smaller links show a part
  // of it. FitWindow runs before UpdateRange because the links place themselves by the cursor's
  // slot.
  int n = 1;
  for (TDataSource* s : FDataSources)
    for (TDataLink* l : s->FDataLinks) n = std::max(n, l->BufferCount());
  FBufferCount = n;
  FitWindow();
  for (TDataSource* s : FDataSources)
    for (TDataLink* l : s->FDataLinks) l->UpdateRange();
}

void TDataSet::Resync(intptr_t ChangeInfo) {
  // Keeps the cursor in the same slot where it can, so the rows on show do not jump after a post
  // or cancel: cursor 12 in slot 3 puts the window at 9.
  FFirstRow = FCurrentRow - FCurrentRecord;
  FitWindow();
  DataEvent(deDataSetChange, ChangeInfo);
}

void TDataSet::MoveToRow(int VRow, bool Center) {
  FCurrentRow = VRow;
  if (Center) FFirstRow = VRow - FBufferCount / 2;
  FitWindow();
}

int TDataSet::RecordCount() const {
  CheckActive();
  return ViewCount();
}

int TDataSet::RecNo() const {
  if (FState == dsInactive || FCurrentRow < 0) return FState == dsInactive ? -1 : 0;
  return FCurrentRow + 1;
}

void TDataSet::SetRecNo(int Value) {
  CheckBrowseMode();
  Value = std::max(1, std::min(Value, ViewCount()));
  if (Value != RecNo()) MoveBy(Value - RecNo());
}

void TDataSet::First() {
  CheckBrowseMode();
  if (FUniDirectional && FCurrentRow > 0)
    DatabaseError(LoadResString(&SDataSetUnidirectional), this);
  Fire(BeforeScroll);
  FCurrentRow = ViewCount() > 0 ? 0 : -1;
  FFirstRow = 0;
  FitWindow();
  FBof = true;
  FEof = ViewCount() == 0;
  DataEvent(deDataSetChange, 0);
  Fire(AfterScroll);
}

void TDataSet::Last() {
  CheckBrowseMode();
  Fire(BeforeScroll);
  FCurrentRow = ViewCount() - 1;
  FFirstRow = std::max(0, ViewCount() - FBufferCount);
  FitWindow();
  FEof = true;
  FBof = ViewCount() == 0;
  DataEvent(deDataSetChange, 0);
  Fire(AfterScroll);
}

// The flags tell of an attempt to go past an end, not of standing on the end row. With rows 0 to 4
// and the cursor on 3, MoveBy(1) reaches row 4 with FEof still false; MoveBy(4) also stops on 4,
// but sets FEof and returns 1. Once the flag is set, a further move that way returns 0, though
// BeforeScroll has fired.
int TDataSet::MoveBy(int Distance) {
  CheckBrowseMode();
  if (Distance < 0 && FUniDirectional) DatabaseError(LoadResString(&SDataSetUnidirectional), this);
  Fire(BeforeScroll);
  int moved = 0;
  if ((Distance > 0 && !FEof) || (Distance < 0 && !FBof)) {
    FBof = FEof = false;
    const int count = ViewCount(); // (asked once a move)
    int target = FCurrentRow + Distance;
    if (target >= count) {
      target = count - 1;
      FEof = true;
    }
    if (target < 0) {
      target = 0;
      FBof = true;
    }
    moved = target - FCurrentRow;
    int oldFirst = FFirstRow;
    MoveToRow(target, false);
    // Info is how far the window moved, 0 when only the cursor changed its slot;
    // TDataLink::DataEvent shifts the link's own part by it.
    DataEvent(deDataSetScroll, FFirstRow - oldFirst);
    Fire(AfterScroll);
  }
  return moved;
}

// ---------------------------------------------------------------------------------------------
// Bookmarks

TBookmark TDataSet::Bookmark() const {
  // The active record's, as field reads: a link that makes another window slot active reads
  // that record's bookmark.
  const int row = ActiveRow();
  if (FState == dsInactive || FCurrentRow < 0 || FInsertRow >= 0 || row < 0 || row >= ViewCount())
    return TBookmark();
  return BookmarkOfId(RowId(StoreRow(row)));
}

void TDataSet::SetBookmark(const TBookmark& Value) {
  CheckBrowseMode();
  Int64 id;
  // id is read only when IdOfBookmark filled it. A row hidden by the filter counts as not found,
  // as does a deleted one.
  int row = IdOfBookmark(Value, id) ? ViewOfId(id) : -1;
  if (row < 0) DatabaseError(LoadResString(&SRecordNotFound), this);
  Fire(BeforeScroll);
  MoveToRow(row, true);
  FBof = FEof = false;
  DataEvent(deDataSetChange, 0);
  Fire(AfterScroll);
}

bool TDataSet::BookmarkValid(const TBookmark& Value) const {
  Int64 id;
  return FState != dsInactive && IdOfBookmark(Value, id) && ViewOfId(id) >= 0;
}

int TDataSet::CompareBookmarks(const TBookmark& A, const TBookmark& B) const {
  if (A.empty() || B.empty()) return A.empty() == B.empty() ? 0 : (A.empty() ? -1 : 1);
  Int64 ia = 0, ib = 0;
  IdOfBookmark(A, ia);
  IdOfBookmark(B, ib);
  // Order follows the view when both rows are in it: id 9 at row 2 comes before id 4 at row 5. If
  // one is missing, both are compared by id, so a row number is not set against an id.
  int ra = ViewOfId(ia), rb = ViewOfId(ib);
  // Rows that are gone have no place in the order; their ids still order them consistently.
  int64_t ka = ra >= 0 && rb >= 0 ? ra : ia, kb = ra >= 0 && rb >= 0 ? rb : ib;
  return ka < kb ? -1 : ka > kb ? 1 : 0;
}

// ---------------------------------------------------------------------------------------------
// Editing

void TDataSet::CheckBrowseMode() {
  CheckActive();
  // The links get their say first; UpdateRecord then lets them write values still held in controls
  // to the fields. That can set FModified, so it is tested only afterwards. An edit without
  // changes is cancelled. A Post refused for a missing required value raises, leaves the record in
  // edit and so stops the caller's move.
  DataEvent(deCheckBrowseMode, 0);
  if (FState == dsEdit || FState == dsInsert) {
    UpdateRecord();
    if (FModified) Post();
    else Cancel();
  }
}

void TDataSet::UpdateRecord() {
  if (!InEditModes(FState)) DatabaseError(LoadResString(&SNotEditing), this);
  DataEvent(deUpdateRecord, 0);
}

void TDataSet::Edit() {
  if (FState == dsEdit || FState == dsInsert) return;
  CheckActive();
  if (ViewCount() == 0) {
    Insert();
    return;
  }
  CheckBrowseMode();
  if (!CanModify()) DatabaseError(LoadResString(&SDataSetReadOnly), this);
  Fire(BeforeEdit);
  FEditValues.resize(size_t(FFieldDefs->Count()));
  // Copied before SetState: from dsEdit on, the current row is read from FEditValues.
  for (int c = 0; c < FFieldDefs->Count(); ++c)
    FEditValues[size_t(c)] = RowValue(StoreRow(FCurrentRow), c);
  SetState(dsEdit);
  DataEvent(deRecordChange, 0);
  Fire(AfterEdit);
}

void TDataSet::BeginInsertAppend() {
  // Has to come before Insert and Append read the cursor or the count, as posting the record in
  // edit can change both.
  CheckBrowseMode();
  if (!CanModify()) DatabaseError(LoadResString(&SDataSetReadOnly), this);
  Fire(BeforeInsert);
  Fire(BeforeScroll);
}

void TDataSet::EndInsertAppend() {
  // Sized before SetState, since links told of dsInsert may read the new record from it.
  // OnNewRecord runs in dsInsert so that it can set default values.
  FEditValues.assign(size_t(FFieldDefs->Count()), Null());
  SetState(dsInsert);
  {
    // A failure drops the new record and the cursor returns to where it was; the caller sees
    // why.
    TScopeExit dropped([this] {
      FInsertRow = -1;
      FEditValues.clear();
      SetState(dsBrowse);
      Resync();
    });
    Fire(OnNewRecord);
    dropped.Dismiss();
  }
  // Defaults set by OnNewRecord do not count as changes: when nothing else is entered,
  // CheckBrowseMode cancels the record instead of posting it.
  FModified = false;
  DataEvent(deDataSetChange, 0);
  Fire(AfterInsert);
  Fire(AfterScroll);
}

void TDataSet::Insert() {
  BeginInsertAppend();
  int slot = FCurrentRecord;
  // The new record takes the cursor's place and the row there moves down: at cursor 4 the new one
  // is virtual row 4, and view row 4 is now read as virtual row 5. Keeping the slot leaves the
  // window still.
  FInsertRow = FCurrentRow < 0 ? 0 : FCurrentRow;
  FCurrentRow = FInsertRow;
  FFirstRow = FCurrentRow - slot;
  FitWindow();
  FBof = FEof = false;
  EndInsertAppend();
}

void TDataSet::Append() {
  BeginInsertAppend();
  // One past the last row. The window is set so that the record lands in the bottom slot, and
  // FitWindow starts it at 0 when there are fewer rows than slots.
  FInsertRow = ViewCount();
  FCurrentRow = FInsertRow;
  FFirstRow = FCurrentRow - FBufferCount + 1;
  FitWindow();
  FBof = false;
  FEof = true;
  EndInsertAppend();
}

void TDataSet::Post() {
  UpdateRecord();
  if (FState != dsEdit && FState != dsInsert) return;
  DataEvent(deCheckBrowseMode, 0);
  Fire(BeforePost);
  // Checked after BeforePost, which may still fill in a value. Nothing is stored yet, so a missing
  // value leaves the record open for editing.
  for (TField* f : FFields)
    if (f->FieldKind() == fkData && f->Required() && FEditValues[size_t(f->FFieldNo - 1)].IsNull())
      DatabaseError(Format(LoadResString(&SFieldRequired), {f->DisplayName()}), this);
  int store;
  const bool edited = FState == dsEdit;
  const int row = FCurrentRow, rows = ViewCount();
  if (FState == dsInsert) {
    store = InsertPosition(FInsertRow);
    InternalInsertRow(store, FEditValues);
    // Without a filter, the stored row now takes over the number the pending one had, so
    // FCurrentRow stays right and the virtual count is unchanged.
    FInsertRow = -1;
  } else {
    store = StoreRow(FCurrentRow);
    InternalUpdateRow(store, FEditValues);
  }
  FEditValues.clear();
  if (FFiltering) {
    // The posted row stays in view only when it still passes the filter.
    RebuildView();
    // If the posted row was filtered out, the cursor goes to the next visible row, or to the last
    // one.
    FCurrentRow = ViewAtOrAfter(store);
    if (FCurrentRow < 0) FBof = FEof = true;
  }
  // An edited row still at its place: the links learn that only its values changed.
  const bool inPlace =
      edited && FCurrentRow == row && ViewCount() == rows && row >= 0 && StoreRow(row) == store;
  SetState(dsBrowse);
  Resync(inPlace ? dsciRecordPostedInPlace : 0);
  Fire(AfterPost);
}

void TDataSet::Cancel() {
  if (FState != dsEdit && FState != dsInsert) return;
  DataEvent(deCheckBrowseMode, 0);
  Fire(BeforeCancel);
  if (FState == dsInsert) {
    FInsertRow = -1;
    // After an Append the cursor stands one past the last row and steps back to it; with no rows
    // it becomes -1.
    if (FCurrentRow >= ViewCount()) FCurrentRow = ViewCount() - 1;
    FBof = FCurrentRow <= 0;
    FEof = ViewCount() == 0;
  }
  FEditValues.clear();
  SetState(dsBrowse);
  Resync();
  Fire(AfterCancel);
}

void TDataSet::Delete() {
  CheckActive();
  if (FState == dsInsert) {
    Cancel();
    return;
  }
  if (ViewCount() == 0) DatabaseError(LoadResString(&SDataSetEmpty), this);
  if (!CanModify()) DatabaseError(LoadResString(&SDataSetReadOnly), this);
  DataEvent(deCheckBrowseMode, 0);
  Fire(BeforeDelete);
  Fire(BeforeScroll);
  // Noted before the deletion: the row after it then takes this number, so ViewAtOrAfter lands on
  // the next visible row. With no filter FCurrentRow just stays: deleting row 2 of 5 leaves the
  // cursor on the former row 3.
  int store = StoreRow(FCurrentRow);
  InternalDeleteRow(store);
  FEditValues.clear();
  if (FFiltering) {
    RebuildView();
    FCurrentRow = ViewAtOrAfter(store);
  }
  if (FCurrentRow >= ViewCount()) FCurrentRow = ViewCount() - 1;
  FBof = FCurrentRow <= 0;
  FEof = ViewCount() == 0 || FCurrentRow == ViewCount() - 1;
  if (FState == dsEdit) SetState(dsBrowse);
  Resync();
  Fire(AfterDelete);
  Fire(AfterScroll);
}

void TDataSet::AppendRecord(std::initializer_list<Variant> Values) {
  Append();
  int i = 0;
  for (const Variant& v : Values) {
    if (i >= FieldCount()) break;
    // An unassigned value skips its field and leaves what OnNewRecord set, while Null is written
    // as a value. Values beyond the last field are ignored.
    if (!v.IsEmpty()) Fields(i)->SetValue(v);
    ++i;
  }
  Post();
}

void TDataSet::InsertRecord(std::initializer_list<Variant> Values) {
  Insert();
  int i = 0;
  for (const Variant& v : Values) {
    if (i >= FieldCount()) break;
    if (!v.IsEmpty()) Fields(i)->SetValue(v);
    ++i;
  }
  Post();
}

void TDataSet::Refresh() {
  CheckBrowseMode();
  if (FFiltered) {
    int store = FCurrentRow >= 0 ? StoreRow(FCurrentRow) : 0;
    RebuildView();
    FCurrentRow = ViewAtOrAfter(store);
    FBof = FCurrentRow <= 0;
    FEof = ViewCount() == 0;
  }
  Resync();
}

// ---------------------------------------------------------------------------------------------
// Filtering

int TDataSet::ViewOfId(Int64 Id) const {
  int store = RowOfId(Id);
  if (store < 0 || !FFiltering) return store;
  // RebuildView adds rows in rising order, which the binary search needs. With FVisible 1, 4, 6,
  // stored row 4 is view row 1, and stored row 5, hidden, gives -1.
  auto it = std::lower_bound(FVisible.begin(), FVisible.end(), store);
  return it != FVisible.end() && *it == store ? int(it - FVisible.begin()) : -1;
}

int TDataSet::ViewAtOrAfter(int StoreRow) const {
  if (!FFiltering) return std::min(StoreRow, RowCount() - 1);
  if (FVisible.empty()) return -1;
  auto it = std::lower_bound(FVisible.begin(), FVisible.end(), StoreRow);
  return it == FVisible.end() ? int(FVisible.size()) - 1 : int(it - FVisible.begin());
}

int TDataSet::InsertPosition(int ViewRow) const {
  if (!FFiltering) return ViewRow;
  // A record inserted before a visible row goes directly before its stored row, after the hidden
  // rows in between; past the last visible row it goes to the end of the store.
  return ViewRow < int(FVisible.size()) ? FVisible[size_t(ViewRow)] : RowCount();
}

bool TDataSet::PassesFilter(int StoreRow) {
  // The fields read the row being judged, in state dsFilter, without telling the links.
  struct TRestore {
    TDataSet* D;
    TDataSetState State;
    ~TRestore() {
      D->FState = State;
      D->FFilterRow = -1;
    }
  } restore{this, FState};
  // Set directly, not through SetState, which would tell the links and clear FModified.
  FState = dsFilter;
  FFilterRow = StoreRow;
  bool accept = true;
  if (FFilterExpr)
    accept = FFilterExpr->Matches([](const TField* F) { return F->Value(); },
                                  FFilterOptions.Contains(foCaseInsensitive),
                                  FFilterOptions.Contains(foNoPartialCompare));
  // OnFilterRecord is asked only about rows the expression let through, so a row needs the consent
  // of both.
  if (accept && OnFilterRecord) OnFilterRecord(this, accept);
  return accept;
}

void TDataSet::ParseFilter(const AnsiString& Text) {
  FFilterExpr = Trim(Text).empty() ? nullptr : std::make_unique<detail::TFilterExpr>(Text, this);
}

void TDataSet::RebuildView() {
  FVisible.clear();
  // Filtering needs both the switch and something to judge by; with neither expression nor handler
  // all rows show.
  FFiltering = FFiltered && (FFilterExpr || OnFilterRecord);
  if (!FFiltering) return;
  // Judged against the stored rows in full first: the view is replaced only when every row
  // was judged (a failing OnFilterRecord leaves no half-built view).
  std::vector<int> visible;
  FFiltering = false;
  for (int r = 0, n = RowCount(); r < n; ++r)
    if (PassesFilter(r)) visible.push_back(r);
  FVisible = std::move(visible);
  FFiltering = true;
}

void TDataSet::ApplyFilter(const AnsiString& Text, bool Filtered, TFilterOptions Options) {
  if (!Active()) {
    // While closed, the text is only kept: it is parsed in SetActive, when the fields exist, so a
    // mistake in it shows up at opening.
    FFilterText = Text;
    FFiltered = Filtered;
    FFilterOptions = Options;
    return;
  }
  CheckBrowseMode();
  std::unique_ptr<detail::TFilterExpr> oldExpr = std::move(FFilterExpr);
  AnsiString oldText = FFilterText;
  bool oldFiltered = FFiltered;
  TFilterOptions oldOptions = FFilterOptions;
  {
    // A filter that cannot be parsed or judged leaves the previous one in force.
    TScopeExit refused([&] {
      FFilterExpr = std::move(oldExpr);
      FFilterText = oldText;
      FFiltered = oldFiltered;
      FFilterOptions = oldOptions;
      RebuildView();
    });
    ParseFilter(Text);
    FFilterText = Text;
    FFiltered = Filtered;
    FFilterOptions = Options;
    RebuildView();
    refused.Dismiss();
  }
  // The view may have changed under the cursor, so it goes to the first row. With the filter off
  // before and after, the visible rows are the same and the cursor stays.
  if (FFiltered || oldFiltered) First();
}

void TDataSet::SetFilter(const AnsiString& Value) { ApplyFilter(Value, FFiltered, FFilterOptions); }

void TDataSet::SetFiltered(bool Value) {
  if (Value != FFiltered) ApplyFilter(FFilterText, Value, FFilterOptions);
}

void TDataSet::SetFilterOptions(TFilterOptions Value) {
  if (Value != FFilterOptions) ApplyFilter(FFilterText, FFiltered, Value);
}

// ---------------------------------------------------------------------------------------------
// Searching

bool TDataSet::FieldsMatch(int VRow, const std::vector<TField*>& Fields, const Variant& KeyValues,
                           TLocateOptions Options) const {
  for (size_t i = 0; i < Fields.size(); ++i) {
    const Variant& key = Fields.size() == 1 && !KeyValues.IsArray() ? KeyValues
                         : KeyValues.IsArray() ? KeyValues[VarArrayLowBound(KeyValues, 1) + int(i)]
                                               : KeyValues;
    Variant value = FieldValueAt(Fields[i], VRow);
    if (key.IsNull() || key.IsEmpty()) {
      if (!value.IsNull()) return false;
      continue;
    }
    if (value.IsNull()) return false;
    if (IsTextType(Fields[i]->DataType())) {
      AnsiString s = VarToStr(value), k = VarToStr(key);
      // Cut to the key's length: Smith with the key Smi compares Smi with Smi.
      if (Options.Contains(loPartialKey)) s = s.substr(0, k.size());
      bool eq = Options.Contains(loCaseInsensitive) ? AnsiSameText(s, k) : s == k;
      if (!eq) return false;
    } else if (!(value == key)) {
      return false;
    }
  }
  return true;
}

int TDataSet::FindRow(const std::vector<TField*>& Fields, const Variant& KeyValues,
                      TLocateOptions Options) const {
  if (KeyValues.IsArray() && Fields.size() > 1 &&
      VarArrayHighBound(KeyValues, 1) - VarArrayLowBound(KeyValues, 1) + 1 != int(Fields.size()))
    DatabaseError("Locate: one key value is needed for each key field",
                  const_cast<TDataSet*>(this));
  // Tries the visible rows from the top, wherever the cursor is, and takes the first match;
  // reading through FieldValueAt lets looked-up and calculated fields serve as keys.
  for (int r = 0, n = ViewCount(); r < n; ++r)
    if (FieldsMatch(r, Fields, KeyValues, Options)) return r;
  return -1;
}

bool TDataSet::Locate(const AnsiString& KeyFields, const Variant& KeyValues,
                      TLocateOptions Options) {
  CheckBrowseMode();
  std::vector<TField*> fields = GetFieldList(KeyFields);
  // Fires before the search, so also when nothing is found; the cursor then stays where it was.
  Fire(BeforeScroll);
  int row = FindRow(fields, KeyValues, Options);
  if (row < 0) return false;
  MoveToRow(row, true);
  FBof = FEof = false;
  DataEvent(deDataSetChange, 0);
  Fire(AfterScroll);
  return true;
}

Variant TDataSet::Lookup(const AnsiString& KeyFields, const Variant& KeyValues,
                         const AnsiString& ResultFields) {
  // The search does not move the cursor, but a pending edit in this dataset is posted or cancelled
  // first.
  CheckBrowseMode();
  std::vector<TField*> keys = GetFieldList(KeyFields);
  std::vector<TField*> results = GetFieldList(ResultFields);
  int row = FindRow(keys, KeyValues, {});
  if (row < 0) return Null();
  if (results.size() == 1) return FieldValueAt(results[0], row);
  std::vector<Variant> v;
  for (TField* f : results) v.push_back(FieldValueAt(f, row));
  return VarArrayOf(v);
}

// ---------------------------------------------------------------------------------------------
// Controls and events

void TDataSet::DisableControls() {
  if (FDisableCount == 0) {
    FDisableState = FState;
    FEnableEvent = deDataSetChange;
  }
  ++FDisableCount;
}

void TDataSet::EnableControls() {
  if (FDisableCount == 0) return;
  if (--FDisableCount == 0) {
    if (FDisableState != FState) DataEvent(deUpdateState, 0);
    if (FDisableState != dsInactive && FState != dsInactive) DataEvent(FEnableEvent, 0);
  }
}

void TDataSet::DataEvent(TDataEvent Event, intptr_t Info) {
  if (Event == deLayoutChange && ControlsDisabled()) FEnableEvent = deLayoutChange;
  if (Event == deUpdateState && ControlsDisabled()) {
    // The links learn of the state change as it happens; the sources take the new state when
    // controls are enabled again.
    Event = deDisabledStateChange;
    Info = FState != dsInactive;
  } else if (ControlsDisabled()) {
    return;
  }
  // A copy, because a handler may attach or detach a source during the loop.
  std::vector<TDataSource*> sources = FDataSources;
  for (TDataSource* s : sources) s->DataEvent(Event, Info);
}

void TDataSet::AddDataSource(TDataSource* Source) {
  FDataSources.push_back(Source);
  UpdateBufferCount();
}

void TDataSet::RemoveDataSource(TDataSource* Source) {
  FDataSources.erase(std::remove(FDataSources.begin(), FDataSources.end(), Source),
                     FDataSources.end());
  UpdateBufferCount();
}

// ---------------------------------------------------------------------------------------------
// TDataSource

TDataSource::TDataSource(TComponent* AOwner) : TComponent(AOwner) {}

TDataSource::~TDataSource() {
  SetDataSet(nullptr);
  while (!FDataLinks.empty()) FDataLinks.back()->SetDataSource(nullptr);
}

void TDataSource::SetDataSet(TDataSet* Value) {
  if (Value == FDataSet) return;
  if (FDataSet) {
    FDataSet->RemoveDataSource(this);
    // own link: the dataset keeps its own list of sources and clears their references itself when
    // freed
    FDataSet->RemoveFreeNotification(this);
  }
  FDataSet = Value;
  if (FDataSet) {
    // own link: the dataset keeps its own list of sources and clears their references itself when
    // freed
    FDataSet->FreeNotification(this);
    FDataSet->AddDataSource(this);
  }
  UpdateState();
}

void TDataSource::SetEnabled(bool Value) {
  FEnabled = Value;
  UpdateState();
}

void TDataSource::Edit() {
  if (FAutoEdit && FState == dsBrowse && FDataSet) FDataSet->Edit();
}

void TDataSource::Notification(TComponent* AComponent, TOperation Operation) {
  TComponent::Notification(AComponent, Operation);
  if (Operation == opRemove && AComponent == FDataSet) SetDataSet(nullptr);
}

void TDataSource::UpdateState() {
  TDataSetState s = FEnabled && FDataSet ? FDataSet->State() : dsInactive;
  if (s == FState) return;
  // Stored before the links are told, as they read State() in answer; OnStateChange comes after
  // them.
  FState = s;
  NotifyDataLinks(deUpdateState, 0);
  if (OnStateChange) OnStateChange(this);
}

void TDataSource::NotifyDataLinks(TDataEvent Event, intptr_t Info) {
  // Visual controls first, then the other links, as the class library orders them.
  std::vector<TDataLink*> links = FDataLinks;
  // The loop runs over a copy and looks each link up again, since an earlier link's handler may
  // have removed it.
  for (bool visual : {true, false})
    for (TDataLink* l : links)
      if (l->VisualControl() == visual &&
          std::find(FDataLinks.begin(), FDataLinks.end(), l) != FDataLinks.end())
        l->DataEvent(Event, Info);
}

void TDataSource::DataEvent(TDataEvent Event, intptr_t Info) {
  if (Event == deUpdateState) {
    UpdateState();
    return;
  }
  if (FState == dsInactive && Event != deDisabledStateChange) return;
  NotifyDataLinks(Event, Info);
  switch (Event) {
  case deFieldChange:
  case deRecordChange:
  case deDataSetChange:
  case deDataSetScroll:
  case deLayoutChange:
    if (OnDataChange)
      OnDataChange(this, Event == deFieldChange ? reinterpret_cast<TField*>(Info) : nullptr);
    break;
  case deUpdateRecord:
    if (OnUpdateData) OnUpdateData(this);
    break;
  default: break;
  }
}

void TDataSource::AddDataLink(TDataLink* Link) {
  FDataLinks.push_back(Link);
  if (FDataSet) FDataSet->UpdateBufferCount();
}

void TDataSource::RemoveDataLink(TDataLink* Link) {
  FDataLinks.erase(std::remove(FDataLinks.begin(), FDataLinks.end(), Link), FDataLinks.end());
  if (FDataSet) FDataSet->UpdateBufferCount();
}

// ---------------------------------------------------------------------------------------------
// TDataLink

TDataLink::TDataLink() = default;

TDataLink::~TDataLink() {
  // Only removed from the source, without UpdateState, so ActiveChanged and EditingChanged are not
  // called on an object being destroyed.
  if (FDataSource) FDataSource->RemoveDataLink(this);
}

void TDataLink::SetDataSource(TDataSource* Value) {
  if (Value == FDataSource) return;
  if (FDataSource) FDataSource->RemoveDataLink(this);
  FDataSource = Value;
  if (FDataSource) FDataSource->AddDataLink(this);
  UpdateState();
}

TDataSet* TDataLink::DataSet() const { return FDataSource ? FDataSource->DataSet() : nullptr; }

bool TDataLink::ExecuteAction(TBasicAction* Action) {
  if (!Action || !FDataSource || !Action->HandlesTarget(FDataSource)) return false;
  Action->ExecuteTarget(FDataSource);
  return true;
}

bool TDataLink::UpdateAction(TBasicAction* Action) {
  if (!Action || !FDataSource || !Action->HandlesTarget(FDataSource)) return false;
  Action->UpdateTarget(FDataSource);
  return true;
}

void TDataLink::UpdateState() {
  // Compared with what was last reported, so each callback comes only on a real change,
  // ActiveChanged before EditingChanged.
  bool active = FDataSource && FDataSource->State() != dsInactive;
  if (active != FActive) {
    FActive = active;
    ActiveChanged();
  }
  bool editing = FDataSource && InEditModes(FDataSource->State()) && !FReadOnly;
  if (editing != FEditing) {
    FEditing = editing;
    EditingChanged();
  }
}

int TDataLink::ActiveRecord() const {
  if (!FActive || !DataSet()) return -1;
  // Slot 7 of the dataset's window is slot 2 for a link whose part starts at 5; SetActiveRecord
  // converts the other way.
  return DataSet()->ActiveRecord() - FFirstRecord;
}

void TDataLink::SetActiveRecord(int Value) {
  if (FActive && DataSet()) DataSet()->SetActiveRecord(Value + FFirstRecord);
}

void TDataLink::SetBufferCount(int Value) {
  FBufferCount = std::max(1, Value);
  if (DataSet()) DataSet()->UpdateBufferCount();
}

int TDataLink::RecordCount() const {
  if (!FActive || !DataSet()) return 0;
  // Fewer rows than slots leave the link's part unfilled: 7 rows in the window and a part of 5
  // slots starting at 5 give 2.
  return std::max(0, std::min(FBufferCount, DataSet()->WindowCount() - FFirstRecord));
}

void TDataLink::UpdateRange() {
  TDataSet* d = DataSet();
  if (!d) {
    FFirstRecord = 0;
    return;
  }
  // The cursor's slot stays inside [FFirstRecord, FFirstRecord + FBufferCount), and the link's
  // window inside the dataset's.
  int cursor = d->CurrentRecord();
  // With 10 slots in the dataset, 4 in the link and the cursor in slot 8, low is 5 and high is 6,
  // so a start of 0 moves to 5 and a start of 6 stays. std::clamp needs its bounds in order, hence
  // the last max.
  int low = std::max(0, cursor - FBufferCount + 1);
  int high = std::max(0, std::min(cursor, d->BufferCount() - FBufferCount));
  FFirstRecord = std::clamp(FFirstRecord, low, std::max(low, high));
}

bool TDataLink::Edit() {
  if (!FReadOnly && FDataSource) FDataSource->Edit();
  return FEditing;
}

void TDataLink::UpdateRecord() {
  // Values that UpdateData writes to fields come back as deFieldChange; while FUpdating is set
  // DataEvent ignores them, so a control does not reload what it is just handing over.
  FUpdating = true;
  struct Reset {
    bool& B;
    ~Reset() { B = false; }
  } reset{FUpdating};
  UpdateData();
}

void TDataLink::DataEvent(TDataEvent Event, intptr_t Info) {
  if (Event == deUpdateState) {
    UpdateState();
    return;
  }
  if (!FActive) return;
  switch (Event) {
  case deFieldChange:
  case deRecordChange:
    if (!FUpdating) RecordChanged(reinterpret_cast<TField*>(Info));
    break;
  case deDataSetChange:
    UpdateRange();
    DataSetChanged();
    break;
  case deDataSetScroll: {
    // The dataset's window moved by Info rows; this link's moves only as far as it must.
    int before = FFirstRecord;
    FFirstRecord -= int(Info);
    UpdateRange();
    // Take a link of 4 slots starting at 6, with the cursor in slot 9 of 10. The dataset's window
    // moves by 1, the start drops to 5 and UpdateRange raises it to 6 again, so the link reports 1
    // + 6 - 6 = 1 row scrolled.
    DataSetScrolled(int(Info) + FFirstRecord - before);
    break;
  }
  case deLayoutChange:
    UpdateRange();
    LayoutChanged();
    break;
  case deUpdateRecord: UpdateRecord(); break;
  case deCheckBrowseMode: CheckBrowseMode(); break;
  case deFocusControl: FocusControl(reinterpret_cast<TField**>(Info)); break;
  default: break;
  }
}
