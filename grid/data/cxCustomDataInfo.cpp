// The row structure of the data controller: sorting and grouping lists, the group tree, focus,
// the expansion snapshot, the selection, and the controller info that rebuilds them.
//
// Sections: sorting lists | group tree | focusing info | expanding infos | selection |
// sort keys | controller info: requests, update, load and filter, sort, group, expansion and
// selection restore, focus, rows, selection
//
// Call flow of an update: a request adds to Changes and calls CheckUpdate -> Update (lock count
// zero) -> SaveExpanding -> DoLoad + DoFilter (icLoad) -> DoSort (icSorting, icGrouping) ->
// DoGroup (icGrouping) -> RestoreExpanding -> RestoreFocus -> summaries -> ReportChanges -> the
// controller's Changed, which sends the notifications.

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <optional>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

#include "grid/data/cxCustomData.h"
#include "grid/data/cxDataConsts.h"
#include "platform/rtl/SysUtils.h"

IMPLEMENT_CLASS(TcxSortingFieldList, TObject)
IMPLEMENT_CLASS(TcxGroupingFieldList, TcxSortingFieldList)
IMPLEMENT_CLASS(TcxDataGroups, TObject)
IMPLEMENT_CLASS(TcxDataFocusingInfo, TObject)
IMPLEMENT_CLASS(TcxDataExpandingInfos, TObject)
IMPLEMENT_CLASS_FACTORY(TcxDataSelection, TObject)
IMPLEMENT_CLASS_FACTORY(TcxCustomDataControllerInfo, TObject)

// ---------------------------------------------------------------------------------------------
// Sorting lists

void TcxSortingFieldList::Changed() {
  if (FOnChanged) FOnChanged(this);
}

void TcxSortingFieldList::SetSortOrderOf(TcxCustomDataField* Field, TcxDataSortOrder SortOrder) {
  const int index = Find(Field);
  if (index >= 0) {
    if (SortOrder == soNone) Delete(index);
    else SetSortOrder(index, SortOrder);
  } else if (SortOrder != soNone) Add(Field, SortOrder);
}

void TcxSortingFieldList::Add(TcxCustomDataField* Field, TcxDataSortOrder SortOrder) {
  FItems.push_back({Field, SortOrder});
  Changed();
}

void TcxSortingFieldList::Insert(int Index, TcxCustomDataField* Field, TcxDataSortOrder SortOrder) {
  Index = std::clamp(Index, 0, Count());
  FItems.insert(FItems.begin() + Index, {Field, SortOrder});
  Changed();
}

void TcxSortingFieldList::Delete(int Index) {
  if (Index < 0 || Index >= Count()) return;
  FItems.erase(FItems.begin() + Index);
  Changed();
}

void TcxSortingFieldList::Remove(TcxCustomDataField* Field) { Delete(Find(Field)); }

void TcxSortingFieldList::Clear() {
  while (Count() > 0) Delete(0);
}

void TcxSortingFieldList::Move(int CurIndex, int NewIndex) {
  if (CurIndex == NewIndex || CurIndex < 0 || CurIndex >= Count() || NewIndex < 0 ||
      NewIndex >= Count())
    return;
  const TcxSortingFieldInfo item = FItems[size_t(CurIndex)];
  FItems.erase(FItems.begin() + CurIndex);
  FItems.insert(FItems.begin() + NewIndex, item);
  Changed();
}

void TcxSortingFieldList::SetSortOrder(int Index, TcxDataSortOrder SortOrder) {
  if (Index < 0 || Index >= Count() || FItems[size_t(Index)].SortOrder == SortOrder) return;
  FItems[size_t(Index)].SortOrder = SortOrder;
  Changed();
}

int TcxSortingFieldList::Find(TcxCustomDataField* Field) const {
  for (size_t i = 0; i < FItems.size(); ++i)
    if (FItems[i].Field == Field) return int(i);
  return -1;
}

TcxDataSortOrder TcxSortingFieldList::GetSortOrder(TcxCustomDataField* Field) const {
  const int index = Find(Field);
  return index < 0 ? soNone : FItems[size_t(index)].SortOrder;
}

void TcxSortingFieldList::ChangeSortIndex(TcxCustomDataField* Field, int Index) {
  const int current = Find(Field);
  if (Index < 0) {
    if (current >= 0) Delete(current);
  } else if (current < 0) Insert(std::min(Index, Count()), Field, soAscending);
  else Move(current, std::min(Index, Count() - 1));
}

void TcxSortingFieldList::AppendFields(const TcxSortingFieldList* List) {
  for (const TcxSortingFieldInfo& item : List->FItems)
    if (Find(item.Field) < 0) Add(item.Field, item.SortOrder);
}

void TcxSortingFieldList::TouchField(TcxCustomDataField* Field) {
  if (Find(Field) >= 0) Changed();
}

const TcxSortingFieldInfo& TcxSortingFieldList::Items(int Index) const {
  if (Index < 0 || Index >= Count())
    throw EListError(Format("List index out of bounds (%d)", {Index}));
  return FItems[size_t(Index)];
}

void TcxGroupingFieldList::SetSortOrderOf(TcxCustomDataField* Field, TcxDataSortOrder SortOrder) {
  TcxSortingFieldList::SetSortOrderOf(Field, SortOrder == soNone ? soAscending : SortOrder);
}

void TcxGroupingFieldList::SyncSorting(const TcxSortingFieldList* SortingList) {
  for (int i = 0; i < Count(); ++i) {
    const TcxDataSortOrder order = SortingList->GetSortOrder(Items(i).Field);
    SetSortOrder(i, order == soNone ? soAscending : order);
  }
}

// ---------------------------------------------------------------------------------------------
// Group tree

void TcxDataGroups::AddField(TcxCustomDataField* Field) { FFields.push_back(Field); }

TcxCustomDataField* TcxDataGroups::Fields(int Level) const {
  return Level >= 0 && Level < LevelCount() ? FFields[size_t(Level)] : nullptr;
}

TcxDataGroupInfo& TcxDataGroups::AddGroupInfo() {
  FDerivedValid = false;
  FItems.emplace_back();
  return FItems.back();
}

void TcxDataGroups::Clear() {
  FFields.clear();
  FItems.clear();
  FDerivedValid = false;
}

int TcxDataGroups::LevelAt(int Index) const {
  return Index >= 0 && Index < Count() ? FItems[size_t(Index)].Level : -1;
}

void TcxDataGroups::MakeDerived() const {
  if (FDerivedValid) return;
  FDeepest.clear();
  FParents.assign(FItems.size(), -1);
  std::vector<int> lastAtLevel(size_t(std::max(LevelCount(), 1)), -1);
  const int deepest = LevelCount() - 1;
  for (int i = 0; i < Count(); ++i) {
    const int level = FItems[size_t(i)].Level;
    if (level == deepest) FDeepest.push_back(i);
    if (level > 0 && level <= int(lastAtLevel.size()))
      FParents[size_t(i)] = lastAtLevel[size_t(level - 1)];
    if (level >= 0 && level < int(lastAtLevel.size())) lastAtLevel[size_t(level)] = i;
  }
  FDerivedValid = true;
}

const std::vector<int>& TcxDataGroups::Deepest() const {
  MakeDerived();
  return FDeepest;
}

int TcxDataGroups::DeepestGroupOf(int RecordListIndex) const {
  const std::vector<int>& deepest = Deepest();
  // The last deepest group starting at or before the position.
  auto it = std::upper_bound(
      deepest.begin(), deepest.end(), RecordListIndex,
      [this](int Position, int Index) { return Position < FItems[size_t(Index)].First; });
  if (it == deepest.begin()) return -1;
  const int index = *(it - 1);
  return RecordListIndex <= FItems[size_t(index)].Last ? index : -1;
}

int TcxDataGroups::ParentOf(int Index) const {
  if (Index < 0 || Index >= Count()) return -1;
  MakeDerived();
  return FParents[size_t(Index)];
}

int TcxDataGroups::FindByRowIndex(int RowIndex, const TcxDataGroupInfo** GroupInfo) const {
  if (GroupInfo) *GroupInfo = nullptr;
  if (FItems.empty()) return -1;
  // The first group record with a row at or after RowIndex.
  auto it = std::lower_bound(FItems.begin(), FItems.end(), RowIndex,
                             [](const TcxDataGroupInfo& G, int Row) { return G.RowIndex < Row; });
  if (it != FItems.end() && it->RowIndex == RowIndex) {
    // Records sharing the row are a collapsed group and its hidden descendants: the shallowest
    // collapsed one is shown; a row of one record shows that record.
    int shown = int(it - FItems.begin());
    size_t last = size_t(shown);
    while (last + 1 < FItems.size() && FItems[last + 1].RowIndex == RowIndex) ++last;
    int best = -1;
    for (size_t i = size_t(shown); i <= last; ++i)
      if (!FItems[i].Expanded && (best < 0 || FItems[i].Level < FItems[size_t(best)].Level))
        best = int(i);
    if (best >= 0) shown = best;
    if (GroupInfo) *GroupInfo = &FItems[size_t(shown)];
    return shown;
  }
  if (it != FItems.begin() && GroupInfo) *GroupInfo = &*(it - 1);
  return -1;
}

int TcxDataGroups::RowCount() const {
  if (FItems.empty()) return 0;
  const int index = FindByRowIndex(FItems.back().RowIndex);
  const TcxDataGroupInfo& g = FItems[size_t(index)];
  int count = g.RowIndex + 1;
  if (g.Expanded && g.Level == LevelCount() - 1) count += g.Last - g.First + 1;
  return count;
}

int TcxDataGroups::GetIndexByRowIndex(int RowIndex, int Level) const {
  const TcxDataGroupInfo* info = nullptr;
  int index = FindByRowIndex(RowIndex, &info);
  if (index < 0) {
    if (!info) return -1;
    index = int(info - FItems.data());
  }
  if (Level == -1) return index;
  if (FItems[size_t(index)].Level < Level) {
    for (int i = index + 1; i < Count(); ++i)
      if (FItems[size_t(i)].Level == Level) return i;
    return -1;
  }
  for (int i = index; i >= 0; --i)
    if (FItems[size_t(i)].Level == Level) return i;
  return -1;
}

void TcxDataGroups::GetRowInfo(int RowIndex, TcxDataRowInfo& RowInfo) const {
  RowInfo.Expanded = false;
  RowInfo.Level = 0;
  RowInfo.RecordListIndex = 0;
  const TcxDataGroupInfo* info = nullptr;
  const int index = FindByRowIndex(RowIndex, &info);
  if (index >= 0) {
    RowInfo.Expanded = info->Expanded;
    RowInfo.Level = info->Level;
    int i = index;
    while (FItems[size_t(i)].Level < LevelCount() - 1) i = FItems[size_t(i)].First;
    RowInfo.RecordListIndex = FItems[size_t(i)].First;
  } else if (info) {
    RowInfo.Level = LevelCount();
    RowInfo.RecordListIndex = RowIndex - info->RowIndex - 1 + info->First;
  }
}

int TcxDataGroups::ChildCount(int Index) const {
  if (Index == -1)
    return int(std::count_if(FItems.begin(), FItems.end(),
                             [](const TcxDataGroupInfo& G) { return G.Level == 0; }));
  if (Index < 0 || Index >= Count()) return 0;
  const TcxDataGroupInfo& g = FItems[size_t(Index)];
  if (g.Level == LevelCount() - 1) return g.Last - g.First + 1;
  int n = 0;
  for (int i = g.First; i <= g.Last && i < Count(); ++i)
    n += FItems[size_t(i)].Level == g.Level + 1;
  return n;
}

int TcxDataGroups::ChildIndex(int Index, int Child) const {
  if (Child < 0) return -1;
  int from = 0, to = Count() - 1, level = 0;
  if (Index != -1) {
    if (Index < 0 || Index >= Count()) return -1;
    const TcxDataGroupInfo& g = FItems[size_t(Index)];
    if (g.Level == LevelCount() - 1) return -1;
    from = g.First;
    to = std::min(g.Last, Count() - 1);
    level = g.Level + 1;
  }
  for (int i = from; i <= to; ++i)
    if (FItems[size_t(i)].Level == level && Child-- == 0) return i;
  return -1;
}

int TcxDataGroups::ChildRecordListIndex(int Index, int Child) const {
  if (Index < 0 || Index >= Count()) return -1;
  const TcxDataGroupInfo& g = FItems[size_t(Index)];
  if (g.Level != LevelCount() - 1 || Child < 0 || Child > g.Last - g.First) return -1;
  return g.First + Child;
}

int TcxDataGroups::GetIndexByRecordListIndex(int RecordListIndex, int Level) const {
  int index = DeepestGroupOf(RecordListIndex);
  while (index >= 0 && FItems[size_t(index)].Level > Level) index = ParentOf(index);
  return index >= 0 && FItems[size_t(index)].Level == Level ? index : -1;
}

bool TcxDataGroups::IsVisible(int Index) const {
  for (int p = ParentOf(Index); p >= 0; p = ParentOf(p))
    if (!FItems[size_t(p)].Expanded) return false;
  return Index >= 0 && Index < Count();
}

bool TcxDataGroups::MakeVisible(int Index, bool ExpandSelf) {
  if (Index < 0 || Index >= Count()) return false;
  bool changed = false;
  if (ExpandSelf && !FItems[size_t(Index)].Expanded) {
    FItems[size_t(Index)].Expanded = true;
    changed = true;
  }
  for (int p = ParentOf(Index); p >= 0; p = ParentOf(p))
    if (!FItems[size_t(p)].Expanded) {
      FItems[size_t(p)].Expanded = true;
      changed = true;
    }
  if (changed) UpdateRowIndexes();
  return changed;
}

void TcxDataGroups::ChangeExpanding(int RowIndex, bool Expanded, bool Recursive) {
  const int index = FindByRowIndex(RowIndex);
  if (index < 0) return;
  FItems[size_t(index)].Expanded = Expanded;
  if (Recursive) {
    const int level = FItems[size_t(index)].Level;
    for (size_t i = size_t(index) + 1; i < FItems.size() && FItems[i].Level > level; ++i)
      FItems[i].Expanded = Expanded;
  }
  UpdateRowIndexes();
}

void TcxDataGroups::FullExpand(bool Expanded) {
  for (TcxDataGroupInfo& g : FItems) g.Expanded = Expanded;
  UpdateRowIndexes();
}

void TcxDataGroups::UpdateRowIndexes() {
  // One pass in list order with the open ancestors on a stack: an expanded visible group takes
  // its row and the rows of its data (deepest level) before its children; a collapsed visible
  // group takes its row once its hidden descendants, which share it, are numbered.
  struct TOpen {
    int Level;
    bool ShowsChildren; // visible and expanded
    bool AdvanceOnClose;
  };
  std::vector<TOpen> open;
  const int deepest = LevelCount() - 1;
  int row = 0;
  auto close = [&](int Level) {
    while (!open.empty() && open.back().Level >= Level) {
      row += open.back().AdvanceOnClose ? 1 : 0;
      open.pop_back();
    }
  };
  for (TcxDataGroupInfo& g : FItems) {
    close(g.Level);
    const bool visible = open.empty() || open.back().ShowsChildren;
    g.RowIndex = row;
    if (visible && g.Expanded) row += 1 + (g.Level == deepest ? g.Last - g.First + 1 : 0);
    open.push_back({g.Level, visible && g.Expanded, visible && !g.Expanded});
  }
  close(0);
}

// ---------------------------------------------------------------------------------------------
// Focusing info

TcxDataFocusingInfo::TcxDataFocusingInfo(TcxCustomDataControllerInfo* AInfo) : FInfo(AInfo) {}

void TcxDataFocusingInfo::Assign(const TcxDataFocusingInfo* Source) {
  Level = Source->Level;
  PrevRecordIndex = Source->PrevRecordIndex;
  RecordIndex = Source->RecordIndex;
  RowIndex = Source->RowIndex;
  NewItemRowFocusingChanged = false;
}

bool TcxDataFocusingInfo::IsEqual(const TcxDataFocusingInfo* Other) const {
  if (RecordIndex != Other->RecordIndex || Level != Other->Level) return false;
  return !FInfo->Changes.Contains(icSorting) || RowIndex == Other->RowIndex;
}

void TcxDataFocusingInfo::ResetByRecord() {
  Level = -1;
  RecordIndex = FInfo->DataController()->GetFocusingRecordIndex();
}

void TcxDataFocusingInfo::UpdateFromRow() {
  if (RowIndex < 0) {
    Level = -1;
    RecordIndex = -1;
  } else {
    TcxDataRowInfo info;
    FInfo->GetRowInfo(RowIndex, info);
    Level = info.Level;
    RecordIndex = FInfo->DataController()->GetFocusingRecordIndex();
  }
  PrevRecordIndex = RecordIndex;
}

// ---------------------------------------------------------------------------------------------
// Expanding infos

void TcxDataExpandingInfos::AddField(TcxCustomDataField* Field) {
  if (IndexOfField(Field) >= 0) cxDataControllerError(cxSDataItemExistError);
  FFields.push_back(Field);
  FItems.clear();
}

void TcxDataExpandingInfos::AddItem(int Level, const Variant& Value, Byte State) {
  FItems.push_back({Level, Value, State});
}

void TcxDataExpandingInfos::TouchField(TcxCustomDataField* Field) {
  if (IndexOfField(Field) >= 0) Clear();
}

void TcxDataExpandingInfos::Clear() {
  FFields.clear();
  FItems.clear();
  SaveStates = TcxDataExpandingInfoStates();
}

void TcxDataExpandingInfos::ClearFields() { FFields.clear(); }
void TcxDataExpandingInfos::ClearItems() { FItems.clear(); }

int TcxDataExpandingInfos::IndexOfField(TcxCustomDataField* Field) const {
  for (size_t i = 0; i < FFields.size(); ++i)
    if (FFields[i] == Field) return int(i);
  return -1;
}

// ---------------------------------------------------------------------------------------------
// Selection

TcxDataSelection::TcxDataSelection(TcxCustomDataController* ADataController)
    : FDataController(ADataController) {}

void TcxDataSelection::ClearAnchor() { AnchorRowIndex = -1; }

void TcxDataSelection::InternalAdd(int Index, int RowIndex, int Level, int RecordIndex) {
  if (Index < 0 || Index > Count()) Index = Count();
  FItems.insert(FItems.begin() + Index, {Level, RecordIndex, RowIndex});
}

void TcxDataSelection::InternalClear() { FItems.clear(); }

void TcxDataSelection::InternalDelete(int Index) {
  if (Index < 0 || Index >= Count()) return;
  if (FItems[size_t(Index)].RowIndex == AnchorRowIndex) ClearAnchor();
  FItems.erase(FItems.begin() + Index);
}

void TcxDataSelection::SetEntryCount(int Count) {
  while (this->Count() > Count) InternalDelete(this->Count() - 1);
  for (int i = this->Count(); i < Count; ++i) InternalAdd(-1, i, 0, i);
}

void TcxDataSelection::Add(int Index, int RowIndex, int Level, int RecordIndex) {
  InternalAdd(Index, RowIndex, Level, RecordIndex);
  Changed();
}

bool TcxDataSelection::FindByRowIndex(int RowIndex, int& Index) const {
  // Entries are ascending by row, hidden ones (-1) first; a search for a row never finds them.
  auto it =
      std::lower_bound(FItems.begin(), FItems.end(), std::max(RowIndex, 0),
                       [](const TcxDataSelectionInfo& E, int Row) { return E.RowIndex < Row; });
  Index = int(it - FItems.begin());
  return RowIndex >= 0 && it != FItems.end() && it->RowIndex == RowIndex;
}

void TcxDataSelection::Clear() {
  InternalClear();
  Changed();
}

void TcxDataSelection::ClearWithAnchor() {
  ClearAnchor();
  InternalClear();
  Changed();
}

void TcxDataSelection::Delete(int Index) {
  InternalDelete(Index);
  Changed();
}

bool TcxDataSelection::IsRowSelected(int RowIndex) const {
  int index;
  return FindByRowIndex(RowIndex, index);
}

int TcxDataSelection::FindGroupEntry(int GroupIndex) const {
  for (size_t i = 0; i < FItems.size(); ++i)
    if (FItems[i].Level == -1 && FItems[i].RecordIndex == GroupIndex) return int(i);
  return -1;
}

int TcxDataSelection::FindRecordEntry(int RecordIndex) const {
  for (size_t i = 0; i < FItems.size(); ++i)
    if (FItems[i].Level != -1 && FItems[i].RecordIndex == RecordIndex) return int(i);
  return -1;
}

void TcxDataSelection::SortByRowIndex() {
  std::stable_sort(FItems.begin(), FItems.end(),
                   [](const TcxDataSelectionInfo& A, const TcxDataSelectionInfo& B) {
                     return A.RowIndex < B.RowIndex;
                   });
}

void TcxDataSelection::Changed() {
  if (FOnChanged) FOnChanged(this);
}

// ---------------------------------------------------------------------------------------------
// Sort keys: the raw comparison of stored values (TcxDataStorage::CompareRecords) as fixed-size
// keys, so that a sort moves compact rows through memory instead of reading records at random.
// Used when every sort field compares raw, in storage, by a type whose order the keys reproduce
// exactly; otherwise the controller's comparison serves.
//
// A row holds an 8-byte key for each field, the record index and a class byte for each field
// (16 bytes for one field). Numbers keep their whole order in the key. A text keeps its first
// 7 bytes and its length capped at 8, which orders every pair of texts except two of 8 bytes or
// more with the same first 7: only those read the texts. The keys live in the controller info
// between updates and are never cleared: each sort writes every byte it reads.
//
// Keys of number and date kinds only (a group key of an integer or a date, say) are sorted by
// counting instead: the records are bucketed by their value, one stable pass a key from the last
// (the first pass in record order, so the tie rule holds), and only the distinct values are
// sorted, which is linear in the records.

namespace {
enum TKeyClass : Byte { kcNoBuffer, kcNull, kcNoCell, kcValue }; // in the raw order

enum class TKeyKind { None, Int16, UInt16, Int32, Int64, Byte, Double, Text };

TKeyKind KeyKindOf(TcxValueTypeClass Type) {
  static const struct {
    TcxValueTypeClass Type;
    TKeyKind Kind;
  } table[] = {
      {cxValueTypeClass<TcxSmallintValueType>(), TKeyKind::Int16},
      {cxValueTypeClass<TcxWordValueType>(), TKeyKind::UInt16},
      {cxValueTypeClass<TcxIntegerValueType>(), TKeyKind::Int32},
      {cxValueTypeClass<TcxObjectValueType>(), TKeyKind::Int32},
      {cxValueTypeClass<TcxLargeIntValueType>(), TKeyKind::Int64},
      {cxValueTypeClass<TcxCurrencyValueType>(), TKeyKind::Int64},
      {cxValueTypeClass<TcxBooleanValueType>(), TKeyKind::Byte},
      {cxValueTypeClass<TcxFloatValueType>(), TKeyKind::Double},
      {cxValueTypeClass<TcxDateTimeValueType>(), TKeyKind::Double},
      {cxValueTypeClass<TcxStringValueType>(), TKeyKind::Text},
  };
  for (const auto& entry : table)
    if (entry.Type == Type) return entry.Kind;
  return TKeyKind::None;
}

template <class T> T LoadAt(const Byte* P) {
  T v;
  std::memcpy(&v, P, sizeof v);
  return v;
}

uint64_t SignedKey(int64_t V) { return uint64_t(V) ^ (uint64_t(1) << 63); }

// False for a NaN, which the raw order does not rank.
bool DoubleKey(double V, uint64_t& Key) {
  if (std::isnan(V)) return false;
  if (V == 0) V = 0; // -0 and 0 are equal
  uint64_t bits;
  std::memcpy(&bits, &V, sizeof bits);
  Key = (bits >> 63) ? ~bits : bits | (uint64_t(1) << 63);
  return true;
}

// The key of a text: its first 7 bytes big-endian, then its length capped at 8.
uint64_t TextKey(const AnsiString& Text) {
  uint64_t key = 0;
  for (size_t k = 0; k < 7; ++k) key = key << 8 | (k < Text.size() ? Byte(Text[k]) : 0);
  return key << 8 | std::min<size_t>(Text.size(), 8);
}

// The key of one stored value; false when its order cannot be kept in a key. AText, when given,
// receives a text value's text (nil for other values).
bool MakeKey(const Byte* Buffer, const TcxValueDef* Def, TKeyKind Kind, uint64_t& Key, Byte& Class,
             const AnsiString** AText = nullptr) {
  Key = 0;
  if (!Buffer) {
    Class = kcNoBuffer;
    return true;
  }
  const Byte* slot = Buffer + Def->Position();
  if (slot[0] == 0) {
    Class = kcNull;
    return true;
  }
  const Byte* field = slot + 1;
  Class = kcValue;
  switch (Kind) {
  case TKeyKind::Int16: Key = SignedKey(LoadAt<int16_t>(field)); break;
  case TKeyKind::UInt16: Key = LoadAt<uint16_t>(field); break;
  case TKeyKind::Int32: Key = SignedKey(LoadAt<int32_t>(field)); break;
  case TKeyKind::Int64: Key = SignedKey(LoadAt<int64_t>(field)); break;
  case TKeyKind::Byte: Key = field[0]; break;
  case TKeyKind::Double: return DoubleKey(LoadAt<double>(field), Key);
  case TKeyKind::Text: {
    const auto* text = static_cast<const AnsiString*>(Def->TypeClass()->FieldToRef(field));
    if (text) Key = TextKey(*text);
    else Class = kcNoCell;
    if (AText) *AText = text;
    break;
  }
  case TKeyKind::None: return false;
  }
  return true;
}

// Distinct 64-bit keys to the ordinals of their first appearance (open addressing), the table
// growing with the keys met, so that few distinct keys stay in the cache.
class TKeyOrdinals {
public:
  explicit TKeyOrdinals(size_t Limit) : FLimit(Limit) { Rehash(256); }
  // The ordinal of Key; false once more than the limit of distinct keys were met.
  bool Find(uint64_t Key, uint32_t& Ordinal) {
    for (size_t i = SlotOf(Key);; i = (i + 1) & FMask) {
      TSlot& slot = FSlots[i];
      if (slot.Ordinal == Empty) {
        if (FKeys.size() >= FLimit) return false;
        Ordinal = uint32_t(FKeys.size());
        slot = {Key, Ordinal};
        FKeys.push_back(Key);
        if (FKeys.size() * 2 > FSlots.size()) Rehash(FSlots.size() * 2);
        return true;
      }
      if (slot.Key == Key) {
        Ordinal = slot.Ordinal;
        return true;
      }
    }
  }
  const std::vector<uint64_t>& Keys() const { return FKeys; }

private:
  static constexpr uint32_t Empty = 0xFFFFFFFFu;
  struct TSlot {
    uint64_t Key;
    uint32_t Ordinal;
  };
  size_t SlotOf(uint64_t Key) const { return size_t((Key * 0x9E3779B97F4A7C15ull) >> 32) & FMask; }
  void Rehash(size_t Capacity) {
    FSlots.assign(Capacity, TSlot{0, Empty});
    FMask = Capacity - 1;
    for (uint32_t k = 0; k < FKeys.size(); ++k) {
      size_t i = SlotOf(FKeys[k]);
      while (FSlots[i].Ordinal != Empty) i = (i + 1) & FMask;
      FSlots[i] = {FKeys[k], k};
    }
  }
  std::vector<TSlot> FSlots;
  std::vector<uint64_t> FKeys;
  size_t FMask = 0, FLimit;
};

// The sort keys of one sort.
class TSortKeys {
public:
  // Sorts Records by the keys of Defs, each descending where Descending says; false (Records
  // untouched) when a field's order cannot be kept in keys.
  bool Sort(TcxDataStorage* Storage, const std::vector<const TcxValueDef*>& Defs,
            const std::vector<bool>& Descending, std::vector<int>& Records) {
    FValid = false;
    FFieldCount = int(Defs.size());
    if (FFieldCount < 1 || FFieldCount > MaxFields) return false;
    FStorage = Storage;
    FDefs = Defs;
    FKinds.clear();
    for (const TcxValueDef* def : Defs) {
      if (!def || !def->IsLaidOutKept()) return false;
      FKinds.push_back(KeyKindOf(def->TypeClass()));
      if (FKinds.back() == TKeyKind::None) return false;
    }
    if (std::find(FKinds.begin(), FKinds.end(), TKeyKind::Text) == FKinds.end() &&
        CountingSort(Descending, Records))
      return FValid = true;
    switch (FFieldCount) {
    case 1: FValid = SortRows<1>(Descending, Records); break;
    case 2: FValid = SortRows<2>(Descending, Records); break;
    case 3: FValid = SortRows<3>(Descending, Records); break;
    case 4: FValid = SortRows<4>(Descending, Records); break;
    }
    return FValid;
  }

  bool Valid() const { return FValid; }
  void Invalidate() { FValid = false; }

  // Whether field Field's keys differ at two positions of the sorted records.
  bool Differs(size_t PositionA, size_t PositionB, int Field) const {
    if (FCounted) {
      const std::vector<uint32_t>& ranks = FRankOf[size_t(Field)];
      if (Field == 0) return ranks[PositionA] != ranks[PositionB]; // by position
      return ranks[size_t(FOrder[PositionA])] != ranks[size_t(FOrder[PositionB])];
    }
    switch (FFieldCount) {
    case 1: return RowsDiffer<1>(PositionA, PositionB, Field);
    case 2: return RowsDiffer<2>(PositionA, PositionB, Field);
    case 3: return RowsDiffer<3>(PositionA, PositionB, Field);
    default: return RowsDiffer<4>(PositionA, PositionB, Field);
    }
  }

  static constexpr int MaxFields = 4;

private:
  template <int F> struct TRow {
    uint64_t Keys[F];
    uint32_t Record;
    Byte Classes[F];
  };
  static_assert(sizeof(TRow<1>) == 16 && sizeof(TRow<2>) == 24);

  // The rows' buffer for Count rows of Size bytes: grown when too small and given back when
  // far too large, never cleared.
  Byte* RowBuffer(size_t Count, size_t Size) {
    const size_t bytes = Count * Size;
    if (bytes > FCapacity || bytes < FCapacity / 4) {
      FRows.reset();
      FRows.reset(new Byte[bytes ? bytes : 1]);
      FCapacity = bytes;
    }
    return FRows.get();
  }

  template <int F> TRow<F>* Rows() const { return reinterpret_cast<TRow<F>*>(FRows.get()); }

  // The text of field Field in Record, from the storage.
  const AnsiString* TextOf(uint32_t Record, int Field) const {
    const TcxValueDef* def = FDefs[size_t(Field)];
    const Byte* field = FStorage->RecordBufferOf(int(Record)) + def->Position() + 1;
    return static_cast<const AnsiString*>(def->TypeClass()->FieldToRef(field));
  }

  // The raw order of two texts whose keys are equal and at least 8 bytes long.
  int CompareTexts(uint32_t RecordA, uint32_t RecordB, int Field) const {
    const std::vector<const AnsiString*>& texts = FTexts[size_t(Field)];
    const AnsiString* a = RecordA < texts.size() ? texts[RecordA] : nullptr;
    const AnsiString* b = RecordB < texts.size() ? texts[RecordB] : nullptr;
    if (!a) a = TextOf(RecordA, Field);
    if (!b) b = TextOf(RecordB, Field);
    const int c = a->compare(*b);
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
  }

  // Texts that repeat (a firm's name on each of its rows) would make most comparisons of equal
  // keys walk to both texts: when at most one text in four is distinct, each row's key becomes
  // its text's rank among the distinct texts (equal texts equal ranks, the raw order kept), so
  // the sort compares keys only. Otherwise each text whose key holds only its start is looked up
  // once per record (FTexts) rather than at every comparison.
  template <int F> void PrepareTexts(TRow<F>* ARows, size_t ACount) {
    FTexts.assign(size_t(F), {});
    FRankedKeys.assign(size_t(F), false);
    size_t records = 0;
    for (size_t i = 0; i < ACount; ++i) records = std::max(records, size_t(ARows[i].Record) + 1);
    for (int f = 0; f < F; ++f) {
      if (FKinds[size_t(f)] != TKeyKind::Text) continue;
      if (RankTexts<F>(ARows, ACount, f)) {
        FRankedKeys[size_t(f)] = true;
        continue;
      }
      std::vector<const AnsiString*>& texts = FTexts[size_t(f)];
      for (size_t i = 0; i < ACount; ++i) {
        const TRow<F>& row = ARows[i];
        if (row.Classes[f] != kcValue || (row.Keys[f] & 0xFF) != 8) continue;
        if (texts.empty()) texts.assign(records, nullptr);
        texts[row.Record] = FRowTexts[size_t(f)][i];
      }
    }
  }

  // Whether a sample of the rows' texts repeats often enough for ranking to pay: at most one
  // text in four distinct over all the rows, estimated from the pairs of equal texts among
  // SampleSize rows spread over them (about n^2 / 2D such pairs for D distinct texts). Texts that
  // hardly repeat (names, keys) would otherwise fill a hash map of a quarter of the rows before
  // the ranking gives up. Only the speed depends on the answer: both ways sort alike.
  template <int F> bool TextsRepeat(const TRow<F>* ARows, size_t ACount, int Field) const {
    constexpr size_t SampleSize = 4096;
    if (ACount <= SampleSize * 4) return true; // small: ranking costs little, and it knows
    std::unordered_map<std::string_view, uint32_t> seen;
    seen.reserve(SampleSize);
    size_t sampled = 0, pairs = 0;
    uint64_t state = 0x9E3779B97F4A7C15ull;
    for (size_t k = 0; k < SampleSize; ++k) {
      // Rows at random (a fixed sequence): evenly spaced ones would follow a period of the data.
      state ^= state << 13;
      state ^= state >> 7;
      state ^= state << 17;
      const size_t i = size_t(state % ACount);
      if (ARows[i].Classes[Field] != kcValue) continue;
      ++sampled;
      pairs += seen[std::string_view(*FRowTexts[size_t(Field)][i])]++;
    }
    // Distinct texts at most a quarter of the rows: 2D <= rows / 2, so pairs * rows / 2 should
    // reach n^2 (a row drawn twice counts as a pair too, as it would among equal texts).
    return pairs > 0 && double(pairs) * double(ACount) / 2 >= double(sampled) * double(sampled);
  }

  template <int F> bool RankTexts(TRow<F>* ARows, size_t ACount, int Field) {
    if (!TextsRepeat<F>(ARows, ACount, Field)) return false;
    const size_t limit = ACount / 4;
    std::unordered_map<std::string_view, uint32_t> ids;
    std::vector<const AnsiString*> distinct;
    std::vector<uint32_t> idOf(ACount, 0);
    for (size_t i = 0; i < ACount; ++i) {
      if (ARows[i].Classes[Field] != kcValue) continue;
      const AnsiString* text = FRowTexts[size_t(Field)][i];
      const auto [it, added] = ids.try_emplace(std::string_view(*text), uint32_t(distinct.size()));
      if (added) {
        if (distinct.size() >= limit) return false;
        distinct.push_back(text);
      }
      idOf[i] = it->second;
    }
    std::vector<uint32_t> order(distinct.size());
    for (uint32_t i = 0; i < order.size(); ++i) order[i] = i;
    std::sort(order.begin(), order.end(),
              [&](uint32_t a, uint32_t b) { return distinct[a]->compare(*distinct[b]) < 0; });
    std::vector<uint32_t> rankOf(distinct.size());
    for (uint32_t i = 0; i < order.size(); ++i) rankOf[order[i]] = i;
    for (size_t i = 0; i < ACount; ++i)
      if (ARows[i].Classes[Field] == kcValue) ARows[i].Keys[Field] = rankOf[idOf[i]];
    return true;
  }

  template <int F> int CompareField(const TRow<F>& A, const TRow<F>& B, int Field) const {
    const int f = Field;
    if (A.Classes[f] != B.Classes[f]) return A.Classes[f] < B.Classes[f] ? -1 : 1;
    if (A.Keys[f] != B.Keys[f]) return A.Keys[f] < B.Keys[f] ? -1 : 1;
    if (A.Classes[f] == kcValue && FKinds[size_t(f)] == TKeyKind::Text && !FRankedKeys[size_t(f)] &&
        (A.Keys[f] & 0xFF) == 8)
      return CompareTexts(A.Record, B.Record, f);
    return 0;
  }

  template <int F> bool RowsDiffer(size_t PositionA, size_t PositionB, int Field) const {
    return CompareField<F>(Rows<F>()[PositionA], Rows<F>()[PositionB], Field) != 0;
  }

  // The rows counted into buckets by their first field's class and its key (no buffer, Null, no
  // cell, then the value buckets; all reversed when Descending): a bucket a key, or with
  // KeyBits, at most 2^KeyBits value buckets by the keys' top bits; the rows stay in
  // their order within each bucket: Sorted holds them, the result is each bucket's start (and
  // the end of the last).
  template <int F>
  static std::vector<uint32_t> CountIntoBuckets(const TRow<F>* ARows, size_t ACount,
                                                bool Descending, int KeyBits,
                                                std::vector<TRow<F>>& Sorted) {
    uint64_t high = 0; // the highest value key
    for (size_t i = 0; i < ACount; ++i)
      if (ARows[i].Classes[0] == kcValue) high = std::max(high, ARows[i].Keys[0]);
    const int shift = KeyBits ? std::max(0, int(std::bit_width(high)) - KeyBits) : 0;
    const size_t buckets = kcValue + size_t(high >> shift) + 1;
    auto bucketOf = [&](const TRow<F>& Row) {
      const size_t b =
          Row.Classes[0] == kcValue ? kcValue + size_t(Row.Keys[0] >> shift) : Row.Classes[0];
      return Descending ? buckets - 1 - b : b;
    };
    std::vector<uint32_t> start(buckets + 1, 0);
    for (size_t i = 0; i < ACount; ++i) ++start[bucketOf(ARows[i]) + 1];
    for (size_t b = 1; b <= buckets; ++b) start[b] += start[b - 1];
    Sorted.resize(ACount);
    std::vector<uint32_t> next(start.begin(), start.end() - 1);
    for (size_t i = 0; i < ACount; ++i) Sorted[next[bucketOf(ARows[i])]++] = ARows[i];
    return start;
  }

  // The order std::sort gives rows whose first key holds ranks (RankTexts) and whose records
  // ascend: by class, then rank (both reversed when descending), then record, each row counted
  // into its bucket in turn (one bucket per rank).
  template <int F> void CountRankedRows(TRow<F>* ARows, size_t ACount, bool Descending) {
    std::vector<TRow<F>> sorted;
    CountIntoBuckets<F>(ARows, ACount, Descending, 0, sorted);
    std::copy(sorted.begin(), sorted.end(), ARows);
  }

  // Sorts the rows by Less, whose first criterion is the first field's class, then its key
  // (both reversed when Descending): the rows are first counted into buckets by the class and
  // the key's top bits, which follow that order, and each bucket is then sorted on its own,
  // within the cache, where one sort of all the rows would walk the whole buffer at each level.
  template <int F, class TLess>
  void SortInBuckets(TRow<F>* ARows, size_t ACount, bool Descending, TLess Less) {
    constexpr int BucketBits = 12;
    std::vector<TRow<F>> sorted;
    const std::vector<uint32_t> start =
        CountIntoBuckets<F>(ARows, ACount, Descending, BucketBits, sorted);
    for (size_t b = 0; b + 1 < start.size(); ++b)
      if (start[b + 1] - start[b] > 1)
        std::sort(sorted.begin() + std::ptrdiff_t(start[b]),
                  sorted.begin() + std::ptrdiff_t(start[b + 1]), Less);
    std::copy(sorted.begin(), sorted.end(), ARows);
  }

  // Records in ascending order: in linear time for distinct records of a dense range.
  static std::vector<int> Ascending(const std::vector<int>& Records) {
    std::vector<int> sorted;
    const auto [low, high] = std::minmax_element(Records.begin(), Records.end());
    if (*low >= 0 && size_t(*high) <= Records.size() * 4) {
      std::vector<bool> present(size_t(*high) + 1, false);
      for (const int r : Records) present[size_t(r)] = true;
      sorted.reserve(Records.size());
      for (size_t r = 0; r < present.size(); ++r)
        if (present[r]) sorted.push_back(int(r));
      if (sorted.size() == Records.size()) return sorted;
    }
    sorted = Records; // (records met twice: each is kept)
    std::sort(sorted.begin(), sorted.end());
    return sorted;
  }

  template <int F> bool SortRows(const std::vector<bool>& Descending, std::vector<int>& Records) {
    FCounted = false;
    // The rows are made in record order, so that the records' buffers and texts are read in the
    // order they lie in, not in the order a sort before left.
    std::vector<int> ascending;
    if (!std::is_sorted(Records.begin(), Records.end())) ascending = Ascending(Records);
    const std::vector<int>& source = ascending.empty() ? Records : ascending;
    TRow<F>* rows = reinterpret_cast<TRow<F>*>(RowBuffer(Records.size(), sizeof(TRow<F>)));
    // The texts met while the keys are made, by row, for PrepareTexts.
    FRowTexts.assign(size_t(F), {});
    for (int f = 0; f < F; ++f)
      if (FKinds[size_t(f)] == TKeyKind::Text) FRowTexts[size_t(f)].assign(Records.size(), nullptr);
    for (size_t i = 0; i < Records.size(); ++i) {
      TRow<F>& row = rows[i];
      const Byte* buffer = FStorage->RecordBufferOf(source[i]);
      for (int f = 0; f < F; ++f)
        if (!MakeKey(buffer, FDefs[size_t(f)], FKinds[size_t(f)], row.Keys[f], row.Classes[f],
                     FRowTexts[size_t(f)].empty() ? nullptr : &FRowTexts[size_t(f)][i]))
          return false;
      row.Record = uint32_t(source[i]);
    }
    PrepareTexts<F>(rows, Records.size());
    FRowTexts.clear();
    bool desc[F];
    for (int f = 0; f < F; ++f) desc[f] = Descending[size_t(f)];
    // One key of ranks: counted into place, in linear time.
    if (F == 1 && FRankedKeys[0]) {
      CountRankedRows<F>(rows, Records.size(), desc[0]);
      for (size_t i = 0; i < Records.size(); ++i) Records[i] = int(rows[i].Record);
      return true;
    }
    // Ties end by record index ascending, so the order is total and std::sort gives the one
    // order the rules allow.
    SortInBuckets<F>(rows, Records.size(), desc[0],
                     [this, &desc](const TRow<F>& A, const TRow<F>& B) {
                       for (int f = 0; f < F; ++f) {
                         if (A.Classes[f] == B.Classes[f] && A.Keys[f] != B.Keys[f])
                           return (A.Keys[f] < B.Keys[f]) != desc[f];
                         if (const int c = CompareField<F>(A, B, f)) return desc[f] ? c > 0 : c < 0;
                       }
                       return A.Record < B.Record;
                     });
    for (size_t i = 0; i < Records.size(); ++i) Records[i] = int(rows[i].Record);
    return true;
  }

  // The counting sort of number keys (no texts): one stable counting pass a key, the last key
  // first, each over the order the pass before left (the first over the records in record order,
  // so that ties are by record index). False (Records untouched) when a value has no key or a
  // key has too many distinct values for counting to pay.
  bool CountingSort(const std::vector<bool>& Descending, std::vector<int>& Records) {
    FOrder = Records; // a copy, so that a failure leaves Records as they were
    if (!std::is_sorted(FOrder.begin(), FOrder.end())) std::sort(FOrder.begin(), FOrder.end());
    const size_t records = FOrder.empty() ? 0 : size_t(FOrder.back()) + 1;
    FRankOf.resize(size_t(FFieldCount));
    for (int f = FFieldCount - 1; f >= 0; --f) {
      if (!CountingPass(f, Descending[size_t(f)], records)) return false;
      FOrder.swap(FNext);
    }
    if (FFieldCount > 1) Records = FOrder; // FOrder stays for Differs
    else Records.swap(FOrder);
    FCounted = true;
    return true;
  }

  // One stable pass: FNext is FOrder ordered by field Field, FRankOf[Field] the rank of each
  // value: by record (RecordLimit: above every record index), or for the first field, whose
  // pass is the last, by position in FNext (the grouping step reads it in order).
  bool CountingPass(int Field, bool Descending, size_t RecordLimit) {
    const size_t count = FOrder.size();
    const TcxValueDef* def = FDefs[size_t(Field)];
    const TKeyKind kind = FKinds[size_t(Field)];
    // Buckets 0 and 1: no buffer and null; values from 2, by first appearance.
    TKeyOrdinals ordinals(std::max<size_t>(1024, count / 4));
    FBuckets.resize(count);
    std::vector<uint32_t> sizes(2, 0);
    for (size_t i = 0; i < count; ++i) {
      uint64_t key;
      Byte keyClass;
      if (!MakeKey(FStorage->RecordBufferOf(FOrder[i]), def, kind, key, keyClass)) return false;
      uint32_t bucket = keyClass;
      if (keyClass == kcValue) {
        if (!ordinals.Find(key, bucket)) return false;
        bucket += 2;
        if (bucket == sizes.size()) sizes.push_back(0);
      }
      ++sizes[bucket];
      FBuckets[i] = bucket;
    }
    // The buckets in the sort's order: no buffer, null, then the values ascending (all of it
    // reversed when descending).
    const std::vector<uint64_t>& keys = ordinals.Keys();
    std::vector<uint32_t> order(keys.size());
    for (uint32_t k = 0; k < order.size(); ++k) order[k] = k;
    std::sort(order.begin(), order.end(),
              [&keys](uint32_t A, uint32_t B) { return keys[A] < keys[B]; });
    std::vector<uint32_t> sequence{0, 1};
    for (uint32_t k : order) sequence.push_back(k + 2);
    if (Descending) std::reverse(sequence.begin(), sequence.end());
    std::vector<uint32_t> start(sizes.size()), rank(sizes.size());
    uint32_t next = 0;
    for (uint32_t r = 0; r < sequence.size(); ++r) {
      start[sequence[r]] = next;
      rank[sequence[r]] = r;
      next += sizes[sequence[r]];
    }
    FNext.resize(count);
    std::vector<uint32_t>& ranks = FRankOf[size_t(Field)];
    ranks.resize(Field == 0 ? count : RecordLimit);
    if (Field == 0) {
      // By position the ranks run in steps, one a bucket: written in order after the records
      // are placed, rather than scattered beside them (half the places a record is written to,
      // which counts once the rows outgrow the cache).
      size_t at = 0;
      for (const uint32_t bucket : sequence) {
        std::fill_n(ranks.begin() + std::ptrdiff_t(at), sizes[bucket], rank[bucket]);
        at += sizes[bucket];
      }
      for (size_t i = 0; i < count; ++i) FNext[start[FBuckets[i]]++] = FOrder[i];
      return true;
    }
    for (size_t i = 0; i < count; ++i) {
      const uint32_t bucket = FBuckets[i], at = start[bucket]++;
      FNext[at] = FOrder[i];
      ranks[size_t(FOrder[i])] = rank[bucket];
    }
    return true;
  }

  bool FValid = false;
  bool FCounted = false; // FRankOf holds the keys, else the rows do
  int FFieldCount = 0;
  TcxDataStorage* FStorage = nullptr;
  std::vector<const TcxValueDef*> FDefs;
  std::vector<TKeyKind> FKinds;
  std::unique_ptr<Byte[]> FRows;
  size_t FCapacity = 0; // of FRows, in bytes
  // Counting: the bucket of each position of FOrder; the order before and after a pass (FOrder
  // at last the records sorted, kept when there are several fields); per field, the ranks of
  // the values (see CountingPass).
  std::vector<uint32_t> FBuckets;
  std::vector<int> FOrder, FNext;
  std::vector<std::vector<uint32_t>> FRankOf;
  // Per field, the text of each record sorted whose key holds only the text's start; nil for
  // the others (looked up when asked); empty for a field whose keys are ranks.
  std::vector<std::vector<const AnsiString*>> FTexts;
  // Per text field, the text of each row while the keys are made (in the rows' first order).
  std::vector<std::vector<const AnsiString*>> FRowTexts;
  // Per field, whether the rows' keys are the ranks of their texts (see PrepareTexts).
  std::vector<bool> FRankedKeys;
};
} // namespace

struct TcxCustomDataControllerInfo::TSortKeysHolder {
  TSortKeys Keys;
};

// ---------------------------------------------------------------------------------------------
// Controller info: construction and requests

TcxCustomDataControllerInfo::TcxCustomDataControllerInfo(TcxCustomDataController* ADataController)
    : DataGroups(std::make_unique<TcxDataGroups>()),
      ExpandingInfo(std::make_unique<TcxDataExpandingInfos>()),
      FocusingInfo(std::make_unique<TcxDataFocusingInfo>(this)),
      GroupingFieldList(std::make_unique<TcxGroupingFieldList>()),
      PrevFocusingInfo(std::make_unique<TcxDataFocusingInfo>(this)),
      SortingFieldList(std::make_unique<TcxSortingFieldList>()),
      TotalSortingFieldList(std::make_unique<TcxSortingFieldList>()),
      FDataController(ADataController) {
  Selection = ADataController->GetDataSelectionClass().Create(ADataController);
  Selection->SetOnChanged(MakeEvent<&TcxCustomDataControllerInfo::SelectionChanged>(this));
  GroupingFieldList->SetOnChanged(MakeEvent<&TcxCustomDataControllerInfo::GroupingChanged>(this));
  SortingFieldList->SetOnChanged(MakeEvent<&TcxCustomDataControllerInfo::SortingChanged>(this));
}

TcxCustomDataControllerInfo::~TcxCustomDataControllerInfo() = default;

void TcxCustomDataControllerInfo::SortingChanged(TObject*) { Changes.Include(icSorting); }

void TcxCustomDataControllerInfo::GroupingChanged(TObject*) {
  Changes.Include(icGrouping);
  Changes.Include(icSorting);
  Changes.Include(icSummary);
}

void TcxCustomDataControllerInfo::SelectionChanged(TObject*) { Changes.Include(icSelection); }

void TcxCustomDataControllerInfo::BeginUpdate() { ++LockCount; }

void TcxCustomDataControllerInfo::EndUpdate() {
  if (LockCount > 0) --LockCount;
  CheckUpdate();
}

void TcxCustomDataControllerInfo::CheckUpdate() {
  if (LockCount == 0 && !Changes.Empty() && !FInUpdate) Update();
}

TcxControllerInfoChanges TcxCustomDataControllerInfo::RefreshChanges() const {
  TcxControllerInfoChanges changes{icLoad, icSummary};
  if (SortingFieldList->Count() > 0) changes.Include(icSorting);
  if (GroupingFieldList->Count() > 0) changes.Include(icGrouping);
  return changes;
}

void TcxCustomDataControllerInfo::Refresh() {
  Changes += RefreshChanges();
  CheckUpdate();
}

bool TcxCustomDataControllerInfo::RefreshPending() const {
  // Every change kind lies in the set's first word; comparing that word alone keeps the test in
  // registers (it runs for every value set inside an update).
  static_assert(int(icFocusedRecord) < 64);
  return LockCount > 0 && !FInUpdate && (RefreshChanges().Low64() & ~Changes.Low64()) == 0;
}

void TcxCustomDataControllerInfo::ResetFocusedRow() {
  Changes.Include(icResetFocusedRow);
  FocusingInfo->ResetByRecord();
  CheckUpdate();
}

void TcxCustomDataControllerInfo::ChangeSummary(bool ViewOnly) {
  Changes.Include(ViewOnly ? icView : icSummary);
  CheckUpdate();
}

void TcxCustomDataControllerInfo::ExpandingChanged() {
  Changes.Include(icExpanding);
  ExpandingFlag = true;
}

void TcxCustomDataControllerInfo::FocusedRecordChanged(bool NewItemRowChanged) {
  Changes.Include(icFocusedRecord);
  if (NewItemRowChanged) PrevFocusingInfo->NewItemRowFocusingChanged = true;
}

void TcxCustomDataControllerInfo::RemoveField(TcxCustomDataField* Field) {
  SortingFieldList->Remove(Field);
  TotalSortingFieldList->Remove(Field);
  if (GroupingFieldList->Find(Field) >= 0) Selection->ClearWithAnchor();
  GroupingFieldList->Remove(Field);
  GroupingFieldList->SyncSorting(SortingFieldList.get());
  ExpandingInfo->TouchField(Field);
  CheckUpdate();
}

void TcxCustomDataControllerInfo::ItemChanged(TcxCustomDataField* Field) {
  Changes.Include(icView);
  SortingFieldList->TouchField(Field);
  GroupingFieldList->TouchField(Field);
  if (GroupingFieldList->Find(Field) >= 0) Selection->ClearWithAnchor();
  ExpandingInfo->TouchField(Field);
  CheckUpdate();
}

void TcxCustomDataControllerInfo::ChangeSortIndex(TcxCustomDataField* Field, int Index) {
  Index = std::clamp(Index, 0, std::max(SortingFieldList->Count() - 1, 0));
  const int current = SortingFieldList->Find(Field);
  if (Index == current) return;
  SortingFieldList->ChangeSortIndex(Field, Index);
  FDataController->SetSortingChanged();
  CheckUpdate();
}

void TcxCustomDataControllerInfo::SetSortOrderOf(TcxCustomDataField* Field,
                                                 TcxDataSortOrder Order) {
  SortingFieldList->SetSortOrderOf(Field, Order);
  GroupingFieldList->SyncSorting(SortingFieldList.get());
  CheckUpdate();
}

void TcxCustomDataControllerInfo::ClearSorting(bool KeepGrouped) {
  const int before = SortingFieldList->Count();
  if (KeepGrouped) {
    for (int i = SortingFieldList->Count() - 1; i >= 0; --i)
      if (GroupingFieldList->Find(SortingFieldList->Items(i).Field) < 0)
        SortingFieldList->Delete(i);
  } else {
    SortingFieldList->Clear();
    for (int i = 0; i < GroupingFieldList->Count(); ++i)
      GroupingFieldList->SetSortOrder(i, soAscending);
  }
  if (SortingFieldList->Count() != before) FDataController->SetSortingChanged();
  CheckUpdate();
}

void TcxCustomDataControllerInfo::ChangeGrouping(TcxCustomDataField* Field, int GroupIndex) {
  GroupingFieldList->ChangeSortIndex(Field, GroupIndex);
  GroupingFieldList->SyncSorting(SortingFieldList.get());
  CheckUpdate();
}

void TcxCustomDataControllerInfo::ChangeExpanding(int RowIndex, bool Expanded, bool Recursive) {
  CheckRowIndex(RowIndex);
  if (!IsGrouped()) return;
  TcxDataControllerUpdate update(FDataController);
  DataGroups->ChangeExpanding(RowIndex, Expanded, Recursive);
  ExpandingChanged();
  if (!Expanded) RestoreFocus(false);
}

void TcxCustomDataControllerInfo::FullExpand() {
  if (!IsGrouped()) return;
  DataGroups->FullExpand(true);
  ExpandingChanged();
  CheckUpdate();
}

// ---------------------------------------------------------------------------------------------
// Controller info: the update

void TcxCustomDataControllerInfo::Update() {
  FInUpdate = true;
  FDataController->CheckGridModeGrouping();
  // A summary of the selected records follows the selection (and, in single-select mode, the
  // focus, which selects).
  if (FDataController->SummaryFollowsSelection() &&
      (Changes.Contains(icSelection) || Changes.Contains(icFocusedRow) ||
       Changes.Contains(icFocusedRecord) || Changes.Contains(icLoad)))
    Changes.Include(icSummary);
  const bool summaryPending = Changes.Contains(icSummary);
  const bool sawExpanding = Changes.Contains(icExpanding);
  const bool sortingOrExpanding = Changes.Contains(icSorting) || sawExpanding;
  ExpandingFlag = false;
  TcxControllerInfoChanges done = Changes;
  {
    // A failed step discards the snapshot and reports what was done (last: a handler may free
    // the controller and this object).
    TScopeExit failed([this, &done] {
      if (FSortKeys) FSortKeys->Keys.Invalidate();
      ExpandingInfo->Clear();
      FInUpdate = false;
      ReportChanges(Changes + done);
    });
    SaveExpanding();
    if (Changes.Contains(icLoad)) {
      DoLoad();
      DoFilter();
    }
    if (Changes.Contains(icGrouping) || Changes.Contains(icSorting)) DoSort();
    if (Changes.Contains(icGrouping)) DoGroup();
    if (FSortKeys) FSortKeys->Keys.Invalidate(); // kept for the next sort's buffers
    RestoreExpanding();
    if (Changes.Contains(icLoad) || Changes.Contains(icSorting) || Changes.Contains(icGrouping) ||
        Changes.Contains(icExpanding) || Changes.Contains(icResetFocusedRow))
      RestoreFocus(true);
    if (Changes.Contains(icFocusedRow) && PrevFocusingInfo->RowIndex >= GetRowCount())
      PrevFocusingInfo->RowIndex = -1;
    failed.Dismiss();
  }
  ExpandingInfo->Clear();
  if (ExpandingFlag || sawExpanding) RecalcSelectionRows(false);
  if (sortingOrExpanding) FDataController->SaveSelectionState();
  if (summaryPending && !FDataController->IsOwnerReading() && !FDataController->IsDestroying())
    FDataController->CalculateSummaries();
  FInUpdate = false;
  ReportChanges(Changes + done);
}

void TcxCustomDataControllerInfo::ReportChanges(TcxControllerInfoChanges Done) {
  Changes = TcxControllerInfoChanges();
  TcxDataControllerChanges bits;
  if (Done.Contains(icSorting) || Done.Contains(icView)) bits.Include(dccLayout);
  if (Done.Contains(icLoad) || Done.Contains(icGrouping) || Done.Contains(icExpanding))
    bits.Include(dccData);
  // Rows made again or moved: a pending change of one record's values no longer tells it all.
  if (bits.Contains(dccData) || Done.Contains(icSorting)) FDataController->FPendingRowsKept = false;
  if (Done.Contains(icFocusedRow) || Done.Contains(icResetFocusedRow) ||
      Done.Contains(icFocusedRecord))
    bits.Include(dccFocus);
  if (Done.Contains(icSelection)) bits.Include(dccSelection);
  if (Done.Contains(icSummary)) bits.Include(dccSummary);
  if (FDataController->SortingChangedFlag()) bits.Include(dccSorting);
  if (FDataController->GroupingChangedFlag()) bits.Include(dccGrouping);
  FDataController->ClearChangedFlags();
  FDataController->Changed(bits);
}

void TcxCustomDataControllerInfo::RecordListChanged() { FPositionsValid = false; }

void TcxCustomDataControllerInfo::DoLoad() {
  const int count = FDataController->GetRecordCount();
  FRecordList.resize(size_t(std::max(count, 0)));
  for (int i = 0; i < count; ++i) FRecordList[size_t(i)] = i;
  RecordListChanged();
}

void TcxCustomDataControllerInfo::DoFilter() {
  TcxCustomDataController* dc = FDataController;
  const bool incremental = dc->HasIncrementalFilter();
  TcxDataFilterCriteria* filter = dc->Filter();
  const bool filtering = filter && filter->IsFiltering();
  if (!incremental && !filtering) return;
  const int editing = dc->Provider()->EditingRecordIndex();
  // Kept in order: the same result as removing records walking from the end.
  size_t kept = 0;
  if (!incremental) { // the criteria alone, in one pass of its own
    kept = filter->KeepMatchingRecords(FRecordList.data(), FRecordList.size(), editing);
  } else {
    std::optional<TcxFilterPass> pass;
    if (filtering) pass.emplace(filter);
    for (size_t i = 0; i < FRecordList.size(); ++i) {
      const int record = FRecordList[i];
      const bool drop = record != editing && (!dc->IsIncrementalFilterMatch(record) ||
                                              (filtering && !filter->IsRecordPassed(record)));
      FRecordList[kept] = record; // (without a branch on the match: it is unpredictable)
      kept += drop ? 0 : 1;
    }
  }
  const bool removed = kept != FRecordList.size();
  FRecordList.resize(kept);
  RecordListChanged();
  if (removed) Selection->ClearWithAnchor();
}

void TcxCustomDataControllerInfo::DoSort() {
  TcxCustomDataController* dc = FDataController;
  TotalSortingFieldList->SetOnChanged(nullptr);
  TotalSortingFieldList->Clear();
  for (int i = 0; i < GroupingFieldList->Count(); ++i)
    TotalSortingFieldList->Add(GroupingFieldList->Items(i).Field,
                               GroupingFieldList->Items(i).SortOrder);
  TotalSortingFieldList->AppendFields(SortingFieldList.get());
  if (dc->IsGridMode() || FRecordList.empty()) return;

  const int fieldCount = TotalSortingFieldList->Count();
  struct TResetConversions {
    TcxSortingFieldList* List;
    ~TResetConversions() {
      for (int i = 0; i < List->Count(); ++i) List->Items(i).Field->SetSortConversion(0);
    }
  } reset{TotalSortingFieldList.get()};
  bool raw = !dc->OnCompare() && !dc->IsProviderMode();
  for (int i = 0; i < fieldCount; ++i) {
    TcxCustomDataField* field = TotalSortingFieldList->Items(i).Field;
    field->SetSortConversion(0);
    const int conversion =
        dc->IsDisplayTextCompare(field) ? 2 : (dc->IsConversionNeeded(field) ? 1 : -1);
    field->SetSortConversion(conversion);
    raw = raw && conversion == -1;
  }

  if (fieldCount == 0) { // only the tie rule: record index ascending
    std::sort(FRecordList.begin(), FRecordList.end());
    RecordListChanged();
    return;
  }
  if (raw) {
    std::vector<const TcxValueDef*> defs;
    std::vector<bool> descending;
    for (int i = 0; i < fieldCount; ++i) {
      defs.push_back(TotalSortingFieldList->Items(i).Field->ValueDef());
      descending.push_back(TotalSortingFieldList->Items(i).SortOrder == soDescending);
    }
    if (!FSortKeys) FSortKeys = std::make_unique<TSortKeysHolder>();
    // Kept, in the new order, for the grouping step.
    if (FSortKeys->Keys.Sort(dc->DataStorage(), defs, descending, FRecordList)) {
      RecordListChanged();
      return;
    }
  }

  // The general comparison, with the quicksort the rules describe.
  auto compare = [&](int A, int B) {
    for (int i = 0; i < fieldCount; ++i)
      if (const int c = dc->CompareRecordsBySortInfo(A, B, TotalSortingFieldList->Items(i)))
        return c;
    return dc->CompareEqualRecords(A, B);
  };
  std::vector<int>& list = FRecordList;
  std::function<void(int, int)> quickSort = [&](int L, int R) {
    int i;
    do {
      i = L;
      int j = R;
      const int pivot = list[size_t((L + R) / 2)];
      do {
        while (compare(list[size_t(i)], pivot) < 0) ++i;
        while (compare(list[size_t(j)], pivot) > 0) --j;
        if (i <= j) {
          std::swap(list[size_t(i)], list[size_t(j)]);
          ++i;
          --j;
        }
      } while (i <= j);
      if (L < j) quickSort(L, j);
      L = i;
    } while (i < R);
  };
  quickSort(0, int(list.size()) - 1);
  RecordListChanged();
}

void TcxCustomDataControllerInfo::DoGroup() {
  TcxCustomDataController* dc = FDataController;
  DataGroups->Clear();
  for (int i = 0; i < GroupingFieldList->Count(); ++i)
    DataGroups->AddField(GroupingFieldList->Items(i).Field);
  const int levels = DataGroups->LevelCount();
  const int count = int(FRecordList.size());
  if (count == 0 || levels == 0) return;

  // The sort of this update left its keys (grouping fields first) when it compared raw.
  const TSortKeys* keys = FSortKeys && FSortKeys->Keys.Valid() ? &FSortKeys->Keys : nullptr;
  auto differs = [&](int KeyPosition, int Position, int Level) {
    if (keys) return keys->Differs(size_t(KeyPosition), size_t(Position), Level);
    return dc->CompareRecordsBySortInfo(FRecordList[size_t(KeyPosition)],
                                        FRecordList[size_t(Position)],
                                        TotalSortingFieldList->Items(Level)) != 0;
  };

  std::vector<int> openGroup(size_t(levels), 0), keyPosition(size_t(levels), 0);
  int topOrdinal = 0;
  auto startGroup = [&](int Level, int Position) {
    TcxDataGroupInfo& g = DataGroups->AddGroupInfo();
    g.Level = Level;
    g.RowIndex = topOrdinal;
    g.First = Level < levels - 1 ? DataGroups->Count() : Position;
    openGroup[size_t(Level)] = DataGroups->Count() - 1;
    keyPosition[size_t(Level)] = Position;
  };
  for (int level = 0; level < levels; ++level) startGroup(level, 0);
  for (int a = 1; a < count; ++a)
    for (int level = 0; level < levels; ++level) {
      if (!differs(keyPosition[size_t(level)], a, level)) continue;
      if (level == 0) ++topOrdinal;
      for (int l = levels - 1; l >= level; --l) {
        TcxDataGroupInfo& closing = DataGroups->Items(openGroup[size_t(l)]);
        closing.Last = l == levels - 1 ? a - 1 : DataGroups->Count() - 1;
      }
      for (int l = level; l < levels; ++l) startGroup(l, a);
      break;
    }
  for (int l = levels - 1; l >= 0; --l)
    DataGroups->Items(openGroup[size_t(l)]).Last =
        l == levels - 1 ? count - 1
                        : (l == levels - 2 ? DataGroups->Count() - 1 : openGroup[size_t(l + 1)]);
}

// ---------------------------------------------------------------------------------------------
// Controller info: expansion and selection, saved by value and restored

void TcxCustomDataControllerInfo::SaveExpanding() {
  TcxCustomDataController* dc = FDataController;
  if (!dc->GetOptions().Contains(dcoSaveExpanding)) return;
  TcxDataExpandingInfoStates states;
  if (Changes.Contains(icLoad) || Changes.Contains(icGrouping)) states.Include(eisExpanded);
  if (Selection->Count() > 0 && (Changes.Contains(icLoad) || Changes.Contains(icGrouping) ||
                                 Changes.Contains(icSorting) || Changes.Contains(icExpanding)))
    states.Include(eisSelected);
  SaveExpanding(states);
}

void TcxCustomDataControllerInfo::SaveExpanding(TcxDataExpandingInfoStates states) {
  TcxCustomDataController* dc = FDataController;
  if (!ExpandingInfo->SaveStates.Empty() && ExpandingInfo->SaveStates == states) return;
  ExpandingInfo->Clear();
  ExpandingInfo->SaveStates = states;
  bool matches = DataGroups->Count() > 0 && DataGroups->LevelCount() == GroupingFieldList->Count();
  for (int i = 0; matches && i < DataGroups->LevelCount(); ++i)
    matches = DataGroups->Fields(i) == GroupingFieldList->Items(i).Field;
  if (states.Empty() || !matches) return;
  for (int i = 0; i < DataGroups->LevelCount(); ++i) ExpandingInfo->AddField(DataGroups->Fields(i));
  const bool saveSelected = states.Contains(eisSelected);
  // The groups with a group entry, found once instead of once per group.
  std::unordered_set<int> selectedGroups;
  if (saveSelected)
    for (int i = 0; i < Selection->Count(); ++i)
      if (Selection->Items(i).Level == -1) selectedGroups.insert(Selection->Items(i).RecordIndex);
  const int recordCount = dc->GetRecordCount();
  for (int i = 0; i < DataGroups->Count();) {
    const TcxDataGroupInfo& g = DataGroups->Items(i);
    const bool selected = saveSelected && selectedGroups.count(i) > 0;
    Byte state = 0;
    if (g.Expanded) state = Byte(1 | (selected ? 2 : 0));
    else if (selected) state = 2;
    if (state != 0) {
      // The group's first record still in the list (a deleted one reads -1 until the rebuild,
      // and a group left without records is not saved).
      int record = -1;
      for (int d = i; d < DataGroups->Count() && record < 0; ++d) {
        const TcxDataGroupInfo& deepest = DataGroups->Items(d);
        if (d > i && deepest.Level <= g.Level) break;
        if (deepest.Level != DataGroups->LevelCount() - 1) continue;
        for (int p = deepest.First; p <= deepest.Last && record < 0; ++p)
          if (p >= 0 && p < int(FRecordList.size())) record = FRecordList[size_t(p)];
      }
      if (record >= 0 && record < recordCount)
        ExpandingInfo->AddItem(g.Level, dc->GetFieldValue(record, DataGroups->Fields(g.Level)),
                               state);
    }
    if (g.Expanded) ++i;
    else { // skip the descendants of a collapsed group
      int next = i + 1;
      while (next < DataGroups->Count() && DataGroups->Items(next).Level > g.Level) ++next;
      i = next;
    }
  }
}

int TcxCustomDataControllerInfo::DataRowOf(int GroupIndex, int Position) const {
  const TcxDataGroupInfo& g = DataGroups->Items(GroupIndex);
  return g.RowIndex + Position - g.First + 1;
}

void TcxCustomDataControllerInfo::RestoreExpanding() {
  TcxCustomDataController* dc = FDataController;
  const TcxDataExpandingInfoStates states = ExpandingInfo->SaveStates;
  if (states.Empty()) return;
  bool sameFields = ExpandingInfo->FieldCount() == GroupingFieldList->Count();
  for (int i = 0; sameFields && i < ExpandingInfo->FieldCount(); ++i)
    sameFields = ExpandingInfo->Fields(i) == GroupingFieldList->Items(i).Field;
  if (!sameFields) {
    if (states.Contains(eisSelected)) Selection->Clear();
    return;
  }
  const int levelCount = DataGroups->LevelCount();
  Selection->RemoveIf([levelCount](const TcxDataSelectionInfo& E) {
    return E.Level == -1 || E.Level != levelCount;
  });
  if (IsGrouped()) {
    {
      // The rows agree with the tree again however the walk ends.
      TScopeExit recalc([this, states] {
        if (states.Contains(eisExpanded)) DataGroups->UpdateRowIndexes();
        RecalcSelectionRows(true);
      });
      TcxDataControllerGroupLocateObject locate(dc);
      TcxValueDefUnboundReader reader;
      for (int k = 0; k < ExpandingInfo->ItemCount(); ++k) {
        const TcxDataExpandingInfo& item = ExpandingInfo->Items(k);
        if (item.Level < 0 || item.Level >= levelCount) continue;
        reader.Truncate(item.Level);
        TcxCustomDataField* field = ExpandingInfo->Fields(item.Level);
        if (!field->ValueDef()) continue;
        reader.SetValue(field->ValueDef(), item.Value);
        locate.SetLevel(item.Level);
        locate.ReadData(&reader);
        const int record = locate.FindRecordIndex();
        if (record < 0) continue;
        const int group =
            DataGroups->GetIndexByRecordListIndex(GetRecordListIndex(record), item.Level);
        if (group < 0) continue;
        if ((item.State & 1) && states.Contains(eisExpanded))
          DataGroups->Items(group).Expanded = true;
        if (item.State & 2) Selection->InternalAdd(-1, -1, -1, group);
      }
    }
    Selection->Changed();
  } else if (states.Contains(eisSelected) && !dc->IsGridMode()) {
    for (int i = 0; i < Selection->Count(); ++i) {
      TcxDataSelectionInfo& e = Selection->MutableItems(i);
      e.RowIndex = GetRecordListIndex(e.RecordIndex);
    }
    Selection->SortByRowIndex();
    Selection->Changed();
  }
}

void TcxCustomDataControllerInfo::RecalcSelectionRows(bool DropHidden) {
  if (!Selection->EntriesAreRows()) return;
  // Group entries take their group's row, data entries their record's data row; an entry with
  // no row (filtered out, inside a collapsed or hidden group) gets -1, or is dropped when the
  // selection is restored after a rebuild. Nothing is expanded.
  for (int i = 0; i < Selection->Count(); ++i) {
    TcxDataSelectionInfo& e = Selection->MutableItems(i);
    if (e.Level == -1) {
      e.RowIndex = e.RecordIndex >= 0 && e.RecordIndex < DataGroups->Count() &&
                           DataGroups->IsVisible(e.RecordIndex)
                       ? DataGroups->Items(e.RecordIndex).RowIndex
                       : -1;
      continue;
    }
    const int position = GetRecordListIndex(e.RecordIndex);
    if (position < 0) e.RowIndex = -1;
    else if (!IsGrouped()) e.RowIndex = position;
    else {
      const int g = DataGroups->DeepestGroupOf(position);
      e.RowIndex = g >= 0 && DataGroups->Items(g).Expanded && DataGroups->IsVisible(g)
                       ? DataRowOf(g, position)
                       : -1;
    }
  }
  if (DropHidden) {
    for (int i = Selection->Count() - 1; i >= 0; --i)
      if (Selection->Items(i).RowIndex < 0) Selection->InternalDelete(i);
  }
  Selection->SortByRowIndex();
}

// ---------------------------------------------------------------------------------------------
// Controller info: focus

int TcxCustomDataControllerInfo::LocateFocusRow(bool Expanding, bool& ExpandedAny) {
  ExpandedAny = false;
  const int record = FocusingInfo->RecordIndex;
  const int position = record < 0 ? -1 : GetRecordListIndex(record);
  if (position < 0) return -1;
  if (!IsGrouped()) return position;
  const int g = DataGroups->DeepestGroupOf(position);
  if (g < 0) return -1;
  const int level = FocusingInfo->Level, levelCount = DataGroups->LevelCount();
  const bool firstInGroup = position == DataGroups->Items(g).First;
  if (Expanding) {
    if (firstInGroup && (level == -1 || (level >= 0 && level < levelCount))) {
      int target = g;
      while ((level == -1 || DataGroups->Items(target).Level > level)) {
        const int parent = DataGroups->ParentOf(target);
        if (parent < 0 || DataGroups->Items(parent).First != target) break;
        target = parent;
      }
      if (level == -1 || DataGroups->Items(target).Level == level) {
        ExpandedAny = DataGroups->MakeVisible(target, false);
        return DataGroups->Items(target).RowIndex;
      }
    }
    ExpandedAny = DataGroups->MakeVisible(g, true);
    return DataRowOf(g, position);
  }
  if (level == levelCount && DataGroups->IsVisible(g) && DataGroups->Items(g).Expanded)
    return DataRowOf(g, position);
  if (level == -1) return DataGroups->IsVisible(g) ? DataGroups->Items(g).RowIndex : -1;
  const int target = level == levelCount ? level - 1 : level;
  int ancestor = g;
  while (ancestor >= 0 && DataGroups->Items(ancestor).Level > target)
    ancestor = DataGroups->ParentOf(ancestor);
  return ancestor >= 0 ? DataGroups->Items(ancestor).RowIndex : -1;
}

void TcxCustomDataControllerInfo::RestoreFocus(bool Expanding) {
  bool expanded = false;
  const int row = LocateFocusRow(Expanding, expanded);
  if (expanded) ExpandingChanged();
  if (row != FocusingInfo->RowIndex) DoChangeFocusedRowIndex(row, Expanding);
}

void TcxCustomDataControllerInfo::ChangeFocusedRowIndex(int RowIndex) {
  TcxDataControllerUpdate update(FDataController);
  DoChangeFocusedRowIndex(RowIndex, false);
}

void TcxCustomDataControllerInfo::DoChangeFocusedRowIndex(int RowIndex, bool Force) {
  RowIndex = std::clamp(RowIndex, -1, GetRowCount() - 1);
  if (RowIndex == FocusingInfo->RowIndex || FocusingFlag) return;
  FocusingFlag = true;
  if (!Changes.Contains(icFocusedRow)) PrevFocusingInfo->Assign(FocusingInfo.get());
  bool allowed = false;
  auto finish = [&] {
    const int rows = GetRowCount();
    if (FocusingInfo->RowIndex >= rows) FocusingInfo->RowIndex = -1;
    if (PrevFocusingInfo->RowIndex >= rows) PrevFocusingInfo->RowIndex = -1;
    if (allowed || PrevFocusingInfo->RowIndex >= 0) {
      FocusingInfo->UpdateFromRow();
      RelocateFocusToCurrentRecord();
    }
    if (!FocusingInfo->IsEqual(PrevFocusingInfo.get())) {
      Changes.Include(icFocusedRow);
      Changes.Include(icFocusedRecord);
      FDataController->ResetNewItemRowFocusing();
      FDataController->SetFocusedSelected(true);
    }
    FocusingFlag = false;
  };
  // The focus agrees with the rows again however the change ends.
  TScopeExit finished(finish);
  TcxDataRowInfo info;
  const int record = RowIndex >= 0 ? (GetRowInfo(RowIndex, info), info.RecordIndex) : -1;
  allowed = Force || FDataController->CanFocusRecord(record);
  if (allowed) {
    // Posting an edit may have rebuilt the rows: the row is taken again within their range.
    RowIndex = std::clamp(RowIndex, -1, GetRowCount() - 1);
    FDataController->BeforeFocusedRowChange(RowIndex);
    FocusingInfo->RowIndex = RowIndex;
  }
}

void TcxCustomDataControllerInfo::RelocateFocusToCurrentRecord() {
  // A controller that follows a current record of its own (a dataset in sync mode) may be left
  // on another record than the row's, when its source did not move there: the focus is taken
  // again from that record, so that the row shown focused is the record the source stands on.
  if (FocusingInfo->RowIndex < 0 || FocusingInfo->RecordIndex < 0) return;
  TcxDataRowInfo info;
  GetRowInfo(FocusingInfo->RowIndex, info);
  if (info.RecordIndex == FocusingInfo->RecordIndex) return;
  bool expanded = false;
  FocusingInfo->RowIndex = LocateFocusRow(true, expanded);
  if (expanded) ExpandingChanged();
  FocusingInfo->UpdateFromRow();
}

int TcxCustomDataControllerInfo::GetFocusedRecordIndex() const {
  if (FocusingInfo->RowIndex < 0 || FocusingInfo->RowIndex >= GetRowCount()) return -1;
  TcxDataRowInfo info;
  GetRowInfo(FocusingInfo->RowIndex, info);
  return info.RecordIndex;
}

// ---------------------------------------------------------------------------------------------
// Controller info: rows

void TcxCustomDataControllerInfo::CheckRowIndex(int RowIndex) const {
  if (RowIndex < 0 || RowIndex >= GetRowCount()) cxDataControllerError(cxSDataRowIndexError);
}

int TcxCustomDataControllerInfo::GetRowCount() const {
  return IsGrouped() ? DataGroups->RowCount() : int(FRecordList.size());
}

void TcxCustomDataControllerInfo::GetRowInfo(int RowIndex, TcxDataRowInfo& RowInfo) const {
  CheckRowIndex(RowIndex);
  if (IsGrouped()) DataGroups->GetRowInfo(RowIndex, RowInfo);
  else {
    RowInfo.Expanded = false;
    RowInfo.Level = 0;
    RowInfo.RecordListIndex = RowIndex;
  }
  RowInfo.RecordIndex = FRecordList[size_t(RowInfo.RecordListIndex)];
}

int TcxCustomDataControllerInfo::GetRecordListIndex(int RecordIndex) const {
  if (!FPositionsValid) {
    int highest = -1;
    for (int r : FRecordList) highest = std::max(highest, r);
    FPositionOf.assign(size_t(highest + 1), -1);
    for (size_t i = 0; i < FRecordList.size(); ++i)
      if (FRecordList[i] >= 0) FPositionOf[size_t(FRecordList[i])] = int(i);
    FPositionsValid = true;
  }
  return RecordIndex >= 0 && RecordIndex < int(FPositionOf.size())
             ? FPositionOf[size_t(RecordIndex)]
             : -1;
}

int TcxCustomDataControllerInfo::GetGroupIndexByRecordListIndex(int Position) const {
  return DataGroups->DeepestGroupOf(Position);
}

int TcxCustomDataControllerInfo::GetRowIndexByRecordIndex(int RecordIndex, bool MakeVisible) {
  const int position = GetRecordListIndex(RecordIndex);
  if (position < 0) return -1;
  if (!IsGrouped()) return position;
  const int g = DataGroups->DeepestGroupOf(position);
  if (g < 0) return -1;
  if (MakeVisible) {
    if (DataGroups->MakeVisible(g, true)) {
      ExpandingChanged();
      CheckUpdate();
    }
  } else if (!DataGroups->Items(g).Expanded || !DataGroups->IsVisible(g)) return -1;
  const int again = DataGroups->DeepestGroupOf(GetRecordListIndex(RecordIndex));
  return again >= 0 ? DataRowOf(again, GetRecordListIndex(RecordIndex)) : -1;
}

// ---------------------------------------------------------------------------------------------
// Controller info: selection

void TcxCustomDataControllerInfo::ChangeRowSelection(int RowIndex, bool Select) {
  CheckRowIndex(RowIndex);
  int index;
  const bool found = Selection->FindByRowIndex(RowIndex, index);
  if (found && !Select) Selection->Delete(index);
  else if (!found && Select && FDataController->CanSelectRow(RowIndex)) {
    TcxDataRowInfo info;
    GetRowInfo(RowIndex, info);
    if (info.Level < DataGroups->LevelCount())
      Selection->Add(index, RowIndex, -1, DataGroups->FindByRowIndex(RowIndex));
    else Selection->Add(index, RowIndex, info.Level, info.RecordIndex);
  }
  CheckUpdate();
}

void TcxCustomDataControllerInfo::ClearSelection() {
  Selection->Clear();
  CheckUpdate();
}

void TcxCustomDataControllerInfo::ClearSelectionAnchor() { Selection->ClearAnchor(); }
int TcxCustomDataControllerInfo::GetSelectedCount() const { return Selection->Count(); }
int TcxCustomDataControllerInfo::GetSelectedRowIndex(int Index) const {
  return Selection->Items(Index).RowIndex;
}

bool TcxCustomDataControllerInfo::IsRowSelected(int RowIndex) const {
  CheckRowIndex(RowIndex);
  return Selection->IsRowSelected(RowIndex);
}

void TcxCustomDataControllerInfo::CheckSelectionRecords() {
  if (!Selection->EntriesAreRows()) return;
  const int count = FDataController->GetRecordCount();
  if (count == 0) {
    if (Selection->Count() > 0) Selection->ClearWithAnchor();
    return;
  }
  // A group entry names a group of the tree, not a record.
  const int groups = DataGroups->Count();
  Selection->RemoveIf([count, groups](const TcxDataSelectionInfo& E) {
    return E.RecordIndex >= (E.Level == -1 ? groups : count);
  });
}

void TcxCustomDataControllerInfo::RecordsChanged() { CheckSelectionRecords(); }
