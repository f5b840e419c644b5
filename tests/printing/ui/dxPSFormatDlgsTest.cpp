// The date-time and page-number format dialogs: the refused records, the answers (a confirmation
// without a change is false), what each control writes back, the default questions and the value
// box keeping its number when the numbering style changes.

#include "printing/ui/dxPSFormatDlgs.h"

#include <gtest/gtest.h>

#include "DialogSteps.h"
#include "PSControlsTestSupport.h"
#include "platform/forms/Dialogs.h"
#include "platform/forms/StdCtrls.h"
#include "platform/rtl/StringLists.h"
#include "platform/rtl/SysUtils.h"
#include "platform/user/WinUser.h"
#include "printing/engine/dxHFFunctions.h"
#include "printing/engine/dxPSUIHooks.h"
#include "printing/ui/dxExtCtrls.h"

namespace {

// The record holds plain pointers to lists owned by the fixture, and each dialog run works on that
// same record, so a test that runs the dialog twice starts the second time with what the first one
// left.
class DateTimeFormatsTest : public PSControlsTest {
protected:
  TStringList Dates, Times;
  TdxDateTimeFormatDlgData Data;
  // Held by pointer so that it can be made after the base SetUp and destroyed before the base
  // TearDown.
  std::unique_ptr<TDialogSteps<TdxfmDateTimeFormats>> Steps;
  using S = TDialogSteps<TdxfmDateTimeFormats>;

  void SetUp() override {
    PSControlsTest::SetUp();
    Steps = std::make_unique<S>();
    Dates.Add("dd.MM.yyyy");
    Dates.Add("d MMMM yyyy");
    Dates.Add("yyyy-MM-dd");
    Times.Add("HH:mm");
    Times.Add("HH:mm:ss");
    Data.DateFormats = &Dates;
    Data.TimeFormats = &Times;
    // The starting choice is the second date format, "d MMMM yyyy", with the first time format,
    // "HH:mm".
    Data.DateFormatIndex = 1;
    Data.TimeFormatIndex = 0;
    Data.ShowAsDefaultButton = true;
  }
  void TearDown() override {
    Steps.reset();
    SetDialogScript(nullptr);
    PSControlsTest::TearDown();
  }
  // Hands over the script, then opens the dialog, which is modal and returns once a step has
  // closed it. The answer is the dialog's own; the AllRan check catches a script that was cut
  // short, where the checks inside its later steps would have been skipped silently.
  bool Run(std::vector<S::TStep> Script) {
    Steps->Set(std::move(Script));
    const bool r = ExecuteDateTimeFormatsDialog(Data);
    EXPECT_TRUE(Steps->AllRan());
    return r;
  }
};

// With three dates and two times the valid indexes are 0 to 2 and 0 to 1, so 3 and 2 are the first
// values past the end and -1 the first before the start. Each case breaks one thing and leaves the
// rest valid.
TEST_F(DateTimeFormatsTest, RecordsWithoutListsOrWithIndexesOutsideThemShowNothing) {
  const struct {
    bool DateList, TimeList;
    int Date, Time;
  } cases[] = {{false, true, 0, 0}, {true, false, 0, 0}, {true, true, -1, 0},
               {true, true, 3, 0},  {true, true, 0, 2},  {true, true, 0, -1}};
  for (const auto& c : cases) {
    TdxDateTimeFormatDlgData d;
    d.DateFormats = c.DateList ? &Dates : nullptr;
    d.TimeFormats = c.TimeList ? &Times : nullptr;
    d.DateFormatIndex = c.Date;
    d.TimeFormatIndex = c.Time;
    // Called directly and not through Run, as there is no dialog to drive.
    EXPECT_FALSE(ExecuteDateTimeFormatsDialog(d)) << c.Date << " " << c.Time;
    EXPECT_EQ(S::Dialog(), nullptr);
  }
  // Callers that go through the table of dialog hooks reach this same function, refusals included.
  EXPECT_EQ(dxPSDialogs().ExecuteDateTimeFormatsDialog, &ExecuteDateTimeFormatsDialog);
}

TEST_F(DateTimeFormatsTest, OkWithoutAChangeAnswersFalseAndCancelDropsChanges) {
  // True means that the record was changed, not that OK was pressed, so a caller can skip its
  // update on false.
  EXPECT_FALSE(Run({S::Click(&TdxfmDateTimeFormats::btnOK)}));
  // The box is really changed here, so the false answer comes from Cancel and not from a lack of
  // changes.
  EXPECT_FALSE(Run({S::Do([](TdxfmDateTimeFormats* f) { f->chbxAutoUpdate->Click(); }),
                    S::Click(&TdxfmDateTimeFormats::btnCancel)}));
  EXPECT_FALSE(Data.AutoUpdateDateTime);
}

TEST_F(DateTimeFormatsTest, TheAutoUpdateBoxAloneChangesOnlyItsFlag) {
  EXPECT_TRUE(Run({S::Do([](TdxfmDateTimeFormats* f) { f->chbxAutoUpdate->Click(); }),
                   S::Click(&TdxfmDateTimeFormats::btnOK)}));
  EXPECT_TRUE(Data.AutoUpdateDateTime);
  // The indexes are checked as well because OK writes the record back, and untouched lists must
  // give the same choice as before.
  EXPECT_EQ(Data.DateFormatIndex, 1);
  EXPECT_EQ(Data.TimeFormatIndex, 0);
  EXPECT_FALSE(Data.SetDateTimeFormatAsDefault);
}

TEST_F(DateTimeFormatsTest, ListsShowEachFormatAppliedToNowAndAClickChoosesIt) {
  TStringList expectedDates;
  // The expected lines are made with the engine's own formatting functions, so the test checks
  // what the list shows without fixing the text of a particular date.
  FormatDates(&Dates, &expectedDates, Now());
  TStringList expectedTimes;
  FormatTimes(&Times, &expectedTimes, Now());
  // The two lists are driven differently: the date by an injected mouse click, the time by setting
  // the index and then calling Click, which stands for the user's choice.
  EXPECT_TRUE(Run({S::Do([&](TdxfmDateTimeFormats* f) {
                     ASSERT_EQ(f->lbxDateFormats->Items()->Count(), 3);
                     for (int i = 0; i < 3; ++i)
                       EXPECT_EQ(f->lbxDateFormats->ItemText(i), expectedDates[i]);
                     EXPECT_EQ(f->lbxTimeFormats->ItemText(1), expectedTimes[1]);
                     EXPECT_EQ(f->lbxDateFormats->ItemIndex(), 1) << "the record's choice";
                     EXPECT_TRUE(f->btnDefault->Enabled());
                     // A click on the third date line, as the user makes it.
                     const TRect r = f->lbxDateFormats->ItemRect(2);
                     // ItemRect is in the list's client coordinates while the mouse is injected at
                     // a screen position. The point is 5 pixels in from the left and halfway down
                     // the line.
                     const TPoint p = f->lbxDateFormats->ClientToScreen(
                         Point(r.Left + 5, (r.Top + r.Bottom) / 2));
                     // The click takes effect when the message loop handles it, so the next step
                     // waits until the dialog reports index 2 before the script goes on.
                     InjectMouse(p.X, p.Y, TInjectMouse::Click, mbLeftButton);
                   }),
                   [] { return S::Dialog() && S::Dialog()->DateFormatIndex() == 2; },
                   S::Do([](TdxfmDateTimeFormats* f) { f->lbxTimeFormats->SetItemIndex(1); }),
                   S::Do([](TdxfmDateTimeFormats* f) { f->lbxTimeFormats->Click(); }),
                   S::Click(&TdxfmDateTimeFormats::btnOK)}));
  EXPECT_EQ(Data.DateFormatIndex, 2);
  EXPECT_EQ(Data.TimeFormatIndex, 1);
}

TEST_F(DateTimeFormatsTest, TheDefaultQuestionNamesBothLinesAndOnlyYesSetsTheFlag) {
  // The order matters because the record is kept between the rounds: with mrYes first, the flag
  // would already be set when mrNo is tried.
  for (TModalResult answer : {mrNo, mrYes}) {
    std::vector<AnsiString> asked;
    SetDialogScript([&](const TDialogRequest& R) {
      asked.push_back(R.Text);
      return answer;
    });
    const bool r =
        Run({S::Click(&TdxfmDateTimeFormats::btnDefault), S::Click(&TdxfmDateTimeFormats::btnOK)});
    // One click on the button asks one question; pressing OK does not ask again.
    ASSERT_EQ(asked.size(), 1u);
    TStringList d, t;
    FormatDates(&Dates, &d, Now());
    FormatTimes(&Times, &t, Now());
    EXPECT_EQ(asked[0], "Do you want to change the default date and time formats to match \"" +
                            d[1] + "\"  - \"" + t[0] + "\" ?");
    // No format was changed, so a Yes to the question is by itself enough of a change for OK to
    // answer true.
    EXPECT_EQ(r, answer == mrYes);
    EXPECT_EQ(Data.SetDateTimeFormatAsDefault, answer == mrYes);
  }
}

TEST_F(DateTimeFormatsTest, TheLocaleListsFillTheDialog) {
  // From here the record points to the engine's lists in place of the fixture's, with both indexes
  // set to 0 so that they are valid there.
  Data.DateFormats = GetDateFormats();
  Data.TimeFormats = GetTimeFormats();
  Data.DateFormatIndex = 0;
  Data.TimeFormatIndex = 0;
  ASSERT_GT(Data.DateFormats->Count(), 1);
  EXPECT_FALSE(Run({S::Do([&](TdxfmDateTimeFormats* f) {
                      EXPECT_EQ(f->lbxDateFormats->Items()->Count(), Data.DateFormats->Count());
                      EXPECT_EQ(f->lbxTimeFormats->Items()->Count(), Data.TimeFormats->Count());
                      // Every line is a date of this year, none the bare picture.
                      Word y = 0, m = 0, d = 0;
                      DecodeDate(Now(), y, m, d);
                      const AnsiString year = IntToStr(y);
                      // The last two digits are found in a line with a long year as well as in one
                      // with a short year: "24" is part of both "2024" and "24".
                      const AnsiString shortYear = year.substr(2);
                      for (int i = 0; i < f->lbxDateFormats->Items()->Count(); ++i) {
                        const AnsiString line = f->lbxDateFormats->ItemText(i);
                        EXPECT_NE(line.find(shortYear), AnsiString::npos) << line;
                        // A line equal to its format string would mean that the format was never
                        // applied to the date.
                        EXPECT_NE(line, Data.DateFormats->Strings(i));
                      }
                    }),
                    S::Click(&TdxfmDateTimeFormats::btnOK)}));
}

TEST_F(DateTimeFormatsTest, WithoutAHelpContextOkAndCancelMoveRight) {
  // Built and initialised without being shown: Initialize alone decides which buttons are visible
  // and where they stand.
  std::unique_ptr<TdxfmDateTimeFormats> plain(new TdxfmDateTimeFormats(nullptr));
  plain->Initialize(Data);
  Data.HelpContext = 12;
  // Serves as the reference, since with a help context its buttons keep their usual places.
  std::unique_ptr<TdxfmDateTimeFormats> helped(new TdxfmDateTimeFormats(nullptr));
  helped->Initialize(Data);
  EXPECT_FALSE(plain->btnHelp->Visible());
  EXPECT_TRUE(helped->btnHelp->Visible());
  // The row closes up by one place: Cancel takes the position of the hidden Help, and OK the one
  // Cancel had.
  EXPECT_EQ(plain->btnCancel->Left(), helped->btnHelp->Left());
  EXPECT_EQ(plain->btnOK->Left(), helped->btnCancel->Left());
  Data.ShowAsDefaultButton = false;
  // Initialize can be called again on the same form and follows the record's new settings.
  plain->Initialize(Data);
  EXPECT_FALSE(plain->btnDefault->Visible());
}

// ---------------------------------------------------------------------------------------------

class PageNumberFormatTest : public PSControlsTest {
protected:
  TdxPageNumberFormatDlgData Data;
  std::unique_ptr<TDialogSteps<TdxfmPageNumberFormat>> Steps;
  using S = TDialogSteps<TdxfmPageNumberFormat>;

  void SetUp() override {
    PSControlsTest::SetUp();
    Steps = std::make_unique<S>();
    Data.PageNumberFormats = GetPageNumberFormats();
    Data.PageNumberFormat = 0;
    // 14 reads differently in each style used below, so a change of numbering is visible in the
    // box.
    Data.StartPageIndex = 14;
    Data.ShowAsDefaultButton = true;
  }
  void TearDown() override {
    Steps.reset();
    SetDialogScript(nullptr);
    PSControlsTest::TearDown();
  }
  bool Run(std::vector<S::TStep> Script) {
    Steps->Set(std::move(Script));
    const bool r = ExecutePageNumberFormatDialog(Data);
    EXPECT_TRUE(Steps->AllRan());
    return r;
  }
  // Sets the index and then calls the combo box's OnChange itself, as a choice made by the user
  // would. The dialog must have attached its handler by then.
  static S::TStep ChooseFormat(int Index) {
    return S::Do([Index](TdxfmPageNumberFormat* f) {
      f->cbxPageNumberingFormat->SetItemIndex(Index);
      f->cbxPageNumberingFormat->OnChange()(f->cbxPageNumberingFormat);
    });
  }
};

TEST_F(PageNumberFormatTest, WithoutAFormatListNothingShowsAndUnchangedOkIsFalse) {
  // A new record has no list of formats, which is enough to refuse the dialog.
  TdxPageNumberFormatDlgData empty;
  EXPECT_FALSE(ExecutePageNumberFormatDialog(empty));
  EXPECT_FALSE(Run({S::Click(&TdxfmPageNumberFormat::btnOK)}));
  EXPECT_EQ(Data.StartPageIndex, 14);
  EXPECT_EQ(dxPSDialogs().ExecutePageNumberFormatDialog, &ExecutePageNumberFormatDialog);
}

TEST_F(PageNumberFormatTest, TheBoxKeepsItsNumberAcrossNumberingStyles) {
  std::vector<AnsiString> shown;
  // Makes a step that notes the box's text when it runs, not when the script is put together; the
  // same step can thus stand before and between the changes of style.
  auto text = [&shown] {
    return S::Do([&shown](TdxfmPageNumberFormat* f) { shown.push_back(f->sedStartAt->Text()); });
  };
  EXPECT_TRUE(Run({text(), ChooseFormat(pnfUpperRoman), text(), ChooseFormat(pnfChars), text(),
                   S::Click(&TdxfmPageNumberFormat::btnOK)}));
  // One number in three styles: 14 is X + IV in Roman numerals, and "n" is the 14th letter.
  EXPECT_EQ(shown, (std::vector<AnsiString>{"14", "XIV", "n"}));
  EXPECT_EQ(Data.PageNumberFormat, int(pnfChars));
  // The box is read back in the style it is shown in, so "n" is stored as 14 again. The true
  // answer above is due to the changed format.
  EXPECT_EQ(Data.StartPageIndex, 14);
  EXPECT_FALSE(Data.ContinuousPageIndexes);
}

TEST_F(PageNumberFormatTest, ContinuingIsOfferedOnlyWhereTheLinkCanContinue) {
  // ContinuousIndexesAvailable has not been set yet, so the choice is disabled and the dialog
  // opens on the start number.
  EXPECT_FALSE(Run({S::Do([](TdxfmPageNumberFormat* f) {
                      EXPECT_FALSE(f->rbtnContinueFromPrevSection->Enabled());
                      EXPECT_TRUE(f->rbtnStartAt->Checked());
                      EXPECT_EQ(f->sedStartAt->Text(), "14");
                    }),
                    S::Click(&TdxfmPageNumberFormat::btnCancel)}));
  // The same record is used again; Cancel left it as it was, so this flag is what makes the
  // difference to the run before.
  Data.ContinuousIndexesAvailable = true;
  EXPECT_TRUE(Run({S::Do([](TdxfmPageNumberFormat* f) {
                     EXPECT_TRUE(f->rbtnContinueFromPrevSection->Enabled());
                     f->rbtnContinueFromPrevSection->Click();
                     EXPECT_EQ(f->sedStartAt->Text(), "") << "continuing empties the box";
                     EXPECT_FALSE(f->rbtnStartAt->Checked());
                   }),
                   S::Click(&TdxfmPageNumberFormat::btnOK)}));
  // Choosing to continue is a change in its own right, though neither the format nor a number was
  // touched.
  EXPECT_TRUE(Data.ContinuousPageIndexes);
  // Back to a start number: the box restarts at 1, and typing in it keeps what was typed.
  EXPECT_TRUE(Run({S::Do([](TdxfmPageNumberFormat* f) {
                     // The dialog opens from the record that the previous run wrote, which is why
                     // continuing is already checked.
                     EXPECT_TRUE(f->rbtnContinueFromPrevSection->Checked());
                     f->rbtnStartAt->Click();
                     EXPECT_EQ(f->sedStartAt->Text(), "1");
                     f->sedStartAt->SetText("7");
                     f->btnOK->SetFocus(); // leaving the box takes its number
                   }),
                   S::Click(&TdxfmPageNumberFormat::btnOK)}));
  EXPECT_FALSE(Data.ContinuousPageIndexes);
  // The typed 7 is stored, not the 1 that the box began with.
  EXPECT_EQ(Data.StartPageIndex, 7);
}

TEST_F(PageNumberFormatTest, TypingWhileContinuingChoosesStartAt) {
  // Both flags are needed: the first offers the choice, the second makes the dialog open with it
  // checked and the box empty.
  Data.ContinuousIndexesAvailable = true;
  Data.ContinuousPageIndexes = true;
  EXPECT_TRUE(Run({S::Do([](TdxfmPageNumberFormat* f) {
                     EXPECT_EQ(f->sedStartAt->Text(), "");
                     f->sedStartAt->SetFocus();
                     f->sedStartAt->SetText("3");
                     // The change of text switches the choice by itself, before the focus has left
                     // the box.
                     EXPECT_TRUE(f->rbtnStartAt->Checked());
                     f->btnOK->SetFocus();
                   }),
                   S::Click(&TdxfmPageNumberFormat::btnOK)}));
  EXPECT_FALSE(Data.ContinuousPageIndexes);
  EXPECT_EQ(Data.StartPageIndex, 3);
}

TEST_F(PageNumberFormatTest, ANumberConfirmedWithoutLeavingTheBoxIsKept) {
  EXPECT_TRUE(Run({S::Do([](TdxfmPageNumberFormat* f) {
                     f->sedStartAt->SetFocus();
                     f->sedStartAt->SetText("9");
                   }),
                   S::Click(&TdxfmPageNumberFormat::btnOK)})); // as Enter would, focus stays
  // OK has to read the text still being edited; relying on the loss of focus would have stored the
  // old 14.
  EXPECT_EQ(Data.StartPageIndex, 9);
}

TEST_F(PageNumberFormatTest, TheDefaultQuestionNamesTheFormatLine) {
  std::vector<AnsiString> asked;
  // Answers the question in place of a message box and keeps its text. TearDown removes the
  // script, which refers to variables of this test.
  SetDialogScript([&](const TDialogRequest& R) {
    asked.push_back(R.Text);
    return mrYes;
  });
  EXPECT_TRUE(Run({ChooseFormat(pnfRoman), S::Click(&TdxfmPageNumberFormat::btnDefault),
                   S::Click(&TdxfmPageNumberFormat::btnOK)}));
  ASSERT_EQ(asked.size(), 1u);
  // The question names the format just chosen in the dialog, not the one the record came with. The
  // pnf values serve as indexes into the list of formats.
  EXPECT_EQ(asked[0], "Do you want to change the default Page numbering format to match \"" +
                          Data.PageNumberFormats->Strings(pnfRoman) + "\" ?");
  EXPECT_TRUE(Data.SetPageNumberFormatAsDefault);
  EXPECT_EQ(Data.PageNumberFormat, int(pnfRoman));
}

} // namespace
