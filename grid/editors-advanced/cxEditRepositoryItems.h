#pragma once
// The concrete repository items: one TcxEditRepositoryItem descendant per editor kind, holding
// the settings object (properties) of that kind, so that an edit repository can keep shared
// editor settings that grid columns, editors and filter items link to. Each item adds only the
// class of its properties and a typed Properties: reading answers the item's own properties
// object, writing copies the given settings into it (the object itself is never replaced).
//
// The unit's start registers the item classes for streaming by name and groups them, with the
// repository, with the controls, so that stored form descriptions can name them.

#include "grid/editors/cxEdit.h"

class TcxTextEditProperties;
class TcxMaskEditProperties;
class TcxMemoProperties;
class TcxCheckBoxProperties;
class TcxComboBoxProperties;
class TcxPopupEditProperties;
class TcxCalcEditProperties;
class TcxDateEditProperties;
class TcxImageProperties;
class TcxSpinEditProperties;
class TcxTimeEditProperties;
class TcxCurrencyEditProperties;
class TcxHyperLinkEditProperties;
class TcxButtonEditProperties;
class TcxMRUEditProperties;
class TcxRadioGroupProperties;
class TcxBlobEditProperties;
class TcxImageComboBoxProperties;
class TcxLookupComboBoxProperties;

// The typed face of an item whose properties are of class P (defined for the kinds below).
template <class P> class TcxTypedEditRepositoryItem : public TcxEditRepositoryItem {
public:
  using FactoryArg = TComponent;
  explicit TcxTypedEditRepositoryItem(TComponent* AOwner);
  P* Properties() const;
  void SetProperties(P* Value);
};

class TcxEditRepositoryTextItem : public TcxTypedEditRepositoryItem<TcxTextEditProperties> {
  DECLARE_CLASS(TcxEditRepositoryTextItem, TcxEditRepositoryItem)
public:
  using TcxTypedEditRepositoryItem::TcxTypedEditRepositoryItem;
};

class TcxEditRepositoryMaskItem : public TcxTypedEditRepositoryItem<TcxMaskEditProperties> {
  DECLARE_CLASS(TcxEditRepositoryMaskItem, TcxEditRepositoryItem)
public:
  using TcxTypedEditRepositoryItem::TcxTypedEditRepositoryItem;
};

class TcxEditRepositoryMemoItem : public TcxTypedEditRepositoryItem<TcxMemoProperties> {
  DECLARE_CLASS(TcxEditRepositoryMemoItem, TcxEditRepositoryItem)
public:
  using TcxTypedEditRepositoryItem::TcxTypedEditRepositoryItem;
};

class TcxEditRepositoryCheckBoxItem : public TcxTypedEditRepositoryItem<TcxCheckBoxProperties> {
  DECLARE_CLASS(TcxEditRepositoryCheckBoxItem, TcxEditRepositoryItem)
public:
  using TcxTypedEditRepositoryItem::TcxTypedEditRepositoryItem;
};

class TcxEditRepositoryComboBoxItem : public TcxTypedEditRepositoryItem<TcxComboBoxProperties> {
  DECLARE_CLASS(TcxEditRepositoryComboBoxItem, TcxEditRepositoryItem)
public:
  using TcxTypedEditRepositoryItem::TcxTypedEditRepositoryItem;
};

class TcxEditRepositoryPopupItem : public TcxTypedEditRepositoryItem<TcxPopupEditProperties> {
  DECLARE_CLASS(TcxEditRepositoryPopupItem, TcxEditRepositoryItem)
public:
  using TcxTypedEditRepositoryItem::TcxTypedEditRepositoryItem;
};

class TcxEditRepositoryCalcItem : public TcxTypedEditRepositoryItem<TcxCalcEditProperties> {
  DECLARE_CLASS(TcxEditRepositoryCalcItem, TcxEditRepositoryItem)
public:
  using TcxTypedEditRepositoryItem::TcxTypedEditRepositoryItem;
};

class TcxEditRepositoryDateItem : public TcxTypedEditRepositoryItem<TcxDateEditProperties> {
  DECLARE_CLASS(TcxEditRepositoryDateItem, TcxEditRepositoryItem)
public:
  using TcxTypedEditRepositoryItem::TcxTypedEditRepositoryItem;
};

class TcxEditRepositoryImageItem : public TcxTypedEditRepositoryItem<TcxImageProperties> {
  DECLARE_CLASS(TcxEditRepositoryImageItem, TcxEditRepositoryItem)
public:
  using TcxTypedEditRepositoryItem::TcxTypedEditRepositoryItem;
};

class TcxEditRepositorySpinItem : public TcxTypedEditRepositoryItem<TcxSpinEditProperties> {
  DECLARE_CLASS(TcxEditRepositorySpinItem, TcxEditRepositoryItem)
public:
  using TcxTypedEditRepositoryItem::TcxTypedEditRepositoryItem;
};

class TcxEditRepositoryTimeItem : public TcxTypedEditRepositoryItem<TcxTimeEditProperties> {
  DECLARE_CLASS(TcxEditRepositoryTimeItem, TcxEditRepositoryItem)
public:
  using TcxTypedEditRepositoryItem::TcxTypedEditRepositoryItem;
};

class TcxEditRepositoryCurrencyItem : public TcxTypedEditRepositoryItem<TcxCurrencyEditProperties> {
  DECLARE_CLASS(TcxEditRepositoryCurrencyItem, TcxEditRepositoryItem)
public:
  using TcxTypedEditRepositoryItem::TcxTypedEditRepositoryItem;
};

class TcxEditRepositoryHyperLinkItem
    : public TcxTypedEditRepositoryItem<TcxHyperLinkEditProperties> {
  DECLARE_CLASS(TcxEditRepositoryHyperLinkItem, TcxEditRepositoryItem)
public:
  using TcxTypedEditRepositoryItem::TcxTypedEditRepositoryItem;
};

class TcxEditRepositoryButtonItem : public TcxTypedEditRepositoryItem<TcxButtonEditProperties> {
  DECLARE_CLASS(TcxEditRepositoryButtonItem, TcxEditRepositoryItem)
public:
  using TcxTypedEditRepositoryItem::TcxTypedEditRepositoryItem;
};

class TcxEditRepositoryMRUItem : public TcxTypedEditRepositoryItem<TcxMRUEditProperties> {
  DECLARE_CLASS(TcxEditRepositoryMRUItem, TcxEditRepositoryItem)
public:
  using TcxTypedEditRepositoryItem::TcxTypedEditRepositoryItem;
};

class TcxEditRepositoryRadioGroupItem : public TcxTypedEditRepositoryItem<TcxRadioGroupProperties> {
  DECLARE_CLASS(TcxEditRepositoryRadioGroupItem, TcxEditRepositoryItem)
public:
  using TcxTypedEditRepositoryItem::TcxTypedEditRepositoryItem;
};

class TcxEditRepositoryBlobItem : public TcxTypedEditRepositoryItem<TcxBlobEditProperties> {
  DECLARE_CLASS(TcxEditRepositoryBlobItem, TcxEditRepositoryItem)
public:
  using TcxTypedEditRepositoryItem::TcxTypedEditRepositoryItem;
};

// An image list the settings use that is being removed is taken out of them (unless the item
// itself is being destroyed).
class TcxEditRepositoryImageComboBoxItem
    : public TcxTypedEditRepositoryItem<TcxImageComboBoxProperties> {
  DECLARE_CLASS(TcxEditRepositoryImageComboBoxItem, TcxEditRepositoryItem)
public:
  using TcxTypedEditRepositoryItem::TcxTypedEditRepositoryItem;
  void Notification(TComponent* AComponent, TOperation Operation) override;
};

class TcxEditRepositoryLookupComboBoxItem
    : public TcxTypedEditRepositoryItem<TcxLookupComboBoxProperties> {
  DECLARE_CLASS(TcxEditRepositoryLookupComboBoxItem, TcxEditRepositoryItem)
public:
  using TcxTypedEditRepositoryItem::TcxTypedEditRepositoryItem;
};

// The repository's item classes, known to the form reader and grouped with the controls, as the
// repository is.
// Called once by the library's start-up.
void RegisterEditRepositoryItems();
