// The time editor on a form: its masks under the Turkish and English locales and a made-up
// locale with "." between the parts, rebuilt when the locale changes; typing the hour digits;
// stepping each part with the keys; hour-only entries; the kept date part.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

#include "grid/editors/cxFormats.h"
#include "grid/editors/cxTimeEdit.h"
#include "platform/rtl/Beeps.h"
#include "platform/rtl/Locale.h"
#include "platform/rtl/SysUtils.h"
#include "platform/rtl/Variants.h"
#include "platform/user/UserBackend.h"
#include "platform/user/WinUser.h"
#include "tests/platform/forms/FormsTestSupport.h"
#include "tests/platform/rtl/LocaleScope.h"

namespace {

// Recomputes the process-wide formats once the test's locale has been restored.
struct TFormatsRefresh {
  // Locals are destroyed in reverse order, so this object has to be declared before the
  // LocaleScope; declared after it, the formats would be recomputed while the test's settings were
  // still in force.
  ~TFormatsRefresh() { GetFormatController()->GetFormats(); }
};

// The formats recomputed for changed settings and the listeners told, as a locale change does.
void ApplySettings(const std::function<void(TFormatSettings&)>& Change) {
  // Calling an empty std::function throws, so a null Change is skipped and the settings already in
  // force are used as they are.
  if (Change) Change(FormatSettings);
  // The recompute comes before the notification, so a listener that reads the formats finds the
  // new ones.
  GetFormatController()->GetFormats();
  GetFormatController()->NotifyListeners();
}

class TimeEditTest : public FormsTest {
protected:
  TForm* Form = nullptr;
  TcxTimeEdit* E = nullptr;
  TcxTextEdit* Other = nullptr;
  void Make() {
    Form = MakeForm(40, 40, 220, 70);
    E = Add<TcxTimeEdit>(Form, "E", Bounds(10, 10, 150, 21));
    Other = Add<TcxTextEdit>(Form, "Other", Bounds(10, 40, 150, 21));
    // Refused characters must beep for HourDigitsAreCheckedAsTyped to count them.
    Props()->SetBeepOnError(true);
    Form->Show();
    Pump();
  }
  TcxCustomTimeEditProperties* Props() const { return E->GetProperties(); }
  // ASelStart counts characters from 0: in "10:59:00 AM" hours are 0 and 1, minutes 3 and 4,
  // seconds 6 and 7, and the designator starts at 9. The caret is placed only after the focus
  // messages are pumped, so handling them cannot move it afterwards.
  void Focus(int ASelStart = 0) {
    E->InnerTextEdit()->SetFocus();
    Pump();
    E->SetSelStart(ASelStart);
    Pump();
  }
  // Moves the focus to the second editor, which makes the time editor finish its entry; tests that
  // type read EditValue only after this.
  void Unfocus() {
    Other->InnerTextEdit()->SetFocus();
    Pump();
  }
  // Reads the inner control's text rather than the edit value, so an entry still being typed is
  // visible.
  AnsiString Shown() const { return E->InnerTextEdit()->Text(); }
  void Type(const char* S) {
    // Characters go in one at a time with the queue emptied between them, so each is accepted or
    // refused before the next arrives.
    for (const char* p = S; *p; ++p) {
      InjectText(AnsiString(1, *p));
      Pump();
    }
  }
  void Key(int VK) {
    InjectKeyPress(VK);
    Pump();
  }
};

} // namespace

TEST_F(TimeEditTest, MasksFollowTheLocale) {
  struct Case {
    const char* Name;
    LCID Locale;
    std::function<void(TFormatSettings&)> Change;
    // Ordered as a 12-hour and 24-hour pair for each time format, from full time down to the hour
    // alone.
    const char* Masks[6];
    const char* Midnight12; // the empty 12-hour hours, minutes and seconds
  };
  const Case cases[] = {
      {"tr",
       LANG_TURKISH_TR,
       nullptr,
       {"00:00:00 cc;1;0", "00:00:00;1;0", "00:00 cc;1;0", "00:00;1;0", "00 cc;1;0", "00;1;0"},
       "12:00:00 \xD6\xD6"},
      {"en",
       LANG_ENGLISH_US,
       nullptr,
       {"00:00:00 cc;1;0", "00:00:00;1;0", "00:00 cc;1;0", "00:00;1;0", "00 cc;1;0", "00;1;0"},
       "12:00:00 AM"},
      {"dots and long designators",
       LANG_ENGLISH_US,
       [](TFormatSettings& s) {
         // The expected masks keep ":" even with this separator, and only the displayed text shows
         // ".". Four-character designators turn "cc" into "cccc".
         s.TimeSeparator = '.';
         s.TimeAMString = "a.m.";
         s.TimePMString = "p.m.";
       },
       {"00:00:00 cccc;1;0", "00:00:00;1;0", "00:00 cccc;1;0", "00:00;1;0", "00 cccc;1;0",
        "00;1;0"},
       "12.00.00 a.m."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    TFormatsRefresh refresh;
    LocaleScope locale(c.Locale);
    ApplySettings(c.Change);
    Make();
    for (int row = 0; row < 6; ++row) {
      Props()->BeginUpdate();
      // Row 3 gives format 3 / 2 = 1 and, with remainder 1, the 24-hour clock, hence "00:00;1;0".
      // This relies on the enumerators running 0 to 2 in the order of the masks.
      Props()->SetTimeFormat(TcxTimeEditTimeFormat(row / 2));
      Props()->SetUse24HourFormat(row % 2 == 1);
      Props()->EndUpdate();
      EXPECT_EQ(Props()->EditMask(), c.Masks[row]) << row;
    }
    // The loop leaves the hour-only 24-hour format behind, so the full 12-hour one is set again
    // before the empty value is read.
    Props()->SetTimeFormat(tfHourMinSec);
    Props()->SetUse24HourFormat(false);
    Variant empty;
    Props()->GetEmptyDisplayValue(empty);
    EXPECT_EQ(VarToStr(empty), c.Midnight12);
    Props()->SetUse24HourFormat(true);
    Focus();
    EXPECT_EQ(Shown(), c.Change ? "00.00.00" : "00:00:00");
    Unfocus();
    // Each pass builds its own form under its own locale, so the old one goes before the scopes
    // end. Form, E and Other dangle until the next Make assigns them.
    delete Form;
    Owned.clear();
  }
}

TEST_F(TimeEditTest, MasksAreRebuiltWhenTheLocaleChanges) {
  TFormatsRefresh refresh;
  LocaleScope locale(LANG_ENGLISH_US);
  ApplySettings(nullptr);
  Make();
  Props()->SetUse24HourFormat(false);
  EXPECT_EQ(Props()->EditMask(), "00:00:00 cc;1;0");
  // No property is touched here: the new mask can only come from the notification. It has one "c"
  // for each designator character, so "a" and "p" shorten "cc" to "c".
  ApplySettings([](TFormatSettings& s) {
    s.TimeAMString = "a";
    s.TimePMString = "p";
  });
  EXPECT_EQ(Props()->EditMask(), "00:00:00 c;1;0");
  ApplySettings([](TFormatSettings& s) {
    s.TimeAMString = "";
    s.TimePMString = "";
  });
  EXPECT_EQ(Props()->EditMask(), "00:00:00;1;0");
}

TEST_F(TimeEditTest, HourDigitsAreCheckedAsTyped) {
  struct Case {
    const char* Name;
    bool Use24;
    const char* Typed;
    const char* Shown;
    int Beeps;
  };
  // On the 24-hour clock "25" keeps its 2, giving 20, and beeps at the 5. The 12-hour rows start
  // from 12: the first 0 of "00" makes 02 and the second, which would make hour 00, is refused; in
  // "13" the 1 leaves 12 and the 3 is refused.
  const Case cases[] = {
      {"25 refused at the second digit", true, "25", "20:00:00", 1},
      {"23 accepted", true, "23", "23:00:00", 0},
      {"then minutes and seconds", true, "231559", "23:15:59", 0},
      {"a minute tens digit above 5 refused", true, "2370", "23:00:00", 1},
      {"12-hour 00 refused at the second digit", false, "00", "02:00:00 AM", 1},
      {"12-hour 12 accepted", false, "12", "12:00:00 AM", 0},
      {"12-hour 13 refused", false, "13", "12:00:00 AM", 1},
  };
  TFormatsRefresh refresh;
  LocaleScope locale(LANG_ENGLISH_US);
  ApplySettings(nullptr);
  Make();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    Props()->SetUse24HourFormat(c.Use24);
    // A null value gives each row the same blank start, so untouched digits read 00, or 12 for a
    // 12-hour hour.
    E->SetEditValue(Null());
    Focus(0);
    // Cleared after focusing, so that the count covers only the typing.
    ResetBeepLog();
    Type(c.Typed);
    EXPECT_EQ(Shown(), c.Shown);
    EXPECT_EQ(BeepCount(), c.Beeps);
    E->Reset();
    Unfocus();
  }
}

TEST_F(TimeEditTest, StepsThePartAtTheCaret) {
  struct Case {
    const char* Name;
    bool Use24;
    double Value;
    int SelStart;
    int Key;
    const char* Shown;
  };
  const double t1059 = EncodeTime(10, 59, 0, 0);
  // Arrows step by one and the page keys by ten, carrying through the whole time: 10:59 plus ten
  // minutes is 11:09, and 10:59:00 less ten seconds is 10:58:50. A step that would leave the day
  // changes nothing, so 23:59:00 does not move up a minute. On the designator both arrows swap the
  // half day instead, so 22:00 going up becomes 10:00 AM.
  const Case cases[] = {
      {"minutes carry into the hour", true, t1059, 4, VK_UP, "11:00:00"},
      {"page up adds ten minutes", true, t1059, 3, VK_PRIOR, "11:09:00"},
      {"hours", true, t1059, 0, VK_DOWN, "09:59:00"},
      {"seconds", true, t1059, 7, VK_DOWN, "10:58:59"},
      {"page down takes ten seconds", true, t1059, 6, VK_NEXT, "10:58:50"},
      {"the last second of the day is the top", true, EncodeTime(23, 59, 59, 0), 7, VK_UP,
       "23:59:59"},
      {"no step past 23:59 in the minutes", true, EncodeTime(23, 59, 0, 0), 4, VK_UP, "23:59:00"},
      {"up to the last second", true, EncodeTime(23, 59, 58, 0), 7, VK_UP, "23:59:59"},
      {"no step below midnight", true, 0, 0, VK_DOWN, "00:00:00"},
      {"AM to PM", false, EncodeTime(10, 0, 0, 0), 9, VK_UP, "10:00:00 PM"},
      {"PM to AM going up too", false, EncodeTime(22, 0, 0, 0), 9, VK_UP, "10:00:00 AM"},
      {"down toggles as well", false, EncodeTime(10, 0, 0, 0), 9, VK_DOWN, "10:00:00 PM"},
      {"12 AM hour up is 1 AM", false, 0, 0, VK_UP, "01:00:00 AM"},
      {"11 AM hour up is 12 PM", false, EncodeTime(11, 30, 0, 0), 1, VK_UP, "12:30:00 PM"},
  };
  TFormatsRefresh refresh;
  LocaleScope locale(LANG_ENGLISH_US);
  ApplySettings(nullptr);
  Make();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    // The clock is chosen before the caret is placed, since position 9 exists only when the text
    // has a designator.
    Props()->SetUse24HourFormat(c.Use24);
    E->SetEditValue(VarFromDateTime(c.Value));
    Focus(c.SelStart);
    Key(c.Key);
    EXPECT_EQ(Shown(), c.Shown);
    E->Reset();
    Unfocus();
  }
}

TEST_F(TimeEditTest, HourOnlyEntryInEachLocale) {
  struct Case {
    const char* Name;
    LCID Locale;
    std::function<void(TFormatSettings&)> Change;
    bool Use24;
  };
  const Case cases[] = {
      {"tr", LANG_TURKISH_TR, nullptr, true},
      {"en", LANG_ENGLISH_US, nullptr, true},
      {"en 12-hour", LANG_ENGLISH_US, nullptr, false},
      {"dots", LANG_ENGLISH_US, [](TFormatSettings& s) { s.TimeSeparator = '.'; }, true},
      {"dots 12-hour", LANG_ENGLISH_US, [](TFormatSettings& s) { s.TimeSeparator = '.'; }, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    TFormatsRefresh refresh;
    LocaleScope locale(c.Locale);
    ApplySettings(c.Change);
    Make();
    Props()->SetTimeFormat(tfHour);
    Props()->SetUse24HourFormat(c.Use24);
    Focus(0);
    Type("07");
    Unfocus();
    // Hour 7 is 7/24 of a day, about 0.2917. The 12-hour rows expect the same value because a
    // blank entry starts as AM. The tolerance of 1e-9 day is under a tenth of a millisecond.
    EXPECT_NEAR(E->EditValue().AsDouble(), 7.0 / 24, 1e-9);
    EXPECT_NEAR(E->Time(), 7.0 / 24, 1e-9);
    delete Form;
    Owned.clear();
  }
}

TEST_F(TimeEditTest, TheDatePartIsKept) {
  TFormatsRefresh refresh;
  LocaleScope locale(LANG_ENGLISH_US);
  ApplySettings(nullptr);
  Make();
  // A TDateTime holds days in its whole part and the time in its fraction: this day is 45413, and
  // 10:00 on it is about 45413.4167.
  const TDateTime day = EncodeDate(2024, 5, 1);
  E->SetEditValue(VarFromDateTime(day + EncodeTime(10, 0, 0, 0)));
  EXPECT_EQ(E->DatePart(), day);
  Focus(0);
  // Four digits fill hours and minutes, the caret passing over the separator, and the seconds keep
  // their 00.
  Type("1130");
  EXPECT_EQ(Shown(), "11:30:00");
  Unfocus();
  // Compared with a tolerance because the sum of day and fraction is rounded, unlike the
  // whole-number day checked exactly above.
  EXPECT_NEAR(E->EditValue().AsDouble(), day + EncodeTime(11, 30, 0, 0), 1e-9);
  // Setting the time alone keeps the day too; unfocused the date is shown only with ShowDate.
  E->SetTime(EncodeTime(8, 15, 0, 0));
  EXPECT_NEAR(E->EditValue().AsDouble(), day + EncodeTime(8, 15, 0, 0), 1e-9);
  EXPECT_EQ(Shown(), "08:15:00");
  Props()->SetShowDate(true);
  EXPECT_EQ(Shown(), DateTimeToStr(day + EncodeTime(8, 15, 0, 0)));
  // Values that are neither times, numbers nor strings are refused for display.
  Variant shown;
  EXPECT_THROW(Props()->PrepareDisplayValue(VarArrayOf({Variant(1)}), shown, false), EConvertError);
}
