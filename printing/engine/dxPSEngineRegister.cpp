/*
 * Runs the engine's registrations in a fixed order, once per process, with the engine's start-up
 * last.
 */
#include "printing/engine/dxPSEngineRegister.h"

#include "printing/engine/dxPSComponentPrinter.h"
#include "printing/engine/dxPSCompsProvider.h"
#include "printing/engine/dxPSCore.h"
#include "printing/engine/dxPSReportCells.h"
#include "printing/engine/dxPSStyles.h"
#include "printing/engine/dxWrap.h"

void RegisterPrintingEngine() {
  static bool done = false;
  if (done) return;
  // Set before the calls, so a nested call returns at once.
  done = true;
  RegisterComponentPrinter();
  RegisterBaseReportLink();
  RegisterPrintStyles();
  RegisterStandardPrintStyle();
  RegisterWrappers();
  RegisterReportItemClasses();
  dxPSEnsureEngineStartUp();
}
