/*
 * Checks the date, currency and time formats that the process-wide format controller derives from
 * a locale, and how it tells its listeners about a change. The first test changes the global
 * settings itself, so it has to call GetFormats and then NotifyListeners before it reads results;
 * the others let a locale change start the broadcast. Recording observers append to one shared
 * log, which shows both the order of the calls and the format current at each. The controller is
 * shared by the whole process, so each test removes its observers and recomputes the formats when
 * it ends.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "grid/editors/cxFormats.h"
#include "grid/editors/cxTimeEdit.h"
#include "platform/classes/Classes.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Locale.h"
#include "tests/platform/rtl/LocaleScope.h"

namespace {

// Recomputes the process-wide formats once the test's locale has been restored.
struct TFormatsRefresh {
  // Declare this before the LocaleScope. Locals are destroyed in reverse order, so only then does
  // this run after the scope has ended; declared second, it would compute the formats from the
  // test's locale and leave them to later tests.
  ~TFormatsRefresh() { GetFormatController()->GetFormats(); }
};

class TRecordingObserver : public IcxFormatChangeObserver {
public:
  TRecordingObserver(std::vector<std::string>& Log, std::string Name)
      : FLog(Log), FName(std::move(Name)) {}
  void FormatChanged() override {
    // Reads the format at the moment of the call, so an entry shows whether the controller had
    // recomputed before it told its listeners. The entry is written before a possible throw, so a
    // failing listener leaves its trace too.
    FLog.push_back(FName + " " + GetFormatController()->DateEditFormat());
    if (Throws) throw Exception("listener failed");
  }
  bool Throws = false;

private:
  // Belongs to the test and is shared by its observers, which gives one sequence across all of
  // them. It must outlive them.
  std::vector<std::string>& FLog;
  std::string FName;
};

} // namespace

TEST(FormatController, FormatsOfTheLocalesAndOfSyntheticPictures) {
  struct Case {
    const char* Name;
    LCID Locale;
    // An empty function leaves the locale's settings as they are.
    std::function<void(TFormatSettings&)> Change; // applied over the locale's settings
    const char* DateEditFormat;
    const char* MaskDateEditFormat;
    const char* StandardDateEditMask;
    const char* RegExprDateMaskStart;
    AnsiString CurrencyDisplayFormat;
    int FirstWeekDay;
    // The 12-hour mask has one c for each letter of the designators: two letters give "cc", the
    // single "a" and "p" give "c".
    const char* TimeMask12;
  };
  const Case cases[] = {
      {"tr-TR", LANG_TURKISH_TR, nullptr, "dd.MM.yyyy", "dd.MM.yyyy", "!99.99.9999;1; ",
       "(([012]?[1-9]|[123]0|31)'.'", ",0.00 TL;-,0.00 TL", 1, "00:00:00 cc;1;0"},
      {"en-US", LANG_ENGLISH_US, nullptr, "MM/dd/yyyy", "MM/dd/yyyy", "!99/99/9999;1; ",
       "(((0?[1-9]|1[012])|('Jan'|", "$,0.00;-$,0.00", 0, "00:00:00 cc;1;0"},
      {"d.M.yyyy", LANG_TURKISH_TR, [](TFormatSettings& s) { s.ShortDateFormat = "d.M.yyyy"; },
       "dd.MM.yyyy", "dd.MM.yyyy", "!99.99.9999;1; ", "(([012]?[1-9]|[123]0|31)'.'",
       ",0.00 TL;-,0.00 TL", 1, "00:00:00 cc;1;0"},
      {"dd MMMM yyyy", LANG_TURKISH_TR,
       [](TFormatSettings& s) {
         // The full month name stays in the display format, but the format for masked editing
         // shortens MMMM to MMM, which matches the fixed three places "lll" of the mask.
         s.ShortDateFormat = "dd MMMM yyyy";
         s.DateSeparator = ' ';
       },
       "dd MMMM yyyy", "dd MMM yyyy", "!99 lll 9999;1; ",
       "(([012]?[1-9]|[123]0|31)' '((0?[1-9]|1[012])|('Ocak'|", ",0.00 TL;-,0.00 TL", 1,
       "00:00:00 cc;1;0"},
      {"era", LANG_TURKISH_TR, [](TFormatSettings& s) { s.ShortDateFormat = "gg yy/M/d"; },
       "gg yy/MM/dd", "gg yy/MM/dd", "", "", ",0.00 TL;-,0.00 TL", 1, "00:00:00 cc;1;0"},
      {"kr.", LANG_ENGLISH_US,
       [](TFormatSettings& s) {
         s.CurrencyString = "kr.";
         // Format 3 puts the symbol after the number with a blank between. The point in "kr."
         // comes out quoted, since a bare one would read as a decimal point in the display format.
         s.CurrencyFormat = 3;
         s.CurrencyDecimals = 2;
       },
       "MM/dd/yyyy", "MM/dd/yyyy", "!99/99/9999;1; ", "(((0?[1-9]|1[012])|(",
       ",0.00 kr'.';-,0.00 kr'.'", 0, "00:00:00 cc;1;0"},
      {"symbol first with a blank, no decimals, one-letter designators", LANG_ENGLISH_US,
       [](TFormatSettings& s) {
         s.CurrencyString = "€"_a;
         // Format 2 puts the symbol first, followed by a blank. With no decimals the number part
         // ends in a bare point, "0.".
         s.CurrencyFormat = 2;
         s.CurrencyDecimals = 0;
         s.TimeAMString = "a";
         s.TimePMString = "p";
       },
       "MM/dd/yyyy", "MM/dd/yyyy", "!99/99/9999;1; ", "(((0?[1-9]|1[012])|(", "€ ,0.;-€ ,0."_a, 0,
       "00:00:00 c;1;0"},
      {"no designators, no symbol", LANG_TURKISH_TR,
       [](TFormatSettings& s) {
         s.CurrencyString = "";
         s.TimeAMString = "";
         s.TimePMString = "";
       },
       "dd.MM.yyyy", "dd.MM.yyyy", "!99.99.9999;1; ", "(([012]?[1-9]|[123]0|31)'.'", ",0.00;-,0.00",
       1, "00:00:00;1;0"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    TFormatsRefresh refresh;
    LocaleScope locale(c.Locale);
    if (c.Change) c.Change(FormatSettings);
    TcxFormatController* fc = GetFormatController();
    // Assigning fields of FormatSettings announces nothing, so the recomputation is asked for
    // here.
    fc->GetFormats();
    fc->NotifyListeners(); // the time editor's listener rebuilds its masks
    EXPECT_EQ(fc->DateEditFormat(), c.DateEditFormat);
    EXPECT_EQ(fc->MaskDateEditFormat(), c.MaskDateEditFormat);
    EXPECT_EQ(fc->StandardDateEditMask(), c.StandardDateEditMask);
    // Only the start is compared, because the whole expression goes on with the month names. A
    // mask shorter than the expected start gives a shorter substring and fails the comparison
    // without throwing.
    EXPECT_EQ(fc->RegExprDateMask().substr(0, strlen(c.RegExprDateMaskStart)),
              c.RegExprDateMaskStart);
    EXPECT_EQ(fc->CurrencyDisplayFormat(), c.CurrencyDisplayFormat);
    EXPECT_EQ(fc->FirstWeekDay(), c.FirstWeekDay);
    EXPECT_EQ(GetTimeEditMask(0), c.TimeMask12);
    // These two masks have no designator part, so one expectation serves every row.
    EXPECT_EQ(GetTimeEditMask(1), "00:00:00;1;0");
    EXPECT_EQ(GetTimeEditMask(5), "00;1;0");
  }
}

TEST(FormatController, ListenersAreToldInOrderAfterTheFormatsChanged) {
  TFormatsRefresh refresh;
  LocaleScope tr(LANG_TURKISH_TR);
  TcxFormatController* fc = GetFormatController();
  EXPECT_EQ(GetFormatController(), fc); // one per process
  // The time editor's listener is made with it and stands first, for the life of the program.
  ASSERT_EQ(fc->ListenerCount(), 1);
  EXPECT_EQ(fc->Listener(0), GetTimeEditFormatListener());
  EXPECT_TRUE(fc->Listening());
  fc->GetFormats();
  std::vector<std::string> log;
  TRecordingObserver a(log, "a"), b(log, "b"), c(log, "c");
  // Added as b, a, c so that the order of adding differs from the order of the names.
  fc->AddListener(&b);
  fc->AddListener(&a);
  fc->AddListener(&b); // already there: one entry
  fc->AddListener(&c);
  // The time editor's listener plus b, a and c.
  EXPECT_EQ(fc->ListenerCount(), 4);
  {
    LocaleScope en(LANG_ENGLISH_US); // the broadcast: every listener sees the new formats
    EXPECT_EQ(log, (std::vector<std::string>{"b MM/dd/yyyy", "a MM/dd/yyyy", "c MM/dd/yyyy"}));
    log.clear();
  }
  // Leaving the inner scope restores Turkish and broadcasts again. Three entries also show that b,
  // though added twice, is told once.
  EXPECT_EQ(log, (std::vector<std::string>{"b dd.MM.yyyy", "a dd.MM.yyyy", "c dd.MM.yyyy"}));
  log.clear();
  // The controller keeps the addresses of these locals, so they are taken out before the test
  // ends. One removal is enough for b.
  fc->RemoveListener(&a);
  fc->RemoveListener(&b);
  fc->RemoveListener(&c);
  EXPECT_TRUE(fc->Listening()); // the time editor's listener remains
  LocaleChanged();
  EXPECT_TRUE(log.empty());
}

TEST(FormatController, AControllerListensWhileItHasListeners) {
  TFormatsRefresh refresh;
  LocaleScope tr(LANG_TURKISH_TR);
  TcxFormatController own; // not the process-wide one, which always has a listener
  EXPECT_NE(&own, GetFormatController());
  std::vector<std::string> log;
  TRecordingObserver a(log, "a"), b(log, "b");
  EXPECT_FALSE(own.Listening());
  own.AddListener(&a);
  EXPECT_TRUE(own.Listening());
  own.AddListener(&b);
  own.RemoveListener(&a);
  // Removing one of two listeners does not stop the listening; removing the last one does.
  EXPECT_TRUE(own.Listening());
  own.RemoveListener(&b);
  EXPECT_FALSE(own.Listening());
  LocaleChanged();
  EXPECT_TRUE(log.empty());
  own.AddListener(&a); // listening again
  EXPECT_TRUE(own.Listening());
  LocaleChanged();
  // The text comes from the process-wide controller, which is Turkish here as well. The entry
  // shows that the broadcast passed through this controller, not which format it computed.
  EXPECT_EQ(log, (std::vector<std::string>{"a dd.MM.yyyy"}));
  // The observer is destroyed before the controller, which was declared earlier, so it has to be
  // removed first.
  own.RemoveListener(&a);
}

TEST(FormatController, AFailingListenerGoesToTheApplicationHandler) {
  TFormatsRefresh refresh;
  LocaleScope tr(LANG_TURKISH_TR);
  TcxFormatController* fc = GetFormatController();
  std::vector<std::string> log;
  TRecordingObserver failing(log, "x");
  failing.Throws = true;
  struct THandler : TObject {
    void Handle(TObject* Sender) {
      Sender_ = Sender;
      try {
        // Rethrows the exception being handled, so this works only when the handler is called from
        // inside a catch block; with no active exception the program would terminate.
        throw;
      } catch (const Exception& e) {
        Message = e.Message();
      }
    }
    TObject* Sender_ = nullptr;
    AnsiString Message;
  } handler;
  const TNotifyEvent saved = ApplicationHandleException;
  ApplicationHandleException = MakeEvent<&THandler::Handle>(&handler);
  fc->AddListener(&failing);
  // A non-fatal check, so the saved handler is put back and the observer removed even when it
  // fails.
  EXPECT_NO_THROW(LocaleChanged());
  ApplicationHandleException = saved;
  fc->RemoveListener(&failing);
  EXPECT_EQ(handler.Message, "listener failed");
  EXPECT_EQ(handler.Sender_, fc);
  EXPECT_EQ(log.size(), 1u);
}
