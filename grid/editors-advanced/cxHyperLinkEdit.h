#pragma once
// The hyperlink edit: a text editor whose text is drawn underlined in the link colour and is
// started (opened by the desktop's handler through the shell, or handed to OnStartClick) by
// StartKey, a double click or, with SingleClick, a plain click without a selection. With
// SingleClick the pointer is a hand over the editor.
//
// GUI thread only.

#include "grid/editors/cxTextEdit.h"

class TcxCustomHyperLinkEditProperties : public TcxCustomTextEditProperties {
  DECLARE_CLASS(TcxCustomHyperLinkEditProperties, TcxCustomTextEditProperties)
public:
  explicit TcxCustomHyperLinkEditProperties(TPersistent* AOwner);
  // After the text editor's settings: LinkColor, SingleClick, StartKey and OnStartClick.
  void Assign(TPersistent* Source) override;

  TcxCustomEditClass GetContainerClass() const override;
  TcxCustomEditViewDataClass GetViewDataClass() const override;
  TcxCustomEditViewInfoClass GetViewInfoClass() const override;
  // Hot tracking as well with SingleClick.
  int GetSupportedOperations() override;

  TColor LinkColor() const { return FLinkColor; }
  void SetLinkColor(TColor Value);
  bool SingleClick() const { return FSingleClick; }
  void SetSingleClick(bool Value);
  // 0: no key starts the link.
  TShortCut StartKey() const { return FStartKey; }
  void SetStartKey(TShortCut Value) { FStartKey = Value; }
  // When set, fired with the editor in place of the shell.
  TNotifyEvent OnStartClick() const { return FOnStartClick; }
  void SetOnStartClick(TNotifyEvent Value) { FOnStartClick = Value; }

private:
  TColor FLinkColor = clBlue;
  bool FSingleClick = false;
  TShortCut FStartKey = 16397; // Ctrl+Enter
  TNotifyEvent FOnStartClick;
};

class TcxHyperLinkEditProperties : public TcxCustomHyperLinkEditProperties {
  DECLARE_CLASS(TcxHyperLinkEditProperties, TcxCustomHyperLinkEditProperties)
public:
  using TcxCustomHyperLinkEditProperties::TcxCustomHyperLinkEditProperties;
};

class TcxHyperLinkEditViewInfo : public TcxCustomTextEditViewInfo {
  DECLARE_CLASS(TcxHyperLinkEditViewInfo, TcxCustomTextEditViewInfo)
public:
  TcxHyperLinkEditViewInfo() = default;
  void Assign(TcxContainerViewInfo* Source) override;
  bool IsHotTrack() const override;
  // Underlined; the link colour, except in a host's cell (the host's text colour) while the
  // editor is not focused.
  void PrepareTextFont(TFont* AFont) override;

  TColor LinkColor = clBlue;
  bool SingleClick = false;
};

class TcxHyperLinkEditViewData : public TcxCustomTextEditViewData {
  DECLARE_CLASS(TcxHyperLinkEditViewData, TcxCustomTextEditViewData)
public:
  using TcxCustomTextEditViewData::TcxCustomTextEditViewData;
  void Calculate(TcxCanvas* ACanvas, const TRect& ABounds, bool AIsMouseEvent,
                 TcxCustomEditViewInfo* AViewInfo, TShiftState AShift, int AButton,
                 const TPoint& P) override;
};

class TcxCustomHyperLinkEdit : public TcxCustomTextEdit {
  DECLARE_CLASS(TcxCustomHyperLinkEdit, TcxCustomTextEdit)
public:
  explicit TcxCustomHyperLinkEdit(TComponent* AOwner);
  ~TcxCustomHyperLinkEdit() override;
  TcxCustomHyperLinkEditProperties* Properties() const;

  // OnStartClick when set; otherwise a display text that is not blank goes to the shell (no
  // window, "OPEN", maximised). A failure of the shell is not reported.
  virtual void DoStartLink();
  // Nothing for an in-place editor with SingleClick (a click into the cell selects nothing).
  void SelectAll() override;
  void ActivateByMouse(TShiftState AShift, int X, int Y, TcxCustomEditData*& AEditData) override;
  // Without SingleClick the hand shown gives way to the cursor the editor had.
  void ApplyPropertiesChange(TObject* Sender) override;

protected:
  void KeyDown(Word& Key, TShiftState Shift) override;
  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void MouseEnterControl(TControl* AControl) override;
  void MouseLeaveControl(TControl* AControl) override;
  void UpdateInnerEditAppearance() override;

private:
  // The native edit tells no entry of the pointer to the editor: a move over it shows the hand.
  void InnerMouseMove(TObject* Sender, TShiftState Shift, int X, int Y);
  void RestoreCursor();
  // The press or release at client point P: a double click (SingleClick off) or a release
  // without a selection (SingleClick on) inside the content starts the link.
  void LinkMouseDown(TShiftState Shift, TPoint P);
  void LinkMouseUp(TPoint P);
  void ShowHandCursor();
  TCursor FPreviousCursor = crDefault, FPreviousInnerCursor = crDefault;
  bool FHandShown = false;
};

class TcxHyperLinkEdit : public TcxCustomHyperLinkEdit {
  DECLARE_CLASS(TcxHyperLinkEdit, TcxCustomHyperLinkEdit)
public:
  using TcxCustomHyperLinkEdit::TcxCustomHyperLinkEdit;
};

// The hyperlink editor: its properties class in the editors' registry, its control class with the
// form reader.
// Called once by the library's start-up.
void RegisterHyperLinkEdit();
