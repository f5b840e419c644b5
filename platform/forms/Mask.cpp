// The masked edit: typing into the mask's positions, the shown and the saved text, validation.

#include "platform/forms/Mask.h"

#include "platform/forms/Forms.h"
#include "platform/user/WinUser.h"

BEGIN_PUBLISHED(TCustomMaskEdit, TCustomEdit)
  PUBLISH_PROPERTY(EditMask)
END_PUBLISHED(TCustomMaskEdit, TCustomEdit)
BEGIN_PUBLISHED(TMaskEdit, TCustomMaskEdit)
  PUBLISH_DRAG_PROPERTIES
END_PUBLISHED(TMaskEdit, TCustomMaskEdit)

TCustomMaskEdit::TCustomMaskEdit(TComponent* AOwner) : TCustomEdit(AOwner) {}

void TCustomMaskEdit::SetEditMask(const AnsiString& Value) {
  if (Value == FEditMask) return;
  TEditMask mask(Value); // raises for a mask that cannot be read, before anything changes
  const AnsiString old = IsMasked() ? Text() : TCustomEdit::Text();
  FEditMask = Value;
  FMask = mask;
  SetMaxLength(IsMasked() ? FMask.Length() : 0);
  SetTextBuf(old); // even when the text stays: the new mask reshapes it
}

AnsiString TCustomMaskEdit::Text() const {
  return IsMasked() ? FMask.Strip(EditText()) : TCustomEdit::Text();
}

void TCustomMaskEdit::SetTextBuf(const AnsiString& Value) {
  TCustomEdit::SetTextBuf(IsMasked() ? FMask.Format(Value, FMask.Blank()) : Value);
}

void TCustomMaskEdit::PutAt(int Pos, char C) { ReplaceRange(Pos, Pos + 1, AnsiString(1, C), true); }

void TCustomMaskEdit::BlankRange(int From, int To) {
  AnsiString t = EditText();
  bool changed = false;
  for (int i = From; i < To && i < int(t.size()); ++i)
    if (!FMask.IsLiteral(i) && t[size_t(i)] != FMask.Blank()) {
      t[size_t(i)] = FMask.Blank();
      changed = true;
    }
  if (changed) ReplaceRange(0, int(t.size()), t, false);
}

void TCustomMaskEdit::KeyDown(Word& Key, TShiftState Shift) {
  if (!IsMasked() || ReadOnly()) {
    TCustomEdit::KeyDown(Key, Shift);
    return;
  }
  if (Key == VK_DELETE && !Shift.Contains(ssShift)) {
    // Delete empties the positions, the text keeps its shape.
    const int from = SelStart(), to = SelLength() > 0 ? from + SelLength() : from + 1;
    BlankRange(from, to);
    MoveCaret(from, false);
    Key = 0;
    return;
  }
  TCustomEdit::KeyDown(Key, Shift);
}

void TCustomMaskEdit::KeyPress(char& Key) {
  if (!IsMasked() || ReadOnly()) {
    TCustomEdit::KeyPress(Key);
    return;
  }
  const unsigned char k = static_cast<unsigned char>(Key);
  if (k == 27) {
    // Escape goes back to the text the edit had when it took the focus.
    if (Modified()) {
      SetTextBuf(FEnterText);
      SelectAll();
    }
    Key = 0;
    return;
  }
  if (k == 8) {
    const int from = SelStart();
    if (SelLength() > 0) {
      BlankRange(from, from + SelLength());
      MoveCaret(from, false);
    } else {
      const int p = FMask.PriorInput(from - 1);
      if (p >= 0) {
        BlankRange(p, p + 1);
        MoveCaret(p, false);
      }
    }
    Key = 0;
    return;
  }
  if (k < 32) {
    TCustomEdit::KeyPress(Key); // the clipboard and undo keys
    return;
  }
  TWinControl::KeyPress(Key); // OnKeyPress may change or drop the key
  if (Key == 0) return;
  const int from = SelStart();
  // Typing the literal at the caret steps over it.
  if (FMask.IsLiteral(from) && EditText()[size_t(from)] == Key) {
    MoveCaret(FMask.NextInput(from + 1), false);
    Key = 0;
    return;
  }
  const int p = FMask.NextInput(from);
  char c = Key;
  Key = 0;
  if (p >= FMask.Length() || !FMask.Accepts(p, c)) {
    MessageBeep(0);
    return;
  }
  if (SelLength() > 1) BlankRange(from, from + SelLength());
  PutAt(p, c);
  MoveCaret(FMask.NextInput(p + 1), false);
}

void TCustomMaskEdit::ValidateEdit() {
  if (!IsMasked() || !Modified()) return;
  const int bad = FMask.FirstInvalid(EditText());
  if (bad < 0) return;
  // Focused again, the edit keeps the text Escape returns to.
  FReEnter = true;
  if (!Focused() && CanFocus()) SetFocus();
  SetSelStart(bad);
  SetSelLength(0);
  ValidateError();
}

void TCustomMaskEdit::ValidateError() {
  MessageBeep(0);
  throw EDBEditError("Invalid input value.  Use escape key to abandon changes");
}

void TCustomMaskEdit::DoEnter() {
  if (!FReEnter) FEnterText = EditText();
  TCustomEdit::DoEnter();
}

void TCustomMaskEdit::DoExit() {
  try {
    ValidateEdit();
  } catch (const Exception&) {
    if (CanFocus()) SetFocus();
    Application->HandleException(this);
    return;
  }
  FReEnter = false;
  TCustomEdit::DoExit();
}
