#pragma once
// The component through which a data controller receives free notifications: objects it depends
// on (a dataset field of a data field) register with it, and when one of them is destroyed the
// controller's ComponentRemoved lets every field forget it.

#include "grid/data/cxCustomData.h"
#include "platform/classes/Classes.h"

class TcxDataControllerNotifier : public TComponent {
  DECLARE_CLASS(TcxDataControllerNotifier, TComponent)
public:
  explicit TcxDataControllerNotifier(TcxCustomDataController* ADataController)
      : TComponent(nullptr), FDataController(ADataController) {}
  TcxCustomDataController* DataController() const { return FDataController; }
  // A removed component (other than the notifier itself while it is destroyed) goes to the
  // controller's ComponentRemoved.
  void Notification(TComponent* AComponent, TOperation Operation) override;

private:
  TcxCustomDataController* FDataController; // not owned
};
