// The criteria tree, its evaluation, texts and stream form, and the filter value list.
//
// Sections: nodes | groups | conditions | criteria (settings, texts, stream, removal) |
// value list

#include "grid/data/cxFilter.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <iterator>

#include "grid/data/cxDataConsts.h"
#include "grid/data/cxDataStorage.h"
#include "grid/data/cxFilterConsts.h"
#include "grid/data/cxVariants.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Streams.h"
#include "platform/rtl/SysUtils.h"

IMPLEMENT_CLASS(TcxCustomFilterCriteriaItem, TObject)
IMPLEMENT_CLASS(TcxFilterCriteriaItemList, TcxCustomFilterCriteriaItem)
IMPLEMENT_CLASS(TcxFilterCriteriaItem, TcxCustomFilterCriteriaItem)
IMPLEMENT_CLASS(TcxFilterCriteria, TPersistent)
IMPLEMENT_CLASS(TcxFilterValueList, TObject)

// ---------------------------------------------------------------------------------------------
// Nodes

TcxCustomFilterCriteriaItem::TcxCustomFilterCriteriaItem(TcxFilterCriteriaItemList* AParent)
    : FParent(AParent) {}

// Deleting a node is enough to take it out of the tree: it unlinks itself from its parent, which
// then reports the change. A node whose FParent is null just goes.
TcxCustomFilterCriteriaItem::~TcxCustomFilterCriteriaItem() {
  if (FParent) FParent->RemoveChild(this);
}

void TcxCustomFilterCriteriaItem::NotifyChanged() {
  if (TcxFilterCriteria* criteria = OwnerCriteria()) criteria->NotifyIfUnlocked();
}

// The search climbs from parent to parent until a group with FRootOf set answers. A node in no
// such tree gets null, and its changes are then reported to nobody.
TcxFilterCriteria* TcxCustomFilterCriteriaItem::OwnerCriteria() const {
  return FParent ? FParent->OwnerCriteria() : nullptr;
}

// ReadNodes calls this for each node after the rest of its data, for a group after its children. A
// node that writes more at the end of its SaveTo must read just as much here, or the next node
// would start at the wrong byte.
void TcxCustomFilterCriteriaItem::LoadExtra(TStream*) {}

// The leading byte tells ReadNodes which form follows: 1 for a group, 0 for a condition.
void TcxCustomFilterCriteriaItem::SaveTo(TStream* Stream) {
  StreamWriteByte(Stream, IsGroup() ? 1 : 0);
}

// ---------------------------------------------------------------------------------------------
// Groups

TcxFilterCriteriaItemList::TcxFilterCriteriaItemList(TcxFilterCriteriaItemList* AParent,
                                                     TcxFilterBoolOperatorKind ABoolKind)
    : TcxCustomFilterCriteriaItem(AParent), FBoolKind(ABoolKind) {
  FGroupNode = true;
}

TcxFilterCriteriaItemList::~TcxFilterCriteriaItemList() {
  while (!FChildren.empty()) delete FChildren.back(); // each removes itself
}

TcxFilterCriteria* TcxFilterCriteriaItemList::OwnerCriteria() const {
  return FRootOf ? FRootOf : TcxCustomFilterCriteriaItem::OwnerCriteria();
}

// The order is flag, kind, child count, then the children depth first. ReadNodes reads in the same
// order, so a change here needs one there.
void TcxFilterCriteriaItemList::SaveTo(TStream* Stream) {
  TcxCustomFilterCriteriaItem::SaveTo(Stream);
  StreamWriteByte(Stream, FBoolKind);
  StreamWriteInt32(Stream, Count());
  for (auto* child : FChildren) child->SaveTo(Stream);
}

TcxFilterCriteriaItem* TcxFilterCriteriaItemList::AddItem(TObject* ALinkedObject,
                                                          TcxFilterOperatorKind AKind,
                                                          const Variant& AOperand,
                                                          const AnsiString& ADisplayText) {
  // Conditions are made by the criteria and not here, so a group that reaches no criteria cannot
  // take any.
  TcxFilterCriteria* criteria = OwnerCriteria();
  if (!criteria) throw EInvalidOperation("TcxFilterCriteriaItemList.AddItem: no criteria");
  return criteria->AddCondition(this, ALinkedObject, AKind, AOperand, ADisplayText);
}

TcxFilterCriteriaItemList*
TcxFilterCriteriaItemList::AddItemList(TcxFilterBoolOperatorKind ABoolKind) {
  auto* group = new TcxFilterCriteriaItemList(this, ABoolKind);
  Append(group);
  NotifyChanged();
  return group;
}

// Links both ways but neither reports the change nor unlinks Item from a former group. A caller
// moving a node must clear the old list itself, or two groups would delete the same child.
void TcxFilterCriteriaItemList::Append(TcxCustomFilterCriteriaItem* Item) {
  Item->FParent = this;
  FChildren.push_back(Item);
}

void TcxFilterCriteriaItemList::ClearChildren() {
  TcxFilterCriteria* criteria = OwnerCriteria();
  // Each deleted child reports a change through RemoveChild; the lock turns these into the single
  // report made by EndUpdate.
  if (criteria) criteria->BeginUpdate();
  while (!FChildren.empty()) delete FChildren.back();
  if (criteria) criteria->EndUpdate();
}

// An Item that is not in the list is passed over without a report. This happens when AddCondition
// fails: the condition already has its parent but was not yet appended.
void TcxFilterCriteriaItemList::RemoveChild(TcxCustomFilterCriteriaItem* Item) {
  for (auto it = FChildren.begin(); it != FChildren.end(); ++it)
    if (*it == Item) {
      // The list and the parent link are settled before the report, so a handler sees the tree
      // without the item.
      FChildren.erase(it);
      Item->FParent = nullptr;
      NotifyChanged();
      return;
    }
}

TcxCustomFilterCriteriaItem* TcxFilterCriteriaItemList::Items(int Index) const {
  return Index >= 0 && Index < Count() ? FChildren[size_t(Index)] : nullptr;
}

void TcxFilterCriteriaItemList::SetBoolKind(TcxFilterBoolOperatorKind Value) {
  if (FBoolKind == Value) return;
  FBoolKind = Value;
  NotifyChanged();
}

// For a single record asked from outside; the recursion in Evaluate hands the criteria down
// instead of climbing to it at every node.
bool TcxFilterCriteriaItemList::DoMatch(int RecordIndex) {
  return Evaluate(RecordIndex, OwnerCriteria());
}

// Folds the children's results from left to right into the group's result. The negation is folded
// in child by child: NOT AND becomes "some child is False" and NOT OR "no child is True". The loop
// ends early only when the result can no longer change and RestIsPure allows the remaining
// children to be skipped.
bool TcxFilterCriteriaItemList::Evaluate(int RecordIndex, TcxFilterCriteria* Criteria) {
  const bool negated = FBoolKind == fboNotAnd || FBoolKind == fboNotOr;
  // AND and NOT OR can only stay False once False; OR and NOT AND only stay True once True.
  const bool settledValue = FBoolKind == fboOr || FBoolKind == fboNotAnd;
  // Stands for a group without children, which matches every record whatever its kind.
  bool result = true;
  const size_t count = FChildren.size();
  for (size_t i = 0; i < count; ++i) {
    TcxCustomFilterCriteriaItem* child = FChildren[i];
    // The child is evaluated before its result is combined, so the && and || below skip no
    // evaluation by themselves.
    const bool c =
        child->FGroupNode
            ? static_cast<TcxFilterCriteriaItemList*>(child)->Evaluate(RecordIndex, Criteria)
            : static_cast<TcxFilterCriteriaItem*>(child)->Evaluate(RecordIndex, Criteria);
    // The first child seeds the result, negated in a NOT group. NOT AND over True, False starts as
    // False and then becomes False || !False = True.
    if (i == 0) result = negated ? !c : c;
    else switch (FBoolKind) {
      case fboAnd: result = result && c; break;
      case fboOr: result = result || c; break;
      case fboNotAnd: result = result || !c; break; // not all
      case fboNotOr: result = result && !c; break;  // none
      }
    // (The last child's result, unpredictable, tested last.)
    if (i + 1 < count && Criteria && result == settledValue &&
        RestIsPure(i + 1, Criteria->SettingsStamp()))
      break;
  }
  return result;
}

// A group is pure when each of its children is; an empty one is pure too.
bool TcxFilterCriteriaItemList::IsPure(uint64_t SettingsStamp) const {
  return RestIsPure(0, SettingsStamp);
}

// Purity is asked for one settings stamp, since a condition prepared under other settings must be
// prepared again before it can be judged.
bool TcxFilterCriteriaItemList::RestIsPure(size_t From, uint64_t SettingsStamp) const {
  for (size_t i = From; i < FChildren.size(); ++i) {
    const TcxCustomFilterCriteriaItem* child = FChildren[i];
    if (!(child->FGroupNode
              ? static_cast<const TcxFilterCriteriaItemList*>(child)->IsPure(SettingsStamp)
              : static_cast<const TcxFilterCriteriaItem*>(child)->IsPure(SettingsStamp)))
      return false;
  }
  return true;
}

// One child that cannot be compiled makes the whole group fail, and KeepMatchingRecords then
// evaluates record by record. It must succeed before FillMatches is called, as that relies on the
// paths chosen here.
bool TcxFilterCriteriaItemList::Compile(TcxFilterCriteria* Criteria) {
  for (TcxCustomFilterCriteriaItem* child : FChildren)
    if (!(child->FGroupNode ? static_cast<TcxFilterCriteriaItemList*>(child)->Compile(Criteria)
                            : static_cast<TcxFilterCriteriaItem*>(child)->Compile(Criteria)))
      return false;
  return true;
}

// Writes one byte per record: FilterMatch, 0, or a value with FilterUnknown set where the record
// must go through Evaluate. Take an AND over records 4, 7, 9 whose first child gives match, 0,
// match. The second child gets only 4 and 9; if it gives 0, match, the bytes become 0, 0, match
// and a third child sees record 9 alone.
void TcxFilterCriteriaItemList::FillMatches(const int* Records, size_t Count, uint8_t* Matches) {
  // As Evaluate combines its children's results. Every child is pure, so a record settled by the
  // children before (False in an AND, True in an OR) or left unknown needs no more of them: each
  // further child matches only the records still open, gathered into a kept list.
  if (FChildren.empty()) { // True, NOT groups too
    std::memset(Matches, FilterMatch, Count);
    return;
  }
  auto fill = [](TcxCustomFilterCriteriaItem* Child, const int* R, size_t N, uint8_t* Out) {
    if (Child->FGroupNode) static_cast<TcxFilterCriteriaItemList*>(Child)->FillMatches(R, N, Out);
    else static_cast<TcxFilterCriteriaItem*>(Child)->FillMatches(R, N, Out);
  };
  // The first child is given all the records and writes every byte of Matches, so the caller need
  // not clear the array.
  fill(FChildren[0], Records, Count, Matches);
  // The match that leaves a record open: True in an AND (and NOT AND), False in an OR.
  const uint8_t open = FBoolKind == fboAnd || FBoolKind == fboNotAnd ? FilterMatch : 0;
  // Here places holds positions in Matches and records the record numbers found there. The three
  // vectors live outside the loop so that later children reuse their memory.
  std::vector<uint32_t> places;
  std::vector<int> records;
  std::vector<uint8_t> matches;
  for (size_t c = 1; c < FChildren.size(); ++c) {
    places.clear();
    // An unknown byte equals neither FilterMatch nor 0, so it is not gathered and stays unknown to
    // the end.
    for (size_t i = 0; i < Count; ++i)
      if (Matches[i] == open) places.push_back(uint32_t(i));
    if (places.empty()) break;
    records.resize(places.size());
    for (size_t k = 0; k < places.size(); ++k) records[k] = Records[places[k]];
    matches.resize(places.size());
    fill(FChildren[c], records.data(), records.size(), matches.data());
    // The new result simply replaces the old one: in an open record the children so far leave the
    // outcome to this child.
    for (size_t k = 0; k < places.size(); ++k) Matches[places[k]] = matches[k];
  }
  // Up to here a NOT group was worked out as the plain AND or OR; now the whole is inverted. The
  // flip leaves the FilterUnknown bit alone, so unknown records are still sent to Evaluate.
  if (FBoolKind == fboNotAnd || FBoolKind == fboNotOr)
    for (size_t i = 0; i < Count; ++i) Matches[i] = uint8_t(Matches[i] ^ FilterMatch);
}

// ---------------------------------------------------------------------------------------------
// Conditions

TcxFilterCriteriaItem::TcxFilterCriteriaItem(TcxFilterCriteriaItemList* AParent,
                                             const AnsiString& ADisplayText,
                                             const Variant& AOperand, TcxFilterOperatorKind AKind,
                                             TObject* ALinkedObject)
    : TcxCustomFilterCriteriaItem(AParent), FDisplayText(ADisplayText),
      FLinkedObject(ALinkedObject), FKind(AKind), FOperand(AOperand) {}

TcxFilterCriteriaItem::~TcxFilterCriteriaItem() = default;

// The linked object is written as the ID the criteria gives it, since a pointer means nothing once
// reloaded; without a criteria the ID is -1. The order of the fields must stay that of ReadNodes.
void TcxFilterCriteriaItem::SaveTo(TStream* Stream) {
  TcxCustomFilterCriteriaItem::SaveTo(Stream);
  StreamWriteByte(Stream, FKind);
  StreamWriteText(Stream, FDisplayText);
  TcxFilterCriteria* criteria = OwnerCriteria();
  StreamWriteInt32(Stream, criteria ? criteria->ItemLinkToID(FLinkedObject) : -1);
  StreamWriteVariant(Stream, FOperand);
}

AnsiString TcxFilterCriteriaItem::GetDisplayValueText() {
  // The operator works on a copy, so the stored display text stays as it was given.
  AnsiString text = FDisplayText;
  if (FOperator) FOperator->PrepareDisplayValue(text);
  return text;
}

AnsiString TcxFilterCriteriaItem::GetValueText(bool ForDisplay) {
  if (ForDisplay) return GetDisplayValueText();
  return FOperator ? FOperator->FormatValue(FOperand) : AnsiString();
}

// A Null operand changes the operator, not the kind: "equal" and "like" become the test for Null,
// their negations the test for not Null. Other kinds keep their own operator even with a Null
// operand. What counts as Null is decided by ConditionIsNull, so the criteria's options must be
// set before this runs.
TcxFilterOperatorClass TcxFilterCriteriaItem::GetFilterOperatorClass() {
  if (ConditionIsNull(FOperand)) {
    if (FKind == foEqual || FKind == foLike)
      return TcxFilterOperatorClass::Of<TcxFilterNullOperator>();
    if (FKind == foNotEqual || FKind == foNotLike)
      return TcxFilterOperatorClass::Of<TcxFilterNotNullOperator>();
  }
  return cxFilterOperatorClassOf(FKind);
}

// Must follow each change of kind or operand, because the operator is chosen from both. All that
// was prepared for the former operator is dropped with it.
void TcxFilterCriteriaItem::RebuildOperator() {
  TcxFilterOperatorClass operatorClass = GetFilterOperatorClass();
  if (!operatorClass.CanCreate())
    throw EInvalidOperation("TcxFilterCriteriaItem.RebuildOperator: no operator for the kind");
  FOperator = operatorClass.Create(this);
  // All bits set is a value the counted settings stamp does not reach in practice, so the next
  // evaluation is sure to prepare the operand for the new operator.
  FComparableStamp = ~uint64_t(0);
  FTextPath = false;
  FTextSeen = false;
  FNumberPath = false;
  FNumberSeen = false;
  FNumberSourcePass = 0;
}

// The criteria may also count an empty text as Null (fcoSoftNull); without a criteria only a true
// Null counts.
bool TcxFilterCriteriaItem::ConditionIsNull(const Variant& Value) {
  TcxFilterCriteria* criteria = OwnerCriteria();
  return criteria ? criteria->IsNullValue(Value) : Value.IsNull();
}

// The display text takes no part in matching, so the operator and its prepared operand are kept.
void TcxFilterCriteriaItem::SetDisplayText(const AnsiString& Value) {
  if (FDisplayText == Value) return;
  FDisplayText = Value;
  NotifyChanged();
}

void TcxFilterCriteriaItem::SetKind(TcxFilterOperatorKind Value) {
  if (FKind == Value) return;
  FKind = Value;
  // The operator is rebuilt before the report, since a handler may evaluate records at once.
  RebuildOperator();
  NotifyChanged();
}

void TcxFilterCriteriaItem::SetOperand(const Variant& Value) {
  // Unlike the kind, the operand is not compared with the old one: setting an equal value also
  // rebuilds the operator and reports a change.
  FOperand = Value;
  RebuildOperator();
  NotifyChanged();
}

// Needs the operator, so AddCondition calls it after RebuildOperator. A text given by the caller
// is kept.
void TcxFilterCriteriaItem::FillBlankDisplayText() {
  if (FDisplayText.empty() && FOperator && FOperator->Is<TcxFilterNullOperator>())
    FDisplayText = GetFilterText(cxSFilterBlankCaption);
}

// A condition that can lend no reference to a stored text answers False, and the evaluation goes
// on to the number path or to RecordValue.
bool TcxFilterCriteriaItem::RecordTextRef(int, const AnsiString*& Text) {
  Text = nullptr;
  return false;
}

namespace {
// ReadFilterNumber, inline in the evaluation of a condition.
[[gnu::always_inline]] inline bool ReadNumber(const TcxFilterNumberSource& Source, int RecordIndex,
                                              TcxFilterNumber& Number) {
  if (RecordIndex < 0) return false;
  const Byte* buffer = Source.Storage->RecordBufferOf(RecordIndex);
  // The byte at Position tells whether a value is there, and the value starts one byte later. At
  // position 8 the flag is byte 8 and a 32-bit integer fills bytes 9 to 12.
  if (!buffer || buffer[Source.Position] == 0) return false; // Null
  const Byte* field = buffer + Source.Position + 1;
  auto load = [field](auto V) {
    // The value follows a single flag byte and may lie unaligned, so it is copied out instead of
    // being read through a cast pointer.
    std::memcpy(&V, field, sizeof V);
    return V;
  };
  using TN = TcxFilterNumber;
  using TS = TcxFilterNumberSource;
  // Integers of every width are widened to 64 bits, so the operator sees one integer form.
  // Currency stays the stored 64-bit integer under its own tag. Only floats and dates leave the
  // switch by break, to reach the NaN test below.
  switch (Source.Load) {
  case TS::flInt16: Number = {TN::fnInteger, load(int16_t()), 0}; return true;
  case TS::flWord: Number = {TN::fnInteger, load(uint16_t()), 0}; return true;
  case TS::flInt32: Number = {TN::fnInteger, load(int32_t()), 0}; return true;
  case TS::flInt64: Number = {TN::fnInteger, load(int64_t()), 0}; return true;
  case TS::flCurrency: Number = {TN::fnCurrency, load(int64_t()), 0}; return true;
  case TS::flFloat: Number = {TN::fnFloat, 0, load(double())}; break;
  case TS::flDate: Number = {TN::fnDate, 0, load(double())}; break;
  }
  // A NaN is refused like a Null, which sends the record on to the comparison by variants.
  return !std::isnan(Number.Float);
}
} // namespace

// By default a condition has no direct source of numbers or texts, and its records are read one at
// a time through RecordValue.
bool TcxFilterCriteriaItem::RecordNumberSource(TcxFilterNumberSource&) { return false; }
bool TcxFilterCriteriaItem::RecordTextSource(TcxFilterTextSource&) { return false; }

bool FilterTextSourceOf(const TcxDataStorage* Storage, const TcxValueDef* ValueDef,
                        TcxFilterTextSource& Source) {
  // Only a laid-out, kept value of exactly the string type can be read straight from the record
  // buffer. On failure Source is left untouched.
  if (!Storage || !ValueDef || !ValueDef->IsLaidOutKept() ||
      ValueDef->TypeClass() != cxValueTypeClass<TcxStringValueType>())
    return false;
  Source = {Storage, ValueDef->Position()};
  return true;
}

TcxFilterPass::TcxFilterPass(TcxFilterCriteria* ACriteria) : FCriteria(ACriteria) {
  static uint64_t passes = 0;
  // Only the outermost pass takes a new number; a nested one shares it, so sources already asked
  // for stay valid. The counter is common to all criteria and starts at 1, which leaves 0 to mean
  // "no pass".
  if (FCriteria->FPassDepth++ == 0) FCriteria->FPass = ++passes;
}

bool FilterNumberSourceOf(const TcxDataStorage* Storage, const TcxValueDef* ValueDef,
                          TcxFilterNumberSource& Source) {
  using TS = TcxFilterNumberSource;
  // Maps each value type to the way its stored bytes are loaded. Object values are read as 32-bit
  // integers. A type that is not listed gets no number source and is compared through variants.
  static const struct {
    TcxValueTypeClass Type;
    TS::TLoad Load;
  } loads[] = {
      {cxValueTypeClass<TcxIntegerValueType>(), TS::flInt32},
      {cxValueTypeClass<TcxObjectValueType>(), TS::flInt32},
      {cxValueTypeClass<TcxFloatValueType>(), TS::flFloat},
      {cxValueTypeClass<TcxDateTimeValueType>(), TS::flDate},
      {cxValueTypeClass<TcxCurrencyValueType>(), TS::flCurrency},
      {cxValueTypeClass<TcxLargeIntValueType>(), TS::flInt64},
      {cxValueTypeClass<TcxSmallintValueType>(), TS::flInt16},
      {cxValueTypeClass<TcxWordValueType>(), TS::flWord},
  };
  if (!Storage || !ValueDef || !ValueDef->IsLaidOutKept()) return false;
  // The type must be the very class listed; a class derived from it is not taken.
  for (const auto& entry : loads)
    if (entry.Type == ValueDef->TypeClass()) {
      Source = {Storage, ValueDef->Position(), entry.Load};
      return true;
    }
  return false;
}

bool ReadFilterNumber(const TcxFilterNumberSource& Source, int RecordIndex,
                      TcxFilterNumber& Number) {
  return ReadNumber(Source, RecordIndex, Number);
}

bool TcxFilterCriteriaItem::DoMatch(int RecordIndex) {
  return Evaluate(RecordIndex, OwnerCriteria());
}

inline bool TcxFilterCriteriaItem::MatchTextView(std::string_view Text, bool IsNull) {
  // An operator with a text test of its own is asked through that, any other through MatchesText.
  // A Null comes in as an empty view with IsNull set, so the flag and not the length tells the two
  // apart.
  return FOperator->HasTextTest() ? FOperator->TestText(Text, IsNull)
                                  : FOperator->MatchesText(Text, IsNull);
}

// A null pointer stands for a Null value. With case-insensitive options the view points into
// FFoldBuffer and lasts only until the next text is folded there.
inline bool TcxFilterCriteriaItem::MatchText(const AnsiString* Text, TcxFilterCriteria* Criteria) {
  if (!Text) return MatchTextView(std::string_view(), true);
  return MatchTextView(
      FTextInPlace ? std::string_view(*Text) : Criteria->ComparableText(*Text, FFoldBuffer), false);
}

void TcxFilterCriteriaItem::PrepareColumn() {
  // Gathering costs about as much as a pass that reads every record's text in order, and a read
  // of a record here and there (a condition after others in an AND) about as much as sixteen
  // read in order: a column is gathered for a condition that read a sixteenth of the records or
  // more in the last pass, over the same contents. A column gone stale is dropped at once (it
  // may be large).
  FColumnReady = false;
  // The count is taken and cleared at once, so each pass is judged by the reads since the last
  // call, whichever way this method returns.
  const size_t reads = FColumnCandidateReads;
  FColumnCandidateReads = 0;
  // The column serves only texts compared as they are stored. Where letters must be folded first,
  // it is released and its candidate forgotten.
  if (!FHasTextSource || !FTextInPlace || !FTextSource.Storage) {
    FColumn.Clear();
    FColumnCandidate = nullptr;
    return;
  }
  const TcxDataStorage* storage = FTextSource.Storage;
  // A column that still holds the contents of this source is used again without being gathered
  // anew.
  if (FColumn.Holds(FTextSource)) {
    FColumnReady = true;
    return;
  }
  FColumn.Clear();
  const size_t count = size_t(std::max(storage->RecordCount(), 0));
  // The share is rounded up: of 1000 records (1000 + 15) / 16 = 63 must have been read, of 10 at
  // least one. Changed contents or another storage start the count over, since a column gathered
  // for data that keeps changing would soon be stale.
  if (FColumnCandidate == storage && FColumnCandidateStamp == storage->ChangeStamp() && count > 0 &&
      reads >= (count + 15) / 16)
    FColumnReady = FColumn.Gather(FTextSource);
  // Remembered for the next pass, which compares its storage and change stamp with these.
  FColumnCandidate = storage;
  FColumnCandidateStamp = storage->ChangeStamp();
}

// The short way for a record in a running pass; whatever it cannot settle falls through to
// EvaluateFully, which also prepares the condition and asks for its sources. So the first record
// of a pass takes the long way and later ones can stay here.
inline bool TcxFilterCriteriaItem::Evaluate(int RecordIndex, TcxFilterCriteria* Criteria) {
  // The number and text paths within a pass once the condition is prepared and knows its
  // source: nothing in them can raise, so they are kept apart from the rest, small enough to be
  // inlined.
  if (FComparableStamp == Criteria->SettingsStamp()) {
    // A pass number of 0 is ruled out on its own: outside a pass Pass() gives 0 as well, and a
    // source kept from earlier must not be used then.
    if (FNumberPath && FHasNumberSource && FNumberSourcePass != 0 &&
        FNumberSourcePass == Criteria->Pass()) {
      TcxFilterNumber number;
      // A Null or NaN is not decided here but falls through to the full evaluation.
      if (ReadNumber(FNumberSource, RecordIndex, number)) {
        FTextSeen = false;
        FNumberSeen = true;
        TcxFilterCriteria::ComparableNumber(number);
        return FOperator->MatchesNumber(number);
      }
    }
    if (FTextPath && FHasTextSource && FTextSourcePass != 0 &&
        FTextSourcePass == Criteria->Pass()) {
      // Cast to unsigned, a negative index becomes a huge number, so this one comparison rejects
      // it along with those past the end of the column.
      if (FColumnReady && size_t(unsigned(RecordIndex)) < FColumn.Count()) {
        FTextSeen = true;
        FNumberSeen = false;
        bool isNull;
        const std::string_view text = FColumn.Text(size_t(RecordIndex), isNull);
        return MatchTextView(text, isNull);
      }
      const AnsiString* text;
      if (ReadFilterText(FTextSource, RecordIndex, text)) {
        FTextSeen = true;
        FNumberSeen = false;
        // Counts only texts read from the records, not those taken from the column; PrepareColumn
        // weighs this number in the next pass.
        ++FColumnCandidateReads;
        return MatchText(text, Criteria);
      }
    }
  }
  return EvaluateFully(RecordIndex, Criteria);
}

// Picks the one path FillMatches will take for all records, the number path before the text path.
// With neither available it answers False, and the whole tree is then evaluated record by record.
bool TcxFilterCriteriaItem::Compile(TcxFilterCriteria* Criteria) {
  // The sources are asked as Evaluate asks them in a pass; a condition not yet prepared for the
  // settings (one that no record has reached) is left to the evaluation.
  FCompiledPath = cpNone;
  const uint64_t pass = Criteria->Pass();
  // Sources are kept per pass, so nothing can be compiled outside one. The stamp test makes sure
  // that the operand was prepared under the present settings.
  if (pass == 0 || FComparableStamp != Criteria->SettingsStamp()) return false;
  if (FNumberPath) {
    // The source is asked for at most once in a pass, whether here or in EvaluateFully.
    if (FNumberSourcePass != pass) {
      FHasNumberSource = RecordNumberSource(FNumberSource);
      FNumberSourcePass = pass;
    }
    if (FHasNumberSource) FCompiledPath = cpNumber;
  }
  // FCompiledPath is still cpNone if the condition takes no numbers or its records offer no number
  // source.
  if (FCompiledPath == cpNone && FTextPath) {
    if (FTextSourcePass != pass) {
      FHasTextSource = RecordTextSource(FTextSource);
      FTextSourcePass = pass;
      PrepareColumn();
    }
    if (FHasTextSource) FCompiledPath = cpText;
  }
  return FCompiledPath != cpNone;
}

// Requires a successful Compile in the same pass: without a chosen path the call would fall to the
// text matches with no source to read from.
void TcxFilterCriteriaItem::FillMatches(const int* Records, size_t Count, uint8_t* Matches) {
  // What the evaluation of the last record would leave (see IsPure).
  FNumberSeen = FCompiledPath == cpNumber;
  FTextSeen = FCompiledPath == cpText;
  if (FCompiledPath == cpNumber) FillNumberMatches(Records, Count, Matches);
  else FillTextMatches(Records, Count, Matches);
}

namespace {
// The matches of a whole-number test (TcxFilterOperator::IntegerRange) over stored integers of
// type T: the value read from each record buffer and compared, nothing else made of it.
template <class T>
void FillIntegerMatches(const TcxDataStorage* Storage, int Position, const int* Records,
                        size_t Count, int64_t Low, int64_t High, bool Outside, uint8_t* Matches) {
  // XOR with the flip inverts the range test when the numbers outside it are wanted.
  const uint8_t flip = Outside ? FilterMatch : 0;
  for (size_t i = 0; i < Count; ++i) {
    const int record = Records[i];
    // A negative index is caught before the storage is asked for a buffer.
    const Byte* buffer = record >= 0 ? Storage->RecordBufferOf(record) : nullptr;
    if (!buffer || buffer[Position] == 0) { // Null, or not a normal record
      Matches[i] = FilterUnknown;
      continue;
    }
    T value;
    std::memcpy(&value, buffer + Position + 1, sizeof value);
    const int64_t v = int64_t(value);
    // Both bounds belong to the range. For 10 to 20 the value 15 gives 1 & 1 = 1, and 25 gives 1 &
    // 0 = 0; with Outside these become 0 and 1. The result serves directly as the match byte, so
    // FilterMatch must stay 1.
    Matches[i] = uint8_t((uint8_t(v >= Low) & uint8_t(v <= High)) ^ flip); // (no branch)
  }
}
} // namespace

void TcxFilterCriteriaItem::FillNumberMatches(const int* Records, size_t Count,
                                              uint8_t* Matches) const {
  using TS = TcxFilterNumberSource;
  int64_t low, high;
  bool outside;
  const TcxDataStorage* storage = FNumberSource.Storage;
  const int position = FNumberSource.Position;
  // An operator that can state its test as one range of whole numbers gets a loop made for the
  // stored width. If it cannot, or the stored type is not an integer, control goes on to the
  // general loop below.
  if (FOperator->IntegerRange(low, high, outside)) switch (FNumberSource.Load) {
    case TS::flInt16:
      return FillIntegerMatches<int16_t>(storage, position, Records, Count, low, high, outside,
                                         Matches);
    case TS::flWord:
      return FillIntegerMatches<uint16_t>(storage, position, Records, Count, low, high, outside,
                                          Matches);
    case TS::flInt32:
      return FillIntegerMatches<int32_t>(storage, position, Records, Count, low, high, outside,
                                         Matches);
    case TS::flInt64:
      return FillIntegerMatches<int64_t>(storage, position, Records, Count, low, high, outside,
                                         Matches);
    default: break;
    }
  // Floats, dates, currencies and lists: the number read and tested as Evaluate does.
  for (size_t i = 0; i < Count; ++i) {
    TcxFilterNumber number;
    if (!ReadNumber(FNumberSource, Records[i], number)) {
      // Nulls are left unknown instead of being counted as no match: KeepMatchingRecords evaluates
      // them in full, where the operator decides about Null.
      Matches[i] = FilterUnknown;
      continue;
    }
    TcxFilterCriteria::ComparableNumber(number);
    Matches[i] = FOperator->MatchesNumber(number) ? FilterMatch : 0;
  }
}

// Takes each text from the gathered column where there is one, else from the record. A Null found
// in the column is decided at once; a text that cannot be read is left unknown.
void TcxFilterCriteriaItem::FillTextMatches(const int* Records, size_t Count, uint8_t* Matches) {
  TcxFilterCriteria* criteria = OwnerCriteria();
  // Without a ready column the bound is 0, so that no record passes the test below and each is
  // read from the storage.
  const size_t gathered = FColumnReady ? FColumn.Count() : 0;
  for (size_t i = 0; i < Count; ++i) {
    const int record = Records[i];
    if (size_t(unsigned(record)) < gathered) {
      bool isNull;
      const std::string_view text = FColumn.Text(size_t(record), isNull);
      Matches[i] = MatchTextView(text, isNull) ? FilterMatch : 0;
      continue;
    }
    const AnsiString* text;
    if (!ReadFilterText(FTextSource, record, text)) {
      Matches[i] = FilterUnknown;
      continue;
    }
    // Bulk reads count towards gathering a column just as single ones do.
    ++FColumnCandidateReads;
    Matches[i] = MatchText(text, criteria) ? FilterMatch : 0;
  }
}

// The complete evaluation of one record. It prepares the operand if the settings have changed,
// then tries the stored text, then the stored number, and at last compares variants. FTextSeen and
// FNumberSeen record which way was taken, and both are cleared again when their path does not
// apply.
bool TcxFilterCriteriaItem::EvaluateFully(int RecordIndex, TcxFilterCriteria* Criteria) {
  TcxFilterCriteria* criteria = Criteria;
  try {
    // The operand is made comparable once per settings stamp and not once per record. The same
    // call decides whether the operator takes texts or numbers and whether they can be matched as
    // stored.
    if (FComparableStamp != criteria->SettingsStamp()) {
      FComparableOperand = criteria->ComparableValue(FOperand);
      FComparableStamp = criteria->SettingsStamp();
      FOperator->PrepareOperand(FComparableOperand);
      FTextPath = FOperator->TakesText();
      FTextInPlace = criteria->TextsComparableInPlace();
      FNumberPath = FOperator->TakesNumbers() && criteria->NumbersComparableInPlace();
      FTextSourcePass = 0; // the source and its column are asked again for the new settings
      FColumnReady = false;
    }
    // A stored text is matched where it lies, folded into a reused buffer when the options ask:
    // read from the item's text source where it has one, else through RecordTextRef.
    const AnsiString* text;
    FTextSeen = false;
    if (FTextPath) {
      const uint64_t pass = criteria->Pass();
      // Outside a pass the source is asked for again at every record, because nothing promises
      // that the storage and its layout are still the same.
      if (pass == 0 || pass != FTextSourcePass) {
        FHasTextSource = RecordTextSource(FTextSource);
        FTextSourcePass = pass;
        // A column pays only over many records, so it is prepared inside a pass and switched off
        // outside one.
        if (pass != 0) PrepareColumn();
        else FColumnReady = false;
      }
      if ((FHasTextSource && ReadFilterText(FTextSource, RecordIndex, text)) ||
          RecordTextRef(RecordIndex, text)) {
        FTextSeen = true;
        return MatchText(text, criteria);
      }
    }
    // So is a stored number (a Null goes the way of the variants).
    FNumberSeen = false;
    if (FNumberPath) {
      const uint64_t pass = criteria->Pass();
      if (pass == 0 || pass != FNumberSourcePass) {
        FHasNumberSource = RecordNumberSource(FNumberSource);
        FNumberSourcePass = pass;
      }
      TcxFilterNumber number;
      if (FHasNumberSource && ReadNumber(FNumberSource, RecordIndex, number)) {
        FNumberSeen = true;
        TcxFilterCriteria::ComparableNumber(number);
        return FOperator->MatchesNumber(number);
      }
    }
    // The record's value gets the same treatment as the operand: both must be folded or converted
    // alike, or equal values would compare as different.
    const Variant value = criteria->ComparableValue(RecordValue(RecordIndex));
    return FOperator->Matches(value, FComparableOperand);
  } catch (const EVariantError&) {
    // With soft comparison, values that cannot be compared count as no match instead of stopping
    // the filter. A NOT group around the condition inverts this False like any other result.
    if (criteria->GetOptions().Contains(fcoSoftCompare)) return false;
    throw;
  }
}

// ---------------------------------------------------------------------------------------------
// Criteria: settings and tree

TcxFilterCriteria::TcxFilterCriteria()
    : FRoot(std::make_unique<TcxFilterCriteriaItemList>(nullptr, fboAnd)) {
  // This link is how every node below finds the criteria; the root has no parent to ask.
  FRoot->FRootOf = this;
}

TcxFilterCriteria::~TcxFilterCriteria() {
  FOnChanged = nullptr; // no reports while the tree goes
  // Clearing the handler is not enough, since ReportChange would still walk the tree to update
  // date ranges while its nodes are being deleted. The lock stops that too.
  ++FUpdateLock;
  FRoot.reset();
}

void TcxFilterCriteria::Assign(TPersistent* Source) {
  auto* source = dynamic_cast<TcxFilterCriteria*>(Source);
  if (!source) {
    // A source of another kind is left to the inherited Assign.
    TPersistent::Assign(Source);
    return;
  }
  TcxFilterCriteriaUpdate update(this);
  // The settings are copied before the conditions, because operators are chosen while the
  // conditions are loaded: whether an empty operand counts as Null depends on the options already
  // in place.
  SetDateTimeFormat(source->FDateTimeFormat);
  FMaxValueListCount = source->FMaxValueListCount;
  SetOptions(source->FOptions);
  SetPercentWildcard(source->FPercentWildcard);
  SetUnderscoreWildcard(source->FUnderscoreWildcard);
  CopyConditions(source);
  CopyEvents(source);
}

// While any update is open nothing is reported; EndUpdate makes up for it when the last lock goes.
void TcxFilterCriteria::NotifyIfUnlocked() {
  if (FUpdateLock == 0) ReportChange();
}

AnsiString TcxFilterCriteria::GetDateText(const Variant& Value) {
  // Without a format of its own the criteria leaves the text to the variant's conversion.
  if (!FDateTimeFormat.empty()) return FormatDateTime(FDateTimeFormat, Value.AsDateTime());
  return Value.AsString();
}

AnsiString TcxFilterCriteria::GetFilterCaption() { return BuildFilterText(true); }
AnsiString TcxFilterCriteria::GetFilterExpression() { return BuildFilterText(false); }

std::unique_ptr<TcxFilterValueList> TcxFilterCriteria::CreateValueList() {
  return std::make_unique<TcxFilterValueList>(this);
}

namespace {
// Visits each condition at any depth and lets its operator bring its range up to date.
void UpdateRanges(TcxFilterCriteriaItemList* Group) {
  for (int i = 0; i < Group->Count(); ++i) {
    TcxCustomFilterCriteriaItem* child = Group->Items(i);
    if (child->IsGroup()) UpdateRanges(static_cast<TcxFilterCriteriaItemList*>(child));
    else if (auto* op = static_cast<TcxFilterCriteriaItem*>(child)->OperatorObject())
      op->UpdateRange();
  }
}

// Searches depth first in the order of the children and returns the first condition with the link,
// or null. To reach further ones the caller must remove the found one and search again.
TcxFilterCriteriaItem* FindByLink(TcxFilterCriteriaItemList* Group, TObject* Link) {
  for (int i = 0; i < Group->Count(); ++i) {
    TcxCustomFilterCriteriaItem* child = Group->Items(i);
    if (child->IsGroup()) {
      if (auto* found = FindByLink(static_cast<TcxFilterCriteriaItemList*>(child), Link))
        return found;
    } else if (static_cast<TcxFilterCriteriaItem*>(child)->LinkedObject() == Link)
      return static_cast<TcxFilterCriteriaItem*>(child);
  }
  return nullptr;
}
} // namespace

void TcxFilterCriteria::UpdateDateRanges() { UpdateRanges(FRoot.get()); }

// Gives the form in which operands and record values are compared: currency as a double, and texts
// in upper case when case is ignored, so "abc" and "ABC" both become "ABC". Other values pass
// unchanged.
Variant TcxFilterCriteria::ComparableValue(const Variant& Value) {
  if (Value.IsArray()) {
    Variant folded = Value;
    // Lists are folded element by element in a copy, so the stored operand keeps its spelling for
    // texts and streams.
    for (int i = VarArrayLowBound(Value, 1); i <= VarArrayHighBound(Value, 1); ++i)
      folded[i] = ComparableValue(Value[i]);
    return folded;
  }
  const TVarType t = VarType(Value);
  if (t == varCurrency) return Variant(Value.AsDouble());
  if ((t == varString || t == varOleStr) && FOptions.Contains(fcoCaseInsensitive))
    return Variant(AnsiUpperCase(Value.AsString()));
  return Value;
}

bool TcxFilterCriteria::NumbersComparableInPlace() { return true; }
// Ignoring case means folding each text first, which rules out matching it where it lies and using
// a text column.
bool TcxFilterCriteria::TextsComparableInPlace() { return !FOptions.Contains(fcoCaseInsensitive); }

// The returned view points into Text or into Buffer and is valid only while that string is
// unchanged. Buffer is passed in so that its memory serves many records.
std::string_view TcxFilterCriteria::ComparableText(const AnsiString& Text, AnsiString& Buffer) {
  if (!FOptions.Contains(fcoCaseInsensitive)) return Text;
  Buffer.assign(Text);
  // The folding must agree with AnsiUpperCase in ComparableValue, which prepares the operand;
  // otherwise equal texts would fail to match.
  for (char& c : Buffer) c = AnsiUpperChar(c);
  return Buffer;
}

void TcxFilterCriteria::ReportChange() {
  // Ranges are brought up to date before the handler runs, so that a filter applied from it tests
  // against the present ones.
  UpdateDateRanges();
  if (FOnChanged) FOnChanged(this);
}

void TcxFilterCriteria::CopyEvents(TcxFilterCriteria* Source) { FOnChanged = Source->FOnChanged; }

// Copies by way of the stream form. Links are thus written as the IDs of the source and looked up
// again through IDToItemLink here, and each condition gets an operator of its own.
void TcxFilterCriteria::CopyConditions(TcxFilterCriteria* Source) {
  TcxFilterCriteriaUpdate update(this);
  Clear();
  TMemoryStream stream;
  Source->SaveCriteria(&stream);
  // Writing left the position at the end; loading has to start from the first byte.
  stream.SetPosition(0);
  LoadCriteria(&stream);
}

// Adds the condition to Group, or to the root if Group is null. The new condition belongs to the
// tree; the returned pointer is only for the caller's use.
TcxFilterCriteriaItem* TcxFilterCriteria::AddCondition(TcxFilterCriteriaItemList* Group,
                                                       TObject* LinkedObject,
                                                       TcxFilterOperatorKind Kind,
                                                       const Variant& Operand,
                                                       const AnsiString& DisplayText) {
  // Checked before anything is created or locked, so an unknown kind leaves the criteria
  // untouched.
  if (!cxFilterOperatorClassOf(Kind))
    throw EInvalidOperation("TcxFilterCriteria.AddCondition: unknown operator kind");
  TcxFilterCriteriaUpdate update(this);
  TcxFilterCriteriaItemList* group = Group ? Group : FRoot.get();
  // Held by the unique_ptr until it stands in the group: if its operator cannot be built, the
  // condition is deleted and the tree keeps its former children.
  std::unique_ptr<TcxFilterCriteriaItem> condition(
      CreateCondition(group, DisplayText, Operand, Kind, LinkedObject));
  condition->RebuildOperator();
  condition->FillBlankDisplayText();
  group->Append(condition.get());
  NotifyIfUnlocked();
  return condition.release();
}

TcxFilterCriteriaItem* TcxFilterCriteria::FindConditionByLink(TObject* LinkedObject) {
  return FindByLink(FRoot.get(), LinkedObject);
}

// Looks only at the root's own children, so even a group without conditions makes this False.
bool TcxFilterCriteria::HasNoConditions() { return FRoot->Count() == 0; }

void TcxFilterCriteria::ResetOptions() {
  TcxFilterCriteriaUpdate update(this);
  SetOptions(TcxFilterCriteriaOptions());
  SetPercentWildcard('%');
  SetUnderscoreWildcard('_');
}

bool TcxFilterCriteria::IsNullValue(const Variant& Value) {
  return FOptions.Contains(fcoSoftNull) ? VarIsNullOrEmptyText(Value) : Value.IsNull();
}

void TcxFilterCriteria::BeginUpdate() { ++FUpdateLock; }

// An unmatched call does not take the lock below zero. The report comes whenever the lock is free
// afterwards, whether or not anything was changed in between.
void TcxFilterCriteria::EndUpdate() {
  if (FUpdateLock > 0) --FUpdateLock;
  NotifyIfUnlocked();
}

// Ends an update that changed nothing worth reporting.
void TcxFilterCriteria::UnlockWithoutNotify() {
  if (FUpdateLock > 0) --FUpdateLock;
}

void TcxFilterCriteria::Clear() {
  TcxFilterCriteriaUpdate update(this);
  FRoot->ClearChildren();
  FRoot->SetBoolKind(fboAnd);
}

bool TcxFilterCriteria::MatchesRecord(int RecordIndex) {
  return FRoot->Evaluate(RecordIndex, this); // the root's owner
}

// Moves the matching records to the front of Records in their old order and returns how many there
// are; entries after that count are left over and mean nothing. The record Kept stays in without
// being tested. After a first record has prepared the conditions, the rest is matched in bulk if
// the tree compiles, otherwise one by one.
size_t TcxFilterCriteria::KeepMatchingRecords(int* Records, size_t Count, int Kept) {
  // Opens a pass for the whole call, which lets the conditions keep their sources from record to
  // record.
  TcxFilterPass pass(this);
  size_t kept = 0, i = 0;
  // The first record matched through the tree prepares every condition it reaches.
  while (i < Count) {
    const int record = Records[i++];
    const bool matched = record != Kept;
    const bool keep = !matched || FRoot->Evaluate(record, this);
    // The record is always written and kept only if the count moves on. With 5, 8, 9 and 8
    // failing, 8 goes to place 1 and is overwritten there by 9. As kept is never ahead of the
    // reading position, no unread record is lost.
    Records[kept] = record; // (without a branch on the match: it is unpredictable)
    kept += keep ? 1 : 0;
    // Kept is not evaluated and so prepares nothing; the loop runs on until one other record has
    // been through the tree.
    if (matched) break;
  }
  // Fails when the first record did not reach some condition, as after an early end of an AND; the
  // loop at the end then does the work.
  if (i < Count && FRoot->Compile(this)) {
    // The matches of the records left, written before any of them is moved.
    const size_t rest = Count - i;
    std::unique_ptr<uint8_t[]> matches(new uint8_t[rest]);
    FRoot->FillMatches(Records + i, rest, matches.get());
    for (size_t j = 0; j < rest; ++j) {
      const int record = Records[i + j];
      uint8_t match = matches[j];
      // Records the bulk paths left open, such as Nulls, go through the tree. Kept is skipped here
      // because the count below admits it in any case.
      if (__builtin_expect((match & FilterUnknown) != 0, 0))
        match = record != Kept && FRoot->Evaluate(record, this) ? FilterMatch : 0;
      Records[kept] = record; // (no branch on the match)
      // Adds 1 when the record matches or is Kept, and still only 1 when both hold.
      kept += (match & FilterMatch) | uint8_t(record == Kept);
    }
    return kept;
  }
  for (; i < Count; ++i) {
    const int record = Records[i];
    const bool keep = record == Kept || FRoot->Evaluate(record, this);
    Records[kept] = record;
    kept += keep ? 1 : 0;
  }
  return kept;
}

// The date format shapes texts and not comparisons, so the settings stamp stays and prepared
// operands remain valid.
void TcxFilterCriteria::SetDateTimeFormat(const AnsiString& Value) {
  if (FDateTimeFormat == Value) return;
  FDateTimeFormat = Value;
  NotifyIfUnlocked();
}

void TcxFilterCriteria::SetOptions(TcxFilterCriteriaOptions Value) {
  if (FOptions == Value) return;
  FOptions = Value;
  // The new stamp makes each condition prepare its operand again at its next evaluation. It is
  // raised before the report, as a handler may filter at once.
  ++FSettingsStamp;
  NotifyIfUnlocked();
}

void TcxFilterCriteria::SetPercentWildcard(char Value) {
  if (FPercentWildcard == Value) return;
  FPercentWildcard = Value;
  // The operators prepared their operands under the old wildcard, so these must count as stale.
  ++FSettingsStamp;
  NotifyIfUnlocked();
}

void TcxFilterCriteria::SetUnderscoreWildcard(char Value) {
  if (FUnderscoreWildcard == Value) return;
  FUnderscoreWildcard = Value;
  ++FSettingsStamp;
  NotifyIfUnlocked();
}

// Texts -----------------------------------------------------------------------------------------

AnsiString TcxFilterCriteria::BuildFilterText(bool ForDisplay) {
  return GroupText(FRoot.get(), ForDisplay);
}

AnsiString TcxFilterCriteria::GroupText(TcxFilterCriteriaItemList* Group, bool ForDisplay) {
  // A NOT kind uses the same word between its children as the plain kind; the negation is put
  // around the whole further down.
  const bool isOr = Group->BoolKind() == fboOr || Group->BoolKind() == fboNotOr;
  const AnsiString word = ForDisplay
                              ? GetFilterText(isOr ? cxSFilterOrCaption : cxSFilterAndCaption)
                              : AnsiString(isOr ? "OR" : "AND");
  AnsiString text;
  for (int i = 0; i < Group->Count(); ++i) {
    TcxCustomFilterCriteriaItem* child = Group->Items(i);
    if (i > 0) text.append(" ").append(word).append(" ");
    // Each child gets its own parentheses, conditions too, so the text does not depend on the
    // precedence of AND and OR.
    text += '(';
    text += child->IsGroup()
                ? GroupText(static_cast<TcxFilterCriteriaItemList*>(child), ForDisplay)
                : ConditionText(static_cast<TcxFilterCriteriaItem*>(child), ForDisplay);
    text += ')';
  }
  // A NOT OR over a and b thus reads "NOT ((a) OR (b))".
  if (Group->BoolKind() == fboNotAnd || Group->BoolKind() == fboNotOr)
    text = (ForDisplay ? GetFilterText(cxSFilterNotCaption) : AnsiString("NOT"))
               .append(" (")
               .append(text)
               .append(")");
  return text;
}

AnsiString TcxFilterCriteria::ConditionText(TcxFilterCriteriaItem* Condition, bool ForDisplay) {
  // In an expression a date range writes its whole condition itself, field included, so the
  // three-part form below is skipped.
  if (!ForDisplay && Condition->OperatorObject()->IsDateRange())
    return Condition->OperatorObject()->FormatCondition(Condition->Operand());
  AnsiString text = ConditionFieldText(Condition, ForDisplay) + " " +
                    ConditionOperatorText(Condition, ForDisplay);
  const AnsiString value = ConditionValueText(Condition, ForDisplay);
  // Without a value text nothing is added, not even the blank.
  if (!value.empty()) text.append(" ").append(value);
  return text;
}

AnsiString TcxFilterCriteria::ConditionFieldText(TcxFilterCriteriaItem* Condition,
                                                 bool ForDisplay) {
  return ForDisplay ? Condition->FieldCaption() : Condition->ExpressionFieldName();
}

AnsiString TcxFilterCriteria::ConditionOperatorText(TcxFilterCriteriaItem* Condition,
                                                    bool ForDisplay) {
  TcxFilterOperator* op = Condition->OperatorObject();
  // Operators that take a list of values always show their caption to the user; the others do so
  // only when the options ask for descriptions. Expressions use the operator's expression text
  // throughout.
  if (ForDisplay && (op->TakesValueList() || FOptions.Contains(fcoShowOperatorDescription)))
    return op->GetCaption();
  return op->GetExpressionText();
}

AnsiString TcxFilterCriteria::ConditionValueText(TcxFilterCriteriaItem* Condition,
                                                 bool ForDisplay) {
  return Condition->GetValueText(ForDisplay);
}

// Stream ----------------------------------------------------------------------------------------

namespace {
// The fewest bytes a node can take: a group's flag, kind and count.
constexpr Int64 MinNodeBytes = 6;

Integer CheckedCount(TStream* Stream, Integer Count) {
  // A damaged count is caught before any node is read: 100 nodes need at least 600 bytes in the
  // rest of the stream. The product is formed in 64 bits so that a large count cannot overflow it.
  if (Count < 0 || Int64(Count) * MinNodeBytes > StreamBytesLeft(Stream)) cxDataReadError();
  return Count;
}

TcxFilterBoolOperatorKind CheckedBoolKind(Byte Kind) {
  // The byte is unsigned, so the upper bound alone covers all bad values.
  if (Kind > fboNotOr) cxDataReadError();
  return TcxFilterBoolOperatorKind(Kind);
}
} // namespace

void TcxFilterCriteria::SaveCriteria(TStream* Stream) {
  // No count can be -1, so LoadCriteria knows by it that the root's kind follows.
  StreamWriteInt32(Stream, -1);
  StreamWriteByte(Stream, FRoot->BoolKind());
  StreamWriteInt32(Stream, FRoot->Count());
  for (int i = 0; i < FRoot->Count(); ++i) FRoot->Items(i)->SaveTo(Stream);
}

void TcxFilterCriteria::LoadCriteria(TStream* Stream) {
  TcxFilterCriteriaUpdate update(this);
  // Read into a detached group reaching this criteria, so that a failure leaves the tree as it
  // was; the children move to the root only once the whole stream has been read.
  TcxFilterCriteriaItemList loaded(nullptr, fboAnd);
  loaded.FRootOf = this;
  {
    // A failed read reports no change.
    TScopeExit cancel([&update] { update.Cancel(); });
    Integer count = StreamReadInt32(Stream);
    // A stream that begins with the count itself carries no kind, and its root stays an AND.
    if (count == -1) {
      loaded.FBoolKind = CheckedBoolKind(StreamReadByte(Stream));
      count = StreamReadInt32(Stream);
    }
    ReadNodes(Stream, &loaded, CheckedCount(Stream, count), 0);
    // From here on the load has succeeded, and the open update may report it.
    cancel.Dismiss();
  }
  FRoot->ClearChildren();
  // Set directly and not through SetBoolKind; the open update covers the report for the whole
  // load.
  FRoot->FBoolKind = loaded.FBoolKind;
  for (auto* child : loaded.FChildren) FRoot->Append(child);
  // The nodes now belong to the root. Left in this list, they would be deleted when the local
  // group goes out of scope.
  loaded.FChildren.clear();
}

// Reads Count nodes into Group, calling itself for nested groups. Each new group is attached
// before its children are read, since AddItem finds the criteria through the chain of parents.
void TcxFilterCriteria::ReadNodes(TStream* Stream, TcxFilterCriteriaItemList* Group, Integer Count,
                                  int Depth) {
  for (Integer i = 0; i < Count; ++i) {
    TcxCustomFilterCriteriaItem* node;
    if (StreamReadByte(Stream) != 0) {
      // Limits how deep the recursion can go, so that a damaged or extreme stream ends in a read
      // error and not in an exhausted stack.
      if (Depth >= MaxFilterNesting) cxDataReadError();
      auto* group = Group->AddItemList(CheckedBoolKind(StreamReadByte(Stream)));
      ReadNodes(Stream, group, CheckedCount(Stream, StreamReadInt32(Stream)), Depth + 1);
      node = group;
    } else {
      const Byte kind = StreamReadByte(Stream);
      // Tested before the cast below, which would otherwise make an operator kind that does not
      // exist.
      if (kind >= cxFilterOperatorKindCount) cxDataReadError();
      const AnsiString displayText = StreamReadText(Stream);
      TObject* link = IDToItemLink(StreamReadInt32(Stream));
      const Variant operand = StreamReadVariant(Stream);
      node = Group->AddItem(link, TcxFilterOperatorKind(kind), operand, displayText);
    }
    node->LoadExtra(Stream);
  }
}

// Removal ---------------------------------------------------------------------------------------

void TcxFilterCriteria::RemoveItemByItemLink(TObject* LinkedObject) {
  TcxFilterCriteriaUpdate update(this);
  bool removed = false;
  // The search starts again at the root each time, because collapsing a group may have deleted or
  // moved nodes.
  while (TcxFilterCriteriaItem* condition = FindConditionByLink(LinkedObject)) {
    // Fetched now, as the condition can no longer be asked for its group once deleted.
    TcxFilterCriteriaItemList* group = condition->ParentGroup();
    delete condition;
    CollapseSingleChildGroup(group);
    removed = true;
  }
  // With no condition found the update ends without reporting a change.
  if (!removed) update.Cancel();
}

// Tidies a group after a removal: an empty one is deleted, and an AND or OR with one child left is
// replaced by that child. The root always stays.
void TcxFilterCriteria::CollapseSingleChildGroup(TcxFilterCriteriaItemList* Group) {
  if (!Group || Group == FRoot.get()) return;
  if (Group->Count() == 0) {
    delete Group;
    return;
  }
  // A NOT group keeps its single child: without the group the filter would be inverted.
  if (Group->Count() != 1 || (Group->BoolKind() != fboAnd && Group->BoolKind() != fboOr)) return;
  TcxFilterCriteriaItemList* grandparent = Group->ParentGroup();
  TcxCustomFilterCriteriaItem* child = Group->FChildren.front();
  // Emptied first so that deleting the group does not delete the child that has just moved.
  Group->FChildren.clear();
  // The child goes to the end of the grandparent's list. Removing a from (a OR b) AND c therefore
  // leaves c AND b.
  grandparent->Append(child);
  delete Group;
}

// ---------------------------------------------------------------------------------------------
// Value list

TcxFilterValueList::TcxFilterValueList(TcxFilterCriteria* ACriteria) : FCriteria(ACriteria) {}

// Negative, zero or positive as the entry sorts before, with or after the given value. Only one of
// Value and DisplayText counts, depending on FSortByDisplayText. Case is ignored as the criteria's
// options say, so "abc" and "ABC" can be one entry.
int TcxFilterValueList::CompareEntry(int Index, const Variant& Value,
                                     const AnsiString& DisplayText) {
  const TcxFilterValueItem& item = FItems[size_t(Index)];
  if (FSortByDisplayText) {
    const bool fold = FCriteria->GetOptions().Contains(fcoCaseInsensitive);
    return AnsiCompareStr(fold ? AnsiUpperCase(item.DisplayText) : item.DisplayText,
                          fold ? AnsiUpperCase(DisplayText) : DisplayText);
  }
  return CompareVariants(FCriteria->ComparableValue(item.Value), FCriteria->ComparableValue(Value));
}

void TcxFilterValueList::AddEntry(TcxFilterValueItemKind Kind, const Variant& Value, bool Append,
                                  const AnsiString& DisplayText) {
  // Entries of other kinds go in after those already there and before the first value.
  // FirstValueIndex and the binary search rely on this division.
  if (Kind != fviValue) {
    FItems.insert(FItems.begin() + FirstValueIndex(), TcxFilterValueItem{Kind, Value, DisplayText});
    return;
  }
  // Appending checks neither order, duplicates nor the cap. The caller must supply the values in
  // sorted order if FindEntry is to find them later.
  if (Append) {
    FItems.push_back(TcxFilterValueItem{Kind, Value, DisplayText});
    return;
  }
  // A maximum of 0 means no cap. Count() includes the entries that are not values, so these use up
  // room too.
  if (FCriteria->MaxValueListCount() != 0 && Count() >= FCriteria->MaxValueListCount()) return;
  int index;
  // An equal value is dropped; a new one goes where the search ended, which keeps the values
  // sorted.
  if (!FindEntry(Value, DisplayText, index))
    FItems.insert(FItems.begin() + index, TcxFilterValueItem{Kind, Value, DisplayText});
}

// Adds many values in one sort instead of one search and insertion each. The entries before the
// first value stay in place; the values after them are merged with the new ones, reduced to one
// per key and capped.
void TcxFilterValueList::AddValues(std::vector<TcxFilterValueItem> Values) {
  const size_t first = size_t(FirstValueIndex());
  // The present values stand before the new ones, so that an equal new value loses to them.
  std::vector<TcxFilterValueItem> all(std::make_move_iterator(FItems.begin() + ptrdiff_t(first)),
                                      std::make_move_iterator(FItems.end()));
  // From here on an index below this count means a value that was already in the list.
  const size_t present = all.size();
  FItems.resize(first);
  for (TcxFilterValueItem& value : Values) {
    value.Kind = fviValue;
    all.push_back(std::move(value));
  }
  // Sort keys made once per entry (CompareEntry makes them on every comparison).
  const bool byText = FSortByDisplayText;
  const bool fold = FCriteria->GetOptions().Contains(fcoCaseInsensitive);
  std::vector<AnsiString> textKeys;
  std::vector<Variant> valueKeys;
  if (byText)
    for (const TcxFilterValueItem& item : all)
      textKeys.push_back(fold ? AnsiUpperCase(item.DisplayText) : item.DisplayText);
  else
    for (const TcxFilterValueItem& item : all)
      valueKeys.push_back(FCriteria->ComparableValue(item.Value));
  auto compare = [&](size_t A, size_t B) {
    return byText ? AnsiCompareStr(textKeys[A], textKeys[B])
                  : CompareVariants(valueKeys[A], valueKeys[B]);
  };
  // Indexes are sorted and not the entries, so that the keys, held in vectors of their own, still
  // belong to the right entry.
  std::vector<size_t> order(all.size());
  for (size_t i = 0; i < order.size(); ++i) order[i] = i;
  std::stable_sort(order.begin(), order.end(),
                   [&](size_t A, size_t B) { return compare(A, B) < 0; });
  // One entry per run of equal values: the first met (stable sort: the lowest index).
  std::vector<size_t> kept;
  // Equal keys stand side by side after the sort, so comparing with the last one kept is enough.
  for (size_t index : order)
    if (kept.empty() || compare(kept.back(), index) != 0) kept.push_back(index);
  // The cap admits new values in the order they were met while the list is below it.
  size_t threshold = all.size(); // new values with an index below it are admitted
  if (const Integer max = FCriteria->MaxValueListCount(); max != 0) {
    // With a maximum of 10, two leading entries and five present values, room is 3.
    const ptrdiff_t room = ptrdiff_t(max) - ptrdiff_t(first + present);
    std::vector<size_t> fresh;
    // Only new values that won their run are counted; one equal to a present value takes no room.
    for (size_t index : kept)
      if (index >= present) fresh.push_back(index);
    if (room <= 0) threshold = present;
    else if (size_t(room) < fresh.size()) {
      // If the new indexes are 9, 6, 12, 7 and room is 3, the element put at place 3 is 12, so 6,
      // 7 and 9 are admitted. This reorders fresh alone; kept stays in sorted order.
      std::nth_element(fresh.begin(), fresh.begin() + room, fresh.end());
      threshold = fresh[size_t(room)];
    }
  }
  FItems.reserve(first + kept.size());
  for (size_t index : kept)
    if (index < present || index < threshold) FItems.push_back(std::move(all[index]));
}

void TcxFilterValueList::ClearEntries() { FItems.clear(); }

// Binary search over the sorted values. Index becomes the first equal entry if there is one, else
// the place where the value belongs; either way it is set.
bool TcxFilterValueList::FindEntry(const Variant& Value, const AnsiString& DisplayText,
                                   int& Index) {
  int low = FirstValueIndex(), high = Count() - 1;
  bool found = false;
  while (low <= high) {
    const int middle = (low + high) / 2;
    const int c = CompareEntry(middle, Value, DisplayText);
    if (c < 0) low = middle + 1;
    else {
      // The search goes on to the left after a hit, to reach the first of several equal entries.
      // With 10, 20, 20, 30 at 2 to 5, a search for 20 hits 3, then finds 10 at 2 and ends with
      // Index 3.
      high = middle - 1;
      if (c == 0) found = true;
    }
  }
  Index = low;
  return found;
}

// Finds the list entry that stands for a condition: blanks or non-blanks for a Null operand, the
// value itself for a plain "equal" in the root, the custom entry for anything else. It gives -1
// without a condition or when the entry sought is not in the list.
int TcxFilterValueList::IndexOfCondition(TcxFilterCriteriaItem* Condition) {
  if (!Condition) return -1;
  // Tested before the custom rule below, so a Null test inside a nested group is still shown as
  // blanks or non-blanks.
  if (Condition->ConditionIsNull(Condition->Operand()) &&
      (Condition->Kind() == foEqual || Condition->Kind() == foNotEqual))
    return IndexOfKind(Condition->Kind() == foNotEqual ? fviNonBlanks : fviBlanks);
  if (Condition->ParentGroup() != FCriteria->Root() || Condition->Kind() != foEqual)
    return IndexOfKind(fviCustom);
  int index;
  if (FindEntry(Condition->Operand(), Condition->DisplayText(), index)) return index;
  // A value that is not listed, for example one kept out by the cap, falls back to the entry for
  // all.
  return IndexOfKind(fviAll);
}

int TcxFilterValueList::IndexOfKind(TcxFilterValueItemKind Kind) const {
  for (int i = 0; i < Count(); ++i)
    if (FItems[size_t(i)].Kind == Kind) return i;
  return -1;
}

// Equals Count() when the list holds no values, which makes it a valid place to insert in that
// case too.
int TcxFilterValueList::FirstValueIndex() const {
  int i = 0;
  while (i < Count() && FItems[size_t(i)].Kind != fviValue) ++i;
  return i;
}

const TcxFilterValueItem& TcxFilterValueList::Items(int Index) const {
  // An index out of range raises here, whereas Items of a group answers null.
  if (Index < 0 || Index >= Count())
    throw EListError(Format("List index out of bounds (%d)", {Index}));
  return FItems[size_t(Index)];
}
