// The inner text edit as its editor reaches it: the helper's interfaces and what they answer,
// the properties applied through them, the focus without AutoSelect, the alignment rule, the
// margins, and what the inner edit hands to its owner: mouse events in the owner's coordinates,
// drags, the context menu while the native edit is hidden, and focus changes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "grid/editors/cxTextEdit.h"
#include "platform/rtl/StringLists.h"
#include "platform/rtl/Variants.h"
#include "platform/user/UserBackend.h"
#include "platform/user/WinMenus.h"
#include "platform/user/WinUser.h"
#include "tests/grid/editors/TextEditTestSupport.h"
#include "tests/platform/forms/CountingPopupMenu.h"
#include "tests/platform/forms/FormsTestSupport.h"
#include "tests/support/MenuIdleSteps.h"

namespace {

// Events with their points, as "Name:Event@x,y".
struct TPoints : TObject {
  Lines Log;
  // The answers that Over and Popup give back to the control. An unhandled popup request goes on
  // to a menu.
  bool Accept = true, HandlePopup = true;
  static std::string At(TObject* S, const char* What, int X, int Y) {
    // The cast is unchecked: senders must be components, and their names are what the expected
    // logs begin with.
    return std::string(static_cast<TComponent*>(S)->Name().c_str()) + ":" + What + "@" +
           std::to_string(X) + "," + std::to_string(Y);
  }
  void Down(TObject* S, TMouseButton, TShiftState, int X, int Y) {
    Log.push_back(At(S, "Down", X, Y));
  }
  void Up(TObject* S, TMouseButton, TShiftState, int X, int Y) { Log.push_back(At(S, "Up", X, Y)); }
  void Over(TObject* S, TObject*, int X, int Y, TDragState, bool& A) {
    // A drag may report the same point many times. Repeats in a row are folded into one entry, so
    // the log's length does not depend on how often messages are pumped.
    if (Log.empty() || Log.back() != At(S, "DragOver", X, Y))
      Log.push_back(At(S, "DragOver", X, Y));
    A = Accept;
  }
  void Drop(TObject* S, TObject*, int X, int Y) { Log.push_back(At(S, "DragDrop", X, Y)); }
  void Popup(TObject* S, TPoint, bool& Handled) {
    // The point is left out, so the expected entries name only who was asked.
    Log.push_back(std::string(static_cast<TComponent*>(S)->Name().c_str()) + ":ContextPopup");
    Handled = HandlePopup;
  }
  int Focus = 0;
  void FocusChanged(TObject*) { ++Focus; }
};

class InnerTextEditTest : public FormsTest {
protected:
  TForm* Form = nullptr;
  TStyledTextEdit* E = nullptr;
  // A second editor, used to take the focus away from E and as the target of a drag.
  TStyledTextEdit* Other = nullptr;
  TPoints Points;
  void SetUp() override {
    FormsTest::SetUp();
    Form = MakeForm(40, 40, 240, 80);
    Form->SetName("Form");
    E = Add<TStyledTextEdit>(Form, "E", Bounds(10, 10, 150, 21));
    Other = Add<TStyledTextEdit>(Form, "Other", Bounds(10, 45, 150, 21));
    Form->Show();
    Pump();
  }
  TcxCustomInnerTextEdit* Inner() const { return E->InnerTextEdit(); }
  // EM_POSFROMCHAR packs x into the low word and y into the high word. The cast to a signed 16-bit
  // value keeps a negative x, as for text scrolled to the left, from turning into a large positive
  // number.
  int FirstCharX() { return int(Smallint(LoWord(Inner()->Perform(EM_POSFROMCHAR, 0, 0)))); }
};

TEST_F(InnerTextEditTest, TheHelperAnswersTheThreeInterfacesForTheInnerEdit) {
  IcxInnerTextEdit* text = nullptr;
  IcxCustomInnerEdit* custom = nullptr;
  IcxContainerInnerControl* inner = nullptr;
  ASSERT_TRUE(Supports(Inner(), &text));
  ASSERT_TRUE(Supports(Inner(), &custom));
  ASSERT_TRUE(Supports(Inner(), &inner));
  EXPECT_EQ(text, E->InnerEdit()) << "the editor holds the same interface";
  // The text interface extends the custom one, so converting the pointer must give the same object
  // that Supports found by asking for the base interface.
  EXPECT_EQ(static_cast<IcxCustomInnerEdit*>(text), custom);
  EXPECT_EQ(inner->GetControl(), Inner());
  EXPECT_EQ(inner->GetControlContainer(), E);
  EXPECT_FALSE(text->GetMultiLine());
  // A result of -1 marks an object without reference counting: releasing an interface does not
  // free it.
  EXPECT_EQ(text->_AddRef(), -1) << "the helper lives as long as the inner edit";
  E->SetEditValue(Variant(AnsiString("Cherry")));
  EXPECT_EQ(VarToStr(custom->GetEditValue()), "Cherry");
  // The value goes both ways: first from the editor out through the interface, then from the
  // interface into the native edit's text.
  custom->SetEditValue(Variant(AnsiString("Damson")));
  EXPECT_EQ(Inner()->Text(), "Damson");
}

TEST_F(InnerTextEditTest, ThePropertiesReachTheNativeEditThroughTheInterface) {
  IcxInnerTextEdit* text = E->InnerEdit();
  TStyledProperties* p = E->Props();
  p->SetEchoMode(eemPassword);
  p->SetMaxLength(7);
  p->SetHideSelection(false);
  p->SetOEMConvert(true);
  p->SetReadOnly(true);
  p->SetAutoSelect(false);
  EXPECT_EQ(text->GetEchoMode(), eemPassword);
  EXPECT_TRUE(Inner()->PasswordEcho());
  EXPECT_EQ(text->GetMaxLength(), 7);
  EXPECT_FALSE(text->GetHideSelection());
  EXPECT_TRUE(text->GetOEMConvert());
  EXPECT_TRUE(text->GetReadOnly());
  EXPECT_FALSE(text->GetAutoSelect());
  EXPECT_EQ(text->GetCharCase(), ecNormal) << "the editor folds the case itself";
  // Both settings are switched back to show that the native edit follows a change in either
  // direction.
  p->SetEchoMode(eemNormal);
  p->SetReadOnly(false);
  EXPECT_EQ(text->GetEchoMode(), eemNormal);
  EXPECT_FALSE(text->GetReadOnly());
}

TEST_F(InnerTextEditTest, TheSelectionNeedsAWindowAndSelectedTextIsTheNativeOnes) {
  // With no owner and no parent this editor has no window, and the unique_ptr alone frees it.
  std::unique_ptr<TStyledTextEdit> loose(new TStyledTextEdit(nullptr));
  loose->SetEditValue(Variant(AnsiString("Banana")));
  ASSERT_FALSE(loose->InnerTextEdit()->HandleAllocated());
  // Without a window these three calls leave the selection at 0,0, even though the text is already
  // there.
  loose->InnerEdit()->SetSelStart(2);
  loose->InnerEdit()->SetSelLength(3);
  loose->InnerEdit()->SelectAll();
  EXPECT_EQ(loose->InnerTextEdit()->SelStart(), 0);
  EXPECT_EQ(loose->InnerTextEdit()->SelLength(), 0);

  E->SetEditValue(Variant(AnsiString("Banana")));
  E->InnerEdit()->SetSelStart(2);
  // Positions count from 0, so start 2 and length 3 cover the "nan" of "Banana". Replacing it with
  // "X" leaves "Ba" + "X" + "a".
  E->InnerEdit()->SetSelLength(3);
  EXPECT_EQ(E->InnerEdit()->GetSelText(), "nan");
  E->InnerEdit()->SetSelText("X");
  EXPECT_EQ(Inner()->Text(), "BaXa");
}

TEST_F(InnerTextEditTest, ASafeFocusDoesNotSelectTheText) {
  E->SetEditValue(Variant(AnsiString("Banana")));
  ASSERT_TRUE(Inner()->AutoSelect());
  E->InnerEdit()->SafelySetFocus();
  Pump();
  EXPECT_EQ(GetFocus(), Inner()->Handle());
  // AutoSelect was on before the call, so an ordinary focus change would have selected all six
  // characters.
  EXPECT_EQ(Inner()->SelLength(), 0);
  EXPECT_TRUE(Inner()->AutoSelect()) << "AutoSelect comes back";
  // The plain way selects everything.
  Other->InnerTextEdit()->SetFocus();
  Pump();
  // The focus was moved to the other editor first; setting it on a control that already has it
  // would bring no focus change and so no selection.
  Inner()->SetFocus();
  Pump();
  EXPECT_EQ(Inner()->SelLength(), 6);
}

TEST_F(InnerTextEditTest, TheAlignmentIsLeftWhileThePropertiesEditLeftAligned) {
  struct Case {
    // When set, the alignment asked for is overruled: right becomes left in the first row. The
    // same request stands in the second row, where it is off.
    bool UseLeft;
    TAlignment Asked, Expected;
    DWORD Style;
  } cases[] = {{true, taRightJustify, taLeftJustify, ES_LEFT},
               {false, taRightJustify, taRightJustify, ES_RIGHT},
               {false, taCenter, taCenter, ES_CENTER},
               {false, taLeftJustify, taLeftJustify, ES_LEFT}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(int(c.Asked)) + (c.UseLeft ? " left on editing" : ""));
    E->Props()->SetUseLeftAlignmentOnEditing(c.UseLeft);
    E->InnerEdit()->SetAlignment(c.Asked);
    EXPECT_EQ(E->InnerEdit()->GetAlignment(), c.Expected);
    const DWORD style = DWORD(GetWindowLong(Inner()->Handle(), GWL_STYLE));
    // ES_LEFT is 0 and cannot be tested as a bit. Left alignment therefore shows as neither
    // ES_RIGHT nor ES_CENTER being set.
    EXPECT_EQ(style & (ES_RIGHT | ES_CENTER), c.Style) << "the window is made with the style";
    EXPECT_FALSE(style & WS_BORDER);
    EXPECT_FALSE(GetWindowLong(Inner()->Handle(), GWL_EXSTYLE) & WS_EX_CLIENTEDGE)
        << "the container draws the only frame";
  }
}

TEST_F(InnerTextEditTest, TheTextStartsAtTheLeftEdgeAcrossSizesFontsAndWindows) {
  E->SetEditValue(Variant(AnsiString("Wide")));
  // The base case; each step below changes something that could move the text, then measures
  // again.
  EXPECT_EQ(FirstCharX(), 0);
  E->SetBounds(10, 10, 200, 25);
  Pump();
  EXPECT_EQ(FirstCharX(), 0);
  E->Style()->Font()->SetSize(14);
  Pump();
  EXPECT_EQ(FirstCharX(), 0) << "a new font would bring the native margin back";
  // The new window starts with none of the old one's settings, so the margin has to be applied
  // again.
  Inner()->RecreateWnd();
  Pump();
  EXPECT_EQ(FirstCharX(), 0);
}

TEST_F(InnerTextEditTest, MouseEventsReachTheOwnerInItsCoordinates) {
  E->SetOnMouseDown(MakeEvent<&TPoints::Down>(&Points));
  E->SetOnMouseUp(MakeEvent<&TPoints::Up>(&Points));
  const TPoint p = At(Inner(), 12, 5);
  // The owner's point is the point in the native edit plus that edit's position in its owner. With
  // the edit at 3,2 the press at 12,5 would be logged at 15,7.
  const int ox = 12 + Inner()->Left(), oy = 5 + Inner()->Top();
  // With a Left of 0 both controls would share their x coordinates and the test could not tell
  // them apart.
  ASSERT_GT(Inner()->Left(), 0);
  Clock.Advance(1000);
  InjectMouse(p.X, p.Y);
  InjectMouse(p.X, p.Y, TInjectMouse::Click);
  Pump();
  const std::string at = "@" + std::to_string(ox) + "," + std::to_string(oy);
  EXPECT_EQ(Points.Log, (Lines{"E:Down" + at, "E:Up" + at}));
  EXPECT_EQ(GetFocus(), Inner()->Handle()) << "the press leaves the focus in the native edit";
}

TEST_F(InnerTextEditTest, AnOwnerThatDragsAutomaticallyDragsFromTheNativeEdit) {
  Other->SetOnDragOver(MakeEvent<&TPoints::Over>(&Points));
  Other->SetOnDragDrop(MakeEvent<&TPoints::Drop>(&Points));
  E->SetDragMode(dmAutomatic);
  Clock.Advance(1000);
  const TPoint from = At(Inner(), 10, 5);
  InjectMouse(from.X, from.Y);
  // Only the press is injected here; the button stays down until the release over the target,
  // which makes the drop.
  InjectMouse(from.X, from.Y, TInjectMouse::Down);
  Pump();
  EXPECT_TRUE(E->Dragging()) << "the press starts the owner's drag";
  TcxCustomInnerTextEdit* target = Other->InnerTextEdit();
  const TPoint over = At(target, 30, 6);
  InjectMouse(over.X, over.Y);
  Pump();
  InjectMouse(over.X, over.Y, TInjectMouse::Up);
  Pump();
  const std::string at =
      "@" + std::to_string(30 + target->Left()) + "," + std::to_string(6 + target->Top());
  // Fatal, because front and back of an empty log are undefined.
  ASSERT_FALSE(Points.Log.empty());
  // The pointer jumps straight to the target, so the first pass already has the final point.
  EXPECT_EQ(Points.Log.front(), "Other:DragOver" + at) << "over the native edit, in owner points";
  EXPECT_EQ(Points.Log.back(), "Other:DragDrop" + at);
  EXPECT_FALSE(E->Dragging());
}

TEST_F(InnerTextEditTest, TheContextMenuIsTheNativeEditsOnlyWhileItIsShown) {
  E->SetOnContextPopup(MakeEvent<&TPoints::Popup>(&Points));
  Inner()->SetName("Inner");
  // Both controls report to the same log, so the name in an entry tells which of them answered.
  // HandlePopup is true here, so each request ends with the handler.
  Inner()->SetOnContextPopup(MakeEvent<&TPoints::Popup>(&Points));
  const TPoint p = At(Inner(), 10, 5);
  struct Case {
    int Style;
    Lines Expected;
  } cases[] = {{cxesEdit, {"Inner:ContextPopup"}},
               {cxesEditList, {"Inner:ContextPopup"}},
               {cxesFixedList, {"E:ContextPopup"}},
               {cxesNoEdit, {"E:ContextPopup"}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Style);
    E->Props()->Style = c.Style;
    // Style is a plain assignment; Changed is what makes the editor take it up.
    E->Props()->Changed();
    Points.Log.clear();
    // Sent, not posted: the request is finished when the call returns, and the log can be read
    // without pumping. The message carries screen coordinates.
    SendMessage(Inner()->Handle(), WM_CONTEXTMENU, WPARAM(Inner()->Handle()), MakeLParam(p.X, p.Y));
    EXPECT_EQ(Points.Log, c.Expected);
  }
}

// The native edit's own menu opens while the native edit is shown (focused, or left aligned) and
// works on the editor's text; an editor painting its own text (right aligned, unfocused) answers
// the request itself, and the editor's popup menu takes the place of the native one.
TEST_F(InnerTextEditTest, TheNativeMenuOpensOnlyWhileTheNativeEditIsShown) {
  TMenuIdleSteps idle;
  TOpenedMenus opened;
  // The handler now declines, so a request that reaches the editor is logged and may still lead to
  // a menu.
  Points.HandlePopup = false;
  E->SetOnContextPopup(MakeEvent<&TPoints::Popup>(&Points));
  TCountingPopupMenu editorsMenu(Form);
  struct Case {
    const char* Name;
    TAlignment Horz;
    bool Focused, Menu;
    size_t NativeMenus;
    int EditorsMenu;
    // Only the editor has a handler in this test, so a request the native edit answers leaves this
    // empty.
    Lines Asked;
  } cases[] = {{"left aligned", taLeftJustify, false, false, 1, 0, {}},
               {"left aligned, focused", taLeftJustify, true, false, 1, 0, {}},
               {"right aligned, focused", taRightJustify, true, false, 1, 0, {}},
               {"right aligned", taRightJustify, false, false, 0, 0, {"E:ContextPopup"}},
               {"with a popup menu", taLeftJustify, true, true, 0, 1, {}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    E->Props()->Alignment()->SetHorz(c.Horz);
    E->SetPopupMenu(c.Menu ? &editorsMenu : nullptr);
    (c.Focused ? Inner() : Other->InnerTextEdit())->SetFocus();
    Pump();
    // The native edit is shown when it has the focus or the text is left aligned. The rows below
    // rest on this, so a mismatch stops the test.
    ASSERT_EQ(E->IsInnerEditShown(), c.Focused || c.Horz == taLeftJustify);
    opened.Menus.clear();
    opened.Owners.clear();
    Points.Log.clear();
    editorsMenu.Shown = 0;
    idle.Run({});
    // A native menu runs its own message loop inside the SendMessage below. The Escape that closes
    // it must be queued beforehand, or the call would not return.
    if (c.NativeMenus) idle.Run({[] { InjectKeyPress(VK_ESCAPE); }});
    const TPoint p = At(Inner(), 10, 5);
    SendMessage(Inner()->Handle(), WM_CONTEXTMENU, WPARAM(Inner()->Handle()), MakeLParam(p.X, p.Y));
    Pump();
    EXPECT_EQ(opened.Menus.size(), c.NativeMenus);
    if (!opened.Owners.empty()) {
      EXPECT_EQ(opened.Owners[0], Inner()->Handle());
    }
    EXPECT_EQ(editorsMenu.Shown, c.EditorsMenu);
    EXPECT_EQ(Points.Log, c.Asked);
  }
  // The menu is a local object, so the editor must let go of it before the test ends.
  E->SetPopupMenu(nullptr);
  // Its items work on the editor's text, as the editor's keys do.
  E->Props()->Alignment()->SetHorz(taLeftJustify);
  E->SetEditValue(Variant(AnsiString("Quince")));
  Inner()->SetFocus();
  Pump();
  // Starts with nothing selected, so the cut can take the whole word only if the select-all item
  // worked first.
  Inner()->SetSelStart(0);
  const TPoint p = At(Inner(), 10, 5);
  // The accelerators of the native menu's items: A selects all, then T cuts. The order matters,
  // since each right click opens the menu anew and the cut needs the selection the first one made.
  for (char accel : {'A', 'T'}) {
    idle.Run({[accel] { InjectKeyPress(accel); }});
    InjectMouse(p.X, p.Y, TInjectMouse::Click, mbRightButton);
    Pump();
  }
  EXPECT_EQ(E->Text(), "");
  EXPECT_EQ(GetClipboardText(), "Quince");
}

TEST_F(InnerTextEditTest, FocusChangesOfTheNativeEditReachTheOwner) {
  E->SetOnFocusChanged(MakeEvent<&TPoints::FocusChanged>(&Points));
  Other->InnerTextEdit()->SetFocus();
  Pump();
  // Drops the changes counted while the focus was being set up.
  Points.Focus = 0;
  Inner()->SetFocus();
  Pump();
  // At least one: a focus change may be reported more than once, and the exact count is not part
  // of the rule. The count so far is then the base for the check on leaving.
  EXPECT_GE(Points.Focus, 1);
  EXPECT_TRUE(E->ViewInfo()->ContainerState & csFocusedFlag);
  const int entered = Points.Focus;
  Other->InnerTextEdit()->SetFocus();
  Pump();
  EXPECT_GT(Points.Focus, entered);
  EXPECT_FALSE(E->ViewInfo()->ContainerState & csFocusedFlag);
}

} // namespace
