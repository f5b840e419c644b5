#pragma once
// The check box editor: a value shown as one of three states (unchecked, checked, grayed) by a
// box glyph and an optional caption. The properties map each state to an edit value; a value
// equal to none of the three shows as grayed and is not a valid edit value of the kind. Grid
// columns of Boolean data paint and edit their cells through these properties.
//
// Toggle order: unchecked, (grayed when AllowGrayed), checked, unchecked. The user toggles with
// the mouse (pressed and released over the box), Space (pressed and released; in place a Space
// character toggles at once) and the caption's accelerator. A read-only editor never toggles.
//
// GUI thread only.

#include "grid/editors/cxEdit.h"

class TBitmap;

enum TcxCheckBoxState : int { cbsUnchecked, cbsChecked, cbsGrayed };
DECLARE_ENUM_TYPEINFO(TcxCheckBoxState, cbsUnchecked, cbsChecked, cbsGrayed)
// How the grayed state looks.
enum TcxCheckBoxNullValueShowingStyle : int { nssUnchecked, nssInactive, nssGrayedChecked };
DECLARE_ENUM_TYPEINFO(TcxCheckBoxNullValueShowingStyle, nssUnchecked, nssInactive, nssGrayedChecked)

// Check box view states.
constexpr int cbvsNormal = 0, cbvsHot = 1, cbvsPressed = 2, cbvsDisabled = 3;

class TcxCustomCheckBoxProperties : public TcxCustomEditProperties {
  DECLARE_CLASS(TcxCustomCheckBoxProperties, TcxCustomEditProperties)
public:
  explicit TcxCustomCheckBoxProperties(TPersistent* AOwner);
  ~TcxCustomCheckBoxProperties() override;
  // From check box properties: AllowGrayed, FullFocusRect, Glyph, GlyphCount, MultiLine,
  // NullStyle and the three values through their writers, one Changed at the end; the caption
  // and the display texts are not copied.
  void Assign(TPersistent* Source) override;

  TcxCustomEditClass GetContainerClass() const override;
  TcxCustomEditViewDataClass GetViewDataClass() const override;
  TcxCustomEditViewInfoClass GetViewInfoClass() const override;
  TcxCustomEditStyleClass GetStyleClass() const override;
  bool CanCompareEditValues() override { return true; }
  bool FiresOwnChangeEvent() override { return true; }
  int GetSupportedOperations() override {
    return esoHotTrack | esoFiltering | esoShowingCaption | esoSorting;
  }
  // The value is exactly (type and value) one of the three mapped values.
  bool IsEditValueValid(Variant& AEditValue, bool AEditFocused) override;
  // The state as an integer: checked and unchecked by the loose comparison of the editors,
  // anything else grayed.
  void PrepareDisplayValue(const Variant& AEditValue, Variant& DisplayValue,
                           bool AEditFocused) override;
  bool DrawsPreparedValue() const override { return true; }
  void GetDisplayText(const Variant& AEditValue, AnsiString& AText) override;

  TcxCheckBoxState StateOfValue(const Variant& AEditValue) const;
  Variant ValueOfState(TcxCheckBoxState AState) const;

  bool AllowGrayed() const { return FAllowGrayed; }
  void SetAllowGrayed(bool Value) { FAllowGrayed = Value; }
  const TCaption& Caption() const { return FCaption; }
  // Marks the caption assigned; a different text (case-sensitive) is stored and reported.
  void SetCaption(const TCaption& Value);
  bool IsCaptionAssigned() const { return FCaptionAssigned; }
  // The editor's Name shown until a caption is assigned: stored without marking it assigned.
  void SetCaptionFromName(const TCaption& Value);
  const AnsiString& DisplayChecked() const { return FDisplayChecked; }
  void SetDisplayChecked(const AnsiString& Value) { FDisplayChecked = Value; }
  const AnsiString& DisplayGrayed() const { return FDisplayGrayed; }
  void SetDisplayGrayed(const AnsiString& Value) { FDisplayGrayed = Value; }
  const AnsiString& DisplayUnchecked() const { return FDisplayUnchecked; }
  void SetDisplayUnchecked(const AnsiString& Value) { FDisplayUnchecked = Value; }
  bool FullFocusRect() const { return FFullFocusRect; }
  void SetFullFocusRect(bool Value);
  // Created on first read.
  TBitmap* Glyph();
  TBitmap* GlyphIfAny() const { return FGlyph; }
  // Nil frees the glyph, else it is copied; always reports a change.
  void SetGlyph(TBitmap* Value);
  int GlyphCount() const { return FGlyphCount; }
  // Reports a change only when a glyph exists.
  void SetGlyphCount(int Value);
  bool MultiLine() const { return FMultiLine; }
  void SetMultiLine(bool Value);
  TcxCheckBoxNullValueShowingStyle NullStyle() const { return FNullStyle; }
  void SetNullStyle(TcxCheckBoxNullValueShowingStyle Value);
  const Variant& ValueChecked() const;
  const Variant& ValueGrayed() const;
  const Variant& ValueUnchecked() const;
  // Refused silently: Null (checked and unchecked) and a value one of the three already holds,
  // so that no two states share a value.
  void SetValueChecked(const Variant& Value);
  void SetValueGrayed(const Variant& Value);
  void SetValueUnchecked(const Variant& Value);

  // The caption is stored as the defined property "Caption" exactly when it was assigned (an
  // empty assigned caption too), and read back through SetCaption: a caption taken from the
  // editor's Name is never stored.
  void DefineProperties(TFiler* Filer) override;

  // Stored tests of the published values.
  bool IsGlyphStored() const;
  bool IsDisplayCheckedStored() const;
  bool IsDisplayGrayedStored() const;
  bool IsDisplayUncheckedStored() const;
  bool IsValueCheckedStored() const;
  bool IsValueGrayedStored() const;
  bool IsValueUncheckedStored() const;

private:
  bool SharesValue(const Variant& Value) const;
  void SetValue(std::unique_ptr<Variant>& Field, const Variant& Value, bool AllowNull);
  void GlyphChanged(TObject*) { Changed(); }

  bool FAllowGrayed = false;
  TCaption FCaption;
  bool FCaptionAssigned = false;
  AnsiString FDisplayChecked, FDisplayGrayed, FDisplayUnchecked;
  bool FFullFocusRect = false;
  TBitmap* FGlyph = nullptr; // owned
  int FGlyphCount = 6;
  bool FMultiLine = false;
  TcxCheckBoxNullValueShowingStyle FNullStyle = nssGrayedChecked;
  std::unique_ptr<Variant> FValueChecked, FValueGrayed, FValueUnchecked;
};

class TcxCheckBoxProperties : public TcxCustomCheckBoxProperties {
  DECLARE_CLASS(TcxCheckBoxProperties, TcxCustomCheckBoxProperties)
public:
  using TcxCustomCheckBoxProperties::TcxCustomCheckBoxProperties;
};

class TcxCheckBoxStyle : public TcxCustomEditStyle {
  DECLARE_CLASS(TcxCheckBoxStyle, TcxCustomEditStyle)
public:
  using TcxCustomEditStyle::TcxCustomEditStyle;
};

class TcxCustomCheckBoxViewInfo : public TcxCustomEditViewInfo {
  DECLARE_CLASS(TcxCustomCheckBoxViewInfo, TcxCustomEditViewInfo)
public:
  TcxCustomCheckBoxViewInfo() = default;
  void Assign(TcxContainerViewInfo* Source) override;
  std::unique_ptr<TcxRegion> GetUpdateRegion(TcxContainerViewInfo* Old) override;
  void Offset(int DX, int DY) override;
  bool IsHotTrack() const override { return true; }
  bool NeedShowHintEx(TcxCanvas*, const TPoint&, TRect&, bool&, AnsiString&,
                      const TRect&) override {
    return false;
  }
  // Also invalidates the glyph (without erasing) when the view or themed state differ.
  bool Repaint(TWinControl* AControl, TcxCustomEditViewInfo* APrevious,
               const TRect* AExcluded) override;

  TAlignment Alignment = taLeftJustify;
  TcxEditBorderStyle PaintedBorderStyle = ebsNone;
  TCaption Caption;
  int DrawTextFlags = 0;
  TBitmap* Glyph = nullptr; // the properties'; not owned
  int GlyphCount = 6;
  TRect CheckBoxRect; // the glyph
  // The caption's rectangle (the inherited text rectangle keeps the frame's content, which the
  // window region is cut to).
  TRect CaptionRect;
  int CheckBoxViewState = cbvsNormal;
  TRect FocusRect;
  bool FullFocusRect = false;
  bool IsUserGlyph = false;
  TcxCheckBoxNullValueShowingStyle NullStyle = nssGrayedChecked;
  TcxCheckBoxState State = cbsUnchecked;
  int ThemedState = 0;
  bool ParentBackground = false;

protected:
  void InternalPaint(TcxCanvas* ACanvas) override;

private:
  bool GlyphDiffers(const TcxCustomCheckBoxViewInfo* Old) const {
    return Old->CheckBoxViewState != CheckBoxViewState || Old->ThemedState != ThemedState ||
           Old->State != State;
  }
};

// Draws the check mark of the view info: the user glyph strip's image for the state, else the
// themed button part, else the classic frame control.
void DrawCheckBoxGlyph(TcxCanvas* ACanvas, TcxCustomCheckBoxViewInfo* AViewInfo);

class TcxCustomCheckBoxViewData : public TcxCustomEditViewData {
  DECLARE_CLASS(TcxCustomCheckBoxViewData, TcxCustomEditViewData)
public:
  using TcxCustomEditViewData::TcxCustomEditViewData;
  void Calculate(TcxCanvas* ACanvas, const TRect& ABounds, bool AIsMouseEvent,
                 TcxCustomEditViewInfo* AViewInfo, TShiftState AShift, int AButton,
                 const TPoint& P) override;
  void CalculateDisplayValue(TcxCanvas* ACanvas, const Variant& ADisplayValue,
                             TcxCustomEditViewInfo* AViewInfo) override;
  // The check box paints no container border.
  TcxContainerBorderStyle GetContainerBorderStyle(int) const override { return cbsNone; }
  void CalculateEditConstantPartSize(TcxCanvas* ACanvas, TSize& Size,
                                     TcxCustomEditViewInfo* AViewInfo,
                                     TSize& MinContentSize) override;
  // The caption's text flags for the alignment and MultiLine.
  int GetDrawTextFlags() const;

private:
  TcxCustomCheckBoxProperties* Props() const;
  void CalculateCheckBoxState(TcxCustomCheckBoxViewInfo* AViewInfo);
};

class TcxCustomCheckBox : public TcxCustomEdit {
  DECLARE_CLASS(TcxCustomCheckBox, TcxCustomEdit)
public:
  explicit TcxCustomCheckBox(TComponent* AOwner);
  TcxCustomCheckBoxProperties* Properties() const;
  TcxCustomCheckBoxViewInfo* CheckBoxViewInfo() const;

  TcxCheckBoxState State();
  void SetState(TcxCheckBoxState Value);
  bool Checked() { return State() == cbsChecked; }
  void SetChecked(bool Value) { SetState(Value ? cbsChecked : cbsUnchecked); }
  // A user change: unchecked to grayed (AllowGrayed) or checked, checked to unchecked, grayed
  // to checked; posted at once with ImmediatePost.
  virtual void Toggle();
  void Clear() override { SetChecked(false); }
  bool PressedByKey() const { return FPressedByKey; }
  Variant DisplayValueToEditValue(TcxCheckBoxState AState) const;

  void ApplyPropertiesChange(TObject* Sender) override;
  void GetEditSizeLimits(TcxEditSizeLimits& Limits) override;
  void SetName(const AnsiString& NewName) override;
  void Dispatch(TMessage& Message) override;

protected:
  void DoEditKeyDown(Word& Key, TShiftState Shift) override;
  void DoEditKeyPress(char& Key) override;
  void DoEditKeyUp(Word& Key, TShiftState Shift) override;
  void InternalSetEditValue(const Variant& Value, bool AValidateEditValue) override;
  void ProcessButtonStates(TcxCustomEditViewInfo* APrevious) override;
  void Paint() override;
  TcxContainerStyleValues GetNotPublishedStyleValues() const override;

private:
  void SetViewState(int Value);
  bool FPressedByKey = false;
};

class TcxCheckBox : public TcxCustomCheckBox {
  DECLARE_CLASS(TcxCheckBox, TcxCustomCheckBox)
public:
  using TcxCustomCheckBox::TcxCustomCheckBox;
  // Published: the properties are stored with the editor in a form description.
  TcxCustomCheckBoxProperties* Properties() const { return TcxCustomCheckBox::Properties(); }
};

// The check box: its properties class in the editors' registry, its control class with the form
// reader.
// Called once by the library's start-up.
void RegisterCheckBox();
