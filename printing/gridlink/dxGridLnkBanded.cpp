/*
 * Extends the printing of table views to banded ones, where bands stand side by side, each holds
 * rows of columns, and a row of band headers is added. The adapter measures in a fixed order: band
 * widths first, then the columns of each band row fitted into their band, then places summed up
 * from both. The formatter turns these results into page breaks, cell bounds and styles, and the
 * bands producer asks it for all it puts into the header row. Each header cell carries its band as
 * creator, which is how the helper recognises it later. The registration function at the end
 * connects the classes to their factories.
 */
#include "printing/gridlink/dxGridLnkBanded.h"

#include <algorithm>

#include "grid/data/cxDBData.h"
#include "grid/foundation/cxClasses.h"
#include "grid/views/cxGridBandedTableView.h"
#include "grid/views/cxGridBandedTableViewInfo.h"
#include "grid/views/cxGridDBBandedTableView.h"
#include "grid/views/cxGridTableViewHeaders.h"
#include "printing/engine/dxPSReportCellData.h"
#include "printing/gridlink/dxGridLnk.h"
#include "printing/gridlink/dxGridLnkOptions.h"

IMPLEMENT_CLASS_FACTORY(TdxGridBandedTableViewAdapter, TdxGridTableViewAdapter)
IMPLEMENT_CLASS_FACTORY(TdxGridDBBandedTableViewAdapter, TdxGridBandedTableViewAdapter)
IMPLEMENT_CLASS(TdxGridBandedTableViewFormatter, TdxGridTableViewFormatter)
IMPLEMENT_CLASS_FACTORY(TdxGridTableViewBandsProducer, TdxGridTableViewRowSubItemsProducer)
IMPLEMENT_CLASS_FACTORY(TdxGridBandedTableViewBuilder, TdxGridTableViewBuilder)
IMPLEMENT_CLASS_FACTORY(TdxGridDBBandedTableViewBuilder, TdxGridBandedTableViewBuilder)
IMPLEMENT_CLASS_FACTORY(TdxGridBandedTableViewHelper, TdxGridTableViewHelper)

// ---------------------------------------------------------------------------------------------
TClass TdxGridBandedTableViewAdapter::GridViewClass() {
  return TcxGridBandedTableView::StaticClass();
}

// The cast is unchecked. It holds because the factory pairs this adapter with GridViewClass, so an
// adapter made by hand must be given a banded view too.
TcxGridBandedTableView* TdxGridBandedTableViewAdapter::BandedView() const {
  return static_cast<TcxGridBandedTableView*>(GridView());
}

TcxGridBandedTableViewStyles* TdxGridBandedTableViewAdapter::BandedStyles() const {
  return BandedView()->Styles();
}

TcxGridBandedHeaderViewInfo* TdxGridBandedTableViewAdapter::BandedHeaderViewInfo() {
  return static_cast<TcxGridBandedHeaderViewInfo*>(GetHeaderViewInfo());
}

void TdxGridBandedTableViewAdapter::Calculate() {
  // Both counts are set before the inherited calculation, so that it starts with the values of the
  // bands and not with the default of 1.
  FRecordLineCount = GetMaxRecordLineCount();
  FBandRowCount = GetMaxBandRowCount();
  TdxGridTableViewAdapter::Calculate();
}

// Bands lie side by side without gaps, so their sum is the view's width. It is 0 for a view
// without visible bands and follows the last CalculateBandWidths.
int TdxGridBandedTableViewAdapter::GetViewWidth() {
  int width = 0;
  for (int w : FBandWidths) width += w;
  return width;
}

void TdxGridBandedTableViewAdapter::CalculateColumnWidths() {
  // The order matters: the columns are fitted into the widths that the first call stores.
  CalculateBandWidths();
  CalculateColumnWidthsInBands();
}

// An empty band keeps a place the width of a narrow column, as the screen shows it.
void TdxGridBandedTableViewAdapter::CalculateBandWidths() {
  constexpr int emptyBandWidth = 50;
  const int count = GetBandCount();
  TcxGridHeaderViewInfo* header = GetHeaderViewInfo();
  // Both lists are indexed by visible band and serve as input to the auto width below; widths also
  // receives its result.
  std::vector<int> minWidths(size_t(count), 0), widths(size_t(count), 0);
  for (int b = 0; b < count; ++b) {
    TcxGridBand* band = GetBand(b);
    TcxGridBandRows* rows = band->Rows();
    // A band is as wide as its widest row, not the sum of its rows. With rows of 60 + 40 and 120
    // pixels, widest is 120; with row minimums of 20 + 20 and 30, minWidth is 40.
    int minWidth = 0, width = band->Width();
    if (rows->GetVisibleCount() > 0) {
      int widest = 0;
      for (int r = 0; r < rows->GetVisibleCount(); ++r) {
        TcxGridBandRow* row = rows->GetVisibleItem(r);
        int rowMin = 0, rowWidth = 0;
        for (int c = 0; c < row->GetVisibleCount(); ++c) {
          rowMin += header->GetColumnMinWidth(row->GetVisibleItem(c));
          rowWidth += header->GetColumnWidth(row->GetVisibleItem(c));
        }
        minWidth = std::max(minWidth, rowMin);
        widest = std::max(widest, rowWidth);
      }
      // A band width of 0 means that none was set, so the widest row decides. A set width wins
      // over the columns but is raised to minWidth: for a minimum of 40, a band set to 30 gets 40
      // and one set to 200 stays at 200.
      if (band->Width() == 0) width = widest;
      width = std::max(width, minWidth);
    } else if (band->Width() == 0) {
      width = emptyBandWidth;
    }
    // An empty band leaves here with a minimum of 0, since it has no columns to protect.
    minWidths[size_t(b)] = minWidth;
    widths[size_t(b)] = width;
  }
  // Without auto width the bands keep the widths found above, and their sum may be smaller or
  // larger than the available width.
  if (BandedView()->OptionsView()->ColumnAutoWidth()) {
    TcxAutoWidthObject fit(count);
    for (int b = 0; b < count; ++b) {
      TcxAutoWidthItem* item = fit.AddItem();
      item->MinWidth = minWidths[size_t(b)];
      item->Width = widths[size_t(b)];
      // A band that the user may not resize on screen also keeps its width here, and the other
      // bands take up the difference.
      item->Fixed = !GetBand(b)->Options()->Sizing();
    }
    fit.SetAvailableWidth(AvailableWidth());
    fit.Calculate();
    // Items were added in band order, so item b is band b.
    for (int b = 0; b < count; ++b) widths[size_t(b)] = fit.Items(b)->AutoWidth;
  }
  FBandWidths = widths;
}

void TdxGridBandedTableViewAdapter::CalculateColumnWidthsInBands() {
  std::vector<int>& columnWidths = ColumnWidths();
  // Widths are kept by the column's VisibleIndex, across all bands, and not by its position within
  // a row.
  columnWidths.assign(size_t(GetColumnCount()), 0);
  for (int b = 0; b < GetBandCount(); ++b) {
    TcxGridBandRows* rows = GetBand(b)->Rows();
    for (int r = 0; r < rows->GetVisibleCount(); ++r) {
      TcxGridBandRow* row = rows->GetVisibleItem(r);
      // Each band row is fitted on its own, because every row has to fill the band. In a band of
      // 120, a row of two columns shares the 120 between them, while a row with a single column is
      // given all of it. This is done even when the view's auto width is off, as a band's set
      // width may differ from the sum of its columns.
      TcxAutoWidthObject fit(row->GetVisibleCount());
      for (int c = 0; c < row->GetVisibleCount(); ++c) {
        TcxGridBandedColumn* column = row->GetVisibleItem(c);
        InitAutoWidthItem(fit.AddItem(), column, column->VisibleIndex());
      }
      fit.SetAvailableWidth(GetBandWidth(b));
      fit.Calculate();
      for (int c = 0; c < row->GetVisibleCount(); ++c) {
        const int index = row->GetVisibleItem(c)->VisibleIndex();
        // A column whose VisibleIndex is outside the list has no slot to write to. The fitted item
        // is read by c, the order of adding, while the result is stored by index.
        if (index >= 0 && index < int(columnWidths.size()))
          columnWidths[size_t(index)] = fit.Items(c)->AutoWidth;
      }
    }
  }
}

// Needs the column and band widths of the same pass. Every list is rebuilt from scratch, so
// nothing remains from a former layout with other columns or bands.
void TdxGridBandedTableViewAdapter::CalculateColumnPlaces() {
  const std::vector<int>& columnWidths = ColumnWidths();
  std::vector<TdxGridColumnPlace>& places = ColumnPlaces();
  places.assign(columnWidths.size(), TdxGridColumnPlace());
  FColumnLineOffsets.assign(columnWidths.size(), 0);
  FBandPlaces.assign(size_t(GetBandCount()), TdxGridBandPlace());
  for (int b = 0; b < GetBandCount(); ++b) {
    const int left = GetBandLeft(b);
    // Only the horizontal edges are set here; Top keeps the value it has in a new
    // TdxGridBandPlace.
    FBandPlaces[size_t(b)].Left = left;
    FBandPlaces[size_t(b)].Right = left + GetBandWidth(b);
    TcxGridBandRows* rows = GetBand(b)->Rows();
    for (int r = 0; r < rows->GetVisibleCount(); ++r) {
      TcxGridBandRow* row = rows->GetVisibleItem(r);
      // Each row starts again at the band's left edge. With bands of 100 and 150, a row of 90 and
      // 60 in the second band gets the places 100 to 190 and 190 to 250.
      int x = left;
      for (int c = 0; c < row->GetVisibleCount(); ++c) {
        TcxGridBandedColumn* column = row->GetVisibleItem(c);
        const int index = column->VisibleIndex();
        if (index < 0 || index >= int(places.size())) continue;
        TdxGridColumnPlace& place = places[size_t(index)];
        place.Left = x;
        place.Right = x + columnWidths[size_t(index)];
        // RowIndex counts band rows, whereas the offset stored below counts text lines. The two
        // differ as soon as a row above is more than one line high.
        place.RowIndex = r;
        place.LineCount = column->Position()->LineCount();
        FColumnLineOffsets[size_t(index)] = row->LineOffset();
        x = place.Right;
      }
    }
  }
}

void TdxGridBandedTableViewAdapter::GetBandParams(TcxGridBand* ABand, TcxViewStyleParams& AParams) {
  // A header style set on the band itself goes before the view's band header style. A null band is
  // allowed and takes the view's branch, which InitializeBandsRow relies on.
  if (ABand && ABand->Styles()->Header()) ABand->Styles()->GetHeaderParams(AParams);
  else BandedStyles()->GetBandHeaderParams(ABand, AParams);
}

TcxGridBand* TdxGridBandedTableViewAdapter::GetBand(int AIndex) const {
  return BandedView()->Bands()->GetVisibleItem(AIndex);
}

int TdxGridBandedTableViewAdapter::GetBandCount() const {
  return BandedView()->Bands()->GetVisibleCount();
}

// Adds up the widths of the bands to the left, so band 0 starts at 0 and an index equal to the
// band count gives the right edge of the last band.
int TdxGridBandedTableViewAdapter::GetBandLeft(int AIndex) const {
  int left = 0;
  for (int b = 0; b < AIndex; ++b) left += GetBandWidth(b);
  return left;
}

bool TdxGridBandedTableViewAdapter::BandHeaderEndEllipsis() const {
  return BandedView()->OptionsView()->BandHeaderEndEllipsis();
}

int TdxGridBandedTableViewAdapter::GetMaxRecordLineCount() const {
  // The lines of a band's rows add up, and the tallest band sets the height of the record. Rows of
  // 2 and 1 lines in one band and a single line in another give 3. The start value of 1 keeps a
  // record one line high even without columns.
  int lines = 1;
  for (int b = 0; b < GetBandCount(); ++b) {
    TcxGridBandRows* rows = GetBand(b)->Rows();
    int bandLines = 0;
    for (int r = 0; r < rows->GetVisibleCount(); ++r)
      bandLines += rows->GetVisibleItem(r)->LineCount();
    lines = std::max(lines, bandLines);
  }
  return lines;
}

// Counts rows whatever their height, so a band with rows of 2 and 1 lines counts as 2 here but as
// 3 in GetMaxRecordLineCount.
int TdxGridBandedTableViewAdapter::GetMaxBandRowCount() const {
  int count = 1;
  for (int b = 0; b < GetBandCount(); ++b)
    count = std::max(count, GetBand(b)->Rows()->GetVisibleCount());
  return count;
}

// Valid only after CalculateColumnPlaces has filled the list; an index outside it raises
// std::out_of_range.
int TdxGridBandedTableViewAdapter::GetColumnLineOffset(int AColumnIndex) const {
  return FColumnLineOffsets.at(size_t(AColumnIndex));
}

// ---------------------------------------------------------------------------------------------
TClass TdxGridDBBandedTableViewAdapter::GridViewClass() {
  return TcxGridDBBandedTableView::StaticClass();
}

TcxDBDataModeController* TdxGridDBBandedTableViewAdapter::GetDataModeController() const {
  return static_cast<TcxGridDBBandedTableView*>(GridView())->DataController()->DataModeController();
}

// Repeats the pair of overrides of the plain dataset table adapter, because this class descends
// from the banded adapter instead. AfterBuild undoes the steps in reverse order, so the inherited
// part ends with the grid mode already restored.
void TdxGridDBBandedTableViewAdapter::BeforeBuild() {
  TdxGridBandedTableViewAdapter::BeforeBuild();
  SaveAndClearGridMode();
}

void TdxGridDBBandedTableViewAdapter::AfterBuild() {
  RestoreGridMode();
  TdxGridBandedTableViewAdapter::AfterBuild();
}

// ---------------------------------------------------------------------------------------------
TdxGridBandedTableViewFormatter::TdxGridBandedTableViewFormatter(
    TdxGridReportLink* ALink, TdxGridBandedTableViewAdapter* AAdapter)
    : TdxGridTableViewFormatter(ALink, AAdapter) {}

TdxGridBandedTableViewAdapter* TdxGridBandedTableViewFormatter::GetBandedAdapter() const {
  return static_cast<TdxGridBandedTableViewAdapter*>(GetAdapter());
}

void TdxGridBandedTableViewFormatter::AddHorizontalPageBreaks() {
  // With band pagination off, the breaks of the plain table view apply; with it on, they are
  // replaced and not added to, so that pages break between bands only.
  if (!GetReportLink()->OptionsPagination()->Band()) {
    TdxGridTableViewFormatter::AddHorizontalPageBreaks();
    return;
  }
  TdxGridBandedTableViewAdapter* adapter = GetBandedAdapter();
  const int indents = GetMasterIndentsWidth();
  // Band places are relative to the data area, so the master indents are added. With indents of 40
  // and bands of 100 and 150, the breaks are at 40 and 140; the right edge of the last band gets
  // none.
  for (int b = 0; b < adapter->GetBandCount(); ++b)
    GetReportLink()->AddColumnPageBreak(indents + adapter->GetBandPlace(b).Left);
}

void TdxGridBandedTableViewFormatter::CalculateLineHeights() {
  TdxGridTableViewFormatter::CalculateLineHeights();
  // Starts from 0 on every pass, so that a smaller font chosen since the last one can lower the
  // height. All bands share the one height, as each may have a font of its own and the headers
  // form a single row.
  BandHeaderLineHeight = 0;
  TdxGridBandedTableViewAdapter* adapter = GetBandedAdapter();
  TdxGridItemParams params;
  for (int b = 0; b < adapter->GetBandCount(); ++b) {
    GetBandParams(adapter->GetBand(b), params);
    UpdateMaxFontHeight(params, BandHeaderLineHeight);
  }
}

// Gives the first text line of the column within the record, not its band row, so columns below a
// row of several lines are placed correctly.
int TdxGridBandedTableViewFormatter::GetColumnLineIndex(int AColumnIndex) const {
  return GetBandedAdapter()->GetColumnLineOffset(AColumnIndex);
}

// Every band row of the first band starts at the left edge, and its first column's width holds
// the indents.
bool TdxGridBandedTableViewFormatter::IsLeftmostColumn(int AColumnIndex) const {
  return GetBandedAdapter()->GetColumn(AColumnIndex)->IsMostLeft();
}

void TdxGridBandedTableViewFormatter::InitializeBandCell(TdxReportCellString* AItem,
                                                         int ABandIndex) {
  TcxGridBand* band = GetBandedAdapter()->GetBand(ABandIndex);
  TdxGridItemParams params;
  GetBandParams(band, params);
  ApplyParams(AItem, params);
  RegisterEdgeItem(AItem, 0);
  // The helper finds the band again through this creator; without it a header cell would not be
  // recognised as one.
  AItem->SetCreator(TdxReportItemCreator::OfObject(band));
  AItem->SetEndEllipsis(GetBandedAdapter()->BandHeaderEndEllipsis());
  AItem->SetText(band->Caption());
  const TAlignment align = band->HeaderAlignmentHorz();
  // The grid's alignment type is translated to the report's; whatever is neither right nor centred
  // becomes left.
  AItem->SetTextAlignX(align == taRightJustify ? taRight : align == taCenter ? taCenterX : taLeft);
  AItem->SetTextAlignY(taCenterY);
}

void TdxGridBandedTableViewFormatter::InitializeBandsRow(TdxReportCell* ARow) {
  TdxGridItemParams params;
  // The row belongs to no single band, so null asks for the view's general band header style.
  GetBandParams(nullptr, params);
  ApplyParams(ARow, params);
  // Set after ApplyParams, so that it has the last word over the style.
  ARow->SetTransparent(true);
}

void TdxGridBandedTableViewFormatter::GetBandParams(TcxGridBand* ABand,
                                                    TdxGridItemParams& AParams) {
  TcxViewStyleParams style;
  GetBandedAdapter()->GetBandParams(ABand, style);
  ResetParams(AParams, style);
}

// InitializeSubItem casts the created item to TdxReportCellString, so a class returned here has to
// descend from it.
TdxReportItemClass TdxGridBandedTableViewFormatter::BandCellClass() const {
  return TdxReportItemClass::Of<TdxReportCellString>();
}

// Needs the band places and BandHeaderLineHeight to be calculated already. A band from 100 to 250
// with Top 0 and a line height of 18 gives the rectangle 100, 0, 250, 18. Master indents are not
// included, unlike in AddHorizontalPageBreaks.
TRect TdxGridBandedTableViewFormatter::GetBandCellBounds(int ABandIndex) const {
  const TdxGridBandPlace& p = GetBandedAdapter()->GetBandPlace(ABandIndex);
  return TRect(p.Left, p.Top, p.Right, p.Top + BandHeaderLineHeight);
}

// The report link's own option decides, not the setting of the grid view on screen.
bool TdxGridBandedTableViewFormatter::ShowBandHeaders() const {
  return GetReportLink()->OptionsView()->BandHeaders();
}

// ---------------------------------------------------------------------------------------------
TdxGridBandedTableViewFormatter* TdxGridTableViewBandsProducer::GetBandedFormatter() const {
  return static_cast<TdxGridBandedTableViewFormatter*>(GetFormatter());
}

int TdxGridTableViewBandsProducer::GetLineHeight() {
  return GetBandedFormatter()->BandHeaderLineHeight;
}
void TdxGridTableViewBandsProducer::InitializeRow() {
  GetBandedFormatter()->InitializeBandsRow(Row());
}
int TdxGridTableViewBandsProducer::GetSubItemCount() {
  return GetBandedFormatter()->GetBandedAdapter()->GetBandCount();
}
TRect TdxGridTableViewBandsProducer::GetSubItemBounds(int AIndex) {
  return GetBandedFormatter()->GetBandCellBounds(AIndex);
}
TdxReportItemClass TdxGridTableViewBandsProducer::GetSubItemClass(int) {
  return GetBandedFormatter()->BandCellClass();
}
void TdxGridTableViewBandsProducer::InitializeSubItem(TdxReportVisualItem* AItem, int AIndex) {
  GetBandedFormatter()->InitializeBandCell(static_cast<TdxReportCellString*>(AItem), AIndex);
}

// ---------------------------------------------------------------------------------------------
TClass TdxGridBandedTableViewBuilder::GridViewClass() {
  return TcxGridBandedTableView::StaticClass();
}

// Adds a single row for all bands, whose cells come from the producer. The row is added without
// asking ShowBandHeaders.
void TdxGridBandedTableViewBuilder::AddBands() {
  AddRow(GetProducer<TdxGridTableViewBandsProducer>(BandsProducerClass()),
         Link()->AttributeHostInfoServices()->GetBandHeadersHostInfo());
}

TdxGridViewRowProducerClass TdxGridBandedTableViewBuilder::BandsProducerClass() const {
  return TdxGridViewRowProducerClass::Of<TdxGridTableViewBandsProducer>();
}

TClass TdxGridDBBandedTableViewBuilder::GridViewClass() {
  return TcxGridDBBandedTableView::StaticClass();
}

// ---------------------------------------------------------------------------------------------
TClass TdxGridBandedTableViewHelper::ViewClass() { return TcxGridBandedTableView::StaticClass(); }

int TdxGridBandedTableViewHelper::GetAttributeKind(TdxReportItem* AItem) {
  // The inherited kinds go first, and the creator is looked at only when none of them fits. A cell
  // created by something other than a band stays dxGridAttributeNone.
  const int kind = TdxGridTableViewHelper::GetAttributeKind(AItem);
  if (kind != dxGridAttributeNone) return kind;
  return GetBand(AItem) ? dxGridAttributeBandHeader : dxGridAttributeNone;
}

void TdxGridBandedTableViewHelper::GetSupportedAttributes(TdxGridAttributeClasses& AList) {
  TdxGridTableViewHelper::GetSupportedAttributes(AList);
  AddAttribute(AList, TdxGridBand::StaticClass());
}

TcxGridBand* TdxGridBandedTableViewHelper::GetBand(TdxReportItem* AItem) {
  return CreatorObject<TcxGridBand>(AItem);
}

void TdxGridBandedTableViewHelper::FillAttributeInfo(TdxReportItem* AItem,
                                                     TdxGridAttributeInfo& AInfo) {
  TdxGridTableViewHelper::FillAttributeInfo(AItem, AInfo);
  // Kind is read after the inherited call, which has to fill it first. For other kinds Band is
  // left as it was.
  if (AInfo.Kind == dxGridAttributeBandHeader) AInfo.Band = GetBand(AItem);
}

// ---------------------------------------------------------------------------------------------
void dxGridLinkRegisterBandedTableView() {
  // Adapters are looked up by the nearest ancestor of the view's class, so the dataset view needs
  // its own entry; otherwise it would get the plain banded adapter and stay in grid mode during a
  // build.
  TdxGridViewAdaptersFactory* adapters = TdxGridViewAdaptersFactory::Instance();
  adapters->Register(TdxGridViewAdapterClass::Of<TdxGridBandedTableViewAdapter>());
  adapters->Register(TdxGridViewAdapterClass::Of<TdxGridDBBandedTableViewAdapter>());
  TdxGridViewBuildersFactory* builders = TdxGridViewBuildersFactory::Instance();
  builders->Register(TdxGridViewBuilderClass::Of<TdxGridBandedTableViewBuilder>());
  builders->Register(TdxGridViewBuilderClass::Of<TdxGridDBBandedTableViewBuilder>());
  // The formatter is registered under an explicitly given view class, while adapters and builders
  // bring theirs through GridViewClass.
  TdxGridViewFormattersFactory::Instance()->Register(
      TcxGridBandedTableView::StaticClass(),
      TdxGridViewFormatterClass::Of<TdxGridBandedTableViewFormatter>());
  TdxViewHelpersFactory::Instance()->RegisterHelper(
      TdxGridViewHelperClass::Of<TdxGridBandedTableViewHelper>());
}
