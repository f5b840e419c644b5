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

// The same printer keeping what it is handed: every job (title, options, pages as drawn); the
// medium's unprintable margins (hundredths of a millimetre) are the test's.
class TRecordingPrinter : public TOnePrinter {
public:
  explicit TRecordingPrinter(int Dpi = 150, int Margin = 0) : TOnePrinter(Dpi), FMargin(Margin) {}
  bool Capabilities(const std::string& Printer, detail::TPrinterCaps& Caps) override {
    TOnePrinter::Capabilities(Printer, Caps);
    for (auto& m : Caps.Media) m.Left = m.Right = m.Top = m.Bottom = FMargin;
    Caps.MaxCopies = 99;
    Caps.Collate = true;
    return true;
  }
  int Submit(const detail::TPrintJob& Job) override {
    Jobs.push_back(Job);
    return int(Jobs.size());
  }
  std::vector<detail::TPrintJob> Jobs;

private:
  int FMargin;
};
