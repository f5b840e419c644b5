// Page control and tab sheets, progress bar, spin edit.

#include "platform/forms/ComCtrls.h"

#include <algorithm>
#include <cmath>

#include "platform/forms/Forms.h"
#include "platform/gdi/Gdi.h"
#include "platform/gdi/Graphics.h"
#include "platform/rtl/Locale.h"
#include "platform/rtl/StringLists.h"
#include "platform/rtl/SysUtils.h"
#include "platform/user/WinUser.h"

BEGIN_PUBLISHED(TTabSheet, TWinControl)
  PUBLISH_PROPERTY_DEFAULT(TabVisible, true)
  PUBLISH_PROPERTY_NOT_STORED(PageIndex)
END_PUBLISHED(TTabSheet, TWinControl)
BEGIN_PUBLISHED(TPageControl, TCustomControl)
  PUBLISH_PROPERTY(ActivePage)
  PUBLISH_PROPERTY(OnChange)
  PUBLISH_PROPERTY(OnChanging)
  PUBLISH_PROPERTY_DEFAULT_AS(DragCursor, TCursor(crDrag), CursorTypeInfo)
  PUBLISH_PROPERTY_DEFAULT(DragKind, dkDrag)
  PUBLISH_PROPERTY_DEFAULT(DragMode, dmManual)
  PUBLISH_PROPERTY(OnDragDrop)
  PUBLISH_PROPERTY(OnDragOver)
  PUBLISH_PROPERTY(OnEndDrag)
  PUBLISH_PROPERTY(OnStartDrag)
END_PUBLISHED(TPageControl, TCustomControl)
BEGIN_PUBLISHED(TProgressBar, TGraphicControl)
  PUBLISH_PROPERTY_DEFAULT(Min, 0)
  PUBLISH_PROPERTY_DEFAULT(Max, 100)
  PUBLISH_PROPERTY_DEFAULT(Position, 0)
  PUBLISH_PROPERTY_DEFAULT(Step, 10)
  PUBLISH_PROPERTY_DEFAULT_AS(DragCursor, TCursor(crDrag), CursorTypeInfo)
  PUBLISH_PROPERTY_DEFAULT(DragKind, dkDrag)
  PUBLISH_PROPERTY_DEFAULT(DragMode, dmManual)
  PUBLISH_PROPERTY(OnDragDrop)
  PUBLISH_PROPERTY(OnDragOver)
  PUBLISH_PROPERTY(OnEndDrag)
  PUBLISH_PROPERTY(OnStartDrag)
END_PUBLISHED(TProgressBar, TGraphicControl)
BEGIN_PUBLISHED(TSpinEdit, TCustomEdit)
  PUBLISH_PROPERTY_DEFAULT(MinValue, 0)
  PUBLISH_PROPERTY_DEFAULT(MaxValue, 0)
  PUBLISH_PROPERTY_DEFAULT(Increment, 1)
  PUBLISH_PROPERTY_NOT_STORED(Value)
END_PUBLISHED(TSpinEdit, TCustomEdit)

BEGIN_PUBLISHED(TDateTimePicker, TCustomControl)
  PUBLISH_PROPERTY(DateTime)
  PUBLISH_PROPERTY_NOT_STORED(Date)
  PUBLISH_PROPERTY_NOT_STORED(Time)
  PUBLISH_PROPERTY_DEFAULT(Kind, dtkDate)
  PUBLISH_PROPERTY_DEFAULT(DateFormat, dfShort)
  PUBLISH_PROPERTY(MinDate)
  PUBLISH_PROPERTY(MaxDate)
  PUBLISH_PROPERTY(OnChange)
END_PUBLISHED(TDateTimePicker, TCustomControl)

BEGIN_PUBLISHED(TToolButton, TGraphicControl)
  PUBLISH_PROPERTY_DEFAULT(Style, tbsButton)
  PUBLISH_PROPERTY_DEFAULT(Down, false)
  PUBLISH_PROPERTY_DEFAULT(Grouped, false)
  PUBLISH_PROPERTY_DEFAULT(ImageIndex, -1)
END_PUBLISHED(TToolButton, TGraphicControl)
BEGIN_PUBLISHED(TToolBar, TCustomControl)
  PUBLISH_PROPERTY_DEFAULT(ButtonWidth, 23)
  PUBLISH_PROPERTY_DEFAULT(ButtonHeight, 22)
  PUBLISH_PROPERTY_DEFAULT(Flat, false)
  PUBLISH_PROPERTY_DEFAULT(ShowCaptions, false)
  PUBLISH_PROPERTY_DEFAULT(Wrapable, true)
END_PUBLISHED(TToolBar, TCustomControl)

BEGIN_PUBLISHED(TStatusPanel, TCollectionItem)
  PUBLISH_PROPERTY(Text)
  PUBLISH_PROPERTY_DEFAULT(Width, 50)
  PUBLISH_PROPERTY_DEFAULT(Style, psText)
  PUBLISH_PROPERTY_DEFAULT(Alignment, taLeftJustify)
END_PUBLISHED(TStatusPanel, TCollectionItem)
IMPLEMENT_CLASS(TStatusPanels, TOwnedCollection)
BEGIN_PUBLISHED(TUpDown, TCustomControl)
  PUBLISH_PROPERTY_DEFAULT(Min, 0)
  PUBLISH_PROPERTY_DEFAULT(Max, 100)
  PUBLISH_PROPERTY_DEFAULT(Position, 0)
  PUBLISH_PROPERTY_DEFAULT(Increment, 1)
  PUBLISH_PROPERTY_DEFAULT(Wrap, false)
  PUBLISH_PROPERTY(Associate)
END_PUBLISHED(TUpDown, TCustomControl)
BEGIN_PUBLISHED(TTabControl, TCustomControl)
  PUBLISH_PROPERTY(Tabs)
  PUBLISH_PROPERTY_DEFAULT(TabIndex, -1)
  PUBLISH_PROPERTY(OnChange)
  PUBLISH_PROPERTY(OnChanging)
  PUBLISH_PROPERTY_DEFAULT_AS(DragCursor, TCursor(crDrag), CursorTypeInfo)
  PUBLISH_PROPERTY_DEFAULT(DragKind, dkDrag)
  PUBLISH_PROPERTY_DEFAULT(DragMode, dmManual)
  PUBLISH_PROPERTY(OnDragDrop)
  PUBLISH_PROPERTY(OnDragOver)
  PUBLISH_PROPERTY(OnEndDrag)
  PUBLISH_PROPERTY(OnStartDrag)
END_PUBLISHED(TTabControl, TCustomControl)
BEGIN_PUBLISHED(TRichEdit, TCustomMemo)
  PUBLISH_PROPERTY_NOT_STORED(PlainText)
  PUBLISH_PROPERTY_DEFAULT_AS(DragCursor, TCursor(crDrag), CursorTypeInfo)
  PUBLISH_PROPERTY_DEFAULT(DragKind, dkDrag)
  PUBLISH_PROPERTY_DEFAULT(DragMode, dmManual)
  PUBLISH_PROPERTY(OnDragDrop)
  PUBLISH_PROPERTY(OnDragOver)
  PUBLISH_PROPERTY(OnEndDrag)
  PUBLISH_PROPERTY(OnStartDrag)
END_PUBLISHED(TRichEdit, TCustomMemo)
BEGIN_PUBLISHED(TStatusBar, TCustomControl)
  PUBLISH_PROPERTY(Panels)
  PUBLISH_PROPERTY_DEFAULT(SimplePanel, false)
  PUBLISH_PROPERTY(SimpleText)
  PUBLISH_PROPERTY(OnDrawPanel)
END_PUBLISHED(TStatusBar, TCustomControl)

// ---------------------------------------------------------------------------------------------
TTabSheet::TTabSheet(TComponent* AOwner) : TWinControl(AOwner) {
  FControlStyle = {csAcceptsControls, csClickEvents, csSetCaption, csDoubleClicks, csCaptureMouse};
  FVisible = false;
  FColor = clBtnFace;
  FParentColor = false;
  FBrush->SetColor(FColor);
}

TTabSheet::~TTabSheet() {
  if (FPageControl) FPageControl->RemovePage(this);
}

void TTabSheet::SetPageControl(TPageControl* Value) {
  if (FPageControl == Value) return;
  if (FPageControl) FPageControl->RemovePage(this);
  SetParent(Value);
  if (Value) Value->InsertPage(this);
}

void TTabSheet::SetParentComponent(TComponent* Value) {
  if (auto* pc = dynamic_cast<TPageControl*>(Value)) SetPageControl(pc);
  else TWinControl::SetParentComponent(Value);
}

int TTabSheet::PageIndex() const {
  if (!FPageControl) return -1;
  auto& p = FPageControl->FPages;
  return int(std::find(p.begin(), p.end(), this) - p.begin());
}

void TTabSheet::SetPageIndex(int Value) {
  if (!FPageControl) return;
  auto& p = FPageControl->FPages;
  p.erase(std::find(p.begin(), p.end(), this));
  Value = std::clamp(Value, 0, int(p.size()));
  p.insert(p.begin() + Value, this);
  FPageControl->Invalidate();
}

int TTabSheet::TabIndex() const {
  if (!FPageControl || !FTabVisible) return -1;
  int i = 0;
  for (TTabSheet* s : FPageControl->FPages) {
    if (s == this) return i;
    if (s->FTabVisible) ++i;
  }
  return -1;
}

void TTabSheet::SetTabVisible(bool Value) {
  if (FTabVisible == Value) return;
  FTabVisible = Value;
  if (FPageControl) {
    // A page whose tab goes away stops being the shown one.
    if (!Value && FPageControl->FActivePage == this && !ComponentState().Contains(csLoading))
      FPageControl->SetActivePage(FPageControl->FindNextPage(this, true, true));
    FPageControl->Invalidate();
  }
}

void TTabSheet::Dispatch(TMessage& Message) {
  if (Message.Msg == CM_TEXTCHANGED && FPageControl) FPageControl->Invalidate();
  TWinControl::Dispatch(Message);
}

// ---------------------------------------------------------------------------------------------
TPageControl::TPageControl(TComponent* AOwner) : TCustomControl(AOwner) {
  FControlStyle = {csDoubleClicks, csCaptureMouse, csClickEvents};
  FWidth = 289;
  FHeight = 193;
  SetTabStop(true);
  FColor = clBtnFace;
  FParentColor = false;
  FBrush->SetColor(FColor);
}

TPageControl::~TPageControl() {
  for (TTabSheet* s : FPages) s->FPageControl = nullptr;
  FPages.clear();
  FActivePage = nullptr;
}

void TPageControl::InsertPage(TTabSheet* Page) {
  FPages.push_back(Page);
  Page->FPageControl = this;
  if (!FActivePage && Page->TabVisible()) FActivePage = Page;
  UpdateTabs();
}

void TPageControl::RemovePage(TTabSheet* Page) {
  auto it = std::find(FPages.begin(), FPages.end(), Page);
  if (it == FPages.end()) return;
  TTabSheet* next = FActivePage == Page ? FindNextPage(Page, true, true) : FActivePage;
  FPages.erase(it);
  Page->FPageControl = nullptr;
  FActivePage = next == Page ? nullptr : next;
  UpdateTabs();
}

void TPageControl::GetChildren(TGetChildProc Proc, TComponent* Root) {
  for (TTabSheet* s : FPages)
    if (s->Owner() == Root) Proc(s);
}

void TPageControl::Loaded() {
  TCustomControl::Loaded();
  UpdateTabs();
}

int TPageControl::ActivePageIndex() const { return FActivePage ? FActivePage->PageIndex() : -1; }

void TPageControl::SetActivePageIndex(int Value) {
  SetActivePage(Value >= 0 && Value < int(FPages.size()) ? FPages[size_t(Value)] : nullptr);
}

void TPageControl::SetActivePage(TTabSheet* Value) {
  if (Value && Value->FPageControl != this) return;
  FActivePage = Value;
  UpdateTabs();
}

TTabSheet* TPageControl::FindNextPage(TTabSheet* CurrentPage, bool GoForward, bool CheckTabVisible) const {
  int n = int(FPages.size());
  if (n == 0) return nullptr;
  auto it = std::find(FPages.begin(), FPages.end(), CurrentPage);
  int start = it == FPages.end() ? (GoForward ? n - 1 : 0) : int(it - FPages.begin());
  int i = start;
  do {
    i = GoForward ? (i + 1) % n : (i + n - 1) % n;
    if (!CheckTabVisible || FPages[size_t(i)]->TabVisible()) return FPages[size_t(i)];
  } while (i != start);
  return nullptr;
}

void TPageControl::SelectNextPage(bool GoForward, bool CheckTabVisible) {
  TTabSheet* p = FindNextPage(FActivePage, GoForward, CheckTabVisible);
  if (p && p != FActivePage) ChangeActivePage(p);
}

bool TPageControl::ChangeActivePage(TTabSheet* Page) {
  if (Page == FActivePage) return true;
  bool allow = true;
  if (FOnChanging) FOnChanging(this, allow);
  if (!allow) return false;
  SetActivePage(Page);
  if (FOnChange) FOnChange(this);
  return true;
}

void TPageControl::AdjustClientRect(TRect& Rect) {
  Rect.Top += TabHeight();
  InflateRect(Rect, -4, -4);
}

void TPageControl::AlignControls(TControl* AControl, TRect& Rect) {
  TCustomControl::AlignControls(AControl, Rect);
  UpdateTabs();
}

void TPageControl::UpdateTabs() {
  if (ComponentState().Contains(csLoading)) return;
  TRect r = ClientRect();
  AdjustClientRect(r);
  for (TTabSheet* s : FPages) {
    if (s->BoundsRect() != r) s->SetBoundsRect(r);
    if (s->Visible() != (s == FActivePage)) s->SetVisible(s == FActivePage);
  }
  Invalidate();
}

TRect TPageControl::TabRect(int TabIndex) {
  int x = 2, i = 0;
  for (TTabSheet* s : FPages) {
    if (!s->TabVisible()) continue;
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, FFont->Handle());
    AnsiString t = s->Caption();
    TSize sz;
    GetTextExtentPoint32(dc, t.c_str(), int(t.size()), &sz);
    SelectObject(dc, old);
    DeleteDC(dc);
    int w = sz.cx + 12;
    if (i == TabIndex) return TRect(x, 2, x + w, TabHeight());
    x += w;
    ++i;
  }
  return TRect();
}

void TPageControl::Paint() {
  TCanvas* c = Canvas();
  TRect r = ClientRect();
  c->Brush()->SetColor(FColor);
  c->FillRect(r);
  TRect body(0, TabHeight() - 2, r.Right, r.Bottom);
  DrawEdge(c->Handle(), &body, EDGE_RAISED, BF_RECT);
  SetBkMode(c->Handle(), TRANSPARENT);
  int i = 0;
  for (TTabSheet* s : FPages) {
    if (!s->TabVisible()) continue;
    TRect tr = TabRect(i++);
    bool active = s == FActivePage;
    if (active) InflateRect(tr, 2, 2);
    c->Brush()->SetColor(FColor);
    c->FillRect(tr);
    DrawEdge(c->Handle(), &tr, EDGE_RAISED, BF_LEFT | BF_TOP | BF_RIGHT);
    AnsiString t = s->Caption();
    c->Font()->SetColor(s->Enabled() ? FFont->Color() : clGrayText);
    DrawText(c->Handle(), t.c_str(), int(t.size()), &tr, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
  }
}

void TPageControl::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  if (Button == mbLeft) {
    int i = 0;
    for (TTabSheet* s : FPages) {
      if (!s->TabVisible()) continue;
      if (PtInRect(TabRect(i++), Point(X, Y))) {
        if (CanFocus() && !Focused()) SetFocus();
        ChangeActivePage(s);
        break;
      }
    }
  }
  TCustomControl::MouseDown(Button, Shift, X, Y);
}

void TPageControl::KeyDown(Word& Key, TShiftState Shift) {
  TCustomControl::KeyDown(Key, Shift);
  if (Key == VK_LEFT || Key == VK_RIGHT) {
    SelectNextPage(Key == VK_RIGHT);
    Key = 0;
  }
}

void TPageControl::Dispatch(TMessage& Message) {
  if (Message.Msg == WM_GETDLGCODE) {
    Message.Result = DLGC_WANTARROWS;
    return;
  }
  TCustomControl::Dispatch(Message);
}

// ---------------------------------------------------------------------------------------------
TProgressBar::TProgressBar(TComponent* AOwner) : TGraphicControl(AOwner) {
  FWidth = 150;
  FHeight = 16;
}

void TProgressBar::SetMin(int Value) {
  FMin = Value;
  if (FMax < FMin) FMax = FMin;
  SetPosition(FPosition);
}
void TProgressBar::SetMax(int Value) {
  FMax = Value;
  if (FMin > FMax) FMin = FMax;
  SetPosition(FPosition);
}
void TProgressBar::SetPosition(int Value) {
  Value = std::clamp(Value, FMin, FMax);
  if (Value == FPosition) return;
  FPosition = Value;
  Invalidate();
}

void TProgressBar::Paint() {
  TCanvas* c = Canvas();
  TRect r = ClientRect();
  c->Brush()->SetColor(clBtnFace);
  c->FillRect(r);
  DrawEdge(c->Handle(), &r, BDR_SUNKENOUTER, BF_RECT);
  InflateRect(r, -1, -1);
  if (FMax > FMin) {
    r.Right = r.Left + MulDiv(r.Width(), FPosition - FMin, FMax - FMin);
    c->Brush()->SetColor(clHighlight);
    if (!r.IsEmpty()) c->FillRect(r);
  }
}

// ---------------------------------------------------------------------------------------------
TSpinEdit::TSpinEdit(TComponent* AOwner) : TCustomEdit(AOwner) { SetText("0"); }

void TSpinEdit::SetMinValue(int Value) { FMinValue = Value; }
void TSpinEdit::SetMaxValue(int Value) { FMaxValue = Value; }

int TSpinEdit::CheckValue(int Value) const {
  if (FMaxValue != FMinValue) return std::clamp(Value, FMinValue, std::max(FMinValue, FMaxValue));
  return Value;
}

int TSpinEdit::Value() {
  int v = StrToIntDef(Text(), FMinValue);
  return CheckValue(v);
}

void TSpinEdit::SetValue(int Value) { SetText(IntToStr(CheckValue(Value))); }

void TSpinEdit::KeyDown(Word& Key, TShiftState Shift) {
  if (Key == VK_UP || Key == VK_DOWN) {
    if (!ReadOnly()) SetValue(Value() + (Key == VK_UP ? FIncrement : -FIncrement));
    Key = 0;
    return;
  }
  TCustomEdit::KeyDown(Key, Shift);
}

void TSpinEdit::KeyPress(char& Key) {
  unsigned char k = (unsigned char)Key;
  // Digits, a sign and editing keys only.
  if (k >= 32 && !(k >= '0' && k <= '9') && k != '-' && k != '+') {
    MessageBeep(0);
    Key = 0;
    return;
  }
  TCustomEdit::KeyPress(Key);
}

void TSpinEdit::Dispatch(TMessage& Message) {
  if (Message.Msg == CM_EXIT) {
    // Leaving puts the text back in range.
    int v = StrToIntDef(Text(), FMinValue);
    if (CheckValue(v) != v || IntToStr(v) != Text()) SetValue(v);
  }
  TCustomEdit::Dispatch(Message);
}

// ---------------------------------------------------------------------------------------------
TDateTimePicker::TDateTimePicker(TComponent* AOwner) : TCustomControl(AOwner) {
  FWidth = 186;
  FHeight = 21;
  SetTabStop(true);
  FColor = clWindow;
  FParentColor = false;
  FBrush->SetColor(FColor);
  FDateTime = Now();
}

void TDateTimePicker::SetDateTime(TDateTime Value) {
  if (FMinDate != 0 && Value < FMinDate) Value = FMinDate;
  if (FMaxDate != 0 && Value > FMaxDate) Value = FMaxDate;
  if (Value == FDateTime) return;
  FDateTime = Value;
  Invalidate();
}

// Days are whole numbers; the fraction is the time of day (for dates before 1899-12-30 as well,
// whose day part is negative: the time is the distance from the day's start).
TDateTime TDateTimePicker::Date() const { return std::trunc(FDateTime); }
TDateTime TDateTimePicker::Time() const { return std::fabs(FDateTime - std::trunc(FDateTime)); }

void TDateTimePicker::SetDate(TDateTime Value) {
  TDateTime t = Time();
  TDateTime d = std::trunc(Value);
  SetDateTime(d >= 0 ? d + t : d - t);
}

void TDateTimePicker::SetTime(TDateTime Value) {
  TDateTime d = Date();
  TDateTime t = std::fabs(Value - std::trunc(Value));
  SetDateTime(d >= 0 ? d + t : d - t);
}

AnsiString TDateTimePicker::DisplayText() const {
  if (FKind == dtkTime) return TimeToStr(FDateTime);
  if (FDateFormat == dfLong) return FormatDateTime(FormatSettings.LongDateFormat, FDateTime);
  return DateToStr(FDateTime);
}

void TDateTimePicker::Paint() {
  TCanvas* c = Canvas();
  TRect r = ClientRect();
  c->Brush()->SetColor(FEnabled ? FColor : clBtnFace);
  c->FillRect(r);
  bool focused = Focused();
  AnsiString t = DisplayText();
  TRect tr(r.Left + 2, r.Top, r.Right - GetSystemMetrics(SM_CXVSCROLL), r.Bottom);
  if (focused) {
    TRect hr(tr.Left, tr.Top + 2, tr.Left + c->TextWidth(t) + 2, tr.Bottom - 2);
    c->Brush()->SetColor(clHighlight);
    c->FillRect(hr);
  }
  c->Font()->SetColor(focused ? clHighlightText : (FEnabled ? FFont->Color() : clGrayText));
  SetBkMode(c->Handle(), TRANSPARENT);
  DrawText(c->Handle(), t.c_str(), int(t.size()), &tr, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
  TRect br(tr.Right, r.Top, r.Right, r.Bottom);
  UINT state = UINT(DFCS_SCROLLCOMBOBOX);
  if (!FEnabled) state |= UINT(DFCS_INACTIVE);
  DrawFrameControl(c->Handle(), &br, DFC_SCROLL, state);
}

void TDateTimePicker::KeyDown(Word& Key, TShiftState Shift) {
  TCustomControl::KeyDown(Key, Shift);
  if (Key != VK_UP && Key != VK_DOWN) return;
  TDateTime step = FKind == dtkTime ? 1.0 / 86400.0 : 1.0;
  TDateTime before = FDateTime;
  SetDateTime(FDateTime + (Key == VK_UP ? step : -step));
  if (FDateTime != before && FOnChange) FOnChange(this);
  Key = 0;
}

void TDateTimePicker::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  if (Button == mbLeft && CanFocus() && !Focused()) SetFocus();
  TCustomControl::MouseDown(Button, Shift, X, Y);
}

void TDateTimePicker::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
  case WM_GETDLGCODE:
    Message.Result = DLGC_WANTARROWS;
    return;
  case WM_SETFOCUS:
  case WM_KILLFOCUS:
    Invalidate();
    break;
  default:
    break;
  }
  TCustomControl::Dispatch(Message);
}

// ---------------------------------------------------------------------------------------------
TToolButton::TToolButton(TComponent* AOwner) : TGraphicControl(AOwner) {
  FControlStyle = {csCaptureMouse, csClickEvents, csSetCaption, csDoubleClicks};
  FWidth = 23;
  FHeight = 22;
}

void TToolButton::SetStyle(TToolButtonStyle Value) {
  if (FStyle == Value) return;
  FStyle = Value;
  RequestAlign();
  Invalidate();
}

void TToolButton::SetDown(bool Value) {
  if (FDown == Value) return;
  FDown = Value;
  if (Value && FGrouped && FParent)
    for (int i = 0; i < FParent->ControlCount(); ++i)
      if (auto* b = dynamic_cast<TToolButton*>(FParent->Controls(i));
          b && b != this && b->FGrouped && b->FStyle == tbsCheck && b->FDown) {
        b->FDown = false;
        b->Invalidate();
      }
  Invalidate();
}

void TToolButton::Click() {
  if (FStyle == tbsSeparator || FStyle == tbsDivider) return;
  // A grouped check button that is down stays down when clicked again.
  if (FStyle == tbsCheck) SetDown(FGrouped ? true : !FDown);
  TGraphicControl::Click();
}

void TToolButton::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  if (Button == mbLeft && FEnabled && FStyle != tbsSeparator && FStyle != tbsDivider) {
    FPressed = true;
    Invalidate();
  }
  TGraphicControl::MouseDown(Button, Shift, X, Y);
}

void TToolButton::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  if (FPressed) {
    FPressed = false;
    Invalidate();
  }
  TGraphicControl::MouseUp(Button, Shift, X, Y);
}

void TToolButton::Paint() {
  TCanvas* c = Canvas();
  TRect r = ClientRect();
  if (FStyle == tbsSeparator) return;
  if (FStyle == tbsDivider) {
    TRect line(r.Width() / 2 - 1, r.Top + 1, r.Width() / 2 + 1, r.Bottom - 1);
    DrawEdge(c->Handle(), &line, EDGE_ETCHED, BF_LEFT);
    return;
  }
  auto* bar = dynamic_cast<TToolBar*>(FParent);
  bool flat = bar && bar->Flat();
  if (FDown || FPressed) DrawEdge(c->Handle(), &r, BDR_SUNKENOUTER, BF_RECT);
  else if (!flat) DrawEdge(c->Handle(), &r, BDR_RAISEDINNER, BF_RECT);
  AnsiString t = Caption();
  if (bar && bar->ShowCaptions() && !t.empty()) {
    TRect tr = r;
    if (FDown || FPressed) OffsetRect(tr, 1, 1);
    c->Font()->SetColor(FEnabled ? FFont->Color() : clGrayText);
    SetBkMode(c->Handle(), TRANSPARENT);
    DrawText(c->Handle(), t.c_str(), int(t.size()), &tr, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
  }
}

TToolBar::TToolBar(TComponent* AOwner) : TCustomControl(AOwner) {
  FControlStyle = {csAcceptsControls, csCaptureMouse, csClickEvents, csDoubleClicks};
  FWidth = 150;
  FHeight = 29;
  FColor = clBtnFace;
  FParentColor = false;
  FBrush->SetColor(FColor);
  SetAlign(alTop);
}

void TToolBar::SetButtonWidth(int Value) {
  FButtonWidth = std::max(1, Value);
  Realign();
}
void TToolBar::SetButtonHeight(int Value) {
  FButtonHeight = std::max(1, Value);
  Realign();
}
void TToolBar::SetWrapable(bool Value) {
  FWrapable = Value;
  Realign();
}

int TToolBar::ButtonCount() const {
  int n = 0;
  for (int i = 0; i < ControlCount(); ++i)
    if (dynamic_cast<TToolButton*>(Controls(i))) ++n;
  return n;
}

TToolButton* TToolBar::Buttons(int Index) const {
  for (int i = 0; i < ControlCount(); ++i)
    if (auto* b = dynamic_cast<TToolButton*>(Controls(i)); b && Index-- == 0) return b;
  return nullptr;
}

void TToolBar::AlignControls(TControl*, TRect& Rect) {
  if (ComponentState().Contains(csLoading) || AlignDisabled()) return;
  DisableAlign();
  int x = Rect.Left + 2, y = Rect.Top + 2, rowHeight = FButtonHeight;
  for (int i = 0; i < ControlCount(); ++i) {
    TControl* c = Controls(i);
    if (!c->Visible()) continue;
    int w = c->Width(), h = c->Height();
    if (auto* b = dynamic_cast<TToolButton*>(c)) {
      w = b->Style() == tbsSeparator || b->Style() == tbsDivider ? 8 : FButtonWidth;
      h = FButtonHeight;
    }
    if (FWrapable && x > Rect.Left + 2 && x + w > Rect.Right) {
      x = Rect.Left + 2;
      y += rowHeight;
      rowHeight = FButtonHeight;
    }
    // Other controls sit centred on the row.
    int top = dynamic_cast<TToolButton*>(c) ? y : y + std::max(0, (FButtonHeight - h) / 2);
    c->SetBounds(x, top, w, h);
    rowHeight = std::max(rowHeight, h);
    x += w;
  }
  EnableAlign();
}

void TToolBar::Paint() {
  TCanvas* c = Canvas();
  TRect r = ClientRect();
  c->Brush()->SetColor(FColor);
  c->FillRect(r);
}

// ---------------------------------------------------------------------------------------------
void TStatusPanel::SetText(const AnsiString& Value) {
  FText = Value;
  Changed(false);
}
void TStatusPanel::SetWidth(int Value) {
  FWidth = std::max(0, Value);
  Changed(true);
}
void TStatusPanel::SetStyle(TStatusPanelStyle Value) {
  FStyle = Value;
  Changed(false);
}
void TStatusPanel::SetAlignment(TAlignment Value) {
  FAlignment = Value;
  Changed(false);
}
void TStatusPanel::Assign(TPersistent* Source) {
  if (auto* p = dynamic_cast<TStatusPanel*>(Source)) {
    FText = p->FText;
    FWidth = p->FWidth;
    FStyle = p->FStyle;
    FAlignment = p->FAlignment;
    Changed(true);
    return;
  }
  TCollectionItem::Assign(Source);
}

TStatusPanels::TStatusPanels(TStatusBar* Owner)
    : TOwnedCollection(Owner, TStatusPanel::StaticClass()), FBar(Owner) {}

void TStatusPanels::Update(TCollectionItem*) { FBar->Invalidate(); }

TStatusBar::TStatusBar(TComponent* AOwner) : TCustomControl(AOwner) {
  FControlStyle = {csCaptureMouse, csClickEvents, csDoubleClicks, csOpaque};
  FWidth = 200;
  FHeight = 19;
  FColor = clBtnFace;
  FParentColor = false;
  FBrush->SetColor(FColor);
  FPanels = new TStatusPanels(this);
  SetAlign(alBottom);
}

TStatusBar::~TStatusBar() { delete FPanels; }

void TStatusBar::SetPanels(TStatusPanels* Value) { FPanels->Assign(Value); }

void TStatusBar::SetSimplePanel(bool Value) {
  FSimplePanel = Value;
  Invalidate();
}

void TStatusBar::SetSimpleText(const AnsiString& Value) {
  FSimpleText = Value;
  if (FSimplePanel) Invalidate();
}

TRect TStatusBar::PanelRect(int Index) {
  TRect r = ClientRect();
  int x = 0;
  for (int i = 0; i < FPanels->Count(); ++i) {
    bool last = i == FPanels->Count() - 1;
    int w = last ? std::max(0, r.Right - x) : FPanels->Items(i)->Width();
    if (i == Index) return TRect(x, r.Top, x + w, r.Bottom);
    x += w;
  }
  return TRect();
}

void TStatusBar::Paint() {
  TCanvas* c = Canvas();
  TRect r = ClientRect();
  c->Brush()->SetColor(FColor);
  c->FillRect(r);
  SetBkMode(c->Handle(), TRANSPARENT);
  c->Font()->SetColor(FFont->Color());
  auto text = [&](TRect tr, const AnsiString& t, TAlignment a) {
    InflateRect(tr, -2, -1);
    UINT f = a == taCenter ? DT_CENTER : a == taRightJustify ? DT_RIGHT : DT_LEFT;
    DrawText(c->Handle(), t.c_str(), int(t.size()), &tr, f | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
  };
  if (FSimplePanel) {
    TRect pr = r;
    DrawEdge(c->Handle(), &pr, BDR_SUNKENOUTER, BF_RECT);
    text(pr, FSimpleText, taLeftJustify);
    return;
  }
  for (int i = 0; i < FPanels->Count(); ++i) {
    TStatusPanel* p = FPanels->Items(i);
    TRect pr = PanelRect(i);
    DrawEdge(c->Handle(), &pr, BDR_SUNKENOUTER, BF_RECT);
    if (p->Style() == psOwnerDraw) {
      if (FOnDrawPanel) FOnDrawPanel(this, p, pr);
    } else {
      text(pr, p->Text(), p->Alignment());
    }
  }
}

// ---------------------------------------------------------------------------------------------
TUpDown::TUpDown(TComponent* AOwner) : TCustomControl(AOwner) {
  FWidth = 17;
  FHeight = 25;
  FColor = clBtnFace;
  FParentColor = false;
  FBrush->SetColor(FColor);
}

void TUpDown::SetPosition(int Value) {
  int lo = std::min(FMin, FMax), hi = std::max(FMin, FMax);
  Value = std::clamp(Value, lo, hi);
  FPosition = Value;
  if (FAssociate) FAssociate->SetText(IntToStr(FPosition));
  Invalidate();
}

void TUpDown::SetAssociate(TWinControl* Value) {
  FAssociate = Value;
  if (Value) {
    Value->FreeNotification(this);
    Value->SetText(IntToStr(FPosition));
  }
}

void TUpDown::Notification(TComponent* AComponent, TOperation Operation) {
  TCustomControl::Notification(AComponent, Operation);
  if (Operation == opRemove && AComponent == FAssociate) FAssociate = nullptr;
}

void TUpDown::Step(TUDBtnType Button) {
  int lo = std::min(FMin, FMax), hi = std::max(FMin, FMax);
  int v = FPosition + (Button == btNext ? FIncrement : -FIncrement);
  if (v > hi) v = FWrap ? lo : hi;
  if (v < lo) v = FWrap ? hi : lo;
  SetPosition(v);
  if (FOnClick) FOnClick(this, Button);
}

void TUpDown::Paint() {
  TCanvas* c = Canvas();
  TRect r = ClientRect();
  TRect up(r.Left, r.Top, r.Right, r.Top + r.Height() / 2);
  TRect down(r.Left, up.Bottom, r.Right, r.Bottom);
  UINT dis = FEnabled ? 0u : UINT(DFCS_INACTIVE);
  DrawFrameControl(c->Handle(), &up, DFC_SCROLL, UINT(DFCS_SCROLLUP) | dis);
  DrawFrameControl(c->Handle(), &down, DFC_SCROLL, UINT(DFCS_SCROLLDOWN) | dis);
}

void TUpDown::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  if (Button == mbLeft && FEnabled) Step(Y < FHeight / 2 ? btNext : btPrev);
  TCustomControl::MouseDown(Button, Shift, X, Y);
}

// ---------------------------------------------------------------------------------------------
TTabControl::TTabControl(TComponent* AOwner) : TCustomControl(AOwner) {
  FControlStyle = {csAcceptsControls, csDoubleClicks, csCaptureMouse, csClickEvents};
  FWidth = 289;
  FHeight = 193;
  SetTabStop(true);
  FColor = clBtnFace;
  FParentColor = false;
  FBrush->SetColor(FColor);
  FTabs = new TStringList();
  FTabs->SetOnChange(MakeEvent<&TTabControl::TabsChanged>(this));
}

TTabControl::~TTabControl() {
  FTabs->SetOnChange(nullptr);
  delete FTabs;
}

TStrings* TTabControl::Tabs() const { return FTabs; }
void TTabControl::SetTabs(TStrings* Value) { FTabs->Assign(Value); }

void TTabControl::TabsChanged(TObject*) {
  if (FTabIndex >= FTabs->Count()) FTabIndex = FTabs->Count() - 1;
  if (FTabIndex < 0 && FTabs->Count() > 0) FTabIndex = 0;
  Invalidate();
}

void TTabControl::SetTabIndex(int Value) {
  if (Value < -1 || Value >= FTabs->Count()) Value = -1;
  FTabIndex = Value;
  Invalidate();
}

TRect TTabControl::TabRect(int Index) {
  int x = 2;
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(dc, FFont->Handle());
  TRect result;
  for (int i = 0; i < FTabs->Count(); ++i) {
    AnsiString t = FTabs->Strings(i);
    TSize sz;
    GetTextExtentPoint32(dc, t.c_str(), int(t.size()), &sz);
    int w = sz.cx + 12;
    if (i == Index) {
      result = TRect(x, 2, x + w, 20);
      break;
    }
    x += w;
  }
  SelectObject(dc, old);
  DeleteDC(dc);
  return result;
}

TRect TTabControl::DisplayRect() const {
  TRect r = ClientRect();
  r.Top += 20;
  InflateRect(r, -4, -4);
  return r;
}

void TTabControl::AdjustClientRect(TRect& Rect) {
  Rect.Top += 20;
  InflateRect(Rect, -4, -4);
}

void TTabControl::Paint() {
  TCanvas* c = Canvas();
  TRect r = ClientRect();
  c->Brush()->SetColor(FColor);
  c->FillRect(r);
  TRect body(0, 18, r.Right, r.Bottom);
  DrawEdge(c->Handle(), &body, EDGE_RAISED, BF_RECT);
  SetBkMode(c->Handle(), TRANSPARENT);
  c->Font()->SetColor(FFont->Color());
  for (int i = 0; i < FTabs->Count(); ++i) {
    TRect tr = TabRect(i);
    if (i == FTabIndex) InflateRect(tr, 2, 2);
    c->FillRect(tr);
    DrawEdge(c->Handle(), &tr, EDGE_RAISED, BF_LEFT | BF_TOP | BF_RIGHT);
    AnsiString t = FTabs->Strings(i);
    DrawText(c->Handle(), t.c_str(), int(t.size()), &tr, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
  }
}

void TTabControl::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  if (Button == mbLeft)
    for (int i = 0; i < FTabs->Count(); ++i)
      if (PtInRect(TabRect(i), Point(X, Y))) {
        if (i != FTabIndex) {
          bool allow = true;
          if (FOnChanging) FOnChanging(this, allow);
          if (allow) {
            SetTabIndex(i);
            if (FOnChange) FOnChange(this);
          }
        }
        break;
      }
  TCustomControl::MouseDown(Button, Shift, X, Y);
}
