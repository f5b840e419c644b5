// The CUPS backend: printers from the server the environment names (CUPS_SERVER), or a fixed
// list reached by URI; capabilities from the destination's IPP attributes; documents submitted as
// one PDF job.

#include <cups/cups.h>
#include <strings.h>

#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <memory>

#include "platform/print/Print_internal.h"
#include "platform/rtl/ScopeExit.h"

namespace detail {
namespace {

constexpr int ConnectTimeoutMs = 10000;
constexpr auto BusyDeadline = std::chrono::seconds(60);
// How long the discovery of network printers may look.
constexpr int DiscoveryMs = 1500;

bool IsNetworkUri(const std::string& Uri) {
  for (const char* scheme :
       {"ipp:", "ipps:", "http:", "https:", "socket:", "lpd:", "dnssd:", "smb:"})
    if (Uri.rfind(scheme, 0) == 0) return true;
  return false;
}

std::vector<std::string> SplitList(const char* Value) {
  std::vector<std::string> out;
  if (!Value) return out;
  std::string s = Value, cur;
  for (char c : s) {
    if (c == ',') {
      if (!cur.empty()) out.push_back(cur);
      cur.clear();
    } else if (c != ' ') {
      cur += c;
    }
  }
  if (!cur.empty()) out.push_back(cur);
  return out;
}

std::string Option(cups_dest_t* Dest, const char* Name) {
  const char* v = cupsGetOption(Name, Dest->num_options, Dest->options);
  return v ? v : "";
}

struct TDestDeleter {
  void operator()(cups_dest_t* D) const { cupsFreeDests(1, D); }
};
using TDestPtr = std::unique_ptr<cups_dest_t, TDestDeleter>;

// A connection to a destination with its information.
struct TDestConnection {
  http_t* Http = nullptr;
  cups_dinfo_t* Info = nullptr;
  ~TDestConnection() {
    if (Info) cupsFreeDestInfo(Info);
    if (Http) httpClose(Http);
  }
};

// A destination made from a URI names the printer by its device URI: the connection goes to the
// device itself.
unsigned FlagsOf(cups_dest_t* Dest) {
  return cupsGetOption("printer-uri-supported", Dest->num_options, Dest->options)
             ? CUPS_DEST_FLAGS_NONE
             : CUPS_DEST_FLAGS_DEVICE;
}

// The server the client talks to, as an operator may look it up: "host:port", or the socket.
std::string ServerName() {
  const char* server = cupsServer();
  std::string name = server ? server : "";
  if (!name.empty() && name[0] != '/' && name.find(':') == std::string::npos)
    name += ":" + std::to_string(ippPort());
  return name;
}

std::string LastCupsMessage() {
  const char* text = cupsLastErrorString();
  return text && *text ? text : ippErrorString(cupsLastError());
}

bool ServerUnreachable() { return cupsLastError() == IPP_STATUS_ERROR_SERVICE_UNAVAILABLE; }

// Whether the server takes a connection now (a lookup of a queue says "not found" either way).
bool ServerAnswers() {
  http_t* http = httpConnect2(cupsServer(), ippPort(), nullptr, AF_UNSPEC, cupsEncryption(), 1,
                              ConnectTimeoutMs, nullptr);
  if (http) httpClose(http);
  return http != nullptr;
}

// The client's own words for a lost connection ("Bad file descriptor") tell an operator nothing.
std::string ServerUnreachableText() {
  return "The print server " + ServerName() + " cannot be reached.";
}

// What a failed request for a job on Printer means (Status: the request's answer); Direct: the
// printer is reached by its own address, with no print server between.
std::string JobFailureText(const std::string& Printer, bool Direct,
                           ipp_status_t Status = cupsLastError()) {
  const std::string quoted = "\"" + Printer + "\"";
  switch (Status) {
  case IPP_STATUS_ERROR_SERVICE_UNAVAILABLE:
    return Direct ? "The printer " + quoted + " cannot be reached (" + LastCupsMessage() + ")."
                  : ServerUnreachableText();
  case IPP_STATUS_ERROR_NOT_FOUND: return "The printer " + quoted + " does not exist (any more).";
  case IPP_STATUS_ERROR_NOT_ACCEPTING_JOBS:
    return "The printer " + quoted + " does not accept jobs at the moment.";
  case IPP_STATUS_ERROR_FORBIDDEN:
  case IPP_STATUS_ERROR_NOT_AUTHORIZED:
  case IPP_STATUS_ERROR_NOT_AUTHENTICATED:
    return "Printing on the printer " + quoted + " is not allowed (" + LastCupsMessage() + ").";
  default: return "The printer " + quoted + " could not take the job (" + LastCupsMessage() + ").";
  }
}

// The probes of a printer's address and of the server's consent answer within this, whatever the
// address: one that never answers would otherwise hold the GUI thread for the client's own
// minute.
constexpr auto ProbeDeadline = std::chrono::seconds(5);
using TClock = std::chrono::steady_clock;

int MsUntil(TClock::time_point Deadline) {
  const auto left =
      std::chrono::duration_cast<std::chrono::milliseconds>(Deadline - TClock::now()).count();
  return int(std::max<long long>(0, left));
}

std::string NoAnswerText() {
  return "no answer within " + std::to_string(ProbeDeadline.count()) + " seconds";
}

// The client's timeout handler: its waits go on while the deadline has not passed.
struct TDeadline {
  TClock::time_point At;
  bool Passed = false;
};
int StillWithin(http_t*, void* Data) {
  auto* d = static_cast<TDeadline*>(Data);
  d->Passed = TClock::now() >= d->At;
  return d->Passed ? 0 : 1;
}

// Requests of the probes never ask for a password on the terminal: a server that wants one
// answers "not authorized".
const char* NoPassword(const char*, http_t*, const char*, const char*, void*) { return nullptr; }
struct TNoPasswordScope {
  TNoPasswordScope() { cupsSetPasswordCB2(&NoPassword, nullptr); }
  ~TNoPasswordScope() { cupsSetPasswordCB2(nullptr, nullptr); }
};

// Empty when something at Host:Port takes a connection before Deadline; else why not, in the
// words of the connection that failed ("Connection refused"), or that none came in time.
std::string Reaches(const char* Host, int Port, TClock::time_point Deadline) {
  addrinfo hints{};
  hints.ai_socktype = SOCK_STREAM;
  addrinfo* found = nullptr;
  if (int r = getaddrinfo(Host, std::to_string(Port).c_str(), &hints, &found); r != 0)
    return gai_strerror(r);
  TScopeExit freed([&] { freeaddrinfo(found); });
  std::string why = NoAnswerText();
  for (addrinfo* a = found; a; a = a->ai_next) {
    const int fd = socket(a->ai_family, a->ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0) {
      why = std::strerror(errno);
      continue;
    }
    TScopeExit closed([fd] { close(fd); });
    int error = 0;
    if (connect(fd, a->ai_addr, a->ai_addrlen) != 0) {
      error = errno;
      if (error == EINPROGRESS) {
        pollfd p{fd, POLLOUT, 0};
        int ready;
        while ((ready = poll(&p, 1, MsUntil(Deadline))) < 0 && errno == EINTR) {}
        if (ready <= 0) return NoAnswerText(); // the deadline is spent
        socklen_t len = sizeof error;
        if (getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &len) != 0) error = errno;
      }
    }
    if (error == 0) return std::string();
    why = std::strerror(error);
  }
  return why;
}

// An attribute's keyword or MIME type values.
std::vector<std::string> Strings(ipp_t* Response, const char* Name) {
  std::vector<std::string> out;
  if (ipp_attribute_t* a = ippFindAttribute(Response, Name, IPP_TAG_ZERO))
    for (int i = 0; i < ippGetCount(a); ++i)
      if (const char* v = ippGetString(a, i, nullptr)) out.push_back(v);
  return out;
}

bool Has(const std::vector<std::string>& List, const char* Value) {
  return std::find(List.begin(), List.end(), Value) != List.end();
}

// Empty when the printer at the IPP address Uri answers a request for its attributes before the
// probe's deadline, with the document formats it takes in Formats; else why not.
std::string PrinterAnswers(const std::string& Uri, std::vector<std::string>& Formats) {
  char scheme[32], user[256], host[256], resource[1024];
  int port = 0;
  if (httpSeparateURI(HTTP_URI_CODING_ALL, Uri.c_str(), scheme, sizeof scheme, user, sizeof user,
                      host, sizeof host, &port, resource, sizeof resource) < HTTP_URI_STATUS_OK)
    return "not an address";
  TDeadline deadline{TClock::now() + ProbeDeadline};
  // The client's own connect says "Host is down" for a refused port: the reason comes from a
  // connection of this probe.
  if (std::string why = Reaches(host, port, deadline.At); !why.empty()) return why;
  http_t* http = httpConnect2(host, port, nullptr, AF_UNSPEC,
                              std::strcmp(scheme, "ipps") == 0 ? HTTP_ENCRYPTION_ALWAYS
                                                               : HTTP_ENCRYPTION_IF_REQUESTED,
                              1, std::max(1, MsUntil(deadline.At)), nullptr);
  if (!http) return TClock::now() >= deadline.At ? NoAnswerText() : "the connection failed";
  TScopeExit closed([&] { httpClose(http); });
  httpSetTimeout(http, 0.25, &StillWithin, &deadline);
  TNoPasswordScope noPassword;
  ipp_t* request = ippNewRequest(IPP_OP_GET_PRINTER_ATTRIBUTES);
  ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, Uri.c_str());
  ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", nullptr,
               "document-format-supported");
  ipp_t* response = cupsDoRequest(http, request, resource);
  TScopeExit deleted([&] { ippDelete(response); });
  if (deadline.Passed) return NoAnswerText();
  if (!response) return LastCupsMessage();
  if (ippGetStatusCode(response) > IPP_STATUS_OK_EVENTS_COMPLETE)
    return ippErrorString(ippGetStatusCode(response));
  Formats = Strings(response, "document-format-supported");
  return std::string();
}

std::string JoinedList(const std::vector<std::string>& List) {
  std::string out;
  for (const auto& s : List) out += (out.empty() ? "" : ", ") + s;
  return out;
}

bool Connect(cups_dest_t* Dest, TDestConnection& C) {
  char resource[1024];
  C.Http = cupsConnectDest(Dest, FlagsOf(Dest), ConnectTimeoutMs, nullptr, resource,
                           sizeof resource, nullptr, nullptr);
  if (!C.Http) return false;
  C.Info = cupsCopyDestInfo(C.Http, Dest);
  return C.Info != nullptr;
}

// The keywords of a supported attribute, and its default.
void ReadKeywords(const TDestConnection& C, cups_dest_t* Dest, const char* Name,
                  std::vector<std::string>& Supported, std::string& Default) {
  if (ipp_attribute_t* a = cupsFindDestSupported(C.Http, Dest, C.Info, Name))
    for (int i = 0; i < ippGetCount(a); ++i)
      if (const char* s = ippGetString(a, i, nullptr)) Supported.push_back(s);
  if (ipp_attribute_t* a = cupsFindDestDefault(C.Http, Dest, C.Info, Name))
    if (const char* s = ippGetString(a, 0, nullptr)) Default = s;
}

// Sides, colour modes and print qualities, supported and default.
void ReadSettings(const TDestConnection& C, cups_dest_t* Dest, TPrinterCaps& Caps) {
  ReadKeywords(C, Dest, "sides", Caps.Sides, Caps.DefaultSides);
  ReadKeywords(C, Dest, "print-color-mode", Caps.ColorModes, Caps.DefaultColorMode);
  if (ipp_attribute_t* a = cupsFindDestSupported(C.Http, Dest, C.Info, "print-quality"))
    for (int i = 0; i < ippGetCount(a); ++i) Caps.Qualities.push_back(ippGetInteger(a, i));
  if (ipp_attribute_t* a = cupsFindDestDefault(C.Http, Dest, C.Info, "print-quality"))
    Caps.DefaultQuality = ippGetInteger(a, 0);
}

class TCupsBackend : public TPrintBackend {
public:
  explicit TCupsBackend(std::vector<TPrinterRecord> Fixed) : FFixed(std::move(Fixed)) {}

  std::vector<TPrinterRecord> Printers() override {
    if (!FFixed.empty()) {
      std::vector<TPrinterRecord> out;
      for (const auto& f : FFixed) out.push_back(ReadFixed(f));
      return out;
    }
    std::vector<TPrinterRecord> out;
    cups_dest_t* dests = nullptr;
    int n = cupsGetDests2(CUPS_HTTP_DEFAULT, &dests);
    // The connection kept from before a restart of the server fails once: the second try
    // connects anew.
    if (n == 0 && ServerUnreachable()) {
      cupsFreeDests(n, dests);
      dests = nullptr;
      n = cupsGetDests2(CUPS_HTTP_DEFAULT, &dests);
    }
    TScopeExit cleanup1([&] { cupsFreeDests(n, dests); });
    // No queue at all is an answer; a server that cannot be reached is not.
    FListFailure = n == 0 && ServerUnreachable() ? ServerUnreachableText() : std::string();
    // The active jobs of every queue in one request, counted by queue below.
    cups_job_t* jobs = nullptr;
    const int jobCount = cupsGetJobs2(CUPS_HTTP_DEFAULT, &jobs, nullptr, 0, CUPS_WHICHJOBS_ACTIVE);
    TScopeExit cleanup2([&] { cupsFreeJobs(jobCount, jobs); });
    for (int i = 0; i < n; ++i) {
      cups_dest_t* d = &dests[i];
      if (d->instance) continue; // instances are option sets of a queue, not printers
      TPrinterRecord p;
      p.Name = d->name;
      p.IsDefault = d->is_default != 0;
      p.Uri = Option(d, "device-uri");
      if (p.Uri.empty()) p.Uri = Option(d, "printer-uri-supported");
      p.MakeModel = Option(d, "printer-make-and-model");
      p.Info = Option(d, "printer-info");
      p.Location = Option(d, "printer-location");
      std::string state = Option(d, "printer-state");
      p.State = state.empty() ? 3 : std::atoi(state.c_str());
      p.Reasons = SplitList(cupsGetOption("printer-state-reasons", d->num_options, d->options));
      std::erase(p.Reasons, std::string("none"));
      long type = std::atol(Option(d, "printer-type").c_str());
      p.IsNetwork = (type & CUPS_PRINTER_REMOTE) != 0 || IsNetworkUri(p.Uri);
      for (int j = 0; j < jobCount; ++j)
        if (jobs[j].dest && strcasecmp(jobs[j].dest, d->name) == 0) ++p.Jobs;
      out.push_back(std::move(p));
    }
    return out;
  }

  bool Capabilities(const std::string& Printer, TPrinterCaps& Caps) override {
    TDestPtr dest = DestOf(Printer);
    if (!dest) return false;
    TDestConnection c;
    if (!Connect(dest.get(), c)) return false;
    cups_dest_t* d = dest.get();
    int n = cupsGetDestMediaCount(c.Http, d, c.Info, CUPS_MEDIA_FLAGS_DEFAULT);
    for (int i = 0; i < n; ++i) {
      cups_size_t size;
      if (!cupsGetDestMediaByIndex(c.Http, d, c.Info, i, CUPS_MEDIA_FLAGS_DEFAULT, &size)) continue;
      bool seen = false;
      for (const auto& m : Caps.Media) seen = seen || m.Key == size.media;
      if (seen) continue;
      TPrinterMedium m;
      m.Key = size.media;
      m.Width = size.width;
      m.Length = size.length;
      m.Left = size.left, m.Bottom = size.bottom, m.Right = size.right, m.Top = size.top;
      Caps.Media.push_back(m);
    }
    cups_size_t def;
    if (ipp_attribute_t* a = cupsFindDestDefault(c.Http, d, c.Info, "media"))
      if (const char* s = ippGetString(a, 0, nullptr)) Caps.DefaultMedium = s;
    if (Caps.DefaultMedium.empty() &&
        cupsGetDestMediaDefault(c.Http, d, c.Info, CUPS_MEDIA_FLAGS_DEFAULT, &def))
      Caps.DefaultMedium = def.media;
    if (ipp_attribute_t* a = cupsFindDestSupported(c.Http, d, c.Info, "media-source"))
      for (int i = 0; i < ippGetCount(a); ++i)
        if (const char* s = ippGetString(a, i, nullptr)) Caps.Sources.push_back(s);
    if (ipp_attribute_t* a = cupsFindDestDefault(c.Http, d, c.Info, "media-source"))
      if (const char* s = ippGetString(a, 0, nullptr)) Caps.DefaultSource = s;
    // An IPP printer names its default tray in its default medium.
    if (ipp_attribute_t* a = cupsFindDestDefault(c.Http, d, c.Info, "media-col");
        a && Caps.DefaultSource.empty())
      if (ipp_attribute_t* s =
              ippFindAttribute(ippGetCollection(a, 0), "media-source", IPP_TAG_ZERO))
        if (const char* text = ippGetString(s, 0, nullptr)) Caps.DefaultSource = text;
    if (ipp_attribute_t* a = cupsFindDestSupported(c.Http, d, c.Info, "copies")) {
      int upper = 1;
      if (ippGetValueTag(a) == IPP_TAG_RANGE) ippGetRange(a, 0, &upper);
      else if (ippGetValueTag(a) == IPP_TAG_INTEGER) upper = ippGetInteger(a, 0);
      Caps.MaxCopies = std::max(1, upper);
    }
    if (ipp_attribute_t* a = cupsFindDestDefault(c.Http, d, c.Info, "copies"))
      Caps.DefaultCopies = std::max(1, ippGetInteger(a, 0));
    ReadSettings(c, d, Caps);
    Caps.Collate = cupsCheckDestSupported(c.Http, d, c.Info, "multiple-document-handling",
                                          "separate-documents-uncollated-copies") &&
                   cupsCheckDestSupported(c.Http, d, c.Info, "multiple-document-handling",
                                          "separate-documents-collated-copies");
    if (ipp_attribute_t* a = cupsFindDestDefault(c.Http, d, c.Info, "printer-resolution")) {
      int y = 0;
      ipp_res_t units = IPP_RES_PER_INCH;
      int x = ippGetResolution(a, 0, &y, &units);
      if (units == IPP_RES_PER_CM) x = int(x * 2.54 + 0.5);
      if (x > 0) Caps.Dpi = x;
    }
    return true;
  }

  std::string ListFailure() const override { return FListFailure; }

  std::vector<TPrinterRecord> NetworkPrinters() override {
    if (!FFixed.empty()) return {};
    // The server's own queues are in the list already; what CUPS finds besides them (its
    // discovery of network printers) is offered.
    std::vector<std::string> queues;
    for (const TPrinterRecord& p : Printers()) queues.push_back(p.Name);
    struct TFound {
      std::vector<std::string>* Queues;
      std::vector<TPrinterRecord> Out;
    } found{&queues, {}};
    cupsEnumDests(
        CUPS_DEST_FLAGS_NONE, DiscoveryMs, nullptr, 0, 0,
        [](void* Data, unsigned Flags, cups_dest_t* Dest) -> int {
          auto* f = static_cast<TFound*>(Data);
          if ((Flags & CUPS_DEST_FLAGS_REMOVED) || Dest->instance) return 1;
          if (std::find(f->Queues->begin(), f->Queues->end(), Dest->name) != f->Queues->end())
            return 1;
          TPrinterRecord p;
          p.Name = Dest->name;
          p.Uri = Option(Dest, "printer-uri-supported");
          if (p.Uri.empty()) p.Uri = Option(Dest, "device-uri");
          p.MakeModel = Option(Dest, "printer-make-and-model");
          p.Location = Option(Dest, "printer-location");
          p.IsNetwork = true;
          if (!p.Uri.empty()) f->Out.push_back(std::move(p));
          return 1;
        },
        &found);
    return found.Out;
  }

  std::string AddPrinter(const std::string& Name, const std::string& Uri) override {
    if (!FFixed.empty()) return AddPrinterRefusal();
    // An IPP address must have a printer that answers behind it: a queue to nowhere would take
    // jobs and never print them. Every job is one PDF document: a printer that takes none
    // cannot print a report.
    std::vector<std::string> formats;
    const bool ipp = Uri.rfind("ipp://", 0) == 0 || Uri.rfind("ipps://", 0) == 0;
    if (ipp) {
      if (std::string why = PrinterAnswers(Uri, formats); !why.empty())
        return "No printer answers at " + HidePassword(Uri) + " (" + why + ").";
      if (!formats.empty() && !Has(formats, CUPS_FORMAT_PDF))
        return "The printer at " + HidePassword(Uri) + " does not take PDF documents (it takes " +
               JoinedList(formats) + "): reports cannot be printed on it.";
    }
    // A queue of the print server, accepting jobs at once; the server's policy decides who may
    // add it. A printer that takes PDF gets the documents as they are, with the job's options
    // as its IPP attributes: a driver read from the printer (IPP Everywhere) would need the
    // server's PDF filters, and a server without them refuses every PDF job on such a queue.
    // A printer that does not say what it takes gets that driver, as lpadmin would make it.
    return AddQueue(Name, Uri, ipp && Has(formats, CUPS_FORMAT_PDF) ? "raw" : "everywhere");
  }

  std::string AddPrinterRefusal() override {
    if (!FFixed.empty()) return "Printers cannot be added to a fixed list of printers.";
    // The server's default policy grants listing its devices and adding printers to the same
    // users (both are administration); the listing, held to no device scheme, changes nothing.
    TDeadline deadline{TClock::now() + ProbeDeadline};
    http_t* http = httpConnect2(cupsServer(), ippPort(), nullptr, AF_UNSPEC, cupsEncryption(), 1,
                                int(std::chrono::milliseconds(ProbeDeadline).count()), nullptr);
    if (!http) return ServerUnreachableText();
    TScopeExit closed([&] { httpClose(http); });
    httpSetTimeout(http, 0.25, &StillWithin, &deadline);
    TNoPasswordScope noPassword;
    ipp_t* request = ippNewRequest(IPP_OP_CUPS_GET_DEVICES);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr,
                 cupsUser());
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "include-schemes", nullptr, "x-none");
    ippAddInteger(request, IPP_TAG_OPERATION, IPP_TAG_INTEGER, "limit", 1);
    ippAddInteger(request, IPP_TAG_OPERATION, IPP_TAG_INTEGER, "timeout", 1);
    ipp_t* response = cupsDoRequest(http, request, "/");
    ippDelete(response);
    if (deadline.Passed) return ServerUnreachableText();
    return AddFailureText(cupsLastError());
  }
  int Submit(const TPrintJob& Job) override {
    const bool direct = !FFixed.empty();
    auto fail = [&] { throw EPrintError(ToAnsi(JobFailureText(Job.Printer, direct))); };
    TDestPtr dest = DestOf(Job.Printer);
    // The lookup answers "not found" for a server that is gone as well.
    if (!dest)
      throw EPrintError(ToAnsi(direct || ServerAnswers()
                                   ? JobFailureText(Job.Printer, direct, IPP_STATUS_ERROR_NOT_FOUND)
                                   : ServerUnreachableText()));
    TDestConnection c;
    if (!Connect(dest.get(), c)) fail();
    cups_dest_t* d = dest.get();
    int numOptions = 0;
    cups_option_t* options = nullptr;
    TScopeExit cleanup2([&] { cupsFreeOptions(numOptions, options); });
    for (const auto& o : Job.Options)
      numOptions = cupsAddOption(o.first.c_str(), o.second.c_str(), numOptions, &options);
    int jobId = 0;
    // A printer reached directly takes one job at a time and answers "busy" meanwhile: the job
    // is offered again until BusyDeadline.
    const auto busyUntil = std::chrono::steady_clock::now() + BusyDeadline;
    ipp_status_t created;
    while ((created = cupsCreateDestJob(c.Http, d, c.Info, &jobId, Job.Title.c_str(), numOptions,
                                        options)) == IPP_STATUS_ERROR_BUSY &&
           std::chrono::steady_clock::now() < busyUntil)
      poll(nullptr, 0, 200);
    if (created != IPP_STATUS_OK) fail();
    std::string failure;
    if (cupsStartDestDocument(c.Http, d, c.Info, jobId, Job.Title.c_str(), CUPS_FORMAT_PDF, 0,
                              nullptr, 1) != HTTP_STATUS_CONTINUE) {
      failure = JobFailureText(Job.Printer, direct);
    } else {
      FILE* f = std::fopen(Job.PdfPath.c_str(), "rb");
      if (!f) failure = "The print job cannot be read back from its spool file.";
      char buf[65536];
      size_t got;
      while (f && failure.empty() && (got = std::fread(buf, 1, sizeof buf, f)) > 0)
        if (cupsWriteRequestData(c.Http, buf, got) != HTTP_STATUS_CONTINUE)
          failure = JobFailureText(Job.Printer, direct);
      if (f) std::fclose(f);
      // The document is finished even after a failed write, so the connection is left clean.
      ipp_status_t finished = cupsFinishDestDocument(c.Http, d, c.Info);
      if (failure.empty() && finished > IPP_STATUS_OK_EVENTS_COMPLETE)
        failure = JobFailureText(Job.Printer, direct);
    }
    if (!failure.empty()) {
      cupsCancelDestJob(c.Http, d, jobId);
      throw EPrintError(ToAnsi(failure));
    }
    return jobId;
  }

private:
  // Makes or changes the server's queue Name for the device at Uri with the driver Ppd ("raw"
  // for none): empty when done, else why not.
  std::string AddQueue(const std::string& Name, const std::string& Uri, const char* Ppd) {
    char queue[1024];
    httpAssembleURIf(HTTP_URI_CODING_ALL, queue, sizeof queue, "ipp", nullptr, "localhost", 0,
                     "/printers/%s", Name.c_str());
    TNoPasswordScope noPassword;
    ipp_t* request = ippNewRequest(IPP_OP_CUPS_ADD_MODIFY_PRINTER);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, queue);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr,
                 cupsUser());
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "ppd-name", nullptr, Ppd);
    ippAddString(request, IPP_TAG_PRINTER, IPP_TAG_URI, "device-uri", nullptr, Uri.c_str());
    ippAddInteger(request, IPP_TAG_PRINTER, IPP_TAG_ENUM, "printer-state", IPP_PSTATE_IDLE);
    ippAddBoolean(request, IPP_TAG_PRINTER, "printer-is-accepting-jobs", 1);
    ippDelete(cupsDoRequest(CUPS_HTTP_DEFAULT, request, "/admin/"));
    const ipp_status_t status = cupsLastError();
    if (status <= IPP_STATUS_OK_EVENTS_COMPLETE) return std::string();
    if (std::string why = AddFailureText(status); !why.empty()) return why;
    return "The printer \"" + Name + "\" at " + HidePassword(Uri) + " could not be added (" +
           LastCupsMessage() + ").";
  }

  // Why the server refused an administration request (Status: its answer): it cannot be
  // reached, or does not let this user; empty for success and for other answers.
  static std::string AddFailureText(ipp_status_t Status) {
    switch (Status) {
    case IPP_STATUS_ERROR_SERVICE_UNAVAILABLE: return ServerUnreachableText();
    case IPP_STATUS_ERROR_FORBIDDEN:
    case IPP_STATUS_ERROR_NOT_AUTHORIZED:
    case IPP_STATUS_ERROR_NOT_AUTHENTICATED:
    case IPP_STATUS_ERROR_CUPS_AUTHENTICATION_CANCELED: // it wants a password, none is asked for
      return "The print server " + ServerName() + " does not let this user add printers (" +
             LastCupsMessage() + ").";
    default: return std::string();
    }
  }

  TDestPtr DestOf(const std::string& Printer) {
    for (const auto& f : FFixed)
      if (f.Name == Printer) return TDestPtr(cupsGetDestWithURI(f.Name.c_str(), f.Uri.c_str()));
    if (!FFixed.empty()) return nullptr;
    return TDestPtr(cupsGetNamedDest(CUPS_HTTP_DEFAULT, Printer.c_str(), nullptr));
  }

  // A printer of the fixed list, its state read from the printer itself.
  TPrinterRecord ReadFixed(const TPrinterRecord& F) {
    TPrinterRecord p = F;
    p.IsNetwork = IsNetworkUri(p.Uri);
    TDestPtr dest(cupsGetDestWithURI(F.Name.c_str(), F.Uri.c_str()));
    char resource[1024];
    http_t* http = dest ? cupsConnectDest(dest.get(), FlagsOf(dest.get()), ConnectTimeoutMs,
                                          nullptr, resource, sizeof resource, nullptr, nullptr)
                        : nullptr;
    if (!http) {
      p.State = 5;
      p.Reasons = {"offline-report"};
      return p;
    }
    TScopeExit cleanup3([&] { httpClose(http); });
    ipp_t* request = ippNewRequest(IPP_OP_GET_PRINTER_ATTRIBUTES);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, F.Uri.c_str());
    static const char* const wanted[] = {"printer-state",          "printer-state-reasons",
                                         "printer-make-and-model", "printer-info",
                                         "printer-location",       "queued-job-count"};
    ippAddStrings(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes",
                  int(std::size(wanted)), nullptr, wanted);
    ipp_t* response = cupsDoRequest(http, request, resource);
    TScopeExit cleanup4([&] { ippDelete(response); });
    if (!response || ippGetStatusCode(response) > IPP_STATUS_OK_EVENTS_COMPLETE) {
      p.State = 5;
      p.Reasons = {"offline-report"};
      return p;
    }
    if (ipp_attribute_t* a = ippFindAttribute(response, "printer-state", IPP_TAG_ENUM))
      p.State = ippGetInteger(a, 0);
    p.Reasons.clear();
    if (ipp_attribute_t* a = ippFindAttribute(response, "printer-state-reasons", IPP_TAG_KEYWORD))
      for (int i = 0; i < ippGetCount(a); ++i)
        if (const char* s = ippGetString(a, i, nullptr); s && std::strcmp(s, "none") != 0)
          p.Reasons.push_back(s);
    if (ipp_attribute_t* a = ippFindAttribute(response, "printer-make-and-model", IPP_TAG_TEXT))
      p.MakeModel = ippGetString(a, 0, nullptr);
    if (ipp_attribute_t* a = ippFindAttribute(response, "printer-info", IPP_TAG_TEXT))
      p.Info = ippGetString(a, 0, nullptr);
    if (ipp_attribute_t* a = ippFindAttribute(response, "printer-location", IPP_TAG_TEXT))
      p.Location = ippGetString(a, 0, nullptr);
    if (ipp_attribute_t* a = ippFindAttribute(response, "queued-job-count", IPP_TAG_INTEGER))
      p.Jobs = ippGetInteger(a, 0);
    return p;
  }

  std::vector<TPrinterRecord> FFixed;
  std::string FListFailure;
};

} // namespace

std::shared_ptr<TPrintBackend> CupsBackend(std::vector<TPrinterRecord> Fixed) {
  return std::make_shared<TCupsBackend>(std::move(Fixed));
}

void UseCupsServer(const std::string& Server) {
  // An empty name makes the client read the environment (CUPS_SERVER, else its default) anew.
  cupsSetServer(Server.empty() ? nullptr : Server.c_str());
  SetPrintBackend(nullptr);
}

} // namespace detail
