/*
 * Checks how a print request becomes a sequence of pages and how typed range text becomes a list
 * of page numbers. Range builds the 1-based input of the order table, and Printed turns the
 * 0-based indexes that dxPSPrintOrder returns back into numbers. The parser's list is compared as
 * it comes, being 1-based already, while the long report is checked on raw indexes. An expected 1
 * is therefore the first page in the tables but the second page in the last test.
 */
#include "printing/engine/dxPSPrintOrder.h"

#include <gtest/gtest.h>

namespace {

// Both ends are included, and a From above To gives an empty list.
std::vector<int> Range(int From, int To) {
  std::vector<int> pages;
  for (int p = From; p <= To; ++p) pages.push_back(p);
  return pages;
}

// The page numbers printed (1-based), for reading the table below.
std::vector<int> Printed(const TdxPrintOrderRequest& Request) {
  std::vector<int> numbers;
  for (int index : dxPSPrintOrder(Request)) numbers.push_back(index + 1);
  return numbers;
}

TEST(PrintOrder, CopiesCollationParityAndPageOrder) {
  struct Case {
    const char* Name;
    // Cases that stop early leave the remaining request fields at their defaults.
    TdxPrintOrderRequest Request;
    std::vector<int> Expected;
  } cases[] = {
      {"three copies collated", {Range(1, 2), 2, 3, true}, {1, 2, 1, 2, 1, 2}},
      {"three copies uncollated", {Range(1, 2), 2, 3, false}, {1, 1, 1, 2, 2, 2}},
      {"one copy uncollated", {Range(1, 3), 3, 1, false}, {1, 2, 3}},
      {"copies 0 print one", {Range(1, 2), 2, 0, false}, {1, 2}},
      {"copies -3 print one", {Range(1, 2), 2, -3, true}, {1, 2}},
      {"even on 1-5", {Range(1, 5), 5, 1, false, pnEven}, {2, 4}},
      {"odd on 1-5", {Range(1, 5), 5, 1, false, pnOdd}, {1, 3, 5}},
      // Parity is the page number's, not the place in the list: on 3-5 the 2nd entry is 4.
      {"even on 3-5", {Range(3, 5), 5, 1, false, pnEven}, {4}},
      {"even on 2-5", {Range(2, 5), 5, 1, false, pnEven}, {2, 4}},
      {"odd on 2-5", {Range(2, 5), 5, 1, false, pnOdd}, {3, 5}},
      {"odd on 2-5, two copies uncollated", {Range(2, 5), 5, 2, false, pnOdd}, {3, 3, 5, 5}},
      // Down then over fills 1-based numbers: page 1 is kept.
      {"down then over, all", {{}, 4, 1, false, pnAll, true, 2, 2, true}, {1, 3, 2, 4}},
      {"down then over, typed 1-4", {Range(1, 4), 4, 1, false, pnAll, true, 2, 2}, {1, 3, 2, 4}},
      {"down then over, 3 x 2", {Range(1, 6), 6, 1, false, pnAll, true, 3, 2}, {1, 4, 2, 5, 3, 6}},
      {"down then over, a part keeps its order",
       {Range(2, 4), 4, 1, false, pnAll, true, 2, 2},
       {2, 3, 4}},
      {"down then over, one column keeps its order",
       {Range(1, 3), 3, 1, false, pnAll, true, 1, 3},
       {1, 2, 3}},
      {"down then over, odd pages collated",
       {Range(1, 4), 4, 2, true, pnOdd, true, 2, 2},
       {1, 3, 1, 3}},
      {"pages beyond the report are dropped", {{0, 2, 7, 3}, 3, 1}, {2, 3}},
      {"no pages print nothing", {{}, 0, 3, true}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    EXPECT_EQ(Printed(c.Request), c.Expected);
  }
}

TEST(PrintOrder, RangeTextParsesWithinThePageCountOrIsRefused) {
  struct Case {
    const char* Text;
    bool Parses;
    std::vector<int> Pages;
  } cases[] = {
      {"1,3,5-7", true, {1, 3, 5, 6, 7}},
      {"2-99", true, {2, 3, 4, 5, 6, 7, 8}}, // stops at the page count
      {" ", true, {}},
      {"5-2", false, {}},
      {"x", false, {}},
      {"0", false, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Text);
    // The leftover 42 shows that the parser replaces the list: it must vanish after a good text
    // and after a refused one, which leaves the list empty.
    std::vector<int> pages{42};
    EXPECT_EQ(dxPSParsePrintPages(c.Text, 8, pages), c.Parses);
    EXPECT_EQ(pages, c.Pages);
  }
}

TEST(PrintOrder, LongReportIsOrderedInOnePass) {
  // Ten thousand pages down then over in 100 columns: every page once, column by column.
  TdxPrintOrderRequest request{{}, 10000, 1, false, pnAll, true, 100, 100, true};
  std::vector<int> order = dxPSPrintOrder(request);
  // Stops the test on a wrong size, since the indexing below would read past a shorter list.
  ASSERT_EQ(order.size(), 10000u);
  EXPECT_EQ(order[0], 0);
  // Going down adds a whole row of 100, so index 100 comes second; after the 100 rows of the first
  // column, position 100 starts the next column at index 1.
  EXPECT_EQ(order[1], 100);
  EXPECT_EQ(order[100], 1);
  EXPECT_EQ(order.back(), 9999);
}

} // namespace
