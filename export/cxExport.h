#pragma once
// Export core: the seam between the grid walkers, which turn a view into a table of cells, and
// the file writers, which turn that table into a file.
//
//   - IcxExportProvider: the interface through which a walker drives a writer. Cell coordinates
//     are 0-based and the column comes first in every cell call; SetRange comes before every
//     cell, width and height call; Commit writes the file; dropping the last reference destroys
//     the writer.
//   - TcxCustomExportProvider: the base of every writer (a counted interfaced object).
//   - TcxExport: the provider registry (export type id -> writer class) and the factory.
//   - TcxExportCellStyle: the packed record that describes the look of one cell; writers copy,
//     compare and hash its bytes, so its byte layout is fixed.
//   - TcxExportStyleManager: the distinct styles of one output file, shared by every writer
//     that writes to that file name; a style's index in it is the style index of every call.
//   - the conversions shared by the writers, EcxExportData and the export message texts.
//
// Writer types: 1 workbook (cxXLSExport), 2 HTML, 3 XML, 4 text (cxHtmlXmlTxtExport). The
// registry knows all four from its first use on, in the order workbook, HTML, text, XML.
//
// Everything here runs on the GUI thread; the registries are process-wide and unlocked.

#include <memory>
#include <vector>

#include "platform/classes/TypInfo.h"
#include "platform/rtl/Exceptions.h"

class Variant;
class TStream;
struct TResStringRec;

// The exception of every failure in the writers.
DECLARE_EXCEPTION(EcxExportData, Exception)

// Export type ids.
constexpr Integer cxExportToXLS = 1;
constexpr Integer cxExportToHtml = 2;
constexpr Integer cxExportToXML = 3;
constexpr Integer cxExportToText = 4;

// ---------------------------------------------------------------------------------------------
// Cell style record

// TcxExportCellStyle::AlignText values.
constexpr Byte cxExportAlignLeft = 0;
constexpr Byte cxExportAlignCenter = 1;
constexpr Byte cxExportAlignRight = 2;
// TcxExportCellStyle::FontStyle bits.
constexpr Byte cxFontBold = 0x01;
constexpr Byte cxFontItalic = 0x02;
constexpr Byte cxFontUnderline = 0x04;
constexpr Byte cxFontStrikeOut = 0x08;
// TcxExportCellStyle::BrushStyle values.
constexpr Byte cxBrushClear = 0;
constexpr Byte cxBrushSolid = 1;
// Indexes of TcxExportCellStyle::Borders.
constexpr int cxBorderLeft = 0, cxBorderTop = 1, cxBorderRight = 2, cxBorderBottom = 3;

#pragma pack(push, 1)
struct TcxExportCellStyleBorder {
  bool IsDefault; // no border of its own
  Integer Width;  // line width in pixels
  Cardinal Color; // RGB, red in the low byte
};

// Fields follow one another without gaps (96 bytes). Whoever builds a record starts from a
// zero-filled or default record: every byte counts, those after the end of the font name too.
struct TcxExportCellStyle {
  Byte AlignText;      // cxExportAlignLeft, cxExportAlignCenter, cxExportAlignRight
  char FontName[33];   // zero-terminated, at most 32 characters, zeros after the terminator
  Byte FontStyle;      // cxFontBold | cxFontItalic | cxFontUnderline | cxFontStrikeOut
  Cardinal FontColor;  // RGB
  Integer FontSize;    // points
  Integer FontCharset; // Windows character-set number (0 ANSI, 162 Turkish ...)
  TcxExportCellStyleBorder Borders[4]; // left, top, right, bottom
  Byte BrushStyle;                     // cxBrushClear, cxBrushSolid
  Cardinal BrushBkColor;               // RGB
  Cardinal BrushFgColor;               // RGB, the pattern colour
  Cardinal HashCode;                   // ExportHash of the bytes before it, set on registration
};
#pragma pack(pop)
static_assert(sizeof(TcxExportCellStyleBorder) == 9);
static_assert(sizeof(TcxExportCellStyle) == 96);

// The bytes of a style that its hash and its identity cover (all but HashCode).
constexpr Integer cxExportStyleHashedSize = Integer(sizeof(TcxExportCellStyle) - sizeof(Cardinal));

// Sets FontName from a text, cut to 32 characters, with zeros after it.
void SetExportFontName(TcxExportCellStyle& AStyle, const AnsiString& AName);

// The default style, built once from the system colours of that moment (window, button text,
// button shadow): centred, Tahoma 8, button-text colour, four borders of 1 pixel in the
// button-shadow colour, solid window-colour background.
const TcxExportCellStyle& cxExportDefaultStyle();
// The system window colour as RGB, read with the default style.
Cardinal cxExportWindowColor();

// ---------------------------------------------------------------------------------------------
// Writer interfaces

// A style record argument or result points at a record owned by the writer or its style
// manager; the caller never frees it.
class IcxExportProvider : public virtual IInterface {
  DECLARE_INTERFACE_GUID(IcxExportProvider, "{442A08A8-CDDA-4FD6-8E15-9D8BD34554F6}")
public:
  virtual void Commit() = 0;
  virtual TcxExportCellStyle* GetCellStyle(Integer ACol, Integer ARow) = 0;
  // -1: the writer's default style (cache writers).
  virtual TcxExportCellStyle* GetStyle(Integer AStyleIndex) = 0;
  virtual Integer RegisterStyle(const TcxExportCellStyle& AStyle) = 0;
  virtual void SetCellDataDouble(Integer ACol, Integer ARow, const double& AValue) = 0;
  virtual void SetCellDataInteger(Integer ACol, Integer ARow, const Integer AValue) = 0;
  virtual void SetCellDataString(Integer ACol, Integer ARow, const AnsiString& AText) = 0;
  virtual void SetCellDataWideString(Integer ACol, Integer ARow, const WideString& AText) = 0;
  virtual void SetCellStyle(Integer ACol, Integer ARow, Integer AStyleIndex) = 0;
  virtual void CopyCellStyle(Integer ACol, Integer ARow, Integer AExampleCol,
                             Integer AExampleRow) = 0;
  virtual void SetCellStyleRecord(Integer ACol, Integer ARow, const TcxExportCellStyle& AStyle) = 0;
  // Style of the top-left cell, then the merge of the block of AHeight rows and AWidth columns.
  virtual void SetCellUnionStyled(Integer ACol, Integer ARow, Integer AHeight, Integer AWidth,
                                  Integer AStyleIndex) = 0;
  virtual void SetCellUnion(Integer ACol, Integer ARow, Integer AHeight, Integer AWidth) = 0;
  virtual void SetCellValue(Integer ACol, Integer ARow, const Variant& AValue) = 0;
  virtual void SetColumnWidth(Integer ACol, Integer AWidth) = 0; // pixels
  virtual void SetDefaultStyle(const TcxExportCellStyle& AStyle) = 0;
  virtual void SetRange(Integer AColCount, Integer ARowCount, bool IsVisible) = 0;
  virtual void SetRowHeight(Integer ARow, Integer AHeight) = 0; // pixels

protected:
  ~IcxExportProvider() = default;
};

// The text writer's separator, begin and end strings (in that order, before the cells).
class IcxTXTExportParameters : public virtual IInterface {
  DECLARE_INTERFACE_GUID(IcxTXTExportParameters, "{0E2919A6-8B49-49D7-B55B-B44B6DECF2E5}")
public:
  virtual void AddParameter(const AnsiString& AText) = 0;

protected:
  ~IcxTXTExportParameters() = default;
};

// A nested table (a detail view) that a cache writer renders inside one of its cells.
class IcxCellInternalCache : public virtual IInterface {
  DECLARE_INTERFACE_GUID(IcxCellInternalCache, "{DEF62C25-0B11-4BD0-AE25-BABF7EDD7883}")
public:
  // Renders the table body; a null stream runs the writer's preparation pass where it has one.
  virtual void WriteContent(TStream* AStream) = 0;
  virtual void WriteStyles(TStream* AStream) = 0;
  virtual void DeleteInternalCache(Integer ACol, Integer ARow) = 0;
  // ACache must be a writer object (a TObject); nil drops the cell's nested table.
  virtual void SetInternalCache(Integer ACol, Integer ARow, IcxCellInternalCache* ACache) = 0;

protected:
  ~IcxCellInternalCache() = default;
};

// What the workbook writer had to leave out: the format holds 256 columns and 65,536 rows, and
// SetRange keeps no more. A walker asks for this interface after SetRange and tells the user
// how many columns and rows the file lacks (the file itself is written).
class IcxExportLimits : public virtual IInterface {
  DECLARE_INTERFACE_GUID(IcxExportLimits, "{6F0C2B7E-3A51-4D8C-9E47-1B2A5C7D9E30}")
public:
  virtual Integer CutColumnCount() = 0; // columns asked for beyond those written
  virtual Integer CutRowCount() = 0;    // rows asked for beyond those written

protected:
  ~IcxExportLimits() = default;
};

// A text that stands for a cell's value (a typed export's cell of a column without a typed
// value): written exactly as SetCellValue writes a string variant of it, without one being
// made. A walker asks a writer for this interface once and uses SetCellValue where it is
// missing.
class IcxExportTextValue : public virtual IInterface {
  DECLARE_INTERFACE_GUID(IcxExportTextValue, "{9B3E5D21-7C4A-4F0E-A6D8-2E1F5B7C3A94}")
public:
  virtual void SetCellValueText(Integer ACol, Integer ARow, const AnsiString& AText) = 0;

protected:
  ~IcxExportTextValue() = default;
};

// A single cell's style and typed value in one call: written exactly as SetCellStyle and then
// SetCellValue of a variant of the value's kind write them (a double, a date or an integer
// variant, or, for a text, IcxExportTextValue::SetCellValueText), without a variant being made
// or the cell being found twice. A walker asks a writer for this interface once and makes the
// two calls where it is missing.
class IcxExportStyledValue : public virtual IInterface {
  DECLARE_INTERFACE_GUID(IcxExportStyledValue, "{C41D7A62-58E3-4B9F-9A20-6E3B8F1D4C75}")
public:
  // The variant kind the value stands for: varDouble, varDate or varInteger (the integer held
  // exactly in the double).
  enum TKind : Byte { svDouble, svDateTime, svInteger };
  virtual void SetCellStyledNumber(Integer ACol, Integer ARow, Integer AStyleIndex, TKind AKind,
                                   double AValue) = 0;
  virtual void SetCellStyledText(Integer ACol, Integer ARow, Integer AStyleIndex,
                                 const AnsiString& AText) = 0;

protected:
  ~IcxExportStyledValue() = default;
};

// ---------------------------------------------------------------------------------------------
// Writers and their registry

class TcxCustomExportProvider;
template <class C> struct TcxExportProviderSide;

// The class side of a writer class (see TClassRef): its class queries and its constructor from a
// file name. A writer class answers ExportType and ExportName as static members, again in every
// writer; TcxExportProviderSide<C> hands them on for class C.
struct TcxExportProviderClassSide {
  virtual ~TcxExportProviderClassSide() = default;
  virtual Integer ExportType() const = 0;
  virtual AnsiString ExportName() const = 0;
  // A new writer with no reference taken: the first interface reference owns it.
  virtual TcxCustomExportProvider* Create(const AnsiString& AFileName) const = 0;
};

// The base of every writer. Lives while interface references to it exist (created with none;
// the first reference taken owns it). Destroyed without Commit, a writer leaves no new file.
class TcxCustomExportProvider : public TInterfacedObject {
  DECLARE_CLASS(TcxCustomExportProvider, TInterfacedObject)
public:
  using ClassSide = TcxExportProviderClassSide;
  template <class C> using ClassSideFor = TcxExportProviderSide<C>;

  explicit TcxCustomExportProvider(const AnsiString& AFileName) : FFileName(AFileName) {}

  // Class queries, answered again by every writer class: its type id (-1 here) and its name
  // in the export dialogs ("" here).
  static Integer ExportType() { return -1; }
  static AnsiString ExportName() { return AnsiString(); }

  const AnsiString& FileName() const { return FFileName; }

protected:
  // Frees the writer's cell cache; the cache writers call it when destroyed.
  virtual void FreeCache() {}

private:
  AnsiString FFileName;
};

template <class C> struct TcxExportProviderSide : TcxExportProviderClassSide {
  Integer ExportType() const override { return C::ExportType(); }
  AnsiString ExportName() const override { return C::ExportName(); }
  TcxCustomExportProvider* Create(const AnsiString& AFileName) const override {
    if constexpr (std::is_abstract_v<C> || !std::is_constructible_v<C, const AnsiString&>)
      detail::RaiseClassRefError(detail::crfAbstract, C::StaticClass(),
                                 TcxCustomExportProvider::StaticClass(), nullptr);
    else return new C(AFileName);
  }
};

// A writer class: what the registry keeps of it.
using TcxExportProviderClass = TClassRef<TcxCustomExportProvider>;

// The class reference of writer class T.
template <class T> TcxExportProviderClass cxExportProviderClass() {
  return TcxExportProviderClass::Of<T>();
}

class TcxExport {
public:
  // False for nil, for a class already registered and for a class whose type id is taken;
  // otherwise appends it.
  static bool RegisterProviderClass(TcxExportProviderClass AProviderClass);
  // The first registered class of that type id; EcxExportData "Unsupported export type: %1".
  static TcxExportProviderClass GetProviderClass(Integer AExportType);
  // A new writer of the class GetProviderClass gives, with no reference taken yet: the caller
  // takes the interface (TInterfaceRef<IcxExportProvider>) that owns it.
  static TcxCustomExportProvider* CreateProvider(Integer AExportType, const AnsiString& AFileName);
  static int ProviderClassCount();
  static TcxExportProviderClass ProviderClasses(int Index); // EListError out of range
};

// ---------------------------------------------------------------------------------------------
// Style manager

class TcxExportStyleManager : public TObject {
  DECLARE_CLASS(TcxExportStyleManager, TObject)
public:
  // The manager of a file name (names compared ignoring letter case): an existing one gets the
  // default style registered (no effect when an equal style is there) and one more reference;
  // otherwise a new one with one reference and no styles.
  static TcxExportStyleManager* GetInstance(const AnsiString& AFileName);
  // The registered manager of a name; nil when none (no reference taken).
  static TcxExportStyleManager* Find(const AnsiString& AFileName);

  // One reference less; the last frees the manager and removes its name. Nothing else frees a
  // manager, so none can go while referenced.
  void Release();

  // The index of the first stored style equal to AStyle (all bytes but HashCode), appending a
  // copy when there is none. Indexes never change; the first style registered is 0.
  Integer RegisterStyle(const TcxExportCellStyle& AStyle);
  // The stored record (valid while the manager lives); EListError outside the list.
  TcxExportCellStyle* GetStyle(Integer AIndex);
  void ReadStyle(Integer AIndex, TcxExportCellStyle& AStyle);
  Integer StyleCount() const { return Integer(FStyles.size()); }
  Integer RefCount() const { return FRefCount; }
  const AnsiString& FileName() const { return FFileName; }

private:
  explicit TcxExportStyleManager(const AnsiString& AFileName) : FFileName(AFileName) {}
  ~TcxExportStyleManager() override = default;

  AnsiString FFileName;
  Integer FRefCount = 1;
  std::vector<std::unique_ptr<TcxExportCellStyle>> FStyles;
};

// ---------------------------------------------------------------------------------------------
// Conversions

// The code page of a Windows character set: 128 -> 932, 129 and 130 -> 949, 134 and 136 -> 950,
// 161 -> 1253, 162 -> 1254, 177 -> 1255, 178 -> 1256, 186 -> 1257, 204 -> 1251, 222 -> 874,
// 238 -> 1250; anything else 0, the system ANSI page.
Integer CharsetToCodePage(Integer ACharset);
// AText in the code page of ACharset as UTF-16.
WideString AnsiToWide(const AnsiString& AText, Integer ACharset);
// True when a character is above 127; with AStrict also when one is outside space, '!', '('
// to ';', 'A' to 'Z', '_' and 'a' to 'z'.
bool NeedsEncoding(const AnsiString& AText, bool AStrict);
// From 0, per byte: rotate left by 5 bits, then XOR the byte into the low 8 bits. ALength >= 1.
Cardinal ExportHash(const void* ABytes, Integer ALength);
// The RGB value of a colour (TColor), system colours resolved.
Cardinal ExportColorToRGB(Integer AColor);

// The export message function: every message, format name and walker text is read through it
// (GetResourceString of the grid foundation, so the localisation's replacements apply).
AnsiString cxGetResString(const TResStringRec* AResString);

// Export message texts.
extern const TResStringRec scxUnsupportedExport;     // "Unsupported export type: %1"
extern const TResStringRec scxStyleManagerKill;      // "The Style Manager is currently ..."
extern const TResStringRec scxExportToHtml;          // "Export to Web page (*.html)"
extern const TResStringRec scxExportToXml;           // "Export to XML document (*.xml)"
extern const TResStringRec scxExportToText;          // "Export to text format (*.txt)"
extern const TResStringRec scxIncorrectUnion;        // "Incorrect union of cells"
extern const TResStringRec scxIllegalWidth;          // "Illegal width of the column"
extern const TResStringRec scxInvalidColumnRowCount; // "Invalid column or row count"
extern const TResStringRec scxIllegalHeight;         // "Illegal height of the row"
extern const TResStringRec scxInvalidColumnIndex;    // "The column index %d out of bounds"
extern const TResStringRec scxInvalidRowIndex;       // "The row index %d out of bounds"
extern const TResStringRec scxInvalidStyleIndex;     // "Invalid style index %d"
extern const TResStringRec scxExportToExcel;         // "Export to MS Excel (*.xls)"
extern const TResStringRec scxWorkbookWrite;         // "Error write XLS file"
extern const TResStringRec scxInvalidCellDimension;  // "Invalid cell dimension"
extern const TResStringRec scxBoolTrue;              // "True"
extern const TResStringRec scxBoolFalse;             // "False"

// The writers' texts, which the grid's localisation component finds by their keys. Called once
// by the library's start-up (export/cxGridExportRegister.h).
void RegisterExportTexts();
