/*
 * Stands in for a print spooler, and reads back what a real IPP printer received. The recording
 * backend answers from its Caps table, which tests fill with OfficeCaps or a changed copy of it,
 * and keeps accepted jobs in order. PrinterJobs does not use that backend: it asks the printer at
 * a URI directly through libcups.
 */
#include "tests/platform/print/PrintFakes.h"

#include <cups/cups.h>

#include <algorithm>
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
  // The PDF is read now, so tests do not depend on the file outliving the submission.
  Jobs.push_back({Job, ReadFileBytes(Job.PdfPath)});
  return int(Jobs.size());
}

detail::TPrinterCaps OfficeCaps() {
  detail::TPrinterCaps c;
  // Sizes and margins are in hundredths of a millimetre: 21000 x 29700 is 210 x 297 mm, and 635 is
  // 6.35 mm.
  c.Media = {{"iso_a4_210x297mm", "", 21000, 29700, 635, 423, 423, 635},
             {"na_letter_8.5x11in", "", 21590, 27940, 635, 423, 423, 635},
             {"iso_a5_148x210mm", "", 14800, 21000, 500, 500, 500, 500},
             {"custom_card_100x150mm", "", 10000, 15000, 300, 300, 300, 300}};
  c.DefaultMedium = "iso_a4_210x297mm";
  c.Sources = {"auto", "manual", "tray-1", "tray-2", "by-pass-tray"};
  c.DefaultSource = "auto";
  c.MaxCopies = 99;
  c.Sides = {"one-sided", "two-sided-long-edge", "two-sided-short-edge"};
  c.ColorModes = {"monochrome", "color"};
  c.Collate = true;
  c.Dpi = 600;
  return c;
}

std::vector<std::map<std::string, std::string>> PrinterJobs(const std::string& Uri) {
  std::vector<std::map<std::string, std::string>> jobs;
  char scheme[32], user[64], host[256], resource[256];
  int port = 0;
  httpSeparateURI(HTTP_URI_CODING_ALL, Uri.c_str(), scheme, sizeof scheme, user, sizeof user, host,
                  sizeof host, &port, resource, sizeof resource);
  http_t* http =
      httpConnect2(host, port, nullptr, AF_UNSPEC, HTTP_ENCRYPTION_NEVER, 1, 10000, nullptr);
  if (!http) return jobs;
  ipp_t* request = ippNewRequest(IPP_OP_GET_JOBS);
  ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, Uri.c_str());
  ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "which-jobs", nullptr, "all");
  ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", nullptr, "all");
  // cupsDoRequest frees the request, so the response alone is deleted below.
  ipp_t* response = cupsDoRequest(http, request, resource);
  std::map<std::string, std::string> job;
  for (ipp_attribute_t* a = response ? ippFirstAttribute(response) : nullptr; a;
       a = ippNextAttribute(response)) {
    // A nameless attribute separates groups, so it closes the current job. The last job may have
    // no separator after it and is added below the loop.
    if (!ippGetName(a)) {
      if (!job.empty()) jobs.push_back(job);
      job.clear();
      continue;
    }
    if (ippGetGroupTag(a) != IPP_TAG_JOB) continue;
    char value[1024];
    ippAttributeString(a, value, sizeof value);
    job[ippGetName(a)] = value;
  }
  if (!job.empty()) jobs.push_back(job);
  ippDelete(response);
  httpClose(http);
  // Compared as numbers, since as text "10" would sort before "9".
  std::sort(jobs.begin(), jobs.end(), [](const auto& A, const auto& B) {
    return std::atoi(A.at("job-id").c_str()) < std::atoi(B.at("job-id").c_str());
  });
  return jobs;
}
