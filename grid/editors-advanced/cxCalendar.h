#pragma once
// The calendar (unit cxCalendar): a month calendar control with a header (month name, year,
// two arrows), a bar of one-letter day names, six week rows of seven day cells and optional
// "Today" and "Clear" buttons; the month name opens a popup list of seven months. Dates are
// TDateTime values; NullDate (-700000.0) means no date. The first day of the week comes from
// the format controller (0 = Sunday).
//
// The date editor (TcxCustomDateEdit, published as TcxDateEdit) is a masked popup editor whose
// drop-down holds a TcxPopupCalendar; typed text is read by the smart date parser. Its edit
// value is a date or Null.
//
// GUI thread only.

#include <memory>

#include "grid/editors/cxDropDownEdit.h"
#include "grid/editors/cxFormats.h"
#include "grid/foundation/cxContainer.h"
#include "grid/foundation/cxControls.h"

class TTimer;
class TcxButton;
class TcxCustomCalendar;
struct TResStringRec;

// The captions of the calendar's buttons, read again whenever its metrics are computed.
extern const TResStringRec cxSDateToday; // "Today"
extern const TResStringRec cxSDateClear; // "Clear"

enum TDateButton { btnToday, btnClear };
DECLARE_ENUM_TYPEINFO(TDateButton, btnToday, btnClear)
using TDateButtons = Set<TDateButton>;

// The popup list of seven months; it scrolls while the mouse is held above or below it.
class TMonthListBox : public TcxCustomPopupWindow {
  DECLARE_CLASS(TMonthListBox, TcxCustomPopupWindow)
public:
  explicit TMonthListBox(TcxCustomCalendar* ACalendar);
  ~TMonthListBox() override;
  void BeforeDestruction() override;
  void ShowPopup(TWinControl* AFocusControl) override;
  void ClosePopup(bool AAskCloseQuery) override;
  void CalculatePosition(TPoint& P) override;

  TDateTime TopDate() const { return FTopDate; }
  int ItemIndex() const { return FItemIndex; }
  int ItemHeight() const { return FItemHeight; }
  TTimer* ScrollTimer() const { return FTimer.get(); }
  // The month of item AIndex: AIndex months after the top date.
  TDateTime ItemDate(int AIndex) const;

protected:
  void CreateParams(TCreateParams& Params) override;
  void DoShown() override;
  void Paint() override;
  void MouseMove(TShiftState Shift, int X, int Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;

private:
  void SetItemIndex(int Value);
  void TimerTick(TObject*);
  TRect ItemRect(int AIndex);
  TcxCustomCalendar* FCalendar;
  TDateTime FTopDate;
  int FItemIndex = 3;
  int FItemHeight = 0;
  int FDirection = 1;
  std::unique_ptr<TTimer> FTimer;
  TPoint FOrigin;
};

class TcxCustomCalendar : public TcxControl {
  DECLARE_CLASS(TcxCustomCalendar, TcxControl)
public:
  using FactoryArg = TComponent;
  explicit TcxCustomCalendar(TComponent* AOwner);
  ~TcxCustomCalendar() override;
  void BeforeDestruction() override;

  virtual TDateTime GetLastDate() const;
  virtual TDateTime GetFirstVisibleDate() const;
  virtual TDateTime GetLastVisibleDate() const;
  virtual void SetFirstDate(TDateTime Value);
  virtual void SetSelectDate(TDateTime Value);
  // The day under a client point; NullDate outside the day cells.
  virtual TDateTime DateAtPoint(const TPoint& P);
  virtual void HidePopup();

  // 0 .. 6: the column of a date by the first day of the week.
  int GetDateColumn(TDateTime Date) const;
  TDateTime FirstDate() const { return FFirstDate; }
  TDateTime SelectDate() const { return FSelectDate; }
  bool Flat() const { return FFlat; }
  void SetFlat(bool Value);
  TDateButtons ShownButtons() const { return FShownButtons; }
  void SetShownButtons(TDateButtons Value);
  TcxButton* TodayButton() const { return FToday; }
  TcxButton* ClearButton() const { return FClear; }
  TMonthListBox* MonthList() const { return FMonthList.get(); }
  TTimer* ArrowTimer() const { return FArrowTimer.get(); }
  // Metrics and size from the font and the buttons' captions (read from their resource texts).
  void CalculateMetrics();
  void UpdateCalendarSize();
  int ColWidth() const { return FColWidth; }
  int SideWidth() const { return FSideWidth; }
  int RowHeight() const { return FRowHeight; }
  int HeaderHeight() const { return FHeaderHeight; }
  int DaysOfWeekHeight() const { return FDaysOfWeekHeight; }
  // The rectangles of the header parts and of a day cell (row 0..5, column 0..6).
  TRect HeaderRect() const;
  TRect GridRect() const;
  TRect PrevArrowRect() const;
  TRect NextArrowRect() const;
  TRect MonthNameRect() const;
  TRect CellRect(int ARow, int AColumn) const;
  // The letter of column AColumn's day name.
  AnsiString DayLetter(int AColumn) const;

  TNotifyEvent OnDateChosen() const { return FOnDateChosen; }
  void SetOnDateChosen(TNotifyEvent Value) { FOnDateChosen = Value; }

protected:
  void Paint() override;
  void Resize() override;
  void KeyDown(Word& Key, TShiftState Shift) override;
  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void MouseMove(TShiftState Shift, int X, int Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void ControlFontChanged() override;
  void DoDateChosen();

private:
  void PlaceButtons();
  void StepSelectMonth(int ADelta);
  void ShowPreviousMonth();
  void ShowNextMonth();
  void ArrowTimerTick(TObject*);
  void ButtonClick(TObject* Sender);
  int ComputedWidth() const;
  int ComputedHeight() const;

  TDateTime FFirstDate = 0, FSelectDate = 0;
  bool FFlat = true;
  int FColWidth = 0, FSideWidth = 0, FRowHeight = 0, FHeaderHeight = 0, FDaysOfWeekHeight = 0;
  int FTodayWidth = 0, FClearWidth = 0, FButtonOffset = 0, FButtonHeight = 0,
      FButtonsAreaHeight = 0;
  std::unique_ptr<TMonthListBox> FMonthList;
  std::unique_ptr<TTimer> FArrowTimer;
  TcxButton* FToday = nullptr; // children of the calendar
  TcxButton* FClear = nullptr;
  TDateButtons FShownButtons;
  bool FSizing = false;
  TNotifyEvent FOnDateChosen;
};

class TcxCalendar : public TcxCustomCalendar {
  DECLARE_CLASS(TcxCalendar, TcxCustomCalendar)
public:
  explicit TcxCalendar(TComponent* AOwner) : TcxCustomCalendar(AOwner) {}
};

// ---------------------------------------------------------------------------------------------
// The date editor

class TcxCustomDateEdit;

// The calendar in a date editor's drop-down: Enter, Escape, F4 and Alt+Up/Down close it.
class TcxPopupCalendar : public TcxCustomCalendar {
  DECLARE_CLASS(TcxPopupCalendar, TcxCustomCalendar)
public:
  using FactoryArg = TComponent;
  explicit TcxPopupCalendar(TComponent* AOwner) : TcxCustomCalendar(AOwner) {}
  TcxCustomDateEdit* Edit() const { return FEdit; }
  void SetEdit(TcxCustomDateEdit* Value) { FEdit = Value; }
  void HidePopup() override;
  TNotifyEvent OnHidePopup() const { return FOnHidePopup; }
  void SetOnHidePopup(TNotifyEvent Value) { FOnHidePopup = Value; }

protected:
  void KeyDown(Word& Key, TShiftState Shift) override;
  void MouseMove(TShiftState Shift, int X, int Y) override;

private:
  TcxCustomDateEdit* FEdit = nullptr; // the owner
  TNotifyEvent FOnHidePopup;
};

enum TDateOnError { deNoChange, deToday, deNull };
DECLARE_ENUM_TYPEINFO(TDateOnError, deNoChange, deToday, deNull)
enum TcxInputKind { ikStandard, ikMask, ikRegExpr };
DECLARE_ENUM_TYPEINFO(TcxInputKind, ikStandard, ikMask, ikRegExpr)

class TcxCustomDateEditProperties : public TcxCustomPopupEditProperties,
                                    public IcxFormatChangeObserver {
  DECLARE_CLASS(TcxCustomDateEditProperties, TcxCustomPopupEditProperties)
public:
  explicit TcxCustomDateEditProperties(TPersistent* AOwner);
  ~TcxCustomDateEditProperties() override;
  void Assign(TPersistent* Source) override;
  // Re-applies the input kind, so the masks follow the locale.
  void Changed() override;
  void FormatChanged() override { Changed(); }
  TcxCustomEditClass GetContainerClass() const override;
  bool PostsOnPopupClosed() override { return true; }
  bool UsesValueBounds() override { return true; }
  bool IsEditValueValid(Variant& AEditValue, bool AEditFocused) override;
  void PrepareDisplayValue(const Variant& AEditValue, Variant& DisplayValue,
                           bool AEditFocused) override;
  // Reads the text with the smart date parser; DateOnError applies without an OnValidate
  // handler; a valid date becomes the editor's edit value.
  void ValidateDisplayValue(Variant& ADisplayValue, TCaption& AErrorText, bool& AError,
                            TObject* AEdit) override;
  int GetValueSource(bool AEditFocused) override;
  // The standard or regular-expression date mask of the format controller, or none.
  void ApplyInputKind();

  TDateButtons DateButtons() const { return FDateButtons; }
  void SetDateButtons(TDateButtons Value);
  TDateOnError DateOnError() const { return FDateOnError; }
  void SetDateOnError(TDateOnError Value);
  TcxInputKind InputKind() const { return FInputKind; }
  void SetInputKind(TcxInputKind Value);
  bool SaveTime() const { return FSaveTime; }
  void SetSaveTime(bool Value);
  bool ShowTime() const { return FShowTime; }
  void SetShowTime(bool Value);
  TDateTime MinDate() { return MinValue(); }
  void SetMinDate(TDateTime Value) { SetMinValue(Value); }
  TDateTime MaxDate() { return MaxValue(); }
  void SetMaxDate(TDateTime Value) { SetMaxValue(Value); }

private:
  TDateButtons FDateButtons;
  TDateOnError FDateOnError = deNoChange;
  TcxInputKind FInputKind = ikRegExpr;
  bool FSaveTime = true, FShowTime = true;
};

class TcxDateEditProperties : public TcxCustomDateEditProperties {
  DECLARE_CLASS(TcxDateEditProperties, TcxCustomDateEditProperties)
public:
  using TcxCustomDateEditProperties::TcxCustomDateEditProperties;
  bool HasNativeValue() const override { return true; }
};

class TcxCustomDateEdit : public TcxCustomPopupEdit {
  DECLARE_CLASS(TcxCustomDateEdit, TcxCustomPopupEdit)
public:
  using FactoryArg = TComponent;
  explicit TcxCustomDateEdit(TComponent* AOwner);
  TcxCustomDateEditProperties* GetProperties() const;
  TcxPopupCalendar* Calendar() const { return FCalendar; }

  // NullDate for Null, Empty, "" and a value that converts to no date.
  TDateTime Date() const;
  // Null for NullDate.
  void SetDate(TDateTime Value);
  // The time of day kept for entries of a bare date (0: none).
  TDateTime RememberedTime() const { return FTime; }

  void DropDown() override;
  void ApplyPropertiesChange(TObject* Sender) override;

protected:
  TcxCustomDateEdit(TComponent* AOwner, TcxCustomEditPropertiesClass APropertiesClass);
  friend class TcxCustomDateEditProperties;
  void SetupPopupWindow() override;
  void InternalSetEditValue(const Variant& Value, bool AValidateEditValue) override;
  void InternalSetDisplayValue(const Variant& Value) override;
  void DisplayValueToEditValue(const Variant& ADisplayValue, Variant& EditValue,
                               bool AEditFocused) override;
  // Into MinDate..MaxDate; an empty editor stays empty.
  void ClampValueToBounds() override;

private:
  void Init();
  void CalendarDateChosen(TObject* Sender);
  void CalendarHidePopup(TObject* Sender);
  // The validated date as the edit value, the remembered time updated.
  void StoreValidatedDate(TDateTime ADate);
  TcxPopupCalendar* FCalendar = nullptr; // owned as a component
  TDateTime FPopupStart;
  TDateTime FTime = 0;
  bool FKeepValue = false;
};

class TcxDateEdit : public TcxCustomDateEdit {
  DECLARE_CLASS(TcxDateEdit, TcxCustomDateEdit)
public:
  using FactoryArg = TComponent;
  explicit TcxDateEdit(TComponent* AOwner) : TcxCustomDateEdit(AOwner) {}
  TcxDateEditProperties* Properties() const {
    return static_cast<TcxDateEditProperties*>(OwnProperties());
  }
};

// The date editor: its properties class in the editors' registry, its control class with the form
// reader.
// Called once by the library's start-up.
void RegisterDateEdit();
