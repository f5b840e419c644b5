#pragma once
// The recently-used edit: a text edit whose lookup items remember the texts most recently
// entered into it. A posted text, or one an in-place editor is left with, moves to the top of
// the list (an entry that differs only in letter case moves with its own case); a new text is
// inserted at the top and the list is cut to MaxItemCount (0: no limit). The ellipsis button
// fires OnButtonClick.
//
// The editor is a combo box: the list is offered in its drop-down (button 0) and completes the
// typed text; the ellipsis is button 1, the default button, and carries ButtonGlyph while it is
// shown (the drop-down button carries it when the ellipsis is hidden).
//
// GUI thread only.

#include "grid/editors/cxDropDownEdit.h"

class TcxCustomMRUEditProperties : public TcxCustomComboBoxProperties {
  DECLARE_CLASS(TcxCustomMRUEditProperties, TcxCustomComboBoxProperties)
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
  // Without a glyph the ellipsis is bkEllipsis and the drop-down button bkDown; the button
  // that carries ButtonGlyph is bkGlyph while the glyph is set.
  void UpdateButtonKinds();
  // The ellipsis button's index among the buttons.
  int EllipsisButtonIndex() const { return 1; }

  int MaxItemCount() const { return FMaxItemCount; }
  // A negative value is stored as 0; a change trims the list.
  void SetMaxItemCount(int Value);
  bool ShowEllipsis() const { return FShowEllipsis; }
  // Shows or hides the ellipsis; ButtonGlyph moves to the ellipsis when shown, to the
  // drop-down button when hidden.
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

class TcxCustomMRUEdit : public TcxCustomComboBox {
  DECLARE_CLASS(TcxCustomMRUEdit, TcxCustomComboBox)
public:
  explicit TcxCustomMRUEdit(TComponent* AOwner);
  TcxCustomMRUEditProperties* Properties() const;

  // An empty text changes nothing; a listed one (letter case ignored) moves to the top with its
  // own case; another is inserted at the top and the list trimmed.
  virtual void AddItem(const AnsiString& AText);
  // In place: a text other (case-sensitively) than the one entered with is remembered.
  bool Deactivate() override;
  // The glyph button's kind follows the glyph: the ellipsis (or, hidden, the drop-down arrow)
  // while ButtonGlyph is empty.
  void ApplyPropertiesChange(TObject* Sender) override;

protected:
  // Remembers the text the editor was entered with.
  void DoEnter() override;
  // A post remembers the text, unless the text edit posts after stepping through the items.
  void BeforePosting() override;
  // Only the ellipsis button, to OnButtonClick (the drop-down button opens the list).
  void DoButtonClick(int AButtonVisibleIndex) override;

private:
  AnsiString CurrentText();
  AnsiString FTextOnEnter;
};

// The MRU editor's properties class in the editors' registry.
// Called once by the library's start-up.
void RegisterMRUEdit();
