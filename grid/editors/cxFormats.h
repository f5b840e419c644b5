#pragma once
// The format controller (unit cxFormats): the process-wide display and edit formats derived
// from the locale (dates, currency, time masks, first weekday), recomputed when the locale
// changes, with listeners told after each recomputation in registration order.
//
// One controller per process, made by the first GetFormatController and freed at exit. GUI
// thread only. The locale-change broadcast is the platform's LocaleChanged(): the controller
// listens to it while at least one listener of its own is registered.

#include <vector>

#include "platform/rtl/System.h"

// Implemented by what caches a format; registers in its constructor, unregisters in its
// destructor.
class IcxFormatChangeObserver {
public:
  virtual ~IcxFormatChangeObserver() = default;
  virtual void FormatChanged() = 0;
};

class TcxFormatController : public TObject {
  DECLARE_CLASS(TcxFormatController, TObject)
public:
  TcxFormatController();
  ~TcxFormatController() override;
  TcxFormatController(const TcxFormatController&) = delete;
  TcxFormatController& operator=(const TcxFormatController&) = delete;

  // Recomputes every format from FormatSettings and the thread locale; makes this controller
  // the process-wide one when none is set yet.
  void GetFormats();
  // The locale changed: when the application follows format-setting changes, GetFormats and
  // NotifyListeners. An exception goes to the application's handler, never to the broadcaster.
  virtual void HandleNotifyMessage();
  // Ignored when already registered; the first one starts listening to locale changes.
  virtual void AddListener(IcxFormatChangeObserver* Listener);
  // The last one removed stops listening to locale changes.
  virtual void RemoveListener(IcxFormatChangeObserver* Listener);
  void NotifyListeners();

  // ",0.00 TL;-,0.00 TL": the positive section and the same preceded by "-".
  const AnsiString& CurrencyDisplayFormat() const { return FCurrencyDisplayFormat; }
  // The locale's short date picture with single d and M doubled ("dd.MM.yyyy").
  const AnsiString& DateEditFormat() const { return FDateEditFormat; }
  // DateEditFormat with a month name run cut to three letters (masked date editors).
  const AnsiString& MaskDateEditFormat() const { return FMaskDateEditFormat; }
  // The regular-expression date mask with the smart-date words; empty for an era picture.
  const AnsiString& RegExprDateMask() const { return FRegExprDateMask; }
  // The standard date mask ("!99.99.9999;1; "); empty for an era picture.
  const AnsiString& StandardDateEditMask() const { return FStandardDateEditMask; }
  Byte FirstWeekDay() const { return FFirstWeekDay; } // 0 = Sunday .. 6 = Saturday
  // The time editor's masks by row: TimeFormat * 2 + (1 for 24-hour); TimeFormat 0 hours,
  // minutes and seconds, 1 hours and minutes, 2 hours. The 12-hour rows have one position per
  // character of the locale's designator ("00:00:00 cc;1;0").
  const AnsiString& TimeEditMask(int Row) const { return FTimeEditMasks[Row]; }
  int ListenerCount() const { return int(FListeners.size()); }
  // Whether the controller listens to locale changes (the hidden notify window).
  bool Listening() const { return FLocaleListener != 0; }

private:
  static void LocaleChangedProc(void* Data);

  AnsiString FCurrencyDisplayFormat;
  AnsiString FDateEditFormat;
  std::vector<IcxFormatChangeObserver*> FListeners;
  AnsiString FMaskDateEditFormat;
  AnsiString FRegExprDateMask;
  AnsiString FStandardDateEditMask;
  Byte FFirstWeekDay = 0;
  AnsiString FTimeEditMasks[6];
  int FLocaleListener = 0; // the locale-change registration; 0 while there are no listeners
};

TcxFormatController* GetFormatController();
