/*
 * Edits a time of day on top of the spin editor, as a day count whose fraction is the time. A
 * listener holds the edit masks and rebuilds them when the formats change; the properties pick a
 * mask by row and convert between values and text. The control keeps the value's date in
 * FDatePart, which InternalSetEditValue sets, and SetTime and DisplayValueToEditValue add it back,
 * so a new time leaves the date alone. Stepping acts on the part at the selection: DoStep selects
 * it, GetTimePart names it, and GetIncrement turns it into a fraction of a day.
 */
#include "grid/editors/cxTimeEdit.h"

#include <cmath>

#include "grid/data/cxVariants.h"
#include "grid/editors/cxDateUtils.h"
#include "grid/editors/cxEditPublished.h"
#include "grid/foundation/cxClasses.h"
#include "platform/classes/ResStrings.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Locale.h"
#include "platform/rtl/ScopeExit.h"
#include "platform/rtl/SysUtils.h"
#include "platform/rtl/Variants.h"
#include "platform/user/WinUser.h"

RESOURCESTRING(cxSEditTimeConvertError, "Could not convert to time")
RESOURCESTRING(scxSEditRepositoryTimeItem, "TimeEdit|Represents an editor displaying time values")

IMPLEMENT_CLASS_FACTORY(TcxCustomTimeEditProperties, TcxCustomSpinEditProperties)
BEGIN_PUBLISHED(TcxTimeEditProperties, TcxCustomTimeEditProperties)
  PUBLISH_EDIT_ALIGNMENT
  PUBLISH_EDIT_AUTOSELECT(true)
  PUBLISH_EDIT_BEEPONERROR(false)
  PUBLISH_TEXT_HIDESELECTION
  PUBLISH_EDIT_IMMEDIATEPOST
  PUBLISH_EDIT_READONLY
  PUBLISH_PROPERTY_DEFAULT(ShowDate, false)
  PUBLISH_PROPERTY_DEFAULT(TimeFormat, tfHourMinSec)
  PUBLISH_PROPERTY_DEFAULT(Use24HourFormat, true)
  PUBLISH_PROPERTY_DEFAULT(UseCtrlIncrement, false)
  PUBLISH_EDIT_USELEFTALIGNMENT
  PUBLISH_EDIT_ONCHANGE
  PUBLISH_EDIT_ONEDITVALUECHANGED
  PUBLISH_EDIT_ONVALIDATE
END_PUBLISHED(TcxTimeEditProperties, TcxCustomTimeEditProperties)
IMPLEMENT_CLASS_FACTORY(TcxCustomTimeEdit, TcxCustomSpinEdit)
// The value is stored as EditValue; Time is the same value as a time of day.
BEGIN_PUBLISHED(TcxTimeEdit, TcxCustomTimeEdit)
  PUBLISH_EDIT_EDITVALUE
  PUBLISH_PROPERTY_NOT_STORED(Time)
END_PUBLISHED(TcxTimeEdit, TcxCustomTimeEdit)

// The time editor: its properties class in the editors' registry, its control class with the form
// reader.
void RegisterTimeEdit() {
  GetRegisteredEditProperties()->Register(&TcxTimeEditProperties::ClassInfoData,
                                          GetResourceString(&scxSEditRepositoryTimeItem));
  RegisterClass(TcxTimeEdit::StaticClass());
}

namespace {

// Steps are fractions of a day, the unit of TDateTime: half a day swaps AM and PM, and 1/1440 is
// one minute.
constexpr double AmPmStep = 0.5, HourStep = 1.0 / 24, MinuteStep = 1.0 / 1440,
                 SecondStep = 1.0 / 86400;

// Zero counts as positive. With a result of 0 here, a value without a date would lose its time
// when the time is multiplied by the sign of FDatePart.
double Sign(double X) { return X >= 0 ? 1.0 : -1.0; }
// Truncates toward zero, so the fraction keeps the sign of X: -2.25 gives -0.25, not 0.75.
double FracOf(double X) { return X - std::trunc(X); }
} // namespace

// Even rows are the 12-hour formats and odd rows the 24-hour ones, from the longest to the hour
// alone. BuildMasks fills FMasks in the same order, so a change to one table needs the same change
// in the other. A row outside 0 to 5 gets the full 24-hour format.
const char* GetTimeEditDisplayFormat(int ARow) {
  static const char* const Formats[6] = {"hh:nn:ss ampm", "hh:nn:ss", "hh:nn ampm",
                                         "hh:nn",         "hh ampm",  "hh"};
  return Formats[ARow < 0 || ARow > 5 ? 1 : ARow];
}

AnsiString GetTimeEditMask(int ARow) { return GetTimeEditFormatListener()->Mask(ARow); }

// ---------------------------------------------------------------------------------------------
// Format listener

TcxTimeEditFormatListener::TcxTimeEditFormatListener() {
  BuildMasks();
  GetFormatController()->AddListener(this);
}

TcxTimeEditFormatListener::~TcxTimeEditFormatListener() {
  GetFormatController()->RemoveListener(this);
}

void TcxTimeEditFormatListener::FormatChanged() { BuildMasks(); }

// The designator's width taken from noon in the locale's 12-hour picture: one any-character
// position per character after the digits, blanks kept, trailing blanks dropped.
void TcxTimeEditFormatListener::BuildMasks() {
  // 1.5 is noon, so the text starts with the eight characters "12:00:00" and the designator begins
  // at index 8. With " PM" the tail becomes " cc" and the first mask "00:00:00 cc;1;0"; a locale
  // with no designator leaves an empty tail.
  const AnsiString noon = FormatDateTime("hh:mm:ss AMPM", 1.5);
  AnsiString tail;
  for (size_t i = 8; i < noon.size(); ++i) tail += noon[i] == ' ' ? ' ' : 'c';
  while (!tail.empty() && tail.back() == ' ') tail.pop_back();
  const char* const digits[3] = {"00:00:00", "00:00", "00"};
  for (int f = 0; f < 3; ++f) {
    FMasks[f * 2] = AnsiString(digits[f]) + tail + ";1;0";
    FMasks[f * 2 + 1] = AnsiString(digits[f]) + ";1;0";
  }
}

TcxTimeEditFormatListener* GetTimeEditFormatListener() {
  // The controller first: it makes the listener (this call again), and outlives it at exit.
  GetFormatController();
  static TcxTimeEditFormatListener listener;
  return &listener;
}

// ---------------------------------------------------------------------------------------------
// Properties

TcxCustomTimeEditProperties::TcxCustomTimeEditProperties(TPersistent* AOwner)
    : TcxCustomSpinEditProperties(AOwner) {
  // The setters below run inside one update, and the scope exit closes it even if one of them
  // throws.
  BeginUpdate();
  TScopeExit end([this] { EndUpdate(false); });
  SetValueType(vtFloat);
  SetEditMask(GetTimeEditMask(Row()));
  SetIgnoreMaskBlank(true);
  SetMinValue(0);
  // The bounds are fractions of a day like the value itself, so the largest is 86399/86400 and not
  // 1.
  SetMaxValue(EncodeTime(23, 59, 59, 0));
  SetKeepBlanksUnfocused(true);
  // GetTimeEditMask above has already created the mask listener, so that one registers with the
  // controller before this object does. FormatChanged here reads masks which that listener must
  // have rebuilt first.
  GetFormatController()->AddListener(this);
}

TcxCustomTimeEditProperties::~TcxCustomTimeEditProperties() {
  GetFormatController()->RemoveListener(this);
}

TcxCustomEditClass TcxCustomTimeEditProperties::GetContainerClass() const {
  return TcxCustomEditClass::Of<TcxTimeEdit>();
}

// Only another time editor's properties carry the three settings copied here; any other source is
// left to the base class. The update bracket groups the notifications that the setters would
// otherwise raise one by one.
void TcxCustomTimeEditProperties::Assign(TPersistent* Source) {
  auto* src = dynamic_cast<TcxCustomTimeEditProperties*>(Source);
  if (!src) return TcxCustomSpinEditProperties::Assign(Source);
  BeginUpdate();
  TScopeExit end([this] { EndUpdate(); });
  TcxCustomSpinEditProperties::Assign(Source);
  SetShowDate(src->FShowDate);
  SetTimeFormat(src->FTimeFormat);
  SetUse24HourFormat(src->FUse24HourFormat);
}

void TcxCustomTimeEditProperties::FormatChanged() {
  BeginUpdate();
  TScopeExit end([this] { EndUpdate(); });
  SetEditMask(GetTimeEditMask(Row()));
}

// The new format is stored first, because the row that selects the mask is worked out afterwards,
// and the mask is in place before Changed announces the new state.
void TcxCustomTimeEditProperties::SetTimeFormat(TcxTimeEditTimeFormat Value) {
  if (FTimeFormat == Value) return;
  FTimeFormat = Value;
  SetEditMask(GetTimeEditMask(Row()));
  Changed();
}

void TcxCustomTimeEditProperties::SetUse24HourFormat(bool Value) {
  if (FUse24HourFormat == Value) return;
  FUse24HourFormat = Value;
  SetEditMask(GetTimeEditMask(Row()));
  Changed();
}

// The mask stays as it is: the date appears only in the unfocused text that PrepareDisplayValue
// builds, never in the text being edited.
void TcxCustomTimeEditProperties::SetShowDate(bool Value) {
  if (FShowDate == Value) return;
  FShowDate = Value;
  Changed();
}

// The trim removes the blank that "hh:nn:ss ampm" leaves at the end when the locale has no
// designator. GetIncrement compares against this result, so it trims its own text as well.
AnsiString TcxCustomTimeEditProperties::FormatTime(TDateTime AValue) const {
  return TrimRight(FormatDateTime(DisplayFormat(), AValue));
}

bool TcxCustomTimeEditProperties::ParseTime(const AnsiString& AText, TDateTime& Value) const {
  // An hour alone reads as that hour: the minutes are added with the locale's own separator,
  // which the parsing expects.
  AnsiString text = AText;
  // "07" becomes "07:00", and in the 12-hour, hour-only format "07 PM" becomes "07:00 PM". The
  // length test comes before text[2] so that the index is within the text.
  const bool hourOnly =
      Length(TrimRight(text)) == 2 ||
      (!FUse24HourFormat && FTimeFormat == tfHour && Length(text) > 2 && text[2] == ' ');
  if (hourOnly) text = text.substr(0, 2) + FormatSettings.TimeSeparator + "00" + text.substr(2);
  return TryStrToTime(text, Value) || TryStrToDateTime(text, Value);
}

void TcxCustomTimeEditProperties::GetEmptyDisplayValue(Variant& Value) {
  Value = Variant(FormatTime(0));
}

// On success the text is rewritten in the display format, so "07" turns into "07:00:00" when
// seconds are shown. On failure the caller's value is left untouched.
bool TcxCustomTimeEditProperties::IsDisplayValueValid(Variant& DisplayValue, bool) {
  TDateTime t = 0;
  if (!ParseTime(VarToStr(DisplayValue), t)) return false;
  DisplayValue = Variant(FormatTime(t));
  return true;
}

bool TcxCustomTimeEditProperties::IsEditValueValid(Variant& AEditValue, bool AEditFocused) {
  if (VarIsStr(AEditValue)) {
    // IsDisplayValueValid rewrites its argument, so it gets a copy and the caller's edit value
    // keeps its own text.
    Variant copy = AEditValue;
    return IsDisplayValueValid(copy, AEditFocused);
  }
  return VarIsDateOrTimeStamp(AEditValue) || VarIsNumericOrBcd(AEditValue);
}

void TcxCustomTimeEditProperties::PrepareDisplayValue(const Variant& AEditValue,
                                                      Variant& DisplayValue, bool AEditFocused) {
  // An editor not yet given a value shows what a Null shows.
  if (VarIsNull(AEditValue) || VarIsEmpty(AEditValue)) {
    DisplayValue = Variant(AEditFocused ? FormatTime(0) : AnsiString());
    return;
  }
  // This check stands outside the try block, so a value of an unsupported type raises the error to
  // the caller, while unreadable text is caught below and replaced.
  if (!VarIsDateOrTimeStamp(AEditValue) && !VarIsNumericOrBcd(AEditValue) && !VarIsStr(AEditValue))
    throw EConvertError(GetResourceString(&cxSEditTimeConvertError));
  AnsiString text;
  try {
    TDateTime v = 0;
    if (VarIsStr(AEditValue)) {
      // The date-and-time reading comes first so that a date in the text is kept for the ShowDate
      // cases; a bare time is the second attempt.
      if (!TryStrToDateTime(VarToStr(AEditValue), v) && !TryStrToTime(VarToStr(AEditValue), v))
        throw EConvertError(GetResourceString(&cxSEditTimeConvertError));
    } else v = AEditValue.AsDouble();
    IcxEditDefaultValuesProvider* provider = GetIDefaultValuesProvider();
    // While focused the text must fit the edit mask, so it uses the display format and leaves the
    // date out. Unfocused, a display format defined by the provider selects the locale's own text.
    // Otherwise the date is shown only if ShowDate is on and the value has one: 45000.5 shows date
    // and time, 0.5 only the time.
    if (AEditFocused) text = FormatDateTime(DisplayFormat(), v);
    else if (provider && provider->IsDisplayFormatDefined(false))
      text = FShowDate ? DateTimeToStr(v) : TimeToStr(v);
    else if (v != 0 && FShowDate && GetDateOnly(v) != 0) text = DateTimeToStr(v);
    else text = FormatDateTime(DisplayFormat(), v);
  } catch (const EConvertError&) {
    // A text that reads as no time shows the current date and time.
    text = DateTimeToStr(Now());
  }
  DisplayValue = Variant(TrimRight(text));
}

// ---------------------------------------------------------------------------------------------
// The editor

TcxCustomTimeEdit::TcxCustomTimeEdit(TComponent* AOwner)
    : TcxCustomSpinEdit(AOwner, TcxCustomEditPropertiesClass::Of<TcxTimeEditProperties>(),
                        TcxEditDataBindingClass::Of<TcxEditDataBinding>()) {}

TcxCustomTimeEditProperties* TcxCustomTimeEdit::GetProperties() const {
  // The cast relies on the constructor, which passes TcxTimeEditProperties as the properties
  // class.
  return static_cast<TcxCustomTimeEditProperties*>(TcxCustomEdit::GetProperties());
}

// While focused the time comes from the text on screen, which may not be stored yet; otherwise it
// comes from the edit value. Text that cannot be read, or a value of another type, counts as
// midnight.
TDateTime TcxCustomTimeEdit::Time() {
  double v = 0;
  if (IsFocused()) {
    AnsiString text;
    GetDisplayText(text);
    Variant ev;
    DisplayValueToEditValue(Variant(text), ev, true);
    if (!VarIsNull(ev)) v = ev.AsDouble();
  } else {
    const Variant& ev = EditValue();
    TDateTime parsed = 0;
    if (VarIsStr(ev)) {
      if (GetProperties()->ParseTime(VarToStr(ev), parsed)) v = parsed;
    } else if (VarIsNumericOrBcd(ev) || VarIsDateOrTimeStamp(ev)) v = ev.AsDouble();
  }
  // Before day zero the fraction still counts forward from midnight: -2.25 is 06:00 on day -2, so
  // its sign is dropped.
  return std::fabs(FracOf(v));
}

// Any date in Value is ignored and the current one kept. The time is added away from zero: with
// FDatePart -2, 06:00 gives -2.25, whereas plain addition would give -1.75, which is 18:00 on day
// -1.
void TcxCustomTimeEdit::SetTime(TDateTime Value) {
  SetEditValue(VarFromDateTime(FDatePart + Sign(FDatePart) * std::fabs(FracOf(Value))));
}

// The value is the time without its date, on the same scale as MinValue and MaxValue.
Variant TcxCustomTimeEdit::GetValue() { return Variant(double(Time())); }

void TcxCustomTimeEdit::SetValue(const Variant& Value) {
  // A Null leaves the present time in place instead of resetting it to midnight.
  if (VarIsNull(Value)) return;
  SetTime(Value.AsDouble());
}

void TcxCustomTimeEdit::InternalSetEditValue(const Variant& Value, bool AValidateEditValue) {
  // Validation takes its argument by reference, so it works on a copy and the base class receives
  // the original value.
  Variant v = Value;
  const bool valid = !AValidateEditValue || GetProperties()->IsEditValueValid(v, IsEditing());
  // FDatePart is renewed before the base class runs, so a conversion made during that call already
  // uses the new date. A Null, a rejected value or text without a readable date resets it to 0;
  // otherwise the old date would stick to the next time entered.
  if (VarIsNull(Value) || !valid) FDatePart = 0;
  else if (VarIsStr(Value)) {
    TDateTime parsed = 0;
    FDatePart = TryStrToDateTime(VarToStr(Value), parsed) ? double(GetDateOnly(parsed)) : 0;
  } else FDatePart = double(GetDateOnly(Value.AsDouble()));
  TcxCustomSpinEdit::InternalSetEditValue(Value, AValidateEditValue);
}

void TcxCustomTimeEdit::DisplayValueToEditValue(const Variant& ADisplayValue, Variant& EditValue,
                                                bool) {
  TcxCustomTimeEditProperties* p = GetProperties();
  const AnsiString display = VarToStr(ADisplayValue);
  // The position must be at least 1, since start - 1 is unsigned.
  const size_t start = size_t(DesignatorStart()); // 1-based
  AnsiString text = display;
  // In 12-hour mode the designator is split off so that minutes can go between it and a lone hour:
  // "07" and " PM" join again as "07:00 PM".
  if (!p->Use24HourFormat()) text = display.substr(0, start - 1);
  if (Length(text) == 2) text += AnsiString(1, FormatSettings.TimeSeparator) + "00";
  if (!p->Use24HourFormat() && display.size() >= start) text += display.substr(start - 1);
  TDateTime t = 0;
  // Text that is no time counts as midnight, so the date survives and no error is raised.
  if (!TryStrToTime(text, t)) t = 0;
  // Uses the same sign rule as SetTime: date 45000 with "18:00" gives 45000.75, and date -2 with
  // "06:00" gives -2.25. A result of exactly 0 is stored as a plain number, not as a date value.
  const double v = Sign(FDatePart) * t + FDatePart;
  EditValue = v != 0 ? VarFromDateTime(v) : Variant(0.0);
}

void TcxCustomTimeEdit::InternalSetDisplayValue(const Variant& Value) {
  if (GetProperties()->Use24HourFormat() || !VarToStr(Value).empty())
    return TcxCustomSpinEdit::InternalSetDisplayValue(Value);
  InnerTextEdit()->SetText("");
}

void TcxCustomTimeEdit::ApplyPropertiesChange(TObject* Sender) {
  // The format may have changed, so the text is rebuilt from the value, but not while focused,
  // when it may hold typing that is not stored yet.
  if (!IsFocused()) DataBinding()->UpdateDisplayValue();
  if (InnerTextEdit()) SetSelection(Length(InnerTextEdit()->Text()), 0);
  TcxCustomSpinEdit::ApplyPropertiesChange(Sender);
}

// Returns 'H', 'N', 'S', or 'A' for the designator, judged by the end of the selection and not by
// its start.
char TcxCustomTimeEdit::GetTimePart() {
  int a = GetSelStart() + GetSelLength();
  const int maxLength = GetProperties()->MaxLength();
  if (maxLength > 0) a = std::min(a, maxLength);
  // The digits take 8, 5 or 2 characters for format values 0, 1 and 2; an end beyond them lies in
  // the designator. An end exactly at the limit still belongs to the last pair of digits.
  if (a > 8 - 3 * int(GetProperties()->TimeFormat())) return 'A';
  const AnsiString format = UpperCase(GetProperties()->DisplayFormat());
  auto at = [&](int Pos) {
    return Pos >= 1 && Pos <= Length(format) ? format[size_t(Pos - 1)] : ' ';
  };
  const char c = at(a);
  if (c == 'H' || c == 'N' || c == 'S') return c;
  // On a separator the part before it counts: in "HH:NN:SS" an end of 3 falls on the colon and
  // gives 'H'. An end of 0 takes the first letter.
  return a < 2 ? at(1) : at(a - 1);
}

bool TcxCustomTimeEdit::IsValidChar(char AChar) {
  if (AChar == '\b' || AChar == '.') return true;
  const unsigned char c = static_cast<unsigned char>(AChar);
  const bool digit = AChar >= '0' && AChar <= '9';
  const int selStart = GetSelStart();
  switch (GetTimePart()) {
  // The designator cannot be typed, only toggled by stepping, so just control characters pass.
  case 'A': return c < 32;
  case 'H': {
    if (!digit) return false;
    AnsiString text;
    GetDisplayText(text);
    AnsiString hour = text.substr(0, 2);
    while (hour.size() < 2) hour += '0';
    // The hour is judged as it would read after the key: '2' typed over the first digit of "19"
    // gives "29" and is refused. With the selection start past the hour, the present hour is
    // tested unchanged.
    if (selStart < 2) hour[size_t(selStart)] = AChar;
    if (hour[0] < '0' || hour[0] > '9' || hour[1] < '0' || hour[1] > '9') return false;
    const int h = (hour[0] - '0') * 10 + (hour[1] - '0');
    return GetProperties()->Use24HourFormat() ? h <= 23 : h >= 1 && h <= 12;
  }
  case 'N':
    // Offset 3 is the tens digit of the minutes, which stops at 5; offset 6 below is the same for
    // seconds. With one character selected at offset 3 the end is 4, which GetTimePart reads as
    // 'N'.
    if (selStart == 3) return AChar >= '0' && AChar <= '5';
    return true;
  case 'S':
    if (selStart == 6) return AChar >= '0' && AChar <= '5';
    return true;
  default: return true;
  }
}

// Sets the selection before the base class steps, because GetIncrement learns the part from it
// through GetTimePart.
bool TcxCustomTimeEdit::DoStep(int AKind) {
  if (HandleAllocated() && InnerTextEdit()) {
    const char part = GetTimePart();
    AnsiString text;
    GetDisplayText(text);
    if (part == 'A') {
      int from = DesignatorStart() - 1; // 0-based
      while (from < Length(text) && text[size_t(from)] == ' ') ++from;
      SetSelection(from, Length(text) - from);
    } else {
      const int end = GetSelStart() + GetSelLength();
      // Selects the second digit of a pair, at offset 1, 4 or 7. The ends 2, 5 and 8 then read as
      // hours, minutes and seconds.
      SetSelection(end < 3 ? 1 : end <= 5 ? 4 : 7, 1);
    }
  }
  return TcxCustomSpinEdit::DoStep(AKind);
}

double TcxCustomTimeEdit::GetIncrement(int AKind) {
  TcxCustomTimeEditProperties* p = GetProperties();
  // Kinds 1 and 3 go up, 0 and 2 go down; from 2 on the step is large, which means ten minutes or
  // ten seconds but still one hour.
  const bool up = AKind == 1 || AKind == 3;
  const bool large = AKind >= 2;
  const double value = Time();
  double step = 0;
  switch (GetTimePart()) {
  case 'A': return value < 0.5 ? AmPmStep : -AmPmStep; // every step toggles AM and PM
  case 'H': step = HourStep; break;
  case 'N': step = large ? 10 * MinuteStep : MinuteStep; break;
  default: step = large ? 10 * SecondStep : SecondStep; break;
  }
  if (!up) step = -step;
  // The shown parts hide fractions of a second: a step that lands on a bound as shown lands
  // on it exactly.
  if (p->HasRange()) {
    AnsiString text;
    GetDisplayText(text);
    text = TrimRight(text);
    // With one-second steps, 00:00:01.5 shows as "00:00:01", the same as the minimum plus one
    // step, so the step becomes -1.5 seconds and ends at 00:00:00 instead of half a second above
    // it. Upward, 23:59:58.5 moves by half a second to 23:59:59.
    if (!up && text == p->FormatTime(p->MinValue() + std::fabs(step))) step = p->MinValue() - value;
    else if (up && text == p->FormatTime(p->MaxValue() - step)) step = p->MaxValue() - value;
  }
  return step;
}

void TcxCustomTimeEdit::DoEditKeyDown(Word& Key, TShiftState Shift) {
  if (GetTimePart() == 'A') {
    AnsiString text;
    GetDisplayText(text);
    int designator = DesignatorStart() - 1;
    while (designator < Length(text) && text[size_t(designator)] == ' ') ++designator;
    // Within the designator Backspace only moves the caret left. Windows sends the character of
    // the key as a separate message, so changing Key here does not stop it; the flag makes
    // DoEditKeyPress drop it.
    if (Key == VK_BACK && GetSelStart() != designator) {
      Key = VK_LEFT;
      FSwallowBackspace = true;
    } else if (Key == VK_DELETE) {
      // Delete must not remove the designator, so the base class is not called. The event is
      // therefore raised here, before Key is cleared, so that the handler still sees which key it
      // was.
      if (TcxEditKeyEvent e = OnAfterKeyDown()) e(this, Key, Shift);
      Key = 0;
      return;
    }
  }
  TcxCustomSpinEdit::DoEditKeyDown(Key, Shift);
}

void TcxCustomTimeEdit::DoEditKeyPress(char& Key) {
  if (FSwallowBackspace && Key == '\b') {
    // The flag covers a single character, so the next Backspace reaches the base class unless
    // DoEditKeyDown sets it again.
    FSwallowBackspace = false;
    Key = 0;
    return;
  }
  TcxCustomSpinEdit::DoEditKeyPress(Key);
}
