#include "printing/gridlink/dxGridLnkMaster.h"

#include <algorithm>

#include "grid/data/cxCustomData.h"
#include "grid/views/cxGrid.h"
#include "grid/views/cxGridLevel.h"
#include "grid/views/cxGridMasterDataRows.h"
#include "grid/views/cxGridTableView.h"
#include "platform/rtl/ScopeExit.h"
#include "printing/gridlink/dxGridLnk.h"
#include "printing/gridlink/dxGridLnkAdapters.h"
#include "printing/gridlink/dxGridLnkBuilders.h"
#include "printing/gridlink/dxGridLnkFormatters.h"
#include "printing/gridlink/dxGridLnkOptions.h"

// Sections: the master row helper; the journal of expanded rows; the adapters' master
// operations (expanding, state, the master record); the table builder's details; the
// formatters' master widths.

IMPLEMENT_CLASS_FACTORY(TdxGridMasterDataRowHelper, TdxCustomGridRowHelper)

// ---------------------------------------------------------------------------------------------
TClass TdxGridMasterDataRowHelper::RecordClass() { return TcxGridMasterDataRow::StaticClass(); }

TcxGridMasterDataRow* TdxGridMasterDataRowHelper::GetMasterRow() const {
  return dynamic_cast<TcxGridMasterDataRow*>(GridRecord());
}

bool TdxGridMasterDataRowHelper::HasDetails() {
  TcxGridMasterDataRow* row = GetMasterRow();
  return row && row->GetExpanded();
}

TcxCustomGridView* TdxGridMasterDataRowHelper::GetDetailView() const {
  TcxGridMasterDataRow* row = GetMasterRow();
  return row && row->GetExpanded() ? row->GetActiveDetailGridView() : nullptr;
}

bool TdxGridMasterDataRowHelper::HasSelectedChildren() {
  TcxGridMasterDataRow* row = GetMasterRow();
  TcxCustomGridView* detail = GetDetailView();
  if (!detail) return false;
  std::unique_ptr<TdxCustomGridViewAdapter> adapter = GetAdapter()->CreateDetailAdapter(detail);
  const bool selected = adapter && adapter->HasSelection();
  // The detail's rows were asked through helpers of another adapter; this one keeps its row.
  Bind(row);
  return selected;
}

void dxGridLinkRegisterMasterHelpers() {
  TdxRecordHelpersFactory::Instance()->RegisterHelper(
      TdxGridRecordHelperClass::Of<TdxGridMasterDataRowHelper>());
}

// ---------------------------------------------------------------------------------------------
// ---------------------------------------------------------------------------------------------
std::unique_ptr<TdxCustomGridViewAdapter>
TdxCustomGridViewAdapter::CreateDetailAdapter(TcxCustomGridView* AView) {
  return TdxGridViewAdaptersFactory::Instance()->CreateAdapter(this, AView);
}

bool TdxCustomGridTableViewAdapter::PrepareDetails() {
  ForEachRow(false, [](TcxCustomGridRecord* ARow, bool&) {
    auto* master = dynamic_cast<TcxGridMasterDataRow*>(ARow);
    // The clone of an expanded row's active detail is made now; a collapsed row gets none, as
    // the grid frees a row's clones only when it collapses.
    if (master && master->GetExpanded()) master->GetActiveDetailGridView();
  });
  return true;
}

bool TdxCustomGridTableViewAdapter::AllMasterRowsCollapsed() {
  return ForEachRow(false, [](TcxCustomGridRecord* ARow, bool& AGoOn) {
    if (ARow->Is<TcxGridMasterDataRow>() && ARow->GetExpanded()) AGoOn = false;
  });
}

void TdxCustomGridTableViewAdapter::ExpandMasterRows(bool AExpandGroupRows) {
  ForEachRow(false, [&](TcxCustomGridRecord* ARow, bool&) {
    auto* master = dynamic_cast<TcxGridMasterDataRow*>(ARow);
    if (!master || !master->GetExpandable()) return;
    if (!master->GetExpanded()) {
      master->Expand(false);
      if (!master->GetExpanded()) return;
    }
    TcxCustomGridView* detail = master->GetActiveDetailGridView();
    if (detail && detail->DataController()->GetRecordCount() > 0)
      ExpandView(detail, true, AExpandGroupRows);
  });
}

TcxCustomGridRecord* TdxCustomGridTableViewAdapter::GetMasterRecord() const {
  auto* master = dynamic_cast<TcxCustomGridTableView*>(GridView()->GetMasterView());
  const int index = GridView()->GetMasterRecordIndex();
  return master && index >= 0 ? master->TableViewData()->GetRecordByRecordIndex(index) : nullptr;
}

// ---------------------------------------------------------------------------------------------
void TdxGridTableViewBuilder::BuildDetails(TcxCustomGridRecord* ARow) {
  auto* master = dynamic_cast<TcxGridMasterDataRow*>(ARow);
  TcxCustomGridView* detail = master ? master->GetActiveDetailGridView() : nullptr;
  if (!detail) return;
  // The detail's rows follow the master row in the same body; its builder goes however the
  // build ends.
  std::unique_ptr<TdxCustomGridViewBuilder> builder =
      TdxGridViewBuildersFactory::Instance()->CreateBuilder(Link(), this, detail);
  if (builder) BuildView(builder.get());
}

// ---------------------------------------------------------------------------------------------
int TdxCustomGridViewFormatter::GetMasterLevelCount() {
  int count = FAdapter->GetLevelDepth();
  if (FReportLink && FReportLink->OptionsDetails()->StartFromFocusedView())
    if (TcxCustomGridView* start = FReportLink->GetPrintedView())
      if (start->Level()) count -= start->Level()->GetDepth();
  return std::max(count, 0);
}

// The adapters of the printed master levels, outermost first: the chain of master adapters the
// builders made, as deep as the view lies below the printed view.
std::vector<TdxCustomGridViewAdapter*> TdxCustomGridViewFormatter::GetMasterAdapters() {
  std::vector<TdxCustomGridViewAdapter*> masters;
  for (TdxCustomGridViewAdapter* a = FAdapter->MasterViewAdapter(); a; a = a->MasterViewAdapter())
    masters.insert(masters.begin(), a);
  const size_t count = size_t(GetMasterLevelCount());
  if (masters.size() > count) masters.erase(masters.begin(), masters.end() - long(count));
  return masters;
}

int TdxCustomGridViewFormatter::GetMasterFramesWidth() {
  int width = 0;
  for (TdxCustomGridViewAdapter* a : GetMasterAdapters())
    if (a->HasDetailsFrame()) width += a->GetDetailsFrameWidth();
  return width + (HasDetailsFrame() ? GetDetailsFrameWidth() : 0);
}

int TdxCustomGridViewFormatter::GetMasterIndentsWidth() {
  int width = 0;
  for (TdxCustomGridViewAdapter* a : GetMasterAdapters())
    width += a->GetIndentsWidth() + (a->HasDetailsFrame() ? a->GetDetailsFrameWidth() : 0);
  return width + (HasDetailsFrame() ? GetDetailsFrameWidth() : 0);
}
