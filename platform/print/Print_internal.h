#pragma once
// The printer model behind the spooler functions and the seam the tests use: a backend lists the
// printers, reads a printer's capabilities and takes finished documents. The CUPS backend serves
// production (the server's queues, or a fixed list of printers reached by their IPP URIs);
// tests inject a list of their own and record what is submitted.

#include <memory>
#include <string>
#include <vector>

#include "platform/gdi/GdiSurface.h"
#include "platform/print/WinSpool.h"
#include "platform/rtl/Exceptions.h"

// A printing failure, with the system's own message.
DECLARE_EXCEPTION(EPrintError, Exception)

namespace detail {

// One medium as the printer offers it. Sizes and margins in hundredths of a millimetre.
struct TPrinterMedium {
  std::string Key;  // the medium's name for job options ("iso_a4_210x297mm")
  std::string Name; // what a user reads, UTF-8
  int Width = 0, Length = 0;
  int Left = 0, Bottom = 0, Right = 0, Top = 0;
};

struct TPrinterRecord {
  std::string Name;      // UTF-8
  std::string Uri;       // device URI (may carry a password: never shown as it stands)
  std::string MakeModel; // UTF-8
  std::string Info, Location;
  bool IsDefault = false, IsNetwork = false;
  int State = 3;                    // IPP printer-state: 3 idle, 4 processing, 5 stopped
  std::vector<std::string> Reasons; // printer-state-reasons keywords
  int Jobs = 0;                     // jobs not completed
};

struct TPrinterCaps {
  std::vector<TPrinterMedium> Media;
  std::string DefaultMedium;        // Key of the default medium
  std::vector<std::string> Sources; // media-source keywords ("auto", "tray-1", ...)
  std::string DefaultSource;
  int MaxCopies = 1, DefaultCopies = 1;
  // sides keywords ("one-sided", "two-sided-long-edge", "two-sided-short-edge"); none listed:
  // one side only, and no sides option is sent.
  std::vector<std::string> Sides;
  std::string DefaultSides;
  // print-color-mode keywords ("monochrome", "color", "auto", ...).
  std::vector<std::string> ColorModes;
  std::string DefaultColorMode;
  // print-quality values (3 draft, 4 normal, 5 high); 0 for no default.
  std::vector<int> Qualities;
  int DefaultQuality = 0;
  bool Collate = false;
  int Dpi = 600;

  bool OffersSides(const std::string& Keyword) const;
  bool OffersColorMode(const std::string& Keyword) const;
  bool OffersQuality(int Quality) const;
  // Two-sided printing on either edge; colour printing.
  bool Duplex() const;
  bool Color() const;
};

// One page as the document drew it: its size in device pixels at Dpi, the settings in force.
struct TPageRecord {
  int Width = 0, Height = 0, Dpi = 600;
  DEVMODE Mode{};
};

// A finished document for a printer.
struct TPrintJob {
  std::string Printer; // UTF-8
  std::string Title;   // UTF-8
  std::string PdfPath; // the document; the backend reads it during Submit only
  std::vector<std::pair<std::string, std::string>> Options; // IPP job options
  std::vector<TPageRecord> Pages;
};

class TPrintBackend {
public:
  virtual ~TPrintBackend() = default;
  virtual std::vector<TPrinterRecord> Printers() = 0;
  // False when the printer cannot be reached.
  virtual bool Capabilities(const std::string& Printer, TPrinterCaps& Caps) = 0;
  // Hands the document over as one job; throws EPrintError (why, in an operator's words) when the
  // print server or the printer cannot be reached, the printer is gone, the job is refused or
  // finishing the document fails. Returns the job id.
  virtual int Submit(const TPrintJob& Job) = 0;
  // Whether the PDF-file printer stands in when Printers() is empty.
  virtual bool FilePrinterWhenEmpty() const { return true; }
  // Why the last Printers() could not read the list (the print server cannot be reached), in an
  // operator's words; empty when it could, so that an empty list means there is no printer.
  virtual std::string ListFailure() const { return std::string(); }
  // The printers the print server finds on the network and holds no queue for (Name, Uri and
  // what the printer says of itself).
  virtual std::vector<TPrinterRecord> NetworkPrinters() { return {}; }
  // Makes the printer at Uri a printer of the list under Name (a name no printer of the list
  // has): empty when done, else why not, in an operator's words.
  virtual std::string AddPrinter(const std::string& Name, const std::string& Uri);
  // Why AddPrinter cannot add a printer now (the list takes none, the print server cannot be
  // reached or does not let this user); empty when it can.
  virtual std::string AddPrinterRefusal();
};

// The CUPS backend: the server's queues, or, with Fixed not empty, exactly those printers (Name
// and Uri taken; everything else read from the printer).
std::shared_ptr<TPrintBackend> CupsBackend(std::vector<TPrinterRecord> Fixed = {});
// Points the CUPS client at Server ("host:port"; "" for the environment's choice) and puts the
// CUPS server's queues back as the backend, every cached reading forgotten.
void UseCupsServer(const std::string& Server);
// Replaces the backend (null: the CUPS server's queues) and forgets every cached reading.
void SetPrintBackend(std::shared_ptr<TPrintBackend> Backend);
TPrintBackend& PrintBackend();

// The 24 status bits for an IPP state and its reasons.
DWORD StatusBits(int State, const std::vector<std::string>& Reasons);
// The device URI with its password replaced by "***".
std::string HidePassword(const std::string& Uri);
// The standard paper id of a size (tenths of a millimetre, within 1 either way in either
// orientation counting as portrait), 0 when none.
short StandardPaperId(int Width, int Length);
// The bin id of a media-source keyword: auto 7, manual 4, tray-1 1, tray-2 2, envelope 5, 0 for
// the others (they take ids from 256 in the order the printer lists them).
short StandardBinId(const std::string& Source);
// UTF-8 to Windows-1254, cut to MaxChars characters.
AnsiString ToAnsi(const std::string& Utf8, size_t MaxChars = std::string::npos);

// A fixed text field of Size bytes: the UTF-8 text in Windows-1254, cut to Size - 1 characters,
// the rest zeros.
void PutField(char* Field, size_t Size, const std::string& Utf8);

// The reason of the last failure (UTF-8, in an operator's words) with its error code; what
// PrintErrorText answers.
void SetPrintError(DWORD Code, const std::string& Text);
// Why no printer of that name can be found: the list could not be read (the print server cannot
// be reached), or the printer does not exist (any more).
std::string NoSuchPrinterText(const std::string& Name);
// Why a job cannot go anywhere when only the PDF-file printer stands in and no file prompt is
// installed: the print server cannot be reached, or there is no printer.
std::string NoPrinterText();

// Ids and names the printer's media and sources get (stable for the process).
short PaperIdOf(const TPrinterMedium& M);
short BinIdOf(const std::string& Source);
std::string PaperName(const TPrinterMedium& M);
std::string BinName(const std::string& Source);

// The printers as the spooler shows them: the backend's, or the PDF-file printer alone; the first
// printer is the default when none is named. Calls the change handler when the list or the
// default changed since the last reading.
std::vector<TPrinterRecord> ReadPrinters();
bool FindPrinter(const char* Name, TPrinterRecord& Out); // Name in Windows-1254, case ignored
bool IsFilePrinter(const TPrinterRecord& P);
// The capabilities, read once per printer; null when the printer cannot be reached.
const TPrinterCaps* CapsOf(const TPrinterRecord& P);
void DefaultMode(const TPrinterRecord& P, const TPrinterCaps& Caps, DEVMODE& M);
void MergeMode(const TPrinterCaps& Caps, const DEVMODE& In, DEVMODE& Out);
const TPrinterMedium* MediumOfId(const TPrinterCaps& Caps, short Id);
// The page geometry of a mode: the sheet (turned for landscape), the printable area inset on each
// side by the larger of the two opposite margins.
TPrinterPage PageOf(const TPrinterCaps& Caps, const DEVMODE& M);
// The medium of a mode (null for a size of its own) and the sheet in hundredths of a millimetre.
struct TSheet {
  const TPrinterMedium* Medium = nullptr;
  int Width = 0, Length = 0;
  int Left = 0, Bottom = 0, Right = 0, Top = 0;
};
TSheet SheetOf(const TPrinterCaps& Caps, const DEVMODE& M);

// The settings of a properties dialog, between the device mode and IPP (PrintChoices.cpp).
// The sides keyword of a dmDuplex value ("" for none of DMDUP_*), and back (0 for an unknown
// keyword).
std::string SidesOfDuplex(short Duplex);
short DuplexOfSides(const std::string& Sides);
// The print-color-mode keyword of a dmColor value ("" for neither DMCOLOR_*), and back (0 for a
// mode without a DEVMODE value, such as "auto").
std::string ColorModeOfColor(short Color);
short ColorOfColorMode(const std::string& Mode);
// The IPP print-quality of a dmPrintQuality value: DMRES_DRAFT and DMRES_LOW 3, DMRES_MEDIUM 4,
// DMRES_HIGH 5; 0 for a resolution in dots per inch (no quality asked for). And the DMRES value
// of a quality (0 for another value).
int QualityOfPrintQuality(short PrintQuality);
short PrintQualityOfQuality(int Quality);
// What the printer's capabilities offer a properties dialog.
TPrinterChoices ChoicesOf(const TPrinterCaps& Caps);
// The job options of the dialog's settings that are not part of the medium: sides,
// print-color-mode and print-quality, each only when the printer supports the value the mode
// holds.
std::vector<std::pair<std::string, std::string>> SettingJobOptions(const TPrinterCaps& Caps,
                                                                   const DEVMODE& M);

} // namespace detail
