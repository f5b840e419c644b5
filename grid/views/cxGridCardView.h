#pragma once
// The card view: every record is a framed card listing its rows one under the other, a caption
// on the left and the value on the right. Rows of kind rkCaption draw caption and value in the
// caption-row style and are never focused: they title the card. Cards flow in columns
// (ldHorizontal: top to bottom, the columns left to right) or in rows (ldVertical: left to right,
// the rows top to bottom); the separators between them size the cards when dragged.
//
// The layout is cxGridCardViewLayout.h, the controller, hit tests and painters
// cxGridCardViewController.h.

#include "grid/views/cxGridCustomTableController.h"
#include "grid/views/cxGridCustomTableOptions.h"
#include "grid/views/cxGridCustomTableView.h"

class TcxGridCardView;
class TcxGridCardViewRow;
class TcxGridCardViewViewInfo;
class TcxGridCardViewController;

enum TcxGridCardViewLayoutDirection : Byte { ldHorizontal, ldVertical };
DECLARE_ENUM_TYPEINFO(TcxGridCardViewLayoutDirection, ldHorizontal, ldVertical)

enum TcxGridCardViewRowKind : Byte { rkData, rkCaption };
DECLARE_ENUM_TYPEINFO(TcxGridCardViewRowKind, rkData, rkCaption)

// ---------------------------------------------------------------------------------------------
// Rows

class TcxGridCardViewRowOptions : public TcxCustomGridTableItemOptions {
  DECLARE_CLASS(TcxGridCardViewRowOptions, TcxCustomGridTableItemOptions)
public:
  using TcxCustomGridTableItemOptions::TcxCustomGridTableItemOptions;
  void Assign(TPersistent* Source) override;
  // A change resizes the cards.
  bool ShowCaption() const { return FShowCaption; }
  void SetShowCaption(bool Value);

private:
  bool FShowCaption = true;
};

// Slot 0 is the row's content, 1 its caption row style, 2 its caption.
class TcxGridCardViewRowStyles : public TcxCustomGridTableItemStyles {
  DECLARE_CLASS(TcxGridCardViewRowStyles, TcxCustomGridTableItemStyles)
public:
  static constexpr int isCaptionRow = 1, isCaption = 2;
  using FactoryArg = TPersistent;
  using TcxCustomGridTableItemStyles::TcxCustomGridTableItemStyles;
  void Assign(TPersistent* Source) override;
  TcxGridCardViewRow* Row() const;

  TcxStyle* CaptionRow() const { return GetIndexedStyle(isCaptionRow); }
  void SetCaptionRow(TcxStyle* Value) { SetIndexedStyle(isCaptionRow, Value); }
  TcxStyle* Caption() const { return GetIndexedStyle(isCaption); }
  void SetCaption(TcxStyle* Value) { SetIndexedStyle(isCaption, Value); }
  TcxGridGetCellStyleEvent OnGetCaptionRowStyle() const { return FOnGetCaptionRowStyle; }
  void SetOnGetCaptionRowStyle(TcxGridGetCellStyleEvent Value) { FOnGetCaptionRowStyle = Value; }
  TcxGridGetCellStyleEvent OnGetCaptionStyle() const { return FOnGetCaptionStyle; }
  void SetOnGetCaptionStyle(TcxGridGetCellStyleEvent Value) { FOnGetCaptionStyle = Value; }

  // The row's event, its slot, then the view's RowCaption (or CaptionRow) for the record. The
  // events of rows and of the view are asked only for a record, so that handlers may read it.
  virtual void GetCaptionParams(TcxCustomGridRecord* ARecord, TcxViewStyleParams& AParams);
  virtual void GetCaptionRowParams(TcxCustomGridRecord* ARecord, TcxViewStyleParams& AParams);

protected:
  void GetDefaultViewParams(int AIndex, TObject* AData, TcxViewStyleParams& AParams) override;

private:
  TcxGridGetCellStyleEvent FOnGetCaptionRowStyle;
  TcxGridGetCellStyleEvent FOnGetCaptionStyle;
};

class TcxGridCardViewRow : public TcxCustomGridTableItem {
  DECLARE_CLASS(TcxGridCardViewRow, TcxCustomGridTableItem)
public:
  using TcxCustomGridTableItem::TcxCustomGridTableItem;
  void Assign(TPersistent* Source) override;
  TcxGridCardView* GridView() const;
  TcxGridCardViewRowOptions* Options() const {
    return static_cast<TcxGridCardViewRowOptions*>(TcxCustomGridTableItem::Options());
  }
  TcxGridCardViewRowStyles* Styles() const {
    return static_cast<TcxGridCardViewRowStyles*>(TcxCustomGridTableItem::Styles());
  }

  TcxGridCardViewRowKind Kind() const { return FKind; }
  // A visible row that can no longer be focused loses the focus; the cards are resized.
  void SetKind(TcxGridCardViewRowKind Value);
  // The caption's alignments are the item's header alignments.
  TAlignment CaptionAlignmentHorz() const { return HeaderAlignmentHorz(); }
  void SetCaptionAlignmentHorz(TAlignment Value) { SetHeaderAlignmentHorz(Value); }
  TcxAlignmentVert CaptionAlignmentVert() const { return HeaderAlignmentVert(); }
  void SetCaptionAlignmentVert(TcxAlignmentVert Value) { SetHeaderAlignmentVert(Value); }

  // Caption rows are never focused.
  bool CanFocus() override;
  int GetDefaultWidth() override;
  // "Kind" after the item's names, as an integer.
  void GetStoredProperties(std::vector<AnsiString>& AList) override;
  bool GetStoredPropertyValue(const AnsiString& AName, Variant& AValue) override;
  void SetStoredPropertyValue(const AnsiString& AName, const Variant& AValue) override;

protected:
  TcxCustomGridTableItemOptionsClass GetOptionsClass() override;
  TcxCustomGridTableItemStylesClass GetStylesClass() override;

private:
  TcxGridCardViewRowKind FKind = rkData;
};

// ---------------------------------------------------------------------------------------------
// Options of the view

// Writers do nothing for the value held; what changes the cards' sizes queues a size change,
// colours and separator widths a layout change.
class TcxGridCardViewOptionsView : public TcxCustomGridTableOptionsView {
  DECLARE_CLASS(TcxGridCardViewOptionsView, TcxCustomGridTableOptionsView)
public:
  using TcxCustomGridTableOptionsView::TcxCustomGridTableOptionsView;
  void Assign(TPersistent* Source) override;
  TcxGridCardView* GridView() const;

  // #0: captions without a trailing character.
  char CaptionSeparator() const { return FCaptionSeparator; }
  void SetCaptionSeparator(char Value);
  // 0: as wide as the widest caption; never negative.
  int CaptionWidth() const { return FCaptionWidth; }
  void SetCaptionWidth(int Value);
  // At least 1.
  int CardBorderWidth() const { return FCardBorderWidth; }
  void SetCardBorderWidth(int Value);
  // At least 40; a change re-checks the grid-mode buffer (another number of cards fits).
  int CardWidth() const { return FCardWidth; }
  void SetCardWidth(int Value);
  bool RowCaptionAutoHeight() const { return FRowCaptionAutoHeight; }
  void SetRowCaptionAutoHeight(bool Value);
  bool RowCaptionEndEllipsis() const { return FRowCaptionEndEllipsis; }
  void SetRowCaptionEndEllipsis(bool Value);
  TColor SeparatorColor() const { return FSeparatorColor; }
  void SetSeparatorColor(TColor Value);
  // SeparatorColor, or the look-and-feel's card separator colour for clDefault.
  TColor GetSeparatorColor() const;
  // Never negative.
  int SeparatorWidth() const { return FSeparatorWidth; }
  void SetSeparatorWidth(int Value);

private:
  void SizeChanged();
  void LayoutChanged();
  char FCaptionSeparator = ':';
  int FCaptionWidth = 0;
  int FCardBorderWidth = 2;
  int FCardWidth = 200;
  bool FRowCaptionAutoHeight = false;
  bool FRowCaptionEndEllipsis = false;
  TColor FSeparatorColor = clDefault;
  int FSeparatorWidth = 2;
};

// Cell focus always cycles within a card.
class TcxGridCardViewOptionsBehavior : public TcxCustomGridTableOptionsBehavior {
  DECLARE_CLASS(TcxGridCardViewOptionsBehavior, TcxCustomGridTableOptionsBehavior)
public:
  explicit TcxGridCardViewOptionsBehavior(TcxCustomGridView* AGridView);
};

class TcxGridCardViewOptionsData : public TcxCustomGridTableOptionsData {
  DECLARE_CLASS(TcxGridCardViewOptionsData, TcxCustomGridTableOptionsData)
public:
  using TcxCustomGridTableOptionsData::TcxCustomGridTableOptionsData;
};

class TcxGridCardViewOptionsSelection : public TcxCustomGridTableOptionsSelection {
  DECLARE_CLASS(TcxGridCardViewOptionsSelection, TcxCustomGridTableOptionsSelection)
public:
  using TcxCustomGridTableOptionsSelection::TcxCustomGridTableOptionsSelection;
};

// ---------------------------------------------------------------------------------------------
// Styles, bitmaps, style sheet

using TcxGridGetRecordStyleEvent =
    TEvent<void(TcxCustomGridTableView* Sender, TcxCustomGridRecord* ARecord, TcxStyle*& AStyle)>;

class TcxGridCardViewStyles : public TcxCustomGridTableViewStyles {
  DECLARE_CLASS(TcxGridCardViewStyles, TcxCustomGridTableViewStyles)
public:
  static constexpr int vsCaptionRow = 7, vsCardBorder = 8, vsRowCaption = 9;
  using FactoryArg = TPersistent;
  using TcxCustomGridTableViewStyles::TcxCustomGridTableViewStyles;
  void Assign(TPersistent* Source) override;

  TcxStyle* CaptionRow() const { return GetIndexedStyle(vsCaptionRow); }
  void SetCaptionRow(TcxStyle* Value) { SetIndexedStyle(vsCaptionRow, Value); }
  TcxStyle* CardBorder() const { return GetIndexedStyle(vsCardBorder); }
  void SetCardBorder(TcxStyle* Value) { SetIndexedStyle(vsCardBorder, Value); }
  TcxStyle* RowCaption() const { return GetIndexedStyle(vsRowCaption); }
  void SetRowCaption(TcxStyle* Value) { SetIndexedStyle(vsRowCaption, Value); }
  TcxGridGetCellStyleEvent OnGetCaptionRowStyle() const { return FOnGetCaptionRowStyle; }
  void SetOnGetCaptionRowStyle(TcxGridGetCellStyleEvent Value) { FOnGetCaptionRowStyle = Value; }
  TcxGridGetRecordStyleEvent OnGetCardBorderStyle() const { return FOnGetCardBorderStyle; }
  void SetOnGetCardBorderStyle(TcxGridGetRecordStyleEvent Value) { FOnGetCardBorderStyle = Value; }
  TcxGridGetCellStyleEvent OnGetRowCaptionStyle() const { return FOnGetRowCaptionStyle; }
  void SetOnGetRowCaptionStyle(TcxGridGetCellStyleEvent Value) { FOnGetRowCaptionStyle = Value; }

  virtual void GetCaptionRowParams(TcxCustomGridRecord* ARecord, TcxCustomGridTableItem* AItem,
                                   TcxViewStyleParams& AParams);
  virtual void GetCardBorderParams(TcxCustomGridRecord* ARecord, TcxViewStyleParams& AParams);
  virtual void GetRowCaptionParams(TcxCustomGridRecord* ARecord, TcxCustomGridTableItem* AItem,
                                   TcxViewStyleParams& AParams);
  // A caption row's cells take its caption-row parameters; other rows the base's content.
  void GetContentParams(TcxCustomGridRecord* ARecord, TcxCustomGridTableItem* AItem,
                        TcxViewStyleParams& AParams) override;

protected:
  void GetDefaultViewParams(int AIndex, TObject* AData, TcxViewStyleParams& AParams) override;

private:
  // The record and row a default request of slots 7 and 9 is for.
  TcxCustomGridTableItem* FRequestItem = nullptr;
  TcxGridGetCellStyleEvent FOnGetCaptionRowStyle;
  TcxGridGetRecordStyleEvent FOnGetCardBorderStyle;
  TcxGridGetCellStyleEvent FOnGetRowCaptionStyle;
};

// CaptionRow (2), CardBorder (3) and RowCaption (4) fall back to the bitmaps of their styles;
// an empty RowCaption shows the Content bitmap.
class TcxGridCardViewBackgroundBitmaps : public TcxCustomGridTableBackgroundBitmaps {
  DECLARE_CLASS(TcxGridCardViewBackgroundBitmaps, TcxCustomGridTableBackgroundBitmaps)
public:
  static constexpr int bbCaptionRow = 2, bbCardBorder = 3, bbRowCaption = 4;
  using FactoryArg = TcxCustomGridView;
  using TcxCustomGridTableBackgroundBitmaps::TcxCustomGridTableBackgroundBitmaps;
  void Assign(TPersistent* Source) override;
  int GetBitmapStyleIndex(int AIndex) override;
  TBitmap* GetBitmap(int AIndex) override;
};

class TcxGridCardViewStyleSheet : public TcxCustomStyleSheet {
  DECLARE_CLASS(TcxGridCardViewStyleSheet, TcxCustomStyleSheet)
public:
  using FactoryArg = TComponent;
  using TcxCustomStyleSheet::TcxCustomStyleSheet;
  TcxGridCardViewStyles* Styles() { return static_cast<TcxGridCardViewStyles*>(GetStyles()); }
  void SetStyles(TcxGridCardViewStyles* Value) { GetStyles()->Assign(Value); }
  TClass GetStylesObjectClass() const override { return TcxGridCardViewStyles::StaticClass(); }
};

// ---------------------------------------------------------------------------------------------
// Records and view data

class TcxGridCard : public TcxCustomGridRecord {
  DECLARE_CLASS(TcxGridCard, TcxCustomGridRecord)
public:
  using TcxCustomGridRecord::TcxCustomGridRecord;
  void DoCollapse(bool) override {}
  void DoExpand(bool) override {}
  bool GetHasCells() override { return true; }
};

class TcxGridCardViewViewData : public TcxCustomGridTableViewData {
  DECLARE_CLASS(TcxGridCardViewViewData, TcxCustomGridTableViewData)
public:
  using TcxCustomGridTableViewData::TcxCustomGridTableViewData;
  int GetCardCount() const { return GetRecordCount(); }
  TcxGridCard* GetCard(int AIndex) { return static_cast<TcxGridCard*>(GetRecord(AIndex)); }

protected:
  std::unique_ptr<TcxCustomGridRecord> CreateRecord(const TcxDataRowInfo& ARowInfo,
                                                    int AIndex) override;
  std::unique_ptr<TcxCustomGridRecord> CreateNewItemRecord() override;
};

// ---------------------------------------------------------------------------------------------
// The view

class TcxGridCardView : public TcxCustomGridTableView {
  DECLARE_CLASS(TcxGridCardView, TcxCustomGridTableView)
public:
  explicit TcxGridCardView(TComponent* AOwner) : TcxCustomGridTableView(AOwner) {}
  ~TcxGridCardView() override;

  TcxGridCardViewRow* CreateRow() { return static_cast<TcxGridCardViewRow*>(CreateItem()); }
  int GetRowCount() const { return ItemCount(); }
  TcxGridCardViewRow* GetRow(int Index) const {
    return static_cast<TcxGridCardViewRow*>(Items(Index));
  }
  int GetVisibleRowCount() const { return VisibleItemCount(); }
  TcxGridCardViewRow* GetVisibleRow(int Index) const {
    return static_cast<TcxGridCardViewRow*>(VisibleItems(Index));
  }
  TcxGridCardViewViewData* GetViewData() {
    return static_cast<TcxGridCardViewViewData*>(TableViewData());
  }
  TcxGridCardViewViewInfo* GetViewInfo();
  TcxGridCardViewController* GetController();
  TcxGridCardViewOptionsView* OptionsView() {
    return static_cast<TcxGridCardViewOptionsView*>(TcxCustomGridTableView::OptionsView());
  }
  TcxGridCardViewOptionsBehavior* OptionsBehavior() {
    return static_cast<TcxGridCardViewOptionsBehavior*>(TcxCustomGridTableView::OptionsBehavior());
  }
  TcxGridCardViewOptionsData* OptionsData() {
    return static_cast<TcxGridCardViewOptionsData*>(TcxCustomGridTableView::OptionsData());
  }
  TcxGridCardViewOptionsSelection* OptionsSelection() {
    return static_cast<TcxGridCardViewOptionsSelection*>(
        TcxCustomGridTableView::OptionsSelection());
  }
  TcxGridCardViewStyles* Styles() {
    return static_cast<TcxGridCardViewStyles*>(TcxCustomGridTableView::Styles());
  }
  TcxGridCardViewBackgroundBitmaps* BackgroundBitmaps() {
    return static_cast<TcxGridCardViewBackgroundBitmaps*>(
        TcxCustomGridTableView::BackgroundBitmaps());
  }

  TcxGridCardViewLayoutDirection LayoutDirection() const { return FLayoutDirection; }
  // The controller takes the implementation of the new direction; the cards are laid out anew.
  void SetLayoutDirection(TcxGridCardViewLayoutDirection Value);
  // Whether dragging a separator sizes the cards (the separators answer hit tests).
  virtual bool CanSizeCards() { return true; }
  // The records a grid-mode buffer needs to fill the screen with cards (0 before the cards
  // have a size: the data controller's default applies).
  int GetVisibleRecordCount() override;
  // A card view copies the direction first.
  void AssignPattern(TcxCustomGridView* ASource) override;

protected:
  TcxCustomGridControllerClass GetControllerClass() override;
  TcxCustomGridPainterClass GetPainterClass() override;
  TcxCustomGridViewDataClass GetViewDataClass() override;
  TcxCustomGridViewInfoClass GetViewInfoClass() override;
  TcxCustomGridViewInfoCacheClass GetViewInfoCacheClass() override;
  TcxCustomGridTableItemClass GetItemClass() override;
  TcxCustomGridOptionsClass GetOptionsViewClass() override;
  TcxCustomGridOptionsClass GetOptionsSelectionClass() override;
  TcxCustomGridOptionsClass GetOptionsBehaviorClass() override;
  TcxCustomGridOptionsClass GetOptionsDataClass() override;
  TcxCustomGridOptionsClass GetBackgroundBitmapsClass() override;
  TcxCustomGridViewStylesClass GetStylesClass() override;

private:
  TcxGridCardViewLayoutDirection FLayoutDirection = ldHorizontal;
};

// The card view in the view registry; its rows and style sheet with the form reader.
// Called once by the library's start-up.
void RegisterCardView();
