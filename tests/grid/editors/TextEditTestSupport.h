#pragma once
// What the text editor suites share: text properties whose editing style a test sets, an editor
// that shows a text of the test's choosing (the lookup data's owner), and a lookup data whose
// editor list box shows the lookup items.

#include "grid/editors/cxTextEdit.h"

// Text properties whose editing style a test sets, and whose bounds check can be switched on.
class TStyledProperties : public TcxTextEditProperties {
  DECLARE_CLASS(TStyledProperties, TcxTextEditProperties)
public:
  using TcxTextEditProperties::TcxTextEditProperties;
  int Style = cxesEdit;
  bool Bounds = false;
  int GetEditingStyle() override { return Style; }
  bool UsesValueBounds() override { return Bounds; }
};

// A text edit whose editing style the test sets and whose keys step through the lookup items
// (as the drop-down editors allow).
class TStyledTextEdit : public TcxCustomTextEdit {
  DECLARE_CLASS(TStyledTextEdit, TcxCustomTextEdit)
public:
  using FactoryArg = TComponent;
  explicit TStyledTextEdit(TComponent* AOwner)
      : TcxCustomTextEdit(AOwner, TcxCustomEditPropertiesClass::Of<TStyledProperties>(),
                          TcxEditDataBindingClass::Of<TcxEditDataBinding>()) {}
  TStyledProperties* Props() const { return static_cast<TStyledProperties*>(OwnProperties()); }
  bool Navigates = true;
  AnsiString Text() {
    AnsiString s;
    GetDisplayText(s);
    return s;
  }

protected:
  bool CanNavigateLookupItems(bool) override { return Navigates; }
};

// An editor that shows a text of the test's choosing; enough for the lookup data's owner.
class TLookupEdit : public TcxCustomEdit {
  DECLARE_CLASS(TLookupEdit, TcxCustomEdit)
public:
  using FactoryArg = TComponent;
  explicit TLookupEdit(TComponent* AOwner)
      : TcxCustomEdit(AOwner, TcxCustomEditPropertiesClass::Of<TStyledProperties>(),
                      TcxEditDataBindingClass::Of<TcxEditDataBinding>()) {}
  void GetDisplayText(AnsiString& Text) override { Text = Shown; }
  TStyledProperties* Props() const { return static_cast<TStyledProperties*>(OwnProperties()); }
  AnsiString Shown;
};

// An editor list box that shows the lookup items as its rows' texts.
class TItemsListBox : public TcxCustomEditListBox {
  DECLARE_CLASS(TItemsListBox, TcxCustomEditListBox)
public:
  using TcxCustomEditListBox::TcxCustomEditListBox;
  TcxCustomTextEditLookupData* Data = nullptr;
  void GetItemText(int AIndex, AnsiString& AText) override { Data->GetItem(AIndex, AText); }
};

class TItemsLookupData : public TcxCustomTextEditLookupData {
  DECLARE_CLASS(TItemsLookupData, TcxCustomTextEditLookupData)
public:
  using TcxCustomTextEditLookupData::TcxCustomTextEditLookupData;
  TcxCustomEditListBoxClass GetListBoxClass() const override {
    return TcxCustomEditListBoxClass::Of<TItemsListBox>();
  }
  void Initialize(TWinControl* AParent) override {
    TcxCustomTextEditLookupData::Initialize(AParent);
    static_cast<TItemsListBox*>(GetListBox())->Data = this;
  }
};
