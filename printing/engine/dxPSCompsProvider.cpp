/*
 * Makes the standard print style, keeps the list of component providers and performs the engine's
 * start-up registrations. Start-up sets the style as the style managers' default, registers the
 * composition link and registers the run-time provider with the factory singleton, which creates
 * the provider at that moment and owns it. A provider is then asked for a printer's candidates:
 * the printer's own handler gets the first chance to list them, and otherwise the components of
 * the printer's owner are walked, checked and filtered. The style fills its footer while it is
 * constructed, so the header and footer function library has to be available before a style is
 * made.
 */
#include "printing/engine/dxPSCompsProvider.h"

#include <algorithm>
#include <string>

#include "platform/gdi/Graphics.h"
#include "platform/rtl/StringLists.h"
#include "printing/engine/dxHFFunctions.h"
#include "printing/engine/dxPSComponentPrinter.h"
#include "printing/engine/dxPSCompositionLink.h"
#include "printing/engine/dxPSDlgIcons.h"
#include "printing/engine/dxPSLinkRegistry.h"
#include "printing/engine/dxPSPublishedEvents.h"
#include "printing/engine/dxPSRes.h"

BEGIN_PUBLISHED(TdxPSPrintStyle, TBasedxPrintStyle)
  PUBLISH_EVENT_FIELD(OnAfterGenerating)
  PUBLISH_EVENT_FIELD(OnAfterPrinting)
  PUBLISH_EVENT_FIELD(OnBeforeGenerating)
  PUBLISH_EVENT_FIELD(OnBeforePrinting)
END_PUBLISHED(TdxPSPrintStyle, TBasedxPrintStyle)
IMPLEMENT_CLASS(TdxComponentItem, TObject)
IMPLEMENT_CLASS(TAbstractdxPSComponentsProvider, TObject)
IMPLEMENT_CLASS_FACTORY(TdxPSRunTimeComponentsProvider, TAbstractdxPSComponentsProvider)
IMPLEMENT_CLASS(TdxPSComponentProvidersFactory, TBasedxPSSingleton)

// ---------------------------------------------------------------------------------------------
// The standard print style

TdxPSPrintStyle::TdxPSPrintStyle(TComponent* AOwner) : TBasedxPrintStyle(AOwner) {
  SetStyleCaption(LoadResString(&sdxStandardStyle));
  SetStyleGlyph(DefaultStyleGlyph());
  // Called from the constructor, so C++ runs this class's version: an override in a derived style
  // is not reached here, and such a style must add its own texts in its own constructor.
  AddStdHFFunctions();
}

TBitmap* TdxPSPrintStyle::DefaultStyleGlyph() const {
  // Made once and kept for the run, as the resource it is read from.
  static TBitmap* const glyph = [] {
    dxPSRegisterDialogBitmaps();
    auto* b = new TBitmap;
    // A name made of "#" and decimal digits is the Windows spelling of an integer resource id.
    b->LoadFromResourceName(0, "#" + std::to_string(dxStandardStyleGlyphId));
    return b;
  }();
  // The bitmap is shared by the styles that ask for it, so a caller must not free or change it.
  return glyph;
}

void TdxPSPrintStyle::AddStdHFFunctions() {
  TdxHFFunctionLibrary* library = GetStandardHFFunctionLibrary();
  // Without a library the footer stays as the base style made it.
  if (!library) return;
  TdxPageFooter* footer = PrinterPage()->PageFooter();
  // The two functions are looked up separately: when one is not in the library, its footer title
  // is left alone and the other is still set.
  if (TdxHFFunction* page =
          library->FunctionByClass(TdxHFFunctionClass::Of<TdxHFPageNumberFunction>()))
    footer->CenterTitle()->SetText(page->TemplateString());
  if (TdxHFFunction* date = library->FunctionByClass(TdxHFFunctionClass::Of<TdxHFDateFunction>()))
    footer->RightTitle()->SetText(date->TemplateString());
}

void TdxPSPrintStyle::DoBeforeGenerating() {
  if (OnBeforeGenerating) OnBeforeGenerating(this);
}

void TdxPSPrintStyle::DoAfterGenerating() {
  if (OnAfterGenerating) OnAfterGenerating(this);
}

void TdxPSPrintStyle::DoBeforePrinting() {
  if (OnBeforePrinting) OnBeforePrinting(this);
}

void TdxPSPrintStyle::DoAfterPrinting() {
  if (OnAfterPrinting) OnAfterPrinting(this);
}

// ---------------------------------------------------------------------------------------------
// Components providers

void TdxPSRunTimeComponentsProvider::GetComponents(TCustomdxComponentPrinter* Printer,
                                                   TStrings* Components) {
  if (!Printer || !Components) return;
  // A true answer means the handler has filled the list itself, so nothing is added to it here.
  if (Printer->DoGetSupportedComponents(Components)) return;
  TComponent* owner = Printer->Owner();
  if (!owner) return;
  for (int i = 0; i < owner->ComponentCount(); ++i) {
    TComponent* component = owner->Components(i);
    AnsiString caption = component->Name(), description;
    if (Printer->FindLinkByComponent(component) ||
        !dxPSIsComponentSupported(component->ClassType()))
      continue;
    // Runs before the item is made, so a refused component leaves no item behind.
    if (!Printer->DoFilterComponent(component, caption, description)) continue;
    Components->AddObject(caption, new TdxComponentItem(component, caption, description));
  }
}

TdxPSComponentProvidersFactory::TdxPSComponentProvidersFactory(TInstanceKey Key)
    : TBasedxPSSingleton(Key) {}

void TdxPSComponentProvidersFactory::Register(TdxPSComponentsProviderClass Class) {
  if (!Class) return;
  // A class registered twice keeps its first provider, so pointers already handed out stay valid.
  for (const auto& entry : FProviders)
    if (entry.first == Class) return;
  FProviders.emplace_back(Class, Class.Create());
}

void TdxPSComponentProvidersFactory::Unregister(TdxPSComponentsProviderClass Class) {
  // Erasing frees the provider and closes the gap: with three registered, removing the one at
  // index 1 moves the last from index 2 to 1. Indices and pointers taken earlier must not be used
  // afterwards.
  FProviders.erase(std::remove_if(FProviders.begin(), FProviders.end(),
                                  [&](const auto& E) { return E.first == Class; }),
                   FProviders.end());
}

TAbstractdxPSComponentsProvider* TdxPSComponentProvidersFactory::Providers(int Index) const {
  // A bad index throws std::out_of_range; a negative one becomes a huge size_t and throws too.
  return FProviders.at(size_t(Index)).second.get();
}

TdxPSComponentProvidersFactory* dxPSComponentProvidersFactory() {
  return TBasedxPSSingleton::Instance<TdxPSComponentProvidersFactory>();
}

void dxPSRegisterComponentsProvider(TdxPSComponentsProviderClass Class) {
  dxPSComponentProvidersFactory()->Register(Class);
}

void dxPSUnregisterComponentsProvider(TdxPSComponentsProviderClass Class) {
  dxPSComponentProvidersFactory()->Unregister(Class);
}

// ---------------------------------------------------------------------------------------------
// Called once by the library's start-up: the standard style becomes the style managers' default,
// the composition link is registered for no component class and the run-time provider lists
// components.
void RegisterStandardPrintStyle() { RegisterClass(TdxPSPrintStyle::StaticClass()); }

void dxPSEnsureEngineStartUp() {
  // The static initialiser runs on the first call and later calls find it done. Should a
  // registration throw, the static stays uninitialised and the next call starts again from the
  // first registration.
  static const bool done = [] {
    TdxPrintStyleManager::SetDefaultStyleClass(TdxPrintStyleClass::Of<TdxPSPrintStyle>());
    dxPSRegisterReportLink(TdxReportLinkClass::Of<TdxCompositionReportLink>(), nullptr, nullptr);
    dxPSRegisterComponentsProvider(
        TdxPSComponentsProviderClass::Of<TdxPSRunTimeComponentsProvider>());
    return true;
  }();
  (void)done;
}
