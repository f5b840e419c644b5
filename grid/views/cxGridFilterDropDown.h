#pragma once
// The column filter drop-down: the list under a header's filter button with the column's
// filter choices, all values ("(All)"), a custom condition ("(Custom...)"), blanks, non-blanks,
// the entries the column's OnGetFilterValues adds and the column's distinct values. Choosing an
// entry changes the view's filter in one criteria update (the view refilters once) and closes
// the list. The table controller owns one per view, made on first use.
//
// The list is not modal: it stays open in the application's own loop, closes when the
// activation leaves it, on Escape and on a choice.

#include <memory>

#include "grid/foundation/cxContainer.h"

class TStringList;
class TcxCanvas;
class TcxListBox;
class TcxDataFilterValueList;
class TcxGridTableView;
class TcxGridColumn;
class TcxGridColumnHeaderFilterButtonViewInfo;

class TcxGridFilterPopup : public TcxCustomPopupWindow {
  DECLARE_CLASS(TcxGridFilterPopup, TcxCustomPopupWindow)
public:
  using FactoryArg = TcxGridTableView;
  explicit TcxGridFilterPopup(TcxGridTableView* AGridView);
  ~TcxGridFilterPopup() override;

  // The column's choices: the value list of the column's field (with the column's
  // OnGetFilterValues), one display text each through its OnGetFilterDisplayText.
  virtual void FillValues();
  // Rows: the view's drop-down count of the entries; row height "Qq"; width the filtering's
  // DropDownWidth or the widest text + 4, a scroll bar's more when not every entry shows, and
  // never narrower than the header cell.
  virtual void AdjustListBoxSize();
  // Closes the list, then applies entry Index (-1: nothing) in one update of the filter.
  virtual void ApplyEntry(int Index);
  // The filter button's bounds widened to its header cell, in the grid's client coordinates.
  virtual void GetOwnerBounds(TRect& R);
  // Shows the list for AButton's column.
  virtual void DropDown(TcxGridColumnHeaderFilterButtonViewInfo* AButton);
  void ClosePopup(bool AAskCloseQuery) override;
  // A freed filter button is forgotten.
  void FilterButtonDestroying(TcxGridColumnHeaderFilterButtonViewInfo* AButton);

  TcxGridTableView* GridView() const { return FGridView; }
  TcxListBox* ListBox() const { return FListBox; }
  TStringList* DisplayTexts() const { return FDisplayTexts.get(); }
  TcxDataFilterValueList* ValueList() const { return FValueList.get(); }
  TcxGridColumnHeaderFilterButtonViewInfo* FilterButton() const { return FFilterButton; }
  // The filter button's column; null without a button.
  TcxGridColumn* Column() const;

protected:
  virtual void CreateListBox();
  void InitPopup() override;
  void Paint() override;
  void VisibleChanged() override;

private:
  void ListDrawItem(TcxListBox* AControl, TcxCanvas* ACanvas, int AIndex, TRect ARect,
                    TOwnerDrawState AState);
  void ListKeyDown(TObject* Sender, Word& Key, TShiftState Shift);
  void ListMouseMove(TObject* Sender, TShiftState Shift, int X, int Y);
  void ListMouseUp(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y);
  void ApplyEntryAction(int Index);

  TcxGridTableView* FGridView;
  TcxListBox* FListBox = nullptr; // owned as a child control
  std::unique_ptr<TStringList> FDisplayTexts;
  std::unique_ptr<TcxDataFilterValueList> FValueList;
  TcxGridColumnHeaderFilterButtonViewInfo* FFilterButton = nullptr;
};
using TcxGridFilterPopupClass = TClassRef<TcxGridFilterPopup, TcxGridTableView>;
