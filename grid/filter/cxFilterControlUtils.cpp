#include "grid/filter/cxFilterControlUtils.h"

#include <memory>

#include "grid/editors/cxCheckBox.h"
#include "grid/editors/cxEdit.h"
#include "grid/editors/cxMaskEdit.h"
#include "grid/editors/cxMemo.h"
#include "grid/editors/cxTextEdit.h"

IMPLEMENT_CLASS(TcxCustomFilterEditHelper, TObject)
IMPLEMENT_CLASS(TcxFilterTextEditHelper, TcxCustomFilterEditHelper)
IMPLEMENT_CLASS(TcxFilterMemoHelper, TcxFilterTextEditHelper)
IMPLEMENT_CLASS(TcxFilterMaskEditHelper, TcxFilterTextEditHelper)
IMPLEMENT_CLASS(TcxFilterCheckBoxHelper, TcxCustomFilterEditHelper)
IMPLEMENT_CLASS(TcxFilterEditsController, TcxRegisteredClassList)

namespace {

TcxFilterControlOperators Range(int First, int Last) {
  TcxFilterControlOperators s;
  for (int op = First; op <= Last; ++op) s.Include(TcxFilterControlOperator(op));
  return s;
}

// "equals" .. "is greater than or equal to", "is blank", "is not blank"; extended with the
// range and list operators.
TcxFilterControlOperators OrderedOperators(bool Extended) {
  TcxFilterControlOperators s = Range(fcoEqual, fcoGreaterEqual) + Range(fcoBlanks, fcoNonBlanks);
  return Extended ? s + Range(fcoBetween, fcoNotInList) : s;
}

} // namespace

// ---------------------------------------------------------------------------------------------
// The base helper

void TcxCustomFilterEditHelper::ClearPropertiesEvents(TcxCustomEditProperties* Properties) const {
  Properties->SetOnChange(nullptr);
  Properties->SetOnEditValueChanged(nullptr);
  Properties->SetOnValidate(nullptr);
}

void TcxCustomFilterEditHelper::InitEdit(TcxCustomEdit* Edit,
                                         TcxCustomEditProperties* Properties) const {
  InitProperties(Edit->ActiveProperties(), Properties, KeepsButtons(Properties));
}

bool TcxCustomFilterEditHelper::KeepsButtons(TcxCustomEditProperties*) const {
  // Only drop-down and spin properties keep their buttons; neither kind exists in this library
  // yet, so every item edited here loses its buttons.
  return false;
}

void TcxCustomFilterEditHelper::ReadValue(TcxCustomEdit*, TcxCustomEditProperties*, AnsiString&,
                                          Variant&) const {}

TcxFilterControlOperators TcxCustomFilterEditHelper::GetSupportedOperators(TcxCustomEditProperties*,
                                                                           bool) const {
  return TcxFilterControlOperators();
}

void TcxCustomFilterEditHelper::InitProperties(TcxCustomEditProperties* Target,
                                               TcxCustomEditProperties* Source,
                                               bool KeepButtons) const {
  if (Source && Source != Target) Target->Assign(Source);
  Target->Alignment()->SetHorz(taLeftJustify);
  Target->Alignment()->SetVert(taTopJustify);
  Target->SetBeepOnError(false);
  if (!KeepButtons) Target->Buttons()->Clear();
  Target->SetReadOnly(false);
  Target->SetValidateOnEnter(true);
  ClearPropertiesEvents(Target);
}

void TcxCustomFilterEditHelper::WriteValue(TcxCustomEdit*, TcxCustomEditProperties*,
                                           const Variant&) const {}

// ---------------------------------------------------------------------------------------------
// Text, memo, mask and check box

TcxCustomEditClass TcxFilterTextEditHelper::GetEditClass() const {
  return TcxCustomEditClass::Of<TcxTextEdit>();
}

TcxCustomEditPropertiesClass TcxFilterTextEditHelper::GetEditPropertiesClass() const {
  return TcxCustomEditPropertiesClass::Of<TcxTextEditProperties>();
}

void TcxFilterTextEditHelper::ReadValue(TcxCustomEdit* Edit, TcxCustomEditProperties*,
                                        AnsiString& DisplayText, Variant& Value) const {
  Value = Edit->EditValue();
  DisplayText = Edit->Text();
}

TcxFilterControlOperators TcxFilterTextEditHelper::GetSupportedOperators(TcxCustomEditProperties*,
                                                                         bool Extended) const {
  return OrderedOperators(Extended) + Range(fcoLike, fcoNotLike);
}

void TcxFilterTextEditHelper::InitProperties(TcxCustomEditProperties* Target,
                                             TcxCustomEditProperties* Source,
                                             bool KeepButtons) const {
  TcxCustomFilterEditHelper::InitProperties(Target, Source, KeepButtons);
  Target->SetAutoSelect(true);
  if (auto* text = dynamic_cast<TcxCustomTextEditProperties*>(Target)) {
    text->SetHideCursor(false);
    text->SetHideSelection(true);
  }
}

void TcxFilterTextEditHelper::WriteValue(TcxCustomEdit* Edit, TcxCustomEditProperties*,
                                         const Variant& Value) const {
  Edit->SetEditValue(Value);
}

TcxFilterControlOperators TcxFilterMemoHelper::GetSupportedOperators(TcxCustomEditProperties*,
                                                                     bool) const {
  return Range(fcoLike, fcoNonBlanks);
}

TcxCustomEditClass TcxFilterMaskEditHelper::GetEditClass() const {
  return TcxCustomEditClass::Of<TcxMaskEdit>();
}

TcxCustomEditPropertiesClass TcxFilterMaskEditHelper::GetEditPropertiesClass() const {
  return TcxCustomEditPropertiesClass::Of<TcxMaskEditProperties>();
}

TcxFilterControlOperators
TcxFilterMaskEditHelper::GetSupportedOperators(TcxCustomEditProperties* Properties,
                                               bool Extended) const {
  auto* mask = dynamic_cast<TcxCustomMaskEditProperties*>(Properties);
  if (mask && mask->IsMasked()) return OrderedOperators(Extended);
  return TcxFilterTextEditHelper::GetSupportedOperators(Properties, Extended);
}

void TcxFilterMaskEditHelper::InitProperties(TcxCustomEditProperties* Target,
                                             TcxCustomEditProperties* Source,
                                             bool KeepButtons) const {
  TcxFilterTextEditHelper::InitProperties(Target, Source, KeepButtons);
  auto* target = dynamic_cast<TcxCustomMaskEditProperties*>(Target);
  if (!target) return;
  // A regular-expression mask is edited in its extended form, which accepts partial input.
  auto* source = dynamic_cast<TcxCustomMaskEditProperties*>(Source);
  if (source && source->MaskKind() == emkRegExpr) target->SetMaskKind(emkRegExprEx);
  target->SetAutoSelect(!target->IsMasked());
}

TcxFilterControlOperators TcxFilterCheckBoxHelper::GetSupportedOperators(TcxCustomEditProperties*,
                                                                         bool) const {
  return Range(fcoEqual, fcoNotEqual) + Range(fcoBlanks, fcoNonBlanks);
}

// ---------------------------------------------------------------------------------------------
// The registry

void TcxFilterEditsController::Register(TClass APropertiesClass, TClass AHelperClass) {
  TcxRegisteredClassList::Register(APropertiesClass->Parent, AHelperClass);
}

void TcxFilterEditsController::Unregister(TClass APropertiesClass, TClass AHelperClass) {
  TcxRegisteredClassList::Unregister(APropertiesClass->Parent, AHelperClass);
}

TcxCustomFilterEditHelperClass TcxFilterEditsController::FindHelper(TClass APropertiesClass) const {
  if (!APropertiesClass || !APropertiesClass->Parent) return TcxCustomFilterEditHelperClass();
  return TcxCustomFilterEditHelperClass(FindClass(APropertiesClass->Parent));
}

TcxFilterEditsController* GetFilterEditsController() {
  static const std::unique_ptr<TcxFilterEditsController> controller = [] {
    auto c = std::make_unique<TcxFilterEditsController>();
    c->Register(TcxTextEditProperties::StaticClass(), TcxFilterTextEditHelper::StaticClass());
    c->Register(TcxMemoProperties::StaticClass(), TcxFilterMemoHelper::StaticClass());
    c->Register(TcxMaskEditProperties::StaticClass(), TcxFilterMaskEditHelper::StaticClass());
    c->Register(TcxCheckBoxProperties::StaticClass(), TcxFilterCheckBoxHelper::StaticClass());
    return c;
  }();
  return controller.get();
}

TcxCustomFilterEditHelperClass cxFilterEditHelperFor(TcxCustomEditProperties* Properties) {
  TcxCustomFilterEditHelperClass helper;
  if (Properties) helper = GetFilterEditsController()->FindHelper(Properties->ClassType());
  return helper ? helper : TcxCustomFilterEditHelperClass::Of<TcxFilterTextEditHelper>();
}
