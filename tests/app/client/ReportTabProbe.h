#pragma once
// What the report tab's tests read of its grid, in a unit of its own: the grid's headers and the
// forms layer's common controls cannot share one translation unit (both name a value sbpNone).

#include <string>
#include <vector>

#include "platform/gdi/GdiTypes.h"
#include "platform/rtl/System.h"

class TFrmAna;

namespace ReportProbe {
// The records the grid's data controller holds.
int RecordCount(TFrmAna* Form);
// The display text of the column named Column (a component name) in the shown row Row.
AnsiString CellText(TFrmAna* Form, int Row, const char* Column);
// The value of that cell as text, every digit of it.
AnsiString CellValueText(TFrmAna* Form, int Row, const char* Column);
// The columns' captions, each followed by "|" (UTF-8).
std::string Captions(TFrmAna* Form);
// The report view's settings as its form's description gave them: a line for the view (data
// source, dataset filter, data options, group footers, whether it draws its cells), then one a
// column: name, field, width, editor properties class with its display format, sort order.
std::string ViewSettings(TFrmAna* Form);
// The report link's settings as the description gave them: its printer and component, caption,
// page size, margins, header and footer (thousandths of a millimetre), scale mode and shrink,
// and the title, page header, page footer and body fonts (name, pixel height, bold).
std::string LinkSettings(TFrmAna* Form);

struct TPaintedRow {
  AnsiString Firm;                // the "Tesis" cell's text
  std::vector<TColor> Brushes;    // each cell's brush after the handler
  std::vector<TColor> TextColors; // each cell's text colour after the handler
  bool Done = false;              // whether the handler set the done flag for any cell
};
// Fits the columns as "Yazdır" does, then prints the tab's report link through its component
// printer to the PDF file, without the print dialog; false when the printer printed nothing.
bool PrintReport(TFrmAna* Form, const std::string& File);
// Fits the columns to their contents as "Yazdır" does before its preview.
void FitColumns(TFrmAna* Form);
// The captions (UTF-8, each followed by "|") of the header cells laid out whose text area is
// narrower than the caption with its 2-pixel margins: the captions the grid shows cut.
std::string CutCaptions(TFrmAna* Form);
// The cells laid out whose text is wider than the text area the grid draws it in (the texts the
// grid shows cut), as "column caption: text|" (UTF-8).
std::string CutCells(TFrmAna* Form);
// The columns' widths, in the view's order.
std::vector<int> ColumnWidths(TFrmAna* Form);
// The texts the laid-out cells show, a row a line, each cell's text followed by "|" (UTF-8).
std::string ShownTexts(TFrmAna* Form);
// Whether the printer's current link is the tab's grid link printing the tab's grid.
bool ReportLinkPrintsTheGrid(TFrmAna* Form);

// Focuses the grid and its shown row Row, as a click on the row does.
void FocusRow(TFrmAna* Form, int Row);
// Runs the form's cell painting handler over every cell of the rows the grid lays out, on a
// canvas prepared as the grid prepares it: the cell's own background and text colours (those of
// the selection for the focused row).
std::vector<TPaintedRow> PaintRows(TFrmAna* Form);
} // namespace ReportProbe
