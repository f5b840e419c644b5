// The report tab: the query over the relay server's database (or the embedded one), the grid's
// table view with the report's columns, the rows coloured by their ratios, and the workbook.

#include "app/ClientConfig.h"
#include "app/ReportDatabase.h"
#include "app/UnitAna.h"
#include "app/Unitgiris.h"
#include "app/core/ReportRows.h"
#include "controls/skin/SUIPageControl.h"
#include "export/cxGridTableViewExport.h"
#include "grid/foundation/cxGraphics.h"
#include "grid/foundation/cxLookAndFeels.h"
#include "grid/views/cxGrid.h"
#include "grid/views/cxGridDBTableView.h"
#include "grid/views/cxGridLevel.h"
#include "grid/views/cxGridRows.h"
#include "platform/db/ADODB.h"
#include "platform/rtl/SysUtils.h"
#include "platform/rtl/Variants.h"
#include "platform/shell/ShellAPI.h"
#include "printing/engine/dxPSComponentPrinter.h"
#include "printing/gridlink/dxGridLnk.h"

// The report tab's components as the form's description holds them, found by name.
void TFrmAna::Loaded() {
  TForm::Loaded();
  QKavrimostenaServer = Control<TADOConnection>("QKavrimostenaServer");
  qsayacendeks = Control<TADOQuery>("qsayacendeks");
  dssayacendeks = Control<TDataSource>("dssayacendeks");
  cxGrid2 = Control<TcxGrid>("cxGrid2");
  cxGridLevel1 = Control<TcxGridLevel>("cxGridLevel1");
  cxGridDBTableView1 = Control<TcxGridDBTableView>("cxGridDBTableView1");
  cxGridDBTableView1sycinduktif = Control<TcxGridDBColumn>("cxGridDBTableView1sycinduktif");
  cxGridDBTableView1syckapasitif = Control<TcxGridDBColumn>("cxGridDBTableView1syckapasitif");
  printer = Control<TdxComponentPrinter>("printer");
  printerLink3 = Control<TdxGridReportLink>("printerLink3");
}

void TFrmAna::ShowReportTab() {
  TsuiTabSheet* active = suiPageControl1->ActivePage();
  suiTabSheet9->SetEnabled(true);
  suiTabSheet9->SetTabVisible(true);
  suiPageControl1->SetActivePage(active);
}

void TFrmAna::suiButton3Click(TObject*) {
  qsayacendeks->Close();
  OpenReport(QKavrimostenaServer, qsayacendeks, TFrmGiris::Config().ReportConnectionString);
}

void TFrmAna::suiButton4Click(TObject*) {
  cxGridDBTableView1->ApplyBestFit(nullptr); // every column, one after the other
  printer->Preview(true, printerLink3);
}

namespace {
// What "Excel Export" says when it cannot show the workbook; a later export that opens its
// workbook takes the message away.
AnsiString NoWorkbookProgramText() {
  return "Excel dosyalarını açacak bir program bulunamadı; dosya yazılmadı."_a;
}
AnsiString WorkbookNotOpenedText(const AnsiString& AFileName) {
  return ExtractFileName(AFileName) + " yazıldı, ancak açılamadı."_a;
}
} // namespace

void TFrmAna::suiButton9Click(TObject*) {
  // The spreadsheet program's automation object has no counterpart here: the desktop's program
  // for workbooks stands for it. Without one nothing is written, as without the spreadsheet
  // program; the operator is told why nothing happens.
  const AnsiString name =
      ReportWorkbookName(ExtractFilePath(Application->ExeName()), Date(), FormatSettings);
  if (!ShellCanOpenDocument(name)) {
    LblMesaj->SetCaption(NoWorkbookProgramText());
    Abort();
  }
  try {
    ExportGridToXLS(name, cxGrid2, true, true, true, "xls");
  } catch (const Exception&) {
    // Silent: the operator is told nothing, and a failed export leaves no file behind.
    Abort();
  }
  // The workbook stays when its program fails to open it: the operator can open it himself.
  if (!ShellOpenDocument(name)) {
    LblMesaj->SetCaption(WorkbookNotOpenedText(name));
    Abort();
  }
  if (LblMesaj->Caption() == NoWorkbookProgramText() ||
      LblMesaj->Caption() == WorkbookNotOpenedText(name))
    LblMesaj->SetCaption("");
}

void TFrmAna::cxGridDBTableView1CustomDrawCell(TcxCustomGridTableView*, TcxCanvas* ACanvas,
                                               TcxGridTableDataCellViewInfo* AViewInfo, bool&) {
  TcxCustomGridRecord* row = AViewInfo->GridRecord();
  const AnsiString ind = VarToStr(row->GetValue(cxGridDBTableView1sycinduktif->Index()));
  const AnsiString kap = VarToStr(row->GetValue(cxGridDBTableView1syckapasitif->Index()));
  const TRatioClass c = ReportRowClass(ind, kap, FormatSettings);
  if (c == TRatioClass::Normal) return;
  ACanvas->SetBrushColor(TColor(RatioClassColor(c)));
  // The class colours are light: the window's text stays readable on them, also in the focused
  // row, whose selection text (white) would vanish on yellow.
  ACanvas->Font()->SetColor(clWindowText);
}
