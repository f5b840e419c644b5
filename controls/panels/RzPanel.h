#pragma once
// The framed panel: a container whose frame is the library's border stack (outer and inner frame
// styles, sides, bevel width and colours), with an optional gradient background, a dot or line
// grid, a caption placed horizontally and vertically with margin and word wrap, a transparent
// mode, an enabled state handed to its children and given back as each had it, and docking with
// captioned grabbers drawn by its own dock manager.

#include <map>

#include "controls/panels/RzCommon.h"
#include "platform/forms/DockTree.h"
#include "platform/forms/ExtCtrls.h"

class TFont;
class TRzFrameController;

enum TRzGridStyle { gsDots, gsDottedLines, gsSolidLines };
DECLARE_ENUM_TYPEINFO(TRzGridStyle, gsDots, gsDottedLines, gsSolidLines)

class TRzCustomPanel : public TCustomPanel, public IRzFrameControllerClient {
  DECLARE_CLASS(TRzCustomPanel, TCustomPanel)
public:
  explicit TRzCustomPanel(TComponent* AOwner);
  ~TRzCustomPanel() override;
  HRESULT QueryInterface(const TGUID& IID, void** Obj) override {
    return TComponent::QueryInterface(IID, Obj);
  }
  int32_t _AddRef() override { return -1; }
  int32_t _Release() override { return -1; }
  void ReadFrameControllerSettings() override { UpdateFromFrameController(); }

  TFrameStyleEx BorderOuter() const { return FBorderOuter; }
  virtual void SetBorderOuter(TFrameStyleEx Value);
  TFrameStyleEx BorderInner() const { return FBorderInner; }
  virtual void SetBorderInner(TFrameStyleEx Value);
  TSides BorderSides() const { return FBorderSides; }
  virtual void SetBorderSides(TSides Value);
  // The panel's own; the base panel's bevel and border width stay off.
  Integer BevelWidth() const { return FBevelWidthRz; }
  virtual void SetBevelWidth(Integer Value);
  Integer BorderWidth() const { return FBorderWidthRz; }
  virtual void SetBorderWidth(Integer Value);
  TColor BorderColor() const { return FBorderColor; }
  virtual void SetBorderColor(TColor Value);
  TColor BorderHighlight() const { return FBorderHighlight; }
  virtual void SetBorderHighlight(TColor Value);
  TColor BorderShadow() const { return FBorderShadow; }
  virtual void SetBorderShadow(TColor Value);
  TColor FlatColor() const { return FFlatColor; }
  virtual void SetFlatColor(TColor Value);
  Integer FlatColorAdjustment() const { return FFlatColorAdjustment; }
  virtual void SetFlatColorAdjustment(Integer Value);
  TAlignmentVertical AlignmentVertical() const { return FAlignmentVertical; }
  virtual void SetAlignmentVertical(TAlignmentVertical Value);
  Integer TextMargin() const { return FTextMargin; }
  virtual void SetTextMargin(Integer Value);
  bool WordWrap() const { return FWordWrap; }
  virtual void SetWordWrap(bool Value);
  bool UseGradients() const { return FUseGradients; }
  virtual void SetUseGradients(bool Value);
  TColor GradientColorStart() const { return FGradientColorStart; }
  virtual void SetGradientColorStart(TColor Value);
  TColor GradientColorStop() const { return FGradientColorStop; }
  virtual void SetGradientColorStop(TColor Value);
  TGradientDirection GradientDirection() const { return FGradientDirection; }
  virtual void SetGradientDirection(TGradientDirection Value);
  bool ShowGrid() const { return FShowGrid; }
  virtual void SetShowGrid(bool Value);
  TRzGridStyle GridStyle() const { return FGridStyle; }
  virtual void SetGridStyle(TRzGridStyle Value);
  TColor GridColor() const { return FGridColor; }
  virtual void SetGridColor(TColor Value);
  Word GridXSize() const { return FGridXSize; }
  virtual void SetGridXSize(Word Value);
  Word GridYSize() const { return FGridYSize; }
  virtual void SetGridYSize(Word Value);
  bool ThemeAware() const { return FThemeAware; }
  virtual void SetThemeAware(bool Value);
  bool Transparent() const { return FTransparent; }
  virtual void SetTransparent(bool Value);
  TRzFrameController* FrameController() const { return FFrameController; }
  virtual void SetFrameController(TRzFrameController* Value);
  bool ShowDockClientCaptions() const { return FShowDockClientCaptions; }
  void SetShowDockClientCaptions(bool Value);
  bool FullRepaint() const { return FFullRepaint; }
  void SetFullRepaint(bool Value) { FFullRepaint = Value; }
  bool Locked() const { return FLocked; }
  void SetLocked(bool Value) { FLocked = Value; }
  TNotifyEvent OnPaint() const { return FOnPaint; }
  void SetOnPaint(TNotifyEvent Value) { FOnPaint = Value; }

  // Frames off the rectangle (and BorderWidth first when IncludeBorderWidth).
  virtual void AdjustRectForBorders(TRect& Rect, bool IncludeBorderWidth);
  virtual void GetBorderRect(TRect& Rect) { Rect = TRect(0, 0, Width(), Height()); }
  virtual void GetCursorClientPos(TPoint& Point);
  virtual void UpdateFromFrameController();

  void AdjustClientRect(TRect& Rect) override;
  void SetBounds(int ALeft, int ATop, int AWidth, int AHeight) override;
  void Notification(TComponent* AComponent, TOperation Operation) override;
  void Dispatch(TMessage& Message) override;

protected:
  virtual void DrawCaption(TRect Rect);
  virtual void DrawGrid(TRect Rect);
  void Paint() override;
  TDockTree* CreateDockManager() override;
  void DefineProperties(TFiler* Filer) override;

private:
  void EnabledChanged();
  TFrameStyleEx FBorderOuter = fsRaised, FBorderInner = fsNone;
  TSides FBorderSides = sdAllSides();
  Integer FBevelWidthRz = 1, FBorderWidthRz = 0;
  TColor FBorderColor = clBtnFace, FBorderHighlight = clBtnHighlight, FBorderShadow = clBtnShadow;
  TColor FFlatColor = clBtnShadow;
  Integer FFlatColorAdjustment = 30;
  TAlignmentVertical FAlignmentVertical = avCenter;
  Integer FTextMargin = 0;
  bool FWordWrap = true;
  bool FUseGradients = false;
  TColor FGradientColorStart = clWhite, FGradientColorStop = clBtnFace;
  TGradientDirection FGradientDirection = gdHorizontalEnd;
  bool FShowGrid = false;
  TRzGridStyle FGridStyle = gsDots;
  TColor FGridColor = clBtnShadow;
  Word FGridXSize = 8, FGridYSize = 8;
  bool FThemeAware = true, FTransparent = false;
  TComponentRef<TRzFrameController> FFrameController{this};
  bool FShowDockClientCaptions = true, FFullRepaint = true, FLocked = false;
  TNotifyEvent FOnPaint;
  // While the panel is disabled: which children were enabled when it went.
  std::map<TControl*, bool> FEnabledChildren;
};

class TRzPanel : public TRzCustomPanel {
  DECLARE_CLASS(TRzPanel, TRzCustomPanel)
public:
  using TRzCustomPanel::TRzCustomPanel;
};

// The dock manager of a framed panel: grabbers 14 pixels wide with the docked client's caption in
// the caption colours (active for the focused client) and a close glyph.
class TRzPanelDockManager : public TDockTree {
  DECLARE_CLASS(TRzPanelDockManager, TDockTree)
public:
  // The site must be a framed panel (EInvalidCast otherwise).
  explicit TRzPanelDockManager(TWinControl* DockSite);
  ~TRzPanelDockManager() override;
  void AdjustDockRect(TControl* Control, TRect& ARect) override;
  void PaintDockFrame(TCanvas* Canvas, TControl* Control, const TRect& ARect) override;
  TFont* CaptionFont() const { return FCaptionFont; }

private:
  void PanelWndProc(TMessage& Message);
  TRzCustomPanel* FPanel;
  TFont* FCaptionFont;     // owned
  TFont* FCloseButtonFont; // owned
  TWndMethod FOldWndProc;
};
