/*
 * Checks the engine's base classes: update locks, assignment, cloning, comparison and streaming of
 * base objects, published properties reached by name, the owning cache, the class maps and checked
 * class references. TTestObject logs its lock changes and can refuse an assignment, which makes
 * the bracket around DoAssign visible from outside. The animal classes and their map items form a
 * small tree for the lookups. The map is a singleton, so its fixture releases it after each test
 * to keep registrations apart.
 */
#include "printing/engine/dxBase.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "platform/classes/TypInfo.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Streams.h"
#include "platform/rtl/Variants.h"
#include "printing/engine/dxPSUtl.h"

namespace {

// Carries an integer, a string and a floating-point property, so that streaming and setting by
// name meet three kinds of value.
class TTestObject : public TdxBaseObject {
  DECLARE_CLASS(TTestObject, TdxBaseObject)
public:
  TTestObject() = default;
  Integer Width() const { return FWidth; }
  void SetWidth(Integer Value) { FWidth = Value; }
  AnsiString Caption() const { return FCaption; }
  void SetCaption(const AnsiString& Value) { FCaption = Value; }
  double Scale() const { return FScale; }
  void SetScale(double Value) { FScale = Value; }
  bool IsEqual(const TdxBaseObject* Other) const override {
    // The cast yields null for a null pointer or another class, and the test of o guards the field
    // reads after it. Width and caption are what is compared here.
    auto* o = dynamic_cast<const TTestObject*>(Other);
    return inherited::IsEqual(Other) && o && o->FWidth == FWidth && o->FCaption == FCaption;
  }
  // One entry per LockUpdate call: true when updates become locked, false when they are released.
  std::vector<bool> Locks;
  bool FailAssign = false;

protected:
  void DoAssign(TdxBaseObject* Source) override {
    auto* s = static_cast<TTestObject*>(Source);
    // Thrown before a field is copied, so a refused target keeps its values. The source's flag
    // counts too: a clone starts with its own flag off, and only the original can make cloning
    // fail.
    if (FailAssign || s->FailAssign) throw EConvertError("refused");
    FWidth = s->FWidth;
    FCaption = s->FCaption;
    FScale = s->FScale;
  }
  void LockUpdate(bool Locked) override {
    Locks.push_back(Locked);
    inherited::LockUpdate(Locked);
  }

private:
  Integer FWidth = 0;
  AnsiString FCaption;
  double FScale = 1;
};

class TOtherObject : public TdxBaseObject {
  DECLARE_CLASS(TOtherObject, TdxBaseObject)
public:
  TOtherObject() = default;
};

} // namespace

// These names are what the by-name test below looks up; Locks and FailAssign stay unpublished.
BEGIN_PUBLISHED(TTestObject, TdxBaseObject)
  PUBLISH_PROPERTY(Width)
  PUBLISH_PROPERTY(Caption)
  PUBLISH_PROPERTY(Scale)
END_PUBLISHED(TTestObject, TdxBaseObject)
IMPLEMENT_CLASS_FACTORY(TOtherObject, TdxBaseObject)

namespace {

TEST(dxBaseObjectTest, NestedLocksReportOnce) {
  TTestObject o;
  o.BeginUpdate();
  // The inner pair must not reach LockUpdate: three ends after two begins still leave just one
  // true and one false in the log.
  o.BeginUpdate();
  EXPECT_TRUE(o.IsUpdateLocked());
  o.EndUpdate();
  o.EndUpdate();
  o.EndUpdate(); // surplus: nothing
  EXPECT_EQ(o.Locks, (std::vector<bool>{true, false}));
  o.BeginUpdate();
  // Cancelling releases the lock without reporting it, so the log gains the true of BeginUpdate
  // but no closing false.
  o.CancelUpdate();
  EXPECT_FALSE(o.IsUpdateLocked());
  EXPECT_EQ(o.Locks, (std::vector<bool>{true, false, true}));
}

TEST(dxBaseObjectTest, AssignCloneAndEquality) {
  TTestObject a;
  a.SetWidth(7);
  a.SetCaption("Rapor");
  TTestObject b;
  b.Assign(&a);
  EXPECT_EQ(b.Width(), 7);
  // The pair shows that Assign itself brackets the copy with an update on the target.
  EXPECT_EQ(b.Locks, (std::vector<bool>{true, false}));
  EXPECT_TRUE(b.IsEqual(&a));
  a.Assign(&a); // itself: nothing, not even a lock
  EXPECT_TRUE(a.Locks.empty());

  std::unique_ptr<TdxBaseObject> clone = a.Clone();
  // The clone must have the runtime class of its source, although Clone returns a base pointer.
  ASSERT_EQ(clone->ClassType(), TTestObject::StaticClass());
  EXPECT_TRUE(a.IsEqual(clone.get()));
  TOtherObject other;
  // Both directions matter: the first fails on the cast in TTestObject, while the second runs the
  // inherited comparison, which must tell the classes apart by itself.
  EXPECT_FALSE(a.IsEqual(&other));
  EXPECT_FALSE(other.IsEqual(&a));

  // A failing DoAssign still closes the update bracket; a failing clone is not leaked.
  b.FailAssign = true;
  EXPECT_THROW(b.Assign(&a), EConvertError);
  EXPECT_FALSE(b.IsUpdateLocked());
  // Here b is the source, so its flag reaches DoAssign through s.
  EXPECT_THROW(b.Clone(), EConvertError);
  // A foreign source is the class library's conversion error.
  TPersistent p;
  // A plain TPersistent is no TdxBaseObject and must be turned away before DoAssign casts it.
  EXPECT_THROW(a.Assign(&p), EConvertError);
}

TEST(dxBaseObjectTest, StreamAndFileRoundTrip) {
  TTestObject a;
  a.SetWidth(42);
  a.SetCaption("Tüketim Raporu"_a);
  a.SetScale(0.75);
  TMemoryStream stream;
  a.SaveToStream(&stream);
  // Saving leaves the position at the end, and loading reads from the current position.
  stream.SetPosition(0);
  TTestObject b;
  b.LoadFromStream(&stream);
  EXPECT_EQ(b.Width(), 42);
  EXPECT_EQ(b.Caption(), "Tüketim Raporu"_a);
  EXPECT_DOUBLE_EQ(b.Scale(), 0.75);

  std::string file = std::string(::testing::TempDir()) + "dxBaseObject.bin";
  // Differs from both the 42 streamed above and the initial 0, so a match can come only from this
  // file.
  a.SetWidth(9);
  a.SaveToFile(file);
  TTestObject c;
  c.LoadFromFile(file);
  EXPECT_EQ(c.Width(), 9);
  // Removed first, so that the same name now stands for a missing file, which must raise.
  std::remove(file.c_str());
  EXPECT_THROW(c.LoadFromFile(file), EFOpenError);
}

TEST(dxPSUtlTest, PublishedPropertiesByName) {
  TTestObject o;
  // Found in lower case: the lookup ignores case. A null class, below, counts as having no
  // properties.
  EXPECT_TRUE(HasPublishedProperty(TTestObject::StaticClass(), "width"));
  EXPECT_FALSE(HasPublishedProperty(TTestObject::StaticClass(), "Height"));
  EXPECT_FALSE(HasPublishedProperty(nullptr, "Width"));
  SetPublishedPropValue(&o, "Width", 12);
  SetPublishedPropValue(&o, "Caption", "Sayaç"_a);
  SetPublishedPropValue(&o, "Scale", 1.5);
  // An unknown name is passed over without an exception, and the checks below show the other
  // values intact.
  SetPublishedPropValue(&o, "Missing", 3);
  EXPECT_EQ(o.Width(), 12);
  EXPECT_EQ(o.Caption(), "Sayaç"_a);
  EXPECT_DOUBLE_EQ(o.Scale(), 1.5);
}

TEST(dxCustomCacheTest, OwnsItsObjects) {
  // Counts through a pointer to a variable outside the cache, since the objects are gone when the
  // count is read.
  struct TCounted : TObject {
    int* Count;
    explicit TCounted(int* C) : Count(C) {}
    ~TCounted() override { ++*Count; }
  };
  int freed = 0;
  {
    TdxCustomCache cache;
    EXPECT_EQ(cache.Add(std::make_unique<TCounted>(&freed)), 0);
    EXPECT_EQ(cache.Add(std::make_unique<TCounted>(&freed)), 1);
    EXPECT_EQ(cache.Count(), 2);
    // With two objects the valid indexes are 0 and 1, so 2 is the first one refused.
    EXPECT_THROW(cache.Items(2), EListError);
  }
  // The cache went out of scope with the block and freed both objects.
  EXPECT_EQ(freed, 2);
}

// A small hierarchy and its map items.
class TAnimal : public TObject {
  DECLARE_CLASS(TAnimal, TObject)
};
class TDog : public TAnimal {
  DECLARE_CLASS(TDog, TAnimal)
};
class TPuppy : public TDog {
  DECLARE_CLASS(TPuppy, TDog)
};
// Has no map item of its own, so a lookup has to climb to TAnimal.
class TCat : public TAnimal {
  DECLARE_CLASS(TCat, TAnimal)
};
// Items are registered as classes, not instances, so the paired class has to come from a static
// method. TDogItem and TOtherDogItem share TDog, which gives two candidates for one class.
#define TEST_MAP_ITEM(Item, Pair)                                                                  \
  class Item : public TdxCustomClassMapItem {                                                      \
    DECLARE_CLASS(Item, TdxCustomClassMapItem)                                                     \
  public:                                                                                          \
    static TClass PairClass() { return Pair::StaticClass(); }                                      \
  };
TEST_MAP_ITEM(TAnimalItem, TAnimal)
TEST_MAP_ITEM(TDogItem, TDog)
TEST_MAP_ITEM(TPuppyItem, TPuppy)
TEST_MAP_ITEM(TOtherDogItem, TDog)
#undef TEST_MAP_ITEM

class TTestClassMaps : public TdxCustomClassMaps {
  DECLARE_PS_SINGLETON(TTestClassMaps, TdxCustomClassMaps)
};
TTestClassMaps::TTestClassMaps(TInstanceKey Key) : TdxCustomClassMaps(Key) {}

} // namespace

IMPLEMENT_CLASS(TAnimal, TObject)
IMPLEMENT_CLASS(TDog, TAnimal)
IMPLEMENT_CLASS(TPuppy, TDog)
IMPLEMENT_CLASS(TCat, TAnimal)
IMPLEMENT_CLASS(TAnimalItem, TdxCustomClassMapItem)
IMPLEMENT_CLASS(TDogItem, TdxCustomClassMapItem)
IMPLEMENT_CLASS(TPuppyItem, TdxCustomClassMapItem)
IMPLEMENT_CLASS(TOtherDogItem, TdxCustomClassMapItem)
IMPLEMENT_CLASS(TTestClassMaps, TdxCustomClassMaps)

namespace {

struct TdxClassMapsFixture : ::testing::Test {
  TTestClassMaps* Maps = nullptr;
  void SetUp() override { Maps = TBasedxPSSingleton::Instance<TTestClassMaps>(); }
  // Without this the next test would find old registrations, and its expected count of 2 would be
  // off.
  void TearDown() override { TBasedxPSSingleton::ReleaseInstance<TTestClassMaps>(); }
  TClass Lookup(TClass C) { return Maps->GetMapItemClass(C).Class(); }
};

TEST_F(TdxClassMapsFixture, NearestAncestorWins) {
  Maps->Register(TdxClassMapItemClass::Of<TPuppyItem>());
  Maps->Register(TdxClassMapItemClass::Of<TDogItem>());
  Maps->Register(TdxClassMapItemClass::Of<TAnimalItem>()); // ancestors registered later do not hide
                                                           // the exact item
  EXPECT_EQ(Lookup(TPuppy::StaticClass()), TPuppyItem::StaticClass());
  EXPECT_EQ(Lookup(TDog::StaticClass()), TDogItem::StaticClass());
  EXPECT_EQ(Lookup(TCat::StaticClass()), TAnimalItem::StaticClass());
  // TObject lies above TAnimal, the topmost paired class, so nothing matches; null gets the same
  // answer.
  EXPECT_EQ(Lookup(TObject::StaticClass()), nullptr);
  EXPECT_EQ(Lookup(nullptr), nullptr);
  // With its exact item gone, TPuppy falls back to the item of its nearest paired ancestor, TDog.
  Maps->Unregister(TdxClassMapItemClass::Of<TPuppyItem>());
  EXPECT_EQ(Lookup(TPuppy::StaticClass()), TDogItem::StaticClass());
}

TEST_F(TdxClassMapsFixture, LaterEqualPairingWinsAndTwiceChangesNothing) {
  Maps->Register(TdxClassMapItemClass::Of<TDogItem>());
  // Asked before the second registration on purpose, so that a remembered answer would show up as
  // stale below.
  EXPECT_EQ(Lookup(TPuppy::StaticClass()), TDogItem::StaticClass());
  // An answer given before a registration is not given after it.
  Maps->Register(TdxClassMapItemClass::Of<TOtherDogItem>());
  EXPECT_EQ(Lookup(TPuppy::StaticClass()), TOtherDogItem::StaticClass());
  Maps->Register(TdxClassMapItemClass::Of<TDogItem>()); // already listed: stays where it was
  EXPECT_EQ(Maps->Count(), 2);
  // The later registration stands first in the list. Registering TDogItem again neither adds a
  // third entry nor moves it ahead.
  EXPECT_EQ(Maps->Items(0), TOtherDogItem::StaticClass());
  EXPECT_EQ(Lookup(TPuppy::StaticClass()), TOtherDogItem::StaticClass());
}

TEST(dxClassRefTest, CheckedCreateAndBase) {
  // TAnimal does not descend from TdxBaseObject, so the reference refuses it on construction,
  // before anything is created.
  EXPECT_THROW(TClassRef<TdxBaseObject>(TAnimal::StaticClass()), EInvalidCast);
  TClassRef<TdxBaseObject> ref(TTestObject::StaticClass());
  std::unique_ptr<TdxBaseObject> made = ref.Create();
  EXPECT_EQ(made->ClassType(), TTestObject::StaticClass());
  // An empty reference can be constructed; it fails only when asked to create.
  EXPECT_THROW(TClassRef<TdxBaseObject>().Create(), EInvalidCast);
  EXPECT_THROW(TdxClassMapItemClass::Of<TDogItem>().Create(), EInvalidCast); // abstract
}

} // namespace
