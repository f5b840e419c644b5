// The workbook writer: keeps every cell of the range as a small record (kind, style, value) in
// blocks of rows made as the rows are filled, resolves each cell's style to an XF record on
// Commit, and writes the stream in one pass
// behind the compound-file header: globals (fonts, XFs, palette, sheet, strings), then the
// worksheet (dimensions, columns, rows, cells, merged ranges).
//
// Sections: construction and registration - range and styles - values - typed parse - merged
// ranges, widths, heights - Commit (XF resolution, stream size, writing).

#include "export/cxXLSExport.h"

#include <algorithm>
#include <atomic>
#include <bit>
#include <cctype>
#include <cmath>
#include <cstring>
#include <limits>
#include <mutex>
#include <new>
#include <system_error>
#include <thread>

#include <fcntl.h>
#include <sys/mman.h>

#include "export/cxExport_internal.h"
#include "export/cxXLSExport_internal.h"
#include "platform/rtl/CodePages.h"
#include "platform/rtl/Locale.h"
#include "platform/rtl/ScopeExit.h"
#include "platform/rtl/Streams.h"
#include "platform/rtl/SysUtils.h"
#include "platform/rtl/Variants.h"

using namespace detail;

IMPLEMENT_CLASS(TcxXLSExportProvider, TcxCustomExportProvider)

struct TcxXLSExportProvider::TParseTexts {
  // A copy of the locale's settings for currencies: the process-wide ones stay as they are.
  TFormatSettings Currency;
  AnsiString True, False;
  // The first characters of every text a parse may read a value from; a text starting with
  // another one stays a text without trying the parses (most texts of a typed text column).
  bool MayStart[256] = {};
};

namespace {

// Cell flags: kind in bits 0-2, merged block in bit 3, pending number format in bits 4-6,
// style set in bit 7.
constexpr Byte KindMask = 0x07;
constexpr Byte MergedFlag = 0x08;
constexpr int FormatShift = 4;
// The cell's style was set: its XF word holds it. A cell without holds style 0, and its XF
// word is never written or read, so that a table of plain values takes no memory for it.
constexpr Byte StyledFlag = 0x80;
constexpr Byte KeptFlags = MergedFlag | StyledFlag; // what setting a value keeps
// Pending number formats: none, date, time, date and time, currency.
constexpr Byte PendingNone = 0, PendingCurrency = 4;
constexpr Word PendingFormats[5] = {0, xlsFormatDate, xlsFormatTime, xlsFormatDateTime,
                                    xlsFormatCurrency};
// Style indexes are kept plus 16 until resolved, as the XF word of the cell image.
constexpr Integer StyleBias = 16;
constexpr Int64 RecordSizes[] = {10, 12, 18, 0, 14}; // by kind; LABEL adds its body
// Rows of a cell block: at most 256 columns x 13 bytes x 256 rows, under a megabyte.
constexpr int CellBlockShift = 8;
constexpr Integer CellBlockRows = 1 << CellBlockShift;

Byte PendingOf(Word AFormat) {
  for (Byte i = 1; i < 5; ++i)
    if (PendingFormats[i] == AFormat) return i;
  return PendingNone;
}

bool HasHighCharacters(const AnsiString& S) {
  for (char c : S)
    if (static_cast<unsigned char>(c) > 127) return true;
  return false;
}

// A LABEL cell's value: where its body lies in the label bytes (bits 16 and up) and its length
// (bits 0-15; a body is at most 3 + 2 x 127 or 3 + 255 bytes).
uint64_t LabelPlace(size_t AOffset, size_t ASize) { return uint64_t(AOffset) << 16 | ASize; }
size_t LabelOffset(uint64_t AValue) { return size_t(AValue >> 16); }
size_t LabelSize(uint64_t AValue) { return size_t(AValue & 0xFFFF); }

// The bits all flags of a run of cells have (AAll) and those any of them has (AAny): the run is
// of one kind when they agree on it.
inline void RunFlags(const Byte* AFlags, Integer ACount, Byte& AAll, Byte& AAny) {
  Byte all = 0xFF, any = 0;
  for (Integer k = 0; k < ACount; ++k) {
    all &= AFlags[k];
    any |= AFlags[k];
  }
  AAll = all;
  AAny = any;
}
} // namespace

// The cells of CellBlockRows rows (fewer in the last block). Flags start blank (style 0); the
// style words are made with the block's first style set (StyledFlag), values are written with
// the kind that has one, and each is read only then.
struct TcxXLSExportProvider::TCellBlock {
  // AStore: the block's part of the cell store (its values, then its flags); without a store
  // the block takes its own memory from the heap. The flags are cleared; a value is read only
  // with a kind that has one.
  TCellBlock(Integer ARows, Integer ACols, char* AStore)
      : Rows(size_t(ARows)), Count(Rows * size_t(ACols)),
        Own(AStore ? nullptr : new char[Count * (sizeof(uint64_t) + 1)]),
        Values(reinterpret_cast<uint64_t*>(AStore ? AStore : Own.get())),
        Flags(reinterpret_cast<Byte*>(Values + Count)) {
    std::memset(Flags, 0, Count);
  }
  size_t Index(Integer ACol, Integer ARow) const {
    return size_t(ACol) * Rows + (size_t(ARow) & (CellBlockRows - 1));
  }
  size_t Rows;
  size_t Count;
  std::unique_ptr<char[]> Own;
  uint64_t* Values;
  Byte* Flags;
  std::unique_ptr<Cardinal[]> XF; // made with the block's first style
  // A cell of the block has a style or is merged: setting a value keeps those flags. Until
  // then a value is stored without reading the flags first (a block is filled once, mostly).
  bool HasKeptFlags = false;
  // Bit m is set when a cell of the block may have the merge flag and format m (bits 3 to 6 of
  // its flags); blank cells have 0.
  unsigned Plains = 1;
  void Mark(Byte AFlags) { Plains |= 1u << ((AFlags >> 3) & 0x0F); }
};

// The values and flags of every cell block of a large range (a sheet of millions of cells): a
// reservation of address space of its own that takes memory only where cells are set (the pages
// a block's cells touch), in large pages where the system gives them; small pages would cost a
// fault each few hundred cells. The blocks of a smaller range take their memory from the heap,
// which hands one export's to the next.
//
// A store let go is kept for the next export (one store for the process, the larger one when
// two are let go), its pages handed back to the system as free (MADV_FREE): the system takes
// them when it needs memory, and until then the next export reuses them without the kernel
// clearing fresh pages for it. What a kept page holds is undefined (the old bytes or zeros), so
// a block clears its flags when it is made.
class TcxXLSExportProvider::TCellStore {
public:
  static constexpr size_t LargeStore = size_t(32) << 20;
  explicit TCellStore(size_t ASize) {
    {
      std::lock_guard<std::mutex> lock(Spare().Lock);
      std::swap(FBase, Spare().Base);
      std::swap(FSize, Spare().Size);
    }
    if (FBase && FSize >= ASize) return;
    if (FBase) ::munmap(FBase, FSize); // too small for this range: a larger one replaces it
    FSize = ASize;
    void* p = ::mmap(nullptr, FSize, PROT_READ | PROT_WRITE,
                     MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    if (p == MAP_FAILED) throw std::bad_alloc();
    FBase = static_cast<char*>(p);
#ifdef MADV_HUGEPAGE
    ::madvise(FBase, FSize, MADV_HUGEPAGE); // a hint: small pages work the same
#endif
  }
  ~TCellStore() {
#ifdef MADV_FREE
    ::madvise(FBase, FSize, MADV_FREE);
#else
    ::madvise(FBase, FSize, MADV_DONTNEED);
#endif
    char* other = FBase;
    size_t otherSize = FSize;
    {
      std::lock_guard<std::mutex> lock(Spare().Lock);
      if (Spare().Size <= FSize) {
        std::swap(other, Spare().Base);
        std::swap(otherSize, Spare().Size);
      }
    }
    if (other) ::munmap(other, otherSize);
  }
  TCellStore(const TCellStore&) = delete;
  TCellStore& operator=(const TCellStore&) = delete;
  char* At(size_t AOffset) const { return FBase + AOffset; }

private:
  struct TSpare {
    std::mutex Lock;
    char* Base = nullptr;
    size_t Size = 0;
  };
  // Never destroyed: an export may end after the statics are gone; the system takes the
  // mapping back with the process.
  static TSpare& Spare() {
    static TSpare* spare = new TSpare;
    return *spare;
  }
  char* FBase = nullptr;
  size_t FSize = 0;
};

// The space of a file being written, reserved by a thread of its own from the start of the file
// up to a size, in steps, until the size is reached or the reserve is let go (which waits for
// the step under way). The writer reserves its file's space while the cells of a large range
// come, and lets the reserve go at Commit: on a file system in memory the writes then copy into
// pages the system gave while the cells came, instead of asking for each page as they go. The
// file's size stays as it is (the space is reserved beyond its end) and the size reserved is
// never more than the file's size at Commit, so the file written is the same. A file system
// that cannot reserve ends the reserve; the writes then take the space as always.
class TcxXLSExportProvider::TFileReserve {
public:
  static constexpr Int64 Step = Int64(4) << 20;
  TFileReserve(Integer AHandle, Int64 ASize)
      : FThread([this, AHandle, ASize] {
          for (Int64 at = 0; at < ASize && !FStop.load(std::memory_order_relaxed); at += Step)
            if (::fallocate(AHandle, FALLOC_FL_KEEP_SIZE, off_t(at),
                            off_t(std::min(Step, ASize - at))) != 0)
              return;
        }) {}
  ~TFileReserve() {
    FStop = true;
    FThread.join();
  }
  TFileReserve(const TFileReserve&) = delete;
  TFileReserve& operator=(const TFileReserve&) = delete;
  // A reserve, or none when no thread can be made for it (the writes then take the space).
  static std::unique_ptr<TFileReserve> Start(Integer AHandle, Int64 ASize) {
    try {
      return std::make_unique<TFileReserve>(AHandle, ASize);
    } catch (const std::system_error&) {
      return nullptr;
    }
  }

private:
  std::atomic<bool> FStop{false};
  std::thread FThread;
};

namespace detail {
void RegisterXLSExportProvider() {
  AddExportProviderClass(cxExportProviderClass<TcxXLSExportProvider>());
}
} // namespace detail

// ---------------------------------------------------------------------------------------------
// Construction

TcxXLSExportProvider::TcxXLSExportProvider(const AnsiString& AFileName)
    : TcxCustomExportProvider(AFileName), FSheetName(XLSSheetName(AFileName)) {
  FFile = std::make_unique<TAtomicFileStream>(AFileName);
  FFonts = std::make_unique<TcxXLSRecordsList>(xlsFONT);
  FXFs = std::make_unique<TcxXLSRecordsList>(xlsXF);
  FSST = std::make_unique<TcxXLSSharedStringTable>();
  FPalette = std::make_unique<TcxXLSPalette>();
  FStyleManager = TcxExportStyleManager::GetInstance(AFileName);
}

TcxXLSExportProvider::~TcxXLSExportProvider() {
  FReserve.reset(); // before the file goes
  FStyleManager->Release();
}

AnsiString TcxXLSExportProvider::ExportName() { return cxGetResString(&scxExportToExcel); }

// ---------------------------------------------------------------------------------------------
// Range and styles

namespace {
[[noreturn, gnu::noinline, gnu::cold]] void RaiseNoRange() {
  throw EcxExportData(cxGetResString(&scxInvalidCellDimension));
}
} // namespace

// Every cell call starts here: inline, the failure out of the way.
inline bool TcxXLSExportProvider::CheckCell(Integer ACol, Integer ARow) {
  if (FColCount < 0) RaiseNoRange();
  return Cardinal(ACol) < Cardinal(FColCount) && Cardinal(ARow) < Cardinal(FRowCount);
}

void TcxXLSExportProvider::SetRange(Integer AColCount, Integer ARowCount, bool IsVisible) {
  FCutColumns = std::max(AColCount - xlsMaxColumns, 0);
  FCutRows = std::max(ARowCount - xlsMaxRows, 0);
  FColCount = std::clamp(AColCount, 0, xlsMaxColumns);
  FRowCount = std::clamp(ARowCount, 0, xlsMaxRows);
  FGridLines = IsVisible;
  FBlocks.clear();
  FBlocks.resize(size_t((FRowCount + CellBlockRows - 1) / CellBlockRows));
  FCellStore.reset();
  FReserve.reset();
  if (FBlocks.size() * BlockBytes() >= TCellStore::LargeStore) {
    FCellStore = std::make_unique<TCellStore>(FBlocks.size() * BlockBytes());
    // Every cell of the range is written, a blank one as the shortest record (10 bytes): the
    // file holds at least that much.
    if (FFile) FReserve = TFileReserve::Start(FFile->Handle(), Int64(FColCount) * FRowCount * 10);
  }
  FLabelBytes.clear();
  // Every new cell has style 0: make sure there is one (the default style, when the file has
  // none yet), so that a table without styles can be written.
  if (FStyleManager->StyleCount() == 0) FStyleManager->RegisterStyle(cxExportDefaultStyle());
}

size_t TcxXLSExportProvider::BlockBytes() const {
  return size_t(CellBlockRows) * size_t(FColCount) * (sizeof(uint64_t) + 1);
}

[[gnu::noinline]] TcxXLSExportProvider::TCellBlock& TcxXLSExportProvider::MakeBlock(size_t ABlock) {
  const Integer first = Integer(ABlock) << CellBlockShift;
  FBlocks[ABlock] =
      std::make_unique<TCellBlock>(std::min(CellBlockRows, FRowCount - first), FColCount,
                                   FCellStore ? FCellStore->At(ABlock * BlockBytes()) : nullptr);
  return *FBlocks[ABlock];
}

// Cells are in the range (CheckCell), so the row is not negative.
inline TcxXLSExportProvider::TCell TcxXLSExportProvider::Cell(Integer ACol, Integer ARow) {
  const size_t b = size_t(ARow) >> CellBlockShift;
  TCellBlock& block = FBlocks[b] ? *FBlocks[b] : MakeBlock(b);
  const size_t i = block.Index(ACol, ARow);
  return {block.Flags[i], block.Values[i], block, i};
}

void TcxXLSExportProvider::SetStyleWord(TCell ACell, Integer AStyleIndex) {
  TCellBlock& block = ACell.Block;
  if (!block.XF) block.XF.reset(new Cardinal[block.Count]);
  block.XF[ACell.Index] = Cardinal(AStyleIndex + StyleBias);
  ACell.Flags |= StyledFlag;
  block.HasKeptFlags = true;
}

Integer TcxXLSExportProvider::CellStyleIndex(Integer ACol, Integer ARow) const {
  const TCellBlock* block = FBlocks[size_t(ARow) >> CellBlockShift].get();
  if (!block) return 0; // a row never set: blank cells of style 0
  const size_t i = block->Index(ACol, ARow);
  return (block->Flags[i] & StyledFlag) ? Integer(block->XF[i]) - StyleBias : 0;
}

TcxExportCellStyle* TcxXLSExportProvider::GetCellStyle(Integer ACol, Integer ARow) {
  if (!CheckCell(ACol, ARow)) return nullptr;
  return FStyleManager->GetStyle(CellStyleIndex(ACol, ARow));
}

TcxExportCellStyle* TcxXLSExportProvider::GetStyle(Integer AStyleIndex) {
  return FStyleManager->GetStyle(AStyleIndex);
}

Integer TcxXLSExportProvider::RegisterStyle(const TcxExportCellStyle& AStyle) {
  return FStyleManager->RegisterStyle(AStyle);
}

void TcxXLSExportProvider::SetDefaultStyle(const TcxExportCellStyle& AStyle) {
  RegisterStyle(AStyle);
}

void TcxXLSExportProvider::SetCellStyle(Integer ACol, Integer ARow, Integer AStyleIndex) {
  if (!CheckCell(ACol, ARow)) return;
  const TCell cell = Cell(ACol, ARow);
  SetStyleWord(cell, AStyleIndex);
}

void TcxXLSExportProvider::CopyCellStyle(Integer ACol, Integer ARow, Integer AExampleCol,
                                         Integer AExampleRow) {
  if (TcxExportCellStyle* example = GetCellStyle(AExampleCol, AExampleRow))
    SetCellStyleRecord(ACol, ARow, *example);
}

void TcxXLSExportProvider::SetCellStyleRecord(Integer ACol, Integer ARow,
                                              const TcxExportCellStyle& AStyle) {
  if (CheckCell(ACol, ARow)) SetCellStyle(ACol, ARow, RegisterStyle(AStyle));
}

// ---------------------------------------------------------------------------------------------
// Values

void TcxXLSExportProvider::SetNumber(TCell ACell, double AValue, Byte APendingFormat) {
  const Byte kept = ACell.Block.HasKeptFlags ? Byte(ACell.Flags & KeptFlags) : Byte(0);
  ACell.Flags = Byte(ckNumber | kept | (APendingFormat << FormatShift));
  ACell.Block.Mark(ACell.Flags);
  std::memcpy(&ACell.Value, &AValue, sizeof AValue);
}

void TcxXLSExportProvider::SetKind(TCell ACell, Byte AKind, uint64_t AValue) {
  ACell.Flags = Byte(AKind | (ACell.Flags & KeptFlags));
  ACell.Block.Mark(ACell.Flags);
  ACell.Value = AValue;
}

// The bodies go one after another into the label bytes; a cell set again takes a new body
// there (the old one stays unused).
void TcxXLSExportProvider::SetAnsiLabel(TCell ACell, const AnsiString& AText) {
  const size_t offset = FLabelBytes.size();
  PutWord(FLabelBytes, Word(AText.size()));
  PutByte(FLabelBytes, 0);
  FLabelBytes += AText;
  SetKind(ACell, ckLabel, LabelPlace(offset, FLabelBytes.size() - offset));
}

void TcxXLSExportProvider::SetWideText(TCell ACell, const WideString& AText) {
  if (AText.size() <= 127) SetWideLabel(ACell, AText);
  else SetKind(ACell, ckLabelSST, uint64_t(FSST->Add(AText)));
}

void TcxXLSExportProvider::SetWideLabel(TCell ACell, const WideString& AText) {
  const size_t offset = FLabelBytes.size();
  PutWord(FLabelBytes, Word(AText.size()));
  PutByte(FLabelBytes, 1);
  PutWide(FLabelBytes, AText);
  SetKind(ACell, ckLabel, LabelPlace(offset, FLabelBytes.size() - offset));
}

void TcxXLSExportProvider::SetText(Integer ACol, Integer ARow, const AnsiString& AText) {
  const TCell index = Cell(ACol, ARow);
  if (!HasHighCharacters(AText)) {
    if (AText.size() <= 255) SetAnsiLabel(index, AText);
    else SetKind(index, ckLabelSST, uint64_t(FSST->Add(::AnsiToWide(AText))));
    return;
  }
  const TcxExportCellStyle* style = FStyleManager->GetStyle(
      (index.Flags & StyledFlag) ? Integer(index.Block.XF[index.Index]) - StyleBias : 0);
  // A text of more than 127 bytes goes to the string table, whatever its characters' count.
  const WideString wide = AnsiToWide(AText, style->FontCharset);
  if (AText.size() <= 127) SetWideLabel(index, wide);
  else SetKind(index, ckLabelSST, uint64_t(FSST->Add(wide)));
}

void TcxXLSExportProvider::SetCellDataDouble(Integer ACol, Integer ARow, const double& AValue) {
  if (CheckCell(ACol, ARow)) SetNumber(Cell(ACol, ARow), AValue, PendingNone);
}

void TcxXLSExportProvider::SetCellDataInteger(Integer ACol, Integer ARow, const Integer AValue) {
  SetCellDataDouble(ACol, ARow, double(AValue));
}

void TcxXLSExportProvider::SetCellDataBoolean(Integer ACol, Integer ARow, bool AValue) {
  if (!CheckCell(ACol, ARow)) return;
  SetKind(Cell(ACol, ARow), ckBoolErr, AValue ? 1 : 0);
}

void TcxXLSExportProvider::SetCellDataCurrency(Integer ACol, Integer ARow, Currency AValue) {
  if (CheckCell(ACol, ARow))
    SetNumber(Cell(ACol, ARow), double(AValue.Value) / 10000.0, PendingCurrency);
}

void TcxXLSExportProvider::SetCellDataDateTime(Integer ACol, Integer ARow, TDateTime AValue) {
  if (!CheckCell(ACol, ARow)) return;
  Word format;
  const double serial = XLSDateSerial(AValue, format);
  SetNumber(Cell(ACol, ARow), serial, PendingOf(format));
}

void TcxXLSExportProvider::SetCellDataString(Integer ACol, Integer ARow, const AnsiString& AText) {
  if (!CheckCell(ACol, ARow) || AText.empty()) return;
  if (FParseStrings && TryTypedValue(ACol, ARow, AText)) return;
  SetText(ACol, ARow, AText);
}

void TcxXLSExportProvider::SetCellDataWideString(Integer ACol, Integer ARow,
                                                 const WideString& AText) {
  if (!CheckCell(ACol, ARow) || AText.empty()) return;
  if (FParseStrings && TryTypedValue(ACol, ARow, WideToAnsi(AText))) return;
  SetWideText(Cell(ACol, ARow), AText);
}

void TcxXLSExportProvider::SetCellValue(Integer ACol, Integer ARow, const Variant& AValue) {
  switch (VarType(AValue)) {
  case varSmallint:
  case varInteger:
  case varShortInt:
  case varByte:
  case varWord: SetCellDataInteger(ACol, ARow, AValue.AsInteger()); break;
  // A long word past the integer range keeps its value as a double (the cell is a NUMBER
  // either way).
  case varLongWord:
  case varSingle:
  case varDouble:
  case varInt64: SetCellDataDouble(ACol, ARow, AValue.AsDouble()); break;
  case varCurrency: SetCellDataCurrency(ACol, ARow, AValue.AsCurrency()); break;
  case varDate: SetCellDataDateTime(ACol, ARow, AValue.AsDateTime()); break;
  case varOleStr: SetCellDataWideString(ACol, ARow, AValue.AsWideString()); break;
  case varBoolean: SetCellDataBoolean(ACol, ARow, AValue.AsBoolean()); break;
  case varString: SetCellValueText(ACol, ARow, AValue.AsString()); break;
  default: break; // empty, null and the other kinds write nothing
  }
}

void TcxXLSExportProvider::SetCellValueText(Integer ACol, Integer ARow, const AnsiString& AText) {
  TRestoreOnExit<bool> parse(FParseStrings); // on for this call only, exceptions included
  FParseStrings = true;
  SetCellDataString(ACol, ARow, AText);
}

void TcxXLSExportProvider::SetCellStyledNumber(Integer ACol, Integer ARow, Integer AStyleIndex,
                                               TKind AKind, double AValue) {
  if (!CheckCell(ACol, ARow)) return;
  const TCell cell = Cell(ACol, ARow);
  SetStyleWord(cell, AStyleIndex);
  if (AKind == svDateTime) {
    Word format;
    const double serial = XLSDateSerial(AValue, format);
    SetNumber(cell, serial, PendingOf(format));
  } else SetNumber(cell, AValue, PendingNone);
}

void TcxXLSExportProvider::SetCellStyledText(Integer ACol, Integer ARow, Integer AStyleIndex,
                                             const AnsiString& AText) {
  if (!CheckCell(ACol, ARow)) return;
  SetStyleWord(Cell(ACol, ARow), AStyleIndex);
  TcxXLSExportProvider::SetCellValueText(ACol, ARow, AText);
}

// ---------------------------------------------------------------------------------------------
// Typed parse of texts from string variants: a number, a date, a currency, a Boolean (ignoring
// case), the first that reads the text deciding. A text whose number would lose characters
// that carry meaning stays a text: a leading zero before another digit of the integer part
// (meter serials such as "0000012001") or more significant digits than a double keeps.

namespace {
// Whether a picture of the locale (a date or time format) starts with a number: then every text
// written with it starts with a digit.
bool StartsWithNumber(const AnsiString& APicture) {
  if (APicture.empty()) return false;
  const char c = char(std::tolower(static_cast<unsigned char>(APicture[0])));
  if (c == 'y' || c == 'h' || c == 'n' || c == 's') return true;
  if (c != 'd' && c != 'm') return false;
  size_t n = 1; // ddd and mmm are names
  while (n < APicture.size() && std::tolower(static_cast<unsigned char>(APicture[n])) == c) ++n;
  return n <= 2;
}

// The digits of a number's text, up to the exponent when AExponent: whether its value would
// lose some of them (a leading zero before another digit of the integer part, or more
// significant digits than a double keeps). Other characters (signs, blanks, separators, the
// currency string) carry no digit.
bool NumberDropsDigits(const AnsiString& AText, char ADecimal, bool AExponent) {
  bool fraction = false, leadingZero = false;
  int integerDigits = 0, significant = 0, zerosSince = 0;
  for (const char c : AText) {
    if (c >= '0' && c <= '9') {
      if (!fraction && integerDigits++ == 0) leadingZero = c == '0';
      else if (!fraction && leadingZero) return true;
      if (c == '0') {
        if (significant > 0) ++zerosSince; // counts once a non-zero digit follows
      } else {
        significant += zerosSince + 1;
        zerosSince = 0;
      }
    } else if (c == ADecimal) {
      fraction = true;
    } else if (AExponent && (c == 'e' || c == 'E')) {
      break;
    }
  }
  return significant > std::numeric_limits<double>::digits10;
}
} // namespace

void TcxXLSExportProvider::PrepareParseTexts() {
  FParseTexts = std::make_unique<TParseTexts>(
      TParseTexts{FormatSettings, cxGetResString(&scxBoolTrue), cxGetResString(&scxBoolFalse)});
  TParseTexts& t = *FParseTexts;
  if (t.Currency.ThousandSeparator == '\0') t.Currency.ThousandSeparator = ',';
  bool(&may)[256] = t.MayStart;
  // The first characters of what the parses read: blanks, signs, digits and the separators
  // start numbers and currencies, the currency string currencies, the Boolean texts in either
  // case Booleans.
  for (int c = 0; c <= ' '; ++c) may[c] = true;
  for (char c = '0'; c <= '9'; ++c) may[Byte(c)] = true;
  for (const char c : {'-', '+', FormatSettings.DecimalSeparator, t.Currency.ThousandSeparator})
    may[Byte(c)] = true;
  if (!t.Currency.CurrencyString.empty()) may[Byte(t.Currency.CurrencyString[0])] = true;
  for (const AnsiString* word : {&t.True, &t.False})
    if (!word->empty()) {
      may[Byte(AnsiUpperChar((*word)[0]))] = true;
      may[Byte(AnsiLowerChar((*word)[0]))] = true;
    }
  // Dates and times start with a digit unless the locale writes them with a name or a
  // designator first: then any character may start one.
  for (const AnsiString* picture : {&FormatSettings.ShortDateFormat, &FormatSettings.LongTimeFormat,
                                    &FormatSettings.ShortTimeFormat})
    if (!StartsWithNumber(*picture)) std::fill(std::begin(may), std::end(may), true);
}

bool TcxXLSExportProvider::TryTypedValue(Integer ACol, Integer ARow, const AnsiString& AText) {
  if (!FParseTexts) PrepareParseTexts();
  const TParseTexts& t = *FParseTexts;
  if (!t.MayStart[Byte(AText[0])]) return false;
  Extended number;
  if (TextToFloat(AText.c_str(), number, FormatSettings)) {
    // A number beyond a double's range is no value a cell can hold: the text stays.
    if (NumberDropsDigits(AText, FormatSettings.DecimalSeparator, true) || !std::isfinite(number) ||
        std::fabs(number) > std::numeric_limits<double>::max())
      return false;
    SetCellDataDouble(ACol, ARow, double(number));
    return true;
  }
  TDateTime date;
  if (TryStrToDateTime(AText, date, FormatSettings)) {
    SetCellDataDateTime(ACol, ARow, date);
    return true;
  }
  Currency money;
  if (XLSParseCurrency(AText, t.Currency, money)) {
    if (NumberDropsDigits(AText, t.Currency.DecimalSeparator, false)) return false;
    SetCellDataCurrency(ACol, ARow, money);
    return true;
  }
  const bool isTrue = AnsiSameText(AText, t.True);
  if (isTrue || AnsiSameText(AText, t.False)) {
    SetCellDataBoolean(ACol, ARow, isTrue);
    return true;
  }
  return false;
}

// ---------------------------------------------------------------------------------------------
// Merged ranges, widths, heights

bool TcxXLSExportProvider::AddMergedRange(Integer ACol, Integer ARow, Integer& AHeight,
                                          Integer& AWidth) {
  if (AHeight <= 0 || AWidth <= 0 || ACol < 0 || ARow < 0 || ACol >= FColCount || ARow >= FRowCount)
    return false;
  AHeight = std::min(AHeight, FRowCount - ARow);
  AWidth = std::min(AWidth, FColCount - ACol);
  if (AHeight == 1 && AWidth == 1) return false; // one cell merges nothing
  FMergedRanges.push_back(
      {Word(ARow), Word(ARow + AHeight - 1), Word(ACol), Word(ACol + AWidth - 1)});
  return true;
}

void TcxXLSExportProvider::SetCellUnionStyled(Integer ACol, Integer ARow, Integer AHeight,
                                              Integer AWidth, Integer AStyleIndex) {
  // A single cell merges nothing: it is styled as SetCellStyle styles it.
  if (AHeight == 1 && AWidth == 1) {
    SetCellStyle(ACol, ARow, AStyleIndex);
    return;
  }
  CheckCell(ACol, ARow);
  if (!AddMergedRange(ACol, ARow, AHeight, AWidth)) {
    SetCellStyle(ACol, ARow, AStyleIndex);
    return;
  }
  ResolveXF(AStyleIndex, PendingNone, true); // the block's XF takes its place now
  for (Integer c = ACol; c < ACol + AWidth; ++c)
    for (Integer r = ARow; r < ARow + AHeight; ++r) {
      const TCell cell = Cell(c, r);
      cell.Flags |= MergedFlag;
      cell.Block.HasKeptFlags = true;
      cell.Block.Mark(cell.Flags);
      SetStyleWord(cell, AStyleIndex);
    }
}

void TcxXLSExportProvider::SetCellUnion(Integer ACol, Integer ARow, Integer AHeight,
                                        Integer AWidth) {
  CheckCell(ACol, ARow);
  AddMergedRange(ACol, ARow, AHeight, AWidth);
}

void TcxXLSExportProvider::SetColumnWidth(Integer ACol, Integer AWidth) {
  if (ACol < 0 || ACol >= xlsMaxColumns) return;
  FColumnWidths[ACol] = XLSColumnWidth(AWidth, XLSScreenScale());
}

void TcxXLSExportProvider::SetRowHeight(Integer ARow, Integer AHeight) {
  if (ARow < 0 || ARow >= xlsMaxRows) return;
  FRowHeights[ARow] = XLSRowHeight(AHeight, XLSScreenScale());
}

// ---------------------------------------------------------------------------------------------
// Commit

Word TcxXLSExportProvider::ResolveXF(Integer AStyleIndex, Byte APendingFormat, bool AMerged) {
  // By style, then format and merge flag (8 x 2 slots a style); 0 is no XF of a style.
  const size_t key = size_t(Cardinal(AStyleIndex)) * 16 + size_t(APendingFormat) * 2 + AMerged;
  if (key >= FXFCache.size()) FXFCache.resize(key + 16, 0);
  if (FXFCache[key] != 0) return FXFCache[key];
  const TcxExportCellStyle& style = *FStyleManager->GetStyle(AStyleIndex);
  const Integer font = FFonts->AddUnique(XLSFontBody(style, *FPalette)) + xlsFirstStyleFont;
  const Integer xf = FXFs->AddUnique(XLSXFBody(style, Word(font), PendingFormats[APendingFormat],
                                               AMerged, *FPalette)) +
                     xlsFirstStyleXF;
  if (font > 0xFFFF || xf > 0xFFFF) throw EcxExportData(cxGetResString(&scxWorkbookWrite));
  FXFCache[key] = Word(xf);
  return Word(xf);
}

void TcxXLSExportProvider::ResolveCellXFs() {
  // In the order the cells are written (column by column), so that the font and XF records
  // come in the order of first use; a column of a block without styles whose merge flags and
  // formats are all resolved already is passed by.
  uint64_t lastKey = ~uint64_t(0);
  Word lastXF = 0;
  bool blankResolved = false;
  unsigned plainSeen = 0; // the FPlainXF slots resolved
  auto resolve = [&](Cardinal AStyle, Byte AFlags) {
    AFlags &= Byte(~(KindMask | StyledFlag)); // the XF depends on the format and the merge
    const uint64_t key = (uint64_t(AStyle) << 8) | AFlags;
    if (key != lastKey) {
      lastXF = ResolveXF(Integer(AStyle) - StyleBias, Byte((AFlags >> FormatShift) & 7),
                         (AFlags & MergedFlag) != 0);
      lastKey = key;
    }
    return lastXF;
  };
  for (Integer c = 0; c < FColCount; ++c)
    for (size_t b = 0; b < FBlocks.size(); ++b) {
      const Integer rows = std::min(CellBlockRows, FRowCount - Integer(b) * CellBlockRows);
      TCellBlock* block = FBlocks[b].get();
      if (!block) {
        if (!blankResolved) FBlankXF = resolve(StyleBias, ckBlank);
        blankResolved = true;
        continue;
      }
      if (!block->XF && (block->Plains & ~plainSeen) == 0) continue;
      const size_t first = size_t(c) * size_t(rows);
      for (size_t i = first; i < first + size_t(rows); ++i) {
        const Byte flags = block->Flags[i];
        if (flags & StyledFlag) block->XF[i] = resolve(block->XF[i], flags);
        else if (const unsigned plain = (flags >> 3) & 0x0F; !(plainSeen & (1u << plain))) {
          // Style 0 has one XF per merge flag and format: resolved at its first cell.
          FPlainXF[plain] = resolve(StyleBias, flags);
          plainSeen |= 1u << plain;
        }
      }
    }
  // The cell records' size, block by block (in the order of the store).
  Int64 bytes = 0;
  for (size_t b = 0; b < FBlocks.size(); ++b) {
    const Integer rows = std::min(CellBlockRows, FRowCount - Integer(b) * CellBlockRows);
    const TCellBlock* block = FBlocks[b].get();
    if (!block) {
      bytes += RecordSizes[ckBlank] * rows * FColCount;
      continue;
    }
    for (Integer c = 0; c < FColCount; ++c) {
      const size_t first = size_t(c) * size_t(rows);
      Byte all, any;
      RunFlags(block->Flags + first, rows, all, any);
      if (((all ^ any) & KindMask) == 0 && (all & KindMask) != ckLabel) {
        bytes += RecordSizes[all & KindMask] * rows; // one kind of a fixed size
        continue;
      }
      for (size_t i = first; i < first + size_t(rows); ++i) {
        const Byte kind = block->Flags[i] & KindMask;
        bytes += kind == ckLabel ? 10 + Int64(LabelSize(block->Values[i])) : RecordSizes[kind];
      }
    }
  }
  FCellBytes = bytes;
}

Int64 TcxXLSExportProvider::GetStreamSize() {
  Int64 size = xlsFixedStreamSize + FXFs->TotalSize() + FFonts->TotalSize() +
               16 * Int64(FColumnWidths.size()) + 20 * Int64(FRowHeights.size()) +
               2 * Int64(::AnsiToWide(FSheetName).size()) + FSST->Size() + FCellBytes;
  const Int64 m = Int64(FMergedRanges.size());
  if (m > 0) size += 8 * m + 6 * ((m + xlsMergedPerRecord - 1) / xlsMergedPerRecord);
  return size;
}

namespace {
// Little-endian stores into the record being built; each gives the position after it. The
// position is a local of the caller's loop, so that the compiler keeps it in a register (a
// pointer to char written through could be any object, the position itself included).
inline char* Put16(char* P, unsigned AValue) {
  const uint16_t w = uint16_t(AValue);
  if constexpr (std::endian::native == std::endian::little) std::memcpy(P, &w, 2);
  else {
    P[0] = char(w & 0xFF);
    P[1] = char(w >> 8);
  }
  return P + 2;
}
inline char* Put64(char* P, uint64_t AValue) {
  if constexpr (std::endian::native == std::endian::little) std::memcpy(P, &AValue, 8);
  else
    for (int n = 0; n < 8; ++n) P[n] = char((AValue >> (8 * n)) & 0xFF);
  return P + 8;
}
// A cell record's head: id, length, row, column, XF.
inline char* PutHead(char* P, unsigned AId, unsigned ALength, unsigned ARow, unsigned ACol,
                     unsigned AXF) {
  P = Put64(P, uint64_t(AId & 0xFFFF) | uint64_t(ALength & 0xFFFF) << 16 |
                   uint64_t(ARow & 0xFFFF) << 32 | uint64_t(ACol & 0xFFFF) << 48);
  return Put16(P, AXF);
}
} // namespace

// One column of a row block. A column of plain numbers of one format (most of a table of
// values) is built without a branch a cell: one XF, one record head but for the row.
char* TcxXLSExportProvider::BuildCells(char* P, Integer ACol, size_t ABlock) const {
  const Integer firstRow = Integer(ABlock) * CellBlockRows;
  const Integer rows = std::min(CellBlockRows, FRowCount - firstRow);
  const TCellBlock* cells = FBlocks[ABlock].get();
  const unsigned col = unsigned(ACol);
  if (!cells) {
    for (Integer r = firstRow; r < firstRow + rows; ++r)
      P = PutHead(P, xlsBLANK, 6, unsigned(r), col, FBlankXF);
    return P;
  }
  const size_t column = size_t(ACol) * size_t(rows);
  const Byte* flagsOf = cells->Flags + column;
  const uint64_t* valuesOf = cells->Values + column;
  Byte all, any;
  RunFlags(flagsOf, rows, all, any);
  if (all == any && (all & (KindMask | StyledFlag)) == ckNumber) {
    const unsigned xf = FPlainXF[(all >> 3) & 0x0F];
    for (Integer k = 0; k < rows; ++k) {
      P = PutHead(P, xlsNUMBER, 14, unsigned(firstRow + k), col, xf);
      P = Put64(P, valuesOf[k]);
    }
    return P;
  }
  for (Integer k = 0; k < rows; ++k) {
    const unsigned r = unsigned(firstRow + k);
    const Byte flags = flagsOf[k];
    const unsigned xf =
        (flags & StyledFlag) ? cells->XF[column + size_t(k)] : FPlainXF[(flags >> 3) & 0x0F];
    switch (flags & KindMask) {
    case ckNumber:
      P = PutHead(P, xlsNUMBER, 14, r, col, xf);
      P = Put64(P, valuesOf[k]);
      break;
    case ckBlank: P = PutHead(P, xlsBLANK, 6, r, col, xf); break;
    case ckBoolErr:
      P = PutHead(P, xlsBOOLERR, 8, r, col, xf);
      P = Put16(P, unsigned(valuesOf[k] & 0xFF)); // the value, then error flag 0
      break;
    case ckLabel: {
      const size_t size = LabelSize(valuesOf[k]);
      P = PutHead(P, xlsLABEL, unsigned(6 + size), r, col, xf);
      std::memcpy(P, FLabelBytes.data() + LabelOffset(valuesOf[k]), size);
      P += size;
      break;
    }
    case ckLabelSST:
      P = PutHead(P, xlsLABELSST, 10, r, col, xf);
      P = Put16(P, unsigned(valuesOf[k] & 0xFFFF));
      P = Put16(P, unsigned((valuesOf[k] >> 16) & 0xFFFF));
      break;
    }
  }
  return P;
}

void TcxXLSExportProvider::WriteCells(TcxXLSOutput& AOut) {
  // The cells are most of the stream: their records are built straight into a block of bytes
  // that is handed to the output's writing thread when nearly full, and the next block is built
  // meanwhile. Room for a column of a row block is made before it (a record is at most 268
  // bytes).
  constexpr size_t Margin = size_t(CellBlockRows) * 268;
  char* block = AOut.FreeBlock();
  char* p = block;
  for (Integer c = 0; c < FColCount; ++c)
    for (size_t b = 0; b < FBlocks.size(); ++b) {
      if (p >= block + TcxXLSOutput::BlockSize - Margin) {
        AOut.WriteBlock(size_t(p - block));
        block = p = AOut.FreeBlock();
      }
      p = BuildCells(p, c, b);
    }
  AOut.WriteBlock(size_t(p - block));
}

void TcxXLSExportProvider::WriteWorkbook(TcxXLSOutput& AOut) {
  const WideString sheetName = ::AnsiToWide(FSheetName);
  std::string& b = AOut.Buffer();
  // Globals; the worksheet starts right after them.
  const Int64 globalsSize = xlsFixedGlobalsSize + 2 * Int64(sheetName.size()) +
                            FFonts->TotalSize() + FXFs->TotalSize() + FSST->Size();
  b += XLSGlobalsHead();
  FFonts->Write(b);
  b += XLSFixedXFRecords();
  FXFs->Write(b);
  b += XLSRecord(xlsPALETTE, FPalette->RecordBody());
  b += XLSStyleRecords();
  b += XLSBoundSheet(Cardinal(globalsSize), sheetName);
  FSST->Write(b, AOut.Count());
  b += XLSGlobalsTail();
  if (AOut.Count() != globalsSize) throw EcxExportData(cxGetResString(&scxWorkbookWrite));
  AOut.Written();

  // Worksheet
  b += XLSWorksheetHead(std::max(FRowCount, 0), std::max(FColCount, 0), FGridLines);
  for (const auto& [col, width] : FColumnWidths) {
    std::string body;
    for (Word w : {Word(col), Word(col), width, Word(15), Word(0), Word(0)}) PutWord(body, w);
    b += XLSRecord(xlsCOLINFO, body);
  }
  for (const auto& [row, height] : FRowHeights) {
    std::string body;
    for (Word w : {Word(row), Word(0), Word(256), height, Word(0), Word(0), Word(0x01C0), Word(15)})
      PutWord(body, w);
    b += XLSRecord(xlsROW, body);
  }
  AOut.Written();
  WriteCells(AOut);
  for (size_t first = 0; first < FMergedRanges.size(); first += xlsMergedPerRecord) {
    const size_t k = std::min(FMergedRanges.size() - first, size_t(xlsMergedPerRecord));
    std::string& out = AOut.Buffer();
    PutWord(out, xlsMERGEDCELLS);
    PutWord(out, Word(2 + 8 * k));
    PutWord(out, Word(k));
    for (size_t i = first; i < first + k; ++i) {
      const TMergedRange& m = FMergedRanges[i];
      for (Word w : {m.FirstRow, m.LastRow, m.FirstCol, m.LastCol}) PutWord(out, w);
    }
    AOut.Written();
  }
  AOut.Buffer() += XLSRecord(xlsEOF, std::string());
}

void TcxXLSExportProvider::Commit() {
  if (FCommitted) return;
  // A Commit that failed has let go of the file and resolved the cells: it is not repeated.
  if (!FFile) throw EcxExportData(cxGetResString(&scxWorkbookWrite));
  // A failure lets the temporary file go at once and the old file stays.
  TScopeExit drop([this] { FFile.reset(); });
  {
    FReserve.reset(); // the file is written from here
    ResolveCellXFs();
    const Int64 size = GetStreamSize();
    TcxXLSWorkBookWriter container(size);
    container.WriteHeader(FFile.get());
    TcxXLSOutput out(FFile.get());
    WriteWorkbook(out);
    out.Flush();
    // The size went into the container before the first byte: they must agree.
    if (out.Count() != size) throw EcxExportData(cxGetResString(&scxWorkbookWrite));
    const std::string zeros(size_t(container.Padding()), '\0');
    FFile->WriteBuffer(zeros.data(), Integer(zeros.size()));
    FFile->Commit(false);
    FCommitted = true;
  }
  drop.Dismiss();
}
