#pragma once
// The popup-menu controller of the printing dialogs: one process-wide singleton that watches the
// right mouse button and the context-menu keys (Shift+F10, the menu key) with keyboard and mouse
// hooks of the GUI thread, and shows the popup menu of a registered control through the builder
// class registered last (the standard builder when none is).
//
// Lifetime: from the first use of TdxPSPopupMenuController::Instance() until the printing
// engine's singletons are released; the hooks live exactly as long. A registered control stays
// registered until it is unregistered or freed. GUI thread only.

#include <memory>
#include <vector>

#include "platform/classes/Classes.h"
#include "platform/user/Messages.h"
#include "printing/engine/dxPSSngltn.h"

class TControl;
class TPopupMenu;
class TPopupMenuControllerNexus;
class TAbstractdxPSPopupMenuBuilder;
template <class C> struct TdxPSPopupMenuBuilderSideFor;

// The class operations of a builder class.
struct TdxPSPopupMenuBuilderClassSide {
  virtual ~TdxPSPopupMenuBuilderClassSide() = default;
  virtual bool CanShowPopup(TPopupMenu* PopupMenu) const = 0;
  virtual bool RequiresDoPopup() const = 0;
};

class TAbstractdxPSPopupMenuBuilder : public TObject {
  DECLARE_CLASS(TAbstractdxPSPopupMenuBuilder, TObject)
public:
  using ClassSide = TdxPSPopupMenuBuilderClassSide;
  template <class C> using ClassSideFor = TdxPSPopupMenuBuilderSideFor<C>;

  TAbstractdxPSPopupMenuBuilder() = default;
  // The menu to show for Control (null: nothing is shown).
  virtual TPopupMenu* BuildPopupMenu(TControl* Control, TPopupMenu* PopupMenu) = 0;
  // Releases what BuildPopupMenu returned.
  virtual void FreePopupMenu(TPopupMenu*& Menu) = 0;
  // Shows Menu at screen point (X, Y).
  virtual void Popup(int X, int Y, TPopupMenu* Menu, TControl* Control) = 0;
  // Class operations, answered again by a builder class that changes them.
  static bool CanShowPopup(TPopupMenu*) { return true; }
  static bool RequiresDoPopup() { return false; }
};

template <class C> struct TdxPSPopupMenuBuilderSideFor : TdxPSPopupMenuBuilderClassSide {
  bool CanShowPopup(TPopupMenu* PopupMenu) const override { return C::CanShowPopup(PopupMenu); }
  bool RequiresDoPopup() const override { return C::RequiresDoPopup(); }
};

using TdxPSPopupMenuBuilderClass = TClassRef<TAbstractdxPSPopupMenuBuilder, TObject>;

// Shows the control's own menu: PopupComponent set to the control, Popup at the point.
class TdxStandardPSPopupMenuBuilder : public TAbstractdxPSPopupMenuBuilder {
  DECLARE_CLASS(TdxStandardPSPopupMenuBuilder, TAbstractdxPSPopupMenuBuilder)
public:
  TdxStandardPSPopupMenuBuilder() = default;
  TPopupMenu* BuildPopupMenu(TControl* Control, TPopupMenu* PopupMenu) override;
  void FreePopupMenu(TPopupMenu*&) override {}
  void Popup(int X, int Y, TPopupMenu* Menu, TControl* Control) override;
};

class TdxPSPopupMenuController : public TBasedxPSSingleton {
  DECLARE_PS_SINGLETON(TdxPSPopupMenuController, TBasedxPSSingleton)
public:
  static TdxPSPopupMenuController* Instance() { return TBasedxPSSingleton::Instance<ClassSelf>(); }

  // Nothing for null or an already registered control.
  void RegisterControl(TControl* Control);
  void UnregisterControl(TControl* Control);
  bool IsControlRegistered(TControl* Control) const;
  int ControlCount() const { return int(FControls.size()); }
  void RegisterBuilder(TdxPSPopupMenuBuilderClass BuilderClass);
  void UnregisterBuilder(TdxPSPopupMenuBuilderClass BuilderClass);
  // The builder class in use: the last registered.
  TdxPSPopupMenuBuilderClass BuilderClass() const;
  // Shows the popup menu of Control (or of its nearest parent with one) at P, screen
  // coordinates; P.X < 0 asks from the keyboard, at the control's client origin. False when
  // there is no menu to show.
  bool ShowPopupMenu(TControl* Control, TPoint P);
  bool HooksInstalled() const { return FKeyboardHook != nullptr && FMouseHook != nullptr; }

protected:
  void InitializeInstance() override;
  void FinalizeInstance() override;

private:
  friend class TPopupMenuControllerNexus;
  friend struct TdxPSPopupHooks;
  std::vector<TdxPSPopupMenuBuilderClass> FBuilders;
  std::vector<TControl*> FControls;
  HHOOK FKeyboardHook = nullptr;
  HHOOK FMouseHook = nullptr;
  std::unique_ptr<TPopupMenuControllerNexus> FNexus;
};

// Receives the free notifications of the registered controls.
class TPopupMenuControllerNexus : public TComponent {
  DECLARE_CLASS(TPopupMenuControllerNexus, TComponent)
public:
  explicit TPopupMenuControllerNexus(TdxPSPopupMenuController* Controller)
      : TComponent(nullptr), FController(Controller) {}

protected:
  void Notification(TComponent* AComponent, TOperation Operation) override;

private:
  TdxPSPopupMenuController* FController;
};

TdxPSPopupMenuController* dxPSPopupMenuController();
