// Look-and-feel settings: the start values, assignment and inheritance along master chains to
// the application-wide object, the traces of change notifications down the chains (owners' and
// listeners' order, who hears what), controllers, the painter choice, storing, and listeners
// leaving during a notification.

#include <gtest/gtest.h>

#include "grid/foundation/cxLookAndFeels.h"
#include "platform/classes/Filer.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Streams.h"
#include "tests/grid/foundation/FoundationTestSupport.h"

namespace {

std::string Values(TcxLookAndFeelValues V) {
  std::string s;
  if (V.Contains(lfvKind)) s += "K";
  if (V.Contains(lfvNativeStyle)) s += "N";
  return s;
}

// Look-and-feels by name whose OnChanged calls are recorded as "name:values".
class LookAndFeelTest : public ::testing::Test, public TObject {
public:
  std::vector<std::string> Trace;
  std::map<TcxLookAndFeel*, std::string> Names;
  std::vector<std::unique_ptr<TcxLookAndFeel>> Owned;

  void SetUp() override { RootLookAndFeel()->SetAssignedValues({}); }
  void TearDown() override {
    Owned.clear();
    RootLookAndFeel()->SetAssignedValues({});
  }
  TcxLookAndFeel* Make(const std::string& Name, TcxLookAndFeel* Master = nullptr) {
    auto* l = Owned.emplace_back(std::make_unique<TcxLookAndFeel>(nullptr)).get();
    Names[l] = Name;
    l->SetMasterLookAndFeel(Master);
    l->SetOnChanged(MakeEvent<&LookAndFeelTest::Changed>(this));
    return l;
  }
  void Free(TcxLookAndFeel* L) {
    for (auto& p : Owned)
      if (p.get() == L) p.reset();
  }
  void Changed(TcxLookAndFeel* Sender, TcxLookAndFeelValues V) {
    Trace.push_back(Names[Sender] + ":" + Values(V));
  }
  using Lines = std::vector<std::string>;
};

TEST_F(LookAndFeelTest, ANewObjectInheritsTheApplicationDefaultsAndStoresNothing) {
  TcxLookAndFeel* l = Make("a");
  EXPECT_EQ(l->Kind(), lfUltraFlat);
  EXPECT_FALSE(l->NativeStyle());
  EXPECT_TRUE(l->AssignedValues().Empty());
  EXPECT_FALSE(IsStoredProp(l, "Kind"));
  EXPECT_FALSE(IsStoredProp(l, "NativeStyle"));
  EXPECT_FALSE(IsStoredProp(l, "AssignedValues"));
  EXPECT_EQ(l->GetMasterLookAndFeel(), RootLookAndFeel());
  EXPECT_EQ(RootLookAndFeel()->GetMasterLookAndFeel(), nullptr);
  l->SetKind(lfFlat);
  EXPECT_TRUE(IsStoredProp(l, "Kind"));
  EXPECT_FALSE(IsStoredProp(l, "NativeStyle"));
  EXPECT_EQ(Trace, Lines{"a:K"});
}

TEST_F(LookAndFeelTest, ControllersChangeEveryObjectWithoutItsOwnKind) {
  TcxLookAndFeel* a = Make("a");
  TcxLookAndFeel* b = Make("b", a);
  TcxLookAndFeel* own = Make("own");
  own->SetKind(lfStandard);
  Trace.clear();
  auto controller = std::make_unique<TcxLookAndFeelController>(nullptr);
  EXPECT_EQ(LookAndFeelControllerCount(), 1);
  controller->SetKind(lfFlat);
  EXPECT_EQ(a->Kind(), lfFlat);
  EXPECT_EQ(b->Kind(), lfFlat);
  EXPECT_EQ(own->Kind(), lfStandard);
  // Down the chain first, then the owner: b (a's listener) before a.
  EXPECT_EQ(Trace, (Lines{"b:K", "a:K"}));
  Trace.clear();
  controller->SetNativeStyle(true);
  EXPECT_EQ(Trace, (Lines{"b:N", "a:N", "own:N"}));
  // The last controller going resets the application defaults.
  Trace.clear();
  controller.reset();
  EXPECT_EQ(LookAndFeelControllerCount(), 0);
  EXPECT_EQ(RootLookAndFeel()->Kind(), lfUltraFlat);
  EXPECT_EQ(a->Kind(), lfUltraFlat);
  EXPECT_EQ(Trace, (Lines{"b:KN", "a:KN", "own:N"}));
}

TEST_F(LookAndFeelTest, SettingTheKindInEffectAssignsItWithoutNotification) {
  TcxLookAndFeel* a = Make("a");
  a->SetKind(lfUltraFlat);
  EXPECT_EQ(a->AssignedValues(), TcxLookAndFeelValues{lfvKind});
  EXPECT_TRUE(Trace.empty());
  // Assigned now: the application's change does not reach it.
  RootLookAndFeel()->SetKind(lfStandard);
  EXPECT_EQ(a->Kind(), lfUltraFlat);
  EXPECT_TRUE(Trace.empty());
}

TEST_F(LookAndFeelTest, AFreedMasterLeavesItsDependentsOnTheApplicationValues) {
  RootLookAndFeel()->SetKind(lfFlat);
  TcxLookAndFeel* master = Make("master");
  master->SetKind(lfStandard);
  master->SetNativeStyle(false); // the same as the application's
  TcxLookAndFeel* d = Make("d", master);
  EXPECT_EQ(d->Kind(), lfStandard);
  EXPECT_EQ(master->ListenerCount(), 1);
  Trace.clear();
  Free(master);
  EXPECT_EQ(d->Kind(), lfFlat);
  EXPECT_EQ(d->MasterLookAndFeel(), nullptr);
  EXPECT_EQ(Trace, Lines{"d:K"}) << "only the value that changed";
  // It listens to the application-wide object again.
  Trace.clear();
  RootLookAndFeel()->SetKind(lfStandard);
  EXPECT_EQ(Trace, Lines{"d:K"});
}

TEST_F(LookAndFeelTest, ClearingAssignedValuesFallsBackToTheMaster) {
  TcxLookAndFeel* master = Make("master");
  master->SetKind(lfFlat);
  TcxLookAndFeel* a = Make("a", master);
  a->SetKind(lfStandard);
  Trace.clear();
  a->SetAssignedValues({});
  EXPECT_EQ(a->Kind(), lfFlat);
  EXPECT_EQ(Trace, Lines{"a:K"});
  a->SetAssignedValues({});
  EXPECT_EQ(Trace, Lines{"a:K"}) << "no change, no notification";
}

TEST_F(LookAndFeelTest, MastersMoveTheListenerAndLoopsAreRefused) {
  TcxLookAndFeel* m1 = Make("m1");
  TcxLookAndFeel* m2 = Make("m2");
  m2->SetKind(lfStandard);
  TcxLookAndFeel* a = Make("a", m1);
  EXPECT_EQ(m1->ListenerCount(), 1);
  Trace.clear();
  a->SetMasterLookAndFeel(m2);
  EXPECT_EQ(m1->ListenerCount(), 0);
  EXPECT_EQ(m2->ListenerCount(), 1);
  EXPECT_EQ(Trace, Lines{"a:K"});
  a->SetMasterLookAndFeel(a); // itself: nothing
  EXPECT_EQ(a->MasterLookAndFeel(), m2);
  RootLookAndFeel()->SetMasterLookAndFeel(a); // the application-wide object: nothing
  EXPECT_EQ(RootLookAndFeel()->MasterLookAndFeel(), nullptr);
  // m2 -> a -> m2 would pass every change around for ever.
  EXPECT_THROW(m2->SetMasterLookAndFeel(a), EInvalidOperation);
  EXPECT_EQ(m2->MasterLookAndFeel(), nullptr);
  EXPECT_EQ(a->ListenerCount(), 0);
}

TEST_F(LookAndFeelTest, AssignCopiesOwnValuesAndTheMasterAsOneChange) {
  TcxLookAndFeel* master = Make("master");
  master->SetNativeStyle(true);
  TcxLookAndFeel* source = Make("source", master);
  source->SetKind(lfFlat);
  TcxLookAndFeel* target = Make("target");
  Trace.clear();
  target->Assign(source);
  EXPECT_EQ(target->Kind(), lfFlat);
  EXPECT_TRUE(target->NativeStyle());
  EXPECT_EQ(target->AssignedValues(), TcxLookAndFeelValues{lfvKind});
  EXPECT_EQ(target->MasterLookAndFeel(), master);
  EXPECT_EQ(Trace, Lines{"target:KN"});
}

TEST_F(LookAndFeelTest, ControllersListenOnlyToTheApplicationWideObject) {
  TcxLookAndFeel* a = Make("a");
  TcxLookAndFeelController controller(nullptr);
  a->AddListener(&controller);
  EXPECT_EQ(a->ListenerCount(), 0);
  RootLookAndFeel()->AddListener(&controller); // once only
  EXPECT_EQ(LookAndFeelControllerCount(), 1);
  a->AddListener(nullptr);
  a->RemoveListener(nullptr);
}

TEST_F(LookAndFeelTest, ListenersLeavingDuringANotificationDoNotMakeOthersMissIt) {
  // a, b, c and other listen to the application-wide object in this order. When a's owner is
  // told, it moves b over to "other" and frees c: b still hears the change (through "other"),
  // c is not called.
  TcxLookAndFeel* a = Make("a");
  TcxLookAndFeel* b = Make("b");
  TcxLookAndFeel* c = Make("c");
  TcxLookAndFeel* other = Make("other");
  struct TOwner : TObject {
    LookAndFeelTest* Test;
    TcxLookAndFeel *B, *C, *Other;
    void Changed(TcxLookAndFeel* Sender, TcxLookAndFeelValues V) {
      Test->Changed(Sender, V);
      B->SetMasterLookAndFeel(Other); // leaves the application-wide object's list
      Test->Free(C);
    }
  } owner;
  owner.Test = this;
  owner.B = b;
  owner.C = c;
  owner.Other = other;
  a->SetOnChanged(MakeEvent<&TOwner::Changed>(&owner));
  Trace.clear();
  RootLookAndFeel()->SetNativeStyle(true);
  // a heard it; b moved to "other", which heard it too and passed it on; c was freed before
  // its turn.
  EXPECT_EQ(Trace, (Lines{"a:N", "b:N", "other:N"}));
  EXPECT_TRUE(b->NativeStyle());
}

TEST_F(LookAndFeelTest, ThePainterFollowsKindAndNativeStyle) {
  TcxLookAndFeel* l = Make("l");
  EXPECT_EQ(l->GetPainter(), TcxUltraFlatLookAndFeelPainter::Instance());
  l->SetKind(lfFlat);
  EXPECT_EQ(l->GetPainter(), TcxFlatLookAndFeelPainter::Instance());
  l->SetKind(lfStandard);
  EXPECT_EQ(l->GetPainter(), TcxStandardLookAndFeelPainter::Instance());
  l->SetNativeStyle(true);
  EXPECT_EQ(l->GetPainter(), TcxStandardLookAndFeelPainter::Instance()) << "no theme library";
  {
    TFakeThemeScope theme;
    theme->AddClass("Button");
    EXPECT_EQ(l->GetPainter(), TcxWinXPLookAndFeelPainter::Instance());
    EXPECT_EQ(l->GetAvailablePainter({totButton}), TcxWinXPLookAndFeelPainter::Instance());
    EXPECT_EQ(l->GetAvailablePainter({totHeader}), TcxStandardLookAndFeelPainter::Instance());
    theme->SetActive(false);
    EXPECT_EQ(l->GetPainter(), TcxStandardLookAndFeelPainter::Instance()) << "themes off";
  }
}

TEST_F(LookAndFeelTest, StoredControllersSetTheApplicationValues) {
  auto root = std::make_unique<TTestRoot>();
  auto* controller = new TcxLookAndFeelController(root.get());
  controller->SetName("LookAndFeelController1");
  controller->SetKind(lfStandard);
  TMemoryStream stream;
  WriteComponent(&stream, root.get());
  const std::string text = ObjectBinaryToText(
      std::string(static_cast<const char*>(stream.Memory()), size_t(stream.Size())));
  EXPECT_NE(text.find("Kind = lfStandard"), std::string::npos) << text;
  EXPECT_EQ(text.find("NativeStyle"), std::string::npos) << text;
  root.reset();
  EXPECT_EQ(RootLookAndFeel()->Kind(), lfUltraFlat);
  auto copy = std::make_unique<TTestRoot>();
  stream.SetPosition(0);
  ReadComponent(&stream, copy.get());
  EXPECT_EQ(RootLookAndFeel()->Kind(), lfStandard);
  EXPECT_EQ(LookAndFeelControllerCount(), 1);
}

} // namespace
