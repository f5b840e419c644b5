// Page control and tab sheets, progress bar, tab control.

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

// Implements a page control with its sheets, a tab control over a plain string list, and a
// progress bar. A page control holds its sheets in FPages and each sheet points back through
// FPageControl; InsertPage and RemovePage keep the two sides in step. UpdateTabs then lays out the
// sheets and shows just the active one, but does nothing during loading, so Loaded calls it again.
// Clicks and keys change pages through ChangeActivePage, which raises the events, while
// SetActivePage switches silently. TTabControl only keeps an index into its strings.
BEGIN_PUBLISHED(TTabSheet, TWinControl)
  PUBLISH_PROPERTY_DEFAULT(ParentColor, false)
  PUBLISH_PROPERTY_DEFAULT(Visible, false)
  PUBLISH_PROPERTY_DEFAULT(TabVisible, true)
  PUBLISH_PROPERTY_NOT_STORED(PageIndex)
END_PUBLISHED(TTabSheet, TWinControl)
BEGIN_PUBLISHED(TPageControl, TCustomControl)
  PUBLISH_PROPERTY_DEFAULT(ParentColor, false)
  PUBLISH_PROPERTY_DEFAULT(TabStop, true)
  PUBLISH_PROPERTY(ActivePage)
  PUBLISH_PROPERTY(OnChange)
  PUBLISH_PROPERTY(OnChanging)
  PUBLISH_DRAG_PROPERTIES
END_PUBLISHED(TPageControl, TCustomControl)
BEGIN_PUBLISHED(TProgressBar, TGraphicControl)
  PUBLISH_PROPERTY_DEFAULT(Min, 0)
  PUBLISH_PROPERTY_DEFAULT(Max, 100)
  PUBLISH_PROPERTY_DEFAULT(Position, 0)
  PUBLISH_PROPERTY_DEFAULT(Step, 10)
  PUBLISH_DRAG_PROPERTIES
END_PUBLISHED(TProgressBar, TGraphicControl)
BEGIN_PUBLISHED(TTabControl, TCustomControl)
  PUBLISH_PROPERTY_DEFAULT(ParentColor, false)
  PUBLISH_PROPERTY_DEFAULT(TabStop, true)
  PUBLISH_PROPERTY(Tabs)
  PUBLISH_PROPERTY_STORED(TabIndex, IsTabIndexStored)
  PUBLISH_PROPERTY(OnChange)
  PUBLISH_PROPERTY(OnChanging)
  PUBLISH_DRAG_PROPERTIES
END_PUBLISHED(TTabControl, TCustomControl)
BEGIN_PUBLISHED(TRichEdit, TCustomMemo)
  PUBLISH_PROPERTY_NOT_STORED(PlainText)
  PUBLISH_DRAG_PROPERTIES
END_PUBLISHED(TRichEdit, TCustomMemo)
// ---------------------------------------------------------------------------------------------
TTabSheet::TTabSheet(TComponent* AOwner) : TWinControl(AOwner) {
  FControlStyle = {csAcceptsControls, csClickEvents, csSetCaption, csDoubleClicks, csCaptureMouse};
  // A sheet starts hidden, in line with the published default above; UpdateTabs shows it when it
  // is the active page.
  FVisible = false;
  FColor = clBtnFace;
  FParentColor = false;
  // FColor is written directly, so the brush has to be given the same colour by hand.
  FBrush->SetColor(FColor);
}

TTabSheet::~TTabSheet() {
  // Without this the page control would keep a pointer to a destroyed sheet in FPages and perhaps
  // in FActivePage.
  if (FPageControl) FPageControl->RemovePage(this);
}

void TTabSheet::SetPageControl(TPageControl* Value) {
  if (FPageControl == Value) return;
  // The old control lets go first, as RemovePage clears FPageControl. The parent is set before
  // InsertPage, whose UpdateTabs may already size and show the sheet. A null Value leaves the
  // sheet with neither parent nor page control.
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
  // A sheet with FPageControl set is in that control's FPages, so the search finds it.
  return int(std::find(p.begin(), p.end(), this) - p.begin());
}

void TTabSheet::SetPageIndex(int Value) {
  if (!FPageControl) return;
  auto& p = FPageControl->FPages;
  p.erase(std::find(p.begin(), p.end(), this));
  // Clamped after the erase, so Value is the final position. With pages A B C D, moving A to 2
  // gives B C A D, and moving it to 9 is cut to 3 and gives B C D A. The active page stays the
  // same one.
  Value = std::clamp(Value, 0, int(p.size()));
  p.insert(p.begin() + Value, this);
  FPageControl->Invalidate();
}

// Counts only the visible tabs before this one: with A, a hidden B, and C, page C has PageIndex 2
// but TabIndex 1. The result is the number that TPageControl::TabRect takes.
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
  // FTabVisible has to be false already when FindNextPage runs below, or the search could come
  // round to this same page. If no other tab is visible it answers null and no page is shown.
  if (!SetIfChanged(FTabVisible, Value)) return;
  if (FPageControl) {
    // A page whose tab goes away stops being the shown one.
    if (!Value && FPageControl->FActivePage == this && !ComponentState().Contains(csLoading))
      FPageControl->SetActivePage(FPageControl->FindNextPage(this, true, true));
    FPageControl->Invalidate();
  }
}

void TTabSheet::Dispatch(TMessage& Message) {
  // The page control draws the caption and sizes the tab by it, so it must repaint when the text
  // changes.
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
  // Sheets that outlive the control must not call RemovePage on it from their own destructors.
  for (TTabSheet* s : FPages) s->FPageControl = nullptr;
  FPages.clear();
  FActivePage = nullptr;
}

void TPageControl::InsertPage(TTabSheet* Page) {
  FPages.push_back(Page);
  Page->FPageControl = this;
  // The first page with a visible tab becomes the active one, without OnChanging or OnChange.
  if (!FActivePage && Page->TabVisible()) FActivePage = Page;
  UpdateTabs();
}

void TPageControl::RemovePage(TTabSheet* Page) {
  auto it = std::find(FPages.begin(), FPages.end(), Page);
  if (it == FPages.end()) return;
  // The successor is looked up while Page is still in the list, since the search starts from its
  // position. It wraps round: removing the active C from A B C shows A. When Page has the only
  // visible tab the search returns Page itself, which is turned into null below.
  TTabSheet* next = FActivePage == Page ? FindNextPage(Page, true, true) : FActivePage;
  FPages.erase(it);
  Page->FPageControl = nullptr;
  FActivePage = next == Page ? nullptr : next;
  UpdateTabs();
}

void TPageControl::GetChildren(TGetChildProc Proc, TComponent* Root) {
  // Pages go out in FPages order, so the order of the tabs is what Proc sees; sheets with another
  // owner are left out.
  for (TTabSheet* s : FPages)
    if (s->Owner() == Root) Proc(s);
}

void TPageControl::Loaded() {
  TCustomControl::Loaded();
  // Runs after the inherited Loaded, because UpdateTabs returns at once while csLoading is set.
  UpdateTabs();
}

int TPageControl::ActivePageIndex() const { return FActivePage ? FActivePage->PageIndex() : -1; }

void TPageControl::SetActivePageIndex(int Value) {
  // An index out of range selects no page, which hides all the sheets.
  SetActivePage(Value >= 0 && Value < int(FPages.size()) ? FPages[size_t(Value)] : nullptr);
}

void TPageControl::SetActivePage(TTabSheet* Value) {
  // A sheet of another page control is ignored; null is accepted and means no page.
  if (Value && Value->FPageControl != this) return;
  FActivePage = Value;
  UpdateTabs();
}

TTabSheet* TPageControl::FindNextPage(TTabSheet* CurrentPage, bool GoForward,
                                      bool CheckTabVisible) const {
  int n = int(FPages.size());
  if (n == 0) return nullptr;
  auto it = std::find(FPages.begin(), FPages.end(), CurrentPage);
  // A page not in the list starts the search just outside it: forward from n - 1, so that page 0
  // is tried first, and backward from 0, so that the last is.
  int start = it == FPages.end() ? (GoForward ? n - 1 : 0) : int(it - FPages.begin());
  int i = start;
  // The starting page is tried last, so CurrentPage itself comes back when it alone qualifies, and
  // null when none does.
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

// Answers false only when OnChanging refuses. OnChange runs after the switch, so its handler sees
// the new active page.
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
  // With a tab height of 20, a client area of 289 by 193 leaves the sheets the rectangle from (4,
  // 24) to (285, 189).
  Rect.Top += TabHeight();
  InflateRect(Rect, -4, -4);
}

void TPageControl::AlignControls(TControl* AControl, TRect& Rect) {
  TCustomControl::AlignControls(AControl, Rect);
  // Puts the sheets back on the page area after the inherited alignment.
  UpdateTabs();
}

void TPageControl::UpdateTabs() {
  if (ComponentState().Contains(csLoading)) return;
  TRect r = ClientRect();
  AdjustClientRect(r);
  for (TTabSheet* s : FPages) {
    // Bounds and visibility are set only where they differ. AlignControls calls this method, so
    // moving sheets already in place could set off alignment again and again.
    if (s->BoundsRect() != r) s->SetBoundsRect(r);
    if (s->Visible() != (s == FActivePage)) s->SetVisible(s == FActivePage);
  }
  Invalidate();
}

// TabIndex counts visible tabs, not pages. A tab is its caption's width plus 12: captions of 30
// and 40 pixels give tabs from 2 to 44 and from 44 to 96. An index beyond the last tab gives an
// empty rectangle.
TRect TPageControl::TabRect(int TabIndex) {
  int x = 2, i = 0;
  for (TTabSheet* s : FPages) {
    if (!s->TabVisible()) continue;
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, FFont->Handle());
    AnsiString t = s->Caption();
    TSize sz;
    GetTextExtentPoint32(dc, t.c_str(), int(t.size()), &sz);
    // The font belongs to FFont, so it is taken out of the temporary DC before that is deleted.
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
  // The body's edge starts two pixels above the foot of the tabs. The tabs are painted afterwards,
  // over that edge and without a bottom line, so they run into the body.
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
        // The focus is taken even when the clicked tab is already active; ChangeActivePage then
        // returns without events.
        if (CanFocus() && !Focused()) SetFocus();
        ChangeActivePage(s);
        break;
      }
    }
  }
  TCustomControl::MouseDown(Button, Shift, X, Y);
}

void TPageControl::KeyDown(Word& Key, TShiftState Shift) {
  // The inherited method comes first, so a handler it runs can change or clear Key before the
  // arrows are tested.
  TCustomControl::KeyDown(Key, Shift);
  if (Key == VK_LEFT || Key == VK_RIGHT) {
    SelectNextPage(Key == VK_RIGHT);
    Key = 0;
  }
}

void TPageControl::Dispatch(TMessage& Message) {
  if (Message.Msg == WM_GETDLGCODE) {
    // Asks for the arrow keys, which dialog navigation would otherwise use to move the focus
    // before KeyDown saw them.
    Message.Result = DLGC_WANTARROWS;
    return;
  }
  // Alt with the accelerator of a visible tab's caption shows that page (when the change is
  // allowed); the key is taken either way.
  if (Message.Msg == CM_DIALOGCHAR && CanFocus())
    for (TTabSheet* s : FPages)
      if (s->TabVisible() && IsAccel(Word(Message.WParam), s->Caption())) {
        Message.Result = 1;
        ChangeActivePage(s);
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
  // The other bound is moved first because std::clamp needs FMin <= FMax. From 0 to 100 at
  // position 50, SetMin(150) gives Max 150 and Position 150.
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
  if (!SetIfChanged(FPosition, Value)) return;
  Invalidate();
}

void TProgressBar::Paint() {
  TCanvas* c = Canvas();
  TRect r = ClientRect();
  c->Brush()->SetColor(clBtnFace);
  c->FillRect(r);
  DrawEdge(c->Handle(), &r, BDR_SUNKENOUTER, BF_RECT);
  InflateRect(r, -1, -1);
  // Equal bounds would divide by zero, so the bar then stays empty.
  if (FMax > FMin) {
    // A control 150 wide has 148 pixels inside the edge; position 25 of 0 to 100 fills 37 of them.
    r.Right = r.Left + MulDiv(r.Width(), FPosition - FMin, FMax - FMin);
    c->Brush()->SetColor(clHighlight);
    if (!r.IsEmpty()) c->FillRect(r);
  }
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
  FTabs.reset(new TStringList());
  FTabs->SetOnChange(MakeEvent<&TTabControl::TabsChanged>(this));
}

TTabControl::~TTabControl() {
  // TabsChanged reads FTabs, so it must not be called while the list is being destroyed.
  FTabs->SetOnChange(nullptr);
  FTabs.reset();
}

TStrings* TTabControl::Tabs() const { return FTabs.get(); }
void TTabControl::SetTabs(TStrings* Value) { FTabs->Assign(Value); }

void TTabControl::TabsChanged(TObject*) {
  // Keeps the index within the list: with three tabs and the last selected, deleting one moves it
  // from 2 to 1. An emptied list gives -1, and the next tab added is selected by the line below.
  // No event is raised.
  if (FTabIndex >= FTabs->Count()) FTabIndex = FTabs->Count() - 1;
  if (FTabIndex < 0 && FTabs->Count() > 0) FTabIndex = 0;
  Invalidate();
}

// Reading the tabs selects the first: the index is stored when it is another (none included).
bool TTabControl::IsTabIndexStored() const { return FTabIndex != (FTabs->Count() > 0 ? 0 : -1); }

void TTabControl::SetTabIndex(int Value) {
  // An index out of range deselects. OnChanging and OnChange are raised by MouseDown, not here.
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
      // Leaves the loop instead of returning, so that the font and the DC are still released
      // below.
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
  // 20 is the foot of the tab row as TabRect sets it. AdjustClientRect repeats this sum and Paint
  // starts the body at 18, so these numbers have to change together.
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
        // A click on the selected tab raises no events. Otherwise OnChanging may refuse, and
        // OnChange runs once TabIndex holds the new value.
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
