// The masked edit (plain edit behaviour; the mask is stored).

#include "platform/forms/Mask.h"

BEGIN_PUBLISHED(TCustomMaskEdit, TCustomEdit)
  PUBLISH_PROPERTY(EditMask)
END_PUBLISHED(TCustomMaskEdit, TCustomEdit)
BEGIN_PUBLISHED(TMaskEdit, TCustomMaskEdit)
  PUBLISH_PROPERTY_DEFAULT_AS(DragCursor, TCursor(crDrag), CursorTypeInfo)
  PUBLISH_PROPERTY_DEFAULT(DragKind, dkDrag)
  PUBLISH_PROPERTY_DEFAULT(DragMode, dmManual)
  PUBLISH_PROPERTY(OnDragDrop)
  PUBLISH_PROPERTY(OnDragOver)
  PUBLISH_PROPERTY(OnEndDrag)
  PUBLISH_PROPERTY(OnStartDrag)
END_PUBLISHED(TMaskEdit, TCustomMaskEdit)
