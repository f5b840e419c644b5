// The date and time picker: its fields, editing by keys, the drop-down month calendar.
//
// The text is rebuilt from DateTime and the locale's picture each time either changes
// (BuildFields); the caret is an index into the editable fields. Keys go to the picker, which
// hands the navigation keys to the calendar while it is dropped down. The calendar never takes
// the focus; a click on one of its days posts the picker a message to close it, so that the
// calendar is not freed inside its own handler.

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "platform/forms/ComCtrls.h"
#include "platform/forms/Forms.h"
#include "platform/gdi/Gdi.h"
#include "platform/gdi/Graphics.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Locale.h"
#include "platform/rtl/SysUtils.h"
#include "platform/user/WinUser.h"

// Holds one date-time value and shows it as text whose fields are edited one at a time by keys and
// mouse, with a pop-up month for picking a day. A user's edit splits the value into parts, changes
// one, recomposes it and goes through UserSetDateTime, which ticks the check box and raises
// OnChange; SetDateTime, which it calls, checks the range, clamps to the limits and rebuilds the
// text without an event. The pop-up deals in whole days and reads the picker's limits, while the
// picker adds back its time of day. The picker owns the pop-up through FCalendar.
BEGIN_PUBLISHED(TDateTimePicker, TCustomControl)
  PUBLISH_PROPERTY_DEFAULT(ParentColor, false)
  PUBLISH_PROPERTY_DEFAULT(TabStop, true)
  PUBLISH_PROPERTY(DateTime)
  PUBLISH_PROPERTY_NOT_STORED(Date)
  PUBLISH_PROPERTY_NOT_STORED(Time)
  PUBLISH_PROPERTY_DEFAULT(Kind, dtkDate)
  PUBLISH_PROPERTY_DEFAULT(DateFormat, dfShort)
  PUBLISH_PROPERTY_DEFAULT(DateMode, dmComboBox)
  PUBLISH_PROPERTY(MinDate)
  PUBLISH_PROPERTY(MaxDate)
  PUBLISH_PROPERTY_DEFAULT(ShowCheckbox, false)
  PUBLISH_PROPERTY_DEFAULT(Checked, true)
  PUBLISH_PROPERTY(OnChange)
  PUBLISH_PROPERTY(OnDropDown)
  PUBLISH_PROPERTY(OnCloseUp)
END_PUBLISHED(TDateTimePicker, TCustomControl)
IMPLEMENT_CLASS(TDTCalendarPopup, TCustomControl)

namespace {
// Posted by the calendar to its picker: WParam 1 takes the calendar's day, 0 only closes.
constexpr UINT CM_CLOSEUPCALENDAR = 0xB3E8;
constexpr int CheckboxSize = 13;

struct TParts {
  int Year, Month, Day, Hour, Minute, Second, MSec;
};

// Days are whole numbers; the fraction is the time of day, counted from the day's start for
// dates before 1899-12-30 as well (their day part is negative).
TParts Split(TDateTime Value) {
  TParts p{};
  Word y, mo, d, h, mi, s, ms;
  // Both parts are cut toward zero: -1.25 is 06:00 on 1899-12-29, day -1 and fraction 0.25.
  // Rounding down instead would give day -2 and 0.75, another day and another hour.
  DecodeDate(std::trunc(Value), y, mo, d);
  DecodeTime(std::fabs(Value - std::trunc(Value)), h, mi, s, ms);
  p = {y, mo, d, h, mi, s, ms};
  return p;
}

int DaysIn(int Year, int Month) { return MonthDays[IsLeapYear(Word(Year)) ? 1 : 0][Month]; }

// The inverse of Split. Before the epoch the time is subtracted, because the fraction counts away
// from zero: day -1 at 06:00 gives -1 - 0.25 = -1.25, which Split reads back as the same moment.
// The parts must form a real date, so StepField and TypeDigit cut the day to the month's length
// first.
TDateTime Compose(const TParts& P) {
  TDateTime d = EncodeDate(Word(P.Year), Word(P.Month), Word(P.Day));
  TDateTime t = EncodeTime(Word(P.Hour), Word(P.Minute), Word(P.Second), Word(P.MSec));
  return d >= 0 ? d + t : d - t;
}

// Brings a value into Lo..Hi by going round, below as well as above. The second + n is needed
// because % keeps the sign of its left operand: for 0 in 1..12 the inner remainder is -1, -1 + 12
// is 11 and the result is 12, so one step down from January is December.
int Wrap(int Value, int Lo, int Hi) {
  int n = Hi - Lo + 1;
  return Lo + (((Value - Lo) % n) + n) % n;
}

AnsiString Number(int Value, int Digits) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%0*d", Digits, Value);
  return buf;
}

bool StartsWithNoCase(const AnsiString& S, size_t At, const char* What) {
  for (size_t i = 0; What[i]; ++i)
    if (At + i >= S.size() || tolower((unsigned char)S[At + i]) != tolower((unsigned char)What[i]))
      return false;
  return true;
}

// A time picture with an AM/PM marker counts hours 1..12.
bool Is12Hour(const AnsiString& Picture) {
  for (size_t i = 0; i < Picture.size(); ++i)
    if (StartsWithNoCase(Picture, i, "am")) return true;
  return false;
}

int FieldMax(TDTFieldKind Kind, const TParts& P, bool Hour12) {
  switch (Kind) {
  case dtfDay: return DaysIn(P.Year, P.Month);
  case dtfMonth: return 12;
  case dtfYear: return 9999;
  case dtfHour: return Hour12 ? 12 : 23;
  case dtfMinute:
  case dtfSecond: return 59;
  case dtfAmPm: return 1;
  }
  return 0;
}

// On the 12-hour clock the lowest hour is 1, so a first 0 typed there is held as a leading zero
// and changes nothing until the next digit comes.
int FieldMin(TDTFieldKind Kind, bool Hour12) {
  switch (Kind) {
  case dtfDay:
  case dtfMonth:
  case dtfYear: return 1;
  case dtfHour: return Hour12 ? 1 : 0;
  default: return 0;
  }
}
} // namespace

// ---------------------------------------------------------------------------------------------
TDateTimePicker::TDateTimePicker(TComponent* AOwner) : TCustomControl(AOwner) {
  FWidth = 186;
  FHeight = 21;
  SetTabStop(true);
  FColor = clWindow;
  FParentColor = false;
  FBrush->SetColor(FColor);
  FDateTime = Now();
  BuildFields();
}

// The calendar is created without an owner component, so the picker has to free it. OnCloseUp does
// not run on this path.
TDateTimePicker::~TDateTimePicker() {
  delete FCalendar;
  FCalendar = nullptr;
}

// A limit of 0 stands for none. The setters refuse a minimum above the maximum, so the order of
// the two tests makes no difference to the result.
TDateTime TDateTimePicker::Clamp(TDateTime Value) const {
  if (FMinDate != 0 && Value < FMinDate) Value = FMinDate;
  if (FMaxDate != 0 && Value > FMaxDate) Value = FMaxDate;
  return Value;
}

void TDateTimePicker::SetDateTime(TDateTime Value) {
  // A value that is no date raises before anything is touched. Clamping comes before the
  // comparison, so a date beyond the limit changes nothing when the limit itself is already shown.
  CheckRange(Value, "SetDateTime");
  Value = Clamp(Value);
  if (!SetIfChanged(FDateTime, Value)) return;
  // The digits typed so far belong to the old value. TypeDigit, which gets here through
  // UserSetDateTime, saves them beforehand and puts them back.
  FTyped.clear();
  BuildFields();
  if (FCalendar) FCalendar->SetSelected(FDateTime);
  Invalidate();
}

TDateTime TDateTimePicker::Date() const { return std::trunc(FDateTime); }
TDateTime TDateTimePicker::Time() const { return std::fabs(FDateTime - std::trunc(FDateTime)); }

// Replaces the day and keeps the time of day, with the same choice of sign as Compose: day -2 at
// 06:00 is -2.25, whereas -2 + 0.25 = -1.75 would be 18:00 on the day after.
void TDateTimePicker::SetDate(TDateTime Value) {
  TDateTime t = Time();
  TDateTime d = std::trunc(Value);
  SetDateTime(d >= 0 ? d + t : d - t);
}

void TDateTimePicker::SetTime(TDateTime Value) {
  TDateTime d = Date();
  TDateTime t = std::fabs(Value - std::trunc(Value));
  SetDateTime(d >= 0 ? d + t : d - t);
}

// The days of years 1 to 9999; anything else (infinities and NaN included) is no date.
void TDateTimePicker::CheckRange(TDateTime Value, const char* Call) {
  constexpr TDateTime First = -693593.0, End = 2958466.0; // 0001-01-01, 10000-01-01
  // Written as a negation so that NaN, for which both comparisons are false, raises as well.
  if (!(Value >= First && Value < End))
    throw EConvertError(AnsiString("TDateTimePicker.") + Call + ": " + FloatToStr(double(Value)) +
                        " is not a date between the years 1 and 9999");
}

void TDateTimePicker::SetMinDate(TDateTime Value) {
  if (Value != 0) CheckRange(Value, "SetMinDate");
  if (Value != 0 && FMaxDate != 0 && Value > FMaxDate)
    throw EInvalidOperation(
        "TDateTimePicker.SetMinDate: the minimum date must be before the maximum");
  FMinDate = Value;
  // Setting the value to itself runs it through the new limit. A date inside the limit stays as it
  // is; one outside moves to the limit, without OnChange.
  SetDateTime(FDateTime);
}

void TDateTimePicker::SetMaxDate(TDateTime Value) {
  if (Value != 0) CheckRange(Value, "SetMaxDate");
  if (Value != 0 && FMinDate != 0 && Value < FMinDate)
    throw EInvalidOperation(
        "TDateTimePicker.SetMaxDate: the maximum date must be after the minimum");
  FMaxDate = Value;
  SetDateTime(FDateTime);
}

void TDateTimePicker::SetKind(TDateTimeKind Value) {
  if (!SetIfChanged(FKind, Value)) return;
  if (Value == dtkTime) SetDroppedDown(false);
  FFieldIndex = 0;
  FTyped.clear();
  BuildFields();
  Invalidate();
}

void TDateTimePicker::SetDateFormat(TDTDateFormat Value) {
  if (!SetIfChanged(FDateFormat, Value)) return;
  FFieldIndex = 0;
  BuildFields();
  Invalidate();
}

void TDateTimePicker::SetDateMode(TDTDateMode Value) {
  if (!SetIfChanged(FDateMode, Value)) return;
  if (Value == dmUpDown) SetDroppedDown(false);
  Invalidate();
}

void TDateTimePicker::SetShowCheckbox(bool Value) {
  FShowCheckbox = Value;
  Invalidate();
}

void TDateTimePicker::SetChecked(bool Value) {
  FChecked = Value;
  Invalidate();
}

// A move of the caret drops half-typed digits first, so that they are not continued in another
// field. The index is held within the fields, or at 0 when there are none, so callers may pass -1
// or one past the end.
void TDateTimePicker::SetFieldIndex(int Value) {
  CommitTyped();
  FFieldIndex = std::clamp(Value, 0, std::max(0, int(FFields.size()) - 1));
  Invalidate();
}

AnsiString TDateTimePicker::Picture() const {
  if (FKind == dtkTime) return FormatSettings.LongTimeFormat;
  return FDateFormat == dfLong ? FormatSettings.LongDateFormat : FormatSettings.ShortDateFormat;
}

// Walks the picture a run of equal letters at a time, adding to the text and noting where each
// editable part starts and how long it is. For 9 May 2024 the picture d/mm/yyyy gives 9/05/2024,
// with fields at 0, 2 and 5 of lengths 1, 2 and 4. Paint and MouseDown measure the text by these
// positions, so text and fields have to be built together.
void TDateTimePicker::BuildFields() {
  const AnsiString pic = Picture();
  const TParts p = Split(FDateTime);
  const bool time = FKind == dtkTime;
  const bool hour12 = time && Is12Hour(pic);
  AnsiString text;
  std::vector<TField> fields;
  auto field = [&](TDTFieldKind k, const AnsiString& s) {
    fields.push_back({k, int(text.size()), int(s.size())});
    text += s;
  };
  size_t i = 0;
  while (i < pic.size()) {
    char c = pic[i];
    char lc = char(tolower((unsigned char)c));
    if (c == '\'' || c == '"') {
      size_t end = pic.find(c, i + 1);
      if (end == AnsiString::npos) end = pic.size();
      text += pic.substr(i + 1, end - i - 1);
      i = end + 1;
      continue;
    }
    // The markers are tested before the runs of letters; otherwise the m in them would be read as
    // minutes.
    if (time && StartsWithNoCase(pic, i, "ampm")) {
      field(dtfAmPm, p.Hour < 12 ? FormatSettings.TimeAMString : FormatSettings.TimePMString);
      i += 4;
      continue;
    }
    if (time && StartsWithNoCase(pic, i, "am/pm")) {
      field(dtfAmPm, p.Hour < 12 ? "am" : "pm");
      i += 5;
      continue;
    }
    size_t n = 1;
    while (i + n < pic.size() && tolower((unsigned char)pic[i + n]) == lc) ++n;
    if (!time && lc == 'd') {
      if (n <= 2) field(dtfDay, Number(p.Day, int(n)));
      else {
        // DayOfWeek counts from 1 for Sunday and the name tables from 0. The weekday is added as
        // plain text and not as a field, so the caret passes over it.
        int dow = DayOfWeek(std::trunc(FDateTime)) - 1;
        text += n == 3 ? FormatSettings.ShortDayNames[dow] : FormatSettings.LongDayNames[dow];
      }
    } else if (!time && lc == 'm') {
      if (n <= 2) field(dtfMonth, Number(p.Month, int(n)));
      else
        field(dtfMonth, n == 3 ? FormatSettings.ShortMonthNames[p.Month - 1]
                               : FormatSettings.LongMonthNames[p.Month - 1]);
    } else if (!time && lc == 'y') {
      field(dtfYear, n <= 2 ? Number(p.Year % 100, 2) : Number(p.Year, 4));
    } else if (time && lc == 'h') {
      int h = hour12 ? (p.Hour % 12 == 0 ? 12 : p.Hour % 12) : p.Hour;
      field(dtfHour, Number(h, n >= 2 ? 2 : 1));
    } else if (time && (lc == 'm' || lc == 'n')) {
      field(dtfMinute, Number(p.Minute, 2));
    } else if (time && lc == 's') {
      field(dtfSecond, Number(p.Second, 2));
    } else if (c == ':' && time) {
      text += FormatSettings.TimeSeparator;
      n = 1;
    } else {
      text += c;
      n = 1;
    }
    i += n;
  }
  FDisplayText = text;
  FFields = std::move(fields);
  if (FFieldIndex >= int(FFields.size())) FFieldIndex = std::max(0, int(FFields.size()) - 1);
}

AnsiString TDateTimePicker::DisplayText() const { return FDisplayText; }

void TDateTimePicker::Change() {
  if (FOnChange) FOnChange(this);
}

// Editing also ticks the check box. OnChange runs when the value or the tick has really changed,
// so a step that clamping undoes raises nothing. SetDateTime redraws only for a new value, hence
// the extra Invalidate for the tick.
void TDateTimePicker::UserSetDateTime(TDateTime Value) {
  TDateTime before = FDateTime;
  bool wasChecked = FChecked;
  FChecked = true;
  SetDateTime(Value);
  if (FDateTime != before || !wasChecked) {
    Invalidate();
    Change();
  }
}

// A part goes round within its own range and carries nothing over: minute 59 stepped up becomes 0
// and the hour stays. The year stops at 1 and 9999 instead. The marker ignores the sign of Delta,
// so up and down both swap AM and PM.
void TDateTimePicker::StepField(int Delta) {
  if (FFields.empty()) return;
  TParts p = Split(FDateTime);
  switch (FFields[size_t(FFieldIndex)].Kind) {
  case dtfDay: p.Day = Wrap(p.Day + Delta, 1, DaysIn(p.Year, p.Month)); break;
  case dtfMonth:
    p.Month = Wrap(p.Month + Delta, 1, 12);
    p.Day = std::min(p.Day, DaysIn(p.Year, p.Month));
    break;
  case dtfYear:
    p.Year = std::clamp(p.Year + Delta, 1, 9999);
    p.Day = std::min(p.Day, DaysIn(p.Year, p.Month));
    break;
  case dtfHour: p.Hour = Wrap(p.Hour + Delta, 0, 23); break;
  case dtfMinute: p.Minute = Wrap(p.Minute + Delta, 0, 59); break;
  case dtfSecond: p.Second = Wrap(p.Second + Delta, 0, 59); break;
  case dtfAmPm: p.Hour = (p.Hour + 12) % 24; break;
  }
  // OnChange runs inside the next call and may move the caret; the stepped field gets it back.
  int keep = FFieldIndex;
  UserSetDateTime(Compose(p));
  FFieldIndex = keep;
}

// Digits typed into a field build its number: a field moves on to the next one when it is full
// (two digits, four for a year) or when no further digit could keep it in range. A number out of
// range starts over with the last digit.
void TDateTimePicker::TypeDigit(int Digit) {
  if (FFields.empty()) return;
  TDTFieldKind kind = FFields[size_t(FFieldIndex)].Kind;
  if (kind == dtfAmPm) return;
  const bool hour12 = FKind == dtkTime && Is12Hour(Picture());
  TParts p = Split(FDateTime);
  const int lo = FieldMin(kind, hour12), hi = FieldMax(kind, p, hour12);
  const size_t width = kind == dtfYear ? 4 : 2;
  FTyped += char('0' + Digit);
  int v = std::atoi(FTyped.c_str());
  // In a month of 31 days, 3 then 2 makes 32, so the field starts again with 2. In a month field,
  // 1 then 3 makes 13 and starts again with 3, which is full at once because 30 is above 12.
  if (v > hi) {
    FTyped = AnsiString(1, char('0' + Digit));
    v = Digit;
  }
  // Full by width, as with 05, or because one more digit must overshoot: 4 typed for a day is full
  // since 40 is too large, while 3 waits because 30 may still come.
  bool full = FTyped.size() >= width || (kind != dtfYear && v * 10 > hi);
  if (kind == dtfYear && !full) {
    Invalidate();
    return; // a year counts once its four digits are in
  }
  if (v >= lo) {
    switch (kind) {
    case dtfDay: p.Day = v; break;
    case dtfMonth:
      p.Month = v;
      p.Day = std::min(p.Day, DaysIn(p.Year, v));
      break;
    case dtfYear:
      p.Year = v;
      p.Day = std::min(p.Day, DaysIn(v, p.Month));
      break;
    // The remainder turns 12 into 0, then the half of the day already set is added: from 15:00,
    // typing 12 gives 12:00 and typing 4 gives 16:00.
    case dtfHour: p.Hour = hour12 ? (v % 12) + (p.Hour >= 12 ? 12 : 0) : v; break;
    case dtfMinute: p.Minute = v; break;
    case dtfSecond: p.Second = v; break;
    case dtfAmPm: break;
    }
    int keep = FFieldIndex;
    AnsiString typed = FTyped;
    UserSetDateTime(Compose(p));
    FFieldIndex = keep;
    FTyped = typed;
  }
  if (full) {
    FTyped.clear();
    if (FFieldIndex + 1 < int(FFields.size())) ++FFieldIndex;
  }
  Invalidate();
}

void TDateTimePicker::CommitTyped() {
  // An unfinished year is dropped; the other fields took their digits as they came.
  FTyped.clear();
}

TRect TDateTimePicker::ButtonRect() const {
  TRect r = ClientRect();
  return TRect(r.Right - GetSystemMetrics(SM_CXVSCROLL), r.Top, r.Right, r.Bottom);
}

TRect TDateTimePicker::CheckboxRect() const {
  if (!FShowCheckbox) return TRect();
  TRect r = ClientRect();
  int top = r.Top + (r.Height() - CheckboxSize) / 2;
  return Bounds(r.Left + 2, top, CheckboxSize, CheckboxSize);
}

void TDateTimePicker::Paint() {
  // Nothing here is told when FormatSettings changes, so the text and fields are made afresh for
  // each paint.
  BuildFields();
  TCanvas* c = Canvas();
  TRect r = ClientRect();
  c->Brush()->SetColor(FEnabled ? FColor : clBtnFace);
  c->FillRect(r);
  TRect cb = CheckboxRect();
  if (!cb.IsEmpty()) {
    UINT st = UINT(DFCS_BUTTONCHECK) | (FChecked ? UINT(DFCS_CHECKED) : 0u) |
              (FEnabled ? 0u : UINT(DFCS_INACTIVE));
    DrawFrameControl(c->Handle(), &cb, DFC_BUTTON, st);
  }
  TRect br = ButtonRect();
  int x = (cb.IsEmpty() ? r.Left : cb.Right) + 2;
  bool greyed = !FEnabled || (FShowCheckbox && !FChecked);
  bool focused = Focused() && !greyed;
  SetBkMode(c->Handle(), TRANSPARENT);
  int y = r.Top + (r.Height() - c->TextHeight("0")) / 2;
  // The caret's field in the selection colours.
  if (focused && FFieldIndex < int(FFields.size())) {
    const TField& f = FFields[size_t(FFieldIndex)];
    int fx = x + c->TextWidth(FDisplayText.substr(0, size_t(f.Start)));
    int fw = c->TextWidth(FDisplayText.substr(size_t(f.Start), size_t(f.Length)));
    c->Brush()->SetColor(clHighlight);
    c->FillRect(TRect(fx, r.Top + 2, fx + fw, r.Bottom - 2));
  }
  c->Font()->SetColor(greyed ? clGrayText : FFont->Color());
  c->Brush()->SetStyle(bsClear);
  TRect clip(x, r.Top, br.Left, r.Bottom);
  c->TextRect(clip, x, y, FDisplayText);
  if (focused && FFieldIndex < int(FFields.size())) {
    const TField& f = FFields[size_t(FFieldIndex)];
    int fx = x + c->TextWidth(FDisplayText.substr(0, size_t(f.Start)));
    c->Font()->SetColor(clHighlightText);
    c->TextRect(clip, fx, y, FDisplayText.substr(size_t(f.Start), size_t(f.Length)));
  }
  c->Brush()->SetStyle(bsSolid);
  UINT dis = FEnabled ? 0u : UINT(DFCS_INACTIVE);
  if (FKind == dtkDate && FDateMode == dmComboBox) {
    UINT state = UINT(DFCS_SCROLLCOMBOBOX) | dis | (FCalendar ? UINT(DFCS_PUSHED) : 0u);
    DrawFrameControl(c->Handle(), &br, DFC_SCROLL, state);
  } else {
    TRect up(br.Left, br.Top, br.Right, br.Top + br.Height() / 2);
    TRect down(br.Left, up.Bottom, br.Right, br.Bottom);
    DrawFrameControl(c->Handle(), &up, DFC_SCROLL, UINT(DFCS_SCROLLUP) | dis);
    DrawFrameControl(c->Handle(), &down, DFC_SCROLL, UINT(DFCS_SCROLLDOWN) | dis);
  }
}

void TDateTimePicker::SetDroppedDown(bool Value) {
  if (Value == DroppedDown()) return;
  if (Value) {
    if (FKind != dtkDate || FDateMode != dmComboBox) return;
    if (FOnDropDown) FOnDropDown(this);
    if (FCalendar) return; // the handler dropped it already
    auto* cal = new TDTCalendarPopup(this);
    FCalendar = cal;
    cal->SetSelected(FDateTime);
    TPoint p = ClientToScreen(Point(0, FHeight));
    // Seven rows fit below the title: the day names and six weeks. Six weeks hold the longest
    // month in its worst place, since 31 days that begin in the last column fill 1 + 7 + 7 + 7 + 7
    // + 2 cells.
    cal->SetBounds(p.X, p.Y, 7 * TDTCalendarPopup::CellWidth + 8,
                   TDTCalendarPopup::TitleHeight + 7 * TDTCalendarPopup::CellHeight + 6);
    cal->HandleNeeded();
    ::SetWindowPos(cal->Handle(), HWND_TOPMOST, 0, 0, 0, 0,
                   SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE | SWP_SHOWWINDOW);
  } else {
    // The member is cleared before the calendar is freed, so that a call coming back during the
    // delete or from OnCloseUp finds the picker closed already.
    TDTCalendarPopup* cal = FCalendar;
    FCalendar = nullptr;
    delete cal;
    if (FOnCloseUp) FOnCloseUp(this);
  }
  Invalidate();
}

// A posted request can arrive after the calendar has gone, for instance when the focus left first,
// and then does nothing. The day is read before UserSetDateTime, because an OnChange handler may
// itself close the calendar.
void TDateTimePicker::CloseCalendar(bool Take) {
  if (!FCalendar) return;
  TDateTime d = FCalendar->Selected();
  // The chosen day with the time of day kept, as a change by the user; then the calendar goes.
  if (Take) {
    TDateTime t = Time();
    UserSetDateTime(d >= 0 ? d + t : d - t);
  }
  SetDroppedDown(false);
}

// A key of 0 has been dealt with already. While the calendar is open, keys that do not close it
// are offered to it and do not reach the fields. While it is closed, an unticked check box blocks
// stepping, yet Up and Down are still taken.
void TDateTimePicker::KeyDown(Word& Key, TShiftState Shift) {
  TCustomControl::KeyDown(Key, Shift);
  if (Key == 0) return;
  if (FCalendar) {
    if (Key == VK_RETURN) {
      CloseCalendar(true);
      Key = 0;
      return;
    }
    if (Key == VK_ESCAPE || Key == VK_F4 || (Key == VK_UP && Shift.Contains(ssAlt))) {
      CloseCalendar(false);
      Key = 0;
      return;
    }
    if (FCalendar->HandleKey(Key)) Key = 0;
    return;
  }
  switch (Key) {
  case VK_F4: SetDroppedDown(true); break;
  case VK_DOWN:
    if (Shift.Contains(ssAlt)) SetDroppedDown(true);
    else if (!FShowCheckbox || FChecked) StepField(-1);
    break;
  case VK_UP:
    if (!FShowCheckbox || FChecked) StepField(1);
    break;
  case VK_LEFT: SetFieldIndex(FFieldIndex - 1); break;
  case VK_RIGHT: SetFieldIndex(FFieldIndex + 1); break;
  case VK_HOME: SetFieldIndex(0); break;
  case VK_END: SetFieldIndex(int(FFields.size()) - 1); break;
  default: return;
  }
  Key = 0;
}

void TDateTimePicker::KeyPress(char& Key) {
  TCustomControl::KeyPress(Key);
  // Space flips the tick and leaves the date alone, so OnChange is raised from here and not
  // through UserSetDateTime, which sets the tick and could not clear it.
  if (Key == ' ' && FShowCheckbox) {
    FChecked = !FChecked;
    Invalidate();
    Change();
    Key = 0;
    return;
  }
  if (Key >= '0' && Key <= '9' && !FCalendar && (!FShowCheckbox || FChecked)) {
    TypeDigit(Key - '0');
    Key = 0;
  }
}

void TDateTimePicker::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  if (Button == mbLeft && FEnabled) {
    if (CanFocus() && !Focused()) SetFocus();
    TPoint pt(X, Y);
    TRect br = ButtonRect();
    if (PtInRect(CheckboxRect(), pt)) {
      FChecked = !FChecked;
      Invalidate();
      Change();
    } else if (PtInRect(br, pt)) {
      if (FKind == dtkDate && FDateMode == dmComboBox) SetDroppedDown(!DroppedDown());
      else if (!FShowCheckbox || FChecked) StepField(Y < br.Top + br.Height() / 2 ? 1 : -1);
    } else {
      // A click on a field puts the caret there.
      TCanvas* c = Canvas();
      c->Font()->Assign(FFont.get());
      TRect cb = CheckboxRect();
      int x0 = (cb.IsEmpty() ? 0 : cb.Right) + 2;
      for (size_t i = 0; i < FFields.size(); ++i) {
        int fx = x0 + c->TextWidth(FDisplayText.substr(0, size_t(FFields[i].Start)));
        int fw =
            c->TextWidth(FDisplayText.substr(size_t(FFields[i].Start), size_t(FFields[i].Length)));
        if (X >= fx && X < fx + fw + 2) {
          SetFieldIndex(int(i));
          break;
        }
      }
    }
  }
  TCustomControl::MouseDown(Button, Shift, X, Y);
}

void TDateTimePicker::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
  case WM_GETDLGCODE:
    // While the calendar is open all keys are claimed, so that Enter and Esc close the calendar
    // instead of pressing the dialog's default or cancel button.
    Message.Result = DLGC_WANTARROWS | DLGC_WANTCHARS | (FCalendar ? DLGC_WANTALLKEYS : 0);
    return;
  case WM_KILLFOCUS:
    // Leaving the picker drops an unfinished year and closes the calendar without taking its day.
    // A click on the calendar does not lead here, as the calendar refuses activation.
    CommitTyped();
    SetDroppedDown(false);
    Invalidate();
    break;
  case WM_SETFOCUS: Invalidate(); break;
  case CM_CLOSEUPCALENDAR: CloseCalendar(Message.WParam != 0); return;
  default: break;
  }
  TCustomControl::Dispatch(Message);
}

// ---------------------------------------------------------------------------------------------
TDTCalendarPopup::TDTCalendarPopup(TDateTimePicker* Picker)
    : TCustomControl(nullptr), FPicker(Picker) {
  FControlStyle = {csOpaque};
  FColor = clWindow;
  FParentColor = false;
  FBrush->SetColor(FColor);
  FSelected = std::trunc(Picker->DateTime());
  TParts p = Split(FSelected);
  FYear = p.Year;
  FMonth = p.Month;
}

void TDTCalendarPopup::CreateParams(TCreateParams& Params) {
  TCustomControl::CreateParams(Params);
  // A top-level pop-up and not a child window, so that it can reach beyond the edges of the form.
  // The no-activate style works together with the answer to WM_MOUSEACTIVATE in Dispatch.
  Params.Style = WS_POPUP | WS_BORDER;
  Params.ExStyle = WS_EX_TOOLWINDOW | WS_EX_TOPMOST | WS_EX_NOACTIVATE;
  Params.WndParent = nullptr;
}

// Also turns the page to the month of the chosen day, so a key that steps off the end of one month
// brings up the next.
void TDTCalendarPopup::SetSelected(TDateTime Value) {
  // The choice stays inside the picker's limits, day by day.
  TDateTime d = std::trunc(Value);
  if (FPicker->FMinDate != 0) d = std::max(d, std::trunc(FPicker->FMinDate));
  if (FPicker->FMaxDate != 0) d = std::min(d, std::trunc(FPicker->FMaxDate));
  FSelected = d;
  TParts p = Split(d);
  FYear = p.Year;
  FMonth = p.Month;
  Invalidate();
}

void TDTCalendarPopup::ShowMonth(int Delta) {
  // Year and month become one count of months, so that a step carries over the year: January 2024
  // less one is 2024 * 12 + 0 - 1 = 24287, which divides into 2023 and remainder 11, December. The
  // selected day does not move.
  int m = FYear * 12 + (FMonth - 1) + Delta;
  m = std::clamp(m, 12 * 1, 12 * 9999 + 11);
  FYear = m / 12;
  FMonth = m % 12 + 1;
  Invalidate();
}

TDateTime TDTCalendarPopup::FirstShown() const {
  TDateTime first = EncodeDate(Word(FYear), Word(FMonth), 1);
  // DayOfWeek counts from Sunday (1); FirstWeekDay from Monday (0).
  int fromMonday = (DayOfWeek(first) + 5) % 7;
  // The number of days of the previous month shown before the first. With a month that begins on
  // Thursday (3) and weeks that begin on Sunday (6) it is (3 - 6 + 7) % 7 = 4, Sunday to
  // Wednesday.
  int offset = (fromMonday - FormatSettings.FirstWeekDay + 7) % 7;
  return first - offset;
}

TRect TDTCalendarPopup::CellRect(int Row, int Column) const {
  return Bounds(4 + Column * CellWidth, TitleHeight + CellHeight + Row * CellHeight, CellWidth,
                CellHeight);
}
TRect TDTCalendarPopup::PrevRect() const { return Bounds(4, 2, 20, 20); }
TRect TDTCalendarPopup::NextRect() const { return Bounds(FWidth - 2 - 4 - 20, 2, 20, 20); }

TDateTime TDTCalendarPopup::CellDate(int Row, int Column) const {
  return FirstShown() + Row * 7 + Column;
}

// Returns false for a key it has no use for, which the picker then leaves unhandled. A step past a
// limit of the picker lands on the limit, by way of SetSelected.
bool TDTCalendarPopup::HandleKey(Word Key) {
  TDateTime d = FSelected;
  switch (Key) {
  case VK_LEFT: d -= 1; break;
  case VK_RIGHT: d += 1; break;
  case VK_UP: d -= 7; break;
  case VK_DOWN: d += 7; break;
  case VK_PRIOR: d = IncMonth(d, -1); break;
  case VK_NEXT: d = IncMonth(d, 1); break;
  default: return false;
  }
  SetSelected(d);
  return true;
}

void TDTCalendarPopup::Paint() {
  TCanvas* c = Canvas();
  TRect r = ClientRect();
  c->Brush()->SetColor(clWindow);
  c->FillRect(r);
  SetBkMode(c->Handle(), TRANSPARENT);
  // Title: the month and year between the arrows.
  TRect title(r.Left, r.Top, r.Right, r.Top + TitleHeight);
  c->Brush()->SetColor(clBtnFace);
  c->FillRect(title);
  TRect pr = PrevRect(), nr = NextRect();
  DrawFrameControl(c->Handle(), &pr, DFC_SCROLL, UINT(DFCS_SCROLLLEFT));
  DrawFrameControl(c->Handle(), &nr, DFC_SCROLL, UINT(DFCS_SCROLLRIGHT));
  AnsiString t = FormatSettings.LongMonthNames[FMonth - 1] + " " + IntToStr(FYear);
  c->Font()->SetColor(clBtnText);
  // Text over what is there: the canvas's fills turn the background mode opaque again.
  SetBkMode(c->Handle(), TRANSPARENT);
  DrawText(c->Handle(), t.c_str(), int(t.size()), &title,
           DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
  // Day names, from the locale's first day of the week.
  c->Font()->SetColor(clWindowText);
  for (int col = 0; col < 7; ++col) {
    TRect cr = CellRect(0, col);
    OffsetRect(cr, 0, -CellHeight);
    const AnsiString& n = FormatSettings.ShortDayNames[(FormatSettings.FirstWeekDay + col + 1) % 7];
    SetBkMode(c->Handle(), TRANSPARENT);
    DrawText(c->Handle(), n.c_str(), int(n.size()), &cr,
             DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
  }
  c->Pen()->SetColor(clBtnShadow);
  c->MoveTo(4, TitleHeight + CellHeight - 1);
  c->LineTo(4 + 7 * CellWidth, TitleHeight + CellHeight - 1);
  const TDateTime today = std::trunc(Now());
  for (int row = 0; row < 6; ++row)
    for (int col = 0; col < 7; ++col) {
      TDateTime d = CellDate(row, col);
      TRect cr = CellRect(row, col);
      TParts p = Split(d);
      bool selected = d == FSelected;
      if (selected) {
        c->Brush()->SetColor(clHighlight);
        c->FillRect(cr);
      }
      bool inMonth = p.Month == FMonth;
      bool allowed = (FPicker->FMinDate == 0 || d >= std::trunc(FPicker->FMinDate)) &&
                     (FPicker->FMaxDate == 0 || d <= std::trunc(FPicker->FMaxDate));
      c->Font()->SetColor(selected ? clHighlightText
                                   : (inMonth && allowed ? clWindowText : clGrayText));
      AnsiString n = IntToStr(p.Day);
      SetBkMode(c->Handle(), TRANSPARENT);
      DrawText(c->Handle(), n.c_str(), int(n.size()), &cr, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
      if (d == today) {
        c->Brush()->SetColor(clRed);
        c->FrameRect(cr);
      }
    }
}

void TDTCalendarPopup::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TCustomControl::MouseDown(Button, Shift, X, Y);
  if (Button != mbLeft) return;
  TPoint p(X, Y);
  if (PtInRect(PrevRect(), p)) {
    ShowMonth(-1);
    return;
  }
  if (PtInRect(NextRect(), p)) {
    ShowMonth(1);
    return;
  }
  for (int row = 0; row < 6; ++row)
    for (int col = 0; col < 7; ++col)
      if (PtInRect(CellRect(row, col), p)) {
        TDateTime d = CellDate(row, col);
        bool allowed = (FPicker->FMinDate == 0 || d >= std::trunc(FPicker->FMinDate)) &&
                       (FPicker->FMaxDate == 0 || d <= std::trunc(FPicker->FMaxDate));
        if (!allowed) return;
        // Stored directly, since the day has passed the limits just above and the page need not
        // turn. The picker reads it through Selected when the posted message arrives. A greyed day
        // of a neighbouring month can be taken too, if the limits allow it.
        FSelected = d;
        Invalidate();
        if (FPicker->HandleAllocated()) PostMessage(FPicker->Handle(), CM_CLOSEUPCALENDAR, 1, 0);
        return;
      }
}

void TDTCalendarPopup::Dispatch(TMessage& Message) {
  // The calendar never takes the activation or the focus from the form.
  if (Message.Msg == WM_MOUSEACTIVATE) {
    Message.Result = MA_NOACTIVATE;
    return;
  }
  TCustomControl::Dispatch(Message);
}
