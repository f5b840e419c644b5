#include <gtest/gtest.h>

#include <algorithm>

#include "Fixtures.h"
#include "platform/classes/Classes_internal.h"
#include "platform/rtl/Exceptions.h"

namespace {
struct ComponentTest : ::testing::Test {
  void SetUp() override { Trace().clear(); }
};

TGaugeBox* NewBox(TComponent* Owner, const char* Name) {
  auto* b = new TGaugeBox(Owner);
  b->SetName(Name);
  return b;
}

// Records the destruction protocol as it happens.
class TProbe : public TComponent {
  DECLARE_CLASS(TProbe, TComponent)
public:
  using TComponent::TComponent;
  ~TProbe() override {
    Trace().push_back("~" + Name() +
                      (ComponentState().Contains(csDestroying) ? ":destroying" : ""));
  }
  void BeforeDestruction() override {
    Trace().push_back("Before:" + Name());
    TComponent::BeforeDestruction();
  }
  void Notification(TComponent* AComponent, TOperation Operation) override {
    TComponent::Notification(AComponent, Operation);
    Trace().push_back("Notify:" + Name() + "<-" + AComponent->Name() +
                      (Operation == opInsert ? ":ins" : ":rem"));
    if (Operation == opRemove && AComponent == Victim) {
      Victim = nullptr;
      delete std::exchange(AlsoFree, nullptr); // destroy during notify
    }
  }
  TComponent* Victim = nullptr;
  TComponent* AlsoFree = nullptr;
};
IMPLEMENT_CLASS_FACTORY(TProbe, TComponent)

TProbe* NewProbe(TComponent* Owner, const char* Name) {
  auto* p = new TProbe(Owner);
  p->SetName(Name);
  return p;
}
} // namespace

TEST_F(ComponentTest, NamesAreIdentifiersUniqueInTheirOwner) {
  TPanelForm form(nullptr);
  TGaugeBox* a = NewBox(&form, "Alpha");
  struct Case {
    const char* Name;
    bool Ok;
  };
  const Case cases[] = {{"Beta_1", true}, {"_x", true},     {"1abc", false},
                        {"a b", false},   {"ALPHA", false}, {"Gör"_a.c_str(), false},
                        {"", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    TGaugeBox* b = NewBox(&form, "Tmp");
    if (c.Ok) {
      EXPECT_NO_THROW(b->SetName(c.Name));
      EXPECT_EQ(b->Name(), c.Name);
    } else {
      EXPECT_THROW(b->SetName(c.Name), EComponentError);
      EXPECT_EQ(b->Name(), "Tmp");
    }
    delete b;
  }
  EXPECT_NO_THROW(a->SetName("alpha")); // its own name in another case is no clash
  EXPECT_EQ(form.FindComponent("ALPHA"), a);
  EXPECT_EQ(form.FindComponent(""), nullptr);
  EXPECT_EQ(form.FindComponent("Gamma"), nullptr);
  a->SetName("Omega"); // the old name is free again
  EXPECT_EQ(form.FindComponent("alpha"), nullptr);
  EXPECT_EQ(form.FindComponent("OMEGA"), a);
  TGaugeBox* again = NewBox(&form, "Alpha");
  EXPECT_EQ(form.FindComponent("alpha"), again);
  delete again;
  EXPECT_EQ(form.FindComponent("alpha"), nullptr);
  a->SetName("Alpha");
  // Two unnamed components may share an owner.
  new TGaugeBox(&form);
  new TGaugeBox(&form);
  EXPECT_EQ(form.ComponentCount(), 3);
  EXPECT_EQ(a->ComponentIndex(), 0);
  a->SetComponentIndex(2);
  EXPECT_EQ(form.Components(2), a);
  EXPECT_THROW(form.Components(3), EListError);
}

TEST_F(ComponentTest, PublishedFieldFollowsTheComponentOfItsName) {
  TPanelForm form(nullptr);
  TGaugeBox* b = NewBox(&form, "Box1");
  EXPECT_EQ(form.Box1, b);
  b->SetName("Other");
  EXPECT_EQ(form.Box1, nullptr);
  b->SetName("Box2");
  EXPECT_EQ(form.Box2, b);
  delete b;
  EXPECT_EQ(form.Box2, nullptr);
}

TEST_F(ComponentTest, InsertAndRemoveReachTheWholeTreeOfTheOwner) {
  TProbe root(nullptr);
  root.SetName("Root");
  NewProbe(&root, "A");
  Trace().clear();
  TProbe* b = NewProbe(&root, "B"); // the name is set after insertion: insert sees ""
  delete b;
  const std::vector<std::string> want = {
      "Notify:A<-:ins",  "Notify:Root<-:ins", // opInsert goes to the owned, then the owner
      "Before:B",        "~B:destroying",     // the class's destructor, then removal
      "Notify:A<-B:rem", "Notify:Root<-B:rem"};
  EXPECT_EQ(Trace(), want);
}

TEST_F(ComponentTest, DestructionOrderAndFreeNotificationsBothWays) {
  auto* owner = NewProbe(nullptr, "Owner");
  TProbe* child = NewProbe(owner, "Child");
  TProbe* watcher = NewProbe(nullptr, "Watcher");
  owner->FreeNotification(watcher);
  EXPECT_EQ(owner->FreeNotificationCount(), 1);
  EXPECT_EQ(watcher->FreeNotificationCount(), 1);
  (void)child;
  Trace().clear();
  delete owner;
  const std::vector<std::string> want = {
      "Before:Owner",
      "~Owner:destroying",         // the class's own destructor runs first ...
      "Notify:Watcher<-Owner:rem", // ... then the free-notified are told,
      "Before:Child",
      "~Child:destroying", // owned ones freed, quietly: the owner is going
  };
  EXPECT_EQ(Trace(), want);
  EXPECT_EQ(watcher->FreeNotificationCount(), 0);
  Trace().clear();
  delete watcher;
  EXPECT_EQ(Trace(), (std::vector<std::string>{"Before:Watcher", "~Watcher:destroying"}));
}

TEST_F(ComponentTest, RemoveFreeNotificationUnlinksBothSides) {
  TProbe a(nullptr), b(nullptr);
  a.FreeNotification(&b);
  b.RemoveFreeNotification(&a);
  EXPECT_EQ(a.FreeNotificationCount(), 0);
  EXPECT_EQ(b.FreeNotificationCount(), 0);
  // Siblings of one owner need no link: the owner passes the removal on.
  TProbe owner(nullptr);
  TProbe* s1 = NewProbe(&owner, "S1");
  TProbe* s2 = NewProbe(&owner, "S2");
  s1->FreeNotification(s2);
  EXPECT_EQ(s1->FreeNotificationCount(), 0);
  // A component its owner removes (without freeing it) leaves the links it had with any
  // component that owner holds, down the tree: none is told when it goes later.
  TProbe* sub = NewProbe(&owner, "Sub");
  TProbe* deep = NewProbe(sub, "Deep");
  TProbe* moved = NewProbe(&owner, "Moved");
  moved->FreeNotification(deep);
  ASSERT_EQ(deep->FreeNotificationCount(), 1);
  owner.RemoveComponent(moved);
  EXPECT_EQ(moved->FreeNotificationCount(), 0);
  EXPECT_EQ(deep->FreeNotificationCount(), 0);
  Trace().clear();
  delete moved;
  EXPECT_EQ(Trace(), (std::vector<std::string>{"Before:Moved", "~Moved:destroying"}));
}

TEST_F(ComponentTest, ComponentFreedFromANotificationIsNotTouchedAgain) {
  // Watcher frees a third component (itself free-notified by the dying one) while it is being
  // told; ASan reports any later use of the freed one.
  auto* dying = NewProbe(nullptr, "Dying");
  TProbe* watcher = NewProbe(nullptr, "Watcher");
  TProbe* third = NewProbe(nullptr, "Third");
  dying->FreeNotification(third);
  dying->FreeNotification(watcher); // told first: the list is walked from the end
  watcher->Victim = dying;
  watcher->AlsoFree = third;
  Trace().clear();
  delete dying;
  EXPECT_EQ(Trace(), (std::vector<std::string>{"Before:Dying", "~Dying:destroying",
                                               "Notify:Watcher<-Dying:rem", "Before:Third",
                                               "~Third:destroying"}));
  delete watcher;

  // An owned component freeing a sibling from its Notification while the owner walks the list.
  TProbe owner(nullptr);
  TProbe* p1 = NewProbe(&owner, "P1");
  TProbe* p2 = NewProbe(&owner, "P2");
  TProbe* p3 = NewProbe(&owner, "P3");
  p3->Victim = p2;
  p3->AlsoFree = p1;
  delete p2;
  EXPECT_EQ(owner.ComponentCount(), 1);
  EXPECT_EQ(owner.Components(0), p3);
}

TEST_F(ComponentTest, DestructionOfAnOwnerTreeTellsEachPartnerInOrder) {
  // Top owns Side and Root; Root owns A (with A1, A2), B (with B1) and C; Out owns O1 and O2.
  // Side frees O2 while it is told that B1 goes (O2's living owner passes that on at once);
  // O1 frees A1 while it is told that A2 goes (A1's owner is itself going).
  TProbe top(nullptr);
  top.SetName("Top");
  TProbe* side = NewProbe(&top, "Side");
  TProbe* root = NewProbe(&top, "Root");
  TProbe* a = NewProbe(root, "A");
  TProbe* a1 = NewProbe(a, "A1");
  TProbe* a2 = NewProbe(a, "A2");
  TProbe* b = NewProbe(root, "B");
  TProbe* b1 = NewProbe(b, "B1");
  TProbe* c = NewProbe(root, "C");
  TProbe out(nullptr);
  out.SetName("Out");
  TProbe* o1 = NewProbe(&out, "O1");
  TProbe* o2 = NewProbe(&out, "O2");
  a1->FreeNotification(o1);
  a2->FreeNotification(o1);
  a2->FreeNotification(b1);
  side->FreeNotification(b1);
  c->FreeNotification(&out);
  o2->FreeNotification(a);
  side->Victim = b1;
  side->AlsoFree = o2;
  o1->Victim = a2;
  o1->AlsoFree = a1;
  Trace().clear();
  delete root;
  // A component in its base destructor is told nothing more, as any object whose own
  // destructor has run: the owners of A1 and Root are such when they pass the removals on.
  const std::vector<std::string> want = {
      "Before:Root", "~Root:destroying",
      // Owned ones go from the last; the owner of a free-notified one passes it on first.
      "Before:C", "~C:destroying", "Notify:O2<-C:rem", "Notify:O1<-C:rem", "Notify:Out<-C:rem",
      "Before:B", "~B:destroying", "Before:B1", "~B1:destroying", "Notify:Side<-B1:rem",
      // Side frees O2 from its notification: O2 tells A, its partner (going but not destroyed
      // yet, so A passes it on to its own), then O2's living owner tells all it holds.
      "Before:O2", "~O2:destroying", "Notify:A2<-O2:rem", "Notify:A1<-O2:rem", "Notify:A<-O2:rem",
      "Notify:O1<-O2:rem", "Notify:Out<-O2:rem", "Notify:A2<-B1:rem", "Before:A", "~A:destroying",
      "Before:A2", "~A2:destroying", "Notify:O1<-A2:rem", "Before:A1", "~A1:destroying",
      "Notify:O1<-A1:rem",
      // Root leaves its living owner, which tells every component it holds.
      "Notify:Side<-Root:rem", "Notify:Top<-Root:rem"};
  EXPECT_EQ(Trace(), want);
  EXPECT_EQ(top.ComponentCount(), 1);
  EXPECT_EQ(out.ComponentCount(), 1);
  EXPECT_EQ(side->FreeNotificationCount(), 0);
  EXPECT_EQ(out.FreeNotificationCount(), 0);
  EXPECT_EQ(o1->FreeNotificationCount(), 0);
}

TEST_F(ComponentTest, StatesAndSubComponents) {
  TGaugeBox box(nullptr);
  EXPECT_TRUE(box.ComponentState().Empty());
  box.Updating();
  EXPECT_TRUE(box.ComponentState().Contains(csUpdating));
  box.Updated();
  box.SetLoading(true);
  box.Loaded();
  EXPECT_TRUE(box.ComponentState().Empty());
  EXPECT_TRUE(box.ComponentStyle().Contains(csInheritable));
  box.SetSubComponent(true);
  EXPECT_TRUE(box.ComponentStyle().Contains(csSubComponent));
  EXPECT_EQ(box.GetOwner(), nullptr);
}

TEST_F(ComponentTest, DesigningReachesOwnedComponentsAndThoseInsertedLater) {
  TGaugeBox root(nullptr);
  auto* a = NewBox(&root, "A");
  auto* a1 = NewBox(a, "A1");
  root.SetDesigning(true, false);
  EXPECT_TRUE(root.ComponentState().Contains(csDesigning));
  EXPECT_FALSE(a->ComponentState().Contains(csDesigning));
  root.SetDesigning(true);
  EXPECT_TRUE(a->ComponentState().Contains(csDesigning));
  EXPECT_TRUE(a1->ComponentState().Contains(csDesigning));
  auto* b = NewBox(&root, "B");
  EXPECT_TRUE(b->ComponentState().Contains(csDesigning));
  root.SetDesigning(false);
  for (TComponent* c : {static_cast<TComponent*>(&root), static_cast<TComponent*>(a),
                        static_cast<TComponent*>(a1), static_cast<TComponent*>(b)})
    EXPECT_FALSE(c->ComponentState().Contains(csDesigning)) << c->Name();
  EXPECT_FALSE(NewBox(&root, "C")->ComponentState().Contains(csDesigning));
}

// ---------------------------------------------------------------------------------------------
namespace {
class TTracedLimits : public TOwnedCollection {
  DECLARE_CLASS(TTracedLimits, TOwnedCollection)
public:
  explicit TTracedLimits(TPersistent* Owner) : TOwnedCollection(Owner, TLimit::StaticClass()) {}
  std::vector<std::string> Log;

protected:
  void Update(TCollectionItem* Item) override {
    Log.push_back(Item ? "Update:" + std::to_string(Item->ID()) : "Update:all");
  }
  void Notify(TCollectionItem* Item, TCollectionNotification A) override {
    static const char* Names[] = {"Added", "Extracting", "Deleting"};
    Log.push_back(std::string(Names[A]) + ":" + std::to_string(Item->ID()));
  }
};
IMPLEMENT_CLASS(TTracedLimits, TOwnedCollection)
} // namespace

TEST(Collection, NotificationsAndOneUpdatePerOutermostEndUpdate) {
  TGaugeBox owner(nullptr);
  TTracedLimits c(&owner);
  c.Add();
  auto* second = c.AddAs<TLimit>();
  second->SetCaption("x");
  EXPECT_EQ(c.Log, (std::vector<std::string>{"Added:0", "Update:all", "Added:1", "Update:all",
                                             "Update:1"}));
  c.Log.clear();
  {
    TUpdateGuard<TCollection> g1(&c);
    TUpdateGuard<TCollection> g2(&c);
    c.Add();
    second->SetValue(3);
    c.Delete(0);
  }
  EXPECT_EQ(c.Log,
            (std::vector<std::string>{"Added:2", "Deleting:0", "Extracting:0", "Update:all"}));
  EXPECT_EQ(c.UpdateCount(), 0);
  // The guard restores the count when an exception passes.
  try {
    TUpdateGuard<TCollection> g(&c);
    throw EAbort("x");
  } catch (const EAbort&) {}
  EXPECT_EQ(c.UpdateCount(), 0);
}

TEST(Collection, IndexIdAssignAndOwnership) {
  TGaugeBox owner(nullptr);
  owner.SetName("Gauge");
  TCollection* c = owner.Limits();
  for (int i = 0; i < 3; ++i) c->AddAs<TLimit>()->SetValue(i);
  c->Items(2)->SetIndex(0);
  EXPECT_EQ(c->ItemAs<TLimit>(0)->Value(), 2);
  EXPECT_EQ(c->Items(0)->ID(), 2);
  EXPECT_EQ(c->FindItemID(1), c->Items(2));
  EXPECT_EQ(c->FindItemID(7), nullptr);
  EXPECT_EQ(c->Items(1)->GetNamePath(), "Gauge.Limits[1]");
  TCollectionItem* ins = c->Insert(1);
  EXPECT_EQ(ins->Index(), 1);
  EXPECT_EQ(ins->ID(), 3);
  EXPECT_THROW(c->Items(4), EListError);

  TOwnedCollection copy(nullptr, TLimit::StaticClass());
  copy.Add();
  copy.Assign(c);
  ASSERT_EQ(copy.Count(), 4);
  EXPECT_EQ(copy.ItemAs<TLimit>(0)->Value(), 2);
  EXPECT_EQ(copy.ItemAs<TLimit>(3)->Value(), 1);

  // An item moved to another collection leaves the first; one freed leaves its collection.
  TCollectionItem* moving = c->Items(0);
  moving->SetCollection(&copy);
  EXPECT_EQ(c->Count(), 3);
  EXPECT_EQ(copy.Count(), 5);
  delete copy.Items(0);
  EXPECT_EQ(copy.Count(), 4);
  TPen2 pen;
  EXPECT_THROW(copy.Assign(&pen), EConvertError);
  EXPECT_THROW(TCollection(TPen2::StaticClass()), EInvalidOperation);
}

TEST(ClassRegistry, FindByNameRegistersAncestorsAndRefusesClashes) {
  RegisterClasses({TGaugeBox::StaticClass(), TPanelForm::StaticClass()});
  EXPECT_EQ(FindClass("tgaugebox"), TGaugeBox::StaticClass());
  EXPECT_EQ(GetClass("TComponent"), TComponent::StaticClass()); // ancestor came along
  EXPECT_EQ(GetClass("TPersistent"), nullptr);
  try {
    FindClass("TWheel");
    FAIL();
  } catch (const EClassNotFound& e) {
    EXPECT_EQ(e.Message(), "Class TWheel not found");
  }
  auto listed = [](TClass C) {
    const std::vector<TClass> all = detail::RegisteredClasses();
    return std::count(all.begin(), all.end(), C);
  };
  EXPECT_EQ(listed(TPanelForm::StaticClass()), 1);
  EXPECT_EQ(listed(TComponent::StaticClass()), 1);
  EXPECT_EQ(listed(TPersistent::StaticClass()), 0);
  // Registered in its own right, or only as the ancestor of one that was.
  auto itself = [](TClass C) {
    const std::vector<TClass> named = detail::ClassesRegisteredThemselves();
    return std::count(named.begin(), named.end(), C);
  };
  EXPECT_EQ(itself(TPanelForm::StaticClass()), 1);
  EXPECT_EQ(itself(TGaugeBox::StaticClass()), 1);
  EXPECT_EQ(itself(TComponent::StaticClass()), 0);
  UnRegisterClass(TPanelForm::StaticClass());
  EXPECT_EQ(GetClass("TPanelForm"), nullptr);
  EXPECT_EQ(listed(TPanelForm::StaticClass()), 0);
  EXPECT_EQ(itself(TPanelForm::StaticClass()), 0);
  RegisterClass(TPanelForm::StaticClass());
  EXPECT_EQ(listed(TPanelForm::StaticClass()), 1);
  EXPECT_EQ(itself(TPanelForm::StaticClass()), 1);
  static const TClassInfo Impostor = {
      "TGaugeBox", &TComponent::ClassInfoData, nullptr, nullptr, nullptr, nullptr};
  EXPECT_THROW(RegisterClass(&Impostor), EFilerError);
  EXPECT_EQ(GetClass("TGaugeBox"), TGaugeBox::StaticClass());
  StartClassGroup(TComponent::StaticClass());
  EXPECT_EQ(ClassGroupOf(TGaugeBox::StaticClass()), TComponent::StaticClass());
  EXPECT_EQ(ActivateClassGroup(TComponent::StaticClass()), TComponent::StaticClass());
}
