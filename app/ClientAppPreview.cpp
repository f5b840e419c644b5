// The preview window of the report tab, in a unit of its own: the printing dialogs' headers and
// the grid's cannot share one translation unit.

#include "app/ClientApp.h"
#include "platform/classes/Classes.h"
#include "printing/ui/dxPSPrVwStd.h"

void RegisterReportPreview() { RegisterClasses({TdxfmStdPreview::StaticClass()}); }
