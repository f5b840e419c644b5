#pragma once
// The printing system's publish/subscribe events. The engine, the component printer and the
// dialogs publish events (build and print progress, style-list and auto-text changes); the
// subscribers that list an event's exact class receive it.
//
// Ownership: an event is created by its publisher and owned by the event system from
// PublishEvent on, which delivers and frees it whatever happens. A subscriber registers itself
// on creation and unregisters on destruction; its owner frees it. A subscriber destroyed (or
// disabled, or unregistered) while an event is being delivered receives nothing more, and one
// registered during a delivery receives the next event.
//
// An exception a subscriber raises goes to the application's exception handler and delivery
// goes on with the next subscriber; without a handler the first one is raised again once the
// event is delivered and freed.
//
// Everything runs on the GUI thread.

#include <initializer_list>
#include <vector>

#include "printing/engine/dxPSSngltn.h"

class TBasedxReportLink;

class TdxEvent : public TObject {
  DECLARE_CLASS(TdxEvent, TObject)
public:
  // Registered from the start; the event system learns the event's class when it is published.
  explicit TdxEvent(TObject* Sender);

  bool Handled() const { return FHandled; }
  void SetHandled(bool Value) { FHandled = Value; }
  bool Registered() const { return FRegistered; }
  // Registering (or not) the event's class with the event system.
  void SetRegistered(bool Value);
  TObject* Sender() const { return FSender; }

private:
  bool FHandled = false;
  bool FRegistered = false;
  TObject* FSender;
};

using TdxEventClass = TClassRef<TdxEvent>;

class TdxEventSubscriber : public TObject {
  DECLARE_CLASS(TdxEventSubscriber, TObject)
public:
  // Listens to each class of EventClasses (once each) and registers itself.
  explicit TdxEventSubscriber(std::initializer_list<TdxEventClass> EventClasses);
  ~TdxEventSubscriber() override;

  // The event being delivered to this subscriber; null otherwise.
  TdxEvent* ActiveEvent() const { return FActiveEvent; }
  bool Enabled() const { return FEnabled; }
  void SetEnabled(bool Value) { FEnabled = Value; }
  bool Registered() const { return FRegistered; }
  void SetRegistered(bool Value);

  void AddEventClass(TdxEventClass EventClass);
  void RemoveEventClass(TdxEventClass EventClass);
  // True only for a non-null class in the list, compared exactly.
  bool SupportsEventClass(TdxEventClass EventClass) const;

  virtual void HandleEvent() = 0;

private:
  friend class TdxPSEventSystem;
  TdxEvent* FActiveEvent = nullptr;
  bool FEnabled = true;
  bool FRegistered = false;
  std::vector<TdxEventClass> FEventClasses;
};

class TdxPSEventSystem : public TBasedxPSSingleton {
  DECLARE_PS_SINGLETON(TdxPSEventSystem, TBasedxPSSingleton)
public:
  // Once each; null is ignored.
  void RegisterEventClass(TdxEventClass EventClass);
  void UnregisterEventClass(TdxEventClass EventClass);
  void RegisterSubscriber(TdxEventSubscriber* Subscriber);
  void UnregisterSubscriber(TdxEventSubscriber* Subscriber);
  int EventClassCount() const { return int(FEventClasses.size()); }
  int SubscriberCount() const { return int(FSubscribers.size()); }
  bool IsEventClassRegistered(TdxEventClass EventClass) const;

  // Delivers a registered event to every enabled subscriber that lists its exact class, in
  // registration order, until one sets Handled; then frees it and nulls Event. Nothing happens
  // for null or an unregistered event (which is not freed either).
  void PublishEvent(TdxEvent*& Event);

private:
  bool IsSubscribed(TdxEventSubscriber* Subscriber) const;

  std::vector<TdxEventClass> FEventClasses;
  std::vector<TdxEventSubscriber*> FSubscribers;
};

TdxPSEventSystem* GetEventSystem();

// ---------------------------------------------------------------------------------------------
// The concrete events

class TdxSMStyleListChangedEvent : public TdxEvent {
  DECLARE_CLASS(TdxSMStyleListChangedEvent, TdxEvent)
public:
  using TdxEvent::TdxEvent;
};

class TdxComponentPrinterEvent : public TdxEvent {
  DECLARE_CLASS(TdxComponentPrinterEvent, TdxEvent)
public:
  using TdxEvent::TdxEvent;
};

enum TdxPSBuildStage { bsStart, bsProgress, bsEnd };
enum TdxPSPrintStage { psStart, psProgress, psEnd };

class TdxPSBuildEvent : public TdxComponentPrinterEvent {
  DECLARE_CLASS(TdxPSBuildEvent, TdxComponentPrinterEvent)
public:
  TdxPSBuildEvent(TObject* Sender, TBasedxReportLink* ReportLink, TdxPSBuildStage Stage,
                  double PercentCompleted = 0);
  TBasedxReportLink* ReportLink() const { return FReportLink; }
  double PercentCompleted() const { return FPercentCompleted; }
  TdxPSBuildStage Stage() const { return FStage; }

private:
  TBasedxReportLink* FReportLink;
  double FPercentCompleted;
  TdxPSBuildStage FStage;
};

class TdxPSPrintEvent : public TdxComponentPrinterEvent {
  DECLARE_CLASS(TdxPSPrintEvent, TdxComponentPrinterEvent)
public:
  TdxPSPrintEvent(TObject* Sender, TBasedxReportLink* ReportLink, TdxPSPrintStage Stage,
                  int PageCount = 0, int PageIndex = 0);
  TBasedxReportLink* ReportLink() const { return FReportLink; }
  int PageCount() const { return FPageCount; }
  int PageIndex() const { return FPageIndex; }
  TdxPSPrintStage Stage() const { return FStage; }

private:
  TBasedxReportLink* FReportLink;
  int FPageCount;
  int FPageIndex;
  TdxPSPrintStage FStage;
};

class TdxHFTextEntriesChangedEvent : public TdxEvent {
  DECLARE_CLASS(TdxHFTextEntriesChangedEvent, TdxEvent)
public:
  using TdxEvent::TdxEvent;
};

// Raised with a style manager as Sender when one of its auto-text entries is chosen.
class TdxHFTextEntryChooseEvent : public TdxEvent {
  DECLARE_CLASS(TdxHFTextEntryChooseEvent, TdxEvent)
public:
  TdxHFTextEntryChooseEvent(TObject* Sender, const AnsiString& Entry)
      : TdxEvent(Sender), FEntry(Entry) {}
  const AnsiString& Entry() const { return FEntry; }

private:
  AnsiString FEntry;
};

// ---------------------------------------------------------------------------------------------
// The concrete subscribers. Each acts only when the active event is of its class (or a
// descendant) and fires its handlers through the Do methods.

using TdxStyleListChangedEvent = TNotifyEvent;
class TdxStyleListChangedSubscriber : public TdxEventSubscriber {
  DECLARE_CLASS(TdxStyleListChangedSubscriber, TdxEventSubscriber)
public:
  TdxStyleListChangedSubscriber(std::initializer_list<TdxEventClass> EventClasses)
      : TdxEventSubscriber(EventClasses) {}
  void HandleEvent() override;
  TdxStyleListChangedEvent OnStyleListChanged;

protected:
  virtual void DoStyleListChanged(TObject* Sender);
};

using TdxStartBuildEvent = TEvent<void(TObject* Sender, TBasedxReportLink* ReportLink)>;
using TdxBuildProgressEvent =
    TEvent<void(TObject* Sender, TBasedxReportLink* ReportLink, double PercentCompleted)>;
class TdxPSBuildReportSubscriber : public TdxEventSubscriber {
  DECLARE_CLASS(TdxPSBuildReportSubscriber, TdxEventSubscriber)
public:
  TdxPSBuildReportSubscriber(std::initializer_list<TdxEventClass> EventClasses)
      : TdxEventSubscriber(EventClasses) {}
  void HandleEvent() override;
  TdxStartBuildEvent OnStartBuild;
  TdxBuildProgressEvent OnBuildProgress;
  TdxStartBuildEvent OnEndBuild;

protected:
  virtual void DoStartBuild(TObject* Sender, TBasedxReportLink* ReportLink);
  virtual void DoBuildProgress(TObject* Sender, TBasedxReportLink* ReportLink, double Percent);
  virtual void DoEndBuild(TObject* Sender, TBasedxReportLink* ReportLink);
};

using TdxStartPrintEvent =
    TEvent<void(TObject* Sender, TBasedxReportLink* ReportLink, int PageCount)>;
using TdxPrintPageEvent =
    TEvent<void(TObject* Sender, TBasedxReportLink* ReportLink, int PageIndex)>;
using TdxEndPrintEvent = TEvent<void(TObject* Sender, TBasedxReportLink* ReportLink)>;
class TdxPSPrintReportSubscriber : public TdxEventSubscriber {
  DECLARE_CLASS(TdxPSPrintReportSubscriber, TdxEventSubscriber)
public:
  TdxPSPrintReportSubscriber(std::initializer_list<TdxEventClass> EventClasses)
      : TdxEventSubscriber(EventClasses) {}
  void HandleEvent() override;
  TdxStartPrintEvent OnStartPrint;
  TdxPrintPageEvent OnPrintPage;
  TdxEndPrintEvent OnEndPrint;

protected:
  virtual void DoStartPrint(TObject* Sender, TBasedxReportLink* ReportLink, int PageCount);
  virtual void DoPrintPage(TObject* Sender, TBasedxReportLink* ReportLink, int PageIndex);
  virtual void DoEndPrint(TObject* Sender, TBasedxReportLink* ReportLink);
};

using TdxHFTextEntriesChangedHandler = TEvent<void()>;
class TdxHFTextEntriesChangedSubscriber : public TdxEventSubscriber {
  DECLARE_CLASS(TdxHFTextEntriesChangedSubscriber, TdxEventSubscriber)
public:
  TdxHFTextEntriesChangedSubscriber(std::initializer_list<TdxEventClass> EventClasses)
      : TdxEventSubscriber(EventClasses) {}
  void HandleEvent() override;
  TdxHFTextEntriesChangedHandler OnHFTextEntriesChanged;
};

using TdxHFTextEntryChooseHandler = TEvent<void(TObject* Sender, const AnsiString& Entry)>;
class TdxHFTextEntryChooseSubscriber : public TdxEventSubscriber {
  DECLARE_CLASS(TdxHFTextEntryChooseSubscriber, TdxEventSubscriber)
public:
  TdxHFTextEntryChooseSubscriber(std::initializer_list<TdxEventClass> EventClasses)
      : TdxEventSubscriber(EventClasses) {}
  void HandleEvent() override;
  TdxHFTextEntryChooseHandler OnHFTextEntryChoose;
};
