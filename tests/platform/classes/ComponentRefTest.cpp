#include <gtest/gtest.h>

#include <memory>

#include "platform/classes/Classes.h"

namespace {

class TTheme : public TComponent {
  DECLARE_CLASS(TTheme, TComponent)
public:
  using TComponent::TComponent;
};

// A component with one link to a theme, forwarding its notifications as every holder does, and
// counting the times the link was cleared.
class TThemed : public TComponent {
  DECLARE_CLASS(TThemed, TComponent)
public:
  using TComponent::TComponent;
  TTheme* Theme() const { return FTheme; }
  bool SetTheme(TTheme* Value) { return FTheme.Set(Value); }
  int Cleared = 0;

protected:
  void Notification(TComponent* AComponent, TOperation Operation) override {
    TComponent::Notification(AComponent, Operation);
    if (FTheme.Notification(AComponent, Operation)) ++Cleared;
  }

private:
  TComponentRef<TTheme> FTheme{this};
};

// A component with two links that may name one component (a small and a large image list).
class TTwoLists : public TComponent {
  DECLARE_CLASS(TTwoLists, TComponent)
public:
  using TComponent::TComponent;
  TComponentRef<TTheme> Small{this};
  TComponentRef<TTheme> Large{this};
  int Cleared = 0;

protected:
  void Notification(TComponent* AComponent, TOperation Operation) override {
    TComponent::Notification(AComponent, Operation);
    if (Small.Notification(AComponent, Operation)) ++Cleared;
    if (Large.Notification(AComponent, Operation)) ++Cleared;
  }
};

IMPLEMENT_CLASS(TTheme, TComponent)
IMPLEMENT_CLASS(TThemed, TComponent)
IMPLEMENT_CLASS(TTwoLists, TComponent)

TEST(ComponentRef, AFreedComponentClearsTheReferenceOnce) {
  auto holder = std::make_unique<TThemed>(nullptr);
  auto* theme = new TTheme(nullptr);
  EXPECT_TRUE(holder->SetTheme(theme));
  EXPECT_EQ(holder->Theme(), theme);
  EXPECT_EQ(theme->FreeNotificationCount(), 1);
  EXPECT_FALSE(holder->SetTheme(theme)) << "the same component is no change";
  delete theme;
  EXPECT_EQ(holder->Theme(), nullptr);
  EXPECT_EQ(holder->Cleared, 1);
  EXPECT_EQ(holder->FreeNotificationCount(), 0);
}

TEST(ComponentRef, ReassigningLinksTheNewComponentAndUnlinksTheOld) {
  auto holder = std::make_unique<TThemed>(nullptr);
  auto first = std::make_unique<TTheme>(nullptr);
  auto second = std::make_unique<TTheme>(nullptr);
  holder->SetTheme(first.get());
  EXPECT_TRUE(holder->SetTheme(second.get()));
  EXPECT_EQ(first->FreeNotificationCount(), 0);
  EXPECT_EQ(second->FreeNotificationCount(), 1);
  first.reset(); // no longer referenced: the holder is not told
  EXPECT_EQ(holder->Cleared, 0);
  EXPECT_EQ(holder->Theme(), second.get());
  EXPECT_TRUE(holder->SetTheme(nullptr));
  EXPECT_EQ(second->FreeNotificationCount(), 0);
  EXPECT_EQ(holder->FreeNotificationCount(), 0);
}

TEST(ComponentRef, DestroyingTheHolderUnlinksTheReferencedComponent) {
  auto theme = std::make_unique<TTheme>(nullptr);
  {
    TThemed holder(nullptr);
    holder.SetTheme(theme.get());
    ASSERT_EQ(theme->FreeNotificationCount(), 1);
  }
  EXPECT_EQ(theme->FreeNotificationCount(), 0);
  // A reference that goes while its holder lives on unlinks too.
  TThemed holder(nullptr);
  {
    auto ref = std::make_unique<TComponentRef<TTheme>>(&holder);
    ref->Set(theme.get());
    EXPECT_EQ(theme->FreeNotificationCount(), 1);
  }
  EXPECT_EQ(theme->FreeNotificationCount(), 0);
  EXPECT_EQ(holder.FreeNotificationCount(), 0);
}

TEST(ComponentRef, TwoHoldersOfOneComponentAreBothClearedAndNeitherDangles) {
  auto a = std::make_unique<TThemed>(nullptr);
  auto b = std::make_unique<TThemed>(nullptr);
  auto* theme = new TTheme(nullptr);
  a->SetTheme(theme);
  b->SetTheme(theme);
  EXPECT_EQ(theme->FreeNotificationCount(), 2);
  a.reset(); // b's link stays
  EXPECT_EQ(theme->FreeNotificationCount(), 1);
  delete theme;
  EXPECT_EQ(b->Theme(), nullptr);
  EXPECT_EQ(b->Cleared, 1);
}

TEST(ComponentRef, AComponentOfTheSameOwnerIsClearedThroughTheOwner) {
  auto owner = std::make_unique<TComponent>(nullptr);
  auto* holder = new TThemed(owner.get());
  auto* theme = new TTheme(owner.get());
  holder->SetTheme(theme);
  EXPECT_EQ(theme->FreeNotificationCount(), 0) << "siblings need no registration";
  delete theme;
  EXPECT_EQ(holder->Theme(), nullptr);
  EXPECT_EQ(holder->Cleared, 1);
  // The owner frees its components without telling their siblings; a holder freed after the
  // component it references must not touch it (AddressSanitizer watches).
  auto* late = new TThemed(owner.get());
  auto* early = new TTheme(owner.get());
  late->SetTheme(early);
  late->SetComponentIndex(0); // freed after the theme (the owner frees from the end)
  owner.reset();
}

// Two references of one holder naming one component share its link: letting it go through one of
// them (a new component, none, or the reference itself destroyed) keeps the other told of its
// destruction, and the link goes with the last one.
TEST(ComponentRef, TwoReferencesOfOneHolderShareTheLinkUntilTheLastLetsGo) {
  enum Step { Reassign, Clear, Destroy };
  for (Step step : {Reassign, Clear, Destroy}) {
    SCOPED_TRACE(int(step));
    auto holder = std::make_unique<TTwoLists>(nullptr);
    auto* shared = new TTheme(nullptr);
    auto other = std::make_unique<TTheme>(nullptr);
    auto extra = std::make_unique<TComponentRef<TTheme>>(holder.get());
    holder->Small.Set(shared);
    extra->Set(shared);
    holder->Large.Set(shared);
    if (step == Reassign) extra->Set(other.get());
    if (step == Clear) extra->Set(nullptr);
    if (step == Destroy) extra.reset();
    EXPECT_EQ(shared->FreeNotificationCount(), 1);
    holder->Small.Set(nullptr);
    EXPECT_EQ(shared->FreeNotificationCount(), 1) << "the large list still names it";
    holder->Small.Set(shared);
    delete shared; // both are cleared, and nothing dangles (AddressSanitizer watches)
    EXPECT_EQ(holder->Small.Get(), nullptr);
    EXPECT_EQ(holder->Large.Get(), nullptr);
    EXPECT_EQ(holder->Cleared, 2);
    EXPECT_EQ(holder->FreeNotificationCount(), step == Reassign ? 1 : 0);
  }
}

TEST(ComponentRef, TheLastReferenceToLetGoUnlinks) {
  auto holder = std::make_unique<TTwoLists>(nullptr);
  auto shared = std::make_unique<TTheme>(nullptr);
  holder->Small.Set(shared.get());
  holder->Large.Set(shared.get());
  holder->Large.Set(nullptr);
  holder->Small.Set(nullptr);
  EXPECT_EQ(shared->FreeNotificationCount(), 0);
  EXPECT_EQ(holder->FreeNotificationCount(), 0);
  shared.reset();
  EXPECT_EQ(holder->Cleared, 0) << "a component no longer named tells nobody";
}

TEST(ComponentRef, AReferenceOutlivingItsHolderTouchesItNoMore) {
  auto theme = std::make_unique<TTheme>(nullptr);
  auto* holder = new TThemed(nullptr);
  auto ref = std::make_unique<TComponentRef<TTheme>>(holder);
  ref->Set(theme.get());
  delete holder; // unlinks the theme itself
  EXPECT_EQ(theme->FreeNotificationCount(), 0);
  EXPECT_EQ(ref->Holder(), nullptr);
  ref.reset(); // AddressSanitizer watches that the freed holder is not reached
}

} // namespace
