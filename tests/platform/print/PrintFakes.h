#pragma once
// The print suite's fakes: a backend with an injected printer list that records what is
// submitted (pages, page sizes, settings per page, job options), a guard that installs a
// backend for one test, the jobs a real IPP printer reports, and a suite printing to one.

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/print/Print_internal.h"
#include "tests/support/PrintServers.h" // PdfPageSizes, PdfPageCount

class TRecordingBackend : public detail::TPrintBackend {
public:
  std::vector<detail::TPrinterRecord> List;
  std::map<std::string, detail::TPrinterCaps> Caps;
  bool FileWhenEmpty = false;
  bool RefuseJobs = false;
  struct TSubmitted {
    detail::TPrintJob Job;
    std::string Pdf; // the document's bytes
  };
  std::vector<TSubmitted> Jobs;

  std::vector<detail::TPrinterRecord> Printers() override { return List; }
  bool Capabilities(const std::string& Printer, detail::TPrinterCaps& Out) override;
  int Submit(const detail::TPrintJob& Job) override;
  bool FilePrinterWhenEmpty() const override { return FileWhenEmpty; }
};

// A printer with A4, Letter and a card of its own (margins 4.23/6.35 mm), four trays, duplex,
// collation, colour and up to 99 copies at 600 dpi.
detail::TPrinterCaps OfficeCaps();

// The attributes of every job the IPP printer at Uri knows, as text, the newest last.
std::vector<std::map<std::string, std::string>> PrinterJobs(const std::string& Uri);

// Installs a backend for the guard's life, then the CUPS one again.
class TBackendScope {
public:
  explicit TBackendScope(std::shared_ptr<detail::TPrintBackend> Backend) {
    detail::SetPrintBackend(std::move(Backend));
  }
  ~TBackendScope() { detail::SetPrintBackend(nullptr); }
};

// A suite with a private IPP printer: TSuite names it (PrinterName), its attributes file
// (ConfFile, relative to the suite's folder) and the spooler's name for it (QueueName). The
// printer starts before the suite's first test and stops after its last; each test has it as
// the spooler's only printer, through CUPS.
template <class TSuite> class TIppPrinterSuite : public ::testing::Test {
protected:
  static void SetUpTestSuite() {
    GPrinter = new TIppPrinter;
    GStarted =
        GPrinter->Start(TSuite::PrinterName, std::filesystem::absolute(TSuite::ConfFile).string());
  }
  static void TearDownTestSuite() {
    delete GPrinter;
    GPrinter = nullptr;
  }
  void SetUp() override {
    ASSERT_TRUE(GStarted) << "the private IPP printer did not start";
    detail::TPrinterRecord p;
    p.Name = TSuite::QueueName;
    p.Uri = GPrinter->Uri();
    detail::SetPrintBackend(detail::CupsBackend({p}));
  }
  void TearDown() override { detail::SetPrintBackend(nullptr); }
  static inline TIppPrinter* GPrinter = nullptr;
  static inline bool GStarted = false;
};
