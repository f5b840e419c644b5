#pragma once
// The masked edit: with an EditMask the shown text (EditText) keeps the mask's literals in place
// and its blank character in empty positions; typed characters go only where the mask takes
// them, and ValidateEdit checks that the text fills the mask.

#include "platform/forms/StdCtrls.h"
#include "platform/rtl/MaskUtils.h"

class TCustomMaskEdit : public TCustomEdit {
  DECLARE_CLASS(TCustomMaskEdit, TCustomEdit)
public:
  explicit TCustomMaskEdit(TComponent* AOwner);
  const AnsiString& EditMask() const { return FEditMask; }
  // A mask that cannot be read is refused (EDBEditError) and the old one kept. A new mask lays
  // the current text into its positions.
  void SetEditMask(const AnsiString& Value);
  bool IsMasked() const { return !FMask.Empty(); }
  // The text as shown, literals and blanks included.
  AnsiString EditText() const { return TCustomEdit::Text(); }
  void SetEditText(const AnsiString& Value) { TCustomEdit::SetText(Value); }
  // The text without the blanks (spaces there) and, when the mask does not save them, without
  // the literals. Assigned, a text is laid into the mask.
  AnsiString Text() const;
  void SetText(const AnsiString& Value) { TCustomEdit::SetText(Value); }
  // A modified masked text that does not fill the mask: the caret goes to the first position
  // at fault and ValidateError runs.
  virtual void ValidateEdit();

protected:
  // Beeps and raises EDBEditError "Invalid input value.  Use escape key to abandon changes".
  virtual void ValidateError();
  void SetTextBuf(const AnsiString& Value) override;
  void KeyDown(Word& Key, TShiftState Shift) override;
  void KeyPress(char& Key) override;
  void DoEnter() override;
  // Leaving a text that does not fill the mask brings the focus back; the error goes to the
  // application's handling.
  void DoExit() override;

private:
  AnsiString FEditMask;
  TEditMask FMask;
  AnsiString FEnterText; // what Escape goes back to
  bool FReEnter = false; // the focus comes back after a failed check
  // Puts the blank into every input position of [From, To).
  void BlankRange(int From, int To);
  void PutAt(int Pos, char C);
};

class TMaskEdit : public TCustomMaskEdit {
  DECLARE_CLASS(TMaskEdit, TCustomMaskEdit)
public:
  explicit TMaskEdit(TComponent* AOwner) : TCustomMaskEdit(AOwner) {}
};
