// The composition link: its items, their pagination one after another and the page mapping.
//
// Call flow: the printer builds the composition -> CreateReport (reactivates each item link) ->
// CalculateRenderInfo -> Paginate (each item re-paginated, its first page recorded); PaintPage
// finds the owning item by a binary search over the first pages and paints the item's page.

#include "printing/engine/dxPSCompositionLink.h"

#include <algorithm>

#include "platform/classes/Filer.h"
#include "platform/rtl/ScopeExit.h"
#include "platform/rtl/StringLists.h"
#include "printing/engine/dxPSComponentPrinter.h"
#include "printing/engine/dxPSRes.h"

// Joins the pages of several report links of one printer into a single page sequence and publishes
// the composition's properties for form streaming. Items name links without owning them;
// pagination turns each item that has a link into a part recording the link, its first page and
// its page count. Page lookup and painting read only these parts, so they must be recalculated
// before pages are asked for again after an item, a link or a page setting changes. Collection
// changes arrive in Update, where a one-shot flag decides between rebuilding the item reports and
// merely paginating them anew.
BEGIN_PUBLISHED(TdxCompositionLinkItem, TCollectionItem)
  PUBLISH_PROPERTY(ReportLink)
END_PUBLISHED(TdxCompositionLinkItem, TCollectionItem)
IMPLEMENT_CLASS(TdxCompositionLinkItems, TCollection)
// The items are always written; the page indexes and designer options off their defaults. The
// description and the designer's caption start as the resource texts "Composition" and
// "Composition Editor": each is written whenever it differs from its text (an empty one too,
// which a new composition would not keep).
BEGIN_PUBLISHED(TdxCompositionReportLink, TBasedxReportLink)
  PUBLISH_PROPERTY_STORED(Description, IsDescriptionStored)
  PUBLISH_PROPERTY_STORED(DesignerCaption, IsDesignerCaptionStored)
  PUBLISH_PROPERTY_EX(ContinuousPageIndexes, GetContinuousPageIndexes, SetContinuousPageIndexes,
                      true)
  PUBLISH_PROPERTY_DEFAULT(DesignerOptions,
                           (TdxCompositionDesignerOptions{coCanEdit, coShowDescription}))
  PUBLISH_PROPERTY(Items)
END_PUBLISHED(TdxCompositionReportLink, TBasedxReportLink)

// ---------------------------------------------------------------------------------------------
// Items

TdxCompositionLinkItem::TdxCompositionLinkItem(TCollection* ACollection)
    : TCollectionItem(ACollection) {}

TdxCompositionLinkItem::~TdxCompositionLinkItem() = default;

// Null for an item outside a collection or in a collection of another type; the setters below test
// for it.
TdxCompositionLinkItems* TdxCompositionLinkItem::Items() const {
  return dynamic_cast<TdxCompositionLinkItems*>(Collection());
}

TdxCompositionReportLink* TdxCompositionLinkItem::Composition() const {
  return Items() ? Items()->Composition() : nullptr;
}

// Ignores, without an error, the link already held, an item outside a collection and a link
// IsAcceptable refuses. Null is accepted and empties the item.
void TdxCompositionLinkItem::SetReportLink(TBasedxReportLink* Value) {
  TdxCompositionLinkItems* items = Items();
  if (Value == FReportLink || !items || (Value && !items->IsAcceptable(Value))) return;
  TdxCompositionReportLink* composition = items->Composition();
  TCustomdxComponentPrinter* printer = composition->ComponentPrinter();
  // A shown preview of this composition is closed before the old link is dropped. It stays open
  // only when the new link already belongs to another item; clearing the item closes it too,
  // because HasLink answers false for null.
  if (FReportLink && printer && composition->GetIsCurrentLink() && printer->IsPreviewShown() &&
      !items->HasLink(Value))
    printer->DestroyPreviewWindow();
  FReportLink = Value;
  // own link: an item is no component and cannot hold a TComponentRef; the composition hears
  // of the link's end and clears every item that names it.
  if (Value) Value->FreeNotification(composition);
  // A different link may need its report built, so a flag left by a move must not reduce the
  // Update that Changed triggers to mere pagination.
  items->SetDontRebuild(false);
  Changed(false);
}

void TdxCompositionLinkItem::DefineProperties(TFiler* Filer) {
  TCollectionItem::DefineProperties(Filer);
  // FBuiltIn is no published property, so it is streamed by hand. The last argument makes the
  // writer emit it only when true; a stream without the entry leaves the field as it is.
  Filer->DefineProperty(
      "BuiltInCompositionItem", [this](TReader* Reader) { FBuiltIn = Reader->ReadBoolean(); },
      [this](TWriter* Writer) { Writer->WriteBoolean(FBuiltIn); }, FBuiltIn);
}

// Moving an item alters the order of pages but no report's content. The flag has to be set before
// the inherited call, because Update runs inside that call and reads it.
void TdxCompositionLinkItem::SetIndex(int Value) {
  if (TdxCompositionLinkItems* items = Items()) items->SetDontRebuild(true);
  TCollectionItem::SetIndex(Value);
}

// Copies only the link, through the setter, so a link of another printer is refused and this item
// keeps what it had. FBuiltIn is not copied.
void TdxCompositionLinkItem::Assign(TPersistent* Source) {
  if (auto* item = dynamic_cast<TdxCompositionLinkItem*>(Source)) {
    SetReportLink(item->ReportLink());
    return;
  }
  TCollectionItem::Assign(Source);
}

TdxCompositionLinkItems::TdxCompositionLinkItems(TdxCompositionReportLink* AComposition)
    : TCollection(TdxCompositionLinkItem::StaticClass()), FComposition(AComposition) {}

TdxCompositionLinkItem* TdxCompositionLinkItems::Items(int Index) const {
  return ItemAs<TdxCompositionLinkItem>(Index);
}

// Refusing compositions rules out nesting and cycles, on which the methods that walk the items and
// call the same method on each link would recurse. The printers are compared as pointers, so a
// link and a composition that both lack a printer match.
bool TdxCompositionLinkItems::IsAcceptable(const TBasedxReportLink* Link) const {
  return Link && FComposition && Link->CanAddToComposition(FComposition) &&
         Link->ComponentPrinter() == FComposition->ComponentPrinter() &&
         !dynamic_cast<const TdxCompositionReportLink*>(Link);
}

// The test comes before the item is created, so a refused or null link leaves no empty item
// behind. A link that is already present may be added again.
TdxCompositionLinkItem* TdxCompositionLinkItems::AddLink(TBasedxReportLink* Link) {
  if (!IsAcceptable(Link)) return nullptr;
  auto* item = AddAs<TdxCompositionLinkItem>();
  item->SetReportLink(Link);
  return item;
}

bool TdxCompositionLinkItems::HasLink(const TBasedxReportLink* Link) const {
  // Without this test null would match any item that has no link.
  if (!Link) return false;
  for (int i = 0; i < Count(); ++i)
    if (Items(i)->ReportLink() == Link) return true;
  return false;
}

// Appends to List without clearing it. Unlike HasLink, a null Link here matches the items without
// a link.
void TdxCompositionLinkItems::GetItemsByLink(const TBasedxReportLink* Link,
                                             std::vector<TdxCompositionLinkItem*>& List) const {
  for (int i = 0; i < Count(); ++i)
    if (Items(i)->ReportLink() == Link) List.push_back(Items(i));
}

// Skips items without a link: for items A, empty, B, asking from B gives A, and asking from A
// gives null.
TdxCompositionLinkItem*
TdxCompositionLinkItems::PreviousItemWithLink(const TdxCompositionLinkItem* Item) const {
  if (!Item) return nullptr;
  for (int i = Item->Index() - 1; i >= 0; --i)
    if (Items(i)->ReportLink()) return Items(i);
  return nullptr;
}

// The object stored beside each caption is the item, not its link. An item without a link gets an
// empty caption unless WithLinksOnly drops it, so string positions can differ from item indexes.
void TdxCompositionLinkItems::GetItemCaptions(TStrings* Strings, bool WithLinksOnly) const {
  for (int i = 0; i < Count(); ++i) {
    TBasedxReportLink* link = Items(i)->ReportLink();
    if (WithLinksOnly && !link) continue;
    Strings->AddObject(link ? link->Caption() : AnsiString(), Items(i));
  }
}

void TdxCompositionLinkItems::Update(TCollectionItem* Item) {
  TCollection::Update(Item);
  if (!FComposition) return;
  const auto state = FComposition->ComponentState();
  // While loading, items arrive one at a time and their links may not be ready; while destroying,
  // there is nothing left worth paginating.
  if (state.Contains(csDestroying) || state.Contains(csLoading)) return;
  // The flag serves one update only. The scope guard clears it even if the rebuild throws, so that
  // the next change is not mistaken for a move.
  TScopeExit clear([this] { FDontRebuild = false; });
  if (!FDontRebuild && FComposition->DataProviderPresent()) FComposition->Reactivate();
  else FComposition->CalculateRenderInfo();
}

// ---------------------------------------------------------------------------------------------
// Composition link

TdxCompositionReportLink::TdxCompositionReportLink(TComponent* AOwner)
    : TBasedxReportLink(AOwner),
      FItems(std::make_unique<TdxCompositionLinkItems>(this)), FDesignerOptions{coCanEdit,
                                                                                coShowDescription} {
  SetDescription(LoadResString(&sdxComposition));
  SetDesignerCaption(LoadResString(&sdxCompositionDesignerCaption));
}

TdxCompositionReportLink::~TdxCompositionReportLink() {
  // The printer lets go of the composition while it is whole; then the items go before the
  // link's base tears down, so that their updates reach no half-freed composition.
  if (TCustomdxComponentPrinter* printer = ComponentPrinter()) printer->RemoveLink(this);
  // reset makes FItems null before it deletes the collection, which is why Notification tests
  // FItems first.
  FItems.reset();
}

void TdxCompositionReportLink::Notification(TComponent* AComponent, TOperation Operation) {
  TBasedxReportLink::Notification(AComponent, Operation);
  if (Operation != opRemove || !FItems) return;
  bool changed = false;
  for (int i = 0; i < FItems->Count(); ++i)
    if (FItems->Items(i)->ReportLink() == AComponent) {
      FItems->Items(i)->LinkRemoved();
      changed = true;
    }
  // Paginate is called directly because CalculateRenderInfo does nothing when no remaining link
  // has data, and the parts would then still point to the removed link.
  if (changed && !ComponentState().Contains(csDestroying)) Paginate();
}

bool TdxCompositionReportLink::HasExpandedDetails() const {
  for (int i = 0; i < FItems->Count(); ++i)
    if (TBasedxReportLink* link = FItems->Items(i)->ReportLink();
        link && link->HasExpandedDetails())
      return true;
  return false;
}

// Items follow one another, so heights add up while the width is that of the widest: 300 by 200
// high and 500 by 100 high give a width of 500 and a height of 300. A link named by two items
// counts twice in the height.
int TdxCompositionReportLink::GetReportHeight() const {
  int height = 0;
  for (int i = 0; i < FItems->Count(); ++i)
    if (TBasedxReportLink* link = FItems->Items(i)->ReportLink()) height += link->GetReportHeight();
  return height;
}

int TdxCompositionReportLink::GetReportWidth() const {
  int width = 0;
  for (int i = 0; i < FItems->Count(); ++i)
    if (TBasedxReportLink* link = FItems->Items(i)->ReportLink())
      width = std::max(width, link->GetReportWidth());
  return width;
}

// One link with data is enough. Update and CalculateRenderInfo use this to decide whether there is
// work to do.
bool TdxCompositionReportLink::DataProviderPresent() const {
  for (int i = 0; i < FItems->Count(); ++i)
    if (TBasedxReportLink* link = FItems->Items(i)->ReportLink();
        link && link->DataProviderPresent())
      return true;
  return false;
}

void TdxCompositionReportLink::CreateReport() {
  FBuilding = true;
  TScopeExit done([this] { FBuilding = false; });
  // A link may stand in several items but is rebuilt once per run: items A, B, A rebuild A and B.
  std::vector<TBasedxReportLink*> handled;
  const int count = FItems->Count();
  for (int i = 0; i < count; ++i) {
    TBasedxReportLink* link = FItems->Items(i)->ReportLink();
    if (link && link->DataProviderPresent() &&
        std::find(handled.begin(), handled.end(), link) == handled.end()) {
      handled.push_back(link);
      // An empty list means all links. When RebuildItem has filled it, the other links keep their
      // present reports and are still paginated below.
      if (FRebuildOnlyLinks.empty() || std::find(FRebuildOnlyLinks.begin(), FRebuildOnlyLinks.end(),
                                                 link) != FRebuildOnlyLinks.end())
        link->RebuildReport();
    }
    // Skipped items count as progress too, so four items report 25, 50, 75 and 100. Without items
    // the loop body never runs and nothing is divided by zero.
    ReportProgress(double(i + 1) * 100 / count);
  }
  // Has to follow the loop, since the page counts come from the freshly built reports.
  CalculateRenderInfo();
}

void TdxCompositionReportLink::RebuildItem(TBasedxReportLink* Link) {
  FBuilding = true;
  FRebuildOnlyLinks = {Link};
  // The list must be emptied even after an exception; otherwise the next full build would skip
  // every link but this one.
  TScopeExit done([this] {
    FRebuildOnlyLinks.clear();
    FBuilding = false;
  });
  Reactivate();
}

void TdxCompositionReportLink::DestroyReport() {
  TBasedxReportLink::DestroyReport();
  // Beyond the base call, only the composition's own page map and totals are dropped.
  FParts.clear();
  FStarts.clear();
  FTotalPages = FNonEmptyPages = FColumns = FRows = 0;
}

void TdxCompositionReportLink::CalculateRenderInfo() {
  if (DataProviderPresent()) Paginate();
}

void TdxCompositionReportLink::Paginate() {
  FParts.clear();
  FStarts.clear();
  FTotalPages = FNonEmptyPages = FColumns = FRows = 0;
  const bool showEmpty = GetShowEmptyPages();
  for (int i = 0; i < FItems->Count(); ++i) {
    TBasedxReportLink* link = FItems->Items(i)->ReportLink();
    if (!link) continue;
    // The link's page counts are read just below, so they have to be brought up to date first.
    link->CalculateRenderInfo();
    TdxPSReportRenderInfo* info = link->GetRenderInfo();
    // With empty pages hidden, a link of 3 pages, 2 of them not empty, followed by one of 4 full
    // pages gives parts starting at 0 and 2 with counts 2 and 4, a total of 7 and 6 non-empty
    // pages. With empty pages shown, the second part starts at 3.
    const int all = info->PageCount(), shown = showEmpty ? all : info->GetNonEmptyPageCount();
    const int start = FParts.empty() ? 0 : FParts.back().Start + FParts.back().Count;
    FParts.push_back({link, start, shown});
    FStarts.push_back(start);
    FTotalPages += all;
    FNonEmptyPages += info->GetNonEmptyPageCount();
    // Columns and rows are the largest of any single item, not sums.
    FColumns = std::max(FColumns, info->PageColumnCount());
    FRows = std::max(FRows, info->PageRowCount());
  }
}

// The result points into FParts and is valid only until the next pagination or DestroyReport. For
// starts 0, 2, 2 with counts 2, 0, 4, index 2 finds the third part and index 6 finds none.
const TdxCompositionReportLink::TPart* TdxCompositionReportLink::FindPart(int Index) const {
  // The last part starting at or before Index; parts without pages share their start with the
  // next, so the search steps back over none of them.
  auto it = std::upper_bound(FParts.begin(), FParts.end(), Index,
                             [](int I, const TPart& P) { return I < P.Start; });
  // Reached when there are no parts or Index is negative, since the first part starts at 0.
  if (it == FParts.begin()) return nullptr;
  const TPart& part = *(it - 1);
  return Index >= part.Start && Index < part.Start + part.Count ? &part : nullptr;
}

TdxCompositionLinkItem* TdxCompositionReportLink::FindItemPage(int Index, int& LocalIndex) const {
  // Set before the search so that the caller gets its own index back when no part holds the page.
  LocalIndex = Index;
  const TPart* part = FindPart(Index);
  if (!part) return nullptr;
  LocalIndex = Index - part->Start;
  for (int i = 0; i < FItems->Count(); ++i)
    if (FItems->Items(i)->ReportLink() == part->Link) return FItems->Items(i);
  return nullptr;
}

bool TdxCompositionReportLink::IsEmptyPage(int Index) {
  const TPart* part = FindPart(Index);
  return part ? part->Link->IsEmptyPage(Index - part->Start) : false;
}

// Parts count only shown pages, whereas real indexes count hidden ones too, so the full page
// counts of the earlier parts are added. If the first link has 3 pages, 2 shown, and the second
// has no empty pages, index 3 is the second link's page 1 and becomes 1 + 3 = 4. An index outside
// all parts gives 0.
int TdxCompositionReportLink::VirtualPageIndexToReal(int Index, bool IncludeHidden) {
  const TPart* part = FindPart(Index);
  if (!part) return 0;
  int before = 0;
  for (const TPart* p = FParts.data(); p != part; ++p)
    before += p->Link->GetRenderInfo()->PageCount();
  return part->Link->VirtualPageIndexToReal(Index - part->Start, IncludeHidden) + before;
}

int TdxCompositionReportLink::RealPageIndexToVirtual(int Index) {
  const TPart* part = FindPart(Index);
  if (!part) return Index;
  int before = 0;
  for (const TPart* p = FParts.data(); p != part; ++p) {
    const int total = p->Link->GetRenderInfo()->PageCount();
    before += p->Link->RealPageIndexToVirtual(total - 1) + 1;
  }
  return part->Link->RealPageIndexToVirtual(Index - part->Start) + before;
}

int TdxCompositionReportLink::GetPageCount() { return FNonEmptyPages; }

// Where empty pages are shown they are numbered as well, so the total includes them.
int TdxCompositionReportLink::GetNumberedPageCount() {
  return GetShowEmptyPages() ? FTotalPages : GetPageCount();
}

void TdxCompositionReportLink::GetPageDimensions(int& Columns, int& Rows) {
  Columns = FColumns;
  Rows = FRows;
}

void TdxCompositionReportLink::PaintPage(TCanvas* Canvas, const TRect& PageRect, int Zoom,
                                         int CompositionPageIndex, int PageIndex) {
  (void)CompositionPageIndex;
  // The incoming composition index is not needed, because a composition is never an item of
  // another. The link receives both the page's place in the composition and its own local index;
  // an index outside the parts paints nothing.
  const TPart* part = FindPart(PageIndex);
  if (!part) return;
  // Numbered apart, each item counts its own pages; the item's renderer sets that total itself.
  part->Link->PaintPage(Canvas, PageRect, Zoom, PageIndex, PageIndex - part->Start);
}

// Tests against the same resource text that the constructor and RestoreDefaults assign; all three
// have to stay in step, or an untouched description would be written.
bool TdxCompositionReportLink::IsDescriptionStored() const {
  return Description() != LoadResString(&sdxComposition);
}

bool TdxCompositionReportLink::IsDesignerCaptionStored() const {
  return DesignerCaption() != LoadResString(&sdxCompositionDesignerCaption);
}

// The values set here must match the constructor and the published defaults, or a restored
// composition would stream them as changes. The item links are reset as well, which also affects
// their use outside this composition.
void TdxCompositionReportLink::RestoreDefaults() {
  FContinuousPageIndexes = true;
  SetDescription(LoadResString(&sdxComposition));
  SetDesignerCaption(LoadResString(&sdxCompositionDesignerCaption));
  FDesignerOptions = {coCanEdit, coShowDescription};
  for (int i = 0; i < FItems->Count(); ++i)
    if (TBasedxReportLink* link = FItems->Items(i)->ReportLink()) link->RestoreDefaults();
}

void TdxCompositionReportLink::RestoreFromOriginal() {
  for (int i = 0; i < FItems->Count(); ++i)
    if (TBasedxReportLink* link = FItems->Items(i)->ReportLink()) link->RestoreFromOriginal();
}

void TdxCompositionReportLink::ShowEmptyPagesChanged() {
  if (HasExpandedDetails()) CalculateRenderInfo();
}

// A header or footer change leaves the report data alone, so the pages are recalculated without
// rebuilding any item.
void TdxCompositionReportLink::PageHeaderChanged() { CalculateRenderInfo(); }
void TdxCompositionReportLink::PageFooterChanged() { CalculateRenderInfo(); }
