#pragma once
// The filter builder's value helpers: for each kind of editor properties, which editor edits a
// filter value, how that editor's properties follow the item's, how a value goes into and out of
// the editor, and which operators the item offers. Helpers are classes only: each helper class
// is its own class side (one stateless instance per class), reached through a
// TcxCustomFilterEditHelperClass, and the registry maps properties classes to helper classes.
//
// Lookup. Registering (P, H) stores H for P's parent class; looking P up answers the helper of
// the nearest registered ancestor of P's parent, so a registration also serves P's siblings and
// their descendants. A properties class that no registration covers gets the text helper.
//
// The classes are the GUI thread's.

#include "grid/filter/cxFilterControl.h"
#include "grid/foundation/cxClasses.h"

class TcxCustomEdit;
class TcxCustomEditProperties;
using TcxCustomEditClass = TClassRef<TcxCustomEdit, TComponent>;
using TcxCustomEditPropertiesClass = TClassRef<TcxCustomEditProperties, TPersistent>;

class TcxCustomFilterEditHelper : public TObject {
  DECLARE_CLASS(TcxCustomFilterEditHelper, TObject)
public:
  using ClassSide = TcxCustomFilterEditHelper;
  template <class C> using ClassSideFor = C;

  // Drops the properties' change, edit-value-changed and validate handlers.
  virtual void ClearPropertiesEvents(TcxCustomEditProperties* Properties) const;
  // InitProperties on the editor's active properties, keeping buttons as KeepsButtons says.
  virtual void InitEdit(TcxCustomEdit* Edit, TcxCustomEditProperties* Properties) const;
  virtual bool KeepsButtons(TcxCustomEditProperties* Properties) const;
  // The editor kind of filter values and its properties class; nil here.
  virtual TcxCustomEditClass GetEditClass() const { return TcxCustomEditClass(); }
  virtual TcxCustomEditPropertiesClass GetEditPropertiesClass() const {
    return TcxCustomEditPropertiesClass();
  }
  virtual void ReadValue(TcxCustomEdit* Edit, TcxCustomEditProperties* Properties,
                         AnsiString& DisplayText, Variant& Value) const;
  // Extended adds the range, list and date-period operators.
  virtual TcxFilterControlOperators GetSupportedOperators(TcxCustomEditProperties* Properties,
                                                          bool Extended) const;
  virtual void InitProperties(TcxCustomEditProperties* Target, TcxCustomEditProperties* Source,
                              bool KeepButtons) const;
  virtual void WriteValue(TcxCustomEdit* Edit, TcxCustomEditProperties* Properties,
                          const Variant& Value) const;
  // Whether rows show a value's stored display text instead of formatting the value.
  virtual bool DisplaysValueText() const { return false; }
};
using TcxCustomFilterEditHelperClass = TClassRef<TcxCustomFilterEditHelper>;

// Text editors: "equals" .. "is not blank", extended "between" .. "not in".
class TcxFilterTextEditHelper : public TcxCustomFilterEditHelper {
  DECLARE_CLASS(TcxFilterTextEditHelper, TcxCustomFilterEditHelper)
public:
  TcxCustomEditClass GetEditClass() const override;
  TcxCustomEditPropertiesClass GetEditPropertiesClass() const override;
  void ReadValue(TcxCustomEdit* Edit, TcxCustomEditProperties* Properties, AnsiString& DisplayText,
                 Variant& Value) const override;
  TcxFilterControlOperators GetSupportedOperators(TcxCustomEditProperties* Properties,
                                                  bool Extended) const override;
  void InitProperties(TcxCustomEditProperties* Target, TcxCustomEditProperties* Source,
                      bool KeepButtons) const override;
  void WriteValue(TcxCustomEdit* Edit, TcxCustomEditProperties* Properties,
                  const Variant& Value) const override;
};

// Memo items are filtered in a one-line text editor, by pattern and blank tests only.
class TcxFilterMemoHelper : public TcxFilterTextEditHelper {
  DECLARE_CLASS(TcxFilterMemoHelper, TcxFilterTextEditHelper)
public:
  TcxFilterControlOperators GetSupportedOperators(TcxCustomEditProperties* Properties,
                                                  bool Extended) const override;
};

// Masked items: a masked item offers no ordering by pattern ("like", "not like").
class TcxFilterMaskEditHelper : public TcxFilterTextEditHelper {
  DECLARE_CLASS(TcxFilterMaskEditHelper, TcxFilterTextEditHelper)
public:
  TcxCustomEditClass GetEditClass() const override;
  TcxCustomEditPropertiesClass GetEditPropertiesClass() const override;
  TcxFilterControlOperators GetSupportedOperators(TcxCustomEditProperties* Properties,
                                                  bool Extended) const override;
  void InitProperties(TcxCustomEditProperties* Target, TcxCustomEditProperties* Source,
                      bool KeepButtons) const override;
};

// Check-box items: equality and blank tests, values shown by their stored text. Their values
// are edited with a two-entry combo box, which this helper names once that editor exists; until
// then it names no editor and the builder offers no value editing for them.
class TcxFilterCheckBoxHelper : public TcxCustomFilterEditHelper {
  DECLARE_CLASS(TcxFilterCheckBoxHelper, TcxCustomFilterEditHelper)
public:
  TcxFilterControlOperators GetSupportedOperators(TcxCustomEditProperties* Properties,
                                                  bool Extended) const override;
  bool DisplaysValueText() const override { return true; }
};

// The registry of properties classes to helper classes.
class TcxFilterEditsController : public TcxRegisteredClassList {
  DECLARE_CLASS(TcxFilterEditsController, TcxRegisteredClassList)
public:
  // Both by the parent class of APropertiesClass.
  void Register(TClass APropertiesClass, TClass AHelperClass) override;
  void Unregister(TClass APropertiesClass, TClass AHelperClass) override;
  // The helper for a properties class; nil when none covers it.
  TcxCustomFilterEditHelperClass FindHelper(TClass APropertiesClass) const;
};

// The process-wide registry with the helpers of this library registered.
TcxFilterEditsController* GetFilterEditsController();
// The helper for Properties' class, the text helper when none covers it (or Properties is null).
TcxCustomFilterEditHelperClass cxFilterEditHelperFor(TcxCustomEditProperties* Properties);
