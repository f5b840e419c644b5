/*
 * Exports the cards of a card view as blocks of cells, a caption cell and a value cell for each
 * visible row, with margins and separators around them. DoExport runs ExportToProvider and then
 * commits. In between, ExportCells registers the styles, gathers the selected cards unless all are
 * wanted, sizes the output and calls WriteCards. The arrangement follows the on-screen layout and
 * is cached with the size; a negative cached size makes the getters call CalculateSize. The style
 * vectors hold provider indexes by visible row, so RegisterStyles must run before cards are
 * written.
 */
#include "export/cxGridCardViewExport.h"

#include "grid/editors/cxEdit.h"
#include "grid/foundation/cxStyles.h"
#include "grid/views/cxGridCardView.h"
#include "grid/views/cxGridCardViewLayout.h"
#include "grid/views/cxGridCellData.h"
#include "platform/rtl/Variants.h"

IMPLEMENT_CLASS(TcxGridCardViewExport, TcxGridCustomExport)

namespace {

// A style layered with colour, text colour and font.
void Merge(TcxStyle* AStyle, TcxExportCellStyle& ACellStyle) {
  cxGridExportApplyStyle(AStyle, ACellStyle, true, true, true);
}

// A border of the given width and colour on one side.
void SetBorder(TcxExportCellStyle& AStyle, int ASide, Integer AWidth, Cardinal AColor) {
  AStyle.Borders[ASide].IsDefault = false;
  AStyle.Borders[ASide].Width = AWidth;
  AStyle.Borders[ASide].Color = AColor;
}

// Rounds up for A >= 0 and B > 0: CeilDiv(7, 3) is 9 / 3 = 3 and CeilDiv(6, 3) is 8 / 3 = 2.
Integer CeilDiv(Integer A, Integer B) { return (A + B - 1) / B; }

} // namespace

TcxGridCardViewExport::TcxGridCardViewExport(const AnsiString& AFileName, Integer AExportType,
                                             TcxCustomGridView* AGridView,
                                             TcxCustomGridViewInfo* AViewInfo)
    : TcxGridCustomExport(AFileName, AExportType, AGridView, AViewInfo) {}

TcxGridCardViewExport::~TcxGridCardViewExport() = default;

TcxGridCardView* TcxGridCardViewExport::CardView() const {
  return static_cast<TcxGridCardView*>(GridView());
}

// When selected cards are exported the count is final only after ExportCells has added them. Card
// makes the same choice of source, so an index below this count fits the list it reads.
Integer TcxGridCardViewExport::CardCount() const {
  return FAllRecords ? CardView()->GetViewData()->GetCardCount() : RecordCount();
}

TcxCustomGridRecord* TcxGridCardViewExport::Card(Integer AIndex) const {
  return FAllRecords ? CardView()->GetViewData()->GetCard(AIndex) : GetRecord(AIndex);
}

// ---------------------------------------------------------------------------------------------
// The run

void TcxGridCardViewExport::DoExport() {
  ExportToProvider();
  Provider()->Commit();
}

void TcxGridCardViewExport::ExportToProvider() {
  TcxGridCustomExport::ExportToProvider();
  ExportCells();
}

// ---------------------------------------------------------------------------------------------
// Output size

void TcxGridCardViewExport::CalculateSize() {
  TcxGridCardView* view = CardView();
  auto* layout = static_cast<TcxGridCardViewViewInfo*>(FViewInfo ? FViewInfo : view->ViewInfo());
  TcxGridCardsViewInfo* cards = layout ? layout->GetCardsViewInfo() : nullptr;
  TcxGridCardViewColumns* columns = cards ? cards->Columns() : nullptr;
  // C card columns on screen, K cards in the first of them. A layout without cards (never
  // calculated, or no room) gives no cards per column or row: the output then has no cards.
  const Integer c = columns ? columns->GetCount() : 0;
  const Integer k = c > 0 ? columns->Items(0)->GetCount() : 0;
  const Integer n = CardCount();
  FCardColumns = FCardRows = 0;
  // Zero, not -1: an empty result counts as calculated, and the getters do not ask again.
  FColumnCountCache = FRowCountCache = 0;
  if (n <= 0 || c <= 0 || k <= 0) return;
  if (view->LayoutDirection() == ldHorizontal) {
    // Cards fill a column downwards before the next begins, so the on-screen number of cards per
    // column is kept. With 7 cards and k = 3 there are 3 card columns and 4 * 3 = 12 output
    // columns: two for each card, two between neighbours and a margin at either side.
    FCardColumns = CeilDiv(n, k);
    FCardRows = std::min(n, k);
    FColumnCountCache = 4 * FCardColumns;
  } else {
    // Cards fill a row across first, so the on-screen number of card columns is kept. With 7 cards
    // and c = 3 there are 3 card rows and 3 * 3 + 1 = 10 output columns: a left margin, then
    // caption, value and one gap for each card column.
    FCardColumns = std::min(n, c);
    FCardRows = CeilDiv(n, c);
    FColumnCountCache = 3 * FCardColumns + 1;
  }
  // Each card row takes two more output rows than the card has: 3 card rows with 4 visible rows
  // give 3 * 6 = 18. That makes one margin row at the top, one at the bottom and two rows between
  // cards.
  FRowCountCache = FCardRows * (view->GetVisibleRowCount() + 2);
}

Integer TcxGridCardViewExport::GetRowCount() {
  if (FRowCountCache < 0) CalculateSize();
  return FRowCountCache;
}

Integer TcxGridCardViewExport::GetColumnCount() {
  if (FColumnCountCache < 0) CalculateSize();
  return FColumnCountCache;
}

// ---------------------------------------------------------------------------------------------
// Styles

void TcxGridCardViewExport::RegisterStyles() {
  TcxGridCardView* view = CardView();
  TcxGridCardViewStyles* styles = view->Styles();
  IcxExportProvider* provider = Provider();
  TcxExportCellStyle style;

  InitStyleNoBorders(style);
  provider->SetDefaultStyle(style);

  const int rows = view->GetVisibleRowCount();
  FValueEvenStyles.assign(size_t(rows), 0);
  FValueOddStyles.assign(size_t(rows), 0);
  FCaptionEvenStyles.assign(size_t(rows), 0);
  FCaptionOddStyles.assign(size_t(rows), 0);
  FCaptionRowValueStyles.assign(size_t(rows), 0);
  FCaptionRowCaptionStyles.assign(size_t(rows), 0);
  if (rows > 0) {
    // A data row's cell: the content styles from the view's to the row's, for a caption then
    // the caption styles from the view's to the row's.
    auto dataCell = [&](TcxGridCardViewRow* ARow, TcxStyle* AParity, bool ACaption) {
      InitStyleNoBorders(style);
      Merge(styles->Content(), style);
      Merge(AParity, style);
      Merge(ARow->Styles()->Content(), style);
      if (ACaption) {
        Merge(styles->RowCaption(), style);
        Merge(ARow->Styles()->Caption(), style);
      }
      return provider->RegisterStyle(style);
    };
    for (int k = 0; k < rows; ++k) {
      TcxGridCardViewRow* row = view->GetVisibleRow(k);
      FValueEvenStyles[size_t(k)] = dataCell(row, styles->ContentEven(), false);
      FValueOddStyles[size_t(k)] = dataCell(row, styles->ContentOdd(), false);
    }
    for (int k = 0; k < rows; ++k) {
      TcxGridCardViewRow* row = view->GetVisibleRow(k);
      FCaptionEvenStyles[size_t(k)] = dataCell(row, styles->ContentEven(), true);
      FCaptionOddStyles[size_t(k)] = dataCell(row, styles->ContentOdd(), true);
    }
    for (int k = 0; k < rows; ++k) {
      TcxGridCardViewRow* row = view->GetVisibleRow(k);
      InitStyleNoBordersFace(style);
      Merge(styles->CaptionRow(), style);
      Merge(row->Styles()->CaptionRow(), style);
      // Both indexes start from the same style but are kept apart, because AddCardBorders gives
      // one the right edge and the other the left edge. Caption rows have no even and odd
      // variants.
      FCaptionRowValueStyles[size_t(k)] = provider->RegisterStyle(style);
      FCaptionRowCaptionStyles[size_t(k)] = provider->RegisterStyle(style);
    }
    // Must follow the loops above: it reads the styles they registered and puts the indexes of
    // bordered copies in their place.
    AddCardBorders();
  }

  InitStyleNoBorders(style);
  Merge(styles->Background(), style);
  FBackgroundStyle = provider->RegisterStyle(style);

  // The separator line lies between two separator columns (rows), half of it on each.
  TcxGridCardViewOptionsView* options = view->OptionsView();
  const Integer width = options->SeparatorWidth();
  const Cardinal color = ExportColorToRGB(options->GetSeparatorColor());
  const bool horizontal = view->LayoutDirection() == ldHorizontal;
  // All four start as the background. The layout direction decides which two get a border; the
  // other two stay plain.
  TcxExportCellStyle left = style, top = style, right = style, bottom = style;
  if (horizontal) {
    // The halves add up to the full width: 3 gives 2 on the right side of the first separator
    // column and 1 on the left side of the second.
    SetBorder(right, cxBorderRight, CeilDiv(width, 2), color);
    SetBorder(left, cxBorderLeft, width / 2, color);
  } else {
    // Here the larger half belongs to the lower row: a width of 3 gives 1 under the upper
    // separator row and 2 on top of the lower one.
    SetBorder(top, cxBorderTop, CeilDiv(width, 2), color);
    SetBorder(bottom, cxBorderBottom, width / 2, color);
  }
  FSeparatorLeftStyle = provider->RegisterStyle(left);
  FSeparatorTopStyle = provider->RegisterStyle(top);
  FSeparatorRightStyle = provider->RegisterStyle(right);
  FSeparatorBottomStyle = provider->RegisterStyle(bottom);
}

void TcxGridCardViewExport::AddCardBorders() {
  TcxGridCardView* view = CardView();
  TcxStyle* border = view->Styles()->CardBorder();
  // Without a card border style the cells keep the styles they have, whatever the border width
  // option says.
  if (!border) return;
  const Cardinal color = ExportColorToRGB(border->Color());
  const Integer width = view->OptionsView()->CardBorderWidth();
  IcxExportProvider* provider = Provider();
  const int rows = view->GetVisibleRowCount();
  // Row 0 gets the card's top edge, row n - 1 its bottom edge, every row the left edge on its
  // captions and the right edge on its values.
  for (int k = 0; k < rows; ++k) {
    struct TEntry {
      std::vector<Integer>* Styles;
      int Side;
    };
    const TEntry entries[] = {
        {&FValueEvenStyles, cxBorderRight},       {&FValueOddStyles, cxBorderRight},
        {&FCaptionEvenStyles, cxBorderLeft},      {&FCaptionOddStyles, cxBorderLeft},
        {&FCaptionRowValueStyles, cxBorderRight}, {&FCaptionRowCaptionStyles, cxBorderLeft},
    };
    for (const TEntry& entry : entries) {
      Integer& index = (*entry.Styles)[size_t(k)];
      // The style is copied and registered anew, so other cells that use the old index are not
      // touched. With a single visible row k is both first and last, and the row gets the top and
      // the bottom edge.
      TcxExportCellStyle style = *provider->GetStyle(index);
      if (k == 0) SetBorder(style, cxBorderTop, width, color);
      SetBorder(style, entry.Side, width, color);
      if (k == rows - 1) SetBorder(style, cxBorderBottom, width, color);
      index = provider->RegisterStyle(style);
    }
  }
}

// ---------------------------------------------------------------------------------------------
// Cells

void TcxGridCardViewExport::ExportCells() {
  RegisterStyles();
  if (!FAllRecords) {
    TcxGridCardViewViewData* data = CardView()->GetViewData();
    // Cards are added in the view's order, which is then the order in which they fill the output.
    for (int i = 0; i < data->GetCardCount(); ++i) {
      TcxGridCard* card = data->GetCard(i);
      if (card->GetSelected()) AddRecord(card, true);
    }
    // The size depends on the cards chosen: a size asked before they were known is stale.
    FColumnCountCache = FRowCountCache = -1;
  }
  const Integer columns = GetColumnCount(), rows = GetRowCount();
  // No cards: neither range nor cells (the writer still commits).
  if (columns < 1 || rows < 1) return;
  Provider()->SetRange(columns, rows, false);
  WriteCards();
}

void TcxGridCardViewExport::WriteCards() {
  TcxGridCardView* view = CardView();
  IcxExportProvider* provider = Provider();
  const Integer columns = GetColumnCount(), rows = GetRowCount();
  // Cells past what the writer keeps (256 columns, 65,536 rows of a workbook) are skipped.
  const Integer keptColumns = columns - CutColumnCount(), keptRows = rows - CutRowCount();
  // The whole kept range gets the background first. Cards and separators then replace it, and what
  // is left shows as margins and as empty places after the last card.
  for (int r = 0; r < keptRows; ++r)
    for (int c = 0; c < keptColumns; ++c) provider->SetCellStyle(c, r, FBackgroundStyle);

  const Integer n = view->GetVisibleRowCount();
  const Integer count = CardCount();
  // Counts the cards in filling order, down a column or across a row. Returning after the last
  // card leaves both loops at once, so Card is not asked for an index past the end and no
  // separator follows the last card.
  Integer i = 0;
  if (view->LayoutDirection() == ldHorizontal) {
    Integer x = 1;
    for (int column = 0; column < FCardColumns; ++column) {
      Integer y = 1;
      for (int k = 0; k < FCardRows; ++k) {
        WriteCard(x, y, Card(i));
        if (++i >= count) return;
        // A card of 4 rows at y = 1 fills rows 1 to 4; rows 5 and 6 lie between it and the next
        // card at 7.
        y += n + 2;
      }
      // For x = 1 the card takes columns 1 and 2, the separator 3 and 4, and the next card column
      // starts at 5.
      provider->SetColumnWidth(x + 2, 15);
      provider->SetColumnWidth(x + 3, 15);
      WriteVerticalSeparator(x + 2);
      x += 4;
    }
  } else {
    Integer y = 1;
    for (int row = 0; row < FCardRows; ++row) {
      Integer x = 1;
      for (int k = 0; k < FCardColumns; ++k) {
        WriteCard(x, y, Card(i));
        if (++i >= count) return;
        // Later card rows use the same output columns, so the widths are set during the first one.
        if (row == 0) provider->SetColumnWidth(x + 2, 15);
        x += 3;
      }
      // Reached when a row of cards is full and more cards follow.
      WriteHorizontalSeparator(y + n);
      y += n + 2;
    }
  }
}

void TcxGridCardViewExport::WriteVerticalSeparator(Integer A) {
  IcxExportProvider* provider = Provider();
  const Integer rows = GetRowCount();
  // The first and the last output row are left out and stay plain margin.
  for (int r = 1; r <= rows - 2; ++r) {
    provider->SetCellStyle(A, r, FSeparatorRightStyle);
    provider->SetCellStyle(A + 1, r, FSeparatorLeftStyle);
  }
}

void TcxGridCardViewExport::WriteHorizontalSeparator(Integer A) {
  IcxExportProvider* provider = Provider();
  const Integer columns = GetColumnCount();
  if (columns < 3) return;
  // Runs through the gaps between cards as well, so the line is unbroken; the outermost columns
  // stay plain margin.
  for (int c = 1; c <= columns - 2; ++c) {
    provider->SetCellStyle(c, A, FSeparatorBottomStyle);
    provider->SetCellStyle(c, A + 1, FSeparatorTopStyle);
  }
}

void TcxGridCardViewExport::WriteCard(Integer X, Integer Y, TcxCustomGridRecord* ACard) {
  TcxGridCardView* view = CardView();
  IcxExportProvider* provider = Provider();
  // The card's index among the view's cards picks the even or odd styles, whatever its place.
  const bool odd = ACard->Index() % 2 != 0;
  const int rows = view->GetVisibleRowCount();
  for (int k = 0; k < rows; ++k) {
    TcxGridCardViewRow* row = view->GetVisibleRow(k);
    const size_t s = size_t(k);
    Integer captionStyle, valueStyle;
    // A caption row looks the same in even and odd cards.
    if (row->Kind() == rkCaption) {
      captionStyle = FCaptionRowCaptionStyles[s];
      valueStyle = FCaptionRowValueStyles[s];
    } else {
      captionStyle = odd ? FCaptionOddStyles[s] : FCaptionEvenStyles[s];
      valueStyle = odd ? FValueOddStyles[s] : FValueEvenStyles[s];
    }
    provider->SetCellStyle(X, Y + k, captionStyle);
    provider->SetCellStyle(X + 1, Y + k, valueStyle);
    provider->SetCellDataString(X, Y + k, row->Caption());
    // FTypedValues affects the value cell alone; the caption is written as text either way.
    if (FTypedValues) provider->SetCellValue(X + 1, Y + k, GetCellValue(ACard, row));
    else provider->SetCellDataString(X + 1, Y + k, GetCellText(ACard, row));
  }
  if (rows > 0) {
    TcxGridCardViewOptionsView* options = view->OptionsView();
    // The value column gets the card's width less both borders: 200 with a border of 1 gives 198.
    // Cards below one another set the same width again, which changes nothing.
    provider->SetColumnWidth(X + 1, options->CardWidth() - 2 * options->CardBorderWidth());
  }
}

AnsiString TcxGridCardViewExport::GetCellText(TcxCustomGridRecord* ACard,
                                              TcxGridCardViewRow* ARow) {
  return TcxGridCellData(ACard, ARow).DisplayText();
}

Variant TcxGridCardViewExport::GetCellValue(TcxCustomGridRecord* ACard, TcxGridCardViewRow* ARow) {
  return TcxGridCellData(ACard, ARow).TypedValue();
}

bool TcxGridCardViewExport::HasSelectedRecords(TcxCustomGridView* AView) {
  // The type is tested here, unlike in CardView(): null or another kind of view gives false. The
  // search ends at the first selected record.
  auto* cards = dynamic_cast<TcxGridCardView*>(AView);
  if (!cards) return false;
  TcxCustomGridTableViewData* data = cards->TableViewData();
  for (int i = 0; i < data->GetRecordCount(); ++i)
    if (data->GetRecord(i)->GetSelected()) return true;
  return false;
}

// ---------------------------------------------------------------------------------------------
void cxGridRegisterCardViewExport() {
  // Ties this walker to the card view class, on which the unchecked cast in CardView relies.
  RegisterGridExportClass(TcxGridCardView::StaticClass(),
                          TcxGridExportClass::Of<TcxGridCardViewExport>());
}
