#pragma once
// The card view's report: every printed record becomes a report card (TdxReportCard) holding one
// report card row per visible card view row, each row a caption item and a value item. The cards
// are laid out left to right in rows of cards that fit the page width, each row of cards one row
// of the report body, and a card may carry a shadow on one of its corners. The card view's
// adapter reads the card view rows and the card styles; its formatter gives the cards, their
// captions and their values their look (fonts, sides by the link's card framing options,
// colours); its builder creates the cards, measures and sizes them and makes the rows of cards
// through the cards row producer; its view helper tells a row's caption from its value.

#include <vector>

#include "printing/engine/dxPSReportCells.h"
#include "printing/gridlink/dxGridLnkAdapters.h"
#include "printing/gridlink/dxGridLnkBuilders.h"
#include "printing/gridlink/dxGridLnkFormatters.h"
#include "printing/gridlink/dxGridLnkHelpers.h"
#include "printing/gridlink/dxGridLnkOptions.h"
#include "printing/gridlink/dxGridLnkProducers.h"

class TcxGridCardView;
class TcxGridCardViewRow;
class TcxCustomEditProperties;
class TdxGridCardViewBuilder;
class TdxGridCardViewFormatter;
class TdxReportCardRow;

// The card view: what it adds is its builder's (cards and their rows).
class TdxGridCardViewAdapter : public TdxCustomGridTableViewAdapter {
  DECLARE_CLASS(TdxGridCardViewAdapter, TdxCustomGridTableViewAdapter)
public:
  using TdxCustomGridTableViewAdapter::TdxCustomGridTableViewAdapter;
  static TClass PairClass() { return GridViewClass(); }
  static TClass GridViewClass();

  // The card parts (defined with the card view's report).
  TcxGridCardView* CardView() const;
  bool AllMasterRowsCollapsed() override { return true; }
  int GetViewWidth() override { return 0; }
  // A card view expands nothing.
  void ExpandRecords(bool, bool) override {}
  // A caption row's cells take the caption-row look.
  void GetContentParams(TcxCustomGridRecord* ARecord, TcxCustomGridTableItem* AItem,
                        TcxViewStyleParams& AParams) override;
  virtual void GetCaptionRowParams(TcxCustomGridRecord* ARecord, TcxGridCardViewRow* ARow,
                                   TcxViewStyleParams& AParams);
  virtual void GetCardParams(TcxCustomGridRecord* ARecord, TcxViewStyleParams& AParams);
  virtual void GetCardBorderParams(TcxCustomGridRecord* ARecord, TcxViewStyleParams& AParams);
  virtual void GetRowCaptionParams(TcxCustomGridRecord* ARecord, TcxGridCardViewRow* ARow,
                                   TcxViewStyleParams& AParams);
  // The visible card view rows.
  TcxGridCardViewRow* GetCardViewRow(int AIndex) const;
  int GetCardViewRowCount() const;
  bool IsFirstRow(TcxGridCardViewRow* ARow) const;
  bool IsLastRow(TcxGridCardViewRow* ARow) const;
  int GetCaptionWidth() const;
  int GetCardWidth() const;
  bool IsRowAutoHeight() const;
  bool RowCaptionAutoHeight() const;
  bool RowCaptionEndEllipsis() const;
  bool RowShowsCaption(int AIndex) const;
};

// The dataset card view: out of grid mode between BeforeBuild and AfterBuild.
class TdxGridDBCardViewAdapter : public TdxGridCardViewAdapter {
  DECLARE_CLASS(TdxGridDBCardViewAdapter, TdxGridCardViewAdapter)
public:
  using TdxGridCardViewAdapter::TdxGridCardViewAdapter;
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

// ---------------------------------------------------------------------------------------------
// A record printed as a card. Its bounds include the shadow: the content (the rows) lies in the
// outer rectangle less ShadowDepth on the side of the shadow, horizontally and vertically.
class TdxReportCard : public TdxReportCell {
  DECLARE_CLASS(TdxReportCard, TdxReportCell)
public:
  explicit TdxReportCard(TdxReportCell* AParent);

  int CaptionWidth() const { return FCaptionWidth; }
  TColor ShadowColor() const { return FShadowColor; }
  void SetShadowColor(TColor Value) { FShadowColor = Value; }
  int ShadowDepth() const { return FShadowDepth; }
  // The content keeps its size: the outer rectangle grows or shrinks with the depth (never
  // below 0) and the rows move with the content's corner.
  void SetShadowDepth(int Value);
  TdxGridCardShadowPosition ShadowPosition() const { return FShadowPosition; }
  void SetShadowPosition(TdxGridCardShadowPosition Value);
  bool HasShadow() const { return FShadowDepth > 0; }
  TcxCustomGridRecord* GridCard() const;

  // The shadow depth is scaled with the bounds.
  void ConvertCoords(int Numerator, int Denominator) override;
  // The cell, then the caption width and the shadow's colour, depth and position; a saved card
  // whose values no card could hold is refused.
  void WriteData(TdxReportStreamWriter& Writer) const override;
  void ReadData(TdxReportStreamReader& Reader) override;
  TdxPSCellBordersPainterClass GetBordersPainterClass() const override;
  // The card's own drawing area is its content: the outer bounds less the shadow.
  TRect GetInnerBounds(HDC DC, const TRect& R) const override;
  bool HasBorders() const override { return HasShadow(); }

  // The top and bottom of each of its rows as row page breaks.
  virtual void AddVerticalPageBreaks(TdxGridReportLink* ALink);
  // One row per visible card view row, each with its content.
  virtual void CreateRows(TdxGridCardViewBuilder* ABuilder);
  // The widest caption of its rows (0 without captions) and the widest measurable value.
  virtual int MeasureCaptionWidth(HDC DC);
  virtual int MeasureDataWidth(HDC DC);

  // The content height becomes the sum of the row heights.
  void AdjustHeight();
  // The rows stacked from the content's top left corner.
  void PlaceRows();
  // Each row as high as its caption or its value needs, one line each with ASingleLine.
  void CalculateRowHeights(HDC DC, bool ASingleLine);
  // The content as wide as the caption width and the widest measurable value.
  void FitWidth(HDC DC);
  int GetRowCount() const { return GetCellCount(); }
  TdxReportCardRow* GetRow(int AIndex) const;
  int GetRowHeight(int AIndex) const;
  // A row's new height moves the rows below it by the change.
  void SetRowHeight(int AIndex, int AHeight);
  int GetContentLeft() const;
  int GetContentTop() const;
  int GetContentWidth() const { return Width() - FShadowDepth; }
  int GetContentHeight() const { return Height() - FShadowDepth; }
  void SetContentWidth(int Value);
  void SetContentHeight(int Value);
  // Every row's caption takes the width (at least 0), its value the rest of the row.
  void SetCaptionWidth(int Value);
  // The horizontal and the vertical strip of the shadow, relative to the card; empty without a
  // shadow.
  void GetShadowRects(TRect& AHorz, TRect& AVert) const;

private:
  int FCaptionWidth = 0;
  TColor FShadowColor = clBlack;
  int FShadowDepth = 4;
  TdxGridCardShadowPosition FShadowPosition = cspBottomRight;
};
using TdxReportCardClass = TClassRef<TdxReportCard, TdxReportCell>;

// One card view row in a card: the caption item (first, only when the row shows its caption)
// and the value item (last). No sides of its own: the items carry the card's framing.
class TdxReportCardRow : public TdxReportCell {
  DECLARE_CLASS(TdxReportCardRow, TdxReportCell)
public:
  using FactoryArg = TdxReportCell;
  TdxReportCardRow(TdxReportCard* ACard, TcxGridCardViewRow* ARow);
  // A row read from a saved report: it shows no grid row.
  explicit TdxReportCardRow(TdxReportCell* AParent);
  // Refused outside a card.
  void ReadData(TdxReportStreamReader& Reader) override;

  // The caption and the value item, made and formatted by the builder's formatter.
  virtual void CreateContent(TdxGridCardViewBuilder* ABuilder);
  int MeasureCaptionWidth(HDC DC);
  // 0 when the row's data map cannot measure its values.
  int MeasureDataWidth(HDC DC);
  int MeasureHeight(HDC DC, bool ASingleLine);
  bool HasCaption() const { return GetDataItemCount() > 1; }
  TdxReportCellString* GetCaptionItem() const;
  using TdxReportCell::GetDataItem;
  TAbstractdxReportCellData* GetDataItem() const;
  TdxReportCard* GetCard() const;
  TcxGridCardViewRow* GetGridRow() const { return FGridRow; }
  TcxCustomEditProperties* GetProperties() const;
  void SetCaptionWidth(int Value);
  // The row and its items.
  void SetWidth(int Value);
  void SetHeight(int Value);

private:
  TcxGridCardViewRow* FGridRow = nullptr;
};

// The card's painter draws the shadow; the card's frame is the framing of its rows' items.
class TdxCardBorderPainter : public TdxPSCellBordersPainter {
  DECLARE_CLASS(TdxCardBorderPainter, TdxPSCellBordersPainter)
public:
  explicit TdxCardBorderPainter(TObject* Arg = nullptr) : TdxPSCellBordersPainter(Arg) {}
  void Paint(HDC DC) override;

protected:
  virtual void DrawShadow(HDC DC);
};

// ---------------------------------------------------------------------------------------------
class TdxGridCardViewFormatter : public TdxGridCustomTableViewFormatter {
  DECLARE_CLASS(TdxGridCardViewFormatter, TdxGridCustomTableViewFormatter)
public:
  using TAdapter = TdxGridCardViewAdapter;
  TdxGridCardViewFormatter(TdxGridReportLink* ALink, TdxGridCardViewAdapter* AAdapter);
  TdxGridCardViewAdapter* GetCardAdapter() const;
  // The builder whose cards the formatter lays out (set by the builder).
  TdxGridCardViewBuilder* GetBuilder() const { return FBuilder; }
  void SetBuilder(TdxGridCardViewBuilder* Value) { FBuilder = Value; }

  // Horizontally the right edge of every card, vertically the rows of cards.
  void AddHorizontalPageBreaks() override;
  void AddVerticalPageBreaks() override;
  // A card view printed at the top takes the page (at least its widest card and 2); a detail
  // card view its master's width less the master's indents; both less their own frame.
  int GetViewWidth() override;
  // A value's sides by the link's card framing options.
  void GetCellParams(TcxCustomGridRecord* ARecord, TcxCustomGridTableItem* AColumn,
                     TdxGridItemParams& AParams) override;

  // Page breaks between the rows of one card: not used, rows of cards break whole.
  virtual bool UseCardRowBreaks() const { return false; }
  // The shadow from the options, the card's look, its creator the record, the view's card
  // width as content width, and its rows.
  virtual void InitializeCard(TdxReportCard* ACard, TcxCustomGridRecord* ARecord);
  virtual void InitializeCardsRow(TdxReportCell* ARow);
  virtual void GetCardBorderParams(TcxCustomGridRecord* ARecord, TdxGridItemParams& AParams);
  virtual TdxReportCardClass CardClass() const;
  // The card's own look: all sides, always transparent (its rows paint it).
  virtual void GetCardParams(TcxCustomGridRecord* ARecord, TdxGridItemParams& AParams);
  virtual void InitializeRowCaption(TdxReportCellString* AItem, TcxCustomGridRecord* ARecord,
                                    TcxGridCardViewRow* ARow);
  virtual TdxReportItemClass RowCaptionClass() const;
  // A caption's sides by the link's card framing options.
  virtual void GetRowCaptionParams(TcxCustomGridRecord* ARecord, TcxGridCardViewRow* ARow,
                                   TdxGridItemParams& AParams);

  bool IsCardAutoWidth() const;
  bool IsCaptionAutoWidth() const;
  int GetCardsAreaWidth() { return GetViewWidth() - 2; }
  int GetInterCardsSpaceHorz() const;
  int GetInterCardsSpaceVert() const;
  bool KeepSameHeight() const;
  bool KeepSameWidth() const;
  bool IsRowAutoHeight() const;

private:
  // The framing sides of a caption (ACaption) or a value of the row.
  int CardRowSides(TcxGridCardViewRow* ARow, bool ACaption) const;

  TdxGridCardViewBuilder* FBuilder = nullptr;
};

// Rows of cards: the cards are made in the report body first, then each row of cards is made at
// its height and its cards moved into it side by side.
class TdxGridCardViewCardsRowProducer : public TdxGridViewRowProducer {
  DECLARE_CLASS(TdxGridCardViewCardsRowProducer, TdxGridViewRowProducer)
public:
  using TdxGridViewRowProducer::TdxGridViewRowProducer;
  TdxGridCardViewFormatter* GetCardFormatter() const;
  TdxGridCardViewBuilder* GetCardBuilder() const;
  // A card of the formatter's class for the record under AParent, formatted.
  virtual TdxReportCard* CreateCard(TdxReportCell* AParent, TcxCustomGridRecord* ARecord);
  // A row of AHeight (spacing included) at the host info's origin; the host cell is returned.
  TdxReportCell* ProduceCardsRow(TdxGridAttributeHostInfo* AHostInfo, int AHeight);
  // Moves the card into the row just made at position AIndex.
  virtual void PlaceCard(TdxReportCard* ACard, int AIndex);

protected:
  int GetLineHeight() override { return FHeight; }
  void InitializeRow() override;

private:
  int FHeight = 0;
};

// ---------------------------------------------------------------------------------------------
class TdxGridCardViewBuilder : public TdxCustomGridViewBuilder {
  DECLARE_CLASS(TdxGridCardViewBuilder, TdxCustomGridViewBuilder)
public:
  explicit TdxGridCardViewBuilder(TdxGridViewBuilderParams* AParams);
  static TClass PairClass() { return GridViewClass(); }
  static TClass GridViewClass();
  // Frame or caption, the rows of cards, filter bar, frame.
  void Build() override;

  TdxGridCardViewFormatter* GetCardFormatter() const;
  TdxGridCardViewAdapter* GetCardAdapter() const;
  TdxGridCardViewCardsRowProducer* GetCardsRowProducer();
  virtual TdxGridViewRowProducerClass CardsRowProducerClass() const;

  // The widest card, shadow included.
  int MaxCardWidth = 0;
  int GetCardCount() const { return int(FCards.size()); }
  TdxReportCard* GetCard(int AIndex) const { return FCards.at(size_t(AIndex)); }

  // One card per printed record, in order, in the report body.
  void CreateCards();
  // Caption widths, card widths, row heights and card heights.
  void CalculateCardsLayout();
  // The rows of cards, broken where the next card would pass the cards area.
  void AddCardsRows();
  // Where rows of ACount cards break (0 first, ACount last) when each card takes APitch with
  // ASpace between cards and half of it before the first, in AAreaWidth: a card starts a new
  // row unless its right edge at that pitch stays within the area; a row holds one card at
  // least.
  static std::vector<int> CalculateRowBreaks(int ACount, int APitch, int ASpace, int AAreaWidth);

private:
  std::vector<TdxReportCard*> FCards;
};

class TdxGridDBCardViewBuilder : public TdxGridCardViewBuilder {
  DECLARE_CLASS(TdxGridDBCardViewBuilder, TdxGridCardViewBuilder)
public:
  using TdxGridCardViewBuilder::TdxGridCardViewBuilder;
  static TClass PairClass() { return GridViewClass(); }
  static TClass GridViewClass();
};

// Card views: an item in a card row (a row made for a card view row) is that row's caption or
// its value.
class TdxGridCardViewHelper : public TdxCustomGridTableViewHelper {
  DECLARE_CLASS(TdxGridCardViewHelper, TdxCustomGridTableViewHelper)
public:
  using TdxCustomGridTableViewHelper::TdxCustomGridTableViewHelper;
  static TClass PairClass() { return ViewClass(); }
  static TClass ViewClass();
  int GetAttributeKind(TdxReportItem* AItem) override;
  // The creator of the item's parent's parent: the card.
  TcxCustomGridRecord* GetRecord(TdxReportItem* AItem) override;
  TcxCustomGridRecord* GetCard(TdxReportItem* AItem) { return GetRecord(AItem); }
  // The card view row of the item's row.
  static TcxCustomGridTableItem* GetCardRow(TdxReportItem* AItem);

protected:
  void FillAttributeInfo(TdxReportItem* AItem, TdxGridAttributeInfo& AInfo) override;
};

// The card view's classes: its adapter, builder, formatter and view helper, with their dataset
// variants.
void dxGridLinkRegisterCardView();
