#pragma once
// The card view the grid link's designer previews the card options on: a card view whose cards
// may be framed, have lines between their rows and between caption and value in a chosen
// grid-line colour, and cast a drop shadow at their bottom right. Each class replaces one
// collaborator of its card view counterpart through the grid's class factories.
//
// A card's bounds hold its body and its shadow: the body is the bounds less ShadowDepth at the
// right and the bottom, the shadow the two strips there (each starting ShadowDepth in from the
// body's corner, the gap before it in the background colour). The card border is not drawn:
// CardBorders and GridLines draw the cells' own sides.

#include "grid/views/cxGridCardView.h"
#include "grid/views/cxGridCardViewController.h"
#include "grid/views/cxGridCardViewLayout.h"

class TcxGridCardView2;
class TcxGridCardViewInfo2;

class TcxGridCardView2OptionsView : public TcxGridCardViewOptionsView {
  DECLARE_CLASS(TcxGridCardView2OptionsView, TcxGridCardViewOptionsView)
public:
  using TcxGridCardViewOptionsView::TcxGridCardViewOptionsView;
  // The four below when the source is of this class, then the inherited options.
  void Assign(TPersistent* Source) override;
  // A change resizes the cards.
  bool CardBorders() const { return FCardBorders; }
  void SetCardBorders(bool Value);
  // clDefault: the look-and-feel's grid-line colour. A change lays the view out anew.
  TColor GridLineColor() const { return FGridLineColor; }
  void SetGridLineColor(TColor Value);
  // A change resizes the cards.
  TcxGridLines GridLines() const { return FGridLines; }
  void SetGridLines(TcxGridLines Value);
  // Negative values become 0; a change resizes the cards.
  int ShadowDepth() const { return FShadowDepth; }
  void SetShadowDepth(int Value);

private:
  bool FCardBorders = false;
  TColor FGridLineColor = clDefault;
  TcxGridLines FGridLines = glNone;
  int FShadowDepth = 4;
};

class TcxGridCardView2Styles : public TcxGridCardViewStyles {
  DECLARE_CLASS(TcxGridCardView2Styles, TcxGridCardViewStyles)
public:
  static constexpr int vsCardShadow = 10;
  using TcxGridCardViewStyles::TcxGridCardViewStyles;
  // The card shadow style from a source of this class, then the inherited styles.
  void Assign(TPersistent* Source) override;
  TcxStyle* CardShadow() const { return GetIndexedStyle(vsCardShadow); }
  void SetCardShadow(TcxStyle* Value) { SetIndexedStyle(vsCardShadow, Value); }
  TcxGridGetRecordStyleEvent OnGetCardShadowStyle() const { return FOnGetCardShadowStyle; }
  void SetOnGetCardShadowStyle(TcxGridGetRecordStyleEvent Value) { FOnGetCardShadowStyle = Value; }
  // The event's style for the record first, then CardShadow, then the default (clWindowText).
  virtual void GetCardShadowParams(TcxCustomGridRecord* ARecord, TcxViewStyleParams& AParams);

protected:
  void GetDefaultViewParams(int AIndex, TObject* AData, TcxViewStyleParams& AParams) override;

private:
  TcxGridGetRecordStyleEvent FOnGetCardShadowStyle;
};

// A record of the preview card view: a plain record (it reports no cells) laid out by
// TcxGridCardViewInfo2.
class TcxGridCard2 : public TcxCustomGridRecord {
  DECLARE_CLASS(TcxGridCard2, TcxCustomGridRecord)
public:
  using TcxCustomGridRecord::TcxCustomGridRecord;
  void DoCollapse(bool) override {}
  void DoExpand(bool) override {}
};

class TcxGridCardViewViewData2 : public TcxGridCardViewViewData {
  DECLARE_CLASS(TcxGridCardViewViewData2, TcxGridCardViewViewData)
public:
  using TcxGridCardViewViewData::TcxGridCardViewViewData;

protected:
  std::unique_ptr<TcxCustomGridRecord> CreateRecord(const TcxDataRowInfo& ARowInfo,
                                                    int AIndex) override;
};

// The cells of a row: borders and their colour from the card, 1 pixel wide.
class TcxGridCardRowCaptionViewInfo2 : public TcxGridCardRowCaptionViewInfo {
  DECLARE_CLASS(TcxGridCardRowCaptionViewInfo2, TcxGridCardRowCaptionViewInfo)
public:
  using TcxGridCardRowCaptionViewInfo::TcxGridCardRowCaptionViewInfo;
  TcxBorders GetBorders() override;
  TColor GetBorderColor(TcxBorder) override;
  int GetBorderWidth(TcxBorder) override { return 1; }
};

class TcxGridCardRowDataViewInfo2 : public TcxGridCardRowDataViewInfo {
  DECLARE_CLASS(TcxGridCardRowDataViewInfo2, TcxGridCardRowDataViewInfo)
public:
  using TcxGridCardRowDataViewInfo::TcxGridCardRowDataViewInfo;
  TcxBorders GetBorders() override;
  TColor GetBorderColor(TcxBorder) override;
  int GetBorderWidth(TcxBorder) override { return 1; }
};

class TcxGridCardDataRowViewInfo2 : public TcxGridCardDataRowViewInfo {
  DECLARE_CLASS(TcxGridCardDataRowViewInfo2, TcxGridCardDataRowViewInfo)
public:
  TcxGridCardDataRowViewInfo2(TcxGridCardViewInfo* ACardViewInfo, int AIndex);
};

class TcxGridCardCaptionRowViewInfo2 : public TcxGridCardCaptionRowViewInfo {
  DECLARE_CLASS(TcxGridCardCaptionRowViewInfo2, TcxGridCardCaptionRowViewInfo)
public:
  TcxGridCardCaptionRowViewInfo2(TcxGridCardViewInfo* ACardViewInfo, int AIndex);
};

class TcxGridCardViewInfo2 : public TcxGridCardViewInfo {
  DECLARE_CLASS(TcxGridCardViewInfo2, TcxGridCardViewInfo)
public:
  TcxGridCardViewInfo2(TcxGridCardsViewInfo* ACardsViewInfo, TcxCustomGridRecord* ARecord);
  TcxGridCardView2* GridView2() const;
  TcxGridCardView2OptionsView* Options2() const;

  // The base height plus the shadow when the card computes its own; else the common height,
  // which holds the shadow already.
  int CalculateHeight() override;
  // The rows in the body.
  void MainCalculate(int ALeft, int ATop) override;
  std::unique_ptr<TcxCustomGridCellPainter> CreatePainter(TcxCanvas* ACanvas) override;

  // The bounds less the shadow.
  TRect GetBodyBounds();
  virtual TRect GetShadowBottomRect();
  virtual TRect GetShadowBottomGapRect();
  // The sides of the caption and the value cell of the row at ARowIndex.
  virtual TcxBorders GetCaptionBorders(int ARowIndex);
  virtual TcxBorders GetDataBorders(int ARowIndex);
  virtual TColor GetGridLineColor();
  virtual TRect GetShadowRightRect();
  virtual TRect GetShadowRightGapRect();
  // The card's shadow parameters' colour; clDefault gives clWindowText.
  virtual TColor GetShadowColor();
  virtual int GetShadowDepth();
  virtual TColor GetBackgroundColor();

protected:
  std::unique_ptr<TcxGridCardRowViewInfo> CreateRowViewInfo(TcxGridCardViewRow* ARow,
                                                            int AIndex) override;
};

class TcxGridCardsHorizontalViewInfo2 : public TcxGridCardsHorizontalViewInfo {
  DECLARE_CLASS(TcxGridCardsHorizontalViewInfo2, TcxGridCardsHorizontalViewInfo)
public:
  using TcxGridCardsHorizontalViewInfo::TcxGridCardsHorizontalViewInfo;
  // The base height plus the shadow.
  int CalculateCardHeight() override;
  virtual int GetShadowDepth();

protected:
  std::unique_ptr<TcxCustomGridRecordViewInfo>
  CreateRecordViewInfo(TcxCustomGridRecord* ARecord) override;
};

class TcxGridCardsVerticalViewInfo2 : public TcxGridCardsVerticalViewInfo {
  DECLARE_CLASS(TcxGridCardsVerticalViewInfo2, TcxGridCardsVerticalViewInfo)
public:
  using TcxGridCardsVerticalViewInfo::TcxGridCardsVerticalViewInfo;
  int CalculateCardHeight() override;
  virtual int GetShadowDepth();

protected:
  std::unique_ptr<TcxCustomGridRecordViewInfo>
  CreateRecordViewInfo(TcxCustomGridRecord* ARecord) override;
};

class TcxGridCardViewViewInfo2 : public TcxGridCardViewViewInfo {
  DECLARE_CLASS(TcxGridCardViewViewInfo2, TcxGridCardViewViewInfo)
public:
  using TcxGridCardViewViewInfo::TcxGridCardViewViewInfo;

protected:
  // The cards layout of the view's direction.
  std::unique_ptr<TcxCustomGridRecordsViewInfo> CreateRecordsViewInfo() override;
};

class TcxGridCardPainter2 : public TcxGridCardPainter {
  DECLARE_CLASS(TcxGridCardPainter2, TcxGridCardPainter)
public:
  TcxGridCardPainter2(TcxCanvas* ACanvas, TcxGridCardViewInfo2* AViewInfo);

protected:
  TcxGridCardViewInfo2* Card2() const;
  // The shadow, then the card.
  void Paint() override;
  // The body's border ring in the background colour: the cells draw the lines.
  void DrawCardBorder() override;
  virtual void DrawShadowBottom();
  virtual void DrawShadowRight();
  virtual void DrawShadow();
};

class TcxGridCardView2 : public TcxGridCardView {
  DECLARE_CLASS(TcxGridCardView2, TcxGridCardView)
public:
  explicit TcxGridCardView2(TComponent* AOwner) : TcxGridCardView(AOwner) {}
  TcxGridCardView2OptionsView* OptionsView() {
    return static_cast<TcxGridCardView2OptionsView*>(TcxGridCardView::OptionsView());
  }
  TcxGridCardView2Styles* Styles() {
    return static_cast<TcxGridCardView2Styles*>(TcxGridCardView::Styles());
  }

protected:
  TcxCustomGridViewDataClass GetViewDataClass() override;
  TcxCustomGridViewInfoClass GetViewInfoClass() override;
  TcxCustomGridOptionsClass GetOptionsViewClass() override;
  TcxCustomGridViewStylesClass GetStylesClass() override;
};
