// Master-detail table views in memory: a master view of five installations whose detail level
// shows readings from a record source keyed by the master record. Detail clones come with
// expansion and go with collapse and reload (their unposted changes with them), the details site
// takes the detail's height within MaxDetailHeight, the tabs lie left or on top, the keys hop
// between master rows and detail records (also from a card view detail), and a master row whose
// details do not fit never counts as fully visible.

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "grid/data/cxDataStorage.h"
#include "grid/editors/cxTextEdit.h"
#include "grid/views/cxGridCardView.h"
#include "grid/views/cxGridCardViewController.h"
#include "grid/views/cxGridCardViewLayout.h"
#include "grid/views/cxGridDetailsSite.h"
#include "grid/views/cxGridMasterDataRows.h"
#include "grid/views/cxGridRows.h"
#include "platform/gdi/GdiTestHooks.h"
#include "platform/rtl/ScopeExit.h"
#include "platform/rtl/Variants.h"
#include "tests/grid/views/GridTestSupport.h"
#include "tests/support/Pump.h"

namespace {

// Readings of installation m: handles m * 100 + j for j below Counts[m] (PerMaster without an
// entry); item 0 "D<m>.<j>", item 1 "<j>". Values written through the source are kept.
class TReadingSource : public TcxCustomRecordSource {
public:
  int PerMaster = 3;
  std::map<int, int> Counts;
  std::map<std::pair<int, int>, std::string> Written; // (handle, item) -> value
  int Writes = 0;
  void LoadRecordHandles() override {
    const int master = DataController()->GetMasterRecordIndex();
    if (master < 0) return;
    const int count = Counts.count(master) ? Counts[master] : PerMaster;
    for (int j = 0; j < count; ++j) AddLoadedRecordHandle(Integer(master * 100 + j));
  }
  Variant GetValue(TcxDataRecordHandle R, TcxDataItemHandle I) override {
    auto it = Written.find({R, I});
    if (it != Written.end()) return Variant(AnsiString(it->second));
    const std::string text = I == 0 ? "D" + std::to_string(R / 100) + "." + std::to_string(R % 100)
                                    : std::to_string(R % 100);
    return Variant(AnsiString(text));
  }
  void SetValue(TcxDataRecordHandle R, TcxDataItemHandle I, const Variant& V) override {
    ++Writes;
    Written[{R, I}] = VarToStr(V).c_str();
  }
};

class MasterDetailTest : public GridTest {
protected:
  TcxGridTableView* Master = nullptr;
  TcxGridTableView* Pattern = nullptr;
  TcxGridLevel* DetailLevel = nullptr;
  TReadingSource Source;

  void SetUp() override {
    GridTest::SetUp();
    Form->SetBounds(0, 0, 520, 460);
    Grid->SetBounds(0, 0, 500, 420);
    Master = NewTextTableView(2, 90, 5, [](int r, int c) {
      return c == 0 ? "M" + std::to_string(r) : std::to_string(r);
    });
    Master->OptionsView()->SetGroupByBox(false);
    Pattern = static_cast<TcxGridTableView*>(
        Grid->CreateView(TcxCustomGridViewClass::Of<TcxGridTableView>()));
    Pattern->SetName("Readings");
    Pattern->OptionsView()->SetGroupByBox(false);
    AddTextColumn(Pattern, "okuma", 90);
    AddTextColumn(Pattern, "sira", 60);
    DetailLevel = NewLevel(Master->Level(), "ReadingsLevel", Pattern);
    DetailLevel->SetCaption("Readings");
    Pattern->DataController()->SetCustomDataSource(&Source);
    ShowForm();
  }
  void TearDown() override {
    Pattern->DataController()->SetCustomDataSource(nullptr);
    GridTest::TearDown();
  }
  TcxGridMasterDataRow* Row(int AIndex) {
    return dynamic_cast<TcxGridMasterDataRow*>(Master->ViewData()->GetRow(AIndex));
  }
  TcxGridMasterDataRowViewInfo* Layout(int AIndex) {
    return dynamic_cast<TcxGridMasterDataRowViewInfo*>(Row(AIndex)->ViewInfo());
  }
  TcxGridTableView* Clone(int AIndex) {
    return dynamic_cast<TcxGridTableView*>(Row(AIndex)->GetActiveDetailGridView());
  }
  void Expand(int AIndex) {
    Row(AIndex)->Expand(false);
    PumpPending();
  }
  std::vector<std::string> Texts(TcxGridTableView* AView) {
    std::vector<std::string> texts;
    for (int i = 0; i < AView->ViewData()->GetRowCount(); ++i)
      texts.push_back(AView->ViewData()->GetRow(i)->GetDisplayText(0).c_str());
    return texts;
  }
};

TEST_F(MasterDetailTest, AMasterViewShowsMasterRowsThatExpandIntoTheirOwnClones) {
  ASSERT_NE(Row(0), nullptr) << "the rows of a view with a detail level are master rows";
  EXPECT_TRUE(Row(0)->GetExpandable());
  EXPECT_FALSE(Row(0)->GetExpanded());
  EXPECT_EQ(Pattern->CloneCount(), 0);
  Expand(0);
  Expand(2);
  ASSERT_EQ(Pattern->CloneCount(), 2);
  EXPECT_EQ(Texts(Clone(0)), (std::vector<std::string>{"D0.0", "D0.1", "D0.2"}));
  EXPECT_EQ(Texts(Clone(2)), (std::vector<std::string>{"D2.0", "D2.1", "D2.2"}));
  EXPECT_EQ(Clone(2)->GetMasterView(), Master);
  // The clones' windows lie in the master's site, inside their master rows' details sites.
  for (int r : {0, 2}) {
    SCOPED_TRACE(r);
    TcxGridSite* site = Clone(r)->GetSite();
    EXPECT_EQ(site->Parent(), Master->GetSite());
    EXPECT_TRUE(Clone(r)->IsVisible());
    const TRect client = Layout(r)->DetailsSiteViewInfo()->GetClientBounds();
    EXPECT_EQ(site->BoundsRect(), client);
  }

  Row(0)->Collapse(false);
  PumpPending();
  EXPECT_EQ(Pattern->CloneCount(), 1) << "a collapse frees the row's clone";
  EXPECT_FALSE(Master->DataController()->HasDetailLinkObject(0, -1));

  // A reload of the master records frees every clone.
  {
    TcxDataControllerUpdate update(Master->DataController());
    Master->DataController()->SetRecordCount(0);
    Master->DataController()->SetRecordCount(5);
  }
  PumpPending();
  EXPECT_EQ(Pattern->CloneCount(), 0);
}

// A detail of a detail in provider mode: the clone two levels down reads its records from its
// level's record source, keyed by the reading it belongs to.
TEST_F(MasterDetailTest, AClonesOwnDetailReadsItsLevelsRecordSource) {
  TReadingSource samples;
  samples.Counts[1] = 2;
  auto* nested = static_cast<TcxGridTableView*>(
      Grid->CreateView(TcxCustomGridViewClass::Of<TcxGridTableView>()));
  nested->SetName("Samples");
  AddTextColumn(nested, "ornek", 60);
  NewLevel(DetailLevel, "SamplesLevel", nested);
  nested->DataController()->SetCustomDataSource(&samples);
  // The clones read the source too: they go before it does.
  TScopeExit detach([&] {
    Row(2)->Collapse(true);
    nested->DataController()->SetCustomDataSource(nullptr);
  });
  PumpPending();
  Expand(2);
  auto* reading = dynamic_cast<TcxGridMasterDataRow*>(Clone(2)->ViewData()->GetRow(1));
  ASSERT_NE(reading, nullptr) << "the readings' rows are master rows";
  reading->Expand(false);
  PumpPending();
  auto* clone = dynamic_cast<TcxGridTableView*>(reading->GetActiveDetailGridView());
  ASSERT_NE(clone, nullptr);
  EXPECT_EQ(clone->GetPatternView(), nested);
  EXPECT_EQ(Texts(clone), (std::vector<std::string>{"D1.0", "D1.1"}));
}

TEST_F(MasterDetailTest, WhatACloneHeldUnpostedGoesWithIt) {
  Expand(1);
  TcxGridTableView* clone = Clone(1);
  ASSERT_NE(clone, nullptr);
  // The clone holds the focus: the collapse moves it to the master without posting.
  clone->TableController()->FocusRecordByIndex(0, false);
  ASSERT_EQ(Grid->FocusedView(), clone);
  TcxCustomDataController* dc = clone->DataController();
  dc->Edit();
  dc->SetEditValue(0, Variant(AnsiString("changed")), evkValue);
  ASSERT_TRUE(dc->IsEditing());
  Row(1)->Collapse(false);
  PumpPending();
  EXPECT_EQ(Pattern->CloneCount(), 0);
  EXPECT_EQ(Grid->FocusedView(), Master);
  // Whatever the edit wrote through, the source holds the reading as it was.
  EXPECT_EQ(VarToStr(Source.GetValue(100, 0)), "D1.0");
  Expand(1);
  EXPECT_EQ(Texts(Clone(1))[0], "D1.0");
}

struct TNoView : TObject {
  void Pick(TcxGridLevel*, TcxCustomGridRecord*, TcxCustomGridView*& AView) { AView = nullptr; }
};

// The site's height: the detail's height and the frame; MaxDetailHeight caps it; without a view
// the client keeps 100 pixels.
TEST_F(MasterDetailTest, TheSiteTakesTheDetailsHeightWithinItsLimits) {
  struct TCase {
    const char* Name;
    int Readings;
    int MaxDetailHeight;
    int FrameWidth;
    bool NoView;
  };
  const TCase cases[] = {
      {"fits", 3, 0, 1, false},
      {"fits, wider frame", 2, 0, 4, false},
      {"capped by MaxDetailHeight", 8, 60, 1, false},
      {"no view", 3, 0, 1, true},
  };
  TNoView noView;
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    Source.PerMaster = c.Readings;
    DetailLevel->SetMaxDetailHeight(c.MaxDetailHeight);
    Master->Level()->Options()->SetDetailFrameWidth(c.FrameWidth);
    // The level picks no view for the record: no clone is made.
    if (c.NoView) DetailLevel->SetOnGetGridView(MakeEvent<&TNoView::Pick>(&noView));
    Expand(0);
    TcxGridMasterDataRowViewInfo* layout = Layout(0);
    ASSERT_NE(layout, nullptr);
    TcxGridDetailsSiteViewInfo* site = layout->DetailsSiteViewInfo();
    const TRect client = site->GetClientBounds();
    EXPECT_EQ(site->Bounds.Height(), client.Height() + 2 * c.FrameWidth);
    EXPECT_EQ(site->Bounds.Left, client.Left - c.FrameWidth);
    if (c.NoView) {
      EXPECT_EQ(Pattern->CloneCount(), 0);
      EXPECT_EQ(client.Height(), 100);
      EXPECT_TRUE(site->FullyVisible);
    } else if (c.MaxDetailHeight > 0) {
      EXPECT_EQ(site->Bounds.Height(), c.MaxDetailHeight);
      EXPECT_FALSE(site->FullyVisible);
      EXPECT_EQ(site->NormalHeight, c.MaxDetailHeight)
          << "the limit holds the unlimited height too";
    } else {
      // The detail's own layout: its last row's bottom is its height.
      auto* detail = static_cast<TcxGridTableViewInfo*>(Clone(0)->ViewInfo());
      TcxGridRowsViewInfo* rows = detail->RowsViewInfo();
      ASSERT_EQ(rows->Count(), c.Readings);
      EXPECT_EQ(client.Height(), rows->Items(c.Readings - 1)->Bounds.Bottom);
      EXPECT_TRUE(site->FullyVisible);
    }
    Row(0)->Collapse(false);
    PumpPending();
    if (c.NoView) DetailLevel->SetOnGetGridView(nullptr);
  }
}

// Tabs on top and on the left: the active tab starts one border back from the strip's corner
// plus 2, the others are shifted by the inactive offset towards the content and as much smaller.
TEST_F(MasterDetailTest, TabsLieOnTopOrOnTheLeftWithTheActiveTabStandingOut) {
  TcxGridTableView* bills = static_cast<TcxGridTableView*>(
      Grid->CreateView(TcxCustomGridViewClass::Of<TcxGridTableView>()));
  bills->SetName("Bills");
  AddTextColumn(bills, "fatura", 80);
  TcxGridLevel* billsLevel = NewLevel(Master->Level(), "BillsLevel", bills);
  billsLevel->SetCaption("Bills");
  struct TCase {
    TcxGridDetailTabsPosition Position;
    int Offset;
  };
  for (const TCase& c : {TCase{dtpTop, 2}, TCase{dtpLeft, 3}}) {
    SCOPED_TRACE(c.Offset);
    Master->Level()->Options()->SetDetailTabsPosition(c.Position);
    Expand(0);
    TcxGridDetailsSiteViewInfo* site = Layout(0)->DetailsSiteViewInfo();
    TcxCustomGridDetailsSiteTabsViewInfo* tabs = site->TabsViewInfo();
    ASSERT_NE(tabs, nullptr);
    ASSERT_EQ(tabs->Count(), 2);
    TcxCustomGridDetailsSiteTabViewInfo* active = tabs->Items(0);
    TcxCustomGridDetailsSiteTabViewInfo* other = tabs->Items(1);
    ASSERT_TRUE(active->IsActive());
    EXPECT_EQ(active->GetText(), "Readings");
    const int border = active->TabBorderSize();
    const TRect s = site->Bounds, client = site->GetClientBounds(), a = active->Bounds,
                o = other->Bounds;
    const int frame = site->GetFrameWidth();
    if (c.Position == dtpTop) {
      EXPECT_EQ(tabs->Bounds, TRect(s.Left, s.Top, s.Right, s.Top + tabs->Height()));
      EXPECT_EQ(a.Left, s.Left + 2 - border);
      EXPECT_EQ(a.Top, s.Top + 2);
      EXPECT_EQ(o.Left, a.Right);
      EXPECT_EQ(o.Top, a.Top + c.Offset);
      EXPECT_EQ(o.Height(), a.Height() - c.Offset);
      EXPECT_EQ(tabs->Height(), a.Height() + 5);
      EXPECT_EQ(client.Top, s.Top + tabs->Height() + frame);
      EXPECT_EQ(client.Left, s.Left + frame);
      EXPECT_EQ(active->Borders, (TcxBorders{bLeft, bTop, bRight}));
      // The inactive tab leaves out the border beside the active one.
      EXPECT_FALSE(other->Borders.Contains(bLeft));
    } else {
      EXPECT_EQ(tabs->Bounds, TRect(s.Left, s.Top, s.Left + tabs->Width(), s.Bottom));
      EXPECT_EQ(a.Top, s.Top + 2 - border);
      EXPECT_EQ(a.Left, s.Left + 2);
      EXPECT_EQ(o.Top, a.Bottom);
      EXPECT_EQ(o.Left, a.Left + c.Offset);
      EXPECT_EQ(o.Width(), a.Width() - c.Offset);
      EXPECT_EQ(tabs->Width(), a.Width() + 5);
      EXPECT_EQ(client.Left, s.Left + tabs->Width() + frame);
      EXPECT_EQ(client.Top, s.Top + frame);
      EXPECT_GE(s.Height(), tabs->Height());
      EXPECT_EQ(active->Borders, (TcxBorders{bLeft, bTop, bBottom}));
      EXPECT_FALSE(other->Borders.Contains(bTop));
    }
    // Every caption fits its text area, active or not.
    for (TcxCustomGridDetailsSiteTabViewInfo* tab : {active, other}) {
      const TRect text = tab->GetTextAreaBounds();
      EXPECT_GE(text.Width(), tab->GetTextWidth()) << tab->GetText().c_str();
      EXPECT_GE(text.Height(), tab->GetTextHeight()) << tab->GetText().c_str();
    }
    // A press on the other tab makes its level the row's active detail.
    TcxCustomGridHitTest* hit =
        Layout(0)->GetRecordHitTest(TPoint((o.Left + o.Right) / 2, (o.Top + o.Bottom) / 2));
    ASSERT_NE(dynamic_cast<TcxGridMasterRowDetailsTabHitTest*>(hit), nullptr);
    auto* tabHit = static_cast<TcxGridMasterRowDetailsTabHitTest*>(hit);
    EXPECT_EQ(tabHit->Level, billsLevel);
    EXPECT_EQ(tabHit->MasterRow(), Row(0));
    Events.Hook(Grid);
    Events.Log.clear();
    other->MouseDown(hit, mbLeft, {});
    PumpPending();
    EXPECT_EQ(Row(0)->GetActiveDetailLevel(), billsLevel);
    EXPECT_EQ(Row(0)->GetActiveDetailGridView()->GetPatternView(), bills);
    EXPECT_EQ(std::count(Events.Log.begin(), Events.Log.end(), "tab BillsLevel"), 1);
    Row(0)->SetActiveDetailIndex(0);
    Row(0)->Collapse(false);
    PumpPending();
  }
  // One tab: the strip's depth has no inactive offset.
  billsLevel->SetVisible(false);
  Master->Level()->Options()->SetDetailTabsPosition(dtpTop);
  Expand(0);
  TcxCustomGridDetailsSiteTabsViewInfo* tabs = Layout(0)->DetailsSiteViewInfo()->TabsViewInfo();
  ASSERT_EQ(tabs->Count(), 1);
  EXPECT_EQ(tabs->Height(), tabs->Items(0)->Bounds.Height() + 5);
}

// Down enters an expanded master row's details, leaves their last record for the next master
// row; Up comes back into the last detail record and from the first one to the master row.
TEST_F(MasterDetailTest, TheKeysHopBetweenMasterRowsAndDetailRecords) {
  Expand(0);
  TcxCustomGridTableController* master = Master->TableController();
  master->FocusRecordByIndex(0, false);
  Grid->SetFocusedView(Master);
  PumpPending();
  auto press = [&](Word AKey) {
    TcxCustomGridView* focused = Grid->FocusedView();
    ASSERT_NE(focused, nullptr);
    focused->Controller()->KeyDown(AKey, {});
    PumpPending();
  };
  struct TStep {
    Word Key;
    bool InDetail;
    int Row; // the focused row of the focused view
  };
  const TStep steps[] = {
      {VK_DOWN, true, 0}, {VK_DOWN, true, 1}, {VK_DOWN, true, 2}, {VK_DOWN, false, 1},
      {VK_UP, true, 2},   {VK_UP, true, 1},   {VK_UP, true, 0},   {VK_UP, false, 0},
  };
  int n = 0;
  for (const TStep& s : steps) {
    SCOPED_TRACE("step " + std::to_string(++n));
    press(s.Key);
    TcxCustomGridView* focused = Grid->FocusedView();
    EXPECT_EQ(focused == Master, !s.InDetail);
    if (s.InDetail) {
      EXPECT_EQ(focused, Clone(0));
      // The master row of the focused detail stays the master's focused row.
      EXPECT_EQ(master->FocusedRowIndex(), 0);
    }
    EXPECT_EQ(static_cast<TcxCustomGridTableView*>(focused)->TableController()->FocusedRowIndex(),
              s.Row);
  }
  // Shift keeps Down among the master rows.
  Word key = VK_DOWN;
  Master->Controller()->KeyDown(key, {ssShift});
  PumpPending();
  EXPECT_EQ(Grid->FocusedView(), Master);
  EXPECT_EQ(master->FocusedRowIndex(), 1);
}

TEST_F(MasterDetailTest, AMasterRowWhoseDetailsDoNotFitNeverCountsAsFullyVisible) {
  Source.Counts[1] = 40;
  Expand(1);
  TcxGridMasterDataRowViewInfo* layout = Layout(1);
  ASSERT_NE(layout, nullptr);
  EXPECT_FALSE(layout->DetailsSiteViewInfo()->FullyVisible);
  EXPECT_EQ(layout->GetFullHeight(), 1073741823);
  // The rows before it are fully visible; it is laid out, partly.
  auto* rows = static_cast<TcxGridTableViewInfo*>(Master->ViewInfo())->RowsViewInfo();
  EXPECT_EQ(rows->VisibleCount, 1);
  EXPECT_EQ(rows->Count(), 2);
  EXPECT_EQ(layout->Bounds.Bottom, rows->RowsAreaBounds.Bottom);
  // As the first row shown it counts by its unlimited height.
  Master->TableController()->SetTopRecordIndex(1);
  PumpPending();
  layout = Layout(1);
  ASSERT_NE(layout, nullptr);
  TcxGridDetailsSiteViewInfo* site = layout->DetailsSiteViewInfo();
  EXPECT_EQ(layout->GetFullHeight(),
            layout->Bounds.Height() + site->NormalHeight - site->Bounds.Height());
  EXPECT_LT(layout->GetFullHeight(), 1073741823);
}

// The last master row expanded: with details that do not fit it is counted at its full height,
// so scrolled to the end it stands at the top with as much of its details as the rows area holds,
// and no further step is left; with details that fit every row shows and nothing scrolls.
TEST_F(MasterDetailTest, ScrolledToTheEndALastMasterRowWhoseDetailsDoNotFitStandsAtTheTop) {
  const struct {
    const char* Name;
    int Details;
    int LastTop;
  } cases[] = {{"details that do not fit", 40, 4}, {"details that fit", 3, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    Source.Counts[4] = c.Details;
    Row(4)->Collapse(false);
    Master->TableController()->SetTopRecordIndex(0);
    Expand(4);
    Master->TableController()->SetTopRecordIndex(100);
    PumpPending();
    EXPECT_EQ(Master->TableController()->TopRecordIndex(), c.LastTop);
    // The scroll bar's last step down moves nothing further.
    int position = Master->TableController()->GetScrollBarPos();
    Master->TableController()->Scroll(sbVertical, scLineDown, position);
    PumpPending();
    EXPECT_EQ(Master->TableController()->TopRecordIndex(), c.LastTop);
    TcxGridMasterDataRowViewInfo* layout = Layout(4);
    ASSERT_NE(layout, nullptr);
    auto* rows = static_cast<TcxGridTableViewInfo*>(Master->ViewInfo())->RowsViewInfo();
    if (c.LastTop == 4) {
      EXPECT_EQ(layout->Bounds.Top, rows->RowsAreaBounds.Top);
      EXPECT_EQ(layout->Bounds.Bottom, rows->RowsAreaBounds.Bottom);
      EXPECT_FALSE(layout->DetailsSiteViewInfo()->FullyVisible);
    } else {
      EXPECT_TRUE(layout->DetailsSiteViewInfo()->FullyVisible);
      EXPECT_EQ(rows->VisibleCount, 5);
    }
  }
}

// Collapsed, the row is its data part; expanded, the site lies below the cells, indented by one
// expand-button area, and the expand-button cell runs down along the details.
TEST_F(MasterDetailTest, TheExpandButtonCellGrowsDownAlongTheDetails) {
  TcxGridMasterDataRowViewInfo* collapsed = Layout(0);
  ASSERT_NE(collapsed, nullptr);
  TcxGridExpandButtonCellViewInfo* cell = collapsed->ExpandButtonViewInfo();
  const int dataHeight = collapsed->GetDataHeight();
  EXPECT_EQ(cell->Bounds.Height(), dataHeight);
  EXPECT_EQ(cell->Bounds.Top, collapsed->Bounds.Top);
  const int area = static_cast<TcxGridTableViewInfo*>(Master->ViewInfo())->ExpandButtonAreaWidth;
  EXPECT_EQ(cell->Bounds.Width(), area);
  EXPECT_FALSE(cell->Borders.Contains(bRight));
  EXPECT_TRUE(PtInRect(
      cell->Bounds, TPoint(collapsed->ExpandButtonBounds.Left, collapsed->ExpandButtonBounds.Top)));

  Expand(0);
  TcxGridMasterDataRowViewInfo* expanded = Layout(0);
  cell = expanded->ExpandButtonViewInfo();
  TcxGridDetailsSiteViewInfo* site = expanded->DetailsSiteViewInfo();
  EXPECT_EQ(expanded->GetDataHeight(), dataHeight);
  EXPECT_EQ(site->Bounds.Top, expanded->Bounds.Top + dataHeight);
  EXPECT_EQ(site->Bounds.Left, cell->Bounds.Right);
  EXPECT_EQ(site->Bounds.Left, expanded->Bounds.Left + area);
  EXPECT_EQ(cell->Bounds.Bottom, expanded->DetailsAreaViewInfo()->Bounds.Bottom);
  EXPECT_GE(cell->Bounds.Bottom, site->Bounds.Bottom);
  EXPECT_TRUE(cell->Borders.Contains(bRight));
  // The right border starts below the data part.
  EXPECT_EQ(cell->GetRightBorderTop(), expanded->Bounds.Top + dataHeight - 1);
  EXPECT_EQ(expanded->Bounds.Height(), dataHeight +
                                           expanded->DetailsAreaViewInfo()->Bounds.Height() +
                                           expanded->GetBottomPartHeight());
  // The next row starts below the details.
  EXPECT_EQ(Layout(1)->Bounds.Top, expanded->Bounds.Bottom);
}

TEST_F(MasterDetailTest, ADoubleClickOnAMasterRowTogglesItOnlyWhenTheOptionSaysSo) {
  // Read-only, as the report tab's rows are: no editor opens over the clicked cell.
  Master->OptionsData()->SetEditing(false);
  auto doubleClick = [&](int ARow) {
    TcxGridMasterDataRowViewInfo* layout = Layout(ARow);
    ASSERT_NE(layout, nullptr);
    TcxGridTableDataCellViewInfo* cell = layout->GetCellViewInfo(0);
    const TPoint s = Master->GetSite()->ClientToScreen(
        TPoint(cell->Bounds.Left + 20, (cell->Bounds.Top + cell->Bounds.Bottom) / 2));
    Clock.Advance(UInt64(GetDoubleClickTime()) + 1);
    for (int i = 0; i < 2; ++i) {
      InjectMouse(s.X, s.Y, TInjectMouse::Down);
      InjectMouse(s.X, s.Y, TInjectMouse::Up);
      Pump();
    }
    PumpPending();
  };
  struct {
    bool Option;
    bool Expanded, Collapsed; // after the first double click and after the second
  } cases[] = {{true, true, false}, {false, false, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Option ? "expanding on double clicks" : "not expanding on them");
    Master->OptionsBehavior()->SetExpandMasterRowOnDblClick(c.Option);
    EXPECT_EQ(Row(2)->GetExpandOnDblClick(), c.Option);
    doubleClick(2);
    EXPECT_EQ(Row(2)->GetExpanded(), c.Expanded);
    EXPECT_EQ(Pattern->CloneCount(), c.Expanded ? 1 : 0);
    doubleClick(2);
    EXPECT_EQ(Row(2)->GetExpanded(), c.Collapsed);
    EXPECT_FALSE(Row(1)->GetExpanded()) << "another row opened";
  }
}

} // namespace

namespace {

// A press on a master row's expand button expands it; a second press collapses it.
TEST_F(MasterDetailTest, APressOnTheExpandButtonExpandsAndCollapsesTheRow) {
  for (bool expanded : {true, false}) {
    SCOPED_TRACE(expanded);
    TcxGridMasterDataRowViewInfo* layout = Layout(1);
    ASSERT_NE(layout, nullptr);
    const TRect r = layout->ExpandButtonBounds;
    const TPoint p((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2);
    ASSERT_NE(dynamic_cast<TcxGridExpandButtonHitTest*>(Master->ViewInfo()->GetHitTest(p)),
              nullptr);
    Master->Controller()->MouseDown(mbLeft, {}, p.X, p.Y);
    Master->Controller()->MouseUp(mbLeft, {}, p.X, p.Y);
    PumpPending();
    EXPECT_EQ(Row(1)->GetExpanded(), expanded);
    EXPECT_EQ(Pattern->CloneCount(), expanded ? 1 : 0);
  }
}

} // namespace

namespace {

// Something dragged over a master row's inactive tab opens it: the controller's drag-open record
// names the tab's level and row, equals another for the same tab, and opening switches the tab.
TEST_F(MasterDetailTest, ADragRestingOnADetailTabOpensIt) {
  TcxGridTableView* bills = static_cast<TcxGridTableView*>(
      Grid->CreateView(TcxCustomGridViewClass::Of<TcxGridTableView>()));
  bills->SetName("Bills");
  AddTextColumn(bills, "fatura", 80);
  TcxGridLevel* billsLevel = NewLevel(Master->Level(), "BillsLevel", bills);
  Master->Level()->Options()->SetDetailTabsPosition(dtpLeft);
  Expand(3);
  TcxCustomGridDetailsSiteTabViewInfo* tab =
      Layout(3)->DetailsSiteViewInfo()->TabsViewInfo()->Items(1);
  const TPoint p((tab->Bounds.Left + tab->Bounds.Right) / 2,
                 (tab->Bounds.Top + tab->Bounds.Bottom) / 2);
  auto* controller = static_cast<TcxGridTableController*>(Master->Controller());
  TcxCustomGridHitTest* hit = Master->ViewInfo()->GetHitTest(p);
  ASSERT_NE(hit, nullptr);
  EXPECT_EQ(hit->GetHitTestCode(), 50);
  EXPECT_TRUE(controller->IsDesignHitTest(hit));
  std::unique_ptr<TcxCustomGridDragOpenInfo> info = controller->GetDragOpenInfo(hit);
  ASSERT_NE(dynamic_cast<TcxGridDragOpenInfoMasterDataRowTab*>(info.get()), nullptr);
  std::unique_ptr<TcxCustomGridDragOpenInfo> again =
      controller->GetDragOpenInfo(Master->ViewInfo()->GetHitTest(p));
  EXPECT_TRUE(info->SameAs(*again));
  TcxGridDragOpenInfoMasterDataRowTab otherRow(billsLevel, Master, 2);
  EXPECT_FALSE(info->SameAs(otherRow));
  info->Open();
  PumpPending();
  EXPECT_EQ(Row(3)->GetActiveDetailLevel(), billsLevel);
  EXPECT_EQ(Row(0)->GetActiveDetailIndex(), 0) << "the other rows keep their tabs";
}

} // namespace

namespace {

// A clone freed while a laid-out site holds it leaves the site without a view, not a dangling
// one; the row, still expanded, gets a new clone at its next layout.
TEST_F(MasterDetailTest, ASiteWhoseViewIsFreedHoldsNoView) {
  Expand(0);
  TcxGridDetailsSiteViewInfo* site = Layout(0)->DetailsSiteViewInfo();
  ASSERT_NE(site->GetActiveGridView(), nullptr);
  ASSERT_TRUE(site->GetActiveGridViewExists());
  // Under the grid's lock the layout that holds the site stays until the lock ends.
  Grid->BeginUpdate();
  Master->DataController()->Relations()->ClearDetailObject(0, -1);
  EXPECT_EQ(Pattern->CloneCount(), 0);
  EXPECT_EQ(site->GetActiveGridView(), nullptr);
  EXPECT_FALSE(site->GetActiveGridViewExists());
  EXPECT_EQ(site->GetHitTest(TPoint(site->Bounds.Left + 40, site->Bounds.Bottom - 5)), nullptr);
  Grid->EndUpdate();
  // The row is still expanded: its next layout makes a new clone.
  Master->SizeChanged(false, false);
  PumpPending();
  EXPECT_EQ(Pattern->CloneCount(), 1);
  EXPECT_EQ(Layout(0)->DetailsSiteViewInfo()->GetActiveGridView(), Clone(0));
}

// The readings shown as cards: the card view's keys hand the focus to the master rows when they
// leave the first or the last card, in both flows.
class CardDetailTest : public MasterDetailTest {
protected:
  TcxGridCardView* Cards = nullptr;
  void SetUp() override {
    MasterDetailTest::SetUp();
    DetailLevel->SetVisible(false);
    Cards = static_cast<TcxGridCardView*>(
        Grid->CreateView(TcxCustomGridViewClass::Of<TcxGridCardView>()));
    Cards->SetName("ReadingCards");
    Cards->OptionsSelection()->SetCellSelect(false);
    TcxGridCardViewRow* row = Cards->CreateRow();
    row->SetCaption("okuma");
    row->DataBinding()->SetValueTypeClass(cxValueTypeClass<TcxStringValueType>());
    row->SetPropertiesClass(TcxCustomEditPropertiesClass::Of<TcxTextEditProperties>());
    NewLevel(Master->Level(), "ReadingCardsLevel", Cards);
    Cards->DataController()->SetCustomDataSource(&Source);
    PumpPending();
  }
  void TearDown() override {
    Cards->DataController()->SetCustomDataSource(nullptr);
    MasterDetailTest::TearDown();
  }
};

TEST_F(CardDetailTest, LeavingTheFirstOrLastCardHandsTheFocusToTheMasterRows) {
  struct Case {
    const char* Name;
    TcxGridCardViewLayoutDirection Direction;
    int FromCard;
    Word Key;
    int MasterRow; // focused in the master view afterwards
  };
  const Case cases[] = {
      {"left from the first column", ldHorizontal, 0, VK_LEFT, 1},
      {"up from the first card", ldHorizontal, 0, VK_UP, 1},
      {"right from the last column", ldHorizontal, 2, VK_RIGHT, 2},
      {"down from the last card", ldHorizontal, 2, VK_DOWN, 2},
      {"up from the first card row", ldVertical, 0, VK_UP, 1},
      {"left from the first card", ldVertical, 0, VK_LEFT, 1},
      {"down from the last card row", ldVertical, 2, VK_DOWN, 2},
      {"right from the last card", ldVertical, 2, VK_RIGHT, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    Cards->SetLayoutDirection(c.Direction);
    Row(1)->Expand(false);
    PumpPending();
    auto* clone = dynamic_cast<TcxGridCardView*>(Row(1)->GetActiveDetailGridView());
    ASSERT_NE(clone, nullptr);
    ASSERT_EQ(clone->TableViewData()->GetRecordCount(), 3);
    EXPECT_EQ(clone->LayoutDirection(), c.Direction);
    Grid->SetFocusedView(clone);
    clone->GetController()->FocusRecordByIndex(c.FromCard, true);
    PumpPending();
    ASSERT_EQ(Grid->FocusedView(), clone);
    Word key = c.Key;
    clone->GetController()->KeyDown(key, {});
    PumpPending();
    EXPECT_EQ(Grid->FocusedView(), Master);
    EXPECT_EQ(Master->TableController()->FocusedRowIndex(), c.MasterRow);
    Row(1)->Collapse(false);
    PumpPending();
  }
}

// Collapsing a master row and expanding one (the same or another) lays the detail's cards out
// anew: each shows a reading of the row now open, as cards made from nothing do.
TEST_F(CardDetailTest, CollapsingAndExpandingMasterRowsLaysTheirCardsOutAnew) {
  Source.Counts[2] = 5;
  auto painted = [](TcxCustomGridView* AView) {
    std::string text;
    for (const TGdiCall& call : RecordViewPaint(AView)) text += call.ToString() + "\n";
    return text;
  };
  for (int master : {1, 2, 1, 2}) {
    SCOPED_TRACE(master);
    Row(master)->Expand(false);
    PumpPending();
    auto* clone = dynamic_cast<TcxGridCardView*>(Row(master)->GetActiveDetailGridView());
    ASSERT_NE(clone, nullptr);
    clone->LayOutInSite();
    clone->LayOutInSite();
    TcxGridCardsViewInfo* cards = clone->GetViewInfo()->GetCardsViewInfo();
    ASSERT_EQ(cards->Count(), master == 2 ? 5 : 3);
    for (int p = 0; p < cards->Count(); ++p) {
      auto* card = static_cast<TcxGridCardViewInfo*>(cards->Items(p));
      EXPECT_EQ(card->GetRow(0)->DataViewInfo()->GetText(),
                "D" + std::to_string(master) + "." + std::to_string(p));
    }
    const std::string kept = painted(clone);
    cards->Clear();
    clone->ViewInfo()->Recalculate();
    EXPECT_EQ(painted(clone), kept);
    Row(master)->Collapse(false);
    PumpPending();
  }
}

} // namespace

// The detail level hidden while a master row is open: the record's detail state, asked again,
// frees the clone of the relation that went, and the clone leaves its pattern's list (the grid
// once freed it a second time when it closed).
TEST_F(MasterDetailTest, HidingTheDetailLevelWhileARowIsOpenLeavesNoCloneBehind) {
  Expand(1);
  ASSERT_EQ(Pattern->CloneCount(), 1);
  DetailLevel->SetVisible(false);
  PumpPending();
  EXPECT_FALSE(Master->IsMaster());
  Master->DataController()->GetDetailExpanding(1);
  EXPECT_EQ(Pattern->CloneCount(), 0);
}
