#pragma once
// The spooler, device modes, device capabilities and printer contexts.
//
// Printers come from the CUPS server the environment names (CUPS_SERVER, else the client's
// default); with none at all the layer offers one PDF-file printer (port "FILE:") that asks for a
// file name at StartDoc. Every job is drawn by cairo into one PDF (the page size may change from
// page to page) and handed to CUPS as one job at EndDoc, with copies, collation, sides, colour,
// print quality, medium and tray as job options; a landscape page is drawn turned on a turned
// page, so orientation is never requested. With an output file the PDF is written there instead.
//
// Texts are Windows-1254 (AnsiString); names CUPS gives in UTF-8 are converted and cut to the
// fixed fields (64 characters for paper names, 24 for bin names, 32 for DEVMODE names). A caller's
// buffer too small for an answer gets ERROR_INSUFFICIENT_BUFFER and nothing is written past its
// size. Paper ids: a medium of a standard size gets that size's DMPAPER id, any other a stable id
// from 257 (the same medium keeps its id while the printer offers it). Bin ids: automatic 7,
// manual 4, trays 1 and 2 (DMBIN_UPPER, DMBIN_LOWER), envelope 5, any other from 256.
//
// Everything runs on the GUI thread.

#include <functional>
#include <vector>

#include "platform/gdi/GdiTypes.h"
#include "platform/rtl/CodePages.h" // ERROR_INSUFFICIENT_BUFFER
#include "platform/rtl/Handles.h"

struct HWND__;
using HWND = HWND__*;

// ---------------------------------------------------------------------------------------------
// The device mode. Only the fields a printer uses are kept; dmSize is sizeof(DEVMODE) and no
// driver data follows.
constexpr int CCHDEVICENAME = 32;
constexpr int CCHFORMNAME = 32;

struct DEVMODE {
  char dmDeviceName[CCHDEVICENAME];
  Word dmSpecVersion;
  Word dmDriverVersion;
  Word dmSize;
  Word dmDriverExtra;
  DWORD dmFields;
  short dmOrientation;
  short dmPaperSize;
  short dmPaperLength; // tenths of a millimetre
  short dmPaperWidth;  // tenths of a millimetre
  short dmScale;
  short dmCopies;
  short dmDefaultSource;
  short dmPrintQuality;
  short dmColor;
  short dmDuplex;
  short dmYResolution;
  short dmTTOption;
  short dmCollate;
  char dmFormName[CCHFORMNAME];
  Word dmLogPixels;
};
using PDEVMODE = DEVMODE*;
using LPDEVMODE = DEVMODE*;

constexpr DWORD DM_ORIENTATION = 0x1;
constexpr DWORD DM_PAPERSIZE = 0x2;
constexpr DWORD DM_PAPERLENGTH = 0x4;
constexpr DWORD DM_PAPERWIDTH = 0x8;
constexpr DWORD DM_SCALE = 0x10;
constexpr DWORD DM_COPIES = 0x100;
constexpr DWORD DM_DEFAULTSOURCE = 0x200;
constexpr DWORD DM_PRINTQUALITY = 0x400;
constexpr DWORD DM_COLOR = 0x800;
constexpr DWORD DM_DUPLEX = 0x1000;
constexpr DWORD DM_YRESOLUTION = 0x2000;
constexpr DWORD DM_TTOPTION = 0x4000;
constexpr DWORD DM_COLLATE = 0x8000;
constexpr DWORD DM_FORMNAME = 0x10000;

constexpr short DMORIENT_PORTRAIT = 1;
constexpr short DMORIENT_LANDSCAPE = 2;
constexpr short DMCOLOR_MONOCHROME = 1;
constexpr short DMCOLOR_COLOR = 2;
constexpr short DMDUP_SIMPLEX = 1;
constexpr short DMDUP_VERTICAL = 2;   // long edge
constexpr short DMDUP_HORIZONTAL = 3; // short edge
constexpr short DMCOLLATE_FALSE = 0;
constexpr short DMCOLLATE_TRUE = 1;

constexpr short DMPAPER_LETTER = 1;
constexpr short DMPAPER_LEGAL = 5;
constexpr short DMPAPER_A3 = 8;
constexpr short DMPAPER_A4 = 9;
constexpr short DMPAPER_A5 = 11;
constexpr short DMPAPER_USER = 256;

constexpr short DMBIN_UPPER = 1;
constexpr short DMBIN_ONLYONE = 1;
constexpr short DMBIN_LOWER = 2;
constexpr short DMBIN_MIDDLE = 3;
constexpr short DMBIN_MANUAL = 4;
constexpr short DMBIN_ENVELOPE = 5;
constexpr short DMBIN_ENVMANUAL = 6;
constexpr short DMBIN_AUTO = 7;
constexpr short DMBIN_USER = 256;

// dmPrintQuality: a resolution in dots per inch, or one of these.
constexpr short DMRES_DRAFT = -1;
constexpr short DMRES_LOW = -2;
constexpr short DMRES_MEDIUM = -3;
constexpr short DMRES_HIGH = -4;

// DocumentProperties modes and answers.
constexpr DWORD DM_UPDATE = 1;
constexpr DWORD DM_COPY = 2;
constexpr DWORD DM_PROMPT = 4;
constexpr DWORD DM_MODIFY = 8;
constexpr DWORD DM_OUT_BUFFER = DM_COPY;
constexpr DWORD DM_IN_PROMPT = DM_PROMPT;
constexpr DWORD DM_IN_BUFFER = DM_MODIFY;

// ---------------------------------------------------------------------------------------------
// Spooler.
struct PRINTER_INFO_2 {
  char* pServerName;
  char* pPrinterName;
  char* pShareName;
  char* pPortName;   // the device URI, password removed; "FILE:" for the PDF-file printer
  char* pDriverName; // make and model
  char* pComment;    // the printer's description
  char* pLocation;
  DEVMODE* pDevMode; // the printer's defaults
  char* pSepFile;
  char* pPrintProcessor;
  char* pDatatype;
  char* pParameters;
  void* pSecurityDescriptor;
  DWORD Attributes;
  DWORD Priority;
  DWORD DefaultPriority;
  DWORD StartTime;
  DWORD UntilTime;
  DWORD Status; // PRINTER_STATUS_* bits
  DWORD cJobs;  // jobs not yet done
  DWORD AveragePPM;
};

struct PRINTER_INFO_5 {
  char* pPrinterName;
  char* pPortName;
  DWORD Attributes;
  DWORD DeviceNotSelectedTimeout;
  DWORD TransmissionRetryTimeout;
};

constexpr DWORD PRINTER_ENUM_DEFAULT = 0x1;
constexpr DWORD PRINTER_ENUM_LOCAL = 0x2;
constexpr DWORD PRINTER_ENUM_CONNECTIONS = 0x4;
constexpr DWORD PRINTER_ENUM_NAME = 0x8;
constexpr DWORD PRINTER_ENUM_NETWORK = 0x40;

constexpr DWORD PRINTER_ATTRIBUTE_QUEUED = 0x1;
constexpr DWORD PRINTER_ATTRIBUTE_DIRECT = 0x2;
constexpr DWORD PRINTER_ATTRIBUTE_DEFAULT = 0x4;
constexpr DWORD PRINTER_ATTRIBUTE_SHARED = 0x8;
constexpr DWORD PRINTER_ATTRIBUTE_NETWORK = 0x10;
constexpr DWORD PRINTER_ATTRIBUTE_LOCAL = 0x40;

constexpr DWORD PRINTER_STATUS_PAUSED = 0x1;
constexpr DWORD PRINTER_STATUS_ERROR = 0x2;
constexpr DWORD PRINTER_STATUS_PENDING_DELETION = 0x4;
constexpr DWORD PRINTER_STATUS_PAPER_JAM = 0x8;
constexpr DWORD PRINTER_STATUS_PAPER_OUT = 0x10;
constexpr DWORD PRINTER_STATUS_MANUAL_FEED = 0x20;
constexpr DWORD PRINTER_STATUS_PAPER_PROBLEM = 0x40;
constexpr DWORD PRINTER_STATUS_OFFLINE = 0x80;
constexpr DWORD PRINTER_STATUS_IO_ACTIVE = 0x100;
constexpr DWORD PRINTER_STATUS_BUSY = 0x200;
constexpr DWORD PRINTER_STATUS_PRINTING = 0x400;
constexpr DWORD PRINTER_STATUS_OUTPUT_BIN_FULL = 0x800;
constexpr DWORD PRINTER_STATUS_NOT_AVAILABLE = 0x1000;
constexpr DWORD PRINTER_STATUS_WAITING = 0x2000;
constexpr DWORD PRINTER_STATUS_PROCESSING = 0x4000;
constexpr DWORD PRINTER_STATUS_INITIALIZING = 0x8000;
constexpr DWORD PRINTER_STATUS_WARMING_UP = 0x10000;
constexpr DWORD PRINTER_STATUS_TONER_LOW = 0x20000;
constexpr DWORD PRINTER_STATUS_NO_TONER = 0x40000;
constexpr DWORD PRINTER_STATUS_PAGE_PUNT = 0x80000;
constexpr DWORD PRINTER_STATUS_USER_INTERVENTION = 0x100000;
constexpr DWORD PRINTER_STATUS_OUT_OF_MEMORY = 0x200000;
constexpr DWORD PRINTER_STATUS_DOOR_OPEN = 0x400000;
constexpr DWORD PRINTER_STATUS_SERVER_UNKNOWN = 0x800000;

constexpr DWORD ERROR_INVALID_NAME = 123;
constexpr DWORD ERROR_INVALID_PRINTER_NAME = 1801;
constexpr DWORD ERROR_CANCELLED = 1223;
constexpr DWORD ERROR_PRINT_CANCELLED = 63;
constexpr DWORD ERROR_NOT_FOUND = 1168;

// Level 2 or 5 into Buffer (the structures first, then their DEVMODEs, their texts at the end).
// Needed gets the bytes the whole answer takes, Returned the number of printers. Too small a
// buffer (a null one with size 0 is the size query) gives FALSE and ERROR_INSUFFICIENT_BUFFER;
// with no printer at all the answer is TRUE with 0 bytes. PRINTER_ENUM_DEFAULT lists the default
// printer alone, and without printers fails with ERROR_INVALID_NAME. Other levels:
// ERROR_INVALID_LEVEL.
BOOL EnumPrinters(DWORD Flags, const char* Name, DWORD Level, Byte* Buffer, DWORD BufSize,
                  DWORD* Needed, DWORD* Returned);
// Section "windows", key "device": "name,driver,port" of the default printer; Default when there
// is none. Other keys and sections answer Default. Returns the characters copied (the answer is
// cut to Size - 1 characters and terminated).
DWORD GetProfileString(const char* AppName, const char* KeyName, const char* Default,
                       char* ReturnedString, DWORD Size);
// FALSE and ERROR_INVALID_PRINTER_NAME for a name no printer has (ignoring case).
BOOL OpenPrinter(const char* PrinterName, HANDLE* Printer, void* Defaults);
BOOL ClosePrinter(HANDLE Printer);
// Level 2 only (ERROR_INVALID_LEVEL otherwise); the state is read anew at every call.
BOOL GetPrinter(HANDLE Printer, DWORD Level, Byte* Buffer, DWORD BufSize, DWORD* Needed);
constexpr DWORD ERROR_INVALID_LEVEL = 124;
// The dialog that connects a network printer (SetConnectPrinterDialog); a handle of the printer
// it connected, 0 when none was (no dialog, or cancelled). Flags are not read.
HANDLE ConnectToPrinterDlg(HWND Parent, DWORD Flags);

// A printer the print server finds on the network and has no queue for.
struct TNetworkPrinterOffer {
  AnsiString Name, Uri, MakeModel, Location; // Windows-1254
};
std::vector<TNetworkPrinterOffer> FindNetworkPrinters();
// Adds the printer at Uri (ipp://host[:port]/path and the like) to the print server's printers
// as Name, letters, digits and "-_." (others become "_", cut to 127), for the user without
// administrator rights where the server allows it. FALSE with PrintErrorText saying why: a
// printer of the list has that queue name already (ERROR_PRINTER_ALREADY_EXISTS; it is left as
// it was), the server refuses or cannot be reached, no printer answers at the address within a
// few seconds (the reason the connection gave), the printer takes no PDF documents; TRUE when
// the printer is in the list.
BOOL AddNetworkPrinter(const char* Name, const char* Uri);
constexpr DWORD ERROR_PRINTER_ALREADY_EXISTS = 1802;
// The queue name AddNetworkPrinter makes of Name.
AnsiString NetworkPrinterQueueName(const AnsiString& Name);
// Whether AddNetworkPrinter can add a printer now: the print server is reached and lets this
// user add printers. FALSE with PrintErrorText saying why not.
BOOL CanAddNetworkPrinters();
// Why the last reading of the printer list could not read it (the print server cannot be
// reached), in words an operator reads; empty when it was read, so that a list holding only the
// PDF-file printer means there is no printer.
AnsiString PrinterListFailure();

// Mode 0: the size of the printer's DEVMODE. DM_OUT_BUFFER: the printer's defaults into Out,
// merged with the fields In carries when DM_IN_BUFFER is set; DM_IN_PROMPT: the properties dialog
// (SetPrinterPropertiesDialog) edits a copy, and Out gets it only when the user confirms: IDOK
// (1) or IDCANCEL (2). Negative on failure.
int DocumentProperties(HWND Wnd, HANDLE Printer, const char* DeviceName, DEVMODE* Out,
                       const DEVMODE* In, DWORD Mode);

// What a printer offers for each setting of its properties dialog: the values the DEVMODE field
// may take, in the printer's order, and the printer's default (one of them). Papers and bins
// carry the names DeviceCapabilities gives; the other settings leave Name empty for the dialog
// to name. A setting with one choice cannot be changed; one without any is not offered at all.
struct TPrinterChoice {
  short Value = 0;
  AnsiString Name;
};
struct TPrinterSetting {
  std::vector<TPrinterChoice> Choices;
  short Default = 0;
  bool Offers(short Value) const;
};
struct TPrinterChoices {
  TPrinterSetting Duplex;  // dmDuplex: DMDUP_SIMPLEX, DMDUP_VERTICAL, DMDUP_HORIZONTAL
  TPrinterSetting Color;   // dmColor: DMCOLOR_MONOCHROME, DMCOLOR_COLOR
  TPrinterSetting Quality; // dmPrintQuality: DMRES_DRAFT, DMRES_MEDIUM, DMRES_HIGH
  TPrinterSetting Paper;   // dmPaperSize: the ids of DC_PAPERS
  TPrinterSetting Source;  // dmDefaultSource: the ids of DC_BINS
  int MaxCopies = 1, DefaultCopies = 1;
};
// The choices of the printer named PrinterName; FALSE with ERROR_INVALID_PRINTER_NAME for an
// unknown printer, with ERROR_NOT_SUPPORTED for one that cannot be reached.
BOOL GetPrinterChoices(const char* PrinterName, TPrinterChoices& Choices);

constexpr Word DC_FIELDS = 1;
constexpr Word DC_PAPERS = 2;
constexpr Word DC_PAPERSIZE = 3;
constexpr Word DC_MINEXTENT = 4;
constexpr Word DC_MAXEXTENT = 5;
constexpr Word DC_BINS = 6;
constexpr Word DC_DUPLEX = 7;
constexpr Word DC_SIZE = 8;
constexpr Word DC_EXTRA = 9;
constexpr Word DC_VERSION = 10;
constexpr Word DC_DRIVER = 11;
constexpr Word DC_BINNAMES = 12;
constexpr Word DC_PAPERNAMES = 16;
constexpr Word DC_ENUMRESOLUTIONS = 13;
constexpr Word DC_COPIES = 18;
constexpr Word DC_COLLATE = 22;
constexpr Word DC_COLORDEVICE = 32;
// The count of entries (papers, bins), or the value (copies, duplex 0/1, collate 0/1, extents as
// width in the low and height in the high 16 bits, tenths of a millimetre); -1 for a printer no
// one has or a capability not kept. Output, when not null, gets the entries: Word ids, POINT
// sizes (tenths of a millimetre), 64-character paper names, 24-character bin names.
int DeviceCapabilities(const char* Device, const char* Port, Word Capability, char* Output,
                       const DEVMODE* DevMode);

// ---------------------------------------------------------------------------------------------
// Printer contexts. CreateDC and CreateIC take the printer's name as Device ("WINSPOOL" or null as
// Driver, the port is not needed); null with ERROR_INVALID_PRINTER_NAME for an unknown one.
// DeleteDC of the graphics layer releases them (aborting a job in progress).
HDC CreateDC(const char* Driver, const char* Device, const char* Port, const DEVMODE* InitData);
HDC CreateIC(const char* Driver, const char* Device, const char* Port, const DEVMODE* InitData);
// The settings take effect from the next StartPage. Returns DC, or null for a context that is not
// a printer's.
HDC ResetDC(HDC DC, const DEVMODE* InitData);

struct DOCINFO {
  int cbSize;
  const char* lpszDocName;
  const char* lpszOutput; // null: to the printer
  const char* lpszDatatype;
  DWORD fwType;
};
using ABORTPROC = BOOL (*)(HDC DC, int Error);
constexpr int SP_ERROR = -1;
constexpr int SP_APPABORT = -2;
constexpr int SP_USERABORT = -3;
constexpr int SP_OUTOFDISK = -4;

// The job id (> 0), or SP_ERROR. The PDF-file printer without lpszOutput asks for a file name
// (SetPrintFilePrompt); cancelling answers SP_ERROR with ERROR_CANCELLED and is no failure, while
// without a prompt there is nowhere to print (ERROR_NOT_FOUND, with the reason). With an output
// file the document is written as the file writers write theirs: through a temporary file beside
// it ("<name>.tmp-<pid>-XXXXXX", those of writers that died removed first) renamed into place at
// EndDoc; a name leading through symbolic links writes the file they lead to; a name holding
// something that is no regular file (a FIFO, a directory) or a file this process may not write
// is refused here; the file keeps its permissions, a new one gets the usual ones under the umask.
int StartDoc(HDC DC, const DOCINFO* DocInfo);
int StartPage(HDC DC);
// An abort procedure answering FALSE at EndPage aborts the job (SP_APPABORT).
int EndPage(HDC DC);
// Submits the document; a submission that fails answers SP_ERROR (the job is cancelled and
// GetLastError says why), never success.
int EndDoc(HDC DC);
// Discards the document: no job stays at the printer, no file is written, no temporary is left.
int AbortDoc(HDC DC);
int SetAbortProc(HDC DC, ABORTPROC Proc);

// Why the last failed spooler or printer-context call failed (OpenPrinter, CreateDC, CreateIC,
// StartDoc, EndPage, EndDoc), in words an operator reads: the print server cannot be reached, no
// printer is installed, the printer no longer exists or does not accept jobs, the file cannot be
// written and why. Empty after a cancelled file prompt.
AnsiString PrintErrorText();

// ---------------------------------------------------------------------------------------------
// Hooks for the layers above: the properties dialog (edits Mode in place, true when confirmed),
// the file prompt of the PDF-file printer (true with a file name), and the handler called when
// the printer list or the default printer changes (the windowing layer broadcasts
// WM_WININICHANGE with "devices"). Each replaces the previous; an empty one restores the default
// (no dialog: IDCANCEL; no prompt: the PDF-file printer prints nowhere; no handler).
void SetPrinterPropertiesDialog(
    std::function<bool(HWND Wnd, const AnsiString& Printer, DEVMODE& Mode)> Dialog);
void SetPrintFilePrompt(
    std::function<bool(const AnsiString& DocName, AnsiString& FileName)> Prompt);
void SetPrinterChangeHandler(std::function<void()> Handler);
// The connect dialog of ConnectToPrinterDlg: true with the name of the printer it connected.
void SetConnectPrinterDialog(std::function<bool(HWND Parent, AnsiString& Printer)> Dialog);
// Whether the properties dialog, the file prompt and the connect dialog are installed.
bool PrinterPropertiesDialogInstalled();
bool PrintFilePromptInstalled();
bool ConnectPrinterDialogInstalled();
// Reads the printer list anew and calls the change handler when the printers or the default
// printer differ from the last reading (EnumPrinters reads too).
void CheckPrinterChanges();
