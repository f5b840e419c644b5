#pragma once
// The mask editor (unit cxMaskEdit): a text editor whose entries must fit a mask, applied
// keystroke by keystroke to its inner edit.
//
// The mask text (EditMask) is read by its kind (MaskKind): a fixed-position standard mask
// (emkStandard, TcxStandardMask), a regular expression (emkRegExpr, TcxRegExpr) or a regular
// expression that also inserts the literals it forces (emkRegExprEx). The logic of each kind
// sits in a mode object behind one interface (TcxMaskEditCustomMode); the editor owns one
// mode, and the properties keep one more, without an editor, to format values for hosts that
// paint cells without a control.
//
// Key operations of a mode (DeleteBackward .. TypeChar) answer True when the key is to go on to
// the inner edit's own processing, False when the mode handled or refused it. A refused key
// beeps when the properties' BeepOnError is set.
//
// Internal keys: the editor sends itself keys (Home, Left, Delete, characters) with the
// internal-key flag set; the mask handling lets them through untouched, so only the native edit
// acts on them.
//
// Text is single-byte; positions count characters of the inner edit's text. GUI thread only.
//
// File map: cxMaskEdit.cpp (properties, the mode base, the standard mode, the editor),
// cxMaskEditRegExprModes.cpp (the two regular-expression modes).

#include <memory>

#include "grid/editors/cxTextEdit.h"

class TcxStandardMask;
class TcxRegExpr;
class TcxCustomMaskEdit;
class TcxCustomMaskEditProperties;
class TcxMaskEditCustomMode;

using TcxEditMask = AnsiString;

enum TcxEditMaskKind { emkStandard = 0, emkRegExpr = 1, emkRegExprEx = 2 };
DECLARE_ENUM_TYPEINFO(TcxEditMaskKind, emkStandard, emkRegExpr, emkRegExprEx)

class EcxMaskEditError : public Exception {
  DECLARE_CLASS(EcxMaskEditError, Exception)
public:
  using Exception::Exception;
};

// Empty, or made only of NUL, TAB, LF, FF, CR and blanks: no mask in effect.
bool IsMaskTextBlank(const AnsiString& AMask);

using TcxMaskEditCustomModeClass = TClassRef<TcxMaskEditCustomMode, TcxCustomMaskEditProperties>;
// The mode class of a kind.
TcxMaskEditCustomModeClass GetMaskEditModeClass(TcxEditMaskKind AKind);

// ---------------------------------------------------------------------------------------------
// Properties

class TcxCustomMaskEditProperties : public TcxCustomTextEditProperties {
  DECLARE_CLASS(TcxCustomMaskEditProperties, TcxCustomTextEditProperties)
public:
  explicit TcxCustomMaskEditProperties(TPersistent* AOwner);
  ~TcxCustomMaskEditProperties() override;
  // Within one update: the inherited settings, then the mask settings (the mask through its
  // writer, so that a bad expression is refused).
  void Assign(TPersistent* Source) override;

  // A kind change across the standard and regular-expression families empties the mask unless
  // the mask was set in the same update.
  void Changed() override;
  TcxCustomEditClass GetContainerClass() const override;
  // With a mask every value is acceptable; the lookup items and display formats are off.
  bool IsEditValueValid(Variant& AEditValue, bool AEditFocused) override;
  int GetDisplayFormatOptions() override;
  TcxCustomTextEditLookupDataClass GetLookupDataClass() const override;
  // Focused, for the regular-expression kinds or with KeepBlanksUnfocused the value shaped for
  // editing; otherwise its stored form. Without a mask as inherited.
  void PrepareDisplayValue(const Variant& AEditValue, Variant& DisplayValue,
                           bool AEditFocused) override;
  // The editor's mode judges the text ("The edit value is invalid"); then the text editor's
  // validation.
  void ValidateDisplayValue(Variant& ADisplayValue, TCaption& AErrorText, bool& AError,
                            TObject* AEdit) override;
  void SetCharCase(TEditCharCase Value) override;
  // 0 while a mask is in effect.
  void SetMaxLength(int Value) override;

  // With emkStandard and a blank stored mask, the defaults provider's edit mask (a data
  // field's); otherwise the stored mask.
  TcxEditMask EditMask() const;
  // A different mask is compiled first by a mode of the current kind: EcxMaskEditError for a
  // bad expression, and nothing changes.
  void SetEditMask(const TcxEditMask& Value);
  const TcxEditMask& StoredEditMask() const { return FEditMask; }
  TcxEditMaskKind MaskKind() const { return FMaskKind; }
  void SetMaskKind(TcxEditMaskKind Value);
  bool CaseInsensitive() const { return FCaseInsensitive; }
  // Forced True while CharCase is not ecNormal.
  void SetCaseInsensitive(bool Value);
  bool IgnoreMaskBlank() const { return FIgnoreMaskBlank; }
  void SetIgnoreMaskBlank(bool Value);
  bool KeepBlanksUnfocused() const { return FKeepBlanksUnfocused; }
  void SetKeepBlanksUnfocused(bool Value);
  // A mask is in effect: the effective EditMask is not blank.
  bool IsMasked() const;
  // The text of an empty entry, kept up to date by the mask editor.
  const AnsiString& GetEmptyMaskText() const { return FEmptyMaskText; }
  void SetEmptyMaskText(const AnsiString& Value) { FEmptyMaskText = Value; }

protected:
  // The mode that formats values without an editor, made anew when missing, of another kind or
  // set up for another mask.
  TcxMaskEditCustomMode* GetFormattingMode();

private:
  friend class TcxCustomMaskEdit;
  void ReconcileMask();
  TcxEditMask FEditMask;
  TcxEditMaskKind FMaskKind = emkStandard;
  bool FCaseInsensitive = true;
  bool FIgnoreMaskBlank = false;
  bool FKeepBlanksUnfocused = false;
  AnsiString FEmptyMaskText;
  std::unique_ptr<TcxMaskEditCustomMode> FFormattingMode;
  // The kind and mask of the last change, against which the next one is judged.
  TcxEditMaskKind FReconciledKind = emkStandard;
  TcxEditMask FReconciledMask;
};

// The published mask properties; registered as "MaskEdit".
class TcxMaskEditProperties : public TcxCustomMaskEditProperties {
  DECLARE_CLASS(TcxMaskEditProperties, TcxCustomMaskEditProperties)
public:
  using TcxCustomMaskEditProperties::TcxCustomMaskEditProperties;
};

// ---------------------------------------------------------------------------------------------
// The mode interface

// S is the inner edit's SelStart, L its SelLength. A mode without an editor only formats and
// validates.
class TcxMaskEditCustomMode : public TObject {
  DECLARE_CLASS(TcxMaskEditCustomMode, TObject)
public:
  using FactoryArg = TcxCustomMaskEditProperties;
  explicit TcxMaskEditCustomMode(TcxCustomMaskEditProperties* AProperties)
      : FProperties(AProperties) {}
  ~TcxMaskEditCustomMode() override;

  // 0 standard, 1 regular expression, 2 extended.
  virtual int ModeKind() const = 0;
  virtual void AfterPaste() {}
  virtual void CompileMask(const AnsiString& AMask) = 0;
  virtual AnsiString GetEmptyText() = 0;
  virtual AnsiString FormatText(const AnsiString& AText) = 0;
  virtual void SelectForEntry() {}
  virtual bool CaretAtStart() = 0;
  virtual bool CaretAtEnd() = 0;
  virtual bool IsValidText(const AnsiString& AText) = 0;
  virtual void CaretMoved() {}
  virtual void BeforePaste() {}
  virtual bool DeleteBackward() = 0;
  virtual bool DeleteForward() = 0;
  virtual bool CaretToEnd() = 0;
  virtual bool CaretToHome() = 0;
  virtual bool CaretLeft() = 0;
  virtual bool CaretRight() = 0;
  virtual bool TypeChar(char& AChar) = 0;
  virtual void AssignText(const AnsiString&) {}
  // Refreshes the inner text from the editor's value (while editing, the shown text shaped
  // anew).
  virtual void UpdateEditValue();
  virtual void ResetIfPending() {}
  virtual AnsiString StoredText(const AnsiString& AText) = 0;

  TcxCustomMaskEdit* Editor() const { return FEditor; }
  void SetEditor(TcxCustomMaskEdit* Value) { FEditor = Value; }
  // The editor's active properties (a repository item's ones may go at any time), else the
  // properties the mode was made for.
  TcxCustomMaskEditProperties* Properties() const;
  // The properties of a mode without an editor.
  void SetProperties(TcxCustomMaskEditProperties* Value) { FProperties = Value; }
  // The mask text the mode was set up with.
  const AnsiString& MaskText() const { return FMaskText; }
  TEditCharCase CharCaseCopy() const { return FCharCase; }
  void SetCharCaseCopy(TEditCharCase Value) { FCharCase = Value; }
  TcxEditEchoMode EchoModeCopy() const { return FEchoMode; }
  void SetEchoModeCopy(TcxEditEchoMode Value) { FEchoMode = Value; }
  // Characters being pasted; 0 otherwise.
  int PasteLength() const { return FPasteLength; }
  void SetPasteLength(int Value) { FPasteLength = Value; }
  // An editor is attached and its inner edit exists.
  bool HasUsableEditor() const;

protected:
  // The platform's beep, when the properties' BeepOnError is set.
  void Beep();
  int SelStart() const;
  int SelLength() const;
  // The active end of the selection.
  int Caret() const;
  void SetSelStart(int Value);
  void SetSelLength(int Value);
  // The inner edit's text ("" without an editor).
  AnsiString InnerText() const;
  // The Shift state of the editor's last key-down.
  bool ShiftFlag() const;
  void SetShiftFlag(bool Value);
  bool EditorHasWindow() const;

  AnsiString FMaskText;
  bool FPendingReset = false;

private:
  TcxCustomMaskEdit* FEditor = nullptr;
  TcxCustomMaskEditProperties* FProperties;
  TEditCharCase FCharCase = ecNormal;
  TcxEditEchoMode FEchoMode = eemNormal;
  int FPasteLength = 0;
};

// ---------------------------------------------------------------------------------------------
// The standard mode

// While focused the inner text is the full mask text (the blanks with the entered characters)
// and the caret is shown as a one-character selection: the character that typing replaces.
class TcxMaskEditStandardMode : public TcxMaskEditCustomMode {
  DECLARE_CLASS(TcxMaskEditStandardMode, TcxMaskEditCustomMode)
public:
  explicit TcxMaskEditStandardMode(TcxCustomMaskEditProperties* AProperties);
  ~TcxMaskEditStandardMode() override;

  int ModeKind() const override { return emkStandard; }
  void AfterPaste() override;
  void CompileMask(const AnsiString& AMask) override;
  AnsiString GetEmptyText() override;
  AnsiString FormatText(const AnsiString& AText) override;
  bool CaretAtStart() override;
  bool CaretAtEnd() override;
  bool IsValidText(const AnsiString& AText) override;
  void CaretMoved() override;
  void BeforePaste() override;
  bool DeleteBackward() override;
  bool DeleteForward() override;
  bool CaretToEnd() override;
  bool CaretToHome() override;
  bool CaretLeft() override;
  bool CaretRight() override;
  bool TypeChar(char& AChar) override;
  void AssignText(const AnsiString&) override { CaretMoved(); }
  void UpdateEditValue() override;
  void ResetIfPending() override;
  AnsiString StoredText(const AnsiString& AText) override;

  TcxStandardMask* Mask() const { return FMask.get(); }

private:
  bool IsLiteral(int APosition) const;
  // The first editable position (the mask's count when there is none).
  int FirstEditable() const;
  // S at the position, the caret shown as the one-character selection there.
  void SetCaret(int APosition);
  // Sets the text as the editor's display value and puts the selection back at S.
  void WriteText(const AnsiString& AText, int ASelStart);

  std::unique_ptr<TcxStandardMask> FMask;
  int FPasteStart = 0;
};

// ---------------------------------------------------------------------------------------------
// The regular-expression modes

// The text is split at the caret into a head (before it) and a tail (after it); the expression's
// automaton has accepted exactly the head, so each keystroke costs one automaton step plus a
// check of the tail. A tail that an edit makes unacceptable is deleted rather than the edit
// refused.
class TcxMaskEditRegExprMode : public TcxMaskEditCustomMode {
  DECLARE_CLASS(TcxMaskEditRegExprMode, TcxMaskEditCustomMode)
public:
  explicit TcxMaskEditRegExprMode(TcxCustomMaskEditProperties* AProperties);
  ~TcxMaskEditRegExprMode() override;

  int ModeKind() const override { return emkRegExpr; }
  void AfterPaste() override;
  void BeforePaste() override;
  void CompileMask(const AnsiString& AMask) override;
  AnsiString GetEmptyText() override { return ""; }
  AnsiString FormatText(const AnsiString& AText) override;
  void SelectForEntry() override;
  bool CaretAtStart() override;
  bool CaretAtEnd() override;
  bool IsValidText(const AnsiString& AText) override;
  void CaretMoved() override { FResync = true; }
  bool DeleteBackward() override;
  bool DeleteForward() override;
  bool CaretToEnd() override;
  bool CaretToHome() override;
  bool CaretLeft() override;
  bool CaretRight() override;
  bool TypeChar(char& AChar) override;
  void AssignText(const AnsiString& AText) override;
  void UpdateEditValue() override;
  AnsiString StoredText(const AnsiString& AText) override { return AText; }

  virtual void CutSelection();
  virtual void RestoreSelection();

  TcxRegExpr* Expression() const { return FRegExpr.get(); }
  const AnsiString& Head() const { return FHead; }
  const AnsiString& Tail() const { return FTail; }

protected:
  // The expression's source compiled anew into a fresh expression (nil without a compiled one).
  std::unique_ptr<TcxRegExpr> CreateTemporaryExpression();
  void Synchronize();
  void MoveRight();
  void MoveLeft();
  // Whether the tail still fits after the head; the automaton ends where it started.
  bool CheckTail();
  // Deletes the tail from the shown text right after S; the caret goes to the end.
  void DiscardTail();

  std::unique_ptr<TcxRegExpr> FRegExpr;
  AnsiString FHead, FTail;
  AnsiString FCutSelection;
  bool FCutFromTail = false;
  bool FResync = false;
  int FPasteSuffix = 0; // characters after the selection a paste replaces
};

// The regular-expression mode with auto-completion: the literals the expression forces after a
// typed character are inserted at once and are deleted and skipped together with it.
class TcxMaskEditRegExprExMode : public TcxMaskEditRegExprMode {
  DECLARE_CLASS(TcxMaskEditRegExprExMode, TcxMaskEditRegExprMode)
public:
  explicit TcxMaskEditRegExprExMode(TcxCustomMaskEditProperties* AProperties);
  ~TcxMaskEditRegExprExMode() override;

  int ModeKind() const override { return emkRegExprEx; }
  void CompileMask(const AnsiString& AMask) override;
  AnsiString GetEmptyText() override;
  AnsiString FormatText(const AnsiString& AText) override;
  void SelectForEntry() override;
  bool IsValidText(const AnsiString& AText) override;
  void BeforePaste() override;
  bool DeleteBackward() override;
  bool DeleteForward() override;
  bool CaretToEnd() override;
  bool CaretToHome() override;
  bool CaretLeft() override;
  bool CaretRight() override;
  bool TypeChar(char& AChar) override;
  void AssignText(const AnsiString& AText) override;
  void ResetIfPending() override;
  void CutSelection() override;
  void RestoreSelection() override;

private:
  void LiteralInserted(char C) { FLiterals += C; }
  void LiteralRemoved() { ++FRemovedCount; }
  void TempLiteralInserted(char C) { FTempLiterals += C; }
  void ResetCollection() {
    FLiterals.clear();
    FRemovedCount = 0;
  }
  // Auto-completion off and on again: the literals forced at the automaton's position are
  // taken and collected.
  void CompleteHere();
  // The literals a fresh expression forces at its start.
  AnsiString LeadingLiterals();
  // Brings head and tail to the inner edit's text and selection: the head ends at S (at S + L
  // with a selection), unit by unit.
  void SynchronizeEx();
  // Synchronises; whether Left or Right moves the caret by a unit (nothing selected, no Shift),
  // else the native edit moves it and the mode follows on the next key.
  bool MovesByUnit();
  // The automaton restarted and fed AText as a user would type it: each character with the
  // literals it forces, a character equal to the literal just forced taking its place.
  // Answers how many characters fitted; AOut gets them with their literals.
  int Feed(const AnsiString& AText, AnsiString& AOut, bool AStopAtRefusal);
  // The text made anew from the part before the caret, an optional typed character and the part
  // after it: the part after it stays only when all of it still fits. Answers False when the
  // typed character is refused (nothing changes then).
  bool Rebuild(const AnsiString& APrefix, const char* ATyped, const AnsiString& ASuffix);
  // The leading literals cannot be selected away: a range starting inside them starts after.
  void ClampToLeadingLiterals(int& AStart, int& AEnd);

  AnsiString FLiterals;
  int FRemovedCount = 0;
  // The literals of temporary expressions (empty text, validation).
  AnsiString FTempLiterals;
};

// ---------------------------------------------------------------------------------------------
// The editor

class TcxCustomMaskEdit : public TcxCustomTextEdit {
  DECLARE_CLASS(TcxCustomMaskEdit, TcxCustomTextEdit)
public:
  using FactoryArg = TComponent;
  explicit TcxCustomMaskEdit(TComponent* AOwner);
  ~TcxCustomMaskEdit() override;

  TcxCustomMaskEditProperties* GetProperties() const;
  TcxMaskEditCustomMode* Mode() const { return FMode.get(); }
  // The active properties have a mask in effect.
  bool IsMasked() const;
  bool IsInnerEditAbsent() const { return InnerTextEdit() == nullptr; }
  // True while the editor sends itself a key.
  bool InternalKeyFlag() const { return FInternalKey; }
  bool ShiftFlag() const { return FShiftFlag; }
  void SetShiftFlag(bool Value) { FShiftFlag = Value; }
  // A key-down or character the native edit alone processes.
  void SendInternalKey(Word AKey);
  void SendInternalChar(char AChar);

  void SetSelStart(int Value) override;
  void SetSelLength(int Value) override;
  void CutToClipboard() override;
  void PasteFromClipboard() override;
  void PasteText(const AnsiString& AText) override;
  void SynchronizeDisplayValue() override;
  void ApplyPropertiesChange(TObject* Sender) override;
  void Loaded() override;

protected:
  TcxCustomMaskEdit(TComponent* AOwner, TcxCustomEditPropertiesClass APropertiesClass,
                    TcxEditDataBindingClass ADataBindingClass);
  void DoEditKeyDown(Word& Key, TShiftState Shift) override;
  void DoEditKeyPress(char& Key) override;
  void DoEditKeyUp(Word& Key, TShiftState Shift) override;
  void DoEnter() override;
  void DblClick() override;
  void InternalSetDisplayValue(const Variant& Value) override;
  void GetDisplayTextForMessage(AnsiString& AText) override;
  bool SetDisplayTextFromMessage(const AnsiString& AText) override;
  void DisplayValueToEditValue(const Variant& ADisplayValue, Variant& EditValue,
                               bool AEditFocused) override;
  void RepositoryItemAssigned() override;

private:
  void Init();
  void InnerMouseDown(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y);
  void InnerMouseMove(TObject* Sender, TShiftState Shift, int X, int Y);
  void RefreshEmptyMaskText();
  void ReplaceMode(TcxEditMaskKind AKind);

  std::unique_ptr<TcxMaskEditCustomMode> FMode;
  bool FInternalKey = false;
  bool FShiftFlag = false;
  TMouseEvent FInnerMouseDown;
  TMouseMoveEvent FInnerMouseMove;
};

class TcxMaskEdit : public TcxCustomMaskEdit {
  DECLARE_CLASS(TcxMaskEdit, TcxCustomMaskEdit)
public:
  explicit TcxMaskEdit(TComponent* AOwner) : TcxCustomMaskEdit(AOwner) {}
};

// The mask editor: its properties class in the editors' registry, its control class with the form
// reader.
// Called once by the library's start-up.
void RegisterMaskEdit();
