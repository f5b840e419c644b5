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
class TcxImageProperties;

class TcxEditRepositoryTextItem : public TcxEditRepositoryItem {
  DECLARE_CLASS(TcxEditRepositoryTextItem, TcxEditRepositoryItem)
public:
  using FactoryArg = TComponent;
  explicit TcxEditRepositoryTextItem(TComponent* AOwner);
  TcxTextEditProperties* Properties() const;
  void SetProperties(TcxTextEditProperties* Value);
};

class TcxEditRepositoryMaskItem : public TcxEditRepositoryItem {
  DECLARE_CLASS(TcxEditRepositoryMaskItem, TcxEditRepositoryItem)
public:
  using FactoryArg = TComponent;
  explicit TcxEditRepositoryMaskItem(TComponent* AOwner);
  TcxMaskEditProperties* Properties() const;
  void SetProperties(TcxMaskEditProperties* Value);
};

class TcxEditRepositoryMemoItem : public TcxEditRepositoryItem {
  DECLARE_CLASS(TcxEditRepositoryMemoItem, TcxEditRepositoryItem)
public:
  using FactoryArg = TComponent;
  explicit TcxEditRepositoryMemoItem(TComponent* AOwner);
  TcxMemoProperties* Properties() const;
  void SetProperties(TcxMemoProperties* Value);
};

class TcxEditRepositoryCheckBoxItem : public TcxEditRepositoryItem {
  DECLARE_CLASS(TcxEditRepositoryCheckBoxItem, TcxEditRepositoryItem)
public:
  using FactoryArg = TComponent;
  explicit TcxEditRepositoryCheckBoxItem(TComponent* AOwner);
  TcxCheckBoxProperties* Properties() const;
  void SetProperties(TcxCheckBoxProperties* Value);
};

class TcxEditRepositoryComboBoxItem : public TcxEditRepositoryItem {
  DECLARE_CLASS(TcxEditRepositoryComboBoxItem, TcxEditRepositoryItem)
public:
  using FactoryArg = TComponent;
  explicit TcxEditRepositoryComboBoxItem(TComponent* AOwner);
  TcxComboBoxProperties* Properties() const;
  void SetProperties(TcxComboBoxProperties* Value);
};

class TcxEditRepositoryPopupItem : public TcxEditRepositoryItem {
  DECLARE_CLASS(TcxEditRepositoryPopupItem, TcxEditRepositoryItem)
public:
  using FactoryArg = TComponent;
  explicit TcxEditRepositoryPopupItem(TComponent* AOwner);
  TcxPopupEditProperties* Properties() const;
  void SetProperties(TcxPopupEditProperties* Value);
};

class TcxEditRepositoryImageItem : public TcxEditRepositoryItem {
  DECLARE_CLASS(TcxEditRepositoryImageItem, TcxEditRepositoryItem)
public:
  using FactoryArg = TComponent;
  explicit TcxEditRepositoryImageItem(TComponent* AOwner);
  TcxImageProperties* Properties() const;
  void SetProperties(TcxImageProperties* Value);
};
