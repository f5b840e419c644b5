#pragma once
// Small helpers of the data layer: the currency summary format, whole days and times of day, the
// locale's first day of week and the start of a week, case-insensitive text matching for
// incremental search, and the base of the data binding that standalone editors use.

#include "platform/rtl/Variants.h"

class TBasicAction;
class TComponent;

// How a value travels between editors and data: the stored value, the edit text, or the key of a
// lookup item.
enum TcxEditValueKind { evkValue, evkText, evkKey };

// The number format of currency summaries: ",0." followed by one "0" per locale currency decimal
// (",0" when the locale gives none), with the locale's currency symbol placed by its currency
// format (0 "$1", 1 "1$", 2 "$ 1", 3 "1 $"); commas and full stops inside the symbol are quoted.
AnsiString GetCurrencyDisplayFormat();

TDateTime DateValueOf(TDateTime D); // the whole day, truncated toward zero
TDateTime TimeValueOf(TDateTime D); // the fractional part

// The thread locale's first day of week as 0 = Sunday .. 6 = Saturday.
int GetFirstDayOfWeek();
// The whole day on which the week holding D starts, by GetFirstDayOfWeek.
TDateTime GetStartOfWeek(TDateTime D);

// Both texts upper-cased by the locale. With Partial and a non-empty pattern: Text begins with
// Pattern. Otherwise: the texts are equal (an empty pattern matches only an empty text).
bool MatchTextCaseInsensitive(const AnsiString& Text, const AnsiString& Pattern, bool Partial);

// ---------------------------------------------------------------------------------------------
// The base of a standalone editor's data binding: the control it serves, its owner, and three
// notifications. The base answers as a binding to nothing: values read as Null, every change is
// allowed, nothing is stored.
class TcxCustomDataBinding : public TPersistent {
  DECLARE_CLASS(TcxCustomDataBinding, TPersistent)
public:
  using FactoryArg = TComponent;
  TcxCustomDataBinding(TComponent* AOwner, TComponent* AControl);
  // The control is its own owner (the list box makes its binding so).
  explicit TcxCustomDataBinding(TComponent* AControl) : TcxCustomDataBinding(AControl, AControl) {}

  TComponent* Control() const { return FControl; }
  TPersistent* GetOwner() override;

  TNotifyEvent OnDataChange() const { return FOnDataChange; }
  void SetOnDataChange(TNotifyEvent Value) { FOnDataChange = Value; }
  TNotifyEvent OnDataSetChange() const { return FOnDataSetChange; }
  void SetOnDataSetChange(TNotifyEvent Value) { FOnDataSetChange = Value; }
  TNotifyEvent OnUpdateData() const { return FOnUpdateData; }
  void SetOnUpdateData(TNotifyEvent Value) { FOnUpdateData = Value; }

  // Each fires its notification when assigned, with the binding as sender.
  virtual void DoDataChange();
  virtual void DoDataSetChange();
  virtual void DoUpdateData();
  virtual bool HandleExecuteAction(TBasicAction* Action);              // False
  virtual bool HandleUpdateAction(TBasicAction* Action);               // False
  virtual Variant GetStoredValue(TcxEditValueKind Kind, bool Focused); // Null
  virtual bool CanReadValue();                                         // True
  virtual void DiscardChanges(); // the list box calls it on Esc; nothing here
  // False makes the list box swallow navigation and character keys.
  virtual bool CanModifyValue(); // True
  virtual void SetStoredValue(TcxEditValueKind Kind, const Variant& Value);
  // Called when the control is left; a failure keeps the focus in the control.
  virtual void PostValue();

private:
  TComponent* FControl; // not owned
  TComponent* FOwner;   // not owned
  TNotifyEvent FOnDataChange;
  TNotifyEvent FOnDataSetChange;
  TNotifyEvent FOnUpdateData;
};

// The binding of the list box editor; adds nothing.
class TcxDataBinding : public TcxCustomDataBinding {
  DECLARE_CLASS(TcxDataBinding, TcxCustomDataBinding)
public:
  using TcxCustomDataBinding::TcxCustomDataBinding;
};
