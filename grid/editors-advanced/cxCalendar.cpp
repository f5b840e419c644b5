/*
 * Draws a month calendar with a pop-up month list over its header, and builds a drop-down date
 * editor and its properties on it. The calendar keeps the shown month and the selected day as two
 * separate dates; changing the month leaves the selection alone, while a selection outside the
 * visible grid moves the month. In the popup, a choice reaches the editor through the OnDateChosen
 * event and the wish to close through OnHidePopup. Typed text takes another path: the properties
 * object validates it and hands the date to the editor's StoreValidatedDate. Dates are day numbers
 * with the time as fraction, and NullDate means no date.
 */
#include "grid/editors-advanced/cxCalendar.h"
#include "grid/editors/cxEditPublished.h"

#include <cmath>

#include "grid/data/cxVariants.h"
#include "grid/editors/cxButtons.h"
#include "grid/editors/cxDateUtils.h"
#include "grid/editors/cxFormats.h"
#include "grid/foundation/cxGraphics.h"
#include "grid/foundation/cxLookAndFeelPainters.h"
#include "grid/foundation/cxLookAndFeels.h"
#include "platform/classes/ResStrings.h"
#include "platform/forms/ExtCtrls.h"
#include "platform/rtl/Clock.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Locale.h"
#include "platform/rtl/ScopeExit.h"
#include "platform/rtl/SysUtils.h"
#include "platform/rtl/Variants.h"
#include "platform/user/WinUser.h"

RESOURCESTRING(cxSDateToday, "Today")
RESOURCESTRING(cxSDateClear, "Clear")
RESOURCESTRING(cxSDateError, "Invalid Date")
RESOURCESTRING(scxSEditRepositoryDateItem,
               "DateEdit|Represents an edit control with a dropdown calendar")

IMPLEMENT_CLASS(TMonthListBox, TcxCustomPopupWindow)
IMPLEMENT_CLASS_FACTORY(TcxCustomCalendar, TcxControl)
IMPLEMENT_CLASS_FACTORY(TcxCalendar, TcxCustomCalendar)

namespace {
// Milliseconds between month steps while a header arrow is held down.
constexpr Cardinal ArrowInterval = 200;

// The first day of the month Delta months away from the month of ADate.
TDateTime MonthAway(TDateTime ADate, int ADelta) {
  Word y = Word(GetDateElement(deYear, ADate)), m = Word(GetDateElement(deMonth, ADate));
  ShiftYearMonth(y, m, ADelta);
  // Day 1 exists in every month, so nothing needs clamping: 31 January with a delta of 1 gives 1
  // February, and a delta of 0 gives the first day of the date's own month.
  return EncodeDate(y, m, 1);
}

AnsiString MonthTitle(TDateTime ADate) {
  // Months count from 1 and the name array from 0, hence the subtraction.
  return FormatSettings.LongMonthNames[GetDateElement(deMonth, ADate) - 1] + " " +
         IntToStr(GetDateElement(deYear, ADate));
}

// The time is cut off because Paint compares this value for equality with whole-day cells.
TDateTime Today() { return TDateTime(GetDateOnly(Now())); }
} // namespace

// ---------------------------------------------------------------------------------------------
// The month list

TMonthListBox::TMonthListBox(TcxCustomCalendar* ACalendar)
    : TcxCustomPopupWindow(ACalendar), FCalendar(ACalendar), FTopDate(NullDate) {
  TControlStyle style = ControlStyle();
  style.Include(csCaptureMouse).Include(csOpaque);
  SetControlStyle(style);
  // The timer is made without an owner, so the unique_ptr alone frees it.
  FTimer = std::make_unique<TTimer>(nullptr);
  FTimer->SetEnabled(false);
  // Only a starting value: MouseMove sets one of its own intervals before it enables the timer.
  FTimer->SetInterval(200);
  FTimer->SetOnTimer(MakeEvent<&TMonthListBox::TimerTick>(this));
  SetFitsChildren(false);
  SetPopupBorderStyle(pbsRaised); // one raised 3-D edge
  SetTakesFocus(false);
  SetKeepsTopMost(true);
}

TMonthListBox::~TMonthListBox() = default;

// The timer goes first so that no tick can reach a window being taken down. ClosePopup therefore
// tests FTimer before touching it.
void TMonthListBox::BeforeDestruction() {
  FTimer.reset();
  TcxCustomPopupWindow::BeforeDestruction();
}

void TMonthListBox::CreateParams(TCreateParams& Params) {
  TcxCustomPopupWindow::CreateParams(Params);
  // Asks Windows to keep the screen image under the list, so that closing it need not repaint the
  // calendar beneath.
  Params.WindowClassStyle |= CS_SAVEBITS;
}

// Row 0 is the month of FTopDate and each further row is one month later. Painting and closing
// both use this mapping, so the month drawn is the month applied.
TDateTime TMonthListBox::ItemDate(int AIndex) const { return MonthAway(FTopDate, AIndex); }

// Takes font, row height and column width from the calendar at each showing, so the calendar must
// have its metrics by then. The size allows for seven rows and six calendar columns, plus the
// borders.
void TMonthListBox::ShowPopup(TWinControl* AFocusControl) {
  Font()->Assign(FCalendar->Font());
  FItemHeight = FCalendar->HeaderHeight() - 2;
  const int w = GetClientOffset(0) + GetClientOffset(2) + 6 * FCalendar->ColWidth();
  const int h = GetClientOffset(1) + GetClientOffset(3) + 7 * FItemHeight;
  SetBounds(Left(), Top(), w, h);
  // Three months before the shown one puts that month in the middle row: with June shown, the rows
  // run from March to September and row 3 is June.
  FTopDate = MonthAway(FCalendar->FirstDate(), -3);
  TRect r = FCalendar->MonthNameRect();
  const TPoint tl = FCalendar->ClientToScreen(Point(r.Left, r.Top));
  const TPoint br = FCalendar->ClientToScreen(Point(r.Right, r.Bottom));
  // Centres the list on the month name in screen coordinates. This is worked out before the
  // inherited ShowPopup because CalculatePosition only hands out the stored point.
  FOrigin = Point((tl.X + br.X - w) / 2, (tl.Y + br.Y) / 2 - h / 2);
  FItemIndex = 3;
  TcxCustomPopupWindow::ShowPopup(AFocusControl);
}

void TMonthListBox::CalculatePosition(TPoint& P) { P = FOrigin; }

void TMonthListBox::DoShown() {
  TcxCustomPopupWindow::DoShown();
  // With the mouse captured, moves outside the window still arrive here; scrolling above and below
  // the list depends on them.
  SetCaptureControl(this);
}

// Closing also applies the highlighted month to the calendar, whatever caused the close. The
// capture is released even if the list is already hidden, and the visibility test keeps a second
// call from applying the month again.
void TMonthListBox::ClosePopup(bool AAskCloseQuery) {
  if (GetCaptureControl() == this) SetCaptureControl(nullptr);
  if (!Visible()) return;
  TcxCustomPopupWindow::ClosePopup(AAskCloseQuery);
  if (FTimer) FTimer->SetEnabled(false);
  // An index of -1 means the pointer was on no row, and then the calendar keeps its month.
  if (FItemIndex >= 0) FCalendar->SetFirstDate(ItemDate(FItemIndex));
}

TRect TMonthListBox::ItemRect(int AIndex) {
  const int top = GetClientOffset(1) + AIndex * FItemHeight;
  return TRect(GetClientOffset(0), top, ClientWidth() - GetClientOffset(2), top + FItemHeight);
}

// Repaints just the row that loses the highlight and the row that gains it; -1 stands for no
// highlighted row. Without a window handle only the index changes.
void TMonthListBox::SetItemIndex(int Value) {
  if (Value == FItemIndex) return;
  if (HandleAllocated() && FItemIndex >= 0) {
    const TRect r = ItemRect(FItemIndex);
    ::InvalidateRect(Handle(), &r, false);
  }
  FItemIndex = Value;
  if (HandleAllocated() && FItemIndex >= 0) {
    const TRect r = ItemRect(FItemIndex);
    ::InvalidateRect(Handle(), &r, false);
  }
}

void TMonthListBox::MouseMove(TShiftState Shift, int X, int Y) {
  TcxCustomPopupWindow::MouseMove(Shift, X, Y);
  if (PtInRect(ClientRect(), Point(X, Y))) {
    FTimer->SetEnabled(false);
    // Integer division rounds toward zero, so a pointer on a thin top border still counts as row
    // 0. Anything past the seventh row becomes -1 in the next line.
    const int index = FItemHeight > 0 ? (Y - GetClientOffset(1)) / FItemHeight : -1;
    SetItemIndex(index >= 0 && index < 7 ? index : -1);
    return;
  }
  SetItemIndex(-1);
  // Beside the list, but level with it, there is no highlight and no scrolling.
  if (Y >= 0 && Y < ClientHeight()) {
    FTimer->SetEnabled(false);
    return;
  }
  // Distance outside the list in pixels, negative above and positive below. The first pixel below
  // the client area gives 1, so the value is never 0 here.
  const int d = Y < 0 ? Y : Y + 1 - ClientHeight();
  FDirection = d < 0 ? -1 : 1;
  // Each row height of distance picks a faster interval, up to the fourth. With rows 15 pixels
  // high, 10 pixels away scrolls every 500 ms, 20 pixels every 250 ms, and 45 or more every 50 ms.
  const int step = std::min(3, std::abs(d) / std::max(1, FItemHeight));
  static const Cardinal Intervals[4] = {500, 250, 100, 50};
  // The timer is touched only when it is off or the speed changes, so small moves within one speed
  // band leave the running interval alone.
  if (!FTimer->Enabled() || FTimer->Interval() != Intervals[step]) {
    FTimer->SetInterval(Intervals[step]);
    FTimer->SetEnabled(true);
  }
}

// Releasing any button ends the choice: ClosePopup takes the highlighted row, or leaves the month
// alone if the release was outside.
void TMonthListBox::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  ClosePopup(false);
  TcxCustomPopupWindow::MouseUp(Button, Shift, X, Y);
}

void TMonthListBox::TimerTick(TObject*) {
  // Moves the whole list by one month. MouseMove has already cleared the highlight when it starts
  // the timer, so no row is chosen while the list scrolls.
  FTopDate = MonthAway(FTopDate, FDirection);
  Invalidate();
}

void TMonthListBox::Paint() {
  TCanvas* c = Canvas();
  c->Brush()->SetColor(clBlack);
  c->FrameRect(ClientRect());
  c->Font()->Assign(Font());
  for (int i = 0; i < 7; ++i) {
    // The highlighted row swaps the window and window text colours.
    const bool hot = i == FItemIndex;
    const TRect r = ItemRect(i);
    c->Brush()->SetColor(hot ? clWindowText : clWindow);
    c->Font()->SetColor(hot ? clWindow : clWindowText);
    c->FillRect(r);
    const AnsiString text = MonthTitle(ItemDate(i));
    const TSize s = c->TextExtent(text);
    c->TextRect(r, (r.Left + r.Right - s.cx) / 2, (r.Top + r.Bottom - s.cy) / 2, text);
  }
}

// ---------------------------------------------------------------------------------------------
// The calendar

TcxCustomCalendar::TcxCustomCalendar(TComponent* AOwner) : TcxControl(AOwner, false) {
  TControlStyle style = ControlStyle();
  style.Include(csCaptureMouse).Include(csOpaque);
  SetControlStyle(style);
  TcxControlKeys keys;
  keys.Include(cxkAll).Include(cxkArrows).Include(cxkChars).Include(cxkTab);
  SetKeys(keys);
  FSelectDate = Today();
  FFirstDate = MonthAway(FSelectDate, 0);
  // A provisional size; UpdateCalendarSize sets the real one once the font has been measured.
  SetBounds(Left(), Top(), 20, 20);
  FArrowTimer = std::make_unique<TTimer>(nullptr);
  FArrowTimer->SetEnabled(false);
  FArrowTimer->SetInterval(ArrowInterval);
  FArrowTimer->SetOnTimer(MakeEvent<&TcxCustomCalendar::ArrowTimerTick>(this));
  FMonthList = std::make_unique<TMonthListBox>(this);
  // Both buttons are owned by the calendar as components and share one click handler, which tells
  // them apart by sender. They are no tab stops.
  for (TcxButton** b : {&FToday, &FClear}) {
    *b = new TcxButton(this);
    (*b)->SetUseSystemPaint(false);
    (*b)->SetTabStop(false);
    (*b)->SetParent(this);
    (*b)->SetOnClick(MakeEvent<&TcxCustomCalendar::ButtonClick>(this));
  }
  FToday->SetCaption(GetResourceString(&cxSDateToday));
  FClear->SetCaption(GetResourceString(&cxSDateClear));
  TDateButtons both;
  both.Include(btnToday).Include(btnClear);
  // Set directly and not through SetShownButtons, since the CalculateMetrics call that follows
  // sizes the calendar anyway.
  FShownButtons = both;
  CalculateMetrics();
}

// The month list holds a plain pointer to this calendar, so it is destroyed here, before the
// calendar's own members go.
TcxCustomCalendar::~TcxCustomCalendar() { FMonthList.reset(); }

void TcxCustomCalendar::BeforeDestruction() {
  // From here on FArrowTimer is null, which is why HidePopup tests it.
  FArrowTimer.reset();
  TcxControl::BeforeDestruction();
}

// Gives the grid column, 0 to 6, of a date. DayOfWeek counts from 1 for Sunday and FirstWeekDay
// from 0 for Sunday. With weeks starting on Monday (1), Monday gives 2 - 1 = 1 and column 0, while
// Sunday gives 1 - 1 = 0 and wraps to column 6.
int TcxCustomCalendar::GetDateColumn(TDateTime Date) const {
  const int d = DayOfWeek(Date) - GetFormatController()->FirstWeekDay();
  return d > 0 ? d - 1 : d + 6;
}

TDateTime TcxCustomCalendar::GetLastDate() const {
  const Word y = Word(GetDateElement(deYear, FFirstDate)),
             m = Word(GetDateElement(deMonth, FFirstDate));
  return FFirstDate + GetMonthDayCount(y, m) - 1;
}

TDateTime TcxCustomCalendar::GetFirstVisibleDate() const {
  const int column = GetDateColumn(FFirstDate);
  // If the month starts in column 0, a full week of the previous month is put above it, so 1 to 7
  // earlier days are always visible. With at most 7 + 31 = 38 of the 42 cells used, some days of
  // the next month are visible too.
  return FFirstDate - (column == 0 ? 7 : column);
}

// Six weeks are 42 cells, so the last one lies 41 days after the first.
TDateTime TcxCustomCalendar::GetLastVisibleDate() const { return GetFirstVisibleDate() + 41; }

void TcxCustomCalendar::SetFirstDate(TDateTime Value) {
  // Any day of the month may be passed in: for the 17th, taking away 17 and adding 1 gives the
  // 1st. FFirstDate thus stays a whole first day, which the grid arithmetic relies on.
  const TDateTime first = TDateTime(GetDateOnly(Value) - GetDateElement(deDay, Value) + 1);
  if (first == FFirstDate) return;
  FFirstDate = first;
  Invalidate();
}

void TcxCustomCalendar::SetSelectDate(TDateTime Value) {
  if (Value == FSelectDate) return;
  FSelectDate = Value;
  // Clearing the selection keeps the shown month.
  if (Value == NullDate) return Invalidate();
  // Going back past the grid first shows the month before the selected one, and the check further
  // down corrects that if the day is not visible there. With Sunday-first weeks and June 2024
  // shown, 10 May leads to April, whose grid ends on 11 May; 20 May lies beyond it, so May is
  // shown instead.
  if (GetFirstVisibleDate() > FSelectDate) {
    Word y = Word(GetDateElement(deYear, FSelectDate)),
         m = Word(GetDateElement(deMonth, FSelectDate));
    const int day = GetDateElement(deDay, FSelectDate);
    ShiftYearMonth(y, m, -1);
    // SetFirstDate drops the day again, but EncodeDate needs one that exists: 31 May shifted to
    // April must become 30.
    SetFirstDate(EncodeDate(y, m, ClampDayToMonth(y, m, day)));
  }
  // Must come after the backward step above, since it also catches days which that step left
  // outside the grid.
  if (GetLastVisibleDate() < FSelectDate) SetFirstDate(TDateTime(GetDateOnly(FSelectDate)));
  Invalidate();
}

// Turns a client point into the date of its cell, or NullDate for a point in the header, the day
// names, the side margins or the button area. It must use the same offsets as CellRect, or clicks
// would hit other days than those drawn.
TDateTime TcxCustomCalendar::DateAtPoint(const TPoint& P) {
  if (!PtInRect(ClientRect(), P)) return NullDate;
  const TRect g = GridRect();
  const TRect cells(g.Left + FSideWidth, g.Top + FDaysOfWeekHeight, g.Right - FSideWidth,
                    g.Top + FDaysOfWeekHeight + 6 * FRowHeight);
  // The size tests also protect the divisions below while no metrics have been measured.
  if (!PtInRect(cells, P) || FColWidth <= 0 || FRowHeight <= 0) return NullDate;
  const int column = (P.X - cells.Left) / FColWidth, row = (P.Y - cells.Top) / FRowHeight;
  // Row 2 and column 3 give the first visible date plus 17.
  return GetFirstVisibleDate() + 7 * row + column;
}

// Stops both timers and closes the month list, which also applies its highlighted month. The
// calendar itself stays visible; TcxPopupCalendar adds the request to close the window around it.
// The pointers are tested because teardown frees the objects one by one.
void TcxCustomCalendar::HidePopup() {
  if (FArrowTimer) FArrowTimer->SetEnabled(false);
  if (FMonthList && FMonthList->ScrollTimer()) FMonthList->ScrollTimer()->SetEnabled(false);
  if (FMonthList && FMonthList->Visible()) FMonthList->ClosePopup(false);
}

void TcxCustomCalendar::SetFlat(bool Value) {
  if (FFlat == Value) return;
  FFlat = Value;
  // The flat style changes the header height, so a repaint alone would not do.
  CalculateMetrics();
  Invalidate();
}

void TcxCustomCalendar::SetShownButtons(TDateButtons Value) {
  if (FShownButtons == Value) return;
  FShownButtons = Value;
  UpdateCalendarSize();
}

// ---------------------------------------------------------------------------------------------
// Metrics and rectangles

void TcxCustomCalendar::CalculateMetrics() {
  TcxCanvas* c = GetActiveCanvas();
  // Without a canvas there is nothing to measure with, and without both buttons nothing to lay
  // out; the old metrics then stay.
  if (!c || !FToday || !FClear) return;
  c->SetFont(Font());
  // All sizes follow from the digit 0. If it is 6 wide and 13 high, columns are 18, side margins
  // 12, rows 15, the day-name strip 16 and the header 17, or 18 when flat. The width is then 2 *
  // 12 + 7 * 18 = 150 plus borders.
  const int zeroWidth = c->TextWidth("0"), zeroHeight = c->TextHeight("0");
  FColWidth = 3 * zeroWidth;
  FSideWidth = 2 * zeroWidth;
  FRowHeight = zeroHeight + 2;
  FHeaderHeight = zeroHeight + 4 + (FFlat ? 1 : 0);
  FDaysOfWeekHeight = zeroHeight + 3;
  FToday->Font()->Assign(Font());
  FClear->Font()->Assign(Font());
  const AnsiString today = GetResourceString(&cxSDateToday),
                   clear = GetResourceString(&cxSDateClear);
  FToday->SetCaption(today);
  FClear->SetCaption(clear);
  // Both buttons get the width of the longer caption plus one column, so they match in any
  // language.
  FTodayWidth = FClearWidth =
      std::max(c->TextWidth(today) + FColWidth, c->TextWidth(clear) + FColWidth);
  FButtonOffset = Font()->Size() / 2;
  FButtonHeight = MulDiv(c->TextHeight("Wg"), 20, 13);
  // Space above the button, the button, and space below it. With font size 8 and text 13 high,
  // that is 4 + 20 + 6 = 30 pixels.
  FButtonsAreaHeight = Font()->Size() * 3 / 4 + FButtonHeight + FButtonOffset;
  UpdateCalendarSize();
}

int TcxCustomCalendar::ComputedWidth() const {
  const int b = const_cast<TcxCustomCalendar*>(this)->GetBorderSize();
  return 2 * b + 2 * FSideWidth + 7 * FColWidth;
}

int TcxCustomCalendar::ComputedHeight() const {
  const int b = const_cast<TcxCustomCalendar*>(this)->GetBorderSize();
  const int f = FFlat ? 1 : 0;
  // The flat header is one pixel taller, and the raised one has a one-pixel gap below it instead,
  // so the total height is the same in both styles.
  int h = 2 * b + FHeaderHeight + (1 - f) + FDaysOfWeekHeight + 6 * FRowHeight + 1;
  if (!FShownButtons.Empty()) h += FButtonsAreaHeight;
  return h;
}

void TcxCustomCalendar::UpdateCalendarSize() {
  // While FSizing is set, the Resize that SetBounds may trigger does not start another sizing
  // round. The guard restores the former value, so nested calls keep the flag right.
  TRestoreOnExit<bool> sizing(FSizing);
  FSizing = true;
  SetBounds(Left(), Top(), ComputedWidth(), ComputedHeight());
  // Placed last, as the buttons are laid out from the new client size.
  PlaceButtons();
}

void TcxCustomCalendar::PlaceButtons() {
  if (!FToday || !FClear) return; // still being made
  const bool today = FShownButtons.Contains(btnToday), clear = FShownButtons.Contains(btnClear);
  FToday->SetVisible(today);
  FClear->SetVisible(clear);
  const int W = ClientWidth(), H = ClientHeight();
  // Counted up from the bottom edge: FButtonOffset remains free between the top of the button area
  // and the buttons.
  const int top = H + FButtonOffset - FButtonsAreaHeight;
  // Two buttons share the free width as three gaps and a single one as two, which centres it. With
  // a width of 150 and buttons of 50, two buttons stand at 16 and 84, and one alone at 50.
  const int n1 = clear ? 3 : 2;
  FToday->SetBounds((W - FTodayWidth - (clear ? FClearWidth : 0)) / n1, top, FTodayWidth,
                    FButtonHeight);
  const int n2 = today ? 3 : 2;
  const int gap = (W - (today ? FTodayWidth : 0) - FClearWidth) / n2;
  FClear->SetBounds(W - FClearWidth - gap, top, FClearWidth, FButtonHeight);
}

void TcxCustomCalendar::Resize() {
  // The calendar has one right size for its font, style and buttons, so any other size given from
  // outside is set back. A column width of 0 means nothing has been measured yet.
  if (!FSizing && FColWidth > 0 && (Width() != ComputedWidth() || Height() != ComputedHeight()))
    UpdateCalendarSize();
  TcxControl::Resize();
}

void TcxCustomCalendar::ControlFontChanged() {
  TcxControl::ControlFontChanged();
  CalculateMetrics();
}

TRect TcxCustomCalendar::HeaderRect() const { return TRect(0, 0, ClientWidth(), FHeaderHeight); }

TRect TcxCustomCalendar::GridRect() const {
  const int top = FHeaderHeight + (FFlat ? 0 : 1);
  return TRect(0, top, ClientWidth(), top + FDaysOfWeekHeight + 6 * FRowHeight + 1);
}

TRect TcxCustomCalendar::PrevArrowRect() const {
  return TRect(1, 1, FColWidth - 1, FHeaderHeight - 2);
}

TRect TcxCustomCalendar::NextArrowRect() const {
  const int f = FFlat ? 1 : 0;
  return TRect(ClientWidth() - FColWidth, 1, ClientWidth() - (1 - f) - 1, FHeaderHeight - 2);
}

// The stretch of header between the two arrows. MouseDown opens the month list from here and the
// list centres itself on it.
TRect TcxCustomCalendar::MonthNameRect() const {
  const int f = FFlat ? 1 : 0;
  const int bottom = GridRect().Top - (1 - f) - 1;
  return TRect(FColWidth, bottom - FHeaderHeight + 2, ClientWidth() - (1 - f) - FColWidth, bottom);
}

TRect TcxCustomCalendar::CellRect(int ARow, int AColumn) const {
  const TRect g = GridRect();
  const int left = g.Left + FSideWidth + AColumn * FColWidth;
  const int top = g.Top + FDaysOfWeekHeight + ARow * FRowHeight;
  return TRect(left, top, left + FColWidth, top + FRowHeight);
}

AnsiString TcxCustomCalendar::DayLetter(int AColumn) const {
  const int first = GetFormatController()->FirstWeekDay();
  // Day names start with Sunday at index 0. With Monday first, column 6 gives (6 + 1) % 7 = 0, so
  // Sunday comes last, in step with GetDateColumn.
  const AnsiString& name = FormatSettings.ShortDayNames[(AColumn + first) % 7];
  return name.empty() ? AnsiString() : AnsiString(1, name[0]);
}

// ---------------------------------------------------------------------------------------------
// Painting

void TcxCustomCalendar::Paint() {
  TcxCanvas* cx = Canvas();
  TCanvas* c = cx->Canvas();
  const TDateTime today = Today();
  // Each part is painted once and then cut out of the clip region, so the background fill at the
  // end touches only what is left and nothing flickers. A new element must be drawn before that
  // fill and excluded too, or the fill covers it.
  std::unique_ptr<TcxRegion> saved = cx->GetClipRegion();
  const int W = ClientWidth(), H = ClientHeight();
  c->Font()->Assign(Font());
  // Header.
  const TRect header = HeaderRect();
  TcxCustomLookAndFeelPainterClass arrows =
      TcxCustomLookAndFeelPainterClass::Of<TcxUltraFlatLookAndFeelPainter>();
  arrows->DrawArrowButton(cx, PrevArrowRect(), cxbsNormal, apLeft, false);
  cx->ExcludeClipRect(PrevArrowRect());
  arrows->DrawArrowButton(cx, NextArrowRect(), cxbsNormal, apRight, false);
  cx->ExcludeClipRect(NextArrowRect());
  c->Font()->SetColor(clBtnText);
  c->Brush()->SetColor(clBtnFace);
  const AnsiString title = MonthTitle(FFirstDate);
  const TSize ts = c->TextExtent(title);
  TRect tr = header;
  // Leaves room for the line under a flat header, or for the edge around a raised one.
  if (FFlat) --tr.Bottom;
  else InflateRect(tr, -1, -1);
  c->TextRect(tr, (tr.Left + tr.Right - ts.cx) / 2, (tr.Top + tr.Bottom - ts.cy) / 2, title);
  if (FFlat) {
    cx->SetBrushColor(clBtnText);
    cx->FillRect(TRect(header.Left, header.Bottom - 1, header.Right, header.Bottom));
  } else cx->DrawEdge(header, false, false, TcxBorders{bLeft, bTop, bRight, bBottom});
  cx->ExcludeClipRect(header);
  // Day names.
  const TRect g = GridRect();
  const int x1 = g.Left + FSideWidth, x2 = g.Right - FSideWidth;
  // The strip's last two pixel rows are a separator: a shadow line at b and a window-coloured line
  // below it. The letters end above b.
  const int b = g.Top + FDaysOfWeekHeight - 2;
  cx->SetBrushColor(Color());
  cx->FillRect(TRect(x1 - 8, g.Top, x1, b + 2));
  cx->FillRect(TRect(x2, g.Top, x2 + 8, b + 2));
  cx->SetBrushColor(clBtnShadow);
  cx->FillRect(TRect(x1, b, x2, b + 1));
  cx->SetBrushColor(clWindow);
  cx->FillRect(TRect(x1, b + 1, x2, b + 2));
  c->Brush()->SetColor(Color());
  c->Font()->SetColor(clWindowText);
  for (int i = 0; i < 7; ++i) {
    const TRect r(x1 + i * FColWidth, g.Top, x1 + (i + 1) * FColWidth, b);
    const AnsiString letter = DayLetter(i);
    const TSize s = c->TextExtent(letter);
    c->TextRect(r, r.Right - s.cx - 3, (r.Top + b - s.cy) / 2, letter);
  }
  // Day cells.
  const TDateTime firstVisible = GetFirstVisibleDate(), last = GetLastDate();
  for (int row = 0; row < 6; ++row)
    for (int col = 0; col < 7; ++col) {
      const TDateTime d = firstVisible + 7 * row + col;
      TRect r = CellRect(row, col);
      // With nothing selected, today is highlighted instead, matching KeyDown, which also starts
      // from today then.
      const bool selected = d == FSelectDate || (FSelectDate == NullDate && d == today);
      if (selected) {
        c->Brush()->SetColor(clHighlight);
        c->Font()->SetColor(clHighlightText);
      } else {
        c->Brush()->SetColor(Color());
        // Days before the first or after the last day of the shown month are greyed, though they
        // can be picked like the others.
        c->Font()->SetColor(d < FFirstDate || d > last ? clGrayText : clWindowText);
      }
      // Kept before today's cell shrinks by its frame, so that its number lines up with the others
      // in the column.
      const int right = r.Right;
      if (d == today) {
        cx->FrameRect(r, TColor(0x000080));
        InflateRect(r, -1, -1);
      }
      const AnsiString text = IntToStr(GetDateElement(deDay, d));
      const TSize s = c->TextExtent(text);
      c->TextRect(r, right - s.cx - 3, (r.Top + r.Bottom - s.cy) / 2, text);
    }
  cx->ExcludeClipRect(TRect(x1, g.Top, x2, g.Bottom - 1));
  if (!FShownButtons.Empty()) {
    const int y = H - FButtonsAreaHeight - 1;
    cx->SetBrushColor(clBtnShadow);
    cx->FillRect(TRect(FSideWidth, y, W - FSideWidth, y + 1));
    cx->ExcludeClipRect(TRect(FSideWidth, y, W - FSideWidth, y + 1));
  }
  cx->SetBrushColor(Color());
  // Fills the whole client area, but the clip region lets through only the parts not painted
  // above.
  cx->FillRect(ClientRect());
  cx->SetClipRegion(std::move(saved), roSet);
}

// ---------------------------------------------------------------------------------------------
// Keys and mouse

void TcxCustomCalendar::StepSelectMonth(int ADelta) {
  // Unlike the other keys, the month step does not start from today when nothing is selected; it
  // does nothing.
  if (FSelectDate == NullDate) return;
  Word y = Word(GetDateElement(deYear, FSelectDate)),
       m = Word(GetDateElement(deMonth, FSelectDate));
  const int day = GetDateElement(deDay, FSelectDate);
  ShiftYearMonth(y, m, ADelta);
  // The day is limited to the length of the new month: 31 March goes back to 28 or 29 February,
  // and a step forward from there gives that day of March, not the 31st.
  SetSelectDate(EncodeDate(y, m, ClampDayToMonth(y, m, day)));
}

void TcxCustomCalendar::KeyDown(Word& Key, TShiftState Shift) {
  TShiftState ctrlOnly, altOnly;
  ctrlOnly.Include(ssCtrl);
  altOnly.Include(ssAlt);
  // Exact matches: Ctrl together with Shift counts as neither.
  const bool ctrl = Shift == ctrlOnly, alt = Shift == altOnly;
  const TDateTime s = FSelectDate == NullDate ? Today() : FSelectDate;
  switch (Key) {
  case VK_PRIOR: StepSelectMonth(-1); break;
  case VK_NEXT: StepSelectMonth(1); break;
  case VK_HOME:
    // Home goes to the first day of the week, Ctrl+Home to the first of the month.
    SetSelectDate(ctrl ? TDateTime(GetDateOnly(s) - GetDateElement(deDay, s) + 1)
                       : s - GetDateColumn(s));
    break;
  case VK_END:
    if (ctrl) {
      const Word y = Word(GetDateElement(deYear, s)), m = Word(GetDateElement(deMonth, s));
      // For the 10th of a 30-day month, minus 10 plus 30 gives the 30th.
      SetSelectDate(TDateTime(GetDateOnly(s) - GetDateElement(deDay, s) + GetMonthDayCount(y, m)));
    } else SetSelectDate(s + 6 - GetDateColumn(s));
    break;
  case VK_LEFT: SetSelectDate(s - 1); break;
  case VK_RIGHT: SetSelectDate(s + 1); break;
  case VK_UP:
    // With Alt held, the up and down arrows leave the date alone, because TcxPopupCalendar uses
    // them to close the popup.
    if (!alt) SetSelectDate(s - 7);
    break;
  case VK_DOWN:
    if (!alt) SetSelectDate(s + 7);
    break;
  default: break;
  }
  TcxControl::KeyDown(Key, Shift);
}

void TcxCustomCalendar::ShowPreviousMonth() { SetFirstDate(MonthAway(FFirstDate, -1)); }
void TcxCustomCalendar::ShowNextMonth() { SetFirstDate(MonthAway(FFirstDate, 1)); }

void TcxCustomCalendar::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TcxControl::MouseDown(Button, Shift, X, Y);
  if (Button != mbLeft) return;
  const TPoint p(X, Y);
  const TDateTime d = DateAtPoint(p);
  // A greyed day of a neighbouring month is already in the grid, so SetSelectDate picks it without
  // changing the shown month.
  if (d != NullDate) SetSelectDate(d);
  if (PtInRect(MonthNameRect(), p)) FMonthList->ShowPopup(this);
  else if (PtInRect(PrevArrowRect(), p)) {
    ShowPreviousMonth();
    // The first step happens at once; the timer repeats it for as long as the button is held.
    FArrowTimer->SetEnabled(true);
  } else if (PtInRect(NextArrowRect(), p)) {
    ShowNextMonth();
    FArrowTimer->SetEnabled(true);
  }
}

// The pointer is looked up at each tick. Off the arrows the stepping pauses but the timer runs on,
// and over the other arrow it goes the other way.
void TcxCustomCalendar::ArrowTimerTick(TObject*) {
  const TPoint p = ScreenToClient(GetMouseCursorPos());
  if (PtInRect(PrevArrowRect(), p)) ShowPreviousMonth();
  else if (PtInRect(NextArrowRect(), p)) ShowNextMonth();
}

void TcxCustomCalendar::MouseMove(TShiftState Shift, int X, int Y) {
  TcxControl::MouseMove(Shift, X, Y);
  if (FArrowTimer->Enabled() || !Shift.Contains(ssLeft)) return;
  const TDateTime d = DateAtPoint(Point(X, Y));
  if (d == NullDate || d == FSelectDate) return;
  // Set directly, since a date under the pointer is always in the grid and never needs a change of
  // month. Only the cells are repainted during the drag.
  FSelectDate = d;
  TRect cells = GridRect();
  cells.Top += FDaysOfWeekHeight;
  InvalidateRect(cells, false);
}

void TcxCustomCalendar::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  // Releasing after an arrow press only ends the stepping: nothing is chosen and the popup stays
  // open.
  if (FArrowTimer->Enabled()) {
    FArrowTimer->SetEnabled(false);
    return;
  }
  const TPoint p(X, Y);
  const bool inside = PtInRect(ClientRect(), p);
  // Any release inside hides the popup, even beside the days, but only one on a day cell chooses a
  // date.
  if (inside) HidePopup();
  TcxControl::MouseUp(Button, Shift, X, Y);
  if (!Shift.Contains(ssDouble) && inside && DateAtPoint(p) != NullDate) DoDateChosen();
}

void TcxCustomCalendar::DoDateChosen() {
  if (FOnDateChosen) FOnDateChosen(this);
}

void TcxCustomCalendar::ButtonClick(TObject* Sender) {
  // The selection is set before the event, because the editor's handler reads it back from the
  // calendar. The clear button reports NullDate.
  SetSelectDate(Sender == FToday ? Today() : NullDate);
  DoDateChosen();
  HidePopup();
}

// ---------------------------------------------------------------------------------------------
// The popup calendar

IMPLEMENT_CLASS_FACTORY(TcxPopupCalendar, TcxCustomCalendar)
IMPLEMENT_CLASS_FACTORY(TcxCustomDateEditProperties, TcxCustomPopupEditProperties)
// MinDate and MaxDate are the text editor's bounds by other names; neither is stored.
BEGIN_PUBLISHED(TcxDateEditProperties, TcxCustomDateEditProperties)
  PUBLISH_EDIT_ALIGNMENT
  PUBLISH_DROPDOWN_BUTTONGLYPH
  PUBLISH_PROPERTY_DEFAULT(DateButtons, (TDateButtons{btnToday, btnClear}))
  PUBLISH_PROPERTY_DEFAULT(DateOnError, deNoChange)
  PUBLISH_EDIT_IMMEDIATEPOST
  PUBLISH_PROPERTY_DEFAULT(InputKind, ikRegExpr)
  PUBLISH_PROPERTY_NOT_STORED(MaxDate)
  PUBLISH_PROPERTY_NOT_STORED(MinDate)
  PUBLISH_EDIT_READONLY
  PUBLISH_PROPERTY_DEFAULT(SaveTime, true)
  PUBLISH_PROPERTY_DEFAULT(ShowTime, true)
  PUBLISH_EDIT_ONCHANGE
  PUBLISH_PROPERTY(OnCloseUp)
  PUBLISH_EDIT_ONEDITVALUECHANGED
  PUBLISH_PROPERTY(OnInitPopup)
  PUBLISH_PROPERTY(OnPopup)
  PUBLISH_EDIT_ONVALIDATE
END_PUBLISHED(TcxDateEditProperties, TcxCustomDateEditProperties)
IMPLEMENT_CLASS_FACTORY(TcxCustomDateEdit, TcxCustomPopupEdit)
// The value is stored as EditValue; Date is the same value as a date.
BEGIN_PUBLISHED(TcxDateEdit, TcxCustomDateEdit)
  PUBLISH_EDIT_EDITVALUE
  PUBLISH_PROPERTY_NOT_STORED(Date)
END_PUBLISHED(TcxDateEdit, TcxCustomDateEdit)

// The date editor: its properties class in the editors' registry, its control class with the form
// reader.
void RegisterDateEdit() {
  GetRegisteredEditProperties()->Register(&TcxDateEditProperties::ClassInfoData,
                                          GetResourceString(&scxSEditRepositoryDateItem));
  RegisterClass(TcxDateEdit::StaticClass());
}

namespace {

bool IsNullValue(const Variant& V) {
  // An empty string counts as no value, so Date gives NullDate without trying to convert it.
  return VarIsNull(V) || VarIsEmpty(V) || (VarIsStr(V) && VarToStr(V).empty());
}

// The time of day of ATimeSource joined to the whole day ADay, on the side of the day's sign.
TDateTime AddTimeOfDay(TDateTime ADay, TDateTime ATime) {
  // Before day 0 the fraction still counts as a positive time of day. Day -2 at 6:00 is -2.25;
  // adding 0.25 would give -1.75, which is day -1 at 18:00.
  return ADay >= 0 ? ADay + ATime : ADay - ATime;
}
} // namespace

void TcxPopupCalendar::HidePopup() {
  TcxCustomCalendar::HidePopup();
  if (FOnHidePopup) FOnHidePopup(this);
}

void TcxPopupCalendar::KeyDown(Word& Key, TShiftState Shift) {
  // The inherited handler gets the key by reference and may change it, so the original is kept for
  // the switch.
  const Word key = Key;
  TcxCustomCalendar::KeyDown(Key, Shift);
  switch (key) {
  case VK_RETURN:
    // While the month list is open, Return neither chooses a date nor closes the calendar.
    if (!MonthList() || !MonthList()->Visible()) {
      HidePopup();
      DoDateChosen();
    }
    break;
  // Escape closes without DoDateChosen, so the editor keeps its value.
  case VK_ESCAPE: HidePopup(); break;
  case VK_UP:
  case VK_DOWN:
    if (Shift.Contains(ssAlt)) HidePopup();
    break;
  case VK_F4:
    // Alt+F4 is left alone, as it is the system's key for closing a window.
    if (!Shift.Contains(ssAlt)) HidePopup();
    break;
  default: break;
  }
}

void TcxPopupCalendar::MouseMove(TShiftState Shift, int X, int Y) {
  TcxCustomCalendar::MouseMove(Shift, X, Y);
  const bool armed = ArrowTimer() && ArrowTimer()->Enabled();
  if (armed || !Shift.Contains(ssLeft) || PtInRect(ClientRect(), Point(X, Y)) || !FEdit) return;
  // Dragged out of the calendar: the choice goes back to the editor's date.
  SetSelectDate(FEdit->Date());
  InvalidateRect(GridRect(), false);
}

// ---------------------------------------------------------------------------------------------
// Date editor properties

TcxCustomDateEditProperties::TcxCustomDateEditProperties(TPersistent* AOwner)
    : TcxCustomPopupEditProperties(AOwner) {
  FDateButtons.Include(btnToday).Include(btnClear);
  SetCaseInsensitive(true);
  SetImmediateDropDown(false);
  SetPopupSizeable(false);
  SetValidateOnEnter(true);
  ApplyInputKind();
  // Must be matched by the RemoveListener call in the destructor, or the controller would go on
  // notifying a destroyed object.
  GetFormatController()->AddListener(this);
}

TcxCustomDateEditProperties::~TcxCustomDateEditProperties() {
  GetFormatController()->RemoveListener(this);
}

TcxCustomEditClass TcxCustomDateEditProperties::GetContainerClass() const {
  return TcxCustomEditClass::Of<TcxDateEdit>();
}

void TcxCustomDateEditProperties::ApplyInputKind() {
  const bool locked = IsChangedLocked();
  // Setting the mask could call Changed, which calls this method again; the lock breaks that
  // circle. The former lock state is restored, so a caller's own lock survives.
  SetChangedLocked(true);
  TScopeExit unlock([this, locked] { SetChangedLocked(locked); });
  TcxFormatController* f = GetFormatController();
  switch (FInputKind) {
  case ikMask:
    SetMaskKind(emkStandard);
    SetEditMask(f->StandardDateEditMask());
    break;
  case ikRegExpr:
    SetMaskKind(emkRegExprEx);
    SetEditMask(f->RegExprDateMask());
    break;
  case ikStandard: SetEditMask(""); break;
  }
}

void TcxCustomDateEditProperties::Changed() {
  if (IsChangedLocked()) return;
  // The mask is brought up to date before the inherited method passes the change on.
  ApplyInputKind();
  TcxCustomPopupEditProperties::Changed();
}

void TcxCustomDateEditProperties::Assign(TPersistent* Source) {
  auto* src = dynamic_cast<TcxCustomDateEditProperties*>(Source);
  if (!src) return TcxCustomPopupEditProperties::Assign(Source);
  // The update block gathers the changes made by the inherited Assign and the setters below.
  BeginUpdate();
  TScopeExit end([this] { EndUpdate(); });
  TcxCustomPopupEditProperties::Assign(Source);
  SetDateButtons(src->FDateButtons);
  SetDateOnError(src->FDateOnError);
  SetInputKind(src->FInputKind);
  SetSaveTime(src->FSaveTime);
  SetShowTime(src->FShowTime);
}

void TcxCustomDateEditProperties::SetDateButtons(TDateButtons Value) {
  if (SetIfChanged(FDateButtons, Value)) Changed();
}

void TcxCustomDateEditProperties::SetDateOnError(TDateOnError Value) {
  if (SetIfChanged(FDateOnError, Value)) Changed();
}

void TcxCustomDateEditProperties::SetInputKind(TcxInputKind Value) {
  if (SetIfChanged(FInputKind, Value)) Changed();
}

void TcxCustomDateEditProperties::SetSaveTime(bool Value) {
  if (SetIfChanged(FSaveTime, Value)) Changed();
}

void TcxCustomDateEditProperties::SetShowTime(bool Value) {
  if (SetIfChanged(FShowTime, Value)) Changed();
}

// Numbers pass because a date is itself a day number. Strings do not: text has to be turned into a
// date first.
bool TcxCustomDateEditProperties::IsEditValueValid(Variant& AEditValue, bool) {
  return VarIsNull(AEditValue) || VarIsEmpty(AEditValue) || VarIsDateOrTimeStamp(AEditValue) ||
         VarIsNumericOrBcd(AEditValue);
}

int TcxCustomDateEditProperties::GetValueSource(bool AEditFocused) {
  return UsesDisplayFormat(AEditFocused) ? evsText : evsValue;
}

void TcxCustomDateEditProperties::PrepareDisplayValue(const Variant& AEditValue,
                                                      Variant& DisplayValue, bool AEditFocused) {
  if (VarIsNull(AEditValue) || VarIsEmpty(AEditValue)) {
    DisplayValue = Variant(GetEmptyMaskText());
    return;
  }
  // Text and values of other kinds are shown as they are.
  if (VarIsStr(AEditValue) ||
      !(VarIsDateOrTimeStamp(AEditValue) || VarIsNumericOrBcd(AEditValue))) {
    DisplayValue = AEditValue;
    return;
  }
  TDateTime d = AEditValue.AsDouble();
  // This shortens only the shown text; the stored value keeps its time.
  if (!FShowTime) d = TDateTime(GetDateOnly(d));
  // The mask form is used only while the user is editing; an unfocused editor shows the ordinary
  // text.
  const AnsiString text = DateToEditText(AEditFocused && FInputKind == ikMask, d);
  if (AEditFocused)
    TcxCustomPopupEditProperties::PrepareDisplayValue(Variant(text), DisplayValue, true);
  else DisplayValue = Variant(text);
}

// Turns typed text into a date in a fixed order: parse, let the OnValidate handler or DateOnError
// decide, then check the range and store. The date reaches the editor only if no error is left,
// and without an editor only the text and the error are settled.
void TcxCustomDateEditProperties::ValidateDisplayValue(Variant& ADisplayValue, TCaption& AErrorText,
                                                       bool& AError, TObject* AEdit) {
  auto* edit = dynamic_cast<TcxCustomDateEdit*>(AEdit);
  const AnsiString empty = GetEmptyMaskText();
  const bool masked = FInputKind == ikMask;
  TDateTime d = NullDate;
  AError = false;
  // An empty mask is no error; the date just stays null.
  if (VarToStr(ADisplayValue) != empty) {
    AError = !ParseDateText(VarToStr(ADisplayValue), d);
    if (!AError) ADisplayValue = Variant(DateToEditText(masked, d));
  }
  if (AError) AErrorText = GetResourceString(&cxSDateError);
  if (TcxEditValidateEvent handler = OnValidate(); handler && edit) {
    // The handler may change the text and may set or clear the error, so its text is parsed again.
    // DateOnError is not applied when a handler has run.
    handler(edit, ADisplayValue, AErrorText, AError);
    if (!AError && VarToStr(ADisplayValue) != empty) {
      d = NullDate;
      AError = !ParseDateText(VarToStr(ADisplayValue), d);
    }
  } else if (AError && FDateOnError != deNoChange) {
    // Without a handler, bad input is replaced by today's date or by nothing, and the error is
    // dropped.
    d = FDateOnError == deToday ? TDateTime(double(GetDateOnly(Now()))) : NullDate;
    AError = false;
    ADisplayValue = Variant(d == NullDate ? empty : DateToEditText(masked, d));
  }
  if (AError || !edit) return;
  // The text is tested as well as the date, because a handler may have emptied the text while d
  // still holds what was parsed before.
  if (VarToStr(ADisplayValue) == empty || d == NullDate) {
    edit->StoreValidatedDate(NullDate);
    return;
  }
  if (!FSaveTime) d = TDateTime(GetDateOnly(d));
  // Equal bounds mean that no range is set. The check comes after the time is removed, so it sees
  // the value that will be stored.
  if (MaxDate() != MinDate()) {
    ValidateValueBounds(VarFromDateTime(d), AErrorText, AEdit, AError);
    if (AError) return;
  }
  if (!edit->IsInDestruction()) edit->StoreValidatedDate(d);
}

// ---------------------------------------------------------------------------------------------
// Date editor

TcxCustomDateEdit::TcxCustomDateEdit(TComponent* AOwner)
    : TcxCustomDateEdit(AOwner, TcxCustomEditPropertiesClass::Of<TcxDateEditProperties>()) {}

TcxCustomDateEdit::TcxCustomDateEdit(TComponent* AOwner,
                                     TcxCustomEditPropertiesClass APropertiesClass)
    : TcxCustomPopupEdit(AOwner, APropertiesClass), FPopupStart(NullDate) {
  Init();
}

void TcxCustomDateEdit::Init() {
  TControlStyle style = ControlStyle();
  // Keeps the control's name from being put in as its text, where it would be taken for a date.
  style.Exclude(csSetCaption);
  SetControlStyle(style);
  FCalendar = new TcxPopupCalendar(this);
  FCalendar->SetEdit(this);
  FCalendar->SetVisible(false);
  FCalendar->SetOnHidePopup(MakeEvent<&TcxCustomDateEdit::CalendarHidePopup>(this));
  // The calendar's buttons look as the editor does.
  for (TcxButton* b : {FCalendar->TodayButton(), FCalendar->ClearButton()})
    b->LookAndFeel()->SetMasterLookAndFeel(Style()->LookAndFeel());
  if (PopupWindow()) {
    FCalendar->SetParent(PopupWindow());
    // The calendar is the whole drop-down: the popup need not run modally around it.
    PopupWindow()->SetRunsModal(false);
  }
  GetProperties()->SetPopupControl(FCalendar);
}

TcxCustomDateEditProperties* TcxCustomDateEdit::GetProperties() const {
  // Relies on the editor being created with a properties class derived from
  // TcxCustomDateEditProperties.
  return static_cast<TcxCustomDateEditProperties*>(TcxCustomEdit::GetProperties());
}

TDateTime TcxCustomDateEdit::Date() const {
  const Variant& v = EditValue();
  if (IsNullValue(v)) return NullDate;
  try {
    return v.AsDateTime();
  } catch (const EConvertError&) { // a text that reads as no date
    return NullDate;
  } catch (const EVariantError&) { // a value of no date kind
    return NullDate;
  }
}

void TcxCustomDateEdit::SetDate(TDateTime Value) {
  if (Value == Date()) return;
  SetEditValue(Value == NullDate ? Null() : VarFromDateTime(Value));
}

// Stores a date that has passed validation. FTime remembers the time of the last value, since the
// text may show the day alone.
void TcxCustomDateEdit::StoreValidatedDate(TDateTime ADate) {
  TcxCustomDateEditProperties* p = GetProperties();
  if (ADate == NullDate) {
    FTime = 0;
    InternalSetEditValue(Null(), false);
    return;
  }
  // A date without a time takes over the remembered one: with FTime at 0.5, typing day 45000
  // stores 45000.5, noon of that day.
  if (GetTimeOnly(ADate) == 0 && FTime != 0) ADate = AddTimeOfDay(ADate, FTime);
  const TDateTime time = p->SaveTime() ? GetTimeOnly(ADate) : 0;
  InternalSetEditValue(VarFromDateTime(ADate), false);
  FTime = time;
}

void TcxCustomDateEdit::InternalSetEditValue(const Variant& Value, bool AValidateEditValue) {
  // FKeepValue is set while InternalSetDisplayValue only changes the shown text, so that this text
  // cannot overwrite the stored value.
  if (IsInDestruction() || FKeepValue) return;
  if (!VarIsDateOrTimeStamp(Value) && !VarIsNumericOrBcd(Value))
    return TcxCustomPopupEdit::InternalSetEditValue(Value, AValidateEditValue);
  if (GetProperties()->SaveTime()) {
    FTime = GetTimeOnly(Value.AsDouble());
    TcxCustomPopupEdit::InternalSetEditValue(Value, AValidateEditValue);
  } else {
    FTime = 0;
    // Without SaveTime the value is stored as a whole day number: 45000.75 becomes 45000.
    TcxCustomPopupEdit::InternalSetEditValue(Variant(Integer(GetDateOnly(Value.AsDouble()))),
                                             AValidateEditValue);
  }
}

void TcxCustomDateEdit::InternalSetDisplayValue(const Variant& Value) {
  if (IsFocused()) {
    // The shown text does not stand for a new value: validation has stored it already, with
    // the time the text may not show.
    TRestoreOnExit<bool> keep(FKeepValue);
    FKeepValue = true;
    TcxCustomPopupEdit::InternalSetDisplayValue(Value);
    return;
  }
  Variant shown;
  // Unfocused, the passed text is ignored and the shown one is made anew from the stored value.
  GetProperties()->PrepareDisplayValue(EditValue(), shown, false);
  if (!IsInnerEditAbsent()) InnerEditControl()->SetText(VarToStr(shown));
}

// Empty text gives Null. Text that yields no date gives today if DateOnError is deToday, and
// otherwise Null as well.
void TcxCustomDateEdit::DisplayValueToEditValue(const Variant& ADisplayValue, Variant& EditValue,
                                                bool) {
  TcxCustomDateEditProperties* p = GetProperties();
  const AnsiString text = VarToStr(ADisplayValue);
  TDateTime d = NullDate;
  if (text != p->GetEmptyMaskText()) ConvertTextToDate(text, true, d);
  if (d != NullDate) EditValue = VarFromDateTime(d);
  else if (text != p->GetEmptyMaskText() && p->DateOnError() == deToday)
    EditValue = VarFromDateTime(double(GetDateOnly(Now())));
  else EditValue = Null();
}

void TcxCustomDateEdit::ClampValueToBounds() {
  // An empty editor has no date to bring into the range: it stays empty, as validation leaves
  // the null date out of the range check.
  const TDateTime d = Date();
  if (d == NullDate) return;
  TcxCustomDateEditProperties* p = GetProperties();
  if (p->MinDate() > d) SetDate(p->MinDate());
  else if (d > p->MaxDate()) SetDate(p->MaxDate());
}

void TcxCustomDateEdit::ApplyPropertiesChange(TObject* Sender) {
  if (IsInnerEditAbsent()) return;
  // Pending text is validated before the stored value and the mask are adapted to the changed
  // properties.
  ValidateEdit(false);
  const Variant& v = EditValue();
  if (!GetProperties()->SaveTime() && (VarIsDateOrTimeStamp(v) || VarIsNumericOrBcd(v)))
    TcxCustomPopupEdit::InternalSetEditValue(VarFromDateTime(double(GetDateOnly(v.AsDouble()))),
                                             false);
  GetProperties()->ApplyInputKind();
  TcxCustomPopupEdit::ApplyPropertiesChange(Sender);
}

void TcxCustomDateEdit::DropDown() {
  // Set at every drop-down, so the popup shows this editor's own calendar whatever control the
  // properties held before.
  GetProperties()->SetPopupControl(FCalendar);
  TcxCustomPopupEdit::DropDown();
}

void TcxCustomDateEdit::SetupPopupWindow() {
  TcxCustomPopupEdit::SetupPopupWindow();
  TcxCustomDateEditProperties* p = GetProperties();
  FCalendar->HandleNeeded();
  FCalendar->SetColor(Style()->Color());
  const TcxLookAndFeelKind kind = Style()->LookAndFeel()->Kind();
  FCalendar->SetFlat(kind == lfFlat || kind == lfUltraFlat);
  FCalendar->SetShownButtons(p->DateButtons());
  // Detached during the setup so that nothing done here can count as the user's choice; it is
  // attached again at the end.
  FCalendar->SetOnDateChosen(nullptr);
  const TDateTime d = Date();
  // Keeps the full value with its time, which the calendar's whole days cannot carry;
  // CalendarDateChosen adds it back.
  FPopupStart = d;
  const TDateTime shown = d != NullDate ? TDateTime(GetDateOnly(d)) : TDateTime(GetDateOnly(Now()));
  // The month has to be set explicitly: SetSelectDate alone would leave a neighbouring month in
  // view if the day were already in its grid.
  FCalendar->SetFirstDate(shown);
  FCalendar->SetSelectDate(shown);
  FCalendar->Font()->Assign(Style()->Font());
  // The captions are read again, and the buttons and the size follow them.
  FCalendar->CalculateMetrics();
  FCalendar->SetOnDateChosen(MakeEvent<&TcxCustomDateEdit::CalendarDateChosen>(this));
}

void TcxCustomDateEdit::CalendarHidePopup(TObject*) {
  // The close is posted because the calendar may call DoDateChosen right after HidePopup, and that
  // call should finish first.
  if (PopupWindow() && PopupWindow()->IsShown()) PopupWindow()->PostClosePopup();
}

void TcxCustomDateEdit::CalendarDateChosen(TObject*) {
  TDateTime d = FCalendar->SelectDate();
  if (GetProperties()->SaveTime() && d != NullDate && FPopupStart != NullDate)
    d = AddTimeOfDay(d, GetTimeOnly(FPopupStart));
  AnsiString text;
  GetDisplayText(text);
  Variant prepared;
  GetProperties()->PrepareDisplayValue(d == NullDate ? Null() : VarFromDateTime(d), prepared, true);
  // The text is compared too: if the user typed something and then picks the date already stored,
  // the typed text must still be replaced.
  if (d == Date() && text == VarToStr(prepared)) return;
  // If editing is refused, the value stays as it was.
  if (!DoEditing()) return;
  SetEditValue(d == NullDate ? Null() : VarFromDateTime(d));
  SetEditModified(true);
}
