#pragma once
// What every grid walker shares: the table map that turns the pixel geometry of header cells
// into table columns (each header cell becomes one cell spanning whole map columns), the
// exception the walkers raise, and the cell-style starting points and conversions from which
// the walkers build the styles they register with a writer. And the entry to every export:
// the registry of walker classes by view class, and ExportGridView, which picks the walker of
// the grid's focused view, sets its options and runs it.
//
// A program that exports grids calls RegisterGridExport once at its start: each walker's unit
// registers its walker for the view class it serves.

#include <vector>

#include "export/cxExport.h"
#include "platform/classes/Classes.h"

class TcxCustomEditProperties;
class TcxCustomGridRecord;
class TcxCustomGridView;
class TcxCustomGridViewInfo;
class TcxGrid;
class TcxGridLevel;
class TcxStyle;
class TStringList;

// The exception of every walker failure.
DECLARE_EXCEPTION(EcxGridExport, Exception)

// Walker message texts.
extern const TResStringRec scxCantCreateExportOutputFile; // "Can't create the export output file"
extern const TResStringRec scxNotExistGridLevel;          // "Active grid level does not exist"
extern const TResStringRec scxNotExistGridView;           // "Grid view does not exist"

// One header cell of a map line, by value.
struct TcxGridExportTableMapItem {
  Integer LineCount = 1; // header lines the item covers (1 in table views)
  Integer ItemIndex = 0; // the column's Index (a band item: the band's Index among all bands)
  Integer Col = 0;       // first map column
  AnsiString Caption;    // the header cell's text
  Integer ColCount = 0;  // map columns spanned
};

// One line of header cells.
class TcxGridExportTableMapLine : public TObject {
  DECLARE_CLASS(TcxGridExportTableMapLine, TObject)
public:
  void Add(Integer ACol, Integer AColCount, Integer ALineCount, Integer AItemIndex,
           const AnsiString& ACaption);
  Integer Count() const { return Integer(FItems.size()); }
  // Copies item AIndex; an index outside the line raises EListError.
  void GetItem(Integer AIndex, TcxGridExportTableMapItem& AItem) const;

private:
  std::vector<TcxGridExportTableMapItem> FItems;
};

// The map columns, left to right, as pixel widths; position 0 is the left edge of the first
// header cell. Walkers add every edge of a view before they convert any cell, so each cell
// covers whole map columns.
class TcxGridExportTableMap : public TObject {
  DECLARE_CLASS(TcxGridExportTableMap, TObject)
public:
  TcxGridExportTableMap();
  ~TcxGridExportTableMap() override;

  // Makes APos (pixels; negative counts as 0) a column boundary: an existing edge changes
  // nothing, an edge inside a column splits it, an edge past the last column appends one.
  void AddColumnEdge(Integer APos);
  void AppendColumnWidth(Integer AWidth);
  void InsertColumnWidth(Integer AIndex, Integer AWidth);
  void ChangeColumnWidth(Integer AIndex, Integer AWidth);
  Integer GetColumnWidth(Integer AIndex) const;
  Integer ColumnCount() const { return Integer(FColumnWidths.size()); }

  // The index of the map column that starts at APos (0 for APos <= 0; the count of columns
  // whose right edge lies before APos, plus one; ColumnCount - 1 past the right edge).
  Integer GetColumnIndex(Integer APos) const;
  // A pixel span to columns: ALeft becomes its first column, AWidth its column count (a cell
  // ending at the map's right edge ends at ColumnCount).
  void PixelsToColumns(Integer& ALeft, Integer& AWidth) const;

  // Converts the span and adds the item to column header line ALine (lines made on demand).
  void AddItem(Integer ALeft, Integer ALine, Integer AWidth, Integer ALineCount, Integer AItemIndex,
               const AnsiString& ACaption);
  // Converts the span and adds a band header item (one line).
  void AddBandItem(Integer ALeft, Integer AWidth, const AnsiString& ACaption, Integer AItemIndex);

  Integer LineCount() const { return Integer(FLines.size()); }
  TcxGridExportTableMapLine* GetLine(Integer AIndex) const; // EListError outside the lines
  TcxGridExportTableMapLine* BandLine() const { return FBandLine.get(); }

private:
  std::unique_ptr<TcxGridExportTableMapLine> FBandLine;
  std::vector<std::unique_ptr<TcxGridExportTableMapLine>> FLines;
  std::vector<Integer> FColumnWidths;
};

// A horizontal alignment as a cell style's AlignText: left 0, centre 1, right 2 (anything else
// left).
Byte cxGridExportConvertAlignment(TAlignment AAlignment);

// Layers a grid style over a cell style: only the parts the style has assigned and the caller
// asks for (background colour, text colour, font) change; a nil style changes nothing.
void cxGridExportApplyStyle(TcxStyle* AStyle, TcxExportCellStyle& ACellStyle, bool AUseColor,
                            bool AUseTextColor, bool AUseFont);

// The starting points of the walkers' cell styles: each sets AStyle to the export default style
// with one change.
void InitStyleNoBordersGray(TcxExportCellStyle& AStyle); // no borders, gray background
void InitStyleNoBorders(TcxExportCellStyle& AStyle);     // no borders
void InitStyleNoBordersFace(TcxExportCellStyle& AStyle); // no borders, button-face background
void InitStyleOpenSidesFace(TcxExportCellStyle& AStyle); // no top and bottom borders, face
void InitStyleCentredFace(TcxExportCellStyle& AStyle);   // centred, button-face background
void InitStyleFace(TcxExportCellStyle& AStyle);          // button-face background
void InitStyleBlueText(TcxExportCellStyle& AStyle);      // blue text

// ---------------------------------------------------------------------------------------------
// The walker base

class TcxGridCustomExport;
template <class C> struct TcxGridExportSide;

// The class side of a walker class: its virtual constructor and what a master's walker asks of
// the walker of a detail view.
struct TcxGridExportClassSide {
  virtual ~TcxGridExportClassSide() = default;
  // A new walker (owned by the caller) for the view; AViewInfo nil means the view's own layout.
  virtual TcxGridCustomExport* Create(const AnsiString& AFileName, Integer AExportType,
                                      TcxCustomGridView* AGridView,
                                      TcxCustomGridViewInfo* AViewInfo) const = 0;
  // Whether the view (one this class walks) holds a selected record.
  virtual bool HasSelectedRecords(TcxCustomGridView* AView) const = 0;
  // Whether the views this class walks are laid out as cards when they are details.
  virtual bool WalksCards() const = 0;
};

// The base of every grid walker: it owns the writer made for the export type, the export
// options, the records chosen in selected-rows mode, and turns grid styles into cell styles.
// A walker lives for one export: made, given its options, run once with DoExport, freed.
class TcxGridCustomExport : public TObject {
  DECLARE_CLASS(TcxGridCustomExport, TObject)
public:
  using ClassSide = TcxGridExportClassSide;
  template <class C> using ClassSideFor = TcxGridExportSide<C>;

  // Makes the writer through the provider registry. A file that cannot be created raises
  // EcxGridExport "Can't create the export output file"; an export type without a writer the
  // registry's EcxExportData. Options start as: expand groups, all records, texts.
  TcxGridCustomExport(const AnsiString& AFileName, Integer AExportType,
                      TcxCustomGridView* AGridView, TcxCustomGridViewInfo* AViewInfo);
  // Drops the writer reference (the last one destroys the writer).
  ~TcxGridCustomExport() override;

  // The whole export, Commit included.
  virtual void DoExport() = 0;
  // Everything but closing the table and Commit; the base hands the text separators to a text
  // writer. Descendants call it first.
  virtual void ExportToProvider();
  // Output rows, equal to what the walker writes.
  virtual Integer GetRowCount() = 0;

  // --- Options (set by the caller before the export) ---
  bool ExpandGroups() const { return FExpandGroups; }
  void SetExpandGroups(bool Value) { FExpandGroups = Value; }
  bool AllRecords() const { return FAllRecords; }
  void SetAllRecords(bool Value) { FAllRecords = Value; }
  bool TypedValues() const { return FTypedValues; }
  void SetTypedValues(bool Value) { FTypedValues = Value; }
  // Separator, begin string and end string for a text writer, in that order.
  TStringList* TextSeparators() const { return FTextSeparators.get(); }

  // --- Records chosen in selected-rows mode, in output order ---
  void AddRecord(TcxCustomGridRecord* ARecord, bool AAllDetails);
  Integer RecordCount() const { return Integer(FRecords.size()); }
  TcxCustomGridRecord* GetRecord(Integer AIndex) const; // EListError outside the list
  bool GetRecordAllDetails(Integer AIndex) const;       // EListError outside the list

  IcxExportProvider* Provider() const { return FProvider.Get(); }
  TcxCustomGridView* GridView() const { return FGridView; }
  const AnsiString& FileName() const { return FFileName; }
  Integer ExportType() const { return FExportType; }
  // What the writer had to leave out at its limits (0 for writers without limits).
  Integer CutColumnCount() const;
  Integer CutRowCount() const;

  // Whether a column with these editor properties is written as a typed value: date,
  // currency, spin, calculator and time editors (and their descendants).
  static bool HasNativeValue(TcxCustomEditProperties* AProperties);
  // The class side's answers; each walker class that walks records or cards hides them.
  static bool HasSelectedRecords(TcxCustomGridView*) { return false; }
  static bool WalksCards() { return false; }

protected:
  // Builds and registers every cell style of the export.
  virtual void RegisterStyles() = 0;
  // Sizes the table and writes the cells.
  virtual void ExportCells() = 0;

  TcxCustomGridViewInfo* FViewInfo; // nil: the view's own layout
  bool FExpandGroups = true;
  bool FAllRecords = true;
  bool FTypedValues = false;

private:
  struct TRecordEntry {
    TcxCustomGridRecord* Record;
    bool AllDetails;
  };
  std::vector<TRecordEntry> FRecords;
  TcxCustomGridView* FGridView;
  TInterfaceRef<IcxExportProvider> FProvider;
  Integer FExportType;
  AnsiString FFileName;
  std::unique_ptr<TStringList> FTextSeparators;
};

template <class C> struct TcxGridExportSide : TcxGridExportClassSide {
  TcxGridCustomExport* Create(const AnsiString& AFileName, Integer AExportType,
                              TcxCustomGridView* AGridView,
                              TcxCustomGridViewInfo* AViewInfo) const override {
    if constexpr (std::is_abstract_v<C>)
      detail::RaiseClassRefError(detail::crfAbstract, C::StaticClass(),
                                 TcxGridCustomExport::StaticClass(), nullptr);
    else return new C(AFileName, AExportType, AGridView, AViewInfo);
  }
  bool HasSelectedRecords(TcxCustomGridView* AView) const override {
    return C::HasSelectedRecords(AView);
  }
  bool WalksCards() const override { return C::WalksCards(); }
};

// A walker class.
using TcxGridExportClass = TClassRef<TcxGridCustomExport>;

// ---------------------------------------------------------------------------------------------
// The entry

// Pairs a walker class with a view class: that view and its descendants are walked by it,
// unless a descendant has a walker of its own.
void RegisterGridExportClass(TClass AViewClass, TcxGridExportClass AWalkerClass);
// The walker class registered for the view's class or its nearest ancestor; nil for nil or none.
TcxGridExportClass FindGridExportClass(TcxCustomGridView* AView);
// The walker class for the grid's focused view: EcxGridExport "Active grid level does not
// exist" without an active level, "Grid view does not exist" without a focused view or for a
// view no walker is registered for.
TcxGridExportClass GetGridExportClassForGrid(TcxGrid* AGrid);
// The walker class for a level's view: EcxGridExport "Grid view does not exist" without one or
// without a walker for it.
TcxGridExportClass GetGridExportClassForLevel(TcxGridLevel* ALevel);

// What an export had to leave out at the writer's limits (the workbook keeps 256 columns and
// 65,536 rows); the file holds the rest.
struct TcxGridExportCut {
  Integer Columns = 0;
  Integer Rows = 0;
};

// Exports the grid's focused view: AExtension, when not empty, replaces the file name's
// extension; the three strings go to a text writer. Nothing happens for a nil grid. Failures
// propagate after the walker is freed.
TcxGridExportCut ExportGridView(const AnsiString& AFileName, Integer AExportType, TcxGrid* AGrid,
                                bool AExpandGroups, bool AAllRecords, bool ATypedValues,
                                const AnsiString& ASeparator, const AnsiString& ABeginString,
                                const AnsiString& AEndString, const AnsiString& AExtension);
// ExportGridView to a workbook with empty text strings.
TcxGridExportCut ExportGridToXLS(const AnsiString& AFileName, TcxGrid* AGrid, bool AExpandGroups,
                                 bool AAllRecords, bool ATypedValues,
                                 const AnsiString& AExtension = "xls");

// The walkers' texts, which the grid's localisation component finds by their keys. Called once
// by the library's start-up (export/cxGridExportRegister.h).
void RegisterGridExportTexts();
