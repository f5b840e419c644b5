#pragma once
// The list box in the container look of the editors: a container (border, style, look-and-feel,
// hot tracking) hosting a platform list box with painted scroll bars, whose properties and
// events it forwards. It is no editor (no properties object, no edit value): a data binding
// ties the selected item's text to a value, and while the binding forbids modification keys,
// characters and clicks that would move the selection are dropped (the list still takes the
// focus). With IntegralHeight the height snaps to whole rows, variable row heights included.
//
// Values between list and binding: the binding's stored value (as text) selects the item of the
// same text, -1 when no item has it; the selected item's text (the empty text with none) is what
// the list stores. Leaving the list posts the value; a failure keeps the focus in the list.
//
// GUI thread only.

#include "grid/data/cxDataUtils.h"
#include "grid/foundation/cxContainer.h"

#include "platform/forms/StdCtrls.h"

class TcxListBox;
class TcxCustomDataBinding;
class TDataSource;
class TField;

using TcxListBoxDrawItemEvent = TEvent<void(TcxListBox* AControl, TcxCanvas* ACanvas, int AIndex,
                                            TRect ARect, TOwnerDrawState AState)>;
using TcxListBoxMeasureItemEvent = TEvent<void(TcxListBox* AControl, int AIndex, int& Height)>;
using TcxCustomDataBindingClass = TClassRef<TcxCustomDataBinding, TComponent>;

// The hosted list. Its container is the TcxListBox; clicks and selection changes pass only
// while the container's binding allows modification.
class TcxInnerListBox : public TcxCustomInnerListBox {
  DECLARE_CLASS(TcxInnerListBox, TcxCustomInnerListBox)
public:
  using FactoryArg = TComponent;
  explicit TcxInnerListBox(TComponent* AOwner);

  TcxListBox* ListBox() const;
  bool CanFocus() const override;
  bool ExecuteAction(TBasicAction* Action) override;
  bool UpdateAction(TBasicAction* Action) override;
  void Dispatch(TMessage& Message) override;

protected:
  void Click() override;
  void CreateWindowHandle(const TCreateParams& Params) override;

private:
  bool CanModify() const;
};

class TcxListBox : public TcxContainer {
  DECLARE_CLASS(TcxListBox, TcxContainer)
public:
  using FactoryArg = TComponent;
  explicit TcxListBox(TComponent* AOwner);
  ~TcxListBox() override;

  TcxInnerListBox* InnerListBox() const { return FInnerListBox; }
  TcxCustomDataBinding* DataBinding() const { return FDataBinding.get(); }
  // The class the binding was made of: TcxDataBinding, or what a descendant's constructor named.
  TcxCustomDataBindingClass GetDataBindingClass() const { return FDataBindingClass; }

  // Forwarded to the inner list box.
  int Columns() const;
  // Also lays the painted bars again.
  void SetColumns(int Value);
  bool ExtendedSelect() const;
  void SetExtendedSelect(bool Value);
  int ItemHeight() const;
  void SetItemHeight(int Value);
  // -1: no item selected.
  int ItemIndex() const;
  void SetItemIndex(int Value);
  TStrings* Items() const;
  // Assigns the strings, then the selection follows the bound value again.
  void SetItems(TStrings* Value);
  TListBoxStyle ListStyle() const;
  void SetListStyle(TListBoxStyle Value);
  bool MultiSelect() const;
  void SetMultiSelect(bool Value);
  bool Sorted() const;
  void SetSorted(bool Value);
  bool AutoComplete() const;
  void SetAutoComplete(bool Value);
  // The width the rows scroll through sideways; 0 for none.
  int ScrollWidth() const;
  void SetScrollWidth(int Value);
  int TabWidth() const;
  void SetTabWidth(int Value);
  TLBGetDataEvent OnData() const;
  void SetOnData(TLBGetDataEvent Value);
  TLBFindDataEvent OnDataFind() const;
  void SetOnDataFind(TLBFindDataEvent Value);
  TLBGetDataObjectEvent OnDataObject() const;
  void SetOnDataObject(TLBGetDataObjectEvent Value);
  void Clear();
  int ItemAtPos(TPoint Pos, bool Existing) const;

  bool IntegralHeight() const { return FIntegralHeight; }
  void SetIntegralHeight(bool Value);
  TcxListBoxDrawItemEvent OnDrawItem() const { return FOnDrawItem; }
  // While assigned the inner list box draws its rows through it.
  void SetOnDrawItem(TcxListBoxDrawItemEvent Value);
  TcxListBoxMeasureItemEvent OnMeasureItem() const { return FOnMeasureItem; }
  void SetOnMeasureItem(TcxListBoxMeasureItemEvent Value);

  // The height of row AIndex as the height snapping counts it: ItemHeight in the owner-drawn
  // styles (a variable row as OnMeasureItem says, for a row that exists), else the row as the
  // inner list lays it out. Rows past the items have their style's default height.
  int GetRowHeight(int AIndex);
  // AHeight snapped to the candidate of whole rows: the proposed height when it is one, else
  // the largest that is not above it, at least one row.
  void SnapHeight(int& AHeight);

  bool ExecuteAction(TBasicAction* Action) override;
  bool UpdateAction(TBasicAction* Action) override;
  void AdjustInnerControlBounds() override;
  // True for the inner list box's own scroll bars, which the alignment skips.
  bool IsInternalControl(TControl* AControl) const override;
  void DataChange() override;
  void UpdateData() override;
  bool CanResize(int& NewWidth, int& NewHeight) override;
  // After loading the height snaps as IntegralHeight asks (it is left alone while loading).
  void Loaded() override;
  void WndProc(TMessage& Message) override;

protected:
  friend class TcxInnerListBox;
  // A data-aware descendant names its binding's class here: the binding is made while the
  // list box is constructed, before a descendant's overrides would answer.
  TcxListBox(TComponent* AOwner, TcxCustomDataBindingClass ADataBindingClass);
  void AdjustInnerControl() override;
  void DoExit() override;
  void ControlFontChanged() override;
  // Without a window the frame is not laid out yet: the inner list still takes the area inside
  // the border, so that a row selected before the list is shown scrolls by its real height.
  void Resize() override;
  void KeyDown(Word& Key, TShiftState Shift) override;
  void KeyPress(char& Key) override;

private:
  bool SnapsHeight() const;
  void PlaceInnerWithoutWindow();
  void BindingDataChange(TObject*) { DataChange(); }
  void BindingDataSetChange(TObject*) { DataSetChange(); }
  void BindingUpdateData(TObject*) { UpdateData(); }
  void DrawItemRelay(TWinControl* Control, int Index, TRect Rect, TOwnerDrawState State);
  void MeasureItemRelay(TWinControl* Control, int Index, int& Height);

  TcxCustomDataBindingClass FDataBindingClass;
  TcxInnerListBox* FInnerListBox = nullptr; // a child window, freed by the destructor
  bool FExiting = false;
  bool FIntegralHeight = false;
  std::unique_ptr<TcxCustomDataBinding> FDataBinding;
  TcxListBoxDrawItemEvent FOnDrawItem;
  TcxListBoxMeasureItemEvent FOnMeasureItem;
};

// ---------------------------------------------------------------------------------------------
// The list box bound to a field

class TcxListBoxFieldDataLink;

// The binding of a list box to one field of a data source: the field's text selects the item,
// changing the selection puts the dataset into edit mode (through the source's AutoEdit) and is
// refused when it cannot go there, and leaving the list writes the selected text into the field
// (the record is posted as the dataset's own rules say, not here). Esc reads the field again.
class TcxDBListBoxDataBinding : public TcxCustomDataBinding {
  DECLARE_CLASS(TcxDBListBoxDataBinding, TcxCustomDataBinding)
public:
  using FactoryArg = TComponent;
  explicit TcxDBListBoxDataBinding(TComponent* AControl);
  ~TcxDBListBoxDataBinding() override;

  TDataSource* DataSource() const;
  void SetDataSource(TDataSource* Value);
  const AnsiString& DataField() const { return FDataField; }
  // Found by name (case-insensitive) in the source's dataset; the list follows it at once.
  void SetDataField(const AnsiString& Value);
  // The bound field; nil without an open dataset holding it.
  TField* Field() const;

  bool HandleExecuteAction(TBasicAction* Action) override;
  bool HandleUpdateAction(TBasicAction* Action) override;
  // The field's text (Null without a field).
  Variant GetStoredValue(TcxEditValueKind Kind, bool Focused) override;
  bool CanReadValue() override { return Field() != nullptr; }
  void DiscardChanges() override { DoDataChange(); }
  // The field is writable and the dataset is (or now goes) into edit mode.
  bool CanModifyValue() override;
  void SetStoredValue(TcxEditValueKind Kind, const Variant& Value) override;
  // While the dataset edits the record the selected text goes into the field.
  void PostValue() override;

private:
  friend class TcxListBoxFieldDataLink;
  std::unique_ptr<TcxListBoxFieldDataLink> FDataLink;
  AnsiString FDataField;
};

// The list box whose selection is the text of a field.
class TcxDBListBox : public TcxListBox {
  DECLARE_CLASS(TcxDBListBox, TcxListBox)
public:
  using FactoryArg = TComponent;
  explicit TcxDBListBox(TComponent* AOwner);
  TcxDBListBoxDataBinding* DataBinding() const {
    return static_cast<TcxDBListBoxDataBinding*>(TcxListBox::DataBinding());
  }
};

// The list boxes, known to the form reader. Called once by the library's start-up.
void RegisterListBoxes();
