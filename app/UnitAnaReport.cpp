// The report tab: the query over the relay server's database (or the embedded one), the grid's
// table view with the report's columns, the rows coloured by their ratios, and the workbook.

#include "app/ClientConfig.h"
#include "app/ReportDatabase.h"
#include "app/UnitAna.h"
#include "app/Unitgiris.h"
#include "app/core/ReportRows.h"
#include "controls/skin/SUIPageControl.h"
#include "export/cxGridTableViewExport.h"
#include "grid/editors-advanced/cxCurrencyEdit.h"
#include "grid/editors/cxTimeEdit.h"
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
#include "printing/engine/dxPrnPage.h"
#include "printing/gridlink/dxGridLnk.h"

namespace {
enum class TDisplay { Plain, Currency, Time };

struct TReportColumn {
  const char* Name; // after the view's name
  const char* Caption;
  const char* Field;
  TDisplay Display;
  int Width;
};

// The grid's columns in order, with the query's field each shows.
const TReportColumn ReportColumns[] = {
    {"sayacserino", "Sayac Serino", "serino", TDisplay::Plain, 86},
    {"firma", "Tesis", "firma", TDisplay::Plain, 66},
    {"sycinduktif", "İnd%", "indoran", TDisplay::Currency, 46},
    {"syckapasitif", "Kap%", "kaporan", TDisplay::Currency, 50},
    {"minakt", "Ft Aktif", "ak", TDisplay::Currency, 58},
    {"maxakt", "Son Aktif", "ak_1", TDisplay::Currency, 66},
    {"aktfark", "Aktif Tük.", "aktif_1", TDisplay::Currency, 70},
    {"minind", "Ft İnd", "ind", TDisplay::Currency, 52},
    {"maxind", "Son İnd", "ind_1", TDisplay::Currency, 60},
    {"indfark", "İnd Tük.", "induktif", TDisplay::Currency, 63},
    {"minkap", "Ft Kap", "kap", TDisplay::Currency, 55},
    {"maxkap", "Son Kap", "kap_1", TDisplay::Currency, 64},
    {"kapfark", "Kap Tük.", "kapasitif", TDisplay::Currency, 59},
    {"DBColumn1", "Ft Tarih", "t", TDisplay::Plain, 54},
    {"DBColumn2", "Sontarih", "t_1", TDisplay::Plain, 62},
    {"DBColumn3", "Ft Saat", "s", TDisplay::Time, 53},
    {"DBColumn4", "Sonsaat", "s_1", TDisplay::Time, 62},
};
} // namespace

void TFrmAna::Loaded() {
  TForm::Loaded();
  CreateReportView();
}

void TFrmAna::CreateReportView() {
  if (cxGridDBTableView1) return;
  QKavrimostenaServer = Control<TADOConnection>("QKavrimostenaServer");
  qsayacendeks = Control<TADOQuery>("qsayacendeks");
  dssayacendeks = Control<TDataSource>("dssayacendeks");
  cxGrid2 = Control<TcxGrid>("cxGrid2");
  cxGridLevel1 = Control<TcxGridLevel>("cxGridLevel1");
  printer = Control<TdxComponentPrinter>("printer");
  cxGrid2->LookAndFeel()->SetNativeStyle(true);
  cxGridDBTableView1 = static_cast<TcxGridDBTableView*>(
      cxGrid2->CreateView(TcxCustomGridViewClass::Of<TcxGridDBTableView>()));
  TcxGridDBTableView* v = cxGridDBTableView1;
  v->SetName("cxGridDBTableView1");
  v->DataController()->SetDataSource(dssayacendeks);
  v->DataController()->DBFilter()->SetAutoDataSetFilter(true);
  v->OptionsData()->SetEditing(false);
  v->OptionsData()->SetInserting(false);
  v->OptionsData()->SetDeleting(false);
  v->OptionsView()->SetGroupFooters(gfAlwaysVisible);
  v->SetOnCustomDrawCell(MakeEvent<&TFrmAna::cxGridDBTableView1CustomDrawCell>(this));
  for (const TReportColumn& rc : ReportColumns) {
    TcxGridDBColumn* c = v->CreateColumn();
    c->SetName(AnsiString("cxGridDBTableView1") + rc.Name);
    c->SetCaption(Utf8ToCp1254(rc.Caption));
    c->DataBinding()->SetFieldName(rc.Field);
    c->SetWidth(rc.Width);
    if (rc.Display == TDisplay::Currency) {
      c->SetPropertiesClass(TcxCustomEditPropertiesClass::Of<TcxCurrencyEditProperties>());
      static_cast<TcxCurrencyEditProperties*>(c->Properties())->SetDisplayFormat("#,##0.###");
    } else if (rc.Display == TDisplay::Time) {
      c->SetPropertiesClass(TcxCustomEditPropertiesClass::Of<TcxTimeEditProperties>());
    }
  }
  cxGridDBTableView1sycinduktif = v->Columns(2);
  cxGridDBTableView1syckapasitif = v->Columns(3);
  v->Columns(1)->SetSortOrder(soAscending);
  cxGridLevel1->SetGridView(v);
  CreateReportLink();
}

void TFrmAna::CreateReportLink() {
  printerLink3 = new TdxGridReportLink(this);
  printerLink3->SetName("printerLink3");
  printerLink3->SetCaption("New Report");
  printerLink3->SetComponent(cxGrid2);
  TdxPrinterPage* page = printerLink3->PrinterPage();
  page->SetMeasurementUnits(muMillimeters);
  page->PageSize()->SetPoint(TPoint(215900, 279400));
  page->Margins()->SetRect(TRect(12700, 12700, 12700, 12700));
  page->SetHeader(6350);
  page->SetFooter(6350);
  page->SetScaleMode(smFit);
  printerLink3->SetShrinkToPageWidth(true);
  auto font = [](TFont* AFont, const char* AName, int AHeight, bool ABold) {
    AFont->SetName(AName);
    AFont->SetHeight(-AHeight);
    if (ABold) AFont->SetStyle(TFontStyles{fsBold});
  };
  font(printerLink3->ReportTitle()->Font(), "Times New Roman", 19, true);
  font(page->PageHeader()->Font(), "Tahoma", 11, false);
  font(page->PageFooter()->Font(), "Tahoma", 11, false);
  font(printerLink3->Font(), "Times New Roman", 11, false);
  printer->AddLink(printerLink3);
  printer->SetCurrentLink(printerLink3);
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
