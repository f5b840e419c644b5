// The text edit control on a form: keystroke scripts in the four editing styles over a small
// lookup list, the paste under a maximum length, the window-text messages, the character case
// and the read-only clipboard rules.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "grid/editors/cxEditTextUtils.h"
#include "grid/editors/cxTextEdit.h"
#include "grid/foundation/cxGraphics.h"
#include "platform/gdi/Graphics.h"
#include "platform/rtl/StringLists.h"
#include "platform/rtl/Variants.h"
#include "platform/user/UserBackend.h"
#include "platform/user/WinUser.h"
#include "tests/grid/editors/TextEditTestSupport.h"
#include "tests/platform/forms/FormsTestSupport.h"
#include "tests/platform/rtl/LocaleScope.h"

namespace {

// Drives an editor on a shown form with injected keys, typed text, window messages and the
// clipboard, then reads back its text, selection and current item. SetUp gives every fixture test
// the same three lookup items and a visible, unfocused editor. Tests that type call Focus() first,
// so that the keys reach the inner edit, and pump the message queue before they check anything.
// The view info test at the end stands apart from the form and paints a cell straight into a
// bitmap.
class TextEditControlTest : public FormsTest {
protected:
  TForm* Form = nullptr;
  TStyledTextEdit* E = nullptr;
  void SetUp() override {
    FormsTest::SetUp();
    Form = MakeForm(40, 40, 200, 60);
    E = Add<TStyledTextEdit>(Form, "E", Bounds(10, 10, 150, 21));
    for (const char* s : {"Apple", "Apricot", "Banana"}) E->Props()->LookupItems()->Add(s);
    Form->Show();
    Pump();
  }
  // Focuses the inner edit, where the typing happens, and not the outer control. The pump lets the
  // focus messages finish before the next step.
  void Focus() {
    E->InnerTextEdit()->SetFocus();
    Pump();
  }
  // Letters are typed; <BS>, <ESC>, <UP>, <DOWN>, <PGUP>, <PGDN>, <HOME>, <END> are keys.
  void Script(const std::string& S) {
    static const std::vector<std::pair<std::string, int>> keys = {
        {"<BS>", VK_BACK},    {"<ESC>", VK_ESCAPE}, {"<UP>", VK_UP},     {"<DOWN>", VK_DOWN},
        {"<PGUP>", VK_PRIOR}, {"<PGDN>", VK_NEXT},  {"<HOME>", VK_HOME}, {"<END>", VK_END}};
    // The loop has no step of its own, because a key name takes several characters and a letter
    // takes one. "apr<BS>" gives three typed letters and one key press.
    for (size_t i = 0; i < S.size();) {
      bool key = false;
      for (auto& [name, vk] : keys)
        if (S.compare(i, name.size(), name) == 0) {
          InjectKeyPress(vk);
          i += name.size();
          key = true;
          break;
        }
      // A "<" that begins none of the listed names is typed as a plain character. The text goes in
      // byte by byte.
      if (!key) InjectText(AnsiString(1, S[i++]));
      // Pumping after each key lets its completion settle before the next one arrives: the "r" of
      // "apr" has to replace the selected tail that "ap" left behind.
      Pump();
    }
  }
  // Both helpers ask the inner edit, so they show what its window holds.
  int SelStart() const { return E->InnerTextEdit()->SelStart(); }
  int SelLength() const { return E->InnerTextEdit()->SelLength(); }
};

} // namespace

TEST_F(TextEditControlTest, KeystrokeScriptsInTheFourEditingStyles) {
  struct Case {
    int Style;
    const char* Keys;
    const char* Text;
    int SelStart, SelLength, Item;
  };
  // SelStart is the length of the typed prefix and SelLength that of the completed tail: "ap"
  // shows Apple with 2 typed and 3 selected. In "apx" the tail is replaced by x, nothing matches,
  // and "Apx" keeps the item's capital A. Escape empties the text but leaves item 0 current.
  const Case cases[] = {
      // Free text: completion only at the end of the text; a refused completion keeps the
      // typed text.
      {cxesEdit, "a", "Apple", 1, 4, 0},
      {cxesEdit, "ap", "Apple", 2, 3, 0},
      {cxesEdit, "apr", "Apricot", 3, 4, 1},
      {cxesEdit, "apx", "Apx", 3, 0, -1},
      {cxesEdit, "z", "z", 1, 0, -1},
      {cxesEdit, "ap<ESC>", "", 0, 0, 0},
      {cxesEdit, "<DOWN><DOWN>", "Apricot", 0, 7, 1},
      // Edit list: a text that starts no item is refused; Backspace shortens the prefix.
      {cxesEditList, "ap", "Apple", 2, 3, 0},
      {cxesEditList, "APR", "Apricot", 3, 4, 1},
      {cxesEditList, "aprx", "Apricot", 3, 4, 1},
      {cxesEditList, "z", "", 0, 0, -1},
      {cxesEditList, "apr<BS>", "Apple", 2, 3, 0},
      {cxesEditList, "apr<BS><BS>", "Apple", 1, 4, 0},
      {cxesEditList, "<PGDN>", "Banana", 0, 6, 2},
      {cxesEditList, "<PGDN><PGUP>", "Apple", 0, 5, 0},
      {cxesEditList, "<DOWN><DOWN><DOWN><DOWN>", "Banana", 0, 6, 2},
      // Fixed list: the prefix grows while it finds an item; Home and End navigate.
      {cxesFixedList, "b", "Banana", 1, 5, 2},
      {cxesFixedList, "bx", "Banana", 1, 5, 2},
      {cxesFixedList, "ap<BS>", "Apple", 1, 4, 0},
      {cxesFixedList, "<END><UP>", "Apricot", 0, 7, 1},
      {cxesFixedList, "b<HOME>", "Apple", 0, 5, 0},
      // No editing: neither typing nor navigation changes anything.
      {cxesNoEdit, "ap", "", 0, 0, -1},
      {cxesNoEdit, "<DOWN><PGDN>", "", 0, 0, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.Style) + " " + c.Keys);
    E->Props()->Style = c.Style;
    E->SetEditValue(Variant::MakeNull());
    // "ap<ESC>" ends with item 0 current. Without this reset the following "<DOWN><DOWN>" would
    // not start from -1 and so would not step to 0 and then to 1, Apricot.
    E->LookupData()->SetItemIndex(-1);
    Focus();
    Script(c.Keys);
    EXPECT_EQ(E->Text(), c.Text);
    EXPECT_EQ(SelStart(), c.SelStart);
    EXPECT_EQ(SelLength(), c.SelLength);
    EXPECT_EQ(E->LookupData()->ItemIndex(), c.Item);
    // Moving the focus to the form makes the next case's Focus() a real entry into the editor.
    Form->SetFocus();
    Pump();
  }
}

TEST_F(TextEditControlTest, TheLookAfterAFocusChangeIsTheOneCalculatedForTheNewState) {
  // After the focus enters or leaves, the editor's look is that of its new state: a fresh
  // calculation at the cursor afterwards finds nothing to change.
  struct TLook {
    // The look is copied by value, so a snapshot stays as it was when the view info is calculated
    // again.
    bool Focused;
    int ContainerState;
    TColor FillColor;
    TRect BorderRect, ClientRect;
    AnsiString Text;
    // The defaulted comparison covers every member, so a field added here is compared without
    // further work.
    bool operator==(const TLook&) const = default;
  };
  auto look = [&] {
    auto* vi = static_cast<TcxCustomTextEditViewInfo*>(E->ViewInfo());
    return TLook{vi->Focused,    int(vi->ContainerState), vi->FillColor,
                 vi->BorderRect, vi->ClientRect,          vi->Text};
  };
  // A second editor gives the focus somewhere to go in the "left" half of each round.
  auto* other = Add<TStyledTextEdit>(Form, "Other", Bounds(10, 34, 150, 21));
  Pump();
  for (int style : {cxesEdit, cxesEditList, cxesFixedList, cxesNoEdit}) {
    SCOPED_TRACE(style);
    E->Props()->Style = style;
    E->SetEditValue(Variant("Banana"));
    // Entering comes first, since the editor can only be left once it has the focus.
    for (bool focus : {true, false}) {
      SCOPED_TRACE(focus ? "entered" : "left");
      if (focus) Focus();
      else {
        other->InnerTextEdit()->SetFocus();
        Pump();
      }
      const TLook after = look();
      EXPECT_EQ(after.Focused, focus);
      // ContainerState is a set of bits, so only the focus bit is tested here; the others are
      // covered by the comparison of whole looks below.
      EXPECT_EQ((after.ContainerState & evsFocused) != 0, focus);
      // Recalculates the look in place. Had the focus change left anything stale, this call would
      // alter it and the comparison would fail.
      E->ShortRefreshContainer(false);
      EXPECT_TRUE(look() == after);
    }
  }
}

TEST_F(TextEditControlTest, EditorsThatDoNotNavigateLeaveUpAndDownToTheHost) {
  E->Navigates = false;
  int after = 0;
  struct TAfter : TObject {
    // A local class cannot reach the test's variables, so the handler counts through a pointer.
    int* Count;
    void Key(TObject*, Word&, TShiftState) { ++*Count; }
  } rec;
  rec.Count = &after;
  E->SetOnAfterKeyDown(MakeEvent<&TAfter::Key>(&rec));
  Focus();
  Script("<DOWN><UP>");
  EXPECT_EQ(E->Text(), "");
  // Each of the two keys reached the handler once, and neither picked an item.
  EXPECT_EQ(after, 2);
}

TEST_F(TextEditControlTest, PasteUnderMaxLengthInsertsOnlyTheRoomAndKeepsTheTail) {
  struct Case {
    const char* Text;
    int SelStart, SelLength;
    const char* Pasted;
    int MaxLength;
    const char* Result;
    int Caret;
  };
  // The room is MaxLength less the text that stays, and the caret lands after what was inserted.
  // "abcd" with 2 selected and a limit of 5 keeps 2, so all 3 pasted letters fit; "ab" with a
  // limit of 4 has room for 2 of 5. A full text keeps its caret, and 0 means no limit.
  const Case cases[] = {
      {"", 0, 0, "XYZ", 5, "XYZ", 3},       {"abcd", 0, 0, "XYZ", 5, "Xabcd", 1},
      {"abcd", 1, 0, "XYZ", 5, "aXbcd", 2}, {"abcd", 4, 0, "XYZ", 5, "abcdX", 5},
      {"abcd", 1, 2, "XYZ", 5, "aXYZd", 4}, {"ab", 1, 0, "XYZWV", 4, "aXYb", 3},
      {"abcde", 2, 0, "X", 5, "abcde", 2},  {"abcd", 1, 0, "XYZ", 0, "aXYZbcd", 4},
  };
  Focus();
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.Text) + " " + c.Pasted);
    E->Props()->SetMaxLength(c.MaxLength);
    E->SetEditValue(Variant(AnsiString(c.Text)));
    // The selection is set after the value, because its offsets refer to the new text.
    E->SetSelection(c.SelStart, c.SelLength);
    SetClipboardText(c.Pasted);
    // The message goes to the outer control, which has to bring the paste to the inner edit's
    // text.
    E->Perform(WM_PASTE, 0, 0);
    EXPECT_EQ(E->Text(), c.Result);
    EXPECT_EQ(SelStart(), c.Caret);
  }
  // Ctrl+V goes the same road.
  E->Props()->SetMaxLength(5);
  E->SetEditValue(Variant(AnsiString("abcd")));
  E->SetSelection(1, 0);
  SetClipboardText("XYZ");
  // Control is pressed and released separately so that it is down while V arrives and up again
  // afterwards. The room is 5 - 4 = 1, so only X goes in.
  InjectKey(VK_CONTROL, true);
  InjectKeyPress('V');
  InjectKey(VK_CONTROL, false);
  Pump();
  EXPECT_EQ(E->Text(), "aXbcd");
}

TEST_F(TextEditControlTest, WindowTextMessages) {
  E->SetEditValue(Variant(AnsiString("Hello")));
  char buffer[8] = "#######";
  // The size counts the terminating zero, so 4 leaves space for 3 letters. A size of 0 copies
  // nothing and answers 0.
  EXPECT_EQ(SendMessage(E->Handle(), WM_GETTEXT, 4, LPARAM(buffer)), 3);
  EXPECT_STREQ(buffer, "Hel");
  EXPECT_EQ(SendMessage(E->Handle(), WM_GETTEXT, 0, LPARAM(buffer)), 0);
  EXPECT_EQ(SendMessage(E->Handle(), WM_GETTEXTLENGTH, 0, 0), 5);
  EXPECT_EQ(SendMessage(E->Handle(), WM_SETTEXT, 0, LPARAM("Banana")), 1);
  EXPECT_EQ(E->Text(), "Banana");
  // A fixed list refuses a text that is no item and keeps its own.
  E->Props()->Style = cxesFixedList;
  EXPECT_EQ(SendMessage(E->Handle(), WM_SETTEXT, 0, LPARAM("Cherry")), 0);
  EXPECT_EQ(E->Text(), "Banana");
}

TEST_F(TextEditControlTest, CharCaseFoldsTypedAsciiLettersOnly) {
  LocaleScope locale(LANG_TURKISH_TR);
  // No lookup items: a completion would show the item's own letters.
  E->Props()->LookupItems()->Clear();
  E->Props()->SetCharCase(ecUpperCase);
  Focus();
  InjectText("aışğiz"_a);
  Pump();
  EXPECT_EQ(E->Text(), "AışğIZ"_a);
  E->Props()->SetCharCase(ecLowerCase);
  E->SetEditValue(Variant(AnsiString()));
  InjectText("AŞĞİZ"_a);
  Pump();
  EXPECT_EQ(E->Text(), "aŞĞİz"_a);
}

TEST_F(TextEditControlTest, ReadOnlyRefusesCutAndPasteButCopies) {
  E->SetEditValue(Variant(AnsiString("abcd")));
  E->Props()->SetReadOnly(true);
  Focus();
  E->SetSelection(1, 2);
  // The marker differs from the selected "bc", so finding "bc" afterwards proves that the cut
  // wrote to the clipboard.
  SetClipboardText("-");
  E->InnerTextEdit()->Perform(WM_CUT, 0, 0);
  EXPECT_EQ(E->Text(), "abcd");
  EXPECT_EQ(GetClipboardText(), "bc"); // the cut of a read-only editor copies
  SetClipboardText("XY");
  E->InnerTextEdit()->Perform(WM_PASTE, 0, 0);
  EXPECT_EQ(E->Text(), "abcd");
  E->InnerTextEdit()->Perform(WM_CLEAR, 0, 0);
  EXPECT_EQ(E->Text(), "abcd");
  // Editable again, the same messages change the text.
  E->Props()->SetReadOnly(false);
  E->SetSelection(1, 2);
  // The clipboard held "XY" until now, so "bc" can only come from this cut. The caret stays where
  // the removed text began.
  E->InnerTextEdit()->Perform(WM_CUT, 0, 0);
  EXPECT_EQ(E->Text(), "ad");
  EXPECT_EQ(GetClipboardText(), "bc");
  EXPECT_EQ(SelStart(), 1);
  // A password is neither copied nor cut away.
  E->Props()->SetEchoMode(eemPassword);
  // A fresh marker that survives both messages shows that neither of them touched the clipboard.
  SetClipboardText("-");
  E->SetSelection(0, 2);
  E->InnerTextEdit()->Perform(WM_CUT, 0, 0);
  E->InnerTextEdit()->Perform(WM_COPY, 0, 0);
  EXPECT_EQ(E->Text(), "ad");
  EXPECT_EQ(GetClipboardText(), "-");
}

TEST_F(TextEditControlTest, TypedTextBecomesTheValueWhenValidated) {
  E->Props()->Style = cxesEdit;
  Focus();
  // No item starts with z, so the letters stay as typed. They count as a modification, but the
  // edit value remains empty until ValidateEdit takes them over.
  Script("zq");
  EXPECT_EQ(VarToStr(E->EditValue()), "");
  EXPECT_TRUE(E->EditModified());
  EXPECT_TRUE(E->ValidateEdit(true));
  EXPECT_EQ(VarToStr(E->EditValue()), "zq");
}

TEST_F(TextEditControlTest, KeysTheNativeEditHasNoUseForGoToTheHost) {
  std::vector<Word> after;
  struct TAfter : TObject {
    std::vector<Word>* Keys;
    void Key(TObject*, Word& K, TShiftState) { Keys->push_back(K); }
  } rec;
  rec.Keys = &after;
  E->SetOnAfterKeyDown(MakeEvent<&TAfter::Key>(&rec));
  E->Props()->LookupItems()->Clear();
  E->SetEditValue(Variant(AnsiString("abc")));
  Focus();
  struct Case {
    int Caret, Key;
    bool ToHost;
  };
  // In "abc" the caret cannot go right from 3 or left from 0, so those keys reach the host. From 1
  // or 2 the key moves the caret and is used up.
  for (const Case& c : {Case{3, VK_RIGHT, true}, Case{1, VK_RIGHT, false}, Case{0, VK_LEFT, true},
                        Case{2, VK_LEFT, false}}) {
    SCOPED_TRACE(std::to_string(c.Caret) + " " + std::to_string(c.Key));
    // Drops the keys recorded for the previous case, since the check counts them.
    after.clear();
    E->SetSelection(c.Caret, 0);
    InjectKeyPress(c.Key);
    Pump();
    EXPECT_EQ(after.size(), c.ToHost ? 1u : 0u);
  }
}

TEST_F(TextEditControlTest, ADoubleByteImeCharacterKeepsTheSelectionUntilItsLastByte) {
  E->Props()->LookupItems()->Clear();
  E->SetEditValue(Variant(AnsiString("abcd")));
  Focus();
  E->SetSelection(1, 2);
  TcxCustomInnerTextEdit* inner = E->InnerTextEdit();
  // Posted rather than sent, so that the loop below can look at the editor before each resulting
  // message is dispatched.
  PostMessage(inner->Handle(), WM_IME_CHAR, WPARAM(0x8182), 0);
  // Both bytes arrive as WM_CHAR messages; between them the editor reads the old selection.
  std::vector<std::pair<int, int>> seen;
  MSG m;
  while (PeekMessage(&m, nullptr, 0, 0, PM_REMOVE)) {
    // Reads the selection before dispatching. The second reading therefore falls after the first
    // byte was handled, and it must still be (1, 2).
    if (m.message == WM_CHAR) seen.emplace_back(E->GetSelStart(), E->GetSelLength());
    DispatchMessage(&m);
  }
  // Stops here if the count is wrong, because the next lines index both entries.
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[0], std::make_pair(1, 2));
  EXPECT_EQ(seen[1], std::make_pair(1, 2));
  EXPECT_EQ(inner->ImeCharCount(), 0);
  // The literal is split because d is a hex digit: written together, "\x82d" would be one escape.
  // The "zd" further down needs no split.
  EXPECT_EQ(E->Text(),
            "a\x81\x82"
            "d");
  // A single-byte character is one WM_CHAR.
  PostMessage(inner->Handle(), WM_IME_CHAR, WPARAM('z'), 0);
  Pump();
  EXPECT_EQ(E->Text(), "a\x81\x82zd");
}

TEST_F(TextEditControlTest, CaretIndexAndBoundsLock) {
  E->SetEditValue(Variant(AnsiString("Wide words")));
  Focus();
  for (int caret : {0, 1, 5, 9, 10}) {
    E->SetSelection(caret, 0);
    EXPECT_EQ(E->GetCaretCharIndex(), caret);
  }
  TcxCustomInnerTextEdit* inner = E->InnerTextEdit();
  const TRect before = inner->BoundsRect();
  inner->LockBounds(true);
  // The same call works once the lock is off, so it is the lock and not the rectangle that holds
  // the bounds here.
  inner->SetBounds(0, 0, 10, 10);
  EXPECT_EQ(inner->BoundsRect(), before);
  inner->LockBounds(false);
  inner->SetBounds(0, 0, 10, 10);
  EXPECT_EQ(inner->BoundsRect(), Bounds(0, 0, 10, 10));
}

// A text cell painted by the view info: the text (with password echo as stars) inside the text
// rectangle, and with the host's end ellipsis nothing past the cell.
TEST(TextEditViewInfo, PaintsTheDisplayTextInsideItsCell) {
  TBitmap page;
  page.SetSize(200, 20);
  TcxCanvas canvas(page.Canvas());
  TcxTextEditProperties properties(nullptr);
  TcxEditStyle style(nullptr, false);
  // A border would add dark pixels of its own to the columns counted below.
  style.SetBorderStyle(ebsNone);
  std::unique_ptr<TcxCustomEditViewInfo> info = properties.GetViewInfoClass().Create();
  auto* vi = dynamic_cast<TcxCustomTextEditViewInfo*>(info.get());
  ASSERT_TRUE(vi);
  // Counts the columns from From up to but not including To that hold at least one pixel with a
  // red value below 0x80. The break makes each column count once.
  auto darkColumns = [&](int From, int To) {
    int n = 0;
    for (int x = From; x < To; ++x)
      for (int y = 0; y < 20; ++y)
        if ((ColorToRGB(page.Canvas()->Pixels(x, y)) & 0xFF) < 0x80) {
          ++n;
          break;
        }
    return n;
  };
  auto paint = [&](const AnsiString& Text, int Width, int HostOptions) {
    // Wipes the previous picture, whose dark pixels would otherwise be counted again.
    page.Canvas()->Brush()->SetColor(clWhite);
    page.Canvas()->FillRect(TRect(0, 0, 200, 20));
    std::unique_ptr<TcxCustomEditViewData> vd = properties.CreateViewData(&style, true);
    vd->HostOptions = HostOptions;
    // The cell is laid out first, then given its text, then painted. The point (-1, -1) lies
    // outside the cell.
    vd->Calculate(&canvas, TRect(0, 0, Width, 20), false, vi, {}, 0, TPoint(-1, -1));
    vd->CalculateDisplayValue(&canvas, Variant(Text), vi);
    vi->Paint(&canvas);
  };
  paint("WWW", 100, 0);
  EXPECT_EQ(vi->Text, "WWW");
  EXPECT_GT(darkColumns(0, 100), 10);
  properties.SetEchoMode(eemPassword);
  paint("abc", 100, 0);
  EXPECT_EQ(vi->Text, "***");
  properties.SetEchoMode(eemNormal);
  paint("a long text that does not fit in forty pixels", 40, 4);
  EXPECT_TRUE(vi->TextFlags & cxtoEndEllipsis);
  EXPECT_GT(darkColumns(0, 40), 10);
  // The bitmap is 200 wide and the cell 40, so a text running over its edge would show up here.
  EXPECT_EQ(darkColumns(40, 200), 0);
}

TEST_F(TextEditControlTest, TheWheelStepsThroughTheItemsWithoutWrapping) {
  Focus();
  auto wheel = [&](int Delta) {
    // The delta travels in the high word. The cast to Word keeps -120 to 16 bits before the shift,
    // so no sign bits spill above it.
    E->Perform(WM_MOUSEWHEEL, WPARAM(Word(Delta)) << 16, 0);
    Pump();
  };
  wheel(-120);
  EXPECT_EQ(E->Text(), "Apple");
  wheel(-120);
  wheel(-120);
  wheel(-120); // no wrap from the last item
  EXPECT_EQ(E->Text(), "Banana");
  wheel(120);
  EXPECT_EQ(E->Text(), "Apricot");
  // An editor that does not navigate, or an empty list, leaves the text.
  E->Navigates = false;
  wheel(120);
  EXPECT_EQ(E->Text(), "Apricot");
  // Switched back on, so that the empty list alone must explain why the next turn does nothing.
  E->Navigates = true;
  E->Props()->LookupItems()->Clear();
  wheel(120);
  EXPECT_EQ(E->Text(), "Apricot");
}
