#pragma once
// Common controls: page control with tab sheets, progress bar; and the spin edit.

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

// An edit holding an integer kept between MinValue and MaxValue (0 and 0: no limits); the arrow
// keys step it by Increment.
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
  // The text as a number (MinValue when it is none), kept in range.
  int Value();
  void SetValue(int Value);

protected:
  void KeyDown(Word& Key, TShiftState Shift) override;
  void KeyPress(char& Key) override;
  int CheckValue(int Value) const;
  void Dispatch(TMessage& Message) override;

private:
  int FMinValue = 0, FMaxValue = 0, FIncrement = 1;
};

// ---------------------------------------------------------------------------------------------
// Date and time picker: shows DateTime in the locale's short or long date (or long time) format;
// Up and Down step the day (the second for dtkTime) inside MinDate..MaxDate (0: no limit).
enum TDateTimeKind { dtkDate, dtkTime };
DECLARE_ENUM_TYPEINFO(TDateTimeKind, dtkDate, dtkTime)
enum TDTDateFormat { dfShort, dfLong };
DECLARE_ENUM_TYPEINFO(TDTDateFormat, dfShort, dfLong)

class TDateTimePicker : public TCustomControl {
  DECLARE_CLASS(TDateTimePicker, TCustomControl)
public:
  explicit TDateTimePicker(TComponent* AOwner);
  TDateTime DateTime() const { return FDateTime; }
  void SetDateTime(TDateTime Value);
  // The day part (the time of day kept) and the time part (the day kept).
  TDateTime Date() const;
  void SetDate(TDateTime Value);
  TDateTime Time() const;
  void SetTime(TDateTime Value);
  TDateTimeKind Kind() const { return FKind; }
  void SetKind(TDateTimeKind Value) { FKind = Value; Invalidate(); }
  TDTDateFormat DateFormat() const { return FDateFormat; }
  void SetDateFormat(TDTDateFormat Value) { FDateFormat = Value; Invalidate(); }
  TDateTime MinDate() const { return FMinDate; }
  void SetMinDate(TDateTime Value) { FMinDate = Value; }
  TDateTime MaxDate() const { return FMaxDate; }
  void SetMaxDate(TDateTime Value) { FMaxDate = Value; }
  // The text shown.
  AnsiString DisplayText() const;
  TNotifyEvent OnChange() const { return FOnChange; }
  void SetOnChange(TNotifyEvent Value) { FOnChange = Value; }
  void Dispatch(TMessage& Message) override;

protected:
  void Paint() override;
  void KeyDown(Word& Key, TShiftState Shift) override;
  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;

private:
  TDateTime FDateTime;
  TDateTimeKind FKind = dtkDate;
  TDTDateFormat FDateFormat = dfShort;
  TDateTime FMinDate = 0, FMaxDate = 0;
  TNotifyEvent FOnChange;
};

// ---------------------------------------------------------------------------------------------
// Tool bar: its children in a row, left to right in their order (buttons ButtonWidth wide,
// separators 8, other controls their own width), wrapping to the next row when Wrapable.
enum TToolButtonStyle { tbsButton, tbsCheck, tbsDropDown, tbsSeparator, tbsDivider };
DECLARE_ENUM_TYPEINFO(TToolButtonStyle, tbsButton, tbsCheck, tbsDropDown, tbsSeparator, tbsDivider)

class TToolBar;

class TToolButton : public TGraphicControl {
  DECLARE_CLASS(TToolButton, TGraphicControl)
public:
  explicit TToolButton(TComponent* AOwner);
  TToolButtonStyle Style() const { return FStyle; }
  void SetStyle(TToolButtonStyle Value);
  // A check button stays down after a click; grouped ones release the others of their group.
  bool Down() const { return FDown; }
  void SetDown(bool Value);
  bool Grouped() const { return FGrouped; }
  void SetGrouped(bool Value) { FGrouped = Value; }
  int ImageIndex() const { return FImageIndex; }
  void SetImageIndex(int Value) { FImageIndex = Value; Invalidate(); }
  void Click() override;

protected:
  void Paint() override;
  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;

private:
  TToolButtonStyle FStyle = tbsButton;
  bool FDown = false;
  bool FGrouped = false;
  bool FPressed = false;
  int FImageIndex = -1;
};

class TToolBar : public TCustomControl {
  DECLARE_CLASS(TToolBar, TCustomControl)
public:
  explicit TToolBar(TComponent* AOwner);
  int ButtonWidth() const { return FButtonWidth; }
  void SetButtonWidth(int Value);
  int ButtonHeight() const { return FButtonHeight; }
  void SetButtonHeight(int Value);
  bool Flat() const { return FFlat; }
  void SetFlat(bool Value) { FFlat = Value; Invalidate(); }
  bool ShowCaptions() const { return FShowCaptions; }
  void SetShowCaptions(bool Value) { FShowCaptions = Value; Invalidate(); }
  bool Wrapable() const { return FWrapable; }
  void SetWrapable(bool Value);
  int ButtonCount() const;
  TToolButton* Buttons(int Index) const;
  void AlignControls(TControl* AControl, TRect& Rect) override;

protected:
  void Paint() override;

private:
  int FButtonWidth = 23, FButtonHeight = 22;
  bool FFlat = false, FShowCaptions = false, FWrapable = true;
};

// ---------------------------------------------------------------------------------------------
// Status bar: SimpleText when SimplePanel, else its panels left to right (the last one takes
// what is left); owner-drawn panels go to OnDrawPanel.
enum TStatusPanelStyle { psText, psOwnerDraw };
DECLARE_ENUM_TYPEINFO(TStatusPanelStyle, psText, psOwnerDraw)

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
  void Assign(TPersistent* Source) override;

private:
  AnsiString FText;
  int FWidth = 50;
  TStatusPanelStyle FStyle = psText;
  TAlignment FAlignment = taLeftJustify;
};

class TStatusPanels : public TOwnedCollection {
  DECLARE_CLASS(TStatusPanels, TOwnedCollection)
public:
  explicit TStatusPanels(TStatusBar* Owner);
  TStatusPanel* Items(int Index) const { return ItemAs<TStatusPanel>(Index); }
  TStatusPanel* Add() { return AddAs<TStatusPanel>(); }

protected:
  void Update(TCollectionItem* Item) override;

private:
  TStatusBar* FBar;
};

using TDrawPanelEvent = TEvent<void(TStatusBar* StatusBar, TStatusPanel* Panel, const TRect& Rect)>;

class TStatusBar : public TCustomControl {
  DECLARE_CLASS(TStatusBar, TCustomControl)
public:
  explicit TStatusBar(TComponent* AOwner);
  ~TStatusBar() override;
  TStatusPanels* Panels() const { return FPanels; }
  void SetPanels(TStatusPanels* Value);
  bool SimplePanel() const { return FSimplePanel; }
  void SetSimplePanel(bool Value);
  const AnsiString& SimpleText() const { return FSimpleText; }
  void SetSimpleText(const AnsiString& Value);
  // A panel's rectangle in client coordinates.
  TRect PanelRect(int Index);
  TDrawPanelEvent OnDrawPanel() const { return FOnDrawPanel; }
  void SetOnDrawPanel(TDrawPanelEvent Value) { FOnDrawPanel = Value; }
  using TCustomControl::Canvas;

protected:
  void Paint() override;

private:
  TStatusPanels* FPanels;
  bool FSimplePanel = false;
  AnsiString FSimpleText;
  TDrawPanelEvent FOnDrawPanel;
};

// The rich edit as this program uses it: plain text in a memo.
class TRichEdit : public TCustomMemo {
  DECLARE_CLASS(TRichEdit, TCustomMemo)
public:
  explicit TRichEdit(TComponent* AOwner) : TCustomMemo(AOwner) {}
  bool PlainText() const { return true; }
  void SetPlainText(bool) {}
};

// ---------------------------------------------------------------------------------------------
// Up-down arrows: Position steps by Increment inside Min..Max (Wrap: round the range) and
// is written into the Associate's text.
enum TUDBtnType { btNext, btPrev };
using TUDClickEvent = TEvent<void(TObject* Sender, TUDBtnType Button)>;

class TUpDown : public TCustomControl {
  DECLARE_CLASS(TUpDown, TCustomControl)
public:
  explicit TUpDown(TComponent* AOwner);
  int Min() const { return FMin; }
  void SetMin(int Value) { FMin = Value; SetPosition(FPosition); }
  int Max() const { return FMax; }
  void SetMax(int Value) { FMax = Value; SetPosition(FPosition); }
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
  TUDClickEvent OnClickButton() const { return FOnClick; }
  void SetOnClickButton(TUDClickEvent Value) { FOnClick = Value; }
  void Notification(TComponent* AComponent, TOperation Operation) override;

protected:
  void Paint() override;
  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;

private:
  int FMin = 0, FMax = 100, FPosition = 0, FIncrement = 1;
  bool FWrap = false;
  TWinControl* FAssociate = nullptr;
  TUDClickEvent FOnClick;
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
  TStringList* FTabs;
  int FTabIndex = -1;
  TNotifyEvent FOnChange;
  TTabChangingEvent FOnChanging;
};
