#pragma once
// The standard print style, the components providers (which list the components a printer
// could take a link for) and the report engine's start-up registrations.

#include <map>
#include <memory>

#include "printing/engine/dxPSSngltn.h"
#include "printing/engine/dxPSStyles.h"

class TStrings;
class TCustomdxComponentPrinter;

// The style made when none other is chosen: its footer shows the page number in the centre and
// the date on the right.
class TdxPSPrintStyle : public TBasedxPrintStyle {
  DECLARE_CLASS(TdxPSPrintStyle, TBasedxPrintStyle)
public:
  explicit TdxPSPrintStyle(TComponent* AOwner = nullptr);
  virtual void AddStdHFFunctions();
  // The drawn bitmap resource "#30021", a page of text.
  TBitmap* DefaultStyleGlyph() const override;
  // Fired around the build of a report whose current style this is (the printer calls them).
  virtual void DoBeforeGenerating();
  virtual void DoAfterGenerating();
  void DoBeforePrinting() override;
  void DoAfterPrinting() override;

  TNotifyEvent OnBeforeGenerating, OnAfterGenerating, OnBeforePrinting, OnAfterPrinting;
};

// One component a printer could print: the component, its caption and a description.
class TdxComponentItem : public TObject {
  DECLARE_CLASS(TdxComponentItem, TObject)
public:
  TdxComponentItem(TComponent* AComponent, const AnsiString& ACaption,
                   const AnsiString& ADescription)
      : Component(AComponent), Caption(ACaption), Description(ADescription) {}
  TComponent* Component;
  AnsiString Caption, Description;
};

class TAbstractdxPSComponentsProvider : public TObject {
  DECLARE_CLASS(TAbstractdxPSComponentsProvider, TObject)
public:
  TAbstractdxPSComponentsProvider() = default;
  // Adds to Components one owned TdxComponentItem per component, under its caption.
  virtual void GetComponents(TCustomdxComponentPrinter* Printer, TStrings* Components) = 0;
};
using TdxPSComponentsProviderClass = TClassRef<TAbstractdxPSComponentsProvider>;

// The components of the printer's owner that no link holds yet and that some link class
// supports, unless the printer's own handler lists them.
class TdxPSRunTimeComponentsProvider : public TAbstractdxPSComponentsProvider {
  DECLARE_CLASS(TdxPSRunTimeComponentsProvider, TAbstractdxPSComponentsProvider)
public:
  TdxPSRunTimeComponentsProvider() = default;
  void GetComponents(TCustomdxComponentPrinter* Printer, TStrings* Components) override;
};

// One provider per registered class, freed with the factory.
class TdxPSComponentProvidersFactory : public TBasedxPSSingleton {
  DECLARE_PS_SINGLETON(TdxPSComponentProvidersFactory, TBasedxPSSingleton)
public:
  void Register(TdxPSComponentsProviderClass Class);
  void Unregister(TdxPSComponentsProviderClass Class);
  int Count() const { return int(FProviders.size()); }
  TAbstractdxPSComponentsProvider* Providers(int Index) const;

protected:
  void FinalizeInstance() override { FProviders.clear(); }

private:
  std::vector<
      std::pair<TdxPSComponentsProviderClass, std::unique_ptr<TAbstractdxPSComponentsProvider>>>
      FProviders;
};

TdxPSComponentProvidersFactory* dxPSComponentProvidersFactory();
void dxPSRegisterComponentsProvider(TdxPSComponentsProviderClass Class);
void dxPSUnregisterComponentsProvider(TdxPSComponentsProviderClass Class);

// The engine's registrations (standard style, composition link, run-time provider), made once by
// the library's start-up (RegisterPrintingEngine of dxPSEngineRegister.h).
void dxPSEnsureEngineStartUp();
// The standard style, known to the form reader and to the reader of style storage files. Called
// once by the library's start-up.
void RegisterStandardPrintStyle();
