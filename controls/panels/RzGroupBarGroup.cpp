// The group: its settings and writers, opening and closing per bar style, style defaults, the
// mouse behaviour of its caption and items, the outlook scroll buttons and notifications.
//
// Sections: published table and life; writers; style application; opening; geometry; mouse;
// scroll buttons; messages and notifications.

#include <algorithm>

#include "controls/panels/RzGroupBar.h"
#include "controls/panels/RzSpnEdt.h"
#include "platform/classes/Filer.h"
#include "platform/forms/Forms.h"
#include "platform/forms/Menus.h"
#include "platform/gdi/ImgList.h"
#include "platform/rtl/SysUtils.h"
#include "platform/theme/Themes.h"
#include "platform/user/WinUser.h"

// Settings a linked controller supplies: stored only without a controller, and then only when
// they differ from the default.
#define RZ_PUBLISH_CONTROLLED(Name, Value)                                                         \
  detail::PropEntry<Self, &Self::Name, &Self::Set##Name>(                                          \
      #Name, detail::MakeDefault(Value), true, &detail::CallStored<&Self::NotControlled>),
// The colour variant differs in passing ColorTypeInfo, so that the value is handled as a colour;
// the storing condition is the same.
#define RZ_PUBLISH_CONTROLLED_COLOR(Name, Value)                                                   \
  detail::PropEntryAs<Self, &Self::Name, &Self::Set##Name>(                                        \
      &ColorTypeInfo, #Name, detail::MakeDefault(Value), true,                                     \
      &detail::CallStored<&Self::NotControlled>),

// CaptionColor and Color are stored only while their Default flag is off, since a default colour
// is worked out again from the bar's style. The two fonts are stored only once they have been
// changed by something other than a style. The other defaults must match the values a new group
// starts with.
BEGIN_PUBLISHED(TRzGroup, TCustomControl)
  RZ_PUBLISH_CONTROLLED_COLOR(BorderColor, clBtnHighlight)
  PUBLISH_PROPERTY_DEFAULT(CanClose, true)
  PUBLISH_PROPERTY_STORED_AS(CaptionColor, IsCaptionColorStored, ColorTypeInfo)
  RZ_PUBLISH_CONTROLLED(CaptionColorDefault, true)
  PUBLISH_PROPERTY_STORED(CaptionFont, IsCaptionFontStored)
  RZ_PUBLISH_CONTROLLED(CaptionHeight, 20)
  RZ_PUBLISH_CONTROLLED_COLOR(CaptionHotColor, clHotLight)
  PUBLISH_PROPERTY_DEFAULT(CaptionImageIndex, -1)
  PUBLISH_PROPERTY_DEFAULT(CaptionStyle, csSmall)
  PUBLISH_PROPERTY_STORED_AS(Color, IsColorStored, ColorTypeInfo)
  RZ_PUBLISH_CONTROLLED(ColorDefault, true)
  RZ_PUBLISH_CONTROLLED_COLOR(DividerColor, clHighlight)
  RZ_PUBLISH_CONTROLLED(DividerVisible, false)
  PUBLISH_PROPERTY(GroupController)
  PUBLISH_PROPERTY(Items)
  RZ_PUBLISH_CONTROLLED(ItemHeight, 20)
  RZ_PUBLISH_CONTROLLED_COLOR(ItemHotColor, clHotLight)
  RZ_PUBLISH_CONTROLLED(ItemIndent, Byte(20))
  PUBLISH_PROPERTY(ItemPopupMenu)
  RZ_PUBLISH_CONTROLLED(ItemSelectionStyle, issImage)
  PUBLISH_PROPERTY_STORED(ItemStaticFont, IsItemStaticFontStored)
  RZ_PUBLISH_CONTROLLED(ItemStyle, isSmall)
  PUBLISH_PROPERTY(LargeImages)
  PUBLISH_PROPERTY(SmallImages)
  PUBLISH_PROPERTY_DEFAULT(Opened, true)
  PUBLISH_PROPERTY_DEFAULT(OpenedHeight, 50)
  RZ_PUBLISH_CONTROLLED_COLOR(SelectionColor, clBtnFace)
  RZ_PUBLISH_CONTROLLED_COLOR(SelectionShadowColor, clBtnShadow)
  RZ_PUBLISH_CONTROLLED_COLOR(SelectionFrameColor, cl3DDkShadow)
  RZ_PUBLISH_CONTROLLED(ShowItemSelection, false)
  RZ_PUBLISH_CONTROLLED(Special, false)
  RZ_PUBLISH_CONTROLLED(UseGradients, true)
  PUBLISH_PROPERTY(Caption)
  PUBLISH_PROPERTY_DEFAULT(ParentColor, false)
  PUBLISH_PROPERTY_DEFAULT(DoubleBuffered, true)
  PUBLISH_PROPERTY(Hint)
  PUBLISH_PROPERTY(OnCanOpen)
  PUBLISH_PROPERTY(OnCanClose)
  PUBLISH_PROPERTY(OnOpen)
  PUBLISH_PROPERTY(OnClose)
  PUBLISH_PROPERTY(OnMouseOverItem)
  PUBLISH_PROPERTY(OnItemPopupMenu)
  PUBLISH_DRAG_PROPERTIES
END_PUBLISHED(TRzGroup, TCustomControl)
#undef RZ_PUBLISH_CONTROLLED
#undef RZ_PUBLISH_CONTROLLED_COLOR

// ---------------------------------------------------------------------------------------------
// Life

TRzGroup::TRzGroup(TComponent* AOwner)
    : TCustomControl(AOwner), FCaptionFont(new TFont), FItems(new TRzGroupItems(this)),
      FItemStaticFont(new TFont), FSmallImagesLink(new TChangeLink),
      FLargeImagesLink(new TChangeLink) {
  SetControlStyle(ControlStyle() + TControlStyle{csAcceptsControls, csSetCaption});
  SetDoubleBuffered(true);
  Font()->SetColor(clWindowText);
  // Setting the font colour above runs FontChanged, which marks the font as changed. The mark is
  // taken back because this is the starting colour, and ApplyBarStyle leaves a changed font alone.
  FFontChanged = false;
  FCaptionFont->Assign(Font());
  FCaptionFont->SetStyle(TFontStyles{fsBold});
  FCaptionFont->SetColor(clHighlight);
  FItemStaticFont->Assign(Font());
  // Attached after the fonts have their starting values, so that setting them up does not mark
  // them as changed and have them stored.
  FCaptionFont->SetOnChange(MakeEvent<&TRzGroup::CaptionFontChange>(this));
  FItemStaticFont->SetOnChange(MakeEvent<&TRzGroup::ItemStaticFontChange>(this));
  FCaptionDownColor = GroupDownColor(FCaptionHotColor);
  FItemDownColor = GroupDownColor(FItemHotColor);
  TCustomControl::SetParentColor(false);
  SetBounds(Left(), Top(), 100, 50);
  FSmallImagesLink->SetOnChange(MakeEvent<&TRzGroup::ImageListChange>(this));
  FLargeImagesLink->SetOnChange(MakeEvent<&TRzGroup::ImageListChange>(this));
  // The buttons are child controls of the group for its whole life and stay hidden until
  // UpdateScrollButtons needs them. Code that asks whether the group is empty must therefore not
  // count them; HasOnlyScrollButtons does that.
  for (TRzRapidFireButton** b : {&FScrollUpButton, &FScrollDownButton}) {
    *b = new TRzRapidFireButton(this);
    (*b)->SetVisible(false);
    (*b)->SetParent(this);
    (*b)->SetBounds(0, 0, 17, 17);
  }
  FScrollUpButton->SetScrollStyle(scsUp);
  FScrollDownButton->SetScrollStyle(scsDown);
  FScrollUpButton->SetOnClick(MakeEvent<&TRzGroup::ScrollUpClick>(this));
  FScrollDownButton->SetOnClick(MakeEvent<&TRzGroup::ScrollDownClick>(this));
}

TRzGroup::~TRzGroup() {
  // The group leaves its controller and its bar while its items and lists still exist, because
  // leaving the bar can open a neighbour and realign the rest. If the bar was destroyed first, it
  // has already cleared FGroupBar.
  if (FGroupController) FGroupController->Unlink(this);
  FGroupController.Set(nullptr);
  if (FGroupBar) FGroupBar->RemoveGroup(this);
  // The reset clears the pointer before the items are destroyed, so group code reached meanwhile
  // finds no list and takes its guarded path.
  FItems.reset();
  if (FSmallImages) FSmallImages->UnRegisterChanges(FSmallImagesLink.get());
  if (FLargeImages) FLargeImages->UnRegisterChanges(FLargeImagesLink.get());
}

// ---------------------------------------------------------------------------------------------
// Writers

void TRzGroup::SetBorderColor(TColor Value) {
  if (!SetIfChanged(FBorderColor, Value)) return;
  Invalidate();
}

void TRzGroup::SetSelectionColor(TColor Value) {
  if (!SetIfChanged(FSelectionColor, Value)) return;
  Invalidate();
}

void TRzGroup::SetSelectionShadowColor(TColor Value) {
  if (!SetIfChanged(FSelectionShadowColor, Value)) return;
  Invalidate();
}

void TRzGroup::SetSelectionFrameColor(TColor Value) {
  if (!SetIfChanged(FSelectionFrameColor, Value)) return;
  Invalidate();
}

void TRzGroup::SetShowItemSelection(bool Value) {
  if (!SetIfChanged(FShowItemSelection, Value)) return;
  Invalidate();
}

void TRzGroup::SetItemSelectionStyle(TRzItemSelectionStyle Value) {
  if (!SetIfChanged(FItemSelectionStyle, Value)) return;
  Invalidate();
}

void TRzGroup::SetSpecial(bool Value) {
  if (!SetIfChanged(FSpecial, Value)) return;
  Invalidate();
}

void TRzGroup::SetUseGradients(bool Value) {
  if (!SetIfChanged(FUseGradients, Value)) return;
  Invalidate();
}

void TRzGroup::SetDividerColor(TColor Value) {
  if (!SetIfChanged(FDividerColor, Value)) return;
  Invalidate();
}

void TRzGroup::SetDividerVisible(bool Value) {
  if (!SetIfChanged(FDividerVisible, Value)) return;
  Invalidate();
}

// Item height, indent and style change the content height, so their writers go through
// UpdateLayout, which asks the bar for a batched layout. The colour and selection writers above
// just repaint.
void TRzGroup::SetItemHeight(Integer Value) {
  if (!SetIfChanged(FItemHeight, Value)) return;
  UpdateLayout();
  Invalidate();
}

void TRzGroup::SetItemIndent(Byte Value) {
  if (!SetIfChanged(FItemIndent, Value)) return;
  UpdateLayout();
  Invalidate();
}

void TRzGroup::SetItemStyle(TRzItemStyle Value) {
  if (!SetIfChanged(FItemStyle, Value)) return;
  UpdateLayout();
  Invalidate();
}

void TRzGroup::SetCaptionImageIndex(Integer Value) {
  FCaptionImageIndex = Value;
  UpdateLayout();
  // The bar is repainted too, since an image higher than the caption is partly drawn on the bar's
  // surface.
  if (FGroupBar) FGroupBar->Invalidate();
  Invalidate();
}

void TRzGroup::SetCaptionStyle(TRzCaptionStyle Value) {
  FCaptionStyle = Value;
  UpdateLayout();
  if (FGroupBar) FGroupBar->Invalidate();
  Invalidate();
}

void TRzGroup::SetCaptionHotColor(TColor Value) {
  FCaptionHotColor = Value;
  // The pressed colours are derived from the hot colours and have no writer of their own, so they
  // are worked out again whenever a hot colour changes.
  FCaptionDownColor = GroupDownColor(FCaptionHotColor);
  FItemDownColor = GroupDownColor(FItemHotColor);
  Invalidate();
}

void TRzGroup::SetItemHotColor(TColor Value) {
  FItemHotColor = Value;
  FCaptionDownColor = GroupDownColor(FCaptionHotColor);
  FItemDownColor = GroupDownColor(FItemHotColor);
  Invalidate();
}

// An assigned colour no longer follows the style, also when it equals the current one (a
// controller's push of the same colour makes it the group's own).
void TRzGroup::SetCaptionColor(TColor Value) {
  FCaptionColorDefault = false;
  if (!SetIfChanged(FCaptionColor, Value)) return;
  Invalidate();
}

void TRzGroup::SetColor(TColor Value) {
  FColorDefault = false;
  if (Color() == Value) return;
  TCustomControl::SetColor(Value);
  Invalidate();
}

// Reads FAppliedBarStyle, so a caller changing the style must set that field first, as
// ApplyBarStyle does. In the task list the group's colour is the bar's own, so the group blends
// into it.
void TRzGroup::DefaultColors(TColor& CaptionDefault, TColor& ColorDefaultValue) const {
  CaptionDefault = clHighlightText;
  ColorDefaultValue = clBtnFace;
  switch (FAppliedBarStyle) {
  case gbsCategoryView: {
    CaptionDefault = clHighlightText;
    ColorDefaultValue = clBtnFace;
    COLORREF fill;
    // If the theme is off or has no such colour, the clBtnFace set above stands.
    if (Themed() && ThemeServices().GetElementColor({teExplorerBar, 5, 0}, TMT_FILLCOLOR, fill))
      ColorDefaultValue = TColor(fill);
    break;
  }
  case gbsTaskList:
    CaptionDefault = clWindow;
    ColorDefaultValue = FGroupBar ? FGroupBar->Color() : clWindow;
    break;
  case gbsOutlook:
    CaptionDefault = clBtnFace;
    ColorDefaultValue = clBtnShadow;
    break;
  }
}

// Turning the flag on takes the style's colour at once. Turning it off keeps the current colour,
// which then counts as the group's own and is stored.
void TRzGroup::SetCaptionColorDefault(bool Value) {
  FCaptionColorDefault = Value;
  if (!Value) return;
  TColor cap, col;
  DefaultColors(cap, col);
  FCaptionColor = cap;
  Invalidate();
}

void TRzGroup::SetColorDefault(bool Value) {
  FColorDefault = Value;
  if (!Value) return;
  TColor cap, col;
  DefaultColors(cap, col);
  // Goes to the base class because the group's own SetColor would clear the FColorDefault flag
  // that has just been set.
  TCustomControl::SetColor(col);
  if (FAppliedBarStyle == gbsTaskList) TCustomControl::SetParentColor(true);
  Invalidate();
}

void TRzGroup::SetCanClose(bool Value) {
  if (FAppliedBarStyle != gbsCategoryView || FCanClose == Value) return;
  // The group has to open while closing is still allowed: in the category view SetOpened refuses
  // any change once FCanClose is false, so the other order would leave a closed group stuck.
  if (!Value) SetOpened(true);
  FCanClose = Value;
  Invalidate();
}

// Assign runs the font's change event, which marks the font as changed and repaints, so nothing
// more is needed here.
void TRzGroup::SetCaptionFont(TFont* Value) { FCaptionFont->Assign(Value); }
void TRzGroup::SetItemStaticFont(TFont* Value) { FItemStaticFont->Assign(Value); }
void TRzGroup::SetItems(TRzGroupItems* Value) { FItems->Assign(Value); }

void TRzGroup::SetCaptionHeight(Integer Value) {
  // Anything below 16 is raised to 16, so a request for 10 gives the same caption as one for 16,
  // and counts as no change if that is the current height.
  Value = std::max<Integer>(Value, 16);
  if (!SetIfChanged(FCaptionHeight, Value)) return;
  MeasureChanged();
  Invalidate();
  // Realigns at once with this group as the asking one, so an open group is also brought into
  // view.
  if (FGroupBar) FGroupBar->RealignFor(this);
}

void TRzGroup::SetItemPopupMenu(TPopupMenu* Value) { FItemPopupMenu.Set(Value); }

// The old list lets go of the link before the reference changes. Null does not leave the group
// without images: EffectiveSmallImages then falls back to the bar's list.
void TRzGroup::SetSmallImages(TCustomImageList* Value) {
  if (FSmallImages) FSmallImages->UnRegisterChanges(FSmallImagesLink.get());
  FSmallImages.Set(Value);
  if (Value) Value->RegisterChanges(FSmallImagesLink.get());
  UpdateLayout();
  Invalidate();
}

void TRzGroup::SetLargeImages(TCustomImageList* Value) {
  if (FLargeImages) FLargeImages->UnRegisterChanges(FLargeImagesLink.get());
  FLargeImages.Set(Value);
  if (Value) Value->RegisterChanges(FLargeImagesLink.get());
  UpdateLayout();
  Invalidate();
}

void TRzGroup::ImageListChange(TObject*) { UpdateLayout(); }

void TRzGroup::SetGroupController(TRzGroupController* Value) {
  if (FGroupController == Value) return;
  // The old controller is told while the reference still points to it. The new reference is in
  // place before Link, so group code that Link calls already sees the new controller.
  if (FGroupController) FGroupController->Unlink(this);
  FGroupController.Set(Value);
  if (Value) Value->Link(this);
}

void TRzGroup::SetOpenedHeight(Integer Value) {
  if (!SetIfChanged(FOpenedHeight, Value)) return;
  const TComponentState st = ComponentState();
  // At run time a group with neither items nor child controls of its own has a fixed open height:
  // assigning 200 gives 50. While designing or loading the value is kept, since items or controls
  // may still come.
  if (!st.Contains(csDesigning) && !st.Contains(csLoading) && FItems && FItems->Count() == 0 &&
      HasOnlyScrollButtons())
    FOpenedHeight = 50;
  if (FOpened) SetHeight(FOpenedHeight);
}

void TRzGroup::SetBounds(int ALeft, int ATop, int AWidth, int AHeight) {
  // A resize of an open, visible group remembers its height as the open height.
  if (FOpened && Visible() && AHeight != Height()) FOpenedHeight = AHeight;
  // Compared before the inherited call, after which Width and Height already return the new
  // values.
  const bool resized = AWidth != Width() || AHeight != Height();
  TCustomControl::SetBounds(ALeft, ATop, AWidth, AHeight);
  // The constructor sets bounds before the scroll buttons exist, hence the test for the pointer.
  if (resized && FScrollUpButton) {
    PlaceScrollButtons();
    UpdateScrollButtons();
  }
}

void TRzGroup::ChangeScale(int M, int D) {
  TCustomControl::ChangeScale(M, D);
  if (D != 0) FOpenedHeight = FOpenedHeight * M / D;
}

bool TRzGroup::HasOnlyScrollButtons() const {
  for (int i = 0; i < ControlCount(); ++i) {
    TControl* c = Controls(i);
    if (c != FScrollUpButton && c != FScrollDownButton) return false;
  }
  return true;
}

// ---------------------------------------------------------------------------------------------
// Fonts

void TRzGroup::CaptionFontChange(TObject*) {
  // FApplyingStyle tells a change made by a style or by the group's Font from one made by the
  // user. Once marked, the caption font is stored and no longer follows either of them.
  if (!FApplyingStyle) FCaptionFontChanged = true;
  Invalidate();
}

void TRzGroup::ItemStaticFontChange(TObject*) {
  if (!FApplyingStyle) FItemStaticFontChanged = true;
  UpdateLayout();
  Invalidate();
}

void TRzGroup::FontChanged(TObject* Sender) {
  TCustomControl::FontChanged(Sender);
  MeasureChanged();
  // The event can arrive during construction before the caption font exists, and it also comes
  // from ApplyBarStyle; neither counts as a change by the user.
  if (FApplyingStyle || !FCaptionFont) return;
  FFontChanged = true;
  const bool wasApplying = FApplyingStyle;
  // Set so that the font changes below do not mark the caption and item fonts as the user's own.
  FApplyingStyle = true;
  // The caption takes name and height from the new font but keeps its own colour and stays bold.
  // The static item font below is copied whole.
  if (!FCaptionFontChanged) {
    FCaptionFont->SetName(Font()->Name());
    FCaptionFont->SetHeight(Font()->Height());
    FCaptionFont->SetStyle(FCaptionFont->Style() + TFontStyles{fsBold});
  }
  if (!FItemStaticFontChanged) FItemStaticFont->Assign(Font());
  FApplyingStyle = wasApplying;
  if (FGroupBar) FGroupBar->RealignFor(this);
  Invalidate();
}

bool TRzGroup::IsCaptionColorStored() const { return NotControlled() && !FCaptionColorDefault; }
bool TRzGroup::IsColorStored() const { return NotControlled() && !FColorDefault; }
bool TRzGroup::IsCaptionFontStored() const { return NotControlled() && FCaptionFontChanged; }
bool TRzGroup::IsItemStaticFontStored() const { return NotControlled() && FItemStaticFontChanged; }

// ---------------------------------------------------------------------------------------------
// Style application

void TRzGroup::ApplyBarStyle(TRzGroupBarStyle Style) {
  MeasureChanged();
  // Remembered because the old style decides below which settings are brought back.
  const TRzGroupBarStyle from = FAppliedBarStyle;
  const bool changed = from != Style;
  // Must be set before DefaultColors, which picks its colours by this field.
  FAppliedBarStyle = Style;
  struct StyleDefaults {
    bool CaptionBold;
    TColor CaptionFontColor;
  };
  // Rows are indexed by the value of the style and have to stay in the order of the enumeration.
  static const StyleDefaults table[] = {
      {true, clHighlight}, {true, clWindowText}, {false, clWindowText}};
  const StyleDefaults& d = table[Style];
  TColor cap, col;
  DefaultColors(cap, col);
  FApplyingStyle = true;
  if (FColorDefault) {
    TCustomControl::SetColor(col);
    if (Style == gbsTaskList) TCustomControl::SetParentColor(true);
  }
  if (FCaptionColorDefault) FCaptionColor = cap;
  // This runs FontChanged, which returns early while FApplyingStyle is set, so the font still
  // counts as unchanged and the next style can recolour it.
  if (!FFontChanged) Font()->SetColor(clWindowText);
  if (!FCaptionFontChanged) {
    FCaptionFont->SetStyle(d.CaptionBold ? TFontStyles{fsBold} : TFontStyles{});
    FCaptionFont->SetColor(d.CaptionFontColor);
  }
  FApplyingStyle = false;
  const bool loading = ComponentState().Contains(csLoading);
  switch (Style) {
  case gbsCategoryView:
    FDividerColor = clHighlight;
    // Only a real change of style hides the divider; applying the category view again keeps a
    // divider that was switched on.
    if (changed) FDividerVisible = false;
    // The task list switched closing off and the Outlook style left all groups but one closed.
    // Both are undone on the way back to the category view.
    if (from == gbsTaskList) FCanClose = true;
    if (from == gbsOutlook) FOpened = true;
    break;
  case gbsTaskList:
    FDividerVisible = true;
    FDividerColor = clHighlight;
    FCanClose = false;
    if (from == gbsOutlook) FOpened = true;
    break;
  case gbsOutlook:
    FCanClose = true;
    // Outside loading the first group is the open one. While a form is read, the stored Opened
    // values decide.
    if (!loading) FOpened = GroupIndex() <= 0;
    break;
  }
  // An empty group that leaves the Outlook style starts again with the open height of 50 that
  // SetOpenedHeight also gives it.
  if (from == gbsOutlook && Style != gbsOutlook && FItems && FItems->Count() == 0 &&
      HasOnlyScrollButtons())
    FOpenedHeight = 50;
  UpdateScrollButtons();
  Invalidate();
}

// ---------------------------------------------------------------------------------------------
// Opening and closing

void TRzGroup::SetOpened(bool Value) {
  // Without a bar there is no style to obey, so the value is just kept, with no events and no
  // question whether it is allowed.
  if (!FGroupBar) {
    FOpened = Value;
    return;
  }
  if (Value == FOpened) return;
  bool allowed = true;
  // The handler asked depends on the current state, so OnCanClose is asked for an open group and
  // OnCanOpen for a closed one. A refusal ends the call before anything has changed.
  if (FOpened) {
    if (FOnCanClose) FOnCanClose(this, allowed);
  } else if (FOnCanOpen) FOnCanOpen(this, allowed);
  if (!allowed) return;
  switch (FAppliedBarStyle) {
  case gbsCategoryView:
    // Refuses both directions, which is why SetCanClose opens the group before it clears the flag.
    if (!FCanClose) return;
    FOpened = Value;
    if (Value) {
      if (FOnOpen) FOnOpen(this);
    } else if (FOnClose) FOnClose(this);
    // Comes after the state change and its event. This alignment gives the group its new height,
    // closes the others in exclusive mode and brings an opened group into view. Called from within
    // an alignment it returns at once, and the running pass does the work.
    FGroupBar->RealignFor(this);
    if (Value)
      for (int i = 0; i < ControlCount(); ++i) Controls(i)->Invalidate();
    break;
  case gbsTaskList: FOpened = true; break;
  case gbsOutlook: {
    // In this style a group closes only because another one opens; a direct request to close is
    // dropped, so that one group stays open.
    if (!Value) return;
    FOpened = true;
    for (Integer i = 0; i < FGroupBar->GetGroupCount(); ++i) {
      TRzGroup* g = FGroupBar->GetGroup(i);
      if (g == this) continue;
      // Written directly, as SetOpened(false) is refused in this style. The others are therefore
      // not asked through OnCanClose; they are just told through OnClose.
      g->FOpened = false;
      if (g->FOnClose) g->FOnClose(g);
    }
    if (FOnOpen) FOnOpen(this);
    FGroupBar->RealignFor(this);
    break;
  }
  }
}

void TRzGroup::ToggleOpened() { SetOpened(!FOpened); }

// ---------------------------------------------------------------------------------------------
// Bar membership and geometry

void TRzGroup::SetParent(TWinControl* AParent) {
  if (AParent && !dynamic_cast<TRzGroupBar*>(AParent))
    throw ERzGroupBarError("TRzGroup components can only be placed in a TRzGroupBar component");
  TCustomControl::SetParent(AParent);
}

// Called when a form is read. Going through SetGroupBar puts the group in the bar's list; setting
// the parent alone would leave it out of the arrangement.
void TRzGroup::SetParentComponent(TComponent* Value) {
  if (auto* bar = dynamic_cast<TRzGroupBar*>(Value)) SetGroupBar(bar);
  else TCustomControl::SetParentComponent(Value);
}

TComponent* TRzGroup::GetParentComponent() const {
  return FGroupBar ? static_cast<TComponent*>(FGroupBar) : TCustomControl::GetParentComponent();
}

void TRzGroup::SetGroupBar(TRzGroupBar* Bar) {
  // The early return also keeps a group from being added twice to the same bar, as AddGroup
  // appends without looking. Otherwise the group leaves the old bar before it joins the new one,
  // and a null bar just takes it out.
  if (Bar == FGroupBar) return;
  if (FGroupBar) FGroupBar->RemoveGroup(this);
  SetParent(Bar);
  if (Bar) Bar->AddGroup(this);
}

Integer TRzGroup::GroupIndex() const {
  if (!FGroupBar) return -1;
  const auto& l = FGroupBar->FGroups;
  auto it = std::find(l.begin(), l.end(), this);
  return it == l.end() ? -1 : Integer(it - l.begin());
}

void TRzGroup::SetGroupIndex(Integer Value) {
  if (!FGroupBar) return;
  auto& l = FGroupBar->FGroups;
  const Integer count = Integer(l.size());
  if (Value > count - 1)
    throw EListError(
        Format("%d is an invalid GroupIndex value. GroupIndex must be between 0 and %d",
               {Value, count - 1}));
  if (Value < 0) throw EListError("List index out of bounds (" + std::to_string(Value) + ")");
  const Integer cur = GroupIndex();
  if (cur == Value) return;
  // Erasing first makes Value the final position: with A, B, C and D, moving A to 2 gives B, C, D
  // and then B, C, A, D.
  l.erase(l.begin() + cur);
  l.insert(l.begin() + Value, this);
  // Keeps AlignControls from sorting the group back by its old top at design time.
  FGroupBar->FReordering = true;
  FGroupBar->RealignFor(this);
  FGroupBar->FReordering = false;
}

// The way for changes in items and metrics to reach the bar. The layout is batched, so the new
// bounds are not yet in place when this returns. In the Outlook style the scroll buttons are
// checked at once, as the content may now fit or no longer fit.
void TRzGroup::UpdateLayout() {
  MeasureChanged();
  if (!FGroupBar) {
    Invalidate();
    return;
  }
  FGroupBar->LayoutChanged();
  if (FAppliedBarStyle == gbsOutlook) UpdateScrollButtons();
  Invalidate();
}

// The group's own list wins over the bar's. The result is null when neither is set, so callers
// have to test it.
TCustomImageList* TRzGroup::EffectiveSmallImages() const {
  if (FSmallImages) return FSmallImages;
  return FGroupBar ? FGroupBar->SmallImages() : nullptr;
}

TCustomImageList* TRzGroup::EffectiveLargeImages() const {
  if (FLargeImages) return FLargeImages;
  return FGroupBar ? FGroupBar->LargeImages() : nullptr;
}

TCustomImageList* TRzGroup::CaptionImages() const {
  return FCaptionStyle == csLarge ? EffectiveLargeImages() : EffectiveSmallImages();
}

Integer TRzGroup::CaptionImageHeight() const {
  TCustomImageList* l = CaptionImages();
  return l && FCaptionImageIndex >= 0 ? l->Height() : 0;
}

Integer TRzGroup::CaptionImageOverhang() const {
  const Integer h = CaptionImageHeight();
  // The part of the image above the caption, plus 4 pixels of space: an image of 24 over a caption
  // of 20 gives 8, one of 16 gives 0. ArrangeGroups leaves this room above the group.
  return FCaptionHeight >= h ? 0 : h - FCaptionHeight + 4;
}

TRzGroupItem* TRzGroup::GetActiveItem() const {
  if (!FItems || FActiveItemIndex < 0 || FActiveItemIndex >= FItems->Count()) return nullptr;
  return FItems->Items(FActiveItemIndex);
}

void TRzGroup::ItemDeleted(Integer Index) {
  // With item 3 active, deleting item 1 moves the active index to 2, and deleting item 3 itself
  // leaves no active item.
  if (Index == FActiveItemIndex) FActiveItemIndex = -1;
  else if (Index >= 0 && Index < FActiveItemIndex) --FActiveItemIndex;
  if (Index >= 0 && Index < FTopItemIndex) --FTopItemIndex;
  // The first shown item stays within the items that remain (the item at Index still counts).
  const Integer remaining = FItems ? FItems->Count() - 1 : 0;
  // Five items with the first shown at 4: deleting the last leaves four, so the index becomes 3.
  // When no item remains the result is 0.
  FTopItemIndex = std::max<Integer>(0, std::min<Integer>(FTopItemIndex, remaining - 1));
  // The item is still in the list at this point, so it can be compared; keeping the pointer would
  // leave it aimed at a deleted item.
  if (FPopupItem && FItems && FItems->Count() > Index && Index >= 0 &&
      FItems->Items(Index) == FPopupItem)
    FPopupItem = nullptr;
}

void TRzGroup::ItemInserted(Integer Index) {
  // An item inserted at or before the active one pushes it down: with item 2 active, inserting at
  // 2 makes it 3, while inserting at 3 changes nothing.
  if (FActiveItemIndex >= 0 && Index <= FActiveItemIndex) ++FActiveItemIndex;
}

void TRzGroup::SetTopItemIndex(Integer Value) {
  const Integer last = FItems ? FItems->Count() - 1 : -1;
  // With four items a request for 9 becomes 3. An empty group has -1 as its last index, and the
  // outer bound turns that into 0.
  Value = std::max<Integer>(0, std::min(Value, last));
  if (!SetIfChanged(FTopItemIndex, Value)) return;
  MeasureChanged();
  UpdateScrollButtons();
  Invalidate();
}

// Keeps aligned child controls below the caption and, in the category view, off the one-pixel
// border at the sides and bottom.
void TRzGroup::AdjustClientRect(TRect& Rect) {
  Rect.Top += FCaptionHeight;
  if (FAppliedBarStyle == gbsCategoryView) {
    ++Rect.Left;
    --Rect.Right;
    --Rect.Bottom;
  }
}

void TRzGroup::InitiateAction() {
  if (!FItems) return;
  for (int i = 0; i < FItems->Count(); ++i) FItems->Items(i)->InitiateAction();
}

// ---------------------------------------------------------------------------------------------
// Mouse

bool TRzGroup::HitsItem(const TRzGroupItem* Item, TPoint P) const {
  return PtInRect(Item->TextRect(), P) || PtInRect(Item->ImageRect(), P);
}

Integer TRzGroup::ItemAtPoint(TPoint P) const {
  if (!FItems || !PtInRect(ClientRect(), P)) return -1;
  // Starts at the first shown item, since those before it are scrolled out above. The same start
  // is used in the other searches by position.
  for (int i = std::max<Integer>(FTopItemIndex, 0); i < FItems->Count(); ++i)
    if (HitsItem(FItems->Items(i), P)) return i;
  return -1;
}

void TRzGroup::MouseMove(TShiftState Shift, int X, int Y) {
  TCustomControl::MouseMove(Shift, X, Y);
  const TPoint p(X, Y);
  TRzCaptionState wanted = csNormal;
  bool itemsChanged = false;
  // A caption that cannot close the group does not light up. While it is held down it shows as
  // pressed, and it does so again when the pointer returns to it.
  if (FCanClose && PtInRect(CaptionRect(), p)) {
    wanted = FCaptionPressed ? csDown : csHot;
  } else if (FItems && FItems->Count() > 0 && !ComponentState().Contains(csDesigning)) {
    TRzGroupItem* hot = nullptr;
    // Every differing state is applied in this move; the group repaints once.
    for (int i = std::max<Integer>(FTopItemIndex, 0); i < FItems->Count(); ++i) {
      TRzGroupItem* item = FItems->Items(i);
      TRzCaptionState s = csNormal;
      // The loop does not stop at the item under the pointer, because the one that was hot before
      // has to go back to normal as well.
      if (item->Visible() && item->Clickable() && HitsItem(item, p)) {
        s = item->MouseDownFlag() ? csDown : csHot;
        hot = item;
      }
      if (item->ItemState() != s) {
        item->SetItemState(s);
        itemsChanged = true;
      }
    }
    // Reported on every move that reaches this branch, also with null when the pointer is over no
    // item, so a handler may see the same item many times in a row.
    MouseOverItem(hot);
  }
  if (wanted != FCaptionState || itemsChanged) {
    FCaptionState = wanted;
    Invalidate();
  }
}

void TRzGroup::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TCustomControl::MouseDown(Button, Shift, X, Y);
  const TPoint p(X, Y);
  const bool designing = ComponentState().Contains(csDesigning);
  const bool withItems = Enabled() && FItems && FItems->Count() > 0 && !designing;
  if (Button == mbLeft) {
    if (Enabled() && FCanClose && PtInRect(CaptionRect(), p)) {
      if (!designing && FGroupBar && FGroupBar->CanFocus()) FGroupBar->SetFocus();
      // With the capture, the release arrives here even when the pointer has left the group, so
      // FCaptionPressed cannot stay set. The group toggles in MouseUp, not on the press.
      SetMouseCapture(true);
      FCaptionState = csDown;
      Invalidate();
      FCaptionPressed = true;
    } else if (withItems) {
      for (int i = std::max<Integer>(FTopItemIndex, 0); i < FItems->Count(); ++i) {
        TRzGroupItem* item = FItems->Items(i);
        if (item->Enabled() && item->Visible() && item->Clickable() && HitsItem(item, p)) {
          item->SetItemState(csDown);
          item->SetSelected(true);
          Invalidate();
          // The flag links press and release: MouseUp looks for it to find the item to click, and
          // MouseMove shows a flagged item as pressed.
          item->SetMouseDownFlag(true);
          break;
        }
      }
    }
    // Any enabled visible item hit becomes the active one, clickable or not.
    if (FItems)
      for (int i = std::max<Integer>(FTopItemIndex, 0); i < FItems->Count(); ++i) {
        TRzGroupItem* item = FItems->Items(i);
        if (item->Enabled() && item->Visible() && HitsItem(item, p)) {
          FActiveItemIndex = i;
          break;
        }
      }
  } else if (Button == mbRight && withItems) {
    for (int i = std::max<Integer>(FTopItemIndex, 0); i < FItems->Count(); ++i) {
      TRzGroupItem* item = FItems->Items(i);
      if (item->Enabled() && item->Visible() && HitsItem(item, p)) {
        // A right press merely marks the item, clickable or not; MouseUp opens the popup menu for
        // it.
        item->SetMouseDownFlag(true);
        break;
      }
    }
  }
}

void TRzGroup::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TCustomControl::MouseUp(Button, Shift, X, Y);
  const TPoint p(X, Y);
  if (Button == mbLeft) {
    if (FCaptionPressed) {
      FCaptionPressed = false;
      SetMouseCapture(false);
      FCaptionState = csHot;
      // Releasing outside the caption cancels the press. Inside, the repaint comes first so that
      // the caption is shown released before the open and close handlers run.
      if (PtInRect(CaptionRect(), p)) {
        Repaint();
        ToggleOpened();
      }
      return;
    }
    if (!FItems) return;
    // Starts at 0, not at the first shown item, because the item is found by its flag and the list
    // may have scrolled since the press.
    for (int i = 0; i < FItems->Count(); ++i) {
      TRzGroupItem* item = FItems->Items(i);
      if (!item->MouseDownFlag()) continue;
      item->SetMouseDownFlag(false);
      item->SetItemState(csHot);
      if (HitsItem(item, p)) {
        Repaint();
        // The last use of the item: a click handler may delete items or change the list, so the
        // method returns right after it.
        item->Click();
      }
      return;
    }
  } else if (Button == mbRight && FItems) {
    for (int i = 0; i < FItems->Count(); ++i) {
      TRzGroupItem* item = FItems->Items(i);
      if (!item->MouseDownFlag()) continue;
      item->SetMouseDownFlag(false);
      item->SetItemState(csNormal);
      if (HitsItem(item, p)) {
        Repaint();
        // During the event no popup item is set. It is set for the menu afterwards, before Popup,
        // so that menu handlers can tell which item they are for. ItemDeleted clears it if the
        // item goes away.
        FPopupItem = nullptr;
        if (FOnItemPopupMenu) FOnItemPopupMenu(this, item);
        if (FItemPopupMenu) {
          FPopupItem = item;
          FItemPopupMenu->SetPopupComponent(this);
          // The mouse position is relative to the group, while Popup takes screen coordinates.
          const TPoint s = ClientToScreen(p);
          FItemPopupMenu->Popup(s.X, s.Y);
        }
      }
      return;
    }
  }
}

void TRzGroup::DoContextPopup(TPoint MousePos, bool& Handled) {
  if (FItems)
    for (int i = std::max<Integer>(FTopItemIndex, 0); i < FItems->Count(); ++i) {
      TRzGroupItem* item = FItems->Items(i);
      if (item->Visible() && HitsItem(item, MousePos)) {
        // An item under the pointer has its own menu, opened in MouseUp. Marking the request as
        // handled keeps the group's general context menu from appearing as well.
        Handled = true;
        return;
      }
    }
  TCustomControl::DoContextPopup(MousePos, Handled);
}

void TRzGroup::MouseEnter() {
  if (!ComponentState().Contains(csDesigning)) DoMouseEnter();
}

void TRzGroup::MouseLeave() {
  if (!ComponentState().Contains(csDesigning)) DoMouseLeave();
}

void TRzGroup::DoMouseEnter() {
  TCustomControl::MouseEnter();
  Refresh();
}

void TRzGroup::DoMouseLeave() {
  FCaptionState = csNormal;
  if (FItems)
    for (int i = 0; i < FItems->Count(); ++i) FItems->Items(i)->SetItemState(csNormal);
  // Tells the handler that no item is under the pointer any more, since MouseMove sends nothing
  // once the pointer is outside.
  MouseOverItem(nullptr);
  TCustomControl::MouseLeave();
  Refresh();
}

void TRzGroup::MouseOverItem(TRzGroupItem* Item) {
  if (FOnMouseOverItem) FOnMouseOverItem(this, Item);
}

void TRzGroup::DragOver(TObject* Source, int X, int Y, TDragState State, bool& Accept) {
  TCustomControl::DragOver(Source, X, Y, State, Accept);
  // Items are highlighted only when the inherited handling accepted the drag, so the highlight
  // always marks a possible target.
  if (!Accept || !FItems) return;
  for (int i = 0; i < FItems->Count(); ++i) FItems->Items(i)->SetItemState(csNormal);
  const Integer i = ItemAtPoint(TPoint(X, Y));
  if (i >= 0) FItems->Items(i)->SetItemState(csHot);
  Invalidate();
}

void TRzGroup::DoEndDrag(TObject* Target, int X, int Y) {
  TCustomControl::DoEndDrag(Target, X, Y);
  if (!FItems) return;
  for (int i = 0; i < FItems->Count(); ++i) {
    FItems->Items(i)->SetItemState(csNormal);
    // Clears the marks left by the press that began the drag; otherwise a later MouseUp could take
    // the item as still pressed and click it.
    FItems->Items(i)->SetMouseDownFlag(false);
  }
}

bool TRzGroup::WantsHandCursor(TPoint P) const {
  if (PtInRect(CaptionRect(), P)) {
    if (FAppliedBarStyle == gbsOutlook) return true;
    if (FAppliedBarStyle == gbsCategoryView && FCanClose)
      return !ComponentState().Contains(csDesigning) || P.X >= Width() - 20;
    return false;
  }
  if (!FItems) return false;
  for (int i = std::max<Integer>(FTopItemIndex, 0); i < FItems->Count(); ++i) {
    const TRzGroupItem* item = FItems->Items(i);
    if (item->Enabled() && item->Visible() && item->OnClick() && HitsItem(item, P)) return true;
  }
  return false;
}

// ---------------------------------------------------------------------------------------------
// Outlook scroll buttons

void TRzGroup::PlaceScrollButtons() {
  // Buttons of 17 pixels stand 4 pixels from the right edge: in a client width of 160 they start
  // at 139 and end at 156.
  const int x = ClientWidth() - 21;
  FScrollUpButton->SetBounds(x, FCaptionHeight + 4, 17, 17);
  // A closed group has no room at its bottom, so the down button, hidden then, is parked below the
  // caption.
  if (FOpened) FScrollDownButton->SetBounds(x, ClientHeight() - 21, 17, 17);
  else FScrollDownButton->SetBounds(x, FCaptionHeight + 4, 17, 17);
}

void TRzGroup::UpdateScrollButtons() {
  // SetBounds and ApplyBarStyle may come here before the constructor has made the buttons.
  if (!FScrollUpButton) return;
  bool up = false, down = false;
  if (FAppliedBarStyle == gbsOutlook && FOpened && !ComponentState().Contains(csDesigning)) {
    // The up button shows as soon as an item is scrolled out above, the down button while the
    // content is higher than the client area. Outside the Outlook style both stay hidden, as the
    // bar itself scrolls there.
    up = FTopItemIndex > 0;
    down = FItems && FItems->Count() > 0 && ClientHeight() < ContentHeight(ClientWidth());
  }
  FScrollUpButton->SetVisible(up);
  FScrollDownButton->SetVisible(down);
}

void TRzGroup::ScrollUpClick(TObject*) {
  if (FTopItemIndex > 0) --FTopItemIndex;
  MeasureChanged();
  UpdateScrollButtons();
  Invalidate();
}

void TRzGroup::ScrollDownClick(TObject*) {
  // Moves one item at a time and stops with the last one on top, so with five items the index does
  // not pass 4. MeasureChanged has to run before the buttons are updated, as they compare the
  // content height.
  if (FItems && FTopItemIndex < FItems->Count() - 1) ++FTopItemIndex;
  MeasureChanged();
  UpdateScrollButtons();
  Invalidate();
}

// ---------------------------------------------------------------------------------------------
// Messages and notifications

void TRzGroup::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
  case WM_SETCURSOR:
    if (LoWord(uintptr_t(Message.LParam)) == HTCLIENT && Screen) {
      TPoint p;
      // The message does not carry the pointer position, so it is read here. A result of 1 keeps
      // the default handling from setting another cursor.
      GetCursorPos(&p);
      if (WantsHandCursor(ScreenToClient(p))) {
        ::SetCursor(Screen->Cursors(crHandPoint));
        Message.Result = 1;
        return;
      }
    }
    break;
  case CM_HINTSHOW: {
    auto* info = reinterpret_cast<THintInfo*>(Message.LParam);
    if (FCaptionState == csHot) {
      // The hint holds while the pointer stays in this rectangle, so it covers the whole caption.
      // A result of 0 allows the hint, any other value suppresses it.
      info->CursorRect = CaptionRect();
      info->HintStr = GetShortHint(Hint());
      Message.Result = 0;
      return;
    }
    if (FItems)
      for (int i = 0; i < FItems->Count(); ++i) {
        TRzGroupItem* item = FItems->Items(i);
        if (item->ItemState() != csHot) continue;
        TRect r = item->TextRect();
        // A rectangle of four times -1 stands for no image. Joined in, it would stretch the hint
        // area to the group's top left corner.
        if (item->ImageRect() != TRect(-1, -1, -1, -1)) UnionRect(&r, &r, &item->ImageRect());
        info->CursorRect = r;
        info->HintStr = GetShortHint(item->Hint());
        if (item->ActionLink()) item->ActionLink()->DoShowHint(info->HintStr);
        // Tested after the action has had its chance to change the text, so a hint it empties is
        // not shown.
        Message.Result = info->HintStr.empty() ? 1 : 0;
        return;
      }
    Message.Result = 1;
    return;
  }
  case CM_TEXTCHANGED:
    TCustomControl::Dispatch(Message);
    Invalidate();
    return;
  case CM_DESIGNHITTEST: {
    const TPoint p(GET_X_LPARAM(Message.LParam), GET_Y_LPARAM(Message.LParam));
    const bool caption = PtInRect(CaptionRect(), p);
    // A result of 1 passes the mouse to the group even in the designer, so that groups can be
    // opened there. In the category view the rest of the caption stays with the designer, for
    // selecting and dragging the group.
    Message.Result = caption && (FAppliedBarStyle == gbsOutlook ||
                                 (FAppliedBarStyle == gbsCategoryView && p.X >= Width() - 20))
                         ? 1
                         : 0;
    return;
  }
  default: break;
  }
  TCustomControl::Dispatch(Message);
}

void TRzGroup::Loaded() {
  TCustomControl::Loaded();
  if (FItems)
    for (int i = 0; i < FItems->Count(); ++i) {
      TRzGroupItem* item = FItems->Items(i);
      // An action may be read after the item that refers to it, so its values are taken over again
      // now that loading is done.
      if (item->Action()) item->ActionChange(item->Action(), true);
    }
  PlaceScrollButtons();
}

void TRzGroup::Notification(TComponent* AComponent, TOperation Operation) {
  TCustomControl::Notification(AComponent, Operation);
  // A freed list is past telling of its change links: the references only forget it.
  const bool small = FSmallImages.Notification(AComponent, Operation);
  const bool large = FLargeImages.Notification(AComponent, Operation);
  if (small || large) {
    UpdateLayout();
    Invalidate();
  }
  if (Operation != opRemove) return;
  // Unlinked while the reference still points to the controller; the next call makes the reference
  // forget it.
  if (AComponent == FGroupController) FGroupController->Unlink(this);
  FGroupController.Notification(AComponent, Operation);
  FItemPopupMenu.Notification(AComponent, Operation);
  if (FItems)
    for (int i = 0; i < FItems->Count(); ++i) {
      TRzGroupItem* item = FItems->Items(i);
      // No early end to the loop, as several items may share the freed action and each must let go
      // of it.
      if (item->Action() == AComponent) item->SetAction(nullptr);
    }
}
