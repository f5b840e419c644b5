// The calendar on the screen: a month with a selected day and the buttons against a golden
// picture, and under the private X server days and the next arrow clicked with xdotool, the
// selection checked and the window matching its headless capture.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>

#include "grid/editors-advanced/cxCalendar.h"
#include "grid/editors/cxFormats.h"
#include "platform/rtl/ScopeExit.h"
#include "platform/rtl/SysUtils.h"
#include "tests/platform/forms/FormsTestSupport.h"
#include "tests/platform/rtl/LocaleScope.h"
#include "tests/support/PrivateDisplay.h"
#include "tests/support/Pump.h"
#include "tests/support/ScreenCompare.h"

namespace {
// Tests a month calendar with clicks sent through an X server, on a form of its own and dropped
// down from a date edit. Dates, formats and the first weekday depend on the locale, so the fixture
// switches to Turkish and reloads the formats before it creates the calendar. A day is clicked by
// working out its cell from the first visible date and converting the centre to screen
// coordinates. WaitFor then pumps until the calendar or edit has reacted, and only afterwards is
// the picture compared.
bool WaitFor(const std::function<bool()>& Done) { return PumpUntil(Done, nullptr, 5000); }

// Reloads the shared formats on destruction, so that later tests do not keep the Turkish ones.
struct TFormatsRefresh {
  ~TFormatsRefresh() { GetFormatController()->GetFormats(); }
};

class CalendarScreenTest : public FormsTest {
protected:
  // Must stay declared before Locale: members are destroyed in reverse order, so the old locale is
  // back when the formats are reloaded.
  TFormatsRefresh Refresh;
  LocaleScope Locale{LANG_TURKISH_TR};
  TForm* Form = nullptr;
  TcxCalendar* C = nullptr;
  void SetUp() override {
    FormsTest::SetUp();
    GetFormatController()->GetFormats();
    Form = MakeForm(30, 30, 200, 200);
    Form->SetColor(clBtnFace);
    C = Add<TcxCalendar>(Form, "C", Bounds(10, 10, 100, 100));
    C->SetSelectDate(EncodeDate(2024, 5, 15));
  }
  // The date must be one of the days shown. With May 2024 starting its grid on Monday 29 April, 28
  // May is 29 days on: row 29 / 7 = 4, column 29 % 7 = 1, a Tuesday.
  TPoint CellCentre(TDateTime ADate) const {
    const int index = int(ADate - C->GetFirstVisibleDate());
    const TRect r = C->CellRect(index / 7, index % 7);
    return C->ClientToScreen(Point((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2));
  }
};
} // namespace

TEST_F(CalendarScreenTest, AMonthLooksAsTheGoldenPicture) {
  Form->Show();
  Pump();
  ASSERT_EQ(C->FirstDate(), EncodeDate(2024, 5, 1));
  ExpectWindowMatchesGolden(Form->Handle(), "calendar.png");
}

TEST_F(CalendarScreenTest, DaysAndArrowsClickedOnTheDisplayAsTheScreenShows) {
  TPrivateDisplay screen;
  if (!screen.Start("; nothing is clicked on a display")) return;
  Form->Show();
  Pump();
  auto clickAt = [&](TPoint S) { screen.ClickAt(S); };
  auto expectScreenAsCaptured = [&](const char* AWhen) {
    screen.ExpectShowsCapture(Form->Handle(), AWhen, [&] { Pump(); });
  };
  clickAt(CellCentre(EncodeDate(2024, 5, 28)));
  EXPECT_TRUE(WaitFor([&] { return C->SelectDate() == EncodeDate(2024, 5, 28); }));
  expectScreenAsCaptured("a day clicked");
  // A day of the next month shown in the last rows is selected where it stands.
  clickAt(CellCentre(EncodeDate(2024, 6, 3)));
  EXPECT_TRUE(WaitFor([&] { return C->SelectDate() == EncodeDate(2024, 6, 3); }));
  // 3 June is already visible in the May grid (index 35, row 5, column 0), so selecting it does
  // not switch the month.
  EXPECT_EQ(C->FirstDate(), EncodeDate(2024, 5, 1));
  const TRect next = C->NextArrowRect();
  clickAt(C->ClientToScreen(Point((next.Left + next.Right) / 2, (next.Top + next.Bottom) / 2)));
  EXPECT_TRUE(WaitFor([&] { return C->FirstDate() == EncodeDate(2024, 6, 1); }));
  expectScreenAsCaptured("next month");

  Owned.erase(std::find(Owned.begin(), Owned.end(), Form));
  delete Form;
  Pump();
}

TEST_F(CalendarScreenTest, ADateEditsCalendarOpenedByF4TakesAClickedDay) {
  TPrivateDisplay screen;
  if (!screen.Start()) return;
  Form->SetBounds(30, 30, 300, 260);
  // The calendar and the edit share the corner (10, 10), so the calendar must not cover it.
  C->SetVisible(false);
  auto* edit = Add<TcxDateEdit>(Form, "Edit", Bounds(10, 10, 150, 21));
  // The fraction is the time of day: 0.75 is 18:00.
  edit->SetDate(EncodeDate(2024, 5, 15) + 0.75);
  TScopeExit cleanUp([this] {
    if (auto it = std::find(Owned.begin(), Owned.end(), Form); it != Owned.end()) {
      Owned.erase(it);
      delete Form;
    }
    Pump();
  });
  Form->Show();
  Pump();
  screen.ClickAt(edit->ClientToScreen(Point(20, 10)));
  ASSERT_TRUE(WaitFor([&] { return edit->IsFocused(); }));
  screen.Xdo("key F4");
  ASSERT_TRUE(WaitFor([&] { return edit->DroppedDown(); })) << "F4 did not open the calendar";
  TcxPopupCalendar* cal = edit->Calendar();
  // The calendar gets the day alone, without the 0.75.
  EXPECT_EQ(cal->SelectDate(), EncodeDate(2024, 5, 15));
  // The open calendar on the screen as the headless capture paints it.
  screen.ExpectShowsCapture(edit->PopupWindow()->Handle(), "the open calendar", [this] { Pump(); });
  const TDateTime day = EncodeDate(2024, 5, 22);
  // Same arithmetic as CellCentre, which is bound to the fixture's own calendar and cannot serve
  // the popup.
  const int index = int(day - cal->GetFirstVisibleDate());
  const TRect r = cal->CellRect(index / 7, index % 7);
  screen.ClickAt(cal->ClientToScreen(Point((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2)));
  EXPECT_TRUE(WaitFor([&] { return !edit->DroppedDown(); })) << "the click did not close it";
  EXPECT_DOUBLE_EQ(edit->Date(), day + 0.75) << "the day taken, the time kept";
  EXPECT_TRUE(edit->EditModified());
  AnsiString text;
  edit->GetDisplayText(text);
  // Looks just for the day number, so the check does not depend on the rest of the date format.
  EXPECT_NE(text.find("22"), AnsiString::npos) << text;
}
