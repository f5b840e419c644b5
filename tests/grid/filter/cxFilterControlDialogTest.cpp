// The builder dialog run modally (headless backend): the form from its description, open, save,
// apply, OK and Cancel through its buttons and the file dialogs, the remembered placement, and
// what a failed open or apply leaves.

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>

#include "grid/editors/cxButtons.h"
#include "grid/editors/cxTextEdit.h"
#include "grid/filter/cxFilterControlDialog.h"
#include "grid/foundation/cxLookAndFeels.h"
#include "platform/forms/Dialogs.h"
#include "platform/forms/ExtCtrls.h"
#include "platform/rtl/Streams.h"
#include "platform/rtl/SysUtils.h"
#include "platform/rtl/Variants.h"
#include "tests/grid/filter/FilterControlTestSupport.h"
#include "tests/platform/forms/FormsTestSupport.h"
#include "tests/support/TestSupport.h"

namespace {

// The dialog's show and apply handlers.
class TDialogHandlers : public TObject {
public:
  // Holds a live dialog only between Shown and the end of Run, so it may be used inside the steps
  // but not after Run has returned.
  TfmFilterControlDialog* Dialog = nullptr; // while shown
  TIdleScript* Script = nullptr;
  int Applied = 0;
  // Runs as the dialog's show event with the dialog as Sender, which is how the steps come to
  // reach it. Script is written through without a check, so it has to be set before the dialog
  // opens.
  void Shown(TObject* Sender) {
    Dialog = static_cast<TfmFilterControlDialog*>(Sender);
    Script->Guard = Dialog;
  }
  void Apply(TObject*) { ++Applied; }
  // Raises with the text "refused". The error box then reads "refused.", with a full stop added,
  // and that is the text the failed-apply test looks for.
  void Refuse(TObject*) { throw Exception("refused"); }
};

class FilterDialogTest : public FormsTest {
protected:
  TTestFilterable Link{nullptr, 100};
  std::unique_ptr<TIdleScript> Script; // one per opening
  TempDir Temp;
  TDialogHandlers H;
  // Dialog and Applied are references into H, so they read whatever the handlers stored last. H
  // has to stay declared above them, as members are initialised in the order of their declaration.
  TfmFilterControlDialog*& Dialog = H.Dialog;
  int& Applied = H.Applied;
  AnsiString Dir;

  void SetUp() override {
    FormsTest::SetUp();
    Link.AddColumn(cxValueTypeClass<TcxStringValueType>(), "Name",
                   std::make_unique<TcxTextEditProperties>(nullptr));
    Link.AddColumn(cxValueTypeClass<TcxIntegerValueType>(), "Count",
                   std::make_unique<TcxTextEditProperties>(nullptr));
    // Records are told apart by their position: 0 holds Count 1, 1 holds 5 and 2 holds 10. "Count
    // > 4" therefore keeps {1, 2}, the result the tests below expect.
    Link.DC.AddRows(
        {{Variant("ab"), Variant(1)}, {Variant("b"), Variant(5)}, {Variant("abc"), Variant(10)}});
    Dir = AnsiString(Temp.Path());
    // The remembered placement is shared by all dialogs of the class and would carry over from one
    // test to the next, so it is emptied before each.
    TfmFilterControlDialog::LastPlacement() = {};
  }
  void TearDown() override {
    // The idle handler points into Script, and the two dialog scripts may hold references to
    // locals of a test that has ended. They are taken off before the base class tears down the
    // forms.
    Application->SetOnIdle(nullptr);
    SetFileDialogScript(nullptr);
    SetDialogScript(nullptr);
    FormsTest::TearDown();
  }
  // Opens the dialog (by default on Link, without look and feel) and runs the steps in it.
  bool Run(std::vector<std::function<void()>> Steps, std::function<bool()> Open = nullptr) {
    // The script and both pointers to it must be in place before the opening, because that call is
    // modal: the steps run from the idle handler inside it, and it returns only once the dialog
    // has closed. Each list of steps therefore ends with one that closes the dialog.
    Script = std::make_unique<TIdleScript>();
    Script->Steps = std::move(Steps);
    H.Script = Script.get();
    Application->SetOnIdle(MakeEvent<&TIdleScript::OnIdle>(Script.get()));
    const bool ok = Open ? Open()
                         : ShowFilterControlDialog(&Link, nullptr, clDefault, Dir, ShowHandler(),
                                                   MakeEvent<&TDialogHandlers::Apply>(&H));
    Dialog = nullptr;
    return ok;
  }
  TNotifyEvent ShowHandler() { return MakeEvent<&TDialogHandlers::Shown>(&H); }
  // Takes a function that finds the control, not the control itself: the list of steps is built
  // before the dialog exists, so the button can be looked up only when the step runs.
  std::function<void()> Click(std::function<TControl*()> Of) {
    return [this, Of] {
      Clock.Advance(1000); // never a double click
      const TPoint p = At(Of(), 5, 5);
      InjectMouse(p.X, p.Y, TInjectMouse::Click);
    };
  }
  TcxCustomFilterControlModel* Model() const { return Dialog->FilterControl()->Model(); }
  // "Count > 4" as the only condition.
  void BuildCountAbove4() {
    // Expects an empty model, where the new condition becomes row 1 under the root at row 0. The
    // order matters: changing the item chooses an operator afresh, and changing the operator
    // refits the values, so the value is written last.
    TcxCustomFilterControlModel* m = Model();
    m->AddCondition(nullptr);
    auto* c = static_cast<TcxConditionViewInfo*>(m->Rows(1));
    m->ChangeItem(c, 1);
    m->ChangeOperator(c, fcoGreater);
    c->Values()->Items(0)->Value = Variant(4);
    // The value was written straight into the row, past the model's edit operations, so the layout
    // has to be asked for here.
    m->LayoutChanged();
  }
  AnsiString FilePath(const char* Name) const { return IncludeTrailingPathDelimiter(Dir) + Name; }
};

TEST_F(FilterDialogTest, TheFormIsLaidOutFromItsDescription) {
  auto* d = NewForm<TfmFilterControlDialog>(nullptr);
  Owned.push_back(d);
  struct Case {
    TcxButton* Button;
    TPanel* Panel;
    TRect Bounds;
  };
  const Case cases[] = {
      {d->btOpen, d->pnlBottom, Bounds(6, 8, 74, 23)},
      {d->btSave, d->pnlBottom, Bounds(85, 8, 76, 23)},
      {d->btOk, d->pnlBottomRight, Bounds(7, 8, 74, 23)},
      {d->btCancel, d->pnlBottomRight, Bounds(88, 8, 75, 23)},
      {d->btApply, d->pnlBottomRight, Bounds(167, 8, 75, 23)},
  };
  for (const Case& c : cases) {
    ASSERT_NE(c.Button, nullptr);
    SCOPED_TRACE(c.Button->Name());
    EXPECT_EQ(c.Button->Parent(), c.Panel);
    EXPECT_EQ(c.Button->BoundsRect(), c.Bounds);
  }
  EXPECT_EQ(d->pnlBottom->Align(), alBottom);
  EXPECT_EQ(d->pnlBottom->Height(), 38);
  EXPECT_EQ(d->pnlBottomRight->Align(), alRight);
  EXPECT_EQ(d->pnlBottomRight->Width(), 248);
  EXPECT_EQ(d->btOk->ModalResult(), mrOk);
  EXPECT_EQ(d->btCancel->ModalResult(), mrCancel);
  EXPECT_TRUE(d->btCancel->Cancel());
  EXPECT_EQ(d->btOpen->Hint(), "Open|Opens an existing filter");
  EXPECT_EQ(d->btSave->Hint(), "Save As|Saves the active filter with a new name");
  EXPECT_TRUE(d->KeyPreview());
  EXPECT_EQ(d->Constraints()->MinWidth(), 520);
  EXPECT_EQ(d->Constraints()->MinHeight(), 165);
  EXPECT_TRUE(d->SaveDialog->Options().Contains(ofOverwritePrompt));
  // The buttons' tab order: OK, Cancel, Apply in their panel.
  EXPECT_LT(d->btOk->TabOrder(), d->btCancel->TabOrder());
  EXPECT_LT(d->btCancel->TabOrder(), d->btApply->TabOrder());

  TcxFilterControl control(nullptr);
  d->Initialize(&control, Dir);
  EXPECT_EQ(d->Caption(), "Filter builder - [untitled.flt]");
  EXPECT_EQ(d->btSave->Caption(), "&Save As...");
  EXPECT_EQ(d->btOpen->Caption(), "&Open...");
  EXPECT_EQ(d->btApply->Caption(), "&Apply");
  EXPECT_EQ(d->OpenDialog->Title(), "Open an existing filter");
  EXPECT_EQ(d->SaveDialog->Title(), "Save the active filter to file");
  // The cast gives both entries the type TOpenDialog*, as the braced list needs one type for all
  // its elements.
  for (TOpenDialog* f : {d->OpenDialog, static_cast<TOpenDialog*>(d->SaveDialog)}) {
    EXPECT_EQ(f->Filter(), "Filters (*.flt)|*.flt");
    EXPECT_EQ(f->DefaultExt(), "flt");
    EXPECT_EQ(f->InitialDir(), Dir);
  }
  EXPECT_EQ(control.Parent(), d);
  EXPECT_EQ(control.Align(), alClient);
  // The control is a local and is destroyed when the test ends, while the form lives on in Owned,
  // so it is taken off the form first.
  control.SetParent(nullptr);
}

TEST_F(FilterDialogTest, SaveOpenApplyThenCancelKeepsTheAppliedFilter) {
  const AnsiString file = FilePath("count.flt");
  std::vector<AnsiString> proposed;
  // Answers both file dialogs as if the user had picked the file and pressed OK. The name proposed
  // on entry is noted before it is replaced: entry 0 comes from Save As, entry 1 from Open.
  SetFileDialogScript([&](TOpenDialog*, AnsiString& Name) {
    proposed.push_back(Name);
    Name = file;
    return true;
  });
  AnsiString captionAfterOpen;
  const bool ok = Run({
      [&] { BuildCountAbove4(); },
      Click([&] { return Dialog->btSave; }),
      [&] {
        EXPECT_TRUE(FileExists(file));
        // With only the root left, the two rows seen after Open can have come from nowhere but the
        // file.
        Model()->Clear();
        EXPECT_EQ(Model()->RowCount(), 1);
      },
      Click([&] { return Dialog->btOpen; }),
      [&] {
        captionAfterOpen = Dialog->Caption();
        ASSERT_EQ(Model()->RowCount(), 2);
        EXPECT_EQ(Model()->GetFilterText(), "(Count > 4)");
        EXPECT_EQ(Dialog->SaveDialog->FileName(), file); // Save As proposes the opened file
      },
      Click([&] { return Dialog->btApply; }),
      [&] {
        EXPECT_EQ(Link.DC.FilteredRecords(), (std::vector<int>{1, 2}));
      },
      Click([&] { return Dialog->btCancel; }),
  });
  // The result tells how the dialog was closed, not whether a filter was applied: Apply has
  // already filtered the records, and Cancel still gives false.
  EXPECT_FALSE(ok);
  // The save dialog proposed the untitled name in the initial folder; the open dialog nothing.
  ASSERT_EQ(proposed.size(), 2u);
  EXPECT_EQ(proposed[0], FilePath("untitled.flt"));
  EXPECT_EQ(proposed[1], "");
  EXPECT_EQ(captionAfterOpen, "Filter builder - [" + file + "]");
  EXPECT_EQ(Applied, 1);
  EXPECT_EQ(Link.DC.FilteredRecords(), (std::vector<int>{1, 2})); // Cancel keeps the applied one
}

TEST_F(FilterDialogTest, OkAppliesAndEscapeCancels) {
  EXPECT_TRUE(Run({[&] { BuildCountAbove4(); }, Click([&] { return Dialog->btOk; })}));
  EXPECT_EQ(Link.DC.FilteredRecords(), (std::vector<int>{1, 2}));
  EXPECT_EQ(Applied, 1);
  // The second opening shows the link's filter; Escape closes without applying.
  EXPECT_FALSE(Run({[&] {
                      EXPECT_EQ(Model()->GetFilterText(), "(Count > 4)");
                      // The rows are emptied so that an Escape that applied them would show: all
                      // three records would come back and Applied, which counts over both
                      // openings, would reach 2.
                      Model()->Clear();
                    },
                    [&] { InjectKeyPress(VK_ESCAPE); }}));
  EXPECT_EQ(Applied, 1);
  EXPECT_EQ(Link.DC.FilteredRecords(), (std::vector<int>{1, 2}));
}

TEST_F(FilterDialogTest, AFilterThatFailsToApplyKeepsTheDialogOpen) {
  SetDialogScript([](const TDialogRequest&) { return mrOk; }); // the error box
  bool stillShown = false;
  const bool ok =
      Run({[&] {
             BuildCountAbove4();
             // A handler that refuses the filter, as an application may.
             Dialog->FilterControl()->SetOnApplyFilter(MakeEvent<&TDialogHandlers::Refuse>(&H));
           },
           Click([&] { return Dialog->btOk; }),
           [&] {
             // Stays false unless the dialog is still up after the click on OK, which is how the
             // raising handler must leave it.
             stillShown = Dialog && Dialog->Visible();
             Dialog->FilterControl()->SetOnApplyFilter(TNotifyEvent());
           },
           Click([&] { return Dialog->btCancel; })});
  EXPECT_TRUE(stillShown);
  EXPECT_FALSE(ok);
  bool errorShown = false;
  // Other boxes may have been shown as well, so one with this text among them is enough.
  for (const TDialogRequest& r : TakeShownDialogs()) errorShown |= r.Text == "refused.";
  EXPECT_TRUE(errorShown);
}

TEST_F(FilterDialogTest, ARefusedFileLeavesRowsAndNameAsTheyWere) {
  const AnsiString bad = FilePath("bad.flt");
  // Holds the leading -1 and the root's operator but ends before the count of children, so reading
  // fails after it has begun. The dialog must then keep both the rows and the untitled name.
  WriteFileBytes(bad.c_str(), std::string("\xff\xff\xff\xff\x01", 5)); // cut short
  SetFileDialogScript([&](TOpenDialog*, AnsiString& Name) {
    Name = bad;
    return true;
  });
  SetDialogScript([](const TDialogRequest&) { return mrOk; });
  AnsiString text, caption;
  Run({[&] { BuildCountAbove4(); }, Click([&] { return Dialog->btOpen; }),
       [&] {
         text = Model()->GetFilterText();
         caption = Dialog->Caption();
       },
       Click([&] { return Dialog->btCancel; })});
  EXPECT_EQ(text, "(Count > 4)");
  EXPECT_EQ(caption, "Filter builder - [untitled.flt]");
  EXPECT_FALSE(TakeShownDialogs().empty()); // the error reached the user
}

TEST_F(FilterDialogTest, TheNextOpeningTakesTheLastPlaceAndSize) {
  TRect first, second;
  Run({[&] {
         first = Dialog->BoundsRect();
         // Neither the centred place nor the first width of 526, so finding these bounds in the
         // second opening shows that they were remembered, and that Cancel remembers them too.
         Dialog->SetBounds(30, 40, 600, 400);
       },
       Click([&] { return Dialog->btCancel; })});
  // Centred on the screen the first time, in the stored size.
  EXPECT_EQ(first.Width(), 526);
  EXPECT_EQ(first.Left, (Screen->Width() - first.Width()) / 2);
  EXPECT_EQ(first.Top, (Screen->Height() - first.Height()) / 2);
  Run({[&] { second = Dialog->BoundsRect(); }, Click([&] { return Dialog->btCancel; })});
  EXPECT_EQ(second, Bounds(30, 40, 600, 400));
}

TEST_F(FilterDialogTest, LookAndFeelAndColourReachTheButtonsAndTheControl) {
  TcxLookAndFeel lookAndFeel(nullptr);
  lookAndFeel.SetKind(lfFlat);
  lookAndFeel.SetNativeStyle(false);
  // The starting values differ from the expected ones, so the test fails if the step that reads
  // the dialog does not run.
  TcxLookAndFeelKind buttonKind = lfStandard, controlKind = lfStandard;
  TColor color = clNone;
  EXPECT_FALSE(Run({[&] {
                      buttonKind = Dialog->btApply->LookAndFeel()->Kind();
                      controlKind = Dialog->FilterControl()->LookAndFeel()->Kind();
                      color = Dialog->FilterControl()->Color();
                    },
                    Click([&] { return Dialog->btCancel; })},
                   [&] {
                     return ExecuteFilterControlDialog(
                         TcxCustomFilterControlClass::Of<TcxFilterControl>(), &Link, &lookAndFeel,
                         Dir, clYellow, ShowHandler(), TNotifyEvent());
                   }));
  EXPECT_EQ(buttonKind, lfFlat);
  EXPECT_EQ(controlKind, lfFlat);
  EXPECT_EQ(color, clYellow);
}

TEST_F(FilterDialogTest, AComponentThatOffersNoFilterLeavesTheControlEmpty) {
  TPlainComponent plain(nullptr);
  // Both start with values the test must not end with, so a skipped step cannot pass. OK still
  // gives true here, although there is no filter to apply the rows to.
  int rows = -1;
  bool hasItems = true;
  EXPECT_TRUE(
      Run({[&] {
             Model()->AddCondition(nullptr); // needs items: nothing happens
             rows = Model()->RowCount();
             hasItems = Dialog->FilterControl()->HasItems();
           },
           Click([&] { return Dialog->btOk; })},
          [&] { return ShowFilterControlDialog(&plain, nullptr, clDefault, Dir, ShowHandler()); }));
  EXPECT_EQ(rows, 1);
  EXPECT_FALSE(hasItems);
}

} // namespace
