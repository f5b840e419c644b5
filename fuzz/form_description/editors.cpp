// The editor and grid classes a description read by the target may name.
#include "grid/editors-advanced/cxEditRepositoryItems.h"
#include "grid/foundation/cxStyles.h"
#include "grid/views/cxGrid.h"
#include "grid/views/cxGridDBTableView.h"
#include "grid/views/cxGridLevel.h"
#include "grid/views/cxGridTableView.h"
#include "platform/db/DB.h"

void RegisterFuzzEditorClasses() {
  RegisterEditorsAdvancedClasses();
  RegisterClasses({TcxGrid::StaticClass(), TcxGridLevel::StaticClass(),
                   TcxGridTableView::StaticClass(), TcxGridDBTableView::StaticClass(),
                   TcxGridColumn::StaticClass(), TcxGridDBColumn::StaticClass(),
                   TcxStyleRepository::StaticClass(), TcxStyle::StaticClass(),
                   TDataSource::StaticClass()});
}
