// Panels, bevels, shapes, paint boxes, images and timers.

#include "platform/forms/ExtCtrls.h"

#include <algorithm>

#include "platform/forms/Forms.h"
#include "platform/gdi/Gdi.h"
#include "platform/gdi/Graphics.h"
#include "platform/rtl/StringLists.h"
#include "platform/user/WinUser.h"

// Publishes the properties of these controls and implements how they draw, lay out their children
// and react to messages. A setter stores its value, then repaints, realigns the children or
// rebuilds what depends on it, and the Paint methods draw from the stored fields alone. The radio
// group turns its item list into child buttons, the scroll box moves its children and keeps its
// bars in step, and the timer turns messages of a hidden window into calls of its handler. The
// radio group and the timer put off that work while csLoading is set and do it in Loaded. The
// defaults published here repeat the starting values of the fields, such as 1000 for Interval, so
// the two must change together.
BEGIN_PUBLISHED(TCustomPanel, TCustomControl)
  PUBLISH_PROPERTY_DEFAULT(ParentColor, false)
  PUBLISH_PROPERTY_DEFAULT(Alignment, taCenter)
  PUBLISH_PROPERTY_DEFAULT(BevelInner, bvNone)
  PUBLISH_PROPERTY_DEFAULT(BevelOuter, bvRaised)
  PUBLISH_PROPERTY_DEFAULT(BevelWidth, 1)
  PUBLISH_PROPERTY_DEFAULT(BorderWidth, 0)
END_PUBLISHED(TCustomPanel, TCustomControl)
BEGIN_PUBLISHED(TPanel, TCustomPanel)
  PUBLISH_DRAG_PROPERTIES
END_PUBLISHED(TPanel, TCustomPanel)
BEGIN_PUBLISHED(TBevel, TGraphicControl)
  PUBLISH_PROPERTY_DEFAULT(Shape, bsBox)
  PUBLISH_PROPERTY_DEFAULT(Style, bsLowered)
END_PUBLISHED(TBevel, TGraphicControl)
BEGIN_PUBLISHED(TShape, TGraphicControl)
  PUBLISH_PROPERTY(Brush)
  PUBLISH_PROPERTY(Pen)
  PUBLISH_PROPERTY_DEFAULT(Shape, stRectangle)
  PUBLISH_DRAG_PROPERTIES
END_PUBLISHED(TShape, TGraphicControl)
BEGIN_PUBLISHED(TPaintBox, TGraphicControl)
  PUBLISH_PROPERTY(OnPaint)
  PUBLISH_DRAG_PROPERTIES
END_PUBLISHED(TPaintBox, TGraphicControl)
BEGIN_PUBLISHED(TImage, TGraphicControl)
  PUBLISH_PROPERTY(Picture)
  PUBLISH_PROPERTY_DEFAULT(Stretch, false)
  PUBLISH_PROPERTY_DEFAULT(Center, false)
  PUBLISH_PROPERTY_DEFAULT(Transparent, false)
  PUBLISH_DRAG_PROPERTIES
END_PUBLISHED(TImage, TGraphicControl)
BEGIN_PUBLISHED(TRadioGroup, TGroupBox)
  PUBLISH_PROPERTY(Items)
  PUBLISH_PROPERTY_DEFAULT(ItemIndex, -1)
  PUBLISH_PROPERTY_DEFAULT(Columns, 1)
END_PUBLISHED(TRadioGroup, TGroupBox)
BEGIN_PUBLISHED(TScrollBox, TCustomControl)
  PUBLISH_DRAG_PROPERTIES
END_PUBLISHED(TScrollBox, TCustomControl)
BEGIN_PUBLISHED(TTimer, TComponent)
  PUBLISH_PROPERTY_DEFAULT(Enabled, true)
  PUBLISH_PROPERTY_DEFAULT(Interval, 1000)
  PUBLISH_PROPERTY(OnTimer)
END_PUBLISHED(TTimer, TComponent)

// ---------------------------------------------------------------------------------------------
TCustomPanel::TCustomPanel(TComponent* AOwner) : TCustomControl(AOwner) {
  FControlStyle = {csAcceptsControls, csCaptureMouse, csClickEvents, csSetCaption,
                   csOpaque,          csDoubleClicks, csReplicatable};
  FWidth = 185;
  FHeight = 41;
  FColor = clBtnFace;
  FParentColor = false;
  // The colour was stored straight into the field above, so the brush has to be given it here as
  // well.
  FBrush->SetColor(FColor);
}

// Children are aligned inside the bevels, so a bevel change has to realign them as well as
// repaint; the same holds for the other bevel and border setters.
void TCustomPanel::SetBevelInner(TBevelCut Value) {
  FBevelInner = Value;
  Realign();
  Invalidate();
}
void TCustomPanel::SetBevelOuter(TBevelCut Value) {
  FBevelOuter = Value;
  Realign();
  Invalidate();
}
void TCustomPanel::SetBevelWidth(int Value) {
  FBevelWidth = std::max(1, Value);
  Realign();
  Invalidate();
}
void TCustomPanel::SetBorderWidth(int Value) {
  FBorderWidth = std::max(0, Value);
  Realign();
  Invalidate();
}

// Must take off exactly what Paint draws, or aligned children would cover the bevels. A bvSpace
// bevel counts too, since it takes up room without a line. With BorderWidth 3, BevelWidth 2 and
// both bevels on, each side loses 3 + 2 + 2 = 7 pixels; with the defaults it loses 1.
void TCustomPanel::AdjustClientRect(TRect& Rect) {
  int w = FBorderWidth;
  if (FBevelOuter != bvNone) w += FBevelWidth;
  if (FBevelInner != bvNone) w += FBevelWidth;
  InflateRect(Rect, -w, -w);
}

void TCustomPanel::Paint() {
  TCanvas* c = Canvas();
  TRect r = ClientRect();
  c->Brush()->SetColor(FColor);
  c->FillRect(r);
  // Draws one bevel as FBevelWidth nested rings of one pixel and shrinks r after each. Because r
  // is shared by reference, the outer bevel, the border and the inner bevel must be applied in
  // this order, and r ends up as the area left for the caption.
  auto bevel = [&](TBevelCut cut) {
    if (cut == bvNone) return;
    for (int i = 0; i < FBevelWidth; ++i) {
      if (cut != bvSpace)
        DrawEdge(c->Handle(), &r, cut == bvRaised ? BDR_RAISEDINNER : BDR_SUNKENOUTER, BF_RECT);
      InflateRect(r, -1, -1);
    }
  };
  bevel(FBevelOuter);
  InflateRect(r, -FBorderWidth, -FBorderWidth);
  bevel(FBevelInner);
  AnsiString text = Caption();
  if (text.empty()) return;
  c->Font()->SetColor(FEnabled ? FFont->Color() : clGrayText);
  // Without this the text would be drawn on a filled background box.
  SetBkMode(c->Handle(), TRANSPARENT);
  UINT align = FAlignment == taLeftJustify    ? DT_LEFT
               : FAlignment == taRightJustify ? DT_RIGHT
                                              : DT_CENTER;
  // DT_VCENTER works only together with DT_SINGLELINE, so the caption stays on one line.
  DrawText(c->Handle(), text.c_str(), int(text.size()), &r, align | DT_VCENTER | DT_SINGLELINE);
}

// ---------------------------------------------------------------------------------------------
TBevel::TBevel(TComponent* AOwner) : TGraphicControl(AOwner) {
  FControlStyle.Include(csReplicatable);
  FWidth = 50;
  FHeight = 50;
}

// The box uses a single thin edge, while the frame and the lines use the two-part etched or bump
// edge chosen first. A spacer returns before anything is drawn and only takes up room.
void TBevel::Paint() {
  TCanvas* c = Canvas();
  TRect r = ClientRect();
  UINT edge = FStyle == bsLowered ? EDGE_ETCHED : EDGE_BUMP;
  UINT flags = 0;
  switch (FShape) {
  case bsBox:
    edge = FStyle == bsLowered ? BDR_SUNKENOUTER : BDR_RAISEDINNER;
    flags = BF_RECT;
    break;
  case bsFrame: flags = BF_RECT; break;
  case bsTopLine: flags = BF_TOP; break;
  case bsBottomLine: flags = BF_BOTTOM; break;
  case bsLeftLine: flags = BF_LEFT; break;
  case bsRightLine: flags = BF_RIGHT; break;
  case bsSpacer: return;
  }
  DrawEdge(c->Handle(), &r, edge, flags);
}

// ---------------------------------------------------------------------------------------------
TShape::TShape(TComponent* AOwner) : TGraphicControl(AOwner) {
  FControlStyle.Include(csReplicatable);
  FWidth = 65;
  FHeight = 65;
  FBrush.reset(new TBrush());
  // A change made directly on the object that Brush() or Pen() returns also has to repaint the
  // shape, which this handler does.
  FBrush->SetOnChange(MakeEvent<&TShape::StyleChanged>(this));
  FPen.reset(new TPen());
  FPen->SetOnChange(MakeEvent<&TShape::StyleChanged>(this));
}

TShape::~TShape() {
  FBrush.reset();
  FPen.reset();
}

// Assigns into the existing object instead of replacing it, so a pointer obtained from Brush()
// stays valid; SetPen does the same.
void TShape::SetBrush(TBrush* Value) { FBrush->Assign(Value); }
void TShape::SetPen(TPen* Value) { FPen->Assign(Value); }

void TShape::Paint() {
  TCanvas* c = Canvas();
  c->Pen()->Assign(FPen.get());
  c->Brush()->Assign(FBrush.get());
  int pw = FPen->Width();
  int x = pw / 2, y = pw / 2;
  // The pen is centred on the outline, so the figure is inset by half its width to keep the whole
  // stroke inside the control. At width 65 and pen width 3, x is 1 and w is 63: the outline runs
  // from 1 to 64, and its last column, 63, is the middle of a stroke covering 62 to 64.
  int w = FWidth - pw + 1, h = FHeight - pw + 1;
  // With pen width 0 the formula above gives one pixel too many, 66 for a width of 65, so it is
  // taken off again.
  if (pw == 0) {
    --w;
    --h;
  }
  // The equal-sided shapes use the shorter side and are centred along the longer one: with w 100
  // and h 60, s is 60 and x moves right by 20.
  if (FShape == stSquare || FShape == stRoundSquare || FShape == stCircle) {
    int s = std::min(w, h);
    x += (w - s) / 2;
    y += (h - s) / 2;
    w = h = s;
  }
  switch (FShape) {
  case stRectangle:
  case stSquare: c->Rectangle(x, y, x + w, y + h); break;
  case stRoundRect:
  case stRoundSquare:
    c->RoundRect(x, y, x + w, y + h, std::min(w, h) / 4, std::min(w, h) / 4);
    break;
  case stEllipse:
  case stCircle: c->Ellipse(x, y, x + w, y + h); break;
  }
}

// ---------------------------------------------------------------------------------------------
TPaintBox::TPaintBox(TComponent* AOwner) : TGraphicControl(AOwner) {
  FControlStyle.Include(csReplicatable);
  FWidth = 105;
  FHeight = 105;
}

void TPaintBox::Paint() {
  if (FOnPaint) FOnPaint(this);
}

TImage::TImage(TComponent* AOwner) : TGraphicControl(AOwner) {
  FControlStyle.Include(csReplicatable);
  FWidth = 105;
  FHeight = 105;
  FPicture.reset(new TPicture());
  FPicture->SetOnChange(MakeEvent<&TImage::PictureChanged>(this));
}

TImage::~TImage() = default;

void TImage::SetPicture(TPicture* Value) { FPicture->Assign(Value); }

void TImage::PictureChanged(TObject*) {
  // An empty picture has no width and leaves the control's size alone, so auto-sizing does not
  // collapse it to nothing.
  if (FAutoSize && FPicture->Width() > 0)
    SetBounds(FLeft, FTop, FPicture->Width(), FPicture->Height());
  Invalidate();
}

TCanvas* TImage::Canvas() {
  if (!FPicture->Graphic()) {
    TBitmap b;
    b.SetSize(FWidth, FHeight);
    b.Canvas()->Brush()->SetColor(clWhite);
    b.Canvas()->FillRect(TRect(0, 0, FWidth, FHeight));
    FPicture->SetGraphic(&b);
  }
  // The bitmap is fetched from FPicture again because b above ends with its block; the canvas
  // returned must belong to the picture's own graphic.
  auto* bmp = dynamic_cast<TBitmap*>(FPicture->Graphic());
  if (!bmp) throw EInvalidOperation("Can only modify an image if it contains a bitmap");
  return bmp->Canvas();
}

void TImage::Paint() {
  TGraphic* g = FPicture->Graphic();
  if (!g || g->Empty()) return;
  // The qualified name is needed: this class's own Canvas() is the one of the picture's bitmap,
  // and calling it here would draw the picture onto itself and put a blank bitmap into an empty
  // one.
  TCanvas* canvas = TGraphicControl::Canvas();
  if (FStretch) {
    canvas->StretchDraw(ClientRect(), g);
    return;
  }
  int x = 0, y = 0;
  // A picture larger than the control gets a negative offset and loses the same amount on both
  // sides: 140 pixels in a width of 100 starts at -20. FStretch takes precedence over FCenter.
  if (FCenter) {
    x = (FWidth - FPicture->Width()) / 2;
    y = (FHeight - FPicture->Height()) / 2;
  }
  canvas->Draw(x, y, g);
}

// ---------------------------------------------------------------------------------------------
TTimer::TTimer(TComponent* AOwner) : TComponent(AOwner) {
  FWindowHandle = AllocateHWnd(MakeEvent<&TTimer::WndProc>(this));
}

TTimer::~TTimer() {
  FEnabled = false;
  if (FWindowHandle) {
    KillTimer(FWindowHandle, 1);
    DeallocateHWnd(FWindowHandle);
  }
}

// Stops the running timer first, so each call that sets it again starts a full new period. With a
// null callback the ticks arrive as WM_TIMER at WndProc. During loading nothing is started; Loaded
// calls this again once the properties are in place.
void TTimer::UpdateTimer() {
  KillTimer(FWindowHandle, 1);
  if (ComponentState().Contains(csLoading)) return;
  if (FInterval != 0 && FEnabled && FOnTimer) SetTimer(FWindowHandle, 1, FInterval, nullptr);
}

void TTimer::SetEnabled(bool Value) {
  if (!SetIfChanged(FEnabled, Value)) return;
  UpdateTimer();
}

void TTimer::SetInterval(Cardinal Value) {
  if (!SetIfChanged(FInterval, Value)) return;
  UpdateTimer();
}

void TTimer::SetOnTimer(TNotifyEvent Value) {
  FOnTimer = Value;
  UpdateTimer();
}

void TTimer::Loaded() {
  TComponent::Loaded();
  UpdateTimer();
}

void TTimer::Timer() {
  // Tested again here because a WM_TIMER already in the queue is still delivered after KillTimer.
  if (FEnabled && FOnTimer) FOnTimer(this);
}

void TTimer::WndProc(TMessage& Message) {
  if (Message.Msg != WM_TIMER) {
    Message.Result = DefWindowProc(FWindowHandle, Message.Msg, Message.WParam, Message.LParam);
    return;
  }
  try {
    Timer();
  } catch (...) {
    // A tick runs from the loop: its failure is reported like any handler's.
    Application->HandleException(this);
  }
}

// ---------------------------------------------------------------------------------------------
TRadioGroup::TRadioGroup(TComponent* AOwner) : TGroupBox(AOwner) {
  FItems.reset(new TStringList());
  FItems->SetOnChange(MakeEvent<&TRadioGroup::ItemsChanged>(this));
}

TRadioGroup::~TRadioGroup() {
  // The buttons are children and go with the group box; the list goes now.
  FItems->SetOnChange(nullptr);
  FItems.reset();
}

TStrings* TRadioGroup::Items() const { return FItems.get(); }
void TRadioGroup::SetItems(TStrings* Value) { FItems->Assign(Value); }

void TRadioGroup::ItemsChanged(TObject*) {
  // When the list gets shorter, the selection moves to the last remaining item: index 4 with 3
  // items left becomes 2, and an emptied list gives -1.
  if (FItemIndex >= FItems->Count()) FItemIndex = FItems->Count() - 1;
  UpdateButtons();
}

// Brings the buttons in line with FItems by adding or removing only at the end, then rewrites
// every caption, check and tab stop. FUpdating is set throughout so that ButtonClick ignores
// clicks caused by SetChecked and does not take them for the user's choice.
void TRadioGroup::UpdateButtons() {
  if (ComponentState().Contains(csLoading)) return;
  FUpdating = true;
  while (int(FButtons.size()) > FItems->Count()) {
    TRadioButton* b = FButtons.back();
    // Taken out of the vector before it is deleted, so code that runs during the deletion finds no
    // dangling pointer there.
    FButtons.pop_back();
    delete b;
  }
  while (int(FButtons.size()) < FItems->Count()) {
    auto* b = new TRadioButton(nullptr);
    b->SetParent(this);
    b->SetOnClick(MakeEvent<&TRadioGroup::ButtonClick>(this));
    FButtons.push_back(b);
  }
  for (size_t i = 0; i < FButtons.size(); ++i) {
    FButtons[i]->SetCaption(FItems->Strings(int(i)));
    FButtons[i]->SetChecked(int(i) == FItemIndex);
    // Exactly one button takes the Tab key: the checked one, or the first when none is checked.
    FButtons[i]->SetTabStop(int(i) == FItemIndex || (FItemIndex < 0 && i == 0));
  }
  FUpdating = false;
  Realign();
}

void TRadioGroup::ButtonClick(TObject* Sender) {
  if (FUpdating) return;
  auto it = std::find(FButtons.begin(), FButtons.end(), Sender);
  if (it == FButtons.end()) return;
  int i = int(it - FButtons.begin());
  // Only a button that has become checked and differs from the current index counts as a change;
  // Changed and then Click run after FItemIndex is updated, so both see the new value.
  if (!FButtons[size_t(i)]->Checked() || i == FItemIndex) return;
  FItemIndex = i;
  Changed();
  Click();
}

void TRadioGroup::Changed() {}

void TRadioGroup::SetItemIndex(int Value) {
  // An index out of range means no selection. This check also runs while loading, so Items must be
  // filled before ItemIndex is set, or the index becomes -1.
  if (Value < -1 || Value >= FItems->Count()) Value = -1;
  if (ComponentState().Contains(csLoading)) {
    FItemIndex = Value;
    return;
  }
  if (!SetIfChanged(FItemIndex, Value)) return;
  UpdateButtons();
}

void TRadioGroup::SetColumns(int Value) {
  // AlignControls divides by FColumns, so it must never reach 0.
  FColumns = std::clamp(Value, 1, 16);
  Realign();
}

void TRadioGroup::AlignControls(TControl* AControl, TRect& Rect) {
  TGroupBox::AlignControls(AControl, Rect);
  // Moving the buttons below can ask for alignment again; with alignment disabled, a nested call
  // returns here instead of recursing.
  if (FButtons.empty() || AlignDisabled()) return;
  DisableAlign();
  TRect r = ClientRect();
  AdjustClientRect(r);
  // Rounds up so that every button has a cell, and fills the columns from top to bottom. Five
  // buttons in 2 columns give 3 rows: indexes 0 to 2 go in the first column, 3 and 4 in the
  // second.
  int rows = (int(FButtons.size()) + FColumns - 1) / FColumns;
  int colWidth = r.Width() / FColumns;
  int rowHeight = std::max(1, r.Height() / std::max(1, rows));
  for (size_t i = 0; i < FButtons.size(); ++i) {
    int col = int(i) / rows, row = int(i) % rows;
    FButtons[i]->SetBounds(r.Left + col * colWidth + 4, r.Top + row * rowHeight, colWidth - 6,
                           std::min(rowHeight, 17));
  }
  EnableAlign();
}

void TRadioGroup::Loaded() {
  TGroupBox::Loaded();
  UpdateButtons();
}

// ---------------------------------------------------------------------------------------------
TScrollBox::TScrollBox(TComponent* AOwner) : TCustomControl(AOwner) {
  FControlStyle = {csAcceptsControls, csCaptureMouse, csClickEvents, csSetCaption, csDoubleClicks};
  FWidth = 185;
  FHeight = 41;
}

void TScrollBox::CreateParams(TCreateParams& Params) {
  TCustomControl::CreateParams(Params);
  Params.ExStyle |= WS_EX_CLIENTEDGE;
}

void TScrollBox::Paint() {
  Canvas()->Brush()->SetColor(FColor);
  Canvas()->FillRect(ClientRect());
}

TSize TScrollBox::ContentSize() const {
  TSize s;
  for (int i = 0; i < ControlCount(); ++i) {
    TControl* c = Controls(i);
    if (!c->Visible()) continue;
    // A child's Left already has the scrolling taken off, so the position is added back. A child
    // 50 wide at Left 150, with the box scrolled by 100, ends at 300.
    s.cx = std::max(s.cx, c->Left() + c->Width() + FPosX);
    s.cy = std::max(s.cy, c->Top() + c->Height() + FPosY);
  }
  return s;
}

void TScrollBox::ScrollTo(int X, int Y) {
  TSize content = ContentSize();
  TRect cr = ClientRect();
  // Limits the position so that the far edge of the content stops at the far edge of the client
  // area; content that fits stays at 0. Callers may therefore pass values out of range.
  X = std::clamp(X, 0, std::max(0, content.cx - cr.Width()));
  Y = std::clamp(Y, 0, std::max(0, content.cy - cr.Height()));
  // Old minus new: scrolling from 0 to 100 moves the children by -100, to the left.
  int dx = FPosX - X, dy = FPosY - Y;
  if (dx == 0 && dy == 0) return;
  FPosX = X;
  FPosY = Y;
  // While the children move, their offsets do not yet match FPosX and FPosY, so ContentSize would
  // be wrong; the flag keeps AlignControls from setting the bars until the move is done.
  FScrolling = true;
  ScrollBy(dx, dy);
  FScrolling = false;
  UpdateScrollBars();
}

// Scrolls just far enough to show a direct child. In a client width of 200, a child 50 wide at
// Left 250 adds 100 to the position; one at Left -30 takes off 30. A near edge that is cut off is
// handled before the far edge.
void TScrollBox::ScrollInView(TControl* AControl) {
  if (!AControl || AControl->Parent() != this) return;
  TRect cr = ClientRect();
  int x = FPosX, y = FPosY;
  if (AControl->Left() < 0) x += AControl->Left();
  else if (AControl->Left() + AControl->Width() > cr.Width())
    x += AControl->Left() + AControl->Width() - cr.Width();
  if (AControl->Top() < 0) y += AControl->Top();
  else if (AControl->Top() + AControl->Height() > cr.Height())
    y += AControl->Top() + AControl->Height() - cr.Height();
  ScrollTo(x, y);
}

void TScrollBox::UpdateScrollBars() {
  if (!FHandle) return;
  TSize content = ContentSize();
  TRect cr = ClientRect();
  SCROLLINFO si;
  si.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
  si.nMin = 0;
  // The range is inclusive and the highest position is nMax - nPage + 1: content of 300 in a width
  // of 200 gives nMax 299 and a highest position of 100, the same limit as in ScrollTo.
  si.nMax = std::max(0, content.cx - 1);
  si.nPage = UINT(cr.Width());
  si.nPos = FPosX;
  SetScrollInfo(FHandle, SB_HORZ, &si, true);
  si.nMax = std::max(0, content.cy - 1);
  si.nPage = UINT(cr.Height());
  si.nPos = FPosY;
  SetScrollInfo(FHandle, SB_VERT, &si, true);
}

void TScrollBox::AlignControls(TControl* AControl, TRect& Rect) {
  TCustomControl::AlignControls(AControl, Rect);
  if (!FScrolling) UpdateScrollBars();
}

void TScrollBox::Dispatch(TMessage& Message) {
  if (Message.Msg == WM_HSCROLL || Message.Msg == WM_VSCROLL) {
    bool vert = Message.Msg == WM_VSCROLL;
    int pos = vert ? FPosY : FPosX;
    int page = vert ? ClientHeight() : ClientWidth();
    switch (LoWord(Message.WParam)) {
    case SB_LINEUP: pos -= 8; break;
    case SB_LINEDOWN: pos += 8; break;
    case SB_PAGEUP: pos -= page; break;
    case SB_PAGEDOWN: pos += page; break;
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION:
      pos = FThumb.Position(FHandle, vert ? SB_VERT : SB_HORZ, Message.WParam);
      break;
    case SB_TOP: pos = 0; break;
    // Simply a very large position, which ScrollTo cuts down to the end of the content.
    case SB_BOTTOM: pos = 1 << 30; break;
    default: return;
    }
    if (vert) ScrollTo(FPosX, pos);
    else ScrollTo(pos, FPosY);
    return;
  }
  if (Message.Msg == WM_MOUSEWHEEL) {
    // A positive delta means the wheel turned away from the user and scrolls up; one full notch
    // moves the content by 24 pixels.
    ScrollTo(FPosX, FPosY - GET_WHEEL_DELTA_WPARAM(Message.WParam) / WHEEL_DELTA * 24);
    return;
  }
  TCustomControl::Dispatch(Message);
}
