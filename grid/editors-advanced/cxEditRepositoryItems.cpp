#include "grid/editors-advanced/cxEditRepositoryItems.h"

#include "grid/editors-advanced/cxImage.h"
#include "grid/editors/cxCheckBox.h"
#include "grid/editors/cxDropDownEdit.h"
#include "grid/editors/cxMaskEdit.h"
#include "grid/editors/cxMemo.h"
#include "grid/editors/cxTextEdit.h"
#include "platform/classes/TypInfo.h"
#include "platform/forms/Controls.h"

template <class P>
TcxTypedEditRepositoryItem<P>::TcxTypedEditRepositoryItem(TComponent* AOwner)
    : TcxEditRepositoryItem(AOwner, TcxCustomEditPropertiesClass::Of<P>()) {}

// The item's properties object as the class the item was built with; EInvalidCast should the
// object ever be of another class.
template <class P> P* TcxTypedEditRepositoryItem<P>::Properties() const {
  auto* p = dynamic_cast<P*>(TcxEditRepositoryItem::Properties());
  if (!p) throw EInvalidCast("Invalid class typecast");
  return p;
}

template <class P> void TcxTypedEditRepositoryItem<P>::SetProperties(P* Value) {
  TcxEditRepositoryItem::SetProperties(Value);
}

template class TcxTypedEditRepositoryItem<TcxTextEditProperties>;
BEGIN_PUBLISHED(TcxEditRepositoryTextItem, TcxEditRepositoryItem)
  PUBLISH_PROPERTY(Properties)
END_PUBLISHED(TcxEditRepositoryTextItem, TcxEditRepositoryItem)

template class TcxTypedEditRepositoryItem<TcxMaskEditProperties>;
BEGIN_PUBLISHED(TcxEditRepositoryMaskItem, TcxEditRepositoryItem)
  PUBLISH_PROPERTY(Properties)
END_PUBLISHED(TcxEditRepositoryMaskItem, TcxEditRepositoryItem)

template class TcxTypedEditRepositoryItem<TcxMemoProperties>;
BEGIN_PUBLISHED(TcxEditRepositoryMemoItem, TcxEditRepositoryItem)
  PUBLISH_PROPERTY(Properties)
END_PUBLISHED(TcxEditRepositoryMemoItem, TcxEditRepositoryItem)

template class TcxTypedEditRepositoryItem<TcxCheckBoxProperties>;
BEGIN_PUBLISHED(TcxEditRepositoryCheckBoxItem, TcxEditRepositoryItem)
  PUBLISH_PROPERTY(Properties)
END_PUBLISHED(TcxEditRepositoryCheckBoxItem, TcxEditRepositoryItem)

template class TcxTypedEditRepositoryItem<TcxComboBoxProperties>;
BEGIN_PUBLISHED(TcxEditRepositoryComboBoxItem, TcxEditRepositoryItem)
  PUBLISH_PROPERTY(Properties)
END_PUBLISHED(TcxEditRepositoryComboBoxItem, TcxEditRepositoryItem)

template class TcxTypedEditRepositoryItem<TcxPopupEditProperties>;
BEGIN_PUBLISHED(TcxEditRepositoryPopupItem, TcxEditRepositoryItem)
  PUBLISH_PROPERTY(Properties)
END_PUBLISHED(TcxEditRepositoryPopupItem, TcxEditRepositoryItem)

template class TcxTypedEditRepositoryItem<TcxImageProperties>;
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
