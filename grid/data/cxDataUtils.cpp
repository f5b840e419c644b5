/*
 * Gives the data layer its currency-format, date, week and text helpers, and the do-nothing
 * defaults of an editor's data binding. The helpers keep nothing between calls: the currency
 * format and the week functions read the locale each time. GetStartOfWeek builds on
 * GetFirstDayOfWeek, and both count days from Sunday as 0. The binding passes its three
 * notifications on to handlers where these are assigned; its value methods are virtual, for
 * descendants to override.
 */
#include "grid/data/cxDataUtils.h"

#include <cmath>

#include "platform/classes/Classes.h"
#include "platform/rtl/Locale.h"
#include "platform/rtl/SysUtils.h"

IMPLEMENT_CLASS_FACTORY(TcxCustomDataBinding, TPersistent)
IMPLEMENT_CLASS_FACTORY(TcxDataBinding, TcxCustomDataBinding)

AnsiString GetCurrencyDisplayFormat() {
  AnsiString format = ",0";
  if (FormatSettings.CurrencyDecimals > 0)
    format.append(1, '.').append(FormatSettings.CurrencyDecimals, '0');
  AnsiString symbol;
  // Unquoted, a comma or full stop in the symbol would be read as part of the number format: "kr."
  // becomes "kr'.'".
  for (char c : FormatSettings.CurrencyString) {
    if (c == ',' || c == '.') symbol.append(1, '\'').append(1, c).append(1, '\'');
    else symbol += c;
  }
  if (symbol.empty()) return format;
  switch (FormatSettings.CurrencyFormat) {
  case 0: return symbol + format;
  case 1: return format + symbol;
  case 2: return symbol + " " + format;
  case 3: return format + " " + symbol;
  default: return format;
  }
}

TDateTime DateValueOf(TDateTime D) { return std::trunc(D); }
TDateTime TimeValueOf(TDateTime D) { return D - std::trunc(D); }

int GetFirstDayOfWeek() {
  // The locale counts from Monday (0); the week operators count from Sunday (0).
  const int monday0 = StrToIntDef(GetLocaleStr(GetThreadLocale(), LOCALE_IFIRSTDAYOFWEEK, "0"), 0);
  // Sunday, 6 in the locale's count, wraps to 0; Monday, 0 there, becomes 1.
  return (monday0 + 1) % 7;
}

TDateTime GetStartOfWeek(TDateTime D) {
  const int f = GetFirstDayOfWeek();
  const int w = DayOfWeek(D) - 1;
  // With weeks starting on Monday (1), a Wednesday (3) goes back 3 - 1 = 2 days, and a Sunday (0)
  // goes back 7 - 1 = 6.
  return w >= f ? DateValueOf(D) - (w - f) : DateValueOf(D) - 7 + (f - w);
}

bool MatchTextCaseInsensitive(const AnsiString& Text, const AnsiString& Pattern, bool Partial) {
  // Letter by letter, as AnsiUpperCase folds each alone: no copies of either text.
  const size_t n = Pattern.size();
  // The lengths are settled first, so the loop below cannot index past the end of Text.
  if (Partial && n != 0 ? Text.size() < n : Text.size() != n) return false;
  for (size_t i = 0; i < n; ++i)
    if (Text[i] != Pattern[i] && AnsiUpperChar(Text[i]) != AnsiUpperChar(Pattern[i])) return false;
  return true;
}

// ---------------------------------------------------------------------------------------------

TcxCustomDataBinding::TcxCustomDataBinding(TComponent* AOwner, TComponent* AControl)
    : FControl(AControl), FOwner(AOwner) {}

TPersistent* TcxCustomDataBinding::GetOwner() { return FOwner; }

void TcxCustomDataBinding::DoDataChange() {
  if (FOnDataChange) FOnDataChange(this);
}
void TcxCustomDataBinding::DoDataSetChange() {
  if (FOnDataSetChange) FOnDataSetChange(this);
}
void TcxCustomDataBinding::DoUpdateData() {
  if (FOnUpdateData) FOnUpdateData(this);
}
bool TcxCustomDataBinding::HandleExecuteAction(TBasicAction*) { return false; }
bool TcxCustomDataBinding::HandleUpdateAction(TBasicAction*) { return false; }
Variant TcxCustomDataBinding::GetStoredValue(TcxEditValueKind, bool) { return Null(); }
bool TcxCustomDataBinding::CanReadValue() { return true; }
void TcxCustomDataBinding::DiscardChanges() {}
bool TcxCustomDataBinding::CanModifyValue() { return true; }
void TcxCustomDataBinding::SetStoredValue(TcxEditValueKind, const Variant&) {}
void TcxCustomDataBinding::PostValue() {}
