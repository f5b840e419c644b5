// The group bar: its group list, the arrangement of the groups per style, the batched layout,
// scrolling, the alignment loop, background painting and the framed non-client area.
//
// Sections: published table and life; group list; writers; arrangement and alignment;
// scrolling; painting and frame; messages.

#include <algorithm>

#include "controls/panels/RzGrafx.h"
#include "controls/panels/RzGroupBar.h"
#include "platform/classes/Filer.h"
#include "platform/gdi/Gdi.h"
#include "platform/gdi/ImgList.h"
#include "platform/rtl/ScopeExit.h"
#include "platform/user/WinUser.h"

namespace {
// Posted to the bar once per burst of item changes; the layout runs when it arrives.
constexpr UINT CM_GROUPBARLAYOUT = WM_APP + 0x3B10;
// Passes of the alignment loop before it settles with the scroll bar shown.
constexpr int MaxAlignPasses = 4;
} // namespace

// A property equal to the default listed here is not written to the form, so the constructor and
// the field initialisers must produce the same values. Width 160, alLeft and clBtnShadow, for
// example, appear both here and in the constructor; changing one side alone makes saved forms load
// differently.
BEGIN_PUBLISHED(TRzGroupBar, TCustomControl)
  PUBLISH_PROPERTY_DEFAULT(Style, gbsCategoryView)
  PUBLISH_PROPERTY_DEFAULT(GroupBorderSize, 8)
  PUBLISH_PROPERTY_DEFAULT(ExclusiveMode, false)
  PUBLISH_PROPERTY_DEFAULT(UseGradients, true)
  PUBLISH_PROPERTY_DEFAULT(GradientPath, gpTopToBottom)
  PUBLISH_PROPERTY_DEFAULT(ColorAdjustment, 30)
  PUBLISH_PROPERTY_DEFAULT(ThemeAware, true)
  PUBLISH_PROPERTY(SmallImages)
  PUBLISH_PROPERTY(LargeImages)
  PUBLISH_PROPERTY_DEFAULT(BorderInner, fsNone)
  PUBLISH_PROPERTY_DEFAULT(BorderOuter, fsNone)
  PUBLISH_PROPERTY_DEFAULT(BorderSides, sdAllSides())
  PUBLISH_PROPERTY_DEFAULT(BevelWidth, 1)
  PUBLISH_PROPERTY_DEFAULT_AS(BorderColor, clBtnFace, ColorTypeInfo)
  PUBLISH_PROPERTY_DEFAULT_AS(BorderHighlight, clBtnHighlight, ColorTypeInfo)
  PUBLISH_PROPERTY_DEFAULT_AS(BorderShadow, clBtnShadow, ColorTypeInfo)
  PUBLISH_PROPERTY_DEFAULT_AS(FlatColor, clBtnShadow, ColorTypeInfo)
  PUBLISH_PROPERTY_DEFAULT(FlatColorAdjustment, 30)
  PUBLISH_PROPERTY_DEFAULT(Align, alLeft)
  PUBLISH_PROPERTY_DEFAULT(Anchors, (TAnchors{akLeft, akTop, akBottom}))
  PUBLISH_PROPERTY_DEFAULT(DoubleBuffered, true)
  PUBLISH_PROPERTY_DEFAULT(Width, 160)
  PUBLISH_PROPERTY_DEFAULT_AS(Color, clBtnShadow, ColorTypeInfo)
  PUBLISH_PROPERTY_DEFAULT(ParentColor, false)
  PUBLISH_PROPERTY(Font)
  PUBLISH_PROPERTY(OnResize)
  PUBLISH_PROPERTY(OnMouseDown)
  PUBLISH_PROPERTY(OnMouseUp)
  PUBLISH_PROPERTY(OnMouseMove)
  PUBLISH_DRAG_PROPERTIES
END_PUBLISHED(TRzGroupBar, TCustomControl)

// ---------------------------------------------------------------------------------------------
// Life

TRzGroupBar::TRzGroupBar(TComponent* AOwner)
    : TCustomControl(AOwner), FSmallImagesLink(new TChangeLink), FLargeImagesLink(new TChangeLink) {
  // Without csAcceptsControls the designer does not drop arbitrary controls on the bar, and
  // without csSetCaption naming the component leaves its caption alone.
  SetControlStyle(ControlStyle() - TControlStyle{csAcceptsControls, csSetCaption});
  SetDoubleBuffered(true);
  TCustomControl::SetColor(clBtnShadow);
  SetParentColor(false);
  SetBounds(Left(), Top(), 160, 200);
  SetAlign(alLeft);
  FSmallImagesLink->SetOnChange(MakeEvent<&TRzGroupBar::ImageListChange>(this));
  FLargeImagesLink->SetOnChange(MakeEvent<&TRzGroupBar::ImageListChange>(this));
}

TRzGroupBar::~TRzGroupBar() {
  // The groups are cut loose first. A group destroyed after this finds no bar and skips its
  // RemoveGroup call, which would otherwise work on a half-destroyed bar.
  for (TRzGroup* g : FGroups) g->FGroupBar = nullptr;
  FGroups.clear();
  // The change links belong to the bar and die with it, while the image lists may live on, so each
  // list has to drop its link here.
  if (FSmallImages) FSmallImages->UnRegisterChanges(FSmallImagesLink.get());
  if (FLargeImages) FLargeImages->UnRegisterChanges(FLargeImagesLink.get());
}

void TRzGroupBar::CreateParams(TCreateParams& Params) {
  TCustomControl::CreateParams(Params);
  // WS_VSCROLL gives the window the vertical bar whose range UpdateScrollBar sets. WS_CLIPCHILDREN
  // keeps the background painting off the groups, and WS_EX_CONTROLPARENT lets keyboard navigation
  // reach the controls inside them.
  Params.Style |= WS_CLIPCHILDREN | WS_VSCROLL;
  Params.ExStyle |= WS_EX_CONTROLPARENT;
}

void TRzGroupBar::CreateWnd() {
  TCustomControl::CreateWnd();
  // UpdateScrollBar does nothing while there is no handle, so the range and position worked out
  // before now are handed to the new window here.
  UpdateScrollBar();
}

// ---------------------------------------------------------------------------------------------
// Group list

void TRzGroupBar::AddGroup(TRzGroup* Group) {
  FGroups.push_back(Group);
  Group->SetParent(this);
  Group->FGroupBar = this;
  // ApplyBarStyle must come after the push into FGroups and the FGroupBar assignment. In the
  // Outlook style it opens a group whose GroupIndex is 0 or less: the first group gets 0 and
  // opens, the third gets 2 and stays closed. Without a bar the index would be -1 and the group
  // would open.
  Group->ApplyBarStyle(FStyle);
  RealignFor(nullptr);
  if (ComponentState().Contains(csDesigning)) Invalidate();
}

// Where a style keeps one group open, removing the first open group hands that role to a
// neighbour. With A, B and C and B open, index and firstOpen are both 1 and A opens; with A open,
// the former B, now at 0, opens. Both positions are taken before the erase shifts the list.
void TRzGroupBar::RemoveGroup(TRzGroup* Group) {
  Integer index = -1, firstOpen = -1;
  const bool oneOpen = FStyle == gbsOutlook || (FStyle == gbsCategoryView && FExclusiveMode);
  if (oneOpen) {
    for (Integer i = 0; i < Integer(FGroups.size()); ++i) {
      if (FGroups[size_t(i)] == Group) index = i;
      if (firstOpen < 0 && FGroups[size_t(i)]->Opened()) firstOpen = i;
    }
  }
  // Cleared before the group is hidden and unparented, so that group code run by those calls takes
  // its path without a bar instead of asking this bar for a layout.
  Group->FGroupBar = nullptr;
  if (!ComponentState().Contains(csDesigning) && !Group->ComponentState().Contains(csDestroying)) {
    Group->SetVisible(false);
    Group->SetParent(nullptr);
  }
  std::erase(FGroups, Group);
  if (oneOpen && index >= 0 && index == firstOpen && !FGroups.empty()) {
    TRzGroup* next = FGroups[size_t(index > 0 ? index - 1 : 0)];
    if (FStyle == gbsOutlook) next->SetOpened(true);
    else if (!next->Opened()) next->SetOpened(true);
  }
  if (!ComponentState().Contains(csDestroying)) RealignFor(nullptr);
  if (ComponentState().Contains(csDesigning)) Invalidate();
}

TRzGroup* TRzGroupBar::GetGroup(Integer Index) const {
  if (Index < 0 || Index >= Integer(FGroups.size()))
    throw EListError("List index out of bounds (" + std::to_string(Index) + ")");
  return FGroups[size_t(Index)];
}

Integer TRzGroupBar::GetGroupCount() const { return Integer(FGroups.size()); }

TClass TRzGroupBar::GroupClass() const { return TRzGroup::StaticClass(); }

// Groups are handed out in list order, filtered to those owned by Root. Reading a form adds them
// again through SetParentComponent and AddGroup, which appends, so the order in FGroups survives
// saving and loading.
void TRzGroupBar::GetChildren(TGetChildProc Proc, TComponent* Root) {
  for (TRzGroup* g : FGroups)
    if (g->Owner() == Root) Proc(g);
}

void TRzGroupBar::InvalidateGroups() {
  for (TRzGroup* g : FGroups) g->Invalidate();
}

void TRzGroupBar::GroupsMeasureChanged() {
  for (TRzGroup* g : FGroups) g->MeasureChanged();
}

// ---------------------------------------------------------------------------------------------
// Writers

void TRzGroupBar::SetStyle(TRzGroupBarStyle Value) {
  if (!SetIfChanged(FStyle, Value)) return;
  struct StyleDefaults {
    TColor Color;
    Integer Border;
    bool Gradients;
  };
  // Indexed by the numeric value of the style, so the rows must stay in the order of the
  // enumeration.
  static const StyleDefaults table[] = {
      {clBtnShadow, 8, true}, {clWindow, 4, false}, {clBtnShadow, 0, false}};
  // Read from a form, the colour, border and gradients stored with the style stand: one equal to
  // its default is not stored, and the style must not overwrite it.
  if (!ComponentState().Contains(csLoading)) {
    TCustomControl::SetColor(table[Value].Color);
    FGroupBorderSize = table[Value].Border;
    FUseGradients = table[Value].Gradients;
  }
  // Comes after the bar's own colour is set, because in the task list style a group takes its
  // default colour from the bar.
  for (TRzGroup* g : FGroups) g->ApplyBarStyle(Value);
  RealignFor(nullptr);
  Invalidate();
}

void TRzGroupBar::SetExclusiveMode(bool Value) {
  // The mode exists in the category view only; in another style the assignment is dropped and the
  // field keeps its value.
  if (FStyle != gbsCategoryView || !SetIfChanged(FExclusiveMode, Value)) return;
  if (Value && !FGroups.empty()) {
    // The loop runs over a copy because SetOpened calls event handlers and realigns the bar, and a
    // realign at design time can re-index FGroups. The first group is opened explicitly and the
    // rest are closed, whatever was open before; a group whose CanClose is false refuses and stays
    // as it is.
    std::vector<TRzGroup*> groups = FGroups;
    groups[0]->SetOpened(true);
    for (size_t i = 1; i < groups.size(); ++i) groups[i]->SetOpened(false);
  }
}

void TRzGroupBar::SetGroupBorderSize(Integer Value) {
  if (!SetIfChanged(FGroupBorderSize, Value)) return;
  RealignFor(nullptr);
  RedrawFrame();
}

// The frame lies outside the client area, so its style also decides the client size. RedrawFrame
// makes Windows send WM_NCCALCSIZE again, where Dispatch subtracts the new widths.
void TRzGroupBar::SetBorderInner(TFrameStyleEx Value) {
  if (!SetIfChanged(FBorderInner, Value)) return;
  RealignFor(nullptr);
  RedrawFrame();
}

void TRzGroupBar::SetBorderOuter(TFrameStyleEx Value) {
  if (!SetIfChanged(FBorderOuter, Value)) return;
  RealignFor(nullptr);
  RedrawFrame();
}

void TRzGroupBar::SetBorderSides(TSides Value) {
  if (!SetIfChanged(FBorderSides, Value)) return;
  RealignFor(nullptr);
  RedrawFrame();
}

// In WM_NCCALCSIZE the bevel width sets the thickness of the fsStatus and fsPopup styles alone;
// the other styles have fixed widths there.
void TRzGroupBar::SetBevelWidth(Integer Value) {
  if (!SetIfChanged(FBevelWidth, Value)) return;
  RealignFor(nullptr);
  RedrawFrame();
}

// Frame colours leave the client size as it is, so these writers redraw without a realign.
void TRzGroupBar::SetBorderColor(TColor Value) {
  if (!SetIfChanged(FBorderColor, Value)) return;
  RedrawFrame();
}

void TRzGroupBar::SetBorderHighlight(TColor Value) {
  if (!SetIfChanged(FBorderHighlight, Value)) return;
  RedrawFrame();
}

void TRzGroupBar::SetBorderShadow(TColor Value) {
  if (!SetIfChanged(FBorderShadow, Value)) return;
  RedrawFrame();
}

void TRzGroupBar::SetFlatColor(TColor Value) {
  if (!SetIfChanged(FFlatColor, Value)) return;
  RedrawFrame();
}

void TRzGroupBar::SetFlatColorAdjustment(Integer Value) {
  if (!SetIfChanged(FFlatColorAdjustment, Value)) return;
  RedrawFrame();
}

// The adjustment feeds the gradient in Paint, not the frame. RedrawFrame still serves, as it
// invalidates the client area too and repaints at once.
void TRzGroupBar::SetColorAdjustment(Integer Value) {
  if (!SetIfChanged(FColorAdjustment, Value)) return;
  RedrawFrame();
}

void TRzGroupBar::SetGradientPath(TRzGroupBarGradientPath Value) {
  FGradientPath = Value;
  Invalidate();
}

void TRzGroupBar::SetThemeAware(bool Value) {
  FThemeAware = Value;
  Invalidate();
  InvalidateGroups();
}

void TRzGroupBar::SetUseGradients(bool Value) {
  FUseGradients = Value;
  Invalidate();
  InvalidateGroups();
}

// The old list drops the link before the reference moves on, or its later changes would still
// reach ImageListChange. Null detaches the bar from its list. Groups without a small list of their
// own draw from this one, so they are measured again before the realign.
void TRzGroupBar::SetSmallImages(TCustomImageList* Value) {
  if (FSmallImages) FSmallImages->UnRegisterChanges(FSmallImagesLink.get());
  FSmallImages.Set(Value);
  if (Value) Value->RegisterChanges(FSmallImagesLink.get());
  GroupsMeasureChanged();
  InvalidateGroups();
  RealignFor(nullptr);
  Invalidate();
}

void TRzGroupBar::SetLargeImages(TCustomImageList* Value) {
  if (FLargeImages) FLargeImages->UnRegisterChanges(FLargeImagesLink.get());
  FLargeImages.Set(Value);
  if (Value) Value->RegisterChanges(FLargeImagesLink.get());
  GroupsMeasureChanged();
  RealignFor(nullptr);
  Invalidate();
}

// A list can report many changes in a row, so this asks for the batched layout rather than
// realigning each time.
void TRzGroupBar::ImageListChange(TObject*) {
  GroupsMeasureChanged();
  LayoutChanged();
  InvalidateGroups();
}

// ---------------------------------------------------------------------------------------------
// Arrangement and alignment

void TRzGroupBar::ArrangeGroups() {
  const Integer G = FGroupBorderSize;
  const Integer w = ClientWidth() - 2 * G;
  const bool designing = ComponentState().Contains(csDesigning);
  if (FStyle != gbsOutlook) {
    // The first group starts at minus the scroll position, and each later one starts from the
    // actual bottom of the group before it. Scrolling therefore needs nothing more than a new
    // FScrollPos and another arrangement.
    Integer p = -FScrollPos;
    for (size_t i = 0; i < FGroups.size(); ++i) {
      TRzGroup* g = FGroups[i];
      if (i > 0) p = FGroups[i - 1]->Top() + FGroups[i - 1]->Height();
      // Hidden groups are laid out in full at design time so that they can still be selected. At
      // run time they get height 0 and no gap of their own, so the next group follows with a
      // single border.
      if (g->Visible() || designing) {
        Integer h;
        // The task list ignores the closed state. An open group with items is as high as its
        // content at this width; one without items keeps the height stored for it.
        if (!g->Opened() && FStyle != gbsTaskList) h = g->CaptionHeight();
        else if (g->Items()->Count() == 0) h = g->OpenedHeight();
        else h = g->ContentHeight(w);
        const Integer keep = g->OpenedHeight();
        // The overhang leaves room above the caption for an image taller than it. With a border of
        // 8, no scrolling, a caption of 20 and an image of 32, the overhang is 16 and the first
        // group starts at 8 + 16 = 24.
        g->SetBounds(G, p + G + g->CaptionImageOverhang(), w, h);
        g->FOpenedHeight = keep; // the arrangement is no user resize
      } else g->SetBounds(G, p, w, 0);
    }
    return;
  }
  // In the Outlook style one group gets all the height the other captions leave. If several are
  // marked open the last one counts, if none is then the first. With a client height of 300, a
  // border of 4 and three captions of 20, s is 2 * 24 = 48 and the open group gets 300 - 48 - 8 =
  // 244.
  Integer open = 0;
  for (size_t i = 0; i < FGroups.size(); ++i)
    if (FGroups[i]->Opened()) open = Integer(i);
  Integer s = 0;
  for (size_t i = 0; i < FGroups.size(); ++i)
    if (Integer(i) != open && (FGroups[i]->Visible() || designing))
      s += FGroups[i]->CaptionHeight() + G;
  Integer bottom = 0;
  for (size_t i = 0; i < FGroups.size(); ++i) {
    TRzGroup* g = FGroups[i];
    const Integer keep = g->OpenedHeight();
    if (Integer(i) == open) g->SetBounds(G, bottom + G, w, ClientHeight() - s - 2 * G);
    else if (g->Visible() || designing) g->SetBounds(G, bottom + G, w, g->CaptionHeight());
    else g->SetBounds(G, bottom, w, 0);
    g->FOpenedHeight = keep;
    bottom = g->Top() + g->Height();
  }
}

Integer TRzGroupBar::ContentHeight() const {
  // One less than the page, so the content always fits: no scroll bar appears, and UpdateScrollBar
  // returns the position to 0.
  if (FStyle == gbsOutlook) return ClientHeight() - 1;
  const Integer G = FGroupBorderSize;
  if (FGroups.empty()) return 2 * G;
  const TRzGroup* first = FGroups.front();
  const TRzGroup* last = FGroups.back();
  // Measured between the first and last group, so the result does not depend on how far they are
  // scrolled. Two closed groups with captions of 20 and a border of 8 stand at 8 and 36, which
  // gives 36 + 20 - 8 + 0 + 16 = 64.
  return last->Top() + last->Height() - first->Top() + first->CaptionImageOverhang() + 2 * G;
}

// Answers from the range and page that UpdateScrollBar last wrote, not from the current group
// positions. AlignControls relies on this when it compares the answer before and after an
// arrangement.
bool TRzGroupBar::ScrollBarNeeded() const {
  if (!HandleAllocated()) return false;
  SCROLLINFO si;
  si.fMask = SIF_RANGE | SIF_PAGE;
  GetScrollInfo(const_cast<TRzGroupBar*>(this)->Handle(), SB_VERT, &si);
  return Integer(si.nPage) < si.nMax - si.nMin;
}

// FLayoutPending says a layout is owed, FLayoutPosted that a message is in the queue. Ten item
// changes in a row post one message. If Paint or another alignment settles the layout first, the
// message arrives later and finds nothing to do.
void TRzGroupBar::LayoutChanged() {
  FLayoutPending = true;
  if (!FLayoutPosted && HandleAllocated()) {
    FLayoutPosted = true;
    PostMessage(Handle(), CM_GROUPBARLAYOUT, 0, 0);
  }
  Invalidate();
}

void TRzGroupBar::FlushLayout() {
  if (!FLayoutPending || FAligning) return;
  // Cleared before the realign, because AlignControls sets the flag again when loading forces it
  // to put the layout off; clearing it afterwards would lose that request.
  FLayoutPending = false;
  RealignFor(nullptr);
}

// Aligns at once instead of waiting for the posted message. Asking is the group that caused it, or
// null; the rectangle merely fills the parameter, as AlignControls reads the client size itself.
void TRzGroupBar::RealignFor(TControl* Asking) {
  TRect r = GetClientRect();
  AlignControls(Asking, r);
}

void TRzGroupBar::AlignControls(TControl* AControl, TRect&) {
  // ScrollGroupsBy is moving the controls at this moment, and an arrangement now would work from
  // positions that are only partly shifted.
  if (FAligning) return;
  if (ComponentState().Contains(csLoading) ||
      (Parent() && Parent()->ComponentState().Contains(csLoading))) {
    FLayoutPending = true;
    return;
  }
  // Moving the groups below asks for alignment again; the pass running now covers that.
  if (FInAlign) return;
  FInAlign = true;
  // Resets the guard on each way out, the early Outlook return and exceptions included; a guard
  // left set would block all later alignment.
  TScopeExit done([this] { FInAlign = false; });
  FLayoutPending = false;
  ++FLayoutPassCount;
  auto* asking = dynamic_cast<TRzGroup*>(AControl);
  if (FStyle == gbsOutlook) {
    // The content height of this style does not depend on the groups, so the scroll bar can be
    // settled first and ArrangeGroups then sees the final client width.
    UpdateScrollBar();
    if (!FGroups.empty()) ArrangeGroups();
    return;
  }
  // FReordering is set by SetGroupIndex and Loaded, where the list order is the wanted one and
  // sorting by the old tops would undo it.
  if (asking && ComponentState().Contains(csDesigning) && !FReordering && FGroups.size() >= 2) {
    // The designer drops a group where it should stand: re-index it by its top.
    std::erase(FGroups, asking);
    // With the others at tops 36 and 64, a group dropped at 50 goes in before the one at 64, as
    // that is the first with a larger top. If none is lower, the group goes to the end.
    size_t at = FGroups.size();
    if (asking->Top() <= FGroups.front()->Top()) at = 0;
    else
      for (size_t i = 0; i < FGroups.size(); ++i)
        if (FGroups[i]->Top() > asking->Top()) {
          at = i;
          break;
        }
    FGroups.insert(FGroups.begin() + Integer(at), asking);
  }
  // In exclusive mode the group that has just opened closes the others. Each SetOpened asks for
  // alignment again and is turned away by FInAlign. The copy keeps the loop valid if a close
  // handler changes the list.
  if (FStyle == gbsCategoryView && FExclusiveMode && asking && asking->Opened()) {
    std::vector<TRzGroup*> groups = FGroups;
    for (TRzGroup* g : groups)
      if (g != asking) g->SetOpened(false);
  }
  // Showing or hiding the scroll bar changes the client width and so the layout; the passes
  // repeat until the bar's need settles. A layout that needs the bar only while it is hidden
  // would flip forever: after MaxAlignPasses the bar stays shown.
  for (int pass = 0;; ++pass) {
    const bool before = ScrollBarNeeded();
    if (!FGroups.empty()) {
      ArrangeGroups();
      CloseBottomGap();
      if (asking) BringIntoView(asking);
    }
    UpdateScrollBar();
    if (ScrollBarNeeded() == before) break;
    if (pass + 1 >= MaxAlignPasses) {
      if (HandleAllocated()) ShowScrollBar(Handle(), SB_VERT, true);
      if (!FGroups.empty()) ArrangeGroups();
      break;
    }
  }
  InvalidateGroups();
}

// Needs at least one group. When the scrolled content ends above the client bottom, it is pulled
// down: with a client height of 300, a border of 8, the last bottom at 250 and the first top at
// -100, the shift is 42 and the bottom lands at 292. Content shorter than the client goes back to
// the top instead.
void TRzGroupBar::CloseBottomGap() {
  const Integer G = FGroupBorderSize;
  const TRzGroup* first = FGroups.front();
  const TRzGroup* last = FGroups.back();
  const Integer lastBottom = last->Top() + last->Height();
  if (lastBottom + G < ClientHeight() && first->Top() < 0) {
    if (ContentHeight() >= ClientHeight()) ScrollGroupsBy(ClientHeight() - lastBottom - G);
    else ScrollGroupsBy(G - first->Top());
  }
}

void TRzGroupBar::BringIntoView(TRzGroup* Group) {
  if (!Group->Opened() || ComponentState().Contains(csLoading)) return;
  // The new range has to be in place first, because SetScrollPosition clamps to it; the range from
  // before the group opened could cut the scroll short.
  UpdateScrollBar();
  const Integer G = FGroupBorderSize, CH = ClientHeight();
  auto bottom = [Group] { return Group->Top() + Group->Height(); };
  // A group higher than the client is shown from its top. Otherwise it is moved just far enough:
  // with a client height of 300 and a border of 8, a group from 280 to 380 moves by -88 to 192 to
  // 292. The bottom is a lambda because each scroll moves the group.
  if (Group->Height() > CH) {
    if (Group->Top() < 0) ScrollGroupsBy(G - Group->Top());
    else {
      ScrollGroupsBy(CH - bottom() - G);
      ScrollGroupsBy(G - Group->Top());
    }
  } else if (bottom() + G > CH && Group->Top() > 0) ScrollGroupsBy(CH - bottom() - G);
  else if (Group->Top() < 0) ScrollGroupsBy(G - Group->Top());
}

// ---------------------------------------------------------------------------------------------
// Scrolling

void TRzGroupBar::UpdateScrollBar() {
  if (!HandleAllocated()) return;
  SCROLLINFO cur;
  cur.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
  GetScrollInfo(Handle(), SB_VERT, &cur);
  const Integer content = ContentHeight(), page = ClientHeight();
  // Stopping when nothing differs matters, since SetScrollInfo can show or hide the bar, which
  // resizes the client and leads back to alignment.
  if (cur.nMin == 0 && cur.nMax == content && Integer(cur.nPage) == page && cur.nPos == FScrollPos)
    return;
  SCROLLINFO si;
  si.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
  si.nMin = 0;
  si.nMax = content;
  si.nPage = UINT(std::max<Integer>(page, 0));
  si.nPos = FScrollPos;
  SetScrollInfo(Handle(), SB_VERT, &si, true);
  // Content that fits the page must not stay scrolled, or its top would be out of reach without a
  // scroll bar.
  if (content < page) SetScrollPosition(0);
  Invalidate();
}

void TRzGroupBar::SetScrollPosition(Integer Value) {
  if (Value == FScrollPos) return;
  FScrollPos = Value;
  // While loading, the range is not known yet, so the value is kept unclamped.
  if (ComponentState().Contains(csLoading)) return;
  Integer max = ContentHeight(), page = ClientHeight();
  if (HandleAllocated()) {
    SCROLLINFO si;
    si.fMask = SIF_RANGE | SIF_PAGE;
    GetScrollInfo(Handle(), SB_VERT, &si);
    max = si.nMax;
    page = Integer(si.nPage);
  }
  // The last valid position shows the final page. With a maximum of 500 and a page of 300, a
  // request for 250 becomes 200 and one for -10 becomes 0; a page larger than the range also gives
  // 0.
  FScrollPos = std::max<Integer>(0, std::min<Integer>(FScrollPos, max - page));
  RealignFor(nullptr);
}

// A positive Dy moves the controls down, so the scroll position falls by the same amount.
// FAligning stays set through SetScrollPosition, as the controls are already moved and the realign
// it asks for is not wanted.
void TRzGroupBar::ScrollGroupsBy(Integer Dy) {
  if (Dy == 0) return;
  FAligning = true;
  for (int i = 0; i < ControlCount(); ++i) {
    TControl* c = Controls(i);
    c->SetBounds(c->Left(), c->Top() + Dy, c->Width(), c->Height());
  }
  SetScrollPosition(FScrollPos - Dy);
  FAligning = false;
  UpdateScrollBar();
}

bool TRzGroupBar::DoMouseWheel(TShiftState Shift, int WheelDelta, TPoint MousePos) {
  bool handled = false;
  if (OnMouseWheel()) OnMouseWheel()(this, Shift, WheelDelta, MousePos, handled);
  if (handled) return true;
  // One step of ten pixels per notch the message carries.
  const int steps = std::max(1, std::abs(WheelDelta) / WHEEL_DELTA);
  // A delta of -240 gives two steps, 20 pixels down. A delta smaller than one notch still gives
  // one step, because of the lower bound of 1.
  for (int i = 0; i < steps; ++i) {
    if (WheelDelta < 0) DoMouseWheelDown(Shift, MousePos);
    else DoMouseWheelUp(Shift, MousePos);
  }
  return true;
}

bool TRzGroupBar::DoMouseWheelDown(TShiftState, TPoint) {
  SetScrollPosition(FScrollPos + 10);
  return true;
}

bool TRzGroupBar::DoMouseWheelUp(TShiftState, TPoint) {
  SetScrollPosition(FScrollPos - 10);
  return true;
}

// ---------------------------------------------------------------------------------------------
// Painting and frame

void TRzGroupBar::Paint() {
  // Settles an owed layout before drawing, so a paint that arrives ahead of the posted message
  // does not show old positions.
  FlushLayout();
  TCanvas* c = Canvas();
  const TRect client = ClientRect();
  c->Brush()->SetColor(Color());
  c->FillRect(client);
  if (FUseGradients && FStyle == gbsCategoryView)
    PaintGroupBarBackground(c, client, FThemeAware, FGradientPath, Color(), FColorAdjustment);
  if (ComponentState().Contains(csDesigning) && FGroups.empty()) {
    TRect r = client;
    InflateRect(&r, -FGroupBorderSize, -FGroupBorderSize);
    const AnsiString text = "Add groups by selecting \"Add Group\" from the context menu.";
    c->Font()->Assign(Font());
    c->Brush()->SetStyle(bsClear);
    DrawText(c->Handle(), text.c_str(), int(text.size()), &r, DT_WORDBREAK | DT_CENTER);
    c->Brush()->SetStyle(bsSolid);
  }
  // The part of a caption image that rises above its group lies outside the group's window, so it
  // is drawn on the bar's canvas, in the room ArrangeGroups left for it.
  for (TRzGroup* g : FGroups) g->DrawCaptionImageOverhang(c);
}

void TRzGroupBar::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  // Wheel messages go to the focused window, so a click on the bar lets the wheel scroll it.
  if (Button == mbLeft && Enabled() && !ComponentState().Contains(csDesigning) && CanFocus())
    SetFocus();
  TCustomControl::MouseDown(Button, Shift, X, Y);
}

void TRzGroupBar::RedrawFrame() {
  if (!Parent() || !HandleAllocated()) return;
  // SWP_FRAMECHANGED makes Windows recalculate the client area although size and position stay the
  // same; RDW_FRAME then has the non-client area painted as well.
  SetWindowPos(Handle(), nullptr, 0, 0, 0, 0,
               SWP_FRAMECHANGED | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  RedrawWindow(Handle(), nullptr, nullptr, RDW_INVALIDATE | RDW_FRAME | RDW_UPDATENOW);
}

void TRzGroupBar::PaintFrame() {
  HDC dc = GetWindowDC(Handle());
  TRect w;
  GetWindowRect(Handle(), &w);
  TCanvas canvas;
  canvas.SetHandle(dc);
  const TColor parentColor = Parent() ? Parent()->Color() : Color();
  // A window DC has its origin at the window's top left corner, so the rectangle is built from
  // width and height, not from the screen coordinates GetWindowRect returns.
  PaintBorderStack(&canvas, TRect(0, 0, w.Width(), w.Height()), FBorderOuter, FBorderInner, 0,
                   FBorderSides, FBevelWidth, FBorderColor, FBorderHighlight, FBorderShadow,
                   FFlatColor, FFlatColorAdjustment, Color(), parentColor, false, false);
  // The canvas must let go of the DC before it is released, or it would still hold a dead handle
  // when it is destroyed.
  canvas.SetHandle(nullptr);
  ReleaseDC(Handle(), dc);
}

// ---------------------------------------------------------------------------------------------
// Messages

void TRzGroupBar::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
  case CM_GROUPBARLAYOUT:
    // Reset before the layout runs, so a change made during it can post a new message.
    FLayoutPosted = false;
    FlushLayout();
    return;
  case WM_VSCROLL: {
    SCROLLINFO si;
    // The thumb position is read from the scroll info because the message itself carries just 16
    // bits of it.
    si.fMask = SIF_RANGE | SIF_PAGE | SIF_TRACKPOS;
    GetScrollInfo(Handle(), SB_VERT, &si);
    Integer pos = FScrollPos;
    switch (LoWord(Message.WParam)) {
    case SB_LINEUP: pos -= 10; break;
    case SB_LINEDOWN: pos += 10; break;
    case SB_PAGEUP: pos -= ClientHeight(); break;
    case SB_PAGEDOWN: pos += ClientHeight(); break;
    case SB_TOP: pos = si.nMin; break;
    // Beyond the last valid position; SetScrollPosition brings it back to the maximum less one
    // page.
    case SB_BOTTOM: pos = si.nMax; break;
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION: pos = std::clamp<Integer>(si.nTrackPos, si.nMin, si.nMax); break;
    default: return;
    }
    SetScrollPosition(pos);
    Message.Result = 0;
    return;
  }
  case WM_NCCALCSIZE: {
    // With a nonzero WParam, LParam points to NCCALCSIZE_PARAMS, otherwise to a plain rectangle.
    // Either way this rectangle is shrunk before the inherited handling, so the scroll bar is
    // placed inside the frame.
    TRect* r = Message.WParam ? &reinterpret_cast<NCCALCSIZE_PARAMS*>(Message.LParam)->rgrc[0]
                              : reinterpret_cast<TRect*>(Message.LParam);
    for (TFrameStyleEx s : {FBorderOuter, FBorderInner}) {
      // The widths of both borders add up: an outer fsFlat and an inner fsStatus with a bevel
      // width of 1 take 2 pixels from each side listed in FBorderSides.
      const Integer fw = s == fsNone                     ? 0
                         : s == fsFlat                   ? 1
                         : s == fsStatus || s == fsPopup ? FBevelWidth
                                                         : 2;
      if (FBorderSides.Contains(sdLeft)) r->Left += fw;
      if (FBorderSides.Contains(sdTop)) r->Top += fw;
      if (FBorderSides.Contains(sdRight)) r->Right -= fw;
      if (FBorderSides.Contains(sdBottom)) r->Bottom -= fw;
    }
    TCustomControl::Dispatch(Message);
    return;
  }
  case WM_NCPAINT:
    // The inherited handling draws the scroll bar first; the frame then goes around it.
    TCustomControl::Dispatch(Message);
    PaintFrame();
    Message.Result = 0;
    return;
  case CM_COLORCHANGED:
    TCustomControl::Dispatch(Message);
    InvalidateGroups();
    return;
  case CM_FOCUSCHANGED: {
    TCustomControl::Dispatch(Message);
    auto* focused = reinterpret_cast<TWinControl*>(Message.LParam);
    if (!focused || focused == this) return;
    // When focus moves to a control inside a closed group, for instance by the Tab key, the group
    // opens so that the focused control can be seen.
    for (TRzGroup* g : FGroups)
      if (g->ContainsControl(focused)) {
        g->SetOpened(true);
        break;
      }
    return;
  }
  default: break;
  }
  TCustomControl::Dispatch(Message);
}

void TRzGroupBar::Loaded() {
  TCustomControl::Loaded();
  Resize();
  // Keeps the order in which the groups were read, whatever tops they were saved with.
  FReordering = true;
  RealignFor(nullptr);
  FReordering = false;
  // Places the groups even where AlignControls has put the layout off because the parent is still
  // loading.
  if (!FGroups.empty()) ArrangeGroups();
}

void TRzGroupBar::Notification(TComponent* AComponent, TOperation Operation) {
  TCustomControl::Notification(AComponent, Operation);
  // A freed list is past telling of its change links: the references only forget it.
  const bool small = FSmallImages.Notification(AComponent, Operation);
  const bool large = FLargeImages.Notification(AComponent, Operation);
  if (!small && !large) return;
  GroupsMeasureChanged();
  InvalidateGroups();
  RealignFor(nullptr);
  Invalidate();
}
