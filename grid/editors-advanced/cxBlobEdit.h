#pragma once
// The BLOB editor: shows a large-object value compactly (an icon or a short text) and edits it in
// a drop-down: a memo for text, a picture editor for graphics; OLE and other binary values are
// only shown. With the kind bekAuto the kind follows the data: the default values provider's
// blob kind (a dataset field's blob type) decides it each time it is asked, so one settings
// object serves memo and picture fields alike.
//
// The popup holds the popup editor (made when the popup opens, freed when it closes) and, in its
// system panel, a Cancel button ("&Close" when read-only) and, unless read-only, an OK button
// that is enabled once the popup editor was changed. The edited value is stored when the popup
// closes with OK, or, with AlwaysSaveData, any way but Cancel; a popup editor that was not
// changed stores nothing, so a value its editor cannot show (a picture no class reads) is never
// overwritten by an empty one.
//
// GUI thread only.

#include <memory>

#include "grid/editors-advanced/cxImage.h"
#include "grid/editors/cxDropDownEdit.h"
#include "grid/editors/cxMemo.h"

class TcxButton;
class TcxCustomBlobEdit;
class TCustomImageList;

enum TcxBlobEditKind { bekAuto, bekMemo, bekPict, bekOle, bekBlob };
DECLARE_ENUM_TYPEINFO(TcxBlobEditKind, bekAuto, bekMemo, bekPict, bekOle, bekBlob)
enum TcxBlobPaintStyle { bpsDefault, bpsIcon, bpsText };
DECLARE_ENUM_TYPEINFO(TcxBlobPaintStyle, bpsDefault, bpsIcon, bpsText)

// The most characters of a memo value that bpsText shows.
constexpr int cxBlobTextLimit = 80;

// The eight icons of the blob kinds, 18 x 16, in the order: BLOB null, BLOB, memo null, memo,
// picture null, picture, OLE null, OLE.
TCustomImageList* GetBlobEditImages();
// The icon a value of the (resolved) kind shows: 2 memo, 4 picture, 6 OLE, 0 BLOB, plus 1 when
// the value is not Null.
int BlobIconIndex(TcxBlobEditKind AKind, bool AIsNull);

class TcxCustomBlobEditProperties : public TcxCustomPopupEditProperties {
  DECLARE_CLASS(TcxCustomBlobEditProperties, TcxCustomPopupEditProperties)
public:
  explicit TcxCustomBlobEditProperties(TPersistent* AOwner);
  // From other BLOB properties: the popup settings, then the own ones, as one change.
  void Assign(TPersistent* Source) override;

  TcxCustomEditClass GetContainerClass() const override;
  TcxCustomEditViewDataClass GetViewDataClass() const override;
  TcxCustomEditViewInfoClass GetViewInfoClass() const override;
  TcxCustomEditPopupWindowClass GetPopupWindowClass() const override;
  bool DropDownOnClick() override { return true; }
  int GetDisplayFormatOptions() override { return 0; }
  bool FiresOwnChangeEvent() override { return false; }
  // 16 (the buttons) when there is a button; nothing else.
  int GetSupportedOperations() override;
  bool IsEditValueValid(Variant&, bool) override { return true; }
  // The shown text is never typed into.
  int GetEditingStyle() override { return cxesNoEdit; }
  // What a host sorts and filters by: empty for Null; a memo's BlobDisplayText, "(PICTURE)",
  // "OLE" or "BLOB".
  void GetDisplayText(const Variant& AEditValue, AnsiString& AText) override;
  void GetDisplayText(const Variant& AEditValue, AnsiString& AText, bool AEditing);
  // The display text for a memo without a provider or with one whose field is no BLOB; else the
  // value.
  int GetValueSource(bool AEditFocused) override;

  // BlobEditKind, or with bekAuto the provider's kind (bekBlob without a provider).
  TcxBlobEditKind ResolvedBlobEditKind();

  bool AlwaysSaveData() const { return FAlwaysSaveData; }
  void SetAlwaysSaveData(bool Value) { FAlwaysSaveData = Value; }
  TcxBlobEditKind BlobEditKind() const { return FBlobEditKind; }
  // The first button becomes bkDown for memos and pictures, bkEllipsis for the other kinds.
  void SetBlobEditKind(TcxBlobEditKind Value);
  TcxBlobPaintStyle BlobPaintStyle() const { return FBlobPaintStyle; }
  void SetBlobPaintStyle(TcxBlobPaintStyle Value);
  bool MemoAutoReplace() const { return FMemoAutoReplace; }
  void SetMemoAutoReplace(bool Value) { FMemoAutoReplace = Value; }
  TEditCharCase MemoCharCase() const { return FMemoCharCase; }
  void SetMemoCharCase(TEditCharCase Value) { FMemoCharCase = Value; }
  int MemoMaxLength() const { return FMemoMaxLength; }
  void SetMemoMaxLength(int Value) { FMemoMaxLength = Value; }
  bool MemoOEMConvert() const { return FMemoOEMConvert; }
  void SetMemoOEMConvert(bool Value) { FMemoOEMConvert = Value; }
  TScrollStyle MemoScrollBars() const { return FMemoScrollBars; }
  void SetMemoScrollBars(TScrollStyle Value) { FMemoScrollBars = Value; }
  bool MemoWantReturns() const { return FMemoWantReturns; }
  void SetMemoWantReturns(bool Value) { FMemoWantReturns = Value; }
  bool MemoWantTabs() const { return FMemoWantTabs; }
  void SetMemoWantTabs(bool Value) { FMemoWantTabs = Value; }
  bool MemoWordWrap() const { return FMemoWordWrap; }
  void SetMemoWordWrap(bool Value) { FMemoWordWrap = Value; }
  bool PictureAutoSize() const { return FPictureAutoSize; }
  void SetPictureAutoSize(bool Value) { FPictureAutoSize = Value; }
  const AnsiString& PictureFilter() const { return FPictureFilter; }
  void SetPictureFilter(const AnsiString& Value) { FPictureFilter = Value; }
  const AnsiString& PictureGraphicClassName() const { return FPictureGraphicClassName; }
  void SetPictureGraphicClassName(const AnsiString& Value) { FPictureGraphicClassName = Value; }
  // Used when PictureGraphicClassName is empty; the editor sets it to the class of the last
  // picture it stored.
  TGraphicClass PictureGraphicClass() const { return FPictureGraphicClass; }
  void SetPictureGraphicClass(TGraphicClass Value) { FPictureGraphicClass = Value; }
  TcxImageTransparency PictureTransparency() const { return FPictureTransparency; }
  void SetPictureTransparency(TcxImageTransparency Value) { FPictureTransparency = Value; }
  bool ShowExPopupItems() const { return FShowExPopupItems; }
  void SetShowExPopupItems(bool Value) { FShowExPopupItems = Value; }
  bool ShowPicturePopup() const { return FShowPicturePopup; }
  void SetShowPicturePopup(bool Value) { FShowPicturePopup = Value; }
  TEvent<void(TObject*, TPicture*)> OnAssignPicture() const { return FOnAssignPicture; }
  void SetOnAssignPicture(TEvent<void(TObject*, TPicture*)> Value) { FOnAssignPicture = Value; }

private:
  bool FAlwaysSaveData = true;
  TcxBlobEditKind FBlobEditKind = bekAuto;
  TcxBlobPaintStyle FBlobPaintStyle = bpsIcon;
  bool FMemoAutoReplace = false;
  TEditCharCase FMemoCharCase = ecNormal;
  int FMemoMaxLength = 0;
  bool FMemoOEMConvert = false;
  TScrollStyle FMemoScrollBars = ssNone;
  bool FMemoWantReturns = true;
  bool FMemoWantTabs = true;
  bool FMemoWordWrap = true;
  bool FPictureAutoSize = true;
  AnsiString FPictureFilter;
  AnsiString FPictureGraphicClassName;
  TGraphicClass FPictureGraphicClass;
  TcxImageTransparency FPictureTransparency = gtDefault;
  bool FShowExPopupItems = true;
  bool FShowPicturePopup = true;
  TEvent<void(TObject*, TPicture*)> FOnAssignPicture;
};

// The published BLOB settings; registered as "BlobEdit".
class TcxBlobEditProperties : public TcxCustomBlobEditProperties {
  DECLARE_CLASS(TcxBlobEditProperties, TcxCustomBlobEditProperties)
public:
  using TcxCustomBlobEditProperties::TcxCustomBlobEditProperties;
};

// The text a value is painted with (empty with bpsIcon): while editing a memo's text itself;
// bpsDefault "(memo)"/"(MEMO)" and "(picture)"/"(PICTURE)" for Null and other values, nothing for
// other kinds; bpsText the memo text left-trimmed, cut to 80 characters, every character below
// a blank made a blank.
AnsiString BlobDisplayText(const Variant& AValue, TcxCustomBlobEditProperties* AProperties,
                           bool AEditing);

// A value laid out as its icon (IconIndex >= 0) or its text.
class TcxBlobEditViewInfo : public TcxCustomDropDownEditViewInfo {
  DECLARE_CLASS(TcxBlobEditViewInfo, TcxCustomDropDownEditViewInfo)
public:
  using TcxCustomDropDownEditViewInfo::TcxCustomDropDownEditViewInfo;
  void Offset(int DX, int DY) override;
  bool NeedShowHintEx(TcxCanvas*, const TPoint&, TRect&, bool&, AnsiString&,
                      const TRect&) override {
    return false;
  }

  // Disabled, the text stands embossed: first in the highlight colour a pixel right and down.
  void DrawText(TcxCanvas* ACanvas) override;

  TRect IconRect;
  int IconIndex = -1;
  bool DrawFocusRect = false; // a focused standalone editor without an open popup

protected:
  void InternalPaint(TcxCanvas* ACanvas) override;
};

class TcxBlobEditViewData : public TcxCustomDropDownEditViewData {
  DECLARE_CLASS(TcxBlobEditViewData, TcxCustomDropDownEditViewData)
public:
  using TcxCustomDropDownEditViewData::TcxCustomDropDownEditViewData;
  // The icon rectangle centred in the client area; a standalone editor shows its own value.
  void Calculate(TcxCanvas* ACanvas, const TRect& ABounds, bool AIsMouseEvent,
                 TcxCustomEditViewInfo* AViewInfo, TShiftState AShift, int AButton,
                 const TPoint& P) override;
  void CalculateDisplayValue(TcxCanvas* ACanvas, const Variant& AValue,
                             TcxCustomEditViewInfo* AViewInfo) override;
  // The painted text's size, plus the icon's width with bpsIcon.
  void GetEditContentSize(TcxCanvas* ACanvas, const Variant& AEditValue, TSize& Size,
                          const TcxEditSizeLimits& ALimits) override;
  // Measured as above, never as a line of text alone.
  bool PrepareLineMeter(TcxCanvas*, const TcxEditSizeLimits&, TcxTextEditLineMeter&) override {
    return false;
  }
};

// The popup editors: made when the popup opens, linked to their BLOB editor.
class TcxPopupMemo : public TcxMemo {
  DECLARE_CLASS(TcxPopupMemo, TcxMemo)
public:
  explicit TcxPopupMemo(TComponent* AOwner) : TcxMemo(AOwner) {}
  TcxCustomBlobEdit* BlobEdit = nullptr;
};

class TcxPopupImage : public TcxImage {
  DECLARE_CLASS(TcxPopupImage, TcxImage)
public:
  explicit TcxPopupImage(TComponent* AOwner) : TcxImage(AOwner) {}
  TcxCustomBlobEdit* BlobEdit = nullptr;
};

// The popup: keys that close it, and the character that opened it.
class TcxBlobEditPopupWindow : public TcxPopupEditPopupWindow {
  DECLARE_CLASS(TcxBlobEditPopupWindow, TcxPopupEditPopupWindow)
public:
  using TcxPopupEditPopupWindow::TcxPopupEditPopupWindow;
  // With MemoAutoReplace an editable memo's text becomes the character (caret behind it,
  // modified); otherwise the character is typed as usual.
  void PopupControlKey(char AKey) override;

protected:
  // F4, Escape, Alt+Up/Down and Enter as BlobPopupKeyResult says: a non-zero result is consumed
  // and becomes the ModalResult, which closes the popup.
  void KeyDown(Word& Key, TShiftState Shift) override;
};

// The modal result a key gives in the popup (0: the key is not the popup's): Escape mrCancel;
// F4 without Alt and Alt+Up/Down mrOk with AAlwaysSaveData, else mrCancel; Enter mrOk in the
// picture popup, and in the memo popup without AWantReturns or with Ctrl.
int BlobPopupKeyResult(Word AKey, TShiftState AShift, bool AMemo, bool AWantReturns,
                       bool AAlwaysSaveData);

class TcxCustomBlobEdit : public TcxCustomPopupEdit {
  DECLARE_CLASS(TcxCustomBlobEdit, TcxCustomPopupEdit)
public:
  using FactoryArg = TComponent;
  explicit TcxCustomBlobEdit(TComponent* AOwner);
  ~TcxCustomBlobEdit() override;
  TcxCustomBlobEditProperties* Properties() const;

  // Made while the popup is open; nil otherwise.
  TcxPopupMemo* PopupMemo() const;
  TcxPopupImage* PopupImage() const;
  TcxCustomEdit* PopupEditor() const { return FPopupEditor.get(); }
  TcxButton* OkButton() const { return FOkButton.get(); }
  TcxButton* CancelButton() const { return FCancelButton.get(); }

  bool CanDropDown() override;
  TWinControl* GetPopupFocusedControl() override;
  void GetPopupWindowClientPreferredSize(TSize& Size) override;
  void SynchronizeDisplayValue() override;
  void ApplyPropertiesChange(TObject* Sender) override;

protected:
  friend class TcxBlobEditPopupWindow;
  virtual void CreatePopupEditors();
  virtual void DestroyPopupEditors();
  // The popup editor may change its value only while the BLOB editor may be changed.
  virtual void PopupEditorEditing(TObject* Sender, bool& CanEdit);

  void DoInitPopup() override;
  void InitializePopupWindow() override;
  void PopupWindowClosed(TObject* Sender) override;
  // The shown text is made from the value: it never becomes the value.
  void InternalSetDisplayValue(const Variant& Value) override;
  bool ExcludesInnerEditFromRepaint() const override { return false; }
  // The text is never typed into, but the value is edited through the popup.
  bool IsValueEditable() override { return true; }
  // Colour and font go on to an open memo popup and its buttons.
  void ContainerStyleChanged(TObject* Sender) override;

private:
  void CreateButtons();
  void UpdateOkButton(TObject* Sender);

  std::unique_ptr<TcxCustomEdit> FPopupEditor;
  std::unique_ptr<TcxButton> FCancelButton, FOkButton;
  int FButtonWidth = 0, FButtonHeight = 0;
  bool FPopupModified = false; // the popup editor was changed since the popup opened
};

class TcxBlobEdit : public TcxCustomBlobEdit {
  DECLARE_CLASS(TcxBlobEdit, TcxCustomBlobEdit)
public:
  using TcxCustomBlobEdit::TcxCustomBlobEdit;
};

// The blob editor: its properties class in the editors' registry, its control class with the form
// reader.
// Called once by the library's start-up.
void RegisterBlobEdit();
