// The printing components a description read by the target may name (apart from the grid's
// classes: the page set-up dialog's common controls and the grid foundation name an enumerator
// alike).
#include "printing/engine/dxPSComponentPrinter.h"
#include "printing/engine/dxPSCompositionLink.h"
#include "printing/engine/dxPSCompsProvider.h"
#include "printing/engine/dxPSStyles.h"
#include "printing/ui/dxPgsDlg.h"

void RegisterFuzzPrintingClasses() {
  RegisterPageSetupDialog();
  RegisterClasses({TdxComponentPrinter::StaticClass(), TdxCompositionReportLink::StaticClass(),
                   TdxPrintStyleManager::StaticClass(), TdxPSPrintStyle::StaticClass()});
}
