// The edit: keys move the caret and extend the selection, clipboard, MaxLength, PasswordChar,
// CharCase, undo, OnChange on assignment, WM_GETTEXT truncation; and a small gallery form
// captured headless against a golden picture.

#include <cctype>
#include <cstdio>
#include <cstdlib>

#include "FormsTestSupport.h"
#include "platform/forms/ExtCtrls.h"
#include "platform/forms/StdCtrls.h"
#include "platform/gdi/Graphics.h"
#include "tests/support/TestSupport.h"

namespace {
// Drives an edit with injected keys and text and checks its text, caret, selection and clipboard
// after each step. EditTest shows a form whose edit has the focus; Keys and Type end with Pump, so
// the result can be read at once. Steps within a test build on the text and caret left by earlier
// ones, so their order matters. The tests on plain FormsTest make their own controls, and
// TChangeCounter counts OnChange there.
struct TChangeCounter : TObject {
  int Count = 0;
  void Changed(TObject*) { ++Count; }
};
} // namespace

class EditTest : public FormsTest {
protected:
  TForm* F = nullptr;
  TEdit* E = nullptr;
  void SetUp() override {
    FormsTest::SetUp();
    F = MakeForm(10, 10, 200, 60);
    E = Add<TEdit>(F, "E", Bounds(5, 5, 150, 21));
    // With AutoSelect on, taking the focus would select the text, and typing would then replace
    // it.
    E->SetAutoSelect(false);
    F->SetActiveControl(E);
    F->Show();
    Pump();
  }
  // Shift is held around the whole list, not pressed anew for each key, so the presses extend one
  // selection.
  void Keys(std::initializer_list<int> VKs, bool Shift = false) {
    if (Shift) InjectKey(VK_SHIFT, true);
    for (int k : VKs) InjectKeyPress(k);
    if (Shift) InjectKey(VK_SHIFT, false);
    Pump();
  }
  void Type(const AnsiString& S) {
    InjectText(S);
    Pump();
  }
};

TEST_F(EditTest, KeysMoveTheCaretAndShiftExtendsTheSelection) {
  ASSERT_EQ(GetFocus(), E->Handle());
  Type("hello world");
  EXPECT_EQ(E->Text(), "hello world");
  EXPECT_EQ(E->CaretPos(), 11);
  Keys({VK_LEFT, VK_LEFT});
  EXPECT_EQ(E->CaretPos(), 9);
  // From caret 9 two steps left select 7 to 9, the "or" of "world"; 9 stays the anchor.
  Keys({VK_LEFT, VK_LEFT}, true);
  EXPECT_EQ(E->SelStart(), 7);
  EXPECT_EQ(E->SelLength(), 2);
  EXPECT_EQ(E->SelText(), "or");
  Keys({VK_HOME}, true); // the anchor stays where the selection began
  EXPECT_EQ(E->SelStart(), 0);
  EXPECT_EQ(E->SelLength(), 9);
  Keys({VK_RIGHT}); // collapses to the selection's end
  EXPECT_EQ(E->CaretPos(), 9);
  EXPECT_EQ(E->SelLength(), 0);
  Keys({VK_END});
  // Two backspaces at the end leave "hello wor"; Home and Delete then take the "h".
  Type("\b\b");
  Keys({VK_HOME, VK_DELETE});
  EXPECT_EQ(E->Text(), "ello wor");
  // Typing replaces the selection.
  E->SetSelStart(0);
  E->SetSelLength(4);
  Type("X");
  EXPECT_EQ(E->Text(), "X wor");
}

TEST_F(EditTest, ClipboardMaxLengthAndUndo) {
  SetClipboardText("");
  Type("abcdef");
  E->SetSelStart(1);
  E->SetSelLength(3);
  Type("\x03"); // Ctrl+C
  EXPECT_EQ(GetClipboardText(), "bcd");
  Type("\x18"); // Ctrl+X
  EXPECT_EQ(E->Text(), "aef");
  // The cut left the caret at 1; without End the paste would land in the middle.
  Keys({VK_END});
  Type("\x16"); // Ctrl+V
  EXPECT_EQ(E->Text(), "aefbcd");
  Type("\x1A"); // Ctrl+Z undoes the paste
  EXPECT_EQ(E->Text(), "aef");
  EXPECT_TRUE(E->CanUndo());
  // MaxLength holds typing and pasting, not assignment.
  E->SetMaxLength(5);
  Keys({VK_END});
  // Three characters are there and five allowed, so "x" and "y" fit and "z" is dropped.
  Type("xyz");
  EXPECT_EQ(E->Text(), "aefxy");
  SetClipboardText("12\r\nsecond line");
  // Replacing the selected "ef" frees two places in the full edit, just enough for "12".
  E->SetSelStart(1);
  E->SetSelLength(2);
  E->PasteFromClipboard();
  EXPECT_EQ(E->Text(), "a12xy");
  E->SetText("longer than five");
  EXPECT_EQ(E->Text(), "longer than five");
  EXPECT_FALSE(E->CanUndo());
}

TEST_F(EditTest, PasswordCharHidesTheTextFromScreenAndClipboard) {
  E->SetText("WWii");
  // EM_POSFROMCHAR packs x into the low word; the Smallint cast keeps the sign of a position left
  // of the edit. Index 4, the end of the text, is asked for too.
  auto x = [&](int i) {
    return int(Smallint(LoWord(uintptr_t(E->Perform(EM_POSFROMCHAR, WPARAM(i), 0)))));
  };
  EXPECT_NE(x(2) - x(0), x(4) - x(2)); // "WW" is wider than "ii"
  E->SetPasswordChar('*');
  // Every character is now drawn as the same mask, so both pairs are equally wide.
  EXPECT_EQ(x(2) - x(0), x(4) - x(2));
  SetClipboardText("before");
  E->SelectAll();
  E->CopyToClipboard();
  // Cutting must neither fill the clipboard nor delete the text.
  E->CutToClipboard();
  EXPECT_EQ(GetClipboardText(), "before");
  EXPECT_EQ(E->Text(), "WWii");
  EXPECT_EQ(E->Perform(EM_POSFROMCHAR, 99, 0), -1);
}

TEST_F(EditTest, CharCaseConvertsTypedAndExistingTextTheTurkishWay) {
  E->SetText("istanbul");
  E->SetCharCase(ecUpperCase);
  EXPECT_EQ(E->Text(), "\xDDSTANBUL");
  Keys({VK_END});
  Type("iz");
  EXPECT_EQ(E->Text(), "\xDDSTANBUL\xDDZ");
  E->SetCharCase(ecLowerCase);
  EXPECT_EQ(E->Text(), "istanbuliz");
}

TEST_F(FormsTest, AssigningTextFiresOnChangeOnceWithOrWithoutAWindow) {
  for (bool windowed : {true, false}) {
    SCOPED_TRACE(windowed ? "with a window" : "without a window");
    TChangeCounter counter;
    TEdit* e;
    if (windowed) {
      TForm* f = MakeForm(0, 0, 200, 50);
      e = Add<TEdit>(f, "E", Bounds(0, 0, 100, 21));
      // Creates the window without showing the form.
      e->HandleNeeded();
    } else {
      e = new TEdit(nullptr);
    }
    e->SetOnChange(MakeEvent<&TChangeCounter::Changed>(&counter));
    e->SetText("abc");
    EXPECT_EQ(counter.Count, 1);
    // Assigning the same text is no change, so the count stays at 1.
    e->SetText("abc");
    EXPECT_EQ(counter.Count, 1);
    e->SetSelStart(1);
    e->SetSelText("Z");
    EXPECT_EQ(counter.Count, 2);
    EXPECT_EQ(e->Text(), "aZbc");
    // Room for two characters and the closing zero; the returned length leaves the zero out.
    char buf[3];
    EXPECT_EQ(e->Perform(WM_GETTEXT, sizeof buf, LPARAM(buf)), 2);
    EXPECT_STREQ(buf, "aZ");
    // This edit has no owner to delete it; the windowed one belongs to its form.
    if (!windowed) delete e;
  }
}

TEST_F(FormsTest, GalleryFormMatchesItsGoldenPicture) {
  TForm* f = MakeGalleryForm();
  f->Show();
  Pump();
  TComponent* g = f->FindComponent("G"); // the group box owns its radio buttons
  ASSERT_TRUE(g);
  auto* r1 = static_cast<TRadioButton*>(g->FindComponent("R1"));
  auto* r2 = static_cast<TRadioButton*>(g->FindComponent("R2"));
  ASSERT_TRUE(r1 && r2);
  EXPECT_FALSE(r1->Checked()); // radio buttons of one parent exclude each other
  // The golden picture is taken after this, so it shows R1 checked.
  r1->SetChecked(true);
  EXPECT_FALSE(r2->Checked());

  ExpectWindowMatchesGolden(f->Handle(), "gallery.png");
}
