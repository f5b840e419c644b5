#pragma once
// The unbound data controller: records live in its own storage and are added and changed through
// the controller (SetRecordCount, AppendRecord, SetValue). It is active from its construction.

#include "grid/data/cxCustomData.h"

class TcxDataController : public TcxCustomDataController {
  DECLARE_CLASS(TcxDataController, TcxCustomDataController)
public:
  explicit TcxDataController(TPersistent* AOwner);
  ~TcxDataController() override;
};
