#pragma once
// The filter builder's side of a filter: what a filterable component offers the builder
// (IcxFilterControl), how the builder dialog hands its link to a control it creates
// (IcxFilterBuilderLink), the builder's 26 condition operators with their one mapping to the data
// layer's 24 operator kinds, the builder's own criteria and its exception.
//
// Item identifiers. A linked component names each of its items by a pointer-sized integer
// (GetItemLink). The builder's criteria keeps that integer itself as a condition's item link (the
// TObject* of the data layer carries it; it is compared, never followed) and maps item links to
// stream identifiers and back as the identity, so a filter file holds exactly those identifiers,
// as Int32. An identifier outside the Int32 range is refused with the data layer's "Stream write
// error" when written, rather than cut to another item's number; an identifier read is
// sign-extended back.
//
// Item indexes ("ItemIndex") count in the link's list of filterable items, 0 .. GetItemCount - 1;
// -1 means none.
//
// The classes are the GUI thread's.

#include <cstdint>

#include "grid/data/cxDataStorage.h"
#include "grid/data/cxFilter.h"
#include "platform/classes/TypInfo.h"

class TComponent;
struct TResStringRec;
class TcxCustomEditProperties;
class TcxCustomFilterControlModel;

// A linked component's identifier of one of its items.
using TcxFilterItemLink = intptr_t;

// What a filterable component offers the filter builder.
class IcxFilterControl : public virtual IInterface {
  DECLARE_INTERFACE_GUID(IcxFilterControl, "{B9890E09-5400-428D-8F72-1FF8FD15937C}")
public:
  virtual AnsiString GetItemCaption(int Index) = 0;
  virtual int GetItemCount() = 0;
  // The criteria the component filters with; null when it has none.
  virtual TcxFilterCriteria* GetCriteria() = 0;
  // The identifier stored for the item in conditions and filter files.
  virtual TcxFilterItemLink GetItemLink(int Index) = 0;
  virtual AnsiString GetItemFieldName(int Index) = 0; // empty when there are no field names
  virtual TcxCustomEditProperties* GetItemProperties(int Index) = 0; // null allowed
  virtual TcxValueTypeClass GetItemValueType(int Index) = 0;         // null allowed

protected:
  ~IcxFilterControl() = default;
};

// Lets the builder dialog link the control it creates without knowing the control's class.
class IcxFilterBuilderLink : public virtual IInterface {
  DECLARE_INTERFACE_GUID(IcxFilterBuilderLink, "{D2369F8D-3B22-41A8-881E-B01BEB624B7D}")
public:
  virtual void LinkTo(TComponent* AComponent) = 0;

protected:
  ~IcxFilterBuilderLink() = default;
};

// Raised when a filter cannot be built from a stream or a criteria ("Can't build filter from
// source").
class EcxFilterControlError : public Exception {
  DECLARE_CLASS(EcxFilterControlError, Exception)
public:
  using Exception::Exception;
};
[[noreturn]] void cxFilterControlError();

// ---------------------------------------------------------------------------------------------
// Operators

enum TcxFilterControlOperator : Byte {
  fcoNone,
  fcoEqual,
  fcoNotEqual,
  fcoLess,
  fcoLessEqual,
  fcoGreater,
  fcoGreaterEqual,
  fcoLike,
  fcoNotLike,
  fcoBlanks,
  fcoNonBlanks,
  fcoBetween,
  fcoNotBetween,
  fcoInList,
  fcoNotInList,
  fcoYesterday,
  fcoToday,
  fcoTomorrow,
  fcoLastWeek,
  fcoLastMonth,
  fcoLastYear,
  fcoThisWeek,
  fcoThisMonth,
  fcoThisYear,
  fcoNextWeek,
  fcoNextMonth,
  fcoNextYear
};
constexpr int cxFilterControlOperatorCount = 27; // fcoNone included
using TcxFilterControlOperators = Set<TcxFilterControlOperator>;

// How many values a condition of an operator holds.
enum TcxFilterControlValueCount : Byte { fvcNone, fvcOne, fvcTwo, fvcList };

struct TcxFilterControlOperatorInfo {
  TcxFilterControlOperator Operator;
  TcxFilterOperatorKind Kind; // written to the criteria
  bool NullValue;             // written with a Null value ("is blank", "is not blank")
  TcxFilterControlValueCount Values;
  const TResStringRec* Caption;
};

// The row of Operator (fcoEqual .. fcoNextYear) in the one table of the operators; EListError
// for fcoNone or a value beyond the table.
const TcxFilterControlOperatorInfo& cxFilterControlOperatorInfo(TcxFilterControlOperator Operator);
// The operator a condition of Kind reads back as: the table row of Kind, where a Null operand
// (IsNull, the criteria's own null test) makes Equal "is blank" and NotEqual "is not blank".
TcxFilterControlOperator cxFilterControlOperatorOfKind(TcxFilterOperatorKind Kind, bool IsNull);

// The captions of the operators and bool operators, process-wide; reloaded from the resource
// texts by LoadFilterControlCaptions (the control's LoadCaptions) and loaded on first use.
AnsiString cxFilterControlOperatorCaption(TcxFilterControlOperator Operator);
AnsiString cxFilterControlBoolOperatorCaption(TcxFilterBoolOperatorKind Kind);
void LoadFilterControlCaptions();

// ---------------------------------------------------------------------------------------------
// Criteria

// An item link as the data layer's criteria carry it, and back.
inline TObject* cxFilterItemLinkToObject(TcxFilterItemLink Link) {
  return reinterpret_cast<TObject*>(Link);
}
inline TcxFilterItemLink cxFilterItemLinkOfObject(TObject* LinkedObject) {
  return reinterpret_cast<TcxFilterItemLink>(LinkedObject);
}

// A condition of the builder's criteria: its item link is the linked component's identifier.
class TcxFilterControlCriteriaItem : public TcxFilterCriteriaItem {
  DECLARE_CLASS(TcxFilterControlCriteriaItem, TcxFilterCriteriaItem)
public:
  using TcxFilterCriteriaItem::TcxFilterCriteriaItem;

  Variant RecordValue(int RecordIndex) override; // Null: this criteria filters no records
  AnsiString FieldCaption() override;            // the link's caption; empty when none
  AnsiString ExpressionFieldName() override;     // the link's field name; empty when none
  // The data layer's choice, then the owning control's CorrectOperatorClass.
  TcxFilterOperatorClass GetFilterOperatorClass() override;

  TcxFilterItemLink ItemLink() const { return cxFilterItemLinkOfObject(LinkedObject()); }
  // The index of the link's first item with this identifier; -1 without a link or such item.
  int ItemIndex();
  TcxCustomFilterControlModel* Control() const;
};

class TcxFilterControlCriteria : public TcxFilterCriteria {
  DECLARE_CLASS(TcxFilterControlCriteria, TcxFilterCriteria)
public:
  using FactoryArg = TcxCustomFilterControlModel;
  explicit TcxFilterControlCriteria(TcxCustomFilterControlModel* AControl);

  // Identity; a link outside the Int32 range raises EWriteError.
  Integer ItemLinkToID(TObject* LinkedObject) override;
  TObject* IDToItemLink(Integer ID) override; // identity
  TcxFilterCriteriaItem* CreateCondition(TcxFilterCriteriaItemList* Parent,
                                         const AnsiString& DisplayText, const Variant& Operand,
                                         TcxFilterOperatorKind Kind,
                                         TObject* LinkedObject) override;
  // Nothing: assigning another criteria never takes its OnChanged handler.
  void CopyEvents(TcxFilterCriteria* Source) override;

  TcxCustomFilterControlModel* Control() const { return FControl; }

private:
  TcxCustomFilterControlModel* FControl; // the owner
};

using TcxFilterControlCriteriaClass =
    TClassRef<TcxFilterControlCriteria, TcxCustomFilterControlModel>;

// The filter control, known to the form reader. Called once by the library's start-up.
void RegisterFilterControl();
