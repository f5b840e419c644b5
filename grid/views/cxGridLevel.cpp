// The level tree: children and visible children, relations of the views' data controllers, view
// roles, detail clones, and the level options and styles.

#include "grid/views/cxGridLevel.h"

#include <algorithm>

#include "grid/data/cxCustomData.h"
#include "grid/views/cxGrid.h"
#include "grid/views/cxGridCustomView.h"
#include "platform/rtl/ScopeExit.h"

// The frame width is stored by a question to the object, not by a fixed default, because its
// default depends on whether the level is the root.
BEGIN_PUBLISHED(TcxGridLevelOptions, TPersistent)
  PUBLISH_PROPERTY_DEFAULT_AS(DetailFrameColor, TColor(clDefault), ColorTypeInfo)
  PUBLISH_PROPERTY_STORED(DetailFrameWidth, IsDetailFrameWidthStored)
  PUBLISH_PROPERTY_STORED(DetailTabsPosition, IsDetailTabsPositionStored)
END_PUBLISHED(TcxGridLevelOptions, TPersistent)
BEGIN_PUBLISHED(TcxGridLevelStyles, TcxStyles)
  PUBLISH_PROPERTY(Tab)
  PUBLISH_PROPERTY(TabsBackground)
  PUBLISH_PROPERTY(OnGetTabStyle)
END_PUBLISHED(TcxGridLevelStyles, TcxStyles)
BEGIN_PUBLISHED(TcxGridLevel, TComponent)
  PUBLISH_PROPERTY_DEFAULT(Caption, "")
  PUBLISH_PROPERTY(GridView)
  PUBLISH_PROPERTY_DEFAULT(MaxDetailHeight, 0)
  PUBLISH_PROPERTY_READONLY(Options)
  PUBLISH_PROPERTY(Styles)
  PUBLISH_PROPERTY_DEFAULT(Visible, true)
  PUBLISH_PROPERTY(StylesEvents)
  PUBLISH_PROPERTY(OnGetGridView)
END_PUBLISHED(TcxGridLevel, TComponent)

// Levels are made by name from stored form descriptions.
void RegisterGridLevel() { RegisterClass(TcxGridLevel::StaticClass()); }

// ---------------------------------------------------------------------------------------------
// Options

void TcxGridLevelOptions::Assign(TPersistent* Source) {
  if (auto* source = dynamic_cast<TcxGridLevelOptions*>(Source)) {
    SetDetailFrameColor(source->DetailFrameColor());
    SetDetailFrameWidth(source->DetailFrameWidth());
    SetDetailTabsPosition(source->DetailTabsPosition());
    return;
  }
  TPersistent::Assign(Source);
}

void TcxGridLevelOptions::SetDetailFrameColor(TColor Value) {
  // A colour takes no room, so a layout change is enough; the width and the tabs position below
  // ask for a size change.
  if (SetIfChanged(FDetailFrameColor, Value)) FLevel->Changed(false);
}

void TcxGridLevelOptions::SetDetailFrameWidth(int Value) {
  // The value is bounded before it is compared, so two values that bound to the same width cause
  // only one change.
  if (SetIfChanged(FDetailFrameWidth, cxBoundSize(Value))) FLevel->Changed(true);
}

void TcxGridLevelOptions::SetDetailTabsPosition(TcxGridDetailTabsPosition Value) {
  if (SetIfChanged(FDetailTabsPosition, Value)) FLevel->Changed(true);
}

bool TcxGridLevelOptions::IsDetailFrameWidthStored() const {
  // The default is 0 for the root and 1 for other levels. A width of 1 is therefore stored for the
  // root but not for a child.
  return FDetailFrameWidth != (FLevel->IsRoot() ? 0 : 1);
}

// ---------------------------------------------------------------------------------------------
// Styles

void TcxGridLevelStyles::Assign(TPersistent* Source) {
  TcxStyles::Assign(Source);
  // A source of another styles class gives only what the inherited Assign copies.
  if (auto* source = dynamic_cast<TcxGridLevelStyles*>(Source)) {
    SetTab(source->Tab());
    SetTabsBackground(source->TabsBackground());
    FOnGetTabStyle = source->FOnGetTabStyle;
  }
}

// Null when the owner is not a level, which Changed and GetDefaultViewParams allow for.
TcxGridLevel* TcxGridLevelStyles::Level() { return dynamic_cast<TcxGridLevel*>(GetOwner()); }

void TcxGridLevelStyles::GetTabParams(TcxGridLevel* ATabLevel, TcxViewStyleParams& AParams) {
  TcxStyle* style = nullptr;
  // The event gets the level that owns these styles as well as the level the tab stands for. The
  // style stays null without a handler, or when the handler sets none.
  if (FOnGetTabStyle) FOnGetTabStyle(Level(), ATabLevel, style);
  GetViewParams(lsTab, ATabLevel, style, AParams);
}

void TcxGridLevelStyles::Changed(int AIndex) {
  TcxStyles::Changed(AIndex);
  if (TcxGridLevel* level = Level()) level->Changed(true);
}

void TcxGridLevelStyles::GetDefaultViewParams(int AIndex, TObject* AData,
                                              TcxViewStyleParams& AParams) {
  TcxStyles::GetDefaultViewParams(AIndex, AData, AParams);
  TcxGridLevel* level = Level();
  TcxCustomGrid* grid = level ? level->Grid() : nullptr;
  // Without a grid the inherited font stays, and the colours come from the standard painter.
  if (grid) AParams.Font = grid->Font();
  const TcxCustomLookAndFeelPainterClass painter =
      grid ? grid->LookAndFeel()->GetPainter()
           : TcxCustomLookAndFeelPainterClass::Of<TcxStandardLookAndFeelPainter>();
  if (AIndex == lsTab) {
    AParams.Color = painter->DefaultTabColor();
    AParams.TextColor = painter->DefaultTabTextColor();
  } else if (AIndex == lsTabsBackground) {
    AParams.Color = painter->DefaultTabsBackgroundColor();
    AParams.TextColor = painter->DefaultTabTextColor();
  }
}

// ---------------------------------------------------------------------------------------------
// Level

TcxGridLevel::TcxGridLevel(TComponent* AOwner)
    : TComponent(AOwner), FOptions(std::make_unique<TcxGridLevelOptions>(this)) {}

TcxGridLevel::~TcxGridLevel() = default;

// Takes the level apart while it is still a whole object. The children go before the view, so the
// view has no child relations left to free. The view goes before RemoveChild, because SetGridView
// makes it let go of the relation that RemoveChild then deletes.
void TcxGridLevel::BeforeDestruction() {
  TComponent::BeforeDestruction();
  // The detail clones made from this level go first: they keep this level as theirs.
  if (FParent && FRelation && FParent->GridView())
    FParent->GridView()->DataController()->ClearDetailLinkObjects(this);
  // Ends only because each deleted child takes itself out of FItems through its own
  // BeforeDestruction.
  while (!FItems.empty()) {
    // The child leaves this level (RemoveChild) on its way.
    delete FItems.back();
  }
  SetGridView(nullptr);
  if (FParent) FParent->RemoveChild(this);
  FVisibleItems.clear();
}

TcxGridLevelStyles* TcxGridLevel::Styles() {
  // Made on first use, by the class that GetStylesClass names.
  if (!FStyles) FStyles = GetStylesClass().Create(this);
  return FStyles.get();
}

TcxGridLevelStylesClass TcxGridLevel::GetStylesClass() const {
  return TcxGridLevelStylesClass::Of<TcxGridLevelStyles>();
}

TcxGridLevelClass TcxGridLevel::GetLevelClass() const {
  return TcxGridLevelClass::Of<TcxGridLevel>();
}

int TcxGridLevel::Index() const {
  if (!FParent) return -1;
  auto& items = FParent->FItems;
  return int(std::find(items.begin(), items.end(), this) - items.begin());
}

int TcxGridLevel::VisibleIndex() const {
  if (!FParent) return -1;
  auto& items = FParent->FVisibleItems;
  auto it = std::find(items.begin(), items.end(), this);
  // Hidden levels are not counted. With children A, B and C and B hidden, C has Index 2 and
  // VisibleIndex 1, and B gives -1.
  return it == items.end() ? -1 : int(it - items.begin());
}

int TcxGridLevel::GetDepth() const {
  // The root has depth -1, its children 0 and their children 1.
  int depth = -1;
  for (const TcxGridLevel* l = FParent; l; l = l->FParent) ++depth;
  return depth;
}

bool TcxGridLevel::IsActive() const { return FGrid && FGrid->ActiveLevel() == this; }

TcxGridLevel* TcxGridLevel::FirstVisibleChild() const {
  // A grid that is going away gets no child, so none is made active during its destruction.
  if (FVisibleItems.empty() || (FGrid && FGrid->IsDestroying())) return nullptr;
  return FVisibleItems.front();
}

bool TcxGridLevel::IsVisibleInTree() const {
  // The root's own Visible is not asked. Unlike IsShown, this does not look at which level is
  // active.
  for (const TcxGridLevel* l = this; l && !l->IsRoot(); l = l->FParent)
    if (!l->FVisible) return false;
  return true;
}

bool TcxGridLevel::IsShown() const {
  if (IsRoot()) return true;
  if (!FVisible) return false;
  // Of the top levels only the active one is shown, so a nested level needs visible ancestors and
  // an active top level above it.
  if (IsTopLevel() && !IsActive()) return false;
  return FParent->IsShown();
}

void TcxGridLevel::SetActive(bool Value) {
  // Switching off a level that is not active does nothing, so callers need not check first.
  // Switching on has an effect only for a top level.
  if (Value == IsActive() || !FGrid) return;
  if (Value) {
    if (IsTopLevel()) FGrid->SetActiveLevel(this);
  } else FGrid->SetActiveLevel(nullptr);
}

void TcxGridLevel::Changed(bool ASize) {
  if (!FGrid) return;
  if (ASize) FGrid->SizeChanged();
  else FGrid->LayoutChanged();
}

void TcxGridLevel::CheckHeight(int& AHeight) const {
  // Zero means no limit. With a limit of 200, a height of 350 becomes 200 and one of 150 stays.
  if (FMaxDetailHeight > 0 && FMaxDetailHeight < AHeight) AHeight = FMaxDetailHeight;
}

void TcxGridLevel::SetCaption(const AnsiString& Value) {
  if (SetIfChanged(FCaption, Value)) Changed(true);
}

void TcxGridLevel::SetMaxDetailHeight(int Value) {
  if (SetIfChanged(FMaxDetailHeight, cxBoundSize(Value))) Changed(true);
}

TColor TcxGridLevel::GetDetailFrameColor() const {
  const TColor color = FOptions->DetailFrameColor();
  if (color != clDefault) return color;
  const TcxCustomLookAndFeelPainterClass painter =
      FGrid ? FGrid->LookAndFeel()->GetPainter()
            : TcxCustomLookAndFeelPainterClass::Of<TcxStandardLookAndFeelPainter>();
  return painter->DefaultDetailFrameColor();
}

// ---------------------------------------------------------------------------------------------
// Children and relations

void TcxGridLevel::RebuildVisibleItems() {
  FVisibleItems.clear();
  for (TcxGridLevel* child : FItems)
    if (child->FVisible) FVisibleItems.push_back(child);
}

void TcxGridLevel::LinkChildRelation(TcxGridLevel* AChild) {
  // A level without a view has no data controller to hold relations. Its children are linked
  // later, when SetGridView gives it a view.
  if (!FGridView) return;
  AChild->FRelation = FGridView->DataController()->Relations()->Add(AChild);
  if (AChild->FGridView) AChild->UpdateViewRelation(AChild->FVisible, !AChild->IsTopLevel());
}

void TcxGridLevel::FreeChildRelations() {
  for (TcxGridLevel* child : FItems) {
    // The relations were added to the current view's data controller, so they go before that view
    // is replaced. The children stay in the tree, and LinkChildRelation makes them new ones.
    delete child->FRelation;
    child->FRelation = nullptr;
  }
}

void TcxGridLevel::UpdateViewRelation(bool AVisible, bool APattern) {
  if (!FGridView) return;
  // A hidden level's view gets no master relation, as if it stood alone. SetVisible calls this
  // again when the level is shown.
  if (AVisible) FGridView->DataController()->SetMasterRelation(FRelation, APattern);
  else FGridView->DataController()->SetMasterRelation(nullptr, true);
}

void TcxGridLevel::SetGridOfTree(TcxCustomGrid* AGrid) {
  FGrid = AGrid;
  for (TcxGridLevel* child : FItems) child->SetGridOfTree(AGrid);
}

void TcxGridLevel::AddChild(TcxGridLevel* AChild) {
  FItems.push_back(AChild);
  // The whole branch gets the grid, since a child may arrive with children of its own.
  AChild->SetGridOfTree(FGrid);
  AChild->FParent = this;
  RebuildVisibleItems();
  LinkChildRelation(AChild);
  // The first visible level under the root becomes the active one when the grid has none. If the
  // new child is hidden there may be nothing to activate.
  if (IsRoot() && FGrid && !FGrid->ActiveLevel()) FGrid->SetActiveLevel(FirstVisibleChild());
  Changed(true);
}

void TcxGridLevel::RemoveChild(TcxGridLevel* AChild) {
  FItems.erase(std::remove(FItems.begin(), FItems.end(), AChild), FItems.end());
  FVisibleItems.erase(std::remove(FVisibleItems.begin(), FVisibleItems.end(), AChild),
                      FVisibleItems.end());
  // Done once the child is out of both lists, so that a search for another active level cannot
  // find it. It does nothing if the child was not active.
  AChild->SetActive(false);
  AChild->FParent = nullptr;
  delete AChild->FRelation;
  AChild->FRelation = nullptr;
  Changed(true);
}

void TcxGridLevel::VisibleChildChanged(TcxGridLevel*) {
  // Taken before the rebuild so that the view learns both counts: hiding one of two children
  // reports 2 and 1.
  const int oldCount = VisibleCount();
  RebuildVisibleItems();
  if (FGridView) FGridView->DetailVisibleChanged(this, oldCount, VisibleCount());
}

void TcxGridLevel::SetVisible(bool Value) {
  if (!SetIfChanged(FVisible, Value)) return;
  // When showing, the relation is set before the parent and the grid react. When hiding, it is
  // dropped at the very end, after the level has stopped being active and the grid has checked its
  // focused view.
  if (Value && FGridView) UpdateViewRelation(true, !IsTopLevel());
  if (FParent) FParent->VisibleChildChanged(this);
  if (!Value) SetActive(false);
  else if (FGrid && !FGrid->ActiveLevel()) SetActive(true);
  Changed(true);
  if (FGrid) FGrid->CheckFocusedView();
  if (!Value && FGridView) UpdateViewRelation(false, true);
}

void TcxGridLevel::SetGridView(TcxCustomGridView* Value) {
  if (FGridView == Value) return;
  // A focused view moved here from another level stays focused.
  const bool valueFocused = Value && FGrid && FGrid->FocusedView() == Value;
  // A view belongs to one level at a time, so the other level gives it up first. That call can
  // take the focus off the view, which is why valueFocused is read above it.
  if (Value && Value->Level() && Value->Level() != this) Value->Level()->SetGridView(nullptr);
  TcxCustomGridView* old = FGridView;
  TcxControl* oldHome = old ? old->HomeControl() : nullptr;
  if (old) {
    old->BeginUpdate();
    TScopeExit done([old] { old->EndUpdate(); });
    // Runs inside the old view's update, so losing several relations counts as one change for it.
    FreeChildRelations();
  }
  if (old) old->SetLevel(nullptr);
  FGridView = Value;
  if (FGridView) FGridView->SetControl(FGrid);
  if (FParent) FParent->RebuildVisibleItems();
  if (FGridView) {
    FGridView->BeginUpdate();
    TScopeExit done([this] { FGridView->EndUpdate(); });
    if (old) old->DataController()->SetMasterRelation(nullptr, true);
    FGridView->SetLevel(this);
    UpdateViewRelation(FVisible, !IsTopLevel());
    // Children that had no relation while this level had no view, or lost it with the old view,
    // are linked to the new one here.
    for (TcxGridLevel* child : FItems) LinkChildRelation(child);
    Changed(false);
  } else if (old) old->DataController()->SetMasterRelation(nullptr, true);
  if (FGrid) {
    const bool oldFocused = old && FGrid->FocusedView() == old;
    // The new view takes the focus in three cases: the level had no view and nothing is focused,
    // the old view had the focus, or the new view had it before the move.
    if (FGridView && ((!old && !FGrid->FocusedView()) || oldFocused || valueFocused))
      FGridView->SetFocused(true);
    else if (!FGridView && old) old->SetFocused(false);
  }
  // The replaced view goes back to its home control, read before the change, unless it is being
  // destroyed.
  if (old && !old->GetIsDestroying()) old->SetControl(oldHome);
}

TcxCustomGridView* TcxGridLevel::CreateDetailView(TcxCustomDataRelation* ARelation,
                                                  int AMasterRecordIndex) {
  TcxCustomGridView* view = FGridView;
  // The master record of the event comes from the master view's records, which the record
  // views provide; here the event sees none.
  if (FOnGetGridView) FOnGetGridView(this, nullptr, view);
  if (!view || !FVisible || !FGrid) return nullptr;
  // Created from the pattern's actual class, so a detail of a derived view is of that derived
  // class too.
  auto* clone = static_cast<TcxCustomGridView*>(
      TClassRef<TcxCustomGridView, TComponent>(view->ClassType()).Create(FGrid->Owner()).release());
  clone->SetControl(FGrid);
  FGrid->BeginUpdate();
  clone->DataController()->BeginUpdate();
  {
    // The records queued while the clone is built are discarded, not run.
    TScopeExit done([this, clone] {
      // Ends the data controller's update while the grid's is still open, so that what it causes
      // in the grid is cancelled as well.
      clone->DataController()->EndUpdate();
      FGrid->CancelUpdate();
    });
    // Marks the copying for the clone, and the scope exit takes the mark off even if Assign
    // throws.
    clone->SetAssigningFromPattern(true);
    {
      TScopeExit assigned([clone] { clone->SetAssigningFromPattern(false); });
      clone->Assign(view);
    }
    TcxCustomDataRelationList* relations = clone->DataController()->Relations();
    relations->BeginUpdate();
    {
      TScopeExit related([relations] { relations->EndUpdate(); });
      // The relations are copied before the master mode is set, both in one update of the list.
      relations->Assign(view->DataController()->Relations());
      clone->DataController()->SetMasterMode(ARelation, AMasterRecordIndex);
    }
    clone->SetLevel(this);
  }
  view->AddClone(clone);
  return clone;
}

// ---------------------------------------------------------------------------------------------
// Form storage

TComponent* TcxGridLevel::GetParentComponent() const {
  // A top level names the grid as its parent instead of the root level; SetParentComponent turns
  // the grid back into its root level.
  if (IsTopLevel()) return FGrid;
  return FParent;
}

void TcxGridLevel::SetParentComponent(TComponent* Value) {
  // The old parent is left first, so the level is never in two child lists. A value that is
  // neither a grid nor a level leaves it without a parent.
  if (FParent) FParent->RemoveChild(this);
  if (auto* grid = dynamic_cast<TcxCustomGrid*>(Value)) grid->RootLevel()->AddChild(this);
  else if (auto* level = dynamic_cast<TcxGridLevel*>(Value)) level->AddChild(this);
}

void TcxGridLevel::GetChildren(TGetChildProc Proc, TComponent* Root) {
  TComponent::GetChildren(Proc, Root);
  for (TcxGridLevel* child : FItems)
    if (child->Owner() == Root) Proc(child);
}
