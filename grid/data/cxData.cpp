/*
 * Arms deferred activation at construction and starts teardown before the base destructor runs.
 */
#include "grid/data/cxData.h"

IMPLEMENT_CLASS(TcxDataController, TcxCustomDataController)

TcxDataController::TcxDataController(TPersistent* AOwner) : TcxCustomDataController(AOwner) {
  ActivateOnFirstUse();
}

TcxDataController::~TcxDataController() { DestroyingBegins(); }
