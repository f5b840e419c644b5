/*
 * Lists the filter dialogs as deferred makers; a dialog exists only once its maker runs.
 */
#include "FormDescriptionsMakers.h"
#include "grid/filter/cxFilterControlDialog.h"
#include "grid/filter/cxFilterDialog.h"

std::vector<TFormMaker> FilterFormMakers() {
  return {
      [] { return NewForm<TfmFilterControlDialog>(nullptr); },
      [] { return NewForm<TcxFilterDialog>(nullptr); },
  };
}
