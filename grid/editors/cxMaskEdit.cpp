// The mask editor: its properties, the mode base, the standard mode and the editor control.
//
// Call flow of a keystroke: the inner edit hands the key to the editor (DoEditKeyDown,
// DoEditKeyPress), which asks its mode; a True answer lets the native edit process the key, a
// False one ends it there (the mode has written the text itself, or refused the key).
#include "grid/editors/cxMaskEdit.h"

#include "grid/editors/cxEditConsts.h"
#include "grid/editors/cxEditPublished.h"
#include "grid/editors/cxRegExpr.h"
#include "grid/editors/cxStandardMask.h"
#include "platform/classes/ResStrings.h"
#include "platform/forms/Controls.h"
#include "platform/rtl/Beeps.h"
#include "platform/rtl/ScopeExit.h"
#include "platform/rtl/Variants.h"
#include "platform/user/Messages.h"
#include "platform/user/WinUser.h"

// Keeps text in the shape of a mask while it is typed, pasted, displayed and stored. The
// properties hold the mask and its kind and check a mask by compiling it in a throwaway mode; the
// control owns a mode tied to its inner edit, and the properties cache a second one, without an
// editor, for formatting values. Text has two forms: the formatted one with the mask's cells, made
// by FormatText, and the stored one, made by StoredText, which becomes the edit value. A change of
// properties reaches the control through ApplyPropertiesChange, which replaces or recompiles the
// mode before the shown text is formatted again.
RESOURCESTRING(cxSEditMaskInvalid, "The edit value is invalid")
RESOURCESTRING(scxSEditRepositoryMaskItem, "MaskEdit|Represents a generic masked edit control.")

IMPLEMENT_CLASS(EcxMaskEditError, Exception)
IMPLEMENT_CLASS_FACTORY(TcxCustomMaskEditProperties, TcxCustomTextEditProperties)
BEGIN_PUBLISHED(TcxMaskEditProperties, TcxCustomMaskEditProperties)
  PUBLISH_EDIT_ALIGNMENT
  PUBLISH_EDIT_AUTOSELECT(true)
  PUBLISH_EDIT_BEEPONERROR(false)
  PUBLISH_TEXT_CHARCASE
  PUBLISH_TEXT_ECHOMODE
  PUBLISH_TEXT_HIDESELECTION
  PUBLISH_TEXT_LOOKUPITEMS
  PUBLISH_MASK_SETTINGS
  PUBLISH_TEXT_MAXLENGTH
  PUBLISH_TEXT_OEMCONVERT
  PUBLISH_EDIT_READONLY
  PUBLISH_EDIT_USELEFTALIGNMENT
  PUBLISH_EDIT_VALIDATEONENTER(true)
  PUBLISH_EDIT_ONCHANGE
  PUBLISH_EDIT_ONEDITVALUECHANGED
  PUBLISH_TEXT_ONNEWLOOKUPDISPLAYTEXT
  PUBLISH_EDIT_ONVALIDATE
END_PUBLISHED(TcxMaskEditProperties, TcxCustomMaskEditProperties)
IMPLEMENT_CLASS(TcxMaskEditCustomMode, TObject)
IMPLEMENT_CLASS_FACTORY(TcxMaskEditStandardMode, TcxMaskEditCustomMode)
IMPLEMENT_CLASS_FACTORY(TcxCustomMaskEdit, TcxCustomTextEdit)
BEGIN_PUBLISHED(TcxMaskEdit, TcxCustomMaskEdit)
  PUBLISH_TEXTEDIT_CONTROL
END_PUBLISHED(TcxMaskEdit, TcxCustomMaskEdit)

// The mask editor: its properties class in the editors' registry, its control class with the form
// reader.
void RegisterMaskEdit() {
  GetRegisteredEditProperties()->Register(&TcxMaskEditProperties::ClassInfoData,
                                          GetResourceString(&scxSEditRepositoryMaskItem));
  RegisterClass(TcxMaskEdit::StaticClass());
}

namespace {

// Standard masks and regular expressions are read differently: a mask written for one family
// means nothing to the other.
bool IsRegExprKind(TcxEditMaskKind AKind) { return AKind != emkStandard; }
} // namespace

// Decides whether a mask is in effect: an empty string, or one of nothing but the listed blank
// characters, counts as no mask. A tab between two spaces is blank, while a space followed by 0 is
// a mask, its space included.
bool IsMaskTextBlank(const AnsiString& AMask) {
  for (char c : AMask)
    if (c != 0 && c != '\t' && c != '\n' && c != '\f' && c != '\r' && c != ' ') return false;
  return true;
}

TcxMaskEditCustomModeClass GetMaskEditModeClass(TcxEditMaskKind AKind) {
  switch (AKind) {
  case emkRegExpr: return TcxMaskEditCustomModeClass::Of<TcxMaskEditRegExprMode>();
  case emkRegExprEx: return TcxMaskEditCustomModeClass::Of<TcxMaskEditRegExprExMode>();
  default: return TcxMaskEditCustomModeClass::Of<TcxMaskEditStandardMode>();
  }
}

// ---------------------------------------------------------------------------------------------
// Properties

TcxCustomMaskEditProperties::TcxCustomMaskEditProperties(TPersistent* AOwner)
    : TcxCustomTextEditProperties(AOwner) {
  SetValidateOnEnter(true);
}

TcxCustomMaskEditProperties::~TcxCustomMaskEditProperties() = default;

// The kind is assigned before the mask because SetEditMask compiles the text under the kind then
// in force; the other way round, a regular expression would be compiled as a standard mask. The
// surrounding update holds reconciliation back until both are in place.
void TcxCustomMaskEditProperties::Assign(TPersistent* Source) {
  auto* src = dynamic_cast<TcxCustomMaskEditProperties*>(Source);
  if (!src) return TcxCustomTextEditProperties::Assign(Source);
  BeginUpdate();
  TScopeExit end([this] { EndUpdate(true); });
  TcxCustomTextEditProperties::Assign(Source);
  SetMaskKind(src->FMaskKind);
  SetEditMask(src->FEditMask);
  SetCaseInsensitive(src->FCaseInsensitive);
  SetIgnoreMaskBlank(src->FIgnoreMaskBlank);
  SetKeepBlanksUnfocused(src->FKeepBlanksUnfocused);
}

// Reconciles before the base spreads the change, so listeners read a mask that fits its kind.
// While changes are locked the pair may be half set, and reconciling is left to the first unlocked
// call.
void TcxCustomMaskEditProperties::Changed() {
  if (!IsChangedLocked()) ReconcileMask();
  TcxCustomTextEditProperties::Changed();
}

void TcxCustomMaskEditProperties::ReconcileMask() {
  // A kind change that crosses between the standard and the regular-expression families empties
  // the mask, unless the mask was set anew since the last change (both in one update): a mask
  // is never read by the other family.
  const bool crossed = IsRegExprKind(FMaskKind) != IsRegExprKind(FReconciledKind);
  // An unchanged mask belongs to the old family. Going from a standard mask 000 to emkRegExpr
  // alone finds FEditMask equal to FReconciledMask and empties it; when the same update also set a
  // new expression, the two differ and the new text is tried instead. Moving between the two
  // regular-expression kinds is no crossing and keeps the mask.
  if (crossed && FEditMask == FReconciledMask) FEditMask.clear();
  else if (crossed && !IsMaskTextBlank(FEditMask)) {
    // Set in the same update under the other kind, so not yet checked under this one.
    std::unique_ptr<TcxMaskEditCustomMode> probe = GetMaskEditModeClass(FMaskKind).Create(this);
    try {
      probe->CompileMask(FEditMask);
    } catch (EcxMaskEditError&) {
      // A mask that the kind cannot read would fail every later formatting and keystroke; no
      // mask is in effect instead. The writer refuses such a mask when the kind is set first.
      FEditMask.clear();
    }
  }
  // The baseline for the next call. Both fields must be stored together, after any clearing, or a
  // later kind change would mistake an old mask for a newly set one.
  FReconciledKind = FMaskKind;
  FReconciledMask = FEditMask;
}

TcxCustomEditClass TcxCustomMaskEditProperties::GetContainerClass() const {
  return TcxCustomEditClass::Of<TcxMaskEdit>();
}

// Gives the mask in effect, which can differ from FEditMask: a standard kind with a blank mask
// falls back to the default values provider, when there is one. The regular-expression kinds get
// no such fallback. Code that asks whether input is masked must go through here or IsMasked, not
// through the field.
TcxEditMask TcxCustomMaskEditProperties::EditMask() const {
  if (FMaskKind == emkStandard && IsMaskTextBlank(FEditMask)) {
    IcxEditDefaultValuesProvider* p = GetIDefaultValuesProvider();
    return p ? p->DefaultEditMask() : AnsiString();
  }
  return FEditMask;
}

bool TcxCustomMaskEditProperties::IsMasked() const { return !IsMaskTextBlank(EditMask()); }

void TcxCustomMaskEditProperties::SetEditMask(const TcxEditMask& Value) {
  // The comparison is with the effective mask. Setting explicitly what the provider already
  // supplies stores the text as the properties' own, but raises no change because the formatting
  // stays the same.
  if (Value == EditMask()) {
    FEditMask = Value;
    return;
  }
  // Compiled first: a bad expression raises before anything changes.
  std::unique_ptr<TcxMaskEditCustomMode> probe = GetMaskEditModeClass(FMaskKind).Create(this);
  probe->CompileMask(Value);
  FEditMask = Value;
  Changed();
}

void TcxCustomMaskEditProperties::SetMaskKind(TcxEditMaskKind Value) {
  if (!SetIfChanged(FMaskKind, Value)) return;
  Changed();
}

// Any character case but ecNormal forces the flag on, whatever is asked for. Unlike the
// neighbouring setters this one calls Changed even when the value stays the same.
void TcxCustomMaskEditProperties::SetCaseInsensitive(bool Value) {
  if (CharCase() != ecNormal) Value = true;
  FCaseInsensitive = Value;
  Changed();
}

void TcxCustomMaskEditProperties::SetIgnoreMaskBlank(bool Value) {
  if (!SetIfChanged(FIgnoreMaskBlank, Value)) return;
  Changed();
}

void TcxCustomMaskEditProperties::SetKeepBlanksUnfocused(bool Value) {
  if (!SetIfChanged(FKeepBlanksUnfocused, Value)) return;
  Changed();
}

// The flag is raised before the base call, so whoever hears of the new case already finds matching
// case-insensitive. Going back to ecNormal leaves the flag as it is.
void TcxCustomMaskEditProperties::SetCharCase(TEditCharCase Value) {
  if (Value != ecNormal) FCaseInsensitive = true;
  TcxCustomTextEditProperties::SetCharCase(Value);
}

// A mask fixes the length by itself, so a masked editor takes 0, meaning no limit, in place of the
// requested value.
void TcxCustomMaskEditProperties::SetMaxLength(int Value) {
  TcxCustomTextEditProperties::SetMaxLength(IsMasked() ? 0 : Value);
}

// With a mask the value passes here unchecked; the text is tested against the mask in
// ValidateDisplayValue.
bool TcxCustomMaskEditProperties::IsEditValueValid(Variant& AEditValue, bool AEditFocused) {
  return IsMasked() || TcxCustomTextEditProperties::IsEditValueValid(AEditValue, AEditFocused);
}

int TcxCustomMaskEditProperties::GetDisplayFormatOptions() {
  return IsMasked() ? 0 : TcxCustomTextEditProperties::GetDisplayFormatOptions();
}

// Null while masked, so callers must be ready for an editor without lookup data.
TcxCustomTextEditLookupDataClass TcxCustomMaskEditProperties::GetLookupDataClass() const {
  return IsMasked() ? nullptr : TcxCustomTextEditProperties::GetLookupDataClass();
}

// Caches one mode for formatting outside an editor and builds it anew when the kind or the
// effective mask no longer matches. The properties own the result: a pointer kept across a change
// of mask may dangle. No editor is attached, so the mode's selection calls answer 0 and its
// setters do nothing.
TcxMaskEditCustomMode* TcxCustomMaskEditProperties::GetFormattingMode() {
  const TcxMaskEditCustomModeClass c = GetMaskEditModeClass(FMaskKind);
  const AnsiString mask = EditMask();
  if (!FFormattingMode || !FFormattingMode->ClassType()->InheritsFrom(c) ||
      FFormattingMode->MaskText() != mask) {
    FFormattingMode = c.Create(this);
    FFormattingMode->CompileMask(mask);
  }
  return FFormattingMode.get();
}

void TcxCustomMaskEditProperties::PrepareDisplayValue(const Variant& AEditValue,
                                                      Variant& DisplayValue, bool AEditFocused) {
  if (!IsMasked())
    return TcxCustomTextEditProperties::PrepareDisplayValue(AEditValue, DisplayValue, AEditFocused);
  const AnsiString text = VarToStr(AEditValue);
  TcxMaskEditCustomMode* mode = GetFormattingMode();
  // The full mask shape is shown while focused, for the regular-expression kinds, or when blanks
  // are to be kept; otherwise the stored form is shown. InternalSetDisplayValue in the control
  // makes the same choice, and the two must agree or a text would change its look depending on the
  // path that set it.
  if (AEditFocused || mode->ModeKind() != emkStandard || FKeepBlanksUnfocused)
    DisplayValue = mode->FormatText(text);
  else DisplayValue = mode->StoredText(text);
}

void TcxCustomMaskEditProperties::ValidateDisplayValue(Variant& ADisplayValue, TCaption& AErrorText,
                                                       bool& AError, TObject* AEdit) {
  // An error found earlier is kept with its message, and the mask is not consulted. Otherwise the
  // editor's own mode judges the text, with the cached one standing in when AEdit is no mask
  // editor. The base runs in either case and receives the outcome in AError.
  if (!AError && IsMasked()) {
    auto* edit = dynamic_cast<TcxCustomMaskEdit*>(AEdit);
    TcxMaskEditCustomMode* mode = edit && edit->Mode() ? edit->Mode() : GetFormattingMode();
    if (!mode->IsValidText(VarToStr(ADisplayValue))) {
      AError = true;
      AErrorText = GetResourceString(&cxSEditMaskInvalid);
    }
  }
  TcxCustomTextEditProperties::ValidateDisplayValue(ADisplayValue, AErrorText, AError, AEdit);
}

// ---------------------------------------------------------------------------------------------
// The mode base

TcxMaskEditCustomMode::~TcxMaskEditCustomMode() = default;

// The editor's current properties take precedence over those the mode was created with, since an
// editor can switch to a repository item's properties during the mode's life.
TcxCustomMaskEditProperties* TcxMaskEditCustomMode::Properties() const {
  return FEditor ? FEditor->GetProperties() : FProperties;
}

// The gate for access to the inner edit. The same mode class also serves the properties without an
// editor, so the accessors below fall back to 0 or an empty text instead of reaching through a
// null pointer.
bool TcxMaskEditCustomMode::HasUsableEditor() const {
  return FEditor && !FEditor->IsInnerEditAbsent();
}

bool TcxMaskEditCustomMode::EditorHasWindow() const {
  return HasUsableEditor() && FEditor->HandleAllocated();
}

void TcxMaskEditCustomMode::Beep() {
  if (FProperties->BeepOnError()) MessageBeep(0);
}

int TcxMaskEditCustomMode::SelStart() const {
  return HasUsableEditor() ? FEditor->InnerTextEdit()->SelStart() : 0;
}

int TcxMaskEditCustomMode::SelLength() const {
  return HasUsableEditor() ? FEditor->InnerTextEdit()->SelLength() : 0;
}

int TcxMaskEditCustomMode::Caret() const {
  return HasUsableEditor() ? FEditor->InnerTextEdit()->CaretPos() : 0;
}

void TcxMaskEditCustomMode::SetSelStart(int Value) {
  if (HasUsableEditor()) FEditor->InnerTextEdit()->SetSelStart(Value);
}

void TcxMaskEditCustomMode::SetSelLength(int Value) {
  if (HasUsableEditor()) FEditor->InnerTextEdit()->SetSelLength(Value);
}

AnsiString TcxMaskEditCustomMode::InnerText() const {
  return HasUsableEditor() ? FEditor->InnerTextEdit()->Text() : AnsiString();
}

bool TcxMaskEditCustomMode::ShiftFlag() const { return FEditor && FEditor->ShiftFlag(); }

void TcxMaskEditCustomMode::SetShiftFlag(bool Value) {
  if (FEditor) FEditor->SetShiftFlag(Value);
}

// Shows the text again under the current mask. During editing it starts from the displayed text,
// so input not yet posted survives a change of mask; otherwise it starts from the edit value.
void TcxMaskEditCustomMode::UpdateEditValue() {
  if (!HasUsableEditor()) return;
  Variant value;
  if (FEditor->IsEditing()) {
    AnsiString text;
    FEditor->GetDisplayText(text);
    value = Variant(FormatText(text));
  } else {
    FProperties->PrepareDisplayValue(FEditor->EditValue(), value, FEditor->IsFocused());
  }
  FEditor->SetInternalDisplayValue(value);
}

// ---------------------------------------------------------------------------------------------
// The standard mode

TcxMaskEditStandardMode::TcxMaskEditStandardMode(TcxCustomMaskEditProperties* AProperties)
    : TcxMaskEditCustomMode(AProperties), FMask(std::make_unique<TcxStandardMask>()) {}

TcxMaskEditStandardMode::~TcxMaskEditStandardMode() = default;

// Positions outside the mask are not literals, so loops may probe any index. Callers that go on to
// use the mask item must check Count themselves, as TypeChar and DeleteForward do.
bool TcxMaskEditStandardMode::IsLiteral(int APosition) const {
  if (APosition < 0 || APosition >= FMask->Count()) return false;
  return dynamic_cast<const TcxStandardMaskLiteralItem*>(FMask->Items(APosition)) != nullptr;
}

// Gives Count when the mask has no editable cell, which makes every position within such a mask
// count as the start in CaretAtStart.
int TcxMaskEditStandardMode::FirstEditable() const {
  for (int i = 0; i < FMask->Count(); ++i)
    if (!IsLiteral(i)) return i;
  return FMask->Count();
}

void TcxMaskEditStandardMode::CompileMask(const AnsiString& AMask) {
  FMaskText = AMask;
  // A fresh mask each time: nothing of an earlier mask stays behind a blank one.
  FMask = std::make_unique<TcxStandardMask>();
  if (IsMaskTextBlank(AMask)) return;
  FMask->SetMask(AMask);
  // A mask compiled without a usable editor cannot show its empty text yet; the flag leaves that
  // to ResetIfPending. A blank mask returns earlier and leaves the flag alone.
  FPendingReset = !HasUsableEditor();
}

AnsiString TcxMaskEditStandardMode::GetEmptyText() { return FMask->EmptyDisplayText(); }

AnsiString TcxMaskEditStandardMode::FormatText(const AnsiString& AText) {
  AnsiString s = AText;
  FMask->ApplyText(s, true);
  return s;
}

// Fits the text to the mask first and extracts from the result, because ExtractText works on text
// already laid out in the mask's cells. Without mask items the text is returned unchanged.
AnsiString TcxMaskEditStandardMode::StoredText(const AnsiString& AText) {
  if (FMask->Count() == 0) return AText;
  AnsiString s = AText;
  FMask->ApplyText(s, Properties()->CharCase() == ecNormal);
  FMask->ExtractText(s);
  return s;
}

bool TcxMaskEditStandardMode::IsValidText(const AnsiString& AText) {
  if (Properties()->IgnoreMaskBlank() && AText == FormatText("")) return true;
  AnsiString s = AText;
  return FMask->IsTextValid(s);
}

void TcxMaskEditStandardMode::ResetIfPending() {
  if (!FPendingReset || !HasUsableEditor()) return;
  // Lowered before the value is set, so that a nested call caused by SetEditValue finds nothing
  // left to do.
  FPendingReset = false;
  Editor()->SetEditValue(Variant(FMask->EmptyDisplayText()));
}

void TcxMaskEditStandardMode::UpdateEditValue() {
  TcxMaskEditCustomMode::UpdateEditValue();
  CaretMoved();
}

// Keeps a one-character selection as the caret: the selected cell is the one the next character
// overwrites. An empty selection is widened to one cell, and a longer one, made by the user, is
// left alone. Without a window nothing is selected.
void TcxMaskEditStandardMode::CaretMoved() {
  if (EditorHasWindow() && Properties()->IsMasked() && SelLength() == 0) SetSelLength(1);
}

void TcxMaskEditStandardMode::SetCaret(int APosition) {
  SetSelStart(APosition);
  CaretMoved();
}

// True when a move to the left has nowhere to go: the selection begins at or before the first
// editable cell and is at most one cell wide, or the caret stands at its left end. With the text
// (12) positions 0 and 1 both qualify.
bool TcxMaskEditStandardMode::CaretAtStart() {
  const int s = SelStart(), l = SelLength();
  return s <= FirstEditable() && (l < 2 || Caret() == s);
}

bool TcxMaskEditStandardMode::CaretAtEnd() { return SelStart() == int(InnerText().size()); }

bool TcxMaskEditStandardMode::CaretToHome() {
  if (ShiftFlag()) return true;
  SetCaret(0);
  // A mask that opens with a literal gets the caret on its first editable cell instead of on the
  // literal.
  if (IsLiteral(0)) CaretRight();
  return false;
}

bool TcxMaskEditStandardMode::CaretToEnd() {
  if (ShiftFlag()) return true;
  SetCaret(int(InnerText().size()));
  return false;
}

// Plain Left steps back over literals to the previous editable cell, or stays put when there is
// none. A selection of two or more cells collapses instead, to its first editable cell. With Shift
// held the answer is True, so the native edit extends the selection.
bool TcxMaskEditStandardMode::CaretLeft() {
  const int s = SelStart(), l = SelLength(), n = int(InnerText().size());
  if (ShiftFlag()) {
    if (l == 1) {
      // From the caret cell the native edit extends the selection over the cells before it.
      SetSelStart(s + 1);
      Editor()->SendInternalKey(VK_LEFT);
      Editor()->SendInternalKey(VK_LEFT);
    }
    return true;
  }
  if (l >= 2) {
    const bool toEnd = s + l >= n;
    // The search also takes in the cell just after the selection, unless the selection reaches the
    // end of the text. With (12)34, s = 0 and l = 4, it runs from 0 to 4 and stops at 1, the first
    // digit.
    const int last = toEnd ? n - 1 : s + l;
    for (int i = s; i <= last; ++i)
      if (!IsLiteral(i)) {
        SetCaret(i);
        return false;
      }
    SetCaret(toEnd ? n : s);
    return false;
  }
  int i = s - 1;
  while (i >= 0 && IsLiteral(i)) --i;
  SetCaret(i >= 0 ? i : s);
  return false;
}

// The mirror of CaretLeft: one cell goes on to the next editable one, or to the position after the
// text, and a wider selection collapses to its last editable cell. In (12)34 with s = 0 and l = 4
// the search starts at 3, a literal, and stops at 2.
bool TcxMaskEditStandardMode::CaretRight() {
  const int s = SelStart(), l = SelLength(), n = int(InnerText().size());
  if (ShiftFlag()) {
    // The one-cell caret is dropped first, so that the native edit extends from s itself and not
    // from a cell already selected.
    if (l == 1 && Caret() == s) SetSelLength(0);
    return true;
  }
  if (l < 2) {
    if (s >= n) {
      SetCaret(s);
      return false;
    }
    int i = s + 1;
    while (i < n && IsLiteral(i)) ++i;
    SetCaret(i);
    return false;
  }
  if (s + l >= n) {
    SetCaret(n);
    return false;
  }
  for (int i = s + l - 1; i >= s; --i)
    if (!IsLiteral(i)) {
      SetCaret(i);
      return false;
    }
  SetCaret(s + l - 1);
  return false;
}

// The text goes in before the caret is placed, because replacing the text of an edit window resets
// its selection.
void TcxMaskEditStandardMode::WriteText(const AnsiString& AText, int ASelStart) {
  Editor()->SetInternalDisplayValue(Variant(AText));
  SetCaret(ASelStart);
}

// Overwrites the cell at the caret and moves on; the text keeps its length. The answer is False on
// every path, so the native edit does not insert the character a second time. At the end of the
// text, or with no text, the key is dropped.
bool TcxMaskEditStandardMode::TypeChar(char& AChar) {
  AnsiString text = InnerText();
  const int n = int(text.size()), s = SelStart();
  if (n == 0 || s >= n) return false;
  if (IsLiteral(s)) {
    // CaretRight hands the move to the native edit while the Shift flag is set, and an upper-case
    // letter is typed with Shift held. Without clearing the flag the caret would stay on the
    // literal. Each repeated call starts further right, so the recursion ends at an editable cell
    // or at the end of the text.
    SetShiftFlag(false);
    if (SelLength() > 0) SetCaret(s);
    CaretRight();
    // A typed character is not matched against the literal: it goes to the next cell.
    if (SelStart() != s) return TypeChar(AChar);
    return false;
  }
  char c = AChar;
  if (s < FMask->Count() && FMask->Items(s)->Check(c)) {
    text[size_t(s)] = c;
    WriteText(text, s);
    SetShiftFlag(false);
    CaretRight();
  } else {
    Beep();
  }
  return false;
}

// Puts the mask's blank into each selected editable cell instead of removing characters, which
// would shift later cells off their mask items. With _ as the blank, (12) selected whole becomes
// (__), its literals intact, and the caret returns to the start of the selection.
bool TcxMaskEditStandardMode::DeleteForward() {
  AnsiString text = InnerText();
  const int s = SelStart(), l = SelLength(), n = int(text.size());
  for (int i = s; i < s + l && i < n; ++i)
    if (i < FMask->Count() && !IsLiteral(i)) text[size_t(i)] = FMask->Blank();
  WriteText(text, s);
  return false;
}

// A caret cell is first moved to the previous editable cell, which is then blanked; a selection of
// two or more cells is blanked where it stands.
bool TcxMaskEditStandardMode::DeleteBackward() {
  if (SelLength() <= 1) CaretLeft();
  return DeleteForward();
}

// Selects as many characters as will be pasted, so that the paste replaces cells instead of
// pushing the rest to the right. The start is remembered because the paste moves the selection.
// PasteLength must be set beforehand.
void TcxMaskEditStandardMode::BeforePaste() {
  FPasteStart = SelStart();
  SetSelLength(PasteLength());
}

void TcxMaskEditStandardMode::AfterPaste() {
  const int n = int(InnerText().size());
  // The cell after the pasted text, held inside the text. Starting at 2 with 3 characters gives 5
  // in a text of 10, but 3 in a text of 4; an empty text gives 0.
  int s = std::max(std::min(FPasteStart + PasteLength(), n - 1), 0);
  SetCaret(s);
  if (IsLiteral(s)) {
    SetShiftFlag(false);
    CaretRight();
  }
}

// ---------------------------------------------------------------------------------------------
// The editor

TcxCustomMaskEdit::TcxCustomMaskEdit(TComponent* AOwner)
    : TcxCustomTextEdit(AOwner, TcxCustomEditPropertiesClass::Of<TcxMaskEditProperties>(),
                        TcxEditDataBindingClass::Of<TcxEditDataBinding>()) {
  Init();
}

TcxCustomMaskEdit::TcxCustomMaskEdit(TComponent* AOwner,
                                     TcxCustomEditPropertiesClass APropertiesClass,
                                     TcxEditDataBindingClass ADataBindingClass)
    : TcxCustomTextEdit(AOwner, APropertiesClass, ADataBindingClass) {
  Init();
}

// Begins with a standard mode whatever the kind is, so that a mode exists before anything asks for
// one; the closing ApplyPropertiesChange swaps it if the properties name another kind.
void TcxCustomMaskEdit::Init() {
  FMode = std::make_unique<TcxMaskEditStandardMode>(GetProperties());
  FMode->SetEditor(this);
  GetProperties()->SetEmptyMaskText(FMode->GetEmptyText());
  InnerTextEdit()->SetOnMouseDown(MakeEvent<&TcxCustomMaskEdit::InnerMouseDown>(this));
  InnerTextEdit()->SetOnMouseMove(MakeEvent<&TcxCustomMaskEdit::InnerMouseMove>(this));
  // A kind whose properties come with a mask takes it now.
  ApplyPropertiesChange(nullptr);
}

TcxCustomMaskEdit::~TcxCustomMaskEdit() {
  if (InnerTextEdit()) {
    // The handlers are bound to this object and reach FMode, so they are taken off before the mode
    // is freed.
    InnerTextEdit()->SetOnMouseDown({});
    InnerTextEdit()->SetOnMouseMove({});
  }
  FMode.reset();
}

TcxCustomMaskEditProperties* TcxCustomMaskEdit::GetProperties() const {
  return static_cast<TcxCustomMaskEditProperties*>(TcxCustomEdit::GetProperties());
}

// False without a mode, so code behind this test may use FMode without checking it.
bool TcxCustomMaskEdit::IsMasked() const { return FMode && GetProperties()->IsMasked(); }

void TcxCustomMaskEdit::SendInternalKey(Word AKey) {
  if (!InnerTextEdit() || !HandleAllocated()) return;
  // SendMessage returns after the key has been handled, so the flag covers exactly that key. While
  // it is set, DoEditKeyDown returns at once; otherwise a mode that sends a key to the native edit
  // would be asked about its own key again. Restoring the former value keeps nested sends correct.
  TRestoreOnExit<bool> internal(FInternalKey);
  FInternalKey = true;
  SendMessage(InnerTextEdit()->Handle(), WM_KEYDOWN, AKey, 0);
}

void TcxCustomMaskEdit::SendInternalChar(char AChar) {
  if (!InnerTextEdit() || !HandleAllocated()) return;
  TRestoreOnExit<bool> internal(FInternalKey);
  FInternalKey = true;
  SendMessage(InnerTextEdit()->Handle(), WM_CHAR, WPARAM(Byte(AChar)), 0);
}

void TcxCustomMaskEdit::InnerMouseDown(TObject*, TMouseButton Button, TShiftState, int, int) {
  if (Button == mbLeft && IsMasked()) FMode->CaretMoved();
}

void TcxCustomMaskEdit::InnerMouseMove(TObject*, TShiftState Shift, int, int) {
  if (!Shift.Contains(ssLeft) || !IsMasked()) return;
  TRestoreOnExit<bool> shift(FShiftFlag);
  FShiftFlag = true;
  FMode->CaretMoved();
}

void TcxCustomMaskEdit::SetSelStart(int Value) {
  TcxCustomTextEdit::SetSelStart(Value);
  if (IsMasked()) FMode->CaretMoved();
}

void TcxCustomMaskEdit::SetSelLength(int Value) {
  TcxCustomTextEdit::SetSelLength(Value);
  if (IsMasked()) FMode->CaretMoved();
}

void TcxCustomMaskEdit::DoEditKeyDown(Word& Key, TShiftState Shift) {
  if (!IsMasked()) return TcxCustomTextEdit::DoEditKeyDown(Key, Shift);
  // An internal key is the native edit's alone.
  if (FInternalKey) return;
  // Key is captured by reference, so the event must be raised before Key is set to 0, or its
  // handler would see no key.
  auto afterKeyDown = [&] {
    if (TcxEditKeyEvent e = OnAfterKeyDown()) e(this, Key, Shift);
  };
  if (!CheckKeyDownEditing(Key, Shift)) {
    afterKeyDown();
    Key = 0;
    return;
  }
  if (Key == VK_TAB) return TcxCustomTextEdit::DoEditKeyDown(Key, Shift);
  FShiftFlag = Shift.Contains(ssShift);
  const bool ctrl = Shift.Contains(ssCtrl);
  const bool user = IsUserChange();
  TScopeExit restore([this, user] { SetUserChange(user); });
  // Text the mode writes from here on counts as the user's own change. The former state comes back
  // on each return path.
  SetUserChange(true);
  bool goOn = true, notify = false;
  switch (Key) {
  case VK_UP:
  case VK_DOWN:
    if (!HasPopupWindow()) {
      afterKeyDown();
      Key = 0;
    }
    break;
  case VK_LEFT:
    // Asked before the move, since the move itself changes the answer. A key that pressed against
    // the edge still reaches OnAfterKeyDown although the mode consumes it, which lets a host react
    // to leaving the editor sideways.
    notify = FMode->CaretAtStart();
    if (ctrl) {
      SendInternalKey(VK_HOME);
      goOn = FMode->CaretToHome();
    } else goOn = FMode->CaretLeft();
    break;
  case VK_RIGHT:
    notify = FMode->CaretAtEnd();
    if (ctrl) {
      SendInternalKey(VK_END);
      goOn = FMode->CaretToEnd();
    } else goOn = FMode->CaretRight();
    break;
  case VK_DELETE:
    // Shift+Delete with a selection matches neither branch: goOn stays true and the key goes on to
    // the base.
    if (!Shift.Contains(ssShift)) goOn = FMode->DeleteForward();
    else if (InnerTextEdit()->SelLength() == 0) goOn = FMode->DeleteBackward();
    break;
  case VK_HOME: goOn = FMode->CaretToHome(); break;
  case VK_END: goOn = FMode->CaretToEnd(); break;
  default: break;
  }
  // Up or Down without a popup window has already raised its event and ended here; with a popup
  // the key goes on to the base.
  if (Key == 0) return;
  if (!goOn) {
    if (notify) afterKeyDown();
    Key = 0;
    return;
  }
  TcxCustomTextEdit::DoEditKeyDown(Key, Shift);
}

void TcxCustomMaskEdit::DoEditKeyPress(char& Key) {
  if (!IsMasked()) return TcxCustomTextEdit::DoEditKeyPress(Key);
  if (Key == '\t' || Key == 27) {
    Key = 0;
    return;
  }
  if (!CheckKeyPressEditing(Key)) {
    Key = 0;
    return;
  }
  if (Key == '\r' || FInternalKey) return;
  // These control codes go to the base before the typing branch, which would otherwise try them
  // against the mask as characters.
  if (Key == 3 || Key == 22 || Key == 24) return TcxCustomTextEdit::DoEditKeyPress(Key);
  const bool user = IsUserChange();
  TScopeExit restore([this, user] { SetUserChange(user); });
  SetUserChange(true);
  bool goOn;
  if (Key == '\b') {
    goOn = FMode->DeleteBackward();
  } else {
    // Folded before the mode sees it, so the mask tests the character in the case in which it will
    // be written.
    Key = FoldCharCase(AnsiString(1, Key), GetProperties()->CharCase())[0];
    goOn = FMode->TypeChar(Key);
  }
  if (!goOn) Key = 0;
}

void TcxCustomMaskEdit::DoEditKeyUp(Word& Key, TShiftState Shift) {
  if (FInternalKey) return;
  TcxCustomTextEdit::DoEditKeyUp(Key, Shift);
}

// The selection for entry depends on AutoSelect here, while a double click makes it regardless.
void TcxCustomMaskEdit::DoEnter() {
  if (IsMasked() && GetProperties()->AutoSelect()) FMode->SelectForEntry();
  TcxCustomTextEdit::DoEnter();
}

void TcxCustomMaskEdit::DblClick() {
  if (IsMasked()) FMode->SelectForEntry();
  TcxCustomTextEdit::DblClick();
}

void TcxCustomMaskEdit::InternalSetDisplayValue(const Variant& Value) {
  // While loading, the value goes in unformatted, as the mask may not have been read yet; Loaded
  // formats it afterwards.
  if (!IsMasked() || IsLoading()) return TcxCustomTextEdit::InternalSetDisplayValue(Value);
  const AnsiString text = VarToStr(Value);
  const bool shaped =
      IsFocused() || FMode->ModeKind() != emkStandard || GetProperties()->KeepBlanksUnfocused();
  TcxCustomTextEdit::InternalSetDisplayValue(
      Variant(shaped ? FMode->FormatText(text) : FMode->StoredText(text)));
  // The mode is given the text read back from the inner edit, not the one passed in, so both hold
  // the same text even if the edit altered it.
  FMode->AssignText(InnerTextEdit()->Text());
}

void TcxCustomMaskEdit::SynchronizeDisplayValue() {
  TcxCustomTextEdit::SynchronizeDisplayValue();
  if (IsMasked() && InnerTextEdit()) FMode->AssignText(InnerTextEdit()->Text());
}

void TcxCustomMaskEdit::DisplayValueToEditValue(const Variant& ADisplayValue, Variant& EditValue,
                                                bool AEditFocused) {
  if (!IsMasked())
    return TcxCustomTextEdit::DisplayValueToEditValue(ADisplayValue, EditValue, AEditFocused);
  // The edit value takes the stored form whatever the focus, so entering or leaving the editor
  // does not by itself change the value.
  EditValue = Variant(FMode->StoredText(VarToStr(ADisplayValue)));
}

void TcxCustomMaskEdit::GetDisplayTextForMessage(AnsiString& AText) {
  // The stored form of what the inner edit shows, worked out when asked.
  if (!IsMasked()) return TcxCustomTextEdit::GetDisplayTextForMessage(AText);
  AText = FMode->StoredText(InnerTextEdit()->Text());
}

// Works in two passes: setting the value lays the text out in the inner edit, and the stored form
// is then read back from there. If the mask changed or dropped characters, the edit value is set
// again to what was kept, so value and display agree.
bool TcxCustomMaskEdit::SetDisplayTextFromMessage(const AnsiString& AText) {
  if (!IsMasked()) return TcxCustomTextEdit::SetDisplayTextFromMessage(AText);
  SetEditValue(Variant(AText));
  const AnsiString stored = FMode->StoredText(InnerTextEdit()->Text());
  if (VarToStr(EditValue()) != stored) SetEditValue(Variant(stored));
  return true;
}

void TcxCustomMaskEdit::Loaded() {
  TcxCustomTextEdit::Loaded();
  if (!IsMasked()) return;
  // Formatting a loaded value is no edit, so change events stay locked until it is done.
  LockChangeEvents(true);
  TScopeExit unlock([this] { LockChangeEvents(false); });
  InternalSetDisplayValue(Variant(InnerTextEdit()->Text()));
}

void TcxCustomMaskEdit::PasteFromClipboard() {
  if (!IsMasked()) return TcxCustomTextEdit::PasteFromClipboard();
  if (IsClipboardFormatAvailable(CF_TEXT)) PasteText(GetClipboardText());
}

void TcxCustomMaskEdit::PasteText(const AnsiString& AText) {
  if (!IsMasked()) return TcxCustomTextEdit::PasteText(AText);
  // The length must be known before BeforePaste selects the cells to replace and must last until
  // AfterPaste has placed the caret; it is then cleared.
  FMode->SetPasteLength(int(AText.size()));
  FMode->BeforePaste();
  TcxCustomTextEdit::PasteText(AText);
  FMode->AfterPaste();
  FMode->SetPasteLength(0);
}

void TcxCustomMaskEdit::CutToClipboard() {
  if (!IsMasked()) return TcxCustomTextEdit::CutToClipboard();
  if (InnerTextEdit()->SelLength() == 0) return;
  // Copied first, since the deletion overwrites the selected cells.
  CopyToClipboard();
  // A mode that leaves the deletion to the native edit gets it done there.
  if (FMode->DeleteForward()) SendInternalKey(VK_DELETE);
}

void TcxCustomMaskEdit::RepositoryItemAssigned() {
  TcxCustomTextEdit::RepositoryItemAssigned();
  // The mode follows the properties now in effect (on the item's change when one is set).
  if (FMode && !RepositoryItem() && !IsInDestruction() && !ComponentState().Contains(csLoading))
    ApplyPropertiesChange(GetProperties());
}

void TcxCustomMaskEdit::RefreshEmptyMaskText() {
  GetProperties()->SetEmptyMaskText(IsMasked() ? FMode->GetEmptyText() : AnsiString());
}

void TcxCustomMaskEdit::ReplaceMode(TcxEditMaskKind AKind) {
  FMode = GetMaskEditModeClass(AKind).Create(GetProperties());
  // The editor comes first: a mode without one would take the mask as pending a reset.
  FMode->SetEditor(this);
  // ApplyPropertiesChange detects changes by comparing these copies with the properties; a new
  // mode without them would seem to have a changed case or echo mode.
  FMode->SetCharCaseCopy(GetProperties()->CharCase());
  FMode->SetEchoModeCopy(GetProperties()->EchoMode());
}

// Brings mode, mask, character case and echo mode in line with the properties, then lets the base
// apply the rest. Without a mode or an inner edit the base does everything.
void TcxCustomMaskEdit::ApplyPropertiesChange(TObject* Sender) {
  if (!FMode || !InnerTextEdit()) return TcxCustomTextEdit::ApplyPropertiesChange(Sender);
  TcxCustomMaskEditProperties* p = GetProperties();
  int savedStart = -1, savedLength = 0;
  {
    const bool locked = p->IsChangedLocked();
    // Calls below, SetMaxLength among them, can report a change of the same properties and lead
    // back here. The lock stops that, and its former state returns before the base call.
    p->SetChangedLocked(true);
    TScopeExit unlock([p, locked] { p->SetChangedLocked(locked); });
    const AnsiString mask = p->EditMask();
    // The three comparisons are made while the old mode is still in place: ReplaceMode copies the
    // new case into the new mode, after which a case change could no longer be seen.
    const bool maskChanged = FMode->MaskText() != mask;
    const bool kindChanged = FMode->ModeKind() != p->MaskKind();
    const bool caseChanged = FMode->CharCaseCopy() != p->CharCase();
    if (kindChanged || maskChanged) {
      // A new mode for a new kind, and a mode compiled anew for a new mask: the mode never holds
      // a mask compiled for another kind.
      if (kindChanged) ReplaceMode(p->MaskKind());
      if (!IsMaskTextBlank(mask)) p->SetMaxLength(0);
      // Must follow ReplaceMode, as a new mode holds no mask, and precede UpdateEditValue, which
      // formats the shown text by it.
      FMode->CompileMask(mask);
      if (!IsMaskTextBlank(mask)) FMode->UpdateEditValue();
      else if (FMode->ModeKind() == emkStandard && InnerTextEdit()->SelLength() == 1)
        InnerTextEdit()->SetSelStart(InnerTextEdit()->SelStart());
      RefreshEmptyMaskText();
    }
    if (caseChanged) {
      // Going back to the normal case needs the inner edit released from folding and the text
      // formatted again at once. For the other cases the copy alone is updated here.
      if (p->CharCase() == ecNormal) {
        InnerTextEdit()->SetCharCase(ecNormal);
        FMode->UpdateEditValue();
      }
      FMode->SetCharCaseCopy(p->CharCase());
    }
    if (FMode->EchoModeCopy() != p->EchoMode()) {
      // The selection is saved here and put back after the base has applied the new echo mode,
      // which may disturb it. A savedStart of -1 means there is nothing to restore.
      savedStart = InnerTextEdit()->SelStart();
      savedLength = InnerTextEdit()->SelLength();
      FMode->SetEchoModeCopy(p->EchoMode());
    }
    if (p->IsMasked() && (!VarIsNull(EditValue()) || IsInnerEditAbsent())) FMode->ResetIfPending();
  }
  // Done after the mask is compiled, because the expression tested here may have just been
  // replaced along with the mode; it is passed on each time instead of being compared.
  if (auto* r = dynamic_cast<TcxMaskEditRegExprMode*>(FMode.get()); r && r->Expression())
    r->Expression()->SetCaseInsensitive(p->CaseInsensitive());
  TcxCustomTextEdit::ApplyPropertiesChange(Sender);
  if (savedStart >= 0) {
    InnerTextEdit()->SetSelStart(savedStart);
    InnerTextEdit()->SetSelLength(savedLength);
  }
}
