#pragma once
// Standard controls drawn through the drawing layer: label, edit (caret, selection, clipboard,
// undo), push button, check box, radio button, group box.

#include <memory>
#include <vector>

#include "platform/forms/Controls.h"

class TControlCanvas;
class TStrings;
class TStringList;

DECLARE_ENUM_TYPEINFO(TAlignment, taLeftJustify, taRightJustify, taCenter)
enum TTextLayout { tlTop, tlCenter, tlBottom };
DECLARE_ENUM_TYPEINFO(TTextLayout, tlTop, tlCenter, tlBottom)
enum TEditCharCase { ecNormal, ecUpperCase, ecLowerCase };
DECLARE_ENUM_TYPEINFO(TEditCharCase, ecNormal, ecUpperCase, ecLowerCase)
enum TCheckBoxState { cbUnchecked, cbChecked, cbGrayed };
DECLARE_ENUM_TYPEINFO(TCheckBoxState, cbUnchecked, cbChecked, cbGrayed)
enum TEditBorderStyle { bsNoBorder, bsSingleBorder };

// Edit-control messages and notifications (Windows values).
constexpr UINT EM_GETSEL = 0x00B0;
constexpr UINT EM_SETSEL = 0x00B1;
constexpr UINT EM_GETRECT = 0x00B2;
constexpr UINT EM_SETRECT = 0x00B3;
constexpr UINT EM_LINESCROLL = 0x00B6;
constexpr UINT EM_GETMODIFY = 0x00B8;
constexpr UINT EM_SETMODIFY = 0x00B9;
constexpr UINT EM_REPLACESEL = 0x00C2;
constexpr UINT EM_LIMITTEXT = 0x00C5;
constexpr UINT EM_CANUNDO = 0x00C6;
constexpr UINT EM_UNDO = 0x00C7;
constexpr UINT EM_SETPASSWORDCHAR = 0x00CC;
constexpr UINT EM_EMPTYUNDOBUFFER = 0x00CD;
constexpr UINT EM_SETREADONLY = 0x00CF;
constexpr UINT EM_SETMARGINS = 0x00D3;
constexpr UINT EM_POSFROMCHAR = 0x00D6;
constexpr UINT EM_CHARFROMPOS = 0x00D7;
// Edit styles: ES_RIGHT right-justifies and ES_CENTER centres a single line that fits (one that
// does not scrolls as usual). A single line always scrolls sideways to keep the caret in view,
// so ES_AUTOHSCROLL is accepted and changes nothing.
constexpr DWORD ES_LEFT = 0x0000;
constexpr DWORD ES_CENTER = 0x0001;
constexpr DWORD ES_RIGHT = 0x0002;
constexpr DWORD ES_MULTILINE = 0x0004;
constexpr DWORD ES_AUTOHSCROLL = 0x0080;
constexpr WPARAM EC_LEFTMARGIN = 1;
constexpr WPARAM EC_RIGHTMARGIN = 2;
constexpr Word EN_CHANGE = 0x0300;
// A multi-line edit scrolled by its scroll bar or the wheel (sent after the move).
constexpr Word EN_HSCROLL = 0x0601;
constexpr Word EN_VSCROLL = 0x0602;
constexpr Word BN_CLICKED = 0;
constexpr UINT BM_GETCHECK = 0x00F0;
constexpr UINT BM_SETCHECK = 0x00F1;
constexpr UINT BM_CLICK = 0x00F5;
constexpr WPARAM BST_UNCHECKED = 0, BST_CHECKED = 1, BST_INDETERMINATE = 2;

// ---------------------------------------------------------------------------------------------
class TLabel : public TGraphicControl {
  DECLARE_CLASS(TLabel, TGraphicControl)
public:
  explicit TLabel(TComponent* AOwner);
  TAlignment Alignment() const { return FAlignment; }
  void SetAlignment(TAlignment Value);
  TTextLayout Layout() const { return FLayout; }
  void SetLayout(TTextLayout Value);
  bool Transparent() const { return FTransparent; }
  void SetTransparent(bool Value);
  bool WordWrap() const { return FWordWrap; }
  void SetWordWrap(bool Value);
  bool ShowAccelChar() const { return FShowAccelChar; }
  void SetShowAccelChar(bool Value);
  TWinControl* FocusControl() const { return FFocusControl; }
  void SetFocusControl(TWinControl* Value);
  void Dispatch(TMessage& Message) override;
  void Notification(TComponent* AComponent, TOperation Operation) override;

protected:
  void Paint() override;
  bool CanAutoSize(int& NewWidth, int& NewHeight) override;
  void AdjustSize() override;
  UINT TextFlags() const;

private:
  TAlignment FAlignment = taLeftJustify;
  TTextLayout FLayout = tlTop;
  bool FTransparent = false;
  bool FWordWrap = false;
  bool FShowAccelChar = true;
  TComponentRef<TWinControl> FFocusControl{this};
};

// ---------------------------------------------------------------------------------------------
// The single-line edit. Text positions count bytes from 0; the caret sits at one end of the
// selection (the end that moves with Shift+arrows), the anchor at the other.
class TCustomEdit : public TWinControl {
  DECLARE_CLASS(TCustomEdit, TWinControl)
public:
  explicit TCustomEdit(TComponent* AOwner);
  ~TCustomEdit() override;

  int MaxLength() const { return FMaxLength; }
  void SetMaxLength(int Value);
  char PasswordChar() const { return FPasswordChar; }
  void SetPasswordChar(char Value);
  TEditCharCase CharCase() const { return FCharCase; }
  void SetCharCase(TEditCharCase Value);
  bool ReadOnly() const { return FReadOnly; }
  void SetReadOnly(bool Value) { FReadOnly = Value; }
  bool Modified() const { return FModified; }
  void SetModified(bool Value) { FModified = Value; }
  bool AutoSelect() const { return FAutoSelect; }
  void SetAutoSelect(bool Value) { FAutoSelect = Value; }
  bool HideSelection() const { return FHideSelection; }
  void SetHideSelection(bool Value) { FHideSelection = Value; }
  // Stored with the form; the text is already in the program's code page, so there is no OEM
  // round trip to make.
  bool OEMConvert() const { return FOEMConvert; }
  void SetOEMConvert(bool Value) { FOEMConvert = Value; }
  TEditBorderStyle BorderStyle() const { return FBorderStyle; }

  int SelStart() const;
  void SetSelStart(int Value);
  int SelLength() const;
  void SetSelLength(int Value);
  AnsiString SelText() const;
  // Replaces the selection (MaxLength and CharCase apply as to typing).
  void SetSelText(const AnsiString& Value);
  // The caret position (0..length).
  int CaretPos() const { return FCaret; }
  void SelectAll();
  void ClearSelection();
  void CopyToClipboard();
  void CutToClipboard();
  void PasteFromClipboard();
  bool CanUndo() const { return FHasUndo; }
  void Undo();
  void ClearUndo() { FHasUndo = false; }
  void Clear() { SetText(""); }

  TNotifyEvent OnChange() const { return FOnChange; }
  void SetOnChange(TNotifyEvent Value) { FOnChange = Value; }

  void Dispatch(TMessage& Message) override;

protected:
  // WM_CONTEXTMENU that neither OnContextPopup nor a popup menu took shows the edit's own menu.
  void DefaultHandler(TMessage& Message) override;
  void CreateParams(TCreateParams& Params) override;
  void SetTextBuf(const AnsiString& Value) override;
  void PaintWindow(HDC DC) override;
  void KeyDown(Word& Key, TShiftState Shift) override;
  void KeyPress(char& Key) override;
  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void MouseMove(TShiftState Shift, int X, int Y) override;
  virtual void Change();
  // The characters as shown (password characters instead of the text).
  AnsiString DisplayText() const;
  // The text position nearest to a client point (a single line ignores Y).
  virtual int CharFromPos(int X, int Y);
  int PosFromChar(int Index);
  int TextWidthOf(const AnsiString& S);
  TSize TextExtentOf(const AnsiString& S);
  // The width of the display text's first Index characters in the edit's font.
  int PrefixWidth(int Index);
  void MoveCaret(int Pos, bool Extend);
  // Replaces [From, To) by S as one editing step; Typing merges with the step before.
  void ReplaceRange(int From, int To, AnsiString S, bool Typing);
  virtual void UpdateCaret();
  // The caret's height in pixels: a single line's fills the field inside its margins.
  virtual int CaretHeight();
  // A multi-line edit keeps line breaks that are pasted.
  virtual bool MultiLine() const { return false; }
  void TextChanged();
  // Sends the EN_ notification Code to the parent (WM_COMMAND, which comes back as CN_COMMAND);
  // false when the edit or its parent has no window yet.
  bool NotifyParent(Word Code);
  AnsiString ApplyCase(const AnsiString& S) const;
  // The edit's own context menu (Undo, Cut, Copy, Paste, Delete, Select All) at the screen
  // point Pos, (-1, -1) from the keyboard: at the caret. The chosen command is sent to the edit
  // as the message its key sends.
  void NativeContextMenu(LPARAM Pos);
  // False for an edit class without a menu of its own (the request goes on to the parent).
  virtual bool HasNativeContextMenu() const { return true; }
  int FCaret = 0;  // active end of the selection
  int FAnchor = 0; // fixed end of the selection
  int FScroll = 0; // pixels scrolled to keep the caret in view
  int FLeftMargin = 1, FRightMargin = 1;
  std::unique_ptr<TControlCanvas> FCanvas;

private:
  int FMaxLength = 0;
  char FPasswordChar = 0;
  TEditCharCase FCharCase = ecNormal;
  bool FReadOnly = false;
  bool FModified = false;
  bool FAutoSelect = true;
  bool FHideSelection = true;
  bool FOEMConvert = false;
  TEditBorderStyle FBorderStyle = bsSingleBorder;
  bool FHasUndo = false;
  bool FLastWasTyping = false;
  AnsiString FUndoText;
  int FUndoCaret = 0;
  // The widths of the prefixes of FMeasuredText (FPrefixWidths[i]: its first i characters),
  // measured as far as asked: typing at the end measures one character, not the whole text
  // before the caret. Kept while the display text starts with FMeasuredText; dropped when the
  // font changes.
  AnsiString FMeasuredText;
  std::vector<int> FPrefixWidths;
  TNotifyEvent FOnChange;
};

class TEdit : public TCustomEdit {
  DECLARE_CLASS(TEdit, TCustomEdit)
public:
  explicit TEdit(TComponent* AOwner) : TCustomEdit(AOwner) {}
};

// ---------------------------------------------------------------------------------------------
class TButtonControl : public TWinControl {
  DECLARE_CLASS(TButtonControl, TWinControl)
public:
  explicit TButtonControl(TComponent* AOwner);
  void Dispatch(TMessage& Message) override;

protected:
  std::unique_ptr<TControlCanvas> FCanvas;
  bool FPressed = false; // the pointer holds the button down over it
  bool FSpaceDown = false;
  void KeyDown(Word& Key, TShiftState Shift) override;
  void KeyUp(Word& Key, TShiftState Shift) override;
  void PaintWindow(HDC DC) override;
  virtual void DrawButton(TCanvas* Canvas) = 0;
  ~TButtonControl() override;
};

class TButton : public TButtonControl {
  DECLARE_CLASS(TButton, TButtonControl)
public:
  explicit TButton(TComponent* AOwner);
  bool Default() const { return FDefault; }
  void SetDefault(bool Value);
  bool Cancel() const { return FCancel; }
  void SetCancel(bool Value) { FCancel = Value; }
  TModalResult ModalResult() const { return FModalResult; }
  void SetModalResult(TModalResult Value) { FModalResult = Value; }
  // Sets the parent form's ModalResult, then OnClick.
  void Click() override;
  void Dispatch(TMessage& Message) override;
  // Whether Enter presses this button now (the default button, or the focused one).
  bool IsActive() const { return FActive; }

protected:
  void DrawButton(TCanvas* Canvas) override;
  // The face's content inside Rect (moved while pressed), the font's colour already set: the
  // caption, centred.
  virtual void DrawCaption(TCanvas* Canvas, const TRect& Rect);

private:
  bool FDefault = false;
  bool FCancel = false;
  bool FActive = false;
  TModalResult FModalResult = mrNone;
};

class TCustomCheckBox : public TButtonControl {
  DECLARE_CLASS(TCustomCheckBox, TButtonControl)
public:
  explicit TCustomCheckBox(TComponent* AOwner);
  TCheckBoxState State() const { return FState; }
  void SetState(TCheckBoxState Value);
  bool Checked() const { return FState == cbChecked; }
  void SetChecked(bool Value) { SetState(Value ? cbChecked : cbUnchecked); }
  bool AllowGrayed() const { return FAllowGrayed; }
  void SetAllowGrayed(bool Value) { FAllowGrayed = Value; }
  TAlignment Alignment() const { return FAlignment; }
  void SetAlignment(TAlignment Value) {
    FAlignment = Value;
    Invalidate();
  }
  void Click() override;
  void Dispatch(TMessage& Message) override;

protected:
  virtual void Toggle();
  // The state changed (before OnClick runs).
  virtual void StateChanged() {}
  void DrawButton(TCanvas* Canvas) override;
  bool FClicksDisabled = false;
  TCheckBoxState FState = cbUnchecked;
  bool FAllowGrayed = false;
  TAlignment FAlignment = taRightJustify;
};

class TCheckBox : public TCustomCheckBox {
  DECLARE_CLASS(TCheckBox, TCustomCheckBox)
public:
  explicit TCheckBox(TComponent* AOwner) : TCustomCheckBox(AOwner) {}
};

// Checking one radio button unchecks the others of the same parent.
class TRadioButton : public TCustomCheckBox {
  DECLARE_CLASS(TRadioButton, TCustomCheckBox)
public:
  explicit TRadioButton(TComponent* AOwner);

protected:
  void Toggle() override;
  void StateChanged() override;
  void DrawButton(TCanvas* Canvas) override;
};

class TGroupBox : public TCustomControl {
  DECLARE_CLASS(TGroupBox, TCustomControl)
public:
  explicit TGroupBox(TComponent* AOwner);
  void AdjustClientRect(TRect& Rect) override;

protected:
  void Paint() override;
};

// ---------------------------------------------------------------------------------------------
// List boxes. Indexes count items from 0; -1 is "no item".
enum TListBoxStyle {
  lbStandard,
  lbOwnerDrawFixed,
  lbOwnerDrawVariable,
  lbVirtual,
  lbVirtualOwnerDraw
};
DECLARE_ENUM_TYPEINFO(TListBoxStyle, lbStandard, lbOwnerDrawFixed, lbOwnerDrawVariable, lbVirtual,
                      lbVirtualOwnerDraw)
enum TOwnerDrawStateItem {
  odSelected,
  odGrayed,
  odDisabled,
  odChecked,
  odFocused,
  odDefault,
  odHotLight,
  odInactive,
  odNoAccel,
  odNoFocusRect,
  odReserved1,
  odReserved2,
  odComboBoxEdit
};
using TOwnerDrawState = Set<TOwnerDrawStateItem>;
using TDrawItemEvent =
    TEvent<void(TWinControl* Control, int Index, TRect Rect, TOwnerDrawState State)>;
// Asks the height of item Index (lbOwnerDrawVariable, csOwnerDrawVariable); Height comes in
// holding ItemHeight.
using TMeasureItemEvent = TEvent<void(TWinControl* Control, int Index, int& Height)>;
using TLBGetDataEvent = TEvent<void(TWinControl* Control, int Index, AnsiString& Data)>;
// A virtual list's search: the index of the item whose text begins with FindString, or -1.
using TLBFindDataEvent = TEvent<int(TWinControl* Control, const AnsiString& FindString)>;
// A virtual list's object of item Index.
using TLBGetDataObjectEvent = TEvent<void(TWinControl* Control, int Index, TObject*& DataObject)>;

constexpr UINT LB_ADDSTRING = 0x0180;
constexpr UINT LB_INSERTSTRING = 0x0181;
constexpr UINT LB_DELETESTRING = 0x0182;
constexpr UINT LB_RESETCONTENT = 0x0184;
constexpr UINT LB_SETSEL = 0x0185;
constexpr UINT LB_SETCURSEL = 0x0186;
constexpr UINT LB_GETSEL = 0x0187;
constexpr UINT LB_GETCURSEL = 0x0188;
constexpr UINT LB_GETTEXT = 0x0189;
constexpr UINT LB_GETTEXTLEN = 0x018A;
constexpr UINT LB_GETCOUNT = 0x018B;
constexpr UINT LB_GETTOPINDEX = 0x018E;
constexpr UINT LB_GETSELCOUNT = 0x0190;
constexpr UINT LB_SETTOPINDEX = 0x0197;
constexpr UINT LB_GETITEMRECT = 0x0198;
constexpr UINT LB_SETITEMHEIGHT = 0x01A0;
constexpr UINT LB_GETITEMHEIGHT = 0x01A1;
constexpr UINT LB_SETCOUNT = 0x01A7;
constexpr UINT LB_ITEMFROMPOINT = 0x01A9;
constexpr UINT LB_FINDSTRING = 0x018F;
constexpr UINT LB_GETHORIZONTALEXTENT = 0x0193;
constexpr UINT LB_SETHORIZONTALEXTENT = 0x0194;
constexpr UINT LB_SETTABSTOPS = 0x0192;
constexpr UINT LB_SETCOLUMNWIDTH = 0x0195;
constexpr UINT LB_SETCARETINDEX = 0x019E;
constexpr UINT LB_GETCARETINDEX = 0x019F;
constexpr LRESULT LB_ERR = -1;
constexpr Word LBN_SELCHANGE = 1;

class TCustomListBox : public TWinControl {
  DECLARE_CLASS(TCustomListBox, TWinControl)
public:
  explicit TCustomListBox(TComponent* AOwner);
  ~TCustomListBox() override;

  TStrings* Items() const;
  void SetItems(TStrings* Value);
  // Items of a virtual list: its count (the texts come from OnData).
  int Count() const;
  void SetCount(int Value);
  TListBoxStyle Style() const { return FStyle; }
  void SetStyle(TListBoxStyle Value);
  int ItemHeight() const { return FItemHeight; }
  void SetItemHeight(int Value);
  int ItemIndex() const { return FItemIndex; }
  void SetItemIndex(int Value);
  int TopIndex() const { return FTopIndex; }
  void SetTopIndex(int Value);
  bool MultiSelect() const { return FMultiSelect; }
  void SetMultiSelect(bool Value);
  bool Selected(int Index) const;
  void SetSelected(int Index, bool Value);
  int SelCount() const;
  // With MultiSelect (LBS_EXTENDEDSEL): a click or a moving key selects one item and makes it
  // the anchor, Shift selects from the anchor to the item, Ctrl toggles an item (click, Space)
  // or moves the caret alone (keys), Shift and Ctrl add the range to the selection. Off, a
  // click or Space toggles one item.
  bool ExtendedSelect() const { return FExtendedSelect; }
  void SetExtendedSelect(bool Value);
  // Items kept in the locale's collation order (the list's own AnsiCompareText); an added or
  // inserted item goes to its place, duplicates are kept.
  bool Sorted() const;
  void SetSorted(bool Value);
  // LBS_MULTICOLUMN with Columns > 0: items run down a column, then on in the next; each column
  // is ColumnWidth wide (LB_SETCOLUMNWIDTH; by default (Width + Columns - 3) / Columns) and a
  // horizontal scroll bar moves by columns.
  int Columns() const { return FColumns; }
  void SetColumns(int Value);
  int ColumnWidth() const { return FColumnWidth; }
  // Tab stops every TabWidth dialog units (quarters of the font's average character width,
  // LB_SETTABSTOPS); 0 leaves tabs unexpanded.
  int TabWidth() const { return FTabWidth; }
  void SetTabWidth(int Value);
  // Typed characters search the items: with AutoComplete, the characters typed within half a
  // second of each other (on the clock) form a prefix, Backspace takes the last one back, and
  // the first item beginning with the prefix (case ignored; a virtual list asks OnDataFind) is
  // selected; without it, each character selects the next item that begins with it.
  bool AutoComplete() const { return FAutoComplete; }
  void SetAutoComplete(bool Value) { FAutoComplete = Value; }
  // The height shrinks to whole rows (not with variable heights).
  bool IntegralHeight() const { return FIntegralHeight; }
  void SetIntegralHeight(bool Value);
  // The object of item Index: Items' object, or in the virtual styles what OnDataObject gives.
  TObject* ItemObject(int Index);
  // The item under Pos (client coordinates); with Existing false, past the last item answers
  // Count, else -1.
  int ItemAtPos(TPoint Pos, bool Existing) const;
  TRect ItemRect(int Index) const;
  AnsiString ItemText(int Index);
  void Clear();
  TCanvas* Canvas() const;
  // LB_FINDSTRING: the first item after Start (-1: from the first item on), wrapping round, whose
  // text begins with Text, case ignored; -1 when none does.
  int FindPrefix(const AnsiString& Text, int Start = -1);
  // The width the items scroll through sideways (LB_SETHORIZONTALEXTENT). With the WS_HSCROLL
  // style a horizontal bar shows while it is wider than the client area; items are drawn
  // HorzPosition pixels to the left.
  int HorzExtent() const { return FHorzExtent; }
  void SetHorzExtent(int Value);
  int HorzPosition() const { return FHorzPos; }
  void SetHorzPosition(int Value);

  TDrawItemEvent OnDrawItem() const { return FOnDrawItem; }
  void SetOnDrawItem(TDrawItemEvent Value) { FOnDrawItem = Value; }
  TLBGetDataEvent OnData() const { return FOnData; }
  void SetOnData(TLBGetDataEvent Value) { FOnData = Value; }
  TLBFindDataEvent OnDataFind() const { return FOnDataFind; }
  void SetOnDataFind(TLBFindDataEvent Value) { FOnDataFind = Value; }
  TLBGetDataObjectEvent OnDataObject() const { return FOnDataObject; }
  void SetOnDataObject(TLBGetDataObjectEvent Value) { FOnDataObject = Value; }
  TMeasureItemEvent OnMeasureItem() const { return FOnMeasureItem; }
  void SetOnMeasureItem(TMeasureItemEvent Value);
  // The height of item Index: ItemHeight, or in lbOwnerDrawVariable what MeasureItem answered.
  int RowHeight(int Index) const;

  void Dispatch(TMessage& Message) override;
  // WM_SETFOCUS and WM_KILLFOCUS that reach the list's own handling turn its focus look on and
  // off, as in the system's list box: a list shown in a popup that is handed WM_SETFOCUS draws
  // its current item focused while the keyboard focus stays elsewhere.
  void DefaultHandler(TMessage& Message) override;
  void SetBounds(int ALeft, int ATop, int AWidth, int AHeight) override;

protected:
  void CreateParams(TCreateParams& Params) override;
  // A new window measures the rows of a variable-height list again.
  void CreateWnd() override;
  void PaintWindow(HDC DC) override;
  void KeyPress(char& Key) override;
  virtual void DrawItem(int Index, TRect Rect, TOwnerDrawState State);
  // Measures one item of a variable-height list (OnMeasureItem when assigned).
  virtual void MeasureItem(int Index, int& Height);
  bool VariableHeights() const { return FStyle == lbOwnerDrawVariable; }
  // Forgets the measured heights; they are measured again when next needed.
  void RemeasureItems();
  void KeyDown(Word& Key, TShiftState Shift) override;
  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  // With the left button held (the list holds the capture from its press), a single selection
  // follows the pointer over the items, as the native list box tracks a drag.
  void MouseMove(TShiftState Shift, int X, int Y) override;
  // The user moved the selection: LBN_SELCHANGE through the parent, then OnClick.
  void UserSelect(int Index);
  int VisibleCount() const;
  void UpdateScrollBar();
  void ItemsChanged(TObject* Sender);
  void UpdateHorzScrollBar();
  // LB_SETCARETINDEX: the focused item (the caret of a multiple-selection list) moves to Index
  // and into view, the selection unchanged.
  void SetCaretIndex(int Index);

private:
  class TListBoxStrings;
  std::unique_ptr<TListBoxStrings> FItems;
  std::unique_ptr<TControlCanvas> FCanvas;
  TListBoxStyle FStyle = lbStandard;
  int FCount = 0; // virtual styles
  int FItemHeight = 16;
  int FItemIndex = -1;
  int FTopIndex = 0;
  TScrollThumb FThumb;
  bool FMultiSelect = false;
  std::vector<bool> FSelected; // MultiSelect
  // Item heights of lbOwnerDrawVariable, measured on demand; empty with FHeightsValid false
  // until then.
  mutable std::vector<int> FHeights;
  mutable bool FHeightsValid = false;
  void EnsureHeights() const;
  // The largest TopIndex that still fills the client area.
  int MaxTopIndex() const;
  TDrawItemEvent FOnDrawItem;
  TLBGetDataEvent FOnData;
  TLBFindDataEvent FOnDataFind;
  TLBGetDataObjectEvent FOnDataObject;
  TMeasureItemEvent FOnMeasureItem;
  int FHorzExtent = 0, FHorzPos = 0;
  bool FExtendedSelect = true;
  int FAnchor = -1; // where a Shift range starts (ExtendedSelect)
  int FColumns = 0, FColumnWidth = 0;
  int FTabWidth = 0;
  bool FIntegralHeight = false;
  bool FAutoComplete = true;
  bool FFocusLook = false; // the list's own focus state (DefaultHandler)
  AnsiString FFilter;      // AutoComplete's prefix and the tick of its last character
  DWORD FFilterTick = 0;
  // Selects Index as typing does (one item, also in a multiple-selection list) and reports it.
  void SelectTyped(int Index);
  // Rows in a column (Columns > 0) and the columns in view.
  int RowsPerColumn() const;
  int VisibleColumns() const;
  void UpdateColumnWidth();
  // The selection a click or a moving key makes on item Index (MultiSelect).
  void ExtendSelection(int Index, TShiftState Shift, bool Click);
  void SelectRange(int From, int To);
  void NotifySelChange();
  int SnappedHeight(int AHeight) const;
};

class TListBox : public TCustomListBox {
  DECLARE_CLASS(TListBox, TCustomListBox)
public:
  explicit TListBox(TComponent* AOwner) : TCustomListBox(AOwner) {}
};

// ---------------------------------------------------------------------------------------------
// Combo boxes: a text part and a list. csDropDown and csDropDownList drop the list down below
// the control in a popup window; csSimple shows it always, as a child below the text part; the
// owner-draw styles behave as csDropDownList with items drawn (and in csOwnerDrawVariable
// measured) by the owner. ItemIndex counts items from 0; -1 is "no item".
enum TComboBoxStyle { csDropDown, csSimple, csDropDownList, csOwnerDrawFixed, csOwnerDrawVariable };
DECLARE_ENUM_TYPEINFO(TComboBoxStyle, csDropDown, csSimple, csDropDownList, csOwnerDrawFixed,
                      csOwnerDrawVariable)

// Combo-box messages and notifications (Windows values).
constexpr UINT CB_GETEDITSEL = 0x0140;
constexpr UINT CB_LIMITTEXT = 0x0141;
constexpr UINT CB_SETEDITSEL = 0x0142;
constexpr UINT CB_ADDSTRING = 0x0143;
constexpr UINT CB_DELETESTRING = 0x0144;
constexpr UINT CB_GETCOUNT = 0x0146;
constexpr UINT CB_GETCURSEL = 0x0147;
constexpr UINT CB_GETLBTEXT = 0x0148;
constexpr UINT CB_GETLBTEXTLEN = 0x0149;
constexpr UINT CB_INSERTSTRING = 0x014A;
constexpr UINT CB_RESETCONTENT = 0x014B;
constexpr UINT CB_FINDSTRING = 0x014C;
constexpr UINT CB_SELECTSTRING = 0x014D;
constexpr UINT CB_SETCURSEL = 0x014E;
constexpr UINT CB_SHOWDROPDOWN = 0x014F;
constexpr UINT CB_GETDROPPEDCONTROLRECT = 0x0152;
constexpr UINT CB_SETITEMHEIGHT = 0x0153;
constexpr UINT CB_GETITEMHEIGHT = 0x0154;
constexpr UINT CB_GETDROPPEDSTATE = 0x0157;
constexpr UINT CB_FINDSTRINGEXACT = 0x0158;
constexpr LRESULT CB_ERR = -1;
constexpr Word CBN_SELCHANGE = 1;
constexpr Word CBN_DBLCLK = 2;
constexpr Word CBN_EDITCHANGE = 5;
constexpr Word CBN_DROPDOWN = 7;
constexpr Word CBN_CLOSEUP = 8;
// The open list closes with its highlighted item chosen (Enter, a click), or without a choice.
constexpr Word CBN_SELENDOK = 9;
constexpr Word CBN_SELENDCANCEL = 10;

struct COMBOBOXINFO {
  DWORD cbSize = sizeof(COMBOBOXINFO);
  TRect rcItem;   // the text part, client coordinates
  TRect rcButton; // the drop-down button, client coordinates
  DWORD stateButton = 0;
  HWND hwndCombo = nullptr;
  HWND hwndItem = nullptr;
  HWND hwndList = nullptr; // the list: csSimple's child, else the drop-down while it is open
};
class TCustomComboBox;
bool GetComboBoxInfo(HWND Combo, COMBOBOXINFO* Info);

class TCustomComboBox : public TWinControl {
  DECLARE_CLASS(TCustomComboBox, TWinControl)
public:
  explicit TCustomComboBox(TComponent* AOwner);
  ~TCustomComboBox() override;

  TStrings* Items() const;
  void SetItems(TStrings* Value);
  int ItemIndex() const { return FItemIndex; }
  // Selects the item (its text becomes the text); no OnChange, as in the class library.
  void SetItemIndex(int Value);
  TComboBoxStyle Style() const { return FStyle; }
  void SetStyle(TComboBoxStyle Value);
  int DropDownCount() const { return FDropDownCount; }
  void SetDropDownCount(int Value);
  // The height of the list's rows (owner-draw variable: the height OnMeasureItem starts from).
  int ItemHeight() const { return FItemHeight; }
  void SetItemHeight(int Value);
  bool AutoComplete() const { return FAutoComplete; }
  void SetAutoComplete(bool Value) { FAutoComplete = Value; }
  bool AutoDropDown() const { return FAutoDropDown; }
  void SetAutoDropDown(bool Value) { FAutoDropDown = Value; }
  // Most characters the text part takes by typing; 0: no limit.
  int MaxLength() const { return FMaxLength; }
  void SetMaxLength(int Value);
  bool Sorted() const;
  void SetSorted(bool Value);
  bool DroppedDown() const;
  void SetDroppedDown(bool Value);
  // The selection inside the text part (csDropDown, csSimple), byte positions from 0.
  int SelStart() const;
  int SelLength() const { return std::abs(FSelEnd - FSelStart); }
  void SetSelStart(int Value);
  void SetSelLength(int Value);
  AnsiString SelText() const;
  void SelectAll();
  TRect ButtonRect() const;
  // The text part (client coordinates): csSimple's edit above its list, else left of the button.
  TRect EditRect() const;
  // The list's window: csSimple's child list, else the drop-down list while it is open.
  HWND ListHandle() const;
  // The height of item Index in the list (ItemHeight, or what OnMeasureItem answered).
  int ItemHeightOf(int Index);
  // Owner drawing draws here: on the text part, or on the list while its items are drawn.
  TCanvas* Canvas() const;

  TNotifyEvent OnChange() const { return FOnChange; }
  void SetOnChange(TNotifyEvent Value) { FOnChange = Value; }
  TNotifyEvent OnSelect() const { return FOnSelect; }
  void SetOnSelect(TNotifyEvent Value) { FOnSelect = Value; }
  TNotifyEvent OnDropDown() const { return FOnDropDown; }
  void SetOnDropDown(TNotifyEvent Value) { FOnDropDown = Value; }
  TNotifyEvent OnCloseUp() const { return FOnCloseUp; }
  void SetOnCloseUp(TNotifyEvent Value) { FOnCloseUp = Value; }
  TDrawItemEvent OnDrawItem() const { return FOnDrawItem; }
  void SetOnDrawItem(TDrawItemEvent Value) { FOnDrawItem = Value; }
  TMeasureItemEvent OnMeasureItem() const { return FOnMeasureItem; }
  void SetOnMeasureItem(TMeasureItemEvent Value);

  void Dispatch(TMessage& Message) override;

protected:
  void CreateParams(TCreateParams& Params) override;
  void CreateWnd() override;
  void SetTextBuf(const AnsiString& Value) override;
  void PaintWindow(HDC DC) override;
  void KeyDown(Word& Key, TShiftState Shift) override;
  void KeyPress(char& Key) override;
  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void MouseMove(TShiftState Shift, int X, int Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void Resize() override;
  virtual void Change();
  virtual void Select();
  virtual void DropDown();
  virtual void CloseUp();
  virtual void DrawItem(int Index, TRect Rect, TOwnerDrawState State);
  virtual void MeasureItem(int Index, int& Height);
  // The user chose an item: its text, then CBN_SELCHANGE (OnChange, OnSelect).
  void UserSelect(int Index);
  bool IsOwnerDraw() const { return FStyle == csOwnerDrawFixed || FStyle == csOwnerDrawVariable; }
  // Styles whose text is only ever an item's (the owner-draw ones included).
  bool IsListOnly() const { return FStyle == csDropDownList || IsOwnerDraw(); }
  // Sends a CBN_ notification through the parent (back as CN_COMMAND), or handles it at once
  // while there is no parent window.
  void Notify(Word Code);

private:
  friend class TComboListBox;
  void ItemsChanged(TObject* Sender);
  // Closes the drop-down list; Accept chooses its highlighted item (after OnCloseUp).
  void CloseList(bool Accept);
  // The list's highlighted item while it is open (else ItemIndex).
  int ListIndex() const;
  void SetListIndex(int Index);
  // Incremental search of the list styles: typed characters within a second form a prefix.
  void SearchKey(char Key);
  // Finds the first item from Start (wrapping) that begins with (Exact: equals) S, ignoring
  // case; -1 when none.
  int FindItem(const AnsiString& S, int Start, bool Exact) const;
  // Replaces the text part's selection by S as typing does, then CBN_EDITCHANGE.
  void TypeText(const AnsiString& S);
  void SetEditText(const AnsiString& Value, int SelFrom, int SelTo);
  void UpdateSimpleList();
  std::unique_ptr<TStringList> FItems;
  std::unique_ptr<TControlCanvas> FCanvas;
  // The list: csSimple's child (always there), else the popup while dropped down (null while
  // closed).
  class TComboListBox* FList = nullptr;
  TComboBoxStyle FStyle = csDropDown;
  int FItemIndex = -1;
  int FDropDownCount = 8;
  int FItemHeight = 16;
  int FEditHeight = 0; // csSimple: the text part's height, fixed when the style is set
  int FMaxLength = 0;
  int FSelStart = 0, FSelEnd = 0; // the text part's selection (FSelEnd holds the caret)
  bool FAutoComplete = true;
  bool FAutoDropDown = false;
  bool FTracking = false; // the button press that opened the list still holds the mouse
  AnsiString FSearch;     // incremental search text and the tick of its last key
  DWORD FSearchTick = 0;
  TNotifyEvent FOnChange, FOnSelect, FOnDropDown, FOnCloseUp;
  TDrawItemEvent FOnDrawItem;
  TMeasureItemEvent FOnMeasureItem;
};

class TComboBox : public TCustomComboBox {
  DECLARE_CLASS(TComboBox, TCustomComboBox)
public:
  explicit TComboBox(TComponent* AOwner) : TCustomComboBox(AOwner) {}
};

// ---------------------------------------------------------------------------------------------
// The multi-line edit: the text holds CR LF line breaks; Lines is a view of it, one string per
// hard line. With WordWrap the hard lines are shown in rows that break at word boundaries within
// the client width (a word longer than the width breaks where it reaches the edge); the EM_
// line messages and the caret's Up/Down/Home/End count such visual rows, as the system edit
// does. Row indexes count visual rows from 0 (without WordWrap, rows are the hard lines).
enum TScrollStyle { ssNone, ssHorizontal, ssVertical, ssBoth };
DECLARE_ENUM_TYPEINFO(TScrollStyle, ssNone, ssHorizontal, ssVertical, ssBoth)

// A step a scroll bar reports; the ordinals equal the SB_ codes of WM_HSCROLL and WM_VSCROLL
// (SB_LINEUP 0 ... SB_ENDSCROLL 8), so a scroll message's code converts by a cast.
enum TScrollCode {
  scLineUp,
  scLineDown,
  scPageUp,
  scPageDown,
  scPosition,
  scTrack,
  scTop,
  scBottom,
  scEndScroll
};
DECLARE_ENUM_TYPEINFO(TScrollCode, scLineUp, scLineDown, scPageUp, scPageDown, scPosition, scTrack,
                      scTop, scBottom, scEndScroll)
// Fired for each step with the position the step leads to; the handler may change it.
using TScrollEvent = TEvent<void(TObject* Sender, TScrollCode ScrollCode, int& ScrollPos)>;
// "Scrollbar property out of range": the message of the EInvalidOperation a scroll bar raises
// for a range whose maximum is below its minimum or its page size.
struct TResStringRec;
extern const TResStringRec SScrollBarRange;

constexpr UINT EM_GETFIRSTVISIBLELINE = 0x00CE;
constexpr UINT EM_GETLINECOUNT = 0x00BA;
constexpr UINT EM_LINEINDEX = 0x00BB;
constexpr UINT EM_LINELENGTH = 0x00C1;
constexpr UINT EM_LINEFROMCHAR = 0x00C9;
constexpr UINT EM_SCROLLCARET = 0x00B7;
constexpr UINT EM_GETLINE = 0x00C4;

class TCustomMemo : public TCustomEdit {
  DECLARE_CLASS(TCustomMemo, TCustomEdit)
public:
  explicit TCustomMemo(TComponent* AOwner);
  ~TCustomMemo() override;
  TStrings* Lines() const { return FLines.get(); }
  void SetLines(TStrings* Value);
  bool WantReturns() const { return FWantReturns; }
  void SetWantReturns(bool Value) { FWantReturns = Value; }
  bool WantTabs() const { return FWantTabs; }
  void SetWantTabs(bool Value) { FWantTabs = Value; }
  bool WordWrap() const { return FWordWrap; }
  void SetWordWrap(bool Value);
  TScrollStyle ScrollBars() const { return FScrollBars; }
  void SetScrollBars(TScrollStyle Value);
  TAlignment Alignment() const { return FAlignment; }
  void SetAlignment(TAlignment Value);
  // The caret as (column, hard line), both from 0; setting it moves the caret there.
  TPoint CaretPos() const;
  void SetCaretPos(TPoint Value);
  // Hard lines count from 0; a text position's line, and where a line starts and ends.
  int LineCount() const;
  int LineFromChar(int Index) const;
  int LineStart(int Line) const;
  int LineEnd(int Line) const;
  // Visual rows: how many there are (at least 1), the row of a text position, a row's first
  // position and its end (before the CR LF of a hard line, after the spaces of a soft break).
  int RowCount();
  int RowFromChar(int Index);
  int RowStart(int Row);
  int RowEnd(int Row);
  // The first row shown.
  int TopRow() const { return FTopLine; }
  void Dispatch(TMessage& Message) override;

protected:
  void CreateParams(TCreateParams& Params) override;
  void CreateWnd() override;
  void PaintWindow(HDC DC) override;
  void KeyDown(Word& Key, TShiftState Shift) override;
  void KeyPress(char& Key) override;
  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void Resize() override;
  int CharFromPos(int X, int Y) override;
  void UpdateCaret() override;
  // One row of text high, beside the row it stands in.
  int CaretHeight() override { return LineHeight(); }
  bool MultiLine() const override { return true; }
  int LineHeight();
  TPoint CaretPoint(int Index);
  // Rows that fit wholly in the client area (at least 1).
  int VisibleRows();
  void SetTopRow(int Value);
  void UpdateScrollBars();

private:
  struct TRow {
    int Start, End; // [Start, End) of the text; End before the CR LF or after a soft break
    bool Soft;      // the row ends in a soft break
  };
  // Where each hard line starts (after its LF), laid out once per text.
  const std::vector<int>& Starts() const;
  const std::vector<TRow>& Rows();
  // The row's offset from the left margin for Alignment.
  int RowIndent(const TRow& R);
  int RowWidth(const TRow& R);
  void MoveRows(int Delta, bool Extend);
  std::unique_ptr<TStrings> FLines;
  bool FWantReturns = true;
  bool FWantTabs = false;
  bool FWordWrap = true;
  TScrollStyle FScrollBars = ssNone;
  TAlignment FAlignment = taLeftJustify;
  int FTopLine = 0; // first row shown
  TScrollThumb FThumb;
  int FDesiredX = -1; // the x that Up/Down keep while they follow each other; -1: none
  // The rows as last laid out, and what they were laid out for.
  std::vector<TRow> FRows;
  AnsiString FRowsText;
  int FRowsWidth = -1;
  bool FRowsWrap = false;
  mutable std::vector<int> FStarts;
  mutable AnsiString FStartsText;
  mutable bool FStartsValid = false;
};

class TMemo : public TCustomMemo {
  DECLARE_CLASS(TMemo, TCustomMemo)
public:
  explicit TMemo(TComponent* AOwner) : TCustomMemo(AOwner) {}
};
