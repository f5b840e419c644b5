// The data controller's summaries: items and their collections, summary groups, the calculation
// of footer and group values and their texts.
//
// Sections: items | item collections | summary groups | summary: calculation | summary: queries

#include "grid/data/cxCustomDataSummary.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <optional>

#include "grid/data/cxDataStorage.h"
#include "grid/data/cxDataUtils.h"
#include "platform/rtl/ScopeExit.h"
#include "platform/rtl/SysUtils.h"

// Calculates the totals shown in a grid's footer and group rows and turns them into text. Summary
// items bind a field to a kind and a format; changes to them pass through their collection to the
// summary, which asks the data controller for an update unless it is locked. Calculate then takes
// one of three ways: a typed sweep without variants, one variant sweep for the footer and the
// groups together, or the two separately. Each leaves an array of values for the footer and one
// for each group, in which a value's index is its item's index. The queries at the end read these
// arrays and must cope with ones made before the items last changed.
IMPLEMENT_CLASS(TcxCustomDataSummaryItem, TCollectionItem)
BEGIN_PUBLISHED(TcxDataSummaryItem, TcxCustomDataSummaryItem)
  PUBLISH_PROPERTY_DEFAULT(Format, "")
  PUBLISH_PROPERTY_DEFAULT(Kind, skNone)
  PUBLISH_PROPERTY_STORED(Position, IsPositionStored)
END_PUBLISHED(TcxDataSummaryItem, TcxCustomDataSummaryItem)
BEGIN_PUBLISHED(TcxDataSummaryItems, TCollection)
  PUBLISH_PROPERTY(OnSummary)
END_PUBLISHED(TcxDataSummaryItems, TCollection)
IMPLEMENT_CLASS(TcxDataFooterSummaryItems, TcxDataSummaryItems)
BEGIN_PUBLISHED(TcxDataGroupSummaryItems, TcxDataSummaryItems)
  PUBLISH_PROPERTY_STORED(BeginText, IsBeginTextStored)
  PUBLISH_PROPERTY_STORED(EndText, IsEndTextStored)
  PUBLISH_PROPERTY_STORED(Separator, IsSeparatorStored)
END_PUBLISHED(TcxDataGroupSummaryItems, TcxDataSummaryItems)
IMPLEMENT_CLASS_FACTORY(TcxDataSummaryGroupItemLink, TcxCustomDataSummaryItem)
IMPLEMENT_CLASS(TcxDataSummaryGroupItemLinks, TCollection)
BEGIN_PUBLISHED(TcxDataSummaryGroup, TCollectionItem)
  PUBLISH_PROPERTY(Links)
  PUBLISH_PROPERTY(SummaryItems)
END_PUBLISHED(TcxDataSummaryGroup, TCollectionItem)
IMPLEMENT_CLASS(TcxDataSummaryGroups, TCollection)
BEGIN_PUBLISHED(TcxDataSummary, TPersistent)
  PUBLISH_PROPERTY(DefaultGroupSummaryItems)
  PUBLISH_PROPERTY(FooterSummaryItems)
  PUBLISH_PROPERTY_DEFAULT(Options, TcxSummaryOptions())
  PUBLISH_PROPERTY(SummaryGroups)
  PUBLISH_PROPERTY(OnAfterSummary)
END_PUBLISHED(TcxDataSummary, TPersistent)

namespace {
// Default formats by value type (currency, date, any other) and kind (sum, min, max, count,
// average), for group rows and for footers. "%s" in the currency ones stands for the locale's
// currency number format.
struct TDefaultFormats {
  // GetDefaultFormat indexes both arrays with the kind minus one, so the entries must stay in the
  // order of the kinds from skSum to skAverage.
  const char* Group[5];
  const char* Footer[5];
};
// In a float format the section after the semicolon serves negative numbers. It repeats the label
// so that the minus sign stands at the number: "SUM=-5", not "-SUM=5".
constexpr TDefaultFormats CurrencyFormats = {
    {"SUM=%s;SUM=-%s", "MIN=%s;MIN=-%s", "MAX=%s;MAX=-%s", "COUNT=0", "AVG=%s;AVG=-%s"},
    {"%s;-%s", "MIN=%s;MIN=-%s", "MAX=%s;MAX=-%s", "0", "AVG=%s;AVG=-%s"}};
// Apart from the count formats these are prefixes, not number patterns: FormatValue writes the
// date text behind them.
constexpr TDefaultFormats DateFormats = {{"SUM=", "MIN=", "MAX=", "COUNT=0", "AVG="},
                                         {"", "MIN=", "MAX=", "0", "AVG="}};
constexpr TDefaultFormats OtherFormats = {
    {"SUM=0.00;SUM=-0.00", "MIN=0.00;MIN=-0.00", "MAX=0.00;MAX=-0.00", "COUNT=0",
     "AVG=0.00;AVG=-0.00"},
    {"0.00;-0.00", "MIN=0.00;MIN=-0.00", "MAX=0.00;MAX=-0.00", "0", "AVG=0.00;AVG=-0.00"}};

AnsiString ReplaceAll(AnsiString Text, const AnsiString& What, const AnsiString& By) {
  // The search goes on behind the inserted text, so a replacement that itself contains What is not
  // replaced again.
  for (size_t at = Text.find(What); at != AnsiString::npos; at = Text.find(What, at + By.size()))
    Text.replace(at, What.size(), By);
  return Text;
}

// The mask strips the array and by-reference flags, leaving the base type to compare.
bool IsDateValue(const Variant& V) { return (VarType(V) & varTypeMask) == varDate; }

AnsiString DateValueText(double Value) {
  // The whole part counts days and the fraction is the time of day: 2.5 gives date and time, 2.0
  // the date alone, 0.5 the time alone. Zero has neither part and is shown as a time.
  const double datePart = std::trunc(Value), timePart = Value - datePart;
  if (datePart != 0 && timePart != 0) return DateTimeToStr(Value);
  if (datePart == 0) return TimeToStr(Value);
  return DateToStr(Value);
}
} // namespace

// ---------------------------------------------------------------------------------------------
// Items

TcxCustomDataController* TcxCustomDataSummaryItem::DataController() const {
  // Null when the item is in no summary collection or the collection has no summary; SetItemLink
  // and Assign then end up with no field.
  auto* items = dynamic_cast<TcxDataSummaryItems*>(Collection());
  return items && items->Summary() ? items->Summary()->DataController() : nullptr;
}

// The link is derived from the field and not stored, so unbinding the field clears it too.
TObject* TcxCustomDataSummaryItem::ItemLink() const { return FField ? FField->Item() : nullptr; }

// Called before FField changes. Group links use it to take the field away from other links; here
// there is nothing to do.
void TcxCustomDataSummaryItem::ItemLinkChanging(TcxCustomDataField*) {}

void TcxCustomDataSummaryItem::SetItemLink(TObject* Item) {
  if (Item == ItemLink()) return;
  TcxCustomDataController* controller = DataController();
  // An item for which there is no controller to ask gives a null field, so linking it unbinds this
  // one.
  TcxCustomDataField* field =
      Item && controller ? controller->Fields()->FieldByItem(Item) : nullptr;
  TCollection* collection = Collection();
  // Keeps the changes of ItemLinkChanging and of this item together in one update of the
  // collection. The collection is captured by value, so the same one is released whatever happens
  // in between.
  if (collection) collection->BeginUpdate();
  TScopeExit end([collection] {
    if (collection) collection->EndUpdate();
  });
  ItemLinkChanging(field);
  FField = field;
  Changed(true);
}

void TcxCustomDataSummaryItem::Assign(TPersistent* Source) {
  auto* source = dynamic_cast<TcxCustomDataSummaryItem*>(Source);
  if (!source) {
    TCollectionItem::Assign(Source);
    return;
  }
  TcxCustomDataController* controller = DataController();
  TObject* link = source->ItemLink();
  // The source's link may belong to another controller, so this controller is asked for its own
  // counterpart. Without a link or a controller this item becomes unbound.
  SetItemLink(link && controller ? controller->FindCorrespondingItem(link) : nullptr);
}

TcxDataSummaryItems* TcxDataSummaryItem::SummaryItems() const {
  return dynamic_cast<TcxDataSummaryItems*>(Collection());
}

void TcxDataSummaryItem::Assign(TPersistent* Source) {
  auto* source = dynamic_cast<TcxDataSummaryItem*>(Source);
  if (!source) {
    TcxCustomDataSummaryItem::Assign(Source);
    return;
  }
  TCollection* collection = Collection();
  if (collection) collection->BeginUpdate();
  TScopeExit end([collection] {
    if (collection) collection->EndUpdate();
  });
  TcxCustomDataSummaryItem::Assign(Source);
  SetFormat(source->Format());
  SetKind(source->Kind());
  // Copies the stored field, not Position(): that asks the source's collection, whose answer may
  // differ from what the item holds.
  SetPosition(source->FPosition);
}

bool TcxDataSummaryItem::IsPositionStored() const {
  TcxDataSummaryItems* items = SummaryItems();
  return items ? items->IsItemPositionStored(this) : FPosition != spGroup;
}

TcxSummaryPosition TcxDataSummaryItem::Position() const {
  TcxDataSummaryItems* items = SummaryItems();
  return items ? items->GetItemPosition(this) : FPosition;
}

void TcxDataSummaryItem::SetFormat(const AnsiString& Value) {
  if (FFormat == Value) return;
  FFormat = Value;
  // Changed(false) hands this item to the collection's Update, which makes it a view-only change:
  // the values stay valid and only their text differs.
  Changed(false);
}

void TcxDataSummaryItem::SetKind(TcxSummaryKind Value) {
  if (FKind == Value) return;
  FKind = Value;
  // Another kind needs other values, so the whole collection is reported as changed, which leads
  // to a full update and not a view-only one.
  Changed(true);
}

void TcxDataSummaryItem::SetPosition(TcxSummaryPosition Value) {
  if (FPosition == Value) return;
  FPosition = Value;
  // Values are calculated without regard to the position, so moving an item between group row and
  // footer only affects the view.
  Changed(false);
}

void TcxDataSummaryItem::FormatValue(const Variant& AValue, bool AIsFooter, AnsiString& AText) {
  AText.clear();
  // A value that is Null or was not calculated gives an empty text, without the label of the
  // format.
  if (VarIsNull(AValue) || VarIsEmpty(AValue)) return;
  // The plain text of a value that no number format fits: MIN and MAX over a text column give
  // texts, which the float formats would refuse on every paint.
  if (FKind == skNone || VarIsStr(AValue)) {
    AText = VarToStr(AValue);
    return;
  }
  AnsiString format = FFormat;
  // The item's own format wins; the collection's default depends on the value's type, so it can be
  // chosen only here, when the value is known.
  if (format.empty())
    if (TcxDataSummaryItems* items = SummaryItems())
      items->GetDefaultFormat(VarType(AValue), FKind, format, AIsFooter);
  // For a date the format is put in front as plain text, so "MAX=" gives "MAX=" and the date. A
  // count is a number and takes the numeric way whatever column it counts.
  if (!IsDateValue(AValue) || FKind == skCount) AText = FormatFloat(format, AValue.AsDouble());
  else AText = format + DateValueText(AValue.AsDouble());
}

// ---------------------------------------------------------------------------------------------
// Item collections

TcxDataSummaryItems::TcxDataSummaryItems(TcxDataSummary* ASummary, TClass AItemClass)
    : TCollection(AItemClass), FSummary(ASummary) {}

TPersistent* TcxDataSummaryItems::GetOwner() { return FSummary; }

void TcxDataSummaryItems::Assign(TPersistent* Source) {
  TCollection::Assign(Source);
  // The handler is no part of what the base class copies, so it is taken over separately, and only
  // from another summary collection.
  if (auto* source = dynamic_cast<TcxDataSummaryItems*>(Source)) CopyEventHandlers(source);
}

void TcxDataSummaryItems::Update(TCollectionItem* Item) {
  // A given item means that only its look changed, so the update is view-only. Null stands for the
  // collection as a whole and asks for new values.
  if (FSummary) FSummary->Changed(Item != nullptr);
}

TcxSummaryPosition TcxDataSummaryItems::GetItemPosition(const TcxDataSummaryItem* Item) const {
  return Item->FPosition;
}

bool TcxDataSummaryItems::IsItemPositionStored(const TcxDataSummaryItem* Item) const {
  return Item->FPosition != spGroup;
}

void TcxDataSummaryItems::CopyEventHandlers(TcxDataSummaryItems* Source) {
  FOnSummary = Source->FOnSummary;
}

void TcxDataSummaryItems::GetDefaultFormat(TVarType AVarType, TcxSummaryKind AKind,
                                           AnsiString& AFormat, bool AIsFooter) {
  AFormat.clear();
  // Must come before the table lookup: skNone would index it with -1, and kinds past skAverage
  // have no entry. Both get an empty format.
  if (AKind == skNone || AKind > skAverage) return;
  const TVarType type = AVarType & varTypeMask;
  const TDefaultFormats& table = type == varCurrency ? CurrencyFormats
                                 : type == varDate   ? DateFormats
                                                     : OtherFormats;
  // For a double, skSum picks entry 0: "SUM=0.00;SUM=-0.00" in a group row and "0.00;-0.00" in the
  // footer, where the label is left out.
  AFormat = (AIsFooter ? table.Footer : table.Group)[AKind - 1];
  if (type == varCurrency) AFormat = ReplaceAll(AFormat, "%s", GetCurrencyDisplayFormat());
}

// A plain collection has no group row text; TcxDataGroupSummaryItems builds one.
void TcxDataSummaryItems::GetGroupSummaryText(const Variant&, AnsiString& AText) { AText.clear(); }

// Gives the first match when several items share a link. A null Item finds the first unbound item.
int TcxDataSummaryItems::IndexOfItemLink(TObject* Item) const {
  for (int i = 0; i < Count(); ++i)
    if (Items(i)->ItemLink() == Item) return i;
  return -1;
}

int TcxDataSummaryItems::IndexOfField(TcxCustomDataField* Field) const {
  for (int i = 0; i < Count(); ++i)
    if (Items(i)->Field() == Field) return i;
  return -1;
}

TcxDataSummaryItem* TcxDataSummaryItems::FindByField(TcxCustomDataField* Field) const {
  const int index = IndexOfField(Field);
  return index < 0 ? nullptr : Items(index);
}

void TcxDataSummaryItems::DisplayChanged() {
  // Passing an item to Update marks the change as view-only, and the first one serves as well as
  // another. An empty collection shows no text, so nothing is reported.
  if (Count() > 0) Update(Items(0));
}

void TcxDataGroupSummaryItems::Assign(TPersistent* Source) {
  TcxDataSummaryItems::Assign(Source);
  if (auto* source = dynamic_cast<TcxDataGroupSummaryItems*>(Source)) {
    // The fields are set directly and not through the setters, so the three texts raise a single
    // change.
    FBeginText = source->FBeginText;
    FEndText = source->FEndText;
    FSeparator = source->FSeparator;
    DisplayChanged();
  }
}

void TcxDataGroupSummaryItems::SetBeginText(const AnsiString& Value) {
  if (FBeginText == Value) return;
  FBeginText = Value;
  DisplayChanged();
}

void TcxDataGroupSummaryItems::SetEndText(const AnsiString& Value) {
  if (FEndText == Value) return;
  FEndText = Value;
  DisplayChanged();
}

void TcxDataGroupSummaryItems::SetSeparator(const AnsiString& Value) {
  if (FSeparator == Value) return;
  FSeparator = Value;
  DisplayChanged();
}

// Builds the text from the items placed in the group row. With begin text "(", end text ")" and
// separator ",", the parts "SUM=3.00" and "COUNT=2" give "(SUM=3.00, COUNT=2)".
void TcxDataGroupSummaryItems::GetGroupSummaryText(const Variant& AValues, AnsiString& AText) {
  AText.clear();
  const bool isArray = VarIsArray(AValues);
  const int low = isArray ? VarArrayLowBound(AValues, 1) : 0;
  // Something that is no array gets the empty range 0 to -1, so each item below reads Null.
  const int high = isArray ? VarArrayHighBound(AValues, 1) : -1;
  for (int i = 0; i < Count(); ++i) {
    TcxDataSummaryItem* item = Items(i);
    // Skipped items still advance i, which keeps the array index in step with the item index.
    if (item->Position() != spGroup) continue;
    AnsiString part;
    // An item added since the last calculation has no value in the array yet; it reads Null and so
    // gives an empty part.
    item->FormatValue(low + i <= high ? AValues[low + i] : Null(), false, part);
    if (AText.empty()) AText = part;
    else AText += FSeparator + " " + part;
  }
  // The begin and end texts appear only around some content, so a group without values shows no
  // empty brackets.
  if (!AText.empty()) AText = FBeginText + AText + FEndText;
}

// ---------------------------------------------------------------------------------------------
// Summary groups

TcxCustomDataController* TcxDataSummaryGroupItemLink::DataController() const {
  // A link sits in a collection of links, not of summary items, so the controller is reached
  // through its group and the collection of groups.
  TcxDataSummaryGroup* group = SummaryGroup();
  TcxDataSummaryGroups* groups = group ? group->SummaryGroups() : nullptr;
  return groups && groups->Summary() ? groups->Summary()->DataController() : nullptr;
}

TcxDataSummaryGroup* TcxDataSummaryGroupItemLink::SummaryGroup() const {
  auto* links = dynamic_cast<TcxDataSummaryGroupItemLinks*>(Collection());
  return links ? links->SummaryGroup() : nullptr;
}

// Keeps a field linked in one place at most: before this link takes it, the other links holding it
// are unbound, in this group and the others. GetGroupSummaryItems depends on this, since it takes
// the first group that links the field.
void TcxDataSummaryGroupItemLink::ItemLinkChanging(TcxCustomDataField* Field) {
  TcxDataSummaryGroup* group = SummaryGroup();
  TcxDataSummaryGroups* groups = group ? group->SummaryGroups() : nullptr;
  // Unbinding takes the field from nobody, so there is nothing to search for.
  if (!groups || !Field) return;
  for (int g = 0; g < groups->Count(); ++g) {
    TcxDataSummaryGroupItemLinks* links = groups->Items(g)->Links();
    for (int i = 0; links && i < links->Count(); ++i)
      if (links->Items(i) != this && links->Items(i)->Field() == Field) {
        links->Items(i)->Unbind();
        // This link's own collection is already in an update that SetItemLink ends with a change,
        // so only other groups must report theirs.
        if (links != Collection()) groups->Items(g)->RaiseChanged();
      }
  }
}

TPersistent* TcxDataSummaryGroupItemLinks::GetOwner() { return FSummaryGroup; }

void TcxDataSummaryGroupItemLinks::Update(TCollectionItem*) {
  // Raised as a change of the group, which TcxDataSummaryGroups passes on as a full update: a link
  // decides which items a grouping level uses.
  if (FSummaryGroup) FSummaryGroup->RaiseChanged();
}

int TcxDataSummaryGroupItemLinks::IndexOfItemLink(TObject* Item) const {
  for (int i = 0; i < Count(); ++i)
    if (Items(i)->ItemLink() == Item) return i;
  return -1;
}

int TcxDataSummaryGroupItemLinks::IndexOfField(TcxCustomDataField* Field) const {
  for (int i = 0; i < Count(); ++i)
    if (Items(i)->Field() == Field) return i;
  return -1;
}

TcxDataSummaryGroupItemLink*
TcxDataSummaryGroupItemLinks::FindByField(TcxCustomDataField* Field) const {
  const int index = IndexOfField(Field);
  return index < 0 ? nullptr : Items(index);
}

TcxDataSummaryGroup::TcxDataSummaryGroup(TCollection* Collection) : TCollectionItem(Collection) {
  if (!FLinks) {
    auto* groups = dynamic_cast<TcxDataSummaryGroups*>(Collection);
    // Makes sure that a new group has both collections; the other methods, such as Assign, use
    // them without a test.
    CreateCollections(groups ? groups->Summary() : nullptr);
  }
}

TcxDataSummaryGroup::~TcxDataSummaryGroup() {
  // Out of the collection while the links are still there: its change recalculates.
  SetCollection(nullptr);
}

// Replaces both collections, dropping what they held. The item classes come from the summary, so a
// group that moves to a summary with other classes needs new collections.
void TcxDataSummaryGroup::CreateCollections(TcxDataSummary* Summary) {
  FLinks = std::make_unique<TcxDataSummaryGroupItemLinks>(
      this, Summary ? Summary->GetSummaryGroupItemLinkClass()
                    : TcxDataSummaryGroupItemLinkClass::Of<TcxDataSummaryGroupItemLink>());
  FSummaryItems = std::make_unique<TcxDataGroupSummaryItems>(
      Summary,
      Summary ? Summary->GetSummaryItemClass() : TcxDataSummaryItemClass::Of<TcxDataSummaryItem>());
}

void TcxDataSummaryGroup::SetCollection(TCollection* Value) {
  if (Value && Value != Collection()) {
    auto* groups = dynamic_cast<TcxDataSummaryGroups*>(Value);
    TcxDataSummary* summary = groups ? groups->Summary() : nullptr;
    // The collections are replaced only while both are empty; a group that has links or items
    // keeps them even when it moves to another summary. This is done before the base call, so that
    // a change raised on joining finds the collections in place.
    if (!FLinks || (FLinks->Count() == 0 && FSummaryItems->Count() == 0 &&
                    FSummaryItems->Summary() != summary))
      CreateCollections(summary);
  }
  TCollectionItem::SetCollection(Value);
}

TcxDataSummaryGroups* TcxDataSummaryGroup::SummaryGroups() const {
  return dynamic_cast<TcxDataSummaryGroups*>(Collection());
}

void TcxDataSummaryGroup::Assign(TPersistent* Source) {
  auto* source = dynamic_cast<TcxDataSummaryGroup*>(Source);
  if (!source) {
    TCollectionItem::Assign(Source);
    return;
  }
  TCollection* collection = Collection();
  // Both copies raise changes of this group; the update merges them into one for the groups'
  // collection.
  if (collection) collection->BeginUpdate();
  TScopeExit end([collection] {
    if (collection) collection->EndUpdate();
  });
  FLinks->Assign(source->FLinks.get());
  FSummaryItems->Assign(source->FSummaryItems.get());
}

TcxDataSummaryGroups::TcxDataSummaryGroups(TcxDataSummary* ASummary)
    : TCollection(TcxDataSummaryGroup::StaticClass()), FSummary(ASummary) {}

TPersistent* TcxDataSummaryGroups::GetOwner() { return FSummary; }

void TcxDataSummaryGroups::Update(TCollectionItem*) {
  // Always a full update, even for a single group: it can change which items serve a grouping
  // level, and with them the stored values.
  if (FSummary) FSummary->Changed(false);
}

TcxDataSummaryGroup* TcxDataSummaryGroups::FindByItemLink(TObject* Item) const {
  for (int i = 0; i < Count(); ++i)
    if (Items(i)->Links() && Items(i)->Links()->IndexOfItemLink(Item) >= 0) return Items(i);
  return nullptr;
}

// ---------------------------------------------------------------------------------------------
// Summary: calculation

TcxDataSummary::TcxDataSummary(TcxCustomDataController* ADataController)
    : FDataController(ADataController) {
  // The item class is asked of the data controller, so FDataController has to be set before this,
  // as the initializer list does.
  FDefaultGroupItems = std::make_unique<TcxDataGroupSummaryItems>(this, GetSummaryItemClass());
  FFooterItems = std::make_unique<TcxDataFooterSummaryItems>(this, GetSummaryItemClass());
  FSummaryGroups = std::make_unique<TcxDataSummaryGroups>(this);
}

TcxDataSummary::~TcxDataSummary() {
  // Set first because the collections raise changes while they are emptied; Changed then drops
  // them and does not reach the controller.
  FDestroying = true;
  FSummaryGroups.reset();
  FFooterItems.reset();
  FDefaultGroupItems.reset();
}

TPersistent* TcxDataSummary::GetOwner() { return FDataController; }

TcxDataSummaryItemClass TcxDataSummary::GetSummaryItemClass() {
  return FDataController ? FDataController->GetSummaryItemClass()
                         : TcxDataSummaryItemClass::Of<TcxDataSummaryItem>();
}

TcxDataSummaryGroupItemLinkClass TcxDataSummary::GetSummaryGroupItemLinkClass() {
  return FDataController ? FDataController->GetSummaryGroupItemLinkClass()
                         : TcxDataSummaryGroupItemLinkClass::Of<TcxDataSummaryGroupItemLink>();
}

void TcxDataSummary::Assign(TPersistent* Source) {
  auto* source = dynamic_cast<TcxDataSummary*>(Source);
  if (!source) {
    TPersistent::Assign(Source);
    return;
  }
  // Needs a data controller. The copies below stay silent under the lock, and EndUpdate raises one
  // full change for them.
  BeginUpdate();
  TScopeExit end([this] { EndUpdate(); });
  FFooterItems->Assign(source->FFooterItems.get());
  FDefaultGroupItems->Assign(source->FDefaultGroupItems.get());
  FSummaryGroups->Assign(source->FSummaryGroups.get());
  SetOptions(source->FOptions);
  CopyEventHandlers(source);
}

void TcxDataSummary::CopyEventHandlers(TcxDataSummary* Source) {
  FOnAfterSummary = Source->FOnAfterSummary;
}

// Locks the controller as well as the summary. Changes made meanwhile are dropped, not remembered;
// EndUpdate makes up for them with a full change of its own.
void TcxDataSummary::BeginUpdate() {
  FDataController->BeginUpdate();
  ++FLockCount;
}

void TcxDataSummary::EndUpdate() {
  // The count goes down before Changed, which would otherwise ignore the call, and the controller
  // is released last, so the change arrives inside its update. In nested calls the change gets
  // through only at the outermost one.
  --FLockCount;
  Changed(false);
  FDataController->EndUpdate();
}

void TcxDataSummary::CancelUpdate() {
  // The reverse order of EndUpdate: the summary is still locked while the controller finishes, and
  // no change is raised, which suits callers that altered nothing.
  FDataController->EndUpdate();
  --FLockCount;
}

void TcxDataSummary::SetOptions(TcxSummaryOptions Value) {
  if (FOptions == Value) return;
  FOptions = Value;
  Changed(false);
}

// AViewOnly tells the controller that the stored values still hold. The FInAfterSummary test keeps
// an OnAfterSummary handler that alters items from starting another calculation.
void TcxDataSummary::Changed(bool AViewOnly) {
  if (FInAfterSummary || FLockCount > 0 || FDestroying) return;
  NotifySummaryChanged(AViewOnly);
}

void TcxDataSummary::NotifySummaryChanged(bool AViewOnly) {
  if (FDataController && !FDataController->IsDestroying()) FDataController->UpdateInfo(AViewOnly);
}

// Unbinds the field wherever the summary refers to it: footer, default items, and the items and
// links of each group. The items stay in their collections without a field, so the indexes of the
// others do not move.
void TcxDataSummary::RemoveField(TcxCustomDataField* Field) {
  BeginUpdate();
  bool changed = false;
  auto unbindItems = [&](TcxDataSummaryItems* Items) {
    for (int i = 0; Items && i < Items->Count(); ++i)
      if (Items->Items(i)->Field() == Field) {
        Items->Items(i)->Unbind();
        changed = true;
      }
  };
  unbindItems(FFooterItems.get());
  unbindItems(FDefaultGroupItems.get());
  for (int g = 0; g < FSummaryGroups->Count(); ++g) {
    TcxDataSummaryGroup* group = FSummaryGroups->Items(g);
    unbindItems(group->SummaryItems());
    TcxDataSummaryGroupItemLinks* links = group->Links();
    for (int i = 0; links && i < links->Count(); ++i)
      if (links->Items(i)->Field() == Field) {
        links->Items(i)->Unbind();
        changed = true;
      }
  }
  // A field that was not used costs no recalculation.
  if (changed) EndUpdate();
  else CancelUpdate();
}

void TcxDataSummary::InitValues(TcxDataSummaryItems* AItems, std::vector<int>& ACounts,
                                std::vector<Variant>& AValues) {
  // One place for each item, unbound ones included, so that places and item indexes agree.
  // Unassigned means that no value was met yet, unlike Null, which is a value of a record.
  const size_t count = size_t(AItems ? AItems->Count() : 0);
  ACounts.assign(count, 0);
  AValues.assign(count, Unassigned());
}

// Gives the record at a list position, or -1 when the selected-records option is on and the record
// is not selected. Callers must skip -1. The marks exist only while Calculate runs.
int TcxDataSummary::GetRecordIndex(int APosition) {
  const int record = FDataController->DataControllerInfo()->GetRecordListItem(APosition);
  if (FOptions.Contains(soSelectedRecords) &&
      (record < 0 || size_t(record) >= FSelectedRecords.size() ||
       !FSelectedRecords[size_t(record)]))
    return -1;
  return record;
}

namespace {
// The Variant operations of the summary kinds for two doubles or two 32-bit integers, done
// directly with the results Variant arithmetic and comparison give (sums of doubles in extended
// precision, integer sums widening past 32 bits); False for any other pair.
bool CombineSameType(TcxSummaryKind Kind, Variant& Value, const Variant& Next) {
  const TVarType type = Value.VType();
  // Once an integer sum has become an Int64 the types differ, so later steps fall back to the
  // caller's variant operators.
  if (type != Next.VType() || (type != varDouble && type != varInteger)) return false;
  if (type == varDouble) {
    const double a = Value.AsDouble(), b = Next.AsDouble();
    switch (Kind) {
    case skSum:
    case skAverage:
      Value = double(static_cast<long double>(a) + static_cast<long double>(b));
      break;
    case skMin:
      // The strict comparison keeps the first of equal values.
      if (b < a) Value = b;
      break;
    case skMax:
      if (b > a) Value = b;
      break;
    default: break;
    }
    return true;
  }
  const int64_t a = Value.AsInteger(), b = Next.AsInteger();
  switch (Kind) {
  case skSum:
  case skAverage:
    // The addition is done in 64 bits, so it can be tested: 2147483647 + 1 is stored as the Int64
    // 2147483648, while 2 + 3 stays an Integer.
    if (a + b >= INT32_MIN && a + b <= INT32_MAX) Value = Integer(a + b);
    else Value = Int64(a + b);
    break;
  case skMin:
    if (b < a) Value = Integer(b);
    break;
  case skMax:
    if (b > a) Value = Integer(b);
    break;
  default: break;
  }
  return true;
}
} // namespace

const Variant* TcxDataSummary::CachedValue(int RecordIndex, TcxCustomDataField* Field) const {
  // The place within the current block. Outside a sweep FCurrentPosition is -1, so nothing is
  // found; comparing the record as well refuses a caller that asks for a different one than the
  // current. Null sends the caller to the controller.
  const int slot = FCurrentPosition - FCacheFirst;
  if (slot < 0 || slot >= int(FCacheRecords.size()) || FCacheRecords[size_t(slot)] != RecordIndex)
    return nullptr;
  for (size_t f = 0; f < FCacheFields.size(); ++f)
    if (FCacheFields[f] == Field) return &FCacheValues[f][size_t(slot)];
  return nullptr;
}

// Adds one record to one item's running value and count. An OnSummary handler comes first and may
// replace the value, the running value and the count; null handling and the kind are applied to
// what it leaves.
void TcxDataSummary::AccumulateValue(TcxDataSummaryItem* AItem, int ARecordIndex, int& ACount,
                                     Variant& AValue) {
  TcxCustomDataField* field = AItem->GetField();
  if (!field) return;
  std::optional<Variant> read; // (a Variant is large: made only when needed)
  const Variant* value = CachedValue(ARecordIndex, field);
  if (!value) value = &read.emplace(FDataController->GetFieldValue(ARecordIndex, field));
  // SummaryItems() costs a dynamic_cast, so the collection being swept is reused while this runs
  // once for each record and item.
  TcxDataSummaryItems* items =
      FCurrentItems && AItem->Collection() == FCurrentItems ? FCurrentItems : AItem->SummaryItems();
  std::optional<TcxSummaryEventOutArguments> out;
  if (items && items->OnSummary()) {
    out.emplace(TcxSummaryEventOutArguments{*value, AValue, ACount, false});
    items->OnSummary()(items, TcxSummaryEventArguments{ARecordIndex, AItem}, *out);
    AValue = out->SummaryValue;
    ACount = out->CountValue;
    // Points into out, which is therefore declared outside this block and lives until the end of
    // the method.
    value = &out->Value;
  }
  const TcxSummaryKind kind = AItem->Kind();
  const bool valueNull = value->VType() == varNull;
  // Returns before the count is raised. When the handler sets Done, the running value and count it
  // supplied stand as they are.
  if ((out && out->Done) || kind == skNone || (valueNull && FOptions.Contains(soNullIgnore)))
    return;
  if (AValue.VType() == varEmpty) {
    // The first value fixes the variant's type. MIN and MAX skip a Null and stay empty until a
    // real value comes, SUM and AVG turn it into 0, and COUNT needs no value at all.
    if (kind != skCount && !((kind == skMin || kind == skMax) && valueNull)) {
      AValue = *value;
      if (valueNull && (kind == skSum || kind == skAverage)) AValue = 0;
    }
  } else if (!valueNull && AValue.VType() != varNull && !CombineSameType(kind, AValue, *value)) {
    switch (kind) {
    case skSum:
    case skAverage: AValue += *value; break;
    case skMin:
      if (*value < AValue) AValue = *value;
      break;
    case skMax:
      if (*value > AValue) AValue = *value;
      break;
    default: break;
    }
  }
  // Null records count too unless soNullIgnore is set. For Null and 5 the sum is 5 and the count
  // 2, so the average is 2.5; with the option the count is 1 and the average 5.
  ++ACount;
}

void TcxDataSummary::CalculateRange(TcxDataSummaryItems* AItems, int AFirst, Variant&,
                                    std::vector<Variant>& AValues, std::vector<int>& ACounts,
                                    int ALast) {
  if (!AItems || AItems->Count() == 0) return;
  std::vector<TcxDataSummaryItem*> items;
  // Unbound items are sorted out once and not for each record. The slots keep the original
  // indexes, so the results still land at their items' places.
  for (int i = 0; i < AItems->Count(); ++i)
    if (AItems->Items(i)->GetField()) items.push_back(AItems->Items(i));
  if (items.empty()) return;
  std::vector<size_t> slots;
  for (TcxDataSummaryItem* item : items) slots.push_back(size_t(item->Index()));
  FCurrentItems = AItems;
  TScopeExit forget([this] { FCurrentItems = nullptr; });
  for (int position = AFirst; position <= ALast; ++position) {
    // Tells CachedValue which place of the block belongs to the record about to be accumulated.
    FCurrentPosition = position;
    const int record = GetRecordIndex(position);
    if (record == -1) continue;
    for (size_t i = 0; i < items.size(); ++i)
      AccumulateValue(items[i], record, ACounts[slots[i]], AValues[slots[i]]);
  }
}

// Turns a running value into the final one. Unbound items keep Unassigned, while bound items that
// met no value become Null.
void TcxDataSummary::FinalizeValue(TcxDataSummaryItem* AItem, Variant& AValue, int ACount) {
  if (!AItem->GetField()) return;
  if (VarIsEmpty(AValue)) AValue = Null();
  switch (AItem->Kind()) {
  // Replaces whatever the running value holds; without records the result is 0, not Null.
  case skCount: AValue = ACount; break;
  case skAverage:
    if (ACount > 0) {
      // Tested before the division, whose result may no longer be a date; the date type is then
      // restored so that FormatValue writes a date and not a number.
      const bool isDate = IsDateValue(AValue);
      AValue = AValue / Variant(ACount);
      if (isDate && !VarIsNull(AValue)) AValue = VarFromDateTime(AValue.AsDouble());
    }
    break;
  default: break;
  }
}

void TcxDataSummary::FinishValues(TcxDataSummaryItems* AItems, std::vector<int>& ACounts,
                                  Variant& AResult, std::vector<Variant>& AValues) {
  for (size_t i = 0; i < AValues.size(); ++i)
    FinalizeValue(AItems->Items(int(i)), AValues[i], ACounts[i]);
  // Item i's value goes to index i, the rule by which the queries look values up.
  AResult = VarArrayOf(AValues);
}

void TcxDataSummary::Calculate() {
  FSelectedRecords.clear();
  if (FOptions.Contains(soSelectedRecords)) {
    // Which records have a selected data row (a hidden one in a collapsed group included).
    FSelectedRecords.assign(size_t(std::max(FDataController->GetRecordCount(), 0)), false);
    auto mark = [&](int Record) {
      if (Record >= 0 && size_t(Record) < FSelectedRecords.size())
        FSelectedRecords[size_t(Record)] = true;
    };
    TcxCustomDataControllerInfo* info = FDataController->DataControllerInfo();
    if (FDataController->MultiSelect()) {
      for (int i = 0; i < info->Selection->Count(); ++i)
        if (info->Selection->Items(i).Level != -1) mark(info->Selection->Items(i).RecordIndex);
    } else if (FDataController->GetSelectedCount() > 0) {
      TcxDataRowInfo row;
      info->GetRowInfo(FDataController->GetSelectedRowIndex(0), row);
      // Group rows have the levels 0 to Count() - 1, so a row at level Count() is a data row. A
      // selected group row marks no record.
      if (row.Level == info->GroupingFieldList->Count()) mark(row.RecordIndex);
    }
  }
  // The marks describe the selection at this moment only, so they are dropped even when a
  // calculation step throws.
  TScopeExit clear([this] { FSelectedRecords.clear(); });
  const bool together = CanCalculateTogether();
  // When CalculateTyped refuses it has stored no results, so the variant sweep can start from the
  // beginning.
  if (together && CalculateTyped()) {
    // Done without variants.
  } else if (together) {
    // One sweep over the records for the footer and every level: the same values, each record
    // read once (no OnSummary handler sees the order of the calls).
    std::vector<int> counts;
    std::vector<Variant> values;
    InitValues(FFooterItems.get(), counts, values);
    TSweep footer{FFooterItems.get(), &FFooterValues, &values, &counts};
    CalculateGroups(&footer);
    FinishValues(FFooterItems.get(), counts, FFooterValues, values);
  } else {
    CalculateFooterSummary();
    CalculateGroupSummary();
  }
  DoAfterSummary();
}

bool TcxDataSummary::CanCalculateTogether() {
  // OnSummary handlers run user code that could notice a different order of calls, so with one set
  // the footer and the groups are calculated apart.
  if (FDataController->IsGridMode() || FFooterItems->OnSummary() || FDefaultGroupItems->OnSummary())
    return false;
  for (int g = 0; g < FSummaryGroups->Count(); ++g)
    if (TcxDataGroupSummaryItems* items = FSummaryGroups->Items(g)->SummaryItems();
        items && items->OnSummary())
      return false;
  // The deepest groups must hold every record of the list.
  const TcxDataGroups* groups = FDataController->DataControllerInfo()->DataGroups.get();
  if (groups->LevelCount() == 0) return false;
  // In the joint sweep the footer sees only records that lie in a deepest group. Deepest groups at
  // positions 0 to 3 and 4 to 9 cover 4 + 6 = 10 records; a list of 11 would lose one, so the ways
  // are then kept apart.
  int64_t covered = 0;
  for (int g = 0; g < groups->Count(); ++g)
    if (groups->Items(g).Level == groups->LevelCount() - 1)
      covered += groups->Items(g).Last - groups->Items(g).First + 1;
  return covered == FDataController->DataControllerInfo()->GetRecordListCount();
}

// ---------------------------------------------------------------------------------------------
// Summary: the typed sweep. Each item over a stored integer or float field keeps a typed
// accumulator that follows AccumulateValue step by step: the first value taken as it is (a Null
// one as the integer 0 for SUM and AVG), integer sums widening to 64 bits once past 32 and never
// back, float sums in extended precision rounded at each step, MIN and MAX keeping the first of
// equals, and the count. The deepest groups accumulate record by record; a group above and the
// footer take their children's accumulators as they end (count, MIN, MAX and integer sums give
// exactly what the records would: an integer sum carries the range of its running sums, which
// tells whether the parent's running sum would have widened), except float sums and averages,
// whose rounding depends on the order of the additions: those accumulate record by record at
// every level. The values are then finished as the variant sweep finishes them.

namespace {
struct TTypedAccumulator {
  int Count = 0;
  bool HasValue = false;           // else the variant is still Unassigned
  bool ZeroPlaceholder = false;    // a float sum that met only Nulls so far: the integer 0
  bool Widened = false;            // an integer sum past 32 bits: an Int64
  int64_t Sum = 0;                 // integers (the value of MIN and MAX too)
  int64_t LowSum = 0, HighSum = 0; // integer sums: the range of the running sums
  double Float = 0;

  Variant ToVariant(bool IsFloat) const {
    if (!HasValue) return Unassigned();
    // Goes by the flag and not by the size of the sum: 2147483647 + 1 - 1 fits 32 bits again, but
    // the variant steps would still hold an Int64.
    if (!IsFloat) return Widened ? Variant(Int64(Sum)) : Variant(Integer(Sum));
    return ZeroPlaceholder ? Variant(Integer(0)) : Variant(Float);
  }
};

// One item of one level (or the footer) in the typed sweep.
struct TTypedItem {
  int Slot; // the item's index in its collection
  TcxSummaryKind Kind;
  bool IsFloat;
  // Tells where a record's value lies in the storage and how to load it, so the sweep can read it
  // without a call to the controller.
  TcxFilterNumberSource Source;
  int RollFrom = -1; // the deepest level's item it takes its children's accumulators from
};

bool RollsUp(TcxSummaryKind Kind, bool IsFloat) {
  return Kind == skCount || Kind == skMin || Kind == skMax ||
         (!IsFloat && (Kind == skSum || Kind == skAverage));
}

// MIN and MAX as the variant steps keep them: a later value replaces only a smaller (larger) one.
template <class T> void KeepMinOrMax(TcxSummaryKind Kind, T Value, T& Kept) {
  // Callers pass skMin or skMax only, as any other kind would be treated as a maximum.
  if (Kind == skMin ? Value < Kept : Value > Kept) Kept = Value;
}

// AccumulateValue of one record's value (Null: IsNull) for the kinds of the typed sweep.
inline void AccumulateTyped(const TTypedItem& Item, bool NullIgnore, bool IsNull, int64_t I,
                            double F, TTypedAccumulator& A) {
  const TcxSummaryKind kind = Item.Kind;
  if (kind == skNone || (IsNull && NullIgnore)) return;
  // Counted before the value is looked at, because a Null that MIN and MAX pass over still counts
  // when Nulls are not ignored.
  ++A.Count;
  if (kind == skCount) return;
  if (!A.HasValue) {
    if (IsNull && (kind == skMin || kind == skMax)) return;
    A.HasValue = true;
    if (IsNull) { // SUM or AVG: the integer 0
      // Two Nulls in a float column leave the integer 0, as in the variant steps; a following 2.5
      // clears the mark below and gives the double 2.5.
      A.ZeroPlaceholder = Item.IsFloat;
      A.Sum = A.LowSum = A.HighSum = 0;
      A.Float = 0;
      return;
    }
    A.Sum = A.LowSum = A.HighSum = I;
    A.Float = F;
    return;
  }
  if (IsNull) return;
  if (kind == skMin || kind == skMax) {
    if (Item.IsFloat) KeepMinOrMax(kind, F, A.Float);
    else KeepMinOrMax(kind, I, A.Sum);
  } else if (Item.IsFloat) { // SUM or AVG
    A.Float = double(static_cast<long double>(A.Float) + static_cast<long double>(F));
    A.ZeroPlaceholder = false;
  } else {
    A.Sum += I;
    // Set when a running sum leaves the 32-bit range and not cleared when later values bring it
    // back.
    if (A.Sum < INT32_MIN || A.Sum > INT32_MAX) A.Widened = true;
    A.LowSum = std::min(A.LowSum, A.Sum);
    A.HighSum = std::max(A.HighSum, A.Sum);
  }
}

// What the records of Child would have done to Parent after those Parent saw (kinds that roll).
void RollUp(const TTypedItem& Item, const TTypedAccumulator& Child, TTypedAccumulator& Parent) {
  // Added before the test for a value: a child with only Nulls under MIN has a count but no value.
  Parent.Count += Child.Count;
  if (!Child.HasValue) return;
  if (!Parent.HasValue) {
    // The copy would overwrite the count, which already includes the child's, so it is saved and
    // put back.
    const int count = Parent.Count;
    Parent = Child;
    Parent.Count = count;
    return;
  }
  if (Item.Kind == skMin || Item.Kind == skMax) {
    if (Item.IsFloat) KeepMinOrMax(Item.Kind, Child.Float, Parent.Float);
    else KeepMinOrMax(Item.Kind, Child.Sum, Parent.Sum);
  } else if (!Item.IsFloat && (Item.Kind == skSum || Item.Kind == skAverage)) {
    // Shifts the child's running sums to where the parent stands. With the parent at 2147483640
    // and child values 5, 5 and -7, the child's sums run 5, 10, 3; the parent would have passed
    // 2147483650, so it widens although it ends at 2147483643. The child's own Widened flag is not
    // used, since its sums started from a different point.
    const int64_t low = Parent.Sum + Child.LowSum, high = Parent.Sum + Child.HighSum;
    if (low < INT32_MIN || high > INT32_MAX) Parent.Widened = true;
    Parent.LowSum = std::min(Parent.LowSum, low);
    Parent.HighSum = std::max(Parent.HighSum, high);
    Parent.Sum += Child.Sum;
  }
}
} // namespace

// Calculates footer and groups straight from the record buffers. All the refusals come while the
// plans are made, before any result is stored, so a false return lets Calculate use the variant
// sweep instead.
bool TcxDataSummary::CalculateTyped() {
  // A descendant may change how values accumulate (the virtual steps): it keeps the variants.
  if (ClassType() != TcxDataSummary::StaticClass()) return false;
  TcxCustomDataControllerInfo* info = FDataController->DataControllerInfo();
  TcxDataGroups* groups = info->DataGroups.get();
  const int levels = groups->LevelCount(), deepest = levels - 1;
  if (levels == 0) return false;
  // The plan of every collection: level 0 .. deepest, then the footer.
  std::vector<TcxDataSummaryItems*> collections;
  for (int level = 0; level < levels; ++level) collections.push_back(GetGroupSummaryItems(level));
  collections.push_back(FFooterItems.get());
  std::vector<std::vector<TTypedItem>> plans(collections.size());
  for (size_t c = 0; c < collections.size(); ++c)
    for (int i = 0; collections[c] && i < collections[c]->Count(); ++i) {
      TcxDataSummaryItem* item = collections[c]->Items(i);
      TcxCustomDataField* field = item->GetField();
      if (!field) continue; // left Unassigned, as the variant sweep leaves it
      TTypedItem typed{item->Index(), item->Kind(), false, {}, -1};
      // One bound field that is neither a stored 32-bit integer nor a stored float sends the whole
      // calculation back to variants; the two ways are not mixed.
      if (!FDataController->GetFieldNumberSource(field, typed.Source)) return false;
      if (typed.Source.Load == TcxFilterNumberSource::flFloat) typed.IsFloat = true;
      else if (typed.Source.Load != TcxFilterNumberSource::flInt32) return false;
      plans[c].push_back(typed);
    }
  // Items above the deepest level take their children's accumulators where the deepest level
  // has an item of the same field and kind that rolls.
  const std::vector<TTypedItem>& deepestPlan = plans[size_t(deepest)];
  auto fieldOf = [&](size_t Collection, const TTypedItem& Item) {
    return collections[Collection]->Items(Item.Slot)->GetField();
  };
  for (size_t c = 0; c < plans.size(); ++c) {
    if (int(c) == deepest) continue;
    for (TTypedItem& item : plans[c]) {
      // With grouping levels 0, 1 and 2, an integer SUM at level 0 takes its value from level 2 if
      // the same field is summed there. A float SUM, or an item without a partner at level 2,
      // keeps RollFrom at -1 and is fed record by record.
      if (!RollsUp(item.Kind, item.IsFloat)) continue;
      for (size_t j = 0; j < deepestPlan.size(); ++j)
        if (deepestPlan[j].Kind == item.Kind &&
            fieldOf(size_t(deepest), deepestPlan[j]) == fieldOf(c, item)) {
          item.RollFrom = int(j);
          break;
        }
    }
  }

  const bool nullIgnore = FOptions.Contains(soNullIgnore);
  std::vector<std::vector<TTypedAccumulator>> accumulators(plans.size());
  // The index of the group now open at each level, or -1 before the first one.
  std::vector<int> current(size_t(levels), -1);
  const size_t footer = plans.size() - 1;
  auto finish = [&](size_t Collection, Variant& Destination) {
    std::vector<int> counts;
    std::vector<Variant> values;
    // Starts from one place for each item, so unbound items, which have no entry in the plan, keep
    // Unassigned and a count of 0.
    InitValues(collections[Collection], counts, values);
    const std::vector<TTypedItem>& plan = plans[Collection];
    for (size_t i = 0; i < plan.size(); ++i) {
      values[size_t(plan[i].Slot)] = accumulators[Collection][i].ToVariant(plan[i].IsFloat);
      counts[size_t(plan[i].Slot)] = accumulators[Collection][i].Count;
    }
    if (collections[Collection]) FinishValues(collections[Collection], counts, Destination, values);
    else Destination = VarArrayOf(values);
  };
  auto finishLevel = [&](int Level) {
    // The deepest level is left out because its groups are finished in the main loop as soon as
    // their records are done.
    if (current[size_t(Level)] >= 0 && Level != deepest)
      finish(size_t(Level), groups->Items(current[size_t(Level)]).SummaryValues);
  };
  // Reset once for the whole run, while a level's accumulators start again with each group.
  accumulators[footer].assign(plans[footer].size(), TTypedAccumulator());
  // The per-record items of each collection (the deepest level's all of them; none of kind
  // skNone, which takes nothing).
  std::vector<std::vector<size_t>> perRecord(plans.size());
  for (size_t c = 0; c < plans.size(); ++c)
    for (size_t i = 0; i < plans[c].size(); ++i)
      if (plans[c][i].Kind != skNone && (int(c) == deepest || plans[c][i].RollFrom < 0))
        perRecord[c].push_back(i);
  // Record's values into Into, one accumulator an item of Collection's plan.
  auto accumulateInto = [&](size_t Collection, int Record, TTypedAccumulator* Into) {
    for (size_t i : perRecord[Collection]) {
      const TTypedItem& item = plans[Collection][i];
      const Byte* buffer = item.Source.Storage->RecordBufferOf(Record);
      // A byte before the value tells whether there is one: zero, like a missing buffer, means
      // Null, and the value itself begins one byte further on.
      const bool isNull = !buffer || buffer[item.Source.Position] == 0;
      int64_t integer = 0;
      double number = 0;
      if (!isNull) {
        const Byte* field = buffer + item.Source.Position + 1;
        if (item.IsFloat) std::memcpy(&number, field, sizeof number);
        else {
          // Copied with memcpy because the value can lie at an unaligned address in the buffer.
          int32_t value;
          std::memcpy(&value, field, sizeof value);
          integer = value;
        }
      }
      AccumulateTyped(item, nullIgnore, isNull, integer, number, Into[i]);
    }
  };
  auto accumulate = [&](size_t Collection, int Record) {
    accumulateInto(Collection, Record, accumulators[Collection].data());
  };
  // The deepest groups' accumulators made in storage order, one row of the deepest plan's items
  // a deepest group, in group order: the records of a group lie anywhere in memory, and reading
  // them in group order costs a cache miss a record once the rows outgrow the cache. Each group
  // takes its records in the order group order gives them (so floating-point sums, the first of
  // equal minima and the widening of integer sums come out alike) only when its records ascend
  // through the group, as they do when nothing but the grouping sorts them: false, with nothing
  // made, otherwise.
  auto accumulateInStorageOrder = [&](std::vector<TTypedAccumulator>& Rows) {
    constexpr uint32_t NoGroup = 0xFFFFFFFFu;
    const size_t records = size_t(std::max(FDataController->GetRecordCount(), 0));
    // Gives each record the running number of its deepest group; records that are not selected
    // keep NoGroup and are passed over below.
    std::vector<uint32_t> groupOf(records, NoGroup);
    uint32_t deepestCount = 0;
    for (int g = 0; g < groups->Count(); ++g) {
      const TcxDataGroupInfo& group = groups->Items(g);
      if (group.Level != deepest) continue;
      int previous = -1;
      for (int position = group.First; position <= group.Last; ++position) {
        const int record = GetRecordIndex(position);
        if (record == -1) continue;
        // Records 1, 4 in one group and 0, 2 in the next are accepted, since each group ascends by
        // itself; 4, 1 is refused. So is a record that occurs twice, as it can have only one group
        // number.
        if (record <= previous || size_t(record) >= records || groupOf[size_t(record)] != NoGroup)
          return false;
        groupOf[size_t(record)] = deepestCount;
        previous = record;
      }
      ++deepestCount;
    }
    const size_t items = plans[size_t(deepest)].size();
    // The rows lie one after another: with three items, group number 2 starts at accumulator 6.
    Rows.assign(size_t(deepestCount) * items, TTypedAccumulator());
    for (size_t record = 0; record < records; ++record)
      if (const uint32_t group = groupOf[record]; group != NoGroup)
        accumulateInto(size_t(deepest), int(record), &Rows[size_t(group) * items]);
    return true;
  };

  // Serves the prefetch below and tells whether there is a bound item to read at all; it stays
  // null when the plans are empty.
  const TcxDataStorage* storage = nullptr;
  for (const std::vector<TTypedItem>& plan : plans)
    if (!plan.empty()) storage = plan[0].Source.Storage;
  const int listCount = info->GetRecordListCount();
  // The deepest groups' accumulators, made in storage order when that gives what group order
  // does (see accumulateInStorageOrder); empty otherwise.
  std::vector<TTypedAccumulator> deepestInStorageOrder;
  bool inStorageOrder = false;
  if (storage && !perRecord[size_t(deepest)].empty()) {
    bool onlyDeepest = true; // every other collection takes its children's accumulators
    for (size_t c = 0; c < plans.size(); ++c)
      if (int(c) != deepest && !perRecord[c].empty()) onlyDeepest = false;
    // An item elsewhere that needs single records would force a walk in group order anyway, so the
    // extra pass is made only when there is none.
    if (onlyDeepest) inStorageOrder = accumulateInStorageOrder(deepestInStorageOrder);
  }
  const size_t deepestItems = plans[size_t(deepest)].size();
  // Counts the deepest groups in the order in which accumulateInStorageOrder numbered them, so it
  // must advance once for each of them.
  size_t deepestGroup = 0;
  constexpr int PrefetchDistance = 32;
  // A group ends when the next one of its level begins. Its previous result must be stored before
  // the accumulators are cleared and current moves on, because finishLevel reads both.
  for (int g = 0; g < groups->Count(); ++g) {
    TcxDataGroupInfo& group = groups->Items(g);
    if (group.Level < 0 || group.Level >= levels) continue;
    const size_t l = size_t(group.Level);
    finishLevel(group.Level);
    accumulators[l].assign(plans[l].size(), TTypedAccumulator());
    current[l] = g;
    if (group.Level != deepest) continue;
    if (inStorageOrder) {
      std::copy_n(deepestInStorageOrder.begin() + std::ptrdiff_t(deepestGroup++ * deepestItems),
                  deepestItems, accumulators[l].begin());
    } else
      for (int position = group.First; position <= group.Last; ++position) {
        // The records of a group lie anywhere in memory: a later one's buffer is fetched ahead.
        if (storage && position + PrefetchDistance < listCount)
          __builtin_prefetch(
              storage->RecordBufferOf(info->GetRecordListItem(position + PrefetchDistance)));
        const int record = GetRecordIndex(position);
        if (record == -1) continue;
        accumulate(l, record);
        // Feeds just the items of the upper levels that do not roll up; the others get this
        // group's totals after the loop, so no record is added twice.
        for (size_t k = 0; k < l; ++k)
          if (current[k] >= 0) accumulate(k, record);
        accumulate(footer, record);
      }
    finish(l, group.SummaryValues);
    for (size_t c = 0; c < plans.size(); ++c) {
      // The footer has no entry in current, so it must be tested first. A level without an open
      // group takes nothing.
      if (c == l || (c != footer && current[c] < 0)) continue;
      for (size_t i = 0; i < plans[c].size(); ++i)
        if (const int from = plans[c][i].RollFrom; from >= 0)
          RollUp(plans[c][i], accumulators[l][size_t(from)], accumulators[c][i]);
    }
  }
  // No further group follows to end the last one of each upper level, so these are stored here.
  for (int level = 0; level < levels; ++level) finishLevel(level);
  finish(footer, FFooterValues);
  return true;
}

// Feeds one range of records to several collections, block by block. 10000 records are handled as
// positions 0 to 4095, 4096 to 8191 and 8192 to 9999, so the cached values stay limited in size.
void TcxDataSummary::CalculateSweeps(const std::vector<TSweep>& Sweeps, int First, int Last) {
  constexpr int BlockSize = 4096;
  FCacheFields.clear();
  // Collects each field once, even if several sweeps use it, so a value is read a single time for
  // the footer and all levels.
  for (const TSweep& sweep : Sweeps)
    for (int i = 0; sweep.Items && i < sweep.Items->Count(); ++i)
      if (TcxCustomDataField* field = sweep.Items->Items(i)->GetField();
          field && std::find(FCacheFields.begin(), FCacheFields.end(), field) == FCacheFields.end())
        FCacheFields.push_back(field);
  FCacheValues.resize(FCacheFields.size());
  // Without this a later CachedValue call could return values of a finished sweep.
  TScopeExit forget([this] {
    FCacheRecords.clear();
    FCurrentPosition = -1;
  });
  TcxCustomDataControllerInfo* info = FDataController->DataControllerInfo();
  for (int first = First; first <= Last; first += BlockSize) {
    const int last = std::min(Last, first + BlockSize - 1);
    FCacheRecords.clear();
    FCacheFirst = first;
    // Takes the list as it is, unselected records included: CachedValue finds a place by its
    // distance from FCacheFirst, so no position may be left out.
    for (int position = first; position <= last; ++position)
      FCacheRecords.push_back(info->GetRecordListItem(position));
    for (size_t f = 0; f < FCacheFields.size(); ++f) {
      FCacheValues[f].resize(FCacheRecords.size());
      for (size_t i = 0; i < FCacheRecords.size(); ++i)
        FCacheValues[f][i] = FDataController->GetFieldValue(FCacheRecords[i], FCacheFields[f]);
    }
    // The running values and counts belong to the caller and carry on from block to block.
    for (const TSweep& sweep : Sweeps)
      CalculateRange(sweep.Items, first, *sweep.Destination, *sweep.Values, *sweep.Counts, last);
  }
}

void TcxDataSummary::CalculateFooterSummary() {
  std::vector<int> counts;
  std::vector<Variant> values;
  InitValues(FFooterItems.get(), counts, values);
  // In grid mode no record is read: count items end as 0 and other bound items as Null. An empty
  // list gives the range 0 to -1, which does nothing.
  if (!FDataController->IsGridMode())
    CalculateSweeps({{FFooterItems.get(), &FFooterValues, &values, &counts}}, 0,
                    FDataController->DataControllerInfo()->GetRecordListCount() - 1);
  FinishValues(FFooterItems.get(), counts, FFooterValues, values);
}

// Every level at once: at a group of level L the level's previous group is finished and a new
// one begins; each deepest group's records go to the current group of every level.
void TcxDataSummary::CalculateGroupSummary() { CalculateGroups(nullptr); }

// Given a Footer, its sweep is fed together with the groups; the caller prepares and finishes its
// values. For groups of levels 0, 1, 1, 0, 1 the third finishes the second, the fourth the first
// and the fifth the third; the last two are finished after the loop.
void TcxDataSummary::CalculateGroups(TSweep* Footer) {
  TcxDataGroups* groups = FDataController->DataControllerInfo()->DataGroups.get();
  const int levels = groups->LevelCount(), deepest = levels - 1;
  if (levels == 0) return;
  std::vector<TcxDataGroupSummaryItems*> items(static_cast<size_t>(levels));
  std::vector<std::vector<int>> counts(static_cast<size_t>(levels));
  std::vector<std::vector<Variant>> values(static_cast<size_t>(levels));
  std::vector<int> current(size_t(levels), -1);
  for (int level = 0; level < levels; ++level) items[size_t(level)] = GetGroupSummaryItems(level);
  auto finish = [&](int Level) {
    const size_t l = size_t(Level);
    if (current[l] >= 0)
      FinishValues(items[l], counts[l], groups->Items(current[l]).SummaryValues, values[l]);
  };
  std::vector<TSweep> sweeps;
  for (int g = 0; g < groups->Count(); ++g) {
    TcxDataGroupInfo& group = groups->Items(g);
    if (group.Level < 0 || group.Level >= levels) continue;
    const size_t l = size_t(group.Level);
    // Has to precede InitValues, which clears the running values of the level's previous group.
    finish(group.Level);
    InitValues(items[l], counts[l], values[l]);
    current[l] = g;
    // Upper groups only open here; their records reach them through the deepest groups below them.
    if (group.Level != deepest) continue;
    sweeps.clear();
    // The copy holds pointers to the caller's values and counts, so the footer goes on adding from
    // group to group.
    if (Footer) sweeps.push_back(*Footer);
    for (size_t k = 0; k < size_t(levels); ++k)
      if (current[k] >= 0)
        sweeps.push_back(
            {items[k], &groups->Items(current[k]).SummaryValues, &values[k], &counts[k]});
    CalculateSweeps(sweeps, group.First, group.Last);
  }
  for (int level = 0; level < levels; ++level) finish(level);
}

void TcxDataSummary::DoAfterSummary() {
  if (!FOnAfterSummary) return;
  // While loading, the handler is not called; the controller is told that a call is pending.
  if (FDataController->IsLoading()) {
    FDataController->SetAfterSummaryPending(true);
    return;
  }
  FDataController->SetAfterSummaryPending(false);
  // Changes the handler makes to the summary are ignored by Changed while this is set, and the
  // flag is cleared even if the handler throws.
  FInAfterSummary = true;
  TScopeExit done([this] { FInAfterSummary = false; });
  if (!FDataController->IsPattern()) FOnAfterSummary(this);
}

// ---------------------------------------------------------------------------------------------
// Summary: queries

bool TcxDataSummary::IsValidIndex(const Variant& AValues, int AIndex) {
  // Tests against the array of the last calculation and not against the collection, which may have
  // gained or lost items since.
  return VarIsArray(AValues) && AIndex >= VarArrayLowBound(AValues, 1) &&
         AIndex <= VarArrayHighBound(AValues, 1);
}

Variant TcxDataSummary::GetFooterSummaryValue(int AIndex) {
  return IsValidIndex(FFooterValues, AIndex) ? FFooterValues[AIndex] : Null();
}

AnsiString TcxDataSummary::GetFooterSummaryText(int AIndex) {
  AnsiString text;
  // Tests the collection, while GetFooterSummaryValue tests the array: an item not yet calculated
  // reads Null and gives an empty text.
  if (AIndex >= 0 && AIndex < FFooterItems->Count())
    FFooterItems->Items(AIndex)->FormatValue(GetFooterSummaryValue(AIndex), true, text);
  return text;
}

// The items of a grouping level: those of the summary group linked to the level's field, or the
// default ones when no group links it. Null is returned for a level outside the grouping, so
// callers must test for it.
TcxDataGroupSummaryItems* TcxDataSummary::GetGroupSummaryItems(int ALevel) {
  TcxGroupingFieldList* grouping = FDataController->DataControllerInfo()->GroupingFieldList.get();
  if (ALevel < 0 || ALevel >= grouping->Count()) return nullptr;
  TcxCustomDataField* field = grouping->Items(ALevel).Field;
  for (int g = 0; g < FSummaryGroups->Count(); ++g) {
    TcxDataSummaryGroup* group = FSummaryGroups->Items(g);
    if (group->Links() && group->Links()->IndexOfField(field) >= 0) return group->SummaryItems();
  }
  return FDefaultGroupItems.get();
}

Variant TcxDataSummary::GetGroupSummaryValues(int AGroupIndex) {
  TcxDataGroups* groups = FDataController->DataControllerInfo()->DataGroups.get();
  if (AGroupIndex < 0 || AGroupIndex >= groups->Count()) return Unassigned();
  return groups->Items(AGroupIndex).SummaryValues;
}

AnsiString TcxDataSummary::GetGroupSummaryText(int ARowIndex) {
  TcxDataGroups* groups = FDataController->DataControllerInfo()->DataGroups.get();
  const int group = groups->GetIndexByRowIndex(ARowIndex);
  if (group < 0) return AnsiString();
  TcxDataGroupSummaryItems* items = GetGroupSummaryItems(groups->Items(group).Level);
  const Variant& values = groups->Items(group).SummaryValues;
  AnsiString text;
  // A group that has not been calculated yet holds an empty variant and shows no text.
  if (items && !VarIsEmpty(values)) items->GetGroupSummaryText(values, text);
  return text;
}

Variant TcxDataSummary::GetGroupFooterSummaryValue(int ARowIndex, int ALevel, int AIndex) {
  TcxDataGroups* groups = FDataController->DataControllerInfo()->DataGroups.get();
  const int group = groups->GetIndexByRowIndex(ARowIndex, ALevel);
  if (group < 0) return Null();
  const Variant& values = groups->Items(group).SummaryValues;
  return IsValidIndex(values, AIndex) ? values[AIndex] : Null();
}

// Finds the footer cell of a column. Items placed in the group row are passed over, but the index
// returned counts them too, so it fits the value and text queries by index.
int TcxDataSummary::GetGroupFooterSummaryIndex(int ALevel, TObject* AItem) {
  TcxDataGroupSummaryItems* items = GetGroupSummaryItems(ALevel);
  for (int i = 0; items && i < items->Count(); ++i)
    if (items->Items(i)->Position() == spFooter && items->Items(i)->ItemLink() == AItem) return i;
  return -1;
}

AnsiString TcxDataSummary::GetGroupFooterSummaryText(int ARowIndex, int ALevel, int AIndex) {
  TcxDataGroups* groups = FDataController->DataControllerInfo()->DataGroups.get();
  TcxDataGroupSummaryItems* items = GetGroupSummaryItems(ALevel);
  const int group = groups->GetIndexByRowIndex(ARowIndex, ALevel);
  AnsiString text;
  if (!items || group < 0 || AIndex < 0 || AIndex >= items->Count()) return text;
  const Variant& values = groups->Items(group).SummaryValues;
  // The index can be valid for the items and still lie outside the stored array when items were
  // added after the last calculation.
  if (!IsValidIndex(values, AIndex)) return text;
  // Formatted as a footer value, so a default sum reads "3.00" and not "SUM=3.00" as in the group
  // row.
  items->Items(AIndex)->FormatValue(values[AIndex], true, text);
  return text;
}
