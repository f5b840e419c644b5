#include "tests/platform/print/PrintFakes.h"

#include <cmath>
#include <cstdio>
#include <sstream>

#include "tests/support/TestSupport.h"
#include "tests/support/Xvfb.h"

bool TRecordingBackend::Capabilities(const std::string& Printer, detail::TPrinterCaps& Out) {
  auto it = Caps.find(Printer);
  if (it == Caps.end()) return false;
  Out = it->second;
  return true;
}

int TRecordingBackend::Submit(const detail::TPrintJob& Job) {
  if (RefuseJobs) throw EPrintError("client-error-not-possible");
  Jobs.push_back({Job, ReadFileBytes(Job.PdfPath)});
  return int(Jobs.size());
}

detail::TPrinterCaps OfficeCaps() {
  detail::TPrinterCaps c;
  c.Media = {{"iso_a4_210x297mm", "", 21000, 29700, 635, 423, 423, 635},
             {"na_letter_8.5x11in", "", 21590, 27940, 635, 423, 423, 635},
             {"iso_a5_148x210mm", "", 14800, 21000, 500, 500, 500, 500},
             {"custom_card_100x150mm", "", 10000, 15000, 300, 300, 300, 300}};
  c.DefaultMedium = "iso_a4_210x297mm";
  c.Sources = {"auto", "manual", "tray-1", "tray-2", "by-pass-tray"};
  c.DefaultSource = "auto";
  c.MaxCopies = 99;
  c.Duplex = c.Collate = c.Color = true;
  c.Dpi = 600;
  return c;
}
