#pragma once
// The masked edit. Callers need the plain edit behaviour only: the mask is kept and streamed but
// does not filter input.

#include "platform/forms/StdCtrls.h"

class TCustomMaskEdit : public TCustomEdit {
  DECLARE_CLASS(TCustomMaskEdit, TCustomEdit)
public:
  explicit TCustomMaskEdit(TComponent* AOwner) : TCustomEdit(AOwner) {}
  const AnsiString& EditMask() const { return FEditMask; }
  void SetEditMask(const AnsiString& Value) { FEditMask = Value; }
  // The text as typed (no literal characters are inserted, so the same as Text).
  AnsiString EditText() const { return Text(); }

private:
  AnsiString FEditMask;
};

class TMaskEdit : public TCustomMaskEdit {
  DECLARE_CLASS(TMaskEdit, TCustomMaskEdit)
public:
  explicit TMaskEdit(TComponent* AOwner) : TCustomMaskEdit(AOwner) {}
};
