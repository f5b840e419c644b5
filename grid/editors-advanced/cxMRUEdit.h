#pragma once
// The recently-used edit: a text edit whose lookup items remember the texts most recently
// entered into it. A posted text, or one an in-place editor is left with, moves to the top of
// the list (an entry that differs only in letter case moves with its own case); a new text is
// inserted at the top and the list is cut to MaxItemCount (0: no limit). The ellipsis button
// fires OnButtonClick.
//
// The list is offered in the combo box's drop-down; until that drop-down exists here the
// editor is a mask edit whose only button is the ellipsis, and the lookup items complete the
// typed text.
//
// GUI thread only.

#include "grid/editors/cxMaskEdit.h"

class TcxCustomMRUEditProperties : public TcxCustomMaskEditProperties {
  DECLARE_CLASS(TcxCustomMRUEditProperties, TcxCustomMaskEditProperties)
public:
  explicit TcxCustomMRUEditProperties(TPersistent* AOwner);
  // From recently-used properties, one Changed at the end: the inherited settings, then
  // MaxItemCount and ShowEllipsis through their writers and OnButtonClick.
  void Assign(TPersistent* Source) override;
  TcxCustomEditClass GetContainerClass() const override;
  // Another recently-used properties object takes this one's list (an in-place editor's
  // texts reach the column's properties after a post).
  void TransferRuntimeData(TcxCustomEditProperties* AProperties) override;

  // Deletes the last items while the list holds more than MaxItemCount (above 0).
  void TrimItems();
  // The ellipsis button's index among the buttons.
  int EllipsisButtonIndex() const { return 0; }

  int MaxItemCount() const { return FMaxItemCount; }
  // A negative value is stored as 0; a change trims the list.
  void SetMaxItemCount(int Value);
  bool ShowEllipsis() const { return FShowEllipsis; }
  void SetShowEllipsis(bool Value);
  // Fired with the editor when the ellipsis button is clicked.
  TNotifyEvent OnButtonClick() const { return FOnButtonClick; }
  void SetOnButtonClick(TNotifyEvent Value) { FOnButtonClick = Value; }

private:
  int FMaxItemCount = 0;
  bool FShowEllipsis = true;
  TNotifyEvent FOnButtonClick;
};

class TcxMRUEditProperties : public TcxCustomMRUEditProperties {
  DECLARE_CLASS(TcxMRUEditProperties, TcxCustomMRUEditProperties)
public:
  using TcxCustomMRUEditProperties::TcxCustomMRUEditProperties;
};

class TcxCustomMRUEdit : public TcxCustomMaskEdit {
  DECLARE_CLASS(TcxCustomMRUEdit, TcxCustomMaskEdit)
public:
  explicit TcxCustomMRUEdit(TComponent* AOwner);
  TcxCustomMRUEditProperties* Properties() const;

  // An empty text changes nothing; a listed one (letter case ignored) moves to the top with its
  // own case; another is inserted at the top and the list trimmed.
  virtual void AddItem(const AnsiString& AText);
  // In place: a text other (case-sensitively) than the one entered with is remembered.
  bool Deactivate() override;
  // The ellipsis button's kind follows the glyph.
  void ApplyPropertiesChange(TObject* Sender) override;

protected:
  // Remembers the text the editor was entered with.
  void DoEnter() override;
  // A post remembers the text, unless the text edit posts after stepping through the items.
  void BeforePosting() override;
  // Only the ellipsis button, to OnButtonClick.
  void DoButtonClick(int AButtonVisibleIndex) override;

private:
  AnsiString CurrentText();
  AnsiString FTextOnEnter;
};
