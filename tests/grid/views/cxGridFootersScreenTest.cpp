// The footer and the group footers on the private X server: a table view over in-memory
// readings, grouped by "firma" with group footers always visible and the footer on. The screen
// equals the headless capture and the golden picture (UPDATE_GOLDEN=1 writes it anew), and every
// footer text equals what the sqlite3 program computes over the same rows (SUM, COUNT, MIN, MAX
// and AVG, and per firm SUM and COUNT), formatted with the summary's format.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "grid/data/cxCustomData.h"
#include "grid/data/cxCustomDataSummary.h"
#include "grid/data/cxDataStorage.h"
#include "grid/editors/cxTextEdit.h"
#include "grid/views/cxGridRows.h"
#include "grid/views/cxGridTableViewFooters.h"
#include "platform/rtl/ScopeExit.h"
#include "platform/rtl/SysUtils.h"
#include "platform/rtl/Variants.h"
#include "tests/grid/views/GridScreenSupport.h"
#include "tests/platform/forms/FormsTestSupport.h"

namespace {

class GridFootersScreenTest : public GridXTest {};

struct TReading {
  const char* Firma;
  double Tutar, Endeks, Guc, Oran;
};

const TReading kReadings[] = {
    {"Mavi Enerji", 120.40, 1500, 12.5, 0.112},  {"Akdeniz Un", 75.15, 980, 8.25, 0.231},
    {"Mavi Enerji", 310.00, 2210, 30.75, 0.087}, {"Toros Tekstil", 42.60, 640, 4.5, 0.164},
    {"Akdeniz Un", 18.35, 410, 2.25, 0.302},     {"Mavi Enerji", 96.80, 1320, 9.5, 0.141},
};

// sqlite3's number printed with the format "0.00" written out by hand.
std::string TwoDecimals(const std::string& ASaid) {
  char text[64];
  std::snprintf(text, sizeof text, "%.2f", std::strtod(ASaid.c_str(), nullptr));
  std::string s = text;
  for (char& c : s)
    if (c == '.') c = FormatSettings.DecimalSeparator;
  return s;
}

} // namespace

TEST_F(GridFootersScreenTest, FooterAndGroupFootersShowWhatSqliteComputes) {
  SKIP_WITHOUT_SCREEN(WithSqlite);

  TempDir dir;
  const std::string file = dir.File("readings.db");
  std::string script =
      "CREATE TABLE okuma (firma TEXT, tutar REAL, endeks REAL, guc REAL, "
      "oran REAL);";
  for (const TReading& r : kReadings) {
    char line[256];
    std::snprintf(line, sizeof line, "INSERT INTO okuma VALUES ('%s', %.2f, %.2f, %.2f, %.3f);",
                  r.Firma, r.Tutar, r.Endeks, r.Guc, r.Oran);
    script += line;
  }
  ASSERT_EQ(Sqlite(file, script), "");

  Form->SetBounds(0, 0, 560, 400);
  Grid->SetBounds(4, 4, 540, 360);
  auto* view = NewViewOnLevel<TcxGridTableView>("Readings");
  view->OptionsView()->SetGroupByBox(false);
  view->OptionsView()->SetIndicator(true);
  view->OptionsView()->SetFooter(true);
  view->OptionsView()->SetGroupFooters(gfAlwaysVisible);
  const char* const names[] = {"firma", "tutar", "endeks", "guc", "oran"};
  std::vector<TcxGridColumn*> columns;
  for (int i = 0; i < 5; ++i) {
    TcxGridColumn* c = view->CreateColumn();
    c->SetCaption(names[i]);
    c->DataBinding()->SetValueTypeClass(i == 0 ? cxValueTypeClass<TcxStringValueType>()
                                               : cxValueTypeClass<TcxFloatValueType>());
    c->SetPropertiesClass(TcxCustomEditPropertiesClass::Of<TcxTextEditProperties>());
    c->SetWidth(i == 0 ? 130 : 90);
    if (i > 0) c->SetFooterAlignmentHorz(taRightJustify);
    columns.push_back(c);
  }
  {
    TcxDataControllerUpdate update(view->DataController());
    for (const TReading& r : kReadings) {
      const int i = view->DataController()->AppendRecord();
      view->DataController()->SetValue(i, 0, Variant(AnsiString(r.Firma)));
      view->DataController()->SetValue(i, 1, Variant(r.Tutar));
      view->DataController()->SetValue(i, 2, Variant(r.Endeks));
      view->DataController()->SetValue(i, 3, Variant(r.Guc));
      view->DataController()->SetValue(i, 4, Variant(r.Oran));
    }
  }
  TcxDataSummary* summary = view->DataController()->Summary();
  struct TFooter {
    int Column;
    TcxSummaryKind Kind;
    const char* Sql;
    bool Count; // printed as a whole number
  };
  const TFooter footers[] = {{0, skCount, "COUNT(firma)", true},
                             {1, skSum, "SUM(tutar)", false},
                             {2, skMin, "MIN(endeks)", false},
                             {3, skMax, "MAX(guc)", false},
                             {4, skAverage, "AVG(oran)", false}};
  for (const TFooter& f : footers) {
    auto* item = static_cast<TcxDataSummaryItem*>(summary->FooterSummaryItems()->Add());
    item->SetItemLink(columns[size_t(f.Column)]);
    item->SetKind(f.Kind);
    item->SetFormat(f.Count ? "0" : "0.00");
  }
  const TFooter groupFooters[] = {{0, skCount, "COUNT(firma)", true},
                                  {1, skSum, "SUM(tutar)", false}};
  for (const TFooter& f : groupFooters) {
    auto* item = static_cast<TcxDataSummaryItem*>(summary->DefaultGroupSummaryItems()->Add());
    item->SetItemLink(columns[size_t(f.Column)]);
    item->SetKind(f.Kind);
    item->SetFormat(f.Count ? "0" : "0.00");
    item->SetPosition(spFooter);
  }
  columns[0]->SetGroupIndex(0);
  columns[0]->SetSortOrder(soAscending);
  TScopeExit headless([&] { LeaveScreen(); });
  ShowForm();
  view->DataController()->Groups()->FullExpand();
  PumpPending();

  auto* layout = static_cast<TcxGridTableViewInfo*>(view->ViewInfo());
  ExpectWindowOnScreenMatchesGolden(XServer(), Form->Handle(), "grid_footers.png", 200);

  // The footer: each column's text against sqlite3 over all rows.
  TcxGridFooterViewInfo* footer = layout->FooterViewInfo();
  for (const TFooter& f : footers) {
    SCOPED_TRACE(f.Sql);
    const std::string said = Sqlite(file, std::string("SELECT ") + f.Sql + " FROM okuma");
    TcxGridFooterCellViewInfo* cell = footer->FooterItems(f.Column);
    EXPECT_TRUE(cell->Visible);
    EXPECT_EQ(std::string(cell->Text.c_str()), f.Count ? said : TwoDecimals(said));
    // Nothing clipped: the text fits its cell.
    EXPECT_LE(cell->GetTextWidth() + 4, cell->TextAreaBounds.Width());
  }

  // The group footers: the last row of each firm shows its firm's count and sum.
  TcxGridRowsViewInfo* rows = layout->RowsViewInfo();
  int shown = 0;
  for (int p = 0; p < rows->VisibleCount; ++p) {
    auto* row = static_cast<TcxCustomGridRowViewInfo*>(rows->Items(p));
    if (row->FootersViewInfo()->Count() == 0) continue;
    ++shown;
    ASSERT_EQ(row->FootersViewInfo()->Count(), 1);
    TcxGridRowFooterViewInfo* f = row->FootersViewInfo()->Items(0);
    const std::string firma = row->GridRecord()->GetDisplayText(0).c_str();
    const std::vector<std::string> said = [&] {
      std::vector<std::string> parts;
      const std::string line = Sqlite(file,
                                      "SELECT COUNT(firma), SUM(tutar) FROM okuma WHERE "
                                      "firma = '" +
                                          firma + "'");
      const size_t bar = line.find('|');
      parts.push_back(line.substr(0, bar));
      parts.push_back(bar == std::string::npos ? "" : line.substr(bar + 1));
      return parts;
    }();
    SCOPED_TRACE(firma);
    EXPECT_EQ(std::string(f->FooterItems(0)->Text.c_str()), said[0]);
    EXPECT_EQ(std::string(f->FooterItems(1)->Text.c_str()), TwoDecimals(said[1]));
    EXPECT_FALSE(f->FooterItems(2)->Visible);
    // Under the row's cells, inside the rows area.
    EXPECT_GE(f->Bounds.Top, row->Bounds.Top);
    EXPECT_LE(f->Bounds.Bottom, row->Bounds.Bottom);
    EXPECT_LE(f->Bounds.Bottom, rows->RowsAreaBounds.Bottom);
  }
  EXPECT_EQ(shown, 3); // three firms, all on the page
  EXPECT_EQ(footer->Bounds.Bottom, layout->ClientBounds.Bottom);
}
