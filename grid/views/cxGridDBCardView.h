#pragma once
// The card view bound to a dataset ("DB Card View"): its rows are bound to fields by name.

#include "grid/views/cxGridCardView.h"
#include "grid/views/cxGridDBDataDefinitions.h"

class TcxGridDBCardViewRow : public TcxGridCardViewRow {
  DECLARE_CLASS(TcxGridDBCardViewRow, TcxGridCardViewRow)
public:
  using TcxGridCardViewRow::TcxGridCardViewRow;
  TcxGridItemDBDataBinding* DataBinding() const {
    return static_cast<TcxGridItemDBDataBinding*>(TcxGridCardViewRow::DataBinding());
  }
  // Copies the binding into the row's own.
  void SetDataBinding(TcxGridItemDBDataBinding* Value) { DataBinding()->Assign(Value); }
  // "FieldName" after the row's names.
  void GetStoredProperties(std::vector<AnsiString>& AList) override;
  bool GetStoredPropertyValue(const AnsiString& AName, Variant& AValue) override;
  void SetStoredPropertyValue(const AnsiString& AName, const Variant& AValue) override;
  TClass GetRequiredDataBindingClass() const override {
    return TcxGridItemDBDataBinding::StaticClass();
  }
};

class TcxGridDBCardView : public TcxGridCardView {
  DECLARE_CLASS(TcxGridDBCardView, TcxGridCardView)
public:
  explicit TcxGridDBCardView(TComponent* AOwner) : TcxGridCardView(AOwner) {}
  TcxGridDBDataController* DataController() {
    return static_cast<TcxGridDBDataController*>(TcxGridCardView::DataController());
  }
  TcxGridDBCardViewRow* CreateRow() { return static_cast<TcxGridDBCardViewRow*>(CreateItem()); }
  TcxGridDBCardViewRow* GetRow(int Index) const {
    return static_cast<TcxGridDBCardViewRow*>(TcxGridCardView::GetRow(Index));
  }

protected:
  TcxGridDataControllerClass GetDataControllerClass() override;
  TcxCustomGridTableItemClass GetItemClass() override;
};

// The data-aware card view in the view registry; its rows with the form reader.
// Called once by the library's start-up.
void RegisterDBCardView();
