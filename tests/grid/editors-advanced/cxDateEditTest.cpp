// The date editor: entries read by the smart parser, what an unreadable entry becomes with and
// without an OnValidate handler, the time kept across entries of a bare day, the range, an
// empty editor staying empty, and the drop-down calendar's choice.

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "grid/editors-advanced/cxCalendar.h"
#include "grid/editors/cxButtons.h"
#include "grid/editors/cxDateUtils.h"
#include "grid/editors/cxTimeEdit.h"
#include "grid/foundation/cxLookAndFeels.h"
#include "platform/classes/ResStrings.h"
#include "platform/rtl/Locale.h"
#include "platform/rtl/ScopeExit.h"
#include "platform/rtl/SysUtils.h"
#include "platform/rtl/Variants.h"
#include "platform/user/WinUser.h"
#include "tests/platform/forms/FormsTestSupport.h"
#include "tests/platform/rtl/LocaleScope.h"
#include "tests/support/Pump.h"

namespace {

AnsiString Text(TcxCustomTextEdit* E) {
  AnsiString s;
  E->GetDisplayText(s);
  return s;
}

TDateTime Day(int Y, int M, int D) { return EncodeDate(Word(Y), Word(M), Word(D)); }

class DateEditTest : public FormsTest {
protected:
  LocaleScope Locale{LANG_ENGLISH_US};
  TForm* Form = nullptr;
  TcxDateEdit* E = nullptr;
  TcxTextEdit* Other = nullptr;
  void SetUp() override {
    FormsTest::SetUp();
    SetHeadlessMonitors({});
    Form = MakeForm(0, 0, 640, 480);
    E = Add<TcxDateEdit>(Form, "Date", Bounds(10, 10, 150, 21));
    // Typed text is judged by the parser, not shaped by a mask.
    E->Properties()->SetInputKind(ikStandard);
    Other = Add<TcxTextEdit>(Form, "Other", Bounds(10, 40, 150, 21));
    Form->Show();
    Pump();
  }
  void TearDown() override {
    FormsTest::TearDown();
    SetHeadlessMonitors({});
    RemovePopupHooks();
  }
  // The text typed into the focused editor, then validated as when the focus leaves.
  bool Enter(const AnsiString& AText) {
    E->SetFocus();
    E->SelectAll();
    for (char c : AText)
      SendMessage(E->InnerTextEdit()->Handle(), WM_CHAR, WPARAM(static_cast<unsigned char>(c)), 0);
    if (AText.empty()) SendMessage(E->InnerTextEdit()->Handle(), WM_CHAR, VK_BACK, 0);
    return E->ValidateEdit(false);
  }
};

} // namespace

TEST(DateEditPropertiesTest, DefaultsMasksAndCopy) {
  TcxDateEditProperties p(nullptr);
  EXPECT_EQ(p.InputKind(), ikRegExpr);
  EXPECT_EQ(p.MaskKind(), emkRegExprEx);
  EXPECT_EQ(p.EditMask(), GetFormatController()->RegExprDateMask());
  EXPECT_EQ(p.DateOnError(), deNoChange);
  EXPECT_TRUE(p.SaveTime());
  EXPECT_TRUE(p.ShowTime());
  EXPECT_TRUE(p.DateButtons().Contains(btnToday) && p.DateButtons().Contains(btnClear));
  EXPECT_FALSE(p.PopupSizeable());
  EXPECT_FALSE(p.ImmediateDropDown());
  p.SetInputKind(ikMask);
  EXPECT_EQ(p.MaskKind(), emkStandard);
  EXPECT_EQ(p.EditMask(), GetFormatController()->StandardDateEditMask());
  p.SetInputKind(ikStandard);
  EXPECT_EQ(p.EditMask(), "");
  p.SetDateOnError(deToday);
  p.SetSaveTime(false);
  TcxDateEditProperties q(nullptr);
  q.Assign(&p);
  EXPECT_EQ(q.InputKind(), ikStandard);
  EXPECT_EQ(q.DateOnError(), deToday);
  EXPECT_FALSE(q.SaveTime());
  EXPECT_NE(GetRegisteredEditProperties()->FindByClassName("TcxDateEditProperties"), nullptr);
}

TEST_F(DateEditTest, SmartWordsAndReadableEntriesBecomeDates) {
  ASSERT_TRUE(Enter("today"));
  EXPECT_EQ(E->Date(), TDateTime(double(GetDateOnly(Now()))));
  EXPECT_EQ(Text(E), DateToEditText(false, E->Date())) << "the text is rewritten";
  ASSERT_TRUE(Enter("3/14/2024"));
  EXPECT_EQ(E->Date(), Day(2024, 3, 14));
  ASSERT_TRUE(Enter(""));
  EXPECT_TRUE(VarIsNull(E->EditValue()));
  EXPECT_EQ(E->Date(), NullDate);
}

TEST_F(DateEditTest, AnUnreadableEntryByDateOnErrorAndByTheValidateHandler) {
  const struct {
    TDateOnError Choice;
    bool Valid;
    bool Null;
  } cases[] = {{deNoChange, false, false}, {deToday, true, false}, {deNull, true, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(int(c.Choice));
    E->SetDate(Day(2020, 1, 2) + 0.5); // a remembered time of 12:00
    E->Properties()->SetDateOnError(c.Choice);
    EXPECT_EQ(Enter("no such day"), c.Valid);
    if (!c.Valid) EXPECT_EQ(E->Date(), Day(2020, 1, 2) + 0.5) << "the value is unchanged";
    else if (c.Null) EXPECT_TRUE(VarIsNull(E->EditValue())) << "empty despite the kept time";
    else EXPECT_EQ(E->Date(), TDateTime(double(GetDateOnly(Now()))) + 0.5);
    E->SetEditModified(false);
  }
  // With a handler DateOnError has no say: the handler's verdict stands, and a text it
  // replaces is read again.
  E->Properties()->SetDateOnError(deToday);
  struct THandler : TObject {
    bool Called = false;
    AnsiString Message;
    void Validate(TObject*, Variant& Display, TCaption& AMessage, bool& Error) {
      Called = true;
      Message = AMessage;
      if (VarToStr(Display) == "fix me") {
        Display = Variant(AnsiString("5/6/2021"));
        Error = false;
      }
    }
  } handler;
  E->Properties()->SetOnValidate(MakeEvent<&THandler::Validate>(&handler));
  EXPECT_FALSE(Enter("no such day"));
  EXPECT_TRUE(handler.Called);
  EXPECT_EQ(handler.Message, "Invalid Date");
  EXPECT_TRUE(Enter("fix me"));
  EXPECT_EQ(GetDateOnly(E->Date()), GetDateOnly(Day(2021, 5, 6)));
}

TEST_F(DateEditTest, TheTimeIsKeptForABareDayOnlyWithSaveTime) {
  E->SetDate(Day(2022, 7, 1) + 0.25);
  ASSERT_TRUE(Enter("7/9/2022"));
  EXPECT_DOUBLE_EQ(E->Date(), Day(2022, 7, 9) + 0.25);
  E->Properties()->SetSaveTime(false);
  EXPECT_DOUBLE_EQ(E->Date(), Day(2022, 7, 9)) << "the properties change cuts the time";
  E->SetDate(Day(2022, 7, 1) + 0.25);
  EXPECT_EQ(VarType(E->EditValue()), varInteger) << "a whole day number";
  EXPECT_EQ(E->RememberedTime(), 0);
  ASSERT_TRUE(Enter("7/10/2022"));
  EXPECT_DOUBLE_EQ(E->Date(), Day(2022, 7, 10));
}

TEST_F(DateEditTest, TheRangeChecksEntriesAndAnEmptyEditorStaysEmpty) {
  E->Properties()->SetMinDate(Day(2020, 1, 1));
  E->Properties()->SetMaxDate(Day(2020, 12, 31));
  EXPECT_FALSE(Enter("1/1/2021"));
  ASSERT_TRUE(Enter("6/1/2020"));
  EXPECT_EQ(E->Date(), Day(2020, 6, 1));
  ASSERT_TRUE(Enter(""));
  Other->SetFocus();
  // A designed editor clamps its value into the range on a properties change.
  E->SetDesigning(true);
  E->Properties()->SetShowTime(false);
  EXPECT_TRUE(VarIsNull(E->EditValue())) << "no date to clamp";
  E->SetDate(Day(2019, 5, 5));
  E->Properties()->SetShowTime(true);
  EXPECT_EQ(E->Date(), Day(2020, 1, 1)) << "a date before the range";
  E->SetDesigning(false);
}

TEST_F(DateEditTest, TheCalendarsChoiceAndTheHeldDate) {
  E->SetDate(Day(2023, 4, 10) + 0.5);
  E->SetFocus();
  E->DropDown();
  Pump();
  ASSERT_TRUE(E->DroppedDown());
  TcxPopupCalendar* cal = E->Calendar();
  EXPECT_EQ(cal->SelectDate(), Day(2023, 4, 10));
  E->SetEditModified(false);
  // The held date chosen again: nothing changes, the editor stays unmodified.
  cal->SetSelectDate(Day(2023, 4, 10));
  SendMessage(cal->Handle(), WM_KEYDOWN, VK_RETURN, 0);
  Pump();
  EXPECT_FALSE(E->DroppedDown());
  EXPECT_FALSE(E->EditModified());
  // Another day keeps the time of the value the popup opened with.
  E->DropDown();
  Pump();
  cal->SetSelectDate(Day(2023, 4, 20));
  SendMessage(cal->Handle(), WM_KEYDOWN, VK_RETURN, 0);
  Pump();
  EXPECT_DOUBLE_EQ(E->Date(), Day(2023, 4, 20) + 0.5);
  EXPECT_TRUE(E->EditModified());
  // Clear stores Null.
  E->DropDown();
  Pump();
  cal->ClearButton()->Click();
  Pump();
  EXPECT_TRUE(VarIsNull(E->EditValue()));
  EXPECT_FALSE(E->DroppedDown());
}

// The calendar's buttons take the editor's look: a kind set on the editor's style reaches them,
// and one the editor leaves to the application follows that.
TEST_F(DateEditTest, TheCalendarButtonsLookAsTheEditor) {
  TcxPopupCalendar* cal = E->Calendar();
  for (TcxLookAndFeelKind kind : {lfFlat, lfStandard, lfUltraFlat}) {
    E->Style()->LookAndFeel()->SetKind(kind);
    for (TcxButton* b : {cal->TodayButton(), cal->ClearButton()}) {
      EXPECT_EQ(b->LookAndFeel()->Kind(), kind) << b->Caption();
      EXPECT_EQ(b->LookAndFeel()->GetMasterLookAndFeel(), E->Style()->LookAndFeel());
    }
  }
  // A button's own kind still wins over the editor's.
  cal->ClearButton()->LookAndFeel()->SetKind(lfFlat);
  E->Style()->LookAndFeel()->SetKind(lfStandard);
  EXPECT_EQ(cal->ClearButton()->LookAndFeel()->Kind(), lfFlat);
  EXPECT_EQ(cal->TodayButton()->LookAndFeel()->Kind(), lfStandard);
}

// Each drop-down reads the buttons' captions again, and the buttons are made wide enough for
// them.
TEST_F(DateEditTest, EachDropDownReadsTheButtonCaptionsAgain) {
  TScopeExit restore([] {
    SetResourceString(&cxSDateToday, "Today");
    SetResourceString(&cxSDateClear, "Clear");
  });
  TcxPopupCalendar* cal = E->Calendar();
  E->SetFocus();
  E->DropDown();
  Pump();
  ASSERT_TRUE(E->DroppedDown());
  EXPECT_EQ(cal->TodayButton()->Caption(), "Today");
  const int narrow = cal->TodayButton()->Width();
  E->CloseUp(false);
  Pump();
  SetResourceString(&cxSDateToday, "Today, the present day");
  SetResourceString(&cxSDateClear, "Temizle");
  E->DropDown();
  Pump();
  ASSERT_TRUE(E->DroppedDown());
  EXPECT_EQ(cal->TodayButton()->Caption(), "Today, the present day");
  EXPECT_EQ(cal->ClearButton()->Caption(), "Temizle");
  EXPECT_GT(cal->TodayButton()->Width(), narrow);
  EXPECT_EQ(cal->ClearButton()->Width(), cal->TodayButton()->Width());
}

// A locale change made while no editor listens to the formats still reaches the next date
// editor: its mask, its text and its calendar's first weekday are those of the new locale.
TEST_F(FormsTest, ALocaleChangeWithNoEditorAliveReachesTheNextDateEditor) {
  LocaleScope tr(LANG_TURKISH_TR);
  TcxFormatController* fc = GetFormatController();
  ASSERT_EQ(fc->StandardDateEditMask(), "!99.99.9999;1; ");
  // What earlier tests of the run left registered stands aside, so that no editor listens; only
  // the time editor's own listener stays. It is registered again (and told) at the end.
  std::vector<IcxFormatChangeObserver*> aside;
  for (int i = 0; i < fc->ListenerCount(); ++i)
    if (fc->Listener(i) != GetTimeEditFormatListener()) aside.push_back(fc->Listener(i));
  for (IcxFormatChangeObserver* l : aside) fc->RemoveListener(l);
  TScopeExit back([&] {
    for (IcxFormatChangeObserver* l : aside) fc->AddListener(l);
  });
  ASSERT_EQ(fc->ListenerCount(), 1);
  LocaleScope en(LANG_ENGLISH_US);
  SetHeadlessMonitors({});
  TScopeExit restore([] {
    SetHeadlessMonitors({});
    RemovePopupHooks();
  });
  TForm* form = MakeForm(0, 0, 640, 480);
  auto* e = Add<TcxDateEdit>(form, "Date", Bounds(10, 10, 150, 21));
  e->Properties()->SetInputKind(ikMask);
  form->Show();
  Pump();
  EXPECT_EQ(e->Properties()->EditMask(), "!99/99/9999;1; ");
  e->SetDate(Day(2026, 3, 5));
  e->SetFocus();
  Pump();
  EXPECT_EQ(Text(e), "03/05/2026");
  e->DropDown();
  Pump();
  ASSERT_TRUE(e->DroppedDown());
  // 1 March 2026 is a Sunday: the first column of an en-US calendar, the last of a tr-TR one.
  EXPECT_EQ(e->Calendar()->GetDateColumn(Day(2026, 3, 1)), 0);
  EXPECT_EQ(e->Calendar()->DayLetter(0), "S");
}
