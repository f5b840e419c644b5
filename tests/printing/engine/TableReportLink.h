#pragma once
// A report link without a grid: a table of rows by columns of text cells, with optional rows
// repeated at the top (header) and bottom (footer) of every page. Sizes are screen pixels, as a
// report link builds; the link converts them to report units. Shared by the engine's tests and
// its benchmark.

#include <memory>
#include <string>
#include <vector>

#include "platform/classes/Classes.h"
#include "printing/engine/dxPSCore.h"
#include "printing/engine/dxPSLinkRegistry.h"
#include "printing/engine/dxPSReportCellData.h"

class TTableReportLink : public TBasedxReportLink {
public:
  // Row heights of the body (pixels); one entry per row.
  std::vector<int> RowHeights;
  std::vector<int> ColumnWidths{80, 80, 80};
  int HeaderRows = 0, FooterRows = 0, HeaderRowHeight = 20, FooterRowHeight = 20;
  bool ExpandedDetails = false;
  // Each body row's top and bottom offered to the pagination as places to break, as the grid's
  // link offers its rows: off, a page ends at its height and may cut a row in two.
  bool RowBreaks = false;
  // Body rows left out: gaps in the report where a detail was collapsed (expanded details).
  std::vector<std::pair<int, int>> Gaps; // (top, bottom) pixels without rows

  TTableReportLink() : TBasedxReportLink(nullptr), FComponentStandIn(nullptr) {
    // The stand-in is a plain component: the link's class is registered for it.
    dxPSRegisterReportLink(TdxReportLinkClass::Of<TBasedxReportLink>(), TComponent::StaticClass(),
                           nullptr);
    SetComponent(&FComponentStandIn);
  }

  void SetRows(int Count, int Height) { RowHeights.assign(size_t(Count), Height); }
  void SetColumns(int Count, int Width) { ColumnWidths.assign(size_t(Count), Width); }
  int TableWidth() const {
    int w = 0;
    for (int c : ColumnWidths) w += c;
    return w;
  }
  static std::string CellText(int Row, int Column) {
    return "R" + std::to_string(Row) + "C" + std::to_string(Column);
  }

  bool HasExpandedDetails() const override { return ExpandedDetails; }
  bool HasPageHeaderCells() const override { return HeaderRows > 0; }
  bool HasPageFooterCells() const override { return FooterRows > 0; }
  void AddHardPageBreaks(TdxReportCells* Cells, std::vector<int>& Horz,
                         std::vector<int>& Vert) override {
    TBasedxReportLink::AddHardPageBreaks(Cells, Horz, Vert);
    if (!RowBreaks) return;
    const int numerator = GetReportUnitsPerInch(), denominator = GetScreenPixelsPerInch();
    int top = 0;
    size_t gap = 0;
    for (int height : RowHeights) {
      while (gap < Gaps.size() && Gaps[gap].first <= top) top = Gaps[gap++].second;
      Vert.push_back(MulDiv(top, numerator, denominator));
      Vert.push_back(MulDiv(top + height, numerator, denominator));
      top += height;
    }
  }

protected:
  void PrepareFonts(TdxReportCells* Cells) override {
    TBasedxReportLink::PrepareFonts(Cells);
    const int width = TableWidth();
    TdxReportCell* body = Cells->Cells();
    int top = 0;
    size_t gap = 0;
    for (size_t r = 0; r < RowHeights.size(); ++r) {
      while (gap < Gaps.size() && Gaps[gap].first <= top) top = Gaps[gap++].second;
      AddRow(body, top, RowHeights[r], [r](int c) { return CellText(int(r), c); });
      top += RowHeights[r];
    }
    body->SetBoundsRect(TRect(0, 0, width, top));
    if (HeaderRows > 0) FillRepeated(Cells->GetHeaderCell(), HeaderRows, HeaderRowHeight, "H");
    if (FooterRows > 0) FillRepeated(Cells->GetFooterCell(), FooterRows, FooterRowHeight, "F");
  }

private:
  template <class TText> void AddRow(TdxReportCell* Parent, int Top, int Height, TText Text) {
    auto* row = new TdxReportCell(Parent);
    row->SetBoundsRect(TRect(0, Top, TableWidth(), Top + Height));
    row->SetTransparent(true);
    row->SetCellSides(0);
    int left = 0;
    for (size_t c = 0; c < ColumnWidths.size(); ++c) {
      auto* item = new TdxReportCellString(row);
      item->SetBoundsRect(TRect(left, 0, left + ColumnWidths[c], Height));
      item->SetText(Text(int(c)));
      item->SetFontIndex(0);
      item->SetTransparent(true);
      item->SetCellSides(csAllSides);
      left += ColumnWidths[c];
    }
  }
  void FillRepeated(TdxReportCell* Root, int Rows, int Height, const std::string& Prefix) {
    for (int r = 0; r < Rows; ++r)
      AddRow(Root, r * Height, Height,
             [&](int c) { return Prefix + std::to_string(r) + "C" + std::to_string(c); });
    Root->SetBoundsRect(TRect(0, 0, TableWidth(), Rows * Height));
  }

  TComponent FComponentStandIn;
};
