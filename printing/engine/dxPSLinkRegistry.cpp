/*
 * Keeps one list of (component class, designer, link class) triples and answers lookups by walking
 * it from the front, where new registrations go. Component queries all pass through
 * dxPSFindLinkClassForComponent, and designer queries then search by the link class it returns, so
 * the order of the list decides between competing registrations.
 */
#include "printing/engine/dxPSLinkRegistry.h"

#include <algorithm>
#include <vector>

IMPLEMENT_CLASS(EdxComponentPrinter, EdxPrintEngine)

namespace {

struct TdxReportLinkEntry {
  TClass ComponentClass;
  TdxReportLinkDesignerClass DesignerClass;
  TdxReportLinkClass LinkClass;
  bool operator==(const TdxReportLinkEntry&) const = default;
};

// Built on the first call, so start-up code in other modules can register whatever order the
// modules initialize in.
std::vector<TdxReportLinkEntry>& Entries() {
  static std::vector<TdxReportLinkEntry> entries;
  return entries;
}

} // namespace

void dxPSRegisterReportLink(TdxReportLinkClass LinkClass, TClass ComponentClass,
                            TdxReportLinkDesignerClass DesignerClass) {
  if (!LinkClass) return;
  auto& entries = Entries();
  TdxReportLinkEntry entry{ComponentClass, DesignerClass, LinkClass};
  // Entries without a component class skip this test and may repeat; they serve the designer
  // lookup only.
  if (ComponentClass && std::find(entries.begin(), entries.end(), entry) != entries.end()) return;
  entries.insert(entries.begin(), entry);
  if (!GetClass(LinkClass.Name())) RegisterClass(LinkClass);
}

void dxPSUnregisterReportLink(TdxReportLinkClass LinkClass, TClass ComponentClass,
                              TdxReportLinkDesignerClass DesignerClass) {
  auto& entries = Entries();
  auto found = std::find(entries.begin(), entries.end(),
                         TdxReportLinkEntry{ComponentClass, DesignerClass, LinkClass});
  // The link class stays registered for streaming.
  if (found != entries.end()) entries.erase(found);
}

void dxPSUnregisterAllReportLinks() {
  auto& entries = Entries();
  while (!entries.empty()) entries.pop_back();
}

TdxReportLinkClass dxPSFindLinkClassForComponent(TClass ComponentClass) {
  if (!ComponentClass) return nullptr;
  TdxReportLinkClass ancestorMatch;
  for (const TdxReportLinkEntry& entry : Entries()) {
    if (!entry.ComponentClass) continue;
    if (entry.ComponentClass == ComponentClass) return entry.LinkClass;
    // The search goes on, since an exact match further down still wins. A later ancestor match
    // replaces an earlier one: with entries for two ancestors, the one registered first is
    // returned, however distant that ancestor is.
    if (ComponentClass->InheritsFrom(entry.ComponentClass)) ancestorMatch = entry.LinkClass;
  }
  return ancestorMatch;
}

bool dxPSIsComponentSupported(TClass ComponentClass) {
  return bool(dxPSFindLinkClassForComponent(ComponentClass));
}

bool dxPSIsSupportedByLinkClass(TdxReportLinkClass LinkClass, TClass ComponentClass) {
  TdxReportLinkClass found = dxPSFindLinkClassForComponent(ComponentClass);
  // Testing found first keeps a nil LinkClass from matching an unsupported component.
  return found && found == LinkClass;
}

TdxReportLinkDesignerClass dxPSGetDesignerClassForLink(TdxReportLinkClass LinkClass) {
  // A registration without a designer (the engine's own, made when it starts) hides none.
  for (const TdxReportLinkEntry& entry : Entries())
    if (entry.LinkClass == LinkClass && entry.DesignerClass) return entry.DesignerClass;
  return nullptr;
}

TdxReportLinkDesignerClass dxPSGetDesignerClassForComponent(TClass ComponentClass) {
  return dxPSGetDesignerClassForLink(dxPSFindLinkClassForComponent(ComponentClass));
}
