#pragma once
// The report link of the data grid: it owns the settings (the option groups), decides where the
// repeating parts of the printed view go (the attribute host info services), keeps the page
// break candidates the formatters collect, and hands custom drawing of report items to its
// events by the kind of grid part an item shows. The component printer holds it as a child
// (it is written inside the printer in a form description).
//
// A program that prints grids calls RegisterGridReportLinks (dxGridLnkRegister.h) once at its
// start: it registers the link for TcxGrid and every view kind's classes. A build runs between
// PrepareBuild and UnprepareBuild: a screen device context for measuring, the rows expanded as
// OptionsExpanding asks, graphics printed as text when OptionsRefinements asks, fresh view-state
// flags and hosts. The master rows expanded for the build are collapsed again after it, so the grid
// is left as the user had it, unless custom drawing (which reaches the detail views while the
// report is shown) is on.

#include <memory>
#include <vector>

#include "platform/rtl/System.h"
#include "printing/engine/dxPSCore.h"
#include "printing/gridlink/dxGridLnkOptions.h"

class TCanvas;
class TcxCustomGrid;
class TcxCustomGridView;
class TcxCustomGridTableView;
class TcxGridTableView;
class TcxCustomGridRecord;
class TcxGridColumn;
class TcxGridBand;
class TcxGridBandedTableView;
class TcxGridCardView;
class TcxGridCard;
class TcxGridCardViewRow;
class TdxReportCellString;
class TAbstractdxReportCellData;
class TdxReportItem;
class TdxCustomGridViewAdapter;
class TdxCustomGridViewFormatter;
class TdxCustomGridViewBuilder;
struct TdxGridAttributeInfo;

using TdxGridReportLinkCustomDrawBandCellEvent =
    TEvent<void(TdxGridReportLink* Sender, TCanvas* ACanvas, TcxGridBandedTableView* AView,
                TcxGridBand* ABand, TdxReportCellString* AnItem, bool& ADone)>;
using TdxGridReportLinkCustomDrawCellEvent =
    TEvent<void(TdxGridReportLink* Sender, TCanvas* ACanvas, TcxCustomGridTableView* AView,
                TcxCustomGridRecord* ARecord, TcxGridColumn* AColumn,
                TAbstractdxReportCellData* AnItem, bool& ADone)>;
using TdxGridReportLinkCustomDrawCardRowCaptionCellEvent = TEvent<void(
    TdxGridReportLink* Sender, TCanvas* ACanvas, TcxGridCardView* AView, TcxGridCard* ACard,
    TcxGridCardViewRow* ARow, TdxReportCellString* AnItem, bool& ADone)>;
using TdxGridReportLinkCustomDrawCardRowDataCellEvent = TEvent<void(
    TdxGridReportLink* Sender, TCanvas* ACanvas, TcxGridCardView* AView, TcxGridCard* ACard,
    TcxGridCardViewRow* ARow, TAbstractdxReportCellData* AnItem, bool& ADone)>;
using TdxGridReportLinkCustomDrawFilterBarEvent =
    TEvent<void(TdxGridReportLink* Sender, TCanvas* ACanvas, TcxCustomGridTableView* AView,
                TdxReportCellString* AnItem, bool& ADone)>;
using TdxGridReportLinkCustomDrawFooterCellEvent =
    TEvent<void(TdxGridReportLink* Sender, TCanvas* ACanvas, TcxGridTableView* AView,
                TcxCustomGridRecord* ARecord, TcxGridColumn* AColumn, int ALevel,
                TdxReportCellString* AnItem, bool& ADone)>;
using TdxGridReportLinkCustomDrawHeaderCellEvent =
    TEvent<void(TdxGridReportLink* Sender, TCanvas* ACanvas, TcxGridTableView* AView,
                TcxGridColumn* AColumn, TdxReportCellString* AnItem, bool& ADone)>;
using TdxGridReportLinkCustomDrawLevelCaptionEvent =
    TEvent<void(TdxGridReportLink* Sender, TCanvas* ACanvas, TcxCustomGridView* AView,
                TdxReportCellString* AnItem, bool& ADone)>;

class TdxGridReportLink : public TBasedxReportLink {
  DECLARE_CLASS(TdxGridReportLink, TBasedxReportLink)
public:
  using FactoryArg = TComponent;
  explicit TdxGridReportLink(TComponent* AOwner = nullptr);
  ~TdxGridReportLink() override;

  // The option groups; each setter copies the given group.
  TdxGridReportLinkOptionsCards* OptionsCards() const { return FOptionsCards.get(); }
  void SetOptionsCards(TdxGridReportLinkOptionsCards* Value) { FOptionsCards->Assign(Value); }
  TdxGridReportLinkOptionsDetails* OptionsDetails() const { return FOptionsDetails.get(); }
  void SetOptionsDetails(TdxGridReportLinkOptionsDetails* Value) { FOptionsDetails->Assign(Value); }
  TdxGridReportLinkOptionsExpanding* OptionsExpanding() const { return FOptionsExpanding.get(); }
  void SetOptionsExpanding(TdxGridReportLinkOptionsExpanding* Value) {
    FOptionsExpanding->Assign(Value);
  }
  TdxGridReportLinkOptionsFormatting* OptionsFormatting() const { return FOptionsFormatting.get(); }
  void SetOptionsFormatting(TdxGridReportLinkOptionsFormatting* Value) {
    FOptionsFormatting->Assign(Value);
  }
  TdxGridReportLinkOptionsOnEveryPage* OptionsOnEveryPage() const {
    return FOptionsOnEveryPage.get();
  }
  void SetOptionsOnEveryPage(TdxGridReportLinkOptionsOnEveryPage* Value) {
    FOptionsOnEveryPage->Assign(Value);
  }
  TdxGridReportLinkOptionsPagination* OptionsPagination() const { return FOptionsPagination.get(); }
  void SetOptionsPagination(TdxGridReportLinkOptionsPagination* Value) {
    FOptionsPagination->Assign(Value);
  }
  TdxGridReportLinkOptionsPreview* OptionsPreview() const { return FOptionsPreview.get(); }
  void SetOptionsPreview(TdxGridReportLinkOptionsPreview* Value) { FOptionsPreview->Assign(Value); }
  TdxGridReportLinkOptionsRefinements* OptionsRefinements() const {
    return FOptionsRefinements.get();
  }
  void SetOptionsRefinements(TdxGridReportLinkOptionsRefinements* Value) {
    FOptionsRefinements->Assign(Value);
  }
  TdxGridReportLinkOptionsSelection* OptionsSelection() const { return FOptionsSelection.get(); }
  void SetOptionsSelection(TdxGridReportLinkOptionsSelection* Value) {
    FOptionsSelection->Assign(Value);
  }
  TdxGridReportLinkOptionsSize* OptionsSize() const { return FOptionsSize.get(); }
  void SetOptionsSize(TdxGridReportLinkOptionsSize* Value) { FOptionsSize->Assign(Value); }
  TdxGridReportLinkOptionsView* OptionsView() const { return FOptionsView.get(); }
  void SetOptionsView(TdxGridReportLinkOptionsView* Value) { FOptionsView->Assign(Value); }

  bool SupportedCustomDraw() const { return FSupportedCustomDraw; }
  void SetSupportedCustomDraw(bool Value);
  TFont* GetFont() const { return Font(); }

  // Custom-draw events; a changed handler marks the link only while SupportedCustomDraw is on.
  TdxGridReportLinkCustomDrawBandCellEvent OnCustomDrawBandCell() const {
    return FOnCustomDrawBandCell;
  }
  void SetOnCustomDrawBandCell(TdxGridReportLinkCustomDrawBandCellEvent Value);
  TdxGridReportLinkCustomDrawCellEvent OnCustomDrawCell() const { return FOnCustomDrawCell; }
  void SetOnCustomDrawCell(TdxGridReportLinkCustomDrawCellEvent Value);
  TdxGridReportLinkCustomDrawCardRowCaptionCellEvent OnCustomDrawCardRowCaptionCell() const {
    return FOnCustomDrawCardRowCaptionCell;
  }
  void SetOnCustomDrawCardRowCaptionCell(TdxGridReportLinkCustomDrawCardRowCaptionCellEvent Value);
  TdxGridReportLinkCustomDrawCardRowDataCellEvent OnCustomDrawCardRowDataCell() const {
    return FOnCustomDrawCardRowDataCell;
  }
  void SetOnCustomDrawCardRowDataCell(TdxGridReportLinkCustomDrawCardRowDataCellEvent Value);
  TdxGridReportLinkCustomDrawFilterBarEvent OnCustomDrawFilterBar() const {
    return FOnCustomDrawFilterBar;
  }
  void SetOnCustomDrawFilterBar(TdxGridReportLinkCustomDrawFilterBarEvent Value);
  TdxGridReportLinkCustomDrawFooterCellEvent OnCustomDrawFooterCell() const {
    return FOnCustomDrawFooterCell;
  }
  void SetOnCustomDrawFooterCell(TdxGridReportLinkCustomDrawFooterCellEvent Value);
  TdxGridReportLinkCustomDrawHeaderCellEvent OnCustomDrawHeaderCell() const {
    return FOnCustomDrawHeaderCell;
  }
  void SetOnCustomDrawHeaderCell(TdxGridReportLinkCustomDrawHeaderCellEvent Value);
  TdxGridReportLinkCustomDrawLevelCaptionEvent OnCustomDrawLevelCaption() const {
    return FOnCustomDrawLevelCaption;
  }
  void SetOnCustomDrawLevelCaption(TdxGridReportLinkCustomDrawLevelCaptionEvent Value);

  TdxGridAttributeHostInfoServices* AttributeHostInfoServices() const {
    return FAttributeHostInfoServices.get();
  }
  TcxCustomGrid* Grid() const;
  // The grid's focused view, or its top-level ancestor unless StartFromFocusedView; nil without
  // a grid or a focused view.
  TcxCustomGridView* GetPrintedView() const;
  // An adapter of the view's kind (nil for a view kind without one).
  std::unique_ptr<TdxCustomGridViewAdapter> CreateViewAdapter(TdxCustomGridViewAdapter* AMaster,
                                                              TcxCustomGridView* AView);

  // The view-state flags, recomputed before every build and before the designer opens.
  void CalculateViewState();
  bool HasExpandedDetails() const override { return FHasExpandedDetails; }
  bool IsMasterDetailView() const { return FIsMasterDetailView; }
  bool IsCardView() const { return FIsCardView; }
  bool CanUseOnEveryPageMode() const { return FCanUseOnEveryPageMode; }
  bool HasPageFooterCells() const override;
  bool HasPageHeaderCells() const override;

  bool GetEffects3D() const;
  bool GetSoft3D() const;

  // Page break candidates (report pixels during a build, report units afterwards).
  const std::vector<int>& ColumnPageBreaks() const { return FColumnPageBreaks; }
  const std::vector<int>& RowPageBreaks() const { return FRowPageBreaks; }
  void AddColumnPageBreak(int X) { FColumnPageBreaks.push_back(X); }
  void AddRowPageBreak(int Y) { FRowPageBreaks.push_back(Y); }
  // The top and then the bottom of the item's absolute rectangle.
  void AddRowPageBreaks(TdxReportItem* AItem);
  void AddHardPageBreaks(TdxReportCells* Cells, std::vector<int>& Horz,
                         std::vector<int>& Vert) override;

  // The screen device context formatters measure on; 0 outside a build.
  HDC MeasureDC() const { return FMeasureDC; }
  void PrepareBuild();
  void UnprepareBuild();
  bool IsBuilding() const { return FMeasureDC != 0; }

  // Custom drawing: the kind (0 to 9) of grid part the item shows, with its record, column,
  // level or band; 0 for an item that cannot be classified.
  virtual int GetItemCustomDrawInfo(TdxReportItem* AItem, TdxGridAttributeInfo& AInfo);
  virtual bool IsCustomDrawHandlerAssigned(int AKind) const;
  bool IsSupportedCustomDraw(TAbstractdxReportCellData* AItem) override;
  void CustomDrawItem(TAbstractdxReportCellData* AItem, TCanvas* ACanvas, bool& ADone) override;
  bool GetRebuildOnPageParamsChange(int UpdateCodes) const override;

  void Assign(TPersistent* Source) override;
  void RestoreDefaults() override;
  // Takes look and feel, caption, preview and the shown parts from the grid and its view.
  void RestoreFromOriginal() override;
  void DoBeforeDesignReport(TComponent* Designer) override;

  // The group classes: a descendant link may replace one.
  virtual TdxGridReportLinkOptionsClass GetOptionsCardsClass() const;
  virtual TdxGridReportLinkOptionsClass GetOptionsDetailsClass() const;
  virtual TdxGridReportLinkOptionsClass GetOptionsExpandingClass() const;
  virtual TdxGridReportLinkOptionsClass GetOptionsFormattingClass() const;
  virtual TdxGridReportLinkOptionsClass GetOptionsOnEveryPageClass() const;
  virtual TdxGridReportLinkOptionsClass GetOptionsPaginationClass() const;
  virtual TdxGridReportLinkOptionsClass GetOptionsPreviewClass() const;
  virtual TdxGridReportLinkOptionsClass GetOptionsRefinementsClass() const;
  virtual TdxGridReportLinkOptionsClass GetOptionsSelectionClass() const;
  virtual TdxGridReportLinkOptionsClass GetOptionsSizeClass() const;
  virtual TdxGridReportLinkOptionsClass GetOptionsViewClass() const;

protected:
  // The build: the grid's printed view between PrepareBuild and UnprepareBuild. Producing the
  // rows of report cells is the view builders' step; here the root cells are fitted to what
  // they hold.
  void PrepareFonts(TdxReportCells* Cells) override;
  void ConvertCoords() override;
  virtual void CreateOptions();
  virtual void DestroyOptions();
  virtual void ExpandRows();
  // The printed view's builder (its adapter measures the view for the width its formatter
  // gives it), and the rows produced between the formatter's BeforeBuild and AfterBuild.
  virtual void BuildView(TcxCustomGridView* AView);
  // Producing the rows of report cells: the printed view's builder emits them.
  virtual void ProduceRows(TdxCustomGridViewFormatter* AFormatter);

  virtual void DoCustomDrawBandCell(TCanvas* ACanvas, TcxGridBandedTableView* AView,
                                    TcxGridBand* ABand, TdxReportCellString* AnItem, bool& ADone);
  virtual void DoCustomDrawCell(TCanvas* ACanvas, TcxCustomGridTableView* AView,
                                TcxCustomGridRecord* ARecord, TcxGridColumn* AColumn,
                                TAbstractdxReportCellData* AnItem, bool& ADone);
  virtual void DoCustomDrawCardRowCaptionCell(TCanvas* ACanvas, TcxGridCardView* AView,
                                              TcxGridCard* ACard, TcxGridCardViewRow* ARow,
                                              TdxReportCellString* AnItem, bool& ADone);
  virtual void DoCustomDrawCardRowDataCell(TCanvas* ACanvas, TcxGridCardView* AView,
                                           TcxGridCard* ACard, TcxGridCardViewRow* ARow,
                                           TAbstractdxReportCellData* AnItem, bool& ADone);
  virtual void DoCustomDrawFilterBar(TCanvas* ACanvas, TcxCustomGridTableView* AView,
                                     TdxReportCellString* AnItem, bool& ADone);
  virtual void DoCustomDrawFooterCell(TCanvas* ACanvas, TcxGridTableView* AView,
                                      TcxCustomGridRecord* ARecord, TcxGridColumn* AColumn,
                                      int ALevel, TdxReportCellString* AnItem, bool& ADone);
  virtual void DoCustomDrawHeaderCell(TCanvas* ACanvas, TcxGridTableView* AView,
                                      TcxGridColumn* AColumn, TdxReportCellString* AnItem,
                                      bool& ADone);
  virtual void DoCustomDrawLevelCaption(TCanvas* ACanvas, TcxCustomGridView* AView,
                                        TdxReportCellString* AnItem, bool& ADone);

private:
  template <class E> void SetHandler(E& AField, const E& AValue);
  void FitRootCell(TdxReportCell* ACell);

  std::vector<int> FColumnPageBreaks, FRowPageBreaks;
  std::unique_ptr<TdxGridAttributeHostInfoServices> FAttributeHostInfoServices;
  std::unique_ptr<TdxGridReportLinkOptionsCards> FOptionsCards;
  std::unique_ptr<TdxGridReportLinkOptionsDetails> FOptionsDetails;
  std::unique_ptr<TdxGridReportLinkOptionsExpanding> FOptionsExpanding;
  std::unique_ptr<TdxGridReportLinkOptionsFormatting> FOptionsFormatting;
  std::unique_ptr<TdxGridReportLinkOptionsOnEveryPage> FOptionsOnEveryPage;
  std::unique_ptr<TdxGridReportLinkOptionsPagination> FOptionsPagination;
  std::unique_ptr<TdxGridReportLinkOptionsPreview> FOptionsPreview;
  std::unique_ptr<TdxGridReportLinkOptionsRefinements> FOptionsRefinements;
  std::unique_ptr<TdxGridReportLinkOptionsSelection> FOptionsSelection;
  std::unique_ptr<TdxGridReportLinkOptionsSize> FOptionsSize;
  std::unique_ptr<TdxGridReportLinkOptionsView> FOptionsView;
  bool FHasExpandedDetails = false, FIsMasterDetailView = false, FIsCardView = false,
       FCanUseOnEveryPageMode = false;
  HDC FMeasureDC = 0;
  TdxCustomGridViewBuilder* FRootBuilder = nullptr; // during a build
  bool FGraphicsAsTextRegistered = false;
  bool FSupportedCustomDraw = false;
  TdxGridReportLinkCustomDrawBandCellEvent FOnCustomDrawBandCell;
  TdxGridReportLinkCustomDrawCellEvent FOnCustomDrawCell;
  TdxGridReportLinkCustomDrawCardRowCaptionCellEvent FOnCustomDrawCardRowCaptionCell;
  TdxGridReportLinkCustomDrawCardRowDataCellEvent FOnCustomDrawCardRowDataCell;
  TdxGridReportLinkCustomDrawFilterBarEvent FOnCustomDrawFilterBar;
  TdxGridReportLinkCustomDrawFooterCellEvent FOnCustomDrawFooterCell;
  TdxGridReportLinkCustomDrawHeaderCellEvent FOnCustomDrawHeaderCell;
  TdxGridReportLinkCustomDrawLevelCaptionEvent FOnCustomDrawLevelCaption;
};

// The link, registered for TcxGrid with its designer. Called once by the library's start-up.
void dxGridLinkRegisterReportLink();
