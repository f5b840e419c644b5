// Sections: TcxCustomStyle; TcxStyle; TcxCustomStyles (slots, sheet switching, observer);
// TcxStyles (view parameters); TcxCustomStyleSheet; TcxStyleRepository; start-up.

#include "grid/foundation/cxStyles.h"

#include <algorithm>

#include "platform/classes/Filer.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/SysUtils.h"

namespace {
[[noreturn]] void IndexError(int Index) {
  throw EListError(Format("List index out of bounds (%d)", {Index}));
}

// The linear search keeps the order in which items were added; an item already present keeps its
// place. TellListeners and the repository's item lists depend on that order staying stable.
template <class T> void AddOnce(std::vector<T*>& List, T* Item) {
  if (std::find(List.begin(), List.end(), Item) == List.end()) List.push_back(Item);
}
template <class T> void RemoveFrom(std::vector<T*>& List, T* Item) {
  List.erase(std::remove(List.begin(), List.end(), Item), List.end());
}

// A null Value passes through as null, which the SetParentComponent methods use to mean "leave the
// repository". A component of another class throws here, before the caller has changed anything.
TcxStyleRepository* RepositoryOf(TComponent* Value, const char* Call) {
  if (!Value) return nullptr;
  auto* r = dynamic_cast<TcxStyleRepository*>(Value);
  if (!r)
    throw EInvalidCast(Format("%s: %s is not a style repository", {Call, Value->ClassName()}));
  return r;
}
} // namespace

// ---------------------------------------------------------------------------------------------
// TcxCustomStyle
IMPLEMENT_CLASS(TcxCustomStyle, TComponent)

namespace {
// Calls Tell for each listener, last to first. The list may change under the walk: a listener
// taken off before its turn is not told, and none is told twice.
template <class F> void TellListeners(const std::vector<IcxStyleObserver*>& Listeners, F Tell) {
  // The copy keeps the indexes valid while callbacks edit the live list, which is consulted just
  // to see whether a listener is still registered. A listener added during the walk is not in the
  // copy and is not told this time.
  const std::vector<IcxStyleObserver*> snapshot = Listeners;
  for (size_t i = snapshot.size(); i-- > 0;)
    if (std::find(Listeners.begin(), Listeners.end(), snapshot[i]) != Listeners.end())
      Tell(snapshot[i]);
}
} // namespace

void TcxCustomStyle::BeforeDestruction() {
  // Each listener deletes its entries for this style and so leaves the list.
  TellListeners(FListeners, [this](IcxStyleObserver* L) { L->StyleDestroying(this); });
  // StyleDestroying is an interface call, so a listener may leave itself registered. Once the list
  // is empty, a later Changed call during destruction reaches nobody.
  FListeners.clear();
  inherited::BeforeDestruction();
}

// Leaving the repository here is what shortens its item list. The repository's destructor deletes
// the last item until the list is empty and relies on this step to end.
TcxCustomStyle::~TcxCustomStyle() { AssignRepository(nullptr); }

void TcxCustomStyle::Changed() {
  TellListeners(FListeners, [this](IcxStyleObserver* L) { L->StyleValuesChanged(this); });
}

void TcxCustomStyle::AddListener(IcxStyleObserver* Listener) { AddOnce(FListeners, Listener); }
void TcxCustomStyle::RemoveListener(IcxStyleObserver* Listener) {
  RemoveFrom(FListeners, Listener);
}

// Keeps the two sides in step: the style's pointer and the repository's list. The old repository
// drops the style before the pointer is overwritten, so a style is listed in one repository at a
// time; null just takes it out.
void TcxCustomStyle::AssignRepository(TcxStyleRepository* ARepository) {
  if (FStyleRepository == ARepository) return;
  if (FStyleRepository) FStyleRepository->RemoveItem(this);
  FStyleRepository = ARepository;
  if (FStyleRepository) FStyleRepository->AddItem(this);
}

TComponent* TcxCustomStyle::GetParentComponent() const { return FStyleRepository; }

// Ignored while loading, because ReadState then takes the repository from the reader's parent.
void TcxCustomStyle::SetParentComponent(TComponent* Value) {
  if (ComponentState().Contains(csLoading)) return;
  AssignRepository(RepositoryOf(Value, "TcxCustomStyle.SetParentComponent"));
}

void TcxCustomStyle::ReadState(TReader* Reader) {
  inherited::ReadState(Reader);
  if (auto* r = dynamic_cast<TcxStyleRepository*>(Reader->Parent())) AssignRepository(r);
}

// A null style counts as setting nothing, so the result of GetStyle for an empty slot can be
// passed straight in, as UsesDefaultFont does.
bool TcxCustomStyle::IsValueAssigned(TcxCustomStyle* AStyle, TcxStyleValue Value) {
  return AStyle && AStyle->AssignedValues().Contains(Value);
}

// ---------------------------------------------------------------------------------------------
// TcxStyle
BEGIN_PUBLISHED(TcxStyle, TcxCustomStyle)
  PUBLISH_PROPERTY_DEFAULT(AssignedValues, TcxStyleValues())
  PUBLISH_PROPERTY_STORED_AS(Color, IsColorStored, ColorTypeInfo)
  PUBLISH_PROPERTY_STORED(Bitmap, IsBitmapStored)
  PUBLISH_PROPERTY_STORED(Font, IsFontStored)
  PUBLISH_PROPERTY_STORED_AS(TextColor, IsTextColorStored, ColorTypeInfo)
END_PUBLISHED(TcxStyle, TcxCustomStyle)

TcxStyle::TcxStyle(TComponent* AOwner)
    : TcxCustomStyle(AOwner), FBitmap(new TBitmap), FFont(new TFont) {
  // With these handlers, editing the bitmap or font object in place updates the assigned values
  // and tells the listeners, just as going through a setter does.
  FBitmap->SetOnChange(MakeEvent<&TcxStyle::BitmapChanged>(this));
  FFont->SetOnChange(MakeEvent<&TcxStyle::FontChanged>(this));
}

// The handlers are taken off before the bitmap and font are freed, so a change raised during their
// teardown cannot call back into a style that is itself being destroyed.
TcxStyle::~TcxStyle() {
  FBitmap->SetOnChange(nullptr);
  FFont->SetOnChange(nullptr);
}

namespace {
// Keeps the change handlers of a style's bitmap and font quiet while the style changes them
// itself and reports once.
struct TQuietScope {
  // Held by reference and reset in the destructor, so the flag is also lowered when an assignment
  // throws. It is set to false rather than to its earlier value, so scopes on the same flag must
  // not be nested.
  bool& Flag;
  explicit TQuietScope(bool& AFlag) : Flag(AFlag) { Flag = true; }
  ~TQuietScope() { Flag = false; }
};
} // namespace

// The assigned flag follows the content: an emptied bitmap counts as not set, and the slot then
// falls back to the next source of a bitmap.
void TcxStyle::BitmapChanged(TObject*) {
  if (FQuiet) return;
  if (FBitmap->Empty()) FAssignedValues.Exclude(svBitmap);
  else FAssignedValues.Include(svBitmap);
  Changed();
}

// A font has no empty state, so any change marks it as assigned. The mark goes away through
// SetAssignedValues or RestoreDefaults.
void TcxStyle::FontChanged(TObject*) {
  if (FQuiet) return;
  FAssignedValues.Include(svFont);
  Changed();
}

// Changes the flags alone. The stored colours, bitmap and font stay, so taking svColor out hides
// the colour from GetViewParams and putting it back brings the same colour into use again.
void TcxStyle::SetAssignedValues(TcxStyleValues Value) {
  if (FAssignedValues == Value) return;
  FAssignedValues = Value;
  Changed();
}

// clDefault stands for "not set": storing a real colour includes svColor, and storing clDefault
// afterwards excludes it again, so that the slot's default colour applies.
void TcxStyle::SetColor(TColor Value) {
  if (FColor == Value) return;
  FColor = Value;
  if (Value == clDefault) FAssignedValues.Exclude(svColor);
  else FAssignedValues.Include(svColor);
  Changed();
}

void TcxStyle::SetTextColor(TColor Value) {
  if (FTextColor == Value) return;
  FTextColor = Value;
  if (Value == clDefault) FAssignedValues.Exclude(svTextColor);
  else FAssignedValues.Include(svTextColor);
  Changed();
}

// Assign and SetSize may fire the bitmap's change handler, which stays quiet inside the inner
// block. The block must close before the call of BitmapChanged, which would otherwise return at
// once and leave both the flag and the listeners behind. A null Value empties the bitmap.
void TcxStyle::SetBitmap(TBitmap* Value) {
  {
    TQuietScope quiet(FQuiet);
    if (Value) FBitmap->Assign(Value);
    else if (!FBitmap->Empty()) FBitmap->SetSize(0, 0);
  }
  BitmapChanged(FBitmap.get());
}

// Marking svFont and telling the listeners is left to FontChanged, which the font calls when the
// assignment changes it.
void TcxStyle::SetFont(TFont* Value) { FFont->Assign(Value); }

void TcxStyle::Assign(TPersistent* Source) {
  if (auto* s = dynamic_cast<TcxStyle*>(Source)) {
    SetBitmap(s->Bitmap());
    SetColor(s->Color());
    SetFont(s->Font());
    SetTextColor(s->TextColor());
    // Must come last. The setters above switch flags on as a side effect; copying a font, for
    // example, includes svFont even when the source has it off, and this line then restores the
    // source's exact set.
    SetAssignedValues(s->AssignedValues());
    return;
  }
  inherited::Assign(Source);
}

// The font object keeps its values and just loses its flag, which is enough for GetViewParams to
// pass it over. The quiet scope holds back the notice of the bitmap's resize, so listeners hear of
// the whole reset once.
void TcxStyle::RestoreDefaults() {
  {
    TQuietScope quiet(FQuiet);
    FAssignedValues.Clear();
    if (!FBitmap->Empty()) FBitmap->SetSize(0, 0);
    FColor = clDefault;
    FTextColor = clDefault;
  }
  Changed();
}

// ---------------------------------------------------------------------------------------------
// TcxCustomStyles
IMPLEMENT_CLASS_FACTORY(TcxCustomStyles, TcxInterfacedPersistent)

TcxCustomStyles::~TcxCustomStyles() {
  // Set first, because it silences NotifyChanged and makes SetStyleSheet skip collecting indexes:
  // no change may be reported from a half-destroyed object. The final SetStyleSheet(nullptr) takes
  // this object off the sheet's user list, which would otherwise keep a dangling pointer.
  FDestroying = true;
  for (TEntry& e : FEntries) e.Style->RemoveListener(this);
  FEntries.clear();
  SetStyleSheet(nullptr);
}

// Copies the link to the sheet; the slot entries held by this object itself are left as they are.
void TcxCustomStyles::Assign(TPersistent* Source) {
  if (auto* s = dynamic_cast<TcxCustomStyles*>(Source)) {
    SetStyleSheet(s->StyleSheet());
    return;
  }
  inherited::Assign(Source);
}

const TcxCustomStyles::TEntry& TcxCustomStyles::Items(int Position) const {
  if (Position < 0 || Position >= Count()) IndexError(Position);
  return FEntries[size_t(Position)];
}

// FEntries is sorted by Index, which the binary search needs. When nothing matches, Position is
// where the index would have to be inserted: with entries 2, 5 and 9, index 5 gives true and
// position 1, while index 6 gives false and position 2.
bool TcxCustomStyles::FindIndex(int Index, int& Position) const {
  auto it = std::lower_bound(FEntries.begin(), FEntries.end(), Index,
                             [](const TEntry& e, int i) { return e.Index < i; });
  Position = int(it - FEntries.begin());
  return it != FEntries.end() && it->Index == Index;
}

// An entry of this object wins over the sheet. Otherwise the sheet's own styles object is asked in
// the same way, so the search follows the chain of sheets until one supplies the slot or the chain
// ends.
TcxCustomStyle* TcxCustomStyles::GetStyle(int Index) const {
  int position;
  if (FindIndex(Index, position)) return FEntries[size_t(position)].Style;
  if (!FStyleSheet) return nullptr;
  if (!FOwnerKnown) {
    // The owner never changes; asked once, since resolving a slot is a hot path of painting.
    FOwnerComponent = dynamic_cast<TComponent*>(const_cast<TcxCustomStyles*>(this)->GetOwner());
    FOwnerKnown = true;
  }
  // While the owner is being written, styles that come from the sheet are hidden, so they are not
  // stored as if they were set here.
  if (FOwnerComponent && FOwnerComponent->ComponentState().Contains(csWriting)) return nullptr;
  return FStyleSheet->GetStyles()->GetStyle(Index);
}

void TcxCustomStyles::SetStyle(int Index, TcxCustomStyle* AStyle) {
  // Compared with the resolved style, so assigning the one the sheet already supplies creates no
  // entry and the slot goes on following the sheet.
  if (AStyle == GetStyle(Index)) return;
  int position;
  if (FindIndex(Index, position)) {
    TEntry& e = FEntries[size_t(position)];
    e.Style->RemoveListener(this);
    if (AStyle) {
      e.Style = AStyle;
      AStyle->AddListener(this);
    } else {
      // Without its own entry the slot falls back to the sheet, so null here means "inherit again"
      // rather than "no style".
      FEntries.erase(FEntries.begin() + position);
    }
    NotifyChanged(Index);
  } else if (AStyle) {
    // Inserting at the position FindIndex returned keeps FEntries sorted.
    FEntries.insert(FEntries.begin() + position, TEntry{Index, AStyle});
    AStyle->AddListener(this);
    NotifyChanged(Index);
  }
}

void TcxCustomStyles::Delete(int Position) {
  // A copy, because the erase below invalidates references into the vector and the index is still
  // needed afterwards. Items also rejects a position out of range before anything changes.
  TEntry e = Items(Position);
  e.Style->RemoveListener(this);
  FEntries.erase(FEntries.begin() + Position);
  NotifyChanged(e.Index);
}

void TcxCustomStyles::Clear() {
  for (int i = Count() - 1; i >= 0; --i) Delete(std::min(i, Count() - 1));
}

// The meeting point of all slot changes. If style S sits in slot 3 of a sheet, S.Changed leads to
// StyleValuesChanged, then NotifyChanged(3) here, then the sheet's StyleIndexChanged(3), which
// calls NotifyChanged(3) on the sheet's users. A user that itself belongs to a sheet passes it on
// in the same way.
void TcxCustomStyles::NotifyChanged(int Index) {
  if (FDestroying) return;
  Changed(Index);
  if (FOwningStyleSheet) FOwningStyleSheet->StyleIndexChanged(Index);
}

void TcxCustomStyles::StyleValuesChanged(TcxCustomStyle* Sender) {
  // One style may fill several slots, and each is reported. The indexes are gathered first because
  // a handler may add or remove entries, which would break a walk over FEntries.
  std::vector<int> indexes;
  for (const TEntry& e : FEntries)
    if (e.Style == Sender) indexes.push_back(e.Index);
  for (int index : indexes) NotifyChanged(index);
}

void TcxCustomStyles::StyleDestroying(TcxCustomStyle* Sender) {
  for (int i = Count() - 1; i >= 0; --i) {
    // Delete runs change handlers that may remove further entries, so the position is pulled back
    // into range. If five entries shrink to two during Delete(4), the next i is 3 and becomes 1;
    // with no entries left it becomes -1 and the loop ends.
    i = std::min(i, Count() - 1);
    if (i < 0) break;
    if (FEntries[size_t(i)].Style == Sender) Delete(i);
  }
}

bool TcxCustomStyles::CanUseStyleSheet(TcxCustomStyleSheet* ASheet) const {
  if (!ASheet) return true;
  // The classes must be identical, not merely related, because a sheet hands out styles by slot
  // index and both sides must number their slots alike.
  if (ASheet == FOwningStyleSheet || ASheet->GetStylesObjectClass() != ClassType()) return false;
  if (FOwningStyleSheet) {
    // Following the chain from ASheet must not come back to the sheet this object belongs to.
    std::vector<TcxCustomStyleSheet*> seen;
    // If sheet A already uses sheet B, giving A to B starts at A, steps to B, finds the owning
    // sheet and is refused. Without this check GetStyle would recurse without end. The seen list
    // stops the walk should the chain loop elsewhere.
    for (TcxCustomStyleSheet* s = ASheet; s; s = s->GetStyles()->StyleSheet()) {
      if (s == FOwningStyleSheet || std::find(seen.begin(), seen.end(), s) != seen.end())
        return false;
      seen.push_back(s);
    }
  }
  return true;
}

namespace {
// The slot indexes a sheet chain supplies: each sheet's own entries in order, then its own
// sheet's, each index once.
void CollectStyleSheetIndexes(TcxCustomStyleSheet* Sheet, std::vector<int>& Indexes) {
  std::vector<TcxCustomStyleSheet*> seen;
  for (TcxCustomStyleSheet* s = Sheet; s; s = s->GetStyles()->StyleSheet()) {
    if (std::find(seen.begin(), seen.end(), s) != seen.end()) break;
    seen.push_back(s);
    TcxCustomStyles* styles = s->GetStyles();
    for (int i = 0; i < styles->Count(); ++i) {
      int index = styles->Items(i).Index;
      // A slot may be filled by more than one sheet of the chain, or already be in the list from
      // the sheet being left; it should be reported once.
      if (std::find(Indexes.begin(), Indexes.end(), index) == Indexes.end())
        Indexes.push_back(index);
    }
  }
}
} // namespace

void TcxCustomStyles::SetStyleSheet(TcxCustomStyleSheet* Value) {
  // A sheet that cannot be used is ignored without an error, and the present one stays.
  if (Value == FStyleSheet || !CanUseStyleSheet(Value)) return;
  std::vector<int> indexes;
  if (FStyleSheet) {
    FStyleSheet->DetachStyles(this);
    if (!FDestroying) CollectStyleSheetIndexes(FStyleSheet, indexes);
  }
  FStyleSheet = Value;
  if (FStyleSheet) {
    FStyleSheet->AttachStyles(this);
    CollectStyleSheetIndexes(FStyleSheet, indexes);
  }
  // Notices go out after the switch, so handlers resolve slots through the new sheet. Slots of
  // both sheets are covered: leaving one that supplies 1 and 3 for one that supplies 3 and 4
  // reports 1, 3 and 4.
  for (int index : indexes) NotifyChanged(index);
}

// ---------------------------------------------------------------------------------------------
// TcxStyles
IMPLEMENT_CLASS_FACTORY(TcxStyles, TcxCustomStyles)

TcxStyle* TcxStyles::GetIndexedStyle(int Index) const {
  // A style of another class than TcxStyle has no colours or font to offer here, so it is treated
  // like an empty slot.
  return dynamic_cast<TcxStyle*>(GetStyle(Index));
}

void TcxStyles::GetDefaultViewParams(int Index, TObject*, TcxViewStyleParams& Params) {
  Params.Bitmap = nullptr;
  // Remembers the highest index asked for, which bounds the walk in ControlFontChanged. An
  // override should call this method, or its slots may be left out of that walk.
  FMaxDefaultViewParamsIndex = std::max(FMaxDefaultViewParamsIndex, Index);
}

bool TcxStyles::UsesDefaultFont(int Index) const {
  return !TcxCustomStyle::IsValueAssigned(GetStyle(Index), svFont);
}

TBitmap* TcxStyles::GetBitmap(int Index) const {
  TcxStyle* s = GetIndexedStyle(Index);
  // Both tests are needed: SetAssignedValues can include svBitmap while the bitmap is empty.
  return s && s->AssignedValues().Contains(svBitmap) && !s->Bitmap()->Empty() ? s->Bitmap()
                                                                              : nullptr;
}

// Each value is resolved separately, in the order explicit style, slot style, defaults. If the
// explicit style sets a colour and the slot style sets a colour and a font, the result has the
// explicit colour, the slot's font and the default text colour.
void TcxStyles::GetViewParams(int Index, TObject* AData, TcxCustomStyle* AStyle,
                              TcxViewStyleParams& Params) {
  auto* explicitStyle = dynamic_cast<TcxStyle*>(AStyle);
  TcxStyle* slotStyle = GetIndexedStyle(Index);
  // The first of the explicit and the slot style that sets the value.
  auto pick = [&](TcxStyleValue Value) -> TcxStyle* {
    if (explicitStyle && explicitStyle->AssignedValues().Contains(Value)) return explicitStyle;
    if (slotStyle && slotStyle->AssignedValues().Contains(Value)) return slotStyle;
    return nullptr;
  };
  TcxStyle* s;
  Params.Bitmap = FUseBitmap && (s = pick(svBitmap)) ? s->Bitmap() : nullptr;
  Params.Color = (s = pick(svColor)) ? s->Color() : clDefault;
  Params.Font = (s = pick(svFont)) ? s->Font() : nullptr;
  Params.TextColor = (s = pick(svTextColor)) ? s->TextColor() : clDefault;
  // When the styles supply everything, the defaults are not computed at all. With FUseBitmap off,
  // a missing bitmap does not count as a gap.
  if ((Params.Bitmap || !FUseBitmap) && Params.Color != clDefault && Params.Font &&
      Params.TextColor != clDefault)
    return;
  // Null and clDefault mark the gaps to fill, so a style that has svColor set but holds clDefault
  // still receives the default colour.
  TcxViewStyleParams defaults;
  GetDefaultViewParams(Index, AData, defaults);
  if (!Params.Bitmap) Params.Bitmap = defaults.Bitmap;
  if (Params.Color == clDefault) Params.Color = defaults.Color;
  if (!Params.Font) Params.Font = defaults.Font;
  if (Params.TextColor == clDefault) Params.TextColor = defaults.TextColor;
}

// Reports the slots that take their font from the control. Fonts are compared by address, so
// GetDefaultViewParams must return the very object passed as AFont. It is called with null data
// here, which overrides must accept.
void TcxStyles::ControlFontChanged(TObject*, TFont* AFont) {
  for (int index = 0; index <= FMaxDefaultViewParamsIndex; ++index) {
    if (!UsesDefaultFont(index)) continue;
    TcxViewStyleParams defaults;
    GetDefaultViewParams(index, nullptr, defaults);
    if (defaults.Font == AFont) NotifyChanged(index);
  }
}

// ---------------------------------------------------------------------------------------------
// TcxCustomStyleSheet
BEGIN_PUBLISHED(TcxCustomStyleSheet, TcxComponent)
  PUBLISH_PROPERTY_STORED(Caption, IsCaptionStored)
END_PUBLISHED(TcxCustomStyleSheet, TcxComponent)

TcxCustomStyleSheet::TcxCustomStyleSheet(TComponent* AOwner)
    : TcxComponent(AOwner), FBuiltIn(AOwner && AOwner->ComponentState().Contains(csDesigning)) {}

// Setting each user's sheet to null makes it detach, which shortens FUsers and ends the loop.
// FStyles has to outlive that loop, because the departing users read its entries to learn which of
// their slots change.
TcxCustomStyleSheet::~TcxCustomStyleSheet() {
  Destroying();
  while (!FUsers.empty()) FUsers.back()->SetStyleSheet(nullptr);
  AssignRepository(nullptr);
  FStyles.reset();
}

// Created on first use with the class the sheet names, which must descend from TcxCustomStyles
// since the cast is unchecked. The back link set afterwards lets NotifyChanged reach the sheet's
// users and lets CanUseStyleSheet detect a circle.
TcxCustomStyles* TcxCustomStyleSheet::GetStyles() {
  if (!FStyles) {
    FStyles.reset(
        static_cast<TcxCustomStyles*>(CreateInterfacedPersistent(GetStylesObjectClass(), this)));
    FStyles->FOwningStyleSheet = this;
  }
  return FStyles.get();
}

void TcxCustomStyleSheet::Assign(TPersistent* Source) {
  if (auto* s = dynamic_cast<TcxCustomStyleSheet*>(Source)) {
    SetCaption(s->Caption());
    SetStyles(s->GetStyles());
    return;
  }
  inherited::Assign(Source);
}

AnsiString TcxCustomStyleSheet::Caption() const { return FCaption.empty() ? Name() : FCaption; }

// A caption equal to the name, ignoring case, is stored as empty, and Caption then returns the
// name. The caption of a sheet named Sheet1 that is set to "sheet1" therefore reads "Sheet1" and
// follows a later renaming.
void TcxCustomStyleSheet::SetCaption(const AnsiString& Value) {
  if (SameText(Value, Name())) FCaption.clear();
  else FCaption = Value;
}

void TcxCustomStyleSheet::AttachStyles(TcxCustomStyles* AStyles) { AddOnce(FUsers, AStyles); }
void TcxCustomStyleSheet::DetachStyles(TcxCustomStyles* AStyles) { RemoveFrom(FUsers, AStyles); }

void TcxCustomStyleSheet::StyleIndexChanged(int Index) {
  // A copy: a user reacting to the change may leave the sheet.
  std::vector<TcxCustomStyles*> users = FUsers;
  // The live list is checked before each call, since a user that has left the sheet may no longer
  // exist.
  for (TcxCustomStyles* u : users)
    if (std::find(FUsers.begin(), FUsers.end(), u) != FUsers.end()) u->NotifyChanged(Index);
  UpdateDesignTimeLinks();
}

// Gathers the owners, other than the sheet's own, of the styles the sheet uses, each once. A sheet
// without an owner reports nothing.
void TcxCustomStyleSheet::GetDesignTimeLinks(std::vector<TComponent*>& List) {
  if (!Owner()) return;
  TcxCustomStyles* styles = GetStyles();
  for (int i = 0; i < styles->Count(); ++i) {
    TComponent* owner = styles->Items(i).Style->Owner();
    if (owner && owner != Owner() && std::find(List.begin(), List.end(), owner) == List.end())
      List.push_back(owner);
  }
}

void TcxCustomStyleSheet::AssignRepository(TcxStyleRepository* ARepository) {
  if (FStyleRepository == ARepository) return;
  if (FStyleRepository) FStyleRepository->RemoveStyleSheet(this);
  FStyleRepository = ARepository;
  if (FStyleRepository) FStyleRepository->AddStyleSheet(this);
}

TComponent* TcxCustomStyleSheet::GetParentComponent() const { return FStyleRepository; }

void TcxCustomStyleSheet::SetParentComponent(TComponent* Value) {
  if (ComponentState().Contains(csLoading)) return;
  AssignRepository(RepositoryOf(Value, "TcxCustomStyleSheet.SetParentComponent"));
}

void TcxCustomStyleSheet::ReadState(TReader* Reader) {
  inherited::ReadState(Reader);
  if (auto* r = dynamic_cast<TcxStyleRepository*>(Reader->Parent())) AssignRepository(r);
}

void TcxCustomStyleSheet::DefineProperties(TFiler* Filer) {
  inherited::DefineProperties(Filer);
  // BuiltIn is not a published property, so it is stored by hand. The final true writes it in
  // every case, including when it is false.
  Filer->DefineProperty(
      "BuiltIn", [this](TReader* Reader) { FBuiltIn = Reader->ReadBoolean(); },
      [this](TWriter* Writer) { Writer->WriteBoolean(FBuiltIn); }, true);
}

// ---------------------------------------------------------------------------------------------
// TcxStyleRepository
IMPLEMENT_CLASS_FACTORY(TcxStyleRepository, TComponent)

TcxStyleRepository::~TcxStyleRepository() {
  // Each member leaves the lists as it goes.
  while (!FItems.empty()) delete FItems.back();
  while (!FStyleSheets.empty()) delete FStyleSheets.back();
}

TcxCustomStyle* TcxStyleRepository::NewItem(TClass AStyleClass) {
  return NewItemFor(AStyleClass, this);
}

// Being owned and being listed are separate: AOwner owns the new style, while this repository
// lists it. The repository's destructor deletes what it lists, whoever the owner is. The class is
// checked before anything is created, so a failure leaves no stray object.
TcxCustomStyle* TcxStyleRepository::NewItemFor(TClass AStyleClass, TComponent* AOwner) {
  if (!AStyleClass || !AStyleClass->InheritsFrom(TcxCustomStyle::StaticClass()) ||
      !TClassRef<TcxCustomStyle, TComponent>(AStyleClass).CanCreate())
    throw EInvalidCast("TcxStyleRepository.NewItem: not a style class");
  // Owned by AOwner.
  TcxCustomStyle* style =
      TClassRef<TcxCustomStyle, TComponent>(AStyleClass).Create(AOwner).release();
  style->AssignRepository(this);
  return style;
}

TcxCustomStyleSheet* TcxStyleRepository::NewStyleSheet(TClass AStyleSheetClass) {
  return NewStyleSheetFor(AStyleSheetClass, this);
}

TcxCustomStyleSheet* TcxStyleRepository::NewStyleSheetFor(TClass AStyleSheetClass,
                                                          TComponent* AOwner) {
  if (!AStyleSheetClass || !AStyleSheetClass->InheritsFrom(TcxCustomStyleSheet::StaticClass()) ||
      !TClassRef<TcxCustomStyleSheet, TComponent>(AStyleSheetClass).CanCreate())
    throw EInvalidCast("TcxStyleRepository.NewStyleSheet: not a style sheet class");
  // Owned by AOwner.
  TcxCustomStyleSheet* sheet =
      TClassRef<TcxCustomStyleSheet, TComponent>(AStyleSheetClass).Create(AOwner).release();
  // Also enters the sheet in this repository's list, through AddStyleSheet.
  sheet->AssignRepository(this);
  return sheet;
}

TcxCustomStyle* TcxStyleRepository::Items(int Index) const {
  if (Index < 0 || Index >= Count()) IndexError(Index);
  return FItems[size_t(Index)];
}

TcxCustomStyleSheet* TcxStyleRepository::StyleSheets(int Index) const {
  if (Index < 0 || Index >= StyleSheetCount()) IndexError(Index);
  return FStyleSheets[size_t(Index)];
}

// These four methods edit the lists without touching the member's own repository pointer. Use
// AssignRepository on the style or sheet to change both together.
void TcxStyleRepository::AddItem(TcxCustomStyle* AStyle) { AddOnce(FItems, AStyle); }
void TcxStyleRepository::RemoveItem(TcxCustomStyle* AStyle) { RemoveFrom(FItems, AStyle); }
void TcxStyleRepository::AddStyleSheet(TcxCustomStyleSheet* AStyleSheet) {
  AddOnce(FStyleSheets, AStyleSheet);
}
void TcxStyleRepository::RemoveStyleSheet(TcxCustomStyleSheet* AStyleSheet) {
  RemoveFrom(FStyleSheets, AStyleSheet);
}

// Passes on the members owned by Root and skips the rest. A style made by NewItem belongs to the
// repository, so it is not reported when Root is the form.
void TcxStyleRepository::GetChildren(TGetChildProc Proc, TComponent* Root) {
  for (TcxCustomStyle* s : FItems)
    if (s->Owner() == Root) Proc(s);
  for (TcxCustomStyleSheet* s : FStyleSheets)
    if (s->Owner() == Root) Proc(s);
}

// ---------------------------------------------------------------------------------------------
// Start-up: stored descriptions may name styles and the repository that holds them (the form's
// published field of the repository would otherwise be the only way its class is known).
// The styles and the repository that holds them, known to the form reader.
void RegisterStyleClasses() {
  RegisterClasses({TcxStyle::StaticClass(), TcxStyleRepository::StaticClass()});
}
