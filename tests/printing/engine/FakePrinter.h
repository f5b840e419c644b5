#pragma once
// A spooler backend with one printer, "Fake", offering A4 without margins at the resolution the
// test chooses; jobs are accepted and dropped (documents printed to a file stay there).

#include "platform/print/Print_internal.h"

class TOnePrinter : public detail::TPrintBackend {
public:
  explicit TOnePrinter(int Dpi) : FDpi(Dpi) {}
  std::vector<detail::TPrinterRecord> Printers() override {
    detail::TPrinterRecord p;
    p.Name = "Fake";
    p.Uri = "ipp://localhost:1/fake";
    p.IsDefault = true;
    return {p};
  }
  bool Capabilities(const std::string&, detail::TPrinterCaps& Caps) override {
    detail::TPrinterMedium a4;
    a4.Key = "iso_a4_210x297mm";
    a4.Name = "A4";
    a4.Width = 21000;
    a4.Length = 29700;
    Caps.Media = {a4};
    Caps.DefaultMedium = a4.Key;
    Caps.Dpi = FDpi;
    return true;
  }
  int Submit(const detail::TPrintJob&) override { return 1; }

private:
  int FDpi;
};
