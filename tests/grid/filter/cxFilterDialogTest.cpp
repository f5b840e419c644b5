// The custom filter dialog run modally (headless backend): which criteria it can show, the
// operator it starts on, the wildcard and hint rules, the write-back of one condition or one
// AND/OR group and its preselection when reopened, and what keeps it open.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "grid/data/cxFilter.h"
#include "grid/editors-advanced/cxRadioGroup.h"
#include "grid/editors/cxButtons.h"
#include "grid/editors/cxDropDownEdit.h"
#include "grid/editors/cxTextEdit.h"
#include "grid/filter/cxFilterDialog.h"
#include "platform/forms/Dialogs.h"
#include "platform/forms/StdCtrls.h"
#include "platform/rtl/Variants.h"
#include "tests/grid/filter/FilterControlTestSupport.h"
#include "tests/platform/forms/FormsTestSupport.h"
#include "tests/support/TestSupport.h"

namespace {

// Opens the dialog on one of two columns and works it from inside its own modal loop. A test fills
// the criteria if it needs to, then calls Run, which queues the steps as idle work and stays in
// ShowFilterDialog until a step closes the dialog. Steps see the live dialog; the checks after Run
// see the returned result, the criteria and the filtered records. So the last step has to press OK
// or Cancel, and whatever a step learns has to be copied into the test's locals.
class CustomFilterDialogTest : public FormsTest {
protected:
  TTestFilterable Link;
  // The idle handler holds a plain pointer to this object, so it lives in the fixture and not in
  // Run's frame. A later Run replaces it only after the earlier one has taken the handler off.
  std::unique_ptr<TIdleScript> Script;
  int Name = 0, Count = 0;

  void SetUp() override {
    FormsTest::SetUp();
    Name = Link.AddColumn(cxValueTypeClass<TcxStringValueType>(), "Name",
                          std::make_unique<TcxTextEditProperties>(nullptr));
    // Numbers typed into a plain text editor: the value check decides what they hold.
    Count = Link.AddColumn(cxValueTypeClass<TcxIntegerValueType>(), "Count",
                           std::make_unique<TcxTextEditProperties>(nullptr));
    // Expected results name these records by position: record 2 has the null Name, and Count runs
    // 1, 5, 10, 2, 8, 0 over records 0 to 5. Adding or reordering rows changes the expected lists
    // below.
    Link.DC.AddRows({{Variant("ab"), Variant(1)},
                     {Variant("b"), Variant(5)},
                     {Null(), Variant(10)},
                     {Variant("a_c"), Variant(2)},
                     {Variant("c"), Variant(8)},
                     {Variant("abc"), Variant(0)}});
  }
  void TearDown() override {
    // Run takes the handler off itself when it returns normally. Doing it again here covers a test
    // that left Run early, before Script, which the handler points to, is destroyed with the
    // fixture.
    Application->SetOnIdle(nullptr);
    SetDialogScript(nullptr);
    FormsTest::TearDown();
  }
  TcxFilterCriteria* Criteria() { return Link.DC.Filter(); }
  TObject* Item(int Index) { return Link.DC.GetItem(Index); }
  // The dialog for column Index, worked by Steps from the idle loop.
  bool Run(int Index, std::vector<std::function<void(TcxFilterDialog*)>> Steps) {
    Script = std::make_unique<TIdleScript>();
    // The dialog does not exist yet while the steps are being wrapped, so each wrapper looks it up
    // at the moment it runs. The step itself is copied into the wrapper.
    for (auto& s : Steps)
      Script->Steps.push_back([this, s] {
        auto* d = dynamic_cast<TcxFilterDialog*>(Screen->ActiveForm());
        // A fatal assertion returns from this lambda only: the step is skipped instead of being
        // called with null, and Run itself goes on.
        ASSERT_NE(d, nullptr) << "the dialog is not the active form";
        Script->Guard = d;
        s(d);
      });
    // The handler has to be in place before the next call, which does not return until the dialog
    // has closed.
    Application->SetOnIdle(MakeEvent<&TIdleScript::OnIdle>(Script.get()));
    const bool ok =
        ShowFilterDialog(Criteria(), Item(Index), Link.GetItemProperties(Index), nullptr,
                         Link.GetItemValueType(Index), Link.GetItemCaption(Index));
    Application->SetOnIdle(nullptr);
    return ok;
  }
  // Replaces the whole text directly, without injected keys. The cast needs an editor derived from
  // the text editor, which holds here because both columns are given text edit properties.
  static void Type(TcxCustomEdit* Edit, const AnsiString& Text) {
    static_cast<TcxCustomTextEdit*>(Edit)->ChangeDisplayText(Text);
  }
  static AnsiString TextOf(TcxCustomEdit* Edit) {
    AnsiString text;
    Edit->GetDisplayText(text);
    return text;
  }
  // A click through the message loop, which shows what the click raises.
  void Press(TControl* Button) {
    Clock.Advance(1000); // never a double click
    const TPoint p = At(Button, 5, 5);
    // The click is only injected here. Its effect, such as the dialog closing or an error box,
    // shows once the message loop has handled it, so a step that checks the effect must come after
    // the one that presses.
    InjectMouse(p.X, p.Y, TInjectMouse::Click);
  }
  // Kept as function objects, not methods, so that a test can put them straight into its list of
  // steps or call them at the end of a longer step.
  std::function<void(TcxFilterDialog*)> Ok = [this](TcxFilterDialog* D) { Press(D->btnOK); };
  std::function<void(TcxFilterDialog*)> Cancel = [this](TcxFilterDialog* D) {
    Press(D->btnCancel);
  };
};

TEST_F(CustomFilterDialogTest, TheFormIsLaidOutFromItsDescription) {
  TRect e1, e2;
  std::vector<TControl*> order;
  EXPECT_FALSE(Run(Name, {[&](TcxFilterDialog* d) {
                            EXPECT_EQ(d->ClientWidth(), 414);
                            EXPECT_EQ(d->ClientHeight(), 175);
                            EXPECT_EQ(d->Caption(), "Custom Filter");
                            EXPECT_EQ(d->lblTitle->Caption(), "Show rows where:");
                            EXPECT_EQ(d->lblColumnCaption->Caption(), "Caption Name ");
                            EXPECT_EQ(d->rbAnd->Caption(), "AND");
                            EXPECT_EQ(d->rbOr->Caption(), "OR");
                            EXPECT_EQ(d->btnOK->Caption(), "OK");
                            EXPECT_EQ(d->btnCancel->Caption(), "Cancel");
                            EXPECT_TRUE(d->rbAnd->Checked());
                            // The focus is in the combo box (its inner edit when shown).
                            EXPECT_TRUE(d->ActiveControl() == d->cbOperator1 ||
                                        d->ActiveControl()->Parent() == d->cbOperator1);
                            // The bounds are copied out so that the checks after Run do not need a
                            // live dialog.
                            e1 = d->Edit1()->BoundsRect();
                            e2 = d->Edit2()->BoundsRect();
                            EXPECT_EQ(d->Edit1()->Parent(), d);
                            // Tab order: operator 1, value 1, AND, OR, operator 2, value 2.
                            std::vector<TWinControl*> list;
                            d->GetTabOrderList(list);
                            // The list also reaches controls nested in the editors, such as a
                            // combo box's inner edit. Keeping only the form's direct children
                            // leaves the eight controls that a user tabs through.
                            for (TWinControl* c : list)
                              if (c->Parent() == d) order.push_back(c);
                            EXPECT_EQ(order,
                                      (std::vector<TControl*>{d->cbOperator1, d->Edit1(), d->rbAnd,
                                                              d->rbOr, d->cbOperator2, d->Edit2(),
                                                              d->btnOK, d->btnCancel}));
                          },
                          Cancel}));
  // At the placeholders; the editors' height follows their font.
  EXPECT_EQ(e1.TopLeft(), TPoint(208, 46));
  // With the left edge at 208 the editor ends at 401, which leaves 13 of the 414 client pixels to
  // its right.
  EXPECT_EQ(e1.Width(), 193);
  EXPECT_EQ(e2.TopLeft(), TPoint(208, 96));
  EXPECT_EQ(e2.Width(), 193);
}

TEST_F(CustomFilterDialogTest, TheStartingOperatorAndTheHintsFollowTheValueType) {
  struct Case {
    const char* Column;
    TcxFilterControlOperator First;
    bool Hints;
  } cases[] = {{"Name", fcoLike, true}, {"Count", fcoEqual, false}};
  // The criteria stay empty because both runs end in Cancel, so each dialog shows its default
  // operator and not one read back from a condition.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Column);
    // The names are compared as std::string, since comparing two char pointers would compare
    // addresses and not text.
    const int index = std::string(c.Column) == "Name" ? Name : Count;
    EXPECT_FALSE(Run(
        index, {[&](TcxFilterDialog* d) {
                  EXPECT_EQ(d->SelectedOperator(d->cbOperator1), c.First);
                  // Entry 0 of the second list is the empty one, and it reads back as fcoNone:
                  // there is no second condition until the user picks an operator.
                  EXPECT_EQ(d->cbOperator2->ItemIndex(), 0);
                  EXPECT_EQ(d->SelectedOperator(d->cbOperator2), fcoNone);
                  EXPECT_EQ(d->lblSingle->Visible(), c.Hints);
                  EXPECT_EQ(d->lblSeries->Visible(), c.Hints);
                  EXPECT_EQ(d->lblSingle->Caption(), "Use _ to represent any single character");
                  EXPECT_EQ(d->lblSeries->Caption(), "Use % to represent any series of characters");
                  // Both lists hold the text helper's operators, the second after
                  // its empty entry, and drop all of them down.
                  TStrings* ops = d->cbOperator1->Properties()->Items();
                  // The count is the same for the integer column, because the list follows the
                  // column's text editor while the starting operator follows its value type.
                  EXPECT_EQ(ops->Count(), 10);
                  EXPECT_EQ(ops->Strings(0), "equals");
                  EXPECT_EQ(d->cbOperator1->Properties()->DropDownRows(), 10);
                  EXPECT_EQ(d->cbOperator2->Properties()->Items()->Count(), 11);
                  EXPECT_EQ(d->cbOperator2->Properties()->Items()->Strings(0), "");
                },
                Cancel}));
  }
}

TEST_F(CustomFilterDialogTest, WildcardsLeaveTheTextWhenTheOperatorIsNoPattern) {
  AnsiString after;
  // Each flag starts at the opposite of what is expected below, so a step that never ran fails the
  // test instead of passing it.
  bool listedAfter = true, listedAgain = false, hintsAfter = true, hintsOn2 = false;
  EXPECT_FALSE(Run(Name, {[&](TcxFilterDialog* d) {
                            // The Name column starts on fcoLike, so the wildcards are still
                            // allowed when this text goes in. Switching to fcoEqual then takes
                            // both out: "a%b_c" becomes "abc".
                            Type(d->Edit1(), "a%b_c");
                            d->SelectOperator(d->cbOperator1, fcoEqual);
                            after = TextOf(d->Edit1());
                            auto* p = static_cast<TcxCustomTextEditProperties*>(
                                d->Edit1()->ActiveProperties());
                            // One wildcard still listed is enough to fail here, hence the "or";
                            // when the pattern operator is back, both have to be listed, hence the
                            // "and" below.
                            listedAfter = p->IsValidCharListed('%') || p->IsValidCharListed('_');
                            hintsAfter = d->lblSingle->Visible();
                            d->SelectOperator(d->cbOperator1, fcoNotLike);
                            listedAgain = p->IsValidCharListed('%') && p->IsValidCharListed('_');
                            // The second operator alone on a pattern shows the hints too.
                            d->SelectOperator(d->cbOperator1, fcoEqual);
                            d->SelectOperator(d->cbOperator2, fcoLike);
                            hintsOn2 = d->lblSeries->Visible();
                          },
                          Cancel}));
  EXPECT_EQ(after, "abc");
  EXPECT_FALSE(listedAfter);
  EXPECT_FALSE(hintsAfter);
  EXPECT_TRUE(listedAgain);
  EXPECT_TRUE(hintsOn2);
}

TEST_F(CustomFilterDialogTest, IsBlankIsStoredAsEqualToNullShownBlank) {
  EXPECT_TRUE(
      Run(Name, {[&](TcxFilterDialog* d) { d->SelectOperator(d->cbOperator1, fcoBlanks); }, Ok}));
  ASSERT_EQ(Criteria()->Root()->Count(), 1);
  auto* c = dynamic_cast<TcxFilterCriteriaItem*>(Criteria()->Root()->Items(0));
  ASSERT_NE(c, nullptr);
  // The criteria have no separate kind for blanks: the operator is stored as foEqual, and the null
  // operand is what tells it from an ordinary comparison.
  EXPECT_EQ(c->Kind(), foEqual);
  EXPECT_TRUE(c->Operand().IsNull());
  EXPECT_EQ(c->DisplayText(), "blank");
  EXPECT_EQ(Criteria()->FindConditionByLink(Item(Name)), c);
  EXPECT_EQ(Link.DC.FilteredRecords(), (std::vector<int>{2}));
  // Reopened, the condition reads back as "is blank".
  TcxFilterControlOperator back = fcoNone;
  // The step selects nothing, so the operator it reads is the one the dialog chose from the stored
  // condition.
  EXPECT_FALSE(
      Run(Name, {[&](TcxFilterDialog* d) { back = d->SelectedOperator(d->cbOperator1); }, Cancel}));
  EXPECT_EQ(back, fcoBlanks);
}

TEST_F(CustomFilterDialogTest, TwoConditionsBecomeOneGroupThatReopensAsItWasWritten) {
  // Another column's condition stays as it is; the root's OR becomes AND.
  Criteria()->Root()->AddItem(Item(Name), foLike, Variant("a%"), "a%");
  Criteria()->Root()->SetBoolKind(fboOr);
  EXPECT_TRUE(Run(Count, {[&](TcxFilterDialog* d) {
                            d->SelectOperator(d->cbOperator1, fcoLess);
                            Type(d->Edit1(), "2");
                            d->SelectOperator(d->cbOperator2, fcoGreater);
                            Type(d->Edit2(), "4");
                            d->rbOr->SetChecked(true);
                          },
                          Ok}));
  TcxFilterCriteriaItemList* root = Criteria()->Root();
  EXPECT_EQ(root->BoolKind(), fboAnd);
  ASSERT_EQ(root->Count(), 2);
  // The Name condition keeps position 0 and the new pair is appended as one nested list, so the
  // root holds two entries and not three.
  auto* group = dynamic_cast<TcxFilterCriteriaItemList*>(root->Items(1));
  ASSERT_NE(group, nullptr);
  EXPECT_EQ(group->BoolKind(), fboOr);
  ASSERT_EQ(group->Count(), 2);
  auto* first = static_cast<TcxFilterCriteriaItem*>(group->Items(0));
  auto* second = static_cast<TcxFilterCriteriaItem*>(group->Items(1));
  EXPECT_EQ(first->Kind(), foLess);
  EXPECT_EQ(second->Kind(), foGreater);
  // The values are kept as the item's numbers, not as the typed texts.
  EXPECT_EQ(VarType(first->Operand()), varInteger);
  EXPECT_EQ(first->Operand(), Variant(2));
  // The Name pattern keeps records 0, 3 and 5. The Count pair keeps 0, 1, 2, 4 and 5, as record 3
  // holds exactly 2, which is not less than 2. Both hold for 0 and 5.
  EXPECT_EQ(Link.DC.FilteredRecords(), (std::vector<int>{0, 5}));
  EXPECT_FALSE(NeedsFilterBuilder(Criteria()));

  struct Shown {
    TcxFilterControlOperator Op1 = fcoNone, Op2 = fcoNone;
    AnsiString Text1, Text2;
    bool Or = false;
  } shown;
  EXPECT_FALSE(Run(Count, {[&](TcxFilterDialog* d) {
                             // The braces fill the struct by position, so their order must stay
                             // that of its members: both operators, both texts, then the OR flag.
                             shown = {d->SelectedOperator(d->cbOperator1),
                                      d->SelectedOperator(d->cbOperator2), TextOf(d->Edit1()),
                                      TextOf(d->Edit2()), d->rbOr->Checked()};
                             EXPECT_FALSE(d->rbAnd->Checked());
                           },
                           Cancel}));
  EXPECT_EQ(shown.Op1, fcoLess);
  EXPECT_EQ(shown.Op2, fcoGreater);
  EXPECT_EQ(shown.Text1, "2");
  EXPECT_EQ(shown.Text2, "4");
  EXPECT_TRUE(shown.Or);
  // Cancel left the criteria as OK wrote it.
  EXPECT_EQ(Criteria()->Root()->Count(), 2);

  // Back to one condition: the group goes and condition 1 stands in the root.
  EXPECT_TRUE(Run(Count, {[&](TcxFilterDialog* d) { d->cbOperator2->SetItemIndex(0); }, Ok}));
  ASSERT_EQ(Criteria()->Root()->Count(), 2);
  auto* single = dynamic_cast<TcxFilterCriteriaItem*>(Criteria()->Root()->Items(1));
  ASSERT_NE(single, nullptr);
  EXPECT_EQ(single->Kind(), foLess);
  // These are the same records as with the pair: among the names starting with "a" the counts are
  // 1, 2 and 0, and none is above 4. The records cannot tell the two shapes apart, so the type and
  // kind checks above do that.
  EXPECT_EQ(Link.DC.FilteredRecords(), (std::vector<int>{0, 5}));
}

TEST_F(CustomFilterDialogTest, AnInvalidValueKeepsTheDialogOpen) {
  // The error box is modal too. Answering it from here lets the step list go on instead of waiting
  // for a click.
  SetDialogScript([](const TDialogRequest&) { return mrOk; }); // the error box
  Criteria()->Root()->AddItem(Item(Count), foGreater, Variant(4), "4");
  // In the first step value 1 is no number. In the second, value 1 is a valid 3 and value 2 is
  // wrong, which shows that the second editor is checked even when its operator is empty.
  struct Step {
    const char* Value1;
    const char* Value2; // typed while operator 2 is on its empty entry
  } steps[] = {{"abc", ""}, {"3", "xyz"}};
  std::vector<bool> openAfter;
  std::vector<std::function<void(TcxFilterDialog*)>> script;
  for (const Step& s : steps) {
    script.push_back([this, s](TcxFilterDialog* d) {
      d->SelectOperator(d->cbOperator1, fcoEqual);
      Type(d->Edit1(), s.Value1);
      Type(d->Edit2(), s.Value2);
      Ok(d);
    });
    // The dialog is looked at in a step of its own, because the click injected by the step before
    // is handled only after that step has returned.
    script.push_back([&](TcxFilterDialog* d) { openAfter.push_back(d->Visible()); });
  }
  // Both attempts leave the dialog open, so without this step the modal loop would not end.
  script.push_back(Cancel);
  EXPECT_FALSE(Run(Count, script));
  EXPECT_EQ(openAfter, (std::vector<bool>{true, true}));
  int errors = 0;
  // A comparison adds 1 when it is true, so this counts the boxes with exactly this text, one for
  // each bad value.
  for (const TDialogRequest& r : TakeShownDialogs()) errors += r.Text == "Invalid value.";
  EXPECT_EQ(errors, 2);
  // Cancel left the criteria untouched.
  ASSERT_EQ(Criteria()->Root()->Count(), 1);
  EXPECT_EQ(static_cast<TcxFilterCriteriaItem*>(Criteria()->Root()->Items(0))->Kind(), foGreater);
}

TEST_F(CustomFilterDialogTest, AnItemWithoutValueHelperShowsNothing) {
  Criteria()->Root()->AddItem(Item(Count), foGreater, Variant(4), "4");
  // No idle script is needed: without properties there is no helper to offer operators, and the
  // call returns false without showing a form.
  EXPECT_FALSE(ShowFilterDialog(Criteria(), Item(Count), nullptr, nullptr,
                                Link.GetItemValueType(Count), "Count"));
  EXPECT_EQ(Screen->FormCount(), 0);
  EXPECT_EQ(Criteria()->Root()->Count(), 1);
}

TEST_F(CustomFilterDialogTest, NeedsFilterBuilderWhenTheDialogCannotShowTheCriteria) {
  using Build = std::function<void(TcxFilterCriteriaItemList*, TObject*, TObject*)>;
  struct Case {
    const char* What;
    // Receives the root list, then the Name item, then the Count item; a case leaves the ones it
    // does not use unnamed.
    Build Make;
    bool Needs;
  } cases[] = {
      {"empty", [](auto*, auto*, auto*) {}, false},
      {"one condition per column",
       [](TcxFilterCriteriaItemList* r, TObject* a, TObject* b) {
         r->AddItem(a, foLike, Variant("a%"), "");
         r->AddItem(b, foNotEqual, Null(), "");
       },
       false},
      {"root OR",
       [](TcxFilterCriteriaItemList* r, TObject* a, TObject*) {
         r->AddItem(a, foEqual, Variant("a"), "");
         // A single condition gives the same records under AND and OR, yet the root's kind alone
         // is enough to need the builder.
         r->SetBoolKind(fboOr);
       },
       true},
      {"a column twice",
       [](TcxFilterCriteriaItemList* r, TObject* a, TObject*) {
         r->AddItem(a, foEqual, Variant("a"), "");
         // Both conditions stand loose in the root. Two conditions on one column suit the dialog
         // only when they share a nested AND or OR list, as in the pair case below.
         r->AddItem(a, foEqual, Variant("b"), "");
       },
       true},
      {"between",
       [](TcxFilterCriteriaItemList* r, TObject*, TObject* b) {
         r->AddItem(b, foBetween, VarArrayOf({Variant(1), Variant(3)}), "");
       },
       true},
      {"an OR pair on one column",
       [](TcxFilterCriteriaItemList* r, TObject* a, TObject* b) {
         TcxFilterCriteriaItemList* g = r->AddItemList(fboOr);
         g->AddItem(b, foLess, Variant(1), "");
         g->AddItem(b, foGreater, Variant(3), "");
         r->AddItem(a, foEqual, Variant("a"), "");
       },
       false},
      {"a pair and a condition on the same column",
       [](TcxFilterCriteriaItemList* r, TObject*, TObject* b) {
         TcxFilterCriteriaItemList* g = r->AddItemList(fboAnd);
         g->AddItem(b, foLess, Variant(1), "");
         g->AddItem(b, foGreater, Variant(3), "");
         // The pair alone would suit the dialog, but a third condition on its column has no place
         // there.
         r->AddItem(b, foEqual, Variant(2), "");
       },
       true},
      {"a pair over two columns",
       [](TcxFilterCriteriaItemList* r, TObject* a, TObject* b) {
         TcxFilterCriteriaItemList* g = r->AddItemList(fboAnd);
         g->AddItem(a, foEqual, Variant("a"), "");
         g->AddItem(b, foEqual, Variant(1), "");
       },
       true},
      {"a NOT AND pair",
       [](TcxFilterCriteriaItemList* r, TObject*, TObject* b) {
         TcxFilterCriteriaItemList* g = r->AddItemList(fboNotAnd);
         g->AddItem(b, foLess, Variant(1), "");
         g->AddItem(b, foGreater, Variant(3), "");
       },
       true},
      {"a group of three",
       [](TcxFilterCriteriaItemList* r, TObject*, TObject* b) {
         TcxFilterCriteriaItemList* g = r->AddItemList(fboOr);
         for (int v : {1, 2, 3}) g->AddItem(b, foEqual, Variant(v), "");
       },
       true},
      {"nested groups",
       [](TcxFilterCriteriaItemList* r, TObject*, TObject* b) {
         TcxFilterCriteriaItemList* g = r->AddItemList(fboOr);
         g->AddItem(b, foEqual, Variant(1), "");
         // The outer group has just two entries, like a valid pair, but one of them is a list and
         // not a condition.
         TcxFilterCriteriaItemList* inner = g->AddItemList(fboAnd);
         inner->AddItem(b, foEqual, Variant(2), "");
         inner->AddItem(b, foEqual, Variant(3), "");
       },
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.What);
    // The cases share one criteria object. Clearing has to bring the root back to AND as well, or
    // the OR set by an earlier case would make the later pair case need the builder.
    Criteria()->Clear();
    c.Make(Criteria()->Root(), Item(Name), Item(Count));
    EXPECT_EQ(NeedsFilterBuilder(Criteria()), c.Needs);
  }
}

} // namespace
