#pragma once
// The page preview control: report pages shown as sheets of paper on a desk, laid out in a grid
// at a zoom, scrolled, selected, with seven draggable margins on the selected page, hints, and
// keyboard, wheel and mouse input. It knows nothing of report content: its owner sets the page
// count and the paper size and paints each page's content in OnDrawPageContent.
//
// Units: lengths of the model (paper size, margins, MinUsefulSize, MinHeaderSize,
// MinFooterSize) are tenths of a millimetre (254 = one inch); screen pixels come from the
// screen's logical resolution (margins use the horizontal one both ways); zoom is in percent.
// Pages are counted from 0; SelectedPageIndex -1 means none.
//
// Files: dxPreVw.cpp (model, layout, scrolling, selection, painting, registry),
// dxPreVwMargins.cpp (margins, the hint window, the page background), dxPreVwInput.cpp
// (scroll messages, wheel, mouse, hint timers, cursors, keys, the auto-scroll mode).
// Everything runs on the GUI thread.

#include <memory>
#include <vector>

#include "platform/classes/TypInfo.h"
#include "platform/forms/Controls.h"
#include "platform/forms/Forms.h"
#include "platform/forms/StdCtrls.h"
#include "printing/engine/dxBkGnd.h"
#include "printing/engine/dxWrap.h"

class TRegistry;
class TCustomdxPreview;
class TdxPreviewMargins;

enum TdxPreviewMarginType { pmLeft, pmTop, pmRight, pmBottom, pmGutter, pmHeader, pmFooter };
DECLARE_ENUM_TYPEINFO(TdxPreviewMarginType, pmLeft, pmTop, pmRight, pmBottom, pmGutter, pmHeader,
                      pmFooter)
enum TdxPreviewLookAndFeel { plfStandard, plfFlat, plfUltraFlat };
DECLARE_ENUM_TYPEINFO(TdxPreviewLookAndFeel, plfStandard, plfFlat, plfUltraFlat)
enum TdxPreviewMeasurementUnits {
  pmuDefault,
  pmuInches,
  pmuMillimeters,
  pmuCentimeters,
  pmuPoints,
  pmuPicas
};
DECLARE_ENUM_TYPEINFO(TdxPreviewMeasurementUnits, pmuDefault, pmuInches, pmuMillimeters,
                      pmuCentimeters, pmuPoints, pmuPicas)
enum TdxPreviewOptionBehavior {
  pobAllowDragMargins,
  pobHotTrack,
  pobKeyNavigation,
  pobStoreInRegistry,
  pobThumbTracking,
  pobAutoSwapMargins
};
DECLARE_ENUM_TYPEINFO(TdxPreviewOptionBehavior, pobAllowDragMargins, pobHotTrack, pobKeyNavigation,
                      pobStoreInRegistry, pobThumbTracking, pobAutoSwapMargins)
enum TdxPreviewOptionHint { pohShowForMargins, pohShowOnDrag, pohShowOnScroll };
DECLARE_ENUM_TYPEINFO(TdxPreviewOptionHint, pohShowForMargins, pohShowOnDrag, pohShowOnScroll)
enum TdxPreviewOptionStore { posZoom };
DECLARE_ENUM_TYPEINFO(TdxPreviewOptionStore, posZoom)
enum TdxPreviewOptionView {
  povAutoHideScrollBars,
  povDefaultDrawPageBackground,
  povMargins,
  povPageSelection
};
DECLARE_ENUM_TYPEINFO(TdxPreviewOptionView, povAutoHideScrollBars, povDefaultDrawPageBackground,
                      povMargins, povPageSelection)
enum TdxPreviewOptionZoom { pozZoomOnClick, pozZoomOnMouseRoll };
DECLARE_ENUM_TYPEINFO(TdxPreviewOptionZoom, pozZoomOnClick, pozZoomOnMouseRoll)
enum TdxPreviewPaperOrientation { ppoPortrait, ppoLandscape };
DECLARE_ENUM_TYPEINFO(TdxPreviewPaperOrientation, ppoPortrait, ppoLandscape)
enum TdxPreviewZoomMode { pzmNone, pzmPageWidth, pzmPages };
DECLARE_ENUM_TYPEINFO(TdxPreviewZoomMode, pzmNone, pzmPageWidth, pzmPages)

using TdxPreviewOptionsBehavior = Set<TdxPreviewOptionBehavior>;
using TdxPreviewOptionsHint = Set<TdxPreviewOptionHint>;
using TdxPreviewOptionsStore = Set<TdxPreviewOptionStore>;
using TdxPreviewOptionsView = Set<TdxPreviewOptionView>;
using TdxPreviewOptionsZoom = Set<TdxPreviewOptionZoom>;

// The coordinate of a margin line that is not being dragged.
constexpr int NoDragPos = -2147483647;

// One page margin. Values are tenths of a millimetre measured inward from the page edge the
// kind names (Header from the top, Footer from the bottom, Gutter from the left).
class TdxPreviewMargin : public TPersistent {
  DECLARE_CLASS(TdxPreviewMargin, TPersistent)
public:
  TdxPreviewMargin(TdxPreviewMargins* Owner, TdxPreviewMarginType Kind);
  ~TdxPreviewMargin() override;

  void Assign(TPersistent* Source) override;
  AnsiString GetNamePath() override;
  TPersistent* GetOwner() override;

  TdxPreviewMarginType Kind() const { return FKind; }
  TCustomdxPreview* Preview() const;
  bool Enabled() const { return FEnabled; }
  void SetEnabled(bool Value);
  bool Visible() const { return FVisible; }
  void SetVisible(bool Value);
  // -1: no upper limit.
  int MaxValue() const { return FMaxValue; }
  void SetMaxValue(int Value);
  int MinValue() const { return FMinValue; }
  void SetMinValue(int Value);
  int Value() const { return FValue; }
  void SetValue(int Value);
  bool IsValueStored() const;
  static int DefaultValue(TdxPreviewMarginType Kind);

  int GetEffectiveMinValue() const;
  int GetEffectiveMaxValue() const;
  bool IsVertical() const { return FKind == pmLeft || FKind == pmRight || FKind == pmGutter; }
  bool IsNearSide() const {
    return FKind == pmLeft || FKind == pmTop || FKind == pmGutter || FKind == pmHeader;
  }
  // On the selected page (page 0 when none is; 0 without pages).
  int ValueToPixel(int Value) const;
  int PixelToValue(int Coordinate) const;
  // The pixel range of the line, smaller and larger coordinate: ValueToPixel of the effective
  // minimum and maximum (far-side margins grow toward the smaller coordinate).
  int MinPos() const;
  int MaxPos() const;
  AnsiString GetMarginCaption() const;
  // The value the margin stands at: while its line is being dragged, the value at the line;
  // otherwise (also once the line is let go and the drag is ending) its value.
  int DisplayValue() const;
  AnsiString GetHintText() const;
  // The collapsed line (a one-pixel-wide empty rectangle along the line) and the grab area.
  TRect LineRect() const;
  TRect GrabRect() const;

  bool IsDragging() const;
  int DragPos() const { return FDragPos; }
  void BeginDrag();
  void SetDragPos(int Value);
  void EndDrag();
  // Draws the dotted line with the preview's margin pen.
  void Draw(HDC DC) const;
  // Invalidates the line only.
  void Invalidate() const;

  // The raw record of the "Margins" stream: 14 bytes (see TdxPreviewMargins).
  void WriteData(TStream* Stream) const;
  void ReadData(const uint8_t* Record);

private:
  friend class TdxPreviewMargins;
  bool Attached() const; // belongs to a preview that is not loading
  TRect PageRect() const;
  int Pixels(int Value) const;
  void InvertLine(int Coordinate) const;
  int FDragPos = NoDragPos;
  bool FEnabled = true;
  TdxPreviewMargins* FOwner;
  TdxPreviewMarginType FKind;
  int FMaxValue = -1;
  int FMinValue = 0;
  HBITMAP FScreenBitmap = nullptr; // the pixels under the dragged line
  int FValue;
  bool FVisible = true;
};

// The seven margins of a preview, in kind order; stored in a form stream as "Margins": seven
// 14-byte little-endian records (MaxValue, MinValue, Value as 32-bit signed, then Enabled and
// Visible as bytes 0 or 1).
class TdxPreviewMargins : public TPersistent {
  DECLARE_CLASS(TdxPreviewMargins, TPersistent)
public:
  explicit TdxPreviewMargins(TCustomdxPreview* Preview);
  ~TdxPreviewMargins() override;

  void Assign(TPersistent* Source) override;
  TPersistent* GetOwner() override;

  TCustomdxPreview* Preview() const { return FPreview; }
  int Count() const { return int(FItems.size()); }
  TdxPreviewMargin* Items(int Index) const { return FItems.at(size_t(Index)).get(); }
  TdxPreviewMargin* Margin(TdxPreviewMarginType Kind) const { return Items(int(Kind)); }
  TdxPreviewMargin* Left() const { return Margin(pmLeft); }
  TdxPreviewMargin* Top() const { return Margin(pmTop); }
  TdxPreviewMargin* Right() const { return Margin(pmRight); }
  TdxPreviewMargin* Bottom() const { return Margin(pmBottom); }
  TdxPreviewMargin* Gutter() const { return Margin(pmGutter); }
  TdxPreviewMargin* Header() const { return Margin(pmHeader); }
  TdxPreviewMargin* Footer() const { return Margin(pmFooter); }

  // The stream form. ReadData refuses (EReadError) data that is not exactly seven records and
  // then leaves every margin as it was.
  void WriteData(TStream* Stream) const;
  void ReadData(TStream* Stream);
  static constexpr int RecordSize = 14;

private:
  void CreateItems(const TdxPreviewMargins* Source);
  TCustomdxPreview* FPreview;
  std::vector<std::unique_ptr<TdxPreviewMargin>> FItems;
};

// The small popup that shows margin and page-number hints next to its anchor point.
class TdxPreviewHintWindow : public TCustomControl {
  DECLARE_CLASS(TdxPreviewHintWindow, TCustomControl)
public:
  explicit TdxPreviewHintWindow(TComponent* AOwner);
  // P in screen coordinates; Margin null for a page-number hint.
  void ActivateHint(TPoint P, const AnsiString& Text, TdxPreviewMargin* Margin);
  TPoint Anchor() const { return FAnchor; }
  bool Shown() const;

protected:
  void CreateParams(TCreateParams& Params) override;
  void Paint() override;
  void Dispatch(TMessage& Message) override;

private:
  TPoint FAnchor;
};

// The paper fill: a centred picture follows the zoom.
class TdxPreviewPageBackground : public TdxBackground {
  DECLARE_CLASS(TdxPreviewPageBackground, TdxBackground)
public:
  explicit TdxPreviewPageBackground(TCustomdxPreview* Preview = nullptr);
  ~TdxPreviewPageBackground() override;
  void PaintEx(TCanvas* Canvas, const TRect& Rect, int Denominator, int Numerator) override;
  TCustomdxPreview* Preview() const { return FPreview; }

protected:
  void DoChange(int Flags) override;
  void DoApply() override;

private:
  TCustomdxPreview* FPreview;
  std::unique_ptr<TBitmap> FWorkBitmap;
};

// One page sheet: Bounds in client coordinates at the current zoom and scroll position.
class TdxPreviewPage : public TObject {
  DECLARE_CLASS(TdxPreviewPage, TObject)
public:
  explicit TdxPreviewPage(TCustomdxPreview* Preview) : FPreview(Preview) {}
  TCustomdxPreview* Preview() const { return FPreview; }
  TRect Bounds;

private:
  TCustomdxPreview* FPreview;
};

using TdxMarginEvent = TEvent<void(TObject* Sender, TdxPreviewMargin* Margin)>;
using TdxCanShowMarginHintEvent = TEvent<void(TObject* Sender, bool& ACanShowHint)>;
using TdxPageBackgroundDrawEvent =
    TEvent<void(TObject* Sender, TCanvas* ACanvas, const TRect& ARect, int APageIndex)>;
using TdxDrawPageContentEvent =
    TEvent<void(TObject* Sender, TCanvas* ACanvas, const TRect& ARect, int APageIndex)>;
using TdxGetPageNumberHintEvent =
    TEvent<void(TObject* Sender, int AStartPage, int AEndPage, AnsiString& AHintString)>;
using TdxSelectingPageEvent = TEvent<void(TObject* Sender, int APageIndex, bool& ACanSelect)>;
using TdxPreviewPageEvent = TEvent<void(TObject* Sender, int APageIndex)>;

// Hit-test bits of GetHitTest: 0 outside the client area; otherwise 1 on the desk, 2 on a page
// cell, plus 1 << (2 + kind) on a margin of the selected page.
enum : int { phtOutside = 0, phtDesk = 1, phtPage = 2 };

// Timer ids of the hints.
enum : UINT_PTR { dxHintShowTimerId = 1, dxHintHideTimerId = 2 };
constexpr UINT dxHintShowDelay = 500;
constexpr UINT dxHintHideCheckInterval = 500;
constexpr UINT dxHintHideAfter = 10000;
// Pixels one line scroll moves.
constexpr int dxPreviewScrollStep = 30;

class TCustomdxPreview : public TCustomControl {
  DECLARE_CLASS(TCustomdxPreview, TCustomControl)
public:
  explicit TCustomdxPreview(TComponent* AOwner);
  ~TCustomdxPreview() override;

  // --- published properties
  TFormBorderStyle BorderStyle() const { return FBorderStyle; }
  void SetBorderStyle(TFormBorderStyle Value);
  TdxPreviewLookAndFeel LookAndFeel() const { return FLookAndFeel; }
  void SetLookAndFeel(TdxPreviewLookAndFeel Value);
  TColor MarginColor() const { return FMarginColor; }
  void SetMarginColor(TColor Value);
  TdxPreviewMargins* Margins() const { return FMargins.get(); }
  void SetMargins(TdxPreviewMargins* Value);
  int MaxZoomFactor() const { return FMaxZoomFactor; }
  void SetMaxZoomFactor(int Value);
  int MinZoomFactor() const { return FMinZoomFactor; }
  void SetMinZoomFactor(int Value);
  TdxPreviewMeasurementUnits MeasurementUnits() const { return FMeasurementUnits; }
  void SetMeasurementUnits(TdxPreviewMeasurementUnits Value) { FMeasurementUnits = Value; }
  int MinFooterSize() const { return FMinFooterSize; }
  void SetMinFooterSize(int Value);
  int MinHeaderSize() const { return FMinHeaderSize; }
  void SetMinHeaderSize(int Value);
  TdxPreviewOptionsBehavior OptionsBehavior() const { return FOptionsBehavior; }
  void SetOptionsBehavior(TdxPreviewOptionsBehavior Value);
  TdxPreviewOptionsHint OptionsHint() const { return FOptionsHint; }
  void SetOptionsHint(TdxPreviewOptionsHint Value) { FOptionsHint = Value; }
  TdxPreviewOptionsStore OptionsStore() const { return FOptionsStore; }
  void SetOptionsStore(TdxPreviewOptionsStore Value) { FOptionsStore = Value; }
  TdxPreviewOptionsView OptionsView() const { return FOptionsView; }
  void SetOptionsView(TdxPreviewOptionsView Value);
  TdxPreviewOptionsZoom OptionsZoom() const { return FOptionsZoom; }
  void SetOptionsZoom(TdxPreviewOptionsZoom Value) { FOptionsZoom = Value; }
  TdxPreviewPaperOrientation Orientation() const { return FOrientation; }
  void SetOrientation(TdxPreviewPaperOrientation Value);
  TPoint OriginalPageSize() const { return FOriginalPageSize; }
  void SetOriginalPageSize(TPoint Value);
  // The page size as a form description holds it (its X and Y); a change of either sets the
  // page size, and the page size set in code shows in it.
  TdxPointWrapper* OriginalPageSizeObject() const { return FOriginalPageSizeObject.get(); }
  void SetOriginalPageSizeObject(TdxPointWrapper* Value) { FOriginalPageSizeObject->Assign(Value); }
  bool IsOriginalPageSizeStored() const { return FOriginalPageSize != TPoint(2100, 2970); }
  TdxBackground* PageBackground() const { return FPageBackground.get(); }
  void SetPageBackground(TdxBackground* Value);
  int PageXCount() const { return FPageXCount; }
  void SetPageXCount(int Value);
  int PageYCount() const { return FPageYCount; }
  void SetPageYCount(int Value);
  TScrollStyle ScrollBars() const { return FScrollBars; }
  void SetScrollBars(TScrollStyle Value);
  int ZoomFactor() const { return FZoomFactor; }
  void SetZoomFactor(int Value);
  // Stored in pzmNone when not 100; the fit modes compute the factor from the client size.
  bool IsZoomFactorStored() const;
  TdxPreviewZoomMode ZoomMode() const { return FZoomMode; }
  void SetZoomMode(TdxPreviewZoomMode Value);
  int ZoomStep() const { return FZoomStep; }
  // Kept within 1 .. MaxZoomFactor (a lowered MaxZoomFactor lowers it too).
  void SetZoomStep(int Value);

  // --- public state
  int PageCount() const { return int(FPages.size()); }
  void SetPageCount(int Value);
  TdxPreviewPage* Pages(int Index) const { return FPages.at(size_t(Index)).get(); }
  int SelectedPageIndex() const { return FSelPageIndex; }
  void SetSelectedPageIndex(int Value);
  AnsiString RegistryPath() const { return FRegistryPath; }
  void SetRegistryPath(const AnsiString& Value) { FRegistryPath = Value; }
  TPoint MinUsefulSize() const { return FMinUsefulSize; }
  void SetMinUsefulSize(TPoint Value);
  int UpdateCount() const { return FUpdateCount; }
  bool IsUpdateLocked() const { return FUpdateCount > 0; }
  TPoint PageSizeMM() const { return FPageSize; }
  TPoint PageSizePixels() const { return FPageSizePixels; }
  int PageGap() const { return FPageGap; }
  int LeftPos() const { return FLeftPos; }
  void SetLeftPos(int Value);
  int TopPos() const { return FTopPos; }
  void SetTopPos(int Value);
  bool ZoomedIn() const { return FZoomed; }
  TdxPreviewMargin* DraggingMargin() const { return FDraggingMargin; }
  TdxPreviewHintWindow* MarginHintWindow() const { return FHintWindow; }
  TdxPreviewHintWindow* PageNumberHintWindow() const { return FHintWindowPageNumber; }
  // The pages the last paint rendered, in paint order.
  const std::vector<int>& PaintedPages() const { return FPaintedPages; }
  HPEN MarginPen() const { return FMarginPen; }
  // The loading state of component streaming, readable by the margins.
  bool IsLoading() const { return ComponentState().Contains(csLoading); }

  // --- operations
  void SelectFirstPage();
  void SelectLastPage();
  void SelectNextPage();
  void SelectPrevPage();
  void BeginUpdate() { ++FUpdateCount; }
  void EndUpdate();
  void CancelUpdate() {
    if (FUpdateCount > 0) --FUpdateCount;
  }
  // ZoomFactor +/- ZoomStep, within the zoom limits.
  void ZoomIn();
  void ZoomOut();
  void SetPageXYCount(int X, int Y);
  int GetColumnCount() const;
  int GetVisibleRowCount() const;
  int GetRowCount() const;
  int GetContentWidth() const;
  int GetContentHeight() const;
  TPoint GetZoomedPageSize() const;
  void GetVisiblePages(int& First, int& Last) const;
  void GetWhollyVisiblePages(int& First, int& Last) const;
  int GetPageAt(TPoint P) const;
  int GetHitTest(int X, int Y) const;
  TdxPreviewMargin* GetMarginAt(TPoint P) const;
  // The sheet, its frame and its shadow.
  TRect PageCell(int Index) const;
  void MakePageVisible(int Index);
  void CalculatePagesBounds(int Top, int ContentWidth, int ContentHeight);
  void UpdateLayout();
  void InvalidatePage(int Index);
  void InvalidateVisiblePages();
  void InvalidatePagesContent();
  void InvalidatePagesHeader();
  void InvalidatePagesFooter();
  void InvalidatePageFrame(int Index);
  void InvalidateMargins();
  AnsiString MarginValueToText(int Value) const;
  AnsiString GetPageSizeText() const;
  TdxPreviewMeasurementUnits GetEffectiveMeasurementUnits() const;
  void SaveToRegistry(const AnsiString& Key);
  void LoadFromRegistry(const AnsiString& Key);
  // Zoom on click: to 100 % and back to the kept zoom.
  void SwitchZoom(bool ZoomIn);
  // Whether a line scroll can move that way (Vertical: up or down; else left or right).
  bool CanScrollVertically() const;
  bool CanScrollHorizontally() const;
  // Lengths (tenths of a millimetre) to screen pixels and back, at 100 %.
  static int LoMetricToPixelsX(int Value);
  static int LoMetricToPixelsY(int Value);
  static int PixelsToLoMetric(int Value);
  // A margin length in pixels at the current zoom.
  int ZoomedMarginPixels(int Value) const;
  // Stops both hint timers.
  void StopHintTimers();
  // Removes the margin or the page-number hint window.
  void DestroyHint();
  void DestroyPageNumberHint();
  // The registered cursor index of a role (see dxPreVwInput.cpp), or crDefault.
  static TCursor PreviewCursor(int ResourceId);
  // Runs the middle-button auto-scroll mode until it ends.
  void DoAutoScroll();
  bool InAutoScroll() const { return FAutoScrolling; }

  void Loaded() override;
  // The margins are stored as the raw data "Margins" (see TdxPreviewMargins).
  void DefineProperties(TFiler* Filer) override;
  void Dispatch(TMessage& Message) override;

  // --- events
  TdxMarginEvent OnAfterDragMargin, OnBeforeDragMargin, OnDragMargin, OnMarginChanged;
  TNotifyEvent OnCalcPageCount() const { return FOnCalcPageCount; }
  void SetOnCalcPageCount(TNotifyEvent Value);
  TdxCanShowMarginHintEvent OnCanShowMarginHint;
  TdxPageBackgroundDrawEvent OnDrawPageBackground;
  TdxDrawPageContentEvent OnDrawPageContent;
  TdxGetPageNumberHintEvent OnGetPageNumberHint;
  TdxSelectingPageEvent OnSelectingPage;
  TdxPreviewPageEvent OnSelectedPageChanging, OnSelectedPageChanged;
  TNotifyEvent OnZoomFactorChanged, OnZoomModeChanged;

  // Notifications the margins and the page background call.
  virtual bool DoSelectingPage(int Index);
  virtual void DoAfterDragMargin(TdxPreviewMargin* Margin);
  virtual void DoBeforeDragMargin(TdxPreviewMargin* Margin);
  virtual void DoCalcPageCount();
  virtual void DoMarginChanged(TdxPreviewMargin* Margin);
  virtual void DoSelectedPageChanging();
  virtual void DoSelectedPageChanged();
  virtual void DoDragMargin(TdxPreviewMargin* Margin);

protected:
  virtual void DrawPageContent(const TRect& R, int PageIndex);
  virtual void DoZoomFactorChanged();
  virtual void DoZoomModeChanged();
  virtual bool DoCanShowMarginHint();
  virtual AnsiString GetPageNumberHintText();
  virtual void DrawPageBackground(const TRect& R, int PageIndex);
  virtual void DrawPageFrame(HDC DC, const TRect& R, int PageIndex);

  void CreateParams(TCreateParams& Params) override;
  void CreateWnd() override;
  void Paint() override;
  void KeyDown(Word& Key, TShiftState Shift) override;
  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void MouseMove(TShiftState Shift, int X, int Y) override;
  bool DoMouseWheel(TShiftState Shift, int WheelDelta, TPoint MousePos) override;

private:
  friend class TdxPreviewMargin;
  void DoUpdateLayout();
  void SetMinBandSize(int& Field, int Other, TdxPreviewMargin* Margin, TdxPreviewMargin* Band,
                      int Value);
  void PreparePagesBounds();
  void UpdateScrollBars();
  void UpdatePageSize();
  void RevalidateSelection();
  void SelectWhile(int From, int Step);
  void RecreateMarginPen();
  void InvalidateRectClipped(TRect R);
  TRect MarginLineArea(TdxPreviewMargin* M) const;
  void SetAllMargins(bool Enabled, bool Visible, bool SetEnabled);
  void ScrollBy(int DX, int DY);
  bool ParentFormActive() const;
  // Input (dxPreVwInput.cpp)
  void WMScroll(TMessage& Message, bool Vertical);
  void WMTimer(TMessage& Message);
  void WMSetCursor(TMessage& Message);
  void WMMouseActivate(TMessage& Message);
  void WMCaptureChanged();
  void SendLineScroll(bool Vertical, bool Forward, int Times = 1);
  void ResetHintShowTimer(int X, int Y);
  void ShowMarginHint(TdxPreviewMargin* Margin, TPoint Client);
  void ShowPageNumberHint();
  void EndMarginDrag(int X, int Y);
  void PaintNonClientBorder();

  TFormBorderStyle FBorderStyle = bsSingle;
  TdxPreviewLookAndFeel FLookAndFeel = plfStandard;
  TColor FMarginColor = clWindowText;
  std::unique_ptr<TdxPreviewMargins> FMargins;
  int FMaxZoomFactor = 500;
  int FMinZoomFactor = 10;
  TdxPreviewMeasurementUnits FMeasurementUnits = pmuDefault;
  int FMinFooterSize = 127;
  int FMinHeaderSize = 127;
  TdxPreviewOptionsBehavior FOptionsBehavior{pobAllowDragMargins, pobKeyNavigation,
                                             pobThumbTracking, pobAutoSwapMargins};
  TdxPreviewOptionsHint FOptionsHint{pohShowForMargins, pohShowOnDrag, pohShowOnScroll};
  TdxPreviewOptionsStore FOptionsStore{posZoom};
  TdxPreviewOptionsView FOptionsView{povAutoHideScrollBars, povDefaultDrawPageBackground,
                                     povMargins, povPageSelection};
  TdxPreviewOptionsZoom FOptionsZoom{pozZoomOnClick};
  TdxPreviewPaperOrientation FOrientation = ppoPortrait;
  TPoint FOriginalPageSize{2100, 2970};
  std::unique_ptr<TdxPointWrapper> FOriginalPageSizeObject;
  void OriginalPageSizeObjectChanged(TObject* Sender, int Flags);
  std::unique_ptr<TdxPreviewPageBackground> FPageBackground;
  int FPageXCount = 1;
  int FPageYCount = 1;
  TScrollStyle FScrollBars = ssBoth;
  int FZoomFactor = 0; // set to 100 by the constructor
  TdxPreviewZoomMode FZoomMode = pzmNone;
  int FZoomStep = 10;

  std::vector<std::unique_ptr<TdxPreviewPage>> FPages;
  std::vector<int> FPaintedPages;
  int FSelPageIndex = -1; // -1: no page selected
  AnsiString FRegistryPath;
  TPoint FMinUsefulSize{500, 500};
  int FUpdateCount = 0;
  TPoint FPageSize{2100, 2970};
  TPoint FPageSizePixels;
  int FPageGap = 13;
  int FLeftPos = 0;
  int FTopPos = 0;
  bool FZoomed = true;
  int FZoomSavedFactor = 50;
  TdxPreviewZoomMode FZoomSavedMode = pzmNone;
  bool FZoomSwitching = false;
  bool FCalculatingZoom = false;
  bool FZoomFactorChanging = false;
  bool FDestroying = false;
  bool FInLayout = false;
  bool FLayoutAgain = false;

  TdxPreviewMargin* FDraggingMargin = nullptr;
  int FDragPressPos = 0; // the press coordinate across the line
  int FDragOffset = 0;   // press minus the line coordinate
  TPoint FLastMousePos{INT32_MAX, INT32_MAX};
  TdxPreviewHintWindow* FHintWindow = nullptr;           // owned by this control
  TdxPreviewHintWindow* FHintWindowPageNumber = nullptr; // owned by this control
  bool FHintShowTimerActive = false;
  DWORD FHintShownAt = 0;
  HPEN FMarginPen = nullptr;
  bool FAutoScrolling = false;
  TScrollThumb FThumb;
  TNotifyEvent FOnCalcPageCount;
};

class TdxPreview : public TCustomdxPreview {
  DECLARE_CLASS(TdxPreview, TCustomdxPreview)
public:
  explicit TdxPreview(TComponent* AOwner) : TCustomdxPreview(AOwner) {}
};

// The preview control and its hint window, known to the form reader. Called once by the
// library's start-up.
void RegisterPreviewControls();
