#pragma once
// The composition link: several report links of one component printer printed one after
// another as one document, with optional continuous page numbering. It has no component of its
// own; its pages are its items' pages in item order. While it is the printer's current link its
// items take their printer page and header, footer and empty-page switches from it.
//
// Index spaces: a composition page index counts the pages the composition shows (every page of
// each item while ShowEmptyPages holds, else the items' non-empty pages); an item's local index
// is the same page in the item link's own virtual index.
//
// Ownership: the items belong to the composition; the item links belong to their printer.

#include <memory>
#include <vector>

#include "printing/engine/dxPSCore.h"

class TdxCompositionReportLink;
class TdxCompositionLinkItems;

class TdxCompositionLinkItem : public TCollectionItem {
  DECLARE_CLASS(TdxCompositionLinkItem, TCollectionItem)
public:
  explicit TdxCompositionLinkItem(TCollection* ACollection = nullptr);
  ~TdxCompositionLinkItem() override;
  TBasedxReportLink* ReportLink() const { return FReportLink; }
  // Ignored when unchanged, without a collection, or for a link the composition refuses.
  void SetReportLink(TBasedxReportLink* Value);
  // Made while the composition was being designed ("BuiltInCompositionItem").
  bool BuiltInCompositionItem() const { return FBuiltIn; }
  void SetBuiltInCompositionItem(bool Value) { FBuiltIn = Value; }
  // A reorder only re-paginates: the item links are not rebuilt.
  void SetIndex(int Value) override;
  void Assign(TPersistent* Source) override;
  TdxCompositionLinkItems* Items() const;
  TdxCompositionReportLink* Composition() const;
  void LinkRemoved() { FReportLink = nullptr; }

protected:
  // "BuiltInCompositionItem", written only when set.
  void DefineProperties(TFiler* Filer) override;

private:
  TBasedxReportLink* FReportLink = nullptr; // cleared by the composition's notification
  bool FBuiltIn = false;
};

class TdxCompositionLinkItems : public TCollection {
  DECLARE_CLASS(TdxCompositionLinkItems, TCollection)
public:
  explicit TdxCompositionLinkItems(TdxCompositionReportLink* AComposition);
  TdxCompositionReportLink* Composition() const { return FComposition; }
  TdxCompositionLinkItem* Items(int Index) const;
  // A new item for an acceptable link, else null.
  TdxCompositionLinkItem* AddLink(TBasedxReportLink* Link);
  bool IsAcceptable(const TBasedxReportLink* Link) const;
  bool HasLink(const TBasedxReportLink* Link) const;
  void GetItemsByLink(const TBasedxReportLink* Link,
                      std::vector<TdxCompositionLinkItem*>& List) const;
  // The nearest earlier item with a link; null for null or when none.
  TdxCompositionLinkItem* PreviousItemWithLink(const TdxCompositionLinkItem* Item) const;
  // (link caption, item) pairs; with WithLinksOnly, items without a link are left out.
  void GetItemCaptions(TStrings* Strings, bool WithLinksOnly) const;
  void SetDontRebuild(bool Value) { FDontRebuild = Value; }

protected:
  void Update(TCollectionItem* Item) override;

private:
  TdxCompositionReportLink* FComposition;
  bool FDontRebuild = false;
};

enum TdxCompositionDesignerOption { coCanEdit, coShowDescription };
DECLARE_ENUM_TYPEINFO(TdxCompositionDesignerOption, coCanEdit, coShowDescription)
using TdxCompositionDesignerOptions = Set<TdxCompositionDesignerOption>;

class TdxCompositionReportLink : public TBasedxReportLink {
  DECLARE_CLASS(TdxCompositionReportLink, TBasedxReportLink)
public:
  explicit TdxCompositionReportLink(TComponent* AOwner = nullptr);
  ~TdxCompositionReportLink() override;

  TdxCompositionLinkItems* Items() const { return FItems.get(); }
  void SetItems(TdxCompositionLinkItems* Value) { FItems->Assign(Value); }
  TdxCompositionDesignerOptions DesignerOptions() const { return FDesignerOptions; }
  void SetDesignerOptions(TdxCompositionDesignerOptions Value) { FDesignerOptions = Value; }
  // Written whenever they differ from the composition's own texts, "Composition" and
  // "Composition Editor".
  bool IsDescriptionStored() const;
  bool IsDesignerCaptionStored() const;
  bool IsBuilding() const { return FBuilding; }
  // Rebuilds only Link's item (a link of the composition made active while it is current).
  void RebuildItem(TBasedxReportLink* Link);
  void GetItemList(TStrings* Strings, bool WithLinksOnly) const {
    FItems->GetItemCaptions(Strings, WithLinksOnly);
  }

  // The item owning composition page Index and the local index there; null (Index unchanged)
  // when no item owns it.
  TdxCompositionLinkItem* FindItemPage(int Index, int& LocalIndex) const;
  // The first composition page of each item with a link, in item order (after pagination).
  const std::vector<int>& ItemPageStarts() const { return FStarts; }

  bool SupportsContinuousPageIndexes() const override { return true; }
  bool GetContinuousPageIndexes() const override { return FContinuousPageIndexes; }
  void SetContinuousPageIndexes(bool Value) override { FContinuousPageIndexes = Value; }
  bool HasExpandedDetails() const override;
  int GetReportHeight() const override;
  int GetReportWidth() const override;
  bool CanChangeTitle() const override { return false; }
  bool DataProviderPresent() const override;
  bool IsEmptyPage(int Index) override;
  int VirtualPageIndexToReal(int Index, bool IncludeHidden) override;
  int RealPageIndexToVirtual(int Index) override;
  int GetPageCount() override;
  int GetNumberedPageCount() override;
  void GetPageDimensions(int& Columns, int& Rows) override;
  void PaintPage(TCanvas* Canvas, const TRect& PageRect, int Zoom, int CompositionPageIndex,
                 int PageIndex) override;
  void CalculateRenderInfo() override;
  void DestroyReport() override;
  void RestoreDefaults() override;
  void RestoreFromOriginal() override;
  void Notification(TComponent* AComponent, TOperation Operation) override;

protected:
  void CreateReport() override;
  void ShowEmptyPagesChanged() override;
  void PageHeaderChanged() override;
  void PageFooterChanged() override;
  void RaiseMissingComponentError() override {}

private:
  friend class TdxCompositionLinkItems;
  // One entry per item with a link: its link, its first page and its page count (as shown).
  struct TPart {
    TBasedxReportLink* Link;
    int Start, Count;
  };
  void Paginate();
  const TPart* FindPart(int Index) const;

  std::unique_ptr<TdxCompositionLinkItems> FItems;
  bool FContinuousPageIndexes = true;
  TdxCompositionDesignerOptions FDesignerOptions;
  bool FBuilding = false;
  std::vector<TBasedxReportLink*> FRebuildOnlyLinks;
  std::vector<TPart> FParts;
  std::vector<int> FStarts;
  int FTotalPages = 0, FNonEmptyPages = 0, FColumns = 0, FRows = 0;
};
