/*
 * Translates the builder's condition operators to the data layer's operator kinds and back,
 * supplies their captions, and implements the builder's own criteria. Both directions of the
 * translation read one constant table, so a new operator needs a row there, an enum value at the
 * same position and a caption. Captions are copied once into process-wide storage and served from
 * it. A condition keeps only an identifier; to describe itself it goes from its criteria to the
 * owning control, and from there to the linked component's item.
 */
#include "grid/filter/cxFilterControl.h"

#include <limits>

#include "grid/data/cxDataConsts.h"
#include "grid/filter/cxFilterControlModel.h"
#include "grid/filter/cxFilterControlStrs.h"

IMPLEMENT_CLASS(EcxFilterControlError, Exception)
IMPLEMENT_CLASS(TcxFilterControlCriteriaItem, TcxFilterCriteriaItem)
IMPLEMENT_CLASS_FACTORY(TcxFilterControlCriteria, TcxFilterCriteria)

void cxFilterControlError() {
  throw EcxFilterControlError(cxFilterControlText(cxSFilterErrorBuilding));
}

// ---------------------------------------------------------------------------------------------
// Operators

RESOURCESTRING(cxSFilterControlOperatorEqual, "equals")
RESOURCESTRING(cxSFilterControlOperatorNotEqual, "does not equal")
RESOURCESTRING(cxSFilterControlOperatorLess, "is less than")
RESOURCESTRING(cxSFilterControlOperatorLessEqual, "is less than or equal to")
RESOURCESTRING(cxSFilterControlOperatorGreater, "is greater than")
RESOURCESTRING(cxSFilterControlOperatorGreaterEqual, "is greater than or equal to")
RESOURCESTRING(cxSFilterControlOperatorLike, "like")
RESOURCESTRING(cxSFilterControlOperatorNotLike, "not like")
RESOURCESTRING(cxSFilterControlOperatorBlanks, "is blank")
RESOURCESTRING(cxSFilterControlOperatorNonBlanks, "is not blank")
RESOURCESTRING(cxSFilterControlOperatorBetween, "between")
RESOURCESTRING(cxSFilterControlOperatorNotBetween, "not between")
RESOURCESTRING(cxSFilterControlOperatorInList, "in")
RESOURCESTRING(cxSFilterControlOperatorNotInList, "not in")
RESOURCESTRING(cxSFilterControlOperatorYesterday, "is yesterday")
RESOURCESTRING(cxSFilterControlOperatorToday, "is today")
RESOURCESTRING(cxSFilterControlOperatorTomorrow, "is tomorrow")
RESOURCESTRING(cxSFilterControlOperatorLastWeek, "is last week")
RESOURCESTRING(cxSFilterControlOperatorLastMonth, "is last month")
RESOURCESTRING(cxSFilterControlOperatorLastYear, "is last year")
RESOURCESTRING(cxSFilterControlOperatorThisWeek, "is this week")
RESOURCESTRING(cxSFilterControlOperatorThisMonth, "is this month")
RESOURCESTRING(cxSFilterControlOperatorThisYear, "is this year")
RESOURCESTRING(cxSFilterControlOperatorNextWeek, "is next week")
RESOURCESTRING(cxSFilterControlOperatorNextMonth, "is next month")
RESOURCESTRING(cxSFilterControlOperatorNextYear, "is next year")

namespace {
// The one table of the operators, in operator order: what each writes to the criteria and how
// many values it takes. Reading back goes through the same rows.
const TcxFilterControlOperatorInfo Operators[cxFilterControlOperatorCount - 1] = {
    {fcoEqual, foEqual, false, fvcOne, &cxSFilterControlOperatorEqual},
    {fcoNotEqual, foNotEqual, false, fvcOne, &cxSFilterControlOperatorNotEqual},
    {fcoLess, foLess, false, fvcOne, &cxSFilterControlOperatorLess},
    {fcoLessEqual, foLessEqual, false, fvcOne, &cxSFilterControlOperatorLessEqual},
    {fcoGreater, foGreater, false, fvcOne, &cxSFilterControlOperatorGreater},
    {fcoGreaterEqual, foGreaterEqual, false, fvcOne, &cxSFilterControlOperatorGreaterEqual},
    {fcoLike, foLike, false, fvcOne, &cxSFilterControlOperatorLike},
    {fcoNotLike, foNotLike, false, fvcOne, &cxSFilterControlOperatorNotLike},
    {fcoBlanks, foEqual, true, fvcNone, &cxSFilterControlOperatorBlanks},
    {fcoNonBlanks, foNotEqual, true, fvcNone, &cxSFilterControlOperatorNonBlanks},
    {fcoBetween, foBetween, false, fvcTwo, &cxSFilterControlOperatorBetween},
    {fcoNotBetween, foNotBetween, false, fvcTwo, &cxSFilterControlOperatorNotBetween},
    {fcoInList, foInList, false, fvcList, &cxSFilterControlOperatorInList},
    {fcoNotInList, foNotInList, false, fvcList, &cxSFilterControlOperatorNotInList},
    {fcoYesterday, foYesterday, false, fvcNone, &cxSFilterControlOperatorYesterday},
    {fcoToday, foToday, false, fvcNone, &cxSFilterControlOperatorToday},
    {fcoTomorrow, foTomorrow, false, fvcNone, &cxSFilterControlOperatorTomorrow},
    {fcoLastWeek, foLastWeek, false, fvcNone, &cxSFilterControlOperatorLastWeek},
    {fcoLastMonth, foLastMonth, false, fvcNone, &cxSFilterControlOperatorLastMonth},
    {fcoLastYear, foLastYear, false, fvcNone, &cxSFilterControlOperatorLastYear},
    {fcoThisWeek, foThisWeek, false, fvcNone, &cxSFilterControlOperatorThisWeek},
    {fcoThisMonth, foThisMonth, false, fvcNone, &cxSFilterControlOperatorThisMonth},
    {fcoThisYear, foThisYear, false, fvcNone, &cxSFilterControlOperatorThisYear},
    {fcoNextWeek, foNextWeek, false, fvcNone, &cxSFilterControlOperatorNextWeek},
    {fcoNextMonth, foNextMonth, false, fvcNone, &cxSFilterControlOperatorNextMonth},
    {fcoNextYear, foNextYear, false, fvcNone, &cxSFilterControlOperatorNextYear}};

// Indexed directly by the bool operator kind, so the order must stay And, Or, NotAnd, NotOr.
const TResStringRec* const BoolOperatorCaptions[4] = {
    &cxSFilterBoolOperatorAnd, &cxSFilterBoolOperatorOr, &cxSFilterBoolOperatorNotAnd,
    &cxSFilterBoolOperatorNotOr};

// The process-wide caption tables.
struct TCaptions {
  // Set only after both tables are filled, so a first load that throws is tried again at the next
  // request.
  bool Loaded = false;
  // One slot more than the operator table has rows, so an operator's value is its index without a
  // shift: fcoNextYear is 26, the last slot.
  AnsiString Operators[cxFilterControlOperatorCount]; // [0]: fcoNone, empty
  AnsiString BoolOperators[4];
};
// A static inside the function is built at the first call, so the order in which source files
// initialise their globals does not matter.
TCaptions& CaptionStore() {
  static TCaptions captions;
  return captions;
}
} // namespace

const TcxFilterControlOperatorInfo& cxFilterControlOperatorInfo(TcxFilterControlOperator Operator) {
  // Keeps the index below inside the table: fcoNone would give -1, and 27 would give 26, one past
  // the last row.
  if (Operator == fcoNone || Operator >= cxFilterControlOperatorCount)
    throw EListError("cxFilterControlOperatorInfo: no such operator");
  // Rows start at fcoEqual, hence the shift by one: fcoLike is 7 and sits in row 6. A row out of
  // enum order would make this return another operator's data.
  return Operators[Operator - 1];
}

// Finds the operator by a linear scan of the table, comparing the kind and the null flag together.
TcxFilterControlOperator cxFilterControlOperatorOfKind(TcxFilterOperatorKind Kind, bool IsNull) {
  // IsNull counts only for foEqual and foNotEqual. With foEqual and a null operand the fcoEqual
  // row fails on its flag and fcoBlanks matches; with foLess the null is ignored and fcoLess is
  // found. Without that restriction a null operand of foLess would match no row.
  for (const auto& info : Operators)
    if (info.Kind == Kind && info.NullValue == (IsNull && (Kind == foEqual || Kind == foNotEqual)))
      return info.Operator;
  // A kind without a row ends here. cxFilterControlOperatorInfo throws for fcoNone, so a caller
  // has to test the result before asking for its row.
  return fcoNone;
}

// Overwrites captions already held, so calling it again picks up changed resource texts.
void LoadFilterControlCaptions() {
  TCaptions& c = CaptionStore();
  // Stores by the row's operator rather than by row number, which leaves slot 0 empty for fcoNone.
  for (const auto& info : Operators)
    c.Operators[info.Operator] = cxFilterControlText(*info.Caption);
  for (int i = 0; i < 4; ++i) c.BoolOperators[i] = cxFilterControlText(*BoolOperatorCaptions[i]);
  c.Loaded = true;
}

// Never throws for a value beyond the table, unlike cxFilterControlOperatorInfo: such a value,
// like fcoNone, yields an empty text.
AnsiString cxFilterControlOperatorCaption(TcxFilterControlOperator Operator) {
  if (!CaptionStore().Loaded) LoadFilterControlCaptions();
  return Operator < cxFilterControlOperatorCount ? CaptionStore().Operators[Operator]
                                                 : AnsiString();
}

AnsiString cxFilterControlBoolOperatorCaption(TcxFilterBoolOperatorKind Kind) {
  if (!CaptionStore().Loaded) LoadFilterControlCaptions();
  // fboNotOr is the last kind with a caption; a greater value yields an empty text instead of
  // reading past the four slots.
  return Kind <= fboNotOr ? CaptionStore().BoolOperators[Kind] : AnsiString();
}

// ---------------------------------------------------------------------------------------------
// Criteria

TcxCustomFilterControlModel* TcxFilterControlCriteriaItem::Control() const {
  // The owner may be a criteria of another class. The cast then gives null, and the condition
  // behaves as one without a control: index -1, empty caption and field name.
  auto* criteria = dynamic_cast<TcxFilterControlCriteria*>(OwnerCriteria());
  return criteria ? criteria->Control() : nullptr;
}

Variant TcxFilterControlCriteriaItem::RecordValue(int) { return Null(); }

// Asks the control on each call and stores nothing, because indexes shift when the linked
// component's item list changes while the identifier stays.
int TcxFilterControlCriteriaItem::ItemIndex() {
  TcxCustomFilterControlModel* control = Control();
  return control ? control->ItemIndexOfLink(ItemLink()) : -1;
}

AnsiString TcxFilterControlCriteriaItem::FieldCaption() {
  const int index = ItemIndex();
  // An index of 0 or more can only have come from a control that has a link, so neither pointer is
  // tested again here.
  return index >= 0 ? Control()->GetLink()->GetItemCaption(index) : AnsiString();
}

AnsiString TcxFilterControlCriteriaItem::ExpressionFieldName() {
  const int index = ItemIndex();
  return index >= 0 ? Control()->GetLink()->GetItemFieldName(index) : AnsiString();
}

// The inherited choice comes first because the control receives it by reference and may replace
// it. Without a control the inherited choice stands.
TcxFilterOperatorClass TcxFilterControlCriteriaItem::GetFilterOperatorClass() {
  TcxFilterOperatorClass result = inherited::GetFilterOperatorClass();
  if (TcxCustomFilterControlModel* control = Control()) control->CorrectOperatorClass(result);
  return result;
}

TcxFilterControlCriteria::TcxFilterControlCriteria(TcxCustomFilterControlModel* AControl)
    : FControl(AControl) {}

Integer TcxFilterControlCriteria::ItemLinkToID(TObject* LinkedObject) {
  const TcxFilterItemLink link = cxFilterItemLinkOfObject(LinkedObject);
  // On a 64-bit build 2147483648 would become -2147483648 in the cast below, which may be another
  // item's identifier. The test therefore has to come before the cast.
  if (link < std::numeric_limits<Integer>::min() || link > std::numeric_limits<Integer>::max())
    cxDataWriteError();
  return Integer(link);
}

TObject* TcxFilterControlCriteria::IDToItemLink(Integer ID) {
  // Widens to pointer size before the conversion, so that -1 read from a stream gives the same
  // pointer value as a link of -1 and the two compare equal.
  return cxFilterItemLinkToObject(TcxFilterItemLink(ID));
}

// Makes the conditions of this criteria TcxFilterControlCriteriaItem objects; one of the base
// class would lack the lookup through the control and the operator class correction.
TcxFilterCriteriaItem* TcxFilterControlCriteria::CreateCondition(TcxFilterCriteriaItemList* Parent,
                                                                 const AnsiString& DisplayText,
                                                                 const Variant& Operand,
                                                                 TcxFilterOperatorKind Kind,
                                                                 TObject* LinkedObject) {
  return new TcxFilterControlCriteriaItem(Parent, DisplayText, Operand, Kind, LinkedObject);
}

void TcxFilterControlCriteria::CopyEvents(TcxFilterCriteria*) {}
