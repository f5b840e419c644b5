// Class registries, the owning object list, resource texts, the design-time links of a
// component and the auto-width distribution.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "grid/foundation/cxClasses.h"
#include "platform/classes/Filer.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Streams.h"
#include "tests/grid/foundation/FoundationTestSupport.h"

// The default texts contain letters outside ASCII, so the tests also cover their conversion. The
// default must be read before the first override of a record.
RESOURCESTRING(SGridTestCaption, "Sütun başlığı")
RESOURCESTRING(SGridTestHint, "Sürükleyin")

namespace {
// A small class tree for the registries: Base <- Mid <- Leaf <- Deep, Base <- Side; Other alone.
class TRegBase : public TObject {
  DECLARE_CLASS(TRegBase, TObject)
};
class TRegMid : public TRegBase {
  DECLARE_CLASS(TRegMid, TRegBase)
};
class TRegLeaf : public TRegMid {
  DECLARE_CLASS(TRegLeaf, TRegMid)
};
class TRegDeep : public TRegLeaf {
  DECLARE_CLASS(TRegDeep, TRegLeaf)
};
class TRegSide : public TRegBase {
  DECLARE_CLASS(TRegSide, TRegBase)
};
class TRegOther : public TObject {
  DECLARE_CLASS(TRegOther, TObject)
};
// Values registered against the classes (classes in every use).
class TValueA : public TObject {
  DECLARE_CLASS(TValueA, TObject)
};
class TValueB : public TObject {
  DECLARE_CLASS(TValueB, TObject)
};
class TValueC : public TObject {
  DECLARE_CLASS(TValueC, TObject)
};

// Adds nothing to its base; it gives the streaming tests a class of their own to register and
// unregister.
class TGridTestComponent : public TcxComponent {
  DECLARE_CLASS(TGridTestComponent, TcxComponent)
public:
  using TcxComponent::TcxComponent;
};

// Records its destruction in a shared log.
class TCounted : public TObject {
  DECLARE_CLASS(TCounted, TObject)
public:
  // The log is held by reference and written to in the destructor, so it must outlive the object.
  TCounted(std::vector<int>& Log, int Id) : FLog(Log), FId(Id) {}
  ~TCounted() override { FLog.push_back(FId); }

private:
  std::vector<int>& FLog;
  int FId;
};

// Inherits the constructor that takes an owner, which CreateInterfacedPersistent relies on to pass
// one through a class reference.
class TOwnedSettings : public TcxInterfacedPersistent {
  DECLARE_CLASS(TOwnedSettings, TcxInterfacedPersistent)
public:
  using TcxInterfacedPersistent::TcxInterfacedPersistent;
};
} // namespace

// The factory form is given to the classes that a test has built from a class reference or a
// stream: TValueB, TGridTestComponent and TOwnedSettings. The others serve as keys and values
// only, or are created with new.
IMPLEMENT_CLASS(TRegBase, TObject)
IMPLEMENT_CLASS(TRegMid, TRegBase)
IMPLEMENT_CLASS(TRegLeaf, TRegMid)
IMPLEMENT_CLASS(TRegDeep, TRegLeaf)
IMPLEMENT_CLASS(TRegSide, TRegBase)
IMPLEMENT_CLASS(TRegOther, TObject)
IMPLEMENT_CLASS(TValueA, TObject)
IMPLEMENT_CLASS_FACTORY(TValueB, TObject)
IMPLEMENT_CLASS(TValueC, TObject)
IMPLEMENT_CLASS_FACTORY(TGridTestComponent, TcxComponent)
IMPLEMENT_CLASS(TCounted, TObject)
IMPLEMENT_CLASS_FACTORY(TOwnedSettings, TcxInterfacedPersistent)

namespace {
// Renders each entry as key=value in list order, so one comparison checks the positions and the
// pairing together.
std::vector<std::string> Order(const TcxRegisteredClassList& L) {
  std::vector<std::string> r;
  for (int i = 0; i < L.Count(); ++i)
    r.push_back(std::string(L.Items(i).ItemClass->Name) + "=" + L.Items(i).Value->Name);
  return r;
}
} // namespace

TEST(RegisteredClassList, AncestorsStandBeforeDescendantsWhateverTheRegistrationOrder) {
  TcxRegisteredClassList list;
  // Registered in the order Leaf, Base, Mid, so both kinds of insertion occur: Base goes in front
  // of Leaf, then Mid goes between the two.
  list.Register(TRegLeaf::StaticClass(), TValueA::StaticClass());
  list.Register(TRegBase::StaticClass(), TValueB::StaticClass());
  list.Register(TRegMid::StaticClass(), TValueC::StaticClass());
  EXPECT_EQ(Order(list),
            (std::vector<std::string>{"TRegBase=TValueB", "TRegMid=TValueC", "TRegLeaf=TValueA"}));
}

TEST(RegisteredClassList, TheMostSpecificRegisteredAncestorAnswers) {
  TcxRegisteredClassList list;
  list.Register(TRegLeaf::StaticClass(), TValueA::StaticClass());
  list.Register(TRegBase::StaticClass(), TValueB::StaticClass());
  struct Case {
    TClass Asked;
    TClass Expected;
  };
  // With only Base and Leaf registered, a lookup climbs from the class asked for to the nearest
  // entry. Deep reaches Leaf and gets TValueA; Mid passes over Leaf, its descendant, and gets
  // TValueB from Base.
  const Case cases[] = {
      {TRegLeaf::StaticClass(), TValueA::StaticClass()},
      {TRegDeep::StaticClass(), TValueA::StaticClass()}, // registered nowhere, ancestor Leaf
      {TRegMid::StaticClass(), TValueB::StaticClass()},  // between the two: Base answers
      {TRegSide::StaticClass(), TValueB::StaticClass()},
      {TRegBase::StaticClass(), TValueB::StaticClass()},
      {TRegOther::StaticClass(), nullptr},
      {TObject::StaticClass(), nullptr}, // an ancestor of every entry is none of theirs
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Asked->Name);
    EXPECT_EQ(list.FindClass(c.Asked), c.Expected);
  }
}

TEST(RegisteredClassList, FindReportsTheFirstDescendantWhenNoAncestorIsRegistered) {
  TcxRegisteredClassList list;
  list.Register(TRegSide::StaticClass(), TValueA::StaticClass());
  list.Register(TRegOther::StaticClass(), TValueA::StaticClass());
  list.Register(TRegLeaf::StaticClass(), TValueB::StaticClass());
  // Entries: Side, Other, Leaf, each appended (none is related to another).
  int index = 77;
  // Find returns false yet still sets index, here to 2, as Leaf is the only entry below Mid. The
  // value 77 is no valid position, so an index left alone would show.
  EXPECT_FALSE(list.Find(TRegMid::StaticClass(), index));
  EXPECT_EQ(list.Items(index).ItemClass, TRegLeaf::StaticClass());
  index = 77;
  // Side at 0 and Leaf at 2 both descend from Base; the lower position is reported.
  EXPECT_FALSE(list.Find(TRegBase::StaticClass(), index));
  EXPECT_EQ(list.Items(index).ItemClass, TRegSide::StaticClass()); // the lowest descendant
  index = 77;
  // TValueC is neither ancestor nor descendant of an entry, so index must keep the value it came
  // in with.
  EXPECT_FALSE(list.Find(TValueC::StaticClass(), index));
  EXPECT_EQ(index, 77);
  // A new ancestor goes before its first registered descendant.
  list.Register(TRegBase::StaticClass(), TValueC::StaticClass());
  // Base takes the position of Side, its first descendant, and the entries behind it move up by
  // one.
  EXPECT_EQ(list.Items(0).ItemClass, TRegBase::StaticClass());
}

TEST(RegisteredClassList, TheNewerOfTwoRegistrationsAnswersUntilUnregistered) {
  TcxRegisteredClassList list;
  list.Register(TRegMid::StaticClass(), TValueA::StaticClass());
  // A second registration of the same class adds an entry and does not replace the first, as the
  // count of 2 below confirms.
  list.Register(TRegMid::StaticClass(), TValueB::StaticClass());
  EXPECT_EQ(list.FindClass(TRegLeaf::StaticClass()), TValueB::StaticClass());
  // Both the class and the value must match for an entry to be removed.
  list.Unregister(TRegMid::StaticClass(), TValueC::StaticClass()); // no such pair
  EXPECT_EQ(list.Count(), 2);
  list.Unregister(TRegMid::StaticClass(), TValueB::StaticClass());
  // With the newer entry gone, the older one answers again. Asking for Leaf shows that this also
  // holds for a lookup through an ancestor.
  EXPECT_EQ(list.FindClass(TRegLeaf::StaticClass()), TValueA::StaticClass());
  list.Clear();
  EXPECT_EQ(list.FindClass(TRegMid::StaticClass()), nullptr);
}

// The typed registry: its families are checked where classes go in, and what comes out is a
// reference of the value family.
TEST(RegisteredClassList, TheTypedListRefusesClassesOutsideItsFamilies) {
  // The first parameter bounds the keys to TRegMid and its descendants, the second bounds the
  // values.
  TcxTypedRegisteredClassList<TRegMid, TObject> list;
  list.Register(TRegMid::StaticClass(), TValueA::StaticClass());
  list.Register(TClassRef<TRegMid>::Of<TRegLeaf>(), TValueB::StaticClass());
  // An ancestor of the key family, or a class of another family, is refused.
  EXPECT_THROW(list.Register(TRegBase::StaticClass(), TValueC::StaticClass()), EInvalidCast);
  // The class asked for is checked as well: Side is outside the key family, so the lookup throws
  // where the untyped list would return null.
  EXPECT_THROW(list.FindClass(TRegSide::StaticClass()), EInvalidCast);
  // The refused registration has left no entry behind.
  EXPECT_EQ(list.Count(), 2);
  // Deep is not registered and is answered by Leaf, its nearest ancestor in the list.
  EXPECT_EQ(list.FindClass(TRegDeep::StaticClass()).Class(), TValueB::StaticClass());
  EXPECT_EQ(list.FindClass(TRegMid::StaticClass()).Class(), TValueA::StaticClass());
  // The answer builds the value class.
  std::unique_ptr<TObject> made = list.FindClass(TRegLeaf::StaticClass()).Create();
  EXPECT_EQ(made->ClassType(), TValueB::StaticClass());
  TcxTypedRegisteredClassList<TRegBase, TValueA> values;
  // The key is valid here, so the exception can only come from the value, TValueB not being a
  // TValueA.
  EXPECT_THROW(values.Register(TRegBase::StaticClass(), TValueB::StaticClass()), EInvalidCast);
  EXPECT_EQ(values.Count(), 0);
}

TEST(RegisteredClasses, RegisterKeepsTheFirstDescriptionAndNamesAreCaseSensitive) {
  TcxRegisteredClasses classes;
  classes.Register(TRegMid::StaticClass(), "Mid|first");
  classes.Register(TRegLeaf::StaticClass(), "Leaf");
  classes.Register(TRegMid::StaticClass(), "Mid|second");
  // Stops the test on a wrong count, since the next lines index into the list.
  ASSERT_EQ(classes.Count(), 2);
  EXPECT_EQ(classes.Items(0), TRegMid::StaticClass());
  // The repeated registration of Mid changes neither its position nor its text.
  EXPECT_EQ(classes.Descriptions(0), "Mid|first");
  struct Case {
    const char* Name;
    TClass Expected;
  };
  const Case cases[] = {
      {"TRegLeaf", TRegLeaf::StaticClass()},
      {"tregleaf", nullptr},
      {"TREGLEAF", nullptr},
      {"TRegBase", nullptr}, // an ancestor that was not registered
      {"", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    EXPECT_EQ(classes.FindByClassName(c.Name), c.Expected);
  }
  classes.Unregister(TRegOther::StaticClass()); // absent: nothing happens
  classes.Unregister(TRegMid::StaticClass());
  EXPECT_EQ(classes.Count(), 1);
  EXPECT_EQ(classes.FindByClassName("TRegMid"), nullptr);
  // One entry remains, so 0 is the only valid index.
  EXPECT_THROW(classes.Items(1), EListError);
}

TEST(RegisteredClasses, TheStreamingFlagRegistersWithTheStoredDescriptions) {
  // The flag decides whether Register also makes the class known to the streaming system, which
  // GetClass queries.
  TcxRegisteredClasses plain(false), streamed(true);
  plain.Register(TGridTestComponent::StaticClass(), "plain");
  // Relies on the class not being registered at this point, so each test that registers it has to
  // take it out again.
  EXPECT_EQ(GetClass("TGridTestComponent"), nullptr);
  streamed.Register(TGridTestComponent::StaticClass(), "streamed");
  EXPECT_EQ(GetClass("TGridTestComponent"), TGridTestComponent::StaticClass());
  // The streaming registry outlives both lists, so the class is removed by hand.
  UnRegisterClass(TGridTestComponent::StaticClass());
}

TEST(ResourceTexts, AnOverrideReplacesOneRecordAndASecondReplacesTheFirst) {
  EXPECT_EQ(GetResourceString(&SGridTestCaption), "Sütun başlığı"_a);
  EXPECT_EQ(GetResourceString(&SGridTestHint), "Sürükleyin"_a);
  SetResourceString(&SGridTestCaption, "Kolon"_a);
  EXPECT_EQ(GetResourceString(&SGridTestCaption), "Kolon"_a);
  // The other record keeps its text: overrides are held per record.
  EXPECT_EQ(GetResourceString(&SGridTestHint), "Sürükleyin"_a);
  SetResourceString(&SGridTestCaption, "Başlık"_a);
  EXPECT_EQ(GetResourceString(&SGridTestCaption), "Başlık"_a);
}

TEST(ResourceTexts, RecordsOfHigherLibrariesAreFoundByTheirKey) {
  // Before registration the key is unknown, although the record itself exists. An earlier test
  // must therefore not register these strings.
  EXPECT_EQ(FindRegisteredResourceString("SGridTestCaption"), nullptr);
  RegisterResourceStrings({&SGridTestCaption, &SGridTestHint});
  EXPECT_EQ(FindRegisteredResourceString("SGridTestCaption"), &SGridTestCaption);
  EXPECT_EQ(FindRegisteredResourceString("SGridTestHint"), &SGridTestHint);
  EXPECT_EQ(FindRegisteredResourceString("sgridtestcaption"), nullptr); // keys keep their case
}

TEST(ObjectList, FreesItsObjectsFirstToLast) {
  // Declared outside the block so that it is still there when the list's destructor frees its
  // objects.
  std::vector<int> log;
  {
    TcxObjectList list;
    list.Clear(); // empty: nothing
    EXPECT_EQ(list.Add(new TCounted(log, 1)), 0);
    EXPECT_EQ(list.Add(new TCounted(log, 2)), 1);
    // Clear destroys the objects and leaves a list that can be filled again.
    list.Clear();
    EXPECT_EQ(log, (std::vector<int>{1, 2}));
    EXPECT_EQ(list.Count(), 0);
    list.Add(new TCounted(log, 3));
    list.Add(new TCounted(log, 4));
    // Two objects were added after Clear, so the valid indexes are 0 and 1.
    EXPECT_THROW(list.Items(2), EListError);
  }
  // Objects 3 and 4 were freed by the list's destructor, in the same order as Clear uses.
  EXPECT_EQ(log, (std::vector<int>{1, 2, 3, 4}));
}

TEST(InterfacedPersistent, AClassReferenceBuildsADescendantWithItsOwner) {
  // Declared before p, so the owner is still alive when the object that refers to it is destroyed.
  TOwnedSettings owner(nullptr);
  std::unique_ptr<TcxInterfacedPersistent> p(
      CreateInterfacedPersistent(TOwnedSettings::StaticClass(), &owner));
  EXPECT_EQ(p->ClassType(), TOwnedSettings::StaticClass());
  EXPECT_EQ(p->GetOwner(), &owner);
  // TRegLeaf does not descend from TcxInterfacedPersistent, so it is refused before an object is
  // made.
  EXPECT_THROW(CreateInterfacedPersistent(TRegLeaf::StaticClass(), &owner), EInvalidCast);
}

TEST(CxComponent, DesignTimeLinksAreStoredAndClearedWhenTheLinkedComponentGoes) {
  // Reading creates the components from the class names in the stream, so the class has to be
  // registered before ReadComponent runs.
  RegisterClass(TGridTestComponent::StaticClass());
  std::unique_ptr<TComponent> root(new TTestRoot);
  root->SetName("Root");
  auto* a = new TGridTestComponent(root.get());
  a->SetName("A");
  auto* b = new TGridTestComponent(root.get());
  b->SetName("B");
  // A is written before B, as it was created first. On reading, A's link therefore names a
  // component that does not exist yet and can be resolved only after B has been read.
  a->SetFakeComponentLink2(b);
  TMemoryStream stream;
  WriteComponent(&stream, root.get());

  std::unique_ptr<TComponent> copy(new TTestRoot);
  stream.SetPosition(0);
  ReadComponent(&stream, copy.get());
  auto* a2 = static_cast<TGridTestComponent*>(copy->FindComponent("A"));
  // The checks below dereference a2, so a failed lookup must end the test here.
  ASSERT_NE(a2, nullptr);
  EXPECT_EQ(a2->FakeComponentLink1(), nullptr);
  // The link must point to the B inside the copy, not to the original b.
  EXPECT_EQ(a2->FakeComponentLink2(), copy->FindComponent("B"));

  // A link to a component of another owner must not outlive it.
  std::unique_ptr<TComponent> other(new TGridTestComponent(nullptr));
  // Links 1 and 3 point to the same component, and then link 3 is cleared. Link 1 must still hear
  // of the destruction, so dropping one link may not cancel the notification that another one
  // needs.
  a->SetFakeComponentLink1(other.get());
  a->SetFakeComponentLink3(other.get());
  a->SetFakeComponentLink3(nullptr);
  other.reset();
  EXPECT_EQ(a->FakeComponentLink1(), nullptr);
  // Only links to the destroyed component are cleared; the one to b stays.
  EXPECT_EQ(a->FakeComponentLink2(), b);
  UnRegisterClass(TGridTestComponent::StaticClass());
}

TEST(SmallFunctions, DivRoundUpAndMakeSize) {
  struct Case {
    int A, B, Expected;
  };
  // Covers a remainder (7/2 gives 4), an exact division (6/2 stays 3), a zero dividend and a
  // dividend smaller than the divisor (1/5 gives 1).
  const Case cases[] = {{7, 2, 4}, {6, 2, 3}, {0, 5, 0}, {1, 5, 1}, {10, 1, 10}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.A) + "/" + std::to_string(c.B));
    EXPECT_EQ(DivRoundUp(c.A, c.B), c.Expected);
  }
  EXPECT_EQ(MakeSize(3, 4), TSize(3, 4));
}

// ---------------------------------------------------------------------------------------------
namespace {
// The input of one column; its Width acts as the weight when the available width is shared out.
struct TItemSpec {
  int Width, MinWidth;
  bool Fixed;
};
// Runs one complete distribution and returns the resulting widths in the order of Items. The items
// and the available width must be set before Calculate.
std::vector<int> Distribute(std::initializer_list<TItemSpec> Items, int Available) {
  TcxAutoWidthObject obj(int(Items.size()));
  for (const TItemSpec& s : Items) {
    TcxAutoWidthItem* item = obj.AddItem();
    // A new item holds -1 until Calculate has run, so a width that was never computed cannot pass
    // for a real 0.
    EXPECT_EQ(item->AutoWidth, -1);
    item->Width = s.Width;
    item->MinWidth = s.MinWidth;
    item->Fixed = s.Fixed;
  }
  obj.SetAvailableWidth(Available);
  obj.Calculate();
  std::vector<int> r;
  for (int i = 0; i < obj.Count(); ++i) r.push_back(obj.Items(i)->AutoWidth);
  return r;
}
} // namespace

TEST(AutoWidth, DistributesByWeightWithMinimumsAndCumulativeRounding) {
  struct Case {
    const char* Name;
    std::initializer_list<TItemSpec> Items;
    int Available;
    std::vector<int> Expected;
  };
  // Held at minimum: weights 100 and 300 would share 200 as 50 and 150; 50 is below 60, so the
  // first is held at 60 and the other gets 140. Cumulative rounding: the running totals of 10 are
  // 3.33, 6.67 and 10, rounded to 3, 7 and 10, which makes 3, 4, 3. Next pass: a quarter of 100 is
  // 25, below 40, so 60 is left for three items of 20. Minimums and fixed widths may exceed the
  // available width, as in 60, 60, 30 out of 100.
  const Case cases[] = {
      {"equal halves", {{100, 20, false}, {100, 20, false}}, 100, {50, 50}},
      {"held at minimum, rest to the other", {{100, 60, false}, {300, 10, false}}, 200, {60, 140}},
      {"cumulative rounding", {{1, 0, false}, {1, 0, false}, {1, 0, false}}, 10, {3, 4, 3}},
      {"share equal to the minimum holds",
       {{1, 3, false}, {1, 0, false}, {1, 0, false}},
       10,
       {3, 4, 3}},
      {"fixed only", {{30, 0, true}, {70, 100, true}}, 10, {30, 70}},
      {"fixed keep their width",
       {{30, 0, true}, {100, 0, false}, {100, 0, false}},
       130,
       {30, 50, 50}},
      {"minimums do not fit",
       {{100, 60, false}, {100, 60, false}, {50, 30, false}},
       100,
       {60, 60, 30}},
      {"zero width held at its minimum", {{0, 5, false}, {100, 0, false}}, 50, {5, 45}},
      {"holding one item moves the next pass's rounding",
       {{10, 40, false}, {10, 0, false}, {10, 0, false}, {10, 0, false}},
       100,
       {40, 20, 20, 20}},
      {"nothing to share", {{0, 0, false}, {0, 0, false}}, 80, {0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    EXPECT_EQ(Distribute(c.Items, c.Available), c.Expected);
  }
}

TEST(AutoWidth, SharesOfTheFreeItemsAddUpToTheWidthLeftForThem) {
  // The weights add up to 53, which rarely divides the width evenly. For 17, rounding each share
  // alone gives 2, 4, 0, 9, 1, which is only 16; rounding the running totals to 2, 6, 7, 16, 17
  // gives 2, 4, 1, 9, 1 and loses nothing.
  for (int available = 0; available <= 257; available += 17) {
    SCOPED_TRACE(available);
    std::vector<int> r = Distribute(
        {{7, 0, false}, {13, 0, false}, {1, 0, false}, {29, 0, false}, {3, 0, false}}, available);
    int sum = 0;
    for (int w : r) sum += w;
    EXPECT_EQ(sum, available);
  }
  TcxAutoWidthObject obj(2);
  obj.AddItem()->Width = 40;
  obj.AddItem()->Width = 2;
  // Width sums the widths that were put in and needs no Calculate first.
  EXPECT_EQ(obj.Width(), 42);
  EXPECT_THROW(obj.Items(2), EListError);
}
