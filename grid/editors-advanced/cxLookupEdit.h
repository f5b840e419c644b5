#pragma once
// The lookup editor base: a combo box whose drop-down list is a multi-column list fed by a data
// controller, and whose edit value is a key taken from the list rather than the shown text.
//
// - TcxCustomLookupEditLookupData: the lookup data of one editor. It keeps the current key,
//   moves through the list by keyboard, searches and filters the list while the user types,
//   shows and hides the list in the editor's popup and tells the editor when an item was chosen.
//   The text editor reaches it through IcxTextEditLookupData; its item index (the combo box's
//   ItemIndex) is the list record of the current key, -1 for none.
// - TcxCustomLookupEditProperties: the settings base. What the lookup data needs of a concrete
//   list (the list control, its data controller, its columns, the key-to-text conversion) are
//   virtual operations answered by descendants; the list-independent parts (the list field
//   index, incremental filtering, the lookup-data lock, listening to the list's data changes)
//   are here.
// - TcxCustomLookupEdit: the editor control base; it converts between the shown text and the key
//   and keeps the lookup data in step with the edit value.
//
// In this base a key is the list controller's record index as an integer Variant; the dataset
// binding replaces it by key field values. GUI thread only.

#include "grid/editors/cxDropDownEdit.h"
#include "platform/rtl/Variants.h" // the current key member

class TcxCustomDataController;
class TcxCustomLookupEdit;
class TcxCustomLookupEditProperties;
class TcxLookAndFeel;
class TFont;

using TcxLookupListCloseUpEvent = TEvent<void(TObject* Sender, bool AAccept)>;

class TcxCustomLookupEditLookupData : public TcxComboBoxLookupData {
  DECLARE_CLASS(TcxCustomLookupEditLookupData, TcxComboBoxLookupData)
public:
  using FactoryArg = TPersistent;
  explicit TcxCustomLookupEditLookupData(TPersistent* AOwner);

  // The lookup editor's face of the text editor's lookup data.
  // Rounds a proposed list height to whole rows where the properties allow it; True.
  bool CanResizeVisualArea(TSize& NewSize) override;
  // The properties' FindLookupText.
  bool ItemExists(const AnsiString& AText) override;
  // The current key.
  Variant GetItemIndexValue() override;
  // The properties' GetKeyDisplayText.
  void GetDisplayText(const Variant& AKey, AnsiString& AText) override;
  // Width: the properties' preferred list width; height: DropDownRows rows, lowered to the
  // list's row count, at least one.
  void GetListPreferredSize(int AMaxHeight, int AWidth, TSize& Size) override;
  // Moves the list's focus (first, last, next, previous, page up, page down; with ACycle the
  // ends wrap) and selects the row reached.
  void Navigate(TcxEditLookupDataGoDirection ADirection, bool ACycle) override;
  // False only with a list field, a data controller and records.
  bool IsEmpty() override;
  // The incremental search (see the implementation): the found item's own letters replace
  // AText and ATail takes the rest of the item; answers whether an item was found.
  bool Locate(AnsiString& AText, AnsiString& ATail, bool ANext, bool AResetOnFailure) override;
  using TcxComboBoxLookupData::Locate;
  void ApplyPropertiesChange() override {}
  // The focused row, when it is the single selected one, becomes the current key.
  void SelectItem() override;
  // The current key becomes AKey and the list follows it.
  void ChangeCurrentKey(const Variant& AKey) override;
  // After a text change: the open list is filtered by the text and the key follows a text that
  // names an item.
  void SyncWithEditText() override;
  // Puts the list control on the popup.
  void Initialize(TWinControl* AParent) override;
  void PlaceListArea(const TRect& R) override;
  TcxCustomEditListBoxClass GetListBoxClass() const override { return nullptr; }
  // The items of the text editor's searches: the list records' texts in the list field.
  void GetItem(int AIndex, AnsiString& AText) override;
  int GetItemCount() override;
  void ItemsChanged() override {}

  // Shows the list (see the implementation) and hides it again.
  void ShowList();
  void HideList();
  // The list leaves the popup.
  void DetachListFromPopup();
  TWinControl* GetListControl();
  // Whether a screen point lies on a list row.
  bool IsMouseOverListRow(const TPoint& AScreenPoint);
  bool ListVisible() const { return FListVisible; }
  const Variant& CurrentKey() const { return FCurrentKey; }

  // Focuses and selects the record whose list text equals AText (case-insensitively); the key
  // follows it.
  bool SelectByText(const AnsiString& AText);

  TcxCustomLookupEdit* GetLookupEdit() const;
  // The editor's active lookup properties; nil without an editor.
  TcxCustomLookupEditProperties* GetLookupProperties() const;

protected:
  void DoCurrentKeyChanged();
  // The current key becomes the key of a list record (-1: none).
  virtual void SetKeyFromRecord(int ARecordIndex);
  // The list's focus moves to the record of the current key.
  virtual void FocusRecordOfKey();
  // The handlers the list's hooks point at while it is shown.
  void ListClickHandler(TObject* Sender);
  void ListCloseUpHandler(TObject* Sender, bool AAccept);
  void ListFocusHandler(TObject* Sender);
  // Exactly one row is selected and it is the focused one.
  bool IsFocusedItemSelected();
  void ResetListFilter();
  void SyncListWithKey();
  void FilterByText();
  // The open popup follows the list's row count.
  void FitListHeightToRows();
  // The current key as it is, and the item index mirroring the record of the key.
  void StoreKey(const Variant& AKey, int ARecordIndex);
  TcxCustomDataController* GetDataController() const;

private:
  AnsiString EditorText() const;

  Variant FCurrentKey; // Null after construction
  bool FListVisible = false;
};

// The settings base of lookup editors.
class TcxCustomLookupEditProperties : public TcxCustomComboBoxProperties {
  DECLARE_CLASS(TcxCustomLookupEditProperties, TcxCustomComboBoxProperties)
public:
  explicit TcxCustomLookupEditProperties(TPersistent* AOwner);
  // From other lookup properties as one change: the combo box settings, then (unless the
  // settings come from a lookup field) the list field index, then IncrementalFiltering.
  void Assign(TPersistent* Source) override;
  TcxCustomEditClass GetContainerClass() const override;
  TcxCustomTextEditLookupDataClass GetLookupDataClass() const override;
  // The text editor's set, with sorting by display text when the unfocused value is the key.
  int GetSupportedOperations() override;
  // The key (evsValue), or the text when the key is the list field.
  int GetValueSource(bool AEditFocused) override;
  bool IsEditValueValid(Variant&, bool) override { return true; }
  // The key's text; the value as text when the key is the list field, or bound to a lookup
  // field and not editing.
  void PrepareDisplayValue(const Variant& AEditValue, Variant& DisplayValue,
                           bool AEditFocused) override;
  // A record's list text equals the text (whole, case-insensitive).
  bool FindLookupText(const AnsiString& AText) override;
  int GetDisplayFormatOptions() override { return 0; }
  // Up, Down, Page Up and Page Down without Alt; Home and End only with Ctrl.
  bool IsPopupListKey(Word Key, TShiftState Shift) override;

  // What a concrete list answers (the base has none).
  virtual TWinControl* GetListControl();
  virtual bool CanRoundListHeight() { return true; }
  virtual int GetListColumnCount() { return 0; }
  virtual TWinControl* GetLookupGrid() { return nullptr; }
  virtual TcxCustomDataController* GetListDataController() { return nullptr; }
  virtual int GetListPreferredWidth() { return 0; }
  virtual int RoundListHeight(int AHeight) { return AHeight; }
  virtual int GetListHeightForRows(int) { return 0; }
  virtual bool IsPointOnListRow(const TPoint&) { return false; }
  virtual void ListClosedHook() {}
  virtual void ListHostHook(bool) {}
  virtual void SetListEvents(TNotifyEvent, TNotifyEvent, TcxLookupListCloseUpEvent) {}
  virtual void ListOpeningHook() {}
  virtual void InitListAppearance(TcxLookAndFeel*, TColor, TFont*) {}
  virtual void ListShowing() {}
  virtual void MakeFocusedListRowVisible() {}
  virtual void ListHidden() {}
  void RemoveListDataListener();
  // The first record (from the first filtered one, forward, no wrap) whose display text in the
  // column matches the text case-insensitively, as a prefix when partial; -1 when none.
  virtual int FindRecordByText(int AColumnIndex, const AnsiString& AText, bool APartial);
  virtual int GetRawListFieldIndex() { return FListFieldIndex; }
  virtual void GetKeyDisplayText(const Variant& AKey, AnsiString& AText);
  virtual bool GetIncrementalFiltering() { return FIncrementalFiltering; }
  // The stored index when below the column count, else the last column (-1 without columns).
  int GetListFieldIndex();
  virtual void GetEmptyKey(Variant& AKey);
  void AddListDataListener();
  bool IsLookupDataLocked() const { return FLookupDataLock > 0; }
  bool IsListChangeNotifyLocked();
  bool IsBoundToLookupField() { return GetBoundToLookupField(); }
  // The key and the shown text are one single field: the editor then works as a text editor
  // whose value is its text.
  virtual bool IsKeyTheListField() { return false; }
  virtual void LockListDataChanges();
  // Clamped into 0 .. column count - 1 (a negative result is 0); Changed when it differs.
  virtual void SetListFieldIndex(int Value);
  virtual void UnlockListDataChanges();
  void DetachLookupGrid();
  virtual bool GetBoundToLookupField() { return false; }

  // The lookup-data lock, shared by every editor of these properties.
  void LockLookupData() { ++FLookupDataLock; }
  void UnlockLookupData() { --FLookupDataLock; }

  int ListFieldIndex() { return GetRawListFieldIndex(); }
  bool IncrementalFiltering() const { return FIncrementalFiltering; }
  void SetIncrementalFiltering(bool Value);
  bool DropDownAutoSize() const { return PopupAutoSize(); }
  void SetDropDownAutoSize(bool Value) { SetPopupAutoSize(Value); }
  int DropDownHeight() const { return PopupHeight(); }
  void SetDropDownHeight(int Value) { SetPopupHeight(Value); }
  bool DataChangeGuard() const { return FDataChangeGuard; }

protected:
  // The list controller's data-changed listener: every editor of these properties refreshes,
  // unless the lookup data is locked, the list's notifications are locked or a change is being
  // propagated already.
  void ListDataChanged(TObject* Sender);

private:
  int FListFieldIndex = 0;
  int FLookupDataLock = 0;
  bool FIncrementalFiltering = true;
  bool FDataChangeGuard = false;
};

// Holds the lookup-data lock of a properties object for a scope.
class TcxLookupDataLock {
public:
  explicit TcxLookupDataLock(TcxCustomLookupEditProperties* AProperties)
      : FProperties(AProperties) {
    if (FProperties) FProperties->LockLookupData();
  }
  ~TcxLookupDataLock() {
    if (FProperties) FProperties->UnlockLookupData();
  }
  TcxLookupDataLock(const TcxLookupDataLock&) = delete;
  TcxLookupDataLock& operator=(const TcxLookupDataLock&) = delete;

private:
  TcxCustomLookupEditProperties* FProperties;
};

// Holds the list-data locks (LockListDataChanges) of a properties object for a scope.
class TcxListDataChangesLock {
public:
  explicit TcxListDataChangesLock(TcxCustomLookupEditProperties* AProperties)
      : FProperties(AProperties) {
    FProperties->LockListDataChanges();
  }
  ~TcxListDataChangesLock() { FProperties->UnlockListDataChanges(); }
  TcxListDataChangesLock(const TcxListDataChangesLock&) = delete;
  TcxListDataChangesLock& operator=(const TcxListDataChangesLock&) = delete;

private:
  TcxCustomLookupEditProperties* FProperties;
};

class TcxCustomLookupEdit : public TcxCustomComboBox {
  DECLARE_CLASS(TcxCustomLookupEdit, TcxCustomComboBox)
public:
  using FactoryArg = TComponent;
  explicit TcxCustomLookupEdit(TComponent* AOwner);
  // A list still shown releases the lock it holds on the list's notifications (the list may
  // serve other editors).
  ~TcxCustomLookupEdit() override;

  TcxCustomLookupEditProperties* GetProperties() const;
  TcxCustomLookupEditLookupData* GetLookupEditData() const;

  // The shown text refreshed from the edit value: the key's text unless the key is the list
  // field; an open list follows the value.
  void SynchronizeDisplayValue() override;
  // The list opens on the current value.
  void DropDown() override;
  void ApplyPropertiesChange(TObject* Sender) override;
  // The open popup takes the size and position its content asks for now.
  void RefitPopup();

protected:
  TcxCustomLookupEdit(TComponent* AOwner, TcxCustomEditPropertiesClass APropertiesClass);
  // The typed text selects the record it names, else the empty key (the key stays when the text
  // is the current key's text).
  void DisplayValueToEditValue(const Variant& ADisplayValue, Variant& EditValue,
                               bool AEditFocused) override;
  // The list's data changes caused by posting do not reach the editor again.
  void BeforePosting() override;
  void AfterPosting() override;
  // The list leaves the popup before the properties are replaced.
  void RepositoryItemAssigning() override;
  // A lookup editor always converts as an editing one.
  bool IsEditing() override { return true; }
  // The edit value is the key itself.
  void LookupKeyToEditValue(const Variant& AKey, Variant& Value) override;
  void InitializePopupWindow() override;
  void PopupWindowClosed(TObject* Sender) override;

private:
  void Init();
};
