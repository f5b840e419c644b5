#pragma once
// The system's short signal sounds (MessageBeep, Beep and their log) as the multimedia API's
// callers name them; they live in the runtime layer, shared with the window layer.

#include "platform/rtl/Beeps.h"
