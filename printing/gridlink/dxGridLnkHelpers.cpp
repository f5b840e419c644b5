/*
 * Works out which part of a grid a printed report item stands for, and answers questions about the
 * grid's records while a report is made. An item carries a creator, which may be an object, a
 * class or a number; the view helpers read the creators of the item, its row and the rows above to
 * find its kind, view, column, record and group level. Two singleton factories map view and record
 * classes to helper classes. Record helpers are shared through a cache, one for each record class,
 * and are bound to a record just before use, so the helper class must be registered first and a
 * helper must not be kept across lookups.
 */
#include "printing/gridlink/dxGridLnkHelpers.h"

#include "grid/views/cxGridCustomTableView.h"
#include "grid/views/cxGridTableView.h"
#include "printing/engine/dxPSReportCells.h"
#include "printing/gridlink/dxGridLnkAdapters.h"

// The attribute classes serve as tags. A report item or its row has one as its creator, the kind
// tests compare against it, and GetSupportedAttributes lists them by class.
IMPLEMENT_CLASS(TdxGridAttribute, TObject)
IMPLEMENT_CLASS(TdxGridBand, TdxGridAttribute)
IMPLEMENT_CLASS(TdxGridCardRowCaption, TdxGridAttribute)
IMPLEMENT_CLASS(TdxGridDetails, TdxGridAttribute)
IMPLEMENT_CLASS(TdxGridExpandButton, TdxGridAttribute)
IMPLEMENT_CLASS(TdxGridFilterBar, TdxGridAttribute)
IMPLEMENT_CLASS(TdxGridFooter, TdxGridAttribute)
IMPLEMENT_CLASS(TdxGridGrouping, TdxGridAttribute)
IMPLEMENT_CLASS(TdxGridGroupFooter, TdxGridAttribute)
IMPLEMENT_CLASS(TdxGridHeader, TdxGridAttribute)
IMPLEMENT_CLASS(TdxGridLevelCaption, TdxGridAttribute)
IMPLEMENT_CLASS(TdxGridPreview, TdxGridAttribute)

IMPLEMENT_CLASS_FACTORY(TdxCustomGridViewHelper, TdxCustomClassMapItem)
IMPLEMENT_CLASS_FACTORY(TdxCustomGridTableViewHelper, TdxCustomGridViewHelper)
IMPLEMENT_CLASS_FACTORY(TdxGridTableViewHelper, TdxCustomGridTableViewHelper)
IMPLEMENT_CLASS(TdxViewHelpersFactory, TBasedxPSSingleton)
IMPLEMENT_CLASS_FACTORY(TdxCustomGridRecordHelper, TdxCustomClassMapItem)
IMPLEMENT_CLASS_FACTORY(TdxCustomGridRowHelper, TdxCustomGridRecordHelper)
IMPLEMENT_CLASS_FACTORY(TdxGridDataRowHelper, TdxCustomGridRowHelper)
IMPLEMENT_CLASS_FACTORY(TdxGridGroupRowHelper, TdxCustomGridRowHelper)
IMPLEMENT_CLASS(TdxRecordHelpersFactory, TBasedxPSSingleton)
IMPLEMENT_CLASS(TdxRecordHelpersCache, TdxCustomCache)

TdxViewHelpersFactory::TdxViewHelpersFactory(TInstanceKey Key) : TBasedxPSSingleton(Key) {}
TdxRecordHelpersFactory::TdxRecordHelpersFactory(TInstanceKey Key) : TBasedxPSSingleton(Key) {}

// ---------------------------------------------------------------------------------------------
TClass TdxCustomGridViewHelper::ViewClass() { return TcxCustomGridView::StaticClass(); }

TdxReportItemCreator TdxCustomGridViewHelper::CreatorOf(const TdxReportItem* AItem) {
  // A null item yields an empty creator, so the kind tests can be asked about any pointer without
  // checking it first.
  return AItem ? AItem->Creator() : TdxReportItemCreator();
}

TObject* TdxCustomGridViewHelper::CreatorObjectOf(const TdxReportItem* AItem) {
  // CreatorOf returns by value; binding the result to a const reference keeps the temporary alive
  // until the end of the function.
  const TdxReportItemCreator& c = CreatorOf(AItem);
  return c.IsObject() ? c.Object : nullptr;
}

TcxCustomGridView* TdxCustomGridViewHelper::GetGridView(TdxReportItem* AItem) {
  if (!AItem) return nullptr;
  // The view is the creator of the outermost cell, so nested items lead to it at any depth. An
  // item without a top-level parent is examined itself.
  TdxReportItem* top = AItem->GetTopLevelParent();
  return CreatorObject<TcxCustomGridView>(top ? top : AItem);
}

int TdxCustomGridViewHelper::GetAttributeKind(TdxReportItem* AItem) {
  return CreatorOf(AItem).IsClass(TdxGridLevelCaption::StaticClass()) ? dxGridAttributeLevelCaption
                                                                      : dxGridAttributeNone;
}

void TdxCustomGridViewHelper::GetAttributeInfo(TdxReportItem* AItem, TdxGridAttributeInfo& AInfo) {
  // The order matters: the record is cleared, then Kind is set, because the FillAttributeInfo
  // overrides switch on it. The reset in the handler discards fields filled before the exception,
  // so a caller gets a complete answer or an empty one.
  AInfo = TdxGridAttributeInfo();
  try {
    AInfo.Kind = GetAttributeKind(AItem);
    AInfo.GridView = GetGridView(AItem);
    FillAttributeInfo(AItem, AInfo);
  } catch (const Exception&) { // an item that cannot be read is drawn without custom drawing
    AInfo = TdxGridAttributeInfo();
  }
}

void TdxCustomGridViewHelper::FillAttributeInfo(TdxReportItem*, TdxGridAttributeInfo&) {}

// The match is on the exact class: a descendant of a listed attribute class does not count as
// supported.
bool TdxCustomGridViewHelper::IsAttributeSupported(TClass AAttribute) {
  TdxGridAttributeClasses list;
  GetSupportedAttributes(list);
  for (TClass c : list)
    if (c == AAttribute) return true;
  return false;
}

void TdxCustomGridViewHelper::GetSupportedAttributes(TdxGridAttributeClasses& AList) {
  // Clearing happens in this base method alone, so each override has to call the inherited method
  // before adding its own classes; called afterwards, it would wipe them.
  AList.clear();
  AddAttribute(AList, TdxGridLevelCaption::StaticClass());
}

// ---------------------------------------------------------------------------------------------
TClass TdxCustomGridTableViewHelper::ViewClass() { return TcxCustomGridTableView::StaticClass(); }

int TdxCustomGridTableViewHelper::GetAttributeKind(TdxReportItem* AItem) {
  // The inherited answer wins; the filter bar is tested when the base class recognised nothing.
  const int kind = TdxCustomGridViewHelper::GetAttributeKind(AItem);
  if (kind != dxGridAttributeNone) return kind;
  return CreatorOf(AItem).IsClass(TdxGridFilterBar::StaticClass()) ? dxGridAttributeFilterBar
                                                                   : dxGridAttributeNone;
}

void TdxCustomGridTableViewHelper::GetSupportedAttributes(TdxGridAttributeClasses& AList) {
  TdxCustomGridViewHelper::GetSupportedAttributes(AList);
  AddAttribute(AList, TdxGridFilterBar::StaticClass());
}

// ---------------------------------------------------------------------------------------------
TClass TdxGridTableViewHelper::ViewClass() { return TcxGridTableView::StaticClass(); }

int TdxGridTableViewHelper::GetAttributeKind(TdxReportItem* AItem) {
  const int kind = TdxCustomGridTableViewHelper::GetAttributeKind(AItem);
  // From here on the kind depends on the row holding the item, so an item without a parent keeps
  // the inherited result.
  if (kind != dxGridAttributeNone || !AItem || !AItem->Parent()) return kind;
  TdxReportCell* row = AItem->Parent();
  const TdxReportItemCreator& rowCreator = row->Creator();
  if (rowCreator.IsClass(TdxGridHeader::StaticClass())) return dxGridAttributeHeaderCell;
  if (rowCreator.IsClass(TdxGridFooter::StaticClass())) return dxGridAttributeFooterCell;
  // Header and footer rows have an attribute class as creator and were handled above. Any other
  // row must have been made for a record, or its items have no kind.
  if (!CreatorObject<TcxCustomGridRecord>(row)) return dxGridAttributeNone;
  // A group footer's box lies in a row made for the group level, a number.
  TdxReportCell* outer = row->Parent();
  // The range test separates group levels from other numbers a cell may have as creator. With 1 on
  // the outer row the item is a group footer cell of level 1; with -1 it is an ordinary data cell.
  if (outer && outer->Creator().IsNumber() && outer->Creator().Number >= 0 &&
      outer->Creator().Number <= dxGridMaxGroupLevel)
    return dxGridAttributeGroupFooterCell;
  return dxGridAttributeCell;
}

void TdxGridTableViewHelper::GetSupportedAttributes(TdxGridAttributeClasses& AList) {
  TdxCustomGridTableViewHelper::GetSupportedAttributes(AList);
  for (TClass c : {TdxGridDetails::StaticClass(), TdxGridExpandButton::StaticClass(),
                   TdxGridFooter::StaticClass(), TdxGridGroupFooter::StaticClass(),
                   TdxGridGrouping::StaticClass(), TdxGridHeader::StaticClass(),
                   TdxGridPreview::StaticClass()})
    AddAttribute(AList, c);
}

// The record is the creator of the parent row, while the column is the creator of the cell itself.
TcxCustomGridRecord* TdxGridTableViewHelper::GetRecord(TdxReportItem* AItem) {
  return AItem ? CreatorObject<TcxCustomGridRecord>(AItem->Parent()) : nullptr;
}

TcxCustomGridTableItem* TdxGridTableViewHelper::GetColumn(TdxReportItem* AItem) {
  return CreatorObject<TcxCustomGridTableItem>(AItem);
}

int TdxGridTableViewHelper::GetGroupLevel(TdxReportItem* AItem) {
  TdxReportCell* row = AItem ? AItem->Parent() : nullptr;
  TdxReportCell* outer = row ? row->Parent() : nullptr;
  // Reads the same outer number that GetAttributeKind tested, without the range check, since
  // FillAttributeInfo asks for it once the kind is known. Without a number the level is 0.
  return outer && outer->Creator().IsNumber() ? outer->Creator().Number : 0;
}

void TdxGridTableViewHelper::FillAttributeInfo(TdxReportItem* AItem, TdxGridAttributeInfo& AInfo) {
  switch (AInfo.Kind) {
  case dxGridAttributeFooterCell:
  case dxGridAttributeHeaderCell:
    AInfo.Column = GetColumn(AItem);
    // Header and footer cells belong to no group, which -1 marks, as 0 is a real group level. A
    // data cell leaves Level as the reset in GetAttributeInfo set it.
    AInfo.Level = -1;
    break;
  case dxGridAttributeGroupFooterCell:
    AInfo.Column = GetColumn(AItem);
    AInfo.Record = GetRecord(AItem);
    AInfo.Level = GetGroupLevel(AItem);
    break;
  case dxGridAttributeCell:
    AInfo.Column = GetColumn(AItem);
    AInfo.Record = GetRecord(AItem);
    break;
  default: break;
  }
}

// ---------------------------------------------------------------------------------------------
TdxGridViewHelperClass TdxViewHelpersFactory::GetHelperClass(TcxCustomGridView* AView) const {
  return FindClass(AView);
}

void TdxViewHelpersFactory::RegisterHelper(TdxGridViewHelperClass AClass) { Register(AClass); }

TdxGridViewHelperClass TdxViewHelpersFactory::GetHelperClass(TdxReportItem* AItem) const {
  // The item is first traced to its view; when none is found, the lookup receives null.
  return GetHelperClass(TdxCustomGridViewHelper::GetGridView(AItem));
}

TdxGridRecordHelperClass
TdxRecordHelpersFactory::GetHelperClass(TcxCustomGridRecord* ARecord) const {
  return FindClass(ARecord);
}

void TdxRecordHelpersFactory::RegisterHelper(TdxGridRecordHelperClass AClass) { Register(AClass); }

// ---------------------------------------------------------------------------------------------
TClass TdxCustomGridRecordHelper::RecordClass() { return TcxCustomGridRecord::StaticClass(); }
TClass TdxCustomGridRowHelper::RecordClass() { return TcxCustomGridRow::StaticClass(); }
TClass TdxGridDataRowHelper::RecordClass() { return TcxGridDataRow::StaticClass(); }
TClass TdxGridGroupRowHelper::RecordClass() { return TcxGridGroupRow::StaticClass(); }

TcxCustomGridRecord* TdxCustomGridRecordHelper::GetParentGroupRow() {
  if (!FRecord) return nullptr;
  const int level = FRecord->Level();
  // Rows form a flat list with parents above their children, so the nearest earlier group row of a
  // lower level is the parent. For a record of level 2 at index 5, with a level 2 row at 4 and a
  // level 1 group row at 3, the scan skips 4 and returns 3.
  for (int i = FRecord->Index() - 1; i >= 0; --i) {
    TcxCustomGridRecord* row = FAdapter->GetRow(i);
    if (row->Is<TcxGridGroupRow>() && row->GetIsParent() && row->Level() < level) return row;
  }
  return nullptr;
}

bool TdxGridGroupRowHelper::HasSelectedChildren() {
  // The record is kept in a local because the nested call below may bind this same helper to
  // another row.
  TcxCustomGridRecord* group = GridRecord();
  if (!group) return false;
  TdxCustomGridTableViewAdapter* adapter = GetAdapter();
  const int level = group->Level(), count = adapter->GetRowCount();
  for (int i = group->Index() + 1; i < count; ++i) {
    TcxCustomGridRecord* row = adapter->GetRow(i);
    // The first row at the group's level or above it ends the group's block.
    if (row->Level() <= level) break;
    if (row->GetSelected()) return true;
    // The shared helper of the row's class is rebound below: this one is done with its record.
    TdxCustomGridRecordHelper* helper = adapter->GetRecordHelper(row);
    const bool below = helper && helper->HasSelectedChildren();
    // Rebinding comes before the result is tested, so the helper is back on its own group on both
    // paths. With groups at rows 0 and 1 and a selected record at row 2, the call for row 0 binds
    // the helper to row 1, finds row 2 selected, returns to row 0 and answers true.
    Bind(group);
    if (below) return true;
  }
  return false;
}

// ---------------------------------------------------------------------------------------------
int TdxRecordHelpersCache::GetHelperIndex(TcxCustomGridRecord* ARecord) {
  if (!ARecord) return -1;
  // The key is the record's exact class, so two record classes served by the same helper class
  // still get a helper each.
  const TClass cls = ARecord->ClassType();
  auto found = FIndexByRecordClass.find(cls);
  if (found != FIndexByRecordClass.end()) return found->second;
  TdxGridRecordHelperClass helper = TdxRecordHelpersFactory::Instance()->GetHelperClass(ARecord);
  // A failed lookup is not remembered, so a helper class registered later is still found.
  if (!helper) return -1;
  const int index = Add(helper.Create(FAdapter));
  FIndexByRecordClass.emplace(cls, index);
  return index;
}

TdxCustomGridRecordHelper* TdxRecordHelpersCache::GetHelper(TcxCustomGridRecord* ARecord) {
  const int index = GetHelperIndex(ARecord);
  if (index < 0) return nullptr;
  TdxCustomGridRecordHelper* helper = GetItem(index);
  // The returned helper speaks for this record until the next request for a record of the same
  // class, which rebinds it.
  helper->Bind(ARecord);
  return helper;
}

// ---------------------------------------------------------------------------------------------
void dxGridLinkRegisterHelpers() {
  // Until this has run, the factories do not know these helper classes; a record without one gets
  // index -1 and a null helper.
  TdxViewHelpersFactory* views = TdxViewHelpersFactory::Instance();
  views->RegisterHelper(TdxGridViewHelperClass::Of<TdxCustomGridViewHelper>());
  views->RegisterHelper(TdxGridViewHelperClass::Of<TdxCustomGridTableViewHelper>());
  views->RegisterHelper(TdxGridViewHelperClass::Of<TdxGridTableViewHelper>());
  TdxRecordHelpersFactory* records = TdxRecordHelpersFactory::Instance();
  records->RegisterHelper(TdxGridRecordHelperClass::Of<TdxCustomGridRecordHelper>());
  records->RegisterHelper(TdxGridRecordHelperClass::Of<TdxCustomGridRowHelper>());
  records->RegisterHelper(TdxGridRecordHelperClass::Of<TdxGridDataRowHelper>());
  records->RegisterHelper(TdxGridRecordHelperClass::Of<TdxGridGroupRowHelper>());
}
