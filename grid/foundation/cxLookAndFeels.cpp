// Sections: the application-wide object; TcxLookAndFeel; the controller.

#include "grid/foundation/cxLookAndFeels.h"

#include "grid/foundation/cxListenerList.h"
#include "platform/forms/Forms.h"
#include "platform/rtl/Exceptions.h"

// Resolves the effective kind and native style of each look-and-feel and pushes changes down a
// tree of masters and listeners. An object keeps its own values beside cached effective ones; a
// setter, a master's notice or the end of a change bracket leads to Changed, which refreshes the
// cache, then tells the listeners and last the owner. The tree hangs from one process-wide object
// held in GRootLookAndFeel, where controllers also register and are counted. An object must sit in
// the listener list of the master it inherits from, or its cached values go stale.
BEGIN_PUBLISHED(TcxLookAndFeel, TcxInterfacedPersistent)
  PUBLISH_PROPERTY_STORED(Kind, IsKindStored)
  PUBLISH_PROPERTY_STORED(NativeStyle, IsNativeStyleStored)
  PUBLISH_PROPERTY_NOT_STORED(AssignedValues)
END_PUBLISHED(TcxLookAndFeel, TcxInterfacedPersistent)

BEGIN_PUBLISHED(TcxLookAndFeelController, TComponent)
  PUBLISH_PROPERTY_DEFAULT(Kind, lfUltraFlat)
  PUBLISH_PROPERTY_DEFAULT(NativeStyle, false)
END_PUBLISHED(TcxLookAndFeelController, TComponent)

// ---------------------------------------------------------------------------------------------
// The application-wide object

namespace {
TcxLookAndFeel* GRootLookAndFeel = nullptr;
// Raised only when the root's list took a new controller and lowered only when the controller was
// in the list, so repeated calls do not skew it.
int GControllerCount = 0;

} // namespace

// Stored forms may hold a controller: its class is known to the form reader, grouped with the
// forms.
void RegisterLookAndFeelController() {
  RegisterClass(TcxLookAndFeelController::StaticClass());
  GroupDescendentsWith(TcxLookAndFeelController::StaticClass(), TForm::StaticClass());
}

namespace {

bool IsController(IcxLookAndFeelObserver* L) {
  return L->GetObserverObject()->Is<TcxLookAndFeelController>();
}
} // namespace

TcxLookAndFeel* RootLookAndFeel() {
  // Made once and kept for the process: look-and-feels of static objects may leave it late.
  static TcxLookAndFeel* const root = [] {
    // The tagged constructor is required: the ordinary one calls RootLookAndFeel and would
    // re-enter the initialisation of this static.
    GRootLookAndFeel = new TcxLookAndFeel(TcxLookAndFeel::TRootTag{});
    return GRootLookAndFeel;
  }();
  (void)root;
  return GRootLookAndFeel;
}

int LookAndFeelControllerCount() { return GControllerCount; }

// ---------------------------------------------------------------------------------------------
// TcxLookAndFeel

TcxLookAndFeel::TcxLookAndFeel(TRootTag)
    : TcxInterfacedPersistent(nullptr), FIsRootLookAndFeel(true) {}

TcxLookAndFeel::TcxLookAndFeel(TPersistent* AOwner) : TcxInterfacedPersistent(AOwner) {
  if (TcxLookAndFeel* root = RootLookAndFeel()) {
    // The first values are pulled from the master without calling Changed, as nothing can be
    // listening to a new object yet.
    root->AddListener(this);
    FKind = CalculateKind();
    FNativeStyle = CalculateNativeStyle();
  }
}

TcxLookAndFeel::~TcxLookAndFeel() {
  // Dependents answer MasterDestroying by calling RemoveListener on this object; with the flag set
  // that call leaves the list as it is, so ForEach does not run over a changing list.
  FDestroying = true;
  if (FListeners)
    FListeners->ForEach([this](IcxLookAndFeelObserver* L) { L->MasterDestroying(this); });
  FDestroying = false;
  FListeners.reset();
  if (TcxLookAndFeel* master = GetMasterLookAndFeel()) master->RemoveListener(this);
  if (FIsRootLookAndFeel && GRootLookAndFeel == this) GRootLookAndFeel = nullptr;
}

void TcxLookAndFeel::Assign(TPersistent* Source) {
  auto* source = dynamic_cast<TcxLookAndFeel*>(Source);
  if (!source) {
    TcxInterfacedPersistent::Assign(Source);
    return;
  }
  TChangeScope change(this);
  FOwnKind = source->FOwnKind;
  FOwnNativeStyle = source->FOwnNativeStyle;
  FAssignedValues = source->FAssignedValues;
  // The bracket inside this call nests in the one above, so the copied values and the new master
  // are reported once. A source that inherits from this very object leaves the present master in
  // place.
  SetMasterLookAndFeel(source->GetMasterLookAndFeel());
}

void TcxLookAndFeel::SetKind(TcxLookAndFeelKind Value) {
  const TcxLookAndFeelKind before = FKind;
  FAssignedValues.Include(lfvKind);
  FOwnKind = Value;
  // FKind is still the old value here and is refreshed by Changed. Setting lfUltraFlat where
  // lfUltraFlat was inherited sends nothing, yet later changes of the master's kind no longer
  // apply.
  if (CalculateKind() != before) Changed({lfvKind});
}

void TcxLookAndFeel::SetNativeStyle(bool Value) {
  const bool before = FNativeStyle;
  FAssignedValues.Include(lfvNativeStyle);
  FOwnNativeStyle = Value;
  if (CalculateNativeStyle() != before) Changed({lfvNativeStyle});
}

void TcxLookAndFeel::SetAssignedValues(TcxLookAndFeelValues Value) {
  if (Value == FAssignedValues) return;
  TChangeScope change(this);
  // The own values stay stored: after SetKind(lfFlat), removing lfvKind returns to the master's
  // kind, and including it again brings lfFlat back.
  FAssignedValues = Value;
}

TcxLookAndFeel* TcxLookAndFeel::GetMasterLookAndFeel() const {
  if (FIsRootLookAndFeel) return nullptr;
  return FMasterLookAndFeel ? FMasterLookAndFeel : GRootLookAndFeel;
}

void TcxLookAndFeel::SetMasterLookAndFeel(TcxLookAndFeel* Value) {
  if (FIsRootLookAndFeel || Value == this) return;
  TcxLookAndFeel* current = GetMasterLookAndFeel();
  if ((Value ? Value : GRootLookAndFeel) == current) return;
  // A loop of masters would pass every change around it for ever.
  for (TcxLookAndFeel* m = Value; m; m = m->FMasterLookAndFeel)
    if (m == this)
      throw EInvalidOperation(
          "TcxLookAndFeel.SetMasterLookAndFeel: the master's chain leads back to this object");
  TChangeScope change(this);
  // Must use the master read before FMasterLookAndFeel changes; afterwards GetMasterLookAndFeel
  // gives the new one and the old list would keep this object.
  if (current) current->RemoveListener(this);
  FMasterLookAndFeel = Value;
  if (TcxLookAndFeel* master = GetMasterLookAndFeel()) master->AddListener(this);
}

TcxCustomLookAndFeelPainterClass TcxLookAndFeel::GetPainter() const {
  return GetAvailablePainter({});
}

TcxCustomLookAndFeelPainterClass
TcxLookAndFeel::GetAvailablePainter(TdxThemeObjectKinds AThemeKinds) const {
  if (FNativeStyle && AreThemesAvailable(AThemeKinds))
    return TcxWinXPLookAndFeelPainter::Instance();
  // Indexed by TcxLookAndFeelKind, so the entries must stay in the order lfFlat, lfStandard,
  // lfUltraFlat.
  static TcxCustomLookAndFeelPainterClass (*const ByKind[])() = {
      &TcxFlatLookAndFeelPainter::Instance, &TcxStandardLookAndFeelPainter::Instance,
      &TcxUltraFlatLookAndFeelPainter::Instance};
  return ByKind[FKind]();
}

void TcxLookAndFeel::AddListener(IcxLookAndFeelObserver* AListener) {
  if (!AListener) return;
  const bool controller = IsController(AListener);
  if (controller && !FIsRootLookAndFeel) return;
  // Most look-and-feels never have a listener: the list is made for the first.
  if (!FListeners) FListeners = std::make_unique<TcxListenerList<IcxLookAndFeelObserver>>();
  if (FListeners->Add(AListener) && controller) ++GControllerCount;
}

void TcxLookAndFeel::RemoveListener(IcxLookAndFeelObserver* AListener) {
  if (!AListener || !FListeners) return;
  // While being freed the list goes as a whole.
  if (FDestroying ? !FListeners->Contains(AListener) : !FListeners->Remove(AListener)) return;
  // The last controller to leave clears the root's assigned values; having no master, the root
  // then calculates ultra-flat without native style and tells its listeners.
  if (FIsRootLookAndFeel && IsController(AListener) && --GControllerCount == 0)
    SetAssignedValues({});
}

int TcxLookAndFeel::ListenerCount() const { return FListeners ? FListeners->Count() : 0; }

void TcxLookAndFeel::MasterChanged(TcxLookAndFeel*, TcxLookAndFeelValues AChangedValues) {
  // Values assigned here hide the master's. If both values change above and lfvKind is assigned
  // here, only lfvNativeStyle goes on; if nothing is left, the notice stops.
  Changed(AChangedValues - FAssignedValues);
}

void TcxLookAndFeel::MasterDestroying(TcxLookAndFeel*) { SetMasterLookAndFeel(nullptr); }

TcxLookAndFeelKind TcxLookAndFeel::CalculateKind() const {
  if (FAssignedValues.Contains(lfvKind)) return FOwnKind;
  const TcxLookAndFeel* master = GetMasterLookAndFeel();
  return master ? master->Kind() : lfUltraFlat;
}

bool TcxLookAndFeel::CalculateNativeStyle() const {
  if (FAssignedValues.Contains(lfvNativeStyle)) return FOwnNativeStyle;
  const TcxLookAndFeel* master = GetMasterLookAndFeel();
  return master ? master->NativeStyle() : false;
}

void TcxLookAndFeel::Changed(TcxLookAndFeelValues AChangedValues) {
  if (AChangedValues.Empty() || FDestroying) return;
  // The cache must be current before the listeners are told, because they read Kind and
  // NativeStyle of this object while recalculating their own.
  FKind = CalculateKind();
  FNativeStyle = CalculateNativeStyle();
  if (FListeners)
    FListeners->ForEach([&](IcxLookAndFeelObserver* L) { L->MasterChanged(this, AChangedValues); });
  if (FOnChanged) FOnChanged(this, AChangedValues);
}

void TcxLookAndFeel::BeginChange() {
  if (FChangeLevel++ > 0) return;
  FSavedKind = FKind;
  FSavedNativeStyle = FNativeStyle;
}

void TcxLookAndFeel::EndChange() {
  if (--FChangeLevel > 0) return;
  TcxLookAndFeelValues changed;
  // Compares results, not assignments: moving from one lfFlat master to another lfFlat master
  // leaves the kind out, and an empty set makes Changed return at once.
  if (CalculateKind() != FSavedKind) changed.Include(lfvKind);
  if (CalculateNativeStyle() != FSavedNativeStyle) changed.Include(lfvNativeStyle);
  Changed(changed);
}

// ---------------------------------------------------------------------------------------------
// The controller

TcxLookAndFeelController::TcxLookAndFeelController(TComponent* AOwner) : TComponent(AOwner) {
  RootLookAndFeel()->AddListener(this);
}

TcxLookAndFeelController::~TcxLookAndFeelController() {
  // Has to happen in this destructor, while GetObserverObject still answers as a controller;
  // otherwise RemoveListener could not recognise it and lower the count.
  if (TcxLookAndFeel* root = GRootLookAndFeel) root->RemoveListener(this);
}

TcxLookAndFeelKind TcxLookAndFeelController::Kind() const {
  return GRootLookAndFeel ? GRootLookAndFeel->Kind() : lfUltraFlat;
}

void TcxLookAndFeelController::SetKind(TcxLookAndFeelKind Value) {
  if (GRootLookAndFeel) GRootLookAndFeel->SetKind(Value);
}

bool TcxLookAndFeelController::NativeStyle() const {
  return GRootLookAndFeel && GRootLookAndFeel->NativeStyle();
}

void TcxLookAndFeelController::SetNativeStyle(bool Value) {
  if (GRootLookAndFeel) GRootLookAndFeel->SetNativeStyle(Value);
}
