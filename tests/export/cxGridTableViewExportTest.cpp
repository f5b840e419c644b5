// The walker base and the table view walker over real table views of a grid on a form, written
// through a recording writer (row sequence and kinds, styles, selected rows, typed values) and
// end to end through the workbook, HTML and XML writers, judged by xlrd and xmllint.

#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <map>
#include <string>
#include <vector>

#include "export/cxGridTableViewExport.h"
#include "grid/data/cxCustomDataSummary.h"
#include "grid/data/cxDataStorage.h"
#include "grid/editors-advanced/cxCalc.h"
#include "grid/editors-advanced/cxCalendar.h"
#include "grid/editors-advanced/cxCurrencyEdit.h"
#include "grid/editors/cxSpinEdit.h"
#include "grid/editors/cxTextEdit.h"
#include "grid/editors/cxTimeEdit.h"
#include "grid/foundation/cxStyles.h"
#include "grid/views/cxGrid.h"
#include "grid/views/cxGridLevel.h"
#include "grid/views/cxGridRows.h"
#include "grid/views/cxGridTableView.h"
#include "platform/gdi/Graphics.h"
#include "platform/rtl/StringLists.h"
#include "platform/rtl/SysUtils.h"
#include "platform/rtl/Variants.h"
#include "tests/export/ExportTestSupport.h"
#include "tests/export/GridExportRecorder.h"
#include "tests/platform/forms/FormsTestSupport.h"
#include "tests/platform/rtl/LocaleScope.h"
#include "tests/support/LambdaEvent.h"
#include "tests/support/TestSupport.h"

namespace {

// Builds a table view over four meter readings on a real form, lets the export walker run over it
// and compares what the writer received with literal expectations. GridExportTest::SetUp makes the
// form, grid, view and level, MakeReadings adds columns, records, summaries and grouping, Walk
// runs one export, and Rec hands back the provider created last. The walker and the tests share
// the view, so expansion, selection and styles set on it decide the next export, and an export can
// itself change which groups are open. Later tests go through the entry functions instead and read
// the finished files with outside programs.
struct TRowData {
  const char* Region;
  const char* City;
  const char* Meter;
  double Kwh;
  // Day of March 2026, so 1 is shown as 01.03.2026 under the fixture's locale.
  int Day;
  const char* Note;
};

// Already ordered by region and city, so grouping does not reorder the records. The kWh sums the
// tests expect follow from here: Izmir 10 + 20 = 30, Manisa 5, Ege 35, Bursa and Marmara 7, the
// whole view 42. The meter "00123" looks like a number and would lose its zeros if a typed export
// converted it. Changing a row here shifts expected texts, row numbers and sums in many tests.
const TRowData Readings[] = {
    {"Ege", "Izmir", "M-01", 10, 1, "ok"},
    {"Ege", "Izmir", "M-02", 20, 2, "check"},
    {"Ege", "Manisa", "00123", 5, 3, "new"},
    {"Marmara", "Bursa", "M-04", 7, 4, "late"},
};

// A packed record's field by value (the style record has no alignment).
template <class T> T Val(T AValue) { return AValue; }

// Holds the form, grid and view that a test configures. SetUp leaves the view without columns; a
// test either calls MakeReadings or adds its own columns, and in the second case has to show the
// form and pump messages itself before it exports.
class GridExportTest : public FormsTest {
protected:
  // Expected texts depend on this locale: a sum reads "30,00" and a date "01.03.2026", whatever
  // the machine running the tests is set to.
  LocaleScope Turkish{LANG_TURKISH_TR}; // decimal comma, day.month.year dates
  TempDir Dir;
  TForm* Form = nullptr;
  TcxGrid* Grid = nullptr;
  TcxGridTableView* View = nullptr;
  // Filled by MakeReadings and null until then, so tests that build their own columns must not use
  // them.
  TcxGridColumn *Region = nullptr, *City = nullptr, *Meter = nullptr, *Kwh = nullptr,
                *Read = nullptr, *Note = nullptr;

  void SetUp() override {
    FormsTest::SetUp();
    // Walk depends on the recorder's export type being known to the registry, because an unknown
    // type raises EcxExportData. A fatal failure in SetUp also keeps the test body from running on
    // a null view.
    ASSERT_TRUE(RecorderRegistered);
    Form = MakeForm(20, 20, 500, 300);
    Grid = new TcxGrid(Form);
    Grid->SetParent(Form);
    Grid->SetBounds(5, 5, 480, 280);
    // The cast is sound because the class handed to CreateView is the one cast to.
    View = static_cast<TcxGridTableView*>(
        Grid->CreateView(TcxCustomGridViewClass::Of<TcxGridTableView>()));
    View->SetName("Readings");
    // The level is what ties the view to the grid. The entry functions look up the view through
    // the grid's active level and raise an error when the level or its view is absent.
    auto* level = new TcxGridLevel(Form);
    level->SetParentComponent(Grid);
    level->SetGridView(View);
  }

  // Columns get their index in order of creation, starting at 0. Tests that loop over a table of
  // cases rely on this and use the position in the table as the column index, so the calls must
  // stay in table order.
  TcxGridColumn* AddColumn(const char* ACaption, TcxValueTypeClass AType,
                           TcxCustomEditPropertiesClass AProperties, int AWidth) {
    TcxGridColumn* column = View->CreateColumn();
    column->SetCaption(ACaption);
    column->DataBinding()->SetValueTypeClass(AType);
    column->SetPropertiesClass(AProperties);
    column->SetWidth(AWidth);
    return column;
  }

  // The readings view: grouped by region and city, the note as preview, sums of kWh in the
  // footer and in every group footer.
  void MakeReadings(bool AGroup = true) {
    // The creation order fixes the indices: Region 0, City 1, Meter 2, kWh 3, Read 4 and Note 5.
    // The style test computes places in the style list from them.
    const auto text = TcxCustomEditPropertiesClass::Of<TcxTextEditProperties>();
    Region = AddColumn("Region", cxValueTypeClass<TcxStringValueType>(), text, 70);
    City = AddColumn("City", cxValueTypeClass<TcxStringValueType>(), text, 70);
    Meter = AddColumn("Meter", cxValueTypeClass<TcxStringValueType>(), text, 80);
    Kwh = AddColumn("kWh", cxValueTypeClass<TcxFloatValueType>(),
                    TcxCustomEditPropertiesClass::Of<TcxSpinEditProperties>(), 60);
    Read = AddColumn("Read", cxValueTypeClass<TcxDateTimeValueType>(),
                     TcxCustomEditPropertiesClass::Of<TcxDateEditProperties>(), 90);
    Note = AddColumn("Note", cxValueTypeClass<TcxStringValueType>(), text, 50);
    TcxCustomDataController* data = View->DataController();
    {
      // The block ends the update before the view is configured and shown, so the four records
      // arrive as one batch.
      TcxDataControllerUpdate update(data);
      for (const TRowData& r : Readings) {
        const int i = data->AppendRecord();
        data->SetValue(i, Region->Index(), Variant(AnsiString(r.Region)));
        data->SetValue(i, City->Index(), Variant(AnsiString(r.City)));
        data->SetValue(i, Meter->Index(), Variant(AnsiString(r.Meter)));
        data->SetValue(i, Kwh->Index(), Variant(r.Kwh));
        data->SetValue(i, Read->Index(), Variant::FromDateTime(EncodeDate(2026, 3, Word(r.Day))));
        data->SetValue(i, Note->Index(), Variant(AnsiString(r.Note)));
      }
    }
    // As the preview column, Note gets no header cell and no cell in the data rows; its text goes
    // into a row of its own. That leaves five header cells for six columns.
    View->Preview()->SetColumn(Note);
    View->Preview()->SetVisible(true);
    View->OptionsView()->SetFooter(true);
    View->OptionsView()->SetGroupFooters(gfAlwaysVisible);
    TcxDataSummary* summary = data->Summary();
    TcxDataSummaryItem* total = summary->FooterSummaryItems()->Add();
    total->SetItemLink(Kwh);
    total->SetKind(skSum);
    TcxDataSummaryItem* groupTotal = summary->DefaultGroupSummaryItems()->Add();
    groupTotal->SetItemLink(Kwh);
    groupTotal->SetKind(skSum);
    // Puts the sum into a footer row beneath the group and not into the caption, which is why the
    // captions read just "Region : Ege".
    groupTotal->SetPosition(spFooter);
    if (AGroup) {
      // Region is the outer level 0 and City the inner level 1. Both columns stay visible, so data
      // rows still carry their texts beside the group captions.
      Region->SetGroupIndex(0);
      City->SetGroupIndex(1);
    }
    // Shown after the columns, records and grouping are in place, then pumped so that pending
    // messages are handled before a test reads rows, widths or the level indent.
    Form->Show();
    Pump();
  }

  // Runs a walker of the view into the recording writer.
  std::unique_ptr<TcxGridTableViewExport> Walk(bool AAllRecords = true, bool ATypedValues = false,
                                               bool AExpand = true) {
    // The writer is created along with the walker, so from this line on Rec refers to the new
    // recording even though nothing has been exported yet.
    auto walker = std::make_unique<TcxGridTableViewExport>(Dir.File("rec"), cxExportToRecorder,
                                                           View, nullptr);
    walker->SetAllRecords(AAllRecords);
    walker->SetTypedValues(ATypedValues);
    walker->SetExpandGroups(AExpand);
    // The options have to be set before this call, which performs the whole walk. The walker is
    // returned so that a test can compare its row count with the recorded one.
    walker->DoExport();
    return walker;
  }
  // Gives the provider created last, so a pointer kept from an earlier walk shows the earlier
  // recording. Call it again after each Walk.
  TRecordingProvider* Rec() const { return TRecordingProvider::Last; }
  // Width in pixels by which one grouping level shifts the rows, read from the view's layout and
  // not repeated as a number in the tests.
  int LevelIndent() const {
    return static_cast<TcxGridTableViewInfo*>(View->ViewInfo())->GetLevelIndent();
  }
};

// ---------------------------------------------------------------------------------------------
// Walker base

TEST_F(GridExportTest, BaseKeepsItsRecordsOptionsAndWriterAndReportsCreationFailures) {
  // Ungrouped, so rows 0 and 1 of the view are data records and not group rows.
  MakeReadings(false);
  TcxGridTableViewExport walker(Dir.File("rec"), cxExportToRecorder, View, nullptr);
  // These are the defaults of a new walker: open the groups, take every record, write texts. Walk
  // overrides all three on each run, so this is where the defaults themselves are tested.
  EXPECT_TRUE(walker.ExpandGroups());
  EXPECT_TRUE(walker.AllRecords());
  EXPECT_FALSE(walker.TypedValues());
  EXPECT_EQ(walker.TextSeparators()->Count(), 0);
  ASSERT_NE(Rec(), nullptr);
  // The walker hands out its provider as a different type from the recorder. The cast to TObject
  // finds the object behind it, so that two pointers to the same object compare equal.
  EXPECT_EQ(dynamic_cast<TObject*>(walker.Provider()), Rec());
  EXPECT_EQ(Rec()->FileName(), Dir.File("rec"));

  TcxCustomGridRecord* first = View->ViewData()->GetRow(0);
  TcxCustomGridRecord* second = View->ViewData()->GetRow(1);
  // Added in the reverse of the view's order and with different flags, which shows that the list
  // keeps the order of the calls and pairs each record with its own flag.
  walker.AddRecord(second, false);
  walker.AddRecord(first, true);
  ASSERT_EQ(walker.RecordCount(), 2);
  EXPECT_EQ(walker.GetRecord(0), second);
  EXPECT_FALSE(walker.GetRecordAllDetails(0));
  EXPECT_EQ(walker.GetRecord(1), first);
  EXPECT_TRUE(walker.GetRecordAllDetails(1));
  // Valid indices run from 0 to RecordCount() - 1. With two records, both 2 and -1 must raise an
  // error and not read past the list.
  EXPECT_THROW(walker.GetRecord(2), EListError);
  EXPECT_THROW(walker.GetRecordAllDetails(-1), EListError);

  // A file that cannot be made is the walkers' own error; an unknown type the registry's.
  try {
    // The directory "missing" is not there, so creating the output fails already in the
    // constructor.
    TcxGridTableViewExport bad(Dir.File("missing/book.xls"), cxExportToXLS, View, nullptr);
    ADD_FAILURE() << "no error";
  } catch (const EcxGridExport& e) {
    EXPECT_EQ(e.Message(), "Can't create the export output file");
  }
  EXPECT_THROW(TcxGridTableViewExport(Dir.File("x"), 99, View, nullptr), EcxExportData);

  // The class side builds a walker of the class.
  std::unique_ptr<TcxGridCustomExport> made(
      TcxGridExportClass::Of<TcxGridTableViewExport>()->Create(Dir.File("rec"), cxExportToRecorder,
                                                               View, nullptr));
  // Compares the run-time class, since the pointer's static type is just the base
  // TcxGridCustomExport.
  EXPECT_EQ(made->ClassType(), TcxGridTableViewExport::StaticClass());
}

TEST(GridExportBase, TypedValuesBelongToDateCurrencySpinCalcAndTimeEditors) {
  struct TCase {
    TcxCustomEditPropertiesClass Class;
    bool Native;
  };
  const TCase Cases[] = {
      {TcxCustomEditPropertiesClass::Of<TcxDateEditProperties>(), true},
      {TcxCustomEditPropertiesClass::Of<TcxCurrencyEditProperties>(), true},
      {TcxCustomEditPropertiesClass::Of<TcxSpinEditProperties>(), true},
      {TcxCustomEditPropertiesClass::Of<TcxCalcEditProperties>(), true},
      {TcxCustomEditPropertiesClass::Of<TcxTimeEditProperties>(), true},
      {TcxCustomEditPropertiesClass::Of<TcxTextEditProperties>(), false},
  };
  // HasNativeValue looks at the editor properties alone, so no grid, column or stored value is
  // needed here. Text properties stand for the editors whose cells go out as strings.
  for (const TCase& c : Cases) {
    std::unique_ptr<TcxCustomEditProperties> p = c.Class.Create(nullptr);
    EXPECT_EQ(TcxGridCustomExport::HasNativeValue(p.get()), c.Native) << c.Class->Name;
  }
  // Absent properties count as not native, so a caller may ask without checking for null first.
  EXPECT_FALSE(TcxGridCustomExport::HasNativeValue(nullptr));
}

// ---------------------------------------------------------------------------------------------
// Table view walker: rows

TEST_F(GridExportTest, TwoGroupingsWritePreviewsGroupFootersInnermostFirstAndTheFooter) {
  MakeReadings();
  auto walker = Walk();
  TRecordingProvider* rec = Rec();
  ASSERT_NE(rec, nullptr);
  EXPECT_TRUE(rec->Committed);
  // Two indent columns of 16 pixels inside the first header cell, then one per header cell.
  ASSERT_EQ(rec->Cols, 7);
  // Grouping splits the first header cell into three map columns. With two levels they are 16, 16
  // and the remainder, 70 + LevelIndent() - 32, which add up to the width of Region plus one level
  // indent. The other four header cells keep their column widths.
  EXPECT_EQ(rec->Widths,
            (std::vector<Integer>{16, 16, Region->Width() + LevelIndent() - 32, 70, 80, 60, 90}));
  EXPECT_EQ(rec->Rows, walker->GetRowCount());
  // Each string is one recorded row, and each item in it reads column[span]=text, with the span
  // left out when it is 1. "1=- 2[5]=City : Izmir" is an expand button in column 1 and a caption
  // over columns 2 to 6. Empty cells one column wide are not listed, so indents do not show, while
  // an empty merged cell does, as in "1[2]=".
  const std::vector<std::string> expected = {
      "0[3]=Region 3=City 4=Meter 5=kWh 6=Read",
      "0=- 1[6]=Region : Ege",
      "1=- 2[5]=City : Izmir",
      "2=Ege 3=Izmir 4=M-01 5=10 6=01.03.2026",
      "2[5]=ok",
      "2=Ege 3=Izmir 4=M-02 5=20 6=02.03.2026",
      "2[5]=check",
      "1[2]= 5=30,00", // Izmir's footer before Manisa's group row
      "1=- 2[5]=City : Manisa",
      "2=Ege 3=Manisa 4=00123 5=5 6=03.03.2026",
      "2[5]=new",
      "1[2]= 5=5,00", // Manisa's, then Ege's
      "0[3]= 5=35,00",
      "0=- 1[6]=Region : Marmara",
      "1=- 2[5]=City : Bursa",
      "2=Marmara 3=Bursa 4=M-04 5=7 6=04.03.2026",
      "2[5]=late",
      "1[2]= 5=7,00",
      "0[3]= 5=7,00",
      "0[3]= 5=42,00", // the view's footer closes the table
  };
  EXPECT_EQ(rec->AllRows(), expected);
}

// The three alignments of a column's footer, and what a cell style says for each.
struct TFooterAlignment {
  TAlignment Alignment;
  Byte AlignText;
};
// Covers left, centre and right, so at least two of the three cases differ from any single
// alignment the values might have.
const TFooterAlignment FooterAlignments[] = {{taLeftJustify, cxExportAlignLeft},
                                             {taCenter, cxExportAlignCenter},
                                             {taRightJustify, cxExportAlignRight}};

TEST_F(GridExportTest, FooterCellsTakeTheColumnsFooterAlignmentNotItsValues) {
  MakeReadings();
  // With the values aligned right, a left or centred footer can come from nowhere but the footer
  // setting.
  Kwh->GetActualProperties()->Alignment()->SetHorz(taRightJustify); // the values' alignment
  for (const TFooterAlignment& c : FooterAlignments) {
    SCOPED_TRACE(int(c.Alignment));
    Kwh->SetFooterAlignmentHorz(c.Alignment);
    auto walker = Walk();
    // Izmir's group footer (30) and the view's footer (42).
    EXPECT_EQ(Rec()->AlignmentsOf("30,00"), std::vector<Byte>{c.AlignText});
    EXPECT_EQ(Rec()->AlignmentsOf("42,00"), std::vector<Byte>{c.AlignText});
  }
}

TEST_F(GridExportTest, GroupFootersWhenExpandedSkipCollapsedGroupsAndStartOneColumnRight) {
  MakeReadings();
  View->OptionsView()->SetGroupFooters(gfVisibleWhenExpanded);
  View->OptionsView()->SetHeader(false);
  View->OptionsView()->SetFooter(false);
  View->Preview()->SetVisible(false);
  // Marmara's region row stays collapsed and gets no footer; Ege's groups are open.
  View->DataController()->Groups()->FullExpand();
  TcxGridViewData* data = View->ViewData();
  // Runs from the bottom up because collapsing a row removes the rows beneath it. Indices above
  // the collapsed row stay valid, so no remaining row is skipped or visited twice.
  for (int i = data->GetRowCount() - 1; i >= 0; --i)
    if (data->GetRow(i)->Level() == 0 &&
        data->GetRow(i)->GetDisplayText(Region->Index()) == "Marmara")
      data->GetRow(i)->Collapse(true);
  // The last argument keeps the walker from opening groups; with its default of true Marmara would
  // be opened again before the walk.
  auto walker = Walk(true, false, false);
  TRecordingProvider* rec = Rec();
  // Footers shift one column to the right compared with the always visible kind. Izmir's 30,00 row
  // now begins at column 2 and Ege's 35,00 row at column 1, and Marmara ends with its collapsed
  // "+" row.
  EXPECT_EQ(rec->AllRows(), (std::vector<std::string>{
                                "0=- 1[6]=Region : Ege",
                                "1=- 2[5]=City : Izmir",
                                "2=Ege 3=Izmir 4=M-01 5=10 6=01.03.2026",
                                "2=Ege 3=Izmir 4=M-02 5=20 6=02.03.2026",
                                "5=30,00", // starts at column 2 and spans it alone
                                "1=- 2[5]=City : Manisa",
                                "2=Ege 3=Manisa 4=00123 5=5 6=03.03.2026",
                                "5=5,00",
                                "1[2]= 5=35,00",
                                "0=+ 1[6]=Region : Marmara",
                            }));
  EXPECT_EQ(rec->Rows, walker->GetRowCount());
}

TEST_F(GridExportTest, PreviewOnTopPrecedesItsRowAndNoHeaderStartsWithTheFirstRecord) {
  MakeReadings(false);
  View->Preview()->SetPlace(ppTop);
  View->OptionsView()->SetHeader(false);
  View->OptionsView()->SetFooter(false);
  auto walker = Walk();
  TRecordingProvider* rec = Rec();
  // Four records with one preview row each, and neither header nor footer: 4 * 2 = 8.
  ASSERT_EQ(rec->Rows, 8);
  EXPECT_EQ(rec->Row(0), "0[5]=ok"); // no grouping: one map column per header cell
  EXPECT_EQ(rec->Row(1), "0=Ege 1=Izmir 2=M-01 3=10 4=01.03.2026");
  EXPECT_EQ(rec->Row(2), "0[5]=check");
}

TEST_F(GridExportTest, SelectedRowsBringTheirParentGroupsAndNoFooters) {
  MakeReadings();
  View->OptionsSelection()->SetMultiSelect(true);
  View->OptionsView()->SetHeader(false);
  // Rows inside closed groups are not in the view data, so rowOf could not find a meter before
  // this.
  View->DataController()->Groups()->FullExpand();
  TcxGridViewData* data = View->ViewData();
  // Searches afresh on each call and returns null when no row matches. The callers use the result
  // at once without a check, so the text they ask for must exist at that level.
  auto rowOf = [&](int ALevel, TcxGridColumn* AColumn, const char* AText) {
    for (int i = 0; i < data->GetRowCount(); ++i)
      if (data->GetRow(i)->Level() == ALevel &&
          data->GetRow(i)->GetDisplayText(AColumn->Index()) == AText)
        return data->GetRow(i);
    return static_cast<TcxCustomGridRow*>(nullptr);
  };
  // Level 2 is the data row level here, below region 0 and city 1.
  rowOf(2, Meter, "M-02")->SetSelected(true);
  // The view's footer and the group footers are still switched on from MakeReadings, yet neither
  // may appear: a sum over the whole group would not match the few rows written.
  auto walker = Walk(false);
  TRecordingProvider* rec = Rec();
  EXPECT_EQ(rec->AllRows(), (std::vector<std::string>{
                                "0=- 1[6]=Region : Ege",
                                "1=- 2[5]=City : Izmir",
                                "2=Ege 3=Izmir 4=M-02 5=20 6=02.03.2026",
                                "2[5]=check",
                            }));
  EXPECT_EQ(rec->Rows, walker->GetRowCount());

  // A selected group row brings every row below it; a selected row beside it brings its
  // parents only once.
  rowOf(2, Meter, "M-02")->SetSelected(false);
  // The rows are selected in the order Manisa, M-01, M-02, but the export has to follow the view,
  // so Izmir's rows come before Manisa's.
  rowOf(1, City, "Manisa")->SetSelected(true);
  rowOf(2, Meter, "M-01")->SetSelected(true);
  rowOf(2, Meter, "M-02")->SetSelected(true);
  walker = Walk(false);
  // Read again because the walk above made a new recording; the old pointer still means the
  // previous one.
  rec = Rec();
  EXPECT_EQ(rec->AllRows(), (std::vector<std::string>{
                                "0=- 1[6]=Region : Ege",
                                "1=- 2[5]=City : Izmir",
                                "2=Ege 3=Izmir 4=M-01 5=10 6=01.03.2026",
                                "2[5]=ok",
                                "2=Ege 3=Izmir 4=M-02 5=20 6=02.03.2026",
                                "2[5]=check",
                                "1=- 2[5]=City : Manisa",
                                "2=Ege 3=Manisa 4=00123 5=5 6=03.03.2026",
                                "2[5]=new",
                            }));
  EXPECT_EQ(rec->Rows, walker->GetRowCount());
}

TEST_F(GridExportTest, ExpandingInSelectedRowsModeOpensOnlyTheSelectedRows) {
  MakeReadings();
  View->OptionsSelection()->SetMultiSelect(true);
  View->OptionsView()->SetHeader(false);
  TcxGridViewData* data = View->ViewData();
  // Row 1 is Marmara only while both regions are closed. With Ege open, index 1 would be its first
  // city.
  ASSERT_EQ(data->GetRowCount(), 2);  // both regions collapsed
  data->GetRow(1)->SetSelected(true); // Marmara
  // Selected rows only, with expansion on: the selected group is opened down to its data rows, and
  // Ege is neither opened nor written.
  auto walker = Walk(false, false, true);
  EXPECT_EQ(Rec()->AllRows(), (std::vector<std::string>{
                                  "0=- 1[6]=Region : Marmara",
                                  "1=- 2[5]=City : Bursa",
                                  "2=Marmara 3=Bursa 4=M-04 5=7 6=04.03.2026",
                                  "2[5]=late",
                              }));
  // The grid stays as the export left it: Ege closed, Marmara open.
  EXPECT_FALSE(data->GetRow(0)->GetExpanded());
  EXPECT_TRUE(data->GetRow(1)->GetExpanded());
}

TEST_F(GridExportTest, NothingSelectedWithoutHeaderAndFooterGivesNoRangeButCommits) {
  MakeReadings();
  View->OptionsSelection()->SetMultiSelect(true);
  View->OptionsView()->SetHeader(false);
  View->OptionsView()->SetFooter(false);
  auto walker = Walk(false);
  // With no rows to write the recorder reports -1 and not 0, so this value must not be taken for a
  // row count. The writer is still committed, which means an empty export ends normally.
  EXPECT_EQ(Rec()->Rows, -1);
  EXPECT_TRUE(Rec()->Cells.empty());
  EXPECT_TRUE(Rec()->Committed);
}

// ---------------------------------------------------------------------------------------------
// Styles

TEST_F(GridExportTest, StylesAreRegisteredInStepOrderFromTheViewsAssignedValues) {
  MakeReadings();
  auto* header = new TcxStyle(Form);
  header->SetColor(clYellow);
  auto* odd = new TcxStyle(Form);
  odd->SetColor(clAqua);
  auto* meterContent = new TcxStyle(Form);
  meterContent->SetTextColor(clRed);
  View->Styles()->SetHeader(header);
  // The odd colour is set while the even one is left alone, so a mix-up of the two parities shows
  // as a wrong background.
  View->Styles()->SetContentOdd(odd);
  Meter->Styles()->SetContent(meterContent);
  Kwh->SetHeaderAlignmentHorz(taRightJustify);
  View->OptionsView()->SetGridLines(glHorizontal);
  auto walker = Walk();
  TRecordingProvider* rec = Rec();
  // ColumnCount includes the preview column Note and gives 6, where the header shows five cells.
  const size_t columns = size_t(View->ColumnCount()), levels = 2;
  // Six single styles, four per column, four per grouping level; the last row (the footer)
  // already has its bottom border and adds none.
  ASSERT_EQ(rec->Registered.size(), 6 + 4 * columns + 4 * levels);
  const auto& r = rec->Registered;
  const Cardinal face = ExportColorToRGB(clBtnFace), aqua = ExportColorToRGB(clAqua);
  // Previews: blue text over the content parity; the odd one takes the odd colour.
  EXPECT_EQ(Val(r[0].FontColor), ExportColorToRGB(clBlue));
  EXPECT_NE(Val(r[0].BrushBkColor), aqua);
  EXPECT_EQ(Val(r[1].BrushBkColor), aqua);
  EXPECT_EQ(Val(r[2].BrushBkColor), face);             // empty footer
  EXPECT_EQ(Val(r[3].AlignText), cxExportAlignCenter); // expand button
  EXPECT_EQ(Val(r[5].BrushBkColor), aqua);             // odd detail
  // Headers in item order: the view's header colour; kWh right-aligned.
  for (size_t c = 0; c < columns; ++c)
    EXPECT_EQ(Val(r[6 + c].BrushBkColor), ExportColorToRGB(clYellow)) << c;
  EXPECT_EQ(Val(r[6 + size_t(Kwh->Index())].AlignText), cxExportAlignRight);
  EXPECT_EQ(Val(r[6 + size_t(Meter->Index())].AlignText), cxExportAlignLeft);
  // Content even and odd interleaved per column, with horizontal grid lines only.
  const size_t content = 6 + columns;
  // Each column has an even and an odd content style side by side, so Meter with index 2 has its
  // pair at 12 + 2 * 2 = 16 and 17.
  const TcxExportCellStyle meterEven = r[content + 2 * size_t(Meter->Index())];
  const TcxExportCellStyle meterOdd = r[content + 2 * size_t(Meter->Index()) + 1];
  // The column's own style sets just the text colour and the odd style just the background. Red
  // text on aqua in the odd style shows that the two are merged value by value and do not replace
  // each other.
  EXPECT_EQ(Val(meterEven.FontColor), ExportColorToRGB(clRed));
  EXPECT_EQ(Val(meterOdd.FontColor), ExportColorToRGB(clRed));
  EXPECT_EQ(Val(meterOdd.BrushBkColor), aqua);
  EXPECT_EQ(Val(meterEven.Borders[cxBorderTop].Width), 1);
  EXPECT_EQ(Val(meterEven.Borders[cxBorderLeft].Width), 0);
  // Group captions (even, odd per level), expand cells and indents per level; indents are
  // open above and below and keep their sides under horizontal lines.
  const size_t groups = content + 3 * columns;
  EXPECT_EQ(Val(r[groups].BrushBkColor), face);
  EXPECT_EQ(Val(r[groups + 4].AlignText), cxExportAlignCenter);
  const TcxExportCellStyle indent = r[groups + 6];
  EXPECT_EQ(Val(indent.Borders[cxBorderTop].Width), 0);
  EXPECT_EQ(Val(indent.Borders[cxBorderBottom].Width), 0);
  EXPECT_EQ(Val(indent.Borders[cxBorderLeft].Width), 1);
  // The cells use them: M-02, at the odd position 3, takes the odd content style.
  EXPECT_EQ(Val(rec->StyleAt(4, 5).BrushBkColor), aqua);
  // StyleAt takes the column first and then the row, unlike the keys of Cells. Column 4 is Meter.
  // Parity follows the row's position in the view, where Ege is 0, Izmir 1, M-01 2 and M-02 3;
  // header and preview rows do not count, so M-02 is odd although it is written as row 5.
  EXPECT_EQ(Val(rec->StyleAt(4, 5).FontColor), ExportColorToRGB(clRed));
  // M-01 at position 2 is even and must not take the odd colour.
  EXPECT_NE(Val(rec->StyleAt(4, 3).BrushBkColor), aqua);
}

TEST_F(GridExportTest, VerticalLinesCloseTheRightEdgeAndTheLastRowGetsABottomBorder) {
  MakeReadings(false);
  View->OptionsView()->SetFooter(false);
  View->Preview()->SetVisible(false);
  View->OptionsView()->SetGridLines(glVertical);
  auto walker = Walk();
  TRecordingProvider* rec = Rec();
  // The right edge of the table is closed in the last map column, so this is the column whose
  // right border has to be there in the header as well as in the data rows.
  const Integer last = rec->Cols - 1;
  for (Integer r = 0; r < rec->Rows; ++r)
    EXPECT_EQ(Val(rec->StyleAt(last, r).Borders[cxBorderRight].Width), 1) << r;
  // Without horizontal lines the last row gains a bottom border; the rows above keep none.
  for (Integer c = 0; c < rec->Cols; ++c) {
    EXPECT_EQ(Val(rec->StyleAt(c, rec->Rows - 1).Borders[cxBorderBottom].Width), 1) << c;
    // The row above the last is the control: it shows that the bottom border belongs to the
    // closing row and is not given to every row.
    EXPECT_EQ(Val(rec->StyleAt(c, rec->Rows - 2).Borders[cxBorderBottom].Width), 0) << c;
  }
}

// The closed right edge keeps each cell's own style when neighbouring rows differ in it.
TEST_F(GridExportTest, TheClosedRightEdgeKeepsEveryRowsOwnStyle) {
  MakeReadings(false);
  View->OptionsView()->SetFooter(false);
  View->Preview()->SetVisible(false);
  View->OptionsView()->SetGridLines(glBoth);
  auto* even = new TcxStyle(Form);
  even->SetColor(clYellow);
  auto* odd = new TcxStyle(Form);
  odd->SetColor(clAqua);
  odd->SetTextColor(clRed);
  // Alternating colours make each data row differ from its neighbours. If the closed edge reused
  // the style of the row above, the colour in the last column would be wrong at once.
  View->Styles()->SetContentEven(even);
  View->Styles()->SetContentOdd(odd);
  auto walker = Walk();
  TRecordingProvider* rec = Rec();
  const Integer last = rec->Cols - 1;
  // The loop has to meet at least the header, an even row and an odd row; fewer rows would let the
  // test pass without comparing parities.
  ASSERT_GE(rec->Rows, 4);
  EXPECT_EQ(Val(rec->StyleAt(last, 0).BrushBkColor), ExportColorToRGB(clBtnFace));
  for (Integer r = 0; r < rec->Rows; ++r) {
    SCOPED_TRACE(r);
    const TcxExportCellStyle& style = rec->StyleAt(last, r);
    EXPECT_EQ(Val(style.Borders[cxBorderRight].Width), 1);
    EXPECT_EQ(Val(style.Borders[cxBorderTop].Width), 1);
    // Row 0 is the header, checked above against the button face colour, and has no parity.
    if (r == 0) continue;
    // The header takes row 0, so record 0 is written in row 1. Row 1 gives 0 % 2 = 0, even and
    // yellow; row 2 gives 1, odd and aqua.
    const bool oddRow = (r - 1) % 2 != 0;
    EXPECT_EQ(Val(style.BrushBkColor), ExportColorToRGB(oddRow ? clAqua : clYellow));
    EXPECT_EQ(Val(style.FontColor), Val(rec->StyleAt(last - 1, r).FontColor));
    // Compares two truth values, so red text is required in odd rows and forbidden in even ones.
    EXPECT_EQ(Val(style.FontColor) == Val(ExportColorToRGB(clRed)), oddRow);
  }
}

// ---------------------------------------------------------------------------------------------
// Typed values

TEST_F(GridExportTest, TypedValuesGoAsVariantsPerEditorKindAndTextColumnsAsStrings) {
  struct TCase {
    const char* Name;
    TcxValueTypeClass Type;
    TcxCustomEditPropertiesClass Properties;
    Variant Value;
    TVarType Typed; // the variant kind the writer gets
  };
  const TCase Cases[] = {
      {"text", cxValueTypeClass<TcxStringValueType>(),
       TcxCustomEditPropertiesClass::Of<TcxTextEditProperties>(), Variant(AnsiString("00123")),
       varString},
      {"spin", cxValueTypeClass<TcxFloatValueType>(),
       TcxCustomEditPropertiesClass::Of<TcxSpinEditProperties>(), Variant(1.5), varDouble},
      {"calc", cxValueTypeClass<TcxFloatValueType>(),
       TcxCustomEditPropertiesClass::Of<TcxCalcEditProperties>(), Variant(2.25), varDouble},
      {"currency", cxValueTypeClass<TcxCurrencyValueType>(),
       TcxCustomEditPropertiesClass::Of<TcxCurrencyEditProperties>(),
       Variant(Currency::FromDouble(12.5)), varCurrency},
      {"date", cxValueTypeClass<TcxDateTimeValueType>(),
       TcxCustomEditPropertiesClass::Of<TcxDateEditProperties>(),
       Variant::FromDateTime(EncodeDate(2026, 3, 1)), varDate},
      {"time", cxValueTypeClass<TcxDateTimeValueType>(),
       TcxCustomEditPropertiesClass::Of<TcxTimeEditProperties>(), Variant::FromDateTime(0.25),
       varDate},
  };
  // The view has no columns yet, so case i becomes column i, and without grouping also map column
  // i. The loops below address stored values and recorded cells by this one index.
  std::vector<TcxGridColumn*> columns;
  for (const TCase& c : Cases) columns.push_back(AddColumn(c.Name, c.Type, c.Properties, 60));
  const int record = View->DataController()->AppendRecord();
  for (size_t i = 0; i < std::size(Cases); ++i)
    View->DataController()->SetValue(record, int(i), Cases[i].Value);
  Form->Show();
  Pump();
  // The same view is exported in both modes, so a difference in the recorded type comes from the
  // typed option alone.
  for (bool typed : {true, false}) {
    auto walker = Walk(true, typed);
    TRecordingProvider* rec = Rec();
    for (size_t i = 0; i < std::size(Cases); ++i) {
      SCOPED_TRACE(std::string(Cases[i].Name) + (typed ? " typed" : " text"));
      // Headers are texts in both modes.
      EXPECT_EQ(rec->Cells.at({0, Integer(i)}).Type, varEmpty);
      EXPECT_EQ(rec->Cells.at({0, Integer(i)}).Text, Cases[i].Name);
      const auto& cell = rec->Cells.at({1, Integer(i)});
      // In typed mode even the text column arrives as a variant, of kind varString; without it
      // every cell is plain text.
      EXPECT_EQ(cell.Type, typed ? Cases[i].Typed : varEmpty);
      if (!typed) {
        EXPECT_FALSE(cell.Text.empty());
      }
    }
    // The text column keeps its leading zeros as the string it hands over.
    EXPECT_EQ(rec->Cells.at({1, 0}).Text, "00123");
  }
}

// A data row's typed value is the controller's, of the same variant kind, in each kind of
// stored number and for what is no plain number (a Null, a NaN), grouped or not.
TEST_F(GridExportTest, TypedNumbersOfDataRowsAreTheControllersValues) {
  const auto spin = TcxCustomEditPropertiesClass::Of<TcxSpinEditProperties>();
  struct TColumnCase {
    const char* Name;
    TcxValueTypeClass Type;
    TcxCustomEditPropertiesClass Properties;
    // Besides ordinary numbers these hold a Null, a NaN, the largest 32-bit integer and 2 to the
    // power of 40, which does not fit into 32 bits. A path that passes every number through one
    // narrower type would change a kind or a value.
    Variant Values[3]; // of the three records
  };
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const TColumnCase Cases[] = {
      {"float", cxValueTypeClass<TcxFloatValueType>(), spin, {Variant(1.5), Null(), Variant(nan)}},
      {"integer",
       cxValueTypeClass<TcxIntegerValueType>(),
       spin,
       {Variant(int32_t(-7)), Variant(int32_t(2147483647)), Null()}},
      {"smallint",
       cxValueTypeClass<TcxSmallintValueType>(),
       spin,
       {Variant(int16_t(12)), Null(), Variant(int16_t(-3))}},
      {"largeint",
       cxValueTypeClass<TcxLargeIntValueType>(),
       spin,
       {Variant(int64_t(1) << 40), Null(), Variant(int64_t(5))}},
      {"currency",
       cxValueTypeClass<TcxCurrencyValueType>(),
       TcxCustomEditPropertiesClass::Of<TcxCurrencyEditProperties>(),
       {Variant(Currency::FromDouble(12.5)), Null(), Variant(Currency::FromDouble(-0.25))}},
      {"date",
       cxValueTypeClass<TcxDateTimeValueType>(),
       TcxCustomEditPropertiesClass::Of<TcxDateEditProperties>(),
       {Variant::FromDateTime(EncodeDate(2026, 3, 1)), Variant::FromDateTime(0.25), Null()}},
  };
  // Created first, so the key has index 0 and case c sits at column c + 1 throughout the test.
  TcxGridColumn* key = AddColumn("key", cxValueTypeClass<TcxStringValueType>(),
                                 TcxCustomEditPropertiesClass::Of<TcxTextEditProperties>(), 40);
  for (const TColumnCase& c : Cases) AddColumn(c.Name, c.Type, c.Properties, 60);
  TcxCustomDataController* data = View->DataController();
  for (int r = 0; r < 3; ++r) {
    const int record = data->AppendRecord();
    // The keys are a, a and b, already in order. Grouping therefore leaves the records in
    // sequence, and the cells read from top to bottom can be compared with records 0, 1 and 2.
    data->SetValue(record, key->Index(), Variant(AnsiString(r < 2 ? "a" : "b")));
    for (size_t c = 0; c < std::size(Cases); ++c)
      data->SetValue(record, int(c) + 1, Cases[c].Values[r]);
  }
  Form->Show();
  Pump();
  for (const bool grouped : {false, true}) {
    // A group index of -1 takes the column out of the grouping. Hiding the key while grouped makes
    // the indent take over its map column, so the value columns begin at 1 in both rounds.
    key->SetGroupIndex(grouped ? 0 : -1);
    key->SetVisible(!grouped);
    auto walker = Walk(true, true);
    // The data rows' cells of column c, top to bottom.
    std::vector<std::vector<const TRecordingProvider::TCell*>> cells(std::size(Cases));
    const int first = 1; // past the key, or the indent column when grouped by the hidden key
    // Row 0 is left out as the header, and cells of type varEmpty as texts, which drops the group
    // captions that start in the same columns. Null values stay in, because their kind is not
    // varEmpty. The comparison counts on the rows coming in ascending order.
    for (const auto& [place, cell] : Rec()->Cells)
      if (place.first > 0 && place.second >= first &&
          place.second < first + int(std::size(Cases)) && cell.Type != varEmpty)
        cells[size_t(place.second - first)].push_back(&cell);
    for (size_t c = 0; c < std::size(Cases); ++c) {
      std::vector<std::pair<TVarType, std::string>> want, got;
      for (int r = 0; r < 3; ++r) {
        // The expectation is read back from the controller and not taken from the case table, so
        // whatever the value type does on storing counts for both sides.
        const Variant v = data->GetValue(r, int(c) + 1);
        // Compared as kind and text because a NaN is not equal to itself; a comparison of the
        // numbers would fail for it even when the export is right.
        want.emplace_back(VarType(v), VarToStr(v));
      }
      for (const TRecordingProvider::TCell* cell : cells[c])
        got.emplace_back(cell->Type, cell->Text);
      EXPECT_EQ(got, want) << Cases[c].Name << (grouped ? " grouped" : "");
    }
  }
}

// An export opens every group again, also those collapsed since the last export.
TEST_F(GridExportTest, EachExportOpensTheGroupsCollapsedSinceTheLastOne) {
  MakeReadings();
  auto walker = Walk();
  // A copy of the texts, so it can be compared after later walks have replaced the recording. The
  // name means the rows as written with all groups open.
  const std::vector<std::string> open = Rec()->AllRows();
  TcxGridViewData* data = View->ViewData();
  for (int i = data->GetRowCount() - 1; i >= 0; --i)
    if (data->GetRow(i)->Level() == 0) data->GetRow(i)->Collapse(true);
  // Makes sure the collapsing worked, since otherwise the next export would have nothing to
  // reopen. Two closed regions leave two rows.
  ASSERT_LT(data->GetRowCount(), 4);
  walker = Walk();
  EXPECT_EQ(Rec()->AllRows(), open);
  EXPECT_EQ(Rec()->Rows, walker->GetRowCount());
  // With every group open already, the same rows again.
  walker = Walk();
  EXPECT_EQ(Rec()->AllRows(), open);
}

// The texts are the view's own, as it shows them: the column's OnGetDisplayText changes the
// stored text of every data row, grouped or not, and properties that OnGetProperties gives one
// record decide that record's cell alone.
TEST_F(GridExportTest, CellsFollowTheColumnsTextEventAndPerRecordProperties) {
  MakeReadings();
  // These event objects live on the stack, while the columns belong to a form that outlives the
  // test body. Each round therefore ends by clearing both events.
  TLambdaEvent<void(TcxCustomGridTableItem*, TcxCustomGridRecord*, AnsiString&)> marked(
      [](TcxCustomGridTableItem*, TcxCustomGridRecord*, AnsiString& AText) {
        AText = "#" + AText;
      });
  // Kept here for the whole test because the event hands out a bare pointer to it.
  std::unique_ptr<TcxCustomEditProperties> text =
      TcxCustomEditPropertiesClass::Of<TcxTextEditProperties>().Create(nullptr);
  TLambdaEvent<void(TcxCustomGridTableItem*, TcxCustomGridRecord*, TcxCustomEditProperties*&)>
      secondAsText([&](TcxCustomGridTableItem*, TcxCustomGridRecord* ARecord,
                       TcxCustomEditProperties*& AProperties) {
        // Record 1 is M-02 with 20 kWh. The record may be null when the properties are asked for
        // without one, so it is tested first; for other records AProperties is left as it came.
        if (ARecord && ARecord->RecordIndex() == 1) AProperties = text.get();
      });
  // The cell of the first data row whose text is AText; nullptr when there is none.
  auto cellOf = [this](const std::string& AText) -> const TRecordingProvider::TCell* {
    for (const auto& [key, cell] : Rec()->Cells)
      if (key.first > 0 && cell.Text == AText) return &cell;
    return nullptr;
  };
  // Grouped data rows and flat ones are both covered, so a shortcut in reading values for either
  // arrangement cannot bypass the events.
  for (const bool grouped : {true, false}) {
    Region->SetGroupIndex(grouped ? 0 : -1);
    City->SetGroupIndex(grouped ? 1 : -1);
    Region->SetVisible(true);
    City->SetVisible(true);
    for (const bool typed : {true, false}) {
      SCOPED_TRACE(std::string(grouped ? "grouped" : "flat") + (typed ? " typed" : " text"));
      // Set again in each round, since the second half of the round clears them.
      Meter->SetOnGetDisplayText(marked.Event());
      Kwh->SetOnGetProperties(secondAsText.Event());
      auto walker = Walk(true, typed);
      for (const char* meter : {"M-01", "M-02", "00123", "M-04"}) {
        EXPECT_NE(cellOf(std::string("#") + meter), nullptr) << meter;
        // The unmarked text must be gone as well, which rules out that the stored text is written
        // anywhere beside the changed one.
        EXPECT_EQ(cellOf(meter), nullptr) << meter;
      }
      // Record 1 shows its value as a text editor does; the others stay numbers.
      const TRecordingProvider::TCell* second = cellOf("20");
      const TRecordingProvider::TCell* first = cellOf("10");
      ASSERT_NE(second, nullptr);
      ASSERT_NE(first, nullptr);
      // A text editor has no native value, so the same stored number 20 goes out as a string in
      // typed mode, while 10 in the same column stays a double.
      EXPECT_EQ(second->Type, typed ? varString : varEmpty);
      EXPECT_EQ(first->Type, typed ? varDouble : varEmpty);

      // Without the events the stored texts come back unchanged.
      Meter->SetOnGetDisplayText(TcxCustomGridTableItem::TGetDisplayTextEvent());
      Kwh->SetOnGetProperties(TcxCustomGridTableItem::TGetPropertiesEvent());
      walker = Walk(true, typed);
      for (const char* meter : {"M-01", "M-02", "00123", "M-04"}) {
        EXPECT_NE(cellOf(meter), nullptr) << meter;
        EXPECT_EQ(cellOf(std::string("#") + meter), nullptr) << meter;
      }
      ASSERT_NE(cellOf("20"), nullptr);
      // Once the event is cleared, record 1 is a number again, so the text properties were not
      // kept from the walk before.
      EXPECT_EQ(cellOf("20")->Type, typed ? varDouble : varEmpty);
    }
  }
}

// ---------------------------------------------------------------------------------------------
// Entry functions

TEST_F(GridExportTest, EntryFunctionsChooseTheWalkerChangeTheExtensionAndReportTheirErrors) {
  MakeReadings();
  EXPECT_EQ(GetGridExportClassForGrid(Grid).Class(), TcxGridTableViewExport::StaticClass());
  // The extension given last replaces the one in the file name: the output is readings.html and
  // nothing is written under readings.dat. An empty extension, as in the next call, leaves the
  // name unchanged.
  ExportGridView(Dir.File("readings.dat"), cxExportToHtml, Grid, true, true, false, "", "", "",
                 "html");
  EXPECT_FALSE(ReadFileBytes(Dir.File("readings.html")).empty());
  EXPECT_TRUE(ReadFileBytes(Dir.File("readings.dat")).empty());
  // The three texts are the separator between cells and the marks before and after each cell,
  // giving "<Meter>;<kWh>;<Read>".
  ExportGridView(Dir.File("plain.dat"), cxExportToText, Grid, true, true, false, ";", "<", ">", "");
  const std::string text = ReadFileBytes(Dir.File("plain.dat"));
  EXPECT_NE(text.find("<Meter>;<kWh>;<Read>"), std::string::npos) << text;
  EXPECT_NE(text.find("<City : Izmir>"), std::string::npos) << text;
  // A null grid is no error: the call returns normally and reports no rows cut.
  EXPECT_EQ(
      ExportGridView(Dir.File("x"), cxExportToXLS, nullptr, true, true, false, "", "", "", "xls")
          .Rows,
      0);

  try {
    // The failure of the writer reaches the caller through the entry function with the same
    // message as from the walker's constructor.
    ExportGridToXLS(Dir.File("nope/x"), Grid, true, true, false);
    ADD_FAILURE();
  } catch (const EcxGridExport& e) {
    EXPECT_EQ(e.Message(), "Can't create the export output file");
  }
  try {
    // An unknown type keeps the registry's exception class and message, so a handler for
    // EcxGridExport alone would not be the one that catches it here.
    ExportGridView(Dir.File("x"), 99, Grid, true, true, false, "", "", "", "");
    ADD_FAILURE();
  } catch (const EcxExportData& e) {
    EXPECT_EQ(e.Message(), "Unsupported export type: 99");
  }
  // A grid whose only level has no view, and one without levels.
  auto* noView = new TcxGrid(Form);
  noView->SetParent(Form);
  auto* level = new TcxGridLevel(Form);
  level->SetParentComponent(noView);
  auto* noLevel = new TcxGrid(Form);
  noLevel->SetParent(Form);
  Pump();
  // Confirms that the grid does have an active level, so the error that follows is about the
  // absent view and not about the level.
  ASSERT_NE(noView->ActiveLevel(), nullptr);
  try {
    GetGridExportClassForGrid(noView);
    ADD_FAILURE();
  } catch (const EcxGridExport& e) {
    EXPECT_EQ(e.Message(), "Grid view does not exist");
  }
  try {
    // Called through an export function and not through the class lookup, which shows that the
    // lookup's error is passed on unchanged.
    ExportGridToXLS(Dir.File("x"), noLevel, true, true, false);
    ADD_FAILURE();
  } catch (const EcxGridExport& e) {
    EXPECT_EQ(e.Message(), "Active grid level does not exist");
  }
}

// ---------------------------------------------------------------------------------------------
// End to end, judged by readers nobody here wrote

TEST_F(GridExportTest, XlrdReadsMergedGroupCaptionsValuesDatesAndFormatsWithoutWarnings) {
  ASSERT_TRUE(PythonModuleInstalled("xlrd")) << InstallHint("python3-xlrd");
  MakeReadings();
  const std::string path = Dir.File("readings.xls");
  // The last flag turns typed values on, which the number and date cells below depend on.
  const TcxGridExportCut cut = ExportGridToXLS(path, Grid, true, true, true);
  EXPECT_EQ(cut.Rows, 0);
  EXPECT_EQ(cut.Columns, 0);
  const std::string out = XlrdDump(path);
  EXPECT_TRUE(Has(out, "log: ")) << Brief(out);
  // The same 20 rows and 7 map columns as in the recorded grouped view. Its row numbers apply here
  // too: 1 and 13 are the regions, 2 is Izmir, 3 is M-01, 9 is 00123 and 19 is the view's footer.
  EXPECT_NE(out.find(" rows=20 cols=7"), std::string::npos) << Brief(out);
  // The region captions span from column 1 to the right edge, the city captions from 2.
  EXPECT_TRUE(Has(out, "merge rows 1-1 cols 1-6")) << Brief(out);
  EXPECT_TRUE(Has(out, "merge rows 2-2 cols 2-6")) << Brief(out);
  EXPECT_TRUE(Has(out, "merge rows 13-13 cols 1-6")) << Brief(out);
  EXPECT_TRUE(Has(out, "merge rows 0-0 cols 0-2")) << Brief(out); // the first header cell
  auto cell = [&](int r, int c) {
    // The space at the end matters: without it the prefix for column 1 would also match columns 10
    // and up. A cell that is not in the dump gives an empty string, and the comparisons then fail
    // with an empty message.
    const std::string prefix = "cell " + std::to_string(r) + " " + std::to_string(c) + " ";
    for (const auto& l : TextLines(out))
      if (l.rfind(prefix, 0) == 0) return l.substr(prefix.size());
    return std::string();
  };
  EXPECT_EQ(cell(1, 1).substr(0, 23), "text 'Region : Ege' fmt") << cell(1, 1);
  EXPECT_EQ(cell(3, 4).substr(0, 11), "text 'M-01'") << cell(3, 4);
  EXPECT_EQ(cell(3, 5).substr(0, 11), "number 10.0") << cell(3, 5);
  EXPECT_EQ(cell(3, 6).substr(0, 4), "date") << cell(3, 6);
  EXPECT_NE(cell(3, 6).find("(2026, 3, 1, 0, 0, 0)"), std::string::npos) << cell(3, 6);
  // Spreadsheets store a date as a number, so without a date format of its own the cell would show
  // up as a bare number.
  EXPECT_EQ(cell(3, 6).find("fmt=General"), std::string::npos) << cell(3, 6);
  // Typed values re-parse text columns, yet a text stays a text unless its value gives it
  // back: the meter "00123" keeps its zeros.
  EXPECT_EQ(cell(9, 4).substr(0, 12), "text '00123'") << cell(9, 4);
  // Sums are typed as well: the footer cell holds the number 42, where the text export writes
  // "42,00".
  EXPECT_EQ(cell(19, 5).substr(0, 11), "number 42.0") << cell(19, 5);
  // Vertical lines close the right edge, inside the merged captions too (left, right, top,
  // bottom line styles follow "borders=").
  for (int r : {0, 1, 4, 19}) {
    const std::string last = cell(r, 6);
    const size_t at = last.find("borders=");
    ASSERT_NE(at, std::string::npos) << last;
    // "borders=" is eight characters long, so at + 8 is the digit of the left line and at + 9 that
    // of the right one.
    EXPECT_EQ(last[at + 9], '1') << r << ": " << last;
  }
}

TEST_F(GridExportTest, HtmlAndXmlOfAGroupedViewPassXmllint) {
  ASSERT_TRUE(ProgramInstalled("xmllint")) << InstallHint("libxml2-utils");
  MakeReadings();
  const std::string html = Dir.File("readings.html"), xml = Dir.File("readings.xml");
  ExportGridView(html, cxExportToHtml, Grid, true, true, false, "", "", "", "");
  const auto check = RunCommand("xmllint --html --noout " + Quoted(html));
  EXPECT_EQ(check.Status, 0) << check.Output;
  EXPECT_EQ(check.Output, "");
  // XPath counts from 1, so tr[2] is the row below the header, Ege's, and td[2] is the caption
  // after the expand button. The newline in the expected text is added by xmllint.
  const auto caption = RunCommand("xmllint --html --xpath 'string(//tr[2]/td[2])' " + Quoted(html));
  EXPECT_EQ(caption.Output, "Region : Ege\n");
  const auto span =
      RunCommand("xmllint --html --xpath 'string(//tr[2]/td[2]/@colspan)' " + Quoted(html));
  // The caption covers map columns 1 to 6, hence a span of 6, the same merge as in the workbook.
  EXPECT_EQ(span.Output, "6\n");

  ExportGridView(xml, cxExportToXML, Grid, true, true, false, "", "", "", "");
  const auto xcheck = RunCommand("xmllint --noout " + Quoted(xml));
  EXPECT_EQ(xcheck.Status, 0) << xcheck.Output;
  EXPECT_EQ(xcheck.Output, "");
  EXPECT_NE(ReadFileBytes(xml).find("City : Manisa"), std::string::npos);
}

TEST_F(GridExportTest, SeventyThousandRowsWriteAWorkbookAndTellTheCallerWhatWasCut) {
  ASSERT_TRUE(PythonModuleInstalled("xlrd")) << InstallHint("python3-xlrd");
  // One narrow column without grouping or preview, so that each record makes exactly one sheet row
  // and the count of rows cut can be worked out by hand.
  TcxGridColumn* column = AddColumn("N", cxValueTypeClass<TcxIntegerValueType>(),
                                    TcxCustomEditPropertiesClass::Of<TcxSpinEditProperties>(), 60);
  {
    // Batches the 70,000 appends, and the block ends the update before the form is shown.
    TcxDataControllerUpdate update(View->DataController());
    for (int i = 0; i < 70000; ++i) {
      const int r = View->DataController()->AppendRecord();
      View->DataController()->SetValue(r, column->Index(), Variant(i));
    }
  }
  Form->Show();
  Pump();
  const std::string path = Dir.File("big.xls");
  const TcxGridExportCut cut = ExportGridToXLS(path, Grid, true, true, true);
  // A sheet of this workbook format holds 65,536 rows. The header and the records need 70,001, so
  // 4,465 are cut. The export does not fail over this; the returned value is how the caller learns
  // of it.
  EXPECT_EQ(cut.Rows, 70001 - 65536); // the header and 70,000 rows
  EXPECT_EQ(cut.Columns, 0);
  const std::string out = XlrdDump(path, true);
  EXPECT_TRUE(Has(out, "log: ")) << Brief(out);
  // The file has to be full to the limit and still readable, with the surplus rows left out and
  // not wrapped around to the top.
  EXPECT_NE(out.find("rows=65536 cols=1"), std::string::npos) << Brief(out);
}

} // namespace
