/*
 * Checks that the singleton base keeps one instance for each exact class, refuses construction
 * from outside its own access functions, and has a factory that finalizes what it holds in reverse
 * order of registration. Three small classes write their init and final calls to a shared log; the
 * fixture empties it before a test and releases the three classes afterwards, so no instance
 * reaches the next test. The engine test runs without that fixture and therefore releases the
 * engine itself.
 */
#include "printing/engine/dxPSSngltn.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "printing/engine/dxPSEngn.h"
#include "printing/engine/dxPSGlbl.h"

namespace {

std::vector<std::string> GLog;

class TTestSingletonA : public TBasedxPSSingleton {
  DECLARE_PS_SINGLETON(TTestSingletonA, TBasedxPSSingleton)
protected:
  // ClassType() is the class of the actual object, so B and C, which inherit this override, log
  // under their own names.
  void InitializeInstance() override { GLog.push_back(std::string("init ") + ClassType()->Name); }
  void FinalizeInstance() override { GLog.push_back(std::string("final ") + ClassType()->Name); }
};
TTestSingletonA::TTestSingletonA(TInstanceKey Key) : TBasedxPSSingleton(Key) {}
IMPLEMENT_CLASS(TTestSingletonA, TBasedxPSSingleton)

class TTestSingletonB : public TTestSingletonA {
  DECLARE_PS_SINGLETON(TTestSingletonB, TTestSingletonA)
};
TTestSingletonB::TTestSingletonB(TInstanceKey Key) : TTestSingletonA(Key) {}
IMPLEMENT_CLASS(TTestSingletonB, TTestSingletonA)

class TTestSingletonC : public TTestSingletonA {
  DECLARE_PS_SINGLETON(TTestSingletonC, TTestSingletonA)
};
TTestSingletonC::TTestSingletonC(TInstanceKey Key) : TTestSingletonA(Key) {}
IMPLEMENT_CLASS(TTestSingletonC, TTestSingletonA)

struct TdxSingletonFixture : ::testing::Test {
  void SetUp() override { GLog.clear(); }
  void TearDown() override {
    // A test may have created only some of the three, or released one already, so these calls also
    // run for classes without an instance.
    TBasedxPSSingleton::ReleaseInstance<TTestSingletonA>();
    TBasedxPSSingleton::ReleaseInstance<TTestSingletonB>();
    TBasedxPSSingleton::ReleaseInstance<TTestSingletonC>();
  }
};

TEST_F(TdxSingletonFixture, OneInstancePerExactClass) {
  EXPECT_EQ(TBasedxPSSingleton::GetInstance<TTestSingletonA>(0), nullptr);
  EXPECT_TRUE(GLog.empty()); // access code 0 creates nothing
  auto* a = TBasedxPSSingleton::Instance<TTestSingletonA>();
  EXPECT_EQ(TBasedxPSSingleton::Instance<TTestSingletonA>(), a);
  auto* b = TBasedxPSSingleton::Instance<TTestSingletonB>();
  // The cast gives both pointers one type. B derives from A, yet asking for B must not return A's
  // instance.
  EXPECT_NE(static_cast<TTestSingletonA*>(b), a);
  EXPECT_EQ(TBasedxPSSingleton::GetInstance<TTestSingletonB>(0), b);
  EXPECT_EQ(GLog, (std::vector<std::string>{"init TTestSingletonA", "init TTestSingletonB"}));
  // Lookup goes by exact class, so releasing A leaves the instance of its descendant B in place.
  TBasedxPSSingleton::ReleaseInstance<TTestSingletonA>();
  EXPECT_EQ(TBasedxPSSingleton::GetInstance<TTestSingletonA>(0), nullptr);
  EXPECT_EQ(TBasedxPSSingleton::GetInstance<TTestSingletonB>(0), b);
}

TEST_F(TdxSingletonFixture, DirectConstructionAndBadCodesRaise) {
  try {
    TTestSingletonB direct;
    FAIL() << "constructed directly";
  } catch (const EdxPSSingleton& e) {
    EXPECT_EQ(e.Message(), "Access class TTestSingletonB through Instance only");
  }
  EXPECT_THROW(TdxPSEngine(), EdxPSSingleton);
  try {
    TBasedxPSSingleton::GetInstance<TTestSingletonA>(2);
    FAIL() << "code 2 accepted";
  } catch (const EdxPSSingleton& e) {
    EXPECT_EQ(e.Message(), "Illegal AccessCode 2 in GetInstance");
  }
  EXPECT_THROW(TdxPSSingletonFactory::GetInstance(3), EdxPSSingleton);
  // The refused call must not have left an instance of A behind.
  EXPECT_EQ(TBasedxPSSingleton::GetInstance<TTestSingletonA>(0), nullptr);
}

TEST_F(TdxSingletonFixture, FactoryReleasesTheLastRegisteredFirst) {
  // B, A, C differs from the order of declaration, so the expected C, A, B can only come from
  // reversing the order of registration.
  TBasedxPSSingleton::Instance<TTestSingletonB>();
  TBasedxPSSingleton::Instance<TTestSingletonA>();
  TBasedxPSSingleton::Instance<TTestSingletonC>();
  GLog.clear();
  TdxPSSingletonFactory::ReleaseInstance();
  EXPECT_EQ(TdxPSSingletonFactory::GetInstance(0), nullptr);
  EXPECT_EQ(GLog, (std::vector<std::string>{"final TTestSingletonC", "final TTestSingletonA",
                                            "final TTestSingletonB"}));
  // Every singleton went with the factory; asking again builds a new factory and instance.
  EXPECT_EQ(TBasedxPSSingleton::GetInstance<TTestSingletonA>(0), nullptr);
  EXPECT_NE(TBasedxPSSingleton::Instance<TTestSingletonA>(), nullptr);
  EXPECT_EQ(dxPSSingletonFactory()->Count(), 1);
}

TEST(dxPSEngineTest, RegistryPathAndSwitches) {
  TdxPSEngine* engine = GetPSEngine();
  EXPECT_EQ(GetPSEngine(), engine);
  EXPECT_EQ(engine->DesignTimeRegistryPath(), "Software\\Orvessa\\PrintingSystem\\DesignTime");
  EXPECT_TRUE(engine->SaveFormsLayout());
  EXPECT_FALSE(engine->DesignTimeLook());
  EXPECT_EQ(engine->GetRegistryPath(), ""); // nothing is stored by default
  engine->SetRunTimeRegistryPath("Software\\Tavro\\Printing");
  EXPECT_EQ(engine->GetRegistryPath(), "Software\\Tavro\\Printing");
  // The flag is global and is set back right after the check, since the code that follows expects
  // run-time behaviour.
  IsDesignTime = true;
  EXPECT_EQ(engine->GetRegistryPath(), engine->DesignTimeRegistryPath());
  IsDesignTime = false;
  EXPECT_FALSE(engine->GetThemesEnabled()); // the platform has no visual themes
  // The path set above lives in the instance: the engine built by the next GetPSEngine starts with
  // an empty one again.
  TBasedxPSSingleton::ReleaseInstance<TdxPSEngine>();
  EXPECT_EQ(GetPSEngine()->GetRegistryPath(), "");
}

} // namespace
