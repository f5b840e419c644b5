/*
 * Publishes events through the shared event system and checks who receives them, in what order,
 * and what becomes of the event object. Recording subscribers append their names to a log held by
 * the fixture, and a static counter on the test event shows how many events were freed.
 * PublishEvent takes the pointer by reference, frees a delivered event and sets the pointer to
 * null. The last test feeds the printer's own event types to their subscribers and compares the
 * handler calls, in order, with one expected list.
 */
#include "printing/engine/dxPSEvnt.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/classes/Classes.h"
#include "platform/rtl/ScopeExit.h"

namespace {

class TTestEvent : public TdxEvent {
  DECLARE_CLASS(TTestEvent, TdxEvent)
public:
  using TdxEvent::TdxEvent;
  // A derived event runs this destructor too, so Freed counts both event classes.
  ~TTestEvent() override { ++Freed; }
  static inline int Freed = 0;
};
IMPLEMENT_CLASS(TTestEvent, TdxEvent)

class TDerivedTestEvent : public TTestEvent {
  DECLARE_CLASS(TDerivedTestEvent, TTestEvent)
public:
  using TTestEvent::TTestEvent;
};
IMPLEMENT_CLASS(TDerivedTestEvent, TTestEvent)

// Writes its name to a shared log for each event it receives and runs an optional action.
class TRecordingSubscriber : public TdxEventSubscriber {
  DECLARE_CLASS(TRecordingSubscriber, TdxEventSubscriber)
public:
  TRecordingSubscriber(std::string Name, std::vector<std::string>& Log,
                       std::initializer_list<TdxEventClass> Classes)
      : TdxEventSubscriber(Classes), FName(std::move(Name)), FLog(Log) {}
  // ActiveEvent is set for the length of this call. Action runs last because a test destroys the
  // subscriber inside it, so no member may be touched after that call.
  void HandleEvent() override {
    FLog.push_back(FName);
    EXPECT_NE(ActiveEvent(), nullptr);
    if (Action) Action(ActiveEvent());
  }
  std::function<void(TdxEvent*)> Action;

private:
  std::string FName;
  // The log belongs to the fixture and must outlive the subscribers. They are locals of the test
  // bodies, so they go first.
  std::vector<std::string>& FLog;
};
IMPLEMENT_CLASS(TRecordingSubscriber, TdxEventSubscriber)

struct TdxEventFixture : ::testing::Test {
  std::vector<std::string> Log;
  std::unique_ptr<TRecordingSubscriber> Make(const char* Name,
                                             std::initializer_list<TdxEventClass> Classes = {
                                                 TTestEvent::StaticClass()}) {
    return std::make_unique<TRecordingSubscriber>(Name, Log, Classes);
  }
  // The pointer is this helper's own copy. PublishEvent sets that copy to null, and the caller's
  // temporary needs no clean-up.
  void Publish(TdxEvent* Event) {
    GetEventSystem()->PublishEvent(Event);
    EXPECT_EQ(Event, nullptr);
  }
  // Freed is static and carries over from test to test, so it starts again at zero here.
  void SetUp() override { TTestEvent::Freed = 0; }
};

TEST_F(TdxEventFixture, DeliveryInRegistrationOrderToExactClassesOnly) {
  // Subscribers register as they are constructed, so this declaration order is the delivery order
  // the log is compared with.
  auto a = Make("a"), b = Make("b"),
       derivedOnly = Make("derived", {TDerivedTestEvent::StaticClass()});
  auto disabled = Make("disabled");
  disabled->SetEnabled(false);
  Publish(new TTestEvent(nullptr));
  EXPECT_EQ(Log, (std::vector<std::string>{"a", "b"}));
  Log.clear();
  // A subscriber listing only the ancestor gets nothing of a descendant event.
  Publish(new TDerivedTestEvent(nullptr));
  EXPECT_EQ(Log, (std::vector<std::string>{"derived"}));
  EXPECT_EQ(TTestEvent::Freed, 2);
  EXPECT_EQ(a->ActiveEvent(), nullptr);
}

TEST_F(TdxEventFixture, HandledStopsDelivery) {
  auto a = Make("a"), b = Make("b");
  // Handled set by the first subscriber ends delivery, so b logs nothing although it listens to
  // the same class.
  a->Action = [](TdxEvent* e) { e->SetHandled(true); };
  Publish(new TTestEvent(nullptr));
  EXPECT_EQ(Log, (std::vector<std::string>{"a"}));
}

TEST_F(TdxEventFixture, SubscriberDestroyedDuringDeliveryIsSkipped) {
  auto a = Make("a");
  auto b = Make("b");
  auto c = Make("c");
  // b goes away while the event is still at a. Delivery must notice this, pass over b and carry on
  // with c.
  a->Action = [&](TdxEvent*) { b.reset(); };
  Publish(new TTestEvent(nullptr));
  EXPECT_EQ(Log, (std::vector<std::string>{"a", "c"}));
  // One that destroys itself is left alone afterwards.
  Log.clear();
  // In this second round a's action resets b again, which does nothing because b is already empty.
  // c then logs its name before it destroys itself.
  c->Action = [&](TdxEvent*) { c.reset(); };
  Publish(new TTestEvent(nullptr));
  EXPECT_EQ(Log, (std::vector<std::string>{"a", "c"}));
  EXPECT_EQ(TTestEvent::Freed, 2);
}

TEST_F(TdxEventFixture, NothingReachesASubscriberThatIsGone) {
  auto a = Make("a");
  a.reset();
  auto unregistered = Make("unregistered");
  unregistered->SetRegistered(false);
  Publish(new TTestEvent(nullptr));
  EXPECT_TRUE(Log.empty());
  EXPECT_EQ(TTestEvent::Freed, 1);
  unregistered->SetRegistered(true);
  Publish(new TTestEvent(nullptr));
  EXPECT_EQ(Log, (std::vector<std::string>{"unregistered"}));
}

TEST_F(TdxEventFixture, UnregisteredEventIsNeitherDeliveredNorFreed) {
  auto a = Make("a");
  Publish(new TTestEvent(nullptr));
  EXPECT_TRUE(GetEventSystem()->IsEventClassRegistered(TTestEvent::StaticClass()));
  Log.clear();
  TTestEvent::Freed = 0;
  auto event = std::make_unique<TTestEvent>(nullptr);
  // Unregistering through one event object takes its whole class out of the event system, as the
  // next check shows.
  event->SetRegistered(false);
  EXPECT_FALSE(GetEventSystem()->IsEventClassRegistered(TTestEvent::StaticClass()));
  TdxEvent* raw = event.get();
  // The pointer comes back unchanged, so the unique_ptr still owns the event and frees it once.
  // Had PublishEvent freed it, there would be a second delete.
  GetEventSystem()->PublishEvent(raw);
  EXPECT_EQ(raw, event.get());
  EXPECT_TRUE(Log.empty());
  EXPECT_EQ(TTestEvent::Freed, 0);
  // Publishing a null event is accepted and does nothing.
  TdxEvent* none = nullptr;
  GetEventSystem()->PublishEvent(none);
}

TEST_F(TdxEventFixture, FailingSubscriberGoesToTheApplicationHandler) {
  auto a = Make("a"), b = Make("b");
  a->Action = [](TdxEvent*) { throw Exception("subscriber failed"); };
  struct THandler : TObject {
    std::vector<std::string> Messages;
    void Handle(TObject*) {
      try {
        // The handler gets no exception object. It rethrows the current one to read its message,
        // which works only while that exception is being handled.
        throw;
      } catch (const Exception& e) {
        Messages.push_back(e.Message());
      }
    }
  } handler;
  {
    // The handler is a global and points to a local object, so it must be restored before that
    // object goes out of scope.
    TRestoreOnExit keep(ApplicationHandleException);
    ApplicationHandleException = MakeEvent<&THandler::Handle>(&handler);
    Publish(new TTestEvent(nullptr));
  }
  EXPECT_EQ(Log, (std::vector<std::string>{"a", "b"}));
  EXPECT_EQ(handler.Messages, (std::vector<std::string>{"subscriber failed"}));
  EXPECT_EQ(a->ActiveEvent(), nullptr);

  // Without a handler the failure is raised once delivery is over, and the event is freed.
  Log.clear();
  TRestoreOnExit keep(ApplicationHandleException);
  ApplicationHandleException = nullptr; // the forms layer, when linked, sets one of its own
  // The pointer is kept in a named variable so that it can be checked after the throw: it is null
  // even when PublishEvent ends with an exception.
  TdxEvent* event = new TTestEvent(nullptr);
  EXPECT_THROW(GetEventSystem()->PublishEvent(event), Exception);
  EXPECT_EQ(event, nullptr);
  EXPECT_EQ(Log, (std::vector<std::string>{"a", "b"}));
  EXPECT_EQ(TTestEvent::Freed, 2);
}

// The component printer's build and print events reach the handlers by stage.
struct TPrinterListener : TObject {
  std::vector<std::string> Calls;
  void StartBuild(TObject*, TBasedxReportLink*) { Calls.push_back("start build"); }
  void Progress(TObject*, TBasedxReportLink*, double P) {
    Calls.push_back("progress " + std::to_string(int(P)));
  }
  void EndBuild(TObject*, TBasedxReportLink*) { Calls.push_back("end build"); }
  void StartPrint(TObject*, TBasedxReportLink*, int Count) {
    Calls.push_back("start print " + std::to_string(Count));
  }
  void PrintPage(TObject*, TBasedxReportLink*, int Index) {
    Calls.push_back("page " + std::to_string(Index));
  }
  void EndPrint(TObject*, TBasedxReportLink*) { Calls.push_back("end print"); }
  void Chosen(TObject*, const AnsiString& Entry) { Calls.push_back("chosen " + Entry); }
  void EntriesChanged() { Calls.push_back("entries changed"); }
  // The sender is compared with the listener, which the test passes as the source of each event. A
  // wrong sender would log "styles?".
  void StyleList(TObject* Sender) { Calls.push_back(Sender == this ? "styles" : "styles?"); }
};

TEST(dxPSEventsTest, PrinterEventsByStage) {
  TPrinterListener l;
  // Each subscriber takes one event class and picks the handler by the event's stage, so a build
  // event cannot reach the print handlers.
  TdxPSBuildReportSubscriber build({TdxPSBuildEvent::StaticClass()});
  build.OnStartBuild = MakeEvent<&TPrinterListener::StartBuild>(&l);
  build.OnBuildProgress = MakeEvent<&TPrinterListener::Progress>(&l);
  build.OnEndBuild = MakeEvent<&TPrinterListener::EndBuild>(&l);
  TdxPSPrintReportSubscriber print({TdxPSPrintEvent::StaticClass()});
  print.OnStartPrint = MakeEvent<&TPrinterListener::StartPrint>(&l);
  print.OnPrintPage = MakeEvent<&TPrinterListener::PrintPage>(&l);
  print.OnEndPrint = MakeEvent<&TPrinterListener::EndPrint>(&l);
  TdxHFTextEntryChooseSubscriber choose({TdxHFTextEntryChooseEvent::StaticClass()});
  choose.OnHFTextEntryChoose = MakeEvent<&TPrinterListener::Chosen>(&l);
  TdxHFTextEntriesChangedSubscriber changed({TdxHFTextEntriesChangedEvent::StaticClass()});
  changed.OnHFTextEntriesChanged = MakeEvent<&TPrinterListener::EntriesChanged>(&l);
  TdxStyleListChangedSubscriber styles({TdxSMStyleListChangedEvent::StaticClass()});
  styles.OnStyleListChanged = MakeEvent<&TPrinterListener::StyleList>(&l);

  TdxPSEventSystem* system = GetEventSystem();
  auto publish = [&](TdxEvent* e) { system->PublishEvent(e); };
  publish(new TdxPSBuildEvent(&l, nullptr, bsStart));
  publish(new TdxPSBuildEvent(&l, nullptr, bsProgress, 50));
  publish(new TdxPSBuildEvent(&l, nullptr, bsEnd));
  publish(new TdxPSPrintEvent(&l, nullptr, psStart, 3));
  // The progress event carries the page count 3 and the page index 2. The page handler gets the
  // index, hence "page 2" in the list.
  publish(new TdxPSPrintEvent(&l, nullptr, psProgress, 3, 2));
  publish(new TdxPSPrintEvent(&l, nullptr, psEnd));
  publish(new TdxHFTextEntryChooseEvent(&l, "Page [Page #]"));
  publish(new TdxHFTextEntriesChangedEvent(&l));
  publish(new TdxSMStyleListChangedEvent(&l));
  EXPECT_EQ(l.Calls, (std::vector<std::string>{
                         "start build", "progress 50", "end build", "start print 3", "page 2",
                         "end print", "chosen Page [Page #]", "entries changed", "styles"}));
}

} // namespace
