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
  // Properties are the item's (the source of InitEdit), not the editor's.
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

// Combo boxes: a masked text editor with a list; the edit list style, no glyph, 7 rows.
class TcxFilterComboBoxHelper : public TcxFilterMaskEditHelper {
  DECLARE_CLASS(TcxFilterComboBoxHelper, TcxFilterMaskEditHelper)
public:
  TcxCustomEditClass GetEditClass() const override;
  TcxCustomEditPropertiesClass GetEditPropertiesClass() const override;
  void InitProperties(TcxCustomEditProperties* Target, TcxCustomEditProperties* Source,
                      bool KeepButtons) const override;
};

// Numbers edited with a masked editor kind of their own: ordering, blank, range and list tests.
class TcxFilterCalcEditHelper : public TcxFilterMaskEditHelper {
  DECLARE_CLASS(TcxFilterCalcEditHelper, TcxFilterMaskEditHelper)
public:
  TcxCustomEditClass GetEditClass() const override;
  TcxCustomEditPropertiesClass GetEditPropertiesClass() const override;
  TcxFilterControlOperators GetSupportedOperators(TcxCustomEditProperties* Properties,
                                                  bool Extended) const override;
  void InitProperties(TcxCustomEditProperties* Target, TcxCustomEditProperties* Source,
                      bool KeepButtons) const override;
};

// Dates: the numbers' operators and, extended, the date periods ("yesterday" .. "next year").
class TcxFilterDateEditHelper : public TcxFilterMaskEditHelper {
  DECLARE_CLASS(TcxFilterDateEditHelper, TcxFilterMaskEditHelper)
public:
  TcxCustomEditClass GetEditClass() const override;
  TcxCustomEditPropertiesClass GetEditPropertiesClass() const override;
  TcxFilterControlOperators GetSupportedOperators(TcxCustomEditProperties* Properties,
                                                  bool Extended) const override;
  void InitProperties(TcxCustomEditProperties* Target, TcxCustomEditProperties* Source,
                      bool KeepButtons) const override;
};

// Currency: unbounded and nullable, with an empty null text.
class TcxFilterCurrencyEditHelper : public TcxFilterTextEditHelper {
  DECLARE_CLASS(TcxFilterCurrencyEditHelper, TcxFilterTextEditHelper)
public:
  TcxCustomEditClass GetEditClass() const override;
  TcxCustomEditPropertiesClass GetEditPropertiesClass() const override;
  TcxFilterControlOperators GetSupportedOperators(TcxCustomEditProperties* Properties,
                                                  bool Extended) const override;
  void InitProperties(TcxCustomEditProperties* Target, TcxCustomEditProperties* Source,
                      bool KeepButtons) const override;
};

// Spin editors, whose text can always be typed.
class TcxFilterSpinEditHelper : public TcxFilterMaskEditHelper {
  DECLARE_CLASS(TcxFilterSpinEditHelper, TcxFilterMaskEditHelper)
public:
  TcxCustomEditClass GetEditClass() const override;
  TcxCustomEditPropertiesClass GetEditPropertiesClass() const override;
  TcxFilterControlOperators GetSupportedOperators(TcxCustomEditProperties* Properties,
                                                  bool Extended) const override;
  void InitProperties(TcxCustomEditProperties* Target, TcxCustomEditProperties* Source,
                      bool KeepButtons) const override;
};

// Times: a spin editor kind whose editor starts at midnight.
class TcxFilterTimeEditHelper : public TcxFilterSpinEditHelper {
  DECLARE_CLASS(TcxFilterTimeEditHelper, TcxFilterSpinEditHelper)
public:
  TcxCustomEditClass GetEditClass() const override;
  TcxCustomEditPropertiesClass GetEditPropertiesClass() const override;
  void InitEdit(TcxCustomEdit* Edit, TcxCustomEditProperties* Properties) const override;
};

// Image combo boxes: a fixed list that drops down at once, values read with their description;
// equality, blank and list tests.
class TcxFilterImageComboBoxHelper : public TcxFilterComboBoxHelper {
  DECLARE_CLASS(TcxFilterImageComboBoxHelper, TcxFilterComboBoxHelper)
public:
  TcxCustomEditClass GetEditClass() const override;
  TcxCustomEditPropertiesClass GetEditPropertiesClass() const override;
  void ReadValue(TcxCustomEdit* Edit, TcxCustomEditProperties* Properties, AnsiString& DisplayText,
                 Variant& Value) const override;
  TcxFilterControlOperators GetSupportedOperators(TcxCustomEditProperties* Properties,
                                                  bool Extended) const override;
  void InitProperties(TcxCustomEditProperties* Target, TcxCustomEditProperties* Source,
                      bool KeepButtons) const override;
};

// Lookup combo boxes: the item's list in a fixed, sizeable list filtered by typing, the key as
// the value; equality and blank tests.
class TcxFilterLookupComboBoxHelper : public TcxFilterComboBoxHelper {
  DECLARE_CLASS(TcxFilterLookupComboBoxHelper, TcxFilterComboBoxHelper)
public:
  TcxCustomEditClass GetEditClass() const override;
  TcxCustomEditPropertiesClass GetEditPropertiesClass() const override;
  TcxFilterControlOperators GetSupportedOperators(TcxCustomEditProperties* Properties,
                                                  bool Extended) const override;
  void InitProperties(TcxCustomEditProperties* Target, TcxCustomEditProperties* Source,
                      bool KeepButtons) const override;
};

// Most-recently-used lists are filtered in a plain text editor, never with the list's button.
class TcxFilterMRUEditHelper : public TcxFilterTextEditHelper {
  DECLARE_CLASS(TcxFilterMRUEditHelper, TcxFilterTextEditHelper)
public:
  bool KeepsButtons(TcxCustomEditProperties*) const override { return false; }
};

class TcxFilterHyperLinkEditHelper : public TcxFilterTextEditHelper {
  DECLARE_CLASS(TcxFilterHyperLinkEditHelper, TcxFilterTextEditHelper)
public:
  TcxCustomEditClass GetEditClass() const override;
  TcxCustomEditPropertiesClass GetEditPropertiesClass() const override;
};

// Check-box items: a fixed two-entry combo box of the checked and unchecked display texts;
// equality and blank tests; rows show a value's stored text.
class TcxFilterCheckBoxHelper : public TcxCustomFilterEditHelper {
  DECLARE_CLASS(TcxFilterCheckBoxHelper, TcxCustomFilterEditHelper)
public:
  TcxCustomEditClass GetEditClass() const override;
  TcxCustomEditPropertiesClass GetEditPropertiesClass() const override;
  // Entry 0 reads as ValueChecked, 1 as ValueUnchecked, none as Null (Properties: the item's).
  void ReadValue(TcxCustomEdit* Edit, TcxCustomEditProperties* Properties, AnsiString& DisplayText,
                 Variant& Value) const override;
  TcxFilterControlOperators GetSupportedOperators(TcxCustomEditProperties* Properties,
                                                  bool Extended) const override;
  void InitProperties(TcxCustomEditProperties* Target, TcxCustomEditProperties* Source,
                      bool KeepButtons) const override;
  void WriteValue(TcxCustomEdit* Edit, TcxCustomEditProperties* Properties,
                  const Variant& Value) const override;
  bool DisplaysValueText() const override { return true; }
};

// Radio-group items: a fixed combo box of the radio captions; equality, blank and list tests;
// rows show a value's stored text.
class TcxFilterRadioGroupHelper : public TcxCustomFilterEditHelper {
  DECLARE_CLASS(TcxFilterRadioGroupHelper, TcxCustomFilterEditHelper)
public:
  TcxCustomEditClass GetEditClass() const override;
  TcxCustomEditPropertiesClass GetEditPropertiesClass() const override;
  // No entry reads as the item's DefaultValue and DefaultCaption (Properties: the item's).
  void ReadValue(TcxCustomEdit* Edit, TcxCustomEditProperties* Properties, AnsiString& DisplayText,
                 Variant& Value) const override;
  TcxFilterControlOperators GetSupportedOperators(TcxCustomEditProperties* Properties,
                                                  bool Extended) const override;
  void InitProperties(TcxCustomEditProperties* Target, TcxCustomEditProperties* Source,
                      bool KeepButtons) const override;
  void WriteValue(TcxCustomEdit* Edit, TcxCustomEditProperties* Properties,
                  const Variant& Value) const override;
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
