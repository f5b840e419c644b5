// The concrete repository items and the default-editor registries: what each item holds, the
// registries' order, priorities and first-registration rule, the forgetting of freed items,
// and the process-wide defaults answered for value types and for real fields of an open
// dataset.

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <set>

#include "grid/editors-advanced/cxBlobEdit.h"
#include "grid/editors-advanced/cxCalc.h"
#include "grid/editors-advanced/cxCalendar.h"
#include "grid/editors-advanced/cxCurrencyEdit.h"
#include "grid/editors-advanced/cxEditRegisteredRepositoryItems.h"
#include "grid/editors-advanced/cxEditRepositoryItems.h"
#include "grid/editors-advanced/cxImage.h"
#include "grid/editors-advanced/cxImageComboBox.h"
#include "grid/editors-advanced/cxMRUEdit.h"
#include "grid/editors/cxCheckBox.h"
#include "grid/editors/cxDropDownEdit.h"
#include "grid/editors/cxFormats.h"
#include "grid/editors/cxMaskEdit.h"
#include "grid/editors/cxMemo.h"
#include "grid/editors/cxSpinEdit.h"
#include "grid/editors/cxTextEdit.h"
#include "grid/editors/cxTimeEdit.h"
#include "platform/classes/Filer.h"
#include "platform/classes/TypInfo.h"
#include "platform/db/DBClient.h"
#include "platform/forms/Forms.h"
#include "platform/gdi/ImgList.h"
#include "platform/rtl/Streams.h"
#include "tests/platform/forms/FormsTestSupport.h"
#include "tests/support/LookupField.h"

namespace {

using TRegistrations = TcxEditRegisteredRepositoryItems::TRegistrations;

// A persistent field of D named AName.
template <class F> F* Add(TDataSet* D, const char* AName) {
  // The dataset is passed as the field's owner, so tests keep the returned pointer without freeing
  // it. The field is named before it is attached.
  auto* f = new F(D);
  f->SetFieldName(AName);
  f->SetDataSet(D);
  return f;
}

template <class T> TcxEditRepositoryItemClass ItemClass() {
  return TcxEditRepositoryItemClass::Of<T>();
}

// ---------------------------------------------------------------------------------------------
// Items

TEST(EditRepositoryItemsTest, EachItemHoldsTheSettingsOfItsEditorKind) {
  // One row pairs an item class with the class name its settings must report. Plain strings are
  // compared, so a wrong settings class shows up by name in the failure.
  struct Row {
    TcxEditRepositoryItemClass Item;
    const char* Properties;
  };
  const Row rows[] = {
      {ItemClass<TcxEditRepositoryTextItem>(), "TcxTextEditProperties"},
      {ItemClass<TcxEditRepositoryMaskItem>(), "TcxMaskEditProperties"},
      {ItemClass<TcxEditRepositoryMemoItem>(), "TcxMemoProperties"},
      {ItemClass<TcxEditRepositoryCheckBoxItem>(), "TcxCheckBoxProperties"},
      {ItemClass<TcxEditRepositoryComboBoxItem>(), "TcxComboBoxProperties"},
      {ItemClass<TcxEditRepositoryPopupItem>(), "TcxPopupEditProperties"},
      {ItemClass<TcxEditRepositoryCalcItem>(), "TcxCalcEditProperties"},
      {ItemClass<TcxEditRepositoryDateItem>(), "TcxDateEditProperties"},
      {ItemClass<TcxEditRepositoryImageItem>(), "TcxImageProperties"},
      {ItemClass<TcxEditRepositorySpinItem>(), "TcxSpinEditProperties"},
      {ItemClass<TcxEditRepositoryTimeItem>(), "TcxTimeEditProperties"},
      {ItemClass<TcxEditRepositoryCurrencyItem>(), "TcxCurrencyEditProperties"},
      {ItemClass<TcxEditRepositoryHyperLinkItem>(), "TcxHyperLinkEditProperties"},
      {ItemClass<TcxEditRepositoryButtonItem>(), "TcxButtonEditProperties"},
      {ItemClass<TcxEditRepositoryMRUItem>(), "TcxMRUEditProperties"},
      {ItemClass<TcxEditRepositoryRadioGroupItem>(), "TcxRadioGroupProperties"},
      {ItemClass<TcxEditRepositoryImageComboBoxItem>(), "TcxImageComboBoxProperties"},
      {ItemClass<TcxEditRepositoryBlobItem>(), "TcxBlobEditProperties"},
  };
  // The repository has no owner and lives on the stack. It is filled with one item per row, and
  // the count check after the loop relies on nothing else being created in it.
  TcxEditRepository repository(nullptr);
  for (const Row& row : rows) {
    SCOPED_TRACE(TClass(row.Item)->Name);
    TcxEditRepositoryItem* item = repository.CreateItem(row.Item);
    // The settings class is checked twice, from the live object and from the class reference the
    // item reports. Either one could be wrong while the other is right.
    EXPECT_EQ(item->Repository(), &repository);
    EXPECT_STREQ(item->Properties()->ClassName().c_str(), row.Properties);
    EXPECT_STREQ(TClass(item->GetPropertiesClass())->Name, row.Properties);
    // Stored descriptions name the class and reach the settings through Properties.
    EXPECT_EQ(GetClass(TClass(row.Item)->Name), TClass(row.Item));
    // The lookup goes through run-time type information, the way a stored form reaches the
    // property. The assertion stops the test here, because the calls below would otherwise use a
    // null description.
    PPropInfo info = GetPropInfo(item, "Properties");
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(GetObjectProp(item, info), item->Properties());
    // Writing Properties copies the settings; the item keeps its own object.
    TcxCustomEditProperties* own = item->Properties();
    // The source is made from the item's own settings class, so the copy is between objects of one
    // kind. ReadOnly and ImmediatePost are used because they are reachable through the common
    // base, which lets one loop body serve all the kinds.
    std::unique_ptr<TcxCustomEditProperties> source = item->GetPropertiesClass().Create(nullptr);
    source->SetReadOnly(true);
    source->SetImmediatePost(true);
    SetObjectProp(item, info, source.get());
    // The pointer taken before the write must still be the item's settings object. If the write
    // had adopted the source instead, the item would be left with a dangling pointer once the
    // unique_ptr frees it at the end of the pass.
    EXPECT_EQ(item->Properties(), own);
    EXPECT_TRUE(own->ReadOnly());
    EXPECT_TRUE(own->ImmediatePost());
  }
  // Each CreateItem call must have added exactly one item: 18 rows, so a count of 18.
  EXPECT_EQ(repository.Count(), int(std::size(rows)));
  EXPECT_EQ(GetClass("TcxEditRepositoryItem"), TcxEditRepositoryItem::StaticClass());
}

// The item classes offer a Properties accessor of their own return type beside the one of the base
// class. This test holds both to the same object, then checks for several kinds that SetProperties
// carries over settings which exist in that kind alone.
TEST(EditRepositoryItemsTest, TheTypedPropertiesAreThoseOfTheKind) {
  TcxEditRepository repository(nullptr);
  auto* check = static_cast<TcxEditRepositoryCheckBoxItem*>(
      repository.CreateItem(ItemClass<TcxEditRepositoryCheckBoxItem>()));
  TcxCheckBoxProperties* p = check->Properties();
  // The cast of the item to its base class selects the base accessor, which the typed one hides.
  // The settings pointer is cast up as well, so that both sides are compared as the same pointer
  // type.
  EXPECT_EQ(static_cast<TcxCustomEditProperties*>(p),
            static_cast<TcxEditRepositoryItem*>(check)->Properties());
  auto* mask = static_cast<TcxEditRepositoryMaskItem*>(
      repository.CreateItem(ItemClass<TcxEditRepositoryMaskItem>()));
  // The source is a local without an owner. It may go out of scope while the item lives on,
  // because SetProperties copies from it.
  TcxMaskEditProperties source(nullptr);
  source.SetEditMask("000");
  mask->SetProperties(&source);
  EXPECT_EQ(mask->Properties()->EditMask(), "000");

  // Writing copies the settings of the kind, not only those every editor has.
  auto* currency = static_cast<TcxEditRepositoryCurrencyItem*>(
      repository.CreateItem(ItemClass<TcxEditRepositoryCurrencyItem>()));
  TcxCurrencyEditProperties money(nullptr);
  money.SetDisplayFormat("0.000 TL");
  money.SetDecimalPlaces(3);
  currency->SetProperties(&money);
  // The pointers must differ before the values are worth comparing: an item that merely kept the
  // address of the source would show the same format and decimal places.
  EXPECT_NE(currency->Properties(), &money);
  EXPECT_EQ(currency->Properties()->DisplayFormat(), "0.000 TL");
  EXPECT_EQ(currency->Properties()->DecimalPlaces(), 3);
  auto* spin = static_cast<TcxEditRepositorySpinItem*>(
      repository.CreateItem(ItemClass<TcxEditRepositorySpinItem>()));
  TcxSpinEditProperties step(nullptr);
  // 2.5 has an exact binary form, so the plain equality check on the copied increment needs no
  // tolerance.
  step.SetIncrement(2.5);
  spin->SetProperties(&step);
  EXPECT_EQ(spin->Properties()->Increment(), 2.5);
  auto* time = static_cast<TcxEditRepositoryTimeItem*>(
      repository.CreateItem(ItemClass<TcxEditRepositoryTimeItem>()));
  TcxTimeEditProperties clock(nullptr);
  // Two settings are changed together, so a copy that carried over just one of them fails on the
  // other.
  clock.SetTimeFormat(tfHourMin);
  clock.SetUse24HourFormat(false);
  time->SetProperties(&clock);
  EXPECT_EQ(time->Properties()->TimeFormat(), tfHourMin);
  EXPECT_FALSE(time->Properties()->Use24HourFormat());
  auto* calc = static_cast<TcxEditRepositoryCalcItem*>(
      repository.CreateItem(ItemClass<TcxEditRepositoryCalcItem>()));
  TcxCalcEditProperties calculator(nullptr);
  calculator.SetPrecision(7);
  calculator.SetQuickClose(true);
  calc->SetProperties(&calculator);
  EXPECT_EQ(calc->Properties()->Precision(), 7);
  EXPECT_TRUE(calc->Properties()->QuickClose());
  auto* date = static_cast<TcxEditRepositoryDateItem*>(
      repository.CreateItem(ItemClass<TcxEditRepositoryDateItem>()));
  TcxDateEditProperties calendar(nullptr);
  calendar.SetDateOnError(deToday);
  calendar.SetShowTime(false);
  // The whole set is compared after the copy, so a copy that merged btnClear into the buttons
  // already there, instead of replacing them, would fail.
  TDateButtons clearOnly;
  clearOnly.Include(btnClear);
  calendar.SetDateButtons(clearOnly);
  date->SetProperties(&calendar);
  EXPECT_NE(date->Properties(), &calendar);
  EXPECT_EQ(date->Properties()->DateOnError(), deToday);
  EXPECT_FALSE(date->Properties()->ShowTime());
  EXPECT_TRUE(date->Properties()->DateButtons() == clearOnly);
}

// The image combo item drops an image list of its settings that is freed; the other list stays.
TEST(EditRepositoryItemsTest, TheImageComboItemForgetsAFreedImageList) {
  TcxEditRepository repository(nullptr);
  auto* item = static_cast<TcxEditRepositoryImageComboBoxItem*>(
      repository.CreateItem(ItemClass<TcxEditRepositoryImageComboBoxItem>()));
  // Both lists are held by unique_ptr so that the test can choose the moment each is freed while
  // the item is still alive.
  auto small = std::make_unique<TImageList>(16, 16);
  auto large = std::make_unique<TImageList>(32, 32);
  item->Properties()->SetImages(small.get());
  item->Properties()->SetLargeImages(large.get());
  // Freeing the list must clear the pointer in the settings by itself; nothing here calls
  // SetImages again. LargeImages is checked straight after, because a handler that cleared both
  // pointers on any notification would pass the first check alone.
  small.reset();
  EXPECT_EQ(item->Properties()->Images(), nullptr);
  EXPECT_EQ(item->Properties()->LargeImages(), large.get());
  large.reset();
  EXPECT_EQ(item->Properties()->LargeImages(), nullptr);
}

// A form holding a repository with one item of each kind is stored and read back with the
// items' classes and names, each item in its repository.
class EditRepositoryStreamingTest : public FormsTest {};

// The form goes through text and back: build, write, read into a second form, then compare item by
// item with the array of classes. The position in that array drives everything, since the item at
// index i must have class classes[i] and the name "Item" followed by i + 1.
TEST_F(EditRepositoryStreamingTest, StoredFormsNameTheItemClasses) {
  // The reader creates components from the class names in the text, so the repository class has to
  // be registered before the form is read. The item classes need no such call here: the first test
  // finds them with GetClass without registering them.
  RegisterClass(TcxEditRepository::StaticClass());
  const TcxEditRepositoryItemClass classes[] = {
      ItemClass<TcxEditRepositoryTextItem>(),      ItemClass<TcxEditRepositoryMaskItem>(),
      ItemClass<TcxEditRepositoryMemoItem>(),      ItemClass<TcxEditRepositoryCheckBoxItem>(),
      ItemClass<TcxEditRepositoryComboBoxItem>(),  ItemClass<TcxEditRepositoryPopupItem>(),
      ItemClass<TcxEditRepositoryImageItem>(),     ItemClass<TcxEditRepositorySpinItem>(),
      ItemClass<TcxEditRepositoryTimeItem>(),      ItemClass<TcxEditRepositoryCurrencyItem>(),
      ItemClass<TcxEditRepositoryHyperLinkItem>(), ItemClass<TcxEditRepositoryButtonItem>(),
      ItemClass<TcxEditRepositoryMRUItem>(),       ItemClass<TcxEditRepositoryRadioGroupItem>(),
      ItemClass<TcxEditRepositoryCalcItem>(),      ItemClass<TcxEditRepositoryDateItem>(),
      ItemClass<TcxEditRepositoryBlobItem>(),      ItemClass<TcxEditRepositoryImageComboBoxItem>()};
  TForm* form = MakeForm(0, 0, 100, 100);
  form->SetName("F");
  // The form owns the repository, which makes it one of the components written with the form. The
  // name is what FindComponent uses to find it again after reading.
  auto* repository = new TcxEditRepository(form);
  repository->SetName("Repo");
  int n = 0;
  // The form is passed along with each class, while the item is created in the repository. The
  // counter is raised before use, so the names run from Item1 to Item18.
  for (TcxEditRepositoryItemClass c : classes)
    repository->CreateItemEx(c, form)->SetName("Item" + std::to_string(++n));
  TStringStream out("");
  WriteComponentText(&out, form);
  const std::string text = out.DataString();
  TForm* back = ReadForm(text);
  // The repository is looked up in the form that was read, not in the one that was written. The
  // dynamic_cast also turns a component of the wrong class into null, and the stored text is
  // printed with the failure.
  auto* read = dynamic_cast<TcxEditRepository*>(back->FindComponent("Repo"));
  ASSERT_NE(read, nullptr) << text;
  // This has to be an assertion that stops the test, because the loop below uses the item index to
  // read the classes array as well.
  ASSERT_EQ(read->Count(), int(std::size(classes))) << text;
  for (int i = 0; i < read->Count(); ++i) {
    SCOPED_TRACE(TClass(classes[i])->Name);
    EXPECT_EQ(read->Items(i)->ClassType(), TClass(classes[i]));
    EXPECT_EQ(read->Items(i)->Name(), "Item" + std::to_string(i + 1));
    // The settings object read back must be of the class the item itself declares, so an item
    // restored with the right class but settings of another kind is noticed.
    EXPECT_EQ(read->Items(i)->Properties()->ClassType(),
              TClass(read->Items(i)->GetPropertiesClass()));
  }
}

// ---------------------------------------------------------------------------------------------
// The registry on a repository of its own

// A registry that counts its Changed calls.
class TCountingRegistry : public TcxEditDBRegisteredRepositoryItems {
public:
  TCountingRegistry() : TcxEditDBRegisteredRepositoryItems(nullptr) {}
  // Tests take a copy of this counter before a step and compare afterwards. That keeps them
  // independent of how many calls the preparation caused.
  int Changes = 0;

protected:
  // The override counts and does not call the inherited method, so a test sees nothing but the
  // number of notifications.
  void Changed() override { ++Changes; }
};

class RegistryTest : public ::testing::Test {
protected:
  // The order of these two members matters. Members are destroyed in reverse, so the registry goes
  // first and can take its listener off items that still exist; the repository then goes with the
  // items.
  TcxEditRepository Repository{nullptr};
  // Held by pointer so that a test can destroy the registry early and look at the items that
  // outlive it.
  std::unique_ptr<TCountingRegistry> Registry = std::make_unique<TCountingRegistry>();
  // The items belong to Repository, so tests do not free them unless the freeing is what they
  // test. The text kind is used throughout because the registry is checked by item identity, not
  // by kind.
  TcxEditRepositoryItem* NewItem() {
    return Repository.CreateItem(ItemClass<TcxEditRepositoryTextItem>());
  }
  // "key:priority" of every registration, in list order.
  static std::vector<std::string> Order(const TRegistrations& AList) {
    // Turning the list into strings lets one comparison check both length and order, and a failure
    // prints readable entries: key 3 with priority -1 becomes "3:-1".
    std::vector<std::string> order;
    for (const TcxEditRepositoryItemRegistration& r : AList)
      order.push_back(std::to_string(r.Key) + ":" + std::to_string(r.Priority));
    return order;
  }
};

// With no registrations and no default to fall back on, each lookup gives null. A null field is
// accepted too and does not need a guard in the caller.
TEST_F(RegistryTest, AnEmptyRegistryAnswersNil) {
  EXPECT_EQ(Registry->GetDefaultItem(), nullptr);
  EXPECT_EQ(Registry->GetItem(5), nullptr);
  EXPECT_EQ(Registry->GetItemByFieldType(ftString), nullptr);
  EXPECT_EQ(Registry->GetLookupItem(), nullptr);
  EXPECT_EQ(Registry->GetItemByField(nullptr), nullptr);
}

TEST_F(RegistryTest, ListsDescendByKeyThenPriorityWhateverTheRegistrationOrder) {
  struct Step {
    intptr_t Key;
    int Priority;
  };
  // The steps mix keys and priorities on purpose. Key 3 arrives as -1, 5, 2 and must end up as 5,
  // 2, -1; key 9 arrives last and must come first.
  const Step steps[] = {{3, -1}, {7, 0}, {3, 5}, {1, -1}, {7, -4}, {3, 2}, {9, 1}};
  std::map<std::pair<intptr_t, int>, TcxEditRepositoryItem*> items;
  // The assignment inside the argument list stores the new item in the map and passes the same
  // pointer on, so each registration can later be matched with its own item.
  for (const Step& s : steps)
    Registry->RegisterItem(s.Key, s.Priority, items[{s.Key, s.Priority}] = NewItem());
  EXPECT_EQ(Order(Registry->Registrations()),
            (std::vector<std::string>{"9:1", "7:0", "7:-4", "3:5", "3:2", "3:-1", "1:-1"}));
  for (const auto& [key, item] : items) {
    // Left without a value because FindRegistration fills it in. The assertion ends the test
    // before the index is used if the pair is not found.
    int index;
    ASSERT_TRUE(TcxEditRegisteredRepositoryItems::FindRegistration(Registry->Registrations(),
                                                                   key.first, key.second, index));
    EXPECT_EQ(Registry->Registrations()[size_t(index)].Item, item);
  }
  // A missing key or priority gives the place that keeps the order.
  struct Miss {
    intptr_t Key;
    int Priority;
    int Index;
  };
  // Positions refer to the list 9:1, 7:0, 7:-4, 3:5, 3:2, 3:-1, 1:-1. So 10:0 goes in front at 0,
  // 7:-2 falls between 7:0 and 7:-4 at 2, 3:0 falls between 3:2 and 3:-1 at 5, and 0:-1 belongs
  // after the last entry, at 7, which equals the size of the list.
  for (const Miss& m : {Miss{10, 0, 0}, Miss{7, 3, 1}, Miss{7, -2, 2}, Miss{3, 9, 3}, Miss{3, 0, 5},
                        Miss{2, -1, 6}, Miss{0, -1, 7}}) {
    int index = -1;
    EXPECT_FALSE(TcxEditRegisteredRepositoryItems::FindRegistration(Registry->Registrations(),
                                                                    m.Key, m.Priority, index));
    EXPECT_EQ(index, m.Index) << m.Key << ":" << m.Priority;
  }
  // Any priority finds the key.
  int index = -1;
  // Key 1 has a single registration, the last of seven, so the index is certain to be 6 even
  // though no priority is given.
  EXPECT_TRUE(TcxEditRegisteredRepositoryItems::FindRegistration(
      Registry->Registrations(), 1, TcxEditRegisteredRepositoryItems::AnyPriority, index));
  EXPECT_EQ(index, 6);
  EXPECT_NE(Registry->GetItem(3), nullptr);
  EXPECT_EQ(Registry->GetItem(4), nullptr); // no default either
}

// Defaults are registered as -1, 8, 2, so neither the first nor the last one registered is the
// right answer. Taking away 8 and then 2 must bring up the next lower priority each time: high,
// then middle, then low.
TEST_F(RegistryTest, TheDefaultOfTheHighestPriorityAnswersUntilItGoes) {
  TcxEditRepositoryItem* low = NewItem();
  TcxEditRepositoryItem* high = NewItem();
  TcxEditRepositoryItem* middle = NewItem();
  Registry->RegisterDefaultItem(-1, low);
  Registry->RegisterDefaultItem(8, high);
  Registry->RegisterDefaultItem(2, middle);
  EXPECT_EQ(Registry->GetDefaultItem(), high);
  EXPECT_EQ(Registry->GetItem(42), high); // an unregistered key takes the default
  Registry->UnregisterDefaultItem(8);
  EXPECT_EQ(Registry->GetDefaultItem(), middle);
  // The item lost its one registration, so the registry has no reason to keep listening to it.
  EXPECT_EQ(high->ListenerCount(), 0);
  Registry->UnregisterDefaultItem(2);
  EXPECT_EQ(Registry->GetDefaultItem(), low);
}

TEST_F(RegistryTest, TheFirstRegistrationWins) {
  TcxEditRepositoryItem* first = NewItem();
  TcxEditRepositoryItem* second = NewItem();
  // Key 9 sorts before key 5, so the registration under test lands at index 1. An implementation
  // that returned 0 for a refused duplicate would be caught.
  Registry->RegisterItem(9, -1, NewItem());
  const int index = Registry->RegisterItem(5, -1, first);
  const int changes = Registry->Changes;
  // The same key and priority again gives back the index of the registration already there, and
  // the call is otherwise without effect: no listener, no Changed call and no extra entry, as the
  // next lines check.
  EXPECT_EQ(Registry->RegisterItem(5, -1, second), index);
  EXPECT_EQ(Registry->GetItem(5), first);
  EXPECT_EQ(second->ListenerCount(), 0); // the refused item gets no listener
  EXPECT_EQ(first->ListenerCount(), 1);
  EXPECT_EQ(Registry->Changes, changes);
  EXPECT_EQ(Registry->Registrations().size(), 2u);
  // The same item twice keeps one listener.
  Registry->RegisterItem(5, 3, first);
  // Key 5 with priority 3 is a different registration from 5:-1, so it is accepted, yet the item
  // still has one listener in total.
  EXPECT_EQ(first->ListenerCount(), 1);
  // The default list is empty before this call, so index 0 is the new entry. The next call is
  // refused and returns 0 as well, now as the index of the existing entry; only GetDefaultItem
  // tells which item won.
  EXPECT_EQ(Registry->RegisterDefaultItem(-1, first), 0);
  EXPECT_EQ(Registry->RegisterDefaultItem(-1, second), 0);
  EXPECT_EQ(Registry->GetDefaultItem(), first);
}

// Removal needs both key and priority to match. Each call in the first group misses on one of them
// or asks a list that has no such entry, and the counter, the answers and the list order must all
// stay as they were.
TEST_F(RegistryTest, UnregisteringWhatIsNotRegisteredChangesNothing) {
  TcxEditRepositoryItem* item = NewItem();
  Registry->RegisterItem(5, -1, item);
  Registry->RegisterDefaultItem(-1, item);
  const int changes = Registry->Changes;
  Registry->UnregisterItem(5, 0);  // other priority
  Registry->UnregisterItem(6, -1); // other key
  Registry->UnregisterDefaultItem(3);
  Registry->UnregisterFieldTypeItem(ftUnknown, -1);
  EXPECT_EQ(Registry->Changes, changes);
  EXPECT_EQ(Registry->GetItem(5), item);
  EXPECT_EQ(Registry->GetDefaultItem(), item);
  EXPECT_EQ(Order(Registry->Registrations()), std::vector<std::string>{"5:-1"});
  Registry->UnregisterItem(5, -1);
  // The one removal that matches calls Changed exactly once.
  EXPECT_EQ(Registry->Changes, changes + 1);
  EXPECT_TRUE(Registry->Registrations().empty());
}

// An item registered twice that loses one registration is still heard: freeing it later takes
// the other registration too, and no freed item is ever answered.
TEST_F(RegistryTest, AnItemStillRegisteredElsewhereKeepsTheRegistryListening) {
  // The item enters three separate lists, yet the registry listens to it once. The listener may go
  // only when the last of the three registrations does, so dropping it on the first removal would
  // leave pointers to a freed item later.
  TcxEditRepositoryItem* item = NewItem();
  Registry->RegisterItem(5, -1, item);
  Registry->RegisterDefaultItem(-1, item);
  Registry->RegisterLookupItem(-1, item);
  Registry->UnregisterItem(5, -1);
  EXPECT_EQ(item->ListenerCount(), 1);
  Registry->UnregisterDefaultItem(-1);
  EXPECT_EQ(item->ListenerCount(), 1); // still the lookup item
  // Registered as default again so that the delete below has to clear two lists at once, default
  // and lookup.
  Registry->RegisterDefaultItem(-1, item);
  // The item is deleted directly, without telling the registry. The registry learns of it through
  // its listener alone.
  delete item;
  EXPECT_EQ(Registry->GetDefaultItem(), nullptr);
  EXPECT_EQ(Registry->GetLookupItem(), nullptr);
  EXPECT_TRUE(Registry->LookupRegistrations().empty());
}

// Key 0 stands for "no type": the registration made under ftUnknown is accepted but not consulted,
// and a null value type ends in the same way. Callers can therefore pass an unknown type and still
// get an editor.
TEST_F(RegistryTest, KeyZeroAlwaysYieldsTheDefault) {
  TcxEditRepositoryItem* fallback = NewItem();
  TcxEditRepositoryItem* unknown = NewItem();
  Registry->RegisterDefaultItem(-1, fallback);
  Registry->RegisterFieldTypeItem(ftUnknown, -1, unknown);
  EXPECT_EQ(Registry->GetItemByFieldType(ftUnknown), fallback);
  EXPECT_EQ(Registry->GetItem(0), fallback);
  EXPECT_EQ(Registry->GetItemByValueType(nullptr), fallback);
}

// The doomed item is in all three lists, twice in the keyed one and with the winning priority in
// the other two. The keyed list starts as 7:0, 3:-1, 2:-1, so the entries to remove lie on both
// sides of one that stays, which catches a loop that skips an element after erasing.
TEST_F(RegistryTest, AFreedItemLeavesEveryListAndItsKeysYieldTheDefault) {
  TcxEditRepositoryItem* fallback = NewItem();
  TcxEditRepositoryItem* doomed = NewItem();
  TcxEditRepositoryItem* other = NewItem();
  Registry->RegisterDefaultItem(-1, fallback);
  Registry->RegisterDefaultItem(4, doomed);
  Registry->RegisterItem(2, -1, doomed);
  Registry->RegisterItem(3, -1, other);
  Registry->RegisterItem(7, 0, doomed);
  Registry->RegisterLookupItem(-1, doomed);
  Registry->RegisterLookupItem(-2, other);
  EXPECT_EQ(Registry->GetDefaultItem(), doomed);
  // Of the lookup priorities -1 and -2 the higher is -1, so the doomed item answers until it is
  // freed.
  EXPECT_EQ(Registry->GetLookupItem(), doomed);
  delete doomed;
  // Default and lookup entries are stored with key 0, hence the leading zeros.
  EXPECT_EQ(Order(Registry->DefaultRegistrations()), std::vector<std::string>{"0:-1"});
  EXPECT_EQ(Order(Registry->Registrations()), std::vector<std::string>{"3:-1"});
  EXPECT_EQ(Order(Registry->LookupRegistrations()), std::vector<std::string>{"0:-2"});
  EXPECT_EQ(Registry->GetItem(2), fallback);
  EXPECT_EQ(Registry->GetItem(7), fallback);
  EXPECT_EQ(Registry->GetLookupItem(), other);
}

TEST_F(RegistryTest, ARegistryFreedFirstLeavesTheItemsWithoutItsListener) {
  TcxEditRepositoryItem* a = NewItem();
  TcxEditRepositoryItem* b = NewItem();
  Registry->RegisterDefaultItem(-1, a);
  Registry->RegisterItem(2, -1, a);
  Registry->RegisterItem(3, -1, b);
  Registry->RegisterLookupItem(-1, b);
  EXPECT_EQ(a->ListenerCount(), 1);
  // Destroying the registry must undo its listeners, or the items would later notify an object
  // that is gone. Item a was in two lists but carried one listener, so its count goes from 1 to 0.
  Registry.reset();
  EXPECT_EQ(a->ListenerCount(), 0);
  EXPECT_EQ(b->ListenerCount(), 0);
  EXPECT_EQ(Repository.Count(), 2); // the items stay in their repository
}

TEST_F(RegistryTest, AChangeOfAnItemsSettingsReachesTheHook) {
  TcxEditRepositoryItem* item = NewItem();
  Registry->RegisterItem(2, -1, item);
  const int changes = Registry->Changes;
  item->Properties()->SetReadOnly(true);
  // Greater than, not equal to one more: the test requires that the change arrives, not how many
  // notifications a single setting causes.
  EXPECT_GT(Registry->Changes, changes);
}

// GetItemByField looks beyond the plain field type. A TFMTBCDField that is not currency is looked
// up as ftFloat, a TBCDField as ftBCD whatever its currency flag, and a lookup field as a lookup
// before its own data type counts.
TEST_F(RegistryTest, AFieldIsAnsweredByItsKind) {
  TcxEditRepositoryItem* fallback = NewItem();
  TcxEditRepositoryItem* asFloat = NewItem();
  TcxEditRepositoryItem* asFmtBcd = NewItem();
  TcxEditRepositoryItem* asBcd = NewItem();
  TcxEditRepositoryItem* asString = NewItem();
  Registry->RegisterDefaultItem(-1, fallback);
  Registry->RegisterFieldTypeItem(ftFloat, -1, asFloat);
  Registry->RegisterFieldTypeItem(ftFMTBcd, -1, asFmtBcd);
  Registry->RegisterFieldTypeItem(ftBCD, -1, asBcd);
  Registry->RegisterFieldTypeItem(ftString, -1, asString);

  // Declared before the dataset that refers to it, so it is destroyed after it and the lookup
  // field does not outlive its source.
  TClientDataSet groups(nullptr);
  groups.FieldDefs()->Add("gid", ftInteger);
  groups.FieldDefs()->Add("title", ftString, 20);
  groups.CreateDataSet();
  TClientDataSet ds(nullptr);
  Add<TFMTBCDField>(&ds, "fmt");
  Add<TFMTBCDField>(&ds, "fmtcur")->SetCurrency(true);
  Add<TBCDField>(&ds, "bcd");
  Add<TBCDField>(&ds, "bcdcur")->SetCurrency(true);
  Add<TIntegerField>(&ds, "grp");
  AddLookupField(&ds, "title", &groups, "grp", "gid", "title");
  ds.CreateDataSet();
  ASSERT_TRUE(ds.Active());

  struct Row {
    const char* Field;
    TcxEditRepositoryItem* Expected;
  };
  // Without a lookup registration a lookup field gets the default.
  for (const Row& row : {Row{"fmt", asFloat}, Row{"fmtcur", asFmtBcd}, Row{"bcd", asBcd},
                         Row{"bcdcur", asBcd}, Row{"grp", fallback}, Row{"title", fallback}}) {
    SCOPED_TRACE(row.Field);
    EXPECT_EQ(Registry->GetItemByField(ds.FieldByName(row.Field)), row.Expected);
  }
  TcxEditRepositoryItem* lookup = NewItem();
  Registry->RegisterLookupItem(-1, lookup);
  EXPECT_EQ(Registry->GetItemByField(ds.FieldByName("title")), lookup); // not the string item
  EXPECT_EQ(Registry->GetItemByField(nullptr), fallback);
}

// ---------------------------------------------------------------------------------------------
// The process-wide defaults
//
// The expected tables name the item classes. The kinds whose editors are not part of the
// program yet get the default item until their item class is registered and their row added;
// every other kind must get its own item class.

bool HasFieldClass(TFieldType AType) {
  // There are two ways of saying that a type has no field class, a null class and an
  // EDatabaseError, and both become false. Any other exception passes through and fails the test
  // that asked.
  try {
    return TFieldDef("", AType, 0, false, 0).FieldClass() != nullptr;
  } catch (const EDatabaseError&) {
    return false;
  }
}

AnsiString ExpectedItemClass(const char* AName, const char* ADefault) {
  // A name in this set is excused only while its class is unregistered. As soon as GetClass finds
  // it, the expectation switches to that class with no edit here. A name outside the set is never
  // excused, so a missing class there is a failure.
  static const std::set<std::string> pending = {"TcxEditRepositoryLookupComboBoxItem"};
  if (!AName) return ADefault;
  if (pending.count(AName) && !GetClass(AName)) return ADefault;
  return AName;
}

TEST(DefaultEditorsTest, ValueTypesGetTheirDefaultEditors) {
  struct Row {
    TcxValueTypeClass ValueType;
    const char* Item; // nullptr: the default
  };
  const Row rows[] = {
      {nullptr, nullptr},
      {cxValueTypeClass<TcxStringValueType>(), nullptr},
      {cxValueTypeClass<TcxIntegerValueType>(), nullptr},
      {cxValueTypeClass<TcxVariantValueType>(), nullptr},
      {cxValueTypeClass<TcxBooleanValueType>(), "TcxEditRepositoryCheckBoxItem"},
      {cxValueTypeClass<TcxCurrencyValueType>(), "TcxEditRepositoryCurrencyItem"},
      {cxValueTypeClass<TcxDateTimeValueType>(), "TcxEditRepositoryDateItem"},
      {cxValueTypeClass<TcxFMTBcdValueType>(), "TcxEditRepositoryCurrencyItem"},
      {cxValueTypeClass<TcxSQLTimeStampValueType>(), "TcxEditRepositoryDateItem"},
  };
  TcxEditDataRegisteredRepositoryItems* registry = GetValueTypeEditorRegistry();
  // Asking twice must give the same object, because settings changed through one call have to be
  // seen through the next.
  ASSERT_EQ(registry, GetValueTypeEditorRegistry());
  ASSERT_NE(registry->GetDefaultItem(), nullptr);
  EXPECT_EQ(registry->GetDefaultItem()->ClassName(), "TcxEditRepositoryTextItem");
  for (const Row& row : rows) {
    // The first row has a null value type, so its class name must not be read for the trace.
    SCOPED_TRACE(row.ValueType ? TClass(row.ValueType)->Name : "nil");
    TcxEditRepositoryItem* item = registry->GetItemByValueType(row.ValueType);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->ClassName(), ExpectedItemClass(row.Item, "TcxEditRepositoryTextItem"));
    EXPECT_EQ(item->Repository(), GetDefaultEditRepository());
  }
}

// One field of every type the dataset makes fields of, in an open dataset; the types it makes
// no field of are asked by type.
TEST(DefaultEditorsTest, FieldsGetTheDefaultEditorOfTheirType) {
  // Indexed by the number of the field type, so the rows must stay in the order of the
  // enumeration, 0 to 37. A null entry means the default item. A row too many does not compile,
  // but a row too few would leave a null at the end and silently expect the default there.
  const char* const expected[38] = {
      nullptr,                         // ftUnknown
      nullptr,                         // ftString
      nullptr,                         // ftSmallint
      nullptr,                         // ftInteger
      nullptr,                         // ftWord
      "TcxEditRepositoryCheckBoxItem", // ftBoolean
      nullptr,                         // ftFloat
      "TcxEditRepositoryCurrencyItem", // ftCurrency
      "TcxEditRepositoryCurrencyItem", // ftBCD
      "TcxEditRepositoryDateItem",     // ftDate
      "TcxEditRepositoryTimeItem",     // ftTime
      "TcxEditRepositoryDateItem",     // ftDateTime
      "TcxEditRepositoryBlobItem",     // ftBytes
      "TcxEditRepositoryBlobItem",     // ftVarBytes
      nullptr,                         // ftAutoInc
      "TcxEditRepositoryBlobItem",     // ftBlob
      "TcxEditRepositoryMemoItem",     // ftMemo
      "TcxEditRepositoryImageItem",    // ftGraphic
      "TcxEditRepositoryBlobItem",     // ftFmtMemo
      "TcxEditRepositoryBlobItem",     // ftParadoxOle
      "TcxEditRepositoryBlobItem",     // ftDBaseOle
      "TcxEditRepositoryBlobItem",     // ftTypedBinary
      nullptr,                         // ftCursor
      nullptr,                         // ftFixedChar
      nullptr,                         // ftWideString
      nullptr,                         // ftLargeint
      nullptr,                         // ftADT
      nullptr,                         // ftArray
      nullptr,                         // ftReference
      nullptr,                         // ftDataSet
      nullptr,                         // ftOraBlob
      nullptr,                         // ftOraClob
      nullptr,                         // ftVariant
      nullptr,                         // ftInterface
      nullptr,                         // ftIDispatch
      nullptr,                         // ftGuid
      "TcxEditRepositoryDateItem",     // ftTimeStamp
      "TcxEditRepositoryCurrencyItem", // ftFMTBcd (a currency field; see below)
  };
  TcxEditDBRegisteredRepositoryItems* registry = GetFieldTypeEditorRegistry();
  ASSERT_EQ(registry, GetFieldTypeEditorRegistry());
  ASSERT_NE(registry->GetDefaultItem(), nullptr);
  EXPECT_EQ(registry->GetDefaultItem()->ClassName(), "TcxEditRepositoryMaskItem");
  auto expectedOf = [&](int AType) {
    return ExpectedItemClass(expected[AType], "TcxEditRepositoryMaskItem");
  };
  // This pass asks by type alone and covers types that have no field class. The dataset pass below
  // asks through real fields, where the field's class and flags count too.
  for (int type = ftUnknown; type <= ftFMTBcd; ++type) {
    SCOPED_TRACE(FieldTypeNames[type]);
    EXPECT_EQ(registry->GetItemByFieldType(TFieldType(type))->ClassName(), expectedOf(type));
  }

  TClientDataSet ds(nullptr);
  for (int type = ftUnknown; type <= ftFMTBcd; ++type) {
    if (!HasFieldClass(TFieldType(type))) continue;
    // Field names are "f" followed by the type name, as in "fBCD", and the checks at the end look
    // fields up by them. The three string types get a length of 10; the others are defined with
    // size 0.
    ds.FieldDefs()->Add(AnsiString("f") + FieldTypeNames[type], TFieldType(type),
                        type == ftString || type == ftFixedChar || type == ftWideString ? 10 : 0);
  }
  ds.CreateDataSet();
  ASSERT_TRUE(ds.Active());
  // Guards the loop below: if HasFieldClass turned down nearly every type, the checks would pass
  // over an almost empty dataset.
  ASSERT_GE(ds.FieldCount(), 20);
  for (int i = 0; i < ds.FieldCount(); ++i) {
    TField* field = ds.Fields(i);
    SCOPED_TRACE(field->FieldName());
    auto* fmt = dynamic_cast<TFMTBCDField*>(field);
    // A FMTBCD field that is no currency is edited as a float: with the mask default.
    const AnsiString want =
        fmt && !fmt->Currency() ? expectedOf(ftFloat) : expectedOf(field->DataType());
    EXPECT_EQ(registry->GetItemByField(field)->ClassName(), want);
  }
  // The field was checked above without the currency flag and is now checked with it, so the same
  // object moves from the float answer to the currency one. The answer is worked out at each call
  // and not remembered per field.
  if (auto* fmt = dynamic_cast<TFMTBCDField*>(ds.FindField("fFMTBcd"))) {
    fmt->SetCurrency(true);
    EXPECT_EQ(registry->GetItemByField(fmt)->ClassName(), expectedOf(ftFMTBcd));
  }
  // Unlike FMTBCD, the flag makes no difference here: the item must be the very one registered for
  // ftBCD, compared by pointer and not by class name.
  auto* bcd = static_cast<TBCDField*>(ds.FieldByName("fBCD"));
  bcd->SetCurrency(true);
  EXPECT_EQ(registry->GetItemByField(bcd), registry->GetItemByFieldType(ftBCD));
  EXPECT_EQ(registry->GetItemByField(nullptr), registry->GetDefaultItem());
}

TEST(DefaultEditorsTest, ALookupFieldGetsTheLookupItemOrElseTheDefault) {
  TClientDataSet groups(nullptr);
  groups.FieldDefs()->Add("gid", ftInteger);
  groups.FieldDefs()->Add("title", ftString, 20);
  groups.CreateDataSet();
  TClientDataSet ds(nullptr);
  auto* grp = new TIntegerField(&ds);
  grp->SetFieldName("grp");
  grp->SetDataSet(&ds);
  TField* title = AddLookupField(&ds, "title", &groups, "grp", "gid", "title");
  ds.CreateDataSet();
  TcxEditDBRegisteredRepositoryItems* registry = GetFieldTypeEditorRegistry();
  // Holds in both states of the program. With a lookup registration both calls give that item;
  // without one the field gets the default, so GetLookupItem has to fall back to the default as
  // well.
  EXPECT_EQ(registry->GetItemByField(title), registry->GetLookupItem());
  EXPECT_EQ(registry->GetItemByField(title)->ClassName(),
            ExpectedItemClass("TcxEditRepositoryLookupComboBoxItem", "TcxEditRepositoryMaskItem"));
}

// Every default is an item of its own in the default repository, registered with priority -1,
// so that changing one key's settings leaves every other key's.
TEST(DefaultEditorsTest, EveryDefaultIsAnItemOfItsOwn) {
  // The set drops repeats while the counter below does not. If one item served two keys, the set
  // would end up one smaller than the counter.
  std::set<TcxEditRepositoryItem*> items;
  size_t registrations = 0;
  auto collect = [&](const TRegistrations& AList) {
    for (size_t i = 0; i < AList.size(); ++i) {
      // All priorities are equal, so the strict comparison of neighbouring keys also proves that
      // no key occurs twice in a list.
      EXPECT_EQ(AList[i].Priority, -1);
      EXPECT_EQ(AList[i].Item->Repository(), GetDefaultEditRepository());
      if (i > 0) {
        EXPECT_GT(AList[i - 1].Key, AList[i].Key);
      }
      items.insert(AList[i].Item);
      ++registrations;
    }
  };
  collect(GetValueTypeEditorRegistry()->DefaultRegistrations());
  collect(GetValueTypeEditorRegistry()->Registrations());
  collect(GetFieldTypeEditorRegistry()->DefaultRegistrations());
  collect(GetFieldTypeEditorRegistry()->Registrations());
  collect(GetFieldTypeEditorRegistry()->LookupRegistrations());
  EXPECT_EQ(items.size(), registrations);
  EXPECT_EQ(GetValueTypeEditorRegistry()->DefaultRegistrations().size(), 1u);
  EXPECT_EQ(GetFieldTypeEditorRegistry()->DefaultRegistrations().size(), 1u);

  TcxEditRepositoryItem* boolean = GetFieldTypeEditorRegistry()->GetItemByFieldType(ftBoolean);
  TcxEditRepositoryItem* booleanValue =
      GetValueTypeEditorRegistry()->GetItemByValueType(cxValueTypeClass<TcxBooleanValueType>());
  // Both come from the same item class, so only a difference in identity shows that the two
  // registries do not share the object. The rest of the block would prove nothing if they did.
  ASSERT_NE(boolean, booleanValue);
  boolean->Properties()->SetReadOnly(true);
  EXPECT_FALSE(booleanValue->Properties()->ReadOnly());
  EXPECT_FALSE(GetFieldTypeEditorRegistry()->GetDefaultItem()->Properties()->ReadOnly());
  // These items are shared by the whole process, so the setting is put back; other tests in the
  // same run read the same objects.
  boolean->Properties()->SetReadOnly(false);

  // The currency fields and values share the item class, not the settings.
  TcxEditRepositoryItem* currency = GetFieldTypeEditorRegistry()->GetItemByFieldType(ftCurrency);
  // Four other places that use the currency class, two from each registry. Each is checked for the
  // same class, a different object and an untouched ReadOnly.
  const TcxEditRepositoryItem* sharing[] = {
      GetFieldTypeEditorRegistry()->GetItemByFieldType(ftBCD),
      GetFieldTypeEditorRegistry()->GetItemByFieldType(ftFMTBcd),
      GetValueTypeEditorRegistry()->GetItemByValueType(cxValueTypeClass<TcxCurrencyValueType>()),
      GetValueTypeEditorRegistry()->GetItemByValueType(cxValueTypeClass<TcxFMTBcdValueType>())};
  currency->Properties()->SetReadOnly(true);
  for (const TcxEditRepositoryItem* other : sharing) {
    EXPECT_EQ(other->ClassType(), currency->ClassType());
    EXPECT_NE(other, currency);
    EXPECT_FALSE(other->Properties()->ReadOnly());
  }
  currency->Properties()->SetReadOnly(false);

  // Likewise the date fields and values: the ftDate item's settings are its own.
  auto* date = static_cast<TcxEditRepositoryDateItem*>(
      GetFieldTypeEditorRegistry()->GetItemByFieldType(ftDate));
  const TcxEditRepositoryItem* dates[] = {
      GetFieldTypeEditorRegistry()->GetItemByFieldType(ftDateTime),
      GetFieldTypeEditorRegistry()->GetItemByFieldType(ftTimeStamp),
      GetValueTypeEditorRegistry()->GetItemByValueType(cxValueTypeClass<TcxDateTimeValueType>()),
      GetValueTypeEditorRegistry()->GetItemByValueType(
          cxValueTypeClass<TcxSQLTimeStampValueType>())};
  // One setting from the date kind and one from the common base are changed, so sharing at either
  // level would be noticed.
  date->Properties()->SetShowTime(false);
  date->Properties()->SetReadOnly(true);
  for (const TcxEditRepositoryItem* other : dates) {
    EXPECT_EQ(other->ClassType(), date->ClassType());
    EXPECT_NE(other, date);
    EXPECT_FALSE(other->Properties()->ReadOnly());
    EXPECT_TRUE(static_cast<const TcxEditRepositoryDateItem*>(other)->Properties()->ShowTime());
  }
  // ShowTime goes back to true, the value the other date items were just seen to hold.
  date->Properties()->SetShowTime(true);
  date->Properties()->SetReadOnly(false);
}

// The default items take the locale's formats: a controller made now from the locale settings
// gives the formats the default date and currency settings use, so none of them was built
// before the locale settings were set up.
TEST(DefaultEditorsTest, TheDefaultItemsUseTheFormatsOfTheLocale) {
  auto* date = static_cast<TcxEditRepositoryDateItem*>(
      GetFieldTypeEditorRegistry()->GetItemByFieldType(ftDate));
  auto* currency = static_cast<TcxEditRepositoryCurrencyItem*>(
      GetValueTypeEditorRegistry()->GetItemByValueType(cxValueTypeClass<TcxCurrencyValueType>()));
  // Built at this moment, so it reflects the locale settings as they are now. The global
  // controller was made earlier, and a difference between the two would mean it read the settings
  // too soon.
  TcxFormatController fresh;
  ASSERT_NE(&fresh, GetFormatController());
  // Without this check the comparisons below could pass by matching two empty formats.
  ASSERT_FALSE(fresh.DateEditFormat().empty());
  EXPECT_EQ(GetFormatController()->DateEditFormat(), fresh.DateEditFormat());
  EXPECT_EQ(GetFormatController()->RegExprDateMask(), fresh.RegExprDateMask());
  EXPECT_EQ(GetFormatController()->CurrencyDisplayFormat(), fresh.CurrencyDisplayFormat());
  // The date settings take their mask as a regular expression, which is why the edit mask is
  // compared with RegExprDateMask and not with the plain date format.
  EXPECT_EQ(date->Properties()->InputKind(), ikRegExpr);
  EXPECT_EQ(date->Properties()->EditMask(), fresh.RegExprDateMask());
  EXPECT_EQ(currency->Properties()->DisplayFormat(), fresh.CurrencyDisplayFormat());
}

} // namespace

namespace {

// The default items live to the program's end; the currency, time and date settings listen to
// the format controller, which is made after the default repository, so the items must leave it
// before it goes. The child process ends through the normal exit path.
TEST(DefaultEditorsDeathTest, TheProgramEndsCleanlyWithTheDefaultItems) {
  // The statement runs in a child process, so its exit does not end the test run. Changing a
  // currency and a date item first makes sure the registries exist in the child and have been
  // used. std::exit then runs the static destructors, and a crash in one of them ends the child by
  // a signal instead of with code 0, which fails the test.
  EXPECT_EXIT(
      {
        GetFieldTypeEditorRegistry()
            ->GetItemByFieldType(ftCurrency)
            ->Properties()
            ->SetReadOnly(true);
        GetFieldTypeEditorRegistry()->GetItemByFieldType(ftDate)->Properties()->SetReadOnly(true);
        std::exit(0);
      },
      ::testing::ExitedWithCode(0), "");
}

} // namespace
