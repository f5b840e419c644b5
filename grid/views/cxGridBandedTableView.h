#pragma once
// The banded table view: a table view whose columns are grouped under bands. A band is a section
// of the view with its own header, width and visibility, optionally fixed to the left or right
// edge; inside a band the columns stand in band rows, and a column may be several lines high, so
// that one record reads as a small grid per band.
//
// Positions live in one place: a column belongs to a band by being in the band's column list and
// to a row and column position by being in a band row's item list. BandIndex, RowIndex and
// ColIndex are computed from those lists; only while a column or its view loads are pending row
// and column indexes held in the position object, applied when loading ends.

#include <memory>
#include <vector>

#include "grid/views/cxGridTableView.h"

class TcxGridBand;
class TcxGridBandRows;
class TcxGridBandedColumn;
class TcxGridBandedTableView;

enum TcxGridBandFixedKind : Byte { fkNone, fkLeft, fkRight };
DECLARE_ENUM_TYPEINFO(TcxGridBandFixedKind, fkNone, fkLeft, fkRight)

// ---------------------------------------------------------------------------------------------
// Band options and styles

// Plain flags: writing them lays nothing out.
class TcxGridBandOptions : public TPersistent {
  DECLARE_CLASS(TcxGridBandOptions, TPersistent)
public:
  using FactoryArg = TcxGridBand;
  explicit TcxGridBandOptions(TcxGridBand* ABand) : FBand(ABand) {}
  void Assign(TPersistent* Source) override;
  TcxGridBand* Band() const { return FBand; }
  // Columns may neither leave nor enter the band by dragging.
  bool HoldOwnColumnsOnly() const { return FHoldOwnColumnsOnly; }
  void SetHoldOwnColumnsOnly(bool Value) { FHoldOwnColumnsOnly = Value; }
  bool Moving() const { return FMoving; }
  void SetMoving(bool Value) { FMoving = Value; }
  bool Sizing() const { return FSizing; }
  void SetSizing(bool Value) { FSizing = Value; }

private:
  TcxGridBand* FBand;
  bool FHoldOwnColumnsOnly = false;
  bool FMoving = true;
  bool FSizing = true;
};
using TcxGridBandOptionsClass = TClassRef<TcxGridBandOptions, TcxGridBand>;

using TcxGridBandGetHeaderStyle =
    TEvent<void(TcxGridBandedTableView* Sender, TcxGridBand* ABand, TcxStyle*& AStyle)>;

// Background (0), Content (1) and Header (2) of one band; each falls back to the view's request.
class TcxGridBandStyles : public TcxStyles {
  DECLARE_CLASS(TcxGridBandStyles, TcxStyles)
public:
  static constexpr int bsBackground = 0, bsContent = 1, bsHeader = 2;
  using FactoryArg = TcxGridBand;
  explicit TcxGridBandStyles(TcxGridBand* ABand);
  void Assign(TPersistent* Source) override;
  TcxGridBand* Band() const { return FBand; }
  TcxGridBandedTableView* GridView() const;

  TcxStyle* Background() const { return GetIndexedStyle(bsBackground); }
  void SetBackground(TcxStyle* Value) { SetIndexedStyle(bsBackground, Value); }
  TcxStyle* Content() const { return GetIndexedStyle(bsContent); }
  void SetContent(TcxStyle* Value) { SetIndexedStyle(bsContent, Value); }
  TcxStyle* Header() const { return GetIndexedStyle(bsHeader); }
  void SetHeader(TcxStyle* Value) { SetIndexedStyle(bsHeader, Value); }
  TcxGridBandGetHeaderStyle OnGetHeaderStyle() const { return FOnGetHeaderStyle; }
  void SetOnGetHeaderStyle(TcxGridBandGetHeaderStyle Value) { FOnGetHeaderStyle = Value; }

  void GetBackgroundParams(TcxViewStyleParams& AParams);
  // The content of ARecord (may be nil) in AItem (may be nil).
  void GetContentParams(TcxCustomGridRecord* ARecord, TcxCustomGridTableItem* AItem,
                        TcxViewStyleParams& AParams);
  // OnGetHeaderStyle first, then the Header slot, then the view's band header request.
  void GetHeaderParams(TcxViewStyleParams& AParams);

protected:
  void Changed(int AIndex) override;
  void GetDefaultViewParams(int AIndex, TObject* AData, TcxViewStyleParams& AParams) override;

private:
  TcxGridBand* FBand;
  TcxGridBandGetHeaderStyle FOnGetHeaderStyle;
  // The item a content request is made for (a style's data is the record alone).
  TcxCustomGridTableItem* FContentItem = nullptr;
};
using TcxGridBandStylesClass = TClassRef<TcxGridBandStyles, TcxGridBand>;

// ---------------------------------------------------------------------------------------------
// Band rows

// One row of a band: its columns left to right, and the visible ones among them.
class TcxGridBandRow {
public:
  explicit TcxGridBandRow(TcxGridBandRows* ABandRows) : FBandRows(ABandRows) {}
  TcxGridBandRows* BandRows() const { return FBandRows; }
  int Count() const { return int(FItems.size()); }
  TcxGridBandedColumn* Items(int Index) const { return FItems.at(size_t(Index)); }
  int GetVisibleCount() const { return int(FVisibleItems.size()); }
  TcxGridBandedColumn* GetVisibleItem(int Index) const { return FVisibleItems.at(size_t(Index)); }
  int IndexOf(const TcxGridBandedColumn* AColumn) const;
  int VisibleIndexOf(const TcxGridBandedColumn* AColumn) const;
  // Among all rows of the band; among the visible rows (-1 when hidden).
  int Index() const;
  int VisibleIndex() const;
  bool IsLast() const;
  // The row has a visible column, or has no column at all.
  bool IsVisible() const { return !FVisibleItems.empty() || FItems.empty(); }
  // The largest LineCount of its visible columns, at least 1.
  int LineCount() const;
  // The lines of the visible rows above it.
  int LineOffset() const;
  // Index is clamped to [0, Count].
  void Insert(int Index, TcxGridBandedColumn* AColumn);
  void Delete(int Index);
  void Move(int CurIndex, int NewIndex);
  // Rebuilds the visible columns, then the band's visible rows.
  void RefreshVisibleItems();
  void ApplyBestFit();

private:
  friend class TcxGridBandRows;
  void RebuildVisibleItems();
  TcxGridBandRows* FBandRows;
  std::vector<TcxGridBandedColumn*> FItems;
  std::vector<TcxGridBandedColumn*> FVisibleItems;
};

// The rows of one band, top to bottom, and the visible ones among them.
class TcxGridBandRows {
public:
  explicit TcxGridBandRows(TcxGridBand* ABand) : FBand(ABand) {}
  ~TcxGridBandRows();
  TcxGridBandRows(const TcxGridBandRows&) = delete;
  TcxGridBandRows& operator=(const TcxGridBandRows&) = delete;
  TcxGridBand* Band() const { return FBand; }
  int Count() const { return int(FItems.size()); }
  TcxGridBandRow* Items(int Index) const { return FItems.at(size_t(Index)).get(); }
  int GetVisibleCount() const { return int(FVisibleItems.size()); }
  TcxGridBandRow* GetVisibleItem(int Index) const { return FVisibleItems.at(size_t(Index)); }
  // Only valid while a row is visible.
  TcxGridBandRow* First() const { return FVisibleItems.front(); }
  TcxGridBandRow* Last() const { return FVisibleItems.back(); }
  // Negative counts become 0; growing adds empty rows, shrinking frees the rows from N on.
  void SetCount(int N);
  void Remove(TcxGridBandRow* ARow);
  // A new empty row at Index clamped to [0, Count].
  TcxGridBandRow* Insert(int Index);
  int IndexOf(const TcxGridBandRow* ARow) const;
  int VisibleIndexOf(const TcxGridBandRow* ARow) const;
  int IndexOfColumn(const TcxGridBandedColumn* AColumn) const;
  void ColumnVisibilityChanged(TcxGridBandedColumn* AColumn);
  void RefreshVisibleItems();
  void ApplyBestFit();
  int GetLineOffset(int AVisibleIndex) const;
  // The visible row whose lines hold ALine; -1 when none.
  int GetRowIndexAtLine(int ALine) const;
  // RowIndex counts all rows, ColIndex all columns of the row; -1 means none or the end.
  void MoveColumn(TcxGridBandedColumn* AColumn, int ARowIndex, int AColIndex);

private:
  friend class TcxGridBandRow;
  // Deletes the column at AIndex of ARow; a row left empty is freed. True when it was.
  bool DeleteFromRow(TcxGridBandRow* ARow, int AIndex);
  TcxGridBand* FBand;
  std::vector<std::unique_ptr<TcxGridBandRow>> FItems;
  std::vector<TcxGridBandRow*> FVisibleItems;
};

// ---------------------------------------------------------------------------------------------
// Bands

class TcxGridBands;

class TcxGridBand : public TCollectionItem {
  DECLARE_CLASS(TcxGridBand, TCollectionItem)
public:
  using FactoryArg = TCollection;
  explicit TcxGridBand(TCollection* Collection);
  ~TcxGridBand() override;
  void Assign(TPersistent* Source) override;
  void SetIndex(int Value) override;

  TcxGridBands* Bands() const;
  TcxGridBandedTableView* GridView() const;

  AnsiString Caption() const { return FCaption; }
  void SetCaption(const AnsiString& Value);
  TcxGridBandFixedKind FixedKind() const { return FFixedKind; }
  void SetFixedKind(TcxGridBandFixedKind Value);
  TAlignment HeaderAlignmentHorz() const { return FHeaderAlignmentHorz; }
  void SetHeaderAlignmentHorz(TAlignment Value);
  // The same value as HeaderAlignmentHorz under another name; never stored.
  TAlignment Alignment() const { return FHeaderAlignmentHorz; }
  void SetAlignment(TAlignment Value) { SetHeaderAlignmentHorz(Value); }
  TcxAlignmentVert HeaderAlignmentVert() const { return FHeaderAlignmentVert; }
  void SetHeaderAlignmentVert(TcxAlignmentVert Value);
  // Left out of the customization form's list of hidden bands.
  bool Hidden() const { return FHidden; }
  void SetHidden(bool Value);
  TcxGridBandOptions* Options() const { return FOptions.get(); }
  void SetOptions(TcxGridBandOptions* Value) { FOptions->Assign(Value); }
  TcxGridBandRows* Rows() const { return FRows.get(); }
  TcxGridBandStyles* Styles() const { return FStyles.get(); }
  void SetStyles(TcxGridBandStyles* Value) { FStyles->Assign(Value); }
  bool Visible() const { return FVisible; }
  void SetVisible(bool Value);
  // The content width; 0: as wide as the widest row. Negative values become 0.
  int Width() const { return FWidth; }
  void SetWidth(int Value);
  TNotifyEvent OnHeaderClick() const { return FOnHeaderClick; }
  void SetOnHeaderClick(TNotifyEvent Value) { FOnHeaderClick = Value; }
  // A placeholder through which designers show the styles' events; never fired.
  TNotifyEvent StylesEvents() const { return FStylesEvents; }
  void SetStylesEvents(TNotifyEvent Value) { FStylesEvents = Value; }

  int ColumnCount() const { return int(FColumns.size()); }
  TcxGridBandedColumn* Columns(int Index) const { return FColumns.at(size_t(Index)); }
  int VisibleIndex() const;
  bool IsFirst() const { return VisibleIndex() == 0; }
  bool IsLast() const;
  bool IsFirstNonEmpty() const;
  bool IsLastNonEmpty() const;
  // Joins the column list and row 0 (only its pending row while loading).
  void AddColumn(TcxGridBandedColumn* AColumn);
  void RemoveColumn(TcxGridBandedColumn* AColumn);
  void MoveColumn(TcxGridBandedColumn* AColumn, int ARowIndex, int AColIndex);
  int GetColumnRowIndex(const TcxGridBandedColumn* AColumn) const;
  int GetColumnColIndex(const TcxGridBandedColumn* AColumn) const;
  void ColumnVisibilityChanged(TcxGridBandedColumn* AColumn);

  // More than one band is visible.
  virtual bool CanHide();
  virtual bool CanMove();
  virtual bool CanSize();
  // Under automatic column widths every band's current width is written first, so that the
  // others keep what they show; then the width, then the widths again.
  virtual void ForceWidth(int Value);
  virtual void HiddenChanged();
  virtual void DoHeaderClick();
  // Width 0 (no change notified), then each visible column's best fit.
  virtual void ApplyBestFit();

  // --- Stored-object interface: "Band" n with Caption, Width, Visible, Hidden, Index ---
  virtual AnsiString GetStoredName();
  virtual void GetStoredProperties(std::vector<AnsiString>& AList);
  // False (the value Null) for a name the band does not store.
  virtual bool GetStoredPropertyValue(const AnsiString& AName, Variant& AValue);
  virtual void SetStoredPropertyValue(const AnsiString& AName, const Variant& AValue);

protected:
  virtual TcxGridBandOptionsClass GetOptionsClass();
  virtual TcxGridBandStylesClass GetStylesClass();

private:
  friend class TcxGridBandRows;
  friend class TcxGridBandRow;
  void LayoutChanged();
  void SizeChanged();
  AnsiString FCaption;
  std::vector<TcxGridBandedColumn*> FColumns; // in the order they joined
  TcxGridBandFixedKind FFixedKind = fkNone;
  TAlignment FHeaderAlignmentHorz = taCenter;
  TcxAlignmentVert FHeaderAlignmentVert = vaCenter;
  bool FHidden = false;
  std::unique_ptr<TcxGridBandOptions> FOptions;
  std::unique_ptr<TcxGridBandRows> FRows;
  std::unique_ptr<TcxGridBandStyles> FStyles;
  bool FVisible = true;
  int FWidth = 0;
  TNotifyEvent FOnHeaderClick;
  TNotifyEvent FStylesEvents;
};

enum TcxGridBandFixedKinds : Byte { fbkNone = 0, fbkLeft = 1, fbkRight = 2, fbkBoth = 3 };

class TcxGridBands : public TOwnedCollection {
  DECLARE_CLASS(TcxGridBands, TOwnedCollection)
public:
  using FactoryArg = TcxGridBandedTableView;
  explicit TcxGridBands(TcxGridBandedTableView* AGridView);
  ~TcxGridBands() override;
  TcxGridBandedTableView* GridView() const { return FGridView; }
  TcxGridBand* Add() { return static_cast<TcxGridBand*>(TCollection::Add()); }
  TcxGridBand* Items(int Index) const {
    return static_cast<TcxGridBand*>(TCollection::Items(Index));
  }
  int GetVisibleCount() const { return int(FVisibleItems.size()); }
  TcxGridBand* GetVisibleItem(int Index) const { return FVisibleItems.at(size_t(Index)); }
  int VisibleIndexOf(const TcxGridBand* ABand) const;
  int LeftCount() const { return FLeftCount; }
  int RightCount() const { return FRightCount; }
  // Left-fixed bands, then the others, then right-fixed bands, each group in collection order;
  // then a size change of the view.
  void RefreshVisibleItems();
  TcxGridBand* FirstVisibleNonEmpty() const;
  TcxGridBand* LastVisibleNonEmpty() const;
  int VisibleRowCount() const;
  int GetFirstVisibleIndex(TcxGridBandFixedKind AFixedKind) const;
  int GetLastVisibleIndex(TcxGridBandFixedKind AFixedKind) const;
  TcxGridBandFixedKinds FixedBandKinds() const;
  bool IsDestroying() const { return FDestroying; }

  // --- Stored-object interface: a parent "Bands" with the bands as children ---
  virtual AnsiString GetStoredName() { return "Bands"; }
  virtual void GetStoredProperties(std::vector<AnsiString>&) {}
  virtual bool GetStoredPropertyValue(const AnsiString&, Variant&) { return false; }
  virtual void SetStoredPropertyValue(const AnsiString&, const Variant&) {}
  // A new band for "TcxGridBand"; nil for any other class.
  virtual TcxGridBand* CreateChild(const AnsiString& AObjectName, const AnsiString& AClassName);
  virtual void DeleteChild(const AnsiString& AObjectName, TPersistent* AObject);
  virtual void GetChildren(std::vector<TcxGridBand*>& AList);

protected:
  // A band joins the visible order once it is in the collection.
  void Notify(TCollectionItem* Item, TCollectionNotification Action) override;

private:
  TcxGridBandedTableView* FGridView;
  std::vector<TcxGridBand*> FVisibleItems;
  int FLeftCount = 0;
  int FRightCount = 0;
  bool FDestroying = false;
};
using TcxGridBandsClass = TClassRef<TcxGridBands, TcxGridBandedTableView>;

// ---------------------------------------------------------------------------------------------
// Banded columns

// Where a banded column stands. Published: BandIndex, ColIndex, RowIndex (always stored) and
// LineCount.
class TcxGridBandedColumnPosition : public TPersistent {
  DECLARE_CLASS(TcxGridBandedColumnPosition, TPersistent)
public:
  using FactoryArg = TcxGridBandedColumn;
  explicit TcxGridBandedColumnPosition(TcxGridBandedColumn* AColumn) : FColumn(AColumn) {}
  void Assign(TPersistent* Source) override;
  TcxGridBandedColumn* Column() const { return FColumn; }
  TcxGridBand* Band() const { return FBand; }
  int BandIndex() const;
  // Outside [0, Bands.Count) the column leaves every band.
  void SetBandIndex(int Value);
  int ColIndex() const;
  void SetColIndex(int Value);
  int RowIndex() const;
  void SetRowIndex(int Value);
  int LineCount() const { return FLineCount; }
  // 0 or less becomes 1.
  void SetLineCount(int Value);
  TcxGridBandRow* BandRow() const;
  int VisibleBandIndex() const;
  int VisibleRowIndex() const;
  int VisibleColIndex() const;
  int PendingColIndex() const { return FColIndex; }
  int PendingRowIndex() const { return FRowIndex; }
  int SavedBandIndex() const { return FSavedBandIndex; }
  // Remembers the band, row and column for the end of a streaming update.
  void SaveParams();
  // The row and column the view's ApplyPendingPositions places the column at.
  void SetPending(int ARowIndex, int AColIndex) {
    FRowIndex = ARowIndex;
    FColIndex = AColIndex;
  }

private:
  friend class TcxGridBand;
  void PositionChanged();
  TcxGridBandedColumn* FColumn;
  TcxGridBand* FBand = nullptr;
  int FSavedBandIndex = -1;
  int FColIndex = -1;
  int FLineCount = 1;
  int FRowIndex = -1;
};

class TcxGridBandedColumnOptions : public TcxGridColumnOptions {
  DECLARE_CLASS(TcxGridBandedColumnOptions, TcxGridColumnOptions)
public:
  using TcxGridColumnOptions::TcxGridColumnOptions;
  void Assign(TPersistent* Source) override;
  bool VertSizing() const { return FVertSizing; }
  void SetVertSizing(bool Value);

private:
  bool FVertSizing = true;
};

// Content defaults to the band's content request while the column is in a band.
class TcxGridBandedColumnStyles : public TcxGridColumnStyles {
  DECLARE_CLASS(TcxGridBandedColumnStyles, TcxGridColumnStyles)
public:
  using TcxGridColumnStyles::TcxGridColumnStyles;

protected:
  void GetDefaultViewParams(int AIndex, TObject* AData, TcxViewStyleParams& AParams) override;
};

class TcxGridBandedColumn : public TcxGridColumn {
  DECLARE_CLASS(TcxGridBandedColumn, TcxGridColumn)
public:
  using TcxGridColumn::TcxGridColumn;
  // Leaves its band first.
  ~TcxGridBandedColumn() override;
  void Assign(TPersistent* Source) override;
  TcxGridBandedTableView* GridView() const;
  TcxGridBandedColumnOptions* Options() const {
    return static_cast<TcxGridBandedColumnOptions*>(TcxGridColumn::Options());
  }
  TcxGridBandedColumnStyles* Styles() const {
    return static_cast<TcxGridBandedColumnStyles*>(TcxGridColumn::Styles());
  }
  TcxGridBandedColumnPosition* Position() const {
    if (!FPosition) const_cast<TcxGridBandedColumn*>(this)->CreateSubClasses();
    return FPosition.get();
  }
  void SetPosition(TcxGridBandedColumnPosition* Value) { Position()->Assign(Value); }

  // "BandIndex", "ColIndex", "RowIndex" and "LineCount" after the column's names.
  void GetStoredProperties(std::vector<AnsiString>& AList) override;
  bool GetStoredPropertyValue(const AnsiString& AName, Variant& AValue) override;
  void SetStoredPropertyValue(const AnsiString& AName, const Variant& AValue) override;

  // In a band that is not fixed.
  virtual bool CanScroll();
  // Visible, in a band, and the band visible.
  bool GetActuallyVisible() const override;
  // The view's ColumnVertSizing and the column's VertSizing.
  virtual bool CanVertSize();
  // The layout questions, answered within the column's band and row.
  virtual bool IsBottom();
  virtual bool IsFirst();
  virtual bool IsLast();
  virtual bool IsMostBottom();
  bool IsMostLeft() override;
  virtual bool IsMostRight();

  // The loading test of items, unless the view is applying pending positions.
  bool IsPositionLoading() const { return !FIgnoreLoading && IsLoading(); }
  void SetIgnoreLoading(bool Value) { FIgnoreLoading = Value; }
  bool IsStreamingUpdate() const { return ComponentState().Contains(csUpdating); }

protected:
  TcxCustomGridTableItemOptionsClass GetOptionsClass() override;
  TcxCustomGridTableItemStylesClass GetStylesClass() override;
  void CreateSubClasses() override;

private:
  std::unique_ptr<TcxGridBandedColumnPosition> FPosition;
  bool FIgnoreLoading = false;
};

// ---------------------------------------------------------------------------------------------
// View options, styles, bitmaps, style sheet

class TcxGridBandedTableOptionsCustomize : public TcxGridTableOptionsCustomize {
  DECLARE_CLASS(TcxGridBandedTableOptionsCustomize, TcxGridTableOptionsCustomize)
public:
  using TcxGridTableOptionsCustomize::TcxGridTableOptionsCustomize;
  void Assign(TPersistent* Source) override;
  bool BandHiding() const { return FBandHiding; }
  void SetBandHiding(bool Value) { FBandHiding = Value; }
  bool BandMoving() const { return FBandMoving; }
  void SetBandMoving(bool Value) { FBandMoving = Value; }
  bool BandSizing() const { return FBandSizing; }
  void SetBandSizing(bool Value) { FBandSizing = Value; }
  bool ColumnVertSizing() const { return FColumnVertSizing; }
  // A layout change.
  void SetColumnVertSizing(bool Value);

private:
  bool FBandHiding = false;
  bool FBandMoving = true;
  bool FBandSizing = true;
  bool FColumnVertSizing = true;
};

class TcxGridBandedTableOptionsView : public TcxGridTableOptionsView {
  DECLARE_CLASS(TcxGridBandedTableOptionsView, TcxGridTableOptionsView)
public:
  using TcxGridTableOptionsView::TcxGridTableOptionsView;
  void Assign(TPersistent* Source) override;
  bool BandHeaderEndEllipsis() const { return FBandHeaderEndEllipsis; }
  void SetBandHeaderEndEllipsis(bool Value);
  // Negative becomes 0; 0 means measured.
  int BandHeaderHeight() const { return FBandHeaderHeight; }
  void SetBandHeaderHeight(int Value);
  // 0 or less becomes 1.
  int BandHeaderLineCount() const { return FBandHeaderLineCount; }
  void SetBandHeaderLineCount(int Value);
  bool BandHeaders() const { return FBandHeaders; }
  void SetBandHeaders(bool Value);
  TColor FixedBandSeparatorColor() const { return FFixedBandSeparatorColor; }
  void SetFixedBandSeparatorColor(TColor Value);
  // Negative becomes 0.
  int FixedBandSeparatorWidth() const { return FFixedBandSeparatorWidth; }
  void SetFixedBandSeparatorWidth(int Value);
  // FixedBandSeparatorColor, or the look-and-feel's default for clDefault.
  TColor GetFixedBandSeparatorColor() const;

private:
  bool FBandHeaderEndEllipsis = false;
  int FBandHeaderHeight = 0;
  int FBandHeaderLineCount = 1;
  bool FBandHeaders = true;
  TColor FFixedBandSeparatorColor = clDefault;
  int FFixedBandSeparatorWidth = 2;
};

class TcxGridBandedTableViewStyles : public TcxGridTableViewStyles {
  DECLARE_CLASS(TcxGridBandedTableViewStyles, TcxGridTableViewStyles)
public:
  static constexpr int vsBandBackground = 15, vsBandHeader = 16;
  using TcxGridTableViewStyles::TcxGridTableViewStyles;
  void Assign(TPersistent* Source) override;
  TcxGridBandedTableView* GetBandedGridView();
  TcxStyle* BandBackground() const { return GetIndexedStyle(vsBandBackground); }
  void SetBandBackground(TcxStyle* Value) { SetIndexedStyle(vsBandBackground, Value); }
  TcxStyle* BandHeader() const { return GetIndexedStyle(vsBandHeader); }
  void SetBandHeader(TcxStyle* Value) { SetIndexedStyle(vsBandHeader, Value); }
  TcxGridBandGetHeaderStyle OnGetBandHeaderStyle() const { return FOnGetBandHeaderStyle; }
  void SetOnGetBandHeaderStyle(TcxGridBandGetHeaderStyle Value) { FOnGetBandHeaderStyle = Value; }
  // OnGetBandHeaderStyle first, then the BandHeader slot.
  virtual void GetBandHeaderParams(TcxGridBand* ABand, TcxViewStyleParams& AParams);

protected:
  void GetDefaultViewParams(int AIndex, TObject* AData, TcxViewStyleParams& AParams) override;

private:
  TcxGridBandGetHeaderStyle FOnGetBandHeaderStyle;
};

class TcxGridBandedTableBackgroundBitmaps : public TcxGridTableBackgroundBitmaps {
  DECLARE_CLASS(TcxGridBandedTableBackgroundBitmaps, TcxGridTableBackgroundBitmaps)
public:
  static constexpr int bbBandBackground = 9, bbBandHeader = 10;
  using TcxGridTableBackgroundBitmaps::TcxGridTableBackgroundBitmaps;
  void Assign(TPersistent* Source) override;
  int GetBitmapStyleIndex(int AIndex) override;
  TBitmap* BandBackground() { return GetValue(bbBandBackground); }
  void SetBandBackground(TBitmap* Value) { SetValue(bbBandBackground, Value); }
  TBitmap* BandHeader() { return GetValue(bbBandHeader); }
  void SetBandHeader(TBitmap* Value) { SetValue(bbBandHeader, Value); }
};

class TcxGridBandedTableViewStyleSheet : public TcxCustomStyleSheet {
  DECLARE_CLASS(TcxGridBandedTableViewStyleSheet, TcxCustomStyleSheet)
public:
  using FactoryArg = TComponent;
  using TcxCustomStyleSheet::TcxCustomStyleSheet;
  TcxGridBandedTableViewStyles* Styles() {
    return static_cast<TcxGridBandedTableViewStyles*>(GetStyles());
  }
  void SetStyles(TcxGridBandedTableViewStyles* Value) { GetStyles()->Assign(Value); }
  TClass GetStylesObjectClass() const override {
    return TcxGridBandedTableViewStyles::StaticClass();
  }
};

// ---------------------------------------------------------------------------------------------
// The view

using TcxGridBandEvent = TEvent<void(TcxGridBandedTableView* Sender, TcxGridBand* ABand)>;
class TcxGridBandHeaderViewInfo;
using TcxGridBandCustomDrawHeaderEvent =
    TEvent<void(TcxGridBandedTableView* Sender, TcxCanvas* ACanvas,
                TcxGridBandHeaderViewInfo* AViewInfo, bool& ADone)>;

class TcxGridBandedTableView : public TcxGridTableView {
  DECLARE_CLASS(TcxGridBandedTableView, TcxGridTableView)
public:
  // A view made at design time has one band; one made at run time has none.
  explicit TcxGridBandedTableView(TComponent* AOwner);
  ~TcxGridBandedTableView() override;
  TcxGridBands* Bands();
  void SetBands(TcxGridBands* Value) { Bands()->Assign(Value); }
  TcxGridBandedColumn* CreateColumn() { return static_cast<TcxGridBandedColumn*>(CreateItem()); }
  TcxGridBandedColumn* Columns(int Index) const {
    return static_cast<TcxGridBandedColumn*>(TcxGridTableView::Columns(Index));
  }
  TcxGridBandedColumn* VisibleColumns(int Index) const {
    return static_cast<TcxGridBandedColumn*>(TcxGridTableView::VisibleColumns(Index));
  }
  TcxGridBandedTableOptionsView* OptionsView() {
    return static_cast<TcxGridBandedTableOptionsView*>(TcxGridTableView::OptionsView());
  }
  TcxGridBandedTableOptionsCustomize* OptionsCustomize() const {
    return static_cast<TcxGridBandedTableOptionsCustomize*>(TcxGridTableView::OptionsCustomize());
  }
  TcxGridBandedTableViewStyles* Styles() {
    return static_cast<TcxGridBandedTableViewStyles*>(TcxGridTableView::Styles());
  }
  TcxGridBandedTableBackgroundBitmaps* BackgroundBitmaps() {
    return static_cast<TcxGridBandedTableBackgroundBitmaps*>(TcxGridTableView::BackgroundBitmaps());
  }

  TcxGridBandEvent OnBandPosChanged() const { return FOnBandPosChanged; }
  void SetOnBandPosChanged(TcxGridBandEvent Value) { FOnBandPosChanged = Value; }
  TcxGridBandEvent OnBandSizeChanged() const { return FOnBandSizeChanged; }
  void SetOnBandSizeChanged(TcxGridBandEvent Value) { FOnBandSizeChanged = Value; }
  TcxGridBandCustomDrawHeaderEvent OnCustomDrawBandHeader() const {
    return FOnCustomDrawBandHeader;
  }
  void SetOnCustomDrawBandHeader(TcxGridBandCustomDrawHeaderEvent Value) {
    FOnCustomDrawBandHeader = Value;
  }
  virtual void DoBandPosChanged(TcxGridBand* ABand);
  virtual void DoBandSizeChanged(TcxGridBand* ABand);
  virtual void DoCustomDrawBandHeader(TcxCanvas* ACanvas, TcxGridBandHeaderViewInfo* AViewInfo,
                                      bool& ADone);
  bool HasCustomDrawBandHeader() const { return bool(FOnCustomDrawBandHeader); }

  // Its bands and band events, then the table view's rule.
  void AssignPattern(TcxCustomGridView* ASource) override;
  // The bands ("Bands") first, then the table view's children.
  void GetStoredChildren(std::vector<TcxStoredChild>& AList) override;
  TPersistent* CreateStoredObject(const AnsiString& AName, const AnsiString& AClassName) override;
  // Unless the view loads, a new column joins the first visible band.
  void AddItem(TcxCustomGridTableItem* AItem) override;
  void ItemVisibilityChanged(TcxCustomGridTableItem* AItem, bool Value) override;
  // The base's list, sorted: columns of left-fixed bands, of right-fixed bands, then the others;
  // within a group by band, row, column in the row and previous visible index.
  void RefreshVisibleItems() override;
  // Places every column in its band row at its column index from the pending values.
  void ApplyPendingPositions();
  void Loaded() override;
  void Updating() override;
  void Updated() override;

protected:
  virtual TcxGridBandsClass GetBandsClass();
  TcxCustomGridControllerClass GetControllerClass() override;
  TcxCustomGridPainterClass GetPainterClass() override;
  TcxCustomGridViewInfoClass GetViewInfoClass() override;
  TcxCustomGridTableItemClass GetItemClass() override;
  TcxCustomGridOptionsClass GetOptionsViewClass() override;
  TcxCustomGridOptionsClass GetBackgroundBitmapsClass() override;
  TcxCustomGridViewStylesClass GetStylesClass() override;
  TcxCustomGridOptionsClass GetOptionsCustomizeClass() override;
  void CreateOptions() override;
  void DestroyOptions() override;

private:
  std::unique_ptr<TcxGridBands> FBands;
  TcxGridBandEvent FOnBandPosChanged;
  TcxGridBandEvent FOnBandSizeChanged;
  TcxGridBandCustomDrawHeaderEvent FOnCustomDrawBandHeader;
};

// The banded table view in the view registry; its columns and style sheet with the form reader.
// Called once by the library's start-up.
void RegisterBandedTableView();
