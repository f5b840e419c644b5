// The check box editor: the value mapping both ways, its writers, the toggle cycles, and the
// user's roads to a toggle (Space, the mouse, the caption's accelerator) with injected input.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "grid/editors/cxCheckBox.h"
#include "platform/classes/Filer.h"
#include "platform/rtl/Streams.h"
#include "platform/rtl/Variants.h"
#include "tests/platform/forms/FormsTestSupport.h"

namespace {

// The state's number is the index into the names, so their order has to match the enumeration's
// values, 0 to 2. A new state needs a name here, or the read runs past the array.
const char* StateName(TcxCheckBoxState S) {
  static const char* Names[] = {"unchecked", "checked", "grayed"};
  return Names[S];
}

// Type and text: the exact identity the mapping works with.
std::string Describe(const Variant& V) {
  // Null is answered before the type code and text are built, so it cannot be confused with an
  // empty text, which still carries its type code.
  if (V.IsNull()) return "null";
  return std::to_string(int(VarType(V))) + ":" + VarToStr(V).c_str();
}

// Receives a box's events and counts them. Tests compare the counts to tell one report per toggle
// from a doubled or missing one.
struct TClickCount : TObject {
  int Clicks = 0, Changes = 0;
  void Click(TObject*) { ++Clicks; }
  void Change(TObject*) { ++Changes; }
};

// Shows a form with two check boxes. Box is the one under test, with its events counted; Other is
// a second place for the focus and must keep its own state.
class CheckBoxTest : public FormsTest {
protected:
  // The base is set up first, then the form is built and shown. The handlers are attached before
  // the form appears, so a click reported merely by showing it would upset the tests that expect a
  // total of exactly 1.
  void SetUp() override {
    FormsTest::SetUp();
    F = MakeForm(40, 40, 240, 120);
    Box = Add<TcxCheckBox>(F, "Box", Bounds(10, 10, 150, 21));
    Other = Add<TcxCheckBox>(F, "Other", Bounds(10, 50, 150, 21));
    Box->SetOnClick(MakeEvent<&TClickCount::Click>(&Count));
    Box->SetOnChange(MakeEvent<&TClickCount::Change>(&Count));
    F->Show();
    Pump();
  }
  TcxCustomCheckBoxProperties* P() { return Box->Properties(); }
  // The pointer moved to the glyph's centre, then the action there.
  void OnGlyph(TInjectMouse Action) {
    // The glyph's rectangle is relative to the box, while injected mouse positions are on the
    // screen, so its centre is converted before use.
    const TRect r = Box->CheckBoxViewInfo()->CheckBoxRect;
    const TPoint p = Box->ClientToScreen(TPoint((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2));
    InjectMouse(p.X, p.Y);
    Pump();
    // A failed ASSERT leaves only this helper; the calling test still runs on to its own checks.
    ASSERT_EQ(WindowFromPoint(p), Box->Handle()) << "the glyph is part of the window";
    InjectMouse(p.X, p.Y, Action);
    Pump();
  }
  TForm* F = nullptr;
  TcxCheckBox* Box = nullptr;
  TcxCheckBox* Other = nullptr;
  TClickCount Count;
};

} // namespace

// The caption follows each change of the Name until SetCaption is called, and after that renaming
// leaves it alone. The default mapping and display text of a new box count as not stored.
TEST_F(CheckBoxTest, ANewBoxIsUncheckedAndShowsItsNameUntilACaptionIsSet) {
  EXPECT_EQ(Box->State(), cbsUnchecked);
  EXPECT_EQ(Describe(Box->EditValue()), Describe(Variant(false)));
  EXPECT_EQ(P()->Caption(), "Box");
  Box->SetName("Renamed");
  EXPECT_EQ(P()->Caption(), "Renamed");
  P()->SetCaption("&Active");
  Box->SetName("Third");
  EXPECT_EQ(P()->Caption(), "&Active") << "an assigned caption stays";
  EXPECT_FALSE(P()->IsValueCheckedStored());
  EXPECT_FALSE(P()->IsValueGrayedStored());
  EXPECT_FALSE(P()->IsDisplayCheckedStored());
}

// Runs each value through the properties alone and then through the box, so both must agree. State
// and validity are separate answers: the text "True" shows checked yet is not a valid edit value,
// because only its text matches and not its type.
TEST_F(CheckBoxTest, ValuesMapToStatesAndStatesToValues) {
  struct Case {
    const char* What;
    Variant Value;
    TcxCheckBoxState State;
    bool Valid;
    const char* Text;
  } cases[] = {
      {"True", Variant(true), cbsChecked, true, "True"},
      {"False", Variant(false), cbsUnchecked, true, "False"},
      {"Null", Variant::MakeNull(), cbsGrayed, true, ""},
      {"the text True", Variant(AnsiString("True")), cbsChecked, false, "True"},
      {"the text False", Variant(AnsiString("False")), cbsUnchecked, false, "False"},
      {"a value of no state", Variant(AnsiString("maybe")), cbsGrayed, false, ""},
      {"a number of no state", Variant(7), cbsGrayed, false, ""},
  };
  for (Case& c : cases) {
    SCOPED_TRACE(c.What);
    Variant shown;
    // The display value is the state itself as a number, which is why it is compared with the
    // enumeration value.
    P()->PrepareDisplayValue(c.Value, shown, false);
    EXPECT_EQ(int(shown), int(c.State));
    EXPECT_EQ(P()->IsEditValueValid(c.Value, false), c.Valid);
    AnsiString text;
    P()->GetDisplayText(c.Value, text);
    EXPECT_EQ(text, c.Text);
    Box->SetEditValue(c.Value);
    EXPECT_STREQ(StateName(Box->State()), StateName(c.State));
    EXPECT_EQ(Box->CheckBoxViewInfo()->State, c.State) << "the glyph follows the value";
  }
  // A mapping of its own, both ways.
  P()->SetValueChecked(Variant(AnsiString("Y")));
  // Both "Y" and "N" differ from the values already mapped at that moment, so neither writer has a
  // reason to refuse.
  P()->SetValueUnchecked(Variant(AnsiString("N")));
  P()->SetValueGrayed(Variant(AnsiString("?")));
  // Ordered by state number, since the loop below uses the state as the index: unchecked gives
  // "N", checked "Y", grayed "?".
  const char* values[] = {"N", "Y", "?"};
  for (TcxCheckBoxState s : {cbsUnchecked, cbsChecked, cbsGrayed}) {
    Box->SetState(s);
    EXPECT_EQ(VarToStr(Box->EditValue()), values[s]);
    EXPECT_EQ(Box->State(), s);
  }
}

// A refused writer leaves the old value in place without an error. Checked cannot take False,
// which unchecked holds, nor Null; unchecked cannot take True, which checked holds.
TEST_F(CheckBoxTest, WritersRefuseMappingsThatWouldMakeTwoStatesShareAValue) {
  P()->SetValueChecked(Variant(false));
  EXPECT_EQ(Describe(P()->ValueChecked()), Describe(Variant(true))) << "the unchecked value";
  P()->SetValueChecked(Variant::MakeNull());
  EXPECT_EQ(Describe(P()->ValueChecked()), Describe(Variant(true))) << "Null";
  P()->SetValueUnchecked(Variant(true));
  EXPECT_EQ(Describe(P()->ValueUnchecked()), Describe(Variant(false)));
  P()->SetValueGrayed(Variant(2));
  EXPECT_EQ(Describe(P()->ValueGrayed()), Describe(Variant(2)));
  EXPECT_TRUE(P()->IsValueGrayedStored());
  P()->SetValueGrayed(Variant::MakeNull());
  EXPECT_TRUE(P()->ValueGrayed().IsNull()) << "the grayed value may go back to Null";
  // The text 'True' is not exactly True: accepted as a value of its own.
  P()->SetValueUnchecked(Variant(AnsiString("True")));
  EXPECT_EQ(VarToStr(P()->ValueUnchecked()), "True");
}

// A new mapping rewrites the edit value only when the box holds a mapped one. Here checked moves
// from True to 1, and the box's value becomes 1 while it stays checked.
TEST_F(CheckBoxTest, AChangedMappingGivesTheShownStateItsNewValueAndKeepsAnUnmappedOne) {
  Box->SetChecked(true);
  P()->SetValueChecked(Variant(1));
  EXPECT_EQ(Describe(Box->EditValue()), Describe(Variant(1)));
  EXPECT_TRUE(Box->Checked());
  // A value no state holds shows grayed; a later settings change must not replace it with the
  // grayed value (it would be lost).
  Box->SetEditValue(Variant(AnsiString("maybe")));
  EXPECT_EQ(Box->State(), cbsGrayed);
  P()->SetCaption("Changed");
  P()->SetMultiLine(true);
  EXPECT_EQ(VarToStr(Box->EditValue()), "maybe");
  // Assign copies the mapping (but neither caption nor display texts).
  TcxCheckBoxProperties copy(nullptr);
  // The order matters: True is the default checked value, so unchecked can take it only after
  // checked has moved to "on". That in turn frees False before the grayed value takes it.
  copy.SetValueChecked(Variant(AnsiString("on")));
  copy.SetValueUnchecked(Variant(true));
  copy.SetValueGrayed(Variant(false));
  copy.SetAllowGrayed(true);
  copy.SetDisplayChecked("Yes");
  TcxCheckBoxProperties target(nullptr);
  target.Assign(&copy);
  EXPECT_EQ(VarToStr(target.ValueChecked()), "on");
  EXPECT_EQ(Describe(target.ValueUnchecked()), Describe(Variant(true)));
  EXPECT_EQ(Describe(target.ValueGrayed()), Describe(Variant(false)));
  EXPECT_TRUE(target.AllowGrayed());
  EXPECT_EQ(target.DisplayChecked(), "True");
}

// With grayed allowed the cycle is unchecked, grayed, checked and round again; without it,
// unchecked and checked alternate. A box put into grayed by code while grayed is not allowed
// leaves it for checked and does not come back.
TEST_F(CheckBoxTest, ToggleCyclesWithAndWithoutTheGrayedState) {
  struct Case {
    bool AllowGrayed;
    TcxCheckBoxState Start;
    std::vector<TcxCheckBoxState> Cycle;
  } cases[] = {
      {true, cbsUnchecked, {cbsGrayed, cbsChecked, cbsUnchecked, cbsGrayed}},
      {false, cbsUnchecked, {cbsChecked, cbsUnchecked, cbsChecked}},
      {false, cbsGrayed, {cbsChecked, cbsUnchecked, cbsChecked}},
      {true, cbsChecked, {cbsUnchecked, cbsGrayed, cbsChecked}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.AllowGrayed ? "grayed allowed, " : "") + "from " +
                 StateName(c.Start));
    P()->SetAllowGrayed(c.AllowGrayed);
    Box->SetState(c.Start);
    // The counter runs on through all the cases, so it is read after the start state is set and
    // only the difference is compared.
    const int clicks = Count.Clicks;
    // Names are collected instead of states so that a failure prints the two sequences in words.
    std::vector<std::string> seen, expected;
    for (TcxCheckBoxState s : c.Cycle) {
      Box->Toggle();
      seen.push_back(StateName(Box->State()));
      expected.push_back(StateName(s));
    }
    EXPECT_EQ(seen, expected);
    EXPECT_EQ(Count.Clicks - clicks, int(c.Cycle.size())) << "one OnClick per toggle";
  }
}

// The key press only puts the glyph in its pressed look; the release changes the value and raises
// OnClick and OnChange once each.
TEST_F(CheckBoxTest, SpacePressedAndReleasedTogglesOnceAndOnlyWhenEditable) {
  Box->SetFocus();
  Pump();
  ASSERT_TRUE(Box->IsFocused());
  InjectKey(VK_SPACE, true);
  Pump();
  EXPECT_EQ(Box->CheckBoxViewInfo()->CheckBoxViewState, cbvsPressed);
  EXPECT_EQ(Box->State(), cbsUnchecked) << "the press alone does not toggle";
  InjectKey(VK_SPACE, false);
  Pump();
  EXPECT_EQ(Box->State(), cbsChecked);
  EXPECT_EQ(Count.Clicks, 1);
  EXPECT_EQ(Count.Changes, 1);
  EXPECT_NE(Box->CheckBoxViewInfo()->CheckBoxViewState, cbvsPressed);

  P()->SetReadOnly(true);
  InjectKeyPress(VK_SPACE);
  Pump();
  // Toggle is called directly as well, showing that read-only blocks the method itself and not
  // just the key.
  Box->Toggle();
  EXPECT_EQ(Box->State(), cbsChecked) << "a read-only box does not toggle";
  EXPECT_EQ(Count.Clicks, 1);
}

// A toggle needs both press and release on the box. A press dragged away and released elsewhere
// leaves the state as the first click made it.
TEST_F(CheckBoxTest, AClickOnTheBoxTogglesAndAPressDraggedOffDoesNot) {
  OnGlyph(TInjectMouse::Click);
  EXPECT_EQ(Box->State(), cbsChecked);
  EXPECT_EQ(Count.Clicks, 1) << "the click is reported once, through the value change";
  OnGlyph(TInjectMouse::Down);
  EXPECT_EQ(Box->CheckBoxViewInfo()->CheckBoxViewState, cbvsPressed);
  // The boxes end at 160 across and at 71 down in the form, so (200, 100) lies outside both and
  // the release cannot toggle Other.
  const TPoint away = F->ClientToScreen(TPoint(200, 100));
  InjectMouse(away.X, away.Y);
  Pump();
  InjectMouse(away.X, away.Y, TInjectMouse::Up);
  Pump();
  EXPECT_EQ(Box->State(), cbsChecked);
  P()->SetReadOnly(true);
  OnGlyph(TInjectMouse::Click);
  EXPECT_EQ(Box->State(), cbsChecked) << "read-only";
}

TEST_F(CheckBoxTest, TheCaptionsAcceleratorFocusesAndToggles) {
  P()->SetCaption("&Active");
  // The focus starts on the other box, so finding it on Box afterwards proves that the accelerator
  // moved it.
  Other->SetFocus();
  Pump();
  // Alt has to stay down around the letter, and its release is injected too so that it does not
  // remain held for the later keys.
  InjectKey(VK_MENU, true);
  InjectKeyPress('A');
  InjectKey(VK_MENU, false);
  Pump();
  EXPECT_TRUE(Box->IsFocused());
  EXPECT_EQ(Box->State(), cbsChecked);
  EXPECT_EQ(Other->State(), cbsUnchecked);
  P()->SetReadOnly(true);
  InjectKey(VK_MENU, true);
  InjectKeyPress('A');
  InjectKey(VK_MENU, false);
  Pump();
  EXPECT_EQ(Box->State(), cbsChecked) << "read-only";
}

TEST_F(CheckBoxTest, ImmediatePostPostsTheToggledValue) {
  // Declared before the editor, so it is destroyed after it and the handler's target outlives the
  // box that calls it.
  struct TPosts : TObject {
    int N = 0;
    void Post(TObject*) { ++N; }
  } posts;
  // The smart pointer owns the editor and frees it when the test body ends; cb is only a typed
  // view of the same object. The cast holds because the class asked for is TcxCheckBox.
  auto inplace = TcxCustomEdit::CreateInplace(TcxCustomEditClass::Of<TcxCheckBox>(), nullptr, true);
  auto* cb = static_cast<TcxCheckBox*>(inplace.get());
  cb->SetParent(F);
  cb->SetBounds(10, 80, 60, 20);
  cb->Properties()->SetImmediatePost(true);
  cb->SetOnPostEditValue(MakeEvent<&TPosts::Post>(&posts));
  cb->SetFocus();
  Pump();
  // In place, a Space character toggles at once.
  InjectKeyPress(VK_SPACE);
  Pump();
  EXPECT_EQ(cb->State(), cbsChecked);
  EXPECT_EQ(posts.N, 1);
  EXPECT_EQ(cb->CheckBoxViewInfo()->FocusRect, TRect()) << "no focus rectangle in place";
}

// The caption is stored with the form exactly when it was assigned; one taken from the Name is
// not, so that the box read back shows its own Name again.
TEST_F(CheckBoxTest, TheCaptionIsStoredWithTheFormOnlyWhenAssigned) {
  // The reader finds component classes by their name in the text, so the class must be registered
  // before the form is read back.
  RegisterClass(TcxCheckBox::StaticClass());
  F->SetName("F");
  // An empty caption that was assigned differs from none assigned: it must be written as '' and
  // must not turn into the Name on reading.
  auto* cleared = Add<TcxCheckBox>(F, "Cleared", Bounds(10, 90, 150, 21));
  cleared->Properties()->SetCaption("");
  P()->SetCaption("&Powered");
  ASSERT_EQ(Other->Properties()->Caption(), "Other");
  TStringStream out("");
  WriteComponentText(&out, F);
  const std::string text = out.DataString();
  EXPECT_NE(text.find("Properties.Caption = '&Powered'"), std::string::npos) << text;
  EXPECT_NE(text.find("Properties.Caption = ''"), std::string::npos) << text;
  // The quotes matter: the component's own name also stands in the text but unquoted, so only a
  // written caption could match.
  EXPECT_EQ(text.find("'Other'"), std::string::npos) << "a caption from the Name: " << text;

  struct Case {
    const char* Name;
    const char* Caption;
    bool Assigned;
  } cases[] = {{"Box", "&Powered", true}, {"Other", "Other", false}, {"Cleared", "", true}};
  TForm* back = ReadForm(text);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    // The cast gives null both for a missing component and for one of another class, so the next
    // check covers both.
    auto* b = dynamic_cast<TcxCheckBox*>(back->FindComponent(c.Name));
    ASSERT_TRUE(b);
    EXPECT_EQ(b->Properties()->Caption(), c.Caption);
    EXPECT_EQ(b->Properties()->IsCaptionAssigned(), c.Assigned);
    // Renaming tells the two kinds apart after reading: "Other" becomes "Other2" and its caption
    // follows, while "Box2" keeps "&Powered" and "Cleared2" stays empty.
    b->SetName(AnsiString(c.Name) + "2");
    EXPECT_EQ(b->Properties()->Caption(), c.Assigned ? AnsiString(c.Caption) : b->Name())
        << "a renamed box shows its new Name only while no caption was assigned";
  }
}
