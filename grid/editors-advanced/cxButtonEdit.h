#pragma once
// The button edit: a mask edit with one ellipsis button; pressing a button fires the
// properties' OnButtonClick with its index. Its style stores the button style and transparency
// but not the popup border style, which it has no popup for.
//
// GUI thread only.

#include "grid/editors/cxMaskEdit.h"

class TcxCustomButtonEditProperties : public TcxCustomMaskEditProperties {
  DECLARE_CLASS(TcxCustomButtonEditProperties, TcxCustomMaskEditProperties)
public:
  // The mask edit's settings and one button of kind bkEllipsis.
  explicit TcxCustomButtonEditProperties(TPersistent* AOwner);
  TcxCustomEditClass GetContainerClass() const override;
};

class TcxButtonEditProperties : public TcxCustomButtonEditProperties {
  DECLARE_CLASS(TcxButtonEditProperties, TcxCustomButtonEditProperties)
public:
  using TcxCustomButtonEditProperties::TcxCustomButtonEditProperties;
};

class TcxCustomButtonEdit : public TcxCustomMaskEdit {
  DECLARE_CLASS(TcxCustomButtonEdit, TcxCustomMaskEdit)
public:
  explicit TcxCustomButtonEdit(TComponent* AOwner);
  TcxCustomButtonEditProperties* Properties() const;

protected:
  TcxCustomButtonEdit(TComponent* AOwner, TcxCustomEditPropertiesClass APropertiesClass,
                      TcxEditDataBindingClass ADataBindingClass);
  // Only the popup border style.
  TcxContainerStyleValues GetNotPublishedStyleValues() const override;
};

class TcxButtonEdit : public TcxCustomButtonEdit {
  DECLARE_CLASS(TcxButtonEdit, TcxCustomButtonEdit)
public:
  using TcxCustomButtonEdit::TcxCustomButtonEdit;
};

// The button editor: its properties class in the editors' registry, its control class with the
// form reader.
// Called once by the library's start-up.
void RegisterButtonEdit();
