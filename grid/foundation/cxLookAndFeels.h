#pragma once
// The look-and-feel settings of the grid family: a kind (flat, standard 3-D or ultra-flat) and
// whether to draw with the system's visual themes (native style). Every control, editor style,
// popup, button and scroll bar owns a TcxLookAndFeel; a value it does not set itself comes from
// its master look-and-feel, and in the end from the one application-wide look-and-feel
// (RootLookAndFeel), which TcxLookAndFeelController components edit. The settings resolve to a
// painter class (GetPainter).
//
// Change flow: a change of an effective value goes to every listener of the object (the
// look-and-feels that take it as their master, and the controllers on the application-wide
// object), each of which recomputes and passes it on down its own chain, and then to the
// owner's OnChanged callback. Every look-and-feel made while the application-wide object exists
// listens to it (or to its master): the listener lists keep their order and add and remove in
// constant time, so thousands of look-and-feels come and go in linear time.
//
// Lifetimes: a master is not owned; when it is freed its dependents fall back to the
// application-wide object. GUI thread only.
//
// Other names the later parts of the grid family use for what is declared here:
//
//   name used elsewhere                           here
//   ------------------------------------------    ----------------------------------------------
//   the application-wide look-and-feel            RootLookAndFeel()
//   TcxLookAndFeel.MasterLookAndFeel (property)   MasterLookAndFeel() (the master set, nil when
//                                                   none) / SetMasterLookAndFeel(); the master
//                                                   inherited from: GetMasterLookAndFeel()
//   TcxLookAndFeel.Painter                        GetPainter()

#include <exception>
#include <memory>

#include "grid/foundation/cxClasses.h"
#include "grid/foundation/cxLookAndFeelPainters.h"
#include "grid/foundation/dxThemeManager.h"

template <class T> class TcxListenerList;
class TcxLookAndFeel;

enum TcxLookAndFeelKind { lfFlat, lfStandard, lfUltraFlat };
DECLARE_ENUM_TYPEINFO(TcxLookAndFeelKind, lfFlat, lfStandard, lfUltraFlat)
enum TcxLookAndFeelValue { lfvKind, lfvNativeStyle };
DECLARE_ENUM_TYPEINFO(TcxLookAndFeelValue, lfvKind, lfvNativeStyle)
using TcxLookAndFeelValues = Set<TcxLookAndFeelValue>;

// What a look-and-feel tells the objects that depend on it.
class IcxLookAndFeelObserver : public virtual IInterface {
  DECLARE_INTERFACE_GUID(IcxLookAndFeelObserver, "{F04F6A0E-5E39-4C3C-9B27-5F3B2B2C7A41}")
public:
  virtual TObject* GetObserverObject() = 0;
  // The master's effective values in AChangedValues changed.
  virtual void MasterChanged(TcxLookAndFeel* Sender, TcxLookAndFeelValues AChangedValues) = 0;
  // The master is being freed.
  virtual void MasterDestroying(TcxLookAndFeel* Sender) = 0;

protected:
  ~IcxLookAndFeelObserver() = default;
};

using TcxLookAndFeelChangedEvent =
    TEvent<void(TcxLookAndFeel* Sender, TcxLookAndFeelValues AChangedValues)>;

// ---------------------------------------------------------------------------------------------
class TcxLookAndFeel : public TcxInterfacedPersistent, public IcxLookAndFeelObserver {
  DECLARE_CLASS(TcxLookAndFeel, TcxInterfacedPersistent)
public:
  // Starts with the application-wide values and listens to the application-wide object.
  explicit TcxLookAndFeel(TPersistent* AOwner);
  // Tells the listeners MasterDestroying, then leaves its master's listeners.
  ~TcxLookAndFeel() override;
  TcxLookAndFeel(const TcxLookAndFeel&) = delete;
  TcxLookAndFeel& operator=(const TcxLookAndFeel&) = delete;

  // From another look-and-feel: its own values, assigned values and master, as one change.
  void Assign(TPersistent* Source) override;

  // The effective values. Setting one assigns it here, and reports a change when the effective
  // value changes.
  TcxLookAndFeelKind Kind() const { return FKind; }
  void SetKind(TcxLookAndFeelKind Value);
  bool NativeStyle() const { return FNativeStyle; }
  void SetNativeStyle(bool Value);
  TcxLookAndFeelValues AssignedValues() const { return FAssignedValues; }
  void SetAssignedValues(TcxLookAndFeelValues Value);

  // The master set (nil: the application-wide object). No effect on the application-wide
  // object, for this object itself, or for the master in effect already. EInvalidOperation when
  // the master's own chain leads back here.
  TcxLookAndFeel* MasterLookAndFeel() const { return FMasterLookAndFeel; }
  void SetMasterLookAndFeel(TcxLookAndFeel* Value);
  // The look-and-feel values are inherited from: the master set, else the application-wide
  // object; nil for the application-wide object itself.
  TcxLookAndFeel* GetMasterLookAndFeel() const;

  // The themed painter when native style is on and themes are available (for the listed
  // theme classes, for GetAvailablePainter), else the painter of the kind.
  TcxCustomLookAndFeelPainterClass GetPainter() const;
  TcxCustomLookAndFeelPainterClass GetAvailablePainter(TdxThemeObjectKinds AThemeKinds) const;

  // A controller is accepted only by the application-wide object. Adding twice adds once.
  void AddListener(IcxLookAndFeelObserver* AListener);
  void RemoveListener(IcxLookAndFeelObserver* AListener);
  int ListenerCount() const;
  bool IsApplicationWide() const { return FIsRootLookAndFeel; }

  TcxLookAndFeelChangedEvent OnChanged() const { return FOnChanged; }
  void SetOnChanged(TcxLookAndFeelChangedEvent Value) { FOnChanged = Value; }

  // IcxLookAndFeelObserver
  TObject* GetObserverObject() override { return this; }
  void MasterChanged(TcxLookAndFeel* Sender, TcxLookAndFeelValues AChangedValues) override;
  void MasterDestroying(TcxLookAndFeel* Sender) override;

protected:
  // The effective values from the own values and the master's; descendants (such as a popup's
  // look-and-feel) override them. (The constructor computes the first values with these
  // versions; a descendant that calculates otherwise reports them from its own constructor.)
  virtual TcxLookAndFeelKind CalculateKind() const;
  virtual bool CalculateNativeStyle() const;
  // Recomputes the effective values and tells the listeners, then the owner; nothing for an
  // empty set or while being freed.
  void Changed(TcxLookAndFeelValues AChangedValues);
  // A change bracket: the outermost EndChange reports what changed since the outermost
  // BeginChange. TChangeScope holds one; left by an exception it only closes the bracket.
  void BeginChange();
  void EndChange();
  struct TChangeScope {
    explicit TChangeScope(TcxLookAndFeel* L) : Owner(L), Unwinding(std::uncaught_exceptions()) {
      Owner->BeginChange();
    }
    ~TChangeScope() noexcept(false) {
      if (std::uncaught_exceptions() > Unwinding) --Owner->FChangeLevel;
      else Owner->EndChange();
    }
    TcxLookAndFeel* Owner;
    int Unwinding;
  };

private:
  friend TcxLookAndFeel* RootLookAndFeel();
  struct TRootTag {};
  TcxLookAndFeel(TRootTag);
  bool IsKindStored() const { return FAssignedValues.Contains(lfvKind); }
  bool IsNativeStyleStored() const { return FAssignedValues.Contains(lfvNativeStyle); }

  TcxLookAndFeelValues FAssignedValues;
  TcxLookAndFeelKind FOwnKind = lfUltraFlat;
  bool FOwnNativeStyle = false;
  TcxLookAndFeelKind FKind = lfUltraFlat;
  bool FNativeStyle = false;
  std::unique_ptr<TcxListenerList<IcxLookAndFeelObserver>> FListeners;
  TcxLookAndFeel* FMasterLookAndFeel = nullptr; // not owned
  bool FIsRootLookAndFeel = false;
  bool FDestroying = false;
  int FChangeLevel = 0;
  TcxLookAndFeelKind FSavedKind = lfUltraFlat;
  bool FSavedNativeStyle = false;
  TcxLookAndFeelChangedEvent FOnChanged;
};

// The application-wide look-and-feel: made on first use, with no owner.
TcxLookAndFeel* RootLookAndFeel();

// ---------------------------------------------------------------------------------------------
// The design-time editor of the application-wide look-and-feel: its Kind and NativeStyle are
// the application-wide object's. While at least one controller exists the application-wide
// values stay as set; when the last one goes they return to ultra-flat without native style.
class TcxLookAndFeelController : public TComponent, public IcxLookAndFeelObserver {
  DECLARE_CLASS(TcxLookAndFeelController, TComponent)
public:
  explicit TcxLookAndFeelController(TComponent* AOwner);
  ~TcxLookAndFeelController() override;

  TcxLookAndFeelKind Kind() const;
  void SetKind(TcxLookAndFeelKind Value);
  bool NativeStyle() const;
  void SetNativeStyle(bool Value);

  // IcxLookAndFeelObserver
  TObject* GetObserverObject() override { return this; }
  void MasterChanged(TcxLookAndFeel*, TcxLookAndFeelValues) override {}
  // Used by a form designer to mark the form modified; nothing at run time.
  void MasterDestroying(TcxLookAndFeel*) override {}
};

// The number of controllers on the application-wide object.
int LookAndFeelControllerCount();

// Stored forms may hold a controller: its class is known to the form reader, grouped with the
// forms.
// Called once by the library's start-up.
void RegisterLookAndFeelController();
