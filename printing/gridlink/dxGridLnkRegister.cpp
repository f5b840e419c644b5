/*
 * Runs the grid link's registration functions in one fixed order, the report link last, behind a
 * static flag that lets only the first call through.
 */
#include "printing/gridlink/dxGridLnkRegister.h"

#include "printing/gridlink/dxGridLnk.h"
#include "printing/gridlink/dxGridLnkAdapters.h"
#include "printing/gridlink/dxGridLnkBanded.h"
#include "printing/gridlink/dxGridLnkBuilders.h"
#include "printing/gridlink/dxGridLnkCard.h"
#include "printing/gridlink/dxGridLnkDataMaps.h"
#include "printing/gridlink/dxGridLnkDesign.h"
#include "printing/gridlink/dxGridLnkFormatters.h"
#include "printing/gridlink/dxGridLnkHelpers.h"
#include "printing/gridlink/dxGridLnkMaster.h"
#include "printing/gridlink/dxGridLnkProducers.h"

void RegisterGridReportLinks() {
  static bool done = false;
  if (done) return;
  // Set before the registrations run: a call made from inside one of them returns at once, and
  // after an exception the remaining ones are not tried again.
  done = true;
  dxGridLinkRegisterAdapters();
  dxGridLinkRegisterBuilders();
  dxGridLinkRegisterFormatters();
  dxGridLinkRegisterHelpers();
  dxGridLinkRegisterMasterHelpers();
  dxGridLinkRegisterProducers();
  dxGridLinkRegisterBandedTableView();
  dxGridLinkRegisterCardView();
  dxGridLinkRegisterDataMaps();
  RegisterGridLinkDesigner();
  dxGridLinkRegisterReportLink();
}
