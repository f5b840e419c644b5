#pragma once
// A details site: the rectangle in which a grid shows the detail views of one level. A frame
// of the level's DetailFrameWidth, an optional strip of tabs (one per visible child level, on
// the left or on the top, by the level's DetailTabsPosition) and, inside, the active detail
// view laid out at the size the site allows.
//
// The base knows nothing of where it stands; TcxGridDetailsSiteViewInfo is the site inside an
// expanded master row of a table view (its sizes cached in the row's cache entry, its height
// limited by what the row leaves and by the level's MaxDetailHeight), and
// TcxGridTopDetailsSiteViewInfo the grid control's own site of its root level, as large as the
// grid's client area, whose tabs are the grid's top-level tabs.
//
// Geometry, with F the frame width:
//   non-client width  = F + F + (left tabs: the strip's width)
//   non-client height = F + F + (top tabs: the strip's height)
//   a strip along its tabs: 4 + the tabs' sizes along; across: the largest tab + 5, plus the
//   inactive tab offset (3 left, 2 top) when there are two tabs or more.
// The tabs start 2 pixels in from the strip's corner; an inactive tab is shifted by the
// offset towards the content and made as much smaller across.

#include <limits>
#include <memory>
#include <vector>

#include "grid/views/cxGrid.h"
#include "grid/views/cxGridCustomView.h"

class TcxCanvas;
class TcxCustomGridRecord;
class TcxCustomGridDetailsSiteViewInfo;
class TcxCustomGridDetailsSiteTabsViewInfo;
class TcxGridMasterDataRowViewInfo;

// A tab of a master row's site (code 50, as the grid's own tabs): the tab's level and the
// master row, kept as its view and row index (records do not outlive a data change).
class TcxGridMasterRowDetailsTabHitTest : public TcxGridDetailsSiteTabHitTest {
  DECLARE_CLASS(TcxGridMasterRowDetailsTabHitTest, TcxGridDetailsSiteTabHitTest)
public:
  TcxCustomGridView* MasterView = nullptr;
  int MasterRowIndex = -1;
  // The master row while its view data still has it; nil otherwise.
  TcxCustomGridRecord* MasterRow() const;
  void Clear() override;
};

// ---------------------------------------------------------------------------------------------
// Tabs

class TcxCustomGridDetailsSiteTabViewInfo : public TcxCustomGridCellViewInfo {
  DECLARE_CLASS(TcxCustomGridDetailsSiteTabViewInfo, TcxCustomGridCellViewInfo)
public:
  TcxCustomGridDetailsSiteTabViewInfo(TcxCustomGridDetailsSiteTabsViewInfo* ATabs,
                                      TcxGridLevel* ALevel);
  TcxCustomGridDetailsSiteTabsViewInfo* Tabs() const { return FTabs; }
  TcxCustomGridDetailsSiteViewInfo* Site() const;
  TcxGridLevel* Level() const { return FLevel; }
  // The level's place among its parent's visible children.
  int Index() const;
  bool IsActive() const;
  // The tab before or after this one is the active tab.
  bool IsNeighbourActive(int ADelta) const;
  // The look-and-feel's tab edge width for the strip's direction.
  int TabBorderSize() const;
  // The size across the strip the tab would take by its text (the common size is the strip's).
  virtual int CalculateNaturalAcross() = 0;
  // The tab's own size along the strip.
  virtual int CalculateAlong() = 0;

  TcxBorders GetBorders() override { return CalculateBorders(); }
  virtual TcxBorders CalculateBorders() = 0;
  TColor GetBorderColor(TcxBorder) override { return clBtnShadow; }
  int GetBorderWidth(TcxBorder) override { return TabBorderSize(); }
  TcxCanvas* GetCanvas() override;
  TcxControl* GetControl() override;
  TcxCustomGridHitTestClass GetHitTestClass() override;
  bool GetHotTrack() override;
  AnsiString GetText() override;
  // The cell's text area narrowed by 5 pixels on the left and on the right.
  TRect GetTextAreaBounds() override;
  void GetViewParams(TcxViewStyleParams& AParams) override;
  void InitHitTest(TcxCustomGridHitTest* AHitTest) override;
  // A left press makes the tab's level the site's active detail.
  bool MouseDown(TcxCustomGridHitTest* AHitTest, TMouseButton AButton, TShiftState AShift) override;
  std::unique_ptr<TcxCustomGridCellPainter> CreatePainter(TcxCanvas* ACanvas) override;

protected:
  // The font's line height plus the cell text margin.
  int TextHeight();
  int TextWidth();
  int TextMargins();

private:
  TcxCustomGridDetailsSiteTabsViewInfo* FTabs;
  TcxGridLevel* FLevel;
};

class TcxGridDetailsSiteLeftTabViewInfo : public TcxCustomGridDetailsSiteTabViewInfo {
  DECLARE_CLASS(TcxGridDetailsSiteLeftTabViewInfo, TcxCustomGridDetailsSiteTabViewInfo)
public:
  using TcxCustomGridDetailsSiteTabViewInfo::TcxCustomGridDetailsSiteTabViewInfo;
  int CalculateHeight() override { return CalculateAlong(); }
  int CalculateWidth() override;
  int CalculateNaturalAcross() override;
  int CalculateAlong() override;
  TcxBorders CalculateBorders() override;
  TcxAlignmentVert GetAlignmentVert() override { return vaCenter; }
};

class TcxGridDetailsSiteTopTabViewInfo : public TcxCustomGridDetailsSiteTabViewInfo {
  DECLARE_CLASS(TcxGridDetailsSiteTopTabViewInfo, TcxCustomGridDetailsSiteTabViewInfo)
public:
  using TcxCustomGridDetailsSiteTabViewInfo::TcxCustomGridDetailsSiteTabViewInfo;
  int CalculateHeight() override;
  int CalculateWidth() override { return CalculateAlong(); }
  int CalculateNaturalAcross() override;
  int CalculateAlong() override;
  TcxBorders CalculateBorders() override;
};

// The strip: one tab per visible child level of the site's level, in their order.
class TcxCustomGridDetailsSiteTabsViewInfo : public TObject {
  DECLARE_CLASS(TcxCustomGridDetailsSiteTabsViewInfo, TObject)
public:
  explicit TcxCustomGridDetailsSiteTabsViewInfo(TcxCustomGridDetailsSiteViewInfo* ASite);
  ~TcxCustomGridDetailsSiteTabsViewInfo() override;
  TcxCustomGridDetailsSiteViewInfo* Site() const { return FSite; }
  int Count() const { return int(FItems.size()); }
  TcxCustomGridDetailsSiteTabViewInfo* Items(int AIndex) const {
    return FItems.at(size_t(AIndex)).get();
  }
  TRect Bounds;
  // Cached: the strip's height and width (made on first request).
  int Height();
  int Width();
  virtual void AdjustSiteHeight(int& AHeight) { (void)AHeight; }
  virtual void AdjustSiteWidth(int& AWidth) { (void)AWidth; }
  virtual int GetInactiveTabOffset() = 0;
  // The level's TabsBackground colour.
  TColor GetBackgroundColor();
  virtual bool GetIsVertical() = 0;
  virtual TcxBorders GetRootBorders() = 0;
  virtual TRect GetRootBounds() = 0;
  // Takes ABounds and keeps its own extent across; lays the tabs out along.
  virtual void Calculate(const TRect& ABounds);
  virtual void AdjustClientBounds(TRect& R) = 0;
  TcxCustomGridHitTest* GetHitTest(const TPoint& P);
  void Paint(TcxCanvas* ACanvas);

protected:
  // Called by the descendants' constructors: one tab per visible child level.
  void CreateItems();
  virtual std::unique_ptr<TcxCustomGridDetailsSiteTabViewInfo> CreateTab(TcxGridLevel* ALevel) = 0;
  // Along: 4 + the sum of the tabs' sizes along; across: the largest natural size + 5 (+ the
  // inactive offset with two tabs or more).
  int CalculateAlong();
  int CalculateAcross();

private:
  TcxCustomGridDetailsSiteViewInfo* FSite;
  std::vector<std::unique_ptr<TcxCustomGridDetailsSiteTabViewInfo>> FItems;
  int FHeight = 0;
  int FWidth = 0;
};

class TcxGridDetailsSiteLeftTabsViewInfo : public TcxCustomGridDetailsSiteTabsViewInfo {
  DECLARE_CLASS(TcxGridDetailsSiteLeftTabsViewInfo, TcxCustomGridDetailsSiteTabsViewInfo)
public:
  explicit TcxGridDetailsSiteLeftTabsViewInfo(TcxCustomGridDetailsSiteViewInfo* ASite);
  void AdjustSiteHeight(int& AHeight) override;
  int GetInactiveTabOffset() override { return 3; }
  bool GetIsVertical() override { return true; }
  TcxBorders GetRootBorders() override { return {bLeft, bTop, bBottom}; }
  TRect GetRootBounds() override;
  void AdjustClientBounds(TRect& R) override { R.Left += Width(); }

protected:
  std::unique_ptr<TcxCustomGridDetailsSiteTabViewInfo> CreateTab(TcxGridLevel* ALevel) override;
};

class TcxGridDetailsSiteTopTabsViewInfo : public TcxCustomGridDetailsSiteTabsViewInfo {
  DECLARE_CLASS(TcxGridDetailsSiteTopTabsViewInfo, TcxCustomGridDetailsSiteTabsViewInfo)
public:
  explicit TcxGridDetailsSiteTopTabsViewInfo(TcxCustomGridDetailsSiteViewInfo* ASite);
  void AdjustSiteWidth(int& AWidth) override;
  int GetInactiveTabOffset() override { return 2; }
  bool GetIsVertical() override { return false; }
  TcxBorders GetRootBorders() override { return {bLeft, bTop, bRight}; }
  TRect GetRootBounds() override;
  void AdjustClientBounds(TRect& R) override { R.Top += Height(); }

protected:
  std::unique_ptr<TcxCustomGridDetailsSiteTabViewInfo> CreateTab(TcxGridLevel* ALevel) override;
};

// ---------------------------------------------------------------------------------------------
// The site

class TcxCustomGridDetailsSiteViewInfo : public TComponent {
  DECLARE_CLASS(TcxCustomGridDetailsSiteViewInfo, TComponent)
public:
  explicit TcxCustomGridDetailsSiteViewInfo(TcxGridLevel* ALevel);
  ~TcxCustomGridDetailsSiteViewInfo() override;
  // The tabs are made here, not in the constructor: their kind is a virtual answer.
  void Initialize();
  TcxGridLevel* Level() const { return FLevel; }
  TcxCustomGridDetailsSiteTabsViewInfo* TabsViewInfo() const { return FTabs.get(); }
  TRect Bounds;
  bool FullyVisible = true;
  int NormalHeight = 0;

  virtual int CalculateHeight();
  virtual int CalculateWidth();
  virtual TColor GetBackgroundColor();
  virtual TcxCanvas* GetCanvas() = 0;
  // The control the site is drawn on.
  virtual TcxControl* GetControl() = 0;
  virtual TRect GetClientBounds();
  virtual int GetEmptyClientHeight() { return 100; }
  virtual int GetEmptyClientWidth() { return 200; }
  virtual TColor GetFrameColor();
  virtual int GetFrameWidth();
  virtual int GetHeight() { return CalculateHeight(); }
  virtual TcxCustomLookAndFeelPainterClass GetLookAndFeelPainter() = 0;
  virtual int GetMaxHeight() = 0;
  virtual int GetMaxNormalHeight() { return std::numeric_limits<int>::max(); }
  virtual int GetMaxWidth() = 0;
  virtual int GetMinWidth() { return GetMaxWidth(); }
  virtual int GetNormalHeight();
  virtual int GetWidth() { return CalculateWidth(); }
  virtual std::unique_ptr<TcxCustomGridDetailsSiteTabsViewInfo> CreateTabsViewInfo();
  virtual TcxCustomGridView* GetActiveGridViewValue() = 0;
  virtual bool GetActiveGridViewExists();
  virtual TcxCustomGridView* GetActiveGridView();
  virtual TcxGridLevel* GetActiveLevel() = 0;
  virtual bool GetVisible() { return true; }
  virtual void InitTabHitTest(TcxCustomGridHitTest* AHitTest) = 0;
  // The class of the tabs' hit tests: TcxGridDetailsSiteTabHitTest.
  virtual TcxCustomGridHitTestClass GetTabHitTestClass();
  virtual void Calculate(int ALeft, int ATop);
  virtual void ChangeActiveTab(TcxGridLevel* ALevel) = 0;
  virtual TcxCustomGridHitTest* GetHitTest(const TPoint& P);
  virtual void VisibilityChanged(bool AVisible);
  void Paint(TcxCanvas* ACanvas);

  // Extents of the tabs and the frame, whatever the current Bounds.
  int NonClientHeight();
  int NonClientWidth();
  // The active view's size for the maximum size offered, laid out without showing its site.
  void CalculateViewSize(int& AWidth, int& AHeight, bool& AFullyVisible, bool AWithHeight);

protected:
  void Notification(TComponent* AComponent, TOperation Operation) override;
  bool IsSiteDestroying() const { return FDestroying; }

private:
  TcxGridLevel* FLevel;
  std::unique_ptr<TcxCustomGridDetailsSiteTabsViewInfo> FTabs;
  TComponentRef<TcxCustomGridView> FActiveView{this};
  bool FActiveViewFetched = false;
  bool FDestroying = false;
};

// The site inside an expanded master row.
class TcxGridDetailsSiteViewInfo : public TcxCustomGridDetailsSiteViewInfo {
  DECLARE_CLASS(TcxGridDetailsSiteViewInfo, TcxCustomGridDetailsSiteViewInfo)
public:
  explicit TcxGridDetailsSiteViewInfo(TcxGridMasterDataRowViewInfo* AMasterRow);
  TcxGridMasterDataRowViewInfo* MasterRow() const { return FMasterRow; }
  TcxCanvas* GetCanvas() override;
  TcxControl* GetControl() override;
  TcxCustomLookAndFeelPainterClass GetLookAndFeelPainter() override;
  // What the master row leaves, limited by the level's MaxDetailHeight.
  int GetMaxHeight() override;
  int GetMaxNormalHeight() override;
  // The master view's client width less the row's level indent and one expand-button area.
  int GetMaxWidth() override;
  int GetHeight() override;
  int GetNormalHeight() override;
  int GetWidth() override;
  TcxCustomGridView* GetActiveGridViewValue() override;
  bool GetActiveGridViewExists() override;
  TcxGridLevel* GetActiveLevel() override;
  bool GetVisible() override;
  void InitTabHitTest(TcxCustomGridHitTest* AHitTest) override;
  // The tab hit tests carry the master row.
  TcxCustomGridHitTestClass GetTabHitTestClass() override;
  void ChangeActiveTab(TcxGridLevel* ALevel) override;
  // Tells the detail controller that the grid control gained or lost the focus.
  void ControlFocusChanged();

private:
  TcxGridMasterDataRowViewInfo* FMasterRow;
};

// The grid control's own site: the root level's frame (DetailFrameWidth, 0 unless set) and tabs
// (DetailTabsPosition, none unless set) around the active top-level view's site, filling the
// grid's client area. Choosing a tab makes its level the grid's active level; the sites of the
// other top-level views leave the grid while it is laid out.
class TcxGridTopDetailsSiteViewInfo : public TcxCustomGridDetailsSiteViewInfo {
  DECLARE_CLASS(TcxGridTopDetailsSiteViewInfo, TcxCustomGridDetailsSiteViewInfo)
public:
  explicit TcxGridTopDetailsSiteViewInfo(TcxCustomGrid* AGrid);
  TcxCustomGrid* Grid() const { return FGrid; }
  TcxCanvas* GetCanvas() override;
  TcxControl* GetControl() override;
  TcxCustomLookAndFeelPainterClass GetLookAndFeelPainter() override;
  // The grid's client height and width, whatever the views need.
  int GetHeight() override;
  int GetWidth() override;
  int GetMaxHeight() override { return GetHeight(); }
  int GetMaxWidth() override { return GetWidth(); }
  TcxCustomGridView* GetActiveGridViewValue() override;
  TcxGridLevel* GetActiveLevel() override;
  void InitTabHitTest(TcxCustomGridHitTest* AHitTest) override;
  // The tabs are laid out unless the grid is being destroyed; the active view fills the client
  // bounds (when they are not empty).
  void Calculate(int ALeft, int ATop) override;
  void ChangeActiveTab(TcxGridLevel* ALevel) override;
  // The tabs, 0 without a strip.
  int TabCount() const;
  TcxCustomGridDetailsSiteTabViewInfo* Tabs(int AIndex) const;

private:
  TcxCustomGrid* FGrid;
};

// ---------------------------------------------------------------------------------------------
// Painters

class TcxGridDetailsSiteTabPainter : public TcxCustomGridCellPainter {
  DECLARE_CLASS(TcxGridDetailsSiteTabPainter, TcxCustomGridCellPainter)
public:
  using TcxCustomGridCellPainter::TcxCustomGridCellPainter;

protected:
  TcxCustomGridDetailsSiteTabViewInfo* Tab() const;
  void Paint() override;
  void DrawBorder(TcxBorder ASide) override;
};

// Frame, tabs, background; the site leaves the clip region.
class TcxGridDetailsSitePainter : public TObject {
  DECLARE_CLASS(TcxGridDetailsSitePainter, TObject)
public:
  TcxGridDetailsSitePainter(TcxCanvas* ACanvas, TcxCustomGridDetailsSiteViewInfo* ASite)
      : FCanvas(ACanvas), FSite(ASite) {}
  void Paint();

private:
  TcxCanvas* FCanvas;
  TcxCustomGridDetailsSiteViewInfo* FSite;
};
