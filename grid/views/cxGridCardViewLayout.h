#pragma once
// Layout of the card view. The cards area is the client area less 7 pixels on each side; cards
// of one column (or row) are 7 pixels apart; between two columns (or rows) lie 7 pixels, the
// separator and 7 more. Every card of a view without automatic heights has the one card height
// the fonts give (no record is measured); caption widths and row heights are cached per card.
//
// In both flows a "column" is a vertical stack of cards on the screen: a card column of the
// horizontal flow, or the cards at one position of every card row of the vertical flow. The
// keyboard moves across them.

#include <memory>
#include <vector>

#include "grid/views/cxGridCardView.h"
#include "grid/views/cxGridRows.h"

class TcxGridCardViewInfo;
class TcxGridCardsViewInfo;
class TcxGridCardRowViewInfo;
class TcxGridCardViewViewInfo;
class TcxGridCardViewSeparatorsViewInfo;

// The cards area lies this far inside the client area, cards of a column this far apart.
constexpr int cxGridCardIndent = 7;
// Between two columns or rows of cards besides the separator.
constexpr int cxGridCardColumnGap = 2 * cxGridCardIndent;

// ---------------------------------------------------------------------------------------------
// Cells of a card row

class TcxGridCardRowCaptionHitTest : public TcxGridRecordCellHitTest {
  DECLARE_CLASS(TcxGridCardRowCaptionHitTest, TcxGridRecordCellHitTest)
public:
  int GetHitTestCode() const override { return 301; }
};

// The caption of a row: "Caption" and the caption separator, in the caption column.
class TcxGridCardRowCaptionViewInfo : public TcxGridTableCellViewInfo {
  DECLARE_CLASS(TcxGridCardRowCaptionViewInfo, TcxGridTableCellViewInfo)
public:
  explicit TcxGridCardRowCaptionViewInfo(TcxGridCardRowViewInfo* ARow);
  TcxGridCardRowViewInfo* RowViewInfo() const { return FRow; }
  TcxGridCardViewInfo* CardViewInfo() const;
  TcxGridCardViewRow* CardViewRow() const;
  int CalculateHeight() override;
  int CalculateWidth() override;
  AnsiString GetText() override;
  TAlignment GetAlignmentHorz() override;
  TcxAlignmentVert GetAlignmentVert() override;
  bool GetMultiLine() override;
  bool GetShowEndEllipsis() override;
  void GetViewParams(TcxViewStyleParams& AParams) override;
  TBitmap* GetBackgroundBitmap() override;
  TcxCustomGridHitTestClass GetHitTestClass() override {
    return TcxCustomGridHitTestClass::Of<TcxGridCardRowCaptionHitTest>();
  }
  void InitHitTest(TcxCustomGridHitTest* AHitTest) override;
  // The caption's text width plus the cell text margin.
  int GetTextWidth();

private:
  TcxGridCardRowViewInfo* FRow;
};

// The value of a row: the editor's view of the record's value.
class TcxGridCardRowDataViewInfo : public TcxGridTableDataCellViewInfo {
  DECLARE_CLASS(TcxGridCardRowDataViewInfo, TcxGridTableDataCellViewInfo)
public:
  explicit TcxGridCardRowDataViewInfo(TcxGridCardRowViewInfo* ARow);
  TcxGridCardRowViewInfo* RowViewInfo() const { return FRow; }
  TcxGridCardViewInfo* CardViewInfo() const;
  TcxGridCardViewRow* CardViewRow() const;
  int CalculateHeight() override;
  int CalculateWidth() override;
  // The display text; "<" + caption + ">" for an empty value of a row that hides its caption.
  AnsiString GetText() override;
  bool GetMultiLine() override;
  bool IsMultiLineEdit() override { return GetMultiLine(); }
  void GetViewParams(TcxViewStyleParams& AParams) override;
  TBitmap* GetBackgroundBitmap() override;
  bool CanDrawSelected() override;

protected:
  // The text the parameters of this calculation formatted is the cell's text: the value is not
  // formatted a second time for the editor's view data.
  void AfterCalculateBounds(TRect& ABounds) override;

private:
  TcxGridCardRowViewInfo* FRow;
  bool FTextFormatted = false;
};

// ---------------------------------------------------------------------------------------------
// Rows of a card

class TcxGridCardRowPainter;
using TcxGridCardRowPainterClass = TClassRef<TcxGridCardRowPainter>;

class TcxGridCardRowViewInfo : public TObject {
  DECLARE_CLASS(TcxGridCardRowViewInfo, TObject)
public:
  TcxGridCardRowViewInfo(TcxGridCardViewInfo* ACardViewInfo, int AIndex);
  ~TcxGridCardRowViewInfo() override;
  TcxGridCardViewInfo* CardViewInfo() const { return FCard; }
  TcxGridCardViewRow* Row() const;
  int Index() const { return FIndex; }
  // Readies the row of a kept card to be laid out again at visible index AIndex as a new one
  // would be: False when it no longer shows ARow as the kind and with the properties it was made
  // for, or the mouse holds one of its cells.
  bool PrepareForReuse(TcxGridCardViewRow* ARow, int AIndex);
  TcxGridCardRowCaptionViewInfo* CaptionViewInfo() const { return FCaption.get(); }
  TcxGridCardRowDataViewInfo* DataViewInfo() const { return FData.get(); }
  TRect Bounds;

  virtual void BeforeRecalculation();
  // The caption cell at the row's left in the caption width, the data cell in the rest.
  virtual void Calculate(const TRect& ABounds);
  virtual int GetCaptionTextWidth();
  // The larger of the caption cell's and the data cell's heights.
  virtual int CalculateHeight();
  int GetHeight();
  virtual TBitmap* GetCellBackgroundBitmap(TcxGridTableCellViewInfo* ACell) = 0;
  virtual bool HasCellBackground(TcxGridTableCellViewInfo* ACell) {
    (void)ACell;
    return true;
  }
  virtual TcxGridCardRowPainterClass GetPainterClass();
  virtual void GetCaptionParams(TcxViewStyleParams& AParams) = 0;
  virtual void GetDataParams(TcxViewStyleParams& AParams) = 0;
  // The caption cell, then the data cell, at P; nil when neither holds it.
  TcxCustomGridHitTest* GetHitTest(const TPoint& P);
  void Offset(int DX, int DY);

protected:
  // A descendant row's constructor gives its cells classes of its own.
  void SetCellViewInfos(std::unique_ptr<TcxGridCardRowCaptionViewInfo> ACaption,
                        std::unique_ptr<TcxGridCardRowDataViewInfo> AData) {
    FCaption = std::move(ACaption);
    FData = std::move(AData);
  }

private:
  TcxGridCardViewInfo* FCard;
  int FIndex;
  TcxGridCardViewRowKind FKind; // the kind the row's class was chosen for
  int FHeight = 0;              // 0: not calculated yet
  std::unique_ptr<TcxGridCardRowCaptionViewInfo> FCaption;
  std::unique_ptr<TcxGridCardRowDataViewInfo> FData;
};

// A row of kind rkData: the row's caption style, its content for the value.
class TcxGridCardDataRowViewInfo : public TcxGridCardRowViewInfo {
  DECLARE_CLASS(TcxGridCardDataRowViewInfo, TcxGridCardRowViewInfo)
public:
  using TcxGridCardRowViewInfo::TcxGridCardRowViewInfo;
  TBitmap* GetCellBackgroundBitmap(TcxGridTableCellViewInfo* ACell) override;
  void GetCaptionParams(TcxViewStyleParams& AParams) override;
  void GetDataParams(TcxViewStyleParams& AParams) override;
};

// A row of kind rkCaption: both cells in the caption-row style.
class TcxGridCardCaptionRowViewInfo : public TcxGridCardRowViewInfo {
  DECLARE_CLASS(TcxGridCardCaptionRowViewInfo, TcxGridCardRowViewInfo)
public:
  using TcxGridCardRowViewInfo::TcxGridCardRowViewInfo;
  TBitmap* GetCellBackgroundBitmap(TcxGridTableCellViewInfo* ACell) override;
  bool HasCellBackground(TcxGridTableCellViewInfo* ACell) override;
  void GetCaptionParams(TcxViewStyleParams& AParams) override;
  void GetDataParams(TcxViewStyleParams& AParams) override;
};

// ---------------------------------------------------------------------------------------------
// A card

class TcxGridCardViewInfo : public TcxCustomGridRecordViewInfo {
  DECLARE_CLASS(TcxGridCardViewInfo, TcxCustomGridRecordViewInfo)
public:
  TcxGridCardViewInfo(TcxGridCardsViewInfo* ACardsViewInfo, TcxCustomGridRecord* ARecord);
  ~TcxGridCardViewInfo() override;
  TcxGridCardsViewInfo* CardsViewInfo() const;
  TcxGridCardView* GridView() const;
  int GetRowCount() const { return int(FRows.size()); }
  TcxGridCardRowViewInfo* GetRow(int AIndex) const { return FRows.at(size_t(AIndex)).get(); }
  // The cached caption column width; 0 while the captions are being measured.
  int CaptionWidth();
  // The column (a vertical stack on the screen) the card is placed in and its place there.
  int ColumnIndex = -1;
  int PositionInColumn = -1;

  virtual int CalculateCaptionWidth();
  virtual TBitmap* GetBorderBackgroundBitmap();
  virtual TColor GetBorderColor();
  int GetWidth() override;
  int CalculateHeight() override;
  void MainCalculate(int ALeft, int ATop) override;
  void OffsetRecord(int DX, int DY) override;
  // Bounds less the card border.
  TRect GetCardContentBounds();
  bool IsCellMultiLine();
  TcxGridTableDataCellViewInfo* GetCellViewInfoByItem(TcxCustomGridTableItem* AItem) override;
  TRect GetCellBounds(TcxCustomGridTableItem* AItem) override;
  TcxCustomGridHitTest* GetRecordHitTest(const TPoint& P) override;
  std::unique_ptr<TcxCustomGridCellPainter> CreatePainter(TcxCanvas* ACanvas) override;
  TcxBorders GetBorders() override { return {}; }
  void GetViewParams(TcxViewStyleParams& AParams) override;
  // The card of the previous layout is laid out again for its record: its rows follow the
  // visible rows, each kept while it shows the same row, kind and properties. False (a new card
  // is made) for a descendant's card, a card the mouse holds or one whose record is edited.
  bool PrepareForReuse() override;

protected:
  virtual std::unique_ptr<TcxGridCardRowViewInfo> CreateRowViewInfo(TcxGridCardViewRow* ARow,
                                                                    int AIndex);
  // The rows made anew through CreateRowViewInfo: a descendant's constructor calls it, since the
  // base constructor cannot reach the descendant's override.
  void RecreateRowViewInfos() {
    FRows.clear();
    TcxGridCardView* view = GridView();
    for (int i = 0; i < view->GetVisibleRowCount(); ++i)
      FRows.push_back(CreateRowViewInfo(view->GetVisibleRow(i), i));
  }

private:
  std::vector<std::unique_ptr<TcxGridCardRowViewInfo>> FRows;
  int FCaptionWidth = -1;
  // Set while the captions are measured: a caption's parameters ask for the width they are
  // being measured for.
  bool FMeasuringCaptions = false;
};

// ---------------------------------------------------------------------------------------------
// Columns of placed cards

class TcxGridCardViewColumns;

class TcxGridCardViewColumn : public TObject {
  DECLARE_CLASS(TcxGridCardViewColumn, TObject)
public:
  TcxGridCardViewColumn(TcxGridCardViewColumns* AOwner, int AIndex)
      : FOwner(AOwner), FIndex(AIndex) {}
  TcxGridCardViewColumns* Owner() const { return FOwner; }
  int Index() const { return FIndex; }
  int GetCount() const { return int(FCards.size()); }
  TcxGridCardViewInfo* GetCard(int AIndex) const { return FCards.at(size_t(AIndex)); }
  // Places ACard at APosition (the list grows as needed).
  void SetCard(int APosition, TcxGridCardViewInfo* ACard);
  // The cards up to and including the last visible one.
  int VisibleCount() const;
  TcxGridCardViewInfo* LastVisibleCard() const;
  // The first card whose bottom lies below Y; the last card when none does.
  TcxGridCardViewInfo* GetNearestCard(int Y) const;

private:
  TcxGridCardViewColumns* FOwner;
  int FIndex;
  std::vector<TcxGridCardViewInfo*> FCards; // owned by the cards layout
};

class TcxGridCardViewColumns : public TObject {
  DECLARE_CLASS(TcxGridCardViewColumns, TObject)
public:
  explicit TcxGridCardViewColumns(TcxGridCardsViewInfo* ACardsViewInfo)
      : FCardsViewInfo(ACardsViewInfo) {}
  TcxGridCardsViewInfo* CardsViewInfo() const { return FCardsViewInfo; }
  int GetCount() const { return int(FItems.size()); }
  // The column at AIndex, made (with that index) when the list ends before it.
  TcxGridCardViewColumn* GetItem(int AIndex);
  TcxGridCardViewColumn* Items(int AIndex) const { return FItems.at(size_t(AIndex)).get(); }
  TcxGridCardViewColumn* GetLast() const { return FItems.empty() ? nullptr : FItems.back().get(); }
  // The columns up to and including the last one whose first card is visible.
  int VisibleCount() const;
  void Clear() { FItems.clear(); }

private:
  TcxGridCardsViewInfo* FCardsViewInfo;
  std::vector<std::unique_ptr<TcxGridCardViewColumn>> FItems;
};

// ---------------------------------------------------------------------------------------------
// The cards

class TcxGridCardsViewInfo : public TcxCustomGridRecordsViewInfo {
  DECLARE_CLASS(TcxGridCardsViewInfo, TcxCustomGridRecordsViewInfo)
public:
  explicit TcxGridCardsViewInfo(TcxGridCardViewViewInfo* AGridViewInfo);
  TcxGridCardViewViewInfo* CardViewViewInfo() const;
  TcxGridCardView* GridView() const;
  TcxGridCardViewColumns* Columns() { return &FColumns; }
  // -1 until calculated.
  int CardHeight = -1;
  // The height of each visible row in the common card height, by visible index.
  std::vector<int> RowHeights;
  // The cards shown whole (the cards of a partly shown column or row are not).
  int FullyVisibleCount = 0;
  // The automatic caption width every card shares while no caption style varies by record;
  // -1: not measured in this calculation.
  int CommonCaptionWidth = -1;
  // Whether a row's caption font may differ from card to card (an event answers it, or the
  // content it falls back to varies).
  bool CaptionStylesVaryByRecord();
  // The caption cell parameters of the visible row at ARowIndex: asked of the styles once per
  // layout while no caption style varies by record, else for every card.
  void GetCaptionParams(TcxGridCardRowViewInfo* ARow, TcxViewStyleParams& AParams);
  // The parameters of ARow's unselected value: asked of the styles once per row for the length
  // of a layout while the row is a plain data row whose content cannot vary by record, else
  // for every card.
  void GetDataParams(TcxGridCardRowViewInfo* ARow, TcxViewStyleParams& AParams);

  int CardBorderWidth() const;
  int CardWidth() const;
  int CardContentWidth() const { return CardWidth() - 2 * CardBorderWidth(); }
  // 2 x the border plus, for every visible row, the larger of its caption and data heights in
  // the fonts of the row's styles.
  virtual int CalculateCardHeight();
  virtual bool IsCardHeightVariable();
  TcxGridCardViewInfo* GetCardViewInfoByRecordIndex(int ARecordIndex);
  // The cards area: the records' bounds less 7 pixels on each side.
  TRect GetCardsArea();

  int GetItemLeftBound(int APosition) override;
  int GetItemTopBound(int APosition) override;
  int GetPixelScrollSize(int) override { return 0; }
  void OffsetItem(int, int) override {}
  void CalculateVisibleCount() override {}

protected:
  // Clears the columns and the counters and computes the card height; False when there is no
  // record to lay out. EndFlow frees the cards of the previous layout not laid out again and
  // forgets the parameters kept for the layout.
  bool BeginFlow();
  void EndFlow();
  // Puts ACard at APosition of column AColumn and calculates it at (ALeft, ATop).
  void PlaceCard(TcxGridCardViewInfo* ACard, int AColumn, int APosition, int ALeft, int ATop);
  std::unique_ptr<TcxCustomGridRecordViewInfo>
  CreateRecordViewInfo(TcxCustomGridRecord* ARecord) override;

private:
  TcxGridCardViewColumns FColumns{this};
  std::vector<TcxViewStyleParams> FCaptionParams; // by visible row index
  std::vector<bool> FCaptionParamsKnown;
  int FCaptionStylesVary = -1;                 // -1: not asked in this layout
  std::vector<TcxViewStyleParams> FDataParams; // by visible row index, within a layout
  std::vector<signed char> FDataParamsKnown;   // -1 not asked, 0 asked of every card, 1 kept
  bool FInFlow = false;
};

// Cards top to bottom, columns of cards left to right.
class TcxGridCardsHorizontalViewInfo : public TcxGridCardsViewInfo {
  DECLARE_CLASS(TcxGridCardsHorizontalViewInfo, TcxGridCardsViewInfo)
public:
  using TcxGridCardsViewInfo::TcxGridCardsViewInfo;
  void Calculate() override;
};

// Cards left to right, rows of cards top to bottom; a row that does not fit (other than the
// first) is not visible.
class TcxGridCardsVerticalViewInfo : public TcxGridCardsViewInfo {
  DECLARE_CLASS(TcxGridCardsVerticalViewInfo, TcxGridCardsViewInfo)
public:
  using TcxGridCardsViewInfo::TcxGridCardsViewInfo;
  void Calculate() override;
};

// ---------------------------------------------------------------------------------------------
// Separators

class TcxGridCardViewSeparatorHitTest : public TcxCustomGridViewHitTest {
  DECLARE_CLASS(TcxGridCardViewSeparatorHitTest, TcxCustomGridViewHitTest)
public:
  int GetHitTestCode() const override { return 302; }
  TCursor Cursor() const override;
  TcxDragAndDropObjectClass DragAndDropObjectClass() const override;
  void Clear() override {
    TcxCustomGridViewHitTest::Clear();
    Separators = nullptr;
    Index = -1;
  }
  TcxGridCardViewSeparatorsViewInfo* Separators = nullptr;
  int Index = -1;
};

class TcxGridCardViewSeparatorsViewInfo : public TObject {
  DECLARE_CLASS(TcxGridCardViewSeparatorsViewInfo, TObject)
public:
  using FactoryArg = TcxGridCardViewViewInfo;
  explicit TcxGridCardViewSeparatorsViewInfo(TcxGridCardViewViewInfo* AViewInfo)
      : FViewInfo(AViewInfo) {}
  TcxGridCardViewViewInfo* ViewInfo() const { return FViewInfo; }
  int Count() const { return FCount; }
  TRect GetRect(int AIndex) const { return FRects.at(size_t(AIndex)); }
  TColor Color() const;
  int Width() const;
  virtual void GetHitRect(int AIndex, TRect& ARect) = 0;
  virtual int GetHitCount() = 0;
  virtual void Calculate() = 0;
  // Nil unless the view may size its cards and P lies in its client area.
  TcxCustomGridHitTest* GetHitTest(const TPoint& P);

protected:
  // The list keeps its rectangles between calculations and grows as needed.
  void SetCount(int ACount);
  void SetRect(int AIndex, const TRect& R) { FRects[size_t(AIndex)] = R; }
  TcxGridCardsViewInfo* Cards() const;

private:
  TcxGridCardViewViewInfo* FViewInfo;
  std::vector<TRect> FRects;
  int FCount = 0;
};

using TcxGridCardViewSeparatorsViewInfoClass =
    TClassRef<TcxGridCardViewSeparatorsViewInfo, TcxGridCardViewViewInfo>;

// One separator right of every card column.
class TcxGridCardViewSeparatorsHorizontalViewInfo : public TcxGridCardViewSeparatorsViewInfo {
  DECLARE_CLASS(TcxGridCardViewSeparatorsHorizontalViewInfo, TcxGridCardViewSeparatorsViewInfo)
public:
  using TcxGridCardViewSeparatorsViewInfo::TcxGridCardViewSeparatorsViewInfo;
  // The separator widened by 3 pixels on each side.
  void GetHitRect(int AIndex, TRect& ARect) override;
  int GetHitCount() override { return Count(); }
  void Calculate() override;
};

// One separator under every card row; the hit places lie right of every column's first card.
class TcxGridCardViewSeparatorsVerticalViewInfo : public TcxGridCardViewSeparatorsViewInfo {
  DECLARE_CLASS(TcxGridCardViewSeparatorsVerticalViewInfo, TcxGridCardViewSeparatorsViewInfo)
public:
  using TcxGridCardViewSeparatorsViewInfo::TcxGridCardViewSeparatorsViewInfo;
  void GetHitRect(int AIndex, TRect& ARect) override;
  int GetHitCount() override;
  void Calculate() override;
};

// ---------------------------------------------------------------------------------------------
// The view's layout

class TcxGridCardViewViewInfo : public TcxCustomGridTableViewInfo {
  DECLARE_CLASS(TcxGridCardViewViewInfo, TcxCustomGridTableViewInfo)
public:
  explicit TcxGridCardViewViewInfo(TcxCustomGridView* AGridView);
  ~TcxGridCardViewViewInfo() override;
  TcxGridCardView* GridView() const;
  TcxGridCardViewController* Controller() const;
  TcxGridCardsViewInfo* GetCardsViewInfo() const {
    return static_cast<TcxGridCardsViewInfo*>(RecordsViewInfo());
  }
  TcxGridCardViewSeparatorsViewInfo* SeparatorsViewInfo() const { return FSeparators.get(); }

  void CreateViewInfos() override;
  void DestroyViewInfos(bool AIsRecreating) override;
  void BeforeCalculate() override;
  void AfterCalculate() override;
  void Calculate() override;
  TcxCustomGridHitTest* GetHitTest(const TPoint& P) override;
  // The cards are laid out anew on every scroll, never moved as pixels.
  bool CanOffset(int, int, int) override { return false; }
  int CountRecordsFrom(int AFirst, bool ADown) override;
  // The height the cards take in a rectangle of AMaxSize (a details site asks): the lowest
  // bottom of a column's last visible card + 7, or CardHeight + 14 without cards.
  void CalculateHeight(const TPoint& AMaxSize, int& AHeight, bool& AFullyVisible) override;
  // With every column's first card visible, the last column's right edge + 7, else the width
  // offered; 0 without columns.
  void CalculateWidth(const TPoint& AMaxSize, int& AWidth) override;
  // The records a grid-mode buffer needs to fill the screen: 0 when a card has no size yet.
  int GetGridModeBufferCount();
  virtual TcxGridCardViewSeparatorsViewInfoClass GetSeparatorsViewInfoClass();

protected:
  std::unique_ptr<TcxCustomGridRecordsViewInfo> CreateRecordsViewInfo() override;

private:
  std::unique_ptr<TcxGridCardViewSeparatorsViewInfo> FSeparators;
  int FPrevCardHeight = -1;
  bool FMeasuring = false;
};
