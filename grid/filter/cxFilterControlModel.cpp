// The filter builder's row model. Sections: rows; the model's construction and state; rows from
// criteria; criteria from rows and applying; filter files; edit operations; the linked model.
// Calls flow: file or link -> criteria -> ReplaceRowsFrom (detached tree, then swap) -> rows;
// rows -> UpdateCriteriaFromRows -> criteria -> link or file.
#include "grid/filter/cxFilterControlModel.h"

#include <algorithm>
#include <limits>

#include "grid/data/cxDataConsts.h"
#include "grid/data/cxFilterConsts.h"
#include "grid/data/cxVariants.h"
#include "grid/editors/cxTextEdit.h"
#include "grid/filter/cxFilterControlStrs.h"
#include "grid/filter/cxFilterControlUtils.h"
#include "platform/rtl/ScopeExit.h"
#include "platform/rtl/StringLists.h"

// Keeps a filter as an editable tree of group and condition rows and turns it into criteria and
// back. Groups own their child rows; FRows and FRowIndexes are flat, non-owning copies of the tree
// in display order, which RefreshRowList must rebuild after each change of structure. Focus and
// hot state also point into the tree, so they have to move before or together with the rows they
// name. Edit operations change the tree first, then the flat list, and end with LayoutChanged,
// which stays silent while an update lock is held. The base class has no link and so no items;
// TcxFilterControlModel supplies both from a component and drops them when that component is
// freed.
IMPLEMENT_CLASS(TcxCustomRowViewInfo, TObject)
IMPLEMENT_CLASS(TcxGroupViewInfo, TcxCustomRowViewInfo)
IMPLEMENT_CLASS(TcxConditionViewInfo, TcxCustomRowViewInfo)
IMPLEMENT_CLASS(TcxCustomFilterControlModel, TComponent)
IMPLEMENT_CLASS_FACTORY(TcxFilterControlModel, TcxCustomFilterControlModel)

namespace {
// fcoNone is answered here because the operator table refuses it; a condition whose item supports
// no operator can hold it.
TcxFilterControlValueCount ValueCountOf(TcxFilterControlOperator Operator) {
  return Operator == fcoNone ? fvcNone : cxFilterControlOperatorInfo(Operator).Values;
}

// A free function because the model has a member GetFilterText without parameters: inside its
// methods that name would hide the function that takes a text's identifier.
AnsiString BlankText() { return GetFilterText(cxSFilterBlankCaption); }
} // namespace

// ---------------------------------------------------------------------------------------------
// Rows

TcxCustomRowViewInfo::TcxCustomRowViewInfo(TcxCustomFilterControlModel* AControl,
                                           TcxGroupViewInfo* AParent)
    : FControl(AControl), FParent(AParent), FLevel(AParent ? AParent->FLevel + 1 : 0) {
  // The new row enters its parent's list here, and from then on the parent owns it. Code that
  // creates a row under a group therefore needs no further step to keep or free it.
  if (AParent) AParent->FRows.push_back(this);
}

// Takes the row out of its parent's list, so deleting a row directly leaves no stale pointer in
// the tree. The model's flat list, focus and hot row are not touched and remain the caller's task.
TcxCustomRowViewInfo::~TcxCustomRowViewInfo() {
  if (FParent) FParent->Detach(this);
}

// Only the model's own root gets the worded caption. The parentless group that ReplaceRowsFrom
// builds aside is not the root and would answer "...", like a nested row.
AnsiString TcxCustomRowViewInfo::ButtonText() const {
  return FParent || FControl->Root() != this ? AnsiString("...")
                                             : cxFilterControlText(cxSFilterRootButtonCaption);
}

TcxGroupViewInfo::TcxGroupViewInfo(TcxCustomFilterControlModel* AControl, TcxGroupViewInfo* AParent,
                                   TcxFilterBoolOperatorKind ABoolOperator)
    : TcxCustomRowViewInfo(AControl, AParent), FBoolOperator(ABoolOperator) {}

TcxGroupViewInfo::~TcxGroupViewInfo() { ClearRows(); }

TcxCustomRowViewInfo* TcxGroupViewInfo::Rows(int Index) const {
  if (Index < 0 || Index >= Count()) throw EListError("TcxGroupViewInfo.Rows: index out of range");
  return FRows[size_t(Index)];
}

AnsiString TcxGroupViewInfo::BoolOperatorText() const {
  return cxFilterControlBoolOperatorCaption(FBoolOperator);
}

AnsiString TcxGroupViewInfo::Caption() const {
  return cxFilterControlText(Control()->Root() == this ? cxSFilterRootGroupCaption
                                                       : cxSFilterGroupCaption);
}

void TcxGroupViewInfo::ClearRows() {
  // Detached first, so that no child searches this group's list while it goes.
  std::vector<TcxCustomRowViewInfo*> rows;
  rows.swap(FRows);
  for (TcxCustomRowViewInfo* row : rows) {
    row->FParent = nullptr;
    delete row;
  }
}

// Moves the rows and their ownership without copying them. Their FLevel is not recomputed, so both
// groups must stand at the same level, as the root and the detached group of ReplaceRowsFrom do
// (both 0).
void TcxGroupViewInfo::TakeRowsFrom(TcxGroupViewInfo* Source) {
  for (TcxCustomRowViewInfo* row : Source->FRows) row->FParent = this;
  FRows.insert(FRows.end(), Source->FRows.begin(), Source->FRows.end());
  Source->FRows.clear();
}

void TcxGroupViewInfo::Detach(TcxCustomRowViewInfo* Row) {
  // From the back: rows are mostly removed last first.
  auto it = std::find(FRows.rbegin(), FRows.rend(), Row);
  // A reverse iterator's base lies one past the element it names, hence the step before base().
  // With three rows and the last one found, it.base() is the end and next(it).base() is the third
  // row. A row that is not in the list is ignored.
  if (it != FRows.rend()) FRows.erase(std::next(it).base());
}

TcxValueInfo* TcxValuesViewInfo::AddValue() {
  FValues.push_back(std::make_unique<TcxValueInfo>());
  return FValues.back().get();
}

void TcxValuesViewInfo::Delete(int Index) {
  if (Index < 0 || Index >= Count())
    throw EListError("TcxValuesViewInfo.Delete: index out of range");
  FValues.erase(FValues.begin() + Index);
}

TcxValueInfo* TcxValuesViewInfo::Items(int Index) const {
  if (Index < 0 || Index >= Count())
    throw EListError("TcxValuesViewInfo.Items: index out of range");
  return FValues[size_t(Index)].get();
}

// Depends on the condition's current operator, not on the number of values held: a range joins its
// ends with the "and" text, a list uses commas, and the others need nothing.
AnsiString TcxValuesViewInfo::Separator() const {
  switch (ValueCountOf(FCondition->Operator())) {
  case fvcTwo: return GetFilterText(cxSFilterAndCaption);
  case fvcList: return ", ";
  default: return AnsiString();
  }
}

TcxConditionViewInfo::TcxConditionViewInfo(TcxCustomFilterControlModel* AControl,
                                           TcxGroupViewInfo* AParent)
    : TcxCustomRowViewInfo(AControl, AParent), FValues(std::make_unique<TcxValuesViewInfo>(this)) {}

// The values play no part: a condition with an item and an operator but an empty value counts as
// complete and is written to the criteria.
bool TcxConditionViewInfo::IsComplete() const {
  return !FItemText.empty() && !OperatorText().empty();
}

AnsiString TcxConditionViewInfo::OperatorText() const {
  return cxFilterControlOperatorCaption(FOperator);
}

bool TcxConditionViewInfo::HasValues() const { return ValueCountOf(FOperator) != fvcNone; }

// Choosing the current item again returns at once and keeps operator and values. Another item
// takes over link, caption and supported operators, then starts with "like" for text items that
// support it, otherwise with the first supported operator in enumeration order, and with empty
// values.
void TcxConditionViewInfo::SelectItem(int Index) {
  if (Index == FItemIndex) return;
  IcxFilterControl* link = Control()->GetLink();
  if (!link || Index < 0 || Index >= link->GetItemCount())
    throw EListError("TcxConditionViewInfo.SelectItem: no such item");
  FItemIndex = Index;
  FItemLink = link->GetItemLink(Index);
  FItemText = link->GetItemCaption(Index);
  // Must precede the choice of operator below, which reads the supported operators and the value
  // type set here.
  InitEditor();
  if (FSupportedOperators.Contains(fcoLike) && FValueType && FValueType->HoldsText())
    FOperator = fcoLike;
  else {
    FOperator = fcoNone;
    for (int op = fcoEqual; op < cxFilterControlOperatorCount; ++op)
      if (FSupportedOperators.ContainsOrd(op)) {
        FOperator = TcxFilterControlOperator(op);
        break;
      }
  }
  ResetValues(false);
}

// Refreshes only what depends on the item, leaving operator and values alone. Without a valid item
// the operators are those of the default properties and the value type is empty.
void TcxConditionViewInfo::InitEditor() {
  IcxFilterControl* link = Control()->GetLink();
  const bool valid = link && FItemIndex >= 0 && FItemIndex < link->GetItemCount();
  FSupportedOperators = Control()->GetItemSupportedOperators(valid ? FItemIndex : -1);
  FValueType = valid ? link->GetItemValueType(FItemIndex) : TcxValueTypeClass();
  if (FValueType && !FValueType->HoldsText())
    FSupportedOperators.Exclude(fcoLike).Exclude(fcoNotLike);
}

// With Keep, the values are fitted to the operator: three list values become the first one for
// "equal", a single value gets an empty second one for "between", and a list keeps whatever it
// has. Without Keep, or for an operator that takes no values, all are dropped and one empty value
// remains, two for a range.
void TcxConditionViewInfo::ResetValues(bool Keep) {
  const TcxFilterControlValueCount count = ValueCountOf(FOperator);
  if (Keep && count != fvcNone) {
    const int wanted = count == fvcTwo ? 2 : 1;
    if (count != fvcList)
      while (FValues->Count() > wanted) FValues->Delete(FValues->Count() - 1);
    while (count != fvcList && FValues->Count() < wanted) FValues->AddValue();
    return;
  }
  FValues->Clear();
  FValues->AddValue();
  if (count == fvcTwo) FValues->AddValue();
}

// ---------------------------------------------------------------------------------------------
// The model

TcxCustomFilterControlModel::TcxCustomFilterControlModel(TComponent* AOwner)
    : TComponent(AOwner), FRoot(std::make_unique<TcxGroupViewInfo>(this, nullptr)) {
  // The root is row 0 of the flat list from the start and is never replaced before destruction, so
  // the list is not empty and the focus always has a row to fall back on.
  FRows.push_back(FRoot.get());
  FRowIndexes.emplace(FRoot.get(), 0);
  FFocusedRow = FRoot.get();
  FNullString = FDefaultNullString = cxFilterControlText(cxSFilterControlNullString);
}

TcxCustomFilterControlModel::~TcxCustomFilterControlModel() {
  // The lists hold plain pointers into the tree, so they are emptied before the root frees its
  // rows.
  FRows.clear();
  FRowIndexes.clear();
  FRoot.reset();
  FCriteria.reset();
  FDefaultProperties.reset();
}

TcxFilterControlCriteria* TcxCustomFilterControlModel::Criteria() {
  // Made on first use, when a descendant's GetCriteriaClass answers (not in the constructor).
  if (!FCriteria) FCriteria = GetCriteriaClass().Create(this);
  return FCriteria.get();
}

TcxFilterControlCriteriaClass TcxCustomFilterControlModel::GetCriteriaClass() {
  return TcxFilterControlCriteriaClass::Of<TcxFilterControlCriteria>();
}

void TcxCustomFilterControlModel::CorrectOperatorClass(TcxFilterOperatorClass&) {}

// Without a link HasItems is false: adding conditions, groups or values does nothing, and loading
// a filter is refused.
IcxFilterControl* TcxCustomFilterControlModel::GetLink() { return nullptr; }

TcxFilterControlOperators TcxCustomFilterControlModel::GetItemSupportedOperators(int ItemIndex) {
  TcxCustomEditProperties* properties = GetItemProperties(ItemIndex);
  return cxFilterEditHelperFor(properties)->GetSupportedOperators(properties, true);
}

TcxCustomEditProperties* TcxCustomFilterControlModel::GetDefaultProperties() {
  if (!FDefaultProperties) FDefaultProperties = std::make_unique<TcxTextEditProperties>(nullptr);
  return FDefaultProperties.get();
}

// Falls back to the default text properties for an index out of range, a missing link or an item
// that has no properties, so callers get a usable object in each case.
TcxCustomEditProperties* TcxCustomFilterControlModel::GetItemProperties(int ItemIndex) {
  IcxFilterControl* link = GetLink();
  TcxCustomEditProperties* properties = nullptr;
  if (link && ItemIndex >= 0 && ItemIndex < link->GetItemCount())
    properties = link->GetItemProperties(ItemIndex);
  return properties ? properties : GetDefaultProperties();
}

void TcxCustomFilterControlModel::FillFieldList(TStrings* Strings) {
  TStringsUpdate update(Strings);
  Strings->Clear();
  IcxFilterControl* link = GetLink();
  if (!link) return;
  // The item's index is attached to each entry because skipped items make list positions differ
  // from it. If item 1 of three cannot be filtered, the list has entries 0 and 1 with the numbers
  // 0 and 2.
  for (int i = 0; i < link->GetItemCount(); ++i) {
    TcxCustomEditProperties* properties = link->GetItemProperties(i);
    if (properties && (properties->GetSupportedOperations() & esoFiltering))
      Strings->AddObject(link->GetItemCaption(i), cxFilterItemLinkToObject(i));
  }
}

bool TcxCustomFilterControlModel::HasItems() {
  IcxFilterControl* link = GetLink();
  return link && link->GetItemCount() > 0;
}

// Stored criteria identify an item by its link, while the rows need its current index; -1 means
// that the linked component has no such item.
int TcxCustomFilterControlModel::ItemIndexOfLink(TcxFilterItemLink Link) {
  IcxFilterControl* link = GetLink();
  if (!link) return -1;
  for (int i = 0, n = link->GetItemCount(); i < n; ++i)
    if (link->GetItemLink(i) == Link) return i;
  return -1;
}

TcxCustomRowViewInfo* TcxCustomFilterControlModel::Rows(int RowIndex) const {
  if (RowIndex < 0 || RowIndex >= RowCount())
    throw EListError("TcxCustomFilterControlModel.Rows: index out of range");
  return FRows[size_t(RowIndex)];
}

// Answers from the map made by the last RefreshRowList. A row added since then gives -1.
int TcxCustomFilterControlModel::IndexOfRow(TcxCustomRowViewInfo* Row) const {
  const auto it = FRowIndexes.find(Row);
  return it == FRowIndexes.end() ? -1 : it->second;
}

void TcxCustomFilterControlModel::SetFocus(TcxCustomRowViewInfo* Row,
                                           TcxFilterControlHitTest Element, int ValueIndex) {
  // The focused row is not null after this: no row means the root. A value index is kept only for
  // a value element, so a leftover index cannot be taken for a value of another element. Nothing
  // is repainted here; callers follow with LayoutChanged.
  FFocusedRow = Row ? Row : FRoot.get();
  FFocusedElement = Element;
  FFocusedValueIndex = Element == fhtValue ? ValueIndex : -1;
}

void TcxCustomFilterControlModel::SetHot(TcxCustomRowViewInfo* Row, TcxFilterControlHitTest Element,
                                         int ValueIndex) {
  FHotRow = Row;
  FHotElement = Row ? Element : fhtNone;
  FHotValueIndex = Row && Element == fhtValue ? ValueIndex : -1;
}

void TcxCustomFilterControlModel::SetNullString(const AnsiString& Value) {
  if (!SetIfChanged(FNullString, Value)) return;
  LayoutChanged();
}

void TcxCustomFilterControlModel::EndUpdate() {
  // Nested locks report once: with two held, the first call leaves the count at 1 and
  // LayoutChanged returns, and the second reaches 0 and raises the event. An unmatched call does
  // not take the count below zero.
  if (FLockCount > 0) --FLockCount;
  LayoutChanged();
}

void TcxCustomFilterControlModel::LayoutChanged() {
  if (FLockCount > 0) return;
  if (FOnLayoutChanged) FOnLayoutChanged(this);
}

void TcxCustomFilterControlModel::MakeFocusVisible() {
  if (FOnMakeFocusVisible) FOnMakeFocusVisible(this);
}

void TcxCustomFilterControlModel::LoadCaptions() {
  LoadFilterControlCaptions();
  const AnsiString defaultText = cxFilterControlText(cxSFilterControlNullString);
  // A NullString the program set stays; one that is still the old default follows the texts.
  const bool followsDefault = FNullString == FDefaultNullString;
  // The comparison above needs the old default, so it has to come before this assignment.
  FDefaultNullString = defaultText;
  if (followsDefault) FNullString = defaultText;
  LayoutChanged();
}

// Frees all rows but the root and resets whatever could still point at them: flat list, index map,
// focus and hot row, and also the scroll position. It leaves the criteria alone and raises no
// event; callers do that under an update lock.
void TcxCustomFilterControlModel::ClearRows() {
  FRoot->ClearRows();
  FRows.assign(1, FRoot.get());
  FRowIndexes.clear();
  FRowIndexes.emplace(FRoot.get(), 0);
  FRoot->SetBoolOperator(fboAnd);
  SetFocus(FRoot.get(), fhtBoolOperator);
  SetHot(nullptr, fhtNone);
  FTopRowIndex = 0;
  FLeftOffset = 0;
}

void TcxCustomFilterControlModel::RefreshRowList() {
  FRows.clear();
  // Depth first without recursion: groups nest as deep as the criteria allow.
  std::vector<std::pair<TcxGroupViewInfo*, int>> stack{{FRoot.get(), 0}};
  FRows.push_back(FRoot.get());
  while (!stack.empty()) {
    // The second member is the next child to visit and is advanced in place, so that a group
    // resumes where it stopped once its subgroup is done. These references end their use before
    // the push below, which may move the stack's storage. A root with A, a group G holding B, and
    // then C gives root, A, G, B, C, numbered 0 to 4.
    auto& [group, next] = stack.back();
    if (next == group->Count()) {
      stack.pop_back();
      continue;
    }
    TcxCustomRowViewInfo* row = group->Rows(next++);
    FRows.push_back(row);
    if (row->IsGroup()) stack.push_back({static_cast<TcxGroupViewInfo*>(row), 0});
  }
  FRowIndexes.clear();
  FRowIndexes.reserve(FRows.size());
  for (size_t i = 0; i < FRows.size(); ++i) FRowIndexes.emplace(FRows[i], int(i));
}

void TcxCustomFilterControlModel::Clear() {
  TUpdateGuard<TcxCustomFilterControlModel> lock(this);
  ClearRows();
  Criteria()->Clear();
}

bool TcxCustomFilterControlModel::AreRowsComplete() {
  return std::all_of(FRows.begin(), FRows.end(),
                     [](TcxCustomRowViewInfo* Row) { return Row->IsComplete(); });
}

// Tells where a new row goes: into the given group itself, next to a given condition, or into the
// root when no row is given.
TcxGroupViewInfo* TcxCustomFilterControlModel::NearestGroup(TcxCustomRowViewInfo* Row) const {
  if (!Row) return FRoot.get();
  if (Row->IsGroup()) return static_cast<TcxGroupViewInfo*>(Row);
  return Row->Parent() ? Row->Parent() : FRoot.get();
}

// ---------------------------------------------------------------------------------------------
// Rows from criteria

void TcxCustomFilterControlModel::UpdateRowsFromCriteria() {
  TUpdateGuard<TcxCustomFilterControlModel> lock(this);
  ReplaceRowsFrom(Criteria()->Root());
}

void TcxCustomFilterControlModel::ReplaceRowsFrom(TcxFilterCriteriaItemList* Source) {
  // This group lives on the stack and has no parent. If building throws, for example at an unknown
  // item, its destructor frees the partial tree and the current rows are still untouched. Only
  // after the build succeeds are the old rows cleared, which also puts the focus back on the root.
  TcxGroupViewInfo built(this, nullptr, Source->BoolKind());
  BuildGroupRows(&built, Source);
  ClearRows();
  FRoot->SetBoolOperator(built.BoolOperator());
  FRoot->TakeRowsFrom(&built);
  RefreshRowList();
}

void TcxCustomFilterControlModel::BuildGroupRows(TcxGroupViewInfo* Target,
                                                 TcxFilterCriteriaItemList* Source) {
  for (int i = 0; i < Source->Count(); ++i) {
    TcxCustomFilterCriteriaItem* node = Source->Items(i);
    if (node->IsGroup()) {
      auto* group = static_cast<TcxFilterCriteriaItemList*>(node);
      // The new group belongs to Target as soon as it is constructed, so an exception deeper in
      // the recursion frees it along with the detached tree.
      BuildGroupRows(new TcxGroupViewInfo(this, Target, group->BoolKind()), group);
    } else {
      auto* condition = dynamic_cast<TcxFilterControlCriteriaItem*>(node);
      if (!condition) cxFilterControlError();
      BuildConditionRow(Target, condition);
    }
  }
}

void TcxCustomFilterControlModel::BuildConditionRow(TcxGroupViewInfo* Target,
                                                    TcxFilterControlCriteriaItem* Source) {
  const TcxFilterItemLink itemLink = Source->ItemLink();
  // The link is looked up again instead of trusting any stored position, since the component's
  // items may stand in a different order than when the filter was made.
  const int index = HasItems() ? ItemIndexOfLink(itemLink) : -1;
  if (index < 0) cxFilterControlError();
  auto* row = new TcxConditionViewInfo(this, Target);
  row->FItemIndex = index;
  row->FItemLink = itemLink;
  row->FItemText = GetLink()->GetItemCaption(index);
  // The criteria's kind alone does not decide the operator; whether the operand is null is passed
  // as well, because the blank operators are written with a null operand.
  row->FOperator =
      cxFilterControlOperatorOfKind(Source->Kind(), Source->ConditionIsNull(Source->Operand()));
  TcxValuesViewInfo* values = row->Values();
  const Variant& operand = Source->Operand();
  const TcxFilterControlValueCount count = ValueCountOf(row->FOperator);
  // Array bounds need not start at 0, so texts are matched by distance from the low bound: bounds
  // 1 to 2 ask for two texts and use texts 0 and 1. Values beyond the texts that were found get an
  // empty text.
  if (count == fvcTwo || count == fvcList) {
    // A stored operand that is no array (a file written elsewhere) counts as a list of one.
    const int low = operand.IsArray() ? VarArrayLowBound(operand, 1) : 0;
    const int high = operand.IsArray() ? VarArrayHighBound(operand, 1) : 0;
    const std::vector<AnsiString> texts =
        SplitListValueTexts(Source->DisplayText(), high - low + 1);
    for (int i = low; i <= high; ++i) {
      TcxValueInfo* value = values->AddValue();
      value->Value = operand.IsArray() ? operand[i] : operand;
      const size_t n = size_t(i - low);
      value->ValueText = n < texts.size() ? texts[n] : AnsiString();
    }
    // A range always has its two ends, so that writing it back never reads past them.
    if (count == fvcTwo) row->ResetValues(true);
  } else {
    TcxValueInfo* value = values->AddValue();
    value->Value = operand;
    value->ValueText = Source->DisplayText();
  }
  // InitEditor and not SelectItem, which would replace the operator and values just read with the
  // item's defaults.
  row->InitEditor();
}

// ---------------------------------------------------------------------------------------------
// Criteria from rows, applying

void TcxCustomFilterControlModel::UpdateCriteriaFromRows() {
  // One incomplete row leaves the whole criteria as it was; it is never rebuilt from part of the
  // rows.
  if (!AreRowsComplete()) return;
  TcxFilterCriteriaUpdate update(Criteria());
  Criteria()->Clear();
  Criteria()->Root()->SetBoolKind(FRoot->BoolOperator());
  AddGroupConditions(FRoot.get(), Criteria()->Root());
}

void TcxCustomFilterControlModel::AddGroupConditions(TcxGroupViewInfo* Group,
                                                     TcxFilterCriteriaItemList* Target) {
  // Each row group becomes a nested list with its own operator, and a group without rows still
  // gets an empty list, so the criteria has the same shape as the tree.
  for (int i = 0; i < Group->Count(); ++i) {
    TcxCustomRowViewInfo* row = Group->Rows(i);
    if (row->IsGroup()) {
      auto* group = static_cast<TcxGroupViewInfo*>(row);
      TcxFilterCriteriaItemList* list = Target->AddItemList(fboAnd);
      list->SetBoolKind(group->BoolOperator());
      AddGroupConditions(group, list);
    } else AddRowCondition(static_cast<TcxConditionViewInfo*>(row), Target);
  }
}

void TcxCustomFilterControlModel::AddRowCondition(TcxConditionViewInfo* Condition,
                                                  TcxFilterCriteriaItemList* Target) {
  const TcxFilterControlOperatorInfo& info = cxFilterControlOperatorInfo(Condition->Operator());
  TcxValuesViewInfo* values = Condition->Values();
  // A missing value reads as an empty one.
  auto valueAt = [&](int Index) {
    return Index < values->Count() ? *values->Items(Index) : TcxValueInfo();
  };
  Variant operand;
  AnsiString text;
  switch (info.Operator) {
  case fcoEqual:
  case fcoNotEqual: {
    const TcxValueInfo value = valueAt(0);
    operand = value.Value;
    text = value.Value.IsNull() ? BlankText() : value.ValueText;
    break;
  }
  case fcoBlanks:
  case fcoNonBlanks:
    operand = Null();
    text = BlankText();
    break;
  case fcoBetween:
  case fcoNotBetween: {
    // Ascending; equal ends keep their order, so that saving again writes the same range.
    TcxValueInfo low = valueAt(0), high = valueAt(1);
    // Whole entries are swapped, so each text stays with its value: ends 9 and 3 are written as 3
    // and 9 with their texts in that order.
    if (CompareVariants(low.Value, high.Value) > 0) std::swap(low, high);
    operand = VarArrayOfPair(low.Value, high.Value);
    text = JoinListValueTexts({low.ValueText, high.ValueText});
    break;
  }
  case fcoInList:
  case fcoNotInList: {
    // Values and texts are collected in step, because BuildConditionRow later pairs them by
    // position. Order and duplicates are kept as entered.
    std::vector<Variant> items;
    std::vector<AnsiString> texts;
    for (int i = 0; i < values->Count(); ++i) {
      items.push_back(values->Items(i)->Value);
      texts.push_back(values->Items(i)->ValueText);
    }
    operand = VarArrayOf(items);
    text = JoinListValueTexts(texts);
    break;
  }
  default: {
    const TcxValueInfo value = valueAt(0);
    operand = value.Value;
    // Here an empty text shows as blank just like null. The equality case above tests for null
    // alone and so keeps an empty text distinct from a blank.
    text = VarIsNullOrEmptyText(value.Value) ? BlankText() : value.ValueText;
  }
  }
  Target->AddItem(cxFilterItemLinkToObject(Condition->ItemLink()), info.Kind, operand, text);
}

void TcxCustomFilterControlModel::ApplyFilter() {
  IcxFilterControl* link = GetLink();
  TcxFilterCriteria* target = link ? link->GetCriteria() : nullptr;
  // Without a link or its criteria nothing happens, and the OnApplyFilter handler is not called
  // either.
  if (!target) return;
  // Done before the scope exit below is set up: if this throws, the rows are not rebuilt and the
  // user's edits remain.
  UpdateCriteriaFromRows();
  // However the copy or the handler ends, the rows show what the link's criteria now holds.
  TScopeExit takeBack([&] {
    // Unless the handler unlinked the component (or freed it, which unlinks it).
    if (GetLink() != link) return;
    // The link's criteria may have been changed by the handler or left partly filled by a failed
    // copy, so it is read back before the rows are rebuilt. The rebuild frees the old rows:
    // pointers to them held across ApplyFilter are no longer valid.
    if (target != Criteria()) Criteria()->Assign(target);
    UpdateRowsFromCriteria();
  });
  if (target != Criteria()) {
    TMemoryStream stream;
    Criteria()->SaveCriteria(&stream);
    stream.SetPosition(0);
    // The update ends with this block, so it is already closed when the handler runs.
    TcxFilterCriteriaUpdate update(target);
    target->Clear();
    target->LoadCriteria(&stream);
  }
  if (FOnApplyFilter) FOnApplyFilter(this);
}

AnsiString TcxCustomFilterControlModel::GetFilterCaption() {
  // Asking for the caption has a side effect: the criteria is brought up to date with the rows
  // first. GetFilterText does the same.
  UpdateCriteriaFromRows();
  return FRoot->Count() == 0 ? AnsiString() : Criteria()->GetFilterCaption();
}

AnsiString TcxCustomFilterControlModel::GetFilterText() {
  UpdateCriteriaFromRows();
  return FRoot->Count() == 0 ? AnsiString() : Criteria()->GetFilterExpression();
}

void TcxCustomFilterControlModel::FillOperatorList(TStrings* Strings) {
  TStringsUpdate update(Strings);
  Strings->Clear();
  // With a group focused the list stays empty. For a condition, each entry carries the operator's
  // number, since unsupported operators are left out and positions do not match the enumeration.
  auto* condition = dynamic_cast<TcxConditionViewInfo*>(FFocusedRow);
  if (!condition) return;
  for (int op = fcoEqual; op < cxFilterControlOperatorCount; ++op)
    if (condition->SupportedOperators().ContainsOrd(op))
      Strings->AddObject(cxFilterControlOperatorCaption(TcxFilterControlOperator(op)),
                         cxFilterItemLinkToObject(op));
}

// ---------------------------------------------------------------------------------------------
// Filter files

void TcxCustomFilterControlModel::LoadFromFile(const AnsiString& FileName) {
  TFileStream stream(FileName, fmOpenRead | fmShareDenyWrite);
  LoadFromStream(&stream);
}

void TcxCustomFilterControlModel::LoadFromStream(TStream* Stream) {
  if (!HasItems()) cxFilterControlError();
  // The rest of the stream in one block (one allocation however large the filter), read twice:
  // into a separate criteria whose rows are built aside, so that a refused stream or an unknown
  // item changes nothing, and then into the criteria itself. The stream is left just past the
  // criteria.
  const Int64 start = Stream->Position(), left = StreamBytesLeft(Stream);
  if (left > std::numeric_limits<Integer>::max()) cxDataReadError(); // no filter is that large
  TMemoryStream bytes;
  bytes.SetSize(left);
  if (bytes.Size() > 0) Stream->ReadBuffer(bytes.Memory(), Integer(bytes.Size()));
  bytes.SetPosition(0);
  std::unique_ptr<TcxFilterControlCriteria> loaded = GetCriteriaClass().Create(this);
  {
    // Runs on failure too, and moves the caller's stream by what the criteria consumed rather than
    // by the whole block. Starting at 100 with 40 bytes read, it ends at 140, and data stored
    // behind the filter can still be read.
    TScopeExit rewind([&] { Stream->SetPosition(start + bytes.Position()); });
    loaded->LoadCriteria(&bytes);
  }
  TUpdateGuard<TcxCustomFilterControlModel> lock(this);
  // The last step that can refuse an unknown item, so it comes before the model's own criteria is
  // loaded; the other order could leave new criteria beside old rows.
  ReplaceRowsFrom(loaded->Root());
  bytes.SetPosition(0);
  Criteria()->LoadCriteria(&bytes);
}

void TcxCustomFilterControlModel::SaveToFile(const AnsiString& FileName) {
  TAtomicFileStream stream(FileName);
  SaveToStream(&stream);
  // Reached only when the whole criteria was written; an exception while saving skips the commit.
  stream.Commit(true);
}

void TcxCustomFilterControlModel::SaveToStream(TStream* Stream) {
  UpdateCriteriaFromRows();
  Criteria()->SaveCriteria(Stream);
}

// ---------------------------------------------------------------------------------------------
// Edit operations

void TcxCustomFilterControlModel::AddCondition(TcxCustomRowViewInfo* Row) {
  if (!HasItems()) return;
  // Without a given row the condition goes to the group of the last row in display order, which
  // may be a nested group.
  TcxGroupViewInfo* group = NearestGroup(Row ? Row : FRows.back());
  auto* condition = new TcxConditionViewInfo(this, group);
  // Covers a failure in SelectItem: the delete also detaches the condition from its group, so no
  // half-made row remains in the tree.
  TScopeExit undo([condition] { delete condition; });
  condition->SelectItem(0);
  undo.Dismiss();
  RefreshRowList();
  // The new row and the add-condition button below it come into view first.
  SetFocus(condition, fhtAddCondition);
  LayoutChanged();
  MakeFocusVisible();
  SetFocus(condition, fhtItem);
  LayoutChanged();
}

void TcxCustomFilterControlModel::AddGroup() {
  if (!HasItems()) return;
  auto* group = new TcxGroupViewInfo(this, NearestGroup(FFocusedRow), fboAnd);
  // The group is listed before it gets its first condition, so the flat list matches the tree even
  // if adding that condition fails.
  RefreshRowList();
  AddCondition(group);
}

void TcxCustomFilterControlModel::AddValue() {
  if (!HasItems()) return;
  auto* condition = dynamic_cast<TcxConditionViewInfo*>(FFocusedRow);
  if (!condition) return;
  condition->Values()->AddValue();
  SetFocus(condition, fhtValue, condition->Values()->Count() - 1);
  LayoutChanged();
}

void TcxCustomFilterControlModel::RemoveFocused() {
  auto* condition = dynamic_cast<TcxConditionViewInfo*>(FFocusedRow);
  // Only a list with at least two values loses a single value; in every other case the whole row
  // goes. Deleting value 2 of three moves the focus to value 1, while deleting value 0 leaves it
  // at 0, on the value that moved up.
  if (condition && FFocusedElement == fhtValue && ValueCountOf(condition->Operator()) == fvcList &&
      condition->Values()->Count() > 1 && FFocusedValueIndex >= 0 &&
      FFocusedValueIndex < condition->Values()->Count()) {
    condition->Values()->Delete(FFocusedValueIndex);
    if (FFocusedValueIndex > 0) --FFocusedValueIndex;
    LayoutChanged();
    return;
  }
  RemoveRow();
}

void TcxCustomFilterControlModel::RemoveRow() {
  // Climbs while the row is the only child of a group below the root, so that no emptied group is
  // left behind. For a root holding A and G, where G holds only H and H only B, removing B deletes
  // G with all it contains and focuses A.
  TcxCustomRowViewInfo* row = FFocusedRow;
  if (!row || row == FRoot.get()) return;
  while (row->Parent() != FRoot.get() && row->Parent()->Count() == 1) row = row->Parent();
  // Read before the delete, while the index map is still valid. In depth-first order the preceding
  // row lies outside the subtree being removed, so it survives; at the least it is the root.
  TcxCustomRowViewInfo* focused = FRows[size_t(std::max(0, IndexOfRow(row) - 1))];
  delete row;
  SetFocus(focused, focused->IsGroup() ? fhtBoolOperator : fhtItem);
  // The hot row may be one of those just freed.
  SetHot(nullptr, fhtNone);
  RefreshRowList();
  LayoutChanged();
  MakeFocusVisible();
}

void TcxCustomFilterControlModel::ChangeItem(TcxConditionViewInfo* Condition, int ItemIndex) {
  // A different item gets its operator and empty values in SelectItem. The block below matters
  // when the same item is chosen again, since SelectItem then returns without changing anything.
  Condition->SelectItem(ItemIndex);
  SetFocus(Condition, fhtOperator);
  if (Condition->SupportedOperators().Contains(fcoLike) && Condition->ValueType() &&
      Condition->ValueType()->HoldsText()) {
    Condition->SetOperator(fcoLike);
    // The same item chosen again keeps its values: "like" takes only one of them.
    Condition->ResetValues(true);
  }
  LayoutChanged();
}

void TcxCustomFilterControlModel::ChangeOperator(TcxConditionViewInfo* Condition,
                                                 TcxFilterControlOperator Operator) {
  cxFilterControlOperatorInfo(Operator); // refuses fcoNone and values beyond the table
  Condition->SetOperator(Operator);
  // Keeps what fits, so switching between "equal" and "between" does not lose the first value.
  Condition->ResetValues(true);
  if (Condition->HasValues()) SetFocus(Condition, fhtValue, 0);
  else SetFocus(Condition, fhtOperator);
  LayoutChanged();
}

void TcxCustomFilterControlModel::ChangeBoolOperator(TcxGroupViewInfo* Group,
                                                     TcxFilterBoolOperatorKind BoolOperator) {
  Group->SetBoolOperator(BoolOperator);
  LayoutChanged();
}

// ---------------------------------------------------------------------------------------------
// The linked model

TcxFilterControlModel::TcxFilterControlModel(TComponent* AOwner)
    : TcxCustomFilterControlModel(AOwner) {}

IcxFilterControl* TcxFilterControlModel::GetLink() { return FLink; }

void TcxFilterControlModel::LinkTo(TComponent* AComponent) { SetLinkComponent(AComponent); }

void TcxFilterControlModel::SetLinkComponent(TComponent* Value) {
  IcxFilterControl* link = nullptr;
  // A component without the filter interface is ignored and the present link stays. Null passes
  // this test and unlinks.
  if (Value && !Supports(Value, &link)) return;
  // Linking the same component again does nothing; in particular, its criteria is not read anew.
  if (Value == FLinkComponent.Get()) return;
  FLinkComponent.Set(Value);
  FLink = link;
  TcxFilterCriteria* criteria = link ? link->GetCriteria() : nullptr;
  // The new component stays linked even without criteria; the model is just emptied, and
  // ApplyFilter then does nothing.
  if (!criteria) {
    Clear();
    return;
  }
  TUpdateGuard<TcxCustomFilterControlModel> lock(this);
  // The rows of the old link mean nothing to the new one, also when the new one's criteria
  // cannot be shown.
  ClearRows();
  if (criteria != Criteria()) Criteria()->Assign(criteria);
  UpdateRowsFromCriteria();
}

void TcxFilterControlModel::Notification(TComponent* AComponent, TOperation Operation) {
  inherited::Notification(AComponent, Operation);
  // Goes on only when the notification concerns the linked component; for others the rows and the
  // link stay.
  if (!FLinkComponent.Notification(AComponent, Operation)) return;
  // The component is being freed: its interface must not be called any more.
  FLink = nullptr;
  // While the model itself is being destroyed, Clear is skipped: it would create criteria if there
  // were none yet and raise a layout event.
  if (!ComponentState().Contains(csDestroying)) Clear();
}
