#pragma once
// The form of the grid benchmarks: 1280x800, a grid filling it and a table view on its one
// level. The caller frees the form (which owns the rest).

#include "grid/views/cxGrid.h"
#include "grid/views/cxGridLevel.h"
#include "grid/views/cxGridTableView.h"
#include "platform/forms/Forms.h"

inline TcxGridTableView* NewBenchGridForm(TForm*& AForm, TcxGrid*& AGrid) {
  AForm = new TForm(nullptr, 0);
  AForm->SetBounds(0, 0, 1280, 800);
  AGrid = new TcxGrid(AForm);
  AGrid->SetParent(AForm);
  AGrid->SetAlign(alClient);
  auto* view = static_cast<TcxGridTableView*>(
      AGrid->CreateView(TcxCustomGridViewClass::Of<TcxGridTableView>()));
  auto* level = new TcxGridLevel(AForm);
  level->SetParentComponent(AGrid);
  level->SetGridView(view);
  return view;
}
