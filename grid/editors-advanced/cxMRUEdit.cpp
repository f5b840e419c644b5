// The recently-used edit.

#include "grid/editors-advanced/cxMRUEdit.h"

#include "grid/editors-advanced/cxButtonEdit.h"
#include "grid/editors/cxEditPublished.h"

#include "platform/gdi/Graphics.h"
#include "platform/rtl/ScopeExit.h"
#include "platform/rtl/StringLists.h"

// Keeps a most-recently-used list in a combo box's LookupItems and adds an ellipsis button next to
// the drop-down button. The properties class holds the limit, the button settings and the click
// event, while the editor feeds the list. DoEnter notes the text on entry; BeforePosting and
// Deactivate later hand the current text to AddItem, which moves a listed entry up, or inserts a
// new one and calls TrimItems. Button kinds are derived from the glyphs in UpdateButtonKinds,
// which runs again whenever changed properties are applied to the editor.
IMPLEMENT_CLASS_FACTORY(TcxCustomMRUEditProperties, TcxCustomComboBoxProperties)
BEGIN_PUBLISHED(TcxMRUEditProperties, TcxCustomMRUEditProperties)
  PUBLISH_EDIT_ALIGNMENT
  PUBLISH_EDIT_AUTOSELECT(true)
  PUBLISH_EDIT_BEEPONERROR(false)
  PUBLISH_DROPDOWN_BUTTONGLYPH
  PUBLISH_TEXT_CHARCASE
  PUBLISH_EDIT_CLICKKEY
  PUBLISH_COMBO_DROPDOWN
  PUBLISH_PROPERTY_DEFAULT(DropDownListStyle, lsEditList)
  PUBLISH_TEXT_ECHOMODE
  PUBLISH_TEXT_HIDESELECTION
  PUBLISH_DROPDOWN_IMMEDIATEDROPDOWN(true)
  PUBLISH_EDIT_IMMEDIATEPOST
  PUBLISH_TEXT_IMMEDIATEUPDATETEXT
  PUBLISH_COMBO_ITEMHEIGHT
  PUBLISH_PROPERTY(LookupItems)
  PUBLISH_MASK_SETTINGS
  PUBLISH_PROPERTY_DEFAULT(MaxItemCount, 0)
  PUBLISH_TEXT_MAXLENGTH
  PUBLISH_TEXT_OEMCONVERT
  PUBLISH_DROPDOWN_POPUPALIGNMENT
  PUBLISH_EDIT_READONLY
  PUBLISH_COMBO_REVERTABLE
  PUBLISH_PROPERTY_DEFAULT(ShowEllipsis, true)
  PUBLISH_EDIT_USELEFTALIGNMENT
  PUBLISH_PROPERTY(OnButtonClick)
  PUBLISH_EDIT_ONCHANGE
  PUBLISH_PROPERTY(OnCloseUp)
  PUBLISH_COMBO_ITEM_EVENTS
  PUBLISH_EDIT_ONEDITVALUECHANGED
  PUBLISH_PROPERTY(OnInitPopup)
  PUBLISH_PROPERTY(OnPopup)
  PUBLISH_EDIT_ONVALIDATE
END_PUBLISHED(TcxMRUEditProperties, TcxCustomMRUEditProperties)
IMPLEMENT_CLASS_FACTORY(TcxCustomMRUEdit, TcxCustomComboBox)

// The MRU editor's properties class in the editors' registry.
void RegisterMRUEdit() {
  GetRegisteredEditProperties()->Register(
      &TcxMRUEditProperties::ClassInfoData,
      "MRUEdit|Represents a text editor displaying the list of most recently used items (MRU) "
      "within a dropdown window");
}

TcxCustomMRUEditProperties::TcxCustomMRUEditProperties(TPersistent* AOwner)
    : TcxCustomComboBoxProperties(AOwner) {
  // Relies on the inherited constructor having made the drop-down button, so that this one lands
  // at index 1, the value EllipsisButtonIndex returns.
  TcxEditButton* b = Buttons()->Add();
  b->SetKind(bkEllipsis);
  b->SetDefault(true);
  SetGlyphButtonIndex(EllipsisButtonIndex());
  SetDropDownListStyle(lsEditList);
  UpdateButtonKinds();
}

void TcxCustomMRUEditProperties::UpdateButtonKinds() {
  // ApplyPropertiesChange calls this method, so a change reported from here could lead straight
  // back into it. The scope exit lifts the lock on every way out.
  SetChangedLocked(true);
  TScopeExit unlock([this] { SetChangedLocked(false); });
  const auto set = [](TcxEditButton* b, TcxEditButtonKind plain) {
    // A glyph object that exists but is empty counts as no glyph.
    const bool glyph = b->GlyphIfAny() && !b->GlyphIfAny()->Empty();
    const TcxEditButtonKind kind = glyph ? bkGlyph : plain;
    if (b->Kind() != kind) b->SetKind(kind);
  };
  set(Buttons()->Items(GetDropDownButtonIndex()), bkDown);
  set(Buttons()->Items(EllipsisButtonIndex()), bkEllipsis);
}

void TcxCustomMRUEditProperties::Assign(TPersistent* Source) {
  auto* src = dynamic_cast<TcxCustomMRUEditProperties*>(Source);
  if (!src) {
    TcxCustomComboBoxProperties::Assign(Source);
    return;
  }
  // Groups the writes below, whose setters would otherwise each report a change of their own.
  BeginUpdate();
  TScopeExit end([this] { EndUpdate(true); });
  // The inherited settings go first, so that a changed limit trims the list as it stands after
  // them.
  TcxCustomComboBoxProperties::Assign(Source);
  SetMaxItemCount(src->MaxItemCount());
  SetShowEllipsis(src->ShowEllipsis());
  FOnButtonClick = src->FOnButtonClick;
}

TcxCustomEditClass TcxCustomMRUEditProperties::GetContainerClass() const {
  return TcxCustomEditClass::Of<TcxCustomMRUEdit>();
}

void TcxCustomMRUEditProperties::TransferRuntimeData(TcxCustomEditProperties* AProperties) {
  TcxCustomComboBoxProperties::TransferRuntimeData(AProperties);
  // A target of another class gets just the inherited data, since it has no list of this kind to
  // fill.
  if (auto* target = dynamic_cast<TcxCustomMRUEditProperties*>(AProperties))
    target->LookupItems()->Assign(LookupItems());
}

void TcxCustomMRUEditProperties::TrimItems() {
  // New texts enter at the top, so cutting from the end drops the entries unused for longest. With
  // a limit of 3, inserting D above A, B, C leaves D, A, B.
  if (FMaxItemCount <= 0) return;
  TStringList* items = LookupItems();
  while (items->Count() > FMaxItemCount) items->Delete(items->Count() - 1);
}

void TcxCustomMRUEditProperties::SetMaxItemCount(int Value) {
  // The value is clamped before it is compared, so writing -5 over a stored 0 is no change and
  // returns here.
  if (!SetIfChanged(FMaxItemCount, std::max(0, Value))) return;
  TrimItems();
  Changed();
}

void TcxCustomMRUEditProperties::SetShowEllipsis(bool Value) {
  if (FShowEllipsis == Value) return;
  BeginUpdate();
  TScopeExit end([this] { EndUpdate(true); });
  FShowEllipsis = Value;
  Buttons()->Items(EllipsisButtonIndex())->SetVisible(Value);
  // The glyph needs its new carrier before UpdateButtonKinds looks at the buttons, or the kinds
  // would follow the old one.
  SetGlyphButtonIndex(Value ? EllipsisButtonIndex() : GetDropDownButtonIndex());
  UpdateButtonKinds();
}

TcxCustomMRUEdit::TcxCustomMRUEdit(TComponent* AOwner)
    : TcxCustomComboBox(AOwner, TcxCustomEditPropertiesClass::Of<TcxMRUEditProperties>()) {}

TcxCustomMRUEditProperties* TcxCustomMRUEdit::Properties() const {
  // The unchecked cast relies on the constructor, which names TcxMRUEditProperties as the editor's
  // properties class.
  return static_cast<TcxCustomMRUEditProperties*>(ActiveProperties());
}

AnsiString TcxCustomMRUEdit::CurrentText() {
  AnsiString text;
  GetDisplayText(text);
  return text;
}

void TcxCustomMRUEdit::AddItem(const AnsiString& AText) {
  if (AText.empty()) return;
  TcxCustomMRUEditProperties* p = Properties();
  TStringList* items = p->LookupItems();
  const int i = items->IndexOf(AText);
  if (i < 0) {
    items->Insert(0, AText);
    // Trimming is needed only here, because a move leaves the count as it was.
    p->TrimItems();
  } else if (i > 0) {
    // With A, B, C listed, the text "c" is found at index 2 and the list becomes C, A, B. An entry
    // already at index 0 needs no step.
    items->Move(i, 0);
  }
}

void TcxCustomMRUEdit::DoEnter() {
  TcxCustomComboBox::DoEnter();
  // This is the baseline Deactivate compares with, taken once the inherited entry handling is
  // done.
  FTextOnEnter = CurrentText();
}

void TcxCustomMRUEdit::BeforePosting() {
  TcxCustomComboBox::BeforePosting();
  if (!IsNavigationPosting() && CanModify()) AddItem(CurrentText());
}

bool TcxCustomMRUEdit::Deactivate() {
  const bool result = TcxCustomComboBox::Deactivate();
  // Read after the inherited deactivation, so the comparison sees the text the editor is really
  // left with.
  const AnsiString text = CurrentText();
  if (text != FTextOnEnter && CanModify()) AddItem(text);
  return result;
}

void TcxCustomMRUEdit::DoButtonClick(int AButtonVisibleIndex) {
  TcxCustomEditViewInfo* vi = ViewInfo();
  if (AButtonVisibleIndex < 0 || AButtonVisibleIndex >= vi->ButtonCount()) return;
  // The argument counts visible buttons, so the view info's Index translates it to the position in
  // the button collection before the comparison.
  if (vi->Button(AButtonVisibleIndex)->Index != Properties()->EllipsisButtonIndex()) return;
  if (TNotifyEvent e = Properties()->OnButtonClick()) e(this);
}

void TcxCustomMRUEdit::ApplyPropertiesChange(TObject* Sender) {
  // The kinds are settled first, so the inherited code applies properties whose buttons already
  // match their glyphs.
  Properties()->UpdateButtonKinds();
  TcxCustomComboBox::ApplyPropertiesChange(Sender);
}
