// Date and time picker: field-wise editing by keys and digits, limits, the check box, and the
// drop-down month calendar driven by keys and clicks (today from the manual clock).

#include <cmath>

#include "ComCtrlsTestSupport.h"
#include "platform/forms/ComCtrls.h"
#include "platform/rtl/SysUtils.h"

namespace {
struct TPickerLog : TObject {
  Lines Log;
  void Change(TObject* S) {
    Log.push_back("change " + std::string(static_cast<TDateTimePicker*>(S)->DisplayText()));
  }
  void DropDown(TObject*) { Log.push_back("dropdown"); }
  void CloseUp(TObject*) { Log.push_back("closeup"); }
};

class DateTimePickerTest : public FormsTest {
protected:
  TLocaleScope Locale{LANG_TURKISH_TR};
  TPickerLog Events;
  TForm* Form = nullptr;
  TDateTimePicker* Picker = nullptr;
  void SetUp() override {
    FormsTest::SetUp();
    Form = MakeForm(50, 40, 300, 200);
    Picker = Add<TDateTimePicker>(Form, "P", Bounds(5, 5, 186, 21));
    Picker->SetOnChange(MakeEvent<&TPickerLog::Change>(&Events));
    Picker->SetOnDropDown(MakeEvent<&TPickerLog::DropDown>(&Events));
    Picker->SetOnCloseUp(MakeEvent<&TPickerLog::CloseUp>(&Events));
    Form->SetActiveControl(Picker);
  }
  void Show() {
    Form->Show();
    Pump();
  }
  void Key(Word K) {
    InjectKeyPress(K);
    Pump();
  }
};

struct TKeyStep {
  Word Key;
  const char* Text;
  int Field;
};
} // namespace

TEST_F(DateTimePickerTest, ArrowsStepTheFieldUnderTheCaretRoundItsRange) {
  Picker->SetDateTime(EncodeDate(2026, 1, 31) + EncodeTime(10, 30, 0, 0));
  Show();
  ASSERT_EQ(Picker->DisplayText(), "31.01.2026");
  ASSERT_EQ(Picker->FieldCount(), 3);
  EXPECT_EQ(Picker->FieldIndex(), 0);
  const TKeyStep steps[] = {
      {VK_UP, "01.01.2026", 0}, // the day wraps inside its month
      {VK_DOWN, "31.01.2026", 0},  {VK_RIGHT, "31.01.2026", 1},
      {VK_UP, "28.02.2026", 1}, // a shorter month cuts the day
      {VK_RIGHT, "28.02.2026", 2}, {VK_UP, "28.02.2027", 2},
      {VK_RIGHT, "28.02.2027", 2}, // the last field stays
      {VK_LEFT, "28.02.2027", 1},  {VK_DOWN, "28.01.2027", 1},
      {VK_HOME, "28.01.2027", 0},  {VK_END, "28.01.2027", 2},
  };
  for (const TKeyStep& s : steps) {
    Key(s.Key);
    EXPECT_EQ(Picker->DisplayText(), s.Text) << "key " << s.Key;
    EXPECT_EQ(Picker->FieldIndex(), s.Field) << "key " << s.Key;
  }
  EXPECT_DOUBLE_EQ(Picker->Time(), EncodeTime(10, 30, 0, 0)); // the time of day stays
  EXPECT_EQ(Events.Log, (Lines{"change 01.01.2026", "change 31.01.2026", "change 28.02.2026",
                               "change 28.02.2027", "change 28.01.2027"}));
  Events.Log.clear();
  Picker->SetDate(EncodeDate(2030, 5, 5)); // assignments fire nothing
  EXPECT_EQ(Events.Log, Lines{});
}

TEST_F(DateTimePickerTest, DigitsTypeIntoTheFieldAndMoveOnWhenItIsFull) {
  Picker->SetDateTime(EncodeDate(2026, 1, 31));
  Show();
  struct Case {
    const char* Typed;
    const char* Text;
    int Field;
  } cases[] = {
      {"0", "31.01.2026", 0},                            // no day yet: nothing changes
      {"5", "05.01.2026", 1},                            // two digits: on to the month
      {"12", "05.12.2026", 2}, {"203", "05.12.2026", 2}, // a year counts with its fourth digit
      {"0", "05.12.2030", 2},  {"", "05.12.2030", 0},    // (Home)
      {"4", "04.12.2030", 1}, // no second digit could follow a 4: the day is full at once
      {"", "04.12.2030", 0},  // (Home)
      {"3", "03.12.2030", 0}, // a 3 may still be followed
      {"5", "05.12.2030", 1}, // 35 is no day: it starts over with the 5, full at once
      {"2", "05.02.2030", 2},
  };
  for (const Case& c : cases) {
    if (!*c.Typed) Key(VK_HOME);
    InjectText(c.Typed);
    Pump();
    EXPECT_EQ(Picker->DisplayText(), c.Text) << c.Typed;
    EXPECT_EQ(Picker->FieldIndex(), c.Field) << c.Typed;
  }
  // A change for each digit that made another date (the "1" of "12" left January as it was).
  EXPECT_EQ(Events.Log.size(), 7u);
}

TEST_F(DateTimePickerTest, LongDatesAndTimesHaveTheirOwnFields) {
  Picker->SetDateTime(EncodeDate(2026, 1, 31) + EncodeTime(13, 5, 9, 0));
  Picker->SetDateFormat(dfLong);
  Show();
  EXPECT_EQ(Picker->DisplayText(), "31 Ocak 2026 Cumartesi"_a);
  Key(VK_RIGHT);
  Key(VK_UP); // the month by its name
  EXPECT_EQ(Picker->DisplayText(), "28 Şubat 2026 Cumartesi"_a);
  EXPECT_EQ(Picker->FieldKind(Picker->FieldIndex()), dtfMonth);
  Picker->SetKind(dtkTime);
  EXPECT_EQ(Picker->DisplayText(), TimeToStr(Picker->DateTime()));
  EXPECT_EQ(Picker->DisplayText().substr(Picker->DisplayText().size() - 6), ":05:09");
  const TKeyStep steps[] = {
      {VK_DOWN, nullptr, 0},  {VK_RIGHT, nullptr, 1}, {VK_UP, nullptr, 1},
      {VK_RIGHT, nullptr, 2}, {VK_DOWN, nullptr, 2},
  };
  for (const TKeyStep& s : steps) Key(s.Key);
  Word h, m, sec, ms;
  DecodeTime(Picker->Time(), h, m, sec, ms);
  EXPECT_EQ(h, 12);
  EXPECT_EQ(m, 6);
  EXPECT_EQ(sec, 8);
  // Twelve-hour times have an AM/PM field; stepping it moves twelve hours.
  TLocaleScope english(LANG_ENGLISH_US);
  Picker->SetKind(dtkDate);
  Picker->SetKind(dtkTime);
  Picker->Invalidate();
  Pump();
  EXPECT_EQ(Picker->DisplayText(), "12:06:08 PM");
  Key(VK_END);
  EXPECT_EQ(Picker->FieldKind(Picker->FieldIndex()), dtfAmPm);
  Key(VK_UP);
  EXPECT_EQ(Picker->DisplayText(), "12:06:08 AM");
}

TEST_F(DateTimePickerTest, InUpDownModeTheButtonStepsTheFieldAndNothingDropsDown) {
  Picker->SetDateTime(EncodeDate(2026, 1, 31));
  Picker->SetDateMode(dmUpDown);
  Show();
  TRect br = Picker->ButtonRect();
  struct Case {
    int Y;
    const char* Text;
  } cases[] = {
      {br.Top + 2, "01.01.2026"}, {br.Bottom - 3, "31.01.2026"}, {br.Bottom - 3, "30.01.2026"}};
  for (const Case& c : cases) {
    Clock.Advance(1000);
    Click(Picker, br.Left + 3, c.Y);
    EXPECT_EQ(Picker->DisplayText(), c.Text);
  }
  Key(VK_F4);
  EXPECT_FALSE(Picker->DroppedDown());
  Picker->SetDateMode(dmComboBox);
  Picker->SetKind(dtkTime); // times never drop a calendar
  Key(VK_F4);
  EXPECT_FALSE(Picker->DroppedDown());
  EXPECT_EQ(Events.Log, (Lines{"change 01.01.2026", "change 31.01.2026", "change 30.01.2026"}));
}

TEST_F(DateTimePickerTest, LimitsHoldForAssignmentsAndForTheUser) {
  const TDateTime lo = EncodeDate(2026, 3, 10), hi = EncodeDate(2026, 3, 20) + 0.5;
  Picker->SetDateTime(EncodeDate(2026, 3, 1));
  Picker->SetMinDate(lo);
  EXPECT_DOUBLE_EQ(Picker->DateTime(), lo); // a new limit moves the date inside
  Picker->SetMaxDate(hi);
  EXPECT_THROW(Picker->SetMinDate(hi + 1), EInvalidOperation);
  EXPECT_THROW(Picker->SetMaxDate(lo - 1), EInvalidOperation);
  EXPECT_DOUBLE_EQ(Picker->MinDate(), lo); // refused: nothing changed
  EXPECT_DOUBLE_EQ(Picker->MaxDate(), hi);
  struct Case {
    TDateTime Set, Expected;
  } cases[] = {{lo - 5, lo}, {hi + 3, hi}, {lo + 2, lo + 2}};
  for (const Case& c : cases) {
    Picker->SetDateTime(c.Set);
    EXPECT_DOUBLE_EQ(Picker->DateTime(), c.Expected);
  }
  // No date outside the years 1..9999, nor NaN or infinities: refused, nothing changed.
  const TDateTime before = Picker->DateTime();
  for (TDateTime bad : {1e300, -1e300, std::nan(""), HUGE_VAL, 2958466.0, -693594.0}) {
    EXPECT_THROW(Picker->SetDateTime(bad), EConvertError) << bad;
    EXPECT_THROW(Picker->SetMinDate(bad), EConvertError) << bad;
    EXPECT_THROW(Picker->SetMaxDate(bad), EConvertError) << bad;
  }
  EXPECT_DOUBLE_EQ(Picker->DateTime(), before);
  EXPECT_DOUBLE_EQ(Picker->MinDate(), lo);
  EXPECT_DOUBLE_EQ(Picker->MaxDate(), hi);
  Show();
  Picker->SetDate(EncodeDate(2026, 3, 19));
  Key(VK_RIGHT); // the month: April would pass MaxDate
  Key(VK_UP);
  EXPECT_DOUBLE_EQ(Picker->DateTime(), hi);
  EXPECT_EQ(Events.Log, Lines{"change 20.03.2026"});
}

TEST_F(DateTimePickerTest, TheCheckBoxSwitchesTheValueOnAndOff) {
  Picker->SetDateTime(EncodeDate(2026, 1, 31));
  Picker->SetShowCheckbox(true);
  Show();
  TRect cb = Picker->CheckboxRect();
  ASSERT_FALSE(cb.IsEmpty());
  Click(Picker, cb.Left + 3, cb.Top + 3);
  EXPECT_FALSE(Picker->Checked());
  Key(VK_UP); // unchecked: the fields are not edited
  EXPECT_EQ(Picker->DisplayText(), "31.01.2026");
  InjectText(" ");
  Pump();
  EXPECT_TRUE(Picker->Checked());
  Key(VK_UP);
  EXPECT_EQ(Events.Log, (Lines{"change 31.01.2026", "change 31.01.2026", "change 01.01.2026"}));
}

TEST_F(DateTimePickerTest, TheCalendarFollowsTheKeysAndEnterTakesItsDay) {
  Picker->SetDateTime(EncodeDate(2026, 1, 15) + 0.25);
  Show();
  Key(VK_F4);
  ASSERT_TRUE(Picker->DroppedDown());
  TDTCalendarPopup* cal = Picker->Calendar();
  ASSERT_TRUE(cal->HandleAllocated());
  EXPECT_TRUE(IsWindowVisible(cal->Handle()));
  EXPECT_EQ(cal->BoundsRect().TopLeft(),
            Picker->ClientToScreen(Point(0, Picker->Height()))); // under it
  EXPECT_TRUE(Picker->Focused()); // the calendar never takes the focus
  struct Step {
    Word Key;
    TDateTime Selected;
    int Month;
  } steps[] = {
      {VK_RIGHT, EncodeDate(2026, 1, 16), 1}, {VK_DOWN, EncodeDate(2026, 1, 23), 1},
      {VK_DOWN, EncodeDate(2026, 1, 30), 1},  {VK_DOWN, EncodeDate(2026, 2, 6), 2},
      {VK_PRIOR, EncodeDate(2026, 1, 6), 1},  {VK_NEXT, EncodeDate(2026, 2, 6), 2},
      {VK_LEFT, EncodeDate(2026, 2, 5), 2},   {VK_UP, EncodeDate(2026, 1, 29), 1},
  };
  for (const Step& s : steps) {
    Key(s.Key);
    ASSERT_TRUE(Picker->DroppedDown());
    EXPECT_DOUBLE_EQ(Picker->Calendar()->Selected(), s.Selected) << "key " << s.Key;
    EXPECT_EQ(Picker->Calendar()->ShownMonth(), s.Month);
  }
  EXPECT_DOUBLE_EQ(Picker->DateTime(), EncodeDate(2026, 1, 15) + 0.25); // not taken yet
  Key(VK_ESCAPE);
  EXPECT_FALSE(Picker->DroppedDown());
  EXPECT_DOUBLE_EQ(Picker->DateTime(), EncodeDate(2026, 1, 15) + 0.25);
  InjectKey(VK_MENU, true); // Alt+Down drops it as well
  InjectKeyPress(VK_DOWN);
  InjectKey(VK_MENU, false);
  Pump();
  ASSERT_TRUE(Picker->DroppedDown());
  Key(VK_RIGHT);
  Key(VK_RETURN);
  EXPECT_FALSE(Picker->DroppedDown());
  EXPECT_DOUBLE_EQ(Picker->DateTime(), EncodeDate(2026, 1, 16) + 0.25); // the time kept
  EXPECT_EQ(Events.Log, (Lines{"dropdown", "closeup", "dropdown", "change 16.01.2026", "closeup"}));
}

TEST_F(DateTimePickerTest, ClicksChangeTheMonthAndADayClosesTheCalendar) {
  auto* other = Add<TEdit>(Form, "O", Bounds(5, 150, 60, 21));
  Picker->SetDateTime(EncodeDate(2026, 1, 15));
  Picker->SetMinDate(EncodeDate(2026, 2, 3));
  Picker->SetDateTime(EncodeDate(2026, 2, 10));
  Show();
  TRect br = Picker->ButtonRect();
  Click(Picker, br.Left + 3, br.Top + 3);
  ASSERT_TRUE(Picker->DroppedDown());
  TDTCalendarPopup* cal = Picker->Calendar();
  // Weeks start on Monday here: the first row of February 2026 starts on 26 January.
  EXPECT_DOUBLE_EQ(cal->CellDate(0, 0), EncodeDate(2026, 1, 26));
  Clock.Advance(1000);
  Click(cal, cal->PrevRect().Left + 5, cal->PrevRect().Top + 5);
  EXPECT_EQ(cal->ShownMonth(), 1);
  Clock.Advance(1000);
  Click(cal, cal->NextRect().Left + 5, cal->NextRect().Top + 5);
  Clock.Advance(1000);
  Click(cal, cal->NextRect().Left + 5, cal->NextRect().Top + 5);
  EXPECT_EQ(cal->ShownMonth(), 3);
  EXPECT_TRUE(Picker->DroppedDown());
  EXPECT_DOUBLE_EQ(cal->Selected(), EncodeDate(2026, 2, 10)); // the arrows leave the choice
  Clock.Advance(1000);
  Click(cal, cal->PrevRect().Left + 5, cal->PrevRect().Top + 5);
  // A day before MinDate cannot be taken.
  TRect early = cal->CellRect(0, 2); // 28 January
  Clock.Advance(1000);
  Click(cal, early.Left + 5, early.Top + 5);
  EXPECT_TRUE(Picker->DroppedDown());
  TRect day = cal->CellRect(2, 3); // 12 February
  TDateTime expected = cal->CellDate(2, 3);
  Clock.Advance(1000);
  Click(cal, day.Left + 5, day.Top + 5);
  EXPECT_FALSE(Picker->DroppedDown());
  EXPECT_DOUBLE_EQ(Picker->Date(), expected);
  EXPECT_EQ(Events.Log, (Lines{"dropdown", "change 12.02.2026", "closeup"}));
  // Losing the focus closes it without a change.
  Clock.Advance(1000);
  Click(Picker, br.Left + 3, br.Top + 3);
  ASSERT_TRUE(Picker->DroppedDown());
  other->SetFocus();
  Pump();
  EXPECT_FALSE(Picker->DroppedDown());
  EXPECT_DOUBLE_EQ(Picker->Date(), expected);
}

TEST_F(DateTimePickerTest, TodayIsFramedAndPickerAndCalendarLookAsTheirGoldenPictures) {
  const TDateTime today = std::trunc(Now()); // the manual clock's day
  Picker->SetDate(today + 3);
  Picker->SetShowCheckbox(true);
  Show();
  Key(VK_RIGHT); // the month in the selection colours
  ExpectWindowMatchesGolden(Picker->Handle(), "datepicker.png");
  Key(VK_F4);
  TDTCalendarPopup* cal = Picker->Calendar();
  ASSERT_TRUE(cal);
  int found = 0;
  for (int r = 0; r < 6; ++r)
    for (int c = 0; c < 7; ++c) {
      TRect cr = cal->CellRect(r, c);
      uint32_t corner = PixelAt(cal->Handle(), cr.Left + 1, cr.Top + 1); // inside the window border
      bool framed = corner == RgbOf(clRed);
      EXPECT_EQ(framed, cal->CellDate(r, c) == today) << r << "," << c;
      found += framed;
    }
  EXPECT_EQ(found, 1);
  ExpectWindowMatchesGolden(cal->Handle(), "calendar.png");
}
