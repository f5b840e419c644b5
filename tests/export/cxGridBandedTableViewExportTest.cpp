// The banded table view walker over real banded views of a grid on a form: band header rows,
// band widths to map columns, band rows and columns several lines high, the widened first band
// under grouping indents, borders at band edges; written through the recording writer and end
// to end through the workbook and HTML writers, judged by xlrd and xmllint.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "export/cxGridBandedTableViewExport.h"
#include "grid/data/cxCustomDataSummary.h"
#include "grid/data/cxDataStorage.h"
#include "grid/editors/cxTextEdit.h"
#include "grid/views/cxGrid.h"
#include "grid/views/cxGridBandedTableView.h"
#include "grid/views/cxGridDBBandedTableView.h"
#include "grid/views/cxGridLevel.h"
#include "platform/rtl/Variants.h"
#include "tests/export/ExportTestSupport.h"
#include "tests/export/GridExportRecorder.h"
#include "tests/platform/forms/FormsTestSupport.h"
#include "tests/support/TestSupport.h"

namespace {

template <class T> T Val(T AValue) { return AValue; } // a packed field by value

class BandedExportTest : public FormsTest {
protected:
  TempDir Dir;
  TForm* Form = nullptr;
  TcxGrid* Grid = nullptr;
  TcxGridBandedTableView* View = nullptr;

  void SetUp() override {
    FormsTest::SetUp();
    ASSERT_TRUE(RecorderRegistered);
    Form = MakeForm(20, 20, 620, 400);
    Grid = new TcxGrid(Form);
    Grid->SetParent(Form);
    Grid->SetBounds(5, 5, 600, 380);
    View = static_cast<TcxGridBandedTableView*>(
        Grid->CreateView(TcxCustomGridViewClass::Of<TcxGridBandedTableView>()));
    View->SetName("Meters");
    View->OptionsView()->SetGroupByBox(false);
    auto* level = new TcxGridLevel(Form);
    level->SetParentComponent(Grid);
    level->SetGridView(View);
  }
  TcxGridBand* AddBand(const char* ACaption) {
    TcxGridBand* band = View->Bands()->Add();
    band->SetCaption(ACaption);
    return band;
  }
  // A text column in band ABand, band row ARow, AWidth pixels wide, ALines lines high.
  TcxGridBandedColumn* AddColumn(const char* ACaption, int ABand, int AWidth, int ARow = 0,
                                 int ALines = 1) {
    TcxGridBandedColumn* c = View->CreateColumn();
    c->SetCaption(ACaption);
    c->DataBinding()->SetValueTypeClass(cxValueTypeClass<TcxStringValueType>());
    c->SetPropertiesClass(TcxCustomEditPropertiesClass::Of<TcxTextEditProperties>());
    c->SetWidth(AWidth);
    c->Position()->SetBandIndex(ABand);
    c->Position()->SetRowIndex(ARow);
    c->Position()->SetLineCount(ALines);
    return c;
  }
  // ARecords records; column c of record r holds "<caption><r>", or AValue(r, c) when given.
  void Fill(int ARecords, std::function<std::string(int, int)> AValue = nullptr) {
    TcxCustomDataController* data = View->DataController();
    TcxDataControllerUpdate update(data);
    for (int r = 0; r < ARecords; ++r) {
      const int i = data->AppendRecord();
      for (int c = 0; c < View->ColumnCount(); ++c) {
        const std::string text =
            AValue ? AValue(r, c)
                   : std::string(View->Columns(c)->Caption().c_str()) + std::to_string(r);
        data->SetValue(i, c, Variant(AnsiString(text)));
      }
    }
  }
  void Show() {
    Form->Show();
    Pump();
  }
  std::unique_ptr<TcxGridBandedTableViewExport> Walk() {
    auto walker = std::make_unique<TcxGridBandedTableViewExport>(Dir.File("rec"),
                                                                 cxExportToRecorder, View, nullptr);
    walker->DoExport();
    return walker;
  }
  TRecordingProvider* Rec() const { return TRecordingProvider::Last; }
};

TEST_F(BandedExportTest, TwoBandsOfTwoColumnsWriteTheirCaptionsMergedOverTheirColumns) {
  AddBand("Meter");
  AddBand("Reading");
  AddColumn("no", 0, 60);
  AddColumn("kind", 0, 40);
  AddColumn("kwh", 1, 50);
  AddColumn("day", 1, 70);
  Fill(2);
  Show();
  auto walker = Walk();
  TRecordingProvider* rec = Rec();
  ASSERT_NE(rec, nullptr);
  ASSERT_EQ(rec->Cols, 4);
  EXPECT_EQ(rec->Widths, (std::vector<Integer>{60, 40, 50, 70}));
  EXPECT_EQ(rec->Rows, 4) << "the band header row counts";
  EXPECT_EQ(rec->Rows, walker->GetRowCount());
  const std::vector<std::string> expected = {
      "0[2]=Meter 2[2]=Reading",
      "0=no 1=kind 2=kwh 3=day",
      "0=no0 1=kind0 2=kwh0 3=day0",
      "0=no1 1=kind1 2=kwh1 3=day1",
  };
  EXPECT_EQ(rec->AllRows(), expected);
  EXPECT_EQ(walker->GetBandIndex(1), 0);
  EXPECT_EQ(walker->GetBandIndex(2), 1);
  // Band captions are centred on the face; the header area under them is the bands' gray.
  EXPECT_EQ(Val(rec->StyleAt(0, 0).AlignText), cxExportAlignCenter);
  EXPECT_EQ(Val(rec->StyleAt(2, 0).BrushBkColor), ExportColorToRGB(clBtnFace));
}

// Band "Meter" with two band rows (no, kind over place), band "Reading" with kwh two lines high.
class BandRowsExportTest : public BandedExportTest, public ::testing::WithParamInterface<bool> {};

TEST_P(BandRowsExportTest, BandRowsAndTallColumnsTakeSeveralOutputRowsPerRecord) {
  const bool bandHeaders = GetParam();
  AddBand("Meter");
  AddBand("Reading");
  AddColumn("no", 0, 60);
  AddColumn("kind", 0, 40);
  AddColumn("place", 0, 100, 1);
  AddColumn("kwh", 1, 50, 0, 2);
  View->OptionsView()->SetBandHeaders(bandHeaders);
  Fill(1);
  Show();
  auto walker = Walk();
  TRecordingProvider* rec = Rec();
  ASSERT_NE(rec, nullptr);
  EXPECT_EQ(rec->Cols, 3);
  EXPECT_EQ(rec->Rows, walker->GetRowCount());
  std::vector<std::string> expected = {"0=no 1=kind 2[1x2]=kwh", "0[2]=place",
                                       "0=no0 1=kind0 2[1x2]=kwh0", "0[2]=place0"};
  // Without band headers the header lines start at row 0.
  if (bandHeaders) expected.insert(expected.begin(), "0[2]=Meter 2=Reading");
  EXPECT_EQ(rec->AllRows(), expected);
}

INSTANTIATE_TEST_SUITE_P(BandHeaders, BandRowsExportTest, ::testing::Bool());

TEST(BandedExportMap, AFirstBandNoWiderThanTheGroupIndentsIsWidenedPastThem) {
  struct TCase {
    Integer Content, Indents;
    bool Details;
    Integer Width;
  };
  const TCase Cases[] = {
      {40, 48, false, 49}, // three groupings over a 40-pixel band
      {48, 48, false, 49}, // as wide as the indents: no column would be left
      {49, 48, false, 49}, {100, 48, false, 100},
      {40, 48, true, 64}, // a detail column of 16 pixels past the indents
      {30, 0, false, 30},  {0, 0, false, 1},
  };
  for (const TCase& c : Cases)
    EXPECT_EQ(TcxGridBandedTableViewExport::FirstBandWidth(c.Content, c.Indents, c.Details, 16),
              c.Width)
        << c.Content << " " << c.Indents << " " << c.Details;
}

TEST(BandedExportMap, TheFirstCellOfALineStaysInsideItsItemAndSpansAColumnAtLeast) {
  struct TCase {
    Integer Start, ItemCol, ItemCount;
    Integer Col, Count;
  };
  const TCase Cases[] = {
      {3, 0, 3, 2, 1}, // the widened band's item of 3 columns under 3 indents: not col 3, count 0
      {4, 0, 3, 2, 1}, // with a detail column one further: not count -1
      {3, 0, 5, 3, 2}, // an item wide enough keeps its start right of the indents
      {0, 0, 2, 0, 2}, {1, 0, 1, 0, 1}, {0, 2, 3, 2, 3}, // a start left of the item moves into it
  };
  for (const TCase& c : Cases) {
    Integer col = -1, count = -1;
    TcxGridBandedTableViewExport::ClampFirstCell(c.Start, c.ItemCol, c.ItemCount, col, count);
    EXPECT_EQ(col, c.Col) << c.Start << " in " << c.ItemCol << "+" << c.ItemCount;
    EXPECT_EQ(count, c.Count) << c.Start << " in " << c.ItemCol << "+" << c.ItemCount;
  }
}

TEST_F(BandedExportTest, GroupRowsOfABandedViewStartAtTheirLevelAndDataRightOfTheIndents) {
  AddBand("Id");
  AddBand("Place");
  AddColumn("no", 0, 30);
  TcxGridBandedColumn* region = AddColumn("region", 1, 60);
  TcxGridBandedColumn* city = AddColumn("city", 1, 60);
  TcxGridBandedColumn* street = AddColumn("street", 1, 60);
  Fill(2, [](int r, int c) { return c == 0 ? "n" + std::to_string(r) : "g" + std::to_string(c); });
  region->SetGroupIndex(0);
  city->SetGroupIndex(1);
  street->SetGroupIndex(2);
  Show();
  auto walker = Walk();
  TRecordingProvider* rec = Rec();
  ASSERT_NE(rec, nullptr);
  EXPECT_EQ(rec->Rows, walker->GetRowCount());
  // Three indent columns of 16 pixels inside the first band (which holds the level indents).
  ASSERT_EQ(rec->Cols, 7);
  EXPECT_EQ(rec->Widths[0], 16);
  EXPECT_EQ(rec->Widths[2], 16);
  const std::vector<std::string> expected = {
      "0[4]=Id 4[3]=Place",   "0[4]=no 4=region 5=city 6=street",
      "0=- 1[6]=region : g1", "1=- 2[5]=city : g2",
      "2=- 3[4]=street : g3", "3=n0 4=g1 5=g2 6=g3",
      "3=n1 4=g1 5=g2 6=g3",
  };
  EXPECT_EQ(rec->AllRows(), expected);
}

// Band "Meter": no and kind over place (narrower, leaving map column 1 of its second line to the
// band's background); band "Reading": kwh and day.
class BandEdgeExportTest : public BandedExportTest,
                           public ::testing::WithParamInterface<TcxGridLines> {};

TEST_P(BandEdgeExportTest, VerticalLinesBorderTheBandEdgesOfDataRows) {
  AddBand("Meter");
  AddBand("Reading");
  AddColumn("no", 0, 60);
  AddColumn("kind", 0, 40);
  AddColumn("place", 0, 60, 1);
  AddColumn("kwh", 1, 50);
  AddColumn("day", 1, 70);
  View->OptionsView()->SetGridLines(GetParam());
  Fill(1);
  Show();
  auto walker = Walk();
  TRecordingProvider* rec = Rec();
  ASSERT_NE(rec, nullptr);
  ASSERT_EQ(rec->Rows, 5);
  ASSERT_EQ(rec->Cols, 4);
  const bool vertical = GetParam() == glBoth || GetParam() == glVertical;
  const bool horizontal = GetParam() == glBoth || GetParam() == glHorizontal;
  // Row 4 is the data record's second line: columns 1 to 3 are band background there.
  const TcxExportCellStyle& end = rec->StyleAt(1, 4);   // the last column of "Meter"
  const TcxExportCellStyle& start = rec->StyleAt(2, 4); // the first column of "Reading"
  EXPECT_EQ(Val(end.Borders[cxBorderRight].Width), vertical ? 1 : 0);
  EXPECT_EQ(Val(end.Borders[cxBorderLeft].Width), 0);
  EXPECT_EQ(Val(start.Borders[cxBorderLeft].Width), vertical ? 1 : 0);
  EXPECT_EQ(Val(start.Borders[cxBorderRight].Width), 0);
  // Horizontal lines close the record at its first and last line.
  EXPECT_EQ(Val(rec->StyleAt(2, 3).Borders[cxBorderTop].Width), horizontal ? 1 : 0);
  EXPECT_EQ(Val(start.Borders[cxBorderTop].Width), 0) << "inside the record";
}

INSTANTIATE_TEST_SUITE_P(GridLines, BandEdgeExportTest,
                         ::testing::Values(glNone, glVertical, glHorizontal, glBoth));

TEST_F(BandedExportTest, FooterCellsTakeTheColumnsFooterAlignment) {
  AddBand("Meter");
  AddBand("Reading");
  AddColumn("no", 0, 60);
  TcxGridBandedColumn* kind = AddColumn("kind", 0, 40);
  TcxGridBandedColumn* kwh = AddColumn("kwh", 1, 50);
  Fill(2, [](int r, int c) { return c == 1 ? std::string("k") : "v" + std::to_string(r); });
  View->OptionsView()->SetFooter(true);
  View->OptionsView()->SetGroupFooters(gfAlwaysVisible);
  TcxDataSummary* summary = View->DataController()->Summary();
  TcxDataSummaryItem* total = summary->FooterSummaryItems()->Add();
  total->SetItemLink(kwh);
  total->SetKind(skCount);
  TcxDataSummaryItem* group = summary->DefaultGroupSummaryItems()->Add();
  group->SetItemLink(kwh);
  group->SetKind(skCount);
  group->SetPosition(spFooter);
  kind->SetGroupIndex(0);
  Show();
  struct TCase {
    TAlignment Alignment;
    Byte AlignText;
  };
  for (const TCase& c :
       {TCase{taLeftJustify, cxExportAlignLeft}, TCase{taCenter, cxExportAlignCenter},
        TCase{taRightJustify, cxExportAlignRight}}) {
    SCOPED_TRACE(int(c.Alignment));
    kwh->SetFooterAlignmentHorz(c.Alignment);
    auto walker = Walk();
    // The group's footer and the view's, each counting the two readings.
    EXPECT_EQ(Rec()->AlignmentsOf("2"), std::vector<Byte>(2, c.AlignText)) << Rec()->Row(4);
  }
}

TEST_F(BandedExportTest, AViewWithAllColumnsHiddenWritesOnlyTheBandHeaderRow) {
  AddBand("Meter");
  AddBand("Reading");
  AddColumn("no", 0, 60)->SetVisible(false);
  AddColumn("kwh", 1, 50)->SetVisible(false);
  View->Bands()->Items(0)->SetWidth(80);
  View->Bands()->Items(1)->SetWidth(90);
  Fill(2);
  Show();
  auto walker = Walk();
  TRecordingProvider* rec = Rec();
  ASSERT_NE(rec, nullptr);
  EXPECT_EQ(rec->Rows, 1);
  EXPECT_EQ(rec->AllRows(), (std::vector<std::string>{"0=Meter 1=Reading"}));
}

TEST_F(BandedExportTest, WithoutHeaderAndRecordsNothingIsStyledPastTheBandHeaderRow) {
  // The header area's background belongs to the header lines: with no header line and no
  // record its rows lie outside the range (the recorder fails any cell there).
  AddBand("Meter");
  AddColumn("no", 0, 60);
  View->OptionsView()->SetHeader(false);
  Show();
  auto walker = Walk();
  TRecordingProvider* rec = Rec();
  ASSERT_NE(rec, nullptr);
  EXPECT_EQ(rec->Rows, 1);
  EXPECT_EQ(rec->AllRows(), (std::vector<std::string>{"0=Meter"}));
}

TEST_F(BandedExportTest, BandedViewsAndTheirDatasetVariantGetTheBandedWalker) {
  EXPECT_EQ(GetGridExportClassForGrid(Grid),
            TcxGridExportClass::Of<TcxGridBandedTableViewExport>());
  auto* db = static_cast<TcxGridDBBandedTableView*>(
      Grid->CreateView(TcxCustomGridViewClass::Of<TcxGridDBBandedTableView>()));
  auto* level = new TcxGridLevel(Form);
  level->SetParentComponent(Grid);
  level->SetGridView(db);
  EXPECT_EQ(GetGridExportClassForLevel(level),
            TcxGridExportClass::Of<TcxGridBandedTableViewExport>());
}

TEST_F(BandedExportTest, XlrdAndXmllintReadTheMergedBandCaptionsAndValues) {
  ASSERT_TRUE(PythonModuleInstalled("xlrd")) << InstallHint("python3-xlrd");
  ASSERT_TRUE(ProgramInstalled("xmllint")) << InstallHint("libxml2-utils");
  AddBand("Meter");
  AddBand("Reading");
  AddColumn("no", 0, 60);
  AddColumn("kind", 0, 40);
  AddColumn("place", 0, 100, 1);
  AddColumn("kwh", 1, 50, 0, 2);
  Fill(2);
  Show();
  const std::string path = Dir.File("meters.xls"), html = Dir.File("meters.html");
  ExportGridToXLS(path, Grid, true, true, false);
  const std::string out = XlrdDump(path);
  EXPECT_TRUE(Has(out, "log: ")) << Brief(out);
  EXPECT_NE(out.find(" rows=7 cols=3"), std::string::npos) << Brief(out);
  EXPECT_TRUE(Has(out, "merge rows 0-0 cols 0-1")) << Brief(out); // "Meter" over two columns
  EXPECT_TRUE(Has(out, "merge rows 1-2 cols 2-2")) << Brief(out); // "kwh" two lines high
  EXPECT_TRUE(Has(out, "merge rows 4-4 cols 0-1")) << Brief(out); // "place0" under no0 kind0
  EXPECT_NE(out.find("cell 0 0 text 'Meter'"), std::string::npos) << Brief(out);
  EXPECT_NE(out.find("cell 5 2 text 'kwh1'"), std::string::npos) << Brief(out);

  ExportGridView(html, cxExportToHtml, Grid, true, true, false, "", "", "", "");
  const auto check = RunCommand("xmllint --html --noout " + Quoted(html));
  EXPECT_EQ(check.Status, 0) << check.Output;
  EXPECT_EQ(check.Output, "");
  const auto caption =
      RunCommand("xmllint --html --xpath 'string(//tr[1]/td[1]/@colspan)' " + Quoted(html));
  EXPECT_EQ(caption.Output, "2\n");
  const auto tall =
      RunCommand("xmllint --html --xpath 'string(//tr[4]/td[3]/@rowspan)' " + Quoted(html));
  EXPECT_EQ(tall.Output, "2\n");
}

} // namespace
