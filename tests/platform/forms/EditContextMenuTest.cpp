// The edit's own context menu: its items enabled by the edit's state, each item doing what its
// key does, the menu left to a popup menu or a handled OnContextPopup, its place when asked from
// the keyboard, and the rich edit, which has none of its own.

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "CountingPopupMenu.h"
#include "FormsTestSupport.h"
#include "platform/forms/ComCtrls.h"
#include "platform/forms/Menus.h"
#include "platform/forms/StdCtrls.h"
#include "platform/rtl/StringLists.h"
#include "platform/user/WinMenus.h"
#include "tests/support/LambdaEvent.h"
#include "tests/support/MenuIdleSteps.h"

namespace {

// The accelerator letters of the enabled commands, in the menu's order (U T C P D A).
std::string EnabledCommands(HMENU Menu) {
  // Commands are looked up by id, not by position, so separators play no part; with only cut,
  // copy, delete and select all enabled the result is "TCDA".
  std::string s;
  const std::pair<UINT, char> commands[] = {{WM_UNDO, 'U'},  {WM_CUT, 'T'},   {WM_COPY, 'C'},
                                            {WM_PASTE, 'P'}, {WM_CLEAR, 'D'}, {EM_SETSEL, 'A'}};
  for (auto [id, letter] : commands) {
    // GetMenuState answers UINT(-1) for an id the menu lacks. That value has every bit set and
    // would pass for a greyed item, so it is reported and kept apart from the state test below.
    const UINT state = GetMenuState(Menu, id, MF_BYCOMMAND);
    EXPECT_NE(state, UINT(-1)) << "no item " << letter;
    if (state != UINT(-1) && !(state & (MF_GRAYED | MF_DISABLED))) s += letter;
  }
  return s;
}

// A null Text leaves the clipboard empty, which is not the same as holding an empty string: the
// cases use it for "nothing to paste".
void SetClipboard(const char* Text) {
  if (Text) {
    SetClipboardText(Text);
    return;
  }
  OpenClipboard(nullptr);
  EmptyClipboard();
  CloseClipboard();
}

// One form with one focused edit. Tests queue steps that run while the menu is open, since the
// menu holds control until it closes, and check afterwards what the steps noted.
class EditContextMenuTest : public FormsTest {
public:
  TForm* Form = nullptr;
  TEdit* Edit = nullptr;
  // Made once the test's windowing state is up (its hooks belong to it).
  std::optional<TMenuIdleSteps> IdleSteps;
  // Menus gathers across several openings in one test, so a test that looks at Menus[0] in a loop
  // clears it first.
  std::optional<TOpenedMenus> OpenedMenus;
  TMenuIdleSteps& Idle() { return *IdleSteps; }
  TOpenedMenus& Opened() { return *OpenedMenus; }
  // Counts OnChange calls. Preparing a text may raise it too, so a test sets it back to 0 just
  // before the action it measures.
  int Changes = 0;
  TLambdaEvent<void(TObject*)> Changed;

  // The base set-up comes first because the two menu helpers need its windowing state. The final
  // Pump lets showing and focusing settle before a test injects input.
  void SetUp() override {
    FormsTest::SetUp();
    IdleSteps.emplace();
    OpenedMenus.emplace();
    Form = MakeForm(100, 100, 300, 200);
    Edit = Add<TEdit>(Form, "Edit", Bounds(10, 10, 200, 21));
    Changed.Fn = [this](TObject*) { ++Changes; };
    Edit->SetOnChange(Changed.Event());
    Form->Show();
    Edit->SetFocus();
    Pump();
  }
  // Undoes SetUp in reverse: the helpers go while the windowing state they hook into still exists.
  // Form and Edit are not touched, as a test may already have deleted them.
  void TearDown() override {
    SetClipboard(nullptr);
    OpenedMenus.reset();
    IdleSteps.reset();
    FormsTest::TearDown();
  }
  // A right click into the edit, the steps running while its menu is open.
  void RightClick(TWinControl* Control, std::vector<std::function<void()>> Steps) {
    // The steps are queued before the click, so they are ready when Pump delivers it and the menu
    // opens. The last one has to close the menu. They may capture the caller's locals by
    // reference, as callers read the results once this returns.
    Idle().Run(std::move(Steps));
    // The point is worked out before any step runs; Control is not used after that, so a step may
    // delete it.
    const TPoint p = At(Control, 20, 8);
    InjectMouse(p.X, p.Y, TInjectMouse::Click, mbRightButton);
    Pump();
  }
};

TEST_F(EditContextMenuTest, TheMenuHoldsTheEditCommandsAtTheMouse) {
  Edit->SetText("Hello");
  std::vector<std::string> texts;
  TRect shown;
  RightClick(Edit, {[&] {
               ASSERT_EQ(Opened().Menus.size(), 1u);
               HMENU m = Opened().Menus[0];
               for (int i = 0; i < GetMenuItemCount(m); ++i) {
                 char buf[64] = {};
                 GetMenuString(m, UINT(i), buf, sizeof buf, MF_BYPOSITION);
                 texts.push_back(GetMenuState(m, UINT(i), MF_BYPOSITION) & MF_SEPARATOR ? "-"
                                                                                        : buf);
               }
               ASSERT_EQ(MenuWindows().size(), 1u);
               GetWindowRect(MenuWindows()[0], &shown);
               // Escape closes the menu without choosing a command, which lets Pump return and
               // leaves the text as it was.
               InjectKeyPress(VK_ESCAPE);
             }});
  // The checks inside a step are silent if no menu opens, since the step then never runs. Next
  // counts the steps that ran and catches that.
  EXPECT_EQ(Idle().Next, 1u) << "no menu opened";
  EXPECT_EQ(texts, (std::vector<std::string>{"&Undo", "-", "Cu&t", "&Copy", "&Paste", "&Delete",
                                             "-", "Select &All"}));
  EXPECT_EQ(shown.TopLeft(), At(Edit, 20, 8));
  ASSERT_EQ(Opened().Owners.size(), 1u);
  EXPECT_EQ(Opened().Owners[0], Edit->Handle());
  EXPECT_EQ(Edit->Text(), "Hello") << "dismissed: nothing done";
}

// Runs one edit through each state in turn and reads the enabled items from the open menu.
// Expected letters stand in the order of EnabledCommands. The read-only case has a step to undo
// and text to paste, yet offers only copy and select all.
TEST_F(EditContextMenuTest, ItemsAreEnabledByTheEditsState) {
  struct Case {
    const char* Name;
    const char* Text;
    int SelStart, SelLength;
    bool ReadOnly;
    char Password;
    const char* Clipboard; // nullptr: empty
    bool Undo;             // an editing step to undo
    const char* Enabled;
  } cases[] = {
      {"caret only", "Hello", 5, 0, false, 0, nullptr, false, "A"},
      {"a selection", "Hello", 1, 2, false, 0, nullptr, false, "TCDA"},
      {"all selected", "Hello", 0, 5, false, 0, nullptr, false, "TCD"},
      {"empty, text to paste", "", 0, 0, false, 0, "clip", false, "P"},
      {"something to undo", "Hello", 2, 0, false, 0, "clip", true, "UPA"},
      {"read-only", "Hello", 1, 2, true, 0, "clip", true, "CA"},
      {"password", "Hello", 1, 2, false, '*', "clip", false, "PDA"},
      {"password, all selected", "Hello", 0, 5, false, '*', nullptr, false, "D"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    // Without this, Menus[0] would be the menu of the case before.
    Opened().Menus.clear();
    // The edit is shared by the cases, so the read-only state of the last one is lifted before the
    // text and the undo step are prepared.
    Edit->SetReadOnly(false);
    Edit->SetText(c.Text);
    Edit->ClearUndo(); // an unchanged text keeps the step before
    if (c.Undo) {
      // Typed and taken back: undoing again would redo it.
      Edit->SetSelStart(int(std::string(c.Text).size()));
      Edit->SetSelText("!");
      Edit->Perform(WM_UNDO, 0, 0);
      ASSERT_EQ(Edit->Text(), AnsiString(c.Text));
      ASSERT_TRUE(Edit->CanUndo());
    }
    // Read-only comes after the undo step was made, and the selection after the text, since
    // setting up the step moves the caret.
    Edit->SetReadOnly(c.ReadOnly);
    Edit->SetPasswordChar(c.Password);
    Edit->SetSelStart(c.SelStart);
    Edit->SetSelLength(c.SelLength);
    SetClipboard(c.Clipboard);
    // Stays empty if no menu opens; no case expects an empty string, so that fails as well.
    std::string enabled;
    RightClick(Edit, {[&] {
                 ASSERT_EQ(Opened().Menus.size(), 1u);
                 enabled = EnabledCommands(Opened().Menus[0]);
                 InjectKeyPress(VK_ESCAPE);
               }});
    EXPECT_EQ(enabled, c.Enabled);
    EXPECT_EQ(Edit->SelStart(), c.SelStart) << "the menu leaves the selection";
    EXPECT_EQ(Edit->SelLength(), c.SelLength);
  }
}

// Picks each item by its accelerator and compares text, selection, clipboard and change count.
// Paste, for example, replaces the 5 characters from 6 on with "clip", leaving "Hello clip" and
// the caret at 6 + 4 = 10.
TEST_F(EditContextMenuTest, EachItemDoesWhatItsKeyDoes) {
  struct Case {
    char Accel; // the item's accelerator
    int SelStart, SelLength;
    const char* Text;
    int NewSelStart, NewSelLength;
    const char* Clipboard;
    int Changes;
  } cases[] = {
      {'U', 11, 0, "Hello world", 11, 0, "clip", 1}, // the typed "!" is taken back
      {'T', 0, 5, " world", 0, 0, "Hello", 1},       // cut
      {'C', 0, 5, "Hello world", 0, 5, "Hello", 0},  // copy
      {'P', 6, 5, "Hello clip", 10, 0, "clip", 1},   // paste over the selection
      {'D', 5, 6, "Hello", 5, 0, "clip", 1},         // delete, the clipboard left alone
      {'A', 2, 0, "Hello world", 0, 11, "clip", 0},  // select all
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(1, c.Accel));
    Edit->SetText("Hello world");
    if (c.Accel == 'U') {
      Edit->SetSelStart(11);
      Edit->SetSelText("!");
    }
    Edit->SetSelStart(c.SelStart);
    Edit->SetSelLength(c.SelLength);
    // Modified, the clipboard and the count are reset after the text is prepared, so that what is
    // seen below comes from the menu item alone.
    Edit->SetModified(false);
    SetClipboard("clip");
    Changes = 0;
    // The accelerator chooses the item and closes the menu in one go, so no Escape follows.
    RightClick(Edit, {[&] { InjectKeyPress(c.Accel); }});
    EXPECT_EQ(Idle().Next, 1u) << "no menu opened";
    EXPECT_EQ(Edit->Text(), c.Text);
    EXPECT_EQ(Edit->SelStart(), c.NewSelStart);
    EXPECT_EQ(Edit->SelLength(), c.NewSelLength);
    EXPECT_EQ(GetClipboardText(), c.Clipboard);
    EXPECT_EQ(Changes, c.Changes) << "OnChange as for a typed change";
    EXPECT_EQ(Edit->Modified(), c.Changes > 0);
  }
}

TEST_F(EditContextMenuTest, AMenuGoesToTheEditTheFocusLeftForIt) {
  auto* other = Add<TEdit>(Form, "Other", Bounds(10, 40, 200, 21));
  other->SetText("Second");
  // With AutoSelect on, the arriving focus could select the whole text itself; Select All would
  // then be disabled and a length of 6 would prove nothing.
  other->SetAutoSelect(false);
  Pump();
  ASSERT_TRUE(Edit->Focused());
  RightClick(other, {[&] {
               EXPECT_TRUE(other->Focused()) << "the clicked edit takes the focus";
               InjectKeyPress('A');
             }});
  EXPECT_EQ(Idle().Next, 1u);
  EXPECT_EQ(other->SelLength(), 6);
}

// Shows the order of precedence: the event is asked first in every case, then an assigned popup
// menu is shown, and the edit's own menu opens only if neither took the request.
TEST_F(EditContextMenuTest, APopupMenuOrAHandledOnContextPopupTakesTheRequest) {
  TCountingPopupMenu own(Form);
  bool handle = false;
  int asked = 0;
  TLambdaEvent<void(TObject*, TPoint, bool&)> popup;
  popup.Fn = [&](TObject*, TPoint, bool& Handled) {
    ++asked;
    Handled = handle;
  };
  Edit->SetOnContextPopup(popup.Event());
  struct Case {
    const char* Name;
    bool Menu, Handle;
    int Shown;
    size_t NativeMenus;
  } cases[] = {{"neither", false, false, 0, 1},
               {"a popup menu", true, false, 1, 0},
               {"handled", false, true, 0, 0},
               {"handled with a popup menu", true, true, 0, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    own.Shown = asked = 0;
    Opened().Menus.clear();
    Edit->SetPopupMenu(c.Menu ? &own : nullptr);
    handle = c.Handle;
    std::vector<std::function<void()>> steps;
    // Only a native menu needs closing, so the step is queued just where one is expected.
    if (c.NativeMenus) steps.push_back([] { InjectKeyPress(VK_ESCAPE); });
    RightClick(Edit, steps);
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(own.Shown, c.Shown);
    EXPECT_EQ(Opened().Menus.size(), c.NativeMenus);
  }
  // The popup menu is a local of this test while the edit lives on until the form goes, so the
  // link is cut here.
  Edit->SetPopupMenu(nullptr);
}

TEST_F(EditContextMenuTest, FromTheKeyboardTheMenuOpensBelowTheCaret) {
  auto* memo = Add<TMemo>(Form, "Memo", Bounds(10, 40, 200, 100));
  // Each line break counts as two characters: the third line starts at 5 + 5 = 10, so caret 12
  // stands after "th".
  memo->SetText("one\r\ntwo\r\nthree");
  Pump();
  struct Case {
    const char* Name;
    TCustomEdit* Control;
    int Caret;
    bool ShiftF10;
  } cases[] = {{"edit, menu key", Edit, 3, false},
               {"edit, Shift+F10", Edit, 0, true},
               {"memo, third line", memo, 12, false}};
  Edit->SetText("Hello world");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    // Focus comes before the caret is placed: GetCaretPos reports the caret of the focused
    // control, and entering an edit may change its selection.
    c.Control->SetFocus();
    Pump();
    c.Control->SetSelStart(c.Caret);
    TPoint caret;
    ASSERT_TRUE(GetCaretPos(&caret));
    // GetCaretPos gives client coordinates, while the menu's window rectangle is in screen
    // coordinates.
    const TPoint at = c.Control->ClientToScreen(caret);
    const TRect client(
        c.Control->ClientToScreen(Point(0, 0)),
        c.Control->ClientToScreen(Point(c.Control->ClientWidth(), c.Control->ClientHeight())));
    TRect shown;
    Idle().Run({[&] {
      ASSERT_EQ(MenuWindows().size(), 1u);
      GetWindowRect(MenuWindows()[0], &shown);
      InjectKeyPress(VK_ESCAPE);
    }});
    InjectContextMenuKey(c.ShiftF10);
    Pump();
    EXPECT_EQ(Idle().Next, 1u) << "no menu opened";
    EXPECT_EQ(shown.Left, at.X);
    // Below the caret's line, inside the control.
    EXPECT_GT(shown.Top, at.Y + 8);
    // In the edit, 21 pixels high, the client bottom is the nearer limit; in the tall memo the 30
    // pixels keep the menu close to the caret's line.
    EXPECT_LT(shown.Top, std::min<int>(client.Bottom, at.Y + 30));
  }
}

// The form's popup menu serves as the detector: its count rises when a control passes the request
// up and stays put when the control opens a menu of its own.
TEST_F(EditContextMenuTest, TheRichEditLeavesTheRequestToItsParent) {
  TCountingPopupMenu forms(Form);
  Form->SetPopupMenu(&forms);
  auto* rich = Add<TRichEdit>(Form, "Rich", Bounds(10, 40, 200, 60));
  Pump();
  RightClick(rich, {});
  EXPECT_TRUE(Opened().Menus.empty());
  EXPECT_EQ(forms.Shown, 1);
  // A plain edit keeps the request to itself.
  RightClick(Edit, {[] { InjectKeyPress(VK_ESCAPE); }});
  EXPECT_EQ(Opened().Menus.size(), 1u);
  EXPECT_EQ(forms.Shown, 1);
  // A request from its frame (outside the text area) goes on as well.
  TRect frame;
  // The top left corner of the window rectangle lies on the border, outside the client area.
  GetWindowRect(Edit->Handle(), &frame);
  Idle().Run({});
  // WM_CONTEXTMENU carries screen coordinates. SendMessage returns once it is handled, so no Pump
  // is needed before the counts are read.
  SendMessage(Edit->Handle(), WM_CONTEXTMENU, WPARAM(Edit->Handle()),
              MakeLParam(frame.Left, frame.Top));
  EXPECT_EQ(Opened().Menus.size(), 1u);
  EXPECT_EQ(forms.Shown, 2);
  Form->SetPopupMenu(nullptr);
}

} // namespace

namespace {

// The form is deleted from inside the menu's own loop, so control comes back to the edit's menu
// handling after the edit is gone.
TEST_F(EditContextMenuTest, AnEditFreedWhileItsMenuIsOpenIsLeftAlone) {
  Edit->SetText("Hello");
  RightClick(Edit, {[&] {
               // The form leaves the Owned list before it is deleted, so that it is not deleted a
               // second time from there.
               Owned.erase(std::find(Owned.begin(), Owned.end(), Form));
               delete Form; // a timer closing the form
               Form = nullptr;
               Edit = nullptr;
             }});
  EXPECT_EQ(Idle().Next, 1u);
  EXPECT_TRUE(MenuWindows().empty()) << "the menu closes with its edit";
}

} // namespace
