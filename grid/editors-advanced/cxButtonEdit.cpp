// The button edit.

#include "grid/editors-advanced/cxButtonEdit.h"

#include "grid/editors/cxEditUtils.h"
#include "grid/foundation/cxControls.h"

IMPLEMENT_CLASS_FACTORY(TcxCustomButtonEditProperties, TcxCustomMaskEditProperties)
IMPLEMENT_CLASS_FACTORY(TcxButtonEditProperties, TcxCustomButtonEditProperties)
IMPLEMENT_CLASS_FACTORY(TcxCustomButtonEdit, TcxCustomMaskEdit)
IMPLEMENT_CLASS_FACTORY(TcxButtonEdit, TcxCustomButtonEdit)

namespace {
const bool ButtonEditRegistered = [] {
  GetRegisteredEditProperties()->Register(
      &TcxButtonEditProperties::ClassInfoData,
      "ButtonEdit|Represents an edit control with embedded buttons");
  return true;
}();
} // namespace

TcxCustomButtonEditProperties::TcxCustomButtonEditProperties(TPersistent* AOwner)
    : TcxCustomMaskEditProperties(AOwner) {
  Buttons()->Add()->SetKind(bkEllipsis);
}

TcxCustomEditClass TcxCustomButtonEditProperties::GetContainerClass() const {
  return TcxCustomEditClass::Of<TcxButtonEdit>();
}

TcxCustomButtonEdit::TcxCustomButtonEdit(TComponent* AOwner)
    : TcxCustomButtonEdit(AOwner, TcxCustomEditPropertiesClass::Of<TcxButtonEditProperties>(),
                          TcxEditDataBindingClass::Of<TcxEditDataBinding>()) {}

TcxCustomButtonEdit::TcxCustomButtonEdit(TComponent* AOwner,
                                         TcxCustomEditPropertiesClass APropertiesClass,
                                         TcxEditDataBindingClass ADataBindingClass)
    : TcxCustomMaskEdit(AOwner, APropertiesClass, ADataBindingClass) {}

TcxCustomButtonEditProperties* TcxCustomButtonEdit::Properties() const {
  return static_cast<TcxCustomButtonEditProperties*>(ActiveProperties());
}

TcxContainerStyleValues TcxCustomButtonEdit::GetNotPublishedStyleValues() const {
  TcxContainerStyleValues v;
  v.IncludeOrd(svPopupBorderStyle);
  return v;
}
