#pragma once
// What every grid walker shares: the table map that turns the pixel geometry of header cells
// into table columns (each header cell becomes one cell spanning whole map columns), the
// exception the walkers raise, and the cell-style starting points and conversions from which
// the walkers build the styles they register with a writer.

#include <vector>

#include "export/cxExport.h"
#include "platform/classes/Classes.h"

class TcxStyle;

// The exception of every walker failure.
DECLARE_EXCEPTION(EcxGridExport, Exception)

// Walker message texts.
extern const TResStringRec scxCantCreateExportOutputFile; // "Can't create the export output file"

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
