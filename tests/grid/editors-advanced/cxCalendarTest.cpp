// The calendar: the day positions of every month from 1900 to 2100 against the layout ncal
// prints with Monday and with Sunday first, month switching by the selected date, the day-name
// letters under the Turkish locale, keys, the arrows' timer on the manual clock, the month
// list, and the Today and Clear buttons.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "grid/editors-advanced/cxCalendar.h"
#include "grid/editors/cxButtons.h"
#include "grid/editors/cxDateUtils.h"
#include "grid/editors/cxFormats.h"
#include "platform/forms/ExtCtrls.h"
#include "platform/rtl/Locale.h"
#include "platform/rtl/SysUtils.h"
#include "platform/user/UserBackend.h"
#include "platform/user/WinUser.h"
#include "tests/platform/forms/FormsTestSupport.h"
#include "tests/platform/rtl/LocaleScope.h"
#include "tests/support/Xvfb.h"

namespace {

struct TFormatsRefresh {
  ~TFormatsRefresh() { GetFormatController()->GetFormats(); }
};

struct TChosen : TObject {
  int Count = 0;
  void Chosen(TObject*) { ++Count; }
};

class CalendarTest : public FormsTest {
protected:
  TFormatsRefresh Refresh;
  std::unique_ptr<LocaleScope> Locale;
  TForm* Form = nullptr;
  TcxCalendar* C = nullptr;
  TChosen Chosen;
  void Make(LCID ALocale) {
    Locale.reset(); // the previous scope restores its locale first
    Locale = std::make_unique<LocaleScope>(ALocale);
    GetFormatController()->GetFormats();
    Form = MakeForm(40, 40, 300, 260);
    C = Add<TcxCalendar>(Form, "C", Bounds(10, 10, 100, 100));
    C->SetOnDateChosen(MakeEvent<&TChosen::Chosen>(&Chosen));
    Form->Show();
    Pump();
  }
  void TearDown() override {
    FormsTest::TearDown();
    Locale.reset();
  }
  TPoint CellCentre(TDateTime ADate) const {
    const int index = int(ADate - C->GetFirstVisibleDate());
    const TRect r = C->CellRect(index / 7, index % 7);
    return Point((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2);
  }
};

// Day positions (row, column) of every day of the 12 months of a year as ncal prints them.
struct TNcalMonth {
  int Row[32] = {}, Col[32] = {};
};
bool ReadNcalYear(int AYear, bool AMondayFirst, TNcalMonth (&Months)[12]) {
  const std::string out = RunCommand(std::string("ncal -b -h ") + (AMondayFirst ? "-M " : "-S ") +
                                     std::to_string(AYear) + " 2>&1");
  std::vector<std::string> lines;
  for (size_t p = 0, q; p < out.size(); p = q + 1) {
    q = out.find('\n', p);
    if (q == std::string::npos) q = out.size();
    lines.push_back(out.substr(p, q - p));
  }
  int quarter = 0;
  for (size_t i = 0; i < lines.size() && quarter < 4; ++i) {
    if (lines[i].rfind(AMondayFirst ? "Mo Tu" : "Su Mo", 0) != 0) continue;
    for (int week = 0; week < 6 && i + 1 + size_t(week) < lines.size(); ++week) {
      const std::string& l = lines[i + 1 + size_t(week)];
      for (int block = 0; block < 3; ++block)
        for (int col = 0; col < 7; ++col) {
          const size_t at = size_t(block * 22 + col * 3);
          if (at + 2 > l.size()) continue;
          const std::string cell = l.substr(at, 2);
          if (cell == "  ") continue;
          if (cell[1] < '0' || cell[1] > '9' ||
              (cell[0] != ' ' && (cell[0] < '0' || cell[0] > '9')))
            return false; // not a day: the layout is not the one expected
          const int day = std::stoi(cell);
          TNcalMonth& m = Months[quarter * 3 + block];
          m.Row[day] = week;
          m.Col[day] = col;
        }
    }
    ++quarter;
  }
  return quarter == 4;
}

} // namespace

TEST_F(CalendarTest, DayPositionsAgreeWithNcal) {
  if (RunCommand("command -v ncal").empty()) GTEST_SKIP() << "ncal is not installed";
  for (bool monday : {true, false}) {
    SCOPED_TRACE(monday ? "Monday first" : "Sunday first");
    Make(monday ? LANG_TURKISH_TR : LANG_ENGLISH_US);
    ASSERT_EQ(GetFormatController()->FirstWeekDay(), monday ? 1 : 0);
    int mismatches = 0;
    for (int y = 1900; y <= 2100 && mismatches < 5; ++y) {
      TNcalMonth months[12];
      ASSERT_TRUE(ReadNcalYear(y, monday, months)) << y;
      for (int m = 1; m <= 12; ++m) {
        C->SetFirstDate(EncodeDate(Word(y), Word(m), 15));
        const TDateTime first = EncodeDate(Word(y), Word(m), 1);
        // The first row always shows days of the month before.
        const int shift = months[m - 1].Col[1] == 0 ? 1 : 0;
        for (int d = 1; d <= GetMonthDayCount(Word(y), Word(m)); ++d) {
          const TDateTime date = first + d - 1;
          const int index = int(date - C->GetFirstVisibleDate());
          const int row = index / 7, col = index % 7;
          if (row != months[m - 1].Row[d] + shift || col != months[m - 1].Col[d] ||
              C->DateAtPoint(CellCentre(date)) != date) {
            ADD_FAILURE() << y << "-" << m << "-" << d << ": row " << row << " col " << col;
            ++mismatches;
          }
        }
      }
    }
    Owned.clear();
    delete Form;
    Pump();
  }
}

TEST_F(CalendarTest, SelectingADateSwitchesTheMonth) {
  Make(LANG_TURKISH_TR);
  C->SetSelectDate(EncodeDate(2024, 5, 15));
  EXPECT_EQ(C->FirstDate(), EncodeDate(2024, 5, 1));
  // Forward: the selected date's month.
  C->SetSelectDate(EncodeDate(2024, 7, 15));
  EXPECT_EQ(C->FirstDate(), EncodeDate(2024, 7, 1));
  // July 2024 starts on a Monday: its first row is the last week of June, which stays shown.
  C->SetSelectDate(EncodeDate(2024, 6, 30));
  EXPECT_EQ(C->FirstDate(), EncodeDate(2024, 7, 1));
  EXPECT_EQ(C->GetFirstVisibleDate(), EncodeDate(2024, 6, 24));
  // Backward past the shown days: the month before the selected one, if it still shows it.
  C->SetSelectDate(EncodeDate(2024, 6, 2));
  EXPECT_EQ(C->FirstDate(), EncodeDate(2024, 5, 1));
  C->SetSelectDate(EncodeDate(2024, 3, 20));
  EXPECT_EQ(C->FirstDate(), EncodeDate(2024, 3, 1));
  // The null date leaves the month.
  C->SetSelectDate(NullDate);
  EXPECT_EQ(C->FirstDate(), EncodeDate(2024, 3, 1));
}

TEST_F(CalendarTest, DayLettersAndColumns) {
  Make(LANG_TURKISH_TR);
  std::string letters;
  for (int i = 0; i < 7; ++i) letters += C->DayLetter(i) + " ";
  EXPECT_EQ(letters, "P S \xC7 P C C P ");
  const TDateTime sunday = EncodeDate(2024, 6, 2), saturday = EncodeDate(2024, 6, 1);
  EXPECT_EQ(C->GetDateColumn(sunday), 6);
  EXPECT_EQ(C->GetDateColumn(saturday), 5);
  Owned.clear();
  delete Form;
  Make(LANG_ENGLISH_US);
  EXPECT_EQ(C->DayLetter(0), "S");
  EXPECT_EQ(C->GetDateColumn(sunday), 0);
  EXPECT_EQ(C->GetDateColumn(saturday), 6);
}

TEST_F(CalendarTest, KeysMoveTheSelection) {
  Make(LANG_TURKISH_TR);
  C->SetFocus();
  Pump();
  struct Case {
    TDateTime From;
    int Key;
    bool Ctrl, Alt;
    TDateTime To;
  };
  const TDateTime wed = EncodeDate(2024, 5, 15);
  const Case cases[] = {
      {wed, VK_LEFT, false, false, wed - 1},
      {wed, VK_RIGHT, false, false, wed + 1},
      {wed, VK_UP, false, false, wed - 7},
      {wed, VK_DOWN, false, false, wed + 7},
      {wed, VK_UP, false, true, wed}, // Alt: not a move
      {wed, VK_HOME, false, false, EncodeDate(2024, 5, 13)},
      {wed, VK_END, false, false, EncodeDate(2024, 5, 19)},
      {wed, VK_HOME, true, false, EncodeDate(2024, 5, 1)},
      {wed, VK_END, true, false, EncodeDate(2024, 5, 31)},
      {EncodeDate(2024, 3, 31), VK_PRIOR, false, false, EncodeDate(2024, 2, 29)},
      {EncodeDate(2024, 1, 31), VK_NEXT, false, false, EncodeDate(2024, 2, 29)},
  };
  for (const Case& c : cases) {
    C->SetSelectDate(c.From);
    if (c.Ctrl) InjectKey(VK_CONTROL, true);
    if (c.Alt) InjectKey(VK_MENU, true);
    InjectKeyPress(c.Key);
    if (c.Ctrl) InjectKey(VK_CONTROL, false);
    if (c.Alt) InjectKey(VK_MENU, false);
    Pump();
    EXPECT_EQ(C->SelectDate(), c.To) << c.Key << (c.Ctrl ? " ctrl" : "") << (c.Alt ? " alt" : "");
  }
}

TEST_F(CalendarTest, MouseArrowsMonthListAndButtons) {
  Make(LANG_ENGLISH_US);
  C->SetSelectDate(EncodeDate(2024, 5, 15));
  // A click on a day selects it and tells that a date was chosen.
  const TPoint day =
      At(C, CellCentre(EncodeDate(2024, 5, 22)).X, CellCentre(EncodeDate(2024, 5, 22)).Y);
  InjectMouse(day.X, day.Y, TInjectMouse::Click);
  Pump();
  EXPECT_EQ(C->SelectDate(), EncodeDate(2024, 5, 22));
  EXPECT_EQ(Chosen.Count, 1);
  // Holding the next arrow shows a month at once and one more every 200 ms; its release
  // chooses nothing.
  const TRect next = C->NextArrowRect();
  const TPoint arrow = At(C, (next.Left + next.Right) / 2, (next.Top + next.Bottom) / 2);
  InjectMouse(arrow.X, arrow.Y, TInjectMouse::Move);
  Pump();
  InjectMouse(arrow.X, arrow.Y, TInjectMouse::Down);
  Pump();
  EXPECT_EQ(C->FirstDate(), EncodeDate(2024, 6, 1));
  Clock.Advance(200);
  Pump();
  EXPECT_EQ(C->FirstDate(), EncodeDate(2024, 7, 1));
  Clock.Advance(200);
  Pump();
  EXPECT_EQ(C->FirstDate(), EncodeDate(2024, 8, 1));
  InjectMouse(arrow.X, arrow.Y, TInjectMouse::Up);
  Pump();
  Clock.Advance(1000);
  Pump();
  EXPECT_EQ(C->FirstDate(), EncodeDate(2024, 8, 1));
  EXPECT_EQ(Chosen.Count, 1);
  // The month list opens on the month name with the shown month in the middle.
  const TRect name = C->MonthNameRect();
  const TPoint title = At(C, (name.Left + name.Right) / 2, (name.Top + name.Bottom) / 2);
  InjectMouse(title.X, title.Y, TInjectMouse::Move);
  Pump();
  InjectMouse(title.X, title.Y, TInjectMouse::Down);
  Pump();
  TMonthListBox* list = C->MonthList();
  ASSERT_TRUE(list->Visible());
  EXPECT_EQ(list->TopDate(), EncodeDate(2024, 5, 1));
  EXPECT_EQ(list->ItemIndex(), 3);
  // Released on the item two below: October.
  const TPoint item = list->ClientToScreen(
      Point(list->ClientWidth() / 2, list->ItemHeight() * 5 + list->ItemHeight() / 2 + 2));
  InjectMouse(item.X, item.Y, TInjectMouse::Move);
  Pump();
  EXPECT_EQ(list->ItemIndex(), 5);
  InjectMouse(item.X, item.Y, TInjectMouse::Up);
  Pump();
  EXPECT_FALSE(list->Visible());
  EXPECT_EQ(C->FirstDate(), EncodeDate(2024, 10, 1));
  // Today and Clear.
  C->TodayButton()->Click();
  EXPECT_EQ(C->SelectDate(), TDateTime(GetDateOnly(Now())));
  C->ClearButton()->Click();
  EXPECT_EQ(C->SelectDate(), NullDate);
  EXPECT_EQ(Chosen.Count, 3);
  // Without buttons the button area goes.
  const int tall = C->Height();
  C->SetShownButtons(TDateButtons());
  EXPECT_LT(C->Height(), tall);
  EXPECT_FALSE(C->TodayButton()->Visible());
}
