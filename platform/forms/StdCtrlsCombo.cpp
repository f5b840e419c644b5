// The combo box: text part, drop-down list (a popup list box below the control), keys and
// selection events.

#include <algorithm>

#include "platform/forms/StdCtrls.h"
#include "platform/gdi/Gdi.h"
#include "platform/gdi/Graphics.h"
#include "platform/rtl/StringLists.h"
#include "platform/user/WinUser.h"

namespace {
// Posted by the list to its combo box once an item was clicked: WParam = item + 1.
constexpr UINT CM_CLOSEUPLIST = 0xB3E8;
} // namespace

BEGIN_PUBLISHED(TCustomComboBox, TWinControl)
  PUBLISH_PROPERTY(Items)
  PUBLISH_PROPERTY_DEFAULT(Style, csDropDown)
  PUBLISH_PROPERTY_DEFAULT(DropDownCount, 8)
  PUBLISH_PROPERTY_DEFAULT(ItemHeight, 16)
  PUBLISH_PROPERTY_DEFAULT(ItemIndex, -1)
  PUBLISH_PROPERTY(Text)
  PUBLISH_PROPERTY(OnChange)
  PUBLISH_PROPERTY(OnSelect)
  PUBLISH_PROPERTY(OnDropDown)
  PUBLISH_PROPERTY(OnCloseUp)
  PUBLISH_PROPERTY(OnDrawItem)
END_PUBLISHED(TCustomComboBox, TWinControl)
BEGIN_PUBLISHED(TComboBox, TCustomComboBox)
  PUBLISH_PROPERTY_DEFAULT_AS(DragCursor, TCursor(crDrag), CursorTypeInfo)
  PUBLISH_PROPERTY_DEFAULT(DragKind, dkDrag)
  PUBLISH_PROPERTY_DEFAULT(DragMode, dmManual)
  PUBLISH_PROPERTY(OnDragDrop)
  PUBLISH_PROPERTY(OnDragOver)
  PUBLISH_PROPERTY(OnEndDrag)
  PUBLISH_PROPERTY(OnStartDrag)
END_PUBLISHED(TComboBox, TCustomComboBox)

// The drop-down part: a top-level list box without activation, below the combo box.
class TComboListBox : public TCustomListBox {
  DECLARE_CLASS(TComboListBox, TCustomListBox)
public:
  explicit TComboListBox(TCustomComboBox* Combo) : TCustomListBox(nullptr), FCombo(Combo) {}

protected:
  void CreateParams(TCreateParams& Params) override {
    TCustomListBox::CreateParams(Params);
    Params.Style = WS_POPUP | WS_BORDER | WS_VSCROLL;
    Params.ExStyle = WS_EX_TOOLWINDOW | WS_EX_TOPMOST | WS_EX_NOACTIVATE;
    Params.WndParent = nullptr;
  }

  // A click chooses without taking the focus from the combo box (losing it closes the list).
  void MouseDown(TMouseButton Button, TShiftState, int X, int Y) override {
    if (Button == mbLeft) UserSelect(ItemAtPos(Point(X, Y), true));
  }

public:
  void Dispatch(TMessage& Message) override {
    // The list never takes the activation or the focus from the form.
    if (Message.Msg == WM_MOUSEACTIVATE) {
      Message.Result = MA_NOACTIVATE;
      return;
    }
    TCustomListBox::Dispatch(Message);
  }
  TCustomComboBox* FCombo;
};
IMPLEMENT_CLASS(TComboListBox, TCustomListBox)

bool GetComboBoxInfo(HWND Combo, COMBOBOXINFO* Info) {
  auto* c = dynamic_cast<TCustomComboBox*>(FindControl(Combo));
  if (!c || !Info) return false;
  TRect cr = c->ClientRect();
  Info->hwndCombo = Combo;
  Info->hwndItem = c->Style() == csDropDown || c->Style() == csSimple ? Combo : nullptr;
  Info->hwndList = c->ListHandle();
  Info->rcButton = c->ButtonRect();
  Info->rcItem = TRect(2, 2, c->Style() == csSimple ? cr.Right - 2 : Info->rcButton.Left, cr.Bottom - 2);
  Info->stateButton = c->Style() == csSimple ? STATE_SYSTEM_INVISIBLE : (c->DroppedDown() ? STATE_SYSTEM_PRESSED : 0);
  return true;
}

TCustomComboBox::TCustomComboBox(TComponent* AOwner) : TWinControl(AOwner) {
  FControlStyle = {csCaptureMouse, csSetCaption, csDoubleClicks, csFixedHeight};
  FWidth = 145;
  FHeight = 21;
  SetTabStop(true);
  FColor = clWindow;
  FParentColor = false;
  FBrush->SetColor(FColor);
  FItems = new TStringList();
  FItems->SetOnChange(MakeEvent<&TCustomComboBox::ItemsChanged>(this));
  FCanvas = new TControlCanvas();
  FCanvas->SetControl(this);
}

TCustomComboBox::~TCustomComboBox() {
  delete FList;
  delete FCanvas;
  delete FItems;
}

TStrings* TCustomComboBox::Items() const { return FItems; }

void TCustomComboBox::SetTextBuf(const AnsiString& Value) {
  TWinControl::SetTextBuf(Value);
  FItemIndex = FItems->IndexOf(Value);
  Invalidate();
}
void TCustomComboBox::SetItems(TStrings* Value) { FItems->Assign(Value); }

void TCustomComboBox::ItemsChanged(TObject*) {
  if (FItemIndex >= FItems->Count()) FItemIndex = -1;
  Invalidate();
}

void TCustomComboBox::SetStyle(TComboBoxStyle Value) {
  FStyle = Value;
  if (FStyle == csDropDownList && FItemIndex < 0) TWinControl::SetTextBuf("");
  Invalidate();
}

void TCustomComboBox::SetItemIndex(int Value) {
  if (Value < -1 || Value >= FItems->Count()) Value = -1;
  FItemIndex = Value;
  TWinControl::SetTextBuf(Value >= 0 ? FItems->Strings(Value) : AnsiString());
  if (FList) FList->SetItemIndex(Value);
  Invalidate();
}

TRect TCustomComboBox::ButtonRect() const {
  TRect cr = ClientRect();
  if (FStyle == csSimple) return TRect();
  int w = GetSystemMetrics(SM_CXVSCROLL);
  return TRect(cr.Right - w, cr.Top, cr.Right, cr.Bottom);
}

bool TCustomComboBox::DroppedDown() const { return FList != nullptr; }
HWND TCustomComboBox::ListHandle() const { return FList && FList->HandleAllocated() ? FList->Handle() : nullptr; }

void TCustomComboBox::SetDroppedDown(bool Value) {
  if (Value == DroppedDown() || FStyle == csSimple) return;
  if (Value) {
    if (FOnDropDown) FOnDropDown(this);
    FList = new TComboListBox(this);
    FList->Items()->Assign(FItems);
    FList->SetItemHeight(FItemHeight);
    int rows = std::clamp(FItems->Count(), 1, FDropDownCount);
    TPoint p = ClientToScreen(Point(0, FHeight));
    FList->SetBounds(p.X, p.Y, FWidth, rows * FItemHeight + 2);
    FList->SetItemIndex(FItemIndex);
    FList->SetOnClick(MakeEvent<&TCustomComboBox::ListClicked>(this));
    FList->HandleNeeded();
    ::SetWindowPos(FList->Handle(), HWND_TOPMOST, 0, 0, 0, 0,
                   SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE | SWP_SHOWWINDOW);
  } else {
    TComboListBox* l = FList;
    FList = nullptr;
    delete l;
    if (FOnCloseUp) FOnCloseUp(this);
  }
  Invalidate();
}

void TCustomComboBox::ListClicked(TObject*) {
  int i = FList ? FList->ItemIndex() : -1;
  // Closing frees the list: do it after this handler has returned.
  if (FHandle) PostMessage(FHandle, CM_CLOSEUPLIST, WPARAM(i + 1), 0);
}

void TCustomComboBox::UserSelect(int Index) {
  if (Index < 0 || Index >= FItems->Count() || Index == FItemIndex) return;
  SetItemIndex(Index);
  Change();
  Select();
}

void TCustomComboBox::Change() {
  if (FOnChange) FOnChange(this);
}
void TCustomComboBox::Select() {
  if (FOnSelect) FOnSelect(this);
}

void TCustomComboBox::CreateParams(TCreateParams& Params) {
  TWinControl::CreateParams(Params);
  Params.ExStyle |= WS_EX_CLIENTEDGE;
}

void TCustomComboBox::PaintWindow(HDC DC) {
  FCanvas->Lock();
  FCanvas->SetHandle(DC);
  FCanvas->Font()->Assign(FFont);
  TRect cr = ClientRect();
  TRect br = ButtonRect();
  TRect text(cr.Left, cr.Top, FStyle == csSimple ? cr.Right : br.Left, cr.Bottom);
  bool focused = Focused() && !DroppedDown();
  bool owner = (FStyle == csOwnerDrawFixed || FStyle == csOwnerDrawVariable) && FOnDrawItem;
  FCanvas->Brush()->SetColor(focused && FStyle != csDropDown ? clHighlight : FColor);
  FCanvas->FillRect(text);
  if (owner && FItemIndex >= 0) {
    TOwnerDrawState st;
    if (focused) st = {odSelected, odFocused};
    FOnDrawItem(this, FItemIndex, text, st);
  } else {
    FCanvas->Font()->SetColor(focused && FStyle != csDropDown ? clHighlightText
                                                              : (FEnabled ? FFont->Color() : clGrayText));
    SetBkMode(FCanvas->Handle(), TRANSPARENT);
    FCanvas->TextOut(text.Left + 2, text.Top + 1, FText);
  }
  if (FStyle != csSimple) {
    UINT state = UINT(DFCS_SCROLLCOMBOBOX);
    if (DroppedDown()) state |= UINT(DFCS_PUSHED);
    if (!FEnabled) state |= UINT(DFCS_INACTIVE);
    DrawFrameControl(FCanvas->Handle(), &br, DFC_SCROLL, state);
  }
  FCanvas->SetHandle(nullptr);
  FCanvas->Unlock();
}

void TCustomComboBox::KeyDown(Word& Key, TShiftState Shift) {
  TWinControl::KeyDown(Key, Shift);
  int n = FItems->Count();
  int i = FItemIndex;
  switch (Key) {
  case VK_F4:
    SetDroppedDown(!DroppedDown());
    break;
  case VK_DOWN:
    if (Shift.Contains(ssAlt)) {
      SetDroppedDown(!DroppedDown());
      break;
    }
    UserSelect(std::min(n - 1, i + 1));
    break;
  case VK_UP:
    if (Shift.Contains(ssAlt)) {
      SetDroppedDown(!DroppedDown());
      break;
    }
    UserSelect(std::max(0, i - 1));
    break;
  case VK_HOME:
    if (FStyle == csDropDown) return;
    UserSelect(0);
    break;
  case VK_END:
    if (FStyle == csDropDown) return;
    UserSelect(n - 1);
    break;
  case VK_RETURN:
  case VK_ESCAPE:
    if (!DroppedDown()) return;
    SetDroppedDown(false);
    break;
  default:
    return;
  }
  Key = 0;
}

void TCustomComboBox::KeyPress(char& Key) {
  TWinControl::KeyPress(Key);
  unsigned char k = (unsigned char)Key;
  if (k == 0) return;
  if (FStyle == csDropDownList) {
    // A letter chooses the next item starting with it.
    if (k < 32) return;
    int n = FItems->Count();
    for (int step = 1; step <= n; ++step) {
      int i = (FItemIndex + step + n) % n;
      AnsiString s = FItems->Strings(i);
      if (!s.empty() && toupper((unsigned char)s[0]) == toupper(k)) {
        UserSelect(i);
        break;
      }
    }
    Key = 0;
    return;
  }
  // The text part: typing and backspace edit the text at its end.
  if (k == 8) {
    if (!FText.empty()) TWinControl::SetTextBuf(FText.substr(0, FText.size() - 1));
  } else if (k >= 32) {
    TWinControl::SetTextBuf(FText + Key);
  } else {
    return;
  }
  FItemIndex = FItems->IndexOf(FText);
  Invalidate();
  Change();
  Key = 0;
}

void TCustomComboBox::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  if (Button == mbLeft) {
    if (CanFocus() && !Focused()) SetFocus();
    if (FStyle == csDropDownList || PtInRect(ButtonRect(), Point(X, Y))) SetDroppedDown(!DroppedDown());
  }
  TWinControl::MouseDown(Button, Shift, X, Y);
}

void TCustomComboBox::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
  case WM_GETDLGCODE:
    Message.Result = DLGC_WANTARROWS | DLGC_WANTCHARS | (DroppedDown() ? DLGC_WANTALLKEYS : 0);
    return;
  case WM_KILLFOCUS:
    SetDroppedDown(false);
    Invalidate();
    break;
  case WM_SETFOCUS:
    Invalidate();
    break;
  case CM_CLOSEUPLIST: {
    SetDroppedDown(false);
    UserSelect(int(Message.WParam) - 1);
    return;
  }
  case WM_SETTEXT:
    TWinControl::SetTextBuf(Message.LParam ? reinterpret_cast<const char*>(Message.LParam) : "");
    FItemIndex = FItems->IndexOf(FText);
    Invalidate();
    Message.Result = 1;
    return;
  default:
    break;
  }
  TWinControl::Dispatch(Message);
}
