#pragma once
// The order in which a print job sends a report's pages: the chosen page numbers, reordered
// down then over when the page grid asks for it, filtered to even or odd page numbers and
// repeated for the copies, collated or not. The print loop walks the result once.

#include <vector>

#include "platform/rtl/System.h"

// In the order of the print dialog's list "All", "Even", "Odd".
enum TdxPageNumbers { pnAll, pnEven, pnOdd };

struct TdxPrintOrderRequest {
  std::vector<int> Pages; // 1-based page numbers, as typed
  int PageCount = 0;      // pages of the report
  int Copies = 1;         // below 1 prints one
  bool Collate = false;
  TdxPageNumbers PageNumbers = pnAll;
  // Down then over: a grid of ColCount x RowCount pages numbered across is sent column by
  // column, when every page is printed in its order (or PrintAll says so).
  bool DownThenOver = false;
  int ColCount = 1, RowCount = 1;
  bool PrintAll = false;
};

// The 0-based page indexes to print, in order; numbers outside 1..PageCount are dropped.
std::vector<int> dxPSPrintOrder(const TdxPrintOrderRequest& Request);

// The page numbers of a page-range text ("1,3,5-12"), up to PageCount; false when the text does
// not parse.
bool dxPSParsePrintPages(const AnsiString& Text, int PageCount, std::vector<int>& Pages);
