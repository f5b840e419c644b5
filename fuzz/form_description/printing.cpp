// The start-ups of the report engine, the printing dialogs and the grid report link, in layer
// order (apart from the grid's: the page set-up dialog's common controls and the grid
// foundation name an enumerator alike).
#include "printing/engine/dxPSEngineRegister.h"
#include "printing/gridlink/dxGridLnkRegister.h"
#include "printing/ui/dxPSRegister.h"

void RegisterFuzzPrintingClasses() {
  RegisterPrintingEngine();
  RegisterPrintingDialogs();
  RegisterGridReportLinks();
}
