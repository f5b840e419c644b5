#pragma once
// The published entries every data controller that appears in a form description shares (the
// grid's in-memory and dataset controllers): its filter, options, summaries and events. Used
// inside BEGIN_PUBLISHED ... END_PUBLISHED of those controllers. Included only by .cpp files.

#include "grid/data/cxCustomData.h"
#include "platform/classes/TypInfo.h"

#define PUBLISH_DATA_CONTROLLER_PROPERTIES                                                         \
  PUBLISH_PROPERTY(Filter)                                                                         \
  PUBLISH_PROPERTY_EX(Options, GetOptions, SetOptions,                                             \
                      (TcxDataControllerOptions{dcoAssignGroupingValues,                           \
                                                dcoAssignMasterDetailKeys, dcoSaveExpanding}))     \
  PUBLISH_PROPERTY(Summary)                                                                        \
  PUBLISH_PROPERTY(OnCompare)                                                                      \
  PUBLISH_PROPERTY(OnDataChanged)                                                                  \
  PUBLISH_PROPERTY(OnGroupingChanged)                                                              \
  PUBLISH_PROPERTY(OnRecordChanged)                                                                \
  PUBLISH_PROPERTY(OnSortingChanged)
