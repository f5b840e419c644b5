#include "printing/engine/dxPSGlbl.h"

bool IsDesignTime = false;
