/*
 * Static initialization registers the recorder, so no test has to.
 */
#include "tests/export/GridExportRecorder.h"

IMPLEMENT_CLASS(TRecordingProvider, TcxCustomExportProvider)

const bool RecorderRegistered =
    TcxExport::RegisterProviderClass(cxExportProviderClass<TRecordingProvider>());
