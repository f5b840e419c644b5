// The grid report link's formatting of report items.
//
// BM_FormatItems/N: a table view on a form holds N in-memory meter readings in four columns (a
// text, a number, a check box and an image combo box); one pass gives every record its row cell
// and every column's data item through the view's formatter (the data item class of the column's
// editor, the map's filling, the style parameters and the font registration), with the record
// helper looked up for each record; each row is freed once formatted. BM_FormatItemsCards/N: the
// same readings as the cards of a card view with four rows, formatted the same way (one helper of
// the cards' nearest record class serves every card).
// Goal: linear, 100,000 records within 11 times 10,000 (the pairs in scripts/bench-ratios), so
// that the helper lookups and the font pool stay constant per record.

#include <benchmark/benchmark.h>

#include <map>
#include <memory>
#include <utility>

#include "grid/data/cxDataStorage.h"
#include "grid/editors-advanced/cxImageComboBox.h"
#include "grid/editors/cxCheckBox.h"
#include "grid/editors/cxTextEdit.h"
#include "grid/views/cxGrid.h"
#include "grid/views/cxGridCardView.h"
#include "grid/views/cxGridLevel.h"
#include "grid/views/cxGridRows.h"
#include "grid/views/cxGridTableView.h"
#include "platform/forms/Forms.h"
#include "platform/rtl/Variants.h"
#include "printing/engine/dxPSReportCellData.h"
#include "printing/engine/dxPSReportCells.h"
#include "printing/gridlink/dxGridLnk.h"
#include "printing/gridlink/dxGridLnkAdapters.h"
#include "printing/gridlink/dxGridLnkFormatters.h"
#include "printing/gridlink/dxGridLnkHelpers.h"

namespace {

class TReadingsGrid {
public:
  TReadingsGrid(int ARecords, bool ACards) {
    FForm = new TForm(nullptr, 0);
    FForm->SetBounds(0, 0, 800, 600);
    FGrid = new TcxGrid(FForm);
    FGrid->SetParent(FForm);
    FGrid->SetAlign(alClient);
    FView = static_cast<TcxCustomGridTableView*>(
        FGrid->CreateView(ACards ? TcxCustomGridViewClass::Of<TcxGridCardView>()
                                 : TcxCustomGridViewClass::Of<TcxGridTableView>()));
    auto* level = new TcxGridLevel(FForm);
    level->SetParentComponent(FGrid);
    level->SetGridView(FView);
    Add(cxValueTypeClass<TcxStringValueType>(),
        TcxCustomEditPropertiesClass::Of<TcxTextEditProperties>());
    Add(cxValueTypeClass<TcxFloatValueType>(),
        TcxCustomEditPropertiesClass::Of<TcxTextEditProperties>());
    Add(cxValueTypeClass<TcxBooleanValueType>(),
        TcxCustomEditPropertiesClass::Of<TcxCheckBoxProperties>());
    TcxCustomGridTableItem* kind =
        Add(cxValueTypeClass<TcxIntegerValueType>(),
            TcxCustomEditPropertiesClass::Of<TcxImageComboBoxProperties>());
    auto* combo = static_cast<TcxImageComboBoxProperties*>(kind->Properties());
    for (int i = 0; i < 4; ++i) {
      TcxImageComboBoxItem* item = combo->Items()->Add();
      item->SetValue(Variant(i));
      item->SetImageIndex(i);
      item->SetDescription(AnsiString("Kind ") + char('A' + i));
    }
    TcxCustomDataController* data = FView->DataController();
    {
      TcxDataControllerUpdate update(data);
      for (int r = 0; r < ARecords; ++r) {
        const int i = data->AppendRecord();
        data->SetValue(i, 0, Variant(AnsiString("S-") + std::to_string(r)));
        data->SetValue(i, 1, Variant(r * 0.25));
        data->SetValue(i, 2, Variant(r % 3 == 0));
        data->SetValue(i, 3, Variant(r % 5));
      }
    }
    FGrid->SetFocusedView(FView);
    FForm->Show();
    Application->ProcessMessages();
    FLink = std::make_unique<TdxGridReportLink>();
    FLink->SetComponent(FGrid);
  }
  ~TReadingsGrid() {
    FLink.reset();
    delete FForm;
    Application->ProcessMessages();
  }
  TcxCustomGridTableView* View() const { return FView; }
  TdxGridReportLink* Link() const { return FLink.get(); }

private:
  TcxCustomGridTableItem* Add(TcxValueTypeClass AType, TcxCustomEditPropertiesClass AProperties) {
    TcxCustomGridTableItem* item = FView->CreateItem();
    item->DataBinding()->SetValueTypeClass(AType);
    item->SetPropertiesClass(AProperties);
    item->SetWidth(90);
    return item;
  }
  TForm* FForm;
  TcxGrid* FGrid;
  TcxCustomGridTableView* FView;
  std::unique_ptr<TdxGridReportLink> FLink;
};

TReadingsGrid& GridOf(int ARecords, bool ACards) {
  static auto* grids = new std::map<std::pair<int, bool>, std::unique_ptr<TReadingsGrid>>;
  std::unique_ptr<TReadingsGrid>& slot = (*grids)[{ARecords, ACards}];
  if (!slot) slot = std::make_unique<TReadingsGrid>(ARecords, ACards);
  return *slot;
}

void FormatItems(benchmark::State& State, bool ACards) {
  TReadingsGrid& grid = GridOf(int(State.range(0)), ACards);
  TdxGridReportLink* link = grid.Link();
  TcxCustomGridTableView* view = grid.View();
  std::unique_ptr<TdxCustomGridViewAdapter> made = link->CreateViewAdapter(nullptr, view);
  auto* adapter = static_cast<TdxCustomGridTableViewAdapter*>(made.get());
  adapter->CalculateGeometry(800);
  std::unique_ptr<TdxCustomGridViewFormatter> formatted = dxGridLinkCreateFormatter(link, adapter);
  auto* formatter = static_cast<TdxGridCustomTableViewFormatter*>(formatted.get());
  for (auto _ : State) {
    TdxReportCells cells(link);
    TdxReportCell* host = new TdxReportCell(cells.Cells());
    formatter->InitializeRowHost(host);
    const int rows = formatter->GetRowCount(), items = view->VisibleItemCount();
    int helpers = 0;
    for (int r = 0; r < rows; ++r) {
      TcxCustomGridRecord* record = formatter->GetRow(r);
      helpers += adapter->GetRecordHelper(record) != nullptr;
      // Each row is let go once formatted: what grows with the report is the engine's, and the
      // formatting is measured alone.
      std::unique_ptr<TdxReportCell> row = std::make_unique<TdxReportCell>(host);
      row->SetCreator(TdxReportItemCreator::OfObject(record));
      for (int c = 0; c < items; ++c) {
        TcxCustomGridTableItem* item = view->VisibleItems(c);
        std::unique_ptr<TdxReportItem> made_item =
            formatter->GetCellDataClass(item, record).Create(row.get());
        auto* data = static_cast<TAbstractdxReportCellData*>(made_item.release());
        data->SetBoundsRect(TRect(c * 90, 0, (c + 1) * 90, 18));
        formatter->FillCellData(data, item, record);
      }
    }
    benchmark::DoNotOptimize(helpers);
  }
  State.SetItemsProcessed(State.iterations() * State.range(0));
}

void BM_FormatItems(benchmark::State& State) { FormatItems(State, false); }
void BM_FormatItemsCards(benchmark::State& State) { FormatItems(State, true); }

} // namespace

// More passes of the smaller views: the first pass of each run also makes the view's records.
BENCHMARK(BM_FormatItems)->Arg(10000)->Iterations(10)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FormatItems)->Arg(100000)->Iterations(2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FormatItemsCards)->Arg(10000)->Iterations(10)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FormatItemsCards)->Arg(100000)->Iterations(2)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
