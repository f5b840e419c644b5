// The edit control: CanModify over the properties, the binding and the defaults provider;
// validation and posting with a fake binding and a fake host; keys; the buttons on injected
// input; the repository item and the in-place editor list.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "grid/editors/cxEdit.h"
#include "grid/editors/cxEditConsts.h"
#include "grid/foundation/cxLookAndFeels.h"
#include "platform/forms/Menus.h"
#include "platform/rtl/Beeps.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Variants.h"
#include "tests/platform/forms/FormsTestSupport.h"

namespace {

// A binding whose answers the test sets, and which records what is stored.
class TFakeBinding : public TcxEditDataBinding {
  DECLARE_CLASS(TFakeBinding, TcxEditDataBinding)
public:
  using TcxEditDataBinding::TcxEditDataBinding;
  bool CanModify() const override { return CanModifyAnswer; }
  bool SetEditMode() override {
    // The count lets a test tell that the binding was never asked, which the returned answer alone
    // would not show.
    ++EditModeCalls;
    return EditModeAnswer;
  }
  void SetStoredValue(const Variant& Value) override {
    // The throw comes before the recording, so a refused value never appears in Stored.
    if (Refuse) throw Exception("the field refuses");
    Stored.push_back(VarToStr(Value));
  }
  bool CanModifyAnswer = true, EditModeAnswer = true, Refuse = false;
  int EditModeCalls = 0;
  std::vector<AnsiString> Stored;
};

// A defaults provider whose answer the test sets.
class TFakeProvider : public TcxCustomEditDefaultValuesProvider {
  DECLARE_CLASS(TFakeProvider, TcxCustomEditDefaultValuesProvider)
public:
  explicit TFakeProvider(TPersistent* AOwner) : TcxCustomEditDefaultValuesProvider(AOwner) {}
  bool DefaultCanModify() override { return CanModifyAnswer; }
  // The answer is static because the binding hands out only the provider's class, so a test holds
  // no instance to set it on. It is therefore shared by every editor and carries over from test to
  // test until SetUp puts it back to true.
  static inline bool CanModifyAnswer = true;
};

class TProviderBinding : public TFakeBinding {
  DECLARE_CLASS(TProviderBinding, TFakeBinding)
public:
  using TFakeBinding::TFakeBinding;

protected:
  TClassRef<TcxCustomEditDefaultValuesProvider, TPersistent>
  GetDefaultValuesProviderClass() const override {
    // Ties the static answer of TFakeProvider to each editor bound through this class. TTestEdit
    // uses this binding, so both the provider's and the binding's answers can be set in one test.
    return TClassRef<TcxCustomEditDefaultValuesProvider, TPersistent>::Of<TFakeProvider>();
  }
};

// Properties of a kind that validates and resets, as text kinds do: a display text "bad" is
// invalid.
class TCheckedProperties : public TcxCustomEditProperties {
  DECLARE_CLASS(TCheckedProperties, TcxCustomEditProperties)
public:
  using FactoryArg = TPersistent;
  explicit TCheckedProperties(TPersistent* AOwner) : TcxCustomEditProperties(AOwner) {}
  bool CanValidate() override { return true; }
  bool CanCompareEditValues() override { return true; }
  bool IsResetEditValueSupported() override { return true; }
  void ValidateDisplayValue(Variant& V, TCaption& Text, bool& Error, TObject* Edit) override {
    // Only the exact text "bad" fails. Error is raised before the base call, which receives the
    // same reference along with the value and the text.
    if (VarToStr(V) == "bad") Error = true;
    TcxCustomEditProperties::ValidateDisplayValue(V, Text, Error, Edit);
  }
  // Only declared here: the body names TTestEdit as a class reference and so has to follow that
  // class, whose constructor in turn names these properties. This pairing is what makes the
  // in-place list answer TCheckedProperties with a TTestEdit.
  TcxCustomEditClass GetContainerClass() const override;
};

// An editor that shows its value as its display text, bound by the fake binding.
class TTestEdit : public TcxCustomEdit {
  DECLARE_CLASS(TTestEdit, TcxCustomEdit)
public:
  using FactoryArg = TComponent;
  explicit TTestEdit(TComponent* AOwner)
      : TcxCustomEdit(AOwner, TcxCustomEditPropertiesClass::Of<TCheckedProperties>(),
                      TcxEditDataBindingClass::Of<TProviderBinding>()) {}
  // Because the text is the value itself, typing "bad" is enough to make ValidateDisplayValue
  // report an error.
  void GetDisplayText(AnsiString& Text) override { Text = VarToStr(EditValue()); }
  // The cast is unchecked. It holds because the constructor fixes the binding class to
  // TProviderBinding, which derives from TFakeBinding.
  TFakeBinding* Binding() const { return static_cast<TFakeBinding*>(DataBinding()); }
  // A user change, as typing makes one.
  void Type(const AnsiString& Value) {
    // The flag must surround the assignment. It is what makes the new value count as the user's
    // edit, subject to CanModify and able to set EditModified, where a plain SetEditValue leaves
    // Escape nothing to reset.
    SetUserChange(true);
    SetEditValue(Variant(Value));
    SetUserChange(false);
  }
  std::vector<std::string> Trace;
  using TcxCustomEdit::KeyDown;

protected:
  // Down and up are only recorded and not passed on. The click is recorded first and then goes to
  // the base class, so that the properties' OnButtonClick can still fire.
  void DoButtonDown(int I) override { Trace.push_back("down " + std::to_string(I)); }
  void DoButtonUp(int I) override { Trace.push_back("up " + std::to_string(I)); }
  void DoButtonClick(int I) override {
    Trace.push_back("click " + std::to_string(I));
    TcxCustomEdit::DoButtonClick(I);
  }
};

// Defined once TTestEdit is complete.
TcxCustomEditClass TCheckedProperties::GetContainerClass() const {
  return TcxCustomEditClass::Of<TTestEdit>();
}

} // namespace

IMPLEMENT_CLASS_FACTORY(TFakeBinding, TcxEditDataBinding)
IMPLEMENT_CLASS_FACTORY(TProviderBinding, TFakeBinding)
IMPLEMENT_CLASS_FACTORY(TFakeProvider, TcxCustomEditDefaultValuesProvider)
IMPLEMENT_CLASS_FACTORY(TCheckedProperties, TcxCustomEditProperties)
IMPLEMENT_CLASS_FACTORY(TTestEdit, TcxCustomEdit)

namespace {

// Gives each test a shown form with one focusable TTestEdit on it, plus helpers to inject the
// mouse in the editor's coordinates and to collect button clicks.
class EditControlTest : public FormsTest {
protected:
  TForm* Form = nullptr;
  TTestEdit* E = nullptr;
  void SetUp() override {
    FormsTest::SetUp();
    // The static answer outlives a test, and the CanModify test changes it, so it is reset before
    // any editor is made.
    TFakeProvider::CanModifyAnswer = true;
    Form = MakeForm(100, 100, 300, 120);
    E = Add<TTestEdit>(Form, "E", Bounds(10, 10, 160, 24));
    // Automatic sizing would replace the height of 24 by that of the frame alone, as this kind
    // measures no content. The tests rely on 24: they aim at y = 12, the middle.
    E->SetAutoSize(false);
    Form->Show();
    Pump();
  }
  void Mouse(int X, int Y, TInjectMouse A) {
    // At turns a point of the editor into the coordinates InjectMouse takes. Pumping right after
    // each action lets a test check the button states between two steps.
    const TPoint p = At(E, X, Y);
    InjectMouse(p.X, p.Y, A);
    Pump();
  }
  struct TClicks : TObject {
    std::vector<std::string> Lines;
    void Click(TObject*, int Index) { Lines.push_back("clicked " + std::to_string(Index)); }
  } ClickRec;
  // An alias for the recorder's lines. It must stay declared after ClickRec, since members are
  // initialised in the order of declaration.
  std::vector<std::string>& Clicks = ClickRec.Lines;
  TcxEditButtonClickEvent OnClick() { return MakeEvent<&TClicks::Click>(&ClickRec); }
};

} // namespace

// ---------------------------------------------------------------------------------------------
// CanModify and DoEditing

TEST_F(EditControlTest, CanModifyFollowsReadOnlyThenTheProviderAndTheBinding) {
  // Unassigned means SetReadOnly is never called, which is not the same as assigning false: an
  // assigned false answers by itself, and only an unassigned one leaves the question to the
  // provider and the binding.
  enum RO { Unassigned, False, True };
  struct Case {
    RO ReadOnly;
    bool Provider, Binding;
    // The expected answer of a standalone editor. With ReadOnly unassigned, either the provider or
    // the binding can refuse (second and third case). With ReadOnly assigned, both are ignored:
    // false gives true although both refuse, true gives false although both agree.
    bool Standalone;
  } cases[] = {
      {Unassigned, true, true, true},   {Unassigned, false, true, false},
      {Unassigned, true, false, false}, {False, false, false, true},
      {True, true, true, false},
  };
  for (const Case& c : cases) {
    TFakeProvider::CanModifyAnswer = c.Provider;
    // A fresh editor for each case, because ReadOnly once assigned would no longer be unassigned
    // in the next one.
    TTestEdit e(nullptr);
    if (c.ReadOnly != Unassigned) e.OwnProperties()->SetReadOnly(c.ReadOnly == True);
    e.Binding()->CanModifyAnswer = c.Binding;
    EXPECT_EQ(e.CanModify(), c.Standalone)
        << int(c.ReadOnly) << " " << c.Provider << " " << c.Binding;
    // A refused editor keeps its value against a user change.
    e.Type("x");
    // The editor starts without the value "x", so finding it there means that the user change went
    // through.
    EXPECT_EQ(VarToStr(e.EditValue()) == "x", c.Standalone);
  }
  // In place only the properties decide.
  std::unique_ptr<TcxCustomEdit> inplace =
      TcxCustomEdit::CreateInplace(TcxCustomEditClass::Of<TTestEdit>(), nullptr, true);
  auto* ie = static_cast<TTestEdit*>(inplace.get());
  // The provider still answers true from the last case above, so what is shown here is that the
  // binding's refusal is ignored.
  ie->Binding()->CanModifyAnswer = false;
  EXPECT_TRUE(ie->CanModify());
  ie->OwnProperties()->SetReadOnly(true);
  EXPECT_FALSE(ie->CanModify());
}

TEST_F(EditControlTest, OnEditingAndTheEditModeHaveTheLastWordStandalone) {
  bool allow = false;
  struct TAsk : TObject {
    bool* Allow;
    void Editing(TObject*, bool& CanEdit) { CanEdit = *Allow; }
  } ask;
  ask.Allow = &allow;
  E->SetOnEditing(MakeEvent<&TAsk::Editing>(&ask));
  EXPECT_FALSE(E->DoEditing());
  // OnEditing is asked first, and its refusal ends the matter: the binding is not asked to enter
  // edit mode at all.
  EXPECT_EQ(E->Binding()->EditModeCalls, 0);
  allow = true;
  // Now the event agrees and the binding refuses, so both have to agree before DoEditing returns
  // true.
  E->Binding()->EditModeAnswer = false;
  EXPECT_FALSE(E->DoEditing());
  E->Binding()->EditModeAnswer = true;
  EXPECT_TRUE(E->DoEditing());
  // ClearKey with OnEditing refusing leaves the value.
  E->SetEditValue(Variant(AnsiString("v")));
  // The shortcut is Ctrl+Delete, which is why Ctrl is held down around each injected Delete below.
  E->OwnProperties()->SetClearKey(ShortCut(VK_DELETE, false, true, false));
  allow = false;
  // Injected keys go to the focused control, so the editor needs the focus before they are sent.
  E->SetFocus();
  Pump();
  InjectKey(VK_CONTROL, true);
  InjectKeyPress(VK_DELETE);
  InjectKey(VK_CONTROL, false);
  Pump();
  EXPECT_EQ(VarToStr(E->EditValue()), "v");
  allow = true;
  InjectKey(VK_CONTROL, true);
  InjectKeyPress(VK_DELETE);
  InjectKey(VK_CONTROL, false);
  Pump();
  // Clearing leaves Null, not an empty string, and counts as a modification by the user.
  EXPECT_TRUE(E->EditValue().IsNull());
  EXPECT_TRUE(E->EditModified());
}

// ---------------------------------------------------------------------------------------------
// Values, validation and posting

TEST_F(EditControlTest, AnEqualValueOfAnotherTypeIsAChangeAndEventsWaitForTheUnlock) {
  std::vector<std::string> trace;
  struct TEvents : TObject {
    std::vector<std::string>* T;
    void Change(TObject*) { T->push_back("change"); }
    void ValueChanged(TObject*) { T->push_back("value"); }
  } ev;
  ev.T = &trace;
  E->SetOnChange(MakeEvent<&TEvents::Change>(&ev));
  E->OwnProperties()->SetOnEditValueChanged(MakeEvent<&TEvents::ValueChanged>(&ev));
  E->SetEditValue(Variant(1));
  // Same value and same type: nothing is fired, so the trace holds one pair of events and not two.
  E->SetEditValue(Variant(1));
  EXPECT_EQ(trace, (std::vector<std::string>{"value", "change"}));
  // 1.0 equals the stored 1 but is a floating-point value and not an integer. It counts as a
  // change and adds a second pair, which makes four lines.
  E->SetEditValue(Variant(1.0));
  EXPECT_EQ(trace.size(), 4u);
  trace.clear();
  E->LockChangeEvents(true);
  E->SetEditValue(Variant(2));
  // Two changes under one lock give a single pair of events on unlocking, not two. The order also
  // differs: "change" comes first here, while an unlocked change fires "value" first.
  E->SetEditValue(Variant(3));
  EXPECT_TRUE(trace.empty());
  E->LockChangeEvents(false);
  EXPECT_EQ(trace, (std::vector<std::string>{"change", "value"}));
}

TEST_F(EditControlTest, ValidationRaisesTheTextKeepsTheEditAndPostsAValidValue) {
  E->SetFocus();
  Pump();
  E->Type("bad");
  ASSERT_TRUE(E->EditModified());
  // With false the failure is only returned; with true the same failure is raised as an exception.
  EXPECT_FALSE(E->ValidateEdit(false));
  // Written out instead of EXPECT_THROW because the message is compared as well. ADD_FAILURE
  // covers the case where nothing is raised.
  try {
    E->ValidateEdit(true);
    ADD_FAILURE() << "no exception";
  } catch (Exception& X) {
    EXPECT_EQ(X.Message(), LoadResString(&cxSEditInvalidInputValue));
  }
  EXPECT_TRUE(E->EditModified());
  EXPECT_TRUE(E->Binding()->Stored.empty());
  // Enter with ValidateOnEnter raises again and keeps the edit.
  E->OwnProperties()->SetValidateOnEnter(true);
  // KeyDown takes the key by reference and sets it to 0 once the editor has used it, so each call
  // needs a variable that is loaded anew.
  Word key = VK_RETURN;
  EXPECT_THROW(E->KeyDown(key, {}), Exception);
  EXPECT_TRUE(E->EditModified());
  // A valid value is posted through the binding on Enter.
  E->Type("good");
  key = VK_RETURN;
  E->KeyDown(key, {});
  EXPECT_EQ(key, 0);
  // Exactly one entry: neither of the failed validations nor the failed Enter let "bad" through to
  // the binding.
  EXPECT_EQ(E->Binding()->Stored, (std::vector<AnsiString>{"good"}));
}

TEST_F(EditControlTest, AFieldRefusingTheValueRaisesStandaloneAndKeepsTheEdit) {
  E->SetFocus();
  Pump();
  E->Type("v");
  E->Binding()->Refuse = true;
  EXPECT_THROW(E->PostEditValue(), Exception);
  // The exception passes through PostEditValue, so the posting state has to be undone on that way
  // out too, or the editor would go on reporting that it is posting.
  EXPECT_FALSE(E->IsPosting());
  EXPECT_EQ(VarToStr(E->EditValue()), "v");
  EXPECT_TRUE(E->EditModified());
}

TEST_F(EditControlTest, AHostRefusingAnInPlaceValueIsReportedAndTheEditStays) {
  std::vector<std::string> reported;
  // The sink captures a local by reference while Application outlives this test, so it has to be
  // removed again before the end.
  Application->SetExceptionSink(
      [&](const AnsiString&, const AnsiString& M) { reported.push_back(M); });
  TcxInplaceEditList list;
  TCheckedProperties props(nullptr);
  TcxCustomEdit* e = list.GetEdit(&props);
  e->SetParent(Form);
  e->SetBounds(10, 50, 100, 20);
  struct THost : TObject {
    int Posts = 0;
    void Post(TObject*) {
      ++Posts;
      throw Exception("the cell refuses");
    }
  } host;
  e->SetOnPostEditValue(MakeEvent<&THost::Post>(&host));
  TcxCustomEditData* data = nullptr;
  e->Activate(data);
  Pump();
  static_cast<TTestEdit*>(e)->Type("typed");
  ASSERT_TRUE(e->ModifiedAfterEnter());
  // The beep log may already hold earlier beeps, so the test compares with the count taken here.
  const Cardinal beeps = BeepLog().MessageBeeps;
  e->OwnProperties()->SetBeepOnError(true);
  // In place the host's exception does not leave PostEditValue, unlike the standalone case: it is
  // reported to the application's sink, and the editor beeps, keeps the typed value and keeps the
  // focus.
  EXPECT_NO_THROW(e->PostEditValue());
  EXPECT_EQ(host.Posts, 1);
  // The reported text ends in a period that the thrown message does not have.
  EXPECT_EQ(reported, (std::vector<std::string>{"the cell refuses."}));
  EXPECT_EQ(VarToStr(e->EditValue()), "typed");
  EXPECT_TRUE(e->ModifiedAfterEnter());
  EXPECT_TRUE(e->IsFocused());
  EXPECT_EQ(BeepLog().MessageBeeps, beeps + 1);
  Application->SetExceptionSink(nullptr);
  // The form outlives the list and the host object, so the lent editor is taken off it before they
  // go out of scope.
  e->SetParent(nullptr);
}

TEST_F(EditControlTest, EscapeResetsOnlyAfterAChange) {
  // Set by code and not by the user, so this is the value Escape returns to and not itself an
  // edit.
  E->SetEditValue(Variant(AnsiString("start")));
  E->SetFocus();
  Pump();
  Word key = VK_ESCAPE;
  E->KeyDown(key, {});
  EXPECT_EQ(key, VK_ESCAPE) << "nothing modified: the key stays";
  E->Type("changed");
  key = VK_ESCAPE;
  E->KeyDown(key, {});
  EXPECT_EQ(key, 0);
  EXPECT_EQ(VarToStr(E->EditValue()), "start");
  // The two flags part here: the reset withdraws the pending edit, but the editor still remembers
  // that something was changed since it was entered.
  EXPECT_TRUE(E->ModifiedAfterEnter());
  EXPECT_FALSE(E->EditModified());
}

TEST_F(EditControlTest, NavigationKeysOfAReadOnlyEditorGoToTheHost) {
  std::vector<Word> after;
  struct TAfter : TObject {
    std::vector<Word>* A;
    void Key(TObject*, Word& K, TShiftState) { A->push_back(K); }
  } a;
  a.A = &after;
  E->SetOnAfterKeyDown(MakeEvent<&TAfter::Key>(&a));
  E->OwnProperties()->SetReadOnly(true);
  for (Word k : {Word(VK_DOWN), Word(VK_NEXT), Word(VK_LEFT)}) {
    Word key = k;
    E->KeyDown(key, {});
    // The caller gets 0 back, yet the list below holds the real codes, so OnAfterKeyDown runs
    // before the key is cleared.
    EXPECT_EQ(key, 0);
  }
  EXPECT_EQ(after, (std::vector<Word>{VK_DOWN, VK_NEXT, VK_LEFT}));
}

TEST_F(EditControlTest, TheRetiredFreeingMessageIsIgnored) {
  // A block laid out as the old handler expected (length, then characters), on the stack: a
  // handler that freed it would be caught by the sanitizer; nothing may be raised either.
  struct {
    int32_t Length = 3;
    char Text[4] = "abc";
  } block;
  // SendMessage returns only after the handler has run, so the block on the stack is still alive
  // while the message is handled.
  EXPECT_NO_THROW(SendMessage(E->Handle(), 0x8069, WPARAM(&block), 0));
  EXPECT_EQ(block.Length, 3);
}

// ---------------------------------------------------------------------------------------------
// Buttons on injected input

TEST_F(EditControlTest, AButtonClicksOnceWhenReleasedOverItself) {
  E->OwnProperties()->Buttons()->Add()->SetKind(bkEllipsis);
  E->OwnProperties()->Buttons()->Add()->SetKind(bkDown);
  E->OwnProperties()->SetOnButtonClick(OnClick());
  Pump();
  TcxCustomEditViewInfo* vi = E->ViewInfo();
  ASSERT_EQ(vi->ButtonCount(), 2);
  const TRect b0 = vi->Button(0)->VisibleBounds;
  const TPoint on((b0.Left + b0.Right) / 2, 12);
  // Press, move off, move back, release: one click.
  Mouse(on.X, on.Y, TInjectMouse::Move);
  EXPECT_EQ(vi->Button(0)->State, ebsSelected);
  Mouse(on.X, on.Y, TInjectMouse::Down);
  EXPECT_EQ(vi->Button(0)->State, ebsPressed);
  EXPECT_EQ(E->PressedButton(), 0);
  // x = 20 lies over the text, away from the buttons. Leaving with the mouse held shows the button
  // as normal, but it stays the pressed one, so coming back presses it again.
  Mouse(20, 12, TInjectMouse::Move);
  EXPECT_EQ(vi->Button(0)->State, ebsNormal);
  Mouse(on.X, on.Y, TInjectMouse::Move);
  EXPECT_EQ(vi->Button(0)->State, ebsPressed);
  Mouse(on.X, on.Y, TInjectMouse::Up);
  EXPECT_EQ(Clicks, (std::vector<std::string>{"clicked 0"}));
  // Leaving gives the first "up 0" and returning the second "down 0". The release then gives "up
  // 0" followed by the only click.
  EXPECT_EQ(E->Trace, (std::vector<std::string>{"down 0", "up 0", "down 0", "up 0", "click 0"}));
  // Press and release outside: no click.
  E->Trace.clear();
  Mouse(on.X, on.Y, TInjectMouse::Down);
  Mouse(20, 12, TInjectMouse::Move);
  Mouse(20, 12, TInjectMouse::Up);
  EXPECT_EQ(Clicks.size(), 1u);
  // The "up 0" comes from moving off; the release outside adds nothing.
  EXPECT_EQ(E->Trace, (std::vector<std::string>{"down 0", "up 0"}));
}

TEST_F(EditControlTest, DisabledAndHiddenButtonsNeverClick) {
  TcxEditButton* hidden = E->OwnProperties()->Buttons()->Add();
  hidden->SetKind(bkGlyph);
  hidden->SetVisible(false);
  E->OwnProperties()->Buttons()->Add()->SetKind(bkEllipsis);
  E->OwnProperties()->SetOnButtonClick(OnClick());
  Pump();
  TcxCustomEditViewInfo* vi = E->ViewInfo();
  ASSERT_EQ(vi->ButtonCount(), 1);
  // A hidden button gets no view info, so position 0 in the view belongs to the button with index
  // 1 in the collection. Clicks report the collection's index, hence "clicked 1" below.
  EXPECT_EQ(vi->Button(0)->Index, 1);
  const TRect b = vi->Button(0)->VisibleBounds;
  Mouse((b.Left + b.Right) / 2, 12, TInjectMouse::Click);
  EXPECT_EQ(Clicks, (std::vector<std::string>{"clicked 1"}));
  E->SetEnabled(false);
  Pump();
  EXPECT_EQ(vi->Button(0)->State, ebsDisabled);
  Mouse((b.Left + b.Right) / 2, 12, TInjectMouse::Click);
  EXPECT_EQ(Clicks.size(), 1u);
}

// ---------------------------------------------------------------------------------------------
// Repository item and in-place list

TEST_F(EditControlTest, ARepositoryItemOfAnotherKindIsRefusedAndTheOldOneKept) {
  TcxEditRepository repo(nullptr);
  TcxEditRepositoryItem* plain =
      repo.CreateItem(TcxEditRepositoryItemClass::Of<TcxEditRepositoryItem>());
  class TCheckedItem : public TcxEditRepositoryItem {
  public:
    explicit TCheckedItem(TComponent* O)
        : TcxEditRepositoryItem(O, TcxCustomEditPropertiesClass::Of<TCheckedProperties>()) {}
  };
  TCheckedItem checked(nullptr);
  E->SetRepositoryItem(&checked);
  EXPECT_EQ(E->GetProperties(), checked.Properties());
  EXPECT_EQ(checked.ListenerCount(), 1);
  try {
    E->SetRepositoryItem(plain);
    ADD_FAILURE() << "accepted";
  } catch (Exception& X) {
    EXPECT_EQ(X.Message(), LoadResString(&cxSEditRepositoryItemNotAcceptable));
  }
  // The refusal must come before the old item is let go, otherwise the editor would be left with
  // neither.
  EXPECT_EQ(E->RepositoryItem(), &checked);
  // A change of the item's properties reaches the editor.
  checked.Properties()->Buttons()->Add();
  Pump();
  EXPECT_EQ(E->ViewInfo()->ButtonCount(), 1);
  // Letting go of the item also ends the listening, and the editor falls back to its own
  // properties.
  E->SetRepositoryItem(nullptr);
  EXPECT_EQ(checked.ListenerCount(), 0);
  EXPECT_EQ(E->GetProperties(), E->OwnProperties());
}

TEST_F(EditControlTest, FreeingTheItemLeavesTheEditorOnItsOwnProperties) {
  auto repo = std::make_unique<TcxEditRepository>(nullptr);
  TcxEditRepositoryItem* item =
      repo->CreateItem(TcxEditRepositoryItemClass::Of<TcxEditRepositoryItem>());
  TcxCustomEdit plain(nullptr);
  plain.SetRepositoryItem(item);
  EXPECT_EQ(plain.GetProperties(), item->Properties());
  // Frees the item together with its repository while the editor still uses it. The editor has to
  // drop its pointer then, and item must not be touched from here on.
  repo.reset();
  EXPECT_EQ(plain.RepositoryItem(), nullptr);
  EXPECT_EQ(plain.GetProperties(), plain.OwnProperties());
}

TEST_F(EditControlTest, TheInplaceListLendsOneEditorPerProperties) {
  TcxInplaceEditList list;
  TCheckedProperties a(nullptr), b(nullptr);
  a.SetReadOnly(true);
  TcxCustomEdit* ea = list.GetEdit(&a);
  EXPECT_TRUE(ea->IsInplace());
  EXPECT_FALSE(ea->Visible());
  EXPECT_EQ(ea->ClassType(), TTestEdit::StaticClass());
  // The settings of the given properties are found in the lent editor's own properties.
  EXPECT_TRUE(ea->OwnProperties()->GetReadOnly());
  EXPECT_EQ(list.GetEdit(&a), ea);
  TcxCustomEdit* eb = list.GetEdit(&b);
  EXPECT_NE(eb, ea);
  // Both editors have properties of this class; the lookup by class returns the one made first and
  // creates none.
  EXPECT_EQ(list.GetEditByPropertiesClass(TcxCustomEditPropertiesClass::Of<TCheckedProperties>()),
            ea);
  TcxCustomEdit* plain =
      list.GetEditByPropertiesClass(TcxCustomEditPropertiesClass::Of<TcxCustomEditProperties>());
  EXPECT_EQ(plain->ClassType(), TcxCustomEdit::StaticClass());
  // The editors for a and b, and the plain one, which was created because no editor of that exact
  // class existed.
  EXPECT_EQ(list.Count(), 3);
  list.RemoveItem(&a);
  EXPECT_EQ(list.Count(), 2);
  EXPECT_NE(list.GetEdit(&a), nullptr);
}

TEST_F(EditControlTest, EditDataForgetsAFreedEditorAndClearsTheOneUsingIt) {
  auto e = TcxCustomEdit::CreateInplace(TcxCustomEditClass::Of<TTestEdit>(), nullptr, true);
  TcxCustomEditData data(e.get());
  // New data starts with a clear pending. The pending clear is carried out as soon as an editor is
  // activated with the data.
  EXPECT_TRUE(data.Cleared());
  TcxCustomEditData* p = &data;
  e->Activate(p);
  EXPECT_EQ(e->EditData(), &data);
  EXPECT_FALSE(data.Cleared()) << "the pending clear was applied on activation";
  data.Clear();
  EXPECT_FALSE(data.Cleared()) << "the editor using it cleared it at once";
  // The editor goes first while the data lives on, so the data must forget its pointer.
  e.reset();
  EXPECT_EQ(data.Edit(), nullptr);
}

TEST_F(EditControlTest, ASecondQuickClickAfterActivationIsADoubleClick) {
  TcxInplaceEditList list;
  TCheckedProperties props(nullptr);
  props.Buttons()->Add()->SetKind(bkEllipsis);
  TcxCustomEdit* e = list.GetEdit(&props);
  e->SetName("Cell");
  e->SetParent(Form);
  e->SetBounds(10, 50, 120, 20);
  Rec.Hook(e);
  TcxCustomEditData* data = nullptr;
  TShiftState left;
  left.Include(ssLeft);
  // The host activates by the first click (in its own coordinates: the form's client here).
  e->ActivateByMouse(left, 30, 60, data);
  Pump();
  ASSERT_TRUE(e->IsFocused());
  Rec.Log.clear();
  // The editor sits at (10, 50) on the form, so its point (20, 10) is the form's (30, 60), the
  // very spot of the activating click.
  const TPoint p = At(e, 20, 10);
  InjectMouse(p.X, p.Y, TInjectMouse::Click);
  Pump();
  // Only one click was injected: the activating one counts as the first half of the double click.
  EXPECT_NE(std::find(Rec.Log.begin(), Rec.Log.end(), "Cell:DblClick"), Rec.Log.end());
  // Once the double-click time has passed, a click is only a click.
  Rec.Log.clear();
  // Moves the test's clock on by a second instead of waiting.
  Clock.Advance(1000);
  Pump();
  InjectMouse(p.X, p.Y, TInjectMouse::Click);
  Pump();
  EXPECT_EQ(std::find(Rec.Log.begin(), Rec.Log.end(), "Cell:DblClick"), Rec.Log.end());
  e->SetParent(nullptr);
}

TEST_F(EditControlTest, AutoSizeTakesTheMeasuredHeightAndNeverAppliesInPlace) {
  E->Style()->SetTransparentBorder(false);
  E->Style()->SetHotTrack(false);
  E->Style()->SetBorderStyle(ebsThick);
  E->SetAutoSize(true);
  Pump();
  // The base kind has no content: the frame alone (2 pixels on each side).
  EXPECT_EQ(E->Height(), 4);
  // The width of 200 is taken, but the height of 40 gives way to the measured 4 until AutoSize is
  // switched off.
  E->SetBounds(E->Left(), E->Top(), 200, 40);
  EXPECT_EQ(E->Height(), 4);
  EXPECT_EQ(E->Width(), 200);
  E->SetAutoSize(false);
  E->SetBounds(E->Left(), E->Top(), 200, 40);
  EXPECT_EQ(E->Height(), 40);
  auto inplace = TcxCustomEdit::CreateInplace(TcxCustomEditClass::Of<TTestEdit>(), nullptr, true);
  EXPECT_FALSE(inplace->AutoSize());
  inplace->SetAutoSize(true);
  EXPECT_FALSE(inplace->AutoSize());
}

TEST_F(EditControlTest, FocusChangesAreToldOnceEach) {
  auto* other = Add<TTestEdit>(Form, "Other", Bounds(10, 60, 100, 24));
  Pump();
  int told = 0;
  struct TCount : TObject {
    int* N;
    void Changed(TObject*) { ++*N; }
  } count;
  count.N = &told;
  E->SetOnFocusChanged(MakeEvent<&TCount::Changed>(&count));
  E->SetFocus();
  Pump();
  EXPECT_EQ(told, 1);
  EXPECT_TRUE(E->ViewInfo()->Focused);
  E->SetFocus();
  Pump();
  // Focusing the editor that already has the focus is not a change. The count reaches 2 only when
  // the other editor takes it.
  EXPECT_EQ(told, 1);
  other->SetFocus();
  Pump();
  EXPECT_EQ(told, 2);
  // The editor that lost the focus is laid out as not focused.
  EXPECT_FALSE(E->ViewInfo()->Focused);
  EXPECT_EQ(E->ViewInfo()->ContainerState & evsFocused, 0);
}

TEST_F(EditControlTest, AnItemsChangeReachesEveryEditorAndObserverUsingIt) {
  // A grid item, say, that observes the same item (it outlives the repository here).
  struct TGridItem : TInterfacedPersistent, IcxRepositoryItemObserver {
    int Changes = 0;
    // The observer takes itself off the list when told that the item is going. That call can come
    // from the repository's destructor, so grid is declared before repo and outlives it.
    void ItemRemoved(TcxEditRepositoryItem* Sender) override { Sender->RemoveListener(this); }
    void ItemPropertiesChanged(TcxEditRepositoryItem*) override { ++Changes; }
  } grid;
  TcxEditRepository repo(nullptr);
  TcxEditRepositoryItem* item =
      repo.CreateItem(TcxEditRepositoryItemClass::Of<TcxEditRepositoryItem>());
  auto* second = Add<TcxCustomEdit>(Form, "Second", Bounds(10, 60, 160, 24));
  TcxCustomEdit first(nullptr);
  first.SetParent(Form);
  first.SetBounds(10, 90, 160, 24);
  first.SetRepositoryItem(item);
  second->SetRepositoryItem(item);
  item->AddListener(&grid);
  // Handles what attaching the item has posted before the update begins.
  Pump();
  // Two settings in one update: one notification for everyone.
  item->Properties()->BeginUpdate();
  item->Properties()->Buttons()->Add()->SetKind(bkEllipsis);
  item->Properties()->EndUpdate();
  Pump();
  EXPECT_EQ(first.ViewInfo()->ButtonCount(), 1);
  EXPECT_EQ(second->ViewInfo()->ButtonCount(), 1);
  // Adding a button and setting its kind are two changes, but EndUpdate sends one notification.
  EXPECT_EQ(grid.Changes, 1);
  first.SetParent(nullptr);
}

TEST_F(EditControlTest, TheStyleAndViewInfoComeFromThePropertiesAndLeadTheLookAndFeel) {
  EXPECT_NE(dynamic_cast<TcxCustomEditStyle*>(E->Style()), nullptr);
  EXPECT_NE(dynamic_cast<TcxCustomEditViewInfo*>(E->ViewInfo()), nullptr);
  E->Style()->LookAndFeel()->SetKind(lfStandard);
  EXPECT_EQ(E->LookAndFeel()->Kind(), lfStandard);
  // Two different kinds are tried in turn, as a single one could match the default and prove
  // nothing.
  E->Style()->LookAndFeel()->SetKind(lfFlat);
  EXPECT_EQ(E->LookAndFeel()->Kind(), lfFlat);
  // A style change repaints through the edit view info: the painted border follows.
  E->Style()->SetHotTrack(false);
  E->Style()->SetBorderStyle(ebsThick);
  Pump();
  EXPECT_EQ(E->ViewInfo()->BorderStyle, cbsThick);
}

TEST_F(EditControlTest, TheClickKeyClicksTheDefaultButton) {
  E->OwnProperties()->Buttons()->Add()->SetKind(bkDown);
  E->OwnProperties()->Buttons()->Add()->SetKind(bkEllipsis);
  // The default button is deliberately the second, so "clicked 1" cannot come from simply taking
  // the first.
  E->OwnProperties()->Buttons()->Items(1)->SetDefault(true);
  E->OwnProperties()->SetOnButtonClick(OnClick());
  Pump();
  TShiftState ctrl;
  ctrl.Include(ssCtrl);
  Word key = VK_RETURN;
  E->KeyDown(key, ctrl);
  EXPECT_EQ(key, 0);
  EXPECT_EQ(Clicks, (std::vector<std::string>{"clicked 1"}));
  // Without buttons the key is not the editor's.
  E->OwnProperties()->Buttons()->Clear();
  Pump();
  key = VK_RETURN;
  E->KeyDown(key, ctrl);
  // Still the one click from before the buttons were removed.
  EXPECT_EQ(Clicks.size(), 1u);
}
