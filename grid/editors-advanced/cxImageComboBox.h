#pragma once
// The image combo box: the edit value is chosen from a fixed list of items, each pairing a
// value with an image (an index into the properties' image lists) and a description. The
// editor shows the current item's image and description; its drop-down shows every item with
// both. Typing searches the descriptions. Hosts paint, sort and filter a value by the
// description of its item (DefaultDescription and DefaultImageIndex for a value no item has).
//
// The item of a value is the first item, in collection order, whose value equals it; an item
// value that cannot be compared with the looked-up value never matches it.
//
// GUI thread only.

#include <memory>
#include <unordered_map>

#include "grid/editors/cxDropDownEdit.h"

class TChangeLink;
class TCustomImageList;
class TcxCustomImageComboBoxProperties;

class TcxImageComboBoxItem : public TCollectionItem {
  DECLARE_CLASS(TcxImageComboBoxItem, TCollectionItem)
public:
  // The image index is the item's own position when the owning properties' Images hold at
  // least as many images as there are items; otherwise -1.
  explicit TcxImageComboBoxItem(TCollection* Collection);
  ~TcxImageComboBoxItem() override;
  void Assign(TPersistent* Source) override;

  const TCaption& Description() const { return FDescription; }
  void SetDescription(const TCaption& Value);
  int ImageIndex() const { return FImageIndex; }
  void SetImageIndex(int Value);
  // Null after construction; changes only for a value not exactly (type and value) the same.
  const Variant& Value() const { return *FValue; }
  void SetValue(const Variant& Value);
  bool IsValueStored() const;
  void SetCollection(TCollection* Value) override;

private:
  TCaption FDescription;
  int FImageIndex = -1;
  std::unique_ptr<Variant> FValue;
};

class TcxImageComboBoxItems : public TOwnedCollection {
  DECLARE_CLASS(TcxImageComboBoxItems, TOwnedCollection)
public:
  explicit TcxImageComboBoxItems(TcxCustomImageComboBoxProperties* AOwner);
  TcxImageComboBoxItem* Items(int Index) const { return ItemAs<TcxImageComboBoxItem>(Index); }
  TcxImageComboBoxItem* Add() { return AddAs<TcxImageComboBoxItem>(); }
  TcxCustomImageComboBoxProperties* Properties() const { return FProperties; }

protected:
  // Any item change is a change of the owning properties.
  void Update(TCollectionItem* Item) override;

private:
  TcxCustomImageComboBoxProperties* FProperties;
};

enum TcxImageAlign { iaLeft, iaRight };
DECLARE_ENUM_TYPEINFO(TcxImageAlign, iaLeft, iaRight)

class TcxCustomImageComboBoxProperties : public TcxCustomComboBoxProperties {
  DECLARE_CLASS(TcxCustomImageComboBoxProperties, TcxCustomComboBoxProperties)
public:
  explicit TcxCustomImageComboBoxProperties(TPersistent* AOwner);
  ~TcxCustomImageComboBoxProperties() override;
  // From image combo properties, one Changed at the end: the combo box settings, then the own
  // ones through their writers (the items copied).
  void Assign(TPersistent* Source) override;
  // A freed image list is no longer used.
  void FreeNotification(TComponent* Sender) override;

  TcxCustomEditClass GetContainerClass() const override;
  TcxCustomEditViewDataClass GetViewDataClass() const override;
  TcxCustomEditViewInfoClass GetViewInfoClass() const override;
  TcxCustomTextEditLookupDataClass GetLookupDataClass() const override;
  int GetDisplayFormatOptions() override { return 0; }
  // The description of the value's item, else DefaultDescription, whether descriptions are
  // shown or not (hosts sort and filter by it).
  void GetDisplayText(const Variant& AEditValue, AnsiString& AText) override;
  void PrepareDisplayValue(const Variant& AEditValue, Variant& DisplayValue,
                           bool AEditFocused) override;
  int GetSupportedOperations() override;
  int GetValueSource(bool) override;
  bool IsEditValueValid(Variant&, bool) override { return true; }
  bool FindLookupText(const AnsiString& AText) override;

  // The first item whose value equals AValue; nil when none does. Numbers and Null are found
  // through an index of the items' values (built on first use after a change of the items) while
  // every item value is a number or Null; other values are compared item by item.
  TcxImageComboBoxItem* FindItemByValue(const Variant& AValue) const;
  // The items changed: the value index is built again on the next lookup.
  void ItemValuesChanged() { FValueIndex.Valid = false; }
  // Nil with ShowDescriptions off; else the first item whose description equals the text
  // ignoring case.
  TcxImageComboBoxItem* FindItemByText(const AnsiString& AText) const;
  // What a value is shown with: its item's image and description, or the defaults; the text is
  // empty with ShowDescriptions off.
  void GetShownItem(const TcxImageComboBoxItem* AItem, int& AImageIndex, AnsiString& AText) const;

  const AnsiString& DefaultDescription() const { return FDefaultDescription; }
  void SetDefaultDescription(const AnsiString& Value);
  int DefaultImageIndex() const { return FDefaultImageIndex; }
  void SetDefaultImageIndex(int Value);
  TcxImageAlign ImageAlign() const { return FImageAlign; }
  void SetImageAlign(TcxImageAlign Value);
  TCustomImageList* Images() const { return FImages; }
  void SetImages(TCustomImageList* Value);
  TcxImageComboBoxItems* Items() const { return FItems.get(); }
  void SetItems(TcxImageComboBoxItems* Value);
  // The drop-down list's images; Images there when nil.
  TCustomImageList* LargeImages() const { return FLargeImages; }
  void SetLargeImages(TCustomImageList* Value);
  bool MultiLineText() const { return FMultiLineText; }
  void SetMultiLineText(bool Value);
  bool ShowDescriptions() const { return FShowDescriptions; }
  void SetShowDescriptions(bool Value);

private:
  void ImageListChanged(TObject*) { Changed(); }
  void SetImageList(TCustomImageList*& AField, TChangeLink* ALink, TCustomImageList* Value);

  AnsiString FDefaultDescription;
  int FDefaultImageIndex = -1;
  TcxImageAlign FImageAlign = iaLeft;
  TCustomImageList* FImages = nullptr;      // watched, not owned
  TCustomImageList* FLargeImages = nullptr; // watched, not owned
  std::unique_ptr<TChangeLink> FImagesLink, FLargeImagesLink;
  std::unique_ptr<TcxImageComboBoxItems> FItems;
  bool FMultiLineText = false;
  bool FShowDescriptions = true;
  // The first item of each number value (as a double) and of Null; Usable is false when an item
  // holds a value the index cannot stand for (a text, a date, a number beyond 2^53).
  struct TValueIndex {
    bool Valid = false, Usable = false;
    int Count = 0, FirstNull = -1;
    std::unordered_map<double, int> FirstOf;
  };
  mutable TValueIndex FValueIndex;
  void BuildValueIndex() const;
};

// The published image combo settings; registered as "ImageComboBox".
class TcxImageComboBoxProperties : public TcxCustomImageComboBoxProperties {
  DECLARE_CLASS(TcxImageComboBoxProperties, TcxCustomImageComboBoxProperties)
public:
  using TcxCustomImageComboBoxProperties::TcxCustomImageComboBoxProperties;
};

// A value laid out for painting: the item's picture in its rectangle and the description.
class TcxImageComboBoxViewInfo : public TcxCustomDropDownEditViewInfo {
  DECLARE_CLASS(TcxImageComboBoxViewInfo, TcxCustomDropDownEditViewInfo)
public:
  using TcxCustomDropDownEditViewInfo::TcxCustomDropDownEditViewInfo;
  void Offset(int DX, int DY) override;

  TRect ImageRect;
  bool ShowDescriptions = true;
  TcxImageAlign ImageAlign = iaLeft;
  int ImageIndex = -1;
  TCustomImageList* Images = nullptr; // not owned

protected:
  // The picture, clipped to the border, when the index is inside the list; then the text.
  void InternalPaint(TcxCanvas* ACanvas) override;
};

// Places the picture beside (or, without descriptions, in the middle of) the text and shows
// the value's item.
class TcxImageComboBoxViewData : public TcxCustomComboBoxViewData {
  DECLARE_CLASS(TcxImageComboBoxViewData, TcxCustomComboBoxViewData)
public:
  using TcxCustomComboBoxViewData::TcxCustomComboBoxViewData;
  void Calculate(TcxCanvas* ACanvas, const TRect& ABounds, bool AIsMouseEvent,
                 TcxCustomEditViewInfo* AViewInfo, TShiftState AShift, int AButton,
                 const TPoint& P) override;
  void CalculateDisplayValue(TcxCanvas* ACanvas, const Variant& AValue,
                             TcxCustomEditViewInfo* AViewInfo) override;
  // The description's size (or none with descriptions hidden), widened by the picture.
  void GetEditContentSize(TcxCanvas* ACanvas, const Variant& AEditValue, TSize& Size,
                          const TcxEditSizeLimits& ALimits) override;
  // Measured as above, never as a line of text alone.
  bool PrepareLineMeter(TcxCanvas*, const TcxEditSizeLimits&, TcxTextEditLineMeter&) override {
    return false;
  }
};

// The lookup items are the items' descriptions; the current item follows the edit value.
class TcxImageComboBoxLookupData : public TcxComboBoxLookupData {
  DECLARE_CLASS(TcxImageComboBoxLookupData, TcxComboBoxLookupData)
public:
  using TcxComboBoxLookupData::TcxComboBoxLookupData;
  void GetItem(int AIndex, AnsiString& AText) override;
  int GetItemCount() override;
  TcxCustomEditListBoxClass GetListBoxClass() const override;
  void SyncWithEditText() override;

private:
  TcxCustomImageComboBoxProperties* Properties() const;
};

// The drop-down list: owner-drawn rows of variable height with each item's image and
// description.
class TcxImageComboBoxListBox : public TcxComboBoxListBox {
  DECLARE_CLASS(TcxImageComboBoxListBox, TcxComboBoxListBox)
public:
  explicit TcxImageComboBoxListBox(TComponent* AOwner);
  // LargeImages when set, else Images; nil without either.
  TCustomImageList* ListImages() const;
  // The image column of a row: image width + 4 wide at the image side; empty without images.
  TRect GetImageRect(const TRect& R) const;
  int GetHeight(int ARowCount, int AMaxHeight) override;
  int GetItemHeight(int AIndex = -1) override;
  // The widest row: image width + 8 (4 without images) plus the widest description, plus the
  // scroll bar when there are more rows than DropDownRows.
  virtual int GetMaxItemWidth();
  bool DrawItemHook(int AIndex, const TRect& R, TOwnerDrawState AState) override;
  void AfterInitialize() override;

protected:
  void MeasureItem(int Index, int& Height) override;

private:
  TcxCustomImageComboBoxProperties* Properties() const;
  int FTextWidth = 0;
};

class TcxCustomImageComboBox : public TcxCustomComboBox {
  DECLARE_CLASS(TcxCustomImageComboBox, TcxCustomComboBox)
public:
  explicit TcxCustomImageComboBox(TComponent* AOwner);
  TcxCustomImageComboBoxProperties* Properties() const;
  void GetPopupWindowClientPreferredSize(TSize& Size) override;
  // The current item follows the edit value; OnClick fires only when that moves the current
  // item, and the modified flags stay as they were.
  void SynchronizeDisplayValue() override;

protected:
  // Then the native edit shows the description that is painted.
  void RefreshDisplayState() override;
  // Typed characters search descriptions, whatever the value's type.
  bool IsValidChar(char AChar) override;
  // The key is an item index: Null for -1, else that item's value.
  void LookupKeyToEditValue(const Variant& AKey, Variant& Value) override;
  // From the current item, not from the shown text.
  void DisplayValueToEditValue(const Variant& ADisplayValue, Variant& EditValue,
                               bool AEditFocused) override;

private:
  bool FRefreshingDisplay = false;
};

class TcxImageComboBox : public TcxCustomImageComboBox {
  DECLARE_CLASS(TcxImageComboBox, TcxCustomImageComboBox)
public:
  using TcxCustomImageComboBox::TcxCustomImageComboBox;
};

// The image combo box: its properties class in the editors' registry, its control class with the
// form reader.
// Called once by the library's start-up.
void RegisterImageComboBox();
