/*
 * Reads a form's report grid back as plain strings, numbers and colours that a test can compare
 * with literals, and drives the few actions a test needs: fitting columns, focusing a row,
 * printing. Two sources feed it. Record counts, cell texts, captions and settings come from the
 * view, its data controller and the report link, while cut texts, shown texts and painted rows
 * come from the view infos of the current layout and so cover just the rows laid out. Grid text is
 * in code page 1254 and is converted to UTF-8 wherever a std::string of captions or cell texts is
 * returned. Nothing is kept between calls, but changes made to the form stay: fitted widths and
 * the focused row affect what later calls report.
 */
#include "ReportTabProbe.h"

#include "app/UnitAna.h"
#include "grid/editors-advanced/cxCurrencyEdit.h"
#include "grid/editors/cxTextEdit.h"
#include "grid/editors/cxTimeEdit.h"
#include "grid/foundation/cxGraphics.h"
#include "grid/foundation/cxLookAndFeels.h"
#include "grid/views/cxGrid.h"
#include "grid/views/cxGridDBTableView.h"
#include "grid/views/cxGridLevel.h"
#include "grid/views/cxGridRows.h"
#include "grid/views/cxGridTableViewHeaders.h"
#include "platform/gdi/Graphics.h"
#include "platform/rtl/Variants.h"
#include "printing/engine/dxPSComponentPrinter.h"
#include "printing/engine/dxPrnDev.h"
#include "printing/engine/dxPrnPage.h"
#include "printing/gridlink/dxGridLnk.h"

namespace ReportProbe {

int RecordCount(TFrmAna* Form) {
  return Form->cxGridDBTableView1->DataController()->GetRecordCount();
}

// Row counts the view's records as sorted and shown, not the dataset's rows. Column has to name a
// grid column owned by the form, since the cast is unchecked and the item's index then picks the
// cell.
AnsiString CellText(TFrmAna* Form, int Row, const char* Column) {
  auto* item = static_cast<TcxCustomGridTableItem*>(Form->FindComponent(Column));
  return Form->cxGridDBTableView1->ViewData()->GetRecord(Row)->GetDisplayText(item->Index());
}

// Goes past the column's display format, so two ratios that both show as "0,16" still differ here
// when their later digits do.
AnsiString CellValueText(TFrmAna* Form, int Row, const char* Column) {
  auto* item = static_cast<TcxCustomGridTableItem*>(Form->FindComponent(Column));
  return VarToStr(Form->cxGridDBTableView1->ViewData()->GetRecord(Row)->GetValue(item->Index()));
}

std::string Captions(TFrmAna* Form) {
  std::string r;
  TcxGridDBTableView* v = Form->cxGridDBTableView1;
  for (int i = 0; i < v->ColumnCount(); ++i) r += Cp1254ToUtf8(v->Columns(i)->Caption()) + "|";
  return r;
}

std::string ViewSettings(TFrmAna* Form) {
  TcxGridDBTableView* v = Form->cxGridDBTableView1;
  TcxGridDBDataController* d = v->DataController();
  // Each flag adds its word only when set, so an option that is off shows up as a missing word in
  // the compared string.
  std::string r = std::string(d->DataSource() ? d->DataSource()->Name().c_str() : "none") +
                  (d->DBFilter()->AutoDataSetFilter() ? " autofilter" : "") +
                  (v->OptionsData()->Editing() ? " editing" : "") +
                  (v->OptionsData()->Inserting() ? " inserting" : "") +
                  (v->OptionsData()->Deleting() ? " deleting" : "") +
                  (v->OptionsView()->GroupFooters() == gfAlwaysVisible ? " groupfooters" : "") +
                  (v->OnCustomDrawCell() ? " drawcell" : "") +
                  (Form->cxGridLevel1->GridView() == v ? " level" : "") +
                  (Form->cxGrid2->LookAndFeel()->NativeStyle() ? " native" : "") + "\n";
  for (int i = 0; i < v->ColumnCount(); ++i) {
    auto* c = static_cast<TcxGridDBColumn*>(v->Columns(i));
    r += c->Name() + " " + c->DataBinding()->FieldName() + " " + std::to_string(c->Width());
    // A column without editor properties fails both casts and adds nothing, leaving just name,
    // field and width, as in "serino 86".
    if (auto* p = dynamic_cast<TcxCurrencyEditProperties*>(c->Properties()))
      r += " currency " + p->DisplayFormat();
    if (dynamic_cast<TcxTimeEditProperties*>(c->Properties())) r += " time";
    if (c->SortOrder() == soAscending) r += " ascending";
    r += "\n";
  }
  return r;
}

std::string LinkSettings(TFrmAna* Form) {
  TdxGridReportLink* l = Form->printerLink3;
  TdxPrinterPage* p = l->PrinterPage();
  // A font height given in pixels of character size is negative, so the sign is turned: -19 is
  // written as 19.
  auto font = [](const char* Part, TFont* F) {
    return std::string(Part) + " " + F->Name() + " " + std::to_string(-F->Height()) +
           (F->Style().Contains(fsBold) ? " bold" : "") + "\n";
  };
  const TRect m = p->Margins()->Rect();
  return std::string(l->ComponentPrinter() == Form->printer ? "printer " : "") +
         (Form->printer->CurrentLink() == l ? "current " : "") +
         (l->Component() == static_cast<TComponent*>(Form->cxGrid2) ? "cxGrid2 " : "") + "'" +
         l->Caption() + "'\n" + "page " + std::to_string(p->PageSize()->Point().X) + " x " +
         std::to_string(p->PageSize()->Point().Y) + ", margins " + std::to_string(m.Left) + " " +
         std::to_string(m.Top) + " " + std::to_string(m.Right) + " " + std::to_string(m.Bottom) +
         ", header " + std::to_string(p->Header()) + ", footer " + std::to_string(p->Footer()) +
         (p->ScaleMode() == smFit ? ", fit" : "") + (l->GetShrinkToPageWidth() ? ", shrink" : "") +
         "\n" + font("title", l->ReportTitle()->Font()) + font("header", p->PageHeader()->Font()) +
         font("footer", p->PageFooter()->Font()) + font("body", l->Font());
}

void FitColumns(TFrmAna* Form) { Form->cxGridDBTableView1->ApplyBestFit(nullptr); }

std::string CutCaptions(TFrmAna* Form) {
  TcxGridDBTableView* v = Form->cxGridDBTableView1;
  TcxGridHeaderViewInfo* header =
      static_cast<TcxGridTableViewInfo*>(v->ViewInfo())->HeaderViewInfo();
  TcxCanvas* canvas = v->GetSite()->GetActiveCanvas();
  std::string r;
  for (int i = 0; i < header->Count(); ++i) {
    TcxGridColumnHeaderViewInfo* cell = header->Items(i);
    // Text widths depend on the font selected, so the cell's own font goes in before measuring.
    canvas->SetFont(cell->Params.Font);
    // The 4 is the 2-pixel margin on both sides: a caption 50 pixels wide needs a text area of at
    // least 54.
    if (cell->TextAreaBounds.Width() < canvas->TextWidth(cell->Text) + 4)
      r += Cp1254ToUtf8(cell->Text) + "|";
  }
  return r;
}

std::string CutCells(TFrmAna* Form) {
  TcxGridDBTableView* v = Form->cxGridDBTableView1;
  TcxGridRowsViewInfo* rows = static_cast<TcxGridTableViewInfo*>(v->ViewInfo())->RowsViewInfo();
  TcxCanvas* canvas = v->GetSite()->GetActiveCanvas();
  std::string r;
  for (int p = 0; p < rows->VisibleCount; ++p) {
    // The unchecked cast takes every laid-out row for a data row, which holds as long as the view
    // shows no group rows.
    auto* row = static_cast<TcxGridDataRowViewInfo*>(rows->Items(p));
    for (int i = 0; i < row->CellCount(); ++i) {
      // Cells whose editor is not a text one, and cells with nothing to show, cannot be cut and
      // are passed over.
      auto* text = dynamic_cast<TcxCustomTextEditViewInfo*>(row->Cells(i)->EditViewInfo());
      if (!text || text->Text.empty()) continue;
      if (text->Font) canvas->SetFont(text->Font);
      // TextRect is already the room left for the text, so no margin is added here: 54 pixels of
      // text in 49 counts as cut, an exact fit does not.
      if (text->TextRect.Width() < canvas->TextWidth(text->Text))
        r += Cp1254ToUtf8(row->Cells(i)->Item()->Caption()) + ": " + Cp1254ToUtf8(text->Text) + "|";
    }
  }
  return r;
}

std::vector<int> ColumnWidths(TFrmAna* Form) {
  TcxGridDBTableView* v = Form->cxGridDBTableView1;
  std::vector<int> r;
  for (int i = 0; i < v->ColumnCount(); ++i) r.push_back(v->Columns(i)->Width());
  return r;
}

std::string ShownTexts(TFrmAna* Form) {
  TcxGridDBTableView* v = Form->cxGridDBTableView1;
  TcxGridRowsViewInfo* rows = static_cast<TcxGridTableViewInfo*>(v->ViewInfo())->RowsViewInfo();
  std::string r;
  for (int p = 0; p < rows->VisibleCount; ++p) {
    auto* row = static_cast<TcxGridDataRowViewInfo*>(rows->Items(p));
    for (int i = 0; i < row->CellCount(); ++i) {
      auto* text = dynamic_cast<TcxCustomTextEditViewInfo*>(row->Cells(i)->EditViewInfo());
      // The "?" holds the place of a cell without a text editor, so the later cells of the line
      // keep their positions.
      r += (text ? Cp1254ToUtf8(text->Text) : std::string("?")) + "|";
    }
    r += "\n";
  }
  return r;
}

bool PrintReport(TFrmAna* Form, const std::string& File) {
  // The columns at their best-fit widths, as "Yazdır" makes them before its preview.
  FitColumns(Form);
  GetPrintDevice()->Refresh();
  GetPrintDevice()->SetOutputFileName(File.c_str());
  const bool printed = Form->printer->Print(false, nullptr, Form->printerLink3);
  // The device is shared, so the file name is cleared once the job is done; otherwise the next
  // print job would still be directed to this file.
  GetPrintDevice()->SetOutputFileName("");
  return printed;
}

bool ReportLinkPrintsTheGrid(TFrmAna* Form) {
  return Form->printer->CurrentLink() == Form->printerLink3 &&
         Form->printerLink3->Component() == static_cast<TComponent*>(Form->cxGrid2);
}

void FocusRow(TFrmAna* Form, int Row) {
  TcxGridDBTableView* v = Form->cxGridDBTableView1;
  // The grid takes the focus as well as the row, because the selection colours expected of the row
  // are those of a focused grid.
  Form->cxGrid2->SetFocus();
  v->TableController()->SetFocusedRecord(v->ViewData()->GetRecord(Row));
}

std::vector<TPaintedRow> PaintRows(TFrmAna* Form) {
  TcxGridDBTableView* v = Form->cxGridDBTableView1;
  TcxGridRowsViewInfo* rows = static_cast<TcxGridTableViewInfo*>(v->ViewInfo())->RowsViewInfo();
  // Only the brush and font colours are read back, never pixels, so a tiny bitmap is enough to
  // give the handler a real canvas.
  TBitmap bitmap;
  bitmap.SetSize(8, 8);
  TcxCanvas canvas(bitmap.Canvas());
  std::vector<TPaintedRow> r;
  for (int p = 0; p < rows->VisibleCount; ++p) {
    auto* row = static_cast<TcxGridDataRowViewInfo*>(rows->Items(p));
    TPaintedRow painted;
    // Item 1 is the second column, the firm's.
    painted.Firm = row->GridRecord()->GetDisplayText(1);
    for (int i = 0; i < row->CellCount(); ++i) {
      TcxGridTableDataCellViewInfo* cell = row->Cells(i);
      // Both colours are set anew for each cell. A handler that leaves them alone then reports the
      // cell's own colours, such as the window colour for an unclassed row, and not what the
      // previous cell left on the canvas.
      canvas.SetBrushColor(cell->Params.Color);
      canvas.Font()->SetColor(cell->Params.TextColor);
      bool done = false;
      Form->cxGridDBTableView1CustomDrawCell(v, &canvas, cell, done);
      painted.Brushes.push_back(canvas.Brush()->Color());
      painted.TextColors.push_back(canvas.Font()->Color());
      // One cell that sets the flag marks the whole row, and later cells cannot clear it.
      painted.Done = painted.Done || done;
    }
    r.push_back(painted);
  }
  return r;
}

} // namespace ReportProbe
