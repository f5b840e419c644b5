/*
 * Builds the printed counterpart of a grid view row by row as nested report cells. Produce makes a
 * host cell at the current origin, puts the frame and expand-button indents of the enclosing
 * levels at its sides and the row between them, then fills the row, grows it if its height is
 * automatic, and moves the origin down. The adapter answers for the view's settings, the formatter
 * supplies cell classes, sizes and looks, and the builder links the levels of nested views. A
 * producer keeps the host, row, items and height of its latest row in fields, so it handles one
 * row at a time.
 */
#include "printing/gridlink/dxGridLnkProducers.h"

#include <algorithm>

#include "grid/views/cxGridTableView.h"
#include "printing/engine/dxPSReportCellsStream.h"
#include "printing/engine/dxPSTextOut.h"
#include "printing/gridlink/dxGridLnk.h"
#include "printing/gridlink/dxGridLnkAdapters.h"
#include "printing/gridlink/dxGridLnkBuilders.h"
#include "printing/gridlink/dxGridLnkFormatters.h"
#include "printing/gridlink/dxGridLnkOptions.h"

// The four producers with a plain IMPLEMENT_CLASS serve as bases for the ones below them.
IMPLEMENT_CLASS_FACTORY(TdxReportCellPreviewText, TdxReportCellString)
IMPLEMENT_CLASS(TdxGridViewRowProducer, TObject)
IMPLEMENT_CLASS(TdxGridViewCustomRowProducer, TdxGridViewRowProducer)
IMPLEMENT_CLASS_FACTORY(TdxGridViewCaptionProducer, TdxGridViewCustomRowProducer)
IMPLEMENT_CLASS_FACTORY(TdxGridViewFilterBarProducer, TdxGridViewCustomRowProducer)
IMPLEMENT_CLASS_FACTORY(TdxGridViewDetailsSeparatorProducer, TdxGridViewCustomRowProducer)
IMPLEMENT_CLASS_FACTORY(TdxGridViewDetailsTopSeparatorProducer, TdxGridViewDetailsSeparatorProducer)
IMPLEMENT_CLASS_FACTORY(TdxGridViewDetailsBottomSeparatorProducer,
                        TdxGridViewDetailsSeparatorProducer)
IMPLEMENT_CLASS_FACTORY(TdxGridViewTerminatorProducer, TdxGridViewDetailsSeparatorProducer)
IMPLEMENT_CLASS(TdxGridTableViewRowProducer, TdxGridViewRowProducer)
IMPLEMENT_CLASS(TdxGridTableViewRowSubItemsProducer, TdxGridTableViewRowProducer)
IMPLEMENT_CLASS_FACTORY(TdxGridTableViewHeadersProducer, TdxGridTableViewRowSubItemsProducer)
IMPLEMENT_CLASS_FACTORY(TdxGridTableViewFootersProducer, TdxGridTableViewRowSubItemsProducer)
IMPLEMENT_CLASS_FACTORY(TdxGridTableViewCustomDataRowProducer, TdxGridTableViewRowSubItemsProducer)
IMPLEMENT_CLASS_FACTORY(TdxGridTableViewRowSeparatorProducer, TdxGridTableViewCustomDataRowProducer)
IMPLEMENT_CLASS_FACTORY(TdxGridTableViewGroupRowProducer, TdxGridTableViewCustomDataRowProducer)
IMPLEMENT_CLASS_FACTORY(TdxGridTableViewGroupFooterProducer, TdxGridTableViewCustomDataRowProducer)
IMPLEMENT_CLASS_FACTORY(TdxGridTableViewDataRowProducer, TdxGridTableViewCustomDataRowProducer)
IMPLEMENT_CLASS_FACTORY(TdxGridTableViewMasterRowProducer, TdxGridTableViewDataRowProducer)

// ---------------------------------------------------------------------------------------------
void TdxReportCellPreviewText::WriteData(TdxReportStreamWriter& Writer) const {
  // The inherited data goes first, then the line count, then the right indent. ReadData must take
  // them in this order, as the stream holds two bare integers with nothing to tell them apart.
  TdxReportCellString::WriteData(Writer);
  Writer.WriteInt(FMaxLineCount);
  Writer.WriteInt(FRightIndent);
}

void TdxReportCellPreviewText::ReadData(TdxReportStreamReader& Reader) {
  TdxReportCellString::ReadData(Reader);
  SetMaxLineCount(Reader.ReadInt());
  SetRightIndent(Reader.ReadInt());
}

void TdxReportCellPreviewText::Assign(TPersistent* Source) {
  TdxReportCellString::Assign(Source);
  // A source of another class supplies the inherited content, and both limits keep their present
  // values.
  if (auto* other = dynamic_cast<TdxReportCellPreviewText*>(Source)) {
    FMaxLineCount = other->FMaxLineCount;
    FRightIndent = other->FRightIndent;
  }
}

void TdxReportCellPreviewText::DrawText(HDC DC) {
  TRect r = GetTextBounds(DC);
  if (r.IsEmpty()) return;
  // At least 1, because the indent is divided by it.
  const int pixel = std::max(1, PixelSize());
  dxTextOut(DC, GetText(), r, clDefault, Indent() / pixel, FRightIndent, FMaxLineCount, GetFont(),
            GetTextFlags());
}

// Returns the height of the text alone. The callers add dxGridTextInsets, so adding it here would
// count it twice.
int TdxReportCellPreviewText::MeasureContentHeight(HDC DC) {
  // The rectangle starts with no height and dxTextOut extends it to fit the text. A width of at
  // least 1 keeps the layout defined for an item that has no width yet.
  TRect r(0, 0, std::max(1, Width()), 0);
  const DWORD flags = dxtoCalcRect | (Multiline() ? dxtoWordBreak : dxtoSingleLine);
  dxTextOut(DC, GetText(), r, clDefault, Indent(), FRightIndent, FMaxLineCount, GetFont(), flags);
  return r.Height();
}

// ---------------------------------------------------------------------------------------------
TdxCustomGridViewAdapter* TdxGridViewRowProducer::GetAdapter() const {
  return FBuilder->GetAdapter();
}
TdxCustomGridViewFormatter* TdxGridViewRowProducer::GetFormatter() const {
  return FBuilder->GetFormatter();
}
HDC TdxGridViewRowProducer::MeasureDC() const { return GetFormatter()->GetScreenDC(); }

int TdxGridViewRowProducer::ViewWidth() { return GetFormatter()->GetViewWidth(); }

// Every level from the outermost master to this view: its frame (when its level draws one)
// and, for the masters, their expand-button indents.
int TdxGridViewRowProducer::LeftIndentsWidth() {
  int width = 0;
  const int depth = FBuilder->GetDepth();
  for (int d = 0; d <= depth; ++d) {
    TdxCustomGridViewAdapter* adapter = FBuilder->GetBuilderAtDepth(d)->GetAdapter();
    if (adapter->HasDetailsFrame()) width += adapter->GetDetailsFrameWidth();
    if (d < depth) width += adapter->GetIndentCount() * adapter->GetIndentWidth();
  }
  return width;
}

// Counts the frames alone, since expand buttons stand on the left. The example above gives 3, and
// a view 400 wide then makes a host of 426.
int TdxGridViewRowProducer::RightIndentsWidth() {
  int width = 0;
  for (int d = 0; d <= FBuilder->GetDepth(); ++d) {
    TdxCustomGridViewAdapter* adapter = FBuilder->GetBuilderAtDepth(d)->GetAdapter();
    if (adapter->HasDetailsFrame()) width += adapter->GetDetailsFrameWidth();
  }
  return width;
}

int TdxGridViewRowProducer::GetWidth() {
  return LeftIndentsWidth() + ViewWidth() + RightIndentsWidth();
}

// A text item's content with the layout's insets, which its measurement leaves out.
int TdxGridViewRowProducer::MeasureItemHeight(TdxReportVisualItem* AItem) {
  if (auto* text = dynamic_cast<TdxReportCellText*>(AItem))
    return text->MeasureContentHeight(MeasureDC()) + dxGridTextInsets;
  auto* data = dynamic_cast<TAbstractdxReportCellData*>(AItem);
  return data ? data->MeasureContentHeight(MeasureDC()) : AItem->Height();
}

// The order matters. The starting height is needed by everything created after it, the items must
// exist before they can be measured, and the origin moves last so that it uses the final height.
// From an origin of 100, a row that grows from 17 to 34 puts the next one at 134. The producer
// keeps raw pointers to what it creates and deletes none of them.
TdxReportCell* TdxGridViewRowProducer::Produce(TdxGridAttributeHostInfo* AHostInfo) {
  FIndentItems.clear();
  InitializeRowHeight();
  CreateHost(AHostInfo);
  CreateRow();
  if (GetAutoHeight()) {
    CalculateRowHeight();
    FixHeights();
  }
  AHostInfo->Origin.Y += FRowHeight;
  return FHost;
}

void TdxGridViewRowProducer::InitializeRowHeight() {
  // Two lines of 17 give 34. With automatic height this is the minimum, otherwise it is the final
  // height.
  FRowHeight = GetLineCount() * GetLineHeight();
}

// The host is placed in its parent's coordinates, whereas the indents and the row inside it count
// from the host's own left and top.
void TdxGridViewRowProducer::CreateHost(TdxGridAttributeHostInfo* AHostInfo) {
  FHost = new TdxReportCell(AHostInfo->Parent);
  FHost->SetBoundsRect(TRect(AHostInfo->Origin.X, AHostInfo->Origin.Y,
                             AHostInfo->Origin.X + GetWidth(), AHostInfo->Origin.Y + FRowHeight));
  GetFormatter()->InitializeRowHost(FHost);
  CreateLeadingIndents();
}

// Overrides call this first and then add their items, because Row() refers to the new row only
// afterwards.
void TdxGridViewRowProducer::CreateRow() {
  const int left = LeftIndentsWidth();
  FRow = new TdxReportCell(FHost);
  FRow->SetBoundsRect(TRect(left, 0, left + ViewWidth(), FRowHeight));
  InitializeRow();
  CreateTrailingIndents();
}

// Adds one level's frame side at X and moves X past it. ASide is 0 on the left and 1 on the right.
// The box is made by the formatter of that level, so an outer frame keeps its own look beside a
// detail row.
void TdxGridViewRowProducer::AddMasterIndent(TdxCustomGridViewBuilder* ALevelBuilder, int ADepth,
                                             int ASide, int& X) {
  TdxCustomGridViewAdapter* adapter = ALevelBuilder->GetAdapter();
  // A level without a frame leaves X unchanged, in step with the width sums above.
  if (!adapter->HasDetailsFrame()) return;
  const int width = adapter->GetDetailsFrameWidth();
  TdxCustomGridViewFormatter* formatter = ALevelBuilder->GetFormatter();
  auto* box =
      static_cast<TdxReportVisualItem*>(formatter->SeparatorCellClass().Create(FHost).release());
  box->SetBoundsRect(TRect(X, 0, X + width, FRowHeight));
  InitializeMasterIndent(formatter, box, ASide, ADepth);
  // Kept in the list so that FixHostItemsHeight can stretch it once the row has grown.
  FIndentItems.push_back(box);
  X += width;
}

// Works from the outermost level inwards: the frame of a master, then its expand-button indents,
// then the next level. The view's own frame comes last, directly beside the row.
void TdxGridViewRowProducer::CreateLeadingIndents() {
  int x = 0;
  const int depth = FBuilder->GetDepth();
  for (int d = 0; d < depth; ++d) {
    TdxCustomGridViewBuilder* level = FBuilder->GetBuilderAtDepth(d);
    AddMasterIndent(level, d, 0, x);
    TdxCustomGridViewAdapter* adapter = level->GetAdapter();
    const int count = adapter->GetIndentCount(), width = adapter->GetIndentWidth();
    for (int i = 0; i < count; ++i) {
      auto* button = static_cast<TdxReportVisualItem*>(
          level->GetFormatter()->ExpandButtonClass().Create(FHost).release());
      button->SetBoundsRect(TRect(x, 0, x + width, FRowHeight));
      InitializeExpandButtonIndent(level->GetFormatter(), button, i);
      FIndentItems.push_back(button);
      x += width;
    }
  }
  AddMasterIndent(FBuilder, depth, 0, x);
}

void TdxGridViewRowProducer::CreateTrailingIndents() {
  // This is the right edge of the row. The loop runs from the innermost level outwards, mirroring
  // the left side: with frames of 3 inside and 2 outside and a row ending at 420, the boxes are
  // 420 to 423 and 423 to 425.
  int x = GetWidth() - RightIndentsWidth();
  for (int d = FBuilder->GetDepth(); d >= 0; --d)
    AddMasterIndent(FBuilder->GetBuilderAtDepth(d), d, 1, x);
}

// A plain row treats both sides and all levels alike; the two separator producers override this to
// form corners.
void TdxGridViewRowProducer::InitializeMasterIndent(TdxCustomGridViewFormatter* AFormatter,
                                                    TdxReportVisualItem* AIndent, int, int) {
  AFormatter->InitializeFrameSide(AIndent);
}

void TdxGridViewRowProducer::InitializeExpandButtonIndent(TdxCustomGridViewFormatter* AFormatter,
                                                          TdxReportVisualItem* AItem, int AIndex) {
  AFormatter->InitializeIndent(AItem, AIndex);
}

void TdxGridViewRowProducer::CalculateRowHeight() {
  // Starting from the present height means that a row can grow but never shrink below its line
  // count.
  int height = FRowHeight;
  for (int i = 0; i < FRow->GetDataItemCount(); ++i) {
    TdxReportVisualItem* item = FRow->GetDataItem(i);
    if (AffectsRowHeight(item)) height = std::max(height, MeasureItemHeight(item));
  }
  // Nested cells are not measured; they count with the height they already have.
  for (int i = 0; i < FRow->GetCellCount(); ++i) {
    TdxReportVisualItem* item = FRow->GetCell(i);
    if (AffectsRowHeight(item)) height = std::max(height, item->Height());
  }
  FRowHeight = height;
}

void TdxGridViewRowProducer::FixHostItemsHeight() {
  // The parent test passes over listed items that sit in a cell other than the host.
  for (TdxReportVisualItem* item : FIndentItems)
    if (item->Parent() == FHost) item->SetHeight(FRowHeight);
}

void TdxGridViewRowProducer::FixRowHeight() {
  FHost->SetHeight(FRowHeight);
  FRow->SetHeight(FRowHeight);
}

// Stretches all data items to the full row. A producer whose row holds more than one band has to
// override this.
void TdxGridViewRowProducer::FixRowItemsHeight() {
  for (int i = 0; i < FRow->GetDataItemCount(); ++i) FRow->GetDataItem(i)->SetHeight(FRowHeight);
}

void TdxGridViewRowProducer::FixHeights() {
  FixHostItemsHeight();
  FixRowHeight();
  FixRowItemsHeight();
}

// ---------------------------------------------------------------------------------------------
TdxReportCell* TdxGridViewCustomRowProducer::Produce(TdxGridAttributeHostInfo* AHostInfo) {
  // The item is created after the base has finished, so it takes the final row height and has no
  // part in calculating it.
  TdxReportCell* host = TdxGridViewRowProducer::Produce(AHostInfo);
  CreateItem();
  return host;
}

void TdxGridViewCustomRowProducer::CreateItem() {
  FItem = static_cast<TdxReportVisualItem*>(GetItemClass().Create(Row()).release());
  FItem->SetBoundsRect(TRect(0, 0, ViewWidth(), RowHeight()));
  InitializeItem();
}

int TdxGridViewCaptionProducer::GetLineHeight() { return GetFormatter()->CaptionHeight; }
void TdxGridViewCaptionProducer::InitializeRow() { GetFormatter()->InitializePartRow(Row()); }
void TdxGridViewCaptionProducer::InitializeItem() {
  GetFormatter()->InitializeCaption(static_cast<TdxReportCellString*>(Item()));
}
TdxReportItemClass TdxGridViewCaptionProducer::GetItemClass() {
  return GetFormatter()->CaptionCellClass();
}

int TdxGridViewFilterBarProducer::GetLineHeight() { return GetFormatter()->FilterBarHeight; }
void TdxGridViewFilterBarProducer::InitializeRow() { GetFormatter()->InitializePartRow(Row()); }
void TdxGridViewFilterBarProducer::InitializeItem() {
  GetFormatter()->InitializeFilterBar(static_cast<TdxReportCellString*>(Item()));
}
TdxReportItemClass TdxGridViewFilterBarProducer::GetItemClass() {
  return GetFormatter()->FilterBarCellClass();
}

// The frame width serves as the row height here, because the separator is a horizontal side of the
// details frame.
int TdxGridViewDetailsSeparatorProducer::GetLineHeight() {
  return GetFormatter()->GetDetailsFrameWidth();
}
void TdxGridViewDetailsSeparatorProducer::InitializeRow() {
  GetFormatter()->InitializePartRow(Row());
}
void TdxGridViewDetailsSeparatorProducer::InitializeItem() {
  GetFormatter()->InitializeSeparator(Item());
}
TdxReportItemClass TdxGridViewDetailsSeparatorProducer::GetItemClass() {
  return GetFormatter()->SeparatorCellClass();
}

void TdxGridViewDetailsTopSeparatorProducer::InitializeMasterIndent(
    TdxCustomGridViewFormatter* AFormatter, TdxReportVisualItem* AIndent, int ASide, int ALevel) {
  // Only the frame of the view's own level begins at this row. For a view at depth 2, the boxes of
  // levels 0 and 1 are continuous sides and those of level 2 are corners.
  if (ALevel == GetBuilder()->GetDepth()) AFormatter->InitializeTopSeparatorCorner(AIndent, ASide);
  else
    TdxGridViewDetailsSeparatorProducer::InitializeMasterIndent(AFormatter, AIndent, ASide, ALevel);
}

void TdxGridViewDetailsBottomSeparatorProducer::InitializeMasterIndent(
    TdxCustomGridViewFormatter* AFormatter, TdxReportVisualItem* AIndent, int ASide, int ALevel) {
  // The same choice for the lower edge: the view's own frame ends here while the outer ones run
  // on.
  if (ALevel == GetBuilder()->GetDepth())
    AFormatter->InitializeBottomSeparatorCorner(AIndent, ASide);
  else
    TdxGridViewDetailsSeparatorProducer::InitializeMasterIndent(AFormatter, AIndent, ASide, ALevel);
}

void TdxGridViewTerminatorProducer::InitializeItem() {
  // A terminator is a separator with additions, so the separator look is applied first.
  GetFormatter()->InitializeSeparator(Item());
  GetFormatter()->InitializeTerminator(Item());
}

// ---------------------------------------------------------------------------------------------
TdxGridTableViewAdapter* TdxGridTableViewRowProducer::GetTableAdapter() const {
  return static_cast<TdxGridTableViewAdapter*>(GetAdapter());
}
TdxGridTableViewFormatter* TdxGridTableViewRowProducer::GetTableFormatter() const {
  return static_cast<TdxGridTableViewFormatter*>(GetFormatter());
}

// Indents are added before sub-items, which fixes their order in the row and lets CreateSubItems
// count them when it reserves space.
void TdxGridTableViewRowSubItemsProducer::CreateRow() {
  TdxGridTableViewRowProducer::CreateRow();
  CreateIndentItems(Row());
  CreateSubItems(Row());
}

int TdxGridTableViewRowSubItemsProducer::GetSubItemCount() {
  return GetTableAdapter()->GetColumnCount();
}

void TdxGridTableViewRowSubItemsProducer::CreateSubItems(TdxReportCell* AParent) {
  // There is one slot for each index, and a skipped one stays null, so code that walks FSubItems
  // must test for it. A negative count is raised to 0 before it is converted to an unsigned size.
  FSubItems.assign(size_t(std::max(0, GetSubItemCount())), nullptr);
  // The parent's items held in one array of the size they need, as there is one a row.
  int made = 0;
  // HasSubItem is asked twice for each index and should answer the same both times. With one
  // indent present and summaries in 2 of 5 columns, the capacity becomes 3.
  for (int i = 0; i < int(FSubItems.size()); ++i) made += HasSubItem(i);
  AParent->SetDataItemCapacity(AParent->GetDataItemCount() + made);
  for (int i = 0; i < int(FSubItems.size()); ++i) {
    if (!HasSubItem(i)) continue;
    auto* item = static_cast<TdxReportVisualItem*>(GetSubItemClass(i).Create(AParent).release());
    // The bounds are set before the item is initialised, so InitializeSubItem can rely on them.
    item->SetBoundsRect(GetSubItemBounds(i));
    InitializeSubItem(item, i);
    FSubItems[size_t(i)] = item;
  }
}

// Headers ---------------------------------------------------------------------------------------
bool TdxGridTableViewHeadersProducer::GetAutoHeight() {
  // Automatic height applies to single-line records. With several lines the header cells are
  // stacked, and the height of the row stays at the line count times the line height.
  return GetLineCount() == 1 && GetTableAdapter()->HeaderAutoHeight();
}
int TdxGridTableViewHeadersProducer::GetLineCount() { return GetTableAdapter()->RecordLineCount(); }
int TdxGridTableViewHeadersProducer::GetLineHeight() {
  return GetTableFormatter()->HeaderLineHeight;
}
void TdxGridTableViewHeadersProducer::InitializeRow() {
  GetTableFormatter()->InitializeHeadersRow(Row());
}
void TdxGridTableViewHeadersProducer::InitializeSubItem(TdxReportVisualItem* AItem, int AIndex) {
  GetTableFormatter()->InitializeHeaderCell(static_cast<TdxReportCellString*>(AItem), AIndex);
}
TRect TdxGridTableViewHeadersProducer::GetSubItemBounds(int AIndex) {
  return GetTableFormatter()->GetHeaderCellBounds(AIndex);
}
TdxReportItemClass TdxGridTableViewHeadersProducer::GetSubItemClass(int) {
  return GetTableFormatter()->HeaderCellClass();
}

// Footers ---------------------------------------------------------------------------------------
int TdxGridTableViewFootersProducer::GetLineCount() { return GetTableAdapter()->RecordLineCount(); }
int TdxGridTableViewFootersProducer::GetLineHeight() {
  return GetTableFormatter()->FooterLineHeight;
}
void TdxGridTableViewFootersProducer::InitializeRow() {
  GetTableFormatter()->InitializeFootersRow(Row());
}
// Columns without a summary get no cell, which leaves their place in the footer row empty.
bool TdxGridTableViewFootersProducer::HasSubItem(int AIndex) {
  return GetTableAdapter()->HasFooterSummary(AIndex);
}
void TdxGridTableViewFootersProducer::InitializeSubItem(TdxReportVisualItem* AItem, int AIndex) {
  GetTableFormatter()->InitializeFooterCell(static_cast<TdxReportCellString*>(AItem), AIndex);
}
TRect TdxGridTableViewFootersProducer::GetSubItemBounds(int AIndex) {
  return GetTableFormatter()->GetFooterCellBounds(AIndex);
}
TdxReportItemClass TdxGridTableViewFootersProducer::GetSubItemClass(int) {
  return GetTableFormatter()->FooterCellClass();
}

// Record rows -----------------------------------------------------------------------------------
TdxReportCell*
TdxGridTableViewCustomDataRowProducer::ProduceRecord(TdxGridAttributeHostInfo* AHostInfo,
                                                     TcxCustomGridRecord* ARecord) {
  FIndentItems.clear();
  FGridRecord = ARecord;
  // Clears the record on leaving, also when an exception passes through, so that no pointer to it
  // remains between rows.
  struct TForget {
    TcxCustomGridRecord*& Record;
    ~TForget() { Record = nullptr; }
  } forget{FGridRecord};
  return Produce(AHostInfo);
}

int TdxGridTableViewCustomDataRowProducer::GetIndentCount() {
  // The record's level in the grouping decides the indents; without a record there are none.
  return FGridRecord ? FGridRecord->Level() : 0;
}

int TdxGridTableViewCustomDataRowProducer::IndentsWidth() {
  // GetIndentCount is virtual, so a producer that adds an indent moves its cells to the right as
  // well.
  return GetIndentCount() * GetTableAdapter()->GetIndentWidth();
}

void TdxGridTableViewCustomDataRowProducer::InitializeRow() {
  GetTableFormatter()->InitializePreviewRow(Row(), FGridRecord);
}

void TdxGridTableViewCustomDataRowProducer::CreateIndentItems(TdxReportCell* ARow) {
  const int width = GetTableAdapter()->GetIndentWidth();
  // Indents lie side by side from the row's left edge: with a width of 20, the second one covers
  // 20 to 40.
  for (int i = 0; i < GetIndentCount(); ++i) {
    auto* item = static_cast<TdxReportVisualItem*>(
        GetTableFormatter()->IndentCellClass().Create(ARow).release());
    item->SetBoundsRect(TRect(i * width, 0, (i + 1) * width, RowHeight()));
    InitializeIndentItem(item, i);
    FIndentItems.push_back(item);
  }
}

TdxReportItemClass TdxGridTableViewCustomDataRowProducer::GetSubItemClass(int) {
  return TdxReportItemClass::Of<TdxReportCellString>();
}

// Row separators --------------------------------------------------------------------------------
int TdxGridTableViewRowSeparatorProducer::GetLineHeight() {
  return GetTableAdapter()->GetRowSeparatorWidth();
}
void TdxGridTableViewRowSeparatorProducer::CreateRow() {
  TdxGridTableViewCustomDataRowProducer::CreateRow();
  CreateSeparator(Row());
}
void TdxGridTableViewRowSeparatorProducer::CreateSeparator(TdxReportCell* ARow) {
  auto* box = static_cast<TdxReportVisualItem*>(
      GetTableFormatter()->RowSeparatorClass().Create(ARow).release());
  // The line begins after the indents, which run through the separator and join those of the rows
  // above and below.
  box->SetBoundsRect(TRect(IndentsWidth(), 0, ViewWidth(), RowHeight()));
  GetTableFormatter()->InitializeRowSeparator(box);
}
void TdxGridTableViewRowSeparatorProducer::InitializeIndentItem(TdxReportVisualItem* AItem,
                                                                int AIndex) {
  GetTableFormatter()->InitializeRowSeparatorIndent(AItem, AIndex);
}

// Group rows ------------------------------------------------------------------------------------
int TdxGridTableViewGroupRowProducer::GetLineHeight() {
  return GetTableFormatter()->GroupRowLineHeight;
}
int TdxGridTableViewGroupRowProducer::GetIndentCount() {
  // One more than the level, to make room for the expand button. A group at level 1 has two
  // indents, and with a width of 20 its text starts at 40.
  return TdxGridTableViewCustomDataRowProducer::GetIndentCount() + 1;
}
void TdxGridTableViewGroupRowProducer::InitializeIndentItem(TdxReportVisualItem* AItem,
                                                            int AIndex) {
  // The cast is unchecked, so the formatter's IndentCellClass must yield expand-button items.
  GetTableFormatter()->InitializeGroupRowIndent(static_cast<TdxExpandButtonDataItem*>(AItem),
                                                AIndex, GetGridRecord(), GetIndentCount());
}
TRect TdxGridTableViewGroupRowProducer::GetSubItemBounds(int) {
  return TRect(IndentsWidth(), 0, ViewWidth(), GetTableFormatter()->GroupRowLineHeight);
}
TdxReportItemClass TdxGridTableViewGroupRowProducer::GetSubItemClass(int) {
  return GetTableFormatter()->GroupRowCellClass();
}
void TdxGridTableViewGroupRowProducer::InitializeSubItem(TdxReportVisualItem* AItem, int) {
  GetTableFormatter()->InitializeGroupRowCell(static_cast<TdxReportCellString*>(AItem),
                                              GetGridRecord());
}

// Group footers ---------------------------------------------------------------------------------
TdxReportCell*
TdxGridTableViewGroupFooterProducer::ProduceGroupFooter(TdxGridAttributeHostInfo* AHostInfo,
                                                        TcxCustomGridRecord* ARecord, int ALevel) {
  // Must be set before the row is produced, because the indents, the summaries and the cell bounds
  // all depend on it. The guard puts it back to -1 afterwards.
  FLevel = ALevel;
  struct TReset {
    int& Level;
    ~TReset() { Level = -1; }
  } reset{FLevel};
  return ProduceRecord(AHostInfo, ARecord);
}

// Turns the requested level into the level of the group whose summaries are shown. For level 2,
// gfVisibleWhenExpanded gives 1; gfAlwaysVisible gives 1 below a record that cannot expand and 2
// below one that can. A negative level, or a missing record, returns the level unchanged.
int TdxGridTableViewGroupFooterProducer::GroupLevel() {
  if (FLevel < 0 || !GetGridRecord()) return FLevel;
  const TcxGridGroupFootersMode mode = GetTableAdapter()->GetGroupFootersMode();
  if (mode == gfVisibleWhenExpanded) return FLevel - 1;
  if (mode == gfAlwaysVisible && !GetGridRecord()->GetExpandable()) return FLevel - 1;
  return FLevel;
}

int TdxGridTableViewGroupFooterProducer::GetLineCount() {
  return GetTableAdapter()->RecordLineCount();
}
int TdxGridTableViewGroupFooterProducer::GetLineHeight() {
  return GetTableFormatter()->GroupFooterLineHeight;
}
int TdxGridTableViewGroupFooterProducer::GetIndentCount() {
  // Adds back the step that GroupLevel took off in gfVisibleWhenExpanded: a requested level of 2
  // belongs to group 1 but is still indented twice. In gfAlwaysVisible below a data record it is
  // indented once.
  return GroupLevel() + (GetTableAdapter()->GetGroupFootersMode() == gfVisibleWhenExpanded ? 1 : 0);
}
void TdxGridTableViewGroupFooterProducer::InitializeRow() {
  TdxGridTableViewCustomDataRowProducer::InitializeRow();
  GetTableFormatter()->InitializeGroupFooterRow(Row(), GetGridRecord());
}
// The summary cells go into a box of their own to the right of the indents, so that the box can
// have a look separate from the row's.
void TdxGridTableViewGroupFooterProducer::CreateSubItems(TdxReportCell* AParent) {
  auto* box = new TdxReportCell(AParent);
  box->SetBoundsRect(TRect(IndentsWidth(), 0, AParent->Width(), RowHeight()));
  GetTableFormatter()->InitializeGroupFooterBox(box, GetGridRecord());
  TdxGridTableViewCustomDataRowProducer::CreateSubItems(box);
}
void TdxGridTableViewGroupFooterProducer::InitializeIndentItem(TdxReportVisualItem* AItem,
                                                               int AIndex) {
  GetTableFormatter()->InitializeGroupFooterIndent(AItem, AIndex);
}
int TdxGridTableViewGroupFooterProducer::GetSubItemCount() {
  return GetTableAdapter()->GetColumnCount();
}
bool TdxGridTableViewGroupFooterProducer::HasSubItem(int AIndex) {
  return GetTableAdapter()->HasGroupFooterSummary(GroupLevel(), AIndex);
}
TRect TdxGridTableViewGroupFooterProducer::GetSubItemBounds(int AIndex) {
  // The same count as in GetIndentCount. The cells are children of the box, which already starts
  // after the indents, so the formatter needs the level to place them under their columns.
  const int level =
      GroupLevel() + (GetTableAdapter()->GetGroupFootersMode() == gfVisibleWhenExpanded ? 1 : 0);
  return GetTableFormatter()->GetGroupFooterCellBounds(AIndex, level);
}
TdxReportItemClass TdxGridTableViewGroupFooterProducer::GetSubItemClass(int) {
  return GetTableFormatter()->FooterCellClass();
}
void TdxGridTableViewGroupFooterProducer::InitializeSubItem(TdxReportVisualItem* AItem,
                                                            int AIndex) {
  GetTableFormatter()->InitializeGroupFooterCell(static_cast<TdxReportCellString*>(AItem), AIndex,
                                                 GroupLevel(), GetGridRecord());
}

// Data rows -------------------------------------------------------------------------------------
bool TdxGridTableViewDataRowProducer::GetCellAutoHeight() {
  return GetLineCount() == 1 && GetTableAdapter()->CellAutoHeight();
}

// Besides being present in the view and visible in the options, the preview needs room. With
// automatic height a MaxLineCount of 0 means no limit, but with fixed height it would mean no
// lines, so there is no preview then.
bool TdxGridTableViewDataRowProducer::HasPreview() {
  TdxGridReportLinkOptionsPreview* options = GetBuilder()->Link()->OptionsPreview();
  return GetTableAdapter()->HasPreview() && options->Visible() &&
         (options->AutoHeight() || options->MaxLineCount() > 0);
}

bool TdxGridTableViewDataRowProducer::GetAutoHeight() {
  // A preview requires the height pass even when the cells are fixed, because that pass adds its
  // height and moves it into place.
  return GetCellAutoHeight() || HasPreview();
}
int TdxGridTableViewDataRowProducer::GetLineCount() { return GetTableAdapter()->RecordLineCount(); }
int TdxGridTableViewDataRowProducer::GetLineHeight() { return GetTableFormatter()->DataLineHeight; }

void TdxGridTableViewDataRowProducer::CreateRow() {
  // The producer is reused from row to row. Without this reset, a row without a preview would add
  // the height of an earlier row's item.
  FPreviewItem = nullptr;
  TdxGridTableViewCustomDataRowProducer::CreateRow();
  if (HasPreview()) CreatePreview(Row());
}

void TdxGridTableViewDataRowProducer::CreatePreview(TdxReportCell* ARow) {
  TdxGridTableViewFormatter* formatter = GetTableFormatter();
  TdxReportItemClass cls = formatter->PreviewCellClass(GetGridRecord());
  // Image containers are replaced by the preview text, which supports the right indent and the
  // line limit.
  if (cls.InheritsFrom<TdxReportCellImageContainer>())
    cls = TdxReportItemClass::Of<TdxReportCellPreviewText>();
  FPreviewItem = static_cast<TAbstractdxReportCellData*>(cls.Create(ARow).release());
  // The width has to be known before the text can be measured, so the height stays 0 until the
  // contents and limits have been set.
  FPreviewItem->SetBoundsRect(TRect(IndentsWidth(), 0, ARow->Width(), 0));
  formatter->InitializePreviewCell(FPreviewItem, GetGridRecord());
  if (auto* text = dynamic_cast<TdxReportCellPreviewText*>(FPreviewItem)) {
    text->SetRightIndent(GetTableAdapter()->GetPreviewRightIndent());
    text->SetMaxLineCount(GetBuilder()->Link()->OptionsPreview()->MaxLineCount());
  }
  FPreviewItem->SetHeight(GetPreviewHeight());
}

int TdxGridTableViewDataRowProducer::GetPreviewLineCount() {
  if (!FPreviewItem) return 0;
  TdxGridReportLinkOptionsPreview* options = GetBuilder()->Link()->OptionsPreview();
  // With automatic height the whole text counts as one line, whose height is then the full content
  // height from GetPreviewLineHeight.
  return options->AutoHeight() ? 1 : options->MaxLineCount();
}

// The item measures its lines without the text layout's insets: a line is the font's line
// height, the whole text its content height, and the insets come once with the item.
int TdxGridTableViewDataRowProducer::GetPreviewLineHeight() {
  if (!FPreviewItem) return 0;
  TdxGridReportLinkOptionsPreview* options = GetBuilder()->Link()->OptionsPreview();
  const int lineHeight = FPreviewItem->MeasureFontHeight(MeasureDC());
  // Fixed height ignores the length of the text: three lines of 13 reserve 39 plus the insets even
  // for a short note.
  if (!options->AutoHeight()) return lineHeight;
  const int content = FPreviewItem->MeasureContentHeight(MeasureDC());
  // With a line height of 13 and a content height of 65, a limit of 3 gives 39, while a limit of 0
  // gives the full 65.
  return options->MaxLineCount() ? std::min(content, lineHeight * options->MaxLineCount())
                                 : content;
}

int TdxGridTableViewDataRowProducer::GetPreviewHeight() {
  return GetPreviewLineCount() * GetPreviewLineHeight() + dxGridTextInsets;
}

// The preview's height is added to that of the cells, not compared with it: cells of 34 and a
// preview of 41 make a row of 75. This relies on AffectsRowHeight leaving the preview out of the
// maximum.
void TdxGridTableViewDataRowProducer::CalculateRowHeight() {
  if (GetCellAutoHeight()) TdxGridTableViewCustomDataRowProducer::CalculateRowHeight();
  if (FPreviewItem) FRowHeight += FPreviewItem->Height();
}

// Divides the finished row into a band for the cells and one for the preview. In a row of 75 with
// a preview of 41, the preview starts at 34, or at 0 with the cells moved down by 41 when its
// place is ppTop.
void TdxGridTableViewDataRowProducer::FixRowItemsHeight() {
  const int preview = FPreviewItem ? FPreviewItem->Height() : 0;
  const int cells = RowHeight() - preview;
  const bool top = FPreviewItem && GetTableAdapter()->GetPreviewPlace() == ppTop;
  if (FPreviewItem) FPreviewItem->SetTop(top ? 0 : cells);
  for (TdxReportVisualItem* item : IndentItems()) {
    if (item->Parent() != Row()) continue;
    // Indents span both bands, so they stay continuous beside the preview.
    item->SetTop(0);
    item->SetHeight(RowHeight());
  }
  for (TdxReportVisualItem* item : FSubItems) {
    if (!item) continue;
    // Without automatic cell height the cells keep the heights from their bounds, as several of
    // them may be stacked in a record of more than one line.
    if (GetCellAutoHeight()) item->SetHeight(cells);
    // The offset is added to the present top, so this must run once for each row produced.
    if (top) item->SetTop(item->Top() + preview);
  }
}

void TdxGridTableViewDataRowProducer::InitializeIndentItem(TdxReportVisualItem* AItem, int AIndex) {
  GetTableFormatter()->InitializeDataRowIndent(AItem, AIndex);
}
int TdxGridTableViewDataRowProducer::GetSubItemCount() {
  return GetTableAdapter()->GetColumnCount();
}
TRect TdxGridTableViewDataRowProducer::GetSubItemBounds(int AIndex) {
  TRect r = GetTableFormatter()->GetCellBounds(AIndex);
  // The first cell starts after the row's own indents.
  if (AIndex == 0) r.Left = std::max(r.Left, IndentsWidth());
  return r;
}
TdxReportItemClass TdxGridTableViewDataRowProducer::GetSubItemClass(int AIndex) {
  return GetTableFormatter()->GetCellDataClass(GetTableAdapter()->GetColumn(AIndex),
                                               GetGridRecord());
}
void TdxGridTableViewDataRowProducer::InitializeSubItem(TdxReportVisualItem* AItem, int AIndex) {
  // The cast is unchecked, so GetCellDataClass has to return classes derived from
  // TAbstractdxReportCellData.
  GetTableFormatter()->FillCellData(static_cast<TAbstractdxReportCellData*>(AItem),
                                    GetTableAdapter()->GetColumn(AIndex), GetGridRecord());
}

// Master rows -----------------------------------------------------------------------------------
int TdxGridTableViewMasterRowProducer::GetIndentCount() {
  // The additional indent holds the button that expands the details, so the first cell and the
  // preview start further right than in a plain data row.
  return TdxGridTableViewDataRowProducer::GetIndentCount() + 1;
}
void TdxGridTableViewMasterRowProducer::InitializeIndentItem(TdxReportVisualItem* AItem,
                                                             int AIndex) {
  // The data row look is applied first and the master row settings go on top of it.
  TdxGridTableViewDataRowProducer::InitializeIndentItem(AItem, AIndex);
  GetTableFormatter()->InitializeMasterRowIndent(static_cast<TdxExpandButtonDataItem*>(AItem),
                                                 AIndex, GetGridRecord(), GetIndentCount());
}
void TdxGridTableViewMasterRowProducer::InitializeSubItem(TdxReportVisualItem* AItem, int AIndex) {
  TdxGridTableViewDataRowProducer::InitializeSubItem(AItem, AIndex);
  // Removes the line between the first cell and the expand-button indent and keeps the other
  // sides. It follows the inherited call so that filling the cell cannot bring the side back.
  if (AIndex == 0) AItem->SetCellSides(AItem->CellSides() & ~dxSideLeft);
}

// The preview text is the one report item class defined here; the producers are not part of a
// report and are not registered.
void dxGridLinkRegisterProducers() { RegisterClass(TdxReportCellPreviewText::StaticClass()); }
