#pragma once
// The report-link registry: which report-link class prints which component class, and which
// designer window edits it. Libraries register from their start-up code; the newest
// registration comes first.

#include "platform/classes/Classes.h"
#include "platform/rtl/Exceptions.h"
#include "printing/engine/dxPSCore.h"

DECLARE_EXCEPTION(EdxComponentPrinter, EdxPrintEngine)

using TdxReportLinkClass = TClassRef<TBasedxReportLink, TComponent>;
// A designer window (a form of printing/ui) is created with the report link's owner.
using TdxReportLinkDesignerClass = TClassRef<TComponent, TComponent>;

// Nothing for a nil link class, nor when a component class is given and this exact triple is
// registered already. The link class is also registered for streaming unless a class of its
// name is.
void dxPSRegisterReportLink(TdxReportLinkClass LinkClass, TClass ComponentClass,
                            TdxReportLinkDesignerClass DesignerClass);
void dxPSUnregisterReportLink(TdxReportLinkClass LinkClass, TClass ComponentClass,
                              TdxReportLinkDesignerClass DesignerClass);
void dxPSUnregisterAllReportLinks();

// The exact registration for the class, else the last registration for one of its ancestors;
// nil for nil or when none fits.
TdxReportLinkClass dxPSFindLinkClassForComponent(TClass ComponentClass);
bool dxPSIsComponentSupported(TClass ComponentClass);
// Whether the component's registered link class is exactly LinkClass: a link accepts a
// component only then.
bool dxPSIsSupportedByLinkClass(TdxReportLinkClass LinkClass, TClass ComponentClass);
// The newest registration of the link class that names a designer; nil when none does.
TdxReportLinkDesignerClass dxPSGetDesignerClassForLink(TdxReportLinkClass LinkClass);
TdxReportLinkDesignerClass dxPSGetDesignerClassForComponent(TClass ComponentClass);
