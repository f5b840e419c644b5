// The composition link: what it accepts, its page mapping over its items, and its pages
// printed as one document with page numbers running on (judged by pdftotext).

#include <gtest/gtest.h>

#include "platform/rtl/StringLists.h"
#include "printing/engine/dxPSCompositionLink.h"
#include "tests/printing/engine/PrinterFixtures.h"
#include "tests/support/PrintServers.h"
#include "tests/support/RecordingCanvas.h"
#include "tests/support/TestSupport.h"
#include "tests/support/Xvfb.h"

namespace {

class CompositionTest : public PrinterTest {
protected:
  // Two links of 3 and 2 pages in a composition that is the printer's current link.
  void MakeComposition() {
    A = AddLink(3);
    B = AddLink(2);
    C = new TdxCompositionReportLink;
    FPrinter.AddLink(C);
    C->Items()->AddLink(A);
    C->Items()->AddLink(B);
    FPrinter.SetCurrentLink(C);
    FPrinter.RebuildReport(C);
  }
  TRecordingLink *A = nullptr, *B = nullptr;
  TdxCompositionReportLink* C = nullptr;
};

TEST_F(CompositionTest, AcceptsOnlyOtherLinksOfItsPrinter) {
  MakeComposition();
  TdxCompositionLinkItems* items = C->Items();
  EXPECT_FALSE(items->IsAcceptable(nullptr));
  EXPECT_FALSE(items->IsAcceptable(C));
  auto* other = new TdxCompositionReportLink;
  FPrinter.AddLink(other);
  EXPECT_EQ(items->AddLink(other), nullptr);
  TdxComponentPrinter elsewhere;
  auto* foreign = new TRecordingLink(1);
  elsewhere.AddLink(foreign);
  EXPECT_EQ(items->AddLink(foreign), nullptr);
  EXPECT_EQ(items->Count(), 2);

  // Links for the designer: every plain link, without those included when asked.
  TStringList all, free;
  A->SetCaption("first");
  FPrinter.GetLinksForComposition(C, &all, false);
  FPrinter.GetLinksForComposition(C, &free, true);
  EXPECT_EQ(all.Count(), 2);
  EXPECT_EQ(all[0], "first");
  EXPECT_EQ(free.Count(), 0);
  TStringList none;
  elsewhere.GetLinksForComposition(C, &none, false);
  EXPECT_EQ(none.Count(), 0);
}

TEST_F(CompositionTest, PagesMapOntoTheItems) {
  MakeComposition();
  ASSERT_EQ(C->GetPageCount(), 5);
  EXPECT_EQ(C->ItemPageStarts(), (std::vector<int>{0, 3}));
  struct Case {
    int Index;
    TBasedxReportLink* Owner;
    int Local;
  } const cases[] = {{0, A, 0}, {2, A, 2},       {3, B, 0},
                     {4, B, 1}, {5, nullptr, 5}, {-1, nullptr, -1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Index);
    int local = 0;
    TdxCompositionLinkItem* item = C->FindItemPage(c.Index, local);
    EXPECT_EQ(item ? item->ReportLink() : nullptr, c.Owner);
    EXPECT_EQ(local, c.Local);
  }
  EXPECT_EQ(C->VirtualPageIndexToReal(4, false), 4);
  EXPECT_EQ(C->RealPageIndexToVirtual(3), 3);
  // The items take the composition's page while it is current.
  EXPECT_EQ(A->GetRealPrinterPage(), C->PrinterPage());
  EXPECT_EQ(B->GetRealPrinterPage(), C->PrinterPage());
  // A page past the last draws nothing.
  TRecordingCanvas canvas(10, 10);
  C->PaintPage(&canvas, TRect(0, 0, 10, 10), 100, 5, 5);
  EXPECT_TRUE(A->Painted.empty());
  EXPECT_TRUE(B->Painted.empty());
  C->PaintPage(&canvas, TRect(0, 0, 10, 10), 100, 4, 4);
  EXPECT_EQ(B->Painted, (std::vector<int>{1}));
}

TEST_F(CompositionTest, ReorderingRepaginatesWithoutRebuilding) {
  MakeComposition();
  TPrinterEvents& events = FEvents;
  events.Attach(FPrinter);
  C->Items()->Items(1)->SetIndex(0);
  EXPECT_EQ(events.Count("generate"), 0);
  EXPECT_EQ(C->ItemPageStarts(), (std::vector<int>{0, 2}));
  int local = 0;
  EXPECT_EQ(C->FindItemPage(1, local)->ReportLink(), B);
}

TEST_F(CompositionTest, AFreedLinkLeavesItsItem) {
  MakeComposition();
  delete A;
  EXPECT_EQ(C->Items()->Count(), 2);
  EXPECT_EQ(C->Items()->Items(0)->ReportLink(), nullptr);
  EXPECT_EQ(C->Items()->Items(1)->ReportLink(), B);
  EXPECT_EQ(C->GetPageCount(), 2);
}

TEST_F(CompositionTest, FreeingTheCurrentCompositionGivesTheItemsTheirOwnPages) {
  MakeComposition();
  delete C;
  EXPECT_EQ(FPrinter.LinkCount(), 2);
  EXPECT_EQ(FPrinter.CurrentLink(), B); // the link now at the freed one's index, clamped
  EXPECT_EQ(A->GetRealPrinterPage(), A->PrinterPage());
  EXPECT_EQ(FPrinter.GetActiveComposition(A), nullptr);
}

// Printed to a file: five pages numbered on through both links, or each link apart.
TEST_F(CompositionTest, PrintsAsOneDocumentWithContinuousNumbers) {
  MakeComposition();
  C->PrinterPage()->PageFooter()->CenterTitle()->SetText("Sheet [Page #] of [Total Pages]");
  TempDir dir;
  struct Case {
    bool Continuous;
    std::vector<std::string> Footers;
  } const cases[] = {
      {true, {"Sheet 1 of 5", "Sheet 2 of 5", "Sheet 3 of 5", "Sheet 4 of 5", "Sheet 5 of 5"}},
      {false, {"Sheet 1 of 3", "Sheet 2 of 3", "Sheet 3 of 3", "Sheet 1 of 2", "Sheet 2 of 2"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Continuous);
    C->SetContinuousPageIndexes(c.Continuous);
    const std::string file = dir.File(c.Continuous ? "on.pdf" : "apart.pdf");
    GetPrintDevice()->SetOutputFileName(file.c_str());
    ASSERT_TRUE(FPrinter.Print(false, nullptr, C));
    ASSERT_EQ(PdfPageCount(file), 5);
    for (int p = 1; p <= 5; ++p) {
      const std::string text = RunCommand("pdftotext -layout -f " + std::to_string(p) + " -l " +
                                          std::to_string(p) + " '" + file + "' -");
      EXPECT_NE(text.find(c.Footers[size_t(p - 1)]), std::string::npos) << p << ":\n" << text;
      // The page's own rows: the first link's on pages 1-3, the second's after.
      const int row = p <= 3 ? p - 1 : p - 4;
      EXPECT_NE(text.find(TTableReportLink::CellText(row, 0)), std::string::npos) << text;
    }
  }
}

} // namespace
