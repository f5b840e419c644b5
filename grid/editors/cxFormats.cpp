#include "grid/editors/cxFormats.h"

#include <algorithm>
#include <memory>
#include <new>

#include "grid/editors/cxDateUtils.h"
#include "grid/editors/cxTimeEdit.h"
#include "platform/classes/Classes.h"
#include "platform/forms/Forms.h"
#include "platform/rtl/Locale.h"
#include "platform/rtl/SysUtils.h"

IMPLEMENT_CLASS(TcxFormatController, TObject)

namespace {

TcxFormatController* GFormatController = nullptr;

AnsiString BuildCurrencyDisplayFormat() {
  AnsiString f = ",0." + AnsiString(FormatSettings.CurrencyDecimals, '0');
  AnsiString symbol;
  for (char c : FormatSettings.CurrencyString) {
    if (c == ',' || c == '.') symbol += AnsiString("'") + c + "'";
    else symbol += c;
  }
  if (!symbol.empty()) switch (FormatSettings.CurrencyFormat) {
    case 0: f = symbol + f; break;
    case 1: f = f + symbol; break;
    case 2: f = symbol + " " + f; break;
    case 3: f = f + " " + symbol; break;
    default: break;
    }
  return f + ";-" + f;
}

AnsiString BuildDateEditFormat(bool Mask) {
  const AnsiString& s = FormatSettings.ShortDateFormat;
  AnsiString r;
  for (size_t i = 0; i < s.size(); ++i) {
    const char c = s[i];
    if ((c == 'd' || c == 'M') && (i == 0 || s[i - 1] != c) && (i + 1 >= s.size() || s[i + 1] != c))
      r += c;
    r += c;
  }
  if (Mask) {
    // LimitMonthRun: the first run of M keeps at most three letters.
    const size_t at = r.find('M');
    if (at != AnsiString::npos) {
      size_t end = at;
      while (end < r.size() && r[end] == 'M') ++end;
      if (end - at > 3) r.erase(at + 3, end - at - 3);
    }
  }
  return r;
}

AnsiString BuildStandardDateMask() {
  const AnsiString& s = FormatSettings.ShortDateFormat;
  if (s.find('g') != AnsiString::npos) return "";
  AnsiString r = "!";
  for (size_t i = 0; i < s.size();) {
    const char c = s[i];
    if (c == 'M' || c == 'd' || c == 'e' || c == 'y') {
      size_t end = i;
      while (end < s.size() && s[end] == c) ++end;
      if (end - i <= 2) r += "99";
      else if (c == 'y') r += "9999";
      else if (c == 'e') r += "99";
      else r += "lll";
      i = end;
    } else {
      r += c;
      ++i;
    }
  }
  return r + ";1; ";
}

Byte ReadFirstWeekDay() {
  const AnsiString v = GetLocaleStr(GetThreadLocale(), LOCALE_IFIRSTDAYOFWEEK, "0");
  const int day = (StrToIntDef(v, 0) + 1) % 7; // Monday-based to Sunday-based
  return Byte(day);
}

} // namespace

TcxFormatController::TcxFormatController() { GetFormats(); }

TcxFormatController::~TcxFormatController() {
  if (FLocaleListener) RemoveLocaleChangeListener(FLocaleListener);
  if (GFormatController == this) GFormatController = nullptr;
}

void TcxFormatController::GetFormats() {
  if (!GFormatController) GFormatController = this;
  FCurrencyDisplayFormat = BuildCurrencyDisplayFormat();
  FDateEditFormat = BuildDateEditFormat(false);
  FMaskDateEditFormat = BuildDateEditFormat(true);
  FRegExprDateMask = BuildRegExprDateMask(FDateEditFormat, true);
  FStandardDateEditMask = BuildStandardDateMask();
  FFirstWeekDay = ReadFirstWeekDay();
}

void TcxFormatController::HandleNotifyMessage() {
  if (Application && !Application->UpdateFormatSettings()) return;
  // LocaleChanged has reloaded FormatSettings from the locale before calling us.
  GetFormats();
  NotifyListeners();
}

void TcxFormatController::LocaleChangedProc(void* Data) {
  auto* self = static_cast<TcxFormatController*>(Data);
  try {
    self->HandleNotifyMessage();
  } catch (const std::bad_alloc&) {
    throw;
  } catch (...) {
    // A failing listener must not escape into the broadcast (the other locale listeners still
    // have to run): the application's handler reports it; without one it is dropped.
    if (ApplicationHandleException) ApplicationHandleException(self);
  }
}

void TcxFormatController::AddListener(IcxFormatChangeObserver* Listener) {
  if (!Listener || std::find(FListeners.begin(), FListeners.end(), Listener) != FListeners.end())
    return;
  FListeners.push_back(Listener);
  if (!FLocaleListener) FLocaleListener = AddLocaleChangeListener(&LocaleChangedProc, this);
}

void TcxFormatController::RemoveListener(IcxFormatChangeObserver* Listener) {
  FListeners.erase(std::remove(FListeners.begin(), FListeners.end(), Listener), FListeners.end());
  if (FListeners.empty() && FLocaleListener) {
    RemoveLocaleChangeListener(FLocaleListener);
    FLocaleListener = 0;
  }
}

void TcxFormatController::NotifyListeners() {
  // A listener may unregister itself or another while being told: work on a copy.
  const std::vector<IcxFormatChangeObserver*> listeners = FListeners;
  for (IcxFormatChangeObserver* l : listeners)
    if (std::find(FListeners.begin(), FListeners.end(), l) != FListeners.end()) l->FormatChanged();
}

TcxFormatController* GetFormatController() {
  if (!GFormatController) {
    // The locale layer's listener list is touched first, so that it is made before the
    // controller and outlives it at exit (the controller leaves it when destroyed).
    static const bool localeListenersMade = (RemoveLocaleChangeListener(0), true);
    (void)localeListenersMade;
    static std::unique_ptr<TcxFormatController> owned;
    // The constructor makes it the process-wide one.
    owned = std::make_unique<TcxFormatController>();
    // Made after the controller, the listener goes first at exit and leaves it.
    GetTimeEditFormatListener();
  }
  return GFormatController;
}
