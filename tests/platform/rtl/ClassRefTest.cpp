#include <gtest/gtest.h>

#include <map>
#include <unordered_set>

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/System.h"

namespace {

// A family built with an owner: an abstract root, a class built from a TShapeOwner, and a
// descendant that inherits the constructor's argument.
class TShapeOwner : public TObject {
  DECLARE_CLASS(TShapeOwner, TObject)
};
class TSpecialOwner : public TShapeOwner {
  DECLARE_CLASS(TSpecialOwner, TShapeOwner)
};
class TStranger : public TObject {
  DECLARE_CLASS(TStranger, TObject)
public:
  TStranger() = default;
};

int GShapesBuilt = 0;

class TShape : public TObject {
  DECLARE_CLASS(TShape, TObject)
public:
  using FactoryArg = TShapeOwner;
  explicit TShape(TShapeOwner* AOwner) : FOwner(AOwner) { ++GShapesBuilt; }
  virtual int Corners() const = 0;
  TShapeOwner* Owner() const { return FOwner; }

private:
  TShapeOwner* FOwner;
};
class TSquare : public TShape {
  DECLARE_CLASS(TSquare, TShape)
public:
  using TShape::TShape;
  int Corners() const override { return 4; }
};
class TNotchedSquare : public TSquare {
  DECLARE_CLASS(TNotchedSquare, TSquare)
public:
  using TSquare::TSquare;
  int Corners() const override { return 6; }
};

// A family with a class side of its own type: the writers' export type and name.
struct TWriterClassSide {
  virtual ~TWriterClassSide() = default;
  virtual int ExportType() const = 0;
  virtual AnsiString ExportName() const = 0;
};
template <class C> struct TWriterSide : TWriterClassSide {
  int ExportType() const override { return C::ExportType(); }
  AnsiString ExportName() const override { return C::ExportName(); }
};

class TWriter : public TObject {
  DECLARE_CLASS(TWriter, TObject)
public:
  using ClassSide = TWriterClassSide;
  template <class C> using ClassSideFor = TWriterSide<C>;
  static int ExportType() { return -1; }
  static AnsiString ExportName() { return ""; }
};
class TTextWriter : public TWriter {
  DECLARE_CLASS(TTextWriter, TWriter)
public:
  static int ExportType() { return 2; }
  static AnsiString ExportName() { return "Text"; }
};
// Answers its parent's class queries, as a class method not redefined does.
class TTabWriter : public TTextWriter {
  DECLARE_CLASS(TTabWriter, TTextWriter)
};

// A family whose one stateless instance stands for the class (painters, value types).
class TStep : public TObject {
  DECLARE_CLASS(TStep, TObject)
public:
  using ClassSide = TStep;
  template <class C> using ClassSideFor = C;
  virtual int Apply(int X) const = 0;
};
class TDoubleStep : public TStep {
  DECLARE_CLASS(TDoubleStep, TStep)
public:
  int Apply(int X) const override { return 2 * X; }
};
class TSquareStep : public TDoubleStep {
  DECLARE_CLASS(TSquareStep, TDoubleStep)
public:
  int Apply(int X) const override { return X * X; }
};

IMPLEMENT_CLASS(TShapeOwner, TObject)
IMPLEMENT_CLASS(TSpecialOwner, TShapeOwner)
IMPLEMENT_CLASS_FACTORY(TStranger, TObject)
IMPLEMENT_CLASS(TShape, TObject)
IMPLEMENT_CLASS_FACTORY(TSquare, TShape)
IMPLEMENT_CLASS_FACTORY(TNotchedSquare, TSquare)
IMPLEMENT_CLASS(TWriter, TObject)
IMPLEMENT_CLASS(TTextWriter, TWriter)
IMPLEMENT_CLASS(TTabWriter, TTextWriter)
IMPLEMENT_CLASS(TStep, TObject)
IMPLEMENT_CLASS(TDoubleStep, TStep)
IMPLEMENT_CLASS(TSquareStep, TDoubleStep)

using TShapeClass = TClassRef<TShape, TShapeOwner>;

TEST(ClassRef, CreateBuildsTheReferencedClassWithItsArgumentAndHandsItOver) {
  TSpecialOwner owner;
  struct Case {
    TShapeClass Class;
    TShapeOwner* Owner;
    const char* Name;
    int Corners;
  };
  const Case cases[] = {
      {TShapeClass::Of<TSquare>(), &owner, "TSquare", 4},
      {TShapeClass::Of<TNotchedSquare>(), &owner, "TNotchedSquare", 6},
      {TShapeClass::Of<TSquare>(), nullptr, "TSquare", 4}, // a null argument is passed on
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    std::unique_ptr<TShape> made = c.Class.Create(c.Owner);
    ASSERT_TRUE(made);
    EXPECT_EQ(made->ClassType(), c.Class.Class());
    EXPECT_EQ(made->ClassName(), c.Name);
    EXPECT_EQ(made->Corners(), c.Corners);
    EXPECT_EQ(made->Owner(), c.Owner);
  }
  // A class that takes no argument ignores the one given.
  TShapeOwner ignored;
  EXPECT_EQ(TClassRef<TObject>::Of<TStranger>().Create(&ignored)->ClassType(),
            TStranger::StaticClass());
}

TEST(ClassRef, CreateRefusesWhatCannotBeBuiltAndBuildsNothing) {
  TStranger stranger;
  TShapeOwner owner;
  struct Case {
    const char* Name;
    TClassRef<TObject> Class;
    TObject* Arg;
    const char* Message;
  };
  const Case cases[] = {
      {"nil class", nullptr, &owner, "TClassRef<TObject>: a nil class reference cannot be used"},
      {"abstract class", TShape::StaticClass(), &owner,
       "TClassRef<TObject>: TShape is abstract and cannot be created"},
      {"argument of another class", TSquare::StaticClass(), &stranger,
       "TClassRef<TObject>: TSquare is created with a TShapeOwner, not with a TStranger"},
  };
  GShapesBuilt = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    try {
      c.Class.Create(c.Arg);
      ADD_FAILURE() << "no exception";
    } catch (const EInvalidCast& e) {
      EXPECT_EQ(e.Message().rfind(c.Message, 0), 0u) << e.Message();
    }
  }
  EXPECT_EQ(GShapesBuilt, 0);
  EXPECT_FALSE(TClassRef<TObject>(nullptr).CanCreate());
  EXPECT_FALSE(TClassRef<TObject>(TShape::StaticClass()).CanCreate());
  EXPECT_TRUE(TClassRef<TObject>(TSquare::StaticClass()).CanCreate());
}

TEST(ClassRef, AClassOfAnotherFamilyIsRefusedWhenTheReferenceIsMade) {
  try {
    TShapeClass ref = TStranger::StaticClass();
    ADD_FAILURE() << "accepted " << ref.Name();
  } catch (const EInvalidCast& e) {
    EXPECT_EQ(e.Message(), "TClassRef<TShape>: TStranger is not a TShape");
  }
  // The family's root and null are accepted.
  EXPECT_EQ(TShapeClass(TShape::StaticClass()).Class(), TShape::StaticClass());
  EXPECT_EQ(TShapeClass(nullptr).Class(), nullptr);
}

TEST(ClassRef, NameParentAndInheritanceAreThoseOfTheClass) {
  TShapeClass notched = TShapeClass::Of<TNotchedSquare>();
  EXPECT_EQ(notched.Name(), "TNotchedSquare");
  EXPECT_EQ(notched.Parent(), TSquare::StaticClass());
  EXPECT_TRUE(notched.InheritsFrom<TSquare>());
  EXPECT_TRUE(notched.InheritsFrom(TShape::StaticClass()));
  EXPECT_TRUE(notched.InheritsFrom<TNotchedSquare>());
  EXPECT_FALSE(TShapeClass::Of<TSquare>().InheritsFrom<TNotchedSquare>());
  EXPECT_FALSE(notched.InheritsFrom<TShapeOwner>());
  TShapeClass none;
  EXPECT_EQ(none.Name(), "nil");
  EXPECT_EQ(none.Parent(), nullptr);
  EXPECT_FALSE(none.InheritsFrom<TObject>());
}

TEST(ClassRef, ReferencesCompareWidenAndKeyContainersByClass) {
  TClassRef<TSquare, TShapeOwner> square = TClassRef<TSquare, TShapeOwner>::Of<TSquare>();
  TShapeClass widened = square; // a descendant family's reference widens
  EXPECT_EQ(widened, square);
  EXPECT_EQ(widened, TSquare::StaticClass());
  EXPECT_NE(widened, TShapeClass::Of<TNotchedSquare>());
  EXPECT_TRUE(widened);
  EXPECT_FALSE(TShapeClass());
  std::unordered_set<TShapeClass> seen{widened, TShapeClass::Of<TNotchedSquare>(), square};
  EXPECT_EQ(seen.size(), 2u);
  std::map<TShapeClass, int> ordered{{widened, 1}};
  EXPECT_EQ(ordered.count(TShapeClass::Of<TSquare>()), 1u);
}

TEST(ClassRef, TheClassSideAnswersEachClassesClassMethods) {
  using TWriterClass = TClassRef<TWriter>;
  struct Case {
    TWriterClass Class;
    int Type;
    const char* Name;
  };
  const Case cases[] = {
      {TWriterClass::Of<TWriter>(), -1, ""},
      {TWriterClass::Of<TTextWriter>(), 2, "Text"},
      {TWriterClass::Of<TTabWriter>(), 2, "Text"}, // the parent's class methods
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Class.Name());
    EXPECT_EQ(c.Class->ExportType(), c.Type);
    EXPECT_EQ(c.Class.Side().ExportName(), c.Name);
  }
  // One side object per class, the same at every call.
  EXPECT_EQ(&TWriterClass::Of<TTextWriter>().Side(), &TWriterClass::Of<TTextWriter>().Side());
  EXPECT_NE(&TWriterClass::Of<TTextWriter>().Side(), &TWriterClass::Of<TTabWriter>().Side());
  try {
    TWriterClass().Side();
    ADD_FAILURE() << "no exception";
  } catch (const EInvalidCast& e) {
    EXPECT_EQ(e.Message().rfind("TClassRef<TWriter>: a nil class reference", 0), 0u);
  }
}

TEST(ClassRef, AStatelessInstanceStandsForItsClassAsItsClassSide) {
  using TStepClass = TClassRef<TStep>;
  EXPECT_EQ(TStepClass::Of<TDoubleStep>()->Apply(5), 10);
  EXPECT_EQ(TStepClass::Of<TSquareStep>()->Apply(5), 25);
  EXPECT_EQ(TStepClass::Of<TSquareStep>()->ClassType(), TSquareStep::StaticClass());
  // A reference made from the untyped class, or widened from a descendant family's, reaches
  // the same instance.
  TClassRef<TDoubleStep> narrow = TClassRef<TDoubleStep>::Of<TSquareStep>();
  TStepClass fromClass = TSquareStep::StaticClass();
  EXPECT_EQ(&TStepClass(narrow).Side(), &TStepClass::Of<TSquareStep>().Side());
  EXPECT_EQ(&fromClass.Side(), &TStepClass::Of<TSquareStep>().Side());
  // An abstract class has no instance to stand for it.
  try {
    TStepClass(TStep::StaticClass())->Apply(1);
    ADD_FAILURE() << "no exception";
  } catch (const EInvalidCast& e) {
    EXPECT_EQ(e.Message(), "TClassRef<TStep>: TStep has no class side");
  }
  // A family without a class side has none for any class.
  EXPECT_EQ(TSquare::StaticClass()->ClassSide, nullptr);
}

} // namespace
