// Printer contexts and print jobs: a context draws through the graphics layer's printer DC; a
// document is one cairo PDF written to an unlinked spool file handed to the backend at EndDoc,
// or, for print to file, to an atomic file stream (a temporary beside the target renamed into
// place when the document is complete).
//
// Flow: CreateDC -> StartDoc (PDF surface, spool or file) -> StartPage (page geometry from the
// mode in force) -> drawing -> EndPage (page shown and written, abort procedure asked) -> ... ->
// EndDoc (finish, rename or submit) | AbortDoc (discard). A failure on the way discards the
// document and keeps its reason for PrintErrorText.

#include <cairo-pdf.h>
#include <cairo.h>
#include <cups/cups.h>
#include <cups/pwg.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>

#include "platform/print/PrintDC_internal.h"
#include "platform/print/Print_internal.h"
#include "platform/rtl/Streams.h"

namespace detail {
namespace {

struct TPrinterContext {
  HDC DC;
  bool InfoOnly = false;
  TPrinterRecord Printer;
  TPrinterCaps Caps;
  DEVMODE Mode{}; // settings of the pages to come
  ABORTPROC Abort = nullptr;
  // The document in progress.
  bool InDoc = false, InPage = false;
  cairo_surface_t* Pdf = nullptr;
  int Fd = -1;                             // the spool file of a job for the printer
  std::unique_ptr<TAtomicFileStream> File; // the file of a job printed to a file
  bool WriteFailed = false, Discard = false;
  std::string WriteError; // why the document could not be written (UTF-8)
  // The document's bytes not yet written: cairo hands them over in pieces of a few bytes, which
  // written one by one would make a system call of each.
  std::string Pending;
  std::string Title;
  std::vector<TPageRecord> Pages;
};

std::map<uint32_t, std::unique_ptr<TPrinterContext>>& Contexts() {
  static std::map<uint32_t, std::unique_ptr<TPrinterContext>> contexts;
  return contexts;
}

TPrinterContext* ContextOf(HDC DC) {
  auto it = Contexts().find(DC.Id);
  return it == Contexts().end() ? nullptr : it->second.get();
}

cairo_surface_t* IdleSurface() {
  // Drawing outside a document lands on one pixel that nobody reads.
  static cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 1, 1);
  return s;
}

constexpr size_t WriteChunk = 64 * 1024;

// Writes what is pending; false (WriteFailed, WriteError) when the file takes no more.
bool FlushPending(TPrinterContext& C) {
  if (C.File && !C.WriteFailed && !C.Pending.empty()) {
    try {
      C.File->WriteBuffer(C.Pending.data(), Integer(C.Pending.size()));
    } catch (const EStreamError& E) {
      C.WriteFailed = true;
      C.WriteError = Cp1254ToUtf8(E.Message());
    }
  }
  const char* data = C.Pending.data();
  size_t length = C.File ? 0 : C.Pending.size();
  while (length > 0 && !C.WriteFailed) {
    ssize_t n = ::write(C.Fd, data, length);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      C.WriteFailed = true;
      C.WriteError =
          std::string("The print job cannot be spooled. ") + std::strerror(n < 0 ? errno : ENOSPC);
    } else {
      data += n;
      length -= size_t(n);
    }
  }
  C.Pending.clear();
  return !C.WriteFailed;
}

cairo_status_t WriteToFd(void* Closure, const unsigned char* Data, unsigned int Length) {
  auto* c = static_cast<TPrinterContext*>(Closure);
  if (c->Discard) return CAIRO_STATUS_SUCCESS;
  if (c->WriteFailed) return CAIRO_STATUS_WRITE_ERROR;
  c->Pending.append(reinterpret_cast<const char*>(Data), Length);
  if (c->Pending.size() >= WriteChunk && !FlushPending(*c)) return CAIRO_STATUS_WRITE_ERROR;
  return CAIRO_STATUS_SUCCESS;
}

void Fail(DWORD Code, const std::string& Text) { SetPrintError(Code, Text); }

// Ends the document's files: the PDF surface, the spool descriptor, the file's temporary (gone
// with its stream unless committed).
void CloseDocument(TPrinterContext& C, bool Discard) {
  C.Discard = Discard;
  if (C.Pdf) {
    cairo_surface_finish(C.Pdf);
    cairo_surface_destroy(C.Pdf);
    C.Pdf = nullptr;
  }
  SetPrinterDCSurface(C.DC, IdleSurface());
  C.Pending.clear();
  if (C.Fd >= 0) ::close(C.Fd);
  C.Fd = -1;
  C.File.reset();
  C.InDoc = C.InPage = false;
  C.Discard = false;
}

// The medium by the name CUPS knows it by, to be added to the job's options: the printer's own
// medium of the sheet, else the standard (PWG) name of a standard paper size, which every
// printer knows by that name. A size of its own gets none: a queue passes the name on as it
// stands, and a printer refuses a name it does not list (the media-col option carries the size).
bool MediaOption(const TSheet& Sheet, std::pair<std::string, std::string>& Option) {
  if (Sheet.Medium && !Sheet.Medium->Key.empty()) {
    Option = {"media", Sheet.Medium->Key};
    return true;
  }
  if (!StandardPaperId((Sheet.Width + 5) / 10, (Sheet.Length + 5) / 10)) return false;
  pwg_media_t* m = pwgMediaForSize(Sheet.Width, Sheet.Length);
  if (!m || !m->pwg) return false;
  Option = {"media", m->pwg};
  return true;
}

std::vector<std::pair<std::string, std::string>> JobOptions(const TPrinterContext& C,
                                                            const DEVMODE& M) {
  std::vector<std::pair<std::string, std::string>> o;
  o.emplace_back("copies", std::to_string(std::max<int>(1, M.dmCopies)));
  if (C.Caps.Collate)
    o.emplace_back("multiple-document-handling", M.dmCollate == DMCOLLATE_TRUE
                                                     ? "separate-documents-collated-copies"
                                                     : "separate-documents-uncollated-copies");
  for (auto& setting : SettingJobOptions(C.Caps, M)) o.push_back(std::move(setting));
  TSheet sheet = SheetOf(C.Caps, M);
  std::string col = "{";
  if (sheet.Medium) col += "media-size-name=" + sheet.Medium->Key + " ";
  col += "media-size={x-dimension=" + std::to_string(sheet.Width) +
         " y-dimension=" + std::to_string(sheet.Length) + "}";
  for (const auto& s : C.Caps.Sources)
    if (BinIdOf(s) == M.dmDefaultSource) col += " media-source=" + s;
  col += "}";
  o.emplace_back("media-col", col);
  if (std::pair<std::string, std::string> media; MediaOption(sheet, media)) o.push_back(media);
  return o;
}

HDC MakeContext(const char* Device, const DEVMODE* InitData, bool InfoOnly) {
  TPrinterRecord p;
  if (!FindPrinter(Device, p)) {
    Fail(ERROR_INVALID_PRINTER_NAME, NoSuchPrinterText(Device ? Cp1254ToUtf8(Device) : ""));
    return HDC();
  }
  const TPrinterCaps* caps = CapsOf(p);
  if (!caps) {
    Fail(ERROR_INVALID_PRINTER_NAME, "The printer \"" + p.Name + "\" cannot be reached.");
    return HDC();
  }
  auto c = std::make_unique<TPrinterContext>();
  c->InfoOnly = InfoOnly;
  c->Printer = p;
  c->Caps = *caps;
  DefaultMode(p, c->Caps, c->Mode);
  if (InitData) MergeMode(c->Caps, *InitData, c->Mode);
  c->DC = CreatePrinterDC(IdleSurface(), PageOf(c->Caps, c->Mode));
  HDC dc = c->DC;
  SetDCDeleteHook(dc, [dc] {
    TPrinterContext* ctx = ContextOf(dc);
    if (!ctx) return;
    if (ctx->InDoc) CloseDocument(*ctx, true);
    Contexts().erase(dc.Id);
  });
  Contexts().emplace(dc.Id, std::move(c));
  return dc;
}

} // namespace

bool PrinterContextMode(HDC DC, DEVMODE& Mode) {
  TPrinterContext* c = ContextOf(DC);
  if (!c) return false;
  Mode = c->Mode;
  return true;
}

} // namespace detail

using namespace detail;

namespace {
std::function<bool(const AnsiString&, AnsiString&)>& FilePrompt() {
  static std::function<bool(const AnsiString&, AnsiString&)> prompt;
  return prompt;
}
} // namespace

void SetPrintFilePrompt(std::function<bool(const AnsiString&, AnsiString&)> Prompt) {
  FilePrompt() = std::move(Prompt);
}

bool PrintFilePromptInstalled() { return bool(FilePrompt()); }

HDC CreateDC(const char*, const char* Device, const char*, const DEVMODE* InitData) {
  return MakeContext(Device, InitData, false);
}

HDC CreateIC(const char*, const char* Device, const char*, const DEVMODE* InitData) {
  return MakeContext(Device, InitData, true);
}

HDC ResetDC(HDC DC, const DEVMODE* InitData) {
  TPrinterContext* c = ContextOf(DC);
  if (!c) {
    SetLastError(ERROR_INVALID_HANDLE);
    return HDC();
  }
  if (InitData) MergeMode(c->Caps, *InitData, c->Mode);
  // Inside a page the new settings wait for the next StartPage.
  if (!c->InPage) SetPrinterDCPage(DC, PageOf(c->Caps, c->Mode));
  return DC;
}

int SetAbortProc(HDC DC, ABORTPROC Proc) {
  TPrinterContext* c = ContextOf(DC);
  if (!c) return SP_ERROR;
  c->Abort = Proc;
  return 1;
}

int StartDoc(HDC DC, const DOCINFO* DocInfo) {
  TPrinterContext* c = ContextOf(DC);
  if (!c || c->InfoOnly || c->InDoc || !DocInfo) {
    Fail(ERROR_INVALID_HANDLE, "not a printer context ready for a document");
    return SP_ERROR;
  }
  c->Title = DocInfo->lpszDocName ? Cp1254ToUtf8(DocInfo->lpszDocName) : std::string();
  AnsiString output = DocInfo->lpszOutput ? DocInfo->lpszOutput : "";
  if (output.empty() && IsFilePrinter(c->Printer)) {
    auto& prompt = FilePrompt();
    if (!prompt) {
      Fail(ERROR_NOT_FOUND, NoPrinterText());
      return SP_ERROR;
    }
    if (!prompt(DocInfo->lpszDocName ? DocInfo->lpszDocName : "", output) || output.empty()) {
      Fail(ERROR_CANCELLED, "");
      return SP_ERROR;
    }
  }
  if (!output.empty()) {
    // Refused at once when the name holds what may not be replaced; the old file stays as it is
    // until the document is complete.
    try {
      c->File = std::make_unique<TAtomicFileStream>(output);
    } catch (const EStreamError& E) {
      Fail(ERROR_ACCESS_DENIED, Cp1254ToUtf8(E.Message()));
      return SP_ERROR;
    }
  } else {
    const char* dir = std::getenv("TMPDIR");
    std::string tmpl = std::string(dir && *dir ? dir : "/tmp") + "/printjob-XXXXXX";
    c->Fd = ::mkostemp(tmpl.data(), O_CLOEXEC);
    if (c->Fd < 0) {
      int e = errno;
      Fail(ErrnoToWinError(e), std::string("The print job cannot be spooled. ") + std::strerror(e));
      return SP_ERROR;
    }
    // Unlinked at once: the spool file never outlives the process.
    ::unlink(tmpl.c_str());
  }
  TPrinterPage page = PageOf(c->Caps, c->Mode);
  c->WriteFailed = false;
  c->WriteError.clear();
  c->Pending.clear();
  c->Pdf = cairo_pdf_surface_create_for_stream(WriteToFd, c,
                                               page.Physical.cx * 72.0 / page.PixelsPerInch,
                                               page.Physical.cy * 72.0 / page.PixelsPerInch);
  if (cairo_surface_status(c->Pdf) != CAIRO_STATUS_SUCCESS) {
    CloseDocument(*c, true);
    Fail(ERROR_NOT_ENOUGH_MEMORY, "cannot make the PDF document");
    return SP_ERROR;
  }
  cairo_pdf_surface_set_metadata(c->Pdf, CAIRO_PDF_METADATA_TITLE, c->Title.c_str());
  SetPrinterDCSurface(DC, c->Pdf);
  c->InDoc = true;
  c->Pages.clear();
  static int jobs = 0;
  return ++jobs;
}

int StartPage(HDC DC) {
  TPrinterContext* c = ContextOf(DC);
  if (!c || !c->InDoc || c->InPage) return SP_ERROR;
  TPrinterPage page = PageOf(c->Caps, c->Mode);
  cairo_pdf_surface_set_size(c->Pdf, page.Physical.cx * 72.0 / page.PixelsPerInch,
                             page.Physical.cy * 72.0 / page.PixelsPerInch);
  SetPrinterDCPage(DC, page);
  TPageRecord r;
  r.Width = page.Physical.cx;
  r.Height = page.Physical.cy;
  r.Dpi = page.PixelsPerInch;
  r.Mode = c->Mode;
  c->Pages.push_back(r);
  c->InPage = true;
  return 1;
}

int EndPage(HDC DC) {
  TPrinterContext* c = ContextOf(DC);
  if (!c || !c->InDoc || !c->InPage) return SP_ERROR;
  FlushPrinterDC(DC);
  cairo_surface_show_page(c->Pdf);
  c->InPage = false;
  FlushPending(*c); // a full disk shows at the page that did not fit
  if (c->WriteFailed) {
    std::string why = c->WriteError;
    CloseDocument(*c, true);
    Fail(ERROR_DISK_FULL, why);
    return SP_OUTOFDISK;
  }
  if (c->Abort && !c->Abort(DC, 0)) {
    CloseDocument(*c, true);
    Fail(ERROR_PRINT_CANCELLED, "aborted");
    return SP_APPABORT;
  }
  return 1;
}

int AbortDoc(HDC DC) {
  TPrinterContext* c = ContextOf(DC);
  if (!c || !c->InDoc) return SP_ERROR;
  CloseDocument(*c, true);
  return 1;
}

int EndDoc(HDC DC) {
  TPrinterContext* c = ContextOf(DC);
  if (!c || !c->InDoc) return SP_ERROR;
  if (c->InPage && EndPage(DC) <= 0) return SP_ERROR;
  cairo_surface_finish(c->Pdf);
  bool ok = cairo_surface_status(c->Pdf) == CAIRO_STATUS_SUCCESS && FlushPending(*c) &&
            (c->File || ::fsync(c->Fd) == 0);
  if (!ok) {
    std::string why = !c->WriteError.empty() ? c->WriteError
                      : c->File ? "Cannot write file \"" + Cp1254ToUtf8(c->File->FileName()) + "\"."
                                : "The print job cannot be spooled.";
    CloseDocument(*c, true);
    Fail(ERROR_DISK_FULL, why);
    return SP_ERROR;
  }
  if (c->File) {
    // Replaced whole, as the exported documents are: the name keeps its old file until the new
    // one is complete, without waiting for the disk.
    try {
      c->File->Commit(false);
    } catch (const EStreamError& E) {
      CloseDocument(*c, true);
      Fail(ERROR_ACCESS_DENIED, Cp1254ToUtf8(E.Message()));
      return SP_ERROR;
    }
    CloseDocument(*c, false);
    return 1;
  }
  TPrintJob job;
  job.Printer = c->Printer.Name;
  job.Title = c->Title;
  job.PdfPath = "/proc/self/fd/" + std::to_string(c->Fd);
  job.Options = JobOptions(*c, c->Pages.empty() ? c->Mode : c->Pages.front().Mode);
  job.Pages = c->Pages;
  try {
    PrintBackend().Submit(job);
  } catch (const EPrintError& e) {
    CloseDocument(*c, true);
    Fail(ERROR_GEN_FAILURE, Cp1254ToUtf8(e.Message()));
    return SP_ERROR;
  }
  CloseDocument(*c, true);
  return 1;
}
