/*
 * Delivers events synchronously from a publisher to the subscribers whose class lists name the
 * event's exact class. A subscriber fills its list and registers itself on construction; the event
 * system keeps plain pointers to subscribers in registration order and does not own them.
 * PublishEvent takes over the event, lends it to one subscriber at a time through FActiveEvent and
 * deletes it at the end. The concrete subscribers read it back in HandleEvent, which has no
 * parameters, and pass its data to their callbacks.
 */
#include "printing/engine/dxPSEvnt.h"

#include <algorithm>
#include <exception>

#include "platform/classes/Classes.h"
#include "platform/rtl/ScopeExit.h"

IMPLEMENT_CLASS(TdxEvent, TObject)
IMPLEMENT_CLASS(TdxEventSubscriber, TObject)
IMPLEMENT_CLASS(TdxPSEventSystem, TBasedxPSSingleton)
IMPLEMENT_CLASS(TdxSMStyleListChangedEvent, TdxEvent)
IMPLEMENT_CLASS(TdxComponentPrinterEvent, TdxEvent)
IMPLEMENT_CLASS(TdxPSBuildEvent, TdxComponentPrinterEvent)
IMPLEMENT_CLASS(TdxPSPrintEvent, TdxComponentPrinterEvent)
IMPLEMENT_CLASS(TdxHFTextEntriesChangedEvent, TdxEvent)
IMPLEMENT_CLASS(TdxHFTextEntryChooseEvent, TdxEvent)
IMPLEMENT_CLASS(TdxStyleListChangedSubscriber, TdxEventSubscriber)
IMPLEMENT_CLASS(TdxPSBuildReportSubscriber, TdxEventSubscriber)
IMPLEMENT_CLASS(TdxPSPrintReportSubscriber, TdxEventSubscriber)
IMPLEMENT_CLASS(TdxHFTextEntriesChangedSubscriber, TdxEventSubscriber)
IMPLEMENT_CLASS(TdxHFTextEntryChooseSubscriber, TdxEventSubscriber)

namespace {

// Ignores null and duplicates, so registering a subscriber twice does not deliver an event to it
// twice. A repeated add keeps the item's first position, and with it the delivery order.
template <class T> void AddOnce(std::vector<T>& List, T Item) {
  if (Item && std::find(List.begin(), List.end(), Item) == List.end()) List.push_back(Item);
}

// Does nothing when the item is absent, so unregistering twice is harmless.
template <class T> void RemoveAll(std::vector<T>& List, T Item) {
  List.erase(std::remove(List.begin(), List.end(), Item), List.end());
}

} // namespace

TdxPSEventSystem* GetEventSystem() { return TBasedxPSSingleton::Instance<TdxPSEventSystem>(); }

// ---------------------------------------------------------------------------------------------

// The class is registered when the event is published: inside this constructor ClassType() is
// still TdxEvent's, not the concrete event's.
TdxEvent::TdxEvent(TObject* Sender) : FRegistered(true), FSender(Sender) {}

// The flag starts out true, so it takes a change to false to reach the event system. PublishEvent
// ignores an event whose flag is off.
void TdxEvent::SetRegistered(bool Value) {
  if (!SetIfChanged(FRegistered, Value)) return;
  if (Value) GetEventSystem()->RegisterEventClass(ClassType());
  else GetEventSystem()->UnregisterEventClass(ClassType());
}

// The class list is filled before the subscriber joins the system, so it is complete when the
// first event arrives.
TdxEventSubscriber::TdxEventSubscriber(std::initializer_list<TdxEventClass> EventClasses) {
  for (TdxEventClass c : EventClasses) AddEventClass(c);
  SetRegistered(true);
}

// The system's list holds plain pointers, so a registered subscriber has to leave it before its
// memory goes.
TdxEventSubscriber::~TdxEventSubscriber() {
  // The event system may be gone already when the process ends.
  if (FRegistered)
    if (auto* system = TBasedxPSSingleton::GetInstance<TdxPSEventSystem>(0))
      system->UnregisterSubscriber(this);
}

// FRegistered is not written here: RegisterSubscriber and UnregisterSubscriber set it together
// with the list, which keeps the two in step even when they are called directly.
void TdxEventSubscriber::SetRegistered(bool Value) {
  if (Value == FRegistered) return;
  if (Value) GetEventSystem()->RegisterSubscriber(this);
  else GetEventSystem()->UnregisterSubscriber(this);
}

void TdxEventSubscriber::AddEventClass(TdxEventClass EventClass) {
  AddOnce(FEventClasses, EventClass);
}

void TdxEventSubscriber::RemoveEventClass(TdxEventClass EventClass) {
  RemoveAll(FEventClasses, EventClass);
}

// An exact match, without regard to ancestry: a subscriber listing just TdxComponentPrinterEvent
// is not called for a TdxPSBuildEvent.
bool TdxEventSubscriber::SupportsEventClass(TdxEventClass EventClass) const {
  return EventClass &&
         std::find(FEventClasses.begin(), FEventClasses.end(), EventClass) != FEventClasses.end();
}

// ---------------------------------------------------------------------------------------------

TdxPSEventSystem::TdxPSEventSystem(TInstanceKey Key) : TBasedxPSSingleton(Key) {}

void TdxPSEventSystem::RegisterEventClass(TdxEventClass EventClass) {
  AddOnce(FEventClasses, EventClass);
}

void TdxPSEventSystem::UnregisterEventClass(TdxEventClass EventClass) {
  RemoveAll(FEventClasses, EventClass);
}

// Reports on the record that publishing fills. Delivery does not consult it; there the
// subscribers' own lists decide.
bool TdxPSEventSystem::IsEventClassRegistered(TdxEventClass EventClass) const {
  return std::find(FEventClasses.begin(), FEventClasses.end(), EventClass) != FEventClasses.end();
}

void TdxPSEventSystem::RegisterSubscriber(TdxEventSubscriber* Subscriber) {
  if (!Subscriber) return;
  AddOnce(FSubscribers, Subscriber);
  Subscriber->FRegistered = true;
}

void TdxPSEventSystem::UnregisterSubscriber(TdxEventSubscriber* Subscriber) {
  if (!Subscriber) return;
  RemoveAll(FSubscribers, Subscriber);
  Subscriber->FRegistered = false;
}

// Compares addresses without dereferencing the pointer, so it may be asked about a subscriber that
// no longer exists.
bool TdxPSEventSystem::IsSubscribed(TdxEventSubscriber* Subscriber) const {
  return std::find(FSubscribers.begin(), FSubscribers.end(), Subscriber) != FSubscribers.end();
}

// For a null or unregistered event this returns at once and the pointer stays the caller's.
// Otherwise the system owns the event: the caller's pointer is set to null, and the event is
// deleted on every way out, exceptions included. A caller must not use the event after publishing
// it.
void TdxPSEventSystem::PublishEvent(TdxEvent*& Event) {
  if (!Event || !Event->Registered()) return;
  TdxEvent* event = Event;
  RegisterEventClass(event->ClassType());
  Event = nullptr;
  TScopeExit freeEvent([event] { delete event; });
  std::exception_ptr firstFailure;

  // A copy of the list: a handler may register or destroy subscribers. Each one is looked up
  // again before it is called, so a subscriber destroyed meanwhile is never touched.
  const std::vector<TdxEventSubscriber*> subscribers = FSubscribers;
  for (TdxEventSubscriber* subscriber : subscribers) {
    // With A, B and C in the copy, if A's handler unregisters B, B is skipped and C is still
    // served. A subscriber added during delivery is not in the copy and waits for the next event.
    if (!IsSubscribed(subscriber)) continue;
    if (!subscriber->Enabled() || !subscriber->SupportsEventClass(event->ClassType())) continue;
    subscriber->FActiveEvent = event;
    try {
      subscriber->HandleEvent();
    } catch (...) {
      // A failing subscriber must not keep the event from the others: it is reported (now
      // through the application's handler, or raised after delivery when there is none).
      if (IsSubscribed(subscriber)) subscriber->FActiveEvent = nullptr;
      // Called inside the catch block, while the exception is still the current one. Without a
      // handler the first failure is kept and later ones are dropped.
      if (ApplicationHandleException) ApplicationHandleException(this);
      else if (!firstFailure) firstFailure = std::current_exception();
    }
    // The handler may have destroyed its own subscriber, hence another lookup before writing to
    // it.
    if (IsSubscribed(subscriber)) subscriber->FActiveEvent = nullptr;
    // A handled event goes no further: subscribers registered later do not see it. This is tested
    // after a failed handler too.
    if (event->Handled()) break;
  }
  // Raised after the loop, so the remaining subscribers have had their turn; freeEvent still
  // deletes the event.
  if (firstFailure) std::rethrow_exception(firstFailure);
}

// ---------------------------------------------------------------------------------------------

TdxPSBuildEvent::TdxPSBuildEvent(TObject* Sender, TBasedxReportLink* ReportLink,
                                 TdxPSBuildStage Stage, double PercentCompleted)
    : TdxComponentPrinterEvent(Sender), FReportLink(ReportLink),
      FPercentCompleted(PercentCompleted), FStage(Stage) {}

TdxPSPrintEvent::TdxPSPrintEvent(TObject* Sender, TBasedxReportLink* ReportLink,
                                 TdxPSPrintStage Stage, int PageCount, int PageIndex)
    : TdxComponentPrinterEvent(Sender), FReportLink(ReportLink), FPageCount(PageCount),
      FPageIndex(PageIndex), FStage(Stage) {}

namespace {

// Gives null when no event is being delivered or it is of another kind, which makes HandleEvent do
// nothing in those cases.
template <class E> E* ActiveAs(const TdxEventSubscriber* Subscriber) {
  TdxEvent* event = Subscriber->ActiveEvent();
  return event && event->Is<E>() ? static_cast<E*>(event) : nullptr;
}

} // namespace

void TdxStyleListChangedSubscriber::HandleEvent() {
  if (auto* e = ActiveAs<TdxSMStyleListChangedEvent>(this)) DoStyleListChanged(e->Sender());
}

void TdxStyleListChangedSubscriber::DoStyleListChanged(TObject* Sender) {
  if (OnStyleListChanged) OnStyleListChanged(Sender);
}

// The stage picks the callback; the percentage is passed on for bsProgress alone.
void TdxPSBuildReportSubscriber::HandleEvent() {
  auto* e = ActiveAs<TdxPSBuildEvent>(this);
  if (!e) return;
  switch (e->Stage()) {
  case bsStart: DoStartBuild(e->Sender(), e->ReportLink()); break;
  case bsProgress: DoBuildProgress(e->Sender(), e->ReportLink(), e->PercentCompleted()); break;
  case bsEnd: DoEndBuild(e->Sender(), e->ReportLink()); break;
  }
}

void TdxPSBuildReportSubscriber::DoStartBuild(TObject* Sender, TBasedxReportLink* ReportLink) {
  if (OnStartBuild) OnStartBuild(Sender, ReportLink);
}

void TdxPSBuildReportSubscriber::DoBuildProgress(TObject* Sender, TBasedxReportLink* ReportLink,
                                                 double Percent) {
  if (OnBuildProgress) OnBuildProgress(Sender, ReportLink, Percent);
}

void TdxPSBuildReportSubscriber::DoEndBuild(TObject* Sender, TBasedxReportLink* ReportLink) {
  if (OnEndBuild) OnEndBuild(Sender, ReportLink);
}

// The start stage passes on the page count and the progress stage the page index, so a listener
// that needs both has to remember the count.
void TdxPSPrintReportSubscriber::HandleEvent() {
  auto* e = ActiveAs<TdxPSPrintEvent>(this);
  if (!e) return;
  switch (e->Stage()) {
  case psStart: DoStartPrint(e->Sender(), e->ReportLink(), e->PageCount()); break;
  case psProgress: DoPrintPage(e->Sender(), e->ReportLink(), e->PageIndex()); break;
  case psEnd: DoEndPrint(e->Sender(), e->ReportLink()); break;
  }
}

void TdxPSPrintReportSubscriber::DoStartPrint(TObject* Sender, TBasedxReportLink* ReportLink,
                                              int PageCount) {
  if (OnStartPrint) OnStartPrint(Sender, ReportLink, PageCount);
}

void TdxPSPrintReportSubscriber::DoPrintPage(TObject* Sender, TBasedxReportLink* ReportLink,
                                             int PageIndex) {
  if (OnPrintPage) OnPrintPage(Sender, ReportLink, PageIndex);
}

void TdxPSPrintReportSubscriber::DoEndPrint(TObject* Sender, TBasedxReportLink* ReportLink) {
  if (OnEndPrint) OnEndPrint(Sender, ReportLink);
}

// The callback takes no arguments, so a listener learns that the entries changed but not who sent
// the event.
void TdxHFTextEntriesChangedSubscriber::HandleEvent() {
  if (ActiveAs<TdxHFTextEntriesChangedEvent>(this) && OnHFTextEntriesChanged)
    OnHFTextEntriesChanged();
}

void TdxHFTextEntryChooseSubscriber::HandleEvent() {
  if (auto* e = ActiveAs<TdxHFTextEntryChooseEvent>(this))
    if (OnHFTextEntryChoose) OnHFTextEntryChoose(e->Sender(), e->Entry());
}
