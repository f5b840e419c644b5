#pragma once
// The owner-drawn radio button: with native style and visual themes the themed radio part,
// otherwise the shared radio glyph images of the foundation (measured once from the system's
// radio glyph, each of the 48 images rendered once) in the flat, standard or ultra-flat look,
// with hot and pressed states. The radio group's buttons and the grid's radio cells draw the
// same glyphs.
//
// Button states (ButtonState): 0 disabled, 1 hot, 2 normal, 3 pressed.
// GUI thread only.

#include <memory>

#include "grid/foundation/cxLookAndFeels.h"
#include "platform/forms/StdCtrls.h"

class TcxCanvas;
class TcxRadioButtonMouseTracker;

enum TcxRadioButtonState { rbsDisabled, rbsHot, rbsNormal, rbsPressed };

// The painter's button state a radio button state draws in.
TcxButtonState RadioButtonStateToButtonState(TcxRadioButtonState AState);

class TcxRadioButton : public TRadioButton {
  DECLARE_CLASS(TcxRadioButton, TRadioButton)
public:
  explicit TcxRadioButton(TComponent* AOwner);
  ~TcxRadioButton() override;

  TcxLookAndFeel* LookAndFeel() const { return FLookAndFeel.get(); }
  void SetLookAndFeel(TcxLookAndFeel* Value) { FLookAndFeel->Assign(Value); }
  // Without it the caption goes right of (or left of) the glyph on a single line.
  bool WordWrap() const { return FWordWrap; }
  void SetWordWrap(bool Value);
  // True: the parent's background shows around the glyph and caption (themed painting).

  TcxRadioButtonState ButtonState() const { return FButtonState; }
  // Where the glyph was painted last (client coordinates).
  const TRect& GlyphRect() const { return FGlyphRect; }
  void Dispatch(TMessage& Message) override;

  // Deflates the caption rectangle by the margins of the case (in place, alignment, word wrap,
  // native).
  virtual void AdjustCaptionRect(TRect& R, bool ANative);
  // The radio group's buttons answer their group's in-place state.
  virtual bool IsInplace() const { return false; }
  virtual void LookAndFeelChanged();
  virtual void PaintButton(TcxCanvas* ACanvas);
  // The state from the pointer: disabled, normal at design time, while captured pressed inside
  // and hot outside, otherwise normal outside or with a mouse button held, hot inside.
  virtual void UpdateButtonState(int AMouseButton, TShiftState AShift, TPoint P);

protected:
  void DoEnter() override;
  void DrawButton(TCanvas* Canvas) override;
  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void MouseMove(TShiftState Shift, int X, int Y) override;

private:
  friend class TcxRadioButtonMouseTracker;
  void LookAndFeelChangedHandler(TcxLookAndFeel* Sender, TcxLookAndFeelValues AChangedValues);
  void RecomputeStateFromCursor();
  void DoMouseLeave();
  TRect FGlyphRect;
  std::unique_ptr<TControlCanvas> FControlCanvas;
  std::unique_ptr<TcxCanvas> FCanvas;
  std::unique_ptr<TcxLookAndFeel> FLookAndFeel;
  std::unique_ptr<TcxRadioButtonMouseTracker> FMouseTracker;
  TcxRadioButtonState FButtonState = rbsNormal;
  bool FWordWrap = false;
};

// ---------------------------------------------------------------------------------------------
// The radio group editor: one of a list of items chosen by radio buttons laid out in columns
// inside a group frame. Its edit value is the chosen item's Value, or its Caption when the item
// has no Value; no choice gives DefaultValue. Items run down the columns: item i stands in
// column i div rows and row i mod rows. A grid cell paints the group through its view data and
// view info with the shared radio glyphs; the control hosts one child radio button per item.

#include "grid/editors/cxEdit.h"

class TcxRadioGroupItem : public TCollectionItem {
  DECLARE_CLASS(TcxRadioGroupItem, TCollectionItem)
public:
  explicit TcxRadioGroupItem(TCollection* Collection);
  ~TcxRadioGroupItem() override;
  void Assign(TPersistent* Source) override;
  const TCaption& Caption() const { return FCaption; }
  // Changes only for a text that differs case-sensitively.
  void SetCaption(const TCaption& Value);
  // Null after construction.
  const Variant& Value() const { return *FValue; }
  // Changes only for a value that is not exactly (type and value) the same.
  void SetValue(const Variant& Value);
  bool IsValueStored() const;

private:
  TCaption FCaption;
  std::unique_ptr<Variant> FValue;
};

class TcxCustomRadioGroupProperties;

class TcxRadioGroupItems : public TOwnedCollection {
  DECLARE_CLASS(TcxRadioGroupItems, TOwnedCollection)
public:
  explicit TcxRadioGroupItems(TcxCustomRadioGroupProperties* AOwner);
  TcxRadioGroupItem* Items(int Index) const { return ItemAs<TcxRadioGroupItem>(Index); }
  TcxRadioGroupItem* Add() { return AddAs<TcxRadioGroupItem>(); }

protected:
  // Any change reaches the properties' Changed.
  void Update(TCollectionItem* Item) override;

private:
  TcxCustomRadioGroupProperties* FProperties;
};

class TcxCustomRadioGroupProperties : public TcxCustomEditProperties {
  DECLARE_CLASS(TcxCustomRadioGroupProperties, TcxCustomEditProperties)
public:
  explicit TcxCustomRadioGroupProperties(TPersistent* AOwner);
  ~TcxCustomRadioGroupProperties() override;
  // From radio group properties, one Changed at the end: the editor settings, the horizontal
  // alignment reduced to right or left, Columns, DefaultValue, Items and WordWrap (the default
  // caption stays).
  void Assign(TPersistent* Source) override;

  TcxCustomEditClass GetContainerClass() const override;
  TcxCustomEditStyleClass GetStyleClass() const override;
  TcxCustomEditViewDataClass GetViewDataClass() const override;
  TcxCustomEditViewInfoClass GetViewInfoClass() const override;
  bool CanCompareEditValues() override { return true; }
  bool FiresOwnChangeEvent() override { return true; }
  bool IsResetEditValueSupported() override { return true; }
  int GetSupportedOperations() override;
  // The index (an integer) of the first matching item, -1 when none matches: an item without a
  // Value matches its Caption (case-sensitive) against the value's text, any other item its
  // Value by the editors' equality. A value that cannot be compared with an item's matches it
  // not.
  void PrepareDisplayValue(const Variant& AEditValue, Variant& DisplayValue,
                           bool AEditFocused) override;
  // The matching item's Caption; DefaultCaption when none matches.
  void GetDisplayText(const Variant& AEditValue, AnsiString& AText) override;
  int IndexOfValue(const Variant& AEditValue) const;
  // The edit value of the item at AIndex: its Value, or its Caption as a text when it has none;
  // DefaultValue for -1 (and for an index beyond the items).
  Variant EditValueOfIndex(int AIndex) const;

  // Rows of the layout: ceil(count / min(Columns, count)), at least 1.
  int GetRowCount() const;
  // min(Columns, count), at least 1.
  int GetColumnCount() const;

  int Columns() const { return FColumns; }
  // Values below 1 become 1.
  void SetColumns(int Value);
  const AnsiString& DefaultCaption() const { return FDefaultCaption; }
  void SetDefaultCaption(const AnsiString& Value);
  bool IsDefaultCaptionStored() const;
  const Variant& DefaultValue() const { return *FDefaultValue; }
  void SetDefaultValue(const Variant& Value);
  bool IsDefaultValueStored() const;
  TcxRadioGroupItems* Items() const { return FItems.get(); }
  void SetItems(TcxRadioGroupItems* Value) { FItems->Assign(Value); }
  bool WordWrap() const { return FWordWrap; }
  void SetWordWrap(bool Value);

private:
  int FColumns = 1;
  AnsiString FDefaultCaption;
  std::unique_ptr<Variant> FDefaultValue;
  std::unique_ptr<TcxRadioGroupItems> FItems;
  bool FWordWrap = false;
};

class TcxRadioGroupProperties : public TcxCustomRadioGroupProperties {
  DECLARE_CLASS(TcxRadioGroupProperties, TcxCustomRadioGroupProperties)
public:
  using TcxCustomRadioGroupProperties::TcxCustomRadioGroupProperties;
};

class TcxRadioGroupStyle : public TcxCustomEditStyle {
  DECLARE_CLASS(TcxRadioGroupStyle, TcxCustomEditStyle)
public:
  using TcxCustomEditStyle::TcxCustomEditStyle;
  // Also gives the editor ParentColor.
  void RestoreDefaults() override;

protected:
  // The editor's own Color while it takes its parent's and is not in place.
  TColor DefaultColor() const override;
};

class TcxRadioGroupButtonViewInfo : public TcxEditButtonViewInfo {
  DECLARE_CLASS(TcxRadioGroupButtonViewInfo, TcxEditButtonViewInfo)
public:
  TcxRadioGroupButtonViewInfo() = default;
  void Assign(TPersistent* Source) override;
  TCaption Caption;
  int Column = 0, Row = 0;
};

class TcxCustomRadioGroupViewInfo : public TcxCustomEditViewInfo {
  DECLARE_CLASS(TcxCustomRadioGroupViewInfo, TcxCustomEditViewInfo)
public:
  TcxCustomRadioGroupViewInfo() = default;
  void Assign(TcxContainerViewInfo* Source) override;
  TClassRef<TcxEditButtonViewInfo> GetButtonViewInfoClass() const override {
    return TClassRef<TcxEditButtonViewInfo>::Of<TcxRadioGroupButtonViewInfo>();
  }
  // The glyph in its state (themed or from the shared glyph images) and the caption beside it.
  void DrawButton(TcxCanvas* ACanvas, int AButtonVisibleIndex) override;
  TcxRadioGroupButtonViewInfo* RadioButton(int I) const {
    return static_cast<TcxRadioGroupButtonViewInfo*>(Button(I));
  }

  TCaption Caption; // the editor's
  int CaptionTextFlags = 0;
  bool IsDesigning = false;
  int ItemIndex = -1; // the checked item
  TcxEditBorderStyle PaintedBorderStyle = ebsNone;

protected:
  // The background, the frame with the caption (standalone) and the buttons.
  void InternalPaint(TcxCanvas* ACanvas) override;
};

class TcxCustomRadioGroupViewData : public TcxCustomEditViewData {
  DECLARE_CLASS(TcxCustomRadioGroupViewData, TcxCustomEditViewData)
public:
  using TcxCustomEditViewData::TcxCustomEditViewData;
  void Calculate(TcxCanvas* ACanvas, const TRect& ABounds, bool AIsMouseEvent,
                 TcxCustomEditViewInfo* AViewInfo, TShiftState AShift, int AButton,
                 const TPoint& P) override;
  // One button view info per item, in columns (see the unit's notes).
  void CalculateButtonsViewInfo(TcxCanvas* ACanvas, const TRect& ABounds, bool AIsMouseEvent,
                                TcxCustomEditViewInfo* AViewInfo, TShiftState AShift, int AButton,
                                const TPoint& P) override;
  void CalculateDisplayValue(TcxCanvas* ACanvas, const Variant& ADisplayValue,
                             TcxCustomEditViewInfo* AViewInfo) override;
  TcxContainerBorderStyle GetContainerBorderStyle(int AHotTrackState) const override;
  // Standalone, the top margin holds half the caption.
  void GetBorderExtent(TRect& Margins) override;
  // Standalone, the top margin holds the caption.
  void GetClientExtent(TcxCustomEditViewInfo* AViewInfo, TRect& Margins) override;
  void GetEditConstantPartSize(TcxCanvas* ACanvas, const TcxEditSizeLimits& ALimits, TSize& Size,
                               TSize& MinContentSize,
                               TcxCustomEditViewInfo* AViewInfo = nullptr) override;
  // Left, vertically centred, & prefixes; word-broken while measuring wrapped captions,
  // otherwise a single line.
  virtual int GetCaptionTextFlags() const;

  bool MultiLineMeasuring = false;

private:
  TcxCustomRadioGroupProperties* Props() const;
  int FontHeight() const;
};

class TcxCustomRadioGroup;

// The group's child button: hands keys and mouse to the group first and changes the value
// through it.
class TcxCustomRadioGroupButton : public TcxRadioButton {
  DECLARE_CLASS(TcxCustomRadioGroupButton, TcxRadioButton)
public:
  explicit TcxCustomRadioGroupButton(TcxCustomRadioGroup* AGroup);
  ~TcxCustomRadioGroupButton() override;
  bool IsInplace() const override;
  bool CanFocus() const override;
  void Dispatch(TMessage& Message) override;
  TcxCustomRadioGroup* Group() const { return FGroup; }
  int ButtonIndex() const;
  int Column = 0, Row = 0;

protected:
  void Click() override;
  void DoEnter() override;
  void DoExit() override;
  void KeyDown(Word& Key, TShiftState Shift) override;
  void KeyPress(char& Key) override;
  void KeyUp(Word& Key, TShiftState Shift) override;
  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void MouseMove(TShiftState Shift, int X, int Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  // Checks only when the group may be changed and its editing check allows.
  void Toggle() override;

private:
  TcxCustomRadioGroup* FGroup;
};

// What an in-place radio group remembers between activations: the button to focus.
class TcxCustomRadioGroupData : public TcxCustomEditData {
  DECLARE_CLASS(TcxCustomRadioGroupData, TcxCustomEditData)
public:
  using TcxCustomEditData::TcxCustomEditData;
  int ButtonIndex = 0;
};

// The message that moves the focus to a button (WParam: its index) after a wrapping key.
constexpr UINT CM_FOCUSRADIOBUTTON = 0x806A;

class TcxCustomRadioGroup : public TcxCustomEdit {
  DECLARE_CLASS(TcxCustomRadioGroup, TcxCustomEdit)
public:
  explicit TcxCustomRadioGroup(TComponent* AOwner);
  ~TcxCustomRadioGroup() override;
  TcxCustomRadioGroupProperties* Properties() const;
  TcxCustomRadioGroupViewInfo* RadioGroupViewInfo() const;

  int ItemIndex() const { return FItemIndex; }
  // Clamped to -1 .. count - 1; a different index becomes the edit value (a user change).
  void SetItemIndex(int Value);
  const TCaption& Caption() const { return FCaption; }
  void SetCaption(const TCaption& Value);
  // The caption is stored as the defined property "Caption" exactly when it was set (an empty
  // caption too) and read back through SetCaption; a caption taken from the Name is not stored.
  void DefineProperties(TFiler* Filer) override;
  int ButtonCount() const { return int(FButtons.size()); }

protected:
  // The control's text is the caption: a stored form reads "Caption" through the control's
  // published text, which lands here.
  void SetTextBuf(const AnsiString& Value) override;

public:
  TcxCustomRadioGroupButton* Buttons(int Index) const { return FButtons[size_t(Index)]; }
  void Clear() override { SetItemIndex(-1); }
  bool IsEditing() override { return IsFocused(); }
  // The group or one of its buttons has the focus.
  bool IsFocused() const override;

  void ApplyPropertiesChange(TObject* Sender) override;
  bool RefreshContainer(const TPoint& P, int Button, TShiftState Shift,
                        bool AIsMouseEvent) override;
  void AdjustInnerControlBounds() override {}
  bool IsInternalControl(TControl* AControl) const override;
  void SetName(const AnsiString& NewName) override;
  void Loaded() override;
  void Dispatch(TMessage& Message) override;
  void Activate(TcxCustomEditData*& AEditData) override;
  void ActivateByMouse(TShiftState AShift, int X, int Y, TcxCustomEditData*& AEditData) override;
  void ClearEditData() override;

protected:
  virtual void ArrangeButtons();
  virtual void ButtonClick(TObject*) {}
  virtual void UpdateButtons();
  void CreateWnd() override;
  void DoEditKeyDown(Word& Key, TShiftState Shift) override;
  void InternalSetEditValue(const Variant& Value, bool AValidateEditValue) override;
  void Paint() override;
  TcxCustomEditDataClass GetEditDataClass() const override;
  void EnabledChanged() override;
  // Not while a button hands its mouse-down on: the button keeps the focus it took.
  bool CanFocusOnClick() const override;

private:
  friend class TcxCustomRadioGroupButton;
  // Clamps and applies an index; as a user change only when DoEditing allows it.
  void ApplyItemIndex(int Value, bool AUserChange);
  void CheckButton(int Index, bool AChecked);
  TcxCustomRadioGroupData* RadioData() const;
  std::vector<TcxCustomRadioGroupButton*> FButtons; // owned by the group as their owner
  int FItemIndex = -1;
  int FStreamedItemIndex = -1;
  TCaption FCaption;
  bool FCaptionSet = false;
  bool FUpdatingButtons = false;
  bool FInButtonEntry = false;
  bool FForwardingMouseDown = false;
};

class TcxRadioGroup : public TcxCustomRadioGroup {
  DECLARE_CLASS(TcxRadioGroup, TcxCustomRadioGroup)
public:
  using TcxCustomRadioGroup::TcxCustomRadioGroup;
};

// The radio group: its properties class in the editors' registry, its control class and the radio
// button with the form reader.
// Called once by the library's start-up.
void RegisterRadioGroup();
