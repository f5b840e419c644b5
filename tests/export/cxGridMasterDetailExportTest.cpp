// Master rows and their nested details through the table view walker: installations whose
// detail level shows readings from a record source keyed by the master record, the readings
// with a detail level of their own (parts). Written through the recording writer (row sequence
// and kinds, indents, styles, selected rows) and end to end through the workbook and HTML
// writers, judged by xlrd and xmllint.

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "export/cxGridTableViewExport.h"
#include "grid/data/cxDataStorage.h"
#include "grid/editors/cxTextEdit.h"
#include "grid/foundation/cxStyles.h"
#include "grid/views/cxGrid.h"
#include "grid/views/cxGridCardView.h"
#include "grid/views/cxGridLevel.h"
#include "grid/views/cxGridMasterDataRows.h"
#include "grid/views/cxGridRows.h"
#include "grid/views/cxGridTableView.h"
#include "platform/gdi/Graphics.h"
#include "platform/rtl/ScopeExit.h"
#include "platform/rtl/Variants.h"
#include "tests/export/ExportTestSupport.h"
#include "tests/export/GridExportRecorder.h"
#include "tests/platform/forms/FormsTestSupport.h"
#include "tests/support/TestSupport.h"

namespace {

template <class T> T Val(T AValue) { return AValue; } // a packed field by value

// Detail records of master record m: handles m * 100 + j for j below Counts[m] (PerMaster
// without an entry); item 0 "<Prefix><m>.<j>", item 1 "<j>".
class TDetailSource : public TcxCustomRecordSource {
public:
  std::string Prefix;
  int PerMaster = 2;
  std::map<int, int> Counts;
  void LoadRecordHandles() override {
    const int master = DataController()->GetMasterRecordIndex();
    if (master < 0) return;
    const int count = Counts.count(master) ? Counts[master] : PerMaster;
    for (int j = 0; j < count; ++j) AddLoadedRecordHandle(Integer(master * 100 + j));
  }
  Variant GetValue(TcxDataRecordHandle R, TcxDataItemHandle I) override {
    const std::string text = I == 0
                                 ? Prefix + std::to_string(R / 100) + "." + std::to_string(R % 100)
                                 : std::to_string(R % 100);
    return Variant(AnsiString(text));
  }
};

class MasterDetailExportTest : public FormsTest {
protected:
  TempDir Dir;
  TForm* Form = nullptr;
  TcxGrid* Grid = nullptr;
  TcxGridTableView *Master = nullptr, *Readings = nullptr, *Parts = nullptr;
  TDetailSource ReadingSource, PartSource;
  TcxGridTableView* PartClone = nullptr;
  TcxStyle *Even = nullptr, *Odd = nullptr;

  TcxGridLevel* NewLevel(TComponent* AParent, TcxCustomGridView* AView) {
    auto* level = new TcxGridLevel(Form);
    level->SetParentComponent(AParent);
    level->SetGridView(AView);
    return level;
  }
  TcxGridTableView* NewView(const char* AName) {
    auto* view = static_cast<TcxGridTableView*>(
        Grid->CreateView(TcxCustomGridViewClass::Of<TcxGridTableView>()));
    view->SetName(AName);
    view->OptionsView()->SetGroupByBox(false);
    return view;
  }
  static TcxGridColumn* AddColumn(TcxGridTableView* AView, const char* ACaption, int AWidth) {
    TcxGridColumn* c = AView->CreateColumn();
    c->SetCaption(ACaption);
    c->DataBinding()->SetValueTypeClass(cxValueTypeClass<TcxStringValueType>());
    c->SetPropertiesClass(TcxCustomEditPropertiesClass::Of<TcxTextEditProperties>());
    c->SetWidth(AWidth);
    return c;
  }

  void SetUp() override {
    FormsTest::SetUp();
    ASSERT_TRUE(RecorderRegistered);
    Form = MakeForm(20, 20, 620, 520);
    Grid = new TcxGrid(Form);
    Grid->SetParent(Form);
    Grid->SetBounds(5, 5, 600, 500);
    Master = NewView("Installations");
    AddColumn(Master, "Serial", 90);
    AddColumn(Master, "Firm", 120);
    TcxGridLevel* top = NewLevel(Grid, Master);
    {
      TcxDataControllerUpdate update(Master->DataController());
      for (int r = 0; r < 3; ++r) {
        const int i = Master->DataController()->AppendRecord();
        Master->DataController()->SetValue(i, 0, Variant(AnsiString("S" + std::to_string(r))));
        Master->DataController()->SetValue(i, 1, Variant(AnsiString("Firm " + std::to_string(r))));
      }
    }
    Readings = NewView("Readings");
    AddColumn(Readings, "Reading", 80);
    AddColumn(Readings, "No", 40);
    TcxGridLevel* readingLevel = NewLevel(top, Readings);
    Parts = NewView("Parts");
    AddColumn(Parts, "Part", 70);
    AddColumn(Parts, "No", 40);
    NewLevel(readingLevel, Parts);
    ReadingSource.Prefix = "R";
    ReadingSource.Counts = {{1, 1}};
    PartSource.Prefix = "P";
    Parts->DataController()->SetCustomDataSource(&PartSource);
    Readings->DataController()->SetCustomDataSource(&ReadingSource);
    // Even and odd rows in colours of their own, so that the detail rows' parity shows.
    Even = new TcxStyle(Form);
    Even->SetColor(clYellow);
    Odd = new TcxStyle(Form);
    Odd->SetColor(clAqua);
    Master->Styles()->SetContentEven(Even);
    Master->Styles()->SetContentOdd(Odd);
    Form->Show();
    Pump();
  }
  void TearDown() override {
    if (PartClone) PartClone->DataController()->SetCustomDataSource(nullptr);
    Readings->DataController()->SetCustomDataSource(nullptr);
    Parts->DataController()->SetCustomDataSource(nullptr);
    FormsTest::TearDown();
  }
  TcxGridMasterDataRow* Row(TcxGridTableView* AView, int AIndex) {
    return dynamic_cast<TcxGridMasterDataRow*>(AView->ViewData()->GetRow(AIndex));
  }
  // Masters 0 and 1 expanded, and the first reading of master 0 with its parts: two detail
  // levels under master 0, one under master 1, master 2 collapsed.
  void ExpandTwo() {
    Row(Master, 0)->Expand(false);
    Row(Master, 1)->Expand(false);
    Pump();
    auto* clone = dynamic_cast<TcxGridTableView*>(Row(Master, 0)->GetActiveDetailGridView());
    ASSERT_NE(clone, nullptr);
    ASSERT_NE(Row(clone, 0), nullptr) << "the readings have a detail level: master rows";
    Row(clone, 0)->Expand(false);
    Pump();
    auto* parts = dynamic_cast<TcxGridTableView*>(Row(clone, 0)->GetActiveDetailGridView());
    ASSERT_NE(parts, nullptr);
    // A clone of the second level takes no record source from its pattern: given here.
    PartClone = parts;
    parts->DataController()->SetCustomDataSource(&PartSource);
    Pump();
    ASSERT_EQ(parts->ViewData()->GetRowCount(), 2);
  }
  std::unique_ptr<TcxGridTableViewExport> Walk(bool AAllRecords) {
    auto walker = std::make_unique<TcxGridTableViewExport>(Dir.File("rec"), cxExportToRecorder,
                                                           Master, nullptr);
    walker->SetAllRecords(AAllRecords);
    walker->SetExpandGroups(false);
    walker->DoExport();
    return walker;
  }
  TRecordingProvider* Rec() const { return TRecordingProvider::Last; }
};

TEST_F(MasterDetailExportTest, MasterRowsCarryTheirMarkAndAnIndentedDetailRowWhenExpanded) {
  ExpandTwo();
  auto walker = Walk(true);
  TRecordingProvider* rec = Rec();
  ASSERT_NE(rec, nullptr);
  // One detail column of 16 pixels inside the first header cell.
  ASSERT_EQ(rec->Cols, 3);
  EXPECT_EQ(rec->Widths[0], 16);
  EXPECT_EQ(rec->Widths[2], 120);
  EXPECT_EQ(rec->Rows, walker->GetRowCount());
  const std::vector<std::string> expected = {
      "0[2]=Serial 2=Firm",
      "0=- 1=S0 2=Firm 0",
      "1[2]=", // master 0 and its (empty) detail cell
      "0=- 1=S1 2=Firm 1",
      "1[2]=",             // master 1
      "0=+ 1=S2 2=Firm 2", // master 2, collapsed
  };
  EXPECT_EQ(rec->AllRows(), expected);

  // The mark is the expand button's centred face; the detail row takes the parity of its
  // master's position, on the indent column and on the merged cell alike.
  const TcxExportCellStyle& mark = rec->StyleAt(0, 1);
  EXPECT_EQ(mark.AlignText, cxExportAlignCenter);
  EXPECT_EQ(Val(mark.BrushBkColor), ExportColorToRGB(clBtnFace));
  struct TCase {
    int Row;
    TColor Color;
  };
  for (const TCase& c : {TCase{2, clYellow}, TCase{4, clAqua}}) {
    SCOPED_TRACE(c.Row);
    EXPECT_EQ(Val(rec->StyleAt(0, c.Row).BrushBkColor), ExportColorToRGB(c.Color));
    EXPECT_EQ(Val(rec->StyleAt(1, c.Row).BrushBkColor), ExportColorToRGB(c.Color));
  }
  // Data cells of the masters start right of the detail column, in the content parity.
  EXPECT_EQ(Val(rec->StyleAt(1, 1).BrushBkColor), ExportColorToRGB(clYellow));
  EXPECT_EQ(Val(rec->StyleAt(1, 3).BrushBkColor), ExportColorToRGB(clAqua));
}

TEST_F(MasterDetailExportTest, GroupedMastersIndentByLevelAndTheirDetailRowFollowsTheGroupIndent) {
  // Grouped by firm: one group indent column, then the detail column.
  Master->Columns(1)->SetGroupIndex(0);
  Pump();
  Master->DataController()->Groups()->FullExpand();
  Pump();
  ASSERT_EQ(Master->ViewData()->GetRowCount(), 6);
  Row(Master, 1)->Expand(false);
  Pump();
  auto walker = Walk(true);
  TRecordingProvider* rec = Rec();
  ASSERT_NE(rec, nullptr);
  ASSERT_EQ(rec->Cols, 4); // group indent, detail column, the rest of "Serial", "Firm"
  EXPECT_EQ(rec->Rows, walker->GetRowCount());
  const std::vector<std::string> expected = {
      "0[3]=Serial 3=Firm",
      "0=- 1[3]=Firm : Firm 0",
      "1=- 2=S0 3=Firm 0", // the mark on the data rows' level, the data right of it
      "2[2]=",             // the detail cell under the data, merged to the right edge
      "0=- 1[3]=Firm : Firm 1",
      "1=+ 2=S1 3=Firm 1",
      "0=- 1[3]=Firm : Firm 2",
      "1=+ 2=S2 3=Firm 2",
  };
  EXPECT_EQ(rec->AllRows(), expected);
  // Column 0 of the master and of its detail row is an indent cell.
  EXPECT_EQ(rec->Cells.at({2, 0}).Style, rec->Cells.at({3, 0}).Style);
  EXPECT_EQ(Val(rec->StyleAt(0, 2).Borders[cxBorderTop].Width), 0);
}

TEST_F(MasterDetailExportTest, SelectedRowsModeKeepsTheMasterAboveASelectedDetailRow) {
  Master->OptionsSelection()->SetMultiSelect(true);
  Readings->OptionsSelection()->SetMultiSelect(true);
  ExpandTwo();
  // A reading of master 1 selected; nothing of the master view itself.
  auto* clone = dynamic_cast<TcxGridTableView*>(Row(Master, 1)->GetActiveDetailGridView());
  ASSERT_NE(clone, nullptr);
  clone->ViewData()->GetRow(0)->SetSelected(true);
  Pump();
  auto walker = Walk(false);
  ASSERT_EQ(walker->RecordCount(), 1);
  EXPECT_EQ(walker->GetRecord(0), Row(Master, 1));
  EXPECT_FALSE(walker->GetRecordAllDetails(0)) << "its detail exports its own selection only";
  const std::vector<std::string> expected = {"0[2]=Serial 2=Firm", "0=- 1=S1 2=Firm 1", "1[2]="};
  EXPECT_EQ(Rec()->AllRows(), expected);
}

TEST_F(MasterDetailExportTest, ACardDetailIsNestedAsItsCardsAndASelectedCardKeepsItsMaster) {
  ASSERT_TRUE(ProgramInstalled("xmllint")) << InstallHint("libxml2-utils");
  // The readings as cards, without the parts level below them.
  auto* cards = static_cast<TcxGridCardView*>(
      Grid->CreateView(TcxCustomGridViewClass::Of<TcxGridCardView>()));
  cards->SetName("ReadingCards");
  for (const char* caption : {"Reading", "No"}) {
    TcxGridCardViewRow* row = cards->CreateRow();
    row->SetCaption(caption);
    row->DataBinding()->SetValueTypeClass(cxValueTypeClass<TcxStringValueType>());
    row->SetPropertiesClass(TcxCustomEditPropertiesClass::Of<TcxTextEditProperties>());
  }
  cards->OptionsSelection()->SetMultiSelect(true);
  cards->DataController()->SetCustomDataSource(&ReadingSource);
  TScopeExit unbind([cards] { cards->DataController()->SetCustomDataSource(nullptr); });
  delete Parts->Level();
  Readings->Level()->SetGridView(cards);
  Master->OptionsSelection()->SetMultiSelect(true);
  Pump();
  Row(Master, 1)->Expand(false);
  Pump();
  auto* clone = dynamic_cast<TcxGridCardView*>(Row(Master, 1)->GetActiveDetailGridView());
  ASSERT_NE(clone, nullptr);
  ASSERT_EQ(clone->TableViewData()->GetRecordCount(), 1);

  const std::string html = Dir.File("installations.html");
  ExportGridView(html, cxExportToHtml, Grid, false, true, false, "", "", "", "");
  const auto check = RunCommand("xmllint --html --noout " + Quoted(html));
  EXPECT_EQ(check.Status, 0) << check.Output;
  const auto nested = RunCommand(
      "xmllint --html --xpath "
      "'count(//table//table//td[normalize-space(text())=\"R1.0\"])' " +
      Quoted(html));
  EXPECT_EQ(nested.Output, "1\n") << "the card's value in the nested table of master 1";

  clone->TableViewData()->GetRecord(0)->SetSelected(true);
  Pump();
  auto walker = Walk(false);
  ASSERT_EQ(walker->RecordCount(), 1);
  EXPECT_EQ(walker->GetRecord(0), Row(Master, 1));
  EXPECT_FALSE(walker->GetRecordAllDetails(0)) << "its detail exports its own selection only";
}

TEST_F(MasterDetailExportTest, HtmlNestsEachDetailLevelInItsMastersCell) {
  ASSERT_TRUE(ProgramInstalled("xmllint")) << InstallHint("libxml2-utils");
  ExpandTwo();
  const std::string html = Dir.File("installations.html");
  ExportGridView(html, cxExportToHtml, Grid, false, true, false, "", "", "", "");
  const auto check = RunCommand("xmllint --html --noout " + Quoted(html));
  EXPECT_EQ(check.Status, 0) << check.Output;
  EXPECT_EQ(check.Output, "");
  auto xpath = [&](const std::string& AExpr) {
    std::string out = RunCommand("xmllint --html --xpath '" + AExpr + "' " + Quoted(html)).Output;
    while (!out.empty() && out.back() == '\n') out.pop_back();
    return out;
  };
  // Master 0's readings, and in the first of them its parts: two levels of nested tables.
  EXPECT_EQ(xpath("count(//table//table)"), "3") << "readings of 0 and 1, parts of R0.0";
  EXPECT_EQ(xpath("count(//table//table//table)"), "1");
  EXPECT_EQ(xpath("count(//table//table//table//td[normalize-space(text())=\"P0.0\"])"), "1");
  EXPECT_EQ(xpath("count(//td[normalize-space(text())=\"R0.1\"])"), "1");
  EXPECT_EQ(xpath("count(//td[normalize-space(text())=\"R1.0\"])"), "1");
  EXPECT_EQ(xpath("count(//td[normalize-space(text())=\"R2.0\"])"), "0") << "master 2 is closed";
}

TEST_F(MasterDetailExportTest, XlrdReadsTheMastersWithEmptyMergedDetailCellsWithoutWarnings) {
  ASSERT_TRUE(PythonModuleInstalled("xlrd")) << InstallHint("python3-xlrd");
  ExpandTwo();
  const std::string path = Dir.File("installations.xls");
  ExportGridToXLS(path, Grid, false, true, false);
  const std::string out = XlrdDump(path);
  EXPECT_TRUE(Has(out, "log: ")) << Brief(out);
  EXPECT_NE(out.find(" rows=6 cols=3"), std::string::npos) << Brief(out);
  EXPECT_TRUE(Has(out, "merge rows 2-2 cols 1-2")) << Brief(out);
  EXPECT_TRUE(Has(out, "merge rows 4-4 cols 1-2")) << Brief(out);
  EXPECT_NE(out.find("cell 1 0 text '-'"), std::string::npos) << Brief(out);
  EXPECT_NE(out.find("cell 5 1 text 'S2'"), std::string::npos) << Brief(out);
}

} // namespace
