// The drop-down editors on the headless backend: settings, the popup cycle (keys by state and
// read-only, the posted open and its purge, the show refused or redirected on arrival), size,
// position and grip corner against one- and two-monitor work areas, user sizing by the grip,
// the combo list's rows, Click meaning a changed item, and the popup edit borrowing its control
// and giving it back, with the circular cases refused and the freed-meanwhile cases under the
// sanitizers.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "grid/editors/cxDropDownEdit.h"
#include "grid/foundation/cxGraphics.h"
#include "platform/forms/ExtCtrls.h"
#include "platform/gdi/Graphics.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/StringLists.h"
#include "platform/rtl/Variants.h"
#include "platform/user/UserBackend.h"
#include "tests/platform/forms/FormsTestSupport.h"

namespace {

// A drop-down edit whose popup content asks for a size of the test's choosing.
class TSizedDropDown : public TcxCustomDropDownEdit {
  DECLARE_CLASS(TSizedDropDown, TcxCustomDropDownEdit)
public:
  explicit TSizedDropDown(TComponent* AOwner) : TcxCustomDropDownEdit(AOwner) {}
  // Read whenever the popup asks for its preferred client size, so a test sets it before DropDown.
  // It excludes the frame: with {120, 90} the popup window comes out 122 by 92.
  TSize Content{120, 90};
  // Can be switched off between DropDown and Pump, which is how a test makes the editor refuse a
  // show that is already on its way.
  bool Droppable = true;
  bool CanDropDown() override { return Droppable; }
  void GetPopupWindowClientPreferredSize(TSize& Size) override { Size = Content; }
};
IMPLEMENT_CLASS(TSizedDropDown, TcxCustomDropDownEdit)

class TEventLog : public TObject {
public:
  // One list shared by all the handlers, so comparing it with a Lines value checks the order of
  // the events as well as their number.
  Lines Log;
  void Click(TObject*) { Log.push_back("Click"); }
  void InitPopup(TObject*) { Log.push_back("InitPopup"); }
  void Popup(TObject*) { Log.push_back("Popup"); }
  void CloseUp(TObject*) { Log.push_back("CloseUp"); }
};

// Reads the displayed text and not the edit value, so text that was typed but is no item can be
// checked too.
std::string Text(TcxCustomTextEdit* E) {
  AnsiString s;
  E->GetDisplayText(s);
  return s;
}

// Sends the key straight to the inner edit's window, even while the popup is open. The call
// returns when the key has been handled, but a popup show that it posts still needs a Pump. With
// Alt the message is WM_SYSKEYDOWN with bit 29 of LPARAM set, the way Windows marks a key pressed
// while Alt is down.
void Key(TcxCustomTextEdit* E, Word AKey, bool AAlt = false) {
  SendMessage(E->InnerTextEdit()->Handle(), AAlt ? WM_SYSKEYDOWN : WM_KEYDOWN, AKey,
              AAlt ? 0x20000000 : 0);
}

// Sends only WM_CHAR, with no key-down before it. The cast through unsigned char keeps a character
// above 127 from being sign-extended into a huge WPARAM.
void Char(TcxCustomTextEdit* E, char C) {
  SendMessage(E->InnerTextEdit()->Handle(), WM_CHAR, WPARAM(static_cast<unsigned char>(C)), 0);
}

class DropDownTest : public FormsTest {
protected:
  TForm* Form = nullptr;
  // The base class is set up first because MakeForm needs it. The form sits at the screen's
  // origin, so an editor's bounds in the form can be compared directly with work area coordinates.
  void SetUp() override {
    FormsTest::SetUp();
    SetHeadlessMonitors({});
    Form = MakeForm(0, 0, 1024, 738);
  }
  // The monitor layout and the popup hooks are not members of the fixture, so they are reset here;
  // otherwise a test that set its own monitors would pass them on to the next one.
  void TearDown() override {
    FormsTest::TearDown();
    SetHeadlessMonitors({});
    RemovePopupHooks();
  }
  // The pump handles what showing the form has queued, so that a later Pump in a test runs only
  // what the test itself caused.
  void Show() {
    Form->Show();
    Pump();
  }
  // An empty list gives a combo without rows, either to test that state or to be filled by the
  // caller. The items go in through Properties, so they are there before the first DropDown.
  TcxComboBox* MakeCombo(std::initializer_list<const char*> Items,
                         TRect R = Bounds(10, 10, 150, 21)) {
    auto* c = Add<TcxComboBox>(Form, "Combo", R);
    for (const char* s : Items) c->Properties()->Items()->Add(s);
    return c;
  }
};

// ---------------------------------------------------------------------------------------------
// Settings

TEST(DropDownPropertiesTest, WritersKeepTheSizesWithinTheirMinimums) {
  TcxComboBoxProperties p(nullptr);
  EXPECT_EQ(p.Buttons()->Count(), 1);
  EXPECT_EQ(p.Buttons()->Items(0)->Kind(), bkDown);
  EXPECT_TRUE(p.ImmediateDropDown());
  EXPECT_TRUE(p.PopupAutoSize());
  EXPECT_EQ(p.DropDownRows(), 8);
  EXPECT_EQ(p.DropDownListStyle(), lsEditList);
  // The minimum is set first so that the next call has something to run into: a width of 50 is
  // raised to 100. Zero is exempt from this and a negative width becomes zero, which is why -5
  // ends as 0 and not as 100.
  p.SetPopupMinWidth(100);
  p.SetPopupWidth(50);
  EXPECT_EQ(p.PopupWidth(), 100);
  p.SetPopupWidth(-5);
  EXPECT_EQ(p.PopupWidth(), 0) << "0 stays automatic";
  p.SetPopupMinHeight(60);
  p.SetPopupHeight(10);
  EXPECT_EQ(p.PopupHeight(), 60);
  // A negative minimum is stored as 0, that is, as no minimum.
  p.SetPopupMinWidth(-3);
  EXPECT_EQ(p.PopupMinWidth(), 0);
  // Row counts below 1 are ignored rather than clamped, so the default of 8 survives both calls.
  p.SetDropDownRows(0);
  p.SetDropDownRows(-2);
  EXPECT_EQ(p.DropDownRows(), 8);
  // The list style decides two things at once: how the text may be edited and whether a click on
  // the editor opens the list. Only lsFixedList opens on a click.
  const struct {
    TcxEditDropDownListStyle Style;
    int Editing;
    bool ClickOpens;
  } styles[] = {{lsEditList, cxesEdit, false},
                {lsEditFixedList, cxesEditList, false},
                {lsFixedList, cxesFixedList, true}};
  for (const auto& s : styles) {
    p.SetDropDownListStyle(s.Style);
    EXPECT_EQ(p.GetEditingStyle(), s.Editing);
    EXPECT_EQ(p.DropDownOnClick(), s.ClickOpens);
  }
}

TEST(DropDownPropertiesTest, PopupEditDefaultsAndAssignCarryThePopupSettings) {
  TcxPopupEditProperties p(nullptr);
  EXPECT_EQ(p.PopupWidth(), 250);
  EXPECT_EQ(p.PopupHeight(), 200);
  EXPECT_EQ(p.PopupMinWidth(), 100);
  EXPECT_EQ(p.PopupMinHeight(), 100);
  EXPECT_TRUE(p.PopupSizeable());
  EXPECT_TRUE(p.PopupAutoSize());
  EXPECT_TRUE(p.ImmediateDropDown());
  EXPECT_TRUE(p.ImmediatePopup());
  EXPECT_TRUE(p.PopupCapturesFocus());
  TcxPopupEditProperties q(nullptr);
  // The minimum has to go first: against the default minimum of 100 the width of 40 in the next
  // call would be raised to 100.
  q.SetPopupMinWidth(0);
  q.SetPopupWidth(40);
  q.SetPopupSysPanelStyle(true);
  q.SetPopupAlignment(taRightJustify);
  // Here p still has its minimum of 100 while q brings a width of 40. If Assign passed the width
  // through the writer before replacing the minimum, p would end with 100.
  p.Assign(&q);
  EXPECT_EQ(p.PopupWidth(), 40) << "the old minimum must not raise the assigned width";
  EXPECT_EQ(p.PopupMinWidth(), 0);
  EXPECT_TRUE(p.PopupSysPanelStyle());
  EXPECT_EQ(p.PopupAlignment(), taRightJustify);
}

TEST(DropDownPropertiesTest, TheGlyphButtonsKindFollowsItsGlyph) {
  TcxComboBoxProperties p(nullptr);
  TBitmap glyph;
  glyph.SetSize(8, 8);
  // The glyph goes to the button at the glyph button index, which is still the first one here.
  // Taking the glyph away turns that button back into a plain drop-down button.
  p.SetButtonGlyph(&glyph);
  EXPECT_EQ(p.Buttons()->Items(0)->Kind(), bkGlyph);
  p.SetButtonGlyph(nullptr);
  EXPECT_EQ(p.Buttons()->Items(0)->Kind(), bkDown);
  p.Buttons()->Add()->SetKind(bkEllipsis);
  p.SetButtonGlyph(&glyph);
  // Moving the index moves the glyph with it: button 1 changes from bkEllipsis to bkGlyph, while
  // button 0 loses its glyph and becomes bkDown again.
  p.SetGlyphButtonIndex(1);
  EXPECT_EQ(p.Buttons()->Items(1)->Kind(), bkGlyph);
  EXPECT_TRUE(IsGlyphAssigned(p.Buttons()->Items(1)->GlyphIfAny()));
  EXPECT_EQ(p.Buttons()->Items(0)->Kind(), bkDown);
  EXPECT_FALSE(IsGlyphAssigned(p.Buttons()->Items(0)->GlyphIfAny()));
}

// The 3-D frame's inner rings: the popup edit's ends in two frames (inactive border colour,
// button face) where the other popups end in a button-face frame and a sunken edge.
TEST(PopupFrameTest, ThePopupEditsThreeDFrameEndsInTwoFrames) {
  TcxPopupFrameInfo info;
  info.BorderStyle = epbsFrame3D;
  TBitmap a, b;
  // Both bitmaps start out red, a colour that neither frame uses, so a pixel that is still red was
  // not painted.
  for (TBitmap* bmp : {&a, &b}) {
    bmp->SetSize(40, 30);
    bmp->Canvas()->Brush()->SetColor(clRed);
    bmp->Canvas()->FillRect(TRect(0, 0, 40, 30));
  }
  TcxCanvas ca(a.Canvas()), cb(b.Canvas());
  // Each function returns the rectangle left inside its frame. Both frames are four pixels thick,
  // so 40 by 30 leaves (4, 4, 36, 26) and the popup's layout does not depend on which of them is
  // drawn.
  const TRect interiorA = DrawPopupBorder(&ca, TRect(0, 0, 40, 30), info);
  const TRect interiorB = DrawPopupEditPopupBorder(&cb, TRect(0, 0, 40, 30), info);
  EXPECT_EQ(interiorA, TRect(4, 4, 36, 26));
  EXPECT_EQ(interiorB, interiorA);
  // The clBtnFace family are system colour indexes, not RGB values, so both sides are converted
  // before they are compared.
  auto rgb = [](TColor C) { return ColorToRGB(C); };
  // Row 15 is half way down the bitmap, so the x values 2 and 3 hit the third and fourth ring of
  // the left side, clear of the corners.
  EXPECT_EQ(rgb(a.Canvas()->Pixels(2, 15)), rgb(clBtnFace));
  EXPECT_EQ(rgb(a.Canvas()->Pixels(3, 15)), rgb(clBtnShadow)) << "the sunken edge";
  EXPECT_EQ(rgb(b.Canvas()->Pixels(2, 15)), rgb(clInactiveBorder));
  EXPECT_EQ(rgb(b.Canvas()->Pixels(3, 15)), rgb(clBtnFace));
  EXPECT_EQ(rgb(b.Canvas()->Pixels(4, 15)), rgb(clRed)) << "the interior is not drawn";
}

// ---------------------------------------------------------------------------------------------
// The popup cycle

// Keys by state and read-only: what the key does, and whether the highlighted row became the
// value (acceptance).
TEST_F(DropDownTest, KeysOpenAndCloseByStateAndReadOnly) {
  // Opening is the time between DropDown and the handling of the posted show; Shown is reached by
  // pumping the queue after it.
  enum TState { Closed, Opening, Shown };
  const struct {
    const char* Name;
    Word Key;
    bool Alt;
    TState State;
    bool ReadOnly;
    bool ShownAfter; // after the queue has run
    const char* Value;
  } cases[] = {
      {"F4 opens", VK_F4, false, Closed, false, true, "Apple"},
      {"Alt+Down opens", VK_DOWN, true, Closed, false, true, "Apple"},
      {"Alt+Up opens", VK_UP, true, Closed, false, true, "Apple"},
      {"F4 while opening shows once", VK_F4, false, Opening, false, true, "Apple"},
      {"F4 accepts", VK_F4, false, Shown, false, false, "Banana"},
      {"Alt+Down accepts", VK_DOWN, true, Shown, false, false, "Banana"},
      {"Alt+Up accepts", VK_UP, true, Shown, false, false, "Banana"},
      {"Enter accepts", VK_RETURN, false, Shown, false, false, "Banana"},
      {"Escape drops the row", VK_ESCAPE, false, Shown, false, false, "Apple"},
      {"read-only opens", VK_F4, false, Closed, true, true, "Apple"},
      {"read-only accepts nothing", VK_RETURN, false, Shown, true, false, "Apple"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    TcxComboBox* combo = MakeCombo({"Apple", "Banana", "Cherry"});
    combo->SetEditValue(Variant(AnsiString("Apple")));
    combo->Properties()->SetReadOnly(c.ReadOnly);
    Show();
    combo->SetFocus();
    if (c.State != Closed) {
      combo->DropDown();
      ASSERT_TRUE(combo->IsOpening());
      if (c.State == Shown) {
        Pump();
        ASSERT_TRUE(combo->DroppedDown());
        // Moves the highlight from Apple to Banana. From here the two ways of closing can be told
        // apart: an accepted row leaves Banana in the editor, a dropped one leaves Apple.
        Key(combo, VK_DOWN); // the list's highlighted row moves; the value stays
        EXPECT_EQ(Text(combo), "Apple");
      }
    }
    // In the Opening case this F4 arrives while the show is still queued. It must neither cancel
    // that show nor add a second one.
    Key(combo, c.Key, c.Alt);
    Pump();
    EXPECT_EQ(combo->DroppedDown(), c.ShownAfter);
    EXPECT_FALSE(combo->IsOpening());
    EXPECT_EQ(Text(combo), c.Value);
    // Counts the window in the list of shown popups, since a popup registered twice would still
    // report DroppedDown as true.
    EXPECT_EQ(int(std::count(ShownPopups().begin(), ShownPopups().end(), combo->PopupWindow())),
              c.ShownAfter ? 1 : 0);
    delete combo;
    Pump();
  }
}

TEST_F(DropDownTest, OpeningCompletesAfterTheCurrentMessageAndFiresTheEventsInOrder) {
  TcxComboBox* combo = MakeCombo({"Apple", "Banana"});
  TEventLog log;
  combo->Properties()->SetOnInitPopup(MakeEvent<&TEventLog::InitPopup>(&log));
  combo->Properties()->SetOnPopup(MakeEvent<&TEventLog::Popup>(&log));
  combo->Properties()->SetOnCloseUp(MakeEvent<&TEventLog::CloseUp>(&log));
  Show();
  // OnInitPopup fires inside this call, before anything is visible, so a handler can still prepare
  // the content. OnPopup waits for the posted show, which is why the log has a single entry here.
  combo->DropDown();
  EXPECT_EQ(log.Log, Lines({"InitPopup"}));
  EXPECT_FALSE(combo->DroppedDown());
  THintInfo hint;
  hint.HintControl = combo;
  // A result of 0 to CM_HINTSHOW lets the hint appear, any other value suppresses it. While the
  // show is only pending the hint is still allowed.
  EXPECT_EQ(combo->Perform(CM_HINTSHOW, 0, LPARAM(&hint)), 0);
  Pump();
  EXPECT_TRUE(combo->DroppedDown());
  EXPECT_TRUE(combo->PopupWindow()->Visible());
  EXPECT_NE(combo->Perform(CM_HINTSHOW, 0, LPARAM(&hint)), 0) << "no hint over the open list";
  // Closing is not posted: the event has fired and the window is hidden when the call returns, so
  // no Pump is needed before the checks.
  combo->CloseUp(false);
  EXPECT_EQ(log.Log, Lines({"InitPopup", "Popup", "CloseUp"}));
  EXPECT_FALSE(combo->PopupWindow()->Visible());
}

// The drop-down button opens the list; pressed again over the open list it closes it without
// opening it again.
TEST_F(DropDownTest, TheDropDownButtonOpensAndClosesTheList) {
  TcxComboBox* combo = MakeCombo({"Apple", "Banana"});
  combo->SetEditValue(Variant(AnsiString("Apple")));
  Show();
  // The button's rectangle is in the editor's client coordinates. The centre is used so that the
  // click does not depend on the width of the button's border.
  const TRect b = combo->ViewInfo()->Button(0)->VisibleBounds;
  const TPoint p = At(combo, (b.Left + b.Right) / 2, (b.Top + b.Bottom) / 2);
  EXPECT_EQ(WindowFromPoint(p), combo->Handle()) << "the window's region keeps its button";
  InjectMouse(p.X, p.Y);
  InjectMouse(p.X, p.Y, TInjectMouse::Click);
  Pump();
  ASSERT_TRUE(combo->DroppedDown());
  // Highlights Banana, so that a close that wrongly accepted the row would show up in the text
  // below.
  Key(combo, VK_DOWN);
  InjectMouse(p.X + 1, p.Y);
  Pump();
  InjectMouse(p.X + 1, p.Y, TInjectMouse::Click);
  Pump();
  // IsOpening is checked along with DroppedDown because a press that closed the list and posted a
  // new show would leave the list closed for the moment only.
  EXPECT_FALSE(combo->DroppedDown());
  EXPECT_FALSE(combo->IsOpening());
  EXPECT_EQ(Text(combo), "Apple") << "closed without accepting";
  // The next press opens it again.
  InjectMouse(p.X, p.Y, TInjectMouse::Click);
  Pump();
  EXPECT_TRUE(combo->DroppedDown());
}

// Escape closes the list; a free text that is no item goes on to the editor's Escape, which
// gives back the value the editor had on entering.
TEST_F(DropDownTest, EscapeClosesAndThenResetsAFreeTextThatIsNoItem) {
  TcxComboBox* combo = MakeCombo({"Apple", "Banana"});
  combo->SetEditValue(Variant(AnsiString("Banana")));
  Show();
  combo->SetFocus();
  // With everything selected the typed character replaces Banana instead of being added to it. No
  // item begins with z, so the text stays as typed.
  combo->SelectAll();
  Char(combo, 'z');
  EXPECT_EQ(Text(combo), "z");
  Pump();
  ASSERT_TRUE(combo->DroppedDown()) << "typing opened the list";
  // One key press does two things here: it closes the list and, as "z" is no item, goes on to
  // reset the text to Banana.
  Key(combo, VK_ESCAPE);
  EXPECT_FALSE(combo->DroppedDown());
  EXPECT_EQ(Text(combo), "Banana");
  // An item's text stays: Escape only closes.
  combo->SelectAll();
  // Completed to Apple at once, so the text is an item when Escape arrives and is kept, although
  // the value on entering was Banana.
  Char(combo, 'a');
  EXPECT_EQ(Text(combo), "Apple");
  Pump();
  ASSERT_TRUE(combo->DroppedDown());
  Key(combo, VK_ESCAPE);
  EXPECT_FALSE(combo->DroppedDown());
  EXPECT_EQ(Text(combo), "Apple");
}

TEST_F(DropDownTest, AnEmptyComboDoesNotOpen) {
  TcxComboBox* combo = MakeCombo({});
  Show();
  // F4 has nothing to show without items. IsOpening is checked as well, to see that no show was
  // left waiting.
  Key(combo, VK_F4);
  Pump();
  EXPECT_FALSE(combo->DroppedDown());
  EXPECT_FALSE(combo->IsOpening());
}

TEST_F(DropDownTest, DeactivationPurgesThePendingOpenOfAnInPlaceEditor) {
  // An in-place editor is created without an owner, so the unique_ptr holds it, and it becomes
  // visible only after it is given the form as its parent.
  std::unique_ptr<TcxCustomEdit> e =
      TcxCustomEdit::CreateInplace(TcxCustomEditClass::Of<TcxComboBox>(), nullptr, true);
  auto* combo = static_cast<TcxComboBox*>(e.get());
  combo->Properties()->Items()->Add("Apple");
  combo->SetParent(Form);
  combo->SetBounds(10, 10, 150, 21);
  Show();
  // Activate takes this by reference and may create the edit data in it. The test keeps the
  // pointer and deletes the data at the end, after the editor that was activated with it.
  TcxCustomEditData* data = nullptr;
  combo->Activate(data);
  combo->DropDown();
  ASSERT_TRUE(combo->IsOpening());
  // The show is still in the queue at this point. Deactivating cancels it at once, as the check
  // before the Pump demands, and the Pump then proves that nothing arrives late.
  combo->Deactivate();
  EXPECT_FALSE(combo->IsOpening());
  Pump();
  EXPECT_FALSE(combo->DroppedDown()) << "a popup opened for an editor no longer active";
  e.reset();
  delete data;
}

TEST_F(DropDownTest, TypingIntoAClosedComboOpensItAndTheCharacterStillCounts) {
  TcxComboBox* combo = MakeCombo({"Apple", "Banana"});
  Show();
  combo->SetFocus();
  // The character has two effects: it completes the text to Banana during the call and posts the
  // show. The text is therefore checked before the Pump and the open list after it.
  Char(combo, 'b');
  EXPECT_EQ(Text(combo), "Banana");
  Pump();
  EXPECT_TRUE(combo->DroppedDown());
  // Switching this off affects later typing only. The list that is already open has to be closed
  // by hand before the next character can show that it stays closed.
  combo->Properties()->SetImmediateDropDown(false);
  combo->CloseUp(false);
  Char(combo, 'a');
  Pump();
  EXPECT_FALSE(combo->DroppedDown());
}

TEST_F(DropDownTest, AFreedEditorNeverOpensItsPendingPopup) {
  TcxComboBox* combo = MakeCombo({"Apple"});
  Show();
  combo->DropDown();
  ASSERT_TRUE(combo->IsOpening());
  // Freed with the show still queued. The Pump must not reach the dead editor, and as the combo
  // can no longer be asked, the list of shown popups is checked instead.
  delete combo;
  Pump();
  EXPECT_TRUE(ShownPopups().empty());
}

TEST_F(DropDownTest, AShowThatArrivesWhenTheEditorCanNoLongerDropDownShowsNothing) {
  auto* edit = Add<TSizedDropDown>(Form, "Sized", Bounds(10, 10, 150, 21));
  Show();
  edit->DropDown();
  ASSERT_TRUE(edit->IsOpening());
  // CanDropDown was true when the show was posted and is false when it arrives, so it has to be
  // asked a second time on arrival.
  edit->Droppable = false;
  Pump();
  EXPECT_FALSE(edit->DroppedDown());
}

// ---------------------------------------------------------------------------------------------
// Size, position and grip corner

TEST_F(DropDownTest, PopupPlacementAgainstTheWorkAreas) {
  // The work area ends 30 pixels above the bottom of the monitor, so a popup placed by the
  // monitor's bounds instead would reach below 738 and fail.
  const TMonitorDesc one{TRect(0, 0, 1024, 768), TRect(0, 0, 1024, 738), true};
  const TMonitorDesc second{TRect(1024, 0, 2048, 768), TRect(1024, 0, 2048, 768), false};
  // Where the popup's left and top edges go: against the rectangle the popup attaches to (the
  // editor inside its frame) or the work area.
  enum TLeft { OwnerLeft, OwnerRightLessWidth, WorkRightLessWidth, WorkLeft };
  enum TTop { OwnerBottom, OwnerTopLessHeight };
  // Positions are named, not given as numbers, because the attachment rectangle depends on the
  // editor's frame. Two examples with a 122 by 92 popup: below an editor at top 700 it would end
  // near 813, past 738, so it flips above; from left 980 it would end near 1102, past 1024, so it
  // moves left to 902.
  const struct {
    const char* Name;
    std::vector<TMonitorDesc> Monitors;
    TRect Editor; // form client coordinates (the form sits at the origin)
    TSize Content;
    TAlignment Align;
    TLeft Left;
    TTop Top;
    // The corner the grip sits in, which is the one away from the editor: 1 is top right, 2 bottom
    // left and 3 bottom right.
    int Corner;
  } cases[] = {
      {"below, grip bottom right",
       {one},
       Bounds(100, 100, 200, 21),
       {120, 90},
       taLeftJustify,
       OwnerLeft,
       OwnerBottom,
       3},
      {"no room below: flipped above, grip top right",
       {one},
       Bounds(100, 700, 200, 21),
       {120, 90},
       taLeftJustify,
       OwnerLeft,
       OwnerTopLessHeight,
       1},
      {"pushed left at the right edge: grip bottom left",
       {one},
       Bounds(980, 100, 40, 21),
       {120, 90},
       taLeftJustify,
       WorkRightLessWidth,
       OwnerBottom,
       2},
      {"right-aligned: grip bottom left",
       {one},
       Bounds(300, 100, 200, 21),
       {120, 90},
       taRightJustify,
       OwnerRightLessWidth,
       OwnerBottom,
       2},
      {"wider than the work area: from its left edge",
       {one},
       Bounds(100, 100, 200, 21),
       {1500, 90},
       taLeftJustify,
       WorkLeft,
       OwnerBottom,
       2},
      {"second monitor: kept on it",
       {one, second},
       Bounds(1990, 100, 40, 21),
       {120, 90},
       taLeftJustify,
       WorkRightLessWidth,
       OwnerBottom,
       2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    SetHeadlessMonitors(c.Monitors);
    // Wide enough to span both monitors, since the last case puts its editor at 1990, on the
    // second one.
    Form->SetBounds(0, 0, 2048, 738);
    auto* edit = Add<TSizedDropDown>(Form, "Sized", c.Editor);
    edit->Content = c.Content;
    edit->GetProperties()->SetPopupAlignment(c.Align);
    Show();
    edit->DropDown();
    Pump();
    ASSERT_TRUE(edit->DroppedDown());
    TRect owner;
    edit->GetPopupWindowOwnerBounds(owner);
    TRect work;
    // The monitor is picked by the top left corner of the attachment rectangle, so the expected
    // work area is that of the editor and not of the popup.
    GetMonitorWorkArea(Point(owner.Left, owner.Top), work);
    const TRect popup = edit->PopupWindow()->BoundsRect();
    EXPECT_EQ(popup.Width(), c.Content.cx + 2) << "the content and a one-pixel frame";
    EXPECT_EQ(popup.Height(), c.Content.cy + 2);
    // Indexed by TLeft, so the entries must stay in the order of its enumerators.
    const int left[] = {owner.Left, owner.Right - popup.Width(), work.Right - popup.Width(),
                        work.Left};
    EXPECT_EQ(popup.Left, left[c.Left]);
    EXPECT_EQ(popup.Top, c.Top == OwnerBottom ? owner.Bottom : owner.Top - popup.Height());
    // The right edge is left out on purpose: the popup of 1502 pixels is wider than the work area
    // and has to run past it.
    EXPECT_TRUE(popup.Left >= work.Left && popup.Top >= work.Top && popup.Bottom <= work.Bottom);
    EXPECT_EQ(edit->PopupWindow()->SizeGripCorner(), c.Corner);
    // The next case changes the monitors and adds its own editor, so this one goes first together
    // with its open popup.
    delete edit;
    Pump();
  }
}

TEST_F(DropDownTest, TheSystemPanelAndGripFollowTheSideThePopupOpensOn) {
  // From 100 the popup has room below the editor. From 680 the 90 pixels of content alone would
  // pass the work area's end at 738, so it opens above and the panel moves to the top with the
  // grip.
  for (const int top : {100, 680}) {
    SCOPED_TRACE(top);
    auto* edit = Add<TSizedDropDown>(Form, "Sized", Bounds(100, top, 200, 21));
    edit->GetProperties()->SetPopupSizeable(true);
    edit->GetProperties()->SetPopupSysPanelStyle(true);
    Show();
    edit->DropDown();
    Pump();
    TcxCustomEditPopupWindow* w = edit->PopupWindow();
    const TcxPopupFrameInfo& f = w->GetViewInfo()->Frame;
    const int panel = f.SysPanelHeight;
    ASSERT_GT(panel, 0);
    // What the window has beyond its client area: one border pixel at the top and one at the
    // bottom, the panel, and one line between panel and content.
    EXPECT_EQ(w->ClientRect().Height() - f.ClientRect.Height(), 2 + panel + 1)
        << "border, panel and its separator";
    if (top == 100) {
      EXPECT_EQ(w->SizeGripCorner(), 3);
      EXPECT_GT(f.SizeGripRect.Top, f.ClientRect.Bottom) << "grip in the bottom panel";
      EXPECT_LT(f.CloseButtonRect.Left, f.SizeGripRect.Left) << "close button at the other end";
    } else {
      EXPECT_EQ(w->SizeGripCorner(), 1);
      EXPECT_LT(f.SizeGripRect.Bottom, f.ClientRect.Top) << "grip in the top panel";
    }
    delete edit;
    Pump();
  }
}

TEST_F(DropDownTest, ThePopupIsAsSeeThroughAsItsForm) {
  auto* edit = Add<TSizedDropDown>(Form, "Sized", Bounds(100, 100, 200, 21));
  Form->SetAlphaBlend(true);
  Form->SetAlphaBlendValue(120);
  Show();
  edit->DropDown();
  Pump();
  EXPECT_TRUE(edit->PopupWindow()->AlphaBlend());
  EXPECT_EQ(edit->PopupWindow()->AlphaBlendValue(), 120);
  edit->CloseUp(false);
  Form->SetAlphaBlend(false);
  // The second opening uses the same popup window, so this checks that blending is taken from the
  // form anew each time and is also switched off again.
  edit->DropDown();
  Pump();
  EXPECT_FALSE(edit->PopupWindow()->AlphaBlend());
}

TEST_F(DropDownTest, ZeroPopupWidthTakesTheEditorsWidth) {
  auto* edit = Add<TSizedDropDown>(Form, "Sized", Bounds(100, 100, 200, 21));
  // Without auto-size the content's preferred 120 by 90 is ignored. The width is still 0, meaning
  // automatic, and falls back to the rectangle the popup attaches to; the height of 80 is taken as
  // it is.
  edit->GetProperties()->SetPopupAutoSize(false);
  edit->GetProperties()->SetPopupHeight(80);
  Show();
  edit->DropDown();
  Pump();
  TRect owner;
  edit->GetPopupWindowOwnerBounds(owner);
  EXPECT_EQ(edit->PopupWindow()->Width(), owner.Width());
  EXPECT_EQ(edit->PopupWindow()->Height(), 80);
}

// The grip dragged with the injected mouse: beyond the work area the popup stops at its edge,
// below the minimum at the minimum; the resized size becomes the standalone editor's.
TEST_F(DropDownTest, DraggingTheGripStopsAtTheWorkAreaAndTheMinimumAndIsRemembered) {
  // At 500 the popup opens downwards with room left below it, so the grip is at the bottom right
  // and can be dragged outwards before it meets the work area.
  auto* edit = Add<TSizedDropDown>(Form, "Sized", Bounds(100, 500, 200, 21));
  TcxCustomDropDownEditProperties* p = edit->GetProperties();
  p->SetPopupSizeable(true);
  p->SetPopupSysPanelStyle(true);
  p->SetPopupMinWidth(80);
  p->SetPopupMinHeight(60);
  Show();
  edit->DropDown();
  Pump();
  TcxCustomEditPopupWindow* w = edit->PopupWindow();
  ASSERT_EQ(w->SizeGripCorner(), 3);
  // The sizing rectangle is in the popup's client coordinates, while injected mouse input uses
  // screen coordinates. Two pixels inside the corner is enough to hit the grip.
  const TRect grip = w->GetViewInfo()->Frame.SizeGripSizingRect;
  const TPoint g = w->ClientToScreen(Point(grip.Left + 2, grip.Top + 2));
  InjectMouse(g.X, g.Y);
  InjectMouse(g.X, g.Y, TInjectMouse::Down);
  Pump();
  ASSERT_TRUE(w->IsSizing());
  // Far past both edges, so that the result depends on the limits alone and not on where in the
  // grip the drag began.
  InjectMouse(g.X + 2000, g.Y + 2000);
  InjectMouse(g.X + 2000, g.Y + 2000, TInjectMouse::Up);
  Pump();
  EXPECT_FALSE(w->IsSizing());
  EXPECT_EQ(w->BoundsRect().Right, 1024);
  EXPECT_EQ(w->BoundsRect().Bottom, 738);
  TRect owner;
  edit->GetPopupWindowOwnerBounds(owner);
  EXPECT_EQ(w->Left(), owner.Left) << "the side away from the grip stays";
  EXPECT_TRUE(edit->PopupResized());

  // The grip moved with the corner it sits in, so its rectangle has to be read again before the
  // second drag.
  const TRect grip2 = w->GetViewInfo()->Frame.SizeGripSizingRect;
  const TPoint h = w->ClientToScreen(Point(grip2.Left + 2, grip2.Top + 2));
  InjectMouse(h.X, h.Y);
  InjectMouse(h.X, h.Y, TInjectMouse::Down);
  InjectMouse(h.X - 2000, h.Y - 2000);
  InjectMouse(h.X - 2000, h.Y - 2000, TInjectMouse::Up);
  Pump();
  TSize minSize;
  w->GetMinSize(minSize);
  // Two minimums apply, the one from the settings and the one the window itself needs, and the
  // larger wins in each direction.
  EXPECT_EQ(w->Width(), std::max(80, minSize.cx));
  EXPECT_EQ(w->Height(), std::max(60, minSize.cy));
  const int width = w->Width(), height = w->Height();
  // A standalone editor has no host to keep the size, so it is found in the editor's own settings
  // after closing.
  edit->CloseUp(false);
  EXPECT_EQ(p->PopupWidth(), width);
  EXPECT_EQ(p->PopupHeight(), height);
  p->SetPopupSizeable(false);
  EXPECT_FALSE(edit->PopupResized()) << "switching sizing off forgets the flag";
}

// ---------------------------------------------------------------------------------------------
// Combo box

TEST_F(DropDownTest, ComboListShowsDropDownRowsWholeRows) {
  // With the default of 8 rows, 20 items give a list of 8 * 20 = 160 pixels and a scroll bar,
  // while 3 items give 60 pixels and no bar.
  const struct {
    int Items, Rows;
    bool Bar;
  } cases[] = {{20, 8, true}, {3, 3, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Items);
    auto* combo = MakeCombo({});
    for (int i = 0; i < c.Items; ++i)
      combo->Properties()->Items()->Add("Item " + std::to_string(i));
    combo->Properties()->SetItemHeight(20);
    Show();
    combo->DropDown();
    Pump();
    TcxCustomEditListBox* list = combo->GetLookupData()->GetListBox();
    EXPECT_EQ(list->Height(), c.Rows * 20);
    const int textWidth = list->HorzExtent();
    // The scroll bar must not cover the longest text: when there is one, its width comes on top of
    // the text's.
    EXPECT_EQ(list->Width() >= textWidth + (c.Bar ? GetSystemMetrics(SM_CXVSCROLL) : 0), true);
    delete combo;
    Pump();
  }
}

// More rows than the screen has room for: the list keeps the rows that fit on the larger side.
TEST_F(DropDownTest, AListTallerThanTheRoomKeepsTheRowsThatFit) {
  // The editor takes 100 to 121 of the 300 pixels. Thirty rows of 16 would need 480, so neither
  // side can hold the list as requested.
  SetHeadlessMonitors({{TRect(0, 0, 1024, 300), TRect(0, 0, 1024, 300), true}});
  Form->SetBounds(0, 0, 1024, 300);
  auto* combo = MakeCombo({}, Bounds(10, 100, 150, 21));
  for (int i = 0; i < 40; ++i) combo->Properties()->Items()->Add("Item " + std::to_string(i));
  combo->Properties()->SetItemHeight(16);
  combo->Properties()->SetDropDownRows(30);
  Show();
  combo->DropDown();
  Pump();
  TcxCustomEditPopupWindow* w = combo->PopupWindow();
  TRect work(0, 0, 1024, 300);
  EXPECT_GE(w->Top(), work.Top);
  EXPECT_LE(w->BoundsRect().Bottom, work.Bottom) << "on the screen";
  TcxCustomEditListBox* list = combo->GetLookupData()->GetListBox();
  EXPECT_EQ(list->Height() % 16, 0) << "whole rows";
  // Nine rows are 144 pixels, which the 100 pixels above the editor could not hold, so this also
  // proves that the list opened on the larger side.
  EXPECT_GE(list->Height(), 16 * 9) << "the room below (about 180 pixels) is used";
}

TEST_F(DropDownTest, ResizingTheListSnapsToWholeRows) {
  auto* combo = MakeCombo({"a", "b", "c", "d", "e", "f", "g", "h", "i", "j"});
  combo->Properties()->SetItemHeight(20);
  combo->Properties()->SetDropDownRows(4);
  Show();
  combo->DropDown();
  Pump();
  TcxComboBoxLookupData* data = combo->GetLookupData();
  TcxCustomEditListBox* list = data->GetListBox();
  ASSERT_EQ(list->Height(), 80);
  const int w = list->Width();
  // The call only corrects the proposed size and leaves the list at 80, so growing and shrinking
  // are meant from 80 in each case. Growing drops the part of a row: 109 gives 100. Shrinking
  // keeps the row it ends in: 71 lies in the fourth row, from 60 to 80, and gives 80. Ten items
  // limit the height to 200.
  const struct {
    int Proposed, Expected;
  } cases[] = {// growing: a height inside a row snaps back to the row above it
               {100, 100},
               {109, 100},
               {95, 80},
               // shrinking: to the bottom of the row it falls in
               {71, 80},
               {60, 60},
               {41, 60},
               // past the last row: all rows
               {500, 200}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Proposed);
    // Passed in as the proposal and changed in place. The width is the list's present one, so only
    // the height is in question.
    TSize s{w, c.Proposed};
    EXPECT_TRUE(data->CanResizeVisualArea(s));
    EXPECT_EQ(s.cy, c.Expected);
  }
}

// A list resized by the user in place is remembered by the host's edit data: the next
// activation opens it at that height again.
TEST_F(DropDownTest, AnInPlaceListKeepsItsUserSizeForTheHost) {
  std::unique_ptr<TcxCustomEdit> e =
      TcxCustomEdit::CreateInplace(TcxCustomEditClass::Of<TcxComboBox>(), nullptr, true);
  auto* combo = static_cast<TcxComboBox*>(e.get());
  for (int i = 0; i < 30; ++i) combo->Properties()->Items()->Add("Item " + std::to_string(i));
  combo->Properties()->SetItemHeight(16);
  combo->Properties()->SetDropDownSizeable(true);
  combo->SetParent(Form);
  combo->SetBounds(10, 10, 150, 21);
  Show();
  TcxCustomEditData* data = nullptr;
  combo->Activate(data);
  combo->DropDown();
  Pump();
  TcxCustomEditPopupWindow* w = combo->PopupWindow();
  TcxCustomEditListBox* list = combo->GetLookupData()->GetListBox();
  ASSERT_EQ(list->Height(), 8 * 16);
  const TRect grip = w->GetViewInfo()->Frame.SizeGripSizingRect;
  const TPoint g = w->ClientToScreen(Point(grip.Left + 2, grip.Top + 2));
  InjectMouse(g.X, g.Y);
  InjectMouse(g.X, g.Y, TInjectMouse::Down);
  // A drag of 4 * 16 = 64 pixels adds exactly four rows to the eight, so snapping has nothing to
  // cut off and the list must come out at 12.
  InjectMouse(g.X, g.Y + 4 * 16);
  InjectMouse(g.X, g.Y + 4 * 16, TInjectMouse::Up);
  Pump();
  EXPECT_EQ(list->Height(), 12 * 16) << "whole rows";
  // The height of the whole window, not of the list: this is the number the edit data keeps, and
  // it includes the frame around the rows.
  const int height = w->Height();
  combo->Deactivate();
  // Activate hands out the base type. The cast checks that a drop-down editor created the kind of
  // data that has room for a popup size.
  auto* dd = dynamic_cast<TcxCustomDropDownEditData*>(data);
  ASSERT_TRUE(dd);
  EXPECT_TRUE(dd->PopupResized);
  EXPECT_EQ(dd->Height, height);
  // Unlike a standalone editor, an in-place one keeps the user's size out of its settings and
  // leaves it to the edit data.
  EXPECT_EQ(combo->Properties()->PopupHeight(), 0) << "the settings stay as they were";
  // The same data goes back in, which is what carries the size over to this activation. The popup
  // window and its list are reused, so the pointers taken earlier still serve.
  combo->Activate(data);
  combo->DropDown();
  Pump();
  EXPECT_EQ(w->Height(), height);
  EXPECT_EQ(list->Height(), 12 * 16);
  combo->Deactivate();
  e.reset();
  delete data;
}

// The popup's controls follow a look-and-feel whose kind comes from the editor's button style.
TEST_F(DropDownTest, ThePopupLookAndFeelFollowsTheButtonStyle) {
  const struct {
    TcxEditButtonStyle Style;
    TcxLookAndFeelKind Kind;
  } cases[] = {
      {bts3D, lfStandard}, {btsFlat, lfFlat}, {btsHotFlat, lfFlat}, {btsUltraFlat, lfUltraFlat}};
  TcxComboBox* combo = MakeCombo({"a", "b"});
  Show();
  combo->DropDown();
  Pump();
  TcxCustomEditListBox* list = combo->GetLookupData()->GetListBox();
  for (const auto& c : cases) {
    SCOPED_TRACE(int(c.Style));
    // The style changes while the list is open, so the new kind has to reach controls that already
    // exist and not just the next popup.
    combo->Style()->SetButtonStyle(c.Style);
    Pump();
    EXPECT_EQ(combo->PopupControlsLookAndFeel()->Kind(), c.Kind);
    EXPECT_EQ(list->LookAndFeel()->Kind(), c.Kind) << "the list's bars follow it";
  }
}

TEST_F(DropDownTest, OwnerMeasuredRowsAndTheirHeights) {
  struct TMeasure : TObject {
    // The middle row gets 30 pixels and the others 12. The list is then 12 + 30 + 12 = 54 high and
    // row 2 begins at 42, so both the total and the row offsets have to come from the measured
    // heights.
    void Measure(TcxCustomComboBox*, int AIndex, TcxCanvas*, int& AHeight) {
      AHeight = AIndex == 1 ? 30 : 12;
    }
  } measure;
  auto* combo = MakeCombo({"a", "b", "c"});
  combo->Properties()->SetOnMeasureItem(MakeEvent<&TMeasure::Measure>(&measure));
  Show();
  combo->DropDown();
  Pump();
  TcxCustomEditListBox* list = combo->GetLookupData()->GetListBox();
  EXPECT_EQ(list->Height(), 12 + 30 + 12);
  EXPECT_EQ(list->ItemRect(2).Top, 42);
}

TEST_F(DropDownTest, ClickMeansTheItemChanged) {
  TcxComboBox* combo = MakeCombo({"Apple", "Banana"});
  // In a fixed list a typed character selects an item and is not inserted as text. With the
  // immediate drop-down off, the characters and arrow keys below act on the closed combo.
  combo->Properties()->SetDropDownListStyle(lsFixedList);
  combo->Properties()->SetImmediateDropDown(false);
  TEventLog log;
  combo->SetOnClick(MakeEvent<&TEventLog::Click>(&log));
  Show();
  combo->SetFocus();
  Char(combo, 'b');
  EXPECT_EQ(Text(combo), "Banana");
  Key(combo, VK_UP);
  EXPECT_EQ(Text(combo), "Apple");
  Key(combo, VK_DOWN);
  EXPECT_EQ(Text(combo), "Banana");
  // Matches no item, so the selection stays and no fourth Click is logged.
  Char(combo, 'x');
  EXPECT_EQ(Text(combo), "Banana") << "not an item";
  EXPECT_EQ(log.Log, Lines({"Click", "Click", "Click"}));
  // Banana is already selected. Setting the index from code fires Click as a key does, but only if
  // the item really changes.
  combo->SetItemIndex(1);
  EXPECT_EQ(log.Log.size(), 3u) << "the same item";
  combo->SetItemIndex(0);
  EXPECT_EQ(log.Log.size(), 4u);
  // A mouse release on the editor is no click.
  const TPoint p = At(combo, 20, 8);
  InjectMouse(p.X, p.Y, TInjectMouse::Click);
  Pump();
  // This list style opens on a click, so the list is closed without accepting before the events
  // are counted for the last time.
  combo->CloseUp(false);
  EXPECT_EQ(log.Log.size(), 4u);
}

TEST_F(DropDownTest, RevertableDoubleClickWrapsToTheFirstItem) {
  TcxComboBox* combo = MakeCombo({"a", "b", "c"});
  combo->Properties()->SetRevertable(true);
  Show();
  // Starts on the last item, the one place where moving on by one has to wrap from 2 to 0.
  combo->SetItemIndex(2);
  // Performed directly, without the presses that come before a real double click. LPARAM packs y =
  // 8 into the high word and x = 20 into the low one, a point over the text.
  combo->Perform(WM_LBUTTONDBLCLK, MK_LBUTTON, (8 << 16) | 20);
  EXPECT_EQ(combo->ItemIndex(), 0);
}

// ---------------------------------------------------------------------------------------------
// Popup edit

class PopupEditTest : public DropDownTest {
protected:
  TcxPopupEdit* Edit = nullptr;
  TPanel* Holder = nullptr;
  TPanel* Panel = nullptr;
  void SetUp() override {
    DropDownTest::SetUp();
    Holder = Add<TPanel>(Form, "Holder", Bounds(400, 300, 300, 200));
    // Owned by the form, placed in the holder: freeing the holder leaves it alive.
    Panel = new TPanel(Form);
    Panel->SetParent(Holder);
    Panel->SetBounds(5, 6, 300, 120);
    // Aligning moves the panel to the bottom of the holder, so the bounds set just before are not
    // its final ones. Tests read the rectangle from the panel itself.
    Panel->SetAlign(alBottom);
    Edit = Add<TcxPopupEdit>(Form, "Edit", Bounds(10, 10, 150, 21));
    Edit->Properties()->SetPopupControl(Panel);
    // The modal loop of a focus-taking popup is the subject of one test only.
    Edit->PopupWindow()->SetRunsModal(false);
    Show();
  }
};

TEST_F(PopupEditTest, TheControlIsBorrowedForTheOpenPopupAndGivenBack) {
  const TRect before = Panel->BoundsRect();
  Edit->DropDown();
  EXPECT_EQ(Panel->Parent(), Edit->PopupWindow()) << "borrowed as the show is posted";
  Pump();
  ASSERT_TRUE(Edit->DroppedDown());
  const TcxPopupFrameInfo& f = Edit->PopupWindow()->GetViewInfo()->Frame;
  EXPECT_EQ(f.ClientRect.Width(), before.Width()) << "the popup fits the panel's own size";
  EXPECT_EQ(f.ClientRect.Height(), before.Height());
  EXPECT_EQ(Panel->BoundsRect(), f.ClientRect) << "the panel fills the client area";
  EXPECT_EQ(Panel->Align(), alClient);
  EXPECT_TRUE(Panel->Visible());
  EXPECT_EQ(GetFocus(), Edit->PopupWindow()->Handle()) << "the popup takes the focus";
  // The way back is complete when the call returns: parent, alignment and bounds are all as they
  // were before the popup took the panel and stretched it over its client area.
  Edit->CloseUp(false);
  EXPECT_EQ(Panel->Parent(), Holder);
  EXPECT_EQ(Panel->Align(), alBottom);
  EXPECT_EQ(Panel->BoundsRect(), before);
  EXPECT_TRUE(Panel->Visible());
}

TEST_F(PopupEditTest, AHiddenSizeableFormLosesItsBorderWhileBorrowed) {
  // Has no owner that would free it, so it goes on the fixture's Owned list.
  auto* form = new TForm(nullptr, 0);
  Owned.push_back(form);
  form->SetBorderStyle(bsSizeable);
  form->SetBounds(0, 0, 200, 100);
  Edit->Properties()->SetPopupControl(form);
  Edit->DropDown();
  Pump();
  ASSERT_TRUE(Edit->DroppedDown());
  EXPECT_EQ(form->BorderStyle(), bsNone);
  EXPECT_TRUE(form->Visible());
  Edit->CloseUp(false);
  EXPECT_EQ(form->BorderStyle(), bsSizeable);
  // The form was never shown before it was borrowed, so giving it back has to hide it again and
  // not leave a window without a parent on the screen.
  EXPECT_FALSE(form->Visible());
  EXPECT_EQ(form->Parent(), nullptr);
}

TEST_F(PopupEditTest, CircularPopupControlsAreRefusedAtOpening) {
  TEventLog log;
  Edit->Properties()->SetOnInitPopup(MakeEvent<&TEventLog::InitPopup>(&log));
  // The editor itself, the form it sits on and its own popup window: put into the popup, each
  // would end up inside itself.
  TControl* const refused[] = {Edit, Form, Edit->PopupWindow()};
  for (TControl* c : refused) {
    SCOPED_TRACE(c->ClassName());
    // Assigning such a control is accepted; the refusal comes only with DropDown, when the control
    // would really be moved.
    Edit->Properties()->SetPopupControl(c);
    try {
      Edit->DropDown();
      ADD_FAILURE() << "no exception";
    } catch (Exception& e) {
      EXPECT_EQ(e.Message(), "Circular referencing is not allowed");
    }
    // Proves that the refused opening left no show in the queue.
    Pump();
    EXPECT_FALSE(Edit->DroppedDown());
    EXPECT_EQ(Edit->BorrowedControl(), nullptr);
  }
  EXPECT_TRUE(log.Log.empty()) << "OnInitPopup does not fire for a refused control";
  EXPECT_EQ(Form->Parent(), nullptr);
}

TEST_F(PopupEditTest, APopupControlFreedWhileAssignedIsForgotten) {
  auto* first = Add<TPanel>(Form, "First", Bounds(0, 0, 10, 10));
  auto* second = Add<TPanel>(Form, "Second", Bounds(0, 0, 10, 10));
  Edit->Properties()->SetPopupControl(first);
  Edit->Properties()->SetPopupControl(second);
  // The edit has already moved on to the second panel, so the end of the first must not clear the
  // present setting.
  delete first;
  EXPECT_EQ(Edit->Properties()->PopupControl(), second);
  delete second;
  EXPECT_EQ(Edit->Properties()->PopupControl(), nullptr);
  // Without a popup control there is nothing to show, so the key must leave the popup closed.
  Key(Edit, VK_F4);
  Pump();
  EXPECT_FALSE(Edit->DroppedDown());
}

// Freed meanwhile: each case under the sanitizers, the popup shows nothing freed and nothing is
// touched afterwards.
TEST_F(PopupEditTest, AControlFreedWhileTheShowIsPendingIsNeverShown) {
  Edit->DropDown();
  ASSERT_TRUE(Edit->IsOpening());
  // The panel is already a child of the popup window here, though the window is not visible yet.
  // Its end has to cancel the waiting show as well as the memory of where it came from.
  delete Panel;
  Pump();
  EXPECT_FALSE(Edit->DroppedDown());
  EXPECT_EQ(Edit->BorrowedControl(), nullptr);
}

TEST_F(PopupEditTest, AControlFreedWhileShownIsNotGivenBack) {
  Edit->DropDown();
  Pump();
  ASSERT_TRUE(Edit->DroppedDown());
  delete Panel;
  Edit->CloseUp(false);
  EXPECT_EQ(Edit->BorrowedControl(), nullptr);
  EXPECT_EQ(Holder->ControlCount(), 0);
}

TEST_F(PopupEditTest, ASavedParentFreedWhileBorrowedDoesNotReceiveTheControlBack) {
  Edit->DropDown();
  Pump();
  ASSERT_TRUE(Edit->DroppedDown());
  // The panel survives this: its parent is the popup window for now and its owner is the form.
  // Only the place it should return to is gone.
  delete Holder;
  Edit->CloseUp(false);
  EXPECT_EQ(Panel->Parent(), nullptr);
  EXPECT_FALSE(Panel->Visible()) << "nowhere to show it";
  delete Panel;
}

TEST_F(PopupEditTest, AnEditorFreedWithItsPopupShownOrPendingGivesTheControlBack) {
  for (const bool shown : {true, false}) {
    SCOPED_TRACE(shown);
    auto* edit = Add<TcxPopupEdit>(Form, "Other", Bounds(10, 40, 150, 21));
    edit->PopupWindow()->SetRunsModal(false);
    // The fixture's own edit has the same panel assigned, but it stays closed in this test, so
    // only this editor borrows it.
    edit->Properties()->SetPopupControl(Panel);
    edit->DropDown();
    // Without the Pump the editor dies while its show is still queued. The panel was borrowed in
    // DropDown, so it has to be given back in that case too.
    if (shown) Pump();
    ASSERT_EQ(edit->DroppedDown(), shown);
    delete edit;
    Pump();
    EXPECT_EQ(Panel->Parent(), Holder);
    EXPECT_TRUE(ShownPopups().empty());
  }
}

TEST_F(PopupEditTest, EscapeInsideTheFocusTakingPopupClosesItWithoutAccepting) {
  // Undoes the fixture's setting, so that showing the popup runs a loop which returns only when
  // the popup has closed.
  Edit->PopupWindow()->SetRunsModal(true);
  auto* inner = Add<TEdit>(Panel, "Inner", Bounds(5, 5, 80, 20));
  (void)inner;
  TIdleScript script;
  script.Guard = Edit->PopupWindow();
  bool wasShown = false;
  struct TSteps {
    TcxPopupEdit* E;
    bool* Shown;
  } s{Edit, &wasShown};
  // Records that the popup was open before closing it, since after the loop has ended nothing else
  // would show that it ever opened. The Escape is injected as input and not sent to the editor, so
  // it goes to whatever holds the focus.
  script.Steps.push_back([&s] {
    *s.Shown = s.E->DroppedDown();
    InjectKeyPress(VK_ESCAPE);
  });
  // The test's own code is stuck inside Pump while the loop runs, so the Escape has to come from
  // the application's idle event.
  Application->SetOnIdle(MakeEvent<&TIdleScript::OnIdle>(&script));
  Edit->DropDown();
  Pump(); // the show runs the popup's loop until Escape closes it
  // The script lives on this function's stack, so the application must let go of it before the
  // test ends.
  Application->SetOnIdle(nullptr);
  EXPECT_TRUE(wasShown);
  EXPECT_FALSE(Edit->DroppedDown());
  EXPECT_EQ(Panel->Parent(), Holder);
}

} // namespace
