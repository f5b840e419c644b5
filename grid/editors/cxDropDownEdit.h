#pragma once
// The drop-down editors: a text editor with a drop-down button that opens a popup window below
// or above it, the popup window they share (frame, system panel with size grip and close
// button, user sizing, placement against the editor), the combo box whose popup lists its
// items, and the popup edit whose popup shows a control of the application's.
//
// Sections: settings (TcxCustomDropDownEditProperties); the popup window and its view info;
// the popup's look-and-feel; the drop-down edit; the combo box; the popup edit.
//
// The popup cycle of a drop-down edit:
//
//   closed --DropDown--> opening (CXM_SHOWPOPUPWINDOW posted to the popup window, WParam the
//   control to focus) --message--> shown (ShowPopup: size, position, join the shown list,
//   OnPopup) --CloseUp / a click outside / deactivation / close button--> closed (OnCloseUp).
//
// Opening completes after the current message. In-place deactivation removes a pending open
// from the popup's queue, and a freed editor takes its popup (and the message) along. When the
// message arrives the popup asks its editor again whether it can drop down and what to focus
// (the pointer in WParam is never dereferenced, so a control freed meanwhile is never touched).
//
// Typing while closed reaches the editor as CXM_DROPDOWNBYCHAR (which opens the popup); a
// character typed before a focus-taking popup shows is posted to the popup as
// CXM_POPUPCONTROLKEY, so that it reaches the popup's focused control once shown.
//
// Ownership: an editor owns its popup window and its popup look-and-feel. A popup edit's
// PopupControl belongs to the application: from the posted open until the popup closes the
// control is borrowed (its parent becomes the popup); it is given back on every close, when a
// pending open is dropped and when the editor is freed; a control or saved parent freed
// meanwhile is forgotten, never touched.
//
// Other names used elsewhere for what is declared here:
//
//   name used elsewhere                        here
//   ----------------------------------------   ------------------------------------------------
//   the popup's OwnerControl, CaptureFocus     HostControl(), TakesFocus() of the foundation
//   the popup's OwnerBounds, OwnerParent       AnchorBounds(), AnchorParent()
//   the popup's AlignHorz (start, centre, end) HorzPlacement() 0, 1, 2
//
// GUI thread only.

#include <memory>

#include "grid/editors/cxEditUtils.h"
#include "grid/editors/cxMaskEdit.h"
#include "grid/editors/cxTextEdit.h"
#include "grid/foundation/cxLookAndFeels.h"
#include "platform/forms/Forms.h"

class TcxCustomDropDownEdit;
class TcxCustomEditPopupWindow;
class TcxCustomComboBox;

// Private messages of the drop-down editors (the popup's own are CXM_CLOSEPOPUPWINDOW and
// CXM_SHOWPOPUPWINDOW of the foundation).
constexpr UINT CXM_DROPDOWNBYCHAR = 0x8067;
constexpr UINT CXM_POPUPCONTROLKEY = 0x806B;

using TcxCustomEditPopupWindowClass = TClassRef<TcxCustomEditPopupWindow, TcxCustomDropDownEdit>;

// ---------------------------------------------------------------------------------------------
// Settings

class TcxCustomDropDownEditProperties : public TcxCustomMaskEditProperties {
  DECLARE_CLASS(TcxCustomDropDownEditProperties, TcxCustomMaskEditProperties)
public:
  explicit TcxCustomDropDownEditProperties(TPersistent* AOwner);
  // From other drop-down properties: the mask settings, the popup settings through their
  // writers and the four events, as one change.
  void Assign(TPersistent* Source) override;
  // The glyph button's kind follows its glyph (bkGlyph with one, bkDown again without).
  void Changed() override;
  TcxCustomEditClass GetContainerClass() const override;
  TcxCustomEditViewDataClass GetViewDataClass() const override;
  TcxCustomEditViewInfoClass GetViewInfoClass() const override;
  bool IsLookupDataVisual() override { return true; }

  // The button that opens the popup.
  virtual int GetDropDownButtonIndex() { return 0; }
  // A left click on the text area opens the popup.
  virtual bool DropDownOnClick() { return false; }
  // ImmediatePost happens when the popup closes for any reason, not only when accepted.
  virtual bool PostsOnPopupClosed() { return false; }
  virtual TcxCustomEditPopupWindowClass GetPopupWindowClass() const;
  // The popup window takes the keyboard focus when shown.
  virtual bool PopupCapturesFocus() { return false; }

  // The glyph of the glyph button; nil when that button does not exist.
  TBitmap* ButtonGlyph() const;
  void SetButtonGlyph(TBitmap* Value);
  // Stored when the glyph button has a glyph with a picture.
  bool IsButtonGlyphStored() const;
  int GlyphButtonIndex() const { return FGlyphButtonIndex; }
  // The glyph moves from the old button to the new one.
  void SetGlyphButtonIndex(int Value);
  bool ImmediateDropDown() const { return FImmediateDropDown; }
  void SetImmediateDropDown(bool Value) { FImmediateDropDown = Value; }
  bool ImmediatePopup() const { return FImmediatePopup; }
  void SetImmediatePopup(bool Value) { FImmediatePopup = Value; }
  TAlignment PopupAlignment() const { return FPopupAlignment; }
  void SetPopupAlignment(TAlignment Value);
  bool PopupAutoSize() const { return FPopupAutoSize; }
  void SetPopupAutoSize(bool Value) { FPopupAutoSize = Value; }
  bool PopupClientEdge() const { return FPopupClientEdge; }
  void SetPopupClientEdge(bool Value);
  // 0: automatic. Stored without a change notification.
  int PopupHeight() const { return FPopupHeight; }
  void SetPopupHeight(int Value);
  int PopupMinHeight() const { return FPopupMinHeight; }
  void SetPopupMinHeight(int Value);
  int PopupMinWidth() const { return FPopupMinWidth; }
  void SetPopupMinWidth(int Value);
  int PopupWidth() const { return FPopupWidth; }
  void SetPopupWidth(int Value);
  bool PopupSizeable() const { return FPopupSizeable; }
  void SetPopupSizeable(bool Value);
  bool PopupSysPanelStyle() const { return FPopupSysPanelStyle; }
  void SetPopupSysPanelStyle(bool Value);

  TCloseQueryEvent OnCloseQuery() const { return FOnCloseQuery; }
  void SetOnCloseQuery(TCloseQueryEvent Value) { FOnCloseQuery = Value; }
  TNotifyEvent OnCloseUp() const { return FOnCloseUp; }
  void SetOnCloseUp(TNotifyEvent Value) { FOnCloseUp = Value; }
  TNotifyEvent OnInitPopup() const { return FOnInitPopup; }
  void SetOnInitPopup(TNotifyEvent Value) { FOnInitPopup = Value; }
  TNotifyEvent OnPopup() const { return FOnPopup; }
  void SetOnPopup(TNotifyEvent Value) { FOnPopup = Value; }

protected:
  // Called by the constructors of kinds whose drop-down button is another one.
  void InitGlyphButtonIndex() { FGlyphButtonIndex = GetDropDownButtonIndex(); }
  // Defaults set without the writers (the popup edit's).
  void SetPopupDefaults(int AWidth, int AHeight, int AMinWidth, int AMinHeight, bool ASizeable) {
    FPopupWidth = AWidth;
    FPopupHeight = AHeight;
    FPopupMinWidth = AMinWidth;
    FPopupMinHeight = AMinHeight;
    FPopupSizeable = ASizeable;
  }

private:
  void UpdateGlyphButtonKind(TcxEditButton* AButton);

  int FGlyphButtonIndex = 0;
  bool FImmediateDropDown = true;
  bool FImmediatePopup = false;
  TAlignment FPopupAlignment = taLeftJustify;
  bool FPopupAutoSize = true;
  bool FPopupClientEdge = false;
  int FPopupHeight = 0, FPopupMinHeight = 0, FPopupMinWidth = 0, FPopupWidth = 0;
  bool FPopupSizeable = false;
  bool FPopupSysPanelStyle = false;
  TCloseQueryEvent FOnCloseQuery;
  TNotifyEvent FOnCloseUp, FOnInitPopup, FOnPopup;
  bool FChanging = false;
};

// The user-sized popup of one host (a grid column) of an in-place editor.
class TcxCustomDropDownEditData : public TcxCustomEditData {
  DECLARE_CLASS(TcxCustomDropDownEditData, TcxCustomEditData)
public:
  using TcxCustomEditData::TcxCustomEditData;
  bool PopupResized = false;
  int Width = 0, Height = 0;
};

// ---------------------------------------------------------------------------------------------
// The popup window

// Close button states.
constexpr int epcbNormal = 1, epcbHot = 2, epcbPressed = 3;

class TcxCustomEditPopupWindowViewInfo : public TcxContainerViewInfo {
  DECLARE_CLASS(TcxCustomEditPopupWindowViewInfo, TcxContainerViewInfo)
public:
  TcxCustomEditPopupWindowViewInfo() = default;
  // The frame values (bounds, border style, client edge, panel, grip corner, ...) and what
  // Calculate derives from them.
  TcxPopupFrameInfo Frame;
  int CloseButtonState = epcbNormal;
  TcxLookAndFeelKind CloseButtonLook = lfStandard;

  virtual void Calculate();
  virtual TRect DrawBorder(TcxCanvas* ACanvas, const TRect& R);
  TRect GetBorderExtent() { return GetPopupBorderExtent(Frame); }
  TRect GetClientExtent() { return GetBorderExtent(); }
  int GetSysPanelHeight() const;
  // Sets the sizing directions (-1, 0, +1); whether point (X, Y) sizes the window.
  bool GetSizingDirection(int X, int Y, int& AHorz, int& AVert) const;

protected:
  void InternalPaint(TcxCanvas* ACanvas) override;

private:
  void DrawCloseButton(TcxCanvas* ACanvas, const TRect& R);
};

using TcxCustomEditPopupWindowViewInfoClass = TClassRef<TcxCustomEditPopupWindowViewInfo>;

class TcxCustomEditPopupWindow : public TcxCustomPopupWindow {
  DECLARE_CLASS(TcxCustomEditPopupWindow, TcxCustomPopupWindow)
public:
  using FactoryArg = TcxCustomDropDownEdit;
  explicit TcxCustomEditPopupWindow(TcxCustomDropDownEdit* AOwnerEdit);
  ~TcxCustomEditPopupWindow() override;

  TcxCustomDropDownEdit* GetEdit() const { return FEdit; }
  // Made on first use, of the class's view info class.
  TcxCustomEditPopupWindowViewInfo* GetViewInfo() const;

  // The frame's settings (mirrored into the view info).
  bool PopupAutoSize() const { return FAutoSize; }
  void SetPopupAutoSize(bool Value) { FAutoSize = Value; }
  TcxEditPopupBorderStyle BorderStyle() const { return GetViewInfo()->Frame.BorderStyle; }
  void SetBorderStyle(TcxEditPopupBorderStyle Value) { GetViewInfo()->Frame.BorderStyle = Value; }
  bool ClientEdge() const { return GetViewInfo()->Frame.ClientEdge; }
  void SetClientEdge(bool Value) { GetViewInfo()->Frame.ClientEdge = Value; }
  bool CloseButton() const { return GetViewInfo()->Frame.CloseButton; }
  void SetCloseButton(bool Value) { GetViewInfo()->Frame.CloseButton = Value; }
  int MinHeight() const { return FMinHeight; }
  void SetMinHeight(int Value) { FMinHeight = Value; }
  int MinWidth() const { return FMinWidth; }
  void SetMinWidth(int Value) { FMinWidth = Value; }
  bool NativeStyle() const { return GetViewInfo()->Frame.Native; }
  void SetNativeStyle(bool Value) { GetViewInfo()->Frame.Native = Value; }
  int PopupHeight() const { return FPopupHeight; }
  void SetPopupHeight(int Value) { FPopupHeight = Value; }
  int PopupWidth() const { return FPopupWidth; }
  void SetPopupWidth(int Value) { FPopupWidth = Value; }
  bool Shadow() const { return GetViewInfo()->Frame.Shadow; }
  void SetShadow(bool Value) { GetViewInfo()->Frame.Shadow = Value; }
  bool Sizeable() const { return GetViewInfo()->Frame.Sizeable; }
  void SetSizeable(bool Value) { GetViewInfo()->Frame.Sizeable = Value; }
  bool ShowSysPanel() const { return GetViewInfo()->Frame.SysPanel; }
  void SetShowSysPanel(bool Value) { GetViewInfo()->Frame.SysPanel = Value; }
  int SizeGripCorner() const { return GetViewInfo()->Frame.SizeGripCorner; }
  void SetSizeGripCorner(int Value) { GetViewInfo()->Frame.SizeGripCorner = Value; }
  int GetSysPanelHeight() const { return GetViewInfo()->Frame.MinSysPanelHeight; }
  void SetSysPanelHeight(int Value) { GetViewInfo()->Frame.MinSysPanelHeight = Value; }
  bool IsSizing() const;
  // The top-level window showing the sizing frame while the user sizes this popup (0 otherwise).
  HWND SizingFrameWindow() const;

  void CalculatePosition(TPoint& P) override;
  void CalculateSize() override;
  bool CanResize(int& NewWidth, int& NewHeight) override;
  virtual void CalculateViewInfo();
  virtual void PopupControlKey(char AKey);
  virtual void GetMinSize(TSize& Size);
  // Owner bounds, view info, content placement and a repaint.
  void Relayout();
  void Dispatch(TMessage& Message) override;

protected:
  virtual TcxCustomEditPopupWindowViewInfoClass GetViewInfoClass() const {
    return TcxCustomEditPopupWindowViewInfoClass::Of<TcxCustomEditPopupWindowViewInfo>();
  }
  // The size the content asks for plus the frame, or the stored size; at least the minimums.
  TSize PreferredSize();
  void AdjustClientRect(TRect& Rect) override;
  void Paint() override;
  void DoClosed() override;
  void DoClosing() override;
  void Resize() override;
  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void MouseMove(TShiftState Shift, int X, int Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void MouseLeave() override;
  // Escape closes a shown popup without accepting (a focus-taking popup gets the keys).
  void KeyDown(Word& Key, TShiftState Shift) override;

private:
  void InvalidateCloseButton();
  void SetCloseButtonState(int Value);
  // The sizing frame shown at R (the window's would-be bounds), moved there when shown already.
  void DrawSizingFrame(const TRect& R);
  // The sizing ends without a new size: the frame goes, the cursor is the default one again.
  void CancelSizing();
  // The new bounds for the pointer at screen point P while sizing; false when they stay.
  bool SizingBounds(const TPoint& P, TRect& R);
  TCursor SizingCursor(int AHorz, int AVert) const;

  TcxCustomDropDownEdit* FEdit;
  mutable std::unique_ptr<TcxCustomEditPopupWindowViewInfo> FViewInfo;
  bool FAutoSize = true;
  int FMinHeight = 0, FMinWidth = 0;
  int FPopupHeight = 0, FPopupWidth = 0;
};

// The popup edit's popup: only its border differs.
class TcxPopupEditPopupWindowViewInfo : public TcxCustomEditPopupWindowViewInfo {
  DECLARE_CLASS(TcxPopupEditPopupWindowViewInfo, TcxCustomEditPopupWindowViewInfo)
public:
  using TcxCustomEditPopupWindowViewInfo::TcxCustomEditPopupWindowViewInfo;
  TRect DrawBorder(TcxCanvas* ACanvas, const TRect& R) override;
};

class TcxPopupEditPopupWindow : public TcxCustomEditPopupWindow {
  DECLARE_CLASS(TcxPopupEditPopupWindow, TcxCustomEditPopupWindow)
public:
  using TcxCustomEditPopupWindow::TcxCustomEditPopupWindow;

protected:
  TcxCustomEditPopupWindowViewInfoClass GetViewInfoClass() const override {
    return TcxCustomEditPopupWindowViewInfoClass::Of<TcxPopupEditPopupWindowViewInfo>();
  }
};

// The popup edit's frame: as the popup border, except that the 3-D frame ends in two frames
// (inactive border colour, button face) instead of a sunken edge.
TRect DrawPopupEditPopupBorder(TcxCanvas* ACanvas, const TRect& R, const TcxPopupFrameInfo& AInfo);
// The close button of a popup's system panel in the look of AKind: pressed sunken, hot raised,
// normal flat with a frame in the flat looks; a cross in the middle.
void DrawPopupCloseButton(TcxCanvas* ACanvas, const TRect& R, int AState, TcxLookAndFeelKind AKind);
// The popup window's region: its whole rectangle, less the shadow strips' outer corners; a
// popup above its editor (grip corner 0 or 1) leaves out the shadow band over the editor.
void UpdatePopupWindowRegion(TcxCustomEditPopupWindow* APopup);

// ---------------------------------------------------------------------------------------------
// The popup's look-and-feel

// The master of the controls inside a popup: its kind follows the editor (in place the editor
// style's kind; otherwise by the painted style of the first button), its native style the
// editor's native flag.
class TcxEditPopupControlLookAndFeel : public TcxLookAndFeel {
  DECLARE_CLASS(TcxEditPopupControlLookAndFeel, TcxLookAndFeel)
public:
  explicit TcxEditPopupControlLookAndFeel(TcxCustomDropDownEdit* AEdit);
  // Announces a kind or native-style change to the listeners.
  void Refresh();

protected:
  TcxLookAndFeelKind CalculateKind() const override;
  bool CalculateNativeStyle() const override;

private:
  TcxCustomDropDownEdit* FEdit;
};

// ---------------------------------------------------------------------------------------------
// The drop-down edit

class TcxCustomDropDownEditViewData : public TcxCustomTextEditViewData {
  DECLARE_CLASS(TcxCustomDropDownEditViewData, TcxCustomTextEditViewData)
public:
  using TcxCustomTextEditViewData::TcxCustomTextEditViewData;
  bool IsPopupOpen = false;
  bool DropDownButtonPressed = false;
  // The drop-down button cannot be pressed again over the open popup.
  bool CanPressButton(TcxCustomEditViewInfo* AViewInfo, int AButtonVisibleIndex) override;
  // After the text layout: the fixed-list look (the whole text selected while focused and
  // closed, standalone).
  void Calculate(TcxCanvas* ACanvas, const TRect& ABounds, bool AIsMouseEvent,
                 TcxCustomEditViewInfo* AViewInfo, TShiftState AShift, int AButton,
                 const TPoint& P) override;
};

class TcxCustomDropDownEditViewInfo : public TcxCustomTextEditViewInfo {
  DECLARE_CLASS(TcxCustomDropDownEditViewInfo, TcxCustomTextEditViewInfo)
public:
  using TcxCustomTextEditViewInfo::TcxCustomTextEditViewInfo;
  bool WholeTextSelected = false;

protected:
  void InternalPaint(TcxCanvas* ACanvas) override;
};

class TcxCustomDropDownEdit : public TcxCustomMaskEdit {
  DECLARE_CLASS(TcxCustomDropDownEdit, TcxCustomMaskEdit)
public:
  using FactoryArg = TComponent;
  explicit TcxCustomDropDownEdit(TComponent* AOwner);
  ~TcxCustomDropDownEdit() override;
  void BeforeDestruction() override;

  TcxCustomDropDownEditProperties* GetProperties() const;
  TcxCustomEditPopupWindow* PopupWindow() const { return FPopupWindow.get(); }
  TcxEditPopupControlLookAndFeel* PopupControlsLookAndFeel() const { return FLookAndFeel.get(); }
  bool DroppedDown() const { return HasPopupWindow(); }
  void SetDroppedDown(bool Value);
  // Whether a show was posted and has not arrived yet.
  bool IsOpening() const;
  bool PopupResized() const { return FPopupResized; }
  void SetPopupResized(bool Value) { FPopupResized = Value; }
  bool HotTrackSuppressed() const { return FSuppressHotTrack; }
  void SetHotTrackSuppressed(bool Value) { FSuppressHotTrack = Value; }

  virtual bool CanDropDown() { return false; }
  virtual void CloseUp(bool AAccept);
  virtual void DropDown();
  virtual TWinControl* GetPopupFocusedControl();
  // The size the popup's content asks for.
  virtual void GetPopupWindowClientPreferredSize(TSize& Size) = 0;
  virtual void PositionPopupContent(const TRect& R);
  // The rectangle the popup attaches to, in the parent's client coordinates.
  void GetPopupWindowOwnerBounds(TRect& R);
  // The same rectangle in screen coordinates (the parent coordinates without a parent).
  TRect GetPopupWindowOwnerScreenBounds();

  bool HasPopupWindow() const override;
  bool IsFocused() const override;
  void ApplyPropertiesChange(TObject* Sender) override;
  bool Deactivate() override;
  void Activate(TcxCustomEditData*& AEditData) override;
  void ActivateByKey(char AKey, TcxCustomEditData*& AEditData) override;
  void ActivateByMouse(TShiftState AShift, int X, int Y, TcxCustomEditData*& AEditData) override;
  void ClearEditData() override;
  std::unique_ptr<TcxCustomEditViewData> CreateViewData() override;
  bool RefreshContainer(const TPoint& P, int Button, TShiftState Shift,
                        bool AIsMouseEvent) override;
  void Dispatch(TMessage& Message) override;

protected:
  TcxCustomDropDownEdit(TComponent* AOwner, TcxCustomEditPropertiesClass APropertiesClass);
  friend class TcxCustomEditPopupWindow;

  virtual void CreatePopupWindow();
  virtual void DoInitPopup();
  virtual void DoPopup();
  virtual void InitializeLookupData();
  virtual void SetupPopupWindow();
  virtual void InitializePopupWindow();
  virtual void PopupWindowClosed(TObject* Sender);
  virtual void PopupWindowShown(TObject* Sender);
  void PopupWindowCloseQuery(TObject* Sender, bool& CanClose);
  void DoCloseUp();
  void UpdateDropDownButtonPressed();
  // Removes a posted show from the popup's queue (nothing while none is pending); a show
  // removed or refused on arrival ends in ShowDropped.
  void PurgePendingShow();
  virtual void ShowDropped() {}

  TcxCustomEditDataClass GetEditDataClass() const override {
    return TcxCustomEditDataClass::Of<TcxCustomDropDownEditData>();
  }
  bool IsClickKey(Word Key, TShiftState Shift) override;
  bool AcceptsActivationKey(char AKey) override;
  bool CanNavigateLookupItems(bool AMouseWheel) override;
  void DoButtonDown(int AButtonVisibleIndex) override;
  void DoEditKeyDown(Word& Key, TShiftState Shift) override;
  void DoEditKeyPress(char& Key) override;
  void DoEditKeyUp(Word& Key, TShiftState Shift) override;
  void DoExit() override;
  bool DoMouseWheel(TShiftState Shift, int WheelDelta, TPoint MousePos) override;
  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void ContainerStyleChanged(TObject* Sender) override;
  void ThemeChanged() override;
  void CreateWnd() override;
  TcxContainerStyleValues GetNotPublishedStyleValues() const override { return {}; }

private:
  void Init();
  TcxCustomDropDownEditData* DropDownEditData() const;

  bool FActivatingByMouse = false;
  bool FDropDownButtonPressedWhenOpen = false;
  std::unique_ptr<TcxEditPopupControlLookAndFeel> FLookAndFeel;
  bool FSuppressHotTrack = false;
  bool FPopupResized = false;
  std::unique_ptr<TcxCustomEditPopupWindow> FPopupWindow;
};

// ---------------------------------------------------------------------------------------------
// The combo box

enum TcxEditDropDownListStyle { lsEditFixedList, lsEditList, lsFixedList };
DECLARE_ENUM_TYPEINFO(TcxEditDropDownListStyle, lsEditFixedList, lsEditList, lsFixedList)

using TcxEditDrawItemEvent = TEvent<void(TcxCustomComboBox* AControl, TcxCanvas* ACanvas,
                                         int AIndex, const TRect& ARect, TOwnerDrawState AState)>;
using TcxEditMeasureItemEvent =
    TEvent<void(TcxCustomComboBox* AControl, int AIndex, TcxCanvas* ACanvas, int& AHeight)>;

class TcxCustomComboBoxProperties : public TcxCustomDropDownEditProperties {
  DECLARE_CLASS(TcxCustomComboBoxProperties, TcxCustomDropDownEditProperties)
public:
  explicit TcxCustomComboBoxProperties(TPersistent* AOwner);
  void Assign(TPersistent* Source) override;
  TcxCustomEditClass GetContainerClass() const override;
  TcxCustomTextEditLookupDataClass GetLookupDataClass() const override;
  TcxCustomEditViewDataClass GetViewDataClass() const override;
  TcxCustomEditPopupWindowClass GetPopupWindowClass() const override;
  bool DropDownOnClick() override { return FDropDownListStyle == lsFixedList; }
  int GetDropDownPageRowCount() override { return FDropDownRows; }
  int GetEditingStyle() override;

  TStringList* Items() const { return LookupItems(); }
  void SetItems(TStringList* Value) { SetLookupItems(Value); }
  bool Sorted() const { return LookupItemsSorted(); }
  void SetSorted(bool Value) { SetLookupItemsSorted(Value); }
  bool DropDownAutoWidth() const { return PopupAutoSize(); }
  void SetDropDownAutoWidth(bool Value) { SetPopupAutoSize(Value); }
  bool DropDownSizeable() const { return PopupSizeable(); }
  void SetDropDownSizeable(bool Value) { SetPopupSizeable(Value); }
  int DropDownWidth() const { return PopupWidth(); }
  void SetDropDownWidth(int Value) { SetPopupWidth(Value); }
  TcxEditDropDownListStyle DropDownListStyle() const { return FDropDownListStyle; }
  void SetDropDownListStyle(TcxEditDropDownListStyle Value);
  int DropDownRows() const { return FDropDownRows; }
  // Only positive values.
  void SetDropDownRows(int Value);
  // 0: the font's text height.
  int ItemHeight() const { return FItemHeight; }
  void SetItemHeight(int Value);
  bool Revertable() const { return FRevertable; }
  void SetRevertable(bool Value) { FRevertable = Value; }
  TcxEditDrawItemEvent OnDrawItem() const { return FOnDrawItem; }
  void SetOnDrawItem(TcxEditDrawItemEvent Value) { FOnDrawItem = Value; }
  TcxEditMeasureItemEvent OnMeasureItem() const { return FOnMeasureItem; }
  void SetOnMeasureItem(TcxEditMeasureItemEvent Value) { FOnMeasureItem = Value; }

private:
  TcxEditDropDownListStyle FDropDownListStyle = lsEditList;
  int FDropDownRows = 8;
  int FItemHeight = 0;
  bool FRevertable = false;
  TcxEditDrawItemEvent FOnDrawItem;
  TcxEditMeasureItemEvent FOnMeasureItem;
};

// The published combo box settings; registered as "ComboBox".
class TcxComboBoxProperties : public TcxCustomComboBoxProperties {
  DECLARE_CLASS(TcxComboBoxProperties, TcxCustomComboBoxProperties)
public:
  using TcxCustomComboBoxProperties::TcxCustomComboBoxProperties;
};

// The list in a combo box's popup: its owner is the popup window, whose host is the combo box.
class TcxComboBoxListBox : public TcxCustomEditListBox {
  DECLARE_CLASS(TcxComboBoxListBox, TcxCustomEditListBox)
public:
  explicit TcxComboBoxListBox(TComponent* AOwner);
  TcxCustomComboBox* GetEdit() const;
  bool DrawItemHook(int AIndex, const TRect& R, TOwnerDrawState AState) override;
  // The rows' heights summed (the maximum is not used: rows may differ).
  int GetHeight(int ARowCount, int AMaxHeight) override;
  void GetItemText(int AIndex, AnsiString& AText) override;
  // ItemHeight when at least 1, else the font's; then OnMeasureItem for a row.
  int GetItemHeight(int AIndex = -1) override;
  void AfterInitialize() override;

protected:
  void MeasureItem(int Index, int& Height) override;
  void MouseMove(TShiftState Shift, int X, int Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void Resize() override;

private:
  bool FFirstCreation = true;
  bool FMeasureItemAssigned = false;
  int FPrevItemHeight = 0;
};

class TcxComboBoxLookupData : public TcxCustomTextEditLookupData {
  DECLARE_CLASS(TcxComboBoxLookupData, TcxCustomTextEditLookupData)
public:
  using TcxCustomTextEditLookupData::TcxCustomTextEditLookupData;
  TcxCustomEditListBoxClass GetListBoxClass() const override {
    return TcxCustomEditListBoxClass::Of<TcxComboBoxListBox>();
  }
  void ItemsChanged() override;
  void Initialize(TWinControl* AParent) override;
  // Snaps a proposed list size to whole rows (see the implementation).
  bool CanResizeVisualArea(TSize& NewSize) override;
  void GetListPreferredSize(int AMaxHeight, int AWidth, TSize& Size) override;
};

class TcxComboBoxPopupWindow : public TcxCustomEditPopupWindow {
  DECLARE_CLASS(TcxComboBoxPopupWindow, TcxCustomEditPopupWindow)
public:
  using TcxCustomEditPopupWindow::TcxCustomEditPopupWindow;
  void CalculateSize() override;
};

class TcxCustomComboBoxViewData : public TcxCustomDropDownEditViewData {
  DECLARE_CLASS(TcxCustomComboBoxViewData, TcxCustomDropDownEditViewData)
public:
  using TcxCustomDropDownEditViewData::TcxCustomDropDownEditViewData;
  bool IsComboBoxStyle() const override { return true; }
};

class TcxCustomComboBox : public TcxCustomDropDownEdit {
  DECLARE_CLASS(TcxCustomComboBox, TcxCustomDropDownEdit)
public:
  using FactoryArg = TComponent;
  explicit TcxCustomComboBox(TComponent* AOwner);

  TcxCustomComboBoxProperties* GetProperties() const;
  TcxComboBoxLookupData* GetLookupData() const;
  // -1: none.
  int ItemIndex() const;
  // Click when the item changed.
  void SetItemIndex(int Value);
  // The remembered drop-down height is forgotten.
  void ResetPopupHeight();

  bool CanDropDown() override;
  void GetPopupWindowClientPreferredSize(TSize& Size) override;
  void Activate(TcxCustomEditData*& AEditData) override;

protected:
  TcxCustomComboBox(TComponent* AOwner, TcxCustomEditPropertiesClass APropertiesClass);
  void SetupPopupWindow() override;
  void PopupWindowShown(TObject* Sender) override;
  void ChangeHandler() override;
  void DoEditKeyDown(Word& Key, TShiftState Shift) override;
  void DblClick() override;
  void MouseMove(TShiftState Shift, int X, int Y) override;

private:
  void Init();
};

class TcxComboBox : public TcxCustomComboBox {
  DECLARE_CLASS(TcxComboBox, TcxCustomComboBox)
public:
  using TcxCustomComboBox::TcxCustomComboBox;
  TcxComboBoxProperties* Properties() const {
    return static_cast<TcxComboBoxProperties*>(OwnProperties());
  }
};

// ---------------------------------------------------------------------------------------------
// The popup edit

class TcxCustomPopupEditProperties : public TcxCustomDropDownEditProperties {
  DECLARE_CLASS(TcxCustomPopupEditProperties, TcxCustomDropDownEditProperties)
public:
  explicit TcxCustomPopupEditProperties(TPersistent* AOwner);
  ~TcxCustomPopupEditProperties() override;
  void Assign(TPersistent* Source) override;
  // The freed PopupControl is let go.
  void FreeNotification(TComponent* Sender) override;
  TcxCustomEditClass GetContainerClass() const override;
  TcxCustomTextEditLookupDataClass GetLookupDataClass() const override;
  bool IsLookupDataVisual() override { return false; }
  TcxCustomEditPopupWindowClass GetPopupWindowClass() const override;
  bool PopupCapturesFocus() override { return true; }

  // Not owned; nil: the popup cannot open.
  TControl* PopupControl() const { return FPopupControl; }
  void SetPopupControl(TControl* Value);

private:
  TControl* FPopupControl = nullptr; // watched through the properties' free notificator
};

class TcxPopupEditProperties : public TcxCustomPopupEditProperties {
  DECLARE_CLASS(TcxPopupEditProperties, TcxCustomPopupEditProperties)
public:
  explicit TcxPopupEditProperties(TPersistent* AOwner);
};

class TcxCustomPopupEdit : public TcxCustomDropDownEdit {
  DECLARE_CLASS(TcxCustomPopupEdit, TcxCustomDropDownEdit)
public:
  using FactoryArg = TComponent;
  explicit TcxCustomPopupEdit(TComponent* AOwner);
  ~TcxCustomPopupEdit() override;

  TcxCustomPopupEditProperties* GetProperties() const;
  // The control borrowed now; nil while none is.
  TControl* BorrowedControl() const { return FBorrowed; }

  bool CanDropDown() override;
  TWinControl* GetPopupFocusedControl() override;
  void GetPopupWindowClientPreferredSize(TSize& Size) override;
  void PositionPopupContent(const TRect& R) override;
  void Notification(TComponent* AComponent, TOperation Operation) override;

protected:
  TcxCustomPopupEdit(TComponent* AOwner, TcxCustomEditPropertiesClass APropertiesClass);
  // Raises "Circular referencing is not allowed" for the editor, one of its parents or the
  // popup window; then OnInitPopup.
  void DoInitPopup() override;
  void InitializePopupWindow() override;
  void PopupWindowClosed(TObject* Sender) override;
  void ShowDropped() override { RestorePopupControlData(); }
  virtual void RestorePopupControlData();
  virtual void SavePopupControlData();

private:
  TComponentRef<TControl> FBorrowed{this};
  TComponentRef<TWinControl> FSavedParent{this};
  TAlign FSavedAlign = alNone;
  TFormBorderStyle FSavedBorderStyle = bsNone;
  TRect FSavedBounds;
  bool FSavedVisible = false;
  bool FHadParent = false;
};

class TcxPopupEdit : public TcxCustomPopupEdit {
  DECLARE_CLASS(TcxPopupEdit, TcxCustomPopupEdit)
public:
  using FactoryArg = TComponent;
  explicit TcxPopupEdit(TComponent* AOwner) : TcxCustomPopupEdit(AOwner) {}
  TcxPopupEditProperties* Properties() const {
    return static_cast<TcxPopupEditProperties*>(OwnProperties());
  }
  void SetProperties(TcxPopupEditProperties* Value) { OwnProperties()->Assign(Value); }
};

// The combo box and the popup editor: their properties classes in the editors' registry, their
// control classes with the form reader.
// Called once by the library's start-up.
void RegisterDropDownEdits();
