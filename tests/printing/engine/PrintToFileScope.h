// Printing to a PDF file in tests: while the scope lives the only printer is the PDF-file
// printer, so that nothing reaches a real print queue; at its end the device is put back.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/print/Print_internal.h"
#include "printing/engine/dxPrnDev.h"

class TFilePrinterOnly : public detail::TPrintBackend {
public:
  std::vector<detail::TPrinterRecord> Printers() override { return {}; }
  bool Capabilities(const std::string&, detail::TPrinterCaps&) override { return false; }
  int Submit(const detail::TPrintJob&) override { throw EPrintError("no printer"); }
};

class TPrintToFileScope {
public:
  TPrintToFileScope() {
    detail::SetPrintBackend(std::make_shared<TFilePrinterOnly>());
    GetPrintDevice()->Refresh();
  }
  ~TPrintToFileScope() {
    GetPrintDevice()->SetOutputFileName("");
    detail::SetPrintBackend(nullptr);
    GetPrintDevice()->Refresh();
  }
  TPrintToFileScope(const TPrintToFileScope&) = delete;
  TPrintToFileScope& operator=(const TPrintToFileScope&) = delete;
  // The next document goes to this file.
  void PrintTo(const std::string& AFile) { GetPrintDevice()->SetOutputFileName(AFile.c_str()); }
};
