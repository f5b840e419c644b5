#pragma once
// What a program's start-up left out of the preview's dialogs (RegisterPrintingDialogs of
// printing/ui/dxPSRegister.h): shared by the printing/ui suite, which checks the registration,
// and the client's, which checks its start-up.

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/forms/Dialogs.h"
#include "platform/gdi/Gdi.h"
#include "platform/print/Print_internal.h"
#include "platform/print/WinSpool.h"
#include "platform/rtl/ScopeExit.h"
#include "printing/engine/dxPSCompositionLink.h"
#include "printing/engine/dxPSLinkRegistry.h"
#include "printing/engine/dxPSUIHooks.h"

// The names of the entries of dxPSDialogs() that printing/ui serves and nobody filled,
// "composition designer" when composition links have no designer, and the platform's printing
// hooks nobody installed (the printer's properties dialog, the dialog connecting a network
// printer, the PDF-file printer's file prompt). Empty after the registration.
inline std::vector<std::string> UnregisteredPrintingDialogs() {
  // An entry added to the engine's record fails the build here until it is listed below.
  static_assert(sizeof(TdxPSDialogs) == 12 * sizeof(void*), "list the new entry of TdxPSDialogs");
  const TdxPSDialogs& d = dxPSDialogs();
  const std::pair<const char*, bool> entries[] = {
      {"ExecutePrintDialog", d.ExecutePrintDialog != nullptr},
      {"ExecuteDateTimeFormatsDialog", d.ExecuteDateTimeFormatsDialog != nullptr},
      {"ExecutePageNumberFormatDialog", d.ExecutePageNumberFormatDialog != nullptr},
      {"ExecuteReportTitleDialog", d.ExecuteReportTitleDialog != nullptr},
      {"ShowFillEffectsDialog", d.ShowFillEffectsDialog != nullptr},
      {"ShowDefinePrintStylesDialog", d.ShowDefinePrintStylesDialog != nullptr},
      {"ShowAutoTextDialog", d.ShowAutoTextDialog != nullptr},
      {"ExecuteDesignWindow", d.ExecuteDesignWindow != nullptr},
      {"ExecutePageSetupDialog", d.ExecutePageSetupDialog != nullptr},
      {"ExecutePrintStyleOptionsDialog", d.ExecutePrintStyleOptionsDialog != nullptr},
      {"BuildPrintStylesMenu", d.BuildPrintStylesMenu != nullptr},
      {"StyleOfMenuItem", d.StyleOfMenuItem != nullptr},
      {"composition designer",
       bool(dxPSGetDesignerClassForLink(TdxReportLinkClass::Of<TdxCompositionReportLink>()))},
      {"printer properties dialog", PrinterPropertiesDialogInstalled()},
      {"connect printer dialog", ConnectPrinterDialogInstalled()},
      {"print file prompt", PrintFilePromptInstalled()},
  };
  std::vector<std::string> missing;
  for (const auto& [name, set] : entries)
    if (!set) missing.push_back(name);
  return missing;
}

// Removes every registration UnregisteredPrintingDialogs checks: what an earlier registration of
// this process installed is gone.
inline void UnregisterPrintingDialogs() {
  dxPSDialogs() = TdxPSDialogs{};
  const auto composition = TdxReportLinkClass::Of<TdxCompositionReportLink>();
  dxPSUnregisterReportLink(composition, nullptr, dxPSGetDesignerClassForLink(composition));
  SetPrinterPropertiesDialog(nullptr);
  SetConnectPrinterDialog(nullptr);
  SetPrintFilePrompt(nullptr);
}

// The document name the PDF-file printer's file prompt was asked with when a document started on
// it, or "(no prompt)" when StartDoc answered without asking; the test's file dialog script
// cancels, so nothing is written. The spooler is a list without printers for the call.
inline std::string PrintFilePromptAskedFor(const char* DocName) {
  class TNoQueues : public detail::TPrintBackend {
  public:
    std::vector<detail::TPrinterRecord> Printers() override { return {}; }
    bool Capabilities(const std::string&, detail::TPrinterCaps&) override { return false; }
    int Submit(const detail::TPrintJob&) override { return 0; }
  };
  detail::SetPrintBackend(std::make_shared<TNoQueues>());
  std::string asked = "(no prompt)";
  SetFileDialogScript([&asked](TOpenDialog* Dialog, AnsiString&) {
    asked = Dialog->FileName();
    return false;
  });
  TScopeExit restore([] {
    SetFileDialogScript(nullptr);
    detail::SetPrintBackend(nullptr);
  });
  HDC dc = CreateDC(nullptr, "PDF", nullptr, nullptr);
  if (!dc) return "(no PDF-file printer)";
  DOCINFO info{};
  info.cbSize = sizeof info;
  info.lpszDocName = DocName;
  StartDoc(dc, &info);
  DeleteDC(dc);
  return asked;
}
