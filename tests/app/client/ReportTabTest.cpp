// The report tab headless: the configured connection string mapped or refused, the query run by
// "Raporla" on a SQLite file with the report's result columns, the rows' colours from their
// ratios, a failed query leaving no rows, and the workbook written, read back by xlrd and handed
// to the desktop's opener (a recording one here) or, on failure, nothing at all.

#include <array>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "ClientFixture.h"
#include "ReportTabProbe.h"
#include "app/ReportDatabase.h"
#include "controls/skin/SUIButton.h"
#include "controls/skin/SUIPageControl.h"
#include "platform/db/ADODB.h"
#include "platform/forms/ExtCtrls.h"
#include "platform/gdi/Graphics.h"
#include "platform/print/Print_internal.h"
#include "platform/rtl/ScopeExit.h"
#include "platform/rtl/StringLists.h"
#include "platform/rtl/SysUtils.h"
#include "platform/shell/ShellAPI.h"
#include "tests/printing/engine/PrintToFileScope.h"
#include "tests/support/ConfigHomeScope.h"
#include "tests/support/LambdaEvent.h"
#include "tests/support/PrivateDisplay.h"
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

// An installation without readings, first in the table (and last in the grid, by its firm):
// the first row of the query's result then holds no dates, energies or ratios.
constexpr const char* NewInstallation = "Z Yeni Tesis";

// The report's tables as the embedded database makes them, with the cases' rows; NewFirst puts
// NewInstallation before them, and Padding more installations with three readings of each kind
// follow them (a database of many pages).
// Unrounded adds to every reading a few millionths (the same to a billed and a latest reading
// that are equal), far below what its cell shows: readings as meters give them.
void WriteFixture(const std::string& File, bool NewFirst = false, int Padding = 0,
                  bool Unrounded = false) {
  TADOConnection conn(nullptr);
  conn.SetConnectionString(AnsiString("Driver=SQLite3;Database=") + File);
  conn.Open();
  for (const AnsiString& s : ReportSchemaStatements()) conn.Execute(s);
  if (NewFirst)
    conn.Execute(AnsiString("INSERT INTO cihazlar VALUES (0, 'S0', '") + NewInstallation + "', 1)");
  if (Padding > 0) {
    const std::string n = std::to_string(Padding);
    conn.Execute(
        "INSERT INTO cihazlar WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 "
        "FROM n WHERE i < " +
        n + ") SELECT 1000 + i, 'P' || i, 'P' || i, 1 FROM n");
    for (const char* table : {"sayacfaturaendeks", "sayacokuma"})
      conn.Execute(AnsiString("INSERT INTO ") + table +
                   " (sayacserino, tarih, saat, aktiftoplam, induktiftoplam, kapasitiftoplam) "
                   "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < " +
                   std::to_string(3 * Padding) + ") SELECT 'P' || (i % " + n +
                   " + 1), '2026-11-01', '10:00:00', i * 10.5, i, i FROM n");
  }
  int id = 0;
  for (const TReportCase& c : ReportCases) {
    const std::string n = std::to_string(++id), serial = "'S" + n + "'";
    conn.Execute(Utf8ToCp1254("INSERT INTO cihazlar VALUES (" + n + ", " + serial + ", '" + c.Firm +
                              "', 1)"));
    if (!c.Billed) continue;
    std::string billed = c.Billed, latest = c.Latest;
    if (Unrounded) {
      const auto numbers = [](const char* Text) {
        std::vector<double> r;
        for (std::stringstream in(Text); in.good();) {
          double v = 0;
          in >> v;
          in.ignore(2, ',');
          r.push_back(v);
        }
        return r;
      };
      const std::vector<double> b = numbers(c.Billed), l = numbers(c.Latest);
      billed.clear();
      latest.clear();
      for (size_t k = 0; k < b.size(); ++k) {
        const double jitter = 0.0000437 * double(k + 1);
        char text[64];
        std::snprintf(text, sizeof text, "%s%.10f", k ? ", " : "", b[k] + jitter);
        billed += text;
        std::snprintf(text, sizeof text, "%s%.10f", k ? ", " : "",
                      l[k] + (l[k] == b[k] ? jitter : 0.0000291 * double(k + 1)));
        latest += text;
      }
    }
    const char* columns =
        " (sayacserino, tarih, saat, aktiftoplam, induktiftoplam, "
        "kapasitiftoplam) VALUES (";
    conn.Execute(Utf8ToCp1254("INSERT INTO sayacfaturaendeks" + std::string(columns) + serial +
                              ", '2026-11-01', '10:00:00', " + billed + ")"));
    conn.Execute(Utf8ToCp1254("INSERT INTO sayacokuma" + std::string(columns) + serial +
                              ", '2026-12-01', '12:30:00', " + latest + ")"));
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
  void UseFixture(bool NewFirst = false, int Padding = 0, bool Unrounded = false) {
    WriteFixture(Db, NewFirst, Padding, Unrounded);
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
      // A SQLite database is opened, not made, and waited for a few seconds at most.
      {"Driver=SQLite3;Database=/var/lib/rapor.db",
       "Driver=SQLite3;Database=/var/lib/rapor.db;NoCreat=1;Timeout=3000;", nullptr},
      {"Driver={SQLite3};Database=/var/lib/rapor.db;NoCreat=0;Timeout=100000",
       "Driver={SQLite3};Database=/var/lib/rapor.db;NoCreat=0;Timeout=100000;", nullptr},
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

// The printer and its grid report link come from the main form's description with the page,
// margins, scale settings and fonts of the report's link.
TEST_F(ReportTab, TheReportLinkIsReadFromTheFormsDescription) {
  EXPECT_EQ(ReportProbe::LinkSettings(FrmAna),
            "printer current cxGrid2 'New Report'\n"
            "page 215900 x 279400, margins 12700 12700 12700 12700, header 6350, footer 6350, "
            "fit, shrink\n"
            "title Times New Roman 19 bold\n"
            "header Tahoma 11\n"
            "footer Tahoma 11\n"
            "body Times New Roman 11\n");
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

// The height of the first word Word in the PDF's text boxes (pdftotext -bbox): the size its
// text is printed at; 0 when it is not there.
double PrintedHeightOf(const std::string& Pdf, const std::string& Word) {
  const std::string boxes = RunCommand("pdftotext -bbox '" + Pdf + "' -");
  const size_t at = boxes.find(">" + Word + "</word>");
  if (at == std::string::npos) return 0;
  const size_t begin = boxes.rfind("<word", at);
  const auto attribute = [&](const char* Name) {
    const size_t a = boxes.find(std::string(Name) + "=\"", begin);
    return a < at ? std::stod(boxes.substr(a + std::strlen(Name) + 2)) : 0.0;
  };
  return attribute("yMax") - attribute("yMin");
}

// Readings that are not round show as the rounded ones do: "Yazdır" fits the columns to the same
// widths, and the report prints its text at the same size, as with every value rounded to what
// its cell shows.
TEST_F(ReportTab, YazdirFitsUnroundedReadingsAsTheRoundedOnesTheyShow) {
  if (RunCommand("command -v pdftotext").empty()) GTEST_SKIP() << "pdftotext is missing";
  ShowOnReportTab();
  TPrintToFileScope printing;
  struct TRun {
    std::vector<int> Widths;
    std::string Shown;
    AnsiString Ratio; // a ratio's value, every digit of it
    double Printed = 0;
  };
  const auto run = [&](bool Unrounded) {
    TRun r;
    // A database of its own, taken up anew.
    FrmAna->qsayacendeks->Close();
    FrmAna->QKavrimostenaServer->Close();
    Db = Dir.File(Unrounded ? "unrounded.db" : "rounded.db");
    UseFixture(false, 0, Unrounded);
    FrmAna->suiButton3Click(FrmAna->suiButton3);
    PumpPending();
    EXPECT_EQ(Rows(), int(std::size(ReportCases)));
    const std::string file = Dir.File(Unrounded ? "unrounded.pdf" : "rounded.pdf");
    EXPECT_TRUE(ReportProbe::PrintReport(FrmAna, file)); // fits the columns first
    PumpPending();
    r.Widths = ReportProbe::ColumnWidths(FrmAna);
    r.Shown = ReportProbe::ShownTexts(FrmAna);
    r.Ratio = ReportProbe::CellValueText(FrmAna, 0, "cxGridDBTableView1sycinduktif");
    r.Printed = PrintedHeightOf(file, "Tesis");
    return r;
  };
  const TRun rounded = run(false), unrounded = run(true);
  ASSERT_NE(unrounded.Ratio, rounded.Ratio) << "the readings are rounded";
  ASSERT_EQ(unrounded.Shown, rounded.Shown);
  EXPECT_EQ(unrounded.Widths, rounded.Widths);
  ASSERT_GT(rounded.Printed, 0);
  EXPECT_DOUBLE_EQ(unrounded.Printed, rounded.Printed);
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

TEST_F(ReportTab, TheFocusedRowOfAColouredClassStaysReadable) {
  UseFixture();
  ShowOnReportTab();
  FrmAna->suiButton3Click(FrmAna->suiButton3);
  PumpPending();
  struct TCase {
    int Row;
    TColor Brush, Text; // of every cell once the row is focused in the focused grid
  };
  // A coloured row keeps its class's colour with the window's text on it; the others show the
  // selection as the grid has it.
  const TCase cases[] = {{0, clYellow, clWindowText},
                         {1, clFuchsia, clWindowText},
                         {2, clRed, clWindowText},
                         {3, clHighlight, clHighlightText}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(ReportCases[c.Row].Firm);
    ReportProbe::FocusRow(FrmAna, c.Row);
    PumpPending();
    const std::vector<ReportProbe::TPaintedRow> rows = ReportProbe::PaintRows(FrmAna);
    ASSERT_EQ(rows.size(), std::size(ReportCases));
    const ReportProbe::TPaintedRow& focused = rows[size_t(c.Row)];
    ASSERT_EQ(focused.Firm, ReportCases[c.Row].Firm);
    for (size_t i = 0; i < focused.Brushes.size(); ++i) {
      EXPECT_EQ(focused.Brushes[i], c.Brush) << "cell " << i;
      EXPECT_EQ(focused.TextColors[i], c.Text) << "cell " << i;
    }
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

// A report database whose second half is damaged: "Raporla" reports what the sqlite3 program
// says of the same query, and no rows.
TEST_F(ReportTab, ADamagedDatabaseIsReportedAsTheSqliteProgramReportsIt) {
  if (RunCommand("command -v sqlite3").empty()) GTEST_SKIP() << "sqlite3 is missing";
  UseFixture(false, 3000);
  ShowOnReportTab();
  DamageSecondHalf(Db);
  const std::string query = Dir.File("report.sql");
  std::ofstream(query) << Cp1254ToUtf8(FrmAna->qsayacendeks->SQL()->Text()) << ";\n";
  const std::string sqlite3 = RunCommand("sqlite3 '" + Db + "' < '" + query + "' 2>&1 >/dev/null");
  ASSERT_NE(sqlite3.find("database disk image is malformed"), std::string::npos) << sqlite3;
  try {
    FrmAna->suiButton3Click(FrmAna->suiButton3);
    ADD_FAILURE() << "the damaged database was read";
  } catch (const EDatabaseError& e) {
    EXPECT_EQ(std::string(e.Message()),
              "QKavrimostenaServer: [SQLite]database disk image is malformed (11)");
  }
  EXPECT_FALSE(FrmAna->qsayacendeks->Active());
  EXPECT_EQ(Rows(), 0);
}

// A typing error in the configured file name: the missing file is named, and no empty database
// is left in its place, natively and through the SQLite driver.
TEST_F(ReportTab, AConfiguredDatabaseThatDoesNotExistIsNamedAndNotCreated) {
  UseFixture();
  ShowOnReportTab();
  const std::string missing = Dir.File("rapr.db"); // for report.db
  for (bool native : {true, false}) {
    SCOPED_TRACE(native ? "native" : "ODBC");
    FrmAna->QKavrimostenaServer->SetNativeSqlite(native);
    TFrmGiris::Config().ReportConnectionString = AnsiString("Driver=SQLite3;Database=") + missing;
    try {
      FrmAna->suiButton3Click(FrmAna->suiButton3);
      ADD_FAILURE() << "a missing database opened";
    } catch (const EDatabaseError& e) {
      EXPECT_EQ(std::string(e.Message()), "QKavrimostenaServer: Cannot open the database \"" +
                                              missing + "\": the file does not exist");
    }
    EXPECT_FALSE(std::filesystem::exists(missing));
    EXPECT_FALSE(FrmAna->QKavrimostenaServer->Connected());
    EXPECT_EQ(Rows(), 0);
    // The file it meant opens.
    TFrmGiris::Config().ReportConnectionString = AnsiString("Driver=SQLite3;Database=") + Db;
    FrmAna->suiButton3Click(FrmAna->suiButton3);
    EXPECT_EQ(Rows(), int(std::size(ReportCases)));
    EXPECT_EQ(FrmAna->QKavrimostenaServer->Sqlite() != nullptr, native);
  }
}

// Another program holds the report database's lock (a writer in the middle of its transaction):
// "Raporla" waits a few seconds, not the driver's 100, and then says so in words, natively and
// through the SQLite driver. Meanwhile, natively, the windows repaint and the timers tick.
TEST_F(ReportTab, ALockedDatabaseIsReportedInWordsAfterAFewSecondsOfPaintsAndTicks) {
  UseFixture();
  ShowOnReportTab();
  TADOConnection writer(nullptr);
  writer.SetConnectionString(AnsiString("Driver=SQLite3;Database=") + Db);
  bool clicking = false;
  int ticks = 0, paints = 0;
  TLambdaEvent<void(TObject*)> painted([&](TObject*) { paints += clicking; });
  TForm* other = MakeForm(0, 0, 20, 20); // another window of the program
  TPaintBox box(nullptr);
  box.SetParent(other);
  box.SetBounds(0, 0, 20, 20);
  box.SetOnPaint(painted.Event());
  other->Show();
  TLambdaEvent<void(TObject*)> ticked([&](TObject*) {
    ticks += clicking;
    box.Invalidate();
    Clock.Advance(100); // the manual clock moves on: the timer is due again at the next look
  });
  TTimer timer(nullptr);
  timer.SetInterval(100);
  timer.SetOnTimer(ticked.Event());
  timer.SetEnabled(true);
  PumpPending();
  // "Raporla" while the writer holds its lock: what it said, and how long it took.
  const auto lockedClick = [&](std::string& Said) {
    writer.Execute("BEGIN EXCLUSIVE");
    writer.Execute("UPDATE cihazlar SET aktif = 0");
    const auto start = std::chrono::steady_clock::now();
    try {
      FrmAna->suiButton3Click(FrmAna->suiButton3);
    } catch (const EDatabaseError& e) {
      Said = e.Message();
    }
    const auto waited = std::chrono::steady_clock::now() - start;
    writer.Execute("ROLLBACK");
    EXPECT_EQ(Said.rfind("The report database is in use by another program", 0), 0u) << Said;
    EXPECT_NE(Said.find("[SQLite]database is locked (5)"), std::string::npos) << Said;
    EXPECT_GE(waited, std::chrono::milliseconds(ReportLockTimeoutMs));
    EXPECT_LT(waited, std::chrono::milliseconds(ReportLockTimeoutMs + 5000));
    EXPECT_FALSE(FrmAna->qsayacendeks->Active());
    EXPECT_EQ(Rows(), 0);
  };
  Clock.Advance(100); // the first tick is due, and comes while "Raporla" waits
  clicking = true;
  std::string said;
  lockedClick(said);
  clicking = false;
  EXPECT_GE(ticks, 10);
  EXPECT_GE(paints, 10);
  timer.SetEnabled(false);
  // The writer done, the report comes.
  FrmAna->suiButton3Click(FrmAna->suiButton3);
  EXPECT_EQ(Rows(), int(std::size(ReportCases)));
  // Through the SQLite driver the wait is the driver's, as bounded and told in the same words.
  FrmAna->QKavrimostenaServer->SetNativeSqlite(false);
  std::string viaDriver;
  lockedClick(viaDriver);
  EXPECT_EQ(viaDriver, said);
  EXPECT_EQ(FrmAna->QKavrimostenaServer->Sqlite(), nullptr);
}

// SQLite gives the query's aggregates and computed columns no type of their own: the dates,
// times, energies and ratios are typed as the report gives them, natively and through the
// driver, also when the first installation has no readings at all (its NULLs would make strings
// of them). The grid shows the locale's short date, and the ratios colour their rows.
TEST_F(ReportTab, DatesTimesAndNumbersComeTypedFromTheEmbeddedDatabaseOnBothPaths) {
  UseFixture(true);
  ShowOnReportTab();
  for (bool native : {true, false}) {
    SCOPED_TRACE(native ? "native" : "ODBC");
    FrmAna->QKavrimostenaServer->SetNativeSqlite(native);
    FrmAna->suiButton3Click(FrmAna->suiButton3);
    PumpPending();
    EXPECT_EQ(FrmAna->QKavrimostenaServer->Sqlite() != nullptr, native);
    for (const TReportFieldType& f : ReportFieldTypes()) {
      EXPECT_EQ(FrmAna->qsayacendeks->FieldByName(f.Field)->DataType(), f.Type) << f.Field;
    }
    ASSERT_EQ(Rows(), int(std::size(ReportCases)) + 1);
    // The first row's cells (its firm sorts first), and the new installation's, last.
    struct TShownCell {
      int Row;
      const char* Column; // after the view's name
      const char* Text;
    };
    const int last = Rows() - 1;
    const TShownCell cells[] = {
        {0, "DBColumn1", "01.11.2026"},   {0, "DBColumn2", "01.12.2026"},
        {0, "DBColumn3", "10:00:00"},     {0, "DBColumn4", "12:30:00"},
        {0, "sycinduktif", "0,16"},       {0, "maxakt", "2.000"},
        {last, "firma", NewInstallation}, {last, "DBColumn1", ""},
        {last, "sycinduktif", ""},
    };
    for (const TShownCell& c : cells)
      EXPECT_EQ(Cell(c.Row, (std::string("cxGridDBTableView1") + c.Column).c_str()), c.Text)
          << c.Column << " of row " << c.Row;
    const std::vector<ReportProbe::TPaintedRow> rows = ReportProbe::PaintRows(FrmAna);
    ASSERT_EQ(rows.size(), std::size(ReportCases) + 1);
    for (size_t p = 0; p < std::size(ReportCases); ++p) {
      const TReportCase& c = ReportCases[p];
      EXPECT_EQ(rows[p].Brushes.at(0), c.Colour == clNone ? clWindow : c.Colour) << c.Firm;
    }
  }
}

// The report tab on the private X server: "Raporla" clicked, then each installation's billing
// and reading dates, as the sqlite3 program formats the database's dates in the Turkish short
// date, are what the grid shows, none cut by its column, and the screen shows the window as
// its capture; the report printed from the grid shows the same dates on each row's line.
TEST_F(ReportTab, OnTheScreenAndOnPaperTheDatesAreTheLocalesShortDate) {
  if (RunCommand("command -v sqlite3").empty()) GTEST_SKIP() << "sqlite3 is missing";
  TPrivateDisplay screen(1280, 800);
  if (!screen.Start()) return;
  UseFixture();
  ShowOnReportTab();
  screen.ClickAt(FrmAna->suiButton3, Point(20, 10)); // "Raporla"
  ASSERT_TRUE(WaitOnDisplay([&] { return Rows() == int(std::size(ReportCases)); }))
      << "the click never ran the report";
  // The dates of each installation with readings, by firm.
  const std::string dates = RunCommand(
      "sqlite3 -separator '|' '" + Db +
      "' \"SELECT c.firma, strftime('%d.%m.%Y', f.tarih), strftime('%d.%m.%Y', o.tarih) FROM "
      "cihazlar c JOIN sayacfaturaendeks f ON f.sayacserino = c.serino JOIN sayacokuma o ON "
      "o.sayacserino = c.serino ORDER BY c.firma\"");
  std::vector<std::array<std::string, 3>> expected; // firm, billed, read
  for (size_t at = 0; at < dates.size();) {
    const size_t end = dates.find('\n', at), bar1 = dates.find('|', at),
                 bar2 = dates.find('|', bar1 + 1);
    expected.push_back({dates.substr(at, bar1 - at), dates.substr(bar1 + 1, bar2 - bar1 - 1),
                        dates.substr(bar2 + 1, end - bar2 - 1)});
    at = end + 1;
  }
  ASSERT_EQ(expected.size(), std::size(ReportCases) - 1) << dates; // one has no readings
  for (const auto& [firm, billed, read] : expected) {
    SCOPED_TRACE(firm);
    int row = 0;
    while (row < Rows() && Cp1254ToUtf8(Cell(row, "cxGridDBTableView1firma")) != firm) ++row;
    ASSERT_LT(row, Rows());
    EXPECT_EQ(Cp1254ToUtf8(Cell(row, "cxGridDBTableView1DBColumn1")), billed);
    EXPECT_EQ(Cp1254ToUtf8(Cell(row, "cxGridDBTableView1DBColumn2")), read);
  }
  // At the stored widths "Sontarih" (62 pixels) shows every date whole; "Ft Tarih" (54) is
  // narrower than any date in the grid's Tahoma 8 (54 pixels of text in 49 of room), as the
  // stored form has it. "Yazdır" fits both to the dates.
  EXPECT_EQ(ReportProbe::CutCells(FrmAna).find("Sontarih:"), std::string::npos)
      << ReportProbe::CutCells(FrmAna);
  screen.ExpectShowsCapture(FrmAna->Handle(), "the report tab after Raporla",
                            [] { PumpPending(); });
  ReportProbe::FitColumns(FrmAna);
  PumpPending();
  EXPECT_EQ(ReportProbe::CutCells(FrmAna).find("Tarih:"), std::string::npos)
      << ReportProbe::CutCells(FrmAna);
  screen.ExpectShowsCapture(FrmAna->Handle(), "the columns fitted", [] { PumpPending(); });

  TPrintToFileScope printing;
  const std::string file = Dir.File("report.pdf");
  ASSERT_TRUE(ReportProbe::PrintReport(FrmAna, file));
  const std::string text = RunCommand("pdftotext -layout '" + file + "' -");
  for (const auto& [firm, billed, read] : expected) {
    const size_t found = text.find(firm);
    ASSERT_NE(found, std::string::npos) << firm << "\n" << text;
    const size_t begin = text.rfind('\n', found) + 1, end = text.find('\n', found);
    const std::string line = text.substr(begin, end - begin);
    EXPECT_NE(line.find(billed), std::string::npos) << line;
    EXPECT_NE(line.find(read), std::string::npos) << line;
  }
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

// The workbook's rows as xlrd reads them: each row's cells joined by "|", a date cell as
// "date YYYY-MM-DD" and a time cell as "time HH:MM:SS".
std::vector<std::string> WorkbookRows(const std::string& Path) {
  const std::string cmd =
      "PYTHONIOENCODING=utf-8 /usr/bin/python3 -c 'import sys, xlrd\n"
      "b = xlrd.open_workbook(sys.argv[1]); s = b.sheet_by_index(0)\n"
      "def shown(c):\n"
      "  if c.ctype != xlrd.XL_CELL_DATE: return str(c.value)\n"
      "  t = xlrd.xldate_as_tuple(c.value, b.datemode)\n"
      "  if t[0] == 0: return \"time %02d:%02d:%02d\" % t[3:]\n"
      "  d = \"date %04d-%02d-%02d\" % t[:3]\n"
      "  return d + (\" %02d:%02d:%02d\" % t[3:] if any(t[3:]) else \"\")\n"
      "for r in range(s.nrows): print(\"|\".join(shown(c) for c in s.row(r)))' '" +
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
  // The dates and times of the embedded database are date and time cells.
  const std::string when = "|date 2026-11-01|date 2026-12-01|time 10:00:00|time 12:30:00";
  EXPECT_EQ(rows[1].substr(rows[1].size() - std::min(rows[1].size(), when.size())), when)
      << rows[1];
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
