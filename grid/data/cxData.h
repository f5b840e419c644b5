#pragma once
// The unbound data controller: records live in its own storage and are added and changed through
// the controller (SetRecordCount, AppendRecord, SetValue). It is active from its construction;
// its activation (ActiveChanged) runs when its provider is first made, so that a descendant's
// provider class and overrides take part.

#include "grid/data/cxCustomData.h"

class TcxDataController : public TcxCustomDataController {
  DECLARE_CLASS(TcxDataController, TcxCustomDataController)
public:
  explicit TcxDataController(TPersistent* AOwner);
  ~TcxDataController() override;
};
