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

void UpdateButtonsWindowRegion(TcxCustomEdit* AEdit) {
  if (!AEdit->HandleAllocated()) return;
  TcxCustomEditViewInfo* vi = AEdit->ViewInfo();
  TRect r = vi->BorderRect;
  const int w = GetEditBorderWidth(vi->BorderStyle);
  if (vi->Edges.Contains(bLeft)) r.Left -= w;
  if (vi->Edges.Contains(bTop)) r.Top -= w;
  if (vi->Edges.Contains(bRight)) r.Right += w;
  if (vi->Edges.Contains(bBottom)) r.Bottom += w;
  UpdateWindowRegion(AEdit->Handle(), r, vi->Shadow, vi->NativeStyle, TRect());
}

bool TcxCustomButtonEdit::RefreshContainer(const TPoint& P, int Button, TShiftState Shift,
                                           bool AIsMouseEvent) {
  const bool result = TcxCustomMaskEdit::RefreshContainer(P, Button, Shift, AIsMouseEvent);
  if (result) UpdateButtonsWindowRegion(this);
  return result;
}
