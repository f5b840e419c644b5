#pragma once
// The banded table view in the report: its adapter and dataset adapter (band widths and places,
// columns laid out in band rows several lines high), its formatter (the band header cells, their
// fonts and styles, band page breaks), the producer of the band header row, the builders of the
// banded and dataset banded views, and the view helper that recognises band header cells.
//
// A banded view prints as a table view whose column geometry comes from its bands: every band
// row's columns fill their band exactly, a record is as many lines high as its tallest band, and
// the band header row stands between the caption and the column headers.

#include <vector>

#include "printing/gridlink/dxGridLnkAdapters.h"
#include "printing/gridlink/dxGridLnkBuilders.h"
#include "printing/gridlink/dxGridLnkFormatters.h"
#include "printing/gridlink/dxGridLnkHelpers.h"
#include "printing/gridlink/dxGridLnkProducers.h"

class TcxGridBand;
class TcxGridBandedTableView;
class TcxGridBandedTableViewStyles;
class TcxGridBandedHeaderViewInfo;

// Where a visible band lies: pixels from the data area's left edge, Right exclusive.
struct TdxGridBandPlace {
  int Left = 0, Top = 0, Right = 0, Bottom = 0;
};

class TdxGridBandedTableViewAdapter : public TdxGridTableViewAdapter {
  DECLARE_CLASS(TdxGridBandedTableViewAdapter, TdxGridTableViewAdapter)
public:
  using TdxGridTableViewAdapter::TdxGridTableViewAdapter;
  static TClass PairClass() { return GridViewClass(); }
  static TClass GridViewClass();
  TcxGridBandedTableView* BandedView() const;
  TcxGridBandedTableViewStyles* BandedStyles() const;
  TcxGridBandedHeaderViewInfo* BandedHeaderViewInfo();

  // The record's line and band row counts, then the table's widths and places.
  void Calculate() override;
  // The sum of the band widths.
  int GetViewWidth() override;
  // The band widths first (auto width over the bands, none below the widest row's minimum, bands
  // that may not be sized kept), then each band row's columns fitted to their band.
  void CalculateColumnWidths() override;
  // Each band row's columns side by side from their band's left edge.
  void CalculateColumnPlaces() override;

  // The band's own header style when it has one, else the view's band header style for it; the
  // view's band header style for a nil band.
  void GetBandParams(TcxGridBand* ABand, TcxViewStyleParams& AParams);
  TcxGridBand* GetBand(int AIndex) const; // a visible band
  int GetBandCount() const;
  int GetBandLeft(int AIndex) const;
  const TdxGridBandPlace& GetBandPlace(int AIndex) const { return FBandPlaces.at(size_t(AIndex)); }
  int GetBandWidth(int AIndex) const { return FBandWidths.at(size_t(AIndex)); }
  bool BandHeaderEndEllipsis() const;
  // The lines of the tallest band (its visible rows' line counts summed), at least 1.
  int GetMaxRecordLineCount() const;
  // The most visible rows of any band, at least 1.
  int GetMaxBandRowCount() const;
  // The line of the record a column's cells start at: the lines of the band rows above its row.
  int GetColumnLineOffset(int AColumnIndex) const;

protected:
  virtual void CalculateBandWidths();
  virtual void CalculateColumnWidthsInBands();

private:
  std::vector<int> FBandWidths;
  std::vector<TdxGridBandPlace> FBandPlaces;
  std::vector<int> FColumnLineOffsets;
};

// The dataset banded view: out of grid mode between BeforeBuild and AfterBuild.
class TdxGridDBBandedTableViewAdapter : public TdxGridBandedTableViewAdapter {
  DECLARE_CLASS(TdxGridDBBandedTableViewAdapter, TdxGridBandedTableViewAdapter)
public:
  using TdxGridBandedTableViewAdapter::TdxGridBandedTableViewAdapter;
  static TClass PairClass() { return GridViewClass(); }
  static TClass GridViewClass();
  void BeforeBuild() override;
  void AfterBuild() override;
  TcxDBDataModeController* GetDataModeController() const;
  void SaveAndClearGridMode() { FGridMode.SaveAndClear(GetDataModeController()); }
  void RestoreGridMode() { FGridMode.Restore(GetDataModeController()); }

private:
  TdxGridModeKeeper FGridMode;
};

class TdxGridBandedTableViewFormatter : public TdxGridTableViewFormatter {
  DECLARE_CLASS(TdxGridBandedTableViewFormatter, TdxGridTableViewFormatter)
public:
  using TAdapter = TdxGridBandedTableViewAdapter;
  TdxGridBandedTableViewFormatter(TdxGridReportLink* ALink,
                                  TdxGridBandedTableViewAdapter* AAdapter);
  TdxGridBandedTableViewAdapter* GetBandedAdapter() const;

  int BandHeaderLineHeight = 0;

  // With the link's band pagination the bands' left edges, else the columns' edges.
  void AddHorizontalPageBreaks() override;
  // The table's heights, then the tallest band header font.
  void CalculateLineHeights() override;
  int GetColumnLineIndex(int AColumnIndex) const override;
  bool IsLeftmostColumn(int AColumnIndex) const override;

  virtual void InitializeBandCell(TdxReportCellString* AItem, int ABandIndex);
  virtual void InitializeBandsRow(TdxReportCell* ARow);
  virtual void GetBandParams(TcxGridBand* ABand, TdxGridItemParams& AParams);
  virtual TdxReportItemClass BandCellClass() const;
  // The band's place, BandHeaderLineHeight high.
  TRect GetBandCellBounds(int ABandIndex) const;
  bool ShowBandHeaders() const;
};

// The band header row: one cell per visible band.
class TdxGridTableViewBandsProducer : public TdxGridTableViewRowSubItemsProducer {
  DECLARE_CLASS(TdxGridTableViewBandsProducer, TdxGridTableViewRowSubItemsProducer)
public:
  using TdxGridTableViewRowSubItemsProducer::TdxGridTableViewRowSubItemsProducer;
  TdxGridBandedTableViewFormatter* GetBandedFormatter() const;

protected:
  int GetLineHeight() override;
  void InitializeRow() override;
  int GetSubItemCount() override;
  TRect GetSubItemBounds(int AIndex) override;
  TdxReportItemClass GetSubItemClass(int AIndex) override;
  void InitializeSubItem(TdxReportVisualItem* AItem, int AIndex) override;
};

class TdxGridBandedTableViewBuilder : public TdxGridTableViewBuilder {
  DECLARE_CLASS(TdxGridBandedTableViewBuilder, TdxGridTableViewBuilder)
public:
  using TdxGridTableViewBuilder::TdxGridTableViewBuilder;
  static TClass PairClass() { return GridViewClass(); }
  static TClass GridViewClass();

protected:
  // The band header row, after the caption.
  void AddBands() override;
  virtual TdxGridViewRowProducerClass BandsProducerClass() const;
};

class TdxGridDBBandedTableViewBuilder : public TdxGridBandedTableViewBuilder {
  DECLARE_CLASS(TdxGridDBBandedTableViewBuilder, TdxGridBandedTableViewBuilder)
public:
  using TdxGridBandedTableViewBuilder::TdxGridBandedTableViewBuilder;
  static TClass PairClass() { return GridViewClass(); }
  static TClass GridViewClass();
};

// Banded views: a band header cell is an item made for a band.
class TdxGridBandedTableViewHelper : public TdxGridTableViewHelper {
  DECLARE_CLASS(TdxGridBandedTableViewHelper, TdxGridTableViewHelper)
public:
  using TdxGridTableViewHelper::TdxGridTableViewHelper;
  static TClass PairClass() { return ViewClass(); }
  static TClass ViewClass();
  int GetAttributeKind(TdxReportItem* AItem) override;
  void GetSupportedAttributes(TdxGridAttributeClasses& AList) override;
  // The item's creator as a band.
  static TcxGridBand* GetBand(TdxReportItem* AItem);

protected:
  void FillAttributeInfo(TdxReportItem* AItem, TdxGridAttributeInfo& AInfo) override;
};

// The banded view's classes: its adapter, builder, formatter and view helper, with their
// dataset variants.
void dxGridLinkRegisterBandedTableView();
