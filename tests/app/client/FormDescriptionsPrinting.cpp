/*
 * Supplies the printing forms as deferred makers; the caller must free each form it makes.
 */
#include "FormDescriptionsMakers.h"
#include "printing/engine/dxPSStyles.h"
#include "printing/gridlink/dxGridLnkDesign.h"
#include "printing/ui/dxPSPrVwStd.h"
#include "printing/ui/dxPgsDlg.h"
#include "printing/ui/dxPrnDlg.h"

std::vector<TFormMaker> PrintingFormMakers() {
  // The test expects exactly six makers across both lists, four from here.
  return {
      [] { return NewForm<TdxfmPrintDialog>(nullptr); },
      [] { return NewForm<TdxfmPageSetupDialog>(nullptr); },
      [] { return NewForm<TdxfmStdPreview>(nullptr); },
      [] { return NewForm<TdxfmGridReportLinkDesignWindow>(nullptr); },
  };
}
