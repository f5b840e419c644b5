// Cell texts in the preview at every zoom: a report of rows whose texts reach below the baseline
// (descenders, digits) is painted by the preview window at zooms from 100 % down to a quarter and
// at the page-width zoom, at the report's own size and scaled down, and each row's inked text must
// lie between its cell's borders and be as high as the same text in a cell far higher than it.
// Cells of wrapped lines (centred, as the grid's cells, and at the top with an indent, as its
// preview texts) keep their first and last lines whole as the page scales down: their ink is as
// high as on the unscaled page scaled down.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "PreviewWindowTestSupport.h"
#include "platform/gdi/Gdi.h"
#include "platform/user/UserBackend.h"
#include "platform/user/WinUser.h"
#include "printing/ui/dxPSPrVw.h"
#include "printing/ui/dxPreVw.h"

namespace {

// The table link with the same descending text in every cell, in a blue font so that the text's
// ink tells from the black cell borders.
class TDescenderLink : public TTableReportLink {
public:
  static constexpr const char* Text = "gjpqy 0123456789";

protected:
  void PrepareFonts(TdxReportCells* Cells) override {
    TTableReportLink::PrepareFonts(Cells);
    TdxReportCell* body = Cells->Cells();
    for (int r = 0; r < body->GetCellCount(); ++r) {
      TdxReportCell* row = body->GetCell(r);
      for (int c = 0; c < row->GetDataItemCount(); ++c)
        if (auto* s = dynamic_cast<TdxReportCellString*>(row->GetDataItem(c))) s->SetText(Text);
    }
  }
};

struct TInk {
  int Top = -1, Bottom = -1; // rows of the first and last inked pixel; -1: none
  int Height() const { return Top < 0 ? 0 : Bottom - Top + 1; }
};

struct TRowBox {
  int Top, Bottom; // the cell's inner pixel rows, between its borders (Bottom excluded)
  TInk Ink;
};

class PreviewZoomTextTest : public PreviewWindowTestBase<TCustomdxPSPreviewWindow> {
protected:
  std::vector<uint32_t> Px;
  int W = 0, H = 0;
  TPoint Offset; // the preview's client origin in its window's pixels

  void SetUp() override {
    PreviewWindowTestBase::SetUp();
    Printer->RemoveLink(Link);
    delete Link;
    Link = new TDescenderLink;
    Link->SetColumns(2, 220);
    Link->Font()->SetName("Times New Roman");
    Link->Font()->SetHeight(-11);
    Link->Font()->SetColor(clBlue);
    Printer->AddLink(Link);
    Printer->SetCurrentLink(Link);
  }

  void Capture(TdxPreview* P) {
    Px = WindowPixels(P->Handle(), &W, &H);
    TRect wr;
    GetWindowRect(P->Handle(), &wr);
    const TPoint c = P->ClientToScreen(Point(0, 0));
    Offset = Point(c.X - wr.Left, c.Y - wr.Top);
  }
  uint32_t At(int X, int Y) const {
    const int x = X + Offset.X, y = Y + Offset.Y;
    if (x < 0 || y < 0 || x >= W || y >= H) return 0xFFFFFFu;
    return Px[size_t(y) * size_t(W) + size_t(x)] & 0xFFFFFFu;
  }
  static bool IsBorder(uint32_t C) {
    const int r = int(C >> 16), g = int((C >> 8) & 0xFF), b = int(C & 0xFF);
    return r < 96 && g < 96 && b < 96 && std::abs(r - b) < 24;
  }
  static bool IsTextInk(uint32_t C) {
    const int r = int(C >> 16), b = int(C & 0xFF);
    return b - r > 40;
  }
  // The first column's cells down the page, found by their borders: the table's top border is
  // the first long black run across the page with a black line down from its start, the column's
  // right border the next black pixel along the row below it.
  std::vector<TRowBox> Rows(const TRect& Page) const {
    std::vector<TRowBox> rows;
    int left = -1, tableTop = -1;
    for (int y = Page.Top; y < Page.Bottom && left < 0; ++y)
      for (int x = Page.Left, run = 0; x < Page.Right; ++x) {
        run = IsBorder(At(x, y)) ? run + 1 : 0;
        bool down = run == 20; // and the table's left border runs down from its start
        for (int k = 1; k < 8 && down; ++k) down = IsBorder(At(x - 19, y + k));
        if (down) {
          left = x - 19;
          tableTop = y;
          break;
        }
      }
    if (left < 0) return rows;
    int right = left + 1;
    while (right < Page.Right && !IsBorder(At(right, tableTop + 2))) ++right;
    const int probeX = left + 1;
    int top = -1;
    for (int y = Page.Top; y < Page.Bottom; ++y) {
      bool line = true; // a solid line across the cell: a border, not a dashed margin
      for (int x = probeX; x < right && line; ++x) line = IsBorder(At(x, y));
      if (!line) continue;
      if (top >= 0 && y - top > 1) {
        TRowBox box{top + 1, y, {}};
        for (int yy = box.Top; yy < box.Bottom; ++yy)
          for (int x = left + 1; x < right; ++x)
            if (IsTextInk(At(x, yy))) {
              if (box.Ink.Top < 0) box.Ink.Top = yy;
              box.Ink.Bottom = yy;
              break;
            }
        rows.push_back(box);
      }
      top = y;
    }
    return rows;
  }
};

// The first rows are tall: their texts are never clipped, and show how high the text's ink is at
// the zoom. The rows after them are as high as a grid row of the font (its line and four
// pixels): their texts fit at 100 % and must keep that height at every zoom.
TEST_F(PreviewZoomTextTest, EveryRowsTextIsWholeAtEveryZoom) {
  constexpr int TallRows = 3, TallHeight = 40, GridHeight = 16;
  Link->RowHeights.assign(TallRows, TallHeight);
  Link->RowHeights.resize(TallRows + 12, GridHeight);
  struct TCase {
    int Scale; // the report's own scale, percent
    int Zoom;  // the preview's zoom, percent; 0: the page-width zoom
  };
  const TCase cases[] = {{100, 100}, {100, 75}, {100, 66}, {100, 50}, {100, 37}, {100, 33},
                         {100, 25},  {100, 0},  {89, 100}, {89, 75},  {89, 50},  {70, 100},
                         {70, 75},   {70, 66},  {70, 37},  {70, 25},  {70, 0}};
  for (const TCase& c : cases) {
    const std::string name =
        "scale " + std::to_string(c.Scale) + " zoom " + (c.Zoom ? std::to_string(c.Zoom) : "width");
    SCOPED_TRACE(name);
    Link->PrinterPage()->SetScaleMode(smAdjust);
    Link->PrinterPage()->SetScaleFactor(c.Scale);
    Printer->Preview(false);
    auto* w = dynamic_cast<TCustomdxPSPreviewWindow*>(Printer->PreviewWindow());
    ASSERT_NE(w, nullptr);
    w->SetBounds(10, 10, 900, 700);
    TdxPreview* p = w->Preview();
    if (c.Zoom) {
      p->SetZoomMode(pzmNone);
      p->SetZoomFactor(c.Zoom);
    } else {
      p->SetZoomMode(pzmPageWidth);
    }
    p->SetLeftPos(0);
    p->SetTopPos(0);
    p->Invalidate();
    Pump();
    Capture(p);
    const std::vector<TRowBox> rows = Rows(p->Pages(0)->Bounds);
    ASSERT_EQ(rows.size(), Link->RowHeights.size());
    // Lines under six device pixels (the font at about half its size) are drawn as gray bars,
    // whose checkered rows may fall either way on the pixel rows.
    const int tolerance = c.Scale * p->ZoomFactor() < 51 * 100 ? 1 : 0;
    int reference = 0;
    for (int i = 0; i < TallRows; ++i)
      reference = std::max(reference, rows[size_t(i)].Ink.Height());
    ASSERT_GT(reference, 0) << "the tall rows show their text";
    for (size_t i = TallRows; i < rows.size(); ++i) {
      const TRowBox& r = rows[i];
      SCOPED_TRACE("row " + std::to_string(i));
      ASSERT_GE(r.Ink.Top, r.Top);
      EXPECT_LT(r.Ink.Bottom, r.Bottom);
      EXPECT_GE(r.Ink.Height(), reference - tolerance)
          << "the text is cut: ink rows " << r.Ink.Top << ".." << r.Ink.Bottom << " in the cell's "
          << r.Top << ".." << r.Bottom - 1;
    }
    w->Close();
    Pump();
  }
}

// Rows of one kind each: single lines centred, three wrapped lines centred (a grid cell of
// automatic height) and three at the top behind an indent (a grid row's preview text). Each kind
// has a tall row, whose text is never clipped, and a row just as high as its text at 100 %.
class TWrappedLink : public TTableReportLink {
public:
  struct TKind {
    const char* Text;
    bool Multiline;
    TdxTextAlignY AlignY;
    int Indent;
  };
  std::vector<TKind> Kinds; // one per row

protected:
  void PrepareFonts(TdxReportCells* Cells) override {
    TTableReportLink::PrepareFonts(Cells);
    TdxReportCell* body = Cells->Cells();
    for (int r = 0; r < body->GetCellCount() && r < int(Kinds.size()); ++r) {
      TdxReportCell* row = body->GetCell(r);
      const TKind& k = Kinds[size_t(r)];
      for (int c = 0; c < row->GetDataItemCount(); ++c)
        if (auto* s = dynamic_cast<TdxReportCellString*>(row->GetDataItem(c))) {
          s->SetText(k.Text);
          s->SetMultiline(k.Multiline);
          s->SetTextAlignY(k.AlignY);
          s->SetIndent(k.Indent);
        }
    }
  }
};

class PreviewZoomWrappedTextTest : public PreviewZoomTextTest {
protected:
  TWrappedLink* Wrapped = nullptr;
  void SetUp() override {
    PreviewZoomTextTest::SetUp();
    Printer->RemoveLink(Link);
    delete Link;
    Link = Wrapped = new TWrappedLink;
    Link->SetColumns(2, 220);
    Link->Font()->SetName("Times New Roman");
    Link->Font()->SetHeight(-11);
    Link->Font()->SetColor(clBlue);
    Printer->AddLink(Link);
    Printer->SetCurrentLink(Link);
  }
  // The rows of the first page at the report scale and zoom (0: the page-width zoom).
  std::vector<TRowBox> RowsAt(int AScale, int AZoom, int& AZoomShown) {
    Link->PrinterPage()->SetScaleMode(smAdjust);
    Link->PrinterPage()->SetScaleFactor(AScale);
    Printer->Preview(false);
    auto* w = dynamic_cast<TCustomdxPSPreviewWindow*>(Printer->PreviewWindow());
    if (!w) return {};
    w->SetBounds(10, 10, 900, 700);
    TdxPreview* p = w->Preview();
    if (AZoom) {
      p->SetZoomMode(pzmNone);
      p->SetZoomFactor(AZoom);
    } else {
      p->SetZoomMode(pzmPageWidth);
    }
    p->SetLeftPos(0);
    p->SetTopPos(0);
    p->Invalidate();
    Pump();
    Capture(p);
    AZoomShown = p->ZoomFactor();
    std::vector<TRowBox> rows = Rows(p->Pages(0)->Bounds);
    w->Close();
    Pump();
    return rows;
  }
};

TEST_F(PreviewZoomWrappedTextTest, WrappedAndPreviewTextsKeepTheirFirstAndLastLinesWhenScaled) {
  const char* single = "gjpqy 0123456789";
  const char* lines = "gjpqy 012\ngjpqy 345\ngjpqy 678";
  const std::vector<TWrappedLink::TKind> kinds = {
      {single, false, taCenterY, 0}, {single, false, taCenterY, 0}, {lines, true, taCenterY, 0},
      {lines, true, taCenterY, 0},   {lines, true, taTop, 8},       {lines, true, taTop, 8}};
  const char* const names[] = {"single line", "wrapped lines", "preview text"};
  Wrapped->Kinds = kinds;
  // Tall rows, then rows as high as their text: the line and four pixels a line of the font.
  Link->RowHeights = {40, 16, 80, 40, 80, 40};
  int zoom100 = 0;
  const std::vector<TRowBox> unscaled = RowsAt(100, 100, zoom100);
  ASSERT_EQ(unscaled.size(), kinds.size());
  for (size_t k = 0; k < 3; ++k) {
    SCOPED_TRACE(names[k]);
    // At 100 % the text fits its row: as high as in the tall one.
    EXPECT_EQ(unscaled[2 * k + 1].Ink.Height(), unscaled[2 * k].Ink.Height());
    ASSERT_GT(unscaled[2 * k].Ink.Height(), 0);
  }
  struct TCase {
    int Scale, Zoom; // the report's scale and the preview's zoom, percent; zoom 0: page width
  };
  const TCase cases[] = {{100, 75}, {100, 66}, {100, 50}, {100, 37}, {100, 0},
                         {70, 100}, {70, 75},  {70, 50},  {89, 66}};
  for (const TCase& c : cases) {
    SCOPED_TRACE("scale " + std::to_string(c.Scale) + " zoom " +
                 (c.Zoom ? std::to_string(c.Zoom) : "width"));
    int zoom = 0;
    const std::vector<TRowBox> rows = RowsAt(c.Scale, c.Zoom, zoom);
    ASSERT_EQ(rows.size(), kinds.size());
    const double factor = c.Scale * zoom / 10000.0;
    // Lines drawn as gray bars (under six device pixels) may fall a pixel either way.
    const int tolerance = factor < 0.51 ? 2 : 1;
    for (size_t k = 0; k < 3; ++k) {
      SCOPED_TRACE(names[k]);
      const TRowBox& tall = rows[2 * k];
      const TRowBox& fit = rows[2 * k + 1];
      ASSERT_GE(fit.Ink.Top, fit.Top);
      EXPECT_LT(fit.Ink.Bottom, fit.Bottom);
      // As high as the unscaled page's text scaled down, and as the tall row's at this scale:
      // no line cut or left out.
      const int expected = int(unscaled[2 * k + 1].Ink.Height() * factor + 0.5);
      EXPECT_GE(fit.Ink.Height(), expected - tolerance - 1)
          << "ink rows " << fit.Ink.Top << ".." << fit.Ink.Bottom << " in the cell's " << fit.Top
          << ".." << fit.Bottom - 1;
      EXPECT_LE(fit.Ink.Height(), expected + tolerance + 1);
      EXPECT_GE(fit.Ink.Height(), tall.Ink.Height() - tolerance);
    }
  }
}

} // namespace
