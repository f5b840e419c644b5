#pragma once
// The parts of the workbook writer below its interface: BIFF8 record builders, the record lists,
// the palette, the shared string table, the compound-file container and the buffered output.
// The writer (cxXLSExport.cpp) uses them; the tests check their bytes.

#include <condition_variable>
#include <exception>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

#include "export/cxExport.h"

struct TFormatSettings;

// ---------------------------------------------------------------------------------------------
// Palette: 56 colours (slot s is colour index s + 8), starting as the BIFF8 default palette.
// A colour that a font, fill or border uses moves into the used area at the top, the first to
// index 63, the next to 62 and so on; a default colour that is used moves there too, so later
// colours cannot overwrite it. Once all 56 slots are used, the automatic answers stand in.
enum class TcxXLSColorUse { Font, Pattern, Border };

class TcxXLSPalette {
public:
  static constexpr int SlotCount = 56;
  TcxXLSPalette();
  // The colour index for one use of an RGB colour (see the class comment). Font colour 0 gives
  // 0x7FFF (automatic), the window colour as a pattern and 0 as a border give 0x40.
  Word ColorIndex(Cardinal AColor, TcxXLSColorUse AUse);
  Cardinal Colors(int ASlot) const { return FColors[ASlot]; }
  int FreeSlot() const { return FFreeSlot; } // -1 when full
  // The PALETTE record's body: 56, then every colour as R, G, B, 0.
  std::string RecordBody() const;

private:
  Cardinal FColors[SlotCount];
  int FFreeSlot = SlotCount - 1;
};

// ---------------------------------------------------------------------------------------------
// Record ids and fixed values
namespace detail {
constexpr Word xlsBOF = 0x0809, xlsEOF = 0x000A, xlsTABID = 0x013D, xlsWINDOW1 = 0x003D,
               xlsFONT = 0x0031, xlsXF = 0x00E0, xlsPALETTE = 0x0092, xlsSTYLE = 0x0293,
               xlsBOUNDSHEET = 0x0085, xlsSST = 0x00FC, xlsCONTINUE = 0x003C, xlsEXTSST = 0x00FF,
               xlsSUPBOOK = 0x01AE, xlsEXTERNSHEET = 0x0017, xlsDIMENSIONS = 0x0200,
               xlsWINDOW2 = 0x023E, xlsCOLINFO = 0x007D, xlsROW = 0x0208, xlsBLANK = 0x0201,
               xlsBOOLERR = 0x0205, xlsNUMBER = 0x0203, xlsLABEL = 0x0204, xlsLABELSST = 0x00FD,
               xlsMERGEDCELLS = 0x00E5;

// Built-in number formats: short date, time with seconds, short date with time, currency.
constexpr Word xlsFormatDate = 14, xlsFormatTime = 21, xlsFormatDateTime = 22,
               xlsFormatCurrency = 5;

constexpr Integer xlsMaxColumns = 256;
constexpr Integer xlsMaxRows = 65536;
constexpr Integer xlsSheetNameMax = 31;
constexpr Integer xlsMergedPerRecord = 1024;
constexpr Integer xlsMaxColumnWidth = 65280; // 255 characters, in 1/256 of a character
constexpr Integer xlsMaxRowHeight = 8180;    // 409 points, in twips
// The fixed XF records: 0 to 14 and 16 to 20 are style XFs (16 to 20 those of the built-in
// styles Comma, Comma [0], Currency, Currency [0] and Percent, which the STYLE records name),
// 15 is the default cell XF. The styles' XF records follow them.
constexpr Integer xlsFixedXFCount = 21;
constexpr Integer xlsFirstStyleXF = xlsFixedXFCount;
// The bytes of the fixed records of the stream (those without the sheet name, the styles'
// fonts and XFs, the string table, column and row records, cells and merged ranges): of the
// globals and of the worksheet.
constexpr Int64 xlsFixedGlobalsSize = 920 + 24 * (xlsFixedXFCount - 17);
constexpr Int64 xlsFixedStreamSize = xlsFixedGlobalsSize + 64;
// The first font index of the styles' FONT records (0 to 3 and 5 are the fixed fonts; 4 does not
// exist).
constexpr Integer xlsFirstStyleFont = 6;

// Little-endian appenders.
inline void PutByte(std::string& B, Byte V) { B.push_back(char(V)); }
inline void PutWord(std::string& B, Word V) {
  B.push_back(char(V & 0xFF));
  B.push_back(char(V >> 8));
}
inline void PutDWord(std::string& B, Cardinal V) {
  for (int i = 0; i < 4; ++i) B.push_back(char((V >> (8 * i)) & 0xFF));
}
void PutDouble(std::string& B, double V);
void PutWide(std::string& B, const WideString& W); // UTF-16LE code units
// A whole record: id, body length, body.
std::string XLSRecord(Word Id, const std::string& Body);

// The BIFF8 default colour of palette slot s (index s + 8), RGB with red in the low byte.
Cardinal XLSDefaultPaletteColor(int ASlot);

// FONT body of a style (its colour through the palette).
std::string XLSFontBody(const TcxExportCellStyle& AStyle, TcxXLSPalette& APalette);
// XF body of a style: font index, number format (0 or one of the built-in ones), the merge flag.
std::string XLSXFBody(const TcxExportCellStyle& AStyle, Word AFontIndex, Word ANumberFormat,
                      bool AMerged, TcxXLSPalette& APalette);
// The fixed XF bodies (XF 0 to 20).
std::string XLSFixedXFBody(int AIndex);

// The records of the globals and the worksheet that carry no data of the export, as whole
// records (header included).
std::string XLSGlobalsHead();    // BOF, TABID, WINDOW1, the five fixed FONTs
std::string XLSFixedXFRecords(); // XF 0 to 20
std::string XLSStyleRecords();   // the six STYLE records
std::string XLSBoundSheet(Cardinal ASheetPosition, const WideString& ASheetName);
std::string XLSGlobalsTail(); // SUPBOOK, EXTERNSHEET, EOF
std::string XLSWorksheetHead(Integer ARowCount, Integer AColCount, bool AGridLines);

// Date serial of the spreadsheet (1900-02-29 counted) and the number format it needs.
double XLSDateSerial(TDateTime AValue, Word& ANumberFormat);
// The locale's money text to a currency (see the writer's typed parse); false when it is not
// one: a thousands separator (with a non-empty locale separator) or the currency string must
// be there.
bool XLSParseCurrency(const AnsiString& AText, const TFormatSettings& ASettings, Currency& AValue);
// The sheet name for a file name: without folder and extension, the characters the format
// refuses (: \ / ? * [ ]) and a leading or trailing apostrophe as "_", at most 31 characters,
// "Sheet1" when nothing is left.
AnsiString XLSSheetName(const AnsiString& AFileName);
// Column width in 1/256 of a character and row height in twips for pixels, on a screen of
// AScale times 96 dots per inch, clamped to what the format holds.
Word XLSColumnWidth(Integer APixels, double AScale);
Word XLSRowHeight(Integer APixels, double AScale);
// The display's dots per inch over 96, at least 1 (read once).
double XLSScreenScale();
} // namespace detail

// ---------------------------------------------------------------------------------------------
// Records of one id (FONT or XF), each body kept once: AddUnique finds an equal body by hash
// and bytes.
class TcxXLSRecordsList {
public:
  explicit TcxXLSRecordsList(Word ARecordId) : FRecordId(ARecordId) {}
  // The index of the stored body equal to ABody, appending it when there is none.
  Integer AddUnique(const std::string& ABody);
  Integer Add(const std::string& ABody);
  Integer Count() const { return Integer(FItems.size()); }
  const std::string& Items(Integer AIndex) const { return FItems[size_t(AIndex)]; }
  Word RecordId() const { return FRecordId; }
  // Sum of 4 + body length.
  Int64 TotalSize() const { return FTotalSize; }
  void Write(std::string& AOut) const;

private:
  Word FRecordId;
  std::vector<std::string> FItems;
  std::unordered_multimap<Cardinal, Integer> FByHash;
  Int64 FTotalSize = 0;
};

// ---------------------------------------------------------------------------------------------
// Shared string table: SST and CONTINUE record bodies of at most 8192 bytes, a string split
// across records at whole characters with the flags byte repeated, then EXTSST.
class TcxXLSSharedStringTable {
public:
  static constexpr Integer MaxBody = 8192;
  static constexpr Integer MaxChars = 32768;

  TcxXLSSharedStringTable();
  // Adds the text (cut to MaxChars) as a new entry, also when an equal one is there; its index.
  Integer Add(const WideString& AText);
  Integer Count() const { return Integer(FStrings.size()); }
  bool Empty() const { return FStrings.empty(); }
  // Bytes of all its records, EXTSST included; 0 when empty.
  Int64 Size() const;
  // Appends its records; APosition is the stream position of the SST record's first byte.
  void Write(std::string& AOut, Int64 APosition) const;
  // Strings per EXTSST bucket and bucket count for AUnique strings.
  static void ExtSSTLayout(Integer AUnique, Integer& APerBucket, Integer& ABuckets);
  // The record bodies (block 0 is the SST with its two counts still 0).
  const std::vector<std::string>& Blocks() const { return FBlocks; }

private:
  struct TStringInfo {
    Integer Block;  // index in FBlocks
    Integer Offset; // of its character count in the block's body
  };
  std::vector<std::string> FBlocks;
  std::vector<TStringInfo> FStrings;
};

// ---------------------------------------------------------------------------------------------
// Compound-file container (version 3, 512-byte sectors) around one stream "Workbook" of a size
// known in advance: Header builds every structure before the stream (header, FAT, DIFAT,
// directory and, for a stream under 4096 bytes, the mini FAT); the stream follows it directly
// and is padded with zeros to a whole sector (Padding).
class TcxXLSWorkBookWriter {
public:
  // EcxExportData "Error write XLS file" for AStreamSize <= 0.
  explicit TcxXLSWorkBookWriter(Int64 AStreamSize);
  const std::string& Block() const { return FBlock; }
  // Writes the block at the stream's position; EcxExportData without a stream.
  void WriteHeader(TStream* AStream) const;
  Int64 Padding() const; // zeros after the stream
  Integer FATSectors() const { return FFATCount; }
  Integer DIFATSectors() const { return FDIFATCount; }
  Int64 StreamSectors() const { return FSectors; }
  bool SmallFile() const { return FStreamSize < 4096; }

private:
  void FillHeader();
  void FillDirectory();
  void FillFAT();
  void FillSmallFileFAT();
  void FillDIFATSectors();
  void SetEntry(Int64 ASector, Integer AIndex, Cardinal AValue); // 32-bit entry of a sector
  Int64 FStreamSize;
  Int64 FSectors;
  Integer FFATCount = 1, FDIFATCount = 0;
  std::vector<Cardinal> FFATSectorNumbers; // file sector of each FAT sector
  std::string FBlock;
};

// Output of the workbook stream: a buffer over the file stream that counts what went through,
// and blocks of cell records handed to a writing thread, so that the file system copies one
// block while the next is built. The stream is used by one thread at a time: every write of the
// calling thread waits for the block in flight first. A failure of the writing thread is raised
// by the next call that waits (at the latest Flush).
class TcxXLSOutput {
public:
  static constexpr size_t BlockSize = size_t(1) << 20;
  explicit TcxXLSOutput(TStream* AStream);
  ~TcxXLSOutput(); // waits for the block in flight; its failure is dropped
  TcxXLSOutput(const TcxXLSOutput&) = delete;
  TcxXLSOutput& operator=(const TcxXLSOutput&) = delete;
  std::string& Buffer() { return FBuffer; } // append, then call Written
  void Written() {
    if (FBuffer.size() >= BufferSize) Flush();
  }
  // Writes the buffer and waits for the block in flight.
  void Flush();
  // Hands over a block of bytes (after what the buffer holds), written before it returns.
  void Write(const char* AData, size_t ASize);
  // A block of BlockSize bytes to build records in, not in flight.
  char* FreeBlock() { return FBlocks[FFree].get(); }
  // Hands the free block over with its first ASize bytes (after what the buffer holds) to the
  // writing thread; the other block becomes the free one once its write is done.
  void WriteBlock(size_t ASize);
  Int64 Count() const { return FFlushed + Int64(FBuffer.size()); }

private:
  static constexpr size_t BufferSize = 1 << 20;
  void Wait(); // for the block in flight; raises its failure
  void Run();  // the writing thread
  TStream* FStream;
  std::string FBuffer;
  Int64 FFlushed = 0;
  std::unique_ptr<char[]> FBlocks[2];
  int FFree = 0;
  // The writing thread (started with the first block) and its one job.
  std::thread FThread;
  std::mutex FLock;
  std::condition_variable FChanged;
  const char* FJob = nullptr;
  size_t FJobSize = 0;
  bool FBusy = false, FStop = false;
  std::exception_ptr FFailure;
};
