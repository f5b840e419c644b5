#pragma once
// The calendar (unit cxCalendar): a month calendar control with a header (month name, year,
// two arrows), a bar of one-letter day names, six week rows of seven day cells and optional
// "Today" and "Clear" buttons; the month name opens a popup list of seven months. Dates are
// TDateTime values; NullDate (-700000.0) means no date. The first day of the week comes from
// the format controller (0 = Sunday).
//
// GUI thread only.

#include <memory>

#include "grid/foundation/cxContainer.h"
#include "grid/foundation/cxControls.h"

class TTimer;
class TcxButton;
class TcxCustomCalendar;

enum TDateButton { btnToday, btnClear };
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
  // Metrics and size from the font.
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
