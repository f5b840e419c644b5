/*
 * Turns a page-range text into 1-based page numbers, and such a list into the 0-based indexes a
 * job sends. The order is built in fixed steps: grid reordering, then range and parity filtering,
 * then copies. Nothing is kept between calls.
 */
#include "printing/engine/dxPSPrintOrder.h"

#include <algorithm>

#include "platform/rtl/SysUtils.h"
#include "platform/rtl/Variants.h"
#include "printing/engine/dxPSUtl.h"

namespace {

bool IsAllInOrder(const std::vector<int>& Pages, int PageCount) {
  if (int(Pages.size()) != PageCount) return false;
  for (int i = 0; i < PageCount; ++i)
    if (Pages[size_t(i)] != i + 1) return false;
  return true;
}

} // namespace

std::vector<int> dxPSPrintOrder(const TdxPrintOrderRequest& Request) {
  std::vector<int> order = Request.Pages;
  const int cols = Request.ColCount, rows = Request.RowCount;
  // A partial or rearranged list keeps its order: 1,3,2 of 3 pages stays so, unless PrintAll is
  // set, which replaces the list with the whole grid.
  if (Request.DownThenOver && cols > 1 && rows > 1 &&
      (Request.PrintAll || IsAllInOrder(order, Request.PageCount))) {
    // Page numbers are 1-based: column by column, row k of column j is page k * cols + j + 1.
    order.clear();
    for (int j = 0; j < cols; ++j)
      for (int k = 0; k < rows; ++k) order.push_back(k * cols + j + 1);
  }
  // The even and odd choices test the page number itself, not its place in the list.
  std::vector<int> once;
  once.reserve(order.size());
  for (int page : order) {
    if (page < 1 || page > Request.PageCount) continue;
    if (Request.PageNumbers == pnEven && page % 2 != 0) continue;
    if (Request.PageNumbers == pnOdd && page % 2 == 0) continue;
    once.push_back(page - 1);
  }
  const int copies = std::max(Request.Copies, 1);
  std::vector<int> result;
  result.reserve(once.size() * size_t(copies));
  if (Request.Collate || copies < 2) {
    for (int c = 0; c < copies; ++c) result.insert(result.end(), once.begin(), once.end());
  } else {
    // Indexes 0,1 with two copies give 0,0,1,1 here, and 0,1,0,1 in the collated branch.
    for (int index : once) result.insert(result.end(), size_t(copies), index);
  }
  return result;
}

bool dxPSParsePrintPages(const AnsiString& Text, int PageCount, std::vector<int>& Pages) {
  Pages.clear();
  Variant parsed;
  try {
    ParsePageRanges(Text, parsed, PageCount);
  } catch (const EConvertError&) {
    return false;
  }
  // Text that yields no pages still succeeds, with an empty list; false is kept for a conversion
  // error.
  if (VarIsEmpty(parsed)) return true;
  for (int i = VarArrayLowBound(parsed, 1); i <= VarArrayHighBound(parsed, 1); ++i)
    Pages.push_back(parsed[i].AsInteger());
  return true;
}
