#pragma once
// The format controller (unit cxFormats): the process-wide display and edit formats derived
// from the locale (dates, currency, time masks, first weekday), recomputed when the locale
// changes, with listeners told after each recomputation in registration order.
//
// One controller per process, made by the first GetFormatController and freed at exit. GUI
// thread only. The locale-change broadcast is the platform's LocaleChanged(): the controller
// listens to it while at least one listener of its own is registered. The process-wide one always
// has one, the time editor's format listener (cxTimeEdit), made with it and kept to the end, so
// that a locale change made while no editor is alive still reaches the formats the next editor
// reads.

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
  int ListenerCount() const { return int(FListeners.size()); }
  IcxFormatChangeObserver* Listener(int Index) const { return FListeners[size_t(Index)]; }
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
  int FLocaleListener = 0; // the locale-change registration; 0 while there are no listeners
};

// The process-wide controller, made on the first call together with the time editor's format
// listener.
TcxFormatController* GetFormatController();
