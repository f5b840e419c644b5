#pragma once
// The grid report link's fixture: a grid with a table view on a form, meter readings in its
// in-memory data controller, and a grid report link printing the grid.

#include <gtest/gtest.h>

#include <memory>

#include "grid/data/cxCustomData.h"
#include "grid/data/cxDataStorage.h"
#include "grid/editors/cxTextEdit.h"
#include "grid/views/cxGrid.h"
#include "grid/views/cxGridLevel.h"
#include "grid/views/cxGridRows.h"
#include "grid/views/cxGridTableView.h"
#include "platform/gdi/GdiTestHooks.h"
#include "platform/rtl/Variants.h"
#include "printing/gridlink/dxGridLnk.h"
#include "tests/platform/forms/FormsTestSupport.h"

// The report kept in screen pixels, as the producers made it.
class TPixelLink : public TdxGridReportLink {
protected:
  void ConvertCoords() override {}
};

// Nothing repeated on every page: every part of the view in the report body, so that the body
// shows the whole row order.
inline void KeepEveryPartInTheBody(TdxGridReportLink* ALink) {
  TdxGridReportLinkOptionsOnEveryPage* every = ALink->OptionsOnEveryPage();
  every->SetBandHeaders(false);
  every->SetCaption(false);
  every->SetFilterBar(false);
  every->SetFooters(false);
  every->SetHeaders(false);
}

class GridLinkTest : public FormsTest {
protected:
  TForm* Form = nullptr;
  TcxGrid* Grid = nullptr;
  TcxGridTableView* View = nullptr;
  TcxGridLevel* Level = nullptr;
  TcxGridColumn *Region = nullptr, *Meter = nullptr, *Kwh = nullptr;
  std::unique_ptr<TdxGridReportLink> Link;

  void SetUp() override {
    FormsTest::SetUp();
    UseFixedMetricTestFont(true); // metrics that follow from the sizes alone
    Form = MakeForm(20, 20, 500, 300);
    Grid = new TcxGrid(Form);
    Grid->SetParent(Form);
    Grid->SetBounds(5, 5, 480, 280);
    View = static_cast<TcxGridTableView*>(
        Grid->CreateView(TcxCustomGridViewClass::Of<TcxGridTableView>()));
    View->SetName("Readings");
    Level = new TcxGridLevel(Form);
    Level->SetParentComponent(Grid);
    Level->SetGridView(View);
    Level->SetCaption("Readings");
    Link = MakeLink();
  }
  void TearDown() override {
    Link.reset();
    FormsTest::TearDown();
    UseFixedMetricTestFont(false);
  }
  virtual std::unique_ptr<TdxGridReportLink> MakeLink() {
    auto link = std::make_unique<TdxGridReportLink>();
    link->SetComponent(Grid);
    return link;
  }

  TcxGridColumn* AddColumn(const char* ACaption, TcxValueTypeClass AType, int AWidth,
                           TcxCustomEditPropertiesClass AProperties =
                               TcxCustomEditPropertiesClass::Of<TcxTextEditProperties>()) {
    TcxGridColumn* column = View->CreateColumn();
    column->SetCaption(ACaption);
    column->DataBinding()->SetValueTypeClass(AType);
    column->SetPropertiesClass(AProperties);
    column->SetWidth(AWidth);
    return column;
  }
  // Readings of meters in regions: "Ege" has ACount1 meters, "Marmara" ACount2.
  void MakeReadings(int ACount1 = 3, int ACount2 = 2) {
    Region = AddColumn("Region", cxValueTypeClass<TcxStringValueType>(), 80);
    Meter = AddColumn("Meter", cxValueTypeClass<TcxStringValueType>(), 90);
    Kwh = AddColumn("kWh", cxValueTypeClass<TcxFloatValueType>(), 70);
    FillReadings(ACount1, ACount2);
  }
  // The readings alone, in place of what the view held.
  void FillReadings(int ACount1, int ACount2) {
    TcxCustomDataController* data = View->DataController();
    TcxDataControllerUpdate update(data);
    data->SetRecordCount(0);
    for (int i = 0; i < ACount1 + ACount2; ++i) {
      const int r = data->AppendRecord();
      data->SetValue(r, Region->Index(), Variant(AnsiString(i < ACount1 ? "Ege" : "Marmara")));
      data->SetValue(r, Meter->Index(), Variant(AnsiString("M-" + std::to_string(i + 1))));
      data->SetValue(r, Kwh->Index(), Variant(10.0 * (i + 1)));
    }
  }
  void ShowGrid() {
    Grid->SetFocusedView(View);
    Form->Show();
    Pump();
  }
  TcxGridViewData* Rows() { return View->ViewData(); }
};

// The fixture with its report in pixels.
class GridLinkPixelTest : public GridLinkTest {
protected:
  std::unique_ptr<TdxGridReportLink> MakeLink() override {
    auto link = std::make_unique<TPixelLink>();
    link->SetComponent(Grid);
    return link;
  }
};
