// The report tab headless: the configured connection string mapped or refused, the query run by
// "Raporla" on a SQLite file with the report's result columns, the rows' colours from their
// ratios, a failed query leaving no rows, and the workbook written, read back by xlrd and handed
// to the desktop's opener (a recording one here) or, on failure, nothing at all.

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "ClientFixture.h"
#include "ReportTabProbe.h"
#include "app/ReportDatabase.h"
#include "controls/skin/SUIButton.h"
#include "controls/skin/SUIPageControl.h"
#include "platform/db/ADODB.h"
#include "platform/gdi/Graphics.h"
#include "platform/print/Print_internal.h"
#include "platform/rtl/ScopeExit.h"
#include "platform/rtl/StringLists.h"
#include "platform/rtl/SysUtils.h"
#include "platform/shell/ShellAPI.h"
#include "tests/printing/engine/PrintToFileScope.h"
#include "tests/support/ConfigHomeScope.h"
#include "tests/support/Pump.h"
#include "tests/support/ShellFakes.h"
#include "tests/support/TestSupport.h"
#include "tests/support/Xvfb.h"

namespace {

// One installation a line: its firm, its billed and latest readings (active, inductive,
// capacitive; none for an installation without readings) and the colour its row gets.
struct TReportCase {
  const char* Firm;
  const char* Billed;
  const char* Latest;
  TColor Colour; // clNone: the grid's own
};
// Firms sort in this order (the grid sorts by firm). Every energy but the equal-active row's
// reactive ones is a whole number, as meters often give them.
const TReportCase ReportCases[] = {
    {"A1 Yellow", "1000, 100, 50", "2000, 260, 100", clYellow},      // 0.16 and 0.05
    {"A2 Fuchsia", "1000, 100, 50", "2000, 260, 180", clFuchsia},    // 0.16 and 0.13
    {"A3 Red", "1000, 100, 50", "2000, 350, 50", clRed},             // 0.25 and 0
    {"A4 None", "1000, 100, 50", "2000, 249, 149", clNone},          // 0.149 and 0.099
    {"A5 No readings", nullptr, nullptr, clNone},                    // both joins empty
    {"A6 Equal active", "500, 10, 5", "500, 10.16, 5.05", clYellow}, // ratios 0.16 and 0.05
    {"A7 Whole numbers", "1000, 100, 50", "3000, 500, 80", clRed},   // 0.2 and 0.015
};

// The report's tables as the embedded database makes them, with the cases' rows.
void WriteFixture(const std::string& File) {
  TADOConnection conn(nullptr);
  conn.SetConnectionString(AnsiString("Driver=SQLite3;Database=") + File);
  conn.Open();
  for (const AnsiString& s : ReportSchemaStatements()) conn.Execute(s);
  int id = 0;
  for (const TReportCase& c : ReportCases) {
    const std::string n = std::to_string(++id), serial = "'S" + n + "'";
    conn.Execute(Utf8ToCp1254("INSERT INTO cihazlar VALUES (" + n + ", " + serial + ", '" + c.Firm +
                              "', 1)"));
    if (!c.Billed) continue;
    conn.Execute(Utf8ToCp1254("INSERT INTO sayacfaturaendeks VALUES (" + n + ", " + serial +
                              ", '2026-11-01', '10:00:00', " + c.Billed + ")"));
    conn.Execute(Utf8ToCp1254("INSERT INTO sayacokuma VALUES (" + n + ", " + serial +
                              ", '2026-12-01', '12:30:00', " + c.Latest + ")"));
  }
}

// Shows the main form without logging in: the login form is closed as soon as it shows.
struct TCloseLogin : TObject {
  void OnIdle(TObject*, bool& Done) {
    Done = false;
    if (FrmGiris && FrmGiris->Visible()) FrmGiris->Close();
  }
};

class ReportTab : public ClientFixture {
protected:
  TempDir Dir;
  std::string Db = Dir.File("report.db");
  TCloseLogin Closer;

  void ShowOnReportTab() {
    Application->SetOnIdle(MakeEvent<&TCloseLogin::OnIdle>(&Closer));
    FrmAna->Show();
    Application->SetOnIdle(nullptr);
    FrmAna->suiPageControl1->SetActivePage(FrmAna->suiTabSheet9);
    PumpPending();
  }
  void UseFixture() {
    WriteFixture(Db);
    TFrmGiris::Config().ReportConnectionString = AnsiString("Driver=SQLite3;Database=") + Db;
  }
  int Rows() { return ReportProbe::RecordCount(FrmAna); }
  AnsiString Cell(int Row, const char* Column) {
    return ReportProbe::CellText(FrmAna, Row, Column);
  }
};

TEST(ReportDatabase, ConnectionStringsAreMappedToOdbcOrRefusedWithTheReason) {
  struct Case {
    const char* Configured;
    const char* Odbc;    // the ODBC string, or null when refused
    const char* Refusal; // part of the refusal's text
  };
  const Case cases[] = {
      {"Provider=SQLOLEDB.1;Persist Security Info=False;User ID=rapor;Password=gizli;"
       "Initial Catalog=KavrimostenaServer17817;Data Source=db.example.com\\SQLEXPRESS",
       "DRIVER={FreeTDS};SERVER=db.example.com\\SQLEXPRESS;DATABASE=KavrimostenaServer17817;"
       "UID=rapor;PWD=gizli;ClientCharset=UTF-8;",
       nullptr},
      {"Provider=SQLNCLI11;Data Source=10.0.0.9,1433;User ID=sa;Password=x;"
       "Use Encryption for Data=True",
       "DRIVER={FreeTDS};SERVER=10.0.0.9,1433;UID=sa;PWD=x;Encryption=require;ClientCharset=UTF-8;",
       nullptr},
      // The form's own string: integrated login has no counterpart here.
      {"Provider=SQLOLEDB.1;Integrated Security=SSPI;Persist Security Info=False;"
       "Initial Catalog=KavrimostenaServer17817;Data Source=.\\SQLEXPRESS",
       nullptr, "integrated (Windows) login"},
      {"Provider=SQLOLEDB;Data Source=db;User ID=a;Password=geheim;Trusted_Connection=Yes", nullptr,
       "integrated (Windows) login"},
      {"Provider=SQLOLEDB;User ID=a;Password=geheim", nullptr, "names no server"},
      {"Provider=MSOLEDBSQL;Data Source=db;Password=geheim", nullptr, "names no user"},
      {"Provider=Microsoft.Jet.OLEDB.4.0;Data Source=rapor.mdb", nullptr,
       "the provider Microsoft.Jet.OLEDB.4.0 is not available"},
      {"Provider=MSDASQL.1;Persist Security Info=False", nullptr, "needs a Driver or DSN"},
      {"Data Source=rapor", nullptr, "neither a provider nor an ODBC driver"},
      {"Driver=SQLite3;Database=/var/lib/rapor.db", "Driver=SQLite3;Database=/var/lib/rapor.db;",
       nullptr},
      {"Provider=MSDASQL.1;DSN=rapor;UID=u;PWD=p", "DSN=rapor;UID=u;PWD=p;", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Configured);
    if (c.Odbc) {
      EXPECT_EQ(ReportOdbcConnectionString(c.Configured), c.Odbc);
      continue;
    }
    try {
      ReportOdbcConnectionString(c.Configured);
      ADD_FAILURE() << "accepted";
    } catch (const EDatabaseError& e) {
      const std::string said = e.Message();
      EXPECT_NE(said.find(c.Refusal), std::string::npos) << said;
      EXPECT_EQ(said.find("geheim"), std::string::npos) << "the password is never shown";
    }
  }
}

TEST(ReportDatabase, TheIniFileNamesTheDatabaseWithItsSemicolons) {
  TempDir dir;
  const std::string path = dir.File("TavroGPRSSayac.ini");
  std::ofstream(path) << "[ReportDatabase]\nConnectionString = Provider=SQLOLEDB;Data "
                         "Source=db;User ID=u;Password=p \n";
  EXPECT_EQ(ReadClientConfig(path).ReportConnectionString,
            "Provider=SQLOLEDB;Data Source=db;User ID=u;Password=p");
  EXPECT_EQ(ReadClientConfig(dir.File("none.ini")).ReportConnectionString, "");
}

TEST_F(ReportTab, RaporlaRunsTheQueryWithTheReportsColumnsAndTheGridShowsThem) {
  UseFixture();
  EXPECT_FALSE(FrmAna->qsayacendeks->Active()) << "closed until the first Raporla";
  ShowOnReportTab();
  FrmAna->suiButton3Click(FrmAna->suiButton3);
  ASSERT_TRUE(FrmAna->qsayacendeks->Active());
  // The result columns: the installation's, the billed reading, the latest one renamed "_1",
  // then the computed ones ("aktif_1" after the installation's own "aktif").
  std::string names;
  for (int i = 0; i < FrmAna->qsayacendeks->FieldCount(); ++i)
    names += FrmAna->qsayacendeks->Fields(i)->FieldName() + " ";
  EXPECT_EQ(names,
            "id serino firma aktif sayacserino t s ak ind kap sayacserino_1 t_1 s_1 ak_1 "
            "ind_1 kap_1 aktif_1 induktif kapasitif indoran kaporan kapceza indceza ");
  ASSERT_EQ(Rows(), int(std::size(ReportCases)));
  // The grid's columns in order, and the rows sorted by firm.
  EXPECT_EQ(ReportProbe::Captions(FrmAna),
            "Sayac Serino|Tesis|İnd%|Kap%|Ft Aktif|Son Aktif|Aktif Tük.|Ft İnd|Son İnd|"
            "İnd Tük.|Ft Kap|Son Kap|Kap Tük.|Ft Tarih|Sontarih|Ft Saat|Sonsaat|");
  EXPECT_EQ(Cell(0, "cxGridDBTableView1firma"), "A1 Yellow");
  EXPECT_EQ(Cell(0, "cxGridDBTableView1sycinduktif"), "0,16");
  EXPECT_EQ(Cell(0, "cxGridDBTableView1maxakt"), "2.000");
  EXPECT_EQ(Cell(0, "cxGridDBTableView1aktfark"), "1.000");
  // Equal active readings: the ratios are the reactive consumption itself.
  EXPECT_EQ(Cell(5, "cxGridDBTableView1sycinduktif"), "0,16");
  EXPECT_EQ(Cell(5, "cxGridDBTableView1syckapasitif"), "0,05");
  // Whole-number readings divide as real numbers.
  EXPECT_EQ(Cell(6, "cxGridDBTableView1sycinduktif"), "0,2");
  EXPECT_EQ(Cell(6, "cxGridDBTableView1syckapasitif"), "0,015");
  EXPECT_EQ(Cell(4, "cxGridDBTableView1sycinduktif"), "");
}

// The report view comes from the main form's description: its dataset, the options of the
// report's table, the cell painting handler, and the seventeen columns with their fields,
// widths, editors and the sort on "Tesis".
TEST_F(ReportTab, TheReportViewIsReadFromTheFormsDescription) {
  EXPECT_EQ(ReportProbe::ViewSettings(FrmAna),
            "dssayacendeks autofilter groupfooters drawcell level native\n"
            "cxGridDBTableView1sayacserino serino 86\n"
            "cxGridDBTableView1firma firma 66 ascending\n"
            "cxGridDBTableView1sycinduktif indoran 46 currency #,##0.###\n"
            "cxGridDBTableView1syckapasitif kaporan 50 currency #,##0.###\n"
            "cxGridDBTableView1minakt ak 58 currency #,##0.###\n"
            "cxGridDBTableView1maxakt ak_1 66 currency #,##0.###\n"
            "cxGridDBTableView1aktfark aktif_1 70 currency #,##0.###\n"
            "cxGridDBTableView1minind ind 52 currency #,##0.###\n"
            "cxGridDBTableView1maxind ind_1 60 currency #,##0.###\n"
            "cxGridDBTableView1indfark induktif 63 currency #,##0.###\n"
            "cxGridDBTableView1minkap kap 55 currency #,##0.###\n"
            "cxGridDBTableView1maxkap kap_1 64 currency #,##0.###\n"
            "cxGridDBTableView1kapfark kapasitif 59 currency #,##0.###\n"
            "cxGridDBTableView1DBColumn1 t 54\n"
            "cxGridDBTableView1DBColumn2 t_1 62\n"
            "cxGridDBTableView1DBColumn3 s 53 time\n"
            "cxGridDBTableView1DBColumn4 s_1 62 time\n");
  EXPECT_EQ(ReportProbe::Captions(FrmAna),
            "Sayac Serino|Tesis|İnd%|Kap%|Ft Aktif|Son Aktif|Aktif Tük.|Ft İnd|Son İnd|"
            "İnd Tük.|Ft Kap|Son Kap|Kap Tük.|Ft Tarih|Sontarih|Ft Saat|Sonsaat|");
}

// "Yazdır"'s report printed to a file: every row of the grid, in the grid's order, on a line of
// its own with the grid's texts.
TEST_F(ReportTab, TheReportLinkPrintsTheGridsRowsAsTheGridShowsThem) {
  UseFixture();
  ShowOnReportTab();
  FrmAna->suiButton3Click(FrmAna->suiButton3);
  ASSERT_EQ(Rows(), int(std::size(ReportCases)));
  ASSERT_TRUE(ReportProbe::ReportLinkPrintsTheGrid(FrmAna));
  TPrintToFileScope printing;
  const std::string file = Dir.File("report.pdf");
  ASSERT_TRUE(ReportProbe::PrintReport(FrmAna, file));
  const std::string text = RunCommand("pdftotext -layout '" + file + "' -");
  ASSERT_FALSE(text.empty());
  // The headers, then the rows in order.
  size_t at = text.find("Tesis");
  ASSERT_NE(at, std::string::npos) << text;
  for (int r = 0; r < Rows(); ++r) {
    const std::string firm = Cp1254ToUtf8(Cell(r, "cxGridDBTableView1firma"));
    const size_t found = text.find(firm, at);
    ASSERT_NE(found, std::string::npos) << firm << "\n" << text;
    const size_t begin = text.rfind('\n', found) + 1, end = text.find('\n', found);
    const std::string line = text.substr(begin, end - begin);
    for (const char* column : {"cxGridDBTableView1sayacserino", "cxGridDBTableView1sycinduktif",
                               "cxGridDBTableView1syckapasitif", "cxGridDBTableView1maxakt"}) {
      const std::string value = Cp1254ToUtf8(Cell(r, column));
      EXPECT_NE(line.find(value), std::string::npos) << column << " of " << firm << ": " << line;
    }
    at = end;
  }
}

// "Raporla" shows the columns at the widths the form gives them, some narrower than their
// captions; "Yazdır" fits them to their contents before its preview, captions included.
TEST_F(ReportTab, YazdirFitsTheColumnsSoThatNoCaptionIsCut) {
  UseFixture();
  ShowOnReportTab();
  FrmAna->suiButton3Click(FrmAna->suiButton3);
  PumpPending();
  ASSERT_EQ(Rows(), int(std::size(ReportCases)));
  ASSERT_NE(ReportProbe::CutCaptions(FrmAna), "") << "every caption fits before the fit";
  ReportProbe::FitColumns(FrmAna);
  PumpPending();
  EXPECT_EQ(ReportProbe::CutCaptions(FrmAna), "");
}

TEST_F(ReportTab, EveryCellOfARowTakesTheColourOfItsRatios) {
  UseFixture();
  ShowOnReportTab();
  FrmAna->suiButton3Click(FrmAna->suiButton3);
  PumpPending();
  const std::vector<ReportProbe::TPaintedRow> rows = ReportProbe::PaintRows(FrmAna);
  ASSERT_EQ(rows.size(), std::size(ReportCases));
  for (size_t p = 0; p < rows.size(); ++p) {
    const TReportCase& c = ReportCases[p];
    SCOPED_TRACE(c.Firm);
    ASSERT_EQ(rows[p].Firm, c.Firm);
    ASSERT_EQ(rows[p].Brushes.size(), 17u);
    for (size_t i = 0; i < rows[p].Brushes.size(); ++i)
      EXPECT_EQ(rows[p].Brushes[i], c.Colour == clNone ? clWindow : c.Colour) << "cell " << i;
    EXPECT_FALSE(rows[p].Done) << "the grid paints the cells itself";
  }
}

TEST_F(ReportTab, AFailedQueryLeavesNoRowsAndReachesTheErrorHandling) {
  UseFixture();
  ShowOnReportTab();
  FrmAna->suiButton3Click(FrmAna->suiButton3);
  ASSERT_EQ(Rows(), int(std::size(ReportCases)));
  {
    TADOConnection other(nullptr);
    other.SetConnectionString(AnsiString("Driver=SQLite3;Database=") + Db);
    other.Execute("DROP TABLE sayacokuma");
  }
  EXPECT_THROW(FrmAna->suiButton3Click(FrmAna->suiButton3), EDatabaseError);
  EXPECT_FALSE(FrmAna->qsayacendeks->Active());
  EXPECT_EQ(Rows(), 0) << "no rows of the previous run stay";
}

TEST_F(ReportTab, WithoutAConfiguredDatabaseTheEmbeddedOneIsCreated) {
  ConfigHomeScope data(Dir.Path()); // the INI's folder: not where the database goes
  const char* old = std::getenv("XDG_DATA_HOME");
  const std::string saved = old ? old : "";
  TScopeExit restore([&] {
    if (old) ::setenv("XDG_DATA_HOME", saved.c_str(), 1);
    else ::unsetenv("XDG_DATA_HOME");
  });
  ::setenv("XDG_DATA_HOME", Dir.File("data").c_str(), 1);
  ShowOnReportTab();
  FrmAna->suiButton3Click(FrmAna->suiButton3);
  EXPECT_TRUE(FrmAna->qsayacendeks->Active());
  EXPECT_EQ(Rows(), 0);
  EXPECT_EQ(Cp1254ToUtf8(EmbeddedReportDatabasePath()),
            Dir.File("data") + "/TavroGPRSSayac/KavrimostenaServer17817.db");
  EXPECT_TRUE(std::filesystem::exists(Dir.File("data/TavroGPRSSayac/KavrimostenaServer17817.db")));
  // A configured string that cannot be mapped is refused with its reason; the grid stays empty.
  FrmAna->QKavrimostenaServer->Close();
  TFrmGiris::Config().ReportConnectionString =
      "Provider=SQLOLEDB.1;Integrated Security=SSPI;Data Source=.\\SQLEXPRESS";
  EXPECT_THROW(FrmAna->suiButton3Click(FrmAna->suiButton3), EDatabaseError);
  EXPECT_EQ(Rows(), 0);
  // A SQL Server string reaches the FreeTDS driver; with no server at the address, the driver's
  // error is what the operator is told.
  TFrmGiris::Config().ReportConnectionString =
      "Provider=SQLOLEDB.1;Data Source=127.0.0.1,1;User ID=rapor;Password=geheim;"
      "Initial Catalog=KavrimostenaServer17817";
  try {
    FrmAna->suiButton3Click(FrmAna->suiButton3);
    ADD_FAILURE() << "no server, yet connected";
  } catch (const EDatabaseError& e) {
    EXPECT_EQ(std::string(e.Message()).find("geheim"), std::string::npos) << e.Message();
    EXPECT_NE(std::string(e.Message()).find("[FreeTDS]"), std::string::npos) << e.Message();
    EXPECT_FALSE(FrmAna->QKavrimostenaServer->Connected());
  }
  EXPECT_EQ(Rows(), 0);
}

// The workbook's rows as xlrd reads them: each row's cells joined by "|".
std::vector<std::string> WorkbookRows(const std::string& Path) {
  const std::string cmd =
      "PYTHONIOENCODING=utf-8 /usr/bin/python3 -c 'import sys, xlrd\n"
      "s = xlrd.open_workbook(sys.argv[1]).sheet_by_index(0)\n"
      "for r in range(s.nrows): print(\"|\".join(str(v) for v in s.row_values(r)))' '" +
      Path + "' 2>&1";
  std::vector<std::string> rows;
  FILE* p = popen(cmd.c_str(), "r");
  char line[4096];
  while (p && std::fgets(line, sizeof line, p)) {
    std::string s(line);
    if (!s.empty() && s.back() == '\n') s.pop_back();
    rows.push_back(s);
  }
  if (p) pclose(p);
  return rows;
}

TEST_F(ReportTab, ExcelExportWritesTheDaysWorkbookAndOpensIt) {
  UseFixture();
  ShowOnReportTab();
  FrmAna->suiButton3Click(FrmAna->suiButton3);
  std::vector<TShellOpenRequest> opened;
  std::unique_ptr<TShellOpener> previous =
      SetShellOpener(std::make_unique<TRecordingShellOpener>(&opened));
  TScopeExit restoreOpener([&] { SetShellOpener(std::move(previous)); });
  TRestoreOnExit keepFormats(FormatSettings);
  // 10 December 2026: the client's Turkish short date names the file.
  Clock.Advance(UInt64(EncodeDate(2026, 12, 10) - Date()) * 86400000);
  ASSERT_EQ(DateToStr(Date()), "10.12.2026");
  const std::string folder = Cp1254ToUtf8(ExtractFilePath(Application->ExeName()));
  const std::string file = folder + "10.12.2026Tüketim.xls";
  std::remove(file.c_str());
  FrmAna->suiButton9Click(FrmAna->suiButton9);
  ASSERT_EQ(opened.size(), 1u);
  EXPECT_EQ(Cp1254ToUtf8(opened[0].Target), file);
  const std::vector<std::string> rows = WorkbookRows(file);
  ASSERT_EQ(rows.size(), std::size(ReportCases) + 1) << (rows.empty() ? "" : rows[0]);
  EXPECT_EQ(rows[0],
            "Sayac Serino|Tesis|İnd%|Kap%|Ft Aktif|Son Aktif|Aktif Tük.|Ft İnd|Son İnd|"
            "İnd Tük.|Ft Kap|Son Kap|Kap Tük.|Ft Tarih|Sontarih|Ft Saat|Sonsaat");
  EXPECT_EQ(rows[1].substr(0, rows[1].find("|", rows[1].find("|") + 1)), "S1|A1 Yellow");
  EXPECT_NE(rows[1].find("|0.16|0.05|1000.0|2000.0|1000.0|"), std::string::npos) << rows[1];
  EXPECT_NE(rows[7].find("|0.2|0.015|"), std::string::npos) << rows[7];
  std::remove(file.c_str());

  // No program for workbooks on the desktop: nothing is written, and the status line says why.
  SetShellOpener(std::make_unique<TRecordingShellOpener>(&opened, 42, SE_ERR_NOASSOC));
  EXPECT_THROW(FrmAna->suiButton9Click(FrmAna->suiButton9), EAbort);
  EXPECT_FALSE(std::filesystem::exists(file));
  EXPECT_EQ(opened.size(), 1u);
  EXPECT_EQ(Cp1254ToUtf8(FrmAna->LblMesaj->Caption()),
            "Excel dosyalarını açacak bir program bulunamadı; dosya yazılmadı.");
  // The program starts and fails: the workbook stays, and the failure is no open.
  SetShellOpener(std::make_unique<TRecordingShellOpener>(&opened, SE_ERR_DDEFAIL));
  EXPECT_THROW(FrmAna->suiButton9Click(FrmAna->suiButton9), EAbort);
  EXPECT_EQ(opened.size(), 2u);
  EXPECT_EQ(WorkbookRows(file).size(), std::size(ReportCases) + 1);
  EXPECT_EQ(Cp1254ToUtf8(FrmAna->LblMesaj->Caption()),
            "10.12.2026Tüketim.xls yazıldı, ancak açılamadı.");
  // The next export that opens its workbook takes the message away.
  SetShellOpener(std::make_unique<TRecordingShellOpener>(&opened));
  FrmAna->suiButton9Click(FrmAna->suiButton9);
  EXPECT_EQ(opened.size(), 3u);
  EXPECT_EQ(FrmAna->LblMesaj->Caption(), "");
  std::remove(file.c_str());

  // A failed export writes nothing and opens nothing, silently: a short date with a path
  // separator names a folder that does not exist, and a folder stands where the file would go.
  std::filesystem::create_directory(file);
  EXPECT_THROW(FrmAna->suiButton9Click(FrmAna->suiButton9), EAbort);
  EXPECT_TRUE(std::filesystem::is_directory(file));
  std::filesystem::remove(file);
  {
    // The disk fills up while the workbook is written.
    FileSizeLimit full(2048);
    EXPECT_THROW(FrmAna->suiButton9Click(FrmAna->suiButton9), EAbort);
  }
  EXPECT_FALSE(std::filesystem::exists(file));
  FormatSettings.ShortDateFormat = "dd/MM/yyyy";
  FormatSettings.DateSeparator = '/';
  EXPECT_THROW(FrmAna->suiButton9Click(FrmAna->suiButton9), EAbort);
  EXPECT_FALSE(std::filesystem::exists(folder + "10"));
  EXPECT_EQ(opened.size(), 3u);
  for (const auto& e : std::filesystem::directory_iterator(folder))
    EXPECT_EQ(e.path().filename().string().find("Tüketim"), std::string::npos)
        << "no half file: " << e.path();
}

} // namespace
