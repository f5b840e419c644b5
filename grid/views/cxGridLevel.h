#pragma once
// The level tree of a grid. Each level names the view shown at its place; the children of the
// grid's hidden root level are the top-level tabs, the children of any other level describe
// master-detail data (for each expanded master row of the parent's view, a child level makes a
// clone of its own view).
//
// Roles decided here: the view of a visible top-level level is shown (not a pattern, no
// relation); the view of a deeper or hidden level is a pattern (a definition that clones are
// made from); a clone is made by CreateDetailView for one master record. The relations of the
// data controllers follow the tree: a child level's relation lives in its parent's view's data
// controller.
//
// Ownership: levels are components of the form (the grid's root level has no owner and is freed
// by the grid); a level frees its children when it is freed. GUI thread only.

#include <memory>
#include <vector>

#include "grid/foundation/cxStyles.h"
#include "platform/classes/Classes.h"

class TcxCustomGrid;
class TcxCustomGridView;
class TcxCustomDataRelation;
class TcxGridLevel;

enum TcxGridDetailTabsPosition { dtpNone, dtpLeft, dtpTop };
DECLARE_ENUM_TYPEINFO(TcxGridDetailTabsPosition, dtpNone, dtpLeft, dtpTop)

class TcxGridLevelOptions : public TPersistent {
  DECLARE_CLASS(TcxGridLevelOptions, TPersistent)
public:
  explicit TcxGridLevelOptions(TcxGridLevel* ALevel) : FLevel(ALevel) {}
  void Assign(TPersistent* Source) override;
  TcxGridLevel* Level() const { return FLevel; }
  TColor DetailFrameColor() const { return FDetailFrameColor; }
  void SetDetailFrameColor(TColor Value);
  // Negative values are stored as 0.
  int DetailFrameWidth() const { return FDetailFrameWidth; }
  void SetDetailFrameWidth(int Value);
  TcxGridDetailTabsPosition DetailTabsPosition() const { return FDetailTabsPosition; }
  void SetDetailTabsPosition(TcxGridDetailTabsPosition Value);
  // Stored only when it differs from the level's default (0 for the root, 1 for the others).
  bool IsDetailFrameWidthStored() const;
  bool IsDetailTabsPositionStored() const { return FDetailTabsPosition != dtpNone; }

private:
  TcxGridLevel* FLevel;
  TColor FDetailFrameColor = clDefault;
  int FDetailFrameWidth = 1;
  TcxGridDetailTabsPosition FDetailTabsPosition = dtpNone;
};

using TcxGridGetTabStyleEvent =
    TEvent<void(TcxGridLevel* Sender, TcxGridLevel* ATabLevel, TcxStyle*& AStyle)>;

class TcxGridLevelStyles : public TcxStyles {
  DECLARE_CLASS(TcxGridLevelStyles, TcxStyles)
public:
  static constexpr int lsTab = 0, lsTabsBackground = 1;
  using TcxStyles::TcxStyles;
  void Assign(TPersistent* Source) override;
  TcxGridLevel* Level();
  TcxStyle* Tab() const { return GetIndexedStyle(lsTab); }
  void SetTab(TcxStyle* Value) { SetIndexedStyle(lsTab, Value); }
  TcxStyle* TabsBackground() const { return GetIndexedStyle(lsTabsBackground); }
  void SetTabsBackground(TcxStyle* Value) { SetIndexedStyle(lsTabsBackground, Value); }
  TcxGridGetTabStyleEvent OnGetTabStyle() const { return FOnGetTabStyle; }
  void SetOnGetTabStyle(TcxGridGetTabStyleEvent Value) { FOnGetTabStyle = Value; }
  // The Tab params of ATabLevel; the style OnGetTabStyle answers takes precedence.
  virtual void GetTabParams(TcxGridLevel* ATabLevel, TcxViewStyleParams& AParams);

protected:
  void Changed(int AIndex) override;
  void GetDefaultViewParams(int AIndex, TObject* AData, TcxViewStyleParams& AParams) override;

private:
  TcxGridGetTabStyleEvent FOnGetTabStyle;
};

class TcxCustomGridRecord;
using TcxGridLevelGetGridViewEvent = TEvent<void(
    TcxGridLevel* Sender, TcxCustomGridRecord* AMasterRecord, TcxCustomGridView*& AGridView)>;
using TcxGridLevelClass = TClassRef<TcxGridLevel, TComponent>;
using TcxGridLevelStylesClass = TClassRef<TcxGridLevelStyles, TPersistent>;

class TcxGridLevel : public TComponent {
  DECLARE_CLASS(TcxGridLevel, TComponent)
public:
  explicit TcxGridLevel(TComponent* AOwner);
  ~TcxGridLevel() override;
  void BeforeDestruction() override;

  // --- Tree ---
  TcxCustomGrid* Grid() const { return FGrid; }
  void SetGrid(TcxCustomGrid* Value) { FGrid = Value; }
  TcxGridLevel* Parent() const { return FParent; }
  int Count() const { return int(FItems.size()); }
  TcxGridLevel* Items(int Index) const { return FItems.at(size_t(Index)); }
  int VisibleCount() const { return int(FVisibleItems.size()); }
  TcxGridLevel* VisibleItems(int Index) const { return FVisibleItems.at(size_t(Index)); }
  // Position in the parent's children (-1 for the root).
  int Index() const;
  // Position in the parent's visible children (-1 when hidden or the root).
  int VisibleIndex() const;
  // -1 for the root, 0 for the top-level tabs.
  int GetDepth() const;
  bool IsRoot() const { return FParent == nullptr; }
  bool IsTopLevel() const { return FParent && FParent->IsRoot(); }
  bool IsActive() const;
  // Nil when there is none or the grid is being destroyed.
  TcxGridLevel* FirstVisibleChild() const;
  // Visible, and every ancestor visible.
  bool IsVisibleInTree() const;
  // Visible; active when top-level; and the parent shown.
  bool IsShown() const;
  // True makes a top-level level the grid's active level; False leaves the grid to pick the
  // first visible top-level level.
  void SetActive(bool Value);
  // The relation in the parent's view's data controller whose details this level shows; nil for
  // top-level levels and while the parent has no view.
  TcxCustomDataRelation* Relation() const { return FRelation; }

  // --- Properties ---
  AnsiString Caption() const { return FCaption; }
  void SetCaption(const AnsiString& Value);
  TcxCustomGridView* GridView() const { return FGridView; }
  void SetGridView(TcxCustomGridView* Value);
  int MaxDetailHeight() const { return FMaxDetailHeight; }
  void SetMaxDetailHeight(int Value);
  TcxGridLevelOptions* Options() const { return FOptions.get(); }
  void SetOptions(TcxGridLevelOptions* Value) { FOptions->Assign(Value); }
  TcxGridLevelStyles* Styles();
  void SetStyles(TcxGridLevelStyles* Value) { Styles()->Assign(Value); }
  bool Visible() const { return FVisible; }
  void SetVisible(bool Value);
  TcxGridLevelGetGridViewEvent OnGetGridView() const { return FOnGetGridView; }
  void SetOnGetGridView(TcxGridLevelGetGridViewEvent Value) { FOnGetGridView = Value; }
  // Groups the styles' events for the form designer; it holds a value and does nothing.
  TNotifyEvent StylesEvents() const { return FStylesEvents; }
  void SetStylesEvents(TNotifyEvent Value) { FStylesEvents = Value; }
  // The level's look-and-feel default unless a colour is set.
  TColor GetDetailFrameColor() const;

  // --- Operations ---
  // The clone of the level's view for the master record; nil when the level is hidden or there
  // is no view. The change records queued while the clone is built are discarded.
  virtual TcxCustomGridView* CreateDetailView(TcxCustomDataRelation* ARelation,
                                              int AMasterRecordIndex);
  // True: the grid's SizeChanged, False: its LayoutChanged.
  virtual void Changed(bool ASize);
  // With MaxDetailHeight above 0, AHeight is limited to it.
  virtual void CheckHeight(int& AHeight) const;
  virtual TcxGridLevelClass GetLevelClass() const;
  virtual void VisibleChildChanged(TcxGridLevel* AChild);

  // Form storage: the parent component is the grid for a top-level level, else the parent.
  TComponent* GetParentComponent() const override;
  bool HasParent() const override { return true; }
  void SetParentComponent(TComponent* Value) override;
  void GetChildren(TGetChildProc Proc, TComponent* Root) override;

protected:
  virtual TcxGridLevelStylesClass GetStylesClass() const;

private:
  friend class TcxCustomGrid;
  void AddChild(TcxGridLevel* AChild);
  void SetGridOfTree(TcxCustomGrid* AGrid);
  void RemoveChild(TcxGridLevel* AChild);
  void RebuildVisibleItems();
  // Links AChild's relation into this level's view's data controller (when there is a view).
  void LinkChildRelation(TcxGridLevel* AChild);
  void FreeChildRelations();
  void UpdateViewRelation(bool AVisible, bool APattern);

  AnsiString FCaption;
  TcxCustomGrid* FGrid = nullptr;
  TcxCustomDataRelation* FRelation = nullptr; // owned by its relation list; freed here
  TcxCustomGridView* FGridView = nullptr;
  std::vector<TcxGridLevel*> FItems; // not owned: components of the form, freed by this level
  int FMaxDetailHeight = 0;
  std::unique_ptr<TcxGridLevelOptions> FOptions;
  TcxGridLevel* FParent = nullptr;
  std::unique_ptr<TcxGridLevelStyles> FStyles; // made on first use (a virtual factory)
  bool FVisible = true;
  std::vector<TcxGridLevel*> FVisibleItems;
  TcxGridLevelGetGridViewEvent FOnGetGridView;
  TNotifyEvent FStylesEvents;
};

// Levels are made by name from stored form descriptions.
// Called once by the library's start-up.
void RegisterGridLevel();
