// The group bar family, part one: the items, their collection and action link, and the group
// controller. The group is in RzGroupBarGroup.cpp, its painting and item geometry in
// RzGroupBarPaint.cpp, the bar in RzGroupBarBar.cpp.
//
// Sections: shared helpers; items; collection; action link; controller.

#include "controls/panels/RzGroupBar.h"

#include "platform/classes/Filer.h"
#include "platform/forms/Menus.h"
#include "platform/gdi/Graphics.h"

// Defines the entries of a group, the collection that owns them, the link between an entry and an
// action, and a component that gives many groups the same look. Entry setters report changes
// through the collection, whose Update has the group lay itself out again. An action's values
// reach an entry in two ways: ActionChange copies them in bulk, and the link's setters forward
// single ones. The controller keeps a list of linked groups, and its property setters pass a
// numeric code to UpdateGroups that picks the setting to push, with 0 meaning the whole set.
// Between BeginUpdate and EndUpdate these pushes are held back, and EndUpdate makes up for them
// with one full push.
IMPLEMENT_CLASS(ERzGroupBarError, Exception)

// ---------------------------------------------------------------------------------------------
// Shared helpers

TColor GroupDownColor(TColor HotColor) { return MixColors(clBtnShadow, HotColor, 128); }

// Drops each single '&' and turns each pair into one literal '&'. "&Save && E&xit" becomes "Save &
// Exit", while a '&' at the very end is kept, so "A&" stays "A&".
AnsiString StripAccelerators(const AnsiString& Caption) {
  AnsiString out;
  out.reserve(Caption.size());
  for (size_t i = 0; i < Caption.size(); ++i) {
    const bool last = i + 1 == Caption.size();
    // The test for the last character also guards the read of Caption[i + 1] below.
    if (Caption[i] == '&' && !last) {
      if (Caption[i + 1] == '&') {
        out += '&';
        // Steps over the second '&' of the pair so that it cannot start a new one: "&&&&" gives
        // "&&".
        ++i;
      }
      // Only the marker is dropped here; the letter after it is copied by the next pass.
      continue;
    }
    out += Caption[i];
  }
  return out;
}

// ---------------------------------------------------------------------------------------------
// Items

BEGIN_PUBLISHED(TRzGroupItem, TCollectionItem)
  PUBLISH_PROPERTY(Action)
  PUBLISH_PROPERTY_STORED(Caption, IsCaptionStored)
  PUBLISH_PROPERTY_DEFAULT(DisabledIndex, -1)
  PUBLISH_PROPERTY_STORED(Enabled, IsEnabledStored)
  PUBLISH_PROPERTY_DEFAULT_AS(FontColor, clNone, ColorTypeInfo)
  PUBLISH_PROPERTY_DEFAULT(FontStyle, TFontStyles{})
  PUBLISH_PROPERTY_STORED(Hint, IsHintStored)
  PUBLISH_PROPERTY_STORED(ImageIndex, IsImageIndexStored)
  PUBLISH_PROPERTY_DEFAULT(IndentLevel, Byte(0))
  PUBLISH_PROPERTY_DEFAULT(Selected, false)
  PUBLISH_PROPERTY_DEFAULT(Tag, 0)
  PUBLISH_PROPERTY_DEFAULT(Visible, true)
  PUBLISH_PROPERTY_STORED(OnClick, IsOnClickStored)
END_PUBLISHED(TRzGroupItem, TCollectionItem)

TRzGroupItem::TRzGroupItem(TCollection* Collection) : TCollectionItem(Collection) {
  NameForDesigner();
}

// Runs from the constructor and again from Notify, and does nothing once a caption exists. The
// item at index 0 becomes "Item1". The field is written directly, so FCaptionChanged stays false
// and ActionChange may still replace this made-up name with an action's caption. During loading
// nothing is made up, as the stored caption may still be on its way.
void TRzGroupItem::NameForDesigner() {
  TRzGroup* g = GetGroup();
  if (g && FCaption.empty() && g->ComponentState().Contains(csDesigning) &&
      !g->ComponentState().Contains(csLoading))
    FCaption = "Item" + std::to_string(Index() + 1);
}

// ActionClientRemoved answers the ActionClientAdded sent by SetAction, so it goes out only when a
// link exists. The link must therefore be tested before it is released.
TRzGroupItem::~TRzGroupItem() {
  if (TRzGroup* g = GetGroup()) {
    g->ItemDeleted(Index());
    if (FActionLink) g->ActionClientRemoved();
  }
  FActionLink.reset();
}

// Null when the item is in no collection, in one of another kind, or in one without a group, so
// callers test the result.
TRzGroup* TRzGroupItem::GetGroup() const {
  auto* items = dynamic_cast<TRzGroupItems*>(Collection());
  return items ? items->Group() : nullptr;
}

TBasicAction* TRzGroupItem::Action() const { return FActionLink ? FActionLink->Action() : nullptr; }

// Reports a change only when the item starts or stops being clickable. Replacing one handler with
// another, or clearing the handler of an item that still has an action, causes no new layout.
void TRzGroupItem::SetOnClick(TNotifyEvent Value) {
  const bool was = Clickable();
  FOnClick = Value;
  if (Clickable() != was) ChangedAll();
}

bool TRzGroupItem::Clickable() const { return FOnClick != nullptr || Action() != nullptr; }

// The setters from here to SetVisible share one pattern: an equal value ends the call early, so
// repeated assignments cost no layout.
void TRzGroupItem::SetDisabledIndex(Integer Value) {
  if (!SetIfChanged(FDisabledIndex, Value)) return;
  ChangedAll();
}

void TRzGroupItem::SetEnabled(bool Value) {
  if (!SetIfChanged(FEnabled, Value)) return;
  ChangedAll();
}

void TRzGroupItem::SetFontColor(TColor Value) {
  if (!SetIfChanged(FFontColor, Value)) return;
  ChangedAll();
}

void TRzGroupItem::SetFontStyle(TFontStyles Value) {
  if (!SetIfChanged(FFontStyle, Value)) return;
  ChangedAll();
}

void TRzGroupItem::SetImageIndex(Integer Value) {
  if (!SetIfChanged(FImageIndex, Value)) return;
  ChangedAll();
}

void TRzGroupItem::SetIndentLevel(Byte Value) {
  if (!SetIfChanged(FIndentLevel, Value)) return;
  ChangedAll();
}

void TRzGroupItem::SetVisible(bool Value) {
  if (!SetIfChanged(FVisible, Value)) return;
  ChangedAll();
}

void TRzGroupItem::SetCaption(const AnsiString& Value) {
  if (FCaption == Value) return;
  FCaption = Value;
  // Tells ActionChange that the caption was set through this setter, so that an action still being
  // loaded does not overwrite it.
  FCaptionChanged = true;
  ChangedAll();
}

// There is no early return for an equal value: selecting an item again still clears the others and
// renews the active index.
void TRzGroupItem::SetSelected(bool Value) {
  FSelected = Value;
  TRzGroup* g = GetGroup();
  if (Value && g) {
    // Selection is exclusive within the group once the group stands in a shown bar.
    if (g->GroupBar() && g->GroupBar()->Parent()) {
      TRzGroupItems* items = g->Items();
      for (int i = 0; i < items->Count(); ++i) {
        TRzGroupItem* other = items->Items(i);
        // The nested call passes false and so skips this whole branch, which ends the recursion
        // after one level. With item 0 selected and item 2 being selected, item 0 is cleared here
        // and the active index becomes 2.
        if (other != this && other->Selected()) other->SetSelected(false);
      }
    }
    // Set only on selection; clearing an item leaves the group's active index as it was.
    g->FActiveItemIndex = Index();
  }
  Changed(false);
}

// A link exists exactly while the item has been given an action, and the group is told when one
// comes or goes. Passing null drops the link but keeps the caption, hint and other values copied
// earlier.
void TRzGroupItem::SetAction(TBasicAction* Value) {
  TRzGroup* g = GetGroup();
  if (!Value) {
    if (FActionLink) {
      FActionLink.reset();
      if (g) g->ActionClientRemoved();
      ChangedAll();
    }
    return;
  }
  // Changing from one action to another reuses the link, so the group hears of one added client
  // per item and its later removal stays balanced.
  if (!FActionLink) {
    if (g) g->ActionClientAdded();
    FActionLink = std::make_unique<TRzGroupItemActionLink>(this);
  }
  FActionLink->SetAction(Value);
  FActionLink->SetOnChange(MakeEvent<&TRzGroupItem::DoActionChange>(this));
  ChangedAll();
  // While the action is still loading, CheckDefaults is true, so values already set on the item
  // win over the action's.
  ActionChange(Value, Value->ComponentState().Contains(csLoading));
  // The group registers for the notice because a collection item is no component and cannot
  // receive one when the action is destroyed.
  if (g) Value->FreeNotification(g);
}

void TRzGroupItem::DoActionChange(TObject* Sender) {
  // Ignores a notice from any object other than the action linked now.
  if (Sender == Action()) ActionChange(Sender, false);
}

// Without CheckDefaults every value is copied. With it, a value is copied only where the item
// still holds its default: an image index of -1 is replaced but 3 stays, and an item already
// disabled or hidden stays so. An action that is no TCustomAction has none of these values and
// changes nothing.
void TRzGroupItem::ActionChange(TObject* Sender, bool CheckDefaults) {
  auto* a = dynamic_cast<TCustomAction*>(Sender);
  if (!a) return;
  if (!CheckDefaults || FCaption.empty() || !FCaptionChanged) SetCaption(a->Caption());
  if (!CheckDefaults || FEnabled) SetEnabled(a->Enabled());
  if (!CheckDefaults || FHint.empty()) SetHint(a->Hint());
  if (!CheckDefaults || FImageIndex == -1) SetImageIndex(a->ImageIndex());
  if (!CheckDefaults || FVisible) SetVisible(a->Visible());
  if (!CheckDefaults || !FOnClick) SetOnClick(a->OnExecute());
}

void TRzGroupItem::InitiateAction() {
  if (FActionLink) FActionLink->Update();
}

void TRzGroupItem::Click() {
  TBasicAction* a = Action();
  TRzGroup* g = GetGroup();
  const bool designing = g && g->ComponentState().Contains(csDesigning);
  // A handler of the item's own takes the place of the action. ActionChange normally copies the
  // action's OnExecute into FOnClick, so the two are equal in the usual linked case and the click
  // goes on to the link below.
  if (FOnClick && a && !(a->OnExecute() == FOnClick)) FOnClick(this);
  else if (designing || !FActionLink) {
    if (FOnClick) FOnClick(this);
  } else FActionLink->Execute(g);
}

void TRzGroupItem::Assign(TPersistent* Source) {
  if (auto* s = dynamic_cast<TRzGroupItem*>(Source)) {
    // Must come first: linking an action copies its values into this item, and the setters below
    // then put back the source's own, for example a caption that differs from its action's.
    SetAction(s->Action());
    SetCaption(s->Caption());
    SetDisabledIndex(s->DisabledIndex());
    SetEnabled(s->Enabled());
    SetFontColor(s->FontColor());
    SetFontStyle(s->FontStyle());
    SetHint(s->Hint());
    SetImageIndex(s->ImageIndex());
    SetVisible(s->Visible());
    SetOnClick(s->OnClick());
    return;
  }
  TCollectionItem::Assign(Source);
}

// The reverse of ActionChange: writes the item's values into an action, with the click handler
// becoming its OnExecute.
void TRzGroupItem::AssignTo(TPersistent* Dest) {
  if (auto* a = dynamic_cast<TCustomAction*>(Dest)) {
    a->SetCaption(FCaption);
    a->SetEnabled(FEnabled);
    a->SetHint(FHint);
    a->SetImageIndex(FImageIndex);
    a->SetVisible(FVisible);
    a->SetOnExecute(FOnClick);
    return;
  }
  TCollectionItem::AssignTo(Dest);
}

AnsiString TRzGroupItem::DisplayName() const {
  return FCaption.empty() ? TCollectionItem::DisplayName() : FCaption;
}

namespace {
// Null both without an action and with one that is no TCustomAction. In either case the tests
// below compare with the plain defaults instead.
TCustomAction* LinkedAction(const TRzGroupItem* Item) {
  return dynamic_cast<TCustomAction*>(Item->Action());
}
} // namespace

// With an action, a caption is written to the form file only when it differs from the action's.
// "Open" on both is left out, while an item caption cleared under that action is stored, empty as
// it is. The four tests below follow the same rule.
bool TRzGroupItem::IsCaptionStored() const {
  TCustomAction* a = LinkedAction(this);
  return a ? a->Caption() != FCaption : !FCaption.empty();
}
bool TRzGroupItem::IsEnabledStored() const {
  TCustomAction* a = LinkedAction(this);
  return a ? a->Enabled() != FEnabled : !FEnabled;
}
bool TRzGroupItem::IsHintStored() const {
  TCustomAction* a = LinkedAction(this);
  return a ? a->Hint() != FHint : !FHint.empty();
}
bool TRzGroupItem::IsImageIndexStored() const {
  TCustomAction* a = LinkedAction(this);
  return a ? a->ImageIndex() != FImageIndex : FImageIndex != -1;
}
bool TRzGroupItem::IsOnClickStored() const {
  TCustomAction* a = LinkedAction(this);
  return a ? !(a->OnExecute() == FOnClick) : FOnClick != nullptr;
}

// ---------------------------------------------------------------------------------------------
// Collection

IMPLEMENT_CLASS(TRzGroupItems, TOwnedCollection)

TRzGroupItems::TRzGroupItems(TRzGroup* Group)
    : TOwnedCollection(Group, TRzGroupItem::StaticClass()), FGroup(Group) {}

TRzGroupItem* TRzGroupItems::Insert(int Index) {
  TRzGroupItem* item = static_cast<TRzGroupItem*>(TCollection::Insert(Index));
  // Passes the index the item really has after insertion, read back from the item.
  if (FGroup) FGroup->ItemInserted(item->Index());
  return item;
}

// The item argument is ignored: a change to one item can move those after it, so the whole group
// is laid out.
void TRzGroupItems::Update(TCollectionItem*) {
  if (FGroup) FGroup->UpdateLayout();
}

void TRzGroupItems::Notify(TCollectionItem* Item, TCollectionNotification Action) {
  TOwnedCollection::Notify(Item, Action);
  // Items are built outside the collection and join it complete: named here.
  if (Action == cnAdded) static_cast<TRzGroupItem*>(Item)->NameForDesigner();
}

// ---------------------------------------------------------------------------------------------
// Action link

IMPLEMENT_CLASS(TRzGroupItemActionLink, TActionLink)

TRzGroupItemActionLink::TRzGroupItemActionLink(TObject* AClient) : TActionLink(AClient) {
  // Checked once here, so the setters below can use FClient without a null test.
  FClient = dynamic_cast<TRzGroupItem*>(AClient);
  if (!FClient) throw EInvalidCast("Invalid class typecast");
}

void TRzGroupItemActionLink::SetCaption(const AnsiString& Value) { FClient->SetCaption(Value); }
void TRzGroupItemActionLink::SetEnabled(bool Value) { FClient->SetEnabled(Value); }
// Writes the field directly, so a hint arriving this way starts no layout.
void TRzGroupItemActionLink::SetHint(const AnsiString& Value) { FClient->FHint = Value; }
void TRzGroupItemActionLink::SetImageIndex(int Value) { FClient->SetImageIndex(Value); }
void TRzGroupItemActionLink::SetVisible(bool Value) { FClient->SetVisible(Value); }
void TRzGroupItemActionLink::SetOnExecute(TNotifyEvent Value) { FClient->SetOnClick(Value); }

// An action's checked state shows as selection, but only in a group that displays selection;
// elsewhere it is dropped. Checking goes through SetSelected and so can clear the other items.
void TRzGroupItemActionLink::SetChecked(bool Value) {
  TRzGroup* g = FClient->GetGroup();
  if (g && g->ShowItemSelection()) FClient->SetSelected(Value);
}

// Adds the shortcut to a hint that has text: "Save" with Ctrl+S becomes "Save (Ctrl+S)". An empty
// hint stays empty, and the result lets the hint appear in either case.
bool TRzGroupItemActionLink::DoShowHint(AnsiString& HintStr) {
  auto* a = dynamic_cast<TCustomAction*>(Action());
  if (a && a->ShortCut() != 0 && !HintStr.empty())
    HintStr = HintStr + " (" + ShortCutToText(a->ShortCut()) + ")";
  return true;
}

// ---------------------------------------------------------------------------------------------
// Controller

BEGIN_PUBLISHED(TRzGroupController, TComponent)
  PUBLISH_PROPERTY_DEFAULT_AS(BorderColor, clBtnHighlight, ColorTypeInfo)
  PUBLISH_PROPERTY_DEFAULT_AS(CaptionColor, clHighlightText, ColorTypeInfo)
  PUBLISH_PROPERTY_STORED(CaptionFont, IsCaptionFontStored)
  PUBLISH_PROPERTY_DEFAULT(CaptionHeight, 20)
  PUBLISH_PROPERTY_DEFAULT_AS(CaptionHotColor, clHotLight, ColorTypeInfo)
  PUBLISH_PROPERTY_STORED_AS(Color, IsColorStored, ColorTypeInfo)
  PUBLISH_PROPERTY_DEFAULT_AS(DividerColor, clHighlight, ColorTypeInfo)
  PUBLISH_PROPERTY_DEFAULT(DividerVisible, false)
  PUBLISH_PROPERTY_STORED(Font, IsFontStored)
  PUBLISH_PROPERTY_DEFAULT(ItemHeight, 20)
  PUBLISH_PROPERTY_DEFAULT_AS(ItemHotColor, clHotLight, ColorTypeInfo)
  PUBLISH_PROPERTY_DEFAULT(ItemIndent, Byte(20))
  PUBLISH_PROPERTY_STORED(ItemStaticFont, IsItemStaticFontStored)
  PUBLISH_PROPERTY_DEFAULT(ParentColor, false)
  PUBLISH_PROPERTY_DEFAULT(ParentFont, true)
  PUBLISH_PROPERTY_DEFAULT_AS(SelectionColor, clBtnFace, ColorTypeInfo)
  PUBLISH_PROPERTY_DEFAULT_AS(SelectionShadowColor, clBtnShadow, ColorTypeInfo)
  PUBLISH_PROPERTY_DEFAULT_AS(SelectionFrameColor, cl3DDkShadow, ColorTypeInfo)
  PUBLISH_PROPERTY_DEFAULT(ShowItemSelection, false)
  PUBLISH_PROPERTY_DEFAULT(ItemSelectionStyle, issImage)
  PUBLISH_PROPERTY_DEFAULT(UseGradients, true)
  PUBLISH_PROPERTY(RegIniFile)
END_PUBLISHED(TRzGroupController, TComponent)

TRzGroupController::TRzGroupController(TComponent* AOwner)
    : TComponent(AOwner), FFont(new TFont), FCaptionFont(new TFont), FItemStaticFont(new TFont) {
  FFont->SetColor(clWindowText);
  FCaptionFont->Assign(FFont.get());
  FCaptionFont->SetStyle(TFontStyles{fsBold});
  FCaptionFont->SetColor(clHighlight);
  FItemStaticFont->Assign(FFont.get());
  // The handlers are attached only after the fonts are set up. Earlier, the assignments above
  // would have marked the caption and static fonts as changed by hand, and they would no longer
  // follow Font.
  FFont->SetOnChange(MakeEvent<&TRzGroupController::FontChange>(this));
  FCaptionFont->SetOnChange(MakeEvent<&TRzGroupController::CaptionFontChange>(this));
  FItemStaticFont->SetOnChange(MakeEvent<&TRzGroupController::ItemStaticFontChange>(this));
}

TRzGroupController::~TRzGroupController() {
  // The groups hear of the removal through their free notification and drop the reference.
  if (FGroups) {
    // Walks a copy, because Unlink erases from the shared list and frees it with the last group,
    // which would break a loop over the original.
    std::vector<TRzGroup*> groups = *FGroups;
    for (TRzGroup* g : groups) g->SetGroupController(nullptr);
  }
}

// Linking a group twice has no effect. A new group gets the full set at once, even inside
// BeginUpdate, since UpdateGroup does not look at the update count.
void TRzGroupController::Link(TRzGroup* Group) {
  if (!FGroups) FGroups = std::make_unique<std::vector<TRzGroup*>>();
  for (TRzGroup* g : *FGroups)
    if (g == Group) return;
  FGroups->push_back(Group);
  UpdateGroup(Group, 0);
}

void TRzGroupController::Unlink(TRzGroup* Group) {
  if (!FGroups) return;
  std::erase(*FGroups, Group);
  // The list is freed with its last entry, so a null FGroups means that no group is linked.
  if (FGroups->empty()) FGroups.reset();
}

// Only the outermost call pushes: from a count of 2 the first call leaves 1 and does nothing, the
// second reaches 0 and sends everything. The reset to 0 keeps a surplus call from leaving a
// negative count, which would let a later BeginUpdate go without effect.
void TRzGroupController::EndUpdate() {
  if (--FUpdateCount <= 0) {
    FUpdateCount = 0;
    UpdateGroups(0);
  }
}

// A code that arrives during an update is not remembered; the full push in EndUpdate covers it.
void TRzGroupController::UpdateGroups(Integer Code) {
  if (FUpdateCount > 0 || !FGroups) return;
  // The list and its size are tested on each pass because a group's setter may lead to Unlink,
  // which can shrink or free the list during the loop.
  for (size_t i = 0; FGroups && i < FGroups->size(); ++i) UpdateGroup((*FGroups)[i], Code);
}

void TRzGroupController::UpdateGroup(TRzGroup* Group, Integer Code) {
  // One writer per code; code 0 runs the parent settings first, then the rest in table order.
  using Push = void (*)(TRzGroupController*, TRzGroup*);
  // The position in this table is the code that the setters below pass as a literal number, so a
  // new entry belongs at the end and, unless it depends on another setting, in the rest list too.
  // Moving an entry would make existing codes push the wrong setting.
  static const Push pushes[] = {
      nullptr,
      [](TRzGroupController* c, TRzGroup* g) { g->SetBorderColor(c->BorderColor()); },
      [](TRzGroupController* c, TRzGroup* g) { g->SetCaptionColor(c->CaptionColor()); },
      [](TRzGroupController* c, TRzGroup* g) { g->SetCaptionFont(c->CaptionFont()); },
      [](TRzGroupController* c, TRzGroup* g) { g->SetCaptionHeight(c->CaptionHeight()); },
      [](TRzGroupController* c, TRzGroup* g) { g->SetCaptionHotColor(c->CaptionHotColor()); },
      [](TRzGroupController* c, TRzGroup* g) { g->SetColor(c->Color()); },
      [](TRzGroupController* c, TRzGroup* g) { g->SetParentColor(c->ParentColor()); },
      [](TRzGroupController* c, TRzGroup* g) { g->SetDividerColor(c->DividerColor()); },
      [](TRzGroupController* c, TRzGroup* g) { g->SetDividerVisible(c->DividerVisible()); },
      [](TRzGroupController* c, TRzGroup* g) { g->SetFont(c->Font()); },
      [](TRzGroupController* c, TRzGroup* g) { g->SetParentFont(c->ParentFont()); },
      [](TRzGroupController* c, TRzGroup* g) { g->SetItemHeight(c->ItemHeight()); },
      [](TRzGroupController* c, TRzGroup* g) { g->SetItemHotColor(c->ItemHotColor()); },
      [](TRzGroupController* c, TRzGroup* g) { g->SetItemIndent(c->ItemIndent()); },
      [](TRzGroupController* c, TRzGroup* g) { g->SetItemStaticFont(c->ItemStaticFont()); },
      [](TRzGroupController* c, TRzGroup* g) { g->SetSelectionColor(c->SelectionColor()); },
      [](TRzGroupController* c, TRzGroup* g) {
        g->SetSelectionShadowColor(c->SelectionShadowColor());
      },
      [](TRzGroupController* c, TRzGroup* g) {
        g->SetSelectionFrameColor(c->SelectionFrameColor());
      },
      [](TRzGroupController* c, TRzGroup* g) { g->SetShowItemSelection(c->ShowItemSelection()); },
      [](TRzGroupController* c, TRzGroup* g) { g->SetItemSelectionStyle(c->ItemSelectionStyle()); },
      [](TRzGroupController* c, TRzGroup* g) { g->SetUseGradients(c->UseGradients()); },
  };
  constexpr Integer codeCount = Integer(sizeof(pushes) / sizeof(pushes[0]));
  // The table has 22 entries, so codes 1 to 21 each run one writer. Any other code except 0 is
  // ignored.
  if (Code > 0 && Code < codeCount) {
    pushes[Code](this, Group);
    return;
  }
  if (Code != 0) return;
  // The parent flags go first, and Color or Font follows only when its flag is off. In VCL
  // controls assigning either one normally switches the parent flag off again, which would undo
  // the push just made.
  pushes[7](this, Group);
  if (!FParentColor) pushes[6](this, Group);
  pushes[11](this, Group);
  if (!FParentFont) pushes[10](this, Group);
  // Leaves out 6, 7, 10 and 11, the colour and font pairs handled above.
  static const Integer rest[] = {1, 2, 3, 4, 5, 8, 9, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21};
  for (Integer c : rest) pushes[c](this, Group);
}

// This setter and the ones like it push only on a real change, with the code of their own entry in
// the table of UpdateGroup.
void TRzGroupController::SetBorderColor(TColor Value) {
  if (!SetIfChanged(FBorderColor, Value)) return;
  UpdateGroups(1);
}

void TRzGroupController::SetCaptionColor(TColor Value) {
  if (!SetIfChanged(FCaptionColor, Value)) return;
  UpdateGroups(2);
}

void TRzGroupController::SetCaptionHotColor(TColor Value) {
  if (!SetIfChanged(FCaptionHotColor, Value)) return;
  UpdateGroups(5);
}

void TRzGroupController::SetColor(TColor Value) {
  if (!SetIfChanged(FColor, Value)) return;
  UpdateGroups(6);
}

void TRzGroupController::SetDividerColor(TColor Value) {
  if (!SetIfChanged(FDividerColor, Value)) return;
  UpdateGroups(8);
}

void TRzGroupController::SetDividerVisible(bool Value) {
  if (!SetIfChanged(FDividerVisible, Value)) return;
  UpdateGroups(9);
}

void TRzGroupController::SetItemHeight(Integer Value) {
  if (!SetIfChanged(FItemHeight, Value)) return;
  UpdateGroups(12);
}

void TRzGroupController::SetItemHotColor(TColor Value) {
  if (!SetIfChanged(FItemHotColor, Value)) return;
  UpdateGroups(13);
}

void TRzGroupController::SetItemIndent(Byte Value) {
  if (!SetIfChanged(FItemIndent, Value)) return;
  UpdateGroups(14);
}

void TRzGroupController::SetSelectionColor(TColor Value) {
  if (!SetIfChanged(FSelectionColor, Value)) return;
  UpdateGroups(16);
}

void TRzGroupController::SetSelectionShadowColor(TColor Value) {
  if (!SetIfChanged(FSelectionShadowColor, Value)) return;
  UpdateGroups(17);
}

void TRzGroupController::SetSelectionFrameColor(TColor Value) {
  if (!SetIfChanged(FSelectionFrameColor, Value)) return;
  UpdateGroups(18);
}

void TRzGroupController::SetShowItemSelection(bool Value) {
  if (!SetIfChanged(FShowItemSelection, Value)) return;
  UpdateGroups(19);
}

void TRzGroupController::SetItemSelectionStyle(TRzItemSelectionStyle Value) {
  if (!SetIfChanged(FItemSelectionStyle, Value)) return;
  UpdateGroups(20);
}

void TRzGroupController::SetUseGradients(bool Value) {
  if (!SetIfChanged(FUseGradients, Value)) return;
  UpdateGroups(21);
}

void TRzGroupController::SetCaptionHeight(Integer Value) {
  // Heights below 16 are raised to 16 before the comparison, so passing 10 when 16 is stored
  // counts as no change and pushes nothing.
  if (!SetIfChanged(FCaptionHeight, std::max<Integer>(Value, 16))) return;
  UpdateGroups(4);
}

void TRzGroupController::SetParentColor(bool Value) {
  if (!SetIfChanged(FParentColor, Value)) return;
  UpdateGroups(7);
  // Once groups stop taking the parent's colour they need the controller's own, so it is sent
  // after the flag. SetParentFont does the same with the font.
  if (!Value) UpdateGroups(6);
}

void TRzGroupController::SetParentFont(bool Value) {
  if (!SetIfChanged(FParentFont, Value)) return;
  UpdateGroups(11);
  if (!Value) UpdateGroups(10);
}

// These three copy the contents and leave the passed font with the caller. The push to the groups
// comes from the change handlers attached in the constructor.
void TRzGroupController::SetFont(TFont* Value) { FFont->Assign(Value); }
void TRzGroupController::SetCaptionFont(TFont* Value) { FCaptionFont->Assign(Value); }
void TRzGroupController::SetItemStaticFont(TFont* Value) { FItemStaticFont->Assign(Value); }

// Passes a change of the main font on to the two fonts that have not been set by hand. The caption
// font takes name and height, gains bold and keeps its colour; the static font becomes a full
// copy.
void TRzGroupController::FontChange(TObject*) {
  // While this is set, the handlers of the two dependent fonts still push them to the groups but
  // do not count the change as made by hand.
  FFollowingFont = true;
  if (!FCaptionFontChanged) {
    FCaptionFont->SetName(FFont->Name());
    FCaptionFont->SetHeight(FFont->Height());
    FCaptionFont->SetStyle(FCaptionFont->Style() + TFontStyles{fsBold});
  }
  if (!FItemStaticFontChanged) FItemStaticFont->Assign(FFont.get());
  FFollowingFont = false;
  UpdateGroups(10);
}

void TRzGroupController::CaptionFontChange(TObject*) {
  // A change from outside FontChange makes the caption font independent: FontChange then leaves it
  // alone. ItemStaticFontChange treats its font alike.
  if (!FFollowingFont) FCaptionFontChanged = true;
  UpdateGroups(3);
}

void TRzGroupController::ItemStaticFontChange(TObject*) {
  if (!FFollowingFont) FItemStaticFontChanged = true;
  UpdateGroups(15);
}

void TRzGroupController::SetRegIniFile(TRzRegIniFile* Value) { FRegIniFile.Set(Value); }

void TRzGroupController::Assign(TPersistent* Source) {
  auto* s = dynamic_cast<TRzGroupController*>(Source);
  if (!s) {
    TComponent::Assign(Source);
    return;
  }
  // Holds back the pushes of all the setters below, so the groups get one full set from EndUpdate.
  // Inside an outer update even that waits for the outer EndUpdate.
  BeginUpdate();
  SetBorderColor(s->BorderColor());
  SetCaptionColor(s->CaptionColor());
  SetCaptionHotColor(s->CaptionHotColor());
  SetCaptionHeight(s->CaptionHeight());
  SetColor(s->Color());
  SetDividerVisible(s->DividerVisible());
  SetDividerColor(s->DividerColor());
  SetItemHotColor(s->ItemHotColor());
  SetItemHeight(s->ItemHeight());
  SetItemIndent(s->ItemIndent());
  SetSelectionColor(s->SelectionColor());
  SetSelectionShadowColor(s->SelectionShadowColor());
  SetSelectionFrameColor(s->SelectionFrameColor());
  SetShowItemSelection(s->ShowItemSelection());
  SetItemSelectionStyle(s->ItemSelectionStyle());
  SetUseGradients(s->UseGradients());
  SetParentColor(s->ParentColor());
  SetParentFont(s->ParentFont());
  // When this alters the font, CaptionFontChange marks it as set by hand, so it stops following
  // Font; the next line does the same for the static font.
  FCaptionFont->Assign(s->CaptionFont());
  FItemStaticFont->Assign(s->ItemStaticFont());
  EndUpdate();
}

void TRzGroupController::Loaded() {
  TComponent::Loaded();
  // Links and settings can arrive in any order while a form is read, so a full push at the end
  // brings the groups into line.
  UpdateGroups(0);
}

void TRzGroupController::Notification(TComponent* AComponent, TOperation Operation) {
  TComponent::Notification(AComponent, Operation);
  if (Operation != opRemove) return;
  FRegIniFile.Notification(AComponent, Operation);
  if (FGroups) {
    // The cast succeeds only while the object is still a TRzGroup, so the removal notice must come
    // before that class's destructor has finished. Unlinking here keeps later pushes from reaching
    // a destroyed group.
    if (auto* g = dynamic_cast<TRzGroup*>(AComponent)) Unlink(g);
  }
}
