// The masked edit (plain edit behaviour; the mask is stored).

#include "platform/forms/Mask.h"

BEGIN_PUBLISHED(TCustomMaskEdit, TCustomEdit)
  PUBLISH_PROPERTY(EditMask)
END_PUBLISHED(TCustomMaskEdit, TCustomEdit)
BEGIN_PUBLISHED(TMaskEdit, TCustomMaskEdit)
  PUBLISH_DRAG_PROPERTIES
END_PUBLISHED(TMaskEdit, TCustomMaskEdit)
