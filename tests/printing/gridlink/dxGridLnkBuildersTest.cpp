// The table view's build through the link: the order of the rows in the report body and their
// tops, group indents two levels deep, the preview's heights, the terminator line, the footers
// that only summed columns get, the builders map, and the rows printed with a selection inside
// nested groups.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "grid/data/cxCustomData.h"
#include "grid/views/cxGridCardView.h"
#include "grid/views/cxGridDBTableView.h"
#include "printing/engine/dxPSReportCellData.h"
#include "printing/engine/dxPSReportCells.h"
#include "printing/gridlink/dxGridLnkAdapters.h"
#include "printing/gridlink/dxGridLnkBuilders.h"
#include "printing/gridlink/dxGridLnkFormatters.h"
#include "printing/gridlink/dxGridLnkHelpers.h"
#include "printing/gridlink/dxGridLnkOptions.h"
#include "printing/gridlink/dxGridLnkProducers.h"
#include "tests/printing/gridlink/GridLinkTestSupport.h"

namespace {

struct TProgressProbe : TObject {
  std::vector<double> Seen;
  void Progress(TBasedxReportLink*, double APercent) { Seen.push_back(APercent); }
  void Attach(TBasedxReportLink* ALink) {
    ALink->OnProgress =
        TEvent<void(TBasedxReportLink*, double)>::Bind<&TProgressProbe::Progress>(this);
  }
};

// The report kept in screen pixels, as the producers made it.
class TPixelLink : public TdxGridReportLink {
protected:
  void ConvertCoords() override {}
};

class BuilderTest : public GridLinkTest {
protected:
  std::unique_ptr<TdxGridReportLink> MakeLink() override {
    auto link = std::make_unique<TPixelLink>();
    link->SetComponent(Grid);
    return link;
  }
  void SetUp() override {
    GridLinkTest::SetUp();
    MakeReadings();
    // Everything in the report body, so that the body shows the whole row order.
    TdxGridReportLinkOptionsOnEveryPage* every = Link->OptionsOnEveryPage();
    every->SetBandHeaders(false);
    every->SetCaption(false);
    every->SetFilterBar(false);
    every->SetFooters(false);
    every->SetHeaders(false);
  }
  void Group(TcxGridColumn* AColumn, int AIndex) {
    AColumn->SetGroupIndex(AIndex);
    AColumn->SetSortOrder(soAscending);
  }
  void Build() {
    ShowGrid();
    Rows()->Expand(true);
    Link->RebuildReport();
    ASSERT_NE(Link->ReportCells(), nullptr);
  }
  TdxReportCell* Body() { return Link->ReportCells()->Cells(); }
  // The row cell of a body row (the host's one child cell).
  static TdxReportCell* RowCell(TdxReportCell* AHost) { return AHost->GetCell(0); }

  // What a body row shows, told from the creators the formatters give.
  std::string Kind(TdxReportCell* AHost) {
    TdxReportCell* row = RowCell(AHost);
    const TdxReportItemCreator& c = row->Creator();
    if (c.IsClass(TdxGridHeader::StaticClass())) return "headers";
    if (c.IsClass(TdxGridFooter::StaticClass())) return "footers";
    if (c.IsNumber()) return "groupfooter";
    if (c.IsObject()) {
      auto* record = static_cast<TcxCustomGridRecord*>(c.Object);
      if (row->GetCellCount() == 0 && row->GetDataItemCount() > 0 &&
          dynamic_cast<TdxReportCellBox*>(row->GetDataItem(row->GetDataItemCount() - 1)) &&
          !dynamic_cast<TdxReportCellString*>(row->GetDataItem(row->GetDataItemCount() - 1)))
        return "separator";
      return record->Is<TcxGridGroupRow>() ? "group" : "data";
    }
    if (row->GetDataItemCount() == 1) {
      const TdxReportItemCreator& ic = row->GetDataItem(0)->Creator();
      if (ic.IsClass(TdxGridLevelCaption::StaticClass())) return "caption";
      if (ic.IsClass(TdxGridFilterBar::StaticClass())) return "filterbar";
      if (row->Height() == 1) return "terminator";
    }
    return "?";
  }
  std::vector<std::string> Kinds() {
    std::vector<std::string> kinds;
    for (int i = 0; i < Body()->GetCellCount(); ++i) kinds.push_back(Kind(Body()->GetCell(i)));
    return kinds;
  }
  void AddGroupSum(TcxGridColumn* AColumn) {
    auto* item = static_cast<TcxDataSummaryItem*>(
        View->DataController()->Summary()->DefaultGroupSummaryItems()->Add());
    item->SetItemLink(AColumn);
    item->SetKind(skSum);
    item->SetPosition(spFooter);
  }
  void AddFooterSum(TcxGridColumn* AColumn) {
    auto* item = static_cast<TcxDataSummaryItem*>(
        View->DataController()->Summary()->FooterSummaryItems()->Add());
    item->SetItemLink(AColumn);
    item->SetKind(skSum);
  }
};

TEST_F(BuilderTest, AGroupedViewPrintsItsPartsInOrderEachRowBelowTheLast) {
  Group(Region, 0);
  View->OptionsView()->SetGroupFooters(gfAlwaysVisible);
  AddGroupSum(Kwh);
  const std::vector<std::string> all = {
      "caption", "headers", "group", "data",        "data",    "data",      "groupfooter",
      "group",   "data",    "data",  "groupfooter", "footers", "filterbar", "terminator"};
  struct TCase {
    const char* Off; // the part switched off in the link
    std::vector<std::string> Kinds;
  };
  auto without = [&](const std::string& AKind) {
    std::vector<std::string> k;
    for (const std::string& s : all)
      if (s != AKind) k.push_back(s);
    return k;
  };
  const std::vector<TCase> cases = {{"", all},
                                    {"caption", without("caption")},
                                    {"headers", without("headers")},
                                    {"footers", without("footers")},
                                    {"filterbar", without("filterbar")},
                                    {"groupfooter", without("groupfooter")}};
  for (const TCase& c : cases) {
    TdxGridReportLinkOptionsView* o = Link->OptionsView();
    const std::string off = c.Off;
    o->SetCaption(off != "caption");
    o->SetHeaders(off != "headers");
    o->SetFooters(off != "footers");
    o->SetFilterBar(off != "filterbar");
    o->SetGroupFooters(off != "groupfooter");
    Build();
    EXPECT_EQ(Kinds(), c.Kinds) << c.Off;
    int top = 0;
    for (int i = 0; i < Body()->GetCellCount(); ++i) {
      TdxReportCell* host = Body()->GetCell(i);
      EXPECT_EQ(host->Top(), top) << c.Off << " row " << i;
      EXPECT_EQ(RowCell(host)->Height(), host->Height());
      top = host->BoundsRect().Bottom;
    }
  }
}

TEST_F(BuilderTest, AViewWithoutRecordsStillPrintsItsFrameOfPartsAndNoProgress) {
  FillReadings(0, 0);
  TProgressProbe probe;
  probe.Attach(Link.get());
  Build();
  EXPECT_EQ(Kinds(),
            (std::vector<std::string>{"caption", "headers", "footers", "filterbar", "terminator"}));
  EXPECT_TRUE(probe.Seen.empty());
}

TEST_F(BuilderTest, ProgressRisesOncePerPrintedRowToAHundred) {
  TProgressProbe probe;
  probe.Attach(Link.get());
  Build();
  EXPECT_EQ(probe.Seen, (std::vector<double>{20, 40, 60, 80, 100}));
}

TEST_F(BuilderTest, TheTerminatorIsAOnePixelLineWithOnlyABottomBorder) {
  Build();
  TdxReportCell* last = Body()->GetCell(Body()->GetCellCount() - 1);
  ASSERT_EQ(Kind(last), "terminator");
  EXPECT_EQ(last->Height(), 1);
  ASSERT_EQ(RowCell(last)->GetDataItemCount(), 1);
  TdxReportVisualItem* line = RowCell(last)->GetDataItem(0);
  EXPECT_EQ(line->Height(), 1);
  EXPECT_EQ(line->CellSides(), dxSideBottom);
  EXPECT_EQ(line->Width(), RowCell(last)->Width());
}

TEST_F(BuilderTest, RowSeparatorsStandBetweenRecordsNeverBeforeTheFirst) {
  View->OptionsView()->SetRowSeparatorWidth(3);
  Link->OptionsView()->SetCaption(false);
  Link->OptionsView()->SetHeaders(false);
  Link->OptionsView()->SetFooters(false);
  Link->OptionsView()->SetFilterBar(false);
  Build();
  EXPECT_EQ(Kinds(),
            (std::vector<std::string>{"data", "separator", "data", "separator", "data", "separator",
                                      "data", "separator", "data", "terminator"}));
  EXPECT_EQ(Body()->GetCell(1)->Height(), 3);
}

TEST_F(BuilderTest, GroupIndentsTwoLevelsDeepPutEachRowsContentAfterItsLevel) {
  Group(Region, 0);
  Group(Meter, 1);
  View->OptionsView()->SetGroupFooters(gfAlwaysVisible);
  AddGroupSum(Kwh);
  Link->OptionsView()->SetCaption(false);
  Link->OptionsView()->SetHeaders(false);
  Link->OptionsView()->SetFooters(false);
  Link->OptionsView()->SetFilterBar(false);
  Build();
  auto* adapter = static_cast<TdxGridTableViewAdapter*>(
      TdxGridViewAdaptersFactory::Instance()->CreateAdapter(nullptr, View).release());
  std::unique_ptr<TdxGridTableViewAdapter> own(adapter);
  const int w = adapter->GetIndentWidth();
  ASSERT_GT(w, 0);
  // Group rows of level 0 and 1 carry one indent more than their level, data rows (level 2) two.
  struct TCase {
    const char* Kind;
    int Level;
    int Indents;
  };
  const std::vector<TCase> cases = {{"group", 0, 1}, {"group", 1, 2}, {"data", 2, 2}};
  for (const TCase& c : cases) {
    bool seen = false;
    for (int i = 0; i < Body()->GetCellCount(); ++i) {
      TdxReportCell* host = Body()->GetCell(i);
      TdxReportCell* row = RowCell(host);
      if (Kind(host) != c.Kind) continue;
      if (static_cast<TcxCustomGridRecord*>(row->Creator().Object)->Level() != c.Level) continue;
      seen = true;
      // The indents are the row cell's expand-button items, side by side from the left.
      std::vector<TdxReportVisualItem*> indents;
      for (int k = 0; k < row->GetDataItemCount(); ++k)
        if (row->GetDataItem(k)->Is<TdxExpandButtonDataItem>())
          indents.push_back(row->GetDataItem(k));
      ASSERT_EQ(int(indents.size()), c.Indents) << c.Kind << " " << c.Level;
      for (int k = 0; k < c.Indents; ++k) {
        EXPECT_EQ(indents[size_t(k)]->Left(), k * w);
        EXPECT_EQ(indents[size_t(k)]->Width(), w);
        EXPECT_EQ(indents[size_t(k)]->Height(), row->Height());
      }
      // The content, the group caption or the first cell, starts after them.
      int contentLeft = -1;
      for (int k = 0; k < row->GetDataItemCount() && contentLeft < 0; ++k)
        if (!row->GetDataItem(k)->Is<TdxExpandButtonDataItem>())
          contentLeft = row->GetDataItem(k)->Left();
      EXPECT_EQ(contentLeft, c.Indents * w) << c.Kind << " " << c.Level;
      // Without detail levels host and row cell coincide.
      EXPECT_EQ(host->Width(), row->Width());
      EXPECT_EQ(row->Left(), 0);
    }
    EXPECT_TRUE(seen) << c.Kind << " " << c.Level;
  }
  // Every reading closes its meter's group (one indent, the footer box after it), the last of a
  // region also the region's group (no indent), inner footer first.
  std::vector<int> footerIndents;
  for (int i = 0; i < Body()->GetCellCount(); ++i) {
    TdxReportCell* row = RowCell(Body()->GetCell(i));
    if (Kind(Body()->GetCell(i)) != "groupfooter") continue;
    int indents = 0;
    for (int k = 0; k < row->GetDataItemCount(); ++k)
      if (row->GetDataItem(k)->Is<TdxExpandButtonDataItem>()) ++indents;
    footerIndents.push_back(indents);
    EXPECT_EQ(row->GetCell(0)->Left(), indents * w);
    EXPECT_EQ(row->GetCell(0)->BoundsRect().Right, row->Width());
  }
  EXPECT_EQ(footerIndents, (std::vector<int>{1, 1, 1, 0, 1, 1, 0}));
}

TEST_F(BuilderTest, FootersAndGroupFootersHoldOnlyTheSummedColumns) {
  Group(Region, 0);
  View->OptionsView()->SetGroupFooters(gfAlwaysVisible);
  AddGroupSum(Kwh);
  AddFooterSum(Meter);
  Build();
  for (int i = 0; i < Body()->GetCellCount(); ++i) {
    TdxReportCell* host = Body()->GetCell(i);
    const std::string kind = Kind(host);
    if (kind == "footers") {
      TdxReportCell* row = RowCell(host);
      ASSERT_EQ(row->GetDataItemCount(), 1);
      EXPECT_EQ(row->GetDataItem(0)->Creator().Object, Meter);
    } else if (kind == "groupfooter") {
      TdxReportCell* box = RowCell(host)->GetCell(0);
      ASSERT_EQ(box->GetDataItemCount(), 1);
      EXPECT_EQ(box->GetDataItem(0)->Creator().Object, Kwh);
    }
  }
}

// The preview of the meter's name below (or above) each reading.
class PreviewBuildTest : public BuilderTest {
protected:
  void SetUp() override {
    BuilderTest::SetUp();
    View->Preview()->SetColumn(Meter);
    View->Preview()->SetVisible(true);
    Link->OptionsPreview()->SetVisible(true);
    Link->OptionsView()->SetCaption(false);
    Link->OptionsView()->SetHeaders(false);
    Link->OptionsView()->SetFooters(false);
    Link->OptionsView()->SetFilterBar(false);
  }
  TAbstractdxReportCellData* Preview(TdxReportCell* ARow) {
    for (int k = 0; k < ARow->GetDataItemCount(); ++k)
      if (ARow->GetDataItem(k)->Creator().Object == Meter &&
          ARow->GetDataItem(k)->Is<TdxReportCellText>() &&
          static_cast<TAbstractdxReportCellData*>(ARow->GetDataItem(k))->Multiline())
        return static_cast<TAbstractdxReportCellData*>(ARow->GetDataItem(k));
    return nullptr;
  }
};

TEST_F(PreviewBuildTest, PreviewHeightsFollowAutoHeightAndTheLineLimit) {
  // The first reading's preview wraps to several lines; the second is one short line.
  const std::string longText =
      "a long note about the meter that wraps over several lines of the "
      "preview when it is printed below the reading of the meter";
  View->DataController()->SetValue(0, Meter->Index(), Variant(AnsiString(longText)));
  struct TCase {
    bool AutoHeight;
    int MaxLines;
    // The expected height from the item's line height f and its measured text height m, both
    // without the text layout's insets: -1 for all of m, otherwise that many lines of f (at
    // most m when capped), and the insets on top.
    int Lines;
    bool CappedByContent;
  };
  const std::vector<TCase> cases = {
      {false, 3, 3, false}, // always exactly three lines, however short the text
      {true, 0, -1, false}, // as tall as the text
      {true, 2, 2, true},   // as tall as the text, at most two lines
  };
  HDC dc = GetDC(0);
  for (const TCase& c : cases) {
    Link->OptionsPreview()->SetAutoHeight(c.AutoHeight);
    Link->OptionsPreview()->SetMaxLineCount(c.MaxLines);
    Build();
    for (int r : {0, 1}) {
      TdxReportCell* row = RowCell(Body()->GetCell(r));
      TAbstractdxReportCellData* preview = Preview(row);
      ASSERT_NE(preview, nullptr) << c.AutoHeight << c.MaxLines;
      const int f = preview->MeasureFontHeight(dc);
      const int m = preview->MeasureContentHeight(dc);
      ASSERT_GT(f, 0);
      int expected = 0;
      if (c.Lines < 0) expected = m;
      else if (c.CappedByContent) expected = std::min(m, f * c.Lines);
      else expected = f * c.Lines;
      expected += dxGridTextInsets;
      EXPECT_EQ(preview->Height(), expected) << c.AutoHeight << " " << c.MaxLines << " row " << r;
      // The long text needs more than two lines, so the cap holds there.
      if (r == 0 && c.CappedByContent) {
        EXPECT_GT(m, f * c.Lines);
      }
      // Below the cells, the row as tall as both.
      EXPECT_EQ(preview->Top(), row->Height() - preview->Height());
      EXPECT_EQ(preview->BoundsRect().Right, row->Width());
      if (auto* text = dynamic_cast<TdxReportCellPreviewText*>(preview)) {
        EXPECT_EQ(text->MaxLineCount(), c.MaxLines);
      }
    }
  }
  ReleaseDC(0, dc);
}

TEST_F(PreviewBuildTest, APreviewAtTheTopMovesTheCellsBelowIt) {
  View->Preview()->SetPlace(ppTop);
  Build();
  TdxReportCell* row = RowCell(Body()->GetCell(0));
  TAbstractdxReportCellData* preview = Preview(row);
  ASSERT_NE(preview, nullptr);
  EXPECT_EQ(preview->Top(), 0);
  for (int k = 0; k < row->GetDataItemCount(); ++k) {
    TdxReportVisualItem* item = row->GetDataItem(k);
    if (item == preview) continue;
    EXPECT_EQ(item->Top(), preview->Height()) << k;
  }
}

TEST_F(PreviewBuildTest, TheLinkCanSwitchThePreviewOffOrLeaveItWithoutAnyHeight) {
  struct TCase {
    bool Visible, AutoHeight;
    int MaxLines;
    bool Shown;
  };
  const std::vector<TCase> cases = {{false, true, 0, false},
                                    {true, false, 0, false},
                                    {true, true, 0, true},
                                    {true, false, 1, true}};
  for (const TCase& c : cases) {
    Link->OptionsPreview()->SetVisible(c.Visible);
    Link->OptionsPreview()->SetAutoHeight(c.AutoHeight);
    Link->OptionsPreview()->SetMaxLineCount(c.MaxLines);
    Build();
    EXPECT_EQ(Preview(RowCell(Body()->GetCell(0))) != nullptr, c.Shown)
        << c.Visible << c.AutoHeight << c.MaxLines;
  }
}

TEST(BuildersMap, EachTableViewKindFindsItsOwnBuilderAndCardsTheAbstractOne) {
  TdxGridViewBuildersFactory* f = TdxGridViewBuildersFactory::Instance();
  TcxGridTableView table(nullptr);
  TcxGridDBTableView db(nullptr);
  TcxGridCardView cards(nullptr);
  EXPECT_EQ(f->GetBuilderClass(&table).Class(), TdxGridTableViewBuilder::StaticClass());
  EXPECT_EQ(f->GetBuilderClass(&db).Class(), TdxGridDBTableViewBuilder::StaticClass());
  EXPECT_EQ(f->GetBuilderClass(&cards).Class(), TdxCustomGridViewBuilder::StaticClass());
  EXPECT_EQ(f->GetBuilderClass(nullptr).Class(), nullptr);
}

TEST_F(BuilderTest, ABuilderKeepsOneProducerPerClassAndItsMasterKnowsIt) {
  ShowGrid();
  auto master = TdxGridViewBuildersFactory::Instance()->CreateBuilder(Link.get(), nullptr, View);
  ASSERT_TRUE(master);
  EXPECT_EQ(master->GetDepth(), 0);
  {
    auto detail =
        TdxGridViewBuildersFactory::Instance()->CreateBuilder(Link.get(), master.get(), View);
    EXPECT_EQ(master->ActiveDetailBuilder(), detail.get());
    EXPECT_EQ(detail->GetRootBuilder(), master.get());
    EXPECT_EQ(detail->GetBuilderAtDepth(1), detail.get());
    EXPECT_EQ(detail->GetDepth(), 1);
  }
  EXPECT_EQ(master->ActiveDetailBuilder(), nullptr);
  auto* p1 = master->Producers()->GetProducer(
      TdxGridViewRowProducerClass::Of<TdxGridTableViewDataRowProducer>());
  auto* p2 = master->Producers()->GetProducer(
      TdxGridViewRowProducerClass::Of<TdxGridTableViewDataRowProducer>());
  EXPECT_EQ(p1, p2);
  EXPECT_EQ(master->Producers()->Count(), 1);
}

// Selected rows in groups two levels deep, each row's parent group row found as the build walks
// the rows.
TEST_F(BuilderTest, WithTheSelectionARowFollowsItsOwnInnermostGroup) {
  Group(Region, 0);
  Group(Meter, 1);
  View->OptionsSelection()->SetMultiSelect(true);
  ShowGrid();
  Rows()->Expand(true);
  Link->OptionsSelection()->SetProcessSelection(true);
  // Rows: 0 Ege, 1 M-1, 2 r, 3 M-2, 4 r, 5 M-3, 6 r, 7 Marmara, 8 M-4, 9 r, 10 M-5, 11 r.
  ASSERT_EQ(Rows()->GetRowCount(), 12);
  struct TCase {
    std::vector<int> Selected;
    std::vector<int> Printed;
  };
  // A group row with a selected row below it is printed, and so is every row below a printed
  // group row: a selection inside a top-level group prints the whole group, and only it.
  const std::vector<TCase> cases = {
      {{3}, {0, 1, 2, 3, 4, 5, 6}},
      {{4}, {0, 1, 2, 3, 4, 5, 6}},
      {{7}, {7, 8, 9, 10, 11}},
      {{10}, {7, 8, 9, 10, 11}},
      {{4, 10}, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}},
  };
  for (const TCase& c : cases) {
    for (int i = 0; i < Rows()->GetRowCount(); ++i) Rows()->GetRow(i)->SetSelected(false);
    for (int i : c.Selected) Rows()->GetRow(i)->SetSelected(true);
    auto adapter = TdxGridViewAdaptersFactory::Instance()->CreateAdapter(nullptr, View);
    adapter->CalculateGeometry(1000);
    TdxGridTableViewFormatter formatter(Link.get(),
                                        static_cast<TdxGridTableViewAdapter*>(adapter.get()));
    std::vector<int> printed;
    for (int i = 0; i < formatter.GetRowCount(); ++i)
      printed.push_back(formatter.GetRow(i)->Index());
    EXPECT_EQ(printed, c.Printed) << c.Selected.front();
  }
}

} // namespace
