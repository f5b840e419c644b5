#pragma once
// Internals of the export units shared between them (and with the tests).

#include "export/cxExport.h"

namespace detail {
// Appends a writer class to the registry with RegisterProviderClass's checks, without first
// putting the built-in writers in (which is what the writer units call while doing that).
bool AddExportProviderClass(TcxExportProviderClass AProviderClass);
// The writer units register their classes through AddExportProviderClass: the workbook writer,
// then the HTML, text and XML writers.
void RegisterXLSExportProvider();
void RegisterHtmlXmlTxtExportProviders();
} // namespace detail
