#pragma once
// The text layer every text-based editor inherits: the text properties (character case,
// password echo, maximum length, value bounds, lookup items) and the lookup data through which
// a text editor completes typed text from a list of strings and remembers which item its value
// is.
//
// Editing styles (GetEditingStyle): 0 free text, 1 free text completed from the lookup items,
// 2 only lookup items (typed characters search the list), 3 no typing at all.
//
// Text is single-byte (the program's code page); lengths count bytes, except that a paste
// under MaxLength counts characters.
//
// GUI thread only.

#include "grid/editors/cxEdit.h"
#include "grid/editors/cxEditTextUtils.h"

#include "grid/foundation/cxContainer.h"

#include <utility>

class TStringList;
class TcxCustomTextEditLookupData;
class TcxCustomEditListBox;
class TcxCustomTextEditViewInfo;
class TcxCustomTextEdit;

enum TcxEditEchoMode { eemNormal, eemPassword };
DECLARE_ENUM_TYPEINFO(TcxEditEchoMode, eemNormal, eemPassword)

// Editing styles.
constexpr int cxesEdit = 0, cxesEditList = 1, cxesFixedList = 2, cxesNoEdit = 3;

using TcxNewLookupDisplayTextEvent = TEvent<void(TObject* Sender, const TCaption& AText)>;
using TcxCustomTextEditLookupDataClass = TClassRef<TcxCustomTextEditLookupData, TPersistent>;
using TcxCustomEditListBoxClass = TClassRef<TcxCustomEditListBox, TComponent>;
// The class of a text editor's native inner control (the single-line edit, the memo).
using TcxInnerTextEditClass = TClassRef<TCustomEdit, TComponent>;

// ---------------------------------------------------------------------------------------------
// Text helpers

// ecUpperCase maps a-z to A-Z, ecLowerCase A-Z to a-z; every other byte (the national letters
// of the code page included) stays.
AnsiString FoldCharCase(const AnsiString& AText, TEditCharCase ACharCase);

// The text and caret after AText (the editor's text, its selection at ASelStart of ASelLength)
// receives APasted. With AMaxLength above 0 only as many characters are inserted as there is
// room for (AMaxLength minus the text that stays outside the selection), and the text after the
// selection is kept: a paste never deletes what the user had. Answers False when nothing is
// inserted (no room, or nothing to paste). Lengths are counted in characters of the text read
// in the program's code page.
bool CalculatePastedText(const AnsiString& AText, int ASelStart, int ASelLength,
                         const AnsiString& APasted, int AMaxLength, AnsiString& NewText,
                         int& NewCaret);

// A text answered to a window-text request into a buffer of ABufferSize bytes: 0 and nothing
// copied below 1; otherwise at most ABufferSize - 1 bytes and a terminating zero, and the
// number of bytes copied (without the zero) is answered.
int CopyTextToMessageBuffer(const AnsiString& AText, char* ABuffer, int ABufferSize);

// ---------------------------------------------------------------------------------------------
// The editor list box

// The owner-drawn list a lookup data shows in a drop-down window. Its rows are virtual: the list
// holds as many empty strings as there are items and asks GetItemText for each row's text.
// With hot tracking the row under the mouse becomes the selected one without a click.
class TcxCustomEditListBox : public TcxCustomInnerListBox {
  DECLARE_CLASS(TcxCustomEditListBox, TcxCustomInnerListBox)
public:
  using FactoryArg = TComponent;
  explicit TcxCustomEditListBox(TComponent* AOwner);

  // Whether someone else drew the item; nobody here.
  virtual bool DrawItemHook(int, const TRect&, TOwnerDrawState) { return false; }
  // ARowCount rows of GetItemHeight(-1); the maximum is for lists whose rows differ.
  virtual int GetHeight(int ARowCount, int AMaxHeight);
  virtual void GetItemText(int AIndex, AnsiString& AText);
  // The height of "Wg" in the list's font.
  virtual int GetItemHeight(int AIndex = -1);
  virtual void AfterInitialize() {}

  bool IsVisible() const { return HandleAllocated() && Visible(); }
  void RecreateWindow() { RecreateWnd(); }
  // A different count clears the rows and adds that many empty ones in one update.
  void SetItemCount(int ACount);
  // Selects the row, then tells the selection-change callback.
  void SetItemIndex(int AIndex);
  bool HotTrack() const { return FHotTrack; }
  void SetHotTrack(bool Value) { FHotTrack = Value; }
  TNotifyEvent OnSelectionChanged() const { return FOnSelectionChanged; }
  void SetOnSelectionChanged(TNotifyEvent Value) { FOnSelectionChanged = Value; }

protected:
  void Click() override;
  void DrawItem(int Index, TRect Rect, TOwnerDrawState State) override;
  void MeasureItem(int Index, int& Height) override;
  void MouseMove(TShiftState Shift, int X, int Y) override;

private:
  void SelectionChanged();
  bool FHotTrack = true;
  TNotifyEvent FOnSelectionChanged;
};

// ---------------------------------------------------------------------------------------------
// Properties

class TcxTextEditPropertiesValues : public TcxCustomEditPropertiesValues {
  DECLARE_CLASS(TcxTextEditPropertiesValues, TcxCustomEditPropertiesValues)
public:
  using TcxCustomEditPropertiesValues::TcxCustomEditPropertiesValues;
  void Assign(TPersistent* Source) override;
  void RestoreDefaults() override;
  bool MaxLength = false, MaxValue = false, MinValue = false; // assigned
};

class TcxCustomTextEditProperties : public TcxCustomEditProperties {
  DECLARE_CLASS(TcxCustomTextEditProperties, TcxCustomEditProperties)
public:
  explicit TcxCustomTextEditProperties(TPersistent* AOwner);
  ~TcxCustomTextEditProperties() override;
  void Assign(TPersistent* Source) override;

  TcxCustomEditPropertiesValuesClass GetAssignedValuesClass() const override {
    return TcxCustomEditPropertiesValuesClass::Of<TcxTextEditPropertiesValues>();
  }
  TcxTextEditPropertiesValues* TextAssignedValues() const;
  void SetAlignment(TcxEditAlignment* Value) override;
  bool CanValidate() override { return true; }
  bool CanCompareEditValues() override { return true; }
  int GetDisplayFormatOptions() override { return dfoSupports; }
  // Kind 1: "Value out of bounds".
  void GetValidationErrorText(int AErrorKind, TCaption& AText) override;
  bool FiresOwnChangeEvent() override { return true; }
  bool WantsNavigationKeys() override { return true; }
  // The value as a string, with the echo mode and the character case applied.
  void GetDisplayText(const Variant& AEditValue, AnsiString& AText) override;
  int GetSupportedOperations() override;
  // Null and non-string values are valid; a string as IsDisplayValueValid says.
  bool IsEditValueValid(Variant& AEditValue, bool AEditFocused) override;
  bool IsResetEditValueSupported() override { return GetEditingStyle() != cxesNoEdit; }
  void PrepareDisplayValue(const Variant& AEditValue, Variant& DisplayValue,
                           bool AEditFocused) override;
  // The bounds check first (when UsesValueBounds and MaxValue differs from MinValue), then the
  // inherited validation.
  void ValidateDisplayValue(Variant& ADisplayValue, TCaption& AErrorText, bool& AError,
                            TObject* AEdit) override;
  int GetValueSource(bool) override { return evsText; }
  TcxCustomEditClass GetContainerClass() const override;
  TcxCustomEditViewDataClass GetViewDataClass() const override;
  TcxCustomEditViewInfoClass GetViewInfoClass() const override;

  // A numeric or date value outside MinValue..MaxValue (both ends allowed) is an error with
  // the kind-1 text; other values pass.
  virtual void ValidateValueBounds(const Variant& ADisplayValue, TCaption& AErrorText,
                                   TObject* AEdit, bool& AError);
  virtual void GetEmptyDisplayValue(Variant& Value);
  // The value as a string; a run of "*" of the same length with password echo; then CharCase.
  virtual void DisplayValueToDisplayText(const Variant& ADisplayValue, AnsiString& AText);
  virtual void DoNewLookupDisplayText(TObject* AEdit, const TCaption& AText);
  // Some lookup item equals the text, compared by the locale's upper-casing.
  virtual bool FindLookupText(const AnsiString& AText);
  virtual int GetDefaultMaxLength();
  virtual int GetDropDownPageRowCount() { return 8; }
  virtual int GetEditingStyle() { return FHideCursor ? cxesNoEdit : cxesEdit; }
  virtual TcxCustomTextEditLookupDataClass GetLookupDataClass() const;
  virtual bool UsesValueBounds() { return false; }
  virtual bool IsLookupDataVisual() { return false; }
  virtual bool IsMultiLine() { return false; }
  virtual bool IsPopupListKey(Word, TShiftState) { return false; }
  virtual void SetCharCase(TEditCharCase Value);
  // Negative values become 0; an equal assigned value changes nothing.
  virtual void SetMaxLength(int Value);
  bool UseLookupData() const { return GetLookupDataClass().Class() != nullptr; }
  // A non-empty string in styles 1 and 2 is valid only as a lookup item; a valid string is
  // case-folded in place.
  virtual bool IsDisplayValueValid(Variant& DisplayValue, bool AEditFocused);

  TEditCharCase CharCase() const { return FCharCase; }
  TcxEditEchoMode EchoMode() const { return FEchoMode; }
  void SetEchoMode(TcxEditEchoMode Value);
  bool FixedListIncrementalSearch() const { return FFixedListIncrementalSearch; }
  // Changed only while the editing style is 2.
  void SetFixedListIncrementalSearch(bool Value);
  bool HideCursor() const { return FHideCursor; }
  void SetHideCursor(bool Value);
  bool HideSelection() const { return FHideSelection; }
  void SetHideSelection(bool Value);
  bool ImmediateUpdateText() const { return FImmediateUpdateText; }
  void SetImmediateUpdateText(bool Value) { FImmediateUpdateText = Value; }
  TStringList* LookupItems() const { return FLookupItems; }
  void SetLookupItems(TStringList* Value);
  bool LookupItemsSorted() const;
  void SetLookupItemsSorted(bool Value);
  // The stored value when assigned, else GetDefaultMaxLength.
  int MaxLength();
  // The stored value when assigned, else the provider's default, else 0.
  double MaxValue();
  double MinValue();
  // Lowered to an assigned MinValue when below it.
  void SetMaxValue(double Value);
  // Raised to an assigned MaxValue when above it.
  void SetMinValue(double Value);
  bool IsMaxLengthStored() const;
  bool IsMaxValueStored() const;
  bool IsMinValueStored() const;
  bool OEMConvert() const { return FOEMConvert; }
  void SetOEMConvert(bool Value);
  // Extra characters the editor accepts.
  bool IsValidCharListed(char C) const { return FValidChars[static_cast<unsigned char>(C)]; }
  void SetValidChar(char C, bool AValid) { FValidChars[static_cast<unsigned char>(C)] = AValid; }
  TcxNewLookupDisplayTextEvent OnNewLookupDisplayText() const { return FOnNewLookupDisplayText; }
  void SetOnNewLookupDisplayText(TcxNewLookupDisplayTextEvent Value) {
    FOnNewLookupDisplayText = Value;
  }

protected:
  void AlignmentChanged(TObject* Sender) override;

private:
  void LookupItemsChanged(TObject*) { Changed(); }

  TEditCharCase FCharCase = ecNormal;
  TcxEditEchoMode FEchoMode = eemNormal;
  bool FFixedListIncrementalSearch = true;
  bool FHideCursor = false;
  bool FHideSelection = true;
  bool FImmediateUpdateText = false;
  TStringList* FLookupItems = nullptr; // owned
  int FMaxLength = 0;
  double FMaxValue = 0.0, FMinValue = 0.0;
  bool FValidChars[256] = {};
  bool FOEMConvert = false;
  TcxNewLookupDisplayTextEvent FOnNewLookupDisplayText;
};

// The published text properties; registered as "TextEdit".
class TcxTextEditProperties : public TcxCustomTextEditProperties {
  DECLARE_CLASS(TcxTextEditProperties, TcxCustomTextEditProperties)
public:
  using TcxCustomTextEditProperties::TcxCustomTextEditProperties;
};

// ---------------------------------------------------------------------------------------------
// Lookup data

// Navigation directions.
enum TcxEditLookupDataGoDirection { egdBegin, egdEnd, egdNext, egdPrev, egdPageUp, egdPageDown };

// What a text editor asks of its lookup data.
class IcxTextEditLookupData : public virtual IInterface {
  DECLARE_INTERFACE_GUID(IcxTextEditLookupData, "{F49C5F08-7758-4362-A360-1DF02354E708}")
public:
  virtual bool CanResizeVisualArea(TSize& NewSize) = 0;
  virtual bool ItemExists(const AnsiString& AText) = 0;
  virtual Variant GetItemIndexValue() = 0;
  virtual void GetDisplayText(const Variant& AKey, AnsiString& AText) = 0;
  virtual TNotifyEvent GetOnCurrentKeyChanged() = 0;
  virtual TNotifyEvent GetOnSelectItem() = 0;
  virtual void GetListPreferredSize(int AMaxHeight, int AWidth, TSize& Size) = 0;
  virtual void Navigate(TcxEditLookupDataGoDirection ADirection, bool ACycle) = 0;
  virtual bool IsEmpty() = 0;
  virtual bool Locate(AnsiString& AText, AnsiString& ATail, bool ANext) = 0;
  virtual void ApplyPropertiesChange() = 0;
  virtual void SelectItem() = 0;
  virtual void ChangeCurrentKey(const Variant& AKey) = 0;
  virtual void SetOnCurrentKeyChanged(TNotifyEvent Value) = 0;
  virtual void SetOnSelectItem(TNotifyEvent Value) = 0;
  virtual void SyncWithEditText() = 0;

protected:
  ~IcxTextEditLookupData() = default;
};

// The lookup data of a text editor: its owner is the editor (a TcxCustomEdit whose active
// properties are text properties). Here the items are the properties' LookupItems; descendants
// replace GetItem and GetItemCount. The lookup lock is kept here for the editor: it is set
// while the item changes through the lookup data, so that the editor does not search again.
class TcxCustomTextEditLookupData : public TcxInterfacedPersistent, public IcxTextEditLookupData {
  DECLARE_CLASS(TcxCustomTextEditLookupData, TcxInterfacedPersistent)
public:
  explicit TcxCustomTextEditLookupData(TPersistent* AOwner);
  ~TcxCustomTextEditLookupData() override;

  virtual void GetItem(int AIndex, AnsiString& AText);
  virtual int GetItemCount();
  // The list has no class here; the drop-down editors name theirs.
  virtual TcxCustomEditListBoxClass GetListBoxClass() const { return nullptr; }
  // The list's selection-change callback: the highlighted item follows the list.
  virtual void ListSelectionChanged(TObject*);
  // The incremental search (see the implementation); answers whether an item matched.
  virtual bool Locate(AnsiString& AText, AnsiString& ATail, bool ANext, bool AResetOnFailure);
  // The list, when there is one, gets a row per item.
  virtual void ItemsChanged();
  // Makes the list on first use (unless GetListBoxClass is nil), gives it the editor style's
  // colour and font, puts it on AParent and fills it; then the list follows the editor's text.
  virtual void Initialize(TWinControl* AParent);
  virtual void PlaceListArea(const TRect& R);
  bool IsMouseOverList(const TPoint& AScreenPoint);
  TcxCustomEditListBox* GetListBox() const { return FList.get(); }
  bool CanResizeVisualArea(TSize&) override { return true; }
  // Some item equals the text, compared by the locale's upper-casing.
  bool ItemExists(const AnsiString& AText) override;
  void GetListPreferredSize(int, int, TSize& Size) override { Size = TSize{0, 0}; }
  void ApplyPropertiesChange() override { ItemsChanged(); }
  // Locates the editor's text (resetting on failure) unless it already shows the highlighted
  // item (compared by the locale's upper-casing).
  void SyncWithEditText() override;

  // -1 .. count - 1; other indexes are ignored.
  void SetItemIndex(int AIndex);
  void SetListItemIndex(int AIndex);
  int ItemIndex() const { return FCurrentKey; }
  int ListItemIndex() const { return FListItemIndex; }
  // The item of a key inside 0 .. count - 1; the empty string for any other key.
  void GetDisplayText(const Variant& AKey, AnsiString& AText) override;
  Variant GetItemIndexValue() override;
  void ChangeCurrentKey(const Variant& AKey) override;
  void SelectItem() override;
  void Navigate(TcxEditLookupDataGoDirection ADirection, bool ACycle) override;
  bool IsEmpty() override { return GetItemCount() == 0; }
  bool Locate(AnsiString& AText, AnsiString& ATail, bool ANext) override {
    return Locate(AText, ATail, ANext, false);
  }
  TNotifyEvent GetOnCurrentKeyChanged() override { return FOnCurrentKeyChanged; }
  TNotifyEvent GetOnSelectItem() override { return FOnSelectItem; }
  void SetOnCurrentKeyChanged(TNotifyEvent Value) override { FOnCurrentKeyChanged = Value; }
  void SetOnSelectItem(TNotifyEvent Value) override { FOnSelectItem = Value; }

  TcxCustomEdit* GetEdit() const { return FEdit; }
  // The editor's active text properties; nil without an editor.
  TcxCustomTextEditProperties* GetProperties() const;
  TStringList* GetLookupItems() const;
  bool LookupLock() const { return FLookupLock; }
  void SetLookupLock(bool Value) { FLookupLock = Value; }

protected:
  void DoSelectItem();

private:
  // ChangeCurrentKey; answers whether OnSelectItem fired.
  bool ChangeCurrentKeyFired(int AKey);
  int EditingStyle() const;
  AnsiString EditText() const;

  TcxCustomEdit* FEdit; // the owner when it is an editor
  std::unique_ptr<TcxCustomEditListBox> FList;
  int FCurrentKey = -1;
  int FListItemIndex = -1;
  bool FLookupLock = false;
  TNotifyEvent FOnCurrentKeyChanged;
  TNotifyEvent FOnSelectItem;
};

// ---------------------------------------------------------------------------------------------
// The text view data

class TcxTextEditLineMeter;

// Measures a text value: one line of the style's font, the text's own extent.
class TcxCustomTextEditViewData : public TcxCustomEditViewData {
  DECLARE_CLASS(TcxCustomTextEditViewData, TcxCustomEditViewData)
public:
  using TcxCustomEditViewData::TcxCustomEditViewData;
  // The size of the display text (in place the value's plain string, otherwise the value's
  // display text) by the text editors' minimum-size rule.
  void GetEditContentSize(TcxCanvas* ACanvas, const Variant& AEditValue, TSize& Size,
                          const TcxEditSizeLimits& ALimits) override;
  virtual bool IsComboBoxStyle() const { return false; }
  // For measuring many values in this style (a column's best fit): true when the content width
  // GetEditContentSize gives a value under ALimits is its plain string's width on one line of
  // the style's font and a constant (in place, without a width limit, single-line flags), with
  // AMeter then prepared to give it. Kinds that measure their content otherwise answer false.
  virtual bool PrepareLineMeter(TcxCanvas* ACanvas, const TcxEditSizeLimits& ALimits,
                                TcxTextEditLineMeter& AMeter);
  // Layout flags for the alignment, single line, kept inside the rectangle.
  virtual int GetTextFlags() const;
  // The text rectangle inside R (the client area) by the text content margins.
  virtual void CalculateTextRect(TRect& R);
  // The view info's text flags: laid out in rows for a host's multi-line cells (kinds that are
  // not multi-line themselves), else GetTextFlags with the host's end ellipsis.
  virtual void PrepareTextLayout(TcxCanvas* ACanvas, TcxCustomTextEditViewInfo* AViewInfo);
  // After the inherited layout: the text rectangle inside the client area, the text flags (the
  // end ellipsis when the host asks for it), and with an editor its shown text.
  void Calculate(TcxCanvas* ACanvas, const TRect& ABounds, bool AIsMouseEvent,
                 TcxCustomEditViewInfo* AViewInfo, TShiftState AShift, int AButton,
                 const TPoint& P) override;
  // The value's display text (echo mode and character case applied) into the view info.
  void CalculateDisplayValue(TcxCanvas* ACanvas, const Variant& AValue,
                             TcxCustomEditViewInfo* AViewInfo) override;
};

// A text value laid out for painting: drawn by the view info unless the editor's native edit
// shows it.
class TcxCustomTextEditViewInfo : public TcxCustomEditViewInfo {
  DECLARE_CLASS(TcxCustomTextEditViewInfo, TcxCustomEditViewInfo)
public:
  using TcxCustomEditViewInfo::TcxCustomEditViewInfo;
  // Moves the rectangles, and the laid-out rows with them.
  void Offset(int DX, int DY) override;
  // Whether the text does not fit its rectangle (or reaches past ALimit when that is not
  // empty) at client point P inside the text rectangle; then the hint's text, its bounds (the
  // text rectangle) and whether it is shown on several lines.
  bool NeedShowHintEx(TcxCanvas* ACanvas, const TPoint& P, TRect& ABounds, bool& AMultiLine,
                      AnsiString& AText, const TRect& ALimit) override;
  // The text as the kind draws it (the memo and the check box replace it).
  virtual void DrawText(TcxCanvas* ACanvas);
  // Before drawing, the font may be changed by the kind (an underlined link).
  virtual void PrepareTextFont(TFont*) {}

  bool ComboBoxStyle = false;
  bool DrawSelectedWhole = false; // the whole text drawn as selected (a focused fixed list)
  int TextFlags = 0;
  int EditingStyle = cxesEdit;
  bool PopupOpen = false;
  bool InnerEditShown = false;
  int TextIndent = 0;
  int SelStart = 0, SelLength = 0;
  TColor SelTextColor = clHighlightText, SelBackgroundColor = clHighlight;
  AnsiString Text;
  int MaxLineCount = 0; // 0: no limit
  bool NoFocusRect = false;
  // The row layout of Text in TextRect, valid while RowsLaidOut holds (PrepareTextRows).
  bool RowsLaidOut = false;
  bool AllRowsShown = true;
  TRect RowsRect;
  TcxTextRows Rows;
  int RowCount = 0;
  TcxTextLayoutParams TextParams;

protected:
  void InternalPaint(TcxCanvas* ACanvas) override;
};

// ---------------------------------------------------------------------------------------------
// The inner text edit

class TcxCustomTextEdit;
class TcxCustomInnerTextEdit;

// What the native control inside a text editor (the single-line edit, the memo) hands to its
// owner editor: mouse events and drags in the owner's coordinates, clicks, the popup menu, the
// focus changes and the owner's automatic drag. Each call does nothing without an owner.
struct TcxInnerEditForwarding {
  static void MouseDown(TControl* Inner, TcxCustomTextEdit* Owner, TMouseButton Button,
                        TShiftState Shift, int X, int Y);
  static void MouseMove(TControl* Inner, TcxCustomTextEdit* Owner, TShiftState Shift, int X, int Y);
  static void MouseUp(TControl* Inner, TcxCustomTextEdit* Owner, TMouseButton Button,
                      TShiftState Shift, int X, int Y);
  static void DragOver(TControl* Inner, TcxCustomTextEdit* Owner, TObject* Source, int X, int Y,
                       TDragState State, bool& Accept);
  static void DragDrop(TControl* Inner, TcxCustomTextEdit* Owner, TObject* Source, int X, int Y);
  static void Click(TcxCustomTextEdit* Owner);
  static void DblClick(TcxCustomTextEdit* Owner);
  // A left press or double click on an owner that drags automatically (outside design time)
  // starts the owner's drag instead of reaching the native control: True then.
  static bool StartsOwnerDrag(TcxCustomTextEdit* Owner, const TMessage& Message);
  // After the native control had WM_SETFOCUS or WM_KILLFOCUS: the owner's focus changed,
  // unless the owner moved the focus into its own native control. Owner: null while destroying.
  static void FocusMessage(TcxCustomTextEdit* Owner, const TMessage& Message);
};

// The native text edit as a text editor reaches it: the caret, the selection, the key-handled
// flag and the text settings. While a double-byte character from an input method arrives as two
// WM_CHAR messages, SelStart and SelLength answer (and take) the values from before it.
class IcxInnerTextEdit : public IcxCustomInnerEdit {
  DECLARE_INTERFACE_GUID(IcxInnerTextEdit, "{263EBB8D-1EA9-4CAC-8367-ADD74D2A9651}")
public:
  virtual void CopyToClipboard() = 0;
  virtual TAlignment GetAlignment() = 0;
  virtual bool GetAutoSelect() = 0;
  virtual TEditCharCase GetCharCase() = 0;
  virtual TcxEditEchoMode GetEchoMode() = 0;
  virtual bool GetHideSelection() = 0;
  // The second byte of the double-byte character still arriving; 0 when none is.
  virtual char GetImeLastChar() = 0;
  virtual bool GetKeyHandled() = 0;
  virtual int GetMaxLength() = 0;
  // False here; a multi-line native control answers True.
  virtual bool GetMultiLine() = 0;
  virtual bool GetOEMConvert() = 0;
  virtual int GetSelLength() = 0;
  virtual int GetSelStart() = 0;
  virtual AnsiString GetSelText() = 0;
  // Only when the window exists.
  virtual void SelectAll() = 0;
  // taLeftJustify when the owner's properties use left alignment while editing; a change
  // recreates the native window.
  virtual void SetAlignment(TAlignment Value) = 0;
  virtual void SetAutoSelect(bool Value) = 0;
  virtual void SetCharCase(TEditCharCase Value) = 0;
  virtual void SetEchoMode(TcxEditEchoMode Value) = 0;
  virtual void SetHideSelection(bool Value) = 0;
  virtual void SetKeyHandled(bool Value) = 0;
  virtual void SetMaxLength(int Value) = 0;
  virtual void SetOEMConvert(bool Value) = 0;
  // Both: nothing without a window.
  virtual void SetSelLength(int Value) = 0;
  virtual void SetSelStart(int Value) = 0;
  virtual void SetSelText(const AnsiString& Value) = 0;

protected:
  ~IcxInnerTextEdit() = default;
};

// What the helper objects of the single-line edit and of the memo share: the operations that
// read and write the native edit's own members. A helper lives as long as its control (no
// reference counting). A safe focus switches the helper's auto select off for that call.
class TcxInnerEditHelper : public TObject, public IcxInnerTextEdit {
  DECLARE_CLASS(TcxInnerEditHelper, TObject)
public:
  explicit TcxInnerEditHelper(TCustomEdit* AControl) : FControl(AControl) {}

  HRESULT QueryInterface(const TGUID& IID, void** Obj) override;
  int32_t _AddRef() override { return -1; }
  int32_t _Release() override { return -1; }

  TWinControl* GetControl() override;
  Variant GetEditValue() override;
  TNotifyEvent GetOnChange() override;
  bool GetReadOnly() override;
  void SafelySetFocus() override;
  void SetEditValue(const Variant& Value) override;
  void SetParent(TWinControl* Value) override;
  void SetOnChange(TNotifyEvent Value) override;
  void SetReadOnly(bool Value) override;
  void CopyToClipboard() override;
  TEditCharCase GetCharCase() override;
  bool GetHideSelection() override;
  int GetMaxLength() override;
  bool GetOEMConvert() override;
  AnsiString GetSelText() override;
  void SetCharCase(TEditCharCase Value) override;
  void SetHideSelection(bool Value) override;
  void SetMaxLength(int Value) override;
  void SetOEMConvert(bool Value) override;
  void SetSelText(const AnsiString& Value) override;

private:
  TCustomEdit* FControl;
};

// The object that answers the single-line inner edit's interfaces.
class TcxCustomInnerTextEditHelper : public TcxInnerEditHelper {
  DECLARE_CLASS(TcxCustomInnerTextEditHelper, TcxInnerEditHelper)
public:
  explicit TcxCustomInnerTextEditHelper(TcxCustomInnerTextEdit* AEdit);
  TcxCustomInnerTextEdit* Edit() const { return FEdit; }

  TcxContainer* GetControlContainer() override;
  void LockBounds(bool ALock) override;
  TAlignment GetAlignment() override;
  bool GetAutoSelect() override;
  TcxEditEchoMode GetEchoMode() override;
  char GetImeLastChar() override;
  bool GetKeyHandled() override;
  bool GetMultiLine() override { return false; }
  int GetSelLength() override;
  int GetSelStart() override;
  void SelectAll() override;
  void SetAlignment(TAlignment Value) override;
  void SetAutoSelect(bool Value) override;
  void SetEchoMode(TcxEditEchoMode Value) override;
  void SetKeyHandled(bool Value) override;
  void SetSelLength(int Value) override;
  void SetSelStart(int Value) override;

private:
  friend class TcxCustomInnerTextEdit;
  TcxCustomInnerTextEdit* FEdit;
  // The selection from before a double-byte character, kept while its WM_CHAR messages arrive.
  int FCachedSelLength = 0, FCachedSelStart = 0;
};

// What the single-line edit and the memo share of their key handling.
//
// The native edit's state before a key is handled.
struct TcxCustomInnerTextEditPrevState {
  AnsiString Text;
  int SelLength = 0, SelStart = 0;
  static TcxCustomInnerTextEditPrevState Of(const TCustomEdit* AEdit);
  // No window, another selection, or a text that differs by the locale's upper-casing.
  bool ChangedIn(const TCustomEdit* AEdit) const;
};
// Ctrl+C, Ctrl+V and Ctrl+X typed into an inner edit become WM_COPY, WM_PASTE and WM_CUT to it
// (which its owner answers); answers whether Key was one of them (it is then 0).
bool PerformClipboardChar(TWinControl* AEdit, char& Key);
// A key the native edit had no use for goes to the host through the owner's OnAfterKeyDown,
// with the shift state of the key message's data.
void PassKeyToHost(TcxCustomTextEdit* AOwner, Word Key, LPARAM KeyData);
// After a character: the lookup lock is cleared, and a character the native edit took (one the
// owner did not handle) ends the lookup prefix.
void InnerCharHandled(TcxCustomTextEdit* AOwner, bool AKeyHandled, bool AStateChanged);

// The native single-line edit a text editor places inside its container. It keeps no value of
// its own: keys, mouse events, drags, clipboard commands and focus changes go to the owner
// editor first, and a key the owner consumes (zeroes) never reaches the native edit. The editor
// reaches it through its interfaces (IcxContainerInnerControl, IcxCustomInnerEdit,
// IcxInnerTextEdit), which the helper object answers.
class TcxCustomInnerTextEdit : public TCustomEdit {
  DECLARE_CLASS(TcxCustomInnerTextEdit, TCustomEdit)
public:
  using FactoryArg = TComponent;
  explicit TcxCustomInnerTextEdit(TComponent* AOwner);
  ~TcxCustomInnerTextEdit() override;

  // The owner editor; nil when the inner edit is not yet placed in one.
  TcxCustomTextEdit* OwnerEdit() const { return FOwnerEdit; }
  void SetOwnerEdit(TcxCustomTextEdit* Value) { FOwnerEdit = Value; }
  TcxCustomInnerTextEditHelper* Helper() const { return FHelper.get(); }
  // The three interfaces are the helper's.
  HRESULT QueryInterface(const TGUID& IID, void** Obj) override;
  bool KeyHandled() const { return FKeyHandled; }
  void SetKeyHandled(bool Value) { FKeyHandled = Value; }
  // WM_CHAR messages still expected from the last WM_IME_CHAR (0, 1 or 2).
  int ImeCharCount() const { return FImeCharCount; }
  char ImeSecondByte() const { return FImeSecondByte; }
  // True increments the bounds lock, False decrements it while positive; SetBounds is ignored
  // while the lock is set.
  void LockBounds(bool ALock);
  void SetBounds(int ALeft, int ATop, int AWidth, int AHeight) override;
  bool PasswordEcho() const { return PasswordChar() != 0; }
  void SetPasswordEcho(bool Value) { SetPasswordChar(Value ? '*' : 0); }
  TAlignment Alignment() const { return FAlignment; }
  // A change recreates the native window with the new ES_ style.
  void SetAlignment(TAlignment Value);
  // The character index under the caret, found from the caret's x among the characters'
  // positions.
  int CaretCharIndex();
  // The owner's CanFocusInForm.
  bool CanFocus() const override;
  TPopupMenu* GetPopupMenu() override;
  // No left margin, one pixel on the right (EM_SETMARGINS).
  virtual void SetMargins();
  void Dispatch(TMessage& Message) override;
  void WndProc(TMessage& Message) override;

protected:
  void CreateParams(TCreateParams& Params) override;
  // The owner container's child region is reset first, then the window is made with its
  // margins.
  void CreateWnd() override;
  void Click() override;
  void DblClick() override;
  void KeyDown(Word& Key, TShiftState Shift) override;
  void KeyPress(char& Key) override;
  void KeyUp(Word& Key, TShiftState Shift) override;
  // Mouse events and drags are the native edit's, then the owner's in its coordinates.
  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void MouseMove(TShiftState Shift, int X, int Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void DragOver(TObject* Source, int X, int Y, TDragState State, bool& Accept) override;
  void DragDrop(TObject* Source, int X, int Y) override;
  // The wheel is the owner's.
  bool DoMouseWheel(TShiftState, int, TPoint) override { return false; }
  virtual void MouseEnterInner(TControl*) {}
  // The owner's frame and buttons follow the pointer leaving the native edit.
  virtual void MouseLeaveInner(TControl* AControl);

private:
  friend class TcxCustomInnerTextEditHelper;
  bool Owned() const;
  void WMChar(TMessage& Message);
  void WMKeyDown(TMessage& Message);
  void WMImeChar(TMessage& Message);

  TcxCustomTextEdit* FOwnerEdit = nullptr;
  std::unique_ptr<TcxCustomInnerTextEditHelper> FHelper;
  bool FKeyHandled = false;
  bool FCreating = true;
  int FBoundsLock = 0;
  TAlignment FAlignment = taLeftJustify;
  int FImeCharCount = 0;
  char FImeSecondByte = 0;
};

// ---------------------------------------------------------------------------------------------
// The text edit control

// A single-line text editor over the inner text edit. Keys and clipboard commands run with the
// user-change flag set; typed text becomes the edit value when it is validated (leaving, Enter,
// posting). With lookup data, typed characters complete the text from the lookup items
// (editing styles 1 and 2) and the navigation keys step through them where the kind allows.
class TcxCustomTextEdit : public TcxCustomEdit {
  DECLARE_CLASS(TcxCustomTextEdit, TcxCustomEdit)
public:
  using FactoryArg = TComponent;
  explicit TcxCustomTextEdit(TComponent* AOwner);
  ~TcxCustomTextEdit() override;

  TcxCustomTextEditProperties* GetProperties() const;
  // The single-line inner edit; nil for kinds with another inner control (the memo).
  TcxCustomInnerTextEdit* InnerTextEdit() const;
  // The native inner control (the single-line edit or the memo).
  TCustomEdit* InnerEditControl() const { return FInnerEdit; }
  // The inner control as the editor reaches it: the interface its helper object answers.
  IcxInnerTextEdit* InnerEdit() const { return FInnerTextEdit; }
  IcxInnerTextEdit* GetInnerTextEdit() const { return FInnerTextEdit; }
  TcxCustomTextEditLookupData* LookupData() const { return FLookupData.get(); }
  IcxTextEditLookupData* GetILookupData() const { return FLookupData.get(); }
  bool BeepOnEnter() const { return FBeepOnEnter; }
  void SetBeepOnEnter(bool Value) { FBeepOnEnter = Value; }
  bool LookupPrefixShown() const { return FLookupPrefixShown; }
  void SetLookupPrefixShown(bool Value);
  bool IsNavigationPosting() const { return FNavigationPosting; }
  // The next Enter the inner edit receives is swallowed once.
  void SwallowNextEnter() { FSwallowEnter = true; }
  bool TakeEnterSwallowRequest() { return std::exchange(FSwallowEnter, false); }

  // 0 in editing style 3 and in style 2 while no lookup prefix is shown; else the native
  // edit's.
  int GetSelStart();
  int GetSelLength();
  virtual void SetSelStart(int Value);
  virtual void SetSelLength(int Value);
  void SetSelection(int AStart, int ALength);
  void SetModifiedAndClick();
  void LockClick(bool ALock);
  int GetCaretCharIndex();

  void SelectAll() override;
  void Clear() override { ChangeDisplayText(""); }
  void CopyToClipboard() override;
  void CutToClipboard() override;
  void PasteFromClipboard() override;
  virtual void PasteText(const AnsiString& AText);
  virtual void ClearSelection();
  // Accepted when the properties find the text valid and, for a user change, DoEditing
  // allows; then it is shown.
  bool ChangeDisplayText(const AnsiString& AText);
  void ResetLookupPrefix();
  // Whether the native edit shows the text (else the view info paints it).
  bool IsInnerEditShown() const { return ExcludesInnerEditFromRepaint(); }

  void GetDisplayText(AnsiString& Text) override;
  void SetInternalDisplayValue(const Variant& Value) override;
  void SynchronizeDisplayValue() override;
  void ApplyPropertiesChange(TObject* Sender) override;
  void Dispatch(TMessage& Message) override;

protected:
  // Kinds name their inner control's class here (the memo's is multi-line), and whether the
  // editor has scroll bars of its own.
  TcxCustomTextEdit(
      TComponent* AOwner, TcxCustomEditPropertiesClass APropertiesClass,
      TcxEditDataBindingClass ADataBindingClass,
      TcxInnerTextEditClass AInnerEditClass = TcxInnerTextEditClass::Of<TcxCustomInnerTextEdit>(),
      bool AOwnScrollBars = false);
  friend class TcxCustomInnerTextEdit;
  friend struct TcxInnerEditForwarding;

  void DoEditKeyDown(Word& Key, TShiftState Shift) override;
  void DoEditKeyPress(char& Key) override;
  bool IsValueChangingKey(Word Key, TShiftState Shift) override;
  bool IsValueChangingChar(char Key) override;
  bool IsValueEditable() override;
  bool IsValidChar(char AChar) override;
  void InternalSetDisplayValue(const Variant& Value) override;
  void ApplyDisplayValue(const Variant& Value) override;
  bool ExcludesInnerEditFromRepaint() const override;
  void RefreshDisplayState() override;
  void DoExit() override;
  // Unless the inherited handling takes it, the wheel steps through the lookup items where the
  // kind allows (previous for a positive delta); handled exactly when it did.
  bool DoMouseWheel(TShiftState Shift, int WheelDelta, TPoint MousePos) override;

  bool RefreshContainer(const TPoint& P, int Button, TShiftState Shift,
                        bool AIsMouseEvent) override;
  // With edit buttons the whole frame interior: a region cut to the text area would leave the
  // buttons outside the window, where no click reaches them.
  const TRect* WindowRegionArea() override;
  // An empty region while the view info paints the text, so that the native edit does not show
  // its own text over it.
  void CalculateChildRegionRect(const TRect& AVisibleBounds, TControl* AChild, TRect& R,
                                bool& AHasRegion) override;
  // The native edit takes the view info's background and text colours and the style font.
  virtual void UpdateInnerEditAppearance();
  // While the editor is designed, a kind with value bounds clamps its value into them.
  void EnsureValueInBounds();
  virtual void ClampValueToBounds() {}

  // Keys and the wheel step through the lookup items only where the kind allows; not here.
  virtual bool CanNavigateLookupItems(bool) { return false; }
  virtual void LookupDataSelectItem(TObject* Sender);
  virtual void GetDisplayTextForMessage(AnsiString& AText) { GetDisplayText(AText); }
  virtual bool SetDisplayTextFromMessage(const AnsiString& AText) {
    return ChangeDisplayText(AText);
  }
  // The control's Text is the shown text, as WM_GETTEXT and WM_SETTEXT see it: a Text set in
  // code or read from a stored description becomes the editor's value.
  AnsiString GetText() const override;
  void SetTextBuf(const AnsiString& Value) override;
  virtual void LookupKeyToEditValue(const Variant& AKey, Variant& Value);
  // While the editor writes its own text into the native edit.
  bool IsSettingText() const { return FSettingText; }
  // The native edit's change notification: typing marks the editor modified.
  virtual void InnerChanged(TObject*);
  // The native edit changed its text.
  virtual void ChangeHandler();
  // The text becomes the edit value.
  void PullEditValueFromText();
  // Completes APrefix from the lookup items and shows prefix and tail, the tail selected;
  // answers whether an item was found.
  bool Complete(AnsiString& APrefix);

private:
  void Init(TcxInnerTextEditClass AInnerEditClass);
  void NavigateLookup(Word& Key, TShiftState Shift);
  void PostAfterNavigation();
  int EditingStyle() const { return GetProperties()->GetEditingStyle(); }

  TCustomEdit* FInnerEdit = nullptr;          // a child window, freed with the control
  IcxInnerTextEdit* FInnerTextEdit = nullptr; // the interface its helper answers
  std::unique_ptr<TcxCustomTextEditLookupData> FLookupData;
  bool FBeepOnEnter = true;
  int FClickLock = 0;
  bool FLookupPrefixShown = false;
  bool FNavigationPosting = false;
  bool FSwallowEnter = false;
  bool FSettingText = false;
};

class TcxTextEdit : public TcxCustomTextEdit {
  DECLARE_CLASS(TcxTextEdit, TcxCustomTextEdit)
public:
  using TcxCustomTextEdit::TcxCustomTextEdit;
};

// The text editor: its properties class in the editors' registry, its control class with the form
// reader.
// Called once by the library's start-up.
void RegisterTextEdit();
