// Spooler functions, device modes and device capabilities over the printer model of
// Print_internal.h. Sections: model helpers (status bits, ids, names), the backend and the
// readings it caches, the PDF-file printer, device modes, EnumPrinters/GetPrinter packing,
// DocumentProperties, DeviceCapabilities.

#include <algorithm>
#include <cstring>
#include <map>

#include "platform/print/PrintDC_internal.h"
#include "platform/print/Print_internal.h"
#include "platform/rtl/CodePages.h"
#include "platform/rtl/SysUtils.h"

// Answers the classic Windows spooler calls from a replaceable print backend. A call that names a
// printer goes through FindPrinter, which reads the backend's list afresh, then mostly through
// CapsOf, which caches capabilities by printer name. Default device modes are built from those
// capabilities, and a caller's mode is merged over them field by field, so a value the printer
// does not offer is mostly dropped. ReadPrinters compares each list with the previous one; on a
// change it empties the cache and calls the handler. Pointers from CapsOf therefore last only
// until the cache is next cleared.
IMPLEMENT_CLASS(EPrintError, Exception)

namespace detail {

// The base answer is the refusal text. AddNetworkPrinter reads an empty string as success and
// anything else as the reason of the failure.
std::string TPrintBackend::AddPrinter(const std::string&, const std::string&) {
  return AddPrinterRefusal();
}

// CanAddNetworkPrinters reads an empty string here as permission, so a backend that can add
// printers has to answer with one.
std::string TPrintBackend::AddPrinterRefusal() {
  return "Printers cannot be added to this list of printers.";
}

// ---------------------------------------------------------------------------------------------
// Model helpers

DWORD StatusBits(int State, const std::vector<std::string>& Reasons) {
  // A reason keyword may carry a severity suffix ("-error", "-warning", "-report").
  static const struct {
    const char* Reason;
    DWORD Bit;
  } Table[] = {
      {"paused", PRINTER_STATUS_PAUSED},
      {"media-jam", PRINTER_STATUS_PAPER_JAM},
      {"media-empty", PRINTER_STATUS_PAPER_OUT},
      {"media-needed", PRINTER_STATUS_PAPER_OUT},
      {"manual-feed", PRINTER_STATUS_MANUAL_FEED},
      {"media-low", PRINTER_STATUS_PAPER_PROBLEM},
      {"input-tray-missing", PRINTER_STATUS_PAPER_PROBLEM},
      {"offline", PRINTER_STATUS_OFFLINE},
      {"shutdown", PRINTER_STATUS_OFFLINE},
      {"connecting-to-device", PRINTER_STATUS_WAITING},
      {"output-area-full", PRINTER_STATUS_OUTPUT_BIN_FULL},
      {"timed-out", PRINTER_STATUS_NOT_AVAILABLE},
      {"printer-unavailable", PRINTER_STATUS_NOT_AVAILABLE},
      {"deleting", PRINTER_STATUS_PENDING_DELETION},
      {"warming-up", PRINTER_STATUS_WARMING_UP},
      {"toner-low", PRINTER_STATUS_TONER_LOW},
      {"marker-supply-low", PRINTER_STATUS_TONER_LOW},
      {"toner-empty", PRINTER_STATUS_NO_TONER},
      {"marker-supply-empty", PRINTER_STATUS_NO_TONER},
      {"cover-open", PRINTER_STATUS_DOOR_OPEN},
      {"door-open", PRINTER_STATUS_DOOR_OPEN},
      {"interlock-open", PRINTER_STATUS_DOOR_OPEN},
      {"moving-to-paused", PRINTER_STATUS_PAUSED},
      {"spool-area-full", PRINTER_STATUS_OUT_OF_MEMORY},
      {"other", PRINTER_STATUS_ERROR},
  };
  // The result combines three sources: the state, the reason keywords and the severity suffixes.
  // For example, state 4 with "media-empty-error" gives PRINTING, PAPER_OUT and ERROR together.
  DWORD bits = 0;
  if (State == 4) bits |= PRINTER_STATUS_PRINTING;
  bool error = false;
  // The loop takes each reason by value because the suffix is cut off the copy before the table
  // lookup.
  for (std::string r : Reasons) {
    for (const char* suffix : {"-error", "-warning", "-report"}) {
      size_t n = std::strlen(suffix);
      if (r.size() > n && r.compare(r.size() - n, n, suffix) == 0) {
        if (std::strcmp(suffix, "-error") == 0) error = true;
        r.resize(r.size() - n);
        // At most one suffix is removed, so the rest of the keyword is compared as it stands.
        break;
      }
    }
    // A keyword missing from the table adds no bit of its own, but its "-error" suffix still
    // counts.
    for (const auto& e : Table)
      if (r == e.Reason) bits |= e.Bit;
  }
  // A stopped printer that is not paused by a user has stopped on a fault.
  if (State == 5 && !(bits & PRINTER_STATUS_PAUSED)) error = true;
  if (error) bits |= PRINTER_STATUS_ERROR;
  return bits;
}

// Cuts the password out of an address for display: user:word@host becomes user@host, with the
// scheme and path kept. Text without "://", without a user part or without a password comes back
// unchanged.
std::string HidePassword(const std::string& Uri) {
  size_t scheme = Uri.find("://");
  if (scheme == std::string::npos) return Uri;
  size_t start = scheme + 3;
  size_t end = Uri.find_first_of("/?#", start);
  if (end == std::string::npos) end = Uri.size();
  // The last '@' before the path ends the user part, so an '@' inside the password is cut away
  // with it. Searching back from the end of the host part keeps an '@' in the path or query from
  // being taken for it.
  size_t at = Uri.rfind('@', end);
  if (at == std::string::npos || at < start) return Uri;
  size_t colon = Uri.find(':', start);
  // A colon after the '@' belongs to the port, not to a password.
  if (colon == std::string::npos || colon > at) return Uri;
  return Uri.substr(0, colon) + Uri.substr(at);
}

namespace {
// Sizes here are in tenths of a millimetre, while TPrinterMedium counts hundredths, so comparisons
// between the two first round with (x + 5) / 10.
struct TStandardPaper {
  short Id;
  int Width, Length; // tenths of a millimetre
  const char* Name;
};
// The standard sizes a printer's media are matched against; the first match wins.
const TStandardPaper StandardPapers[] = {
    {1, 2159, 2794, "Letter"},
    {3, 2794, 4318, "Tabloid"},
    {4, 4318, 2794, "Ledger"},
    {5, 2159, 3556, "Legal"},
    {6, 1397, 2159, "Statement"},
    {7, 1842, 2667, "Executive"},
    {8, 2970, 4200, "A3"},
    {9, 2100, 2970, "A4"},
    {11, 1480, 2100, "A5"},
    {12, 2570, 3640, "B4 (JIS)"},
    {13, 1820, 2570, "B5 (JIS)"},
    {14, 2159, 3302, "Folio"},
    {15, 2150, 2750, "Quarto"},
    {16, 2540, 3556, "10x14"},
    {19, 984, 2254, "Envelope #9"},
    {20, 1048, 2413, "Envelope #10"},
    {21, 1143, 2635, "Envelope #11"},
    {22, 1207, 2794, "Envelope #12"},
    {23, 1270, 2921, "Envelope #14"},
    {24, 4318, 5588, "C size sheet"},
    {25, 5588, 8636, "D size sheet"},
    {26, 8636, 11176, "E size sheet"},
    {27, 1100, 2200, "Envelope DL"},
    {28, 1620, 2290, "Envelope C5"},
    {29, 3240, 4580, "Envelope C3"},
    {30, 2290, 3240, "Envelope C4"},
    {31, 1140, 1620, "Envelope C6"},
    {32, 1140, 2290, "Envelope C65"},
    {33, 2500, 3530, "Envelope B4"},
    {34, 1760, 2500, "Envelope B5"},
    {35, 1250, 1760, "Envelope B6"},
    {36, 1100, 2300, "Envelope Italy"},
    {37, 984, 1905, "Envelope Monarch"},
    {38, 921, 1651, "6 3/4 Envelope"},
    {43, 1000, 1480, "Japanese Postcard"},
    {66, 4200, 5940, "A2"},
    {70, 1050, 1480, "A6"},
};

// Holds the ids handed out to papers and bins that have no standard one, in two separate maps. The
// next id is computed from the map's size, so entries must not be erased, or an id could be given
// out twice.
std::map<std::string, short>& UserIds(bool Bins) {
  static std::map<std::string, short> papers, bins;
  return Bins ? bins : papers;
}
} // namespace

// Allows a difference of 0.1 mm in each dimension to absorb rounding between inches and
// millimetres. Orientation matters: 2794 x 4318 is Tabloid and 4318 x 2794 is Ledger. 0 means no
// standard size, and callers test it as false.
short StandardPaperId(int Width, int Length) {
  for (const auto& p : StandardPapers)
    if (std::abs(p.Width - Width) <= 1 && std::abs(p.Length - Length) <= 1) return p.Id;
  return 0;
}

// 0 stands for a source without a standard id; BinIdOf then assigns one and BinName builds a name
// from the keyword.
short StandardBinId(const std::string& Source) {
  if (Source == "auto") return DMBIN_AUTO;
  if (Source == "manual") return DMBIN_MANUAL;
  if (Source == "tray-1" || Source == "top") return DMBIN_UPPER;
  if (Source == "tray-2" || Source == "bottom") return DMBIN_LOWER;
  if (Source == "envelope") return DMBIN_ENVELOPE;
  return 0;
}

// Code page 1254 uses one byte per character, so cutting at MaxChars cannot split a character.
AnsiString ToAnsi(const std::string& Utf8, size_t MaxChars) {
  AnsiString s = Utf8ToCp1254(Utf8);
  if (s.size() > MaxChars) s.resize(MaxChars);
  return s;
}

// Fills a fixed-size character field, cutting the text to Size - 1 bytes so that a terminating
// zero always remains. Size must be at least 1, since Size - 1 is unsigned.
void PutField(char* Field, size_t Size, const std::string& Utf8) {
  std::memset(Field, 0, Size);
  AnsiString text = ToAnsi(Utf8, Size - 1);
  std::memcpy(Field, text.data(), text.size());
}

// A medium of a standard size gets the standard id, whatever its key. Other media are numbered
// from 257 in the order their keys are first seen, which leaves 256, DMPAPER_USER, free for a size
// that is no medium of the printer. The numbers hold for the running process only, and the same
// key has the same id on different printers.
short PaperIdOf(const TPrinterMedium& M) {
  if (short id = StandardPaperId((M.Width + 5) / 10, (M.Length + 5) / 10)) return id;
  auto& ids = UserIds(false);
  auto it = ids.find(M.Key);
  if (it != ids.end()) return it->second;
  short id = short(257 + ids.size());
  ids.emplace(M.Key, id);
  return id;
}

// Works like PaperIdOf, but the first source without a standard id gets DMBIN_USER itself. The
// keyword is the key, so printers with a like-named source share the id.
short BinIdOf(const std::string& Source) {
  if (short id = StandardBinId(Source)) return id;
  auto& ids = UserIds(true);
  auto it = ids.find(Source);
  if (it != ids.end()) return it->second;
  short id = short(DMBIN_USER + ids.size());
  ids.emplace(Source, id);
  return id;
}

std::string PaperName(const TPrinterMedium& M) {
  short id = StandardPaperId((M.Width + 5) / 10, (M.Length + 5) / 10);
  // An id of 0 matches no row of the table, so a medium of another size goes on to its own name
  // and then to its key.
  for (const auto& p : StandardPapers)
    if (p.Id == id) return p.Name;
  if (!M.Name.empty()) return M.Name;
  // "custom_card_100x150mm" -> "Card 100 x 150 mm"
  std::string name;
  std::vector<std::string> parts;
  size_t pos = 0;
  // The condition lets pos equal the length once, so an empty key or a trailing '_' still yields a
  // final empty part before the loop ends.
  while (pos <= M.Key.size()) {
    size_t next = M.Key.find('_', pos);
    if (next == std::string::npos) next = M.Key.size();
    parts.push_back(M.Key.substr(pos, next - pos));
    pos = next + 1;
  }
  // A key of three or more parts is read as class, name and size. In the example, "100x150mm"
  // first becomes "100 x 150mm" and the unit loop then sets "mm" apart. Shorter keys are shown
  // unchanged.
  if (parts.size() >= 3) {
    name = parts[1];
    if (!name.empty()) name[0] = char(std::toupper(Byte(name[0])));
    std::string size = parts[2];
    size_t x = size.find('x');
    if (x != std::string::npos) size = size.substr(0, x) + " x " + size.substr(x + 1);
    for (const char* unit : {"mm", "in"}) {
      if (size.size() > 2 && size.compare(size.size() - 2, 2, unit) == 0)
        size = size.substr(0, size.size() - 2) + " " + unit;
    }
    name += " " + size;
  } else {
    name = M.Key;
  }
  return name;
}

// Sources with a standard id get a fixed label. Others are made from the keyword, so
// "large-capacity" becomes "Large capacity".
std::string BinName(const std::string& Source) {
  switch (StandardBinId(Source)) {
  case DMBIN_AUTO: return "Automatically Select";
  case DMBIN_MANUAL: return "Manual Feed";
  case DMBIN_UPPER: return "Tray 1";
  case DMBIN_LOWER: return "Tray 2";
  case DMBIN_ENVELOPE: return "Envelope Feed";
  }
  std::string name = Source;
  std::replace(name.begin(), name.end(), '-', ' ');
  if (!name.empty()) name[0] = char(std::toupper(Byte(name[0])));
  return name;
}

// ---------------------------------------------------------------------------------------------
// The backend and its readings

namespace {
// A function-local static is created on first use, so code that runs during start-up can set or
// read the backend without depending on the order of initialisation between source files.
std::shared_ptr<TPrintBackend>& BackendSlot() {
  static std::shared_ptr<TPrintBackend> backend;
  return backend;
}
// Keyed by the backend's printer name. A std::map keeps its elements in place when others are
// added, which lets CapsOf hand out pointers into it.
std::map<std::string, TPrinterCaps>& CapsCache() {
  static std::map<std::string, TPrinterCaps> cache;
  return cache;
}
// What the last reading of the list showed, kept for comparison with the next. Read is false until
// a first reading exists, so that reading is not reported as a change.
struct TChangeState {
  bool Read = false;
  std::vector<std::string> Names;
  std::string Default;
  std::function<void()> Handler;
} GChange;
} // namespace

// Cached capabilities belong to the old backend and are dropped with it. Clearing Read makes the
// new backend's first list a fresh starting point rather than a change. A null pointer brings back
// the CUPS backend at the next use.
void SetPrintBackend(std::shared_ptr<TPrintBackend> Backend) {
  BackendSlot() = std::move(Backend);
  CapsCache().clear();
  GChange.Read = false;
}

TPrintBackend& PrintBackend() {
  auto& b = BackendSlot();
  if (!b) b = CupsBackend();
  return *b;
}

const char* const FilePrinterName = "PDF";
const char* const FilePrinterPort = "FILE:";

// Reads the list from the backend at every call and settles the default printer. It is also the
// place where changes are noticed, so any caller may trigger the change handler and lose the
// CapsOf pointers it holds.
std::vector<TPrinterRecord> ReadPrinters() {
  std::vector<TPrinterRecord> list = PrintBackend().Printers();
  // The PDF printer appears only while the backend lists nothing and allows it, so it goes away as
  // soon as a real printer is listed.
  if (list.empty() && PrintBackend().FilePrinterWhenEmpty()) {
    TPrinterRecord file;
    file.Name = FilePrinterName;
    file.Uri = FilePrinterPort;
    file.MakeModel = "PDF file";
    file.Info = "Writes the document to a PDF file";
    list.push_back(file);
  }
  // With no default named by the server, the first printer serves as the default.
  if (!list.empty() &&
      std::none_of(list.begin(), list.end(), [](const TPrinterRecord& p) { return p.IsDefault; }))
    list.front().IsDefault = true;
  // The change handler hears of a changed list or default.
  std::vector<std::string> names;
  std::string def;
  for (const auto& p : list) {
    names.push_back(p.Name);
    if (p.IsDefault) def = p.Name;
  }
  // The names are compared in order, so a reordered list counts as a change too.
  bool changed = GChange.Read && (names != GChange.Names || def != GChange.Default);
  // The new state is stored before the handler runs. A handler that reads the printers itself then
  // finds no difference and does not call itself again.
  GChange.Read = true;
  GChange.Names = std::move(names);
  GChange.Default = std::move(def);
  if (changed) {
    // Emptied before the handler is called, so that capabilities asked for inside it are read
    // afresh.
    CapsCache().clear();
    if (GChange.Handler) GChange.Handler();
  }
  return list;
}

bool IsFilePrinter(const TPrinterRecord& P) { return P.Uri == FilePrinterPort; }

// Name is in code page 1254 and the listed names are UTF-8, so each listed name is converted
// before the comparison. Out receives the record with the name as the backend spells it, and is
// left untouched when nothing matches or Name is null.
bool FindPrinter(const char* Name, TPrinterRecord& Out) {
  if (!Name) return false;
  AnsiString want = Name;
  for (auto& p : ReadPrinters()) {
    // The spooler folds case without the Turkish dotted and dotless i.
    if (CompareText(ToAnsi(p.Name), want) == 0) {
      Out = std::move(p);
      return true;
    }
  }
  return false;
}

// Returns the cached capabilities, or reads and stores them. The pointer stays valid until the
// cache is cleared, so call this after FindPrinter or ReadPrinters, not before.
const TPrinterCaps* CapsOf(const TPrinterRecord& P) {
  auto& cache = CapsCache();
  auto it = cache.find(P.Name);
  if (it != cache.end()) return &it->second;
  TPrinterCaps caps;
  if (IsFilePrinter(P)) {
    // The list order matters: A4 comes first and so becomes the default medium below. The factor
    // of 10 turns the table's tenths into hundredths, 2100 into 21000.
    for (short id : {DMPAPER_A4, DMPAPER_LETTER, DMPAPER_LEGAL, DMPAPER_A3, DMPAPER_A5}) {
      for (const auto& s : StandardPapers) {
        if (s.Id != id) continue;
        TPrinterMedium m;
        m.Width = s.Width * 10;
        m.Length = s.Length * 10;
        m.Key = "paper_" + std::to_string(id);
        m.Name = s.Name;
        caps.Media.push_back(m);
      }
    }
    caps.DefaultMedium = caps.Media.front().Key;
    caps.Sources = {"auto"};
    caps.DefaultSource = "auto";
    caps.MaxCopies = 1;
    caps.ColorModes = {"color"};
    caps.Dpi = 600;
  } else if (!PrintBackend().Capabilities(P.Name, caps)) {
    // A failure is not cached, so the next call asks the backend again.
    return nullptr;
  }
  // PageOf scales by this resolution, and a value of zero or less would give an empty or negative
  // page.
  if (caps.Dpi <= 0) caps.Dpi = 600;
  return &cache.emplace(P.Name, std::move(caps)).first->second;
}

void ForgetCaps() { CapsCache().clear(); }

// ---------------------------------------------------------------------------------------------
// Reasons of failures

namespace {
std::string GLastPrintError;
} // namespace

// Keeps a UTF-8 sentence for the user beside the numeric code. Failures that only call
// SetLastError leave the earlier sentence in place.
void SetPrintError(DWORD Code, const std::string& Text) {
  GLastPrintError = Text;
  SetLastError(Code);
}

const std::string& LastPrintError() { return GLastPrintError; }

// When the backend could not read its list, that reason is given, because the printer may well
// exist and merely be out of reach.
std::string NoSuchPrinterText(const std::string& Name) {
  std::string why = PrintBackend().ListFailure();
  if (!why.empty()) return "The printer \"" + Name + "\" is not available. " + why;
  return "The printer \"" + Name + "\" does not exist (any more).";
}

std::string NoPrinterText() {
  std::string why = PrintBackend().ListFailure();
  return why.empty() ? "No printer is installed." : why;
}

} // namespace detail

using namespace detail;

// The handler runs synchronously inside ReadPrinters, on the thread of whichever call noticed the
// change.
void SetPrinterChangeHandler(std::function<void()> Handler) {
  GChange.Handler = std::move(Handler);
}

// The reading itself does the work: it compares the list with the last one and calls the handler.
// The list it returns is not needed.
void CheckPrinterChanges() { ReadPrinters(); }

AnsiString PrintErrorText() { return ToAnsi(LastPrintError()); }

// ---------------------------------------------------------------------------------------------
// Device modes

namespace detail {

// Ids are worked out through PaperIdOf, so a lookup may assign ids to media not seen before. When
// several media share a standard size, the first listed one is returned. The pointer leads into
// Caps and lives no longer than it does.
const TPrinterMedium* MediumOfId(const TPrinterCaps& Caps, short Id) {
  for (const auto& m : Caps.Media)
    if (PaperIdOf(m) == Id) return &m;
  return nullptr;
}

// Builds a complete mode from the printer's own defaults. MergeMode changes only what it accepts,
// so its Out should start from a mode filled in here.
void DefaultMode(const TPrinterRecord& P, const TPrinterCaps& Caps, DEVMODE& M) {
  std::memset(&M, 0, sizeof M);
  PutField(M.dmDeviceName, CCHDEVICENAME, P.Name);
  M.dmSpecVersion = 0x401;
  M.dmDriverVersion = 0x100;
  M.dmSize = sizeof(DEVMODE);
  // dmFields tells callers which members count. Duplex and collate are announced only if the
  // printer has them, and DC_FIELDS reports the same set.
  M.dmFields = DM_ORIENTATION | DM_PAPERSIZE | DM_PAPERLENGTH | DM_PAPERWIDTH | DM_SCALE |
               DM_COPIES | DM_DEFAULTSOURCE | DM_PRINTQUALITY | DM_COLOR | DM_YRESOLUTION |
               DM_FORMNAME;
  if (Caps.Duplex()) M.dmFields |= DM_DUPLEX;
  if (Caps.Collate) M.dmFields |= DM_COLLATE;
  M.dmOrientation = DMORIENT_PORTRAIT;
  const TPrinterMedium* def = nullptr;
  for (const auto& m : Caps.Media)
    if (m.Key == Caps.DefaultMedium) def = &m;
  // Without a match for the named default the first medium serves, and a printer that lists no
  // media gets A4.
  if (!def && !Caps.Media.empty()) def = &Caps.Media.front();
  if (def) {
    M.dmPaperSize = PaperIdOf(*def);
    M.dmPaperWidth = short((def->Width + 5) / 10);
    M.dmPaperLength = short((def->Length + 5) / 10);
    PutField(M.dmFormName, CCHFORMNAME, PaperName(*def));
  } else {
    M.dmPaperSize = DMPAPER_A4;
    M.dmPaperWidth = 2100;
    M.dmPaperLength = 2970;
  }
  M.dmScale = 100;
  // The printer's own defaults of the settings its properties dialog offers; the quality stays
  // the printer's resolution, which asks for no quality of its own.
  const TPrinterChoices choices = ChoicesOf(Caps);
  M.dmCopies = short(choices.DefaultCopies);
  M.dmDefaultSource = choices.Source.Choices.empty() ? DMBIN_AUTO : choices.Source.Default;
  // A positive quality is a resolution in dots per inch. MergeMode accepts only the negative,
  // symbolic qualities, so this value stays until one the printer offers replaces it.
  M.dmPrintQuality = short(Caps.Dpi);
  M.dmYResolution = short(Caps.Dpi);
  M.dmColor = choices.Color.Default;
  M.dmDuplex = choices.Duplex.Default;
  M.dmCollate = DMCOLLATE_FALSE;
}

// The fields In carries, checked against what the printer offers, over Out.
void MergeMode(const TPrinterCaps& Caps, const DEVMODE& In, DEVMODE& Out) {
  // Only members flagged in In are looked at, and a refused value leaves what Out already holds.
  // Out.dmFields is not changed.
  DWORD f = In.dmFields;
  if ((f & DM_ORIENTATION) &&
      (In.dmOrientation == DMORIENT_PORTRAIT || In.dmOrientation == DMORIENT_LANDSCAPE))
    Out.dmOrientation = In.dmOrientation;
  if (f & DM_PAPERSIZE) {
    // For a medium the printer has, width, length and form name all come from the medium, so a
    // size in In that disagrees with the id is ignored.
    if (const TPrinterMedium* m = MediumOfId(Caps, In.dmPaperSize)) {
      Out.dmPaperSize = In.dmPaperSize;
      Out.dmPaperWidth = short((m->Width + 5) / 10);
      Out.dmPaperLength = short((m->Length + 5) / 10);
      PutField(Out.dmFormName, CCHFORMNAME, PaperName(*m));
    } else if (In.dmPaperSize >= DMPAPER_USER) {
      // An id in the user range that the printer does not know is kept for now; the block below
      // replaces it when both dimensions are given.
      Out.dmPaperSize = In.dmPaperSize;
    }
  }
  // An explicit size (both dimensions) stands for itself unless a medium of the printer is named.
  if ((f & DM_PAPERWIDTH) && (f & DM_PAPERLENGTH) && In.dmPaperWidth > 0 && In.dmPaperLength > 0 &&
      !((f & DM_PAPERSIZE) && MediumOfId(Caps, In.dmPaperSize))) {
    Out.dmPaperWidth = In.dmPaperWidth;
    Out.dmPaperLength = In.dmPaperLength;
    {
      // With no paper id given, 2100 x 2970 becomes A4 if the printer has it, while 1000 x 1500
      // matches no standard size and becomes DMPAPER_USER. The explicit dimensions are kept in
      // both cases.
      short id = StandardPaperId(In.dmPaperWidth, In.dmPaperLength);
      Out.dmPaperSize = id && MediumOfId(Caps, id) ? id : DMPAPER_USER;
    }
  }
  // The inner max keeps the range valid when the printer reports no copies. With a maximum of 3, a
  // request for 5 becomes 3 and a request for 0 becomes 1.
  if (f & DM_COPIES)
    Out.dmCopies = short(std::clamp<int>(In.dmCopies, 1, std::max(1, Caps.MaxCopies)));
  if (f & DM_DEFAULTSOURCE) {
    for (const auto& s : Caps.Sources)
      if (BinIdOf(s) == In.dmDefaultSource) Out.dmDefaultSource = In.dmDefaultSource;
  }
  if ((f & DM_COLOR) &&
      (In.dmColor == DMCOLOR_MONOCHROME || (In.dmColor == DMCOLOR_COLOR && Caps.Color())))
    Out.dmColor = In.dmColor;
  // One side, or a two-sided way the printer lists.
  if ((f & DM_DUPLEX) && Caps.Duplex() &&
      (In.dmDuplex == DMDUP_SIMPLEX || Caps.OffersSides(SidesOfDuplex(In.dmDuplex))))
    Out.dmDuplex = In.dmDuplex;
  // A quality the printer lists; a resolution of another printer does not carry over.
  if ((f & DM_PRINTQUALITY) && In.dmPrintQuality < 0 &&
      Caps.OffersQuality(QualityOfPrintQuality(In.dmPrintQuality)))
    Out.dmPrintQuality = In.dmPrintQuality;
  if ((f & DM_COLLATE) && Caps.Collate &&
      (In.dmCollate == DMCOLLATE_FALSE || In.dmCollate == DMCOLLATE_TRUE))
    Out.dmCollate = In.dmCollate;
}

// Finds the sheet a mode describes, with size and margins in hundredths of a millimetre. The mode
// counts tenths, hence the factors of 10. Medium points into Caps when one of its media fits.
TSheet SheetOf(const TPrinterCaps& Caps, const DEVMODE& M) {
  TSheet s;
  const TPrinterMedium* m = MediumOfId(Caps, M.dmPaperSize);
  // A mode with the A4 id but a width of 1000 gives 10000 against 21000, far over the tolerance of
  // 10, so it is handled as a size of its own. The tolerance lets through what rounding to tenths
  // loses.
  if (m && M.dmPaperWidth > 0 && M.dmPaperLength > 0 &&
      (std::abs(M.dmPaperWidth * 10 - m->Width) > 10 ||
       std::abs(M.dmPaperLength * 10 - m->Length) > 10))
    m = nullptr; // a size of its own under a standard id
  if (m) {
    s.Medium = m;
    s.Width = m->Width;
    s.Length = m->Length;
    s.Left = m->Left, s.Bottom = m->Bottom, s.Right = m->Right, s.Top = m->Top;
    return s;
  }
  // A missing dimension falls back to A4, 210 x 297 mm.
  s.Width = M.dmPaperWidth > 0 ? M.dmPaperWidth * 10 : 21000;
  s.Length = M.dmPaperLength > 0 ? M.dmPaperLength * 10 : 29700;
  // A size of its own takes the smallest margins the printer's media have.
  if (!Caps.Media.empty()) {
    // The large starting value is replaced by the first medium, and the surrounding test makes
    // sure there is one.
    s.Left = s.Right = s.Top = s.Bottom = 1 << 30;
    for (const auto& x : Caps.Media) {
      s.Left = std::min(s.Left, x.Left), s.Right = std::min(s.Right, x.Right);
      s.Top = std::min(s.Top, x.Top), s.Bottom = std::min(s.Bottom, x.Bottom);
    }
  }
  return s;
}

// Turns the sheet into device pixels and applies the orientation. Sheets are stored upright, so
// landscape exchanges the sides only after scaling.
TPrinterPage PageOf(const TPrinterCaps& Caps, const DEVMODE& M) {
  TSheet s = SheetOf(Caps, M);
  int dpi = Caps.Dpi;
  // There are 2540 hundredths of a millimetre to the inch, and adding half of that rounds to the
  // nearest pixel: 21000 at 600 dpi gives 4961. The 64-bit product keeps large sheets at high
  // resolutions from overflowing.
  auto px = [dpi](int HundredthsMm) { return int((int64_t(HundredthsMm) * dpi + 1270) / 2540); };
  int w = px(s.Width), h = px(s.Length);
  // The larger of two opposite margins is used on both sides. The printable area is then centred
  // and stays inside both margins whichever way the sheet is turned.
  int offX = px(std::max(s.Left, s.Right)), offY = px(std::max(s.Top, s.Bottom));
  if (M.dmOrientation == DMORIENT_LANDSCAPE) {
    std::swap(w, h);
    std::swap(offX, offY);
  }
  // Limits each margin to half the side, so the printable rectangle cannot turn inside out.
  offX = std::min(offX, w / 2);
  offY = std::min(offY, h / 2);
  TPrinterPage page;
  page.PixelsPerInch = dpi;
  page.Physical = TSize(w, h);
  page.Printable = TRect(offX, offY, w - offX, h - offY);
  return page;
}

} // namespace detail

// ---------------------------------------------------------------------------------------------
// EnumPrinters, GetPrinter, the profile

namespace {

// Packs structures at the start of a buffer, DEVMODEs after them and texts at the end.
class TPacker {
public:
  TPacker(Byte* Buffer, DWORD Size, size_t Fixed) : FBuf(Buffer), FSize(Size), FFixed(Fixed) {}
  size_t Needed() const { return FFixed + FModes + FTexts; }
  // A null buffer does not fit, which makes the usual first call, made only to learn the size,
  // take the same path as a buffer that is too small.
  bool Fits() const { return FBuf && Needed() <= FSize; }
  // Two passes: count (Fits false) and write.
  char* Text(const AnsiString& S) {
    size_t n = S.size() + 1;
    // The count grows before the address is taken, so texts fill the buffer backwards from its
    // end. With 1000 bytes, "PDF" takes 4 and lands at offset 996, and an empty text after it at
    // 995.
    FTexts += n;
    if (!FWriting) return nullptr;
    char* p = reinterpret_cast<char*>(FBuf + FSize - FTexts);
    std::memcpy(p, S.c_str(), n);
    return p;
  }
  DEVMODE* Mode(const DEVMODE& M) {
    size_t at = FFixed + FModes;
    // Rounding up to a multiple of 8 keeps the next DEVMODE aligned, provided the buffer itself
    // is.
    FModes += (sizeof(DEVMODE) + 7) & ~size_t(7);
    if (!FWriting) return nullptr;
    auto* p = reinterpret_cast<DEVMODE*>(FBuf + at);
    std::memcpy(p, &M, sizeof M);
    return p;
  }
  // The counters double as write positions, so they go back to zero for the second pass.
  void StartWriting() {
    FWriting = true;
    FModes = FTexts = 0;
  }
  bool Writing() const { return FWriting; }

private:
  Byte* FBuf;
  DWORD FSize;
  size_t FFixed, FModes = 0, FTexts = 0;
  bool FWriting = false;
};

// Runs once to count and once to write, and both runs must make the same Text and Mode calls,
// because the space was measured by the first. Out is null while counting. pDevMode stays null
// when the capabilities cannot be read.
void FillInfo2(const TPrinterRecord& P, TPacker& Pk, PRINTER_INFO_2* Out) {
  PRINTER_INFO_2 info{};
  info.pServerName = nullptr;
  info.pPrinterName = Pk.Text(ToAnsi(P.Name));
  info.pShareName = Pk.Text("");
  info.pPortName = Pk.Text(ToAnsi(HidePassword(P.Uri)));
  info.pDriverName = Pk.Text(ToAnsi(P.MakeModel));
  info.pComment = Pk.Text(ToAnsi(P.Info));
  info.pLocation = Pk.Text(ToAnsi(P.Location));
  DEVMODE mode;
  if (const TPrinterCaps* caps = CapsOf(P)) {
    DefaultMode(P, *caps, mode);
    info.pDevMode = Pk.Mode(mode);
  }
  info.pSepFile = Pk.Text("");
  info.pPrintProcessor = Pk.Text("");
  info.pDatatype = Pk.Text("RAW");
  info.pParameters = Pk.Text("");
  info.Attributes = PRINTER_ATTRIBUTE_QUEUED | (P.IsDefault ? PRINTER_ATTRIBUTE_DEFAULT : 0) |
                    (P.IsNetwork ? PRINTER_ATTRIBUTE_NETWORK : PRINTER_ATTRIBUTE_LOCAL);
  info.Priority = info.DefaultPriority = 1;
  info.Status = StatusBits(P.State, P.Reasons);
  // A negative job count from the backend is shown as 0, as the field is unsigned.
  info.cJobs = DWORD(std::max(0, P.Jobs));
  if (Out) *Out = info;
}

void FillInfo5(const TPrinterRecord& P, TPacker& Pk, PRINTER_INFO_5* Out) {
  PRINTER_INFO_5 info{};
  info.pPrinterName = Pk.Text(ToAnsi(P.Name));
  info.pPortName = Pk.Text(ToAnsi(HidePassword(P.Uri)));
  info.Attributes = PRINTER_ATTRIBUTE_QUEUED | (P.IsDefault ? PRINTER_ATTRIBUTE_DEFAULT : 0) |
                    (P.IsNetwork ? PRINTER_ATTRIBUTE_NETWORK : PRINTER_ATTRIBUTE_LOCAL);
  info.DeviceNotSelectedTimeout = 15000;
  info.TransmissionRetryTimeout = 45000;
  if (Out) *Out = info;
}

// Packs Printers at Level into Buffer: 0 with ERROR_INSUFFICIENT_BUFFER when it does not fit.
BOOL PackPrinters(const std::vector<TPrinterRecord>& Printers, DWORD Level, Byte* Buffer,
                  DWORD BufSize, DWORD* Needed) {
  // Any level other than 2 is packed as level 5, so callers check the level first.
  size_t one = Level == 2 ? sizeof(PRINTER_INFO_2) : sizeof(PRINTER_INFO_5);
  // The array's size is rounded up to 8 so that the first DEVMODE behind it starts aligned.
  size_t fixed = (one * Printers.size() + 7) & ~size_t(7);
  TPacker pk(Buffer, BufSize, fixed);
  for (int pass = 0; pass < 2; ++pass) {
    for (size_t i = 0; i < Printers.size(); ++i) {
      if (Level == 2)
        FillInfo2(Printers[i], pk,
                  pk.Writing() ? reinterpret_cast<PRINTER_INFO_2*>(Buffer) + i : nullptr);
      else
        FillInfo5(Printers[i], pk,
                  pk.Writing() ? reinterpret_cast<PRINTER_INFO_5*>(Buffer) + i : nullptr);
    }
    if (pass == 1) break;
    // Set before the size check, so the caller learns the required size from a failing call as
    // well.
    if (Needed) *Needed = DWORD(pk.Needed());
    if (!pk.Fits()) {
      // An empty list needs no bytes, so it succeeds even with a null buffer.
      if (Printers.empty()) return 1;
      SetLastError(ERROR_INSUFFICIENT_BUFFER);
      return 0;
    }
    pk.StartWriting();
  }
  return 1;
}

// The object behind a printer handle. It keeps only the UTF-8 name, and each use looks the printer
// up again, so a handle shows the current state and fails once the printer is gone.
class TPrinterObj : public TKernelObject {
public:
  explicit TPrinterObj(std::string Name) : FName(std::move(Name)) {}
  const std::string& Name() const { return FName; }

private:
  std::string FName;
};

} // namespace

// Meant to be called twice, first for the size in Needed and then with a buffer of that size. Each
// call reads the list anew, so the second may need more room if a printer appeared in between.
BOOL EnumPrinters(DWORD Flags, const char* /*Name*/, DWORD Level, Byte* Buffer, DWORD BufSize,
                  DWORD* Needed, DWORD* Returned) {
  if (Needed) *Needed = 0;
  if (Returned) *Returned = 0;
  if (Level != 2 && Level != 5) {
    SetLastError(ERROR_INVALID_LEVEL);
    return 0;
  }
  std::vector<TPrinterRecord> list = ReadPrinters();
  // Of the flags only this one has an effect: it narrows the list to the default printer, and
  // having none is an error rather than an empty success.
  if (Flags & PRINTER_ENUM_DEFAULT) {
    std::erase_if(list, [](const TPrinterRecord& p) { return !p.IsDefault; });
    if (list.empty()) {
      SetLastError(ERROR_INVALID_NAME);
      return 0;
    }
  }
  if (!PackPrinters(list, Level, Buffer, BufSize, Needed)) return 0;
  if (Returned) *Returned = DWORD(list.size());
  return 1;
}

// Only the "device" key of the "windows" section is answered from the printer list, in the form
// name,WINSPOOL,port. Any other key yields Default.
DWORD GetProfileString(const char* AppName, const char* KeyName, const char* Default,
                       char* ReturnedString, DWORD Size) {
  AnsiString value = Default ? Default : "";
  if (AppName && KeyName && CompareText(AppName, "windows") == 0 &&
      CompareText(KeyName, "device") == 0) {
    for (const auto& p : ReadPrinters())
      if (p.IsDefault) value = ToAnsi(p.Name) + ",WINSPOOL," + ToAnsi(HidePassword(p.Uri));
  }
  if (!ReturnedString || Size == 0) return 0;
  // The text is cut to leave room for the zero, and the return value counts the characters without
  // it. A Size of 4 receives "PDF" and returns 3.
  size_t n = std::min<size_t>(value.size(), Size - 1);
  std::memcpy(ReturnedString, value.data(), n);
  ReturnedString[n] = 0;
  return DWORD(n);
}

// The handle is cleared first, so a failed call leaves no old value in it. The object gets the
// name as listed, not as typed, which may differ in case.
BOOL OpenPrinter(const char* PrinterName, HANDLE* Printer, void* /*Defaults*/) {
  if (Printer) *Printer = HANDLE();
  TPrinterRecord p;
  if (!FindPrinter(PrinterName, p)) {
    SetPrintError(ERROR_INVALID_PRINTER_NAME,
                  NoSuchPrinterText(PrinterName ? Cp1254ToUtf8(PrinterName) : std::string()));
    return 0;
  }
  if (Printer) *Printer = RegisterHandle(std::make_shared<TPrinterObj>(p.Name));
  return 1;
}

// The lookup by type comes first, so a handle of another kind is refused instead of being closed.
BOOL ClosePrinter(HANDLE Printer) {
  if (!LookupHandleAs<TPrinterObj>(Printer)) return 0;
  return CloseHandle(Printer);
}

namespace {
// FindPrinter expects code page 1254, hence the conversion of the stored UTF-8 name. The reason is
// recorded here if the printer has left the list since it was opened.
bool PrinterOfHandle(HANDLE Printer, TPrinterRecord& Out) {
  auto obj = LookupHandleAs<TPrinterObj>(Printer);
  if (!obj) return false;
  if (!FindPrinter(ToAnsi(obj->Name()).c_str(), Out)) {
    SetPrintError(ERROR_INVALID_PRINTER_NAME, NoSuchPrinterText(obj->Name()));
    return false;
  }
  return true;
}
} // namespace

BOOL GetPrinter(HANDLE Printer, DWORD Level, Byte* Buffer, DWORD BufSize, DWORD* Needed) {
  if (Needed) *Needed = 0;
  TPrinterRecord p;
  if (!PrinterOfHandle(Printer, p)) return 0;
  if (Level != 2 && Level != 5) {
    SetLastError(ERROR_INVALID_LEVEL);
    return 0;
  }
  return PackPrinters({p}, Level, Buffer, BufSize, Needed);
}

namespace {
std::function<bool(HWND, AnsiString&)>& ConnectDialog() {
  static std::function<bool(HWND, AnsiString&)> dialog;
  return dialog;
}
} // namespace

void SetConnectPrinterDialog(std::function<bool(HWND, AnsiString&)> Dialog) {
  ConnectDialog() = std::move(Dialog);
}

bool ConnectPrinterDialogInstalled() { return bool(ConnectDialog()); }

// The dialog writes the chosen name into name, and OpenPrinter looks it up. A missing dialog, a
// cancelled one and a name that cannot be opened all give an empty handle.
HANDLE ConnectToPrinterDlg(HWND Parent, DWORD) {
  AnsiString name;
  auto& dialog = ConnectDialog();
  if (!dialog || !dialog(Parent, name)) return HANDLE();
  HANDLE printer = HANDLE();
  return OpenPrinter(name.c_str(), &printer, nullptr) ? printer : HANDLE();
}

std::vector<TNetworkPrinterOffer> FindNetworkPrinters() {
  std::vector<TNetworkPrinterOffer> out;
  for (const TPrinterRecord& p : PrintBackend().NetworkPrinters())
    out.push_back({ToAnsi(p.Name), ToAnsi(p.Uri), ToAnsi(p.MakeModel), ToAnsi(p.Location)});
  return out;
}

// Turns free text into a queue name byte by byte: letters of the English alphabet, digits, '-',
// '_' and '.' stay, anything else becomes '_', so "Lab 2/B" gives "Lab_2_B". The result is cut to
// 127 characters, and an empty name stays empty.
AnsiString NetworkPrinterQueueName(const AnsiString& Name) {
  AnsiString out;
  for (char c : Name) {
    const bool kept = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                      c == '-' || c == '_' || c == '.';
    out += kept ? c : '_';
  }
  return out.substr(0, 127);
}

BOOL AddNetworkPrinter(const char* Name, const char* Uri) {
  const AnsiString name = NetworkPrinterQueueName(Name ? Name : "");
  const std::string uri = Uri ? Cp1254ToUtf8(Uri) : std::string();
  if (name.empty() || uri.find("://") == std::string::npos) {
    SetPrintError(ERROR_INVALID_PARAMETER,
                  "A printer needs a name and an address such as ipp://host/ipp/print.");
    return 0;
  }
  // Adding under the name of a printer of the list would re-point that printer, for everyone
  // who prints on it, at the new address.
  TPrinterRecord existing;
  // The PDF file printer does not block its name, as it only fills an empty list and disappears
  // once a real printer is added.
  if (FindPrinter(name.c_str(), existing) && !IsFilePrinter(existing)) {
    // Name is not null here, because a null one gives an empty queue name and was refused above.
    // The message shows both names when cleaning changed the typed one, since the user would not
    // recognise the other.
    const std::string typed = Cp1254ToUtf8(Name), queue = Cp1254ToUtf8(name);
    SetPrintError(ERROR_PRINTER_ALREADY_EXISTS,
                  (typed == queue
                       ? "The printer \"" + existing.Name + "\" exists already"
                       : "The name \"" + typed + "\" becomes the printer name \"" + queue +
                             "\", and the printer \"" + existing.Name + "\" exists already") +
                      ": choose another name.");
    return 0;
  }
  const std::string why = PrintBackend().AddPrinter(Cp1254ToUtf8(name), uri);
  if (!why.empty()) {
    SetPrintError(ERROR_ACCESS_DENIED, why);
    return 0;
  }
  TPrinterRecord added;
  // Success from the backend is not enough: the new printer must also turn up in a fresh reading
  // of the list.
  if (!FindPrinter(name.c_str(), added)) {
    SetPrintError(ERROR_INVALID_PRINTER_NAME, NoSuchPrinterText(Cp1254ToUtf8(name)));
    return 0;
  }
  CheckPrinterChanges();
  return 1;
}

// Lets a caller find out beforehand whether adding is possible. The refusal is recorded just as a
// failed attempt would record it.
BOOL CanAddNetworkPrinters() {
  const std::string why = PrintBackend().AddPrinterRefusal();
  if (!why.empty()) {
    SetPrintError(ERROR_ACCESS_DENIED, why);
    return 0;
  }
  return 1;
}

AnsiString PrinterListFailure() { return ToAnsi(PrintBackend().ListFailure()); }

// ---------------------------------------------------------------------------------------------
// DocumentProperties

namespace {
std::function<bool(HWND, const AnsiString&, DEVMODE&)>& PropertiesDialog() {
  static std::function<bool(HWND, const AnsiString&, DEVMODE&)> dialog;
  return dialog;
}
} // namespace

void SetPrinterPropertiesDialog(std::function<bool(HWND, const AnsiString&, DEVMODE&)> Dialog) {
  PropertiesDialog() = std::move(Dialog);
}

bool PrinterPropertiesDialogInstalled() { return bool(PropertiesDialog()); }

// Builds a mode in three steps: the printer's defaults, then In merged over them, then the
// dialog's choices. Returns -1 on failure, 1 for OK and 2 for cancel. A handle takes precedence
// over DeviceName.
int DocumentProperties(HWND Wnd, HANDLE Printer, const char* DeviceName, DEVMODE* Out,
                       const DEVMODE* In, DWORD Mode) {
  TPrinterRecord p;
  bool found = Printer ? PrinterOfHandle(Printer, p) : FindPrinter(DeviceName, p);
  if (!found) {
    SetLastError(ERROR_INVALID_PRINTER_NAME);
    return -1;
  }
  // Mode 0 asks only for the size of the buffer to allocate, yet the printer must still exist.
  if (Mode == 0) return int(sizeof(DEVMODE));
  const TPrinterCaps* caps = CapsOf(p);
  if (!caps) {
    SetLastError(ERROR_NOT_SUPPORTED);
    return -1;
  }
  DEVMODE mode;
  DefaultMode(p, *caps, mode);
  if ((Mode & DM_IN_BUFFER) && In) MergeMode(*caps, *In, mode);
  if (Mode & DM_IN_PROMPT) {
    // The dialog works on a copy: a cancelled dialog leaves the caller's buffer as it was.
    DEVMODE copy = mode;
    auto& dialog = PropertiesDialog();
    // With no dialog installed a prompt counts as cancelled, and Out is not written.
    if (!dialog || !dialog(Wnd, ToAnsi(p.Name), copy)) return 2; // IDCANCEL
    DEVMODE checked = mode;
    // All supported fields are marked so that every choice is checked, whatever flags the dialog
    // left. A choice the printer does not offer falls back to the value from before the dialog.
    copy.dmFields = mode.dmFields;
    MergeMode(*caps, copy, checked);
    mode = checked;
  }
  // Out is written last, after In has been read, so both may be the same buffer.
  if ((Mode & DM_OUT_BUFFER) && Out) std::memcpy(Out, &mode, sizeof mode);
  return 1; // IDOK
}

// ---------------------------------------------------------------------------------------------
// DeviceCapabilities

namespace {
// Output is a plain byte pointer that may be unaligned for a Word, so the value is copied
// bytewise.
void PutWord(char* Output, size_t Index, Word Value) {
  std::memcpy(Output + Index * sizeof(Word), &Value, sizeof Value);
}
} // namespace

// List queries return the number of entries and fill Output only if it is given, so a caller asks
// once with null, allocates, and asks again. Output carries no size, so the caller must provide
// room for the full count. An unknown capability or printer gives -1.
int DeviceCapabilities(const char* Device, const char* /*Port*/, Word Capability, char* Output,
                       const DEVMODE* DevMode) {
  TPrinterRecord p;
  if (!FindPrinter(Device, p)) {
    SetLastError(ERROR_INVALID_PRINTER_NAME);
    return -1;
  }
  const TPrinterCaps* caps = CapsOf(p);
  if (!caps) return -1;
  // Width goes into the low word and length into the high word: 2100 x 2970 becomes 2970 * 65536 +
  // 2100 = 194644020.
  auto pack = [](int W, int H) { return int((Word(H) << 16) | Word(W)); };
  switch (Capability) {
  case DC_FIELDS: {
    DEVMODE m;
    DefaultMode(p, *caps, m);
    return int(m.dmFields);
  }
  case DC_SIZE: return int(sizeof(DEVMODE));
  case DC_EXTRA: return 0;
  case DC_VERSION: return 0x401;
  case DC_DRIVER: return 0x100;
  case DC_PAPERS:
  case DC_PAPERSIZE:
  case DC_PAPERNAMES:
    if (Output)
      for (size_t i = 0; i < caps->Media.size(); ++i) {
        const TPrinterMedium& m = caps->Media[i];
        if (Capability == DC_PAPERS) PutWord(Output, i, Word(PaperIdOf(m)));
        else if (Capability == DC_PAPERNAMES) PutField(Output + i * 64, 64, PaperName(m));
        else {
          TPoint size((m.Width + 5) / 10, (m.Length + 5) / 10);
          std::memcpy(Output + i * sizeof(TPoint), &size, sizeof size);
        }
      }
    return int(caps->Media.size());
  case DC_BINS:
  case DC_BINNAMES:
    if (Output)
      for (size_t i = 0; i < caps->Sources.size(); ++i) {
        if (Capability == DC_BINS) PutWord(Output, i, Word(BinIdOf(caps->Sources[i])));
        else PutField(Output + i * 24, 24, BinName(caps->Sources[i]));
      }
    return int(caps->Sources.size());
  case DC_MINEXTENT:
  case DC_MAXEXTENT: {
    if (caps->Media.empty()) return -1;
    bool max = Capability == DC_MAXEXTENT;
    // Width and length are tracked separately, so the extremes may come from different media.
    // Tabloid and Ledger together give a maximum of 4318 x 4318, which neither of them has.
    int w = max ? 0 : 1 << 30, h = w;
    for (const auto& m : caps->Media) {
      int mw = (m.Width + 5) / 10, ml = (m.Length + 5) / 10;
      w = max ? std::max(w, mw) : std::min(w, mw);
      h = max ? std::max(h, ml) : std::min(h, ml);
    }
    return pack(w, h);
  }
  case DC_COPIES: return std::max(1, caps->MaxCopies);
  case DC_DUPLEX: return caps->Duplex() ? 1 : 0;
  case DC_COLLATE: return caps->Collate ? 1 : 0;
  case DC_COLORDEVICE: return caps->Color() ? 1 : 0;
  case DC_ENUMRESOLUTIONS:
    if (Output) {
      // One resolution is reported, as a pair of 32-bit values for the horizontal and vertical
      // direction, so Output needs 8 bytes.
      int32_t r[2] = {caps->Dpi, caps->Dpi};
      std::memcpy(Output, r, sizeof r);
    }
    return 1;
  }
  (void)DevMode;
  return -1;
}
