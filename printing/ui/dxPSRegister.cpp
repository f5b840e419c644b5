/*
 * Makes the library's controls, dialogs and designers available by calling the registration
 * function of each module in turn. It keeps no state and returns no result, so a new dialog that
 * should be installed along with the others needs its own call in this list.
 */
#include "printing/ui/dxPSRegister.h"

#include "printing/engine/dxPSStyles.h"
#include "printing/ui/dxCompositionDsgn.h"
#include "printing/ui/dxExtCtrls.h"
#include "printing/ui/dxPSAutoTextDlg.h"
#include "printing/ui/dxPSDefineStylesDlg.h"
#include "printing/ui/dxPSDlgBuilders.h"
#include "printing/ui/dxPSDsgnWnd.h"
#include "printing/ui/dxPSFillEffectsDlg.h"
#include "printing/ui/dxPSFormatDlgs.h"
#include "printing/ui/dxPSReportTitleDlg.h"
#include "printing/ui/dxPgsDlg.h"
#include "printing/ui/dxPreVw.h"
#include "printing/ui/dxPrnDlg.h"

void RegisterPrintingDialogs() {
  RegisterExtControls();
  RegisterPreviewControls();
  RegisterPageSetupDialog();
  RegisterPrintDialog();
  RegisterReportTitleDialog();
  RegisterAutoTextDialog();
  RegisterDefinePrintStylesDialog();
  RegisterFillEffectsDialog();
  RegisterFormatDialogs();
  RegisterDesignWindow();
  RegisterPrintStylesMenuBuilder();
  RegisterCompositionDesigner();
  RegisterPrintFilePrompt();
}
