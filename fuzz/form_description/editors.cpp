// The editor, grid, filter builder and grid report link classes a description read by the
// target may name.
#include "grid/editors-advanced/cxEditRepositoryItems.h"
#include "grid/filter/cxDBFilterControl.h"
#include "grid/filter/cxFilterControlView.h"
#include "grid/foundation/cxStyles.h"
#include "grid/views/cxGrid.h"
#include "grid/views/cxGridBandedTableView.h"
#include "grid/views/cxGridCardView.h"
#include "grid/views/cxGridDBBandedTableView.h"
#include "grid/views/cxGridDBCardView.h"
#include "grid/views/cxGridDBTableView.h"
#include "grid/views/cxGridLevel.h"
#include "grid/views/cxGridTableView.h"
#include "grid/views/cxintl.h"
#include "platform/db/DB.h"
#include "platform/db/DBClient.h"
#include "printing/gridlink/dxGridLnk.h"

void RegisterFuzzEditorClasses() {
  RegisterEditorsAdvancedClasses();
  RegisterGridReportLinks();
  RegisterClasses({TcxGrid::StaticClass(),
                   TcxGridLevel::StaticClass(),
                   TcxGridTableView::StaticClass(),
                   TcxGridDBTableView::StaticClass(),
                   TcxGridColumn::StaticClass(),
                   TcxGridDBColumn::StaticClass(),
                   TcxGridBandedTableView::StaticClass(),
                   TcxGridDBBandedTableView::StaticClass(),
                   TcxGridBandedColumn::StaticClass(),
                   TcxGridDBBandedColumn::StaticClass(),
                   TcxGridCardView::StaticClass(),
                   TcxGridDBCardView::StaticClass(),
                   TcxGridCardViewRow::StaticClass(),
                   TcxGridDBCardViewRow::StaticClass(),
                   TcxStyleRepository::StaticClass(),
                   TcxStyle::StaticClass(),
                   TcxIntl::StaticClass(),
                   TcxFilterControl::StaticClass(),
                   TcxDBFilterControl::StaticClass(),
                   TDataSource::StaticClass(),
                   TClientDataSet::StaticClass()});
}
