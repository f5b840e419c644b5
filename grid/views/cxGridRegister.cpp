/*
 * Runs the registration routines of the grid, its levels, its views and their data-aware kinds in
 * one fixed sequence.
 */
#include "grid/views/cxGridRegister.h"

#include "grid/views/cxGrid.h"
#include "grid/views/cxGridBandedTableView.h"
#include "grid/views/cxGridCardView.h"
#include "grid/views/cxGridDBBandedTableView.h"
#include "grid/views/cxGridDBCardView.h"
#include "grid/views/cxGridDBDataDefinitions.h"
#include "grid/views/cxGridDBTableView.h"
#include "grid/views/cxGridLevel.h"
#include "grid/views/cxGridTableView.h"
#include "grid/views/cxintl.h"

void RegisterGridClasses() {
  static bool done = false;
  if (done) return;
  // Set before the calls, so a nested call from one of them returns at once instead of starting
  // the sequence again.
  done = true;
  RegisterGrid();
  RegisterGridLevel();
  RegisterTableView();
  RegisterDBDataDefinitions();
  RegisterDBTableView();
  RegisterBandedTableView();
  RegisterDBBandedTableView();
  RegisterCardView();
  RegisterDBCardView();
  RegisterIntl();
}
