// The kind of grid part a report item shows, told from the creators the formatters give the
// item and its rows; the link's custom-draw dispatch by that kind; the record helpers with
// their cache, selected rows below a group row and the enclosing group row.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "printing/engine/dxPSReportCellData.h"
#include "printing/engine/dxPSReportCells.h"
#include "printing/gridlink/dxGridLnkAdapters.h"
#include "printing/gridlink/dxGridLnkHelpers.h"
#include "tests/printing/gridlink/GridLinkTestSupport.h"

namespace {

using TCreator = TdxReportItemCreator;

// The report as the producers lay it out: a host cell per view part, rows in it, items in rows.
class AttributeKindTest : public GridLinkTest {
protected:
  std::unique_ptr<TdxReportCells> Cells;
  // The cell standing for the view. Its creator is the view object, which is where GridView in the
  // attribute info comes from for everything below it.
  TdxReportCell* Host = nullptr;

  // Region is grouped before the grid is shown and the rows are expanded, so row 0 is a group row
  // and row 1 its first reading. DataRow and GroupRow depend on that.
  void SetUp() override {
    GridLinkTest::SetUp();
    MakeReadings();
    Region->SetGroupIndex(0);
    ShowGrid();
    Rows()->Expand(true);
    Cells = std::make_unique<TdxReportCells>(Link.get());
    Host = Row(Cells->Cells(), TCreator::OfObject(View));
  }
  // The cells were built on the base fixture's link, so they are released before it is torn down.
  void TearDown() override {
    Cells.reset();
    GridLinkTest::TearDown();
  }
  // Builds one level of the creator chain. The new row is created under AParent and returned as a
  // plain pointer, so calls can be nested to place a box in a level and an item in the box.
  static TdxReportCell* Row(TdxReportCell* AParent, const TCreator& ACreator) {
    auto* row = new TdxReportCell(AParent);
    row->SetCreator(ACreator);
    return row;
  }
  static TdxReportCellString* Item(TdxReportCell* AParent, const TCreator& ACreator) {
    auto* item = new TdxReportCellString(AParent);
    item->SetCreator(ACreator);
    return item;
  }
  TcxCustomGridRecord* DataRow() { return Rows()->GetRow(1); }
  TcxCustomGridRecord* GroupRow() { return Rows()->GetRow(0); }
};

// What the link should report for one item. Level is -1 for header and footer cells, the group
// level for group footer cells and 0 for the rest; Record and Column are null where the kind has
// none.
struct TKindCase {
  const char* Name;
  TdxReportItem* Item;
  int Kind;
  TcxCustomGridRecord* Record;
  TcxCustomGridTableItem* Column;
  int Level;
};

TEST_F(AttributeKindTest, EachCreatorGivesItsKindAndTheFieldsOfThatKind) {
  TdxReportCell* header = Row(Host, TCreator::OfClass(TdxGridHeader::StaticClass()));
  TdxReportCell* footer = Row(Host, TCreator::OfClass(TdxGridFooter::StaticClass()));
  TdxReportCell* record = Row(Host, TCreator::OfObject(DataRow()));
  // A group footer takes a chain of creators: a number for the level, inside it a box with a
  // record, and inside that the item with its column. The record reported is the one of the box.
  TdxReportCell* level1 = Row(Host, TCreator::OfNumber(1));
  TdxReportCell* box1 = Row(level1, TCreator::OfObject(GroupRow()));
  TdxReportCell* level0 = Row(Host, TCreator::OfNumber(0));
  TdxReportCell* box0 = Row(level0, TCreator::OfObject(DataRow()));
  // A number out of the group levels' range, and an object where a level would be: data cells.
  TdxReportCell* level255 = Row(Host, TCreator::OfNumber(255));
  TdxReportCell* box255 = Row(level255, TCreator::OfObject(DataRow()));
  TdxReportCell* objectOuter = Row(Host, TCreator::OfObject(Meter));
  TdxReportCell* boxInObject = Row(objectOuter, TCreator::OfObject(DataRow()));

  // The same column creator gives kinds 5, 6 and 9 in turn for kWh, depending on the rows around
  // the item. An item's own creator decides alone only for the caption and the filter bar.
  const std::vector<TKindCase> cases = {
      {"level caption", Item(Host, TCreator::OfClass(TdxGridLevelCaption::StaticClass())), 8,
       nullptr, nullptr, 0},
      {"filter bar", Item(Host, TCreator::OfClass(TdxGridFilterBar::StaticClass())), 4, nullptr,
       nullptr, 0},
      {"header cell", Item(header, TCreator::OfObject(Meter)), 7, nullptr, Meter, -1},
      {"footer cell", Item(footer, TCreator::OfObject(Kwh)), 5, nullptr, Kwh, -1},
      {"data cell", Item(record, TCreator::OfObject(Kwh)), 9, DataRow(), Kwh, 0},
      {"group footer cell", Item(box1, TCreator::OfObject(Kwh)), 6, GroupRow(), Kwh, 1},
      {"group footer cell of level 0", Item(box0, TCreator::OfObject(Meter)), 6, DataRow(), Meter,
       0},
      {"beyond the group levels", Item(box255, TCreator::OfObject(Kwh)), 9, DataRow(), Kwh, 0},
      {"an object is no level", Item(boxInObject, TCreator::OfObject(Kwh)), 9, DataRow(), Kwh, 0},
      {"no creator", Item(Host, TCreator()), 0, nullptr, nullptr, 0},
      {"a band header's creator in a table view", Item(Host, TCreator::OfObject(Level)), 0, nullptr,
       nullptr, 0},
      {"a row of no part",
       Item(Row(Host, TCreator::OfClass(TdxGridPreview::StaticClass())), TCreator::OfObject(Kwh)),
       0, nullptr, nullptr, 0},
  };
  for (const TKindCase& c : cases) {
    SCOPED_TRACE(c.Name);
    // A new info for each case, so that a field left over from the case before cannot satisfy a
    // check.
    TdxGridAttributeInfo info;
    EXPECT_EQ(Link->GetItemCustomDrawInfo(c.Item, info), c.Kind);
    EXPECT_EQ(info.Kind, c.Kind);
    EXPECT_EQ(info.GridView, View); // the view of the host, whatever the kind
    EXPECT_EQ(info.Record, c.Record);
    EXPECT_EQ(info.Column, c.Column);
    EXPECT_EQ(info.Level, c.Level);
    EXPECT_EQ(info.Band, nullptr);
  }
}

TEST_F(AttributeKindTest, AnItemOfNoGridViewIsNeverClassified) {
  // The outermost cell is made by the grid control, not by a view. The header row and column below
  // it would give kind 7 under Host, but without a view the result is 0 and GridView stays null.
  TdxReportCell* foreign = Row(Cells->Cells(), TCreator::OfObject(Grid));
  TdxReportCell* header = Row(foreign, TCreator::OfClass(TdxGridHeader::StaticClass()));
  TdxGridAttributeInfo info;
  EXPECT_EQ(Link->GetItemCustomDrawInfo(Item(header, TCreator::OfObject(Meter)), info), 0);
  EXPECT_EQ(info.GridView, nullptr);
  EXPECT_EQ(Link->GetItemCustomDrawInfo(nullptr, info), 0);
}

TEST_F(AttributeKindTest, EachKindOfViewSupportsItsParts) {
  // The helper class is looked up by the view and an instance then created for it. Code that needs
  // to know which parts a view can have asks this helper.
  std::unique_ptr<TdxCustomGridViewHelper> helper =
      TdxViewHelpersFactory::Instance()->GetHelperClass(View).Create(View);
  EXPECT_TRUE(helper->Is<TdxGridTableViewHelper>());
  TdxGridAttributeClasses list;
  helper->GetSupportedAttributes(list);
  const TdxGridAttributeClasses table = {
      TdxGridLevelCaption::StaticClass(), TdxGridFilterBar::StaticClass(),
      TdxGridDetails::StaticClass(),      TdxGridExpandButton::StaticClass(),
      TdxGridFooter::StaticClass(),       TdxGridGroupFooter::StaticClass(),
      TdxGridGrouping::StaticClass(),     TdxGridHeader::StaticClass(),
      TdxGridPreview::StaticClass()};
  EXPECT_EQ(list, table);
  // Bands and card row captions are parts of other kinds of view, so a plain table view must
  // refuse them.
  EXPECT_FALSE(helper->IsAttributeSupported(TdxGridBand::StaticClass()));
  EXPECT_FALSE(helper->IsAttributeSupported(TdxGridCardRowCaption::StaticClass()));
  EXPECT_EQ(
      TdxViewHelpersFactory::Instance()->GetHelperClass(static_cast<TcxCustomGridView*>(nullptr)),
      nullptr);
}

// ---------------------------------------------------------------------------------------------
// Custom drawing

class TDrawRecorder : public TObject {
public:
  std::vector<std::string> Calls;
  TcxGridTableView* LastView = nullptr;
  TcxCustomGridRecord* LastRecord = nullptr;
  TcxGridColumn* LastColumn = nullptr;
  // A start value that differs from the levels expected below, -1 and 1, so a handler that was not
  // called cannot look like one that was.
  int LastLevel = -7;
  void Footer(TdxGridReportLink*, TCanvas*, TcxGridTableView* AView, TcxCustomGridRecord* ARecord,
              TcxGridColumn* AColumn, int ALevel, TdxReportCellString* AnItem, bool& ADone) {
    // The item's text goes into the entry because this handler serves footers and group footers
    // alike; 150 and 60 tell the two calls apart.
    Calls.push_back("footer " + AnItem->GetText());
    LastView = AView;
    LastRecord = ARecord;
    LastColumn = AColumn;
    LastLevel = ALevel;
    // Reports the item as drawn. Cell leaves its flag alone, so the two handlers cover both
    // answers.
    ADone = true;
  }
  void Cell(TdxGridReportLink*, TCanvas*, TcxCustomGridTableView*, TcxCustomGridRecord* ARecord,
            TcxGridColumn* AColumn, TAbstractdxReportCellData*, bool&) {
    Calls.push_back("cell");
    LastRecord = ARecord;
    LastColumn = AColumn;
  }
};

TEST_F(AttributeKindTest, ItemsAreDrawnByTheEventOfTheirKindOnlyWhenSupported) {
  TDrawRecorder rec;
  TdxReportCellString* footerCell =
      Item(Row(Host, TCreator::OfClass(TdxGridFooter::StaticClass())), TCreator::OfObject(Kwh));
  footerCell->SetText("150");
  TdxReportCell* level = Row(Host, TCreator::OfNumber(1));
  TdxReportCellString* groupFooterCell =
      Item(Row(level, TCreator::OfObject(GroupRow())), TCreator::OfObject(Kwh));
  groupFooterCell->SetText("60");
  TdxReportCellString* headerCell =
      Item(Row(Host, TCreator::OfClass(TdxGridHeader::StaticClass())), TCreator::OfObject(Kwh));
  TdxReportCellString* dataCell =
      Item(Row(Host, TCreator::OfObject(DataRow())), TCreator::OfObject(Meter));

  // A handler set while custom drawing is off is no change of the report.
  Link->SetRebuildNeeded(false);
  Link->SetOnCustomDrawFooterCell(
      TdxGridReportLinkCustomDrawFooterCellEvent::Bind<&TDrawRecorder::Footer>(&rec));
  EXPECT_FALSE(Link->RebuildNeeded());
  // Having a handler is not enough: the switch on the link must be on as well.
  EXPECT_FALSE(Link->IsSupportedCustomDraw(footerCell));
  Link->SetSupportedCustomDraw(true);
  EXPECT_TRUE(Link->RebuildNeeded());
  Link->SetRebuildNeeded(false);
  Link->SetOnCustomDrawCell(TdxGridReportLinkCustomDrawCellEvent::Bind<&TDrawRecorder::Cell>(&rec));
  EXPECT_TRUE(Link->RebuildNeeded());

  EXPECT_TRUE(Link->IsSupportedCustomDraw(footerCell));
  EXPECT_TRUE(Link->IsSupportedCustomDraw(groupFooterCell)); // the footer event serves both
  EXPECT_TRUE(Link->IsSupportedCustomDraw(dataCell));
  EXPECT_FALSE(Link->IsSupportedCustomDraw(headerCell)); // no header handler
  EXPECT_FALSE(Link->IsSupportedCustomDraw(nullptr));

  bool done = false;
  // The canvas can be null because the recorder's handlers do not draw. The done flag belongs to
  // the caller, who sets it to false before a call whose answer matters.
  Link->CustomDrawItem(footerCell, nullptr, done);
  EXPECT_TRUE(done);
  EXPECT_EQ(rec.LastView, View);
  EXPECT_EQ(rec.LastRecord, nullptr);
  EXPECT_EQ(rec.LastColumn, Kwh);
  // A footer belongs to no group and no record, so it comes with level -1 and a null record, while
  // the group footer below brings its group row and level 1.
  EXPECT_EQ(rec.LastLevel, -1);
  done = false;
  Link->CustomDrawItem(groupFooterCell, nullptr, done);
  EXPECT_EQ(rec.LastRecord, GroupRow());
  EXPECT_EQ(rec.LastLevel, 1);
  Link->CustomDrawItem(dataCell, nullptr, done);
  EXPECT_EQ(rec.LastRecord, DataRow());
  EXPECT_EQ(rec.LastColumn, Meter);
  done = false;
  Link->CustomDrawItem(headerCell, nullptr, done); // nobody draws it
  EXPECT_FALSE(done);
  EXPECT_EQ(rec.Calls, (std::vector<std::string>{"footer 150", "footer 60", "cell"}));

  Link->SetSupportedCustomDraw(false);
  // The handlers are still assigned; the switch alone takes the support away.
  EXPECT_FALSE(Link->IsSupportedCustomDraw(footerCell));
}

// ---------------------------------------------------------------------------------------------
// Record helpers

TEST_F(AttributeKindTest, RecordHelpersFindSelectedRowsBelowAGroupAndTheEnclosingGroup) {
  View->OptionsSelection()->SetMultiSelect(true);
  Rows()->Expand(true);
  // Rows: Ege (group) 3 readings, Marmara (group) 2 readings.
  ASSERT_EQ(Rows()->GetRowCount(), 7);
  TcxCustomGridRecord* ege = Rows()->GetRow(0);
  TcxCustomGridRecord* marmara = Rows()->GetRow(4);
  ASSERT_TRUE(ege->Is<TcxGridGroupRow>() && marmara->Is<TcxGridGroupRow>());
  // The test owns the adapter and keeps it in made until the end; adapter is only a typed view of
  // the same object.
  std::unique_ptr<TdxCustomGridViewAdapter> made = Link->CreateViewAdapter(nullptr, View);
  auto* adapter = dynamic_cast<TdxGridTableViewAdapter*>(made.get());
  ASSERT_NE(adapter, nullptr);
  EXPECT_FALSE(adapter->HasSelection());

  Rows()->GetRow(5)->SetSelected(true);
  EXPECT_TRUE(adapter->HasSelection());
  EXPECT_FALSE(adapter->GetRecordHelper(ege)->HasSelectedChildren());
  // The selected row 5 lies below Marmara at row 4, so that group answers yes and Ege no. A
  // reading has no rows below it and answers no even when it is selected itself, as the next check
  // shows.
  EXPECT_TRUE(adapter->GetRecordHelper(marmara)->HasSelectedChildren());
  EXPECT_FALSE(adapter->GetRecordHelper(Rows()->GetRow(5))->HasSelectedChildren());

  EXPECT_EQ(adapter->GetRecordHelper(Rows()->GetRow(6))->GetParentGroupRow(), marmara);
  EXPECT_EQ(adapter->GetRecordHelper(Rows()->GetRow(2))->GetParentGroupRow(), ege);
  // A group row at the top level has no enclosing group, so callers must be ready for null.
  EXPECT_EQ(adapter->GetRecordHelper(marmara)->GetParentGroupRow(), nullptr);
}

TEST_F(AttributeKindTest, TheHelperCacheKeepsOneHelperPerRecordClass) {
  std::unique_ptr<TdxCustomGridViewAdapter> made = Link->CreateViewAdapter(nullptr, View);
  auto* adapter = static_cast<TdxCustomGridTableViewAdapter*>(made.get());
  TdxRecordHelpersCache* cache = adapter->RecordHelpersCache();
  for (int round = 0; round < 3; ++round)
    for (int i = 0; i < Rows()->GetRowCount(); ++i) {
      // One helper serves all records of a class and is pointed at the record asked for last. Use
      // the result before asking for another record of that class: it will then speak for the
      // other one.
      TdxCustomGridRecordHelper* helper = adapter->GetRecordHelper(Rows()->GetRow(i));
      ASSERT_NE(helper, nullptr);
      EXPECT_EQ(helper->GridRecord(), Rows()->GetRow(i));
    }
  // Three rounds over seven rows make 21 requests, but only two helpers, one for each class of row
  // met.
  EXPECT_EQ(cache->Count(), 2); // data rows and group rows
  EXPECT_TRUE(adapter->GetRecordHelper(DataRow())->Is<TdxGridDataRowHelper>());
  EXPECT_TRUE(adapter->GetRecordHelper(GroupRow())->Is<TdxGridGroupRowHelper>());

  // The new-item row has no helper of its own class: its nearest ancestor's serves it, made
  // once, however often it is asked for.
  View->OptionsView()->SetNewItemRow(true);
  Pump();
  TcxCustomGridRecord* newItem = Rows()->NewItemRecord();
  ASSERT_NE(newItem, nullptr);
  ASSERT_EQ(newItem->ClassType(), TcxGridNewItemRow::StaticClass());
  for (int i = 0; i < 100; ++i) {
    TdxCustomGridRecordHelper* helper = adapter->GetRecordHelper(newItem);
    EXPECT_EQ(helper->ClassType(), TdxGridDataRowHelper::StaticClass());
  }
  // The new-item row adds one entry under its own class, even though its helper is of the data
  // row's helper class. A hundred requests must not add more.
  EXPECT_EQ(cache->Count(), 3);
}

} // namespace
