#include "grid/editors-advanced/cxEditRepositoryItems.h"

#include "grid/editors-advanced/cxImage.h"
#include "grid/editors/cxCheckBox.h"
#include "grid/editors/cxDropDownEdit.h"
#include "grid/editors/cxMaskEdit.h"
#include "grid/editors/cxMemo.h"
#include "grid/editors/cxTextEdit.h"
#include "platform/classes/TypInfo.h"
#include "platform/forms/Controls.h"

namespace {
// The item's properties object as the class the item was built with; EInvalidCast should the
// object ever be of another class.
template <class P> P* TypedProperties(const TcxEditRepositoryItem* AItem) {
  auto* p = dynamic_cast<P*>(AItem->TcxEditRepositoryItem::Properties());
  if (!p) throw EInvalidCast("Invalid class typecast");
  return p;
}
template <class P> TcxCustomEditPropertiesClass PropertiesClassOf() {
  return TcxCustomEditPropertiesClass::Of<P>();
}
} // namespace

TcxEditRepositoryTextItem::TcxEditRepositoryTextItem(TComponent* AOwner)
    : TcxEditRepositoryItem(AOwner, PropertiesClassOf<TcxTextEditProperties>()) {}
TcxTextEditProperties* TcxEditRepositoryTextItem::Properties() const {
  return TypedProperties<TcxTextEditProperties>(this);
}
void TcxEditRepositoryTextItem::SetProperties(TcxTextEditProperties* Value) {
  TcxEditRepositoryItem::SetProperties(Value);
}
BEGIN_PUBLISHED(TcxEditRepositoryTextItem, TcxEditRepositoryItem)
  PUBLISH_PROPERTY(Properties)
END_PUBLISHED(TcxEditRepositoryTextItem, TcxEditRepositoryItem)

TcxEditRepositoryMaskItem::TcxEditRepositoryMaskItem(TComponent* AOwner)
    : TcxEditRepositoryItem(AOwner, PropertiesClassOf<TcxMaskEditProperties>()) {}
TcxMaskEditProperties* TcxEditRepositoryMaskItem::Properties() const {
  return TypedProperties<TcxMaskEditProperties>(this);
}
void TcxEditRepositoryMaskItem::SetProperties(TcxMaskEditProperties* Value) {
  TcxEditRepositoryItem::SetProperties(Value);
}
BEGIN_PUBLISHED(TcxEditRepositoryMaskItem, TcxEditRepositoryItem)
  PUBLISH_PROPERTY(Properties)
END_PUBLISHED(TcxEditRepositoryMaskItem, TcxEditRepositoryItem)

TcxEditRepositoryMemoItem::TcxEditRepositoryMemoItem(TComponent* AOwner)
    : TcxEditRepositoryItem(AOwner, PropertiesClassOf<TcxMemoProperties>()) {}
TcxMemoProperties* TcxEditRepositoryMemoItem::Properties() const {
  return TypedProperties<TcxMemoProperties>(this);
}
void TcxEditRepositoryMemoItem::SetProperties(TcxMemoProperties* Value) {
  TcxEditRepositoryItem::SetProperties(Value);
}
BEGIN_PUBLISHED(TcxEditRepositoryMemoItem, TcxEditRepositoryItem)
  PUBLISH_PROPERTY(Properties)
END_PUBLISHED(TcxEditRepositoryMemoItem, TcxEditRepositoryItem)

TcxEditRepositoryCheckBoxItem::TcxEditRepositoryCheckBoxItem(TComponent* AOwner)
    : TcxEditRepositoryItem(AOwner, PropertiesClassOf<TcxCheckBoxProperties>()) {}
TcxCheckBoxProperties* TcxEditRepositoryCheckBoxItem::Properties() const {
  return TypedProperties<TcxCheckBoxProperties>(this);
}
void TcxEditRepositoryCheckBoxItem::SetProperties(TcxCheckBoxProperties* Value) {
  TcxEditRepositoryItem::SetProperties(Value);
}
BEGIN_PUBLISHED(TcxEditRepositoryCheckBoxItem, TcxEditRepositoryItem)
  PUBLISH_PROPERTY(Properties)
END_PUBLISHED(TcxEditRepositoryCheckBoxItem, TcxEditRepositoryItem)

TcxEditRepositoryComboBoxItem::TcxEditRepositoryComboBoxItem(TComponent* AOwner)
    : TcxEditRepositoryItem(AOwner, PropertiesClassOf<TcxComboBoxProperties>()) {}
TcxComboBoxProperties* TcxEditRepositoryComboBoxItem::Properties() const {
  return TypedProperties<TcxComboBoxProperties>(this);
}
void TcxEditRepositoryComboBoxItem::SetProperties(TcxComboBoxProperties* Value) {
  TcxEditRepositoryItem::SetProperties(Value);
}
BEGIN_PUBLISHED(TcxEditRepositoryComboBoxItem, TcxEditRepositoryItem)
  PUBLISH_PROPERTY(Properties)
END_PUBLISHED(TcxEditRepositoryComboBoxItem, TcxEditRepositoryItem)

TcxEditRepositoryPopupItem::TcxEditRepositoryPopupItem(TComponent* AOwner)
    : TcxEditRepositoryItem(AOwner, PropertiesClassOf<TcxPopupEditProperties>()) {}
TcxPopupEditProperties* TcxEditRepositoryPopupItem::Properties() const {
  return TypedProperties<TcxPopupEditProperties>(this);
}
void TcxEditRepositoryPopupItem::SetProperties(TcxPopupEditProperties* Value) {
  TcxEditRepositoryItem::SetProperties(Value);
}
BEGIN_PUBLISHED(TcxEditRepositoryPopupItem, TcxEditRepositoryItem)
  PUBLISH_PROPERTY(Properties)
END_PUBLISHED(TcxEditRepositoryPopupItem, TcxEditRepositoryItem)

TcxEditRepositoryImageItem::TcxEditRepositoryImageItem(TComponent* AOwner)
    : TcxEditRepositoryItem(AOwner, PropertiesClassOf<TcxImageProperties>()) {}
TcxImageProperties* TcxEditRepositoryImageItem::Properties() const {
  return TypedProperties<TcxImageProperties>(this);
}
void TcxEditRepositoryImageItem::SetProperties(TcxImageProperties* Value) {
  TcxEditRepositoryItem::SetProperties(Value);
}
BEGIN_PUBLISHED(TcxEditRepositoryImageItem, TcxEditRepositoryItem)
  PUBLISH_PROPERTY(Properties)
END_PUBLISHED(TcxEditRepositoryImageItem, TcxEditRepositoryItem)

namespace {
// Unit start: stored form descriptions may name the item classes; they are grouped with the
// controls, as the repository is.
[[maybe_unused]] const bool GItemClassesRegistered = [] {
  RegisterClasses(
      {TcxEditRepositoryItem::StaticClass(), TcxEditRepositoryTextItem::StaticClass(),
       TcxEditRepositoryMaskItem::StaticClass(), TcxEditRepositoryMemoItem::StaticClass(),
       TcxEditRepositoryCheckBoxItem::StaticClass(), TcxEditRepositoryComboBoxItem::StaticClass(),
       TcxEditRepositoryPopupItem::StaticClass(), TcxEditRepositoryImageItem::StaticClass()});
  StartClassGroup(TControl::StaticClass());
  GroupDescendentsWith(TcxEditRepositoryItem::StaticClass(), TControl::StaticClass());
  GroupDescendentsWith(TcxEditRepository::StaticClass(), TControl::StaticClass());
  return true;
}();
} // namespace
