#pragma once
// The filter builder's row model: the tree of group and condition rows that the builder control
// shows, its mapping to and from the builder's own criteria, the edit operations on rows, filter
// files, and the link to the filtered component. The control (painting, scrolling, keys, mouse,
// lists and the in-place value editor) sits on this model and reacts to its OnLayoutChanged and
// OnMakeFocusVisible events; nothing here draws or needs an editor.
//
// Ownership. The model owns its criteria and the root group row; every group owns its child rows
// (destroying a group destroys them; destroying a row takes it out of its parent). The root is
// never destroyed while the model lives. The flat row list (Rows) holds every row in display
// order: a group, then its children depth first, the root first; it owns nothing.
//
// Indexes. A row index counts in the flat list (0 is the root). A condition's ItemIndex counts in
// the link's filterable items (-1: none); a value index counts in a condition's values (-1:
// none).
//
// Changes. BeginUpdate/EndUpdate nest; LayoutChanged fires OnLayoutChanged only while no update
// is held, and the outermost EndUpdate calls it. Every operation that changes rows or focus ends
// with LayoutChanged.
//
// Failures. Building rows from a criteria builds them into a detached tree and swaps it in only
// when every condition names an item of the link, so a refused criteria (EcxFilterControlError
// "Can't build filter from source") leaves the rows as they were. A file is read into a separate
// criteria and its rows are built aside first, so a refused file (that error, or the stream
// errors) leaves rows and criteria as they were. Saving writes a temporary file that replaces the
// old one only once complete.
//
// The classes are the GUI thread's.

#include <memory>
#include <unordered_map>
#include <vector>

#include "grid/filter/cxFilterControl.h"
#include "platform/classes/Classes.h"

class TStrings;
class TcxCustomEditProperties;
class TcxGroupViewInfo;
class TcxConditionViewInfo;

// The elements of a row that can be focused or hot.
enum TcxFilterControlHitTest : Byte {
  fhtNone,
  fhtButton,       // the row button
  fhtBoolOperator, // a group's bool operator
  fhtItem,         // a condition's field
  fhtOperator,     // a condition's operator
  fhtValue,        // a condition's value (with a value index)
  fhtAddCondition, // the add-condition button below the rows
  fhtAddValue      // the "+" of an "in" / "not in" condition
};

// ---------------------------------------------------------------------------------------------
// Rows

class TcxCustomRowViewInfo : public TObject {
  DECLARE_CLASS(TcxCustomRowViewInfo, TObject)
public:
  // Appends the row to AParent's rows (none for the root).
  TcxCustomRowViewInfo(TcxCustomFilterControlModel* AControl, TcxGroupViewInfo* AParent);
  ~TcxCustomRowViewInfo() override; // takes the row out of its parent's rows

  virtual bool IsGroup() const = 0;
  // A group always; a condition with a field and an operator text.
  virtual bool IsComplete() const = 0;

  TcxCustomFilterControlModel* Control() const { return FControl; }
  TcxGroupViewInfo* Parent() const { return FParent; }
  int Level() const { return FLevel; } // the number of ancestors
  // "Filter" for the root, "..." for every other row.
  AnsiString ButtonText() const;

private:
  friend class TcxGroupViewInfo;
  TcxCustomFilterControlModel* FControl;
  TcxGroupViewInfo* FParent; // null for the root and for detached rows
  int FLevel;
};

class TcxGroupViewInfo : public TcxCustomRowViewInfo {
  DECLARE_CLASS(TcxGroupViewInfo, TcxCustomRowViewInfo)
public:
  TcxGroupViewInfo(TcxCustomFilterControlModel* AControl, TcxGroupViewInfo* AParent,
                   TcxFilterBoolOperatorKind ABoolOperator = fboAnd);
  ~TcxGroupViewInfo() override; // destroys the child rows

  bool IsGroup() const override { return true; }
  bool IsComplete() const override { return true; }

  int Count() const { return int(FRows.size()); }
  TcxCustomRowViewInfo* Rows(int Index) const; // EListError out of range
  TcxFilterBoolOperatorKind BoolOperator() const { return FBoolOperator; }
  void SetBoolOperator(TcxFilterBoolOperatorKind Value) { FBoolOperator = Value; }
  AnsiString BoolOperatorText() const;
  // "<root>" for the root, "applies to the following conditions" for the other groups.
  AnsiString Caption() const;
  // Destroys every child row.
  void ClearRows();
  // Moves every row of Source, in order, to the end of this group's rows. Source must be a
  // detached group of the same level as this one.
  void TakeRowsFrom(TcxGroupViewInfo* Source);

private:
  friend class TcxCustomRowViewInfo;
  void Detach(TcxCustomRowViewInfo* Row);
  std::vector<TcxCustomRowViewInfo*> FRows; // owned
  TcxFilterBoolOperatorKind FBoolOperator;
};

struct TcxValueInfo {
  Variant Value = Null(); // Null when empty
  AnsiString ValueText;   // its display text
};

class TcxValuesViewInfo {
public:
  explicit TcxValuesViewInfo(TcxConditionViewInfo* ACondition) : FCondition(ACondition) {}

  TcxValueInfo* AddValue(); // Null, empty text; answers it
  void Clear() { FValues.clear(); }
  void Delete(int Index); // EListError out of range
  int Count() const { return int(FValues.size()); }
  TcxValueInfo* Items(int Index) const; // EListError out of range
  // The text between two values: "and" for "between" / "not between", ", " for "in" / "not in".
  AnsiString Separator() const;
  TcxConditionViewInfo* Condition() const { return FCondition; }

private:
  TcxConditionViewInfo* FCondition;
  std::vector<std::unique_ptr<TcxValueInfo>> FValues;
};

class TcxConditionViewInfo : public TcxCustomRowViewInfo {
  DECLARE_CLASS(TcxConditionViewInfo, TcxCustomRowViewInfo)
public:
  TcxConditionViewInfo(TcxCustomFilterControlModel* AControl, TcxGroupViewInfo* AParent);

  bool IsGroup() const override { return false; }
  bool IsComplete() const override;

  // Takes the link's item at Index (nothing when it is the current one): its identifier and
  // caption, its operators (InitEditor), then "like" when it is supported and the item's values
  // are texts, else the lowest supported operator, with values reset. EListError when the link
  // has no item at Index.
  void SelectItem(int Index);
  // The operator set and value type of the current item.
  void InitEditor();
  // Fits the values to the operator. Keep: "between" / "not between" keep two values, "in" /
  // "not in" all, the other operators with values one (a missing value is added empty). Without
  // Keep, or for an operator without values: one empty value, two for "between" / "not between".
  void ResetValues(bool Keep);

  int ItemIndex() const { return FItemIndex; } // -1: none
  TcxFilterItemLink ItemLink() const { return FItemLink; }
  const AnsiString& ItemText() const { return FItemText; }
  TcxFilterControlOperator Operator() const { return FOperator; }
  void SetOperator(TcxFilterControlOperator Value) { FOperator = Value; }
  AnsiString OperatorText() const; // empty for fcoNone
  bool HasValues() const;          // the operator takes values
  TcxValuesViewInfo* Values() const { return FValues.get(); }
  TcxFilterControlOperators SupportedOperators() const { return FSupportedOperators; }
  TcxValueTypeClass ValueType() const { return FValueType; } // null: not known

private:
  friend class TcxCustomFilterControlModel;
  int FItemIndex = -1;
  TcxFilterItemLink FItemLink = 0;
  AnsiString FItemText;
  TcxFilterControlOperator FOperator = fcoNone;
  std::unique_ptr<TcxValuesViewInfo> FValues;
  TcxFilterControlOperators FSupportedOperators;
  TcxValueTypeClass FValueType;
};

// ---------------------------------------------------------------------------------------------
// The model

class TcxCustomFilterControlModel : public TComponent {
  DECLARE_CLASS(TcxCustomFilterControlModel, TComponent)
public:
  explicit TcxCustomFilterControlModel(TComponent* AOwner);
  ~TcxCustomFilterControlModel() override;

  // Builds the criteria from the rows and hands it to the link's criteria (through a stream,
  // inside one update of that criteria), fires OnApplyFilter, and then, however that ended,
  // takes the link's criteria back and rebuilds the rows from it. Nothing without a link or link
  // criteria.
  virtual void ApplyFilter();
  virtual TcxFilterControlCriteriaClass GetCriteriaClass();
  // The operators of the focused condition's supported set, captions with the operator as the
  // attached object; cleared only when no condition is focused.
  virtual void FillOperatorList(TStrings* Strings);
  // May replace the operator class the criteria chose for one of its conditions; nothing here.
  virtual void CorrectOperatorClass(TcxFilterOperatorClass& OperatorClass);
  virtual AnsiString GetFilterCaption(); // empty without rows
  virtual IcxFilterControl* GetLink();   // null here
  virtual AnsiString GetFilterText();    // the expression form; empty without rows
  virtual void Clear();                  // rows and criteria
  virtual bool AreRowsComplete();
  // The operators an item offers for its values: the extended set of the value helper of its
  // properties (GetItemProperties).
  virtual TcxFilterControlOperators GetItemSupportedOperators(int ItemIndex);
  // The text-edit properties used for items without properties and for empty values; owned.
  virtual TcxCustomEditProperties* GetDefaultProperties();
  // The link's properties of the item, the default properties when it has none or the index is
  // not valid.
  TcxCustomEditProperties* GetItemProperties(int ItemIndex);
  // The captions of the link's items whose properties are set and allow filtering, the item
  // index attached.
  virtual void FillFieldList(TStrings* Strings);
  // Rebuilds the criteria from the rows when every row is complete; otherwise leaves it as it
  // was.
  virtual void UpdateCriteriaFromRows();
  // Reloads the operator and bool-operator captions; NullString follows the "<empty>" text only
  // while it still is the text it was given by default.
  virtual void LoadCaptions();

  // Filter files: the criteria stream and nothing else.
  void LoadFromFile(const AnsiString& FileName);
  // EcxFilterControlError without a link or items, before reading; a stream that cannot be
  // read, or that names an item the link does not have, leaves everything as it was.
  void LoadFromStream(TStream* Stream);
  void SaveToFile(const AnsiString& FileName); // the old file stays until the new one is whole
  void SaveToStream(TStream* Stream);

  // Replaces the rows by the criteria's tree; EcxFilterControlError (rows unchanged) when a
  // condition names no item of the link or the link has no items.
  void UpdateRowsFromCriteria();

  // Edit operations; each does nothing without items.
  // A condition on the first item in the nearest group of Row (the last row when null),
  // focused on its field.
  void AddCondition(TcxCustomRowViewInfo* Row);
  void AddGroup();      // a group (AND) in the focused row's nearest group, with one condition
  void AddValue();      // an empty value of the focused condition, focused
  void RemoveFocused(); // the focused value of an "in" list of several, else RemoveRow
  // The focused row, or the highest ancestor group of which it is the only descendant; the row
  // above it gets the focus. Nothing for the root.
  void RemoveRow();
  // The field list's choice: the item (SelectItem), the operator focused; "like" when supported
  // for a text item, with the values kept as "like" takes them.
  void ChangeItem(TcxConditionViewInfo* Condition, int ItemIndex);
  // The operator list's choice: the operator, values kept as it takes them, the first value
  // focused when it takes values.
  void ChangeOperator(TcxConditionViewInfo* Condition, TcxFilterControlOperator Operator);
  void ChangeBoolOperator(TcxGroupViewInfo* Group, TcxFilterBoolOperatorKind BoolOperator);

  void BeginUpdate() { ++FLockCount; }
  void EndUpdate();
  void LayoutChanged();
  void MakeFocusVisible();
  bool HasItems();
  // The first item of the link with identifier Link; -1 without a link or such item.
  int ItemIndexOfLink(TcxFilterItemLink Link);

  TcxFilterControlCriteria* Criteria(); // owned, of GetCriteriaClass
  TcxGroupViewInfo* Root() const { return FRoot.get(); }
  int RowCount() const { return int(FRows.size()); }
  TcxCustomRowViewInfo* Rows(int RowIndex) const;  // EListError out of range
  int IndexOfRow(TcxCustomRowViewInfo* Row) const; // -1: not listed

  // Focus: the focused row (never null), its element and the value index (-1 unless a value).
  TcxCustomRowViewInfo* FocusedRow() const { return FFocusedRow; }
  TcxFilterControlHitTest FocusedElement() const { return FFocusedElement; }
  int FocusedValueIndex() const { return FFocusedValueIndex; }
  void SetFocus(TcxCustomRowViewInfo* Row, TcxFilterControlHitTest Element, int ValueIndex = -1);
  // The hot element (input state kept here because rows die here): row null when none.
  TcxCustomRowViewInfo* HotRow() const { return FHotRow; }
  TcxFilterControlHitTest HotElement() const { return FHotElement; }
  int HotValueIndex() const { return FHotValueIndex; }
  void SetHot(TcxCustomRowViewInfo* Row, TcxFilterControlHitTest Element, int ValueIndex = -1);
  // The first row shown (a row index) and the horizontal scroll offset in pixels.
  int TopRowIndex() const { return FTopRowIndex; }
  void SetTopRowIndex(int Value) { FTopRowIndex = Value; }
  int LeftOffset() const { return FLeftOffset; }
  void SetLeftOffset(int Value) { FLeftOffset = Value; }

  const AnsiString& NullString() const { return FNullString; }
  // The "<empty>" text NullString holds until the program sets another.
  const AnsiString& DefaultNullString() const { return FDefaultNullString; }
  void SetNullString(const AnsiString& Value);
  int LockCount() const { return FLockCount; }

  TNotifyEvent OnApplyFilter() const { return FOnApplyFilter; }
  void SetOnApplyFilter(TNotifyEvent Value) { FOnApplyFilter = Value; }
  TNotifyEvent OnLayoutChanged() const { return FOnLayoutChanged; }
  void SetOnLayoutChanged(TNotifyEvent Value) { FOnLayoutChanged = Value; }
  TNotifyEvent OnMakeFocusVisible() const { return FOnMakeFocusVisible; }
  void SetOnMakeFocusVisible(TNotifyEvent Value) { FOnMakeFocusVisible = Value; }

protected:
  // Free every child of the root, list the root alone, focus its bool operator, root AND, top
  // row 0, offset 0.
  void ClearRows();
  void RefreshRowList();

private:
  void BuildGroupRows(TcxGroupViewInfo* Target, TcxFilterCriteriaItemList* Source);
  void BuildConditionRow(TcxGroupViewInfo* Target, TcxFilterControlCriteriaItem* Source);
  void AddGroupConditions(TcxGroupViewInfo* Group, TcxFilterCriteriaItemList* Target);
  void AddRowCondition(TcxConditionViewInfo* Condition, TcxFilterCriteriaItemList* Target);
  // Replaces the rows by Source's tree (root bool operator included); rows stay on failure.
  void ReplaceRowsFrom(TcxFilterCriteriaItemList* Source);
  TcxGroupViewInfo* NearestGroup(TcxCustomRowViewInfo* Row) const;

  std::unique_ptr<TcxFilterControlCriteria> FCriteria;         // made by Criteria()
  std::unique_ptr<TcxCustomEditProperties> FDefaultProperties; // made on first use
  std::unique_ptr<TcxGroupViewInfo> FRoot;
  std::vector<TcxCustomRowViewInfo*> FRows; // the flat list, not owning
  // Each listed row's index in FRows, kept with it: the view finds a row's layout (and its
  // ancestors' for the level lines) by row while painting, at any number of rows.
  std::unordered_map<const TcxCustomRowViewInfo*, int> FRowIndexes;
  TcxCustomRowViewInfo* FFocusedRow = nullptr;
  TcxFilterControlHitTest FFocusedElement = fhtBoolOperator;
  int FFocusedValueIndex = -1;
  TcxCustomRowViewInfo* FHotRow = nullptr;
  TcxFilterControlHitTest FHotElement = fhtNone;
  int FHotValueIndex = -1;
  int FTopRowIndex = 0;
  int FLeftOffset = 0;
  int FLockCount = 0;
  AnsiString FNullString;
  AnsiString FDefaultNullString; // the "<empty>" text NullString was last given by default
  TNotifyEvent FOnApplyFilter, FOnLayoutChanged, FOnMakeFocusVisible;
};

// The model of a builder linked to a component through LinkComponent, which the builder dialog
// sets through IcxFilterBuilderLink. The link is a TComponentRef: a linked component that is
// freed unlinks itself, and the rows and criteria are cleared.
class TcxFilterControlModel : public TcxCustomFilterControlModel, public IcxFilterBuilderLink {
  DECLARE_CLASS(TcxFilterControlModel, TcxCustomFilterControlModel)
public:
  using FactoryArg = TComponent;
  explicit TcxFilterControlModel(TComponent* AOwner);

  IcxFilterControl* GetLink() override;
  void LinkTo(TComponent* AComponent) override; // sets LinkComponent

  TComponent* LinkComponent() const { return FLinkComponent.Get(); }
  // A component that does not implement IcxFilterControl is ignored (the old link stays); one
  // that does is linked and its criteria loaded into the rows; null unlinks and clears.
  void SetLinkComponent(TComponent* Value);

protected:
  void Notification(TComponent* AComponent, TOperation Operation) override;

private:
  TComponentRef<TComponent> FLinkComponent{this};
  IcxFilterControl* FLink = nullptr; // the interface of FLinkComponent
};
