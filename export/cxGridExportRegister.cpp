/*
 * Registers the grid export's texts, then the table, banded table and card walkers, behind a
 * static flag that makes later calls do nothing.
 */
#include "export/cxGridExportRegister.h"

#include "export/cxExport.h"
#include "export/cxGridBandedTableViewExport.h"
#include "export/cxGridCardViewExport.h"
#include "export/cxGridExport.h"
#include "export/cxGridTableViewExport.h"

void RegisterGridExport() {
  static bool done = false;
  if (done) return;
  done = true;
  RegisterExportTexts();
  RegisterGridExportTexts();
  cxGridRegisterTableViewExport();
  cxGridRegisterBandedTableViewExport();
  cxGridRegisterCardViewExport();
}
