/*
 * Exercises run-time access to published members by name, and the interface support beside it. The
 * property tests write through the by-name functions and read back through the ordinary accessors,
 * or the other way round, so both routes must agree. Later tests bind methods and fields of a form
 * by name, then check who counts references for plain counted objects, components and owned parts.
 * Names are matched without regard to case, but are returned as declared.
 */
#include <gtest/gtest.h>

#include "Fixtures.h"
#include "platform/rtl/Exceptions.h"

namespace {
struct TypInfoTest : ::testing::Test {
  // Each test gets a new box with its constructor's values, so changes do not carry over.
  TGaugeBox Box{nullptr};
};
} // namespace

TEST_F(TypInfoTest, PropertyListPutsAncestorsFirstAndKnowsKinds) {
  const auto& list = GetPropList(&Box);
  std::vector<std::string> names;
  for (PPropInfo p : list) names.push_back(p->Name());
  // Name and Tag come from the ancestor; the rest follow the order of the box's published block,
  // not the alphabet.
  const std::vector<std::string> want = {
      "Name", "Tag",  "Count",   "Kind", "Edges",  "Scale", "Caption", "Active",
      "Big",  "Mark", "Reading", "Pen",  "Limits", "Lines", "Partner", "OnChange"};
  EXPECT_EQ(names, want);
  struct Case {
    const char* Prop;
    TTypeKind Kind;
  };
  // The odd casing of some names tests the lookup. Active is a bool, yet it reports as an
  // enumeration, which is why it can later be read and set as "False" and "TRUE".
  const Case cases[] = {{"count", tkInteger}, {"KIND", tkEnumeration}, {"Edges", tkSet},
                        {"Scale", tkFloat},   {"Caption", tkLString},  {"Active", tkEnumeration},
                        {"Big", tkInt64},     {"Mark", tkChar},        {"Pen", tkClass},
                        {"Partner", tkClass}, {"OnChange", tkMethod},  {"Reading", tkVariant}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Prop);
    PPropInfo p = GetPropInfo(&Box, c.Prop);
    // Stops the test here, since the next check would dereference a null pointer.
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->Kind(), c.Kind);
  }
  EXPECT_EQ(GetPropInfo(&Box, "Nothing"), nullptr);
  EXPECT_EQ(GetPropInfo(&Box, "Partner")->PropType()->ClassType, TGaugeBox::StaticClass());
}

TEST_F(TypInfoTest, TypedAccessGoesThroughAccessors) {
  SetOrdProp(&Box, "Count", 42);
  SetEnumProp(&Box, "Kind", "gdigits");
  // Blanks around brackets and commas are accepted on input; the text read back below has none.
  SetSetProp(&Box, "Edges", "[ edRight , edBottom ]");
  SetFloatProp(&Box, "Scale", 2.5);
  SetStrProp(&Box, "Caption", "Sayaç"_a);
  // This value needs more than 32 bits, so a narrowing step on the way would show.
  SetOrdProp(&Box, "Big", INT64_C(1) << 40);
  EXPECT_EQ(Box.Count(), 42);
  EXPECT_EQ(Box.Kind(), gDigits);
  EXPECT_EQ(Box.Edges(), (TEdges{edRight, edBottom}));
  EXPECT_EQ(Box.Scale(), 2.5);
  EXPECT_EQ(Box.Caption(), "Sayaç"_a);
  EXPECT_EQ(Box.Big(), INT64_C(1) << 40);
  EXPECT_EQ(GetEnumProp(&Box, "Kind"), "gDigits");
  EXPECT_EQ(GetSetProp(&Box, "Edges"), "[edRight,edBottom]");
  EXPECT_EQ(GetSetProp(&Box, "Edges", false), "edRight,edBottom");
  EXPECT_EQ(GetEnumProp(&Box, "Active"), "False");
  SetEnumProp(&Box, "Active", "TRUE");
  EXPECT_TRUE(Box.Active());

  TGaugeBox other(nullptr);
  SetObjectProp(&Box, "Partner", &other);
  EXPECT_EQ(Box.Partner(), &other);
  TPanelForm form(nullptr);
  // The form is a component but not a TGaugeBox, so sharing a base class is not enough. The
  // refused call must leave the old partner in place.
  EXPECT_THROW(SetObjectProp(&Box, "Partner", &form), EPropertyError); // wrong class
  EXPECT_EQ(Box.Partner(), &other);
  // Null is accepted for a class property. It also detaches Box from a local object that is
  // destroyed before the fixture.
  SetObjectProp(&Box, "Partner", nullptr);
  EXPECT_EQ(Box.Partner(), nullptr);
}

TEST_F(TypInfoTest, BadNamesAndValuesAreRefusedWithoutChange) {
  struct Case {
    const char* Name;
    std::function<void()> Op;
    TClass Error;
    // Text that must occur somewhere in the message; the full wording is left open.
    const char* Names; // the message names the culprit
  };
  const TClass propErr = EPropertyError::StaticClass();
  const TClass convErr = EPropertyConvertError::StaticClass();
  const Case cases[] = {
      {"absent property", [&] { SetOrdProp(&Box, "Nope", 1); }, propErr, "Nope"},
      {"enum name outside", [&] { SetEnumProp(&Box, "Kind", "gWheel"); }, convErr, "gWheel"},
      {"set element outside", [&] { SetSetProp(&Box, "Edges", "[edLeft,edMid]"); }, convErr,
       "edMid"},
      {"set unclosed", [&] { SetSetProp(&Box, "Edges", "[edLeft"); }, convErr, "[edLeft"},
      {"kind mismatch", [&] { SetStrProp(&Box, "Count", "1"); }, propErr, "Integer"},
      {"integer text", [&] { SetPropValueText(&Box, "Count", "12a"); }, convErr, "12a"},
      {"integer range", [&] { SetPropValueText(&Box, "Count", "99999999999"); }, convErr,
       "99999999999"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    try {
      c.Op();
      // Reached only when the operation did not throw. It records a failure and lets the remaining
      // cases run.
      ADD_FAILURE() << "no exception";
    } catch (const Exception& e) {
      // Class references are compared for identity, so an exception of a derived class would not
      // pass.
      EXPECT_EQ(e.ClassType(), c.Error);
      EXPECT_NE(e.Message().find(c.Names), AnsiString::npos) << e.Message();
    }
  }
  // These are the constructor's values. A set written element by element would have left only
  // edLeft after "[edLeft,edMid]", so the whole text must be checked before anything is stored.
  EXPECT_EQ(Box.Count(), 3);
  EXPECT_EQ(Box.Kind(), gNeedle);
  EXPECT_EQ(Box.Edges(), (TEdges{edLeft, edTop}));
}

TEST_F(TypInfoTest, SettingByNameSkipsAbsentPropertiesAndUsesText) {
  // An absent name gives false here, whereas SetOrdProp raises an error for one.
  EXPECT_FALSE(SetPropValueText(&Box, "Missing", "1"));
  EXPECT_TRUE(SetPropValueText(&Box, "count", "7"));
  // 0.125 is exactly one eighth in binary, so the equality and the text below hold without
  // rounding.
  EXPECT_TRUE(SetPropValueText(&Box, "Scale", "0.125"));
  EXPECT_TRUE(SetPropValueText(&Box, "Mark", "Q"));
  EXPECT_EQ(Box.Count(), 7);
  EXPECT_EQ(Box.Scale(), 0.125);
  EXPECT_EQ(Box.Mark(), 'Q');
  EXPECT_EQ(GetPropValueText(&Box, GetPropInfo(&Box, "Scale")), "0.125");
}

TEST_F(TypInfoTest, VariantPropertiesGoThroughTheirAccessors) {
  PPropInfo reading = GetPropInfo(&Box, "Reading");
  EXPECT_TRUE(reading->Writable());
  EXPECT_TRUE(IsDefaultPropValue(&Box, reading)); // Unassigned: left out
  SetVariantProp(&Box, reading, Variant::MakeNull());
  EXPECT_TRUE(Box.Reading().IsNull());
  EXPECT_FALSE(IsDefaultPropValue(&Box, reading)); // Null is a value
  EXPECT_EQ(GetPropValueText(&Box, reading), "Null");
  SetVariantProp(&Box, "reading", Variant(Integer(12)));
  EXPECT_EQ(GetVariantProp(&Box, reading).VType(), varInteger);
  EXPECT_EQ(GetVariantProp(&Box, reading).AsInteger(), 12);
  // The text replaces the integer and changes the variant's type to a string; it is not converted
  // to the type held before.
  EXPECT_TRUE(SetPropValueText(&Box, "Reading", "Işık"_a));
  EXPECT_EQ(Box.Reading().VType(), varString);
  EXPECT_EQ(GetPropValueText(&Box, reading), "Işık"_a);
  // Variant access to another kind, and another access to the variant, are refused.
  EXPECT_THROW(GetVariantProp(&Box, "Count"), EPropertyError);
  EXPECT_THROW(SetOrdProp(&Box, reading, 1), EPropertyError);
  // The refused ordinal write must not have disturbed the value.
  EXPECT_EQ(Box.Reading().AsString(), "Işık"_a);
}

TEST_F(TypInfoTest, DefaultsAndStoredRules) {
  // The lookup result is passed on unchecked, so use only names that exist.
  auto isDefault = [&](const char* n) { return IsDefaultPropValue(&Box, GetPropInfo(&Box, n)); };
  EXPECT_TRUE(isDefault("Count"));
  EXPECT_TRUE(isDefault("Kind"));
  EXPECT_TRUE(isDefault("Edges"));
  EXPECT_TRUE(isDefault("Mark"));
  EXPECT_FALSE(isDefault("Caption")); // no default: always written
  // gNone is ordinal 0 and the empty set has no bits, yet neither is a default: the comparison is
  // with the published value, not with zero.
  Box.SetKind(gNone);
  Box.SetEdges({});
  EXPECT_FALSE(isDefault("Kind"));
  EXPECT_FALSE(isDefault("Edges"));
  // IsScaleStored answers false at 1.0 and true for other values, such as the 3 set next.
  EXPECT_FALSE(IsStoredProp(&Box, "Scale")); // member predicate
  Box.SetScale(3);
  EXPECT_TRUE(IsStoredProp(&Box, "Scale"));
  EXPECT_FALSE(IsStoredProp(&Box, "Name"));
}

TEST(TypInfo, EnumNamesAndValues) {
  // The null pointer only carries the type to the overload.
  PTypeInfo t = TypeInfoOf(static_cast<TGauge*>(nullptr));
  EXPECT_EQ(GetEnumName(t, 2), "gBar");
  // The four names have ordinals 0 to 3, so 4 is the first one outside. It gives an empty text,
  // while an unknown name gives -1.
  EXPECT_EQ(GetEnumName(t, 4), "");
  EXPECT_EQ(GetEnumValue(t, "GBAR"), 2);
  EXPECT_EQ(GetEnumValue(t, "gWheel"), -1);
  EXPECT_EQ(StringToSet(detail::TypeInfoFor<TEdges>::Get(), "[]"), 0);
  EXPECT_EQ(SetToString(detail::TypeInfoFor<TEdges>::Get(), 0), "[]");
  // The thread priorities keep the class library's names and ordinals (stored timer settings).
  PTypeInfo prio = TypeInfoOf(static_cast<TThreadPriority*>(nullptr));
  EXPECT_EQ(GetEnumName(prio, tpIdle), "tpIdle");
  EXPECT_EQ(GetEnumName(prio, tpTimeCritical), "tpTimeCritical");
  EXPECT_EQ(GetEnumValue(prio, "TPNORMAL"), int(tpNormal));
}

TEST(TypInfo, MethodsAndFieldsByName) {
  TPanelForm form(nullptr);
  const TMethodCode* code = MethodAddress(&form, "boxchange");
  ASSERT_NE(code, nullptr);
  EXPECT_EQ(MethodName(form.ClassType(), code), "BoxChange");
  EXPECT_EQ(MethodAddress(&form, "Missing"), nullptr);
  // Code alone cannot be called: the event pairs it with the instance it acts on.
  auto ev = TNotifyEvent::FromMethod(TMethod{&form, code});
  ASSERT_TRUE(ev.Assigned());
  ev(&form);
  EXPECT_EQ(form.Clicks, 1);

  TGaugeBox box(nullptr);
  SetMethodProp(&box, "OnChange", TMethod{&form, MethodAddress(&form, "OtherChange")});
  box.OnChange()(&box);
  // The first event added 1 and this one 100, so each reached its own handler on the same form.
  EXPECT_EQ(form.Clicks, 101);
  EXPECT_EQ(MethodName(form.ClassType(), GetMethodProp(&box, "OnChange").Code), "OtherChange");

  // The result is the address of the pointer member, not the pointer in it, which is still null
  // here. A caller can therefore assign the field through it.
  EXPECT_EQ(FieldAddress(&form, "box2"), static_cast<void*>(&form.Box2));
  EXPECT_EQ(FieldAddress(&form, "Box3"), nullptr);
}

// ---------------------------------------------------------------------------------------------
class IMeter : public virtual IInterface {
  DECLARE_INTERFACE_GUID(IMeter, "{6A1E2C3B-0001-4F00-9A00-00AA00BB00CC}")
public:
  virtual int Reading() = 0;

protected:
  // Protected, so an object cannot be deleted through this interface; its lifetime is left to the
  // implementing class.
  ~IMeter() = default;
};

namespace {
class TCountedMeter : public TInterfacedObject, public IMeter {
  DECLARE_CLASS(TCountedMeter, TInterfacedObject)
public:
  explicit TCountedMeter(bool* Freed) : FFreed(Freed) {}
  // The flag must outlive the object, and it is the only thing that can be read once the last
  // reference has gone.
  ~TCountedMeter() override { *FFreed = true; }
  int Reading() override { return 7; }

private:
  bool* FFreed;
};
IMPLEMENT_CLASS(TCountedMeter, TInterfacedObject)

class TMeterComponent : public TComponent, public IMeter {
  DECLARE_CLASS(TMeterComponent, TComponent)
public:
  using TComponent::TComponent;
  int Reading() override { return 9; }
};
IMPLEMENT_CLASS(TMeterComponent, TComponent)

// Counting goes to the owner when it answers IInterface, else there is none.
class TMeterPart : public TInterfacedPersistent, public IMeter {
  DECLARE_CLASS(TMeterPart, TInterfacedPersistent)
public:
  explicit TMeterPart(TPersistent* Owner) : FOwner(Owner) {}
  int Reading() override { return 3; }
  // This answer decides where the part's reference calls are sent.
  TPersistent* GetOwner() override { return FOwner; }

private:
  TPersistent* FOwner;
};
IMPLEMENT_CLASS(TMeterPart, TInterfacedPersistent)

class TCountingOwner : public TInterfacedPersistent {
  DECLARE_CLASS(TCountingOwner, TInterfacedPersistent)
public:
  int Refs = 0;
  // Both calls only move the number and free nothing at zero, so an owner can stand on the stack.
  int32_t _AddRef() override { return ++Refs; }
  int32_t _Release() override { return --Refs; }
};
IMPLEMENT_CLASS(TCountingOwner, TInterfacedPersistent)
} // namespace

TEST(Interfaces, InterfacedPersistentCountsThroughItsOwnerOnly) {
  TMeterPart alone(nullptr);
  IMeter* m = nullptr;
  ASSERT_TRUE(Supports(&alone, &m));
  EXPECT_EQ(m->Reading(), 3);
  // -1 means that no count is kept: this part has no owner to pass the call to.
  EXPECT_EQ(m->_AddRef(), -1);
  TCountingOwner owner;
  TMeterPart part(&owner);
  {
    // The reference is taken on the part but shows up in the owner's Refs, and leaving the block
    // gives it back.
    TInterfaceRef<IMeter> ref(&part);
    ASSERT_TRUE(ref);
    EXPECT_EQ(owner.Refs, 1);
  }
  EXPECT_EQ(owner.Refs, 0);
}

TEST(Interfaces, CountedObjectsLiveWhileReferencedComponentsAreNotCounted) {
  bool freed = false;
  // A new object starts without references, so the first TInterfaceRef below brings the count to
  // 1.
  auto* counted = new TCountedMeter(&freed);
  EXPECT_TRUE(Supports(counted, IMeter::IID)); // takes no reference: still alive
  {
    TInterfaceRef<IMeter> ref(counted);
    ASSERT_TRUE(ref);
    EXPECT_EQ(ref->Reading(), 7);
    EXPECT_EQ(counted->RefCount(), 1);
    // A copy takes its own reference. At the end of the block both are released, 2 to 0, and the
    // object is destroyed.
    TInterfaceRef<IMeter> copy = ref;
    EXPECT_EQ(counted->RefCount(), 2);
  }
  // The pointer counted is dangling by now, so the flag is checked instead.
  EXPECT_TRUE(freed);

  TMeterComponent comp(nullptr);
  IMeter* m = nullptr;
  ASSERT_TRUE(Supports(&comp, &m));
  EXPECT_EQ(m->Reading(), 9);
  // A component answers -1 and is not freed by the release, which matters because comp is a local.
  EXPECT_EQ(m->_Release(), -1);
  TGaugeBox box(nullptr);
  EXPECT_FALSE(Supports(&box, IMeter::IID));
}

TEST(Interfaces, GuidTextRoundTripsAndBadTextIsRefused) {
  TGUID g = StringToGUID("{6a1e2c3b-0001-4f00-9a00-00aa00bb00cc}");
  // The letters' case does not affect the value; the text written back is in capitals.
  EXPECT_EQ(g, IMeter::IID);
  EXPECT_EQ(GUIDToString(g), "{6A1E2C3B-0001-4F00-9A00-00AA00BB00CC}");
  // The last group has 11 digits instead of 12.
  EXPECT_THROW(StringToGUID("{6A1E2C3B-0001-4F00-9A00-00AA00BB00C}"), EConvertError);
  // Two extra digits stand in for the missing braces, so the text has the right length of 38 and a
  // length test alone would accept it.
  EXPECT_THROW(StringToGUID("6A1E2C3B-0001-4F00-9A00-00AA00BB00CC00"), EConvertError);
}
