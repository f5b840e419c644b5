#pragma once
// The memo editor: a text editor whose inner control is the multi-line edit. It adds the
// multi-line settings (scroll bars, word wrap, whether Enter and Tab are typed into the text),
// draws a memo value in grid cells in wrapped rows, and lays scroll bars of its own exactly
// over the places of the native memo's scroll bars, kept in step with it.
//
// Line breaks: the text holds CR LF pairs. A text inserted into the memo has every LF CR
// turned into two line breaks; a grid cell shows only the value's first line, and at most its
// first 250 characters.
//
// GUI thread only.

#include "grid/editors/cxTextEdit.h"

class TcxCustomMemo;

// Posted to the editor's own window to lay its scroll bars over the native memo's after the
// message that moved them.
constexpr UINT CM_SYNCHRONIZESCROLLBARS = 0x8068;
// The most characters of a memo value a grid cell shows.
constexpr int cxMemoCellTextLimit = 250;

// The text a cell shows of a memo value: cut before the first line break among the first 250
// characters, then to 250 characters.
AnsiString MemoCellText(const AnsiString& AText);
// The text inserted into a memo with every LF CR turned into CR LF CR LF (CR LF pairs and other
// characters stay).
AnsiString ConvertMemoLineBreaks(const AnsiString& AText);

class TcxCustomMemoProperties : public TcxCustomTextEditProperties {
  DECLARE_CLASS(TcxCustomMemoProperties, TcxCustomTextEditProperties)
public:
  explicit TcxCustomMemoProperties(TPersistent* AOwner);
  void Assign(TPersistent* Source) override;
  TcxCustomEditViewDataClass GetViewDataClass() const override;
  TcxCustomEditViewInfoClass GetViewInfoClass() const override;
  TcxCustomEditClass GetContainerClass() const override;
  bool WantsTab() override { return FWantTabs; }
  // What a cell shows: the text properties' display text cut as MemoCellText says.
  void GetDisplayText(const Variant& AEditValue, AnsiString& AText) override;
  // With AFullText the whole display text.
  void GetDisplayText(const Variant& AEditValue, AnsiString& AText, bool AFullText);
  // The value itself for a field the provider calls a BLOB, else the display text.
  int GetValueSource(bool AEditFocused) override;
  bool IsMultiLine() override { return true; }

  // The horizontal part of the editor alignment.
  TAlignment MemoAlignment() const;
  void SetMemoAlignment(TAlignment Value);
  TScrollStyle ScrollBars() const { return FScrollBars; }
  void SetScrollBars(TScrollStyle Value);
  bool WantReturns() const { return FWantReturns; }
  void SetWantReturns(bool Value);
  bool WantTabs() const { return FWantTabs; }
  void SetWantTabs(bool Value);
  bool WordWrap() const { return FWordWrap; }
  void SetWordWrap(bool Value);

private:
  TScrollStyle FScrollBars = ssNone;
  bool FWantReturns = true;
  bool FWantTabs = false;
  bool FWordWrap = true;
};

// The published memo properties; registered as "Memo".
class TcxMemoProperties : public TcxCustomMemoProperties {
  DECLARE_CLASS(TcxMemoProperties, TcxCustomMemoProperties)
public:
  using TcxCustomMemoProperties::TcxCustomMemoProperties;
};

// Memo text flags: whole rows, kept inside the rectangle, the alignment; wrapped (inside words
// too) while WordWrap is on and there is no horizontal scroll bar.
class TcxCustomMemoViewData : public TcxCustomTextEditViewData {
  DECLARE_CLASS(TcxCustomMemoViewData, TcxCustomTextEditViewData)
public:
  using TcxCustomTextEditViewData::TcxCustomTextEditViewData;
  int GetTextFlags() const override;
  void CalculateTextRect(TRect& R) override;
};

class TcxCustomMemoViewInfo : public TcxCustomTextEditViewInfo {
  DECLARE_CLASS(TcxCustomMemoViewInfo, TcxCustomTextEditViewInfo)
public:
  using TcxCustomTextEditViewInfo::TcxCustomTextEditViewInfo;
  void DrawText(TcxCanvas* ACanvas) override;
};

class TcxCustomInnerMemo;

// The object that answers the inner memo's interfaces for the memo editor. The selection is the
// native memo's, without the cache the single-line edit keeps for double-byte characters; the
// alignment is the native one (no left alignment while editing); auto select is the inner
// memo's own field; the echo is always normal.
class TcxCustomInnerMemoHelper : public TcxInnerEditHelper {
  DECLARE_CLASS(TcxCustomInnerMemoHelper, TcxInnerEditHelper)
public:
  explicit TcxCustomInnerMemoHelper(TcxCustomInnerMemo* AMemo);
  TcxCustomInnerMemo* Memo() const { return FMemo; }

  TcxContainer* GetControlContainer() override;
  void LockBounds(bool ALock) override;
  TAlignment GetAlignment() override;
  bool GetAutoSelect() override;
  TcxEditEchoMode GetEchoMode() override { return eemNormal; }
  char GetImeLastChar() override { return 0; }
  bool GetKeyHandled() override;
  bool GetMultiLine() override { return true; }
  int GetSelLength() override;
  int GetSelStart() override;
  void SelectAll() override;
  void SetAlignment(TAlignment Value) override;
  void SetAutoSelect(bool Value) override;
  void SetEchoMode(TcxEditEchoMode) override {}
  void SetKeyHandled(bool Value) override;
  void SetSelLength(int Value) override;
  void SetSelStart(int Value) override;

private:
  TcxCustomInnerMemo* FMemo;
};

// The native multi-line edit a memo editor places inside its container; like the inner text
// edit it hands keys, clipboard commands and inserted text to its owner first. The editor
// reaches it through the interfaces its helper object answers.
class TcxCustomInnerMemo : public TMemo {
  DECLARE_CLASS(TcxCustomInnerMemo, TMemo)
public:
  using FactoryArg = TComponent;
  explicit TcxCustomInnerMemo(TComponent* AOwner);
  ~TcxCustomInnerMemo() override;

  TcxCustomMemo* OwnerMemo() const { return FOwner; }
  void SetOwnerMemo(TcxCustomMemo* AMemo) { FOwner = AMemo; }
  TcxCustomInnerMemoHelper* Helper() const { return FHelper.get(); }
  // The three interfaces are the helper's.
  HRESULT QueryInterface(const TGUID& IID, void** Obj) override;
  bool KeyHandled() const { return FKeyHandled; }
  void SetKeyHandled(bool Value) { FKeyHandled = Value; }
  // Select the whole text when the memo gets the focus.
  bool MemoAutoSelect() const { return FAutoSelect; }
  void SetMemoAutoSelect(bool Value) { FAutoSelect = Value; }
  // True increments the bounds lock, False decrements it while positive; SetBounds is ignored
  // while the lock is set.
  void LockBounds(bool ALock);
  void SetBounds(int ALeft, int ATop, int AWidth, int AHeight) override;
  // The owner's CanFocusInForm and popup menu.
  bool CanFocus() const override;
  TPopupMenu* GetPopupMenu() override;
  void Dispatch(TMessage& Message) override;
  void WndProc(TMessage& Message) override;

protected:
  // Clicks, mouse events and drags are the native memo's, then the owner's in its coordinates.
  void Click() override;
  void DblClick() override;
  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void MouseMove(TShiftState Shift, int X, int Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void DragOver(TObject* Source, int X, int Y, TDragState State, bool& Accept) override;
  void DragDrop(TObject* Source, int X, int Y) override;
  // No frame of its own: the editor draws the frame around it.
  void CreateParams(TCreateParams& Params) override;
  void CreateWnd() override;
  void DoEnter() override;
  // A text set from outside the editor (Lines, the window text) becomes the editor's value.
  void SetTextBuf(const AnsiString& Value) override;
  void KeyDown(Word& Key, TShiftState Shift) override;
  void KeyPress(char& Key) override;
  void KeyUp(Word& Key, TShiftState Shift) override;
  // The wheel is the owner's.
  bool DoMouseWheel(TShiftState, int, TPoint) override { return false; }

private:
  bool OwnerAlive() const;
  void WMKeyDown(TMessage& Message);
  void WMChar(TMessage& Message);
  void WMEraseBkgnd(TMessage& Message);
  void WMNCPaint(TMessage& Message);
  void EMReplaceSel(TMessage& Message);

  bool FAutoSelect = false;
  std::unique_ptr<TcxCustomInnerMemoHelper> FHelper;
  TcxCustomMemo* FOwner = nullptr;
  bool FKeyHandled = false;
  bool FCreating = true;
  int FBoundsLock = 0;
  bool FSettingText = false;
};

// The memo editor over the inner memo, with scroll bars of its own.
class TcxCustomMemo : public TcxCustomTextEdit {
  DECLARE_CLASS(TcxCustomMemo, TcxCustomTextEdit)
public:
  using FactoryArg = TComponent;
  explicit TcxCustomMemo(TComponent* AOwner);
  ~TcxCustomMemo() override;

  TcxCustomMemoProperties* GetProperties() const;
  TcxCustomInnerMemo* InnerMemo() const {
    return static_cast<TcxCustomInnerMemo*>(InnerEditControl());
  }
  TStrings* Lines() const { return InnerMemo()->Lines(); }
  void SetLines(TStrings* Value);
  bool NativeClearing() const { return FNativeClear; }

  void CutToClipboard() override;
  void PasteText(const AnsiString& AText) override;
  void ClearSelection() override;
  void ApplyPropertiesChange(TObject* Sender) override;
  void SynchronizeScrollBars() override;
  void AdjustInnerControlBounds() override;
  void InitializeViewData(TcxCustomEditViewData* AViewData) override;
  // Posts CM_SYNCHRONIZESCROLLBARS to the editor's window (not while it is destroyed, nor before
  // both windows exist).
  void RequestScrollBarsSynchronization();
  void Dispatch(TMessage& Message) override;
  void WndProc(TMessage& Message) override;
  // The own bars follow the native memo's (they are not laid out from parameters of their own).
  void UpdateScrollBars() override { SynchronizeScrollBars(); }
  // With stored lines, the edit value is their text.
  void ReadState(TReader* Reader) override;

protected:
  friend class TcxCustomInnerMemo;
  bool ExcludesInnerEditFromRepaint() const override { return true; }
  // With WantTabs, Tab is typed instead of moving the focus.
  bool HandlesTab() const override { return GetProperties()->WantTabs(); }
  bool AcceptsActivationKey(char AKey) override { return AKey != '\r'; }
  bool IsValueChangingKey(Word Key, TShiftState Shift) override;
  void DoEditKeyDown(Word& Key, TShiftState Shift) override;
  void KeyDown(Word& Key, TShiftState Shift) override;
  void InnerChanged(TObject* Sender) override;
  void Scroll(TScrollBarKind Kind, TScrollCode Code, int& Position) override;
  void CreateWnd() override;

private:
  // The programmatic-change step after the memo changed its own text.
  void TextChangedByEditor();
  bool FNativeClear = false;
  bool FAdjustingPosition = false;
};

class TcxMemo : public TcxCustomMemo {
  DECLARE_CLASS(TcxMemo, TcxCustomMemo)
public:
  using TcxCustomMemo::TcxCustomMemo;
};

// The memo: its properties class in the editors' registry, its control class with the form reader.
// Called once by the library's start-up.
void RegisterMemo();
