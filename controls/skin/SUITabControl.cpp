// Sections: the tab strip (theme, tabs, scroll buttons, mouse); TsuiTab (border, look).

#include "controls/skin/SUITabControl.h"

#include <algorithm>

#include "controls/skin/SUIMgr.h"
#include "controls/skin/SUIPublic.h"
#include "platform/forms/Forms.h"
#include "platform/gdi/Gdi.h"
#include "platform/gdi/Graphics.h"
#include "platform/rtl/StringLists.h"

BEGIN_PUBLISHED(TsuiTabControlTopPanel, TCustomPanel)
  PUBLISH_PROPERTY(FileTheme)
  PUBLISH_PROPERTY_DEFAULT(UIStyle, DeepBlue)
  PUBLISH_PROPERTY(Tabs)
  PUBLISH_PROPERTY_DEFAULT(TabIndex, 0)
  PUBLISH_PROPERTY_DEFAULT(LeftMargin, 10)
END_PUBLISHED(TsuiTabControlTopPanel, TCustomPanel)

IMPLEMENT_CLASS(TsuiTab, TCustomPanel)

BEGIN_PUBLISHED(TsuiTabControl, TsuiTab)
  PUBLISH_PROPERTY_DEFAULT(BevelOuter, bvNone)
  PUBLISH_PROPERTY(Align)
  PUBLISH_PROPERTY(FileTheme)
  PUBLISH_PROPERTY_DEFAULT(UIStyle, DeepBlue)
  PUBLISH_PROPERTY_DEFAULT(LeftMargin, 10)
  PUBLISH_PROPERTY_AS(BorderColor, ColorTypeInfo)
  PUBLISH_PROPERTY_STORED_AS(Color, IsColorStored, ColorTypeInfo)
  PUBLISH_PROPERTY(Font)
  PUBLISH_PROPERTY(Tabs)
  PUBLISH_PROPERTY_DEFAULT(TabIndex, 0)
  PUBLISH_PROPERTY(OnTabActive)
  PUBLISH_PROPERTY(OnChange)
  PUBLISH_PROPERTY(OnChanging)
  PUBLISH_PROPERTY(OnClick)
  PUBLISH_PROPERTY(OnMouseDown)
  PUBLISH_PROPERTY(OnResize)
END_PUBLISHED(TsuiTabControl, TsuiTab)

namespace {
// A component also counts as loading while its owner is, so TabActivated stays silent for a
// control on a form that is still being read.
bool Loading(const TComponent* C) {
  if (C->ComponentState().Contains(csLoading)) return true;
  return C->Owner() && C->Owner()->ComponentState().Contains(csLoading);
}
} // namespace

// ---------------------------------------------------------------------------------------------
TsuiTabControlTopPanel::TsuiTabControlTopPanel(TComponent* AOwner, TsuiTab* Tab)
    : TCustomPanel(AOwner), FTab(Tab), FTabs(std::make_unique<TStringList>()),
      FTabImage(std::make_unique<TBitmap>()), FBarImage(std::make_unique<TBitmap>()) {
  FControlStyle = FControlStyle - TControlStyle{csAcceptsControls};
  SetBevelOuter(bvNone);
  // Added before the change handler is bound, so TabsChanged does not run during construction;
  // DrawTabs makes sure of the slots for it later.
  FTabs->Add("Tab1");
  FTabs->SetOnChange(TNotifyEvent::Bind<&TsuiTabControlTopPanel::TabsChanged>(this));
  SetUIStyle(DeepBlue);
}

TsuiTabControlTopPanel::~TsuiTabControlTopPanel() = default;

TStrings* TsuiTabControlTopPanel::Tabs() const { return FTabs.get(); }
void TsuiTabControlTopPanel::SetTabs(TStrings* Value) { FTabs->Assign(Value); }
void TsuiTabControlTopPanel::TabsChanged(TObject*) {
  EnsureSlots();
  Invalidate();
}

// Only ever grows the two vectors, so a slot exists for each index below Count; new slots start as
// never drawn (-1) and visible. A slot belongs to a position, not to a caption: with slot 1
// hidden, deleting tab 0 hides whichever tab moves to position 1.
void TsuiTabControlTopPanel::EnsureSlots() {
  const size_t n = size_t(std::max(FTabs->Count(), 0));
  if (FWidths.size() < n) FWidths.resize(n, -1);
  if (FVisible.size() < n) FVisible.resize(n, true);
}

int TsuiTabControlTopPanel::TabWidth(int Index) const {
  return Index >= 0 && size_t(Index) < FWidths.size() ? FWidths[size_t(Index)] : -1;
}

bool TsuiTabControlTopPanel::TabVisible(int Index) const {
  return Index < 0 || size_t(Index) >= FVisible.size() || FVisible[size_t(Index)];
}

// The tab need not exist yet: with one slot, hiding index 3 grows both vectors to 4, and a tab
// added there later starts hidden.
void TsuiTabControlTopPanel::SetTabVisible(int Index, bool Value) {
  if (Index < 0) return;
  if (size_t(Index) >= FVisible.size()) FVisible.resize(size_t(Index) + 1, true);
  if (size_t(Index) >= FWidths.size()) FWidths.resize(size_t(Index) + 1, -1);
  FVisible[size_t(Index)] = Value;
  Invalidate();
}

void TsuiTabControlTopPanel::SetLeftMargin(int Value) {
  FLeftMargin = Value;
  Invalidate();
}

void TsuiTabControlTopPanel::SetFileTheme(TsuiFileTheme* Value) {
  FFileTheme = Value;
  SetUIStyle(FUIStyle);
}

// Reloads the pictures and measures them; the button size comes from piece 1 of the 4 in the
// scroll button picture. The panel's own bounds stay as they are, so TsuiTab::SetUIStyle resizes
// the strip afterwards from StripHeight.
void TsuiTabControlTopPanel::SetUIStyle(TsuiUIStyle Value) {
  FUIStyle = Value;
  ThemeBitmap(FFileTheme, FUIStyle, SUI_THEME::TABCONTROL_TAB_IMAGE, FTabImage.get());
  ThemeBitmap(FFileTheme, FUIStyle, SUI_THEME::TABCONTROL_BAR_IMAGE, FBarImage.get());
  TBitmap button;
  ThemeBitmap(FFileTheme, FUIStyle, SUI_THEME::SCROLLBUTTON_IMAGE, &button, 1, 4);
  FStripHeight = FTabImage->Height() + FBarImage->Height();
  FScrollW = button.Width();
  FScrollH = button.Height();
  Invalidate();
}

// -1 is accepted and reported like a tab. Any other index outside the list is ignored, so Tabs
// must be filled before TabIndex is set. An empty list forces -1 without telling the owner.
// Setting the present index again notifies again.
void TsuiTabControlTopPanel::SetTabIndex(int Value) {
  if (FTabs->Count() == 0) {
    FTabIndex = -1;
    Invalidate();
    return;
  }
  if (Value < -1 || Value > FTabs->Count() - 1) {
    Invalidate();
    return;
  }
  // MouseDown raises FByMouse around its call. A refusal returns before FTabIndex changes, so the
  // old tab stays selected and no activation is sent.
  if (FByMouse && FTab && FTab->OnChanging()) {
    bool allow = true;
    FTab->OnChanging()(FTab, allow);
    if (!allow) return;
  }
  FTabIndex = Value;
  FKeepActiveInView = true;
  Invalidate();
  if (FTab) FTab->TabActivated(Value);
}

// Returns the index before the first cut tab, or the last index when none is cut. On the way it
// stores the widths and row height that MouseDown tests against, and FOverflow for the scroll
// buttons.
int TsuiTabControlTopPanel::DrawTabs(TCanvas* C) {
  EnsureSlots();
  // Tabs end where the left scroll button begins: with Width 300 and FScrollW 16 the limit is 266,
  // and the buttons take 266 to 282 and 282 to 298.
  const int right = Width() - 2 * FScrollW - 2;
  TBitmap active, inactive;
  CutSubImage(FTabImage.get(), &active, 2, 1);
  CutSubImage(FTabImage.get(), &inactive, 2, 2);
  FRowHeight = active.Height();
  const int h = inactive.Height(), band = FBarImage->Height();
  if (!FBarImage->Empty()) C->StretchDraw(TRect(1, h, Width() - 1, h + band), FBarImage.get());
  if (FTab) {
    C->Pen()->SetColor(FTab->BorderColor());
    C->MoveTo(0, h);
    C->LineTo(0, h + band);
    C->MoveTo(Width() - 1, h);
    C->LineTo(Width() - 1, h + band);
    C->Font()->Assign(FTab->TabFont());
  }
  int x = FLeftMargin, result = FTabs->Count() - 1, shownSkipped = 0;
  bool cut = false;
  for (int i = 0; i < FTabs->Count(); ++i) {
    if (!FVisible[size_t(i)]) {
      FWidths[size_t(i)] = 0;
      continue;
    }
    if (cut) break;
    const AnsiString caption = FTabs->Strings(i);
    int w = caption.empty() ? 80 : C->TextWidth(caption) + 20;
    w = std::max(w, 15);
    FWidths[size_t(i)] = w;
    if (shownSkipped < FFirstShown) {
      ++shownSkipped;
      continue;
    }
    // The active tab sits one pixel lower and covers the band's first row, which is why the band
    // is drawn before the tabs.
    TRect r = i == FTabIndex ? TRect(x, 1, x + w, h + 1) : TRect(x, 0, x + w, h);
    // With x 240, w 60 and right 266 the tab is drawn 26 wide, and unless it is active 26 also
    // replaces 60 as its stored width. x still advances by 60, so the test after the loop compares
    // 266 with 300 and reports overflow.
    if (r.Right > right) {
      r.Right = right;
      cut = true;
      FOverflow = true;
      result = i - 1;
      if (i != FTabIndex) FWidths[size_t(i)] = std::max(right - x, 0);
    }
    if (r.Width() > 0) DrawThreePart(i == FTabIndex ? &active : &inactive, C, r, false);
    x += w;
    C->Brush()->SetStyle(bsClear);
    TRect tr = r;
    UINT flags = DT_SINGLELINE | DT_VCENTER;
    if (cut) {
      tr.Left += 10;
      tr.Right -= 4;
      flags |= DT_LEFT;
    } else {
      flags |= DT_CENTER;
    }
    if (tr.Width() > 0) DrawText(C->Handle(), caption.c_str(), int(caption.size()), &tr, flags);
  }
  FOverflow = right < x;
  return result;
}

// Besides drawing, this sets FScrollHot from the last mouse position. The buttons stay while tabs
// are scrolled away, even if the rest fits, because they are the way back.
void TsuiTabControlTopPanel::DrawScrollButtons(TCanvas* C) {
  if (!FOverflow && FFirstShown == 0) return;
  const int y = FScrollH + 4 < FStripHeight ? (FStripHeight - FScrollH) / 2 - 2 : 0;
  const int x0 = Width() - (FScrollW + 2);
  const TRect rightButton(x0, y, Width() - 2, y + FScrollH);
  const TRect leftButton(x0 - FScrollW, y, x0, y + FScrollH);
  const bool overRight = PtInRect(rightButton, FMouse), overLeft = PtInRect(leftButton, FMouse);
  if (overRight) FScrollHot = 1;
  if (overLeft) FScrollHot = -1;
  TBitmap picture;
  // Of the four pieces, 1 and 2 are the right button plain and hot, 3 and 4 the left one.
  ThemeBitmap(FFileTheme, FUIStyle, SUI_THEME::SCROLLBUTTON_IMAGE, &picture, overRight ? 2 : 1, 4);
  C->Draw(rightButton.Left, y, &picture);
  ThemeBitmap(FFileTheme, FUIStyle, SUI_THEME::SCROLLBUTTON_IMAGE, &picture, overLeft ? 4 : 3, 4);
  C->Draw(leftButton.Left, y, &picture);
}

void TsuiTabControlTopPanel::Paint() {
  TBitmap buffer;
  buffer.SetSize(std::max(Width(), 0), std::max(Height(), 0));
  TCanvas* c = buffer.Canvas();
  c->Brush()->SetColor(Color());
  c->FillRect(TRect(0, 0, Width(), Height()));
  if (FTab) DrawParentBackground(c, FTab);
  FScrollHot = 0;
  int last = DrawTabs(c);
  // After a selection the row scrolls one tab at a time: with tab 5 active and DrawTabs returning
  // 3, FFirstShown rises until the result reaches 5 or the tabs run out. Clearing the flag then
  // lets the user scroll the active tab out of view.
  while (FKeepActiveInView && last < FTabIndex && FFirstShown < FTabs->Count()) {
    ++FFirstShown;
    last = DrawTabs(c);
  }
  FKeepActiveInView = false;
  DrawScrollButtons(c);
  Canvas()->Draw(0, 0, &buffer);
}

void TsuiTabControlTopPanel::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TCustomPanel::MouseDown(Button, Shift, X, Y);
  if (Button != mbLeft) return;
  FMouse = Point(X, Y);
  // Must come before the tests below: painting with the new FMouse sets FScrollHot and refreshes
  // the stored widths.
  Repaint();
  if (FScrollHot != 0) {
    if (FScrollHot == -1) --FFirstShown;
    else if (FOverflow) ++FFirstShown;
    FFirstShown = std::clamp(FFirstShown, 0, FTabs->Count());
    Repaint();
    return;
  }
  int x = FLeftMargin;
  for (int i = FFirstShown; i < FTabs->Count(); ++i) {
    const int w = TabWidth(i);
    if (w < 0) break;
    // Both edges are excluded: a tab at 10 with width 60 takes X from 11 to 69. A hidden tab has
    // width 0 and cannot be hit.
    if (X > x && X < x + w && Y > 0 && Y < FRowHeight) {
      FByMouse = true;
      SetTabIndex(i);
      FByMouse = false;
      Repaint();
      return;
    }
    x += w;
  }
}

void TsuiTabControlTopPanel::MouseMove(TShiftState Shift, int X, int Y) {
  FMouse = Point(X, Y);
  if (FOverflow) Invalidate();
  TCustomPanel::MouseMove(Shift, X, Y);
}

// ---------------------------------------------------------------------------------------------
TsuiTab::TsuiTab(TComponent* AOwner) : TCustomPanel(AOwner), FTabFont(std::make_unique<TFont>()) {
  FTabFont->SetOnChange(TNotifyEvent::Bind<&TsuiTab::TabFontChanged>(this));
  FTopPanel = new TsuiTabControlTopPanel(this, this);
  FTopPanel->SetParent(this);
  SetCaption(" ");
  SetBevelOuter(bvNone);
  SetBorderWidth(0);
  // Calls the base directly; the strip gets its bounds from SetUIStyle below, which needs
  // FTopPanel to exist already.
  TCustomPanel::SetBounds(Left(), Top(), Width() ? Width() : 185, 80);
  SetUIStyle(FormUIStyle(AOwner));
}

TsuiTab::~TsuiTab() = default;

void TsuiTab::SetBounds(int ALeft, int ATop, int AWidth, int AHeight) {
  TCustomPanel::SetBounds(ALeft, ATop, AWidth, AHeight);
  if (FTopPanel) FTopPanel->SetBounds(0, 0, AWidth, FTopPanel->StripHeight());
}

// Keeps child controls below the strip and 3 pixels off each edge: a 200 by 100 control with a
// strip of 25 leaves 3, 28, 197, 97.
void TsuiTab::AdjustClientRect(TRect& Rect) {
  const int top = FTopPanel ? FTopPanel->StripHeight() : 0;
  Rect = TRect(Rect.Left + 3, Rect.Top + top + 3, Rect.Right - 3, Rect.Bottom - 3);
}

void TsuiTab::SetFileTheme(TsuiFileTheme* Value) {
  FFileTheme.Set(Value);
  SetUIStyle(FUIStyle);
}

void TsuiTab::Notification(TComponent* AComponent, TOperation Operation) {
  TCustomPanel::Notification(AComponent, Operation);
  if (FFileTheme.Notification(AComponent, Operation)) SetUIStyle(DeepBlue);
}

// The order matters: the strip takes the theme and the look first, because its height is known
// only once its pictures are measured, and then it is resized to that height. Setting the theme or
// losing it comes back through here. Color is replaced only when no file theme is in use.
void TsuiTab::SetUIStyle(TsuiUIStyle Value) {
  FUIStyle = Value;
  FTopPanel->SetFileTheme(FFileTheme);
  FTopPanel->SetUIStyle(Value);
  FTopPanel->SetBounds(0, 0, Width(), FTopPanel->StripHeight());
  ThemeChildren(Value, FFileTheme);
  TsuiUIStyle look;
  const bool file = UseFileTheme(FFileTheme, Value, look);
  FTopPanel->SetColor(ThemeColor(FFileTheme, Value, SUI_THEME::CONTROL_BACKGROUND_COLOR));
  SetBorderColor(ThemeColor(FFileTheme, Value, SUI_THEME::CONTROL_BORDER_COLOR));
  if (!file) SetColor(look == WinXP ? clWhite : BuiltInColor(look, 26));
  Realign();
  Invalidate();
}

void TsuiTab::ThemeChildren(TsuiUIStyle Look, TsuiFileTheme* Theme) {
  PropagateTheme(this, Look, Theme);
}

void TsuiTab::SetFont(TFont* Value) { FTabFont->Assign(Value); }

void TsuiTab::TabFontChanged(TObject*) {
  if (FTopPanel) FTopPanel->Invalidate();
}

void TsuiTab::Dispatch(TMessage& Message) {
  TCustomPanel::Dispatch(Message);
  if (Message.Msg == CM_CURSORCHANGED && FTopPanel) FTopPanel->SetCursor(Cursor());
}

void TsuiTab::SetBorderColor(TColor Value) {
  FBorderColor = Value;
  BorderColorChanged();
  Invalidate();
  // The strip draws its side lines in this colour too, so it has to repaint as well.
  FTopPanel->Invalidate();
}

void TsuiTab::TabActivated(int Index) {
  if (Loading(this)) return;
  if (FOnTabActive) FOnTabActive(this, Index);
  if (FOnChange) FOnChange(this);
}

void TsuiTab::Paint() {
  const int top = FTopPanel->StripHeight();
  Canvas()->Brush()->SetColor(Color());
  Canvas()->FillRect(TRect(0, top, Width(), Height()));
  Canvas()->Pen()->SetColor(FBorderColor);
  Canvas()->MoveTo(0, top);
  Canvas()->LineTo(0, Height() - 1);
  Canvas()->LineTo(Width() - 1, Height() - 1);
  // LineTo leaves out its end point, so aiming at top - 1 still paints row top. The upper side
  // stays open, since the strip continues the two side lines.
  Canvas()->LineTo(Width() - 1, top - 1);
}
