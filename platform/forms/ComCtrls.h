#pragma once
// Common controls: page control with tab sheets, progress bar, spin edit, date and time picker,
// tool bar, status bar, rich edit, up-down arrows, tab control.

#include <memory>
#include <vector>

#include "platform/forms/StdCtrls.h"

class TPageControl;

class TTabSheet : public TWinControl {
  DECLARE_CLASS(TTabSheet, TWinControl)
public:
  explicit TTabSheet(TComponent* AOwner);
  ~TTabSheet() override;
  TPageControl* PageControl() const { return FPageControl; }
  void SetPageControl(TPageControl* Value);
  // Position among the pages (-1: in no page control).
  int PageIndex() const;
  void SetPageIndex(int Value);
  bool TabVisible() const { return FTabVisible; }
  void SetTabVisible(bool Value);
  // Position among the visible tabs (-1: its tab is hidden).
  int TabIndex() const;
  void SetParentComponent(TComponent* Value) override;
  void Dispatch(TMessage& Message) override;

private:
  friend class TPageControl;
  TPageControl* FPageControl = nullptr;
  bool FTabVisible = true;
};

using TTabChangingEvent = TEvent<void(TObject* Sender, bool& AllowChange)>;

class TPageControl : public TCustomControl {
  DECLARE_CLASS(TPageControl, TCustomControl)
public:
  explicit TPageControl(TComponent* AOwner);
  ~TPageControl() override;
  int PageCount() const { return int(FPages.size()); }
  TTabSheet* Pages(int Index) const { return FPages.at(size_t(Index)); }
  TTabSheet* ActivePage() const { return FActivePage; }
  void SetActivePage(TTabSheet* Value);
  int ActivePageIndex() const;
  void SetActivePageIndex(int Value);
  // The next page with a visible tab after (or before) CurrentPage, wrapping around.
  TTabSheet* FindNextPage(TTabSheet* CurrentPage, bool GoForward, bool CheckTabVisible) const;
  void SelectNextPage(bool GoForward, bool CheckTabVisible = true);
  int TabHeight() const { return 20; }
  // The tab of a visible tab index, in client coordinates.
  TRect TabRect(int TabIndex);
  void AdjustClientRect(TRect& Rect) override;
  void AlignControls(TControl* AControl, TRect& Rect) override;
  void GetChildren(TGetChildProc Proc, TComponent* Root) override;
  void Loaded() override;

  TNotifyEvent OnChange() const { return FOnChange; }
  void SetOnChange(TNotifyEvent Value) { FOnChange = Value; }
  TTabChangingEvent OnChanging() const { return FOnChanging; }
  void SetOnChanging(TTabChangingEvent Value) { FOnChanging = Value; }

protected:
  void Paint() override;
  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void KeyDown(Word& Key, TShiftState Shift) override;
  // Asks OnChanging; then shows the page and fires OnChange. False when refused.
  bool ChangeActivePage(TTabSheet* Page);
  void Dispatch(TMessage& Message) override;

private:
  friend class TTabSheet;
  void InsertPage(TTabSheet* Page);
  void RemovePage(TTabSheet* Page);
  void UpdateTabs();
  std::vector<TTabSheet*> FPages;
  TTabSheet* FActivePage = nullptr;
  TNotifyEvent FOnChange;
  TTabChangingEvent FOnChanging;
};

class TProgressBar : public TGraphicControl {
  DECLARE_CLASS(TProgressBar, TGraphicControl)
public:
  explicit TProgressBar(TComponent* AOwner);
  int Min() const { return FMin; }
  void SetMin(int Value);
  int Max() const { return FMax; }
  void SetMax(int Value);
  int Position() const { return FPosition; }
  // Kept between Min and Max.
  void SetPosition(int Value);
  int Step() const { return FStep; }
  void SetStep(int Value) { FStep = Value; }
  void StepIt() { SetPosition(FPosition + FStep); }
  void StepBy(int Delta) { SetPosition(FPosition + Delta); }

protected:
  void Paint() override;

private:
  int FMin = 0, FMax = 100, FPosition = 0, FStep = 10;
};

// ---------------------------------------------------------------------------------------------
// Spin buttons: an up and a down arrow, one above the other. Pressing one steps once at once,
// then again after RepeatDelay and every RepeatPeriod while the button stays held with the
// pointer over it (window timer ticks, so a test drives them with a manual clock).
enum TSpinButtonPart { sbpNone, sbpUp, sbpDown };

// Two arrow buttons, one above the other, that step while held: a step at the press, the next
// after RepeatDelay, then one every RepeatPeriod while the pointer stays over the pressed arrow
// (window timers, so the steps come from the message loop). Arrow 0 is the upper one.
class TArrowPairControl : public TCustomControl {
  DECLARE_CLASS(TArrowPairControl, TCustomControl)
public:
  static constexpr UINT RepeatDelay = 400;
  static constexpr UINT RepeatPeriod = 100;
  explicit TArrowPairControl(TComponent* AOwner) : TCustomControl(AOwner) {}
  void Dispatch(TMessage& Message) override;

protected:
  // The arrow under a client point (-1: none).
  int ArrowAt(int X, int Y) const;
  // The arrow held down now (-1: none).
  int PressedArrow() const { return FPressed; }
  virtual void StepArrow(int Arrow) = 0;
  // The control given the focus when an arrow is pressed (null: none).
  virtual TWinControl* ArrowFocusTarget() const { return nullptr; }
  void Paint() override;
  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void MouseMove(TShiftState Shift, int X, int Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;

private:
  void StopRepeat();
  int FPressed = -1;
  bool FOver = false;      // the pointer is over the pressed arrow
  bool FRepeating = false; // the first delay has passed
};

class TSpinButton : public TArrowPairControl {
  DECLARE_CLASS(TSpinButton, TArrowPairControl)
public:
  explicit TSpinButton(TComponent* AOwner);
  // The control that keeps the focus when a button is pressed (null: none is given it).
  TWinControl* FocusControl() const { return FFocusControl; }
  void SetFocusControl(TWinControl* Value);
  // The half under a client point.
  TSpinButtonPart PartAt(int X, int Y) const { return PartOf(ArrowAt(X, Y)); }
  // The half held down now (sbpNone: none).
  TSpinButtonPart Pressed() const { return PartOf(PressedArrow()); }
  TNotifyEvent OnUpClick() const { return FOnUpClick; }
  void SetOnUpClick(TNotifyEvent Value) { FOnUpClick = Value; }
  TNotifyEvent OnDownClick() const { return FOnDownClick; }
  void SetOnDownClick(TNotifyEvent Value) { FOnDownClick = Value; }
  void Notification(TComponent* AComponent, TOperation Operation) override;

protected:
  void StepArrow(int Arrow) override;
  TWinControl* ArrowFocusTarget() const override { return FFocusControl; }

private:
  static TSpinButtonPart PartOf(int Arrow) {
    return Arrow < 0 ? sbpNone : (Arrow == 0 ? sbpUp : sbpDown);
  }
  TComponentRef<TWinControl> FFocusControl{this};
  TNotifyEvent FOnUpClick, FOnDownClick;
};

// An edit holding an integer kept between MinValue and MaxValue (0 and 0: no limits), with spin
// buttons inside its right edge. The buttons and Up/Down step it by Increment, PageUp/PageDown
// by ten Increments; only digits and a leading minus sign may be typed; leaving it puts the
// text back in range. Value reads an empty or unreadable text as MinValue.
class TSpinEdit : public TCustomEdit {
  DECLARE_CLASS(TSpinEdit, TCustomEdit)
public:
  explicit TSpinEdit(TComponent* AOwner);
  int MinValue() const { return FMinValue; }
  void SetMinValue(int Value);
  int MaxValue() const { return FMaxValue; }
  void SetMaxValue(int Value);
  int Increment() const { return FIncrement; }
  void SetIncrement(int Value) { FIncrement = Value; }
  // False: typing is refused; the buttons and keys still step the value.
  bool EditorEnabled() const { return FEditorEnabled; }
  void SetEditorEnabled(bool Value) { FEditorEnabled = Value; }
  // The text as a number (MinValue when it is none), kept in range.
  int Value();
  void SetValue(int Value);
  TSpinButton* Button() const { return FButton; }
  void SetBounds(int ALeft, int ATop, int AWidth, int AHeight) override;
  // One step up or down, as the buttons and the arrow keys make it (read-only: none).
  void UpClick(TObject* Sender);
  void DownClick(TObject* Sender);

protected:
  void KeyDown(Word& Key, TShiftState Shift) override;
  void KeyPress(char& Key) override;
  void CreateWnd() override;
  int CheckValue(int Value) const;
  void Dispatch(TMessage& Message) override;

private:
  void StepBy(Int64 Delta);
  void PlaceButton();
  int FMinValue = 0, FMaxValue = 0, FIncrement = 1;
  bool FEditorEnabled = true;
  TSpinButton* FButton;
};

// ---------------------------------------------------------------------------------------------
// Date and time picker. The text is made of fields (day, month, year; hour, minute, second,
// AM/PM) laid out by the locale's short or long date format or its long time format. The caret
// sits on one field: Left/Right move it, Up/Down step it (round its range, the other fields
// kept), digits type into it. In dmComboBox mode a dtkDate picker drops down a month calendar
// (F4, Alt+Down or a click on its button). Every value stays inside MinDate..MaxDate (0: no
// limit). OnChange fires for changes the user makes, not for assignments.
enum TDateTimeKind { dtkDate, dtkTime };
DECLARE_ENUM_TYPEINFO(TDateTimeKind, dtkDate, dtkTime)
enum TDTDateFormat { dfShort, dfLong };
DECLARE_ENUM_TYPEINFO(TDTDateFormat, dfShort, dfLong)
enum TDTDateMode { dmComboBox, dmUpDown };
DECLARE_ENUM_TYPEINFO(TDTDateMode, dmComboBox, dmUpDown)

// The kinds of field of the picker's text.
enum TDTFieldKind { dtfDay, dtfMonth, dtfYear, dtfHour, dtfMinute, dtfSecond, dtfAmPm };

class TDTCalendarPopup;

class TDateTimePicker : public TCustomControl {
  DECLARE_CLASS(TDateTimePicker, TCustomControl)
public:
  explicit TDateTimePicker(TComponent* AOwner);
  ~TDateTimePicker() override;
  TDateTime DateTime() const { return FDateTime; }
  void SetDateTime(TDateTime Value);
  // The day part (the time of day kept) and the time part (the day kept).
  TDateTime Date() const;
  void SetDate(TDateTime Value);
  TDateTime Time() const;
  void SetTime(TDateTime Value);
  TDateTimeKind Kind() const { return FKind; }
  void SetKind(TDateTimeKind Value);
  TDTDateFormat DateFormat() const { return FDateFormat; }
  void SetDateFormat(TDTDateFormat Value);
  TDTDateMode DateMode() const { return FDateMode; }
  void SetDateMode(TDTDateMode Value);
  // Limits (0: none); setting one moves DateTime inside. MinDate above MaxDate is refused, as is
  // any value outside the years 1..9999 (EConvertError; nothing changes).
  TDateTime MinDate() const { return FMinDate; }
  void SetMinDate(TDateTime Value);
  TDateTime MaxDate() const { return FMaxDate; }
  void SetMaxDate(TDateTime Value);
  bool ShowCheckbox() const { return FShowCheckbox; }
  void SetShowCheckbox(bool Value);
  // With ShowCheckbox: whether the value counts (unchecked: shown greyed, fields not edited).
  bool Checked() const { return FChecked; }
  void SetChecked(bool Value);
  // The text shown.
  AnsiString DisplayText() const;
  // The editable fields in display order; the caret's field (index into them).
  int FieldCount() const { return int(FFields.size()); }
  TDTFieldKind FieldKind(int Index) const { return FFields.at(size_t(Index)).Kind; }
  int FieldIndex() const { return FFieldIndex; }
  void SetFieldIndex(int Value);
  // Client rectangles of the drop-down button and the check box (empty when not shown).
  TRect ButtonRect() const;
  TRect CheckboxRect() const;
  bool DroppedDown() const { return FCalendar != nullptr; }
  void SetDroppedDown(bool Value);
  // The drop-down calendar while it is shown (null otherwise).
  TDTCalendarPopup* Calendar() const { return FCalendar; }

  TNotifyEvent OnChange() const { return FOnChange; }
  void SetOnChange(TNotifyEvent Value) { FOnChange = Value; }
  TNotifyEvent OnDropDown() const { return FOnDropDown; }
  void SetOnDropDown(TNotifyEvent Value) { FOnDropDown = Value; }
  TNotifyEvent OnCloseUp() const { return FOnCloseUp; }
  void SetOnCloseUp(TNotifyEvent Value) { FOnCloseUp = Value; }
  void Dispatch(TMessage& Message) override;

protected:
  void Paint() override;
  void KeyDown(Word& Key, TShiftState Shift) override;
  void KeyPress(char& Key) override;
  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  virtual void Change();
  // Sets the value as the user did: clamped, and OnChange when it moved.
  void UserSetDateTime(TDateTime Value);

private:
  friend class TDTCalendarPopup;
  struct TField {
    TDTFieldKind Kind;
    int Start, Length; // in DisplayText, 0-based bytes
  };
  AnsiString Picture() const;
  void BuildFields();
  void StepField(int Delta);
  void TypeDigit(int Digit);
  void CommitTyped();
  // Closes the calendar; Take: its day becomes the date (a change by the user).
  void CloseCalendar(bool Take);
  TDateTime Clamp(TDateTime Value) const;
  static void CheckRange(TDateTime Value, const char* Call);
  TDateTime FDateTime;
  TDateTimeKind FKind = dtkDate;
  TDTDateFormat FDateFormat = dfShort;
  TDTDateMode FDateMode = dmComboBox;
  TDateTime FMinDate = 0, FMaxDate = 0;
  bool FShowCheckbox = false, FChecked = true;
  AnsiString FDisplayText; // as last built
  std::vector<TField> FFields;
  int FFieldIndex = 0;
  AnsiString FTyped; // digits typed into the caret's field so far
  TDTCalendarPopup* FCalendar = nullptr;
  TNotifyEvent FOnChange, FOnDropDown, FOnCloseUp;
};

// The drop-down month calendar of a picker: a title with the month and year between two arrow
// buttons, the day names, and six weeks starting on the locale's first day of the week. Today
// is framed, the chosen day filled. It never takes the focus: the picker hands it its keys.
class TDTCalendarPopup : public TCustomControl {
  DECLARE_CLASS(TDTCalendarPopup, TCustomControl)
public:
  static constexpr int CellWidth = 24, CellHeight = 18, TitleHeight = 24;
  explicit TDTCalendarPopup(TDateTimePicker* Picker);
  // The chosen day and the month shown (any day of it).
  TDateTime Selected() const { return FSelected; }
  void SetSelected(TDateTime Value);
  int ShownYear() const { return FYear; }
  int ShownMonth() const { return FMonth; }
  // Shows the month Delta months away (the choice stays).
  void ShowMonth(int Delta);
  // Client rectangles: a day's cell (Row 0..5, Column 0..6) and the two arrows.
  TRect CellRect(int Row, int Column) const;
  TRect PrevRect() const;
  TRect NextRect() const;
  // The day a cell shows.
  TDateTime CellDate(int Row, int Column) const;
  // Keys from the picker: arrows move the choice by a day or a week, PageUp/PageDown by a
  // month. False for other keys (the picker itself takes Enter and Escape).
  bool HandleKey(Word Key);
  void Dispatch(TMessage& Message) override;

protected:
  void CreateParams(TCreateParams& Params) override;
  void Paint() override;
  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;

private:
  TDateTime FirstShown() const;
  TDateTimePicker* FPicker;
  TDateTime FSelected;
  int FYear, FMonth;
};

// ---------------------------------------------------------------------------------------------
// Tool bar: its children in a row, left to right in their order after Indent (buttons
// ButtonWidth wide, drop-down buttons an arrow wider, separators and dividers their own width,
// other controls their own size), wrapping to further rows when Wrapable; with AutoSize its
// height follows the rows. The bar draws its buttons itself, with the custom-draw events around
// its own painting and each button's.
enum TToolButtonStyle { tbsButton, tbsCheck, tbsDropDown, tbsSeparator, tbsDivider };
DECLARE_ENUM_TYPEINFO(TToolButtonStyle, tbsButton, tbsCheck, tbsDropDown, tbsSeparator, tbsDivider)

enum TCustomDrawStage { cdPrePaint, cdPostPaint, cdPreErase, cdPostErase };
DECLARE_ENUM_TYPEINFO(TCustomDrawStage, cdPrePaint, cdPostPaint, cdPreErase, cdPostErase)
enum TCustomDrawStateItem {
  cdsSelected,
  cdsGrayed,
  cdsDisabled,
  cdsChecked,
  cdsFocused,
  cdsDefault,
  cdsHot,
  cdsMarked,
  cdsIndeterminate
};
using TCustomDrawState = Set<TCustomDrawStateItem>;
enum TTBCustomDrawFlag { tbNoEdges, tbHiliteHotTrack, tbNoOffset, tbNoMark, tbNoEtchedEffect };
using TTBCustomDrawFlags = Set<TTBCustomDrawFlag>;

class TToolBar;
class TCustomImageList;
class TChangeLink;
class TMenuItem;

class TToolButton : public TGraphicControl {
  DECLARE_CLASS(TToolButton, TGraphicControl)
public:
  static constexpr int DropDownWidth = 14;
  explicit TToolButton(TComponent* AOwner);
  TToolButtonStyle Style() const { return FStyle; }
  void SetStyle(TToolButtonStyle Value);
  // A check button stays down after a click; grouped ones (adjacent grouped check buttons)
  // release the others of their group, and only AllowAllUp lets the last one up again.
  bool Down() const { return FDown; }
  void SetDown(bool Value);
  bool Grouped() const { return FGrouped; }
  void SetGrouped(bool Value) { FGrouped = Value; }
  bool AllowAllUp() const { return FAllowAllUp; }
  void SetAllowAllUp(bool Value) { FAllowAllUp = Value; }
  bool Marked() const { return FMarked; }
  void SetMarked(bool Value);
  bool Indeterminate() const { return FIndeterminate; }
  void SetIndeterminate(bool Value);
  int ImageIndex() const { return FImageIndex; }
  void SetImageIndex(int Value);
  // The menu the arrow part (tbsDropDown) opens under the button.
  TPopupMenu* DropdownMenu() const { return FDropdownMenu; }
  void SetDropdownMenu(TPopupMenu* Value);
  // A menu item the button stands for: caption, hint, enabled state and picture follow it when
  // it is set; a click runs it, or a press opens its submenu under the button.
  TMenuItem* MenuItem() const { return FMenuItem; }
  void SetMenuItem(TMenuItem* Value);
  // Opens the drop-down menu (or the menu item's submenu) under the button; false without one.
  bool CheckMenuDropdown();
  // The pointer is over it (hot tracking).
  bool Hot() const { return FHot; }
  // The state the bar draws it in.
  TCustomDrawState DrawState() const;
  TToolBar* ToolBar() const;
  void Click() override;
  void Notification(TComponent* AComponent, TOperation Operation) override;

protected:
  void Paint() override;
  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void MouseMove(TShiftState Shift, int X, int Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void MouseEnter() override;
  void MouseLeave() override;
  // The menu that shows a menu item's submenu (freed after it closed).
  virtual TPopupMenu* CreateMenuItemPopup();

private:
  friend class TToolBar;
  bool HasMenuItemSubmenu() const;
  // Releases the other buttons of the group this one is in.
  void UpdateGroup();
  TToolButtonStyle FStyle = tbsButton;
  bool FDown = false, FGrouped = false, FAllowAllUp = false, FMarked = false;
  bool FIndeterminate = false;
  bool FPressed = false;      // held down by the mouse, pointer inside
  bool FMouseHeld = false;    // held down by the mouse
  bool FDroppingDown = false; // its menu is open
  bool FHot = false;
  int FImageIndex = -1;
  TComponentRef<TPopupMenu> FDropdownMenu{this};
  TComponentRef<TMenuItem> FMenuItem{this};
};

using TTBCustomDrawEvent = TEvent<void(TToolBar* Sender, const TRect& ARect, bool& DefaultDraw)>;
using TTBCustomDrawBtnEvent =
    TEvent<void(TToolBar* Sender, TToolButton* Button, TCustomDrawState State, bool& DefaultDraw)>;
using TTBAdvancedCustomDrawEvent =
    TEvent<void(TToolBar* Sender, const TRect& ARect, TCustomDrawStage Stage, bool& DefaultDraw)>;
using TTBAdvancedCustomDrawBtnEvent =
    TEvent<void(TToolBar* Sender, TToolButton* Button, TCustomDrawState State,
                TCustomDrawStage Stage, TTBCustomDrawFlags& Flags, bool& DefaultDraw)>;

class TToolBar : public TCustomControl {
  DECLARE_CLASS(TToolBar, TCustomControl)
public:
  explicit TToolBar(TComponent* AOwner);
  ~TToolBar() override;
  // Button sizes and Indent are kept within 1 (Indent: 0) .. 32767.
  int ButtonWidth() const { return FButtonWidth; }
  void SetButtonWidth(int Value);
  int ButtonHeight() const { return FButtonHeight; }
  void SetButtonHeight(int Value);
  // The size buttons get: ButtonWidth x ButtonHeight, grown to fit pictures and captions.
  TSize ButtonSize();
  bool Flat() const { return FFlat; }
  void SetFlat(bool Value) {
    FFlat = Value;
    Invalidate();
  }
  bool ShowCaptions() const { return FShowCaptions; }
  void SetShowCaptions(bool Value);
  // Captions right of the pictures instead of below them.
  bool List() const { return FList; }
  void SetList(bool Value);
  bool Wrapable() const { return FWrapable; }
  void SetWrapable(bool Value);
  int Indent() const { return FIndent; }
  void SetIndent(int Value);
  TCustomImageList* Images() const { return FImages; }
  void SetImages(TCustomImageList* Value);
  TCustomImageList* DisabledImages() const { return FDisabledImages; }
  void SetDisabledImages(TCustomImageList* Value);
  TCustomImageList* HotImages() const { return FHotImages; }
  void SetHotImages(TCustomImageList* Value);
  int ButtonCount() const;
  TToolButton* Buttons(int Index) const;
  // Rows the last layout made (at least 1).
  int RowCount() const { return FRowCount; }
  void AlignControls(TControl* AControl, TRect& Rect) override;
  void Notification(TComponent* AComponent, TOperation Operation) override;
  // Draws Button on Canvas at (0, 0) in its state, through the button custom-draw events.
  void DrawButton(TToolButton* Button, TCanvas* Canvas);

  TTBCustomDrawEvent OnCustomDraw() const { return FOnCustomDraw; }
  void SetOnCustomDraw(TTBCustomDrawEvent Value) {
    FOnCustomDraw = Value;
    Invalidate();
  }
  TTBCustomDrawBtnEvent OnCustomDrawButton() const { return FOnCustomDrawButton; }
  void SetOnCustomDrawButton(TTBCustomDrawBtnEvent Value) {
    FOnCustomDrawButton = Value;
    Invalidate();
  }
  TTBAdvancedCustomDrawEvent OnAdvancedCustomDraw() const { return FOnAdvancedCustomDraw; }
  void SetOnAdvancedCustomDraw(TTBAdvancedCustomDrawEvent Value) {
    FOnAdvancedCustomDraw = Value;
    Invalidate();
  }
  TTBAdvancedCustomDrawBtnEvent OnAdvancedCustomDrawButton() const {
    return FOnAdvancedCustomDrawButton;
  }
  void SetOnAdvancedCustomDrawButton(TTBAdvancedCustomDrawBtnEvent Value) {
    FOnAdvancedCustomDrawButton = Value;
    Invalidate();
  }
  using TCustomControl::Canvas;

protected:
  void Paint() override;
  void PaintWindow(HDC DC) override;
  void DefaultDrawButton(TToolButton* Button, TCanvas* Canvas, TCustomDrawState State,
                         TTBCustomDrawFlags Flags);

private:
  void ImageListChange(TObject* Sender);
  void SetImageList(TComponentRef<TCustomImageList>& Field, TCustomImageList* Value);
  int FButtonWidth = 23, FButtonHeight = 22;
  bool FFlat = false, FShowCaptions = false, FList = false, FWrapable = true;
  int FIndent = 0;
  int FRowCount = 1;
  TComponentRef<TCustomImageList> FImages{this}, FDisabledImages{this}, FHotImages{this};
  std::unique_ptr<TChangeLink> FImageChangeLink;
  TTBCustomDrawEvent FOnCustomDraw;
  TTBCustomDrawBtnEvent FOnCustomDrawButton;
  TTBAdvancedCustomDrawEvent FOnAdvancedCustomDraw;
  TTBAdvancedCustomDrawBtnEvent FOnAdvancedCustomDrawButton;
};

// ---------------------------------------------------------------------------------------------
// Status bar: SimpleText when SimplePanel, else its panels left to right (the last one takes
// what is left); owner-drawn panels go to OnDrawPanel. With SizeGrip, on a sizeable form that is
// not maximised, a grip in the bottom-right corner sizes the form (hit test HTBOTTOMRIGHT).
// With AutoHint it shows the application's hints (in the simple panel or the first panel).
enum TStatusPanelStyle { psText, psOwnerDraw };
DECLARE_ENUM_TYPEINFO(TStatusPanelStyle, psText, psOwnerDraw)
enum TStatusPanelBevel { pbNone, pbLowered, pbRaised };
DECLARE_ENUM_TYPEINFO(TStatusPanelBevel, pbNone, pbLowered, pbRaised)

class TCustomStatusBar;
class TStatusBar;

class TStatusPanel : public TCollectionItem {
  DECLARE_CLASS(TStatusPanel, TCollectionItem)
public:
  explicit TStatusPanel(TCollection* Collection) : TCollectionItem(Collection) {}
  const AnsiString& Text() const { return FText; }
  void SetText(const AnsiString& Value);
  int Width() const { return FWidth; }
  void SetWidth(int Value);
  TStatusPanelStyle Style() const { return FStyle; }
  void SetStyle(TStatusPanelStyle Value);
  TAlignment Alignment() const { return FAlignment; }
  void SetAlignment(TAlignment Value);
  TStatusPanelBevel Bevel() const { return FBevel; }
  void SetBevel(TStatusPanelBevel Value);
  void Assign(TPersistent* Source) override;

private:
  AnsiString FText;
  int FWidth = 50;
  TStatusPanelStyle FStyle = psText;
  TAlignment FAlignment = taLeftJustify;
  TStatusPanelBevel FBevel = pbLowered;
};

class TStatusPanels : public TOwnedCollection {
  DECLARE_CLASS(TStatusPanels, TOwnedCollection)
public:
  explicit TStatusPanels(TCustomStatusBar* Owner);
  TStatusPanel* Items(int Index) const { return ItemAs<TStatusPanel>(Index); }
  TStatusPanel* Add() { return AddAs<TStatusPanel>(); }

protected:
  void Update(TCollectionItem* Item) override;

private:
  TCustomStatusBar* FBar;
};

using TDrawPanelEvent = TEvent<void(TStatusBar* StatusBar, TStatusPanel* Panel, const TRect& Rect)>;

// The status bar's behaviour without published properties, for bars that publish their own
// selection of them; owner-drawn panels go to DrawPanel.
class TCustomStatusBar : public TCustomControl {
  DECLARE_CLASS(TCustomStatusBar, TCustomControl)
public:
  static constexpr int GripSize = 12;
  explicit TCustomStatusBar(TComponent* AOwner);
  ~TCustomStatusBar() override;
  TStatusPanels* Panels() const { return FPanels.get(); }
  void SetPanels(TStatusPanels* Value);
  bool SimplePanel() const { return FSimplePanel; }
  void SetSimplePanel(bool Value);
  const AnsiString& SimpleText() const { return FSimpleText; }
  void SetSimpleText(const AnsiString& Value);
  bool SizeGrip() const { return FSizeGrip; }
  void SetSizeGrip(bool Value);
  bool AutoHint() const { return FAutoHint; }
  void SetAutoHint(bool Value) { FAutoHint = Value; }
  // A panel's rectangle in client coordinates.
  TRect PanelRect(int Index);
  // The grip's rectangle in client coordinates; empty when no grip is shown.
  TRect GripRect() const;
  TNotifyEvent OnHint() const { return FOnHint; }
  void SetOnHint(TNotifyEvent Value) { FOnHint = Value; }
  void Dispatch(TMessage& Message) override;
  using TCustomControl::Canvas;

protected:
  void Paint() override;
  void Resize() override;
  // An owner-drawn panel's turn to be drawn on Canvas in Rect (client coordinates).
  virtual void DrawPanel(TStatusPanel* Panel, const TRect& Rect) {
    (void)Panel;
    (void)Rect;
  }

private:
  bool GripShown() const;
  std::unique_ptr<TStatusPanels> FPanels;
  bool FSimplePanel = false, FSizeGrip = true, FAutoHint = false;
  AnsiString FSimpleText;
  TNotifyEvent FOnHint;
};

class TStatusBar : public TCustomStatusBar {
  DECLARE_CLASS(TStatusBar, TCustomStatusBar)
public:
  explicit TStatusBar(TComponent* AOwner) : TCustomStatusBar(AOwner) {}
  TDrawPanelEvent OnDrawPanel() const { return FOnDrawPanel; }
  void SetOnDrawPanel(TDrawPanelEvent Value) { FOnDrawPanel = Value; }

protected:
  void DrawPanel(TStatusPanel* Panel, const TRect& Rect) override {
    if (FOnDrawPanel) FOnDrawPanel(this, Panel, Rect);
  }

private:
  TDrawPanelEvent FOnDrawPanel;
};

// The rich edit as this program uses it: plain text in a memo.
class TRichEdit : public TCustomMemo {
  DECLARE_CLASS(TRichEdit, TCustomMemo)
public:
  explicit TRichEdit(TComponent* AOwner) : TCustomMemo(AOwner) {}
  bool PlainText() const { return true; }
  void SetPlainText(bool) {}

protected:
  // The rich edit control has no context menu of its own: the request goes on to the parent.
  bool HasNativeContextMenu() const override { return false; }
};

// ---------------------------------------------------------------------------------------------
// Up-down arrows: Position steps by Increment inside Min..Max (Wrap: round the range) and is
// written into the Associate's text; the associate's text is read back before a step. The arrows
// repeat while held, like the spin buttons'. Setting an associate puts the arrows against its
// right edge, inside its old width.
enum TUDBtnType { btNext, btPrev };
using TUDClickEvent = TEvent<void(TObject* Sender, TUDBtnType Button)>;

class TCustomUpDown : public TArrowPairControl {
  DECLARE_CLASS(TCustomUpDown, TArrowPairControl)
public:
  explicit TCustomUpDown(TComponent* AOwner);
  int Min() const { return FMin; }
  void SetMin(int Value) {
    FMin = Value;
    SetPosition(FPosition);
  }
  int Max() const { return FMax; }
  void SetMax(int Value) {
    FMax = Value;
    SetPosition(FPosition);
  }
  int Position() const { return FPosition; }
  void SetPosition(int Value);
  int Increment() const { return FIncrement; }
  void SetIncrement(int Value) { FIncrement = Value; }
  bool Wrap() const { return FWrap; }
  void SetWrap(bool Value) { FWrap = Value; }
  TWinControl* Associate() const { return FAssociate; }
  void SetAssociate(TWinControl* Value);
  // One step as a click on a button would make it (OnClick with the button).
  void Step(TUDBtnType Button);
  // The arrow held down now (-1: none).
  int PressedButton() const { return PressedArrow(); }
  TUDClickEvent OnClickButton() const { return FOnClick; }
  void SetOnClickButton(TUDClickEvent Value) { FOnClick = Value; }
  void Notification(TComponent* AComponent, TOperation Operation) override;

protected:
  void StepArrow(int Arrow) override { Step(Arrow == 0 ? btNext : btPrev); }
  TWinControl* ArrowFocusTarget() const override { return FAssociate; }

private:
  int FMin = 0, FMax = 100, FPosition = 0, FIncrement = 1;
  bool FWrap = false;
  TComponentRef<TWinControl> FAssociate{this};
  TUDClickEvent FOnClick;
};

// The up-down control as forms store it (its properties published).
class TUpDown : public TCustomUpDown {
  DECLARE_CLASS(TUpDown, TCustomUpDown)
public:
  explicit TUpDown(TComponent* AOwner) : TCustomUpDown(AOwner) {}
};

// A row of tabs over one display area (the pages are the caller's): Tabs, TabIndex (-1: none).
class TTabControl : public TCustomControl {
  DECLARE_CLASS(TTabControl, TCustomControl)
public:
  explicit TTabControl(TComponent* AOwner);
  ~TTabControl() override;
  TStrings* Tabs() const;
  void SetTabs(TStrings* Value);
  int TabIndex() const { return FTabIndex; }
  // In code: no OnChanging/OnChange.
  void SetTabIndex(int Value);
  TRect TabRect(int Index);
  TRect DisplayRect() const;
  void AdjustClientRect(TRect& Rect) override;
  TNotifyEvent OnChange() const { return FOnChange; }
  void SetOnChange(TNotifyEvent Value) { FOnChange = Value; }
  TTabChangingEvent OnChanging() const { return FOnChanging; }
  void SetOnChanging(TTabChangingEvent Value) { FOnChanging = Value; }

protected:
  void Paint() override;
  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;

private:
  void TabsChanged(TObject* Sender);
  bool IsTabIndexStored() const;
  std::unique_ptr<TStringList> FTabs;
  int FTabIndex = -1;
  TNotifyEvent FOnChange;
  TTabChangingEvent FOnChanging;
};
