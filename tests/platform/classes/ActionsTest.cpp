/*
 * Checks how an action passes its state to linked clients, in which order its handlers run, and
 * what happens when an action, its list or the list's images are freed. A recording link and a
 * handler component write each call to a log, and the tests compare whole logs, so both the order
 * and the number of calls matter. A link receives nothing until SetAction joins it to an action.
 */
#include <gtest/gtest.h>

#include "platform/classes/Actions.h"

namespace {
// A client link that records what the action pushes to it.
class TRecordingLink : public TActionLink {
  DECLARE_CLASS(TRecordingLink, TActionLink)
public:
  using TActionLink::TActionLink;
  std::vector<std::string> Log;
  void SetCaption(const AnsiString& V) override { Log.push_back("Caption=" + V); }
  void SetEnabled(bool V) override { Log.push_back(V ? "Enabled" : "Disabled"); }
  void SetChecked(bool V) override { Log.push_back(V ? "Checked" : "Unchecked"); }

protected:
  void Change() override {
    Log.push_back("Change");
    TActionLink::Change();
  }
};
IMPLEMENT_CLASS(TRecordingLink, TActionLink)

class THandlers : public TComponent {
  DECLARE_CLASS(THandlers, TComponent)
public:
  using TComponent::TComponent;
  std::vector<std::string> Log;
  // The answer ListExecute gives. True ends the execution there, and the action's own handler is
  // not called.
  bool ListHandles = false;
  // Makes the update handler disable the action, which happens just before it would execute.
  bool DisableOnUpdate = false;
  void DoExecute(TObject*) { Log.push_back("Execute"); }
  void DoUpdate(TObject* Sender) {
    Log.push_back("Update");
    // The cast holds because DoUpdate is attached only as the OnUpdate handler of actions, which
    // pass themselves as Sender.
    if (DisableOnUpdate) static_cast<TCustomAction*>(Sender)->SetEnabled(false);
  }
  void ListExecute(TBasicAction*, bool& Handled) {
    Log.push_back("ListExecute");
    Handled = ListHandles;
  }
};
IMPLEMENT_CLASS(THandlers, TComponent)
} // namespace

TEST(Actions, StateReachesEveryLinkedClient) {
  TComponent owner(nullptr);
  auto* action = new TAction(&owner);
  TObject clientA, clientB;
  TRecordingLink a(&clientA), b(&clientB);
  a.SetAction(action);
  b.SetAction(action);
  EXPECT_EQ(action->ClientCount(), 2);
  action->SetCaption("Kaydet"_a);
  action->SetEnabled(false);
  action->SetEnabled(false); // unchanged: nothing pushed
  // Each real change gives two entries, the specific setter followed by Change, so the new caption
  // and the first disabling make four.
  const std::vector<std::string> want = {"Caption=" + "Kaydet"_a, "Change", "Disabled", "Change"};
  EXPECT_EQ(a.Log, want);
  EXPECT_EQ(b.Log, want);
  b.SetAction(nullptr);
  EXPECT_EQ(action->ClientCount(), 1);
  // Freeing the action unlinks the remaining clients, which are told.
  a.Log.clear();
  delete action;
  EXPECT_EQ(a.Action(), nullptr);
  EXPECT_EQ(a.Log, std::vector<std::string>{"Change"});
}

TEST(Actions, ExecuteAsksTheListFirstAndRefusesWhenDisabled) {
  TComponent owner(nullptr);
  auto* h = new THandlers(&owner);
  auto* list = new TActionList(&owner);
  auto* action = new TAction(&owner);
  action->SetActionList(list);
  action->SetOnExecute(MakeEvent<&THandlers::DoExecute>(h));
  action->SetOnUpdate(MakeEvent<&THandlers::DoUpdate>(h));
  list->SetOnExecute(MakeEvent<&THandlers::ListExecute>(h));
  TObject client;
  TRecordingLink link(&client);
  link.SetAction(action);

  // Nobody claims the execution in this first run, so all three steps happen: the update, the
  // list's handler, then the action's own.
  EXPECT_TRUE(link.Execute(h));
  EXPECT_EQ(action->ActionComponent(), h);
  EXPECT_EQ(h->Log, (std::vector<std::string>{"Update", "ListExecute", "Execute"}));
  h->Log.clear();
  h->ListHandles = true;
  // Execute reports success here too, since the list's handler did the work.
  EXPECT_TRUE(link.Execute());
  EXPECT_EQ(h->Log, (std::vector<std::string>{"Update", "ListExecute"}));
  h->Log.clear();
  h->DisableOnUpdate = true;
  // The enabled state is tested after the update handler has run. Disabling the action there
  // therefore stops this very execution, and neither execute handler is reached.
  EXPECT_FALSE(link.Execute());
  EXPECT_EQ(h->Log, (std::vector<std::string>{"Update"}));
  EXPECT_EQ(list->ActionCount(), 1);
  // The action belongs to the owner, not to the list, so it outlives the list and must drop its
  // pointer to it.
  delete list;
  EXPECT_EQ(action->ActionList(), nullptr);
}

TEST(Actions, IdleUpdateRefreshesEachLinkedActionOnce) {
  TComponent owner(nullptr);
  auto* h = new THandlers(&owner);
  auto* linked = new TAction(&owner);
  auto* unlinked = new TAction(&owner);
  linked->SetOnUpdate(MakeEvent<&THandlers::DoUpdate>(h));
  unlinked->SetOnUpdate(MakeEvent<&THandlers::DoUpdate>(h));
  TObject c1, c2;
  TRecordingLink l1(&c1), l2(&c2);
  l1.SetAction(linked);
  l2.SetAction(linked);
  IdleUpdateActions();
  // Both actions log to the same handlers, so a single entry shows two things: two links do not
  // update their action twice, and the unlinked action is left out.
  EXPECT_EQ(h->Log, std::vector<std::string>{"Update"});
}

// The list's images: another list tells the clients of every action of the list, the same one
// again tells nothing, and a freed list is forgotten and told. (The drawing layer's image list is
// a component; any component stands in for it here.)
TEST(Actions, TheListsImagesReachTheClientsOfItsActions) {
  // Declared first and so destroyed last: at the end of the test the links go before their
  // actions, and the actions before their list.
  TActionList list(nullptr);
  TAction first(nullptr), second(nullptr), outside(nullptr);
  first.SetActionList(&list);
  second.SetActionList(&list);
  TObject c1, c2, c3;
  TRecordingLink a(&c1), b(&c2), other(&c3);
  a.SetAction(&first);
  b.SetAction(&second);
  other.SetAction(&outside);
  EXPECT_EQ(list.Images<TComponent>(), nullptr);
  auto* images = new TComponent(nullptr);
  list.SetImages(images);
  EXPECT_EQ(list.Images<TComponent>(), images);
  list.SetImages(images);
  EXPECT_EQ(a.Log, std::vector<std::string>{"Change"});
  EXPECT_EQ(b.Log, std::vector<std::string>{"Change"});
  delete images;
  EXPECT_EQ(list.Images<TComponent>(), nullptr);
  // The second entry comes from freeing the images, as setting the same images again added none.
  EXPECT_EQ(a.Log, (std::vector<std::string>{"Change", "Change"}));
  EXPECT_TRUE(other.Log.empty());
}
