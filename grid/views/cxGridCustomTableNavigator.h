#pragma once
// The navigator in a record view's layout: the site cell that hosts it in the scroll-bar row of
// the view's site (left of the horizontal scroll bar), its painter, and the host interface the
// layout offers the navigator (IcxNavigatorOwner). The host and the navigator's own layout live
// as long as the view's layout, across its rebuilds; the site cell is made anew with each
// rebuild.

#include "grid/views/cxGridCustomView.h"
#include "grid/views/cxNavigator.h"

class TcxCustomGridTableViewInfo;

// What hosts a record view's navigator: the view's layout, drawing in the view's site window.
class TcxGridViewNavigatorOwner : public TObject, public IcxNavigatorOwner {
  DECLARE_CLASS(TcxGridViewNavigatorOwner, TObject)
public:
  explicit TcxGridViewNavigatorOwner(TcxCustomGridTableViewInfo* AViewInfo)
      : FViewInfo(AViewInfo) {}
  // IInterface: not reference counted.
  HRESULT QueryInterface(const TGUID& IID, void** Obj) override;
  int32_t _AddRef() override { return -1; }
  int32_t _Release() override { return -1; }

  // The rectangle the layout gives the navigator.
  TRect NavigatorRect;

  void GetNavigatorRect(TRect& ARect) override { ARect = NavigatorRect; }
  TcxNavigatorControlButtons* GetNavigatorButtons() override;
  TCanvas* GetNavigatorCanvas() override;
  TWinControl* GetNavigatorControl() override;
  bool IsNavigatorFocused() override;
  TcxLookAndFeel* GetNavigatorLookAndFeel() override;
  TPersistent* GetNavigatorOwner() override;
  // The view's OptionsBehavior.NavigatorHints.
  bool GetNavigatorShowHints() override;
  // The grid's navigator takes no keyboard focus of its own.
  bool GetNavigatorShowFocus() override { return false; }
  // The buttons whose state changed are repainted.
  void RefreshNavigatorButtons() override;
  // The layout measures the navigator again.
  void NavigatorLayoutChanged() override;

private:
  TcxCustomGridTableViewInfo* FViewInfo;
};

// The cell of the layout that hosts the navigator: clBtnFace around it, hot-tracked, passing
// the mouse on to the navigator's layout at the mouse position.
class TcxNavigatorSiteViewInfo : public TcxCustomGridViewCellViewInfo {
  DECLARE_CLASS(TcxNavigatorSiteViewInfo, TcxCustomGridViewCellViewInfo)
public:
  explicit TcxNavigatorSiteViewInfo(TcxCustomGridTableViewInfo* AViewInfo);
  TcxCustomGridTableViewInfo* TableViewInfo() const { return FTableViewInfo; }
  TcxNavigatorViewInfo* NavigatorViewInfo() const;

  int CalculateHeight() override { return Bounds.Height(); }
  int CalculateWidth() override { return Bounds.Width(); }
  TColor GetBorderColor(TcxBorder) override { return clNone; }
  int GetBorderWidth(TcxBorder) override { return 0; }
  TcxCustomGridHitTestClass GetHitTestClass() override;
  bool GetHotTrack() override { return true; }
  // The navigator repaints its own buttons.
  bool InvalidateOnStateChange() override { return false; }
  void GetViewParams(TcxViewStyleParams& AParams) override;
  bool MouseDown(TcxCustomGridHitTest* AHitTest, TMouseButton AButton, TShiftState AShift) override;
  bool MouseMove(TcxCustomGridHitTest* AHitTest, TShiftState AShift) override;
  bool MouseUp(TcxCustomGridHitTest* AHitTest, TMouseButton AButton, TShiftState AShift) override;
  // The navigator loses its hot button and hint.
  void MouseLeave() override;
  // The capture went elsewhere: the press ends without a click.
  void CancelMode() override;
  std::unique_ptr<TcxCustomGridCellPainter> CreatePainter(TcxCanvas* ACanvas) override;

private:
  TcxCustomGridTableViewInfo* FTableViewInfo;
  bool FReleasing = false;
};

// Fills the site around the navigator and takes it out of the clip region, so that later
// drawing leaves the navigator alone.
class TcxNavigatorSitePainter : public TcxCustomGridCellPainter {
  DECLARE_CLASS(TcxNavigatorSitePainter, TcxCustomGridCellPainter)
public:
  using TcxCustomGridCellPainter::TcxCustomGridCellPainter;

protected:
  bool ExcludeFromClipRect() override { return true; }
};
