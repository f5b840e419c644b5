#pragma once
// The "Custom Filter" window: one item filtered by one condition, or by two joined by AND or
// OR, edited in the item's own editor kind. It reads and rewrites the item's conditions of a
// criteria directly; a criteria it cannot show (NeedsFilterBuilder) belongs to the builder
// dialog instead.
//
// OK closes the window only when both values pass the editors' validation and the value check;
// otherwise the error reaches the user and the window stays open. Cancel leaves the criteria
// untouched.
//
// The classes are the GUI thread's.

#include "grid/filter/cxFilterControlUtils.h"
#include "platform/forms/Forms.h"

class TBevel;
class TLabel;
class TcxButton;
class TcxComboBox;
class TcxCustomEdit;
class TcxCustomEditProperties;
class TcxFilterCriteria;
class TcxFilterCriteriaItemList;
class TcxLookAndFeel;
class TcxRadioButton;

class TcxFilterDialog : public TForm {
  DECLARE_CLASS(TcxFilterDialog, TForm)
public:
  // Reads the form's stored description when built through NewForm.
  explicit TcxFilterDialog(TComponent* AOwner);
  ~TcxFilterDialog() override;

  // Captions, operator lists, the two value editors and the preselection from ACriteria's
  // conditions on AItem. The editors' kind is AHelper's; AProperties are the item's.
  void Init(TcxFilterCriteria* ACriteria, TObject* AItem, TcxCustomEditProperties* AProperties,
            TcxCustomFilterEditHelperClass AHelper, TcxLookAndFeel* ALookAndFeel,
            TcxValueTypeClass AValueTypeClass, const AnsiString& AItemCaption);
  // Rewrites the item's conditions from the dialog's choice (after OK).
  void ApplyChanges();
  // The window that owns the dialog's window; null: none.
  void SetOwnerWindow(HWND Value) { FOwnerWindow = Value; }

  // The operator a combo box is on; fcoNone for the empty entry or no selection.
  TcxFilterControlOperator SelectedOperator(TcxComboBox* Combo) const;
  void SelectOperator(TcxComboBox* Combo, TcxFilterControlOperator Operator);
  TcxCustomEdit* Edit1() const { return FEdit1; }
  TcxCustomEdit* Edit2() const { return FEdit2; }

  // The form's handlers, bound by name from its description.
  void cbOperator1Click(TObject* Sender);
  void cbOperator2PropertiesChange(TObject* Sender);
  void FormCloseQuery(TObject* Sender, bool& CanClose);

  TLabel* lblTitle = nullptr;
  TBevel* bvlLine = nullptr;
  TLabel* lblColumnCaption = nullptr;
  TcxComboBox* cbOperator1 = nullptr;
  TLabel* lblEdit1PlaceHolder = nullptr;
  TcxRadioButton* rbAnd = nullptr;
  TcxRadioButton* rbOr = nullptr;
  TcxComboBox* cbOperator2 = nullptr;
  TLabel* lblEdit2PlaceHolder = nullptr;
  TLabel* lblSingle = nullptr;
  TLabel* lblSeries = nullptr;
  TcxButton* btnOK = nullptr;
  TcxButton* btnCancel = nullptr;

protected:
  void CreateParams(TCreateParams& Params) override;

private:
  void FillOperators(TcxComboBox* Combo, bool WithEmptyEntry);
  TcxCustomEdit* CreateValueEdit(TLabel* PlaceHolder);
  // Wildcards only in a pattern's text: for another operator they leave the editor's valid
  // characters and its text.
  void ApplyWildcardRule(TcxCustomEdit* Edit, TcxFilterControlOperator Operator);
  void ApplyHintRule();
  void ReadValue(TcxCustomEdit* Edit, TcxFilterControlOperator Operator, Variant& Value,
                 AnsiString& DisplayText);
  void AddCondition(TcxFilterCriteriaItemList* Parent, TcxComboBox* Combo, const Variant& Value,
                    const AnsiString& DisplayText);

  TcxFilterCriteria* FCriteria = nullptr;
  TObject* FItem = nullptr;
  TcxCustomEditProperties* FProperties = nullptr;
  TcxCustomFilterEditHelperClass FHelper;
  TcxFilterControlOperators FSupportedOperators;
  TcxValueTypeClass FValueTypeClass;
  TcxCustomEdit* FEdit1 = nullptr; // owned
  TcxCustomEdit* FEdit2 = nullptr; // owned
  Variant FValue1, FValue2;
  AnsiString FDisplayText1, FDisplayText2;
  HWND FOwnerWindow = nullptr;
};

// Opens the dialog for AItem of ACriteria; True after OK, when the item's conditions have been
// rewritten. False after Cancel, and without showing anything when no value helper covers
// AItemProperties.
bool ShowFilterDialog(TcxFilterCriteria* ACriteria, TObject* AItem,
                      TcxCustomEditProperties* AItemProperties, TcxLookAndFeel* ALookAndFeel,
                      TcxValueTypeClass AItemValueTypeClass, const AnsiString& AItemCaption);
// Whether ACriteria holds more than the dialog can show: a root that is not AND, an item in
// two of the root's children, another operator than "equals" .. "not like", or a group that is
// not two such conditions of one item joined by AND or OR.
bool NeedsFilterBuilder(TcxFilterCriteria* ACriteria);
