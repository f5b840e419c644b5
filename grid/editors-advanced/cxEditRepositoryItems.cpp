/*
 * Binds each kind of editor settings to a repository item class through one template and makes
 * those items available to form streaming. The template's constructor hands the settings class P
 * to the base item, and its typed Properties and SetProperties are thin layers over the base
 * accessors, so the settings object itself stays in the base. Each block below instantiates the
 * template for one settings class and publishes Properties for the matching item. The image combo
 * box item also watches for the removal of image lists its settings refer to.
 * RegisterEditRepositoryItems ties the set together and has to run before a stored form names one
 * of these classes.
 */
#include "grid/editors-advanced/cxEditRepositoryItems.h"

#include "grid/editors-advanced/cxBlobEdit.h"
#include "grid/editors-advanced/cxButtonEdit.h"
#include "grid/editors-advanced/cxCalc.h"
#include "grid/editors-advanced/cxCalendar.h"
#include "grid/editors-advanced/cxCurrencyEdit.h"
#include "grid/editors-advanced/cxDBLookupComboBox.h"
#include "grid/editors-advanced/cxHyperLinkEdit.h"
#include "grid/editors-advanced/cxImage.h"
#include "grid/editors-advanced/cxImageComboBox.h"
#include "grid/editors-advanced/cxLookupDBGrid.h"
#include "grid/editors-advanced/cxMRUEdit.h"
#include "grid/editors-advanced/cxRadioGroup.h"
#include "grid/editors/cxCheckBox.h"
#include "grid/editors/cxDropDownEdit.h"
#include "grid/editors/cxMaskEdit.h"
#include "grid/editors/cxMemo.h"
#include "grid/editors/cxSpinEdit.h"
#include "grid/editors/cxTextEdit.h"
#include "grid/editors/cxTimeEdit.h"
#include "platform/classes/TypInfo.h"
#include "platform/forms/Controls.h"
#include "platform/gdi/ImgList.h"

// The item passes the class P rather than an object: the base receives the class reference and
// Properties() later relies on the object behind it being a P. This is what makes a text item
// differ from a memo item, as their code is otherwise the same.
template <class P>
TcxTypedEditRepositoryItem<P>::TcxTypedEditRepositoryItem(TComponent* AOwner)
    : TcxEditRepositoryItem(AOwner, TcxCustomEditPropertiesClass::Of<P>()) {}

// The item's properties object as the class the item was built with; EInvalidCast should the
// object ever be of another class.
template <class P> P* TcxTypedEditRepositoryItem<P>::Properties() const {
  // The cast is checked at run time because the base knows the object only by a general type. A
  // null from the base fails the same test, so callers get either a usable P or an exception and
  // need no null check of their own. P must be a complete class here, which is why the header of
  // every editor kind is included above while the items' header gets by with forward declarations.
  auto* p = dynamic_cast<P*>(TcxEditRepositoryItem::Properties());
  if (!p) throw EInvalidCast("Invalid class typecast");
  return p;
}

template <class P> void TcxTypedEditRepositoryItem<P>::SetProperties(P* Value) {
  // The P* parameter narrows at compile time what may be assigned through the typed item; the work
  // itself is left to the base setter. As this name hides the base one, the call has to be
  // qualified, or it would call itself without end.
  TcxEditRepositoryItem::SetProperties(Value);
}

// The template's member bodies exist in this source file alone, so other units can link to them
// only for the classes instantiated explicitly here. A new editor kind needs such a line of its
// own, besides its published block, its class in the header and its entry in
// RegisterEditRepositoryItems.
template class TcxTypedEditRepositoryItem<TcxTextEditProperties>;
// The parent named is TcxEditRepositoryItem although the C++ base is the template: the template
// declares no class information, so the class chain seen by streaming steps over it. Properties is
// therefore published by each item separately, with its own settings type.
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

template class TcxTypedEditRepositoryItem<TcxCalcEditProperties>;
BEGIN_PUBLISHED(TcxEditRepositoryCalcItem, TcxEditRepositoryItem)
  PUBLISH_PROPERTY(Properties)
END_PUBLISHED(TcxEditRepositoryCalcItem, TcxEditRepositoryItem)

template class TcxTypedEditRepositoryItem<TcxDateEditProperties>;
BEGIN_PUBLISHED(TcxEditRepositoryDateItem, TcxEditRepositoryItem)
  PUBLISH_PROPERTY(Properties)
END_PUBLISHED(TcxEditRepositoryDateItem, TcxEditRepositoryItem)

template class TcxTypedEditRepositoryItem<TcxImageProperties>;
BEGIN_PUBLISHED(TcxEditRepositoryImageItem, TcxEditRepositoryItem)
  PUBLISH_PROPERTY(Properties)
END_PUBLISHED(TcxEditRepositoryImageItem, TcxEditRepositoryItem)

template class TcxTypedEditRepositoryItem<TcxSpinEditProperties>;
BEGIN_PUBLISHED(TcxEditRepositorySpinItem, TcxEditRepositoryItem)
  PUBLISH_PROPERTY(Properties)
END_PUBLISHED(TcxEditRepositorySpinItem, TcxEditRepositoryItem)

template class TcxTypedEditRepositoryItem<TcxTimeEditProperties>;
BEGIN_PUBLISHED(TcxEditRepositoryTimeItem, TcxEditRepositoryItem)
  PUBLISH_PROPERTY(Properties)
END_PUBLISHED(TcxEditRepositoryTimeItem, TcxEditRepositoryItem)

template class TcxTypedEditRepositoryItem<TcxCurrencyEditProperties>;
BEGIN_PUBLISHED(TcxEditRepositoryCurrencyItem, TcxEditRepositoryItem)
  PUBLISH_PROPERTY(Properties)
END_PUBLISHED(TcxEditRepositoryCurrencyItem, TcxEditRepositoryItem)

template class TcxTypedEditRepositoryItem<TcxHyperLinkEditProperties>;
BEGIN_PUBLISHED(TcxEditRepositoryHyperLinkItem, TcxEditRepositoryItem)
  PUBLISH_PROPERTY(Properties)
END_PUBLISHED(TcxEditRepositoryHyperLinkItem, TcxEditRepositoryItem)

template class TcxTypedEditRepositoryItem<TcxButtonEditProperties>;
BEGIN_PUBLISHED(TcxEditRepositoryButtonItem, TcxEditRepositoryItem)
  PUBLISH_PROPERTY(Properties)
END_PUBLISHED(TcxEditRepositoryButtonItem, TcxEditRepositoryItem)

template class TcxTypedEditRepositoryItem<TcxMRUEditProperties>;
BEGIN_PUBLISHED(TcxEditRepositoryMRUItem, TcxEditRepositoryItem)
  PUBLISH_PROPERTY(Properties)
END_PUBLISHED(TcxEditRepositoryMRUItem, TcxEditRepositoryItem)

template class TcxTypedEditRepositoryItem<TcxRadioGroupProperties>;
BEGIN_PUBLISHED(TcxEditRepositoryRadioGroupItem, TcxEditRepositoryItem)
  PUBLISH_PROPERTY(Properties)
END_PUBLISHED(TcxEditRepositoryRadioGroupItem, TcxEditRepositoryItem)

template class TcxTypedEditRepositoryItem<TcxBlobEditProperties>;
BEGIN_PUBLISHED(TcxEditRepositoryBlobItem, TcxEditRepositoryItem)
  PUBLISH_PROPERTY(Properties)
END_PUBLISHED(TcxEditRepositoryBlobItem, TcxEditRepositoryItem)

template class TcxTypedEditRepositoryItem<TcxImageComboBoxProperties>;
BEGIN_PUBLISHED(TcxEditRepositoryImageComboBoxItem, TcxEditRepositoryItem)
  PUBLISH_PROPERTY(Properties)
END_PUBLISHED(TcxEditRepositoryImageComboBoxItem, TcxEditRepositoryItem)

void TcxEditRepositoryImageComboBoxItem::Notification(TComponent* AComponent,
                                                      TOperation Operation) {
  // The inherited handling comes first and runs for every notification, including those the next
  // line turns away.
  TcxEditRepositoryItem::Notification(AComponent, Operation);
  // Only a removal matters here. While the item itself is being destroyed its settings are left
  // alone, and a null component is turned away because it would compare equal to an image list
  // that is not set.
  if (Operation != opRemove || ComponentState().Contains(csDestroying) || !AComponent) return;
  TcxImageComboBoxProperties* p = Properties();
  // The two lists are tested independently, without an else, since one image list may serve as
  // both: if Images() and LargeImages() both point to the list being removed, both are cleared. A
  // reference left in place would dangle once the list is freed.
  if (AComponent == p->Images()) p->SetImages(nullptr);
  if (AComponent == p->LargeImages()) p->SetLargeImages(nullptr);
}

template class TcxTypedEditRepositoryItem<TcxLookupComboBoxProperties>;
BEGIN_PUBLISHED(TcxEditRepositoryLookupComboBoxItem, TcxEditRepositoryItem)
  PUBLISH_PROPERTY(Properties)
END_PUBLISHED(TcxEditRepositoryLookupComboBoxItem, TcxEditRepositoryItem)

// The repository's item classes, known to the form reader and grouped with the controls, as the
// repository is.
void RegisterEditRepositoryItems() {
  // The base item class is listed along with the concrete ones. A class left out of this list
  // could not be found by name when a stored form is read, even though it compiles and can be
  // created in code.
  RegisterClasses({TcxEditRepositoryItem::StaticClass(),
                   TcxEditRepositoryTextItem::StaticClass(),
                   TcxEditRepositoryButtonItem::StaticClass(),
                   TcxEditRepositoryImageItem::StaticClass(),
                   TcxEditRepositoryComboBoxItem::StaticClass(),
                   TcxEditRepositoryMaskItem::StaticClass(),
                   TcxEditRepositoryPopupItem::StaticClass(),
                   TcxEditRepositoryCalcItem::StaticClass(),
                   TcxEditRepositoryDateItem::StaticClass(),
                   TcxEditRepositoryCurrencyItem::StaticClass(),
                   TcxEditRepositorySpinItem::StaticClass(),
                   TcxEditRepositoryMemoItem::StaticClass(),
                   TcxEditRepositoryCheckBoxItem::StaticClass(),
                   TcxEditRepositoryTimeItem::StaticClass(),
                   TcxEditRepositoryMRUItem::StaticClass(),
                   TcxEditRepositoryHyperLinkItem::StaticClass(),
                   TcxEditRepositoryRadioGroupItem::StaticClass(),
                   TcxEditRepositoryImageComboBoxItem::StaticClass(),
                   TcxEditRepositoryBlobItem::StaticClass(),
                   TcxEditRepositoryLookupComboBoxItem::StaticClass()});
  // The group of TControl is opened before the two calls below, which name TControl as the class
  // whose group they join.
  StartClassGroup(TControl::StaticClass());
  // Grouping by descent covers the concrete items through their common base, so a new item class
  // needs no grouping line of its own, only an entry in the list above.
  GroupDescendentsWith(TcxEditRepositoryItem::StaticClass(), TControl::StaticClass());
  GroupDescendentsWith(TcxEditRepository::StaticClass(), TControl::StaticClass());
}
