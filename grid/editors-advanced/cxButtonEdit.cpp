// The button edit.

#include "grid/editors-advanced/cxButtonEdit.h"

#include "grid/editors/cxEditPublished.h"
#include "grid/editors/cxEditUtils.h"
#include "grid/foundation/cxControls.h"

// Builds a mask edit that carries one ellipsis button, and lists which of its settings are
// published. The settings class and the control class point at each other: GetContainerClass names
// TcxButtonEdit, and the control's public constructor passes TcxButtonEditProperties down to the
// mask edit. RegisterButtonEdit then announces both, the settings to the editors' registry and the
// control to the form reader.
IMPLEMENT_CLASS_FACTORY(TcxCustomButtonEditProperties, TcxCustomMaskEditProperties)
BEGIN_PUBLISHED(TcxButtonEditProperties, TcxCustomButtonEditProperties)
  PUBLISH_EDIT_ALIGNMENT
  PUBLISH_EDIT_AUTOSELECT(true)
  PUBLISH_EDIT_BEEPONERROR(false)
  PUBLISH_EDIT_BUTTONS
  PUBLISH_TEXT_CHARCASE
  PUBLISH_EDIT_CLICKKEY
  PUBLISH_TEXT_ECHOMODE
  PUBLISH_PROPERTY_DEFAULT(HideCursor, false)
  PUBLISH_TEXT_HIDESELECTION
  PUBLISH_TEXT_LOOKUPITEMS
  PUBLISH_MASK_SETTINGS
  PUBLISH_TEXT_MAXLENGTH
  PUBLISH_TEXT_OEMCONVERT
  PUBLISH_EDIT_READONLY
  PUBLISH_EDIT_USELEFTALIGNMENT
  PUBLISH_EDIT_VALIDATEONENTER(true)
  PUBLISH_EDIT_ONBUTTONCLICK
  PUBLISH_EDIT_ONCHANGE
  PUBLISH_EDIT_ONEDITVALUECHANGED
  PUBLISH_TEXT_ONNEWLOOKUPDISPLAYTEXT
  PUBLISH_EDIT_ONVALIDATE
END_PUBLISHED(TcxButtonEditProperties, TcxCustomButtonEditProperties)
IMPLEMENT_CLASS_FACTORY(TcxCustomButtonEdit, TcxCustomMaskEdit)
BEGIN_PUBLISHED(TcxButtonEdit, TcxCustomButtonEdit)
  PUBLISH_TEXTEDIT_CONTROL
END_PUBLISHED(TcxButtonEdit, TcxCustomButtonEdit)

// The button editor: its properties class in the editors' registry, its control class with the
// form reader.
void RegisterButtonEdit() {
  GetRegisteredEditProperties()->Register(
      &TcxButtonEditProperties::ClassInfoData,
      "ButtonEdit|Represents an edit control with embedded buttons");
  RegisterClass(TcxButtonEdit::StaticClass());
}

TcxCustomButtonEditProperties::TcxCustomButtonEditProperties(TPersistent* AOwner)
    : TcxCustomMaskEditProperties(AOwner) {
  // The button is added in the constructor, so a new settings object has it before anything is
  // assigned to it.
  Buttons()->Add()->SetKind(bkEllipsis);
}

TcxCustomEditClass TcxCustomButtonEditProperties::GetContainerClass() const {
  return TcxCustomEditClass::Of<TcxButtonEdit>();
}

TcxCustomButtonEdit::TcxCustomButtonEdit(TComponent* AOwner)
    : TcxCustomButtonEdit(AOwner, TcxCustomEditPropertiesClass::Of<TcxButtonEditProperties>(),
                          TcxEditDataBindingClass::Of<TcxEditDataBinding>()) {}

// Lets a descendant choose its own settings class. That class must derive from
// TcxCustomButtonEditProperties, because Properties() casts to it without a check.
TcxCustomButtonEdit::TcxCustomButtonEdit(TComponent* AOwner,
                                         TcxCustomEditPropertiesClass APropertiesClass,
                                         TcxEditDataBindingClass ADataBindingClass)
    : TcxCustomMaskEdit(AOwner, APropertiesClass, ADataBindingClass) {}

TcxCustomButtonEditProperties* TcxCustomButtonEdit::Properties() const {
  return static_cast<TcxCustomButtonEditProperties*>(ActiveProperties());
}

TcxContainerStyleValues TcxCustomButtonEdit::GetNotPublishedStyleValues() const {
  TcxContainerStyleValues v;
  // The set is built afresh instead of extending the inherited one, so a style value that a base
  // class would leave unpublished is not left out here.
  v.IncludeOrd(svPopupBorderStyle);
  return v;
}
