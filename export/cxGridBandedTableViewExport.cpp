/*
 * Exports a banded table view as rows and columns: pixel widths of bands and headers become map
 * columns, and one record fills as many output rows as the tallest band has lines. BuildTableMap
 * lays out that map. ExportCells registers the styles, reads the map into FColumnBands and FLines,
 * writes the band captions and the header background, then hands over to the inherited
 * ExportRecords. ExportRow needs those tables filled; it paints backgrounds first, then cells,
 * then borders. Line count, row count and band edges are computed once and kept.
 */
#include "export/cxGridBandedTableViewExport.h"

#include <algorithm>

#include "grid/foundation/cxStyles.h"
#include "grid/views/cxGridBandedTableView.h"
#include "grid/views/cxGridBandedTableViewInfo.h"
#include "grid/views/cxGridRows.h"
#include "grid/views/cxGridTableViewHeaders.h"
#include "platform/rtl/Variants.h"

IMPLEMENT_CLASS(TcxGridBandedTableViewExport, TcxGridTableViewExport)

namespace {

// Callers merge from the general style to the specific one, so a band's own style goes on after
// the view's.
void Merge(TcxStyle* AStyle, TcxExportCellStyle& ACellStyle) {
  cxGridExportApplyStyle(AStyle, ACellStyle, true, true, true);
}

// The cast is unchecked: AViewInfo must be the view info of a banded table view.
TcxGridBandsViewInfo* BandsOf(TcxCustomGridViewInfo* AViewInfo) {
  return static_cast<TcxGridBandedTableViewInfo*>(AViewInfo)
      ->BandedHeaderViewInfo()
      ->BandsViewInfo();
}

} // namespace

TcxGridBandedTableViewExport::TcxGridBandedTableViewExport(const AnsiString& AFileName,
                                                           Integer AExportType,
                                                           TcxCustomGridView* AGridView,
                                                           TcxCustomGridViewInfo* AViewInfo)
    : TcxGridTableViewExport(AFileName, AExportType, AGridView, AViewInfo) {}

TcxGridBandedTableViewExport::~TcxGridBandedTableViewExport() = default;

TcxGridBandedTableView* TcxGridBandedTableViewExport::BandedView() const {
  return static_cast<TcxGridBandedTableView*>(GridView());
}

// At least 1, even when the bands report no lines: BuildTableMap clamps row indexes to lines - 1,
// and std::clamp needs an upper bound that is not below 0. The layout given to the walker is used
// first, else the view's own.
Integer TcxGridBandedTableViewExport::GetRecordLineCount() {
  if (FLineCount < 0) {
    TcxGridBandsViewInfo* bands = BandsOf(FViewInfo ? FViewInfo : BandedView()->ViewInfo());
    FLineCount = std::max(1, bands->GetLineCount());
  }
  return FLineCount;
}

// Band captions add GetBandLineCount() rows, 1 here, above what the base class counts: 20
// inherited rows become 21. The sum is kept, so options or records that change after the first
// call do not alter it.
Integer TcxGridBandedTableViewExport::GetRowCount() {
  if (FRowCountCache < 0)
    FRowCountCache = (BandedView()->OptionsView()->BandHeaders() ? GetBandLineCount() : 0) +
                     TcxGridTableViewExport::GetRowCount();
  return FRowCountCache;
}

// Once ExportCells has filled FColumnBands this is an array read, which matters for the calls per
// cell in ExportRow. Before that, or for a column outside the table, the band line is searched.
// Ranges are half open: a band with Col 3 and ColCount 2 holds columns 3 and 4.
Integer TcxGridBandedTableViewExport::GetBandIndex(Integer ACol) const {
  if (ACol >= 0 && ACol < Integer(FColumnBands.size())) return FColumnBands[size_t(ACol)];
  TcxGridExportTableMapLine* line = TableMap()->BandLine();
  TcxGridExportTableMapItem item;
  for (int k = 0; k < line->Count(); ++k) {
    line->GetItem(k, item);
    if (ACol >= item.Col && ACol < item.Col + item.ColCount) return k;
  }
  return -1;
}

// A column out of range counts as no edge, and until ExportCells has filled FEdgeColumn that is
// the answer for every column.
bool TcxGridBandedTableViewExport::IsBandEdge(Integer ACol) const {
  return ACol >= 0 && ACol < Integer(FEdgeColumn.size()) && FEdgeColumn[size_t(ACol)];
}

// ---------------------------------------------------------------------------------------------
// The map

Integer TcxGridBandedTableViewExport::FirstBandWidth(Integer AContentWidth, Integer AGroupIndents,
                                                     bool AHasDetails, Integer ADetailIndentWidth) {
  // Equal widths count as too narrow, since the indents would then fill the whole band. Content 30
  // with indents 36 gives 37, or 54 with details and a detail indent of 18; content 37 stays 37.
  if (AGroupIndents < AContentWidth) return AContentWidth;
  return AGroupIndents + (AHasDetails ? ADetailIndentWidth : 1);
}

void TcxGridBandedTableViewExport::ClampFirstCell(Integer AStart, Integer AItemCol,
                                                  Integer AItemCount, Integer& ACol,
                                                  Integer& ACount) {
  // Past its item the cell would start right of where it ends: a merge of 0 or fewer columns.
  const Integer end = AItemCol + std::max<Integer>(1, AItemCount);
  // An item at column 0 spanning 4 with AStart 1 gives column 1 and count 3; with AStart 6 the
  // start is pulled back to 3 and the count is 1. Counting an item as one column at least keeps
  // end - 1 from falling below AItemCol, which std::clamp requires.
  ACol = std::clamp(AStart, AItemCol, end - 1);
  ACount = std::max<Integer>(1, end - ACol);
}

// Walks the bands twice with the same widths. The first pass gives the map its pixel edges, the
// second places columns and bands, so each item ends on an edge already added.
void TcxGridBandedTableViewExport::BuildTableMap() {
  TcxGridBandedTableView* view = BandedView();
  TcxGridBandsViewInfo* bands = BandsOf(FViewInfo ? FViewInfo : view->ViewInfo());
  TcxGridExportTableMap* map = TableMap();
  const int lines = GetRecordLineCount();
  const int indents = view->GroupedColumnCount() * GetGroupIndentWidth();
  // A running position per band row; rows past the last line share the last entry.
  std::vector<Integer> positions;
  auto rowOf = [&](TcxGridColumnHeaderViewInfo* AHeader) {
    const int r = static_cast<TcxGridBandedColumn*>(AHeader->Column())->Position()->RowIndex();
    return size_t(std::clamp(r, 0, lines - 1));
  };
  int x = 0;
  for (int k = 0; k < bands->GetCount(); ++k) {
    TcxGridBandViewInfo* band = bands->GetItem(k);
    // Each band row starts again at the band's left side and advances by its own headers. In a
    // band at x = 100 with headers of 60 and 40 in row 0 and one of 100 in row 1, the edges fall
    // at 160, 200 and 200.
    positions.assign(size_t(lines), x);
    for (int i = 0; i < band->GetColumnViewInfoCount(); ++i) {
      TcxGridColumnHeaderViewInfo* header = band->GetColumnViewInfo(i);
      Integer& position = positions[rowOf(header)];
      position += header->Width();
      map->AddColumnEdge(position);
    }
    int width = band->GetContentWidth();
    // Group indents lie at the left of the table, so the first band is the one they can swallow.
    // The extra width goes to the band, not to its headers, and the next band starts right of it.
    if (k == 0 && indents >= width) {
      FFirstBandWidth = FirstBandWidth(width, indents, FHasDetails, GetDetailIndentWidth());
      width = FFirstBandWidth;
    }
    x += width;
    map->AddColumnEdge(x);
  }
  if (view->Bands()->GetVisibleCount() > 0 && view->VisibleColumnCount() > 0) AddIndentEdges();

  x = 0;
  for (int k = 0; k < bands->GetCount(); ++k) {
    TcxGridBandViewInfo* band = bands->GetItem(k);
    positions.assign(size_t(lines), x);
    for (int i = 0; i < band->GetColumnViewInfoCount(); ++i) {
      TcxGridColumnHeaderViewInfo* header = band->GetColumnViewInfo(i);
      auto* column = static_cast<TcxGridBandedColumn*>(header->Column());
      const size_t r = rowOf(header);
      // The column's Index() comes back as ItemIndex in ExportRow, where it selects the cell's
      // style and value.
      map->AddItem(positions[r], Integer(r), header->Width(), column->Position()->LineCount(),
                   column->Index(), column->Caption());
      positions[r] += header->Width();
    }
    // Must repeat the width chosen in the first pass, or the bands after the first would drift off
    // their edges. FFirstBandWidth is -1 when the band was not widened.
    const int width = k == 0 && FFirstBandWidth > 0 ? FFirstBandWidth : band->GetContentWidth();
    map->AddBandItem(x, width, band->Band()->Caption(), band->Band()->Index());
    x += width;
  }
}

// ---------------------------------------------------------------------------------------------
// Styles

TcxStyle* TcxGridBandedTableViewExport::PreviewBandContent() const {
  // Gives null when the preview has no column or its column belongs to no band.
  auto* column = static_cast<TcxGridBandedColumn*>(BandedView()->Preview()->Column());
  TcxGridBand* band = column ? column->Position()->Band() : nullptr;
  return band ? band->Styles()->Content() : nullptr;
}

TcxStyle* TcxGridBandedTableViewExport::ColumnBandContent(Integer AColumnIndex) const {
  TcxGridBand* band = BandedView()->Columns(AColumnIndex)->Position()->Band();
  return band ? band->Styles()->Content() : nullptr;
}

// The four getters from here on choose the parity style and the band style; the layering itself is
// left to PreviewStyle and ContentStyle.
void TcxGridBandedTableViewExport::GetPreviewEvenStyle(TcxExportCellStyle& AStyle) {
  PreviewStyle(BandedView()->Styles()->ContentEven(), PreviewBandContent(), AStyle);
}

void TcxGridBandedTableViewExport::GetPreviewOddStyle(TcxExportCellStyle& AStyle) {
  PreviewStyle(BandedView()->Styles()->ContentOdd(), PreviewBandContent(), AStyle);
}

void TcxGridBandedTableViewExport::GetContentEvenStyle(Integer AColumnIndex,
                                                       TcxExportCellStyle& AStyle) {
  ContentStyle(AColumnIndex, BandedView()->Styles()->ContentEven(), ColumnBandContent(AColumnIndex),
               AStyle);
}

void TcxGridBandedTableViewExport::GetContentOddStyle(Integer AColumnIndex,
                                                      TcxExportCellStyle& AStyle) {
  ContentStyle(AColumnIndex, BandedView()->Styles()->ContentOdd(), ColumnBandContent(AColumnIndex),
               AStyle);
}

// The vectors are filled by position among the visible bands but read with positions in the map's
// band line, so both orders must agree.
void TcxGridBandedTableViewExport::RegisterStyles() {
  TcxGridTableViewExport::RegisterStyles();
  TcxGridBandedTableView* view = BandedView();
  TcxGridBandedTableViewStyles* styles = view->Styles();
  IcxExportProvider* provider = Provider();
  TcxGridBands* bands = view->Bands();
  const int count = bands->GetVisibleCount();
  TcxExportCellStyle style;
  FBandHeaderStyles.assign(size_t(count), 0);
  FBandBackgroundStyles.assign(size_t(count), 0);
  FBandContentEvenStyles.assign(size_t(count), 0);
  FBandContentOddStyles.assign(size_t(count), 0);
  for (int k = 0; k < count; ++k) {
    TcxGridBand* band = bands->GetVisibleItem(k);
    InitStyleCentredFace(style);
    style.AlignText = cxGridExportConvertAlignment(band->HeaderAlignmentHorz());
    Merge(styles->BandHeader(), style);
    Merge(band->Styles()->Header(), style);
    FBandHeaderStyles[size_t(k)] = provider->RegisterStyle(style);
  }
  for (int k = 0; k < count; ++k) {
    TcxGridBand* band = bands->GetVisibleItem(k);
    InitStyleNoBordersGray(style);
    Merge(styles->BandBackground(), style);
    Merge(band->Styles()->Background(), style);
    // Background and content cells drop any font style flags the merged styles brought; the band
    // headers above keep theirs.
    style.FontStyle = 0;
    FBandBackgroundStyles[size_t(k)] = provider->RegisterStyle(style);
  }
  for (int k = 0; k < count; ++k) {
    TcxGridBand* band = bands->GetVisibleItem(k);
    // Layers the view's content, then the parity style, then the band's content. Each band calls
    // it twice and so gets an even and an odd index.
    auto content = [&](TcxStyle* AParity) {
      InitStyleNoBorders(style);
      Merge(styles->Content(), style);
      Merge(AParity, style);
      Merge(band->Styles()->Content(), style);
      style.FontStyle = 0;
      return provider->RegisterStyle(style);
    };
    FBandContentEvenStyles[size_t(k)] = content(styles->ContentEven());
    FBandContentOddStyles[size_t(k)] = content(styles->ContentOdd());
  }
  // One background serves all bands; ExportRow uses it for the footer and for group footers.
  InitStyleNoBordersFace(style);
  Merge(styles->Footer(), style);
  style.FontStyle = 0;
  FFooterBackgroundStyle = provider->RegisterStyle(style);
}

// ---------------------------------------------------------------------------------------------
// Cells

void TcxGridBandedTableViewExport::ExportCells() {
  RegisterStyles();
  // Has to come before the emptiness test below, which reads RecordCount().
  if (!FAllRecords) CollectSelectedRecords();
  TcxGridBandedTableView* view = BandedView();
  TcxGridBandedTableOptionsView* options = view->OptionsView();
  if (view->Bands()->GetVisibleCount() == 0) return;
  // With no record selected there is still something to write if the header or the footer is
  // shown.
  if (!FAllRecords && RecordCount() == 0 && !options->Header() && !options->Footer()) return;
  TcxGridExportTableMap* map = TableMap();
  const bool columns = view->VisibleColumnCount() > 0;
  if (columns) {
    if (!SetTableRange()) return;
  } else {
    // Bands without visible columns give a single row for their captions. SetTableRange is not
    // called on this path, so the range and the widths are set here, the widths just for columns
    // the writer keeps.
    FColumnCount = map->ColumnCount();
    FRowCount = 1;
    if (FColumnCount <= 0) return;
    Provider()->SetRange(FColumnCount, FRowCount, false);
    const Integer written = WrittenColumnCount();
    for (int i = 0; i < written; ++i) Provider()->SetColumnWidth(i, map->GetColumnWidth(i));
  }

  // The band of every map column, and the lines' items, read once.
  FColumnBands.assign(size_t(FColumnCount), -1);
  TcxGridExportTableMapLine* bandLine = map->BandLine();
  TcxGridExportTableMapItem item;
  for (int k = 0; k < bandLine->Count(); ++k) {
    bandLine->GetItem(k, item);
    // Both ends are clipped to the table, so a band reaching past it cannot write outside the
    // vector. Columns in no band keep -1.
    for (int c = std::max(0, item.Col); c < item.Col + item.ColCount && c < FColumnCount; ++c)
      FColumnBands[size_t(c)] = k;
  }
  FLines.assign(size_t(map->LineCount()), {});
  for (int l = 0; l < map->LineCount(); ++l) {
    TcxGridExportTableMapLine* line = map->GetLine(l);
    FLines[size_t(l)].resize(size_t(line->Count()));
    for (int i = 0; i < line->Count(); ++i) line->GetItem(i, FLines[size_t(l)][size_t(i)]);
  }
  LoadHeaderLine();

  IcxExportProvider* provider = Provider();
  Integer row = 0;
  if (options->BandHeaders()) {
    for (int k = 0; k < bandLine->Count(); ++k) {
      bandLine->GetItem(k, item);
      WriteCell(item.Col, 0, item.ColCount, FBandHeaderStyles[size_t(k)], item.Caption, nullptr);
    }
    // The table's own rows start below the captions; without band headers row stays 0.
    row = GetBandLineCount();
  }
  if (!columns) return;

  // The header area under the bands. Without a header line these rows are the records' and get
  // their own styles; past the range (no records either) nothing is written.
  const Integer lines = GetRecordLineCount();
  if (options->Header())
    for (int c = 0; c < FColumnCount; ++c) {
      const Integer band = GetBandIndex(c);
      if (band < 0) continue;
      for (int r = row; r < row + lines; ++r)
        provider->SetCellStyle(c, r, FBandBackgroundStyles[size_t(band)]);
    }

  // A column is an edge when the next one belongs to a later band: columns in bands 0 0 1 1 1 2
  // give edges 1 and 4. The right side of the last band is not among them.
  if (!FBandEdgesBuilt) {
    for (int c = 1; c < FColumnCount; ++c)
      if (GetBandIndex(c - 1) < GetBandIndex(c)) FBandEdgeColumns.push_back(c - 1);
    FBandEdgesBuilt = true;
  }
  FEdgeColumn.assign(size_t(FColumnCount), false);
  for (Integer c : FBandEdgeColumns) FEdgeColumn[size_t(c)] = true;

  ExportRecords(row);
}

void TcxGridBandedTableViewExport::SetBorders(Integer ACol, Integer ARow, bool ALeft, bool ATop,
                                              bool ARight, bool ABottom) {
  IcxExportProvider* provider = Provider();
  TcxExportCellStyle* current = provider->GetCellStyle(ACol, ARow);
  if (!current) return; // past what the writer keeps
  // Works on a copy because cells can share one registered style, and a border set in place would
  // show on all of them.
  TcxExportCellStyle style = *current;
  bool changed = false;
  auto set = [&](bool AWanted, int ASide) {
    // Sides not asked for keep what they have; a side asked for ends at width 1, whatever other
    // width it had.
    if (!AWanted || style.Borders[ASide].Width == 1) return;
    style.Borders[ASide].Width = 1;
    changed = true;
  };
  set(ALeft, cxBorderLeft);
  set(ATop, cxBorderTop);
  set(ARight, cxBorderRight);
  set(ABottom, cxBorderBottom);
  if (changed) provider->SetCellStyleRecord(ACol, ARow, style);
}

// Writes one header, record or footer over GetRecordLineCount() output rows from ARow down.
// APosition gives the parity and the record, ALevel the depth of the group indents.
void TcxGridBandedTableViewExport::ExportRow(Integer ARow, Integer APosition, Integer ALevel,
                                             Byte AKind) {
  TcxGridBandedTableView* view = BandedView();
  IcxExportProvider* provider = Provider();
  const Integer lines = GetRecordLineCount();
  const bool whenExpanded = view->OptionsView()->GroupFooters() == gfVisibleWhenExpanded;
  const TcxGridLines gridLines = view->OptionsView()->GridLines();
  const bool vertical = gridLines == glBoth || gridLines == glVertical;
  const bool horizontal = gridLines == glBoth || gridLines == glHorizontal;
  const Integer last = std::min(FColumnCount, WrittenColumnCount());

  // Background first: the cells then cover it.
  if (AKind == rkFooter || AKind == rkGroupFooter) {
    for (int c = 0; c < last; ++c)
      for (int r = ARow; r < ARow + lines; ++r)
        provider->SetCellStyle(c, r, FFooterBackgroundStyle);
  } else if (AKind == rkData) {
    // Parity comes from APosition, not from the output row, so all rows of one record look alike.
    const auto& styles = APosition % 2 ? FBandContentOddStyles : FBandContentEvenStyles;
    for (int c = 0; c < last; ++c) {
      const Integer band = GetBandIndex(c);
      if (band < 0) continue;
      for (int r = ARow; r < ARow + lines; ++r) provider->SetCellStyle(c, r, styles[size_t(band)]);
    }
  }

  TcxCustomGridRecord* record =
      (AKind == rkData || AKind == rkGroupFooter) ? Walked(APosition) : nullptr;
  const Integer firstColumn = ALevel + (FHasDetails ? 1 : 0);
  // Group footers shown when expanded sit one level deeper. At ALevel 1 they get 2 indents and
  // start at column 2, while a data row gets 1 indent and starts at column 1, or at 2 with
  // details.
  const Integer indents = AKind == rkGroupFooter && whenExpanded ? ALevel + 1 : ALevel;
  // The height used so far in each band, in rows below ARow. A band with items 1 and 2 rows high
  // on its first map line leaves 2, so its items on the next line start at ARow + 2. Other bands
  // are not pushed down by it.
  std::vector<Integer> offsets(TableMap()->BandLine()->Count(), 0);
  std::vector<bool> indented(size_t(lines), false);
  for (const auto& line : FLines) {
    Integer band = -1, y = ARow;
    for (size_t j = 0; j < line.size(); ++j) {
      const TcxGridExportTableMapItem& item = line[j];
      const Integer b = GetBandIndex(item.Col);
      if (b < 0) continue;
      // Items of one band on one line share the row under that band's tallest cell so far.
      if (b != band) {
        y = ARow + offsets[size_t(b)];
        band = b;
      }
      Integer col = item.Col, count = item.ColCount;
      // Of a record's or group footer's items, the first on a line is the one that can overlap the
      // indents. Header and footer items keep their full range.
      if (j == 0 && b == 0 && (AKind == rkData || AKind == rkGroupFooter)) {
        // The first cell starts right of the indents, inside its item.
        const Integer start = AKind == rkData ? firstColumn : (whenExpanded ? ALevel + 1 : ALevel);
        ClampFirstCell(start, item.Col, item.ColCount, col, count);
      }
      if (AKind == rkData || AKind == rkGroupFooter)
        for (Integer r = y; r < y + item.LineCount && r < ARow + lines; ++r)
          if (!indented[size_t(r - ARow)]) {
            // Indents go out once for each output row and before the item's own cell. An item
            // several rows high indents them all, and a later map line does not repeat them. The
            // loop's limit of ARow + lines keeps the index inside the vector.
            WriteIndentCells(indents, r);
            indented[size_t(r - ARow)] = true;
          }
      switch (AKind) {
      case rkHeader:
        WriteCell(col, y, count, FHeaderStyles[size_t(item.ItemIndex)], item.Caption, nullptr,
                  item.LineCount);
        break;
      case rkData: {
        const Integer style = APosition % 2 ? FContentOddStyles[size_t(item.ItemIndex)]
                                            : FContentEvenStyles[size_t(item.ItemIndex)];
        if (FTypedValues) {
          WriteValueCell(col, y, count, style, record, item.ItemIndex, item.LineCount);
        } else {
          WriteCell(col, y, count, style, GetCellText(record, item.ItemIndex), nullptr,
                    item.LineCount);
        }
        break;
      }
      default: {
        Variant value;
        AnsiString text;
        // The text and the value come back through the last two arguments, and FTypedValues
        // decides which is written. An rkFooter row passes a null record.
        const Integer style =
            FooterCell(AKind, view->Columns(item.ItemIndex), record, ALevel, text, value);
        if (FTypedValues) WriteCell(col, y, count, style, AnsiString(), &value, item.LineCount);
        else WriteCell(col, y, count, style, text, nullptr, item.LineCount);
        break;
      }
      }
      offsets[size_t(b)] = std::max(offsets[size_t(b)], y - ARow + item.LineCount);
    }
  }

  // Borders on copies of the cells' styles.
  if (AKind == rkFooter || AKind == rkGroupFooter) {
    // Borders must follow the cells, since SetBorders starts from the style now in each cell. The
    // line runs above the first and below the last output row, for group footers from the right of
    // their indents.
    const Integer from = AKind == rkFooter ? 0 : (whenExpanded ? ALevel + 1 : ALevel);
    for (int c = from; c < last; ++c)
      for (int r = ARow; r < ARow + lines; ++r)
        SetBorders(c, r, false, r == ARow, false, r == ARow + lines - 1);
  } else if (AKind == rkData) {
    // At a band edge both neighbours get the line: with edges at 1 and 4, column 1 has it on the
    // right and column 2 on the left, and likewise 4 and 5. Horizontal lines frame the record as a
    // whole, not its inner rows.
    for (int c = ALevel; c < last; ++c)
      for (int r = ARow; r < ARow + lines; ++r)
        SetBorders(c, r, vertical && c > 0 && IsBandEdge(c - 1), horizontal && r == ARow,
                   vertical && IsBandEdge(c), horizontal && r == ARow + lines - 1);
  }
}

// ---------------------------------------------------------------------------------------------
void cxGridRegisterBandedTableViewExport() {
  // Ties this walker to the banded view class, which is what the unchecked casts in BandedView and
  // BandsOf rely on.
  RegisterGridExportClass(TcxGridBandedTableView::StaticClass(),
                          TcxGridExportClass::Of<TcxGridBandedTableViewExport>());
}
